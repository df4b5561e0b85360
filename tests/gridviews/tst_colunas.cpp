// The grid configuration dialog: the column table and what applying writes into the live grid (frozen
// columns, options, titles, fonts), the refusals, and the view files it exports and imports.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "QxTest.h"
#include "common/Principal.h"
#include "common/QX2004RotinasGrelha.h"
#include "gridviews/frm2004VerColunas.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/Carrier.h"
#include "platform/grid/GridControl.h"

namespace {

const QChar CR(13);

// A (visible), B (hidden), C (visible), D (visible), E (no width), F (no title); three frozen.
void Encher(qx::grid::GridControl& g) {
  for (const char* k : {"A", "B", "C", "D", "E", "F"}) g.Columns().Add(QString("Coluna ") + k, 0, 1, k);
  g.Columns().Item("B").setVisible(false);
  g.Columns().Item("E").setWidth(0);
  g.Columns().Item("F").setCaption(" ");
  g.Columns().Item("C").setDescription("A terceira coluna, por extenso");
  g.Layout().setFrozenColumns(3);
  g.SetUnbound(3, {[](long r) { const int v = int(r); return QVariantList{v, v, v, v, v, v}; }, {}});
}

QStringList Descricoes(const frm2004VerColunas& d) {
  QStringList out;
  for (const auto& l : d.Tabela()) out << l.Coluna;
  return out;
}

} // namespace

class TestColunas : public QObject {
  Q_OBJECT

private slots:
  void init() {
    Principal::Repor();
    qx::grid::ResetCarrier();
  }

  void theColumnTableAndTheFrozenCount_data() {
    QTest::addColumn<int>("pedidas");
    QTest::addColumn<int>("fixas");
    QTest::newRow("2") << 2 << 3;
    QTest::newRow("1") << 1 << 2;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("3") << 3 << 4;  // up to D; E (no width) and F (no title) are visible beyond
  }
  void theColumnTableAndTheFrozenCount() {
    QFETCH(int, pedidas);
    QFETCH(int, fixas);
    qx::grid::GridControl g;
    Encher(g);
    frm2004VerColunas d;
    d.grid = &g.Columns();
    d.Obj = &g;
    d.show();
    // Kept columns only; an empty description becomes the title, a set one stays.
    QCOMPARE(Descricoes(d), QStringList({"Coluna A", "Coluna B", "A terceira coluna, por extenso", "Coluna D"}));
    QCOMPARE(g.Columns().Item("A").Description(), QString("Coluna A"));
    QCOMPARE(d.GridEX1->RecordCount(), 4L);
    QCOMPARE(d.txtFixas->value(), 2);  // A and C of the three frozen are visible
    QVERIFY(!d.Tabs->widget(1)->isEnabled());
    d.txtFixas->setValue(pedidas);
    d.btAplicar->click();
    QCOMPARE(g.Layout().FrozenColumns(), fixas);
    QCOMPARE(d.txtFixas->value(), fixas);
  }

  void editsInTheConfigurationGridReachTheLiveColumns() {
    qx::grid::GridControl g;
    Encher(g);
    g.Columns().Item("D").setFormat("0.00");
    frm2004VerColunas d;
    d.grid = &g.Columns();
    d.Obj = &g;
    d.show();
    QCOMPARE(d.GridEX1->Columns().Item("Funcao").ValueList().Item(2).Text, QString("Soma"));
    QCOMPARE(d.GridEX1->Columns().Item("Cab").ValueList().Item(1).Text, QString("Centrado"));
    QCOMPARE(d.GridEX1->Layout().FrozenColumns(), 3);
    d.GridEX1->setRow(4);  // column D
    d.GridEX1->setValue(3, "Valor");
    d.GridEX1->setValue(5, "Total: ");
    d.GridEX1->setValue(6, 2);
    d.GridEX1->setValue(10, 2);
    d.GridEX1->setValue(2, false);
    d.GridEX1->setRow(2);  // column B: shown
    d.GridEX1->setValue(2, true);
    d.btAplicar->click();  // the edit in progress is committed first
    const qx::grid::GridColumn& c = g.Columns().Item("D");
    QCOMPARE(c.Caption(), QString("Valor"));
    QCOMPARE(c.GroupPrefix(), QString("Total: "));
    QCOMPARE(c.AggregateFunction(), 2);
    QCOMPARE(c.TextAlignment(), 2);
    QCOMPARE(c.Format(), QString("0.00"));
    QVERIFY(!c.Visible());
    QVERIFY(g.Columns().Item("B").Visible());
    // Columns without width or title are left as they were; the order never changes.
    QCOMPARE(g.Columns().Item("F").Caption(), QString(" "));
    QCOMPARE(g.Columns().Item("D").Position(), 4);
  }

