// The pages of three reports, item by item, against dumps kept beside this test: the sales listing
// (groups, totals, "page N of M"), the same listing with section handlers, and a listing that keeps
// its groups together around page breaks, with wrapped texts, lines, boxes, check boxes and a
// barcode. Any change to what the engine places, where, with which text and style shows here.
//
// After a deliberate change of layout, QX_UPDATE_GOLDEN=1 writes the dumps anew.

#include <QCryptographicHash>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "QxTest.h"
#include "SampleReports.h"
#include "platform/report/Render.h"
#include "platform/report/TextLayout.h"

using namespace qx::report;

namespace {

QString num(double v) {
  QString s = QString::number(v, 'f', 3);
  if (s == "-0.000") s = "0.000";
  return s;
}

QString rect(const QRectF& r) { return QString("%1 %2 %3 %4").arg(num(r.x()), num(r.y()), num(r.width()), num(r.height())); }

QString font(const Font& f) {
  return QString("%1/%2/%3%4%5%6/%7").arg(f.Name, num(f.Size)).arg(f.Bold).arg(f.Italic).arg(f.Underline).arg(f.Strikethrough).arg(f.Charset);
}

QString border(const Border& b) {
  return QString("%1,%2,%3,%4/%5,%6,%7,%8/%9,%10")
      .arg(b.TopStyle).arg(b.BottomStyle).arg(b.LeftStyle).arg(b.RightStyle)
      .arg(b.TopColor).arg(b.BottomColor).arg(b.LeftColor).arg(b.RightColor)
      .arg(b.Shadow).arg(b.ShadowColor);
}

QString quoted(const QStringList& lines) {
  QStringList q;
  for (const QString& l : lines) q << "\"" + QString(l).replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
  return "[" + q.join(",") + "]";
}

// Everything a caller can read of a page, one line per item.
QStringList dump(const Report& r) {
  QStringList out;
  for (int p = 0; p < r.Pages().Count(); ++p) {
    const Page& page = r.Pages().Item(p);
    out << QString("page %1 %2x%3").arg(p + 1).arg(num(page.Width()), num(page.Height()));
    for (const PageItem& it : page.items()) {
      QString line = rect(it.rect) + " " + it.source + " ";
      switch (it.kind) {
        case PageItem::Text:
          line = "T " + line + QString("%1 c%2 a%3 v%4 r%5 %6")
                                   .arg(font(it.font)).arg(it.color).arg(it.align).arg(it.valign).arg(it.angle).arg(quoted(it.lines));
          break;
        case PageItem::Line:
          line = "L " + line + QString("%1,%2-%3,%4 w%5 s%6 c%7")
                                   .arg(num(it.x1), num(it.y1), num(it.x2), num(it.y2), num(it.weight)).arg(it.lineStyle).arg(it.color);
          break;
        case PageItem::Box:
          line = "B " + line + QString("f%1 %2 %3").arg(it.filled).arg(it.fill).arg(border(it.border));
          break;
        case PageItem::Image:
          line = "I " + line + QString("%1x%2 m%3 p%4")
                                   .arg(it.image.width()).arg(it.image.height()).arg(it.sizeMode).arg(it.pictureAlignment);
          break;
        case PageItem::Barcode: {
          const BarcodeSpec& b = it.barcode;
          line = "C " + line + QString("%1 t%2 h%3 x%4 r%5 %6%7%8%9%10 b%11 a%12,%13 c%14,%15 %16")
                                   .arg(quoted({b.DATA})).arg(b.BarType).arg(num(b.BarHeight), num(b.DimX)).arg(b.Rotation)
                                   .arg(b.CheckDigit).arg(b.C39Ascii).arg(b.C128User).arg(b.MatchFrame).arg(b.ShowDesc)
                                   .arg(b.BevelStyle).arg(b.HoriAlign).arg(b.VertAlign).arg(b.ForeColor).arg(b.BackColor)
                                   .arg(font(b.font));
          break;
        }
      }
      out << line;
    }
  }
  return out;
}

void compareWithGolden(const Report& r, const QString& name) {
  const QStringList got = dump(r);
  const QString path = qxtest::sourcePath("golden/" + name + ".txt");
  if (qEnvironmentVariableIsSet("QX_UPDATE_GOLDEN")) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((got.join('\n') + '\n').toUtf8());
    return;
  }
  QFile f(path);
  QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable("no golden dump " + path));
  QStringList want = QString::fromUtf8(f.readAll()).split('\n');
  if (!want.isEmpty() && want.last().isEmpty()) want.removeLast();
  for (int i = 0; i < qMin(got.size(), want.size()); ++i)
    if (got[i] != want[i])
      QFAIL(qPrintable(QString("%1, line %2:\n  got  %3\n  want %4").arg(name).arg(i + 1).arg(got[i], want[i])));
  QCOMPARE(got.size(), want.size());
}

