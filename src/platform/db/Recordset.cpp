/*
 * Gives a statement's rows to the program one current row at a time, and writes edits back as
 * UPDATE and DELETE statements. Rows come either from m_result, read in order into m_rows, or from
 * m_keyed, read by position into a few windows; rowAt hides the difference. Row indexes count from
 * the start of the result, and m_base is how many buffered rows have been dropped in front. Moving
 * saves a pending edit first. Before a row is written, it is read again and compared with its
 * original values, so another user's change is not overwritten.
 */
#include "platform/db/Recordset.h"

#include <QDateTime>

#include <cmath>
#include <limits>

#include "platform/db/Connection.h"
#include "platform/db/RecordsetInternal.h"
#include "platform/db/SelectShape.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"

namespace qx::db {

namespace {

const QString noCurrentText() {
  return QStringLiteral("BOF ou EOF é verdadeiro, ou o registo actual foi eliminado. A operação pedida exige um registo actual.");
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool isLongType(int t) { return t == adLongVarChar || t == adLongVarWChar || t == adLongVarBinary; }

bool isFixedType(int t) {
  return isNumericType(t) || isDateType(t) || t == adBoolean || t == adGUID || t == adChar || t == adWChar ||
         t == adBinary;
}

// Truth values count as numbers here. Qt reads true as 1, so conversions that need the runtime's
// -1 must test for Bool first.
bool isNumberVariant(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

// Values read twice through the same engine compare equal when the row did not change.
bool sameValue(const QVariant& a, const QVariant& b) {
  const bool na = isNull(a), nb = isNull(b);
  // Two NULLs count as equal, unlike in SQL; otherwise a row holding a NULL would look changed at
  // each check.
  if (na || nb) return na == nb;
  if (isNumberVariant(a) && isNumberVariant(b)) {
    if (a.metaType().id() == QMetaType::Double || b.metaType().id() == QMetaType::Double ||
        a.metaType().id() == QMetaType::Float || b.metaType().id() == QMetaType::Float)
      return a.toDouble() == b.toDouble();
    // With no floating type involved the comparison stays in integers, because a double cannot
    // tell 9007199254740993 from 9007199254740992.
    return a.toLongLong() == b.toLongLong();
  }
  if (a.metaType() == b.metaType()) return a == b;
  return a.toString() == b.toString();
}

// A text as a number, as the language runtime reads it (the user's separators).
bool textToDouble(const QString& s, double& out) {
  if (!vb::IsNumeric(s)) return false;
  out = vb::CDbl(s);
  return true;
}

// A text as a date: as the runtime's CDate reads it, or an ISO date and time with milliseconds.
bool textToDateTime(const QString& s, QDateTime& out) {
  if (vb::IsDate(s)) {
    const QDateTime d = vb::CDate(s);
    // Rebuilt from its date and time parts and marked as UTC, so the clock reading stays the same
    // and no time zone or summer time shifts it.
    out = QDateTime(d.date(), d.time(), Qt::UTC);
    return true;
  }
  for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss"}) {
    const QDateTime d = QDateTime::fromString(s.trimmed(), QLatin1String(f));
    if (d.isValid()) {
      out = QDateTime(d.date(), d.time(), Qt::UTC);
      return true;
    }
  }
  return false;
}

// The value converted to the type of the field, as ADO converts what a program assigns.
bool convertForField(const QVariant& v, int type, QVariant& out) {
  // NULL is accepted for any type, even for a column that refuses it; that refusal is left to the
  // server.
  if (isNull(v)) {
    out = QVariant();
    return true;
  }
  const int id = v.typeId();
  // A value of the very type the field keeps comes out as it went in: taken without the
  // conversions below (a copy row after row of the same types).
  switch (type) {
    case adInteger: case adSmallInt: case adTinyInt: case adUnsignedTinyInt:
      if (id == QMetaType::Int) {
        const int n = *static_cast<const int*>(v.constData());
        const int lo = type == adSmallInt ? -32768 : type == adInteger ? std::numeric_limits<int>::min() : type == adUnsignedTinyInt ? 0 : -128;
        const int hi = type == adSmallInt ? 32767 : type == adInteger ? std::numeric_limits<int>::max() : type == adUnsignedTinyInt ? 255 : 127;
        // Out of range is final here: 40000 for an adSmallInt returns false and does not go on to
        // the conversions below.
        if (n < lo || n > hi) return false;
        out = v;
        return true;
      }
      break;
    case adBigInt:
      if (id == QMetaType::LongLong) {
        out = v;
        return true;
      }
      break;
    case adSingle: case adDouble: case adCurrency: case adDecimal: case adNumeric:
      if (id == QMetaType::Double) {
        out = v;
        return true;
      }
      break;
    case adDate: case adDBTimeStamp:
      if (id == QMetaType::QDateTime) {
        const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
        // A valid date and time in another time specification goes on to the general path, which
        // keeps its clock reading and marks it UTC.
        if (dt.timeSpec() == Qt::UTC && dt.isValid()) {
          out = v;
          return true;
        }
      }
      break;
    case adBoolean: case adBinary: case adVarBinary: case adLongVarBinary: case adDBDate: case adDBTime:
      break;
    default:
      if (id == QMetaType::QString) {
        out = v;
        return true;
      }
      break;
  }
  const bool text = id == QMetaType::QString;
  switch (type) {
    case adSmallInt: case adInteger: case adTinyInt: case adUnsignedTinyInt: case adBigInt: {
      // A whole number is taken as it is: a double holds a big integer only to 15 digits.
      if (type == adBigInt) {
        // Text of plain digits is read as an integer too, so "9007199254740993" keeps its last
        // digit. Text such as "1e3" leaves whole false and goes on through the double path.
        bool whole = false;
        qlonglong n = 0;
        const int id = v.metaType().id();
        if (id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::Long || id == QMetaType::Short ||
            id == QMetaType::UInt || id == QMetaType::UShort) {
          n = v.toLongLong(&whole);
        } else if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
          whole = true;
          // Checked before the cast, which would turn an unsigned value above the signed maximum
          // into a negative one.
          if (v.toULongLong() > qulonglong(std::numeric_limits<qlonglong>::max())) return false;
          n = qlonglong(v.toULongLong());
        } else if (text) {
          n = v.toString().trimmed().toLongLong(&whole);
        }
        if (whole) {
          out = n;
          return true;
        }
      }
      double d = 0;
      if (v.metaType().id() == QMetaType::Bool) d = v.toBool() ? -1 : 0;  // the runtime's True is -1
      else if (text) {
        if (!textToDouble(v.toString(), d)) return false;
      } else if (isNumberVariant(v)) d = v.toDouble();
      else return false;
      // Rounding comes before the range check: 32767.4 becomes 32767 and fits an adSmallInt, while
      // 32767.5 becomes 32768 and is refused. 2.5 gives 2 and 3.5 gives 4.
      d = std::nearbyint(d);  // half to even, as the runtime rounds
      const double lo = type == adSmallInt ? -32768.0 : type == adInteger ? -2147483648.0
                        : type == adUnsignedTinyInt ? 0.0 : type == adTinyInt ? -128.0 : -9.2233720368547758e18;
      const double hi = type == adSmallInt ? 32767.0 : type == adInteger ? 2147483647.0
                        : type == adUnsignedTinyInt ? 255.0 : type == adTinyInt ? 127.0 : 9.2233720368547758e18;
      // 2^63, the double nearest the largest big integer, is past it
      if (d < lo || d > hi || (type == adBigInt && d >= hi)) return false;
      out = type == adBigInt ? QVariant(qlonglong(d)) : QVariant(int(d));
      return true;
    }
    case adSingle: case adDouble: case adCurrency: case adDecimal: case adNumeric: {
      double d = 0;
      if (v.metaType().id() == QMetaType::Bool) d = v.toBool() ? -1 : 0;
      else if (text) {
        if (!textToDouble(v.toString(), d)) return false;
      } else if (isNumberVariant(v)) d = v.toDouble();
      else return false;
      // The five types share one representation, a double, which is also what the shortcut above
      // accepts unchanged.
      out = d;
      return true;
    }
    case adBoolean: {
      if (text) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("verdadeiro"), Qt::CaseInsensitive) == 0) { out = true; return true; }
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("falso"), Qt::CaseInsensitive) == 0) { out = false; return true; }
        // Text that is none of the four words must be a number: "0" gives false, "-1" and "2" give
        // true, and "yes" is refused unless the runtime reads it as a number.
        double d = 0;
        if (!textToDouble(s, d)) return false;
        out = d != 0;
        return true;
      }
      if (!isNumberVariant(v)) return false;
      out = v.toDouble() != 0;
      return true;
    }
    case adDate: case adDBTimeStamp: case adDBDate: case adDBTime: {
      QDateTime dt;
      switch (v.metaType().id()) {
        case QMetaType::QDateTime: dt = QDateTime(v.toDateTime().date(), v.toDateTime().time(), Qt::UTC); break;
        case QMetaType::QDate: dt = QDateTime(v.toDate(), QTime(0, 0), Qt::UTC); break;
        // A time alone is placed on 30 December 1899, day zero of the runtime's dates. An adDBTime
        // column drops the day again below.
        case QMetaType::QTime: dt = QDateTime(QDate(1899, 12, 30), v.toTime(), Qt::UTC); break;
        case QMetaType::QString:
          if (!textToDateTime(v.toString(), dt)) return false;
          break;
        default: return false;
      }
      if (!dt.isValid()) return false;
      out = type == adDBDate ? QVariant(dt.date()) : type == adDBTime ? QVariant(dt.time()) : QVariant(dt);
      return true;
    }
    case adBinary: case adVarBinary: case adLongVarBinary: {
      if (v.metaType().id() == QMetaType::QByteArray) { out = v; return true; }
      if (text) {
        // A text stored in a binary column keeps its UTF-16LE bytes, as the runtime stores strings.
        const QString s = v.toString();
        // Two bytes for each UTF-16 unit, low byte first: "A" is stored as 41 00 in hexadecimal. A
        // character outside the basic plane takes two units and so four bytes.
        QByteArray bytes(s.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i) {
          bytes[2 * i] = char(s[i].unicode() & 0xff);
          bytes[2 * i + 1] = char(s[i].unicode() >> 8);
        }
        out = bytes;
        return true;
      }
      return false;
    }
    default:
      // Numbers, dates and truth values become text as the runtime writes them (CStr).
      if (isNumberVariant(v) || v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate) {
        out = vb::ToText(v);
        return true;
      }
      if (!v.canConvert<QString>()) return false;
      out = v.toString();
      return true;
  }
}

