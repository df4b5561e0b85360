// Dates on their way from a database to the program, through both back ends: the limits of
// SQL Server's datetime, milliseconds, NULL, and a wall-clock time that the local time zone skips
// (the process runs in Lisbon's zone, whose clocks jump from 01:00 to 02:00 on 2024-03-31). On
// the embedded server also the date functions at those limits.

#include <QtTest>
#include <ctime>

#include "OdbcTestEnv.h"
#include "QxTest.h"
#include "embedded/EmbeddedFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

using namespace qx::db;

namespace {

// The cases: text stored, and the date and time read back (an empty text for NULL).
const struct {
  const char* name;
  // Pasted into the INSERT as it stands, so a date carries its own quotes and NULL goes without
  // them.
  const char* stored;  // SQL literal
  const char* read;    // yyyy-MM-dd HH:mm:ss.zzz, or "" for NULL
} kCases[] = {
    {"ordinary", "'2024-05-01 10:11:12'", "2024-05-01 10:11:12.000"},
    {"milliseconds", "'2024-05-01 10:11:12.123'", "2024-05-01 10:11:12.123"},
    {"lowest datetime", "'1753-01-01 00:00:00'", "1753-01-01 00:00:00.000"},
    {"highest datetime", "'9999-12-31 23:59:59.997'", "9999-12-31 23:59:59.997"},
    {"skipped by the local clock", "'2024-03-31 01:30:00'", "2024-03-31 01:30:00.000"},
    {"date without time", "'2024-02-29'", "2024-02-29 00:00:00.000"},
    {"null", "NULL", ""},
};

// Gives the date and time as the value holds them, with no conversion between zones. NULL gives a
// null string, which QCOMPARE takes as equal to the empty text in kCases.
QString shown(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  const QDateTime dt = v.toDateTime();
  return dt.date().toString(QStringLiteral("yyyy-MM-dd")) + ' ' + dt.time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

} // namespace

// One routine, readBack, takes the same cases through the embedded server and the ODBC driver, so
// both must give the same answers. The table of date functions runs on the embedded server alone,
// in the database that initTestCase creates.
class TestDates : public QObject {
  Q_OBJECT

  void readBack(const QString& cs) {
    Connection cn;
    cn.Open(cs);
    cn.Execute(QStringLiteral("CREATE TABLE Datas (Id int, Quando datetime)"));
    int id = 0;
    // Ids count up from 1 in the order of kCases, so reading back with ORDER BY Id lets rows and
    // cases be walked side by side.
    for (const auto& c : kCases)
      cn.Execute(QStringLiteral("INSERT INTO Datas (Id, Quando) VALUES (%1, %2)").arg(++id).arg(QLatin1String(c.stored)));
    // Both cursor types read the same rows and must deliver the same values.
    for (CursorTypeEnum cursor : {adOpenForwardOnly, adOpenKeyset}) {
      Recordset rs;
      rs.Open(QStringLiteral("SELECT Quando FROM Datas ORDER BY Id"), cn, cursor, adLockOptimistic);
      QCOMPARE(rs.Fields(0).Type(), int(adDBTimeStamp));
      for (const auto& c : kCases) {
        QVERIFY2(!rs.Eof(), c.name);
        const QVariant v = rs.Fields(0).Value();
        QCOMPARE(shown(v), QString::fromLatin1(c.read));
        // A value in local time could not hold 01:30 on 2024-03-31, an hour that Lisbon's clocks
        // skip. Marked as UTC, the wall-clock time stays as stored.
        if (v.isValid()) QCOMPARE(v.toDateTime().timeSpec(), Qt::UTC);
        rs.MoveNext();
      }
    }
    // a date written back as a parameter keeps its wall-clock value
    {
      // The block ends this recordset before the row is read again through a new one.
      Recordset rs;
      rs.Open(QStringLiteral("SELECT Id, Quando FROM Datas WHERE Id = 1"), cn, adOpenKeyset, adLockOptimistic);
      // 01:45 lies in the skipped hour too, so a conversion to local time on the way out would
      // show up as another time.
      rs.Fields(1).setValue(QDateTime(QDate(2024, 3, 31), QTime(1, 45, 0, 250), Qt::UTC));
      rs.Update();
    }
    Recordset again;
    again.Open(QStringLiteral("SELECT Quando FROM Datas WHERE Id = 1"), cn);
    QCOMPARE(shown(again.Fields(0).Value()), QStringLiteral("2024-03-31 01:45:00.250"));
  }

private slots:
  void initTestCase() {
    // The zone is set before any date is handled, and tzset makes the C library take up the new
    // value.
    qputenv("TZ", "Europe/Lisbon");
    tzset();
    qxtest::odbc::install();
    qxtest::makeServer();
    qx::db::embedded::admin::createDatabase(qxtest::kServer, QStringLiteral("Datas"));
  }

