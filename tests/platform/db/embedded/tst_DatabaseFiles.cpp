// Databases as files: detach leaves them whole and alone (no journal beside them), so they can be
// moved and attached again; a data file attached alone gets a log file; backups and restores; and
// every refusal leaves the files and the catalog as they were, a killed process included.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sqlite3.h>

#include "EmbeddedFixture.h"
#include "QxTest.h"

using namespace qx::db;

namespace {

QByteArray digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool journalLeft(const QString& dataFile) {
  return QFileInfo::exists(dataFile + "-wal") || QFileInfo::exists(dataFile + "-shm") || QFileInfo::exists(dataFile + "-journal");
}

QString literal(const QString& text) { return "N'" + QString(text).replace('\'', "''") + "'"; }

// The catalog's view of the databases: name and files, in a stable order.
QStringList catalog() {
  auto cn = qxtest::connect();
  return qxtest::rows(*cn, "SELECT M.NAME, S.FILEID, S.FILENAME FROM MASTER..SYSDATABASES AS M"
                           " INNER JOIN master..sysaltfiles AS S ON M.DBID = S.DBID ORDER BY M.NAME, S.FILEID");
}

void expectError(Connection& cn, const QString& sql, long native) {
  try {
    cn.Execute(sql);
    QFAIL(qPrintable("it ran: " + sql));
  } catch (const Error& e) {
    QVERIFY2(e.NativeError == native, qPrintable(QString("%1 (%2)").arg(e.Description).arg(e.NativeError)));
  }
}

// qxserver running a script, with a point at which it is killed.
int runKilled(const QString& script, const QString& fault) {
  QFile f(qxtest::scratchPath("morte.sql"));
  f.open(QIODevice::WriteOnly);
  f.write(script.toUtf8());
  f.close();
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QX_EMBEDDED_FAULT", fault);
  p.setProcessEnvironment(env);
  p.start(qEnvironmentVariable("QX_TOOLS_DIR") + "/qxserver/qxserver",
          {"executar", qxtest::kServer, "master", f.fileName(), "--login", qxtest::kLogin});
  p.waitForStarted();
  p.write(qxtest::kPassword.toUtf8() + "\n");
  p.closeWriteChannel();
  p.waitForFinished(60000);
  return p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode();
}

} // namespace

class tst_DatabaseFiles : public QObject {
  Q_OBJECT

  QString m_here, m_there;

private slots:
  void initTestCase() {
    qxtest::makeServer();
    m_here = qxtest::scratchPath("aqui");
    m_there = qxtest::scratchPath("ali");
    QDir().mkpath(m_here);
    QDir().mkpath(m_there);
  }

  void detachedFilesMoveAndAttachWhole() {
    const QString data = embedded::admin::createDatabase(qxtest::kServer, "Stock", m_here);
    {
      auto cn = qxtest::connect("Stock");
      cn->Execute("CREATE TABLE Artigos (Id int IDENTITY(1,1) PRIMARY KEY, Nome nvarchar(40))");
      for (int i = 0; i < 500; ++i) cn->Execute(QString("INSERT INTO Artigos (Nome) VALUES ('Artigo %1')").arg(i));
      // while it is open the journal works beside the file
      QVERIFY(QFileInfo::exists(data + "-wal"));
    }
    // the last connection has closed: the journal is folded back into the file
    QVERIFY(!journalLeft(data));
    auto cn = qxtest::connect();
    cn->Execute("EXEC sp_detach_db 'Stock', 'true'");
    QVERIFY(!catalog().join(' ').contains("Stock"));
    QVERIFY(!journalLeft(data));
    // moved by hand to another folder, both files
    QVERIFY(QFile::rename(data, m_there + "/Stock.mdf"));
    QVERIFY(QFile::rename(m_here + "/Stock_log.ldf", m_there + "/Stock_log.ldf"));
    cn->Execute(QString("EXEC sp_attach_db @dbname = N'Stock', @filename1 = %1, @filename2 = %2")
                    .arg(literal(m_there + "/Stock.mdf"), literal(m_there + "/Stock_log.ldf")));
    QCOMPARE(qxtest::rows(*cn, "SELECT COUNT(*), MAX(Id) FROM Stock..Artigos"), QStringList{"500|500"});
    QCOMPARE(qxtest::rows(*cn, "SELECT S.FILENAME FROM MASTER..SYSDATABASES AS M INNER JOIN master..sysaltfiles AS S"
                               " ON M.DBID = S.DBID WHERE M.NAME = 'Stock' ORDER BY S.FILEID"),
             (QStringList{m_there + "/Stock.mdf", m_there + "/Stock_log.ldf"}));
    // the identity goes on where it was
    auto st = qxtest::connect("Stock");
    st->Execute("INSERT INTO Artigos (Nome) VALUES ('novo')");
    QCOMPARE(st->backend().lastIdentity().toInt(), 501);
  }

