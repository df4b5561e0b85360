/*
 * Reads the outline of a SELECT without a full grammar: the text is cut into tokens, and parse
 * walks them by position and parenthesis depth to find the select list, the FROM clause and the
 * table references. A shape turns valid only when parse reaches its end, and a refused statement
 * may already hold some items, so callers must look at valid first. The lookups by qualifier work
 * on a finished shape. withOrder stands apart: it scans the raw text instead of tokens, so what
 * comes before the clause keeps its spacing and comments.
 */
#include "platform/db/SelectShape.h"

#include <QStringList>

#include "platform/sqltext/SqlScanner.h"

namespace qx::db {

namespace {

struct Token {
  enum Kind { Word, Quoted, Text, Number, Symbol } kind;
  QString text;  // a Quoted name without its brackets or quotes
  // Only a bare Word can be a keyword: a column written [from] is Quoted and does not end the
  // select list.
  bool is(const char* keyword) const { return kind == Word && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0; }
  bool sym(QChar c) const { return kind == Symbol && text.size() == 1 && text[0] == c; }
  bool name() const { return kind == Word || kind == Quoted; }
};

// Taking in # and @ keeps #tmp and @@ROWCOUNT whole, each as one word.
bool wordChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '#' || c == '@' || c == '$'; }

// Splits T-SQL text into tokens; false when the text cannot be read (an unclosed quote).
bool tokenize(const QString& s, QList<Token>& out) {
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) { ++i; continue; }
    if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      // A negative end means the comment is never closed, and the whole text is then refused.
      const qsizetype end = sqltext::blockCommentEnd(s, i);
      if (end < 0) return false;
      i = end;
      continue;
    }
    if (c == '[' || c == '"') {
      const QChar close = c == '[' ? QChar(']') : QChar('"');
      QString name;
      ++i;
      bool closed = false;
      while (i < n) {
        if (s[i] == close) {
          // A doubled closing character stands for itself inside the name: [a]]b] gives a]b.
          if (i + 1 < n && s[i + 1] == close) { name += close; i += 2; continue; }
          closed = true;
          ++i;
          break;
        }
        name += s[i++];
      }
      if (!closed) return false;
      out.append({Token::Quoted, name});
      continue;
    }
    // This must come before the word branch, or the N of N'abc' would be read as a name of its
    // own.
    if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'')) {
      i += c == '\'' ? 1 : 2;
      bool closed = false;
      while (i < n) {
        if (s[i] == '\'') {
          if (i + 1 < n && s[i + 1] == '\'') { i += 2; continue; }
          closed = true;
          ++i;
          break;
        }
        ++i;
      }
      if (!closed) return false;
      // The content of a literal is dropped: later steps need to know only that a text stood here.
      out.append({Token::Text, QString()});
      continue;
    }
    // Tested before wordChar, which accepts digits too. Letters and dots stay inside, so 1.5 and
    // 0x1F are one token each and the dot of 1.5 is not taken for a name separator.
    if (c.isDigit()) {
      const qsizetype start = i;
      while (i < n && (s[i].isLetterOrNumber() || s[i] == '.')) ++i;
      out.append({Token::Number, s.mid(start, i - start)});
      continue;
    }
    if (wordChar(c)) {
      const qsizetype start = i;
      while (i < n && wordChar(s[i])) ++i;
      out.append({Token::Word, s.mid(start, i - start)});
      continue;
    }
    out.append({Token::Symbol, QString(c)});
    ++i;
  }
  return true;
}

// The set operators and INTO are listed so that parse stops on them and can refuse the statement.
// parse asks only at depth 0, so the WHERE of a sub-query does not end the outer FROM.
bool isClauseEnd(const Token& t) {
  static const char* words[] = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "EXCEPT", "INTERSECT",
                                "FOR", "OPTION", "COMPUTE", "INTO"};
  for (const char* w : words)
    if (t.is(w)) return true;
  return t.sym(';');
}

// Splits tokens [from, to) at the commas outside parentheses.
QList<QList<Token>> splitTopLevel(const QList<Token>& t, qsizetype from, qsizetype to) {
  // There is at least one part, and "a,,b" gives an empty one in the middle; parse refuses a
  // select list with an empty part.
  QList<QList<Token>> parts(1);
  int depth = 0;
  for (qsizetype i = from; i < to; ++i) {
    if (t[i].sym('(')) ++depth;
    if (t[i].sym(')')) --depth;
    // Only the separating comma is dropped. In "ISNULL(a, 0), b" the first comma lies at depth 1
    // and stays in its part, so two parts result.
    if (depth == 0 && t[i].sym(',')) { parts.append(QList<Token>()); continue; }
    parts.last().append(t[i]);
  }
  return parts;
}