QString bracket(const QString& name) {
  QString n = name;
  // Doubling the closing bracket keeps a name from ending its own delimiters: a]b becomes [a]]b].
  n.replace(']', QStringLiteral("]]"));
  return '[' + n + ']';
}

} // namespace

namespace recordset {
bool isNullValue(const QVariant& v) { return isNull(v); }
bool convertValue(const QVariant& v, int type, QVariant& out) { return convertForField(v, type, out); }
QString bracketed(const QString& name) { return bracket(name); }
} // namespace recordset

// ---- Field ---------------------------------------------------------------------------------

QVariant Field::OriginalValue() const { return m_rs->currentOriginal(m_index); }
// The field keeps the column and not the row, so reading or assigning acts on whichever row is
// current at that moment.
void Field::setValue(const QVariant& v) { m_rs->setCurrentValue(m_index, v); }
bool Field::IsNull() const { return isNull(Value()); }

// Text is measured in UTF-16 units and binary data in bytes. A value of another type reports the
// column's defined size, and NULL reports 0.
qint64 Field::ActualSize() const {
  const QVariant v = Value();
  if (isNull(v)) return 0;
  if (v.typeId() == QMetaType::QString) return v.toString().size();
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray().size();
  return m_info->definedSize;
}

long Field::Attributes() const {
  long a = m_info->attributes;
  if (isFixedType(m_info->type)) a |= adFldFixed;
  if (isLongType(m_info->type)) a |= adFldLong;
  // A column counts as updatable when it is known to come from a table and the server does not
  // number it. Expressions have no base column and so lack the flag.
  if (!m_info->autoIncrement && !m_info->baseTable.isEmpty() && !m_info->baseColumn.isEmpty()) a |= adFldUpdatable;
  if (m_info->nullable && !m_info->autoIncrement) a |= adFldIsNullable | adFldMayBeNull;
  return a;
}

// ---- Recordset -----------------------------------------------------------------------------

bool Recordset::TableRef::operator==(const TableRef& o) const {
  // Compared without regard to case, so two spellings of one table are gathered into a single
  // statement when a row is saved.
  return catalog.compare(o.catalog, Qt::CaseInsensitive) == 0 && table.compare(o.table, Qt::CaseInsensitive) == 0;
}

Recordset::Recordset() = default;

Recordset::~Recordset() { closeQuietly(); }

void Recordset::fail(const Error& e) const { raise(e); }

void Recordset::requireOpen() const {
  if (!m_open) fail(Error(Error::NotOpen, QStringLiteral("A operação não é permitida com o objecto fechado.")));
}

void Recordset::Open(const QString& sql, Connection& cn, CursorTypeEnum cursor, LockTypeEnum lock) {
  if (m_open) fail(Error(Error::NotAllowed, QStringLiteral("A operação não é permitida com o objecto aberto.")));
  // Runs before m_cn changes, because it must unregister from the connection used before. It also
  // clears what an earlier opening left behind.
  closeQuietly();
  m_cn = &cn;
  m_source = sql;
  m_sort.clear();
  // A dynamic cursor is served as a keyset one: rows added by others show at the next opening.
  m_cursor = cursor == adOpenUnspecified ? adOpenForwardOnly : cursor == adOpenDynamic ? adOpenKeyset : cursor;
  m_lock = lock == adLockUnspecified ? adLockReadOnly : lock;
  execute(sql);
}

