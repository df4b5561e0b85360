// The exports of a sales listing and a label sheet, read back by the programs their users open them
// with: pdftotext and pdfimages for PDF, unrtf and LibreOffice Writer for RTF, a browser and a
// barcode reader (headless Chromium, zbarimg) for the HTML's barcodes, the text file as it stands.

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "QxTest.h"
#include "ReaderReports.h"
#include "platform/report/Export.h"
#include "platform/vb/Ansi.h"

using namespace qx::report;

namespace {

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a reader and gives its standard output; fails the test when it cannot run or fails.
QByteArray run(const QString& program, const QStringList& args, int timeoutMs = 60000) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(10000)) {
    QTest::qFail(qPrintable(program + " is needed for this test (scripts/deps.sh)"), __FILE__, __LINE__);
    return {};
  }
  if (!p.waitForFinished(timeoutMs) || p.exitCode() != 0) {
    QTest::qFail(qPrintable(program + " failed: " + QString::fromUtf8(p.readAllStandardError())), __FILE__, __LINE__);
    return {};
  }
  return p.readAllStandardOutput();
}

// An amount as the report formats it ("1.246,50", "30,75").
const QRegularExpression kAmount(QStringLiteral("\\d{1,3}(?:\\.\\d{3})*,\\d{2}(?!\\d)"));

// The lines of the detail (those with a date).
QStringList detailLines(const QStringList& lines) { return lines.filter(QRegularExpression("\\d\\d-\\d\\d-2024")); }

struct SheetCell {
  QString column, kind, value, format;
  int row = 0;
};

// The cells of a workbook as openpyxl reads them, and with `widths` the widths of its columns.
QList<SheetCell> readSheet(const QString& path, QHash<QString, double>* widths = nullptr) {
  QStringList args{qxtest::sourcePath("read_xlsx.py"), path};
  if (widths) args << "--widths";
  QList<SheetCell> cells;
  for (const QString& line : QString::fromUtf8(run("/usr/bin/python3", args)).split('\n', Qt::SkipEmptyParts)) {
    const QStringList f = line.split('\t');
    if (f[0] == "width") {
      if (widths) widths->insert(f[1], f[2].toDouble());
      continue;
    }
    const QRegularExpressionMatch m = QRegularExpression("^([A-Z]+)(\\d+)$").match(f[0]);
    cells << SheetCell{m.captured(1), f.value(1), f.value(2), f.value(3), m.captured(2).toInt()};
  }
  return cells;
}

QString columnOf(const QList<SheetCell>& cells, const QString& value) {
  for (const SheetCell& c : cells)
    if (c.value == value) return c.column;
  return {};
}

QString writeWorkbook(const PageCollection& pages, const QString& name, int numeric) {
  const QString path = qxtest::scratchPath(name);
  ExcelExport xls;
  xls.setFileName(path);
  xls.setNumericFormat(numeric);
  xls.Export(pages);
  return path;
}

} // namespace

class TestExportReaders : public QObject {
  Q_OBJECT
  readers::SalesSheet sales;
  readers::LabelSheet labels;

private slots:
  void initTestCase() {
    sales.Run();
    QCOMPARE(sales.Pages().Count(), 3);
    labels.Run();
    QCOMPARE(labels.Pages().Count(), 1);
  }

