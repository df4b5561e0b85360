#pragma once
// SQL Server's catalog views as the embedded server serves them: table-valued functions
// (qx_sysdatabases('db'), qx_sysindexes('db'), qx_is_tables('db') …) whose rows come from the
// server's catalog and from SQLite's own (tables, indexes, pages of each file).

struct sqlite3;

namespace qx::db::embedded {

class Session;

void registerCatalog(sqlite3* db, Session* session);

// SQL Server's type number (syscolumns.xtype) of a declared type.
int sqlServerTypeId(const char* declared);

} // namespace qx::db::embedded
