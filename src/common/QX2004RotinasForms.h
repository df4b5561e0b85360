#pragma once

class QWidget;
namespace qx::desktop { class ButtonBar; }

namespace QX2004RotinasForms {
// The large icons of the button bar (the one given, else the window's BTBar) become those of the
// main window's BarImgGlobal, key by key; a key the main window lacks leaves the bar without it.
void ConfigurarIconesBotoes(QWidget* janela, qx::desktop::ButtonBar* barra = nullptr);
} // namespace QX2004RotinasForms
