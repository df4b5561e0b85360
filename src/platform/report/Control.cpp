/*
 * Reads and writes a control's settings by name, and loads its pictures. A name is cut at its
 * first dot: the head is looked up in one static table, which gives an id and the kinds that have
 * the property, and a switch on the id reaches the member of the control's state. The part after
 * the dot is taken for fonts and borders. Barcodes share the common names and pass the others to
 * their own settings. Numbers, flags, colours, fonts and pictures go through converters that raise
 * an error before the member is assigned, so a refused value leaves it as it was.
 */
#include "platform/report/Control.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPixmap>

#include "platform/report/Report.h"
#include "platform/report/Section.h"

namespace qx::report {

namespace {

using K = ControlKind;

// Ids for the switches in property() and setProperty(); a new one needs a row in kProps and a case
// in both.
enum class P {
  Name, Left, Top, Width, Height, Visible, Tag,
  Caption, Text, Value, DataField, DataSource, OutputFormat,
  Font, ForeColor, BackColor, BackStyle, Alignment, VerticalAlignment, Border, Angle,
  WordWrap, CanGrow, CanShrink, AutoSize,
  SummaryType, SummaryFunc, SummaryRunning, SummaryGroup,
  Picture, SizeMode, PictureAlignment,
  X1, Y1, X2, Y2, LineWeight, LineColor, LineStyle,
  Enabled,
};

// One bit per kind, by its position in the enum: Label is 0 and gives 1, Image is 2 and gives 4,
// Barcode is 6 and gives 64.
constexpr unsigned bit(K k) { return 1u << unsigned(k); }
// Seven kinds fill seven bits, 1 + 2 + ... + 64 = 127 = 0x7F. Equality with kAll also marks a
// property as common to all kinds, so a further kind needs a further bit here.
constexpr unsigned kAll = 0x7F;
// Barcode is in none of these groups, because its font and colours are kept in s.barcode.
constexpr unsigned kText = bit(K::Label) | bit(K::Field) | bit(K::CheckBox);
constexpr unsigned kBoxed = kText | bit(K::Image);

struct PropInfo {
  const char* name;
  P id;
  unsigned kinds;
};

// Row order is the order in which propertyNames() lists the names, and the spelling here is the
// one it returns.
const PropInfo kProps[] = {
    {"Name", P::Name, kAll},
    {"Left", P::Left, kAll},
    {"Top", P::Top, kAll},
    {"Width", P::Width, kAll},
    {"Height", P::Height, kAll},
    {"Visible", P::Visible, kAll},
    {"Tag", P::Tag, kAll},
    {"Caption", P::Caption, bit(K::Label) | bit(K::CheckBox)},
    {"Text", P::Text, bit(K::Field)},
    {"Value", P::Value, bit(K::Field) | bit(K::CheckBox)},
    {"DataField", P::DataField, bit(K::Field) | bit(K::CheckBox)},
    {"DataSource", P::DataSource, bit(K::Field) | bit(K::CheckBox)},
    {"OutputFormat", P::OutputFormat, bit(K::Field)},
    {"Font", P::Font, kText},
    {"ForeColor", P::ForeColor, kText},
    {"BackColor", P::BackColor, kBoxed},
    {"BackStyle", P::BackStyle, kBoxed},
    {"Alignment", P::Alignment, kText},
    {"VerticalAlignment", P::VerticalAlignment, kText},
    {"Border", P::Border, kBoxed},
    {"Angle", P::Angle, bit(K::Label)},
    {"WordWrap", P::WordWrap, kText},
    {"CanGrow", P::CanGrow, bit(K::Field)},
    {"CanShrink", P::CanShrink, bit(K::Field)},
    {"AutoSize", P::AutoSize, bit(K::Label)},
    {"SummaryType", P::SummaryType, bit(K::Field)},
    {"SummaryFunc", P::SummaryFunc, bit(K::Field)},
    {"SummaryRunning", P::SummaryRunning, bit(K::Field)},
    {"SummaryGroup", P::SummaryGroup, bit(K::Field)},
    {"Picture", P::Picture, bit(K::Image)},
    {"SizeMode", P::SizeMode, bit(K::Image)},
    {"PictureAlignment", P::PictureAlignment, bit(K::Image)},
    {"X1", P::X1, bit(K::Line)},
    {"Y1", P::Y1, bit(K::Line)},
    {"X2", P::X2, bit(K::Line)},
    {"Y2", P::Y2, bit(K::Line)},
    {"LineWeight", P::LineWeight, bit(K::Line)},
    {"LineColor", P::LineColor, bit(K::Line)},
    {"LineStyle", P::LineStyle, bit(K::Line)},
    {"Enabled", P::Enabled, bit(K::PageBreak)},
};

// Built on the first call and kept until the program ends; the pointers stay valid because kProps
// is static. Keys are lower case, so a caller must lower the name before the lookup.
const QHash<QString, const PropInfo*>& propTable() {
  static const QHash<QString, const PropInfo*> table = [] {
    QHash<QString, const PropInfo*> t;
    for (const PropInfo& p : kProps) t.insert(QString::fromLatin1(p.name).toLower(), &p);
    return t;
  }();
  return table;
}

QString kindTypeName(K k) {
  switch (k) {
    case K::Label: return QStringLiteral("DDActiveReports.Label");
    case K::Field: return QStringLiteral("DDActiveReports.Field");
    case K::Image: return QStringLiteral("DDActiveReports.Image");
    case K::Line: return QStringLiteral("DDActiveReports.Line");
    case K::PageBreak: return QStringLiteral("DDActiveReports.PageBreak");
    case K::CheckBox: return QStringLiteral("DDActiveReports.CheckBox");
    case K::Barcode: return QStringLiteral("Barcode");
  }
  return {};
}

// Being noreturn, it can end a converter in place of a return value.
[[noreturn]] void badValue(const QString& prop, const QVariant& v) {
  raise(ReportError::InvalidValue,
        QStringLiteral("Valor inválido para a propriedade %1: %2").arg(prop, v.toString()));
}

// Text is trimmed and must be a number as a whole, with a dot for the decimals whatever the user's
// regional settings: " 12.5 " gives 12.5, while "12,5" and "" are refused. True counts as -1, the
// value it has in COM and Visual Basic.
double toNumber(const QString& prop, const QVariant& v) {
  bool ok = false;
  double d = 0;
  if (v.typeId() == QMetaType::QString) d = v.toString().trimmed().toDouble(&ok);
  else if (v.typeId() == QMetaType::Bool) { d = v.toBool() ? -1 : 0; ok = true; }
  else d = v.toDouble(&ok);
  if (!ok) badValue(prop, v);
  return d;
}

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int toInt(const QString& prop, const QVariant& v) { return int(std::lround(toNumber(prop, v))); }

// The English and Portuguese words are tried first, in any case. Other text must be a number, so
// "-1" is true, "0" is false and "abc" raises the error.
bool toBool(const QString& prop, const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("verdadeiro")) return true;
    if (s == QLatin1String("false") || s == QLatin1String("falso")) return false;
  }
  return toNumber(prop, v) != 0;
}

