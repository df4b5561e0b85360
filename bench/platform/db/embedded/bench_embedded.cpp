// The embedded server's cost over SQLite itself, measured in one run:
//  1. INSERT INTO … SELECT of a million rows through the data layer and the T-SQL front end,
//     against the same statement run directly on SQLite on the same file (target: below 1.2);
//  2. the front end's rewriting of the console's own statements, against SQLite's prepare of the
//     rewritten text: the first time (target: below 2) and again (target: below 1.1); a join with
//     ISNULL opened through Connection and Recordset again and again, against SQLite preparing
//     and stepping its rewritten text (target: below 2); the console's list of databases against
//     the same rows from a plain table (target: below 5);
//  3. dates: a million rows with a date column read through a Recordset against SQLite's own read
//     of the same columns as C values (the date left a text), and CONVERT, DATEPART and DATEADD
//     against SQLite's strftime and datetime doing the same conversion (target: below 2);
//  4. single-row write transactions through the server's file layer, which checks before each that
//     the database's files are still the ones it opened, against SQLite's own layer (target: below
//     1.1 while the folder is unchanged).

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QElapsedTimer>
#include <ctime>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"
#include "platform/db/embedded/Rewriter.h"
#include "platform/db/embedded/ServerVfs.h"
#include "platform/db/embedded/Session.h"

namespace admin = qx::db::embedded::admin;
using namespace qx::db::embedded;

namespace {

constexpr int kRows = 1000000;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double elapsedMs(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Processor time of this thread in milliseconds: what the work costs, whatever else the machine runs.
double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Steps a statement to its end reading its first column as text; processor milliseconds.
double stepAll(sqlite3* h, const QString& sql, qint64* checksum) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare16_v2(h, sql.utf16(), -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "prepare failed: %s\n%s\n", sqlite3_errmsg(h), sql.toUtf8().constData());
    return 0;
  }
  const double start = cpuMs();
  while (sqlite3_step(st) == SQLITE_ROW) *checksum += sqlite3_column_bytes(st, 0) + sqlite3_column_text(st, 0)[0];
  const double ms = cpuMs() - start;
  sqlite3_finalize(st);
  return ms;
}