  void viewsTravelWithTheirDatabase() {
    const QString data = embedded::admin::createDatabase(qxtest::kServer, "Loja d'Ana", m_here);
    embedded::admin::createDatabase(qxtest::kServer, "Vizinha", m_here);
    qxtest::connect("Vizinha")->Execute("CREATE TABLE Moradas (Id int PRIMARY KEY)");
    {
      auto cn = qxtest::connect("Loja d'Ana");
      cn->Execute("CREATE TABLE Clientes (Id int PRIMARY KEY, Nome nvarchar(40), Zona int)");
      cn->Execute("CREATE TABLE Zonas (Id int PRIMARY KEY, Nome nvarchar(20))");
      cn->Execute("INSERT INTO Zonas VALUES (1, 'Norte')");
      cn->Execute("INSERT INTO Clientes VALUES (1, 'Ana', 1)");
      cn->Execute("INSERT INTO Clientes VALUES (2, 'Rui', 2)");
      cn->Execute("CREATE VIEW ClientesZona AS SELECT C.Nome, Z.Nome AS Zona FROM dbo.Clientes AS C"
                  " INNER JOIN [Loja d'Ana]..Zonas AS Z ON Z.Id = C.Zona"
                  " WHERE C.Id IN (SELECT Id FROM Clientes)");
      // a view over another database would not open where its file is opened alone
      expectError(*cn, "CREATE VIEW Moradas AS SELECT Id FROM Vizinha..Moradas", 4512);
    }
    auto cn = qxtest::connect();
    cn->Execute("EXEC sp_detach_db N'Loja d''Ana', 'true'");
    QVERIFY(!journalLeft(data));
    cn->Execute(QString("EXEC sp_attach_db @dbname = N'Loja Nova', @filename1 = %1, @filename2 = %2")
                    .arg(literal(data), literal(m_here + "/Loja d'Ana_log.ldf")));
    QCOMPARE(qxtest::rows(*cn, "SELECT Nome, Zona FROM [Loja Nova]..ClientesZona"), QStringList{"Ana|Norte"});
  }

  void createdThroughTheConnection() {
    auto cn = qxtest::connect();
    cn->Execute("CREATE DATABASE [Nova d'Ana]");
    QVERIFY(catalog().join(' ').contains("Nova d'Ana|1|"));
    QVERIFY(catalog().join(' ').contains("Nova d'Ana|2|"));
    auto nova = qxtest::connect("Nova d'Ana");
    nova->Execute("CREATE TABLE T (Id int)");
    nova->Execute("INSERT INTO T VALUES (7)");
    QCOMPARE(qxtest::rows(*cn, "SELECT Id FROM [Nova d'Ana]..T"), QStringList{"7"});
    expectError(*cn, "CREATE DATABASE [Nova d'Ana]", 1801);
    expectError(*cn, "CREATE DATABASE tempdb", 1801);
    cn->BeginTrans();
    expectError(*cn, "CREATE DATABASE Outra", 226);
    cn->RollbackTrans();
    QVERIFY(!catalog().join(' ').contains("Outra"));
  }

