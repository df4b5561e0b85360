/*
 * Paints a two-colour gradient spanning the label, filling just the exposed rectangle.
 */
#include "shell/FundoGradiente.h"

#include <QPaintEvent>
#include <QPainter>

FundoGradiente::FundoGradiente(const QColor& inicio, const QColor& fim, bool diagonal, QWidget* parent)
    : QLabel(parent), m_inicio(inicio), m_fim(fim), m_diagonal(diagonal) {
}

void FundoGradiente::paintEvent(QPaintEvent* event) {
  // An empty label counts as 1 by 1, keeping the gradient's end points apart.
  const QSize area = size().isEmpty() ? QSize(1, 1) : size();
  QLinearGradient grad(0, 0, m_diagonal ? area.width() : 0, area.height());
  grad.setColorAt(0, m_inicio);
  grad.setColorAt(1, m_fim);
  QPainter(this).fillRect(event->rect(), grad);
}
