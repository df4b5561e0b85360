/*
 * Converts between QString and Windows-1252 bytes. Both directions share kHigh for 0x80 to 0x9F,
 * so every byte survives FromAnsi() followed by ToAnsi(); the other way round, characters outside
 * the code page become "?".
 */
#include "platform/vb/Ansi.h"

#include <QHash>

namespace qx::vb {

namespace {

// 0x80..0x9F of Windows-1252; the five undefined bytes keep their C1 control character.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

const QHash<char16_t, int>& reverseHigh() {
  static const QHash<char16_t, int> table = [] {
    QHash<char16_t, int> t;
    for (int i = 0; i < 32; ++i) t.insert(kHigh[i], 0x80 + i);
    return t;
  }();
  return table;
}

} // namespace

int AnsiCode(QChar c) {
  const char16_t u = c.unicode();
  // U+0080 to U+009F must go through the table: U+0081 is in it and keeps its code, U+0080 is not
  // and gives -1, while U+20AC gives 0x80.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  return reverseHigh().value(u, -1);
}

QChar AnsiChar(int code) {
  if (code < 0 || code > 255) return QChar(0xFFFD);
  if (code >= 0x80 && code < 0xA0) return QChar(kHigh[code - 0x80]);
  return QChar(char16_t(code));
}

QByteArray ToAnsi(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    int code = AnsiCode(c);
    if (code < 0) {
      // A surrogate pair is one character: one "?".
      if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
      code = '?';
    }
    out += char(code);
  }
  return out;
}

QString FromAnsi(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  // Where char is signed, byte 0x80 would arrive as -128 without the cast and become U+FFFD.
  for (char b : bytes) out += AnsiChar(static_cast<unsigned char>(b));
  return out;
}

} // namespace qx::vb
