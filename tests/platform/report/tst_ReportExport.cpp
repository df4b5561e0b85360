// The export filters write files whose text holds the report's values in order: PDF read back with
// pdftotext, the workbook through its sheet XML, RTF, HTML and text directly.

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>
#include <zip.h>

#include "QxTest.h"
#include "ReportFixture.h"
#include "SampleReports.h"
#include "platform/report/Export.h"
#include "platform/vb/Ansi.h"

using namespace qx::report;
using fixture::SalesReport;

namespace {

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The tokens appear in the text in this order.
void verifyInOrder(const QString& text, const QStringList& tokens) {
  qsizetype at = 0;
  for (const QString& t : tokens) {
    const qsizetype i = text.indexOf(t, at);
    if (i < 0) QFAIL(qPrintable(QString("\"%1\" missing after position %2 in:\n%3").arg(t).arg(at).arg(text)));
    at = i + t.size();
  }
}

const QStringList kValuesInOrder{"Vendas", "Norte", "Braga", "Porto", "Sul", "Faro", "150", "210"};

QString zipEntry(const QString& path, const char* name) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!z) return {};
  QByteArray out;
  if (zip_file_t* f = zip_fopen(z, name, 0)) {
    char buf[4096];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, int(n));
    zip_fclose(f);
  }
  zip_close(z);
  return QString::fromUtf8(out);
}

struct Cell {
  QString ref, text;
  bool number = false;
};

// The cells of the first worksheet in row order, shared strings resolved, texts held in the cell
// itself read from it.
QList<Cell> sheetCells(const QString& path) {
  QStringList shared;
  QXmlStreamReader ss(zipEntry(path, "xl/sharedStrings.xml"));
  QString current;
  while (!ss.atEnd()) {
    ss.readNext();
    if (ss.isStartElement() && ss.name() == QLatin1String("si")) current.clear();
    if (ss.isStartElement() && ss.name() == QLatin1String("t")) current += ss.readElementText();
    if (ss.isEndElement() && ss.name() == QLatin1String("si")) shared << current;
  }
  QList<Cell> cells;
  QXmlStreamReader x(zipEntry(path, "xl/worksheets/sheet1.xml"));
  Cell cell;
  QString type;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == QLatin1String("c")) {
      cell = Cell{x.attributes().value("r").toString(), {}, false};
      type = x.attributes().value("t").toString();
    }
    if (x.isStartElement() && x.name() == QLatin1String("v")) {
      const QString v = x.readElementText();
      cell.number = type.isEmpty() || type == QLatin1String("n");
      cell.text = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
      cells << cell;
    }
    if (x.isStartElement() && x.name() == QLatin1String("t") && type == QLatin1String("inlineStr")) {
      cell.text = x.readElementText();
      cells << cell;
    }
  }
  return cells;
}

// A crude reading of RTF: the text with control words and groups of pictures and drawings dropped.
QString rtfPlainText(const QByteArray& rtf) {
  QString out;
  for (int i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '\\') {
      if (i + 1 < rtf.size() && (rtf[i + 1] == '\\' || rtf[i + 1] == '{' || rtf[i + 1] == '}')) {
        out += QChar(rtf[++i]);
        continue;
      }
      if (i + 1 < rtf.size() && rtf[i + 1] == '\'') {
        out += qx::vb::AnsiChar(rtf.mid(i + 2, 2).toInt(nullptr, 16));
        i += 3;
        continue;
      }
      int j = i + 1;
      while (j < rtf.size() && isalpha(uchar(rtf[j]))) ++j;
      const QByteArray word = rtf.mid(i + 1, j - i - 1);
      while (j < rtf.size() && (isdigit(uchar(rtf[j])) || rtf[j] == '-')) ++j;
      if (j < rtf.size() && rtf[j] == ' ') ++j;
      if (word == "par" || word == "line") out += '\n';
      i = j - 1;
      continue;
    }
    if (c == '{' || c == '}' || c == '\n' || c == '\r') continue;
    out += QChar(c);
  }
  return out;
}

} // namespace

class TestReportExport : public QObject {
  Q_OBJECT
  SalesReport report;

private slots:
  void initTestCase() {
    report.Run();
    QCOMPARE(report.Pages().Count(), 2);
  }

  void pdfTextReadsBack() {
    const QString path = qxtest::scratchPath("vendas.pdf");
    PdfExport pdf;
    pdf.setFileName(path);
    pdf.Export(report.Pages());
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    verifyInOrder(text, kValuesInOrder);
    QVERIFY(text.contains("Cabeçalho"));
    QCOMPARE(text.count(QChar('\f')), 2);  // one form feed after each page
  }

