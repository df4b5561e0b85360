// The T-SQL front end: the SQL that SQLite receives for each construct, the constructs refused
// with an error naming them, and the values of the T-SQL functions as the server computes them.

#include <QRandomGenerator>
#include <cmath>
#include <cstring>

#include "EmbeddedFixture.h"
#include "QxTest.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/embedded/RewriteCache.h"
#include "platform/db/embedded/Rewriter.h"
#include "platform/db/embedded/Session.h"

using namespace qx::db;
using namespace qx::db::embedded;

namespace {

// The rewrite of one statement by a real session of the test server.
QString rewrite(Session& s, const QString& sql) {
  // tokenize is handed a counter by address. It starts at zero for every rewrite, and nothing here
  // reads it back, because the rows compare just the SQL text.
  int params = 0;
  const auto statements = splitBatch(tokenize(sql, s.dialect(), &params));
  // The count is checked before statements[0] is touched, so an empty batch comes back as "<0
  // instruções>" instead of indexing an empty list. The angle brackets make the answer something
  // no expected SQL could equal by accident, and they let a row state how many statements a batch
  // splits into.
  if (statements.size() != 1) return QStringLiteral("<%1 instruções>").arg(statements.size());
  // A statement the server runs itself has no SQLite text, so it is told apart before translate is
  // called. The rows for USE, SET TRANSACTION and a procedure call expect this marker.
  if (isNativeStatement(statements[0])) return QStringLiteral("<nativa>");
  const Translation tr = translate(statements[0], s);
  // One T-SQL statement may need several SQLite statements, run in order. Joining them with " ; "
  // puts the whole sequence in one comparable string: TRUNCATE TABLE, for example, gives a DELETE
  // of the rows and a DELETE on sqlite_sequence.
  return tr.sql.join(QStringLiteral(" ; "));
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each test from the slot
// of the same name ending in _data. The rewriting and real-number tests share m_session and
// execute no statement of their own; tests that execute SQL open a connection to Vendas in each
// run. The databases are shared by every test, so a test that creates an ordinary table there also
// drops it.
class tst_FrontEnd : public QObject {
  Q_OBJECT

  std::unique_ptr<Session> m_session;

private slots:
  // Runs once before the tests, and its order matters: the server, then its databases, then the
  // tables, and the session last. The rewriting depends on what these tables hold, such as Preco
  // being money and Id being an identity, so changing a column here changes expected texts further
  // down.
  void initTestCase() {
    qxtest::makeServer();
    embedded::admin::createDatabase(qxtest::kServer, QStringLiteral("Vendas"));
    // A second database lets the rows tell a missing table in a database that exists
    // (Dados2020..Nada) from a database that does not exist (Nenhuma..Tabela); the two give
    // different errors.
    embedded::admin::createDatabase(qxtest::kServer, QStringLiteral("Dados2020"));
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    // The column order is relied on. Id is the identity, so an INSERT without a column list fills
    // Nome and Cidade, and COL_NAME with position 2 must answer Nome.
    cn->Execute(QStringLiteral("CREATE TABLE Clientes (Id int IDENTITY(1,1), Nome nvarchar(50), Cidade nvarchar(30))"));
    cn->Execute(QStringLiteral("CREATE TABLE Artigos (Ref nvarchar(10), Preco money)"));
    m_session = std::make_unique<Session>();
    // The session is opened on Vendas, which is why a table written without a database, or with
    // dbo alone, is expected as "Vendas"."Clientes".
    m_session->open(ConnectionString::parse(qxtest::connectionString(QStringLiteral("Vendas"))), {}, {}, 15);
  }

  // The expected SQL is compared character by character, so spacing, quoting and keyword case all
  // count. Several rows name tables that initTestCase does not create, such as
  // Dados2020..Listagens: the rewriting has to produce their names without finding them.
  void rewrites_data() {
    QTest::addColumn<QString>("tsql");
    QTest::addColumn<QString>("sqlite");
    // Both texts go through fromUtf8 because some rows hold accented letters, as in the comment
    // and string row.
    const auto row = [](const char* name, const char* tsql, const char* sqlite) {
      QTest::newRow(name) << QString::fromUtf8(tsql) << QString::fromUtf8(sqlite);
    };
    // names
    row("bracketed", "SELECT [Nome] FROM [Clientes]", "SELECT \"Nome\" FROM \"Vendas\".\"Clientes\"");
    row("db..t", "SELECT * FROM Dados2020..Listagens", "SELECT * FROM \"Dados2020\".\"Listagens\"");
    // TOP stands before the columns while SQLite's LIMIT ends the statement, so the count has to
    // be carried past the FROM clause. The blank at the end of the input must not survive, yet
    // "from" keeps the case it was written in.
    row("[db]..t", "SELECT Top 1 * from [Dados2020]..Listagens ", "SELECT * from \"Dados2020\".\"Listagens\" LIMIT 1");
    row("db.dbo.t", "SELECT * FROM Dados2020.dbo.Layout", "SELECT * FROM \"Dados2020\".\"Layout\"");
    row("dbo.t", "SELECT * FROM dbo.Clientes", "SELECT * FROM \"Vendas\".\"Clientes\"");
    // A column loses its schema but keeps its table: dbo.Clientes.Id becomes "Clientes"."Id".
    // SQLite would read a first part of "dbo" as the name of an attached database.
    row("column with table", "SELECT Clientes.Nome FROM dbo.Clientes WHERE dbo.Clientes.Id = 1",
        "SELECT \"Clientes\".\"Nome\" FROM \"Vendas\".\"Clientes\" WHERE \"Clientes\".\"Id\" = 1");
    // Catalog tables become table-valued functions that receive the database name as written, here
    // 'MASTER'. The added alias "SYSDATABASES" keeps the original name usable as a column
    // qualifier; where the statement gives its own alias, as in the aliased catalog row, that one
    // is used instead.
    row("master..sysdatabases", "SELECT NAME FROM MASTER..SYSDATABASES ORDER BY NAME",
        "SELECT \"NAME\" FROM qx_sysdatabases('MASTER') AS \"SYSDATABASES\" ORDER BY \"NAME\"");
    row("[db]..sysindexes", "select top 1 * FROM [Dados2020]..sysindexes ",
        "select * FROM qx_sysindexes('Dados2020') AS \"sysindexes\" LIMIT 1");
    row("aliased catalog", "SELECT S.FILENAME, FILEID FROM MASTER..SYSDATABASES AS M INNER JOIN master..sysaltfiles AS S ON M.DBID = S.DBID",
        "SELECT \"S\".\"FILENAME\", \"FILEID\" FROM qx_sysdatabases('MASTER') AS \"M\" INNER JOIN qx_sysaltfiles('master') AS \"S\" ON \"M\".\"DBID\" = \"S\".\"DBID\"");
    row("information_schema", "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES ORDER BY TABLE_NAME",
        "SELECT \"TABLE_NAME\" FROM qx_is_tables('Vendas') AS \"TABLES\" ORDER BY \"TABLE_NAME\"");
    // The backup history in msdb is addressed as ordinary tables of that database, not as
    // functions like the sys tables of the rows above.
    row("msdb tables", "SELECT Name FROM msdb..BACKUPSET AS BA LEFT JOIN msdb..BACKUPMEDIAFAMILY AS BF ON BA.Media_set_id = BF.Media_set_id",
        "SELECT \"Name\" FROM \"msdb\".\"BACKUPSET\" AS \"BA\" LEFT JOIN \"msdb\".\"BACKUPMEDIAFAMILY\" AS \"BF\" ON \"BA\".\"Media_set_id\" = \"BF\".\"Media_set_id\"");
    // INTO leaves no trace in the SQL text. The target #t has to travel apart from tr.sql, the one
    // part of the translation that rewrite() returns.
    row("#temp", "SELECT * INTO #t FROM Clientes", "SELECT * FROM \"Vendas\".\"Clientes\"");
    // Both kinds of temporary table land in SQLite's temp schema with their # marks kept inside
    // the quoted name, and a tempdb.. prefix makes no difference to the result.
    row("##temp and tempdb", "SELECT a.x FROM tempdb..#t AS a, ##g", "SELECT \"a\".\"x\" FROM temp.\"#t\" AS \"a\", temp.\"##g\"");
    row("nested joins", "SELECT 1 FROM ((Clientes AS C LEFT JOIN Artigos AS A ON C.Nome = A.Ref) LEFT JOIN Dados2020..Regra R ON R.x = C.Id)",
        "SELECT 1 FROM ((\"Vendas\".\"Clientes\" AS \"C\" LEFT JOIN \"Vendas\".\"Artigos\" AS \"A\" ON \"C\".\"Nome\" = \"A\".\"Ref\") LEFT JOIN \"Dados2020\".\"Regra\" \"R\" ON \"R\".\"x\" = \"C\".\"Id\")");
    // SQLite has no table hints, so they are dropped in both spellings: the bare (nolock) after an
    // alias, and WITH (...) holding several hints, one of them with its own parentheses. The alias
    // before the hint must survive.
    row("hints", "SELECT P.Nome FROM Clientes AS P (nolock) INNER JOIN Artigos A WITH (NOLOCK, INDEX(ix)) ON P.Nome = A.Ref",
        "SELECT \"P\".\"Nome\" FROM \"Vendas\".\"Clientes\" AS \"P\" INNER JOIN \"Vendas\".\"Artigos\" \"A\" ON \"P\".\"Nome\" = \"A\".\"Ref\"");
    // Limit is a plain name in T-SQL but a keyword in SQLite. Quoting it is what keeps SQLite from
    // reading a LIMIT clause in the column list.
    row("sqlite word as name", "SELECT Limit, [Using] FROM Clientes", "SELECT \"Limit\", \"Using\" FROM \"Vendas\".\"Clientes\"");
    // TOP
    row("top", "SELECT TOP 5 Nome FROM Clientes ORDER BY Nome DESC", "SELECT \"Nome\" FROM \"Vendas\".\"Clientes\" ORDER BY \"Nome\" DESC LIMIT 5");
    row("top (n) distinct", "SELECT DISTINCT TOP (2) Nome FROM Clientes", "SELECT DISTINCT \"Nome\" FROM \"Vendas\".\"Clientes\" LIMIT (2)");
    row("top in subquery", "SELECT * FROM Clientes WHERE Id IN (SELECT TOP 1 Id FROM Clientes ORDER BY Id)",
        "SELECT * FROM \"Vendas\".\"Clientes\" WHERE \"Id\" IN (SELECT \"Id\" FROM \"Vendas\".\"Clientes\" ORDER BY \"Id\" LIMIT 1)");
    // In SQLite a LIMIT belongs to the whole compound SELECT and may not stand before UNION.
    // Wrapping the first half in a sub-query holds the limit to Clientes, so the rows of Artigos
    // are not cut.
    row("top before union", "SELECT TOP 1 Nome FROM Clientes UNION SELECT Ref FROM Artigos",
        "SELECT * FROM (SELECT \"Nome\" FROM \"Vendas\".\"Clientes\" LIMIT 1) UNION SELECT \"Ref\" FROM \"Vendas\".\"Artigos\"");
    row("ExisteCampo", "SELECT TOP 1 Clientes.Cidade FROM Clientes", "SELECT \"Clientes\".\"Cidade\" FROM \"Vendas\".\"Clientes\" LIMIT 1");
    // literals, comments, aliases
    row("N'' and quotes", "SELECT N'O''Neil' AS [Nome Completo] -- comentário\n, 'x' /* outro /* dentro */ */",
        "SELECT 'O''Neil' AS \"Nome Completo\", 'x'");
    // In a select list, "name = expression" gives the column a name and compares nothing, even
    // when the name is written as a quoted string. Left as it stood, SQLite would return the
    // outcome of a comparison.
    row("alias = expression", "SELECT Nome = Nome, 'Cidade' = Cidade FROM Clientes",
        "SELECT \"Nome\" AS \"Nome\", \"Cidade\" AS \"Cidade\" FROM \"Vendas\".\"Clientes\"");
    row("!< and !>", "SELECT 1 WHERE 2 !< 1 AND 1 !> 2", "SELECT 1 WHERE 2 >= 1 AND 1 <= 2");
    // functions
    row("isnull", "SELECT * FROM Clientes WHERE ISNULL(Nome,'') <> 'M'", "SELECT * FROM \"Vendas\".\"Clientes\" WHERE ifnull(\"Nome\", '') <> 'M'");
    row("getdate len substring", "SELECT GETDATE(), LEN(Nome), SUBSTRING(Nome,1,2) FROM Clientes",
        "SELECT qx_getdate(), qx_len(\"Nome\"), qx_substring(\"Nome\", 1, 2) FROM \"Vendas\".\"Clientes\"");
    // The target type is passed as lower-case text and the style as a third argument. A CONVERT
    // without a style gets an explicit NULL there, so both forms call qx_convert with three
    // arguments.
    row("convert with style", "SELECT CONVERT(NVARCHAR(10), getdate(), 120), CONVERT(sysname, DatabasePropertyEx('Vendas','Status'))",
        "SELECT qx_convert('nvarchar(10)', qx_getdate(), 120), qx_convert('sysname', qx_databasepropertyex('Vendas', 'Status'), NULL)");
    // The cast of the literal 2 carries "|int" after its type, while the outer cast has no such
    // suffix. The product with a decimal stays SQLite's own *, and because the outer cast is known
    // to yield text, the + after it becomes || with no check when the statement runs.
    row("cast", "SELECT CAST(100 * (CAST(2 AS decimal(4,2))) AS varchar(8)) + '%'",
        "SELECT qx_convert('varchar(8)', 100 * (qx_convert('decimal(4,2)|int', 2, NULL)), NULL) || '%'");
    // Abbreviations are resolved while rewriting, so dd arrives as 'day' and yy as 'year'. YEAR(x)
    // has no function of its own and gives the same call as DATEPART(yy, x).
    row("date parts", "SELECT DATEADD(dd, 1, GETDATE()), DATEDIFF(month, '2024-01-31', '2024-02-01'), DATEPART(yy, GETDATE()), YEAR(GETDATE())",
        "SELECT qx_dateadd('day', 1, qx_getdate()), qx_datediff('month', '2024-01-31', '2024-02-01'), qx_datepart('year', qx_getdate()), qx_datepart('year', qx_getdate())");
    row("text functions", "SELECT CHARINDEX('a', Nome), LEFT(Nome, 2), RIGHT(Nome, 2), SPACE(3), REPLICATE('-', 2) FROM Clientes",
        "SELECT qx_charindex('a', \"Nome\"), qx_left(\"Nome\", 2), qx_right(\"Nome\", 2), qx_space(3), qx_replicate('-', 2) FROM \"Vendas\".\"Clientes\"");
    row("catalog functions", "SELECT OBJECT_ID('Clientes'), OBJECT_NAME(1), COL_NAME(1, 2), DB_NAME(), FILEPROPERTY('Vendas', 'SpaceUsed')",
        "SELECT qx_object_id('Clientes'), qx_object_name(1), qx_col_name(1, 2), qx_db_name(), qx_fileproperty('Vendas', 'SpaceUsed')");
    row("@@ variables", "SELECT @@VERSION AS VERSAO, @@IDENTITY, @@ROWCOUNT", "SELECT qx_version() AS \"VERSAO\", qx_identity(), qx_rowcount()");
    row("count(*)", "SELECT COUNT(*), COUNT(DISTINCT Nome) FROM Clientes", "SELECT count(*), count(DISTINCT \"Nome\") FROM \"Vendas\".\"Clientes\"");
    // '+'
    row("+ on texts", "SELECT 'a' + 'b' + N'c'", "SELECT 'a' || 'b' || 'c'");
    // A run of integer arithmetic becomes one flat call: a first operand, then pairs of operator
    // and operand. The product binds tighter, so it forms an inner chain: 2 * 3 gives 6, then 1 +
    // 6 - 4 gives 3. Being flat, a long sum does not nest one call per operator.
    row("+ on integers", "SELECT 1 + 2 * 3 - 4", "SELECT qx_ichain(1, '+int', qx_ichain(2, '*int', 3), '-int', 4)");
    // The literal 1.5 makes the outer sum a non-integer one, so it uses SQLite's own + and -. The
    // product has two integer operands and still goes through qx_ichain.
    row("+ on numbers", "SELECT 1.5 + 2 * 3 - 4", "SELECT 1.5 + qx_ichain(2, '*int', 3) - 4");
    // T-SQL's + joins texts or adds numbers depending on its operands. For columns that choice is
    // left to qx_add when the row is read, even where the table declares the type, and each
    // further + nests another call around the one before.
    row("+ known when read", "SELECT Nome + ' ' + Cidade, Id + 1 FROM Clientes",
        "SELECT qx_add(qx_add(\"Nome\", ' '), \"Cidade\"), qx_add(\"Id\", 1) FROM \"Vendas\".\"Clientes\"");
    row("+ after case", "SELECT CASE WHEN Id > 1 THEN 'x' ELSE 'y' END + Nome FROM Clientes",
        "SELECT qx_add(CASE WHEN \"Id\" > 1 THEN 'x' ELSE 'y' END, \"Nome\") FROM \"Vendas\".\"Clientes\"");
    // A minus can never join texts, so it stays SQLite's operator; just the + needs qx_add. The
    // nesting keeps the order from left to right: (Id - 1) + Id.
    row("a - b + c", "SELECT Id - 1 + Id FROM Clientes", "SELECT qx_add(\"Id\" - 1, \"Id\") FROM \"Vendas\".\"Clientes\"");
    // A value assigned to a money column is converted by qx_store, which stands outside the sum so
    // that the final result is what gets converted. The comparison in WHERE stores nothing and is
    // left as it is.
    row("set x = x + n", "UPDATE Artigos SET Preco = Preco + 2.5 WHERE Ref = 'A'",
        "UPDATE \"Vendas\".\"Artigos\" SET \"Preco\" = qx_store('money', qx_add(\"Preco\", 2.5)) WHERE \"Ref\" = 'A'");
    // DML
    row("insert with identity", "INSERT INTO Clientes VALUES ('Ana', 'Braga')",
        "INSERT INTO \"Vendas\".\"Clientes\" (\"Nome\", \"Cidade\") VALUES ('Ana', 'Braga')");
    // Preco is money, so the Id selected for it is wrapped in qx_store, whereas Nome goes into the
    // nvarchar column Ref unwrapped. The wrapper follows the target column at the same position,
    // not the source.
    row("insert select", "INSERT INTO Artigos (Ref, Preco) SELECT TOP 2 Nome, Id FROM Clientes",
        "INSERT INTO \"Vendas\".\"Artigos\" (Ref, Preco) SELECT \"Nome\", qx_store('money', \"Id\") FROM \"Vendas\".\"Clientes\" LIMIT 2");
    // values of the column's own type are copied as they stand: no conversion row by row
    row("insert select of an expression", "INSERT INTO Artigos (Ref, Preco) SELECT A.Ref, Preco * 1 FROM Artigos AS A",
        "INSERT INTO \"Vendas\".\"Artigos\" (Ref, Preco) SELECT \"A\".\"Ref\", qx_store('money', \"Preco\" * 1) FROM \"Vendas\".\"Artigos\" AS \"A\"");
    row("insert select of a column", "INSERT INTO Artigos (Ref, Preco) SELECT Ref, Preco FROM Artigos",
        "INSERT INTO \"Vendas\".\"Artigos\" (Ref, Preco) SELECT \"Ref\", \"Preco\" FROM \"Vendas\".\"Artigos\"");
    // SQLite accepts just a bare column name on the left of an assignment in SET, so the table
    // prefix is dropped there.
    row("update qualified column", "UPDATE dbo.Clientes SET Clientes.Nome = 'x' WHERE Id = 1",
        "UPDATE \"Vendas\".\"Clientes\" SET \"Nome\" = 'x' WHERE \"Id\" = 1");
    row("delete without FROM", "DELETE Clientes WHERE Id = 1", "DELETE FROM \"Vendas\".\"Clientes\" WHERE \"Id\" = 1");
    // DDL
    row("create table with identity and defaults",
        "CREATE TABLE [Layout]( IdLayout int IDENTITY(1,1) NOT NULL, IdForm int NULL CONSTRAINT DF_Layout_IdForm DEFAULT (0), DescLayout nvarchar(25) NULL, TxtLayout image NULL)",
        "CREATE TABLE \"Vendas\".\"Layout\" (\"IdLayout\" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, \"IdForm\" int NULL CONSTRAINT \"DF_Layout_IdForm\" DEFAULT (0), \"DescLayout\" nvarchar(25) NULL COLLATE NOCASE CONSTRAINT qx_length CHECK (length(rtrim(\"DescLayout\", ' ')) <= 25), \"TxtLayout\" image NULL)");
    // SQLite numbers rows by itself for a column typed exactly INTEGER PRIMARY KEY, so the
    // identity is rewritten to that and the statement's own PRIMARY KEY merges into it. The word
    // "text" after datetime and uniqueidentifier gives those columns text affinity; without it
    // SQLite would treat them as numeric and could turn digit-only values into numbers. A sysname
    // column becomes nvarchar(128), with its length check.
    row("Int Identity (1,1) PRIMARY KEY",
        " CREATE TABLE Z_N (  IdNecessidade INT Identity (1,1) PRIMARY KEY , Qt Money NULL, DtNecessidade nVarChar (10) NULL , D datetime, G uniqueidentifier, S sysname)",
        "CREATE TABLE \"Vendas\".\"Z_N\" (\"IdNecessidade\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Qt\" money NULL, \"DtNecessidade\" nvarchar(10) NULL COLLATE NOCASE CONSTRAINT qx_length CHECK (length(rtrim(\"DtNecessidade\", ' ')) <= 10), \"D\" datetime text, \"G\" uniqueidentifier text, \"S\" nvarchar(128) COLLATE NOCASE CONSTRAINT qx_length CHECK (length(rtrim(\"S\", ' ')) <= 128))");
    // SQLite hands out the stored sequence value plus one, so a seed of 100 is written as 99. A
    // seed of 1 needs no second statement, as the other identity rows show.
    row("identity seed", "CREATE TABLE #S (Id Integer Identity(100,1), X int)",
        "CREATE TEMP TABLE \"#S\" (\"Id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"X\" int) ; INSERT OR REPLACE INTO temp.sqlite_sequence (name, seq) VALUES ('#S', 99)");
    // SQLite lets NULL into the columns of a primary key that is not a single INTEGER column, so B
    // gains a NOT NULL the statement did not spell out. CLUSTERED and the ON [PRIMARY] file group
    // mean nothing to SQLite and vanish.
    row("table key", "CREATE TABLE K ([A] [int] NOT NULL, B nvarchar(5), CONSTRAINT PK_K PRIMARY KEY CLUSTERED (A ASC, B)) ON [PRIMARY]",
        "CREATE TABLE \"Vendas\".\"K\" (\"A\" int NOT NULL, \"B\" nvarchar(5) COLLATE NOCASE CONSTRAINT qx_length CHECK (length(rtrim(\"B\", ' ')) <= 5) NOT NULL, CONSTRAINT \"PK_K\" PRIMARY KEY (\"A\" ASC, \"B\"))");
    // SQLite adds one column per ALTER TABLE, so a list of two columns becomes two statements,
    // each with its own length check.
    row("alter table add two", "ALTER TABLE Clientes ADD VersaoListagem NVARCHAR(10) NULL, DataListagem NVARCHAR(10) NULL",
        "ALTER TABLE \"Vendas\".\"Clientes\" ADD COLUMN \"VersaoListagem\" nvarchar(10) NULL COLLATE NOCASE CONSTRAINT qx_length CHECK (length(rtrim(\"VersaoListagem\", ' ')) <= 10) ; "
        "ALTER TABLE \"Vendas\".\"Clientes\" ADD COLUMN \"DataListagem\" nvarchar(10) NULL COLLATE NOCASE CONSTRAINT qx_length CHECK (length(rtrim(\"DataListagem\", ' ')) <= 10)");
    row("drop table bracketed", "DROP TABLE [Z_TEMP ANA]", "DROP TABLE \"Vendas\".\"Z_TEMP ANA\"");
    // In SQLite the database name goes on the index and the table must stand without one, the
    // reverse of how the T-SQL statement places dbo.
    row("create index", "CREATE NONCLUSTERED INDEX IX_Nome ON dbo.Clientes (Nome, Cidade DESC)",
        "CREATE INDEX \"Vendas\".\"IX_Nome\" ON \"Clientes\" (\"Nome\", \"Cidade\" DESC)");
    // Emptying the table alone would let the identity carry on from its last number. Removing the
    // table's row in sqlite_sequence is what makes it start again, as TRUNCATE does.
    row("truncate", "TRUNCATE TABLE Clientes",
        "DELETE FROM \"Vendas\".\"Clientes\" ; DELETE FROM \"Vendas\".sqlite_sequence WHERE name = 'Clientes'");
    // statements the server runs itself
    row("use", "USE [Vendas]", "<nativa>");
    // At the start of a batch a word that begins no known statement is taken as a procedure name,
    // with its arguments following directly.
    row("procedure without EXEC", "sp_password  @old = 'a', @new = 'b', @loginame = 'sa'", "<nativa>");
    // Nothing separates the two statements, so the split has to come from seeing that SELECT
    // cannot continue a finished VALUES list.
    row("batch", "INSERT INTO Artigos VALUES ('a', 1) SELECT * FROM Artigos", "<2 instruções>");
    // An UPDATE has one SET clause, so the second SET must begin a new statement and not be read
    // as a further assignment.
    row("a SET after an UPDATE's own", "UPDATE Artigos SET Preco = 1 SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED",
        "<2 instruções>");
    row("SET TRANSACTION", "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED", "<nativa>");
  }

  // This stops at the translated text and sends nothing to SQLite. Whether such SQL runs, and with
  // what values, is left to the tests that open a connection.
  void rewrites() {
    QFETCH(QString, tsql);
    QFETCH(QString, sqlite);
    QCOMPARE(rewrite(*m_session, tsql), sqlite);
  }

  // The expected text needs to be just a fragment of the message. Refusals by the front end are in
  // Portuguese and name the construct, while errors the real server would raise keep its English
  // wording, such as "Invalid object name".
  void refusedWithTheConstructNamed_data() {
    QTest::addColumn<QString>("tsql");
    QTest::addColumn<QString>("error");
    const auto row = [](const char* tsql, const char* error) { QTest::newRow(tsql) << QString::fromUtf8(tsql) << QString::fromUtf8(error); };
    row("WITH c AS (SELECT 1 AS x) SELECT * FROM c", "WITH (expressões de tabela comuns) não é suportado pelo servidor integrado.");
    row("SELECT TOP 10 PERCENT * FROM Clientes", "TOP … PERCENT não é suportado");
    row("SELECT TOP 1 WITH TIES * FROM Clientes ORDER BY Id", "TOP … WITH TIES não é suportado");
    row("SELECT * FROM Clientes FOR XML AUTO", "FOR XML/FOR BROWSE não é suportado");
    row("SELECT * FROM Clientes OPTION (MAXDOP 1)", "OPTION (…) não é suportado");
    row("SELECT * FROM Clientes c CROSS APPLY dbo.f(c.Id)", "CROSS APPLY não é suportado");
    row("SELECT dbo.f(1)", "A função definida pelo utilizador 'dbo.f' não é suportado");
    row("SELECT SOUNDEX('a')", "A função 'SOUNDEX' não é suportado");
    row("SELECT * FROM sys.databases", "O esquema 'sys' não é suportado");
    row("SELECT * FROM SRV.Vendas.dbo.Clientes", "O nome de quatro partes (servidor ligado) 'SRV.Vendas.dbo.Clientes' não é suportado");
    row("SELECT * FROM OPENROWSET('x', 'y')", "A função com valor de tabela 'OPENROWSET' não é suportado");
    row("INSERT INTO Artigos EXEC sp_x", "INSERT … EXEC não é suportado");
    row("UPDATE c SET Nome = 'x' FROM Clientes c JOIN Artigos a ON a.Ref = c.Nome", "UPDATE … FROM com a tabela alterada também no FROM não é suportado");
    row("DELETE c FROM Clientes c JOIN Artigos a ON a.Ref = c.Nome", "DELETE … FROM com junção de tabelas não é suportado");
    row("ALTER TABLE Clientes ALTER COLUMN Nome nvarchar(80)", "ALTER TABLE … ALTER COLUMN não é suportado");
    row("ALTER TABLE Clientes ADD CONSTRAINT DF_X DEFAULT(0) FOR Id", "ALTER TABLE … ADD CONSTRAINT não é suportado");
    row("CREATE TABLE T1 (a timestamp)", "O tipo timestamp não é suportado");
    // An AUTOINCREMENT column in SQLite counts by one, so a step of 2 cannot be kept and is
    // refused instead of being ignored.
    row("CREATE TABLE T2 (a int IDENTITY(1,2))", "IDENTITY com incremento diferente de 1 não é suportado");
    // The identity has to be the table's INTEGER PRIMARY KEY, and a table can have just one
    // primary key, so b cannot be a second.
    row("CREATE TABLE T3 (a int IDENTITY, b int PRIMARY KEY)", "IDENTITY numa tabela com outra chave primária não é suportado");
    row("CREATE PROCEDURE p AS SELECT 1", "CREATE PROCEDURE não é suportado");
    row("CREATE TRIGGER t ON Clientes FOR INSERT AS SELECT 1", "CREATE TRIGGER não é suportado");
    row("IF 1 = 1 SELECT 1", "A instrução IF não é suportado");
    row("WHILE 1 = 0 SELECT 1", "A instrução WHILE não é suportado");
    row("DECLARE c CURSOR FOR SELECT 1", "DECLARE … CURSOR não é suportado");
    row("EXEC('SELECT 1')", "EXEC('…') (SQL dinâmico) não é suportado");
    row("EXEC sp_who", "O procedimento sp_who não é suportado");
    row("EXEC dbo.GravarVenda 1", "Could not find stored procedure 'GravarVenda'.");
    row("DBCC CHECKDB", "DBCC CHECKDB não é suportado");
    row("BACKUP LOG Vendas TO DISK = '/tmp/x.bak'", "BACKUP LOG");
    row("RESTORE LOG Vendas FROM DISK = '/tmp/x.bak'", "RESTORE LOG não é suportado");
    row("SET ROWCOUNT 5", "SET ROWCOUNT não é suportado");
    row("CREATE DATABASE Nova ON (NAME = Nova, FILENAME = '/tmp/nova.mdf')", "CREATE DATABASE … ON não é suportado");
    row("ATTACH DATABASE '/tmp/x' AS x", "Could not find stored procedure 'ATTACH'.");
    row("PRAGMA journal_mode", "Could not find stored procedure 'PRAGMA'.");
    row("SELECT * FROM Clientes WHERE Nome = 'a", "Unclosed quotation mark");
    row("SELECT * FROM Clientes /* aberto", "Missing end comment mark");
    row("SELECT (1", "falta um ')'");
    // From this row on the statements are well formed and fail on their names. The message has to
    // repeat the name as the statement wrote it, so the later row expects 'Dados2020..Nada' and
    // not a rewritten name.
    row("SELECT * FROM Inexistente", "Invalid object name 'Inexistente'.");
    row("SELECT Nada FROM Clientes", "Invalid column name 'Nada'.");
    row("SELECT * FROM Dados2020..Nada", "Invalid object name 'Dados2020..Nada'.");
    row("SELECT * FROM Nenhuma..Tabela", "Could not locate entry in sysdatabases for database 'Nenhuma'");
  }

  // QFAIL records the failure and does not raise the Error caught below, so a statement that runs
  // by mistake cannot be taken for a refusal. Each row gets a connection of its own.
  void refusedWithTheConstructNamed() {
    QFETCH(QString, tsql);
    QFETCH(QString, error);
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    try {
      cn->Execute(tsql);
      QFAIL("the statement ran");
    } catch (const Error& e) {
      QVERIFY2(e.Description.contains(error), qPrintable(e.Description));
    }
  }

  // The values are compared as the text qxtest::rows makes of them: a null reads NULL, and a
  // datetime reads like 2024-05-01 00:00:00.
  void functionValues_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("value");
    const auto row = [](const char* expression, const char* value) {
      QTest::newRow(expression) << QString::fromUtf8(expression) << QString::fromUtf8(value);
    };
    // Style 120 gives 2024-05-01 10:11:12, and the ten characters of the target type keep just the
    // date. The next row cuts the time 10:11:12 of style 108 to five characters in the same way.
    row("CONVERT(NVARCHAR(10), CONVERT(DATETIME, '2024-05-01 10:11:12', 120), 120)", "2024-05-01");
    row("CONVERT(NVARCHAR(5), CONVERT(DATETIME, '2024-05-01 10:11:12', 120), 108)", "10:11");
    row("CONVERT(varchar(10), CONVERT(datetime, '2024-05-01'), 103)", "01/05/2024");
    row("CONVERT(datetime, '31/12/2024', 103)", "2024-12-31 00:00:00");
    // With no style the server's default form applies: day and hour are each padded to two places,
    // so two blanks stand before the 1 and before the 2.
    row("CONVERT(varchar, CONVERT(datetime, '2024-05-01 14:05'))", "May  1 2024  2:05PM");
    row("CONVERT(int, '42')", "42");
    // Conversion to int drops the fraction, so 7.9 gives 7, while conversion to decimal rounds:
    // 2.345 becomes 2.35 in the next row.
    row("CAST(7.9 AS int)", "7");
    row("CAST(2.345 AS decimal(4,2))", "2.35");
    row("CAST('abcdefgh' AS varchar(3))", "abc");
    row("CONVERT(sysname, 'x')", "x");
    row("ISNULL(NULL, 'v')", "v");
    row("LEN('ab  ')", "2");
    row("SUBSTRING('abcdef', 2, 3)", "bcd");
    // Position 0 lies before the first character but still uses up length. Two characters from 0
    // cover positions 0 and 1, and just the second of these exists.
    row("SUBSTRING('abc', 0, 2)", "a");
    row("LEFT('abcdef', 2) + RIGHT('abcdef', 2)", "abef");
    // The search starts at position 4, so the match at 3 is passed over and the answer counts from
    // the start of the text. 'C' finds 'c' because comparison ignores case, which also explains
    // REPLACE changing both letters of 'Aba' below.
    row("CHARINDEX('C', 'abcabc', 4)", "6");
    row("CHARINDEX('z', 'abc')", "0");
    row("REPLACE('Aba', 'a', 'x')", "xbx");
    row("SPACE(2) + 'x' + REPLICATE('ab', 2)", "  xabab");
    row("UPPER('ção')", "ÇÃO");
    // February has no 31st day, so the result falls back to the month's last day, the 29th in the
    // leap year 2024.
    row("DATEADD(month, 1, '2024-01-31')", "2024-02-29 00:00:00");
    row("DATEADD(dd, -1, '2024-03-01')", "2024-02-29 00:00:00");
    row("DATEDIFF(day, '2024-01-01', '2024-03-01')", "60");
    // DATEDIFF counts the boundaries crossed, not the time elapsed: one day apart over New Year is
    // already 1 year. The next row does the same for weeks, going from a Saturday to a Sunday.
    row("DATEDIFF(year, '2023-12-31', '2024-01-01')", "1");
    row("DATEDIFF(week, '2024-05-04', '2024-05-05')", "1");
    row("DATEPART(dw, '2024-05-05')", "1");
    row("DATEPART(dy, '2024-02-01')", "32");
    row("MONTH('2024-05-01') + DAY('2024-05-01')", "6");
    // A number beside a text makes + an addition, so '10' is converted and the result is 15, not
    // '105'.
    row("'10' + 5", "15");
    row("'a' + NULL", "NULL");
    row("CONVERT(datetime, '2024-05-01') + 1", "2024-05-02 00:00:00");
    row("ROUND(2.555, 2)", "2.56");
    row("ROUND(1234, -2)", "1200");
    row("CEILING(1.2) + FLOOR(1.8)", "3");
    // lengths held to 8000 characters, as SPACE holds them
    row("LEN(STR(1, 2147483647))", "8000");
    // The first part would be 200000 characters long and is held to 8000; the second repeats an
    // empty text and must give 0 without looping two billion times. The sum is 8000.
    row("LEN(REPLICATE('ab', 100000)) + LEN(REPLICATE('', 2000000000))", "8000");
    row("STR(1, -1)", "NULL");
    // The value fits in 38 digits but not in a 64-bit integer, so the conversion may not pass
    // through one.
    row("CONVERT(numeric(38,0), 1e20)", "1e+20");
    // The range is judged after rounding: 999.994 becomes 999.99, the largest value decimal(5,2)
    // holds. A value of 1000 is an error, as the conversion error rows check.
    row("CONVERT(decimal(5,2), 999.994)", "999.99");
    // Day 0 is 1900-01-01 and this count reaches the last day the calendar allows, so one more
    // would be out of range.
    row("DATEADD(day, 2958463, '1900-01-01')", "9999-12-31 00:00:00");
    row("POWER(2, 10)", "1024");
    row("ISNUMERIC('12.5') + ISNUMERIC('x')", "1");
    row("ISDATE('2024-02-30')", "0");
    row("CASE WHEN 'Abc' LIKE 'a%' THEN 'sim' ELSE 'não' END", "sim");
    // Brackets in LIKE hold a set or a range of characters, and ^ negates the set. 'b1' fits
    // [a-c][0-9], while 'x' does not fit [^x], so both conditions are true.
    row("CASE WHEN 'b1' LIKE '[a-c][0-9]' AND 'x' NOT LIKE '[^x]' THEN 1 ELSE 0 END", "1");
    row("PATINDEX('%[0-9]%', 'ab12')", "3");
    row("STUFF('abcdef', 2, 3, 'X')", "aXef");
    row("QUOTENAME('a]b')", "[a]]b]");
    row("COALESCE(NULL, NULL, 3)", "3");
    row("NULLIF(1, 1)", "NULL");
    row("DB_NAME()", "Vendas");
    row("DATABASEPROPERTYEX('Vendas', 'Status')", "ONLINE");
    row("DATABASEPROPERTYEX('Vendas', 'Recovery') + '/' + CONVERT(sysname, DATABASEPROPERTYEX('Vendas', 'Updateability'))", "SIMPLE/READ_WRITE");
    row("CAST(DATABASEPROPERTYEX('Vendas', 'IsAutoClose') AS INT)", "0");
    row("DATABASEPROPERTYEX('Nenhuma', 'Status')", "NULL");
    row("OBJECT_NAME(OBJECT_ID('Clientes'))", "Clientes");
    row("OBJECT_ID('Inexistente')", "NULL");
    row("COL_NAME(OBJECT_ID('dbo.Clientes'), 2)", "Nome");
    row("OBJECT_NAME(OBJECT_ID('Dados2020..sysobjects'))", "NULL");
  }

  // A SELECT without FROM gives one row, so the result must be a list holding exactly one text.
  void functionValues() {
    QFETCH(QString, expression);
    QFETCH(QString, value);
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    const QStringList got = qxtest::rows(*cn, QStringLiteral("SELECT ") + expression);
    QCOMPARE(got, QStringList{value});
  }

  // Statements nested beyond the front end's limits, or beyond SQLite's, are refused with SQL
  // Server's error for them (they took the process down, or its memory, before); a long flat
  // chain is rewritten and runs.
  void deepStatementsAreRefused_data() {
    QTest::addColumn<QString>("sql");
    // Builds n levels around a core: nest("(", "1", ")", 2) gives ((1)).
    const auto nest = [](const QString& open, const QString& inner, const QString& close, int n) {
      return open.repeated(n) + inner + close.repeated(n);
    };
    QTest::newRow("4000 parentheses") << "SELECT " + nest("(", "1", ")", 4000);
    QTest::newRow("3000 ISNULL") << "SELECT " + nest("ISNULL(", "Nome", ", 'x')", 3000) + " FROM Clientes";
    QTest::newRow("3000 CONVERT") << "SELECT " + nest("CONVERT(varchar(10), ", "1", ")", 3000);
    // Here each opening part already contains its SELECT, so the row adds no prefix as the others
    // do.
    QTest::newRow("500 sub-queries") << nest("SELECT (", "SELECT 1", ")", 500);
    QTest::newRow("300 CASE") << "SELECT " + nest("CASE WHEN Id > 0 THEN ", "1", " END", 300) + " FROM Clientes";
    // Sixty levels of CASE are already too many, so the refusal cannot rest on counting levels in
    // the thousands.
    QTest::newRow("60 CASE") << "SELECT " + nest("CASE WHEN Id > 0 THEN ", "1", " END", 60) + " FROM Clientes";
    // This chain has no parentheses at all but is still too long to run, whereas
    // longConcatenationsRun shows a sum of 1000 ones passing.
    QTest::newRow("20000 numbers") << "SELECT 1" + QString(" + 1").repeated(20000);
    // The + between columns is rewritten to nested qx_add calls, one per operator, so this flat
    // text turns into an expression 5000 levels deep.
    QTest::newRow("5000 columns") << "SELECT Nome" + QString(" + Nome").repeated(5000) + " FROM Clientes";
  }

  // Text orders and compares as SQL Server's Latin1_General_CI_AS: accents count only after the
  // letters, case never; a text column's index, equality and ORDER BY agree.
  void textComparesAsTheServersCollation() {
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    // The primary key gives the column an index and makes the names unique under the collation.
    // Pairs such as Sé and SE, evora and Évora, or Straße and Strasse can all be inserted just
    // because their accents or special letters still tell them apart.
    cn->Execute(QStringLiteral("CREATE TABLE Cidades (Nome nvarchar(30) PRIMARY KEY)"));
    const QStringList names = {"Faro", "Évora", "evora", "Zambujeira", "Ébano", "Óbidos", "Olhão", "Coimbra", "Çalada",
                               "Águeda", "Abrantes", "braga", "Sé", "SE", "Straße", "Strasse", "_x", "-x", "Ñora", "Nuno"};
    for (const QString& n : names) cn->Execute(QStringLiteral("INSERT INTO Cidades VALUES (N'%1')").arg(n));
    // The letters decide first, so Ébano comes before evora although it is accented. The accent
    // breaks the tie between evora and Évora, with the plain form first.
    QCOMPARE(qxtest::rows(*cn, QStringLiteral("SELECT Nome FROM Cidades ORDER BY Nome")),
             QStringList({"-x", "_x", "Abrantes", "Águeda", "braga", "Çalada", "Coimbra", "Ébano", "evora", "Évora", "Faro",
                          "Ñora", "Nuno", "Óbidos", "Olhão", "SE", "Sé", "Strasse", "Straße", "Zambujeira"}));
    // 'ÉVORA' must find Évora, since case does not count, but not evora, since the accent does.
    QCOMPARE(qxtest::rows(*cn, QStringLiteral("SELECT Nome FROM Cidades WHERE Nome = N'ÉVORA' OR Nome = N'çalada' ORDER BY Nome DESC")),
             QStringList({"Évora", "Çalada"}));
    // Ten of the names sort before F, from -x to Évora. Faro begins with F but is longer, so it
    // sorts after it and stays out.
    QCOMPARE(qxtest::rows(*cn, QStringLiteral("SELECT MIN(Nome), MAX(Nome), COUNT(DISTINCT Nome) FROM Cidades WHERE Nome < N'F'")),
             QStringList({"-x|Évora|10"}));
    // the key is case-insensitive: another case of a name already there is a duplicate
    try {
      cn->Execute(QStringLiteral("INSERT INTO Cidades VALUES (N'ÓBIDOS')"));
      QFAIL("a second Óbidos");
    } catch (const Error& e) {
      // 2627 is SQL Server's number for a duplicate key.
      QCOMPARE(e.NativeError, 2627L);
    }
    cn->Execute(QStringLiteral("DROP TABLE Cidades"));
  }

  // The same error is expected whether the front end or SQLite finds the statement too deep. The
  // query at the end checks that the connection still works after the refusal.
  void deepStatementsAreRefused() {
    QFETCH(QString, sql);
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    try {
      cn->Execute(sql);
      QFAIL("it ran");
    } catch (const Error& e) {
      QCOMPARE(e.NativeError, 191L);
      QVERIFY(e.Description.startsWith("Some part of your SQL statement is nested too deeply."));
    }
    QCOMPARE(qxtest::rows(*cn, "SELECT 1"), QStringList{"1"});
  }

  void longConcatenationsRun() {
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    // One 'a' and 7999 more make exactly 8000 characters, in a chain of as many operators less
    // one.
    QCOMPARE(qxtest::rows(*cn, "SELECT LEN('a'" + QString(" + 'a'").repeated(7999) + ")"), QStringList{"8000"});
    QCOMPARE(qxtest::rows(*cn, "SELECT 'a'" + QString(" + N'b'").repeated(99) + " + ''"), QStringList{"a" + QString("b").repeated(99)});
    // A single NULL at the far end must make the whole concatenation null, however the chain was
    // grouped on the way.
    QCOMPARE(qxtest::rows(*cn, "SELECT 'a'" + QString(" + N'b'").repeated(20) + " + NULL"), QStringList{"NULL"});
    // a long run of int arithmetic is still checked for overflow at its end
    // a long run of int arithmetic runs (one flat call, not one nested call per operator), each
    // of its steps checked for overflow; a null operand makes it null
    QCOMPARE(qxtest::rows(*cn, "SELECT 1" + QString(" + 1").repeated(999)), QStringList{"1000"});
    QCOMPARE(qxtest::rows(*cn, "SELECT 2 * 3" + QString(" - 1").repeated(200) + " + NULL"), QStringList{"NULL"});
    // The first sum reaches 2147483647 after 100 steps and passes the int limit just at the 101st.
    // The second overflows at its first step and then comes back into range, so a check of the
    // final total alone would miss it.
    for (const QString& sql : {"SELECT 2147483547" + QString(" + 1").repeated(101), "SELECT 2147483647 + 1" + QString(" - 1").repeated(100)}) {
      try {
        cn->Execute(sql);
        QFAIL("it ran");
      } catch (const Error& e) {
        QCOMPARE(e.NativeError, 8115L);
      }
    }
  }

  void conversionErrorsAreTheServers_data() {
    // QFETCH needs the exact type of the column, so the numbers are declared long and written with
    // an L.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<long>("native");
    QTest::newRow("int") << "CONVERT(int, 'abc')" << 245L;
    QTest::newRow("'x' + 1") << "'x' + 1" << 245L;
    // An integer too large for smallint has its own error, 220, unlike most overflows below, which
    // give 8115.
    QTest::newRow("overflow") << "CAST(70000 AS smallint)" << 220L;
    // A text that is no date at all gives 241. The next row has the shape of a date but month 13
    // and day 45, which gives 242.
    QTest::newRow("date") << "CONVERT(datetime, 'nunca')" << 241L;
    QTest::newRow("date beyond the calendar") << "CONVERT(datetime, '2024-13-45')" << 242L;
    QTest::newRow("substring") << "SUBSTRING('a', 1, -1)" << 537L;
    QTest::newRow("variable") << "@nada" << 137L;
    // extreme arguments: SQL Server's overflow errors, never a wrapped integer or a huge allocation
    QTest::newRow("REPLICATE count beyond int") << "REPLICATE('ab', 3000000000)" << 8115L;
    QTest::newRow("SUBSTRING start beyond int") << "SUBSTRING('abc', 9223372036854775807, 2)" << 8115L;
    QTest::newRow("LEFT length beyond int") << "LEFT('abc', -9223372036854775807)" << 8115L;
    // This is one more than the largest int. The largest itself is a valid length for STR, as
    // functionValues shows, so the limit is tested from both sides.
    QTest::newRow("STR length beyond int") << "STR(1, 2147483648)" << 8115L;
    // Here the number itself does not fit an int, hence 8115. In the next rows the number fits but
    // the resulting date lies past the year 9999, hence 517.
    QTest::newRow("DATEADD number beyond int") << "DATEADD(day, 1e30, '2024-01-01')" << 8115L;
    QTest::newRow("DATEADD years past 9999") << "DATEADD(year, 2147483647, '2024-01-01')" << 517L;
    // A billion quarters are three billion months, more than a 32-bit integer holds. The product
    // must not wrap round into a date that looks valid.
    QTest::newRow("DATEADD quarters past 9999") << "DATEADD(quarter, 1000000000, '2024-01-01')" << 517L;
    QTest::newRow("DATEADD seconds past 9999") << "DATEADD(second, 2147483647, '9999-12-31')" << 517L;
    QTest::newRow("date + days past 9999") << "CONVERT(datetime, '2024-01-01') + 1e12" << 517L;
    // The span is about 3.9 million million milliseconds, far beyond an int. The dates are valid,
    // so the error is DATEDIFF's own, 535.
    QTest::newRow("DATEDIFF beyond int") << "DATEDIFF(millisecond, '1900-01-01', '2024-01-01')" << 535L;
    QTest::newRow("datetime from day 2958466") << "CONVERT(datetime, 2958466)" << 8115L;
    QTest::newRow("datetime from a huge number") << "CONVERT(datetime, 1e300)" << 8115L;
    QTest::newRow("datetime before 1753") << "CONVERT(datetime, '1600-01-01')" << 242L;
    QTest::newRow("money beyond its range") << "CONVERT(money, 1e20)" << 8115L;
    QTest::newRow("smallmoney beyond its range") << "CONVERT(smallmoney, 300000)" << 8115L;
    QTest::newRow("decimal beyond its digits") << "CONVERT(decimal(5,2), 1000)" << 8115L;
    QTest::newRow("bigint + bigint") << "CONVERT(bigint, 9223372036854775807) + CONVERT(bigint, 1)" << 8115L;
  }

  void conversionErrorsAreTheServers() {
    QFETCH(QString, expression);
    QFETCH(long, native);
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    try {
      cn->Execute(QStringLiteral("SELECT ") + expression);
      QFAIL("no error");
    } catch (const Error& e) {
      QCOMPARE(e.NativeError, native);
    }
  }

  // A text or binary value longer than its column is refused with SQL Server's error 8152, on
  // INSERT and UPDATE alike, and the row stays as it was; blanks at the end of a text do not count.
  void lengthsAreEnforced_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("refused");
    // The text has five characters but more than five bytes in UTF-8, so it fits just when
    // characters are counted.
    QTest::newRow("nvarchar fits") << "nvarchar(5)" << "N'Ação!'" << false;
    QTest::newRow("nvarchar too long") << "nvarchar(5)" << "N'Conceição'" << true;
    QTest::newRow("trailing blanks") << "varchar(3)" << "'abc    '" << false;
    QTest::newRow("char") << "char(2)" << "'abc'" << true;
    // A column declared varchar without a length holds a single character, so two are too many.
    QTest::newRow("no length holds one") << "varchar" << "'ab'" << true;
    // One character more than the 128 a sysname holds.
    QTest::newRow("sysname") << "sysname" << QStringLiteral("'%1'").arg(QString(129, 'n')) << true;
    QTest::newRow("varbinary fits") << "varbinary(2)" << "0x0102" << false;
    QTest::newRow("varbinary too long") << "varbinary(2)" << "0x010203" << true;
    QTest::newRow("nvarchar(max)") << "nvarchar(max)" << QStringLiteral("'%1'").arg(QString(9000, 'm')) << false;
  }
  void lengthsAreEnforced() {
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(bool, refused);
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    // The table is temporary and the connection belongs to this run, so every row can create #L
    // afresh.
    cn->Execute(QStringLiteral("CREATE TABLE #L (Id int, C %1 NULL)").arg(type));
    cn->Execute(QStringLiteral("INSERT INTO #L VALUES (1, NULL)"));
    // The INSERT adds row 2 and the UPDATE fills row 1, whose C is null at the start. Both go
    // through the same check with the same value.
    for (const QString& sql : {QStringLiteral("INSERT INTO #L VALUES (2, %1)"), QStringLiteral("UPDATE #L SET C = %1 WHERE Id = 1")}) {
      // Zero stands for no error, so one comparison after the try covers the accepted and the
      // refused value.
      long native = 0;
      try {
        cn->Execute(sql.arg(value));
      } catch (const Error& e) {
        native = e.NativeError;
        QCOMPARE(e.Description, QStringLiteral("String or binary data would be truncated."));
      }
      QCOMPARE(native, refused ? 8152L : 0L);
    }
    // When refused, row 1 keeps its null and row 2 was never added: one null, one row. When
    // accepted, both rows hold the value: no null, two rows.
    QCOMPARE(qxtest::scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM #L WHERE C IS NULL")).toInt(), refused ? 1 : 0);
    QCOMPARE(qxtest::scalar(*cn, QStringLiteral("SELECT COUNT(*) FROM #L")).toInt(), refused ? 1 : 2);
  }

  // A column added later is held to its length too, and such a column can be dropped again.
  void lengthOfAnAddedColumn() {
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    cn->Execute(QStringLiteral("CREATE TABLE Medidas (Id int, A nvarchar(4))"));
    cn->Execute(QStringLiteral("ALTER TABLE Medidas ADD B nvarchar(2) NULL"));
    // the catalog shows the columns as declared
    QCOMPARE(qxtest::rows(*cn, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE FROM "
                                              "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'Medidas' ORDER BY ORDINAL_POSITION")),
             (QStringList{"Id|int|NULL|YES", "A|nvarchar|4|YES", "B|nvarchar|2|YES"}));
    try {
      // 'abcd' just fits A, so the error can come from nothing but B, the column added by ALTER
      // TABLE.
      cn->Execute(QStringLiteral("INSERT INTO Medidas (Id, A, B) VALUES (1, 'abcd', 'abc')"));
      QFAIL("no error");
    } catch (const Error& e) {
      QCOMPARE(e.NativeError, 8152L);
    }
    // A's length check is written on the column itself, so it goes away with the column. SQLite
    // refuses to drop a column that a check elsewhere in the table still mentions.
    cn->Execute(QStringLiteral("ALTER TABLE Medidas DROP COLUMN A"));
    cn->Execute(QStringLiteral("INSERT INTO Medidas (Id, B) VALUES (1, 'ab')"));
    QCOMPARE(qxtest::rows(*cn, QStringLiteral("SELECT Id, B FROM Medidas")), QStringList{"1|ab"});
    cn->Execute(QStringLiteral("DROP TABLE Medidas"));
  }

