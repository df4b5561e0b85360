#pragma once
#include <QString>

namespace qx::db::odbc {

// What unixODBC knows of its data sources and drivers (user and system odbc.ini, odbcinst.ini).

// The driver that a data source names ("FreeTDS", "SQLite3" ...); "" when unixODBC does not know the
// data source.
QString DataSourceDriver(const QString& dsn);

// The library file a registered driver loads ("libtdsodbc.so"); "" when the driver is not registered.
QString DriverLibrary(const QString& driver);

} // namespace qx::db::odbc
