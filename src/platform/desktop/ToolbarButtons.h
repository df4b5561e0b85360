#pragma once
#include <QString>

class QAction;
class QToolBar;

namespace qx::desktop {

// Toolbar buttons in the window system's terms: each button (a QAction of a QToolBar) has a key,
// kept as the action's object name, and a style numbered as the original's toolbar numbers them.
enum ButtonStyle {
  tbrDefault = 0,
  tbrCheck = 1,
  tbrButtonGroup = 2,
  tbrSeparator = 3,
  tbrPlaceholder = 4,
  tbrDropdown = 5,
};

QString ButtonKey(const QAction* button);
void SetButtonKey(QAction* button, const QString& key);

// The style set with SetButtonStyle, else the one the action's shape gives: a separator, a widget
// (placeholder), a checkable action in a group (button group) or alone (check), an action with a
// menu (drop-down), otherwise default.
ButtonStyle ButtonStyleOf(const QAction* button);
void SetButtonStyle(QAction* button, ButtonStyle style);

// A button of the toolbar whose tool tip is none: no tool tip shows over it, although its text (the
// key, shown where its picture is missing) would otherwise serve as one.
void SetNoToolTip(QToolBar* bar, QAction* button);

} // namespace qx::desktop
