/*
 * Converts colours and fonts between the report's stored form and Qt's, and gives the engine one
 * way to fail. Stored values are plain numbers and text, so each conversion fills in a usable
 * default where a stored value has none. A failure is recorded in the program's current error
 * before it is thrown.
 */
#include "platform/report/ReportTypes.h"

#include "platform/vb/Err.h"

namespace qx::report {

// The top bit marks a system colour, whose low byte picks the entry: 0x8000000F gives 15, a light
// grey. Otherwise red is the low byte, so 0x0000FF is red.
QColor toQColor(OleColor c) {
  if (c & 0x80000000u) {
    switch (c & 0xFF) {
      case 5: return QColor(255, 255, 255);   // window background
      case 8: return QColor(0, 0, 0);         // window text
      case 15: return QColor(240, 240, 240);  // button face
      case 16: return QColor(160, 160, 160);  // button shadow
      case 18: return QColor(0, 0, 0);        // button text
      case 20: return QColor(255, 255, 255);  // button highlight
      case 13: return QColor(0, 120, 215);    // highlight
      case 14: return QColor(255, 255, 255);  // highlight text
      case 12: return QColor(171, 171, 171);  // application workspace
      default: return QColor(0, 0, 0);
    }
  }
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

OleColor fromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QFont Font::toTwipsFont() const {
  QFont f(Name.trimmed().isEmpty() ? QStringLiteral("Arial") : Name.trimmed());
  const double twips = (Size > 0 ? Size : 10) * kTwipsPerPoint;
  // 10 points become 200 pixels, one to the twip; Qt refuses a pixel size below 1.
  f.setPixelSize(qMax(1, int(twips + 0.5)));
  f.setBold(Bold);
  f.setItalic(Italic);
  f.setUnderline(Underline);
  f.setStrikeOut(Strikethrough);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(false);
  return f;
}

Font Font::fromQFont(const QFont& q) {
  Font f;
  f.Name = q.family();
  // Qt answers -1 here for a font sized in pixels; 16 pixels then count as 12 points.
  if (q.pointSizeF() > 0) f.Size = q.pointSizeF();
  else if (q.pixelSize() > 0) f.Size = q.pixelSize() * 0.75;
  f.Bold = q.bold();
  f.Italic = q.italic();
  f.Underline = q.underline();
  f.Strikethrough = q.strikeOut();
  return f;
}

void raise(long number, const QString& description) {
  vb::Err().Set(number, description, QStringLiteral("Relatório"));
  throw ReportError(number, description);
}

} // namespace qx::report
