#pragma once
#include <QByteArray>
#include <QString>

namespace qx::vb {

// The system's ANSI code page, Windows-1252, with a table of our own (no codec module needed).
// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the control characters of the same number, as the
// system's own conversion does, so every byte survives a round trip.

// The code of one character in the code page, or -1 when it has none.
int AnsiCode(QChar c);
// The character of a code 0..255.
QChar AnsiChar(int code);
// Text to bytes; a character outside the code page becomes "?".
QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);

} // namespace qx::vb
