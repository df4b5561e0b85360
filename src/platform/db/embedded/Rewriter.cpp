/*
 * Turns a tokenized T-SQL or desktop-dialect statement into SQLite statements, or throws an error
 * that names what cannot be done. splitBatch() cuts a batch into statements by their keywords;
 * translate() builds a node tree from one statement's tokens and hands it to a Rewriter method,
 * which edits the nodes in place and renders them to text. Order matters: the structure pass
 * (tables, clauses) comes before the expression pass (names, calls, operators), and conversions to
 * column types work on the nodes both have left. What the caller needs besides the SQL, such as
 * schemas touched and column hints, gathers in the shared Translation.
 */
#include "platform/db/embedded/Rewriter.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/db/embedded/AddedColumn.h"
#include "platform/db/embedded/ColumnValues.h"
#include "platform/db/embedded/RewriteTree.h"
#include "platform/db/embedded/ServerError.h"

namespace qx::db::embedded {

namespace {

using namespace tree;

// ---- words ------------------------------------------------------------------------------------

// A set of upper-case ASCII words (keywords, hints, catalog names).
using WordSet = std::unordered_set<std::string_view>;

// Whether a word is in such a set, whatever its case. The rewriter asks this of most tokens:
// an ASCII word is upper-cased on the stack; any other as Qt upper-cases it.
bool inWords(const WordSet& set, QStringView w) {
  // Words of up to 64 characters are looked up without a heap allocation. The copy loop stops at
  // the first character outside ASCII, and a longer word skips it altogether; both cases end in
  // the Qt path below.
  char buf[64];
  const qsizetype n = w.size();
  if (n <= qsizetype(sizeof buf)) {
    qsizetype i = 0;
    for (; i < n; ++i) {
      const char16_t c = w[i].unicode();
      if (c >= 0x80) break;
      buf[i] = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    // Reaching n means the whole word was ASCII and buf holds it in upper case. For a word such as
    // "año" the loop stops at 1, so half a word is not looked up here.
    if (i == n) return set.count(std::string_view(buf, size_t(n))) > 0;
  }
  // The upper-cased bytes need a variable of their own: the string_view looked up in the next line
  // points into them and would dangle if they were a temporary of an earlier statement.
  const QByteArray up = w.toString().toUpper().toUtf8();
  return set.count(std::string_view(up.constData(), size_t(up.size()))) > 0;
}

// T-SQL's reserved words: never a name unless bracketed.
const WordSet& reservedWords() {
  // The set holds views, not copies. That works because the words are string literals, which live
  // as long as the program; a word built at run time must not be added to a WordSet this way.
  static const WordSet s = [] {
    WordSet r;
    for (const char* w :
         {"ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUTHORIZATION", "BACKUP", "BEGIN", "BETWEEN", "BREAK",
          "BROWSE", "BULK", "BY", "CASCADE", "CASE", "CHECK", "CHECKPOINT", "CLOSE", "CLUSTERED", "COALESCE",
          "COLLATE", "COLUMN", "COMMIT", "COMPUTE", "CONSTRAINT", "CONTAINS", "CONTAINSTABLE", "CONTINUE", "CONVERT",
          "CREATE", "CROSS", "CURRENT", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER",
          "CURSOR", "DATABASE", "DBCC", "DEALLOCATE", "DECLARE", "DEFAULT", "DELETE", "DENY", "DESC", "DISK",
          "DISTINCT", "DISTRIBUTED", "DOUBLE", "DROP", "DUMP", "ELSE", "END", "ERRLVL", "ESCAPE", "EXCEPT", "EXEC",
          "EXECUTE", "EXISTS", "EXIT", "FETCH", "FILE", "FILLFACTOR", "FOR", "FOREIGN", "FREETEXT", "FREETEXTTABLE",
          "FROM", "FULL", "FUNCTION", "GOTO", "GRANT", "GROUP", "HAVING", "HOLDLOCK", "IDENTITY", "IDENTITY_INSERT",
          "IDENTITYCOL", "IF", "IN", "INDEX", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN", "KEY", "KILL",
          "LEFT", "LIKE", "LINENO", "LOAD", "NATIONAL", "NOCHECK", "NONCLUSTERED", "NOT", "NULL", "NULLIF", "OF",
          "OFF", "OFFSETS", "ON", "OPEN", "OPENDATASOURCE", "OPENQUERY", "OPENROWSET", "OPENXML", "OPTION", "OR",
          "ORDER", "OUTER", "OVER", "PERCENT", "PLAN", "PRECISION", "PRIMARY", "PRINT", "PROC", "PROCEDURE",
          "PUBLIC", "RAISERROR", "READ", "READTEXT", "RECONFIGURE", "REFERENCES", "REPLICATION", "RESTORE",
          "RESTRICT", "RETURN", "REVOKE", "RIGHT", "ROLLBACK", "ROWCOUNT", "ROWGUIDCOL", "RULE", "SAVE", "SCHEMA",
          "SELECT", "SESSION_USER", "SET", "SETUSER", "SHUTDOWN", "SOME", "STATISTICS", "SYSTEM_USER", "TABLE",
          "TEXTSIZE", "THEN", "TO", "TOP", "TRAN", "TRANSACTION", "TRIGGER", "TRUNCATE", "TSEQUAL", "UNION",
          "UNIQUE", "UPDATE", "UPDATETEXT", "USE", "USER", "VALUES", "VARYING", "VIEW", "WAITFOR", "WHEN", "WHERE",
          "WHILE", "WITH", "WRITETEXT"})
      r.insert(w);
    return r;
  }();
  return s;
}

// Much of the parsing leans on this test: a bare alias is told from the clause after it by being
// no reserved word. In "t x WHERE" the x is taken as alias, in "t WHERE" nothing is, because WHERE
// is in the set. Removing a word from the set lets it be read as a name.
bool isReserved(QStringView w) { return inWords(reservedWords(), w); }

// Words SQLite keeps for itself that T-SQL lets stand as plain names: quoted when written.
bool sqliteReserved(const QString& w) {
  static const WordSet s = {"AUTOINCREMENT", "DEFERRABLE", "FILTER", "GLOB", "INDEXED", "ISNULL", "LIMIT",
                                  "MATCH", "NOTHING", "NOTNULL", "REGEXP", "RETURNING", "USING", "WINDOW",
                                  "ABORT", "ATTACH", "DETACH", "PRAGMA", "VACUUM", "ANALYZE", "EXPLAIN",
                                  "REINDEX", "RAISE", "TEMP", "TEMPORARY", "VIRTUAL", "WITHOUT", "ROWID",
                                  "_ROWID_", "OID", "CAST", "COLLATE", "ESCAPE", "OFFSET", "REPLACE"};
  return inWords(s, w);
}

// isHintGroup() needs one of these words to take a parenthesis for table hints. A hint missing
// here leaves its group in the statement, where it is read as something else, such as a column
// list, or refused.
const WordSet& hintWords() {
  static const WordSet s = {"NOLOCK", "READUNCOMMITTED", "UPDLOCK", "ROWLOCK", "PAGLOCK", "TABLOCK",
                                  "TABLOCKX", "HOLDLOCK", "XLOCK", "READPAST", "READCOMMITTED",
                                  "READCOMMITTEDLOCK", "REPEATABLEREAD", "SERIALIZABLE", "NOWAIT", "FASTFIRSTROW",
                                  "INDEX", "NOEXPAND", "KEEPIDENTITY", "KEEPDEFAULTS", "IGNORE_CONSTRAINTS",
                                  "IGNORE_TRIGGERS", "FORCESEEK"};
  return s;
}

// A name found here is no stored table: tableRef() writes it as a call of the function named "qx_"
// plus the lower-case word, so SYSFILES becomes qx_sysfiles('db'). A word added here needs a
// function of that name.
const WordSet& catalogViews() {
  static const WordSet s = {"SYSDATABASES", "SYSALTFILES", "SYSFILES", "SYSOBJECTS",
                                  "SYSINDEXES",   "SYSINDEXKEYS", "SYSCOLUMNS"};
  return s;
}

// ---- node tree ----------------------------------------------------------------------------------


// How deeply groups (parentheses, calls, sub-queries) and CASE expressions may nest in a statement.
// Deeper statements are refused with SQL Server's error for them, before any rewrite step recurses
// so far that it could exhaust the stack.
constexpr int kMaxNesting = 200;

// Nodes swallowed by a rewrite are marked first and erased together at the end of the pass.
// Indexes held during the pass, such as the end of a parsed name, stay valid that way, and a long
// statement is compacted once instead of shifted for each name.
void dropGone(NodeSeq& s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](const Node& n) { return n.gone; }), s.end());
}

// The group is marked structured because its content has been through the structure pass already.
// It is not marked done, so the expression pass still goes inside and rewrites its names and
// calls.
Node groupOf(NodeSeq kids) {
  Node n;
  n.kind = Node::Group;
  n.kids = std::move(kids);
  n.structured = true;
  return n;
}

Error syntaxNear(const QString& what) { return serverError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(what)); }

QString nodeText(const Node& n);

QString leafText(const Node& n) {
  const Token& t = n.tok;
  // A slot number means the literal runs as a parameter. It is tested before the kind, so that a
  // text or number with a slot is written as ?N and its value stays out of the SQL.
  if (t.slot) return '?' + QString::number(t.slot);
  switch (t.kind) {
  case Token::Word:
    // Nodes marked done hold SQL the rewriter wrote itself, whose words must stay keywords. A word
    // straight from the statement, such as the column in "INSERT INTO t (limit)", is quoted where
    // SQLite would read it as its own.
    if (!n.done && sqliteReserved(t.text)) return quoteIdent(t.text);
    return t.text;
  case Token::QuotedId:
  case Token::TempName:
    return quoteIdent(t.text);
  case Token::String:
    return quoteString(t.text);
  case Token::Binary:
    // SQLite's blob literals need an even number of hexadecimal digits, while T-SQL accepts an odd
    // one. A zero goes in front then: the digits 123 are written X'0123'.
    return QStringLiteral("X'") + (t.text.size() % 2 ? QStringLiteral("0") : QString()) + t.text + '\'';
  case Token::Param:
    return '?' + t.text;
  case Token::Op:
    // SQLite has no "!<" and "!>". Not less than is the same as greater or equal, and not greater
    // than the same as less or equal, also for nulls, where both forms give null.
    if (t.text == QLatin1String("!<")) return QStringLiteral(">=");
    if (t.text == QLatin1String("!>")) return QStringLiteral("<=");
    return t.text;
  default:
    return t.text;
  }
}

// Joins pieces of SQL with a blank unless punctuation on either side makes it needless: "t", "."
// and "a" give t.a, while "a", "=" and "1" give a = 1. The blank is not mere looks: two minus
// signs in a row come out as "- -", where "--" would start a comment and swallow the rest of the
// statement.
void append(QString& out, const QString& piece) {
  if (piece.isEmpty()) return;
  if (!out.isEmpty()) {
    const QChar last = out.back();
    const QChar first = piece.front();
    const bool tight = last == '.' || last == '(' || first == '.' || first == ')' || first == ',' || last.isSpace();
    if (!tight) out += ' ';
  }
  out += piece;
}

// A quoted name or text literal written straight into the statement, with the blank append()
// would put before it.
void appendQuotedPiece(QString& out, const QString& text, QChar quote) {
  if (!out.isEmpty()) {
    const QChar last = out.back();
    // Of append()'s tests those on the first character are missing here, because the piece begins
    // with a quote mark and so cannot be a dot, comma or closing parenthesis. A change to the
    // blanks in append() has to be made here too.
    if (last != '.' && last != '(' && !last.isSpace()) out += ' ';
  }
  appendQuoted(out, text, quote);
}

// Writes names and texts straight into `out` and leaves the other leaves to leafText(), so the two
// must agree on how a token looks. A Group brings its parentheses; a Seq writes just its children,
// so a rewrite that needs parentheses to keep its precedence has to put them in as raw nodes.
void render(const Node& n, QString& out) {
  switch (n.kind) {
  case Node::Leaf:
    if (n.tok.slot) {
      append(out, leafText(n));
      break;
    }
    switch (n.tok.kind) {
    case Token::Word:
      if (n.done || !sqliteReserved(n.tok.text)) append(out, n.tok.text);
      else append(out, leafText(n));
      break;
    case Token::QuotedId:
    case Token::TempName:
      appendQuotedPiece(out, n.tok.text, QLatin1Char('"'));
      break;
    case Token::String:
      appendQuotedPiece(out, n.tok.text, QLatin1Char('\''));
      break;
    default:
      append(out, leafText(n));
      break;
    }
    break;
  case Node::Group:
    append(out, QStringLiteral("("));
    for (const Node& k : n.kids) render(k, out);
    append(out, QStringLiteral(")"));
    break;
  case Node::Seq:
    for (const Node& k : n.kids) render(k, out);
    break;
  }
}

QString render(const NodeSeq& s) {
  QString out;
  // A rough guess of twelve characters for a node spares most of the reallocations while the text
  // grows; a wrong guess costs no more than memory or a few copies.
  out.reserve(qsizetype(s.size()) * 12);
  for (const Node& n : s) render(n, out);
  return out;
}

QString nodeText(const Node& n) {
  QString out;
  render(n, out);
  return out;
}

// What a node is called in a message: the text as written where it is a token.
QString shown(const Node& n) {
  if (n.kind == Node::Leaf) {
    if (n.tok.kind == Token::String) return n.tok.text;
    return n.tok.text;
  }
  return nodeText(n);
}

// Makes nested groups out of a flat token list. The index is shared by the recursive calls: a
// level that opens at "(" reads on until its own ")", steps past it and returns, and its caller
// goes on from there. For "f(a, (b))" the result is the leaf f and a group of a, the comma and a
// group of b. Commas stay as leaves and are split later. The depth check here bounds the recursion
// of the later passes over groups.
NodeSeq buildTree(const std::vector<Token>& toks, size_t& i, bool inGroup, int depth = 0) {
  if (depth > kMaxNesting) throw nestedTooDeeply();
  NodeSeq out;
  // Room for the remaining tokens is set aside at the outermost level only. Doing it at deeper
  // levels too would reserve the rest of the statement again for each parenthesis.
  if (depth == 0) out.reserve(toks.size() - i);
  while (i < toks.size()) {
    const Token& t = toks[i];
    if (t.isOp("(")) {
      ++i;
      Node g;
      g.kind = Node::Group;
      g.kids = buildTree(toks, i, true, depth + 1);
      out.push_back(std::move(g));
      continue;
    }
    if (t.isOp(")")) {
      // Inside a group the closing parenthesis ends this call; at the top level there is nothing
      // it could close.
      if (!inGroup) throw syntaxNear(QStringLiteral(")"));
      ++i;
      return out;
    }
    Node n;
    n.tok = t;
    out.push_back(std::move(n));
    ++i;
  }
  if (inGroup) throw serverError(102, QStringLiteral("Incorrect syntax: falta um ')'."));
  return out;
}


// Nodes already rewritten do not count, so a table or column made into SQLite's form is not parsed
// as a name a second time. Bracketed names count whatever their text: [order] is a name, ORDER is
// not.
bool isNamePart(const Node& n) {
  if (n.kind != Node::Leaf || n.done) return false;
  if (n.tok.kind == Token::QuotedId || n.tok.kind == Token::TempName) return true;
  return n.tok.kind == Token::Word && !isReserved(n.tok.text);
}

QString partText(const Node& n) { return n.tok.text; }

// `end` is the index just past the name, and both it and `parts` mean something only when `ok` is
// true. An owner left out, as in "db..t", is kept as an empty part, so that positions counted from
// the end still mean the same.
struct NameRef {
  QStringList parts;
  size_t end = 0;
  bool ok = false;
};

// A multi-part name at i: "a", "a.b", "db..t", "[db].[dbo].[t]"; the last part may be "*".
NameRef parseName(const NodeSeq& s, size_t i) {
  NameRef r;
  if (i >= s.size() || !isNamePart(s[i])) return r;
  r.parts << partText(s[i]);
  size_t j = i + 1;
  // One turn for each dot. "db..t" goes: "db" before the loop; at the first dot another dot
  // follows, so an empty part is added and that second dot is left for the next turn; there "t" is
  // added and the loop ends with the parts "db", "" and "t".
  while (opAt(s, j, ".")) {
    ++j;
    if (j < s.size() && isNamePart(s[j])) {
      r.parts << partText(s[j]);
      ++j;
    } else if (opAt(s, j, ".")) {
      r.parts << QString();
    } else if (opAt(s, j, "*")) {
      r.parts << QStringLiteral("*");
      ++j;
      // Nothing can follow a star, so the name ends here even if another dot comes next.
      break;
    } else {
      return r;  // a trailing dot
    }
  }
  r.end = j;
  r.ok = true;
  return r;
}

// Splits at commas of this level; those inside parentheses are hidden in their Group node. Two
// commas in a row, or one at the end, give an empty item, and an empty range gives one empty item.
// Callers that need content in each item have to check for it.
NodeSeq splitTopLevel(const NodeSeq& s, size_t from, size_t to, std::vector<NodeSeq>* out) {
  NodeSeq cur;
  for (size_t i = from; i < to; ++i) {
    if (opAt(s, i, ",")) {
      out->push_back(std::move(cur));
      cur.clear();
      continue;
    }
    cur.push_back(s[i]);
  }
  out->push_back(std::move(cur));
  return {};
}

// An empty parenthesis gives no items at all, unlike splitTopLevel() on an empty range. That is
// what lets "getdate()" count as a call with no arguments.
std::vector<NodeSeq> splitArgs(const NodeSeq& kids) {
  std::vector<NodeSeq> out;
  if (kids.empty()) return out;
  splitTopLevel(kids, 0, kids.size(), &out);
  return out;
}

// The same, taking the nodes rather than copying them (a call's group is used up by its rewrite).
std::vector<NodeSeq> takeArgs(NodeSeq&& kids) {
  std::vector<NodeSeq> out;
  if (kids.empty()) return out;
  NodeSeq cur;
  for (Node& n : kids) {
    if (n.kind == Node::Leaf && !n.done && n.tok.isOp(",")) {
      out.push_back(std::move(cur));
      cur.clear();
      continue;
    }
    cur.push_back(std::move(n));
  }
  out.push_back(std::move(cur));
  // The nodes left behind have been moved from. Clearing the list keeps them from being rendered
  // and lets a caller fill the same group again, as storeInserted() does with a row of VALUES.
  kids.clear();
  return out;
}

// ---- types ----------------------------------------------------------------------------------------

struct TypeSpec {
  // The arguments are kept as lower-case text, "max" among them, not as numbers. The name decimal
  // with the arguments 10 and 2 reads decimal(10,2).
  QString name;    // lower case
  QStringList args;
  QString text() const { return args.isEmpty() ? name : name + '(' + args.join(',') + ')'; }
};

// Takes the bare lower-case name, without a length: a hint such as varchar(10) must be cut at its
// parenthesis first, as call() does. The answer decides whether '+' concatenates and whether a
// column compares without regard to case.
bool isTextTypeName(const QString& n) {
  static const QSet<QString> s = {"char", "varchar", "nchar", "nvarchar", "text", "ntext", "sysname", "memo",
                                  "string", "character", "longtext"};
  return s.contains(n);
}

const QSet<QString>& tsqlTypes() {
  static const QSet<QString> s = {"bigint", "int", "integer", "smallint", "tinyint", "bit", "decimal", "numeric",
                                  "dec", "money", "smallmoney", "float", "real", "datetime", "smalldatetime", "date",
                                  "time", "datetime2", "datetimeoffset", "char", "varchar", "nchar", "nvarchar",
                                  "text", "ntext", "binary", "varbinary", "image", "uniqueidentifier", "sysname",
                                  "sql_variant", "xml", "character", "national", "double", "timestamp", "rowversion"};
  return s;
}

