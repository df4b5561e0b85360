#pragma once
// Linear barcodes: the settings a barcode control takes (symbology numbers 0 to 14, sizes in
// millimetres, rotation in steps of 90 degrees), their encoding into bars and their drawing as
// vectors. zint encodes every symbology it has; Code 128 restricted to set A is encoded here.

#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QVariant>

#include "platform/report/ReportTypes.h"

namespace qx::report {

// Symbology numbers as the designs store them.
enum BarType {
  BarCode39 = 0,
  BarCode128 = 1,
  BarCode93 = 2,
  BarCodabar = 3,
  BarITF = 4,
  BarMSI = 5,
  BarPostNet = 6,
  BarUPCA = 7,
  BarUPCE = 8,
  BarEAN8 = 9,
  BarEAN13 = 10,
  BarUCC128 = 11,
  BarEAN128 = 12,
  BarFIM = 13,
  BarCode128A = 14,
};

// The settings of one barcode, with the property names of the barcode control.
struct BarcodeSpec {
  QString DATA;
  int BarType = BarCode39;
  double BarHeight = 10;  // mm
  double DimX = 0.33;     // mm, width of the narrowest bar
  int Rotation = 0;       // 0, 1, 2, 3: 0, 90, 180, 270 degrees
  bool CheckDigit = false;
  bool C39Ascii = false;  // Code 39 in full ASCII
  bool C128User = false;  // Code 128 without the automatic switch to set C
  bool MatchFrame = false;
  bool ShowDesc = false;
  int BevelStyle = 0;     // 1: a frame around the control
  int HoriAlign = 1;      // 0 left, 1 centre, 2 right
  int VertAlign = 1;      // 0 top, 1 centre, 2 bottom
  OleColor ForeColor = kBlack;
  OleColor BackColor = kWhite;
  Font font;

  bool operator==(const BarcodeSpec&) const = default;

  // By the control's property names ("DATA", "BarType", ..., "Font", "Bold", "Size" ...).
  // Unknown names and out-of-range values throw ReportError.
  static bool hasProperty(const QString& name);
  QVariant property(const QString& name) const;
  void setProperty(const QString& name, const QVariant& value);
};

// The encoded symbol: bars in module units (x from 0 to `width`, y from 0 to 1 of the bar height),
// the text printed under it, or the error text when the symbology refuses the data.
struct BarcodeSymbol {
  QList<QRectF> bars;
  double width = 0;       // in modules
  QString text;           // human-readable text
  QString error;          // empty when the data encoded
  bool ok() const { return error.isEmpty(); }
};

BarcodeSymbol encodeBarcode(const BarcodeSpec& settings);

// The module pattern of a symbol as a text of '1' (bar) and '0' (space), one character per module,
// read across the middle of the bars; for tests and for the text writers.
QString modulePattern(const BarcodeSymbol& symbol);

// Where the parts of a barcode stand in a frame of `size` (twips), as the printout draws them: in
// the frame turned by Rotation (W along the bars' run, H across it, from its top left corner), the
// bars, and the human-readable text's box when ShowDesc; or the error text when the data are
// refused. Every writer that draws barcodes takes its geometry from here.
struct BarcodeGeometry {
  double W = 0, H = 0;
  QList<QRectF> bars;
  QRectF textRect;
  QString text;
  QString error;
};
BarcodeGeometry barcodeGeometry(const QSizeF& size, const BarcodeSpec& settings);

// Draws the barcode into `frame` (twips, on a painter whose unit is the twip): bars fitted to the
// frame or sized by DimX and BarHeight, turned by Rotation, the text under the bars when ShowDesc,
// the error text in the frame when the data are refused.
void paintBarcode(QPainter& p, const QRectF& frame, const BarcodeSpec& settings);

} // namespace qx::report

Q_DECLARE_METATYPE(qx::report::BarcodeSpec)
