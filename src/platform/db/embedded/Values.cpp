/*
 * Turns date, time and number texts into values and back, and maps declared column types to their
 * ADO counterparts. Date texts go first through a strict reader of fixed positions, and what it
 * cannot place goes on to a slower reader built on regular expressions, which also heeds the style
 * and the order of day, month and year. Both fill a WallClock, plain calendar fields without a
 * time zone, and formatting starts from the same fields. A date that has the right shape but is on
 * no calendar is reported apart from a text that is no date.
 */
#include "platform/db/embedded/Values.h"

#include <QRegularExpression>
#include <cmath>

#include "platform/db/AdoTypes.h"

namespace qx::db::embedded {

namespace {

// Indexed by month - 1. The reader compares the first three letters of a word with these, ignoring
// case, and the formatter writes them as they stand.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Checks the year itself because QDate takes years outside 1 to 9999 too; `out` is written on
// success alone.
bool makeDate(int y, int m, int d, QDate* out) {
  if (y < 1 || y > 9999) return false;
  const QDate date(y, m, d);
  if (!date.isValid()) return false;
  *out = date;
  return true;
}

// Hour and minute are required; seconds, a fraction after '.' or ':' and an AM/PM mark are
// optional. QTime's own check then refuses values such as 25:00 or 10:61, and `out` stays as it
// was on failure.
bool parseTime(const QString& t, QTime* out) {
  static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.:](\\d{1,7}))?)?\\s*([AaPp][Mm])?$"));
  const auto m = re.match(t.trimmed());
  if (!m.hasMatch()) return false;
  int h = m.captured(1).toInt();
  const int mi = m.captured(2).toInt();
  const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
  QString frac = m.captured(4);
  int ms = 0;
  // Padded on the right and cut to three digits, as these are decimal places: "5" gives 500 ms,
  // "05" gives 50, and "1234567" gives 123, cut rather than rounded.
  if (!frac.isEmpty()) ms = (frac + QStringLiteral("00")).left(3).toInt();
  const QString ampm = m.captured(5).toUpper();
  // 12 is the odd hour of this clock: 12:05 PM stays 12:05 and 12:05 AM becomes 0:05. An hour
  // already above 12 is kept with either mark.
  if (ampm == QLatin1String("PM") && h < 12) h += 12;
  if (ampm == QLatin1String("AM") && h == 12) h = 0;
  const QTime time(h, mi, s, ms);
  if (!time.isValid()) return false;
  *out = time;
  return true;
}

// QDate::isValid knows the length of each month and the leap years, so 29 February passes in 2024
// and fails in 2023.
bool validParts(const WallClock& w) {
  return w.year >= 1 && w.year <= 9999 && QDate::isValid(w.year, w.month, w.day) && w.hour >= 0 && w.hour <= 23 &&
         w.minute >= 0 && w.minute <= 59 && w.second >= 0 && w.second <= 59 && w.msec >= 0 && w.msec <= 999;
}

// Digits at p[i..i+n) as a number; false when any is not a digit.
template <typename C>
bool digits(const C* p, qsizetype i, int n, int* out) {
  int v = 0;
  for (int k = 0; k < n; ++k) {
    // The subtraction is unsigned, so a character below '0' wraps round to a huge number and the
    // one comparison below catches both sides of the digit range.
    const unsigned c = unsigned(p[i + k]) - '0';
    if (c > 9) return false;
    v = v * 10 + int(c);
  }
  *out = v;
  return true;
}

