/*
 * Keeps a button's key and style on the QAction itself, so no table has to be kept in step with
 * the toolbar. A null action is accepted throughout: it reads as an empty key and the default
 * style, and setting it does nothing.
 */
#include "platform/desktop/ToolbarButtons.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QToolBar>
#include <QVariant>
#include <QWidgetAction>

namespace qx::desktop {

namespace {
const char* const kStyleProperty = "qxButtonStyle";

// Keeps the tool tip of the buttons it watches from showing.
class SemDica : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    return event->type() == QEvent::ToolTip || QObject::eventFilter(watched, event);
  }
};
} // namespace

QString ButtonKey(const QAction* button) { return button ? button->objectName() : QString(); }
void SetButtonKey(QAction* button, const QString& key) {
  if (button) button->setObjectName(key);
}

ButtonStyle ButtonStyleOf(const QAction* button) {
  if (!button) return tbrDefault;
  // Validity is tested, not the number, so a style set to tbrDefault (0) still overrides the
  // action's shape.
  const QVariant set = button->property(kStyleProperty);
  if (set.isValid()) return ButtonStyle(set.toInt());
  if (button->isSeparator()) return tbrSeparator;
  if (qobject_cast<const QWidgetAction*>(button)) return tbrPlaceholder;
  // Tested before the menu, so a checkable action with a menu is not a drop-down.
  if (button->isCheckable()) return button->actionGroup() ? tbrButtonGroup : tbrCheck;
  if (button->menu()) return tbrDropdown;
  return tbrDefault;
}

void SetButtonStyle(QAction* button, ButtonStyle style) {
  if (button) button->setProperty(kStyleProperty, int(style));
}

void SetNoToolTip(QToolBar* bar, QAction* button) {
  if (!bar || !button) return;
  button->setToolTip(QString());
  // The bar has a widget only for an action already added to it, so add the button first. The
  // filter belongs to that widget and goes with it.
  if (QWidget* w = bar->widgetForAction(button)) w->installEventFilter(new SemDica(w));
}

} // namespace qx::desktop
