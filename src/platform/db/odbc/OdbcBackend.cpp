/*
 * Runs SQL through an ODBC driver and hands back results as Qt values with ADO type numbers. A
 * connection made by createBackend and then opened allocates a handle per statement, lists the
 * statement, binds its parameters, executes the text and describes the result; fetch then fills
 * row lists and nextResult walks on through a batch. Statement and connection point at each other,
 * so a destroyed statement leaves the connection's list, and a closing connection first frees the
 * handles still listed. Driver diagnostics become thrown errors or messages kept for
 * takeInfoMessages. Where the driver grants a scrollable cursor, openKeyed reads rows by position
 * instead.
 */
#include "platform/db/odbc/OdbcBackend.h"

#include <QDateTime>
#include <QHash>
#include <QMetaType>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

// The wide-character entry points take UTF-16, the same units as QString.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC must be built with 16-bit SQLWCHAR");

namespace qx::db::odbc {

namespace {

// ---- text, diagnostics, errors ----------------------------------------------------------------

SQLWCHAR* W(const QString& s) { return reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(s.utf16())); }

// A negative length means the text ends at a zero unit, which is looked for here. The characters
// are copied, so the driver's buffer may be reused as soon as this returns.
QString fromW(const SQLWCHAR* p, qsizetype len = -1) {
  const auto* u = reinterpret_cast<const char16_t*>(p);
  if (len < 0) {
    len = 0;
    while (u[len]) ++len;
  }
  return QString::fromUtf16(u, len);
}

// One environment serves the whole process: it is made at the first call and shared by the
// connections and by the data source listing.
SQLHENV environment() {
  static SQLHENV env = [] {
    SQLHENV e = SQL_NULL_HENV;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e);
    // The version has to be declared before a connection handle is allocated from this
    // environment; the driver manager refuses the allocation otherwise.
    SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return e;
  }();
  return env;
}

// One diagnostic record: the five-character SQLSTATE, the data source's own error number and the
// message.
struct Diag {
  QString state;
  long native = 0;
  QString text;
};

// Reads the records of a handle from number 1 until there are no more. Call it straight after the
// failing call and before the handle is freed: the next ODBC call on the same handle discards the
// records.
QList<Diag> diagnostics(SQLSMALLINT type, SQLHANDLE h) {
  QList<Diag> out;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    std::vector<SQLWCHAR> msg(1024);
    SQLSMALLINT len = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, h, i, state, &native, msg.data(), SQLSMALLINT(msg.size()), &len);
    // A message that did not fit is reported with its full length, and reading a record does not
    // consume it, so the same number is read again. A message of 3000 units gets a buffer of 3001,
    // the last one for the closing zero.
    if (rc == SQL_SUCCESS_WITH_INFO && len >= SQLSMALLINT(msg.size())) {
      msg.resize(size_t(len) + 1);
      rc = SQLGetDiagRecW(type, h, i, state, &native, msg.data(), SQLSMALLINT(msg.size()), &len);
    }
    if (!SQL_SUCCEEDED(rc)) break;
    out.append({fromW(state, 5), long(native), fromW(msg.data(), std::min<qsizetype>(len, qsizetype(msg.size()) - 1))});
  }
  return out;
}

// SQLSTATE class 01 holds warnings and server messages; makeError is kept for the other classes.
bool isInfoState(const QString& state) { return state.startsWith(QLatin1String("01")); }

// The error number ADO gives for a failure of this SQLSTATE class.
long numberFor(const QString& state) {
  // HYT00 is an expired statement time-out and HYT01 an expired connection time-out. Below, class
  // 37 is the ODBC 2 spelling of what ODBC 3 reports under 42, so both give the same number.
  if (state == QLatin1String("HYT00") || state == QLatin1String("HYT01")) return Error::Timeout;
  if (state.startsWith(QLatin1String("42")) || state.startsWith(QLatin1String("37"))) return Error::Syntax;
  if (state.startsWith(QLatin1String("23"))) return Error::Integrity;
  if (state.startsWith(QLatin1String("28"))) return Error::LoginFailed;
  return Error::Provider;
}

Error makeError(const Diag& d) {
  Error e(numberFor(d.state), d.text, d.state, QStringLiteral("ODBC"));
  e.NativeError = d.native;
  return e;
}

// ---- column types ---------------------------------------------------------------------------

enum class Kind { Int, BigInt, Double, Bool, Timestamp, Date, Time, Text, Binary, TextTimestamp, TextDate, TextTime };

struct Described {
  ColumnInfo info;
  Kind kind = Kind::Text;
};

bool isTextSqlType(SQLSMALLINT t) {
  return t == SQL_CHAR || t == SQL_VARCHAR || t == SQL_LONGVARCHAR || t == SQL_WCHAR || t == SQL_WVARCHAR ||
         t == SQL_WLONGVARCHAR;
}

// ADO's type for a column, from the server's type name where it is one of SQL Server's (so that
// every driver reports the numbers the system compares), else from the ODBC type.
int adoTypeOf(const QString& typeName, SQLSMALLINT sqlType, SQLULEN size, bool isUnsigned, bool fixedPrecScale,
              SQLSMALLINT digits) {
  // Drivers may add the length to the name, so the lookup uses the lower-case part before the
  // parenthesis: "NVARCHAR(100)" is looked up as "nvarchar".
  QString n = typeName.trimmed().toLower();
  const int paren = n.indexOf('(');
  if (paren >= 0) n = n.left(paren).trimmed();
  // A size of 0 is how an unlimited length is reported, and 8000 bytes is the most a varchar(n) or
  // varbinary(n) can declare; both cases lead to the long types below.
  const bool huge = size == 0 || size > 8000;
  static const QHash<QString, int> byName = {
      {"bit", adBoolean},         {"tinyint", adUnsignedTinyInt}, {"smallint", adSmallInt},
      {"int", adInteger},         {"integer", adInteger},         {"bigint", adBigInt},
      {"real", adSingle},         {"float", adDouble},            {"double", adDouble},
      {"money", adCurrency},      {"smallmoney", adCurrency},     {"decimal", adNumeric},
      {"numeric", adNumeric},     {"datetime", adDBTimeStamp},    {"smalldatetime", adDBTimeStamp},
      {"datetime2", adDBTimeStamp}, {"datetimeoffset", adDBTimeStamp}, {"date", adDBDate},
      {"time", adDBTime},         {"char", adChar},               {"nchar", adWChar},
      {"varchar", adVarChar},     {"nvarchar", adVarWChar},       {"text", adLongVarChar},
      {"ntext", adLongVarWChar},  {"binary", adBinary},           {"varbinary", adVarBinary},
      {"image", adLongVarBinary}, {"blob", adLongVarBinary},      {"uniqueidentifier", adGUID},
      {"sql_variant", adVariant}, {"xml", adLongVarWChar},
  };
  auto it = byName.constFind(n);
  if (it != byName.constEnd()) {
    int t = *it;
    if (t == adVarChar && huge) t = adLongVarChar;
    // The size of an nvarchar counts characters and its declared limit is 4000, so a size of 5000
    // makes an nvarchar long while a varchar of 5000 stays adVarChar.
    if (t == adVarWChar && (huge || size > 4000)) t = adLongVarWChar;
    if (t == adVarBinary && huge) t = adLongVarBinary;
    return t;
  }
  // In SQL Server this name means a binary row version, elsewhere a date and time, so the ODBC
  // type has to settle it. That is why the name is missing from the table above.
  if (n == QLatin1String("timestamp")) return sqlType == SQL_TYPE_TIMESTAMP ? adDBTimeStamp : adBinary;
  switch (sqlType) {
    case SQL_CHAR: return adChar;
    case SQL_VARCHAR: return huge ? adLongVarChar : adVarChar;
    case SQL_LONGVARCHAR: return adLongVarChar;
    case SQL_WCHAR: return adWChar;
    case SQL_WVARCHAR: return huge ? adLongVarWChar : adVarWChar;
    case SQL_WLONGVARCHAR: return adLongVarWChar;
    case SQL_DECIMAL:
    // An exact number whose precision and scale are fixed, with four decimals, is treated as
    // money; other exact numbers stay adNumeric.
    case SQL_NUMERIC: return fixedPrecScale && digits == 4 ? adCurrency : adNumeric;
    case SQL_SMALLINT: return adSmallInt;
    case SQL_INTEGER: return adInteger;
    case SQL_REAL: return adSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE: return adDouble;
    case SQL_BIT: return adBoolean;
    case SQL_TINYINT: return isUnsigned ? adUnsignedTinyInt : adTinyInt;
    case SQL_BIGINT: return adBigInt;
    case SQL_BINARY: return adBinary;
    case SQL_VARBINARY: return huge ? adLongVarBinary : adVarBinary;
    case SQL_LONGVARBINARY: return adLongVarBinary;
    case SQL_TYPE_DATE: return adDBDate;
    case SQL_TYPE_TIME: return adDBTime;
    case SQL_TYPE_TIMESTAMP: return adDBTimeStamp;
    case SQL_GUID: return adGUID;
    case -154: return adDBTime;        // SQL Server time
    case -155: return adDBTimeStamp;   // SQL Server datetimeoffset
    case -152: return adLongVarWChar;  // SQL Server xml
    case -150: return adVariant;       // SQL Server sql_variant
    // A type unknown by name and by number is treated as text, so its value is still read as
    // characters.
    default: return adVarWChar;
  }
}

