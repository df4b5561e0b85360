/*
 * Implements the SQL functions that SQLite calls when it runs translated T-SQL and desktop-dialect
 * statements, so that values, rounding, text cutting and error numbers come out as SQL Server
 * gives them. registerFunctions binds them to a connection: most get the FunctionHost as user
 * data, while the session functions get a SessionBinding and pass their call on to the host.
 * Arguments are read by their SQLite storage class, and dates travel as text marked with a
 * subtype. Errors carry their native number inside the message, which splitFunctionError takes out
 * again. Parsed types and LIKE patterns are kept between rows.
 */
#include "platform/db/embedded/Functions.h"

#include "platform/db/embedded/AddedColumn.h"
#include "platform/db/embedded/ColumnValues.h"

#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <vector>

namespace qx::db::embedded {

namespace {

// Marks a text result as a date, since SQLite has no date storage class. fnAdd and convertTo look
// at it to treat such a text as a date where a plain text with the same characters would stay a
// text. The mark belongs to a value passed between functions and is not stored with a column.
constexpr unsigned int kDateSubtype = 'D';

// Valid in functions registered from the Spec table, whose user data is the host. The session
// functions have a SessionBinding there instead, so this and orderOf must not be called from
// fnSessionBound or what it calls.
FunctionHost* hostOf(sqlite3_context* ctx) { return static_cast<FunctionHost*>(sqlite3_user_data(ctx)); }

// The text must be fetched before its size, because sqlite3_value_text16 may convert the value and
// sqlite3_value_bytes16 then measures the converted form. The size is in bytes, hence n / 2 for
// UTF-16 units. SQL NULL gives a null QString.
QString text(sqlite3_value* v) {
  const void* p = sqlite3_value_text16(v);
  const int n = sqlite3_value_bytes16(v);
  return p ? QString(reinterpret_cast<const QChar*>(p), n / 2) : QString();
}

// SQLITE_TRANSIENT makes SQLite copy the characters before the call returns, which is needed
// because callers pass temporaries. A null QString comes out as an empty SQL text, not as NULL;
// substring and fnReplicate count on that.
void resultText(sqlite3_context* ctx, const QString& s) {
  sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

void resultAscii(sqlite3_context* ctx, const char* s, int n) { sqlite3_result_text(ctx, s, n, SQLITE_TRANSIENT); }

// The subtype is set after the text because it marks the result already in place; setting a text
// afterwards would drop it.
void resultDate(sqlite3_context* ctx, const WallClock& w) {
  char buf[kDateTextMax];
  resultAscii(ctx, buf, formatDateTime(w, -1, buf));
  sqlite3_result_subtype(ctx, kDateSubtype);
}

void resultDate(sqlite3_context* ctx, const QDateTime& dt) { resultDate(ctx, wallClockOf(dt)); }

// A text value in the server's own date form, read from the bytes SQLite holds.
bool isoDateOf(sqlite3_value* v, WallClock* w) {
  // The type is tested first so that a number or a blob is not converted to text just to find that
  // it is no date.
  return sqlite3_value_type(v) == SQLITE_TEXT &&
         parseIsoDateTime(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v), w);
}

// SQLite hands back an error as one message, so the native number is packed into the text: number
// 8115 gives "#8115#Arithmetic overflow…", and number 0 adds nothing. The caller must return right
// after this without setting another result.
void fail(sqlite3_context* ctx, long native, const QString& message) {
  const QByteArray m = functionErrorText(native, message).toUtf8();
  sqlite3_result_error(ctx, m.constData(), m.size());
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }
bool anyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (isNull(argv[i])) return true;
  return false;
}

// Goes by storage class, not by content: the text '12' is not numeric here, which is why fnAdd and
// fnIsNumeric try parseNumber on texts separately.
bool isNumeric(sqlite3_value* v) {
  const int t = sqlite3_value_type(v);
  return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2, held as
// 0.30000000000000004, is written 0.3. Integers keep their full 64 bits because they do not pass
// through a double.
QString numberText(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_INTEGER) return QString::number(sqlite3_value_int64(v));
  return QString::number(sqlite3_value_double(v), 'g', 15);
}

QString valueText(sqlite3_value* v) { return isNumeric(v) ? numberText(v) : text(v); }

// The session's order of day, month and year for texts that do not settle it themselves; without a
// host it is day first.
DateOrder orderOf(sqlite3_context* ctx) {
  FunctionHost* h = hostOf(ctx);
  return h ? h->dateOrder() : DateOrder::DMY;
}

// Whether a number of days since 1900 is a datetime (1753-01-01 to 9999-12-31).
bool datetimeDays(double days) { return days >= -53690.0 && days < 2958464.0; }

// A value read as a date: a text in any form SQL Server reads, or a number of days since 1900.
bool dateOf(sqlite3_context* ctx, sqlite3_value* v, QDateTime* out) {
  if (isNumeric(v)) {
    // Fractions are times of day: 1.5 days is 129600000 ms after 1900-01-01 00:00, thus 1900-01-02
    // 12:00. Rounding to the nearest millisecond keeps a fraction such as 1/3 from landing just
    // below its time.
    const double days = sqlite3_value_double(v);
    if (!datetimeDays(days)) return false;
    *out = QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(std::llround(days * 86400000.0)));
    return true;
  }
  // The server's own form is tried first as it can be read from SQLite's bytes without building a
  // QString; it also has one reading whatever the session's date order. Other spellings go through
  // parseDateTime with that order.
  if (WallClock w; isoDateOf(v, &w)) {
    *out = toDateTime(w);
    return true;
  }
  return parseDateTime(text(v), 0, orderOf(ctx), out);
}

