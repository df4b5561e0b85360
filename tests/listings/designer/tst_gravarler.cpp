// Writing a design into the transfer grid and into listing files, and reading it back onto the
// canvas: the stored form, the same live design after a round trip, and readings that fail whole.
#include <QFile>
#include <cmath>

#include "Desenhador.h"
#include "QxTest.h"
#include "listings/designer/GeometriaDesenho.h"
#include "listings/model/Cls2004ListaObjecto.h"
#include "listings/model/cls2004ListaObjSeccao.h"
#include "platform/desktop/DialogHost.h"

namespace {

QImage Figura(QColor cor) {
  QImage img(8, 6, QImage::Format_ARGB32);
  img.fill(cor);
  return img;
}

// The standard design with every kind of object and non-default section and page settings:
// object 1 deleted, object 2 brought to the front.
struct Exemplo {
  short rotulo = 0, campo = 0, figura = 0, figuraCampo = 0, codigo = 0;
};

Exemplo Preparar(Desenhador& d) {
  EstadoDesenho& e = d.e;
  d.novo(12, "Vendas do mês");
  Exemplo x;
  e.MostrarSeccao(2);
  e.PaneSeccao.visivel = true;
  e.PaneSeccao.altura = 700;
  e.PaneSeccao.campo = "Cliente";
  e.PaneSeccao.repetir = 3;
  e.PaneSeccao.juntoCom = 2;
  e.PaneSeccao.espColunas = 2.5;
  e.PaneSeccao.manterJunto = true;
  e.AplicarSeccao(2);
  e.Pagina.orientacao = 1;
  e.Pagina.margemSuperior = 400;
  e.Pagina.margemEsquerda = 500;
  e.Pagina.margemInferior = 600;
  e.MostrarSeccao(5);
  e.Pagina.largura = 12000;
  e.PaneSeccao.numColunas = 2;
  e.PaneSeccao.espColunas = 3.5;
  e.AplicarPaginaESeccao();
  x.rotulo = d.adicionar(100, 10, 1500, 250);
  d.el(x.rotulo).setTexto("Total geral");
  d.el(x.rotulo).setTotaisTipo(1);
  d.el(x.rotulo).setVisivel(7);
  x.campo = d.adicionar(1700, 10, 2000, 250);
  d.el(x.campo).setCampo("Nome");
  d.el(x.campo).setFormato("FM");
  d.el(x.campo).setTransparente(true);
  qx::grid::FontSpec f = d.el(x.campo).Letra();
  f.name = "Courier New";
  f.setSize(11.5);
  f.italic = true;
  f.charset = 2;
  d.el(x.campo).setLetra(f);
  x.figura = d.adicionar(4000, 0, 600, 400);
  d.ct(x.figura).picture.setPicture(Figura(Qt::red));
  d.el(x.figura).setTemImagem(true);
  x.figuraCampo = d.adicionar(5000, 0, 600, 400);
  d.ct(x.figuraCampo).picture.setPicture(Figura(Qt::blue));
  d.el(x.figuraCampo).setCampo("Foto");
  d.el(x.figuraCampo).setTemImagem(true);
  e.AdicionarCampo(true);
  x.codigo = e.UltimoObjecto;
  d.el(x.codigo).setBarType(10);
  d.el(x.codigo).setTexto("560123456789");
  d.el(x.codigo).setShowDesc(true);
  d.el(x.codigo).setBarHeight(12.5f);
  e.MarcarEntrada(1, false);
  e.TrazerParaFrente(2);
  e.GridEX1.FormatStyles().Add("LOGO").setPicture(qx::grid::Picture::FromImage(Figura(Qt::green)));
  return x;
}

// What a reading shows, in one text per object and section (for comparing two designs).
QStringList Vista(Desenhador& d) {
  QStringList v;
  EstadoDesenho& e = d.e;
  for (int i = 0; i <= 10; ++i) {
    const cls2004ListaSeccao& s = e.Seccoes[size_t(i)];
    v << QStringLiteral("S%1 %2 %3 %4 %5 %6 %7 %8").arg(i).arg(s.Visivel()).arg(s.Altura()).arg(s.campo()).arg(s.Repetir())
             .arg(s.NumeroColunas()).arg(std::nearbyint(s.EspacoColunas())).arg(s.ManterJunto());
  }
  v << QStringLiteral("P %1 %2 %3 %4 %5").arg(e.LarguraPagina).arg(e.Pagina.margemSuperior).arg(e.Pagina.margemEsquerda)
           .arg(e.Pagina.margemInferior).arg(e.Pagina.orientacao);
  for (int p = 1; p <= e.UltimoObjecto; ++p) {
    const short k = e.OrdemObjectos[size_t(p)];
    if (e.Apagado(k)) continue;
    cls2004ListaElemento& o = d.el(k);
    const qx::grid::FontSpec f = o.Letra();
    v << QStringLiteral("%1|%2|%3|%4|%5 %6 %7 %8|%9|%10|%11|%12 %13 %14|%15|%16|%17")
             .arg(o.nome(), o.Texto(), o.campo(), o.TextoSQL())
             .arg(o.Esquerda()).arg(o.Topo()).arg(o.Largura()).arg(o.Altura())
             .arg(o.Posicao()).arg(o.Tipo()).arg(o.EtiquetaAssociada())
             .arg(f.name).arg(f.size).arg(f.charset)
             .arg(o.Visivel()).arg(o.TotaisTipo()).arg(o.Formato());
  }
  return v;
}

} // namespace

