#pragma once
// The arithmetic of the designer's surface, in twips: the window layout, the ruler and the stack of
// bands. Offsets are 32-bit, so a long page stacks its bands without overlaying them.

#include <QList>
#include <QRect>
#include <QString>
#include <array>

namespace GeometriaDesenho {

constexpr int TwipsPorPixel = 15;
inline int Pixels(double twips) { return int(twips >= 0 ? twips / TwipsPorPixel + 0.5 : twips / TwipsPorPixel - 0.5); }

// The ruler of width W: the numbers (left of label k, its text), the triangles and the ticks.
struct Regua {
  int largura = 0;
  QList<QPair<int, QString>> numeros;  // label k at 500 + 1001 * k showing 1000 * (k + 1)
  QList<int> triangulos;               // 500, 1000, ... up to W
  QList<int> tracos;                   // 100, 200, ... up to W
};
// The ruler's width: the page width + 200 when the page is at least as wide as the canvas, else the
// canvas width + 200.
int LarguraRegua(double larguraPagina, int larguraCanvas);
Regua CalcularRegua(int largura);

struct Banda {
  bool visivel = false;
  double altura = 0;
  int numeroColunas = 1;
  double espacoColunas = 0;
};
struct PosicaoBanda {
  bool visivel = false;
  int topoBarra = 0, topoZona = 0, larguraZona = 0, larguraBarra = 0;
};
struct Pilha {
  std::array<PosicaoBanda, 11> bandas{};
  int altura = 0;  // the stacked height
};
// Title bars 255 high; band 5 one column wide: (page - (columns - 1) * spacing) / columns, rounded
// down (no column gives the page and one spacing; a negative count the page width).
Pilha Empilhar(const std::array<Banda, 11>& bandas, double larguraPagina, int larguraPagina_moldura,
               int alturaBarra = 255);

// The window layout (Form.Resize) from the client size and the sizes of its parts.
struct EntradaLayout {
  int larguraCliente = 0, alturaCliente = 0;
  int alturaBarras = 0;          // toolbar 1, plus toolbar 2 while visible
  int larguraNome = 4425, alturaTitulo = 315, alturaBarra = 195;
  int larguraProp = 3615, alturaPag = 3105;
  int larguraVBarra = 195, alturaHBarra = 255;
  double larguraPagina = 11000;
};
struct Layout {
  QRect nomeMapa, titulo, barra;
  int topoPaineis = 0;
  int esquerdaProp = 0;
  QRect limites;       // the canvas
  int larguraRegua = 0;
  int alturaCabeca = 600;
  QRect pagina;        // inside the canvas
  QRect hBarra, vBarra;
};
Layout CalcularLayout(const EntradaLayout& e);

// A scroll bar's settings, in twips.
struct BarraDeslocamento {
  bool activa = true;
  int maximo = 32767, pequena = 1, grande = 1, valor = 0;
};
// The tallest section the designer takes: eleven of them with their title bars still fit the page
// frame, whose height a window system bounds.
constexpr double AlturaMaximaSeccao = 16777215;
// A canvas scroll bar over a page that reaches `excesso` twips past the canvas: the control's standard
// range and steps while the page fits in it; past it the range reaches the page's end, its arrow and
// page steps a hundredth and a tenth of the range (rounded down, plus one), so that the keyboard
// crosses it.
BarraDeslocamento BarraDaPagina(double excesso);
struct Deslocamento {
  BarraDeslocamento vertical, horizontal;
};
// The scroll bars sized to the page, the vertical one placed on a band's title bar (topoBarra, in
// the page frame whose top is topoPagina). A bar with nothing to scroll is disabled; a setting a bar
// would refuse (a step below 1, a value beyond its range) leaves the one it had. Kept for the earlier
// designer, whose window calls it from no handler: the layout sizes the bars by BarraDaPagina.
Deslocamento AjustarBarrasDeslocamento(const Deslocamento& antes, double alturaPagina, double alturaLimites,
                                       double alturaCabeca, double topoBarra, double topoPagina, double larguraPagina,
                                       double larguraLimites);

} // namespace GeometriaDesenho
