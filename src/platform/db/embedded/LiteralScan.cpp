// One scan of the plain INSERT … VALUES of literals that programs send row after row (a table copy
// writes one per source row): the statement's shape found without the tokens, statements and
// marking of the full reading. The scan takes only what it reads exactly as the lexer reads it and
// gives up on anything else (comments, parameters, quoted names in double quotes, several groups,
// expressions), so that the full reading decides every other text.

#include "platform/db/embedded/RewriteCache.h"

#include <algorithm>

namespace qx::db::embedded {

namespace {

// Stands for a literal's content in a skeleton; a text holding it is not scanned.
constexpr char16_t kMark = 0x01;
constexpr size_t kMostLiterals = 2000;  // as the marking: more and the statement runs as written

bool isBlank(char16_t c) { return c == ' ' || (c >= 9 && c <= 13); }
bool isLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }

class Scan {
public:
  Scan(const QString& sql, Dialect d, QString& skeleton, std::vector<ShapeLiteral>& out)
      : m_s(reinterpret_cast<const char16_t*>(sql.utf16())), m_n(sql.size()), m_d(d), m_k(skeleton), m_out(out) {}

  bool run(QString* lastHead) {
    m_k.resize(0);  // its room kept for the next statement
    m_k.reserve(m_n);
    // the head read last time, to the character after its VALUES (which ends that word), read the
    // same again: the statements of a copy differ only after it
    const qsizetype known = lastHead ? lastHead->size() : 0;
    if (known > 0 && known <= m_n && QStringView(m_s, known) == QStringView(*lastHead)) {
      m_i = known - 1;
    } else {
      if (!head()) return false;
      if (lastHead) {
        if (m_i < m_n) *lastHead = QStringView(m_s, m_i + 1).toString();
        else lastHead->clear();
      }
    }
    blanks();
    if (!op('(')) return false;
    for (;;) {
      blanks();
      if (!item()) return false;
      blanks();
      if (op(',')) continue;
      if (op(')')) break;
      return false;
    }
    blanks();
    if (m_i != m_n || m_count == 0 || m_count > kMostLiterals) return false;
    m_out.resize(m_count);
    keep(m_n);
    return true;
  }

private:
  // The next literal, where the vector given held one already: the texts of the last statement's
  // literals take those of this one in their room, without new ones made for every row of a copy.
  ShapeLiteral& next(Token::Kind kind, bool national, const QString& sign) {
    if (m_count == m_out.size()) m_out.emplace_back();
    ShapeLiteral& l = m_out[m_count++];
    l.kind = kind;
    l.national = national;
    l.sign = sign;
    return l;
  }

  // The head: INSERT, then names, words and parentheses, to the first VALUES outside them.
  bool head() {
    blanks();
    if (!word() || !sameWord(m_word, "INSERT")) return false;
    int depth = 0;
    for (;;) {
      blanks();
      if (m_i >= m_n) return false;
      const char16_t c = m_s[m_i];
      if (isLetter(c)) {
        if (!word()) return false;
        if (depth == 0 && sameWord(m_word, "VALUES")) return true;
      } else if (c == '[') {
        if (!bracketed()) return false;
      } else if (c == '(' || c == ')' || c == ',' || c == '.') {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        copy(1);
      } else {
        return false;
      }
    }
  }

