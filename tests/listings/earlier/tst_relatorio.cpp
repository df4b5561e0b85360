// The earlier designer's report on the embedded server, with designs written by the model's writers:
// the design pass and its failures, one table of codes and operators through both report builders
// (the differences marked), and a three-page report with two group levels as a visibility matrix,
// its contents, look-ups, a failed macro block's label and pictures named by the data.
#include <QDir>
#include <QImage>

#include "../report/RelatorioTeste.h"
#include "QxTest.h"
#include "common/QX2004RotinasBase_Formatos.h"
#include "listings/earlier/ar2004ListaCfg.h"
#include "platform/desktop/DialogHost.h"
#include "platform/report/Control.h"

using namespace relatorio;
using namespace qx::report;
using R = ar2004ListaNewCfg;
using qx::desktop::ScriptedDialogHost;

namespace {

// A report of the earlier designer set as its test window sets it (test use).
std::shared_ptr<ar2004ListaCfg> relatorioAnterior(Desenho& d, cls2004ListaProp& p, const std::shared_ptr<qx::db::Connection>& cn,
                                                  cls2004ListaFazSQL& faz, const QString& sql) {
  auto r = std::make_shared<ar2004ListaCfg>();
  r->setGridCFG(&d.grelha);
  r->setPropriedades(&p);
  r->setConnAdo(cn);
  r->setSQLSource(sql);
  r->setTituloMapa(QStringLiteral("Vendas por região"));
  r->setParametros(QStringLiteral("Ano: 2025"));
  r->setFazCmdSQL(&faz);
  r->setTipoUso(0);
  return r;
}

} // namespace

class TstRelatorio : public QObject {
  Q_OBJECT
  std::shared_ptr<qx::db::Connection> cn;
  cls2004ListaProp propriedades;

private slots:
  void initTestCase() {
    estadoFixo();
    cn = novaBase(QStringLiteral("Anterior"));
    executar(*cn, {
        "CREATE TABLE Clientes (Id INT, Nome NVARCHAR(40))",
        "INSERT INTO Clientes VALUES (0, 'ninguém'), (1, 'Alfa'), (2, 'Beta'), (3, 'O´Brien'), (4, 'Delta')",
        "CREATE TABLE Um (Valor DECIMAL(12,2), Texto NVARCHAR(20), Codigo NVARCHAR(20), Horas DECIMAL(6,2), Lista INT, "
        "Data NVARCHAR(10))",
        "INSERT INTO Um VALUES (12.5, 'ABCDEF', '590123412345', 1.5, 1, '14/03/2025')",
        "CREATE TABLE Mov (Id INT, Regiao NVARCHAR(20), Loja NVARCHAR(20), VerEstaLinha DECIMAL(6,2), "
        "VerColuna1 NVARCHAR(5), VerColuna2 INT, IdCtr1 INT, TxtCtr1 NVARCHAR(20), Foto NVARCHAR(40), "
        "CtrIdDocumento INT, NOGROWNota NVARCHAR(200))",
        "INSERT INTO Mov VALUES (1,' Norte ',' Braga ',0,'1',0,1,'Alfa','logo.png',1,NULL), "
        "(2,' Norte ',' Braga ',0.4,'1,0',0,2,'Beta','falta.png',1,NULL), "
        "(3,' Norte ',' Braga ',-1,'1,5',0,3,'O''Brien','',2,NULL), (4,' Norte ',' Porto ',2,'1',0,4,'Delta',NULL,2,NULL), "
        "(5,' Norte ',' Porto ',0.5,'0',0,1,'x',NULL,3,NULL), (6,' Sul ',' Faro ',1.5,'0',0,2,'y',NULL,3,NULL), "
        "(7,' Sul ',' Faro ',-0.4,'',1,3,'z',NULL,4,NULL)",
    });
    QImage vermelho(10, 10, QImage::Format_RGB32);
    vermelho.fill(Qt::red);
    const QString pasta = Principal::Configuracao.DirImagens();
    QDir().mkpath(pasta);
    QVERIFY(vermelho.save(pasta + "/logo.png"));
    propriedades.setNumero(42);
    propriedades.setTitulo(QStringLiteral("Vendas"));
  }
  void init() { estadoFixo(); }

