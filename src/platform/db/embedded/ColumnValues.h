#pragma once
// Values given to columns as SQL Server gives them: a value of another type converted to the
// column's type (a text read as a number or as a date in the session's date format, a number
// rounded to the column's scale, a date rounded as datetime keeps it), and a value its type cannot
// hold refused with SQL Server's error for it. The same rules serve the literals the front end
// folds while it rewrites a statement, the values qx_store converts as rows are written, and the
// integer arithmetic whose types the front end knows (qx_iadd …: int + int overflows as an int).

#include <QString>
#include <QStringView>

#include "platform/db/embedded/Values.h"

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace qx::db::embedded {

class FunctionHost;

struct SqlType {
  // the integer types in order of precedence: an operation on two of them gives the higher one
  enum Kind { Unknown, TinyInt, SmallInt, Int, BigInt, Bit, Money, SmallMoney, Decimal, Float, Real,
              DateTime, SmallDateTime, Date, Text, NText, Other };
  Kind kind = Unknown;
  int precision = 0, scale = 0;  // decimal and numeric

  bool isInteger() const { return kind >= TinyInt && kind <= BigInt; }
  // Whether values given to a column of this type are converted and checked (texts, binaries and
  // the types not named here keep what they are given, as before).
  bool converts() const { return kind != Unknown && kind != Text && kind != NText && kind != Other; }
  // The type's name in SQL Server's messages ("int", "numeric", "datetime" …).
  QString name() const;
};

// A declared type as SQLite reports it for a column ("int", "decimal(10,2)", "datetime text",
// "nvarchar(40) COLLATE NOCASE") or a T-SQL type name; Unknown for the identity columns the server
// declares itself ("INTEGER"), whose T-SQL type the file does not keep.
SqlType sqlTypeOf(QStringView declared);
// The T-SQL name of such a declared type ("datetime" for "datetime text"), empty when unknown.
QString tsqlTypeName(const QString& declared);

// Whether every value a column of type `source` keeps is already kept as it stands by a column of
// type `target`: a copy between them needs no conversion.
bool holdsAsIs(const SqlType& target, const SqlType& source);

// The type of an integer operation on operands of these types (Unknown unless both are integers).
SqlType::Kind integerResult(SqlType::Kind a, SqlType::Kind b);

// A literal of a statement, given to a column.
struct Literal {
  enum Kind { Null, Integer, Numeric, Float, Text } kind = Null;
  QString text;           // as written (a sign included), or the text's value
  bool national = false;  // N'…'
};
// The kind of a number literal as written ("12", "1.5", "1e3").
Literal::Kind numberKind(const QString& text);
// The double a number literal's text (UTF-8, a sign before it or not) reads as: the nearest one,
// as QString::toDouble reads it.
double literalDouble(const QByteArray& text);
double literalDouble(const char* text, qsizetype size);
// QString::toLongLong of a literal's text, plain digits read at once.
qlonglong literalInteger(const QString& text, bool* ok);
// The literal as a column of type `target` keeps it, written as SQLite reads it. Throws the
// server's error where SQL Server refuses the value.
QString storedLiteral(const SqlType& target, const Literal& value, DateOrder order);
// The same as a value: the literal as written, NULL, or the integer, number or text it becomes.
struct StoredValue {
  enum Kind { AsWritten, Null, Integer, Real, Text } kind = AsWritten;
  qint64 i = 0;
  double d = 0;
  QString text;
};
StoredValue storedValue(const SqlType& target, const Literal& value, DateOrder order);

// The first argument of qx_store, which converts a value given to a column of type `targetType`
// while rows are written (`qx_store('<target>|<source>', expression)`): `sourceType` is the T-SQL
// type of the expression where the front end knows it (for the wording of the errors), else empty.
QString storeTypes(const QString& targetType, const QString& sourceType);

// CAST and CONVERT to a type whose values converts() checks: the result set on `ctx` (true), or
// false for the other types. `style` is CONVERT's (0 when none), which may fix how a date reads.
bool convertValue(sqlite3_context* ctx, sqlite3_value* value, const SqlType& type, const SqlType& source, int style);

// qx_store, qx_iadd, qx_isub, qx_imul, qx_idiv, qx_imod.
void registerValueFunctions(sqlite3* db, FunctionHost* host);

} // namespace qx::db::embedded
