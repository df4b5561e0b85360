// The engine's own value formatting: a value with no format becomes the text the system writes for
// it (numbers with the locale's decimal separator, dates in the short date form); a format mask
// uses digit placeholders 0 and #, the decimal and grouping separators, percent, literal text in
// quotes or after a backslash, up to three sections (positive;negative;zero), and the date and time
// parts dd, MM, MMM, yyyy, HH, mm, ss.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

#include "platform/report/Report.h"

namespace qx::report {

namespace {

ValueFormatter& formatterSlot() {
  static ValueFormatter f;
  return f;
}

QString plainNumber(double d) {
  QLocale loc;
  loc.setNumberOptions(QLocale::OmitGroupSeparator);
  if (d == std::floor(d) && std::fabs(d) < 1e15) return loc.toString(qlonglong(d));
  return loc.toString(d, 'g', 15);
}

QString defaultText(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return v.toString();
    case QMetaType::Double:
    case QMetaType::Float: return plainNumber(v.toDouble());
    case QMetaType::QDate: return QLocale().toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QTime: return QLocale().toString(v.toTime(), QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      const QString date = QLocale().toString(dt.date(), QLocale::ShortFormat);
      if (dt.time() == QTime(0, 0)) return date;
      const QString time = QLocale().toString(dt.time(), QStringLiteral("HH:mm:ss"));
      if (dt.date() == QDate(1899, 12, 30)) return time;
      return date + QLatin1Char(' ') + time;
    }
    case QMetaType::QByteArray: return {};
    default: return v.toString();
  }
}

// Splits a mask into sections at ';' outside quotes.
QStringList sections(const QString& mask) {
  QStringList out;
  QString cur;
  bool quoted = false;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (c == QLatin1Char('"')) quoted = !quoted;
    if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
      cur += c;
      cur += mask[++i];
      continue;
    }
    if (c == QLatin1Char(';') && !quoted) {
      out << cur;
      cur.clear();
      continue;
    }
    cur += c;
  }
  out << cur;
  return out;
}

bool isDateMask(const QString& mask) {
  bool quoted = false;
  bool date = false;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (c == QLatin1Char('"')) { quoted = !quoted; continue; }
    if (quoted) continue;
    if (c == QLatin1Char('\\')) { ++i; continue; }
    if (c == QLatin1Char('0') || c == QLatin1Char('#')) return false;
    if (QStringLiteral("dMyHhmsn").contains(c)) date = true;
  }
  return date;
}

QString formatDate(const QDateTime& dt, const QString& mask) {
  // The mask's quoted texts and escapes become Qt's quoted literals; "nn" (minutes) becomes "mm".
  QString qt;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (c == QLatin1Char('"')) {
      const int end = mask.indexOf(QLatin1Char('"'), i + 1);
      const QString lit = mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
      qt += QLatin1Char('\'') + QString(lit).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
      i = end < 0 ? int(mask.size()) : end;
    } else if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
      const QChar l = mask[++i];
      qt += l == QLatin1Char('\'') ? QStringLiteral("''") : QStringLiteral("'") + l + QStringLiteral("'");
    } else if (c == QLatin1Char('n')) {
      qt += QLatin1Char('m');
    } else if (c == QLatin1Char('\'')) {
      qt += QStringLiteral("''");
    } else if (mask.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
      qt += QStringLiteral("AP");
      i += 4;
    } else {
      qt += c;
    }
  }
  return QLocale().toString(dt, qt);
}

