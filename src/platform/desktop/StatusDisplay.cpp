/*
 * Stacks a progress bar on a label, both children of the widget. The setters return early when the
 * value shown would not change, so frequent calls from a work loop cost little; otherwise only the
 * changed child is repainted.
 */
#include "platform/desktop/StatusDisplay.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qx::desktop {

StatusDisplay::StatusDisplay(QWidget* parent) : QWidget(parent) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(2);
  m_bar = new QProgressBar(this);
  m_bar->setRange(0, 100);
  m_bar->setValue(0);
  m_bar->setTextVisible(true);
  m_text = new QLabel(this);
  m_text->setObjectName(QStringLiteral("texto"));
  l->addWidget(m_bar);
  l->addWidget(m_text);
}

int StatusDisplay::Percent() const { return m_bar->value(); }

void StatusDisplay::setPercent(int percent) {
  // Clamped first because QProgressBar ignores a value outside its range: 130 shows as 100 instead
  // of leaving the bar where it was.
  percent = qBound(0, percent, 100);
  if (percent == m_bar->value()) return;
  m_bar->setValue(percent);
  if (isVisible()) m_bar->repaint();
}

QString StatusDisplay::Text() const { return m_text->text(); }

void StatusDisplay::setText(const QString& text) {
  if (text == m_text->text()) return;
  m_text->setText(text);
  if (isVisible()) m_text->repaint();
}

} // namespace qx::desktop