OleColor toColor(const QString& prop, const QVariant& v) {
  if (v.canConvert<QColor>() && v.typeId() == QMetaType::QColor) return fromQColor(v.value<QColor>());
  const double d = toNumber(prop, v);
  // Keeps the low 32 bits, so a colour that arrives as a negative signed number gets its unsigned
  // form: -2147483643 becomes 0x80000005.
  return OleColor(qint64(d) & 0xFFFFFFFF);
}

// An invalid or null variant and an empty byte array all mean "no picture" and give a null image.
// Bytes are decoded by their content; a path given as text is refused, so a file goes through
// LoadPicture() first.
QImage toImage(const QString& prop, const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  if (v.typeId() == QMetaType::QImage) return v.value<QImage>();
  if (v.typeId() == QMetaType::QPixmap) return v.value<QPixmap>().toImage();
  if (v.typeId() == QMetaType::QByteArray) {
    const QByteArray bytes = v.toByteArray();
    if (bytes.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    QImage img = reader.read();
    if (img.isNull()) badValue(prop, QStringLiteral("(imagem)"));
    // A QImage does not remember the format it was decoded from, so the reader's format name
    // travels with it as a text entry.
    img.setText(QLatin1String(kPictureFormatKey), QString::fromLatin1(reader.format()));
    return img;
  }
  badValue(prop, v);
}

Font toFont(const QString& prop, const QVariant& v) {
  if (v.canConvert<Font>() && v.userType() == qMetaTypeId<Font>()) return v.value<Font>();
  if (v.typeId() == QMetaType::QFont) return Font::fromQFont(v.value<QFont>());
  badValue(prop, v);
}

// Nested values of a font, by name.
bool getFontPart(const Font& f, const QString& part, QVariant& out) {
  const QString p = part.toLower();
  if (p == QLatin1String("name")) out = f.Name;
  else if (p == QLatin1String("size")) out = f.Size;
  else if (p == QLatin1String("bold")) out = f.Bold;
  else if (p == QLatin1String("italic")) out = f.Italic;
  else if (p == QLatin1String("underline")) out = f.Underline;
  else if (p == QLatin1String("strikethrough")) out = f.Strikethrough;
  else if (p == QLatin1String("charset")) out = f.Charset;
  else return false;
  return true;
}

// Returns false when the font has no such part, which the caller turns into the unknown-property
// error. `full` is the dotted name as the caller wrote it and serves the error texts.
bool setFontPart(Font& f, const QString& part, const QVariant& v, const QString& full) {
  const QString p = part.toLower();
  if (p == QLatin1String("name")) f.Name = v.toString();
  else if (p == QLatin1String("size")) {
    // Converted and checked before f.Size is written, so zero or a negative size keeps the old
    // one.
    const double s = toNumber(full, v);
    if (s <= 0) badValue(full, v);
    f.Size = s;
  } else if (p == QLatin1String("bold")) f.Bold = toBool(full, v);
  else if (p == QLatin1String("italic")) f.Italic = toBool(full, v);
  else if (p == QLatin1String("underline")) f.Underline = toBool(full, v);
  else if (p == QLatin1String("strikethrough")) f.Strikethrough = toBool(full, v);
  else if (p == QLatin1String("charset")) f.Charset = toInt(full, v);
  else return false;
  return true;
}

// Returns a pointer into `b`, so one lookup serves both reading and writing; it is valid as long
// as `b` is. Null means the part is no integer, and callers then try borderColor().
int* borderInt(Border& b, const QString& part) {
  const QString p = part.toLower();
  if (p == QLatin1String("topstyle")) return &b.TopStyle;
  if (p == QLatin1String("bottomstyle")) return &b.BottomStyle;
  if (p == QLatin1String("leftstyle")) return &b.LeftStyle;
  if (p == QLatin1String("rightstyle")) return &b.RightStyle;
  if (p == QLatin1String("shadow")) return &b.Shadow;
  return nullptr;
}

OleColor* borderColor(Border& b, const QString& part) {
  const QString p = part.toLower();
  if (p == QLatin1String("topcolor")) return &b.TopColor;
  if (p == QLatin1String("bottomcolor")) return &b.BottomColor;
  if (p == QLatin1String("leftcolor")) return &b.LeftColor;
  if (p == QLatin1String("rightcolor")) return &b.RightColor;
  if (p == QLatin1String("shadowcolor")) return &b.ShadowColor;
  return nullptr;
}

[[noreturn]] void unknownProperty(ControlKind k, const QString& name) {
  raise(ReportError::UnknownProperty,
        QStringLiteral("O controlo %1 não tem a propriedade \"%2\".").arg(kindTypeName(k), name));
}

} // namespace

