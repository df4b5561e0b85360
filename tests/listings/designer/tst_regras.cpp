// The designer's rules without widgets: surface arithmetic, the section pane's enable table, the
// standard design, objects, selection, stacking, layout commands and the panes' apply.
#include "Desenhador.h"
#include "QxTest.h"
#include "listings/designer/GeometriaDesenho.h"
#include "platform/desktop/DialogHost.h"

using namespace GeometriaDesenho;

// The tests call the design state directly and then read the element (el), its control (ct) and
// the entry in ListObj, which share the object's number and have to agree. Many set Alterado to
// false just before an action, so that the next check tells whether that action marked the design
// as changed.
class TestRegras : public QObject {
  Q_OBJECT

private slots:
  void pilhaDeBandas() {
    // A new design: sections 1, 5 and 9 visible (1000, 500, 1000 high).
    std::array<Banda, 11> b{};
    // The fields are visible, height, number of columns and column spacing, in that order.
    for (auto& x : b) x = {false, 500, 1, 0};
    b[1] = {true, 1000, 1, 0};
    b[5] = {true, 500, 1, 0};
    b[9] = {true, 1000, 1, 0};
    // A visible band takes a bar of 255 and then its own height, and hidden ones take nothing.
    // Band 1 has its bar at 0 and its zone at 255, ending at 1255; band 5 starts there, has its
    // zone at 1510 and ends at 2010; band 9 has its zone at 2265 and ends at 3265, the total
    // height.
    Pilha p = Empilhar(b, 11000, 15000);
    QCOMPARE(p.bandas[1].topoBarra, 0);
    QCOMPARE(p.bandas[5].topoBarra, 1255);
    QCOMPARE(p.bandas[9].topoBarra, 2010);
    QCOMPARE(p.bandas[1].topoZona, 255);
    QCOMPARE(p.bandas[5].topoZona, 1510);
    QCOMPARE(p.bandas[9].topoZona, 2265);
    QCOMPARE(p.altura, 3265);
    QCOMPARE(p.bandas[1].larguraZona, 11000);
    // The bar takes the 15000 passed as third argument plus 100, while the zone keeps the page's
    // 11000.
    QCOMPARE(p.bandas[1].larguraBarra, 15100);
    QVERIFY(!p.bandas[0].visivel);
    // The detail band is one column wide; no column gives the page and one spacing, a negative count
    // the page.
    const QList<std::tuple<int, double, int>> colunas{{2, 500, 5250}, {3, 0, 3666}, {3, 300, 3466}, {0, 300, 11300},
                                                       {-2, 0, 11000}};
    // The spacings between columns are taken off before dividing, and the fraction is dropped:
    // (11000 - 500) / 2 = 5250, 11000 / 3 = 3666 and (11000 - 2 * 300) / 3 = 3466. With no column
    // the same subtraction adds a spacing, 11000 + 300 = 11300.
    for (const auto& [n, esp, largura] : colunas) {
      b[5] = {true, 500, n, esp};
      QCOMPARE(Empilhar(b, 11000, 15000).bandas[5].larguraZona, largura);
    }
    // Offsets beyond 16 bits go on stacking.
    for (auto& x : b) x = {true, 5000, 1, 0};
    // Ten bands of 255 + 5000 lie above the last bar, which puts it at 52550. A signed 16-bit
    // offset stops at 32767 and would wrap.
    QCOMPARE(Empilhar(b, 11000, 15000).bandas[10].topoBarra, 10 * 5255);
  }

  void regua() {
    // The ruler is 200 longer than the larger argument: 11000 wins in the first call and 15000 in
    // the second.
    QCOMPARE(LarguraRegua(11000, 9000), 11200);
    QCOMPARE(LarguraRegua(11000, 15000), 15200);
    const Regua r = CalcularRegua(11200);
    QCOMPARE(r.numeros.size(), 11);
    for (int k = 0; k < 11; ++k) {
      // The labels advance by 1001 and not by 1000, so the first, "1000", is at 500 and the
      // eleventh, "11000", at 10510.
      QCOMPARE(r.numeros[k].first, 500 + 1001 * k);
      QCOMPARE(r.numeros[k].second, QString::number(1000 * (k + 1)));
    }
    QCOMPARE(r.triangulos.first(), 500);
    QCOMPARE(r.triangulos.last(), 11000);
    // 112 marks ending at 11200 fit one for each 100 starting at 100, with none at zero.
    QCOMPARE(r.tracos.size(), 112);
    QCOMPARE(r.tracos.last(), 11200);
  }

  void layoutDaJanela() {
    EntradaLayout e;
    e.larguraCliente = 15000;
    e.alturaCliente = 12000;
    e.alturaBarras = 420;
    // The title starts below the bars at 420 and runs from 4425 to the client edge, 4425 + 10575 =
    // 15000. The panels follow its 315 of height and a gap of 30: 420 + 315 + 30 = 765.
    const Layout l = CalcularLayout(e);
    QCOMPARE(l.titulo, QRect(4425, 420, 10575, 315));
    QCOMPARE(l.topoPaineis, 765);
    QCOMPARE(l.esquerdaProp, 15000 - 3615 - 30 - 195);
    // The drawing area starts at 765 + 3105 = 3870 and loses 195 on the right and 255 at the
    // bottom, giving 14805 by 7875. The ruler checked below is again 200 longer than that width,
    // 15005.
    QCOMPARE(l.limites, QRect(0, 765 + 3105, 14805, 12000 - 3870 - 255));
    QCOMPARE(l.alturaCabeca, 600);
    QCOMPARE(l.larguraRegua, 15005);
  }

