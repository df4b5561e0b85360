/*
 * Gives the selected elements the edge, size or colour of the last one selected, or pushes them
 * together. The align and same-size commands differ only in the lambda they hand to
 * PelaReferencia, which reads the reference and walks the rest. Encostar has no reference: it
 * sorts a copy of the selection by edge and places each element from the one before it.
 */
#include "listings/designer/AlinhamentoObjectos.h"

#include <algorithm>

#include "listings/model/cls2004ListaElemento.h"

namespace AlinhamentoObjectos {

namespace {

// Runs `aplicar(outro, referencia)` on every selected object but the reference (the last entry).
template <typename F>
void PelaReferencia(const TabelaElementos& elementos, const QList<short>& seleccao, bool& alterado, F aplicar) {
  if (!seleccao.isEmpty()) {
    // The reference's values are copied out before the loop, so every object is given the same
    // numbers whatever the lambda changes.
    cls2004ListaElemento& r = elementos(seleccao.last());
    const float esquerda = r.Esquerda(), topo = r.Topo(), largura = r.Largura(), altura = r.Altura();
    const auto corFundo = r.CorFundo(), cor = r.Cor();
    struct Ref { float esquerda, topo, largura, altura; qx::grid::OleColor corFundo, cor; };
    const Ref ref{esquerda, topo, largura, altura, corFundo, cor};
    // The bound stops one short of the end, which leaves the reference out; with a single object
    // there is no pass at all.
    for (qsizetype i = 0; i + 1 < seleccao.size(); ++i) aplicar(elementos(seleccao[i]), ref);
  }
  alterado = true;
}

} // namespace

void AlinharEsquerda(const TabelaElementos& e, const QList<short>& s, bool& alterado) {
  PelaReferencia(e, s, alterado, [](cls2004ListaElemento& o, const auto& r) { o.setEsquerda(r.esquerda); });
}

void AlinharTopo(const TabelaElementos& e, const QList<short>& s, bool& alterado) {
  PelaReferencia(e, s, alterado, [](cls2004ListaElemento& o, const auto& r) { o.setTopo(r.topo); });
}

// Lines up the right edges by moving the left ones; widths stay. A reference at 100 with width 50
// ends at 150, so an object 30 wide goes to 120.
void AlinharDireita(const TabelaElementos& e, const QList<short>& s, bool& alterado) {
  PelaReferencia(e, s, alterado,
                 [](cls2004ListaElemento& o, const auto& r) { o.setEsquerda(r.esquerda + r.largura - o.Largura()); });
}

void AlinharFundo(const TabelaElementos& e, const QList<short>& s, bool& alterado) {
  PelaReferencia(e, s, alterado,
                 [](cls2004ListaElemento& o, const auto& r) { o.setTopo(r.topo + r.altura - o.Altura()); });
}

void MesmaAltura(const TabelaElementos& e, const QList<short>& s, bool& alterado) {
  PelaReferencia(e, s, alterado, [](cls2004ListaElemento& o, const auto& r) { o.setAltura(r.altura); });
}

void MesmaLargura(const TabelaElementos& e, const QList<short>& s, bool& alterado) {
  PelaReferencia(e, s, alterado, [](cls2004ListaElemento& o, const auto& r) { o.setLargura(r.largura); });
}

void MesmoTamanho(const TabelaElementos& e, const QList<short>& s, bool& alterado) {
  PelaReferencia(e, s, alterado, [](cls2004ListaElemento& o, const auto& r) {
    o.setLargura(r.largura);
    o.setAltura(r.altura);
  });
}

void MesmaCorFundo(const TabelaElementos& e, const QList<short>& s, bool& alterado) {
  PelaReferencia(e, s, alterado, [](cls2004ListaElemento& o, const auto& r) { o.setCorFundo(r.corFundo); });
}

void MesmaCorTexto(const TabelaElementos& e, const QList<short>& s, bool& alterado) {
  PelaReferencia(e, s, alterado, [](cls2004ListaElemento& o, const auto& r) { o.setCor(r.cor); });
}

void Encostar(const TabelaElementos& elementos, const QList<short>& seleccao, bool horizontal, bool& alterado) {
  if (seleccao.size() > 1) {
    auto borda = [&](short n) { return horizontal ? elementos(n).Esquerda() : elementos(n).Topo(); };
    auto medida = [&](short n) { return horizontal ? elementos(n).Largura() : elementos(n).Altura(); };
    QList<short> ordem = seleccao;
    // The stable sort keeps objects with equal edges in selection order, which decides the one the
    // next object is placed after.
    std::stable_sort(ordem.begin(), ordem.end(), [&](short a, short b) { return borda(a) < borda(b); });
    for (qsizetype i = 1; i < ordem.size(); ++i) {
      const short antes = ordem[i - 1], este = ordem[i];
      // The edge of the previous object is read after its own move. Lefts 0, 50, 200 with widths
      // 100, 30, 40 become 0, 100, 130.
      if (borda(este) == borda(antes)) continue;
      const float nova = borda(antes) + medida(antes);
      if (horizontal) elementos(este).setEsquerda(nova);
      else elementos(este).setTopo(nova);
    }
  }
  alterado = true;
}

} // namespace AlinhamentoObjectos