  // A database file written when text compared letter by letter in ASCII case only ("Évora" after
  // "Zambujeira" in its index): attached, its indexes on text are built again once, so that a
  // look-up through them finds every row and a key is still unique.
  void textIndexesOfAnOlderFileAreBuiltAgain() {
    const QString data = embedded::admin::createDatabase(qxtest::kServer, "Antiga", m_here);
    {
      sqlite3* raw = nullptr;
      QCOMPARE(sqlite3_open_v2(QFile::encodeName(data).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
      const char* sql = "PRAGMA user_version = 0;"
                        "CREATE TABLE Cidades (Nome nvarchar(30) COLLATE NOCASE PRIMARY KEY, Distrito nvarchar(30) COLLATE NOCASE);"
                        "CREATE INDEX Cidades_Distrito ON Cidades (Distrito);"
                        "INSERT INTO Cidades VALUES ('Faro', 'Faro'), ('Évora', 'Évora'), ('Braga', 'Braga'), ('Zambujeira', 'Beja'),"
                        " ('Águeda', 'Aveiro'), ('Óbidos', 'Leiria');";
      QCOMPARE(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(raw);
    }
    auto cn = qxtest::connect("Antiga");
    QCOMPARE(qxtest::rows(*cn, "SELECT Nome FROM Cidades WHERE Nome = N'évora' UNION ALL SELECT Nome FROM Cidades WHERE Distrito = N'ÉVORA'"),
             QStringList({"Évora", "Évora"}));
    QCOMPARE(qxtest::rows(*cn, "SELECT Nome FROM Cidades ORDER BY Nome"),
             QStringList({"Águeda", "Braga", "Évora", "Faro", "Óbidos", "Zambujeira"}));
    expectError(*cn, "INSERT INTO Cidades VALUES (N'ÁGUEDA', NULL)", 2627);
  }

  // A server whose own files (master and msdb) were written before that order: opening the server
  // brings both to it; a file brought to it once is opened as it is.
  void adminFilesOfAnOlderServerAreBuiltAgain() {
    namespace admin = embedded::admin;
    admin::createServer("QXANTIGO");
    const QString folder = admin::rootFolder() + "/QXANTIGO";
    auto versao = [&](const QString& file, int nova = -1) {
      sqlite3* raw = nullptr;
      const QByteArray path = QFile::encodeName(folder + '/' + file);
      if (sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return qint64(-1);
      if (nova >= 0) sqlite3_exec(raw, QByteArray("PRAGMA user_version = " + QByteArray::number(nova)).constData(), nullptr, nullptr, nullptr);
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(raw, "PRAGMA user_version", -1, &st, nullptr);
      const qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
      sqlite3_finalize(st);
      sqlite3_close(raw);
      return v;
    };
    for (const char* f : {"master.db", "msdb.db"}) {
      QVERIFY(versao(f) & 0x10000);
      QCOMPARE(versao(f, 0), qint64(0));
    }
    QCOMPARE(admin::databases("QXANTIGO"), QStringList({"master", "msdb"}));
    for (const char* f : {"master.db", "msdb.db"}) QVERIFY2(versao(f) & 0x10000, f);
  }

  void dataFileAloneGetsALogFile() {
    // a data file without its log: the database it holds is attached with a new log beside it
    const QString data = embedded::admin::createDatabase(qxtest::kServer, "Solto", m_here);
    {
      auto cn = qxtest::connect("Solto");
      cn->Execute("CREATE TABLE T (A int)");
      cn->Execute("INSERT INTO T VALUES (7)");
    }
    auto cn = qxtest::connect();
    cn->Execute("EXEC sp_detach_db 'Solto', 'true'");
    QVERIFY(QFile::remove(m_here + "/Solto_log.ldf"));
    QVERIFY(QFile::rename(data, m_there + "/Solto.mdf"));
    cn->Execute(QString("EXEC sp_attach_single_file_db @dbname = N'Solto', @physname = %1").arg(literal(m_there + "/Solto.mdf")));
    QVERIFY(!cn->Errors().isEmpty());
    QVERIFY(cn->Errors().first().Description.startsWith("New log file"));
    const QStringList files = qxtest::rows(*cn, "SELECT S.FILENAME, FILEID  FROM MASTER..SYSDATABASES AS M  INNER JOIN master..sysaltfiles AS S"
                                                " ON M.DBID = S.DBID  WHERE M.NAME = 'Solto'");
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0], m_there + "/Solto.mdf|1");
    QVERIFY(files[1].endsWith("|2"));
    const QString log = files[1].section('|', 0, 0);
    QVERIFY(QFileInfo(log).fileName().toUpper().contains("LOG"));
    QVERIFY(QFileInfo(log).isFile());
    QCOMPARE(qxtest::rows(*cn, "SELECT A FROM Solto..T"), QStringList{"7"});
    // detached again, it leaves its two files
    cn->Execute("EXEC sp_detach_db 'Solto', 'true'");
    QVERIFY(QFileInfo(m_there + "/Solto.mdf").isFile());
    QVERIFY(QFileInfo(log).isFile());
    QVERIFY(!journalLeft(m_there + "/Solto.mdf"));
  }

  void refusalsLeaveFilesAndCatalogAsTheyWere() {
    const QString data = embedded::admin::createDatabase(qxtest::kServer, "Firme", m_here);
    auto user = qxtest::connect("Firme");
    user->Execute("CREATE TABLE T (A int); INSERT INTO T VALUES (1)");
    QFile text(m_here + "/texto.mdf");
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("isto não é uma base de dados, apenas texto que ocupa mais de cem bytes para parecer um ficheiro a sério");
    text.close();
    const QByteArray textBefore = digest(text.fileName());
    const QStringList before = catalog();
    auto cn = qxtest::connect();
    struct Refusal {
      QString sql;
      long native;
    };
    const QList<Refusal> refusals = {
        {QString("EXEC sp_attach_db @dbname = N'Texto', @filename1 = %1, @filename2 = %2")
             .arg(literal(text.fileName()), literal(m_here + "/Firme_log.ldf")), 5172},
        {QString("EXEC sp_attach_single_file_db @dbname = N'Texto', @physname = %1").arg(literal(text.fileName())), 5172},
        {QString("EXEC sp_attach_db @dbname = N'SemLog', @filename1 = %1, @filename2 = %2")
             .arg(literal(data), literal(m_here + "/nao_existe_log.ldf")), 5120},
        {QString("EXEC sp_attach_db @dbname = N'Firme', @filename1 = %1, @filename2 = %2")
             .arg(literal(m_there + "/Stock.mdf"), literal(m_there + "/Stock_log.ldf")), 1801},
        {QString("EXEC sp_attach_db @dbname = N'Outra', @filename1 = %1, @filename2 = %2")
             .arg(literal(data), literal(m_here + "/Firme_log.ldf")), 5170},
        {QString("EXEC sp_attach_db @dbname = N'Relativa', @filename1 = N'Firme.mdf', @filename2 = N'Firme_log.ldf'"), 5105},
        {"EXEC sp_attach_single_file_db @dbname = N'', @physname = N''", 15010},
        {"EXEC sp_detach_db 'Firme', 'true'", 3703},
        {"EXEC sp_detach_db 'master', 'true'", 7940},
        {"EXEC sp_detach_db 'Nenhuma', 'true'", 15010},
    };
    for (const Refusal& r : refusals) expectError(*cn, r.sql, r.native);
    QCOMPARE(catalog(), before);
    QCOMPARE(digest(text.fileName()), textBefore);
    QVERIFY(!QFileInfo::exists(m_here + "/texto_log.ldf"));
    // the user of the database never noticed
    QCOMPARE(qxtest::rows(*user, "SELECT A FROM T"), QStringList{"1"});
    user.reset();
    cn->Execute("EXEC sp_detach_db 'Firme', 'true'");
  }

  void databaseInUseCannotBeDetached() {
    embedded::admin::createDatabase(qxtest::kServer, "Ocupada", m_here);
    auto cn = qxtest::connect();
    // a connection that only read it by name gives it up; one standing in it does not
    auto reader = qxtest::connect();
    reader->Execute("SELECT * FROM Ocupada..sysobjects");
    auto inside = qxtest::connect("Ocupada");
    expectError(*cn, "EXEC sp_detach_db 'Ocupada', 'true'", 3703);
    inside->Execute("USE master");
    // a result still being read holds it as well
    auto filler = qxtest::connect("Ocupada");
    filler->Execute("CREATE TABLE Muitas (A int)");
    for (int i = 0; i < 50; ++i) filler->Execute(QString("INSERT INTO Muitas VALUES (%1)").arg(i));
    filler->Execute("USE master");
    Recordset pending;
    pending.Open("SELECT A FROM Ocupada..Muitas", *reader);
    expectError(*cn, "EXEC sp_detach_db 'Ocupada', 'true'", 3703);
    pending.Close();
    cn->Execute("EXEC sp_detach_db 'Ocupada', 'true'");
    QVERIFY(!catalog().join(' ').contains("Ocupada"));
    try {
      reader->Execute("SELECT * FROM Ocupada..Muitas");
      QFAIL("a detached database still answers");
    } catch (const Error& e) {
      QCOMPARE(e.NativeError, 911L);
    }
  }

  void backupAndRestore() {
    embedded::admin::createDatabase(qxtest::kServer, "Contas", m_here);
    auto db = qxtest::connect("Contas");
    db->Execute("CREATE TABLE Mov (Id int IDENTITY(1,1), Valor money)");
    db->Execute("INSERT INTO Mov (Valor) VALUES (10); INSERT INTO Mov (Valor) VALUES (20)");
    db.reset();
    auto cn = qxtest::connect();
    const QString bak = m_there + "/Contas.bak";
    cn->Execute(QString("BACKUP DATABASE [Contas] TO DISK = %1 WITH INIT, NAME = 'Primeira'").arg(literal(bak)));
    QVERIFY(cn->Errors().last().Description.startsWith("BACKUP DATABASE successfully processed"));
    // the history the database tree reads
    QCOMPARE(qxtest::rows(*cn, " SELECT Name As [Nome], physical_device_name As [Localizacao] FROM msdb..BACKUPSET AS BA "
                               " LEFT JOIN msdb..BACKUPMEDIAFAMILY AS BF ON BA.Media_set_id = BF.Media_set_id  "
                               " WHERE DataBase_Name = 'Contas' ORDER BY Backup_Start_Date DESC "),
             QStringList{"Primeira|" + bak});
    auto more = qxtest::connect("Contas");
    more->Execute("INSERT INTO Mov (Valor) VALUES (30)");
    more.reset();
    cn->Execute(QString("BACKUP DATABASE Contas TO DISK = %1").arg(literal(bak)));  // appended: NOINIT
    QCOMPARE(qxtest::rows(*cn, QString(" RESTORE HEADERONLY  FROM DISK = '%1';").arg(bak)).size(), 2);
    Recordset head;
    head.Open(QString(" RESTORE HEADERONLY  FROM DISK = '%1';").arg(bak), *cn, adOpenStatic);
    QCOMPARE(head.Value("DatabaseName").toString(), QString("Contas"));
    QCOMPARE(head.Value("Position").toInt(), 1);
    QCOMPARE(head.Value("BackupName").toString(), QString("Primeira"));
    QVERIFY(head.Value("BackupStartDate").toDateTime().isValid());
    head.Close();
    Recordset files;
    files.Open(QString(" RESTORE FILELISTONLY  FROM DISK = '%1';").arg(bak), *cn, adOpenStatic);
    QCOMPARE(files.RecordCount(), 2L);
    QCOMPARE(files.Value("LogicalName").toString(), QString("Contas"));
    QCOMPARE(files.Value("PhysicalName").toString(), m_here + "/Contas.mdf");
    QCOMPARE(files.Value("Type").toString(), QString("D"));
    files.Close();

    // the database changes, then the first backup is forced back over it
    auto change = qxtest::connect("Contas");
    change->Execute("DELETE FROM Mov");
    change.reset();
    cn->Execute(QString("RESTORE DATABASE [Contas] FROM DISK = '%1' WITH REPLACE").arg(bak));
    QCOMPARE(qxtest::rows(*cn, "SELECT Valor FROM Contas..Mov ORDER BY Id"), (QStringList{"10", "20"}));
    cn->Execute(QString("RESTORE DATABASE [Contas] FROM DISK = '%1' WITH REPLACE, FILE = 2").arg(bak));
    QCOMPARE(qxtest::rows(*cn, "SELECT Valor FROM Contas..Mov ORDER BY Id"), (QStringList{"10", "20", "30"}));

    // a copy under another name, its files moved elsewhere
    cn->Execute(QString("RESTORE DATABASE [Contas2] FROM DISK = '%1' WITH MOVE 'Contas' TO '%2', MOVE 'Contas_log' TO '%3'")
                    .arg(bak, m_there + "/Contas2.mdf", m_there + "/Contas2_log.ldf"));
    QCOMPARE(qxtest::rows(*cn, "SELECT COUNT(*) FROM Contas2..Mov"), QStringList{"2"});
    // restoring another database's backup over an existing one needs REPLACE
    expectError(*cn, QString("RESTORE DATABASE [Contas2] FROM DISK = '%1'").arg(bak), 3154);
  }

  void restoreRefusalsLeaveEverythingAsItWas() {
    auto cn = qxtest::connect();
    const QString bak = m_there + "/Contas.bak";
    const QStringList before = catalog();
    const QByteArray dataBefore = digest(m_here + "/Contas.mdf");
    auto user = qxtest::connect("Contas");
    expectError(*cn, QString("RESTORE DATABASE [Contas] FROM DISK = '%1' WITH REPLACE").arg(bak), 3101);
    user.reset();
    expectError(*cn, QString("RESTORE DATABASE [Nova] FROM DISK = '%1'").arg(bak), 1834);  // its files belong to Contas
    expectError(*cn, QString("RESTORE DATABASE [Nova] FROM DISK = '%1'").arg(m_here + "/nada.bak"), 3201);
    expectError(*cn, QString("RESTORE DATABASE [Nova] FROM DISK = '%1'").arg(m_here + "/texto.mdf"), 3241);
    expectError(*cn, QString("RESTORE HEADERONLY FROM DISK = '%1'").arg(m_here + "/texto.mdf"), 3241);
    expectError(*cn, QString("RESTORE DATABASE [Nova] FROM DISK = '%1' WITH MOVE 'Contas' TO '/nao/existe/x.mdf'").arg(bak), 5133);
    cn->Execute("BEGIN TRANSACTION");
    expectError(*cn, QString("BACKUP DATABASE Contas TO DISK = '%1'").arg(m_there + "/x.bak"), 3021);
    cn->Execute("ROLLBACK");
    QCOMPARE(catalog(), before);
    QCOMPARE(digest(m_here + "/Contas.mdf"), dataBefore);
    QVERIFY(!QFileInfo::exists(m_there + "/x.bak"));
  }

  void killedProcessLeavesNoHalfDatabase() {
    const QString bak = m_there + "/Contas.bak";
    const QStringList before = catalog();
    auto rowsOf = [] {
      auto cn = qxtest::connect();
      return qxtest::rows(*cn, "SELECT Id, Valor FROM Contas..Mov ORDER BY Id");
    };
    const QStringList dataBefore = rowsOf();
    QCOMPARE(dataBefore.size(), 3);
    // killed after writing the restored file beside the database, before putting it in place
    QCOMPARE(runKilled(QString("RESTORE DATABASE [Contas] FROM DISK = '%1' WITH REPLACE").arg(bak), "restore-extract"), -1);
    QCOMPARE(catalog(), before);
    QCOMPARE(rowsOf(), dataBefore);
    // killed after the files of a new database are in place, before it is registered
    QCOMPARE(runKilled(QString("RESTORE DATABASE [Contas3] FROM DISK = '%1' WITH MOVE 'Contas' TO '%2', MOVE 'Contas_log' TO '%3'")
                           .arg(bak, m_there + "/Contas3.mdf", m_there + "/Contas3_log.ldf"),
                       "restore-register"),
             -1);
    QCOMPARE(catalog(), before);
    // killed while the backup file is being written: the earlier backups are whole
    const QByteArray bakBefore = digest(bak);
    QCOMPARE(runKilled(QString("BACKUP DATABASE [Contas] TO DISK = '%1'").arg(bak), "backup"), -1);
    QCOMPARE(digest(bak), bakBefore);
    auto cn = qxtest::connect();
    QCOMPARE(qxtest::rows(*cn, QString("RESTORE HEADERONLY FROM DISK = '%1'").arg(bak)).size(), 2);
    // and the server goes on: the database is there and the restore can be done again
    cn->Execute(QString("RESTORE DATABASE [Contas] FROM DISK = '%1' WITH REPLACE").arg(bak));
    QCOMPARE(qxtest::rows(*cn, "SELECT COUNT(*) FROM Contas..Mov"), QStringList{"2"});
  }

  void optionsAndMaintenance() {
    auto cn = qxtest::connect();
    cn->Execute("EXEC sp_dboption 'Contas', 'read only', 'true'");
    auto user = qxtest::connect("Contas");
    expectError(*user, "INSERT INTO Mov (Valor) VALUES (1)", 3906);
    QCOMPARE(qxtest::rows(*user, "SELECT COUNT(*) FROM Mov"), QStringList{"2"});
    cn->Execute("EXEC sp_dboption 'Contas', 'read only', 'false'");
    user.reset();
    user = qxtest::connect("Contas");
    user->Execute("INSERT INTO Mov (Valor) VALUES (1)");
    user.reset();
    cn->Execute("ALTER DATABASE Contas SET OFFLINE");
    QCOMPARE(qxtest::rows(*cn, "SELECT DATABASEPROPERTYEX('Contas', 'Status' ) AS sStatus"), QStringList{"OFFLINE"});
    expectError(*cn, "USE Contas", 942);
    cn->Execute("ALTER DATABASE Contas SET ONLINE");
    cn->Execute("USE Contas");
    QCOMPARE(qxtest::rows(*cn, "EXEC sp_dboption 'Contas', 'offline'"), QStringList{"offline|OFF"});
  }
};

QX_TEST_MAIN(tst_DatabaseFiles)
#include "tst_DatabaseFiles.moc"
