// The statements the console itself sends, exactly as it writes them, run on the embedded server
// against real database files: each with its expected rows, count or effect. Statements run in
// the order of the table, on one connection, so that a statement sees what the earlier ones did.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "EmbeddedFixture.h"
#include "QxTest.h"

using namespace qx::db;

namespace {

// One statement and what it must do. Both members are bare pointers that own nothing, so the text
// has to outlive the run. String literals do. The expectations built with qPrintable() inside a
// case list also do, because their temporaries last until the runAll() call that holds the list
// has ended. Moving such a list into a variable of its own would leave those pointers dangling.
struct Case {
  // May hold several statements separated by ';'. Odd spacing and mixed case are part of what is
  // tested, as in 'ANA'AND with no blank between, so they should not be tidied.
  const char* sql;
  // The prefix picks the way check() runs the statement. After "rows:" come the rows in order,
  // cells split by '|' and rows by ';', and nothing at all means no rows. After "error:" a part of
  // the message is enough. A text with none of the three prefixes, such as "ok", asks just that no
  // Error is thrown.
  const char* expect;  // "rows:a|b;c|d", "count:n", "ok", "error:text"
};

// Runs one case; returns an empty text when it went as expected, else what went wrong.
QString check(Connection& cn, const Case& c) {
  // The source texts hold letters outside ASCII, as in 'ENVIAR PRODUÇÃO' or 'Ana´s'. Reading them
  // as Latin-1 would make two characters of each such letter, and both comparisons and LEN() would
  // then give other results.
  const QString sql = QString::fromUtf8(c.sql);
  const QString expect = QString::fromUtf8(c.expect);
  try {
    // Rows need a recordset, so this kind goes through qxtest::rows(), while the others go through
    // Execute(), which gives a number. Both paths lie in the same try, so an Error from a query
    // that should have returned rows is reported too.
    if (expect.startsWith(QLatin1String("rows:"))) {
      // Drops the five characters of "rows:", so "rows:ANA|1;RUI|0" leaves "ANA|1;RUI|0".
      const QString want = expect.mid(5);
      // Every cell is already text here: NULL comes as "NULL" and an empty string as nothing, so
      // ";|NULL|" in an expectation is a row with an empty first cell and a NULL second one. A
      // date with time has the form 2024-01-02 03:04:05.
      const QStringList got = qxtest::rows(cn, sql);
      // The whole result is compared as one text, so the order of rows counts as much as their
      // values. The failure text shows both sides in full.
      return got.join(';') == want ? QString() : QStringLiteral("linhas [%1], esperadas [%2]").arg(got.join(';'), want);
    }
    // For a batch the number covers all its statements: three INSERTs of one row joined by ';' are
    // expected as "count:3". A query run this way for "ok" has its rows left uncompared, which
    // suits values that change from run to run, such as GETDATE().
    const long n = cn.Execute(sql);
    // The count is compared as a number, after the six characters of "count:". Zero is a real
    // expectation: "count:0" says that an UPDATE ran and found no row.
    if (expect.startsWith(QLatin1String("count:")))
      return n == expect.mid(6).toLong() ? QString() : QStringLiteral("%1 registos, esperados %2").arg(n).arg(expect.mid(6));
    // Reached when Execute() came back without throwing, so a case that expected an error has
    // failed, whatever the statement returned.
    if (expect.startsWith(QLatin1String("error:"))) return QStringLiteral("correu sem erro");
    return QString();
  } catch (const Error& e) {
    // The match is case-sensitive and may lie anywhere in the message, so "error:ACU01" accepts
    // any error that names that table. An Error in a case of another kind, or with another
    // message, falls through to the report below.
    if (expect.startsWith(QLatin1String("error:")) && e.Description.contains(expect.mid(6))) return QString();
    return QStringLiteral("erro: %1").arg(e.Description);
  }
}

// Runs the cases in list order on the one connection, so the current database, SET options and
// @@IDENTITY carry over from case to case. It stops at the first mismatch, since later cases often
// rest on what the earlier ones created.
void runAll(Connection& cn, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const QString problem = check(cn, c);
    // QFAIL records the failure and returns from runAll(), not from the test function that called
    // it, whose remaining lines still run. The statement is put in the message because the
    // location QFAIL reports is this line for every case.
    if (!problem.isEmpty()) QFAIL(qPrintable(QStringLiteral("%1\n    → %2").arg(QString::fromUtf8(c.sql), problem)));
  }
}

} // namespace

// Qt Test runs initTestCase() first and then the private slots in the order they are declared, and
// these slots build on one another through the database Empresa. listingTables() creates the
// tables that listingRows() fills, serverAdministration() expects exactly those plus Users, and
// tableCopy() inserts into the Layout left by the earlier ones. Reordering the slots, or running a
// later one by itself, changes the expected results. m_folder is shared too: it is where the
// database files lie and part of the file names expected from sysaltfiles.
class tst_ConsoleStatements : public QObject {
  Q_OBJECT

  QString m_folder;

private slots:
  // Sets up what all the slots share: the server, two databases with files in a folder of the
  // test, and a table in master that names both of them.
  void initTestCase() {
    qxtest::makeServer();
    m_folder = qxtest::scratchPath(QStringLiteral("dados"));
    // The folder is made before the databases, whose .mdf and .ldf files are expected in it.
    QDir().mkpath(m_folder);
    // The names come back later as data. SYSDATABASES must list exactly Dados2020, Empresa, master
    // and msdb, so another database created here would change that expectation.
    embedded::admin::createDatabase(qxtest::kServer, QStringLiteral("Empresa"), m_folder);
    embedded::admin::createDatabase(qxtest::kServer, QStringLiteral("Dados2020"), m_folder);
    // Without an argument connect() opens master, so ANOSINFO is created there and is later read
    // as MASTER..ANOSINFO from a connection that has been in another database meanwhile.
    auto cn = qxtest::connect();
    cn->Execute(QStringLiteral("CREATE TABLE ANOSINFO (IdEmpCtb int, AnoEmpCtb nvarchar(4), LigacaoCTB nvarchar(50))"));
    // Each row's LigacaoCTB is the name of a database created above. They are inserted as
    // Dados2020, Empresa, which is also the sorted order that serverAdministration() expects.
    cn->Execute(QStringLiteral("INSERT INTO ANOSINFO VALUES (1, '2020', 'Dados2020'); INSERT INTO ANOSINFO VALUES (1, '2021', 'Empresa')"));
  }

