#pragma once
// A window's activation and deactivation, run when the window becomes the active one and when it
// stops being it: for a child window of the main window, when its frame becomes the active child of
// the area (picked by the user, opened, or the next one after a close); for a window of its own, when
// it becomes the active top-level window.
//
// Not when the main window itself becomes active again, after a modal box or another program: Qt
// then tells every child window that its top-level window is active, and a handler that acted on that
// (setting the focus in its own controls) would take the activation from the child the user was
// working in. After a modal box the child that opened it stays the active one, with the focus where
// it was.
#include <QWidget>
#include <functional>

namespace ActivacaoJanela {

void Ligar(QWidget* janela, std::function<void()> activada, std::function<void()> desactivada = {});

// Sets the program's current help file each time the window becomes the active one: the file the
// variable names at that moment (one of the program-wide help file names).
void AjudaAoActivar(QWidget* janela, const QString& ficheiroAjuda);

// After a modal window the window opened has closed: the window's top-level window is made the
// active one again, the window the active child of the main window's area, and the focus goes back to
// `foco` (else to the window). The modal window may have closed itself just after a box of its own
// (a success message): the window system then gives the activation to a window that is going away,
// and no window would be active until a click.
void Devolver(QWidget* janela, QWidget* foco);

} // namespace ActivacaoJanela
