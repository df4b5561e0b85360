#include "platform/db/Backends.h"

namespace qx::db {

std::unique_ptr<ConnectionBackend> createBackend(const ConnectionString& cs) {
  // The ODBC and embedded back ends plug in here.
  throw Error(Error::ConnectionFailed,
              QStringLiteral("Nenhum motor de dados disponível para a ligação \"%1\"").arg(cs.masked()));
}

} // namespace qx::db
