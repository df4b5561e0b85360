#pragma once

class QToolBar;

namespace QX2004RotinasBase {
// The toolbar shows the pictures of the main window's ListaImgGlobal: each button of the default
// or drop-down style the picture of its own key; buttons of other styles none.
void ConfigurarBarraBotoes(QToolBar* barra);
} // namespace QX2004RotinasBase
