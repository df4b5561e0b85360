#pragma once
// The rows a grid shows, without a window: where they come from (a record set, or rows the program
// hands over itself), their order under the sort keys, the group rows under the groups, which
// groups are open, the totals and the search. The grid widget and grid printing both read rows
// through it.
//
// Records are numbered from 0 in the order the grid shows them ("record order": grouped and sorted
// when the grid has groups or sort keys, else the order of the source). Without groups and sort
// keys the rows are read from the source only as far as they are shown, so a million-row record set
// shows its first rows at once; groups, sort keys, totals and the record count read them all.

#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/grid/GridLayout.h"

namespace qx::db {
class Recordset;
}

namespace qx::grid {

// Above this many rows a grid sorted by its sort keys alone (no groups) has a source that can order
// itself (a record set read by window) open its statement again in that order, rather than sort
// every row in memory. The order is then the server's (its collation for texts).
inline constexpr long kSortInMemoryRows = 100000;

// Where the rows come from. Rows of the source are numbered from 0 in the source's own order.
class GridSource {
public:
  virtual ~GridSource() = default;
  virtual long fetchedCount() const = 0;
  virtual bool allFetched() const = 0;
  virtual long fetchMore(long count) = 0;  // rows read
  // Makes every row known (a source that counts its rows does so without reading them).
  virtual void fetchAll() {
    while (!allFetched())
      if (fetchMore(4096) <= 0) break;
  }
  // The value of a field (0-based) in a row of the source.
  virtual QVariant value(long sourceRow, int field) = 0;
  // Reads these source rows ahead, at once, where the source reads its rows in windows: the records
  // a sorted grid shows lie scattered through them.
  virtual void readRows(const std::vector<long>& sourceRows) {}
  // The values of a field of every source row (by source row), read at once; false when the source
  // reads them only row by row.
  virtual bool columnValues(int field, std::vector<QVariant>& values) { return false; }
  // The field a column shows, -1 when none.
  virtual int fieldOf(const GridColumn& column) const = 0;
  virtual bool canUpdate() const { return false; }
  // Writes changed fields of a row (field -> value); throws GridError with the source's message
  // when the source refuses (a row changed meanwhile, a constraint) and then keeps the row as it was.
  virtual void update(long sourceRow, const QMap<int, QVariant>& changes) {}
  // Adds a row with the fields given; returns its source row number.
  virtual long addNew(const QMap<int, QVariant>& values) { return -1; }
  virtual void remove(long sourceRow) {}
  // The text behind the rows (a record set's SQL).
  virtual QString sourceText() const { return {}; }
  // Rows the source removed itself are passed over.
  virtual bool isDeleted(long sourceRow) const { return false; }
  // The first row in [from, to) that isDeleted, else `to`.
  virtual long nextDeleted(long from, long to) const {
    while (from < to && !isDeleted(from)) ++from;
    return from;
  }
  // Rows are counted without being read (values are read as they are asked for): fetchAll counts
  // them, and fetchMore makes more of them known.
  virtual bool countKnown() const { return false; }
  // Orders the source itself by (field, descending) pairs, none for its own order; its rows are
  // then numbered in that order. False when it cannot (nothing changed). `follow`, when given, is a
  // row before and becomes the row of the same record after (-1 when it cannot be told).
  virtual bool orderAtSource(const std::vector<std::pair<int, bool>>& fields, long* follow = nullptr) { return false; }
};

// A record set as source: its fields are found by the columns' data fields; edits are written
// through it (the row found by its key and checked against the values read).
std::unique_ptr<GridSource> MakeRecordsetSource(qx::db::Recordset* rs);

// Rows the program hands over itself (a grid without a data source): `read` gives the values of a
// row by column number (index 0 for column 1), `write` receives an edited row back.
struct UnboundRows {
  std::function<QVariantList(long row)> read;
  std::function<void(long row, const QVariantList& values)> write;
};
std::unique_ptr<GridSource> MakeUnboundSource(long rowCount, UnboundRows rows);

// One row as shown: a group row or a record.
struct DisplayRow {
  enum Kind : qint8 { Record, Group };
  Kind kind = Record;
  qint16 level = 0;   // group depth: 0 for the outer groups; records of a grouped grid sit at nGroups
  long index = 0;     // record number (record order) or group number
};

struct GroupInfo {
  int level = 0;          // 0-based
  int parent = -1;        // group number of the enclosing group
  int end = 0;            // one past the last group number of this group's subtree
  long firstRecord = 0;   // record order
  long recordCount = 0;
  QVariant value;         // the group column's value
  int columnIndex = 0;
  bool expanded = true;
};

// Text of a value as a column shows it: the value-list text (or the column's text for a value
// without entry), else the value through the column's format.
QString FormatCellValue(const GridColumn& column, const QVariant& value);
// The text of a group row: the group column's prefix and its value through the value list or the
// group format.
QString FormatGroupValue(const GridColumn& column, const QVariant& value);

// Conditions of Find.
enum FindCondition {
  FindEqual = 0, FindNotEqual = 1, FindGreater = 2, FindLess = 3, FindGreaterOrEqual = 4, FindLessOrEqual = 5,
  FindBetween = 6, FindNotBetween = 7, FindContains = 8, FindNotContains = 9
};

class GridRows {
public:
  GridRows();
  ~GridRows();

