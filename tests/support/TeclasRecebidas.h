#pragma once
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace qxtest {

// Counts the key presses (modifier keys aside) that reach a widget past the windows' own key
// handling (which sees every key first, through the application), so that a test tells a key a
// window consumed from one it let through to the control.
class TeclasRecebidas : public QObject {
public:
  explicit TeclasRecebidas(QWidget* alvo) : m_alvo(alvo) { alvo->installEventFilter(this); }
  ~TeclasRecebidas() override {
    if (m_alvo) m_alvo->removeEventFilter(this);
  }
  int total = 0;

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    // The modifier keys a test presses around its key are not the key.
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Meta) ++total;
    return false;
  }

private:
  QPointer<QWidget> m_alvo;
};

} // namespace qxtest
