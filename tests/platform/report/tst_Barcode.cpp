// Barcodes: the bar patterns of the symbologies, every one of the fifteen drawing, refused data
// giving an error text, rotation, and the shown text reaching a PDF as text.

#include <QProcess>
#include <QtTest>
#include <zint.h>

#include "QxTest.h"
#include "platform/report/BarcodeWidget.h"
#include "platform/report/Code128.h"
#include "platform/report/Export.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"

using namespace qx::report;

namespace {

// Sets only the type and the data; the other settings keep the defaults of BarcodeSpec, and tests
// change them afterwards where they matter.
BarcodeSpec bar(int type, const QString& data) {
  BarcodeSpec b;
  b.BarType = type;
  b.DATA = data;
  return b;
}

// The EAN-13 pattern from the published digit tables (an oracle independent of the encoder).
QString ean13Pattern(const QString& digits) {
  // Each digit is seven modules, 1 for a bar. L and G serve the left half and R the right; R is L
  // with bars and spaces swapped, and G is R read backwards.
  const QStringList L{"0001101", "0011001", "0010011", "0111101", "0100011",
                      "0110001", "0101111", "0111011", "0110111", "0001011"};
  const QStringList G{"0100111", "0110011", "0011011", "0100001", "0011101",
                      "0111001", "0000101", "0010001", "0001001", "0010111"};
  const QStringList R{"1110010", "1100110", "1101100", "1000010", "1011100",
                      "1001110", "1010000", "1000100", "1001000", "1110100"};
  // The first digit has no bars of its own: it chooses which of the six left digits use L and
  // which use G. A leading 5 gives LGGLLG, so in 5901234123457 the 9, 2 and 3 use L and the 0, 1
  // and 4 use G.
  const QStringList parity{"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                           "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
  QString out = "101";
  const QString par = parity.at(digits.at(0).digitValue());
  for (int i = 1; i <= 6; ++i) {
    const int d = digits.at(i).digitValue();
    out += par.at(i - 1) == QLatin1Char('L') ? L.at(d) : G.at(d);
  }
  out += "01010";
  for (int i = 7; i <= 12; ++i) out += R.at(digits.at(i).digitValue());
  return out + "101";
}

// The modules of a zint symbol, read off its encoded rows.
QString zintPattern(int symbology, const QByteArray& data, int inputMode = DATA_MODE) {
  // Gives an empty string when zint refuses the data. Only the first row is read, which is enough
  // for linear symbols.
  zint_symbol* s = ZBarcode_Create();
  s->symbology = symbology;
  s->input_mode = inputMode;
  // The length is passed explicitly because the Code 128 test sends a text that begins with a zero
  // byte, which would otherwise end it.
  const int rc = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
  QString out;
  // Codes below ZINT_ERROR are success or warnings, and a warning still leaves a usable symbol.
  // Modules are packed eight to a byte, lowest bit first: module 10 is bit 2 of byte 1.
  if (rc < ZINT_ERROR)
    for (int c = 0; c < s->width; ++c) out += ((s->encoded_data[0][c >> 3] >> (c & 7)) & 1) ? '1' : '0';
  ZBarcode_Delete(s);
  return out;
}

// Counts pixels darker than mid grey, so the soft edges of smoothed bars and letters are counted
// only where they are mostly dark.
int darkPixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 128;
  return n;
}

// Draws at a tenth of a pixel per twip, so a frame of 3000 by 900 becomes an image of 300 by 90.
// The painter is scaled, which lets paintBarcode work in twips as it does on a page.
QImage draw(const BarcodeSpec& b, QSizeF frameTwips) {
  const double scale = 0.1;
  QImage img(int(frameTwips.width() * scale), int(frameTwips.height() * scale), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.scale(scale, scale);
  paintBarcode(p, QRectF(QPointF(0, 0), frameTwips), b);
  return img;
}

// Counts the changes between light and dark along the middle row or the middle column. A line
// across the bars gives many, a line along them next to none.
int transitions(const QImage& img, bool alongX) {
  int n = 0;
  const int len = alongX ? img.width() : img.height();
  bool prev = false;
  for (int i = 0; i < len; ++i) {
    const QRgb px = alongX ? img.pixel(i, img.height() / 2) : img.pixel(img.width() / 2, i);
    const bool dark = qGray(px) < 128;
    if (i > 0 && dark != prev) ++n;
    prev = dark;
  }
  return n;
}

} // namespace

// Qt Test runs the private slots one by one, and a slot that has a partner ending in _data once
// for each row of that table.
class TestBarcode : public QObject {
  Q_OBJECT
private slots:
  void ean13HasTheStandardBarPattern() {
    const QString expected = ean13Pattern("5901234123457");
    // Checks the expected pattern itself first: 3 + 42 + 5 + 42 + 3 modules for the guards and the
    // two halves. The weighted sum of the first twelve digits is 83, so the check digit is 7,
    // which fills it up to 90.
    QCOMPARE(expected.size(), 95);
    const BarcodeSymbol full = encodeBarcode(bar(BarEAN13, "5901234123457"));
    QVERIFY2(full.ok(), qPrintable(full.error));
    QCOMPARE(modulePattern(full), expected);
    // without its check digit the symbol gets it
    QCOMPARE(modulePattern(encodeBarcode(bar(BarEAN13, "590123412345"))), expected);
    // The text holds all thirteen digits, the first one included although it has no bars.
    QCOMPARE(full.text, QString("5901234123457"));
    // a wrong check digit is refused
    QVERIFY(!encodeBarcode(bar(BarEAN13, "5901234123458")).ok());
  }

