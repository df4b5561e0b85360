// The report viewer window: opening and loading, the zoom box, page movement, keys, printing, the
// export hand-over (with and without the export window registered) and closing.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>

#include "QxTest.h"
#include "common/MainWindowStandIn.h"
#include "common/Principal.h"
#include "gridviews/frm2004ArPreview.h"
#include "platform/desktop/DialogHost.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"

using namespace qx::report;

namespace {

// A report of `linhas` lines, 50 to the page, with its caption and a check of what the window shows
// while it is laid out.
class Relatorio : public Report {
public:
  // Rows hold N = 1 to linhas, so the page count follows from the argument: 120 lines give three
  // pages and 500 give ten. Zero would give a report without detail rows.
  explicit Relatorio(int linhas) {
    setCaption("Relatório de teste");
    addSection(SectionType::PageHeader, "PH")->Controls().Add("Label")->setCaption("Cabeçalho");
    Section* d = addSection(SectionType::Detail, "Detalhe");
    d->setHeight(270);
    Control* f = d->Controls().Add("Field");
    f->setDataField("N");
    QList<QVariantList> rows;
    for (int i = 1; i <= linhas; ++i) rows << QVariantList{i};
    DataControl().setRows({"N"}, rows);
  }
};

// The spy is attached only after show(), so this relies on ReportLoaded arriving later from the
// event loop. A timeout after ten seconds only warns; the caller's own checks then fail.
std::shared_ptr<Relatorio> Aberto(frm2004ArPreview* w, int linhas) {
  auto r = std::make_shared<Relatorio>(linhas);
  w->RunReport(r);
  w->show();
  QSignalSpy carregado(w->arv, &ReportViewer::ReportLoaded);
  if (!carregado.wait(10000)) qWarning() << "o relatório não carregou";
  return r;
}

} // namespace

// The tests drive the window as a user would, through button keys, typed text and key presses, and
// read the outcome from both the viewer and the boxes, which must agree.
class TestVisualizador : public QObject {
  Q_OBJECT

  MainWindowStandIn* principal = nullptr;

private slots:
  void init() {
    Principal::Repor();
    principal = new MainWindowStandIn;
    // The registration is static and outlives a test. The handler registered by the export test
    // captures that test's locals by reference, so it has to be dropped before another test can
    // reach it.
    frm2004ArPreview::RegistarExportacao({});
  }
  void cleanup() {
    delete principal;
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }

  void whileTheReportLaysOutItReadsLerAndIsBusy() {
    auto* w = new frm2004ArPreview;
    auto r = std::make_shared<Relatorio>(120);
    QString durante;
    bool ocupado = false, visivel = false;
    // The values are only captured here and checked after loading, because a failing QVERIFY
    // inside the lambda would return from the lambda and not from the test. The hook must be set
    // before RunReport, which is why Aberto is not used.
    r->DataInitialize = [&] {
      durante = w->MaxPag->text();
      ocupado = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      visivel = w->isVisible();
    };
    w->RunReport(r);
    w->show();
    QSignalSpy carregado(w->arv, &ReportViewer::ReportLoaded);
    QVERIFY(carregado.wait(10000));
    QCOMPARE(durante, QString("<Ler>"));
    QVERIFY(ocupado);
    QVERIFY(visivel);
    QCOMPARE(w->MaxPag->text(), QString::number(r->Pages().Count()));
    QCOMPARE(w->NumPag->text(), QString("1"));
    QCOMPARE(w->ListZoom->currentText(), QString("Larg.Página"));
    // Page width is held as the mode -1, not as a percentage; whole page is -2.
    QCOMPARE(w->arv->ZoomPercent(), -1);
    QCOMPARE(w->windowTitle(), QString("Relatório de teste"));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(w->minimumSize(), QSize(680, 400));
    delete w;
  }

  void theZoomBox_data() {
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("150") << "150 %" << 150 << "150 %";
    // Results under the minimum become 10, and 900 also falls to 10 instead of stopping at the
    // top. The next rows fit a reading that keeps digits only, three at most: "1000" gives 100 and
    // "7.5" gives 75.
    QTest::newRow("5") << "5" << 10 << "10 %";
    QTest::newRow("900") << "900" << 10 << "10 %";
    QTest::newRow("1000") << "1000" << 100 << "100 %";
    QTest::newRow("7.5") << "7.5" << 75 << "75 %";
    QTest::newRow("letras") << "abc" << 10 << "10 %";
    QTest::newRow("página inteira") << "Pág.Inteira" << -2 << "Pág.Inteira";
  }
  void theZoomBox() {
    QFETCH(QString, escrito);
    QFETCH(int, zoom);
    QFETCH(QString, mostrado);
    auto* w = new frm2004ArPreview;
    Aberto(w, 10);
    w->ListZoom->setEditText(escrito);
    w->EscolherZoom();  // as when the box is left
    QCOMPARE(w->arv->ZoomPercent(), zoom);
    QCOMPARE(w->ListZoom->currentText(), mostrado);
    delete w;
  }