  // the listing tables of a company database, created and counted as the main window and the
  // database tree do
  void listingTables() {
    // Opened on Empresa, so that the plain name Listagens and the three-part [Empresa]..Listagens
    // reach the same table.
    auto cn = qxtest::connect(QStringLiteral("Empresa"));
    // The same kind of TOP 1 query is tried on both sides of CREATE TABLE: before it the name is
    // an invalid object, after it the table answers with no rows. The columns are then probed in
    // the same way. Adding VersaoListagem to Listagens must fail because the table was created
    // with it, while ConfigBase takes both columns and its one existing row, 1|0, reads NULL in
    // the new DataListagem.
    runAll(*cn, {
        {"SELECT Top 1 * from [Empresa]..Listagens ", "error:Listagens'."},
        {"SELECT TOP 1 Listagens.NumListagem FROM Listagens", "error:Invalid object name 'Listagens'."},
        {"CREATE TABLE [Listagens]( NumListagem int NOT NULL CONSTRAINT DF_Listagens_NumListagem DEFAULT (0),"
         " DescListagem nvarchar(100) NULL, MenuListagem smallint NULL CONSTRAINT DF_Listagens_MenuListagem DEFAULT (0),"
         " RefListagem nvarchar(25) NULL, SubRefListagem nvarchar(25) NULL, SQLListagem nvarchar(4000) NULL,"
         " PermiListagem nvarchar(10) NULL, ControloData nvarchar(10) NULL, Registo nvarchar(10) NULL,"
         " ControloUser nvarchar(10) NULL, ConfListagem image NULL, TodosListagem smallint NULL, TemListagem smallint NULL,"
         " NomeMenuListagem nvarchar(50) NULL, ImpressoraListagem nvarchar(100) NULL,"
         " FormListagem int NULL CONSTRAINT DF_Listagens_FormListagem DEFAULT (0),"
         " AlertaListagem smallint NULL CONSTRAINT DF_Listagens_AlertaListagem DEFAULT (0),"
         " TipoResListagem smallint NULL CONSTRAINT DF_Listagens_TipoResListagem DEFAULT (0),"
         " ResultListagem int NULL CONSTRAINT DF_Listagens_ResultListagem DEFAULT (0),"
         " OperacaoListagem smallint NULL CONSTRAINT DF_Listagens_OperacaoListagem DEFAULT (0), FiltroListagem image NULL,"
         " MsgListagem nvarchar(250) NULL, VersaoListagem nvarchar(10) NULL, DataListagem nvarchar(10) NULL)",
         "ok"},
        {"CREATE TABLE [Layout]( IdLayout int IDENTITY(1,1) NOT NULL, IdForm int NULL CONSTRAINT DF_Layout_IdForm DEFAULT (0),"
         " DescLayout nvarchar(25) NULL, TxtLayout image NULL, CodUsr nvarchar(10),"
         " UsoLayout smallint NULL CONSTRAINT DF_Layout_UsoLayout DEFAULT (0), PrivLayout smallint NULL CONSTRAINT DF_Layout_PrivLayout DEFAULT (0),"
         " OffLayout smallint NULL CONSTRAINT DF_Layout_OffLayout DEFAULT (0), FiltroLayout image NULL)",
         "ok"},
        {"CREATE TABLE [UserLista]( CodUser nvarchar(10) NULL, NumListagem int NULL, ControloData nvarchar(10) NULL,"
         " ControloUser nvarchar(10) NULL, Registo nvarchar(10) NULL)",
         "ok"},
        {"CREATE TABLE [ConfigBase]( IdConf int NULL, NumMapa int NULL)", "ok"},
        {"INSERT INTO [ConfigBase] (IdConf, NumMapa) VALUES ( 1, 0)", "count:1"},
        {"SELECT TOP 1 Listagens.NumListagem FROM Listagens", "rows:"},
        {"SELECT TOP 1 UserLista.Coduser FROM UserLista", "rows:"},
        {"SELECT Top 1 * from [Empresa]..Layout ", "rows:"},
        {"SELECT Top 1 * from [Empresa]..ConfigBase ", "rows:1|0"},
        {"SELECT TOP 1 Listagens.VersaoListagem FROM Listagens", "rows:"},
        {"ALTER TABLE Listagens ADD VersaoListagem NVARCHAR(10) NULL, DataListagem NVARCHAR(10) NULL",
         "error:Column names in each table must be unique"},
        {"ALTER TABLE ConfigBase ADD VersaoListagem NVARCHAR(10) NULL, DataListagem NVARCHAR(10) NULL", "ok"},
        {"SELECT TOP 1 ConfigBase.DataListagem FROM ConfigBase", "rows:NULL"},
    });
  }

