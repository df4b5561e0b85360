// Keyset and static record sets on the embedded server: a SELECT of one table is opened by reading
// the row ids of its result (in its order, made total by the row id), and its rows are read by those
// row ids, a window at a time, as the record set reaches them. Any other statement is read as it
// comes.
//
// The row ids are read in steps, as a server populates a keyset asynchronously: the first block when
// the statement opens, the rest as the record set asks for them. Until then the statement reading
// them stays open, so every step reads the same snapshot of the data; before any statement of the
// session that may write, the session reads the rest (its own writes must not move rows under that
// statement). The whole count can be known without reading the ids (COUNT), and the rows at the end
// are then reached through the same order reversed, so a jump to the last row reads no more ids than
// the rows it shows.

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

#include "platform/db/embedded/Session.h"
#include "platform/db/embedded/SqliteUtil.h"

namespace qx::db::embedded {

namespace {

using Lock = std::lock_guard<std::recursive_timed_mutex>;

constexpr int kRowsPerRead = 200;    // rows read by one statement: a window of the record set at once
constexpr qint64 kFirstKeys = 512;   // row ids read when the statement opens
constexpr qint64 kTailStep = 1024;   // row ids read at least by one read from the end

// The parts of a SELECT of one table that the keyed read rewrites; ok false for any other statement.
struct KeyedShape {
  bool ok = false;
  QString keys;     // the row ids of the result, in its order
  QString rows;     // the select list and a row id, of the rows whose row ids are given
  QString count;    // the number of rows of the result; empty when it cannot be told apart
  QString reverse;  // the row ids in the reverse order, after "SELECT TOP n"; empty with count
  QString scan;     // the select list and the row id as qx_key, of every row, in no order
  QString range;    // the select list and a row id, of the rows whose row ids lie between two given
};

// An ORDER BY term with its direction turned: ASC and DESC swapped, DESC added when none is written.
QString reversedTerm(const QString& sql, const std::vector<Token>& t, size_t first, size_t end) {
  const qsizetype from = t[first].pos;
  const qsizetype to = end < t.size() ? t[end].pos : sql.size();
  const Token& last = t[end - 1];
  if (end - first > 1 && (last.isWord("ASC") || last.isWord("DESC")))
    return sql.mid(from, last.pos - from).trimmed() + (last.isWord("ASC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
  return sql.mid(from, to - from).trimmed() + QStringLiteral(" DESC");
}

bool word(const Token& t, const char* w) { return t.isWord(w); }

bool isClauseEnd(const Token& t) {
  static const char* const words[] = {"WHERE", "ORDER", "GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT",
                                      "OPTION", "FOR", "COMPUTE", "INTO"};
  for (const char* w : words)
    if (t.isWord(w)) return true;
  return false;
}

KeyedShape keyedShape(const QString& text, const std::vector<Token>& t) {
  KeyedShape out;
  QString sql = text;  // the statement's end: no separator, no trailing blanks
  while (sql.endsWith(';') || (!sql.isEmpty() && sql.back().isSpace())) sql.chop(1);
  const size_t n = t.size();
  if (n < 4 || !word(t[0], "SELECT")) return out;
  size_t i = 1;
  if (word(t[i], "ALL")) ++i;
  if (i < n && word(t[i], "DISTINCT")) return out;
  QString top;
  if (i < n && word(t[i], "TOP")) {
    if (i + 2 >= n || t[i + 1].kind != Token::Number || word(t[i + 2], "PERCENT") || word(t[i + 2], "WITH")) return out;
    top = QStringLiteral("TOP ") + t[i + 1].text + ' ';
    i += 2;
  }
  // the select list: no aggregate, no marker, no INTO; its aliases noted
  static const QSet<QString> aggregates = {"COUNT", "COUNT_BIG", "SUM", "AVG", "MIN", "MAX", "STDEV", "STDEVP",
                                           "VAR", "VARP", "GROUPING", "CHECKSUM_AGG"};
  const size_t listStart = i;
  QSet<QString> aliases;
  int depth = 0;
  for (; i < n; ++i) {
    const Token& k = t[i];
    if (k.isOp("(")) ++depth;
    else if (k.isOp(")")) --depth;
    else if (k.kind == Token::Param) return out;
    else if (k.kind == Token::Word && aggregates.contains(k.text.toUpper()) && i + 1 < n && t[i + 1].isOp("(")) return out;
    else if (depth == 0 && word(k, "FROM")) break;
    else if (depth == 0 && word(k, "INTO")) return out;
    else if (depth == 0 && word(k, "AS") && i + 1 < n) aliases.insert(t[i + 1].text.toUpper());
    else if (depth == 0 && k.isOp("=") && i > listStart && (i == listStart + 1 || t[i - 2].isOp(",")))
      aliases.insert(t[i - 1].text.toUpper());
    else if (depth == 0 && (k.kind == Token::Word || k.kind == Token::QuotedId) && i + 1 < n &&
             (t[i + 1].isOp(",") || word(t[i + 1], "FROM")) && i > listStart && !t[i - 1].isOp(".") &&
             !t[i - 1].isOp(",") && t[i - 1].kind != Token::Op)
      aliases.insert(k.text.toUpper());
  }
  if (i >= n || i == listStart) return out;
  const size_t from = i++;
  // one table: a name, an alias, table hints
  QString last;
  bool name = false;
  while (i < n && (t[i].kind == Token::Word || t[i].kind == Token::QuotedId || t[i].kind == Token::TempName ||
                   t[i].isOp("."))) {
    if (t[i].kind == Token::Word && isClauseEnd(t[i])) break;
    if (t[i].kind == Token::Word && name && !t[i - 1].isOp(".")) break;  // the alias
    if (!t[i].isOp(".")) {
      last = t[i].kind == Token::QuotedId ? QStringLiteral("[%1]").arg(QString(t[i].text).replace(']', QStringLiteral("]]")))
                                          : t[i].text;
      name = true;
    }
    ++i;
  }
  if (!name) return out;
  QString qualifier = last;
  if (i < n && word(t[i], "AS")) ++i;
  if (i < n && (t[i].kind == Token::QuotedId || (t[i].kind == Token::Word && !isClauseEnd(t[i]) && !word(t[i], "WITH") &&
                                                   !word(t[i], "JOIN") && !word(t[i], "INNER") && !word(t[i], "LEFT") &&
                                                   !word(t[i], "RIGHT") && !word(t[i], "FULL") && !word(t[i], "CROSS")))) {
    qualifier = t[i].kind == Token::QuotedId ? QStringLiteral("[%1]").arg(QString(t[i].text).replace(']', QStringLiteral("]]")))
                                             : t[i].text;
    ++i;
  }
  if (i < n && word(t[i], "WITH")) ++i;
  if (i < n && t[i].isOp("(")) {  // hints
    while (i < n && !t[i].isOp(")")) ++i;
    if (i >= n) return out;
    ++i;
  }
  const size_t restStart = i;
  if (i < n && !word(t[i], "WHERE") && !word(t[i], "ORDER")) return out;
  // WHERE and ORDER BY: nothing that groups, joins results or names a select-list alias or position
  bool orderBy = false, termStart = false;
  size_t orderAt = n, termFirst = n;
  QStringList reversed;
  depth = 0;
  for (; i < n; ++i) {
    const Token& k = t[i];
    if (k.isOp("(")) ++depth;
    else if (k.isOp(")")) --depth;
    if (depth > 0) continue;
    if (word(k, "GROUP") || word(k, "HAVING") || word(k, "UNION") || word(k, "EXCEPT") || word(k, "INTERSECT") ||
        word(k, "OPTION") || word(k, "FOR") || word(k, "COMPUTE") || word(k, "INTO"))
      return out;
    if (word(k, "ORDER")) {
      orderBy = true;
      orderAt = i;
      continue;
    }
    if (orderBy && word(k, "BY")) {
      termStart = true;
      termFirst = i + 1;
      continue;
    }
    if (orderBy && k.isOp(",")) {
      if (termFirst < i) reversed << reversedTerm(sql, t, termFirst, i);
      termStart = true;
      termFirst = i + 1;
      continue;
    }
    if (termStart) {
      if (k.kind == Token::Number) return out;
      const bool alone = i + 1 >= n || t[i + 1].isOp(",") || word(t[i + 1], "ASC") || word(t[i + 1], "DESC");
      if ((k.kind == Token::Word || k.kind == Token::QuotedId) && alone && aliases.contains(k.text.toUpper())) return out;
      termStart = false;
    }
  }
  if (termFirst < n) reversed << reversedTerm(sql, t, termFirst, n);
  const qsizetype fromPos = t[from].pos;
  const qsizetype restPos = restStart < n ? t[restStart].pos : sql.size();
  const qsizetype orderPos = orderAt < n ? t[orderAt].pos : sql.size();
  const QString list = sql.mid(t[listStart].pos, fromPos - t[listStart].pos).trimmed();
  const QString fromText = sql.mid(fromPos, restPos - fromPos).trimmed();
  const QString filtered = sql.mid(fromPos, orderPos - fromPos).trimmed();  // FROM … WHERE …
  const QString rowid = qualifier + QStringLiteral(".rowid");
  QStringList marks;
  for (int k = 0; k < kRowsPerRead; ++k) marks << QStringLiteral("?");
  // the order made total by the row id, so that it can be read from either end
  const QString order = orderAt < n ? sql.mid(orderPos).trimmed() + QStringLiteral(", ") + rowid : QStringLiteral("ORDER BY ") + rowid;
  out.keys = QStringLiteral("SELECT ") + top + rowid + ' ' + filtered + ' ' + order;
  out.scan = QStringLiteral("SELECT ") + list + QStringLiteral(", ") + rowid + QStringLiteral(" AS qx_key ") + filtered;
  if (top.isEmpty()) {
    out.count = QStringLiteral("SELECT COUNT(*) ") + filtered;
    reversed << rowid + QStringLiteral(" DESC");
    out.reverse = rowid + ' ' + filtered + QStringLiteral(" ORDER BY ") + reversed.join(QStringLiteral(", "));
  }
  out.rows = QStringLiteral("SELECT ") + list + QStringLiteral(", ") + qualifier + QStringLiteral(".rowid ") + fromText +
             QStringLiteral(" WHERE ") + qualifier + QStringLiteral(".rowid IN (") + marks.join(QStringLiteral(", ")) + ')';
  out.range = QStringLiteral("SELECT ") + list + QStringLiteral(", ") + qualifier + QStringLiteral(".rowid ") + fromText +
              QStringLiteral(" WHERE ") + qualifier + QStringLiteral(".rowid BETWEEN ? AND ?");
  out.ok = true;
  return out;
}

class EmbeddedKeyed final : public KeyedResult {
public:
  EmbeddedKeyed(Session* s, const KeyedShape& shape, std::unique_ptr<StatementResult> keys, std::vector<qint64> first,
                QList<ColumnInfo> columns, int timeout)
      : m_s(s), m_rowsSql(shape.rows), m_rangeSql(shape.range), m_countSql(shape.count), m_reverseSql(shape.reverse), m_scanSql(shape.scan),
        m_reader(std::move(keys)),
        m_keys(std::move(first)), m_columns(std::move(columns)), m_timeout(timeout) {
    if (!m_reader) m_count = qint64(m_keys.size());
    else m_s->keyedFilling(this, true);
  }
  ~EmbeddedKeyed() override {
    if (m_reader) m_s->keyedFilling(this, false);
  }

  const QList<ColumnInfo>& columns() const override { return m_columns; }
  qint64 rowCount() const override { return m_count >= 0 ? m_count : qint64(m_keys.size()); }
  bool complete() const override { return m_count >= 0; }
  qint64 fetchKeys(qint64 count) override {
    if (m_count < 0) readForward(qint64(m_keys.size()) + std::max<qint64>(count, 1));
    return rowCount();
  }
  void countAll() override {
    if (m_count >= 0) return;
    if (m_countSql.isEmpty()) {
      readForward(-1);
      return;
    }
    auto r = m_s->execute(m_countSql, {}, m_timeout);
    QVariantList row;
    m_count = r->fetch(row) ? std::max(row.value(0).toLongLong(), qint64(m_keys.size())) : qint64(m_keys.size());
  }
  // Reads every row id left (before a write of the session, or when the session lets a database go).
  void finish() { readForward(-1); }
  qint64 keyAt(qint64 place) override { return place >= 0 && place < rowCount() ? idAt(place) : -1; }
  bool readColumns(const std::vector<int>& columns, std::vector<std::vector<QVariant>>& values) override {
    if (columns.empty() || m_scanSql.isEmpty()) return false;
    // the columns of the derived table asked for: the engine reads no other
    QString list;
    for (const int column : columns) {
      const QString name = column >= 0 && column < m_columns.size() ? m_columns[column].name : QString();
      if (name.isEmpty()) return false;
      list += QStringLiteral("qx_scan.[%1], ").arg(QString(name).replace(']', QStringLiteral("]]")));
    }
    readForward(-1);
    if (qint64(m_keys.size()) != rowCount()) return false;  // the keys could not all be read
    // the rows come in the table's order, mostly that of the keys: a row is looked up by its key only
    // where it does not come next
    QHash<qint64, qint64> place;
    auto placeOfKey = [&](qint64 key, size_t next) -> qint64 {
      if (next < m_keys.size() && m_keys[next] == key) return qint64(next);
      if (place.isEmpty()) {
        place.reserve(qsizetype(m_keys.size()));
        for (size_t i = 0; i < m_keys.size(); ++i) place.insert(m_keys[i], qint64(i));
      }
      return place.value(key, -1);
    };
    const qsizetype n = qsizetype(columns.size());
    values.assign(columns.size(), std::vector<QVariant>(m_keys.size()));
    try {
      auto r = m_s->execute(QStringLiteral("SELECT %1qx_scan.qx_key FROM (%2) qx_scan").arg(list, m_scanSql), {}, m_timeout);
      QVariantList row;
      size_t next = 0;
      while (r->fetch(row)) {
        const qint64 at = placeOfKey(row.value(n).toLongLong(), next);
        if (at < 0) continue;  // a row added since the keys were read
        for (qsizetype c = 0; c < n; ++c) values[size_t(c)][size_t(at)] = std::move(row[c]);
        next = size_t(at) + 1;
      }
    } catch (const Error&) {
      return false;  // a name the list gives twice: read row by row
    }
    return true;
  }
  qint64 placeOf(qint64 key) override {
    for (size_t i = 0;; ++i) {
      for (; i < m_keys.size(); ++i)
        if (m_keys[i] == key) return qint64(i);
      if (!m_reader) break;
      readForward(qint64(m_keys.size()) + 4096);
    }
    return -1;
  }

  // The lists `rows` holds on entry (those of a window given up) are filled again in place: the
  // values of a row read one after another take no new storage.
  void read(qint64 first, qint64 count, std::vector<QVariantList>& rows) override {
    first = std::clamp<qint64>(first, 0, rowCount());
    count = std::clamp<qint64>(count, 0, rowCount() - first);
    if (count > 0) reach(first, first + count);
    rows.resize(size_t(count));
    std::vector<bool> got(size_t(count), false);
    QVariantList row;
    std::vector<qint64> near;  // a stretch's row id - low -> place in `rows`, -1 for none
    QHash<qint64, qint64> slot;  // else row id -> place in `rows`
    for (qint64 done = 0; done < count; done += kRowsPerRead) {
      const qint64 part = std::min<qint64>(kRowsPerRead, count - done);
      qint64 low = std::numeric_limits<qint64>::max(), high = -1;
      for (qint64 k = 0; k < part; ++k) {
        const qint64 key = idAt(first + done + k);
        low = std::min(low, key);
        high = std::max(high, key);
      }
      // Row ids that lie close together (a table read in its own order, or nearly) are read as one
      // stretch of the table, which costs the engine no list to look them up by; the rows of the
      // stretch that are not the ones asked for are passed by.
      QVariantList params;
      const bool stretch = low >= 0 && high - low < 2 * kRowsPerRead;
      if (stretch) {
        near.assign(size_t(high - low + 1), -1);
        for (qint64 k = 0; k < part; ++k) near[size_t(idAt(first + done + k) - low)] = done + k;
        params << QVariant(qlonglong(low)) << QVariant(qlonglong(high));
      } else {
        slot.clear();
        slot.reserve(part);
        for (qint64 k = 0; k < part; ++k) slot.insert(idAt(first + done + k), done + k);
        for (qint64 k = 0; k < kRowsPerRead; ++k) params << QVariant(qlonglong(idAt(first + done + (k < part ? k : 0))));
      }
      auto result = m_s->execute(stretch ? m_rangeSql : m_rowsSql, params, m_timeout);
      while (result->fetch(row)) {
        const qint64 key = row.takeLast().toLongLong();
        qint64 at = -1;
        if (stretch) {
          if (key >= low && key <= high) at = near[size_t(key - low)];
        } else {
          at = slot.value(key, -1);
        }
        if (at < 0) continue;
        // the row's list goes to its place; the list that was there takes the next row
        std::swap(rows[size_t(at)], row);
        got[size_t(at)] = true;
      }
    }
    for (size_t k = 0; k < rows.size(); ++k)
      if (!got[k]) rows[k] = QVariantList();  // gone
  }

  // Rows anywhere in the result: by their row ids, up to a statement's list of them at once.
  void readPlaces(const std::vector<qint64>& places, std::vector<QVariantList>& rows) override {
    rows.assign(places.size(), QVariantList());
    for (size_t done = 0; done < places.size(); done += kRowsPerRead) {
      const size_t part = std::min<size_t>(kRowsPerRead, places.size() - done);
      QHash<qint64, size_t> slot;  // row id -> place in `rows`
      QVariantList params;
      for (size_t k = done; k < done + part; ++k) {
        if (places[k] < 0 || places[k] >= rowCount()) continue;
        reach(places[k], places[k] + 1);
        const qint64 key = idAt(places[k]);
        slot.insert(key, k);
        params << QVariant(qlonglong(key));
      }
      if (params.isEmpty()) continue;
      while (params.size() < kRowsPerRead) params << params.front();
      auto result = m_s->execute(m_rowsSql, params, m_timeout);
      QVariantList row;
      while (result->fetch(row)) {
        const qint64 key = row.takeLast().toLongLong();
        const auto it = slot.constFind(key);
        if (it != slot.constEnd()) rows[*it] = std::move(row);
      }
    }
  }

private:
  // The row id at a place whose id was read (from the front, or from the end once counted).
  qint64 idAt(qint64 place) const {
    if (place < qint64(m_keys.size())) return m_keys[size_t(place)];
    const qint64 back = m_count - 1 - place;
    return back >= 0 && back < qint64(m_tail.size()) ? m_tail[size_t(back)] : -1;  // -1: no row (a read failed)
  }
  // Makes the row ids of [first, end) known: from the front, or from the end when the count is known
  // and the places lie nearer the end than the ids read so far.
  void reach(qint64 first, qint64 end) {
    const qint64 front = qint64(m_keys.size());
    if (end <= front) return;
    if (m_count >= 0 && m_reader && !m_reverseSql.isEmpty()) {
      const qint64 tailStart = m_count - qint64(m_tail.size());
      if (first >= tailStart) return;
      if (first - front > m_count - first) {
        readTail(std::max({m_count - first, 2 * qint64(m_tail.size()), kTailStep}));
        if (first >= m_count - qint64(m_tail.size())) return;
      }
    }
    readForward(end);
  }
  // Reads row ids from the front until `upTo` are known (all of them for -1).
  void readForward(qint64 upTo) {
    if (!m_reader) return;
    const qint64 want = upTo < 0 ? -1 : upTo - qint64(m_keys.size());
    if (want == 0) return;
    // once counted, the ids take their room at once rather than grow into it by copies
    if (m_count > qint64(m_keys.capacity())) m_keys.reserve(size_t(m_count));
    bool more = false;
    try {
      more = static_cast<BatchResult*>(m_reader.get())->readKeys(m_keys, want);
    } catch (...) {
      stopReading();
      throw;
    }
    if (!more) {
      m_count = qint64(m_keys.size());
      m_tail.clear();
      stopReading();
    }
  }
  // No more ids to read: all of them read, or the read failed (the rows not reached then read as
  // gone, and the error told once).
  void stopReading() {
    m_reader.reset();
    m_s->keyedFilling(this, false);
    if (m_count < 0) m_count = qint64(m_keys.size());
  }
  // Reads the last `n` row ids of the result (the reverse order, from the last row back).
  void readTail(qint64 n) {
    n = std::min(n, m_count);
    auto r = m_s->execute(QStringLiteral("SELECT TOP %1 ").arg(n) + m_reverseSql, {}, m_timeout);
    std::vector<qint64> tail;
    tail.reserve(size_t(n));
    static_cast<BatchResult*>(r.get())->readKeys(tail, -1);
    if (qint64(tail.size()) == n) m_tail = std::move(tail);
  }

  Session* m_s;
  QString m_rowsSql, m_rangeSql, m_countSql, m_reverseSql, m_scanSql;
  std::unique_ptr<StatementResult> m_reader;  // the row ids still to read; none once all are read
  std::vector<qint64> m_keys;                 // row ids from the front
  std::vector<qint64> m_tail;                 // row ids from the end: the last row's first
  qint64 m_count = -1;                        // every row, once known
  QList<ColumnInfo> m_columns;
  int m_timeout;
};

} // namespace

bool BatchResult::readKeys(std::vector<qint64>& out, qint64 limit) {
  if (!m_s || m_closed || !m_rows) return false;
  Lock lock(m_s->mutex());
  qint64 left = limit < 0 ? std::numeric_limits<qint64>::max() : limit;
  while (!m_buffer.empty() && left > 0) {
    out.push_back(m_buffer.front().value(0).toLongLong());
    m_buffer.pop_front();
    --left;
  }
  if (!m_stmt) return !m_buffer.empty();
  if (m_pending && left > 0) {
    out.push_back(sqlite3_column_int64(m_stmt, 0));
    m_pending = false;
    --left;
  }
  for (; left > 0; --left) {
    if (!stepRow()) {
      finishStatement();
      return false;
    }
    out.push_back(sqlite3_column_int64(m_stmt, 0));
  }
  return true;
}

void Session::keyedFilling(KeyedResult* k, bool filling) {
  m_fillingKeys.erase(std::remove(m_fillingKeys.begin(), m_fillingKeys.end(), k), m_fillingKeys.end());
  if (filling) m_fillingKeys.push_back(k);
}

void Session::finishKeyFills() {
  while (!m_fillingKeys.empty()) {
    try {
      static_cast<EmbeddedKeyed*>(m_fillingKeys.back())->finish();
    } catch (const Error&) {
      // the record set reads the rows it could not reach as gone; the statement about to run goes on
    }
  }
}

bool Session::mayWrite(const ParsedBatch& batch) {
  for (const Statement& st : batch.statements) {
    if (st.keyword != QLatin1String("SELECT")) return true;
    for (const Token& t : st.tokens)
      if (t.isWord("INTO")) return true;
  }
  return false;
}

std::unique_ptr<KeyedResult> Session::openKeyed(const QString& sql, const QVariantList& params, int timeout) {
  Lock lock(m_mutex);
  requireOpen();
  int count = 0;
  const std::shared_ptr<const ParsedBatch> batch = parseBatch(sql, &count);
  if (batch->statements.size() != 1 || count != params.size() || isNativeStatement(batch->statements[0])) return nullptr;
  const KeyedShape shape = keyedShape(sql, batch->statements[0].tokens);
  if (!shape.ok) return nullptr;
  std::vector<qint64> keys;
  std::unique_ptr<StatementResult> reader;
  QList<ColumnInfo> columns;
  try {
    reader = execute(shape.keys, params, timeout);
    if (!static_cast<BatchResult*>(reader.get())->readKeys(keys, kFirstKeys)) reader.reset();
    QVariantList first;
    for (int i = 0; i < kRowsPerRead; ++i) first << QVariant(qlonglong(keys.empty() ? -1 : keys.front()));
    auto r = execute(shape.rows, first, timeout);  // describes the columns
    columns = r->columns();
    if (columns.isEmpty()) return nullptr;
    // the row ids must be those of a table (a catalog view numbers its rows as it lists them)
    const ColumnInfo key = columns.takeLast();
    const QString schema = key.baseTable.startsWith('#') ? QStringLiteral("temp") : schemaNameFor(key.baseCatalog.isEmpty() ? m_current : key.baseCatalog);
    if (key.baseTable.isEmpty() || schema.isEmpty()) return nullptr;
    TrustedScope t(m_trusted);
    const QVariant type = scalar(m_db, QStringLiteral("SELECT type FROM %1.sqlite_master WHERE name = ? COLLATE NOCASE").arg(quoteIdent(schema)),
                                 {key.baseTable});
    if (type.toString() != QLatin1String("table")) return nullptr;
  } catch (const Error&) {
    // a table without row ids (a view, WITHOUT ROWID) or a statement that fails: read as it comes,
    // which gives the statement's own error
    return nullptr;
  }
  return std::make_unique<EmbeddedKeyed>(this, shape, std::move(reader), std::move(keys), std::move(columns), timeout);
}

} // namespace qx::db::embedded