  // A column added to a table: a row already there holds NULL in it unless the column takes no NULL
  // or its default says WITH VALUES; a column that takes no NULL and has no default needs an empty
  // table; a row inserted later gets the default. The ALTER counts no rows, the catalog shows the
  // column as the same column declared with the table, and a rolled-back transaction takes the
  // column away with the table's rows as they were.
  void addedColumnAndTheRowsAlreadyThere_data() {
    QTest::addColumn<QString>("column");    // its definition
    QTest::addColumn<bool>("withRow");      // the table holds a row when the column is added
    QTest::addColumn<QString>("existing");  // what that row holds in it then, or the ALTER's error
    QTest::addColumn<QString>("later");     // what a row inserted without it holds, or the INSERT's error
    QTest::addColumn<bool>("rolledBack");   // the ALTER runs in a transaction rolled back at the end
    struct Case {
      const char* name;
      const char* column;
      bool withRow;
      const char* existing;
      const char* later;
    };
    // A later value is read just when the ALTER succeeds, and an existing value just when the
    // table has a row, so the unused texts are left empty. The difference to watch is between the
    // first and third cases: the same default leaves the old row NULL, or fills it once WITH
    // VALUES is given.
    const Case cases[] = {
        {"nula com valor por omissão", "nvarchar(5) NULL DEFAULT 'x'", true, "NULL", "x"},
        {"nula, omissão entre parênteses", "int NULL CONSTRAINT DF_C DEFAULT (7)", true, "NULL", "7"},
        {"nula com WITH VALUES", "nvarchar(5) NULL DEFAULT 'x' WITH VALUES", true, "x", "x"},
        {"nula sem valor por omissão", "nvarchar(5) NULL", true, "NULL", "NULL"},
        {"sem NULL com valor por omissão", "nvarchar(5) NOT NULL DEFAULT 'x'", true, "x", "x"},
        {"sem NULL com WITH VALUES", "int NOT NULL DEFAULT 3 WITH VALUES", true, "3", "3"},
        {"sem NULL nem omissão, com linhas", "nvarchar(5) NOT NULL", true, "erro 4901", ""},
        {"sem NULL nem omissão, vazia", "nvarchar(5) NOT NULL", false, "", "erro 515"},
        {"nula com valor por omissão, vazia", "nvarchar(5) NULL DEFAULT 'x'", false, "", "x"},
    };
    // Every case runs twice, outside and inside a transaction; the suffix keeps the row names
    // distinct.
    for (const bool rolledBack : {false, true})
      for (const Case& c : cases)
        QTest::addRow("%s%s", c.name, rolledBack ? " (transacção anulada)" : "")
            << QString::fromUtf8(c.column) << c.withRow << QString::fromUtf8(c.existing) << QString::fromUtf8(c.later) << rolledBack;
  }