class TestGravarLer : public QObject {
  Q_OBJECT

private slots:
  void gravarNaTransferencia() {
    Desenhador d;
    const Exemplo x = Preparar(d);
    const short total = d.e.UltimoObjecto;
    QVERIFY(d.e.GuardarParaGestor());
    const qx::grid::GridLayout& g = d.transferencia;
    // Sections E1..E11, then one column per stored object without gaps, back to front.
    QCOMPARE(g.Columns().Count(), 11 + total - 1);
    for (int i = 1; i <= g.Columns().Count(); ++i) {
      QCOMPARE(g.Columns().Item(i).Key(), QStringLiteral("E%1").arg(i));
      QVERIFY(g.FormatStyles().Contains(QStringLiteral("F%1").arg(i)));
    }
    qx::grid::GridLayout copia = g;
    Cls2004ListaObjecto o;
    o.setGrelha(&copia);
    QVERIFY(o.SetColumn(12));
    QCOMPARE(o.nome(), d.el(3).nome());  // object 1 deleted, object 2 in front
    QVERIFY(o.SetColumn(short(copia.Columns().Count())));
    QCOMPARE(o.nome(), d.el(2).nome());
    cls2004ListaObjSeccao s;
    s.setGrelha(&copia);
    for (short n = 1; n <= 11; ++n) {
      QVERIFY(s.SetColumn(n));
      QCOMPARE(s.Orientacao(), short(1));
      QCOMPARE(s.Largura(), 12000.0f);
      QCOMPARE(s.Inferior(), 600.0f);
    }
    QVERIFY(s.SetColumn(3));
    QCOMPARE(s.EspColunas(), short(2));
    QVERIFY(s.SetColumn(6));
    QCOMPARE(s.EspColunas(), short(4));
    // The picture of a picture object without a field travels; one with a field does not.
    auto figuraDe = [&](short k) {
      const int coluna = 11 + int(d.ordem().indexOf(k));  // object 1 (deleted) is not stored
      return g.FormatStyles().Item(QStringLiteral("F%1").arg(coluna)).Picture().ToImage();
    };
    QVERIFY(!figuraDe(x.figura).isNull());
    QVERIFY(figuraDe(x.figuraCampo).isNull());
    QVERIFY(!g.FormatStyles().Item("LOGO").Picture().ToImage().isNull());
    // Writing changes nothing of the live design: the deleted object can come back.
    QVERIFY(d.e.Apagado(1));
    d.e.MarcarEntrada(1, true);
    QVERIFY(d.e.GuardarParaGestor());
    QCOMPARE(d.transferencia.Columns().Count(), 11 + total);
  }

