/*
 * Splits T-SQL into code, strings, quoted names and comments, and finds the first transaction
 * statement in it. Scanner::next() moves one position through the text; tokens() turns its parts
 * into words, string values and punctuation. transactionStatement() searches those tokens and
 * calls itself on strings that runAsSql() finds to be executed as SQL.
 */
#include "platform/sqltext/SqlScanner.h"

#include <QList>
#include <QStringList>

namespace qx::sqltext {

namespace {

// With "@", "#" and "$" inside words, "#commit" is one word and does not match COMMIT.
bool wordChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '@' || c == '#' || c == '$'; }

// The closing character of the text or name that opens at `i`, or a null character.
QChar closerAt(QStringView t, qsizetype i, const ScanOptions& options) {
  const QChar c = t[i];
  if (c == '\'' || c == '"') return c;
  if (c == '[' && !(options.commandBlocks && i > 0 && t[i - 1] == '#')) return QChar(']');
  return QChar();
}

bool opensComment(QStringView t, qsizetype i) {
  return i + 1 < t.size() && ((t[i] == '-' && t[i + 1] == '-') || (t[i] == '/' && t[i + 1] == '*'));
}

} // namespace

qsizetype blockCommentEnd(QStringView text, qsizetype i) {
  const qsizetype n = text.size();
  int depth = 0;
  while (i < n) {
    if (text[i] == '/' && i + 1 < n && text[i + 1] == '*') {
      ++depth;
      i += 2;
    } else if (text[i] == '*' && i + 1 < n && text[i + 1] == '/') {
      i += 2;
      if (--depth == 0) return i;
    } else {
      ++i;
    }
  }
  return -1;
}

// Each call that returns true takes at least one character, so a loop over it ends. An unclosed
// part runs to the end of the text.
bool Scanner::next(Part& part) {
  const QStringView t = m_text;
  const qsizetype n = t.size();
  qsizetype i = m_pos;
  if (i >= n) return false;
  part.start = i;
  part.closed = true;
  if (t[i] == '-' && i + 1 < n && t[i + 1] == '-') {
    part.kind = PartKind::LineComment;
    i += 2;
    while (i < n && t[i] != '\n' && t[i] != '\r') ++i;
  } else if (t[i] == '/' && i + 1 < n && t[i + 1] == '*') {
    part.kind = PartKind::BlockComment;
    i = blockCommentEnd(t, i);
    if (i < 0) {
      i = n;
      part.closed = false;
    }
  } else if (const QChar close = closerAt(t, i, m_options); !close.isNull()) {
    part.kind = close == '\'' ? PartKind::String : PartKind::QuotedName;
    part.closed = false;
    for (++i; i < n; ++i) {
      if (t[i] != close) continue;
      // In 'it''s' the second quote is followed by another, so both are passed and the string goes
      // on. In "[a]]b]" the doubled "]" works the same way.
      if (i + 1 < n && t[i + 1] == close) {
        ++i;  // doubled: still inside
        continue;
      }
      ++i;
      part.closed = true;
      break;
    }
  } else {
    part.kind = PartKind::Code;
    // The first character needs no test, since the branches above have ruled out an opener there.
    // A lone "-" or "/" is therefore code.
    for (++i; i < n && !opensComment(t, i) && closerAt(t, i, m_options).isNull();) ++i;
  }
  part.end = i;
  m_pos = i;
  return true;
}

