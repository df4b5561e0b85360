#pragma once
// The tree the T-SQL front end rewrites a statement as: tokens, groups in parentheses, and
// sequences a rewrite made; shared by the rewriter and the typing of the values it gives columns.

#include <QString>
#include <vector>

#include "platform/db/embedded/Lexer.h"
#include "platform/db/embedded/Values.h"

namespace qx::db::embedded::tree {

struct Node {
  enum Kind { Leaf, Group, Seq } kind = Leaf;
  Token tok;
  std::vector<Node> kids;
  bool done = false;        // made by a rewrite: emitted as it stands
  bool structured = false;  // a group the structure pass has handled
  bool noExpr = false;      // a column list: no expression rewrite inside
  bool isName = false;      // a (collapsed) column name
  bool isText = false;      // known to give text
  bool gone = false;        // taken into the node before it (dropped when the pass ends)
  QString hint;             // the T-SQL type of a function result
  bool typed = false;       // hint is the type SQL Server gives it (a column, CAST, CONVERT): its arithmetic is checked
};
using NodeSeq = std::vector<Node>;

inline Node raw(const QString& text) {
  Node n;
  n.tok.kind = Token::Raw;
  n.tok.text = text;
  n.done = true;
  return n;
}

inline Node seqOf(NodeSeq kids) {
  Node n;
  n.kind = Node::Seq;
  n.kids = std::move(kids);
  n.done = true;
  return n;
}

inline bool kw(const Node& n, const char* w) { return n.kind == Node::Leaf && !n.done && n.tok.isWord(w); }
inline bool kwAt(const NodeSeq& s, size_t i, const char* w) { return i < s.size() && kw(s[i], w); }
inline bool opAt(const NodeSeq& s, size_t i, const char* o) {
  return i < s.size() && s[i].kind == Node::Leaf && !s[i].done && s[i].tok.isOp(o);
}
inline bool isGroup(const NodeSeq& s, size_t i) { return i < s.size() && s[i].kind == Node::Group; }

// Integer arithmetic whose operands' types are known (columns, CAST and CONVERT, literals within
// int) made into calls whose result has SQL Server's type and overflows as it does: int + int is an
// int, and 2147483647 + 1 fails. Other arithmetic is left as it stands.
void checkIntegerArithmetic(NodeSeq& s);

// The T-SQL type of a literal ("varchar", "nvarchar", "int", "numeric", "float"), empty for any
// other expression.
QString literalType(const NodeSeq& value);

// A value given to a column of the declared type (`item`, an expression of INSERT … VALUES, of an
// INSERT's SELECT list or of UPDATE … SET): a literal folded into what the column keeps (or
// refused, with SQL Server's error), a value of a type the column holds as it is left alone, any
// other converted by qx_store as the rows are written.
void storeValue(NodeSeq& item, const QString& declared, DateOrder order);

} // namespace qx::db::embedded::tree