  // Plain text: the amounts end under the end of their heading and the totals under them, the
  // references start under theirs, whatever the lengths of the articles' names before them; a
  // ticked check box is an "X" under its heading.
  void plainTextColumnsKeepToTheirEdges() {
    TextExport txt;
    const QStringList lines = txt.lines(sales.Pages());
    const QString head = lines.filter("Doc.").value(0);
    QVERIFY(!head.isEmpty());
    const qsizetype valueEnd = head.indexOf("Valor") + 5, refStart = head.indexOf("Ref."), activeAt = head.indexOf("Activo");
    int amounts = 0;
    for (const QString& line : lines) {
      for (auto m = kAmount.globalMatch(line); m.hasNext();) {
        const auto a = m.next();
        QVERIFY2(qAbs(a.capturedEnd() - valueEnd) <= 1, qPrintable(head + "\n" + line));
        ++amounts;
      }
    }
    QCOMPARE(amounts, 32 + 4 + 2 + 1);  // details, shops, regions, the grand total
    const QStringList details = detailLines(lines);
    QCOMPARE(details.size(), 32);
    const QList<readers::SalesRow> rows = readers::salesRows();
    for (int i = 0; i < details.size(); ++i) {
      const QString& line = details[i];
      QVERIFY2(line.mid(refStart).startsWith(rows[i].reference), qPrintable(head + "\n" + line));
      const QString box = line.mid(activeAt, 6).trimmed();
      QVERIFY2(box == (rows[i].active ? QString("X") : QString()), qPrintable(head + "\n" + line));
    }
  }

  // A text its frame clips (a document number in a field too narrow, not growing) is in every
  // export as the page shows it: "FT", in its own row, never the hidden "2024/0001".
  void clippedTextAsThePageShowsIt() {
    TextExport delimited;
    delimited.setTextDelimiter(";");
    const QStringList lines = delimited.lines(sales.Pages());
    QVERIFY(lines.filter("2024/").isEmpty());
    const QStringList details = detailLines(lines);
    QCOMPARE(details.size(), 32);
    const QList<readers::SalesRow> rows = readers::salesRows();
    for (int i = 0; i < details.size(); ++i) {
      // document, article, date, check box, amount, reference: an empty box keeps its field
      const QStringList f = details[i].split(';');
      QCOMPARE(f.size(), 6);
      QCOMPARE(f[0], QString("FT"));
      QCOMPARE(f[1], rows[i].article);
      QCOMPARE(f[3], rows[i].active ? QString("X") : QString());
      QCOMPARE(f[5], rows[i].reference);
    }

    const QString pdf = qxtest::scratchPath("cortado.pdf");
    PdfExport writer;
    writer.setFileName(pdf);
    writer.Export(sales.Pages());
    const QString text = QString::fromUtf8(run("pdftotext", {"-layout", pdf, "-"}));
    QVERIFY(text.contains("Broca de 6 mm"));
    QVERIFY2(!text.contains("2024/"), qPrintable(text));
  }

