// Column filter conditions: the condition text, the WHERE fragment the controller builds from a view
// (each operator, ranges, literals, slots, joins, crafted names) with a real query's rows, and the
// filter dialog writing and reading the conditions.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "BaseVistas.h"
#include "gridviews/FiltroColuna.h"
#include "gridviews/frm2004Filtrar.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/KeyEvents.h"

using namespace vistas;

namespace {

const QString BD = QStringLiteral("Filtros");
// Separates the five parts of a condition text: slot, operator, value, limit and join, with one
// opening bracket before the first part and one closing bracket after the last.
const QChar CR(13);

// Rows are filled by position, so the field order is part of every table below: {"Nome", C(1, 2,
// "A"), 0, "", 0} means type 0, no default value and width 0. Inserting a field in the middle
// would silently shift those values.
struct Coluna {
  QString chave;
  QString tag;
  int tipo = qx::grid::DataTypeText;
  QString omissao;
  int largura = 1200;
  QString campo;  // data field, the key when empty
};

// The caption is the key itself, so a test that needs a blank caption must change it on the live
// column afterwards. The condition travels in the column's tag, and the result is the same layout
// string that a stored view holds.
QString Layout(const QList<Coluna>& colunas) {
  qx::grid::GridLayout l;
  for (const Coluna& c : colunas) {
    qx::grid::GridColumn& g = l.Columns().Add(c.chave, 0, 1, c.chave);
    g.setDataField(c.campo.isEmpty() ? c.chave : c.campo);
    g.setDataType(c.tipo);
    g.setTag(c.tag);
    g.setWidth(c.largura);
    // The default value changes how the column is named in SQL: a bracketed expression replaces
    // the field, any other text goes before it as a qualifier. It is therefore set only when the
    // row gives one.
    if (!c.omissao.isEmpty()) g.setDefaultValue(c.omissao);
  }
  return l.LayoutString();
}

// Uses a new controller with no grid or connection: setting the layout string is enough to make
// the view active, and no state passes from one fragment to the next.
QString Fragmento(const QString& layout) {
  cls2004ViewGrelha v;
  v.setStringLayout(layout);
  return v.SQLFiltro();
}

// The join defaults to -1, which is neither E (0) nor Ou (1), as suits a first condition that has
// nothing before it.
QString C(int slot, int op, const QString& valor, const QString& limite = {}, int eOu = -1) {
  return FiltroColuna::Montar(short(slot), short(op), valor, limite, short(eOu));
}

} // namespace

