// INSERT … VALUES statements run by their shape, as SQL Server's simple parameterisation runs them:
// the literal values of the VALUES list are taken out of the text, statements that differ only in
// them share one rewrite and one prepared statement, and each literal is bound as a parameter with
// the value the statement's own text would have given: converted to its column's type by the same
// rules and errors as a literal the rewrite folds, or, where no conversion applies, as SQLite reads
// the literal.

#include <charconv>
#include <cmath>
#include <sqlite3.h>

#include "platform/db/embedded/ColumnValues.h"
#include "platform/db/embedded/Session.h"
#include "platform/db/embedded/SqliteUtil.h"
#include "platform/vb/ShortDecimal.h"

namespace qx::db::embedded {

namespace {

// More parameters than this and the statement is run as written (SQLite's limit is far above).
constexpr int kMostLiterals = 2000;

class Marker {
public:
  Marker(std::vector<Token>& toks, Dialect d, std::vector<ShapeLiteral>& out) : m_t(toks), m_d(d), m_out(out) {}

  // The literals of VALUES marked; false when the statement is not an INSERT … VALUES whose groups
  // close the statement, or has no such literal.
  bool run() {
    const size_t n = m_t.size();
    if (n == 0 || !m_t[0].isWord("INSERT")) return false;
    size_t i = 0;
    int depth = 0;
    for (; i < n; ++i) {
      if (m_t[i].isOp("(")) ++depth;
      else if (m_t[i].isOp(")")) --depth;
      else if (depth == 0 && m_t[i].isWord("VALUES")) break;
    }
    ++i;
    for (;;) {
      if (i >= n || !m_t[i].isOp("(")) return false;
      const size_t close = closing(i);
      if (close >= n) return false;
      size_t from = i + 1;
      int inner = 0;
      for (size_t k = i + 1; k < close; ++k) {
        if (m_t[k].isOp("(")) ++inner;
        else if (m_t[k].isOp(")")) --inner;
        else if (inner == 0 && m_t[k].isOp(",")) {
          item(from, k);
          from = k + 1;
        }
      }
      item(from, close);
      i = close + 1;
      if (i == n) break;
      if (!m_t[i].isOp(",")) return false;
      ++i;
    }
    return !m_out.empty() && m_out.size() <= size_t(kMostLiterals);
  }

private:
  // The ")" that closes the "(" at `open` (the end when none does).
  size_t closing(size_t open) const {
    int depth = 0;
    for (size_t k = open; k < m_t.size(); ++k) {
      if (m_t[k].isOp("(")) ++depth;
      else if (m_t[k].isOp(")") && --depth == 0) return k;
    }
    return m_t.size();
  }

  void mark(size_t at, const QString& sign = {}) {
    Token& t = m_t[at];
    m_out.push_back(ShapeLiteral{t.kind, t.text, t.national, sign});
    t.slot = int(m_out.size());
  }

  bool isString(size_t at) const { return m_t[at].kind == Token::String; }

