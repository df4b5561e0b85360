/*
 * Turns the rows of a record set or of caller-supplied functions into the numbered records of a
 * grid, sorted, grouped, searched and totalled. The two sources number rows in buffer order,
 * deleted ones included; GridRows lists the live rows and maps record numbers onto them. That
 * mapping is built lazily: a change marks it stale, and the next access arranges it again, in
 * memory or by having the source order itself. With groups, a further list of display rows mixes
 * group headings with the records of open groups. Three numberings therefore coexist (source row,
 * record, display row), and a number of one kind must be converted before it is used as another.
 */
#include "platform/grid/GridData.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <set>

#include "platform/db/Recordset.h"
#include "platform/grid/TextOrder.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/RuntimeError.h"

namespace qx::grid {

namespace {

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Goes by the stored type, so a string of digits is not a number here; total and find test such
// strings separately with vb::IsNumeric. Bool counts as a number.
bool isNumberType(const QVariant& v) {
  switch (v.typeId()) {
  case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
  case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
  case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar:
  case QMetaType::UChar: case QMetaType::Bool:
    return true;
  default:
    return false;
  }
}

bool isDateType(const QVariant& v) {
  return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime;
}

// Gives milliseconds that can be compared as integers: a date counts from the epoch to its
// midnight in UTC, so 1970-01-02 gives 86400000, while a bare time counts from midnight, so 01:00
// gives 3600000.
qint64 dateKey(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay(Qt::UTC).toMSecsSinceEpoch();
  if (v.typeId() == QMetaType::QTime) return v.toTime().msecsSinceStartOfDay();
  return v.toDateTime().toMSecsSinceEpoch();
}

// One collator, built on first use and shared by total and find. Case is ignored, and with numeric
// mode off digits compare as characters, so "10" comes before "9".
QCollator& collator() {
  static QCollator c = [] {
    QCollator x{QLocale()};
    x.setNumericMode(false);
    x.setCaseSensitivity(Qt::CaseInsensitive);
    return x;
  }();
  return c;
}

// ---- sources ----------------------------------------------------------------------------------

class RecordsetSource final : public GridSource {
public:
  explicit RecordsetSource(db::Recordset* rs) : m_rs(rs) {}

