// One server shared by several processes: this test program as one (a console), the admin tool as
// others, each a separate process, some killed or stopped at chosen points.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <functional>

#include "EmbeddedFixture.h"
#include "QxTest.h"
#include "platform/db/Dao.h"
#include "platform/desktop/DialogHost.h"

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

// qxserver with other arguments (criar-bd, listar …).
Run tool(const QStringList& args, const QString& fault = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!fault.isEmpty()) env.insert(QStringLiteral("QX_EMBEDDED_FAULT"), fault);
  p.setProcessEnvironment(env);
  p.start(tool(), args);
  p.waitForFinished(60000);
  return {p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}

// Whether a process stopped itself at a fault point ("…:pausa").
bool stopped(QProcess& p) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(p.processId()));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray s = stat.readAll();
  const int close = s.lastIndexOf(')');
  return close > 0 && s.mid(close + 2, 1) == "T";
}

void resume(QProcess& p) { ::kill(pid_t(p.processId()), SIGCONT); }

QString literal(const QString& text) { return "N'" + QString(text).replace('\'', "''") + "'"; }

// Files of a folder whose names say they are an operation's own (temporary) files.
QStringList temporaries(const QString& folder) {
  return QDir(folder).entryList({"*.qx-*"}, QDir::Files | QDir::Hidden);
}

long nativeError(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.NativeError;
  }
  return 0;
}

// The console's file dialog as the attach window opens it, on a folder, all files shown; closed
// (Cancel) once it has listed every file there with its type, as a user who looked and gave up.
void browse(const QString& folder) {
  QTimer look;
  QElapsedTimer shown;
  bool listed = false;
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
    if (!model) return;
    if (!shown.isValid()) shown.start();
    listed = true;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
      if (model->type(model->index(folder + "/" + name)).isEmpty()) listed = false;
    if (listed || shown.elapsed() > 30000) dialog->reject();
  });
  look.start(20);
  qx::desktop::FileRequest request;
  request.filters = {{"DADOS SQL(*.MDF)", "*.mdf"}, {"Todos os Ficheiros(*.*)", "*.*"}};
  request.filterIndex = 2;
  request.initialFolder = folder;
  request.mustExist = true;
  QVERIFY(!qx::desktop::ShowFileDialog(request).accepted);
  QVERIFY2(listed, qPrintable(folder));
}

// Opens a file with a descriptor of its own, reads it and closes it, as any program that is not
// SQLite would: the close drops every lock this process held on the file.
void readCarelessly(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.read(16), QByteArray("SQLite format 3\0", 16));
}

} // namespace

class tst_SharedServer : public QObject {
  Q_OBJECT

  QString m_data, m_backups;

private slots:
  void initTestCase() {
    qxtest::makeServer();
    m_data = embedded::admin::rootFolder() + "/" + qxtest::kServer + "/Data";
    m_backups = qxtest::scratchPath("copias");
    QDir().mkpath(m_backups);
  }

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