  void zoomStepsAndKeys() {
    auto* w = new frm2004ArPreview;
    Aberto(w, 10);
    // A step is 10 points: 15 would go to 5 and is held at 10. Below, 795 would go to 805 and is
    // held at 800.
    w->ListZoom->setEditText("15");
    w->EscolherZoom();
    w->BotaoClicado("ZOOM-");
    QCOMPARE(w->arv->ZoomPercent(), 10);
    QCOMPARE(w->ListZoom->currentText(), QString("10 %"));
    w->ListZoom->setEditText("795");
    w->EscolherZoom();
    w->BotaoClicado("ZOOM+");
    QCOMPARE(w->arv->ZoomPercent(), 800);
    // From page width, a step starts from the percentage shown.
    w->ListZoom->setCurrentIndex(9);
    w->EscolherZoom();
    // At 100 % one pixel covers 15 twips (1440 twips per inch at 96 dpi), so 0.08 pixels per twip
    // reads as 120 and the step must give 130. Adding 0.5 rounds to nearest. It has to be read
    // before the click, which replaces the page width mode.
    const int mostrado = int(w->arv->pixelsPerTwip() * 15 * 100 + 0.5);
    w->BotaoClicado("ZOOM+");
    QCOMPARE(w->arv->ZoomPercent(), mostrado + 10);

    w->activateWindow();
    w->arv->setFocus();
    QTest::keyClick(w->arv, Qt::Key_F9);
    QCOMPARE(w->arv->ZoomPercent(), 100);
    QCOMPARE(w->ListZoom->currentText(), QString("100 %"));
    QTest::keyClick(w->arv, Qt::Key_F8);
    QCOMPARE(w->arv->ZoomPercent(), -2);
    QCOMPARE(w->ListZoom->currentText(), QString("Pág.Inteira"));
    QTest::keyClick(w->arv, Qt::Key_F11);
    QCOMPARE(w->arv->ZoomPercent(), 200);
    QTest::keyClick(w->arv, Qt::Key_F3);
    QVERIFY(w->arv->ContentsPane());
    QTest::keyClick(w->arv, Qt::Key_F4);
    QVERIFY(w->isMaximized());
    // Shift+F4 must leave the window maximized; only the plain key toggles it.
    QTest::keyClick(w->arv, Qt::Key_F4, Qt::ShiftModifier);
    QVERIFY(w->isMaximized());
    QTest::keyClick(w->arv, Qt::Key_F4);
    QVERIFY(!w->isMaximized());
    delete w;
  }

  void pagesStayWithinTheReport() {
    auto* w = new frm2004ArPreview;
    auto r = Aberto(w, 500);  // ten pages
    QCOMPARE(w->MaxPag->text(), QString("10"));
    // Numbers outside 1 to 10 go to page 1, not to the nearest page, and "3a" counts as 3. The
    // order matters: "abc" comes after "10", so it shows that unreadable text moves back to page 1
    // instead of staying put.
    const struct {
      QString escrito;
      int pagina;
    } casos[] = {{"99", 1}, {"0", 1}, {"-2", 1}, {"3a", 3}, {"10", 10}, {"abc", 1}};
    for (const auto& c : casos) {
      w->NumPag->setText(c.escrito);
      w->IrParaPagina();
      // CurrentPage counts from zero while the box counts from one.
      QCOMPARE(w->arv->CurrentPage(), c.pagina - 1);
      QCOMPARE(w->NumPag->text(), QString::number(c.pagina));
    }
    w->BotaoClicado("FIRSTPAGE");
    // Already on the first page, so this must change nothing; the same holds for NEXTPAGE after
    // LASTPAGE.
    w->BotaoClicado("PREVIEWPAGE");
    QCOMPARE(w->arv->CurrentPage(), 0);
    QCOMPARE(w->NumPag->text(), QString("1"));
    w->BotaoClicado("LASTPAGE");
    w->BotaoClicado("NEXTPAGE");
    QCOMPARE(w->NumPag->text(), QString("10"));
    w->activateWindow();
    w->arv->setFocus();
    QTest::keyClick(w->arv, Qt::Key_PageUp);
    QCOMPARE(w->NumPag->text(), QString("9"));
    delete w;
  }