// Reads a date or sets the error, so on false the caller just returns. A number outside the
// datetime range is told apart from an unreadable text: the first is error 8115, the second 241.
bool requireDate(sqlite3_context* ctx, sqlite3_value* v, QDateTime* out) {
  if (isNumeric(v) && !datetimeDays(sqlite3_value_double(v))) {
    fail(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type datetime."));
    return false;
  }
  if (dateOf(ctx, v, out)) return true;
  fail(ctx, 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
  return false;
}

// The longest text the string functions make, as SPACE and REPLICATE give at most 8000 characters.
constexpr qint64 kMaxText = 8000;

// An argument SQL Server takes as int (a length, a position, a count): beyond int, its overflow error.
bool intArg(sqlite3_context* ctx, sqlite3_value* v, qint64* out) {
  qint64 i = 0;
  if (sqlite3_value_type(v) == SQLITE_INTEGER) {
    i = sqlite3_value_int64(v);
  } else {
    const double d = std::trunc(sqlite3_value_double(v));
    // Written as a negated range test so that a value which is not comparable fails it too. The
    // out-of-range marker INT_MAX + 1 then leads to the error below, and the cast to an integer is
    // done just for doubles known to fit, since casting a larger one is undefined. Fractions were
    // cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (!(d >= double(INT_MIN) && d <= double(INT_MAX))) i = qint64(INT_MAX) + 1;
    else i = qint64(d);
  }
  if (i < INT_MIN || i > INT_MAX) {
    fail(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type int."));
    return false;
  }
  *out = i;
  return true;
}

// ---- '+' ----

void fnAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // NULL wins before types are looked at, so NULL + 'a' is NULL.
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  sqlite3_value* a = argv[0];
  sqlite3_value* b = argv[1];
  const bool na = isNumeric(a), nb = isNumeric(b);
  // Without a number '+' joins. Two blobs join as bytes and stay a blob; a blob with a text, or
  // two texts, join as text, so '1' + '2' is '12', not 3.
  if (!na && !nb) {
    if (sqlite3_value_type(a) == SQLITE_BLOB && sqlite3_value_type(b) == SQLITE_BLOB) {
      QByteArray r(static_cast<const char*>(sqlite3_value_blob(a)), sqlite3_value_bytes(a));
      r.append(static_cast<const char*>(sqlite3_value_blob(b)), sqlite3_value_bytes(b));
      return sqlite3_result_blob(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
    }
    return resultText(ctx, text(a) + text(b));
  }
  if (na && nb) {
    if (sqlite3_value_type(a) == SQLITE_INTEGER && sqlite3_value_type(b) == SQLITE_INTEGER) {
      qint64 r;
      // The builtin reports overflow instead of wrapping. A sum past 64 bits becomes error 8115
      // rather than sliding into a double, which is what SQLite's own '+' would do.
      if (__builtin_add_overflow(sqlite3_value_int64(a), sqlite3_value_int64(b), &r))
        return fail(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type bigint."));
      return sqlite3_result_int64(ctx, r);
    }
    return sqlite3_result_double(ctx, sqlite3_value_double(a) + sqlite3_value_double(b));
  }
  // a text and a number: a date moves by days, a number in text adds; anything else is an error
  sqlite3_value* t = na ? b : a;
  sqlite3_value* n = na ? a : b;
  const QString s = text(t);
  double dv = 0;
  qint64 iv = 0;
  bool isInt = false;
  // The order of attempts decides the meaning: a text marked as a date skips the number reading
  // and goes straight to the date branch, while an unmarked one is a number if parseNumber takes
  // it and a date only after that.
  if (sqlite3_value_subtype(t) != kDateSubtype && parseNumber(s, &dv, &iv, &isInt)) {
    qint64 r;
    if (isInt && sqlite3_value_type(n) == SQLITE_INTEGER) {
      if (__builtin_add_overflow(iv, sqlite3_value_int64(n), &r))
        return fail(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type bigint."));
      return sqlite3_result_int64(ctx, r);
    }
    return sqlite3_result_double(ctx, dv + sqlite3_value_double(n));
  }
  QDateTime dt;
  if (parseDateTime(s, 0, orderOf(ctx), &dt)) {
    const double days = sqlite3_value_double(n);
    // The bound of 4 million days exceeds the whole span from 1753 to 9999 (about 3.01 million),
    // so a larger move could not end in range anyway, and below it the product in milliseconds (at
    // most about 3.5e14) fits a 64-bit integer. A larger move gives an invalid date, which the
    // next test reports as error 517. Adding 0.5 moves by 43200000 ms, twelve hours.
    const QDateTime moved = std::fabs(days) < 4e6 ? dt.addMSecs(qint64(std::llround(days * 86400000.0))) : QDateTime();
    if (!moved.isValid() || moved.date().year() < 1753 || moved.date().year() > 9999)
      return fail(ctx, 517, QStringLiteral("Adding a value to a 'datetime' column caused an overflow."));
    return resultDate(ctx, moved);
  }
  // Reached by a text that is neither number nor date, such as 'abc' + 1. The quoted value is cut
  // to 60 characters to bound the message.
  fail(ctx, 245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type int.").arg(s.left(60)));
}

// ---- CONVERT / CAST ----

struct TypeArg {
  // The type's lower-case name without its parentheses; empty when the text did not have the form
  // of a type, in which case convertTo finds no branch by name.
  QString name;
  // The numbers in parentheses, as written: `a` is the length or precision, `b` the scale. -1
  // means not given and -2 means max, so code that applies a length tests for len > 0.
  int a = -1, b = -1;
  SqlType sql;     // the numbers and dates, converted and checked as a column of the type keeps them
  SqlType source;  // the value's type where the front end knew it ("int|nvarchar")
};

// Takes the target type and, after a '|', the type of the value. For "decimal(10, 2)|int" the name
// is "decimal", a is 10, b is 2, and the source is that of "int".
TypeArg parseTypeArg(const QString& text) {
  TypeArg r;
  const QString t = text.section('|', 0, 0);
  r.source = sqlTypeOf(text.section('|', 1));
  static const QRegularExpression re(QStringLiteral("^([a-z_0-9]+)(?:\\((\\w+)(?:,(\\w+))?\\))?$"));
  // Lower-casing and removing spaces first lets the expression stay simple: "Decimal (10, 2)" is
  // matched as "decimal(10,2)".
  const auto m = re.match(t.trimmed().toLower().remove(' '));
  if (!m.hasMatch()) return r;
  r.name = m.captured(1);
  if (!m.captured(2).isEmpty()) r.a = m.captured(2) == QLatin1String("max") ? -2 : m.captured(2).toInt();
  if (!m.captured(3).isEmpty()) r.b = m.captured(3).toInt();
  r.sql = sqlTypeOf(r.name);
  if (r.sql.kind == SqlType::Decimal) {
    // Plain decimal is (18,0). Precision is capped at 38 and the scale at the precision, so
    // decimal(50,45) is read as (38,38) and decimal(10,20) as (10,10).
    r.sql.precision = r.a > 0 ? std::min(r.a, 38) : 18;
    r.sql.scale = r.b >= 0 ? std::min(r.b, r.sql.precision) : 0;
  }
  // float(1) to float(24) are single precision in T-SQL; float without a number, or with 25 and
  // above, keeps the double kind.
  if (r.sql.kind == SqlType::Float && r.a > 0 && r.a <= 24) r.sql.kind = SqlType::Real;
  return r;
}

// The last few types read, by their texts: SQLite lets go of what a statement keeps for a constant
// when the statement is reset, and a statement run once for each row (an INSERT bound with every
// row's values) would otherwise read its type again for every row.
const TypeArg& recentTypeArg(sqlite3_value* v) {
  struct Read {
    QByteArray text;
    TypeArg arg;
  };
  // Eight slots per thread, filled in rotation, so no lock is needed. A returned reference points
  // into a slot and lasts until eight further types have been read on the same thread; keep a copy
  // for longer use, as typeArg does.
  thread_local Read recent[8];
  thread_local int next = 0;
  const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  const int n = sqlite3_value_bytes(v);
  const QByteArrayView key = p ? QByteArrayView(p, n) : QByteArrayView();
  // A null text marks a slot not yet filled. Without that test an empty key would equal an unused
  // slot and take its default TypeArg.
  for (const Read& r : recent)
    if (!r.text.isNull() && r.text == key) return r.arg;
  Read& r = recent[next];
  next = (next + 1) % 8;
  // The copy has to come before text(v) below: that call may convert the value to UTF-16, after
  // which the bytes `key` looks at are no longer valid.
  r.text = key.toByteArray();
  if (r.text.isNull()) r.text = QByteArray("");  // a null type reads as an empty one
  r.arg = parseTypeArg(text(v));
  return r.arg;
}

// CONVERT's type, read once per statement where it is a constant (as it always is in T-SQL).
const TypeArg& typeArg(sqlite3_context* ctx, sqlite3_value* v) {
  // Slot 0 of the auxiliary data belongs to the first argument, the type. SQLite drops it by
  // itself when that argument is not constant, so a hit is known to be for the same type text.
  if (auto* t = static_cast<TypeArg*>(sqlite3_get_auxdata(ctx, 0))) return *t;
  const TypeArg& read = recentTypeArg(v);
  // SQLite owns the copy from here and may delete it at once if it does not keep it. That is why
  // the pointer is asked for again below instead of being held in a variable.
  sqlite3_set_auxdata(ctx, 0, new TypeArg(read), [](void* p) { delete static_cast<TypeArg*>(p); });
  if (auto* t = static_cast<TypeArg*>(sqlite3_get_auxdata(ctx, 0))) return *t;
  return read;  // not kept by SQLite (not a constant)
}

// Halves go away from zero: with one decimal 0.25 becomes 0.3 and -0.25 becomes -0.3.
double roundAway(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

// The branches run in a fixed order: the text types here, then the numbers and main date types in
// convertValue, then the remaining dates, binary, uniqueidentifier and sql_variant, and error 243
// for a name none of them took. Each path sets one result or one error. `typeValue` serves the
// error message alone.
void convertTo(sqlite3_context* ctx, const TypeArg& t, sqlite3_value* typeValue, sqlite3_value* v, int style,
               bool hasStyle) {
  if (isNull(v)) return sqlite3_result_null(ctx);
  const QString& n = t.name;
  const int vt = sqlite3_value_type(v);
  static const QSet<QString> texts = {"char", "varchar", "nchar", "nvarchar", "text", "ntext", "sysname"};
  if (texts.contains(n)) {
    // A character type without a length is 30 long in a conversion, as in T-SQL, and sysname is
    // 128. With max (-2), and with text or ntext (-1), the value stays below zero, so the len > 0
    // tests skip both cutting and padding.
    int len = t.a;
    if (len == -1 && (n == QLatin1String("varchar") || n == QLatin1String("nvarchar") || n == QLatin1String("char") ||
                      n == QLatin1String("nchar")))
      len = 30;
    if (n == QLatin1String("sysname")) len = 128;
    const bool fixed = n == QLatin1String("char") || n == QLatin1String("nchar");
    // a date in the server's own form, written without building a text
    if (WallClock w; (sqlite3_value_subtype(v) == kDateSubtype || hasStyle) && isoDateOf(v, &w)) {
      char buf[kDateTextMax + 8];
      // Style 0 applies when none was given. A date cut by the length is normal use: varchar(10)
      // keeps the first ten characters of the formatted date.
      int size = formatDateTime(w, hasStyle ? style : 0, buf);
      if (len > 0 && size > len) size = len;
      if (len > 0 && fixed && size < len) {
        QString padded = QString::fromLatin1(buf, size);
        return resultText(ctx, padded.leftJustified(len, ' '));
      }
      return resultAscii(ctx, buf, size);
    }
    QString s;
    QDateTime dt;
    // Catches dates in other spellings than the server's own. A text is reformatted only when it
    // is marked as a date or a style was given; otherwise '01/02/2024' converted to varchar stays
    // as it is written.
    if (vt == SQLITE_TEXT && (sqlite3_value_subtype(v) == kDateSubtype || hasStyle) &&
        parseDateTime(text(v), 0, orderOf(ctx), &dt) && (sqlite3_value_subtype(v) == kDateSubtype || hasStyle)) {
      s = formatDateTime(dt, hasStyle ? style : 0);
    } else if (vt == SQLITE_BLOB) {
      // Latin-1 maps each byte to one character, so bytes above 127 survive; reading them as UTF-8
      // could replace them.
      s = QString::fromLatin1(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    } else if (vt == SQLITE_FLOAT && hasStyle && (style == 1 || style == 2)) {
      // Styles 1 and 2 ask for scientific notation with 8 and 16 digits. One digit stands before
      // the point, hence 7 and 15 decimals: 123.456 in style 1 is 1.2345600e+02.
      s = QString::number(sqlite3_value_double(v), 'e', style == 1 ? 7 : 15);
    } else {
      s = valueText(v);
    }
    // Cut first, then pad: varchar(3) of 'abcd' is 'abc', and char(5) of 'abc' gains two spaces.
    // The variable-length types are not padded.
    if (len > 0 && s.size() > len) s.truncate(len);
    if (len > 0 && fixed && s.size() < len) s = s.leftJustified(len, ' ');
    return resultText(ctx, s);
  }
  // True means the conversion is finished and ctx holds its outcome; false means the type is not
  // one it handles and the branches below are tried.
  if (convertValue(ctx, v, t.sql, t.source, hasStyle ? style : 0)) return;
  // the date types other than datetime, smalldatetime and date (which convertValue keeps)
  static const QSet<QString> dates = {"time", "datetime2", "datetimeoffset"};
  if (dates.contains(n)) {
    QDateTime dt;
    bool ok = false;
    if (vt == SQLITE_INTEGER || vt == SQLITE_FLOAT) {
      // Tested before dateOf, which would just return false for such a number and lead to error
      // 241 for a failed text conversion instead of the overflow error.
      if (!datetimeDays(sqlite3_value_double(v)))
        return fail(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(n));
      ok = dateOf(ctx, v, &dt);
    } else if (WallClock w; isoDateOf(v, &w)) {
      ok = (dt = toDateTime(w), true);
    } else {
      ok = parseDateTime(text(v), hasStyle ? style : 0, orderOf(ctx), &dt);
    }
    if (!ok) return fail(ctx, 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
    // time keeps whole seconds and returns a plain text; the other two types return a marked date,
    // which '+' and a later CONVERT still recognise.
    if (n == QLatin1String("time")) return resultText(ctx, dt.time().toString(QStringLiteral("HH:mm:ss")));
    return resultDate(ctx, dt);
  }
  if (n == QLatin1String("binary") || n == QLatin1String("varbinary") || n == QLatin1String("image")) {
    if (vt == SQLITE_BLOB) return sqlite3_result_value(ctx, v);
    const QByteArray b = text(v).toLatin1();
    return sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  }
  if (n == QLatin1String("uniqueidentifier")) return resultText(ctx, valueText(v));
  if (n == QLatin1String("sql_variant")) return sqlite3_result_value(ctx, v);
  // The name is taken from the argument again because t.name was lower-cased, so the message shows
  // the type as the statement spelled it.
  fail(ctx, 243, QStringLiteral("Type %1 is not a defined system type.").arg(text(typeValue).section('|', 0, 0)));
}

void fnConvert(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // A NULL style counts as no style, not as style 0. The difference shows for an unmarked text
  // that reads as a date: with a style it is reformatted, without one it is left alone.
  const bool hasStyle = argc > 2 && !isNull(argv[2]);
  convertTo(ctx, typeArg(ctx, argv[0]), argv[0], argv[1], hasStyle ? sqlite3_value_int(argv[2]) : 0, hasStyle);
}

// ---- texts ----

QString rtrimmed(const QString& s) {
  // Trims spaces alone, not tabs or line ends, since LEN ignores just trailing spaces: 'ab  ' has
  // length 2 and '  ab' has length 4.
  int n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.left(n);
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) return sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
  sqlite3_result_int64(ctx, rtrimmed(valueText(argv[0])).size());
}

// Storage size, so trailing spaces count, unlike in fnLen. Texts are measured as two bytes per
// UTF-16 unit, whatever encoding SQLite holds: 'abc' gives 6.
void fnDataLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
  switch (sqlite3_value_type(argv[0])) {
  case SQLITE_NULL: return sqlite3_result_null(ctx);
  case SQLITE_BLOB: return sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
  case SQLITE_INTEGER: return sqlite3_result_int(ctx, 4);
  case SQLITE_FLOAT: return sqlite3_result_int(ctx, 8);
  default: return sqlite3_result_int64(ctx, text(argv[0]).size() * 2);
  }
}

// Positions are 1-based and both ends inclusive. The end is worked out from the start as given,
// before it is raised to 1, so a start below 1 uses up length: start -1 with length 4 ends at 2
// and returns the first two characters. An end before the start returns an empty value. With
// `toEnd` the length is ignored.
void substring(sqlite3_context* ctx, sqlite3_value* v, qint64 start, qint64 len, bool toEnd) {
  if (len < 0) return fail(ctx, 537, QStringLiteral("Invalid length parameter passed to the LEFT or SUBSTRING function."));
  if (sqlite3_value_type(v) == SQLITE_BLOB) {
    const QByteArray b(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    const qint64 from = std::max<qint64>(start, 1);
    const qint64 to = toEnd ? b.size() : std::min<qint64>(start + len - 1, b.size());
    const QByteArray r = to >= from ? b.mid(from - 1, to - from + 1) : QByteArray();
    return sqlite3_result_blob(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
  }
  const QString s = valueText(v);
  const qint64 from = std::max<qint64>(start, 1);
  const qint64 to = toEnd ? s.size() : std::min<qint64>(start + len - 1, s.size());
  resultText(ctx, to >= from ? s.mid(from - 1, to - from + 1) : QString());
}

void fnSubstring(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  qint64 start = 0, len = 0;
  // start and len both fit int after intArg, so start + len - 1 in substring cannot overflow its
  // 64-bit sum. On false the error is already set.
  if (!intArg(ctx, argv[1], &start) || (argc > 2 && !intArg(ctx, argv[2], &len))) return;
  substring(ctx, argv[0], start, len, argc < 3);
}

void fnLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  qint64 len = 0;
  if (!intArg(ctx, argv[1], &len)) return;
  substring(ctx, argv[0], 1, len, false);
}

void fnRight(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  qint64 n = 0;
  if (!intArg(ctx, argv[1], &n)) return;
  // Negative lengths are refused here with RIGHT's own error number; LEFT leaves that check to
  // substring, which gives 537.
  if (n < 0) return fail(ctx, 536, QStringLiteral("Invalid length parameter passed to the RIGHT function."));
  const QString s = valueText(argv[0]);
  resultText(ctx, s.right(int(std::min<qint64>(n, s.size()))));
}

void fnCharIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const QString find = valueText(argv[0]);
  const QString in = valueText(argv[1]);
  qint64 start = 1;
  if (argc > 2 && !intArg(ctx, argv[2], &start)) return;
  if (start < 1) start = 1;
  // An empty search text is not found, and a start past the end finds nothing. Otherwise indexOf's
  // -1 turns into 0 and index 0 into position 1 by the + 1 below.
  if (find.isEmpty() || start > in.size()) return sqlite3_result_int(ctx, 0);
  const int p = in.indexOf(find, int(start - 1), Qt::CaseInsensitive);
  sqlite3_result_int(ctx, p + 1);
}

// Access's InStr([start,] text, find)
void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  qint64 start = 1;
  int a = 0;
  // With three arguments the start comes first and shifts the other two by one. Mind that the
  // searched text precedes the text to find, the reverse of fnCharIndex.
  if (argc == 3) {
    if (!intArg(ctx, argv[0], &start)) return;
    a = 1;
  }
  const QString in = valueText(argv[a]);
  const QString find = valueText(argv[a + 1]);
  if (start < 1) start = 1;
  // One past the end is still allowed, so an empty `find` is found at the start position, where
  // fnCharIndex would give 0.
  if (start > in.size() + 1) return sqlite3_result_int(ctx, 0);
  const int p = in.indexOf(find, int(start - 1), Qt::CaseInsensitive);
  sqlite3_result_int(ctx, p + 1);
}

void fnSpace(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  qint64 n = 0;
  if (!intArg(ctx, argv[0], &n)) return;
  if (n < 0) return sqlite3_result_null(ctx);
  resultText(ctx, QString(int(std::min(n, kMaxText)), ' '));
}

// REPLICATE's result is cut at the longest text, as SQL Server cuts one that is not of a max type.
void fnReplicate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  qint64 n = 0;
  if (!intArg(ctx, argv[1], &n)) return;
  if (n < 0) return sqlite3_result_null(ctx);
  const QString s = valueText(argv[0]);
  // Besides being the right answer, this keeps the division below from dividing by zero.
  if (s.isEmpty()) return resultText(ctx, QString());
  // Repeats just enough to reach the limit, rounded up, before cutting, so a huge count does not
  // build a huge text. For 'abc' the most is (8000 + 2) / 3 = 2667 times, 8001 characters, cut to
  // 8000.
  const qint64 times = std::min(n, (kMaxText + s.size() - 1) / s.size());
  resultText(ctx, s.repeated(int(times)).left(int(kMaxText)));
}

void fnReverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  QString s = valueText(argv[0]);
  std::reverse(s.begin(), s.end());
  resultText(ctx, s);
}

void fnStuff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The replacement is left out of this test on purpose: NULL there means that the characters are
  // deleted and nothing put in, as the null QString below does.
  if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
  const QString s = valueText(argv[0]);
  qint64 start = 0, len = 0;
  if (!intArg(ctx, argv[1], &start) || !intArg(ctx, argv[2], &len)) return;
  if (start < 1 || start > s.size() || len < 0) return sqlite3_result_null(ctx);
  const QString repl = isNull(argv[3]) ? QString() : valueText(argv[3]);
  QString r = s;
  // The length is held to what is left of the text: STUFF('abcdef', 2, 10, 'X') removes min(10, 5)
  // characters and gives 'aX'.
  r.replace(int(start - 1), int(std::min<qint64>(len, s.size() - start + 1)), repl);
  resultText(ctx, r);
}

// STR's length is held to the longest text; a negative length or number of decimals gives NULL.
void fnStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  qint64 len = 10, dec = 0;
  if ((argc > 1 && !intArg(ctx, argv[1], &len)) || (argc > 2 && !intArg(ctx, argv[2], &dec))) return;
  if (len < 0 || dec < 0) return sqlite3_result_null(ctx);
  len = std::min(len, kMaxText);
  dec = std::min<qint64>(dec, 16);
  const double v = sqlite3_value_double(argv[0]);
  QString s = std::isfinite(v) && std::fabs(v) < 1e300 ? QString::number(roundAway(v, int(dec)), 'f', int(dec)) : QString();
  // A number that does not fit the width is shown as stars rather than cut, which would print a
  // wrong value: STR(12345, 3) is '***'. One that fits is padded on the left: STR(123.456, 6, 1)
  // is ' 123.5'.
  if (s.isEmpty() || s.size() > len) s = QString(int(len), '*');
  resultText(ctx, s.rightJustified(int(len), ' '));
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  resultText(ctx, valueText(argv[0]).toUpper());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  resultText(ctx, valueText(argv[0]).toLower());
}

void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  QString s = valueText(argv[0]);
  const QString find = valueText(argv[1]);
  // QString::replace with an empty search text would insert the replacement between the
  // characters, so this case must leave before it.
  if (find.isEmpty()) return resultText(ctx, s);
  s.replace(find, valueText(argv[2]), Qt::CaseInsensitive);
  resultText(ctx, s);
}

void fnQuoteName(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  QString s = valueText(argv[0]);
  const QString q = argc > 1 && !isNull(argv[1]) ? valueText(argv[1]) : QStringLiteral("[");
  // Names longer than 128, the limit of sysname, give NULL, as does a quote character that none of
  // the lines below knows. Just the closing character needs doubling: a]b becomes [a]]b].
  if (s.size() > 128) return sqlite3_result_null(ctx);
  if (q == QLatin1String("[") || q == QLatin1String("]")) return resultText(ctx, '[' + s.replace(']', QStringLiteral("]]")) + ']');
  if (q == QLatin1String("'")) return resultText(ctx, '\'' + s.replace('\'', QStringLiteral("''")) + '\'');
  if (q == QLatin1String("\"")) return resultText(ctx, '"' + s.replace('"', QStringLiteral("\"\"")) + '"');
  sqlite3_result_null(ctx);
}

void fnNewId(sqlite3_context* ctx, int, sqlite3_value**) {
  resultText(ctx, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

// ---- numbers ----

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  const int n = argc > 1 && !isNull(argv[1]) ? sqlite3_value_int(argv[1]) : 0;
  const bool truncate = argc > 2 && !isNull(argv[2]) && sqlite3_value_int(argv[2]) != 0;
  const double f = std::pow(10.0, n);
  // Decimals do not change an integer, and returning the value itself avoids a trip through a
  // double, which would lose digits beyond 2^53.
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && n >= 0) return sqlite3_result_value(ctx, argv[0]);
  const double v = sqlite3_value_double(argv[0]);
  // A negative number of places rounds left of the point: ROUND(1250, -2) scales to 12.5, rounds
  // to 13 and gives 1300; with truncation it gives 1200.
  const double r = truncate ? std::trunc(v * f) / f : std::round(v * f) / f;
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
    // 9.2e18 lies just under the largest 64-bit integer, so the cast below is defined. The negated
    // test also catches a result that is not a number.
    if (!(std::fabs(r) < 9.2e18))
      return fail(ctx, 8115, QStringLiteral("Arithmetic overflow error converting expression to data type bigint."));
    return sqlite3_result_int64(ctx, qint64(r));
  }
  sqlite3_result_double(ctx, r);
}