  // listings and their users, as the catalogue, the listing reader and the run read them
  void listingRows() {
    // Needs the tables of listingTables(). What it leaves behind is used later: three rows in
    // Users, listing 5, and Layout with row 1, its identity having already reached 2.
    auto cn = qxtest::connect(QStringLiteral("Empresa"));
    runAll(*cn, {
        {"INSERT INTO Listagens (NumListagem, DescListagem, TodosListagem, TemListagem, Registo, SQLListagem)"
         " VALUES (5, 'Vendas por cliente', 0, 1, '', 'SELECT * FROM Clientes')",
         "count:1"},
        {"INSERT INTO Listagens (NumListagem, DescListagem, TodosListagem, TemListagem, Registo) VALUES (6, 'Marcada', 0, 1, 'M')", "count:1"},
        {"INSERT INTO Listagens (NumListagem, DescListagem, TodosListagem, TemListagem) VALUES (7, 'Para todos', 1, 0)", "count:1"},
        {"INSERT INTO UserLista (NumListagem, CodUser, Registo) VALUES (5, 'ANA', '')", "count:1"},
        {"INSERT INTO UserLista (NumListagem, CodUser, Registo) VALUES (6, 'ANA', 'M')", "count:1"},
        {"SELECT * FROM Listagens WHERE ( TodosListagem = 1 OR  NumListagem IN (  SELECT NumListagem FROM UserLista WHERE CodUser = 'ANA'"
         "AND ISNULL(Registo,'') <> 'M' AND ISNULL(Registo,'') <> 'L'  )  ) AND NumListagem = 5",
         "rows:5|Vendas por cliente|0|NULL|NULL|SELECT * FROM Clientes|NULL|NULL||NULL|NULL|0|1|NULL|NULL|0|0|0|0|0|NULL|NULL|NULL|NULL"},
        {"SELECT NumListagem FROM Listagens WHERE ( TodosListagem = 1 OR  NumListagem IN (  SELECT NumListagem FROM UserLista WHERE CodUser = 'ANA'"
         "AND ISNULL(Registo,'') <> 'M' AND ISNULL(Registo,'') <> 'L'  )  ) AND NumListagem = 6",
         "rows:"},
        {"SELECT NumListagem FROM Listagens WHERE ( TodosListagem = 1 OR  NumListagem IN (  SELECT NumListagem FROM UserLista WHERE CodUser = 'JOSE'"
         "AND ISNULL(Registo,'') <> 'M' AND ISNULL(Registo,'') <> 'L'  )  ) AND NumListagem = 7",
         "rows:7"},
        {"SELECT * FROM Listagens WHERE NumListagem = 5;", "rows:5|Vendas por cliente|0|NULL|NULL|SELECT * FROM Clientes|NULL|NULL||NULL|NULL|0|1|NULL|NULL|0|0|0|0|0|NULL|NULL|NULL|NULL"},
        {"SELECT NumListagem, DescListagem, MenuListagem, NomeMenuListagem, RefListagem, SubRefListagem, SQLListagem, PermiListagem,"
         " TemListagem, VersaoListagem, DataListagem, AlertaListagem FROM [Listagens] WHERE (DescListagem LIKE '%CLIENTE%')",
         "rows:5|Vendas por cliente|0|NULL|NULL|NULL|SELECT * FROM Clientes|NULL|1|NULL|NULL|0"},
        {"SELECT U.NumListagem, U.CodUser FROM UserLista AS U WHERE U.NumListagem = 5 AND ISNULL(Registo,'') <> 'M' AND ISNULL(Registo,'') <> 'L'",
         "rows:5|ANA"},
        {"UPDATE Listagens SET NumListagem = 5 WHERE NumListagem = 5", "count:1"},
        {"UPDATE Listagens SET NumListagem = 9 WHERE NumListagem = 9", "count:0"},
        {"DELETE FROM UserLista WHERE NumListagem = 5 AND ISNULL(Registo,'') <> 'M' AND ISNULL(Registo,'') <> 'L'", "count:1"},
        {"INSERT INTO UserLista (NumListagem, CodUser, Registo) VALUES (5, 'ANA', '')", "count:1"},
        {"CREATE TABLE Users (CodUsr nvarchar(10), ActivoUsr smallint, MarginLeft money, MarginRight money, MarginTop money, MarginBottom money)", "ok"},
        {"INSERT INTO Users (CodUsr, ActivoUsr) VALUES ('ANA', 1); INSERT INTO Users (CodUsr, ActivoUsr) VALUES ('RUI', -1);"
         " INSERT INTO Users (CodUsr, ActivoUsr) VALUES ('OFF', 0)",
         "count:3"},
        {" SELECT * FROM ( SELECT U.CodUsr, 1 AS Autoriza FROM Users AS U WHERE ABS(ActivoUsr) = 1 AND CodUsr IN ('ANA')"
         " UNION SELECT U.CodUsr, 0 AS Autoriza FROM Users AS U WHERE ABS(ActivoUsr) = 1 AND CodUsr NOT IN ('ANA') ) AS X ORDER BY CodUsr ",
         "rows:ANA|1;RUI|0"},
        {"UPDATE Users SET MarginLeft = 1.5 , MarginRight = 2 , MarginTop = 1 , MarginBottom = 1 WHERE CodUsr = 'ANA'", "count:1"},
        {"SELECT MarginLeft FROM Users WHERE CodUsr = 'ana'", "rows:1.5"},
        {"DELETE FROM Listagens WHERE  NumListagem IN ( 0, 6 )", "count:1"},
        {" DELETE FROM  Listagens WHERE NumListagem = 7", "count:1"},
        {"SELECT NumListagem, DescListagem FROM Listagens ORDER BY NUMListagem", "rows:5|Vendas por cliente"},
        // saved views of a grid
        {"INSERT INTO Layout (IdForm, DescLayout, CodUsr, UsoLayout, PrivLayout) VALUES (1, 'Principal', 'ANA', 0, 1)", "count:1"},
        {"INSERT INTO Layout (IdForm, DescLayout, CodUsr, UsoLayout, PrivLayout) VALUES (1, 'Sistema', 'KWRV', 0, 0)", "count:1"},
        {"SELECT *  FROM [Empresa]..Layout  WHERE IdForm = 1 AND UsoLayout = 0 AND ( CodUsr = 'KWRV'  OR CodUSR = 'ANA' )  ORDER BY PrivLayout DESC, IdLayout",
         "rows:1|1|Principal|NULL|ANA|0|1|0|NULL;2|1|Sistema|NULL|KWRV|0|0|0|NULL"},
        {"UPDATE layOut SET PrivLayout = Privlayout  WHERE IdLayout = 1 AND PrivLayout = 1  AND CodUsr = 'ANA'", "count:1"},
        {"SELECT * FROM Layout WHERE IdLayout = 2 AND DescLayout = 'Sistema'", "rows:2|1|Sistema|NULL|KWRV|0|0|0|NULL"},
        {"DELETE FROM Layout WHERE IdLayout = 2 and CodUsr = 'KWRV'", "count:1"},
    });
  }

