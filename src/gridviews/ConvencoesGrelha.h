#pragma once
// What every window and dialog of the grid views does the same way: when it is activated the general
// help file becomes the current help file, and (where asked) Enter never presses a button: it moves
// to the next field through a simulated Tab key (Principal::Teclado).

#include <QString>
#include <QVariant>

class QLineEdit;
class QWidget;

namespace ConvencoesGrelha {

// Installs both conventions on the window (Enter only when `enterComoTab`).
void Instalar(QWidget* janela, bool enterComoTab = true);

// The box selects its whole text when it gets the focus.
void SeleccionarAoEntrar(QLineEdit* caixa);

// A value as text, as the runtime writes it ("" for none).
QString Texto(const QVariant& valor);

} // namespace ConvencoesGrelha
