#pragma once
// What every window and dialog of the grid views does the same way: when it is activated the general
// help file becomes the current help file, and (where asked) Enter never presses a button: it moves
// to the next field through a simulated Tab key (Principal::Teclado).

class QWidget;

namespace ConvencoesGrelha {

// Installs both conventions on the window (Enter only when `enterComoTab`).
void Instalar(QWidget* janela, bool enterComoTab = true);

} // namespace ConvencoesGrelha
