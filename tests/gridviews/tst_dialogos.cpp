// The find dialog (condition codes, the preselected column, stepping through matches, value lists,
// the kept-position message) and the sort and group dialogs (levels in and out of the grid).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "QxTest.h"
#include "common/Principal.h"
#include "gridviews/frm2004Niveis.h"
#include "gridviews/frm2004Procurar.h"
#include "platform/desktop/KeyEvents.h"
#include "platform/grid/GridControl.h"

namespace {

const QStringList kNomes{"Parafuso", "Broca", "Porca", "Broca fina", "Anilha"};

// Codigo, Nome, Zona (a value list), Preco, Oculta (hidden), Nome2 (captioned "Nome" too).
void Encher(qx::grid::GridControl& g) {
  for (const char* k : {"Codigo", "Nome", "Zona", "Preco", "Oculta", "Nome2"}) g.Columns().Add(k, 0, 1, k);
  g.Columns().Item("Oculta").setVisible(false);
  g.Columns().Item("Nome2").setCaption("Nome");
  qx::grid::GridColumn& zona = g.Columns().Item("Zona");
  zona.setHasValueList(true);
  zona.ValueList().Add(2, "Porto");
  zona.ValueList().Add(1, "Lisboa");
  g.SetUnbound(5, {[](long r) {
                     return QVariantList{QString("A%1").arg(r + 1), kNomes[int(r)], int(r % 2) + 1, 1.5 * r, "x", "outro"};
                   },
                   {}});
}

QStringList Itens(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

} // namespace

class TestDialogos : public QObject {
  Q_OBJECT

private slots:
  void init() { Principal::Repor(); }

  // ---- find

  void conditionCodesOfTheOperators() {
    const int esperados[] = {4, 2, 5, 3, 0, 1, 6, 7, 8, 9};
    for (int p = 0; p < 10; ++p) QCOMPARE(frm2004Procurar::CondicaoProcura(p), esperados[p]);
  }

  void theCurrentColumnIsPreselectedByItsNumber() {
    qx::desktop::RecordingKeySink teclas;
    qx::grid::GridControl g;
    Encher(g);
    g.Columns().Item("Zona").setPosition(1);  // its number (3) now differs from its position
    g.setCol(3);
    frm2004Procurar d;
    d.Obj = &g;
    d.grid = &g.Columns();
    d.show();
    QCOMPARE(Itens(d.cbField), QStringList({"Zona", "Codigo", "Nome", "Preco", "Nome"}));
    QCOMPARE(d.cbField->currentText(), QString("Zona"));
    QCOMPARE(d.Operador->currentText(), QString("Contem "));
    QVERIFY(!d.ModoLista());  // opening starts in text mode
    QCOMPARE(teclas.events.size(), 4);  // two Tab presses, past the operator list
    QVERIFY(!d.MSG->isVisible());

    // A hidden current column: the first visible one, no Tab.
    g.setCol(5);
    frm2004Procurar e;
    e.Obj = &g;
    e.grid = &g.Columns();
    e.show();
    QCOMPARE(e.cbField->currentIndex(), 0);
    QCOMPARE(teclas.events.size(), 4);
  }

  void searchingStepsThroughTheMatches() {
    qx::grid::GridControl g;
    Encher(g);
    g.setRow(1);
    frm2004Procurar d;
    d.Obj = &g;
    d.grid = &g.Columns();
    d.show();
    d.cbField->setCurrentText("Nome");
    d.txtValor->setText("bro");
    d.Botao[0]->click();
    QCOMPARE(g.Row(), 2L);
    QVERIFY(!d.MSG->isVisible());
    d.Botao[0]->click();
    QCOMPARE(g.Row(), 4L);
    d.Botao[0]->click();  // no further match, no wrap
    QCOMPARE(g.Row(), 4L);
    QVERIFY(d.MSG->isVisible());
    d.Botao[1]->click();
    QCOMPARE(g.Row(), 2L);
    QVERIFY(!d.MSG->isVisible());

    // Two columns captioned "Nome": the search uses the first.
    d.cbField->setCurrentIndex(4);
    d.txtValor->setText("outro");
    d.Botao[0]->click();
    QVERIFY(d.MSG->isVisible());

    // A range shows the limit; another operator hides it.
    d.cbField->setCurrentText("Preco");
    d.Operador->setCurrentIndex(6);
    QVERIFY(d.txtLimite->isVisibleTo(&d));
    QVERIFY(d.lblLimite->isVisibleTo(&d));
    d.txtValor->setText("4");
    d.txtLimite->setText("6");
    g.setRow(1);
    d.Botao[0]->click();
    QCOMPARE(g.Row(), 4L);  // 4,5
    d.Operador->setCurrentIndex(4);
    QVERIFY(!d.txtLimite->isVisibleTo(&d));
  }

  void aValueListColumnIsSearchedByItsTexts() {
    qx::grid::GridControl g;
    Encher(g);
    g.setRow(1);
    frm2004Procurar d;
    d.Obj = &g;
    d.grid = &g.Columns();
    d.show();
    d.cbField->setCurrentText("Zona");
    QVERIFY(d.ModoLista());
    QCOMPARE(Itens(d.ListaValor), QStringList({"Porto", "Lisboa"}));  // the list's own order
    QVERIFY(d.ListaValor->isVisibleTo(&d));
    QVERIFY(!d.txtValor->isVisibleTo(&d));
    d.Operador->setCurrentIndex(4);  // "Iqual a "
    d.ListaValor->setCurrentIndex(0);
    QCOMPARE(d.txtValor->text(), QString("Porto"));
    d.Botao[0]->click();
    QCOMPARE(g.Row(), 2L);  // rows 2 and 4 are in Porto (2), the others in Lisboa (1)
    d.Botao[0]->click();
    QCOMPARE(g.Row(), 4L);
  }