// The forms a server writes and most programs send: "yyyy-MM-dd", "yyyyMMdd", each optionally
// followed by " HH:mm", " HH:mm:ss" or " HH:mm:ss.f…" (or 'T' in place of the blank). Anything
// else is left to the general reader.
template <typename C>
DateText readIso(const C* p, qsizetype n, WallClock* w) {
  while (n > 0 && p[n - 1] == ' ') --n;
  qsizetype i = 0;
  while (i < n && p[i] == ' ') ++i;
  *w = WallClock();
  // The length is tested first, which keeps p[i + 4] and p[i + 7] inside the text. Shorter forms
  // such as "2024-5-1" fail here and are left to the general reader.
  if (n - i >= 10 && p[i + 4] == '-' && p[i + 7] == '-') {
    // The fields are written straight into `w`, so after a result other than Ok it may be half
    // filled and must not be used.
    if (!digits(p, i, 4, &w->year) || !digits(p, i + 5, 2, &w->month) || !digits(p, i + 8, 2, &w->day)) return DateText::NotADate;
    i += 10;
  } else if (n - i == 8 || (n - i > 8 && (p[i + 8] == ' ' || p[i + 8] == 'T'))) {
    if (!digits(p, i, 4, &w->year) || !digits(p, i + 4, 2, &w->month) || !digits(p, i + 6, 2, &w->day)) return DateText::NotADate;
    i += 8;
  } else {
    return DateText::NotADate;
  }
  // Trailing blanks are gone by now, so whatever is left must be a separator and a time.
  if (i < n) {
    if (p[i] != ' ' && p[i] != 'T') return DateText::NotADate;
    ++i;
    // "HH:mm" takes five characters; the length test comes before any of them is read.
    if (n - i < 5 || p[i + 2] != ':' || !digits(p, i, 2, &w->hour) || !digits(p, i + 3, 2, &w->minute)) return DateText::NotADate;
    i += 5;
    if (i < n) {
      if (n - i < 3 || p[i] != ':' || !digits(p, i + 1, 2, &w->second)) return DateText::NotADate;
      i += 3;
      if (i < n) {
        // What is left is the point and one to seven digits, hence two to eight characters.
        if (p[i] != '.' || n - i < 2 || n - i > 8) return DateText::NotADate;
        int ms = 0, k = 0;
        for (qsizetype j = i + 1; j < n; ++j, ++k) {
          const unsigned c = unsigned(p[j]) - '0';
          if (c > 9) return DateText::NotADate;
          // Digits past the third are still checked but add nothing: ".1239" is 123 ms.
          if (k < 3) ms = ms * 10 + int(c);
        }
        // Fills up a short fraction: ".5" leaves ms = 5 after one digit, then 50, then 500.
        for (; k < 3; ++k) ms *= 10;
        w->msec = ms;
      }
    }
  }
  // A time out of its range makes the text no date at all, while a bad day, month or year is
  // OutOfRange. Because NotADate sends the caller on to the general reader, the two results are
  // not interchangeable.
  if (w->hour > 23 || w->minute > 59 || w->second > 59) return DateText::NotADate;
  return validParts(*w) ? DateText::Ok : DateText::OutOfRange;
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
qint64 daysFromCivil(int y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the year's end, where it shifts no other month.
  y -= m <= 2;
  const qint64 era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // The day of the year from 1 March, which is 0; 1 April gives (153 * 1 + 2) / 5 + 1 - 1 = 31.
  const unsigned doy = unsigned((153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1);
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 is the count from 1 March of year 0 to 1970-01-01. That
  // date gives era 4 and doe 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + qint64(doe) - 719468;
}

// Writes exactly `width` digits from the right, with leading zeros: 5 in two places is "05".
// Higher digits that do not fit are dropped. Returns the place after the last digit, so that calls
// can be chained.
char* put(char* o, int v, int width) {
  for (int k = width - 1; k >= 0; --k) {
    o[k] = char('0' + v % 10);
    v /= 10;
  }
  return o + width;
}

// Copies without the closing zero; the length of the result comes from the pointer returned.
char* putText(char* o, const char* t) {
  while (*t) *o++ = *t++;
  return o;
}

} // namespace

// Takes the strict forms alone and reports OutOfRange and NotADate alike as false; readIsoDateTime
// keeps them apart.
bool parseIsoDateTime(const char* utf8, qsizetype length, WallClock* out) { return readIso(utf8, length, out) == DateText::Ok; }
DateText readIsoDateTime(const char* utf8, qsizetype length, WallClock* out) { return readIso(utf8, length, out); }

// The fields are taken as UTC so that no daylight saving rule can move or reject an hour. They are
// not checked here: the caller passes valid ones.
QDateTime toDateTime(const WallClock& w) {
  const qint64 days = daysFromCivil(w.year, w.month, w.day);
  return QDateTime::fromMSecsSinceEpoch(((days * 24 + w.hour) * 60 + w.minute) * 60000 + qint64(w.second) * 1000 + w.msec,
                                        Qt::UTC);
}

// Takes the date and time as `dt` shows them in its own time zone, without converting to UTC
// first.
WallClock wallClockOf(const QDateTime& dt) {
  WallClock w;
  const QDate d = dt.date();
  const QTime t = dt.time();
  w.year = d.year();
  w.month = d.month();
  w.day = d.day();
  w.hour = t.hour();
  w.minute = t.minute();
  w.second = t.second();
  w.msec = t.msec();
  return w;
}

// The strict reader's verdict is final when it is Ok or OutOfRange; NotADate alone leads on.
// `style` and `order` matter just for numeric dates with separators that do not start with a
// four-digit year. Without a time the result is midnight.
DateText readDateTime(const QString& textIn, int style, DateOrder order, WallClock* out) {
  if (const DateText iso = readIso(textIn.utf16(), textIn.size(), out); iso != DateText::NotADate) return iso;
  QString text = textIn.trimmed();
  if (text.isEmpty()) return DateText::NotADate;
  QDate date;
  QTime time(0, 0);
  // a time alone is a time of 1 January 1900
  if (QTime t; parseTime(text, &t)) {
    *out = wallClockOf(QDateTime(QDate(1900, 1, 1), t, Qt::UTC));
    return DateText::Ok;
  }
  QString datePart = text;
  QString timePart;
  static const QRegularExpression blankOrT(QStringLiteral("[ T]"));
  // The cut may fall inside a month name ("OCT 5 2024" is cut at its T) or between the words of a
  // date. That does no harm, since the branch for named months splits the whole text again and
  // sets timePart anew.
  const int sep = int(text.indexOf(blankOrT));
  if (sep > 0) {
    datePart = text.left(sep);
    timePart = text.mid(sep + 1).trimmed();
  }
  static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
  static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
  // \2 asks for the same separator both times: "1/2/2024" matches, "1/2-2024" does not.
  static const QRegularExpression sepd(QStringLiteral("^(\\d{1,4})([/.-])(\\d{1,2})\\2(\\d{1,4})$"));
  static const QRegularExpression named(QStringLiteral("^([A-Za-z]{3})[a-z]*$"));
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  static const QRegularExpression zone(QStringLiteral("(Z|[+-]\\d{2}:\\d{2})$"));
  // a text of a date's shape whose day, month or year no calendar holds ("2024-02-30", "31/02/2024",
  // month 13) is out of range, as SQL Server tells it apart from a text that is no date at all
  if (auto m = iso.match(datePart); m.hasMatch()) {
    if (!makeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), &date)) return DateText::OutOfRange;
  } else if (auto c = compact.match(datePart); c.hasMatch()) {
    if (!makeDate(c.captured(1).toInt(), c.captured(2).toInt(), c.captured(3).toInt(), &date)) return DateText::OutOfRange;
  } else if (auto sd = sepd.match(datePart); sd.hasMatch()) {
    const int a = sd.captured(1).toInt(), b = sd.captured(3).toInt();
    int cYear = sd.captured(4).toInt();
    // Two-digit years turn at 50: 49 is 2049 and 50 is 1950.
    if (sd.captured(4).size() <= 2) cYear += cYear < 50 ? 2000 : 1900;
    bool ok = false;
    // Four digits in front can only be the year, so month and day follow whatever the style and
    // order say.
    if (sd.captured(1).size() == 4) {
      ok = makeDate(a, b, sd.captured(4).toInt(), &date);
    } else {
      DateOrder o = order;
      // The remainder makes 1 and 101 the same for reading. "03/04/2024" is 4 March with style 101
      // and 3 April with style 103; a style not listed leaves the order that was passed in.
      switch (style % 100) {
      case 1: case 10: case 22: o = DateOrder::MDY; break;
      case 3: case 4: case 5: o = DateOrder::DMY; break;
      default: break;
      }
      if (o == DateOrder::YMD) {
        // the year first, in two places: yy/mm/dd
        const int year = a + (a < 50 ? 2000 : 1900);
        // With the year in front, the last part is the day and may have two digits at most, so
        // "01/05/2024" is out of range in this order.
        ok = sd.captured(4).size() <= 2 && makeDate(year, b, sd.captured(4).toInt(), &date);
      } else {
        ok = o == DateOrder::MDY ? makeDate(cYear, a, b, &date) : makeDate(cYear, b, a, &date);
      }
    }
    if (!ok) return DateText::OutOfRange;
  } else {
    // "May  1 2024 10:11AM", "01 May 2024"
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    if (words.size() < 3) return DateText::NotADate;
    int month = 0, day = 0, year = 0, used = 0;
    // The first three words may come in any order: letters are the month, a number of four
    // characters is the year, another number is the day. One that is missing stays 0, which
    // makeDate refuses, so "1 2 2024" ends as OutOfRange.
    for (int w = 0; w < 3; ++w) {
      const auto nm = named.match(words[w]);
      if (nm.hasMatch()) {
        for (int k = 0; k < 12; ++k)
          if (nm.captured(1).compare(QLatin1String(kMonths[k]), Qt::CaseInsensitive) == 0) month = k + 1;
        if (!month) return DateText::NotADate;
      } else {
        bool ok = false;
        const int v = words[w].toInt(&ok);
        if (!ok) return DateText::NotADate;
        if (words[w].size() == 4) year = v;
        else day = v;
      }
      used = w + 1;
    }
    if (!makeDate(year, month, day, &date)) return DateText::OutOfRange;
    // Joined again with blanks because the AM/PM mark may be a word of its own, as in "10:11 AM".
    timePart = words.mid(used).join(' ');
  }
  if (!timePart.isEmpty()) {
    // A zone suffix is dropped, not applied: "10:00:00+02:00" is read as 10:00:00.
    timePart.remove(zone);
    if (!parseTime(timePart, &time)) return DateText::NotADate;
  }
  *out = wallClockOf(QDateTime(date, time, Qt::UTC));
  return DateText::Ok;
}

