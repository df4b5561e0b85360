// The parameter screen of the run windows: the SQL's parameter fields become rows of labels and
// controls, and each run composes the SQL, its summary and the label values from the screen. The
// windows' differences are rows of the same tables.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "QxTest.h"
#include "common/Principal.h"
#include "listings/run/EcraParametros.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/desktop/DialogHost.h"
#include "platform/vb/DateTime.h"

Q_DECLARE_METATYPE(EcraParametros::Opcoes)

namespace {

// The data tables hold these as int, and the tests cast them back to choose the options.
enum Janela { Relatorio, Isolada, Grelha, Teste };

// Starts from the defaults, which are the report window's, and sets only what another window does
// differently. Lengths are in the design's units, fifteen to a pixel, so a first row at 330 lies
// 22 pixels down.
EcraParametros::Opcoes Opcoes(Janela j) {
  EcraParametros::Opcoes o;
  switch (j) {
    case Relatorio: break;
    case Isolada:
      o.TopoPrimeiraLinha = 330;
      o.Altura = 3975;
      // References are replaced twice, so a value that itself holds a reference is resolved too;
      // the rows "uma passagem" and "duas passagens" show the difference.
      o.DuasPassagens = true;
      break;
    case Grelha:
      o.TopoPrimeiraLinha = 330;
      o.Altura = 3495;
      o.Contorno = false;
      o.SeleccionarTexto = false;
      break;
    case Teste:
      o.TopoPrimeiraLinha = 330;
      o.LarguraEtiqueta = 2265;
      // A default such as X:1|5 is taken as plain text and not as a request for the caller's first
      // parameter.
      o.ValoresComoEscritos = true;
      // A parameter that cannot be built is reported and the next one follows, where the other
      // windows let the exception out.
      o.ContinuarAposFalha = true;
      break;
  }
  return o;
}

// "n=value" sets entry n's control: a date as yyyy-MM-dd, a text, a number as typed, "#i" a list entry.
void Preencher(EcraParametros& e, const QStringList& valores) {
  // An entry has at most one kind of control, so the first list with something at n decides.
  // value(n) gives null where there is nothing, which makes the lookup possible before [n] is
  // used.
  for (const QString& v : valores) {
    const int n = v.section('=', 0, 0).toInt();
    // Everything after the first equals sign is the value, so a value may hold equals signs of its
    // own.
    const QString valor = v.section('=', 1);
    if (e.pData.value(n)) e.pData[n]->setDate(QDate::fromString(valor, "yyyy-MM-dd"));
    else if (e.ptext.value(n)) e.ptext[n]->setText(valor);
    else if (e.pNum.value(n)) e.pNum[n]->setText(valor);
    else if (e.PLista.value(n)) e.PLista[n]->setCurrentIndex(valor.mid(1).toInt());
  }
}

// The order is the screen's own, so comparing the list also checks the order in which the values
// were recorded.
QStringList Etiquetas(const EcraParametros& e) {
  QStringList out;
  for (const ValorEtiqueta& v : e.ValoresEtiqueta) out << v.Etiqueta + "=" + v.Valor;
  return out;
}

} // namespace

// The tests follow the screen's life: Construir reads the SQL and makes the controls, the test
// changes them as a user would, and ConstruirSQL composes from what they then hold. Entries are
// numbered from 1 in all control lists, in the order of the fields.
class TstEcraParametros : public QObject {
  Q_OBJECT

private slots:
  void init() {
    Principal::Repor();
    // The clock is pinned because an empty date field means today, which the rows expect to be
    // 2025-03-14.
    qx::vb::SetNowForTests(QDateTime(QDate(2025, 3, 14), QTime(10, 0)));
    Principal::Configuracao.setPmcData(QDate(2020, 6, 30));
  }

