// The layout string: the whole layout as one JSON text, and the layout files that hold it.
//
// Form (version 1): an object with "format" = "QX-GRID-LAYOUT", "version" = 1, and the members
// "grid" (grid-wide settings), "printer", "images" (base64 PNG), "styles", "columns", "groups" and
// "sortKeys". Every setting is written, so a text read and written again comes back the same;
// a member left out of a text reads as its default. Pictures are base64 PNG; values of variant
// kind (a column's default value, value-list values) carry their kind: {"t": "s"|"i"|"d"|"b"|
// "date"|"datetime"|"time"|"empty", "v": ...}.

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTime>
#include <cmath>

#include "platform/grid/GridLayout.h"

namespace qx::grid {

namespace {

// Turns a complete GridLayout into one JSON text and back, and moves that text to and from files.
// On the way out LayoutString gathers the settings, with small write helpers for fonts, pictures,
// variants and sort lists, and SaveLayoutFile stores the result. On the way in LoadLayoutFile
// decodes the file and passes the text to setLayoutString, which has readLayout fill a separate
// layout through Reader and copies it over the live one only when everything was accepted. Any
// refusal goes through bad, which names the place in the text. Columns are read before groups and
// sort keys, which are checked against the column count.
const QString kFormat = QStringLiteral("QX-GRID-LAYOUT");
// LayoutString writes this number and readLayout accepts no other, so raising it refuses texts
// already stored unless readLayout is taught both numbers.
constexpr int kVersion = 1;

// ---- writing ----------------------------------------------------------------------------------

QJsonValue writeFont(const FontSpec& f) {
  // Reader::font looks for these same eight names. A name changed on one side only raises no
  // error: the member just reads as its default.
  QJsonObject o;
  o["name"] = f.name;
  o["size"] = f.size;
  o["bold"] = f.bold;
  o["italic"] = f.italic;
  o["underline"] = f.underline;
  o["strikethrough"] = f.strikethrough;
  o["charset"] = f.charset;
  o["weight"] = f.weight;
  return o;
}

// An empty picture becomes null, which Reader::picture reads back as empty. Base64 is plain ASCII,
// so the Latin-1 conversion loses nothing.
QJsonValue writePicture(const Picture& p) {
  if (p.IsEmpty()) return QJsonValue::Null;
  return QString::fromLatin1(p.Png().toBase64());
}

// The kind written follows the type held by the variant, not its content: the text "12" stays a
// text. All integer widths share the kind "i", so the exact width is not kept, and any type not
// listed falls to the default and comes back as a string. Reader::variantOf is the reverse and
// must know each kind used here.
QJsonValue writeVariant(const QVariant& v) {
  QJsonObject o;
  if (!v.isValid()) {
    o["t"] = "empty";
    return o;
  }
  switch (v.typeId()) {
  case QMetaType::Bool:
    o["t"] = "b";
    o["v"] = v.toBool();
    break;
  case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
  case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
  case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: {
    o["t"] = "i";
    // The limit is 2^53, the same as in variantOf: 9007199254740992 still goes out as a number,
    // 9007199254740993 as the text "9007199254740993".
    const qlonglong n = v.toLongLong();
    // Integers beyond what a JSON number carries exactly are written as text.
    if (n > (1LL << 53) || n < -(1LL << 53)) o["v"] = QString::number(n);
    else o["v"] = double(n);
    break;
  }
  case QMetaType::Double: case QMetaType::Float: {
    o["t"] = "d";
    // JSON has no number for NaN or the infinities, so they travel as three fixed words that
    // variantOf recognises under the kind "d".
    const double d = v.toDouble();
    if (std::isfinite(d)) o["v"] = d;
    else o["v"] = std::isnan(d) ? "nan" : (d > 0 ? "inf" : "-inf");
    break;
  }
  case QMetaType::QDate:
    // A null date, time or date with time gives an empty text here, and variantOf turns that back
    // into a null value of the same kind instead of refusing it.
    o["t"] = "date";
    o["v"] = v.toDate().toString(Qt::ISODate);
    break;
  case QMetaType::QDateTime:
    o["t"] = "datetime";
    o["v"] = v.toDateTime().toString(Qt::ISODateWithMs);
    break;
  case QMetaType::QTime:
    o["t"] = "time";
    o["v"] = v.toTime().toString(Qt::ISODateWithMs);
    break;
  default:
    o["t"] = "s";
    o["v"] = v.toString();
    break;
  }
  return o;
}

// Serves both groups and sort keys. The lists number their items from 1, and the array keeps their
// order, which readSortList follows when it adds them again.
QJsonArray writeSortList(const GridSortList& list) {
  QJsonArray a;
  for (int i = 1; i <= list.Count(); ++i) {
    QJsonObject o;
    o["column"] = list.Item(i).ColumnIndex();
    o["sortOrder"] = list.Item(i).SortOrder();
    a.append(o);
  }
  return a;
}

// ---- reading ----------------------------------------------------------------------------------

[[noreturn]] void bad(const QString& where, const QString& what) {
  // With a place the message reads like "...: columns[2].width: valor negativo."; an empty place
  // drops the prefix. Both texts go into one arg call, so a percent sign inside a quoted key is
  // not taken for a placeholder. Raise does not return, and the callers rely on that: they go on
  // without an else or a return.
  Raise(GridError::BadLayout, QStringLiteral("O esquema da grelha não é válido: %1%2.")
                                  .arg(where.isEmpty() ? QString() : where + QStringLiteral(": "), what));
}

// A JSON object together with its path in the text, read member by member. The getters that take a
// default share one rule: a missing member gives the default, a member of the wrong kind raises
// BadLayout with its full path. Null is not the same as missing, so a null where a number is
// expected is refused. The reader holds its own QJsonObject, so it may be built from a temporary.
class Reader {
public:
  Reader(const QJsonObject& o, QString path) : m_o(o), m_path(std::move(path)) {}