  // The workbook, read by openpyxl: what lines up on the page lines up in the sheet (the amounts,
  // their totals and their heading in one column, the dates under theirs, the title whole), amounts
  // are numbers in the report's format that add up to the grand total, dates are dates, check
  // boxes booleans, codes stay text, and each column is wide enough for what it holds.
  void excelColumnsTypesAndWidths() {
    QHash<QString, double> widths;
    const QList<SheetCell> cells = readSheet(writeWorkbook(sales.Pages(), "vendas.xlsx", 7), &widths);
    const QString amounts = columnOf(cells, "Valor"), dates = columnOf(cells, "Data"), refs = columnOf(cells, "Ref."),
                  boxes = columnOf(cells, "Activo");
    QVERIFY(!amounts.isEmpty() && !dates.isEmpty() && !refs.isEmpty() && !boxes.isEmpty());
    QVERIFY(!columnOf(cells, "Vendas por região").isEmpty());
    const QList<readers::SalesRow> rows = readers::salesRows();
    double details = 0, grand = 0;
    int numbers = 0, dateCells = 0, ticked = 0, checks = 0;
    QStringList references;
    QHash<int, QString> kindsInRow;
    for (const SheetCell& c : cells) kindsInRow[c.row] += c.kind;
    for (const SheetCell& c : cells) {
      QVERIFY2(!c.value.contains("2024/"), qPrintable(c.value));
      if (c.kind == "n") {
        QCOMPARE(c.column, amounts);
        QCOMPARE(c.format, QString("#,##0.00"));
        ++numbers;
        if (kindsInRow[c.row].contains('d')) details += c.value.toDouble();
        else grand = qMax(grand, c.value.toDouble());
      } else if (c.kind == "d") {
        QCOMPARE(c.column, dates);
        QCOMPARE(c.format, QString("dd-mm-yyyy"));
        ++dateCells;
      } else if (c.kind == "b") {
        QCOMPARE(c.column, boxes);
        ++checks;
        ticked += c.value == "True";
      } else if (c.column == refs && c.value != "Ref.") {
        references << c.value;
      }
    }
    QCOMPARE(numbers, 39);
    QCOMPARE(dateCells, 32);
    QCOMPARE(checks, 32);
    QCOMPARE(ticked, int(std::count_if(rows.begin(), rows.end(), [](const readers::SalesRow& r) { return r.active; })));
    QCOMPARE(details, 14096.0);
    QCOMPARE(grand, 14096.0);
    for (int i = 0; i < rows.size(); ++i) QCOMPARE(references.value(i), rows[i].reference);
    QVERIFY2(widths.value(amounts) >= 10, qPrintable(QString::number(widths.value(amounts))));
    QVERIFY(widths.value(dates) >= 11);

    // without the numeric option every cell is text, a ticked box an "X"
    const QList<SheetCell> texts = readSheet(writeWorkbook(sales.Pages(), "vendas-texto.xlsx", 0));
    int xs = 0;
    for (const SheetCell& c : texts) {
      QCOMPARE(c.kind, QString("s"));
      xs += c.value == "X";
    }
    QCOMPARE(xs, ticked);
    QVERIFY(std::any_of(texts.begin(), texts.end(), [](const SheetCell& c) { return c.value == "14.096,00"; }));
  }

  // A title over the page's width, in the first column, widens no column: each is as wide as what
  // keeps within it.
  void excelTitleWidensNoColumn() {
    Page page(16838, 11906);
    auto add = [&](double left, double top, double width, const QString& text, int align = 0) {
      PageItem it;
      it.rect = QRectF(left, top, width, 255);
      it.lines = QStringList{text};
      it.align = align;
      page.add(it);
    };
    add(0, 500, 12000, "Listagem de artigos com existências por armazém e família");
    for (int i = 0; i < 3; ++i) {
      add(0, 1000 + 300 * i, 1100, QString("ART%1").arg(i, 6, 10, QChar('0')));
      add(1200, 1000 + 300 * i, 4200, QString("Artigo de teste %1").arg(i));
      add(5500, 1000 + 300 * i, 1300, "1.234,50", 1);
    }
    PageCollection pages;
    pages.Add(page);
    QHash<QString, double> widths;
    const QList<SheetCell> cells = readSheet(writeWorkbook(pages, "titulo.xlsx", 1), &widths);
    QCOMPARE(columnOf(cells, "Listagem de artigos com existências por armazém e família"), QString("A"));
    QCOMPARE(columnOf(cells, "ART000000"), QString("A"));
    QCOMPARE(columnOf(cells, "Artigo de teste 0"), QString("B"));
    QVERIFY2(widths.value("A") >= 10 && widths.value("A") < 15, qPrintable(QString::number(widths.value("A"))));
    QVERIFY2(widths.value("B") >= 20 && widths.value("B") < 45, qPrintable(QString::number(widths.value("B"))));
  }

  // Only a text that reads whole as a number the way the report writes numbers becomes a number.
  void excelCodesAreNotNumbers() {
    const QList<QPair<QString, QString>> cases{{"1.234,56", "n"}, {"-5", "n"},     {"0,5", "n"},   {"1234", "n"},
                                               {"00123", "s"},    {"1E3", "s"},    {"2D5", "s"},   {"1.2.3", "s"},
                                               {"12.50", "s"},    {"0.123", "s"},  {"1,", "s"},    {"5-", "s"}};
    Page page(11906, 16838);
    for (int i = 0; i < cases.size(); ++i) {
      PageItem it;
      it.rect = QRectF(1000, 1000 + 300 * i, 2000, 270);
      it.lines = QStringList{cases[i].first};
      page.add(it);
    }
    PageCollection pages;
    pages.Add(page);
    const QList<SheetCell> cells = readSheet(writeWorkbook(pages, "codigos.xlsx", 1));
    QCOMPARE(cells.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) QVERIFY2(cells[i].kind == cases[i].second, qPrintable(cases[i].first + " " + cells[i].kind));
  }