  void tabelaDeSeccoes_data() {
    // The names must match those used by QFETCH and QTEST below, and the rows stream their values
    // in the order of these columns.
    QTest::addColumn<int>("seccao");
    QTest::addColumn<bool>("abas");
    QTest::addColumn<bool>("salto");
    QTest::addColumn<bool>("mudaColunas");
    QTest::addColumn<bool>("numColunas");
    QTest::addColumn<bool>("fazColunas");
    QTest::addColumn<bool>("grupo");
    // Sections 0 and 10, the listing's header and footer, allow a page break and nothing else;
    // sections 1 and 9, the page's, allow nothing at all.
    QTest::newRow("cabeçalho de listagem") << 0 << false << true << false << false << false << false;
    QTest::newRow("cabeçalho de página") << 1 << false << false << false << false << false << false;
    QTest::newRow("roda-pé da página") << 9 << false << false << false << false << false << false;
    QTest::newRow("roda-pé de listagem") << 10 << false << true << false << false << false << false;
    // A group's header (2) and its footer (6) differ in the group flag alone. The details (5) are
    // the one row with a column count, and they have neither the group flag nor fazColunas.
    QTest::newRow("1º grupo") << 2 << true << true << true << false << true << true;
    QTest::newRow("detalhes") << 5 << true << true << true << true << false << false;
    QTest::newRow("roda-pé do 3º grupo") << 6 << true << true << true << false << true << false;
  }
  void tabelaDeSeccoes() {
    QFETCH(int, seccao);
    const HabilitacaoSeccao h = HabilitarSeccao(seccao);
    QTEST(h.separadoresColunasGrupo, "abas");
    QTEST(h.saltoPagina, "salto");
    QTEST(h.mudarColunas, "mudaColunas");
    QTEST(h.numColunas, "numColunas");
    // Two flags are checked as one: a row expecting true needs both, while a row expecting false
    // passes when either is off.
    QTEST(h.fazColunas && h.mudarFazColunas, "fazColunas");
    QTEST(h.grupo, "grupo");
    // This must hold for all the rows, so it needs no column of its own: a new column is offered
    // exactly where it may be changed.
    QCOMPARE(h.novaColuna, h.mudarNovaColuna);
  }

  void desenhoNovo() {
    Desenhador d;
    d.novo();
    EstadoDesenho& e = d.e;
    // The standard design has nine objects. The last one added is the current one, and the current
    // section is the section it lies in.
    QCOMPARE(e.UltimoObjecto, short(9));
    QCOMPARE(e.ObjectoActual, short(9));
    QCOMPARE(e.SeccaoActual, short(9));
    // Building the standard design adds objects but must not count as a change by the user.
    QVERIFY(!e.Alterado);
    // One entry more than there are objects, since entry 0 is "<Base>". That makes an object's
    // number its index in the list.
    QCOMPARE(e.ListObj.size(), size_t(10));
    QCOMPARE(e.ListObj[0].texto, QString("<Base>"));
    QCOMPARE(e.ListObj[1].texto, QString("Campo1(Etiqueta)"));
    QCOMPARE(e.Seccoes[1].Altura(), 1000.0f);
    // One expected object. An empty codigo stands for an object that is not special, which the
    // loop below derives from its first character.
    struct Esperado {
      const char* nome;
      const char* texto;
      const char* codigo;
      short seccao;
      float esquerda, topo, largura;
    };
    const Esperado esperados[] = {
        {"Empresa", "Empresa", "$E", 1, 0, 0, 6000},
        {"Versão", "Versão", "$RL", 1, 8200, 0, 2800},
        {"Nome Listagem", "Nome Listagem", "$NL", 1, 0, 300, 11000},
        {"Parametros", "Parametros", "$P", 1, 0, 730, 11000},
        {"Licença", "Licença", "$LC", 9, 0, 90, 5000},
        {"Emitido", "Emissão:", "", 9, 5500, 90, 900},
        {"Dt.Emissão", "Dt.Emissão", "$D", 9, 6400, 90, 900},
        {"NºPág #", "NºPag.#", "", 9, 9400, 90, 800},
        {"Total Páginas", " de ##", "", 9, 10200, 90, 800},
    };
    for (int n = 1; n <= 9; ++n) {
      // Objects count from 1 and the table from 0.
      const Esperado& x = esperados[n - 1];
      cls2004ListaElemento& o = d.el(n);
      // The accented names are narrow literals, so they are converted as UTF-8 before comparing.
      QCOMPARE(o.nome(), QString::fromUtf8(x.nome));
      QCOMPARE(o.Texto(), QString::fromUtf8(x.texto));
      QCOMPARE(o.TextoSQL(), QString::fromUtf8(x.codigo));
      QCOMPARE(o.Especial(), *x.codigo != 0);
      QCOMPARE(o.Posicao(), x.seccao);
      // The element holds its section and the control its band; both are checked, because moving
      // one without the other would draw the object in the wrong place.
      QCOMPARE(d.ct(n).banda(), int(x.seccao));
      QCOMPARE(o.Esquerda(), x.esquerda);
      QCOMPARE(o.Topo(), x.topo);
      QCOMPARE(o.Largura(), x.largura);
    }
    // The title band: white bold text on blue, 4 points larger, centred both ways.
    cls2004ListaElemento& titulo = d.el(3);
    QCOMPARE(titulo.Altura(), 400.0f);
    QCOMPARE(titulo.CorFundo(), qx::grid::RGBColor(0, 0, 255));
    QCOMPARE(titulo.Cor(), qx::grid::RGBColor(255, 255, 255));
    QVERIFY(titulo.Letra().bold);
    QCOMPARE(titulo.Letra().size, d.el(1).Letra().size + 4);
    QCOMPARE(titulo.alignHoriz(), short(2));
    QCOMPARE(titulo.alignVert(), short(1));
    QCOMPARE(d.el(4).Topo() + d.el(4).Altura(), 1030.0f);
    // The quoted part of a format is literal text, so "Pag. " and " de " are printed around the
    // number that replaces the #.
    QCOMPARE(d.el(8).Formato(), QString("\"Pag. \"#"));
    QCOMPARE(d.el(9).Formato(), QString("\" de \"#"));
    QCOMPARE(d.el(8).TotaisResumo(), short(2));
    QCOMPARE(d.el(9).TotaisTipo(), short(4));
    // The header of a new listing, in both grids.
    QCOMPARE(e.Cabecalho.documento, QString("Nova Listagem"));
    QCOMPARE(e.Cabecalho.versao, QString("1.01.0001"));
    QCOMPARE(e.Cabecalho.titulo, QString("<Nome da Listagem>"));
    for (qx::grid::GridLayout* g : {&e.GridEX1, &d.transferencia}) {
      // A new object for each grid, so that values read from the first cannot make the second
      // pass.
      cls2004ListaProp lido;
      QVERIFY(lido.LoadDadosListagem(*g));
      QCOMPARE(lido.Numero(), 25);
      QCOMPARE(lido.TipoListagem(), short(1));
      QCOMPARE(lido.VerListagem(), short(4));
    }
    // The transfer grid gets the three picture styles, empty.
    QVERIFY(d.transferencia.FormatStyles().Contains("LOGO"));
    QVERIFY(d.transferencia.FormatStyles().Item("LOGO").Picture().ToImage().isNull());
  }