// Shared by ceiling, floor and fix, which differ in the direction alone: for -2.5 they give -2, -3
// and -2. Whole results return as integers while they fit 64 bits and as doubles beyond that. A
// text has to be a complete number for parseNumber, or error 8114 follows.
void roundWith(sqlite3_context* ctx, sqlite3_value* v, double (*fn)(double)) {
  if (isNull(v)) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_result_value(ctx, v);
  double d = 0;
  if (sqlite3_value_type(v) == SQLITE_FLOAT) d = sqlite3_value_double(v);
  else if (!parseNumber(text(v), &d, nullptr, nullptr)) return fail(ctx, 8114, QStringLiteral("Error converting data type varchar to float."));
  const double r = fn(d);
  if (std::fabs(r) < 9.2e18) return sqlite3_result_int64(ctx, qint64(r));
  sqlite3_result_double(ctx, r);
}

void fnCeiling(sqlite3_context* ctx, int, sqlite3_value** argv) { roundWith(ctx, argv[0], [](double d) { return std::ceil(d); }); }
void fnFloor(sqlite3_context* ctx, int, sqlite3_value** argv) { roundWith(ctx, argv[0], [](double d) { return std::floor(d); }); }
void fnFix(sqlite3_context* ctx, int, sqlite3_value** argv) { roundWith(ctx, argv[0], [](double d) { return std::trunc(d); }); }

