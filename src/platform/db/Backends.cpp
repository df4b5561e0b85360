#include "platform/db/Backends.h"

#include "platform/db/embedded/EmbeddedBackend.h"
#include "platform/db/odbc/OdbcBackend.h"

namespace qx::db {

std::unique_ptr<ConnectionBackend> createBackend(const ConnectionString& cs) {
  // A driver named outright, or a data source unixODBC knows, is ODBC's; any other data source is
  // served by the embedded server, so a machine without SQL Server still works.
  if (cs.contains(QStringLiteral("DRIVER")) ||
      (cs.contains(QStringLiteral("DSN")) && odbc::isKnownDataSource(cs.trimmed(QStringLiteral("DSN")))))
    return odbc::createBackend();
  if (!cs.contains(QStringLiteral("DSN")))
    throw Error(Error::ConnectionFailed,
                QStringLiteral("A cadeia de ligação não indica a origem de dados (DSN) nem o controlador (DRIVER): \"%1\"")
                    .arg(cs.masked()));
  return embedded::createBackend();
}

} // namespace qx::db
