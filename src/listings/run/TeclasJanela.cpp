/*
 * Sorts the application's events for one window and turns its key presses into moves, clicks or
 * calls of the window's own key handler. Filtrar answers nothing for a foreign event, False when
 * the control should still get the key, and True when the key is used up.
 */
#include "listings/run/TeclasJanela.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "common/ActivacaoJanela.h"
#include "common/Principal.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/KeyEvents.h"

namespace TeclasJanela {

std::optional<bool> Filtrar(QWidget* janela, QObject* watched, QEvent* event, const Filtro& filtro) {
  const bool foco = event->type() == QEvent::FocusIn && filtro.AjudaNoFoco;
  if (event->type() != QEvent::KeyPress && !foco) return std::nullopt;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || (w != janela && !janela->isAncestorOf(w))) return std::nullopt;
  if (foco) {
    qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjudaGeral);
    return std::nullopt;
  }
  // An ignored key press travels up through the parents; the containers between the focused
  // control and the window are passed over.
  if (w != QApplication::focusWidget() && w != janela) return std::nullopt;
  auto* k = static_cast<QKeyEvent*>(event);
  try {
    // Only the keypad flag is tolerated, so Ctrl+Enter goes on to KeyDown.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
      if (filtro.GuardaEnter && filtro.GuardaEnter(w)) return false;
      auto* b = filtro.EnterNosBotoes ? qobject_cast<QPushButton*>(w) : nullptr;
      if (b) {
        b->click();
        return true;
      }
      Principal::Teclado.PressKeyVK(qx::desktop::VK_TAB);
      return true;
    }
    if (k->key() == Qt::Key_Escape && filtro.GuardaEsc && filtro.GuardaEsc(w)) return false;
    return filtro.KeyDown(k->key(), k->modifiers());
  } catch (...) {
    return true;
  }
}

void Activada(QWidget* janela) { ActivacaoJanela::AjudaAoActivar(janela, Principal::FicheiroAjudaGeral); }

bool AlternarMaximizado(QWidget* moldura, Qt::KeyboardModifiers mods) {
  if (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
  if (moldura->isMaximized()) moldura->showNormal();
  else moldura->showMaximized();
  return true;
}

} // namespace TeclasJanela