  void embeddedServer() { readBack(qxtest::connectionString(QStringLiteral("Datas"))); }
  void odbcDriver() { readBack(qxtest::odbc::freshDatabase(QStringLiteral("datas"))); }

  void functions_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    // The expression doubles as the row's name, so a failure shows the SQL that caused it.
    const auto row = [](const char* e, const char* r) { QTest::newRow(e) << QString::fromUtf8(e) << QString::fromUtf8(r); };
    row("CONVERT(varchar(10), CONVERT(datetime, '1753-01-01'), 103)", "01/01/1753");
    row("CONVERT(nvarchar(30), CONVERT(datetime, '9999-12-31 23:59:59.997'), 121)", "9999-12-31 23:59:59.997");
    row("CONVERT(varchar(30), CONVERT(datetime, '9999-12-31 23:59:59.997'), 109)", "Dec 31 9999 11:59:59:997PM");
    row("CONVERT(varchar(20), CONVERT(datetime, '2024-03-31 01:30'), 100)", "Mar 31 2024  1:30AM");
    // char(10) is of fixed length: the eight digits of style 112 are filled up with two blanks.
    row("CONVERT(char(10), CONVERT(datetime, '2024-05-01'), 112)", "20240501  ");
    row("CONVERT(varchar(5), CONVERT(datetime, '2024-05-01 10:11:12'), 108)", "10:11");
    row("CONVERT(varchar(8), CONVERT(datetime, '2024-05-01'), 5)", "01-05-24");
    row("CONVERT(nvarchar(10), CONVERT(datetime, NULL), 103)", "NULL");
    row("CONVERT(date, '2024-05-01 23:59:59')", "2024-05-01");
    // smalldatetime keeps whole minutes, so 10:11:45 rounds up to 10:12.
    row("CONVERT(smalldatetime, '2024-05-01 10:11:45')", "2024-05-01 10:12:00");
    row("DATEADD(day, 1, '9999-12-30')", "9999-12-31 00:00:00");
    // One day past the highest date is an error; functions turns it into text so that it fits the
    // same column as the results.
    row("DATEADD(day, 1, '9999-12-31')", "error 517");
    // Date arithmetic knows no time zone: half past midnight plus one hour is 01:30, though
    // Lisbon's clocks never show it.
    row("DATEADD(hour, 1, '2024-03-31 00:30')", "2024-03-31 01:30:00");
    row("DATEADD(ms, 3, '2024-05-01 10:00:00.997')", "2024-05-01 10:00:01");
    // Counts three hours by the clock face, where only two pass in Lisbon that night.
    row("DATEDIFF(hour, '2024-03-31 00:00', '2024-03-31 03:00')", "3");
    row("DATEDIFF(day, '1753-01-01', '9999-12-31')", "3012153");
    row("DATEPART(month, '2024-12-31 23:59:59.997')", "12");
    row("DATEPART(ms, '2024-12-31 23:59:59.997')", "997");
    row("DATEPART(year, NULL)", "NULL");
  }

  void functions() {
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    auto cn = qxtest::connect(QStringLiteral("Datas"));
    QString got;
    try {
      const QVariant v = qxtest::scalar(*cn, QStringLiteral("SELECT ") + expression);
      // NULL is sorted out first, because a null date would otherwise be formatted as an empty
      // text. Date-times get a fixed format without milliseconds; other types, such as the result
      // of CONVERT(date, ...), use their own text form.
      if (!v.isValid() || v.isNull()) got = QStringLiteral("NULL");
      else if (v.typeId() == QMetaType::QDateTime) got = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      else got = v.toString();
    } catch (const Error& e) {
      // The server's own error number is compared, as in "error 517", so the wording of the
      // message does not matter.
      got = QStringLiteral("error %1").arg(e.NativeError);
    }
    QCOMPARE(got, expected);
  }
};

QX_TEST_MAIN(TestDates)
#include "tst_dates.moc"
