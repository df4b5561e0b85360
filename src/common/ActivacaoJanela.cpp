/*
 * Turns Qt's window events into one activation and one deactivation callback for a window. A
 * watcher attached to the window listens to its MDI frame when it has one and to its own top-level
 * activation otherwise, and both paths meet in a filter that passes only real changes. Separate
 * helpers set the help file on activation and hand the focus back after a modal window.
 */
#include "common/ActivacaoJanela.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "platform/desktop/Help.h"

namespace ActivacaoJanela {

namespace {

// Child object of the watched window, so it is deleted with it and needs no other owner.
class Vigia : public QObject {
public:
  Vigia(QWidget* janela, std::function<void()> activada, std::function<void()> desactivada)
      : QObject(janela), m_janela(janela), m_activada(std::move(activada)), m_desactivada(std::move(desactivada)) {
    janela->installEventFilter(this);
    LigarMoldura();
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_janela) return false;
    // A window is often built before the area wraps it, so the frame is looked for again on a
    // change of parent.
    if (event->type() == QEvent::ParentChange) LigarMoldura();
    // A window of its own: its own activation is the top-level one.
    else if (event->type() == QEvent::ActivationChange && !m_moldura && m_janela->isWindow())
      Mudar(m_janela->isActiveWindow());
    return false;
  }

private:
  // The child window's frame, once the main window's area has put the window into one.
  void LigarMoldura() {
    auto* moldura = qobject_cast<QMdiSubWindow*>(m_janela->parentWidget());
    if (moldura == m_moldura) return;
    // Without this the former frame's state changes would still run the callbacks.
    if (m_moldura) disconnect(m_moldura, nullptr, this, nullptr);
    m_moldura = moldura;
    if (!moldura) return;
    connect(moldura, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates, Qt::WindowStates agora) { Mudar(agora.testFlag(Qt::WindowActive)); });
    // The frame may already be active at this point, and no signal would follow to say so.
    Mudar(moldura->windowState().testFlag(Qt::WindowActive));
  }

  void Mudar(bool activa) {
    // Maximising or minimising also signals a state change; only a switch of the active flag gets
    // past here.
    if (activa == m_activa) return;
    m_activa = activa;
    const std::function<void()>& f = activa ? m_activada : m_desactivada;
    if (f) f();
  }

  QPointer<QWidget> m_janela;
  QPointer<QMdiSubWindow> m_moldura;
  std::function<void()> m_activada, m_desactivada;
  bool m_activa = false;
};

} // namespace

void Ligar(QWidget* janela, std::function<void()> activada, std::function<void()> desactivada) {
  if (janela) new Vigia(janela, std::move(activada), std::move(desactivada));
}

void AjudaAoActivar(QWidget* janela, const QString& ficheiroAjuda) {
  // Captures the string's address, not its text, so the variable must outlive the window; a
  // temporary would dangle.
  Ligar(janela, [ficheiro = &ficheiroAjuda] { qx::desktop::SetCurrentHelpFile(*ficheiro); });
}

void Devolver(QWidget* janela, QWidget* foco) {
  if (!janela || !janela->isVisible()) return;
  if (auto* moldura = qobject_cast<QMdiSubWindow*>(janela->parentWidget()))
    if (QMdiArea* area = moldura->mdiArea()) area->setActiveSubWindow(moldura);
  janela->window()->activateWindow();
  // A control that is null, outside this window, hidden or disabled gives way to the window
  // itself.
  QWidget* alvo = foco && janela->isAncestorOf(foco) && foco->isVisible() && foco->isEnabled() ? foco : janela;
  alvo->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace ActivacaoJanela
