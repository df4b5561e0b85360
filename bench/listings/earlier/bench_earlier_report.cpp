// One design of 10,000 records with two group levels, six special fields and visibility codes, laid
// out by the earlier designer's report (ar2004ListaCfg) and by the page designer's report
// (ar2004ListaNewCfg) in turn, in the same run: both are one builder with two option sets, so the
// ratio should stay near 1. Prints the ratio and the pages laid out a second (processor time of this
// thread, so other work on the machine does not count).

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <functional>

#include "common/Principal.h"
#include "listings/earlier/ar2004ListaCfg.h"
#include "listings/model/Cls2004ListaObjecto.h"
#include "listings/model/cls2004ListaObjSeccao.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/embedded/Admin.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/GridLayout.h"

using R = ar2004ListaNewCfg;

namespace {

constexpr int kRows = 10000;

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void design(qx::grid::GridLayout& g) {
  cls2004ListaObjSeccao s;
  s.setGrelha(&g);
  for (short n = 1; n <= 11; ++n) {
    s.AddColumn(n);
    s.setSeccao(n - 1);
    s.setVisivel(true);
    s.setAltura(n == 6 ? 300 : 280);
  }
  s.SetColumn(3);
  s.setCampo("Regiao");
  s.setRepetir(1);
  s.SetColumn(4);
  s.setCampo("Loja");
  Cls2004ListaObjecto o;
  o.setGrelha(&g);
  short col = 12;
  auto add = [&](int section, const QString& field, const QString& text, float left, float width = 1400) -> Cls2004ListaObjecto& {
    o.AddColumn(col++);
    o.setSeccao(short(section));
    o.setCampoNome(field);
    o.setTexto(text);
    o.setEsquerda(left);
    o.setLargura(width);
    o.setAltura(250);
    o.setLetraName("Arial");
    o.setLetraSize(qx::vb::Currency(8));
    o.setTransparente(true);
    o.setTemBorders(false);
    return o;
  };
  auto special = [&](Cls2004ListaObjecto& x, const QString& cmd, const QString& fmt) -> Cls2004ListaObjecto& {
    x.setEspecial(true);
    x.setCmdSQL(cmd);
    x.setFormato(fmt);
    return x;
  };
  special(add(R::PH, "", "Título", 0, 4000), "$NL", "");
  special(add(R::PH, "", "Data", 4500), "$D", "dd-MM-yyyy");
  add(R::PH, "", "Primeira página", 6500, 2000).setVisivel(1);
  add(R::GH1, "Regiao", "", 0);
  add(R::GH1, "", "(continuação)", 2000).setVisivel(6);
  add(R::GH2, "Loja", "", 300);
  add(R::Detail, "Id", "", 0, 800);
  special(add(R::Detail, "Nome", "", 900), ">", "");
  special(add(R::Detail, "Valor", "", 2400, 1200), "* 1,23", "#,##0.00");
  special(add(R::Detail, "Valor", "", 3700, 3000), "", "EUROS").setExtenso(true);
  special(add(R::Detail, "Data", "", 6800, 1000), "", "dd-MM-yyyy");
  add(R::Detail, "", "zero", 8000, 500).setVisivel(7);
  add(R::Detail, "", "marca", 8600, 500).setVisivel(13);
  add(R::Detail, "", "fim", 9200, 500).setVisivel(10);
  Cls2004ListaObjecto& sum = add(R::GF1, "Valor", "", 2400, 1200);
  sum.setTotaisTipo(3);
  sum.setTotaisGrupo(1);
  add(R::PF, "", "última", 1200, 1000).setVisivel(3);
  Cls2004ListaObjecto& page = add(R::PF, "", "", 0, 1000);
  page.setTotaisTipo(4);
  page.setTotaisResumo(2);
}

struct Result {
  double seconds = 0;
  int pages = 0;
};

// One layout of the whole report by a new report of the builder, in processor seconds.
Result layout(const std::shared_ptr<qx::db::Connection>& cn, const qx::grid::GridLayout& g,
              const std::function<std::unique_ptr<R>()>& novo) {
  cls2004ListaProp p;
  cls2004ListaFazSQL faz;
  qx::grid::GridLayout copy = g;
  std::unique_ptr<R> r = novo();
  r->setConnAdo(cn);
  r->setGridCFG(&copy);
  r->setPropriedades(&p);
  r->setFazCmdSQL(&faz);
  r->setTituloMapa("Movimentos");
  r->setTipoUso(0);
  r->setSQLSource("SELECT Id, Regiao, Loja, Nome, Valor, Data, VerEstaLinha, VerColuna1 FROM Dados ORDER BY Regiao, Loja, Id");
  const double start = cpuSeconds();
  r->Run();
  return {cpuSeconds() - start, r->Pages().Count()};
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  qputenv("QX_EMBEDDED_ROOT", dir.filePath("servers").toUtf8());
  qputenv("QX_PROGRAM_DIR", dir.filePath("program").toUtf8());
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
  qx::desktop::ScriptedDialogHost host;  // a failure is counted, never shown

  namespace admin = qx::db::embedded::admin;
  admin::createServer("BENCH");
  admin::createLogin("BENCH", "sa", "Bench-1");
  admin::createDatabase("BENCH", "Dados");
  auto cn = std::make_shared<qx::db::Connection>();
  cn->Open(admin::connectionString("BENCH", "sa", "Bench-1", "Dados"));
  cn->Execute("CREATE TABLE Dados (Id INT, Regiao NVARCHAR(20), Loja NVARCHAR(20), Nome NVARCHAR(40), "
              "Valor DECIMAL(12,2), Data DATETIME, VerEstaLinha INT, VerColuna1 INT)");
  cn->BeginTrans();
  for (int i = 0; i < kRows; i += 500) {
    QStringList values;
    for (int k = i; k < i + 500; ++k)
      values << QString("(%1, 'Região %2', 'Loja %3', 'Artigo número %1', %4, '2025-%5-%6', %7, %8)")
                    .arg(k)
                    .arg(k / 2500, 2, 10, QChar('0'))
                    .arg(k / 250, 3, 10, QChar('0'))
                    .arg(1.25 * (k % 97), 0, 'f', 2)
                    .arg(1 + k % 12, 2, 10, QChar('0'))
                    .arg(1 + k % 28, 2, 10, QChar('0'))
                    .arg(k % 3 - 1)
                    .arg(k % 2);
    cn->Execute("INSERT INTO Dados VALUES " + values.join(","));
  }
  cn->CommitTrans();

  // The two builders in turn, the best of five each, so that a busy moment of the machine weighs on
  // both alike.
  qx::grid::GridLayout g;
  design(g);
  Result earlier{1e300, 0}, current{1e300, 0};
  for (int i = 0; i < 5; ++i) {
    const Result a = layout(cn, g, [] { return std::make_unique<ar2004ListaCfg>(); });
    if (a.seconds < earlier.seconds) earlier = a;
    const Result b = layout(cn, g, [] { return std::make_unique<R>(); });
    if (b.seconds < current.seconds) current = b;
  }
  std::printf("earlier report builder: %d records, two groups, 6 special fields, 7 visibility codes\n", kRows);
  std::printf("  ar2004ListaCfg    : %8.3f s  %4d pages  %8.1f pages/s\n", earlier.seconds, earlier.pages,
              earlier.pages / earlier.seconds);
  std::printf("  ar2004ListaNewCfg : %8.3f s  %4d pages  %8.1f pages/s\n", current.seconds, current.pages,
              current.pages / current.seconds);
  std::printf("  ratio             : %8.2f x\n", earlier.seconds / current.seconds);
  if (!host.errors.isEmpty() || !host.messages.isEmpty())
    std::printf("  (%lld error windows and %lld messages during the runs)\n", static_cast<long long>(host.errors.size()),
                static_cast<long long>(host.messages.size()));
  return 0;
}
