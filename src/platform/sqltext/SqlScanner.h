#pragma once
// T-SQL text read as SQL Server reads it, for every part of the program that looks into SQL it
// did not write: where quoted texts, quoted names and comments begin and end. Block comments nest
// ("/* a /* b */ c */" is one comment), a line comment runs to the end of its line, and nothing
// opens inside a text, a name or a comment.

#include <QString>
#include <QStringView>

namespace qx::sqltext {

enum class PartKind {
  Code,          // anything else: words, numbers, operators, blanks
  String,        // '…' with '' inside (the N of N'…' is code)
  QuotedName,    // […] with ]] inside, "…" with "" inside
  LineComment,   // "--" up to the line break (CR or LF), which is not part of it
  BlockComment,  // "/*" up to its matching "*/"
};

struct Part {
  PartKind kind = PartKind::Code;
  qsizetype start = 0;  // first character
  qsizetype end = 0;    // one past the last character
  bool closed = true;   // false for a text, name or block comment that the text ends inside
};

struct ScanOptions {
  // The "[" of a listing's command block "#[" opens no name.
  bool commandBlocks = false;
};

// Walks a text part by part, in order; together the parts cover every character once.
class Scanner {
public:
  explicit Scanner(QStringView text, ScanOptions options = {}) : m_text(text), m_options(options) {}
  // The next part; false at the end of the text.
  bool next(Part& part);

private:
  QStringView m_text;
  ScanOptions m_options;
  qsizetype m_pos = 0;
};

// Where the block comment that opens with "/*" at `i` ends: just after its matching "*/", the
// comments it holds counted; -1 when the text ends inside it.
qsizetype blockCommentEnd(QStringView text, qsizetype i);

// The first statement of the text that begins, ends or marks a transaction (BEGIN [DISTRIBUTED]
// TRAN[SACTION], COMMIT, ROLLBACK, SAVE TRAN[SACTION], each with its TRAN, TRANSACTION or WORK),
// named by its words in upper case ("COMMIT TRANSACTION"); empty when there is none. Words inside
// texts, names and comments, parts of longer names (COMMITTED, @commit) and names after a "." do not
// count; "BEGIN" alone opens a block and "SET TRANSACTION ISOLATION LEVEL" sets an option.
QString transactionStatement(QStringView text);

} // namespace qx::sqltext