// Decides how a value is fetched, from the ADO type and from what the driver really delivers. A
// column declared datetime that arrives as characters becomes TextTimestamp, which readCurrent
// reads as text and parses. Money and decimals are read as double, which carries 15 to 17
// significant digits.
Kind kindOf(int adoType, SQLSMALLINT sqlType) {
  const bool text = isTextSqlType(sqlType);
  switch (adoType) {
    case adSmallInt: case adInteger: case adTinyInt: case adUnsignedTinyInt: return Kind::Int;
    case adBigInt: return Kind::BigInt;
    case adSingle: case adDouble: case adCurrency: case adDecimal: case adNumeric: return Kind::Double;
    case adBoolean: return Kind::Bool;
    case adDate: case adDBTimeStamp: return text ? Kind::TextTimestamp : Kind::Timestamp;
    case adDBDate: return text ? Kind::TextDate : Kind::Date;
    case adDBTime: return text ? Kind::TextTime : Kind::Time;
    case adBinary: case adVarBinary: case adLongVarBinary: return Kind::Binary;
    default: return Kind::Text;
  }
}

// Fixed-size types get ADO's own size whatever the driver reports, and the long types get their
// maximum: 2^30 - 1 characters or 2^31 - 1 bytes. Other types keep the driver's size.
qint64 definedSizeOf(int adoType, SQLULEN size) {
  switch (adoType) {
    case adSmallInt: case adBoolean: return 2;
    case adInteger: case adSingle: return 4;
    case adDouble: case adCurrency: case adBigInt: return 8;
    case adTinyInt: case adUnsignedTinyInt: return 1;
    case adNumeric: case adDecimal: return 19;
    case adDBTimeStamp: case adDate: case adGUID: return 16;
    case adDBDate: case adDBTime: return 6;
    case adLongVarWChar: return 1073741823;
    case adLongVarChar: case adLongVarBinary: return 2147483647;
    default: return qint64(size);
  }
}

// Date and time texts as servers write them: "yyyy-MM-dd[ HH:mm:ss[.fffffff]][ +hh:mm]".
QVariant parseDateText(const QString& s, Kind kind) {
  // A text that cannot be read as a date or time is returned unchanged, untrimmed, so the caller
  // still sees what the database holds.
  const QString t = s.trimmed();
  auto parseTime = [](const QString& p) -> QTime {
    const QStringList hms = p.split(':');
    // Hours and minutes are the least a time needs; less gives an invalid QTime, which the callers
    // below test for.
    if (hms.size() < 2) return {};
    const int h = hms[0].toInt(), m = hms[1].toInt();
    int sec = 0, ms = 0;
    if (hms.size() > 2) {
      const QStringList sf = hms[2].split('.');
      sec = sf[0].toInt();
      // Padding on the right before cutting to three digits makes the fraction milliseconds: "5"
      // becomes "5000" and then 500, while "1234567" becomes 123.
      if (sf.size() > 1) ms = (sf[1] + QStringLiteral("000")).left(3).toInt();
    }
    return QTime(h, m, sec, ms);
  };
  if (kind == Kind::TextTime) {
    const QTime tm = parseTime(t);
    return tm.isValid() ? QVariant(tm) : QVariant(s);
  }
  const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!d.isValid()) return s;
  if (kind == Kind::TextDate) return d;
  QTime tm(0, 0);
  // The date takes ten characters and the separator one, so a time starts at index 11. A text
  // without one is midnight.
  if (t.size() > 11) {
    // Taking the part up to the next blank leaves out an offset: "2024-05-01 10:00:00.5 +01:00"
    // gives 10:00:00.500, the wall-clock time as written.
    const QString rest = t.mid(11).section(' ', 0, 0);
    tm = parseTime(rest);
    if (!tm.isValid()) return s;
  }
  return QDateTime(d, tm, Qt::UTC);
}

// A wall-clock date and time without a zone look-up (days from the civil date, Howard Hinnant's
// formula): the fetch loop builds one per row and date column. What is no date (a driver passing
// on "2023-02-30" from a text column) stays invalid, as QDate makes it.
QDateTime wallClock(int y, unsigned m, unsigned d, unsigned hh, unsigned mm, unsigned ss, unsigned ms) {
  // The formula below holds for real calendar dates and in-range times; everything else, years
  // before 1 included, is left to Qt's own constructors.
  if (!QDate::isValid(y, int(m), int(d)) || y < 1 || hh > 23 || mm > 59 || ss > 59 || ms > 999)
    return QDateTime(QDate(y, int(m), int(d)), QTime(int(hh), int(mm), int(ss), int(ms)), Qt::UTC);
  // Years are counted from March here, so that a leap day is the last day of its year; January and
  // February therefore belong to the year before.
  y -= m <= 2;
  const qint64 era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // Day within the March-based year. For 1 May the month index is 2, and (153 * 2 + 2) / 5 + 1 - 1
  // = 61, the days of March and April together.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, or 146097 days, and 719468 is the distance from 1 March of year 0 to 1
  // January 1970. For 2024-05-01: era 5, year 24 of the era, day 8827 of the era, hence 730485 +
  // 8827 - 719468 = 19844 days.
  const qint64 days = era * 146097 + qint64(doe) - 719468;
  return QDateTime::fromMSecsSinceEpoch(((days * 24 + hh) * 60 + mm) * 60000 + qint64(ss) * 1000 + ms, Qt::UTC);
}

// Set by tests: read as a driver that serves SQLGetData only after the last bound column.
bool g_leadingColumnsOnly = false;
// Set by tests: read by window over a static scrollable cursor where the driver has no keyset one.
bool g_staticWindows = false;

class OdbcConnection;

// ---- one executed statement --------------------------------------------------------------------

class OdbcStatement final : public StatementResult {
public:
  // Takes over the handle, which freeHandle releases. The caller adds the new statement to the
  // connection's list before running it.
  OdbcStatement(OdbcConnection& cn, SQLHSTMT h) : m_cn(&cn), m_h(h) {}
  ~OdbcStatement() override;

  // Binds, executes and describes the first result. It comes before fetch and nextResult, which
  // build on what describe sets up.
  void run(const QString& sql, const QVariantList& params);

  bool isRowResult() const override { return m_rows; }
  const QList<ColumnInfo>& columns() const override { return m_columns; }
  bool fetch(QVariantList& row) override;
  // The count of changed rows applies to statements without a result set, so a row result reports
  // -1, as does a count the driver does not know.
  qint64 recordsAffected() const override { return m_rows ? -1 : m_count; }
  bool nextResult() override;
  void close() override;

  // Called when the connection closes before the statement does. The handle goes while its
  // connection still exists, and the cleared pointer keeps the destructor away from a connection
  // that may be gone. Afterwards fetch and nextResult just return false.
  void detach() { freeHandle(); m_cn = nullptr; }
  void readCurrent(QVariantList& row);
  SQLHSTMT handle() const { return m_h; }

private:
  // Storage for one parameter. SQLBindParameter keeps the addresses of the value and of `ind` and
  // reads them at execution, so a Param must stay where it is until the statement has run.
  struct Param {
    QString text;
    QByteArray bytes;
    union {
      SQLINTEGER i;
      SQLBIGINT b;
      double d;
      unsigned char bit;
      SQL_TIMESTAMP_STRUCT ts;
      SQL_DATE_STRUCT date;
      SQL_TIME_STRUCT time;
    } v{};
    // Length in bytes for text and binary data, or SQL_NULL_DATA. The fixed-size types leave it 0,
    // as their C type already gives the length.
    SQLLEN ind = 0;
  };