class TestFiltro : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { CriarBD(BD); }

  void init() {
    Principal::Repor();
    // The window test below stores its view under this same user code, so the two must stay equal
    // for Abrir to load that view.
    Principal::UtilizadorActual.setCODIGO("ana");
    qx::grid::ResetCarrier();
  }

  void conditionTextsRoundTrip() {
    // slot 2, operator 2, ABC, empty limit, OR
    QCOMPARE(C(2, 2, "ABC", "", 1), QString("(2") + CR + "2" + CR + "ABC" + CR + CR + "1)");
    // Slots run from 1 to 4. Just outside either end, at 0 and 5, Montar returns an empty string
    // and not a condition.
    QCOMPARE(C(0, 2, "x"), QString());
    QCOMPARE(C(5, 2, "x"), QString());
    const struct {
      int slot, op, eOu;
      QString valor, limite, valorLido;
    } casos[] = {
        {1, 0, -1, " 10 ", "  20 ", "10"},  // the value trimmed, the limit kept
        {4, 9, 0, "a (b) c)", "", "a (b) c)"},  // brackets inside the value
        {3, 7, 1, "", "x", ""},
    };
    // Each case is written and read back. The value comes back as valorLido, which differs from
    // valor only where trimming applies: " 10 " returns as "10" while the limit "  20 " keeps its
    // blanks. The value "a (b) c)" shows that reading cannot stop at the first closing bracket.
    for (const auto& c : casos) {
      FiltroColuna::Condicao lida;
      QCOMPARE(FiltroColuna::Ler(C(c.slot, c.op, c.valor, c.limite, c.eOu), lida), FiltroColuna::Leitura::Lida);
      QCOMPARE(lida.slot, short(c.slot));
      QCOMPARE(lida.operador, short(c.op));
      QCOMPARE(lida.valor, c.valorLido);
      QCOMPARE(lida.limite, c.limite);
      QCOMPARE(lida.eOu, short(c.eOu));
    }
    FiltroColuna::Condicao lida;
    // Empty text and ordinary text such as "Nota" count as no condition, so a tag used for
    // something else raises no complaint. Malformada is kept for text that starts like a condition
    // but fails, here with three parts where five are needed.
    QCOMPARE(FiltroColuna::Ler("", lida), FiltroColuna::Leitura::Nenhuma);
    QCOMPARE(FiltroColuna::Ler("Nota", lida), FiltroColuna::Leitura::Nenhuma);
    QCOMPARE(FiltroColuna::Ler(QString("(1") + CR + "2" + CR + "x)", lida), FiltroColuna::Leitura::Malformada);
    // All five parts are present, but 99999 does not fit the short that holds the slot (at most
    // 32767), so it must be refused and not wrapped to another number.
    QCOMPARE(FiltroColuna::Ler(QString("(99999") + CR + "2" + CR + "x" + CR + CR + "0)", lida),
             FiltroColuna::Leitura::Malformada);
  }

  // The fragments are compared to the character, double blanks included. The operator codes are 0
  // inside a range, 1 contains, 2 equal, 3 >=, 4 <=, 5 >, 6 <, 7 different, 8 outside a range and
  // 9 does not contain.
  void theFragmentOfEachOperatorAndJoin_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("fragmento");
    const int N = qx::grid::DataTypeNumber;
    // The value is a single blank, which trims to nothing, so the condition drops out and not even
    // the outer brackets are written.
    QTest::newRow("sem condições") << Layout({{"Nome", ""}, {"Zona", C(1, 2, " ", "", -1), N}}) << "";
    QTest::newRow("igual, texto") << Layout({{"Nome", C(1, 2, "ABC")}}) << " (  Nome = 'ABC'  ) ";
    // The apostrophe becomes an acute accent, so it cannot end the literal. The price is that data
    // holding a real apostrophe no longer match, as the window test below shows.
    QTest::newRow("contém, apóstrofo") << Layout({{"Nome", C(1, 1, "d'Ouro")}}) << " (  Nome LIKE '%d´Ouro%'  ) ";
    QTest::newRow("não contém") << Layout({{"Nome", C(1, 9, "a_b")}}) << " (  Nome NOT LIKE '%a_b%'  ) ";
    QTest::newRow("número nu") << Layout({{"Zona", C(1, 3, "12"), N}}) << " (  Zona >= 12  ) ";
    QTest::newRow("número negativo") << Layout({{"Preco", C(1, 6, "-1.5"), N}}) << " (  Preco < -1.5  ) ";
    // A number column gets a bare literal only when the value reads as a number; "12 a" is quoted.
    // A text column quotes even "12", as the next row shows.
    QTest::newRow("número com letras") << Layout({{"Zona", C(1, 4, "12 a"), N}}) << " (  Zona <= '12 a'  ) ";
    QTest::newRow("texto com número") << Layout({{"Nome", C(1, 5, "12")}}) << " (  Nome > '12'  ) ";
    QTest::newRow("diferente") << Layout({{"Nome", C(1, 7, "X", "limite ignorado")}}) << " (  Nome <> 'X'  ) ";
    QTest::newRow("intervalo") << Layout({{"Zona", C(1, 0, "1", "2"), N}}) << " ( ( Zona >= 1  AND  Zona <= 2  )  ) ";
    QTest::newRow("intervalo, só valor") << Layout({{"Zona", C(1, 0, "1", ""), N}}) << " ( ( Zona >= 1  )  ) ";
    // A range with one end missing becomes a one-sided comparison; it takes both ends missing to
    // drop it.
    QTest::newRow("intervalo, só limite") << Layout({{"Zona", C(1, 0, "", "2"), N}}) << " (  (  Zona <= 2  )  ) ";
    QTest::newRow("fora do intervalo") << Layout({{"Zona", C(1, 8, "1", "2"), N}}) << " ( ( Zona < 1  OR  Zona > 2  )  ) ";
    // An unknown operator drops its condition quietly: the test body also checks that no error was
    // shown.
    QTest::newRow("operador desconhecido") << Layout({{"Nome", C(1, 12, "x")}}) << "";
    // Conditions are joined in slot order, and a join belongs to the condition that follows it.
    // With slot 1 empty, slot 2 comes first and its own Ou is discarded; the OR in the result
    // comes from slot 3.
    QTest::newRow("slot 1 vazio") << Layout({{"Nome", C(2, 2, "A", "", 1)}, {"Zona", C(3, 2, "1", "", 1), N}})
                                  << " (  Nome = 'A'  OR  Zona = 1  ) ";
    // No brackets are added between conditions, so SQL precedence decides: AND binds first, and
    // this reads as (Nome = 'A' AND Zona = 1) OR Preco = 2.
    QTest::newRow("E depois Ou") << Layout({{"Nome", C(1, 2, "A")}, {"Zona", C(2, 2, "1", "", 0), N},
                                            {"Preco", C(3, 2, "2", "", 1), N}})
                                 << " (  Nome = 'A'  AND  Zona = 1  OR  Preco = 2  ) ";
    QTest::newRow("mesmo slot, vale a última") << Layout({{"Nome", C(3, 2, "A")}, {"Zona", C(3, 2, "1"), N}})
                                               << " (  Zona = 1  ) ";
    QTest::newRow("coluna escondida filtra") << Layout({{"Nome", C(1, 2, "A"), 0, "", 0}}) << " (  Nome = 'A'  ) ";
    QTest::newRow("expressão") << Layout({{"Total", C(1, 5, "3"), N, "(A.Qt * A.Preco)"}})
                               << " (  (A.Qt * A.Preco) > 3  ) ";
    // The blank before the qualifier is trimmed and the one after it stays, hence "A .Nome", which
    // SQL reads as A.Nome.
    QTest::newRow("qualificador") << Layout({{"Nome", C(1, 2, "x"), 0, " A "}}) << " (  A .Nome = 'x'  ) ";
  }
  void theFragmentOfEachOperatorAndJoin() {
    QFETCH(QString, layout);
    QFETCH(QString, fragmento);
    // Must exist before the fragment is built, so that a message raised on the way is recorded
    // here.
    qx::desktop::ScriptedDialogHost host;
    QCOMPARE(Fragmento(layout), fragmento);
    QVERIFY(host.errors.isEmpty());
  }

  void failuresGiveAnEmptyFragmentWithTheirMessage() {
    qx::desktop::ScriptedDialogHost host;
    // Without an active view: empty, no message.
    cls2004ViewGrelha inactivo;
    QCOMPARE(inactivo.SQLFiltro(), QString());
    QVERIFY(host.errors.isEmpty());

    // A slot outside 1 to 4 fails the whole fragment.
    QCOMPARE(Fragmento(Layout({{"Nome", C(1, 2, "A")}, {"Zona", QString("(5") + CR + "2" + CR + "1" + CR + CR + "0)"}})),
             QString());
    // Nome's valid condition is lost too. The tag had to be written by hand, because Montar
    // returns an empty string for slot 5.
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors[0].message, QString("FALHA AO CONSTRUIR FILTRO NA VISTA"));

    // A malformed tag: its own message, the other columns still filter.
    QCOMPARE(Fragmento(Layout({{"Nome", QString("(1") + CR + "2"}, {"Zona", C(1, 2, "1")}})), QString(" (  Zona = '1'  ) "));
    // The count is cumulative: one error from the slot above and one from this tag. Unlike a bad
    // slot, a malformed tag costs only its own column.
    QCOMPARE(host.errors.size(), 2);
    QCOMPARE(host.errors[1].message, QString("Falha na Construção do Filtro da Coluna."));
  }

  // Field names and default values enter the statement as SQL text, not as literals, so the
  // quoting applied to values does not cover them. Each row must cost the whole fragment and give
  // one message.
  void aCraftedColumnNameCannotAddStatements_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("omissao");
    QTest::newRow("campo com ;") << "Nome = 'x'; DELETE FROM Artigos" << "";
    QTest::newRow("comentário") << "Nome --" << "";
    QTest::newRow("expressão que fecha") << "Nome" << "(1=1) OR (1=1) /*";
    QTest::newRow("qualificador") << "Nome" << "A; DROP TABLE Artigos; SELECT 1 FROM Artigos A";
    // The bracket depth runs 1, 0, -1: the second closing bracket would end the one that the
    // fragment itself opens around all conditions.
    QTest::newRow("parêntese a mais") << "Nome" << "(Nome)) OR ((1=1";
  }
  void aCraftedColumnNameCannotAddStatements() {
    QFETCH(QString, campo);
    QFETCH(QString, omissao);
    qx::desktop::ScriptedDialogHost host;
    // A view row written outside the dialog, such as a system view that every user loads.
    QCOMPARE(Fragmento(Layout({{"Nome", C(1, 2, "x"), 0, omissao, 1200, campo}})), QString());
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors[0].message, QString("FALHA AO CONSTRUIR FILTRO NA VISTA"));
  }

  // A semicolon or double dash inside quotes or square brackets is part of a name or literal. A
  // plain search for those characters would refuse these columns, so any change to the check has
  // to keep track of quoting.
  void legitimateNamesStillFilter() {
    // The hosts' own names: an alias expression, qualifier.field, quoted and bracketed parts.
    QCOMPARE(Fragmento(Layout({{"Nome", C(1, 2, "x"), 0, "(ISNULL(A.Nome, ';') + '--')"}})),
             QString(" (  (ISNULL(A.Nome, ';') + '--') = 'x'  ) "));
    QCOMPARE(Fragmento(Layout({{"Nome", C(1, 2, "x"), 0, "[A;B]"}})), QString(" (  [A;B].Nome = 'x'  ) "));
  }

  void aViewsConditionsFilterTheWindowsQuery() {
    auto cn = Ligar(BD);
    // The database is created once for the whole run, so stored views are removed first and Abrir
    // finds just the one saved below.
    cn->Execute("DELETE FROM Layout");
    const int N = qx::grid::DataTypeNumber;
    GravarVista(*cn, 30000, "Zona 1 ou Bro", "ana", 1,
                Layout({{"Codigo", ""}, {"Nome", C(2, 1, "Bro", "", 1)}, {"Zona", C(1, 2, "1"), N}, {"Preco", ""}}));
    Janela j(BD);
    j.Abrir();
    // Nome comes first in the layout but holds slot 2, so Zona, in slot 1, leads the WHERE clause.
    QCOMPARE(j.ultimaConsulta, QString("SELECT Codigo, Nome, Zona, Preco FROM Artigos WHERE  (  Zona = 1  OR  Nome LIKE '%Bro%'  ) "));
    QCOMPARE(j.Codigos(), QStringList({"A1", "A3", "B2", "C1"}));

    // The user's own pattern characters keep their meaning; an apostrophe stays inside the literal.
    j.vista.setStringLayout(Layout({{"Codigo", ""}, {"Nome", C(1, 1, "d'O")}, {"Zona", "", N}, {"Preco", ""}}));
    // Setting the layout string alone does not run the query again; the reload builds the
    // statement with the new fragment.
    j.Recarregar(true);
    QCOMPARE(j.Codigos(), QStringList());  // the data hold "d'Ouro" with an apostrophe, the literal an accent
    // The pattern becomes '%0_%%', where the underscore stands for any one character: a name
    // matches if it has a 0 with something after it.
    j.vista.setStringLayout(Layout({{"Codigo", ""}, {"Nome", C(1, 1, "0_%")}, {"Zona", "", N}, {"Preco", ""}}));
    j.Recarregar(true);
    QCOMPARE(j.Codigos(), QStringList({"C1"}));
  }

  // ---- the dialog

  void theDialogShowsStoredConditionsAndWritesThemBack() {
    qx::grid::GridControl grelha;
    grelha.Layout().setLayoutString(Layout({{"Codigo", ""}, {"Nome", C(3, 9, "x", "", 1)},
                                            {"Zona", C(2, 0, "2", "3", 0), qx::grid::DataTypeNumber},
                                            {"Preco", ""}, {"Oculta", C(4, 2, "z"), 0, "", 0}}));
    qx::grid::GridColumn& zona = grelha.Columns().Item("Zona");
    // Layout does not set value lists, so this one is added to the live column, before the dialog
    // is shown and reads it. Conditions store the key, "2", while the list shows its text,
    // "Porto".
    zona.setHasValueList(true);
    zona.ValueList().Add(1, "Lisboa");
    zona.ValueList().Add(2, "Porto");
    zona.ValueList().Add(3, "Faro");
    frm2004Filtrar d;
    d.grid = &grelha.Columns();
    d.Obj = &grelha;
    d.show();
    QVERIFY(!d.ok);
    // Hidden columns are not offered; every list holds the same columns in the grid's order.
    QCOMPARE(d.Linhas[0].cbField->count(), 4);
    // No condition is stored for slot 1, so its row starts on the first offered column with
    // operator 0, the range.
    QCOMPARE(d.Linhas[0].cbField->currentText(), QString("Codigo"));
    QCOMPARE(d.Linhas[0].Operador->currentText(), QString("No Intervalo "));
    QVERIFY(d.Linhas[0].txtLimite->isVisibleTo(&d));  // range mode at start
    // Slot 2: a value-list column in range mode, its entries by key, joined with E.
    const auto& z = d.Linhas[1];
    QVERIFY(z.Activo->isChecked());
    QCOMPARE(z.cbField->currentText(), QString("Zona"));
    QVERIFY(z.ListaValor->isVisibleTo(&d));
    QVERIFY(!z.txtValor->isVisibleTo(&d));
    QCOMPARE(z.ListaValor->currentText(), QString("Porto"));
    QCOMPARE(z.ListaLimite->currentText(), QString("Faro"));
    // The hidden text box still carries the key, not the text shown in the list.
    QCOMPARE(z.txtValor->text(), QString("2"));
    QVERIFY(z.OptE->isChecked());
    // Slot 3: a text column, single value, joined with Ou.
    const auto& n = d.Linhas[2];
    QVERIFY(n.Activo->isChecked());
    // In this dialog the position in the operator list is the stored code itself, so reordering
    // the list would change the meaning of saved conditions.
    QCOMPARE(n.Operador->currentIndex(), 9);
    QCOMPARE(n.txtValor->text(), QString("x"));
    QVERIFY(!n.txtLimite->isVisibleTo(&d));
    QVERIFY(n.OptOu->isChecked());
    // Slot 4 stood on a hidden column: not shown, its row off.
    QVERIFY(!d.Linhas[3].Activo->isChecked());
    QVERIFY(!d.Linhas[3].cbField->isEnabled());

    // Row 0 written even when empty; row 3 switched off is not; the same column in two rows: the later.
    d.Linhas[0].cbField->setCurrentText("Codigo");
    d.Linhas[2].Activo->setChecked(false);
    d.Linhas[3].Activo->setChecked(true);
    d.Linhas[3].cbField->setCurrentText("Zona");
    d.Linhas[3].Operador->setCurrentIndex(2);
    d.Linhas[3].ListaValor->setCurrentIndex(0);  // Lisboa, key 1
    d.Linhas[3].OptOu->setChecked(true);
    d.Botao[0]->click();
    QVERIFY(d.ok);
    QCOMPARE(grelha.Columns().Item("Codigo").Tag(), C(1, 0, "", "", -1));
    // Row 1 is still active on Zona, but row 3 is written later and replaces it. The limit holds a
    // key as well, although operator 2 compares with the value alone.
    QCOMPARE(grelha.Columns().Item("Zona").Tag(), C(4, 2, "1", "1", 1));
    QCOMPARE(grelha.Columns().Item("Nome").Tag(), QString());
    QCOMPARE(grelha.Columns().Item("Oculta").Tag(), QString());  // dropped
    // Row 0 with empty values counts for nothing in the fragment.
    QCOMPARE(Fragmento(grelha.LayoutString()), QString(" (  Zona = 1  ) "));
  }

  // Button 0 applies, 1 clears and 2 cancels. The caller learns from ok whether the conditions may
  // have changed, so clearing sets it, while cancelling and closing the window leave it false and
  // the tags as they were.
  void clearCancelAndTheCloseBox() {
    qx::grid::GridControl grelha;
    grelha.Layout().setLayoutString(Layout({{"Codigo", C(1, 2, "A1")}, {"Nome", ""}}));
    {
      frm2004Filtrar d;
      d.grid = &grelha.Columns();
      d.show();
      d.Botao[2]->click();
      QVERIFY(!d.ok);
    }
    {
      frm2004Filtrar d;
      d.grid = &grelha.Columns();
      d.show();
      d.close();
      QVERIFY(!d.ok);
    }
    QCOMPARE(grelha.Columns().Item("Codigo").Tag(), C(1, 2, "A1"));
    frm2004Filtrar d;
    d.grid = &grelha.Columns();
    d.show();
    d.Botao[1]->click();
    QVERIFY(d.ok);
    QCOMPARE(grelha.Columns().Item("Codigo").Tag(), QString());
  }

  void aGridWithoutOfferedColumns() {
    qx::desktop::ScriptedDialogHost host;
    qx::grid::GridControl grelha;
    grelha.Layout().setLayoutString(
        Layout({{"A", C(1, 2, "x"), 0, "-"}, {"B", "", 0, "", 0}, {"C", ""}}));
    // Each column is left out for its own reason: A for the default value "-", B for its zero
    // width and C for this blank caption.
    grelha.Columns().Item("C").setCaption("  ");
    frm2004Filtrar d;
    d.grid = &grelha.Columns();
    d.show();
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors[0].message, QString("LISTA DE CAMPOS NÃO DEFINIDA"));
    QCOMPARE(d.Linhas[0].cbField->count(), 0);
    // Applying still clears A's stored condition, although there was no column to choose in any
    // row.
    d.Botao[0]->click();
    QVERIFY(d.ok);
    for (int i = 1; i <= 3; ++i) QCOMPARE(grelha.Columns().Item(i).Tag(), QString());
  }

  void enterMovesOnAndNeverApplies() {
    qx::desktop::RecordingKeySink teclas;
    qx::grid::GridControl grelha;
    grelha.Layout().setLayoutString(Layout({{"Codigo", ""}}));
    frm2004Filtrar d;
    d.grid = &grelha.Columns();
    d.show();
    // Focus and key events need a window that is really on screen, so the test waits for it before
    // typing.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    d.Linhas[0].txtValor->setFocus();
    QTest::keyClick(d.Linhas[0].txtValor, Qt::Key_Return);
    QVERIFY(d.isVisible());
    QVERIFY(!d.ok);
    // One Tab press makes two events, key down and key up: Enter is turned into a move to the next
    // field.
    QCOMPARE(teclas.events.size(), 2);
    QCOMPARE(teclas.events[0].vk, int(qx::desktop::VK_TAB));
  }
};

QX_TEST_MAIN(TestFiltro)
#include "tst_filtro.moc"