void fnSquare(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  const double d = sqlite3_value_double(argv[0]);
  sqlite3_result_double(ctx, d * d);
}

void fnPower(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const double r = std::pow(sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1]));
  // The result takes the type of the base, as in T-SQL, so the fraction is lost for an integer
  // base: POWER(2, -1) is 0, while POWER(2.0, -1) is 0.5.
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && std::fabs(r) < 9.2e18) return sqlite3_result_int64(ctx, qint64(r));
  sqlite3_result_double(ctx, r);
}

void fnIsNumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // The IS… functions answer 0 for NULL instead of passing NULL on.
  if (isNull(argv[0])) return sqlite3_result_int(ctx, 0);
  if (isNumeric(argv[0])) return sqlite3_result_int(ctx, 1);
  sqlite3_result_int(ctx, parseNumber(text(argv[0]), nullptr, nullptr, nullptr) ? 1 : 0);
}

void fnIsDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // A number is refused here although dateOf would read one as days since 1900.
  if (isNull(argv[0]) || isNumeric(argv[0])) return sqlite3_result_int(ctx, 0);
  QDateTime dt;
  sqlite3_result_int(ctx, parseDateTime(text(argv[0]), 0, orderOf(ctx), &dt) ? 1 : 0);
}

// ---- dates ----