  void bind(const QVariantList& params);
  void check(SQLRETURN rc);
  void describe();
  void finish();
  void freeHandle();
  void readText(SQLUSMALLINT col, QVariant& value);
  QVariant readBinary(SQLUSMALLINT col);

  // Not owned; null once detach has run.
  OdbcConnection* m_cn;
  SQLHSTMT m_h;
  std::vector<Param> m_params;
  QList<ColumnInfo> m_columns;
  std::vector<Kind> m_kinds;
  // Fixed-size columns are bound: their values arrive with SQLFetch. Text and binary columns are
  // read whole with SQLGetData.
  struct Bound {
    union {
      SQLINTEGER i;
      SQLBIGINT b;
      double d;
      SQL_TIMESTAMP_STRUCT ts;
      SQL_DATE_STRUCT date;
      SQL_TIME_STRUCT time;
    } v{};
    SQLLEN ind = 0;
    // False sends the column through SQLGetData in readCurrent.
    bool bound = false;
  };
  // The driver writes into these elements at each fetch, so the vector is replaced only in
  // describe, after the old bindings are released.
  std::vector<Bound> m_bound;
  bool m_rows = false;
  bool m_atEnd = false;
  bool m_advanced = false;  // the driver already stands on the next result
  // An error met while stepping past the last row of a result; fetch stores it and nextResult
  // throws it.
  bool m_hasPendingError = false;
  Error m_pendingError;
  qint64 m_count = -1;
};

// ---- the connection -------------------------------------------------------------------------

class OdbcConnection final : public ConnectionBackend {
public:
  // Chosen in open from the name the driver gives its database system; it decides the transaction
  // statements, the identity query and the naming of the current database.
  enum class Dialect { SqlServer, SQLite, Other };

  ~OdbcConnection() override { close(); }

  void open(const ConnectionString& cs, const QString& user, const QString& password, int timeout) override;
  void close() override;
  bool isOpen() const override { return m_dbc != SQL_NULL_HDBC; }
  std::unique_ptr<StatementResult> execute(const QString& sql, const QVariantList& params, int timeout) override;
  void beginTrans(int level) override;
  void commitTrans(int level) override;
  void rollbackTrans(int level) override;
  QString currentDatabase() override;
  // Swapping empties the stored list, so a message is handed over once.
  QList<Error> takeInfoMessages() override {
    QList<Error> out;
    out.swap(m_info);
    return out;
  }
  QStringList keyColumns(const QString& catalog, const QString& table) override;
  QVariant lastIdentity() override;
  bool allowsConcurrentResults() const override { return m_concurrent; }
  std::unique_ptr<KeyedResult> openKeyed(const QString& sql, const QVariantList& params, int timeout) override;
  bool getDataAnyColumn() const { return m_anyColumn; }

  // For statements.
  void collectInfo(SQLSMALLINT type, SQLHANDLE h);
  // Throws in every case: the first real error among the records, or `fallback` when there is
  // none. Warnings that precede the error are kept as messages.
  [[noreturn]] void raise(SQLSMALLINT type, SQLHANDLE h, const QString& fallback);
  // Does nothing for a statement that is not in the list, so it also suits one whose registration
  // never took place.
  void forget(OdbcStatement* st) { m_statements.erase(std::remove(m_statements.begin(), m_statements.end(), st), m_statements.end()); }
  Dialect dialect() const { return m_dialect; }

private:
  SQLHSTMT newHandle();
  void runQuietly(const QString& sql);
  QVariant scalar(const QString& sql);
  // Level 2 gives "qx_sp2". beginTrans, commitTrans and rollbackTrans must all build the name
  // here, or a level would address another savepoint.
  QString savepoint(int level) const { return QStringLiteral("qx_sp%1").arg(level); }
  void setAutocommit(bool on);

  // The null handle is what "closed" means to isOpen and to the guards in the methods below.
  SQLHDBC m_dbc = SQL_NULL_HDBC;
  Dialect m_dialect = Dialect::Other;
  bool m_concurrent = false;
  bool m_anyColumn = false;  // SQLGetData works on any unbound column, not only after the bound ones
  SQLUINTEGER m_scrollOptions = 0;  // SQL_SCROLL_OPTIONS: the cursors the driver offers
  // Nesting depth: 0 without a transaction, 1 for the outer one, higher for savepoints inside it.
  int m_level = 0;
  QList<Error> m_info;
  // Not owned. The list exists so that close can free the handles before the connection handle
  // goes.
  std::vector<OdbcStatement*> m_statements;
};

// ---- OdbcStatement ----------------------------------------------------------------------------

OdbcStatement::~OdbcStatement() {
  // The pointer is null after detach, and then there is no list to leave.
  freeHandle();
  if (m_cn) m_cn->forget(this);
}

// Also drops the cursor, the bindings and any unread results. Nulling the handle makes further
// calls harmless, so close, detach and the destructor may follow each other.
void OdbcStatement::freeHandle() {
  if (m_h != SQL_NULL_HSTMT) {
    SQLFreeHandle(SQL_HANDLE_STMT, m_h);
    m_h = SQL_NULL_HSTMT;
  }
}

// Lets success and SQL_NO_DATA pass, so callers that care about the latter test the code
// themselves. Warnings are stored as messages on the connection, and any other code throws.
void OdbcStatement::check(SQLRETURN rc) {
  if (rc == SQL_SUCCESS || rc == SQL_NO_DATA) return;
  if (rc == SQL_SUCCESS_WITH_INFO) {
    m_cn->collectInfo(SQL_HANDLE_STMT, m_h);
    return;
  }
  m_cn->raise(SQL_HANDLE_STMT, m_h, QStringLiteral("O controlador ODBC devolveu um erro sem descrição."));
}

void OdbcStatement::bind(const QVariantList& params) {
  // Sized once before the first bind: growing the vector later would move elements whose addresses
  // the driver already has.
  m_params.resize(size_t(params.size()));
  for (qsizetype i = 0; i < params.size(); ++i) {
    const QVariant& v = params[i];
    Param& p = m_params[size_t(i)];
    const SQLUSMALLINT n = SQLUSMALLINT(i + 1);
    const int type = v.metaType().id();
    // A null keeps the SQL type of its variant, so a null int goes out as an integer null. A
    // variant without a type falls to the default branch and goes out as a text null.
    const bool null = !v.isValid() || v.isNull();
    SQLSMALLINT ctype = SQL_C_WCHAR, sqlType = SQL_WVARCHAR;
    SQLULEN size = 1;
    SQLSMALLINT digits = 0;
    SQLPOINTER data = nullptr;
    SQLLEN buflen = 0;
    switch (type) {
      case QMetaType::Bool:
        ctype = SQL_C_BIT; sqlType = SQL_BIT; p.v.bit = v.toBool() ? 1 : 0; data = &p.v.bit;
        break;
      case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char:
      case QMetaType::SChar: case QMetaType::UChar:
        ctype = SQL_C_SLONG; sqlType = SQL_INTEGER; p.v.i = v.toInt(); data = &p.v.i;
        break;
      // Unsigned 32-bit values travel as 64-bit ones because their upper half does not fit
      // SQL_INTEGER.
      case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long:
      case QMetaType::ULong:
        ctype = SQL_C_SBIGINT; sqlType = SQL_BIGINT; p.v.b = v.toLongLong(); data = &p.v.b;
        break;
      case QMetaType::Double: case QMetaType::Float:
        ctype = SQL_C_DOUBLE; sqlType = SQL_DOUBLE; size = 15; p.v.d = v.toDouble(); data = &p.v.d;
        break;
      case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        const QDate d = dt.date();
        const QTime t = dt.time();
        // The last field of the structure counts billionths of a second, so 123 ms becomes
        // 123000000. The size 23 is the length of "yyyy-MM-dd HH:mm:ss.fff" and the 3 its
        // decimals.
        p.v.ts = {SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day()), SQLUSMALLINT(t.hour()),
                  SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()), SQLUINTEGER(t.msec()) * 1000000u};
        ctype = SQL_C_TYPE_TIMESTAMP; sqlType = SQL_TYPE_TIMESTAMP; size = 23; digits = 3; data = &p.v.ts;
        break;
      }
      case QMetaType::QDate: {
        const QDate d = v.toDate();
        p.v.date = {SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
        ctype = SQL_C_TYPE_DATE; sqlType = SQL_TYPE_DATE; size = 10; data = &p.v.date;
        break;
      }
      case QMetaType::QTime: {
        const QTime t = v.toTime();
        // SQL_TIME_STRUCT has no field for a fraction, so the time is sent in whole seconds.
        p.v.time = {SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())};
        ctype = SQL_C_TYPE_TIME; sqlType = SQL_TYPE_TIME; size = 8; data = &p.v.time;
        break;
      }
      case QMetaType::QByteArray:
        p.bytes = v.toByteArray();
        ctype = SQL_C_BINARY;
        // An empty value is declared with size 1, because a variable-length type of size 0 can be
        // refused; `ind` still carries the true length 0.
        size = SQLULEN(std::max<qsizetype>(p.bytes.size(), 1));
        sqlType = size > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
        data = p.bytes.data();
        buflen = SQLLEN(p.bytes.size());
        p.ind = buflen;
        break;
      default:
        // Strings, and every type without a case of its own, go out as their text. The copy in
        // `p.text` keeps the characters alive until the statement runs.
        p.text = v.toString();
        size = SQLULEN(std::max<qsizetype>(p.text.size(), 1));
        sqlType = size > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
        data = W(p.text);
        // The declared size counts characters and the buffer length bytes: a text of 100 units has
        // size 100 and buffer length 200.
        buflen = SQLLEN(p.text.size()) * SQLLEN(sizeof(SQLWCHAR));
        p.ind = buflen;
        break;
    }
    // Has to follow the switch, since the text and binary branches set `ind` to a length.
    if (null) p.ind = SQL_NULL_DATA;
    check(SQLBindParameter(m_h, n, SQL_PARAM_INPUT, ctype, sqlType, size, digits, data, buflen, &p.ind));
  }
}