  void novoObjectoEMultiSeleccao() {
    Desenhador d;
    // vazio() still leaves the nine standard objects, which is why the first one added below has
    // number 10.
    d.vazio();
    EstadoDesenho& e = d.e;
    // Starts at true, so the false checked further down must have been passed by the callback when
    // the new object was selected alone.
    bool ferramentas = true;
    e.aoSeleccaoMultipla = [&](bool v) { ferramentas = v; };
    e.Alterado = false;
    e.AdicionarCampo(false);
    const short a = e.UltimoObjecto;
    QCOMPARE(a, short(10));
    QCOMPARE(e.ListObj[size_t(a)].texto, QString("Campo10(Etiqueta)"));
    QVERIFY(e.ListObj[size_t(a)].marcada);
    QCOMPARE(d.el(a).Esquerda(), 30.0f);
    QCOMPARE(d.el(a).Topo(), 30.0f);
    QCOMPARE(d.ct(a).label.BackStyle(), 1);
    QCOMPARE(d.ct(a).label.BackColor(), qx::grid::OleColor(0xFFFFFF));
    // 255 is red in an OLE colour, whose lowest byte is the red part. It marks a selected object,
    // and 0 one that is not selected.
    QCOMPARE(d.ct(a).corForma(), qx::grid::OleColor(255));
    // No section was chosen in this test, so the object falls in the details.
    QCOMPARE(d.ct(a).banda(), 5);
    QVERIFY(e.Alterado);
    QVERIFY(!ferramentas);
    const short b = d.adicionar(0, 0, 100, 100);
    const short c = d.adicionar(0, 0, 100, 100);
    // Adding b and then c moved the single selection on, and a lost its red.
    QCOMPARE(d.ct(a).corForma(), qx::grid::OleColor(0));

    // Ctrl-selections: a selection starts with the object Ctrl-selected; a repeat moves it last.
    e.AlternarSeleccao(a);
    QVERIFY(ferramentas);
    // The order is kept because the last entry is the reference for the alignment commands.
    QCOMPARE(e.Seleccao, QList<short>({a}));
    e.AlternarSeleccao(b);
    // Ctrl-selecting an object again does not take it out: {a, b} becomes {b, a}, and a is now the
    // reference.
    e.AlternarSeleccao(a);
    QCOMPARE(e.Seleccao, QList<short>({b, a}));
    e.AlternarSeleccao(c);
    e.AlternarSeleccao(b);
    QCOMPARE(e.Seleccao, QList<short>({a, c, b}));
    for (short k : {a, b, c}) QCOMPARE(d.ct(k).corForma(), qx::grid::OleColor(255));
    // A plain selection ends it.
    e.SeleccionarObjecto(c);
    QVERIFY(e.Seleccao.isEmpty());
    QVERIFY(!ferramentas);
    QCOMPARE(d.ct(a).corForma(), qx::grid::OleColor(0));
    QCOMPARE(d.ct(c).corForma(), qx::grid::OleColor(255));
  }