  // the database tree, the properties window and the server administration routines
  void serverAdministration() {
    // Starts in master, and the USE statements among the cases move this connection back and
    // forth. Unqualified names such as sysfiles or INFORMATION_SCHEMA.TABLES mean the database of
    // the last USE, so a case cannot be moved across one.
    auto cn = qxtest::connect();
    // Options are set first and read back afterwards: autoclose True, autoshrink False and torn
    // page detection True give 1|0|1, and AUTO_CLOSE OFF then turns the first into 0. An unknown
    // database gives NULL from DATABASEPROPERTYEX but an error from sp_dboption. IX_Users must be
    // created before the index queries. It is one index with two key columns, hence two rows in
    // key order, and its id is 2 because id 1 is kept for a clustered index. The file names are
    // built from m_folder, the data file having id 1 and the log id 2.
    runAll(*cn, {
        {"SELECT @@VERSION AS VERSAO", "ok"},
        {"SELECT NAME FROM MASTER..SYSDATABASES ORDER BY NAME", "rows:Dados2020;Empresa;master;msdb"},
        {"SELECT DATABASEPROPERTYEX('Empresa', 'Status' ) AS sStatus", "rows:ONLINE"},
        {"SELECT DATABASEPROPERTYEX('Nenhuma', 'Status' ) AS sStatus", "rows:NULL"},
        {"USE [Empresa]", "ok"},
        {"SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES ORDER BY TABLE_NAME", "rows:ConfigBase;Layout;Listagens;UserLista;Users"},
        {"SELECT TABLE_NAME FROM INFORMATION_SCHEMA.VIEWS ORDER BY TABLE_NAME", "rows:"},
        {" USE MASTER", "ok"},
        {"SELECT LigacaoCTB AS BD FROM MASTER..ANOSINFO ORDER BY LigacaoCTB", "rows:Dados2020;Empresa"},
        {"SELECT S.FILENAME, FILEID  FROM MASTER..SYSDATABASES AS M  INNER JOIN master..sysaltfiles AS S ON M.DBID = S.DBID  WHERE M.NAME = 'Empresa'",
         qPrintable(QStringLiteral("rows:%1/Empresa.mdf|1;%1/Empresa_log.ldf|2").arg(m_folder))},
        {"SELECT S.FILENAME, FILEID, S.name, M.CmptLevel FROM MASTER..SYSDATABASES AS M  INNER JOIN master..sysaltfiles AS S ON M.DBID = S.DBID"
         "  WHERE M.NAME = 'Empresa' AND FILEID = 2",
         qPrintable(QStringLiteral("rows:%1/Empresa_log.ldf|2|Empresa_log|80").arg(m_folder))},
        {" SELECT Name As [Nome], Description as [Descrição],  Backup_Start_Date as [Data], Logical_Device_name as [Dispositivo], "
         " physical_device_name As [Localizacao], device_type FROM msdb..BACKUPSET AS BA "
         " LEFT JOIN msdb..BACKUPMEDIAFAMILY AS BF ON BA.Media_set_id = BF.Media_set_id   WHERE DataBase_Name = 'Empresa' ORDER BY Backup_Start_Date DESC ",
         "rows:"},
        {"select top 1 * FROM [Empresa]..sysindexes ", "ok"},
        {"EXEC sp_dboption 'Empresa','no such option', 'True'", "error:Database option 'no such option' does not exist"},
        {"EXEC sp_dboption 'Empresa','autoclose', 'True'", "ok"},
        {"EXEC sp_dboption 'Empresa', 'autoshrink', 'False'", "ok"},
        {"EXEC sp_dboption 'Empresa', 'auto create statistics', 'True'", "ok"},
        {"EXEC sp_dboption 'Empresa', 'recursive triggers', 'False'", "ok"},
        {"EXEC sp_dboption 'Empresa', 'ANSI nulls', 'False'", "ok"},
        {"EXEC sp_dboption 'Empresa', 'quoted identifier', 'False'", "ok"},
        {"EXEC sp_dboption 'Empresa', 'torn page detection', 'True'", "ok"},
        {"EXEC sp_dboption 'Empresa', 'auto update statistics', 'True'", "ok"},
        {"EXEC sp_dboption 'Nenhuma','autoclose', 'True'", "error:The database 'Nenhuma' does not exist"},
        {"SELECT CAST(DATABASEPROPERTYEX('Empresa', 'IsAutoClose') AS INT) AS AutoClose,"
         " CAST(DATABASEPROPERTYEX('Empresa', 'IsAutoShrink') AS INT) AS AutoShrink,"
         " CAST(DATABASEPROPERTYEX('Empresa', 'IsTornPageDetectionEnabled') AS INT) AS TornPageDetectionEnabled,"
         " DATABASEPROPERTYEX('Empresa', 'Recovery') AS Recovery, DATABASEPROPERTYEX('Empresa', 'UserAccess') AS UserAcess,"
         " DATABASEPROPERTYEX('Empresa', 'Collation') AS Collation, CAST(DATABASEPROPERTYEX('Empresa', 'IsInStandBy') AS INT) AS IsInStandBy",
         "rows:1|0|1|SIMPLE|MULTI_USER|Latin1_General_CI_AS|0"},
        {"ALTER DATABASE [Empresa] SET AUTO_CLOSE OFF", "ok"},
        {"SELECT CAST(DATABASEPROPERTYEX('Empresa', 'IsAutoClose') AS INT)", "rows:0"},
        {"USE [Empresa]", "ok"},
        // the status panel's sizes: whole megabytes from the files' pages
        {" SELECT CAST(sysfiles.size/128.0 AS int) AS FileSize, Sysfiles.name AS LogicalFileName, sysfiles.filename AS PhysicalFileName,"
         " CONVERT(sysname,DatabasePropertyEx('Empresa','Status')) AS Status, CONVERT(sysname,DatabasePropertyEx('Empresa','Updateability')) AS Updateability,"
         " CONVERT(sysname,DatabasePropertyEx('Empresa','Recovery')) AS RecoveryMode,"
         " CAST(sysfiles.size/128.0 - CAST(FILEPROPERTY(sysfiles.name,  'SpaceUsed' ) AS int)/128.0 AS int) AS FreeSpaceMB,"
         " CAST(100 * (CAST (((sysfiles.size/128.0 - CAST(FILEPROPERTY(sysfiles.name, 'SpaceUsed') AS int)/128.0) / (sysfiles.size/128.0))  AS decimal(4,2))) AS varchar(8)) + '%' AS FreeSpacePct,"
         " GETDATE() as PollDate  FROM sysfiles ORDER BY FILEID",
         "ok"},
        {"SELECT FILEID, name FROM sysfiles ORDER BY FILEID", "rows:1|Empresa;2|Empresa_log"},
        {"SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES  WHERE TABLE_NAME NOT LIKE 'AC%' AND TABLE_NAME NOT LIKE 'Z%' ORDER BY TABLE_NAME",
         "rows:ConfigBase;Layout;Listagens;UserLista;Users"},
        {"CREATE INDEX IX_Users ON Users (CodUsr, ActivoUsr)", "ok"},
        {"SELECT I.NAME, COL_NAME(I.ID, K.COLID) AS X, I.OrigFillFactor, I.INDID FROM sysindexes AS I INNER JOIN SYSINDEXKEYS AS K"
         " ON I.ID = K.ID AND I.INDID = K.INDID WHERE I.DPAGES > 0 AND OBJECT_NAME(I.ID) = 'Users' ORDER BY I.ID, I.INDID, K.KEYNO",
         "rows:IX_Users|CodUsr|0|2;IX_Users|ActivoUsr|0|2"},
        {"SELECT * FROM SYSINDEXES WHERE ID = OBJECT_ID('Users') AND INDID > 0 AND INDID < 255 ", "ok"},
        {"SELECT name, INDID FROM SYSINDEXES WHERE ID = OBJECT_ID('Users') AND INDID > 0 AND INDID < 255 ", "rows:IX_Users|2"},
        {"USE MASTER", "ok"},
    });
    // the index's id, as the maintenance window reads it and hands it to DBCC
    cn->Execute(QStringLiteral("USE [Empresa]"));
    // The case list ended in master, so the USE just above is needed for OBJECT_ID to find Users.
    // The value read equals OBJECT_ID('Users'), so it is the id of the table. The index itself is
    // chosen by INDID here and by its name in the DBCC statements.
    const int id = qxtest::scalar(*cn, QStringLiteral("SELECT ID FROM SYSINDEXES WHERE ID = OBJECT_ID('Users') AND INDID = 2")).toInt();
    // With no matching row scalar() gives an invalid QVariant, which toInt() turns into 0.
    // Stopping here keeps the DBCC calls from running with a meaningless id.
    QVERIFY(id > 0);
    // The 0 stands for the current database, another reason for the USE above. Nothing is compared
    // for this statement and the next: they pass by not throwing.
    cn->Execute(QStringLiteral("DBCC INDEXDEFRAG( 0, %1, 'IX_Users') WITH NO_INFOMSGS ").arg(id));
    cn->Execute(QStringLiteral("DBCC SHRINKDATABASE([Empresa], 20, TRUNCATEONLY)"));
    try {
      // The table id is the good one and just the index name is unknown, so the error can be put
      // down to the name.
      cn->Execute(QStringLiteral("DBCC INDEXDEFRAG( 0, %1, 'IX_Nenhum') WITH NO_INFOMSGS ").arg(id));
      // Reached if the statement was accepted. The catch below takes Error alone, so it cannot
      // swallow this failure.
      QFAIL("an unknown index");
    } catch (const Error& e) {
      // The message must name the index, which tells this error from one about the table or the
      // syntax.
      QVERIFY(e.Description.contains(QStringLiteral("IX_Nenhum")));
    }
    // ANA, RUI and OFF from listingRows() are still there, so defragmenting and shrinking cost no
    // rows. rows() gives the count as text, hence the "3".
    QCOMPARE(qxtest::rows(*cn, QStringLiteral("SELECT COUNT(*) FROM Users")), QStringList{"3"});
  }

