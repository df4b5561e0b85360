/*
 * Checks the VB-style string functions, the conversion between Unicode and the one-byte ANSI code
 * page, and the text file reader and writer built on the same encoding. Errors are compared by
 * number through a small helper. The file tests write into the scratch folder and compare raw
 * bytes as well as the lines read back, so a mistake shared by writer and reader cannot hide.
 */
#include "QxTest.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"
#include "platform/vb/TextFile.h"

#include <QFile>
#include <functional>

using namespace qx::vb;

namespace {
// Gives 0 when nothing is raised, so a missing error shows up as a mismatch.
long raised(const std::function<void()>& f) {
  try { f(); } catch (const RuntimeError& e) { return e.Number; }
  return 0;
}
// Reads without text mode or decoding, so line ends and code page bytes arrive exactly as stored.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}
}

class TstStrings : public QObject {
  Q_OBJECT
private slots:
  void oneBasedFunctions() {
    QCOMPARE(Mid("abcdef", 2, 3), QString("bcd"));
    QCOMPARE(Mid("abcdef", 4), QString("def"));
    QCOMPARE(Mid("abc", 5), QString(""));
    QCOMPARE(Mid("abc", 2, 99), QString("bc"));
    QCOMPARE(Left("abc", 5), QString("abc"));
    QCOMPARE(Right("abcdef", 4), QString("cdef"));
    QCOMPARE(InStr("abcabc", "c"), qint64(3));
    // The result counts from the start of the whole string, not from the start position: the
    // search begins at 4 and finds the second "c" at 6.
    QCOMPARE(InStr(4, "abcabc", "c"), qint64(6));
    QCOMPARE(InStr("abc", "x"), qint64(0));
    QCOMPARE(InStr("abc", ""), qint64(1));
    QCOMPARE(InStr("", "a"), qint64(0));
    QCOMPARE(InStr(10, "abc", "a"), qint64(0));
    QCOMPARE(InStr(1, "DATABASE=x", "database=", vbTextCompare), qint64(1));
    QCOMPARE(InStr(1, "ABC", "b", vbBinaryCompare), qint64(0));
    QCOMPARE(InStrRev("a.b.c", "."), qint64(4));
    // The backward search starts at position 3, so the dot at 4 is passed over and the one at 2 is
    // found.
    QCOMPARE(InStrRev("a.b.c", ".", 3), qint64(2));
    QString s = "abcdef";
    // Overwrites in place and never lengthens the string: from position 5 only two characters fit,
    // so "Z" is lost.
    MidAssign(s, 5, "XYZ");
    QCOMPARE(s, QString("abcdXY"));
  }

  void badArgumentsRaise() {
    QCOMPARE(raised([] { Mid("abc", 0); }), long(ErrInvalidCall));
    QCOMPARE(raised([] { Mid("abc", 1, -1); }), long(ErrInvalidCall));
    QCOMPARE(raised([] { Left("abc", -1); }), long(ErrInvalidCall));
    QCOMPARE(raised([] { InStr(0, "abc", "a"); }), long(ErrInvalidCall));
    QCOMPARE(raised([] { Asc(""); }), long(ErrInvalidCall));
    QCOMPARE(raised([] { Chr(256); }), long(ErrInvalidCall));
  }

  void trimReplaceSplit() {
    QCOMPARE(Trim("  a\t "), QString("a\t"));   // blanks only
    QCOMPARE(LTrim("  a "), QString("a "));
    QCOMPARE(Replace("a.b.c", ".", "-"), QString("a-b-c"));
    QCOMPARE(Replace("abcabc", "a", "x", 3), QString("cxbc"));  // the result starts at `start`
    QCOMPARE(Replace("aaa", "a", "b", 1, 2), QString("bba"));
    QCOMPARE(Replace("AbA", "a", "-", 1, -1, vbTextCompare), QString("-b-"));
    QCOMPARE(Split("a;b;;c", ";"), QStringList({"a", "b", "", "c"}));
    // Empty text gives an empty list, not a list with one empty item.
    QCOMPARE(Split("", ";"), QStringList());
    // The limit is on the number of parts, and the last part keeps the rest with its separators.
    QCOMPARE(Split("a;b;c", ";", 2), QStringList({"a", "b;c"}));
    QCOMPARE(StrComp("a", "B", vbTextCompare), -1);
    QCOMPARE(StrDup(3, 'x'), QString("xxx"));
  }

  void ansiCodePage() {
    QCOMPARE(Asc(QString::fromUtf8("€")), 128);
    QCOMPARE(Chr(128), QString::fromUtf8("€"));
    QCOMPARE(Asc(QString::fromUtf8("´")), 180);
    // A character outside the code page becomes "?", code 63.
    QCOMPARE(Asc(QString::fromUtf8("Ω")), 63);
    QCOMPARE(ToAnsi(QString::fromUtf8("çã€Ω")), QByteArray("\xE7\xE3\x80?"));
    QByteArray all;
    for (int i = 0; i < 256; ++i) all += char(i);
    QCOMPARE(ToAnsi(FromAnsi(all)), all);  // every byte survives, the undefined ones too
    QCOMPARE(FromAnsi("\x93x\x94"), QString::fromUtf8("“x”"));
  }

  void textFilesAreAnsiWithCrLf() {
    const QString path = qxtest::scratchPath("lines.txt");
    WriteTextLines(path, {QString::fromUtf8("Olá"), QString::fromUtf8("€ 5")});
    // Accented letters and the euro sign take one byte each, where UTF-8 would use two and three.
    // The space after \x80 also ends the escape; a hex digit there would be read as part of it.
    QCOMPARE(fileBytes(path), QByteArray("Ol\xE1\r\n\x80 5\r\n"));
    {
      TextFileWriter w(path, TextFileWriter::Append);
      // Print adds no line end, so "a" and the following "b" form one line.
      w.Print("a");
      w.PrintLine("b");
      w.Close();
    }
    QCOMPARE(ReadTextLines(path), QStringList({QString::fromUtf8("Olá"), QString::fromUtf8("€ 5"), "ab"}));
  }

  void lineInputEnds() {
    const QString path = qxtest::scratchPath("ends.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("a\nb\r\nc\rd\r\n\r\ne");
    f.close();
    // By default a line ends at CR or CR LF, so the lone LF stays inside the first line. The final
    // "e" counts as a line without any line end.
    QCOMPARE(ReadTextLines(path), QStringList({"a\nb", "c", "d", "", "e"}));
    QCOMPARE(ReadTextLines(path, LineEnds::AnyLineEnd), QStringList({"a", "b", "c", "d", "", "e"}));
    TextFileReader r(path);
    int n = 0;
    while (!r.Eof()) { r.LineInput(); ++n; }
    QCOMPARE(n, 5);
    // The loop above has used up all five lines, so one more read must raise.
    QCOMPARE(raised([&] { r.LineInput(); }), long(ErrInputPastEnd));
  }

  void fileErrors() {
    QCOMPARE(raised([] { TextFileReader r(qxtest::scratchPath("missing.txt")); }), long(ErrFileNotFound));
    // A missing folder has its own error number, apart from that of a missing file.
    QCOMPARE(raised([] { TextFileWriter w(qxtest::scratchPath("no/such/folder/x.txt"), TextFileWriter::Output); }),
             long(ErrPathNotFound));
    QCOMPARE(raised([] { TextFileWriter w(qxtest::scratchPath(), TextFileWriter::Output); }), long(ErrPathFileAccess));
  }
};

QX_TEST_MAIN(TstStrings)
#include "tst_strings.moc"
