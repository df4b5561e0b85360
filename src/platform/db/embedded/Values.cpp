#include "platform/db/embedded/Values.h"

#include <QRegularExpression>

#include "platform/db/AdoTypes.h"

namespace qx::db::embedded {

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool makeDate(int y, int m, int d, QDate* out) {
  if (y < 1753 || y > 9999) {
    if (!(y >= 1 && y < 1753)) return false;
  }
  const QDate date(y, m, d);
  if (!date.isValid()) return false;
  *out = date;
  return true;
}

bool parseTime(const QString& t, QTime* out) {
  static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.:](\\d{1,7}))?)?\\s*([AaPp][Mm])?$"));
  const auto m = re.match(t.trimmed());
  if (!m.hasMatch()) return false;
  int h = m.captured(1).toInt();
  const int mi = m.captured(2).toInt();
  const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
  QString frac = m.captured(4);
  int ms = 0;
  if (!frac.isEmpty()) ms = (frac + QStringLiteral("00")).left(3).toInt();
  const QString ampm = m.captured(5).toUpper();
  if (ampm == QLatin1String("PM") && h < 12) h += 12;
  if (ampm == QLatin1String("AM") && h == 12) h = 0;
  const QTime time(h, mi, s, ms);
  if (!time.isValid()) return false;
  *out = time;
  return true;
}

} // namespace

bool parseDateTime(const QString& textIn, int style, DateOrder order, QDateTime* out) {
  QString text = textIn.trimmed();
  if (text.isEmpty()) return false;
  QDate date;
  QTime time(0, 0);
  // a time alone is a time of 1 January 1900
  if (QTime t; parseTime(text, &t)) {
    *out = QDateTime(QDate(1900, 1, 1), t);
    return true;
  }
  QString datePart = text;
  QString timePart;
  const int sep = text.indexOf(QRegularExpression(QStringLiteral("[ T]")));
  if (sep > 0) {
    datePart = text.left(sep);
    timePart = text.mid(sep + 1).trimmed();
  }
  static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
  static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
  static const QRegularExpression sepd(QStringLiteral("^(\\d{1,4})([/.-])(\\d{1,2})\\2(\\d{1,4})$"));
  static const QRegularExpression named(QStringLiteral("^([A-Za-z]{3})[a-z]*$"));
  if (auto m = iso.match(datePart); m.hasMatch()) {
    if (!makeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), &date)) return false;
  } else if (auto c = compact.match(datePart); c.hasMatch()) {
    if (!makeDate(c.captured(1).toInt(), c.captured(2).toInt(), c.captured(3).toInt(), &date)) return false;
  } else if (auto sd = sepd.match(datePart); sd.hasMatch()) {
    const int a = sd.captured(1).toInt(), b = sd.captured(3).toInt();
    int cYear = sd.captured(4).toInt();
    if (sd.captured(4).size() <= 2) cYear += cYear < 50 ? 2000 : 1900;
    if (sd.captured(1).size() == 4) {
      if (!makeDate(a, b, sd.captured(4).toInt(), &date)) return false;
    } else {
      DateOrder o = order;
      switch (style % 100) {
      case 1: case 10: case 22: o = DateOrder::MDY; break;
      case 3: case 4: case 5: o = DateOrder::DMY; break;
      default: break;
      }
      const bool ok = o == DateOrder::MDY ? makeDate(cYear, a, b, &date) : makeDate(cYear, b, a, &date);
      if (!ok) return false;
    }
  } else {
    // "May  1 2024 10:11AM", "01 May 2024"
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.size() < 3) return false;
    int month = 0, day = 0, year = 0, used = 0;
    for (int w = 0; w < 3; ++w) {
      const auto nm = named.match(words[w]);
      if (nm.hasMatch()) {
        for (int k = 0; k < 12; ++k)
          if (nm.captured(1).compare(QLatin1String(kMonths[k]), Qt::CaseInsensitive) == 0) month = k + 1;
        if (!month) return false;
      } else {
        bool ok = false;
        const int v = words[w].toInt(&ok);
        if (!ok) return false;
        if (words[w].size() == 4) year = v;
        else day = v;
      }
      used = w + 1;
    }
    if (!makeDate(year, month, day, &date)) return false;
    timePart = words.mid(used).join(' ');
  }
  if (!timePart.isEmpty()) {
    timePart.remove(QRegularExpression(QStringLiteral("(Z|[+-]\\d{2}:\\d{2})$")));
    if (!parseTime(timePart, &time)) return false;
  }
  *out = QDateTime(date, time);
  return true;
}