// A page whose texts change font, colour, clip and rotation from one to the next, with a box laid
// over a text and under the next, texts the painter shapes itself between glyph runs, and texts
// at places a PDF writes with more than nine digits.
Page mixedTextsPage() {
  Page page(12000, 8000);
  auto text = [&](QRectF r, const QString& t, const char* name, int size, OleColor color = kBlack) {
    PageItem it;
    it.rect = r;
    it.lines = t.split('\n');
    it.font.Name = name;
    it.font.Size = size;
    it.color = color;
    return it;
  };
  page.add(text(QRectF(100, 100, 3000, 300), "Região Norte", "Arial", 10));
  page.add(text(QRectF(3200, 100, 3000, 300), "Artigo 12", "Arial", 10));
  PageItem right = text(QRectF(6300, 100, 1999.37, 300), "1.234,56", "Arial", 10);
  right.align = 1;
  page.add(right);
  page.add(text(QRectF(100, 400, 3000, 300), "vermelho", "Arial", 10, 0x0000FF));
  page.add(text(QRectF(3200, 400, 3000, 300), "de novo a preto", "Arial", 10));
  PageItem bold = text(QRectF(100, 700, 5000, 400), "Times negrito", "Times New Roman", 12);
  bold.font.Bold = true;
  page.add(bold);
  page.add(text(QRectF(100, 1200, 4000, 800), "primeira linha\nsegunda linha\nterceira", "Arial", 10));
  page.add(text(QRectF(4200, 1200, 900, 300), "um texto que não cabe na caixa", "Arial", 10));  // clipped
  page.add(text(QRectF(5200, 1200, 900, 300), "depois do corte", "Arial", 10));
  PageItem turned = text(QRectF(100, 2100, 400, 2000), "rodado 90", "Arial", 10);
  turned.angle = 900;
  page.add(turned);
  page.add(text(QRectF(600, 2100, 3000, 300), "por baixo da caixa", "Arial", 10));
  PageItem box;
  box.kind = PageItem::Box;
  box.rect = QRectF(700, 2150, 800, 500);
  box.filled = true;
  box.fill = 0x00FFFF;
  page.add(box);
  page.add(text(QRectF(600, 2300, 3000, 300), "por cima da caixa", "Arial", 10));
  PageItem underlined = text(QRectF(600, 2700, 3000, 300), "sublinhado", "Arial", 10);
  underlined.font.Underline = true;
  page.add(underlined);
  page.add(text(QRectF(600, 3000, 3000, 300), "Ελληνικά", "Arial", 10));
  page.add(text(QRectF(600, 3300, 3000, 300), "fim 0,015625", "Arial", 10));
  for (int i = 0; i < 8; ++i)  // odd places far apart
    page.add(text(QRectF(1000.015625 * i + 600, 3600 + 300.046875 * i, 1500, 300), QString("linha %1 iíl").arg(i), "Arial", 9));
  return page;
}

QByteArray run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return "failed: " + p.readAllStandardError();
  return p.readAllStandardOutput();
}

} // namespace