  // A design of the eleven sections alone: the progress over eleven columns, nothing built. The
  // fixed design groups by "CtrIdDocumento" and "NumViaDoc", which a hidden group header keeps.
  void desenhoSoSeccoes() {
    Desenho d;
    d.seccao(R::PH).setVisivel(false);
    d.seccao(R::PH).setTopo(700);
    d.seccao(R::PH).setOrientacao(1);
    d.seccao(R::GH1).setVisivel(false);
    d.seccao(R::GH2).setCampo("Loja");
    d.seccao(R::GH3).setVisivel(false);
    d.seccao(R::GF3).setAltura(10);
    d.seccao(R::GF2).setAltura(10.5f);
    ar2004ListaCfg r;
    QList<int> antes;
    for (int s = 0; s < R::NumeroSeccoes; ++s) antes << int(r.SeccaoNumero(s)->Controls().Count());
    QStringList visto;
    connect(&r, &R::OnOpenBarra, this, [&](qint32& m) { visto << QString("abrir %1").arg(m); });
    connect(&r, &R::OnGoBarra, this, [&](qint32& p) { visto << QString("+%1").arg(p); });
    connect(&r, &R::OnCloseBarra, this, [&] { visto << "fechar"; });
    r.setGridCFG(&d.grelha);
    QVERIFY(r.PrepararListagem());
    QCOMPARE(visto, QStringList({"abrir 11"}) + QStringList(11, "+1") + QStringList({"fechar"}));
    QVERIFY(r.CamposEspeciais().isEmpty() && r.ListaVisibilidade().isEmpty());
    for (int s = 0; s < R::NumeroSeccoes; ++s) QCOMPARE(int(r.SeccaoNumero(s)->Controls().Count()), antes[s]);
    QCOMPARE(r.MargemSuperior(), 700.0f);
    QCOMPARE(r.OrientacaoDesenho(), short(1));
    QCOMPARE(r.SeccaoNumero(R::GH1)->DataField(), QString("CtrIdDocumento"));
    QVERIFY(!r.SeccaoNumero(R::GH1)->Visible());
    QCOMPARE(r.SeccaoNumero(R::GH2)->DataField(), QString("Loja"));
    QCOMPARE(r.SeccaoNumero(R::GH3)->DataField(), QString());
    QVERIFY(!r.SeccaoNumero(R::GF3)->Visible());
    QVERIFY(r.SeccaoNumero(R::GF2)->Visible());
    // the fixed design's own controls: none of the page designer's report's barcodes or print-ID
    for (const char* nome : {"CodBarra1", "TxtPrintID", "AlturaDET"}) QVERIFY(!r.findControl(nome));
    QVERIFY(r.findControl("lblErrPF") && !r.findControl("lblErrPF")->Visible());
  }

  // What the page designer's report builds otherwise: a page-break flag, a barcode flag and a
  // "NOGROW" column make ordinary controls here.
  void objectosSemEquivalente() {
    Desenho d;
    d.rotulo(R::Detail, "quebra", 0).setSaltoPagina(1);
    Cls2004ListaObjecto& barras = d.campo(R::Detail, "Codigo", 2000);
    barras.setCodBarras(true);
    barras.setVisivel(8);
    d.campo(R::Detail, "NOGROWNota", 4000);
    ar2004ListaCfg anterior;
    R actual;
    for (R* r : {static_cast<R*>(&anterior), &actual}) {
      r->setGridCFG(&d.grelha);
      QVERIFY(r->PrepararListagem());
    }
    const QList<Control*> a = construidos(anterior.SeccaoNumero(R::Detail));
    QCOMPARE(a.size(), 3);
    QCOMPARE(a[0]->Caption(), QString("quebra"));
    QVERIFY(a[1]->Visible());
    QCOMPARE(anterior.ListaVisibilidade().value(0).Controlo, a[1]);
    QVERIFY(anterior.CamposEspeciais().isEmpty());
    QVERIFY(a[2]->property("CanGrow").toBool());
    // (the page designer's report: a page break, a hidden field printing through CodBarra1, no growth)
    const QList<Control*> n = construidos(actual.SeccaoNumero(R::Detail));
    QCOMPARE(n[0]->Name(), QString("PageBreak1"));
    QCOMPARE(actual.ListaVisibilidade().value(0).Controlo->Name(), QString("CodBarra1"));
    QVERIFY(!n[2]->property("CanGrow").toBool());
  }