  void codigoDeBarras() {
    qx::desktop::ScriptedDialogHost dialogos;
    Desenhador d;
    d.novo();
    EstadoDesenho& e = d.e;
    // The page header refuses a barcode. The request must end with one message and leave no trace:
    // the same last number, the same list and the flag still off.
    e.MostrarSeccao(1);
    e.Alterado = false;
    e.AdicionarCampo(true);
    QCOMPARE(dialogos.messages.size(), 1);
    QCOMPARE(dialogos.messages[0].message, QString("Este tipo de campo só pode ser adiccionado nos detalhes"));
    QCOMPARE(e.UltimoObjecto, short(9));
    QCOMPARE(e.ListObj.size(), size_t(10));
    QVERIFY(!e.Alterado);

    // The section has to be changed before the second attempt, as the details do accept a barcode.
    e.MostrarSeccao(5);
    e.AdicionarCampo(true);
    const short n = e.UltimoObjecto;
    cls2004ListaElemento& o = d.el(n);
    QVERIFY(o.EtiquetaAssociada());
    QCOMPARE(o.Largura(), 1342.0f);
    QCOMPARE(o.Altura(), 630.0f);
    QCOMPARE(o.Etiqueta()->DATA(), QString("0101"));
    QCOMPARE(o.BarType(), short(2));
    QVERIFY(!o.ShowDesc() && o.CheckDigit() && o.MatchFrame());
    QVERIFY(!o.TemBorders());
    QCOMPARE(e.ListObj[size_t(n)].texto, QString("Campo10(Cod.Barra)"));
    // The control holds both a label and a barcode, and exactly one of them is shown.
    QVERIFY(!d.ct(n).labelVisible && d.ct(n).barcodeVisible);
    // Selected alone: its control's background is red; a barcode joining a multi-selection too.
    QCOMPARE(o.Etiqueta()->BackColor(), qx::grid::OleColor(255));
    e.SeleccionarObjecto(1);
    // For a barcode the red is the background of its control, not a shape around it, so
    // deselecting must bring back the element's own colour or the red would stay.
    QCOMPARE(o.Etiqueta()->BackColor(), o.CorFundo());
    // Object 1 starts the multi-selection so that the barcode joins an existing one, which is a
    // different route to red than being selected alone.
    e.AlternarSeleccao(1);
    e.AlternarSeleccao(n);
    QCOMPARE(o.Etiqueta()->BackColor(), qx::grid::OleColor(255));
    e.SeleccionarObjecto(1);
    QCOMPARE(o.Etiqueta()->BackColor(), o.CorFundo());
  }

  void empilhamento() {
    Desenhador d;
    d.vazio();
    EstadoDesenho& e = d.e;
    // Objects 1 to 9 of the standard design, then 10, 11, 12.
    const short a = d.adicionar(0, 0, 10, 10), b = d.adicionar(0, 0, 10, 10), c = d.adicionar(0, 0, 10, 10);
    // The first nine places belong to the standard objects, so the part from index 9 on holds the
    // three added here.
    auto ultimos = [&] { return d.ordem().mid(9); };
    QCOMPARE(ultimos(), QList<short>({a, b, c}));
    // Taking c from last place to first moves the others up by one, so 9 enters the last three.
    e.EnviarParaTras(c);
    QCOMPARE(d.ordem().first(), c);
    QCOMPARE(ultimos(), QList<short>({9, a, b}));
    e.TrazerParaFrente(1);
    QCOMPARE(d.ordem().last(), short(1));
    // The recorded place is the place in the list.
    for (int p = 1; p <= e.UltimoObjecto; ++p) QCOMPARE(d.ct(e.OrdemObjectos[size_t(p)]).lugar(), p);
    // The front-most brought to the front changes nothing but the flag; "<Base>" has no place.
    const QList<short> antes = d.ordem();
    e.Alterado = false;
    e.TrazerParaFrente(1);
    QCOMPARE(d.ordem(), antes);
    QVERIFY(e.Alterado);
    e.Alterado = false;
    // ParaFrente works on the current object, so "<Base>" is made current to test it;
    // TrazerParaFrente gets the number 0 directly. Neither may even set the flag.
    e.ObjectoActual = 0;
    e.ParaFrente();
    e.TrazerParaFrente(0);
    QVERIFY(!e.Alterado);
    // Deleting and restoring keeps the place.
    e.MarcarEntrada(a, false);
    // Deleting marks the entry and keeps the number and the place, which is what lets the object
    // return to the same position.
    QVERIFY(e.Apagado(a));
    e.MarcarEntrada(a, true);
    QVERIFY(!e.Apagado(a));
    QCOMPARE(d.ordem(), antes);
  }

