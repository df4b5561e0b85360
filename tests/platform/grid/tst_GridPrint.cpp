// The grid's printout, read back from PDF files with pdftotext and pdfinfo: pages, header and
// footer texts on every page, repeated titles, fitted columns, groups, the preview control.

#include <QAction>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

#include "QxTest.h"
#include "platform/grid/GridControl.h"
#include "platform/grid/GridPreview.h"

using namespace qx::grid;

namespace {

// Returns what the program wrote to standard output, or an empty string when it cannot start or
// takes over 30 seconds. A missing tool therefore shows up as failed text checks, not as a hanging
// test.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Picks the number from a line such as "Pages:   3". Without a match it gives -1, which cannot
// equal a real page count.
int pdfPages(const QString& pdf) {
  const QString info = run(QStringLiteral("pdfinfo"), {pdf});
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Equal first and last page numbers limit the output to one page; the final dash sends the text to
// standard output, where run reads it, and -layout keeps the cells of a row on one line.
QString pdfPage(const QString& pdf, int page) {
  return run(QStringLiteral("pdftotext"),
             {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
              QString::number(page), pdf, QStringLiteral("-")});
}

// A grid of `n` people with a code, a name and a district.
struct Fixture {
  GridControl grid;
  explicit Fixture(long n) {
    grid.Columns().Add(QStringLiteral("Código"), 0, 1, QStringLiteral("COD")).setWidth(1000);
    grid.Columns().Add(QStringLiteral("Nome"), 0, 1, QStringLiteral("NOME")).setWidth(3000);
    // Cells of this column hold 1 or 2 and the value list turns them into names, so finding
    // "Porto" in a PDF proves that the list was applied in print.
    GridColumn& d = grid.Columns().Add(QStringLiteral("Distrito"), 0, 1, QStringLiteral("DIST"));
    d.setHasValueList(true);
    d.ValueList().Add(1, QStringLiteral("Lisboa"));
    d.ValueList().Add(2, QStringLiteral("Porto"));
    d.setGroupPrefix(QStringLiteral("Distrito: "));
    GridPrinterProperties& pp = grid.PrinterProperties();
    pp.setHeaderString(1, QStringLiteral("\rLISTA DE TESTE"));
    pp.setHeaderString(2, QStringLiteral("Empresa Exemplo"));
    pp.setHeaderString(3, QStringLiteral("Referência"));
    pp.setFooterString(1, QStringLiteral("Emitido : 05-03-2024"));
    pp.setFooterString(2, QStringLiteral("Programa"));
    UnboundRows rows;
    // Rows arrive counted from 0: row 0 gives code 1, "Pessoa 1" and district 1 (Lisboa), row 1
    // gives code 2 and district 2 (Porto). Odd codes thus belong to Lisboa and even ones to Porto.
    rows.read = [](long r) { return QVariantList{int(r + 1), QStringLiteral("Pessoa %1").arg(r + 1), int(r % 2 + 1)}; };
    grid.SetUnbound(n, rows);
    // As the grid run window numbers its pages.
    QObject::connect(&grid, &GridControl::pagePrinted, &grid, [this](int page, int count) {
      // The signal must come before the page's footer is drawn, with the final page count already
      // known; otherwise a page would carry the previous page's number.
      grid.PrinterProperties().setFooterString(3, QStringLiteral("Pag. %1/%2").arg(page).arg(count));
    });
  }
};

} // namespace

class TestGridPrint : public QObject {
  Q_OBJECT

private slots:
  void everyPageCarriesItsHeaderAndFooter() {
    Fixture f(120);
    const QString pdf = qxtest::scratchPath(QStringLiteral("grelha.pdf"));
    QSignalSpy pages(&f.grid, &GridControl::pagePrinted);
    f.grid.PrintToPdf(pdf);
    const int count = pdfPages(pdf);
    // Three pages at least, so that there is one between the first and the last.
    QVERIFY(count >= 3);
    // The signal is given once for each page of the finished file.
    QCOMPARE(pages.count(), count);
    QString all;
    for (int page = 1; page <= count; ++page) {
      const QString text = pdfPage(pdf, page);
      // "Nome" is a column title, so its presence on later pages shows that titles are repeated by
      // default.
      for (const QString& expected : {QStringLiteral("LISTA DE TESTE"), QStringLiteral("Empresa Exemplo"),
                                      QStringLiteral("Referência"), QStringLiteral("Emitido : 05-03-2024"),
                                      QStringLiteral("Programa"), QStringLiteral("Pag. %1/%2").arg(page).arg(count),
                                      QStringLiteral("Nome")})
        QVERIFY2(text.contains(expected), qPrintable(QStringLiteral("page %1 lacks \"%2\"").arg(page).arg(expected)));
      all += text;
    }
    // Every row printed once, in order.
    for (int r = 1; r <= 120; ++r)
      QCOMPARE(all.count(QRegularExpression(QStringLiteral("Pessoa %1\\b").arg(r))), 1);
    // The space after the 2 keeps "Pessoa 20" and the like from matching.
    QVERIFY(all.indexOf(QStringLiteral("Pessoa 119")) > all.indexOf(QStringLiteral("Pessoa 2 ")));
  }

