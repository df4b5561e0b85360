/*
 * Converts the grid's colours, fonts and pictures to Qt's types and raises its errors. A Picture
 * holds PNG bytes whatever format it was loaded from, and ToImage decodes them again at each call.
 * Input that can't be read gives an empty Picture instead of an error.
 */
#include "platform/grid/GridTypes.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPalette>
#include <cmath>

#include "platform/vb/Err.h"

namespace qx::grid {

namespace {

QPalette::ColorRole systemRole(int index) {
  switch (index) {
  case 4: return QPalette::Window;           // menu bar
  case 5: return QPalette::Base;             // window background
  case 7: return QPalette::WindowText;       // menu text
  case 8: return QPalette::Text;             // window text
  case 9: return QPalette::HighlightedText;  // caption text
  case 12: return QPalette::Mid;             // application workspace
  case 13: return QPalette::Highlight;
  case 14: return QPalette::HighlightedText;
  case 15: return QPalette::Button;          // button face
  case 16: return QPalette::Dark;            // button shadow
  case 17: return QPalette::PlaceholderText; // grey text
  case 18: return QPalette::ButtonText;
  case 20: return QPalette::Light;
  case 21: return QPalette::Shadow;
  case 22: return QPalette::Midlight;
  case 23: return QPalette::ToolTipText;
  case 24: return QPalette::ToolTipBase;
  default: return QPalette::Window;
  }
}

} // namespace

QColor ToQColor(OleColor c, const QPalette* palette) {
  // With the top bit set, the low byte is a system colour number looked up in the palette.
  // Otherwise the bytes hold red, green and blue from the lowest up, so 0x0000FF is red.
  if (c & 0x80000000u) {
    const QPalette pal = palette ? *palette : QGuiApplication::palette();
    return pal.color(QPalette::Active, systemRole(int(c & 0xFFu)));
  }
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

OleColor FromQColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }

// Sizes are kept to four decimals: 9.87654 becomes 9.8765.
void FontSpec::setSize(double points) { size = std::round(points * 10000.0) / 10000.0; }

QFont ToQFont(const FontSpec& f, const QFont& base) {
  QFont q = base;
  if (!f.name.trimmed().isEmpty()) q.setFamily(f.name);
  if (f.size > 0) q.setPointSizeF(f.size);
  q.setBold(f.bold);
  // The weight is set outright, so a base font of another weight, such as semi-bold, does not show
  // through.
  q.setWeight(f.bold ? QFont::Bold : QFont::Normal);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  q.setStrikeOut(f.strikethrough);
  return q;
}

bool IsPng(const QByteArray& data) {
  static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
  return data.startsWith(signature);
}

Picture Picture::FromImage(const QImage& image) {
  Picture p;
  if (image.isNull()) return p;
  QBuffer buffer(&p.m_png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  // A failed write may leave some bytes behind; clearing them keeps the picture empty.
  if (!writer.write(image)) p.m_png.clear();
  return p;
}

Picture Picture::FromData(const QByteArray& data) {
  if (data.isEmpty()) return {};
  if (IsPng(data)) {
    // The PNG is decoded only to prove it readable; the original bytes are kept, without encoding
    // them again.
    QImage check;
    if (!check.loadFromData(data, "png")) return {};
    return FromPng(data);
  }
  QImage image;
  if (!image.loadFromData(data)) return {};
  return FromImage(image);
}

// Takes the bytes unchecked. If they can't be decoded, ToImage returns a null image, which
// PaintCell tests for.
Picture Picture::FromPng(const QByteArray& png) {
  Picture p;
  p.m_png = png;
  return p;
}

Picture Picture::FromFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return FromData(f.readAll());
}

QImage Picture::ToImage() const {
  QImage image;
  if (!m_png.isEmpty()) image.loadFromData(m_png, "png");
  return image;
}

void Raise(long number, const QString& description) {
  // Err is filled before the throw, so a handler can already read the error there. Raise never
  // returns, and its callers rely on that.
  vb::Err().Set(number, description, QStringLiteral("Grelha"));
  throw GridError(number, description);
}

} // namespace qx::grid
