#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <deque>
#include <list>
#include <memory>
#include <set>
#include <vector>

#include "platform/db/AdoTypes.h"
#include "platform/db/Backend.h"
#include "platform/db/Error.h"

namespace qx::db {

class Connection;
class Recordset;

// One column of a recordset, read at the recordset's current row.
class Field {
public:
  QString Name() const { return m_info->name; }
  int Type() const { return m_info->type; }
  qint64 DefinedSize() const { return m_info->definedSize; }
  qint64 ActualSize() const;
  int Precision() const { return m_info->precision; }
  int NumericScale() const { return m_info->numericScale; }
  // ADO's FieldAttributeEnum bits: fixed length, long, nullable, updatable (a column of a base
  // table that is no identity). An identity column of a base table gives adFldFixed alone.
  long Attributes() const;
  const ColumnInfo& Info() const { return *m_info; }

  // The value at the current row (an invalid QVariant for NULL). Throws when there is no current row.
  QVariant Value() const;
  bool IsNull() const;
  // Changes the value at the current row of an updatable recordset (written by Update). The value
  // is converted to the field's type as ADO converts it; one it cannot take fails with
  // Error::TypeMismatch, a field that is no column of a base table with Error::NotAllowed.
  void setValue(const QVariant& v);
  // The value as read from the server, before any change.
  QVariant OriginalValue() const;

private:
  friend class Recordset;
  Field(Recordset* rs, int index, const ColumnInfo* info) : m_rs(rs), m_index(index), m_info(info) {}
  Recordset* m_rs;
  int m_index;
  const ColumnInfo* m_info;
};

// A recordset in ADO's terms. How it reads its rows:
// - keyset and static recordsets (a dynamic one is served as keyset) of a connection whose cursor
//   location is the server's (the default), where the engine can read the statement by position:
//   the keys of the result are read when it opens, or in steps where the engine fills them as it goes
//   (then RecordCount, MoveLast and FetchAll count the rows, without reading every key where the
//   engine can), and the rows in windows of kWindowRows as navigation and the grid reach them, at most kWindowsKept
//   windows kept (more of those holding only some of their rows, see ReadRowsAt). A window read again shows the rows as
//   they are then (changes of others included; a row deleted meanwhile counts as deleted). The embedded server reads so a
//   SELECT of one table, an ODBC driver a plain SELECT over its keyset cursor where it offers one; every other statement,
//   and every statement through a driver without keyset cursors, is read as below;
// - otherwise through a buffer of the data layer's own (as a client-side cursor): rows are fetched
//   as navigation needs them, so a million-row result shows its first rows at once; RecordCount and
//   MoveLast read to the end. A forward-only recordset keeps only its current row and cannot move back.
//
// A recordset opened with a lock other than adLockReadOnly can be changed, in ADO's immediate mode:
// field values are set on the current row and written by Update (or by moving to another row, by
// AddNew and by UpdateBatch); AddNew starts a new row, written by Update as an INSERT into the base
// table of its fields; Delete deletes the current row, which stays current (its fields cannot be
// read) until the recordset moves, and navigation passes deleted rows by.
// Each change is written to the base table of its columns (from the engine's column metadata,
// completed from the statement itself for single-table statements); the row is found by the
// table's key (primary key, else a unique index, else all its comparable columns), which must be
// among the recordset's columns. Optimistic check: the row is read again first, and when it was
// deleted or any of its columns differs from the values read, the change fails with
// Error::RowChanged and nothing is written. A pessimistic lock is served as optimistic: rows are not
// locked while they are shown. After an INSERT the identity the engine generated is read back, and
// the new row is read again by its key, so defaults show.
class Recordset {
public:
  Recordset();
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // A statement that returns no rows leaves the recordset closed, as ADO does.
  void Open(const QString& sql, Connection& cn, CursorTypeEnum cursor = adOpenForwardOnly,
            LockTypeEnum lock = adLockReadOnly);
  // Fails with Error::NotAllowed while a change is pending (call Update or CancelUpdate first).
  void Close();
  long State() const { return m_open ? adStateOpen : adStateClosed; }
  QString Source() const { return m_source; }
  CursorTypeEnum CursorType() const { return m_cursor; }
  LockTypeEnum LockType() const { return m_lock; }
  Connection* ActiveConnection() const { return m_cn; }

  bool Eof();
  bool Bof();
  void MoveFirst();
  void MoveNext();
  void MovePrevious();
  void MoveLast();
  void Move(long n);
  // -1 for a forward-only recordset, as ADO gives it; otherwise every row not deleted (reads to the end).
  long RecordCount();
  // 1-based position of the current row; -1 (unknown) at EOF or BOF. Setting it moves there.
  long AbsolutePosition();
  void setAbsolutePosition(long position);

  int FieldCount() const { return int(m_columns.size()); }
  Field Fields(int index) {
    if (m_open && index >= 0 && index < m_columns.size()) return Field(this, index, &m_columns.at(index));
    return checkedField(index);
  }
  Field Fields(const QString& name);  // case-insensitive; throws NotFound
  int FieldIndex(const QString& name) const;  // -1 when absent
  QVariant Value(const QString& name) { return Fields(name).Value(); }
  QVariant Value(int index) { return Fields(index).Value(); }
  const QList<ColumnInfo>& Columns() const { return m_columns; }