  void excelCellsByPosition() {
    const QString path = qxtest::scratchPath("vendas.xlsx");
    ExcelExport xls;
    xls.setFileName(path);
    xls.setNumericFormat(7);
    xls.Export(report.Pages());
    const QList<Cell> cells = sheetCells(path);
    QStringList texts;
    for (const Cell& c : cells) texts << c.text;
    verifyInOrder(texts.join('|'), kValuesInOrder);
    // one cell per text, in the column of its position: values under "Norte" share column A,
    // the group totals (4000 twips to the right) another one
    auto refOf = [&](const QString& text) {
      for (const Cell& c : cells)
        if (c.text == text) return c.ref;
      return QString();
    };
    QCOMPARE(refOf("Norte").left(1), QString("A"));
    QCOMPARE(refOf("Braga").left(1), QString("A"));
    QVERIFY(refOf("210").left(1) != QString("A"));
    // texts that are numbers became numbers; the others stay text
    for (const Cell& c : cells) {
      if (c.text == "210") QVERIFY(c.number);
      if (c.text == "Norte") QVERIFY(!c.number);
    }
    // rows follow the positions: "Braga" below "Norte"
    const int rowNorte = refOf("Norte").mid(1).toInt();
    const int rowBraga = refOf("Braga").mid(1).toInt();
    QVERIFY(rowBraga > rowNorte);
  }

  void excelRowsOfAListWhoseTextsWrap() {
    // Read back by openpyxl: every row of a landscape list is one sheet row, with all its cells,
    // even where a page break cut a wrapped description between its lines: the description stays
    // whole in its cell, which wraps. The sheet is written as the pages are read, row after row
    // with their texts in the cells, not gathered whole before it is written.
    const int count = 1500;
    const QList<QVariantList> rows = samples::articleRows(count);
    samples::ArticleListing r(rows);
    r.Run();
    // the fixture holds descriptions that a page break cuts
    int cut = 0;
    for (int p = 1; p < r.Pages().Count(); ++p)
      for (qsizetype i = 0; i < r.Pages().Item(p).itemCount(); ++i) cut += r.Pages().Item(p).continuedAt(i);
    QVERIFY(cut >= 2);
    const QString path = qxtest::scratchPath("artigos.xlsx");
    ExcelExport xls;
    xls.setFileName(path);
    xls.setNumericFormat(1);
    xls.Export(r.Pages());
    QProcess reader;
    reader.start("/usr/bin/python3", {qxtest::sourcePath("read_xlsx.py"), path});
    QVERIFY2(reader.waitForFinished(60000), "python3-openpyxl is needed for this test");
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    // row n: the code and the description of article n - 1 in columns A and B, and all eight cells
    QHash<int, int> cellsInRow;
    int lastRow = 0, wrapped = 0;
    for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
      const QStringList f = line.split('\t');
      const QRegularExpressionMatch m = QRegularExpression("^([A-Z]+)(\\d+)$").match(f.value(0));
      QVERIFY2(m.hasMatch(), qPrintable(line));
      const int row = m.captured(2).toInt();
      lastRow = qMax(lastRow, row);
      ++cellsInRow[row];
      QVERIFY2(row >= 1 && row <= count, qPrintable(line));
      const QVariantList& article = rows[row - 1];
      if (m.captured(1) == "A") QCOMPARE(f.value(2), article[0].toString());
      if (m.captured(1) == "B") {
        const QString text = f.value(2);
        QCOMPARE(QString(text).replace("\\n", " "), article[1].toString());
        // a description of two lines is whole in one cell that wraps
        QCOMPARE(f.value(4) == "w", text.contains("\\n"));
        wrapped += text.contains("\\n");
      }
    }
    QCOMPARE(lastRow, count);
    QCOMPARE(cellsInRow.size(), count);
    for (auto it = cellsInRow.cbegin(); it != cellsInRow.cend(); ++it) QCOMPARE(it.value(), 8);
    QCOMPARE(wrapped, 88);  // one description in seventeen is the long one

