/*
 * Attaches small event filter objects to windows and text boxes, and turns values into text.
 * Instalar creates a Convencoes, which sets the help file and, if asked, filters the whole
 * application's key presses; each filter is a child of its widget and is deleted with it.
 */
#include "gridviews/ConvencoesGrelha.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "common/ActivacaoJanela.h"
#include "common/Principal.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/KeyEvents.h"
#include "platform/vb/Conversions.h"

namespace {

class Convencoes : public QObject {
public:
  Convencoes(QWidget* janela, bool enter) : QObject(janela), m_janela(janela), m_enter(enter) {
    ActivacaoJanela::AjudaAoActivar(janela, Principal::FicheiroAjudaGeral);
    if (enter) qApp->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!m_enter || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Enter with Shift, Ctrl or Alt passes through; the keypad flag is tolerated because the
    // keypad's Enter carries it.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // The filter sees events of the whole application, so it acts just for the focused widget
    // inside its own window.
    if (!w || !m_janela || w != QApplication::focusWidget() || w->window() != m_janela->window()) return false;
    if (!m_janela->isAncestorOf(w) && w != m_janela) return false;
    Principal::Teclado.PressKeyVK(qx::desktop::VK_TAB);
    return true;
  }

private:
  QPointer<QWidget> m_janela;
  bool m_enter;
};

class Seleccionar : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // Delayed until the event loop runs, as the mouse click that gives the focus would otherwise
    // undo the selection.
    if (e->type() == QEvent::FocusIn)
      if (auto* caixa = qobject_cast<QLineEdit*>(o)) QTimer::singleShot(0, caixa, &QLineEdit::selectAll);
    return false;
  }
};

} // namespace

namespace ConvencoesGrelha {

void SeleccionarAoEntrar(QLineEdit* caixa) {
  if (caixa) caixa->installEventFilter(new Seleccionar(caixa));
}

QString Texto(const QVariant& valor) {
  if (!valor.isValid() || valor.isNull()) return {};
  try {
    return qx::vb::ToText(valor);
  } catch (...) {
    return valor.toString();
  }
}

void Instalar(QWidget* janela, bool enterComoTab) {
  if (janela) new Convencoes(janela, enterComoTab);
}

} // namespace ConvencoesGrelha