void OdbcStatement::run(const QString& sql, const QVariantList& params) {
  if (!params.isEmpty()) bind(params);
  const SQLRETURN rc = SQLExecDirectW(m_h, W(sql), SQL_NTS);
  // Checked before the test for SQL_NO_DATA, so a failure throws and the handle keeps its error
  // until check has read it.
  check(rc);
  if (rc == SQL_NO_DATA) {
    // A searched UPDATE or DELETE that matched nothing.
    m_rows = false;
    m_count = 0;
    return;
  }
  describe();
}

// Prepares the statement for the result it now stands on: columns and bindings for a row result,
// or the count of changed rows. run and nextResult call it once for each result.
void OdbcStatement::describe() {
  m_columns.clear();
  m_kinds.clear();
  m_atEnd = false;
  // The old bindings point into m_bound, which is replaced further down; without this release a
  // later fetch could write through stale addresses.
  SQLFreeStmt(m_h, SQL_UNBIND);
  SQLSMALLINT n = 0;
  check(SQLNumResultCols(m_h, &n));
  m_rows = n > 0;
  if (!m_rows) {
    SQLLEN count = -1;
    if (SQLRowCount(m_h, &count) != SQL_SUCCESS) count = -1;
    m_count = count;
    return;
  }
  m_count = -1;
  const bool sqlite = m_cn->dialect() == OdbcConnection::Dialect::SQLite;
  for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(n); ++c) {
    SQLWCHAR name[512] = {};
    SQLSMALLINT nameLen = 0, sqlType = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
    SQLULEN size = 0;
    check(SQLDescribeColW(m_h, c, name, 512, &nameLen, &sqlType, &size, &digits, &nullable));
    auto text = [&](SQLUSMALLINT field) {
      SQLWCHAR buf[512] = {};
      SQLSMALLINT len = 0;
      if (!SQL_SUCCEEDED(SQLColAttributeW(m_h, c, field, buf, sizeof buf, &len, nullptr))) return QString();
      return fromW(buf);
    };
    auto number = [&](SQLUSMALLINT field) {
      SQLLEN v = 0;
      if (!SQL_SUCCEEDED(SQLColAttributeW(m_h, c, field, nullptr, 0, nullptr, &v))) return SQLLEN(0);
      return v;
    };
    ColumnInfo ci;
    // The length reported is that of the full name, even when the name was cut to the buffer, so
    // it is limited to the 511 characters that fit.
    ci.name = fromW(name, std::min<qsizetype>(nameLen, 511));
    const QString typeName = text(SQL_DESC_TYPE_NAME);
    ci.type = adoTypeOf(typeName, sqlType, size, number(SQL_DESC_UNSIGNED) == SQL_TRUE,
                        number(SQL_DESC_FIXED_PREC_SCALE) == SQL_TRUE, digits);
    ci.definedSize = definedSizeOf(ci.type, size);
    if (isNumericType(ci.type) || isDateType(ci.type)) {
      ci.precision = int(std::min<SQLULEN>(size, 255));
      ci.numericScale = (ci.type == adNumeric || ci.type == adDecimal) ? digits : 0;
    } else {
      // 255 stands for "does not apply" in both fields, here for text and binary columns.
      ci.precision = 255;
      ci.numericScale = 255;
    }
    // A driver that does not know counts as nullable.
    ci.nullable = nullable != SQL_NO_NULLS;
    ci.autoIncrement = number(SQL_DESC_AUTO_UNIQUE_VALUE) == SQL_TRUE;
    ci.baseTable = text(SQL_DESC_BASE_TABLE_NAME);
    // Not every driver fills in the base table; the plain table name is the second choice.
    if (ci.baseTable.isEmpty()) ci.baseTable = text(SQL_DESC_TABLE_NAME);
    if (!ci.baseTable.isEmpty()) {
      ci.baseColumn = text(SQL_DESC_BASE_COLUMN_NAME);
      ci.baseCatalog = text(SQL_DESC_CATALOG_NAME);
      // SQLite names the connection's own database "main" (attached ones by their alias).
      if (sqlite && ci.baseCatalog.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0) ci.baseCatalog.clear();
      // A table without a base column would describe an expression as if it were stored, so table
      // and column are given together or not at all.
      if (ci.baseColumn.isEmpty()) ci.baseTable.clear();
    }
    m_columns.append(ci);
    m_kinds.push_back(kindOf(ci.type, sqlType));
  }
  // Fixed-size columns are bound. A driver without SQL_GD_ANY_COLUMN (Microsoft's own) reads
  // unbound columns only after the last bound one, so there binding stops at the first column that
  // must be read with SQLGetData.
  m_bound.assign(m_kinds.size(), Bound());
  // The test switch turns the driver's ability off, so the stricter binding order can be exercised
  // with any driver.
  const bool anyColumn = m_cn->getDataAnyColumn() && !g_leadingColumnsOnly;
  for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(m_kinds.size()); ++c) {
    Bound& b = m_bound[c - 1];
    SQLSMALLINT ctype = 0;
    SQLLEN size = 0;
    switch (m_kinds[c - 1]) {
      // A Bool is fetched as an integer too; readCurrent turns any value other than 0 into true.
      case Kind::Int: case Kind::Bool: ctype = SQL_C_SLONG; size = sizeof b.v.i; break;
      case Kind::BigInt: ctype = SQL_C_SBIGINT; size = sizeof b.v.b; break;
      case Kind::Double: ctype = SQL_C_DOUBLE; size = sizeof b.v.d; break;
      case Kind::Timestamp: ctype = SQL_C_TYPE_TIMESTAMP; size = sizeof b.v.ts; break;
      case Kind::Date: ctype = SQL_C_TYPE_DATE; size = sizeof b.v.date; break;
      case Kind::Time: ctype = SQL_C_TYPE_TIME; size = sizeof b.v.time; break;
      default: break;
    }
    // Text, binary and dates kept as text have no fixed size. For the columns int, text, int a
    // driver without the extension gets only the first bound; the text and the second int are then
    // read with SQLGetData.
    if (ctype == 0) {
      if (!anyColumn) break;
      continue;
    }
    // A column the driver will not bind is read with SQLGetData instead, and under the stricter
    // rule binding has to end there as well.
    b.bound = SQL_SUCCEEDED(SQLBindCol(m_h, c, ctype, &b.v, size, &b.ind));
    if (!b.bound && !anyColumn) break;
  }
}