namespace {

// The text read as the server splits it into tokens: words, texts (with their value) and single
// characters of punctuation; blanks and comments dropped.
struct Token {
  enum Kind { Word, Text, Other } kind;
  QString text;  // a word as written, a text's value, a punctuation character
  bool is(const char* w) const { return kind == Word && text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
  bool isOther(char c) const { return kind == Other && text.size() == 1 && text[0] == QLatin1Char(c); }
};

QList<Token> tokens(QStringView text) {
  QList<Token> out;
  Scanner scanner(text);
  Part p;
  while (scanner.next(p)) {
    const QStringView s = text.mid(p.start, p.end - p.start);
    if (p.kind == PartKind::String) {
      // An unclosed string has only its opening quote to drop.
      QString value = s.mid(1, s.size() - (p.closed ? 2 : 1)).toString();
      value.replace(QStringLiteral("''"), QStringLiteral("'"));
      out.append({Token::Text, value});
    } else if (p.kind == PartKind::QuotedName) {
      // Kept whole with its quotes and not as a word, so [COMMIT] never matches a keyword.
      out.append({Token::Other, s.toString()});
    } else if (p.kind == PartKind::Code) {
      for (qsizetype i = 0; i < s.size();) {
        if (s[i].isSpace()) {
          ++i;
        } else if (wordChar(s[i])) {
          const qsizetype start = i;
          while (i < s.size() && wordChar(s[i])) ++i;
          out.append({Token::Word, s.mid(start, i - start).toString()});
        } else {
          out.append({Token::Other, QString(s[i])});
          ++i;
        }
      }
    }
  }
  return out;
}

// Whether the text at `k` is SQL that EXEC or sp_executesql runs: EXEC ('…' + '…'), EXEC '…',
// sp_executesql N'…', sp_executesql @stmt = N'…'.
bool runAsSql(const QList<Token>& t, qsizetype k) {
  // Walks back over whatever may stand between the call and its SQL; the first other token
  // decides. From the string in "sp_executesql @stmt = N'…'" it passes N, "=" and @stmt and
  // reaches the procedure. A comma stops it, so a later argument such as a parameter list is not
  // taken for SQL.
  for (qsizetype j = k - 1; j >= 0; --j) {
    const Token& a = t[j];
    if (a.kind == Token::Text || a.isOther('(') || a.isOther('+') || a.isOther('=') || a.is("N") ||
        (a.kind == Token::Word && a.text.startsWith(QLatin1Char('@'))))
      continue;
    return a.is("EXEC") || a.is("EXECUTE") ||
           (a.kind == Token::Word && a.text.endsWith(QLatin1String("sp_executesql"), Qt::CaseInsensitive));
  }
  return false;
}

} // namespace

QString transactionStatement(QStringView text) {
  const QList<Token> t = tokens(text);
  auto word = [&](qsizetype k, std::initializer_list<const char*> words) {
    if (k >= t.size()) return false;
    for (const char* w : words)
      if (t[k].is(w)) return true;
    return false;
  };
  for (qsizetype k = 0; k < t.size(); ++k) {
    if (t[k].kind == Token::Text) {
      if (runAsSql(t, k)) {
        // The value is shorter than the text it came from, having lost a quote at least, so the
        // recursion ends.
        const QString inner = transactionStatement(t[k].text);
        if (!inner.isEmpty()) return inner;
      }
      continue;
    }
    if (t[k].kind != Token::Word || (k > 0 && t[k - 1].isOther('.'))) continue;
    // Index of the statement's last word; it stays -1 where no transaction statement starts at k.
    qsizetype last = -1;
    if (word(k, {"COMMIT", "ROLLBACK"})) {
      last = word(k + 1, {"TRAN", "TRANSACTION", "WORK"}) ? k + 1 : k;
    } else if (word(k, {"BEGIN"})) {
      // BEGIN needs TRAN or TRANSACTION after it, directly or after DISTRIBUTED, whereas COMMIT
      // and ROLLBACK count alone.
      const qsizetype j = word(k + 1, {"DISTRIBUTED"}) ? k + 2 : k + 1;
      if (word(j, {"TRAN", "TRANSACTION"})) last = j;
    } else if (word(k, {"SAVE"}) && word(k + 1, {"TRAN", "TRANSACTION"})) {
      last = k + 1;
    }
    if (last < 0) continue;
    QStringList words;
    for (qsizetype j = k; j <= last; ++j) words << t[j].text.toUpper();
    return words.join(QLatin1Char(' '));
  }
  return QString();
}

} // namespace qx::sqltext