  void addedColumnAndTheRowsAlreadyThere() {
    QFETCH(QString, column);
    QFETCH(bool, withRow);
    QFETCH(QString, existing);
    QFETCH(QString, later);
    QFETCH(bool, rolledBack);
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    // Called at both ends: a failed check returns from the slot early, and the call at the start
    // clears what such a run left behind. OBJECT_ID is null for a missing table, which avoids an
    // error from DROP TABLE.
    auto dropBoth = [&] {
      for (const char* table : {"Acrescimo", "Declarada"})
        if (!qxtest::scalar(*cn, QStringLiteral("SELECT OBJECT_ID('%1')").arg(QLatin1String(table))).isNull())
          cn->Execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
    };
    dropBoth();
    cn->Execute(QStringLiteral("CREATE TABLE Acrescimo (Id int)"));
    if (withRow) cn->Execute(QStringLiteral("INSERT INTO Acrescimo (Id) VALUES (1)"));
    // The transaction begins after the table and its row exist, so the rollback may undo the
    // column but must leave those two in place.
    if (rolledBack) cn->Execute(QStringLiteral("BEGIN TRAN"));
    auto error = [](const Error& e) { return QStringLiteral("erro %1").arg(e.NativeError); };
    const QString alter = QStringLiteral("ALTER TABLE Acrescimo ADD C ") + column;
    // COL_LENGTH is null for a column that does not exist, so one query serves to check both a
    // refused ALTER and a rolled-back one.
    const QString columnExists = QStringLiteral("SELECT COL_LENGTH('Acrescimo', 'C')");
    if (existing.startsWith(QLatin1String("erro"))) {
      try {
        cn->Execute(alter);
        QFAIL("sem erro");
      } catch (const Error& e) {
        QCOMPARE(error(e), existing);
        QVERIFY2(e.Description.contains(QLatin1String("Column 'C' cannot be added to non-empty table 'Acrescimo'")),
                 qPrintable(e.Description));
      }
      QVERIFY(qxtest::scalar(*cn, columnExists).isNull());
    } else {
      // Execute answers -1 for a statement that counts no rows, and @@ROWCOUNT must be 0 even
      // where WITH VALUES filled a row.
      QCOMPARE(cn->Execute(alter), -1L);
      QCOMPARE(qxtest::scalar(*cn, QStringLiteral("SELECT @@ROWCOUNT")).toInt(), 0);
      if (withRow) QCOMPARE(qxtest::rows(*cn, QStringLiteral("SELECT C FROM Acrescimo WHERE Id = 1")), QStringList{existing});
      // The INSERT may succeed or fail, and both ways end in a comparison with the same text. If
      // an expected "erro 515" does not come, the row's value is compared with it and the test
      // fails.
      try {
        cn->Execute(QStringLiteral("INSERT INTO Acrescimo (Id) VALUES (2)"));
        QCOMPARE(qxtest::rows(*cn, QStringLiteral("SELECT C FROM Acrescimo WHERE Id = 2")), QStringList{later});
      } catch (const Error& e) {
        QCOMPARE(error(e), later);
      }
      // WITH VALUES speaks about rows already in a table and has no place in CREATE TABLE, so it
      // is cut from the definition before the twin table is declared.
      cn->Execute(QStringLiteral("CREATE TABLE Declarada (Id int, C %1)").arg(QString(column).remove(QLatin1String(" WITH VALUES"))));
      const QString catalog = QStringLiteral("SELECT COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH FROM "
                                             "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = '%1' AND COLUMN_NAME = 'C'");
      const QStringList declared = qxtest::rows(*cn, catalog.arg(QLatin1String("Declarada")));
      // Without this check two empty answers would be equal, and the comparison below would pass
      // without having seen a column.
      QCOMPARE(declared.size(), 1);
      QCOMPARE(qxtest::rows(*cn, catalog.arg(QLatin1String("Acrescimo"))), declared);
    }
    // The rollback also undoes row 2 and the table Declarada. SELECT * giving just "1" shows that
    // the column is gone and that the first row is unchanged.
    if (rolledBack) {
      cn->Execute(QStringLiteral("ROLLBACK TRAN"));
      QVERIFY(qxtest::scalar(*cn, columnExists).isNull());
      QCOMPARE(qxtest::rows(*cn, QStringLiteral("SELECT * FROM Acrescimo")), withRow ? QStringList{"1"} : QStringList{});
    }
    dropBoth();
  }

