/*
 * Turns a barcode's settings into bars and draws them. paintBarcode asks barcodeGeometry for
 * rectangles in a local, unrotated frame; that takes the symbol from encodeBarcode, which looks in
 * a cache shared by all calls and otherwise picks an encoder by BarType, either zint or the Code
 * 128 code below. A BarcodeSymbol holds x in modules and y as a fraction of the height from 0 to
 * 1, so the geometry has only to scale and shift it. Bad property values and names go to raise,
 * whereas data that cannot be encoded comes back as text in the symbol's error and is painted in
 * place of the bars.
 */
#include "platform/report/Barcode.h"

#include <QHash>
#include <QRegularExpression>
#include <zint.h>

#include "platform/report/Code128.h"
#include "platform/report/TextLayout.h"

namespace qx::report {

// ------------------------------------------------------------------------------------ properties

namespace {

// Read by hasProperty alone. property and setProperty compare lower-case names of their own, so a
// new property has to be added in all three places.
const char* const kBarcodeProps[] = {"DATA",      "BarType",    "BarHeight", "DimX",      "Rotation",  "CheckDigit",
                                     "C39Ascii",  "C128User",   "MatchFrame", "ShowDesc", "BevelStyle", "HoriAlign",
                                     "VertAlign", "ForeColor",  "BackColor", "Font"};

// Never returns, which is why the callers go on to use the value with no return after this call.
[[noreturn]] void badBarcodeValue(const QString& prop, const QVariant& v) {
  raise(ReportError::InvalidValue, QStringLiteral("Valor inválido para a propriedade %1 do código de barras: %2").arg(prop, v.toString()));
}

double number(const QString& prop, const QVariant& v) {
  bool ok = false;
  double d = 0;
  if (v.typeId() == QMetaType::Bool) { d = v.toBool() ? -1 : 0; ok = true; }
  else if (v.typeId() == QMetaType::QString) d = v.toString().trimmed().toDouble(&ok);
  else d = v.toDouble(&ok);
  if (!ok) badBarcodeValue(prop, v);
  return d;
}

// The range is tested after rounding: with limits 0 and 3, 3.4 is taken as 3 but 3.5 becomes 4 and
// is refused. A true value counts as -1, so it fails where lo is 0.
int ranged(const QString& prop, const QVariant& v, int lo, int hi) {
  const double d = number(prop, v);
  const int i = int(std::lround(d));
  if (i < lo || i > hi) badBarcodeValue(prop, v);
  return i;
}

// A number other than 0 is true, also when given as text, so "0" is false and "-1" true. The word
// "true" as text is no number and is refused.
bool truth(const QString& prop, const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  return number(prop, v) != 0;
}

} // namespace

// Looks up only the part before the first dot and lets Font alone have a dot. What follows "Font."
// is not checked here; property and setProperty compare it in full.
bool BarcodeSpec::hasProperty(const QString& name) {
  const QString head = name.section(QLatin1Char('.'), 0, 0);
  for (const char* p : kBarcodeProps)
    if (head.compare(QLatin1String(p), Qt::CaseInsensitive) == 0)
      return head.compare(QLatin1String("Font"), Qt::CaseInsensitive) == 0 || !name.contains(QLatin1Char('.'));
  return false;
}

// Case does not matter in the name. The font can be read whole or by member, and an unknown name
// ends in raise, so no value is returned for it.
QVariant BarcodeSpec::property(const QString& name) const {
  const QString n = name.toLower();
  if (n == QLatin1String("data")) return DATA;
  if (n == QLatin1String("bartype")) return BarType;
  if (n == QLatin1String("barheight")) return BarHeight;
  if (n == QLatin1String("dimx")) return DimX;
  if (n == QLatin1String("rotation")) return Rotation;
  if (n == QLatin1String("checkdigit")) return CheckDigit;
  if (n == QLatin1String("c39ascii")) return C39Ascii;
  if (n == QLatin1String("c128user")) return C128User;
  if (n == QLatin1String("matchframe")) return MatchFrame;
  if (n == QLatin1String("showdesc")) return ShowDesc;
  if (n == QLatin1String("bevelstyle")) return BevelStyle;
  if (n == QLatin1String("horialign")) return HoriAlign;
  if (n == QLatin1String("vertalign")) return VertAlign;
  if (n == QLatin1String("forecolor")) return qint64(ForeColor);
  if (n == QLatin1String("backcolor")) return qint64(BackColor);
  if (n == QLatin1String("font")) return QVariant::fromValue(font);
  if (n == QLatin1String("font.name")) return font.Name;
  if (n == QLatin1String("font.size")) return font.Size;
  if (n == QLatin1String("font.bold")) return font.Bold;
  if (n == QLatin1String("font.italic")) return font.Italic;
  if (n == QLatin1String("font.underline")) return font.Underline;
  if (n == QLatin1String("font.strikethrough")) return font.Strikethrough;
  if (n == QLatin1String("font.charset")) return font.Charset;
  raise(ReportError::UnknownProperty, QStringLiteral("O código de barras não tem a propriedade \"%1\".").arg(name));
}

// Each value is converted and checked before it is assigned, so a refused one leaves the field as
// it was. Colours keep their low 32 bits, which lets a negative signed value through: -2147483633
// is stored as 0x8000000F. BevelStyle and Font.Charset are cut to an integer, not rounded as
// ranged does: 1.9 gives 1.
void BarcodeSpec::setProperty(const QString& name, const QVariant& v) {
  const QString n = name.toLower();
  if (n == QLatin1String("data")) DATA = v.toString();
  else if (n == QLatin1String("bartype")) BarType = ranged(name, v, 0, 14);
  else if (n == QLatin1String("barheight")) {
    // Zero is accepted here; barcodeGeometry raises it to one unit before it limits the bars to
    // the frame.
    const double d = number(name, v);
    if (d < 0) badBarcodeValue(name, v);
    BarHeight = d;
  } else if (n == QLatin1String("dimx")) {
    const double d = number(name, v);
    if (d < 0) badBarcodeValue(name, v);
    DimX = d;
  } else if (n == QLatin1String("rotation")) Rotation = ranged(name, v, 0, 3);
  else if (n == QLatin1String("checkdigit")) CheckDigit = truth(name, v);
  else if (n == QLatin1String("c39ascii")) C39Ascii = truth(name, v);
  else if (n == QLatin1String("c128user")) C128User = truth(name, v);
  else if (n == QLatin1String("matchframe")) MatchFrame = truth(name, v);
  else if (n == QLatin1String("showdesc")) ShowDesc = truth(name, v);
  else if (n == QLatin1String("bevelstyle")) BevelStyle = int(number(name, v));
  else if (n == QLatin1String("horialign")) HoriAlign = ranged(name, v, 0, 2);
  else if (n == QLatin1String("vertalign")) VertAlign = ranged(name, v, 0, 2);
  else if (n == QLatin1String("forecolor")) ForeColor = OleColor(qint64(number(name, v)) & 0xFFFFFFFF);
  else if (n == QLatin1String("backcolor")) BackColor = OleColor(qint64(number(name, v)) & 0xFFFFFFFF);
  else if (n == QLatin1String("font")) {
    // Takes the Font that property("Font") hands out, so a value read can be written back, or a
    // QFont. A family name as text is refused; that goes through Font.Name.
    if (v.userType() == qMetaTypeId<Font>()) font = v.value<Font>();
    else if (v.typeId() == QMetaType::QFont) font = Font::fromQFont(v.value<QFont>());
    else badBarcodeValue(name, v);
  } else if (n == QLatin1String("font.name")) font.Name = v.toString();
  else if (n == QLatin1String("font.size")) {
    // Unlike BarHeight and DimX, a size of zero is refused, as nothing later raises it to a
    // minimum here.
    const double d = number(name, v);
    if (d <= 0) badBarcodeValue(name, v);
    font.Size = d;
  } else if (n == QLatin1String("font.bold")) font.Bold = truth(name, v);
  else if (n == QLatin1String("font.italic")) font.Italic = truth(name, v);
  else if (n == QLatin1String("font.underline")) font.Underline = truth(name, v);
  else if (n == QLatin1String("font.strikethrough")) font.Strikethrough = truth(name, v);
  else if (n == QLatin1String("font.charset")) font.Charset = int(number(name, v));
  else raise(ReportError::UnknownProperty, QStringLiteral("O código de barras não tem a propriedade \"%1\".").arg(name));
}

// ------------------------------------------------------------------------------------ Code 128

namespace {

// Bar and space widths of the Code 128 symbol characters 0 to 106 (106 is the stop pattern).
const char* const kCode128[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// These are positions in kCode128 as well as the values summed for the check character, so the
// table's order must not change.
constexpr int kStartA = 103, kStartB = 104, kStartC = 105, kStop = 106, kFnc1 = 102;

// Code 128 restricted to set A: ASCII 0 to 95 (upper case, digits, punctuation, control characters).
BarcodeSymbol encodeCode128A(const QString& data) {
  QList<int> values{kStartA};
  for (QChar c : data) {
    const ushort u = c.unicode();
    // Set A puts the printable characters first and the control characters after them: space is 0,
    // "A" (65) is 33, "_" (95) is 63, and a tab (9) is 73.
    if (u >= 32 && u <= 95) values << int(u - 32);
    else if (u < 32) values << int(u + 64);
    else {
      BarcodeSymbol bad;
      bad.error = QStringLiteral("Code 128 A: o carácter \"%1\" não existe neste conjunto.").arg(c);
      return bad;
    }
  }
  // Without this test, empty data would give a symbol of start, check and stop characters only.
  if (data.isEmpty()) {
    BarcodeSymbol bad;
    bad.error = QStringLiteral("Code 128 A: sem dados.");
    return bad;
  }
  return code128FromValues(values, data);
}

// GS1-128 without AI brackets: FNC1 after the start, then the data (digit pairs in set C where
// they run, set B otherwise).
BarcodeSymbol encodeGs1Plain(const QString& data) {
  // Has to come before the digit test below: empty data has a run of 0 digits and an even length,
  // and would pass as all digits.
  if (data.isEmpty()) {
    BarcodeSymbol bad;
    bad.error = QStringLiteral("EAN-128: sem dados.");
    return bad;
  }
  // After this check only ASCII 32 to 126 is left, so isDigit can mean only 0 to 9, and
  // subtracting 32 gives a set B value from 0 to 94.
  for (QChar c : data)
    if (c.unicode() < 32 || c.unicode() > 126) {
      BarcodeSymbol bad;
      bad.error = QStringLiteral("EAN-128: o carácter \"%1\" não pode ser codificado.").arg(c);
      return bad;
    }
  // Length of the run of digits that starts at the given position, 0 when there is no digit there.
  auto digitRun = [&](int from) {
    int n = 0;
    while (from + n < data.size() && data[from + n].isDigit()) ++n;
    return n;
  };
  QList<int> values;
  // An even number of digits and nothing else stays in set C throughout: "0123" gives 105, 102, 1,
  // 23, and code128FromValues adds the check character 72.
  if (digitRun(0) == data.size() && data.size() % 2 == 0) {
    values << kStartC << kFnc1;
    for (int i = 0; i < data.size(); i += 2) values << data.mid(i, 2).toInt();
    return code128FromValues(values, data);
  }
  // Mixed text starts in set B and is in set B again at the top of each turn of the loop. "A12345"
  // gives 104, 102, 33, 17, 99, 23, 45.
  values << kStartB << kFnc1;
  int i = 0;
  while (i < data.size()) {
    int run = digitRun(i);
    // A shorter run saves nothing: two digits in set C cost the switch and one pair, as many
    // characters as in set B, and one more if set B must follow.
    if (run >= 4) {
      if (run % 2 == 1) {  // an odd run keeps its first digit in set B
        values << int(data[i].unicode() - 32);
        ++i;
        --run;
      }
      values << 99;  // code C
      for (int k = 0; k < run; k += 2) values << data.mid(i + k, 2).toInt();
      i += run;
      // The way back to set B is written only when text follows; at the end it would be a wasted
      // character.
      if (i < data.size()) values << 100;  // code B
      continue;
    }
    values << int(data[i].unicode() - 32);
    ++i;
  }
  return code128FromValues(values, data);
}

} // namespace

// Writes one "1" per bar module and one "0" per space module, beginning with a bar: value 0,
// widths 212222, gives 11011001100. The value indexes the table directly and must be from 0 to
// 106.
QString code128Pattern(int value) {
  QString out;
  bool bar = true;
  for (const char* p = kCode128[value]; *p; ++p) {
    out += QString(*p - '0', bar ? QLatin1Char('1') : QLatin1Char('0'));
    bar = !bar;
  }
  return out;
}

// Start and data characters to bars in module units, with the check character and the stop.
BarcodeSymbol code128FromValues(const QList<int>& values, const QString& text) {
  QList<int> codes = values;
  // The list must begin with a start character. That counts once, and each later value counts
  // times its position, so the first after the start also has weight 1. For "A" in set A: 103 + 33
  // * 1 = 136, and 136 % 103 = 33 is the check character.
  long sum = codes.first();
  for (int i = 1; i < codes.size(); ++i) sum += long(codes[i]) * i;
  codes << int(sum % 103) << kStop;
  BarcodeSymbol sym;
  double x = 0;
  for (int v : codes) {
    const char* w = kCode128[v];
    // Each character begins with a bar, as the six widths of the one before end in a space. The
    // stop has a seventh width, so the symbol closes with a bar.
    bool bar = true;
    for (const char* p = w; *p; ++p) {
      const int width = *p - '0';
      if (bar) sym.bars << QRectF(x, 0, width, 1);
      x += width;
      bar = !bar;
    }
  }
  // Total in modules, with no quiet zone: 11 for each character and 13 for the stop, so "A" in set
  // A is 3 * 11 + 13 = 46 wide.
  sym.width = x;
  sym.text = text;
  return sym;
}


namespace {

// ------------------------------------------------------------------------------------ zint

QString zintError(const zint_symbol* s, int rc) {
  // zint's own message is preferred; the bare code is shown only when errtxt is empty.
  const QString text = QString::fromUtf8(s->errtxt);
  if (!text.isEmpty()) return text;
  return QStringLiteral("Erro %1 ao codificar o código de barras.").arg(rc);
}

BarcodeSymbol fromZint(zint_symbol* s) {
  BarcodeSymbol sym;
  sym.width = s->width;
  double total = 0;
  // Row heights are scaled to add up to 1, and a row without a height counts as 1. Two rows of 2
  // and 3 get heights 0.4 and 0.6, the second starting at 0.4.
  for (int r = 0; r < s->rows; ++r) total += (s->row_height[r] > 0 ? s->row_height[r] : 1);
  if (total <= 0) total = 1;
  double y = 0;
  for (int r = 0; r < s->rows; ++r) {
    const double h = (s->row_height[r] > 0 ? s->row_height[r] : 1) / total;
    int c = 0;
    while (c < s->width) {
      // Modules are packed eight to a byte, lowest bit first: column 10 is bit 2 of byte 1.
      auto set = [&](int col) { return (s->encoded_data[r][col >> 3] >> (col & 7)) & 1; };
      if (!set(c)) {
        ++c;
        continue;
      }
      // Adjacent dark modules become one rectangle, so scaling cannot open hairline gaps inside a
      // wide bar.
      int e = c;
      while (e < s->width && set(e)) ++e;
      sym.bars << QRectF(c, y, e - c, h);
      c = e;
    }
    y += h;
  }
  sym.text = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
  return sym;
}

// option2 means something different for each symbology; the callers here use it to ask for a check
// digit with 1, or pass 0.
BarcodeSymbol encodeWithZint(int symbology, const QString& data, int option2, int inputMode = DATA_MODE) {
  zint_symbol* s = ZBarcode_Create();
  s->symbology = symbology;
  s->option_2 = option2;
  s->input_mode = inputMode;
  s->show_hrt = 1;
  // The bytes must match the input mode: UTF-8 for Unicode and GS1 input, Latin-1 otherwise, where
  // other characters do not survive. GS1_MODE is tested as a bit because it may come combined with
  // GS1PARENS_MODE.
  const QByteArray bytes = inputMode == UNICODE_MODE || (inputMode & GS1_MODE) ? data.toUtf8() : data.toLatin1();
  const int rc = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
  BarcodeSymbol sym;
  // Codes below ZINT_ERROR are warnings and still leave a usable symbol. Both branches copy what
  // they need out of s before it is deleted.
  if (rc >= ZINT_ERROR) sym.error = zintError(s, rc);
  else sym = fromZint(s);
  ZBarcode_Delete(s);
  return sym;
}

BarcodeSymbol refuse(const QString& text) {
  BarcodeSymbol b;
  b.error = text;
  return b;
}

// Empty text does not count as digits, unlike what the loop alone would answer.
bool allDigits(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (!c.isDigit()) return false;
  return true;
}

BarcodeSymbol encodeUncached(const BarcodeSpec& settings) {
  const QString data = settings.DATA;
  if (data.isEmpty()) return refuse(QStringLiteral("Sem dados para o código de barras."));
  switch (settings.BarType) {
    case BarCode39:
      // Plain Code 39 has no lower-case letters, so "ab1" is encoded as "AB1"; the extended form
      // keeps the text as typed.
      return encodeWithZint(settings.C39Ascii ? BARCODE_EXCODE39 : BARCODE_CODE39, settings.C39Ascii ? data : data.toUpper(),
                            settings.CheckDigit ? 1 : 0);
    case BarCode128: return encodeWithZint(settings.C128User ? BARCODE_CODE128B : BARCODE_CODE128, data, 0);
    case BarCode93: return encodeWithZint(BARCODE_CODE93, data, 0);
    case BarCodabar: {
      // Codabar needs a letter from A to D at both ends, and A is added where one is lacking:
      // "123" becomes "A123A" and "B12" becomes "B12A". The size test keeps a single letter from
      // serving as both ends, so "A" becomes "AA".
      QString d = data.toUpper();
      static const QString ends = QStringLiteral("ABCD");
      if (!ends.contains(d.front())) d.prepend(QLatin1Char('A'));
      if (d.size() < 2 || !ends.contains(d.back())) d.append(QLatin1Char('A'));
      return encodeWithZint(BARCODE_CODABAR, d, settings.CheckDigit ? 1 : 0);
    }
    case BarITF: return encodeWithZint(BARCODE_C25INTER, data, settings.CheckDigit ? 1 : 0);
    case BarMSI: return encodeWithZint(BARCODE_MSI_PLESSEY, data, settings.CheckDigit ? 1 : 0);
    case BarPostNet: return encodeWithZint(BARCODE_POSTNET, data, 0);
    case BarUPCA:
      // Twelve digits are taken to include the check digit, which zint then verifies; with fewer,
      // zint works it out. UPC-E below does the same with eight.
      if (!allDigits(data) || data.size() > 12) return refuse(QStringLiteral("UPC-A: são precisos 11 ou 12 dígitos."));
      return encodeWithZint(data.size() == 12 ? BARCODE_UPCA_CHK : BARCODE_UPCA, data, 0);
    case BarUPCE:
      if (!allDigits(data) || data.size() > 8) return refuse(QStringLiteral("UPC-E: são precisos até 8 dígitos."));
      return encodeWithZint(data.size() == 8 ? BARCODE_UPCE_CHK : BARCODE_UPCE, data, 0);
    case BarEAN8: {
      if (!allDigits(data) || data.size() > 8) return refuse(QStringLiteral("EAN-8: são precisos 7 ou 8 dígitos."));
      if (data.size() == 8) return encodeWithZint(BARCODE_EANX_CHK, data, 0);
      // BARCODE_EANX chooses the kind of symbol by length, and a short text would become an add-on
      // symbol. Padding to 7 keeps it EAN-8: "1234" is sent as "0001234".
      return encodeWithZint(BARCODE_EANX, data.rightJustified(7, QLatin1Char('0')), 0);
    }
    case BarEAN13: {
      if (!allDigits(data) || data.size() > 13) return refuse(QStringLiteral("EAN-13: são precisos 12 ou 13 dígitos."));
      if (data.size() == 13) return encodeWithZint(BARCODE_EANX_CHK, data, 0);
      // Padded to 12 for the same reason: seven digits sent as they are would come out as EAN-8.
      return encodeWithZint(BARCODE_EANX, data.rightJustified(12, QLatin1Char('0')), 0);
    }
    case BarUCC128:
    case BarEAN128:
      // Data with its application identifiers in brackets goes to zint, which reads square ones by
      // default and round ones with GS1PARENS_MODE. Other data is encoded as it stands.
      if (data.startsWith(QLatin1Char('[')))
        return encodeWithZint(BARCODE_GS1_128, data, 0, GS1_MODE);
      if (data.startsWith(QLatin1Char('(')))
        return encodeWithZint(BARCODE_GS1_128, data, 0, GS1_MODE | GS1PARENS_MODE);
      return encodeGs1Plain(data);
    case BarFIM: return encodeWithZint(BARCODE_FIM, data.toUpper(), 0);
    case BarCode128A: return encodeCode128A(data);
  }
  // setProperty keeps BarType within 0 to 14, but the field can also be set directly, so an
  // unknown value still gets a message.
  return refuse(QStringLiteral("Simbologia de código de barras desconhecida: %1").arg(settings.BarType));
}

} // namespace

// The key holds just the settings encodeUncached reads; size, font, colours and rotation do not
// affect the symbol. A further setting read there must join the key, or symbols would be shared
// wrongly. Failures are cached too.
BarcodeSymbol encodeBarcode(const BarcodeSpec& settings) {
  static QHash<QString, BarcodeSymbol> cache;
  const QString key = QStringLiteral("%1|%2|%3%4%5").arg(settings.BarType).arg(settings.DATA).arg(int(settings.CheckDigit))
                          .arg(int(settings.C39Ascii)).arg(int(settings.C128User));
  const auto it = cache.constFind(key);
  if (it != cache.constEnd()) return it.value();
  BarcodeSymbol sym = encodeUncached(settings);
  // Emptied before the insert, so the new symbol stays. The cache can reach 513 entries; the next
  // new symbol then clears it and is left alone in it.
  if (cache.size() > 512) cache.clear();
  cache.insert(key, sym);
  return sym;
}

// One character per module, "1" where a bar covers it: a bar from 3 to 5 sets characters 3 and 4.
// Heights are ignored, so the rows of a stacked symbol fall on top of each other.
QString modulePattern(const BarcodeSymbol& symbol) {
  QString out(int(std::lround(symbol.width)), QLatin1Char('0'));
  for (const QRectF& b : symbol.bars)
    for (int x = int(std::lround(b.left())); x < int(std::lround(b.right())) && x < out.size(); ++x) out[x] = QLatin1Char('1');
  return out;
}

// ------------------------------------------------------------------------------------ drawing

BarcodeGeometry barcodeGeometry(const QSizeF& size, const BarcodeSpec& settings) {
  BarcodeGeometry g;
  // Quarter turns 1 and 3 swap the sides, so W runs along the bars' row: a frame of 2000 by 1000
  // gives W 1000 and H 2000.
  const bool sideways = settings.Rotation % 2 == 1;
  const double W = sideways ? size.height() : size.width();
  const double H = sideways ? size.width() : size.height();
  g.W = W;
  g.H = H;
  const BarcodeSymbol sym = encodeBarcode(settings);
  if (!sym.ok()) {
    g.error = sym.error;
    return g;
  }
  const double textH = settings.ShowDesc ? textLineHeight(settings.font) : 0;
  // With MatchFrame the module follows from the frame and DimX is not used: W 4600 over 46 modules
  // gives 100. The lower limits of 1 avoid a division by zero and modules too thin to draw.
  const double module = settings.MatchFrame ? W / qMax(1.0, sym.width) : qMax(1.0, settings.DimX * kTwipsPerMm);
  const double barsW = module * sym.width;
  // The space left above the text wins over the wanted height. It can be negative, as with H 200
  // and text 240, and is then set to 0.
  double barsH = settings.MatchFrame ? H - textH : qMin(qMax(1.0, settings.BarHeight * kTwipsPerMm), H - textH);
  if (barsH < 0) barsH = 0;
  const double blockH = barsH + textH;
  double x0 = 0, y0 = 0;
  // Bars and text are aligned as one block. x0 turns negative when the bars are wider than the
  // frame: W 1000 and bars 1200 give -100 centred and -200 at the right, and paintBarcode clips
  // the excess.
  if (!settings.MatchFrame) {
    if (settings.HoriAlign == 1) x0 = (W - barsW) / 2;
    else if (settings.HoriAlign == 2) x0 = W - barsW;
    if (settings.VertAlign == 1) y0 = (H - blockH) / 2;
    else if (settings.VertAlign == 2) y0 = H - blockH;
  }
  g.bars.reserve(sym.bars.size());
  for (const QRectF& b : sym.bars) g.bars << QRectF(x0 + b.left() * module, y0 + b.top() * barsH, b.width() * module, b.height() * barsH);
  if (settings.ShowDesc) {
    // Follows the bars, not the frame, so the text stays centred under them wherever they are
    // aligned.
    g.textRect = QRectF(x0, y0 + barsH, qMax(barsW, 1.0), textH);
    g.text = sym.text;
  }
  return g;
}

void paintBarcode(QPainter& p, const QRectF& frame, const BarcodeSpec& settings) {
  // Leaves before save, so that each save below is matched by a restore.
  if (frame.width() <= 0 || frame.height() <= 0) return;
  p.save();
  p.fillRect(frame, toQColor(settings.BackColor));
  if (settings.BevelStyle) {
    QPen pen(toQColor(settings.ForeColor));
    // The border is inset by half the pen's width, so its whole stroke lies inside the frame. Any
    // BevelStyle other than 0 gives this same border.
    pen.setWidthF(15);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame.adjusted(7.5, 7.5, -7.5, -7.5));
  }
  // Has to be set before the rotation, as frame is in the caller's coordinates. Intersecting keeps
  // a clip the caller already set.
  p.setClipRect(frame, Qt::IntersectClip);
  // A local frame turned by the rotation: width along the bars' run.
  const BarcodeGeometry g = barcodeGeometry(frame.size(), settings);
  // Turning about the centre and then stepping back by half of W and H puts the local rectangle
  // from (0, 0) to (W, H) exactly over the frame, also when the sides are swapped. Rotation 1 is a
  // quarter turn clockwise.
  p.translate(frame.center());
  p.rotate(90.0 * settings.Rotation);
  p.translate(-g.W / 2, -g.H / 2);

  const QColor fore = toQColor(settings.ForeColor);
  p.setFont(settings.font.toTwipsFont());
  p.setPen(fore);
  if (!g.error.isEmpty()) {
    p.drawText(QRectF(0, 0, g.W, g.H), Qt::AlignCenter | Qt::TextWordWrap, g.error);
    p.restore();
    return;
  }
  // An outline would widen each bar and narrow the spaces, so the bars are filled without a pen.
  // The text needs the pen again, hence the second setPen below.
  p.setPen(Qt::NoPen);
  p.setBrush(fore);
  for (const QRectF& b : g.bars) p.drawRect(b);
  if (!g.textRect.isEmpty()) {
    p.setPen(fore);
    p.drawText(g.textRect, Qt::AlignHCenter | Qt::AlignTop, g.text);
  }
  p.restore();
}

} // namespace qx::report
