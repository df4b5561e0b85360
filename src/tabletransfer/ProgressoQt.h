#pragma once
// The window controls behind the copy engine's progress interface.

#include <QPointer>

#include "tabletransfer/ProgressoCopia.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QWidget;

namespace ProgressoCopia {

// A progress bar of a window. Its value changes with every row; it is painted again, with the
// label that goes with it (the table being copied), whenever the part of the bar that shows moves,
// so a long copy shows its progress while it holds the window's loop.
class BarraQt : public Barra {
public:
  explicit BarraQt(QProgressBar* barra, QWidget* companheiro = nullptr);
  void setMinimo(qint64 valor) override;
  void setMaximo(qint64 valor) override;
  qint64 Maximo() const override;
  void setValor(qint64 valor) override;
  qint64 Valor() const override;
  void setVisivel(bool visivel) override;

private:
  void repintar();
  QPointer<QProgressBar> m_barra;
  QPointer<QWidget> m_companheiro;
  int m_passoPintado = -1;
};

class RotuloQt : public Rotulo {
public:
  explicit RotuloQt(QLabel* rotulo);
  void setTexto(const QString& texto) override;
  void Repintar() override;

private:
  QPointer<QLabel> m_rotulo;
};

class CaixaQt : public Caixa {
public:
  explicit CaixaQt(QLineEdit* caixa);
  void setTexto(const QString& texto) override;

private:
  QPointer<QLineEdit> m_caixa;
};

} // namespace ProgressoCopia
