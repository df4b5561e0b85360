#pragma once
#include <QColor>
#include <QLabel>

// A window's background picture, stretched over the whole label: a gradient from `inicio` at the
// top left to `fim` at the bottom right (or the bottom, when not diagonal), drawn over what each
// painting shows rather than kept as a window-sized picture made again at every resize.
class FundoGradiente : public QLabel {
public:
  FundoGradiente(const QColor& inicio, const QColor& fim, bool diagonal, QWidget* parent);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QColor m_inicio, m_fim;
  bool m_diagonal;
};