  void setLayout(GridLayout* layout) { m_layout = layout; invalidate(); }
  GridLayout* layout() const { return m_layout; }
  // Takes the source (none: an empty grid).
  void setSource(std::unique_ptr<GridSource> source);
  GridSource* source() const { return m_source.get(); }

  // The order, the groups or the columns changed: arranged again when next asked.
  void invalidate();
  // Whether the grid shows every row read in source order (no groups, no sort keys).
  bool isPlain() const;

  // Records known so far (all of them once everything is read).
  long knownRecords() const;
  bool complete() const;
  // Reads more rows of a plain grid; returns rows read.
  long fetchMore(long count);
  // Reads every row; returns the number of records.
  long recordCount();

  long sourceRow(long record) const;
  // The record showing a row of the source; -1 when none does.
  long recordOfSource(long sourceRow);
  QVariant value(long record, const GridColumn& column);
  QVariant value(long record, int columnIndex);
  QString text(long record, const GridColumn& column);

  // Rows as shown (group rows and the records of open groups).
  long displayCount();
  DisplayRow displayRow(long i);
  // The shown row of a record (its groups opened first); -1 when unknown.
  long displayIndexOfRecord(long record);
  // The record of a shown row, or of the first record under a group row; -1 for none.
  long recordOfDisplay(long i);

  int groupCount() const { return int(m_groups.size()); }
  const GroupInfo& group(int g) const { return m_groups[size_t(g)]; }
  QString groupText(int g) const;
  void setExpanded(int g, bool expanded);
  void ExpandAll();
  void CollapseAll();

  // Totals over every record of a column, by its aggregate function; an invalid value when the
  // column has none.
  QVariant total(const GridColumn& column);
  QString totalText(const GridColumn& column);

  // The next record after `start` (record order; -1 starts before the first, a count after the
  // last) in `direction` whose value satisfies the condition; -1 when none.
  long find(int columnIndex, int condition, const QVariant& value1, const QVariant& value2, long start, int direction);

  // Whether the source's rows were numbered anew (ordered at the source) since last asked; the
  // source row given to followRow before is then the row of the same record (-1 when unknown).
  bool takeReordered() {
    const bool r = m_reordered;
    m_reordered = false;
    return r;
  }
  void followRow(long sourceRow) { m_follow = sourceRow; }
  long followedRow() const { return m_follow; }

  // Records added or removed by the grid itself.
  void recordAdded(long sourceRow);
  void recordRemoved(long record);

private:
  void arrange();
  void ensureArranged();
  void buildDisplay();
  void readAllLive();
  void pullLive();

  GridLayout* m_layout = nullptr;
  std::unique_ptr<GridSource> m_source;
  // Source rows not deleted, source order (read so far): the rows [0, m_liveRun), then those of
  // m_live (a million rows with none deleted cost no list).
  long m_liveRun = 0;
  std::vector<long> m_live;
  long m_liveScanned = 0;        // source rows looked at
  long liveAt(long i) const;
  long liveIndexOf(long sourceRow) const;
  bool m_arranged = false;
  bool m_plain = true;
  std::vector<long> m_order;     // record order -> source row (arranged mode)
  std::vector<GroupInfo> m_groups;
  std::vector<int> m_groupOfRecord;  // innermost group of each record (arranged mode with groups)
  std::vector<long> m_recordOfSource;  // source row -> record (arranged mode)
  std::vector<DisplayRow> m_display;
  bool m_displayValid = false;
  std::vector<QString> m_collapsedPaths;  // groups kept closed across arrangements
  bool m_allCollapsed = false;
  std::vector<std::pair<int, bool>> m_sourceOrder;  // the order the source was given (none: its own)
  bool m_reordered = false;
  long m_follow = -1;
  long m_readAhead = -1;  // the block of records whose source rows were last read ahead
  void readAhead(long record);
  bool orderSource(const std::vector<std::pair<int, bool>>& fields);
  QString pathOf(int g) const;
};

} // namespace qx::grid