  // table maintenance lists and drops the temporary tables the business applications leave
  void tableMaintenance() {
    // The two listings below expect every base table of Empresa by name, so a table added by an
    // earlier slot has to be added to them as well.
    auto cn = qxtest::connect(QStringLiteral("Empresa"));
    // The names probe the edges of the filters. ACU01, MAPAIVA2004 and the two Z_TEMP tables are
    // temporary by their beginnings, DTX is hidden by NOT LIKE 'DT%', and ZONAS and Z1 begin with
    // Z but have no underscore after it, so they must count as ordinary tables.
    for (const char* t : {"ACU01", "Z_TEMP", "MAPAIVA2004", "DTX", "ZONAS", "Z1", "Z_TEMP ANA"})
      cn->Execute(QStringLiteral("CREATE TABLE [%1] (Id int)").arg(QLatin1String(t)));
    // The first two queries split the tables without DTX into temporary and ordinary ones, and the
    // third returns both groups together: 4 + 7 = 11 names. SUBSTRING compares 'Z_' literally,
    // whereas the underscore in a LIKE pattern matches any character and would take in ZONAS and
    // Z1. Names sort with '_' before letters, so Z_TEMP comes ahead of ZONAS. Dropping ACU01 a
    // second time must fail, as must DROP VIEW on the Z_TEMP already dropped.
    runAll(*cn, {
        {" SELECT TABLE_NAME AS NOME  FROM INFORMATION_SCHEMA.TABLES  WHERE TABLE_TYPE = 'BASE TABLE'  AND TABLE_NAME NOT LIKE 'DT%'"
         " AND ( TABLE_NAME LIKE 'ACU%' OR SUBSTRING(TABLE_NAME,1,2) =  'Z_'  OR TABLE_NAME LIKE 'MAPAIVA%' )  ORDER BY TABLE_NAME ",
         "rows:ACU01;MAPAIVA2004;Z_TEMP;Z_TEMP ANA"},
        {" SELECT TABLE_NAME AS NOME  FROM INFORMATION_SCHEMA.TABLES  WHERE TABLE_TYPE = 'BASE TABLE'  AND TABLE_NAME NOT LIKE 'DT%'"
         " AND TABLE_NAME NOT LIKE 'ACU%' AND SUBSTRING(TABLE_NAME,1,2) <> 'Z_'  AND TABLE_NAME NOT LIKE 'MAPAIVA%'  ORDER BY TABLE_NAME ",
         "rows:ConfigBase;Layout;Listagens;UserLista;Users;Z1;ZONAS"},
        {"SELECT TABLE_NAME AS NOME FROM INFORMATION_SCHEMA.TABLES where TABLE_TYPE = 'BASE TABLE' AND TABLE_NAME NOT LIKE 'DT%' ORDER BY TABLE_NAME",
         "rows:ACU01;ConfigBase;Layout;Listagens;MAPAIVA2004;UserLista;Users;Z1;Z_TEMP;Z_TEMP ANA;ZONAS"},
        {"DROP TABLE [Z_TEMP ANA]", "ok"},
        {"DROP TABLE [ACU01]", "ok"},
        {"DROP TABLE ACU01", "error:ACU01"},
        {"DROP TABLE Z_TEMP", "ok"},
        {"DROP VIEW Z_TEMP", "error:Z_TEMP"},
    });
  }