void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**) { resultDate(ctx, QDateTime::currentDateTime()); }
void fnGetUtcDate(sqlite3_context* ctx, int, sqlite3_value**) { resultDate(ctx, QDateTime::currentDateTimeUtc().toLocalTime().toUTC()); }
void fnToday(sqlite3_context* ctx, int, sqlite3_value**) { resultDate(ctx, QDateTime(QDate::currentDate(), QTime(0, 0))); }

// The part name of DATEADD, DATEDIFF, DATEPART: the same constant on every row of a statement.
const QString& partName(sqlite3_value* v) {
  // Remembers one name per thread and compares raw bytes, so rows after the first cost a memcmp.
  // The reference returned changes when a call on the same thread brings another name; fnDateName
  // takes a copy. Names are matched later in lower case, and a null value reads as an empty name.
  thread_local QByteArray lastBytes;
  thread_local QString last;
  const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  const int n = sqlite3_value_bytes(v);
  if (!p || n != lastBytes.size() || std::memcmp(p, lastBytes.constData(), size_t(n)) != 0) {
    lastBytes = QByteArray(p ? p : "", n);
    last = QString::fromUtf8(lastBytes);
  }
  return last;
}

QDateTime addPart(const QDateTime& dt, const QString& part, qint64 n) {
  // about how many days the move is: one beyond the whole datetime range gives no date
  static const QHash<QString, double> daysPer = {{"year", 366},       {"quarter", 92},  {"month", 31},        {"week", 7},
                                                 {"day", 1},          {"dayofyear", 1}, {"weekday", 1},       {"hour", 1.0 / 24},
                                                 {"minute", 1.0 / 1440}, {"second", 1.0 / 86400}, {"millisecond", 1.0 / 86400000}};
  // The range from year 100 to 9999, the widest a caller accepts, is about 3.62 million days, so a
  // larger move cannot give an accepted date. Stopping here also keeps the int casts and products
  // below small: for years the count is at most about 10100. An unknown part has weight 0, passes
  // this test and ends in the invalid date at the bottom.
  if (std::fabs(double(n) * daysPer.value(part, 0)) > 3.7e6) return QDateTime();
  if (part == QLatin1String("year")) return dt.addYears(int(n));
  if (part == QLatin1String("quarter")) return dt.addMonths(int(n * 3));
  // Qt moves to the last day of a shorter month: one month after January 31 is the last day of
  // February. Quarters and years rely on the same rule.
  if (part == QLatin1String("month")) return dt.addMonths(int(n));
  if (part == QLatin1String("week")) return dt.addDays(n * 7);
  if (part == QLatin1String("day") || part == QLatin1String("dayofyear") || part == QLatin1String("weekday")) return dt.addDays(n);
  if (part == QLatin1String("hour")) return dt.addSecs(n * 3600);
  if (part == QLatin1String("minute")) return dt.addSecs(n * 60);
  if (part == QLatin1String("second")) return dt.addSecs(n);
  if (part == QLatin1String("millisecond")) return dt.addMSecs(n);
  return QDateTime();
}

// Weeks counted from Sunday, as SQL Server counts them with its default first day of the week.
qint64 weekIndex(const QDate& d) {
  const qint64 jd = d.toJulianDay();
  return (jd + 1) / 7;  // Julian day 0 is a Monday; shifting by one makes weeks start on Sunday
}