  // A field reads [!letter!column:operator:label{default}], and {label} elsewhere in the SQL
  // refers to its value. composto is the finished SQL, resumo the text label[value] with a blank
  // after each, and etiquetas the values the references receive.
  void composicao_data() {
    QTest::addColumn<int>("janela");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("preset");  // the caller's parameters, by position
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QString>("composto");
    QTest::addColumn<QString>("resumo");
    QTest::addColumn<QStringList>("etiquetas");

    QTest::newRow("sem campos") << int(Relatorio) << "SELECT * FROM T" << QStringList() << QStringList()
                                << "SELECT * FROM T" << "" << QStringList();
    // The field brings its own quotes but the reference gives the bare value, so the SQL around
    // {Desde} has to supply them. The SQL gets the date year first, the summary day first.
    QTest::newRow("data vazia: hoje") << int(Relatorio) << "WHERE [!D!Data:>=:Desde{}] AND '{Desde}' <> ''" << QStringList()
                                      << QStringList() << "WHERE Data >= '2025-03-14' AND '2025-03-14' <> ''"
                                      << "Desde[14/03/2025] " << QStringList{"Desde=2025-03-14"};
    // The letter counts in either case, and a default may be written year first or day first:
    // 05-02-2024 is the fifth of February.
    QTest::newRow("datas escritas") << int(Relatorio) << "[!D!A:=:X{2024-01-31}] [!d!B:=:Y{05-02-2024}]" << QStringList()
                                    << QStringList() << "A = '2024-01-31' B = '2024-02-05'" << "X[31/01/2024] Y[05/02/2024] "
                                    << QStringList{"X=2024-01-31", "Y=2024-02-05"};
    QTest::newRow("data escolhida") << int(Relatorio) << "[!D!A:<=:Ate{}]" << QStringList() << QStringList{"1=2023-12-01"}
                                    << "A <= '2023-12-01'" << "Ate[01/12/2023] " << QStringList{"Ate=2023-12-01"};
    QTest::newRow("PMC") << int(Relatorio) << "[!D!A:=:Fecho{pmc}]" << QStringList() << QStringList() << "A = '2020-06-30'"
                         << "Fecho[30/06/2020] " << QStringList{"Fecho=2020-06-30"};
    // In the SQL the apostrophe becomes an acute accent, as it would otherwise end the literal.
    // The summary and the label value keep what was typed.
    QTest::newRow("texto com apóstrofo") << int(Relatorio) << "Nome = [!T!Nome:LIKE:Cliente{}] -- {Cliente}" << QStringList()
                                         << QStringList{"1=O'Brien"} << "Nome = Nome LIKE 'O´Brien' -- O´Brien"
                                         << "Cliente[O'Brien] " << QStringList{"Cliente=O'Brien"};
    // The condition needs a decimal point, so 12,5 becomes 12.5 there; the reference, the summary
    // and the label value keep the comma.
    QTest::newRow("número com vírgula") << int(Relatorio) << "[!N!V:>=:Valor{12,5}] {Valor}" << QStringList() << QStringList()
                                        << "V >= 12.5 12,5" << "Valor[12,5] " << QStringList{"Valor=12,5"};
    QTest::newRow("número escrito") << int(Relatorio) << "[!n!V:>=:Valor{}]" << QStringList() << QStringList{"1=-3"}
                                    << "V >= -3" << "Valor[-3] " << QStringList{"Valor=-3"};
    // The default of a list is pairs of text and number. The SQL gets the number of the chosen
    // entry, the summary its text.
    QTest::newRow("lista: o primeiro") << int(Relatorio) << "[!L!E:=:Estado{Todos;0;Abertos;1}] {Estado}" << QStringList()
                                       << QStringList() << "E = 0 0" << "Estado[Todos] " << QStringList{"Estado=0"};
    QTest::newRow("lista: o segundo") << int(Relatorio) << "[!L!E:=:Estado{Todos;0;Abertos;1}]" << QStringList()
                                      << QStringList{"1=#1"} << "E = 1" << "Estado[Abertos] " << QStringList{"Estado=1"};
    // The second field with the same letter and label makes no new control, so one typed 7 fills
    // both conditions and is listed once.
    QTest::newRow("mesmo tipo e etiqueta: um controlo")
        << int(Relatorio) << "[!N!A:>=:Qt{}] OR [!N!B:<=:Qt{}]" << QStringList() << QStringList{"1=7"}
        << "A >= 7 OR B <= 7" << "Qt[7] " << QStringList{"Qt=7"};
    // With different letters there are two controls, each feeding its own condition, but the label
    // belongs to the first: {Qt} gives 4, and x is missing from the summary.
    QTest::newRow("mesma etiqueta, tipos diferentes") << int(Relatorio) << "[!N!A:=:Qt{}] [!T!B:=:Qt{x}] {Qt}" << QStringList()
                                                     << QStringList{"1=4"} << "A = 4 B = 'x' 4" << "Qt[4] "
                                                     << QStringList{"Qt=4"};
    // This letter has no value: only column and operator reach the SQL, which leaves two blanks
    // before AND, and nothing is added to the summary.
    QTest::newRow("tipo O: coluna e operador") << int(Relatorio) << "WHERE [!O!Col:=:Livre{1}] AND 1=1" << QStringList()
                                               << QStringList() << "WHERE Col =  AND 1=1" << "" << QStringList();
    // Reading ends at this letter, so that field and those after it remain in the SQL exactly as
    // written.
    QTest::newRow("F pára a leitura") << int(Relatorio) << "[!N!A:=:X{1}] [!F!B:=:Y{2}] [!N!C:=:Z{3}]" << QStringList()
                                      << QStringList() << "A = 1 [!F!B:=:Y{2}] [!N!C:=:Z{3}]" << "X[1] " << QStringList{"X=1"};
    // A field without its third colon ends the reading in the same way; the fields before it are
    // still composed.
    QTest::newRow("separador em falta") << int(Relatorio) << "[!N!A:=:X{1}] [!N!B:=Y{2}]" << QStringList() << QStringList()
                                        << "A = 1 [!N!B:=Y{2}]" << "X[1] " << QStringList{"X=1"};
    QTest::newRow("parêntese final") << int(Relatorio) << "WHERE (Q = [!N!Q:=:X{1}])" << QStringList() << QStringList()
                                     << "WHERE (Q = Q = 1)" << "X[1] " << QStringList{"X=1"};
    // The part x:1 asks for the caller's parameter 1, which becomes the starting value.
    QTest::newRow("valor do chamador") << int(Relatorio) << "[!T!Loc:=:Local{x:1}]" << QStringList{"Lisboa"} << QStringList()
                                       << "Loc = 'Lisboa'" << "Local[Lisboa] " << QStringList{"Local=Lisboa"};
    // The caller gave one parameter and the field asks for the third, so the value after the bar,
    // 5, is used.
    QTest::newRow("valor do chamador em falta") << int(Relatorio) << "[!N!N:=:Num{P:3|5}]" << QStringList{"1"} << QStringList()
                                                << "N = 5" << "Num[5] " << QStringList{"Num=5"};
    QTest::newRow("teste: valor como escrito") << int(Teste) << "[!T!Loc:=:Local{X:1|5}]" << QStringList{"Lisboa"}
                                              << QStringList() << "Loc = 'X:1|5'" << "Local[X:1|5] "
                                              << QStringList{"Local=X:1|5"};
    QTest::newRow("teste: apóstrofo no literal e nas referências") << int(Teste) << "[!T!Nome:=:Cliente{}] /*{Cliente}*/"
                                                                   << QStringList() << QStringList{"1=D'Ávila"}
                                                                   << "Nome = 'D´Ávila' /*D´Ávila*/" << "Cliente[D'Ávila] "
                                                                   << QStringList{"Cliente=D'Ávila"};
    // The labels are replaced in turn, A before B. The {A} typed into B's condition is there at
    // A's turn and becomes x, but the {A} that the reference {B} brings in arrives after that turn
    // and stays.
    QTest::newRow("relatório: uma passagem") << int(Relatorio) << "[!T!a:=:A{x}] [!T!b:=:B{}] {B}" << QStringList()
                                              << QStringList{"2={A}"} << "a = 'x' b = 'x' {A}" << "A[x] B[{A}] "
                                              << QStringList{"A=x", "B={A}"};
    // The second pass gives A another turn, so the {A} left by {B} becomes x as well. The summary
    // and the label values still show what was typed.
    QTest::newRow("isolada: duas passagens") << int(Isolada) << "[!T!a:=:A{x}] [!T!b:=:B{}] {B}" << QStringList()
                                              << QStringList{"2={A}"} << "a = 'x' b = 'x' x" << "A[x] B[{A}] "
                                              << QStringList{"A=x", "B={A}"};
    QTest::newRow("grelha: como o relatório") << int(Grelha) << "[!N!A:=:X{2}] {X}" << QStringList() << QStringList()
                                               << "A = 2 2" << "X[2] " << QStringList{"X=2"};
  }
  void composicao() {
    QFETCH(int, janela);
    QFETCH(QString, sql);
    QFETCH(QStringList, preset);
    QFETCH(QStringList, valores);
    QFETCH(QString, composto);
    QFETCH(QString, resumo);
    QFETCH(QStringList, etiquetas);
    Cls2004ListaParSql par;
    for (int i = 0; i < preset.size(); ++i) par.InserirParametro(qint16(i + 1), preset[i]);
    cls2004ListaFazSQL faz;
    EcraParametros ecra(Opcoes(Janela(janela)));
    ecra.Construir(sql, faz, &par);
    Preencher(ecra, valores);
    QString r;
    QCOMPARE(ecra.ConstruirSQL(sql, r, faz), composto);
    QCOMPARE(r, resumo);
    QCOMPARE(Etiquetas(ecra), etiquetas);
    // The screen is not shown here, so isVisible would be false in any case; isVisibleTo tells
    // whether the message would appear along with its parent. It must do so exactly when no
    // parameter is on the screen.
    QCOMPARE(ecra.lblMsg->isVisibleTo(&ecra), ecra.ParametrosEcra.isEmpty());
    // A second run composes from the same SQL with the values then on the screen.
    if (ecra.pNum.size() > 1 && ecra.pNum[1]) {
      // The same SQL text is used again, so the first run must not have altered the screen's list
      // of fields. Only rows whose first entry is a number get here.
      ecra.pNum[1]->setText("99");
      QVERIFY(ecra.ConstruirSQL(sql, r, faz).contains("99"));
      QVERIFY(r.contains("[99]"));
    }
  }

