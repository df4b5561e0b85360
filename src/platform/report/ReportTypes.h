#pragma once
// Value types shared by the report model, the pages and the writers: fonts, borders, colours, the
// report's error. Positions and sizes are twips throughout (1440 to the inch).

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QString>
#include <exception>
#include <string>

namespace qx::report {

// A colour as the system stores it: 0x00BBGGRR, or a system colour 0x800000nn.
using OleColor = quint32;

constexpr OleColor kBlack = 0x000000;
constexpr OleColor kWhite = 0xFFFFFF;
constexpr OleColor kRed = 0x0000FF;
// System colours the system names.
constexpr OleColor kSysWindowBackground = 0x80000005;
constexpr OleColor kSysWindowText = 0x80000008;
constexpr OleColor kSysButtonFace = 0x8000000F;

QColor toQColor(OleColor c);
OleColor fromQColor(const QColor& c);
inline OleColor RGB(int r, int g, int b) { return OleColor(r & 0xFF) | (OleColor(g & 0xFF) << 8) | (OleColor(b & 0xFF) << 16); }

// A control's font: the seven values a design stores (the character set is kept; Linux fonts
// have no use for it).
struct Font {
  QString Name = QStringLiteral("Arial");
  double Size = 10;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  int Charset = 0;

  bool operator==(const Font&) const = default;
  // A QFont whose pixel size is the font's size in twips: drawn on a painter whose unit is the twip.
  QFont toTwipsFont() const;
  static Font fromQFont(const QFont& f);
};

// Line styles of a border side: 0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot,
// 6 double, 7 thick solid.
struct Border {
  int TopStyle = 0, BottomStyle = 0, LeftStyle = 0, RightStyle = 0;
  OleColor TopColor = kBlack, BottomColor = kBlack, LeftColor = kBlack, RightColor = kBlack;
  OleColor ShadowColor = 0x808080;
  int Shadow = 0;  // 0 none, 1 shadow at the bottom right
  bool operator==(const Border&) const = default;
  bool any() const { return TopStyle || BottomStyle || LeftStyle || RightStyle || Shadow; }
};

// What every failing call of the report engine throws; raising one also fills the program's
// current error (qx::vb::Err), which the error window reads.
class ReportError : public std::exception {
public:
  enum : long {
    UnknownControlType = 30001,
    UnknownProperty = 30002,
    InvalidValue = 30003,
    NotFound = 30004,
    FileError = 30005,
    PrintError = 30006,
    DataError = 30007,
  };
  ReportError() = default;
  ReportError(long number, QString description) : Number(number), Description(std::move(description)) {
    m_what = Description.toStdString();
  }
  long Number = 0;
  QString Description;
  const char* what() const noexcept override { return m_what.c_str(); }

private:
  std::string m_what;
};

// Throws a ReportError after filling the program's current error.
[[noreturn]] void raise(long number, const QString& description);

constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerMm = 1440.0 / 25.4;
constexpr double kTwipsPerPoint = 20.0;
constexpr double kTwipsPerScreenPixel = 15.0;

// The text key under which a picture read from a file or from bytes keeps the format it was read
// in ("jpeg", "png" ...): a PDF keeps a picture of a lossless format lossless.
inline constexpr char kPictureFormatKey[] = "QxSourceFormat";

// The program that made a PDF, as the export and the printout to a file name it.
inline constexpr char kPdfCreator[] = "SQLQX2003";

} // namespace qx::report

Q_DECLARE_METATYPE(qx::report::Font)
Q_DECLARE_METATYPE(qx::report::Border)
