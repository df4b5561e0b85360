/*
 * Does the runtime's calendar arithmetic on wall-clock dates and times, counted from the zero
 * date. Steps of days or less go through serialSeconds and fromSerialSeconds as one count of
 * seconds, while months and years go through the calendar. CDate and IsDate share parseDate, and
 * GeneralDate hands a mask to Format. The one piece of shared state is the fixed clock: once set,
 * it replaces the system clock in Now, and so in Today and TimeNow, until it is cleared.
 */
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/RuntimeError.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace qx::vb {

namespace {

// Empty means that the real clock is used. The reference lets the two test functions change the
// stored value.
std::optional<QDateTime>& fixedNow() {
  static std::optional<QDateTime> value;
  return value;
}

// Rounds towards minus infinity where "/" cuts towards zero: floorDiv(-1, 86400) is -1, so the
// second before the zero date belongs to the day before it.
qint64 floorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

bool inRange(const QDate& d) { return d.isValid() && d.year() >= 100 && d.year() <= 9999; }

// Seconds since the zero date.
qint64 serialSeconds(const QDateTime& v) {
  // Time runs forward within the day even before the zero date: 29 December 1899 18:00 is -86400 +
  // 64800 = -21600. This differs from the day serial of DateToSerial. Milliseconds are dropped.
  return ZeroDate().daysTo(v.date()) * 86400 + v.time().msecsSinceStartOfDay() / 1000;
}

QDateTime fromSerialSeconds(qint64 secs) {
  const qint64 days = floorDiv(secs, 86400);
  // Because the days are floored, the rest is 0 to 86399 and addSecs cannot wrap past midnight.
  // For -21600 the day is -1 and the rest 64800, which is 18:00.
  const qint64 rest = secs - days * 86400;
  const QDate d = ZeroDate().addDays(days);
  if (!inRange(d)) Raise(ErrInvalidCall);
  return QDateTime(d, QTime(0, 0).addSecs(int(rest)));
}

QString key(const QString& interval) { return interval.trimmed().toLower(); }

// Qt numbers Monday 1 to Sunday 7, so the remainder only moves Sunday to 0.
int sundayBased(const QDate& d) { return d.dayOfWeek() % 7; }  // Sunday 0 ... Saturday 6

} // namespace

QDate ZeroDate() { return QDate(1899, 12, 30); }

double DateToSerial(const QDateTime& value) {
  const qint64 days = ZeroDate().daysTo(value.date());
  // 29 December 1899 06:00 has day -1 and fraction 0.25, and so becomes -1.25.
  const double frac = value.time().msecsSinceStartOfDay() / 86400000.0;
  // Before the zero date the fraction counts away from zero, as the runtime stores it.
  return days >= 0 ? days + frac : days - frac;
}

QDateTime SerialToDate(double serial) {
  if (!std::isfinite(serial)) Raise(ErrOverflow);
  const double whole = std::trunc(serial);
  // The sign belongs to the day alone, so -1.25 is day -1 at 06:00, the reverse of DateToSerial.
  const double frac = std::fabs(serial - whole);
  const QDate d = ZeroDate().addDays(qint64(whole));
  if (!inRange(d)) Raise(ErrOverflow);
  const int msecs = int(std::llround(frac * 86400000.0 / 1000.0)) * 1000;
  // Rounding to whole seconds can fill the day: a fraction of 0.999999 is 86399.9 seconds, which
  // becomes 86400 and so midnight of the next day.
  if (msecs >= 86400000) return QDateTime(d.addDays(1), QTime(0, 0));
  return QDateTime(d, QTime::fromMSecsSinceStartOfDay(msecs));
}

QDate DateSerial(int year, int month, int day) {
  if (year >= 0 && year <= 29) year += 2000;
  else if (year >= 30 && year <= 99) year += 1900;
  // Month roll-over first, then the day counted from the first of that month.
  qint64 m0 = qint64(year) * 12 + (month - 1);
  // Months are counted from year 0, so month 0 of 2024 is 24287, which splits into year 2023 and
  // month 12. The floor keeps the month within 1 to 12 for negative totals too.
  const qint64 y = floorDiv(m0, 12);
  const int m = int(m0 - y * 12) + 1;
  // Checked before the QDate is built, so `first` is a valid date to count days from.
  if (y < 100 || y > 9999) Raise(ErrInvalidCall);
  const QDate first(int(y), m, 1);
  // Day 0 steps back one day: year 2024, month 3, day 0 gives 29 February 2024.
  const QDate result = first.addDays(qint64(day) - 1);
  if (!inRange(result)) Raise(ErrInvalidCall);
  return result;
}

QDateTime TimeSerial(int hour, int minute, int second) {
  // Widened before multiplying, so large arguments do not overflow an int. 25 hours give 01:00 on
  // 31 December 1899.
  return fromSerialSeconds(qint64(hour) * 3600 + qint64(minute) * 60 + second);
}

int Weekday(const QDate& date, int firstDayOfWeek) {
  if (firstDayOfWeek < 1 || firstDayOfWeek > 7) Raise(ErrInvalidCall);
  // Adding 7 keeps the remainder from going negative: a Sunday in a week starting on Monday gives
  // (0 - 1 + 7) % 7 + 1 = 7.
  return (sundayBased(date) - (firstDayOfWeek - 1) + 7) % 7 + 1;
}

QDateTime DateAdd(const QString& interval, qint64 number, const QDateTime& date) {
  const QString k = key(interval);
  auto addMonths = [&](qint64 months) {
    // 120000 months are 10000 years, more than the whole range of years, so nothing reachable is
    // refused and the cast to int below fits.
    if (months > 120000 || months < -120000) Raise(ErrInvalidCall);
    const QDate d = date.date().addMonths(int(months));
    if (!inRange(d)) Raise(ErrInvalidCall);
    return QDateTime(d, date.time());
  };
  auto addSeconds = [&](qint64 secs) {
    if (secs > 400000LL * 86400 || secs < -400000LL * 86400) Raise(ErrInvalidCall);
    // This path works in whole seconds, whereas addMonths keeps the time of day as it is.
    return fromSerialSeconds(serialSeconds(date) + secs);
  };
  if (k == QLatin1String("yyyy")) return addMonths(number * 12);
  if (k == QLatin1String("q")) return addMonths(number * 3);
  if (k == QLatin1String("m")) return addMonths(number);
  // "w" adds single days just like "d"; whole weeks are "ww".
  if (k == QLatin1String("y") || k == QLatin1String("d") || k == QLatin1String("w")) return addSeconds(number * 86400);
  if (k == QLatin1String("ww")) return addSeconds(number * 7 * 86400);
  if (k == QLatin1String("h")) return addSeconds(number * 3600);
  if (k == QLatin1String("n")) return addSeconds(number * 60);
  if (k == QLatin1String("s")) return addSeconds(number);
  Raise(ErrInvalidCall);
}

QDate DateAdd(const QString& interval, qint64 number, const QDate& date) {
  // The time is cut off afterwards, so adding 23 hours returns the same date and 25 hours the next
  // one.
  return DateAdd(interval, number, QDateTime(date, QTime(0, 0))).date();
}

qint64 DateDiff(const QString& interval, const QDateTime& date1, const QDateTime& date2, int firstDayOfWeek) {
  const QString k = key(interval);
  const QDate a = date1.date(), b = date2.date();
  // Only the year numbers count: 31 December to 1 January is 1, though a single day apart.
  if (k == QLatin1String("yyyy")) return b.year() - a.year();
  // Each quarter gets a running number: the last of 2023 is 2023 * 4 + 3 = 8095 and the first of
  // 2024 is 8096, a difference of 1.
  if (k == QLatin1String("q")) return (qint64(b.year()) * 4 + (b.month() - 1) / 3) - (qint64(a.year()) * 4 + (a.month() - 1) / 3);
  if (k == QLatin1String("m")) return (qint64(b.year()) * 12 + b.month()) - (qint64(a.year()) * 12 + a.month());
  if (k == QLatin1String("y") || k == QLatin1String("d")) return a.daysTo(b);
  if (k == QLatin1String("w")) return a.daysTo(b) / 7;
  if (k == QLatin1String("ww")) {
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7) Raise(ErrInvalidCall);
    // Week index of a day: weeks since a fixed week start.
    auto week = [&](const QDate& d) {
      const qint64 n = ZeroDate().daysTo(d);           // the zero date is a Saturday
      // With Sunday first the offset is 6: the zero date gives 6 / 7 = 0 and the Sunday after it 7
      // / 7 = 1, so the index changes exactly at the week start.
      const qint64 offset = (6 - (firstDayOfWeek - 1) + 7) % 7;  // days from week start to Saturday
      return floorDiv(n + offset, 7);
    };
    return week(b) - week(a);
  }
  const qint64 s1 = serialSeconds(date1), s2 = serialSeconds(date2);
  // Each side is floored before subtracting, which counts the hours begun: 10:59 to 11:01 gives 1.
  if (k == QLatin1String("h")) return floorDiv(s2, 3600) - floorDiv(s1, 3600);
  if (k == QLatin1String("n")) return floorDiv(s2, 60) - floorDiv(s1, 60);
  if (k == QLatin1String("s")) return s2 - s1;
  Raise(ErrInvalidCall);
}

