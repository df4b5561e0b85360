#pragma once
// What both sides of the start-up benchmark do once the window the user waits for is painted: the
// program ends at once (its tear-down is no part of the wait), having said which window it was.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

class JanelaPintada : public QObject {
public:
  // `nome`: the object name of the window whose first painting ends the program.
  explicit JanelaPintada(const char* nome) : m_nome(QString::fromLatin1(nome)) { qApp->installEventFilter(this); }

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && !m_pintada && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() &&
        o->objectName() == m_nome) {
      m_pintada = true;
      // after this painting and the flush that shows it
      QTimer::singleShot(0, [o] {
        std::printf("pintada: %s\n", o->metaObject()->className());
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return false;
  }

private:
  QString m_nome;
  bool m_pintada = false;
};