// The desktop engine's type names; "bigint" is its large number (a 64-bit integer).
const QSet<QString>& accessTypes() {
  static const QSet<QString> s = {"short", "long", "integer", "int", "smallint", "bigint", "byte", "tinyint", "single",
                                  "real", "double", "float", "currency", "money", "decimal", "numeric", "date",
                                  "datetime", "time", "text", "memo", "char", "varchar", "string", "longtext", "oleobject",
                                  "longbinary", "binary", "varbinary", "image", "bit", "yesno", "logical",
                                  "counter", "autoincrement", "guid", "uniqueidentifier"};
  return s;
}

// A type written at s[i] (a name, "double precision", an optional (n) or (p,s)); advances i.
TypeSpec parseType(const NodeSeq& s, size_t& i, Dialect d) {
  // Consumes the type's tokens and leaves `i` at whatever follows, such as NOT NULL in a column
  // definition. Callers that expect nothing after the type have to compare `i` with the end
  // themselves, as typeIn() does.
  if (i >= s.size() || s[i].kind != Node::Leaf ||
      (s[i].tok.kind != Token::Word && s[i].tok.kind != Token::QuotedId))
    throw syntaxNear(i < s.size() ? shown(s[i]) : QStringLiteral("fim"));
  TypeSpec t;
  t.name = s[i].tok.text.toLower();
  ++i;
  // Types of several words are folded into one name before the check against the known types.
  // "national character varying" becomes nchar at this step and nvarchar when VARYING is seen;
  // "double precision" becomes float.
  if ((t.name == QLatin1String("double") && kwAt(s, i, "PRECISION")) ||
      (t.name == QLatin1String("national") && (kwAt(s, i, "CHAR") || kwAt(s, i, "CHARACTER")))) {
    t.name = t.name == QLatin1String("double") ? QStringLiteral("float") : QStringLiteral("nchar");
    ++i;
    if (t.name == QLatin1String("nchar") && kwAt(s, i, "VARYING")) { t.name = QStringLiteral("nvarchar"); ++i; }
  } else if ((t.name == QLatin1String("char") || t.name == QLatin1String("character")) && kwAt(s, i, "VARYING")) {
    t.name = QStringLiteral("varchar");
    ++i;
  }
  const QSet<QString>& known = d == Dialect::Access ? accessTypes() : tsqlTypes();
  // `i` has moved past the type's words by now, so s[i - 1] is the last of them, with the case it
  // was written in.
  if (!known.contains(t.name))
    throw serverError(243, QStringLiteral("Type %1 is not a defined system type.").arg(s[i - 1].tok.text));
  if (isGroup(s, i)) {
    // Each argument has to be a single number or MAX. A negative length, a word or an empty
    // argument is a syntax error, so the later steps can rely on the form of the arguments.
    for (const NodeSeq& a : splitArgs(s[i].kids)) {
      if (a.size() == 1 && a[0].kind == Node::Leaf &&
          (a[0].tok.kind == Token::Number || a[0].tok.isWord("MAX")))
        t.args << a[0].tok.text.toLower();
      else
        throw syntaxNear(render(a));
    }
    ++i;
  }
  // The long spellings are brought to the short ones after the check, so that later comparisons,
  // such as the length limit of char, know one name for a type.
  if (t.name == QLatin1String("character")) t.name = QStringLiteral("char");
  if (t.name == QLatin1String("dec")) t.name = QStringLiteral("decimal");
  return t;
}

// Gives the type text written into CREATE TABLE. SQLite derives a column's affinity from the words
// in it, so the text decides how values are stored, besides being what later lookups of the
// column's type read back. A type that cannot be kept faithfully throws.
QString declaredTypeOf(const TypeSpec& t, Dialect d) {
  const QString& n = t.name;
  // The three types without a limit go to the older unlimited ones: varchar(max) to text,
  // nvarchar(max) to ntext, varbinary(max) to image. Any other type with max is a syntax error.
  if (t.args.contains(QLatin1String("max"))) {
    if (n == QLatin1String("varchar")) return QStringLiteral("text");
    if (n == QLatin1String("nvarchar")) return QStringLiteral("ntext");
    if (n == QLatin1String("varbinary")) return QStringLiteral("image");
    throw syntaxNear(QStringLiteral("max"));
  }
  if (n == QLatin1String("sysname")) return QStringLiteral("nvarchar(128)");
  if (n == QLatin1String("xml")) return QStringLiteral("ntext");
  if (n == QLatin1String("timestamp") || n == QLatin1String("rowversion")) throw unsupported(QStringLiteral("O tipo timestamp"));
  // Types whose affinity SQLite would take as numeric, while their values are texts that must
  // stay texts ("0123", "20240101"): the declared type names them first, then a text word.
  static const QSet<QString> textual = {"datetime", "smalldatetime", "date", "time", "datetime2", "datetimeoffset",
                                        "uniqueidentifier", "memo", "guid", "longtext"};
  // the desktop engine's dates all carry a time of day
  if (d == Dialect::Access && (n == QLatin1String("date") || n == QLatin1String("time"))) return QStringLiteral("datetime text");
  // datetime2(7) is declared as "datetime2(7) text". The word TEXT gives the column text affinity;
  // without it SQLite would fall back to numeric affinity and turn a text such as 0123 into the
  // number 123.
  if (textual.contains(n)) return t.text() + QStringLiteral(" text");
  // Six is the length of the word "string", so an argument after it survives: string(50) becomes
  // varchar(50).
  if (d == Dialect::Access && n == QLatin1String("string")) return t.text().replace(0, 6, QStringLiteral("varchar"));
  return t.text();
}

// The most characters (bytes for binary) a column of this type holds; 0 when it has no limit.
qint64 lengthLimit(const TypeSpec& t, Dialect d) {
  // sysname stands for nvarchar(128) in declaredTypeOf(), so its limit has to be the same 128
  // here.
  if (t.name == QLatin1String("sysname")) return 128;
  static const QSet<QString> sized = {"char", "varchar", "nchar", "nvarchar", "binary", "varbinary"};
  const bool accessText = d == Dialect::Access && (t.name == QLatin1String("text") || t.name == QLatin1String("string"));
  if (!sized.contains(t.name) && !accessText) return 0;
  // T-SQL's char, varchar … without a length hold one; the desktop engine's hold up to 255.
  if (t.args.isEmpty()) return d == Dialect::Access ? 0 : 1;
  // "max" is no number, so the conversion fails and the result is 0, no limit. varchar(50) gives
  // 50, and varchar(0) gives 0 as well.
  bool ok = false;
  const qint64 n = t.args.first().toLongLong(&ok);
  return ok && n > 0 ? n : 0;
}

// ---- the rewriter ---------------------------------------------------------------------------------

struct FunctionSpec {
  const char* name;   // as written in T-SQL (upper case)
  const char* target; // SQLite function
  int minArgs;
  int maxArgs;
  const char* result; // T-SQL type of the result, "" when it follows the arguments
};

// The rewriter's whole knowledge of plain T-SQL functions: rewriteCall() looks the upper-case name
// up here and refuses a name it does not find. Functions whose arguments need special reading,
// such as CAST or DATEADD, are handled before the lookup and are therefore missing.
const QHash<QString, FunctionSpec>& tsqlFunctions() {
  static const QHash<QString, FunctionSpec> h = [] {
    // YEAR, MONTH and DAY have no target, because rewriteCall() turns them into qx_datepart with
    // the part as first argument; they stand here for the argument count. An empty result type
    // leaves the call without a hint, so '+' on it is decided when the row is read.
    static const FunctionSpec specs[] = {
        {"ISNULL", "ifnull", 2, 2, ""},
        {"COALESCE", "coalesce", 2, 127, ""},
        {"NULLIF", "nullif", 2, 2, ""},
        {"GETDATE", "qx_getdate", 0, 0, "datetime"},
        {"SYSDATETIME", "qx_getdate", 0, 0, "datetime"},
        {"GETUTCDATE", "qx_getutcdate", 0, 0, "datetime"},
        {"LEN", "qx_len", 1, 1, "int"},
        {"DATALENGTH", "qx_datalength", 1, 1, "int"},
        {"SUBSTRING", "qx_substring", 3, 3, "nvarchar"},
        {"LEFT", "qx_left", 2, 2, "nvarchar"},
        {"RIGHT", "qx_right", 2, 2, "nvarchar"},
        {"CHARINDEX", "qx_charindex", 2, 3, "int"},
        {"PATINDEX", "qx_patindex", 2, 2, "int"},
        {"SPACE", "qx_space", 1, 1, "nvarchar"},
        {"REPLICATE", "qx_replicate", 2, 2, "nvarchar"},
        {"REVERSE", "qx_reverse", 1, 1, "nvarchar"},
        {"STUFF", "qx_stuff", 4, 4, "nvarchar"},
        {"STR", "qx_str", 1, 3, "varchar"},
        {"LTRIM", "ltrim", 1, 1, "nvarchar"},
        {"RTRIM", "rtrim", 1, 1, "nvarchar"},
        {"UPPER", "qx_upper", 1, 1, "nvarchar"},
        {"LOWER", "qx_lower", 1, 1, "nvarchar"},
        {"REPLACE", "qx_replace", 3, 3, "nvarchar"},
        {"ASCII", "unicode", 1, 1, "int"},
        {"UNICODE", "unicode", 1, 1, "int"},
        {"CHAR", "char", 1, 1, "char"},
        {"NCHAR", "char", 1, 1, "nchar"},
        {"QUOTENAME", "qx_quotename", 1, 2, "nvarchar"},
        {"NEWID", "qx_newid", 0, 0, "uniqueidentifier"},
        {"ABS", "abs", 1, 1, ""},
        {"ROUND", "qx_round", 2, 3, ""},
        {"CEILING", "qx_ceiling", 1, 1, ""},
        {"FLOOR", "qx_floor", 1, 1, ""},
        {"SIGN", "sign", 1, 1, ""},
        {"SQRT", "sqrt", 1, 1, "float"},
        {"SQUARE", "qx_square", 1, 1, "float"},
        {"POWER", "qx_power", 2, 2, ""},
        {"EXP", "exp", 1, 1, "float"},
        {"LOG", "ln", 1, 1, "float"},
        {"LOG10", "log10", 1, 1, "float"},
        {"PI", "pi", 0, 0, "float"},
        {"ISNUMERIC", "qx_isnumeric", 1, 1, "int"},
        {"ISDATE", "qx_isdate", 1, 1, "int"},
        {"YEAR", "", 1, 1, "int"},
        {"MONTH", "", 1, 1, "int"},
        {"DAY", "", 1, 1, "int"},
        {"OBJECT_ID", "qx_object_id", 1, 2, "int"},
        {"OBJECT_NAME", "qx_object_name", 1, 2, "nvarchar"},
        {"COL_NAME", "qx_col_name", 2, 2, "nvarchar"},
        {"COL_LENGTH", "qx_col_length", 2, 2, "smallint"},
        {"DB_NAME", "qx_db_name", 0, 1, "nvarchar"},
        {"DB_ID", "qx_db_id", 0, 1, "smallint"},
        {"DATABASEPROPERTYEX", "qx_databasepropertyex", 2, 2, "sql_variant"},
        {"DATABASEPROPERTY", "qx_databaseproperty", 2, 2, "int"},
        {"FILEPROPERTY", "qx_fileproperty", 2, 2, "int"},
        {"SUSER_SNAME", "qx_login", 0, 0, "nvarchar"},
        {"SUSER_NAME", "qx_login", 0, 0, "nvarchar"},
        {"USER_NAME", "qx_login", 0, 0, "nvarchar"},
        {"HOST_NAME", "qx_host_name", 0, 0, "nvarchar"},
        {"APP_NAME", "qx_app_name", 0, 0, "nvarchar"},
        {"SCOPE_IDENTITY", "qx_identity", 0, 0, "numeric"},
        {"IDENT_CURRENT", "qx_ident_current", 1, 1, "numeric"},
        {"COUNT", "count", 1, 1, "int"},
        {"COUNT_BIG", "count", 1, 1, "bigint"},
        {"SUM", "sum", 1, 1, ""},
        {"AVG", "avg", 1, 1, ""},
        {"MIN", "min", 1, 1, ""},
        {"MAX", "max", 1, 1, ""},
        {"ROW_NUMBER", "row_number", 0, 0, "bigint"},
        {"RANK", "rank", 0, 0, "bigint"},
        {"DENSE_RANK", "dense_rank", 0, 0, "bigint"},
        {"NTILE", "ntile", 1, 1, "bigint"},
    };
    QHash<QString, FunctionSpec> m;
    for (const FunctionSpec& f : specs) m.insert(QString::fromLatin1(f.name), f);
    return m;
  }();
  return h;
}

// A separate table because the same name can take other arguments in this dialect: ROUND needs two
// or three in T-SQL but one or two here, and MID may leave out the length. The lookup works as
// with tsqlFunctions().
const QHash<QString, FunctionSpec>& accessFunctions() {
  static const QHash<QString, FunctionSpec> h = [] {
    static const FunctionSpec specs[] = {
        {"MID", "qx_substring", 2, 3, "nvarchar"},
        {"IIF", "iif", 3, 3, ""},
        {"NZ", "ifnull", 1, 2, ""},
        {"UCASE", "qx_upper", 1, 1, "nvarchar"},
        {"LCASE", "qx_lower", 1, 1, "nvarchar"},
        {"NOW", "qx_getdate", 0, 0, "datetime"},
        {"DATE", "qx_today", 0, 0, "datetime"},
        {"LEN", "qx_len", 1, 1, "int"},
        {"LEFT", "qx_left", 2, 2, "nvarchar"},
        {"RIGHT", "qx_right", 2, 2, "nvarchar"},
        {"INSTR", "qx_instr", 2, 3, "int"},
        {"TRIM", "trim", 1, 1, "nvarchar"},
        {"LTRIM", "ltrim", 1, 1, "nvarchar"},
        {"RTRIM", "rtrim", 1, 1, "nvarchar"},
        {"ABS", "abs", 1, 1, ""},
        {"INT", "qx_floor", 1, 1, ""},
        {"FIX", "qx_fix", 1, 1, ""},
        {"ROUND", "qx_round", 1, 2, ""},
        {"SQR", "sqrt", 1, 1, "float"},
        {"YEAR", "", 1, 1, "int"},
        {"MONTH", "", 1, 1, "int"},
        {"DAY", "", 1, 1, "int"},
        {"COUNT", "count", 1, 1, "int"},
        {"SUM", "sum", 1, 1, ""},
        {"AVG", "avg", 1, 1, ""},
        {"MIN", "min", 1, 1, ""},
        {"MAX", "max", 1, 1, ""},
    };
    QHash<QString, FunctionSpec> m;
    for (const FunctionSpec& f : specs) m.insert(QString::fromLatin1(f.name), f);
    return m;
  }();
  return h;
}

// The date parts of DATEADD/DATEDIFF/DATEPART, by every name T-SQL accepts.
QString datePart(const QString& word) {
  // The short names are close to each other: "m" and "mm" are month while "mi" and "n" are minute,
  // "w" is weekday while "ww" is week, and "y" is the day of the year. An unknown word gives an
  // empty text, which the caller reports as error 155.
  static const QHash<QString, QString> parts = {
      {"year", "year"},       {"yy", "year"},         {"yyyy", "year"},     {"quarter", "quarter"},
      {"qq", "quarter"},      {"q", "quarter"},       {"month", "month"},   {"mm", "month"},
      {"m", "month"},         {"dayofyear", "dayofyear"}, {"dy", "dayofyear"}, {"y", "dayofyear"},
      {"day", "day"},         {"dd", "day"},          {"d", "day"},         {"week", "week"},
      {"wk", "week"},         {"ww", "week"},         {"weekday", "weekday"}, {"dw", "weekday"},
      {"w", "weekday"},       {"hour", "hour"},       {"hh", "hour"},       {"h", "hour"},
      {"minute", "minute"},   {"mi", "minute"},       {"n", "minute"},      {"second", "second"},
      {"ss", "second"},       {"s", "second"},        {"millisecond", "millisecond"}, {"ms", "millisecond"}};
  return parts.value(word.toLower());
}

// One object serves one statement. The sources, flags and counters below describe how far that
// statement has been read and are not reset, so a second statement needs a new Rewriter with a new
// Translation.
class Rewriter {
public:
  Rewriter(RewriteHost& host, Translation& tr) : h(host), tr(tr), d(host.dialect()) {}

  RewriteHost& h;
  Translation& tr;
  Dialect d;
  QStringList fromNames;  // table names and aliases of the FROM list last read (upper case)
  QString m_viewSchema;   // while the body of a view is read: the schema the view is made in

  // The tables the statement's own names read (not those of its sub-queries): a name has the type
  // of its column where one of them has it, so that its arithmetic and the values it gives other
  // columns are typed as SQL Server types them.
  struct Source {
    // An empty `alias` means none was written. Names are matched against both `alias` and `table`,
    // whatever their case, and `known` has to be true before the table's columns are asked for.
    QString schema, table, alias;
    bool known = false;  // a table (not a derived table or a catalog view)
  };
  std::vector<Source> m_sources;
  bool m_collect = false;      // the FROM list being read is the statement's own
  bool m_sourcesHold = true;   // false where the statement's names may read other lists (UNION)
  // The address of the statement's own node list. select() compares its argument with it to tell
  // the statement's SELECT from those of sub-queries, which live in other lists. Edits of the
  // list's content do not change its address.
  const NodeSeq* m_root = nullptr;
  bool m_rootSelect = false;   // the statement's own SELECT was read
  int m_subquery = 0;          // sub-queries entered by expressions()
  QHash<QString, ColumnTypes> m_columnTypes;
  QString m_withRows;          // a WITH … written before an INSERT whose SELECT's values are converted

  // Asks the host once for a table, however many of its columns the statement names. The reference
  // points into the hash, so use it before asking for another table: an insertion may move the
  // entries.
  const ColumnTypes& columnTypesOf(const QString& schema, const QString& table) {
    const QString key = schema.toLower() + '.' + table.toLower();
    auto it = m_columnTypes.find(key);
    if (it == m_columnTypes.end()) it = m_columnTypes.insert(key, h.columnTypes(schema, table));
    return *it;
  }

  // The declared type of a table's column: nullopt when the table has no such column.
  std::optional<QString> declaredIn(const Source& src, const QString& column) {
    // A column without a declared type gives an empty text, a missing column gives nullopt.
    // typeOfName() needs the difference, since a column that exists in two tables is ambiguous
    // whether or not its type is known.
    for (const auto& c : columnTypesOf(src.schema, src.table))
      if (c.first.compare(column, Qt::CaseInsensitive) == 0) return c.second;
    return std::nullopt;
  }