  void alinhamentos_data() {
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QList<float>>("a");  // esquerda, topo, largura, altura of A after
    QTest::addColumn<QList<float>>("b");
    // A (100,100,500,300), B (400,50,800,200), C the reference (1000,600,300,100); A, B, C in order.
    QTest::newRow("ALLEFT") << "ALLEFT" << QList<float>{1000, 100, 500, 300} << QList<float>{1000, 50, 800, 200};
    // The right edge of C is 1000 + 300 = 1300, so A goes to 1300 - 500 = 800 and B to 1300 - 800
    // = 500.
    QTest::newRow("ALRIGHT") << "ALRIGHT" << QList<float>{800, 100, 500, 300} << QList<float>{500, 50, 800, 200};
    QTest::newRow("ALTOP") << "ALTOP" << QList<float>{100, 600, 500, 300} << QList<float>{400, 600, 800, 200};
    // The bottom edge of C is 600 + 100 = 700, so A goes to 700 - 300 = 400 and B to 700 - 200 =
    // 500.
    QTest::newRow("ALBOTTOM") << "ALBOTTOM" << QList<float>{100, 400, 500, 300} << QList<float>{400, 500, 800, 200};
    QTest::newRow("SAMEW") << "SAMEW" << QList<float>{100, 100, 300, 300} << QList<float>{400, 50, 300, 200};
    QTest::newRow("SAMEH") << "SAMEH" << QList<float>{100, 100, 500, 100} << QList<float>{400, 50, 800, 100};
    QTest::newRow("SAMEALL") << "SAMEALL" << QList<float>{100, 100, 300, 100} << QList<float>{400, 50, 300, 100};
  }
  void alinhamentos() {
    QFETCH(QString, comando);
    Desenhador d;
    d.vazio();
    // The arguments are left, top, width and height. The declarations run from left to right, so
    // the numbers rise from a to c.
    const short a = d.adicionar(100, 100, 500, 300), b = d.adicionar(400, 50, 800, 200), c = d.adicionar(1000, 600, 300, 100);
    // C is selected last and so becomes the reference. Another order would change the results
    // expected in the table.
    for (short k : {a, b, c}) d.e.AlternarSeleccao(k);
    d.e.Alterado = false;
    d.e.Alinhar(comando);
    QVERIFY(d.e.Alterado);
    auto medidas = [&](short k) {
      return QList<float>{d.el(k).Esquerda(), d.el(k).Topo(), d.el(k).Largura(), d.el(k).Altura()};
    };
    QTEST(medidas(a), "a");
    QTEST(medidas(b), "b");
    // Whatever the command, the reference itself keeps its place and size.
    QCOMPARE(medidas(c), QList<float>({1000, 600, 300, 100}));
  }

  void alinharSemMultiSeleccaoEPainel() {
    Desenhador d;
    d.vazio();
    const short a = d.adicionar(100, 100, 500, 300), b = d.adicionar(900, 50, 800, 200);
    // One object only: nothing moves, the design is marked changed.
    d.e.AlternarSeleccao(a);
    d.e.Alterado = false;
    d.e.Alinhar("ALLEFT");
    d.e.Encostar(true);
    QCOMPARE(d.el(a).Esquerda(), 100.0f);
    QVERIFY(d.e.Alterado);
    // The pane follows the current object it moved, so that its next apply does not put it back.
    d.e.AlternarSeleccao(b);
    d.e.ObjectoActual = a;
    d.e.MostrarPropriedadesCampo(true);  // a joins again, last: the reference is a
    d.e.AlternarSeleccao(b);             // b is the reference again
    // The pane describes a single object, so a is made current again before aligning; b stays the
    // reference because it is last in the selection.
    d.e.ObjectoActual = a;
    d.e.Alinhar("ALLEFT");
    // 900 is the left edge of b. With the old 100 still in the pane, the apply below would move a
    // back.
    QCOMPARE(d.e.PaneCampo.esquerda, 900.0);
    d.e.AplicarPropriedadesCampo();
    QCOMPARE(d.el(a).Esquerda(), 900.0f);
  }

  void encostar() {
    Desenhador d;
    d.vazio();
    // Left edges 3000, 1000, 1000 (widths 500, 800, 400), selected in that order.
    const short p = d.adicionar(3000, 0, 500, 100), s = d.adicionar(1000, 0, 800, 100), t = d.adicionar(1000, 0, 400, 100);
    for (short k : {p, s, t}) d.e.AlternarSeleccao(k);
    // Objects are packed by position, not by order of selection. s and t share the left edge 1000
    // and both stay there; p goes to the right edge of t, 1000 + 400 = 1400, and not to that of s
    // at 1800.
    d.e.Encostar(true);
    QCOMPARE(d.el(s).Esquerda(), 1000.0f);
    QCOMPARE(d.el(t).Esquerda(), 1000.0f);
    QCOMPARE(d.el(p).Esquerda(), 1400.0f);
    // Vertically: tops 0, 500, 200 with heights 100, 50, 300.
    const short x = d.adicionar(0, 0, 10, 100), y = d.adicionar(0, 500, 10, 50), z = d.adicionar(0, 200, 10, 300);
    // A plain selection first, which ends the previous multi-selection; otherwise p, s and t would
    // be packed vertically along with these.
    d.e.SeleccionarObjecto(x);
    for (short k : {x, y, z}) d.e.AlternarSeleccao(k);
    // By top edge the order is x, z, y: z goes to 0 + 100 = 100 and y to 100 + 300 = 400. The left
    // edges are not touched.
    d.e.Encostar(false);
    QCOMPARE(d.el(x).Topo(), 0.0f);
    QCOMPARE(d.el(z).Topo(), 100.0f);
    QCOMPARE(d.el(y).Topo(), 400.0f);
    QCOMPARE(d.el(y).Esquerda(), 0.0f);
  }

