#pragma once
// What the table copy engine shows of its progress, behind a small interface: a window hands it its
// progress bars, labels and text boxes wrapped by the adapters of ProgressoQt.h; a caller without a
// window (a package run, a test, a benchmark) hands nothing, and the copy runs the same.

#include <QString>

namespace ProgressoCopia {

// A progress bar: its range, its value and whether it shows.
class Barra {
public:
  virtual ~Barra() = default;
  virtual void setMinimo(qint64 valor) = 0;
  virtual void setMaximo(qint64 valor) = 0;
  virtual qint64 Maximo() const = 0;
  virtual void setValor(qint64 valor) = 0;
  virtual qint64 Valor() const = 0;
  virtual void setVisivel(bool visivel) = 0;
};

// A label: its caption, and a repaint at once (the copy holds the window's loop while it runs).
class Rotulo {
public:
  virtual ~Rotulo() = default;
  virtual void setTexto(const QString& texto) = 0;
  virtual void Repintar() = 0;
};

// A text box that shows a number of the progress (a bar's value or maximum).
class Caixa {
public:
  virtual ~Caixa() = default;
  virtual void setTexto(const QString& texto) = 0;
};

} // namespace ProgressoCopia