// For callers that need no reason for a failure; `out` is written on success alone.
bool parseDateTime(const QString& text, int style, DateOrder order, QDateTime* out) {
  WallClock w;
  if (readDateTime(text, style, order, &w) != DateText::Ok) return false;
  *out = toDateTime(w);
  return true;
}

// Writes the text into `out` without a closing zero and returns its length. The buffer must hold
// the longest form; the callers below use kDateTextMax.
int formatDateTime(const WallClock& w, int style, char* out) {
  char* o = out;
  const bool century = style >= 100;
  // Styles from 100 up write four digits of the year and the lower ones two: 1 May 2024 is
  // "05/01/24" in style 1 and "05/01/2024" in 101. Forms that call put with w.year themselves have
  // four digits in both.
  auto year = [&] { o = century ? put(o, w.year, 4) : put(o, w.year % 100, 2); };
  auto date = [&](char s) {
    o = put(o, w.day, 2);
    *o++ = s;
    o = put(o, w.month, 2);
    *o++ = s;
    year();
  };
  auto hms = [&] {
    o = put(o, w.hour, 2);
    *o++ = ':';
    o = put(o, w.minute, 2);
    *o++ = ':';
    o = put(o, w.second, 2);
  };
  auto ymd = [&] {
    o = put(o, w.year, 4);
    *o++ = '-';
    o = put(o, w.month, 2);
    *o++ = '-';
    o = put(o, w.day, 2);
  };
  auto iso = [&](char between, bool msec) {
    ymd();
    *o++ = between;
    hms();
    if (msec) {
      *o++ = '.';
      o = put(o, w.msec, 3);
    }
  };
  auto dayBlank = [&] {
    // the day right-aligned in two places, as "May  1 2024"
    if (w.day < 10) *o++ = ' ';
    o = put(o, w.day, w.day < 10 ? 1 : 2);
  };
  // Writes hour and minute on the twelve-hour clock, the hour right-aligned: 0:05 is "12:05",
  // 13:05 is " 1:05". The AM/PM mark is left to the caller, as style 9 puts seconds and
  // milliseconds before it.
  auto ampm = [&] {
    int h = w.hour % 12;
    if (h == 0) h = 12;
    if (h < 10) *o++ = ' ';
    o = put(o, h, h < 10 ? 1 : 2);
    *o++ = ':';
    o = put(o, w.minute, 2);
  };
  // Looked up before the style is known, so the month must be 1 to 12 even for a style that writes
  // no name.
  const char* mon = kMonths[w.month - 1];
  switch (style) {
  case 0: case 100:
    o = putText(o, mon);
    *o++ = ' ';
    dayBlank();
    *o++ = ' ';
    o = put(o, w.year, 4);
    *o++ = ' ';
    ampm();
    o = putText(o, w.hour < 12 ? "AM" : "PM");
    break;
  case 1: case 101:
    o = put(o, w.month, 2);
    *o++ = '/';
    o = put(o, w.day, 2);
    *o++ = '/';
    year();
    break;
  case 2: case 102:
    year();
    *o++ = '.';
    o = put(o, w.month, 2);
    *o++ = '.';
    o = put(o, w.day, 2);
    break;
  case 3: case 103: date('/'); break;
  case 4: case 104: date('.'); break;
  case 5: case 105: date('-'); break;
  case 6: case 106:
    o = put(o, w.day, 2);
    *o++ = ' ';
    o = putText(o, mon);
    *o++ = ' ';
    year();
    break;
  case 7: case 107:
    o = putText(o, mon);
    *o++ = ' ';
    o = put(o, w.day, 2);
    *o++ = ',';
    *o++ = ' ';
    year();
    break;
  case 8: case 108: case 24: hms(); break;
  case 9: case 109:
    o = putText(o, mon);
    *o++ = ' ';
    dayBlank();
    *o++ = ' ';
    o = put(o, w.year, 4);
    *o++ = ' ';
    ampm();
    *o++ = ':';
    o = put(o, w.second, 2);
    *o++ = ':';
    o = put(o, w.msec, 3);
    o = putText(o, w.hour < 12 ? "AM" : "PM");
    break;
  case 10: case 110:
    o = put(o, w.month, 2);
    *o++ = '-';
    o = put(o, w.day, 2);
    *o++ = '-';
    year();
    break;
  case 11: case 111:
    year();
    *o++ = '/';
    o = put(o, w.month, 2);
    *o++ = '/';
    o = put(o, w.day, 2);
    break;
  case 12: case 112:
    year();
    o = put(o, w.month, 2);
    o = put(o, w.day, 2);
    break;
  case 13: case 113:
    o = put(o, w.day, 2);
    *o++ = ' ';
    o = putText(o, mon);
    *o++ = ' ';
    o = put(o, w.year, 4);
    *o++ = ' ';
    hms();
    *o++ = ':';
    o = put(o, w.msec, 3);
    break;
  case 14: case 114:
    hms();
    *o++ = ':';
    o = put(o, w.msec, 3);
    break;
  case 20: case 120: iso(' ', false); break;
  case 21: case 121: case 25: iso(' ', true); break;
  case 23: ymd(); break;
  // Milliseconds appear here just when there are some, unlike style 121, which writes ".000" as
  // well.
  case 126: case 127: iso('T', w.msec != 0); break;
  // Also where canonicalDateTime's -1 arrives. A whole second is written without a fraction and so
  // sorts before the same second with one.
  default:
    // midnight is the date alone: the form the console writes ('yyyy-MM-dd'), which sorts as a
    // text right before every later time of the same day
    if (w.hour == 0 && w.minute == 0 && w.second == 0 && w.msec == 0) ymd();
    else iso(' ', w.msec != 0);
    break;
  }
  return int(o - out);
}