Control::Control(Section* section, ControlKind kind, const QString& name) : m_section(section), m_kind(kind) {
  s.Name = name;
  // Lines and page breaks start without extent and pictures as a square of 1440 twips, one inch;
  // the other kinds keep the 1440 by 270 of ControlState.
  if (kind == ControlKind::Line) { s.Width = 0; s.Height = 0; }
  if (kind == ControlKind::PageBreak) { s.Width = 0; s.Height = 0; }
  if (kind == ControlKind::Image) { s.Width = 1440; s.Height = 1440; }
  // An unbound check box thus reads as false and not as an invalid variant.
  if (kind == ControlKind::CheckBox) s.Value = false;
}

QString Control::TypeName() const { return kindTypeName(m_kind); }

void Control::setName(const QString& n) { s.Name = n; }

QStringList Control::propertyNames(ControlKind kind) {
  QStringList out;
  // For a barcode kProps knows just the common names, so its own are listed by hand; a property
  // added to BarcodeSpec shows up here once its name is added too.
  if (kind == ControlKind::Barcode) {
    for (const char* n : {"Name", "Left", "Top", "Width", "Height", "Visible", "Tag"}) out << QString::fromLatin1(n);
    for (const char* n : {"DATA", "BarType", "BarHeight", "DimX", "Rotation", "CheckDigit", "C39Ascii", "C128User",
                          "MatchFrame", "ShowDesc", "BevelStyle", "HoriAlign", "VertAlign", "ForeColor", "BackColor", "Font"})
      out << QString::fromLatin1(n);
    return out;
  }
  for (const PropInfo& p : kProps)
    if (p.kinds & bit(kind)) out << QString::fromLatin1(p.name);
  return out;
}