  // The console's file dialog shown on the server's folder and on its data folder while the admin
  // tool (stopped in the middle of a backup) holds the databases open; then each process writes and
  // reads the other's write, a database detached by each is gone for both, and the journals stay
  // beside the files the console has open. (Qt's dialog read every file it listed to find its type:
  // closing those descriptors dropped the console's locks, the tool took itself for the last user
  // and removed the journals the console went on writing into, unseen by anyone.)
  void fileDialogCostsNoProcessItsWrites() {
    for (const char* name : {"Janela", "SoltaConsola", "SoltaFerramenta"}) embedded::admin::createDatabase(qxtest::kServer, name);
    auto console = qxtest::connect("Janela");
    console->Execute("CREATE TABLE T (Quem nvarchar(20))");
    console->Execute("INSERT INTO T VALUES ('consola 1')");
    Script held(QString("INSERT INTO T VALUES ('ferramenta 1')\nGO\nBACKUP DATABASE Janela TO DISK = %1 WITH INIT\n")
                    .arg(literal(m_backups + "/Janela.bak")),
                "Janela", "backup:pausa");
    QVERIFY(QTest::qWaitFor([&] { return stopped(held.process()); }, 30000));
    const QString folder = embedded::admin::rootFolder() + "/" + qxtest::kServer;
    browse(folder);
    browse(m_data);
    resume(held.process());
    Run r = held.finish();
    QVERIFY2(r.code == 0, qPrintable(r.err));

    QCOMPARE(qxtest::rows(*console, "SELECT Quem FROM T ORDER BY Quem"), (QStringList{"consola 1", "ferramenta 1"}));
    console->Execute("INSERT INTO T VALUES ('consola 2')");
    // the tool's row exists only if it saw the console's
    r = script("INSERT INTO T SELECT 'ferramenta 2' FROM T WHERE Quem = 'consola 2'\n", "Janela");
    QVERIFY2(r.out.contains("(1 linha(s) afectada(s))"), qPrintable(r.out + r.err));
    QCOMPARE(qxtest::rows(*console, "SELECT Quem FROM T ORDER BY Quem"),
             (QStringList{"consola 1", "consola 2", "ferramenta 1", "ferramenta 2"}));

    console->Execute("EXEC sp_detach_db 'SoltaConsola'");
    r = script("EXEC sp_detach_db 'SoltaFerramenta'\n");
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QStringList listed = tool({"listar", qxtest::kServer}).out.split('\n');
    QVERIFY(listed.contains("Janela"));
    QVERIFY(!listed.contains("SoltaConsola"));
    QCOMPARE(qxtest::rows(*console, "SELECT COUNT(*) FROM master..sysdatabases WHERE name LIKE 'Solta%'"), QStringList{"0"});

    for (const QString& file : {m_data + "/Janela.mdf", folder + "/master.db"})
      for (const char* journal : {"-wal", "-shm"}) QVERIFY2(QFileInfo::exists(file + journal), qPrintable(file + journal));
  }

  // A connection whose journal was removed from under it (here this process's locks were dropped by
  // a careless read of the data file, and another process, the last user as it thought, folded the
  // journal back and removed it) fails its next write, or the commit of a transaction that wrote
  // before, with a clear error rather than writing where no other process looks; it never folds
  // its old journal over the database, and its next batch opens the files anew. Every row any
  // process was told was written is there, once.
  void connectionWhoseJournalWasTakenStopsWriting() {
    embedded::admin::createDatabase(qxtest::kServer, "Diario");
    const QString file = m_data + "/Diario.mdf";
    auto cn = qxtest::connect("Diario");
    cn->Execute("CREATE TABLE T (Quem nvarchar(20))");
    cn->Execute("INSERT INTO T VALUES ('consola 1')");
    // whether the other process ran the script and, the last user as it thought, removed the journal
    auto takeJournal = [&](const QString& sql) {
      readCarelessly(file);
      return script(sql, "Diario").code == 0 && !QFileInfo::exists(file + "-wal");
    };
    // the error a write gave, or that it was reported done
    auto outcome = [&](const std::function<void()>& write) {
      try {
        write();
      } catch (const Error& e) {
        return QString::number(e.NativeError) + ": " + e.Description;
      }
      return QStringLiteral("reported done");
    };
    auto refused = [](const QString& error) {
      return error.startsWith("823: ") && error.contains("'Diario'") && error.contains("(-wal)");
    };

    QVERIFY(takeJournal("INSERT INTO T VALUES ('ferramenta 1')\n"));
    QString error = outcome([&] { cn->Execute("INSERT INTO T VALUES ('perdida 1')"); });
    QVERIFY2(refused(error), qPrintable(error));
    QCOMPARE(script("INSERT INTO T SELECT 'ferramenta 2' FROM T WHERE Quem = 'consola 1'\n", "Diario").out.trimmed(),
             QString("(1 linha(s) afectada(s))"));
    cn->Execute("INSERT INTO T VALUES ('consola 2')");

    cn->BeginTrans();
    cn->Execute("INSERT INTO T VALUES ('perdida 2')");
    QVERIFY(takeJournal("SELECT COUNT(*) FROM T\n"));
    error = outcome([&] { cn->CommitTrans(); });
    QVERIFY2(refused(error), qPrintable(error));
    cn->RollbackTrans();  // the caller's own rollback goes quietly: the transaction went back
    QCOMPARE(qxtest::scalar(*cn, "SELECT @@TRANCOUNT").toInt(), 0);

    const QStringList written{"consola 1", "consola 2", "ferramenta 1", "ferramenta 2"};
    QCOMPARE(script("SELECT Quem INTO Visto FROM T\n", "Diario").code, 0);
    QCOMPARE(qxtest::rows(*cn, "SELECT Quem FROM Visto ORDER BY Quem"), written);
    cn.reset();
    QCOMPARE(qxtest::rows(*qxtest::connect("Diario"), "SELECT Quem FROM T ORDER BY Quem"), written);
  }

