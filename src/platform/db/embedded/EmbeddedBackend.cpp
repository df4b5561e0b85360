#include "platform/db/embedded/EmbeddedBackend.h"

namespace qx::db::embedded {

std::unique_ptr<ConnectionBackend> createBackend() {
  throw Error(Error::ConnectionFailed, QStringLiteral("O servidor integrado ainda não está disponível."));
}

} // namespace qx::db::embedded