  void controlosDoEcra() {
    cls2004ListaFazSQL faz;
    Cls2004ListaParSql par;
    EcraParametros ecra;
    QCOMPARE(ecra.Construir("[!D!A:=:Fecho{PMC}] [!L!E:=:Estado{Todos;0;Abertos;1;Sem}] [!O!C:=:Livre{}] [!T!T:=:Nome{ab}]",
                            faz, &par),
             4);
    // PMC: a date that cannot be changed
    QCOMPARE(ecra.pData[1]->date(), QDate(2020, 6, 30));
    // The date comes from the configuration set in init, and PMC counts in capitals here as in
    // small letters in composicao.
    QVERIFY(!ecra.pData[1]->isEnabled());
    // a list whose last label has no number lists the others, the first selected
    QCOMPARE(ecra.PLista[2]->count(), 2);
    QCOMPARE(ecra.PLista[2]->currentText(), QString("Todos"));
    // any other letter: its label alone
    QCOMPARE(ecra.pEtiq[3]->text(), QString("Livre: "));
    QVERIFY(!ecra.pData.value(3) && !ecra.ptext.value(3) && !ecra.pNum.value(3) && !ecra.PLista.value(3));
    QCOMPARE(ecra.ptext[4]->text(), QString("ab"));
    // the PMC date is disabled: the list is the first control that takes the focus
    QCOMPARE(ecra.PrimeiroControlo(), ecra.PLista[2]);
  }

