#pragma once
#include <QString>
#include <QStringList>

namespace qx::vb {

// The string functions of the language runtime, positions counted from 1.
enum CompareMethod { vbBinaryCompare = 0, vbTextCompare = 1 };

// Mid: from position start (1-based), length characters or the rest. A start below 1 or a negative
// length raises Invalid procedure call (5); a start past the end gives "".
QString Mid(const QString& text, qint64 start);
QString Mid(const QString& text, qint64 start, qint64 length);
// The Mid statement: overwrites characters of `target` from `start` with those of `replacement`
// (at most `length` of them), never growing the text.
void MidAssign(QString& target, qint64 start, const QString& replacement, qint64 length = -1);
// Left / Right: the first / last n characters (all when n is longer); negative n raises (5).
QString Left(const QString& text, qint64 n);
QString Right(const QString& text, qint64 n);
qint64 Len(const QString& text);

// InStr: the 1-based position of `find` in `text` from `start`; 0 when absent, when `text` is empty or
// when start lies past the end; an empty `find` gives start. A start below 1 raises (5). vbTextCompare ignores case.
qint64 InStr(const QString& text, const QString& find, CompareMethod compare = vbBinaryCompare);
qint64 InStr(qint64 start, const QString& text, const QString& find, CompareMethod compare = vbBinaryCompare);
// InStrRev: the last position of `find` at or before start (-1: the end), 0 when absent.
qint64 InStrRev(const QString& text, const QString& find, qint64 start = -1, CompareMethod compare = vbBinaryCompare);

// Trim / LTrim / RTrim remove blanks (the space character only; tabs and line breaks stay).
QString Trim(const QString& text);
QString LTrim(const QString& text);
QString RTrim(const QString& text);
QString UCase(const QString& text);
QString LCase(const QString& text);
QString Space(qint64 n);
// String(n, character) of the runtime.
QString StrDup(qint64 n, QChar character);

// Replace: every (or the first `count`) occurrence of `find`, searching from `start`; as in the runtime
// the result begins at `start` (the part before it is dropped). An empty `find` returns the text from start.
QString Replace(const QString& text, const QString& find, const QString& replacement, qint64 start = 1,
                qint64 count = -1, CompareMethod compare = vbBinaryCompare);
// StrComp: -1, 0 or 1.
int StrComp(const QString& a, const QString& b, CompareMethod compare = vbBinaryCompare);
// Split (limit -1: all) and Join. Split of an empty text gives an empty list.
QStringList Split(const QString& text, const QString& delimiter = QStringLiteral(" "), int limit = -1,
                  CompareMethod compare = vbBinaryCompare);
QString Join(const QStringList& parts, const QString& delimiter = QStringLiteral(" "));

// Asc / Chr in the ANSI code page (Windows-1252): Asc("€") is 128, Chr(128) is "€". Asc("") and a
// code outside 0..255 raise (5). A character outside the code page gives 63 ("?").
int Asc(const QString& text);
QString Chr(int code);
// AscW / ChrW: UTF-16 code units.
int AscW(const QString& text);
QString ChrW(int code);

} // namespace qx::vb
