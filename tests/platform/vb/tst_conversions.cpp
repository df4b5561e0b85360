/*
 * Checks number, text and Currency conversions against fixed results, including the error numbers
 * raised for input that has none. Two ways of reading a number are set apart: Val takes the point
 * as decimal separator and stops at what it can't read, while CDbl follows a locale with decimal
 * comma and grouping point and refuses the whole text. Halves go to the even neighbour throughout,
 * and range is judged after rounding. Failing calls go through one helper that turns the exception
 * into its number, so that errors compare like ordinary values.
 */
#include "QxTest.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"

#include <functional>

using namespace qx::vb;

namespace {
// The runtime error number a call raises, 0 when it raises none.
long raised(const std::function<void()>& f) {
  // Only RuntimeError is turned into a number; another exception type leaves the helper and
  // reaches the test framework.
  try { f(); } catch (const RuntimeError& e) { return e.Number; }
  return 0;
}
}

class TstConversions : public QObject {
  Q_OBJECT
private slots:
  void val_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("blanks inside") << "  1 2 3" << 123.0;
    QTest::newRow("tab and line feed") << "\t\n7" << 7.0;
    QTest::newRow("sign apart") << "- 5" << -5.0;
    QTest::newRow("decimal point") << "-3.5" << -3.5;
    // The first point is the decimal one, so the number ends at the second; grouped text gives
    // 1.234, not 1234.56.
    QTest::newRow("second point ends") << "1.234.56" << 1.234;
    QTest::newRow("comma ends") << "1,5" << 1.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing letters") << "12abc" << 12.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("two signs") << "+-5" << 0.0;
    QTest::newRow("exponent E") << "1e3" << 1000.0;
    QTest::newRow("exponent D") << "1D2" << 100.0;
    // An exponent letter with no digits after it is dropped, leaving the number read so far.
    QTest::newRow("exponent without digits") << "1e" << 1.0;
    QTest::newRow("negative exponent") << "25E-1x" << 2.5;
    QTest::newRow("hex") << "&HFF" << 255.0;
    // Up to four hex digits are read as a signed 16-bit value: 65535 - 65536 = -1. One more digit,
    // as in the next row, moves to 32 bits, where 65536 fits.
    QTest::newRow("hex 16-bit is signed") << "&HFFFF" << -1.0;
    QTest::newRow("hex beyond 16 bits") << "&H10000" << 65536.0;
    QTest::newRow("hex 32-bit is signed") << "&HFFFFFFFF" << -1.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    // Blanks, tabs and line feeds are skipped, but a carriage return ends the number.
    QTest::newRow("carriage return stops") << "1\r2" << 1.0;
  }
  void val() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(Val(text), expected);
  }

  void valOverflowRaises() {
    // Err keeps its state between calls, so it is cleared first; the number found below must then
    // come from this failure, and it outlives the caught exception.
    Err().Clear();
    QCOMPARE(raised([] { Val("1e400"); }), long(ErrOverflow));
    QCOMPARE(Err().Number, long(ErrOverflow));
    QCOMPARE(Err().Description, QString("Overflow"));
  }

  void cintClng_data() {
    QTest::addColumn<double>("value");
    // The marker lies outside the 16-bit range, so it can't be mistaken for a real result; the one
    // for clng lies outside 32 bits likewise.
    QTest::addColumn<int>("cint");     // -99999: Overflow
    QTest::addColumn<qint64>("clng");  // -9999999999: Overflow
    QTest::newRow("2.5 to even") << 2.5 << 2 << qint64(2);
    QTest::newRow("3.5 to even") << 3.5 << 4 << qint64(4);
    QTest::newRow("-2.5 to even") << -2.5 << -2 << qint64(-2);
    QTest::newRow("2.51 up") << 2.51 << 3 << qint64(3);
    QTest::newRow("16-bit top") << 32767.4 << 32767 << qint64(32767);
    // A half goes to the even neighbour, here 32768, which no longer fits. At the bottom, -32768.5
    // goes to -32768 and still does.
    QTest::newRow("16-bit over") << 32767.5 << -99999 << qint64(32768);
    QTest::newRow("16-bit bottom") << -32768.5 << -32768 << qint64(-32768);
    QTest::newRow("16-bit under") << -32769.0 << -99999 << qint64(-32769);
    QTest::newRow("32-bit top") << 2147483646.5 << -99999 << qint64(2147483646);
    QTest::newRow("32-bit over") << 2147483647.5 << -99999 << qint64(-9999999999);
  }
  void cintClng() {
    QFETCH(double, value);
    QFETCH(int, cint);
    QFETCH(qint64, clng);
    if (cint == -99999) QCOMPARE(raised([&] { CInt(value); }), long(ErrOverflow));
    else QCOMPARE(int(CInt(value)), cint);
    if (clng == -9999999999) QCOMPARE(raised([&] { CLng(value); }), long(ErrOverflow));
    else QCOMPARE(qint64(CLng(value)), clng);
  }

  void cdblReadsTheLocale_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");  // NaN: Type mismatch
    QTest::newRow("decimal comma") << "1,5" << 1.5;
    QTest::newRow("grouped") << "1.234,56" << 1234.56;
    // The point is dropped as a grouping mark even with one digit after it, so this text gives 15
    // where Val would give 1.5.
    QTest::newRow("point groups") << "1.5" << 15.0;
    QTest::newRow("blanks around") << " -2,5 " << -2.5;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("hex") << "&H1F" << 31.0;
    QTest::newRow("trailing letters") << "12abc" << qQNaN();
    QTest::newRow("empty") << "" << qQNaN();
    QTest::newRow("sign only") << "-" << qQNaN();
  }
  void cdblReadsTheLocale() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    if (qIsNaN(expected)) {
      QCOMPARE(raised([&] { CDbl(text); }), long(ErrTypeMismatch));
      // IsNumeric must agree with CDbl on every row: false exactly where the conversion raises.
      QVERIFY(!IsNumeric(text));
    } else {
      QCOMPARE(CDbl(text), expected);
      QVERIFY(IsNumeric(text));
    }
    QCOMPARE(int(CInt(QString("2,5"))), 2);
  }

  void currencyRoundsHalfToEven() {
    // Binary-exact halves of the fourth decimal.
    QCOMPARE(CCur(1.03125).Raw(), qint64(10312));
    // Raw counts ten-thousandths: 1.09375 is 10937.5 of them and goes up to the even 10938, while
    // 1.03125 is 10312.5 and goes down to 10312.
    QCOMPARE(CCur(1.09375).Raw(), qint64(10938));
    QCOMPARE(CCur(-1.03125).Raw(), qint64(-10312));
    QCOMPARE(CCur(1234.56).ToInvariantString(), QString("1234.56"));
    QCOMPARE(CCur(QString("1.234,5")).ToString(), QString("1234,5"));
    QCOMPARE(Currency().ToInvariantString(), QString("0"));
    QCOMPARE(Currency::FromRaw(-1).ToInvariantString(), QString("-0.0001"));
    QCOMPARE(Currency::Max().ToInvariantString(), QString("922337203685477.5807"));
    // In ten-thousandths this would be 1e19, above the 64-bit limit of about 9.22e18.
    QCOMPARE(raised([] { CCur(1e15); }), long(ErrOverflow));
    QCOMPARE(raised([] { CCur(qQNaN()); }), long(ErrOverflow));
  }

  void currencyArithmetic() {
    const Currency a = CCur(2.5), b = CCur(0.0003);
    QCOMPARE((a + b).Raw(), qint64(25003));
    QCOMPARE((a - b).Raw(), qint64(24997));
    // The raw product is 25000 * 3 = 75000; divided by 10000 that is 7.5, which goes to 8.
    QCOMPARE((a * b).Raw(), qint64(8));            // 0.00075 -> 0.0008 (half to even)
    QCOMPARE((CCur(0.0005) * CCur(0.5)).Raw(), qint64(2));  // 0.00025 -> 0.0002
    QCOMPARE((CCur(1) / CCur(3)).Raw(), qint64(3333));
    // Floor goes down to -6, while Truncate drops the fraction towards zero and gives -5.
    QCOMPARE(CCur(-5.25).Floor().Raw(), qint64(-60000));
    QCOMPARE(CCur(-5.25).Truncate().Raw(), qint64(-50000));
    QVERIFY(CCur(1) < CCur(1.0001));
    QCOMPARE(raised([] { Currency::Max() + Currency::FromRaw(1); }), long(ErrOverflow));
    // The lowest value has no positive counterpart in the range, so negating it must raise.
    QCOMPARE(raised([] { -Currency::Min(); }), long(ErrOverflow));
    QCOMPARE(raised([] { CCur(1) / Currency(); }), long(ErrDivisionByZero));
  }

  void roundAndCStr() {
    QCOMPARE(Round(2.5), 2.0);
    QCOMPARE(Round(3.5), 4.0);
    QCOMPARE(Round(1.25, 1), 1.2);
    QCOMPARE(Int(-5.25), -6.0);
    QCOMPARE(Fix(-5.25), -5.0);
    QCOMPARE(CStr(1234.5), QString("1234,5"));
    QCOMPARE(CStr(-0.25), QString("-0,25"));
    // The sum is slightly above 0.3 in binary; fifteen significant digits hide the difference.
    QCOMPARE(CStr(0.1 + 0.2), QString("0,3"));
    // Sixteen digits before the separator switch to exponent form; the fifteen-digit number at the
    // end of this test is still written out. Among small numbers, 0.0001 is written out and
    // 0.00001 is not.
    QCOMPARE(CStr(1e15), QString("1E+15"));
    QCOMPARE(CStr(0.00001), QString("1E-05"));
    // zeros between the decimal separator and the first significant digit
    QCOMPARE(CStr(0.01), QString("0,01"));
    QCOMPARE(CStr(-0.0625), QString("-0,0625"));
    QCOMPARE(CStr(0.0001), QString("0,0001"));
    QCOMPARE(CStr(123456789012345.0), QString("123456789012345"));
  }

  void variants() {
    QCOMPARE(ToDouble(QVariant()), 0.0);
    // True converts to -1, not 1.
    QCOMPARE(ToDouble(QVariant(true)), -1.0);
    QCOMPARE(ToDouble(QVariant(QString("2,5"))), 2.5);
    QCOMPARE(ToDouble(QVariant::fromValue(CCur(1.5))), 1.5);
    // Dates count in days from 30 December 1899, which puts 1 January 2000 at 36526.
    QCOMPARE(ToDouble(QVariant(QDate(2000, 1, 1))), 36526.0);
    QCOMPARE(raised([] { ToDouble(QVariant(QString("x"))); }), long(ErrTypeMismatch));
    QCOMPARE(ToText(QVariant(2.5)), QString("2,5"));
    QCOMPARE(ToText(QVariant(false)), QString("False"));
    QCOMPARE(ToText(QVariant(QDateTime(QDate(2024, 12, 5), QTime(9, 5, 0)))), QString("05/12/2024 09:05:00"));
  }
};

QX_TEST_MAIN(TstConversions)
#include "tst_conversions.moc"