  // the listing run: its temporary tables, blocks, log and the production calculation
  void listingRun() {
    // On Empresa, so the AnosInfo created here is a table apart from the ANOSINFO that
    // initTestCase() put in master.
    auto cn = qxtest::connect(QStringLiteral("Empresa"));
    runAll(*cn, {
        {"CREATE TABLE AnosInfo (IdEmpCtb int, AnoEmpCtb nvarchar(4), LigacaoCTB nvarchar(50))", "ok"},
        {"INSERT INTO AnosInfo VALUES (1, '2019', 'D2019'); INSERT INTO AnosInfo VALUES (1, '2020', 'D2020'); INSERT INTO AnosInfo VALUES (1, '2026', 'D2026')",
         "count:3"},
        {"SELECT TOP 5 AnoEmpCtb as Ano, LigacaoCTB as BD FROM AnosInfo  WHERE AnoEmpCtb <= '2025' AND IdEmpCtb = 1 ORDER BY AnoEmpCtb DESC ",
         "rows:2020|D2020;2019|D2019"},
        {"CREATE TABLE Z_TEMP_ANA_1 (IDP nvarchar(10), CTR int, QT int)", "ok"},
        {"INSERT INTO Z_TEMP_ANA_1 ( IDP, CTR, QT )  VALUES ( 'k', 1, 1 ) ", "count:1"},
        {"  SELECT TOP 1 0 AS IDP, -1 AS CTR,  '5' - 1 AS QT   FROM  Z_TEMP_ANA_1 ", "rows:0|-1|4"},
        {"UPDATE Z_TEMP_ANA_1 SET CTR = 2, QT = 3 WHERE IDP = 'k'", "count:1"},
        {"DROP TABLE Z_TEMP_ANA_1", "ok"},
        {"DROP VIEW Z_TEMP_ANA_1", "error:Z_TEMP_ANA_1"},
        // the listing log
        {"CREATE TABLE InfoBase (  IdST Int Identity(1,1), DataST nvarchar(10) NULL, UserST nvarchar(10) NULL, HoraST nvarchar(10) NULL,"
         " LocalST SmallInt  NULL, IdRefST Int NULL, DescST nvarchar(50) NULL, EstadoST SmallInt  NULL , ValorST Money NULL ,"
         " ObsST nvarchar(250) NULL ) ",
         "ok"},
        {"SELECT TOP 1 InfoBase.UserST FROM InfoBase", "rows:"},
        {"INSERT INTO InfoBase (DataST, HoraSt, UserST,  LocalST, IdRefST, EstadoST, DescSt,  ValorST, ObsST ) VALUES ( '2024-05-01', '10:11', 'ANA', 1, 5, 0, 'Listagem', 0, '' ) ",
         "count:1"},
        {"CREATE TABLE OrdemProducao (IdOrdem int, EstadoOrdem smallint, TipodestOrdem smallint, IdEntidade int, CodOrdem nvarchar(20), TemSubOrdem smallint, IdOrdemRef int)", "ok"},
        {"INSERT INTO OrdemProducao VALUES (10, 1, 2, 7, 'OP10', 0, 0); INSERT INTO OrdemProducao VALUES (11, 2, 2, 7, 'OP11', 0, 0)", "count:2"},
        {"INSERT INTO InfoBase (DataST, HoraSt, UserST,  LocalST, IdRefST, EstadoST, DescSt,  ValorST, ObsST ) SELECT  CONVERT(NVARCHAR(10), getdate(), 120),"
         " CONVERT(NVARCHAR(5), getdate(), 108), 'ANA', -2, IdOrdem, EstadoOrdem, 'ENVIAR PRODUÇÃO', 0, ''  FROM OrdemProducao  WHERE TipodestOrdem = 2 AND IdEntidade = 7",
         "count:2"},
        {"SELECT IdST, LEN(DataST), LEN(HoraST), IdRefST, DescST FROM InfoBase ORDER BY IdST", "rows:1|10|5|5|Listagem;2|10|5|10|ENVIAR PRODUÇÃO;3|10|5|11|ENVIAR PRODUÇÃO"},
        // the production needs
        {" CREATE TABLE Z_NECESSIDADES7 (  IdNecessidade Int Identity(1,1) PRIMARY KEY , TipoRaiz SmallInt  NULL, IdRaiz Int NULL, IdNo Int NULL,"
         " Nivel SmallInt  NULL, IdComposto Int NULL, IdCompoe Int NULL, Item SmallInt  NULL, Qt Money NULL, DtNecessidade nVarChar (10) NULL ,"
         " IdFase Int NULL, FaseMove Int NULL )",
         "ok"},
        {" INSERT INTO Z_NECESSIDADES7(TipoRaiz,IdRaiz,IdNo,Nivel,IdComposto,IdCompoe,Item,Qt,DtNecessidade,IdFase,FaseMove) VALUES (1,10,3,0,3,3,0,2.5,'2024-05-01',7,8)", "count:1"},
        {"SELECT IdNecessidade, Qt, DtNecessidade FROM Z_NECESSIDADES7", "rows:1|2.5|2024-05-01"},
        {"CREATE TABLE FolhaSaidas_Finais (IdFolha int, IdProduto int, QT money)", "ok"},
        {"INSERT INTO FolhaSaidas_Finais VALUES (1, 3, 4)", "count:1"},
        {" UPDATE FolhaSaidas_FINAIS  SET IdProduto = IdProduto WHERE IdProduto = 3", "count:1"},
        {"CREATE TABLE Produto (IdProduto int, IdFolhaRef int, RefProduto nvarchar(20), DescProduto nvarchar(50))", "ok"},
        {"CREATE TABLE FolhaProducao (IdFolha int, CodFolha nvarchar(20))", "ok"},
        {"CREATE TABLE FolhaFase (IdFase int, IdFolha int, NumFase int)", "ok"},
        {"CREATE TABLE FolhaFase_IN (IdFaseIN int, IdFase int, IdProduto int, QT money, TabFaseIN smallint, TipoFaseIN smallint, Origem smallint, NumLinha int)", "ok"},
        {"INSERT INTO Produto VALUES (5, 1, 'P5', 'Mesa'); INSERT INTO FolhaProducao VALUES (1, 'F1'); INSERT INTO FolhaFase VALUES (20, 1, 1);"
         " INSERT INTO FolhaFase_IN VALUES (100, 20, 6, 2, 0, 4, 0, 1); INSERT INTO FolhaFase_IN VALUES (101, 20, 7, 3, 0, 0, 0, 2)",
         "count:5"},
        {"SELECT FI.TipoFaseIN, FI.IdProduto, FI.QT FROM Produto AS P (nolock)  INNER JOIN FolhaProducao AS FP (nolock) ON P.IdFolhaRef = FP.IdFolha "
         " INNER JOIN FolhaFase AS FF (nolock) ON FP.IdFolha = FF.IdFolha  INNER JOIN FolhaFase_IN AS FI (nolock) ON FF.IdFase = FI.IdFase "
         " WHERE P.IdProduto = 5 AND FI.TabFaseIN = 0 AND FI.TipoFaseIN IN ( 4 ) ",
         "rows:4|6|2"},
        {"CREATE TABLE Z_MOD (IdLinha Integer Identity(1,1), RefID Integer,  ProdID Integer, Nivel Integer, FilhoID Integer, Qt Money )", "ok"},
        {"CREATE TABLE Z_ACE (IdLinha Integer Identity, IdTopo Integer,  IdPai Integer, Nivel Integer, Idprod Integer, Qt Money )", "ok"},
        {"CREATE TABLE Z_PEC (IdFaseIN Integer, IdTopo Integer,  IdPai Integer, Nivel Integer, QtPai Money )", "ok"},
        {"INSERT INTO Z_MOD (Nivel, RefID, ProdID, FilhoID, Qt )  VALUES ( 0, 1, 5, 5, 1 ) ", "count:1"},
        {"INSERT INTO Z_ACE (Nivel, IdTopo, IdPai, IdProd, Qt )  VALUES ( 1, 1, 5, 6, 2 ) ", "count:1"},
        {"INSERT INTO Z_PEC ( IdFaseIN, IdTopo, Idpai, Nivel, QtPai )   SELECT FI.IdFaseIN, 1 AS IdTopo, 5 AS IdPai, 1 AS iNivel, 10 AS QT "
         " FROM Produto AS P (nolock)  INNER JOIN FolhaProducao AS FP (nolock) ON P.IdFolhaRef = FP.IdFolha "
         " INNER JOIN FolhaFase AS FF (nolock) ON FP.IdFolha = FF.IdFolha  INNER JOIN FolhaFase_IN AS FI (nolock) ON FF.IdFase = FI.IdFase "
         " WHERE P.IdProduto = 5 AND FI.TabFaseIN = 0 AND FI.TipoFaseIN IN ( 0 )   ",
         "count:1"},
        {"SELECT IdLinha, Qt FROM Z_MOD", "rows:1|1"},
        {"SELECT IdLinha, Qt FROM Z_ACE", "rows:1|2"},
        {"SELECT IdFaseIN, QtPai FROM Z_PEC", "rows:101|10"},
        {" SELECT 0 AS TemSubOrdem, MAX(FFI.IdProduto) AS IdProdFinal , SUM(FFI.Qt)AS QtProdCompoe , MAX(FFI.IdFase) AS IDFASE, MAX(FFI.IdFaseIn) AS FaseMove"
         " FROM FolhaFase AS FF  LEFT JOIN FolhaFase_IN AS FFI ON FF.IdFase = FFI.IdFase  LEFT JOIN Produto AS P ON FFI.IdProduto = P.IdProduto "
         " WHERE FFI.Origem = 0  AND FF.IdFolha = 1 GROUP BY FFI.IdProduto ",
         "rows:0|6|2|20|100;0|7|3|20|101"},
        {"CREATE TABLE Z_RES (IDPROD INT, QTNEC MONEY, Tipo SmallInt)", "ok"},
        {"UPDATE Z_RES SET QtNec = QtNec + 2.5 WHERE Idprod = 5 AND Tipo = 1", "count:0"},
        {"INSERT INTO Z_RES ( IdProd, QtNec, Tipo )  VALUES ( 5, 2.5, 1 )", "count:1"},
        {"UPDATE Z_RES SET QtNec = QtNec + 2.5 WHERE Idprod = 5 AND Tipo = 1", "count:1"},
        {"SELECT QTNEC FROM Z_RES", "rows:5"},
        // rules and date compaction
        {"CREATE TABLE Regra (LocalRegra int, ActivaRegra smallint, OrdemRegra int, SQLRegra nvarchar(200))", "ok"},
        {"INSERT INTO Regra VALUES (1, 1, 2, 'b'); INSERT INTO Regra VALUES (1, 1, 1, 'a'); INSERT INTO Regra VALUES (1, 0, 3, 'c')", "count:3"},
        {"SELECT SQLRegra FROM [Empresa]..Regra  WHERE LocalRegra = 1 AND ActivaRegra = 1  ORDER BY OrdemRegra ", "rows:a;b"},
        {"CREATE TABLE Z_DATAS (DtBegin nvarchar(20), DtEnd nvarchar(20), Ref int, Tipo int, Id int)", "ok"},
        {"INSERT INTO Z_DATAS (DtBegin, DtEnd, Ref, Tipo, Id )  VALUES ( '2024-01-01', '2024-01-05', 1, 2, 3 )", "count:1"},
        {"SELECT *   FROM Z_DATAS ORDER BY Id, DtBegin", "rows:2024-01-01|2024-01-05|1|2|3"},
    });
  }