QString formatNumberSection(double value, const QString& sec) {
  // Tokens: placeholders and the literal text around them.
  QString prefix, suffix;
  int intZeros = 0, intHashes = 0, decZeros = 0, decHashes = 0;
  bool seenPlaceholder = false, seenPoint = false, grouping = false, percent = false;
  for (int i = 0; i < sec.size(); ++i) {
    const QChar c = sec[i];
    QString lit;
    if (c == QLatin1Char('"')) {
      const int end = sec.indexOf(QLatin1Char('"'), i + 1);
      lit = sec.mid(i + 1, (end < 0 ? sec.size() : end) - i - 1);
      i = end < 0 ? int(sec.size()) : end;
    } else if (c == QLatin1Char('\\') && i + 1 < sec.size()) {
      lit = sec[++i];
    } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      seenPlaceholder = true;
      if (!seenPoint) (c == QLatin1Char('0') ? intZeros : intHashes)++;
      else (c == QLatin1Char('0') ? decZeros : decHashes)++;
      continue;
    } else if (c == QLatin1Char('.')) {
      seenPoint = true;
      seenPlaceholder = true;
      continue;
    } else if (c == QLatin1Char(',')) {
      if (seenPlaceholder && !seenPoint) grouping = true;
      continue;
    } else {
      if (c == QLatin1Char('%')) percent = true;
      lit = c;
    }
    if (!seenPlaceholder) prefix += lit;
    else suffix += lit;
  }
  if (!seenPlaceholder) return prefix + suffix;  // a mask of literal text only
  if (percent) value *= 100;
  const int decimals = decZeros + decHashes;
  const double scale = std::pow(10.0, decimals);
  double rounded = std::floor(std::fabs(value) * scale + 0.5 + 1e-9) / scale;
  QString digits = QString::number(rounded, 'f', decimals);
  QString intPart = digits.section(QLatin1Char('.'), 0, 0);
  QString decPart = decimals > 0 ? digits.section(QLatin1Char('.'), 1) : QString();
  while (decPart.size() > decZeros && decPart.endsWith(QLatin1Char('0'))) decPart.chop(1);
  if (intPart == QLatin1String("0") && intZeros == 0) intPart.clear();
  while (intPart.size() < intZeros) intPart.prepend(QLatin1Char('0'));
  const QLocale loc;
  if (grouping && intPart.size() > 3) {
    QString g;
    int count = 0;
    for (int i = int(intPart.size()) - 1; i >= 0; --i) {
      g.prepend(intPart[i]);
      if (++count % 3 == 0 && i > 0) g.prepend(loc.groupSeparator());
    }
    intPart = g;
  }
  QString out = prefix + intPart;
  if (seenPoint && (!decPart.isEmpty() || decZeros > 0)) out += loc.decimalPoint() + decPart;
  return out + suffix;
}

bool readNumber(const QVariant& v, double& d) {
  switch (v.typeId()) {
    case QMetaType::QString: {
      const QString s = v.toString().trimmed();
      bool ok = false;
      d = QLocale().toDouble(s, &ok);
      if (!ok) d = s.toDouble(&ok);
      return ok;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
    case QMetaType::QByteArray: return false;
    case QMetaType::Bool: d = v.toBool() ? -1 : 0; return true;
    default: {
      bool ok = false;
      d = v.toDouble(&ok);
      return ok;
    }
  }
}

QString builtinFormat(const QVariant& v, const QString& format) {
  if (!v.isValid() || v.isNull()) return {};
  const QString fmt = format;
  if (fmt.trimmed().isEmpty()) return defaultText(v);
  const QString named = fmt.trimmed().toLower();
  if (named == QLatin1String("short date") || named == QLatin1String("long date") ||
      named == QLatin1String("general date")) {
    const QDateTime dt = v.toDateTime();
    if (!dt.isValid()) return defaultText(v);
    if (named == QLatin1String("long date")) return QLocale().toString(dt.date(), QLocale::LongFormat);
    return QLocale().toString(dt.date(), QLocale::ShortFormat);
  }
  if (named == QLatin1String("general number")) return defaultText(v);
  if (named == QLatin1String("fixed")) return builtinFormat(v, QStringLiteral("0.00"));
  if (named == QLatin1String("standard")) return builtinFormat(v, QStringLiteral("#,##0.00"));
  if (named == QLatin1String("percent")) return builtinFormat(v, QStringLiteral("0.00%"));

  if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime) {
    QDateTime dt = v.typeId() == QMetaType::QTime ? QDateTime(QDate(1899, 12, 30), v.toTime()) : v.toDateTime();
    if (v.typeId() == QMetaType::QDate) dt = QDateTime(v.toDate(), QTime(0, 0));
    return formatDate(dt, fmt);
  }
  if (isDateMask(fmt) && v.typeId() == QMetaType::QString) {
    QDateTime dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
    if (!dt.isValid()) {
      const QDate d = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
      if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    return dt.isValid() ? formatDate(dt, fmt) : v.toString();
  }
  double d = 0;
  if (!readNumber(v, d)) return defaultText(v);
  if (isDateMask(fmt)) return formatDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(d * 86400000.0)), fmt);
  const QStringList secs = sections(fmt);
  if (d < 0 && secs.size() > 1 && !secs[1].isEmpty()) return formatNumberSection(-d, secs[1]);
  if (d == 0 && secs.size() > 2 && !secs[2].isEmpty()) return formatNumberSection(0, secs[2]);
  const QString body = formatNumberSection(d, secs[0]);
  // the minus sign only when the rounded value is not zero
  if (d < 0) {
    const QString zero = formatNumberSection(0, secs[0]);
    if (body != zero) return QStringLiteral("-") + body;
  }
  return body;
}

} // namespace

void setValueFormatter(ValueFormatter f) { formatterSlot() = std::move(f); }

QString formatValue(const QVariant& value, const QString& format) {
  if (formatterSlot()) return formatterSlot()(value, format);
  return builtinFormat(value, format);
}

} // namespace qx::report
