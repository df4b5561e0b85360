#pragma once
// The barcode control as a window control (a design surface shows barcodes with it): the settings
// of a barcode, by name or typed, drawn in the control's frame at 15 twips to the pixel.

#include <QWidget>

#include "platform/report/Barcode.h"

namespace qx::report {

class BarcodeWidget : public QWidget {
  Q_OBJECT
public:
  explicit BarcodeWidget(QWidget* parent = nullptr);
  const BarcodeSpec& settings() const { return m_settings; }
  void setSettings(const BarcodeSpec& s);
  // By the control's property names ("DATA", "BarType", "Rotation", "Font.Bold" ...). A value the
  // control refuses throws ReportError and keeps the setting it had.
  QVariant property(const QString& name) const { return m_settings.property(name); }
  void setProperty(const QString& name, const QVariant& value);
  // The error text of data the symbology refuses (empty when the data encode).
  QString errorText() const;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  BarcodeSpec m_settings;
};

} // namespace qx::report