// Chooses between reading by position and reading in order, and leaves the recordset on its first
// row, at EOF, or closed when the statement gives no rows. Open and setSort both end here, so the
// caches of keys, insert plans and the database name are emptied for the new statement.
void Recordset::execute(const QString& sql) {
  Connection& cn = *m_cn;
  m_keys.clear();
  m_insertPlans.clear();
  m_currentDatabaseKnown = false;
  // only a plain SELECT is offered for reading by window: anything else runs once, as it comes
  if (m_cursor != adOpenForwardOnly && cn.CursorLocation() == adUseServer && SelectShape::parse(sql).valid) {
    m_keyed = cn.runKeyed(sql);
    // On this path no row is read yet: m_result stays null and m_pending false, and position 0 is
    // checked against the keys when it is first needed.
    if (m_keyed) {
      m_columns = m_keyed->columns();
      if (updatable()) completeBaseColumns();
      m_pos = 0;
      m_open = true;
      m_editMode = adEditNone;
      m_changed.assign(size_t(m_columns.size()), false);
      m_cn->registerRecordset(this);
      cn.executeComplete(sql, -1, nullptr);
      return;
    }
    // read as it comes: the statement was announced once already
    auto announce = std::move(cn.WillExecute);
    try {
      m_result = cn.run(sql);
    } catch (...) {
      // The handler goes back on the failing path as well as on the normal one; without this a
      // failed statement would leave the program without its event.
      cn.WillExecute = std::move(announce);
      throw;
    }
    cn.WillExecute = std::move(announce);
  } else {
    m_result = cn.run(sql);
  }
  // Counts in front of the first row result (an INSERT before a SELECT in one batch) are passed by.
  try {
    while (!m_result->isRowResult()) {
      if (!m_result->nextResult()) {
        m_result.reset();
        cn.collectInfoMessages();
        cn.executeComplete(sql, -1, nullptr);
        return;  // no rows: the recordset stays closed, as ADO leaves it
      }
    }
    // Reads the first row, so an error that the engine reports with its first row is caught below
    // and announced as a failure of this statement, not as a success.
    startResult();
  } catch (const Error& e) {
    closeQuietly();
    cn.executeComplete(sql, -1, &e);
    fail(e);
  }
  cn.executeComplete(sql, -1, nullptr);
}

// Sets up the buffer for the row result on which m_result stands, for a first opening and for
// NextRecordset alike. m_pending and m_open must be set before ensureRow, which reads nothing
// unless rows are pending.
void Recordset::startResult() {
  m_columns = m_result->columns();
  if (updatable()) completeBaseColumns();
  m_rows.clear();
  m_base = 0;
  m_pos = 0;
  m_pending = true;
  m_open = true;
  m_editMode = adEditNone;
  m_changed.assign(size_t(m_columns.size()), false);
  m_cn->registerRecordset(this);
  ensureRow(0);
}

// Engines that cannot tell where a column comes from (or that give the alias as the column's
// name) are completed from the statement: an aliased plain column reference names its column, and
// every plain column or star of a single-table statement belongs to that table.
void Recordset::completeBaseColumns() {
  const SelectShape shape = SelectShape::parse(m_source);
  if (!shape.valid) return;
  bool hasStar = false;
  for (const auto& item : shape.items) hasStar = hasStar || item.star;
  // Items and columns are paired by position, which holds only without a star, since one star
  // stands for several columns.
  if (!hasStar && shape.items.size() == m_columns.size()) {
    for (int i = 0; i < m_columns.size(); ++i) {
      ColumnInfo& ci = m_columns[i];
      const auto& item = shape.items[i];
      // The engine gave the alias as the column's name. For "SELECT nome AS n" the base column n
      // is corrected to nome, so that a later UPDATE names a real column.
      if (!item.alias.isEmpty() && !ci.baseTable.isEmpty() &&
          ci.baseColumn.compare(item.alias, Qt::CaseInsensitive) == 0) {
        // For "SELECT a + b AS a" the result must not pass for column a: with its table cleared,
        // setCurrentValue refuses to change it.
        if (item.column.isEmpty()) {
          ci.baseTable.clear();  // an expression: not the column of that name
          ci.baseColumn.clear();
          ci.baseCatalog.clear();
        } else {
          ci.baseColumn = item.column;
        }
      }
      if (ci.baseTable.isEmpty() && !item.column.isEmpty()) {
        // The qualifier selects the table. When it leads to none, the column stays without a table
        // and cannot be edited.
        if (const auto* t = shape.tableFor(item.qualifier)) {
          ci.baseTable = t->table;
          ci.baseCatalog = t->catalog;
          ci.baseColumn = item.column;
        }
      }
    }
  } else if (const auto* t = shape.singleTable(); t && shape.items.size() == 1 && hasStar) {
    for (ColumnInfo& ci : m_columns) {
      // What the engine reported itself is kept; the statement fills in the columns it left blank.
      if (!ci.baseTable.isEmpty()) continue;
      ci.baseTable = t->table;
      ci.baseCatalog = t->catalog;
      ci.baseColumn = ci.name;
    }
  }
}

// Drops rows, windows and any unsaved edit without writing or complaining, so it can serve the
// destructor and the error paths. The connection, source text, cursor and lock types stay, which
// lets setSort open again. m_hot points at a window and has to go together with the windows.
void Recordset::closeQuietly() {
  if (m_cn) m_cn->unregisterRecordset(this);
  if (m_result) m_result->close();
  m_result.reset();
  m_keyed.reset();
  m_windows.clear();
  m_hot = nullptr;
  m_added.clear();
  m_insertPlans.clear();
  m_deleted.clear();
  m_rowsRead = 0;
  m_pending = false;
  m_open = false;
  m_rows.clear();
  m_columns.clear();
  m_base = 0;
  m_pos = -1;
  m_editMode = adEditNone;
  m_newRow = Row();
  m_changed.clear();
}

void Recordset::detach() {
  closeQuietly();
  // The connection may be destroyed next. Without this, the recordset's destructor would
  // unregister from an object that no longer exists.
  m_cn = nullptr;
}

void Recordset::Close() {
  // An explicit close refuses to lose an edit, whereas destroying the recordset discards it.
  if (m_open && m_editMode != adEditNone)
    fail(Error(Error::NotAllowed, QStringLiteral("Existe uma alteração por gravar: grave-a ou anule-a antes de fechar.")));
  closeQuietly();
}

// Reads the next row from m_result into the given storage. At the end or on an error m_pending
// turns false, so later calls return at once and do not touch a finished result.
bool Recordset::fetchInto(Row& row) {
  if (!m_pending) return false;
  bool got = false;
  try {
    got = m_result->fetch(row.values);
  } catch (const Error& e) {
    m_pending = false;
    fail(e);
  }
  if (!got) {
    m_pending = false;
    // The server may send messages after the last row, so they are collected when the end is
    // reached.
    if (m_cn) m_cn->collectInfoMessages();
    return false;
  }
  // The values as read are kept apart only where they can change.
  if (updatable()) row.original = row.values;
  return true;
}

bool Recordset::fetchOne() {
  Row row;
  if (!fetchInto(row)) return false;
  m_rows.push_back(std::move(row));
  return true;
}

// Counts the rows known so far, deleted ones included, not necessarily those of the whole result.
// Rows read by position are followed by the rows added here; in the other case the rows already
// dropped are added to those in the buffer.
long Recordset::rowTotal() const {
  return m_keyed ? keyedCount() + long(m_added.size()) : m_base + long(m_rows.size());
}