  // Every cell's kind, value, number format, wrapping, font and alignment, as openpyxl reads them:
  // numbers in the field's own format whether they print grouped or not, numbers without one in a
  // mask of the decimals they show, dates in the field's format or the usual one, texts in their
  // font and alignment, check boxes as booleans.
  void excelCellFormats() {
    struct Case {
      QStringList lines;
      int style;  // 1 bold, 2 italic
      int align;
      QString format;
      int check;
      QString expected;  // kind, value, number format, wrap, font, alignment
    };
    const QList<Case> cases{
        {{"Título"}, 1, 0, "", 0, "s|Título|General||b|-"},
        {{"Nota"}, 2, 2, "", 0, "s|Nota|General||i|center"},
        {{"1.234,50"}, 0, 1, "#,##0.00", 0, "n|1234.5|#,##0.00||-|right"},
        {{"234,50"}, 0, 1, "#,##0.00", 0, "n|234.5|#,##0.00||-|right"},
        {{"1.234,5"}, 0, 1, "", 0, "n|1234.5|#,##0.0||-|right"},
        {{"12"}, 0, 0, "", 0, "n|12|0||-|-"},
        {{"-7,125"}, 1, 1, "#,##0.000", 0, "n|-7.125|#,##0.000||b|right"},
        {{"05/02/2024"}, 0, 2, "dd/MM/yyyy", 0, "d|2024-02-05|dd/mm/yyyy||-|center"},
        {{"05-02-2024"}, 0, 0, "", 0, "d|2024-02-05|dd-mm-yyyy||-|-"},
        {{"06-02-2024"}, 1, 0, "dd-MM-yyyy", 0, "d|2024-02-06|dd-mm-yyyy||b|-"},
        {{"Linha um", "Linha dois"}, 0, 0, "", 0, "s|Linha um\\nLinha dois|General|w|-|-"},
        {{"A-17"}, 0, 1, "#,##0.00", 0, "s|A-17|General||-|right"},
        {{}, 0, 0, "", 2, "b|True|General||-|-"},
        {{}, 0, 0, "", 1, "b|False|General||-|-"},
    };
    Page page(11906, 16838);
    for (int i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      PageItem it;
      it.kind = c.check ? PageItem::Box : PageItem::Text;
      it.rect = QRectF(1000, 1000 + 700 * i, 3000, 270 * qMax(1, int(c.lines.size())));
      it.lines = c.lines;
      it.font.Bold = c.style == 1;
      it.font.Italic = c.style == 2;
      it.align = c.align;
      it.format = c.format;
      it.check = c.check;
      page.add(it);
    }
    PageCollection pages;
    pages.Add(page);
    const QString path = writeWorkbook(pages, "formatos.xlsx", 1);
    const QStringList lines =
        QString::fromUtf8(run("/usr/bin/python3", {qxtest::sourcePath("read_xlsx.py"), path, "--styles"})).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
      const QStringList f = lines[i].split('\t');
      QCOMPARE(f.mid(1).join('|'), cases[i].expected);
      QCOMPARE(f.value(0), QString("%1%2").arg(f.value(0).left(1)).arg(i + 1));  // one row each, in order
    }
  }

  // The PDF keeps the PNG logo lossless, and the printout to a file names the same maker as the
  // export.
  void pdfPicturesAndMaker() {
    const QString exported = qxtest::scratchPath("logo.pdf");
    PdfExport writer;
    writer.setFileName(exported);
    writer.Export(sales.Pages());
    const QString list = QString::fromUtf8(run("pdfimages", {"-list", exported}));
    QVERIFY2(list.contains(QRegularExpression("\\n\\s*1\\s+\\d+\\s+image\\s+60\\s+40\\s")), qPrintable(list));
    QVERIFY2(!list.contains("jpeg"), qPrintable(list));

    const QString printed = qxtest::scratchPath("impresso.pdf");
    readers::SalesSheet r;
    r.Printer().setOutputFileName(printed);
    QVERIFY(r.PrintReport(false));
    for (const QString& path : {exported, printed})
      QVERIFY(QString::fromUtf8(run("pdfinfo", {path})).contains(QRegularExpression("Creator:\\s+SQLQX2003")));
  }

  void htmlBarcodesScan_data() {
    QTest::addColumn<int>("zoom");
    QTest::newRow("100%") << 1;
    QTest::newRow("200%") << 2;
  }
  // The 42 barcodes of the label sheet, as a browser shows the HTML page at 100% and at 200%, are
  // read by a barcode reader; each symbol shows its text under the bars.
  void htmlBarcodesScan() {
    QFETCH(int, zoom);
    const QString folder = qxtest::scratchPath("etiquetas");
    QDir().mkpath(folder);
    HtmlExport html;
    html.setOutputFolder(folder);
    html.setFileNamePrefix("etiquetas");
    html.setTitle(labels.DocumentName());
    html.Export(labels.Pages());
    const QString page = QString::fromUtf8(readFile(html.htmlFilePath()));
    QVERIFY(page.contains("<title>Etiquetas</title>"));
    QVERIFY(page.contains("@media print"));
    QVERIFY(!page.contains("preserveAspectRatio"));
    QCOMPARE(page.count("<svg style="), 42);

    // the page as headless Chromium shows it, in a profile of its own that it leaves behind
    QTemporaryDir profile;
    QVERIFY(profile.isValid());
    const QString pngPath = qxtest::scratchPath(QString("etiquetas-%1.png").arg(zoom));
    QFile::remove(pngPath);
    run("chromium", {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--user-data-dir=" + profile.path(), "--screenshot=" + pngPath, "--window-size=820,1150",
                     QString("--force-device-scale-factor=%1").arg(zoom), QUrl::fromLocalFile(html.htmlFilePath()).toString()},
        120000);
    QVERIFY2(QFile::exists(pngPath), "chromium wrote no screenshot");
    QStringList read = QString::fromUtf8(run("zbarimg", {"-q", pngPath})).split('\n', Qt::SkipEmptyParts);
    read.sort();
    QStringList expected;
    for (int i = 1; i <= 21; ++i) {
      const QString ean = readers::withCheckDigit(readers::labelEan(i));
      expected << "EAN-13:" + ean << "CODE-128:" + readers::labelCode(i);
      QVERIFY2(page.contains(">" + ean + "</text>"), qPrintable(ean));
      QVERIFY2(page.contains(">" + readers::labelCode(i) + "</text>"), qPrintable(readers::labelCode(i)));
    }
    expected.sort();
    QCOMPARE(read, expected);
  }

  // RTF: each line of print a paragraph whose texts stand on tab stops at their frames' edges (the
  // amounts and their totals on one right tab), drawings only for the lines, boxes and the logo,
  // placed behind the text, with their weights; unrtf reads the texts in order.
  void rtfParagraphsOnTabStops() {
    const QString path = qxtest::scratchPath("vendas.rtf");
    RtfExport rtf;
    rtf.setFileName(path);
    rtf.Export(sales.Pages());
    const QByteArray bytes = readFile(path);
    QVERIFY(!bytes.contains("\\pvpg") && !bytes.contains("\\absw"));  // no frames
    const QByteArray amountStop = "\\tqr\\tx" + QByteArray::number(int(500 + readers::kAmountRight));
    QCOMPARE(bytes.count(amountStop), 3 + 32 + 4 + 2 + 1 + 3);  // heading and page footer on each page, details, totals
    QCOMPARE(bytes.count("\\pagebb"), 2);
    // behind the text but the title, in a text box of its own over its filled box
    const int shapes = int(bytes.count("{\\shp{"));
    QCOMPARE(int(bytes.count("\\shpfblwtxt1")), shapes - 1);
    QVERIFY(QRegularExpression("\\\\shpfblwtxt0[^\\n]*\\{\\\\shptxt[^\\n]*Vendas por regi").match(QString::fromLatin1(bytes)).hasMatch());
    QVERIFY(bytes.contains("{\\sn lineWidth}{\\sv 19050}"));  // the header's rule: two pixels
    QVERIFY(bytes.contains("{\\sn fillColor}{\\sv " + QByteArray::number(0x99FFFF) + "}"));  // the title's box
    QVERIFY(bytes.contains("\\pngblip"));

    const QString text = QString::fromLatin1(run("unrtf", {"--text", path}));
    const QStringList lines = text.split('\n');
    QCOMPARE(detailLines(lines).size(), 32);
    QVERIFY(!text.contains("2024/"));
    QStringList amounts;
    for (auto m = kAmount.globalMatch(text); m.hasNext();) amounts << m.next().captured();
    QCOMPARE(amounts.size(), 39);
    QCOMPARE(amounts.last(), QString("14.096,00"));  // the grand total, last
  }

  // LibreOffice Writer opens the RTF as the three pages of the report, with the amounts right
  // aligned under their heading and the title's box painted under its text.
  void rtfOpensInWriter() {
    const QString path = qxtest::scratchPath("writer.rtf");
    RtfExport rtf;
    rtf.setFileName(path);
    rtf.Export(sales.Pages());
    const QString out = qxtest::scratchPath("writer");
    run("soffice", {"-env:UserInstallation=file://" + qxtest::scratchPath("lo-profile"), "--headless", "--convert-to", "pdf",
                    "--outdir", out, path},
        180000);
    const QString pdf = out + "/writer.pdf";
    QVERIFY(QString::fromUtf8(run("pdfinfo", {pdf})).contains(QRegularExpression("Pages:\\s+3\\n")));
    // words with their boxes (points): every amount ends where the heading "Valor" ends
    const QString words = QString::fromUtf8(run("pdftotext", {"-bbox", pdf, "-"}));
    const QRegularExpression wordRe("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>");
    double valueEnd = -1;
    QList<double> amountEnds;
    for (auto m = wordRe.globalMatch(words); m.hasNext();) {
      const auto w = m.next();
      if (w.captured(3) == "Valor") valueEnd = w.captured(2).toDouble();
      if (kAmount.match(w.captured(3)).capturedLength() == w.captured(3).size()) amountEnds << w.captured(2).toDouble();
    }
    QVERIFY(valueEnd > 0);
    QCOMPARE(amountEnds.size(), 39);
    for (double end : amountEnds) QVERIFY2(qAbs(end - valueEnd) < 1.5, qPrintable(QString("%1 / %2").arg(end).arg(valueEnd)));

    // the title's box at 72 dots to the inch (20 twips a dot): yellow beside its text
    run("pdftoppm", {"-r", "72", "-f", "1", "-l", "1", "-png", pdf, out + "/p"});
    const QImage img(out + "/p-1.png");
    QVERIFY(!img.isNull());
    const QColor inside = img.pixelColor(3150 / 20, 750 / 20);
    QVERIFY2(inside.red() > 230 && inside.green() > 230 && inside.blue() < 190, qPrintable(inside.name()));
    int ink = 0;  // and its text on it
    for (int y = 550 / 20; y < 900 / 20; ++y)
      for (int x = 3800 / 20; x < 6200 / 20; ++x) ink += img.pixelColor(x, y).lightness() < 100;
    QVERIFY2(ink > 30, qPrintable(QString::number(ink)));
  }
};

QX_TEST_MAIN(TestExportReaders)
#include "tst_ExportReaders.moc"
