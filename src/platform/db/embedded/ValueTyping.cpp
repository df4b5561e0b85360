#include "platform/db/embedded/ColumnValues.h"
#include "platform/db/embedded/RewriteTree.h"
#include "platform/db/embedded/ServerError.h"

#include <QHash>

namespace qx::db::embedded::tree {

namespace {

bool isLeafOp(const Node& n, const char* ops) {
  if (n.kind != Node::Leaf || n.done || n.tok.kind != Token::Op || n.tok.text.size() != 1) return false;
  for (const char* o = ops; *o; ++o)
    if (n.tok.text[0] == QLatin1Char(*o)) return true;
  return false;
}

// What an operator may take: a value, not an operator or a keyword (the names are single nodes by now).
bool isOperand(const Node& n) {
  if (n.kind != Node::Leaf) return true;
  if (n.tok.kind == Token::Op) return false;
  return n.tok.kind != Token::Word || n.tok.isWord("NULL");
}

SqlType::Kind integerKind(const Node& n) {
  if (n.typed) {
    const SqlType t = sqlTypeOf(n.hint);
    return t.isInteger() ? t.kind : SqlType::Unknown;
  }
  if (n.kind == Node::Group) return n.kids.size() == 1 ? integerKind(n.kids[0]) : SqlType::Unknown;
  if (n.kind == Node::Leaf && !n.done && n.tok.kind == Token::Number) {
    // a literal without a point or an exponent is an int where it fits one, else a numeric
    bool ok = false;
    const qint64 v = n.tok.text.toLongLong(&ok);
    return ok && v <= 2147483647 ? SqlType::Int : SqlType::Unknown;
  }
  return SqlType::Unknown;
}

// SQLite takes at most 127 arguments: the first operand, then an operator and an operand per step.
constexpr size_t kChainSteps = 63;

bool isChain(const Node& n) {
  return n.kind == Node::Seq && n.typed && !n.kids.empty() && n.kids.front().tok.text == QLatin1String("qx_ichain(");
}

// `left op right` as a step of a qx_ichain call: appended to the call `left` is, where it has room.
Node integerCall(const QString& op, Node left, Node right, SqlType::Kind kind) {
  SqlType t;
  t.kind = kind;
  Node opType = raw(QStringLiteral(", '%1%2',").arg(op, t.name()));
  Node r;
  if (isChain(left) && left.kids.size() < 3 + 2 * kChainSteps) {
    r = std::move(left);
    r.kids.back() = std::move(opType);  // in place of the closing parenthesis
  } else {
    // moved in, never copied: the operand may itself be a long chain
    NodeSeq call;
    call.reserve(5);
    call.push_back(raw(QStringLiteral("qx_ichain(")));
    call.push_back(std::move(left));
    call.push_back(std::move(opType));
    r = seqOf(std::move(call));
  }
  r.kids.push_back(std::move(right));
  r.kids.push_back(raw(QStringLiteral(")")));
  r.hint = t.name();
  r.typed = true;
  return r;
}

// Beyond this many steps a run nests more calls than SQLite's parser takes: it is refused here with
// the error SQLite's refusal would give, before its tree grows any further.
constexpr int kMaxFolds = 1000;

// Appends `term` (or folds it into `acc` where both are single operands of integer types).
void combine(NodeSeq& acc, const QString& op, NodeSeq term, int& folds) {
  if (acc.size() == 1 && term.size() == 1) {
    const SqlType::Kind kind = integerResult(integerKind(acc[0]), integerKind(term[0]));
    if (kind != SqlType::Unknown) {
      if (++folds > kMaxFolds) throw nestedTooDeeply();
      acc[0] = integerCall(op, std::move(acc[0]), std::move(term[0]), kind);
      return;
    }
  }
  Node o;
  o.tok.kind = Token::Op;
  o.tok.text = op;
  acc.push_back(std::move(o));
  for (Node& n : term) acc.push_back(std::move(n));
}

// A run "a op b op c …" of binary operators of the additive and multiplicative levels, folded by
// their precedence from the left; an operand of unknown type stops the folding of what follows it.
NodeSeq foldRun(NodeSeq run) {
  NodeSeq acc, term;
  QString termOp;
  int folds = 0;
  for (size_t k = 0; k < run.size(); k += 2) {
    NodeSeq operand;
    operand.push_back(std::move(run[k]));
    const QString before = k == 0 ? QString() : run[k - 1].tok.text;
    if (k == 0 || before == QLatin1String("+") || before == QLatin1String("-")) {
      if (k > 0) {
        if (termOp.isEmpty()) acc = std::move(term);
        else combine(acc, termOp, std::move(term), folds);
        termOp = before;
      }
      term = std::move(operand);
    } else {
      combine(term, before, std::move(operand), folds);
    }
  }
  if (termOp.isEmpty()) return term;
  combine(acc, termOp, std::move(term), folds);
  return acc;
}

bool literalOf(const NodeSeq& item, Literal* out) {
  const Node& last = item.back();
  if (last.kind != Node::Leaf || last.done) return false;
  if (item.size() == 1) {
    switch (last.tok.kind) {
    case Token::String:
      *out = Literal{Literal::Text, last.tok.text, last.tok.national};
      return true;
    case Token::Number:
      *out = Literal{numberKind(last.tok.text), last.tok.text, false};
      return true;
    case Token::Word:
      if (!last.tok.isWord("NULL")) return false;
      *out = Literal{Literal::Null, {}, false};
      return true;
    default:
      return false;
    }
  }
  if (item.size() == 2 && isLeafOp(item[0], "+-") && last.tok.kind == Token::Number) {
    *out = Literal{numberKind(last.tok.text), item[0].tok.text + last.tok.text, false};
    return true;
  }
  return false;
}

} // namespace

void checkIntegerArithmetic(NodeSeq& s) {
  static const char* const arithmetic = "+-*/%";
  static const char* const sameLevel = "+-*/%&|^";  // '&', '|' and '^' bind as '+' does
  bool any = false;
  for (const Node& n : s) any = any || isLeafOp(n, arithmetic);
  if (!any) return;
  NodeSeq out;
  out.reserve(s.size());
  size_t i = 0;
  bool bound = false;  // the node before is an operator of these levels, which binds what follows
  while (i < s.size()) {
    // a run starts at an operand that no operator of these levels binds from the left
    if (!isOperand(s[i]) || bound) {
      bound = isLeafOp(s[i], sameLevel);
      out.push_back(std::move(s[i++]));
      continue;
    }
    size_t e = i + 1;
    while (e + 1 < s.size() && isLeafOp(s[e], arithmetic) && isOperand(s[e + 1])) e += 2;
    // a multiplicative operator after the run (a unary operand follows it) takes the run's last
    // operand: that one is left out
    if (e < s.size() && isLeafOp(s[e], "*/%") && e > i + 1) e -= 2;
    bound = false;
    if (e == i + 1) {
      out.push_back(std::move(s[i++]));
      continue;
    }
    NodeSeq run(std::make_move_iterator(s.begin() + qsizetype(i)), std::make_move_iterator(s.begin() + qsizetype(e)));
    for (Node& n : foldRun(std::move(run))) out.push_back(std::move(n));
    i = e;
  }
  s = std::move(out);
}

QString literalType(const NodeSeq& value) {
  Literal lit;
  if (value.empty() || !literalOf(value, &lit)) return {};
  switch (lit.kind) {
  case Literal::Text: return lit.national ? QStringLiteral("nvarchar") : QStringLiteral("varchar");
  case Literal::Float: return QStringLiteral("float");
  case Literal::Numeric: return QStringLiteral("numeric");
  case Literal::Integer: {
    bool ok = false;
    const qint64 v = lit.text.toLongLong(&ok);
    return ok && v >= -2147483648LL && v <= 2147483647 ? QStringLiteral("int") : QStringLiteral("numeric");
  }
  default: return {};
  }
}

void storeValue(NodeSeq& item, const QString& declared, DateOrder order) {
  const SqlType t = sqlTypeOf(declared);
  if (!t.converts() || item.empty()) return;
  if (Literal lit; literalOf(item, &lit)) {
    item = NodeSeq{raw(storedLiteral(t, lit, order))};
    return;
  }
  QString source;
  if (item.size() == 1 && item[0].typed) {
    if (holdsAsIs(t, sqlTypeOf(item[0].hint))) return;
    source = item[0].hint;
  }
  NodeSeq call;
  call.reserve(item.size() + 2);
  call.push_back(raw(QStringLiteral("qx_store(%1,").arg(storeTypes(tsqlTypeName(declared), source))));
  for (Node& n : item) call.push_back(std::move(n));
  call.push_back(raw(QStringLiteral(")")));
  item = NodeSeq{seqOf(std::move(call))};
}

} // namespace qx::db::embedded::tree