// A text value, written into `value`. A forward read hands the same row list back for each row:
// where the text held there is no longer shared and has room, it takes the new characters in
// place, so that a long read costs no allocation per row.
void OdbcStatement::readText(SQLUSMALLINT col, QVariant& value) {
  SQLWCHAR buf[1024];
  SQLLEN ind = 0;
  SQLRETURN rc = SQLGetData(m_h, col, SQL_C_WCHAR, buf, sizeof buf, &ind);
  // No data on the first call is taken as a zero-length text, kept apart from the invalid variant
  // that stands for NULL.
  if (rc == SQL_NO_DATA) {
    value = QString(QLatin1String(""));
    return;
  }
  if (!SQL_SUCCEEDED(rc)) check(rc);
  if (ind == SQL_NULL_DATA) {
    value = QVariant();
    return;
  }
  // The driver ends each piece with a zero unit, so 1024 units hold at most 1023 characters.
  const qsizetype room = qsizetype(sizeof buf / sizeof(SQLWCHAR)) - 1;
  // SQL_SUCCESS means the whole value arrived. With a warning, the length tells a cut value from
  // an unrelated message: 1023 characters report 2046 bytes and fit, 1024 report 2048 and need the
  // chunks. SQL_NO_TOTAL means the driver does not know the length.
  if (rc == SQL_SUCCESS || (ind != SQL_NO_TOTAL && ind / qsizetype(sizeof(SQLWCHAR)) <= room)) {
    const qsizetype n = std::min<qsizetype>(ind / qsizetype(sizeof(SQLWCHAR)), room);
    // (a leading byte-order mark goes through fromW, which drops it as it always did)
    if (value.typeId() == QMetaType::QString && value.isDetached() && (n == 0 || buf[0] != 0xFEFF)) {
      auto* s = static_cast<QString*>(const_cast<void*>(value.constData()));
      // Both the variant and the string in it must be unshared, or the write would show in copies
      // the caller kept of an earlier row.
      if (s->isDetached() && s->capacity() >= n) {
        s->resize(n);
        std::memcpy(s->data(), buf, size_t(n) * sizeof(QChar));
        return;
      }
    }
    value = fromW(buf, n);
    return;
  }
  // Longer than the buffer: read the rest in chunks, whatever its length.
  QString out = fromW(buf, room);
  // The first call reports the full length, so the text can be given its final room at once.
  if (ind != SQL_NO_TOTAL) out.reserve(ind / qsizetype(sizeof(SQLWCHAR)));
  std::vector<SQLWCHAR> chunk(32768);
  const qsizetype chunkRoom = qsizetype(chunk.size()) - 1;
  for (;;) {
    // Each call continues where the previous one stopped, and `ind` now tells what was left before
    // this call, not the total.
    rc = SQLGetData(m_h, col, SQL_C_WCHAR, chunk.data(), SQLLEN(chunk.size() * sizeof(SQLWCHAR)), &ind);
    if (rc == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(rc)) check(rc);
    if (rc == SQL_SUCCESS || (ind != SQL_NO_TOTAL && ind / qsizetype(sizeof(SQLWCHAR)) <= chunkRoom)) {
      out += fromW(chunk.data(), std::min<qsizetype>(ind / qsizetype(sizeof(SQLWCHAR)), chunkRoom));
      break;
    }
    out += fromW(chunk.data(), chunkRoom);
  }
  value = std::move(out);
}

// Works like readText, but binary data has no closing zero, so the full buffer counts: 4096 bytes
// still fit the first read.
QVariant OdbcStatement::readBinary(SQLUSMALLINT col) {
  char buf[4096];
  SQLLEN ind = 0;
  SQLRETURN rc = SQLGetData(m_h, col, SQL_C_BINARY, buf, sizeof buf, &ind);
  // An empty but non-null array, distinct from the invalid variant returned for NULL.
  if (rc == SQL_NO_DATA) return QByteArray("");
  if (!SQL_SUCCEEDED(rc)) check(rc);
  if (ind == SQL_NULL_DATA) return {};
  if (rc == SQL_SUCCESS || (ind != SQL_NO_TOTAL && ind <= SQLLEN(sizeof buf)))
    return QByteArray(buf, qsizetype(std::min<SQLLEN>(ind, SQLLEN(sizeof buf))));
  QByteArray out(buf, sizeof buf);
  if (ind != SQL_NO_TOTAL) out.reserve(qsizetype(ind));
  std::vector<char> chunk(65536);
  for (;;) {
    rc = SQLGetData(m_h, col, SQL_C_BINARY, chunk.data(), SQLLEN(chunk.size()), &ind);
    if (rc == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(rc)) check(rc);
    if (rc == SQL_SUCCESS || (ind != SQL_NO_TOTAL && ind <= SQLLEN(chunk.size()))) {
      out.append(chunk.data(), qsizetype(std::min<SQLLEN>(ind, SQLLEN(chunk.size()))));
      break;
    }
    out.append(chunk.data(), qsizetype(chunk.size()));
  }
  return out;
}

// Returns false at the end of the rows, and also for a statement without rows or one already
// closed. Columns that are bound have arrived by the time SQLFetch returns; readCurrent collects
// the others.
bool OdbcStatement::fetch(QVariantList& row) {
  if (!m_rows || m_atEnd || m_h == SQL_NULL_HSTMT) return false;
  const SQLRETURN rc = SQLFetch(m_h);
  if (rc == SQL_NO_DATA) {
    m_atEnd = true;
    // Step to what follows at once, so that a finished statement lets go of the server.
    const SQLRETURN more = SQLMoreResults(m_h);
    if (more == SQL_NO_DATA) {
      finish();
    } else if (SQL_SUCCEEDED(more)) {
      if (more == SQL_SUCCESS_WITH_INFO) m_cn->collectInfo(SQL_HANDLE_STMT, m_h);
      // Tells nextResult that the step is already done; a second SQLMoreResults would skip a
      // result.
      m_advanced = true;
    } else {
      // The batch failed further on: that error belongs to NextRecordset.
      const auto diags = diagnostics(SQL_HANDLE_STMT, m_h);
      // Kept rather than thrown, because the rows of this result were all read successfully.
      m_hasPendingError = true;
      m_pendingError = Error(Error::Provider, QStringLiteral("O controlador ODBC devolveu um erro sem descrição."));
      for (const auto& d : diags)
        if (!isInfoState(d.state)) { m_pendingError = makeError(d); break; }
    }
    return false;
  }
  check(rc);
  readCurrent(row);
  return true;
}

// The values of the row the cursor stands on. They are written in place: a row list the caller
// reuses keeps its storage.
void OdbcStatement::readCurrent(QVariantList& row) {
  // Works on whatever row the cursor stands on, so both fetch and the windowed reads of OdbcKeyed
  // use it.
  if (row.size() != m_columns.size()) row.resize(m_columns.size());
  // Taking the pointer once unshares the list a single time, instead of checking again for each
  // column.
  QVariant* out = row.data();
  // From left to right on purpose: drivers may hand out unbound columns in rising order only.
  for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(m_columns.size()); ++c) {
    QVariant& value = out[c - 1];
    const Bound& b = m_bound[c - 1];
    // setValue reuses the value's own storage where it already holds that type
    if (b.bound) {
      // Tested before the value, because on NULL the buffer still holds what an earlier row left
      // there.
      if (b.ind == SQL_NULL_DATA) {
        value = QVariant();
        continue;
      }
      switch (m_kinds[c - 1]) {
        case Kind::Int: value.setValue(int(b.v.i)); break;
        case Kind::Bool: value.setValue(b.v.i != 0); break;
        case Kind::BigInt: value.setValue(qlonglong(b.v.b)); break;
        case Kind::Double: value.setValue(b.v.d); break;
        case Kind::Timestamp:
          value.setValue(wallClock(b.v.ts.year, b.v.ts.month, b.v.ts.day, b.v.ts.hour, b.v.ts.minute, b.v.ts.second,
                                   b.v.ts.fraction / 1000000u));
          break;
        case Kind::Date: value = QVariant(QDate(b.v.date.year, b.v.date.month, b.v.date.day)); break;
        case Kind::Time: value = QVariant(QTime(b.v.time.hour, b.v.time.minute, b.v.time.second)); break;
        default: value = QVariant(); break;
      }
      continue;
    }
    SQLLEN ind = 0;
    switch (m_kinds[c - 1]) {
      case Kind::Int:
      case Kind::Bool: {
        SQLINTEGER v = 0;
        // The buffer length of 0 is fine here, as the driver ignores it for fixed-size C types.
        check(SQLGetData(m_h, c, SQL_C_SLONG, &v, 0, &ind));
        if (ind == SQL_NULL_DATA) value = QVariant();
        else if (m_kinds[c - 1] == Kind::Bool) value.setValue(v != 0);
        else value.setValue(int(v));
        break;
      }
      case Kind::BigInt: {
        SQLBIGINT v = 0;
        check(SQLGetData(m_h, c, SQL_C_SBIGINT, &v, 0, &ind));
        if (ind == SQL_NULL_DATA) value = QVariant();
        else value.setValue(qlonglong(v));
        break;
      }
      case Kind::Double: {
        double v = 0;
        check(SQLGetData(m_h, c, SQL_C_DOUBLE, &v, 0, &ind));
        if (ind == SQL_NULL_DATA) value = QVariant();
        else value.setValue(v);
        break;
      }
      case Kind::Timestamp: {
        SQL_TIMESTAMP_STRUCT ts{};
        check(SQLGetData(m_h, c, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind));
        if (ind == SQL_NULL_DATA) value = QVariant();
        else value.setValue(wallClock(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second, ts.fraction / 1000000u));
        break;
      }
      case Kind::Date: {
        SQL_DATE_STRUCT d{};
        check(SQLGetData(m_h, c, SQL_C_TYPE_DATE, &d, sizeof d, &ind));
        value = ind == SQL_NULL_DATA ? QVariant() : QVariant(QDate(d.year, d.month, d.day));
        break;
      }
      case Kind::Time: {
        SQL_TIME_STRUCT t{};
        check(SQLGetData(m_h, c, SQL_C_TYPE_TIME, &t, sizeof t, &ind));
        value = ind == SQL_NULL_DATA ? QVariant() : QVariant(QTime(t.hour, t.minute, t.second));
        break;
      }
      case Kind::Binary: value = readBinary(c); break;
      case Kind::Text: readText(c, value); break;
      case Kind::TextTimestamp:
      case Kind::TextDate:
      case Kind::TextTime: {
        // A NULL stays an invalid variant, and a text that parseDateText cannot read comes back as
        // text.
        QVariant v;
        readText(c, v);
        value = v.isValid() ? parseDateText(v.toString(), m_kinds[c - 1]) : v;
        break;
      }
    }
  }
}