  void titlesOnlyOnTheFirstPageUnlessRepeated() {
    Fixture f(120);
    f.grid.PrinterProperties().setRepeatHeaders(false);
    const QString pdf = qxtest::scratchPath(QStringLiteral("sem-repetir.pdf"));
    f.grid.PrintToPdf(pdf);
    // "Código" occurs in this printout solely as a column title, so it tells whether a page has
    // the title row.
    QVERIFY(pdfPage(pdf, 1).contains(QStringLiteral("Código")));
    QVERIFY(!pdfPage(pdf, 2).contains(QStringLiteral("Código")));
  }

  void columnsFittedToThePage() {
    Fixture f(5);
    f.grid.Columns().Item(2).setWidth(20000);  // wider than the page: the district falls off it
    const QString cut = qxtest::scratchPath(QStringLiteral("cortada.pdf"));
    f.grid.PrintToPdf(cut);
    QVERIFY(!pdfPage(cut, 1).contains(QStringLiteral("Porto")));
    // The same grid is printed again with this one setting changed, so the district's return can
    // only come from the fitting.
    f.grid.PrinterProperties().setFitColumns(true);
    const QString fitted = qxtest::scratchPath(QStringLiteral("ajustada.pdf"));
    f.grid.PrintToPdf(fitted);
    QVERIFY(pdfPage(fitted, 1).contains(QStringLiteral("Porto")));
  }

  void groupsPrintAsShown() {
    Fixture f(6);
    // Descending order puts district 2 first: Porto with codes 2, 4 and 6, then Lisboa with 1, 3
    // and 5.
    f.grid.Groups().Add(3, SortDescending);
    f.grid.Layout().setTotalRow(TotalRowShown);
    f.grid.Columns().Item(1).setAggregateFunction(AggregateSum);
    const QString pdf = qxtest::scratchPath(QStringLiteral("grupos.pdf"));
    f.grid.PrintToPdf(pdf);
    const QString text = pdfPage(pdf, 1);
    const int porto = text.indexOf(QStringLiteral("Distrito: Porto"));
    const int lisboa = text.indexOf(QStringLiteral("Distrito: Lisboa"));
    QVERIFY(porto >= 0 && lisboa > porto);
    // Row 2 must stand between the two headings and row 1 after the second, which shows that
    // records are printed under their own group.
    QVERIFY(text.indexOf(QStringLiteral("Pessoa 2 ")) > porto && text.indexOf(QStringLiteral("Pessoa 2 ")) < lisboa);
    QVERIFY(text.indexOf(QStringLiteral("Pessoa 1 ")) > lisboa);
    QVERIFY(text.contains(QStringLiteral("21")));  // the total of the codes 1 to 6

    // A closed group prints its group row alone.
    f.grid.CollapseAll();
    f.grid.PrintToPdf(pdf);
    // The name prefix occurs in record rows alone, so its absence means that no record was
    // printed.
    QVERIFY(!pdfPage(pdf, 1).contains(QStringLiteral("Pessoa")));
  }

  void paperAndOrientation() {
    Fixture f(5);
    f.grid.PrinterProperties().setOrientation(2);
    const QString pdf = qxtest::scratchPath(QStringLiteral("horizontal.pdf"));
    f.grid.PrintToPdf(pdf);
    // pdfinfo gives sizes in points: A4 on its side, 297 by 210 mm, is about 842 by 595.
    QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595"))));
  }

  void printerByNameMustExist() {
    Fixture f(2);
    f.grid.PrinterProperties().setPrinterName(QStringLiteral("Impressora Que Não Existe"));
    try {
      // An unknown printer name has to raise an error; falling back to the default printer would
      // send paper somewhere the user did not choose.
      f.grid.PrintGrid();
      QFAIL("printed to a printer that does not exist");
    } catch (const GridError& e) {
      QCOMPARE(e.Number, long(GridError::PrintError));
      QVERIFY(e.Description.contains(QStringLiteral("Impressora Que Não Existe")));
    }
  }

  void previewControl() {
    Fixture f(120);
    GridPreview preview;
    preview.resize(600, 500);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    f.grid.PrintPreview(&preview, false);
    const QString pdf = qxtest::scratchPath(QStringLiteral("igual.pdf"));
    f.grid.PrintToPdf(pdf);
    // Preview and PDF must break pages alike, so the PDF's page count serves as the expected
    // value.
    QCOMPARE(preview.PageCount(), pdfPages(pdf));
    QCOMPARE(preview.CurrentPage(), 1);
    preview.NextPage();
    QCOMPARE(preview.CurrentPage(), 2);
    preview.LastPage();
    QCOMPARE(preview.CurrentPage(), preview.PageCount());
    preview.setZoom(75);
    QCOMPARE(preview.Zoom(), 75);
    // Out-of-range zoom is cut to the limit of 800 rather than refused.
    preview.setZoom(5000);
    QCOMPARE(preview.Zoom(), 800);

    // The preview follows the grid when it draws again.
    f.grid.PrinterProperties().setOrientation(2);
    f.grid.Layout().setRowHeight(600);
    preview.Refresh();
    // Landscape paper and taller rows leave room for fewer rows on a page. The PDF on disk still
    // has the former settings, so its page count is the one to exceed.
    QVERIFY(preview.PageCount() > pdfPages(pdf));

    QSignalSpy close(&preview, &GridPreview::closeRequest);
    // The action emits a request; the test expects exactly one signal.
    preview.CloseAction()->trigger();
    QCOMPARE(close.count(), 1);
  }
};

QX_TEST_MAIN(TestGridPrint)
#include "tst_GridPrint.moc"
