// The viewer and printing: what a window gets from the viewer (pages, current page, zoom, contents
// pane, its two events), pages copied between viewers, and printing (into a PDF file, as there is
// no printer here) with its progress events, dialog and page range.

#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include "QxTest.h"
#include "ReportFixture.h"
#include "platform/report/Export.h"
#include "platform/report/ReportViewer.h"

using namespace qx::report;
using fixture::SalesReport;

namespace {
std::shared_ptr<SalesReport> threePageReport() {
  auto r = std::make_shared<SalesReport>();
  r->DataControl().setRows({"Regiao", "Loja", "Valor"},
                           fixture::regionRows("Norte", 9) + fixture::regionRows("Sul", 9, 100));
  r->gh1->BeforePrint = [p = r.get()] { p->TOC().Add(p->findControl("fRegiao")->Text()); };
  r->gh2->BeforePrint = [p = r.get()] {
    p->TOC().Add(p->findControl("fRegiao")->Text() + "\\" + p->findControl("fLoja")->Text());
  };
  return r;
}

int pdfPages(const QString& path) {
  QProcess p;
  p.start("pdfinfo", {path});
  p.waitForFinished(30000);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(out);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfText(const QString& path) {
  QProcess p;
  p.start("pdftotext", {path, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TestReportViewer : public QObject {
  Q_OBJECT
private slots:
  void cleanup() {
    setPrintDialogHook({});
    setPageSetupDialogHook({});
  }

  void showsAReport() {
    ReportViewer v;
    v.resize(800, 600);
    v.show();
    QSignalSpy loaded(&v, &ReportViewer::ReportLoaded);
    QSignalSpy shown(&v, &ReportViewer::PageShown);
    auto r = threePageReport();
    v.setShownReport(r);
    // loaded is raised once the caller's code has returned to the event loop
    QCOMPARE(loaded.count(), 0);
    QVERIFY(loaded.wait(2000));
    QCOMPARE(v.Pages().Count(), 3);
    QCOMPARE(v.CurrentPage(), 0);
    QCOMPARE(v.ShownReport(), r.get());

    QVERIFY(v.setCurrentPage(2));
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toInt(), 2);
    QVERIFY(!v.setCurrentPage(3));  // beyond the last page: refused, nothing changes
    QVERIFY(!v.setCurrentPage(-1));
    QCOMPARE(v.CurrentPage(), 2);
    QCOMPARE(shown.count(), 1);

    // zoom: percentages kept within 10 and 800, page width and whole page by their codes
    v.setZoomPercent(150);
    QCOMPARE(v.ZoomPercent(), 150);
    QCOMPARE(v.pixelsPerTwip(), 1.5 / 15);
    v.setZoomPercent(5);
    QCOMPARE(v.ZoomPercent(), 10);
    v.setZoomPercent(900);
    QCOMPARE(v.ZoomPercent(), 800);
    v.setZoomPercent(-1);
    QCOMPARE(v.ZoomPercent(), -1);
    const double width = v.pixelsPerTwip();
    v.setZoomPercent(-2);
    QVERIFY(v.pixelsPerTwip() <= width);

    // the contents pane lists the report's table of contents by levels
    QVERIFY(!v.ContentsPane());
    v.setContentsPane(true);
    QVERIFY(v.ContentsPane());
    auto* tree = v.findChild<QTreeWidget*>("contents");
    QVERIFY(tree);
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), QString("Norte"));
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QString("Loja"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QString("Sul"));
    // choosing an entry shows its page
    emit tree->itemClicked(tree->topLevelItem(1), 0);
    QCOMPARE(v.CurrentPage(), r->TOC().Item(2).page);
  }

  // A report handed to a viewer while its window is hidden is drawn at page width once the window
  // shows: the page fills the width the viewer has then, not the width it had while hidden.
  void pageWidthFollowsTheViewersSizeOnceShown() {
    QWidget janela;
    auto* v = new ReportViewer(&janela);
    v->hide();
    v->setZoomPercent(-1);
    auto r = threePageReport();
    v->setShownReport(r);
    janela.resize(900, 700);
    janela.show();
    v->setGeometry(0, 0, 900, 700);
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    auto* area = v->findChild<QScrollArea*>();
    QVERIFY(area && area->widget());
    const int larguraPagina = int(v->Pages().Item(0).Width() * v->pixelsPerTwip() + 0.5);
    QVERIFY2(larguraPagina > 700, qPrintable(QString::number(larguraPagina)));
    QVERIFY2(area->widget()->width() >= larguraPagina,
             qPrintable(QString("%1 < %2").arg(area->widget()->width()).arg(larguraPagina)));
    // and again when the window grows
    janela.resize(1100, 700);
    v->setGeometry(0, 0, 1100, 700);
    QTRY_VERIFY(area->widget()->width() >= int(v->Pages().Item(0).Width() * v->pixelsPerTwip() + 0.5));
    QVERIFY(v->Pages().Item(0).Width() * v->pixelsPerTwip() > 900);
  }

  void pagesCopiedBetweenViewers() {
    ReportViewer shown, apoio;
    shown.setShownReport(threePageReport());
    // as the export dialog does for a page range: from the end down, each put in front
    apoio.Pages().Clear();
    for (int p = 3; p >= 2; --p) apoio.Pages().Insert(0, shown.Pages().Item(p - 1));
    apoio.pagesChanged();
    QCOMPARE(apoio.Pages().Count(), 2);
    QCOMPARE(fixture::outline(apoio.Pages().Item(0)), fixture::outline(shown.Pages().Item(1)));
    QCOMPARE(fixture::outline(apoio.Pages().Item(1)), fixture::outline(shown.Pages().Item(2)));
    QVERIFY_THROWS_EXCEPTION(ReportError, apoio.Pages().Insert(5, shown.Pages().Item(0)));
    // a viewer without a report prints and exports its own pages
    const QString path = qxtest::scratchPath("apoio.pdf");
    apoio.printer().setOutputFileName(path);
    QVERIFY(apoio.PrintPages(false));
    QCOMPARE(pdfPages(path), 2);
    apoio.Clear();
    QCOMPARE(apoio.Pages().Count(), 0);
  }

  void printReportWithProgress() {
    auto r = threePageReport();
    const QString path = qxtest::scratchPath("impresso.pdf");
    r->Printer().setOutputFileName(path);
    QList<int> progress;
    r->PrintProgress = [&](int page) { progress << page; };
    QVERIFY(r->PrintReport(false));
    QCOMPARE(progress, QList<int>({1, 2, 3}));
    QCOMPARE(pdfPages(path), 3);
    QVERIFY(pdfText(path).contains("Sul"));
  }

  void printDialogCancelAndRange() {
    auto r = threePageReport();
    const QString path = qxtest::scratchPath("escolhidas.pdf");
    r->Printer().setOutputFileName(path);
    QList<int> progress;
    r->PrintProgress = [&](int page) { progress << page; };
    setPrintDialogHook([](QPrinter&, QWidget*) { return false; });
    QVERIFY(!r->PrintReport(true));
    QVERIFY(progress.isEmpty());
    QVERIFY(!QFile::exists(path));
    setPrintDialogHook([](QPrinter& p, QWidget*) {
      p.setPrintRange(QPrinter::PageRange);
      p.setFromTo(2, 3);
      return true;
    });
    QVERIFY(r->PrintReport(true));
    QCOMPARE(progress, QList<int>({2, 3}));
    QCOMPARE(pdfPages(path), 2);
  }

  void printingWithoutAPrinterIsAnError() {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) QSKIP("this machine has a printer");
    auto r = threePageReport();
    QStringList errors;
    r->Error = [&](long, const QString& d) { errors << d; };
    QVERIFY(!r->PrintReport(false));
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].contains("impressora"));
  }

  void pageSetupChangesThePrinter() {
    ReportViewer v;
    auto r = threePageReport();
    r->Printer().setPaperSize(11906, 16838);
    v.setShownReport(r);
    v.setSetupOption(true);
    setPageSetupDialogHook([](QPrinter& p, QWidget*) {
      p.setPageOrientation(QPageLayout::Landscape);
      return true;
    });
    const double portraitWidth = v.Pages().Item(0).Width();
    QVERIFY(v.PrinterSetup(&v));
    QCOMPARE(r->Printer().Orientation(), 2);
    QVERIFY(r->Printer().PaperWidth() > r->Printer().PaperHeight());
    // the shown pages are laid out again on the turned paper, from the design as it was
    QCOMPARE(v.Pages().Item(0).Width(), r->Printer().PaperWidth());
    QVERIFY(v.Pages().Item(0).Width() > portraitWidth);
    QCOMPARE(r->TOC().Count(), 4);
  }
};

QX_TEST_MAIN(TestReportViewer)
#include "tst_ReportViewer.moc"