  void AddNew();
  // Rows added and written stay in the record set (it shows them, as a keyset cursor does), with
  // the identity the engine gave them and the values the table holds. A writer of many rows that
  // never reads them back (a table copy) may let each go once written instead: memory then stays
  // the same however many rows are added, and the record set stands where it stood before AddNew.
  void setKeepAdded(bool keep) { m_keepAdded = keep; }
  void Update();
  void CancelUpdate();
  // Only the current row (adAffectCurrent) can be deleted.
  void Delete(AffectEnum affect = adAffectCurrent);
  // Writes the pending change, as Update does (rows are written as they change).
  void UpdateBatch(AffectEnum affect = adAffectAll);
  EditModeEnum EditMode() const { return m_editMode; }

  // Moves to the statement's next row result; false (and closed) when there is none.
  bool NextRecordset();

  // ADO's Bookmark: the current row's mark; setting it makes that row current again. Fails on a
  // forward-only recordset (Error::NotSupported) and where there is no current row.
  QVariant Bookmark();
  void setBookmark(const QVariant& bookmark);
  // ADO's Sort: "Field [ASC|DESC], …" with the names of fields of the recordset. The statement is
  // opened again in that order (rows read again, bookmarks no longer valid); an empty text gives
  // its own order back. Fails on a forward-only recordset and while a change is pending.
  QString Sort() const { return m_sort; }
  void setSort(const QString& fields);

  // Whether rows are read by window (see above), and how many rows were read from the engine since
  // the recordset opened.
  bool ReadsByWindow() const { return m_keyed != nullptr; }
  long RowsRead() const { return m_rowsRead; }
  static constexpr long kWindowRows = 200;
  static constexpr int kWindowsKept = 8;

  // For the grid: rows read so far (deleted ones included), reading more without moving, values
  // by 0-based row of that buffer.
  long FetchedCount() const;
  bool AllFetched() const { return !m_pending && (!m_keyed || m_keyed->complete()); }
  long FetchMore(long count);  // returns how many rows were read
  void FetchAll();
  QVariant ValueAt(long row, int column);
  bool IsDeletedAt(long row) const;
  long NextDeletedAt(long from, long to) const;  // the first deleted row in [from, to), else `to`
  // For the grid, of a recordset read by window: the engine's key of a row of the buffer, which
  // names the same record after setSort, and the row of such a key; -1 when unknown.
  qint64 KeyAt(long row) const { return m_keyed && row >= 0 && row < keyedCount() ? m_keyed->keyAt(row) : -1; }
  long RowOfKey(qint64 key) const { return m_keyed && key >= 0 ? long(m_keyed->placeOf(key)) : -1; }
  // The values of a field of every row of a recordset read by window, read in one pass; false
  // when it cannot (every other recordset).
  bool ColumnValues(int column, std::vector<QVariant>& values);
  // The same for several fields at once, in one pass: values[i] holds those of columns[i].
  bool ColumnValues(const std::vector<int>& columns, std::vector<std::vector<QVariant>>& values);
  // Reads these rows of a recordset read by window that are not held yet, at once and without the
  // rest of their windows (the rows a sorted grid shows lie scattered through the recordset); the
  // rows held, and every other recordset, are left as they are.
  void ReadRowsAt(const std::vector<long>& rows);

  // Internal, for Field and Connection.
  QVariant currentValue(int column) const;
  QVariant currentOriginal(int column) const;
  void setCurrentValue(int column, const QVariant& v);
  void detach();  // the connection closes: close without writing anything

private:
  struct Row {
    QVariantList values;
    QVariantList original;
    bool deleted = false;
  };
  struct TableRef {
    QString catalog;
    QString table;
    bool operator==(const TableRef& o) const;
  };

