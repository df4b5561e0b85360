#pragma once
// Small value types of the grid control: colours in the 32-bit form the system stores, fonts,
// pictures (kept as PNG bytes) and the error the grid raises.

#include <QByteArray>
#include <QString>
#include <exception>
#include <string>

class QColor;
class QFont;
class QImage;
class QPalette;

namespace qx::grid {

// A colour as the system stores it: 0x00BBGGRR (255 is red), or a system colour 0x800000nn
// (nn the index of the system colour: 5 window background, 8 window text, 15 button face ...).
using OleColor = quint32;

constexpr OleColor SystemColor(int index) { return 0x80000000u | quint32(index); }
constexpr OleColor RGBColor(int r, int g, int b) { return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16); }

// The colour as Qt paints it; a system colour is taken from the palette given (the application's
// when none is).
QColor ToQColor(OleColor c, const QPalette* palette = nullptr);
OleColor FromQColor(const QColor& c);

// A font as the grid keeps it: name, size in points (up to four decimals), style flags, the
// character set (0 to 255) and the weight (400 normal, 700 bold; Bold follows it).
struct FontSpec {
  QString name = QStringLiteral("MS Sans Serif");
  double size = 8.25;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  int charset = 0;
  int weight = 400;

  void setBold(bool b) { bold = b; weight = b ? 700 : 400; }
  void setWeight(int w) { weight = w; bold = w >= 600; }
  void setSize(double points);  // rounded to four decimals

  bool operator==(const FontSpec&) const = default;
};

// The Qt font of a FontSpec (size in points; a blank name or a size of 0 keep the base font's).
QFont ToQFont(const FontSpec& f, const QFont& base);

// A picture, kept as the bytes of a PNG image so that a layout gives it back unchanged.
class Picture {
public:
  Picture() = default;
  // From an image: encoded as PNG. A null image gives an empty picture.
  static Picture FromImage(const QImage& image);
  // From the bytes of an image file of any format Qt reads: PNG bytes are kept as they are,
  // other formats are converted to PNG. Unreadable bytes give an empty picture.
  static Picture FromData(const QByteArray& data);
  // From PNG bytes, kept as they are (used by the layout reader, which checks the signature).
  static Picture FromPng(const QByteArray& png);
  // From an image file; an empty picture when the file cannot be read as an image.
  static Picture FromFile(const QString& path);

  bool IsEmpty() const { return m_png.isEmpty(); }
  const QByteArray& Png() const { return m_png; }
  QImage ToImage() const;

  bool operator==(const Picture&) const = default;

private:
  QByteArray m_png;
};

// True when the bytes begin with the PNG signature.
bool IsPng(const QByteArray& data);

// What the grid throws when an operation fails (a missing item, a duplicate key, a malformed
// layout, a file that cannot be written). Raising one also fills the program's current error
// (qx::vb::Err), which the error window reads.
class GridError : public std::exception {
public:
  enum : long {
    InvalidArgument = 5,         // invalid procedure call or argument
    IndexOutOfRange = 9,         // subscript out of range
    InvalidValue = 380,          // invalid property value
    ElementNotFound = 35601,     // no item with that key or number
    KeyNotUnique = 35602,        // key already in the collection
    BadLayout = 35700,           // a layout string or layout file that cannot be read
    FileError = 35701,           // a layout file that cannot be written or read
    DataError = 35702,           // the grid's data (record set) refused an operation
    PrintError = 35703,          // printing failed (printer not found, file not written)
  };

  GridError(long number, QString description) : Number(number), Description(std::move(description)) {
    m_what = Description.toStdString();
  }
  long Number = 0;
  QString Description;
  const char* what() const noexcept override { return m_what.c_str(); }

private:
  std::string m_what;
};

// Fills qx::vb::Err and throws.
[[noreturn]] void Raise(long number, const QString& description);

} // namespace qx::grid