  // The T-SQL type of a name of the statement's own level, empty when it is not known for sure.
  QString typeOfName(const QStringList& parts) {
    // Gives up, with an empty text, wherever the name could mean something else. A wrong type
    // would be worse than none: it would choose the wrong arithmetic or skip a conversion, while
    // an unknown type is dealt with when the row is read.
    if (!m_sourcesHold || m_sources.empty() || parts.isEmpty() || parts.last() == QLatin1String("*")) return {};
    const QString& column = parts.last();
    if (parts.size() >= 2) {
      const QString& owner = parts[parts.size() - 2];
      const Source* found = nullptr;
      for (const Source& src : m_sources) {
        if (src.alias.compare(owner, Qt::CaseInsensitive) != 0 && src.table.compare(owner, Qt::CaseInsensitive) != 0) continue;
        // Two sources answer to the same owner name, as when a table is joined with itself, so the
        // owner does not say which is meant.
        if (found) return {};
        found = &src;
      }
      if (!found || !found->known) return {};
      return tsqlTypeName(declaredIn(*found, column).value_or(QString()));
    }
    std::optional<QString> type;
    for (const Source& src : m_sources) {
      // A derived table or catalog function could have a column of this name too, and its columns
      // are not known here. With "FROM t, (SELECT …) x" a bare "a" therefore has no type, while
      // "t.a" has one.
      if (!src.known) return {};
      if (auto t = declaredIn(src, column)) {
        if (type) return {};  // in two tables: SQLite names the ambiguity
        type = t;
      }
    }
    return tsqlTypeName(type.value_or(QString()));
  }

  // Resolves a database to the schema it is attached as and notes it in the Translation. Databases
  // have to be resolved through here, not through the host directly, or the caller is not told
  // that the statement uses them.
  QString schema(const QString& db) {
    const QString s = h.schemaOf(db);
    tr.schemas.insert(s);
    return s;
  }

  // ---- names in table positions ----

