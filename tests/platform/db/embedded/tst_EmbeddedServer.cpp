// The embedded server through the data layer: logins, databases, the current database of each
// connection, statements, recordsets with their ADO types and base columns, transactions.

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QElapsedTimer>
#include <QFileInfo>

#include "EmbeddedFixture.h"
#include "QxTest.h"
#include "platform/db/AdoTypes.h"
#include "platform/vb/Err.h"

using namespace qx::db;

// Drives an embedded server through Connection and Recordset, checking results, error numbers and
// the files left on disk. initTestCase() creates the server with the databases Vendas and Compras,
// and the tests after it share them. Tables are not dropped afterwards, so a new test needs table
// names of its own: Clientes, Layout, Contagem and others stay in Vendas. Refusals are checked by
// a QFAIL after the call that has to throw, then by the native number or text of the Error caught.
class tst_EmbeddedServer : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs this before the other tests, even when a single test is picked on the command
  // line, so the child process started further down also gets a server of its own.
  void initTestCase() {
    qxtest::makeServer();
    embedded::admin::createDatabase(qxtest::kServer, QStringLiteral("Vendas"));
    embedded::admin::createDatabase(qxtest::kServer, QStringLiteral("Compras"));
  }

  void serverFolderHoldsMasterAndMsdb() {
    const QString folder = embedded::admin::rootFolder() + QStringLiteral("/QXTESTE");
    QVERIFY(QFileInfo(folder + "/master.db").isFile());
    QVERIFY(QFileInfo(folder + "/msdb.db").isFile());
    QVERIFY(QFileInfo(folder + "/Data/Vendas.mdf").isFile());
    QVERIFY(QFileInfo(folder + "/Data/Vendas_log.ldf").isFile());
    // a name that differs only in case is the same server
    QVERIFY(embedded::admin::serverExists(QStringLiteral("qxteste")));
    // Creating a server whose name is taken has to fail rather than replace the folder the other
    // tests work in.
    try {
      embedded::admin::createServer(QStringLiteral("QXTESTE"));
      QFAIL("a second server of the same name");
    } catch (const Error& e) {
      QVERIFY(e.Description.contains(QStringLiteral("já existe")));
    }
  }

  // This program run by hand, outside CTest, in a session whose variables name the user's own
  // folders: its servers, settings and data go into a temporary folder of its own, and the user's
  // folders are neither written nor emptied.
  void programRunByHandKeepsToItsOwnFolders() {
    // The child process carries this variable, so a run by hand that reaches this test stops here
    // instead of starting a further process.
    if (qEnvironmentVariableIsSet("QX_TESTE_A_MAO")) return;  // the run by hand itself
    const QString home = qxtest::scratchPath("casa");
    QDir().mkpath(home + "/.local/share/outro");
    // A file that stands for the user's own data: it has to be the one file left under the false
    // home when the child has finished.
    QFile mine(home + "/.local/share/outro/guardar.txt");
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("do utilizador");
    mine.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child would inherit these from the test run and use their folders, and the case of a
    // session without them would go untested.
    for (const char* var : {"QX_TEST_HOME", "QX_PROGRAM_DIR", "QX_EMBEDDED_ROOT", "QX_TOOLS_DIR"}) env.remove(var);
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("QX_TESTE_A_MAO", "1");
    QProcess run;
    run.setProcessEnvironment(env);
    // The test named here looks for the server's files, so exit code 0 shows that the child did
    // create a server somewhere, and the listing below shows that it was not under this home.
    run.start(QCoreApplication::applicationFilePath(), {"serverFolderHoldsMasterAndMsdb"});
    // Two minutes, in milliseconds; a child that has not finished by then fails the test.
    QVERIFY(run.waitForFinished(120000));
    QVERIFY2(run.exitCode() == 0, run.readAllStandardOutput().constData());
    // Without QDir::Hidden the iterator would pass over names that begin with a dot, such as
    // .local or a stray .config, and the check would miss what it looks for.
    QDirIterator written(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList found;
    while (written.hasNext()) found << QDir(home).relativeFilePath(written.next());
    // QDirIterator promises no order, so the names are sorted before the exact comparison; one
    // additional file or folder makes it fail.
    found.sort();
    QCOMPARE(found, QStringList({".local", ".local/share", ".local/share/outro", ".local/share/outro/guardar.txt"}));
  }

  void loginsAreChecked_data() {
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("error");
    QTest::addColumn<long>("native");
    // The L suffix matters: the column is declared as long, and Qt Test requires the streamed
    // value to have exactly that type. A wrong password, an unknown login and an empty password
    // share number 18456, so the number does not tell which part was wrong.
    QTest::newRow("wrong password") << embedded::admin::connectionString(qxtest::kServer, "sa", "errada") << "Login failed for user 'sa'." << 18456L;
    QTest::newRow("unknown login") << embedded::admin::connectionString(qxtest::kServer, "joao", "x") << "Login failed for user 'joao'." << 18456L;
    QTest::newRow("empty password") << embedded::admin::connectionString(qxtest::kServer, "sa", "") << "Login failed for user 'sa'." << 18456L;
    QTest::newRow("no server") << embedded::admin::connectionString("NENHUM", "sa", qxtest::kPassword) << "NENHUM" << 17L;
    QTest::newRow("unknown database") << qxtest::connectionString("Inexistente") << "Cannot open database \"Inexistente\"" << 4060L;
  }

  // Runs once for each row of loginsAreChecked_data(). QFETCH finds the values by name, so the
  // variables must be called what the columns are called.
  void loginsAreChecked() {
    QFETCH(QString, connection);
    QFETCH(QString, error);
    QFETCH(long, native);
    Connection cn;
    try {
      cn.Open(connection);
      QFAIL("the connection opened");
    } catch (const Error& e) {
      QVERIFY2(e.Description.contains(error), qPrintable(e.Description));
      QCOMPARE(e.NativeError, native);
      // Error texts may end up in logs or message boxes, so the password from the connection
      // string must not be repeated in them.
      QVERIFY(!e.Description.contains(qxtest::kPassword));
      // The failure is also left in the VB-style Err object, for callers that look there instead
      // of catching the exception.
      QCOMPARE(qx::vb::Err().Description, e.Description);
    }
    QCOMPARE(cn.State(), long(adStateClosed));
  }

  void loginOpensTheRequestedDatabase() {
    // the console's own string: DATABASE=MASTER with a blank, the password braced for its ';'
    Connection cn;
    cn.Open(QStringLiteral("DSN=QXEMBUTIDO;SERVER=qxteste;DATABASE=MASTER ;UID=sa;PWD={%1}").arg(qxtest::kPassword));
    // The name is reported as the server spells it, not as the string gave it: "MASTER " with its
    // blank becomes master, and vendas below becomes Vendas.
    QCOMPARE(cn.DefaultDatabase(), QStringLiteral("master"));
    // user and password given apart take precedence over the string's
    Connection other;
    other.Open(QStringLiteral("DSN=QXEMBUTIDO;SERVER=QXTESTE;DATABASE=vendas;UID=x;PWD=y"), qxtest::kLogin, qxtest::kPassword);
    QCOMPARE(other.DefaultDatabase(), QStringLiteral("Vendas"));
    QCOMPARE(qxtest::scalar(other, "SELECT DB_NAME()").toString(), QStringLiteral("Vendas"));
    QCOMPARE(qxtest::scalar(other, "SELECT SUSER_SNAME()").toString(), QStringLiteral("sa"));
  }

  void eachConnectionHasItsOwnCurrentDatabase() {
    // Two connections to the same server; b stays untouched so that a change of database leaking
    // from a to b would show.
    auto a = qxtest::connect();
    auto b = qxtest::connect();
    a->Execute(QStringLiteral("USE [Vendas]"));
    QCOMPARE(a->DefaultDatabase(), QStringLiteral("Vendas"));
    QCOMPARE(b->DefaultDatabase(), QStringLiteral("master"));
    // A successful USE throws nothing, yet leaves an informational message in Errors(); a list
    // that is not empty therefore does not mean that the statement failed.
    QVERIFY(!a->Errors().isEmpty());
    QCOMPARE(a->Errors().first().Description, QStringLiteral("Changed database context to 'Vendas'."));
    a->Execute(QStringLiteral("CREATE TABLE Clientes (Id int NOT NULL, Nome nvarchar(50) NULL)"));
    // The leading blank and the capitals are deliberate input: the statement must still be
    // recognised as USE and must reach master.
    a->Execute(QStringLiteral(" USE MASTER"));
    QCOMPARE(a->DefaultDatabase(), QStringLiteral("master"));
    // the table went to Vendas, not to master
    QCOMPARE(qxtest::rows(*a, "SELECT COUNT(*) FROM Vendas..Clientes"), QStringList{"0"});
    try {
      a->Execute(QStringLiteral("SELECT * FROM Clientes"));
      QFAIL("master has no Clientes");
    } catch (const Error& e) {
      QCOMPARE(e.Description, QStringLiteral("Invalid object name 'Clientes'."));
      QCOMPARE(e.NativeError, 208L);
    }
    try {
      a->Execute(QStringLiteral("USE Nenhuma"));
      QFAIL("USE of an unknown database");
    } catch (const Error& e) {
      QCOMPARE(e.NativeError, 911L);
    }
    // The failed USE must leave the current database where it was, or the statements after it
    // would run against the wrong one.
    QCOMPARE(a->DefaultDatabase(), QStringLiteral("master"));
    // Setting the property has the effect of a USE statement.
    a->setDefaultDatabase(QStringLiteral("Compras"));
    QCOMPARE(a->DefaultDatabase(), QStringLiteral("Compras"));
  }

  void recordsetReportsTypesAndBaseColumns() {
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    cn->Execute(QStringLiteral(
        "CREATE TABLE [Layout]( IdLayout int IDENTITY(1,1) NOT NULL, IdForm int NULL CONSTRAINT DF_Layout_IdForm DEFAULT (0),"
        " DescLayout nvarchar(25) NULL, TxtLayout image NULL, CodUsr nvarchar(10), UsoLayout smallint NULL CONSTRAINT DF_Layout_UsoLayout DEFAULT (0),"
        " Valor money NULL, Activo bit NULL, Data datetime NULL)"));
    // The image goes in through the ? marker. The length 3 is given because the first byte is
    // zero, and QByteArray would otherwise measure the literal as a C string and come out empty.
    QCOMPARE(cn->Execute(QStringLiteral("INSERT INTO Layout (DescLayout, TxtLayout, CodUsr, Valor, Activo, Data) VALUES (N'Vista', ?, 'ANA', 12.5, 1, '2024-05-01 10:11:12')"),
                         {QByteArray("\x00\x01\x02", 3)}),
             1L);
    QCOMPARE(cn->backend().lastIdentity().toInt(), 1);
    // IdForm, UsoLayout and the remaining columns are left out, so their defaults or NULL apply;
    // the identity moves on to 2.
    cn->Execute(QStringLiteral("INSERT INTO Layout (DescLayout, CodUsr) VALUES ('Outra', 'KWRV')"));
    QCOMPARE(qxtest::scalar(*cn, "SELECT @@IDENTITY").toInt(), 2);

    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Layout WHERE IdLayout = 1"), *cn, adOpenKeyset, adLockOptimistic);
    QVERIFY(!rs.Eof());
    struct Expect { const char* name; int type; qint64 size; };
    // DefinedSize counts characters for text, so nvarchar(25) gives 25 and not 50, and bytes for
    // the fixed types: 4 for int, 8 for money. The image column reports 2147483647, the largest
    // signed 32-bit number.
    const Expect expect[] = {{"IdLayout", adInteger, 4}, {"IdForm", adInteger, 4}, {"DescLayout", adVarWChar, 25},
                             {"TxtLayout", adLongVarBinary, 2147483647}, {"CodUsr", adVarWChar, 10},
                             {"UsoLayout", adSmallInt, 2}, {"Valor", adCurrency, 8}, {"Activo", adBoolean, 2},
                             {"Data", adDBTimeStamp, 16}};
    QCOMPARE(rs.FieldCount(), 9);
    for (int i = 0; i < 9; ++i) {
      QCOMPARE(rs.Fields(i).Name(), QString::fromLatin1(expect[i].name));
      QCOMPARE(rs.Fields(i).Type(), expect[i].type);
      QCOMPARE(rs.Fields(i).DefinedSize(), expect[i].size);
      // The base table, column and catalog tell a recordset where to write an edited field, so
      // they are checked for each of the nine columns.
      QCOMPARE(rs.Fields(i).Info().baseTable, QStringLiteral("Layout"));
      QCOMPARE(rs.Fields(i).Info().baseColumn, QString::fromLatin1(expect[i].name));
      QCOMPARE(rs.Fields(i).Info().baseCatalog, QStringLiteral("Vendas"));
    }
    // the identity: fixed-length alone, neither updatable nor nullable, as the table copy looks for it
    QCOMPARE(rs.Fields("IdLayout").Attributes(), long(adFldFixed));
    QVERIFY(rs.Fields("IdLayout").Info().autoIncrement);
    QVERIFY(rs.Fields("IdForm").Attributes() & adFldUpdatable);
    QVERIFY(rs.Fields("IdForm").Attributes() & adFldIsNullable);
    QCOMPARE(rs.Value("IdForm").toInt(), 0);  // the named default
    QCOMPARE(rs.Value("TxtLayout").toByteArray(), QByteArray("\x00\x01\x02", 3));
    QCOMPARE(rs.Value("Valor").toDouble(), 12.5);
    // The variant must hold a real bool; a plain 1 would pass a toInt() check and still be the
    // wrong type for callers that look at it.
    QCOMPARE(rs.Value("Activo").typeId(), int(QMetaType::Bool));
    QCOMPARE(rs.Value("Data").toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(10, 11, 12), Qt::UTC));
    QCOMPARE(rs.Value("UsoLayout").toInt(), 0);
    rs.Close();

    // Layout declares no primary key, so its identity column serves as the key. Chaves gives its
    // declared key in key order, A then B, and SemChave, with neither, gives an empty list. With
    // an empty database name the tables are found in the connection's current one.
    QCOMPARE(cn->backend().keyColumns(QStringLiteral("Vendas"), QStringLiteral("Layout")), QStringList{"IdLayout"});
    cn->Execute(QStringLiteral("CREATE TABLE Chaves (A int NOT NULL, B nvarchar(5) NOT NULL, C int, CONSTRAINT PK_Chaves PRIMARY KEY (A, B))"));
    QCOMPARE(cn->backend().keyColumns(QString(), QStringLiteral("Chaves")), (QStringList{"A", "B"}));
    cn->Execute(QStringLiteral("CREATE TABLE SemChave (A int, B int)"));
    QVERIFY(cn->backend().keyColumns(QString(), QStringLiteral("SemChave")).isEmpty());

    // an expression: no base column; a name only when it was given one
    Recordset ex;
    // Style 120 writes yyyy-mm-dd hh:mi:ss, and NVARCHAR(10) keeps the first ten characters, which
    // is the date alone.
    ex.Open(QStringLiteral("SELECT COUNT(*), MAX(IdLayout) AS Ultimo, GETDATE() AS Agora, CONVERT(NVARCHAR(10), GETDATE(), 120) FROM Layout"), *cn);
    QCOMPARE(ex.Fields(0).Name(), QString());
    QCOMPARE(ex.Fields(1).Name(), QStringLiteral("Ultimo"));
    QCOMPARE(ex.Fields(0).Type(), int(adInteger));
    QCOMPARE(ex.Fields(2).Type(), int(adDBTimeStamp));
    QCOMPARE(ex.Fields(3).Type(), int(adVarWChar));
    QVERIFY(ex.Fields(0).Info().baseTable.isEmpty());
    QCOMPARE(ex.Value(0).toInt(), 2);
    QCOMPARE(ex.Value(3).toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
  }

  // Execute() returns the number of rows a statement matched, 0 when it matched none and -1 when
  // it is not one that counts rows, as with CREATE TABLE. Callers have to tell 0 from -1.
  void countsAreRowsMatched() {
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    cn->Execute(QStringLiteral("CREATE TABLE Contagem (Id int, Nome nvarchar(10))"));
    QCOMPARE(cn->Execute(QStringLiteral("INSERT INTO Contagem VALUES (1, 'a')")), 1L);
    cn->Execute(QStringLiteral("INSERT INTO Contagem VALUES (2, 'b')"));
    // an update that changes nothing still counts the rows it matched
    QCOMPARE(cn->Execute(QStringLiteral("UPDATE Contagem SET Id = Id WHERE Id > 0")), 2L);
    QCOMPARE(cn->Execute(QStringLiteral("DELETE FROM Contagem WHERE Id = 9")), 0L);
    QCOMPARE(cn->Execute(QStringLiteral("CREATE TABLE Outra (A int)")), -1L);
    // a batch: the counts add up, and a recordset reaches the rows after them
    QCOMPARE(cn->Execute(QStringLiteral("INSERT INTO Contagem VALUES (3, 'c'); UPDATE Contagem SET Nome = 'x' WHERE Id = 3")), 2L);
    auto rs = cn->ExecuteRecordset(QStringLiteral("UPDATE Contagem SET Nome = 'y' WHERE Id = 3; SELECT Nome FROM Contagem WHERE Id = 3"));
    QCOMPARE(rs->Value(0).toString(), QStringLiteral("y"));
    // Contagem holds rows 1, 2 and 3 by now, and an update without WHERE matches the three of
    // them.
    QCOMPARE(qxtest::scalar(*cn, "UPDATE Contagem SET Nome = Nome; SELECT @@ROWCOUNT").toInt(), 3);
  }

  // A forward-only read whose statement fails at a row: the rows before it come, the failure comes
  // with the move that reaches it, and the recordset is then at its end (no half-read row).
  void forwardReadFailingMidway() {
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    // Texto is text so that the third row can hold 'abc', which converts to no int; the fourth row
    // shows that the failure comes before the end of the data.
    cn->Execute(QStringLiteral("CREATE TABLE Meio (Id int, Texto nvarchar(10))"));
    cn->Execute(QStringLiteral("INSERT INTO Meio VALUES (1, '10'); INSERT INTO Meio VALUES (2, '20'); "
                               "INSERT INTO Meio VALUES (3, 'abc'); INSERT INTO Meio VALUES (4, '40')"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, CONVERT(int, Texto) FROM Meio"), *cn, adOpenForwardOnly, adLockReadOnly);
    // Open() already stands on the first row, so its value is read without a MoveNext().
    QCOMPARE(rs.Fields(1).Value(), QVariant(10));
    rs.MoveNext();
    QCOMPARE(rs.Fields(1).Value(), QVariant(20));
    try {
      rs.MoveNext();
      QFAIL("the conversion of 'abc' did not fail");
    } catch (const Error& e) {
      QCOMPARE(e.NativeError, 245L);
    }
    // After the failure the recordset reports its end, which stops a loop on Eof(), and reading a
    // field throws instead of giving back the 20 of the row before.
    QVERIFY(rs.Eof());
    QVERIFY_THROWS_EXCEPTION(Error, rs.Fields(1).Value());
    rs.Close();
  }

  void parametersAreBound() {
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    cn->Execute(QStringLiteral("CREATE TABLE Param (Id int, Nome nvarchar(30), Data datetime, Valor money, Foto image)"));
    // Given as UTC because QDateTime compares points in time: a local time with the same digits
    // could be a different moment from the UTC value read back.
    const QDateTime when(QDate(2023, 12, 31), QTime(23, 59, 58), Qt::UTC);
    cn->Execute(QStringLiteral("INSERT INTO Param VALUES (?, ?, ?, ?, ?)"),
                {7, QStringLiteral("O'Neil; DROP TABLE Param"), when, 3.25, QByteArray("abc")});
    auto rs = cn->ExecuteRecordset(QStringLiteral("SELECT Nome, Data, Valor, Foto FROM Param WHERE Id = 7"));
    QCOMPARE(rs->Value(0).toString(), QStringLiteral("O'Neil; DROP TABLE Param"));
    QCOMPARE(rs->Value(1).toDateTime(), when);
    QCOMPARE(rs->Value(2).toDouble(), 3.25);
    QCOMPARE(rs->Value(3).toByteArray(), QByteArray("abc"));
    try {
      // Two markers and one value: the statement is refused with an Error rather than run with the
      // second marker taken as NULL.
      cn->Execute(QStringLiteral("SELECT ? + ?"), {1});
      QFAIL("a missing parameter value");
    } catch (const Error& e) {
      QVERIFY(e.Description.contains(QStringLiteral("parâmetro")));
    }
  }

  // Follows three inserts through nested levels. Row 1 goes in at level one, row 2 at level two
  // and is rolled back, row 3 at a new level two that is committed. The count is then 1, the outer
  // level still open, and its commit makes rows 1 and 3 visible to the other connection.
  void transactionsNest() {
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    cn->Execute(QStringLiteral("CREATE TABLE Trans (Id int)"));
    cn->BeginTrans();
    cn->Execute(QStringLiteral("INSERT INTO Trans VALUES (1)"));
    cn->BeginTrans();
    cn->Execute(QStringLiteral("INSERT INTO Trans VALUES (2)"));
    cn->RollbackTrans();  // the inner level only
    cn->BeginTrans();
    cn->Execute(QStringLiteral("INSERT INTO Trans VALUES (3)"));
    cn->CommitTrans();
    QCOMPARE(qxtest::scalar(*cn, "SELECT @@TRANCOUNT").toInt(), 1);
    // another connection does not see what is not committed
    auto other = qxtest::connect(QStringLiteral("Vendas"));
    // The reader gets the last committed state, 0 rows, and is not held up by the writer's open
    // transaction.
    QCOMPARE(qxtest::rows(*other, "SELECT COUNT(*) FROM Trans"), QStringList{"0"});
    cn->CommitTrans();
    QCOMPARE(qxtest::rows(*other, "SELECT Id FROM Trans ORDER BY Id"), (QStringList{"1", "3"}));
    cn->BeginTrans();
    cn->Execute(QStringLiteral("DELETE FROM Trans"));
    // With a single level open, RollbackTrans() undoes the whole transaction, so the two deleted
    // rows are back.
    cn->RollbackTrans();
    QCOMPARE(qxtest::rows(*other, "SELECT COUNT(*) FROM Trans"), QStringList{"2"});
    // transactions written in SQL, with SQL Server's errors
    cn->Execute(QStringLiteral("BEGIN TRANSACTION"));
    cn->Execute(QStringLiteral("INSERT INTO Trans VALUES (4)"));
    cn->Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    QCOMPARE(qxtest::rows(*cn, "SELECT COUNT(*) FROM Trans"), QStringList{"2"});
    try {
      // The ROLLBACK above closed the transaction, so this COMMIT has nothing to end and must give
      // SQL Server's error 3902.
      cn->Execute(QStringLiteral("COMMIT"));
      QFAIL("COMMIT without a transaction");
    } catch (const Error& e) {
      QCOMPARE(e.NativeError, 3902L);
    }
  }

  void commandTimeOutStopsALongStatement() {
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    cn->Execute(QStringLiteral("CREATE TABLE Longa (A int)"));
    // One transaction around the 3000 inserts saves a commit to disk for each of them.
    cn->BeginTrans();
    for (int i = 0; i < 3000; ++i) cn->Execute(QStringLiteral("INSERT INTO Longa VALUES (%1)").arg(i));
    cn->CommitTrans();
    cn->setCommandTimeout(1);
    QElapsedTimer t;
    t.start();
    try {
      // Three copies of the table without a join condition make 3000 x 3000 x 3000, or 27 thousand
      // million, combinations to count, far beyond what one second allows.
      cn->Execute(QStringLiteral("SELECT COUNT(*) FROM Longa a, Longa b, Longa c"));
      QFAIL("the statement was not stopped");
    } catch (const Error& e) {
      QCOMPARE(e.Number, long(Error::Timeout));
    }
    // Ten seconds is a wide margin over the limit of one, so a slow machine passes while a
    // statement that ignores the limit does not.
    QVERIFY(t.elapsed() < 10000);
    cn->setCommandTimeout(30);
    // The stopped statement must leave the connection usable and the table whole.
    QCOMPARE(qxtest::scalar(*cn, "SELECT COUNT(*) FROM Longa").toInt(), 3000);
  }

  // Rows edited through a recordset go to the base table the engine names for each column: a
  // listing's SELECT over two tables writes its aliased column to its own table only; a row changed
  // meanwhile is not overwritten; AddNew reads back the identity, Delete removes the row.
  void recordsetWritesToTheBaseTable() {
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    cn->Execute(QStringLiteral("CREATE TABLE Fam (IdFam int PRIMARY KEY, Descr nvarchar(20))"));
    cn->Execute(QStringLiteral("CREATE TABLE Art (IdArt int IDENTITY(1,1) PRIMARY KEY, Nome nvarchar(20), IdFam int, Preco money)"));
    cn->Execute(QStringLiteral("INSERT INTO Fam VALUES (1, 'Ferragens')"));
    cn->Execute(QStringLiteral("INSERT INTO Art (Nome, IdFam, Preco) VALUES ('Prego', 1, 0.1); "
                               "INSERT INTO Art (Nome, IdFam, Preco) VALUES ('Parafuso', 1, 0.2)"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT A.IdArt, A.Nome AS EDT_TX_NOME, F.Descr FROM Art AS A INNER JOIN Fam F ON F.IdFam = A.IdFam "
                           "ORDER BY A.IdArt"),
            *cn, adOpenKeyset, adLockOptimistic);
    QCOMPARE(rs.Fields(QStringLiteral("EDT_TX_NOME")).Info().baseTable, QStringLiteral("Art"));
    QCOMPARE(rs.Fields(QStringLiteral("EDT_TX_NOME")).Info().baseColumn, QStringLiteral("Nome"));
    // setValue() changes the current row in the recordset; the database is written by Update().
    // The alias must be turned back into Nome, since Art has no column called EDT_TX_NOME.
    rs.Fields(QStringLiteral("EDT_TX_NOME")).setValue(QStringLiteral("Prego de aço"));
    rs.Update();
    QCOMPARE(qxtest::rows(*cn, "SELECT Nome FROM Art ORDER BY IdArt"), (QStringList{"Prego de aço", "Parafuso"}));
    QCOMPARE(qxtest::rows(*cn, "SELECT Descr FROM Fam"), QStringList{"Ferragens"});

    // another connection changes the second row before this one writes it
    auto other = qxtest::connect(QStringLiteral("Vendas"));
    rs.MoveNext();
    // The order matters: the recordset was opened before this change, so it still holds 'Parafuso'
    // as the old value of the row, and Update() can tell that the row is no longer the one it
    // read.
    other->Execute(QStringLiteral("UPDATE Art SET Nome = 'Outro' WHERE IdArt = 2"));
    rs.Fields(QStringLiteral("EDT_TX_NOME")).setValue(QStringLiteral("Meu"));
    try {
      rs.Update();
      QFAIL("a row changed meanwhile was written");
    } catch (const Error& e) {
      QCOMPARE(e.Number, long(Error::RowChanged));
    }
    // Drops the pending 'Meu' after the refused write, so that it is not still waiting when the
    // recordset is closed.
    rs.CancelUpdate();
    QCOMPARE(qxtest::rows(*cn, "SELECT Nome FROM Art WHERE IdArt = 2"), QStringList{"Outro"});
    rs.Close();

    Recordset one;
    one.Open(QStringLiteral("SELECT * FROM Art ORDER BY IdArt"), *cn, adOpenKeyset, adLockOptimistic);
    one.AddNew();
    one.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("Anilha"));
    one.Fields(QStringLiteral("IdFam")).setValue(1);
    one.Update();
    // The new row got its number from the database. Art held 1 and 2, so it must be 3, and it is
    // readable without opening the recordset again.
    QCOMPARE(one.Value(QStringLiteral("IdArt")).toInt(), 3);
    one.MoveFirst();
    one.Delete();
    // After Delete() the cursor still stands at the removed row, IdArt 1, so one MoveNext() is
    // needed to reach IdArt 2.
    one.MoveNext();
    QCOMPARE(one.Value(QStringLiteral("IdArt")).toInt(), 2);
    QCOMPARE(qxtest::rows(*cn, "SELECT IdArt, Nome FROM Art ORDER BY IdArt"), (QStringList{"2|Outro", "3|Anilha"}));
  }

  // One connection reads more databases in turn than SQLite keeps open at once (ten beside
  // master): the least recently used gives way and is opened again when named.
  void moreDatabasesThanOpenAtOnce() {
    // Connected before the databases exist, so this connection has to find ones created after it
    // was opened.
    auto cn = qxtest::connect();
    for (int i = 1; i <= 12; ++i) {
      embedded::admin::createDatabase(qxtest::kServer, QStringLiteral("Ano%1").arg(2000 + i));
      // arg() replaces every %1 in the text, so one number names the database twice and is also
      // the value stored: Ano2001 holds 2001, up to Ano2012 with 2012. A read from the wrong
      // database would give the wrong year.
      cn->Execute(QStringLiteral("CREATE TABLE Ano%1..Ano (N int); INSERT INTO Ano%1..Ano VALUES (%1)").arg(2000 + i));
    }
    // With twelve databases read in turn and ten places, the one asked for in the second round has
    // already given way: when Ano2001 comes up again, the ten used last are Ano2003 to Ano2012.
    for (int round = 0; round < 2; ++round)
      for (int i = 1; i <= 12; ++i)
        QCOMPARE(qxtest::scalar(*cn, QStringLiteral("SELECT N FROM [Ano%1]..Ano").arg(2000 + i)).toInt(), 2000 + i);
  }

  void staticRecordsetMovesBothWays() {
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    cn->Execute(QStringLiteral("CREATE TABLE Nav (Id int)"));
    for (int i = 1; i <= 5; ++i) cn->Execute(QStringLiteral("INSERT INTO Nav VALUES (%1)").arg(i));
    Recordset rs;
    // The order is descending, so the rows are 5, 4, 3, 2, 1: MoveLast() gives 1 and MoveFirst()
    // gives 5.
    rs.Open(QStringLiteral("SELECT Id FROM Nav ORDER BY Id DESC"), *cn, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.RecordCount(), 5L);
    rs.MoveLast();
    QCOMPARE(rs.Value(0).toInt(), 1);
    rs.MoveFirst();
    QCOMPARE(rs.Value(0).toInt(), 5);
    // a second statement while the first result is being read
    Recordset rs2;
    rs2.Open(QStringLiteral("SELECT Id FROM Nav WHERE Id = 3"), *cn);
    QCOMPARE(rs2.Value(0).toInt(), 3);
    // The second recordset must not disturb the first, which stood on 5 and moves on to 4.
    rs.MoveNext();
    QCOMPARE(rs.Value(0).toInt(), 4);
  }
};

// A class with Q_OBJECT defined in a .cpp file needs its moc output included in that same file,
// after the class; without the line below the program would not link.
QX_TEST_MAIN(tst_EmbeddedServer)
#include "tst_EmbeddedServer.moc"
