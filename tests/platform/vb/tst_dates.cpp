/*
 * Compares the VB-style date functions with fixed results: building dates, adding and counting
 * intervals, taking parts, converting serial numbers and reading text. Each slot ending in _data
 * fills a table of named rows, and Qt Test runs the slot of the same name once per row, where
 * QFETCH reads the columns by name and type. Calls that must fail go through a helper that turns
 * the thrown error into its number. The clock test replaces the current time for the whole
 * program, so it has to clear it before reading the real clock.
 */
#include "QxTest.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/RuntimeError.h"

#include <functional>

using namespace qx::vb;

namespace {
// Returns 0 when f does not raise, so a call that wrongly succeeds fails the comparison with the
// expected error number. Exceptions of other types pass through to the test runner.
long raised(const std::function<void()>& f) {
  try { f(); } catch (const RuntimeError& e) { return e.Number; }
  return 0;
}
// Without time arguments the result is midnight, in local time.
QDateTime dt(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, n, s)); }
}

class TstDates : public QObject {
  Q_OBJECT
private slots:
  void dateSerial_data() {
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("plain") << 2024 << 12 << 31 << QDate(2024, 12, 31);
    // February 2024 has 29 days, so day 30 is one day too many and becomes 1 March.
    QTest::newRow("day past month end") << 2024 << 2 << 30 << QDate(2024, 3, 1);
    QTest::newRow("month 13") << 2024 << 13 << 1 << QDate(2025, 1, 1);
    QTest::newRow("day 0") << 2024 << 1 << 0 << QDate(2023, 12, 31);
    // Day 0 is the last day of the month before, here 29 February, so day -1 is the 28th.
    QTest::newRow("negative day") << 2024 << 3 << -1 << QDate(2024, 2, 28);
    QTest::newRow("month 0") << 2024 << 0 << 1 << QDate(2023, 12, 1);
    // Month 0 is December of the year before, so month -1 is November.
    QTest::newRow("negative month") << 2024 << -1 << 15 << QDate(2023, 11, 15);
    // Two-digit years split between 29 and 30: 29 gives 2029 and 30 gives 1930. From 100 on, the
    // year is taken as written.
    QTest::newRow("year 24") << 24 << 1 << 1 << QDate(2024, 1, 1);
    QTest::newRow("year 29") << 29 << 6 << 1 << QDate(2029, 6, 1);
    QTest::newRow("year 30") << 30 << 6 << 1 << QDate(1930, 6, 1);
    QTest::newRow("year 99") << 99 << 12 << 31 << QDate(1999, 12, 31);
    QTest::newRow("year 100") << 100 << 1 << 1 << QDate(100, 1, 1);
  }
  void dateSerial() {
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    QFETCH(QDate, expected);
    QCOMPARE(DateSerial(y, m, d), expected);
  }

  void dateSerialOutOfRangeRaises() {
    QCOMPARE(raised([] { DateSerial(10000, 1, 1); }), long(ErrInvalidCall));
    // The year is within range, but 32 December rolls over to 1 January 10000, so the limit must
    // hold for the resulting date and not just for the arguments.
    QCOMPARE(raised([] { DateSerial(9999, 12, 32); }), long(ErrInvalidCall));
    QCOMPARE(raised([] { DateSerial(-5, 1, 1); }), long(ErrInvalidCall));
  }