  void everySymbologyDraws_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("checkDigit");
    // The cast is needed because Qt Test checks that each value has exactly the type its column
    // was declared with. The UPC-A and EAN rows leave out the check digit, so the encoder has to
    // supply it.
    QTest::newRow("Code 39") << int(BarCode39) << "ABC-123" << true;
    QTest::newRow("Code 128") << int(BarCode128) << "Abc123" << false;
    QTest::newRow("Code 93") << int(BarCode93) << "ABC123" << false;
    QTest::newRow("CodBar") << int(BarCodabar) << "40156" << true;
    QTest::newRow("ITF") << int(BarITF) << "1234567890" << true;
    QTest::newRow("MSI") << int(BarMSI) << "123456" << true;
    QTest::newRow("PostNET") << int(BarPostNet) << "12345" << false;
    QTest::newRow("UPC-A") << int(BarUPCA) << "03600029145" << false;
    QTest::newRow("UPC-E") << int(BarUPCE) << "123456" << false;
    QTest::newRow("EAN-8") << int(BarEAN8) << "9638507" << false;
    QTest::newRow("EAN-13") << int(BarEAN13) << "590123412345" << false;
    QTest::newRow("UCC-128") << int(BarUCC128) << "(01)09501101530003" << false;
    QTest::newRow("EAN-128") << int(BarEAN128) << "12345678" << false;
    QTest::newRow("FIM") << int(BarFIM) << "A" << false;
    QTest::newRow("Code 128 Set A") << int(BarCode128A) << "ABC 123" << false;
  }
  void everySymbologyDraws() {
    QFETCH(int, type);
    QFETCH(QString, data);
    QFETCH(bool, checkDigit);
    BarcodeSpec b = bar(type, data);
    b.CheckDigit = checkDigit;
    b.MatchFrame = true;
    const BarcodeSymbol sym = encodeBarcode(b);
    QVERIFY2(sym.ok(), qPrintable(sym.error));
    QVERIFY(!sym.bars.isEmpty());
    // Drawing is checked apart from encoding. A hundred dark pixels out of 27,000 only shows that
    // something substantial was painted, not that the bars are right.
    QVERIFY(darkPixels(draw(b, {3000, 900})) > 100);
  }

