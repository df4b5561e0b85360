#pragma once
// A column added to a table that already holds rows, filled as SQL Server fills it. SQLite's ADD
// COLUMN gives every row it holds the column's default; SQL Server gives them the default only when
// the column takes no NULL or the default says WITH VALUES, and leaves the others NULL. A column that
// takes no NULL and has no default cannot be added to a table with rows (error 4901); to an empty
// table it can.

#include <QString>
#include <QStringList>

struct sqlite3;

namespace qx::db::embedded {

struct AddedColumn {
  QString table;       // the table's name as the statement wrote it (the error names it so)
  QString target;      // the table as SQLite names it, quoted
  QString column;      // the column's name
  QString definition;  // its definition in SQLite's terms
  bool notNull = false;
  bool hasDefault = false;
  bool withValues = false;
};

// The statements that add the column, in order: a check that fails with SQL Server's error when the
// column cannot be added to the table's rows, SQLite's ADD COLUMN, and the rows' value set back to
// NULL where SQL Server leaves it so. The schema holds the column exactly as ADD COLUMN declares it.
QStringList addColumnStatements(const AddedColumn& column);

// The function the check calls to fail with a server error: qx_fail(number, message).
void registerAddedColumnFunctions(sqlite3* db);

} // namespace qx::db::embedded