  // the SQL console and the table copy: identity inserts, typed literals, the other server's words
  void tableCopy() {
    // One connection for the whole list matters here, because IDENTITY_INSERT and @@IDENTITY
    // belong to the session.
    auto cn = qxtest::connect(QStringLiteral("Empresa"));
    // The ´ in 'Ana´s' is an ordinary character and does not end the literal as an apostrophe
    // would. An empty Nome stays empty while the omitted Valor is NULL. Copia has no identity
    // column, so IDENTITY_INSERT is refused for it. On Layout it allows the explicit id 50, and
    // once it is off the explicit 51 is refused. The next automatic id follows the highest one,
    // 50, so @@IDENTITY gives 51. The rows compared are those of the SELECT, though an INSERT
    // comes first in its batch.
    runAll(*cn, {
        {"CREATE TABLE [Copia] ( [IdLayout] INT , [Nome] NVARCHAR (50) NULL, [Valor] MONEY , [Quando] DateTime , [Quantos] SMALLINT ,"
         " [Grande] BigInt , [Real] Real , [Pequeno] TinyInt, [Preciso] Decimal , [Foto] Image ) ",
         "ok"},
        {"INSERT INTO [Copia] ([IdLayout], [Nome], [Valor], [Quando]) VALUES ( 1, 'Ana´s', 12.3456, CONVERT(DATETIME,'2024-01-02 03:04:05',120) )", "count:1"},
        {"INSERT INTO [Copia] ([IdLayout], [Nome], [Quando]) VALUES ( 2, '', CONVERT(DATETIME,'1900-01-01 00:00:00',120) )", "count:1"},
        {"SELECT Nome, Valor, Quando FROM Copia ORDER BY IdLayout", "rows:Ana´s|12.3456|2024-01-02 03:04:05;|NULL|1900-01-01 00:00:00"},
        {"SELECT TOP 1 * FROM [Copia]", "ok"},
        {"SET IDENTITY_INSERT [Copia] ON", "error:does not have the identity property"},
        {"SET IDENTITY_INSERT [Layout] ON", "ok"},
        {"INSERT INTO [Layout] ([IdLayout], [DescLayout]) VALUES ( 50, 'Importada' )", "count:1"},
        {"SET IDENTITY_INSERT [Layout] OFF", "ok"},
        {"INSERT INTO [Layout] ([IdLayout], [DescLayout]) VALUES ( 51, 'Outra' )", "error:IDENTITY_INSERT is set to OFF"},
        {"INSERT INTO Layout (DescLayout) VALUES ('Seguinte'); SELECT @@IDENTITY", "rows:51"},
        {"UPDATE Lote SET Local = Local WHERE Modelo = 'A' AND Id_Lote = 123", "error:Invalid object name 'Lote'."},
        {"DELETE FROM [Copia]", "count:2"},
    });
  }

