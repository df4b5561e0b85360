/*
 * Holds one barcode's settings and hands them to the shared encoder and painter; each change
 * requests a repaint, and no encoded symbol is kept between calls.
 */
#include "platform/report/BarcodeWidget.h"

#include <QPainter>

namespace qx::report {

BarcodeWidget::BarcodeWidget(QWidget* parent) : QWidget(parent) {}

void BarcodeWidget::setSettings(const BarcodeSpec& s) {
  m_settings = s;
  update();
}

void BarcodeWidget::setProperty(const QString& name, const QVariant& value) {
  // The copy takes the change first, so a throw leaves m_settings untouched.
  BarcodeSpec changed = m_settings;
  changed.setProperty(name, value);
  m_settings = changed;
  update();
}

QString BarcodeWidget::errorText() const { return encodeBarcode(m_settings).error; }

void BarcodeWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.scale(1.0 / kTwipsPerScreenPixel, 1.0 / kTwipsPerScreenPixel);
  paintBarcode(p, QRectF(0, 0, width() * kTwipsPerScreenPixel, height() * kTwipsPerScreenPixel), m_settings);
}

} // namespace qx::report
