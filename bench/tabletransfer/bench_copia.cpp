// The table copy engine against SQLite's own copy (ATTACH + INSERT … SELECT) on the same files, in one
// run, rounds interleaved, the best round of each kept:
//  - table-copy-500k: a desktop file's table of 500,000 rows copied whole into another desktop file
//    (code 0, in a transaction on the destination, as the package export runs it);
//  - table-copy-growth: the cost per row of that copy at 500,000 rows over its cost at 20,000;
//  - table-import-100k: a desktop file's table of 100,000 rows imported into an empty company table
//    with an identity column (code 3, as the table import window runs it: IDENTITY_INSERT on, one
//    server transaction).
// Times are processor time of this process (the server runs inside it), so that the figures do not
// follow the load of other programs. QX_BENCH_COPIA_LINHAS and QX_BENCH_IMPORTACAO_LINHAS give other
// sizes (a profiler's shorter run), QX_BENCH_VOLTAS the rounds.

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/embedded/Admin.h"
#include "tabletransfer/cls2004Tabelas.h"

namespace admin = qx::db::embedded::admin;
using qx::db::Connection;

namespace {

const char* const kServidor =
    "CREATE TABLE %1 (Id int %2 NOT NULL, Pequeno smallint, Real1 real, Dobro float, Valor money, Byte1 tinyint,"
    " Preco decimal(12,4), Quando datetime, Nome nvarchar(40), Notas ntext)";
const char* const kFicheiro =
    "CREATE TABLE [%1] (Id INTEGER, Pequeno SHORT, Real1 DOUBLE, Dobro DOUBLE, Valor CURRENCY, Byte1 BYTE,"
    " Preco DOUBLE, Quando DATE, Nome TEXT (40), Notas MEMO)";

double agora() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

QString ligacaoFicheiro(const QString& caminho) {
  return QStringLiteral("DSN=RORADO;DBQ=") + qx::db::ConnectionString::quoteValue(caminho);
}

QString ficheiroVazio(const QString& caminho) {
  QFile::remove(caminho);
  QFile(caminho).open(QIODevice::WriteOnly);
  return caminho;
}

void apagarFicheiro(const QString& caminho) {
  for (const char* sufixo : {"", "-wal", "-shm", "-journal"}) QFile::remove(caminho + QLatin1String(sufixo));
}

void executar(sqlite3* h, const QString& sql) {
  char* erro = nullptr;
  if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &erro) != SQLITE_OK)
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), erro);
  sqlite3_free(erro);
}