  // A table name made into SQLite's: "schema"."table", temp."#t", or a catalog function.
  Node tableRef(const QStringList& partsIn, bool write, QString* defaultAlias, QString* schemaOut = nullptr) {
    // Checks a name in a table's place and gives the node to write instead of it. `write` is true
    // where the statement changes the table; it refuses the system catalogs and records the schema
    // as written. `defaultAlias` and `schemaOut` are set just for the kinds of name they concern,
    // so callers start them empty.
    QStringList parts = partsIn;
    if (parts.size() > 4 || parts.contains(QStringLiteral("*"))) throw syntaxNear(parts.join('.'));
    if (parts.size() == 4) {
      if (!parts[0].isEmpty()) throw unsupported(QStringLiteral("O nome de quatro partes (servidor ligado) '%1'").arg(parts.join('.')));
      parts.removeFirst();
    }
    // The parts are counted from the end, since those in front may be left out. "db..t" gives the
    // object t, an empty owner, which later counts as dbo, and the database db.
    const QString obj = parts.last();
    const QString owner = parts.size() >= 2 ? parts[parts.size() - 2] : QString();
    const QString db = parts.size() >= 3 ? parts[parts.size() - 3] : QString();
    if (obj.isEmpty()) throw syntaxNear(parts.join('.'));
    // A data file is one database without owners, so one part is all a name can have. `schemaOut`
    // stays empty here, and tableFactor() then records the table as one whose column types are not
    // known.
    if (d == Dialect::Access) {
      if (parts.size() > 1) throw unsupported(QStringLiteral("O nome qualificado '%1' num ficheiro de dados").arg(parts.join('.')));
      return raw(quoteIdent(schema(h.currentDatabaseName())) + '.' + quoteIdent(obj));
    }
    // A temporary table belongs to the connection's temp schema whatever the current database is.
    // "tempdb..#t" is accepted, any other database in front of it is an error.
    if (obj.startsWith('#')) {
      if (!db.isEmpty() && db.compare(QLatin1String("tempdb"), Qt::CaseInsensitive) != 0)
        throw serverError(2701, QStringLiteral("Database name '%1' ignored, referencing object in tempdb.").arg(db));
      tr.schemas.insert(QStringLiteral("temp"));
      if (schemaOut) *schemaOut = QStringLiteral("temp");
      return raw(QStringLiteral("temp.") + quoteIdent(obj));
    }
    if (owner.compare(QLatin1String("INFORMATION_SCHEMA"), Qt::CaseInsensitive) == 0) {
      const QString view = obj.toUpper();
      if (view != QLatin1String("TABLES") && view != QLatin1String("VIEWS") && view != QLatin1String("COLUMNS"))
        throw unsupported(QStringLiteral("A vista INFORMATION_SCHEMA.%1").arg(obj));
      if (write) throw serverError(259, QStringLiteral("Ad hoc updates to system catalogs are not allowed."));
      const QString database = db.isEmpty() ? h.currentDatabaseName() : db;
      schema(database);
      tr.schemas.insert(QStringLiteral("main"));
      if (defaultAlias) *defaultAlias = obj;
      // The view becomes a table-valued call with the database as argument:
      // db.INFORMATION_SCHEMA.TABLES reads qx_is_tables('db'). The alias set above lets columns
      // written with the view's name still be found.
      return raw(QStringLiteral("qx_is_%1(%2)").arg(view.toLower(), quoteString(database)));
    }
    if (!owner.isEmpty() && owner.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
      throw unsupported(QStringLiteral("O esquema '%1'").arg(owner));
    const QString database = db.isEmpty() ? h.currentDatabaseName() : db;
    // Tested after the owner, so both "sysobjects" and "dbo.sysobjects" get here. `schemaOut` is
    // not set, which keeps the type lookup from treating the view as a stored table.
    if (inWords(catalogViews(), obj)) {
      if (write) throw serverError(259, QStringLiteral("Ad hoc updates to system catalogs are not allowed."));
      schema(database);
      tr.schemas.insert(QStringLiteral("main"));
      if (defaultAlias) *defaultAlias = obj;
      return raw(QStringLiteral("qx_%1(%2)").arg(obj.toLower(), quoteString(database)));
    }
    const QString sch = schema(database);
    // Catalogs and temporary tables have returned by now, so what is recorded as written is the
    // schema of a stored table.
    if (write) tr.writeSchemas.insert(sch);
    if (schemaOut) *schemaOut = sch;
    // A view is stored in its database's file and read again wherever that file is opened, under
    // whatever name: the tables of its own database are named without the database.
    if (!m_viewSchema.isEmpty() && sch.compare(m_viewSchema, Qt::CaseInsensitive) == 0) return raw(quoteIdent(obj));
    return raw(quoteIdent(sch) + '.' + quoteIdent(obj));
  }

  // Tells table hints from a column list or a derived table. At least one hint word is needed, and
  // nothing but hints, commas, equals signs, numbers, bracketed names and an INDEX argument may
  // stand beside it. "(INDEX(ix1), NOLOCK)" qualifies; "(a, b)" fails at a, and "(1, 2)" fails
  // because it has no hint word.
  bool isHintGroup(const Node& g) {
    if (g.kind != Node::Group || g.kids.empty()) return false;
    bool any = false;
    for (size_t i = 0; i < g.kids.size(); ++i) {
      const Node& k = g.kids[i];
      if (k.kind == Node::Leaf && k.tok.kind == Token::Word && inWords(hintWords(), k.tok.text)) {
        any = true;
        continue;
      }
      if (k.kind == Node::Leaf && (k.tok.isOp(",") || k.tok.isOp("=") || k.tok.kind == Token::Number ||
                                   k.tok.kind == Token::QuotedId))
        continue;
      // The argument list of INDEX(…) is a group inside the group; a nested parenthesis anywhere
      // else means this is no hint list.
      if (k.kind == Node::Group && i > 0 && g.kids[i - 1].tok.isWord("INDEX")) continue;
      return false;
    }
    return any;
  }

  // After a table factor: [AS] alias and table hints; a catalog function gets its view's name as
  // alias when none is written, so that "sysfiles.size" still reads.
  size_t aliasAndHints(NodeSeq& s, size_t j, const QString& defaultAlias, QString* aliasOut) {
    // Alias and hints may come in either order: "t AS a WITH (NOLOCK)" and "t WITH (NOLOCK) AS a"
    // both end as t AS a. Hints are erased, since SQLite has no such thing, and the index then
    // already points at the next node. The turns are bounded, and what is left after them is for
    // the caller to read.
    bool hasAlias = false;
    for (int guard = 0; guard < 6; ++guard) {
      if (kwAt(s, j, "AS")) {
        if (j + 1 >= s.size() || !(isNamePart(s[j + 1]) || s[j + 1].tok.kind == Token::String))
          throw syntaxNear(QStringLiteral("AS"));
        if (aliasOut) *aliasOut = s[j + 1].tok.text;
        // T-SQL allows an alias written as a text, 'x'. Turned into a quoted name, it is written
        // with double quotes, as an identifier.
        if (s[j + 1].tok.kind == Token::String) s[j + 1].tok.kind = Token::QuotedId;
        j += 2;
        hasAlias = true;
        continue;
      }
      // A bare alias is taken once. A second name in a row is not swallowed here and so ends up as
      // a syntax error with the caller.
      if (!hasAlias && j < s.size() && isNamePart(s[j]) && s[j].tok.kind != Token::TempName) {
        if (aliasOut) *aliasOut = s[j].tok.text;
        ++j;
        hasAlias = true;
        continue;
      }
      if (j < s.size() && s[j].kind == Node::Group && isHintGroup(s[j])) {
        s.erase(s.begin() + j);
        continue;
      }
      if (kwAt(s, j, "WITH") && j + 1 < s.size() && isHintGroup(s[j + 1])) {
        s.erase(s.begin() + j, s.begin() + j + 2);
        continue;
      }
      break;
    }
    if (!hasAlias && !defaultAlias.isEmpty()) {
      s.insert(s.begin() + j, raw(QStringLiteral("AS ") + quoteIdent(defaultAlias)));
      if (aliasOut) *aliasOut = defaultAlias;
      ++j;
    }
    return j;
  }

  size_t tableFactor(NodeSeq& s, size_t j) {
    if (j >= s.size()) throw serverError(102, QStringLiteral("Incorrect syntax: falta o nome da tabela."));
    QString defAlias, alias, table, sch;
    const bool collect = std::exchange(m_collect, false);  // not the tables of a derived table
    if (s[j].kind == Node::Group) {
      Node& g = s[j];
      // A parenthesis in a FROM list is either a derived table, which starts with SELECT, or a
      // join in parentheses such as "(a JOIN b ON …)". The second is a FROM list of its own and
      // has to fill the whole group.
      if (!g.kids.empty() && (kw(g.kids[0], "SELECT") || kw(g.kids[0], "WITH"))) {
        structure(g.kids, false);
      } else {
        const size_t e = fromList(g.kids, 0);
        if (e != g.kids.size()) throw syntaxNear(shown(g.kids[e]));
      }
      g.structured = true;
      ++j;
    } else {
      if (s[j].kind == Node::Leaf && s[j].tok.kind == Token::Word && isGroup(s, j + 1))
        throw unsupported(QStringLiteral("A função com valor de tabela '%1'").arg(s[j].tok.text));
      const NameRef nr = parseName(s, j);
      if (!nr.ok) throw syntaxNear(shown(s[j]));
      if (isGroup(s, nr.end) && !isHintGroup(s[nr.end]))
        throw unsupported(QStringLiteral("A função com valor de tabela '%1'").arg(nr.parts.join('.')));
      // The name's nodes, three for "dbo.t", are replaced by this single node, so everything after
      // it moves and the index has to be taken anew from here.
      Node rep = tableRef(nr.parts, false, &defAlias, &sch);
      table = nr.parts.last();
      s.erase(s.begin() + j, s.begin() + nr.end);
      s.insert(s.begin() + j, rep);
      ++j;
    }
    j = aliasAndHints(s, j, defAlias, &alias);
    m_collect = collect;
    // Known means a name was written, a schema was found for it and no default alias was set,
    // which marks a catalog function. A group has no table name and is entered as unknown: it
    // cannot be looked up, but its presence keeps bare names from being typed.
    if (collect) m_sources.push_back(Source{sch, table, alias, !table.isEmpty() && !sch.isEmpty() && defAlias.isEmpty()});
    if (!table.isEmpty()) fromNames << table.toUpper();
    if (!alias.isEmpty()) fromNames << alias.toUpper();
    return j;
  }

  // These words end a select list and an ON condition. Just the words of the same level are seen,
  // since those of a sub-query are inside its group.
  bool isClauseWord(const Node& n) {
    static const char* const words[] = {"WHERE", "GROUP", "HAVING", "ORDER", "UNION", "EXCEPT", "INTERSECT",
                                        "OPTION", "FOR", "COMPUTE", "INTO", "FROM"};
    for (const char* w : words)
      if (kw(n, w)) return true;
    return false;
  }

  // LEFT and RIGHT are also text functions. In "ON LEFT(a.x, 2) = b.y" a group follows the word,
  // so it is part of the condition; without a group it starts a join.
  bool joinStarts(const NodeSeq& s, size_t k) {
    if (kwAt(s, k, "JOIN") || kwAt(s, k, "INNER") || kwAt(s, k, "CROSS") || kwAt(s, k, "FULL") || kwAt(s, k, "OUTER"))
      return true;
    if ((kwAt(s, k, "LEFT") || kwAt(s, k, "RIGHT")) && !isGroup(s, k + 1)) return true;
    return false;
  }

  // Steps over a join's condition. Its names and operators are left for the expression pass; just
  // groups are entered, for sub-queries, and with collecting off, so that their tables do not
  // count as sources of the statement.
  size_t skipOn(NodeSeq& s, size_t j) {
    while (j < s.size() && !opAt(s, j, ",") && !joinStarts(s, j) && !isClauseWord(s[j])) {
      if (s[j].kind == Node::Group) {
        const bool collect = std::exchange(m_collect, false);
        structure(s[j].kids, false), s[j].structured = true;
        m_collect = collect;
      }
      ++j;
    }
    return j;
  }

  // A FROM list: table factors separated by commas and joins; returns where it ends.
  size_t fromList(NodeSeq& s, size_t j) {
    // The outer loop takes a turn for each comma, the inner one for each join. For "a LEFT JOIN b
    // ON a.x = b.x, c" the first turn reads a, then the join with b and its condition; the comma
    // ends the inner loop and the next turn reads c. The result is the index of the first node
    // that belongs to neither.
    for (;;) {
      j = tableFactor(s, j);
      for (;;) {
        if (opAt(s, j, ",")) {
          ++j;
          break;
        }
        // `k` looks ahead over INNER, LEFT OUTER and the like while `j` stays at the list's end.
        // Where `k` has not moved and no JOIN follows, the list is finished; where it has, a JOIN
        // is missing.
        size_t k = j;
        if (kwAt(s, k, "CROSS") && kwAt(s, k + 1, "APPLY")) throw unsupported(QStringLiteral("CROSS APPLY"));
        if (kwAt(s, k, "OUTER") && kwAt(s, k + 1, "APPLY")) throw unsupported(QStringLiteral("OUTER APPLY"));
        if (kwAt(s, k, "INNER") || kwAt(s, k, "CROSS")) {
          ++k;
        } else if ((kwAt(s, k, "LEFT") || kwAt(s, k, "RIGHT")) && !isGroup(s, k + 1)) {
          ++k;
          if (kwAt(s, k, "OUTER")) ++k;
        } else if (kwAt(s, k, "FULL")) {
          ++k;
          if (kwAt(s, k, "OUTER")) ++k;
        }
        if (!kwAt(s, k, "JOIN")) {
          if (k != j) throw syntaxNear(k < s.size() ? shown(s[k]) : shown(s[j]));
          return j;
        }
        j = tableFactor(s, k + 1);
        if (kwAt(s, j, "ON")) j = skipOn(s, j + 1);
      }
    }
  }

  // ---- SELECT ----

  // SELECT [ALL|DISTINCT] [TOP n] list [INTO t] [FROM …] … up to a UNION or the end.
  size_t select(NodeSeq& s, size_t i, bool top) {
    // True for the first SELECT of the statement's own list and no other. The second SELECT of a
    // UNION shares the list, which is why the address alone is not enough.
    const bool root = &s == m_root && !m_rootSelect;
    if (root) m_rootSelect = true;
    size_t j = i + 1;
    if (kwAt(s, j, "ALL") || kwAt(s, j, "DISTINCT")) ++j;
    bool hasTop = false;
    Node limit;
    // SQLite has no TOP: the number is taken out here and comes back as LIMIT at the end. The
    // forms LIMIT cannot express, a percentage and ties, are refused before anything is erased.
    if (kwAt(s, j, "TOP")) {
      if (j + 1 >= s.size()) throw syntaxNear(QStringLiteral("TOP"));
      limit = s[j + 1];
      const bool okLimit = limit.kind == Node::Group ||
                           (limit.kind == Node::Leaf && (limit.tok.kind == Token::Number || limit.tok.kind == Token::Variable ||
                                                         limit.tok.kind == Token::Param));
      if (!okLimit) throw syntaxNear(shown(limit));
      if (kwAt(s, j + 2, "PERCENT")) throw unsupported(QStringLiteral("TOP … PERCENT"));
      if (kwAt(s, j + 2, "WITH") && kwAt(s, j + 3, "TIES")) throw unsupported(QStringLiteral("TOP … WITH TIES"));
      // Removes TOP and its number, so `j` now stands at the select list's first node.
      s.erase(s.begin() + j, s.begin() + j + 2);
      hasTop = true;
    }
    // the select list: "alias = expression" becomes "expression AS alias"
    size_t listEnd = j;
    while (listEnd < s.size() && !isClauseWord(s[listEnd])) ++listEnd;
    {
      size_t k = j;
      while (k < listEnd) {
        size_t e = k;
        while (e < listEnd && !opAt(s, e, ",")) ++e;
        // An equals sign as the second node marks "alias = expression" with at least one node of
        // expression after it. T-SQL has no comparison as a select item, so there is nothing to
        // confuse it with.
        if (e - k >= 3 && opAt(s, k + 1, "=")) {
          if (s[k].kind == Node::Leaf && s[k].tok.kind == Token::Variable)
            throw unsupported(QStringLiteral("A atribuição de variáveis num SELECT (%1 = …)").arg(s[k].tok.text));
          if (isNamePart(s[k]) || (s[k].kind == Node::Leaf && s[k].tok.kind == Token::String)) {
            Node alias = std::move(s[k]);
            // As a quoted name the alias is written as an identifier, whether it came as a word,
            // in brackets or as a text.
            if (alias.tok.kind == Token::String || alias.tok.kind == Token::Word) alias.tok.kind = Token::QuotedId;
            // For "x = a + b" the five nodes are rotated left by two to "a + b x =", and the last
            // two places are then overwritten with AS and the alias: "a + b AS x". The number of
            // nodes stays the same, so the item still ends at e.
            std::rotate(s.begin() + k, s.begin() + k + 2, s.begin() + e);
            s[e - 2] = raw(QStringLiteral("AS"));
            s[e - 1] = std::move(alias);
          }
        }
        // Sub-queries among the items are handled now, because structure() does not come back over
        // the part of the list that select() has read.
        for (size_t g = k; g < e; ++g)
          if (s[g].kind == Node::Group && !s[g].structured) structure(s[g].kids, false), s[g].structured = true;
        k = e + 1;
      }
      listEnd = j;
      while (listEnd < s.size() && !isClauseWord(s[listEnd])) ++listEnd;
    }
    if (kwAt(s, listEnd, "INTO")) {
      // INTO makes a table and so has a meaning just for the statement's own SELECT. `top` is
      // false for sub-queries, for an INSERT's source and for the body of a view.
      if (!top) throw serverError(102, QStringLiteral("Incorrect syntax near the keyword 'INTO'."));
      const NameRef nr = parseName(s, listEnd + 1);
      if (!nr.ok) throw syntaxNear(QStringLiteral("INTO"));
      setInto(nr.parts);
      // INTO and its name leave the text: SQLite's SELECT cannot create a table. The target goes
      // into the Translation, and translate() uses it to mark the statement as one that changes
      // the schema.
      s.erase(s.begin() + listEnd, s.begin() + nr.end);
    }
    size_t k = listEnd;
    if (kwAt(s, k, "FROM")) {
      // Collecting is on for the statement's own FROM list and off again right after, so that
      // sub-queries in WHERE do not add their tables.
      m_collect = root;
      k = fromList(s, k + 1);
      m_collect = false;
    }
    while (k < s.size() && !kwAt(s, k, "UNION") && !kwAt(s, k, "EXCEPT") && !kwAt(s, k, "INTERSECT")) {
      if (kwAt(s, k, "FOR")) throw unsupported(QStringLiteral("FOR XML/FOR BROWSE"));
      if (kwAt(s, k, "OPTION")) throw unsupported(QStringLiteral("OPTION (…)"));
      if (kwAt(s, k, "COMPUTE")) throw unsupported(QStringLiteral("COMPUTE"));
      // A second SELECT, INTO or FROM without a UNION between them means the statement was put
      // together wrongly; going on would give SQLite a text whose error names other words.
      if (kwAt(s, k, "SELECT") || kwAt(s, k, "INTO") || kwAt(s, k, "FROM")) throw syntaxNear(shown(s[k]));
      if (s[k].kind == Node::Group && !s[k].structured) structure(s[k].kids, false), s[k].structured = true;
      ++k;
    }
    if (root && k < s.size()) m_sourcesHold = false;  // a UNION: its other SELECTs read other tables
    // The index returned stands at the UNION or at the end. structure() reads on from there and
    // meets the next SELECT by itself.
    if (!hasTop) return k;
    if (k < s.size()) {
      // TOP on one part of a UNION: that part alone is limited
      NodeSeq part(s.begin() + i, s.begin() + k);
      part.push_back(raw(QStringLiteral("LIMIT")));
      part.push_back(limit);
      s.erase(s.begin() + i, s.begin() + k);
      // "SELECT TOP 2 a FROM t UNION SELECT b FROM u" becomes "SELECT * FROM (SELECT a FROM t
      // LIMIT 2) UNION SELECT b FROM u": SQLite does not allow LIMIT before a UNION. Two nodes now
      // stand where the part was, a raw one and a group, so reading goes on at i + 2.
      s.insert(s.begin() + i, raw(QStringLiteral("SELECT * FROM")));
      s.insert(s.begin() + i + 1, groupOf(std::move(part)));
      return i + 2;
    }
    // SQLite wants LIMIT after ORDER BY, hence at the very end: "SELECT TOP 3 a FROM t ORDER BY a"
    // becomes "SELECT a FROM t ORDER BY a LIMIT 3". The number goes in as it was read, so that a
    // variable is still rewritten by the expression pass.
    s.insert(s.begin() + k, raw(QStringLiteral("LIMIT")));
    s.insert(s.begin() + k + 1, limit);
    return k + 2;
  }

  // Notes where SELECT … INTO puts its rows: a name with # goes to the temp schema, any other to
  // the schema of the database named or the current one. The name itself is kept without its
  // qualifiers.
  void setInto(const QStringList& parts) {
    if (parts.last().startsWith('#')) {
      tr.intoSchema = QStringLiteral("temp");
      tr.intoTemp = true;
      tr.schemas.insert(QStringLiteral("temp"));
    } else {
      // Called for its checks and for what it records: it refuses names that cannot be tables, and
      // in T-SQL it enters the schema as written.
      Node ref = tableRef(parts, true, nullptr);
      const QStringList p = parts;
      const QString db = p.size() >= 3 && !p[p.size() - 3].isEmpty() ? p[p.size() - 3] : h.currentDatabaseName();
      tr.intoSchema = schema(db);
    }
    tr.intoTable = parts.last();
  }

  // Walks a statement or a sub-query: SELECTs, FROM lists, sub-queries.
  void structure(NodeSeq& s, bool top) {
    // The first pass. It finds the places where names are tables and turns them into SQLite's
    // form, which has to happen before expressions(), where the same words would be read as
    // columns. `top` says whether a SELECT at this level may have an INTO. SELECTs move the index
    // themselves, because they add and remove nodes.
    size_t i = 0;
    while (i < s.size()) {
      Node& n = s[i];
      if (n.kind == Node::Group) {
        // A group is entered once. The mark matters: after the first time its tables are raw
        // nodes, which would no longer parse as names.
        if (!n.structured && !n.noExpr) structure(n.kids, false);
        n.structured = true;
        ++i;
      } else if (kw(n, "SELECT")) {
        i = select(s, i, top);
      } else if (kw(n, "FROM")) {
        i = fromList(s, i + 1);
      } else {
        ++i;
      }
    }
  }

  // ---- expressions ----

  TypeSpec typeIn(const NodeSeq& s) {
    // For a CAST or CONVERT, where the type has to fill the whole range; anything after it is a
    // syntax error.
    size_t i = 0;
    TypeSpec t = parseType(s, i, Dialect::TSql);
    if (i != s.size()) throw syntaxNear(shown(s[i]));
    return t;
  }

  // Builds fn(a, b) as a single finished node. The arguments have to be rewritten already, because
  // expressions() passes over finished nodes and does not look inside. The hint without its length
  // decides whether the result counts as text: varchar(10) does, int does not.
  Node call(const QString& fn, std::vector<NodeSeq> args, const QString& hint) {
    NodeSeq kids;
    kids.push_back(raw(fn + '('));
    for (size_t a = 0; a < args.size(); ++a) {
      if (a) kids.push_back(raw(QStringLiteral(",")));
      for (Node& n : args[a]) kids.push_back(std::move(n));
    }
    kids.push_back(raw(QStringLiteral(")")));
    Node r = seqOf(std::move(kids));
    r.hint = hint;
    r.isText = isTextTypeName(hint.section('(', 0, 0));
    return r;
  }

  NodeSeq stringArg(const QString& v) { return NodeSeq{raw(quoteString(v))}; }

  // A function call name(args) at s[i], s[i+1]: made into one node.
  Node rewriteCall(const QString& nameIn, Node& group) {
    // Turns a call into one node and uses up the group's content in doing so; the caller then
    // drops the empty group. The special forms come first, since their arguments are not all
    // expressions, and the function table takes what is left. A name found in neither is refused
    // by its own name, not passed on to SQLite.
    const QString name = nameIn.toUpper();
    std::vector<NodeSeq> args;
    auto exprArgs = [&]() {
      args = takeArgs(std::move(group.kids));
      for (NodeSeq& a : args) expressions(a);
    };
    // Runs before the arguments are used by position, so that a missing one is an error and not an
    // access past the end of the list.
    auto checkCount = [&](int lo, int hi) {
      const int n = int(args.size());
      if (n < lo || n > hi)
        throw serverError(174, QStringLiteral("The %1 function requires %2 argument(s).")
                                   .arg(nameIn.toLower(), lo == hi ? QString::number(lo) : QStringLiteral("%1 to %2").arg(lo).arg(hi)));
    };
    if (d == Dialect::TSql) {
      if (name == QLatin1String("CAST") || name == QLatin1String("CONVERT")) {
        NodeSeq value, type, style;
        if (name == QLatin1String("CAST")) {
          // Splits at the last AS of this level. The AS of a CAST nested in the value is inside
          // that one's own group and is not seen here.
          size_t as = group.kids.size();
          for (size_t k = 0; k < group.kids.size(); ++k)
            if (kw(group.kids[k], "AS")) as = k;
          if (as == group.kids.size()) throw serverError(1035, QStringLiteral("Incorrect syntax near 'CAST', expected 'AS'."));
          value.assign(std::make_move_iterator(group.kids.begin()), std::make_move_iterator(group.kids.begin() + as));
          type.assign(std::make_move_iterator(group.kids.begin() + as + 1), std::make_move_iterator(group.kids.end()));
        } else {
          // CONVERT has the type first and the value second, the other way round from CAST; from
          // here on both are handled alike.
          std::vector<NodeSeq> a = takeArgs(std::move(group.kids));
          if (a.size() < 2 || a.size() > 3) throw serverError(174, QStringLiteral("The convert function requires 2 to 3 arguments."));
          type = std::move(a[0]);
          value = std::move(a[1]);
          if (a.size() == 3) style = std::move(a[2]);
        }
        // The type is parsed from the untouched nodes. After expressions() the word int would be a
        // quoted column name.
        const TypeSpec t = typeIn(type);
        expressions(value);
        // qx_convert gets three arguments in each case, with a null for a style that was not
        // written.
        if (style.empty()) style = NodeSeq{raw(QStringLiteral("NULL"))};
        else expressions(style);
        if (value.empty()) throw syntaxNear(name);
        // the value's own type, where the front end knows it, words the conversion's errors
        const QString source = value.size() == 1 && value[0].typed ? value[0].hint : literalType(value);
        // CAST('12' AS int) becomes qx_convert('int|varchar', '12', NULL): the target type, then
        // the value's own type after a bar where it is known. `source` is worked out before this
        // line because the value is moved away here.
        Node r = call(QStringLiteral("qx_convert"), {stringArg(source.isEmpty() ? t.text() : t.text() + '|' + source), std::move(value),
                                                     std::move(style)},
                      t.text());
        // The result's type is certain, so arithmetic on it can be checked for overflow and a
        // conversion for a column of that type can be spared.
        r.typed = true;
        return r;
      }
      if (name == QLatin1String("DATEADD") || name == QLatin1String("DATEDIFF") || name == QLatin1String("DATEPART") ||
          name == QLatin1String("DATENAME")) {
        // The date part is a bare word that would become a column name in expressions(). The
        // arguments are therefore taken unread, the first is looked up as a part and just the
        // others are rewritten: DATEADD(mm, 1, d) gives qx_dateadd('month', 1, "d").
        args = takeArgs(std::move(group.kids));
        checkCount(name == QLatin1String("DATEADD") || name == QLatin1String("DATEDIFF") ? 3 : 2,
                   name == QLatin1String("DATEADD") || name == QLatin1String("DATEDIFF") ? 3 : 2);
        const NodeSeq& p = args[0];
        const QString part = p.size() == 1 && p[0].kind == Node::Leaf ? datePart(p[0].tok.text) : QString();
        if (part.isEmpty())
          throw serverError(155, QStringLiteral("'%1' is not a recognized %2 option.").arg(render(p), name.toLower()));
        for (size_t a = 1; a < args.size(); ++a) expressions(args[a]);
        args[0] = stringArg(part);
        const QString fn = QStringLiteral("qx_") + name.toLower();
        return call(fn, std::move(args), name == QLatin1String("DATEADD") ? QStringLiteral("datetime")
                              : name == QLatin1String("DATENAME") ? QStringLiteral("nvarchar") : QStringLiteral("int"));
      }
      if (name == QLatin1String("IDENTITY")) throw unsupported(QStringLiteral("A função IDENTITY(…) num SELECT … INTO"));
    } else {
      if (name == QLatin1String("CDATE") || name == QLatin1String("CSTR") || name == QLatin1String("CLNG") ||
          name == QLatin1String("CINT") || name == QLatin1String("CDBL") || name == QLatin1String("CCUR")) {
        exprArgs();
        checkCount(1, 1);
        // The desktop conversions run through the same qx_convert as CAST, each with a fixed type
        // and no style: CLNG(x) is a conversion to int.
        static const QHash<QString, QString> types = {{"CDATE", "datetime"}, {"CSTR", "nvarchar"}, {"CLNG", "int"},
                                                      {"CINT", "smallint"},  {"CDBL", "float"},    {"CCUR", "money"}};
        const QString t = types.value(name);
        return call(QStringLiteral("qx_convert"), {stringArg(t), std::move(args[0]), NodeSeq{raw(QStringLiteral("NULL"))}}, t);
      }
      if (name == QLatin1String("DATEADD") || name == QLatin1String("DATEDIFF") || name == QLatin1String("DATEPART")) {
        // Here the interval is an expression like the others, not a bare word as in T-SQL, so all
        // the arguments are rewritten alike and the functions called are others.
        exprArgs();
        checkCount(name == QLatin1String("DATEPART") ? 2 : 3, name == QLatin1String("DATEPART") ? 2 : 3);
        return call(QStringLiteral("qx_access_") + name.toLower(), std::move(args),
                    name == QLatin1String("DATEADD") ? QStringLiteral("datetime") : QStringLiteral("int"));
      }
    }
    const auto& table = d == Dialect::Access ? accessFunctions() : tsqlFunctions();
    const auto it = table.find(name);
    if (it == table.end())
      throw unsupported(QStringLiteral("A função '%1'").arg(nameIn));
    exprArgs();
    // COUNT(*) and COUNT(DISTINCT x) are single arguments; a call without arguments has none
    if (args.size() == 1 && args[0].empty()) args.clear();
    // The star of COUNT(*) is an operator token and the DISTINCT of COUNT(DISTINCT x) a reserved
    // word; both pass through expressions() unchanged and are counted as part of the one argument.
    if (name == QLatin1String("COUNT") || name == QLatin1String("COUNT_BIG")) {
      if (args.size() != 1) throw serverError(174, QStringLiteral("The count function requires 1 argument(s)."));
    } else {
      checkCount(it->minArgs, it->maxArgs);
    }
    // YEAR(d) becomes qx_datepart('year', d), the same function that DATEPART uses, so the two
    // cannot differ.
    if (name == QLatin1String("YEAR") || name == QLatin1String("MONTH") || name == QLatin1String("DAY"))
      return call(QStringLiteral("qx_datepart"), {stringArg(name.toLower()), std::move(args[0])}, QStringLiteral("int"));
    // a name of another database in OBJECT_ID('db..t'): that database is opened before the statement runs
    if ((name == QLatin1String("OBJECT_ID") || name == QLatin1String("IDENT_CURRENT") || name == QLatin1String("COL_LENGTH")) &&
        d == Dialect::TSql && !args.empty() && args[0].size() == 1 && args[0][0].kind == Node::Leaf &&
        args[0][0].tok.kind == Token::String) {
      QStringList parts;
      try {
        // A text that cannot be read as a name leaves `parts` empty and the call is written as it
        // stands; what it gives is then up to the function when it runs.
        parts = splitName(args[0][0].tok.text);
      } catch (const Error&) {
      }
      if (parts.size() >= 3 && !parts[parts.size() - 3].isEmpty() &&
          parts[parts.size() - 3].compare(QLatin1String("tempdb"), Qt::CaseInsensitive) != 0) {
        try {
          // Called just for recording the schema in the Translation; the argument itself is not
          // changed.
          schema(parts[parts.size() - 3]);
        } catch (const Error&) {
          // an unknown database: the function gives NULL, as SQL Server's does
        }
      }
    }
    // The common case: LEN(a) becomes qx_len("a") with the hint int. Where the table gives no type
    // the hint is empty, and neither the column hints nor '+' assume one.
    return call(QString::fromLatin1(it->target), std::move(args), QString::fromLatin1(it->result));
  }

  // The variables the server defines become calls that read the session as the statement runs, or
  // constants. They are known by their upper-case name; any other is refused with the spelling
  // that was written.
  Node sysVariable(const QString& text) {
    const QString v = text.toUpper();
    static const QHash<QString, QPair<QString, QString>> vars = {
        {"@@IDENTITY", {"qx_identity()", "numeric"}},     {"@@ROWCOUNT", {"qx_rowcount()", "int"}},
        {"@@VERSION", {"qx_version()", "nvarchar"}},     {"@@TRANCOUNT", {"qx_trancount()", "int"}},
        {"@@SERVERNAME", {"qx_servername()", "nvarchar"}}, {"@@SPID", {"qx_spid()", "smallint"}},
        {"@@ERROR", {"qx_lasterror()", "int"}},           {"@@DATEFIRST", {"7", "tinyint"}},
        {"@@LANGUAGE", {"qx_language()", "nvarchar"}},     {"@@MAX_PRECISION", {"38", "tinyint"}}};
    const auto it = vars.find(v);
    if (it == vars.end()) throw unsupported(QStringLiteral("A variável %1").arg(text));
    Node r = raw(it->first);
    r.hint = it->second;
    r.isText = r.hint == QLatin1String("nvarchar");
    return r;
  }

  // Names, calls and variables made into single nodes, then CASE … END, then '+' (and '&').
  void expressions(NodeSeq& s) {
    // The second pass, from left to right at one level. A name or a call takes several nodes; the
    // first is replaced by the result and the others are marked gone, so the index jumps over them
    // and no node is read twice. It relies on structure() having made the tables raw nodes, which
    // are skipped as done.
    size_t i = 0;
    while (i < s.size()) {
      Node& n = s[i];
      if (n.done || n.kind == Node::Seq) { ++i; continue; }
      if (n.kind == Node::Group) {
        if (!n.noExpr) {
          // A sub-query starts with SELECT, or with the raw "SELECT * FROM" that select() writes
          // around a limited part of a UNION. While one is open, names are not given the types of
          // the outer statement's columns, because they may belong to the sub-query's own tables.
          const bool sub = !n.kids.empty() && (kw(n.kids[0], "SELECT") || (n.kids[0].done && n.kids[0].tok.text.startsWith(QLatin1String("SELECT"))));
          m_subquery += sub;
          expressions(n.kids);
          m_subquery -= sub;
        }
        ++i;
        continue;
      }
      const Token& t = n.tok;
      switch (t.kind) {
      case Token::SysVariable:
        s[i] = sysVariable(t.text);
        ++i;
        continue;
      case Token::Variable: {
        // A variable's value is not known here, so the statement looks it up by name when it runs:
        // @n becomes qx_var('@n'). It has no hint, and '+' with it is decided per row.
        Node r = raw(QStringLiteral("qx_var(%1)").arg(quoteString(t.text)));
        s[i] = r;
        ++i;
        continue;
      }
      case Token::DateLit: {
        Node r = raw(QStringLiteral("qx_access_date(%1)").arg(quoteString(t.text)));
        r.hint = QStringLiteral("datetime");
        s[i] = r;
        ++i;
        continue;
      }
      case Token::String: {
        // The literal stays as it is, but the mark lets chainPass() join it with '||' when the
        // other terms are texts too.
        s[i].isText = true;
        ++i;
        continue;
      }
      case Token::Word: {
        // A word before a parenthesis is a call unless it is reserved, as in "IN (…)" or "VALUES
        // (…)". The six reserved words listed are the ones T-SQL also uses as function names.
        if (isGroup(s, i + 1) && (!isReserved(t.text) || t.isWord("CONVERT") || t.isWord("COALESCE") ||
                                  t.isWord("NULLIF") || t.isWord("LEFT") || t.isWord("RIGHT") ||
                                  t.isWord("IDENTITY"))) {
          // The result is built in a local first: the name passed in belongs to the very node that
          // is replaced in the next line.
          Node r = rewriteCall(t.text, s[i + 1]);
          s[i] = std::move(r);
          s[i + 1].gone = true;
          i += 2;
          continue;
        }
        if (d == Dialect::TSql && t.isWord("CURRENT_TIMESTAMP")) {
          Node r = raw(QStringLiteral("qx_getdate()"));
          r.hint = QStringLiteral("datetime");
          s[i] = r;
          ++i;
          continue;
        }
        if (d == Dialect::TSql && (t.isWord("CURRENT_USER") || t.isWord("SESSION_USER") || t.isWord("SYSTEM_USER") ||
                                   t.isWord("USER"))) {
          Node r = raw(QStringLiteral("qx_login()"));
          r.hint = QStringLiteral("nvarchar");
          r.isText = true;
          s[i] = r;
          ++i;
          continue;
        }
        // AND, IS, BETWEEN and other reserved words stay as they are and later separate the
        // operands of an operator chain.
        if (isReserved(t.text)) { ++i; continue; }
        [[fallthrough]];
      }
      case Token::QuotedId:
      case Token::TempName: {
        const NameRef nr = parseName(s, i);
        if (!nr.ok) { ++i; continue; }
        // Calls of plain words were dealt with above, so a name with a group after it is a
        // qualified or bracketed function, and no such function exists here.
        if (isGroup(s, nr.end)) {
          if (nr.parts.size() > 1) throw unsupported(QStringLiteral("A função definida pelo utilizador '%1'").arg(nr.parts.join('.')));
          throw unsupported(QStringLiteral("A função '%1'").arg(nr.parts.join('.')));
        }
        // A column keeps at most its table and its own name: "dbo.t.a" becomes "t"."a". Owner and
        // database are dropped because the table in FROM has been given another schema name, which
        // they would not match.
        QStringList parts;
        for (const QString& p : nr.parts)
          if (!p.isEmpty()) parts << p;
        while (parts.size() > 2) parts.removeFirst();
        NodeSeq kids;
        for (int p = 0; p < parts.size(); ++p) {
          if (p) kids.push_back(raw(QStringLiteral(".")));
          kids.push_back(raw(parts[p] == QLatin1String("*") ? parts[p] : quoteIdent(parts[p])));
        }
        Node r = seqOf(std::move(kids));
        r.isName = true;
        // Just names of the statement's own level get a type, and just in T-SQL, where the sources
        // were collected. The type is certain when it is there at all, hence `typed`.
        if (d == Dialect::TSql && m_subquery == 0) {
          r.hint = typeOfName(parts);
          r.typed = !r.hint.isEmpty();
        }
        s[i] = std::move(r);
        for (size_t k = i + 1; k < nr.end; ++k) s[k].gone = true;
        i = nr.end;
        continue;
      }
      default:
        ++i;
        continue;
      }
    }
    // The swallowed nodes have to go before the next two steps, which look at neighbours: a
    // leftover between two operands would break a chain. CASE comes before the chains, because
    // "CASE … END + 1" can be joined once the CASE is a single operand.
    dropGone(s);
    collapseCase(s, 0);
    chains(s);
  }

  // CASE … END made into one node, inner ones first.
  void collapseCase(NodeSeq& s, int depth) {
    // Most lists have no CASE; they are left in place without building a new list.
    bool any = false;
    for (const Node& n : s) any = any || kw(n, "CASE");
    if (!any) return;
    NodeSeq out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      if (!kw(s[i], "CASE")) {
        out.push_back(std::move(s[i]));
        continue;
      }
      if (depth >= kMaxNesting) throw nestedTooDeeply();
      // Finds the END that belongs to this CASE by counting: each CASE adds one and each END takes
      // one away, and the one that brings the count to zero closes it. In "CASE WHEN CASE … END =
      // 1 THEN 2 END" that is the last word.
      int open = 0;
      size_t e = i;
      for (; e < s.size(); ++e) {
        if (kw(s[e], "CASE")) ++open;
        else if (kw(s[e], "END") && --open == 0) break;
      }
      if (e >= s.size()) throw serverError(156, QStringLiteral("Incorrect syntax near the keyword 'CASE': falta o END."));
      NodeSeq inner(std::make_move_iterator(s.begin() + i + 1), std::make_move_iterator(s.begin() + e));
      // Inner CASEs become single nodes first, so that the operator chains of this one can contain
      // them. The chains have to be joined now, since the finished node is not opened again.
      collapseCase(inner, depth + 1);
      chains(inner);
      NodeSeq kids;
      kids.reserve(inner.size() + 2);
      kids.push_back(raw(QStringLiteral("CASE")));
      for (Node& k : inner) kids.push_back(std::move(k));
      kids.push_back(raw(QStringLiteral("END")));
      out.push_back(seqOf(std::move(kids)));
      i = e;
    }
    s = std::move(out);
  }

