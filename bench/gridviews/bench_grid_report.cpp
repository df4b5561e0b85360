// The grid report of 100,000 rows with two group levels, group and grand totals and a value-list
// column shown by its texts: the time to lay out every page, against a plain report of the same rows,
// read by the same statement from the same database, as plain fields, measured in the same run.
// The grid report prints "Pág. n de m" and formats its sections while it is laid out, so the engine
// lays it out twice (the second pass knowing the page count); the plain report once. One run each
// (each takes seconds, so one run is steady enough for the ratio).

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "common/Principal.h"
#include "common/QX2004RotinasGrelha.h"
#include "gridviews/ar2004Mapas.h"
#include "platform/db/Connection.h"
#include "platform/db/embedded/Admin.h"
#include "platform/grid/Carrier.h"
#include "platform/report/Report.h"

namespace admin = qx::db::embedded::admin;
using namespace qx::report;

namespace {

constexpr int kRows = 100000;
const QString kSql = QStringLiteral("SELECT V.Id, V.Regiao, V.Loja, V.Artigo, V.Qt, V.Valor FROM Vendas V");
const QStringList kColunas{"Id", "Regiao", "Loja", "Artigo", "Qt", "Valor"};

double bestOf(int runs, const std::function<void()>& f) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    best = std::min(best, t.nsecsElapsed() / 1e9);
  }
  return best;
}

void preencher(const QString& ligacao) {
  qx::db::Connection cn;
  cn.Open(ligacao);
  cn.Execute("CREATE TABLE Vendas (Id int NOT NULL PRIMARY KEY, Regiao int NULL, Loja nvarchar(20) NULL, "
             "Artigo nvarchar(30) NULL, Qt int NULL, Valor float NULL)");
  cn.BeginTrans();
  for (int i = 0; i < kRows; ++i)
    cn.Execute("INSERT INTO Vendas VALUES (?, ?, ?, ?, ?, ?)",
               {i, 1 + i / 12500, QString("Loja %1").arg(i / 1250, 3, 10, QChar('0')), QString("Artigo %1").arg(i),
                i % 7, 1.25 * (i % 97)});
  cn.CommitTrans();
}

// The grid a host hands over: two groups, a value list on the region, totals.
void grelha() {
  qx::grid::GridLayout& l = qx::grid::CarrierLayout();
  l.Reset();
  for (const QString& k : kColunas) l.Columns().Add(k, 0, 1, k).setDataField(k);
  qx::grid::GridColumn& regiao = l.Columns().Item("Regiao");
  regiao.setHasValueList(true);
  for (int r = 1; r <= 8; ++r) regiao.ValueList().Add(r, QString("Região %1").arg(r));
  regiao.setGroupPrefix("Região: ");
  l.Columns().Item("Loja").setGroupPrefix("Loja: ");
  l.Columns().Item("Qt").setAggregateFunction(qx::grid::AggregateSum);
  l.Columns().Item("Valor").setAggregateFunction(qx::grid::AggregateSum);
  l.Columns().Item("Valor").setFormat("#,##0.00");
  l.Groups().Add(l.Columns().IndexOf("Regiao"));
  l.Groups().Add(l.Columns().IndexOf("Loja"));
  QString opcoes;
  for (int n : {3, 11, 20, 21}) QX2004RotinasGrelha::GravarOpcaoGrelha(opcoes, n, true);
  l.PrinterProperties().setHeaderString(1, "Vendas");
  l.PrinterProperties().setHeaderString(2, opcoes);
}

// The same rows as plain fields, in the grid report's order.
class Simples : public Report {
public:
  explicit Simples(const QString& ligacao) {
    addSection(SectionType::PageHeader, "PH")->setHeight(600);
    Section* d = addSection(SectionType::Detail, "Linhas");
    d->setHeight(255);
    addSection(SectionType::PageFooter, "PF")->setHeight(855);
    double x = 0;
    for (const QString& k : kColunas) {
      Control* c = d->Controls().Add("Field");
      c->setDataField(k);
      c->setLeft(x);
      c->setWidth(1200);
      c->setHeight(255);
      x += 1200;
    }
    DataControl().setConnectionString(ligacao);
    DataControl().setSource(kSql + " ORDER BY Regiao, Loja");
  }
};

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  qputenv("QX_EMBEDDED_ROOT", dir.path().toLocal8Bit());
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
  admin::createServer("BENCH");
  admin::createLogin("BENCH", "sa", "b3nch!");
  admin::createDatabase("BENCH", "Dados");
  const QString ligacao = admin::connectionString("BENCH", "sa", "b3nch!", "Dados");
  preencher(ligacao);
  Principal::StrLigacao = ligacao;

  int simplesPaginas = 0;
  const double simples = bestOf(1, [&] {
    Simples r(ligacao);
    r.Run();
    simplesPaginas = r.Pages().Count();
  });
  int paginas = 0;
  const double mapa = bestOf(1, [&] {
    grelha();
    Principal::SQLImpressaoGrelha = kSql;
    ar2004Mapas r;
    r.Run();
    paginas = r.Pages().Count();
  });
  std::printf("grid report, %d rows, two groups, a value-list column, totals: %d pages in %.2f s\n", kRows, paginas, mapa);
  std::printf("plain fields, same rows: %d pages in %.2f s\n", simplesPaginas, simples);
  std::printf("ratio grid report / plain fields: %.2f\n", mapa / simples);
  return 0;
}