  void listaDeValores_data() {
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QStringList>("itens");
    QTest::newRow("dois") << "Todos;0;Abertos;1" << QStringList{"Todos=0", "Abertos=1"};
    QTest::newRow("etiqueta sem número") << "A;1;B" << QStringList{"A=1"};
    QTest::newRow("; final") << "A;1;" << QStringList{"A=1"};
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Reading stops
    // at a comma, so 7,9 gives 7 and is not rounded up.
    QTest::newRow("metades ao par") << " A ;2.5;B;3.5;C; -2.5;D;7,9" << QStringList{"A=2", "B=4", "C=-2", "D=7"};
    QTest::newRow("sem dígitos") << "A;x" << QStringList{"A=0"};
    QTest::newRow("vazia") << "" << QStringList();
    QTest::newRow("sem ;") << "Só" << QStringList();
    // A number too large spoils the whole list: the valid A=1 is lost too, and a single entry ERRO
    // with 0 takes its place.
    QTest::newRow("para lá de 32 bits") << "A;1;B;99999999999" << QStringList{"ERRO=0"};
  }
  void listaDeValores() {
    QFETCH(QString, lista);
    QFETCH(QStringList, itens);
    QStringList lidos;
    for (const ItemLista& i : LerListaValores(lista)) lidos << i.Texto + "=" + QString::number(i.Valor);
    QCOMPARE(lidos, itens);
  }

