// The admin tool from the command line: a server, a login whose password comes on the standard
// input, a database with its two files, a script of several batches run into it.

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "QxTest.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"

namespace {

// What one run of the tool left behind. The code is -1 unless the process ended normally, a value
// that none of the tests expects.
struct Run {
  int code = -1;
  QString out, err;
};

// Starts the tool found under QX_TOOLS_DIR, feeds it the input and waits up to a minute. With no
// input given, the tool meets the end of its standard input at once, which is how the tests leave
// out a password.
Run qxserver(const QStringList& args, const QByteArray& input = {}) {
  QProcess p;
  p.start(qEnvironmentVariable("QX_TOOLS_DIR") + QStringLiteral("/qxserver/qxserver"), args);
  p.waitForStarted();
  p.write(input);
  // Closing the channel marks the end of the input; without it, a read to the end would go on
  // waiting.
  p.closeWriteChannel();
  p.waitForFinished(60000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

// The slots run in the order they are declared and share state: the first creates the server DEMO,
// its login, its database and demo.sql, which later ones rely on.
class tst_qxserver : public QObject {
  Q_OBJECT

private slots:
  void setsUpAServerFromScratch() {
    Run r = qxserver({"criar-servidor", "DEMO"});
    QCOMPARE(r.code, 0);
    QVERIFY(QFileInfo(qx::db::embedded::admin::rootFolder() + "/DEMO/master.db").isFile());
    // The password holds a semicolon and spaces, and the semicolon also separates the parts of a
    // connection string, so connecting below shows that it is carried whole.
    r = qxserver({"criar-login", "DEMO", "sa"}, "Uma senha; com espaços\n");
    QVERIFY2(r.code == 0, qPrintable(r.err));
    r = qxserver({"criar-bd", "DEMO", "Vendas"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString data = qx::db::embedded::admin::rootFolder() + "/DEMO/Data/Vendas.mdf";
    QVERIFY(QFileInfo(data).isFile());
    QVERIFY(QFileInfo(qx::db::embedded::admin::rootFolder() + "/DEMO/Data/Vendas_log.ldf").isFile());

    const QString script = qxtest::scratchPath("demo.sql");
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // GO splits batches in either case. The second batch has two single-row inserts, reported
    // together as 2 rows, and the third runs although no GO follows it.
    f.write("CREATE TABLE Clientes (Id int IDENTITY(1,1) PRIMARY KEY, Nome nvarchar(50))\nGO\n"
            "INSERT INTO Clientes (Nome) VALUES (N'Ana')\nINSERT INTO Clientes (Nome) VALUES (N'João')\ngo\n"
            "PRINT 'feito'\n");
    // Closing flushes the buffered text, so the other process finds the whole script.
    f.close();
    r = qxserver({"executar", "DEMO", "Vendas", script, "--login", "sa"}, "Uma senha; com espaços\n");
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("(2 linha(s) afectada(s))")));
    QVERIFY(r.out.contains(QStringLiteral("feito")));

    qx::db::Connection cn;
    cn.Open(qx::db::embedded::admin::connectionString("DEMO", "sa", "Uma senha; com espaços", "Vendas"));
    // Read through the library instead of the tool: a count of 1 shows that the accented name went
    // from the UTF-8 file into the table intact.
    auto rs = cn.ExecuteRecordset("SELECT COUNT(*) FROM Clientes WHERE Nome = N'João'");
    QCOMPARE(rs->Value(0).toInt(), 1);

    r = qxserver({"listar", "DEMO"});
    QCOMPARE(r.code, 0);
    // Split into lines first, so the name must be a whole line and not just part of one.
    QVERIFY(r.out.split('\n').contains(QStringLiteral("Vendas")));
  }

  // A forgotten password set again from the standard input: the new one logs in, the old does not.
  void setsALoginsPasswordAgain() {
    // Tries a real connection; Open throws when the login is refused, and any exception counts as
    // no entry.
    auto entra = [](const QString& senha) {
      try {
        qx::db::Connection cn;
        cn.Open(qx::db::embedded::admin::connectionString("DEMO", "sa", senha, "master"));
        return true;
      } catch (...) {
        return false;
      }
    };
    Run r = qxserver({"definir-senha", "DEMO", "sa"}, "Outra 'senha'\n");
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(entra("Outra 'senha'"));
    QVERIFY(!entra("Uma senha; com espaços"));
    // A login that does not exist is an error, not a reason to create it.
    r = qxserver({"definir-senha", "DEMO", "ninguem"}, "x\n");
    QCOMPARE(r.code, 1);
    // Without any input the command must fail, and the check after it shows that the password in
    // force has not changed.
    r = qxserver({"definir-senha", "DEMO", "sa"});
    QCOMPARE(r.code, 1);
    QVERIFY(entra("Outra 'senha'"));
    // Leaves the login with the password the first slot gave it.
    r = qxserver({"definir-senha", "DEMO", "sa"}, "Uma senha; com espaços\n");
    QCOMPARE(r.code, 0);
  }

  // The demo server's master holds the demo company's years, which the folder list's default query
  // reads.
  void theDemoMasterListsTheYears() {
    // A server of its own, so the script run into master does not touch DEMO.
    Run r = qxserver({"criar-servidor", "DEMOANOS"});
    QCOMPARE(r.code, 0);
    r = qxserver({"criar-login", "DEMOANOS", "sa"}, "s3nha\n");
    QCOMPARE(r.code, 0);
    r = qxserver({"executar", "DEMOANOS", "master", qxtest::sourcePath("../../../scripts/demo/master.sql"), "--login", "sa"},
                 "s3nha\n");
    QVERIFY2(r.code == 0, qPrintable(r.err));
    qx::db::Connection cn;
    cn.Open(qx::db::embedded::admin::connectionString("DEMOANOS", "sa", "s3nha", "master"));
    // The query keeps its line breaks, its upper-case MASTER and the omitted schema, and the
    // column is then read by its alias BD.
    auto rs = cn.ExecuteRecordset("SELECT LigacaoCTB AS BD \r\n FROM MASTER..ANOSINFO \r\n ORDER BY LigacaoCTB ");
    QVERIFY(!rs->Eof());
    QCOMPARE(rs->Value(QStringLiteral("BD")).toString(), QStringLiteral("EmpresaDemo"));
  }

  // An operation that fails ends with 1 and an unknown command with 2 and the usage text. The
  // repeated creations fail only because the first slot has already made that server and database.
  void failuresAreReportedWithAnExitCode() {
    Run r = qxserver({"executar", "DEMO", "Vendas", qxtest::scratchPath("demo.sql"), "--login", "sa"}, "errada\n");
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("Login failed for user 'sa'.")));
    r = qxserver({"criar-servidor", "DEMO"});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("já existe")));
    r = qxserver({"criar-bd", "DEMO", "Vendas"});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("already exists")));
    r = qxserver({"criar-login", "DEMO", "rui"});
    QCOMPARE(r.code, 1);
    r = qxserver({"desconhecido"});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains(QStringLiteral("Utilização")));
  }
};

QX_TEST_MAIN(tst_qxserver)
#include "tst_qxserver.moc"