  // A design pass that fails shows its message with the error, raises the end of the progress, and
  // the run goes on with what was built: here the sections up to the detail, whose data print.
  void desenhoQueFalha() {
    ScriptedDialogHost host;
    Desenho d;
    d.campo(R::Detail, "Id", 0);
    d.grelha.Columns().Remove(QStringLiteral("E8"));
    cls2004ListaFazSQL faz;
    auto r = relatorioAnterior(d, propriedades, cn, faz, "SELECT Id FROM Mov WHERE Id <= 2 ORDER BY Id");
    int fechos = 0;
    connect(r.get(), &R::OnCloseBarra, this, [&] { ++fechos; });
    r->Run();
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors[0].message, QString("ERRO AO PREPARAR/CONFIGURAR A LISTAGEM"));
    QVERIFY(!host.errors[0].description.isEmpty());
    QVERIFY(fechos >= 1);
    QCOMPARE(r->Pages().Count(), 1);
    QCOMPARE(lidos(r->Pages().Item(0)), QStringList());  // the object columns were never reached
    QVERIFY(r->SeccaoNumero(R::Detail)->Height() == 250);

    // no design grid at all: the message, the end of the progress without a start, the run goes on
    ScriptedDialogHost host2;
    auto semGrelha = relatorioAnterior(d, propriedades, cn, faz, "SELECT Id FROM Mov");
    semGrelha->setGridCFG(nullptr);
    QStringList visto;
    connect(semGrelha.get(), &R::OnOpenBarra, this, [&](qint32&) { visto << "abrir"; });
    connect(semGrelha.get(), &R::OnCloseBarra, this, [&] { visto << "fechar"; });
    semGrelha->Run();
    QCOMPARE(host2.errors.size(), 1);
    QCOMPARE(host2.errors[0].message, QString("ERRO AO PREPARAR/CONFIGURAR A LISTAGEM"));
    QCOMPARE(visto.value(0), QString("fechar"));
    QVERIFY(semGrelha->Pages().Count() >= 1);
  }

  // One record through both builders: every special field and label of the table, with what each
  // builder prints. Where the two differ the row says so.
  void codigosEOperadores_data() {
    QTest::addColumn<QString>("coluna");  // empty: a special label
    QTest::addColumn<QString>("especial");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<bool>("extenso");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("anterior");
    using QX2004RotinasBase::EspacarValor;
    using QX2004RotinasBase::EspacarData;
    QTest::newRow("S n") << "Texto" << "S3" << "" << false << "CDEF" << "CDEF";
    QTest::newRow("S n,m") << "Texto" << "S2,3" << "" << false << "BCD" << "BCD";
    QTest::newRow("D") << "Texto" << "D2" << "" << false << "EF" << "EF";
    QTest::newRow("D longer") << "Texto" << "D9" << "" << false << "ABCDEF" << "ABCDEF";
    QTest::newRow("E") << "Texto" << "E8" << "" << false << "ABCDEF  " << "ABCDEF  ";
    QTest::newRow("I between") << "Texto" << "I[{}]" << "" << false << "[ABCDEF]" << "[ABCDEF]";
    QTest::newRow("I before") << "Texto" << "I-" << "" << false << "-ABCDEF" << "-ABCDEF";
    QTest::newRow("<") << "Texto" << "<" << "" << false << "abcdef" << "abcdef";
    QTest::newRow("*") << "Valor" << "*2" << "" << false << "25" << "25";
    QTest::newRow("+ comma") << "Valor" << "+1,5" << "" << false << "14" << "14";
    QTest::newRow("/ 0 fails") << "Valor" << "/0" << "" << false << "12,5" << "12,5";
    QTest::newRow("S 0 fails") << "Valor" << "S0,2" << "" << false << "12,5" << "12,5";
    QTest::newRow("C") << "Lista" << "C{neg,zero,um}" << "" << false << "um" << "um";
    QTest::newRow("empty, format") << "Valor" << "" << "0.00" << false << "12,50" << "12,50";
    QTest::newRow("* then format") << "Valor" << "*2" << "#,##0.00" << false << "25,00" << "25,00";
    // differences
    QTest::newRow("X: text / value") << "Texto" << "X" << "" << false << "A B C D E F" << "0";
    QTest::newRow("X:3: spacing / none") << "Texto" << "X:3" << "" << false << "A   B   C   D   E   F" << "0";
    QTest::newRow("V mask:n / whole mask") << "Valor" << "V ##0.00:2" << "" << false
                                           << EspacarValor("12,5", "##0.00", 2) + "  " << EspacarValor("12,5", "##0.00:2", 1);
    QTest::newRow("F mask:n / whole mask") << "Data" << "F dd-MM-yyyy:2" << "" << false
                                           << EspacarData("14/03/2025", "dd-MM-yyyy", 2) + "  "
                                           << EspacarData("14/03/2025", "dd-MM-yyyy:2", 1);
    QTest::newRow("B / none") << "Codigo" << "B {}" << "" << false << "5901234123457" << "590123412345";
    QTest::newRow("H / none") << "Horas" << "H" << "" << false << "01:30" << "1,5";
    QTest::newRow("words: value / operator first") << "Valor" << "*2" << "EUROS" << true
                                                   << "doze EUROS e cinquenta cêntimos" << "vinte e cinco EUROS";
    QTest::newRow("words, no hundredths word") << "Valor" << "" << "DOLARES" << true
                                               << "doze DOLARES e cinquenta cêntimos" << "doze DOLARES e cinquenta cêntimos";
    QTest::newRow("$nl") << "" << "$nl" << "" << false << "Vendas por região" << "Vendas por região";
    QTest::newRow("$ NL") << "" << "$ NL" << "" << false << "" << "";
    QTest::newRow("$T") << "" << "$T" << "" << false << "253 000 000" << "253 000 000";
    QTest::newRow("$TE: none / telephones") << "" << "$TE" << "" << false << "" << "253 000 000";
    QTest::newRow("$D dd: short format unused / used") << "" << "$D" << "dd" << false << "14/03/2025" << "14";
    QTest::newRow("look-up, words") << "" << "SELECT 2.5" << "EUROS" << true << "dois EUROS e cinquenta cêntimos"
                                    << "dois EUROS e cinquenta cêntimos";
  }
  void codigosEOperadores() {
    QFETCH(QString, coluna);
    QFETCH(QString, especial);
    QFETCH(QString, formato);
    QFETCH(bool, extenso);
    QFETCH(QString, actual);
    QFETCH(QString, anterior);
    Desenho d;
    Cls2004ListaObjecto& o = coluna.isEmpty() ? d.rotulo(R::Detail, "antes", 0) : d.campo(R::Detail, coluna, 0);
    o.setLargura(6000);
    o.setEspecial(true);
    o.setCmdSQL(especial);
    o.setFormato(formato);
    o.setExtenso(extenso);
    const QString controlo = coluna.isEmpty() ? "Label1" : "Field1";
    cls2004ListaFazSQL faz;
    auto novo = novoRelatorio(d, propriedades, cn, faz, "SELECT * FROM Um");
    auto velho = relatorioAnterior(d, propriedades, cn, faz, "SELECT * FROM Um");
    QStringList impressos;
    for (R* r : {novo.get(), static_cast<R*>(velho.get())}) {
      r->Run();
      impressos << textosDe(r->Pages().Item(0), controlo).value(0);
    }
    const QStringList esperados{actual, anterior};
    for (int k = 0; k < 2; ++k) {
      // amounts in words are padded by their writer
      const QString lido = extenso ? impressos[k].simplified() : impressos[k];
      QCOMPARE(lido, esperados[k]);
    }
  }

  // Three pages, two group levels, the first group's header repeated on each page and a page break
  // before it: every visibility code (11 and 12 with no rule here), the contents, look-ups in the
  // detail and the page footer, a failed macro block's label and the pictures the data name.
  void paginasComDoisGrupos() {
    ScriptedDialogHost host;
    Desenho d;
    desenhoDoisGrupos(d, 2800, {7, 8, 9, 13, 14, 10, 11}, {8, 12}, [&] {
      Cls2004ListaObjecto& pesquisa = d.rotulo(R::Detail, "", 0, 300);  // Label: the look-up by ![D]
      pesquisa.setEspecial(true);
      pesquisa.setCmdSQL("SELECT Nome FROM Clientes WHERE Nome = ![d] OR Id = ![a] + 1 ORDER BY Id");
      pesquisa.setFormato("/");
      pesquisa.setLargura(4000);
      d.campo(R::Detail, "Foto", 5000, 300).setTemImagem(true);
    });

    cls2004ListaFazSQL faz;
    // a macro block that fails marks the report and the data still print
    auto r = relatorioAnterior(d, propriedades, cn, faz, "#[UPDATE NaoExiste SET X = 1\r\n]#\r\nSELECT * FROM Mov ORDER BY Id");
    r->Run();
    QCOMPARE(r->Pages().Count(), 3);
    // the page header shows the failed preparation's label on every page; code 11 has no rule
    const QString erro = "LISTAGEM COM ERRO(S) NA PREPARAÇÃO...";
    QCOMPARE(lidos(r->Pages().Item(0)),
             QStringList({"p1", "p4", erro, "Norte", "g5", "g7", "g13", "Braga",
                          "1", "d1", "d7", "d13", "d10", "d11", "Alfa / Beta",
                          "2", "d1", "d7", "d13", "d10", "d11", "Beta / O´Brien",
                          "3", "d1", "d9", "d10", "d11", "O´Brien / Delta", "s12",
                          "Porto", "4", "d1", "d8", "d13", "d10", "d11", "Delta", "f1", "f4", "f7", "f10"}));
    QCOMPARE(lidos(r->Pages().Item(1)),
             QStringList({"p2", "p4", erro, "Norte", "g6", "g8", "5", "d7", "d10", "d11", "Beta",
                          "s8", "s12", "t6", "f2", "f4", "f8"}));
    QCOMPARE(lidos(r->Pages().Item(2)),
             QStringList({"p2", "p3", erro, "Sul", "g5", "g8", "Faro", "6", "d8", "d10", "d11", "O´Brien",
                          "7", "d7", "d14", "d10", "d11", "Delta", "s12", "t5", "f2", "f3", "f7"}));
    QStringList indice;
    for (const TocEntry& e : r->TOC().entries()) indice << QString("%1:%2").arg(e.page).arg(e.path);
    QCOMPARE(indice, QStringList({"0:Norte", "0:Norte\\Braga", "0:Norte\\Porto", "1:Norte", "2:Sul", "2:Sul\\Faro"}));
    // pictures: the first record's from the folder of images; a missing file and an empty name none
    int fotos = 0;
    for (int k = 0; k < 3; ++k)
      for (const PageItem& it : r->Pages().Item(k).items())
        if (it.source == "Image1" && it.kind == PageItem::Image) {
          ++fotos;
          QCOMPARE(it.image.pixelColor(0, 0), QColor(Qt::red));
        }
    QCOMPARE(fotos, 1);
    // the processor reported its failing block; the report showed nothing of its own
    QVERIFY(faz.Erros());
    for (const auto& e : host.errors) QVERIFY2(!e.message.contains("RELATÓRIO"), qPrintable(e.message));
  }
};

QX_TEST_MAIN(TstRelatorio)
#include "tst_relatorio.moc"