  void teclas() {
    Desenhador d;
    d.vazio();
    EstadoDesenho& e = d.e;
    const short a = d.adicionar(0, 0, 30, 100), b = d.adicionar(50, 0, 200, 100), c = d.adicionar(90, 0, 300, 100);
    // A current object 30 wide: Shift+Left changes nothing at all.
    for (short k : {b, c, a}) e.AlternarSeleccao(k);
    e.ObjectoActual = a;
    e.Alterado = false;
    // A step is 30, so the width of the current object would become 0. The step is then refused
    // for the whole selection, and b keeps its 200 although it had room.
    e.PassoTeclado(true, -1, 0);
    QCOMPARE(d.el(a).Largura(), 30.0f);
    QCOMPARE(d.el(b).Largura(), 200.0f);
    // Shift+Right widens all three once each; moves go below zero; none marks the design changed.
    e.PassoTeclado(true, 1, 0);
    QCOMPARE(d.el(a).Largura(), 60.0f);
    QCOMPARE(d.el(b).Largura(), 230.0f);
    QCOMPARE(d.el(c).Largura(), 330.0f);
    // The pane follows the keyboard too, or its next apply would bring back the old width.
    QCOMPARE(e.PaneCampo.largura, 60.0);
    // Without Shift the step moves instead of resizing. There is no lower limit here: a goes from
    // 0 to -30.
    e.PassoTeclado(false, -1, 0);
    QCOMPARE(d.el(a).Esquerda(), -30.0f);
    QCOMPARE(d.el(b).Esquerda(), 20.0f);
    e.PassoTeclado(false, 0, 1);
    QCOMPARE(d.el(c).Topo(), 30.0f);
    QVERIFY(!e.Alterado);
  }

  void duplicar() {
    Desenhador d;
    d.vazio();
    EstadoDesenho& e = d.e;
    // Nothing selected: only the flag.
    e.Alterado = false;
    const short antes = e.UltimoObjecto;
    e.DuplicarObjectos();
    QCOMPARE(e.UltimoObjecto, antes);
    QVERIFY(e.Alterado);

    const short a = d.adicionar(100, 100, 500, 315), b = d.adicionar(700, 40, 400, 200);
    d.el(b).setCampo("Nome");
    // The picture lives in the control and the flag in the element. The copy is checked for both,
    // since one without the other would lose the image.
    d.ct(a).picture.setPicture(QImage(4, 4, QImage::Format_RGB32));
    d.el(a).setTemImagem(true);
    e.MostrarSeccao(5);
    e.AdicionarCampo(true);
    const short c = e.UltimoObjecto;
    d.el(c).setBarType(0);
    d.el(c).setTexto("ABC");
    // Section 1 is shown before copying, yet the copy of the barcode has to come out in section 5,
    // like its original.
    e.MostrarSeccao(1);
    e.SeleccionarObjecto(a);
    for (short k : {a, b, c}) e.AlternarSeleccao(k);
    e.DuplicarObjectos();
    // The copies are numbered in the order of selection, after the last existing object.
    const short ca = short(c + 1), cb = short(c + 2), cc = short(c + 3);
    QCOMPARE(e.UltimoObjecto, cc);
    // A copy goes right below its original: 100 + 315 = 415 for a and 40 + 200 = 240 for b.
    QCOMPARE(d.el(ca).Topo(), 415.0f);
    QCOMPARE(d.el(cb).Topo(), 240.0f);
    QCOMPARE(d.el(cb).Posicao(), short(1));
    QCOMPARE(d.el(cb).campo(), QString("Nome"));
    // An object with a field is listed by that field in brackets, not by its own name, although
    // the copy does get a new name from its number.
    QCOMPARE(e.ListObj[size_t(cb)].texto, QString("(Nome)"));
    QCOMPARE(d.el(cb).nome(), QStringLiteral("Campo%1").arg(cb));
    // Copies keep their kind: a picture with its picture, a barcode in the detail band.
    QCOMPARE(d.el(ca).Tipo(), short(1));
    QVERIFY(!d.ct(ca).picture.Picture().isNull());
    QVERIFY(d.el(cc).EtiquetaAssociada());
    QCOMPARE(d.el(cc).Etiqueta()->DATA(), QString("ABC"));
    QCOMPARE(d.el(cc).Posicao(), short(5));
    // The last copy joins the selection as its reference; the others stay unselected.
    QCOMPARE(e.Seleccao, QList<short>({a, b, c, cc}));
    QCOMPARE(e.ObjectoActual, cc);
    QCOMPARE(d.ct(ca).corForma(), qx::grid::OleColor(0));
  }