  // SET TRANSACTION ISOLATION LEVEL alone and within a batch, after an UPDATE's own SET too: the
  // statements around it run; a level the server does not know is its syntax error.
  void isolationLevel_data() {
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("result");  // the rows of the batch's result, or "error:" and the text
    const auto row = [](const char* name, const char* batch, const char* result) {
      QTest::newRow(name) << QString::fromUtf8(batch) << QString::fromUtf8(result);
    };
    row("alone", "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED", "");
    row("before a SELECT, a line break between", "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\nSELECT Preco FROM Artigos",
        "1");
    // The second SET must end the UPDATE, and the SELECT must end the isolation level. The result
    // 2 proves that the UPDATE before it ran.
    row("after an UPDATE's own SET", "UPDATE Artigos SET Preco = 2 SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED "
        "SELECT Preco FROM Artigos", "2");
    // The first UPDATE stores 2 and the second adds 1, so 3 shows that neither was swallowed by
    // the SET statements around them.
    row("between two UPDATEs", "UPDATE Artigos SET Preco = 2\nSET TRANSACTION ISOLATION LEVEL READ COMMITTED\n"
        "UPDATE Artigos SET Preco = Preco + 1 SET NOCOUNT ON SELECT Preco FROM Artigos", "3");
    row("each level", "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ SET TRANSACTION ISOLATION LEVEL SERIALIZABLE; "
        "SET TRANSACTION ISOLATION LEVEL SNAPSHOT SELECT Preco FROM Artigos", "1");
    row("an unknown level", "SET TRANSACTION ISOLATION LEVEL DIRTY", "error:Incorrect syntax near 'DIRTY'.");
    // READ is accepted as the start of a level, so the error names the word after it. In the next
    // row ISOLATION is missing, so the error already names READ.
    row("READ WRITE", "SET TRANSACTION ISOLATION LEVEL READ WRITE", "error:Incorrect syntax near 'WRITE'.");
    row("no level", "SET TRANSACTION READ COMMITTED", "error:Incorrect syntax near 'READ'.");
  }
  void isolationLevel() {
    QFETCH(QString, batch);
    QFETCH(QString, result);
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    cn->Execute(QStringLiteral("CREATE TABLE #Artigos (Ref nvarchar(10), Preco money)"));
    // The batches speak of Artigos for readability, but they are turned to the temporary copy made
    // above, so their updates never reach the table shared with the other tests.
    batch.replace(QStringLiteral("Artigos"), QStringLiteral("#Artigos"));
    cn->Execute(QStringLiteral("INSERT INTO #Artigos VALUES ('iso', 1)"));
    try {
      // A batch without a result gives an empty list, which joins to the empty text expected by
      // the first row.
      QCOMPARE(qxtest::rows(*cn, batch).join(';'), result);
    } catch (const Error& e) {
      QCOMPARE(QStringLiteral("error:") + e.Description, result);
    }
  }

