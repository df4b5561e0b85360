#pragma once
// The interface between the data layer's Connection/Recordset and the engines that serve them
// (the unixODBC back end and the embedded server). Header only: the back-end libraries include it
// without linking the data layer.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/db/AdoTypes.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Error.h"

namespace qx::db {

// What a back end knows of one result column.
struct ColumnInfo {
  QString name;
  int type = adVarWChar;        // DataTypeEnum
  qint64 definedSize = 0;       // characters for text, bytes for binary, the type's size otherwise
  int precision = 0;
  int numericScale = 0;
  long attributes = 0;          // FieldAttributeEnum bits the back end can tell
  // Where the column's values come from, for writing edited rows back: the base table and its
  // column as the table spells them (not the alias in the select list), empty for an expression.
  // baseCatalog is the database of that table when it is not the connection's current database
  // (empty otherwise). The data layer completes what an engine cannot tell for simple
  // single-table statements (see Recordset).
  QString baseCatalog;
  QString baseTable;
  QString baseColumn;
  bool autoIncrement = false;
  bool nullable = true;
};

// The results of one executed statement, one after the other (a batch or a procedure may give
// several: row results and counts). Values come as QVariant: null as an invalid QVariant, text as
// QString, binary as QByteArray, dates as QDateTime (QDate for date-only columns, QTime for
// time-only ones), integers as int/qlonglong, bit as bool, money/decimal/float as double.
// A date and time of a database has no time zone: it is a wall-clock value, kept as a QDateTime
// in Qt::UTC so that no zone rule moves it (a local time that a clock change skips stays as it
// was) and it costs no zone look-up; read it through date() and time().
// Long text and binary values come whole.
class StatementResult {
public:
  virtual ~StatementResult() = default;
  // The current result returns rows (it may have none).
  virtual bool isRowResult() const = 0;
  virtual const QList<ColumnInfo>& columns() const = 0;
  // Reads the next row of the current row result into `row` (one value per column); false at its end.
  virtual bool fetch(QVariantList& row) = 0;
  // Rows matched by the current result's statement, -1 when it is not a count.
  virtual qint64 recordsAffected() const = 0;
  // Moves to the next result; false when there is none (the statement is then finished).
  virtual bool nextResult() = 0;
  // Releases the engine's statement early; further fetches return false.
  virtual void close() = 0;
};

// Reads every result of a statement (or a batch) to its end, rows dropped, and sums the rows the
// counts matched; -1 when no result was a count.
inline qint64 drainCounts(StatementResult& result) {
  qint64 total = -1;
  do {
    const qint64 n = result.recordsAffected();
    if (n >= 0) total = (total < 0 ? 0 : total) + n;
    if (result.isRowResult()) {
      QVariantList row;
      while (result.fetch(row)) {
      }
    }
  } while (result.nextResult());
  return total;
}

// A row result read by position (keyset and static cursors): the keys, or the row positions, of
// the result are read when it opens, or in steps (an engine that fills its keyset as it goes); the
// rows themselves as they are asked for.
class KeyedResult {
public:
  virtual ~KeyedResult() = default;
  virtual const QList<ColumnInfo>& columns() const = 0;
  // The rows known so far: every row of the result once complete().
  virtual qint64 rowCount() const = 0;
  virtual bool complete() const { return true; }
  // Reads about `count` more keys; returns rowCount().
  virtual qint64 fetchKeys(qint64 count) { return rowCount(); }
  // Makes every row known (counted, where the engine can count without reading the keys).
  virtual void countAll() {}
  // The engine's key of a row (the same record gives the same key in another order of the same
  // statement), -1 when unknown; and the place of a key, -1 when it is not in the result.
  virtual qint64 keyAt(qint64 place) { return -1; }
  virtual qint64 placeOf(qint64 key) { return -1; }
  // The values of some columns of every row, by place, as they are now, read in one pass (a sort in
  // memory needs no more): values[i] holds those of columns[i]; false when the engine cannot.
  virtual bool readColumns(const std::vector<int>& columns, std::vector<std::vector<QVariant>>& values) { return false; }
  // Reads the rows [first, first + count) as they are now, one value list per row; a row that is
  // gone (deleted by another connection) comes back as an empty list.
  virtual void read(qint64 first, qint64 count, std::vector<QVariantList>& rows) = 0;
  // Reads the rows at these places (in any order), one value list for each as read() gives it; an
  // engine that can reads them at once.
  virtual void readPlaces(const std::vector<qint64>& places, std::vector<QVariantList>& rows) {
    rows.resize(places.size());
    std::vector<QVariantList> one;
    for (size_t i = 0; i < places.size(); ++i) {
      read(places[i], 1, one);
      rows[i] = one.empty() ? QVariantList() : std::move(one.front());
    }
  }
};

// A statement the data layer runs again and again with new values (the INSERT of each row a
// record set adds): made once, and each run does what execute would do with its text and those
// values, the same errors included.
class PreparedStatement {
public:
  virtual ~PreparedStatement() = default;
  // Runs the statement, its row results read and dropped; returns the rows its counts matched,
  // summed (-1 when nothing in it counts rows). Throws Error.
  virtual qint64 runCount(const QVariantList& params, int commandTimeoutSeconds) = 0;
};

class ConnectionBackend {
public:
  virtual ~ConnectionBackend() = default;

