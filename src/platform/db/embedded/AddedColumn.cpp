/*
 * Builds the SQL that adds a column as SQL Server would, and supplies the function its guard
 * calls. registerAddedColumnFunctions must have run on the connection before the statements do,
 * and they must run in order, stopping at the first error, so that the guard comes before the
 * table changes.
 */
#include "platform/db/embedded/AddedColumn.h"

#include <sqlite3.h>

#include "platform/db/embedded/Functions.h"
#include "platform/db/embedded/Lexer.h"

namespace qx::db::embedded {

namespace {

void fnFail(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const QString message = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])));
  const QByteArray m = functionErrorText(long(sqlite3_value_int64(argv[0])), message).toUtf8();
  // SQLite copies the message, so m may go out of scope here.
  sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

} // namespace

QStringList addColumnStatements(const AddedColumn& c) {
  QStringList out;
  if (c.notNull && !c.hasDefault) {
    const QString message =
        QStringLiteral("ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT definition specified, or the "
                       "column being added is an identity or timestamp column, or alternatively if none of the previous conditions are "
                       "satisfied the table must be empty to allow addition of this column. Column '%1' cannot be added to non-empty "
                       "table '%2' because it does not satisfy these conditions.")
            .arg(c.column, c.table);
    // On an empty table EXISTS is false, no row is produced and qx_fail is not called.
    out << QStringLiteral("SELECT qx_fail(4901, %1) WHERE EXISTS (SELECT 1 FROM %2)").arg(quoteString(message), c.target);
  }
  out << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(c.target, c.definition);
  // A NOT NULL column could not take this NULL, and WITH VALUES asks for the default to stay.
  if (!c.notNull && c.hasDefault && !c.withValues)
    out << QStringLiteral("UPDATE %1 SET %2 = NULL").arg(c.target, quoteIdent(c.column));
  return out;
}

void registerAddedColumnFunctions(sqlite3* db) {
  sqlite3_create_function_v2(db, "qx_fail", 2, SQLITE_UTF8, nullptr, fnFail, nullptr, nullptr, nullptr);
}

} // namespace qx::db::embedded
