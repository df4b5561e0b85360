// The table copy engine against SQLite's own copy, measured in one run. For 10,000 and 100,000 rows of
// the mapped column types:
//  1. a company table to a desktop database file by code 0 (the export, in a transaction on the file
//     as a package export runs it), and
//  2. that file's table into an empty company table by code 3 (the import, in a server transaction),
// each against one INSERT INTO … SELECT between the same two files attached to one plain SQLite
// connection; and the export of 10,000 rows as the export window runs it, each row committed on its
// own. The engine copies row by row by design (one write per row through the data layer and
// the server's front end); what it must keep is a cost per row that does not grow with the table
// (target: the per-row cost at 100,000 rows within 1.5 times that at 10,000). Times are processor
// time.

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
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

const char* const kTabela =
    "CREATE TABLE %1 (Id int NOT NULL, Pequeno smallint, Real1 real, Dobro float, Valor money, Byte1 tinyint,"
    " Preco decimal(12,4), Quando datetime, Nome nvarchar(40), Notas ntext)";

// Processor time of this process (its own work and the server's, which runs inside it), so that the
// figures do not follow the load of other programs on the machine.
struct Relogio {
  double inicio = agora();
  static double agora() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
  }
};
double ms(const Relogio& r) { return Relogio::agora() - r.inicio; }

// SQLite's own copy between the two files: the reference of the same run.
double copiaDirecta(const QString& de, const QString& para, const QString& origem, const QString& destino) {
  sqlite3* h = nullptr;
  sqlite3_open_v2(de.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(h, 30000);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "ATTACH DATABASE ? AS outro", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, para.toUtf8().constData(), -1, SQLITE_TRANSIENT);
  sqlite3_step(st);
  sqlite3_finalize(st);
  const QString sql = QStringLiteral("INSERT INTO outro.\"%2\" SELECT * FROM main.\"%1\"");
  Relogio t;
  char* erro = nullptr;
  sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
  if (sqlite3_exec(h, sql.arg(origem, destino).toUtf8().constData(), nullptr, nullptr, &erro) != SQLITE_OK)
    std::fprintf(stderr, "cópia directa: %s\n", erro);
  sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  const double r = ms(t);
  sqlite3_free(erro);
  sqlite3_close(h);
  return r;
}

struct Medida {
  double motor = 0, directo = 0;
};

// One copy by the engine between the company database and the file, timed; `transaccao` runs it in
// a transaction on the destination.
double copiar(const QString& ligacao, const QString& ficheiro, bool paraFicheiro, const QString& origem,
              const QString& destino, int codigo, bool transaccao) {
  Connection bd, acc;
  bd.Open(ligacao);
  acc.Open(QStringLiteral("DSN=RORADO;DBQ=") + qx::db::ConnectionString::quoteValue(ficheiro));
  cls2004Tabelas t;
  t.setAdoOri(paraFicheiro ? &bd : &acc);
  t.setAdoDest(paraFicheiro ? &acc : &bd);
  t.setTipoBDOri(paraFicheiro ? 1 : 0);
  t.setTipoBDDest(paraFicheiro ? 0 : 1);
  Connection& dest = paraFicheiro ? acc : bd;
  Relogio relogio;
  if (transaccao) dest.BeginTrans();
  if (!t.OperacaoTabela(origem, destino, codigo)) std::fprintf(stderr, "%s\n", qPrintable(t.MsgErro()));
  if (transaccao) dest.CommitTrans();
  return ms(relogio);
}

} // namespace

