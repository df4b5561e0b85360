#include "platform/db/odbc/OdbcBackend.h"

namespace qx::db::odbc {

bool isKnownDataSource(const QString&) { return false; }

std::unique_ptr<ConnectionBackend> createBackend() {
  throw Error(Error::ConnectionFailed, QStringLiteral("O acesso por ODBC ainda não está disponível."));
}

} // namespace qx::db::odbc
