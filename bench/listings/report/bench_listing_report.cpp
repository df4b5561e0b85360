// A listing's report of 10,000 records on the embedded server: 15 design objects, six of them
// special fields, four with visibility codes and one barcode, laid out against the same design with
// those flags off, in the same run. Prints the ratio and the pages laid out a second (processor time
// of this thread, so other work on the machine does not count).

#include <cstdio>

#include "BancoRelatorio.h"
#include "common/Principal.h"
#include "platform/desktop/DialogHost.h"

using R = ar2004ListaNewCfg;

using namespace bancorelatorio;

namespace {

constexpr int kRows = 10000;

// The design: with `flags` the six special fields, the four visibility codes and the barcode are on.
void design(qx::grid::GridLayout& g, bool flags) {
  Desenho d(g);
  auto add = [&](int section, const QString& field, const QString& text, float left, float width = 1400) -> Cls2004ListaObjecto& {
    return d.add(section, field, text, left, width);
  };
  auto special = [flags](Cls2004ListaObjecto& x, const QString& cmd, const QString& fmt) { Desenho::special(x, cmd, fmt, flags); };
  special(add(R::PH, "", "Título", 0, 4000), "$NL", "");
  special(add(R::PH, "", "Data", 4500), "$D", "dd-MM-yyyy");
  add(R::PH, "", "Primeira página", 6500, 2000).setVisivel(flags ? 1 : 0);
  add(R::GH1, "Regiao", "", 0);
  add(R::GH1, "", "(início)", 2000).setVisivel(flags ? 5 : 0);
  add(R::Detail, "Id", "", 0, 800);
  special(add(R::Detail, "Nome", "", 900), ">", "");
  special(add(R::Detail, "Valor", "", 2400, 1200), "* 1,23", "#,##0.00");
  Cls2004ListaObjecto& words = add(R::Detail, "Valor", "", 3700, 3000);
  special(words, "", "EUROS");
  words.setExtenso(flags);
  Cls2004ListaObjecto& code = add(R::Detail, "Codigo", "", 6800, 1600);
  code.setCodBarras(flags);
  code.setBarType(1);
  code.setBarHeight(4);
  code.setDimX(0.2f);
  special(add(R::Detail, "Data", "", 8500, 1000), "", "dd-MM-yyyy");
  add(R::Detail, "", "zero", 9600, 500).setVisivel(flags ? 7 : 0);
  add(R::Detail, "", "marca", 10200, 500).setVisivel(flags ? 13 : 0);
  Cls2004ListaObjecto& sum = add(R::GF1, "Valor", "", 2400, 1200);
  sum.setTotaisTipo(3);
  sum.setTotaisGrupo(1);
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
  auto cn = criarDados("CREATE TABLE Dados (Id INT, Regiao NVARCHAR(20), Nome NVARCHAR(40), Valor DECIMAL(12,2), "
                       "Codigo NVARCHAR(13), Data DATETIME, VerEstaLinha INT, VerColuna1 INT)",
                       kRows, [](int k) {
                         return QString("(%1, 'Região %2', 'Artigo número %1', %3, '%4', '2025-%5-%6', %7, %8)")
                             .arg(k)
                             .arg(k / 1000, 2, 10, QChar('0'))
                             .arg(1.25 * (k % 97), 0, 'f', 2)
                             .arg(590000000000 + k)
                             .arg(1 + k % 12, 2, 10, QChar('0'))
                             .arg(1 + k % 28, 2, 10, QChar('0'))
                             .arg(k % 3 - 1)
                             .arg(k % 2);
                       });
  const QString sql = "SELECT Id, Regiao, Nome, Valor, Codigo, Data, VerEstaLinha, VerColuna1 FROM Dados ORDER BY Regiao, Id";
  auto novo = [] { return std::make_unique<R>(); };

  qx::grid::GridLayout plain, flagged;
  design(plain, false);
  design(flagged, true);
  const auto [off, on] = melhorDeCinco([&] { return layout(cn, plain, 1, sql, novo); },
                                       [&] { return layout(cn, flagged, 1, sql, novo); });
  std::printf("listing report: %d records, 15 design objects (6 special, 4 visibility codes, 1 barcode)\n", kRows);
  std::printf("  flags off : %8.3f s  %4d pages  %8.1f pages/s\n", off.seconds, off.pages, off.pages / off.seconds);
  std::printf("  flags on  : %8.3f s  %4d pages  %8.1f pages/s\n", on.seconds, on.pages, on.pages / on.seconds);
  std::printf("  ratio     : %8.2f x\n", on.seconds / off.seconds);
  if (!host.errors.isEmpty() || !host.messages.isEmpty())
    std::printf("  (%lld error windows and %lld messages during the runs)\n", static_cast<long long>(host.errors.size()),
                static_cast<long long>(host.messages.size()));
  return 0;
}
