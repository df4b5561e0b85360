#pragma once
// The file layer every connection of the server (and of a desktop database file) opens its files
// with: SQLite's own, with one duty more. A database in WAL mode lives in three files (the data
// file, its journal "-wal" and the shared memory "-shm"), and the processes that use it find one
// another only through the locks they hold on them. When another program unlinks or replaces one
// of them while a connection has it open (a process that took itself for the last user because
// this one's locks were dropped, a backup tool, a user's copy), the connection would go on writing
// into files that no other process sees, and fold them back over the real database when it closes.
// This layer notices it: before a write transaction, before a checkpoint and before the close that
// folds the journal back, it compares the files at their paths with the ones the connection opened
// (device and inode); a write is then refused with SQLITE_READONLY_DBMOVED, a checkpoint and the
// fold at close are skipped.

#include <QString>

#include "platform/db/Error.h"

struct sqlite3;

namespace qx::db::embedded {

// The name of the layer; registered (as the process's default) on first use.
const char* serverVfs();

// Whether the files of a database a connection has open (its schema: "main", an attached name)
// are no longer the ones it opened.
bool filesTaken(sqlite3* db, const char* schema);
// The data file of the first database of the connection whose files were taken (empty: none).
QString takenDatabaseFile(sqlite3* db);

// The error of a write refused because the files of `database` (its name, or its file) were taken.
Error filesTakenError(const QString& database);

} // namespace qx::db::embedded