  // A journal removed by hand while this connection still held rows in it: those rows went with it
  // (no other process can see them), and the connection must not bring them back by folding its old
  // journal over the database when it lets it go: it would overwrite what others wrote since, and
  // remove their new journal by its name.
  void journalRemovedByHandIsNeverFoldedBack() {
    embedded::admin::createDatabase(qxtest::kServer, "Apagado");
    const QString file = m_data + "/Apagado.mdf";
    qxtest::connect("Apagado")->Execute("CREATE TABLE T (Quem nvarchar(20))");  // folded into the file at the close
    auto cn = qxtest::connect("Apagado");
    cn->Execute("INSERT INTO T VALUES ('consola 1')");
    for (const char* journal : {"-wal", "-shm"}) QVERIFY(QFile::remove(file + journal));
    const Run r = script("INSERT INTO T VALUES ('ferramenta 1')\n", "Apagado");
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(nativeError([&] { cn->Execute("INSERT INTO T VALUES ('consola 2')"); }), 823L);
    cn.reset();
    QCOMPARE(qxtest::rows(*qxtest::connect("Apagado"), "SELECT Quem FROM T ORDER BY Quem"), QStringList{"ferramenta 1"});
  }

  // DAO's list of a file's tables (the table import reads a desktop file a user picks, which may be
  // a database of the server) on a database this process has open leaves this process's locks: the
  // other process that then uses and leaves the database keeps its journal for this one.
  void daoReadingADatabaseFileLeavesItsLocks() {
    embedded::admin::createDatabase(qxtest::kServer, "Lida");
    const QString file = m_data + "/Lida.mdf";
    auto cn = qxtest::connect("Lida");
    cn->Execute("CREATE TABLE T (Quem nvarchar(20))");
    QCOMPARE(qx::db::dao::TableDefs(file), QStringList{"T"});
    QCOMPARE(script("INSERT INTO T VALUES ('ferramenta')\n", "Lida").code, 0);
    QVERIFY(QFileInfo::exists(file + "-wal"));
    cn->Execute("INSERT INTO T VALUES ('consola')");
    QCOMPARE(script("INSERT INTO T SELECT 'visto' FROM T WHERE Quem = 'consola'\n", "Lida").out.trimmed(),
             QString("(1 linha(s) afectada(s))"));
  }

  // A restore in one process and a writer in another: while the restore holds the database (here
  // stopped after writing the restored file beside it) the writer is refused, so no row it was told
  // committed can be lost when the restored file takes the database's place.
  void restoreExcludesWritersOfEveryProcess() {
    embedded::admin::createDatabase(qxtest::kServer, "Corrida");
    {
      auto cn = qxtest::connect("Corrida");
      cn->Execute("CREATE TABLE T (Id int IDENTITY(1,1) PRIMARY KEY, Quem nvarchar(10))");
      cn->Execute("INSERT INTO T (Quem) VALUES ('antes')");
    }
    const QString bak = m_backups + "/Corrida.bak";
    auto admin = qxtest::connect();
    admin->Execute(QString("BACKUP DATABASE Corrida TO DISK = %1 WITH INIT").arg(literal(bak)));

    Script restore(QString("RESTORE DATABASE Corrida FROM DISK = %1 WITH REPLACE").arg(literal(bak)), "master",
                   "restore-extract:pausa");
    QVERIFY(QTest::qWaitFor([&] { return stopped(restore.process()); }, 30000));
    QString writes;
    for (int i = 0; i < 40; ++i) writes += "INSERT INTO Corrida..T (Quem) VALUES ('outro')\nGO\n";
    const Run writer = script(writes);
    const int committed = int(writer.out.count("(1 linha(s) afectada(s))"));
    QCOMPARE(committed, 0);
    QVERIFY2(writer.err.contains("in the middle of a restore"), qPrintable(writer.err));
    QCOMPARE(nativeError([] { qxtest::connect("Corrida"); }), 4060L);
    QCOMPARE(qxtest::rows(*admin, "SELECT DATABASEPROPERTYEX('Corrida', 'Status')"), QStringList{"RESTORING"});
    resume(restore.process());
    const Run restored = restore.finish();
    QVERIFY2(restored.code == 0, qPrintable(restored.err));
    QCOMPARE(qxtest::rows(*admin, "SELECT COUNT(*) FROM Corrida..T WHERE Quem = 'outro'"), QStringList{QString::number(committed)});
    // once restored, the writer goes on
    QCOMPARE(script("INSERT INTO Corrida..T (Quem) VALUES ('depois')\n").code, 0);
    QCOMPARE(qxtest::rows(*admin, "SELECT Quem FROM Corrida..T ORDER BY Id"), (QStringList{"antes", "depois"}));
    QCOMPARE(temporaries(m_data), QStringList());
  }