  void atLeastOneColumnMustShow() {
    qx::desktop::ScriptedDialogHost host;
    qx::grid::GridControl g;
    Encher(g);
    frm2004VerColunas d;
    d.grid = &g.Columns();
    d.Obj = &g;
    d.show();
    const QString antes = g.LayoutString();  // the descriptions filled at load stay
    d.btAnular->click();
    for (const auto& l : d.Tabela()) QCOMPARE(l.Ver.toInt(), 0);
    d.btAplicar->click();
    QVERIFY(d.isVisible());
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].message, QString("Tem de seleccionar, pelo menos, uma coluna."));
    QCOMPARE(host.messages[0].kind, 2);
    QCOMPARE(host.messages[0].title, QString(" Configurar grelha"));
    QCOMPARE(g.LayoutString(), antes);
    d.btSeleccionar->click();
    d.btAplicar->click();
    QVERIFY(!d.isVisible());
    QVERIFY(g.Columns().Item("B").Visible());
  }

  void titlesOptionsAndGridSettings() {
    qx::grid::GridControl g;
    Encher(g);
    qx::grid::GridPrinterProperties& pp = g.PrinterProperties();
    pp.setHeaderString(1, QString(CR) + "Vendas do ano");
    pp.setHeaderString(3, "Lisboa");
    // Flags 2 and 3 both on; characters the dialog does not write at 7, 8, 16, 17, 24, 25 and after 25.
    const QString opcoes = "011000AB0000000XY000000ZZQQQ";
    pp.setHeaderString(2, opcoes);
    g.Layout().setGridLines(5);
    g.Layout().setTotalRow(2);
    g.Layout().setRowHeight(300);
    frm2004VerColunas d;
    d.grid = &g.Columns();
    d.Obj = &g;
    d.SqlOFF = true;
    d.show();
    QCOMPARE(d.txtTituloCentro->text(), QString("Vendas do ano"));
    QCOMPARE(d.txtTituloEsquerda->text(), QString("Lisboa"));
    QVERIFY(d.chkJunto[0]->isChecked());
    QVERIFY(!d.chkGrupoPaginas->isChecked());
    QVERIFY(d.optVertical->isChecked());
    for (QRadioButton* o : d.optLinhas) QVERIFY(!o->isChecked());
    QVERIFY(d.chkTotais->isChecked());
    QCOMPARE(d.txtAltura[1]->value(), 300);
    QVERIFY(d.txtSQL->isHidden());
    QVERIFY(d.lblSQL->isHidden());
    QVERIFY(!d.btGuardar->isVisibleTo(&d));
    d.optHorizontal->setChecked(true);
    d.chkRodape[3]->setChecked(true);
    d.chkTotais->setChecked(false);
    d.txtAltura[1]->setValue(420);
    d.btAplicar->click();
    QCOMPARE(pp.HeaderString(1), QString("Vendas do ano"));
    const QString escrito = pp.HeaderString(2);
    QCOMPARE(escrito.size(), 40);
    QCOMPARE(escrito.left(28), QString("101000AB0000000XY000001ZZQQQ"));
    QCOMPARE(g.Layout().GridLines(), 5);
    QCOMPARE(g.Layout().TotalRow(), 0);
    QCOMPARE(g.Layout().RowHeight(), 420);
    QCOMPARE(d.Operacao, short(0));

    // An empty options text: 40 characters after one apply; "&Guardar" when offered.
    pp.setHeaderString(2, QString());
    frm2004VerColunas e;
    e.grid = &g.Columns();
    e.Obj = &g;
    e.Operacao = 1;
    e.show();
    QVERIFY(!e.txtSQL->isHidden());
    QCOMPARE(e.txtSQL->toPlainText(), QString());  // an unbound grid has no SQL behind it
    QVERIFY(e.btGuardar->isVisibleTo(&e));
    e.optLinhas[2]->setChecked(true);
    e.btGuardar->click();
    QCOMPARE(e.Operacao, short(-1));
    QCOMPARE(pp.HeaderString(2), QString(40, '0'));
    QCOMPARE(g.Layout().GridLines(), 2);
  }

  void fontsAndColours() {
    qx::desktop::ScriptedDialogHost host;
    qx::grid::GridControl g;
    Encher(g);
    frm2004VerColunas d;
    d.grid = &g.Columns();
    d.Obj = &g;
    d.show();
    QCOMPARE(d.lblLetra[1]->text(), QString("8 pt. MS Sans Serif"));
    d.Tabs->setCurrentIndex(1);
    QVERIFY(!d.Tabs->widget(0)->isEnabled());
    host.cancelFont();
    d.btLetra[1]->click();
    QCOMPARE(d.lblLetra[1]->text(), QString("8 pt. MS Sans Serif"));
    host.answerFont({"DejaVu Serif", 11.5, true, false, true, false, 0x0000FF});
    d.btLetra[1]->click();
    QCOMPARE(host.fonts.size(), 2);
    QCOMPARE(host.fonts[1].flags, 65793L);
    QCOMPARE(host.fonts[1].font.name, QString("MS Sans Serif"));
    QCOMPARE(d.lblLetra[1]->text(), QString("12 pt. DejaVu Serif"));
    QVERIFY(d.lblLetra[1]->font().underline());
    QCOMPARE(g.Layout().Font().name, QString("MS Sans Serif"));  // nothing before applying
    d.btAplicar->click();
    QCOMPARE(g.Layout().Font().name, QString("DejaVu Serif"));
    QCOMPARE(g.Layout().Font().size, 11.5);
    QVERIFY(g.Layout().Font().bold);
    QCOMPARE(g.Layout().ForeColor(), qx::grid::OleColor(0x0000FF));
  }

  void theConfigurationGridItself() {
    qx::grid::GridControl g;
    Encher(g);
    frm2004VerColunas d;
    d.grid = &g.Columns();
    d.Obj = &g;
    d.show();
    // Rows shown yellow when visible; the description column grey.
    QCOMPARE(d.GridEX1->styleFor(0, 2)->Key(), QString("VISTO"));
    QVERIFY(!d.GridEX1->styleFor(1, 2));
    QCOMPARE(d.GridEX1->styleFor(1, 1)->Key(), QString("VER"));
    // A header click sorts; again descending; again unsorted.
    emit d.GridEX1->columnHeaderClicked(3);
    QCOMPARE(d.GridEX1->SortKeys().Item(1).SortOrder(), 1);
    emit d.GridEX1->columnHeaderClicked(3);
    QCOMPARE(d.GridEX1->SortKeys().Item(1).SortOrder(), -1);
    emit d.GridEX1->columnHeaderClicked(3);
    QCOMPARE(d.GridEX1->SortKeys().Count(), 0);
    d.btCartao->click();
    QCOMPARE(d.GridEX1->Layout().View(), 1);
    QCOMPARE(d.btCartao->text(), QString("Linhas"));
    QVERIFY(!d.GridEX1->Columns().Item("Coluna").Visible());
    d.btCartao->click();
    QCOMPARE(d.btCartao->text(), QString("Cartão"));
  }

  void viewFilesOutAndIn() {
    qx::desktop::ScriptedDialogHost host;
    const QString base = qxtest::scratchPath("vista");
    qx::grid::GridControl g;
    Encher(g);
    g.Columns().Item("C").setCaption("Antes");
    {  // export: the layout as it is, without the changes not applied
      frm2004VerColunas d;
      d.grid = &g.Columns();
      d.Obj = &g;
      d.show();
      d.txtTituloCentro->setText("Não aplicado");
      d.Tabs->setCurrentIndex(2);
      host.answerFile(base + ".znv");
      d.btExportar->click();
      QVERIFY(d.isVisible());
      QCOMPARE(host.files.size(), 1);
      QCOMPARE(host.files[0].title, QString("Exportar para ZNV "));
    }
    QVERIFY(QFile::exists(base + ".ZNV"));

    // Import into another grid of the same columns: applied column by column, the dialog closes.
    qx::grid::GridControl outra;
    Encher(outra);
    outra.Layout().setGridLines(0);
    frm2004VerColunas d;
    d.grid = &outra.Columns();
    d.Obj = &outra;
    d.show();
    d.Tabs->setCurrentIndex(2);
    host.answerFile(base + ".ZNV");
    d.btImportar->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(outra.Columns().Item("C").Caption(), QString("Antes"));
    QCOMPARE(outra.Layout().GridLines(), -1);
    QVERIFY(outra.PrinterProperties().HeaderString(1).isEmpty());
    QCOMPARE(outra.RecordCount(), 3L);

    // A file that holds no layout: said so, the grid unchanged, the dialog open.
    QFile estranho(base + "2.ZNV");
    QVERIFY(estranho.open(QIODevice::WriteOnly));
    estranho.write("[Listagem]\nNumero=1\n");
    estranho.close();
    const QString antes = outra.LayoutString();
    frm2004VerColunas e;
    e.grid = &outra.Columns();
    e.Obj = &outra;
    e.show();
    e.Tabs->setCurrentIndex(2);
    host.answerFile(base + "2.ZNV");
    e.btImportar->click();
    QVERIFY(e.isVisible());
    QCOMPARE(host.errors.size(), 1);
    QVERIFY(host.errors[0].message.contains("IMPORTAR"));
    QCOMPARE(outra.LayoutString(), antes);
    // A cancelled dialog does nothing.
    host.cancelFile();
    e.btImportar->click();
    QVERIFY(e.isVisible());
  }
};

QX_TEST_MAIN(TestColunas)
#include "tst_colunas.moc"