  // A record set that is not open has no rows here and counts as fully fetched below, so loops
  // that fetch until complete come to an end.
  long fetchedCount() const override { return m_rs->State() == db::adStateOpen ? m_rs->FetchedCount() : 0; }
  bool allFetched() const override { return m_rs->State() != db::adStateOpen || m_rs->AllFetched(); }
  long fetchMore(long count) override {
    if (m_rs->State() != db::adStateOpen) return 0;
    return guarded([&] { return m_rs->FetchMore(count); });
  }
  void fetchAll() override {
    if (m_rs->State() != db::adStateOpen) return;
    guarded([&] {
      m_rs->FetchAll();
      return 0;
    });
  }
  QVariant value(long row, int field) override {
    if (field < 0 || m_rs->State() != db::adStateOpen) return {};
    return guarded([&] { return m_rs->ValueAt(row, field); });
  }
  // The data field names the column's field, with the key as fallback. With neither, the result is
  // -1, which value and columnValues answer with no data instead of passing it to the record set.
  int fieldOf(const GridColumn& c) const override {
    const QString f = c.DataField().isEmpty() ? c.Key() : c.DataField();
    return f.isEmpty() ? -1 : m_rs->FieldIndex(f);
  }
  bool canUpdate() const override {
    return m_rs->State() == db::adStateOpen && m_rs->LockType() != db::adLockReadOnly;
  }
  // If setting a field or Update fails, the pending edit is cancelled first and the same error is
  // then rethrown, for guarded to translate.
  void update(long row, const QMap<int, QVariant>& changes) override {
    guarded([&] {
      position(row);
      try {
        for (auto it = changes.begin(); it != changes.end(); ++it) m_rs->Fields(it.key()).setValue(it.value());
        m_rs->Update();
      } catch (...) {
        cancel();
        throw;
      }
      return 0;
    });
  }
  long addNew(const QMap<int, QVariant>& values) override {
    return guarded([&] {
      // Everything is fetched before the row is added and again after it, so that the new row is
      // the last in the buffer and its number is the fetched count less one.
      m_rs->FetchAll();
      m_rs->AddNew();
      try {
        for (auto it = values.begin(); it != values.end(); ++it) m_rs->Fields(it.key()).setValue(it.value());
        m_rs->Update();
      } catch (...) {
        cancel();
        throw;
      }
      m_rs->FetchAll();
      return m_rs->FetchedCount() - 1;
    });
  }
  void remove(long row) override {
    guarded([&] {
      position(row);
      m_rs->Delete();
      return 0;
    });
  }
  void readRows(const std::vector<long>& rows) override {
    if (m_rs->State() != db::adStateOpen) return;
    guarded([&] {
      m_rs->ReadRowsAt(rows);
      return 0;
    });
  }
  bool columnValues(int field, std::vector<QVariant>& values) override {
    if (field < 0 || m_rs->State() != db::adStateOpen) return false;
    return guarded([&] { return m_rs->ColumnValues(field, values); });
  }
  bool isDeleted(long row) const override { return m_rs->IsDeletedAt(row); }
  long nextDeleted(long from, long to) const override { return m_rs->NextDeletedAt(from, to); }
  QString sourceText() const override { return m_rs->Source(); }
  bool countKnown() const override { return m_rs->State() == db::adStateOpen && m_rs->ReadsByWindow(); }
  // The row in follow is remembered by its key before the sort, because row numbers mean other
  // rows afterwards, and is looked up again by that key at the end. Field names are bracketed with
  // any closing bracket doubled, so a]b becomes [a]]b]. A false result tells arrange to sort in
  // memory.
  bool orderAtSource(const std::vector<std::pair<int, bool>>& fields, long* follow) override {
    if (!countKnown()) return false;
    const qint64 key = follow ? m_rs->KeyAt(*follow) : -1;
    QStringList terms;
    for (const auto& [field, descending] : fields) {
      QString name = m_rs->Columns().value(field).name;
      terms << '[' + name.replace(']', QStringLiteral("]]")) + ']' + (descending ? QStringLiteral(" DESC") : QString());
    }
    try {
      m_rs->setSort(terms.join(QStringLiteral(", ")));
    } catch (const db::Error&) {
      return false;  // sorted in memory then
    }
    if (m_rs->State() != db::adStateOpen) return false;
    if (follow) *follow = guarded([&] { return m_rs->RowOfKey(key); });
    return true;
  }

private:
  // Database errors leave this class as run-time errors through Raise, keeping number and
  // description; other exceptions pass unchanged. Nothing is returned after Raise, so this relies
  // on Raise not returning.
  template <typename F>
  auto guarded(F f) -> decltype(f()) {
    try {
      return f();
    } catch (const db::Error& e) {
      Raise(e.Number, e.Description);
    }
  }
  // Errors of the cancelling itself are swallowed, so that the caller's rethrow still reports the
  // failure that led here.
  void cancel() {
    try {
      m_rs->CancelUpdate();
    } catch (...) {
    }
  }
  // Makes `row` (a buffer row) the record set's current row: by its bookmark, or by its position,
  // which counts the rows before it that are still there.
  void position(long row) {
    if (m_rs->CursorType() != db::adOpenForwardOnly) {
      m_rs->setBookmark(QVariant(qlonglong(row)));
      return;
    }
    // A forward-only cursor is placed by a position that starts at 1 and skips deleted rows. For
    // row 5 with rows 1 and 3 deleted, that is 5 + 1 - 2 = 4.
    long deletedBefore = 0;
    for (long r = 0; r < row; ++r)
      if (m_rs->IsDeletedAt(r)) ++deletedBefore;
    m_rs->setAbsolutePosition(row + 1 - deletedBefore);
  }
  // Kept as a plain pointer and not deleted here, so the record set must outlive this source.
  db::Recordset* m_rs;
};

// Holds its own copy of the rows, read through the caller's function once, in the constructor.
// Later changes go to that copy first and then to the write function, if there is one. Removed
// rows are only flagged, which keeps the numbers of the rows after them unchanged.
class UnboundSource final : public GridSource {
public:
  UnboundSource(long count, UnboundRows rows) : m_fns(std::move(rows)) {
    // A negative count would become a huge size_t, so it is raised to 0 before room is reserved.
    m_rows.reserve(size_t(std::max(0L, count)));
    for (long r = 0; r < count; ++r) m_rows.push_back(m_fns.read ? m_fns.read(r) : QVariantList());
    m_deleted.assign(m_rows.size(), false);
  }
  long fetchedCount() const override { return long(m_rows.size()); }
  bool allFetched() const override { return true; }
  long fetchMore(long) override { return 0; }
  QVariant value(long row, int field) override {
    if (row < 0 || row >= long(m_rows.size()) || field < 0) return {};
    return m_rows[size_t(row)].value(field);
  }
  // Columns count from 1 and the values of a row from 0, so column 1 reads value 0.
  int fieldOf(const GridColumn& c) const override { return c.Index() - 1; }
  bool canUpdate() const override { return true; }
  // The row must exist, as it is not checked. A row shorter than a changed field is first padded
  // with empty values: setting field 3 in a row of two values makes it four long.
  void update(long row, const QMap<int, QVariant>& changes) override {
    QVariantList& values = m_rows[size_t(row)];
    for (auto it = changes.begin(); it != changes.end(); ++it) {
      while (values.size() <= it.key()) values.append(QVariant());
      values[it.key()] = it.value();
    }
    if (m_fns.write) m_fns.write(row, values);
  }
  long addNew(const QMap<int, QVariant>& values) override {
    QVariantList row;
    for (auto it = values.begin(); it != values.end(); ++it) {
      while (row.size() <= it.key()) row.append(QVariant());
      row[it.key()] = it.value();
    }
    m_rows.push_back(row);
    m_deleted.push_back(false);
    const long n = long(m_rows.size()) - 1;
    if (m_fns.write) m_fns.write(n, row);
    return n;
  }
  void remove(long row) override { m_deleted[size_t(row)] = true; }
  bool isDeleted(long row) const override { return m_deleted[size_t(row)]; }

private:
  UnboundRows m_fns;
  std::vector<QVariantList> m_rows;
  std::vector<bool> m_deleted;
};

// ---- sorting ----------------------------------------------------------------------------------

// The values of one column in a form that compares fast: numbers, dates, or the ranks of texts in
// the collation's order, each read from its row once.
struct SortColumn {
  enum Kind { Number, Date, Text } kind = Text;
  // 1 for ascending, -1 for descending. The sort in arrange applies it; compare does not.
  int direction = 1;
  std::vector<double> number;
  std::vector<qint64> date;
  std::vector<std::uint32_t> rank;  // texts: 0 for none, else 1 + the text's rank
  std::vector<char> null;

