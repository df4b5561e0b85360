#pragma once
#include "platform/vb/Currency.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

namespace qx::vb {

// Format of the language runtime, with the user's regional settings (DecimalSeparator,
// GroupSeparator, the locale's month and day names).
//
// Number masks: "0" a digit always shown, "#" a digit shown only when significant; the first "." the
// decimal separator (always written, so "0.##" of 1 gives "1,"); a "," between digit placeholders
// groups thousands, a "," after the last integer placeholder divides by 1000; "%" multiplies by 100;
// quoted texts and characters after "\" are written as they stand, any other character too.
// Integer digits beyond the placeholders all go to the first one; "#"-only masks write nothing for a
// zero integer part ("#,###.00" of 0.5 gives ",50"; "###" of 0 gives ""). Sections separated by ";":
// positive;negative;zero — a negative number takes the second section without an automatic minus
// sign; an empty or missing second or third section uses the first (with a minus for negatives);
// a section of one blank writes one blank. Rounding is half away from zero on the decimal value (a
// double counts with 15 significant digits). The sign comes from the value before rounding
// (-0.001 with "0.00" gives "-0,00", as the runtime does).
//
// Date masks (letters in any case): d dd ddd dddd (day, two digits, abbreviated and full weekday
// name), ddddd (short date), m mm mmm mmmm (month, two digits, abbreviated and full month name;
// m/mm after an hour or before a second is the minute), y (day of the year), yy, yyyy, h hh, n nn
// (minutes), s ss, w (weekday), ww (week of the year), q (quarter), AM/PM am/pm A/P a/p (a 12-hour
// clock); other characters are written as they stand. Month abbreviations are the locale's short
// month names without a final point ("dez").
//
// Text masks (@ & < > !) apply to texts that are neither numbers nor dates.
//
// An empty mask gives what CStr gives.
QString Format(double value, const QString& mask = {});
QString Format(int value, const QString& mask = {});
QString Format(long value, const QString& mask = {});
QString Format(long long value, const QString& mask = {});
QString Format(Currency value, const QString& mask = {});
QString Format(const QDateTime& value, const QString& mask = {});
QString Format(const QDate& value, const QString& mask = {});
// A text is formatted as a number when it reads as one (CDbl), else as a date when it reads as one
// (CDate), else with the text placeholders; a text that none of these fits comes back unchanged.
QString Format(const QString& value, const QString& mask = {});
QString Format(const char* value, const QString& mask = {});
// A variant by its type: empty gives "" (or the fourth section), numbers, Currency, dates, Booleans
// (True is -1) and texts as above.
QString Format(const QVariant& value, const QString& mask = {});

// A mask read once for many values (a report field's output format): format(v) gives what
// Format(v, mask) gives, without reading the mask again. Copies share the mask read.
class FormatMask {
public:
  FormatMask();
  explicit FormatMask(const QString& mask);
  ~FormatMask();
  const QString& text() const;
  QString format(const QVariant& value) const;

  struct Compiled;

private:
  std::shared_ptr<const Compiled> d;
};

} // namespace qx::vb