const char* const kStatements[] = {
    "SELECT NAME FROM MASTER..SYSDATABASES ORDER BY NAME",
    "SELECT TOP 1 Listagens.NumListagem FROM Listagens",
    "SELECT * FROM Listagens WHERE ( TodosListagem = 1 OR  NumListagem IN (  SELECT NumListagem FROM UserLista WHERE CodUser = 'ANA'"
    "AND ISNULL(Registo,'') <> 'M' AND ISNULL(Registo,'') <> 'L'  )  ) AND NumListagem = 5",
    "SELECT * FROM Listagens WHERE NumListagem = 5",
    "SELECT NumListagem, DescListagem FROM Listagens ORDER BY NUMListagem",
    "UPDATE Listagens SET NumListagem = 5 WHERE NumListagem = 5",
    "DELETE FROM UserLista WHERE NumListagem = 5 AND ISNULL(Registo,'') <> 'M' AND ISNULL(Registo,'') <> 'L'",
    "INSERT INTO UserLista (NumListagem, CodUser, Registo) VALUES (5, 'ANA', '')",
    "SELECT *  FROM [Bench]..Layout  WHERE IdForm = 1 AND UsoLayout = 0 AND ( CodUsr = 'KWRV'  OR CodUSR = 'ANA' )  ORDER BY PrivLayout DESC, IdLayout",
    "UPDATE layOut SET PrivLayout = Privlayout  WHERE IdLayout = 1 AND PrivLayout = 1  AND CodUsr = 'ANA'",
    "SELECT DATABASEPROPERTYEX('Bench', 'Status' ) AS sStatus",
    "SELECT S.FILENAME, FILEID  FROM MASTER..SYSDATABASES AS M  INNER JOIN master..sysaltfiles AS S ON M.DBID = S.DBID  WHERE M.NAME = 'Bench'",
    "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES ORDER BY TABLE_NAME",
    " SELECT TABLE_NAME AS NOME  FROM INFORMATION_SCHEMA.TABLES  WHERE TABLE_TYPE = 'BASE TABLE'  AND TABLE_NAME NOT LIKE 'DT%'"
    " AND ( TABLE_NAME LIKE 'ACU%' OR SUBSTRING(TABLE_NAME,1,2) =  'Z_'  OR TABLE_NAME LIKE 'MAPAIVA%' )  ORDER BY TABLE_NAME ",
    "SELECT * FROM SYSINDEXES WHERE ID = OBJECT_ID('Listagens') AND INDID > 0 AND INDID < 255 ",
    " SELECT CAST(sysfiles.size/128.0 AS int) AS FileSize, Sysfiles.name AS LogicalFileName, sysfiles.filename AS PhysicalFileName,"
    " CONVERT(sysname,DatabasePropertyEx('Bench','Status')) AS Status,"
    " CAST(sysfiles.size/128.0 - CAST(FILEPROPERTY(sysfiles.name,  'SpaceUsed' ) AS int)/128.0 AS int) AS FreeSpaceMB,"
    " CAST(100 * (CAST (((sysfiles.size/128.0 - CAST(FILEPROPERTY(sysfiles.name, 'SpaceUsed') AS int)/128.0) / (sysfiles.size/128.0))"
    "  AS decimal(4,2))) AS varchar(8)) + '%' AS FreeSpacePct, GETDATE() as PollDate  FROM sysfiles ORDER BY FILEID",
    "SELECT TOP 5 AnoEmpCtb as Ano, LigacaoCTB as BD FROM AnosInfo  WHERE AnoEmpCtb <= '2025' AND IdEmpCtb = 1 ORDER BY AnoEmpCtb DESC ",
    "INSERT INTO InfoBase (DataST, HoraSt, UserST,  LocalST, IdRefST, EstadoST, DescSt,  ValorST, ObsST ) SELECT  CONVERT(NVARCHAR(10), getdate(), 120),"
    " CONVERT(NVARCHAR(5), getdate(), 108), 'ANA', -2, IdOrdem, EstadoOrdem, 'ENVIAR PRODUÇÃO', 0, ''  FROM OrdemProducao  WHERE TipodestOrdem = 2 AND IdEntidade = 7",
    "SELECT FI.TipoFaseIN, FI.IdProduto, FI.QT FROM Produto AS P (nolock)  INNER JOIN FolhaProducao AS FP (nolock) ON P.IdFolhaRef = FP.IdFolha "
    " INNER JOIN FolhaFase AS FF (nolock) ON FP.IdFolha = FF.IdFolha  INNER JOIN FolhaFase_IN AS FI (nolock) ON FF.IdFase = FI.IdFase "
    " WHERE P.IdProduto = 5 AND FI.TabFaseIN = 0 AND FI.TipoFaseIN IN ( 4 ) ",
    "UPDATE Z_RES SET QtNec = QtNec + 2.5 WHERE Idprod = 5 AND Tipo = 1",
};