  // Always compares in ascending sense, with nulls equal to each other and before everything else.
  // Since the caller multiplies the result by the direction, nulls come last in a descending sort.
  // Group breaks use only whether the result is zero.
  int compare(long a, long b) const {
    if (kind == Text) {
      const std::uint32_t x = rank[size_t(a)], y = rank[size_t(b)];
      return x < y ? -1 : (y < x ? 1 : 0);
    }
    const bool na = null[size_t(a)], nb = null[size_t(b)];
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    if (kind == Number) {
      const double x = number[size_t(a)], y = number[size_t(b)];
      return x < y ? -1 : (y < x ? 1 : 0);
    }
    const qint64 x = date[size_t(a)], y = date[size_t(b)];
    return x < y ? -1 : (y < x ? 1 : 0);
  }
};

} // namespace

std::unique_ptr<GridSource> MakeRecordsetSource(db::Recordset* rs) { return std::make_unique<RecordsetSource>(rs); }

std::unique_ptr<GridSource> MakeUnboundSource(long rowCount, UnboundRows rows) {
  return std::make_unique<UnboundSource>(rowCount, std::move(rows));
}

// ---- texts of values --------------------------------------------------------------------------

static QString formatValue(const QVariant& v, const QString& mask) {
  if (isNull(v) || v.typeId() == QMetaType::QByteArray) return {};
  try {
    return vb::Format(v, mask);
  } catch (...) {
    return v.toString();
  }
}

// Find gives a position from 1, or 0 when the value is not in the list. A value outside the list
// shows the column's text for empty values if it has one, and otherwise is formatted like any
// other cell.
QString FormatCellValue(const GridColumn& column, const QVariant& value) {
  if (column.HasValueList()) {
    if (const int i = column.ValueList().Find(value)) return column.ValueList().Item(i).Text;
    if (!column.EmptyValueText().isEmpty()) return column.EmptyValueText();
  }
  if (value.typeId() == QMetaType::QString && column.Format().isEmpty()) return value.toString();
  return formatValue(value, column.Format());
}

QString FormatGroupValue(const GridColumn& column, const QVariant& value) {
  QString text;
  if (column.HasValueList() && column.ValueList().Find(value))
    text = column.ValueList().Item(column.ValueList().Find(value)).Text;
  else if (!column.GroupFormat().isEmpty())
    text = formatValue(value, column.GroupFormat());
  else
    text = FormatCellValue(column, value);
  return column.GroupPrefix() + text;
}

// ---- GridRows ---------------------------------------------------------------------------------

GridRows::GridRows() = default;
GridRows::~GridRows() = default;

// Row lists, source order and collapsed groups all describe the old source's rows, so they are
// dropped together before the new source is arranged.
void GridRows::setSource(std::unique_ptr<GridSource> source) {
  m_source = std::move(source);
  m_sourceOrder.clear();
  m_live.clear();
  m_liveRun = 0;
  m_liveScanned = 0;
  m_collapsedPaths.clear();
  m_allCollapsed = false;
  invalidate();
}

// Nothing is recomputed here; the next method that calls ensureArranged does the work, so several
// changes in a row cost one arrangement.
void GridRows::invalidate() {
  m_arranged = false;
  m_displayValid = false;
}

// Tells what the layout asks for now. m_plain instead records the outcome of the last arrange, and
// can be true despite sort keys when the source did the ordering itself.
bool GridRows::isPlain() const {
  return !m_layout || (m_layout->Groups().Count() == 0 && m_layout->SortKeys().Count() == 0);
}

// Adds the rows fetched since the last call, leaving out deleted ones. Live rows are kept as a run
// 0 to m_liveRun - 1, which needs no list, plus the later ones in m_live. With 10 rows and row 4
// deleted, the run is 4 and m_live holds 5 to 9. Rows below m_liveScanned are not looked at again,
// so later deletions must come through recordRemoved.
void GridRows::pullLive() {
  if (!m_source) return;
  const long n = m_source->fetchedCount();
  while (m_liveScanned < n) {
    // the rows up to the next deleted one, at once
    const long deleted = std::min(n, m_source->nextDeleted(m_liveScanned, n));
    // The run may grow only while no row has been passed over. After a deletion m_liveScanned is
    // ahead of m_liveRun, even if m_live is still empty, and further rows must be listed.
    if (m_live.empty() && m_liveScanned == m_liveRun) {
      m_liveRun = deleted;
    } else {
      const size_t at = m_live.size();
      m_live.resize(at + size_t(deleted - m_liveScanned));
      std::iota(m_live.begin() + std::ptrdiff_t(at), m_live.end(), m_liveScanned);
    }
    m_liveScanned = deleted < n ? deleted + 1 : n;
  }
}

long GridRows::liveAt(long i) const { return i < m_liveRun ? i : m_live[size_t(i - m_liveRun)]; }

// The binary search relies on m_live being ascending, which pullLive and recordRemoved both
// preserve. A deleted or unscanned row gives -1.
long GridRows::liveIndexOf(long row) const {
  if (row < m_liveRun) return row;
  auto it = std::lower_bound(m_live.begin(), m_live.end(), row);
  return it != m_live.end() && *it == row ? m_liveRun + long(it - m_live.begin()) : -1;
}

void GridRows::readAllLive() {
  if (!m_source) return;
  m_source->fetchAll();
  pullLive();
}

void GridRows::ensureArranged() {
  if (!m_arranged) arrange();
}

// Counts what has been read so far, without fetching more for a plain grid. Though const, this may
// run a whole arrangement through the cast, as sourceRow may too.
long GridRows::knownRecords() const {
  const_cast<GridRows*>(this)->ensureArranged();
  if (m_plain) {
    const_cast<GridRows*>(this)->pullLive();
    return m_liveRun + long(m_live.size());
  }
  return long(m_order.size());
}

bool GridRows::complete() const { return !m_source || m_source->allFetched(); }

// New rows can belong anywhere in a sorted or grouped grid, so there the arrangement is marked
// stale; a plain grid just gets longer at the end.
long GridRows::fetchMore(long count) {
  if (!m_source || m_source->allFetched()) return 0;
  const long n = m_source->fetchMore(count);
  pullLive();
  if (!m_plain) invalidate();
  return n;
}

// Unlike knownRecords, this reads a plain source to its end. An arrangement made in memory has
// read everything already.
long GridRows::recordCount() {
  ensureArranged();
  if (m_plain) readAllLive();
  return knownRecords();
}

// Gives -1 for a record outside the known ones. The number is valid only until rows are arranged
// or ordered at the source again.
long GridRows::sourceRow(long record) const {
  const_cast<GridRows*>(this)->ensureArranged();
  if (m_plain) return record < 0 || record >= m_liveRun + long(m_live.size()) ? -1 : liveAt(record);
  if (record < 0 || record >= long(m_order.size())) return -1;
  return m_order[size_t(record)];
}

long GridRows::recordOfSource(long row) {
  ensureArranged();
  if (row < 0) return -1;
  if (m_plain) {
    pullLive();
    return liveIndexOf(row);
  }
  return row < long(m_recordOfSource.size()) ? m_recordOfSource[size_t(row)] : -1;
}

QVariant GridRows::value(long record, const GridColumn& column) {
  if (!m_source) return {};
  const long row = sourceRow(record);
  if (row < 0) return {};
  if (!m_plain) readAhead(record);
  return m_source->value(row, m_source->fieldOf(column));
}

// A sorted or grouped grid over a source read by window: the records about the one asked for (a
// screen of them) are read at once, rather than each with the source's window around it.
void GridRows::readAhead(long record) {
  constexpr long kBlock = 64;
  const long block = record / kBlock;
  // Asking again within the block last read costs nothing. Record 130 lies in block 2, so records
  // 128 to 191 are read together. Arranging resets the block to -1, because the same record
  // numbers then stand for other rows.
  if (block == m_readAhead || !m_source->countKnown()) return;
  m_readAhead = block;
  std::vector<long> rows;
  const long end = std::min(long(m_order.size()), (block + 1) * kBlock);
  for (long r = block * kBlock; r < end; ++r) rows.push_back(m_order[size_t(r)]);
  m_source->readRows(rows);
}

QVariant GridRows::value(long record, int columnIndex) {
  if (!m_layout || columnIndex < 1 || columnIndex > m_layout->Columns().Count()) return {};
  return value(record, m_layout->Columns().Item(columnIndex));
}

QString GridRows::text(long record, const GridColumn& column) { return FormatCellValue(column, value(record, column)); }

// Rebuilds the record order from the layout in one of three ways: plain, ordered by the source, or
// sorted in memory. The first two leave m_order empty and set m_plain, so records follow the live
// rows directly. The third reads every row, sorts positions by the group and sort keys, cuts the
// result into groups and fills both directions of the row mapping.
void GridRows::arrange() {
  m_arranged = true;
  m_displayValid = false;
  m_readAhead = -1;
  m_groups.clear();
  m_groupOfRecord.clear();
  m_recordOfSource.clear();
  m_order.clear();
  m_plain = isPlain();
  // A large source that orders itself is given the sort keys (no groups); its own order comes back
  // when they go.
  if (m_source && !m_plain && m_layout->Groups().Count() == 0 && m_source->countKnown() &&
      (m_source->fetchAll(), m_source->fetchedCount() > kSortInMemoryRows)) {
    std::vector<std::pair<int, bool>> fields;
    bool all = true;
    for (int i = 1; i <= m_layout->SortKeys().Count(); ++i) {
      const GridSortItem& k = m_layout->SortKeys().Item(i);
      const int field = m_source->fieldOf(m_layout->Columns().Item(k.ColumnIndex()));
      // A column without a field cannot be ordered by the source, so a single one sends the whole
      // sort to memory.
      if (field < 0) all = false;
      fields.emplace_back(field, k.SortOrder() == SortDescending);
    }
    if (all && orderSource(fields)) {
      m_plain = true;
      return;
    }
  }
  // An earlier sort left at the source would otherwise show through: a plain grid would keep it,
  // and rows with equal keys would fall in that order instead of the source's own.
  if (!m_sourceOrder.empty() && m_source) orderSource({});
  if (m_plain || !m_source) {
    m_plain = true;
    return;
  }
  readAllLive();
  m_order.resize(size_t(m_liveRun) + m_live.size());
  for (size_t i = 0; i < m_order.size(); ++i) m_order[i] = liveAt(long(i));

  // Keys: the groups in their order, then the sort keys on columns that are not grouped.
  struct Key { int column; int direction; };
  std::vector<Key> keys;
  const int nGroups = m_layout->Groups().Count();
  for (int i = 1; i <= nGroups; ++i)
    keys.push_back({m_layout->Groups().Item(i).ColumnIndex(), m_layout->Groups().Item(i).SortOrder()});
  // A sort key on a grouped column is skipped, since within a group the column has one value by
  // the comparison and the key could no longer change the order.
  for (int i = 1; i <= m_layout->SortKeys().Count(); ++i) {
    const GridSortItem& k = m_layout->SortKeys().Item(i);
    if (m_layout->Groups().Find(k.ColumnIndex())) continue;
    keys.push_back({k.ColumnIndex(), k.SortOrder()});
  }

  // Columns indexed by record position in m_live (the same as source order here).
  const long n = long(m_order.size());
  std::vector<SortColumn> cols(keys.size());
  std::vector<std::vector<QVariant>> groupValues(static_cast<size_t>(nGroups));
  constexpr size_t kRoomKept = size_t(16) << 20;  // bytes
  for (size_t k = 0; k < keys.size(); ++k) {
    const GridColumn& column = m_layout->Columns().Item(keys[k].column);
    const int field = m_source->fieldOf(column);
    // every source row's value, where the source reads them at once; the room of the last sort
    // on this thread is used again (fresh memory costs more than filling it)
    thread_local std::vector<QVariant> room;
    std::vector<QVariant> all = std::move(room);
    // Clearing destroys the old values but keeps the capacity, which is the point of taking over
    // the room.
    all.clear();
    const bool atOnce = field >= 0 && m_source->columnValues(field, all);
    // by record position: the source's rows as they are when none is passed over
    std::vector<QVariant> values;
    // When the run covers all n records, no row is missing and row numbers equal record positions,
    // so the column can be taken whole. Otherwise values are picked out by row; moving them is
    // fine because each row occurs once in m_order.
    if (atOnce && m_liveRun == n && long(all.size()) >= n) {
      values = std::move(all);
      values.resize(size_t(n));
    } else {
      values.resize(size_t(n));
      for (long i = 0; i < n; ++i) {
        const size_t row = size_t(m_order[size_t(i)]);
        values[size_t(i)] = field < 0 ? QVariant() : atOnce ? (row < all.size() ? std::move(all[row]) : QVariant()) : m_source->value(long(row), field);
      }
    }
    // Nulls do not count against either type. A column of nulls alone therefore ends up as Number,
    // where all its rows compare equal; one that mixes numbers and dates is sorted as text.
    bool allNumbers = true, allDates = true;
    for (const QVariant& v : values)
      if (!isNull(v)) {
        allNumbers = allNumbers && isNumberType(v);
        allDates = allDates && isDateType(v);
      }
    SortColumn& sc = cols[k];
    sc.direction = keys[k].direction == SortDescending ? -1 : 1;
    sc.kind = allNumbers ? SortColumn::Number : (allDates ? SortColumn::Date : SortColumn::Text);
    if (sc.kind == SortColumn::Text) {
      // none sorts first, then the texts as shown in the collation's order (a text the column
      // shows as it is, read where it lies)
      const bool asIs = !column.HasValueList() && column.Format().isEmpty();
      std::vector<QString> made;
      made.reserve(asIs ? 0 : size_t(n));
      // These views borrow their characters from values and made, so neither may be changed or
      // destroyed before TextRanks has run. Growth of made does no harm: moving a QString leaves
      // its characters where they are.
      std::vector<QStringView> texts(static_cast<size_t>(n));
      std::vector<char> none(static_cast<size_t>(n));
      for (long i = 0; i < n; ++i) {
        const QVariant& v = values[size_t(i)];
        if ((none[size_t(i)] = isNull(v))) continue;
        if (asIs && v.typeId() == QMetaType::QString) {
          texts[size_t(i)] = *static_cast<const QString*>(v.constData());
        } else {
          made.push_back(FormatCellValue(column, v));
          texts[size_t(i)] = made.back();
        }
      }
      sc.rank = TextRanks(texts);
      // Moving the ranks up by one frees 0 for nulls, which keeps them apart from cells whose text
      // is merely empty.
      for (long i = 0; i < n; ++i) sc.rank[size_t(i)] = none[size_t(i)] ? 0 : sc.rank[size_t(i)] + 1;
    } else {
      sc.null.resize(size_t(n));
      if (sc.kind == SortColumn::Number) sc.number.resize(size_t(n));
      if (sc.kind == SortColumn::Date) sc.date.resize(size_t(n));
      for (long i = 0; i < n; ++i) {
        const QVariant& v = values[size_t(i)];
        sc.null[size_t(i)] = isNull(v);
        if (sc.kind == SortColumn::Number) sc.number[size_t(i)] = isNull(v) ? 0 : v.toDouble();
        else sc.date[size_t(i)] = isNull(v) ? 0 : dateKey(v);
      }
    }
    if (k < size_t(nGroups)) {
      groupValues[k] = std::move(values);  // the groups' values, read once with the rest
    } else {
      values.clear();
      // Only room up to 16 MiB is kept for the next sort, so one very large sort does not hold its
      // memory for the life of the thread. Values handed to groupValues are not recycled.
      if (values.capacity() * sizeof(QVariant) <= kRoomKept) room = std::move(values);
    }
  }

  // Sort positions 0..n-1 (indexes into the key columns); equal rows keep the source order.
  std::vector<long> idx(static_cast<size_t>(n));
  if (cols.size() == 1 && cols[0].kind == SortColumn::Text) {
    // one text key: the rows counted out by rank, equal ones in their order
    const std::vector<std::uint32_t>& rank = cols[0].rank;
    const std::uint32_t top = n ? *std::max_element(rank.begin(), rank.end()) : 0;
    // Descending order mirrors the ranks instead of reversing the result, so equal rows keep their
    // source order both ways.
    auto slot = [&](long i) { return cols[0].direction < 0 ? top - rank[size_t(i)] : rank[size_t(i)]; };
    std::vector<long> next(size_t(top) + 2, 0);
    // Counts are stored one slot further on, so that the running sum turns them into each slot's
    // first position. Ranks 2, 0, 2, 1 give 0, 1, 1, 2, summed to 0, 1, 2, 4; placing the rows
    // then yields idx 1, 3, 0, 2, with the two rows of rank 2 in their old order.
    for (long i = 0; i < n; ++i) ++next[size_t(slot(i)) + 1];
    std::partial_sum(next.begin(), next.end(), next.begin());
    for (long i = 0; i < n; ++i) idx[size_t(next[size_t(slot(i))]++)] = i;
  } else {
    std::iota(idx.begin(), idx.end(), 0L);
    std::sort(idx.begin(), idx.end(), [&](long a, long b) {
      for (const SortColumn& c : cols) {
        const int r = c.compare(a, b);
        if (r) return r * c.direction < 0;
      }
      // std::sort is not stable, so the position decides between equal rows.
      return a < b;
    });
  }
  std::vector<long> ordered(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) ordered[size_t(i)] = m_order[size_t(idx[size_t(i)])];

  // Groups in pre-order: a new group starts at a level where that level's key or an outer one
  // changes.
  if (nGroups > 0) {
    m_groupOfRecord.assign(size_t(n), -1);
    // The group now open at each level. For the sorted rows (A,x), (A,y), (B,y) the groups become
    // A, x, y, B, y: the second row opens only a new inner group, while the third opens both
    // levels, although its inner value is unchanged.
    std::vector<int> open(size_t(nGroups), -1);
    for (long r = 0; r < n; ++r) {
      int firstChanged = nGroups;
      if (r == 0) firstChanged = 0;
      else
        for (int L = 0; L < nGroups; ++L)
          if (cols[size_t(L)].compare(idx[size_t(r)], idx[size_t(r - 1)]) != 0) {
            firstChanged = L;
            break;
          }
      for (int L = firstChanged; L < nGroups; ++L) {
        GroupInfo g;
        g.level = L;
        g.parent = L > 0 ? open[size_t(L - 1)] : -1;
        g.firstRecord = r;
        g.columnIndex = keys[size_t(L)].column;
        // Group values are still in unsorted order, hence the step through idx. The value of the
        // first record stands for the group, even where equal keys hide differences such as in
        // formatted text.
        g.value = groupValues[size_t(L)][size_t(idx[size_t(r)])];
        open[size_t(L)] = int(m_groups.size());
        m_groups.push_back(g);
      }
      // A record counts in every level it lies in, so an outer group's count includes those of its
      // inner groups.
      for (int L = 0; L < nGroups; ++L) ++m_groups[size_t(open[size_t(L)])].recordCount;
      m_groupOfRecord[size_t(r)] = open[size_t(nGroups - 1)];
    }
    // A group's subtree ends where the next group of the same or an outer level begins.
    for (size_t gi = 0; gi < m_groups.size(); ++gi) {
      size_t e = gi + 1;
      while (e < m_groups.size() && m_groups[e].level > m_groups[gi].level) ++e;
      // In the example of A, x, y, B, y, group 0 ends at 3 and group 3 at 5. buildDisplay uses
      // this to jump over a closed group.
      m_groups[gi].end = int(e);
    }
    // Groups are new objects after each arrangement, so their open or closed state is carried over
    // by path. The list is then rebuilt from the groups that exist, which drops paths that no
    // longer match and replaces the all-collapsed flag by actual paths.
    for (size_t gi = 0; gi < m_groups.size(); ++gi) {
      const QString path = pathOf(int(gi));
      m_groups[gi].expanded =
          !m_allCollapsed && std::find(m_collapsedPaths.begin(), m_collapsedPaths.end(), path) == m_collapsedPaths.end();
    }
    m_allCollapsed = false;
    m_collapsedPaths.clear();
    for (size_t gi = 0; gi < m_groups.size(); ++gi)
      if (!m_groups[gi].expanded) m_collapsedPaths.push_back(pathOf(int(gi)));
  }
  m_order = std::move(ordered);
  long maxRow = -1;
  for (long r : m_order) maxRow = std::max(maxRow, r);
  // The inverse of m_order, with -1 for rows that are no record. An order of 3, 0, 4 gives 1, -1,
  // -1, 0, 2.
  m_recordOfSource.assign(size_t(maxRow + 1), -1);
  for (long i = 0; i < long(m_order.size()); ++i) m_recordOfSource[size_t(m_order[size_t(i)])] = i;
}

// Does nothing when the source already has this order. After a real change the row numbers mean
// other rows, so the live rows are scanned afresh; m_follow then holds the new number of the row
// it named, and m_reordered marks that this happened.
bool GridRows::orderSource(const std::vector<std::pair<int, bool>>& fields) {
  if (fields == m_sourceOrder) return true;
  if (!m_source->orderAtSource(fields, &m_follow)) return false;
  m_sourceOrder = fields;
  m_live.clear();
  m_liveRun = 0;
  m_liveScanned = 0;
  m_reordered = true;
  return true;
}

// Identifies a group by column and value at each level, outermost first, so equal inner values
// under different parents stay distinct. Group x in column 5 under A in column 2 gives 2=A and
// 5=x, each followed by the separator character.
QString GridRows::pathOf(int g) const {
  QString path;
  for (int x = g; x >= 0; x = m_groups[size_t(x)].parent) {
    const GroupInfo& gi = m_groups[size_t(x)];
    path.prepend(QString::number(gi.columnIndex) + QLatin1Char('=') + gi.value.toString() + QChar(0x1F));
  }
  return path;
}

// Walks the groups in pre-order and skips the subtree of a closed one. Records are added only
// under innermost groups; outer groups cover the same records and would list them twice.
void GridRows::buildDisplay() {
  ensureArranged();
  if (m_displayValid) return;
  m_display.clear();
  m_displayValid = true;
  if (m_groups.empty()) return;
  const int nGroups = m_layout->Groups().Count();
  size_t g = 0;
  while (g < m_groups.size()) {
    const GroupInfo& gi = m_groups[g];
    m_display.push_back({DisplayRow::Group, qint16(gi.level), long(g)});
    if (!gi.expanded) {
      g = size_t(gi.end);
      continue;
    }
    if (gi.level == nGroups - 1)
      for (long r = gi.firstRecord; r < gi.firstRecord + gi.recordCount; ++r)
        m_display.push_back({DisplayRow::Record, qint16(nGroups), r});
    ++g;
  }
}

long GridRows::displayCount() {
  ensureArranged();
  if (m_groups.empty()) return knownRecords();
  buildDisplay();
  return long(m_display.size());
}

// Without groups, display rows and records are the same and the index is returned unchecked. With
// groups, an index out of range gives a row whose index is -1, which recordOfDisplay tests for.
DisplayRow GridRows::displayRow(long i) {
  ensureArranged();
  if (m_groups.empty()) return {DisplayRow::Record, 0, i};
  buildDisplay();
  if (i < 0 || i >= long(m_display.size())) return {DisplayRow::Record, 0, -1};
  return m_display[size_t(i)];
}

// Has a side effect: closed groups around the record are opened, so display indexes obtained
// earlier may no longer hold.
long GridRows::displayIndexOfRecord(long record) {
  ensureArranged();
  if (record < 0) return -1;
  if (m_groups.empty()) return record < knownRecords() ? record : -1;
  if (record >= long(m_order.size())) return -1;
  // Open the record's groups.
  bool opened = false;
  for (int g = m_groupOfRecord[size_t(record)]; g >= 0; g = m_groups[size_t(g)].parent)
    if (!m_groups[size_t(g)].expanded) {
      setExpanded(g, true);
      opened = true;
    }
  (void)opened;
  buildDisplay();
  // Shown rows are in record order, each group row just before its first record.
  auto keyOf = [&](const DisplayRow& d) {
    // Doubling leaves room for a heading just before its record. A group starting at record 2 gets
    // key 4 and record 2 gets key 5, so the keys never decrease and the binary search works.
    return d.kind == DisplayRow::Record ? d.index * 2 + 1 : m_groups[size_t(d.index)].firstRecord * 2;
  };
  const long key = record * 2 + 1;
  auto it = std::lower_bound(m_display.begin(), m_display.end(), key,
                             [&](const DisplayRow& d, long k) { return keyOf(d) < k; });
  if (it == m_display.end() || it->kind != DisplayRow::Record || it->index != record) return -1;
  return long(it - m_display.begin());
}

long GridRows::recordOfDisplay(long i) {
  const DisplayRow d = displayRow(i);
  if (d.index < 0) return -1;
  return d.kind == DisplayRow::Record ? d.index : m_groups[size_t(d.index)].firstRecord;
}

QString GridRows::groupText(int g) const {
  const GroupInfo& gi = m_groups[size_t(g)];
  if (!m_layout || gi.columnIndex < 1 || gi.columnIndex > m_layout->Columns().Count()) return {};
  return FormatGroupValue(m_layout->Columns().Item(gi.columnIndex), gi.value);
}

// The flag shows the state now and the path list preserves it across arrangements, so both must
// change together.
void GridRows::setExpanded(int g, bool expanded) {
  ensureArranged();
  if (g < 0 || g >= int(m_groups.size()) || m_groups[size_t(g)].expanded == expanded) return;
  m_groups[size_t(g)].expanded = expanded;
  const QString path = pathOf(g);
  auto it = std::find(m_collapsedPaths.begin(), m_collapsedPaths.end(), path);
  if (expanded && it != m_collapsedPaths.end()) m_collapsedPaths.erase(it);
  if (!expanded && it == m_collapsedPaths.end()) m_collapsedPaths.push_back(path);
  m_displayValid = false;
}

void GridRows::ExpandAll() {
  ensureArranged();
  m_collapsedPaths.clear();
  m_allCollapsed = false;
  for (auto& g : m_groups) g.expanded = true;
  m_displayValid = false;
}

void GridRows::CollapseAll() {
  ensureArranged();
  m_collapsedPaths.clear();
  for (size_t g = 0; g < m_groups.size(); ++g) {
    m_groups[g].expanded = false;
    m_collapsedPaths.push_back(pathOf(int(g)));
  }
  // Groups made later (the grid grouped afresh) start closed too.
  m_allCollapsed = m_groups.empty();
  m_displayValid = false;
}

// Reads all rows, skips nulls, and counts numeric strings as numbers. A single other value makes
// sum and average empty. Without any values the sum is 0, but the average stays empty, which also
// avoids dividing by zero.
QVariant GridRows::total(const GridColumn& column) {
  const int fn = column.AggregateFunction();
  if (fn == AggregateNone || !m_source) return {};
  const long n = recordCount();
  const int field = m_source->fieldOf(column);
  long count = 0;
  double sum = 0;
  bool numeric = true;
  QVariant minV, maxV;
  std::set<QString> distinct;
  for (long r = 0; r < n; ++r) {
    const QVariant v = field < 0 ? QVariant() : m_source->value(sourceRow(r), field);
    if (isNull(v)) continue;
    ++count;
    double d = 0;
    bool isNum = isNumberType(v);
    if (isNum) d = v.toDouble();
    else if (v.typeId() == QMetaType::QString && vb::IsNumeric(v.toString())) {
      d = vb::CDbl(v.toString());
      isNum = true;
    }
    if (isNum) sum += d;
    else numeric = false;
    if (fn == AggregateCountDistinct) distinct.insert(v.toString());
    if (fn == AggregateMin || fn == AggregateMax) {
      auto less = [&](const QVariant& a, const QVariant& b) {
        if (isNumberType(a) && isNumberType(b)) return a.toDouble() < b.toDouble();
        if (isDateType(a) && isDateType(b)) return dateKey(a) < dateKey(b);
        return collator().compare(a.toString(), b.toString()) < 0;
      };
      if (!minV.isValid() || less(v, minV)) minV = v;
      if (!maxV.isValid() || less(maxV, v)) maxV = v;
    }
  }
  switch (fn) {
  case AggregateCount: return QVariant(qlonglong(count));
  case AggregateAverage: return count && numeric ? QVariant(sum / double(count)) : QVariant();
  case AggregateMin: return minV;
  case AggregateMax: return maxV;
  case AggregateCountDistinct: return QVariant(qlonglong(distinct.size()));
  default: return numeric ? QVariant(sum) : QVariant();
  }
}

QString GridRows::totalText(const GridColumn& column) {
  const QVariant t = total(column);
  // A blank total format falls back to the column's own format.
  const QString mask = column.TotalFormat().trimmed().isEmpty() ? column.Format() : column.TotalFormat();
  return formatValue(t, mask);
}

// Starts one step beyond start, so -1 searches forward from record 0, and passing the last hit
// finds the next one. Going back over everything takes the record count as start. Returns the
// matching record, or -1.
long GridRows::find(int columnIndex, int condition, const QVariant& value1, const QVariant& value2, long start,
                    int direction) {
  if (!m_layout || !m_source || columnIndex < 1 || columnIndex > m_layout->Columns().Count()) return -1;
  if (condition < FindEqual || condition > FindNotContains) return -1;
  const GridColumn& column = m_layout->Columns().Item(columnIndex);
  const int field = m_source->fieldOf(column);
  const int step = direction < 0 ? -1 : 1;
  if (step < 0) recordCount();  // searching back needs to know where the rows end

  const QString t1 = value1.toString(), t2 = value2.toString();
  // Columns with a value list are compared by the text the user sees, not by the stored value.
  // Otherwise the first bound alone decides whether the search is by number, by date or by text,
  // with numbers tried first.
  const bool byText = column.HasValueList() || condition == FindContains || condition == FindNotContains;
  const bool numbers = !byText && (isNumberType(value1) || vb::IsNumeric(t1));
  const bool dates = !byText && !numbers && (isDateType(value1) || vb::IsDate(t1));
  const double n1 = numbers ? (isNumberType(value1) ? value1.toDouble() : vb::CDbl(t1)) : 0;
  const bool has2 = !t2.trimmed().isEmpty();
  const double n2 = numbers && has2 ? (isNumberType(value2) ? value2.toDouble() : (vb::IsNumeric(t2) ? vb::CDbl(t2) : 0)) : 0;
  auto toDate = [](const QVariant& v, const QString& t) {
    if (isDateType(v)) return dateKey(v);
    try {
      return vb::CDate(t).toMSecsSinceEpoch();
    } catch (...) {
      return qint64(0);
    }
  };
  const qint64 d1 = dates ? toDate(value1, t1) : 0;
  const qint64 d2 = dates && has2 ? toDate(value2, t2) : 0;

  // -1, 0, 1 comparing a cell with a bound, or 2 when they cannot be compared.
  auto cmp = [&](const QVariant& v, int which) -> int {
    if (numbers) {
      double x = 0;
      if (isNumberType(v)) x = v.toDouble();
      else if (!isNull(v) && vb::IsNumeric(v.toString())) x = vb::CDbl(v.toString());
      else return 2;
      const double y = which == 1 ? n1 : n2;
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (dates) {
      if (!isDateType(v)) return 2;
      const qint64 x = dateKey(v), y = which == 1 ? d1 : d2;
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    const QString cell = FormatCellValue(column, v);
    const int c = collator().compare(cell, which == 1 ? t1 : t2);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  };
  auto matches = [&](const QVariant& v) {
    switch (condition) {
    case FindContains:
    case FindNotContains: {
      const bool in = FormatCellValue(column, v).contains(t1, Qt::CaseInsensitive);
      return condition == FindContains ? in : !in;
    }
    case FindEqual: return cmp(v, 1) == 0;
    // A cell that cannot be compared gives 2 and so counts as not equal: searching for cells other
    // than 5 also finds nulls and words. The ordering conditions leave such cells out.
    case FindNotEqual: return cmp(v, 1) != 0;
    case FindGreater: { const int c = cmp(v, 1); return c == 1; }
    case FindLess: { const int c = cmp(v, 1); return c == -1; }
    case FindGreaterOrEqual: { const int c = cmp(v, 1); return c == 0 || c == 1; }
    case FindLessOrEqual: { const int c = cmp(v, 1); return c == 0 || c == -1; }
    case FindBetween:
    case FindNotBetween: {
      const int lo = cmp(v, 1);
      // Without a second bound the range is open upwards. Between 10 and nothing, a cell of 12
      // gives lo 1 and hi -1, which is inside.
      const int hi = has2 ? cmp(v, 2) : -1;
      if (lo == 2 || hi == 2) return condition == FindNotBetween;
      const bool inside = lo >= 0 && hi <= 0;
      return condition == FindBetween ? inside : !inside;
    }
    }
    return false;
  };

  for (long r = start + step; r >= 0; r += step) {
    // Rows are fetched 1024 at a time and only as the search reaches them, so an early hit does
    // not read the whole source.
    if (r >= knownRecords()) {
      if (complete() || fetchMore(1024) <= 0) {
        if (r >= knownRecords()) break;
      }
    }
    const QVariant v = field < 0 ? QVariant() : m_source->value(sourceRow(r), field);
    if (matches(v)) return r;
  }
  return -1;
}

void GridRows::recordAdded(long) {
  pullLive();
  if (!isPlain()) invalidate();
}

// Must be called with the record number from before the removal, as the row is looked up in lists
// that still contain it.
void GridRows::recordRemoved(long record) {
  const long row = sourceRow(record);
  if (row < 0) return;
  if (row < m_liveRun) {
    // the run of rows in source order ends at the one removed; those after it are listed
    std::vector<long> after(size_t(m_liveRun - row - 1));
    std::iota(after.begin(), after.end(), row + 1);
    m_live.insert(m_live.begin(), after.begin(), after.end());
    m_liveRun = row;
  } else {
    auto it = std::lower_bound(m_live.begin(), m_live.end(), row);
    if (it != m_live.end() && *it == row) m_live.erase(it);
  }
  if (!m_plain) invalidate();
}

} // namespace qx::grid
