// A value the embedded server accepts is the value it keeps, as SQL Server keeps it, or the
// statement fails with SQL Server's error and changes nothing: each type the console's tables use,
// given values inside and beyond its range by INSERT, UPDATE and CAST; integer arithmetic typed as
// SQL Server types it; date texts read in the session's date format; a NUL in a statement.

#include <QRandomGenerator>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

#include "EmbeddedFixture.h"
#include "QxTest.h"
#include "platform/db/embedded/ColumnValues.h"

using namespace qx::db;

namespace {

// The rows of a table as SQLite keeps them: each value's storage class and its exact value.
QStringList stored(const QString& file, const QString& table) {
  sqlite3* h = nullptr;
  sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table).toUtf8().constData(), -1, &st, nullptr);
  QStringList out;
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    QStringList row;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      switch (sqlite3_column_type(st, i)) {
      case SQLITE_INTEGER: row << QStringLiteral("i%1").arg(sqlite3_column_int64(st, i)); break;
      case SQLITE_FLOAT: row << QStringLiteral("r%1").arg(sqlite3_column_double(st, i), 0, 'g', 17); break;
      case SQLITE_NULL: row << QStringLiteral("null"); break;
      default: row << QStringLiteral("t") + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
      }
    }
    out << row.join('|');
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return out;
}

// What a statement gave: the error's number and text, or the value kept (read back as text).
QString outcome(Connection& cn, const QString& sql, const QString& read = {}) {
  try {
    if (read.isEmpty()) return qxtest::rows(cn, sql).join(';');
    cn.Execute(sql);
    return qxtest::rows(cn, read).join(';');
  } catch (const Error& e) {
    return QStringLiteral("%1: %2").arg(e.NativeError).arg(e.Description);
  }
}

// How a column's value reads back: dates with their milliseconds, as SQL Server shows them.
QString shown(const QString& column, const QString& type) {
  if (type.contains(QLatin1String("datetime"))) return QStringLiteral("CONVERT(varchar(23), %1, 121)").arg(column);
  return column;
}

} // namespace