bool OdbcStatement::nextResult() {
  if (m_h == SQL_NULL_HSTMT) return false;
  // The flag is cleared and the handle freed before the throw, so the error is reported once and
  // later calls return false.
  if (m_hasPendingError) {
    m_hasPendingError = false;
    finish();
    throw m_pendingError;
  }
  if (!m_advanced) {
    const SQLRETURN rc = SQLMoreResults(m_h);
    if (rc == SQL_NO_DATA) {
      finish();
      return false;
    }
    check(rc);
  }
  // Cleared before describe, so that the following call steps on by itself.
  m_advanced = false;
  describe();
  return true;
}

// Ends the statement for good but leaves m_columns alone, so the column descriptions can still be
// read after the last row.
void OdbcStatement::finish() {
  m_rows = false;
  m_atEnd = true;
  freeHandle();
}

void OdbcStatement::close() { finish(); }

// ---- OdbcConnection ---------------------------------------------------------------------------

void OdbcConnection::collectInfo(SQLSMALLINT type, SQLHANDLE h) {
  for (const auto& d : diagnostics(type, h)) {
    // Truncation and changed options are the driver talking to us, not the server to the user.
    if (d.state == QLatin1String("01004") || d.state == QLatin1String("01S02")) continue;
    // Messages carry number 0 and the server's own number in NativeError.
    Error e(0, d.text, d.state, QStringLiteral("ODBC"));
    e.NativeError = d.native;
    m_info.append(e);
  }
}

void OdbcConnection::raise(SQLSMALLINT type, SQLHANDLE h, const QString& fallback) {
  // Records after the first real error are dropped. Since this reads the handle's diagnostics, no
  // other call on that handle may come between the failure and raise.
  const auto diags = diagnostics(type, h);
  for (const auto& d : diags) {
    if (isInfoState(d.state)) {
      if (d.state != QLatin1String("01004") && d.state != QLatin1String("01S02")) {
        Error e(0, d.text, d.state, QStringLiteral("ODBC"));
        e.NativeError = d.native;
        m_info.append(e);
      }
      continue;
    }
    throw makeError(d);
  }
  throw Error(Error::Provider, fallback);
}

void OdbcConnection::open(const ConnectionString& cs, const QString& user, const QString& password, int timeout) {
  // Opening an open connection ends the old one first, its statements and transaction included.
  close();
  // The driver gets the values without the blanks around them ("DATABASE=MASTER " names master),
  // and the user and password given apart in place of UID and PWD.
  ConnectionString driverString;
  for (const auto& it : cs.items()) driverString.setValue(it.first.trimmed(), it.second.trimmed());
  if (!user.isEmpty()) driverString.setValue(QStringLiteral("UID"), user);
  if (!password.isEmpty()) driverString.setValue(QStringLiteral("PWD"), password);

  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &dbc)))
    throw Error(Error::ConnectionFailed, QStringLiteral("Não foi possível preparar uma ligação ODBC."));
  // Must be set before connecting to have an effect. Negative values are raised to 0, which in
  // ODBC means waiting without a limit.
  SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(timeout, 0))), 0);
  const QString text = driverString.toString();
  const SQLRETURN rc =
      SQLDriverConnectW(dbc, nullptr, W(text), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    // The records belong to the handle, so they are copied before it is freed.
    const auto diags = diagnostics(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    for (const auto& d : diags)
      if (!isInfoState(d.state)) {
        Error e = makeError(d);
        // Only the general number is replaced: a state such as 08001 becomes ConnectionFailed,
        // while 28000 keeps LoginFailed and HYT00 keeps Timeout.
        if (e.Number == Error::Provider) e.Number = Error::ConnectionFailed;
        throw e;
      }
    throw Error(Error::ConnectionFailed,
                QStringLiteral("Não foi possível ligar à origem de dados \"%1\".").arg(cs.masked()));
  }
  // Stored only after success, so a failed open leaves the connection closed.
  m_dbc = dbc;
  if (rc == SQL_SUCCESS_WITH_INFO) collectInfo(SQL_HANDLE_DBC, dbc);

  SQLWCHAR name[256] = {};
  SQLSMALLINT len = 0;
  SQLGetInfoW(dbc, SQL_DBMS_NAME, name, sizeof name, &len);
  const QString dbms = fromW(name);
  m_dialect = dbms.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive) ? Dialect::SqlServer
              : dbms.contains(QLatin1String("SQLite"), Qt::CaseInsensitive)   ? Dialect::SQLite
                                                                              : Dialect::Other;
  SQLUSMALLINT activities = 1;
  if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_MAX_CONCURRENT_ACTIVITIES, &activities, sizeof activities, nullptr)))
    activities = 1;
  // The driver reports 0 when it has no limit or does not know one, so any number but 1 allows
  // several open results.
  m_concurrent = activities != 1;
  SQLUINTEGER extensions = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr))) extensions = 0;
  m_anyColumn = (extensions & SQL_GD_ANY_COLUMN) != 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_SCROLL_OPTIONS, &m_scrollOptions, sizeof m_scrollOptions, nullptr)))
    m_scrollOptions = 0;
  m_level = 0;
}

void OdbcConnection::close() {
  if (m_dbc == SQL_NULL_HDBC) return;
  // Statement handles are freed before the rollback and the disconnect, so no unread result is in
  // the way. The statement objects live on with their owners, cut off from this connection.
  for (OdbcStatement* st : std::vector<OdbcStatement*>(m_statements)) st->detach();
  m_statements.clear();
  // Errors in this block are swallowed: the destructor comes through here too, and the disconnect
  // still has to follow.
  if (m_level > 0) {
    // An open transaction ends with the connection, undone.
    try {
      if (m_dialect == Dialect::SqlServer) runQuietly(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
      else SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    } catch (const Error&) {
    }
    m_level = 0;
  }
  SQLDisconnect(m_dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
  m_dbc = SQL_NULL_HDBC;
  m_info.clear();
}

// The caller owns the handle and wraps it in an OdbcStatement at once. When the allocation fails
// there is no statement to ask, so the error is read from the connection.
SQLHSTMT OdbcConnection::newHandle() {
  if (m_dbc == SQL_NULL_HDBC)
    throw Error(Error::NotOpen, QStringLiteral("A operação não é permitida com a ligação fechada."));
  SQLHSTMT h = SQL_NULL_HSTMT;
  const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &h);
  if (!SQL_SUCCEEDED(rc)) raise(SQL_HANDLE_DBC, m_dbc, QStringLiteral("Não foi possível preparar a instrução."));
  return h;
}

std::unique_ptr<StatementResult> OdbcConnection::execute(const QString& sql, const QVariantList& params, int timeout) {
  auto st = std::make_unique<OdbcStatement>(*this, newHandle());
  // Listed before it runs; if run throws, the destructor of the statement takes it off the list
  // again.
  m_statements.push_back(st.get());
  // The command time-out; a driver that cannot honour it says so with a warning, not an error.
  SQLSetStmtAttrW(st->handle(), SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(timeout, 0))), 0);
  st->run(sql, params);
  return st;
}