  // Path "columns[2]" and name "width" give "columns[2].width"; the top reader has an empty path
  // and gives the bare name.
  QString where(const char* name) const {
    return m_path.isEmpty() ? QString::fromLatin1(name) : m_path + QLatin1Char('.') + QLatin1String(name);
  }
  // True for a member whose value is null as well, which is why callers that accept null test for
  // it separately.
  bool has(const char* name) const { return m_o.contains(QLatin1String(name)); }
  QJsonValue value(const char* name) const { return m_o.value(QLatin1String(name)); }

  bool boolean(const char* name, bool def) const {
    if (!has(name)) return def;
    const QJsonValue v = value(name);
    if (!v.isBool()) bad(where(name), QStringLiteral("esperado verdadeiro ou falso"));
    return v.toBool();
  }
  // JSON numbers arrive as doubles, so whole numbers are recognised by comparing with floor: 3.0
  // is taken as 3, 2.5 is refused. The range is tested before the cast because converting a double
  // that does not fit the integer type is undefined. The limits passed must themselves be exact as
  // doubles, as those used here are. The default is returned without being checked.
  qint64 integer(const char* name, qint64 def, qint64 min, qint64 max) const {
    if (!has(name)) return def;
    const QJsonValue v = value(name);
    if (!v.isDouble()) bad(where(name), QStringLiteral("esperado um número inteiro"));
    const double d = v.toDouble();
    if (d != std::floor(d) || d < double(min) || d > double(max))
      bad(where(name), QStringLiteral("número inteiro fora dos limites"));
    return qint64(d);
  }
  int int32(const char* name, int def) const { return int(integer(name, def, INT_MIN, INT_MAX)); }
  // The range is that of 32 unsigned bits, since system colours have the top bit set: 0x80000005
  // is 2147483653, which int32 would refuse.
  OleColor color(const char* name, OleColor def) const { return OleColor(integer(name, def, 0, 0xFFFFFFFFLL)); }
  double number(const char* name, double def) const {
    if (!has(name)) return def;
    const QJsonValue v = value(name);
    if (!v.isDouble()) bad(where(name), QStringLiteral("esperado um número"));
    return v.toDouble();
  }
  QString text(const char* name, const QString& def) const {
    if (!has(name)) return def;
    const QJsonValue v = value(name);
    if (!v.isString()) bad(where(name), QStringLiteral("esperado um texto"));
    return v.toString();
  }
  // A missing object comes back empty, so a reader built on it yields its defaults throughout.
  // That is how a text without "grid" or "printer" is still accepted.
  QJsonObject object(const char* name) const {
    if (!has(name)) return {};
    const QJsonValue v = value(name);
    if (!v.isObject()) bad(where(name), QStringLiteral("esperado um objecto"));
    return v.toObject();
  }
  QJsonArray array(const char* name) const {
    if (!has(name)) return {};
    const QJsonValue v = value(name);
    if (!v.isArray()) bad(where(name), QStringLiteral("esperada uma lista"));
    return v.toArray();
  }
  // Members missing inside a font object come from the default given by the caller, not from a new
  // FontSpec, so a font holding only a size keeps the caller's name and style.
  FontSpec font(const char* name, const FontSpec& def) const {
    if (!has(name)) return def;
    const Reader r(object(name), where(name));
    FontSpec f;
    f.name = r.text("name", def.name);
    f.setSize(r.number("size", def.size));
    // Bold and weight are assigned directly because setBold and setWeight each overwrite the
    // other. A bold font of weight 600 comes back as it was, while setBold(true) would make it
    // 700.
    f.bold = r.boolean("bold", def.bold);
    f.italic = r.boolean("italic", def.italic);
    f.underline = r.boolean("underline", def.underline);
    f.strikethrough = r.boolean("strikethrough", def.strikethrough);
    f.charset = int(r.integer("charset", def.charset, -32768, 32767));
    f.weight = r.int32("weight", def.weight);
    return f;
  }
  Picture picture(const char* name) const {
    if (!has(name) || value(name).isNull()) return {};
    return pictureOf(value(name), where(name));
  }
  QVariant variant(const char* name) const {
    if (!has(name)) return {};
    return variantOf(value(name), where(name));
  }