  // sp_password: the old password is checked, the new one takes over
  void passwordChange() {
    // A login of its own, because the shared one must keep kPassword for every qxtest::connect()
    // in the other slots. The ´ also takes a character outside ASCII through the connection string
    // and the statement.
    embedded::admin::createLogin(qxtest::kServer, QStringLiteral("rui"), QStringLiteral("velha´1"));
    Connection cn;
    // Opened by hand since qxtest::connect() logs in with kLogin.
    cn.Open(embedded::admin::connectionString(qxtest::kServer, QStringLiteral("rui"), QStringLiteral("velha´1")));
    // The order proves two things: a wrong old password is refused, and the refusal changes
    // nothing, as the second call still succeeds with the original one.
    runAll(cn, {
        {"sp_password  @old = 'errada', @new = 'nova', @loginame = 'rui'", "error:Old (current) password incorrect"},
        {"sp_password  @old = 'velha´1', @new = 'nova´2', @loginame = 'rui'", "ok"},
    });
    // Ends the session begun with the old password. What follows are new log-ins, which have to be
    // judged by the password now stored.
    cn.Close();
    Connection old;
    try {
      // Must throw. If it does not, QFAIL on the next line reports that the old password was still
      // accepted.
      old.Open(embedded::admin::connectionString(qxtest::kServer, QStringLiteral("rui"), QStringLiteral("velha´1")));
      QFAIL("the old password still logs in");
    } catch (const Error& e) {
      // Checking the server's own error number keeps a failure of another kind, such as a
      // malformed connection string, from passing as a refused login.
      QCOMPARE(e.NativeError, 18456L);
    }
    Connection fresh;
    // The counterpart of the refusal above: without it, a change that left the login with no
    // usable password would also pass.
    fresh.Open(embedded::admin::connectionString(qxtest::kServer, QStringLiteral("rui"), QStringLiteral("nova´2")));
    QCOMPARE(fresh.State(), long(adStateOpen));
  }

  // a server that answers as SQL Server 2012: sp_dboption is gone, ALTER DATABASE remains
  void modernServerHasNoDboption() {
    // The version is a setting of the server, not of a connection, and is written before the
    // connection below is opened.
    embedded::admin::setServerSetting(qxtest::kServer, QStringLiteral("versao"), QStringLiteral("2012"));
    auto cn = qxtest::connect();
    // The sp_dboption call that worked in serverAdministration() must now be an unknown procedure.
    // ALTER DATABASE does the work instead, also with several options in one statement. That slot
    // left auto-close at 0 and saw the recovery model as SIMPLE, so 1|FULL shows that both values
    // were changed here.
    runAll(*cn, {
        {"EXEC sp_dboption 'Empresa','autoclose', 'True'", "error:Could not find stored procedure 'sp_dboption'."},
        {"ALTER DATABASE [Empresa] SET AUTO_CLOSE ON", "ok"},
        {"ALTER DATABASE [Empresa] SET AUTO_SHRINK OFF, RECURSIVE_TRIGGERS OFF, PAGE_VERIFY TORN_PAGE_DETECTION, RECOVERY FULL WITH NO_WAIT", "ok"},
        {"SELECT CAST(DATABASEPROPERTYEX('Empresa', 'IsAutoClose') AS INT), DATABASEPROPERTYEX('Empresa', 'Recovery')", "rows:1|FULL"},
    });
    // Shows that the server really answers as 2012, so the missing procedure above goes with the
    // version.
    QVERIFY(qxtest::scalar(*cn, QStringLiteral("SELECT @@VERSION")).toString().contains(QStringLiteral("2012")));
    // Writes the setting again, now with a null value, because it would otherwise outlast this
    // function and its connection. A failed case in runAll() returns to this function and so does
    // not by itself skip this line.
    embedded::admin::setServerSetting(qxtest::kServer, QStringLiteral("versao"), QString());
  }
};

QX_TEST_MAIN(tst_ConsoleStatements)
#include "tst_ConsoleStatements.moc"