  void largarNumaBanda() {
    Desenhador d;
    d.vazio();
    EstadoDesenho& e = d.e;
    e.MostrarSeccao(1);
    const short a = d.adicionar(0, 0, 500, 300);
    const QList<short> ordem = d.ordem();
    // A multi-selection is set up first, for the drop to clear.
    e.AlternarSeleccao(1);
    e.AlternarSeleccao(a);
    e.Alterado = false;
    // The drop point is (1000, 300) and the object was held 150 and 45 in from its corner, so its
    // corner goes to 1000 - 150 = 850 and 300 - 45 = 255.
    e.Largar(a, 5, 1000, 300, 150, 45);
    QCOMPARE(d.el(a).Esquerda(), 850.0f);
    QCOMPARE(d.el(a).Topo(), 255.0f);
    QCOMPARE(d.el(a).Posicao(), short(5));
    QCOMPARE(d.ct(a).banda(), 5);
    // The control has to follow the element, in position as well as in band.
    QCOMPARE(d.ct(a).frame.Left(), 850.0f);
    QCOMPARE(e.SeccaoActual, short(5));
    QVERIFY(e.Seleccao.isEmpty());
    QCOMPARE(e.ObjectoMarcado, a);
    QVERIFY(e.Alterado);
    // Changing band does not change the stacking order.
    QCOMPARE(d.ordem(), ordem);
  }

  void aplicarPainelDeCampo() {
    Desenhador d;
    d.vazio();
    EstadoDesenho& e = d.e;
    const short a = d.adicionar(0, 0, 500, 300);
    d.el(a).setLinha(true);
    d.el(a).setCampo("Valor");
    e.ObjectoActual = a;
    // With false the pane just shows the current object; with true, as used in an earlier test,
    // the object also joins the multi-selection.
    e.MostrarPropriedadesCampo(false);
    // A field with a line shows the line unticked; apply writes it off.
    QVERIFY(!e.PaneCampo.linha);
    // The field name is trimmed when applied, and the list entry is built from the trimmed name.
    // The rotation is stored as a whole number: 2.5 gives 2.
    e.PaneCampo.campo = "  Preco  ";
    e.PaneCampo.rotacao = 2.5;
    e.AplicarPropriedadesCampo();
    QCOMPARE(d.el(a).campo(), QString("Preco"));
    QVERIFY(!d.el(a).Linha());
    QCOMPARE(d.el(a).Rotacao(), short(2));
    QCOMPARE(e.ListObj[size_t(a)].texto, QString("(Preco)"));
    // Picture ticked with a field named: a picture.
    e.PaneCampo.imagem = true;
    e.AplicarPropriedadesCampo();
    QCOMPARE(d.el(a).Tipo(), short(1));
    QVERIFY(d.ct(a).picture.Visible());
    QCOMPARE(e.ListObj[size_t(a)].texto, QStringLiteral("Campo%1(Imagem)").arg(a));
    // A line without a field.
    e.PaneCampo.imagem = false;
    // A blank name counts as no field, so this time the line is kept and the entry goes back to
    // the object's name.
    e.PaneCampo.campo = " ";
    e.PaneCampo.linha = true;
    e.AplicarPropriedadesCampo();
    QVERIFY(d.el(a).Linha());
    QCOMPARE(e.ListObj[size_t(a)].texto, QStringLiteral("Campo%1(Etiqueta)").arg(a));

    // "<Base>" applied: later objects take it, existing ones keep theirs.
    e.ObjectoActual = 0;
    e.MostrarPropriedadesCampo(false);
    e.PaneCampo.corFundo = qx::grid::RGBColor(0, 255, 0);
    e.PaneCampo.alignHoriz = 2;
    e.PaneCampo.visivel = 3;
    e.AplicarPropriedadesCampo();
    const short novo = d.adicionar(0, 0, 10, 10);
    QCOMPARE(d.el(novo).CorFundo(), qx::grid::RGBColor(0, 255, 0));
    QCOMPARE(d.el(novo).alignHoriz(), short(2));
    QCOMPARE(d.el(novo).Visivel(), short(3));
    // The object that already existed keeps its white background.
    QCOMPARE(d.el(a).CorFundo(), qx::grid::OleColor(0xFFFFFF));
  }

  void aplicarSeccao() {
    Desenhador d;
    d.novo();
    EstadoDesenho& e = d.e;
    e.MostrarSeccao(1);
    e.PaneSeccao.visivel = false;
    e.Alterado = false;
    // Sections 1 and 9, the page's header and footer, share their visibility: hiding the first
    // hides the second, and showing the second below brings back the first.
    e.AplicarSeccao(1);
    QVERIFY(!e.Seccoes[1].Visivel() && !e.Seccoes[9].Visivel());
    QVERIFY(e.Alterado);
    // The pane is filled for section 9 before it is changed, so that the apply writes that
    // section's own values.
    e.MostrarSeccao(9);
    e.PaneSeccao.visivel = true;
    e.AplicarSeccao(9);
    QVERIFY(e.Seccoes[1].Visivel() && e.Seccoes[9].Visivel());
    // The detail pairs with itself; column counts round half to even.
    e.MostrarSeccao(5);
    e.PaneSeccao.visivel = false;
    // Two values are needed to tell the rounding: always rounding halves up would turn 2.5 into 3,
    // and truncating would turn 3.5 into 3.
    for (const auto& [digitado, guardado] : QList<QPair<double, short>>{{2.5, 2}, {3.5, 4}}) {
      e.PaneSeccao.numColunas = digitado;
      e.AplicarSeccao(5);
      QCOMPARE(e.Seccoes[5].NumeroColunas(), guardado);
    }
    // The detail section is hidden alone, and the page header stays visible.
    QVERIFY(!e.Seccoes[5].Visivel() && e.Seccoes[1].Visivel());
    // A width typed and not applied is dropped when another section is chosen.
    e.Pagina.largura = 12000;
    e.EscolherSeccao(2);
    QCOMPARE(e.Pagina.largura, 11000.0);
    e.Pagina.largura = 12000;
    e.AplicarPaginaESeccao();
    QCOMPARE(e.LarguraPagina, 12000.0f);
  }