// The form written for style -1 is one that the strict reader takes, so stored texts come back by
// the quick path.
QString canonicalDateTime(const QDateTime& dt) {
  char buf[kDateTextMax];
  // The length argument fills `buf` while the arguments are evaluated, which is done before
  // fromLatin1 reads it.
  return QString::fromLatin1(buf, formatDateTime(wallClockOf(dt), -1, buf));
}

QString formatDateTime(const QDateTime& dt, int style) {
  char buf[kDateTextMax];
  return QString::fromLatin1(buf, formatDateTime(wallClockOf(dt), style, buf));
}

void setUtf8Text(QVariant& v, const char* utf8, qsizetype length) {
  // an empty text stays a new one (empty, not null), and a text much longer than the new one gives
  // its storage back
  if (length > 0 && v.metaType().id() == QMetaType::QString) {
    QString* s = static_cast<QString*>(v.data());
    // A string shared with another holder is left alone, as writing to it would first copy it. The
    // capacity limit for a text of 10 bytes is 104 characters; above that a new string is made.
    if (s->isDetached() && s->capacity() <= 4 * length + 64) {
      const auto* in = reinterpret_cast<const uchar*>(utf8);
      uchar high = 0;
      // Collects the top bits of all bytes, so one test tells whether the text is pure ASCII. Then
      // each byte is one UTF-16 unit and can be widened in place; otherwise fromUtf8 has to decode
      // it.
      for (qsizetype i = 0; i < length; ++i) high |= in[i];
      if (high < 0x80) {
        // Resized before the pointer is taken, since resizing may move the storage.
        s->resize(length);
        char16_t* out = reinterpret_cast<char16_t*>(s->data());
        for (qsizetype i = 0; i < length; ++i) out[i] = in[i];
        return;
      }
    }
  }
  v = QVariant(QString::fromUtf8(utf8, length));
}