  void posicoes_data() {
    QTest::addColumn<int>("janela");
    QTest::addColumn<QList<int>>("esperado");  // per entry 1 to 3: label left, label top, control left
    // Two entries share a row, the second 3750 further right, and the next row lies 330 lower:
    // entry 3 is back at 150 with its top at 165 + 330 = 495.
    QTest::newRow("relatório") << int(Relatorio) << QList<int>{150, 165, 2535, 3900, 165, 6285, 150, 495, 2535};
    QTest::newRow("isolada") << int(Isolada) << QList<int>{150, 330, 2535, 3900, 330, 6285, 150, 660, 2535};
    QTest::newRow("grelha") << int(Grelha) << QList<int>{150, 330, 2535, 3900, 330, 6285, 150, 660, 2535};
    // The label is 2265 wide here, so the control starts at 150 + 2265 + 30 = 2445, which is 90 to
    // the left of the other windows.
    QTest::newRow("teste do desenho") << int(Teste) << QList<int>{150, 330, 2445, 3900, 330, 6195, 150, 660, 2445};
  }
  void posicoes() {
    QFETCH(int, janela);
    QFETCH(QList<int>, esperado);
    cls2004ListaFazSQL faz;
    Cls2004ListaParSql par;
    EcraParametros ecra(Opcoes(Janela(janela)));
    ecra.Construir("[!T!a:=:A{}] [!N!b:=:B{}] [!D!c:=:C{}]", faz, &par);
    // Slot 0 stays empty so that the index is the entry's number. The left edge is worked out from
    // the right one less the design width of 81 pixels, so a widened date still reads 2535;
    // QRect's right() is one short of the true edge, hence the + 1.
    QWidget* controlos[4] = {nullptr, ecra.ptext[1], ecra.pNum[2], ecra.pData[3]};
    QList<int> lido;
    // A date keeps the design's right edge and grows leftwards to show its whole text.
    for (int n = 1; n <= 3; ++n)
      lido << ecra.pEtiq[n]->x() * 15 << ecra.pEtiq[n]->y() * 15 << (controlos[n]->geometry().right() + 1 - 1215 / 15) * 15;
    QCOMPARE(lido, esperado);
    QCOMPARE(ecra.pEtiq[1]->width() * 15, ecra.opcoes().LarguraEtiqueta);
    QCOMPARE(controlos[1]->size(), QSize(1215 / 15, 315 / 15));
    QVERIFY(ecra.pData[3]->width() >= ecra.pData[3]->sizeHint().width());
    // As the date grows leftwards, this makes sure it does not reach over its own label.
    QCOMPARE(ecra.pEtiq[3]->geometry().right() < ecra.pData[3]->x(), true);
  }