  [[noreturn]] void fail(const Error& e) const;
  Field checkedField(int index);
  // The current row's value where it is plainly at hand (a row of the buffer, no row being added,
  // not deleted), else nullptr: reading fields row after row costs no call into the buffer's logic.
  const QVariant* bufferedValue(int column) const {
    if (m_keyed) return hotValue(column);
    if (!m_open || m_editMode == adEditAdd || m_pos < m_base) return nullptr;
    const size_t at = size_t(m_pos - m_base);
    if (at >= m_rows.size() || m_rows[at].deleted) return nullptr;
    const QVariantList& values = m_rows[at].values;
    return column >= 0 && column < values.size() ? &values.at(column) : nullptr;
  }
  // The same for a recordset read by window: the current row's value where it lies in the window
  // used last.
  const QVariant* hotValue(int column) const {
    if (!m_hot || !m_open || m_editMode == adEditAdd || m_pos < m_hot->first) return nullptr;
    const size_t at = size_t(m_pos - m_hot->first);
    if (at >= m_hot->rows.size() || !m_hot->holds(at) || m_hot->rows[at].deleted) return nullptr;
    const QVariantList& values = m_hot->rows[at].values;
    return column >= 0 && column < values.size() ? &values.at(column) : nullptr;
  }
  void execute(const QString& sql);
  Row& rowAt(long index);        // a row of the buffer or of a window (read as needed)
  Row& keyedRow(long index);
  long rowTotal() const;         // rows known: read so far, or the keys known and the rows added
  long keyedCount() const { return long(m_keyed->rowCount()); }
  bool keysThrough(long index);
  void requireOpen() const;
  bool ensureRow(long index);   // true when row `index` exists in the buffer (fetching as needed)
  bool fetchOne();              // appends the next row of the result; false at its end
  bool fetchInto(Row& row);     // reads the next row of the result into `row`; false at its end
  bool readIntoKeptRow();
  void startResult();
  void closeQuietly();
  void skipDeleted(int direction);
  bool hasLiveRow();
  void savePending();           // writes a pending change before the recordset moves
  Row& currentRow();
  const Row& currentRow() const;
  bool updatable() const { return m_lock != adLockReadOnly; }
  void completeBaseColumns();

  // Writing rows.
  TableRef tableOf(int column) const;
  QList<int> columnsOf(const TableRef& t) const;
  QString tableSql(const TableRef& t);
  QStringList keysOf(const TableRef& t);
  QList<int> locatorOf(const TableRef& t, const QList<int>& tableColumns);
  QString whereSql(const QList<int>& locator, const QVariantList& values, QVariantList& params) const;
  // SELECT of the table's columns of the row whose locator columns hold these values.
  QString selectByLocator(const TableRef& t, const QList<int>& tableColumns, const QList<int>& locator,
                          const QVariantList& values, QVariantList& params);
  void checkUnchanged(const TableRef& t, const QList<int>& tableColumns, const QList<int>& locator, const Row& row);
  void writeChanges(long index);
  // The INSERT of a new row into its base table, made once for each set of fields filled: rows
  // added one after another fill the same fields.
  struct InsertPlan {
    std::vector<bool> changed;   // the fields filled
    TableRef table;
    QList<int> tableColumns;     // the fields of that table
    QStringList keys;            // its key columns
    QList<int> bound;            // the fields written, in the order of the statement's markers
    QString sql;
    std::unique_ptr<PreparedStatement> prepared;  // the engine's prepared form of sql, when it has one
  };
  const InsertPlan& insertPlan();
  void insertNew();
  void deleteCurrent();
  QVariant bindable(int column, const QVariant& v) const;

  Connection* m_cn = nullptr;
  std::unique_ptr<StatementResult> m_result;
  bool m_pending = false;     // the result may hold rows not yet read
  bool m_open = false;
  QString m_source;
  CursorTypeEnum m_cursor = adOpenForwardOnly;
  LockTypeEnum m_lock = adLockReadOnly;
  QList<ColumnInfo> m_columns;
  std::vector<Row> m_rows;
  long m_base = 0;            // number of rows dropped in front (forward-only)
  long m_pos = -1;            // 0-based index of the current row (m_base + index into m_rows); -1 = BOF
  EditModeEnum m_editMode = adEditNone;
  Row m_newRow;               // the row AddNew started
  QVariantList m_emptyRow;    // a new row's values before any is set
  bool m_keepAdded = true;
  long m_posBeforeAdd = -1;
  std::vector<bool> m_changed;  // columns set in the pending change
  QString m_currentDatabase;
  bool m_currentDatabaseKnown = false;
  QHash<QString, QStringList> m_keys;
  QString m_sort;
  // read by window
  struct Window {
    long first = 0;
    std::vector<Row> rows;
    std::vector<char> held;  // which rows were read, where only some were; empty when all were
    long heldCount = 0;
    quint64 lastUse = 0;
    bool holds(size_t k) const { return held.empty() || held[k]; }
  };
  Window* windowAt(long first);  // the window kept that starts there, else nullptr
  // A new window, empty, of the rows [first, first + size): the ones used least recently give way
  // to it when too many windows or rows are kept, never the one holding a change pending.
  Window& addWindow(long first, long size, long incoming);
  // Row `at` of a window, from the values read (none: the row is gone).
  void keepRow(Window& w, long at, QVariantList&& values);
  // Reads the rows a window does not hold yet; returns its row `slot`.
  Row& fillWindow(Window& w, size_t slot);
  std::unique_ptr<KeyedResult> m_keyed;
  std::list<Window> m_windows;
  Window* m_hot = nullptr;    // the window used last (rows read one after another stay in it)
  quint64 m_windowUse = 0;
  std::deque<Row> m_added;    // rows added after the keys were read
  std::vector<InsertPlan> m_insertPlans;
  std::set<long> m_deleted;   // rows known to be deleted (here, or found gone when read)
  long m_rowsRead = 0;

  friend class Connection;
  friend class Field;
};

inline QVariant Field::Value() const {
  if (const QVariant* v = m_rs->bufferedValue(m_index)) return *v;
  return m_rs->currentValue(m_index);
}

} // namespace qx::db
