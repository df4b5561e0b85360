/*
 * Turns a plain Enter in one window into a Tab, a line break or a button click, using an
 * application-wide event filter that is a child of that window and so is destroyed with it.
 */
#include "common/EnterParaTab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "common/Principal.h"
#include "platform/desktop/KeyEvents.h"

namespace {

class EnterFilter : public QObject {
public:
  explicit EnterFilter(QWidget* janela) : QObject(janela), m_janela(janela) { qApp->installEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // The keypad's Enter arrives with KeypadModifier set, so that flag is let through; Enter with
    // Shift, Ctrl or Alt keeps its usual meaning.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // The filter sees events for the whole application; acting only on the focus widget keeps
    // other windows out.
    if (!w || !m_janela || w->window() != m_janela || w != QApplication::focusWidget()) return false;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      button->click();
      return true;
    }
    if (multiLinha(w)) {
      Principal::Teclado.PressString("\n", true);
    } else {
      Principal::Teclado.PressKeyVK(qx::desktop::VK_TAB);
    }
    return true;
  }

private:
  static bool multiLinha(QWidget* w) {
    // A read-only editor returns false, so Enter leaves it like a Tab.
    for (QWidget* p = w; p; p = p->parentWidget()) {
      if (auto* e = qobject_cast<QPlainTextEdit*>(p)) return !e->isReadOnly();
      if (auto* e = qobject_cast<QTextEdit*>(p)) return !e->isReadOnly();
    }
    return false;
  }
  QPointer<QWidget> m_janela;
};

} // namespace

void InstalarEnterParaTab(QWidget* janela) {
  if (janela) new EnterFilter(janela);
}