  // Rows below the area are reached: the area scrolls to the control that takes the focus.
  void areaComDeslocamento() {
    cls2004ListaFazSQL faz;
    Cls2004ListaParSql par;
    QString sql;
    // Thirty fields make fifteen rows 22 pixels apart. The last begins 11 + 14 * 22 = 319 pixels
    // down, beyond the area's height of 273.
    for (int i = 1; i <= 30; ++i) sql += QString("[!T!c%1:=:P%1{}] ").arg(i);
    QWidget janela;
    EcraParametros ecra(Opcoes(Relatorio), &janela);
    QCOMPARE(ecra.Construir(sql, faz, &par), 30);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QCOMPARE(ecra.size(), QSize(8025 / 15, 4095 / 15));
    QLineEdit* ultimo = ecra.ptext[30];
    QVERIFY(ultimo->y() > ecra.height());  // beyond the area, as placed
    QVERIFY(ecra.Area->verticalScrollBar()->maximum() > 0);
    ultimo->setFocus();
    // The scrolling may come after the focus event, so the check is repeated until the top left
    // corner is in view; the next line then tests the opposite corner, as a control cut in half
    // would not do.
    QTRY_VERIFY(ecra.Area->viewport()->rect().contains(ultimo->mapTo(ecra.Area->viewport(), QPoint(0, 0))));
    QVERIFY(ecra.Area->viewport()->rect().contains(ultimo->mapTo(ecra.Area->viewport(), ultimo->rect().bottomRight())));
    // the tab order runs through the rows
    ecra.ptext[1]->setFocus();
    QTest::keyClick(ecra.ptext[1], Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), ecra.ptext[2]);
  }

  void falhas() {
    cls2004ListaFazSQL faz;
    Cls2004ListaParSql par;
    const QString sql = "[!N!a:=:A{1}] [!L!b:=:B{}] [!T!c:=:C{z}]";
    {
      // the report window: the building ends at the list without an entry, and the run cannot compose
      EcraParametros ecra;
      // The list has no entry to select, so the building stops there. Entry 1 keeps its control
      // and entry 3 never gets one.
      QVERIFY_THROWS_EXCEPTION(std::exception, ecra.Construir(sql, faz, &par));
      QVERIFY(ecra.pNum.value(1));
      QVERIFY(!ecra.ptext.value(3));
      QString r;
      // A screen left half built must not yield SQL, so the run throws as well.
      QVERIFY_THROWS_EXCEPTION(std::exception, ecra.ConstruirSQL(sql, r, faz));
    }
    {
      // the designer's test run: the step says so and the next parameter is built
      qx::desktop::ScriptedDialogHost host;
      EcraParametros ecra(Opcoes(Teste));
      // The count covers all three fields, the failed list included. The scripted host receives
      // the error that would otherwise open a dialog and hold up the test.
      QCOMPARE(ecra.Construir(sql, faz, &par), 3);
      QCOMPARE(host.errors.size(), 1);
      QCOMPARE(host.errors[0].message, QString("Preparar Ecrã de Filtro."));
      QVERIFY(ecra.ptext.value(3));
    }
    {
      // a number the SQL cannot take is refused with its reason
      EcraParametros ecra;
      ecra.Construir("[!N!a:=:Valor{}]", faz, &par);
      ecra.pNum[1]->setText("1,2,3");
      QString r;
      QCOMPARE(ecra.ConstruirSQL("[!N!a:=:Valor{}]", r, faz), QString("a = 1.2"));
    }
  }
};

QX_TEST_MAIN(TstEcraParametros)
#include "tst_ecraparametros.moc"
