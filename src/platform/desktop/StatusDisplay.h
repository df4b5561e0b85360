#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

namespace qx::desktop {

// A status display of long work: a percentage bar and a line of text under it (the compression
// control's status display, which the export dialogs also drive for their own steps). Setting either
// repaints it at once, so it follows work that keeps the window loop busy.
class StatusDisplay : public QWidget {
  Q_OBJECT
public:
  explicit StatusDisplay(QWidget* parent = nullptr);
  int Percent() const;
  void setPercent(int percent);   // clamped to 0..100
  QString Text() const;
  void setText(const QString& text);

private:
  QProgressBar* m_bar;
  QLabel* m_text;
};

} // namespace qx::desktop