// Runs a text whose results nobody wants. Going through all of them brings up errors raised later
// in the batch; messages are still collected.
void OdbcConnection::runQuietly(const QString& sql) {
  OdbcStatement st(*this, newHandle());
  m_statements.push_back(&st);
  st.run(sql, {});
  while (st.nextResult()) {
  }
}

// The first column of the first row, or an invalid variant when the query gives no row.
QVariant OdbcConnection::scalar(const QString& sql) {
  OdbcStatement st(*this, newHandle());
  m_statements.push_back(&st);
  st.run(sql, {});
  QVariantList row;
  QVariant v;
  if (st.isRowResult() && st.fetch(row) && !row.isEmpty()) v = row.first();
  st.close();
  return v;
}

void OdbcConnection::setAutocommit(bool on) {
  const SQLRETURN rc = SQLSetConnectAttrW(
      m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0);
  if (!SQL_SUCCEEDED(rc)) raise(SQL_HANDLE_DBC, m_dbc, QStringLiteral("O controlador não aceita transacções."));
}

// SQL Server keeps its transactions in T-SQL (BEGIN/SAVE/COMMIT/ROLLBACK TRANSACTION), which lets a
// savepoint follow the outer BEGIN at once; other engines use ODBC's manual-commit mode for the
// outer level and SQL savepoints inside it.
void OdbcConnection::beginTrans(int level) {
  if (m_dbc == SQL_NULL_HDBC)
    throw Error(Error::NotOpen, QStringLiteral("A operação não é permitida com a ligação fechada."));
  if (m_dialect == Dialect::SqlServer) {
    // Level 1 sends BEGIN TRANSACTION, level 3 sends "SAVE TRANSACTION qx_sp3".
    runQuietly(level <= 1 ? QStringLiteral("BEGIN TRANSACTION") : QStringLiteral("SAVE TRANSACTION ") + savepoint(level));
  } else if (level <= 1) {
    // ODBC has no call that begins a transaction: with autocommit off, the next statement starts
    // one.
    setAutocommit(false);
  } else {
    runQuietly(QStringLiteral("SAVEPOINT ") + savepoint(level));
  }
  // Reached only when the server accepted the step, so a failed begin leaves the depth as it was.
  m_level = level;
}

void OdbcConnection::commitTrans(int level) {
  if (m_dialect == Dialect::SqlServer) {
    // A savepoint of SQL Server cannot be released: its work joins the enclosing level.
    if (level <= 1) runQuietly(QStringLiteral("IF @@TRANCOUNT > 0 COMMIT TRANSACTION"));
  } else if (level <= 1) {
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
    if (!SQL_SUCCEEDED(rc)) raise(SQL_HANDLE_DBC, m_dbc, QStringLiteral("Falhou a confirmação da transacção."));
    // Autocommit returns after the commit has succeeded; if it fails, the error leaves with manual
    // commit still on and m_level unchanged.
    setAutocommit(true);
  } else {
    runQuietly(QStringLiteral("RELEASE SAVEPOINT ") + savepoint(level));
  }
  m_level = level - 1;
}

void OdbcConnection::rollbackTrans(int level) {
  if (m_dialect == Dialect::SqlServer) {
    // Going back to a savepoint leaves the enclosing transaction open. The test of @@TRANCOUNT
    // covers a transaction the server has already undone by itself.
    runQuietly(level <= 1 ? QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION")
                          : QStringLiteral("ROLLBACK TRANSACTION ") + savepoint(level));
  } else if (level <= 1) {
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    if (!SQL_SUCCEEDED(rc)) raise(SQL_HANDLE_DBC, m_dbc, QStringLiteral("Falhou a anulação da transacção."));
    // Has to follow the rollback: switching autocommit on while a transaction is open commits it.
    setAutocommit(true);
  } else {
    runQuietly(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint(level));
    // ROLLBACK TO undoes the work but keeps the savepoint, so it is released as well and the level
    // is really left.
    runQuietly(QStringLiteral("RELEASE SAVEPOINT ") + savepoint(level));
  }
  m_level = level - 1;
}

QString OdbcConnection::currentDatabase() {
  if (m_dbc == SQL_NULL_HDBC)
    throw Error(Error::NotOpen, QStringLiteral("A operação não é permitida com a ligação fechada."));
  if (m_dialect == Dialect::SqlServer) return scalar(QStringLiteral("SELECT DB_NAME()")).toString();
  SQLWCHAR buf[512] = {};
  SQLINTEGER len = 0;
  // An error and an empty answer both fall through to the default below.
  if (SQL_SUCCEEDED(SQLGetConnectAttrW(m_dbc, SQL_ATTR_CURRENT_CATALOG, buf, sizeof buf, &len)) && buf[0])
    return fromW(buf);
  return m_dialect == Dialect::SQLite ? QStringLiteral("main") : QString();
}

QStringList OdbcConnection::keyColumns(const QString& catalog, const QString& table) {
  OdbcStatement st(*this, newHandle());
  m_statements.push_back(&st);
  // W points into the string's own storage, so these copies have to outlive both catalogue calls.
  QString cat = catalog.trimmed();
  QString tab = table;
  // A null catalogue places no restriction on the search, unlike an empty text, which would ask
  // for tables without a catalogue.
  SQLWCHAR* catPtr = cat.isEmpty() ? nullptr : W(cat);
  const SQLSMALLINT catLen = cat.isEmpty() ? 0 : SQL_NTS;

  auto textAt = [&](SQLUSMALLINT col) {
    SQLWCHAR buf[256] = {};
    SQLLEN ind = 0;
    if (!SQL_SUCCEEDED(SQLGetData(st.handle(), col, SQL_C_WCHAR, buf, sizeof buf, &ind)) || ind == SQL_NULL_DATA)
      return QString();
    return fromW(buf);
  };
  // -1 stands for NULL or a failed read; it matches none of the values tested below.
  auto intAt = [&](SQLUSMALLINT col) {
    SQLINTEGER v = 0;
    SQLLEN ind = 0;
    if (!SQL_SUCCEEDED(SQLGetData(st.handle(), col, SQL_C_SLONG, &v, 0, &ind)) || ind == SQL_NULL_DATA) return -1;
    return int(v);
  };

  // Keyed by the position within the key, so a key of several columns comes out in its declared
  // order whatever order the rows arrive in.
  std::map<int, QString> primary;
  // In this result set, column 4 is the column name and column 5 its position in the key.
  SQLRETURN rc = SQLPrimaryKeysW(st.handle(), catPtr, catLen, nullptr, 0, W(tab), SQL_NTS);
  if (!SQL_SUCCEEDED(rc)) raise(SQL_HANDLE_STMT, st.handle(), QStringLiteral("Falhou a leitura da chave de %1.").arg(table));
  while (SQL_SUCCEEDED(SQLFetch(st.handle()))) primary[intAt(5)] = textAt(4);
  // Closes the cursor but keeps the handle, which the index query below uses again.
  SQLFreeStmt(st.handle(), SQL_CLOSE);
  QStringList keys;
  for (const auto& [seq, name] : primary) keys << name;
  if (!keys.isEmpty()) return keys;

  // No primary key: the first unique index.
  rc = SQLStatisticsW(st.handle(), catPtr, catLen, nullptr, 0, W(tab), SQL_NTS, SQL_INDEX_UNIQUE, SQL_QUICK);
  if (!SQL_SUCCEEDED(rc)) raise(SQL_HANDLE_STMT, st.handle(), QStringLiteral("Falhou a leitura dos índices de %1.").arg(table));
  QString chosen;
  std::map<int, QString> columns;
  while (SQL_SUCCEEDED(SQLFetch(st.handle()))) {
    // Column 7 is the row's type and column 4 tells whether duplicates are allowed. Rows of table
    // statistics describe no index, so they are passed over along with non-unique indexes.
    if (intAt(7) == SQL_TABLE_STAT || intAt(4) != SQL_FALSE) continue;
    const QString index = textAt(6);
    // The first index named is the one used; rows of other indexes are skipped, so columns of two
    // indexes are not mixed. Column 8 gives the position and column 9 the column name.
    if (chosen.isEmpty()) chosen = index;
    if (index != chosen) continue;
    columns[intAt(8)] = textAt(9);
  }
  for (const auto& [seq, name] : columns) keys << name;
  // Empty when the table has neither a primary key nor a unique index.
  return keys;
}

