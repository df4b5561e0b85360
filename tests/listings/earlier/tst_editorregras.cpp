// The earlier designer's rules where they differ from the page designer's, whose state it shares
// (headless): keyboard steps mark the design changed, the field pane refuses sizes and rotations
// that cannot stand, a header keeps the kind and version it was read with, a barcode of a design
// from the page designer is read as the label it stands on; and the scroll bars' sizing it keeps.
#include "../designer/Desenhador.h"
#include "QxTest.h"
#include "listings/designer/GeometriaDesenho.h"
#include "platform/desktop/DialogHost.h"

class TestEditorRegras : public QObject {
  Q_OBJECT

private slots:
  void tecladoMarcaAlterado_data() {
    QTest::addColumn<bool>("anterior");
    QTest::newRow("editor anterior: alterado") << true;
    QTest::newRow("desenhador: como estava") << false;
  }
  void tecladoMarcaAlterado() {
    QFETCH(bool, anterior);
    Desenhador d(anterior ? OpcoesDesenhador::Anterior() : OpcoesDesenhador::Actual());
    d.vazio();
    const short estreito = d.adicionar(100, 100, 30, 250);
    const short outro = d.adicionar(500, 100, 30, 250);
    d.e.AlternarSeleccao(outro);
    d.e.AlternarSeleccao(estreito);
    d.e.ObjectoActual = estreito;
    d.e.Alterado = false;
    // Shift+Left on the current object 30 wide: nothing changes, nothing is marked.
    d.e.PassoTeclado(true, -1, 0);
    QCOMPARE(d.el(estreito).Largura(), 30.f);
    QCOMPARE(d.el(outro).Largura(), 30.f);
    QVERIFY(!d.e.Alterado);
    // Ctrl+Down moves the selection.
    d.e.PassoTeclado(false, 0, 1);
    QCOMPARE(d.el(estreito).Topo(), 130.f);
    QCOMPARE(d.el(outro).Topo(), 130.f);
    QCOMPARE(d.e.Alterado, anterior);
  }

  void painelRecusaDimensoes_data() {
    QTest::addColumn<double>("largura");
    QTest::addColumn<double>("altura");
    QTest::addColumn<double>("rotacao");
    QTest::addColumn<bool>("aceite");
    QTest::newRow("largura negativa") << -30.0 << 250.0 << 0.0 << false;
    QTest::newRow("altura negativa") << 1000.0 << -1.0 << 0.0 << false;
    QTest::newRow("rotação acima de 16 bits") << 1000.0 << 250.0 << 32768.0 << false;
    QTest::newRow("rotação abaixo de 16 bits") << 1000.0 << 250.0 << -32769.0 << false;
    QTest::newRow("nos limites") << 0.0 << 0.0 << 32767.0 << true;
    QTest::newRow("rotação arredondada ao limite") << 1000.0 << 250.0 << -32768.4 << true;
  }
  void painelRecusaDimensoes() {
    QFETCH(double, largura);
    QFETCH(double, altura);
    QFETCH(double, rotacao);
    QFETCH(bool, aceite);
    Desenhador d(OpcoesDesenhador::Anterior());
    d.vazio();
    const short n = d.adicionar(100, 100, 1000, 250);
    d.e.ObjectoActual = n;
    d.e.MostrarPropriedadesCampo(false);
    d.e.Alterado = false;
    d.e.PaneCampo.texto = "Outro texto";
    d.e.PaneCampo.largura = largura;
    d.e.PaneCampo.altura = altura;
    d.e.PaneCampo.rotacao = rotacao;
    QCOMPARE(d.e.AplicarPropriedadesCampo(), aceite);
    QCOMPARE(d.e.Alterado, aceite);
    QCOMPARE(d.el(n).Texto(), aceite ? QString("Outro texto") : QString("Campo%1").arg(n));
    QCOMPARE(d.el(n).Largura(), float(aceite ? largura : 1000));
    QCOMPARE(d.el(n).Rotacao(), short(aceite ? std::nearbyint(rotacao) : 0));
  }