const char* const kTables =
    "CREATE TABLE Listagens (NumListagem int NOT NULL, DescListagem nvarchar(100), TodosListagem smallint, Registo nvarchar(10));"
    "CREATE TABLE UserLista (CodUser nvarchar(10), NumListagem int, Registo nvarchar(10));"
    "CREATE TABLE Layout (IdLayout int IDENTITY(1,1), IdForm int, UsoLayout smallint, CodUsr nvarchar(10), PrivLayout smallint);"
    "CREATE TABLE AnosInfo (IdEmpCtb int, AnoEmpCtb nvarchar(4), LigacaoCTB nvarchar(50));"
    "CREATE TABLE InfoBase (IdST int IDENTITY(1,1), DataST nvarchar(10), HoraST nvarchar(10), UserST nvarchar(10), LocalST smallint,"
    " IdRefST int, EstadoST smallint, DescST nvarchar(50), ValorST money, ObsST nvarchar(250));"
    "CREATE TABLE OrdemProducao (IdOrdem int, EstadoOrdem smallint, TipodestOrdem smallint, IdEntidade int);"
    "CREATE TABLE Produto (IdProduto int, IdFolhaRef int);"
    "CREATE TABLE FolhaProducao (IdFolha int);"
    "CREATE TABLE FolhaFase (IdFase int, IdFolha int);"
    "CREATE TABLE FolhaFase_IN (IdFaseIN int, IdFase int, IdProduto int, QT money, TabFaseIN smallint, TipoFaseIN smallint);"
    "CREATE TABLE Z_RES (IDPROD INT, QTNEC MONEY, Tipo SmallInt)";

} // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  qputenv("QX_EMBEDDED_ROOT", dir.path().toLocal8Bit());
  admin::createServer("BENCH");
  admin::createLogin("BENCH", "sa", "bench");
  const QString file = admin::createDatabase("BENCH", "Bench");
  qx::db::Connection cn;
  cn.Open(admin::connectionString("BENCH", "sa", "bench", "Bench"));
  cn.Execute("CREATE TABLE Src (Id int, Nome nvarchar(40), Preco money, Data datetime)");
  cn.Execute("CREATE TABLE Dst (Id int, Nome nvarchar(40), Preco money, Data datetime)");
  cn.Execute("CREATE TABLE Dst2 (Id int, Nome nvarchar(40), Preco money, Data datetime)");

  sqlite3* direct = nullptr;
  sqlite3_open_v2(file.toUtf8().constData(), &direct, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(direct, 30000);
  sqlite3_exec(direct,
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)"
               " INSERT INTO Src SELECT i, 'Artigo ' || i, i * 0.25, '2024-05-01 10:00:00' FROM n",
               nullptr, nullptr, nullptr);

  // 1. a million rows copied
  std::vector<double> layer, bare;
  for (int round = 0; round < 3; ++round) {
    QElapsedTimer t;
    t.start();
    const long n = cn.Execute("INSERT INTO Dst (Id, Nome, Preco, Data) SELECT Id, Nome, Preco, Data FROM Src");
    layer.push_back(elapsedMs(t));
    if (n != kRows) std::fprintf(stderr, "the layer copied %ld rows\n", n);
    t.restart();
    sqlite3_exec(direct, "INSERT INTO Dst2 (Id, Nome, Preco, Data) SELECT Id, Nome, Preco, Data FROM Src", nullptr, nullptr, nullptr);
    bare.push_back(elapsedMs(t));
    cn.Execute("DELETE FROM Dst");
    sqlite3_exec(direct, "DELETE FROM Dst2", nullptr, nullptr, nullptr);
  }
  const double copyRatio = median(layer) / median(bare);
  std::printf("INSERT INTO … SELECT de %d linhas: camada de dados e servidor integrado %.1f ms, SQLite directo %.1f ms, razão %.3f (objectivo < 1.2)\n",
              kRows, median(layer), median(bare), copyRatio);
  sqlite3_close(direct);
  cn.Close();

  // 2. the front end's rewrite against SQLite's prepare of what it wrote
  Session session;
  session.open(qx::db::ConnectionString::parse(admin::connectionString("BENCH", "sa", "bench", "Bench")), {}, {}, 15);
  for (const QString& sql : QString::fromLatin1(kTables).split(';')) session.execute(sql, {}, 30);
  std::vector<QString> rewritten;
  std::vector<Statement> parsed;
  for (const char* s : kStatements) {
    int params = 0;
    auto statements = splitBatch(tokenize(QString::fromUtf8(s), Dialect::TSql, &params));
    parsed.push_back(statements.front());
    rewritten.push_back(translate(statements.front(), session).sql.join(QStringLiteral("; ")));
  }
  sqlite3* h = session.handle();
  sqlite3_set_authorizer(h, nullptr, nullptr);
  constexpr int kTimes = 200;
  // the first time: read and rewritten as a statement never seen (the tables' columns are known);
  // five rounds, the two sides one after the other, the best round of each kept (what the work
  // costs, not what the machine's other work added to it)
  double rewriteMs = 1e300, prepareMs = 1e300;
  for (int round = 0; round < 5; ++round) {
    double start = cpuMs();
    for (int k = 0; k < kTimes; ++k)
      for (const char* s : kStatements) {
        int params = 0;
        auto statements = splitBatch(tokenize(QString::fromUtf8(s), Dialect::TSql, &params));
        RewriteSlot fresh;
        session.rewrite(statements.front(), &fresh);
      }
    rewriteMs = std::min(rewriteMs, cpuMs() - start);
    start = cpuMs();
    for (int k = 0; k < kTimes; ++k)
      for (const QString& sql : rewritten) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare16_v2(h, sql.utf16(), -1, &st, nullptr) != SQLITE_OK)
          std::fprintf(stderr, "prepare failed: %s\n%s\n", sqlite3_errmsg(h), sql.toUtf8().constData());
        sqlite3_finalize(st);
      }
    prepareMs = std::min(prepareMs, cpuMs() - start);
  }
  std::printf("Reescrita de %zu instruções da consola (%d vezes, melhor de 5), primeira vez: front end %.1f ms, prepare do SQLite %.1f ms, "
              "razão %.3f (objectivo < 2)\n",
              std::size(kStatements), kTimes, rewriteMs, prepareMs, rewriteMs / prepareMs);
  double start = cpuMs();
  for (int k = 0; k < kTimes; ++k)
    for (const char* s : kStatements) {
      int params = 0;
      const auto batch = session.parseBatch(QString::fromUtf8(s), &params);
      session.rewrite(batch->statements.front(), &batch->rewrites.front());
    }
  const double keptMs = cpuMs() - start;
  std::printf("Reescrita das mesmas instruções outra vez: front end %.1f ms, prepare do SQLite %.1f ms, razão %.3f (objectivo < 1.1)\n",
              keptMs, prepareMs, keptMs / prepareMs);

  {
    // a join with ISNULL, opened again and again as the console does
    qx::db::Connection cn2;
    cn2.Open(admin::connectionString("BENCH", "sa", "bench", "Bench"));
    cn2.Execute("CREATE TABLE Clientes (Id int, Nome nvarchar(40), Zona int)");
    cn2.Execute("CREATE TABLE Zonas (Zona int, Descricao nvarchar(40))");
    for (int i = 1; i <= 20; ++i) {
      cn2.Execute(QStringLiteral("INSERT INTO Clientes VALUES (%1, 'Cliente %1', %2)").arg(i).arg(i % 4));
      if (i <= 3) cn2.Execute(QStringLiteral("INSERT INTO Zonas VALUES (%1, 'Zona %1')").arg(i));
    }
    const QString join = QStringLiteral("SELECT C.Id, C.Nome, ISNULL(Z.Descricao, '') AS Zona FROM Clientes C"
                                        " LEFT JOIN Zonas Z ON Z.Zona = C.Zona WHERE C.Id <= 20 ORDER BY C.Id");
    int params = 0;
    const QString rewrittenJoin =
        translate(splitBatch(tokenize(join, Dialect::TSql, &params)).front(), session).sql.join(QStringLiteral("; "));
    constexpr int kOpens = 2000;
    double layerMs = 1e300, bareMs = 1e300;
    qint64 c1 = 0, c2 = 0;
    for (int round = 0; round < 3; ++round) {
      double start = cpuMs();
      for (int k = 0; k < kOpens; ++k) {
        qx::db::Recordset rs;
        rs.Open(join, cn2, qx::db::adOpenForwardOnly, qx::db::adLockReadOnly);
        for (; !rs.Eof(); rs.MoveNext()) c1 += rs.Fields(0).Value().toInt() + rs.Fields(2).Value().toString().size();
      }
      layerMs = std::min(layerMs, cpuMs() - start);
      start = cpuMs();
      for (int k = 0; k < kOpens; ++k) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare16_v2(h, rewrittenJoin.utf16(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
          const QString zona(reinterpret_cast<const QChar*>(sqlite3_column_text16(st, 2)), sqlite3_column_bytes16(st, 2) / 2);
          c2 += sqlite3_column_int(st, 0) + zona.size();
        }
        sqlite3_finalize(st);
      }
      bareMs = std::min(bareMs, cpuMs() - start);
    }
    if (c1 != c2) std::fprintf(stderr, "join checksums differ: %lld %lld\n", c1, c2);
    std::printf("Junção com ISNULL aberta %d vezes (Connection e Recordset): %.1f ms, SQLite prepare e leitura %.1f ms, razão %.3f "
                "(objectivo < 2)\n",
                kOpens, layerMs, bareMs, layerMs / bareMs);

    // the console's list of databases against the same names in a plain table
    for (const char* name : {"Loja1", "Loja2", "Loja3", "Loja4", "Loja5"}) admin::createDatabase("BENCH", QString::fromLatin1(name));
    cn2.Execute("CREATE TABLE Nomes (Nome nvarchar(128))");
    const QStringList names = [&] {
      QStringList out;
      auto rs = cn2.ExecuteRecordset("SELECT NAME FROM MASTER..SYSDATABASES ORDER BY NAME");
      for (; !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).Value().toString();
      return out;
    }();
    for (const QString& n : names) cn2.Execute(QStringLiteral("INSERT INTO Nomes VALUES ('%1')").arg(n));
    double catalogMs = 1e300, plainMs = 1e300;
    for (int round = 0; round < 3; ++round) {
      for (int which = 0; which < 2; ++which) {
        const double start = cpuMs();
        for (int k = 0; k < kOpens; ++k) {
          qx::db::Recordset rs;
          rs.Open(which ? QStringLiteral("SELECT Nome FROM Nomes ORDER BY Nome") : QStringLiteral("SELECT NAME FROM MASTER..SYSDATABASES ORDER BY NAME"),
                  cn2, qx::db::adOpenForwardOnly, qx::db::adLockReadOnly);
          for (; !rs.Eof(); rs.MoveNext()) c1 += rs.Fields(0).Value().toString().size();
        }
        (which ? plainMs : catalogMs) = std::min(which ? plainMs : catalogMs, cpuMs() - start);
      }
    }
    std::printf("Lista das %lld bases de dados lida %d vezes: catálogo %.1f ms, tabela simples %.1f ms, razão %.3f (objectivo < 5)\n",
                qlonglong(names.size()), kOpens, catalogMs, plainMs, catalogMs / plainMs);
  }

  // 3. dates
  {
    // a different date on every row
    session.execute(QStringLiteral("CREATE TABLE Datas (Id int, Nome nvarchar(40), Preco money, Data datetime)"), {}, 30);
    sqlite3_exec(h,
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)"
                 " INSERT INTO Datas SELECT i, 'Artigo ' || i, i * 0.25,"
                 " strftime('%Y-%m-%d %H:%M:%S', '2000-01-01', '+' || (i * 37) || ' minutes') FROM n",
                 nullptr, nullptr, nullptr);
    qx::db::Connection reader;
    reader.Open(admin::connectionString("BENCH", "sa", "bench", "Bench"));
    double layerMs = 1e300, bareMs = 1e300;
    qint64 c1 = 0, c2 = 0;
    for (int round = 0; round < 3; ++round) {
      c1 = c2 = 0;
      double start = cpuMs();
      qx::db::Recordset rs;
      rs.Open(QStringLiteral("SELECT Id, Nome, Preco, Data FROM Datas"), reader, qx::db::adOpenForwardOnly, qx::db::adLockReadOnly);
      for (; !rs.Eof(); rs.MoveNext()) {
        const QDateTime d = rs.Fields(3).Value().toDateTime();
        c1 += rs.Fields(0).Value().toInt() + qint64(rs.Fields(2).Value().toDouble()) + rs.Fields(1).Value().toString().size() +
              d.date().day() + d.time().minute();
      }
      layerMs = std::min(layerMs, cpuMs() - start);
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(h, "SELECT Id, Nome, Preco, Data FROM Datas", -1, &st, nullptr);
      start = cpuMs();
      while (sqlite3_step(st) == SQLITE_ROW) {
        // the values in the driver's own C forms: a number, a text, a number and the date's text
        const QString name(reinterpret_cast<const QChar*>(sqlite3_column_text16(st, 1)), sqlite3_column_bytes16(st, 1) / 2);
        const auto* date = sqlite3_column_text(st, 3);
        c2 += sqlite3_column_int(st, 0) + qint64(sqlite3_column_double(st, 2)) + name.size() +
              (date[8] - '0') * 10 + (date[9] - '0') + (date[14] - '0') * 10 + (date[15] - '0');
      }
      bareMs = std::min(bareMs, cpuMs() - start);
      sqlite3_finalize(st);
    }
    if (c1 != c2) std::fprintf(stderr, "checksums differ: %lld %lld\n", c1, c2);
    std::printf("Leitura de %d linhas com uma coluna de data (melhor de 3, tempo de processador): Recordset %.1f ms, "
                "SQLite directo (valores em C, a data como texto) %.1f ms, razão %.3f\n",
                kRows, layerMs, bareMs, layerMs / bareMs);

    const struct {
      const char* what;
      const char* tsql;
      const char* sqlite;
    } conversions[] = {
        {"CONVERT(nvarchar(10), Data, 103)", "SELECT CONVERT(nvarchar(10), Data, 103) FROM Datas", "SELECT strftime('%d/%m/%Y', Data) FROM Datas"},
        {"CONVERT(nvarchar(19), Data, 120)", "SELECT CONVERT(nvarchar(19), Data, 120) FROM Datas", "SELECT strftime('%Y-%m-%d %H:%M:%S', Data) FROM Datas"},
        {"DATEPART(month, Data)", "SELECT DATEPART(month, Data) FROM Datas", "SELECT CAST(strftime('%m', Data) AS int) FROM Datas"},
        {"DATEADD(day, 1, Data)", "SELECT DATEADD(day, 1, Data) FROM Datas", "SELECT datetime(Data, '+1 day') FROM Datas"},
    };
    for (const auto& c : conversions) {
      int params = 0;
      auto statements = splitBatch(tokenize(QString::fromUtf8(c.tsql), Dialect::TSql, &params));
      const QString ours = translate(statements.front(), session).sql.join(QStringLiteral("; "));
      double oursMs = 1e300, theirsMs = 1e300;
      qint64 k1 = 0, k2 = 0;
      for (int round = 0; round < 3; ++round) {
        oursMs = std::min(oursMs, stepAll(h, ours, &k1));
        theirsMs = std::min(theirsMs, stepAll(h, QString::fromUtf8(c.sqlite), &k2));
      }
      std::printf("%-34s %d linhas: servidor integrado %.1f ms, SQLite %.1f ms, razão %.3f (objectivo < 2)\n", c.what,
                  kRows, oursMs, theirsMs, oursMs / theirsMs);
    }
  }

  // 4. write transactions of one row each through the two file layers, in WAL mode, written
  // through to the disk at checkpoints only (as desktop files are: the check's share is then at its
  // largest; processor time, so the check's system calls count and the disk's waits do not). The
  // check costs one stat of the folder while nothing was created, removed or renamed in it for a
  // few seconds, and three more otherwise: measured both ways.
  {
    auto openWith = [&](const QString& name, const char* vfs) {
      sqlite3* db = nullptr;
      sqlite3_open_v2((dir.path() + '/' + name).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
      sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE T (Id int, Nome text)", nullptr, nullptr, nullptr);
      return db;
    };
    sqlite3* guarded = openWith(QStringLiteral("guardado.db"), serverVfs());
    sqlite3* plain = openWith(QStringLiteral("simples.db"), "unix");
    constexpr int kWrites = 20000;
    auto writeAll = [&](sqlite3* db) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?, 'Artigo')", -1, &st, nullptr);
      const double start = cpuMs();
      for (int k = 0; k < kWrites; ++k) {
        sqlite3_bind_int(st, 1, k);
        if (sqlite3_step(st) != SQLITE_DONE) std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(st);
      }
      const double ms = cpuMs() - start;
      sqlite3_finalize(st);
      return ms;
    };
    for (const bool settled : {true, false}) {
      if (settled) QThread::sleep(4);
      double guardedMs = 1e300, plainMs = 1e300;
      for (int round = 0; round < 5; ++round) {
        if (!settled) QDir(dir.path()).mkdir(QStringLiteral("pasta-%1").arg(round));  // the folder changes
        guardedMs = std::min(guardedMs, writeAll(guarded));
        plainMs = std::min(plainMs, writeAll(plain));
      }
      std::printf("%d transacções de escrita de uma linha, pasta %s (melhor de 5, tempo de processador): camada de ficheiros do "
                  "servidor %.1f ms, do SQLite %.1f ms (%.1f µs a mais por transacção), razão %.3f%s\n",
                  kWrites, settled ? "inalterada" : "alterada há pouco", guardedMs, plainMs, (guardedMs - plainMs) * 1000 / kWrites,
                  guardedMs / plainMs, settled ? " (objectivo < 1.1)" : "");
    }
    sqlite3_close(guarded);
    sqlite3_close(plain);
  }
  return 0;
}