  void objectosPredefinidos() {
    Desenhador d;
    d.vazio();
    EstadoDesenho& e = d.e;
    // One predefined object: the number passed to InserirTotalizador and the values the object
    // must then have.
    struct Caso {
      int tipo;
      const char* nome;
      const char* texto;
      short resumo, tipoTotal;
      float largura;
      short alinhamento;
      const char* formato;
    };
    const Caso casos[] = {
        {0, "Totalizador", "Totalizador", 2, 3, 2000, 1, "#,##0.00"},
        {1, "Total Páginas", "T.Pag.", 0, 4, 800, 0, ""},
        {2, "NºPágina", "NºPag.", 2, 4, 2685, 2, ""},
    };
    for (const Caso& c : casos) {
      e.InserirTotalizador(c.tipo);
      cls2004ListaElemento& o = d.el(e.UltimoObjecto);
      QCOMPARE(o.nome(), QString::fromUtf8(c.nome));
      QCOMPARE(o.Texto(), QString::fromUtf8(c.texto));
      QCOMPARE(o.TotaisResumo(), c.resumo);
      QCOMPARE(o.TotaisTipo(), c.tipoTotal);
      QCOMPARE(o.Largura(), c.largura);
      QCOMPARE(o.alignHoriz(), c.alinhamento);
      QCOMPARE(o.Formato(), QString::fromUtf8(c.formato));
      QCOMPARE(o.Posicao(), short(5));
    }
    // Number 3 inserts two objects in one call, so the pair is at s - 1 and s. They stand side by
    // side at the same height, the second 800 to the right of the first (30 + 800 = 830), and the
    // second ends up current.
    e.InserirTotalizador(3);
    const short s = e.UltimoObjecto;
    QCOMPARE(d.el(s - 1).Esquerda(), 30.0f);
    QCOMPARE(d.el(s).Esquerda(), 830.0f);
    QCOMPARE(d.el(s).Topo(), 30.0f);
    QCOMPARE(d.el(s).Texto(), QString(" de ##"));
    QCOMPARE(e.ObjectoActual, s);

    // Company data: widths by key; the telephones as the report knows them.
    for (const auto& [chave, texto, codigo, largura] :
         QList<std::tuple<QString, QString, QString, float>>{{"NC", "Nº Contribuinte", "$NC", 2000},
                                                             {"D", "Data do Sistema", "$D", 1000},
                                                             {"TE", "Telefones", "$T", 5000}}) {
      e.InserirEmpresa(chave, texto);
      cls2004ListaElemento& o = d.el(e.UltimoObjecto);
      // The code is "$" and the key for "NC" and "D", but the key "TE" gives "$T", so it cannot be
      // formed from the key alone.
      QCOMPARE(o.TextoSQL(), codigo);
      QVERIFY(o.Especial());
      // The text passed in becomes both the label and the name of the object.
      QCOMPARE(o.Texto(), texto);
      QCOMPARE(o.nome(), texto);
      QCOMPARE(o.Largura(), largura);
    }
  }

  void novoMapaPerguntaAntes() {
    qx::desktop::ScriptedDialogHost dialogos;
    Desenhador d;
    d.vazio();
    d.e.MostrarSeccao(5);
    // A barcode is added so that the design differs from the standard one and has something to
    // lose.
    d.e.AdicionarCampo(true);
    d.e.NomeFicheiro = "x.ZNV";
    // No keeps the design.
    dialogos.answerMessage(false);
    // The answer must be queued before the call. A refusal returns false and leaves the tenth
    // object in place.
    QVERIFY(!d.e.NovoMapa());
    QCOMPARE(d.e.UltimoObjecto, short(10));
    dialogos.answerMessage(true);
    QVERIFY(d.e.NovoMapa());
    QCOMPARE(dialogos.messages.last().message, QString("Ignora as alterações efectuadas no Mapa."));
    QCOMPARE(d.e.UltimoObjecto, short(9));
    // The surface is counted as well as the state, because the control of the barcode has to go
    // along with its element.
    QCOMPARE(d.superficie.numeroObjectos(), 9);
    // The file name set above must be dropped, so that the new design is not tied to the old file.
    QVERIFY(d.e.NomeFicheiro.isEmpty());
    QCOMPARE(d.e.NomeListagem, QString("<Nome da Listagem>"));
    QVERIFY(!d.e.TemListagem && !d.e.Alterado);
    QCOMPARE(d.e.ListObj[0].texto, QString("<Base>"));
  }
};

// As the class is declared in this .cpp, its moc output is included after it.
QX_TEST_MAIN(TestRegras)
#include "tst_regras.moc"