  void cabecalhoGuardaTipoEVersao_data() {
    QTest::addColumn<bool>("anterior");
    QTest::addColumn<short>("versao");
    QTest::newRow("editor anterior: a versão lida") << true << short(3);
    QTest::newRow("desenhador: a versão actual") << false << short(4);
  }
  void cabecalhoGuardaTipoEVersao() {
    QFETCH(bool, anterior);
    QFETCH(short, versao);
    qx::desktop::ScriptedDialogHost dialogos;
    Desenhador origem;
    origem.novo(7, "Clientes");
    QVERIFY(origem.e.GuardarParaGestor());
    cls2004ListaProp p;
    p.LoadDadosListagem(origem.transferencia);
    p.setVerListagem(3);
    p.SaveDadosListagem(origem.transferencia, p.Tabela());

    Desenhador d(anterior ? OpcoesDesenhador::Anterior() : OpcoesDesenhador::Actual());
    d.transferencia = origem.transferencia;
    d.e.NumListagem = 7;
    d.e.TemListagem = true;
    d.e.Carregar();
    QVERIFY(d.e.GuardarParaGestor());
    cls2004ListaProp lido;
    lido.LoadDadosListagem(d.transferencia);
    QCOMPARE(lido.VerListagem(), versao);
    QCOMPARE(lido.TipoListagem(), short(1));
    QVERIFY(dialogos.errors.isEmpty());
  }

  void codigoDeBarrasLidoComoEtiqueta() {
    qx::desktop::ScriptedDialogHost dialogos;
    Desenhador origem;
    origem.vazio();
    origem.e.AdicionarCampo(true);
    const short codigo = origem.e.UltimoObjecto;
    origem.el(codigo).setTexto("560123456789");
    QVERIFY(origem.e.GuardarParaGestor());

    Desenhador d(OpcoesDesenhador::Anterior());
    d.transferencia = origem.transferencia;
    d.e.TemListagem = true;
    d.e.Carregar();
    const short n = d.e.UltimoObjecto;
    QCOMPARE(d.el(n).Texto(), QString("560123456789"));
    QVERIFY(!d.el(n).EtiquetaAssociada());
    QVERIFY(d.ct(n).labelVisible);
    QVERIFY(!d.ct(n).codigo());
    QVERIFY(d.e.GuardarParaGestor());
    Cls2004ListaObjecto o;
    o.setGrelha(&d.transferencia);
    QVERIFY(o.SetColumn(short(11 + n)));
    QVERIFY(!o.CodBarras());
    QCOMPARE(o.Texto(), QString("560123456789"));
  }

  void barrasDeslocamento() {
    using namespace GeometriaDesenho;
    Deslocamento antes;
    antes.horizontal.pequena = 7;
    antes.horizontal.grande = 9;
    // A page 5000 high in a canvas of 3600 under a ruler of 600 (range 2000); band title at 1200 on a
    // page frame scrolled to -300. The page 30 twips wider than the canvas can hold.
    Deslocamento d = AjustarBarrasDeslocamento(antes, 5000, 3600, 600, 1200, -300, 11000, 11070);
    QVERIFY(d.vertical.activa);
    QCOMPARE(d.vertical.maximo, 2000);
    QCOMPARE(d.vertical.pequena, 21);
    QCOMPARE(d.vertical.grande, 201);
    QCOMPARE(d.vertical.valor, 900);
    QVERIFY(d.horizontal.activa);
    QCOMPARE(d.horizontal.maximo, 30);
    QCOMPARE(d.horizontal.grande, 3);
    QCOMPARE(d.horizontal.pequena, 7);   // 30 / 100 rounds to 0, which the bar refuses
    // Nothing to scroll: both disabled, their settings as they were.
    d = AjustarBarrasDeslocamento(antes, 2000, 3600, 600, 0, 0, 11000, 15000);
    QVERIFY(!d.vertical.activa && !d.horizontal.activa);
    QCOMPARE(d.horizontal.pequena, 7);
  }
};

QX_TEST_MAIN(TestEditorRegras)
#include "tst_editorregras.moc"
