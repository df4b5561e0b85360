#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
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
  long Attributes() const;
  const ColumnInfo& Info() const { return *m_info; }

  // The value at the current row (an invalid QVariant for NULL). Throws when there is no current row.
  QVariant Value() const;
  bool IsNull() const { return !Value().isValid() || Value().isNull(); }
  // Changes the value at the current row of an updatable recordset (written by Update).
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

// A recordset in ADO's terms, always read through a buffer of the data layer's own (as a
// client-side cursor): rows are fetched as navigation needs them, so a million-row result shows its
// first rows at once; RecordCount and MoveLast read to the end. A forward-only recordset keeps only
// its current row and cannot move back.
class Recordset {
public:
  Recordset();
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  void Open(const QString& sql, Connection& cn, CursorTypeEnum cursor = adOpenForwardOnly,
            LockTypeEnum lock = adLockReadOnly);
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
  // -1 for a forward-only recordset, as ADO gives it; otherwise every row (reads to the end).
  long RecordCount();
  // 1-based position of the current row; -1 (unknown) at EOF or BOF. Setting it moves there.
  long AbsolutePosition();
  void setAbsolutePosition(long position);

  int FieldCount() const { return m_columns.size(); }
  Field Fields(int index);
  Field Fields(const QString& name);  // case-insensitive; throws NotFound
  int FieldIndex(const QString& name) const;  // -1 when absent
  QVariant Value(const QString& name) { return Fields(name).Value(); }
  QVariant Value(int index) { return Fields(index).Value(); }
  const QList<ColumnInfo>& Columns() const { return m_columns; }

  // Changes written to the base table of each column, the row found by its key and checked
  // against the values read (optimistic locking): a row changed or deleted meanwhile fails with
  // Error::RowChanged and nothing is written.
  void AddNew();
  void Update();
  void CancelUpdate();
  void Delete(AffectEnum affect = adAffectCurrent);
  void UpdateBatch(AffectEnum affect = adAffectAll);
  EditModeEnum EditMode() const;

  // Moves to the statement's next row result; false (and closed) when there is none.
  bool NextRecordset();

  // For the grid: rows read so far, reading more without moving, values by 0-based row.
  long FetchedCount() const;
  bool AllFetched() const { return !m_pending; }
  long FetchMore(long count);  // returns how many rows were read
  void FetchAll();
  QVariant ValueAt(long row, int column);

  // Internal, for Field and Connection.
  QVariant currentValue(int column) const;
  QVariant currentOriginal(int column) const;
  void setCurrentValue(int column, const QVariant& v);

private:
  struct Row {
    QVariantList values;
    QVariantList original;
    bool deleted = false;
    bool added = false;
    bool changed = false;
  };

  [[noreturn]] void fail(const Error& e) const;
  void requireOpen() const;
  bool ensureRow(long index);   // true when row `index` exists in the buffer (fetching as needed)
  void startResult();
  void skipDeleted(int direction);
  Row& currentRow();
  const Row& currentRow() const;
  bool updatable() const { return m_lock != adLockReadOnly; }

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
  long m_pos = -1;            // 0-based index into m_rows (+m_base); -1 = BOF
  EditModeEnum m_editMode = adEditNone;
  Row m_editBuffer;
  long m_editRow = -1;

  friend class Connection;
  friend class Field;
};

} // namespace qx::db