  // The other way round: this process has the database open, and what needs it alone, asked by
  // another process, is refused as in use; once this process lets it go, it goes through.
  void exclusiveOperationsOfAnotherProcessWaitForNoOne_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("after");
    QTest::newRow("restore") << "RESTORE DATABASE Ocupada FROM DISK = '%1' WITH REPLACE" << "Exclusive access could not be obtained" << "ONLINE";
    QTest::newRow("off line") << "ALTER DATABASE Ocupada SET OFFLINE" << "while other users are using the database" << "OFFLINE";
    QTest::newRow("detach") << "EXEC sp_detach_db 'Ocupada', 'true'" << "because it is currently in use" << "";
  }

  void exclusiveOperationsOfAnotherProcessWaitForNoOne() {
    QFETCH(QString, sql);
    QFETCH(QString, refusal);
    QFETCH(QString, after);
    auto admin = qxtest::connect();
    if (!embedded::admin::databases(qxtest::kServer).contains("Ocupada")) {
      embedded::admin::createDatabase(qxtest::kServer, "Ocupada");
      admin->Execute(QString("BACKUP DATABASE Ocupada TO DISK = %1 WITH INIT").arg(literal(m_backups + "/Ocupada.bak")));
    }
    admin->Execute("ALTER DATABASE Ocupada SET ONLINE");
    const QString statement = sql.contains("%1") ? sql.arg(m_backups + "/Ocupada.bak") : sql;
    {
      // a connection that only read the database by name holds it as well
      qxtest::rows(*admin, "SELECT COUNT(*) FROM Ocupada..sysobjects");
      const Run r = script(statement);
      QCOMPARE(r.code, 1);
      QVERIFY2(r.err.contains(refusal), qPrintable(r.err));
    }
    admin.reset();
    const Run r = script(statement);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    admin = qxtest::connect();
    const QStringList status = qxtest::rows(*admin, "SELECT DATABASEPROPERTYEX('Ocupada', 'Status')");
    QCOMPARE(status.value(0) == "NULL" ? QString() : status.value(0), after);
  }

  // Many processes creating databases at once, several of them under one name: one creates it, the
  // others are told it exists, and nobody's clean-up takes the winner's files.
  void concurrentCreationsOfOneName() {
    std::vector<std::unique_ptr<QProcess>> runs;
    QStringList names = {"Outra1", "Outra2"};
    for (int i = 0; i < 12; ++i) names.insert(i % 3, "Gemea");
    for (const QString& name : names) {
      auto p = std::make_unique<QProcess>();
      p->start(tool(), {"criar-bd", qxtest::kServer, name});
      runs.push_back(std::move(p));
    }
    int created = 0, refused = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
      QVERIFY(runs[i]->waitForFinished(60000));
      const QString err = QString::fromLocal8Bit(runs[i]->readAllStandardError());
      if (runs[i]->exitCode() == 0) ++created;
      else if (err.contains("already exists")) ++refused;
      else QFAIL(qPrintable(names[int(i)] + ": " + err));
    }
    QCOMPARE(created, 3);
    QCOMPARE(refused, 11);
    for (const QString name : {"Gemea", "Outra1", "Outra2"}) {
      QVERIFY(QFileInfo(m_data + "/" + name + ".mdf").isFile());
      QVERIFY(QFileInfo(m_data + "/" + name + "_log.ldf").isFile());
      auto cn = qxtest::connect(name);
      cn->Execute("CREATE TABLE T (A int)");
    }
  }

  // Two creations of one name, the first stopped after finding the name and the files free: the
  // second waits for it, then is told the database exists, and the first one's files stay whole.
  void creationWaitsForAnotherOfTheSameName() {
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QX_EMBEDDED_FAULT", "criar-bd-nome:pausa");
    first.setProcessEnvironment(env);
    first.start(tool(), {"criar-bd", qxtest::kServer, "Disputada"});
    QVERIFY(QTest::qWaitFor([&] { return stopped(first); }, 30000));
    QProcess second;
    second.start(tool(), {"criar-bd", qxtest::kServer, "Disputada"});
    QVERIFY(!second.waitForFinished(1500));
    resume(first);
    QVERIFY(first.waitForFinished(30000));
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(QString::fromLocal8Bit(second.readAllStandardError()).contains("already exists"));
    QVERIFY(QFileInfo(m_data + "/Disputada.mdf").isFile());
    QVERIFY(QFileInfo(m_data + "/Disputada_log.ldf").isFile());
    qxtest::connect("Disputada")->Execute("CREATE TABLE T (A int)");
  }

  // A creation killed between its files and its catalog entry: the next start of the server (any
  // process) removes the files, and the name can be created again.
  void killedCreationLeavesNothing() {
    const Run killed = tool({"criar-bd", qxtest::kServer, "Morta"}, "criar-bd");
    QCOMPARE(killed.code, -1);
    QVERIFY(QFileInfo(m_data + "/Morta.mdf").isFile());
    const Run list = tool({"listar", qxtest::kServer});
    QCOMPARE(list.code, 0);
    QVERIFY(!list.out.split('\n').contains("Morta"));
    QVERIFY(!QFileInfo::exists(m_data + "/Morta.mdf"));
    QVERIFY(!QFileInfo::exists(m_data + "/Morta_log.ldf"));
    // killed again through a connection's CREATE DATABASE, then created at once by the next call
    QCOMPARE(script("CREATE DATABASE Morta\n", "master", "criar-bd").code, -1);
    QVERIFY(QFileInfo(m_data + "/Morta.mdf").isFile());
    auto cn = qxtest::connect();
    cn->Execute("CREATE DATABASE Morta");
    QCOMPARE(qxtest::rows(*cn, "SELECT COUNT(*) FROM master..sysdatabases WHERE name = 'Morta'"), QStringList{"1"});
    cn->Execute("CREATE TABLE Morta..T (A int)");
  }

  // Backups and restores leave no file of their own behind, ended or killed: a killed one's files
  // carry its process id and go at the next start of the server.
  void operationsLeaveNoFilesBehind() {
    embedded::admin::createDatabase(qxtest::kServer, "Sobras");
    const QString bak = m_backups + "/Sobras.bak";
    auto cn = qxtest::connect();
    cn->Execute(QString("BACKUP DATABASE Sobras TO DISK = %1 WITH INIT").arg(literal(bak)));
    cn->Execute(QString("RESTORE DATABASE Sobras FROM DISK = %1 WITH REPLACE").arg(literal(bak)));
    cn->Execute(QString("RESTORE DATABASE Sobras2 FROM DISK = %1 WITH MOVE 'Sobras' TO %2, MOVE 'Sobras_log' TO %3")
                    .arg(literal(bak), literal(m_backups + "/Sobras2.mdf"), literal(m_backups + "/Sobras2_log.ldf")));
    QCOMPARE(temporaries(m_data), QStringList());
    QCOMPARE(temporaries(m_backups), QStringList());
    struct Kill {
      QString sql, fault, folder;
    };
    const QList<Kill> kills = {
        {QString("BACKUP DATABASE Sobras TO DISK = %1").arg(literal(bak)), "backup", m_backups},
        {QString("RESTORE DATABASE Sobras FROM DISK = %1 WITH REPLACE").arg(literal(bak)), "restore-extract", m_data},
        {QString("RESTORE DATABASE Sobras3 FROM DISK = %1 WITH MOVE 'Sobras' TO %2, MOVE 'Sobras_log' TO %3")
             .arg(literal(bak), literal(m_backups + "/Sobras3.mdf"), literal(m_backups + "/Sobras3_log.ldf")),
         "restore-register", m_backups},
    };
    for (const Kill& k : kills) {
      QCOMPARE(script(k.sql, "master", k.fault).code, -1);
      QVERIFY2(!temporaries(k.folder).isEmpty() || QFileInfo::exists(m_backups + "/Sobras3.mdf"), qPrintable(k.fault));
      QCOMPARE(tool({"listar", qxtest::kServer}).code, 0);
      QCOMPARE(temporaries(k.folder), QStringList());
    }
    // the restore killed before its new database was registered took its files with it
    QVERIFY(!QFileInfo::exists(m_backups + "/Sobras3.mdf"));
    QVERIFY(!QFileInfo::exists(m_backups + "/Sobras3_log.ldf"));
    QVERIFY(QFileInfo(m_backups + "/Sobras2.mdf").isFile());
    QCOMPARE(qxtest::rows(*cn, "SELECT COUNT(*) FROM Sobras..sysobjects"), QStringList{"0"});
  }

  // Under read committed, a transaction that has read a table and then writes it after another
  // process committed a change to it goes on, whatever savepoints it has open (it was told 1205
  // before, its transaction left open).
  void transactionWritesAfterAnotherProcessCommitted_data() {
    QTest::addColumn<QStringList>("begin");
    QTest::addColumn<int>("levels");
    QTest::newRow("BeginTrans") << QStringList{"api"} << 1;
    QTest::newRow("nested BeginTrans") << QStringList{"api", "api"} << 2;
    QTest::newRow("BEGIN TRAN and a savepoint") << QStringList{"BEGIN TRANSACTION", "SAVE TRANSACTION marca"} << 1;
    QTest::newRow("BEGIN TRAN, then BeginTrans") << QStringList{"BEGIN TRANSACTION", "api"} << 2;
  }

  void transactionWritesAfterAnotherProcessCommitted() {
    QFETCH(QStringList, begin);
    QFETCH(int, levels);
    static int round = 0;
    const int base = 100 * ++round;
    if (round == 1) {
      embedded::admin::createDatabase(qxtest::kServer, "Leitura");
      qxtest::connect("Leitura")->Execute("CREATE TABLE L (Id int PRIMARY KEY, V int)");
    }
    auto a = qxtest::connect("Leitura");
    int api = 0;
    for (const QString& step : begin) {
      if (step == "api") a->BeginTrans(), ++api;
      else a->Execute(step);
    }
    const int before = qxtest::scalar(*a, "SELECT COUNT(*) FROM L").toInt();
    const Run other = script(QString("INSERT INTO L VALUES (%1, 0)\n").arg(base), "Leitura");
    QVERIFY2(other.code == 0, qPrintable(other.err));
    a->Execute(QString("INSERT INTO L VALUES (%1, 1)").arg(base + 1));
    QCOMPARE(qxtest::scalar(*a, "SELECT @@TRANCOUNT").toInt(), levels);
    QCOMPARE(qxtest::scalar(*a, "SELECT COUNT(*) FROM L").toInt(), before + 2);
    while (api-- > 0) a->CommitTrans();
    if (begin.first() != "api") a->Execute("COMMIT");
    QCOMPARE(qxtest::scalar(*a, "SELECT @@TRANCOUNT").toInt(), 0);
    QCOMPARE(qxtest::rows(*qxtest::connect("Leitura"), QString("SELECT COUNT(*) FROM L WHERE Id >= %1").arg(base)), QStringList{"2"});
  }

  // A transaction that has written one database and then finds another changed under what it read
  // cannot go on: it is rolled back as a deadlock's victim, its caller told 1205 once, and the
  // connection goes on as new.
  void transactionThatCannotGoOnIsRolledBack() {
    embedded::admin::createDatabase(qxtest::kServer, "Vitima1");
    embedded::admin::createDatabase(qxtest::kServer, "Vitima2");
    auto a = qxtest::connect();
    a->Execute("CREATE TABLE Vitima1..X (V int)");
    a->Execute("CREATE TABLE Vitima2..Y (V int)");
    a->Execute("INSERT INTO Vitima1..X VALUES (1)");
    a->Execute("INSERT INTO Vitima2..Y VALUES (1)");
    a->BeginTrans();
    a->Execute("UPDATE Vitima1..X SET V = 9");
    QCOMPARE(qxtest::rows(*a, "SELECT V FROM Vitima2..Y"), QStringList{"1"});
    QCOMPARE(script("UPDATE Vitima2..Y SET V = 2\n").code, 0);
    QCOMPARE(nativeError([&] { a->Execute("UPDATE Vitima2..Y SET V = V + 10"); }), 1205L);
    QCOMPARE(qxtest::scalar(*a, "SELECT @@TRANCOUNT").toInt(), 0);
    a->RollbackTrans();  // the caller's own rollback, as its error handling does it, goes quietly
    QCOMPARE(qxtest::rows(*a, "SELECT V FROM Vitima1..X"), QStringList{"1"});
    QCOMPARE(qxtest::rows(*a, "SELECT V FROM Vitima2..Y"), QStringList{"2"});
    a->BeginTrans();
    a->Execute("UPDATE Vitima2..Y SET V = V + 10");
    a->CommitTrans();
    QCOMPARE(qxtest::rows(*a, "SELECT V FROM Vitima2..Y"), QStringList{"12"});
    // the same in SQL: the ROLLBACK after the victim's error goes quietly too, once
    a->Execute("BEGIN TRANSACTION");
    a->Execute("UPDATE Vitima1..X SET V = 9");
    QCOMPARE(qxtest::rows(*a, "SELECT V FROM Vitima2..Y"), QStringList{"12"});
    QCOMPARE(script("UPDATE Vitima2..Y SET V = 3\n").code, 0);
    QCOMPARE(nativeError([&] { a->Execute("UPDATE Vitima2..Y SET V = V + 10"); }), 1205L);
    a->Execute("ROLLBACK TRANSACTION");
    QCOMPARE(nativeError([&] { a->Execute("ROLLBACK TRANSACTION"); }), 3903L);
    QCOMPARE(qxtest::rows(*a, "SELECT V FROM Vitima1..X"), QStringList{"1"});
  }

  // One process updates D1 then D2, this one D2 then D1: the cycle is found within a few seconds,
  // whatever the time-outs (this connection would wait for ever), and the last to wait gives up.
  void lockCycleAcrossDatabasesAndProcesses() {
    embedded::admin::createDatabase(qxtest::kServer, "Ciclo1");
    embedded::admin::createDatabase(qxtest::kServer, "Ciclo2");
    {
      auto cn = qxtest::connect();
      for (const char* db : {"Ciclo1", "Ciclo2"}) {
        cn->Execute(QString("CREATE TABLE %1..T (Id int PRIMARY KEY, V int)").arg(db));
        cn->Execute(QString("INSERT INTO %1..T VALUES (1, 0)").arg(db));
      }
    }
    Connection a;
    a.setConnectionTimeout(0);
    a.setCommandTimeout(30);
    a.Open(qxtest::connectionString());
    qxtest::rows(a, "SELECT COUNT(*) FROM Ciclo1..T");
    qxtest::rows(a, "SELECT COUNT(*) FROM Ciclo2..T");
    a.BeginTrans();
    a.Execute("UPDATE Ciclo2..T SET V = V + 1");
    Script other("SELECT COUNT(*) FROM Ciclo1..T\nSELECT COUNT(*) FROM Ciclo2..T\nBEGIN TRANSACTION\n"
                 "UPDATE Ciclo1..T SET V = V + 10\nUPDATE Ciclo2..T SET V = V + 10\nCOMMIT\n");
    // the other process holds Ciclo1 once a writer that does not wait finds it taken
    auto probe = qxtest::connect();
    probe->Execute("SET LOCK_TIMEOUT 0");
    QVERIFY(QTest::qWaitFor([&] { return nativeError([&] { probe->Execute("UPDATE Ciclo1..T SET V = V WHERE 1 = 0"); }) == 1222; },
                            30000));
    // ... and has begun its wait for Ciclo2 (its wait is on record): the cycle's newest waiter, the
    // victim, is then this connection, however slowly the other process came to its second UPDATE
    const QDir bloqueios(embedded::admin::rootFolder() + "/" + qxtest::kServer + "/.bloqueios");
    QVERIFY(QTest::qWaitFor([&] { return !bloqueios.entryList({"espera-*"}).isEmpty(); }, 30000));
    QElapsedTimer t;
    t.start();
    QCOMPARE(nativeError([&] { a.Execute("UPDATE Ciclo1..T SET V = V + 1"); }), 1205L);
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    a.RollbackTrans();
    const Run r = other.finish();
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(qxtest::rows(a, "SELECT V FROM Ciclo1..T"), QStringList{"10"});
    QCOMPARE(qxtest::rows(a, "SELECT V FROM Ciclo2..T"), QStringList{"10"});
    QCOMPARE(QDir(embedded::admin::rootFolder() + "/" + qxtest::kServer + "/.bloqueios").entryList({"espera-*"}), QStringList());
  }
};

QX_TEST_MAIN(tst_SharedServer)
#include "tst_SharedServer.moc"
