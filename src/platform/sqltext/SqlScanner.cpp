#include "platform/sqltext/SqlScanner.h"


namespace qx::sqltext {

namespace {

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
    for (++i; i < n && !opensComment(t, i) && closerAt(t, i, m_options).isNull();) ++i;
  }
  part.end = i;
  m_pos = i;
  return true;
}

} // namespace qx::sqltext