class tst_ValueRanges : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    qxtest::makeServer();
    embedded::admin::createDatabase(qxtest::kServer, QStringLiteral("Tipos"));
  }

  // type × value × what the column keeps (or the error), by INSERT, by UPDATE and by CAST; after an
  // error the table is as it was.
  void keptOrRefused_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("kept");
    const auto row = [](const char* type, const char* value, const char* kept) {
      QTest::addRow("%s %s", type, value) << QString::fromLatin1(type) << QString::fromUtf8(value) << QString::fromUtf8(kept);
    };
    row("tinyint", "255", "255");
    row("tinyint", "256", "220: Arithmetic overflow error for data type tinyint, value = 256.");
    row("tinyint", "-1", "220: Arithmetic overflow error for data type tinyint, value = -1.");
    row("tinyint", "'300'", "244: The conversion of the varchar value '300' overflowed an INT1 column. Use a larger integer column.");
    row("smallint", "40000", "220: Arithmetic overflow error for data type smallint, value = 40000.");
    row("smallint", "N'-40000'", "244: The conversion of the nvarchar value '-40000' overflowed an INT2 column. Use a larger integer column.");
    row("int", "2147483647", "2147483647");
    row("int", "2147483648", "8115: Arithmetic overflow error converting expression to data type int.");
    row("int", "-2147483648", "-2147483648");
    row("int", "'2147483648'", "248: The conversion of the varchar value '2147483648' overflowed an int column.");
    row("int", "1e10", "232: Arithmetic overflow error for type int, value = 10000000000.000000.");
    row("int", "12.7", "12");
    row("int", "' 42 '", "42");
    row("int", "'12.7'", "245: Conversion failed when converting the varchar value '12.7' to data type int.");
    row("int", "''", "0");
    row("bigint", "9223372036854775807", "9223372036854775807");
    row("bigint", "9223372036854775808", "8115: Arithmetic overflow error converting expression to data type bigint.");
    row("bit", "2", "true");
    row("bit", "'TRUE'", "true");
    row("bit", "0.0", "false");
    row("bit", "'sim'", "245: Conversion failed when converting the varchar value 'sim' to data type bit.");
    row("money", "1.23456", "1.2346");
    row("money", "-1.00005", "-1.0001");
    row("money", "922337203685477.5807", "922337203685477.6");
    row("money", "922337203685478", "8115: Arithmetic overflow error converting expression to data type money.");
    row("money", "-922337203685478.5", "8115: Arithmetic overflow error converting expression to data type money.");
    row("money", "'1,234.5'", "1234.5");
    row("money", "'x'", "235: Cannot convert a char value to money. The char value has incorrect syntax.");
    row("smallmoney", "214748.3647", "214748.3647");
    row("smallmoney", "214748.3648", "8115: Arithmetic overflow error converting expression to data type smallmoney.");
    row("decimal(7,2)", "12345.675", "12345.68");
    row("decimal(7,2)", "99999.995", "8115: Arithmetic overflow error converting numeric to data type numeric.");
    row("decimal(7,2)", "100000", "8115: Arithmetic overflow error converting int to data type numeric.");
    row("decimal(7,2)", "'-2.345'", "-2.35");
    row("decimal(7,2)", "'2,5'", "8114: Error converting data type varchar to numeric.");
    row("numeric(5,0)", "99999.4", "99999");
    row("float", "'1e3'", "1000");
    row("float", "'mil'", "8114: Error converting data type varchar to float.");
    row("real", "16777217", "16777216");
    row("datetime", "'2024-03-15 10:20:30.001'", "2024-03-15 10:20:30.000");
    row("datetime", "'2024-03-15 10:20:30.005'", "2024-03-15 10:20:30.007");
    row("datetime", "'2024-12-31 23:59:59.999'", "2025-01-01 00:00:00.000");
    row("datetime", "'2024-02-29'", "2024-02-29 00:00:00.000");
    row("datetime", "'2024-02-30'", "242: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.");
    row("datetime", "'1752-12-31'", "242: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.");
    row("datetime", "N'31/02/2024'", "242: The conversion of a nvarchar data type to a datetime data type resulted in an out-of-range value.");
    row("datetime", "'ontem'", "241: Conversion failed when converting date and/or time from character string.");
    row("datetime", "''", "1900-01-01 00:00:00.000");
    row("smalldatetime", "'2024-03-15 10:20:29.998'", "2024-03-15 10:20:00.000");
    row("smalldatetime", "'2024-03-15 10:20:29.999'", "2024-03-15 10:21:00.000");
    row("smalldatetime", "'2079-06-07'", "242: The conversion of a varchar data type to a smalldatetime data type resulted in an out-of-range value.");
    row("varchar(5)", "'abcde   '", "abcde   ");
    row("varchar(5)", "'abcdef'", "8152: String or binary data would be truncated.");
  }

  void keptOrRefused() {
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, kept);
    auto cn = qxtest::connect(QStringLiteral("Tipos"));
    cn->Execute(QStringLiteral("CREATE TABLE #V (Id int, V %1)").arg(type));
    const QString read = QStringLiteral("SELECT %1 FROM #V").arg(shown(QStringLiteral("V"), type));
    const bool refused = kept.contains(QLatin1String(": "));

    QCOMPARE(outcome(*cn, QStringLiteral("INSERT INTO #V (Id, V) VALUES (1, %1)").arg(value), read), kept);
    QCOMPARE(qxtest::scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM #V")).toInt(), refused ? 0 : 1);

    // the same value given by UPDATE, to a row that keeps what it had when the value is refused
    cn->Execute(QStringLiteral("DELETE FROM #V; INSERT INTO #V (Id, V) VALUES (1, NULL)"));
    QCOMPARE(outcome(*cn, QStringLiteral("UPDATE #V SET V = %1 WHERE Id = 1").arg(value), read), kept);
    if (refused) QCOMPARE(qxtest::rows(*cn, read), QStringList{QStringLiteral("NULL")});

    // and as a parameter: the value is known only as the row is written
    const QVariant parameter = value.startsWith(QLatin1Char('\'')) || value.startsWith(QLatin1String("N'"))
                                   ? QVariant(value.mid(value.indexOf('\'') + 1).chopped(1))
                                   : QVariant();
    if (parameter.isValid()) {
      cn->Execute(QStringLiteral("DELETE FROM #V"));
      QString got;
      try {
        cn->Execute(QStringLiteral("INSERT INTO #V (Id, V) VALUES (1, ?)"), {parameter});
        got = qxtest::rows(*cn, read).join(';');
      } catch (const Error& e) {
        got = QStringLiteral("%1").arg(e.NativeError);
      }
      QCOMPARE(got.section(':', 0, 0), kept.section(':', 0, 0));
    }

    // CAST gives what the column keeps (a text is cut to its length there, without an error)
    if (!type.startsWith(QLatin1String("varchar"))) {
      const QString cast = QStringLiteral("CAST(%1 AS %2)").arg(value, type);
      QCOMPARE(outcome(*cn, QStringLiteral("SELECT %1").arg(shown(cast, type))), kept);
    }
  }

  // INSERT … SELECT with one row beyond the column's type among good ones: none is written, and
  // inside a transaction what came before stays, the transaction open.
  // Statements that differ only in their literals share one prepared statement, the literals bound
  // as its parameters: each value is kept exactly as the statement's own text keeps it (the same
  // INSERT with a parameter of its own, which is rewritten with its literals), and a value refused
  // fails with the same error. Numbers of many digits, signs, texts given to numbers and numbers to
  // texts, dates in the session's date format, CONVERT and CAST of texts, the identity column.
  void literalsBoundKeepTheWrittenValue() {
    const QString file = embedded::admin::createDatabase(qxtest::kServer, QStringLiteral("Formas"));
    auto cn = qxtest::connect(QStringLiteral("Formas"));
    const QString columns = QStringLiteral(
        "(Id int IDENTITY(1,1), I int, T tinyint, M money, D decimal(12,4), F float, R real, B bit, Q datetime,"
        " C datetime, N nvarchar(30), X int)");
    cn->Execute(QStringLiteral("CREATE TABLE Lido %1").arg(columns));
    cn->Execute(QStringLiteral("CREATE TABLE Escrito %1").arg(columns));
    cn->Execute(QStringLiteral("SET DATEFORMAT dmy"));
    const QString insert = QStringLiteral("INSERT INTO %1 (Id, I, T, M, D, F, R, B, Q, C, N, X) VALUES (%2, %3)");
    auto outcomeOf = [&](const QString& sql, const QVariantList& params) {
      try {
        cn->Execute(sql, params);
        return QStringLiteral("aceite");
      } catch (const Error& e) {
        return QStringLiteral("%1: %2").arg(e.NativeError).arg(e.Description);
      }
    };
    QRandomGenerator random(20240315);
    auto number = [&](int digits, int decimals) {
      QString n = QString::number(random.bounded(1 << 30) % qint64(std::pow(10.0, digits)));
      if (decimals > 0) n += '.' + QString::number(random.bounded(1 << 30)).rightJustified(decimals, '0').right(decimals);
      return random.bounded(4) == 0 ? '-' + n : n;
    };
    QStringList rows;
    for (int k = 1; k <= 300; ++k) {
      const QString date = QStringLiteral("'%1/%2/20%3 1%4:2%5:3%6.%7'")
                               .arg(1 + random.bounded(28)).arg(1 + random.bounded(12)).arg(10 + random.bounded(20))
                               .arg(random.bounded(10)).arg(random.bounded(10)).arg(random.bounded(10)).arg(random.bounded(1000));
      QStringList v;
      v << QString::number(k) << number(6, 0) << QString::number(random.bounded(256)) << number(9, random.bounded(7))
        << number(7, random.bounded(9)) << number(8, random.bounded(18)) << number(5, random.bounded(8))
        << QString::number(random.bounded(3)) << date
        << (k % 2 ? QStringLiteral("CONVERT(DATETIME, '20%1-0%2-1%3 10:20:30', 120)").arg(10 + k % 20).arg(1 + k % 9).arg(k % 10)
                  : QStringLiteral("CAST('20%1-0%2-1%3' AS datetime)").arg(10 + k % 20).arg(1 + k % 9).arg(k % 10))
        << (k % 3 == 0 ? number(4, 3) : k % 3 == 1 ? QStringLiteral("N'Nome %1 ''x'''").arg(k) : QStringLiteral("''"));
      if (k % 7 == 0) v[3] = QStringLiteral("'%1'").arg(number(5, 2));  // a text given to money
      if (k % 11 == 0) v[5] = QStringLiteral("1e%1").arg(random.bounded(300));
      if (k % 13 == 0) v[6] = QStringLiteral("NULL");
      // texts SQLite reads a unit of the last place away from the nearest double
      if (k % 19 == 0) v[5] = QStringList{"834979.568438110", "-65982.317477564", "350863.996866898", "87077.802177218"}[k / 19 % 4];
      if (k % 17 == 0) v[1] = QStringLiteral("+") + number(5, 0).remove('-');
      rows << v.join(QStringLiteral(", "));
    }
    // one table's identity values given at a time, as SQL Server allows
    auto identityOf = [&](const QString& table) {
      cn->Execute(QStringLiteral("SET IDENTITY_INSERT %1 OFF").arg(table == QLatin1String("Lido") ? QStringLiteral("Escrito") : QStringLiteral("Lido")));
      cn->Execute(QStringLiteral("SET IDENTITY_INSERT %1 ON").arg(table));
    };
    identityOf(QStringLiteral("Lido"));
    for (const QString& r : rows) QCOMPARE(outcomeOf(insert.arg(QStringLiteral("Lido"), r, QStringLiteral("NULL")), {}), QStringLiteral("aceite"));
    identityOf(QStringLiteral("Escrito"));
    for (const QString& r : rows)
      QCOMPARE(outcomeOf(insert.arg(QStringLiteral("Escrito"), r, QStringLiteral("?")), {QVariant()}), QStringLiteral("aceite"));
    QCOMPARE(stored(file, QStringLiteral("Lido")), stored(file, QStringLiteral("Escrito")));

    // refused values: the same error from both, after statements of the same shape ran
    const QStringList refused = {
        QStringLiteral("1000, 2147483648, 0, 0, 0, 0, 0, 0, '01/01/2020', '2020-01-01', 'a'"),
        QStringLiteral("1001, 1, 256, 0, 0, 0, 0, 0, '01/01/2020', '2020-01-01', 'a'"),
        QStringLiteral("1002, 1, 1, 922337203685478, 0, 0, 0, 0, '01/01/2020', '2020-01-01', 'a'"),
        QStringLiteral("1003, 1, 1, 1, 123456789.5, 0, 0, 0, '01/01/2020', '2020-01-01', 'a'"),
        QStringLiteral("1004, 1, 1, 1, 1, 0, 0, 0, '31/02/2020', '2020-01-01', 'a'"),
        QStringLiteral("1005, 1, 1, 1, 1, 0, 0, 'sim', '01/01/2020', '2020-01-01', 'a'"),
        QStringLiteral("1006, 1, 1, 1, 1, 0, 0, 0, '01/01/2020', CONVERT(DATETIME, 'ontem', 120), 'a'"),
        QStringLiteral("1007, 1, 1, 1, 1, 0, 0, 0, '01/01/2020', '2020-01-01', 'um texto longo demais para trinta letras'"),
    };
    QStringList shaped, written;
    identityOf(QStringLiteral("Lido"));
    for (const QString& r : refused) shaped << outcomeOf(insert.arg(QStringLiteral("Lido"), r, QStringLiteral("NULL")), {});
    identityOf(QStringLiteral("Escrito"));
    for (const QString& r : refused) written << outcomeOf(insert.arg(QStringLiteral("Escrito"), r, QStringLiteral("?")), {QVariant()});
    QCOMPARE(shaped, written);
    QVERIFY(!shaped.contains(QStringLiteral("aceite")));
    QCOMPARE(stored(file, QStringLiteral("Lido")), stored(file, QStringLiteral("Escrito")));
  }

  // A number literal's double read without Qt's reader is the one Qt's reader gives, bit for bit,
  // across signs, decimals, exponents, the limits of the doubles and the texts beyond them.
  void numberLiteralsReadAsQtReadsThem() {
    QStringList texts = {"1.5", "+1.5", "-1.5", ".5", "1.", "0.1", "0.0", "-0.0", "+0", "1e3", "1E+3", "2.5e-3",
                         "123456789012345678901234567890", "0.30000000000000004", "9007199254740993", "1e308",
                         "1.7976931348623157e308", "1.8e308", "1e309", "-1e400", "2.2250738585072014e-308",
                         "2.2250738585072011e-308", "4.9e-324", "1e-330", "834979.568438110", "-65982.317477564"};
    QRandomGenerator random(7);
    for (int k = 0; k < 2000; ++k) {
      QString t = QString::number(random.bounded(1 << 30)) + '.' + QString::number(random.bounded(1 << 30));
      if (k % 3 == 0) t += QStringLiteral("e%1").arg(int(random.bounded(600)) - 300);
      texts << (k % 2 ? '-' + t : t);
    }
    for (const QString& t : texts) {
      const double expected = t.toDouble();
      const double read = qx::db::embedded::literalDouble(t.toUtf8());
      QVERIFY2(std::memcmp(&expected, &read, sizeof read) == 0,
               qPrintable(t + QStringLiteral(": ") + QString::number(read, 'g', 17) + QStringLiteral(" / ") +
                          QString::number(expected, 'g', 17)));
    }
  }

  void oneBadRowWritesNone() {
    auto cn = qxtest::connect(QStringLiteral("Tipos"));
    cn->Execute(QStringLiteral("CREATE TABLE Origem (Id int, Qt int, Quando nvarchar(20))"));
    cn->Execute(QStringLiteral("INSERT INTO Origem VALUES (1, 10, '01/03/2024'), (2, 300, '02/03/2024'), (3, 20, '03/03/2024')"));
    cn->Execute(QStringLiteral("CREATE TABLE Destino (Id int, Qt tinyint, Quando datetime)"));
    cn->Execute(QStringLiteral("BEGIN TRANSACTION"));
    cn->Execute(QStringLiteral("INSERT INTO Destino VALUES (0, 0, '2024-01-01')"));
    QCOMPARE(outcome(*cn, QStringLiteral("INSERT INTO Destino (Id, Qt, Quando) SELECT Id, Qt, Quando FROM Origem")),
             QStringLiteral("220: Arithmetic overflow error for data type tinyint, value = 300."));
    QCOMPARE(outcome(*cn, QStringLiteral("INSERT INTO Destino SELECT * FROM Origem")),
             QStringLiteral("220: Arithmetic overflow error for data type tinyint, value = 300."));
    QCOMPARE(qxtest::scalar(*cn, QStringLiteral("SELECT @@TRANCOUNT")).toInt(), 1);
    cn->Execute(QStringLiteral("COMMIT"));
    QCOMPARE(qxtest::rows(*cn, QStringLiteral("SELECT Id, Qt, Quando FROM Destino")), QStringList{"0|0|2024-01-01 00:00:00"});

    // the good rows go in with their texts read as dates (day first, the server's date format)
    cn->Execute(QStringLiteral("UPDATE Origem SET Qt = 30 WHERE Id = 2"));
    QCOMPARE(cn->Execute(QStringLiteral("INSERT INTO Destino SELECT * FROM Origem")), 3L);
    QCOMPARE(qxtest::rows(*cn, QStringLiteral("SELECT Id, Qt, Quando FROM Destino WHERE Quando >= '2024-03-02' ORDER BY Id")),
             (QStringList{"2|30|2024-03-02 00:00:00", "3|20|2024-03-03 00:00:00"}));
  }

  // int + int is an int and overflows as one; a bigint, a numeric literal or a derived column of
  // another type widens it, as in SQL Server.
  void integerArithmetic_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("result");
    const auto row = [](const char* expression, const char* result) {
      QTest::newRow(expression) << QString::fromLatin1(expression) << QString::fromLatin1(result);
    };
    row("2147483647 + 1", "8115: Arithmetic overflow error converting expression to data type int.");
    row("0 - 2147483647 - 2", "8115: Arithmetic overflow error converting expression to data type int.");
    row("2147483647 + 1.0", "2147483648");
    row("2147483647 + CAST(1 AS bigint)", "2147483648");
    row("CAST(200 AS tinyint) + CAST(100 AS tinyint)", "220: Arithmetic overflow error for data type tinyint, value = 300.");
    row("CAST(200 AS tinyint) + 100", "300");
    row("I * 2 FROM Numeros", "8115: Arithmetic overflow error converting expression to data type int.");
    row("G * 2 FROM Numeros", "4294967294");
    row("N.I + 1 FROM Numeros AS N", "8115: Arithmetic overflow error converting expression to data type int.");
    row("X + 1 FROM (SELECT CAST(I AS bigint) AS X FROM Numeros) AS D", "2147483648");
    row("(I - 1) / 2 FROM Numeros", "1073741823");
    row("I % 0 FROM Numeros", "8134: Divide by zero error encountered.");
    row("S - 1 FROM Numeros", "-1");
    row("S - CAST(1 AS tinyint) FROM Numeros", "220: Arithmetic overflow error for data type tinyint, value = -1.");
  }

  void integerArithmetic() {
    QFETCH(QString, expression);
    QFETCH(QString, result);
    auto cn = qxtest::connect(QStringLiteral("Tipos"));
    if (qxtest::scalar(*cn, QStringLiteral("SELECT OBJECT_ID('Numeros')")).isNull()) {
      cn->Execute(QStringLiteral("CREATE TABLE Numeros (I int, G bigint, S tinyint)"));
      cn->Execute(QStringLiteral("INSERT INTO Numeros VALUES (2147483647, 2147483647, 0)"));
    }
    QCOMPARE(outcome(*cn, QStringLiteral("SELECT ") + expression), result);
  }

  void updateOverflowChangesNothing() {
    auto cn = qxtest::connect(QStringLiteral("Tipos"));
    cn->Execute(QStringLiteral("CREATE TABLE Contador (Id int, N int, T tinyint)"));
    cn->Execute(QStringLiteral("INSERT INTO Contador VALUES (1, 5, 1), (2, 2147483647, 2), (3, 7, 3)"));
    QCOMPARE(outcome(*cn, QStringLiteral("UPDATE Contador SET N = N + 1")),
             QStringLiteral("8115: Arithmetic overflow error converting expression to data type int."));
    QCOMPARE(outcome(*cn, QStringLiteral("UPDATE Contador SET T = T * 100")),
             QStringLiteral("220: Arithmetic overflow error for data type tinyint, value = 300."));
    QCOMPARE(qxtest::rows(*cn, QStringLiteral("SELECT N, T FROM Contador ORDER BY Id")), (QStringList{"5|1", "2147483647|2", "7|3"}));
    QCOMPARE(cn->Execute(QStringLiteral("UPDATE Contador SET N = N + 1 WHERE Id <> 2")), 2L);
  }

  // A date text in a datetime column is read in the session's date format ('yyyy-mm-dd' and
  // 'yyyymmdd' in every one) and kept as that date, or refused.
  void dateTextsByDateFormat_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    const char* const outOfRange = "242: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.";
    const auto row = [](const char* format, const char* text, const char* kept) {
      QTest::addRow("%s %s", format, text) << QString::fromLatin1(format) << QString::fromLatin1(text) << QString::fromLatin1(kept);
    };
    for (const char* format : {"dmy", "mdy", "ymd"}) {
      row(format, "2024-03-15", "2024-03-15 00:00:00");
      row(format, "20240315 14:30", "2024-03-15 14:30:00");
    }
    row("dmy", "15/03/2024", "2024-03-15 00:00:00");
    row("dmy", "15.03.24 09:05", "2024-03-15 09:05:00");
    row("dmy", "03/15/2024", outOfRange);
    row("dmy", "31/02/2024", outOfRange);
    row("mdy", "03/15/2024", "2024-03-15 00:00:00");
    row("mdy", "15/03/2024", outOfRange);
    row("ymd", "24/03/15", "2024-03-15 00:00:00");
    row("ymd", "15/03/2024", outOfRange);
  }

  void dateTextsByDateFormat() {
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    auto cn = qxtest::connect(QStringLiteral("Tipos"));
    cn->Execute(QStringLiteral("CREATE TABLE #Documentos (Id int, DataDoc datetime)"));
    cn->Execute(QStringLiteral("INSERT INTO #Documentos VALUES (1, '2000-01-01')"));
    cn->Execute(QStringLiteral("SET DATEFORMAT ") + format);
    QCOMPARE(outcome(*cn, QStringLiteral("UPDATE #Documentos SET DataDoc = '%1'").arg(text),
                     QStringLiteral("SELECT DataDoc FROM #Documentos")),
             kept);
    if (kept.startsWith(QLatin1String("2024-03-15")))
      QCOMPARE(qxtest::rows(*cn, QStringLiteral("SELECT Id FROM #Documentos WHERE DataDoc >= '2024-03-01' AND DataDoc < '2024-03-16'")),
               QStringList{"1"});
    else
      QCOMPARE(qxtest::rows(*cn, QStringLiteral("SELECT DataDoc FROM #Documentos")), QStringList{"2000-01-01 00:00:00"});
  }

  // The session's language gives its date format (Português, day first, until SET LANGUAGE).
  void languageGivesTheDateFormat() {
    auto cn = qxtest::connect(QStringLiteral("Tipos"));
    const QString read = QStringLiteral("SELECT @@LANGUAGE, CONVERT(datetime, '03/04/2024')");
    QCOMPARE(outcome(*cn, read), QStringLiteral("Português|2024-04-03 00:00:00"));
    cn->Execute(QStringLiteral("SET LANGUAGE us_english"));
    QCOMPARE(outcome(*cn, read), QStringLiteral("us_english|2024-03-04 00:00:00"));
    cn->Execute(QStringLiteral("SET LANGUAGE Portuguese"));
    QCOMPARE(outcome(*cn, read), QStringLiteral("Português|2024-04-03 00:00:00"));
    QVERIFY(outcome(*cn, QStringLiteral("SET LANGUAGE Klingon")).startsWith(QLatin1String("0: ")));
  }

  // A NUL character is a character the server cannot read: its syntax error, not the engine's.
  void nulInAStatement() {
    auto cn = qxtest::connect(QStringLiteral("Tipos"));
    for (const QString& sql : {QStringLiteral("SELECT 'a") + QChar(0) + QStringLiteral("b'"),
                               QStringLiteral("SELECT 1") + QChar(0) + QStringLiteral(" AS x")}) {
      try {
        cn->Execute(sql);
        QFAIL("the statement ran");
      } catch (const Error& e) {
        QCOMPARE(e.NativeError, 102L);
        QVERIFY2(e.Description.startsWith(QLatin1String("Incorrect syntax near '")), qPrintable(e.Description));
      }
    }
  }
};

QX_TEST_MAIN(tst_ValueRanges)
#include "tst_ValueRanges.moc"