// A dotted name at the start of `t`: its parts ("db..t" gives "db", "", "t") and how many tokens it took.
QStringList dottedName(const QList<Token>& t, qsizetype& used) {
  QStringList parts;
  used = 0;
  if (t.isEmpty() || !t[0].name()) return parts;
  parts << t[0].text;
  used = 1;
  while (used < t.size() && t[used].sym('.')) {
    if (used + 1 < t.size() && t[used + 1].name()) {
      parts << t[used + 1].text;
      used += 2;
    } else if (used + 1 < t.size() && t[used + 1].sym('.')) {
      parts << QString();
      // Takes one dot and leaves the second as the separator of the next name. For "db..t", used
      // goes 1, 2, 4 and the parts are "db", "", "t".
      used += 1;
    } else {
      // A dot followed by something else, as in "t.*", is left untaken; readItem relies on finding
      // it at t[used].
      break;
    }
  }
  return parts;
}

// The alias is cut off first, so that what remains can be matched whole as a star, a qualified
// star or a column. Anything else is an expression and leaves column empty.
SelectShape::Item readItem(QList<Token> t) {
  SelectShape::Item item;
  if (t.size() >= 3 && t[0].name() && t[1].sym('=')) {  // T-SQL "alias = expression"
    item.alias = t[0].text;
    t = t.mid(2);
  } else if (t.size() >= 3 && t[t.size() - 2].is("AS") && t.last().name()) {
    item.alias = t.last().text;
    // An alias without AS. The END of a CASE is no alias, and neither is a name after a dot, which
    // belongs to the column itself.
    t.resize(t.size() - 2);
  } else if (t.size() >= 2 && t.last().name() && !t.last().is("END") && !t[t.size() - 2].sym('.')) {
    // The token before must be able to end an expression: "price total" has the alias total, while
    // in "a + b" the symbol before b shows that b is an operand.
    const Token& before = t[t.size() - 2];
    if (before.name() || before.kind == Token::Number || before.kind == Token::Text || before.sym(')')) {
      item.alias = t.last().text;
      t.resize(t.size() - 1);
    }
  }
  if (t.size() == 1 && t[0].sym('*')) {
    item.star = true;
    return item;
  }
  qsizetype used = 0;
  const QStringList parts = dottedName(t, used);
  // For "o.*" dottedName takes one token and leaves two, so used + 2 equals the size of 3 and the
  // qualifier is o.
  if (used > 0 && used + 2 == t.size() && t[used].sym('.') && t[used + 1].sym('*')) {
    item.star = true;
    item.qualifier = parts.last();
    return item;
  }
  // The name must take up the whole item: "a + b" uses one token of three and gives no column.
  // "dbo.t.c" gives column c with qualifier t.
  if (used > 0 && used == t.size() && !parts.last().isEmpty()) {
    item.column = parts.last();
    if (parts.size() > 1) item.qualifier = parts[parts.size() - 2];
  }
  return item;
}

} // namespace

SelectShape SelectShape::parse(const QString& sql) {
  SelectShape shape;
  QList<Token> t;
  if (!tokenize(sql, t) || t.isEmpty() || !t[0].is("SELECT")) return shape;
  // From here i moves past DISTINCT and TOP to the first token of the select list; otherwise those
  // words would become part of the first item.
  qsizetype i = 1;
  if (i < t.size() && (t[i].is("DISTINCT") || t[i].is("ALL"))) ++i;
  if (i < t.size() && t[i].is("TOP")) {
    ++i;
    if (i < t.size() && t[i].sym('(')) {
      int depth = 0;
      // The first pass meets the opening parenthesis and raises depth to 1, hence the test at the
      // end of the loop.
      do {
        if (t[i].sym('(')) ++depth;
        if (t[i].sym(')')) --depth;
        ++i;
      } while (i < t.size() && depth > 0);
    } else if (i < t.size()) {
      ++i;
    }
    if (i < t.size() && t[i].is("PERCENT")) ++i;
    if (i + 1 < t.size() && t[i].is("WITH") && t[i + 1].is("TIES")) i += 2;
  }
  // The select list ends at FROM outside parentheses.
  qsizetype from = -1;
  int depth = 0;
  for (qsizetype j = i; j < t.size(); ++j) {
    if (t[j].sym('(')) ++depth;
    if (t[j].sym(')')) --depth;
    if (depth == 0 && t[j].is("INTO")) return shape;
    // A sub-query in the select list has its own FROM, but at a greater depth.
    if (depth == 0 && t[j].is("FROM")) { from = j; break; }
  }
  if (from < 0) return shape;
  for (const auto& part : splitTopLevel(t, i, from)) {
    if (part.isEmpty()) return shape;
    shape.items.append(readItem(part));
  }
  // The FROM clause, up to the next clause outside parentheses.
  qsizetype end = t.size();
  depth = 0;
  for (qsizetype j = from + 1; j < t.size(); ++j) {
    if (t[j].sym('(')) ++depth;
    if (t[j].sym(')')) --depth;
    if (depth == 0 && isClauseEnd(t[j])) {
      if (t[j].is("UNION") || t[j].is("EXCEPT") || t[j].is("INTERSECT") || t[j].is("INTO")) return shape;
      end = j;
      break;
    }
  }
  // Any further statement after a ';' makes this no plain SELECT.
  depth = 0;
  // The scan starts again after FROM, since the ';' may come after a WHERE where the clause search
  // had already stopped. A closing ';' is accepted; a token after it is not.
  bool afterSemicolon = false;
  for (qsizetype j = from + 1; j < t.size(); ++j) {
    if (t[j].sym('(')) ++depth;
    if (t[j].sym(')')) --depth;
    if (depth == 0 && t[j].sym(';')) { afterSemicolon = true; continue; }
    if (afterSemicolon) return shape;
  }
  // Table references: separated by commas or joins; ON conditions are passed over.
  QList<QList<Token>> refs(1);
  depth = 0;
  bool inCondition = false;
  for (qsizetype j = from + 1; j < end; ++j) {
    const Token& tok = t[j];
    if (tok.sym('(')) ++depth;
    if (tok.sym(')')) --depth;
    if (depth == 0 && (tok.sym(',') || tok.is("JOIN"))) {
      refs.append(QList<Token>());
      inCondition = false;
      continue;
    }
    // Were these words kept, the LEFT of "a LEFT JOIN b" would be read as the alias of a.
    if (depth == 0 && (tok.is("INNER") || tok.is("LEFT") || tok.is("RIGHT") || tok.is("FULL") || tok.is("OUTER") ||
                       tok.is("CROSS")))
      continue;
    if (depth == 0 && tok.is("ON")) { inCondition = true; continue; }
    if (!inCondition) refs.last().append(tok);
  }
  for (const auto& ref : refs) {
    if (ref.isEmpty()) return shape;
    Table table;
    if (ref[0].sym('(')) {
      // A derived table: its alias only.
      if (ref.last().name()) table.alias = ref.last().text;
    } else {
      qsizetype used = 0;
      const QStringList parts = dottedName(ref, used);
      if (used == 0) return shape;
      table.table = parts.last();
      // Two parts, as in "dbo.t", are schema and table, so no catalog is set.
      if (parts.size() >= 3) table.catalog = parts.first();
      qsizetype k = used;
      if (k < ref.size() && ref[k].is("AS")) ++k;
      // WITH opens a table hint, as in "t WITH (NOLOCK)", and is not an alias.
      if (k < ref.size() && ref[k].name() && !ref[k].is("WITH")) table.alias = ref[k].text;
    }
    shape.tables.append(table);
  }
  shape.valid = true;
  return shape;
}

