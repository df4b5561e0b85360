#pragma once
#include <memory>

#include "platform/db/Backend.h"

namespace qx::db {

// Chooses the engine for a connection string (see Connection).
std::unique_ptr<ConnectionBackend> createBackend(const ConnectionString& cs);

} // namespace qx::db
