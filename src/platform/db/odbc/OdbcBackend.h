#pragma once
#include <QString>
#include <memory>

#include "platform/db/Backend.h"

namespace qx::db::odbc {

// Whether unixODBC knows a data source of this name (user or system odbc.ini).
bool isKnownDataSource(const QString& dsn);

// A back end on unixODBC's C API.
std::unique_ptr<ConnectionBackend> createBackend();

} // namespace qx::db::odbc