  // An INSERT … VALUES of literals found by one scan: where the scan takes a text, the full reading
  // finds the same literals (values, kinds, signs, N prefixes); texts the scan declines are read in
  // full. The plain forms must be taken, or the scan would serve no statement.
  void scannedShapesAgreeWithTheFullReading_data() {
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("scanned");
    // T-SQL is the default dialect; the last rows ask for Access, where CDATE is taken and CONVERT
    // declined, the opposite of the T-SQL rows.
    auto t = [](const char* name, const char* sql, bool scanned, Dialect d = Dialect::TSql) {
      QTest::newRow(name) << int(d) << QString::fromUtf8(sql) << scanned;
    };
    t("copy row", "INSERT INTO [Volta] ([Id], [Nome], [Quando]) VALUES ( 1, 'Cliente 1', CONVERT(DATETIME,'2020-01-01 00:00:00',120) ) ", true);
    t("signs and decimals", "insert into T (a,b,c,d,e) values (-1.5, +2, .5, -.25, 1e3)", true);
    t("texts", "INSERT T VALUES ('', 'O''Hara', N'Ação', n'x', '´')", true);
    t("names with brackets", "INSERT INTO [a]]b].[c d] ([x]]], [VALUES]) VALUES (1, 2)", true);
    t("convert with a sized type", "INSERT INTO T (a) VALUES (CONVERT(nvarchar(10), N'abc'))", true);
    t("blanks everywhere", "  INSERT\tINTO T\r\n( a ) VALUES\n(\t- 1 , CONVERT ( DATETIME , '2020-01-01' , 120 ) )  ", false);
    t("blanks in the groups", "INSERT INTO T (a, b) VALUES ( CONVERT ( DATETIME , '2020-01-01' , 120 ) , 'x' ) ", true);
    t("negative too big for an integer", "INSERT INTO T (a) VALUES (-9223372036854775809)", false);
    // The sign is kept apart from the digits, and 9223372036854775808 alone does not fit a signed
    // 64-bit integer, although its negative does. The scan leaves the value to the full reading;
    // one less, in the next row, is taken.
    t("negative at the integer limit", "INSERT INTO T (a) VALUES (-9223372036854775808)", false);
    t("negative within the integers", "INSERT INTO T (a) VALUES (-9223372036854775807)", true);
    t("positive beyond the integer limit", "INSERT INTO T (a) VALUES (9223372036854775809)", true);
    t("null", "INSERT INTO T (a, b) VALUES (NULL, 1)", false);
    t("expression", "INSERT INTO T (a) VALUES (1 + 2)", false);
    t("hex", "INSERT INTO T (a) VALUES (0x1F)", false);
    // An exponent needs digits, so "1e" is not a complete number and the scan gives up.
    t("number glued to a word", "INSERT INTO T (a) VALUES (1e)", false);
    t("comment", "INSERT INTO T (a) VALUES (1) -- x", false);
    t("block comment", "INSERT INTO T /* VALUES ( */ (a) VALUES (1)", false);
    t("two groups", "INSERT INTO T (a) VALUES (1), (2)", false);
    t("parameter", "INSERT INTO T (a) VALUES (?)", false);
    t("semicolon", "INSERT INTO T (a) VALUES (1);", false);
    t("select", "INSERT INTO T (a) SELECT 1", false);
    t("double-quoted name", "INSERT INTO \"T\" (a) VALUES (1)", false);
    t("cast", "INSERT INTO T (a) VALUES (CAST('1' AS int))", false);
    t("cdate on the server", "INSERT INTO T (a) VALUES (CDATE('2020-01-01'))", false);
    t("convert with an expression", "INSERT INTO T (a) VALUES (CONVERT(DATETIME, '2020-01-01' + 'x', 120))", false);
    t("unclosed text", "INSERT INTO T (a) VALUES ('abc)", false);
    t("a mark character", "INSERT INTO T (a) VALUES ('a\x01n')", false);
    t("a word with a non-ASCII letter", "INSERT INTO Tabela\u00c7 (a) VALUES (1)", false);
    t("variable", "INSERT INTO T (a) VALUES (@x)", false);
    t("update", "UPDATE T SET a = 1", false);
    t("desktop copy row", "INSERT INTO [T] ([a], [b]) VALUES ( 1.5, CDATE('2020-01-02') ) ", true, Dialect::Access);
    t("desktop convert", "INSERT INTO [T] ([a]) VALUES (CONVERT(DATETIME,'2020-01-01',120))", false, Dialect::Access);
    t("desktop double-quoted text", "INSERT INTO T (a) VALUES (\"x\")", false, Dialect::Access);
  }
  // The dialect travels as an int and is cast back, which spares registering the enum with Qt's
  // type system.
  void scannedShapesAgreeWithTheFullReading() {
    QFETCH(int, dialect);
    QFETCH(QString, sql);
    QFETCH(bool, scanned);
    const Dialect d = Dialect(dialect);
    QString skeleton;
    std::vector<ShapeLiteral> fromScan, fromReading;
    QCOMPARE(scanLiteralShape(sql, d, &skeleton, &fromScan), scanned);
    // A declined text promises nothing about its skeleton or literals, so there is nothing more to
    // compare.
    if (!scanned) return;
    QVERIFY(markedLiterals(sql, d, &fromReading));
    // The sizes are compared first because the loop uses one index for both lists.
    QCOMPARE(fromScan.size(), fromReading.size());
    for (size_t k = 0; k < fromScan.size(); ++k) {
      QCOMPARE(fromScan[k].kind, fromReading[k].kind);
      QCOMPARE(fromScan[k].text, fromReading[k].text);
      // A null QString equals an empty one under ==, so the comparison of texts above would not
      // notice a difference between them.
      QCOMPARE(fromScan[k].text.isNull(), fromReading[k].text.isNull());
      QCOMPARE(fromScan[k].national, fromReading[k].national);
      QCOMPARE(fromScan[k].sign, fromReading[k].sign);
    }
  }

