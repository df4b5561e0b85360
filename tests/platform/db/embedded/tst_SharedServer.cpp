// One server shared by several processes: this test program as one (a console), the admin tool as
// others, each a separate process, some killed or stopped at chosen points.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "EmbeddedFixture.h"
#include "QxTest.h"

using namespace qx::db;

namespace {

QString tool() { return qEnvironmentVariable("QX_TOOLS_DIR") + QStringLiteral("/qxserver/qxserver"); }

struct Run {
  int code = -1;  // -1: killed
  QString out, err;
};

// qxserver running a script into a database (batches split at GO lines).
class Script {
public:
  explicit Script(const QString& sql, const QString& database = QStringLiteral("master"), const QString& fault = {}) {
    static int n = 0;
    m_file = qxtest::scratchPath(QStringLiteral("lote-%1.sql").arg(++n));
    QFile f(m_file);
    f.open(QIODevice::WriteOnly);
    f.write(sql.toUtf8());
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!fault.isEmpty()) env.insert(QStringLiteral("QX_EMBEDDED_FAULT"), fault);
    m_p.setProcessEnvironment(env);
    m_p.start(tool(), {"executar", qxtest::kServer, database, m_file, "--login", qxtest::kLogin});
    m_p.waitForStarted();
    m_p.write(qxtest::kPassword.toUtf8() + "\n");
    m_p.closeWriteChannel();
  }
  Run finish(int ms = 60000) {
    m_p.waitForFinished(ms);
    return {m_p.exitStatus() == QProcess::CrashExit ? -1 : m_p.exitCode(), QString::fromLocal8Bit(m_p.readAllStandardOutput()),
            QString::fromLocal8Bit(m_p.readAllStandardError())};
  }
  QProcess& process() { return m_p; }

private:
  QString m_file;
  QProcess m_p;
};

Run script(const QString& sql, const QString& database = QStringLiteral("master"), const QString& fault = {}) {
  return Script(sql, database, fault).finish();
}

} // namespace

class tst_SharedServer : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { qxtest::makeServer(); }

  // A console with the database tree open (its status read), the admin tool changing the same
  // database meanwhile, then the tree read again and a window opening its own connection on the
  // database: every read sees the other process's work. (Reading a file's header by other means
  // than SQLite's once dropped this process's locks on it, and the other process then deleted the
  // journal this one still used: "database disk image is malformed".)
  void consoleKeepsReadingWhileTheToolChangesTheDatabase() {
    embedded::admin::createDatabase(qxtest::kServer, "Arvore");
    auto tree = qxtest::connect();
    auto refresh = [&] {
      QStringList seen = qxtest::rows(*tree, "SELECT TABLE_NAME FROM Arvore.INFORMATION_SCHEMA.TABLES ORDER BY 1");
      seen << qxtest::rows(*tree, "SELECT DATABASEPROPERTYEX('Arvore', 'Status') AS sStatus");
      seen << qxtest::rows(*tree, "SELECT S.FILEID, S.SIZE FROM MASTER..SYSDATABASES AS M"
                                  " INNER JOIN master..sysaltfiles AS S ON M.DBID = S.DBID ORDER BY S.FILEID");
      seen << qxtest::rows(*tree, "SELECT COUNT(*) FROM msdb..backupset");
      return seen;
    };
    QVERIFY(refresh().contains("ONLINE"));
    Run r = script("CREATE TABLE A1 (Id int PRIMARY KEY)\nCREATE TABLE A2 (Id int)\nCREATE TABLE A3 (Id int)\n"
                   "CREATE TABLE A4 (Id int)\nCREATE TABLE A5 (Id int)\nGO\nINSERT INTO Nenhuma VALUES (1)\nGO\n",
                   "Arvore");
    QCOMPARE(r.code, 1);
    QVERIFY(refresh().contains("A5"));
    r = script("CREATE INDEX IX_A2 ON A2 (Id)\nGO\nINSERT INTO A1 VALUES (1)\n", "Arvore");
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(refresh().contains("A5"));
    auto window = qxtest::connect("Arvore");
    QCOMPARE(qxtest::rows(*window, "SELECT COUNT(*) FROM A1"), QStringList{"1"});
    QCOMPARE(qxtest::rows(*window, "SELECT COUNT(*) FROM sysindexes WHERE name = 'IX_A2'"), QStringList{"1"});
    tree->Execute("INSERT INTO Arvore..A1 VALUES (2)");
    r = script("INSERT INTO A1 VALUES (3)\n", "Arvore");
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(qxtest::rows(*tree, "SELECT COUNT(*) FROM Arvore..A1"), QStringList{"3"});
    QCOMPARE(qxtest::rows(*window, "SELECT COUNT(*) FROM msdb..backupset"), QStringList{"0"});
  }
};

QX_TEST_MAIN(tst_SharedServer)
#include "tst_SharedServer.moc"
