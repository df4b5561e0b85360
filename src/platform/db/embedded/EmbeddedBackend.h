#pragma once
#include <memory>

#include "platform/db/Backend.h"

namespace qx::db::embedded {

// A back end served by the embedded server (the SQL Server stand-in on SQLite): a connection
// string with SERVER= names a server folder under the embedded root and is checked against its
// logins; one with DBQ= opens a desktop database file directly (the desktop-file dialect).
std::unique_ptr<ConnectionBackend> createBackend();

} // namespace qx::db::embedded