// Counts the boundaries crossed between the two moments, not the time elapsed: from 2023-12-31 to
// 2024-01-01 is one year, one quarter, one month and one day. From Saturday 2024-01-06 to Sunday
// 2024-01-07 is one week. The result is negative when `b` is earlier.
qint64 diffParts(const QDateTime& a, const QDateTime& b, const QString& part) {
  const QDate da = a.date(), db = b.date();
  if (part == QLatin1String("year")) return db.year() - da.year();
  if (part == QLatin1String("quarter")) return (db.year() * 4 + (db.month() - 1) / 3) - (da.year() * 4 + (da.month() - 1) / 3);
  if (part == QLatin1String("month")) return (db.year() * 12 + db.month()) - (da.year() * 12 + da.month());
  if (part == QLatin1String("week")) return weekIndex(db) - weekIndex(da);
  if (part == QLatin1String("day") || part == QLatin1String("dayofyear") || part == QLatin1String("weekday")) return da.daysTo(db);
  const qint64 days = da.daysTo(db);
  const qint64 msA = a.time().msecsSinceStartOfDay(), msB = b.time().msecsSinceStartOfDay();
  // Each time is divided on its own before subtracting, which is what counts boundaries: 23:59 to
  // 00:01 the next day gives 24 + 0 - 23 = 1 hour, where dividing the two-minute difference would
  // give 0. Minutes and seconds work the same way.
  if (part == QLatin1String("hour")) return days * 24 + msB / 3600000 - msA / 3600000;
  if (part == QLatin1String("minute")) return days * 1440 + msB / 60000 - msA / 60000;
  if (part == QLatin1String("second")) return days * 86400 + msB / 1000 - msA / 1000;
  return days * 86400000 + msB - msA;
}

int partOf(const QDateTime& dt, const QString& part) {
  const QDate d = dt.date();
  const QTime t = dt.time();
  if (part == QLatin1String("year")) return d.year();
  if (part == QLatin1String("quarter")) return (d.month() - 1) / 3 + 1;
  if (part == QLatin1String("month")) return d.month();
  if (part == QLatin1String("dayofyear")) return d.dayOfYear();
  if (part == QLatin1String("day")) return d.day();
  // January 1 is in week 1 whatever its weekday, and the number rises at each Sunday: in 2022,
  // which began on a Saturday, January 2 is already in week 2.
  if (part == QLatin1String("week")) return int(weekIndex(d) - weekIndex(QDate(d.year(), 1, 1))) + 1;
  if (part == QLatin1String("weekday")) return d.dayOfWeek() % 7 + 1;  // Sunday 1 … Saturday 7
  if (part == QLatin1String("hour")) return t.hour();
  if (part == QLatin1String("minute")) return t.minute();
  if (part == QLatin1String("second")) return t.second();
  if (part == QLatin1String("millisecond")) return t.msec();
  return 0;
}

void fnDateAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  QDateTime dt;
  // The date is read before the count, so when both are bad the date's error is the one reported.
  if (!requireDate(ctx, argv[2], &dt)) return;
  qint64 n = 0;
  if (!intArg(ctx, argv[1], &n)) return;
  const QDateTime r = addPart(dt, partName(argv[0]), n);
  if (!r.isValid() || r.date().year() > 9999 || r.date().year() < 1753)
    return fail(ctx, 517, QStringLiteral("Adding a value to a 'datetime' column caused an overflow."));
  resultDate(ctx, r);
}

void fnDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  QDateTime a, b;
  if (!requireDate(ctx, argv[1], &a) || !requireDate(ctx, argv[2], &b)) return;
  // DATEDIFF gives an int, as SQL Server's
  const qint64 d = diffParts(a, b, partName(argv[0]));
  // Reached easily with small parts: 25 days are 2160000000 milliseconds, more than the 2147483647
  // an int holds.
  if (d < INT_MIN || d > INT_MAX)
    return fail(ctx, 535, QStringLiteral("The datediff function resulted in an overflow. The number of dateparts separating two date/time"
                                         " instances is too large. Try to use datediff with a less precise datepart."));
  sqlite3_result_int64(ctx, d);
}

void fnDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  QDateTime dt;
  if (!requireDate(ctx, argv[1], &dt)) return;
  sqlite3_result_int(ctx, partOf(dt, partName(argv[0])));
}

void fnDateName(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  QDateTime dt;
  if (!requireDate(ctx, argv[1], &dt)) return;
  // A copy rather than a reference, so the name stays put through the rest of the function.
  const QString part = partName(argv[0]);
  static const char* const months[] = {"January", "February", "March", "April", "May", "June", "July",
                                       "August", "September", "October", "November", "December"};
  static const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // Months and weekdays are given in English whatever the system's language; the remaining parts
  // are the DATEPART number as text. The weekday table starts at Sunday, to which Qt's 7 is folded
  // by % 7.
  if (part == QLatin1String("month")) return resultText(ctx, QString::fromLatin1(months[dt.date().month() - 1]));
  if (part == QLatin1String("weekday")) return resultText(ctx, QString::fromLatin1(days[dt.date().dayOfWeek() % 7]));
  resultText(ctx, QString::number(partOf(dt, part)));
}

// Turns the desktop dialect's interval codes into the part names the functions above know, without
// regard to case. "m" is the month, so minutes are "n". An unknown code gives an empty text, which
// the callers report before they read a date.
QString accessInterval(const QString& i) {
  static const QHash<QString, QString> map = {{"yyyy", "year"}, {"q", "quarter"}, {"m", "month"}, {"y", "dayofyear"},
                                              {"d", "day"},     {"w", "weekday"}, {"ww", "week"}, {"h", "hour"},
                                              {"n", "minute"},  {"s", "second"}};
  return map.value(i.toLower());
}

void fnAccessDateAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const QString part = accessInterval(text(argv[0]));
  QDateTime dt;
  if (part.isEmpty()) return fail(ctx, 0, QStringLiteral("Intervalo de data inválido: '%1'.").arg(text(argv[0])));
  if (!requireDate(ctx, argv[2], &dt)) return;
  qint64 n = 0;
  if (!intArg(ctx, argv[1], &n)) return;
  const QDateTime r = addPart(dt, part, n);
  // Dates go down to year 100 here, the desktop engine's lower limit, where fnDateAdd stops at
  // 1753. A date given as a number still has to pass requireDate's datetime range.
  if (!r.isValid() || r.date().year() > 9999 || r.date().year() < 100)
    return fail(ctx, 0, QStringLiteral("Data fora dos limites em DateAdd."));
  resultDate(ctx, r);
}

void fnAccessDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const QString part = accessInterval(text(argv[0]));
  QDateTime a, b;
  if (part.isEmpty()) return fail(ctx, 0, QStringLiteral("Intervalo de data inválido: '%1'.").arg(text(argv[0])));
  if (!requireDate(ctx, argv[1], &a) || !requireDate(ctx, argv[2], &b)) return;
  // The count is returned as a 64-bit integer, without the int limit fnDateDiff enforces.
  sqlite3_result_int64(ctx, diffParts(a, b, part));
}

void fnAccessDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  const QString part = accessInterval(text(argv[0]));
  QDateTime dt;
  if (part.isEmpty()) return fail(ctx, 0, QStringLiteral("Intervalo de data inválido: '%1'.").arg(text(argv[0])));
  if (!requireDate(ctx, argv[1], &dt)) return;
  sqlite3_result_int(ctx, partOf(dt, part));
}