QString canonicalDateTime(const QDateTime& dt) {
  const QTime t = dt.time();
  return dt.toString(t.msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString formatDateTime(const QDateTime& dt, int style) {
  const QDate d = dt.date();
  const QTime t = dt.time();
  const bool century = style >= 100;
  const QString yy = century ? d.toString(QStringLiteral("yyyy")) : d.toString(QStringLiteral("yy"));
  auto mon = [&]() { return QString::fromLatin1(kMonths[d.month() - 1]); };
  auto ampm = [&]() {
    int h = t.hour() % 12;
    if (h == 0) h = 12;
    return QStringLiteral("%1:%2%3").arg(h, 2, 10, QChar(' ')).arg(t.minute(), 2, 10, QChar('0')).arg(t.hour() < 12 ? "AM" : "PM");
  };
  switch (style) {
  case 0: case 100:
    return QStringLiteral("%1 %2 %3 %4").arg(mon()).arg(d.day(), 2, 10, QChar(' ')).arg(d.year()).arg(ampm());
  case 1: case 101: return d.toString(QStringLiteral("MM/dd/")) + yy;
  case 2: case 102: return yy + d.toString(QStringLiteral(".MM.dd"));
  case 3: case 103: return d.toString(QStringLiteral("dd/MM/")) + yy;
  case 4: case 104: return d.toString(QStringLiteral("dd.MM.")) + yy;
  case 5: case 105: return d.toString(QStringLiteral("dd-MM-")) + yy;
  case 6: case 106: return d.toString(QStringLiteral("dd ")) + mon() + ' ' + yy;
  case 7: case 107: return mon() + d.toString(QStringLiteral(" dd, ")) + yy;
  case 8: case 108: case 24: return t.toString(QStringLiteral("HH:mm:ss"));
  case 9: case 109:
    return QStringLiteral("%1 %2 %3 %4").arg(mon()).arg(d.day(), 2, 10, QChar(' ')).arg(d.year())
        .arg(t.toString(QStringLiteral("h:mm:ss:zzz")) + (t.hour() < 12 ? "AM" : "PM"));
  case 10: case 110: return d.toString(QStringLiteral("MM-dd-")) + yy;
  case 11: case 111: return yy + d.toString(QStringLiteral("/MM/dd"));
  case 12: case 112: return yy + d.toString(QStringLiteral("MMdd"));
  case 13: case 113: return d.toString(QStringLiteral("dd ")) + mon() + ' ' + QString::number(d.year()) + ' ' + t.toString(QStringLiteral("HH:mm:ss:zzz"));
  case 14: case 114: return t.toString(QStringLiteral("HH:mm:ss:zzz"));
  case 20: case 120: return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  case 21: case 121: case 25: return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  case 23: return d.toString(QStringLiteral("yyyy-MM-dd"));
  case 126: case 127: return dt.toString(t.msec() ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz") : QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  default: return canonicalDateTime(dt);
  }
}

AdoType adoTypeOf(const QString& declaredIn) {
  AdoType a;
  QString declared = declaredIn.trimmed().toLower();
  if (declared.isEmpty()) return a;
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
  auto set = [&](int type, qint64 size, bool fixed, int prec = 0, int scale = 0) {
    a.type = type;
    a.size = size;
    a.fixed = fixed;
    a.precision = prec;
    a.scale = scale;
  };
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

bool parseNumber(const QString& textIn, double* value, qint64* integer, bool* isInteger) {
  const QString text = textIn.trimmed();
  if (text.isEmpty()) return false;
  bool ok = false;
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
  if (!ok) return false;
  if (value) *value = d;
  if (integer) *integer = qint64(d);
  if (isInteger) *isInteger = false;
  return true;
}

} // namespace qx::db::embedded
