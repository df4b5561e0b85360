// The SQL Server road of the ODBC back end, through the real FreeTDS driver, against a fake server
// on loopback (fake_sqlserver.py) that answers a few batches as SQL Server does: several results
// in one batch, informational messages, server errors, the command time-out, and the T-SQL the
// back end sends for nested transactions.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include "../OdbcTestEnv.h"
#include "QxTest.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

using namespace qx::db;

namespace {
template <typename F>
Error errorOf(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e;
  }
  return Error();
}
} // namespace

class TestSqlServer : public QObject {
  Q_OBJECT

  QProcess m_server;
  QString m_log;
  QString m_cs;

  // The batches the server received since `from` lines of its log.
  QStringList batchesSince(int from) {
    QFile f(m_log);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts).mid(from);
  }
  int batchCount() { return int(batchesSince(0).size()); }

private slots:
  void initTestCase() {
    qxtest::odbc::install();
    m_log = qxtest::scratchPath(QStringLiteral("batches.log"));
    m_server.start(QStringLiteral("python3"), {qxtest::sourcePath(QStringLiteral("fake_sqlserver.py")), m_log});
    QVERIFY(m_server.waitForStarted());
    // The server prints its port once it listens (slowly on a busy machine).
    QElapsedTimer clock;
    clock.start();
    while (!m_server.canReadLine() && m_server.state() == QProcess::Running && clock.elapsed() < 60000)
      m_server.waitForReadyRead(1000);
    const int port = m_server.readLine().trimmed().toInt();
    QVERIFY2(port > 0, m_server.readAllStandardError().constData());
    m_cs = QStringLiteral("DRIVER={FreeTDS};SERVER=127.0.0.1;PORT=%1;DATABASE=MASTER ;UID=sa;PWD=segredo;TDS_Version=7.4").arg(port);
  }

  void cleanupTestCase() {
    m_server.kill();
    m_server.waitForFinished();
  }

  // A batch with two row results and a count between them: NextRecordset reaches the second,
  // then closes; Execute sums the counts.
  void severalResultsInOneBatch() {
    Connection cn;
    cn.Open(m_cs);
    const QString batch = QStringLiteral("SELECT 1 AS um; UPDATE t SET a = a; SELECT N'ção' AS dois");
    Recordset rs;
    rs.Open(batch, cn, adOpenStatic);
    QCOMPARE(rs.Fields(QStringLiteral("um")).Value().toInt(), 1);
    QVERIFY(rs.NextRecordset());
    QCOMPARE(rs.Fields(QStringLiteral("DOIS")).Value().toString(), QStringLiteral("ção"));
    QCOMPARE(rs.RecordCount(), 1L);
    QVERIFY(!rs.NextRecordset());
    QCOMPARE(rs.State(), long(adStateClosed));
    QCOMPARE(cn.Execute(batch), 2L);
  }

  // Messages the server sends beside a result reach InfoMessage and Errors, and are no failure.
  void informationalMessages() {
    Connection cn;
    QStringList said;
    cn.InfoMessage = [&](const Error& m) { said << m.Description; };
    cn.Open(m_cs);
    said.clear();
    cn.Execute(QStringLiteral("PRINT 'Processados 100 por cento'"));
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().endsWith(QStringLiteral("Processados 100 por cento")), qPrintable(said.first()));
    QCOMPARE(cn.Errors().size(), 1);
    QCOMPARE(cn.Errors().first().Number, 0L);
  }

  // A server error keeps the server's number and text; the command time-out ends a statement the
  // server does not answer, and the connection goes on.
  void serverErrorsAndCommandTimeout() {
    Connection cn;
    cn.Open(m_cs);
    Error e = errorOf([&] { cn.Execute(QStringLiteral("RAISERROR")); });
    QCOMPARE(e.Number, long(Error::Syntax));
    QCOMPARE(e.NativeError, 208L);
    QCOMPARE(e.Description, QStringLiteral("[FreeTDS][SQL Server]Invalid object name 'NaoExiste'."));

    cn.setCommandTimeout(2);
    QElapsedTimer clock;
    clock.start();
    e = errorOf([&] { cn.Execute(QStringLiteral("WAITFOR DELAY '00:10:00'")); });
    const qint64 ms = clock.elapsed();
    QCOMPARE(e.Number, long(Error::Timeout));
    QVERIFY2(ms >= 1500 && ms < 10000, qPrintable(QString::number(ms)));
    QCOMPARE(cn.DefaultDatabase(), QStringLiteral("master"));
  }

  // Nested transactions are T-SQL on SQL Server: the outer level a transaction, inner levels
  // savepoints; an open transaction is undone when the connection closes.
  void transactionsSpeakTSql() {
    Connection cn;
    cn.Open(m_cs);
    const int from = batchCount();
    cn.BeginTrans();
    cn.BeginTrans();
    cn.RollbackTrans();
    cn.BeginTrans();
    cn.CommitTrans();
    cn.CommitTrans();
    cn.BeginTrans();
    cn.Close();
    QCOMPARE(batchesSince(from), QStringList({
                                     QStringLiteral("BEGIN TRANSACTION"),
                                     QStringLiteral("SAVE TRANSACTION qx_sp2"),
                                     QStringLiteral("ROLLBACK TRANSACTION qx_sp2"),
                                     QStringLiteral("SAVE TRANSACTION qx_sp2"),
                                     QStringLiteral("IF @@TRANCOUNT > 0 COMMIT TRANSACTION"),
                                     QStringLiteral("BEGIN TRANSACTION"),
                                     QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"),
                                 }));
    Connection again;
    again.Open(m_cs);
    QCOMPARE(again.lastIdentity().toInt(), 41);
    QCOMPARE(batchesSince(from).last(), QStringLiteral("SELECT @@IDENTITY"));
  }
};

QX_TEST_MAIN(TestSqlServer)
#include "tst_sqlserver.moc"