  // One value of a VALUES group, tokens [from, to): a literal, a signed number, or the text a
  // conversion reads (CONVERT(type, '…'[, style]), CAST('…' AS type), CDATE('…')).
  void item(size_t from, size_t to) {
    const size_t len = to - from;
    if (len == 1 && (isString(from) || m_t[from].kind == Token::Number)) return mark(from);
    if (len == 2 && (m_t[from].isOp("-") || m_t[from].isOp("+")) && m_t[from + 1].kind == Token::Number) {
      // a negative number too big for an integer is read by SQLite's parser as one: left in the text
      bool fits = true;
      if (!m_t[from + 1].text.contains(QLatin1Char('.')) && !m_t[from + 1].text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        m_t[from + 1].text.toLongLong(&fits);
      if (fits) mark(from + 1, m_t[from].text);
      return;
    }
    if (len < 4 || !m_t[from + 1].isOp("(") || closing(from + 1) != to - 1) return;
    if (m_d == Dialect::Access) {
      if (len == 4 && m_t[from].isWord("CDATE") && isString(from + 2)) mark(from + 2);
      return;
    }
    if (m_t[from].isWord("CAST") && isString(from + 2) && m_t[from + 3].isWord("AS")) return mark(from + 2);
    if (!m_t[from].isWord("CONVERT")) return;
    std::vector<size_t> commas;
    int depth = 0;
    for (size_t k = from + 2; k < to - 1; ++k) {
      if (m_t[k].isOp("(")) ++depth;
      else if (m_t[k].isOp(")")) --depth;
      else if (depth == 0 && m_t[k].isOp(",")) commas.push_back(k);
    }
    if (commas.empty() || commas.size() > 2) return;
    const size_t valueEnd = commas.size() == 2 ? commas[1] : to - 1;
    if (valueEnd == commas[0] + 2 && isString(commas[0] + 1)) mark(commas[0] + 1);
  }

  std::vector<Token>& m_t;
  Dialect m_d;
  std::vector<ShapeLiteral>& m_out;
};

// The key of a statement's shape: every token but the marked literals, which stand by their kind.
QString shapeKey(const std::vector<Token>& toks) {
  QString key;
  key.reserve(qsizetype(toks.size()) * 8);
  for (const Token& t : toks) {
    key += QChar(ushort('A' + int(t.kind)));
    if (t.slot) {
      key += t.kind == Token::Number ? QLatin1Char('n') : t.national ? QLatin1Char('N') : QLatin1Char('s');
      continue;
    }
    if (t.national) key += QLatin1Char('N');
    key += QString::number(t.text.size());
    key += QLatin1Char(':');
    key += t.text;
  }
  return key;
}

// A decimal text (an optional '-', digits, an optional point and digits) whose double SQLite's own
// reading gives exactly (the correctly rounded one): a whole number below 2^53 over a power of ten of
// at most four, which the extended precision SQLite divides in rounds only once. The quotient of the
// two, both exact doubles, is that double. Other texts are read by SQLite itself.
bool exactDecimal(const QString& text, double* out) {
  static constexpr double kTens[] = {1, 10, 100, 1000, 10000};
  QStringView t(text);
  const bool negative = t.startsWith(QLatin1Char('-'));
  if (negative) t = t.mid(1);
  const qsizetype point = t.indexOf(QLatin1Char('.'));
  QStringView whole = point < 0 ? t : t.left(point);
  QStringView fraction = point < 0 ? QStringView() : t.mid(point + 1);
  while (!fraction.isEmpty() && fraction.back() == QLatin1Char('0')) fraction.chop(1);
  if ((whole.isEmpty() && point < 0) || fraction.size() > 4) return false;
  quint64 s = 0;
  for (QStringView part : {whole, fraction})
    for (QChar c : part) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
      s = s * 10 + quint64(c.unicode() - '0');
      if (s >= (quint64(1) << 53)) return false;
    }
  const double d = double(s) / kTens[fraction.size()];
  *out = negative ? -d : d;
  return true;
}

} // namespace

std::shared_ptr<const ParsedBatch> Session::parseBatch(const QString& sql, int* paramCount) {
  return parseStatements(sql, paramCount, nullptr);
}

bool markedLiterals(const QString& sql, Dialect dialect, std::vector<ShapeLiteral>* literals) {
  literals->clear();
  int params = 0;
  std::vector<Statement> statements = splitBatch(tokenize(sql, dialect, &params));
  if (params == 0 && statements.size() == 1 && Marker(statements[0].tokens, dialect, *literals).run()) return true;
  literals->clear();
  return false;
}

std::shared_ptr<const ParsedBatch> Session::parseStatements(const QString& sql, int* paramCount,
                                                            std::vector<ShapeLiteral>* literals) {
  if (!literals) return readStatements(sql, paramCount, nullptr);
  // the plain form by one scan: a skeleton met before gives its batch at once; met for the first
  // time, the full reading decides, and the skeleton is kept only where both find the same literals
  QString& skeleton = m_skeleton;
  std::vector<ShapeLiteral>& scanned = m_scannedLiterals;  // the literals of a statement run before, their room reused
  if (!scanLiteralShape(sql, dialect(), &skeleton, &scanned, &m_scannedHead)) return readStatements(sql, paramCount, literals);
  if (m_lastSkeletonBatch && skeleton == m_lastSkeleton) {
    *paramCount = 0;
    literals->swap(scanned);
    return m_lastSkeletonBatch;
  }
  if (auto kept = m_scannedShapes.find(skeleton)) {
    *paramCount = 0;
    literals->swap(scanned);
    m_lastSkeleton = skeleton;
    m_lastSkeletonBatch = kept;
    return kept;
  }
  auto batch = readStatements(sql, paramCount, literals);
  if (!literals->empty() && *literals == scanned) m_scannedShapes.insert(skeleton, batch);
  return batch;
}

std::shared_ptr<const ParsedBatch> Session::readStatements(const QString& sql, int* paramCount,
                                                           std::vector<ShapeLiteral>* literals) {
  if (auto kept = m_rewrites.find(sql)) {
    if (literals) literals->clear();
    *paramCount = kept->paramCount;
    return kept;
  }
  auto batch = std::make_shared<ParsedBatch>();
  batch->statements = splitBatch(tokenize(sql, dialect(), &batch->paramCount));
  *paramCount = batch->paramCount;
  if (literals && batch->paramCount == 0 && batch->statements.size() == 1 &&
      Marker(batch->statements[0].tokens, dialect(), *literals).run()) {
    const QString key = shapeKey(batch->statements[0].tokens);
    if (auto kept = m_shapes.find(key)) return kept;
    batch->rewrites.resize(1);
    m_shapes.insert(key, batch);
    return batch;
  }
  if (literals) literals->clear();
  for (Statement& st : batch->statements)
    for (Token& t : st.tokens) t.slot = 0;
  batch->rewrites.resize(batch->statements.size());
  if (sql.size() <= RewriteCache::kLongestKeptBatch) m_rewrites.insert(sql, batch);
  return batch;
}

Translation Session::rewriteShape(const Statement& st, RewriteSlot* slot, const std::vector<ShapeLiteral>& literals) {
  try {
    return rewrite(st, slot);
  } catch (const Error&) {
    // the statement's own text, for its own words in the error
    Statement written = st;
    for (Token& t : written.tokens) {
      if (!t.slot) continue;
      const ShapeLiteral& l = literals[size_t(t.slot - 1)];
      t.text = l.text;
      t.national = l.national;
      t.slot = 0;
    }
    return translate(written, *this);
  }
}

QVariantList Session::literalParams(const Translation& tr, const std::vector<ShapeLiteral>& literals) {
  QVariantList out(qsizetype(literals.size()));
  std::vector<bool> converted(literals.size());
  // the columns' types read once for the rewrite that every row of a copy runs
  if (!(m_slotTypesOf == tr.convertedSlots)) {
    m_slotTypes.clear();
    for (const auto& slot : tr.convertedSlots) m_slotTypes.push_back(keptSqlType(slot.second));
    m_slotTypesOf = tr.convertedSlots;
  }
  for (qsizetype c = 0; c < tr.convertedSlots.size(); ++c) {
    const int slot = tr.convertedSlots[c].first;
    const ShapeLiteral& l = literals[size_t(slot - 1)];
    Literal lit;
    if (l.kind == Token::String) lit = Literal{Literal::Text, l.text, l.national};
    else lit = Literal{numberKind(l.text), l.sign.isEmpty() ? l.text : l.sign + l.text, false};
    const StoredValue v = storedValue(m_slotTypes[size_t(c)], lit, m_dateOrder);
    QVariant& p = out[slot - 1];
    switch (v.kind) {
    case StoredValue::AsWritten: continue;  // read below, its sign with it (the whole value is the parameter)
    case StoredValue::Null: p = QVariant(); break;
    case StoredValue::Integer: p = QVariant(qlonglong(v.i)); break;
    case StoredValue::Real: p = QVariant(realAsWritten(v.d)); break;
    case StoredValue::Text: p = QVariant(v.text); break;
    }
    converted[size_t(slot - 1)] = true;
  }
  // any other literal as SQLite reads it: a text, an integer, or any other number as a double
  for (size_t k = 0; k < literals.size(); ++k) {
    if (converted[k]) continue;
    const ShapeLiteral& l = literals[k];
    bool integer = false;
    const qlonglong i = l.kind == Token::Number ? literalInteger(l.text, &integer) : 0;
    QVariant& p = out[qsizetype(k)];
    if (l.kind == Token::String) p = QVariant(l.text.isNull() ? QStringLiteral("") : l.text);
    else if (integer) p = QVariant(i);
    else p = QVariant(sqliteReal(l.text));
  }
  // a signed number the rewrite took whole (a column converting its values kept it as written)
  for (const auto& [slot, declared] : tr.convertedSlots) {
    const ShapeLiteral& l = literals[size_t(slot - 1)];
    QVariant& p = out[slot - 1];
    if (!converted[size_t(slot - 1)] && l.sign == QLatin1String("-"))
      p = p.typeId() == QMetaType::LongLong ? QVariant(-p.toLongLong()) : QVariant(-p.toDouble());
  }
  return out;
}

// The columns' declared types read once: the same few come with every row of a copy.
SqlType Session::keptSqlType(const QString& declared) {
  const auto it = m_declaredTypes.constFind(declared);
  if (it != m_declaredTypes.constEnd()) return *it;
  if (m_declaredTypes.size() >= 256) m_declaredTypes.clear();
  const SqlType t = sqlTypeOf(declared);
  m_declaredTypes.insert(declared, t);
  return t;
}

// The double SQLite reads from the shortest text of `d`, the text a folded literal is written with.
// Where that text is a plain decimal exactDecimal reads (at most four decimals, below 2^53), SQLite
// reads `d` itself, which the text was made to give back: the text need not be made.
double Session::realAsWritten(double d) {
  // a short decimal below 2^53: SQLite reads its shortest text as the double nearest to it, `d`
  if (d != 0 && qx::vb::IsShortDecimal(d, 9007199254740992.0)) return d;
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  if (r.ec == std::errc() && d != 0) {  // a zero's sign is as Qt writes it
    const char* c = buf;
    if (c < r.ptr && *c == '-') ++c;
    quint64 s = 0;
    int decimals = -1;  // none before the point
    bool plain = c < r.ptr;
    for (; plain && c < r.ptr; ++c) {
      if (*c == '.' && decimals < 0) {
        decimals = 0;
        continue;
      }
      if (*c < '0' || *c > '9') plain = false;
      else {
        s = s * 10 + quint64(*c - '0');
        if (decimals >= 0) ++decimals;
        if (s >= (quint64(1) << 53) || decimals > 4) plain = false;
      }
    }
    if (plain) return d;
  }
  return sqliteReal(QString::number(d, 'g', QLocale::FloatingPointShortest));
}

// The double SQLite reads from a number's text, as it reads it in a statement.
double Session::sqliteReal(const QString& text) {
  double d = 0;
  if (exactDecimal(text, &d)) return d;
  TrustedScope t(m_trusted);
  if (!m_castReal && sqlite3_prepare_v2(m_db, "SELECT CAST(?1 AS REAL)", -1, &m_castReal, nullptr) != SQLITE_OK) {
    sqlite3_finalize(m_castReal);
    m_castReal = nullptr;
    return text.toDouble();
  }
  sqlite3_bind_text16(m_castReal, 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
  if (sqlite3_step(m_castReal) == SQLITE_ROW) d = sqlite3_column_double(m_castReal, 0);
  sqlite3_reset(m_castReal);
  return d;
}

} // namespace qx::db::embedded
