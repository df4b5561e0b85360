// The data layer over unixODBC with real drivers: the SQLite ODBC driver for everything a database
// answers (types, long values, Unicode, cursors, transactions, counts, errors), FreeTDS against a
// loopback port for what happens before a server answers (connection time-out, refusal).

#include <QElapsedTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../OdbcTestEnv.h"
#include "QxTest.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/odbc/OdbcBackend.h"
#include "platform/vb/Err.h"

using namespace qx::db;

namespace {

// Runs the call and hands back a copy of the Error it threw, so a test can compare Number and
// Description with QCOMPARE. When nothing is thrown it returns a default-constructed Error, so a
// missing failure shows up in the comparison that follows. Exceptions of other types pass through.
template <typename F>
Error errorOf(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e;
  }
  return Error();
}

// A loopback TCP port: listening (connections are queued and never answered) or closed.
struct LoopbackPort {
  // Holds -1 whenever there is no socket to close, which the destructor relies on.
  int fd = -1;
  int port = 0;
  explicit LoopbackPort(bool listening) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves sin_port at 0, which asks the system for a free port, so tests
    // running side by side do not collide on a fixed number.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // The port chosen by bind is known only by asking the socket, and it comes back in network
    // byte order.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    // Nothing calls accept: the system itself completes the TCP handshake for queued connections,
    // so a client connects and then waits for a reply that does not come. In the closed case the
    // socket goes but the port number is kept, so a connection to it is refused.
    if (listening) ::listen(fd, 4);
    else { ::close(fd); fd = -1; }
  }
  ~LoopbackPort() {
    if (fd >= 0) ::close(fd);
  }
};

// Connection string for FreeTDS on the given loopback port. The blank after MASTER is deliberate,
// and the password is the text the failure tests look for in error descriptions, where it must not
// appear.
QString tdsString(int port) {
  return QStringLiteral("DRIVER={FreeTDS};SERVER=127.0.0.1;PORT=%1;DATABASE=MASTER ;UID=sa;PWD=segredo;TDS_Version=7.4").arg(port);
}

} // namespace

// Qt Test runs initTestCase() once and init() before each test function and each data row. Most
// tests open m_cs and create a table named t, so they count on init() having given them a database
// without one.
class TestOdbc : public QObject {
  Q_OBJECT

  QString m_cs;
  // Constructed with the test object, so its port is already known when initTestCase() writes it
  // into the FreeTDS data source.
  LoopbackPort m_closed{false};

private slots:
  void initTestCase() {
    // Registers two data sources: QXTESTE, backed by a scratch database file, and VALDRAKONI,
    // which points FreeTDS at the closed port so that opening it fails without a server.
    qxtest::odbc::install({{QStringLiteral("QXTESTE"), qxtest::scratchPath(QStringLiteral("dsn.db"))}},
                          QStringLiteral("[VALDRAKONI]\nDriver=FreeTDS\nServer=127.0.0.1\nPort=%1\nTDS_Version=7.4\n")
                              .arg(m_closed.port));
  }

  void init() { m_cs = qxtest::odbc::freshDatabase(QStringLiteral("odbc")); }