  // A text read on from the head remembered of the one before, into the literals of the one before,
  // gives what a scan of its own gives, whether it begins with that head or only nearly.
  void scansFromTheLastHeadAgreeWithScansOfTheirOwn() {
    // The order is part of the test: each text is scanned with the head left by the one before.
    // Some share that head, some differ from it in one character or stop short of it, and some
    // fail and are followed by a text that must still scan correctly.
    const char* const texts[] = {
        "INSERT INTO [T] ([a], [b]) VALUES (1, 'x')",
        "INSERT INTO [T] ([a], [b]) VALUES (-2.5, N'O''Hara')",
        "INSERT INTO [T] ([a], [b]) VALUES (1 + 2, 'x')",  // fails after the head
        "INSERT INTO [T] ([a], [b]) VALUES (3, '')",
        "INSERT INTO [T] ([a], [b]) VALUES (+4, 'a''b''''c')",
        "INSERT INTO [T] ([a], [b]) VALUES ('d', 5)",
        "INSERT INTO [T] ([a], [b]) VALUES",               // ends where the head did
        "INSERT INTO [T] ([a], [b]) VALUES(4, 'y')",
        "INSERT INTO [T] ([a], [b]) VALUES(5, 'z')",       // the head's last character is its "("
        "INSERT INTO [T] ([a], [b]) VALUES@(6, 'z')",
        "INSERT INTO [T] ([a], [b]) VALUESX (7, 'z')",
        "INSERT INTO [T] ([a], [b]) VALUE",
        "INSERT INTO [U] ([a]) VALUES (CONVERT(DATETIME,'2020-01-01',120))",
        "INSERT INTO [U] ([a]) VALUES (CONVERT(DATETIME,'2020-01-02',120))",
        "UPDATE T SET a = 1",
        "INSERT INTO [U] ([a]) VALUES (CONVERT(DATETIME,'2020-01-03',120))",
    };
    // These two live outside the loop on purpose, so that each scan inherits the head and the
    // literals of the previous text. The skeleton is new each time.
    QString head;
    std::vector<ShapeLiteral> literals;
    for (const char* text : texts) {
      const QString sql = QString::fromUtf8(text);
      QString skeleton, ownSkeleton;
      std::vector<ShapeLiteral> own;
      const bool scanned = scanLiteralShape(sql, Dialect::TSql, &skeleton, &literals, &head);
      QCOMPARE(scanned, scanLiteralShape(sql, Dialect::TSql, &ownSkeleton, &own));
      // The skeleton has to agree just when the scan took the text, but the literals must agree
      // even after a failure, so nothing of the previous text may linger in the reused list.
      QVERIFY2(skeleton == ownSkeleton || !scanned, text);
      QVERIFY2(literals == own, text);
    }
  }