  void printingAllPagesOrWithTheDialog() {
    QTemporaryDir dir;
    int dialogos = 0;
    // The hook takes the place of the print dialog, so nothing waits for a user, and the counter
    // tells which commands ask: IMPRIMIR does not, PRINT and F5 do.
    setPrintDialogHook([&](QPrinter&, QWidget*) {
      ++dialogos;
      return false;
    });
    auto* w = new frm2004ArPreview;
    auto r = Aberto(w, 120);
    r->Printer().setOutputFileName(dir.filePath("tudo.pdf"));
    w->BotaoClicado("IMPRIMIR");
    QCOMPARE(dialogos, 0);
    QVERIFY(QFileInfo(dir.filePath("tudo.pdf")).size() > 0);
    w->BotaoClicado("PRINT");
    QCOMPARE(dialogos, 1);
    w->activateWindow();
    w->arv->setFocus();
    QTest::keyClick(w->arv, Qt::Key_F5);
    QCOMPARE(dialogos, 2);
    // The hook is global and captures a local counter, so it is removed before the test returns.
    setPrintDialogHook({});
    delete w;
  }

  void exportWithoutTheExportWindowSaysSo() {
    qx::desktop::ScriptedDialogHost host;
    auto* w = new frm2004ArPreview;
    Aberto(w, 10);
    // init() left no export handler registered, so the entry can only answer with a message, which
    // the scripted host collects.
    w->EntradaExportar("PDF")->trigger();
    QCOMPARE(host.messages.size(), 1);
    QVERIFY(host.messages[0].message.contains("ainda não está disponível nesta versão"));
    delete w;
  }

  void exportHandsTheExportWindowItsMembers() {
    QList<frm2004ArPreview::PedidoExportacao> pedidos;
    QList<QWidget*> donos;
    frm2004ArPreview::RegistarExportacao([&](const frm2004ArPreview::PedidoExportacao& p, QWidget* dono) {
      pedidos << p;
      donos << dono;
    });
    auto* w = new frm2004ArPreview;
    w->Ficheiro = "Vendas/2024 <Norte>";
    Aberto(w, 500);
    w->NumPag->setText("4");
    w->IrParaPagina();
    QCOMPARE(w->EntradaExportar("TXT2")->text(), QString("Documento Te&xto Plano"));
    w->EntradaExportar("TXT2")->trigger();
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(pedidos[0].TipoExport, QString("TXT2"));
    QCOMPARE(pedidos[0].PagActual, 4);
    QCOMPARE(pedidos[0].Folhas, w->arv);
    QVERIFY(!pedidos[0].Directo);
    // The slash and the angle brackets of Ficheiro each become an underscore, while the space is
    // kept.
    QCOMPARE(pedidos[0].NomeFicheiro, QString("Vendas_2024 _Norte_"));
    // The owner handed over is the main window's widget, not the preview.
    QCOMPARE(donos[0], &principal->widget);
    delete w;

    // UsoMail: the finished report goes at once as a PDF in direct mode.
    auto* m = new frm2004ArPreview;
    // Set before the report runs, because loading itself triggers the export: no menu entry is
    // used, yet a second request is there once Aberto returns.
    m->UsoMail = true;
    m->MailAdress = "ana@example.com";
    Aberto(m, 10);
    QCOMPARE(pedidos.size(), 2);
    QCOMPARE(pedidos[1].TipoExport, QString("PDF"));
    QVERIFY(pedidos[1].Directo);
    QCOMPARE(pedidos[1].MailAdress, QString("ana@example.com"));
    delete m;
  }

  void escAndSairClose() {
    // The window deletes itself on closing, so there is no delete here. QPointer turns null when
    // that happens, and QTRY_VERIFY keeps events running until it does.
    QPointer<frm2004ArPreview> w = new frm2004ArPreview;
    Aberto(w, 10);
    w->activateWindow();
    w->arv->setFocus();
    QTest::keyClick(w->arv, Qt::Key_Escape);
    QTRY_VERIFY(w.isNull());
    QPointer<frm2004ArPreview> s = new frm2004ArPreview;
    Aberto(s, 10);
    s->BotaoClicado("SAIR");
    QTRY_VERIFY(s.isNull());
  }
};

QX_TEST_MAIN(TestVisualizador)
#include "tst_visualizador.moc"