class TestReportPages : public QObject {
  Q_OBJECT
private slots:
  void salesListing() {
    samples::SalesListing r(samples::salesRows(1300));
    r.Run();
    QCOMPARE(r.Pages().Count(), 28);
    compareWithGolden(r, "sales");
  }

  void listingWithHandlers() {
    samples::HandlerListing r(samples::salesRows(1300));
    r.Run();
    QCOMPARE(r.LayoutPass(), 2);
    compareWithGolden(r, "handlers");
  }

  void groupsKeptTogetherAcrossBreaks() {
    samples::KeptListing r(300);
    r.Run();
    compareWithGolden(r, "kept");
  }

  // Western texts are drawn from their glyphs, not shaped again: the page shows what the painter
  // shaping the same texts at the same places shows, for the designs' fonts (underlined too),
  // accents, symbols, pairs that could join or kern, and texts the font cannot draw alone.
  void textsDrawnAsThePainterShapesThem() {
    const QStringList texts{"Região 01 Ação", "— ", "fi fl ffi office AVAWAY Te To", "1.234.567,89 € ½ «»",
                            "Ελληνικά и русский", "soft\u00adhyphen ÿ þ ß ~^`"};
    for (const char* name : {"Arial", "Times New Roman", "Courier New"})
      for (int style = 0; style < 4; ++style) {
        Font font;
        font.Name = name;
        font.Size = 9 + style;
        font.Bold = style & 1;
        font.Italic = style & 2;
        font.Underline = style == 3;
        Page page(12000, 3000);
        for (int i = 0; i < texts.size(); ++i) {
          PageItem it;
          it.rect = QRectF(100, 100 + 500 * i, 11800, 400);
          it.lines = QStringList{texts[i]};
          it.font = font;
          page.add(it);
        }
        const QImage drawn = renderPage(page, 0.1);
        QImage shaped(drawn.size(), drawn.format());
        shaped.fill(Qt::white);
        QPainter p(&shaped);
        p.scale(0.1, 0.1);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        p.setFont(font.toTwipsFont());
        p.setPen(Qt::black);
        for (int i = 0; i < texts.size(); ++i) p.drawText(QPointF(100, 100 + 500 * i + FontMeasure::of(font).ascent()), texts[i]);
        p.end();
        QVERIFY2(drawn == shaped, qPrintable(QString("%1, style %2").arg(name).arg(style)));
      }
  }

  // Lines gathered into glyph runs draw what each line drawn alone draws: the same pixels, and in
  // a PDF the same words at the same places.
  void gatheredLinesDrawAsLinesDrawnAlone() {
    const Page page = mixedTextsPage();
    for (double scale : {1.0 / 15, 0.25})
      QVERIFY2(renderPage(page, scale, TextRuns::Gathered) == renderPage(page, scale, TextRuns::LineByLine), qPrintable(QString::number(scale)));

    QTemporaryDir dir;
    QByteArray words[2], layout[2];
    for (int k = 0; k < 2; ++k) {
      const QString path = dir.filePath(QString("p%1.pdf").arg(k));
      {
        QPdfWriter writer(path);
        writer.setResolution(int(kTwipsPerInch));
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(600, 400), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        paintPage(p, page, k == 0 ? TextRuns::Gathered : TextRuns::LineByLine);
      }
      // the words alone: the page's header carries the file's creation time, which two files
      // written a second apart do not share
      QList<QByteArray> lines;
      for (const QByteArray& line : run("pdftotext", {"-bbox", path, "-"}).split('\n'))
        if (line.contains("<word ")) lines << line;
      std::sort(lines.begin(), lines.end());
      words[k] = lines.join('\n');
      layout[k] = run("pdftotext", {"-layout", path, "-"});
    }
    QVERIFY(words[0].contains(">vermelho</word>"));
    QVERIFY(words[0].contains(">sublinhado</word>"));
    QCOMPARE(words[0], words[1]);
    QCOMPARE(layout[0], layout[1]);
  }
};

QX_TEST_MAIN(TestReportPages)
#include "tst_ReportPages.moc"
