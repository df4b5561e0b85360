/*
 * Renders numbers, dates, texts and variants as text under a mask. maskKind classes the mask as
 * number, date or text; number and date masks are then broken into tokens and compiled into a
 * structure that records what the tokens mean together, and the value is written by walking those
 * tokens. Numbers travel as DecimalText, so scaling, rounding and padding act on decimal digits.
 * The Format overloads compile the mask on each call, whereas FormatMask compiles it once and its
 * masked helpers repeat the same choices, so a change to one path has to be made in the other.
 */
#include "platform/vb/Format.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/DecimalText.h"

#include <QLocale>
#include <QStringList>
#include <memory>
#include <vector>

namespace qx::vb {

namespace {

// ---- sections ---------------------------------------------------------------------------------

QStringList splitSections(const QString& mask) {
  // Quotes and backslashes stay in the sections because the tokenizers read them again; here they
  // only keep a quoted or escaped semicolon from splitting. An empty mask still gives one empty
  // section, and "0;" gives two, the second empty.
  QStringList out;
  QString cur;
  bool quoted = false;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (quoted) {
      cur += c;
      if (c == QLatin1Char('"')) quoted = false;
    } else if (c == QLatin1Char('"')) {
      cur += c;
      quoted = true;
    } else if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
      // The escaped character is copied together with its backslash, so an escaped quote does not
      // open a quoted text.
      cur += c;
      cur += mask[++i];
    } else if (c == QLatin1Char(';')) {
      out << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  out << cur;
  return out;
}

// ---- numbers ----------------------------------------------------------------------------------

struct NumToken {
  // Comma occurs only before the point. Percent signs become literals and are counted apart.
  enum Kind { Digit, Point, Comma, Literal } kind;
  QChar ch;       // '0' or '#' for digits
  QString text;   // literal text
};

// percents is an output and is reset here; a % raises it and also stays as a literal, so the sign
// is written too. A second point, or a comma after the first point, is an ordinary literal.
std::vector<NumToken> tokenizeNumber(const QString& section, int& percents) {
  std::vector<NumToken> out;
  percents = 0;
  bool seenPoint = false;
  for (int i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    if (c == QLatin1Char('"')) {
      const int end = section.indexOf(QLatin1Char('"'), i + 1);
      const QString lit = end < 0 ? section.mid(i + 1) : section.mid(i + 1, end - i - 1);
      out.push_back({NumToken::Literal, {}, lit});
      // Leaves i on the closing quote, which the loop's ++i then passes; with no closing quote the
      // rest of the section is the literal.
      i = end < 0 ? section.size() : end;
    } else if (c == QLatin1Char('\\')) {
      if (i + 1 < section.size()) out.push_back({NumToken::Literal, {}, QString(section[++i])});
    } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      out.push_back({NumToken::Digit, c, {}});
    } else if (c == QLatin1Char('.') && !seenPoint) {
      seenPoint = true;
      out.push_back({NumToken::Point, c, {}});
    } else if (c == QLatin1Char(',') && !seenPoint) {
      out.push_back({NumToken::Comma, c, {}});
    } else if (c == QLatin1Char('%')) {
      ++percents;
      out.push_back({NumToken::Literal, {}, QStringLiteral("%")});
    } else {
      out.push_back({NumToken::Literal, {}, QString(c)});
    }
  }
  return out;
}

// A number section read once: its tokens and what they mean together.
struct NumberSection {
  std::vector<NumToken> tokens;
  // pointAt is a token index, -1 without a point; intEnd is where the integer part stops, which is
  // the token count when there is no point.
  int pointAt = -1, intEnd = 0;
  // Token indexes, left to right, of the digit placeholders before the point.
  std::vector<int> intPlaceholders;
  bool grouping = false;
  // scaling counts divisions by 1000 and percents multiplications by 100; minDigits is the least
  // number of integer digits to show, and fracCount equals the size of fracKinds.
  int scaling = 0, percents = 0, fracCount = 0, minDigits = 0;
  std::vector<QChar> fracKinds;  // '0' or '#' of each placeholder after the point
};

NumberSection compileNumberSection(const QString& section) {
  NumberSection s;
  s.tokens = tokenizeNumber(section, s.percents);
  const std::vector<NumToken>& tokens = s.tokens;
  for (int i = 0; i < int(tokens.size()); ++i)
    if (tokens[i].kind == NumToken::Point) { s.pointAt = i; break; }
  s.intEnd = s.pointAt < 0 ? int(tokens.size()) : s.pointAt;
  const int intEnd = s.intEnd;

  // Integer placeholders, grouping and scaling.
  for (int i = 0; i < intEnd; ++i)
    if (tokens[i].kind == NumToken::Digit) s.intPlaceholders.push_back(i);
  // A comma's role depends on the digits around it: in "#,##0," the first one groups and the last
  // one divides by 1000. A comma ahead of all the integer placeholders does neither and is not
  // written.
  for (int i = 0; i < intEnd; ++i) {
    if (tokens[i].kind != NumToken::Comma) continue;
    bool before = false, after = false;
    for (int j = 0; j < i; ++j) before |= tokens[j].kind == NumToken::Digit;
    for (int j = i + 1; j < intEnd; ++j) after |= tokens[j].kind == NumToken::Digit;
    if (before && after) s.grouping = true;
    else if (before && !after) ++s.scaling;
  }
  for (int i = intEnd; i < int(tokens.size()); ++i) s.fracCount += tokens[i].kind == NumToken::Digit;
  const int n = int(s.intPlaceholders.size());
  // The leftmost 0 makes itself and the placeholders to its right compulsory: "#,##0" has four
  // placeholders with the 0 at p = 3, so minDigits is 1, while "0##" gives 3.
  for (int p = 0; p < n; ++p)
    if (tokens[s.intPlaceholders[p]].ch == QLatin1Char('0')) { s.minDigits = n - p; break; }
  // Starts behind the point. Without one, intEnd is the token count, so the loop does not run and
  // fracKinds stays empty, in step with fracCount.
  for (int i = intEnd + 1; i < int(tokens.size()); ++i)
    if (tokens[i].kind == NumToken::Digit) s.fracKinds.push_back(tokens[i].ch);
  return s;
}

// value comes by copy, so the shift and the rounding leave the caller's number as it was. Its sign
// is not looked at: formatNumber puts any minus in front.
QString formatNumberSection(detail::DecimalText value, const NumberSection& s) {
  const std::vector<NumToken>& tokens = s.tokens;
  const int intEnd = s.intEnd;
  const int fracCount = s.fracCount;
  // Must come before rounding: 0.125 with "0%" becomes 12.5 and rounds to 13, and 1500 with "0,"
  // becomes 1.5 and rounds to 2.
  detail::shift(value, 2 * s.percents - 3 * s.scaling);
  detail::roundTo(value, fracCount);

  const int n = int(s.intPlaceholders.size());
  QString digits = detail::integerDigits(value);
  // 7 with "000" becomes 007. With only "#" placeholders minDigits is 0, and a zero integer part
  // leaves digits empty.
  if (digits.size() < s.minDigits) digits = QString(s.minDigits - digits.size(), QLatin1Char('0')) + digits;
  const int len = int(digits.size());

  const QChar group = GroupSeparator();
  const bool grouping = s.grouping;
  // The separator follows a digit that still has a multiple of three digits to come, so it never
  // leads or ends the integer part: in 1234567 it stands after the 1 and the 4. gi must be a valid
  // index into digits.
  auto emitDigit = [&](QString& out, int gi) {
    out += digits[gi];
    const int rest = len - 1 - gi;
    if (grouping && rest > 0 && rest % 3 == 0) out += group;
  };

  QString out;
  int p = 0;
  for (int i = 0; i < intEnd; ++i) {
    const NumToken& t = tokens[i];
    if (t.kind == NumToken::Literal) out += t.text;
    else if (t.kind == NumToken::Digit) {
      // Digits are aligned to the right-hand placeholders. For 1234567 in "#,##0", len is 7 and n
      // is 4, so the first placeholder takes indexes 0 to 3 and the others one digit each. For 5
      // the index is negative until the last placeholder, and the earlier ones write nothing.
      const int gi = len - n + p;  // the digit this placeholder shows
      if (p == 0) for (int k = 0; k <= gi; ++k) emitDigit(out, k);
      else if (gi >= 0) emitDigit(out, gi);
      ++p;
    }
  }
  if (s.pointAt >= 0) {
    if (n == 0) out += digits;  // no integer placeholders: the integer digits stand before the point
    out += DecimalSeparator();
    // Has exactly fracCount digits. For 1.5 with "0.0##" that is 500; the two zeros under "#" go,
    // keep drops to 1 and only the 5 is written.
    const QString frac = detail::fractionDigits(value, fracCount);
    // Trailing zeros shown by "#" placeholders are dropped, from the right, up to a "0" placeholder.
    int keep = fracCount;
    while (keep > 0 && s.fracKinds[keep - 1] == QLatin1Char('#') && frac[keep - 1] == QLatin1Char('0')) --keep;
    int k = 0;
    // k counts on past keep, so dropped placeholders write nothing while the literals among and
    // after them, such as a final %, still appear.
    for (int i = intEnd + 1; i < int(tokens.size()); ++i) {
      const NumToken& t = tokens[i];
      if (t.kind == NumToken::Literal) out += t.text;
      else if (t.kind == NumToken::Comma) out += QLatin1Char(',');
      else if (t.kind == NumToken::Digit) { if (k < keep) out += frac[k]; ++k; }
    }
  }
  return out;
}

// Compiles for a single use; FormatMask calls the other overload with a section it has kept.
QString formatNumberSection(detail::DecimalText value, const QString& section) {
  return formatNumberSection(std::move(value), compileNumberSection(section));
}

// The general form of a number (an empty mask or section).
QString generalNumber(const detail::DecimalText& d, double asDouble, bool exact) {
  // Inexact values go to CStr. Integers and Currency are written from their decimal digits,
  // because asDouble may have lost some: a double cannot hold every 64-bit integer.
  if (!exact) return CStr(asDouble);
  QString whole = detail::integerDigits(d);
  if (whole.isEmpty()) whole = QStringLiteral("0");
  const int fracLen = std::max(0, int(d.digits.size()) - std::max(0, d.pointPos));
  QString text = whole;
  if (fracLen > 0) text += DecimalSeparator() + detail::fractionDigits(d, fracLen);
  return d.negative ? QLatin1Char('-') + text : text;
}

// A number mask read once: its sections, each compiled.
struct NumberMask {
  // Stays true for an empty mask, which has no sections; formatNumber tests it before it reads
  // sections[0].
  bool empty = true;
  // Same index as sections. An empty section is a request to fall back on another rule, not to
  // write nothing.
  std::vector<bool> sectionEmpty;
  std::vector<NumberSection> sections;
};

NumberMask compileNumberMask(const QString& mask) {
  NumberMask m;
  m.empty = mask.isEmpty();
  if (m.empty) return m;
  for (const QString& section : splitSections(mask)) {
    m.sectionEmpty.push_back(section.isEmpty());
    m.sections.push_back(compileNumberSection(section));
  }
  return m;
}

// The section is chosen from the value before rounding: -5 with "0;(0)" gives (5), and with "0"
// alone -5. A number that merely rounds to zero, such as 0.001 under "0.00", does not count as
// zero and does not reach the third section.
QString formatNumber(const detail::DecimalText& value, double asDouble, bool exact, const NumberMask& mask) {
  if (mask.empty) return generalNumber(value, asDouble, exact);
  const size_t count = mask.sections.size();
  const bool negative = value.negative && !value.digits.isEmpty();
  const bool zero = value.digits.isEmpty();
  detail::DecimalText magnitude = value;
  magnitude.negative = false;
  if (negative) {
    if (count >= 2 && !mask.sectionEmpty[1]) return formatNumberSection(magnitude, mask.sections[1]);
    // value is passed and not magnitude, because generalNumber writes the minus itself.
    if (mask.sectionEmpty[0]) return generalNumber(value, asDouble, exact);
    // The minus goes ahead of the whole section, its leading literals included.
    return QLatin1Char('-') + formatNumberSection(magnitude, mask.sections[0]);
  }
  if (zero && count >= 3 && !mask.sectionEmpty[2]) return formatNumberSection(magnitude, mask.sections[2]);
  if (mask.sectionEmpty[0]) return generalNumber(value, asDouble, exact);
  return formatNumberSection(magnitude, mask.sections[0]);
}

QString formatNumber(const detail::DecimalText& value, double asDouble, bool exact, const QString& mask) {
  if (mask.isEmpty()) return generalNumber(value, asDouble, exact);
  return formatNumber(value, asDouble, exact, compileNumberMask(mask));
}

// ---- dates ------------------------------------------------------------------------------------

struct DateToken {
  // Part is a run of one date letter. letter and count are set for Part alone, text for Literal
  // and AmPm.
  enum Kind { Literal, Part, AmPm } kind;
  QChar letter;    // d m y h n s w q (lower case), 'c' or 't'
  int count = 0;
  QString text;    // literal text, or the AM/PM form
};

// Shared with maskKind, so a letter added here also turns masks without digit placeholders into
// date masks.
bool isDateLetter(QChar c) {
  const QChar l = c.toLower();
  return l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y') || l == QLatin1Char('h') ||
         l == QLatin1Char('n') || l == QLatin1Char('s') || l == QLatin1Char('w') || l == QLatin1Char('q');
}

// The whole mask is one sequence: a semicolon is an ordinary literal here, not a section break.
// Each branch moves i on by itself, since runs, quoted texts and AM/PM forms differ in length.
std::vector<DateToken> tokenizeDate(const QString& mask) {
  std::vector<DateToken> out;
  for (int i = 0; i < mask.size();) {
    const QChar c = mask[i];
    if (c == QLatin1Char('"')) {
      const int end = mask.indexOf(QLatin1Char('"'), i + 1);
      out.push_back({DateToken::Literal, {}, 0, end < 0 ? mask.mid(i + 1) : mask.mid(i + 1, end - i - 1)});
      i = end < 0 ? mask.size() : end + 1;
      continue;
    }
    if (c == QLatin1Char('\\')) {
      if (i + 1 < mask.size()) out.push_back({DateToken::Literal, {}, 0, QString(mask[i + 1])});
      i += 2;
      continue;
    }
    // A form is taken as a whole, or the m inside it would be read as a month. The match is
    // case-sensitive, and the form found is kept because it decides how the output is written.
    for (const char* form : {"AM/PM", "am/pm", "A/P", "a/p", "AMPM"}) {
      const QLatin1String f(form);
      if (mask.mid(i, f.size()) == f) {
        out.push_back({DateToken::AmPm, {}, 0, QString(f)});
        i += f.size();
        // Leaves both the search and the rest of the outer loop's body; a continue would only go
        // on to the next form.
        goto next;
      }
    }
    if (isDateLetter(c) || c.toLower() == QLatin1Char('c') || c.toLower() == QLatin1Char('t')) {
      const QChar l = c.toLower();
      int j = i;
      while (j < mask.size() && mask[j].toLower() == l) ++j;
      // Only five or more t make a time part; a shorter run is plain text and keeps its case.
      if (l == QLatin1Char('t') && j - i < 5) {
        out.push_back({DateToken::Literal, {}, 0, mask.mid(i, j - i)});
      } else {
        out.push_back({DateToken::Part, l, j - i, {}});
      }
      i = j;
      continue;
    }
    out.push_back({DateToken::Literal, {}, 0, QString(c)});
    ++i;
  next:;
  }
  return out;
}

// Short names end in a point in some locales: "dez." becomes "dez".
QString stripPoint(QString s) {
  if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  return s;
}

// Pads but does not cut: 7 gives 07, 123 stays 123.
QString two(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

// Declared early because formatDateTokens calls it for ddddd, and it calls formatDateTokens in
// turn.
QString formatDate(const QDateTime& value, const QString& mask);

// A date mask read once: its tokens, which m / mm tokens are minutes (after an hour, or before a
// second) and whether the clock is a 12-hour one.
struct DateMask {
  std::vector<DateToken> tokens;
  // One flag per token, false for everything but an m or mm read as minutes.
  std::vector<bool> minute;
  bool twelve = false;
};

DateMask compileDateMask(const QString& mask) {
  DateMask m;
  m.tokens = tokenizeDate(mask);
  const std::vector<DateToken>& tokens = m.tokens;
  // Settled before any output, because the AM/PM form can stand after the hour it changes.
  for (const auto& tk : tokens) m.twelve |= tk.kind == DateToken::AmPm;
  m.minute.assign(tokens.size(), false);
  int lastPart = -1;
  for (int i = 0; i < int(tokens.size()); ++i) {
    if (tokens[i].kind != DateToken::Part) continue;
    // In "yyyy-mm-dd hh:mm" the first mm has y before it and d after it and stays a month; the
    // second follows h and is a minute. Literals and AM/PM forms between the parts are passed
    // over, and three or more m are always a month.
    if (tokens[i].letter == QLatin1Char('m') && tokens[i].count <= 2) {
      if (lastPart >= 0 && tokens[lastPart].letter == QLatin1Char('h')) m.minute[i] = true;
      for (int j = i + 1; j < int(tokens.size()); ++j) {
        if (tokens[j].kind != DateToken::Part) continue;
        if (tokens[j].letter == QLatin1Char('s')) m.minute[i] = true;
        // Only the nearest following part counts, whatever it is.
        break;
      }
    }
    lastPart = i;
  }
  return m;
}

// A date and time as the masks read them (wall-clock values); the whole QDateTime only for the
// rare parts that need one.
struct DateValue {
  QDate d;
  QTime t;
  // Borrowed, so the QDateTime must outlive this object. When null, dateTime() builds one from d
  // and t.
  const QDateTime* whole = nullptr;
  QDateTime dateTime() const { return whole ? *whole : QDateTime(d, t); }
};

QString formatDateTokens(const DateValue& value, const DateMask& mask) {
  // The default locale, from which month names, day names and the long date are taken.
  const QLocale loc;
  const QDate d = value.d;
  const QTime t = value.t;
  const std::vector<DateToken>& tokens = mask.tokens;
  const bool twelve = mask.twelve;

  QString out;
  for (int i = 0; i < int(tokens.size()); ++i) {
    const DateToken& tk = tokens[i];
    if (tk.kind == DateToken::Literal) { out += tk.text; continue; }
    if (tk.kind == DateToken::AmPm) {
      // Noon itself is PM, midnight AM.
      const bool pm = t.hour() >= 12;
      if (tk.text == QLatin1String("AM/PM")) out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
      else if (tk.text == QLatin1String("am/pm")) out += pm ? QStringLiteral("pm") : QStringLiteral("am");
      else if (tk.text == QLatin1String("A/P")) out += pm ? QStringLiteral("P") : QStringLiteral("A");
      else if (tk.text == QLatin1String("a/p")) out += pm ? QStringLiteral("p") : QStringLiteral("a");
      else out += pm ? loc.pmText() : loc.amText();
      continue;
    }
    const int n = tk.count;
    switch (tk.letter.unicode()) {
      case 'd':
        // Six or more d give the locale's long date. ddddd formats again with ShortDateMask(), so
        // that mask must not contain ddddd itself, or the calls would not end.
        if (n == 1) out += QString::number(d.day());
        else if (n == 2) out += two(d.day());
        else if (n == 3) out += stripPoint(loc.dayName(d.dayOfWeek(), QLocale::ShortFormat)).left(3);
        else if (n == 4) out += loc.dayName(d.dayOfWeek(), QLocale::LongFormat);
        else if (n == 5) out += formatDate(QDateTime(d, QTime(0, 0)), ShortDateMask());
        else out += loc.toString(d, QLocale::LongFormat);
        break;
      case 'm':
        // The flag is looked up by token index, so tokens and flags must come from the same
        // compileDateMask call.
        if (mask.minute[size_t(i)]) out += n == 1 ? QString::number(t.minute()) : two(t.minute());
        else if (n == 1) out += QString::number(d.month());
        else if (n == 2) out += two(d.month());
        else if (n == 3) out += stripPoint(loc.monthName(d.month(), QLocale::ShortFormat));
        else out += loc.monthName(d.month(), QLocale::LongFormat);
        break;
      case 'y':
        // y is the day of the year, yy turns 2024 into 24, and a run of three or more y gives at
        // least four digits.
        if (n == 1) out += QString::number(d.dayOfYear());
        else if (n == 2) out += two(d.year() % 100);
        else out += QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
        break;
      case 'h': {
        int h = t.hour();
        // 0 becomes 12, 13 becomes 1 and 12 stays 12.
        if (twelve) { h %= 12; if (h == 0) h = 12; }
        out += n == 1 ? QString::number(h) : two(h);
        break;
      }
      case 'n': out += n == 1 ? QString::number(t.minute()) : two(t.minute()); break;
      case 's': out += n == 1 ? QString::number(t.second()) : two(t.second()); break;
      case 'w':
        // w needs just the date; ww asks for a whole date and time, which a plain date has to
        // build first.
        if (n == 1) out += QString::number(Weekday(d));
        else out += QString::number(DatePart(QStringLiteral("ww"), value.dateTime()));
        break;
      // Integer division groups the months by three: May is (5 - 1) / 3 + 1 = 2.
      case 'q': out += QString::number((d.month() - 1) / 3 + 1); break;
      case 'c': out += GeneralDate(value.dateTime()); break;
      // Compiled apart from the outer mask, so its hour is on the 24-hour clock even when AM/PM
      // stands beside it.
      case 't': out += formatDateTokens(value, compileDateMask(QStringLiteral("hh:nn:ss"))); break;
      default: break;
    }
  }
  return out;
}

QString formatDate(const QDateTime& value, const QString& mask) {
  if (mask.isEmpty()) return GeneralDate(value);
  // value outlives this call, so its address can be lent to DateValue.
  return formatDateTokens(DateValue{value.date(), value.time(), &value}, compileDateMask(mask));
}

// What kind of mask: date letters without digit placeholders make a date mask; text placeholders a
// text mask.
enum class MaskKind { Number, Date, Text };

// Digit placeholders win over date letters, and date letters over text placeholders, so "0d" is a
// number mask. Quoted and escaped characters do not count. A mask with none of these, such as a
// bare %, is a number mask too.
MaskKind maskKind(const QString& mask) {
  bool digits = false, date = false, text = false;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (c == QLatin1Char('"')) {
      const int end = mask.indexOf(QLatin1Char('"'), i + 1);
      i = end < 0 ? mask.size() : end;
      continue;
    }
    if (c == QLatin1Char('\\')) { ++i; continue; }
    if (c == QLatin1Char('0') || c == QLatin1Char('#')) digits = true;
    else if (c == QLatin1Char('@') || c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!')) text = true;
    else if (isDateLetter(c)) date = true;
  }
  if (digits) return MaskKind::Number;
  if (date) return MaskKind::Date;
  if (text) return MaskKind::Text;
  return MaskKind::Number;
}

QString formatText(const QString& value, const QString& mask) {
  // Only the first section is used for texts.
  const QString section = splitSections(mask).value(0);
  bool leftToRight = false;
  // 0 leaves the case alone; when both marks occur, the last one wins.
  int lower = 0;  // 1 lower, 2 upper
  struct Tok { bool placeholder; QChar ch; QString text; };
  std::vector<Tok> toks;
  for (int i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    if (c == QLatin1Char('!')) leftToRight = true;
    else if (c == QLatin1Char('<')) lower = 1;
    else if (c == QLatin1Char('>')) lower = 2;
    else if (c == QLatin1Char('@') || c == QLatin1Char('&')) toks.push_back({true, c, {}});
    else if (c == QLatin1Char('"')) {
      const int end = section.indexOf(QLatin1Char('"'), i + 1);
      toks.push_back({false, {}, end < 0 ? section.mid(i + 1) : section.mid(i + 1, end - i - 1)});
      i = end < 0 ? section.size() : end;
    } else if (c == QLatin1Char('\\')) {
      if (i + 1 < section.size()) toks.push_back({false, {}, QString(section[++i])});
    } else toks.push_back({false, {}, QString(c)});
  }
  // Case is changed before the length is taken, because toUpper can lengthen a text (ß becomes
  // SS).
  QString v = lower == 1 ? value.toLower() : lower == 2 ? value.toUpper() : value;
  int places = 0;
  for (const auto& t : toks) places += t.placeholder;
  // A mask such as ">" has no places: it changes the case and returns the whole text.
  if (places == 0) return v;
  // Characters beyond the placeholders go with the first (right-to-left fill) or last placeholder.
  std::vector<QString> fill(places);
  const int len = v.size();
  // "ab" in "@@@" fills from the right and gives a blank and then ab; with "!" the blank comes
  // last. "abcd" in "@@" is split from the right into abc and d, so no character is lost.
  if (!leftToRight) {
    for (int p = places - 1, k = len - 1; p >= 0; --p) {
      if (p == 0) { fill[p] = k >= 0 ? v.left(k + 1) : QString(); break; }
      fill[p] = k >= 0 ? QString(v[k--]) : QString();
    }
  } else {
    for (int p = 0, k = 0; p < places; ++p) {
      if (p == places - 1) { fill[p] = k < len ? v.mid(k) : QString(); break; }
      fill[p] = k < len ? QString(v[k++]) : QString();
    }
  }
  QString out;
  int p = 0;
  for (const auto& t : toks) {
    if (!t.placeholder) { out += t.text; continue; }
    const QString& f = fill[p++];
    // An unfilled @ writes a blank, an unfilled & nothing.
    out += f.isEmpty() && t.ch == QLatin1Char('@') ? QStringLiteral(" ") : f;
  }
  return out;
}

// Under a date mask the number is read as a date serial. Otherwise it is passed as inexact, so an
// empty mask gives CStr's text.
QString formatNumberOrDate(double v, const QString& mask) {
  if (!mask.isEmpty() && maskKind(mask) == MaskKind::Date) return formatDate(SerialToDate(v), mask);
  return formatNumber(detail::fromDouble(v), v, false, mask);
}

} // namespace

QString Format(double value, const QString& mask) { return formatNumberOrDate(value, mask); }

// int and long join the long long overload, which keeps all their digits.
QString Format(int value, const QString& mask) { return Format(static_cast<long long>(value), mask); }
QString Format(long value, const QString& mask) { return Format(static_cast<long long>(value), mask); }

QString Format(long long value, const QString& mask) {
  if (!mask.isEmpty() && maskKind(mask) == MaskKind::Date) return formatDate(SerialToDate(double(value)), mask);
  // Goes through text and not through fromDouble, which stops at 15 digits: 1234567890123456789
  // keeps all 19.
  return formatNumber(detail::fromPlain(QString::number(value)), double(value), true, mask);
}

QString Format(Currency value, const QString& mask) {
  if (!mask.isEmpty() && maskKind(mask) == MaskKind::Date) return formatDate(SerialToDate(value.ToDouble()), mask);
  // fromPlain splits at "." alone, so it needs the invariant text, not one with the user's
  // separator.
  return formatNumber(detail::fromPlain(value.ToInvariantString()), value.ToDouble(), true, mask);
}

QString Format(const QDateTime& value, const QString& mask) {
  // A date under a number mask is shown as its serial. A text mask does not qualify and is read by
  // the date tokenizer.
  if (!mask.isEmpty() && maskKind(mask) == MaskKind::Number && !splitSections(mask).value(0).isEmpty()) {
    const double serial = DateToSerial(value);
    return formatNumber(detail::fromDouble(serial), serial, false, mask);
  }
  return formatDate(value, mask);
}

QString Format(const QDate& value, const QString& mask) {
  // a date alone needs no QDateTime (whose local time costs a time-zone look-up) unless the mask
  // shows it as a number or is empty
  if (mask.isEmpty() || (maskKind(mask) == MaskKind::Number && !splitSections(mask).value(0).isEmpty()))
    return Format(QDateTime(value, QTime(0, 0)), mask);
  // No QDateTime is lent, so one is built only if a part such as ww asks for it.
  return formatDateTokens(DateValue{value, QTime(0, 0), nullptr}, compileDateMask(mask));
}

QString Format(const QString& value, const QString& mask) {
  if (mask.isEmpty()) return value;
  // A text mask is applied before any reading as a number: "123" in "@@@@" gives a blank and 123.
  // Numbers are tried before dates, and a text that is neither comes back as it was, without the
  // mask's literals.
  const MaskKind kind = maskKind(mask);
  if (kind == MaskKind::Text) return formatText(value, mask);
  if (IsNumeric(value)) return Format(CDbl(value), mask);
  if (IsDate(value)) return Format(CDate(value), mask);
  return value;
}

// The bytes are read as UTF-8.
QString Format(const char* value, const QString& mask) { return Format(QString::fromUtf8(value), mask); }

QString Format(const QVariant& value, const QString& mask) {
  // An empty value has no number to show, so the fourth section runs with zero: its literals
  // appear and a "0" placeholder shows 0.
  if (!value.isValid() || value.isNull()) {
    const QStringList sections = splitSections(mask);
    return sections.size() >= 4 ? formatNumberSection(detail::DecimalText{}, sections[3]) : QString();
  }
  // Currency's type id is not a compile-time constant, so it cannot be a case of the switch below.
  if (value.metaType() == QMetaType::fromType<Currency>()) return Format(value.value<Currency>(), mask);
  switch (value.typeId()) {
    case QMetaType::QString: return Format(value.toString(), mask);
    case QMetaType::QDate: return Format(value.toDate(), mask);
    case QMetaType::QDateTime: return Format(value.toDateTime(), mask);
    // A time is given the day ZeroDate(), since the date path takes a full date and time.
    case QMetaType::QTime: return Format(QDateTime(ZeroDate(), value.toTime()), mask);
    // Under a mask True counts as -1, so a negative section applies to it.
    case QMetaType::Bool: return mask.isEmpty() ? ToText(value) : Format(value.toBool() ? -1 : 0, mask);
    case QMetaType::Double: case QMetaType::Float: return Format(value.toDouble(), mask);
    default: break;
  }
  // Other types that convert to an integer, such as int, are formatted as one.
  if (value.canConvert<qlonglong>()) return Format(value.toLongLong(), mask);
  return value.toString();
}

// ---- masks read once --------------------------------------------------------------------------

struct FormatMask::Compiled {
  // Kept for text() and for formatText, which reads the mask anew for each value.
  QString mask;
  bool empty = true;
  MaskKind kind = MaskKind::Number;
  // Decides, for a number mask, whether a date is shown as its serial.
  bool firstSectionEmpty = true;
  NumberMask number;
  DateMask date;
  bool hasFourth = false;
  NumberSection fourth;  // what an empty value shows
};

// Delegates so that d is set even without a mask; text() and format() use it unchecked.
FormatMask::FormatMask() : FormatMask(QString()) {}

FormatMask::FormatMask(const QString& mask) {
  auto c = std::make_shared<Compiled>();
  c->mask = mask;
  c->empty = mask.isEmpty();
  if (!c->empty) {
    c->kind = maskKind(mask);
    const QStringList sections = splitSections(mask);
    c->firstSectionEmpty = sections.value(0).isEmpty();
    // Both readings are made whatever the kind, since the value's type is known only in format():
    // under a text mask a double uses number and a date uses date.
    c->number = compileNumberMask(mask);
    c->date = compileDateMask(mask);
    if (sections.size() >= 4) {
      c->hasFourth = true;
      c->fourth = compileNumberSection(sections[3]);
    }
  }
  // From here on the data is const, so copies can share it.
  d = std::move(c);
}

// With a declared destructor the class gets no implicit move operations: moving from a mask copies
// it, and its d is still set afterwards.
FormatMask::~FormatMask() = default;

// The reference holds as long as this mask or a copy that shares its data does.
const QString& FormatMask::text() const { return d->mask; }

namespace {

using Compiled = FormatMask::Compiled;

QString maskedDateTime(const QDateTime& value, const Compiled& c);

// dt is lent to DateValue for the length of this call only.
QString maskedDate(const QDateTime& dt, const Compiled& c) {
  if (c.empty) return GeneralDate(dt);
  return formatDateTokens(DateValue{dt.date(), dt.time(), &dt}, c.date);
}

// With an empty mask c.number.empty is still true, so formatNumber gives the general form.
QString maskedDouble(double v, const Compiled& c) {
  if (!c.empty && c.kind == MaskKind::Date) return maskedDate(SerialToDate(v), c);
  return formatNumber(detail::fromDouble(v), v, false, c.number);
}

QString maskedInteger(long long v, const Compiled& c) {
  if (!c.empty && c.kind == MaskKind::Date) return maskedDate(SerialToDate(double(v)), c);
  return formatNumber(detail::fromPlain(QString::number(v)), double(v), true, c.number);
}

QString maskedCurrency(Currency v, const Compiled& c) {
  if (!c.empty && c.kind == MaskKind::Date) return maskedDate(SerialToDate(v.ToDouble()), c);
  return formatNumber(detail::fromPlain(v.ToInvariantString()), v.ToDouble(), true, c.number);
}

QString maskedDateTime(const QDateTime& value, const Compiled& c) {
  // Same choice as Format makes for a QDateTime, but read from the stored flags instead of
  // scanning the mask again.
  if (!c.empty && c.kind == MaskKind::Number && !c.firstSectionEmpty) {
    const double serial = DateToSerial(value);
    return formatNumber(detail::fromDouble(serial), serial, false, c.number);
  }
  return maskedDate(value, c);
}

// A QDateTime is made up front only for the serial number or the general form; other masks read
// the date with midnight as its time.
QString maskedDateOnly(const QDate& value, const Compiled& c) {
  if (c.empty || (c.kind == MaskKind::Number && !c.firstSectionEmpty)) return maskedDateTime(QDateTime(value, QTime(0, 0)), c);
  return formatDateTokens(DateValue{value, QTime(0, 0), nullptr}, c.date);
}

// Text masks come before the number test and numbers before dates, as in Format for a QString.
QString maskedText(const QString& value, const Compiled& c) {
  if (c.empty) return value;
  if (c.kind == MaskKind::Text) return formatText(value, c.mask);
  if (IsNumeric(value)) return maskedDouble(CDbl(value), c);
  if (IsDate(value)) return maskedDateTime(CDate(value), c);
  return value;
}

} // namespace

// The type tests and their results mirror Format for a QVariant and must stay in step with it, or
// the same mask would give two different texts.
QString FormatMask::format(const QVariant& value) const {
  const Compiled& c = *d;
  // Without a fourth section, and so for an empty mask as well, an empty value gives an empty
  // string.
  if (!value.isValid() || value.isNull()) return c.hasFourth ? formatNumberSection(detail::DecimalText{}, c.fourth) : QString();
  if (value.metaType() == QMetaType::fromType<Currency>()) return maskedCurrency(value.value<Currency>(), c);
  switch (value.typeId()) {
    case QMetaType::QString: return maskedText(value.toString(), c);
    case QMetaType::QDate: return maskedDateOnly(value.toDate(), c);
    case QMetaType::QDateTime: return maskedDateTime(value.toDateTime(), c);
    case QMetaType::QTime: return maskedDateTime(QDateTime(ZeroDate(), value.toTime()), c);
    case QMetaType::Bool: return c.empty ? ToText(value) : maskedInteger(value.toBool() ? -1 : 0, c);
    case QMetaType::Double: case QMetaType::Float: return maskedDouble(value.toDouble(), c);
    default: break;
  }
  if (value.canConvert<qlonglong>()) return maskedInteger(value.toLongLong(), c);
  return value.toString();
}

} // namespace qx::vb