  // Static, with the place passed in, because the elements of the "images" array have no member
  // name to look up. An empty text gives an empty picture.
  static Picture pictureOf(const QJsonValue& v, const QString& at) {
    if (!v.isString()) bad(at, QStringLiteral("esperada uma imagem em base64"));
    const QString s = v.toString();
    if (s.isEmpty()) return {};
    // The abort option makes a character outside the base64 alphabet fail the decoding instead of
    // being skipped. The result is tested before it is dereferenced. Only the PNG signature is
    // checked; the image itself is not decoded here.
    const auto decoded = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !IsPng(*decoded)) bad(at, QStringLiteral("a imagem não é um PNG em base64"));
    return Picture::FromPng(*decoded);
  }

  // The kind in "t" decides how "v" is read. Without "v" the result is that kind's blank value: an
  // empty text, false, 0 or a null date. Without "t" the kind is an empty text, which matches none
  // of the branches and ends in the refusal at the bottom.
  static QVariant variantOf(const QJsonValue& value, const QString& at) {
    if (!value.isObject()) bad(at, QStringLiteral("esperado um valor com o seu tipo"));
    const Reader r(value.toObject(), at);
    const QString t = r.text("t", QString());
    const QJsonValue v = r.value("v");
    if (t == QLatin1String("empty")) return {};
    if (t == QLatin1String("s")) return r.text("v", QString());
    if (t == QLatin1String("b")) return r.boolean("v", false);
    if (t == QLatin1String("i")) {
      // The text form, which writeVariant uses beyond 2^53. It gives a qlonglong whatever the
      // size, as this branch returns before the narrowing to int below.
      if (v.isString()) {
        bool ok = false;
        const qlonglong n = v.toString().toLongLong(&ok);
        if (!ok) bad(r.where("v"), QStringLiteral("esperado um número inteiro"));
        return n;
      }
      const qint64 n = r.integer("v", 0, -(1LL << 53), 1LL << 53);
      // The narrower type is preferred: 5 comes back as an int, 3000000000 as a qlonglong.
      if (n >= INT_MIN && n <= INT_MAX) return int(n);
      return qlonglong(n);
    }
    if (t == QLatin1String("d")) {
      if (v.isString()) {
        const QString s = v.toString();
        if (s == QLatin1String("nan")) return std::nan("");
        if (s == QLatin1String("inf")) return HUGE_VAL;
        if (s == QLatin1String("-inf")) return -HUGE_VAL;
        bad(r.where("v"), QStringLiteral("esperado um número"));
      }
      return r.number("v", 0);
    }
    if (t == QLatin1String("date") || t == QLatin1String("datetime") || t == QLatin1String("time")) {
      // The result keeps its date, time or date-with-time type even when it is null. An empty text
      // passes as such a null value; a text that is not empty but cannot be parsed is refused.
      const QString s = r.text("v", QString());
      QVariant out;
      if (t == QLatin1String("date")) out = QDate::fromString(s, Qt::ISODate);
      else if (t == QLatin1String("time")) out = QTime::fromString(s, Qt::ISODateWithMs);
      else out = QDateTime::fromString(s, Qt::ISODateWithMs);
      bool valid = t == QLatin1String("date")   ? out.toDate().isValid()
                   : t == QLatin1String("time") ? out.toTime().isValid()
                                                : out.toDateTime().isValid();
      if (!valid && !s.isEmpty()) bad(r.where("v"), QStringLiteral("data inválida"));
      return out;
    }
    bad(r.where("t"), QStringLiteral("tipo de valor desconhecido \"%1\"").arg(t));
  }

private:
  QJsonObject m_o;
  QString m_path;
};

// Needs the columns to have been read, since `columns` is their count and the numbers must lie in
// 1 to `columns`. With 4 columns, 0 and 5 are both refused, and a missing "column" reads as 0 and
// is refused too. A column may appear once in each list, though it can be in both groups and sort
// keys.
void readSortList(const QJsonArray& a, GridSortList& list, const char* name, int columns) {
  for (int i = 0; i < a.size(); ++i) {
    const QString at = QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(i);
    if (!a[i].isObject()) bad(at, QStringLiteral("esperado um objecto"));
    const Reader r(a[i].toObject(), at);
    const int column = r.int32("column", 0);
    const int order = r.int32("sortOrder", SortAscending);
    if (column < 1 || column > columns) bad(r.where("column"), QStringLiteral("a coluna %1 não existe").arg(column));
    if (list.Find(column)) bad(r.where("column"), QStringLiteral("a coluna %1 está repetida").arg(column));
    list.Add(column, order);
  }
}

// Expects a newly made layout in `out`: images, styles and columns are added to what is there, not
// put in its place. The first fault raises and leaves `out` partly filled, so a live layout must
// not be passed directly.
void readLayout(const QJsonObject& root, GridLayout& out) {
  const Reader top(root, QString());
  if (!root.contains(QLatin1String("format")) || top.text("format", QString()) != kFormat)
    bad(QString(), QStringLiteral("o texto não é um esquema desta grelha"));
  if (!root.contains(QLatin1String("version")))
    bad(QStringLiteral("version"), QStringLiteral("falta a versão do esquema"));
  if (!root.value(QLatin1String("version")).isDouble())
    bad(QStringLiteral("version"), QStringLiteral("a versão do esquema não é um número"));
  // Compared as a double, so a version of 1.5 is refused and not cut down to 1.
  const double version = root.value(QLatin1String("version")).toDouble();
  if (version != kVersion)
    bad(QStringLiteral("version"), QStringLiteral("a versão %1 do esquema não é suportada").arg(version));

  // Grid-wide settings.
  {
    const Reader r(top.object("grid"), QStringLiteral("grid"));
    // The defaults come from a default-made Settings, so a changed default there also changes what
    // texts lacking that member read as.
    const GridLayout::Settings def;
    out.setColumnHeaders(r.boolean("columnHeaders", def.columnHeaders));
    const int frozen = r.int32("frozenColumns", def.frozenColumns);
    if (frozen < 0) bad(r.where("frozenColumns"), QStringLiteral("valor negativo"));
    out.setFrozenColumns(frozen);
    const int view = r.int32("view", def.view);
    if (view != ViewTable && view != ViewCard) bad(r.where("view"), QStringLiteral("vista desconhecida"));
    out.setView(view);
    out.setTotalRow(r.int32("totalRow", def.totalRow));
    out.setGridLines(r.int32("gridLines", def.gridLines));
    out.setFont(r.font("font", def.font));
    out.setHeaderFont(r.font("headerFont", def.headerFont));
    out.setForeColor(r.color("foreColor", def.foreColor));
    out.setHeaderForeColor(r.color("headerForeColor", def.headerForeColor));
    out.setBackColor(r.color("backColor", def.backColor));
    out.setBackColorBkg(r.color("backColorBkg", def.backColorBkg));
    // A check only: the 0 stands in for a missing member so that it passes. The real defaults are
    // applied when the three members are read again below.
    for (const char* n : {"rowHeight", "columnHeaderHeight", "cardWidth"})
      if (r.int32(n, 0) < 0) bad(r.where(n), QStringLiteral("valor negativo"));
    out.setRowHeight(r.int32("rowHeight", def.rowHeight));
    out.setColumnHeaderHeight(r.int32("columnHeaderHeight", def.columnHeaderHeight));
    out.setCardWidth(r.int32("cardWidth", def.cardWidth));
    out.setGroupByBoxVisible(r.boolean("groupByBoxVisible", def.groupByBoxVisible));
    out.setGroupByBoxInfoText(r.text("groupByBoxInfoText", def.groupByBoxInfoText));
    out.setAllowAddNew(r.boolean("allowAddNew", def.allowAddNew));
    out.setAllowEdit(r.boolean("allowEdit", def.allowEdit));
    out.setAllowDelete(r.boolean("allowDelete", def.allowDelete));
    out.setRecordNavigator(r.boolean("recordNavigator", def.recordNavigator));
    out.setRecordNavigatorString(r.text("recordNavigatorString", def.recordNavigatorString));
    out.setRowHeaders(r.boolean("rowHeaders", def.rowHeaders));
    out.setMultiSelect(r.boolean("multiSelect", def.multiSelect));
    out.setCalendarTodayText(r.text("calendarTodayText", def.calendarTodayText));
    out.setFreeText(r.text("freeText", def.freeText));
    out.setTag(r.text("tag", def.tag));
  }

  // Printer properties.
  {
    const Reader r(top.object("printer"), QStringLiteral("printer"));
    GridPrinterProperties& p = out.PrinterProperties();
    const GridPrinterProperties::Data def;
    for (const char* name : {"header", "footer"}) {
      const QJsonArray a = r.array(name);
      // A header or footer that is present must hold exactly three texts. A missing one reads as
      // an empty array, so the loop does not run and the strings already in `p` stay.
      if (r.has(name) && a.size() != 3) bad(r.where(name), QStringLiteral("esperados três textos"));
      for (int i = 0; i < a.size(); ++i) {
        if (!a[i].isString()) bad(QStringLiteral("%1[%2]").arg(r.where(name)).arg(i), QStringLiteral("esperado um texto"));
        // The first letter is enough to tell "header" from "footer", the only two names in the
        // loop. Array index 0 goes to string number 1.
        if (name[0] == 'h') p.setHeaderString(i + 1, a[i].toString());
        else p.setFooterString(i + 1, a[i].toString());
      }
    }
    p.setMeasurementUnits(r.int32("measurementUnits", def.measurementUnits));
    p.setPaperSize(r.int32("paperSize", def.paperSize));
    const int orientation = r.int32("orientation", def.orientation);
    if (orientation != 1 && orientation != 2) bad(r.where("orientation"), QStringLiteral("orientação desconhecida"));
    p.setOrientation(orientation);
    // Names with their setters here, defaults in `defs` below: the two arrays are matched by
    // index. A new length must be added at the same place in both, as the loop runs to the size of
    // this one and would read past the end of a shorter `defs`.
    const std::pair<const char*, void (GridPrinterProperties::*)(int)> lengths[] = {
        {"paperWidth", &GridPrinterProperties::setPaperWidth},       {"paperHeight", &GridPrinterProperties::setPaperHeight},
        {"topMargin", &GridPrinterProperties::setTopMargin},         {"bottomMargin", &GridPrinterProperties::setBottomMargin},
        {"leftMargin", &GridPrinterProperties::setLeftMargin},       {"rightMargin", &GridPrinterProperties::setRightMargin},
        {"headerDistance", &GridPrinterProperties::setHeaderDistance}, {"footerDistance", &GridPrinterProperties::setFooterDistance}};
    const int defs[] = {def.paperWidth,  def.paperHeight, def.topMargin,      def.bottomMargin,
                        def.leftMargin, def.rightMargin, def.headerDistance, def.footerDistance};
    for (size_t i = 0; i < std::size(lengths); ++i) {
      const int v = r.int32(lengths[i].first, defs[i]);
      if (v < 0) bad(r.where(lengths[i].first), QStringLiteral("valor negativo"));
      (p.*lengths[i].second)(v);
    }
    p.setRepeatHeaders(r.boolean("repeatHeaders", def.repeatHeaders));
    p.setFitColumns(r.boolean("fitColumns", def.fitColumns));
    p.setTranslateColors(r.boolean("translateColors", def.translateColors));
    p.setPrintColumnHeaders(r.boolean("printColumnHeaders", def.printColumnHeaders));
    p.setPrinterName(r.text("printerName", def.printerName));
    p.setDocumentName(r.text("documentName", def.documentName));
  }

  // Picture list.
  {
    const QJsonArray a = top.array("images");
    for (int i = 0; i < a.size(); ++i)
      out.GridImages().Add(Reader::pictureOf(a[i], QStringLiteral("images[%1]").arg(i)));
  }

  // Format styles.
  {
    const QJsonArray a = top.array("styles");
    for (int i = 0; i < a.size(); ++i) {
      const QString at = QStringLiteral("styles[%1]").arg(i);
      if (!a[i].isObject()) bad(at, QStringLiteral("esperado um objecto"));
      const Reader r(a[i].toObject(), at);
      const QString key = r.text("key", QString());
      // A style cannot go without a key. Trimming serves only this test; the key is stored with
      // its spaces.
      if (key.trimmed().isEmpty()) bad(r.where("key"), QStringLiteral("falta a chave do estilo"));
      if (out.FormatStyles().Contains(key)) bad(r.where("key"), QStringLiteral("a chave \"%1\" está repetida").arg(key));
      GridFormatStyle& s = out.FormatStyles().Add(key);
      // Null or missing means the style has no colour of its own, so the setter is not called.
      // Zero could not say this, because it is black.
      if (r.has("backColor") && !r.value("backColor").isNull()) s.setBackColor(r.color("backColor", 0));
      if (r.has("foreColor") && !r.value("foreColor").isNull()) s.setForeColor(r.color("foreColor", 0));
      s.setFont(r.font("font", GridFormatStyle::blankFont()));
      s.setPicture(r.picture("picture"));
    }
  }

  // Columns, in their numbering; positions must number them 1..n without gaps.
  const QJsonArray columns = top.array("columns");
  // Element i holds the position wanted for column number i + 1. Positions are gathered while the
  // columns are added and applied together afterwards, once the whole set has been checked.
  std::vector<int> positions;
  positions.reserve(size_t(columns.size()));
  for (int i = 0; i < columns.size(); ++i) {
    const QString at = QStringLiteral("columns[%1]").arg(i);
    if (!columns[i].isObject()) bad(at, QStringLiteral("esperado um objecto"));
    const Reader r(columns[i].toObject(), at);
    const QString key = r.text("key", QString());
    // Unlike a style, a column may have no key, and several may lack one; only keys that are not
    // empty must differ.
    if (!key.isEmpty() && out.Columns().Contains(key))
      bad(r.where("key"), QStringLiteral("a chave \"%1\" está repetida").arg(key));
    const GridColumn::Data def;
    GridColumn& c = out.Columns().Add(r.text("caption", def.caption), r.int32("columnType", def.columnType),
                                      r.int32("editType", def.editType), key);
    c.setHeaderToolTip(r.text("headerToolTip", def.headerToolTip));
    c.setDescription(r.text("description", def.description));
    c.setDataField(r.text("dataField", def.dataField));
    c.setDataType(r.int32("dataType", def.dataType));
    const int width = r.int32("width", def.width);
    if (width < 0) bad(r.where("width"), QStringLiteral("valor negativo"));
    c.setWidth(width);
    c.setVisible(r.boolean("visible", def.visible));
    c.setTag(r.text("tag", def.tag));
    c.setDefaultValue(r.variant("defaultValue"));
    c.setFormat(r.text("format", def.format));
    c.setGroupFormat(r.text("groupFormat", def.groupFormat));
    c.setTotalFormat(r.text("totalFormat", def.totalFormat));
    c.setGroupPrefix(r.text("groupPrefix", def.groupPrefix));
    c.setHeaderAlignment(r.int32("headerAlignment", def.headerAlignment));
    c.setTextAlignment(r.int32("textAlignment", def.textAlignment));
    c.setAggregateFunction(r.int32("aggregateFunction", def.aggregateFunction));
    c.setHasValueList(r.boolean("hasValueList", def.hasValueList));
    c.setEmptyValueText(r.text("emptyValueText", def.emptyValueText));
    c.setListText(r.text("listText", def.listText));
    c.setFilterText(r.text("filterText", def.filterText));
    c.setExtraText(r.text("extraText", def.extraText));
    c.setSecondFlag(r.boolean("secondFlag", def.secondFlag));
    // The list is read whatever hasValueList says, and LayoutString writes it the same way, so a
    // list survives while the flag is off.
    const QJsonArray list = r.array("valueList");
    for (int j = 0; j < list.size(); ++j) {
      // Gives places such as "columns[2].valueList[0]", to which the inner reader adds ".value" or
      // ".text".
      const QString lat = QStringLiteral("%1[%2]").arg(r.where("valueList")).arg(j);
      if (!list[j].isObject()) bad(lat, QStringLiteral("esperado um objecto"));
      const Reader e(list[j].toObject(), lat);
      c.ValueList().Add(e.variant("value"), e.text("text", QString()), e.int32("picture", 0));
    }
    // Without a position a column takes its place in the array. In a text that gives only some
    // positions, such a default can clash with a given one and is then refused below.
    positions.push_back(r.int32("position", i + 1));
  }
  {
    // One element more than there are columns, because positions count from 1. As there are n
    // positions, each within 1 to n and none repeated, they must fill the range, so no separate
    // search for gaps is needed. With three columns 2, 3, 1 passes, while 1, 3, 3 is refused at
    // columns[2].position.
    std::vector<bool> seen(positions.size() + 1, false);
    for (size_t i = 0; i < positions.size(); ++i) {
      const int p = positions[i];
      // The range tests come first so that `seen` is not indexed with a position outside it.
      if (p < 1 || p > int(positions.size()) || seen[size_t(p)])
        bad(QStringLiteral("columns[%1].position").arg(i), QStringLiteral("posição %1 inválida ou repetida").arg(p));
      seen[size_t(p)] = true;
    }
    // every column at its position at once
    out.Columns().Arrange(positions);
  }

  readSortList(top.array("groups"), out.Groups(), "groups", out.Columns().Count());
  readSortList(top.array("sortKeys"), out.SortKeys(), "sortKeys", out.Columns().Count());
}

} // namespace