    QCOMPARE(zipEntry(path, "xl/sharedStrings.xml"), QString());
    QXmlStreamReader sheet(zipEntry(path, "xl/worksheets/sheet1.xml"));
    int xmlRow = 0, inline_ = 0;
    while (!sheet.atEnd()) {
      sheet.readNext();
      if (sheet.isStartElement() && sheet.name() == QLatin1String("row")) {
        const int row = sheet.attributes().value("r").toInt();
        QVERIFY(row > xmlRow);
        xmlRow = row;
      }
      if (sheet.isStartElement() && sheet.name() == QLatin1String("c") && sheet.attributes().value("t") == QLatin1String("inlineStr"))
        ++inline_;
    }
    QCOMPARE(xmlRow, count);
    QVERIFY(inline_ >= count * 4);
  }

  void rtfHoldsTheTextsInOrder() {
    const QString path = qxtest::scratchPath("vendas.rtf");
    RtfExport rtf;
    rtf.setFileName(path);
    rtf.Export(report.Pages());
    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    QVERIFY(bytes.contains("Cabe\\'e7alho"));
    QVERIFY(bytes.contains("\\page"));
    verifyInOrder(rtfPlainText(bytes), kValuesInOrder);
  }

  void htmlInFolderWithPrefix() {
    const QString folder = qxtest::scratchPath("html");
    QDir().mkpath(folder);
    HtmlExport html;
    html.setOutputFolder(folder + "/");
    html.setFileNamePrefix("vendas");
    html.Export(report.Pages());
    const QString path = folder + "/vendas.htm";
    QCOMPARE(html.htmlFilePath(), path);
    QString text = QString::fromUtf8(readFile(path));
    text.remove(QRegularExpression("<[^>]*>"));
    verifyInOrder(text, kValuesInOrder);
    QVERIFY(text.contains("Cabeçalho"));

    // a prefix that still carries the page's extension is refused, and nothing is written
    for (const char* bad : {"vendas.html", "vendas.htm"}) {
      HtmlExport refused;
      refused.setOutputFolder(folder + "/");
      refused.setFileNamePrefix(bad);
      QVERIFY_THROWS_EXCEPTION(ReportError, refused.Export(report.Pages()));
      QVERIFY(!QFile::exists(refused.htmlFilePath()));
    }
  }

  void textDelimitedAndPlain() {
    const QString path = qxtest::scratchPath("vendas.txt");
    TextExport txt;
    txt.setFileName(path);
    txt.setTextDelimiter(";");
    txt.Export(report.Pages());
    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.contains("Cabe\xe7" "alho\r\n"));  // Windows-1252 with CR LF
    const QStringList lines = qx::vb::FromAnsi(bytes).split("\r\n");
    verifyInOrder(lines.join('\n'), kValuesInOrder);
    QVERIFY(lines.contains("1;2"));  // page number and page count share the footer's line
    QVERIFY(lines.contains("2;2"));
    QVERIFY(lines.contains(""));     // between the pages

    TextExport plain;
    const QStringList plainLines = plain.lines(report.Pages());
    QVERIFY(plainLines.filter(QRegularExpression("^ +1 +2$")).size() == 1);
    QVERIFY(plainLines.contains(QString(6, ' ') + "Norte"));  // the left margin's columns, sixteen to the inch
  }

  void failedWritesLeaveNothing_data() {
    QTest::addColumn<QString>("kind");
    for (const char* k : {"pdf", "xlsx", "rtf", "txt"}) QTest::newRow(k) << QString(k);
  }
  void failedWritesLeaveNothing() {
    QFETCH(QString, kind);
    const QString path = qxtest::scratchPath("nao/existe/vendas." + kind);
    std::unique_ptr<ExportFilter> f;
    if (kind == "pdf") { auto p = std::make_unique<PdfExport>(); p->setFileName(path); f = std::move(p); }
    if (kind == "xlsx") { auto p = std::make_unique<ExcelExport>(); p->setFileName(path); f = std::move(p); }
    if (kind == "rtf") { auto p = std::make_unique<RtfExport>(); p->setFileName(path); f = std::move(p); }
    if (kind == "txt") { auto p = std::make_unique<TextExport>(); p->setFileName(path); f = std::move(p); }
    try {
      f->Export(report.Pages());
      QFAIL("no error");
    } catch (const ReportError& e) {
      QCOMPARE(e.Number, long(ReportError::FileError));
      QVERIFY(e.Description.contains("vendas." + kind));
    }
    QVERIFY(!QFile::exists(path));
  }

  void replacesAnOlderFile() {
    const QString path = qxtest::scratchPath("antigo.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("conteúdo antigo e muito mais comprido do que o novo ficheiro de texto vai ser, para se ver");
    f.close();
    PageCollection one;
    one.Add(report.Pages().Item(1));
    TextExport txt;
    txt.setFileName(path);
    txt.setTextDelimiter(";");
    txt.Export(one);
    const QString text = qx::vb::FromAnsi(readFile(path));
    QVERIFY(!text.contains("antigo"));
    QVERIFY(text.contains("Sul"));
    QVERIFY(!text.contains("Norte"));
  }
};

QX_TEST_MAIN(TestReportExport)
#include "tst_ReportExport.moc"
