#pragma once
// The tokenizer of the embedded server's SQL front end: T-SQL (and the desktop-file dialect) split
// into tokens, so that every rewrite works on names, literals and operators, never on raw text.

#include <QString>
#include <vector>

namespace qx::db::embedded {

enum class Dialect { TSql, Access };

struct Token {
  enum Kind {
    Word,        // a keyword or a plain identifier, as written
    QuotedId,    // [name] or "name"; `text` holds the name itself (doubled ]] or "" undone)
    String,      // '…' or N'…'; `text` holds the value (doubled '' undone)
    Number,      // 12, 1.5, .5, 1e3
    Binary,      // 0x1F…; `text` holds the hex digits
    Variable,    // @name
    SysVariable, // @@NAME
    TempName,    // #name or ##name (T-SQL temporary tables)
    DateLit,     // #…# of the desktop dialect; `text` holds what stands between the signs
    Param,       // a '?' marker; `text` holds its 1-based number in the batch
    Op,          // punctuation and operators: ( ) , . ; + - * / % = < > <= >= <> != !< !> & | ^ ~
    Raw,         // text made by a rewrite, emitted as it stands
  };
  Kind kind = Raw;
  QString text;
  int pos = 0;            // offset in the source text (for messages)
  bool national = false;  // N'…'
  int slot = 0;           // a literal made the statement's parameter ?slot (a statement run by its shape)

  bool is(Kind k) const { return kind == k; }
  bool isWord(const char* w) const;
  bool isOp(const char* o) const;
  bool isNameLike() const { return kind == Word || kind == QuotedId || kind == TempName; }
};

// Whether `text` is the ASCII word `w` in any case. The rewriter asks this of every token many times
// over, so ASCII texts are compared here; a text with other characters is compared as Qt compares
// without case.
inline bool sameWord(QStringView text, const char* w) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    const char16_t k = char16_t(static_cast<unsigned char>(w[i]));
    if (k == 0) return false;
    if (c >= 0x80) return text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    if (c != k && (c < 'a' || c > 'z' || c - 32 != k) && (c < 'A' || c > 'Z' || c + 32 != k)) return false;
  }
  return w[n] == 0;
}

inline bool Token::isWord(const char* w) const { return kind == Word && sameWord(text, w); }

inline bool Token::isOp(const char* o) const {
  if (kind != Op) return false;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i)
    if (o[i] == 0 || text[i].unicode() != char16_t(static_cast<unsigned char>(o[i]))) return false;
  return o[n] == 0;
}

// Splits the text into tokens, dropping blanks and comments. Throws qx::db::Error on an unclosed
// quote, bracket or comment. The '?' markers are numbered on from *paramCount (when given), which
// receives the count at the end.
std::vector<Token> tokenize(const QString& sql, Dialect dialect, int* paramCount = nullptr);

// A name as SQLite reads it: double quotes, inner quotes doubled.
QString quoteIdent(const QString& name);
// A text literal as SQLite reads it: apostrophes doubled.
QString quoteString(const QString& value);
// `text` between two `quote` signs, inner ones doubled, appended to `out` (as the two above write
// it, without a copy of its own: the front end quotes names and texts for every statement).
void appendQuoted(QString& out, const QString& text, QChar quote);

} // namespace qx::db::embedded
