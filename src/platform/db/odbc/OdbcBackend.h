#pragma once
#include <QString>
#include <memory>

#include "platform/db/Backend.h"

namespace qx::db::odbc {

// Whether unixODBC knows a data source of this name (user or system odbc.ini).
bool isKnownDataSource(const QString& dsn);

// A back end on unixODBC's C API.
std::unique_ptr<ConnectionBackend> createBackend();

// For tests: statements executed from now on bind and read their columns as for a driver that
// serves SQLGetData only on columns after the last bound one (as Microsoft's own SQL Server driver
// does), also where the driver could serve any column.
void setLeadingColumnsOnly(bool on);

// For tests: statements opened for reading by window use a static scrollable cursor where the
// driver offers no keyset one (the SQLite driver), so that the windowed read runs here.
void setStaticWindows(bool on);

} // namespace qx::db::odbc