qint64 DateDiff(const QString& interval, const QDate& date1, const QDate& date2, int firstDayOfWeek) {
  return DateDiff(interval, QDateTime(date1, QTime(0, 0)), QDateTime(date2, QTime(0, 0)), firstDayOfWeek);
}

int DatePart(const QString& interval, const QDateTime& date, int firstDayOfWeek) {
  const QString k = key(interval);
  const QDate d = date.date();
  if (k == QLatin1String("yyyy")) return d.year();
  if (k == QLatin1String("q")) return (d.month() - 1) / 3 + 1;
  if (k == QLatin1String("m")) return d.month();
  if (k == QLatin1String("y")) return d.dayOfYear();
  if (k == QLatin1String("d")) return d.day();
  if (k == QLatin1String("w")) return Weekday(d, firstDayOfWeek);
  // Counts the week starts since 1 January, so the first week may be shorter than seven days.
  if (k == QLatin1String("ww")) return int(DateDiff(QStringLiteral("ww"), QDate(d.year(), 1, 1), d, firstDayOfWeek)) + 1;
  if (k == QLatin1String("h")) return date.time().hour();
  if (k == QLatin1String("n")) return date.time().minute();
  if (k == QLatin1String("s")) return date.time().second();
  Raise(ErrInvalidCall);
}