// Whether row `index` of a recordset read by window exists: keys read until it is known, or all are.
bool Recordset::keysThrough(long index) {
  while (index >= rowTotal() && !m_keyed->complete()) {
    const long before = rowTotal();
    // Keys are asked for in batches of at least kWindowRows, so walking row by row does not cost
    // one engine call for each row.
    m_keyed->fetchKeys(std::max(index - before + 1, kWindowRows));
    // Stops when a call brings no key, even if the engine does not report completion; otherwise
    // the loop would not end.
    if (rowTotal() == before) break;
  }
  return index < rowTotal();
}

// Expects an index that ensureRow has just confirmed. The buffered branch checks no bounds. The
// keyed branch may replace a window, so a reference should not be held across a call for another
// row.
Recordset::Row& Recordset::rowAt(long index) {
  return m_keyed ? keyedRow(index) : m_rows[size_t(index - m_base)];
}

// A row of a recordset read by window: from a window kept, else its window is read (the one used
// least recently gives way, never the one holding a change pending, and lends its storage to the
// rows read).
Recordset::Row& Recordset::keyedRow(long index) {
  if (index >= keyedCount()) return m_added[size_t(index - keyedCount())];
  // Rounds down to the start of the window. If kWindowRows were 100, index 250 would give first
  // 200 and slot 50.
  const long first = index / kWindowRows * kWindowRows;
  const size_t slot = size_t(index - first);
  if (m_hot && m_hot->first == first && m_hot->holds(slot)) return m_hot->rows[slot];
  if (Window* kept = windowAt(first)) {
    m_hot = kept;
    if (kept->holds(slot)) return kept->rows[slot];
    return fillWindow(*kept, slot);  // one holding only some of its rows: the rest read now
  }
  Window w;
  std::vector<QVariantList> values;
  if (int(m_windows.size()) >= kWindowsKept) {
    auto oldest = m_windows.end();
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
      // The window under an edit in progress holds the unsaved values, and reading it again from
      // the server would lose them.
      const bool pinned = m_editMode == adEditInProgress && m_pos >= it->first && m_pos < it->first + kWindowRows;
      if (!pinned && (oldest == m_windows.end() || it->lastUse < oldest->lastUse)) oldest = it;
    }
    if (oldest != m_windows.end()) {
      w.rows = std::move(oldest->rows);
      // Cleared before the erase, or m_hot would point at a window that is gone.
      if (m_hot == &*oldest) m_hot = nullptr;
      m_windows.erase(oldest);
      values.reserve(w.rows.size());
      for (Row& r : w.rows) {
        r.original = QVariantList();  // the values alone hold their lists, which the engine then fills again
        values.push_back(std::move(r.values));
      }
    }
  }
  long size = 0;
  try {
    keysThrough(first + kWindowRows - 1);  // a whole window, where the rows reach so far
    // The last window may be short: with 250 keys and windows of 100, the one starting at 200 asks
    // for 50 rows. Added rows are left out, since they live in m_added.
    size = std::min(kWindowRows, keyedCount() - first);
    m_keyed->read(first, size, values);
  } catch (const Error& e) {
    fail(e);
  }
  values.resize(size_t(size));  // a row the engine did not give counts as gone
  m_rowsRead += long(values.size());
  w.first = first;
  w.lastUse = ++m_windowUse;
  w.rows.resize(values.size());
  for (size_t k = 0; k < values.size(); ++k) keepRow(w, first + long(k), std::move(values[k]));
  w.heldCount = long(w.rows.size());
  m_windows.push_back(std::move(w));
  m_hot = &m_windows.back();
  return m_hot->rows[size_t(index - first)];
}

// A forward-only, read-only read: the next row read into the one row kept, which then stands one
// further; false at the end of the result.
bool Recordset::readIntoKeptRow() {
  bool got = false;
  try {
    got = fetchInto(m_rows.front());
  } catch (const Error&) {
    // A row read halfway is no row: none is left to move back to.
    m_rows.clear();
    ++m_base;
    throw;
  }
  if (got) ++m_base;
  return got;
}

// Makes row index available, reading as far as needed, and tells whether it exists. It answers for
// position only: a deleted row still counts. Rows a forward-only cursor has dropped, those below
// m_base, cannot be brought back.
bool Recordset::ensureRow(long index) {
  if (m_keyed) return index >= 0 && keysThrough(index);
  if (index < m_base) return false;
  while (index - m_base >= long(m_rows.size()) && m_pending) {
    if (m_cursor == adOpenForwardOnly && !m_rows.empty() && m_editMode == adEditNone) {
      // Forward-only keeps only the row it stands on; a read-only one reads into the same row.
      if (m_rows.size() == 1 && !updatable()) {
        if (!readIntoKeptRow()) break;
        continue;
      }
      // The dropped rows are added to m_base, so the indexes of the rows that follow do not
      // change. An edit in progress prevents this, because it lives in the buffered row.
      m_base += long(m_rows.size());
      m_rows.clear();
    }
    if (!fetchOne()) break;
  }
  return index - m_base < long(m_rows.size());
}

void Recordset::skipDeleted(int direction) {
  while (m_pos >= m_base && ensureRow(m_pos) && rowAt(m_pos).deleted) m_pos += direction;
  // Going back past the first row leaves -1, the position for BOF. Going forward past the end
  // leaves an index with no row behind it, which Eof recognises.
  if (m_pos < 0) m_pos = -1;
}

bool Recordset::hasLiveRow() {
  // Rows were read and dropped, so the result was not empty, and there is no need to look further.
  // Otherwise the search may read on until it finds a row not deleted.
  if (m_base > 0) return true;
  for (long i = 0; ensureRow(i); ++i)
    if (!rowAt(i).deleted) return true;
  return false;
}

bool Recordset::Eof() {
  // standing on a row of the buffer: no read needed to know
  if (m_open && !m_keyed && m_editMode != adEditAdd && m_pos >= m_base && m_pos - m_base < long(m_rows.size()))
    return false;
  requireOpen();
  // While a row is being added it is the current one, so neither end is reported, whatever m_pos
  // holds.
  if (m_editMode == adEditAdd) return false;
  // Before the first row EOF is true only when no live row exists, so BOF and EOF agree on an
  // empty recordset.
  if (m_pos < 0) return !hasLiveRow();
  return !ensureRow(m_pos);
}

bool Recordset::Bof() {
  requireOpen();
  if (m_editMode == adEditAdd) return false;
  if (m_pos < 0) return true;
  // An empty recordset (or one whose rows were all deleted) is at BOF and EOF at once.
  return !ensureRow(m_pos) && !hasLiveRow();
}

void Recordset::savePending() {
  // A failed save throws before the caller has changed m_pos, so the program stays on the row with
  // its edit intact.
  if (m_editMode != adEditNone) Update();
}

void Recordset::MoveFirst() {
  requireOpen();
  savePending();
  // Going back is possible until the first row has been dropped, so MoveFirst right after opening
  // works on a forward-only cursor too.
  if (m_cursor == adOpenForwardOnly && m_base > 0)
    fail(Error(Error::NotAllowed, QStringLiteral("O conjunto de registos só avança: não pode voltar ao primeiro registo.")));
  m_pos = 0;
  skipDeleted(1);
}