// #…# of the desktop dialect: month first, as the desktop engine reads it, or ISO
void fnAccessDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  QDateTime dt;
  // The month-first order is fixed here instead of taken from orderOf, so a literal means the same
  // whatever the session's date order is.
  if (!parseDateTime(text(argv[0]), 101, DateOrder::MDY, &dt))
    return fail(ctx, 0, QStringLiteral("Data inválida: #%1#.").arg(text(argv[0])));
  resultDate(ctx, dt);
}

// ---- LIKE ----

struct LikeItem {
  // Char is one given character, Any is '_', Many is '%' and Set is a [...] list. Each kind except
  // Many takes exactly one character of the value.
  enum Kind { Char, Any, Many, Set } kind;
  QString chars;   // Char: the folded character; Set: the folded members, ranges as "a-z" triples
  bool negated = false;
};

std::vector<LikeItem> compileLike(const QString& pattern, QChar escape) {
  std::vector<LikeItem> items;
  // The pattern is folded here and the value in matchLike, which together make the comparison
  // case-insensitive; folding one side alone would break matches.
  const QString p = pattern.toCaseFolded();
  for (int i = 0; i < p.size(); ++i) {
    const QChar c = p[i];
    // The escaped character is taken literally and skipped by ++i, so it is not read as a
    // wildcard. An escape at the very end has nothing to escape and stands for itself.
    if (!escape.isNull() && c == escape && i + 1 < p.size()) {
      items.push_back({LikeItem::Char, QString(p[++i])});
      continue;
    }
    if (c == '%') {
      // A run of '%' is stored once, as it means the same as a single one and would just add steps
      // to the matching.
      if (items.empty() || items.back().kind != LikeItem::Many) items.push_back({LikeItem::Many, {}});
      continue;
    }
    if (c == '_') { items.push_back({LikeItem::Any, {}}); continue; }
    if (c == '[') {
      // Starting at i + 2 makes a ']' directly after '[' a member instead of the end, so []] is
      // the set holding ']'. A '[' without an end falls through and is an ordinary character.
      const int close = p.indexOf(']', i + 2);
      if (close > i) {
        LikeItem it{LikeItem::Set, {}};
        int j = i + 1;
        if (p[j] == '^') { it.negated = true; ++j; }
        it.chars = p.mid(j, close - j);
        items.push_back(it);
        i = close;
        continue;
      }
    }
    items.push_back({LikeItem::Char, QString(c)});
  }
  return items;
}

bool inSet(const LikeItem& it, QChar c) {
  const QString& s = it.chars;
  bool found = false;
  for (int i = 0; i < s.size(); ++i) {
    // Three characters with '-' in the middle are a range; a '-' at the start or the end is a
    // member itself. In "a-c5" the range covers a to c and the loop goes on at '5'. A negated set
    // turns the final answer around.
    if (i + 2 < s.size() && s[i + 1] == '-') {
      if (c >= s[i] && c <= s[i + 2]) found = true;
      i += 2;
    } else if (s[i] == c) {
      found = true;
    }
  }
  return found != it.negated;
}

// Walks both sides together and, on a mismatch, returns to the last '%' and lets it take one more
// character. Retrying just the last one is enough, because an earlier '%' gains nothing by taking
// more. For '%ab' on 'aab' the try at 0 fails at the second 'a', the try at 1 succeeds. No
// recursion is used, so long values do not cost stack.
bool matchLike(const std::vector<LikeItem>& items, const QString& value) {
  const QString v = value.toCaseFolded();
  size_t p = 0;
  int s = 0;
  size_t starP = size_t(-1);
  int starS = 0;
  while (s < v.size()) {
    if (p < items.size()) {
      const LikeItem& it = items[p];
      if (it.kind == LikeItem::Many) {
        starP = p++;
        starS = s;
        continue;
      }
      const bool ok = it.kind == LikeItem::Any || (it.kind == LikeItem::Char && it.chars[0] == v[s]) ||
                      (it.kind == LikeItem::Set && inSet(it, v[s]));
      if (ok) { ++p; ++s; continue; }
    }
    // Also reached when the pattern is used up but characters of the value remain: without an
    // earlier '%' that is a failure, with one it is retried further on.
    if (starP == size_t(-1)) return false;
    p = starP + 1;
    s = ++starS;
  }
  while (p < items.size() && items[p].kind == LikeItem::Many) ++p;
  return p == items.size();
}

void deleteItems(void* p) { delete static_cast<std::vector<LikeItem>*>(p); }

// SQLite turns `value LIKE pattern` into like(pattern, value), so the pattern is the first
// argument. Registered under the built-in's name, this replaces it for the connection.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
  QChar escape;
  if (argc > 2) {
    const QString e = text(argv[2]);
    // Also refuses a NULL or empty escape, whose text has size 0.
    if (e.size() != 1) return fail(ctx, 0, QStringLiteral("ESCAPE expression must be a single character"));
    escape = e[0];
  }
  auto* items = static_cast<std::vector<LikeItem>*>(sqlite3_get_auxdata(ctx, 0));
  if (!items) {
    items = new std::vector<LikeItem>(compileLike(valueText(argv[0]), escape));
    sqlite3_set_auxdata(ctx, 0, items, deleteItems);
    // Asked for again because SQLite may already have deleted the items, as it may when the
    // pattern is not constant; using the old pointer could then read freed memory. In that case
    // the pattern is compiled once more for this row.
    items = static_cast<std::vector<LikeItem>*>(sqlite3_get_auxdata(ctx, 0));
    if (!items) {
      const auto local = compileLike(valueText(argv[0]), escape);
      return sqlite3_result_int(ctx, matchLike(local, valueText(argv[1])));
    }
  }
  sqlite3_result_int(ctx, matchLike(*items, valueText(argv[1])));
}

void fnPatIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  QString pattern = valueText(argv[0]);
  const QString value = valueText(argv[1]);
  // A leading '%' means that the match may begin anywhere. It is removed and the rest tried from
  // each position, as matching it would succeed without telling where: '%b%' on 'abc' tries 'b%'
  // on 'abc', then on 'bc', and gives 2. Without it, position 1 is the one candidate.
  const bool anchored = !pattern.startsWith('%');
  if (!anchored) pattern.remove(0, 1);
  // Without a closing '%' the match has to run to the end of the value: in 'abc', '%bc' gives 2
  // but '%ab' gives 0.
  if (!pattern.endsWith('%')) {
    const auto items = compileLike(pattern, QChar());
    for (int i = 0; i <= (anchored ? 0 : value.size()); ++i)
      if (matchLike(items, value.mid(i))) return sqlite3_result_int(ctx, i + 1);
    return sqlite3_result_int(ctx, 0);
  }
  const auto items = compileLike(pattern, QChar());
  for (int i = 0; i <= (anchored ? 0 : value.size() - 1); ++i)
    if (matchLike(items, value.mid(i))) return sqlite3_result_int(ctx, i + 1);
  sqlite3_result_int(ctx, 0);
}

// ---- session functions ----

struct SessionFn {
  // sqlName is what statements call, name is what the host is asked for. An args of -1 lets SQLite
  // accept a varying number of arguments, which the host then has to sort out.
  const char* sqlName;
  const char* name;
  int args;
};