// Writes under the names that readLayout looks up; a new setting has to be added in both, or it
// silently reads as its default. QJsonObject keeps its members sorted by name, so the order of the
// assignments here does not show in the text.
QString GridLayout::LayoutString() const {
  QJsonObject root;
  root["format"] = kFormat;
  root["version"] = kVersion;

  QJsonObject grid;
  grid["columnHeaders"] = g.columnHeaders;
  grid["frozenColumns"] = g.frozenColumns;
  grid["view"] = g.view;
  grid["totalRow"] = g.totalRow;
  grid["gridLines"] = g.gridLines;
  grid["font"] = writeFont(g.font);
  grid["headerFont"] = writeFont(g.headerFont);
  // Colours are unsigned 32-bit values, for which QJsonValue has no constructor. Going through int
  // would turn system colours negative, and Reader::color refuses those; a double holds each of
  // them exactly.
  grid["foreColor"] = double(g.foreColor);
  grid["headerForeColor"] = double(g.headerForeColor);
  grid["backColor"] = double(g.backColor);
  grid["backColorBkg"] = double(g.backColorBkg);
  grid["rowHeight"] = g.rowHeight;
  grid["columnHeaderHeight"] = g.columnHeaderHeight;
  grid["cardWidth"] = g.cardWidth;
  grid["groupByBoxVisible"] = g.groupByBoxVisible;
  grid["groupByBoxInfoText"] = g.groupByBoxInfoText;
  grid["allowAddNew"] = g.allowAddNew;
  grid["allowEdit"] = g.allowEdit;
  grid["allowDelete"] = g.allowDelete;
  grid["recordNavigator"] = g.recordNavigator;
  grid["recordNavigatorString"] = g.recordNavigatorString;
  grid["rowHeaders"] = g.rowHeaders;
  grid["multiSelect"] = g.multiSelect;
  grid["calendarTodayText"] = g.calendarTodayText;
  grid["freeText"] = g.freeText;
  // Written only when set, so that layouts stored before it existed are written back unchanged.
  if (!g.tag.isEmpty()) grid["tag"] = g.tag;
  root["grid"] = grid;

  const GridPrinterProperties::Data& pd = m_printer.data();
  QJsonObject printer;
  // Exactly three elements, as readLayout requires of a header or footer that is present.
  printer["header"] = QJsonArray{pd.header[0], pd.header[1], pd.header[2]};
  printer["footer"] = QJsonArray{pd.footer[0], pd.footer[1], pd.footer[2]};
  printer["measurementUnits"] = pd.measurementUnits;
  printer["paperSize"] = pd.paperSize;
  printer["paperWidth"] = pd.paperWidth;
  printer["paperHeight"] = pd.paperHeight;
  printer["orientation"] = pd.orientation;
  printer["topMargin"] = pd.topMargin;
  printer["bottomMargin"] = pd.bottomMargin;
  printer["leftMargin"] = pd.leftMargin;
  printer["rightMargin"] = pd.rightMargin;
  printer["headerDistance"] = pd.headerDistance;
  printer["footerDistance"] = pd.footerDistance;
  printer["repeatHeaders"] = pd.repeatHeaders;
  printer["fitColumns"] = pd.fitColumns;
  printer["translateColors"] = pd.translateColors;
  printer["printColumnHeaders"] = pd.printColumnHeaders;
  printer["printerName"] = pd.printerName;
  printer["documentName"] = pd.documentName;
  root["printer"] = printer;

  QJsonArray images;
  for (int i = 1; i <= m_images.Count(); ++i) images.append(writePicture(m_images.Item(i)));
  root["images"] = images;

  QJsonArray styles;
  for (int i = 1; i <= m_styles.Count(); ++i) {
    const GridFormatStyle::Data& s = m_styles.Item(i).data();
    QJsonObject o;
    o["key"] = s.key;
    // The wrapping in QJsonValue gives both branches of the choice one type. Null keeps "no colour
    // set" apart from black, which is 0.
    o["backColor"] = s.hasBackColor ? QJsonValue(double(s.backColor)) : QJsonValue::Null;
    o["foreColor"] = s.hasForeColor ? QJsonValue(double(s.foreColor)) : QJsonValue::Null;
    o["font"] = writeFont(s.font);
    o["picture"] = writePicture(s.picture);
    styles.append(o);
  }
  root["styles"] = styles;

  QJsonArray columns;
  // Columns have a number and a position, and the array below follows the numbers, as groups and
  // sort keys refer to those. This map turns a column's address into its position in a single
  // pass. If column 3 stands at position 1, its object is still third in the array and carries
  // "position" 1. Addresses work as keys because nothing is added or moved while the text is
  // built.
  QHash<const GridColumn*, int> positions;
  positions.reserve(m_columns.Count());
  for (int p = 1; p <= m_columns.Count(); ++p) positions.insert(&m_columns.ItemByPosition(p), p);
  for (int i = 1; i <= m_columns.Count(); ++i) {
    const GridColumn& c = m_columns.Item(i);
    const GridColumn::Data& d = c.data();
    QJsonObject o;
    o["key"] = d.key;
    o["position"] = positions.value(&c);
    o["caption"] = d.caption;
    o["headerToolTip"] = d.headerToolTip;
    o["description"] = d.description;
    o["dataField"] = d.dataField;
    o["dataType"] = d.dataType;
    o["width"] = d.width;
    o["visible"] = d.visible;
    o["tag"] = d.tag;
    o["defaultValue"] = writeVariant(d.defaultValue);
    o["format"] = d.format;
    o["groupFormat"] = d.groupFormat;
    o["totalFormat"] = d.totalFormat;
    o["groupPrefix"] = d.groupPrefix;
    o["headerAlignment"] = d.headerAlignment;
    o["textAlignment"] = d.textAlignment;
    o["aggregateFunction"] = d.aggregateFunction;
    o["columnType"] = d.columnType;
    o["editType"] = d.editType;
    o["hasValueList"] = d.hasValueList;
    o["emptyValueText"] = d.emptyValueText;
    o["listText"] = d.listText;
    o["filterText"] = d.filterText;
    o["extraText"] = d.extraText;
    o["secondFlag"] = d.secondFlag;
    QJsonArray list;
    // The items keep their order, and each value is written with its kind, so the number 1 and the
    // text "1" stay different.
    for (const GridValueItem& e : c.ValueList().Items()) {
      QJsonObject eo;
      eo["value"] = writeVariant(e.Value);
      eo["text"] = e.Text;
      eo["picture"] = e.Picture;
      list.append(eo);
    }
    o["valueList"] = list;
    columns.append(o);
  }
  root["columns"] = columns;
  root["groups"] = writeSortList(m_groups);
  root["sortKeys"] = writeSortList(m_sortKeys);

  return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// All parsing and checking is done on `fresh`, so a text that is refused raises before this layout
// has been touched. A blank text is not an error: it skips the reading and resets the layout to
// its defaults.
void GridLayout::setLayoutString(const QString& text) {
  GridLayout fresh;
  if (!text.trimmed().isEmpty()) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError)
      bad(QString(), QStringLiteral("texto mal formado ou incompleto (no carácter %1)").arg(err.offset));
    if (!doc.isObject()) bad(QString(), QStringLiteral("o texto não é um esquema desta grelha"));
    readLayout(doc.object(), fresh);
  }
  // While copyFrom runs there is no listener to call, so nobody is told of a layout that is half
  // copied. The explicit nullptr is needed because a moved-from object need not be empty. The
  // listener must be back before notify, so that it hears of the finished change as ChangeAll.
  auto listener = std::move(m_listener);
  m_listener = nullptr;
  copyFrom(fresh);
  m_listener = std::move(listener);
  notify(ChangeAll);
}