  // An atom is one operand of an operator chain: a name, literal, group or finished call. Reserved
  // words are none and so end a chain, except NULL, which is a value.
  static bool isAtom(const Node& n) {
    if (n.kind != Node::Leaf || n.done) return n.kind != Node::Leaf || n.tok.kind == Token::Raw;
    switch (n.tok.kind) {
    case Token::Op:
      return false;
    case Token::Word:
      return n.tok.isWord("NULL") || !isReserved(n.tok.text);
    default:
      return true;
    }
  }
  static bool isOpNode(const Node& n, const QStringList& ops) {
    return n.kind == Node::Leaf && !n.done && n.tok.kind == Token::Op && ops.contains(n.tok.text);
  }
  // True when the nodes are number literals, columns or conversions of an integer type, and
  // arithmetic signs between them. A parenthesis or a name of unknown type makes it false, and '+'
  // then goes through qx_add.
  static bool isNumberTerm(const NodeSeq& s, size_t from, size_t to) {
    bool any = false;
    for (size_t p = from; p < to; ++p) {
      const Node& n = s[p];
      if ((n.kind == Node::Leaf && n.tok.kind == Token::Number) || (n.typed && sqlTypeOf(n.hint).isInteger())) {
        any = true;
        continue;
      }
      if (n.kind == Node::Leaf && !n.done && n.tok.kind == Token::Op && n.tok.text.size() == 1 &&
          QStringLiteral("+-*/%").contains(n.tok.text[0]))
        continue;
      return false;
    }
    return any;
  }
  // A term of more than one node is not taken for text, even if it contains one: a sign or a
  // multiplication makes it something else.
  static bool isTextTerm(const NodeSeq& s, size_t from, size_t to) { return to == from + 1 && s[from].isText; }

  // Additive chains: "a + b - c" at one level. '+' on two texts concatenates, on numbers adds; where
  // the types are only known when the row is read, qx_add decides as SQL Server does.
  void chains(NodeSeq& s) {
    // Integer arithmetic is taken first, while the operands and signs are still separate nodes.
    // What it leaves is then judged as text, number or unknown.
    if (d == Dialect::TSql) checkIntegerArithmetic(s);
    chainPass(s, {"+", "-"}, {"*", "/", "%"}, QStringLiteral("+"));
    // '&' binds more loosely than '+', so the sums are joined first and each becomes one operand
    // here: a & b + c joins a with the sum.
    if (d == Dialect::Access) chainPass(s, {"&"}, {"+", "-", "*", "/", "%", "\\"}, QStringLiteral("&"));
  }

