// One design of 10,000 records with two group levels, six special fields and visibility codes, laid
// out by the earlier designer's report (ar2004ListaCfg) and by the page designer's report
// (ar2004ListaNewCfg) in turn, in the same run: both are one builder with two option sets, so the
// ratio should stay near 1. Prints the ratio and the pages laid out a second (processor time of this
// thread, so other work on the machine does not count).

#include <cstdio>

#include "../report/BancoRelatorio.h"
#include "common/Principal.h"
#include "listings/earlier/ar2004ListaCfg.h"
#include "platform/desktop/DialogHost.h"

using R = ar2004ListaNewCfg;

using namespace bancorelatorio;

namespace {

constexpr int kRows = 10000;

void design(qx::grid::GridLayout& g) {
  Desenho d(g);
  d.seccao(R::GH1).setRepetir(1);
  d.seccao(R::GH2).setCampo("Loja");
  auto add = [&](int section, const QString& field, const QString& text, float left, float width = 1400) -> Cls2004ListaObjecto& {
    return d.add(section, field, text, left, width);
  };
  auto special = [](Cls2004ListaObjecto& x, const QString& cmd, const QString& fmt) -> Cls2004ListaObjecto& {
    return Desenho::special(x, cmd, fmt);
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

} // namespace

int main(int argc, char** argv) {
  QTemporaryDir dir;
  prepararAmbiente(dir);
  QApplication app(argc, argv);
  qx::desktop::ScriptedDialogHost host;  // a failure is counted, never shown
  auto cn = criarDados("CREATE TABLE Dados (Id INT, Regiao NVARCHAR(20), Loja NVARCHAR(20), Nome NVARCHAR(40), "
                       "Valor DECIMAL(12,2), Data DATETIME, VerEstaLinha INT, VerColuna1 INT)",
                       kRows, [](int k) {
                         return QString("(%1, 'Região %2', 'Loja %3', 'Artigo número %1', %4, '2025-%5-%6', %7, %8)")
                             .arg(k)
                             .arg(k / 2500, 2, 10, QChar('0'))
                             .arg(k / 250, 3, 10, QChar('0'))
                             .arg(1.25 * (k % 97), 0, 'f', 2)
                             .arg(1 + k % 12, 2, 10, QChar('0'))
                             .arg(1 + k % 28, 2, 10, QChar('0'))
                             .arg(k % 3 - 1)
                             .arg(k % 2);
                       });
  const QString sql = "SELECT Id, Regiao, Loja, Nome, Valor, Data, VerEstaLinha, VerColuna1 FROM Dados ORDER BY Regiao, Loja, Id";

  qx::grid::GridLayout g;
  design(g);
  const auto [earlier, current] =
      melhorDeCinco([&] { return layout(cn, g, 0, sql, [] { return std::make_unique<ar2004ListaCfg>(); }); },
                    [&] { return layout(cn, g, 0, sql, [] { return std::make_unique<R>(); }); });
  std::printf("earlier report builder: %d records, two groups, 6 special fields, 6 visibility codes\n", kRows);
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
