/*
 * Passes the copy engine's 64-bit progress figures to Qt widgets and paints them directly, without
 * waiting for the event loop. The widgets are held by QPointer, which turns null when a window
 * destroys them; calls then do nothing, or return 0.
 */
#include "tabletransfer/ProgressoQt.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <climits>

namespace ProgressoCopia {

namespace {
// QProgressBar counts in int: a larger figure is held at the limit instead of wrapping round to a
// negative one.
int limitado(qint64 v) { return int(qBound(qint64(INT_MIN), v, qint64(INT_MAX))); }
} // namespace

BarraQt::BarraQt(QProgressBar* barra, QWidget* companheiro) : m_barra(barra), m_companheiro(companheiro) {}

void BarraQt::setMinimo(qint64 valor) {
  if (m_barra) m_barra->setMinimum(limitado(valor));
}

void BarraQt::setMaximo(qint64 valor) {
  if (m_barra) m_barra->setMaximum(limitado(valor));
  // No step equals -1, so the next setValor paints on the new scale.
  m_passoPintado = -1;
}

qint64 BarraQt::Maximo() const { return m_barra ? m_barra->maximum() : 0; }

void BarraQt::setValor(qint64 valor) {
  if (!m_barra) return;
  m_barra->setValue(limitado(qBound(qint64(m_barra->minimum()), valor, qint64(m_barra->maximum()))));
  // a thousandth of the way is more than a pixel of any bar of these windows
  const qint64 total = qMax<qint64>(1, qint64(m_barra->maximum()) - m_barra->minimum());
  // With a range of 0 to 5000, the values 5 to 9 give step 1 and 10 gives step 2: one repaint in
  // five rows.
  const int passo = int((qint64(m_barra->value()) - m_barra->minimum()) * 1000 / total);
  if (passo != m_passoPintado) {
    m_passoPintado = passo;
    repintar();
  }
}

qint64 BarraQt::Valor() const { return m_barra ? m_barra->value() : 0; }

void BarraQt::setVisivel(bool visivel) {
  if (!m_barra) return;
  m_barra->setVisible(visivel);
  if (visivel) repintar();
}

void BarraQt::repintar() {
  if (m_barra && m_barra->isVisible()) m_barra->repaint();
  if (m_companheiro && m_companheiro->isVisible()) m_companheiro->repaint();
}

RotuloQt::RotuloQt(QLabel* rotulo) : m_rotulo(rotulo) {}

void RotuloQt::setTexto(const QString& texto) {
  if (m_rotulo) m_rotulo->setText(texto);
}

void RotuloQt::Repintar() {
  if (m_rotulo && m_rotulo->isVisible()) m_rotulo->repaint();
}

CaixaQt::CaixaQt(QLineEdit* caixa) : m_caixa(caixa) {}

void CaixaQt::setTexto(const QString& texto) {
  if (m_caixa) m_caixa->setText(texto);
}

} // namespace ProgressoCopia
