#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace qx::vb {

// Dates are plain wall-clock values (no time zone arithmetic): a QDateTime is read through its
// date() and time(), and results are built from a date and a time.

// The zero date of the runtime, 30 December 1899 (day serial 0).
QDate ZeroDate();
// Day serial (days since the zero date, the time as a fraction) and back.
double DateToSerial(const QDateTime& value);
QDateTime SerialToDate(double serial);

// DateSerial: a date from year, month and day. Years 0 to 29 mean 2000 to 2029, 30 to 99 mean 1930
// to 1999. A month or day outside its range rolls over (month 13 is January of the next year, day 0
// the last day of the previous month, negative values go further back). A result outside the years
// 100 to 9999 raises Invalid procedure call (5).
QDate DateSerial(int year, int month, int day);
// TimeSerial: a time of the zero date from hours, minutes and seconds, rolling over the same way.
QDateTime TimeSerial(int hour, int minute, int second);

// The day of the week, 1 to 7, counted from firstDayOfWeek (1 Sunday ... 7 Saturday).
enum FirstDayOfWeek { vbSunday = 1, vbMonday = 2, vbTuesday = 3, vbWednesday = 4, vbThursday = 5, vbFriday = 6, vbSaturday = 7 };
int Weekday(const QDate& date, int firstDayOfWeek = vbSunday);

// DateAdd with an interval of "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s" (any case).
// Months and years keep the day, cut to the last day of a shorter month. An unknown interval or a
// result outside the years 100 to 9999 raises Invalid procedure call (5).
QDateTime DateAdd(const QString& interval, qint64 number, const QDateTime& date);
QDate DateAdd(const QString& interval, qint64 number, const QDate& date);

// DateDiff: how many interval boundaries lie between date1 and date2 (negative when date2 is earlier):
// "yyyy" years, "q" quarters, "m" months, "y"/"d" days, "w" whole weeks (days / 7 towards zero),
// "ww" week starts (firstDayOfWeek), "h" hours, "n" minutes, "s" seconds.
qint64 DateDiff(const QString& interval, const QDateTime& date1, const QDateTime& date2,
                int firstDayOfWeek = vbSunday);
qint64 DateDiff(const QString& interval, const QDate& date1, const QDate& date2, int firstDayOfWeek = vbSunday);

// DatePart: "yyyy", "q", "m", "y" (day of year), "d", "w" (weekday), "ww" (week of the year, the week
// of 1 January being 1), "h", "n", "s".
int DatePart(const QString& interval, const QDateTime& date, int firstDayOfWeek = vbSunday);

// The clock: Now, Date and Time of the runtime. Tests may fix it.
QDateTime Now();
QDate Today();
QTime TimeNow();
void SetNowForTests(const QDateTime& fixed);
void ClearNowForTests();

// CDate of a text: "yyyy-MM-dd", or day, month and year in the locale's order (day first in
// Portugal) separated by "-", "/" or ".", with a two-digit year read as DateSerial reads it; either may
// be followed by a time "HH:mm" or "HH:mm:ss"; or a time alone (on the zero date). Anything else raises
// Type mismatch (13).
QDateTime CDate(const QString& text);
bool IsDate(const QString& text);

// CStr of a date: the short date ("dd/MM/yyyy" in Portugal), the time "HH:mm:ss" after a blank when
// it is not midnight; a time alone on the zero date.
QString GeneralDate(const QDateTime& value);
// The locale's short date mask with a four-digit year (used by the general date and by "ddddd").
QString ShortDateMask();

} // namespace qx::vb
