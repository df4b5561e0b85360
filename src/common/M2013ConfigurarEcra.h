#pragma once
#include <QString>

class QWidget;

// The screen module of the listing windows: a fixed arrangement of frames, titles and grid that
// follows the window's size, and the hidden main toolbar while such a window is open. The routines
// reach the window's controls by object name without regard to case; an element of a control array
// is named with its index, "lblTitulo(0)"; the public variables myWidth and myHeight are properties
// of the window. Sizes are in twips (15 to a pixel). A step that cannot be done (a missing control, a
// negative size) is skipped and the next one runs.
namespace M2013ConfigurarEcra {

// The name in square brackets (a "]" in it doubled) when it holds a blank; otherwise, or when it is
// already bracketed or qualified, unchanged.
QString QuotarNome(const QString& nome);
// The catalogue: FrBTBar (BTBar), FrDados (lblTitulo(1), FrFicha), FrGrid (lblTitulo(0), ImgLista, GridDados).
void ConfigurarEcraGestor(QWidget* janela);
// Hides the main toolbar while the window is open (the window lets it go at its close,
// MainWindowServices::LibertarBarra) and removes the borders of its tab frames frEcrTab(0), (1) ...
void EsconderBarraPrincipal(QWidget* janela);
// The grid listing window: FrBTBar (BTBar), FrDados (lblTitulo(0), ImgLista, GridEX1).
void ConfigurarEcraVer(QWidget* janela);

} // namespace M2013ConfigurarEcra
