// The grid print preview window: the two title lines taken from the grid, the page set-up on a
// stand-in A4 printer, marking and applying changes, and the grid given back when it closes.
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "QxTest.h"
#include "common/MainWindowStandIn.h"
#include "common/Principal.h"
#include "gridviews/frm2004Preview.h"
#include "platform/desktop/Printers.h"
#include "platform/grid/GridControl.h"
#include "platform/grid/GridPreview.h"

namespace {

// Separates the lines inside a header string. The window also puts one in front of the first line.
const QChar CR(13);

// The rows come from a function that gets the row number and returns one value per column, in
// column order. Sixty rows are enough for the two pages the set-up test waits for.
void Encher(qx::grid::GridControl& g) {
  for (const char* k : {"Codigo", "Nome"}) g.Columns().Add(k, 0, 1, k);
  g.SetUnbound(60, {[](long r) { return QVariantList{QString("C%1").arg(r), QString("Nome %1").arg(r)}; }, {}});
}

} // namespace

class TestPrevisualizar : public QObject {
  Q_OBJECT

private slots:
  void init() {
    Principal::Repor();
    Principal::DataHoje = QDate(2024, 3, 5);
    Principal::Aplicacao.setEmpresaNome("Vizoravi, Lda");
    Principal::Aplicacao.setAppTitulo("Lumivaris");
    // The same page comes back in the checks: 16838 is the paper height, and 16838 - 16518 = 320
    // is what the bottom margin has above the top one.
    qx::desktop::SetPrinterPageForTests({11906, 16838, 11866, 16518});
  }
  void cleanup() { qx::desktop::ClearPrintersForTests(); }

  void theTitleLinesComeFromTheFirstHeaderTextAndTheTag_data() {
    QTest::addColumn<QString>("cabecalho");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("linha1");
    QTest::addColumn<QString>("linha2");
    QTest::newRow("vazios") << "" << "" << "" << "";
    QTest::newRow("só a tag") << "" << "Consulta" << "" << "Consulta";
    QTest::newRow("um título") << "Vendas" << "" << "Vendas" << "";
    QTest::newRow("como a janela o escreve") << QString(CR) + "Vendas" + CR + "Março" << "" << "Vendas" << "Março";
    QTest::newRow("título e tag") << "Vendas" << "Consulta" << "Vendas" << "Consulta";
    // When the header already has two lines, the tag joins the second one after a CR instead of
    // replacing it.
    QTest::newRow("duas linhas e tag") << QString(CR) + "A" + CR + "B" << "T" << "A" << QString("B") + CR + "T";
  }
  void theTitleLinesComeFromTheFirstHeaderTextAndTheTag() {
    QFETCH(QString, cabecalho);
    QFETCH(QString, tag);
    QFETCH(QString, linha1);
    QFETCH(QString, linha2);
    qx::grid::GridControl g;
    Encher(g);
    g.PrinterProperties().setHeaderString(1, cabecalho);
    g.setTag(tag);
    auto* w = new frm2004Preview;
    // The grid must be set before show, which reads the titles from it.
    w->Obj = &g;
    w->show();
    QCOMPARE(w->TxtTitulo[0]->text(), linha1);
    QCOMPARE(w->TxtTitulo[1]->text(), linha2);
    QCOMPARE(w->windowTitle(), QString("Pré-Visualizar Grelha de Dados"));
    // The window keeps a pointer to the grid, so it has to go before the grid leaves scope.
    delete w;
  }

  void thePageSetUpAndItsChanges() {
    MainWindowStandIn principal;
    qx::grid::GridControl g;
    Encher(g);
    g.Layout().setGridLines(qx::grid::GridLinesHorizontal);
    g.PrinterProperties().setHeaderString(1, "Artigos");
    // The second header string holds the print options. The window puts the company name in its
    // place while open, so the options must be back after closing.
    g.PrinterProperties().setHeaderString(2, "1000000011");
    g.PrinterProperties().setRepeatHeaders(false);
    g.setTag("da consola");
    // The QPointer turns null when the window is destroyed, which is how the test sees it close.
    QPointer<frm2004Preview> w = new frm2004Preview;
    w->Obj = &g;
    w->show();
    // A reference to the grid's own properties, so each later check reads their current state.
    const qx::grid::GridPrinterProperties& pp = g.PrinterProperties();
    QCOMPARE(pp.HeaderString(1), QString(CR) + "Artigos" + CR + "da consola");
    QCOMPARE(pp.HeaderString(2), QString("Vizoravi, Lda"));
    QCOMPARE(pp.FooterString(2), QString("Lumivaris"));
    QCOMPARE(pp.FooterString(1), QString("Emitido : 05-03-2024"));
    QCOMPARE(pp.TopMargin(), 1366);
    QCOMPARE(pp.LeftMargin(), 566);
    QCOMPARE(pp.RightMargin(), 566);
    QCOMPARE(pp.BottomMargin(), 1366 + 320);
    QCOMPARE(pp.FooterDistance(), 1366 + 320);
    QCOMPARE(pp.HeaderDistance(), 566);
    QCOMPARE(pp.PaperHeight(), 16838);
    QVERIFY(!pp.TranslateColors());
    QVERIFY(w->GridLines->isChecked());
    QVERIFY(!w->RepeatHeaders->isChecked());
    QVERIFY(!w->btRever->isEnabled());
    // The pages are not expected at once: the macro runs the event loop until they are there or
    // its time is up.
    QTRY_VERIFY(w->grPrev->PageCount() >= 2);

    // A change enables the button; pressing it applies and disables it.
    w->TxtTitulo[0]->setText("Artigos em stock");
    QVERIFY(w->btRever->isEnabled());
    w->DTEmi->setDate(QDate(2024, 4, 1));
    w->GridLines->click();
    w->RepeatHeaders->click();
    w->FitPag->click();
    w->btRever->click();
    QVERIFY(!w->btRever->isEnabled());
    QCOMPARE(pp.HeaderString(1), QString(CR) + "Artigos em stock" + CR + "da consola");
    QCOMPARE(pp.FooterString(1), QString("Emitido : 01-04-2024"));
    QCOMPARE(g.Layout().GridLines(), 0);
    QVERIFY(pp.RepeatHeaders());
    QVERIFY(pp.FitColumns());
    // Ticked again: the grid lines of the opening come back.
    w->GridLines->click();
    w->btRever->click();
    QCOMPARE(g.Layout().GridLines(), int(qx::grid::GridLinesHorizontal));

    // The preview's own close button closes the window, which gives the grid back.
    w->GridLines->click();
    w->btRever->click();
    emit w->grPrev->closeRequest();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(g.Layout().GridLines(), int(qx::grid::GridLinesHorizontal));
    QCOMPARE(g.Tag(), QString("da consola"));
    QVERIFY(!pp.RepeatHeaders());
    QVERIFY(!pp.FitColumns());
    QCOMPARE(pp.HeaderString(1), QString("Artigos"));
    QCOMPARE(pp.HeaderString(2), QString("1000000011"));  // the print options, not the company
    // The page set-up and the footers stay.
    QCOMPARE(pp.FooterString(1), QString("Emitido : 01-04-2024"));
    QCOMPARE(pp.TopMargin(), 1366);
  }
};

QX_TEST_MAIN(TestPrevisualizar)
#include "tst_previsualizar.moc"