void Recordset::MoveNext() {
  // A forward-only, read-only read (the long reads): the next row is read into the one row kept,
  // as ensureRow does it, without the general path's checks.
  if (m_open && m_editMode == adEditNone && !m_keyed && m_cursor == adOpenForwardOnly && !updatable() && m_pending &&
      m_rows.size() == 1 && m_pos == m_base && !m_rows.front().deleted) {
    // The position moves before the read. If a row arrives, m_base catches up with it; if not, the
    // position stands one past the kept row, which is EOF.
    ++m_pos;
    readIntoKeptRow();
    return;
  }
  requireOpen();
  savePending();
  // Moving on from EOF is an error, while arriving there is not. From BOF the step leads to index
  // 0.
  if (Eof()) fail(Error(Error::NoCurrentRecord, noCurrentText()));
  ++m_pos;
  skipDeleted(1);
}

void Recordset::MovePrevious() {
  requireOpen();
  if (m_cursor == adOpenForwardOnly)
    fail(Error(Error::NotAllowed, QStringLiteral("O conjunto de registos só avança: não pode recuar.")));
  savePending();
  if (m_pos < 0) fail(Error(Error::NoCurrentRecord, noCurrentText()));
  // EOF may stand on any index without a row, so the position is set to the count first. With 5
  // rows it becomes 5, and the decrement gives 4, the last row.
  if (!ensureRow(m_pos)) m_pos = FetchedCount();  // from EOF to the last row
  --m_pos;
  skipDeleted(-1);
}

void Recordset::MoveLast() {
  requireOpen();
  savePending();
  if (m_keyed) {
    // Counting reads the keys and not the rows, so going to the end does not load the windows in
    // between.
    m_keyed->countAll();
    m_pos = rowTotal() - 1;
    skipDeleted(-1);
    return;
  }
  FetchAll();
  if (m_cursor == adOpenForwardOnly && m_rows.size() > 1) {
    // keep the last row only
    m_base += long(m_rows.size()) - 1;
    m_rows.erase(m_rows.begin(), m_rows.end() - 1);
  }
  // With no rows this gives -1, so an empty recordset ends at BOF and EOF together.
  m_pos = m_base + long(m_rows.size()) - 1;
  skipDeleted(-1);
}

void Recordset::Move(long n) {
  requireOpen();
  if (n < 0 && m_cursor == adOpenForwardOnly)
    fail(Error(Error::NotAllowed, QStringLiteral("O conjunto de registos só avança: não pode recuar.")));
  // Goes step by step, so deleted rows are not counted and a step past either end fails as a
  // single move would. For any n at most one of the two loops runs.
  for (long i = 0; i < n; ++i) MoveNext();
  for (long i = 0; i > n; --i) MovePrevious();
}

long Recordset::RecordCount() {
  requireOpen();
  // A forward-only cursor would have to give up its current row to count, so it reports -1 for
  // unknown.
  if (m_cursor == adOpenForwardOnly) return -1;
  if (m_keyed) {
    m_keyed->countAll();
    // Deleted rows keep their index and so remain in the total; they are subtracted here.
    return rowTotal() - long(m_deleted.size());
  }
  FetchAll();
  long n = 0;
  for (const auto& r : m_rows)
    if (!r.deleted) ++n;
  return n;
}

long Recordset::AbsolutePosition() {
  requireOpen();
  if (m_editMode == adEditAdd || m_pos < 0 || Eof()) return -1;
  // Counts from 1 and leaves out the deleted rows in front. At index 5 with rows 1 and 3 deleted,
  // this is 5 + 1 - 2 = 4.
  if (m_keyed) return m_pos + 1 - long(std::distance(m_deleted.begin(), m_deleted.lower_bound(m_pos)));
  long n = 0;
  for (long i = 0; i <= m_pos - m_base; ++i)
    if (!m_rows[size_t(i)].deleted) ++n;
  return m_base + n;
}

void Recordset::setAbsolutePosition(long position) {
  requireOpen();
  if (position < 1) fail(Error(Error::NoCurrentRecord, QStringLiteral("Posição de registo inválida.")));
  if (m_keyed) {
    // straight to the row: the rows known deleted before it are passed by
    savePending();
    long index = position - 1;
    // The inverse of AbsolutePosition, relying on m_deleted being in ascending order. Position 4
    // starts as index 3; deleted rows 1 and 3 push it to 4 and then 5.
    for (long d : m_deleted) {
      if (d > index) break;
      ++index;
    }
    keysThrough(index);
    // A position past the end stops at the total, which is EOF, and raises no error.
    m_pos = std::min(index, rowTotal());
    skipDeleted(1);
    return;
  }
  MoveFirst();
  Move(position - 1);
}

