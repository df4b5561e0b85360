/*
 * Cuts SQL text into tokens in one pass from left to right, and writes names and texts back as
 * quoted SQL. Each turn of the main loop looks at the current character, lets the first branch
 * that fits read a whole token, and leaves the index just after it. Branch order therefore carries
 * meaning: comments come before operators, prefixed literals before words, and two-character
 * operators before single ones. A character that fits no branch ends the reading with an
 * exception, so a caller gets the full token list or none. The quoting functions share one routine
 * that doubles inner quotes, the reverse of what the reading undoes.
 */
#include "platform/db/embedded/Lexer.h"

#include "platform/db/embedded/ServerError.h"
#include "platform/sqltext/SqlScanner.h"

#include <iterator>

namespace qx::db::embedded {

namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == '_'; }
// '@', '#' and '$' may continue a word but not start one: a#b is one Word, while #b goes to the
// '#' branch.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '@' || c == '#' || c == '$'; }

// Line breaks become blanks so that the quoted piece stays on one line of the message.
QString excerpt(const QString& sql, int pos) {
  QString s = sql.mid(pos, 20);
  s.replace('\n', ' ').replace('\r', ' ');
  return s;
}

} // namespace

std::vector<Token> tokenize(const QString& sql, Dialect dialect, int* paramCount) {
  // A NUL character would end the text where SQLite reads it (its "unrecognized token"): the
  // statement is refused as SQL Server refuses a character it cannot read.
  if (const qsizetype nul = sql.indexOf(QChar(0)); nul >= 0) {
    // Names the last word before the NUL, cut to its final 20 characters: "SELECT a", NUL, "b"
    // reports 'a'. With only blanks before the NUL, the text after it is used instead.
    QString near = sql.left(nul).simplified().section(QLatin1Char(' '), -1).right(20);
    if (near.isEmpty()) near = sql.mid(nul + 1, 20).remove(QChar(0)).simplified();
    throw serverError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(near));
  }
  std::vector<Token> out;
  const int n = sql.size();
  out.reserve(size_t(n / 4 + 8));  // about one token in four characters: grown rarely
  int i = 0;
  // Counted in a local and stored only at the end: a text that throws leaves the caller's count as
  // it was.
  int params = paramCount ? *paramCount : 0;
  auto push = [&](Token::Kind k, QString text, int pos) {
    Token t;
    t.kind = k;
    t.text = std::move(text);
    t.pos = pos;
    out.push_back(std::move(t));
  };
  while (i < n) {
    const QChar c = sql[i];
    if (c.isSpace()) { ++i; continue; }
    // comments: "--" to the end of the line, "/* */" nesting as T-SQL nests them
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const qsizetype end = sqltext::blockCommentEnd(sql, i);
      if (end < 0)
        throw serverError(113, QStringLiteral("Missing end comment mark '*/' (comentário aberto em \"%1\").")
                                   .arg(excerpt(sql, i)));
      i = int(end);
      continue;
    }
    const int start = i;
    // text literals, N'…' included; in the desktop dialect "…" is a text literal too
    const bool national = (c == 'N' || c == 'n') && i + 1 < n && sql[i + 1] == '\'';
    // Must stand before the word branch, or N'abc' would split into the word N and a text. It also
    // takes '"' away from the name branch below when the dialect is Access.
    if (c == '\'' || national || (dialect == Dialect::Access && c == '"')) {
      // Only the sign that opened the literal closes it, so in Access "it's" is one text.
      const QChar q = national ? QChar('\'') : c;
      i += national ? 2 : 1;
      // Stays a null QString for ''. The literal scan stores null there too, and comparing
      // ShapeLiterals tells null from empty, so both readings must agree.
      QString value;
      bool closed = false;
      while (i < n) {
        if (sql[i] == q) {
          // A doubled quote adds one and reading goes on: 'it''s' gives it's, and '''' gives a
          // single apostrophe.
          if (i + 1 < n && sql[i + 1] == q) { value += q; i += 2; continue; }
          ++i;
          closed = true;
          break;
        }
        value += sql[i++];
      }
      if (!closed)
        throw serverError(105, QStringLiteral("Unclosed quotation mark after the character string '%1'.")
                                   .arg(value.left(40)));
      push(Token::String, value, start);
      out.back().national = national;
      continue;
    }
    // bracketed and double-quoted names
    if (c == '[' || c == '"') {
      // Only the closing sign is doubled inside a name: [a]]b] gives a]b, and a '[' inside is an
      // ordinary character.
      const QChar close = c == '[' ? QChar(']') : QChar('"');
      ++i;
      QString name;
      bool closed = false;
      while (i < n) {
        if (sql[i] == close) {
          if (i + 1 < n && sql[i + 1] == close) { name += close; i += 2; continue; }
          ++i;
          closed = true;
          break;
        }
        name += sql[i++];
      }
      if (!closed)
        throw serverError(105, QStringLiteral("Unclosed quotation mark after the character string '%1'.")
                                   .arg(name.left(40)));
      // The separate kind keeps [select] from matching isWord("select"), which accepts Word tokens
      // alone.
      push(Token::QuotedId, name, start);
      continue;
    }
    // numbers, binary constants
    if (c.isDigit() || (c == '.' && i + 1 < n && sql[i + 1].isDigit())) {
      // Tested before the decimal reading, which would stop after the 0 and leave x1F as a word. A
      // bare 0x gives a Binary token with empty text.
      if (c == '0' && i + 1 < n && (sql[i + 1] == 'x' || sql[i + 1] == 'X')) {
        i += 2;
        const int h = i;
        while (i < n && (sql[i].isDigit() || QStringLiteral("abcdefABCDEF").contains(sql[i]))) ++i;
        push(Token::Binary, sql.mid(h, i - h), start);
        continue;
      }
      while (i < n && sql[i].isDigit()) ++i;
      if (i < n && sql[i] == '.') {
        ++i;
        while (i < n && sql[i].isDigit()) ++i;
      }
      if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
        // Looks ahead with j and moves i only once a digit is found: 1e-3 is one number, while 1e
        // becomes the number 1 and the word e.
        int j = i + 1;
        if (j < n && (sql[j] == '+' || sql[j] == '-')) ++j;
        if (j < n && sql[j].isDigit()) {
          i = j;
          while (i < n && sql[i].isDigit()) ++i;
        }
      }
      push(Token::Number, sql.mid(start, i - start), start);
      continue;
    }
    if (c == '@') {
      // The signs stay in the token's text, unlike the quotes of literals and names.
      const bool sys = i + 1 < n && sql[i + 1] == '@';
      i += sys ? 2 : 1;
      while (i < n && isWordChar(sql[i])) ++i;
      push(sys ? Token::SysVariable : Token::Variable, sql.mid(start, i - start), start);
      continue;
    }
    if (c == '#') {
      if (dialect == Dialect::Access) {
        // The next '#' always closes the date, with no doubling, and the content is not checked
        // here: #2020-01-31# gives 2020-01-31.
        const int close = sql.indexOf('#', i + 1);
        if (close < 0)
          throw serverError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(excerpt(sql, start)));
        push(Token::DateLit, sql.mid(i + 1, close - i - 1), start);
        i = close + 1;
        continue;
      }
      ++i;
      if (i < n && sql[i] == '#') ++i;
      while (i < n && isWordChar(sql[i])) ++i;
      push(Token::TempName, sql.mid(start, i - start), start);
      continue;
    }
    if (isWordStart(c)) {
      while (i < n && isWordChar(sql[i])) ++i;
      push(Token::Word, sql.mid(start, i - start), start);
      continue;
    }
    if (c == '?') {
      ++i;
      // Raised before use, so numbering starts at 1, or at 3 when the caller passed a count of 2.
      push(Token::Param, QString::number(++params), start);
      continue;
    }
    // operators (their texts made once and shared by every token)
    static const char* const two[] = {"<=", ">=", "<>", "!=", "!<", "!>", "::", "||"};
    static const std::vector<QString> twoTexts = [] {
      std::vector<QString> v;
      for (const char* op : two) v.push_back(QString::fromLatin1(op));
      return v;
    }();
    static const QString ones = QStringLiteral("(),.;+-*/%=<>&|^~:{}");
    static const std::vector<QString> oneTexts = [] {
      std::vector<QString> v;
      for (const QChar o : ones) v.push_back(QString(o));
      return v;
    }();
    bool matched = false;
    // Pairs are tried first, so a<=b yields "<=" and not "<" followed by "=".
    for (size_t k = 0; k < std::size(two); ++k) {
      if (i + 1 < n && sql[i] == QLatin1Char(two[k][0]) && sql[i + 1] == QLatin1Char(two[k][1])) {
        push(Token::Op, twoTexts[k], start);
        i += 2;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    // The position in `ones` is also the index into `oneTexts`, which is built from it in the same
    // order.
    if (const qsizetype k = ones.indexOf(c); k >= 0) {
      push(Token::Op, oneTexts[size_t(k)], start);
      ++i;
      continue;
    }
    // Reached, for example, by a '!' that starts no pair, or by a stray ']'.
    throw serverError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(excerpt(sql, start)));
  }
  if (paramCount) *paramCount = params;
  return out;
}

void appendQuoted(QString& out, const QString& text, QChar quote) {
  out += quote;
  if (!text.contains(quote)) {
    out += text;
  } else {
    // Each inner quote is written twice: O'Brien between apostrophes becomes 'O''Brien'.
    for (const QChar c : text) {
      if (c == quote) out += quote;
      out += c;
    }
  }
  out += quote;
}

namespace {

QString quoted(const QString& text, QChar quote) {
  QString s;
  // Room for the text and its two outer quotes; doubled inner ones can still make it grow.
  s.reserve(text.size() + 2);
  appendQuoted(s, text, quote);
  return s;
}

} // namespace

QString quoteIdent(const QString& name) { return quoted(name, QLatin1Char('"')); }

QString quoteString(const QString& value) { return quoted(value, QLatin1Char('\'')); }

} // namespace qx::db::embedded