// A lone derived table has no name and gives nullptr as well. The pointer leads into tables and
// lasts no longer than the shape.
const SelectShape::Table* SelectShape::singleTable() const {
  if (!valid || tables.size() != 1 || tables[0].table.isEmpty()) return nullptr;
  return &tables[0];
}

// Aliases go first, over all tables; a table's own name counts only when it has no alias. With
// "orders o, items orders" the qualifier orders therefore means items. An alias of a derived table
// gives nullptr and ends the search.
const SelectShape::Table* SelectShape::tableFor(const QString& qualifier) const {
  if (!valid) return nullptr;
  if (qualifier.isEmpty()) return singleTable();
  for (const auto& t : tables)
    if (t.alias.compare(qualifier, Qt::CaseInsensitive) == 0) return t.table.isEmpty() ? nullptr : &t;
  for (const auto& t : tables)
    if (t.alias.isEmpty() && t.table.compare(qualifier, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

// The statement with its ORDER BY clause (the last one outside brackets, texts and comments)
// replaced by `order`, or `order` added; an empty order removes the clause.
QString SelectShape::withOrder(const QString& sql, const QString& order) {
  QString text = sql.trimmed();
  while (text.endsWith(';')) text.chop(1);
  int depth = 0;
  qsizetype clause = -1;
  const qsizetype n = text.size();
  // Matches whole words only, so neither REORDER nor ORDER_ID passes for ORDER.
  auto wordAt = [&](qsizetype i, const char* w) {
    const qsizetype len = qsizetype(qstrlen(w));
    if (i + len > n || text.mid(i, len).compare(QLatin1String(w), Qt::CaseInsensitive) != 0) return false;
    const bool before = i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == '_');
    const bool after = i + len == n || !(text[i + len].isLetterOrNumber() || text[i + len] == '_');
    return before && after;
  };
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == '\'' || c == '"' || c == '[') {
      const QChar close = c == '[' ? QChar(']') : c;
      for (++i; i < n; ++i)
        if (text[i] == close) {
          if (i + 1 < n && text[i + 1] == close) ++i;
          else break;
        }
    } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
      while (i < n && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      const qsizetype end = sqltext::blockCommentEnd(text, i);
      // Stops one short, because the loop's own ++i then lands just after the comment.
      i = end < 0 ? n : end - 1;
    } else if (c == '(') {
      // Depth hides the ORDER BY of an OVER (...) or a sub-query.
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (depth == 0 && wordAt(i, "ORDER")) {
      qsizetype j = i + 5;
      while (j < n && text[j].isSpace()) ++j;
      // Each later match replaces the earlier one, which leaves the last clause.
      if (wordAt(j, "BY")) clause = i;
    }
  }
  if (clause >= 0) text.truncate(clause);
  text = text.trimmed();
  return order.isEmpty() ? text : text + QStringLiteral(" ORDER BY ") + order;
}


} // namespace qx::db
