#include "platform/desktop/ToolbarButtons.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QVariant>
#include <QWidgetAction>

namespace qx::desktop {

namespace {
const char* const kStyleProperty = "qxButtonStyle";
}

QString ButtonKey(const QAction* button) { return button ? button->objectName() : QString(); }
void SetButtonKey(QAction* button, const QString& key) {
  if (button) button->setObjectName(key);
}

ButtonStyle ButtonStyleOf(const QAction* button) {
  if (!button) return tbrDefault;
  const QVariant set = button->property(kStyleProperty);
  if (set.isValid()) return ButtonStyle(set.toInt());
  if (button->isSeparator()) return tbrSeparator;
  if (qobject_cast<const QWidgetAction*>(button)) return tbrPlaceholder;
  if (button->isCheckable()) return button->actionGroup() ? tbrButtonGroup : tbrCheck;
  if (button->menu()) return tbrDropdown;
  return tbrDefault;
}

void SetButtonStyle(QAction* button, ButtonStyle style) {
  if (button) button->setProperty(kStyleProperty, int(style));
}

} // namespace qx::desktop