  // Opens the connection; `user`/`password` given apart from the string (ADO's Open arguments)
  // take precedence over UID/PWD when not empty. Throws Error.
  virtual void open(const ConnectionString& cs, const QString& user, const QString& password,
                    int connectionTimeoutSeconds) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;

  // Runs a statement (or a batch); `params` bind to '?' markers in order. A null parameter that
  // carries a type (QVariant(QMetaType::fromType<QByteArray>())) binds a NULL of that type, which
  // a server needs for binary columns. The statements the data layer writes itself (edited rows
  // of a recordset) are T-SQL: names in brackets, [db]..[table] for another database, '?' markers.
  // Throws Error.
  virtual std::unique_ptr<StatementResult> execute(const QString& sql, const QVariantList& params,
                                                   int commandTimeoutSeconds) = 0;

  // Transactions by level: level 1 is the outermost; deeper levels are savepoints.
  virtual void beginTrans(int level) = 0;
  virtual void commitTrans(int level) = 0;
  virtual void rollbackTrans(int level) = 0;

  // The connection's current database (after USE).
  virtual QString currentDatabase() = 0;

  // Informational messages the server sent since the last call (PRINT output, RESTORE progress,
  // "Changed database context ..."), oldest first.
  virtual QList<Error> takeInfoMessages() = 0;

  // The key columns of a base table (primary key, else the columns of a unique index), in key
  // order, for writing edited rows; empty when the table has neither (the data layer then finds a
  // row by all its columns). Throws Error.
  virtual QStringList keyColumns(const QString& catalog, const QString& table) = 0;

  // The identity (auto-increment) value the last INSERT on this connection generated, read right
  // after the data layer's own INSERT of a new recordset row (invalid when none).
  virtual QVariant lastIdentity() = 0;

  // Opens a statement for reading by position (see KeyedResult); nullptr when this engine cannot
  // read this statement so (the data layer then reads its rows as they are reached). Throws Error
  // when the statement itself fails.
  virtual std::unique_ptr<KeyedResult> openKeyed(const QString& sql, const QVariantList& params,
                                                 int commandTimeoutSeconds) {
    return nullptr;
  }

  // A statement to be run many times (see PreparedStatement); nullptr when this engine has no
  // quicker way than execute (the data layer then runs the text through execute each time). The
  // statement is not read here: its errors come from its runs. Throws Error.
  virtual std::unique_ptr<PreparedStatement> prepare(const QString& sql) { return nullptr; }

  // Whether another statement may run while a row result of this connection is still being read.
  // When false, the data layer reads pending results to their end before it runs the next one.
  virtual bool allowsConcurrentResults() const = 0;
};

} // namespace qx::db