  void idaEVoltaPelaTransferencia() {
    Desenhador d;
    const Exemplo x = Preparar(d);
    QVERIFY(d.e.GuardarParaGestor());
    const QString escrito = d.transferencia.LayoutString();
    const QStringList vista = Vista(d);

    Desenhador lido;
    lido.transferencia = d.transferencia;
    lido.e.NumListagem = 12;
    lido.e.TemListagem = true;
    lido.e.ObjectoActual = 40;
    lido.e.Carregar();
    EstadoDesenho& e = lido.e;
    QVERIFY(!e.Alterado);
    QVERIFY(e.NomeFicheiro.isEmpty());
    QCOMPARE(e.UltimoObjecto, short(d.e.UltimoObjecto - 1));
    QCOMPARE(lido.ordem().size(), int(e.UltimoObjecto));
    for (int n = 1; n <= e.UltimoObjecto; ++n) {
      QCOMPARE(lido.ordem()[n - 1], short(n));
      QCOMPARE(lido.ct(n).lugar(), n);
    }
    QCOMPARE(e.ObjectoMarcado, e.UltimoObjecto);
    QCOMPARE(e.ObjectoActual, short(0));
    QCOMPARE(e.SeccaoActual, short(1));
    QCOMPARE(Vista(lido).join('\n'), vista.join('\n'));
    QCOMPARE(lido.sqlPedidos.size(), 1);
    QCOMPARE(e.Cabecalho.titulo, QString("Vendas do mês"));
    // The short list texts of a reading.
    const QStringList textos = [&] {
      QStringList t;
      for (const EntradaObjecto& x : e.ListObj) t << x.texto;
      return t;
    }();
    QVERIFY(textos.contains("(Nome)"));
    QVERIFY(textos.contains(QStringLiteral("Campo%1(Img)").arg(x.figura)));
    QVERIFY(textos.contains(QStringLiteral("Campo%1(Etq)").arg(x.rotulo)));
    // The barcode on the detail band with its data and its font.
    const short codigo = e.UltimoObjecto - 1;
    QVERIFY(lido.el(codigo).EtiquetaAssociada());
    QCOMPARE(lido.el(codigo).Etiqueta()->DATA(), QString("560123456789"));
    QCOMPARE(lido.el(codigo).BarType(), short(10));
    QVERIFY(lido.ct(codigo).barcodeVisible && !lido.ct(codigo).labelVisible);
    // Written again, the same grid.
    QVERIFY(e.GuardarParaGestor());
    QCOMPARE(lido.transferencia.LayoutString(), escrito);
  }

  void idaEVoltaPorFicheiro() {
    qx::desktop::ScriptedDialogHost dialogos;
    Desenhador d;
    const Exemplo x = Preparar(d);
    const QString pedido = qxtest::scratchPath("Vendas.znv");
    dialogos.answerFile(pedido);
    QVERIFY(d.e.GuardarFicheiro(false));
    const QString nome = qxtest::scratchPath("Vendas.ZNV");
    QCOMPARE(d.e.NomeFicheiro, nome);
    QCOMPARE(d.e.Cabecalho.documento, nome);
    QVERIFY(QFile::exists(nome));
    QVERIFY(!QFile::exists(pedido));
    QVERIFY(!d.e.Alterado);
    // "&Guardar" again writes there without asking.
    d.e.Alterado = true;
    QVERIFY(d.e.GuardarFicheiro(false));
    QCOMPARE(dialogos.files.size(), 1);
    // The file keeps the picture of the picture object with a field; the transfer grid too holds
    // the listing's pictures.
    qx::grid::GridLayout ficheiro;
    ficheiro.LoadLayoutFile(nome);
    const int coluna = 11 + int(d.ordem().indexOf(x.figuraCampo));
    QVERIFY(!ficheiro.FormatStyles().Item(QStringLiteral("F%1").arg(coluna)).Picture().ToImage().isNull());
    QVERIFY(!ficheiro.FormatStyles().Item("LOGO").Picture().ToImage().isNull());
    QVERIFY(!d.transferencia.FormatStyles().Item("LOGO").Picture().ToImage().isNull());

    // Opened, the file chosen is read as it is named.
    Desenhador aberto;
    aberto.novo(7);
    dialogos.answerFile(nome);
    QVERIFY(aberto.e.AbrirFicheiro());
    QCOMPARE(aberto.e.NomeFicheiro, nome);
    QCOMPARE(aberto.e.Cabecalho.documento, nome);
    QCOMPARE(Vista(aberto).join('\n'), Vista(d).join('\n'));
    QCOMPARE(aberto.e.Cabecalho.numero, 7.0);  // the window's number stays
    QVERIFY(!aberto.ct(aberto.e.OrdemObjectos[size_t(coluna - 11)]).picture.Picture().isNull());
    // Saved again at once, its pictures stay.
    QVERIFY(aberto.e.GuardarFicheiro(false));
    ficheiro.LoadLayoutFile(nome);
    QVERIFY(!ficheiro.FormatStyles().Item("LOGO").Picture().ToImage().isNull());

    // "Guardar Como" cancelled changes nothing.
    dialogos.cancelFile();
    aberto.e.Alterado = true;
    QVERIFY(!aberto.e.GuardarFicheiro(true));
    QCOMPARE(aberto.e.NomeFicheiro, nome);
    QVERIFY(aberto.e.Alterado);
  }