  void chainPass(NodeSeq& s, const QStringList& chainOps, const QStringList& tightOps, const QString& joinOp) {
    bool anyJoin = false;
    // Without the joining operator nothing changes meaning between the dialects, so "a - b * c" is
    // left as it stands.
    for (const Node& n : s) anyJoin = anyJoin || (n.kind == Node::Leaf && !n.done && n.tok.kind == Token::Op && n.tok.text == joinOp);
    if (!anyJoin) return;
    const QStringList allOps = chainOps + tightOps;
    static const QStringList unary = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("~")};
    // a long concatenation of texts is joined in halves, so that the expression SQLite reads stays
    // shallow whatever its number of terms
    constexpr size_t kFlatChain = 64;
    NodeSeq out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
      // find a run: [unary] atom (op [unary] atom)*
      size_t k = i;
      // `lastEnd` moves just when an operand has been read, so an operator with nothing after it
      // stays outside the run.
      size_t lastEnd = i;
      bool expectAtom = true;
      bool sawJoin = false;
      for (;;) {
        if (expectAtom) {
          while (k < s.size() && isOpNode(s[k], unary)) ++k;
          if (k < s.size() && isAtom(s[k])) {
            ++k;
            lastEnd = k;
            expectAtom = false;
          } else {
            break;
          }
        } else {
          if (k < s.size() && isOpNode(s[k], allOps)) {
            if (s[k].tok.text == joinOp) sawJoin = true;
            ++k;
            expectAtom = true;
          } else {
            break;
          }
        }
      }
      // No operand starts here: the node is a keyword, a comparison or the like. It is passed on
      // unchanged, which also makes sure that the loop advances.
      if (lastEnd == i) {
        out.push_back(std::move(s[i++]));
        continue;
      }
      auto keep = [&] {
        for (; i < lastEnd; ++i) out.push_back(std::move(s[i]));
      };
      if (!sawJoin) {
        keep();
        continue;
      }
      // terms split at binary chain operators, as ranges of s
      std::vector<std::pair<size_t, size_t>> terms;
      // For "a * b + -c" the terms are "a * b" and "-c" and the operator is '+'. They are kept as
      // ranges of indexes, so nothing is copied before it is clear how they are joined.
      QStringList ops;
      size_t from = i;
      bool prevAtom = false;
      for (size_t p = i; p < lastEnd; ++p) {
        // A sign is binary when an operand stands right before it. In "a + -b" the minus follows
        // an operator, so it belongs to the term and does not split.
        if (prevAtom && isOpNode(s[p], chainOps)) {
          terms.emplace_back(from, p);
          ops << s[p].tok.text;
          from = p + 1;
          prevAtom = false;
          continue;
        }
        prevAtom = isAtom(s[p]);
      }
      terms.emplace_back(from, lastEnd);
      auto take = [&](const std::pair<size_t, size_t>& t, NodeSeq& into) {
        for (size_t p = t.first; p < t.second; ++p) into.push_back(std::move(s[p]));
      };
      Node acc;
      if (joinOp == QLatin1String("+")) {
        // Three outcomes for '+': all numbers leaves the run as it is, all texts uses '||', and
        // anything else calls qx_add, because adding and concatenating look the same until the
        // values are known.
        bool allNumbers = true, allText = true;
        for (const auto& t : terms) {
          allNumbers = allNumbers && isNumberTerm(s, t.first, t.second);
          allText = allText && isTextTerm(s, t.first, t.second);
        }
        if (allNumbers) {
          keep();
          continue;
        }
        // Each term is one node here, as isTextTerm() requires. Neighbours are paired level by
        // level: 100 texts become 50, 25, 13, 7, 4, 2 and 1, so the expression is 7 deep rather
        // than 99. Concatenation gives the same text however it is grouped, so the result does not
        // change.
        if (allText && !ops.contains(QStringLiteral("-")) && terms.size() > kFlatChain) {
          NodeSeq level;
          for (const auto& t : terms) level.push_back(std::move(s[t.first]));
          while (level.size() > 1) {
            NodeSeq next;
            next.reserve(level.size() / 2 + 1);
            for (size_t j = 0; j < level.size(); j += 2) {
              // With an odd number the last one has no partner and moves up a level alone, which
              // keeps the order of the texts.
              if (j + 1 == level.size()) {
                next.push_back(std::move(level[j]));
                continue;
              }
              next.push_back(seqOf({raw(QStringLiteral("(")), std::move(level[j]), raw(QStringLiteral("||")), std::move(level[j + 1]),
                                    raw(QStringLiteral(")"))}));
            }
            level = std::move(next);
          }
          acc = std::move(level[0]);
          acc.isText = true;
        } else {
          // "a - b + c" as SQLite reads it: '||' between texts; qx_add, which decides when the
          // row is read as SQL Server does, where a type is not known; written without nesting.
          // A datetime plus a number of days is a datetime.
          QString dateHint;
          if (!allText && terms.size() == 2 && ops == QStringList{QStringLiteral("+")})
            for (const auto& t : terms)
              if (t.second == t.first + 1 && s[t.first].typed && sqlTypeOf(s[t.first].hint).kind == SqlType::DateTime)
                dateHint = s[t.first].hint;
          NodeSeq kids;
          // The openings are all written before the first term, one for each '+', and each '+'
          // below closes one. "a + b - c + d" becomes qx_add(qx_add(a, b) - c, d), which keeps the
          // order from left to right.
          if (!allText)
            for (const QString& op : ops)
              if (op == QLatin1String("+")) kids.push_back(raw(QStringLiteral("qx_add(")));
          take(terms[0], kids);
          for (int t = 0; t < ops.size(); ++t) {
            const auto& term = terms[size_t(t) + 1];
            if (ops[t] == QLatin1String("-")) {
              kids.push_back(raw(QStringLiteral("-")));
              take(term, kids);
            } else if (allText) {
              kids.push_back(raw(QStringLiteral("||")));
              take(term, kids);
            } else {
              kids.push_back(raw(QStringLiteral(",")));
              take(term, kids);
              kids.push_back(raw(QStringLiteral(")")));
            }
          }
          acc = seqOf(std::move(kids));
          acc.isText = allText && ops.last() == QLatin1String("+");
          acc.hint = dateHint;
        }
      } else {
        // the desktop dialect's '&': texts joined, a null counting as empty
        NodeSeq kids{raw(QStringLiteral("("))};
        // "a & b" becomes (ifnull(a,'')||ifnull(b,'')). In SQLite a null operand makes the whole
        // '||' null, hence the ifnull around each term; the outer parentheses keep the joined text
        // together next to other operators.
        for (size_t t = 0; t < terms.size(); ++t) {
          if (t) kids.push_back(raw(QStringLiteral("||")));
          kids.push_back(raw(QStringLiteral("ifnull(")));
          take(terms[t], kids);
          kids.push_back(raw(QStringLiteral(",'')")));
        }
        kids.push_back(raw(QStringLiteral(")")));
        acc = seqOf(std::move(kids));
        acc.isText = true;
      }
      out.push_back(std::move(acc));
      i = lastEnd;
    }
    s = std::move(out);
  }

  // The items of a SELECT's list that starts at `j` (after SELECT [ALL|DISTINCT]), as ranges of s
  // (not copied: one may be a long chain): where each one's expression ends (its alias left out),
  // whether it has a name of its own and whether it is a '*'. False when an item is empty.
  struct ListItem {
    size_t from = 0, exprEnd = 0;
    bool named = false, star = false;
  };
  bool selectItems(const NodeSeq& s, size_t j, std::vector<ListItem>* out) {
    size_t e = j;
    while (e < s.size() && !isClauseWord(s[e]) && !kw(s[e], "LIMIT") && !(s[e].done && s[e].tok.text == QLatin1String("LIMIT"))) ++e;
    // The bound is inclusive so that a comma at the end of the list gives one more, empty item,
    // and the list is refused instead of read as complete.
    for (size_t from = j; from <= e;) {
      size_t to = from;
      while (to < e && !opAt(s, to, ",")) ++to;
      const size_t n = to - from;
      if (n == 0) return false;
      const Node& last = s[to - 1];
      ListItem item;
      item.from = from;
      item.exprEnd = to;
      // A star stands alone or at the end of a name, as in "t".*. A column whose quoted name ends
      // in a star is not mistaken for one, since its text ends with the quote mark.
      item.star = (n == 1 && last.kind == Node::Leaf && last.tok.isOp("*")) || (last.isName && nodeText(last).endsWith(QLatin1Char('*')));
      // AS may be the word from the statement or the raw node select() wrote for "alias =
      // expression"; both mean the same.
      if (n >= 3 && (kw(s[to - 2], "AS") || (s[to - 2].done && s[to - 2].tok.text == QLatin1String("AS")))) {
        item.exprEnd = to - 2;
        item.named = true;
      } else if (n >= 2 && (last.isName || last.tok.kind == Token::QuotedId || (last.kind == Node::Leaf && last.tok.kind == Token::String))) {
        item.exprEnd = to - 1;
        item.named = true;
      }
      out->push_back(item);
      from = to + 1;
    }
    return true;
  }

  // Hints for the columns of the top-level SELECT: an expression's type, and whether it has a name.
  void columnHints(const NodeSeq& s) {
    // Describes the result columns in the order of the select list. It is all or nothing: tr.hints
    // is filled at the end or not at all, because hints are matched by position and one missing
    // would shift those after it.
    size_t i = 0;
    while (i < s.size() && !kw(s[i], "SELECT") && !(s[i].kind == Node::Leaf && s[i].done && s[i].tok.text.startsWith(QLatin1String("SELECT"))))
      ++i;
    // A query that begins with a raw SELECT, a limited part of a UNION, gets no hints: its list is
    // inside a group.
    if (i >= s.size() || !kw(s[i], "SELECT")) return;
    size_t j = i + 1;
    if (kwAt(s, j, "ALL") || kwAt(s, j, "DISTINCT")) ++j;
    std::vector<ListItem> items;
    if (!selectItems(s, j, &items)) return;
    QList<ColumnHint> hints;
    for (const ListItem& item : items) {
      // A star stands for an unknown number of columns, so the positions after it could not be
      // matched.
      if (item.star) return;
      ColumnHint h;
      const bool single = item.exprEnd == item.from + 1;
      // A type is known just where the expression is a single node. For a longer one, such as a
      // comparison of two values, the hint stays empty.
      if (single) h.typeName = s[item.from].hint;
      // A plain column names its own result. An expression without alias does not, and SQLite
      // would use its text as the name, so it is marked.
      h.unnamed = !item.named && !(single && s[item.from].isName);
      hints << h;
    }
    tr.hints = hints;
  }

  // ---- statements ----

  QString translateQuery(NodeSeq& s) {
    // The root has to be set before structure(), which uses it to recognise the statement's own
    // SELECT. The hints are read after expressions(), when each call and name is one node with its
    // type.
    m_root = &s;
    structure(s, true);
    expressions(s);
    columnHints(s);
    return render(s);
  }

  // INSERT [INTO] t [(columns)] { VALUES … | SELECT … | DEFAULT VALUES }
  QString translateInsert(NodeSeq& s) {
    // Resolves the table, settles which columns the values go to, and then runs the two passes
    // over the whole statement. The identity column has to be settled first, because it can add a
    // column list and refuse the statement before anything else is read.
    m_root = &s;
    size_t j = 1;
    if (kwAt(s, j, "INTO")) ++j;
    if (kwAt(s, j, "TOP")) throw unsupported(QStringLiteral("INSERT TOP"));
    const NameRef nr = parseName(s, j);
    if (!nr.ok) throw syntaxNear(j < s.size() ? shown(s[j]) : QStringLiteral("INSERT"));
    Node rep = tableRef(nr.parts, true, nullptr);
    const QStringList& p = nr.parts;
    if (p.last().startsWith('#')) {
      tr.insertSchema = QStringLiteral("temp");
    } else if (d == Dialect::Access) {
      tr.insertSchema = schema(h.currentDatabaseName());
    } else {
      const QString db = p.size() >= 3 && !p[p.size() - 3].isEmpty() ? p[p.size() - 3] : h.currentDatabaseName();
      tr.insertSchema = schema(db);
    }
    tr.insertTable = p.last();
    s.erase(s.begin() + j, s.begin() + nr.end);
    s.insert(s.begin() + j, rep);
    ++j;
    if (kwAt(s, j, "WITH") && j + 1 < s.size() && isHintGroup(s[j + 1])) s.erase(s.begin() + j, s.begin() + j + 2);
    QString identity;
    QStringList others;
    QStringList* othersWanted = isGroup(s, j) ? nullptr : &others;  // only an INSERT without a column list needs them
    // The host gives the identity column's name, empty when there is none, and, where asked for,
    // the names of the other columns in their order.
    if (d == Dialect::TSql && !p.last().startsWith('#')) identity = h.identityColumn(tr.insertSchema, tr.insertTable, othersWanted);
    else if (p.last().startsWith('#')) identity = h.identityColumn(QStringLiteral("temp"), tr.insertTable, othersWanted);
    const bool identityOn = !identity.isEmpty() && h.identityInsert(tr.insertSchema, tr.insertTable);
    QStringList targets = others;  // the columns the values go to, in order
    if (isGroup(s, j)) {
      // The two marks keep both passes out of the list: its names are columns to write to, not
      // expressions, and stay in their place for the conversions later.
      s[j].noExpr = true;
      s[j].structured = true;
      bool namesIdentity = false;
      targets.clear();
      for (const NodeSeq& c : splitArgs(s[j].kids)) {
        // An item that is no single name gives an empty entry. It keeps its place, so the
        // positions still match the values, and its type is then unknown and the value left alone.
        targets << (c.size() == 1 && c[0].kind == Node::Leaf ? c[0].tok.text : QString());
        // A table without identity gives an empty name here, and the assignment below then leaves
        // the flag false whatever was compared.
        if (c.size() == 1 && c[0].kind == Node::Leaf && c[0].tok.text.compare(identity, Qt::CaseInsensitive) == 0)
          namesIdentity = !identity.isEmpty();
      }
      if (namesIdentity && !identityOn)
        throw serverError(544, QStringLiteral("Cannot insert explicit value for identity column in table '%1' when IDENTITY_INSERT is set to OFF.")
                                   .arg(tr.insertTable));
      ++j;
    } else if (!identity.isEmpty() && !kwAt(s, j, "DEFAULT")) {
      if (identityOn)
        throw serverError(8101, QStringLiteral("An explicit value for the identity column in table '%1' can only be specified when a column list is used and IDENTITY_INSERT is ON.")
                                    .arg(tr.insertTable));
      // the identity numbers itself: the values go to the other columns, in order
      QStringList cols;
      // Without a list SQLite would expect a value for the identity column too. For a table of id,
      // a and b with the identity id, "INSERT t VALUES (1, 2)" gets the list ("a", "b").
      for (const QString& c : others) cols << quoteIdent(c);
      Node list = raw('(' + cols.join(QStringLiteral(", ")) + ')');
      s.insert(s.begin() + j, list);
      ++j;
    }
    if (kwAt(s, j, "EXEC") || kwAt(s, j, "EXECUTE")) throw unsupported(QStringLiteral("INSERT … EXEC"));
    if (kwAt(s, j, "OUTPUT")) throw unsupported(QStringLiteral("A cláusula OUTPUT"));
    // What follows must be a source of rows. A group is accepted too, since a SELECT may be
    // written in parentheses.
    if (!kwAt(s, j, "VALUES") && !kwAt(s, j, "SELECT") && !kwAt(s, j, "DEFAULT") && !isGroup(s, j))
      throw syntaxNear(j < s.size() ? shown(s[j]) : QStringLiteral("INSERT"));
    structure(s, false);
    expressions(s);
    tr.countsRows = true;
    // The conversions come last because they look at the types the expression pass has found. `j`
    // still points at VALUES or SELECT: the nodes before it were single and finished, so no pass
    // added or removed any there.
    if (d == Dialect::TSql) storeInserted(s, j, targets);
    return m_withRows + render(s);
  }

  // ---- values given to columns ----

  // The declared types of a table's columns named in `columns` (empty where not known); empty
  // when none of them converts the values it is given.
  QStringList declaredTypes(const QString& schema, const QString& table, const QStringList& columns) {
    // The result has one entry per column, in the same order, or is empty when no column converts
    // its values. The empty case lets the callers leave the statement as it is.
    QStringList out;
    bool any = false;
    const ColumnTypes& types = columnTypesOf(schema, table);
    for (const QString& c : columns) {
      QString decl;
      for (const auto& t : types)
        if (t.first.compare(c, Qt::CaseInsensitive) == 0) decl = t.second;
      any = any || sqlTypeOf(decl).converts();
      out << decl;
    }
    return any ? out : QStringList();
  }

  void storeInserted(NodeSeq& s, size_t at, const QStringList& targets) {
    const QStringList decls = declaredTypes(tr.insertSchema, tr.insertTable, targets);
    if (decls.isEmpty()) return;
    if (kwAt(s, at, "VALUES")) {
      // VALUES may have several rows, each a group of its own, with commas between them that are
      // passed over.
      for (size_t k = at + 1; k < s.size(); ++k) {
        if (!isGroup(s, k)) continue;
        std::vector<NodeSeq> items = takeArgs(std::move(s[k].kids));
        for (size_t v = 0; v < items.size(); ++v) {
          // A row with more or fewer values than columns is put back unconverted: pairing by
          // position would be wrong, and SQLite reports the count itself.
          if (items.size() == size_t(decls.size())) storeItem(items[v], decls[int(v)]);
          if (v) s[k].kids.push_back(raw(QStringLiteral(",")));
          for (Node& n : items[v]) s[k].kids.push_back(std::move(n));
        }
      }
      return;
    }
    if (!kwAt(s, at, "SELECT")) return;
    // the SELECT's list, item by item; where it has a '*' or is a UNION, its rows are read
    // first as a table of known columns, whose values are converted
    size_t j = at + 1;
    if (kwAt(s, j, "ALL") || kwAt(s, j, "DISTINCT")) ++j;
    std::vector<ListItem> items;
    if (!selectItems(s, j, &items)) return;
    // A star has no items to convert one by one, and in a UNION converting the first SELECT's list
    // would miss the others. Both go through a table of rows instead.
    bool byRows = !m_sourcesHold;
    for (const ListItem& item : items) byRows = byRows || item.star;
    if (byRows) return storeRows(s, at, decls);
    if (items.size() != size_t(decls.size())) return;  // SQLite says the counts differ
    // From the last item to the first: a conversion can change the number of nodes, which moves
    // just the items after it, and those are done. The ranges of the earlier ones stay right.
    for (size_t k = items.size(); k-- > 0;) {
      const size_t from = items[k].from, to = items[k].exprEnd;
      NodeSeq value(std::make_move_iterator(s.begin() + qsizetype(from)), std::make_move_iterator(s.begin() + qsizetype(to)));
      storeValue(value, decls[int(k)], h.dateOrder());
      s.erase(s.begin() + qsizetype(from), s.begin() + qsizetype(to));
      s.insert(s.begin() + qsizetype(from), std::make_move_iterator(value.begin()), std::make_move_iterator(value.end()));
    }
  }

  // A value of VALUES given to a column: a literal made a parameter is converted as it is bound
  // (the same conversion, with the same errors), any other value as storeValue converts it.
  void storeItem(NodeSeq& item, const QString& declared) {
    // A sign before a number makes two nodes of one literal, so the slot is looked for in the last
    // one.
    const Node& last = item.back();
    const bool signedNumber = item.size() == 2 && item[0].kind == Node::Leaf && !item[0].done &&
                              (item[0].tok.isOp("+") || item[0].tok.isOp("-"));
    if (last.kind == Node::Leaf && last.tok.slot && (item.size() == 1 || signedNumber) && sqlTypeOf(declared).converts()) {
      // The slot and the column's type are handed to whoever binds the parameters. The node list
      // is replaced as a whole, a written sign included, so the value bound to the slot has to
      // carry its sign already.
      tr.convertedSlots.append({last.tok.slot, declared});
      item = NodeSeq{raw('?' + QString::number(last.tok.slot))};
      return;
    }
    storeValue(item, declared, h.dateOrder());
  }

  // INSERT … SELECT whose items cannot be taken one by one: WITH qx_rows(c1, …) AS (SELECT …)
  // INSERT … SELECT qx_store(…, c1), … FROM qx_rows.
  void storeRows(NodeSeq& s, size_t at, const QStringList& decls) {
    // The source has been through both passes already, so it can be rendered as finished text. It
    // is copied before it is erased from the statement.
    const NodeSeq source(s.begin() + qsizetype(at), s.end());
    s.erase(s.begin() + qsizetype(at), s.end());
    QStringList names;
    s.push_back(raw(QStringLiteral("SELECT")));
    for (int k = 0; k < decls.size(); ++k) {
      names << QStringLiteral("c%1").arg(k + 1);
      // The rows' columns are called c1, c2 and so on, whatever they were called in the source,
      // which also works for duplicate or missing names. One name is made for each target column,
      // so a source with another count makes SQLite report the difference.
      NodeSeq value{raw(names.last())};
      storeValue(value, decls[k], h.dateOrder());
      if (k) s.push_back(raw(QStringLiteral(",")));
      for (Node& n : value) s.push_back(std::move(n));
    }
    s.push_back(raw(QStringLiteral("FROM qx_rows")));
    // Kept aside because WITH has to stand before INSERT, where this node list does not reach;
    // translateInsert() puts it in front of the rendered text.
    m_withRows = QStringLiteral("WITH qx_rows(%1) AS (%2) ").arg(names.join(QStringLiteral(", ")), render(source));
  }

  QString translateUpdate(NodeSeq& s) {
    if (kwAt(s, 1, "TOP")) throw unsupported(QStringLiteral("UPDATE TOP"));
    const NameRef nr = parseName(s, 1);
    if (!nr.ok) throw syntaxNear(s.size() > 1 ? shown(s[1]) : QStringLiteral("UPDATE"));
    const QString target = nr.parts.last().toUpper();
    QString targetSchema;
    Node rep = tableRef(nr.parts, true, nullptr, &targetSchema);
    m_root = &s;
    // The table changed is the first source, so names in SET and WHERE can be typed by its
    // columns. In the desktop dialect its schema is empty and it counts as not known.
    m_sources.push_back(Source{targetSchema, nr.parts.last(), QString(), !targetSchema.isEmpty()});
    s.erase(s.begin() + 1, s.begin() + nr.end);
    s.insert(s.begin() + 1, rep);
    size_t j = 2;
    if (kwAt(s, j, "WITH") && j + 1 < s.size() && isHintGroup(s[j + 1])) s.erase(s.begin() + j, s.begin() + j + 2);
    // The hints may also come without the word WITH. Once they are gone, SET must be the third
    // node, which the index used for the conversions relies on.
    if (isGroup(s, j) && isHintGroup(s[j])) s.erase(s.begin() + j);
    if (!kwAt(s, j, "SET")) throw syntaxNear(j < s.size() ? shown(s[j]) : QStringLiteral("UPDATE"));
    // SET a = …, t.b = …: SQLite takes the column's own name only
    size_t k = j + 1;
    QStringList assigned;
    while (k < s.size()) {
      const NameRef col = parseName(s, k);
      if (!col.ok) {
        if (k < s.size() && s[k].kind == Node::Leaf && s[k].tok.kind == Token::Variable)
          throw unsupported(QStringLiteral("A atribuição de variáveis num UPDATE"));
        throw syntaxNear(k < s.size() ? shown(s[k]) : QStringLiteral("SET"));
      }
      assigned << col.parts.last();
      if (col.parts.size() > 1) {
        Node c;
        c.tok.kind = Token::QuotedId;
        c.tok.text = col.parts.last();
        s.erase(s.begin() + k, s.begin() + col.end);
        s.insert(s.begin() + k, c);
      }
      // The column becomes a finished node, so the expression pass does not read it as a value. It
      // also makes each assignment begin with exactly one node, which storeAssigned() counts on.
      s[k].done = true;
      s[k].tok.text = quoteIdent(s[k].tok.text);
      s[k].tok.kind = Token::Raw;
      ++k;
      if (!opAt(s, k, "=")) {
        // A compound assignment such as "a += 1" arrives as two operators, a sign and then the
        // equals sign. It gets a message of its own, since it is valid on newer servers.
        if (k < s.size() && s[k].kind == Node::Leaf && s[k].tok.kind == Token::Op && s[k].tok.text.size() == 1 &&
            opAt(s, k + 1, "="))
          throw unsupported(QStringLiteral("O operador composto %1=").arg(s[k].tok.text));
        throw syntaxNear(k < s.size() ? shown(s[k]) : QStringLiteral("SET"));
      }
      int depth = 0;
      // Skips the assigned value. Commas inside calls are hidden in their groups, so the one found
      // here separates two assignments.
      while (k < s.size() && !(depth == 0 && (opAt(s, k, ",") || kw(s[k], "FROM") || kw(s[k], "WHERE")))) {
        if (kw(s[k], "CASE")) ++depth;
        if (kw(s[k], "END")) --depth;
        ++k;
      }
      if (!opAt(s, k, ",")) break;
      ++k;
    }
    for (size_t f = k; f < s.size(); ++f) {
      if (kw(s[f], "FROM")) {
        fromNames.clear();
        m_collect = true;
        fromList(s, f + 1);
        m_collect = false;
        if (fromNames.contains(target))
          throw unsupported(QStringLiteral("UPDATE … FROM com a tabela alterada também no FROM"));
        break;
      }
    }
    structure(s, false);
    expressions(s);
    tr.countsRows = true;
    // The nodes before SET and SET itself were not changed in number by the passes, so j + 1 is
    // still the first assigned column.
    if (d == Dialect::TSql) storeAssigned(s, j + 1, targetSchema, nr.parts.last(), assigned);
    return render(s);
  }

  // UPDATE … SET a = …, b = …: each value as its column keeps it.
  void storeAssigned(NodeSeq& s, size_t k, const QString& schema, const QString& table, const QStringList& columns) {
    // The types are in the order of the assignments, because `columns` was filled while they were
    // read; the loop takes one type and one assignment per turn.
    const QStringList decls = declaredTypes(schema, table, columns);
    if (decls.isEmpty()) return;
    for (const QString& decl : decls) {
      // An assignment is laid out as column, equals sign, value: with the column at k the value
      // begins at k + 2. If the layout is another, the rest is left as it is.
      if (!opAt(s, k + 1, "=")) return;
      const size_t from = k + 2;
      size_t to = from;
      while (to < s.size() && !opAt(s, to, ",") && !kw(s[to], "FROM") && !kw(s[to], "WHERE")) ++to;
      NodeSeq value(std::make_move_iterator(s.begin() + qsizetype(from)), std::make_move_iterator(s.begin() + qsizetype(to)));
      storeValue(value, decl, h.dateOrder());
      s.erase(s.begin() + qsizetype(from), s.begin() + qsizetype(to));
      s.insert(s.begin() + qsizetype(from), std::make_move_iterator(value.begin()), std::make_move_iterator(value.end()));
      // The list's size is still that of the converted value, although its nodes have been moved
      // into the statement: moving elements out does not shorten a vector. So k lands on the comma
      // after the value.
      k = from + value.size();
      if (!opAt(s, k, ",")) return;
      ++k;
    }
  }

  QString translateDelete(NodeSeq& s) {
    // "DELETE t" and "DELETE FROM t" both end as DELETE FROM with the table at index 2, and
    // everything after it can count on that.
    size_t j = 1;
    if (kwAt(s, j, "TOP")) throw unsupported(QStringLiteral("DELETE TOP"));
    if (kwAt(s, j, "FROM")) ++j;
    const NameRef nr = parseName(s, j);
    if (!nr.ok) throw syntaxNear(j < s.size() ? shown(s[j]) : QStringLiteral("DELETE"));
    Node rep = tableRef(nr.parts, true, nullptr);
    s.erase(s.begin() + 1, s.begin() + nr.end);
    // A finished node, so structure() does not take it for the start of a FROM list and try to
    // resolve the table, already in SQLite's form, once more.
    s.insert(s.begin() + 1, raw(QStringLiteral("FROM")));
    s.insert(s.begin() + 2, rep);
    j = 3;
    if (kwAt(s, j, "WITH") && j + 1 < s.size() && isHintGroup(s[j + 1])) s.erase(s.begin() + j, s.begin() + j + 2);
    if (isGroup(s, j) && isHintGroup(s[j])) s.erase(s.begin() + j);
    // A second FROM brings in joined tables, which SQLite's DELETE does not have. The search is
    // made before the check for WHERE so that the message names the real reason.
    for (size_t f = j; f < s.size(); ++f)
      if (kw(s[f], "FROM")) throw unsupported(QStringLiteral("DELETE … FROM com junção de tabelas"));
    if (j < s.size() && !kw(s[j], "WHERE")) throw syntaxNear(shown(s[j]));
    structure(s, false);
    expressions(s);
    tr.countsRows = true;
    return render(s);
  }

  // A column definition of CREATE TABLE or ALTER TABLE ADD; returns SQLite's text.
  struct ColumnDef {
    QString name;
    QString text;
    bool identity = false;
    bool primaryKey = false;
    bool notNull = false;
    bool hasDefault = false;
    bool withValues = false;  // ALTER TABLE … ADD: the default goes into the rows already there
    qint64 seed = 1;
  };

  // Works on a copy of the nodes. The options are gathered as they come and the text is put
  // together at the end, because some, such as the identity, change the type written before them.
  // The flags tell the caller what the text alone would not.
  ColumnDef columnDef(NodeSeq def, bool allowIdentity) {
    ColumnDef c;
    if (def.empty() || !isNamePart(def[0])) throw syntaxNear(def.empty() ? QStringLiteral(",") : shown(def[0]));
    c.name = def[0].tok.text;
    size_t i = 1;
    QString out = quoteIdent(c.name);
    // A computed column, "c AS a + b", has an expression where others have a type. It becomes
    // SQLite's generated column, "c" AS (a + b), and takes none of the options below.
    if (kwAt(def, i, "AS")) {
      NodeSeq expr(def.begin() + i + 1, def.end());
      expressions(expr);
      c.text = out + QStringLiteral(" AS (") + render(expr) + ')';
      return c;
    }
    TypeSpec type = parseType(def, i, d);
    QString typeText;
    bool textType = isTextTypeName(type.name);
    if (type.name == QLatin1String("counter") || type.name == QLatin1String("autoincrement")) {
      c.identity = true;
      if (isGroup(def, i)) ++i;
    }
    QStringList rest;
    bool collate = false;
    // Options may come in any order. What SQLite understands goes to `rest` in the order written,
    // which keeps a CONSTRAINT name in front of the constraint it names; what it lacks is skipped.
    while (i < def.size()) {
      if (kwAt(def, i, "IDENTITY")) {
        c.identity = true;
        ++i;
        if (isGroup(def, i)) {
          const auto a = splitArgs(def[i].kids);
          if (a.size() != 2 || a[0].size() != 1 || a[1].size() != 1) throw syntaxNear(QStringLiteral("IDENTITY"));
          // IDENTITY(100, 1) has the seed 100, which translateCreateTable() sets in a statement of
          // its own. SQLite's AUTOINCREMENT counts by one, so another step is refused.
          c.seed = a[0][0].tok.text.toLongLong();
          if (a[1][0].tok.text.toLongLong() != 1)
            throw unsupported(QStringLiteral("IDENTITY com incremento diferente de 1"));
          ++i;
        }
        if (kwAt(def, i, "NOT") && kwAt(def, i + 1, "FOR") && kwAt(def, i + 2, "REPLICATION")) i += 3;
        continue;
      }
      if (kwAt(def, i, "NOT") && kwAt(def, i + 1, "NULL")) { rest << QStringLiteral("NOT NULL"); c.notNull = true; i += 2; continue; }
      if (kwAt(def, i, "NULL")) { rest << QStringLiteral("NULL"); ++i; continue; }
      if (kwAt(def, i, "CONSTRAINT")) {
        if (i + 1 >= def.size() || !isNamePart(def[i + 1])) throw syntaxNear(QStringLiteral("CONSTRAINT"));
        rest << QStringLiteral("CONSTRAINT ") + quoteIdent(def[i + 1].tok.text);
        i += 2;
        continue;
      }
      if (kwAt(def, i, "DEFAULT")) {
        ++i;
        if (i >= def.size()) throw syntaxNear(QStringLiteral("DEFAULT"));
        NodeSeq expr;
        if (def[i].kind == Node::Group) {
          expr.push_back(def[i]);
          ++i;
        } else {
          // Without parentheses a default is one value, perhaps with a sign before it or an
          // argument list after it. For "-1" two nodes are taken, for "getdate()" the name and its
          // group; the next word is then an option again.
          size_t e = i;
          if (opAt(def, e, "-") || opAt(def, e, "+")) ++e;
          ++e;
          if (isGroup(def, e)) ++e;  // a call such as getdate()
          expr.assign(def.begin() + i, def.begin() + e);
          i = e;
        }
        expressions(expr);
        QString t = render(expr);
        const bool literal = expr.size() == 1 && expr[0].kind == Node::Leaf &&
                             (expr[0].tok.kind == Token::String || expr[0].tok.kind == Token::Number ||
                              expr[0].tok.isWord("NULL"));
        // SQLite takes a plain literal as default but wants other expressions in parentheses: 0
        // stays as it is, while getdate() becomes (qx_getdate()). An expression that came in
        // parentheses does not get a second pair.
        rest << QStringLiteral("DEFAULT ") + (literal || (expr.size() == 1 && expr[0].kind == Node::Group) ? t : '(' + t + ')');
        c.hasDefault = true;
        if (kwAt(def, i, "WITH") && kwAt(def, i + 1, "VALUES")) {
          c.withValues = true;
          i += 2;
        }
        continue;
      }
      if (kwAt(def, i, "PRIMARY") && kwAt(def, i + 1, "KEY")) {
        // Just noted here. The words are written next to the type further down, once it is known
        // whether the column is an identity, which has its key in its type text.
        c.primaryKey = true;
        i += 2;
        if (kwAt(def, i, "CLUSTERED") || kwAt(def, i, "NONCLUSTERED")) ++i;
        if (kwAt(def, i, "ASC") || kwAt(def, i, "DESC")) ++i;
        continue;
      }
      if (kwAt(def, i, "UNIQUE")) {
        rest << QStringLiteral("UNIQUE");
        ++i;
        if (kwAt(def, i, "CLUSTERED") || kwAt(def, i, "NONCLUSTERED")) ++i;
        continue;
      }
      if (kwAt(def, i, "CHECK") && isGroup(def, i + 1)) {
        NodeSeq expr{def[i + 1]};
        expressions(expr);
        rest << QStringLiteral("CHECK ") + render(expr);
        i += 2;
        continue;
      }
      if (kwAt(def, i, "FOREIGN") && kwAt(def, i + 1, "KEY")) { i += 2; continue; }
      if (kwAt(def, i, "REFERENCES")) {
        const NameRef nr = parseName(def, i + 1);
        if (!nr.ok) throw syntaxNear(QStringLiteral("REFERENCES"));
        // SQLite's foreign keys reach no further than the table's own database and take no schema
        // name, so just the last part is kept.
        QString ref = QStringLiteral("REFERENCES ") + quoteIdent(nr.parts.last());
        i = nr.end;
        if (isGroup(def, i)) { ref += ' ' + render(NodeSeq{def[i]}); ++i; }
        while (kwAt(def, i, "ON")) {
          QString action = QStringLiteral("ON");
          ++i;
          while (i < def.size() && def[i].kind == Node::Leaf && def[i].tok.kind == Token::Word &&
                 !kw(def[i], "ON") && !kw(def[i], "NOT") && !kw(def[i], "NULL") && !kw(def[i], "DEFAULT") &&
                 !kw(def[i], "CONSTRAINT") && !kw(def[i], "CHECK") && !kw(def[i], "UNIQUE") && !kw(def[i], "PRIMARY")) {
            action += ' ' + def[i].tok.text.toUpper();
            ++i;
          }
          ref += ' ' + action;
        }
        rest << ref;
        continue;
      }
      if (kwAt(def, i, "COLLATE") && i + 1 < def.size()) {
        // A collation is judged by its name: _CS or _BIN means case matters, anything else does
        // not. Latin1_General_CI_AS gives NOCASE, Latin1_General_BIN gives BINARY.
        const QString coll = def[i + 1].tok.text.toUpper();
        rest << (coll.contains(QLatin1String("_CS")) || coll.contains(QLatin1String("_BIN")) ? QStringLiteral("COLLATE BINARY")
                                                                                           : QStringLiteral("COLLATE NOCASE"));
        collate = true;
        i += 2;
        continue;
      }
      if (kwAt(def, i, "ROWGUIDCOL")) { ++i; continue; }
      throw syntaxNear(shown(def[i]));
    }
    if (c.identity) {
      if (!allowIdentity) throw unsupported(QStringLiteral("Acrescentar uma coluna IDENTITY a uma tabela existente"));
      static const QSet<QString> integral = {"int", "integer", "bigint", "smallint", "tinyint", "numeric", "decimal",
                                             "long", "short", "counter", "autoincrement"};
      if (!integral.contains(type.name))
        throw serverError(2749, QStringLiteral("Identity column '%1' must be of data type int, bigint, smallint, tinyint, or decimal or numeric with a scale of 0.").arg(c.name));
      // SQLite numbers rows with AUTOINCREMENT just in a column declared exactly INTEGER PRIMARY
      // KEY, so the written type is replaced as a whole and the column becomes the key even if the
      // statement did not say so.
      typeText = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
      c.primaryKey = true;
    } else {
      typeText = declaredTypeOf(type, d);
      if (c.primaryKey) {
        typeText += QStringLiteral(" PRIMARY KEY");
        // SQLite lets nulls into a primary key that is not the integer row id, so NOT NULL is
        // added unless it was written. The flag is set too, so that it is not added twice.
        if (!c.notNull) { typeText += QStringLiteral(" NOT NULL"); c.notNull = true; }
      }
    }
    out += ' ' + typeText;
    if (!rest.isEmpty()) out += ' ' + rest.join(' ');
    // A text column without a collation of its own compares without regard to case. With one
    // written, a second COLLATE would override it, hence the flag.
    if (textType && !collate) out += QStringLiteral(" COLLATE NOCASE");
    // A value longer than its column is refused, as SQL Server refuses it ("String or binary data
    // would be truncated"); blanks at the end of a text do not count, as there.
    if (const qint64 limit = c.identity ? 0 : lengthLimit(type, d); limit > 0)
      out += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
                 .arg(QLatin1String(kLengthConstraint),
                      textType ? QStringLiteral("rtrim(%1, ' ')").arg(quoteIdent(c.name)) : quoteIdent(c.name))
                 .arg(limit);
    c.text = out;
    return c;
  }

  QString tableConstraint(NodeSeq def, QString* pkColumn, QStringList* pkColumns) {
    // Handles the constraints that stand on their own in CREATE TABLE. The key's columns are given
    // back for a primary key only, and `pkColumn` just when the key has a single one; the caller
    // tells a key from other constraints by that list being filled.
    size_t i = 0;
    QString out;
    if (kwAt(def, i, "CONSTRAINT")) {
      if (i + 1 >= def.size() || !isNamePart(def[i + 1])) throw syntaxNear(QStringLiteral("CONSTRAINT"));
      out = QStringLiteral("CONSTRAINT ") + quoteIdent(def[i + 1].tok.text) + ' ';
      i += 2;
    }
    // Checks and renders a parenthesis of names, each with an optional ASC or DESC. The plain
    // names go to `names`, without quotes, so that they can be compared with the columns' names.
    auto columnList = [&](size_t at, QStringList* names) {
      if (!isGroup(def, at)) throw syntaxNear(at < def.size() ? shown(def[at]) : QStringLiteral("KEY"));
      QStringList cols;
      for (const NodeSeq& a : splitArgs(def[at].kids)) {
        if (a.empty() || !isNamePart(a[0])) throw syntaxNear(render(a));
        QString c = quoteIdent(a[0].tok.text);
        if (names) *names << a[0].tok.text;
        if (a.size() == 2 && (kw(a[1], "ASC") || kw(a[1], "DESC"))) c += ' ' + a[1].tok.text.toUpper();
        else if (a.size() > 1) throw syntaxNear(render(a));
        cols << c;
      }
      return '(' + cols.join(QStringLiteral(", ")) + ')';
    };
    // Storage options have no counterpart and are dropped: WITH (…), the older "WITH FILLFACTOR =
    // 90", which is three nodes after WITH, and ON with a file group. Anything else at the end is
    // an error, so nothing unknown is ignored.
    auto skipIndexOptions = [&](size_t at) {
      while (at < def.size()) {
        if (kwAt(def, at, "WITH")) { at += 1; if (isGroup(def, at)) ++at; else if (kwAt(def, at, "FILLFACTOR")) at += 3; continue; }
        if (kwAt(def, at, "ON") && at + 1 < def.size()) { at += 2; continue; }
        throw syntaxNear(shown(def[at]));
      }
    };
    if (kwAt(def, i, "PRIMARY") && kwAt(def, i + 1, "KEY")) {
      i += 2;
      if (kwAt(def, i, "CLUSTERED") || kwAt(def, i, "NONCLUSTERED")) ++i;
      QStringList names;
      out += QStringLiteral("PRIMARY KEY ") + columnList(i, &names);
      skipIndexOptions(i + 1);
      *pkColumns = names;
      if (names.size() == 1) *pkColumn = names[0];
      return out;
    }
    if (kwAt(def, i, "UNIQUE")) {
      ++i;
      if (kwAt(def, i, "CLUSTERED") || kwAt(def, i, "NONCLUSTERED")) ++i;
      out += QStringLiteral("UNIQUE ") + columnList(i, nullptr);
      skipIndexOptions(i + 1);
      return out;
    }
    if (kwAt(def, i, "CHECK") && isGroup(def, i + 1)) {
      NodeSeq expr{def[i + 1]};
      expressions(expr);
      return out + QStringLiteral("CHECK ") + render(expr);
    }
    if (kwAt(def, i, "FOREIGN") && kwAt(def, i + 1, "KEY")) {
      i += 2;
      out += QStringLiteral("FOREIGN KEY ") + columnList(i, nullptr);
      ++i;
      if (!kwAt(def, i, "REFERENCES")) throw syntaxNear(i < def.size() ? shown(def[i]) : QStringLiteral("KEY"));
      const NameRef nr = parseName(def, i + 1);
      if (!nr.ok) throw syntaxNear(QStringLiteral("REFERENCES"));
      out += QStringLiteral(" REFERENCES ") + quoteIdent(nr.parts.last());
      i = nr.end;
      if (isGroup(def, i)) { out += ' ' + columnList(i, nullptr); ++i; }
      // What follows, such as ON DELETE CASCADE, is passed on word by word in upper case; SQLite
      // has the same clauses and judges them itself.
      while (i < def.size()) {
        if (def[i].kind != Node::Leaf || def[i].tok.kind != Token::Word) throw syntaxNear(shown(def[i]));
        out += ' ' + def[i].tok.text.toUpper();
        ++i;
      }
      return out;
    }
    throw syntaxNear(def.empty() ? QStringLiteral(",") : shown(def[0]));
  }

  // These words are reserved, so a column cannot begin with one unless it is bracketed, and a
  // bracketed name is no keyword.
  bool isTableConstraint(const NodeSeq& def) {
    return kwAt(def, 0, "CONSTRAINT") || kwAt(def, 0, "PRIMARY") || kwAt(def, 0, "UNIQUE") ||
           kwAt(def, 0, "CHECK") || kwAt(def, 0, "FOREIGN");
  }

  void translateCreateTable(NodeSeq& s) {
    // Reads all the definitions before writing any, because they affect each other: a key at the
    // end of the statement decides whether a column needs NOT NULL, and an identity makes its own
    // key clause superfluous.
    const NameRef nr = parseName(s, 2);
    if (!nr.ok) throw syntaxNear(s.size() > 2 ? shown(s[2]) : QStringLiteral("TABLE"));
    const QString table = nr.parts.last();
    const bool temp = table.startsWith('#');
    Node target = tableRef(nr.parts, true, nullptr);
    size_t i = nr.end;
    if (!isGroup(s, i)) {
      if (kwAt(s, i, "AS")) throw unsupported(QStringLiteral("CREATE TABLE … AS SELECT"));
      throw syntaxNear(i < s.size() ? shown(s[i]) : table);
    }
    std::vector<NodeSeq> defs = splitArgs(s[i].kids);
    ++i;
    // Says on which file group the table lies, which has no meaning in SQLite. Each takes two
    // nodes, the word and the name.
    while (i < s.size()) {
      if ((kwAt(s, i, "ON") || kwAt(s, i, "TEXTIMAGE_ON")) && i + 1 < s.size()) { i += 2; continue; }
      throw syntaxNear(shown(s[i]));
    }
    QStringList parts;
    QString identityColumn;
    qint64 seed = 1;
    QString pkColumn;
    QStringList pkColumns;
    std::vector<ColumnDef> cols;
    std::vector<QString> constraints;
    for (NodeSeq& def : defs) {
      if (def.empty()) throw syntaxNear(QStringLiteral(","));
      if (isTableConstraint(def)) {
        QString one;
        QStringList many;
        const QString c = tableConstraint(def, &one, &many);
        // The leading character 1 marks the primary key among the constraints, so that it can be
        // found again below; it is cut off before the text is written.
        if (!many.isEmpty()) { pkColumn = one; pkColumns = many; constraints.push_back(QStringLiteral("\x01") + c); }
        else constraints.push_back(c);
        continue;
      }
      ColumnDef c = columnDef(def, true);
      if (c.identity) {
        if (!identityColumn.isEmpty())
          throw serverError(2744, QStringLiteral("Multiple identity columns specified for table '%1'. Only one identity column per table is allowed.").arg(table));
        identityColumn = c.name;
        seed = c.seed;
      }
      cols.push_back(c);
    }
    int pkCount = 0;
    // The identity is left out of the count because its key comes with its type; a key written on
    // the identity column itself is therefore no second key.
    for (const ColumnDef& c : cols) pkCount += c.primaryKey && !c.identity ? 1 : 0;
    // A separate key on just the identity column says what that column's type says already, and is
    // accepted. A key on another column, or on several, would need a second primary key, which
    // SQLite cannot have.
    const bool identityIsKey = pkColumns.size() == 1 && identityColumn.compare(pkColumn, Qt::CaseInsensitive) == 0;
    if (!identityColumn.isEmpty() && (pkCount > 0 || (!pkColumns.isEmpty() && !identityIsKey)))
      throw unsupported(QStringLiteral("IDENTITY numa tabela com outra chave primária"));
    if (pkCount > 1 || (pkCount == 1 && !pkColumns.isEmpty()))
      throw serverError(8110, QStringLiteral("Cannot add multiple PRIMARY KEY constraints to table '%1'.").arg(table));
    for (const ColumnDef& c : cols) {
      QString text = c.text;
      // The columns of a key given as a constraint may hold nulls in SQLite unless told otherwise,
      // so they get the NOT NULL that a key written on the column gets in columnDef().
      if (!c.notNull && !c.primaryKey && pkColumns.contains(c.name, Qt::CaseInsensitive)) text += QStringLiteral(" NOT NULL");
      parts << text;
    }
    for (const QString& c : constraints) {
      if (c.startsWith(QChar(1))) {
        // the identity's own key is already its column's
        if (!identityColumn.isEmpty()) continue;
        parts << c.mid(1);
      } else {
        parts << c;
      }
    }
    // A temporary table is created with TEMP and its bare name, any other with its schema in
    // front.
    QString sql = (temp ? QStringLiteral("CREATE TEMP TABLE ") + quoteIdent(table) : QStringLiteral("CREATE TABLE ") + nodeText(target)) +
                  QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + ')';
    tr.sql << sql;
    // SQLite keeps the last number given in sqlite_sequence, so the row holds one less than the
    // seed: with 100 it stores 99 and the first row gets 100. It has to run after CREATE TABLE,
    // which makes sure that sqlite_sequence exists.
    if (!identityColumn.isEmpty() && seed != 1) {
      const QString sch = temp ? QStringLiteral("temp") : nodeText(target).section('.', 0, 0);
      tr.sql << QStringLiteral("INSERT OR REPLACE INTO %1.sqlite_sequence (name, seq) VALUES (%2, %3)")
                    .arg(sch, quoteString(table))
                    .arg(seed - 1);
    }
  }

  // CREATE [UNIQUE] [CLUSTERED|NONCLUSTERED] INDEX i ON t (columns)
  void translateCreateIndex(NodeSeq& s) {
    // Reads the index from left to right: an optional UNIQUE, an optional CLUSTERED or
    // NONCLUSTERED, the name, the table and the columns. CLUSTERED is dropped, because it
    // describes storage that SQLite does not have.
    size_t i = 1;
    bool unique = false;
    if (kwAt(s, i, "UNIQUE")) { unique = true; ++i; }
    if (kwAt(s, i, "CLUSTERED") || kwAt(s, i, "NONCLUSTERED")) ++i;
    if (!kwAt(s, i, "INDEX")) throw syntaxNear(i < s.size() ? shown(s[i]) : QStringLiteral("CREATE"));
    ++i;
    if (i >= s.size() || !isNamePart(s[i])) throw syntaxNear(QStringLiteral("INDEX"));
    const QString index = s[i].tok.text;
    ++i;
    if (!kwAt(s, i, "ON")) throw syntaxNear(i < s.size() ? shown(s[i]) : index);
    const NameRef nr = parseName(s, i + 1);
    if (!nr.ok) throw syntaxNear(QStringLiteral("ON"));
    Node target = tableRef(nr.parts, true, nullptr);
    // In SQLite the schema is written with the index, not with its table: CREATE INDEX "s"."i" ON
    // "t". It is taken from the resolved table, since the index is named without one.
    const QString schemaName = nr.parts.last().startsWith('#') ? QStringLiteral("temp") : nodeText(target).section('.', 0, 0);
    i = nr.end;
    if (!isGroup(s, i)) throw syntaxNear(i < s.size() ? shown(s[i]) : nr.parts.last());
    QStringList cols;
    for (const NodeSeq& a : splitArgs(s[i].kids)) {
      if (a.empty() || !isNamePart(a[0])) throw syntaxNear(render(a));
      QString c = quoteIdent(a[0].tok.text);
      if (a.size() == 2 && (kw(a[1], "ASC") || kw(a[1], "DESC"))) c += ' ' + a[1].tok.text.toUpper();
      else if (a.size() > 1) throw syntaxNear(render(a));
      cols << c;
    }
    ++i;
    while (i < s.size()) {
      // Index options are skipped, with or without parentheses; the latter run up to an ON or the
      // end of the statement.
      if (kwAt(s, i, "WITH")) { ++i; if (isGroup(s, i)) ++i; else while (i < s.size() && !kw(s[i], "ON")) ++i; continue; }
      if (kwAt(s, i, "ON") && i + 1 < s.size()) { i += 2; continue; }
      throw syntaxNear(shown(s[i]));
    }
    tr.sql << QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
                  .arg(unique ? QStringLiteral("UNIQUE ") : QString(), schemaName, quoteIdent(index),
                       quoteIdent(nr.parts.last()), cols.join(QStringLiteral(", ")));
  }

  void translateCreateView(NodeSeq& s, bool alter) {
    const NameRef nr = parseName(s, 2);
    if (!nr.ok) throw syntaxNear(s.size() > 2 ? shown(s[2]) : QStringLiteral("VIEW"));
    if (nr.parts.last().startsWith('#')) throw serverError(4103, QStringLiteral("\"%1\": Temporary views are not allowed.").arg(nr.parts.last()));
    // The view's own name is resolved before m_viewSchema is set. Later tableRef() would leave out
    // its schema, and the view could be made in the wrong database.
    Node target = tableRef(nr.parts, true, nullptr);
    size_t i = nr.end;
    QString columns;
    if (isGroup(s, i)) {
      // The list renames the view's columns, so its names are written as they are and not
      // rewritten as expressions.
      s[i].noExpr = true;
      columns = ' ' + render(NodeSeq{s[i]});
      ++i;
    }
    if (kwAt(s, i, "WITH")) throw unsupported(QStringLiteral("CREATE VIEW … WITH ") + (i + 1 < s.size() ? shown(s[i + 1]) : QString()));
    if (!kwAt(s, i, "AS")) throw syntaxNear(i < s.size() ? shown(s[i]) : nr.parts.last());
    NodeSeq body(s.begin() + i + 1, s.end());
    if (body.empty() || !kw(body[0], "SELECT")) throw syntaxNear(QStringLiteral("AS"));
    const QStringList& p = nr.parts;
    m_viewSchema = schema(p.size() >= 3 && !p[p.size() - 3].isEmpty() ? p[p.size() - 3] : h.currentDatabaseName());
    // Clears the schema again when the method is left, also by an error thrown while the body is
    // read. Otherwise later names would lose their schema.
    struct Reset {
      QString& s;
      ~Reset() { s.clear(); }
    } reset{m_viewSchema};
    // The body is read like a sub-query, so a SELECT … INTO in it is refused.
    structure(body, false);
    expressions(body);
    for (const Node& n : body)
      if (kw(n, "ORDER")) throw serverError(1033, QStringLiteral("The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, and common table expressions, unless TOP or FOR XML is also specified."));
    // SQLite cannot alter a view, so it is dropped and made again. Both statements are added after
    // the body has been translated, so a body that is refused leaves the old view untouched.
    if (alter) tr.sql << QStringLiteral("DROP VIEW ") + nodeText(target);
    tr.sql << QStringLiteral("CREATE VIEW ") + nodeText(target) + columns + QStringLiteral(" AS ") + render(body);
  }

  void translateDrop(NodeSeq& s) {
    // SQLite drops one object per statement, so a list of names gives one DROP for each, in the
    // order written. IF EXISTS stands once in front of the list and is repeated for each of them.
    if (kwAt(s, 1, "TABLE") || kwAt(s, 1, "VIEW")) {
      const QString what = s[1].tok.text.toUpper();
      size_t i = 2;
      QString ifExists;
      if (kwAt(s, i, "IF") && kwAt(s, i + 1, "EXISTS")) { ifExists = QStringLiteral("IF EXISTS "); i += 2; }
      for (;;) {
        const NameRef nr = parseName(s, i);
        if (!nr.ok) throw syntaxNear(i < s.size() ? shown(s[i]) : what);
        Node target = tableRef(nr.parts, true, nullptr);
        tr.sql << QStringLiteral("DROP %1 %2%3").arg(what, ifExists, nodeText(target));
        i = nr.end;
        if (opAt(s, i, ",")) { ++i; continue; }
        if (i < s.size()) throw syntaxNear(shown(s[i]));
        break;
      }
      return;
    }
    if (kwAt(s, 1, "INDEX")) {
      size_t i = 2;
      for (;;) {
        const NameRef nr = parseName(s, i);
        if (!nr.ok) throw syntaxNear(i < s.size() ? shown(s[i]) : QStringLiteral("INDEX"));
        i = nr.end;
        QString index = nr.parts.last();
        // The older form is "DROP INDEX t.i", where everything before the last part is the table.
        // With "DROP INDEX i ON t" the table comes from the ON and replaces this.
        QStringList table = nr.parts.mid(0, nr.parts.size() - 1);
        if (kwAt(s, i, "ON")) {
          const NameRef t = parseName(s, i + 1);
          if (!t.ok) throw syntaxNear(QStringLiteral("ON"));
          table = t.parts;
          i = t.end;
        }
        if (table.isEmpty())
          throw serverError(159, QStringLiteral("Must specify the table name and index name for the DROP INDEX statement."));
        // The table serves just for finding the schema, which SQLite needs to find the index; the
        // table itself is not part of its DROP INDEX.
        Node target = tableRef(table, true, nullptr);
        const QString schemaName = table.last().startsWith('#') ? QStringLiteral("temp") : nodeText(target).section('.', 0, 0);
        tr.sql << QStringLiteral("DROP INDEX %1.%2").arg(schemaName, quoteIdent(index));
        if (opAt(s, i, ",")) { ++i; continue; }
        if (i < s.size()) throw syntaxNear(shown(s[i]));
        break;
      }
      return;
    }
    throw unsupported(QStringLiteral("DROP ") + (s.size() > 1 ? shown(s[1]) : QString()));
  }

  void translateAlterTable(NodeSeq& s) {
    // Adding and dropping columns are the two changes supported. SQLite takes one column at a
    // time, so a list becomes several statements against the same resolved table.
    const NameRef nr = parseName(s, 2);
    if (!nr.ok) throw syntaxNear(s.size() > 2 ? shown(s[2]) : QStringLiteral("TABLE"));
    Node target = tableRef(nr.parts, true, nullptr);
    size_t i = nr.end;
    if (kwAt(s, i, "ADD")) {
      ++i;
      if (kwAt(s, i, "CONSTRAINT") || kwAt(s, i, "PRIMARY") || kwAt(s, i, "UNIQUE") || kwAt(s, i, "FOREIGN") ||
          kwAt(s, i, "CHECK"))
        throw unsupported(QStringLiteral("ALTER TABLE … ADD CONSTRAINT"));
      std::vector<NodeSeq> defs;
      splitTopLevel(s, i, s.size(), &defs);
      for (NodeSeq& def : defs) {
        // The word COLUMN is optional after ADD; without it the definition starts with the name,
        // which is where columnDef() expects it.
        if (kwAt(def, 0, "COLUMN")) def.erase(def.begin());
        if (isTableConstraint(def)) throw unsupported(QStringLiteral("ALTER TABLE … ADD CONSTRAINT"));
        // An identity is refused inside columnDef() and a primary key right after it, because
        // SQLite's ADD COLUMN can add neither.
        const ColumnDef c = columnDef(def, false);
        if (c.primaryKey) throw unsupported(QStringLiteral("Acrescentar uma coluna PRIMARY KEY a uma tabela existente"));
        // What a new column needs depends on whether it allows nulls, has a default and fills the
        // existing rows, so the flags are passed on along with the text.
        tr.sql << addColumnStatements({nr.parts.last(), nodeText(target), c.name, c.text, c.notNull, c.hasDefault, c.withValues});
      }
      return;
    }
    if (kwAt(s, i, "DROP") && kwAt(s, i + 1, "COLUMN")) {
      i += 2;
      for (;;) {
        if (i >= s.size() || !isNamePart(s[i])) throw syntaxNear(i < s.size() ? shown(s[i]) : QStringLiteral("COLUMN"));
        tr.sql << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(nodeText(target), quoteIdent(s[i].tok.text));
        ++i;
        if (opAt(s, i, ",")) { ++i; continue; }
        if (i < s.size()) throw syntaxNear(shown(s[i]));
        break;
      }
      return;
    }
    throw unsupported(QStringLiteral("ALTER TABLE … ") + (i < s.size() ? shown(s[i]).toUpper() : QString()) +
                      (i + 1 < s.size() ? ' ' + shown(s[i + 1]).toUpper() : QString()));
  }

  void translateTruncate(NodeSeq& s) {
    // Nothing may follow the table's name. SQLite has no TRUNCATE, so the rows are deleted and the
    // numbering is reset in two statements.
    if (!kwAt(s, 1, "TABLE")) throw syntaxNear(s.size() > 1 ? shown(s[1]) : QStringLiteral("TRUNCATE"));
    const NameRef nr = parseName(s, 2);
    if (!nr.ok || nr.end != s.size()) throw syntaxNear(s.size() > 2 ? shown(s[2]) : QStringLiteral("TABLE"));
    Node target = tableRef(nr.parts, true, nullptr);
    const QString schemaName = nr.parts.last().startsWith('#') ? QStringLiteral("temp") : nodeText(target).section('.', 0, 0);
    tr.sql << QStringLiteral("DELETE FROM ") + nodeText(target);
    // Deleting the rows leaves the last number given in sqlite_sequence. Without this second
    // statement the next row of an AUTOINCREMENT table would go on from there instead of starting
    // over.
    tr.sql << QStringLiteral("DELETE FROM %1.sqlite_sequence WHERE name = %2").arg(schemaName, quoteString(nr.parts.last()));
  }
};

} // namespace