void GridLayout::SaveLayoutFile(const QString& path) const {
  const QByteArray bytes = LayoutString().toUtf8();
  // QSaveFile writes to a temporary file and replaces the target only on commit. The conditions
  // run in order, so a failed open or a short write never reaches commit and an existing file
  // keeps its old content.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    Raise(GridError::FileError,
          QStringLiteral("Não foi possível gravar o ficheiro de configuração \"%1\": %2").arg(path, f.errorString()));
}

// Stricter than setLayoutString about blank input: an empty or blank file is refused here, where a
// blank text would have reset the layout.
void GridLayout::LoadLayoutFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    Raise(GridError::FileError,
          QStringLiteral("Não foi possível ler o ficheiro de configuração \"%1\": %2").arg(path, f.errorString()));
  QByteArray bytes = f.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  // A decoder is used instead of QString::fromUtf8 because it can report invalid bytes, which
  // fromUtf8 replaces without a word.
  QStringDecoder decoder(QStringDecoder::Utf8);
  // The conversion happens when the result is turned into a QString, so the type must stay spelled
  // out: with auto, hasError would be asked before anything had been decoded.
  const QString text = decoder(bytes);
  if (decoder.hasError() || text.trimmed().isEmpty())
    Raise(GridError::BadLayout,
          QStringLiteral("O ficheiro \"%1\" não contém uma configuração de grelha.").arg(QFileInfo(path).fileName()));
  // Raised again so that the message names the file in front of the original reason; the number is
  // then BadLayout. Raise also fills the current error anew, so the error window shows this fuller
  // text.
  try {
    setLayoutString(text);
  } catch (const GridError& e) {
    Raise(GridError::BadLayout, QStringLiteral("O ficheiro \"%1\" não contém uma configuração de grelha válida. %2")
                                    .arg(QFileInfo(path).fileName(), e.Description));
  }
}

} // namespace qx::grid