QDateTime Now() {
  // A fixed value is returned as given, without the cut to whole seconds below.
  if (fixedNow()) return *fixedNow();
  const QDateTime now = QDateTime::currentDateTime();
  // The runtime's clock has whole seconds.
  return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}
// Today and TimeNow each read the clock anew. Code that needs a matching date and time should take
// both from one Now, or midnight may fall between the calls.
QDate Today() { return Now().date(); }
QTime TimeNow() { return Now().time(); }
void SetNowForTests(const QDateTime& fixed) { fixedNow() = fixed; }
void ClearNowForTests() { fixedNow().reset(); }

namespace {
bool localeMonthFirst() {
  const QString f = QLocale().dateFormat(QLocale::ShortFormat);
  const int m = f.indexOf(QLatin1Char('M')), dd = f.indexOf(QLatin1Char('d'));
  // A format that lacks either letter counts as day first.
  return m >= 0 && dd >= 0 && m < dd;
}

// Gives nullopt for anything that is no date and raises nothing itself. The first two patterns
// cannot both match, since one starts with four digits and the other with at most two.
std::optional<QDateTime> parseDate(const QString& text) {
  static const QRegularExpression iso(
      QStringLiteral("^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
  static const QRegularExpression local(
      QStringLiteral("^\\s*(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{1,4})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
  static const QRegularExpression timeOnly(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
  int y = 0, m = 0, d = 0;
  QRegularExpressionMatch match;
  int timeGroup = 0;
  QDate date;
  if ((match = iso.match(text)).hasMatch()) {
    y = match.captured(1).toInt(); m = match.captured(2).toInt(); d = match.captured(3).toInt();
    timeGroup = 4;
  } else if ((match = local.match(text)).hasMatch()) {
    const int a = match.captured(1).toInt(), b = match.captured(2).toInt();
    y = match.captured(3).toInt();
    // The number of digits written decides, not the value: "05" is 2005, but "005" stays year 5
    // and fails the range check.
    if (match.captured(3).size() <= 2) y = y <= 29 ? 2000 + y : 1900 + y;
    // "03/04/2024" is 4 March when the month comes first and 3 April otherwise.
    if (localeMonthFirst()) { m = a; d = b; } else { d = a; m = b; }
    timeGroup = 4;
  } else if ((match = timeOnly.match(text)).hasMatch()) {
    const QTime t(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).isEmpty() ? 0 : match.captured(3).toInt());
    if (!t.isValid()) return std::nullopt;
    return QDateTime(ZeroDate(), t);
  } else {
    return std::nullopt;
  }
  date = QDate(y, m, d);
  // An impossible day such as 30 February is refused here; it does not roll over as in DateSerial.
  if (!inRange(date)) return std::nullopt;
  QTime t(0, 0);
  if (!match.captured(timeGroup).isEmpty()) {
    t = QTime(match.captured(timeGroup).toInt(), match.captured(timeGroup + 1).toInt(),
              match.captured(timeGroup + 2).isEmpty() ? 0 : match.captured(timeGroup + 2).toInt());
    if (!t.isValid()) return std::nullopt;
  }
  return QDateTime(date, t);
}
} // namespace

QDateTime CDate(const QString& text) {
  const auto v = parseDate(text);
  if (!v) Raise(ErrTypeMismatch);
  return *v;
}

bool IsDate(const QString& text) { return parseDate(text).has_value(); }

QString ShortDateMask() {
  QString f = QLocale().dateFormat(QLocale::ShortFormat);
  // The test comes first because replacing "yy" inside "yyyy" would double it.
  if (!f.contains(QLatin1String("yyyy"))) f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return f;
}

QString GeneralDate(const QDateTime& value) {
  const QTime t = value.time();
  // The time is shown in whole seconds, so anything within the first second of the day counts as
  // midnight.
  const bool midnight = t.msecsSinceStartOfDay() < 1000;
  // The zero date at midnight is not caught here and is shown as a date.
  if (value.date() == ZeroDate() && !midnight) return Format(value, QStringLiteral("hh:nn:ss"));
  if (midnight) return Format(value, ShortDateMask());
  return Format(value, ShortDateMask() + QStringLiteral(" hh:nn:ss"));
}

} // namespace qx::vb
