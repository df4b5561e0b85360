// A page design of 2,000 objects read onto the designer's canvas (widgets, offscreen) and written
// back into the transfer grid, against parsing and writing the same design's layout string, in the
// same run. Prints each ratio (best of five, processor time of this thread).

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include "listings/designer/frm2004ListaEditNew.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/GridLayout.h"

namespace {

constexpr int kObjectos = 2000;

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double melhor(const std::function<void()>& f) {
  double m = 1e30;
  for (int i = 0; i < 5; ++i) {
    const double t0 = cpuSeconds();
    f();
    m = std::min(m, cpuSeconds() - t0);
  }
  return m;
}

QStringList semCampos(const QString&, bool& ok) {
  ok = true;
  return {};
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qx::desktop::ScriptedDialogHost dialogos;

  // The design: the standard header and footer, then labels, fields and lines in every band.
  qx::grid::GridLayout desenho;
  {
    frm2004ListaEditNew w;
    w.Estado().Transferencia = &desenho;
    w.Estado().listarCampos = semCampos;
    w.setNumListagem(1);
    w.Carregar();
    EstadoDesenho& e = w.Estado();
    for (int i = 0; e.UltimoObjecto < kObjectos; ++i) {
      e.MostrarSeccao(i % 11);
      e.AdicionarCampo(false);
      cls2004ListaElemento& o = e.Elemento(e.UltimoObjecto);
      o.setEsquerda(float((i * 370) % 10000));
      o.setTopo(float((i * 90) % 400));
      if (i % 3 == 0) o.setCampo(QStringLiteral("Campo%1").arg(i % 40));
      if (i % 7 == 0) o.setLinha(true);
    }
    if (!e.GuardarParaGestor()) return 1;
    e.Alterado = false;
  }
  const QString texto = desenho.LayoutString();

  frm2004ListaEditNew w;
  qx::grid::GridLayout transporte = desenho;
  w.Estado().Transferencia = &transporte;
  w.Estado().listarCampos = semCampos;
  w.setNumListagem(1);
  w.setTemListagem(true);
  w.Carregar();
  const double ler = melhor([&] {
    transporte = desenho;
    w.Estado().CarregarDaGrelha();
  });
  const double escrever = melhor([&] { w.Estado().GuardarParaGestor(); });
  const double analisar = melhor([&] {
    qx::grid::GridLayout g;
    g.setLayoutString(texto);
  });
  const double gerar = melhor([&] { (void)desenho.LayoutString(); });
  w.Estado().Alterado = false;

  std::printf("design of %d objects (%d columns, %lld characters)\n", w.Estado().UltimoObjecto,
              desenho.Columns().Count(), static_cast<long long>(texto.size()));
  std::printf("read onto the canvas:  %.3f s; parsing its layout string %.3f s; ratio %.1f\n", ler, analisar, ler / analisar);
  std::printf("written back:          %.3f s; writing its layout string %.3f s; ratio %.1f\n", escrever, gerar,
              escrever / gerar);
  return 0;
}