int Recordset::FieldIndex(const QString& name) const {
  // When two columns share a name, the first one answers; the other can be reached by its index.
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

Field Recordset::checkedField(int index) {
  requireOpen();
  if (index < 0 || index >= m_columns.size())
    fail(Error(Error::NotFound, QStringLiteral("Não foi possível encontrar o item na colecção (índice %1).").arg(index)));
  // The field holds a pointer into m_columns, so it must not be used after the recordset is
  // closed, sorted or opened again.
  return Field(this, index, &m_columns.at(index));
}

Field Recordset::Fields(const QString& name) {
  requireOpen();
  const int i = FieldIndex(name);
  if (i < 0)
    fail(Error(Error::NotFound,
               QStringLiteral("Não foi possível encontrar o item \"%1\" na colecção correspondente ao nome pedido.").arg(name)));
  return Field(this, i, &m_columns[i]);
}

// The row that reads and edits act on: the new row while one is being added, else the one at
// m_pos. BOF, EOF and a row deleted here all fail with the same error.
Recordset::Row& Recordset::currentRow() {
  if (m_editMode == adEditAdd) return m_newRow;
  if (m_pos < 0 || !ensureRow(m_pos) || rowAt(m_pos).deleted) fail(Error(Error::NoCurrentRecord, noCurrentText()));
  return rowAt(m_pos);
}

const Recordset::Row& Recordset::currentRow() const { return const_cast<Recordset*>(this)->currentRow(); }

QVariant Recordset::currentValue(int column) const {
  // bufferedValue is tried first and saves the checks; when it gives nothing, the general path
  // decides whether there is a current row.
  if (const QVariant* v = bufferedValue(column)) return *v;
  requireOpen();
  return currentRow().values.value(column);
}

QVariant Recordset::currentOriginal(int column) const {
  requireOpen();
  const Row& row = currentRow();
  return (row.original.isEmpty() ? row.values : row.original).value(column);
}

void Recordset::setCurrentValue(int column, const QVariant& v) {
  requireOpen();
  if (!updatable()) fail(Error(Error::NotAllowed, QStringLiteral("O conjunto de registos é só de leitura.")));
  const ColumnInfo& ci = m_columns[column];
  if (ci.baseTable.isEmpty() || ci.baseColumn.isEmpty())
    fail(Error(Error::NotAllowed,
               QStringLiteral("O campo \"%1\" não pode ser alterado: não é uma coluna de uma tabela.").arg(ci.name)));
  QVariant converted;
  // Converted before the row is touched, so a refused value leaves the row, its change flags and
  // the edit mode as they were.
  if (!convertForField(v, ci.type, converted))
    fail(Error(Error::TypeMismatch,
               QStringLiteral("O valor \"%1\" não pode ser gravado no campo \"%2\".").arg(v.toString(), ci.name)));
  Row& row = currentRow();
  row.values[column] = std::move(converted);
  m_changed[size_t(column)] = true;
  // A row being added stays in its own mode, so that Update inserts it and does not look for a row
  // to update.
  if (m_editMode == adEditNone) m_editMode = adEditInProgress;
}

// ---- writing rows ---------------------------------------------------------------------------

Recordset::TableRef Recordset::tableOf(int column) const {
  return {m_columns[column].baseCatalog, m_columns[column].baseTable};
}

QList<int> Recordset::columnsOf(const TableRef& t) const {
  QList<int> out;
  for (int i = 0; i < m_columns.size(); ++i)
    if (!m_columns[i].baseTable.isEmpty() && !m_columns[i].baseColumn.isEmpty() && tableOf(i) == t) out << i;
  return out;
}

QString Recordset::tableSql(const TableRef& t) {
  if (!t.catalog.isEmpty()) {
    // The database name is asked for once for each execution and then kept. A table in the current
    // database is written as [clientes]; one in another as [arquivo]..[clientes].
    if (!m_currentDatabaseKnown) {
      m_currentDatabase = m_cn->DefaultDatabase();
      m_currentDatabaseKnown = true;
    }
    if (t.catalog.compare(m_currentDatabase.trimmed(), Qt::CaseInsensitive) != 0)
      return bracket(t.catalog) + QStringLiteral("..") + bracket(t.table);
  }
  return bracket(t.table);
}

QStringList Recordset::keysOf(const TableRef& t) {
  const QString id = t.catalog.toLower() + '|' + t.table.toLower();
  auto it = m_keys.constFind(id);
  // An empty list is kept too, so a table without a key is not looked up again for each row saved.
  if (it != m_keys.constEnd()) return *it;
  const QStringList keys = m_cn->keyColumns(t.catalog, t.table);
  m_keys.insert(id, keys);
  return keys;
}

// The columns that find a row of `t`: its key, else its columns that compare reliably.
QList<int> Recordset::locatorOf(const TableRef& t, const QList<int>& tableColumns) {
  const QStringList keys = keysOf(t);
  QList<int> locator;
  if (!keys.isEmpty()) {
    for (const QString& k : keys) {
      int found = -1;
      for (int i : tableColumns)
        if (m_columns[i].baseColumn.compare(k, Qt::CaseInsensitive) == 0) { found = i; break; }
      // Part of a key could match several rows, so a key column missing from the statement stops
      // the write.
      if (found < 0)
        fail(Error(Error::Provider,
                   QStringLiteral("Informação de chave insuficiente para actualizar a tabela %1: a coluna %2 da chave não "
                                  "está entre as colunas lidas.").arg(t.table, k)));
      locator << found;
    }
    return locator;
  }
  for (int i : tableColumns) {
    const int type = m_columns[i].type;
    // Long, date and floating values are left out, since they may not compare equal to themselves
    // after the trip to the server. checkUnchanged catches the case where the remaining columns
    // match more than one row.
    if (isLongType(type) || isDateType(type) || type == adSingle || type == adDouble) continue;
    locator << i;
  }
  if (locator.isEmpty())
    fail(Error(Error::Provider,
               QStringLiteral("Informação de chave insuficiente para actualizar a tabela %1: não tem chave e as colunas "
                              "lidas não identificam o registo.").arg(t.table)));
  return locator;
}

// Supplies the value to bind for a column: a real value passes unchanged, while a NULL is given
// the Qt type that matches its column.
QVariant Recordset::bindable(int column, const QVariant& v) const {
  if (!isNull(v)) return v;
  // A NULL typed as its column, which servers need for binary columns.
  const int t = m_columns[column].type;
  if (isBinaryType(t)) return QVariant(QMetaType::fromType<QByteArray>());
  if (isDateType(t)) return QVariant(QMetaType::fromType<QDateTime>());
  if (t == adBigInt) return QVariant(QMetaType::fromType<qlonglong>());
  if (t == adBoolean) return QVariant(QMetaType::fromType<bool>());
  if (isNumericType(t)) return t == adSmallInt || t == adInteger || t == adTinyInt || t == adUnsignedTinyInt
                                   ? QVariant(QMetaType::fromType<int>())
                                   : QVariant(QMetaType::fromType<double>());
  return QVariant(QMetaType::fromType<QString>());
}

QString Recordset::whereSql(const QList<int>& locator, const QVariantList& values, QVariantList& params) const {
  QStringList parts;
  for (int i : locator) {
    const QVariant& v = values[i];
    if (isNull(v)) {
      // In SQL "= NULL" matches nothing, so a NULL is tested with IS NULL and adds no parameter.
      // The locator must not be empty, or the WHERE would stand without a condition; locatorOf
      // sees to that.
      parts << bracket(m_columns[i].baseColumn) + QStringLiteral(" IS NULL");
    } else {
      parts << bracket(m_columns[i].baseColumn) + QStringLiteral(" = ?");
      params << v;
    }
  }
  return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QString Recordset::selectByLocator(const TableRef& t, const QList<int>& tableColumns, const QList<int>& locator,
                                   const QVariantList& values, QVariantList& params) {
  QStringList names;
  // The columns are listed in the order of tableColumns, which checkUnchanged relies on when it
  // compares the result by position.
  for (int i : tableColumns) names << bracket(m_columns[i].baseColumn);
  return QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tableSql(t) +
         whereSql(locator, values, params);
}

// Reads the row again by its locator and fails when it vanished or differs from what was read.
void Recordset::checkUnchanged(const TableRef& t, const QList<int>& tableColumns, const QList<int>& locator,
                               const Row& row) {
  QVariantList params;
  // Located by the original values and not the edited ones, so the row is found even when a key
  // column is being changed.
  const QString sql = selectByLocator(t, tableColumns, locator, row.original, params);
  auto result = m_cn->run(sql, params, false);
  QVariantList found, extra;
  bool got = false, more = false;
  try {
    got = result->isRowResult() && result->fetch(found);
    // A second fetch is enough to tell that the locator is ambiguous, and writing then would alter
    // more than one row.
    more = got && result->fetch(extra);
    result->close();
  } catch (const Error& e) {
    fail(e);
  }
  if (!got)
    fail(Error(Error::RowChanged,
               QStringLiteral("Não foi possível localizar o registo para o actualizar: foi eliminado por outro utilizador "
                              "depois de lido (tabela %1).").arg(t.table)));
  if (more)
    fail(Error(Error::Provider,
               QStringLiteral("Informação de chave insuficiente para actualizar a tabela %1: as colunas lidas identificam "
                              "mais do que um registo.").arg(t.table)));
  for (int k = 0; k < tableColumns.size(); ++k) {
    const int i = tableColumns[k];
    // The two lists are numbered differently. With table columns 0 and 3, the second value found
    // is at 1 in the new row and at 3 in the original.
    if (!sameValue(found.value(k), row.original[i]))
      fail(Error(Error::RowChanged,
                 QStringLiteral("Não foi possível actualizar o registo: foi alterado por outro utilizador depois de lido "
                                "(tabela %1, coluna %2).").arg(t.table, m_columns[i].baseColumn)));
  }
}

// Saves the changed columns of one row, with one UPDATE for each table they belong to. The first
// error undoes the tables already written.
void Recordset::writeChanges(long index) {
  FetchAll();  // the statement ends before the rows it read are written
  // The tables whose columns changed, in column order.
  QList<TableRef> tables;
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_changed[size_t(i)] && !tables.contains(tableOf(i))) tables << tableOf(i);
  if (tables.isEmpty()) return;
  // One transaction covers the tables of a joined row, so they are saved together or not at all.
  // Inside a transaction of the program it becomes a savepoint, and a failure here leaves the
  // earlier work in place.
  m_cn->BeginTrans();
  try {
    const Row& row = rowAt(index);
    for (const TableRef& t : tables) {
      const QList<int> tableColumns = columnsOf(t);
      const QList<int> locator = locatorOf(t, tableColumns);
      checkUnchanged(t, tableColumns, locator, row);
      QStringList sets;
      QVariantList params;
      for (int i : tableColumns) {
        if (!m_changed[size_t(i)]) continue;
        sets << bracket(m_columns[i].baseColumn) + QStringLiteral(" = ?");
        params << bindable(i, row.values[i]);
      }
      // The SET values are already in params when whereSql appends its own, which matches the
      // order of the '?' markers in the text.
      const QString sql = QStringLiteral("UPDATE ") + tableSql(t) + QStringLiteral(" SET ") +
                          sets.join(QStringLiteral(", ")) + whereSql(locator, row.original, params);
      // Any count but 1 is treated as a conflict and rolled back, which also covers a row that
      // vanished after the check above.
      if (m_cn->runCount(sql, params) != 1)
        fail(Error(Error::RowChanged,
                   QStringLiteral("Não foi possível localizar o registo para o actualizar (tabela %1).").arg(t.table)));
    }
    m_cn->CommitTrans();
  } catch (const Error& e) {
    const Error failure = e;
    try {
      m_cn->RollbackTrans();
    } catch (const Error&) {
    }
    // Raised after the rollback, because a failing rollback would itself fill the program's
    // current error; this puts the first cause back.
    fail(failure);
  }
  Row& row = rowAt(index);
  // After the commit, what was written becomes the base for the next comparison. On failure this
  // is not reached, so the edit can be corrected and saved again or cancelled.
  row.original = row.values;
}

void Recordset::deleteCurrent() {
  FetchAll();
  QList<TableRef> tables;
  for (int i = 0; i < m_columns.size(); ++i)
    if (!m_columns[i].baseTable.isEmpty() && !m_columns[i].baseColumn.isEmpty() && !tables.contains(tableOf(i)))
      tables << tableOf(i);
  // Every column that comes from a table counts here, not just the changed ones, as a joined row
  // gives no way to tell which table should lose its row.
  if (tables.size() != 1)
    fail(Error(Error::NotSupported,
               tables.isEmpty()
                   ? QStringLiteral("Não é possível eliminar o registo: as colunas lidas não pertencem a nenhuma tabela.")
                   : QStringLiteral("Não é possível eliminar o registo: as colunas lidas pertencem a várias tabelas.")));
  const TableRef t = tables.first();
  const long index = m_pos;
  m_cn->BeginTrans();
  try {
    const Row& row = rowAt(index);
    const QList<int> tableColumns = columnsOf(t);
    const QList<int> locator = locatorOf(t, tableColumns);
    checkUnchanged(t, tableColumns, locator, row);
    QVariantList params;
    const QString sql = QStringLiteral("DELETE FROM ") + tableSql(t) + whereSql(locator, row.original, params);
    if (m_cn->runCount(sql, params) != 1)
      fail(Error(Error::RowChanged,
                 QStringLiteral("Não foi possível localizar o registo para o eliminar (tabela %1).").arg(t.table)));
    m_cn->CommitTrans();
  } catch (const Error& e) {
    const Error failure = e;
    try {
      m_cn->RollbackTrans();
    } catch (const Error&) {
    }
    fail(failure);
  }
  // The row is marked and stays in its place, so the indexes and bookmarks of the others still
  // hold. For keyed reading m_deleted remembers it as well, since a window can be given up.
  rowAt(index).deleted = true;
  if (m_keyed) m_deleted.insert(index);
}

void Recordset::Update() {
  requireOpen();
  if (m_editMode == adEditNone) return;
  if (!m_cn) fail(Error(Error::NotOpen, QStringLiteral("A operação não é permitida com a ligação fechada.")));
  if (m_editMode == adEditAdd) insertNew();
  else writeChanges(m_pos);
  // Reached only when the write succeeded; an exception leaves the edit mode and change flags for
  // another attempt.
  m_editMode = adEditNone;
  if (m_keepAdded) m_newRow = Row();  // else its storage serves the next row added
  m_changed.assign(size_t(m_columns.size()), false);
}

void Recordset::CancelUpdate() {
  requireOpen();
  if (m_editMode == adEditInProgress) {
    Row& row = currentRow();
    // The original list is filled here, because an edit can only start on an updatable recordset,
    // for which fetched rows keep both lists.
    row.values = row.original;
  } else if (m_editMode == adEditAdd) {
    m_newRow = Row();
    // Returns to the position held before the new row was begun, which may be BOF or EOF.
    m_pos = m_posBeforeAdd;
  }
  m_editMode = adEditNone;
  m_changed.assign(size_t(m_columns.size()), false);
}

void Recordset::Delete(AffectEnum affect) {
  requireOpen();
  if (!updatable()) fail(Error(Error::NotAllowed, QStringLiteral("O conjunto de registos é só de leitura.")));
  if (affect != adAffectCurrent)
    fail(Error(Error::NotSupported, QStringLiteral("Só é possível eliminar o registo actual.")));
  if (m_editMode == adEditAdd) {
    CancelUpdate();  // the new row was never written
    return;
  }
  // The unsaved edit is dropped first, so the row shows the values it was read with if the
  // deletion then fails.
  if (m_editMode == adEditInProgress) CancelUpdate();
  currentRow();  // fails at EOF, BOF or on a deleted row
  if (!m_cn) fail(Error(Error::NotOpen, QStringLiteral("A operação não é permitida com a ligação fechada.")));
  deleteCurrent();
}

void Recordset::UpdateBatch(AffectEnum) { Update(); }

QVariant Recordset::Bookmark() {
  requireOpen();
  if (m_cursor == adOpenForwardOnly)
    fail(Error(Error::NotSupported, QStringLiteral("O conjunto de registos só avança: não tem marcadores.")));
  if (m_editMode == adEditAdd || m_pos < 0 || !ensureRow(m_pos)) fail(Error(Error::NoCurrentRecord, noCurrentText()));
  // A bookmark is the plain row index. It survives deletions, but after a new sort the same number
  // stands for another row.
  return QVariant(qlonglong(m_pos));
}

void Recordset::setBookmark(const QVariant& bookmark) {
  requireOpen();
  if (m_cursor == adOpenForwardOnly)
    fail(Error(Error::NotSupported, QStringLiteral("O conjunto de registos só avança: não tem marcadores.")));
  bool ok = false;
  const long index = long(bookmark.toLongLong(&ok));
  // Checked before the pending edit is saved, so a wrong bookmark writes nothing. A deleted row is
  // accepted as a position, and using it then fails in currentRow.
  if (!ok || index < 0 || !ensureRow(index))
    fail(Error(Error::InvalidArgument, QStringLiteral("O marcador não identifica nenhum registo deste conjunto.")));
  savePending();
  m_pos = index;
}

// Sorting runs the statement again with another ORDER BY, so the rows are read afresh and the
// position returns to the first one.
void Recordset::setSort(const QString& fields) {
  requireOpen();
  if (m_cursor == adOpenForwardOnly)
    fail(Error(Error::NotSupported, QStringLiteral("Um conjunto de registos que só avança não pode ser ordenado.")));
  if (m_editMode != adEditNone)
    fail(Error(Error::NotAllowed, QStringLiteral("Existe uma alteração por gravar: grave-a ou anule-a antes de ordenar.")));
  if (!SelectShape::parse(m_source).valid)
    fail(Error(Error::NotSupported, QStringLiteral("Só é possível ordenar o resultado de uma instrução SELECT simples.")));
  // Every name must be a field of the recordset: nothing else reaches the statement.
  QStringList terms;
  for (const QString& part : fields.split(',', Qt::SkipEmptyParts)) {
    QString name = part.trimmed();
    QString direction;
    // The blank before the word is part of the match, so a field that is itself named DESC is not
    // taken for a direction. "nome desc" gives the name nome and the direction DESC.
    for (const char* d : {" DESC", " ASC"})
      if (name.endsWith(QLatin1String(d), Qt::CaseInsensitive)) {
        direction = QLatin1String(d).trimmed().toString().toUpper();
        name = name.left(name.size() - qsizetype(qstrlen(d))).trimmed();
      }
    if (name.startsWith('[') && name.endsWith(']')) name = name.mid(1, name.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
    const int i = FieldIndex(name);
    if (i < 0 || name.isEmpty())
      fail(Error(Error::NotFound, QStringLiteral("Não foi possível encontrar o item \"%1\" na colecção correspondente ao nome pedido.").arg(name)));
    // The name is written as the column reports it and bracketed again, not as the caller typed
    // it.
    terms << bracket(m_columns[i].name) + (direction.isEmpty() ? QString() : ' ' + direction);
  }
  // The order is added to m_source, which stays unsorted, so sorts do not pile up and an empty
  // list restores the statement's own order.
  const QString sql = terms.isEmpty() ? m_source : SelectShape::withOrder(m_source, terms.join(QStringLiteral(", ")));
  Connection* cn = m_cn;
  const QString source = m_source;
  closeQuietly();
  m_cn = cn;
  m_source = source;
  m_sort = fields.trimmed();
  execute(sql);
}

bool Recordset::NextRecordset() {
  requireOpen();
  savePending();
  // A recordset read by position has no further results and stays open. In the other case running
  // out of results closes it, as the end of this function shows.
  if (!m_result) return false;
  try {
    while (m_result->nextResult()) {
      if (m_result->isRowResult()) {
        // The next result may come from other tables, so the keys and insert plans of the previous
        // one no longer apply.
        m_keys.clear();
        m_insertPlans.clear();
        startResult();
        return true;
      }
    }
  } catch (const Error& e) {
    closeQuietly();
    fail(e);
  }
  closeQuietly();
  return false;
}

long Recordset::FetchedCount() const { return rowTotal(); }

// Returns how many rows became known, which is less than count at the end of the result. When
// reading by position it brings keys, and the values wait until a row is used.
long Recordset::FetchMore(long count) {
  requireOpen();
  const long before = FetchedCount();
  if (m_keyed) {
    if (count > 0) m_keyed->fetchKeys(count);
    return FetchedCount() - before;
  }
  for (long i = 0; i < count && fetchOne(); ++i) {
  }
  return FetchedCount() - before;
}

void Recordset::FetchAll() {
  if (!m_open) return;
  if (m_keyed) m_keyed->countAll();
  // Does nothing when reading by position, as m_pending is false there; counting the keys above is
  // the whole work.
  while (fetchOne()) {
  }
}

// Reads a row by its index without moving the current position. The row number in the error text
// counts from 1.
QVariant Recordset::ValueAt(long row, int column) {
  requireOpen();
  if (!ensureRow(row))
    fail(Error(Error::NoCurrentRecord, QStringLiteral("Registo %1 inexistente.").arg(row + 1)));
  return rowAt(row).values.value(column);
}

bool Recordset::IsDeletedAt(long row) const {
  // Answers from what is already known and reads nothing. Added rows carry the mark themselves,
  // and their place in m_added is the index less the number of keys.
  if (m_keyed)
    return m_deleted.count(row) > 0 || (row >= keyedCount() && row < rowTotal() && m_added[size_t(row - keyedCount())].deleted);
  return row >= m_base && row - m_base < long(m_rows.size()) && m_rows[size_t(row - m_base)].deleted;
}

// Gives the first deleted row from from up to but not including to, or to when there is none. With
// rows 4 and 7 deleted, the range 0 to 10 gives 4, and 5 to 7 gives 7.
long Recordset::NextDeletedAt(long from, long to) const {
  if (m_keyed) {
    const auto d = m_deleted.lower_bound(from);
    long next = d == m_deleted.end() ? to : std::min(to, *d);
    // Added rows are searched only below the nearest deletion found so far, and lowering next also
    // ends the loop.
    for (long r = std::max(from, keyedCount()); r < next; ++r)
      if (IsDeletedAt(r)) next = r;
    return next;
  }
  while (from < to && !IsDeletedAt(from)) ++from;
  return from;
}

bool Recordset::ColumnValues(int column, std::vector<QVariant>& values) {
  std::vector<std::vector<QVariant>> read;
  if (!ColumnValues(std::vector<int>{column}, read)) return false;
  values = std::move(read.front());
  return true;
}

// Reads whole columns in one go. False means that the engine or the kind of recordset does not
// offer this, or that a column is out of range, and the caller has to read row by row.
bool Recordset::ColumnValues(const std::vector<int>& columns, std::vector<std::vector<QVariant>>& values) {
  requireOpen();
  if (!m_keyed || columns.empty()) return false;
  for (const int column : columns)
    if (column < 0 || column >= m_columns.size()) return false;
  m_keyed->countAll();
  try {
    if (!m_keyed->readColumns(columns, values)) return false;
  } catch (const Error& e) {
    fail(e);
  }
  for (size_t c = 0; c < columns.size(); ++c) {
    // Enlarged to hold the added rows as well, which the engine's keys do not cover; they take the
    // places after the last key, matching their row indexes.
    values[c].resize(size_t(rowTotal()));
    for (size_t i = 0; i < m_added.size(); ++i) values[c][size_t(keyedCount()) + i] = m_added[i].values.value(columns[c]);
  }
  return true;
}

} // namespace qx::db
