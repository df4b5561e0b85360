// Keyset and static record sets on the embedded server: a SELECT of one table is opened by reading
// the row ids of its whole result first (in its order), and its rows are read by those row ids, a
// window at a time, as the record set reaches them. Any other statement is read as it comes.

#include <QHash>
#include <QSet>
#include <sqlite3.h>

#include "platform/db/embedded/Session.h"
#include "platform/db/embedded/SqliteUtil.h"

namespace qx::db::embedded {

namespace {

using Lock = std::lock_guard<std::recursive_timed_mutex>;

constexpr int kRowsPerRead = 64;  // rows read by one statement

// The parts of a SELECT of one table that the keyed read rewrites; ok false for any other statement.
struct KeyedShape {
  bool ok = false;
  QString keys;  // the row ids of the result, in its order
  QString rows;  // the select list and a row id, of the rows whose row ids are given
};

bool word(const Token& t, const char* w) { return t.isWord(w); }

bool isClauseEnd(const Token& t) {
  static const char* const words[] = {"WHERE", "ORDER", "GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT",
                                      "OPTION", "FOR", "COMPUTE", "INTO"};
  for (const char* w : words)
    if (t.isWord(w)) return true;
  return false;
}

KeyedShape keyedShape(const QString& sql, const std::vector<Token>& t) {
  KeyedShape out;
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
      continue;
    }
    if (orderBy && word(k, "BY")) {
      termStart = true;
      continue;
    }
    if (orderBy && k.isOp(",")) {
      termStart = true;
      continue;
    }
    if (termStart) {
      if (k.kind == Token::Number) return out;
      const bool alone = i + 1 >= n || t[i + 1].isOp(",") || word(t[i + 1], "ASC") || word(t[i + 1], "DESC");
      if ((k.kind == Token::Word || k.kind == Token::QuotedId) && alone && aliases.contains(k.text.toUpper())) return out;
      termStart = false;
    }
  }
  const qsizetype fromPos = t[from].pos;
  const qsizetype restPos = restStart < n ? t[restStart].pos : sql.size();
  const QString list = sql.mid(t[listStart].pos, fromPos - t[listStart].pos).trimmed();
  const QString fromText = sql.mid(fromPos, restPos - fromPos).trimmed();
  QStringList marks;
  for (int k = 0; k < kRowsPerRead; ++k) marks << QStringLiteral("?");
  out.keys = QStringLiteral("SELECT ") + top + qualifier + QStringLiteral(".rowid ") + sql.mid(fromPos);
  out.rows = QStringLiteral("SELECT ") + list + QStringLiteral(", ") + qualifier + QStringLiteral(".rowid ") + fromText +
             QStringLiteral(" WHERE ") + qualifier + QStringLiteral(".rowid IN (") + marks.join(QStringLiteral(", ")) + ')';
  out.ok = true;
  return out;
}

class EmbeddedKeyed final : public KeyedResult {
public:
  EmbeddedKeyed(Session* s, QString rowsSql, std::vector<qint64> keys, QList<ColumnInfo> columns, int timeout)
      : m_s(s), m_rowsSql(std::move(rowsSql)), m_keys(std::move(keys)), m_columns(std::move(columns)), m_timeout(timeout) {}

  const QList<ColumnInfo>& columns() const override { return m_columns; }
  qint64 rowCount() const override { return qint64(m_keys.size()); }

  void read(qint64 first, qint64 count, std::vector<QVariantList>& rows) override {
    rows.clear();
    first = std::clamp<qint64>(first, 0, rowCount());
    count = std::clamp<qint64>(count, 0, rowCount() - first);
    rows.resize(size_t(count));
    for (qint64 done = 0; done < count; done += kRowsPerRead) {
      const qint64 part = std::min<qint64>(kRowsPerRead, count - done);
      QVariantList params;
      QHash<qint64, qint64> slot;  // row id -> place in `rows`
      for (qint64 k = 0; k < kRowsPerRead; ++k) {
        const qint64 key = k < part ? m_keys[size_t(first + done + k)] : m_keys[size_t(first + done)];
        params << QVariant(qlonglong(key));
        if (k < part) slot.insert(key, done + k);
      }
      auto result = m_s->execute(m_rowsSql, params, m_timeout);
      QVariantList row;
      while (result->fetch(row)) {
        const qint64 key = row.takeLast().toLongLong();
        const auto it = slot.constFind(key);
        if (it != slot.constEnd()) rows[size_t(*it)] = row;
      }
    }
  }

private:
  Session* m_s;
  QString m_rowsSql;
  std::vector<qint64> m_keys;
  QList<ColumnInfo> m_columns;
  int m_timeout;
};

} // namespace

void BatchResult::readKeys(std::vector<qint64>& out) {
  if (!m_s || m_closed || !m_rows) return;
  Lock lock(m_s->mutex());
  for (const QVariantList& r : m_buffer) out.push_back(r.value(0).toLongLong());
  m_buffer.clear();
  if (!m_stmt) return;
  if (m_pending) {
    out.push_back(sqlite3_column_int64(m_stmt, 0));
    m_pending = false;
  }
  while (stepRow()) out.push_back(sqlite3_column_int64(m_stmt, 0));
  finishStatement();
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
  QList<ColumnInfo> columns;
  try {
    auto k = execute(shape.keys, params, timeout);
    static_cast<BatchResult*>(k.get())->readKeys(keys);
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
  return std::make_unique<EmbeddedKeyed>(this, shape.rows, std::move(keys), std::move(columns), timeout);
}

} // namespace qx::db::embedded