  // Each column type as ADO numbers it, with its defined size and the value it gives back.
  void fieldTypesAndValues_data() {
    // "declared" is pasted into CREATE TABLE and "literal" into INSERT exactly as written, so text
    // and date literals carry their own quotes.
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("smallint") << "smallint" << "-5" << int(adSmallInt) << qint64(2) << QVariant(-5);
    QTest::newRow("int") << "int" << "70000" << int(adInteger) << qint64(4) << QVariant(70000);
    // 9000000000 does not fit in 32 bits, so a read through a 32-bit integer would give another
    // number.
    QTest::newRow("bigint") << "bigint" << "9000000000" << int(adBigInt) << qint64(8) << QVariant(qlonglong(9000000000));
    // 200 is above 127, the largest signed byte, so the value comes back right only if the column
    // is read as unsigned.
    QTest::newRow("tinyint") << "tinyint" << "200" << int(adUnsignedTinyInt) << qint64(1) << QVariant(200);
    // Two bytes, the size of ADO's boolean, though the column holds a single bit.
    QTest::newRow("bit") << "bit" << "1" << int(adBoolean) << qint64(2) << QVariant(true);
    QTest::newRow("real") << "real" << "1.5" << int(adSingle) << qint64(4) << QVariant(1.5);
    QTest::newRow("float") << "float" << "2.25" << int(adDouble) << qint64(8) << QVariant(2.25);
    QTest::newRow("money") << "money" << "12.3456" << int(adCurrency) << qint64(8) << QVariant(12.3456);
    // 19 is the size of the OLE DB numeric structure, not the declared precision: precision, scale
    // and sign take one byte each and the value 16.
    QTest::newRow("decimal") << "decimal(10,2)" << "3.14" << int(adNumeric) << qint64(19) << QVariant(3.14);
    QTest::newRow("datetime") << "datetime" << "'2024-02-29 23:59:58'" << int(adDBTimeStamp) << qint64(16)
                              << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC));
    QTest::newRow("date") << "date" << "'2024-03-01'" << int(adDBDate) << qint64(6) << QVariant(QDate(2024, 3, 1));
    // QTime holds milliseconds, so of the seven fraction digits .1234567 only 123 is expected
    // back, cut rather than rounded into another field.
    QTest::newRow("datetime2 reported as text") << "datetime2" << "'2024-03-01 10:20:30.1234567'" << int(adDBTimeStamp)
                                                << qint64(16) << QVariant(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 123), Qt::UTC));
    // For character columns the defined size counts characters, not bytes: 40 here, although the
    // accented letters take more than one byte in UTF-8.
    QTest::newRow("nvarchar") << "nvarchar(40)" << "'Conceição'" << int(adVarWChar) << qint64(40) << QVariant(QStringLiteral("Conceição"));
    QTest::newRow("varchar") << "varchar(30)" << "'abc'" << int(adVarChar) << qint64(30) << QVariant(QStringLiteral("abc"));
    QTest::newRow("char") << "char(10)" << "'x'" << int(adChar) << qint64(10) << QVariant(QStringLiteral("x"));
    // 1073741823 is 2^30 - 1, a limit in two-byte characters; the text and image rows below have
    // 2^31 - 1, a limit in bytes.
    QTest::newRow("ntext") << "ntext" << "'memo'" << int(adLongVarWChar) << qint64(1073741823) << QVariant(QStringLiteral("memo"));
    QTest::newRow("text") << "text" << "'memo'" << int(adLongVarChar) << qint64(2147483647) << QVariant(QStringLiteral("memo"));
    // The length 3 is given because the first byte is NUL: read as a C string, the expected value
    // would be empty.
    QTest::newRow("image") << "image" << "X'00FF10'" << int(adLongVarBinary) << qint64(2147483647)
                           << QVariant(QByteArray("\x00\xff\x10", 3));
    // A NULL changes only the value, which is an invalid QVariant; type and size still come from
    // the declaration.
    QTest::newRow("null int") << "int" << "NULL" << int(adInteger) << qint64(4) << QVariant();
  }
  void fieldTypesAndValues() {
    QFETCH(QString, declared);
    QFETCH(QString, literal);
    QFETCH(int, type);
    QFETCH(qint64, size);
    QFETCH(QVariant, value);
    Connection cn;
    cn.Open(m_cs);
    cn.Execute(QStringLiteral("CREATE TABLE t (c %1)").arg(declared));
    cn.Execute(QStringLiteral("INSERT INTO t VALUES (%1)").arg(literal));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT c FROM t"), cn, adOpenStatic, adLockReadOnly);
    // The column was created as "c", so this also checks that field names are found whatever their
    // case.
    Field f = rs.Fields(QStringLiteral("C"));
    QCOMPARE(f.Type(), type);
    QCOMPARE(f.DefinedSize(), size);
    QCOMPARE(f.Value(), value);
    QCOMPARE(f.IsNull(), !value.isValid());
  }

  // Text is Unicode end to end and long values come whole, through literals and bound parameters.
  void longValuesAndUnicodeRoundTrip() {
    Connection cn;
    cn.Open(m_cs);
    cn.Execute(QStringLiteral("CREATE TABLE t (id int, txt ntext, bin image, nome nvarchar(20))"));
    QString longText;
    // Three single units and one surrogate pair make the 5, so the text has 200000 units. Reading
    // it in pieces can cut through a pair or a multi-byte character, and the comparison below
    // fails if the halves are not joined again.
    for (int i = 0; i < 40000; ++i) longText += QStringLiteral("çã€\U0001D11E");  // 5 UTF-16 units each
    QByteArray blob(3 * 1024 * 1024 + 7, '\0');
    // 251 is prime, so the pattern repeats only every 251 bytes. A piece lost, repeated or out of
    // place then shifts the bytes after it, and the 7 odd bytes in the size leave a short last
    // piece.
    for (qsizetype i = 0; i < blob.size(); ++i) blob[i] = char((i * 131) % 251);
    QCOMPARE(cn.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)"),
                        {1, longText, blob, QStringLiteral("Joaquim Conceição")}),
             1L);
    cn.Execute(QStringLiteral("INSERT INTO t VALUES (2, NULL, NULL, 'ÁÉÍÓÚ àç')"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM t ORDER BY id"), cn);
    // Lengths are compared first, so a cut text is reported as two numbers.
    QCOMPARE(rs.Fields(QStringLiteral("txt")).Value().toString().size(), longText.size());
    QCOMPARE(rs.Fields(QStringLiteral("txt")).Value().toString(), longText);
    QCOMPARE(rs.Fields(QStringLiteral("bin")).Value().toByteArray(), blob);
    QCOMPARE(rs.Fields(QStringLiteral("nome")).Value().toString(), QStringLiteral("Joaquim Conceição"));
    rs.MoveNext();
    QVERIFY(rs.Fields(QStringLiteral("bin")).IsNull());
    QCOMPARE(rs.Fields(QStringLiteral("nome")).Value().toString(), QStringLiteral("ÁÉÍÓÚ àç"));
    // The name was stored through a bound parameter and is searched for as a literal: a row is
    // found only if both paths encode the accents alike.
    Recordset found;
    found.Open(QStringLiteral("SELECT id FROM t WHERE nome = 'Joaquim Conceição'"), cn);
    QVERIFY(!found.Eof());
  }

  // A forward-only read reuses one row: every row of mixed columns (long ones between fixed-size
  // ones, NULLs, dates far from 1970) comes whole, also for a driver that reads unbound columns only
  // after the bound ones.
  void forwardOnlyReadOfMixedColumns_data() {
    QTest::addColumn<bool>("leadingOnly");
    QTest::newRow("any column") << false;
    QTest::newRow("after the bound ones only") << true;
  }
  void forwardOnlyReadOfMixedColumns() {
    QFETCH(bool, leadingOnly);
    // Set before the connection opens, so everything this row reads goes through the chosen mode.
    odbc::setLeadingColumnsOnly(leadingOnly);
    // QCOMPARE and QVERIFY leave the function by returning when they fail. The destructor puts the
    // switch back even then, so the mode does not carry over into later tests.
    struct Reset {
      ~Reset() { odbc::setLeadingColumnsOnly(false); }
    } reset;
    Connection cn;
    cn.Open(m_cs);
    cn.Execute(QStringLiteral("CREATE TABLE t (id int, nome nvarchar(20), preco float, quando datetime, memo ntext, "
                              "dia date, activo bit, grande bigint)"));
    // This date lies 750 ms before the start of 1970, where a negative count of seconds with a
    // positive fraction is easily computed wrong.
    cn.Execute(QStringLiteral("INSERT INTO t VALUES (1, 'Ana', 1.5, '1969-12-31 23:59:59.250', 'nota', '1900-01-01', 1, 9000000000)"));
    // Every column but id is NULL, straight after a row full of values: whatever the reused row
    // kept from row 1 would show here.
    cn.Execute(QStringLiteral("INSERT INTO t (id) VALUES (2)"));
    // The memo is an empty text, which must come back as a valid empty string and not as the NULL
    // of row 2.
    cn.Execute(QStringLiteral("INSERT INTO t VALUES (3, 'Conceição', -2.25, '9999-12-31 23:59:59', '', '2024-02-29', 0, -1)"));
    cn.Execute(QStringLiteral("INSERT INTO t VALUES (4, 'Zé', 0, '1600-02-29 12:00:00', 'fim', '1753-01-01', 1, 0)"));
    const QList<QVariantList> expected = {
        {1, QStringLiteral("Ana"), 1.5, QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 250), Qt::UTC),
         QStringLiteral("nota"), QDate(1900, 1, 1), true, qlonglong(9000000000)},
        {2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {3, QStringLiteral("Conceição"), -2.25, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC),
         QStringLiteral(""), QDate(2024, 2, 29), false, qlonglong(-1)},
        {4, QStringLiteral("Zé"), 0.0, QDateTime(QDate(1600, 2, 29), QTime(12, 0), Qt::UTC), QStringLiteral("fim"),
         QDate(1753, 1, 1), true, qlonglong(0)},
    };
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM t ORDER BY id"), cn, adOpenForwardOnly, adLockReadOnly);
    QList<QVariantList> got;
    // Rows are collected first and compared after the loop, so a value altered by a later read
    // into the same row is caught as well.
    for (; !rs.Eof(); rs.MoveNext()) {
      QVariantList row;
      for (int c = 0; c < rs.FieldCount(); ++c) {
        row << rs.Fields(c).Value();
        // With no edit pending, the original value must be the current one.
        QCOMPARE(rs.Fields(c).OriginalValue(), row.last());
      }
      got << row;
    }
    // Checked before the loops below, which index expected by the position in got.
    QCOMPARE(got.size(), expected.size());
    for (qsizetype r = 0; r < got.size(); ++r)
      for (qsizetype c = 0; c < got[r].size(); ++c)
        QVERIFY2(got[r][c] == expected[r][c],
                 qPrintable(QStringLiteral("row %1 column %2: %3").arg(r + 1).arg(c).arg(got[r][c].toString())));
    // At the end, MoveLast stands on the last row again, whole.
    rs.MoveLast();
    QCOMPARE(rs.Fields(QStringLiteral("memo")).Value(), QVariant(QStringLiteral("fim")));
    QCOMPARE(rs.Fields(QStringLiteral("quando")).Value(), expected.last()[3]);

    // A date the driver passes on from text that names no day stays invalid, not the next month's.
    cn.Execute(QStringLiteral("UPDATE t SET quando = '2023-02-30 10:00:00' WHERE id = 1"));
    Recordset bad;
    bad.Open(QStringLiteral("SELECT quando FROM t WHERE id = 1"), cn);
    // Carrying the extra days over would give 2 March 2023, a valid but wrong date.
    QVERIFY(!bad.Fields(0).Value().toDateTime().isValid());
  }

  // A forward read writes each text into the one it read before where nothing else holds that one:
  // a text longer or shorter than the last, empty, NULL, or longer than one read of the driver
  // comes whole, and a value kept by the caller stays as it was read.
  void forwardOnlyTextsReadInPlace() {
    Connection cn;
    cn.Open(m_cs);
    cn.Execute(QStringLiteral("CREATE TABLE t (id int, nome ntext)"));
    // 3003 characters, and 6003 bytes in UTF-8, since each ç takes two.
    const QString longText = QString(3000, QChar(u'ç')) + QStringLiteral("fim");
    // The order matters: the lengths run 9, 2, 0, NULL, 9, 3003, 1, so each text is read over one
    // that is longer, shorter, empty or absent. A leftover tail, such as "Zénceição", would fail
    // the comparison.
    const QVariantList texts = {QStringLiteral("Conceição"), QStringLiteral("Zé"), QStringLiteral(""), QVariant(),
                                QStringLiteral("Ana Maria"), longText, QStringLiteral("x")};
    for (qsizetype i = 0; i < texts.size(); ++i)
      cn.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {int(i), texts[i]});
    Recordset rs;
    rs.Open(QStringLiteral("SELECT id, nome FROM t ORDER BY id"), cn, adOpenForwardOnly, adLockReadOnly);
    QVariant kept;
    int row = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++row) {
      QVERIFY2(rs.Fields(1).Value() == texts[row], qPrintable(QStringLiteral("row %1").arg(row)));
      // Keeps the empty text of row 2 apart from the NULL of row 3.
      QCOMPARE(rs.Fields(1).Value().isValid(), texts[row].isValid());
      // Held while two more rows, the 3003-character text and "x", are read. The reader has to
      // notice that this string is shared and leave it alone.
      if (row == 4) kept = rs.Fields(1).Value();
    }
    // Guards against a loop that ends early and so compares fewer texts than were stored.
    QCOMPARE(row, int(texts.size()));
    QCOMPARE(kept, QVariant(QStringLiteral("Ana Maria")));
  }

  // Cursor kinds: forward-only cannot go back and has no count; static and keyset move freely.
  void cursorsAndNavigation() {
    Connection cn;
    cn.Open(m_cs);
    cn.Execute(QStringLiteral("CREATE TABLE t (n int)"));
    for (int i = 1; i <= 5; ++i) cn.Execute(QStringLiteral("INSERT INTO t VALUES (?)"), {i});

    Recordset fwd;
    // Opened without a cursor type, so this also fixes the default as forward-only.
    fwd.Open(QStringLiteral("SELECT n FROM t ORDER BY n"), cn);
    QCOMPARE(fwd.RecordCount(), -1L);
    fwd.MoveNext();
    QCOMPARE(errorOf([&] { fwd.MovePrevious(); }).Number, long(Error::NotAllowed));
    QCOMPARE(errorOf([&] { fwd.MoveFirst(); }).Number, long(Error::NotAllowed));
    int sum = 0;
    for (; !fwd.Eof(); fwd.MoveNext()) sum += fwd.Fields(0).Value().toInt();
    // The cursor stood on row 2 when the loop began, so the sum is 2 + 3 + 4 + 5 = 14. It also
    // shows that the two refused moves did not shift the position.
    QCOMPARE(sum, 14);
    // The first MoveNext past the last row only sets Eof; a further one, or reading a field there,
    // is an error.
    QCOMPARE(errorOf([&] { fwd.MoveNext(); }).Number, long(Error::NoCurrentRecord));
    QCOMPARE(errorOf([&] { fwd.Fields(0).Value(); }).Number, long(Error::NoCurrentRecord));

    Recordset rs;
    rs.Open(QStringLiteral("SELECT n AS Numero FROM t ORDER BY n"), cn, adOpenStatic);
    QVERIFY(!rs.Bof() && !rs.Eof());
    QCOMPARE(rs.RecordCount(), 5L);
    rs.MoveLast();
    QCOMPARE(rs.Fields(QStringLiteral("numero")).Value().toInt(), 5);
    rs.MoveNext();
    QVERIFY(rs.Eof() && !rs.Bof());
    // Past the last row there is no position, hence -1, but MovePrevious from there lands on the
    // last row.
    QCOMPARE(rs.AbsolutePosition(), -1L);
    rs.MovePrevious();
    QCOMPARE(rs.AbsolutePosition(), 5L);
    rs.MoveFirst();
    rs.MovePrevious();
    QVERIFY(rs.Bof() && !rs.Eof());
    // Positions count from 1, so 3 is the third row, whose n is 3.
    rs.setAbsolutePosition(3);
    QCOMPARE(rs.Value(0).toInt(), 3);
    QCOMPARE(errorOf([&] { rs.Fields(QStringLiteral("NaoExiste")); }).Number, long(Error::NotFound));

    Recordset none;
    none.Open(QStringLiteral("SELECT n FROM t WHERE n > 99"), cn, adOpenKeyset, adLockOptimistic);
    // An empty result is at both ends at once, and its count is a known 0, unlike the -1 of the
    // forward-only cursor.
    QVERIFY(none.Bof() && none.Eof());
    QCOMPARE(none.RecordCount(), 0L);

    // A statement that returns no rows leaves the recordset closed.
    Recordset closed;
    closed.Open(QStringLiteral("UPDATE t SET n = n"), cn);
    QCOMPARE(closed.State(), long(adStateClosed));
    // Even asking for Eof needs an open recordset, so callers must check State first after a
    // statement that may return no rows.
    QCOMPARE(errorOf([&] { closed.Eof(); }).Number, long(Error::NotOpen));
  }

  // Execute counts the rows a statement matched, a no-op UPDATE included.
  void recordsAffected() {
    Connection cn;
    cn.Open(m_cs);
    cn.Execute(QStringLiteral("CREATE TABLE t (n int, m int)"));
    QCOMPARE(cn.Execute(QStringLiteral("INSERT INTO t VALUES (1, 1), (2, 1), (3, 2)")), 3L);
    // Rows 1 and 2 have m = 1, so 2 are counted although no value changes.
    QCOMPARE(cn.Execute(QStringLiteral("UPDATE t SET n = n WHERE m = 1")), 2L);
    QCOMPARE(cn.Execute(QStringLiteral("UPDATE t SET n = n WHERE m = 9")), 0L);
    QCOMPARE(cn.Execute(QStringLiteral("DELETE FROM t WHERE n = ?"), {3}), 1L);
  }

  // Transactions nest: rolling back an inner level undoes that level only; closing the connection
  // undoes what was never committed.
  void nestedTransactions() {
    // The second connection sees only committed data, so it tells what a transaction has really
    // made lasting.
    Connection cn, other;
    cn.Open(m_cs);
    other.Open(m_cs);
    // Created before the first BeginTrans, so the table is already there for the other connection.
    cn.Execute(QStringLiteral("CREATE TABLE t (n int)"));
    auto count = [&] {
      // A new recordset for each call reads the table as it is then, and it is gone when the
      // lambda returns, leaving no read open on the other connection.
      Recordset rs;
      rs.Open(QStringLiteral("SELECT count(*) FROM t"), other);
      return rs.Value(0).toInt();
    };
    // BeginTrans returns the level it has just opened, counting from 1.
    QCOMPARE(cn.BeginTrans(), 1L);
    cn.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    QCOMPARE(cn.BeginTrans(), 2L);
    cn.Execute(QStringLiteral("INSERT INTO t VALUES (2)"));
    // Undoes only the row 2 inserted at this level. Row 1 at the outer level and row 3, inserted
    // next, survive, which gives the count of 2 after the outer commit.
    cn.RollbackTrans();
    QCOMPARE(cn.TransactionLevel(), 1);
    QCOMPARE(cn.BeginTrans(), 2L);
    cn.Execute(QStringLiteral("INSERT INTO t VALUES (3)"));
    // Committing an inner level only folds its work into the outer one.
    cn.CommitTrans();
    QCOMPARE(count(), 0);  // nothing visible outside before the outer commit
    cn.CommitTrans();
    QCOMPARE(count(), 2);

    cn.BeginTrans();
    cn.Execute(QStringLiteral("DELETE FROM t"));
    cn.RollbackTrans();
    QCOMPARE(count(), 2);
    // The rollback brought the level back to 0, so there is nothing left to commit.
    QCOMPARE(errorOf([&] { cn.CommitTrans(); }).Number, long(Error::NotAllowed));

    cn.BeginTrans();
    cn.Execute(QStringLiteral("DELETE FROM t"));
    cn.Close();
    QCOMPARE(count(), 2);
  }

  // Bad input gives a clear error, and the connection stays usable where the server would.
  void badInputGivesClearErrors_data() {
    // A row fills either "connection", where Open itself must fail, or "statement", which runs on
    // a good connection.
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<long>("number");
    QTest::addColumn<QString>("says");
    QTest::newRow("unknown driver") << "DRIVER={Controlador Inexistente};PWD=segredo" << "" << long(Error::ConnectionFailed) << "Controlador Inexistente";
    // The brace opened in the password is not closed either, so the error has to describe the
    // problem without quoting the string it failed to read.
    QTest::newRow("unclosed brace") << "DRIVER={SQLite3;PWD={segredo" << "" << long(Error::ConnectionFailed) << "chaveta";
    QTest::newRow("neither DSN nor DRIVER") << "SERVER=x;UID=sa;PWD=segredo" << "" << long(Error::ConnectionFailed) << "DSN";
    QTest::newRow("syntax error") << "" << "SELEC * FROM t" << long(Error::Provider) << "syntax error";
    QTest::newRow("missing table") << "" << "SELECT * FROM NaoExiste" << long(Error::Provider) << "NaoExiste";
  }
  void badInputGivesClearErrors() {
    QFETCH(QString, connection);
    QFETCH(QString, statement);
    QFETCH(long, number);
    QFETCH(QString, says);
    Connection cn;
    // Err is shared by the whole program: without clearing it, a number left by the previous data
    // row could satisfy the checks at the end.
    qx::vb::Err().Clear();
    Error e;
    if (!connection.isEmpty()) {
      e = errorOf([&] { cn.Open(connection); });
      QCOMPARE(cn.State(), long(adStateClosed));
    } else {
      cn.Open(m_cs);
      e = errorOf([&] { cn.Execute(statement); });
      // Valid work on the same connection straight after the failure shows that it is still
      // usable, and that success leaves no old entry in Errors().
      cn.Execute(QStringLiteral("CREATE TABLE depois (n int)"));
      QCOMPARE(cn.Execute(QStringLiteral("INSERT INTO depois VALUES (1)")), 1L);
      QCOMPARE(cn.Errors().size(), 0);
    }
    QCOMPARE(e.Number, number);
    QVERIFY2(e.Description.contains(says, Qt::CaseInsensitive), qPrintable(e.Description));
    QVERIFY2(!e.Description.contains(QStringLiteral("segredo")), qPrintable(e.Description));
    // The error was caught inside errorOf, yet Err must carry the same number and text, for
    // callers that check Err instead of catching.
    QCOMPARE(qx::vb::Err().Number, number);
    QCOMPARE(qx::vb::Err().Description, e.Description);
  }

  // A closed connection refuses work, and closing it closes its recordsets.
  void closedConnection() {
    Connection cn;
    QCOMPARE(errorOf([&] { cn.Execute(QStringLiteral("SELECT 1")); }).Number, long(Error::NotOpen));
    cn.Open(m_cs);
    // An open connection must be closed before it is opened again.
    QCOMPARE(errorOf([&] { cn.Open(m_cs); }).Number, long(Error::NotAllowed));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT 1 AS um"), cn, adOpenKeyset);
    cn.Close();
    // The recordset was not closed by hand: the connection closes those opened on it.
    QCOMPARE(rs.State(), long(adStateClosed));
    QCOMPARE(errorOf([&] { rs.Open(QStringLiteral("SELECT 1"), cn); }).Number, long(Error::NotOpen));
    QCOMPARE(errorOf([&] { cn.BeginTrans(); }).Number, long(Error::NotOpen));
  }

  // The connection events see every statement the program runs, with its count or its error.
  void connectionEvents() {
    Connection cn;
    cn.Open(m_cs);
    QStringList seen;
    cn.WillExecute = [&](const QString& sql) { seen << QStringLiteral("will:") + sql; };
    // The error pointer is null when the statement succeeded.
    cn.ExecuteComplete = [&](const QString&, long n, const Error* e) {
      seen << QStringLiteral("done:%1:%2").arg(n).arg(e ? QStringLiteral("erro") : QStringLiteral("ok"));
    };
    cn.Execute(QStringLiteral("CREATE TABLE t (n int PRIMARY KEY, m int)"));
    cn.Execute(QStringLiteral("INSERT INTO t VALUES (1, 1)"));
    // errorOf is used here only to swallow the exception so the test can go on.
    errorOf([&] { cn.Execute(QStringLiteral("INSERT INTO nada VALUES (1)")); });
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM t"), cn, adOpenKeyset, adLockOptimistic);
    // Drops the events of the setup statements, so that what is seen next can come only from the
    // edit and its Update.
    seen.clear();
    // setValue changes the field in the recordset; the row is written by Update.
    rs.Fields(1).setValue(5);
    rs.Update();  // the layer's own statements raise no events
    QVERIFY2(seen.isEmpty(), qPrintable(seen.join('|')));
    cn.Execute(QStringLiteral("UPDATE t SET m = m"));
    QCOMPARE(seen, QStringList({QStringLiteral("will:UPDATE t SET m = m"), QStringLiteral("done:1:ok")}));
  }

  // A data source unixODBC knows is served by ODBC; "DATABASE=MASTER " with its blank reaches the driver trimmed.
  void dataSources() {
    // Registered as QXTESTE: names are matched without regard to case, and the next check adds a
    // leading blank.
    QVERIFY(odbc::isKnownDataSource(QStringLiteral("qxteste")));
    QVERIFY(odbc::isKnownDataSource(QStringLiteral(" VALDRAKONI")));
    QVERIFY(!odbc::isKnownDataSource(QStringLiteral("NAOEXISTE")));
    Connection cn;
    // The braces keep the semicolon inside the password; without them it would end the value and
    // start a new keyword.
    cn.Open(QStringLiteral("DSN=QXTESTE;SERVER=(local);DATABASE=MASTER ;UID=sa;PWD={a;b}"));
    // init() renews the database of m_cs, not the file behind this data source, so the table may
    // already exist.
    cn.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS t (n int)"));
    QCOMPARE(cn.Execute(QStringLiteral("INSERT INTO t VALUES (1)")), 1L);
    // SQLite calls its principal database "main", and that is the name reported, whatever DATABASE
    // asked for.
    QCOMPARE(cn.DefaultDatabase(), QStringLiteral("main"));
  }

  // FreeTDS: a refused connection fails at once with the driver's own text; a server that never
  // answers fails when the connection time-out runs out, as a time-out.
  void freeTdsConnectionFailures() {
    Connection refused;
    // Well above the 5 seconds allowed below, so passing shows that the refusal was reported
    // without waiting for the time-out.
    refused.setConnectionTimeout(10);
    QElapsedTimer clock;
    clock.start();
    Error e = errorOf([&] { refused.Open(tdsString(m_closed.port)); });
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(e.Number, long(Error::ConnectionFailed));
    QVERIFY2(e.Description.contains(QStringLiteral("[FreeTDS]")), qPrintable(e.Description));
    QVERIFY(!e.Description.contains(QStringLiteral("segredo")));

    // The data source the program is set up with, defined for FreeTDS, goes to FreeTDS.
    e = errorOf([&] { refused.Open(QStringLiteral("DSN=VALDRAKONI;DATABASE=MASTER ;UID=sa;PWD=segredo")); });
    QVERIFY2(e.Description.contains(QStringLiteral("[FreeTDS]")), qPrintable(e.Description));

    // Listening but never accepting, so the driver connects and then waits for the login reply
    // until the time-out.
    LoopbackPort silent(true);
    Connection waiting;
    waiting.setConnectionTimeout(2);
    clock.restart();
    e = errorOf([&] { waiting.Open(tdsString(silent.port)); });
    const qint64 ms = clock.elapsed();
    // The lower bound shows that the driver did wait for most of the 2 seconds instead of failing
    // at once; the upper one leaves room for a slow machine but not for a much longer default.
    QVERIFY2(ms >= 1500 && ms < 8000, qPrintable(QString::number(ms)));
    // A code of its own, apart from ConnectionFailed, lets callers tell a silent server from one
    // that refused.
    QCOMPARE(e.Number, long(Error::Timeout));
    QVERIFY2(e.Description.contains(QStringLiteral("[FreeTDS]")), qPrintable(e.Description));
  }
};

QX_TEST_MAIN(TestOdbc)
#include "tst_odbc.moc"