const SessionFn kSessionFns[] = {
    {"qx_identity", "identity", 0},         {"qx_rowcount", "rowcount", 0},
    {"qx_version", "version", 0},           {"qx_trancount", "trancount", 0},
    {"qx_servername", "servername", 0},     {"qx_spid", "spid", 0},
    {"qx_lasterror", "error", 0},           {"qx_var", "var", 1},
    {"qx_language", "language", 0},
    {"qx_login", "login", 0},               {"qx_host_name", "host_name", 0},
    {"qx_app_name", "app_name", 0},         {"qx_object_id", "object_id", -1},
    {"qx_object_name", "object_name", -1},  {"qx_col_name", "col_name", 2},
    {"qx_col_length", "col_length", 2},     {"qx_db_name", "db_name", -1},
    {"qx_db_id", "db_id", -1},              {"qx_databasepropertyex", "databasepropertyex", 2},
    {"qx_databaseproperty", "databaseproperty", 2}, {"qx_fileproperty", "fileproperty", 2},
    {"qx_ident_current", "ident_current", 1},
};

// The user data of one session function on one connection. SQLite owns it and frees it through
// deleteBinding; the host is merely pointed to.
struct SessionBinding {
  FunctionHost* host;
  QString name;
};

void resultVariant(sqlite3_context* ctx, const QVariant& v) {
  // A variant may be valid yet null, such as a null QString, so both tests are needed to give SQL
  // NULL instead of an empty text.
  if (!v.isValid() || v.isNull()) return sqlite3_result_null(ctx);
  switch (v.typeId()) {
  case QMetaType::Int:
  case QMetaType::LongLong:
  case QMetaType::UInt:
  case QMetaType::ULongLong:
  case QMetaType::Bool:
    return sqlite3_result_int64(ctx, v.toLongLong());
  case QMetaType::Double:
    return sqlite3_result_double(ctx, v.toDouble());
  case QMetaType::QByteArray: {
    const QByteArray b = v.toByteArray();
    return sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  }
  case QMetaType::QDateTime:
    return resultDate(ctx, v.toDateTime());
  default:
    return resultText(ctx, v.toString());
  }
}

// One body serves the whole session table; the binding tells which function was called. Arguments
// become variants in order, with SQL NULL as an invalid one.
void fnSessionBound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* b = static_cast<SessionBinding*>(sqlite3_user_data(ctx));
  QVariantList args;
  for (int i = 0; i < argc; ++i) args << fromSqlite(argv[i]);
  QVariant result;
  QString error;
  if (!b->host || !b->host->sessionFunction(b->name, args, &result, &error)) {
    // The host's message is passed on unchanged, so a native number reaches the caller only if the
    // host put it there in the form of functionErrorText.
    const QByteArray m = error.toUtf8();
    return sqlite3_result_error(ctx, m.constData(), m.size());
  }
  resultVariant(ctx, result);
}

void deleteBinding(void* p) { delete static_cast<SessionBinding*>(p); }

} // namespace


QString functionErrorText(long native, const QString& message) {
  return native ? QStringLiteral("#%1#%2").arg(native).arg(message) : message;
}

// The tag is searched for anywhere, not just at the start, and what precedes it is dropped along
// with it: "#241#Conversion failed" gives 241 and "Conversion failed". Without a tag the number is
// 0 and the message is returned whole.
QString splitFunctionError(const QString& message, long* native) {
  static const QRegularExpression re(QStringLiteral("#(\\d+)#"));
  const auto m = re.match(message);
  if (m.hasMatch()) {
    *native = m.captured(1).toLong();
    return message.mid(m.capturedEnd());
  }
  *native = 0;
  return message;
}

QVariant fromSqlite(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
  case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_value_int64(v)));
  case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
  // The bytes are copied, so the variant stays valid after the call in which SQLite lent them.
  case SQLITE_BLOB: return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
  case SQLITE_TEXT: return QVariant(text(v));
  default: return QVariant();
  }
}

// `host` is kept as a plain pointer in the functions and has to live as long as they can be called
// on `db`. A null host is allowed for: the date order is then day first and the session functions
// fail.
void registerFunctions(sqlite3* db, FunctionHost* host) {
  struct Spec {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    // Lets SQLite reuse a result for equal arguments, for example by evaluating a constant call
    // once. It must stay false for functions whose answer changes without their arguments, such as
    // the clock and qx_newid, or rows could share one GUID.
    bool deterministic;
  };
  static const Spec specs[] = {
      {"qx_add", 2, fnAdd, true},
      {"qx_convert", 3, fnConvert, true},
      {"qx_len", 1, fnLen, true},
      {"qx_datalength", 1, fnDataLength, true},
      {"qx_substring", 3, fnSubstring, true},
      {"qx_substring", 2, fnSubstring, true},
      {"qx_left", 2, fnLeft, true},
      {"qx_right", 2, fnRight, true},
      {"qx_charindex", 2, fnCharIndex, true},
      {"qx_charindex", 3, fnCharIndex, true},
      {"qx_instr", 2, fnInstr, true},
      {"qx_instr", 3, fnInstr, true},
      {"qx_patindex", 2, fnPatIndex, true},
      {"qx_space", 1, fnSpace, true},
      {"qx_replicate", 2, fnReplicate, true},
      {"qx_reverse", 1, fnReverse, true},
      {"qx_stuff", 4, fnStuff, true},
      {"qx_str", 1, fnStr, true},
      {"qx_str", 2, fnStr, true},
      {"qx_str", 3, fnStr, true},
      {"qx_upper", 1, fnUpper, true},
      {"qx_lower", 1, fnLower, true},
      {"qx_replace", 3, fnReplace, true},
      {"qx_quotename", 1, fnQuoteName, true},
      {"qx_quotename", 2, fnQuoteName, true},
      {"qx_newid", 0, fnNewId, false},
      {"qx_round", 1, fnRound, true},
      {"qx_round", 2, fnRound, true},
      {"qx_round", 3, fnRound, true},
      {"qx_ceiling", 1, fnCeiling, true},
      {"qx_floor", 1, fnFloor, true},
      {"qx_fix", 1, fnFix, true},
      {"qx_square", 1, fnSquare, true},
      {"qx_power", 2, fnPower, true},
      {"qx_isnumeric", 1, fnIsNumeric, true},
      {"qx_isdate", 1, fnIsDate, true},
      {"qx_getdate", 0, fnGetDate, false},
      {"qx_getutcdate", 0, fnGetUtcDate, false},
      {"qx_today", 0, fnToday, false},
      {"qx_dateadd", 3, fnDateAdd, true},
      {"qx_datediff", 3, fnDateDiff, true},
      {"qx_datepart", 2, fnDatePart, true},
      {"qx_datename", 2, fnDateName, true},
      {"qx_access_dateadd", 3, fnAccessDateAdd, true},
      {"qx_access_datediff", 3, fnAccessDateDiff, true},
      {"qx_access_datepart", 2, fnAccessDatePart, true},
      {"qx_access_date", 1, fnAccessDate, true},
      {"like", 2, fnLike, true},
      {"like", 3, fnLike, true},
  };
  // SQLite tells functions apart by name and number of arguments, so optional arguments need one
  // entry per count. UTF-16 is the preferred encoding because `text` and `resultText` work in it.
  for (const Spec& s : specs) {
    const int flags = SQLITE_UTF16 | (s.deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, s.name, s.args, flags, host, s.fn, nullptr, nullptr, nullptr);
  }
  registerValueFunctions(db, host);
  registerAddedColumnFunctions(db);
  for (const SessionFn& f : kSessionFns) {
    // Released by SQLite through deleteBinding when the function is replaced or the connection
    // closes, and also if the registration fails, so it must not be deleted here. These functions
    // are left without the deterministic flag because their answers follow the session's state.
    auto* b = new SessionBinding{host, QString::fromLatin1(f.name)};
    sqlite3_create_function_v2(db, f.sqlName, f.args, SQLITE_UTF16, b, fnSessionBound, nullptr, nullptr, deleteBinding);
  }
}

} // namespace qx::db::embedded