  void dateAdd_data() {
    QTest::addColumn<QString>("interval");
    QTest::addColumn<int>("n");
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("month keeps the day, cut to month end") << "m" << 1 << dt(2024, 1, 31) << dt(2024, 2, 29);
    QTest::newRow("year from 29 February") << "yyyy" << 1 << dt(2024, 2, 29) << dt(2025, 2, 28);
    // A quarter is three months: 30 November becomes 30 February, cut to the 28th in 2025.
    QTest::newRow("quarter") << "q" << 1 << dt(2024, 11, 30) << dt(2025, 2, 28);
    // The upper-case "M" also shows that the interval code ignores case.
    QTest::newRow("negative months over a year") << "M" << -13 << dt(2024, 1, 15) << dt(2022, 12, 15);
    QTest::newRow("day back") << "d" << -1 << dt(2024, 3, 1) << dt(2024, 2, 29);
    QTest::newRow("week") << "ww" << 2 << dt(2024, 12, 25) << dt(2025, 1, 8);
    QTest::newRow("hours over midnight") << "h" << 25 << dt(2024, 12, 31) << dt(2025, 1, 1, 1);
    // Minutes are "n" because "m" already means months.
    QTest::newRow("minutes keep the date") << "n" << 90 << dt(2024, 1, 1, 23) << dt(2024, 1, 2, 0, 30);
    QTest::newRow("seconds back") << "s" << -1 << dt(2024, 1, 1) << dt(2023, 12, 31, 23, 59, 59);
  }
  void dateAdd() {
    QFETCH(QString, interval);
    QFETCH(int, n);
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, expected);
    QCOMPARE(DateAdd(interval, n, from), expected);
  }

  void dateAddErrors() {
    QCOMPARE(raised([] { DateAdd("x", 1, dt(2024, 1, 1)); }), long(ErrInvalidCall));
    // 2024 + 8000 gives 10024, beyond year 9999.
    QCOMPARE(raised([] { DateAdd("yyyy", 8000, dt(2024, 1, 1)); }), long(ErrInvalidCall));
    QCOMPARE(DateAdd("d", 1, QDate(2024, 2, 28)), QDate(2024, 2, 29));
  }

  void dateDiff_data() {
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QDateTime>("a");
    QTest::addColumn<QDateTime>("b");
    // The column type has to match the QFETCH type exactly, hence the qint64 casts in the rows.
    QTest::addColumn<qint64>("expected");
    // Only two hours pass, but one midnight is crossed; the count is of boundaries, not of elapsed
    // days.
    QTest::newRow("days count boundaries") << "d" << dt(2024, 12, 31, 23) << dt(2025, 1, 1, 1) << qint64(1);
    QTest::newRow("days backwards") << "d" << dt(2025, 1, 10) << dt(2025, 1, 1) << qint64(-9);
    QTest::newRow("years by calendar") << "yyyy" << dt(2024, 12, 31) << dt(2025, 1, 1) << qint64(1);
    QTest::newRow("months by calendar") << "m" << dt(2024, 1, 31) << dt(2024, 2, 1) << qint64(1);
    QTest::newRow("quarters") << "q" << dt(2024, 3, 31) << dt(2024, 4, 1) << qint64(1);
    QTest::newRow("hour boundary") << "h" << dt(2024, 1, 1, 10, 59) << dt(2024, 1, 1, 11, 0) << qint64(1);
    // 61 seconds pass, yet the starts of 10:01 and 10:02 are both crossed, giving 2.
    QTest::newRow("minutes") << "n" << dt(2024, 1, 1, 10, 0, 59) << dt(2024, 1, 1, 10, 2, 0) << qint64(2);
    QTest::newRow("seconds") << "s" << dt(2024, 1, 1) << dt(2024, 1, 2) << qint64(86400);
    // Unlike "ww", "w" counts full spans of seven days: 13 days hold one.
    QTest::newRow("whole weeks") << "w" << dt(2024, 12, 1) << dt(2024, 12, 14) << qint64(1);
    QTest::newRow("Sundays crossed") << "ww" << dt(2024, 12, 7) << dt(2024, 12, 8) << qint64(1);
    // The start day is a Sunday and is not counted itself; the next one would be the 15th.
    QTest::newRow("no Sunday crossed") << "ww" << dt(2024, 12, 8) << dt(2024, 12, 14) << qint64(0);
  }
  void dateDiff() {
    QFETCH(QString, interval);
    QFETCH(QDateTime, a);
    QFETCH(QDateTime, b);
    QFETCH(qint64, expected);
    QCOMPARE(DateDiff(interval, a, b), expected);
  }

  void partsAndWeekdays() {
    const QDate sunday(2024, 12, 8);
    QCOMPARE(Weekday(sunday), 1);
    QCOMPARE(Weekday(sunday, vbMonday), 7);
    // In a leap year 335 days precede 1 December, and the 5th makes 340.
    QCOMPARE(DatePart("y", dt(2024, 12, 5)), 340);
    // The week holding 1 January is week 1 and a new one starts each Sunday, so the 7th opens week
    // 2.
    QCOMPARE(DatePart("ww", dt(2024, 1, 7)), 2);  // 1 January 2024 is a Monday; the 7th a Sunday
    QCOMPARE(DatePart("h", dt(2024, 1, 1, 17, 3)), 17);
  }

  void serialsAndClock() {
    QCOMPARE(DateToSerial(dt(2000, 1, 1, 12)), 36526.5);
    // Serial 0 is 30 December 1899. Below zero the fraction still counts forward from midnight:
    // -1.25 is day -1, the 29th, plus a quarter of a day, so 06:00 and not 18:00 on the 28th.
    QCOMPARE(DateToSerial(dt(1899, 12, 29, 6)), -1.25);
    QCOMPARE(SerialToDate(-1.25), dt(1899, 12, 29, 6));
    QCOMPARE(SerialToDate(0), dt(1899, 12, 30));
    SetNowForTests(dt(2026, 12, 14, 22, 54, 49));
    QCOMPARE(Today(), QDate(2026, 12, 14));
    QCOMPARE(TimeNow(), QTime(22, 54, 49));
    ClearNowForTests();
    QVERIFY(qAbs(Now().secsTo(QDateTime::currentDateTime())) < 5);
  }

  void cdate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");  // invalid: Type mismatch
    QTest::newRow("year first") << "2024-12-31" << dt(2024, 12, 31);
    QTest::newRow("day first") << "31-12-2024" << dt(2024, 12, 31);
    QTest::newRow("slashes, two-digit year") << "31/12/24" << dt(2024, 12, 31);
    QTest::newRow("with time") << "2024-12-31 10:20" << dt(2024, 12, 31, 10, 20);
    // With no date given, the time falls on day zero of the serial numbers.
    QTest::newRow("time alone") << "10:20:30" << dt(1899, 12, 30, 10, 20, 30);
    QTest::newRow("impossible date") << "2024-02-30" << QDateTime();
    QTest::newRow("not a date") << "abc" << QDateTime();
  }
  void cdate() {
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    // An invalid expected value selects the failure branch, where IsDate must agree with CDate
    // that the text is no date.
    if (!expected.isValid()) {
      QCOMPARE(raised([&] { CDate(text); }), long(ErrTypeMismatch));
      QVERIFY(!IsDate(text));
    } else {
      QCOMPARE(CDate(text), expected);
    }
  }
};

// The moc file is included after the class because a Q_OBJECT class declared in a .cpp file needs
// its generated code in the same unit.
QX_TEST_MAIN(TstDates)
#include "tst_dates.moc"