// ---- public ------------------------------------------------------------------------------------------

std::vector<Statement> splitBatch(std::vector<Token> tokens) {
  // T-SQL needs no semicolon between statements, so a statement ends where one of these words
  // begins another. Several of them also occur inside statements, and the loop below sorts those
  // cases out by the statement's first word and the word just before.
  static const WordSet starters = {"SELECT", "INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER",
                                         "TRUNCATE", "USE", "EXEC", "EXECUTE", "DBCC", "BACKUP", "RESTORE", "SET",
                                         "DECLARE", "PRINT", "BEGIN", "COMMIT", "ROLLBACK", "SAVE", "GRANT",
                                         "REVOKE", "DENY", "RAISERROR", "RETURN", "WHILE", "IF", "WAITFOR", "GOTO"};
  std::vector<Statement> out;
  Statement cur;
  int depth = 0;
  // Becomes true once an INSERT has met its VALUES, SELECT or DEFAULT. A SELECT before that is its
  // source, one after it is a new statement: "INSERT t SELECT 1 SELECT 2" is two statements.
  bool insertHasSource = false;
  bool ownSet = false;  // an UPDATE or ALTER already holds its SET clause
  auto flush = [&]() {
    // Nothing is added for an empty statement, so ";;" and a semicolon at the end are harmless. A
    // statement that does not begin with a word gets an empty keyword.
    if (!cur.tokens.empty()) {
      const Token& first = cur.tokens.front();
      cur.keyword = first.kind == Token::Word ? first.text.toUpper() : QString();
      cur.firstOfBatch = out.empty();
      out.push_back(std::move(cur));
    }
    cur = Statement();
    insertHasSource = false;
    ownSet = false;
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    // Inside parentheses the depth is above zero, and neither a semicolon nor a starting word ends
    // the statement there. That keeps sub-queries with the statement around them.
    if (t.isOp("(")) ++depth;
    if (t.isOp(")")) --depth;
    if (depth == 0 && t.isOp(";")) {
      flush();
      continue;
    }
    if (depth == 0 && t.kind == Token::Word && !cur.tokens.empty()) {
      const Token& first = cur.tokens.front();
      const Token& prev = cur.tokens.back();
      bool starts = inWords(starters, t.text);
      if (starts) {
        if (t.isWord("SELECT")) {
          // These words before it tie the SELECT to what came earlier: a further part of a UNION,
          // or the body after the AS of a view.
          if (prev.isWord("UNION") || prev.isWord("ALL") || prev.isWord("EXCEPT") || prev.isWord("INTERSECT") ||
              prev.isWord("AS") || prev.isWord("DISTINCT"))
            starts = false;
          if (first.isWord("INSERT") && !insertHasSource) starts = false;
          if (first.isWord("WITH")) starts = false;
        } else if (t.isWord("INSERT") || t.isWord("UPDATE") || t.isWord("DELETE")) {
          // Here the word names an event or a clause, as in ON DELETE CASCADE or FOR UPDATE, and
          // does not start a statement.
          if (prev.isWord("ON") || prev.isWord("OF") || prev.isWord("FOR") || prev.isWord("INSTEAD") ||
              prev.isWord("AFTER") || prev.isOp(","))
            starts = false;
        } else if (t.isWord("SET")) {
          // An UPDATE or ALTER has one SET of its own; a second one starts the next statement
          // ("UPDATE t SET a = 1 SET TRANSACTION ISOLATION LEVEL …"), as the server reads it.
          if (((first.isWord("UPDATE") || first.isWord("ALTER")) && !ownSet) || prev.isWord("DELETE") ||
              prev.isWord("UPDATE"))
            starts = false;
        } else if (t.isWord("DROP") || t.isWord("ALTER")) {
          // "ALTER TABLE t DROP COLUMN c" is one statement, and so is "ALTER TABLE t ALTER COLUMN
          // …".
          if (first.isWord("ALTER")) starts = false;
        } else if (t.isWord("EXEC") || t.isWord("EXECUTE")) {
          // INSERT … EXEC stays together, so that translateInsert() can refuse it by name instead
          // of seeing an INSERT without values.
          if (first.isWord("INSERT")) starts = false;
        }
      }
      if (starts) flush();
    }
    // Set after the test above and not before it: otherwise an INSERT's own SELECT would count as
    // a source already found and be split off.
    if (depth == 0 && t.kind == Token::Word && !cur.tokens.empty() &&
        (t.isWord("VALUES") || t.isWord("SELECT") || t.isWord("DEFAULT")))
      insertHasSource = true;
    // Also after the test, for the same reason. The SET of "ON DELETE SET NULL" is no SET clause
    // of the statement and does not count.
    if (depth == 0 && t.isWord("SET") && !cur.tokens.empty() && !cur.tokens.back().isWord("DELETE") &&
        !cur.tokens.back().isWord("UPDATE"))
      ownSet = true;
    cur.tokens.push_back(std::move(t));
  }
  flush();
  // A procedure named without EXEC as the first statement of a batch is a call, as T-SQL reads it.
  if (!out.empty() && !out.front().keyword.isEmpty() && !inWords(starters, out.front().keyword) &&
      out.front().keyword != QLatin1String("WITH")) {
    // "sp_help t" and "master..sp_help" count as calls, and so does a single word. A first word
    // with another operator behind it, such as "x = 1", keeps its keyword and is refused later as
    // an unknown statement.
    if (out.front().tokens.size() == 1 || out.front().tokens[1].kind != Token::Op ||
        out.front().tokens[1].isOp(".") || out.front().tokens[1].isOp(","))
      out.front().keyword = QStringLiteral("EXEC");
  }
  return out;
}