// The journal beside a file folded back into it, so that no timed copy pays for the last one's.
void checkpoint(const QString& ficheiro) {
  sqlite3* h = nullptr;
  sqlite3_open_v2(ficheiro.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(h, 30000);
  executar(h, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  sqlite3_close(h);
}

// SQLite's own copy: the destination file opened, the source file attached, one INSERT … SELECT in
// a transaction. Times the statement and its commit.
double copiaDirecta(const QString& destino, const QString& tabelaDestino, const QString& origem, const QString& tabelaOrigem) {
  sqlite3* h = nullptr;
  sqlite3_open_v2(destino.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(h, 30000);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "ATTACH DATABASE ? AS origem", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, origem.toUtf8().constData(), -1, SQLITE_TRANSIENT);
  sqlite3_step(st);
  sqlite3_finalize(st);
  const double inicio = agora();
  executar(h, QStringLiteral("BEGIN"));
  executar(h, QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM origem.\"%2\"").arg(tabelaDestino, tabelaOrigem));
  executar(h, QStringLiteral("COMMIT"));
  const double ms = agora() - inicio;
  sqlite3_close(h);
  return ms;
}

// The engine's copy of code 0 between two desktop files, in a transaction on the destination.
double copiaMotor(const QString& origem, const QString& destino, const QString& tabela) {
  Connection ori, dest;
  ori.Open(ligacaoFicheiro(origem));
  dest.Open(ligacaoFicheiro(destino));
  cls2004Tabelas t;
  t.setAdoOri(&ori);
  t.setAdoDest(&dest);
  t.setTipoBDOri(cls2004Tabelas::BDAccess);
  t.setTipoBDDest(cls2004Tabelas::BDAccess);
  const double inicio = agora();
  dest.BeginTrans();
  if (!t.OperacaoTabela(tabela, tabela, cls2004Tabelas::OpCopiarTabela)) std::fprintf(stderr, "%s\n", qPrintable(t.MsgErro()));
  dest.CommitTrans();
  return agora() - inicio;
}

// The engine's import of code 3, as the table import window runs it.
double importacaoMotor(const QString& origem, const QString& ligacao, const QString& tabelaOrigem, const QString& tabela) {
  Connection ori, bd;
  ori.Open(ligacaoFicheiro(origem));
  bd.Open(ligacao);
  cls2004Tabelas t;
  t.setAdoOri(&ori);
  t.setAdoDest(&bd);
  t.setTipoBDOri(cls2004Tabelas::BDAccess);
  t.setTipoBDDest(cls2004Tabelas::BDSQLServer);
  const double inicio = agora();
  bd.Execute(QStringLiteral("SET IDENTITY_INSERT ") + cls2004Tabelas::NomeSQL(tabela) + QStringLiteral(" ON"));
  bd.BeginTrans();
  QString chave;
  if (!t.OperacaoTabela(tabelaOrigem, tabela, cls2004Tabelas::OpInserirDados, QString(), chave))
    std::fprintf(stderr, "%s\n", qPrintable(t.MsgErro()));
  bd.CommitTrans();
  bd.Execute(QStringLiteral("SET IDENTITY_INSERT ") + cls2004Tabelas::NomeSQL(tabela) + QStringLiteral(" OFF"));
  return agora() - inicio;
}

int tamanho(const char* variavel, int normal) {
  const int n = qEnvironmentVariableIntValue(variavel);
  return n > 0 ? n : normal;
}

} // namespace