bool Control::hasProperty(const QString& name) const {
  // The table is asked for the part before the first dot: "Font.Bold" is looked up as "font". The
  // nested part is checked when the value is read or set.
  const QString head = name.section(QLatin1Char('.'), 0, 0).toLower();
  if (m_kind == ControlKind::Barcode) {
    const auto it = propTable().find(head);
    if (it != propTable().end() && (it.value()->kinds == kAll)) return true;
    return BarcodeSpec::hasProperty(name);
  }
  const auto it = propTable().find(head);
  return it != propTable().end() && (it.value()->kinds & bit(m_kind));
}

QVariant Control::property(const QString& name) const {
  // "Border.TopStyle" splits into "Border" and "TopStyle"; without a dot `rest` is empty and the
  // whole value is meant.
  const QString head = name.section(QLatin1Char('.'), 0, 0);
  const QString rest = name.section(QLatin1Char('.'), 1);
  const auto it = propTable().find(head.toLower());
  // Finding the name in the table is not enough for a barcode: "ForeColor" has a row there, but
  // must reach s.barcode. Rows with kAll alone are served from the control's own state.
  const bool common = it != propTable().end() && it.value()->kinds == kAll;
  if (m_kind == ControlKind::Barcode && !common) {
    if (!BarcodeSpec::hasProperty(name)) unknownProperty(m_kind, name);
    return s.barcode.property(name);
  }
  if (it == propTable().end() || !(it.value()->kinds & bit(m_kind))) unknownProperty(m_kind, name);
  const P id = it.value()->id;
  // Font and Border are the properties with nested parts; a name such as "Left.x" stops here.
  if (!rest.isEmpty() && id != P::Font && id != P::Border) unknownProperty(m_kind, name);
  const bool line = m_kind == ControlKind::Line;
  switch (id) {
    case P::Name: return s.Name;
    // A line's box is derived from its end points, which may run in either direction: X1 = 500 and
    // X2 = 200 read as Left 200 and Width 300.
    case P::Left: return line ? qMin(s.X1, s.X2) : s.Left;
    case P::Top: return line ? qMin(s.Y1, s.Y2) : s.Top;
    case P::Width: return line ? qAbs(s.X2 - s.X1) : s.Width;
    case P::Height: return line ? qAbs(s.Y2 - s.Y1) : s.Height;
    case P::Visible: return s.Visible;
    case P::Tag: return s.Tag;
    case P::Caption: return s.Caption;
    case P::Text: return s.Text;
    case P::Value: return s.Value;
    case P::DataField: return s.DataField;
    case P::DataSource: return s.DataSource;
    case P::OutputFormat: return s.OutputFormat;
    case P::Font: {
      if (rest.isEmpty()) return QVariant::fromValue(s.font);
      QVariant out;
      if (!getFontPart(s.font, rest, out)) unknownProperty(m_kind, name);
      return out;
    }
    case P::ForeColor: return qint64(s.ForeColor);
    case P::BackColor: return qint64(s.BackColor);
    case P::BackStyle: return s.BackStyle;
    case P::Alignment: return s.Alignment;
    case P::VerticalAlignment: return s.VerticalAlignment;
    case P::Border: {
      if (rest.isEmpty()) return QVariant::fromValue(s.border);
      // borderInt() and borderColor() need a border they may point into, and this method is const,
      // so they work on a copy.
      Border b = s.border;
      if (int* i = borderInt(b, rest)) return *i;
      if (OleColor* c = borderColor(b, rest)) return qint64(*c);
      // This call does not return, so control cannot run on into the Angle case.
      unknownProperty(m_kind, name);
    }
    case P::Angle: return s.Angle;
    case P::WordWrap: return s.WordWrap;
    case P::CanGrow: return s.CanGrow;
    case P::CanShrink: return s.CanShrink;
    case P::AutoSize: return s.AutoSize;
    case P::SummaryType: return s.SummaryType;
    case P::SummaryFunc: return s.SummaryFunc;
    case P::SummaryRunning: return s.SummaryRunning;
    case P::SummaryGroup: return s.SummaryGroup;
    // No picture reads as an invalid variant, which setProperty() accepts back and turns into a
    // null image again.
    case P::Picture: return s.Picture.isNull() ? QVariant() : QVariant(s.Picture);
    case P::SizeMode: return s.SizeMode;
    case P::PictureAlignment: return s.PictureAlignment;
    case P::X1: return s.X1;
    case P::Y1: return s.Y1;
    case P::X2: return s.X2;
    case P::Y2: return s.Y2;
    case P::LineWeight: return s.LineWeight;
    case P::LineColor: return qint64(s.LineColor);
    case P::LineStyle: return s.LineStyle;
    case P::Enabled: return s.Enabled;
  }
  unknownProperty(m_kind, name);
}

