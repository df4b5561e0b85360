// Applying a view to a live grid bound to a query: settings copied per column (by key) and per grid,
// nothing of the data touched; and the print page set-up on a stand-in A4 printer.
#include "BaseVistas.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/Printers.h"

using namespace vistas;

namespace {

const QString BD = QStringLiteral("Aplicar");

// A view of the articles grid with every copied setting changed.
QString VistaCompleta() {
  qx::grid::GridLayout l;
  l.setLayoutString(LayoutArtigos({"", "(1\r2\rx\r\r-1)"}, "Designação"));
  l.Columns().Add("Extra", 0, 1, "Extra");  // a column the live grid lacks
  qx::grid::GridColumn& nome = l.Columns().Item("Nome");
  nome.setWidth(3000);
  nome.setAggregateFunction(1);
  nome.setHeaderAlignment(1);
  nome.setTextAlignment(2);
  nome.setEmptyValueText("(nada)");
  nome.setGroupPrefix("Nome: ");
  nome.setGroupFormat("@");
  nome.setFormat(">");
  nome.setTotalFormat("");  // blank: the value format serves
  nome.setDefaultValue("(A.Nome)");
  nome.setPosition(1);
  qx::grid::GridColumn& preco = l.Columns().Item("Preco");
  preco.setVisible(false);
  preco.setFormat("#,##0.00");
  preco.setTotalFormat("0.0");
  l.Groups().Add(l.Columns().IndexOf("Zona"), -1);
  l.SortKeys().Add(l.Columns().IndexOf("Nome"), -1);
  l.setColumnHeaders(false);
  l.setFrozenColumns(2);
  l.setView(1);
  l.setTotalRow(2);
  l.setGridLines(2);
  qx::grid::GridPrinterProperties& pp = l.PrinterProperties();
  pp.setHeaderString(1, "Título");
  pp.setHeaderString(2, "1000000011");
  pp.setHeaderString(3, "Esquerda");
  pp.setRepeatHeaders(false);
  pp.setFitColumns(true);
  pp.setTranslateColors(true);
  pp.setPrintColumnHeaders(false);
  pp.setOrientation(2);
  qx::grid::FontSpec f;
  f.name = "DejaVu Serif";
  f.size = 11;
  l.setFont(f);
  f.setBold(true);
  l.setHeaderFont(f);
  l.setForeColor(qx::grid::RGBColor(255, 0, 0));
  l.setHeaderForeColor(qx::grid::RGBColor(0, 0, 255));
  l.setRowHeight(400);
  l.setColumnHeaderHeight(500);
  l.setBackColor(qx::grid::RGBColor(250, 250, 200));
  l.setCardWidth(5000);
  return l.LayoutString();
}

} // namespace