int main(int argc, char* argv[]) {
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
  QCoreApplication app(argc, argv);
  QTemporaryDir pasta;
  qputenv("QX_EMBEDDED_ROOT", pasta.path().toLocal8Bit());
  admin::createServer(QStringLiteral("BENCH"));
  admin::createLogin(QStringLiteral("BENCH"), QStringLiteral("sa"), QStringLiteral("bench"));
  const QString dados = admin::createDatabase(QStringLiteral("BENCH"), QStringLiteral("Bench"));
  const QString ligacao = admin::connectionString(QStringLiteral("BENCH"), QStringLiteral("sa"), QStringLiteral("bench"), QStringLiteral("Bench"));
  {
    Connection cn;
    cn.Open(ligacao);
    cn.Execute(QStringLiteral("CREATE TABLE Dez (d int)"));
    for (int i = 0; i < 10; ++i) cn.Execute(QStringLiteral("INSERT INTO Dez VALUES (%1)").arg(i));
  }

  // QX_BENCH_LINHAS gives other sizes (for a profiler's shorter run)
  int tamanhos[] = {10000, 100000};
  if (const int n = qEnvironmentVariableIntValue("QX_BENCH_LINHAS"); n > 0) tamanhos[0] = n, tamanhos[1] = 2 * n;
  Medida exportar[2], importar[2];
  for (int k = 0; k < 2; ++k) {
    const int n = tamanhos[k];
    const QString fonte = QStringLiteral("Fonte%1").arg(n);
    const QString ficheiro = pasta.path() + QStringLiteral("/Pacote%1.mdb").arg(n);
    QFile(ficheiro).open(QIODevice::WriteOnly);
    {
      Connection cn;
      cn.Open(ligacao);
      cn.Execute(QString::fromLatin1(kTabela).arg(fonte));
      cn.Execute(QString::fromLatin1(kTabela).arg(QStringLiteral("Volta%1").arg(n)));
      cn.Execute(QString::fromLatin1(kTabela).arg(QStringLiteral("Directa%1").arg(n)));
      cn.Execute(QStringLiteral(
          "INSERT INTO %1 SELECT Id, Id %% 1000, Id * 0.5, Id * 1.25, Id * 0.01, Id %% 200, Id / 7.0,"
          " DATEADD(day, Id %% 1000, '2020-01-01'), 'Cliente ' + CONVERT(nvarchar(10), Id), 'Nota do registo ' + CONVERT(nvarchar(10), Id)"
          " FROM (SELECT a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d AS Id FROM Dez a, Dez b, Dez c, Dez e, Dez f) AS N"
          " WHERE Id < %2").arg(fonte).arg(n).replace(QStringLiteral("%%"), QStringLiteral("%")));
    }

    // 1. out to the file by code 0, in a transaction on the file
    exportar[k].motor = copiar(ligacao, ficheiro, true, fonte, fonte, 0, true);
    {
      // the same table made empty for the reference
      Connection acc;
      acc.Open(QStringLiteral("DSN=RORADO;DBQ=") + qx::db::ConnectionString::quoteValue(ficheiro));
      acc.Execute(QStringLiteral("SELECT * INTO [Directa%1] FROM [%2] WHERE 1 = 0").arg(n).arg(fonte));
    }
    exportar[k].directo = copiaDirecta(dados, ficheiro, fonte, QStringLiteral("Directa%1").arg(n));

    // 2. back into an empty company table by code 3, in a server transaction
    importar[k].motor = copiar(ligacao, ficheiro, false, fonte, QStringLiteral("Volta%1").arg(n), 3, true);
    importar[k].directo = copiaDirecta(ficheiro, dados, fonte, QStringLiteral("Directa%1").arg(n));
  }

  // 3. the export as the window runs it: each row committed on its own, no transaction
  const QString semFicheiro = pasta.path() + QStringLiteral("/SemTransaccao.mdb");
  QFile(semFicheiro).open(QIODevice::WriteOnly);
  const QString fontePequena = QStringLiteral("Fonte%1").arg(tamanhos[0]);
  const double semTransaccao = copiar(ligacao, semFicheiro, true, fontePequena, fontePequena, 0, false);

  auto linha = [](const char* nome, int n, const Medida& m) {
    std::printf("%s, %d linhas: motor %.0f ms (%.0f linhas/s, %.1f µs/linha), INSERT … SELECT directo %.1f ms"
                " (%.0f linhas/s), razão %.1f\n",
                nome, n, m.motor, n / (m.motor / 1000), 1000 * m.motor / n, m.directo, n / (m.directo / 1000),
                m.motor / m.directo);
  };
  for (int k = 0; k < 2; ++k) {
    linha("Exportação (código 0, servidor → ficheiro)", tamanhos[k], exportar[k]);
    linha("Importação (código 3, ficheiro → servidor)", tamanhos[k], importar[k]);
  }
  std::printf("Exportação sem transacção (como a janela a corre), %d linhas: %.0f ms (%.0f linhas/s), razão face à mesma "
              "cópia numa transacção %.2f\n",
              tamanhos[0], semTransaccao, tamanhos[0] / (semTransaccao / 1000), semTransaccao / exportar[0].motor);
  auto crescimento = [&](const Medida* m) { return (m[1].motor / tamanhos[1]) / (m[0].motor / tamanhos[0]); };
  std::printf("Custo por linha a 100 000 face a 10 000: exportação %.2f, importação %.2f (objectivo ≤ 1.5)\n",
              crescimento(exportar), crescimento(importar));
  return 0;
}