  void refusedDataGivesTheErrorText_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    // Each row breaks a different rule: wrong characters, too many digits, a letter outside the
    // set, an unknown FIM letter and no data at all.
    QTest::newRow("EAN-13 letters") << int(BarEAN13) << "ABC";
    QTest::newRow("UPC-A too long") << int(BarUPCA) << "1234567890123";
    QTest::newRow("set A has no small letters") << int(BarCode128A) << "abc";
    QTest::newRow("FIM") << int(BarFIM) << "Z";
    QTest::newRow("empty") << int(BarCode39) << "";
  }
  void refusedDataGivesTheErrorText() {
    QFETCH(int, type);
    QFETCH(QString, data);
    const BarcodeSymbol sym = encodeBarcode(bar(type, data));
    QVERIFY(!sym.ok());
    QVERIFY(!sym.error.isEmpty());
    // the frame shows the error text, not bars; drawing it does not fail
    QVERIFY(darkPixels(draw(bar(type, data), {4000, 1200})) > 0);
  }

  void code128TablesAgreeWithZint() {
    // Every symbol character zint writes for these texts must be found in the engine's own table.
    QHash<QString, int> byPattern;
    // Values 0 to 105 have eleven modules each, start characters included. The stop character,
    // 106, has thirteen, so it is left out here and checked on its own below.
    for (int v = 0; v <= 105; ++v) byPattern.insert(code128Pattern(v), v);
    // A full count shows that no two values share a pattern; a duplicate would have replaced an
    // earlier entry.
    QCOMPARE(byPattern.size(), 106);
    // Four texts share the 96 characters of set A, 24 in each. With the filler after each
    // character that makes 48, plus start, check and stop, which stays within the limit.
    QList<QByteArray> texts(4);  // zint takes at most 60 symbol characters
    for (int c = 0; c < 96; ++c) {
      texts[c / 24] += char(c);
      texts[c / 24] += '\x01';  // no two digits side by side, so zint keeps to set A
    }
    // These bring in what the set A texts cannot: small letters for set B, pairs of digits for set
    // C, and changes between sets within one text.
    texts << QByteArray("abcdefghijklmnopqrstuvwxyz{|}~`") << QByteArray("12345678901234") << QByteArray("AB12cd34EF5678gh");
    QSet<int> seen;
    for (const QByteArray& text : texts) {
      const QString modules = zintPattern(BARCODE_CODE128, text);
      QVERIFY(modules.endsWith(code128Pattern(106)));
      // Steps over whole characters and ends before the stop. With n characters in front of it the
      // symbol has 11n + 13 modules, so the last chunk read starts at 11(n - 1).
      for (int i = 0; i + 13 < modules.size(); i += 11) {
        const QString chunk = modules.mid(i, 11);
        QVERIFY2(byPattern.contains(chunk), qPrintable(QString("unknown symbol character at %1").arg(i)));
        seen.insert(byPattern.value(chunk));
      }
    }
    // Guards against a test that passes by looking at only a few characters: nearly all of the 106
    // values must have turned up.
    QVERIFY(seen.size() > 100);
    // set A alone, and GS1-128 from plain digits, as zint writes the same data
    QCOMPARE(modulePattern(encodeBarcode(bar(BarCode128A, "ABC\x01 XYZ"))),
             zintPattern(BARCODE_CODE128, QByteArray("ABC\x01 XYZ")));
    // The brackets tell zint that 10 is the application identifier; they are not encoded
    // themselves, so both symbols carry the same digits.
    QCOMPARE(modulePattern(encodeBarcode(bar(BarEAN128, "10345678"))),
             zintPattern(BARCODE_GS1_128, "[10]345678", GS1_MODE));
  }

  void rotationTurnsTheBars() {
    BarcodeSpec b = bar(BarEAN13, "5901234123457");
    b.MatchFrame = true;
    const QImage flat = draw(b, {3000, 900});
    // An EAN-13 symbol has 30 bars, so a line across it meets up to 60 changes; 40 leaves room for
    // edges lost to the coarse image.
    QVERIFY(transitions(flat, true) > 40);
    QVERIFY(transitions(flat, false) <= 2);
    b.Rotation = 1;
    // The frame's sides are swapped along with the rotation, so the bars have the same length to
    // spread over as before.
    const QImage turned = draw(b, {900, 3000});
    QVERIFY(transitions(turned, false) > 40);
    QVERIFY(transitions(turned, true) <= 2);
  }

  void barcodeWidgetOnADesignSurface() {
    BarcodeWidget w;
    w.resize(200, 60);
    w.setProperty("BarType", BarEAN8);
    w.setProperty("DATA", "9638507");
    w.setProperty("MatchFrame", true);
    QVERIFY(w.errorText().isEmpty());
    QVERIFY(darkPixels(w.grab().toImage()) > 100);
    // a value the control refuses keeps the setting it had
    QVERIFY_THROWS_EXCEPTION(ReportError, w.setProperty("BarType", -1));
    QCOMPARE(w.property("BarType").toInt(), int(BarEAN8));
    // Unlike a bad type, bad data is accepted as a setting without an exception and shows up in
    // errorText().
    w.setProperty("DATA", "ABC");
    QVERIFY(!w.errorText().isEmpty());
  }

  void controlByNameAndShownTextInPdf() {
    Report r;
    Section* d = r.addSection(SectionType::Detail, "Detail");
    d->setHeight(1500);
    Control* c = d->Controls().Add("Barcode", "CodBarra1");
    c->setProperty("BarType", BarEAN13);
    c->setProperty("DATA", "5901234123457");
    c->setProperty("ShowDesc", true);
    c->setProperty("MatchFrame", true);
    c->setProperty("Width", 4000);
    c->setProperty("Height", 1400);
    c->setProperty("Font.Size", 12);
    // Property names are found whatever their case.
    QCOMPARE(c->property("bartype").toInt(), int(BarEAN13));
    // Values out of range throw when they are set, not when the report runs, and so does a
    // property that a barcode does not have, such as Caption.
    QVERIFY_THROWS_EXCEPTION(ReportError, c->setProperty("BarType", 15));
    QVERIFY_THROWS_EXCEPTION(ReportError, c->setProperty("Rotation", 4));
    QVERIFY_THROWS_EXCEPTION(ReportError, c->setProperty("Caption", "x"));
    // The barcode is bound to no column; the single row is there to make the detail print once.
    r.DataControl().setRows({"x"}, {{1}});
    r.Run();
    const QString path = qxtest::scratchPath("codigo.pdf");
    PdfExport pdf;
    pdf.setFileName(path);
    pdf.Export(r.Pages());
    QProcess p;
    p.start("pdftotext", {path, "-"});
    // Also false when pdftotext could not be started, so a missing program fails the test here.
    QVERIFY(p.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains("5901234123457"));
  }
};

QX_TEST_MAIN(TestBarcode)
#include "tst_Barcode.moc"
