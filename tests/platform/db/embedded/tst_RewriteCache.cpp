// Statements run again on one connection: the kept rewrite and prepared statement must follow every
// setting that changes what the statement means (the current database, IDENTITY_INSERT, the date
// format, the server's version setting) and every DDL, of this connection, another one, or another
// process; the catalog answered from memory follows a database made by another process.

#include <QProcess>

#include "EmbeddedFixture.h"
#include "QxTest.h"
#include "platform/db/embedded/Admin.h"

using namespace qx::db;

namespace {

QString outcome(Connection& cn, const QString& sql) {
  try {
    const QStringList r = qxtest::rows(cn, sql);
    return r.isEmpty() ? QStringLiteral("(vazio)") : r.join(';');
  } catch (const Error& e) {
    return QStringLiteral("error %1").arg(e.NativeError);
  }
}

long count(Connection& cn, const QString& sql) {
  try {
    return cn.Execute(sql);
  } catch (const Error& e) {
    return -e.NativeError;
  }
}

} // namespace

class tst_RewriteCache : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    qxtest::makeServer();
    for (const char* db : {"Lisboa", "Porto"}) {
      embedded::admin::createDatabase(qxtest::kServer, QString::fromLatin1(db));
      auto cn = qxtest::connect(QString::fromLatin1(db));
      cn->Execute(QStringLiteral("CREATE TABLE Loja (Id int IDENTITY(1,1), Nome nvarchar(20))"));
      cn->Execute(QStringLiteral("INSERT INTO Loja (Nome) VALUES ('%1')").arg(QString::fromLatin1(db)));
    }
  }

  void followsTheSessionSettings() {
    auto cn = qxtest::connect(QStringLiteral("Lisboa"));
    const QString select = QStringLiteral("SELECT Nome FROM Loja WHERE Id = 1");
    QCOMPARE(outcome(*cn, select), QStringLiteral("Lisboa"));
    cn->Execute(QStringLiteral("USE Porto"));
    QCOMPARE(outcome(*cn, select), QStringLiteral("Porto"));

    const QString insert = QStringLiteral("INSERT INTO Loja (Id, Nome) VALUES (40, 'Braga')");
    QCOMPARE(count(*cn, insert), -544L);
    cn->Execute(QStringLiteral("SET IDENTITY_INSERT Loja ON"));
    QCOMPARE(count(*cn, insert), 1L);
    cn->Execute(QStringLiteral("SET IDENTITY_INSERT Loja OFF"));
    QCOMPARE(count(*cn, insert), -544L);

    const QString date = QStringLiteral("SELECT CONVERT(datetime, '01/02/2024')");
    QCOMPARE(outcome(*cn, date), QStringLiteral("2024-02-01 00:00:00"));
    cn->Execute(QStringLiteral("SET DATEFORMAT mdy"));
    QCOMPARE(outcome(*cn, date), QStringLiteral("2024-01-02 00:00:00"));

    const QString version = QStringLiteral("SELECT @@VERSION");
    QVERIFY(outcome(*cn, version).contains(QLatin1String("SQL Server 2000")));
    embedded::admin::setServerSetting(qxtest::kServer, QStringLiteral("versao"), QStringLiteral("2012"));
    QVERIFY(outcome(*cn, version).contains(QLatin1String("SQL Server 2012")));
    QCOMPARE(count(*cn, QStringLiteral("EXEC sp_dboption 'Porto', 'read only', 'false'")) < 0, true);
    embedded::admin::setServerSetting(qxtest::kServer, QStringLiteral("versao"), QStringLiteral("2000"));
    QVERIFY(outcome(*cn, version).contains(QLatin1String("SQL Server 2000")));
  }

  // An INSERT without a column list is rewritten from the table's columns: DDL on this connection
  // or on another one makes it read them again.
  void followsDdl() {
    auto cn = qxtest::connect(QStringLiteral("Lisboa"));
    auto other = qxtest::connect(QStringLiteral("Lisboa"));
    cn->Execute(QStringLiteral("CREATE TABLE Caixa (Id int IDENTITY(1,1), Nome nvarchar(20))"));
    const QString insert = QStringLiteral("INSERT INTO Caixa VALUES ('a')");
    QCOMPARE(count(*cn, insert), 1L);
    QCOMPARE(count(*cn, insert), 1L);

    cn->Execute(QStringLiteral("DROP TABLE Caixa"));
    cn->Execute(QStringLiteral("CREATE TABLE Caixa (Codigo nvarchar(5), Nome nvarchar(20))"));
    QCOMPARE(count(*cn, insert), -213L);  // one value for two columns

    other->Execute(QStringLiteral("DROP TABLE Caixa"));
    other->Execute(QStringLiteral("CREATE TABLE Caixa (Nome nvarchar(20))"));
    QCOMPARE(count(*cn, insert), 1L);
    QCOMPARE(outcome(*cn, QStringLiteral("SELECT Nome FROM Caixa")), QStringLiteral("a"));

    other->Execute(QStringLiteral("DROP TABLE Caixa"));
    QCOMPARE(count(*cn, insert), -208L);
    QCOMPARE(outcome(*cn, QStringLiteral("SELECT Nome FROM Caixa")), QStringLiteral("error 208"));
  }

  // Inside a transaction the table's columns are kept too: DDL of the transaction and a rollback to a
  // savepoint or of the whole transaction make the INSERT read them again, also when another
  // connection's DDL then brings the schema back to the version the rolled back one had.
  void followsDdlInsideATransaction() {
    auto cn = qxtest::connect(QStringLiteral("Lisboa"));
    auto other = qxtest::connect(QStringLiteral("Lisboa"));
    cn->Execute(QStringLiteral("CREATE TABLE Gaveta (Id int IDENTITY(1,1), Nome nvarchar(20))"));
    const QString one = QStringLiteral("INSERT INTO Gaveta VALUES ('a')");
    const QString two = QStringLiteral("INSERT INTO Gaveta VALUES ('b', 2)");
    const QString identity = QStringLiteral("SELECT @@IDENTITY");

    cn->BeginTrans();
    QCOMPARE(count(*cn, one), 1L);
    QCOMPARE(count(*cn, one), 1L);
    QCOMPARE(outcome(*cn, identity), QStringLiteral("2"));
    cn->Execute(QStringLiteral("SAVE TRANSACTION antes"));
    cn->Execute(QStringLiteral("ALTER TABLE Gaveta ADD Extra int"));
    QCOMPARE(count(*cn, one), -213L);
    QCOMPARE(count(*cn, two), 1L);
    cn->Execute(QStringLiteral("ROLLBACK TRANSACTION antes"));
    QCOMPARE(count(*cn, two), -213L);
    QCOMPARE(count(*cn, one), 1L);
    // the same table made again without an identity: the insert makes none
    cn->Execute(QStringLiteral("DROP TABLE Gaveta"));
    cn->Execute(QStringLiteral("CREATE TABLE Gaveta (Nome nvarchar(20))"));
    QCOMPARE(count(*cn, one), 1L);
    QCOMPARE(outcome(*cn, identity), QStringLiteral("NULL"));
    cn->RollbackTrans();
    QCOMPARE(count(*cn, one), 1L);
    QVERIFY(outcome(*cn, identity) != QLatin1String("NULL"));

    // columns kept in a transaction that is rolled back, then another connection's DDL brings the
    // schema to the same version with other columns (the insert run for several rows first, as a
    // copy runs it, so that its rewrite is kept as having held at that version)
    cn->BeginTrans();
    cn->Execute(QStringLiteral("ALTER TABLE Gaveta ADD Extra int"));
    for (int row = 0; row < 3; ++row) QCOMPARE(count(*cn, two), 1L);
    cn->RollbackTrans();
    other->Execute(QStringLiteral("ALTER TABLE Gaveta ADD Outra int"));
    QCOMPARE(count(*cn, two), 1L);
    QCOMPARE(outcome(*cn, QStringLiteral("SELECT Nome, Outra FROM Gaveta WHERE Nome = 'b'")), QStringLiteral("b|2"));
  }

  // The catalog is kept in memory; a database that another process makes shows at the next
  // reading, and one dropped by this process is gone at once.
  void catalogFollowsOtherProcesses() {
    auto cn = qxtest::connect();
    const QString list = QStringLiteral("SELECT name FROM master..sysdatabases WHERE name LIKE 'Faro%' ORDER BY name");
    QCOMPARE(outcome(*cn, list), QStringLiteral("(vazio)"));
    QProcess p;
    p.start(qEnvironmentVariable("QX_TOOLS_DIR") + QStringLiteral("/qxserver/qxserver"),
            {QStringLiteral("criar-bd"), qxtest::kServer, QStringLiteral("Faro")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(outcome(*cn, list), QStringLiteral("Faro"));
    QCOMPARE(outcome(*cn, QStringLiteral("SELECT COUNT(*) FROM Faro.INFORMATION_SCHEMA.TABLES")), QStringLiteral("0"));
    cn->Execute(QStringLiteral("EXEC sp_detach_db 'Faro'"));
    QCOMPARE(outcome(*cn, list), QStringLiteral("(vazio)"));
  }
};

QX_TEST_MAIN(tst_RewriteCache)
#include "tst_RewriteCache.moc"
