/*
 * Checks what Format writes for numbers, exact types, texts and dates under VB-style masks, and
 * that a mask parsed once into a FormatMask gives the same results. The number and date tables
 * drive the slots of the same name, one run per row; the other slots compare directly. The last
 * test crosses a list of masks with a list of values, taking Format itself as the reference, so
 * the tables above it are what pin the actual output.
 */
#include "QxTest.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"

using namespace qx::vb;

// Format with the Portuguese (Portugal) regional settings the tests pin: decimal comma, point groups.
class TstFormat : public QObject {
  Q_OBJECT
private slots:
  void numbers_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    QTest::newRow("grouped money") << 1234.5 << "#,##0.00" << "1.234,50";
    QTest::newRow("millions") << 1234567.891 << "#,##0.000" << "1.234.567,891";
    QTest::newRow("zero integer shown") << 0.5 << "#,##0.00" << "0,50";
    // "#" writes nothing for a missing digit, so the zero before the separator disappears, where
    // "0" in the row above keeps it.
    QTest::newRow("no digit before separator") << 0.5 << "#,###.00" << ",50";
    QTest::newRow("zero with #,###.00") << 0.0 << "#,###.00" << ",00";
    QTest::newRow("thousands with #,###.00") << 1234.0 << "#,###.00" << "1.234,00";
    QTest::newRow("#.0") << 1.0 << "#.0" << "1,0";
    QTest::newRow("### of zero") << 0.0 << "###" << "";
    // 0.4 rounds to 0, and a zero has no digit for "#" to show.
    QTest::newRow("### of a fraction") << 0.4 << "###" << "";
    QTest::newRow("### negative") << -5.0 << "###" << "-5";
    QTest::newRow("### rounds") << 1439.5 << "###" << "1440";
    QTest::newRow("000") << 5.0 << "000" << "005";
    // Too few placeholders before the separator do not cut the number; the extra digits are
    // written in front.
    QTest::newRow("000 longer") << 1234.0 << "000" << "1234";
    QTest::newRow("##0.000") << 3.14159 << "##0.000" << "3,142";
    QTest::newRow("half away from zero") << 2.5 << "0" << "3";
    QTest::newRow("negative half away") << -2.5 << "0" << "-3";
    QTest::newRow("decimal half") << 0.125 << "0.00" << "0,13";
    // The double nearest 1.005 lies slightly below it, so rounding its exact value would give
    // 1,00. Taken to 15 significant digits first it is 1.00500000000000, which rounds to 1,01.
    QTest::newRow("15 significant digits") << 1.005 << "0.00" << "1,01";
    // The sign comes from the value before rounding, so it stays although the digits shown are all
    // zero.
    QTest::newRow("sign before rounding") << -0.001 << "0.00" << "-0,00";
    QTest::newRow("separator always written") << 1.0 << "0.##" << "1,";
    QTest::newRow("optional decimals") << 1.5 << "0.##" << "1,5";
    // Digits fill the placeholders from the right and literals keep their place: 12 becomes
    // 000012, then 000-012.
    QTest::newRow("literal between digits") << 12.0 << "000-000" << "000-012";
    QTest::newRow("literal between digits full") << 123456.0 << "000-000" << "123-456";
    QTest::newRow("percent") << 0.256 << "0.0%" << "25,6%";
    // A comma after the last digit placeholder divides by 1000: 1234567 becomes 1234.567, rounds
    // to 1235 and is grouped as 1.235.
    QTest::newRow("thousands scaling") << 1234567.0 << "#,##0," << "1.235";
    QTest::newRow("quoted literal") << 5.0 << "0.00\" €\"" << "5,00 €";
    // Only a bare percent sign multiplies by 100; inside quotes it is plain text, so 12.5 stays
    // 12,50.
    QTest::newRow("quoted percent does not scale") << 12.5 << "###.00\"%\"" << "12,50%";
    QTest::newRow("escaped literal") << 15.0 << "\\#0" << "#15";
    QTest::newRow("text before") << 7.0 << "\"N.º \"0" << "N.º 7";
    // Sections are separated by semicolons: positive, negative, zero. The negative section gets
    // the value without its sign, so the minus here is the one written in the mask; "0;(0)" below
    // shows the same by giving (2).
    QTest::newRow("negative section") << -5.0 << "#,##0.00\" €\";-#,##0.00\" €\"; " << "-5,00 €";
    QTest::newRow("zero section blank") << 0.0 << "#,##0.00\" €\";-#,##0.00\" €\"; " << " ";
    QTest::newRow("negative section blank") << -3.0 << "#,##0.00; ; " << " ";
    QTest::newRow("positive with blank sections") << 3.0 << "#,##0.00; ; " << "3,00";
    QTest::newRow("zero takes third section") << 0.0 << "#,##0.00; ;#,##0.00" << "0,00";
    QTest::newRow("negative section without sign") << -2.0 << "0;(0)" << "(2)";
    // An empty negative section falls back to the first one, and the minus sign is then added
    // again.
    QTest::newRow("empty negative section") << -3.0 << "0;;" << "-3";
    QTest::newRow("empty zero section") << 0.0 << "0;-0;" << "0";
    QTest::newRow("no mask") << 1234.5 << "" << "1234,5";
    // With no digit placeholder only the literal is written and the number itself is dropped.
    QTest::newRow("no placeholders") << 42.0 << "\"x\"" << "x";
  }
  void numbers() {
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(Format(value, mask), expected);
  }

  void exactTypes() {
    QCOMPARE(Format(1234, "#,##0"), QString("1.234"));
    QCOMPARE(Format(-7, "000"), QString("-007"));
    QCOMPARE(Format(CCur(1234.5678), "#,##0.00"), QString("1.234,57"));
    // Currency is a 64-bit integer counting ten-thousandths. Its maximum has 19 digits, more than
    // a double can hold, so this row fails if the value passes through one.
    QCOMPARE(Format(Currency::Max(), "#,##0.0000"), QString("922.337.203.685.477,5807"));
    // Raw -5 is -0.0005, a tie at three decimals that rounds away from zero to -0.001.
    QCOMPARE(Format(Currency::FromRaw(-5), "0.000"), QString("-0,001"));
    QCOMPARE(Format(QVariant::fromValue(CCur(2.5)), "0.0"), QString("2,5"));
    // True counts as -1 in VB, not 1.
    QCOMPARE(Format(QVariant(true), "0"), QString("-1"));
    QCOMPARE(Format(QVariant(), "0.00"), QString(""));
    // An empty variant gives empty text unless the mask has a fourth section, which is meant for
    // it.
    QCOMPARE(Format(QVariant(), "0;0;0;\"nada\""), QString("nada"));
  }

  void texts() {
    QCOMPARE(Format(QString("12,5"), "0.00"), QString("12,50"));   // read with the locale
    QCOMPARE(Format(QString("abc"), "0.00"), QString("abc"));      // not a number: unchanged
    QCOMPARE(Format(QString("2024-12-31"), "dd-MM-yyyy"), QString("31-12-2024"));
    QCOMPARE(Format(QString("31-12-2024"), "yyyy-MM-dd"), QString("2024-12-31"));
    // ">" turns the text to upper case. "@" writes a space where no character is left, and filling
    // runs from the right, so the space comes first.
    QCOMPARE(Format(QString("abc"), ">@@@@"), QString(" ABC"));
    // "!" fills from the left, and "&" writes nothing for the missing fourth character, so the
    // dash follows directly.
    QCOMPARE(Format(QString("abc"), "!&&&&-"), QString("abc-"));
    QCOMPARE(Format(QString("x"), ""), QString("x"));
  }

  void dates_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    // Thursday 5 December 2024, 14:07:09.
    QTest::newRow("dd-MM-yyyy") << "dd-MM-yyyy" << "05-12-2024";
    QTest::newRow("mm-dd-yyyy month first") << "mm-dd-yyyy" << "12-05-2024";
    QTest::newRow("hh:mm:ss minutes") << "hh:mm:ss" << "14:07:09";
    QTest::newRow("sql date time") << "yyyy-MM-dd HH:mm:ss" << "2024-12-05 14:07:09";
    // The same mask uses "mm" twice: the first is the month, while the one after "hh" is minutes.
    QTest::newRow("log stamp") << "mm-dd-yyyyhh:mm:ss" << "12-05-202414:07:09";
    QTest::newRow("HH:MM minutes") << "HH:MM" << "14:07";
    // Without an hour before it, "mm" still means minutes because "ss" follows.
    QTest::newRow("mm before ss") << "mm:ss" << "07:09";
    QTest::newRow("d MMM yyyy") << "d MMM yyyy" << "5 dez 2024";
    QTest::newRow("dd MMM") << "dd MMM" << "05 dez";
    // The quotes keep the "d" of "de" from being read as the day.
    QTest::newRow("full names") << "dddd, d \"de\" mmmm" << "quinta-feira, 5 de dezembro";
    QTest::newRow("weekday abbreviation") << "ddd" << "qui";
    QTest::newRow("two-digit year") << "yy" << "24";
    QTest::newRow("day of year") << "y" << "340";
    // December is in quarter 4, and Thursday is day 5 when Sunday is 1.
    QTest::newRow("quarter and weekday") << "q w" << "4 5";
    QTest::newRow("12-hour clock") << "h:nn AM/PM" << "2:07 PM";
    QTest::newRow("single digits") << "d-m h:n:s" << "5-12 14:7:9";
    QTest::newRow("escaped") << "\\d d" << "d 5";
  }
  void dates() {
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    const QDateTime dt(QDate(2024, 12, 5), QTime(14, 7, 9));
    QCOMPARE(Format(dt, mask), expected);
  }

  void datesGeneralAndSerial() {
    QCOMPARE(Format(QDateTime(QDate(2024, 12, 5), QTime(14, 7, 9))), QString("05/12/2024 14:07:09"));
    QCOMPARE(Format(QDate(2024, 12, 5)), QString("05/12/2024"));
    // A digit mask shows the date's serial number; the next line goes the other way, where a date
    // mask reads the number as a serial and .5 is noon.
    QCOMPARE(Format(QDate(2000, 1, 1), "0"), QString("36526"));
    QCOMPARE(Format(36526.5, "dd-MM-yyyy hh:nn"), QString("01-01-2000 12:00"));
  }

  // A mask read once formats every kind of value as Format does with the mask's text.
  void maskReadOnceAgrees() {
    // Number, section, date and text masks are mixed so that each also meets values of kinds it
    // was not written for.
    const QStringList masks{"", "#,##0.00", "#,###.00", "0.##", "000-000", "0.0%", "#,##0,", "0.00\" €\"", "\\#0",
                            "#,##0.00\" €\";-#,##0.00\" €\"; ", "0;(0)", "0;;", "0;-0;", "0;0;0;\"nada\"", "dd-MM-yyyy",
                            "hh:mm:ss", "d MMM yyyy", "dddd, d \"de\" mmmm", "ddddd", "c", "ww", "t", "h:nn AM/PM", "q w y",
                            ">@@@@", "!&&&&-", "\"x\""};
    const QVariantList values{1234.5, -5.0, 0.0, 0.125, -0.001, 36526.5, 1234, qlonglong(-7), QVariant::fromValue(CCur(2.5)),
                              QDate(2024, 12, 5), QDateTime(QDate(2024, 12, 5), QTime(14, 7, 9)), QTime(9, 30), true,
                              QString("12,5"), QString("31-12-2024"), QString("abc"), QVariant()};
    for (const QString& mask : masks) {
      // Built once per mask and reused for all the values, so anything one format call left behind
      // in it would show up in a later comparison.
      const FormatMask once(mask);
      QCOMPARE(once.text(), mask);
      for (const QVariant& v : values)
        QVERIFY2(once.format(v) == Format(v, mask), qPrintable(QString("%1 with \"%2\": %3 against %4")
                                                               .arg(v.toString(), mask, once.format(v), Format(v, mask))));
    }
  }
};

QX_TEST_MAIN(TstFormat)
#include "tst_format.moc"
