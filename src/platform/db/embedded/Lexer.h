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

  bool is(Kind k) const { return kind == k; }
  bool isWord(const char* w) const { return kind == Word && text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
  bool isOp(const char* o) const { return kind == Op && text == QLatin1String(o); }
  bool isNameLike() const { return kind == Word || kind == QuotedId || kind == TempName; }
};

// Splits the text into tokens, dropping blanks and comments. Throws qx::db::Error on an unclosed
// quote, bracket or comment. The '?' markers are numbered on from *paramCount (when given), which
// receives the count at the end.
std::vector<Token> tokenize(const QString& sql, Dialect dialect, int* paramCount = nullptr);

// A name as SQLite reads it: double quotes, inner quotes doubled.
QString quoteIdent(const QString& name);
// A text literal as SQLite reads it: apostrophes doubled.
QString quoteString(const QString& value);

} // namespace qx::db::embedded