int main(int argc, char* argv[]) {
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
  QCoreApplication app(argc, argv);
  const int grande = tamanho("QX_BENCH_COPIA_LINHAS", 500000);
  const int pequeno = std::min(20000, grande);
  const int importacao = tamanho("QX_BENCH_IMPORTACAO_LINHAS", 100000);
  const int voltas = tamanho("QX_BENCH_VOLTAS", 3);

  QTemporaryDir pasta;
  qputenv("QX_EMBEDDED_ROOT", pasta.path().toLocal8Bit());
  admin::createServer(QStringLiteral("BENCH"));
  admin::createLogin(QStringLiteral("BENCH"), QStringLiteral("sa"), QStringLiteral("bench"));
  const QString dados = admin::createDatabase(QStringLiteral("BENCH"), QStringLiteral("Bench"));
  const QString ligacao = admin::connectionString(QStringLiteral("BENCH"), QStringLiteral("sa"), QStringLiteral("bench"), QStringLiteral("Bench"));

  // The source tables: made on the server by one INSERT … SELECT, then moved into the source file
  // by SQLite (the values as the server keeps them; the file's columns of its own types).
  const QString origem = ficheiroVazio(pasta.path() + QStringLiteral("/Origem.mdb"));
  const int tamanhos[] = {pequeno, grande, importacao};
  QSet<int> feitas;
  {
    Connection cn, acc;
    cn.Open(ligacao);
    acc.Open(ligacaoFicheiro(origem));
    cn.Execute(QStringLiteral("CREATE TABLE Dez (d int)"));
    for (int i = 0; i < 10; ++i) cn.Execute(QStringLiteral("INSERT INTO Dez VALUES (%1)").arg(i));
    for (int n : tamanhos) {
      const QString fonte = QStringLiteral("Fonte%1").arg(n);
      if (feitas.contains(n)) continue;
      feitas.insert(n);
      cn.Execute(QString::fromLatin1(kServidor).arg(fonte, QString()));
      cn.Execute(QStringLiteral(
          "INSERT INTO %1 SELECT Id, Id %% 1000, Id * 0.5, Id * 1.25, Id * 0.01, Id %% 200, Id / 7.0,"
          " DATEADD(day, Id %% 1000, '2020-01-01'), 'Cliente ' + CONVERT(nvarchar(10), Id), 'Nota do registo ' + CONVERT(nvarchar(10), Id)"
          " FROM (SELECT 100000 * a.d + 10000 * b.d + 1000 * c.d + 100 * e.d + 10 * f.d + g.d AS Id"
          " FROM Dez a, Dez b, Dez c, Dez e, Dez f, Dez g) AS N WHERE Id < %2").arg(fonte).arg(n).replace(QStringLiteral("%%"), QStringLiteral("%")));
      acc.Execute(QString::fromLatin1(kFicheiro).arg(fonte));
    }
  }
  {
    sqlite3* h = nullptr;
    sqlite3_open_v2(origem.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    executar(h, QStringLiteral("ATTACH DATABASE '%1' AS servidor").arg(dados));
    executar(h, QStringLiteral("BEGIN"));
    for (int n : feitas) executar(h, QStringLiteral("INSERT INTO main.Fonte%1 SELECT * FROM servidor.Fonte%1").arg(n));
    executar(h, QStringLiteral("COMMIT"));
    sqlite3_close(h);
  }

  const double infinito = 1e300;
  double motor[2] = {infinito, infinito}, directa[2] = {infinito, infinito};
  double importar = infinito, importarDirecta = infinito;
  for (int v = 0; v < voltas; ++v) {
    for (int k = 0; k < 2; ++k) {
      const QString fonte = QStringLiteral("Fonte%1").arg(tamanhos[k]);
      const QString destino = ficheiroVazio(pasta.path() + QStringLiteral("/Destino.mdb"));
      motor[k] = std::min(motor[k], copiaMotor(origem, destino, fonte));
      apagarFicheiro(destino);
      const QString directo = ficheiroVazio(pasta.path() + QStringLiteral("/Directo.mdb"));
      {
        Connection acc;
        acc.Open(ligacaoFicheiro(directo));
        acc.Execute(QString::fromLatin1(kFicheiro).arg(fonte));
      }
      directa[k] = std::min(directa[k], copiaDirecta(directo, fonte, origem, fonte));
      apagarFicheiro(directo);
    }
    const QString fonte = QStringLiteral("Fonte%1").arg(importacao);
    {
      Connection cn;
      cn.Open(ligacao);
      cn.Execute(QString::fromLatin1(kServidor).arg(QStringLiteral("Volta"), QStringLiteral("IDENTITY(1,1)")));
      cn.Execute(QString::fromLatin1(kServidor).arg(QStringLiteral("Directa"), QStringLiteral("IDENTITY(1,1)")));
    }
    checkpoint(dados);
    importar = std::min(importar, importacaoMotor(origem, ligacao, fonte, QStringLiteral("Volta")));
    checkpoint(dados);
    importarDirecta = std::min(importarDirecta, copiaDirecta(dados, QStringLiteral("Directa"), origem, fonte));
    {
      Connection cn;
      cn.Open(ligacao);
      cn.Execute(QStringLiteral("DROP TABLE Volta"));
      cn.Execute(QStringLiteral("DROP TABLE Directa"));
    }
  }

  for (int k = 0; k < 2; ++k)
    std::printf("Cópia (código 0, ficheiro → ficheiro), %d linhas: motor %.0f ms (%.2f µs/linha), ATTACH + INSERT … SELECT %.1f ms"
                " (%.2f µs/linha)\n",
                tamanhos[k], motor[k], 1000 * motor[k] / tamanhos[k], directa[k], 1000 * directa[k] / tamanhos[k]);
  std::printf("Importação (código 3, ficheiro → servidor), %d linhas: motor %.0f ms (%.2f µs/linha), ATTACH + INSERT … SELECT %.1f ms"
              " (%.2f µs/linha)\n",
              importacao, importar, 1000 * importar / importacao, importarDirecta, 1000 * importarDirecta / importacao);
  std::printf("ratio table-copy-500k: %.2f\n", motor[1] / directa[1]);
  std::printf("ratio table-copy-growth: %.2f\n", (motor[1] / grande) / (motor[0] / pequeno));
  std::printf("ratio table-import-100k: %.2f\n", importar / importarDirecta);
  return 0;
}
