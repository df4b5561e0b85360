/*
 * Implements the runtime's string functions on QString, turning 1-based positions into Qt's
 * 0-based ones on the way in and back on the way out. Arguments outside a function's range go to
 * Raise, which throws, so the lines after such a check can rely on them. Searches share cs() to
 * choose case sensitivity, and 0 stands for "not found" because no 1-based position can be 0. Only
 * MidAssign changes its argument; the others return a new value.
 */
#include "platform/vb/Strings.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/RuntimeError.h"

#include <algorithm>

namespace qx::vb {

namespace {
Qt::CaseSensitivity cs(CompareMethod c) { return c == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive; }
}

QString Mid(const QString& text, qint64 start) {
  if (start < 1) Raise(ErrInvalidCall);
  if (start > text.size()) return {};
  return text.mid(start - 1);
}

QString Mid(const QString& text, qint64 start, qint64 length) {
  if (start < 1 || length < 0) Raise(ErrInvalidCall);
  if (start > text.size()) return {};
  // Capping length at the text's size keeps a huge value from overflowing when the end is worked
  // out; mid() itself stops at the end of the text.
  return text.mid(start - 1, std::min<qint64>(length, text.size()));
}

void MidAssign(QString& target, qint64 start, const QString& replacement, qint64 length) {
  if (start < 1 || start > target.size()) Raise(ErrInvalidCall);
  qint64 n = replacement.size();
  if (length >= 0) n = std::min(n, length);
  // The room left from start is the last cap, so the size never changes: "abcdef" with start 5 and
  // "XYZ" has room for 2 and becomes "abcdXY".
  n = std::min<qint64>(n, target.size() - (start - 1));
  for (qint64 i = 0; i < n; ++i) target[start - 1 + i] = replacement[i];
}

QString Left(const QString& text, qint64 n) {
  if (n < 0) Raise(ErrInvalidCall);
  return text.left(std::min<qint64>(n, text.size()));
}

QString Right(const QString& text, qint64 n) {
  if (n < 0) Raise(ErrInvalidCall);
  return text.right(std::min<qint64>(n, text.size()));
}

qint64 Len(const QString& text) { return text.size(); }

qint64 InStr(const QString& text, const QString& find, CompareMethod compare) { return InStr(1, text, find, compare); }

qint64 InStr(qint64 start, const QString& text, const QString& find, CompareMethod compare) {
  if (start < 1) Raise(ErrInvalidCall);
  if (text.isEmpty()) return 0;
  // Tested before the check of start against the end, so an empty find gives start back even past
  // the end: InStr(10, "abc", "") is 10.
  if (find.isEmpty()) return start;
  if (start > text.size()) return 0;
  const qsizetype at = text.indexOf(find, start - 1, cs(compare));
  return at < 0 ? 0 : at + 1;
}

qint64 InStrRev(const QString& text, const QString& find, qint64 start, CompareMethod compare) {
  if (start == 0 || start < -1) Raise(ErrInvalidCall);
  // With an empty text, -1 becomes 0 here, and each path below then gives 0.
  if (start == -1) start = text.size();
  if (find.isEmpty()) return start > text.size() ? 0 : start;
  if (start > text.size()) return 0;
  // The match must end at or before `start`.
  const qint64 from = start - find.size();
  // A negative index must not reach lastIndexOf, which would count it from the end of the text.
  // For start 5 and a find of 2 characters, from is 3, so the latest match allowed covers
  // positions 4 and 5.
  if (from < 0) return 0;
  const qsizetype at = text.lastIndexOf(find, from, cs(compare));
  return at < 0 ? 0 : at + 1;
}

QString LTrim(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  return text.mid(i);
}

QString RTrim(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && text[n - 1] == QLatin1Char(' ')) --n;
  return text.left(n);
}

QString Trim(const QString& text) { return LTrim(RTrim(text)); }
QString UCase(const QString& text) { return text.toUpper(); }
QString LCase(const QString& text) { return text.toLower(); }

QString Space(qint64 n) {
  if (n < 0) Raise(ErrInvalidCall);
  return QString(n, QLatin1Char(' '));
}

QString StrDup(qint64 n, QChar character) {
  if (n < 0) Raise(ErrInvalidCall);
  return QString(n, character);
}

QString Replace(const QString& text, const QString& find, const QString& replacement, qint64 start, qint64 count,
                CompareMethod compare) {
  if (start < 1 || count < -1) Raise(ErrInvalidCall);
  if (start > text.size()) return {};
  QString rest = text.mid(start - 1);
  if (find.isEmpty() || count == 0) return rest;
  QString out;
  qsizetype pos = 0;
  qint64 done = 0;
  // A count of -1 means no limit. The search resumes after each match in the source, never in the
  // output, so a replacement that contains find is not replaced again and the loop ends.
  while (count < 0 || done < count) {
    const qsizetype at = rest.indexOf(find, pos, cs(compare));
    if (at < 0) break;
    out += rest.mid(pos, at - pos);
    out += replacement;
    pos = at + find.size();
    ++done;
  }
  out += rest.mid(pos);
  return out;
}

int StrComp(const QString& a, const QString& b, CompareMethod compare) {
  const int r = QString::compare(a, b, cs(compare));
  // Qt promises only the sign of the comparison, so it is reduced to -1, 0 or 1.
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

QStringList Split(const QString& text, const QString& delimiter, int limit, CompareMethod compare) {
  if (text.isEmpty() || limit == 0) return {};
  if (delimiter.isEmpty()) return {text};
  QStringList out;
  qsizetype pos = 0;
  // Stops one short of limit because the remainder is added after the loop: "a,b,c" with limit 2
  // gives "a" and "b,c". A delimiter at the very end leaves an empty last part.
  while (limit < 0 || out.size() < limit - 1) {
    const qsizetype at = text.indexOf(delimiter, pos, cs(compare));
    if (at < 0) break;
    out << text.mid(pos, at - pos);
    pos = at + delimiter.size();
  }
  out << text.mid(pos);
  return out;
}

QString Join(const QStringList& parts, const QString& delimiter) { return parts.join(delimiter); }

int Asc(const QString& text) {
  if (text.isEmpty()) Raise(ErrInvalidCall);
  const int code = AnsiCode(text[0]);
  return code < 0 ? '?' : code;
}

QString Chr(int code) {
  if (code < 0 || code > 255) Raise(ErrInvalidCall);
  return QString(AnsiChar(code));
}

int AscW(const QString& text) {
  if (text.isEmpty()) Raise(ErrInvalidCall);
  return text[0].unicode();
}

QString ChrW(int code) {
  if (code < -32768 || code > 65535) Raise(ErrInvalidCall);
  // The mask maps negative codes onto the upper half of the 16-bit range, so -1 and 65535 give the
  // same unit.
  return QString(QChar(char16_t(code & 0xFFFF)));
}

} // namespace qx::vb