void Control::setProperty(const QString& name, const QVariant& v) {
  const QString head = name.section(QLatin1Char('.'), 0, 0);
  const QString rest = name.section(QLatin1Char('.'), 1);
  const auto it = propTable().find(head.toLower());
  const bool common = it != propTable().end() && it.value()->kinds == kAll;
  if (m_kind == ControlKind::Barcode && !common) {
    if (!BarcodeSpec::hasProperty(name)) unknownProperty(m_kind, name);
    s.barcode.setProperty(name, v);
    return;
  }
  if (it == propTable().end() || !(it.value()->kinds & bit(m_kind))) unknownProperty(m_kind, name);
  const P id = it.value()->id;
  if (!rest.isEmpty() && id != P::Font && id != P::Border) unknownProperty(m_kind, name);
  const bool line = m_kind == ControlKind::Line;
  switch (id) {
    case P::Name: setName(v.toString()); return;
    case P::Left: {
      const double x = toNumber(name, v);
      // Shifts both ends by the same distance, which keeps length and direction: with X1 = 500 and
      // X2 = 200, Left = 100 gives d = -100 and the ends 400 and 100.
      if (line) { const double d = x - qMin(s.X1, s.X2); s.X1 += d; s.X2 += d; }
      // Stored for lines as well, since the typed Left() returns this member and not the end
      // points.
      s.Left = x;
      return;
    }
    case P::Top: {
      const double y = toNumber(name, v);
      if (line) { const double d = y - qMin(s.Y1, s.Y2); s.Y1 += d; s.Y2 += d; }
      s.Top = y;
      return;
    }
    case P::Width: {
      const double w = toNumber(name, v);
      // The end with the smaller X stays and the other moves: with X1 = 500 and X2 = 200, Width =
      // 50 sets X1 to 250. When both are equal, X2 moves.
      if (line) { if (s.X2 >= s.X1) s.X2 = s.X1 + w; else s.X1 = s.X2 + w; }
      s.Width = w;
      return;
    }
    case P::Height: {
      const double h = toNumber(name, v);
      // The upper end stays in the same way; a level line, with Y1 equal to Y2, gets its height
      // from Y2.
      if (line) { if (s.Y2 >= s.Y1) s.Y2 = s.Y1 + h; else s.Y1 = s.Y2 + h; }
      s.Height = h;
      return;
    }
    case P::Visible: s.Visible = toBool(name, v); return;
    case P::Tag: s.Tag = v; return;
    case P::Caption: s.Caption = v.toString(); return;
    case P::Text: s.Text = v.toString(); return;
    // The variant keeps the type it came with, and the printed Text is a separate member that does
    // not follow it.
    case P::Value: s.Value = v; return;
    case P::DataField: s.DataField = v.toString(); return;
    case P::DataSource: s.DataSource = v.toString(); return;
    case P::OutputFormat: s.OutputFormat = v.toString(); return;
    case P::Font:
      if (rest.isEmpty()) s.font = toFont(name, v);
      else if (!setFontPart(s.font, rest, v, name)) unknownProperty(m_kind, name);
      return;
    case P::ForeColor: s.ForeColor = toColor(name, v); return;
    case P::BackColor: s.BackColor = toColor(name, v); return;
    case P::BackStyle: s.BackStyle = toInt(name, v); return;
    case P::Alignment: s.Alignment = toInt(name, v); return;
    case P::VerticalAlignment: s.VerticalAlignment = toInt(name, v); return;
    case P::Border:
      // A whole border must arrive as a Border value; the nested names write through the pointer
      // straight into s.border.
      if (rest.isEmpty()) {
        if (v.userType() != qMetaTypeId<Border>()) badValue(name, v);
        s.border = v.value<Border>();
      } else if (int* i = borderInt(s.border, rest)) *i = toInt(name, v);
      else if (OleColor* c = borderColor(s.border, rest)) *c = toColor(name, v);
      else unknownProperty(m_kind, name);
      return;
    case P::Angle: s.Angle = toInt(name, v); return;
    case P::WordWrap: s.WordWrap = toBool(name, v); return;
    case P::CanGrow: s.CanGrow = toBool(name, v); return;
    case P::CanShrink: s.CanShrink = toBool(name, v); return;
    case P::AutoSize: s.AutoSize = toBool(name, v); return;
    case P::SummaryType: s.SummaryType = toInt(name, v); return;
    case P::SummaryFunc: s.SummaryFunc = toInt(name, v); return;
    case P::SummaryRunning: s.SummaryRunning = toInt(name, v); return;
    case P::SummaryGroup: s.SummaryGroup = v.toString(); return;
    case P::Picture: s.Picture = toImage(name, v); return;
    case P::SizeMode: s.SizeMode = toInt(name, v); return;
    case P::PictureAlignment: s.PictureAlignment = toInt(name, v); return;
    // Moving one end changes the box that property() derives: with X2 = 900, taking X1 from 100 to
    // 300 turns Width from 800 into 600.
    case P::X1: s.X1 = toNumber(name, v); return;
    case P::Y1: s.Y1 = toNumber(name, v); return;
    case P::X2: s.X2 = toNumber(name, v); return;
    case P::Y2: s.Y2 = toNumber(name, v); return;
    case P::LineWeight: s.LineWeight = toNumber(name, v); return;
    case P::LineColor: s.LineColor = toColor(name, v); return;
    case P::LineStyle: s.LineStyle = toInt(name, v); return;
    case P::Enabled: s.Enabled = toBool(name, v); return;
  }
}

QImage LoadPicture(const QString& path) {
  // A blank path means "no picture" and gives a null image without an error.
  if (path.trimmed().isEmpty()) return {};
  // Tested apart from decoding, so that a missing file and an unreadable picture get different
  // messages.
  if (!QFileInfo::exists(path))
    raise(ReportError::FileError, QStringLiteral("O ficheiro de imagem não existe: %1").arg(path));
  QImageReader reader(path);
  // The file's content decides the format, not its extension, so a PNG named ".jpg" still loads.
  reader.setDecideFormatFromContent(true);
  QImage img = reader.read();
  if (img.isNull())
    raise(ReportError::FileError, QStringLiteral("O ficheiro não contém uma imagem válida: %1").arg(path));
  // Same key as in toImage(), so the format is found the same way for pictures from files and from
  // bytes.
  img.setText(QLatin1String(kPictureFormatKey), QString::fromLatin1(reader.format()));
  return img;
}

} // namespace qx::report
