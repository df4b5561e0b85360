#pragma once
// The T-SQL front end: a batch split into statements, and each statement that SQLite can run
// rewritten into SQLite's SQL (names, TOP, SELECT … INTO, #temp tables, IDENTITY, the T-SQL type
// names, functions, '+' on texts, catalog views). Statements the server runs itself (procedures,
// DBCC, BACKUP, RESTORE, USE, SET …) are only classified here. What cannot be run is refused with
// an error naming the construct; nothing is ever run in a different sense than it was written.

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/embedded/Lexer.h"
#include "platform/db/embedded/Values.h"

namespace qx::db::embedded {

// A table's columns: each one's name and declared type ("int", "datetime text", "decimal(10,2)").
using ColumnTypes = QList<QPair<QString, QString>>;

// What the rewriter needs of the session it rewrites for.
class RewriteHost {
public:
  virtual ~RewriteHost() = default;
  virtual Dialect dialect() const = 0;
  // The session's current database (its name as the catalog holds it).
  virtual QString currentDatabaseName() const = 0;
  // The SQLite schema under which a database is open in this session, opening it when needed.
  // "master" is "main", "tempdb" is "temp". Throws Error when the database cannot be used.
  virtual QString schemaOf(const QString& database) = 0;
  // The identity column of a table ("" when it has none) and its other columns, in order: an
  // INSERT without a column list fills the other columns, as SQL Server does.
  virtual QString identityColumn(const QString& schema, const QString& table, QStringList* others) = 0;
  // Whether SET IDENTITY_INSERT is ON for the table in this session.
  virtual bool identityInsert(const QString& schema, const QString& table) = 0;
  // How the session reads dates written as dd/mm or mm/dd (SET DATEFORMAT, the login's language).
  virtual DateOrder dateOrder() const { return DateOrder::DMY; }
  // A table's (or view's) columns with the types SQLite reports them declared with, in order; empty
  // when there is no such table.
  virtual ColumnTypes columnTypes(const QString& schema, const QString& table) {
    Q_UNUSED(schema);
    Q_UNUSED(table);
    return {};
  }
};

// One statement of a batch.
struct Statement {
  std::vector<Token> tokens;
  QString keyword;  // its first word in upper case ("SELECT", "EXEC", "CREATE" …)
  bool firstOfBatch = false;
};

// Splits a batch at ';' and where a new statement plainly begins (T-SQL needs no separator).
std::vector<Statement> splitBatch(std::vector<Token> tokens);

// What the front end knows of a result column that SQLite cannot tell (an expression's type).
struct ColumnHint {
  QString typeName;      // a T-SQL type name ("datetime", "int", "nvarchar(10)"), empty when unknown
  bool unnamed = false;  // an expression without a name: SQL Server gives it no name
};

// A statement made into SQLite SQL.
struct Translation {
  QStringList sql;                // run in order; the last one gives the statement's result
  bool query = false;             // the result is rows
  bool countsRows = false;        // the result is a count of rows affected (INSERT, UPDATE, DELETE)
  QList<ColumnHint> hints;        // per column of a top-level SELECT, when the list has no '*'
  QString insertSchema, insertTable;  // INSERT target (for the identity the insert made)
  QString intoSchema, intoTable;      // SELECT … INTO target: sql[0] is the SELECT without INTO
  bool intoTemp = false;
  bool schemaChange = false;      // DDL: pending results of the session are read first
  QSet<QString> schemas;          // the schemas the statement names (the only ones it may touch)
  QSet<QString> writeSchemas;     // those it writes (temp left out): the write locks it may wait for
  // Literals made parameters (Token::slot) that are given to a column converting its values: each
  // slot and the column's declared type. Every other slot is bound as SQLite reads the literal.
  QList<QPair<int, QString>> convertedSlots;
};

// The statements the server runs itself, by their first word.
bool isNativeStatement(const Statement& st);

// Rewrites one statement for SQLite. Throws Error (syntax, an unsupported construct).
Translation translate(const Statement& st, RewriteHost& host);

// Rewrites one expression (a DEFAULT, a SET @var = …, a procedure argument) for SQLite.
QString translateExpression(const std::vector<Token>& tokens, RewriteHost& host);

// The name of the constraint that holds a text or binary column to its length: SQLite's failure
// of it is SQL Server's error 8152.
inline constexpr char kLengthConstraint[] = "qx_length";

// A T-SQL type name as SQLite should declare it (affinity kept right), or empty when unknown.
QString declaredType(const QString& typeName, Dialect dialect);

// A multi-part name ("db..t", "[db].dbo.[t]", "#t") split into its parts, empty parts kept.
QStringList splitName(const QString& text);

} // namespace qx::db::embedded