  // The skeleton is the text with each literal (its quotes, its N, its digits) put as a mark: the
  // text read since the last literal is written at once when the next one is marked.
  void keep(qsizetype to) {
    if (to > m_kept) m_k.append(reinterpret_cast<const QChar*>(m_s + m_kept), to - m_kept);
    m_kept = to;
  }
  void mark(qsizetype from, char16_t kind) {
    keep(from);
    m_k += QChar(kMark);
    m_k += QChar(kind);
    m_kept = m_i;
  }
  void copy(qsizetype len) { m_i += len; }
  void blanks() {
    while (m_i < m_n && isBlank(m_s[m_i])) ++m_i;
  }
  bool op(char16_t c) {
    if (m_i >= m_n || m_s[m_i] != c) return false;
    copy(1);
    return true;
  }
  // A word of letters, digits and '_' (none of the lexer's other word characters after it).
  bool word() {
    const qsizetype from = m_i;
    if (m_i >= m_n || !isLetter(m_s[m_i])) return false;
    while (m_i < m_n && (isLetter(m_s[m_i]) || isDigit(m_s[m_i]))) ++m_i;
    if (m_i < m_n && (m_s[m_i] >= 0x80 || m_s[m_i] == '@' || m_s[m_i] == '#' || m_s[m_i] == '$' || m_s[m_i] == '\'')) return false;
    m_word = QStringView(m_s + from, m_i - from);
    return true;
  }
  // [name], "]]" inside: written as it stands.
  bool bracketed() {
    for (++m_i; m_i < m_n; ++m_i) {
      const char16_t c = m_s[m_i];
      if (c == 0 || c == kMark) return false;
      if (c != ']') continue;
      if (m_i + 1 < m_n && m_s[m_i + 1] == ']') {
        ++m_i;
        continue;
      }
      ++m_i;
      return true;
    }
    return false;
  }
  // A text literal at m_i ('…' or N'…'), marked.
  bool text() {
    const qsizetype start = m_i;
    const bool national = m_s[m_i] == 'N' || m_s[m_i] == 'n';
    m_i += national ? 2 : 1;
    const qsizetype from = m_i;
    bool doubled = false;
    for (;; ++m_i) {
      if (m_i >= m_n) return false;
      const char16_t c = m_s[m_i];
      if (c == 0 || c == kMark) return false;
      if (c != '\'') continue;
      if (m_i + 1 < m_n && m_s[m_i + 1] == '\'') {
        doubled = true;
        ++m_i;
        continue;
      }
      break;
    }
    QStringView raw(m_s + from, m_i - from);
    ++m_i;
    QString& value = next(Token::String, national, QString()).text;
    if (raw.isEmpty()) {
      value = QString();  // as the lexer holds it: an empty text is a null one
    } else {
      value.resize(raw.size());
      QChar* out = value.data();
      qsizetype n = 0;
      for (qsizetype k = 0; k < raw.size(); ++k) {
        out[n++] = raw[k];
        if (doubled && raw[k] == QLatin1Char('\'')) ++k;  // the quote doubled inside stands once
      }
      value.truncate(n);
    }
    mark(start, national ? 'N' : 's');
    return true;
  }
  bool textAhead() const {
    if (m_i >= m_n) return false;
    if (m_s[m_i] == '\'') return true;
    return (m_s[m_i] == 'N' || m_s[m_i] == 'n') && m_i + 1 < m_n && m_s[m_i + 1] == '\'';
  }
  // A number as the lexer reads one, up to a blank, ',' or ')'; `sign` written before it.
  bool number(const QString& sign) {
    const qsizetype from = m_i;
    while (m_i < m_n && isDigit(m_s[m_i])) ++m_i;
    if (m_i < m_n && m_s[m_i] == '.') {
      ++m_i;
      while (m_i < m_n && isDigit(m_s[m_i])) ++m_i;
    }
    bool exponent = false;
    if (m_i < m_n && (m_s[m_i] == 'e' || m_s[m_i] == 'E')) {
      qsizetype j = m_i + 1;
      if (j < m_n && (m_s[j] == '+' || m_s[j] == '-')) ++j;
      if (j >= m_n || !isDigit(m_s[j])) return false;
      while (j < m_n && isDigit(m_s[j])) ++j;
      m_i = j;
      exponent = true;
    }
    if (m_i < m_n && !isBlank(m_s[m_i]) && m_s[m_i] != ',' && m_s[m_i] != ')') return false;
    const QStringView t(m_s + from, m_i - from);
    // a negative number too big for an integer is no literal of the shape (as the marking leaves it)
    if (!sign.isEmpty() && !exponent && !t.contains(QLatin1Char('.'))) {
      bool fits = false;
      (void)t.toLongLong(&fits);
      if (!fits) return false;
    }
    QString& text = next(Token::Number, false, sign).text;
    text.resize(t.size());
    std::copy(t.begin(), t.end(), text.data());
    mark(from, 'n');
    return true;
  }
  bool numberAhead(qsizetype at) const {
    return at < m_n && (isDigit(m_s[at]) || (m_s[at] == '.' && at + 1 < m_n && isDigit(m_s[at + 1])));
  }
  // Words, digits, blanks and balanced parentheses (a type, a style), up to ',' or ')' outside them.
  bool plain() {
    int depth = 0;
    while (m_i < m_n) {
      const char16_t c = m_s[m_i];
      if (depth == 0 && (c == ',' || c == ')')) return true;
      if (isLetter(c)) {
        if (!word()) return false;
        continue;
      }
      if (isDigit(c)) {
        while (m_i < m_n && isDigit(m_s[m_i])) ++m_i;
        if (m_i < m_n && (isLetter(m_s[m_i]) || m_s[m_i] == '.')) return false;
        continue;
      }
      if (c == '(') ++depth;
      else if (c == ')') --depth;
      else if (!isBlank(c)) return false;
      copy(1);
    }
    return false;
  }
  // One value of the group.
  bool item() {
    if (m_i >= m_n) return false;
    const char16_t c = m_s[m_i];
    if (textAhead()) return text();
    if (numberAhead(m_i)) return number(QString());
    if ((c == '-' || c == '+') && numberAhead(m_i + 1)) {
      copy(1);
      return number(c == '-' ? QStringLiteral("-") : QStringLiteral("+"));
    }
    if (!isLetter(c) || !word()) return false;
    const bool convert = sameWord(m_word, "CONVERT");
    const bool cdate = sameWord(m_word, "CDATE");
    if (m_d == Dialect::TSql ? !convert : !cdate) return false;
    blanks();
    if (!op('(')) return false;
    blanks();
    if (cdate) {
      if (!textAhead() || !text()) return false;
      blanks();
      return op(')');
    }
    // CONVERT(type, '…'[, style])
    if (!plain() || !op(',')) return false;
    blanks();
    if (!textAhead() || !text()) return false;
    blanks();
    if (op(',')) {
      blanks();
      if (!plain()) return false;
    }
    return op(')');
  }

  const char16_t* m_s;
  qsizetype m_n;
  qsizetype m_i = 0;
  qsizetype m_kept = 0;  // the text before it is in the skeleton
  Dialect m_d;
  QString& m_k;
  std::vector<ShapeLiteral>& m_out;
  size_t m_count = 0;  // the literals read so far
  QStringView m_word;
};

} // namespace

bool operator==(const ShapeLiteral& a, const ShapeLiteral& b) {
  return a.kind == b.kind && a.national == b.national && a.text == b.text && a.sign == b.sign &&
         a.text.isNull() == b.text.isNull();
}

bool scanLiteralShape(const QString& sql, Dialect dialect, QString* skeleton, std::vector<ShapeLiteral>* literals,
                      QString* lastHead) {
  if (Scan(sql, dialect, *skeleton, *literals).run(lastHead)) return true;
  literals->clear();
  return false;
}

} // namespace qx::db::embedded
