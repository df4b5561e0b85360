/*
 * Computes positions and sizes from plain numbers and returns them by value, touching no widget
 * and keeping no state between calls. CalcularLayout places the parts of the window from the top
 * down and takes its ruler width from LarguraRegua, a width CalcularRegua can then fill with
 * marks. Empilhar works independently of them, carrying a running height from band to band, and
 * the two scroll bar functions start from how far the page overflows.
 */
#include "listings/designer/GeometriaDesenho.h"

#include <cmath>

namespace GeometriaDesenho {

int LarguraRegua(double larguraPagina, int larguraCanvas) {
  return larguraPagina >= larguraCanvas ? int(std::lround(larguraPagina)) + 200 : larguraCanvas + 200;
}

Regua CalcularRegua(int largura) {
  Regua r;
  r.largura = largura;
  int k = 0;
  for (int x = 500; x <= largura; x += 500) {
    r.triangulos << x;
    if (x % 1000 == 0) {
      // k counts the labels already placed, so it lags x / 1000 by one: x = 3000 gives k = 2 and a
      // left edge of 2502.
      r.numeros << qMakePair(500 + 1001 * k, QString::number(x));
      ++k;
    }
  }
  for (int x = 100; x <= largura; x += 100) r.tracos << x;
  return r;
}

Pilha Empilhar(const std::array<Banda, 11>& bandas, double larguraPagina, int larguraMoldura, int alturaBarra) {
  Pilha p;
  qint64 y = 0;
  for (size_t i = 0; i < bandas.size(); ++i) {
    const Banda& b = bandas[i];
    PosicaoBanda& pos = p.bandas[i];
    pos.visivel = b.visivel;
    // A hidden band adds no height and keeps zero positions.
    if (!b.visivel) continue;
    // With no column the division has nothing to divide by: the band keeps the width worked out
    // before it, the page and one column spacing.
    double largura = larguraPagina;
    // Three columns 200 apart on a page of 11000 give (11000 - 400) / 3, floored to 3533.
    if (i == 5 && b.numeroColunas == 0) largura = larguraPagina + b.espacoColunas;
    else if (i == 5 && b.numeroColunas >= 1)
      largura = std::floor((larguraPagina - (b.numeroColunas - 1) * b.espacoColunas) / b.numeroColunas);
    pos.topoBarra = int(y);
    pos.larguraBarra = larguraMoldura + 100;
    pos.topoZona = int(y + alturaBarra);
    pos.larguraZona = int(largura);
    // Rounding band by band keeps the next top whole: from 0, a bar of 255 and a height of 100.5
    // put it at 356.
    y = std::llround(double(y) + alturaBarra + b.altura);
  }
  p.altura = int(y);
  return p;
}

Layout CalcularLayout(const EntradaLayout& e) {
  Layout l;
  const int t = e.alturaBarras;
  l.nomeMapa = QRect(0, t, e.larguraNome, 315);
  l.titulo = QRect(e.larguraNome, t, std::max(0, e.larguraCliente - e.larguraNome), e.alturaTitulo);
  l.barra = QRect(0, t + e.alturaTitulo, e.larguraCliente, e.alturaBarra);
  l.topoPaineis = t + e.alturaTitulo + 30;
  l.esquerdaProp = e.larguraCliente - e.larguraProp - 30 - e.larguraVBarra;
  const int larguraCanvas = std::max(0, e.larguraCliente - e.larguraVBarra);
  const int topoCanvas = l.topoPaineis + e.alturaPag;
  l.larguraRegua = LarguraRegua(e.larguraPagina, larguraCanvas);
  l.alturaCabeca = 75 + 195 + 255 + 75;
  const int alturaCanvas = std::max(0, e.alturaCliente - topoCanvas - e.alturaHBarra);
  l.limites = QRect(0, topoCanvas, larguraCanvas, alturaCanvas);
  l.pagina = QRect(0, l.alturaCabeca, larguraCanvas, alturaCanvas);
  l.hBarra = QRect(0, topoCanvas + alturaCanvas, larguraCanvas, e.alturaHBarra);
  l.vBarra = QRect(larguraCanvas, topoCanvas + l.alturaCabeca, e.larguraVBarra,
                   std::max(0, alturaCanvas - e.alturaHBarra - l.alturaCabeca));
  return l;
}

// An excess up to 32767, negative ones included, gives the default bar. An excess of 40000 gives a
// range of 40000 with steps of 401 and 4001.
BarraDeslocamento BarraDaPagina(double excesso) {
  BarraDeslocamento b;
  if (excesso <= b.maximo) return b;
  b.maximo = int(std::ceil(excesso));
  b.pequena = b.maximo / 100 + 1;
  b.grande = b.maximo / 10 + 1;
  return b;
}

Deslocamento AjustarBarrasDeslocamento(const Deslocamento& antes, double alturaPagina, double alturaLimites,
                                       double alturaCabeca, double topoBarra, double topoPagina, double larguraPagina,
                                       double larguraLimites) {
  Deslocamento d = antes;
  auto passo = [](int& alvo, double v) {
    if (v >= 1) alvo = int(v);
  };
  const double vertical = alturaPagina - (alturaLimites - alturaCabeca);
  BarraDeslocamento& v = d.vertical;
  v.activa = vertical > 0;
  if (v.activa) {
    v.maximo = int(std::nearbyint(vertical));
    passo(v.grande, std::floor(vertical / 10) + 1);
    passo(v.pequena, std::floor(vertical / 100) + 1);
    const double valor = std::nearbyint(topoBarra + topoPagina);
    if (valor >= 0 && valor <= v.maximo) v.valor = int(valor);
  }
  const double horizontal = larguraPagina + 100 - larguraLimites;
  BarraDeslocamento& h = d.horizontal;
  h.activa = horizontal > 0;
  if (h.activa) {
    h.maximo = int(std::nearbyint(horizontal));
    // Nothing is added here, unlike the vertical steps: an overflow of 40 sets the large step to
    // 4, but the small one rounds to 0, so passo keeps the former step.
    passo(h.grande, std::nearbyint(horizontal / 10));
    passo(h.pequena, std::nearbyint(horizontal / 100));
  }
  return d;
}

} // namespace GeometriaDesenho