class TestAplicarVista : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { CriarBD(BD); }
  void init() {
    Principal::Repor();
    qx::grid::ResetCarrier();
  }

  void everySettingIsCopiedAndTheDataStay() {
    Janela j(BD);
    j.consulta = "SELECT Codigo, Nome, Zona, Preco, Data FROM Artigos";
    j.Recarregar(true);
    qx::grid::GridControl* g = j.grelha;
    g->Columns().Item("Data").setCaption("Data da casa");
    g->Columns().Item("Data").setWidth(777);
    g->Columns().Item("Nome").setDefaultValue("da casa");
    g->Columns().Item("Preco").setTotalFormat("  ");
    qx::db::Recordset* rs = g->Recordset();
    const QString fonte = g->SourceText();

    j.vista.setStringLayout(VistaCompleta());
    j.vista.ConfiguraGrelha();

    const qx::grid::GridColumn& nome = g->Columns().Item("Nome");
    QCOMPARE(nome.Caption(), QString("Designação"));
    QCOMPARE(nome.Tag(), QString("(1\r2\rx\r\r-1)"));
    QCOMPARE(nome.Width(), 3000);
    QCOMPARE(nome.AggregateFunction(), 1);
    QCOMPARE(nome.HeaderAlignment(), 1);
    QCOMPARE(nome.TextAlignment(), 2);
    QCOMPARE(nome.EmptyValueText(), QString("(nada)"));
    QCOMPARE(nome.GroupPrefix(), QString("Nome: "));
    QCOMPARE(nome.GroupFormat(), QString("@"));
    QCOMPARE(nome.Format(), QString(">"));
    QCOMPARE(nome.TotalFormat(), QString(">"));  // blank in the view: the value format
    QCOMPARE(nome.Position(), 1);
    QCOMPARE(nome.DefaultValue().toString(), QString("da casa"));  // DefValue False keeps the host's
    QVERIFY(!g->Columns().Item("Preco").Visible());
    QCOMPARE(g->Columns().Item("Preco").TotalFormat(), QString("0.0"));
    // A live column the view lacks keeps what the host gave it; the view's extra column is passed over.
    QCOMPARE(g->Columns().Item("Data").Caption(), QString("Data da casa"));
    QCOMPARE(g->Columns().Item("Data").Width(), 777);
    QVERIFY(!g->Columns().Contains("Extra"));
    QCOMPARE(g->Columns().Count(), 5);

    const qx::grid::GridLayout& v = g->Layout();
    QVERIFY(!v.ColumnHeaders());
    QCOMPARE(v.FrozenColumns(), 2);
    QCOMPARE(v.View(), 1);
    QCOMPARE(v.TotalRow(), 2);
    QCOMPARE(v.GridLines(), 2);
    QCOMPARE(v.Groups().Count(), 1);
    QCOMPARE(v.Groups().Item(1).ColumnIndex(), g->Columns().IndexOf("Zona"));
    QCOMPARE(v.Groups().Item(1).SortOrder(), -1);
    QCOMPARE(v.SortKeys().Count(), 1);
    QCOMPARE(v.SortKeys().Item(1).ColumnIndex(), g->Columns().IndexOf("Nome"));
    const qx::grid::GridPrinterProperties& pp = v.PrinterProperties();
    QCOMPARE(pp.HeaderString(1), QString("Título"));
    QCOMPARE(pp.HeaderString(2), QString("1000000011"));
    QCOMPARE(pp.HeaderString(3), QString("Esquerda"));
    QVERIFY(!pp.RepeatHeaders());
    QVERIFY(pp.FitColumns());
    QVERIFY(pp.TranslateColors());
    QVERIFY(!pp.PrintColumnHeaders());
    QCOMPARE(pp.Orientation(), 2);
    QCOMPARE(v.Font().name, QString("DejaVu Serif"));
    QVERIFY(v.HeaderFont().bold);
    QCOMPARE(v.ForeColor(), qx::grid::RGBColor(255, 0, 0));
    QCOMPARE(v.HeaderForeColor(), qx::grid::RGBColor(0, 0, 255));
    QCOMPARE(v.RowHeight(), 400);
    QCOMPARE(v.ColumnHeaderHeight(), 500);
    QCOMPARE(v.BackColor(), qx::grid::RGBColor(250, 250, 200));
    QCOMPARE(v.CardWidth(), 5000);

    // The rows: same record set, same statement, every row, data fields untouched.
    QCOMPARE(g->Recordset(), rs);
    QCOMPARE(g->SourceText(), fonte);
    QCOMPARE(g->RecordCount(), 6L);
    QCOMPARE(g->Columns().Item("Nome").DataField(), QString("Nome"));
    // Grouped on Zona descending: the first record is one of zone 3.
    QCOMPARE(g->Rows().value(0, g->Columns().IndexOf("Codigo")).toString(), QString("B1"));

    // A view without groups or sort keys clears them.
    j.vista.setStringLayout(LayoutArtigos());
    j.vista.ConfiguraGrelha();
    QCOMPARE(v.Groups().Count(), 0);
    QCOMPARE(v.SortKeys().Count(), 0);
  }

  void theDefaultValueOnlyWhenAsked() {
    Janela j(BD);
    j.Recarregar(true);
    j.vista.setDefValue(true);
    j.vista.setStringLayout(VistaCompleta());
    j.vista.ConfiguraGrelha();
    QCOMPARE(j.grelha->Columns().Item("Nome").DefaultValue().toString(), QString("(A.Nome)"));
  }

  void aLayoutTheCarrierRefusesChangesNothing() {
    Janela j(BD);
    j.Recarregar(true);
    const QString antes = j.grelha->LayoutString();
    j.vista.setStringLayout("{ isto não é uma vista");
    j.vista.ConfiguraGrelha();
    QCOMPARE(j.grelha->LayoutString(), antes);
  }

  void thePrintPageOnAnA4Printer() {
    // A4 with 20 twips unprintable on each side and 300 at the foot.
    qx::desktop::SetPrinterPageForTests({11906, 16838, 11866, 16518});
    Principal::DataHoje = QDate(2024, 3, 5);
    Principal::Aplicacao.setEmpresaNome("Vizoravi, Lda");
    Principal::Aplicacao.setAppTitulo("Lumivaris");
    Janela j(BD);
    j.Recarregar(true);
    j.vista.ConfiguraPagina();
    const qx::grid::GridPrinterProperties& pp = j.grelha->PrinterProperties();
    QCOMPARE(pp.MeasurementUnits(), 1);
    QCOMPARE(pp.PaperWidth(), 11906);
    QCOMPARE(pp.PaperHeight(), 16838);
    QCOMPARE(pp.TopMargin(), 1366);
    QCOMPARE(pp.LeftMargin(), 566);
    QCOMPARE(pp.RightMargin(), 566);
    QCOMPARE(pp.BottomMargin(), 1366 + 320);
    QCOMPARE(pp.HeaderDistance(), 566);
    QCOMPARE(pp.FooterDistance(), 1366 + 320);
    QCOMPARE(pp.HeaderString(2), QString("Vizoravi, Lda"));
    QCOMPARE(pp.FooterString(2), QString("Lumivaris"));
    QCOMPARE(pp.FooterString(1), QString("Emitido : 05-03-2024"));

    // With ConfImp a loaded view sets the page up; applying the view then brings its own header 2.
    j.vista.setConfImp(true);
    j.vista.setStringLayout(VistaCompleta());
    QCOMPARE(pp.HeaderString(2), QString("Vizoravi, Lda"));
    j.vista.ConfiguraGrelha();
    QCOMPARE(pp.HeaderString(2), QString("1000000011"));
    qx::desktop::ClearPrintersForTests();
  }

  void aPageSetUpWithoutAGridSaysSo() {
    qx::desktop::ScriptedDialogHost host;
    cls2004ViewGrelha v;
    v.ConfiguraPagina();
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors[0].message, QString("FALHA AO CONFIGURAR PÁGINA DE IMPRESSÃO."));
  }
};

QX_TEST_MAIN(TestAplicarVista)
#include "tst_aplicarvista.moc"