  void withoutVisibleColumns() {
    qx::grid::GridControl g;
    g.Columns().Add("A", 0, 1, "A").setVisible(false);
    frm2004Procurar d;
    d.Obj = &g;
    d.grid = &g.Columns();
    d.show();
    QCOMPARE(d.cbField->count(), 0);
    QCOMPARE(d.cbField->currentIndex(), -1);
    d.Botao[0]->click();
    QVERIFY(d.MSG->isVisible());
  }

  // ---- sort and group

  void sortLevelsInAndOut() {
    qx::grid::GridControl g;
    Encher(g);
    g.Columns().Item("Preco").setCaption("");
    const auto idx = [&](const char* k) { return g.Columns().IndexOf(k); };
    g.SortKeys().Add(idx("Nome"), -1);
    g.SortKeys().Add(idx("Oculta"), -1);
    g.SortKeys().Add(idx("Codigo"));
    g.SortKeys().Add(idx("Zona"), -1);
    g.SortKeys().Add(idx("Nome2"));
    frm2004Ordenar d;
    d.grid = &g.Columns();
    d.mySort = &g.SortKeys();
    d.show();
    // Visible columns, a blank caption among them; a sort key on a hidden column shows "(Nenhum)"
    // with its direction; the fifth key is not shown.
    QCOMPARE(Itens(d.cbField[0]), QStringList({"(Nenhum)", "Codigo", "Nome", "Zona", "", "Nome"}));
    QCOMPARE(d.cbField[0]->currentText(), QString("Nome"));
    QVERIFY(d.OptOrd[1]->isChecked());
    QCOMPARE(d.cbField[1]->currentText(), QString("(Nenhum)"));
    QVERIFY(d.OptOrd[3]->isChecked());
    QCOMPARE(d.cbField[2]->currentText(), QString("Codigo"));
    QVERIFY(d.OptOrd[4]->isChecked());
    QCOMPARE(d.cbField[3]->currentText(), QString("Zona"));

    // Levels 1 and 3 only, the same column twice: numbered without gaps, the first kept.
    d.cbField[1]->setCurrentIndex(0);
    d.cbField[3]->setCurrentText("Codigo");
    d.Botao[0]->click();
    QVERIFY(d.ok);
    QCOMPARE(g.SortKeys().Count(), 2);
    QCOMPARE(g.SortKeys().Item(1).ColumnIndex(), idx("Nome"));
    QCOMPARE(g.SortKeys().Item(1).SortOrder(), -1);
    QCOMPARE(g.SortKeys().Item(2).ColumnIndex(), idx("Codigo"));
    // The grid sorted its rows by the new keys.
    QCOMPARE(g.Rows().value(0, idx("Nome")).toString(), QString("Porca"));

    // Esc clears the levels and stays; "Cancelar" leaves the grid's keys.
    frm2004Ordenar e;
    e.grid = &g.Columns();
    e.mySort = &g.SortKeys();
    e.show();
    QTest::keyClick(&e, Qt::Key_Escape);
    QVERIFY(e.isVisible());
    QCOMPARE(e.cbField[0]->currentIndex(), 0);
    QVERIFY(e.OptOrd[1]->isChecked());  // directions stay
    e.Botao[1]->click();
    QVERIFY(!e.ok);
    QCOMPARE(g.SortKeys().Count(), 2);

    // Every level at "(Nenhum)" removes the keys.
    frm2004Ordenar f;
    f.grid = &g.Columns();
    f.mySort = &g.SortKeys();
    f.show();
    f.Botao[2]->click();
    f.Botao[0]->click();
    QCOMPARE(g.SortKeys().Count(), 0);
  }

  void groupLevels() {
    qx::grid::GridControl g;
    Encher(g);
    g.Columns().Item("Preco").setCaption(" ");
    g.Columns().Item("Codigo").setWidth(0);
    frm2004Agrupar d;
    d.grid = &g.Columns();
    d.myGroup = &g.Groups();
    d.show();
    QCOMPARE(d.windowTitle(), QString("Definir Grupos"));
    // A hidden column with a caption and a width is offered; no blank caption, no zero width.
    QCOMPARE(Itens(d.cbField[0]), QStringList({"(Nenhum)", "Nome", "Zona", "Oculta", "Nome"}));
    d.cbField[0]->setCurrentText("Zona");
    d.OptOrd[1]->setChecked(true);
    d.cbField[2]->setCurrentText("Nome");
    d.Botao[0]->click();
    QVERIFY(d.ok);
    QCOMPARE(d.Grupos, short(0));
    QCOMPARE(g.Groups().Count(), 2);
    QCOMPARE(g.Groups().Item(1).ColumnIndex(), g.Columns().IndexOf("Zona"));
    QCOMPARE(g.Groups().Item(1).SortOrder(), -1);
    QCOMPARE(g.Groups().Item(2).ColumnIndex(), g.Columns().IndexOf("Nome"));
    // The host opens every group when Grupos is zero.
    g.ExpandAll();
    QCOMPARE(g.Rows().groupCount(), 2 + 5);
  }
};

QX_TEST_MAIN(TestDialogos)
#include "tst_dialogos.moc"