  // Two texts share a skeleton only when they differ in their literals' values alone.
  void skeletonsPartStatementsOfOtherShapes() {
    auto skeletonOf = [](const char* sql) {
      QString skeleton;
      std::vector<ShapeLiteral> literals;
      return scanLiteralShape(QString::fromUtf8(sql), Dialect::TSql, &skeleton, &literals) ? skeleton : QStringLiteral("<none>");
    };
    QCOMPARE(skeletonOf("INSERT INTO T (a, b) VALUES (1, 'x')"), skeletonOf("INSERT INTO T (a, b) VALUES (2.75e-3, 'O''Hara')"));
    QCOMPARE(skeletonOf("INSERT INTO T (a) VALUES (CONVERT(DATETIME,'2020-01-01',120))"),
             skeletonOf("INSERT INTO T (a) VALUES (CONVERT(DATETIME,'1999-12-31 23:59:59',120))"));
    // Each pair differs in something that must keep the statements apart: the kind of a literal,
    // its N prefix, its sign, a name or a style. The style 120 or 103 counts as part of the shape,
    // unlike the date text beside it.
    const char* const differ[][2] = {
        {"INSERT INTO T (a) VALUES (1)", "INSERT INTO T (a) VALUES ('1')"},
        {"INSERT INTO T (a) VALUES ('1')", "INSERT INTO T (a) VALUES (N'1')"},
        {"INSERT INTO T (a) VALUES (1)", "INSERT INTO T (a) VALUES (-1)"},
        {"INSERT INTO T (a) VALUES (1)", "INSERT INTO U (a) VALUES (1)"},
        {"INSERT INTO T (a) VALUES (CONVERT(DATETIME,'x',120))", "INSERT INTO T (a) VALUES (CONVERT(DATETIME,'x',103))"},
        {"INSERT INTO [a b] (a) VALUES (1)", "INSERT INTO [a]] b] (a) VALUES (1)"},
    };
    for (const auto& pair : differ) QVERIFY2(skeletonOf(pair[0]) != skeletonOf(pair[1]), pair[1]);
  }