bool isNativeStatement(const Statement& st) {
  // Statements that have no SQLite text. translate() refuses them as unsupported, so a caller has
  // to ask here first and run them another way.
  static const QSet<QString> native = {"USE", "EXEC", "EXECUTE", "DBCC", "BACKUP", "RESTORE", "SET", "DECLARE",
                                       "PRINT", "BEGIN", "COMMIT", "ROLLBACK", "SAVE", "RAISERROR"};
  if (native.contains(st.keyword)) return true;
  // ALTER, CREATE and DROP are otherwise translated; just their DATABASE forms belong to this
  // group.
  if (st.keyword == QLatin1String("ALTER") && st.tokens.size() > 1 && st.tokens[1].isWord("DATABASE")) return true;
  if ((st.keyword == QLatin1String("CREATE") || st.keyword == QLatin1String("DROP")) && st.tokens.size() > 1 &&
      st.tokens[1].isWord("DATABASE"))
    return true;
  return false;
}

Translation translate(const Statement& st, RewriteHost& host) {
  // Gives the SQL in the order it has to run, together with what the caller must know about it.
  // Errors of syntax and unsupported features are thrown, so a Translation that is returned is
  // complete. The Rewriter writes into `tr` by reference and must not outlive it.
  Translation tr;
  Rewriter rw(host, tr);
  size_t i = 0;
  NodeSeq s = buildTree(st.tokens, i, false);
  if (s.empty()) return tr;
  const QString k = st.keyword;
  auto word = [&](size_t at) { return at < s.size() && s[at].kind == Node::Leaf ? s[at].tok.text.toUpper() : QString(); };
  if (k == QLatin1String("SELECT")) {
    tr.sql << rw.translateQuery(s);
    tr.query = true;
    // INTO has been taken out of the text, so the SQL alone looks like a plain query. These flags
    // say that it gives no rows to the client, that its rows are counted and that a table is made.
    if (!tr.intoTable.isEmpty()) {
      tr.query = false;
      tr.countsRows = true;
      tr.schemaChange = true;
    }
    return tr;
  }
  if (k == QLatin1String("WITH")) throw unsupported(QStringLiteral("WITH (expressões de tabela comuns)"));
  if (k == QLatin1String("INSERT")) { tr.sql << rw.translateInsert(s); return tr; }
  if (k == QLatin1String("UPDATE")) { tr.sql << rw.translateUpdate(s); return tr; }
  if (k == QLatin1String("DELETE")) { tr.sql << rw.translateDelete(s); return tr; }
  // From here on the statement is DDL, or a TRUNCATE, which is marked like it. The queries and the
  // three statements that change rows have returned before this line.
  tr.schemaChange = true;
  if (k == QLatin1String("CREATE")) {
    size_t at = 1;
    if (word(at) == QLatin1String("TABLE")) { rw.translateCreateTable(s); return tr; }
    if (word(at) == QLatin1String("VIEW")) { rw.translateCreateView(s, false); return tr; }
    if (word(at) == QLatin1String("UNIQUE") || word(at) == QLatin1String("CLUSTERED") ||
        word(at) == QLatin1String("NONCLUSTERED") || word(at) == QLatin1String("INDEX")) {
      rw.translateCreateIndex(s);
      return tr;
    }
    throw unsupported(QStringLiteral("CREATE ") + word(at));
  }
  if (k == QLatin1String("ALTER")) {
    if (word(1) == QLatin1String("TABLE")) { rw.translateAlterTable(s); return tr; }
    if (word(1) == QLatin1String("VIEW")) { rw.translateCreateView(s, true); return tr; }
    throw unsupported(QStringLiteral("ALTER ") + word(1));
  }
  if (k == QLatin1String("DROP")) { rw.translateDrop(s); return tr; }
  if (k == QLatin1String("TRUNCATE")) { rw.translateTruncate(s); return tr; }
  // The statement begins with a sign, number or bracketed name, so there is no keyword to name in
  // the message; its first token is shown instead.
  if (k.isEmpty()) throw syntaxNear(st.tokens.front().text);
  throw unsupported(QStringLiteral("A instrução %1").arg(k));
}

// For an expression on its own, without a statement around it. There is no FROM list, so names get
// no type and '+' on them is decided by qx_add. Schemas that come up on the way are recorded in a
// Translation that is dropped here.
QString translateExpression(const std::vector<Token>& tokens, RewriteHost& host) {
  Translation tr;
  Rewriter rw(host, tr);
  size_t i = 0;
  NodeSeq s = buildTree(tokens, i, false);
  rw.structure(s, false);
  rw.expressions(s);
  return render(s);
}

// An empty text means the type is unknown or cannot be kept, such as timestamp: the error is
// swallowed, since callers ask a question here and do not run a statement. The text is read with
// the same steps as a type in CREATE TABLE, so both give the same declaration.
QString declaredType(const QString& typeName, Dialect dialect) {
  try {
    int params = 0;
    std::vector<Token> toks = tokenize(typeName, dialect, &params);
    size_t i = 0;
    NodeSeq s = buildTree(toks, i, false);
    size_t at = 0;
    const TypeSpec t = parseType(s, at, dialect);
    return declaredTypeOf(t, dialect);
  } catch (const Error&) {
    return {};
  }
}

// Splits a name given as a text, such as 'db..t', by the same rules as a name in a statement,
// brackets included. An empty list means it is not exactly one name. A text that cannot be
// tokenized throws, so callers with text from outside have to expect an Error, as rewriteCall()
// does.
QStringList splitName(const QString& text) {
  int params = 0;
  const std::vector<Token> toks = tokenize(text, Dialect::TSql, &params);
  size_t i = 0;
  NodeSeq s = buildTree(toks, i, false);
  const NameRef nr = parseName(s, 0);
  if (!nr.ok || nr.end != s.size()) return {};
  return nr.parts;
}

} // namespace qx::db::embedded