  void leituraFalhadaNaoMudaNada_data() {
    QTest::addColumn<QString>("estrago");
    QTest::newRow("orientação 2") << "orientacao";
    QTest::newRow("secção mais alta do que a caixa aceita") << "altura";
    QTest::newRow("objecto na secção 11") << "seccao";
    QTest::newRow("ficheiro truncado") << "truncado";
    QTest::newRow("secção em falta") << "coluna";
    QTest::newRow("ficheiro inexistente") << "inexistente";
  }
  void leituraFalhadaNaoMudaNada() {
    QFETCH(QString, estrago);
    qx::desktop::ScriptedDialogHost dialogos;
    Desenhador fonte;
    Preparar(fonte);
    QVERIFY(fonte.e.GuardarParaGestor());
    qx::grid::GridLayout g = fonte.transferencia;
    if (estrago == "orientacao") {
      cls2004ListaObjSeccao s;
      s.setGrelha(&g);
      QVERIFY(s.SetColumn(5));
      s.setOrientacao(2);
    } else if (estrago == "altura") {
      cls2004ListaObjSeccao s;
      s.setGrelha(&g);
      QVERIFY(s.SetColumn(6));
      s.setAltura(float(GeometriaDesenho::AlturaMaximaSeccao + 100));
    } else if (estrago == "seccao") {
      Cls2004ListaObjecto o;
      o.setGrelha(&g);
      QVERIFY(o.SetColumn(14));
      o.setSeccao(11);
    } else if (estrago == "coluna") {
      g.Columns().Remove("E7");
    }
    const QString ficheiro = qxtest::scratchPath("estragado.ZNV");
    g.SaveLayoutFile(ficheiro);
    if (estrago == "truncado") {
      QFile f(ficheiro);
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QByteArray tudo = f.readAll();
      f.close();
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(tudo.left(tudo.size() / 2));
    }
    Desenhador d;
    Preparar(d);
    d.e.NomeFicheiro = "anterior.ZNV";
    d.e.Alterado = true;
    const QString grelha = d.e.GridEX1.LayoutString();
    const QStringList vista = Vista(d);
    const short ultimo = d.e.UltimoObjecto;
    QVERIFY(!d.e.LerDesenho(estrago == "inexistente" ? qxtest::scratchPath("nada.ZNV") : ficheiro));
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors[0].message, QString("Erro ao ler definições"));
    QCOMPARE(d.e.UltimoObjecto, ultimo);
    QCOMPARE(Vista(d), vista);
    QCOMPARE(d.e.GridEX1.LayoutString(), grelha);
    QCOMPARE(d.e.NomeFicheiro, QString("anterior.ZNV"));
    QVERIFY(d.e.Alterado);
    QVERIFY(d.sqlPedidos.size() == 0);
    // The same from the transfer grid.
    if (estrago != "truncado" && estrago != "inexistente") {
      d.transferencia = g;
      QVERIFY(!d.e.LerDesenho(QString()));
      QCOMPARE(Vista(d), vista);
    }
  }

  // A grid holding only a listing header (the catalogue's new listing) opens as a new design under
  // that header: the sections and the standard objects of a new design, the header's title, group
  // and SQL; handed back, it is a whole design that reads again.
  void cabecalhoSemDesenhoAbreComoNovo() {
    qx::desktop::ScriptedDialogHost dialogos;
    const QString sql = "SELECT Codigo, Nome FROM Clientes";
    cls2004ListaProp p;
    p.setNumero(31);
    p.setTitulo("Facturas por cliente");
    p.setReferente("Vendas");
    p.setCmdSQL(sql);
    Desenhador d;
    p.SaveDadosListagem(d.transferencia, "Listagens");
    QCOMPARE(d.transferencia.Columns().Count(), 0);
    d.e.NumListagem = 31;
    d.e.NomeListagem = "Facturas por cliente";
    d.e.TemListagem = true;
    d.e.Carregar();
    QVERIFY2(dialogos.errors.isEmpty(), qPrintable(dialogos.errors.value(0).message));
    QVERIFY(d.e.DesenhoDevolvivel);
    QVERIFY(!d.e.Alterado);
    Desenhador novo;
    novo.novo(31, "Facturas por cliente");
    QCOMPARE(Vista(d).join('\n'), Vista(novo).join('\n'));
    QCOMPARE(d.e.Cabecalho.titulo, QString("Facturas por cliente"));
    QCOMPARE(d.e.Cabecalho.referente, QString("Vendas"));
    QCOMPARE(d.e.ComandoSQL, sql);
    QCOMPARE(d.sqlPedidos, QStringList({sql}));

    QVERIFY(d.e.GuardarParaGestor());
    QCOMPARE(d.transferencia.Columns().Count(), 11 + 9);
    Desenhador lido;
    lido.transferencia = d.transferencia;
    lido.e.TemListagem = true;
    lido.e.Carregar();
    QCOMPARE(Vista(lido).join('\n'), Vista(d).join('\n'));
    QCOMPARE(lido.e.ComandoSQL, sql);
    QVERIFY(dialogos.errors.isEmpty());
  }

  void seccoesVisiveisDaLeitura() {
    // None visible: the detail is shown and current; only page header and footer: the header.
    for (const auto& [visiveis, actual] : QList<QPair<QList<int>, short>>{{{}, 5}, {{1, 9}, 1}, {{10}, 10}}) {
      Desenhador d;
      d.novo();
      for (int i = 0; i <= 10; ++i) d.e.Seccoes[size_t(i)].setVisivel(visiveis.contains(i));
      QVERIFY(d.e.GuardarParaGestor());
      Desenhador lido;
      lido.transferencia = d.transferencia;
      lido.e.TemListagem = true;
      lido.e.Carregar();
      QCOMPARE(lido.e.SeccaoActual, actual);
      QVERIFY(lido.e.Seccoes[size_t(actual)].Visivel());
    }
  }

  void falhasAoGravar() {
    qx::desktop::ScriptedDialogHost dialogos;
    Desenhador d;
    Preparar(d);
    QVERIFY(d.e.GuardarParaGestor());
    // A listing whose stored SQL cannot be read back: shown, but never written over.
    qx::grid::GridLayout mexida = d.transferencia;
    QString sql = mexida.PrinterProperties().HeaderString(3);
    QVERIFY(!sql.isEmpty());
    sql[sql.size() - 1] = sql.at(sql.size() - 1) == 'A' ? 'B' : 'A';
    mexida.PrinterProperties().setHeaderString(3, sql);
    Desenhador lido;
    lido.transferencia = mexida;
    lido.e.TemListagem = true;
    lido.e.Carregar();
    QVERIFY(lido.e.PropListagem().SQLIlegivel());
    QCOMPARE(lido.e.UltimoObjecto, short(d.e.UltimoObjecto - 1));
    const QString antes = lido.transferencia.LayoutString();
    const int erros = dialogos.errors.size();
    QVERIFY(!lido.e.GuardarParaGestor());
    QCOMPARE(dialogos.errors.size(), erros + 1);
    QCOMPARE(lido.transferencia.LayoutString(), antes);
    lido.e.NomeFicheiro = qxtest::scratchPath("ilegivel.ZNV");
    QVERIFY(!lido.e.GuardarFicheiro(false));
    QVERIFY(!QFile::exists(lido.e.NomeFicheiro));

    // A file that cannot be written: the error window, the design still marked changed.
    d.e.NomeFicheiro = qxtest::scratchPath("sem-pasta/Vendas.ZNV");
    d.e.Alterado = true;
    d.e.Cabecalho.documento = "antes";
    QVERIFY(!d.e.GuardarFicheiro(false));
    QVERIFY(dialogos.errors.last().message.startsWith("Erro ao gravar a listagem no ficheiro "));
    QVERIFY(d.e.Alterado);
    QCOMPARE(d.e.Cabecalho.documento, QString("antes"));
  }
};

QX_TEST_MAIN(TestGravarLer)
#include "tst_gravarler.moc"