  // A real a bound literal stands for is the double SQLite reads from the shortest text of the
  // value (the text a folded literal is written with), whether or not that text is made: values of
  // every magnitude, with trailing zeros, up to four decimals and beyond, at 2^53 and past it.
  void realsBoundAsTheirTextReads() {
    QList<double> values = {0.0, -0.0, 0.5, -0.5, 1e-4, 1.2e-4, 0.0001, 0.00015, 120000, 1e5, 1e14, 1e15, 1.5e10,
                            1234567000, 12345678901234.5, 9007199254740991.0, 9007199254740992.0, 9007199254740994.0,
                            0.1 + 0.2, 834979.56843811, -65982.317477564, 1e300, 5e-324, 2.2250738585072014e-308};
    // The fixed seed gives the same numbers on every run, so a failure can be repeated.
    QRandomGenerator random(11);
    for (int k = 0; k < 5000; ++k) {
      // Every fourth number is multiplied by 2^23. As the random part stays below 2^30, the
      // product stays below 2^53 and is still an exact integer.
      const double whole = double(random.bounded(1 << 30)) * (k % 4 == 0 ? 8388608.0 : 1.0);
      // Between 0 and 6 decimals, so the values fall on both sides of four decimals. Dividing by
      // ten step by step also brings in rounding that a direct literal would not have.
      const int decimals = random.bounded(7);
      double d = whole;
      for (int i = 0; i < decimals; ++i) d /= 10;
      values << (k % 2 ? -d : d) << random.generateDouble() * std::pow(10.0, random.bounded(30) - 10);
    }
    for (double d : values) {
      // The expected value comes from SQLite itself reading the shortest text, not from Qt, since
      // the two readers may differ in the last bit.
      const double expected = m_session->sqliteReal(QString::number(d, 'g', QLocale::FloatingPointShortest));
      const double bound = m_session->realAsWritten(d);
      // The bytes are compared because == would call 0.0 and -0.0 equal. The message shows 17
      // digits, enough to identify any double.
      QVERIFY2(std::memcmp(&expected, &bound, sizeof d) == 0, qPrintable(QString::number(d, 'g', 17)));
    }
  }

  void variablesLiveForTheirBatch() {
    auto cn = qxtest::connect(QStringLiteral("Vendas"));
    // The batch has no separators: @n becomes 41, then 41 + 1 is converted to '42' and joined to
    // 'x'. The same connection then asks for @t in a new batch, where it must be undeclared.
    QCOMPARE(qxtest::rows(*cn, "DECLARE @n int, @t nvarchar(10) SET @n = 41 SET @t = 'x' + CONVERT(varchar, @n + 1) SELECT @t"),
             QStringList{"x42"});
    try {
      cn->Execute(QStringLiteral("SELECT @t"));
      QFAIL("a variable of another batch");
    } catch (const Error& e) {
      QCOMPARE(e.NativeError, 137L);
    }
  }
};

QX_TEST_MAIN(tst_FrontEnd)
#include "tst_FrontEnd.moc"