// Goes by the name in front and the numbers in parentheses: "decimal(10, 2)" gives adNumeric with
// precision 10 and scale 2. An empty or unknown declaration returns the AdoType as it is
// constructed.
AdoType adoTypeOf(const QString& declaredIn) {
  AdoType a;
  QString declared = declaredIn.trimmed().toLower();
  if (declared.isEmpty()) return a;
  // Not anchored at the end, so what follows the type, such as "not null", is ignored.
  static const QRegularExpression re(QStringLiteral("^([a-z_0-9]+)(?:\\s+([a-z_]+))?\\s*(?:\\(\\s*(\\w+)\\s*(?:,\\s*(\\w+)\\s*)?\\))?"));
  const auto m = re.match(declared);
  if (!m.hasMatch()) return a;
  QString name = m.captured(1);
  const QString second = m.captured(2);
  const bool hasSize = !m.captured(3).isEmpty();
  const qint64 n = m.captured(3).toLongLong();
  const int s = m.captured(4).toInt();
  if (name == QLatin1String("double") && second == QLatin1String("precision")) name = QStringLiteral("float");
  if (name == QLatin1String("national")) name = QStringLiteral("nvarchar");
  // Leaves isLong alone; the branches of the long types set it themselves.
  auto set = [&](int type, qint64 size, bool fixed, int prec = 0, int scale = 0) {
    a.type = type;
    a.size = size;
    a.fixed = fixed;
    a.precision = prec;
    a.scale = scale;
  };
  // The order counts for "text": with a size it is a bounded wide text and has to be tested before
  // the plain name, which is a long one. Without a size, decimal types get precision 18 and scale
  // 0, and character and binary types mostly a length of 1.
  if (name == QLatin1String("int") || name == QLatin1String("integer") || name == QLatin1String("long")) set(adInteger, 4, true, 10);
  else if (name == QLatin1String("bigint")) set(adBigInt, 8, true, 19);
  else if (name == QLatin1String("smallint") || name == QLatin1String("short")) set(adSmallInt, 2, true, 5);
  else if (name == QLatin1String("tinyint") || name == QLatin1String("byte")) set(adUnsignedTinyInt, 1, true, 3);
  else if (name == QLatin1String("bit") || name == QLatin1String("yesno") || name == QLatin1String("logical") || name == QLatin1String("boolean")) set(adBoolean, 2, true);
  else if (name == QLatin1String("money") || name == QLatin1String("smallmoney") || name == QLatin1String("currency")) set(adCurrency, 8, true, 19, 4);
  else if (name == QLatin1String("decimal") || name == QLatin1String("numeric") || name == QLatin1String("dec"))
    set(adNumeric, 19, true, hasSize ? int(n) : 18, s);
  else if (name == QLatin1String("float") || name == QLatin1String("double")) set(adDouble, 8, true, 15);
  else if (name == QLatin1String("real") || name == QLatin1String("single")) set(adSingle, 4, true, 7);
  else if (name == QLatin1String("datetime") || name == QLatin1String("smalldatetime") || name == QLatin1String("datetime2") ||
           name == QLatin1String("datetimeoffset"))
    set(adDBTimeStamp, 16, true, 23, 3);
  else if (name == QLatin1String("date")) set(adDBDate, 16, true, 10);
  else if (name == QLatin1String("time")) set(adDBTime, 16, true, 8);
  else if (name == QLatin1String("char") || name == QLatin1String("character")) set(adChar, hasSize ? n : 1, true);
  else if (name == QLatin1String("varchar") || name == QLatin1String("string")) set(adVarChar, hasSize ? n : 1, false);
  else if (name == QLatin1String("nchar")) set(adWChar, hasSize ? n : 1, true);
  else if (name == QLatin1String("nvarchar") || name == QLatin1String("sysname")) set(adVarWChar, hasSize ? n : (name == QLatin1String("sysname") ? 128 : 1), false);
  else if (name == QLatin1String("text") && hasSize) set(adVarWChar, n, false);  // the desktop dialect's Text(n)
  else if (name == QLatin1String("text")) { set(adLongVarChar, 2147483647, false); a.isLong = true; }
  else if (name == QLatin1String("ntext") || name == QLatin1String("memo") || name == QLatin1String("longtext") || name == QLatin1String("xml")) {
    set(adLongVarWChar, 1073741823, false);
    a.isLong = true;
  } else if (name == QLatin1String("binary")) set(adBinary, hasSize ? n : 1, true);
  else if (name == QLatin1String("varbinary")) set(adVarBinary, hasSize ? n : 1, false);
  else if (name == QLatin1String("image") || name == QLatin1String("oleobject") || name == QLatin1String("longbinary") || name == QLatin1String("blob")) {
    set(adLongVarBinary, 2147483647, false);
    a.isLong = true;
  } else if (name == QLatin1String("uniqueidentifier") || name == QLatin1String("guid")) set(adGUID, 16, true);
  else if (name == QLatin1String("counter") || name == QLatin1String("autoincrement")) set(adInteger, 4, true, 10);
  else if (name == QLatin1String("sql_variant")) set(adVariant, 8016, false);
  return a;
}

// Each of the three results may be null when the caller has no use for it; none is written on
// failure.
bool parseNumber(const QString& textIn, double* value, qint64* integer, bool* isInteger) {
  const QString text = textIn.trimmed();
  if (text.isEmpty()) return false;
  bool ok = false;
  // Tried first so that large integers stay exact, which a double cannot promise above 2^53. One
  // too big for 64 bits fails here and is read as a double below, with isInteger false.
  const qint64 i = text.toLongLong(&ok);
  if (ok) {
    if (value) *value = double(i);
    if (integer) *integer = i;
    if (isInteger) *isInteger = true;
    return true;
  }
  static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  if (!re.match(text).hasMatch()) return false;
  const double d = text.toDouble(&ok);
  // A number too large for a double, such as "1e999", fails here.
  if (!ok) return false;
  if (value) *value = d;
  // Cuts toward zero, so "-2.7" gives -2. The bound lies just under 2^63, as converting a double
  // beyond the range of qint64 is undefined; such values give 0.
  if (integer) *integer = std::fabs(d) < 9.2e18 ? qint64(d) : 0;
  if (isInteger) *isInteger = false;
  return true;
}

} // namespace qx::db::embedded
