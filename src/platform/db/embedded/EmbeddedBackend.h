#pragma once
#include <memory>

#include "platform/db/Backend.h"

namespace qx::db::embedded {

// A back end served by the embedded server (the SQL Server stand-in on SQLite).
std::unique_ptr<ConnectionBackend> createBackend();

} // namespace qx::db::embedded