// ---- reading by window ------------------------------------------------------------------------

// A keyset cursor of the driver (FreeTDS's, served by SQL Server's own cursors): its rows are
// reached by absolute position, one at a time; a row deleted since the keys were read is reported
// so by the driver.
class OdbcKeyed final : public KeyedResult {
public:
  OdbcKeyed(std::unique_ptr<OdbcStatement> st, qint64 rows) : m_st(std::move(st)), m_rows(rows) {}
  const QList<ColumnInfo>& columns() const override { return m_st->columns(); }
  qint64 rowCount() const override { return m_rows; }
  void read(qint64 first, qint64 count, std::vector<QVariantList>& rows) override {
    // The window is cut to the rows that exist: of 100 rows, first 95 and count 20 give 5 lists,
    // and a start past the end gives none.
    rows.assign(size_t(std::max<qint64>(0, std::min(count, m_rows - first))), QVariantList());
    const SQLHSTMT h = m_st->handle();
    for (size_t k = 0; k < rows.size(); ++k) {
      // The driver writes the state of the fetched row here through the pointer set in openKeyed;
      // resetting it keeps a previous row's state from being read as this one's.
      m_status = SQL_ROW_SUCCESS;
      // `first` counts from 0 and the cursor's positions from 1.
      const SQLRETURN rc = SQLFetchScroll(h, SQL_FETCH_ABSOLUTE, SQLLEN(first + qint64(k) + 1));
      // The list of a vanished row stays empty instead of being removed, so the index in `rows`
      // still matches the position in the result.
      if (rc == SQL_NO_DATA || m_status == SQL_ROW_DELETED || m_status == SQL_ROW_NOROW) continue;
      if (!SQL_SUCCEEDED(rc)) {
        const auto diags = diagnostics(SQL_HANDLE_STMT, h);
        for (const auto& d : diags)
          if (!isInfoState(d.state)) throw makeError(d);
        throw Error(Error::Provider, QStringLiteral("O controlador ODBC não leu a linha %1.").arg(first + qint64(k) + 1));
      }
      m_st->readCurrent(rows[k]);
    }
  }
  // The driver keeps this address, so the object must not move while the cursor is in use;
  // openKeyed makes it on the heap.
  SQLUSMALLINT* status() { return &m_status; }
  void setRowCount(qint64 rows) { m_rows = rows; }

private:
  std::unique_ptr<OdbcStatement> m_st;
  qint64 m_rows;
  SQLUSMALLINT m_status = SQL_ROW_SUCCESS;
};

std::unique_ptr<KeyedResult> OdbcConnection::openKeyed(const QString& sql, const QVariantList& params, int timeout) {
  const bool keyset = (m_scrollOptions & SQL_SO_KEYSET_DRIVEN) != 0;
  const bool staticCursor = g_staticWindows && (m_scrollOptions & SQL_SO_STATIC) != 0;
  // Null tells the caller that this driver offers no reading by window.
  if (!keyset && !staticCursor) return nullptr;
  auto st = std::make_unique<OdbcStatement>(*this, newHandle());
  m_statements.push_back(st.get());
  const SQLHSTMT h = st->handle();
  // Cursor type and concurrency have to be chosen before the statement is executed.
  SQLSetStmtAttrW(h, SQL_ATTR_CURSOR_TYPE,
                  reinterpret_cast<SQLPOINTER>(SQLULEN(keyset ? SQL_CURSOR_KEYSET_DRIVEN : SQL_CURSOR_STATIC)), 0);
  SQLSetStmtAttrW(h, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_CONCUR_READ_ONLY)), 0);
  SQLSetStmtAttrW(h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(timeout, 0))), 0);
  // Starts at the least capable kind, so a driver that does not answer the question counts as
  // having granted nothing.
  SQLULEN granted = SQL_CURSOR_FORWARD_ONLY;
  SQLGetStmtAttrW(h, SQL_ATTR_CURSOR_TYPE, &granted, 0, nullptr);
  if (granted == SQL_CURSOR_FORWARD_ONLY) return nullptr;  // before anything ran
  st->run(sql, params);
  if (!st->isRowResult()) return nullptr;
  SQLGetStmtAttrW(h, SQL_ATTR_CURSOR_TYPE, &granted, 0, nullptr);
  if (granted == SQL_CURSOR_FORWARD_ONLY) return nullptr;  // the server chose otherwise: read as it comes
  // The statement moves into the new object, but its handle is the same, so `h` stays valid below.
  auto keyed = std::make_unique<OdbcKeyed>(std::move(st), 0);
  SQLSetStmtAttrW(h, SQL_ATTR_ROW_STATUS_PTR, keyed->status(), 0);
  // the keys of the whole result: to the last row, whose number is the count
  qint64 rows = 0;
  // SQL_NO_DATA here means an empty result, and the count stays 0.
  const SQLRETURN rc = SQLFetchScroll(h, SQL_FETCH_LAST, 0);
  if (rc != SQL_NO_DATA) {
    if (!SQL_SUCCEEDED(rc)) raise(SQL_HANDLE_STMT, h, QStringLiteral("O controlador ODBC não leu o fim do resultado."));
    SQLULEN number = 0;
    if (SQL_SUCCEEDED(SQLGetStmtAttrW(h, SQL_ATTR_ROW_NUMBER, &number, 0, nullptr))) rows = qint64(SQLLEN(number));
    if (rows <= 0) {
      // no row number (the SQLite driver's static cursor): the last position that can be reached
      auto reaches = [&](qint64 n) { return SQL_SUCCEEDED(SQLFetchScroll(h, SQL_FETCH_ABSOLUTE, SQLLEN(n))); };
      // Doubles the position until it misses, then halves the gap. With 5 rows, 2 and 4 are
      // reached and 8 is not; then 6 misses and 5 is reached, which gives 5. Position 1 needs no
      // test, because the fetch of the last row has found one.
      qint64 low = 1, high = 2;
      while (reaches(high)) {
        low = high;
        high *= 2;
      }
      // `low` can be reached and `high` cannot, throughout the loop; when they are neighbours,
      // `low` is the last row.
      while (high - low > 1) {
        const qint64 mid = low + (high - low) / 2;
        (reaches(mid) ? low : high) = mid;
      }
      rows = low;
    }
  }
  keyed->setRowCount(rows);
  return keyed;
}

// Both queries answer for this connection, not for a given table, so they must run before another
// insert. Other engines give an invalid variant.
QVariant OdbcConnection::lastIdentity() {
  switch (m_dialect) {
    case Dialect::SqlServer: return scalar(QStringLiteral("SELECT @@IDENTITY"));
    case Dialect::SQLite: return scalar(QStringLiteral("SELECT last_insert_rowid()"));
    case Dialect::Other: return {};
  }
  return {};
}

} // namespace

bool isKnownDataSource(const QString& dsn) {
  const QString wanted = dsn.trimmed();
  if (wanted.isEmpty()) return false;
  SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1];
  SQLWCHAR description[512];
  SQLSMALLINT nameLen = 0, descLen = 0;
  // Starting with FIRST restarts the listing at each call, whatever an earlier call left unread in
  // the shared environment.
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (SQL_SUCCEEDED(SQLDataSourcesW(environment(), direction, name, SQL_MAX_DSN_LENGTH + 1, &nameLen, description,
                                       512, &descLen))) {
    direction = SQL_FETCH_NEXT;
    // Data source names are compared without regard to case. A description too long for its buffer
    // is merely cut and does not end the loop.
    if (fromW(name).compare(wanted, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// The connection starts closed; open has to be called before statements can run.
std::unique_ptr<ConnectionBackend> createBackend() { return std::make_unique<OdbcConnection>(); }

// Applies to the whole process and takes effect when the next result is described, since bindings
// already made stay as they are.
void setLeadingColumnsOnly(bool on) { g_leadingColumnsOnly = on; }

// Read in openKeyed, so it affects windows opened afterwards; a keyset cursor is still preferred
// where the driver has one.
void setStaticWindows(bool on) { g_staticWindows = on; }

} // namespace qx::db::odbc
