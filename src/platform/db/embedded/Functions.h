#pragma once
// The T-SQL functions the front end's rewrites call (qx_convert, qx_add, qx_dateadd …), and
// T-SQL's LIKE, registered on an SQLite connection.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include "platform/db/embedded/Values.h"

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace qx::db::embedded {

// What the session-bound functions ask of the session (@@IDENTITY, DB_NAME(), OBJECT_ID() …).
class FunctionHost {
public:
  virtual ~FunctionHost() = default;
  virtual DateOrder dateOrder() const = 0;
  // Evaluates a session function by name ("identity", "db_name" …). Returns false with `error`
  // set (an error of the statement) when it fails; an invalid result is NULL.
  virtual bool sessionFunction(const QString& name, const QVariantList& args, QVariant* result, QString* error) = 0;
};

void registerFunctions(sqlite3* db, FunctionHost* host);

// Messages of errors raised inside functions carry SQL Server's number as "#245#…".
QString functionErrorText(long native, const QString& message);
// Splits such a message; native 0 when the message carries none.
QString splitFunctionError(const QString& message, long* native);

// The value of an SQLite value as the functions read it.
QVariant fromSqlite(sqlite3_value* v);

} // namespace qx::db::embedded
