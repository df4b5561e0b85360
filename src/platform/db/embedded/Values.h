#pragma once
// Values as the embedded server keeps them: dates and times are texts in one canonical form
// ("yyyy-MM-dd HH:mm:ss" with ".zzz" when there are milliseconds, "yyyy-MM-dd" alone at midnight,
// so that the texts sort as the times do), and the T-SQL type a column
// was declared with decides the ADO type and the value the data layer receives.

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace qx::db::embedded {

// How dates written as dd/mm or mm/dd are read (SET DATEFORMAT); the server's default is dmy.
enum class DateOrder { DMY, MDY, YMD };

// A date and time of a database, field by field: a wall-clock value without a time zone.
struct WallClock {
  int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0, msec = 0;
};

// Reads a date and time written in one of the forms SQL Server reads ("2024-05-01",
// "2024-05-01 10:00:00.123", "20240501", "01/05/2024" …). `style` is CONVERT's style (0 = none).
// The result is a wall-clock value kept in Qt::UTC (no zone rule moves it, no zone is looked up).
bool parseDateTime(const QString& text, int style, DateOrder order, QDateTime* out);
// The same, telling a text that is no date (SQL Server's error 241) from one of a date's shape whose
// day, month or year no calendar holds ("2024-02-30", "31/02/2024": error 242).
enum class DateText { Ok, NotADate, OutOfRange };
DateText readDateTime(const QString& text, int style, DateOrder order, WallClock* out);
DateText readIsoDateTime(const char* utf8, qsizetype length, WallClock* out);
// The forms the server itself writes ("yyyy-MM-dd[ HH:mm[:ss[.fff]]]", "yyyyMMdd …"), read
// without building any text: false for any other form (parseDateTime reads those).
bool parseIsoDateTime(const char* utf8, qsizetype length, WallClock* out);
QDateTime toDateTime(const WallClock& w);  // in Qt::UTC
WallClock wallClockOf(const QDateTime& dt);
QString canonicalDateTime(const QDateTime& dt);
// A date and time in one of CONVERT's styles (0, 100, 101, 103, 104, 105, 108, 112, 120, 121 …);
// any other style (-1 among them) gives the canonical text.
QString formatDateTime(const QDateTime& dt, int style);
// The same written into `out` (at least kDateTextMax bytes, ASCII); returns its length.
inline constexpr int kDateTextMax = 40;
int formatDateTime(const WallClock& w, int style, char* out);

// What the data layer is told of a declared type.
struct AdoType {
  int type = 0;            // DataTypeEnum
  qint64 size = 0;         // defined size
  int precision = 0;
  int scale = 0;
  bool fixed = false;      // a fixed-length type (adFldFixed)
  bool isLong = false;     // text, ntext, image, memo (adFldLong)
};
// The ADO type of a declared type ("nvarchar(100) COLLATE NOCASE" → adVarWChar, 100); type 0 when
// the declaration names no type the server knows.
AdoType adoTypeOf(const QString& declared);

// `v` made the text of `length` bytes of UTF-8 at `utf8`, as QString::fromUtf8 reads it. A value
// that already holds a text of its own (a row's list filled again) takes an ASCII text in that
// text's storage, without allocating.
void setUtf8Text(QVariant& v, const char* utf8, qsizetype length);

// Numbers as T-SQL reads them in text: " 12", "-3.5", "1e3".
bool parseNumber(const QString& text, double* value, qint64* integer, bool* isInteger);

} // namespace qx::db::embedded
