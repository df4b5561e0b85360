// Print time on the embedded server: special fields, codes and look-ups as the sections are
// formatted, pictures and barcodes, detail heights, a three-page report with two group levels as a
// visibility matrix with its table of contents, and the print-ID statement when pages are printed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>

#include "QxTest.h"
#include "RelatorioTeste.h"
#include "platform/desktop/DialogHost.h"
#include "platform/report/Barcode.h"

using namespace relatorio;
using namespace qx::report;
using R = ar2004ListaNewCfg;
using qx::desktop::ScriptedDialogHost;


class TstImpressao : public QObject {
  Q_OBJECT
  std::shared_ptr<qx::db::Connection> cn;
  cls2004ListaProp propriedades;

private slots:
  void initTestCase() {
    estadoFixo();
    cn = novaBase(QStringLiteral("Impressao"));
    executar(*cn, {
        "CREATE TABLE Clientes (Id INT, Nome NVARCHAR(40))",
        "INSERT INTO Clientes VALUES (0, 'ninguém'), (1, 'Alfa'), (2, 'Beta'), (3, 'Gama'), (4, 'Delta')",
        "CREATE TABLE Linhas (Id INT, Valor DECIMAL(12,2), Codigo NVARCHAR(20), Foto NVARCHAR(40), IdCtr1 INT, "
        "TxtCtr1 NVARCHAR(20), AlturaDetalhes INT)",
        "INSERT INTO Linhas VALUES (1, 12.5, '  00123 ', 'logo.png', 1, 'Alfa', 0), "
        "(2, 2500, '42', 'sub\\logo.png', 2, 'Beta', 600), (3, 0.01, 'ABC', 'falta.png', 3, 'Gama', -5), "
        "(4, 3.5, '7', '', 4, 'Delta', NULL)",
        "CREATE TABLE Mov (Id INT, Regiao NVARCHAR(20), Loja NVARCHAR(20), VerEstaLinha DECIMAL(6,2), "
        "VerColuna1 NVARCHAR(5), VerColuna2 INT, PrintID INT, Impresso INT)",
        "INSERT INTO Mov VALUES (1,' Norte ',' Braga ',0,'1',0,11,0), (2,' Norte ',' Braga ',0.4,'1,0',0,12,0), "
        "(3,' Norte ',' Braga ',-1,'1,5',0,13,0), (4,' Norte ',' Porto ',2,'1',0,14,0), "
        "(5,' Norte ',' Porto ',0.5,'0',0,NULL,0), (6,' Sul ',' Faro ',1.5,'0',0,16,0), (7,' Sul ',' Faro ',-0.4,'',1,17,0)",
        "CREATE TABLE Impressos (Id INT PRIMARY KEY)",
    });
    QImage vermelho(10, 10, QImage::Format_RGB32);
    vermelho.fill(Qt::red);
    QImage azul(6, 6, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    const QString pasta = Principal::Configuracao.DirImagens();
    QDir().mkpath(pasta + "/sub");
    QVERIFY(vermelho.save(pasta + "/logo.png"));
    QVERIFY(azul.save(pasta + "/sub/logo.png"));
  }
  void init() { estadoFixo(); }

  void camposEspeciais() {
    Desenho d;
    d.seccao(R::Detail).setAltura(500);
    d.seccao(R::Detail).setPodeCrescer(false);
    auto especial = [&](const QString& coluna, float esq, float topo, const QString& op, const QString& formato) -> Cls2004ListaObjecto& {
      Cls2004ListaObjecto& o = d.campo(R::Detail, coluna, esq, topo);
      o.setEspecial(true);
      o.setCmdSQL(op);
      o.setFormato(formato);
      return o;
    };
    d.campo(R::Detail, "Id", 0);                                            // Field1
    especial("Valor", 500, 0, "", "0.00");                                  // Field2
    especial("Valor", 1500, 0, "", "");                                     // Field3
    especial("Valor", 2500, 0, "* 2", "#,##0.00");                         // Field4
    Cls2004ListaObjecto& porExtenso = especial("Valor", 3500, 0, "", "DOLARES");  // Field5
    porExtenso.setExtenso(true);
    porExtenso.setLargura(4500);
    Cls2004ListaObjecto& espacado = especial("Valor", 0, 250, "X", "EUROS");      // Field6
    espacado.setExtenso(true);
    espacado.setLargura(5000);
    Cls2004ListaObjecto& pesquisa = d.rotulo(R::Detail, "antes", 8000);     // Label1
    pesquisa.setEspecial(true);
    pesquisa.setCmdSQL("SELECT Nome FROM Clientes WHERE Id = ![A]");
    d.campo(R::Detail, "Codigo", 9500).setRotacao(90);                      // Label2 turned, Field7
    Cls2004ListaObjecto& barras = d.campo(R::Detail, "Codigo", 5000, 250);  // Field8 -> CodBarra1
    barras.setCodBarras(true);
    barras.setBarType(1);
    barras.setBarHeight(5);
    barras.setDimX(0.25f);
    Cls2004ListaObjecto& ean = d.campo(R::Detail, "Codigo", 7000, 250);     // Field9 -> CodBarra2
    ean.setCodBarras(true);
    ean.setBarType(10);
    ean.setBarHeight(5);
    ean.setDimX(0.25f);
    d.campo(R::Detail, "Foto", 10000, 0).setTemImagem(true);               // Image1, Field10
    auto rotulo = [&](int s, const QString& cod, const QString& formato, float esq) -> Cls2004ListaObjecto& {
      Cls2004ListaObjecto& o = d.rotulo(s, "antes", esq);
      o.setEspecial(true);
      o.setCmdSQL(cod);
      o.setFormato(formato);
      return o;
    };
    rotulo(R::RH, "$D", "dd-MM-yyyy", 0);                                   // Label3
    rotulo(R::RH, "$d", "dd", 2000);                                        // Label4
    rotulo(R::RH, "SELECT Nome FROM Clientes WHERE Id = ![A] AND ![D] = ''", "", 4000);  // Label5
    rotulo(R::PF, "SELECT Nome FROM Clientes WHERE Id = ![a]", "", 0);      // Label6
    rotulo(R::RF, "SELECT 2.5", "EUROS", 0).setExtenso(true);              // Label7
    rotulo(R::RF, "SELEC x", "EUROS", 3000).setExtenso(true);              // Label8: fails
    rotulo(R::RF, "$E", "", 6000);                                          // Label9: not reached

    cls2004ListaFazSQL faz;
    auto r = novoRelatorio(d, propriedades, cn, faz, "SELECT * FROM Linhas ORDER BY Id");
    r->Run();
    QCOMPARE(r->Pages().Count(), 1);
    const Page& p = r->Pages().Item(0);
    QCOMPARE(textosDe(p, "Field2"), QStringList({"12,50", "2500,00", "0,01", "3,50"}));
    QCOMPARE(textosDe(p, "Field3"), QStringList({"12,5", "2500", "0,01", "3,5"}));
    QCOMPARE(textosDe(p, "Field4"), QStringList({"25,00", "5.000,00", "0,02", "7,00"}));
    const QStringList extenso = textosDe(p, "Field5");
    QCOMPARE(extenso.value(0).trimmed(), QString("doze DOLARES e cinquenta cêntimos"));
    QCOMPARE(extenso.value(2).trimmed(), QString("um cêntimo"));
    QCOMPARE(textosDe(p, "Field6").value(0), QString("d o z e   E U R O S   e   c i n q u e n t a   c ê n t i m o s"));
    QCOMPARE(textosDe(p, "Label1"), QStringList({"Alfa", "Beta", "Gama", "Delta"}));
    // the turned label shows the field's text, the field itself is hidden
    QCOMPARE(textosDe(p, "Label2").value(0).trimmed(), QString("00123"));
    QVERIFY(textosDe(p, "Field7").isEmpty());
    // barcodes: the field's text without the blanks around it, leading zeros kept
    QStringList dados;
    for (const PageItem& it : itens(p, "CodBarra1")) dados << it.barcode.DATA;
    QCOMPARE(dados, QStringList({"00123", "42", "ABC", "7"}));
    // data EAN-13 refuses prints the refusal in its frame; the report goes on
    const QList<PageItem> eans = itens(p, "CodBarra2");
    QCOMPARE(eans.size(), 4);
    QVERIFY(!encodeBarcode(eans[2].barcode).ok());
    // pictures named by the data, relative to the folder of images; a missing one and an empty
    // name show none
    QList<PageItem> fotos;
    for (const PageItem& it : itens(p, "Image1"))
      if (it.kind == PageItem::Image) fotos << it;
    QCOMPARE(fotos.size(), 2);
    QCOMPARE(fotos[0].image.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(fotos[1].image.pixelColor(0, 0), QColor(Qt::blue));
    // detail heights: 0 keeps the design's, 600 from that record on, -5 and empty leave it
    QList<double> topos;
    for (const PageItem& it : itens(p, "Field1")) topos << it.rect.top();
    QCOMPARE(topos.size(), 4);
    QCOMPARE(topos[1] - topos[0], 500.0);
    QCOMPARE(topos[2] - topos[1], 600.0);
    QCOMPARE(topos[3] - topos[2], 600.0);
    // labels: a code's format of fewer than 3 characters is not applied
    QCOMPARE(textosDe(p, "Label3"), QStringList({"14-03-2025"}));
    QCOMPARE(textosDe(p, "Label4"), QStringList({"14/03/2025"}));
    // before the first record the look-up values are 0 and empty text; after it, the last record's
    QCOMPARE(textosDe(p, "Label5"), QStringList({"ninguém"}));
    QCOMPARE(textosDe(p, "Label6"), QStringList({"Delta"}));
    QCOMPARE(textosDe(p, "Label7").value(0).simplified(), QString("dois EUROS e cinquenta cêntimos"));
    // a failing amount in words ends that section's evaluation: what follows keeps its text
    QCOMPARE(textosDe(p, "Label8"), QStringList({"antes"}));
    QCOMPARE(textosDe(p, "Label9"), QStringList({"antes"}));
  }

  // A special barcode is worked out from its field's data at each section's evaluation; a record
  // that moves to a new page (page footer and header formatted before it prints) gets its operator
  // once, as any other.
  void codigoDeBarrasNumaPaginaNova() {
    Desenho d;
    d.seccao(R::Detail).setAltura(9000);
    Cls2004ListaObjecto& o = d.campo(R::Detail, "Id", 0);
    o.setCodBarras(true);
    o.setEspecial(true);
    o.setCmdSQL("* 2");
    o.setBarType(1);
    o.setBarHeight(5);
    o.setDimX(0.25f);
    cls2004ListaFazSQL faz;
    auto r = novoRelatorio(d, propriedades, cn, faz, "SELECT Id FROM Linhas WHERE Id <= 3 ORDER BY Id");
    r->Run();
    QCOMPARE(r->Pages().Count(), 3);
    for (int k = 0; k < 3; ++k)
      QCOMPARE(itens(r->Pages().Item(k), "CodBarra1").value(0).barcode.DATA, QString::number(2 * (k + 1)));
  }

  // A picture's name comes with the data: only files inside the folder of images are read, whatever
  // "..", links or an absolute path say; anything else shows as a missing picture.
  void imagensSoDaPasta() {
    const QString pasta = Principal::Configuracao.DirImagens();
    const QString fora = QFileInfo(pasta).absolutePath() + "/fora-imagens";
    QDir().mkpath(fora);
    QImage verde(8, 8, QImage::Format_RGB32);
    verde.fill(Qt::green);
    QVERIFY(verde.save(fora + "/segredo.png"));
    QFile::remove(pasta + "/ligacao.png");
    QFile::remove(pasta + "/atalho");
    QFile::remove(pasta + "/interna.png");
    QVERIFY(QFile::link(fora + "/segredo.png", pasta + "/ligacao.png"));
    QVERIFY(QFile::link(fora, pasta + "/atalho"));
    QVERIFY(QFile::link(pasta + "/logo.png", pasta + "/interna.png"));
    const QStringList nomes = {"..\\fora-imagens\\segredo.png", "../fora-imagens/segredo.png", fora + "/segredo.png",
                               "ligacao.png", "atalho\\segredo.png", "sub\\..\\..\\fora-imagens\\segredo.png",
                               "sub\\..\\logo.png", "interna.png", "logo.png"};
    cn->Execute("CREATE TABLE Fotos (Id INT, Foto NVARCHAR(200))");
    for (int i = 0; i < nomes.size(); ++i) cn->Execute("INSERT INTO Fotos VALUES (?, ?)", {i, nomes[i]});
    Desenho d;
    d.campo(R::Detail, "Foto", 0, 0).setTemImagem(true);
    cls2004ListaFazSQL faz;
    auto r = novoRelatorio(d, propriedades, cn, faz, "SELECT Foto FROM Fotos ORDER BY Id");
    r->Run();
    cn->Execute("DROP TABLE Fotos");
    QList<QColor> cores;
    for (int k = 0; k < r->Pages().Count(); ++k)
      for (const PageItem& it : itens(r->Pages().Item(k), "Image1"))
        if (it.kind == PageItem::Image) cores << it.image.pixelColor(0, 0);
    // the last three: inside the folder once resolved
    QCOMPARE(cores, QList<QColor>({Qt::red, Qt::red, Qt::red}));
  }

  // Three pages, two group levels, the first group's header repeated on each page and a page
  // break before it: every visibility code on every page, and the contents.
  void visibilidadeEIndice() {
    Desenho d;
    cls2004ListaObjSeccao& ph = d.seccao(R::PH);
    ph.setTopo(500);
    ph.setInferior(500);
    ph.setEsquerda(500);
    desenhoDoisGrupos(d, 3000, {7, 8, 9, 13, 14, 10}, {8});

    cls2004ListaFazSQL faz;
    auto r = novoRelatorio(d, propriedades, cn, faz, "SELECT * FROM Mov ORDER BY Id");
    r->Run();
    QCOMPARE(r->Pages().Count(), 3);
    QCOMPARE(lidos(r->Pages().Item(0)),
             QStringList({"p1", "p4", "Norte", "g5", "g7", "g13", "Braga",
                          "1", "d1", "d7", "d13", "d10", "2", "d1", "d7", "d13", "d10", "3", "d1", "d9", "d10",
                          "Porto", "4", "d1", "d8", "d13", "d10", "f1", "f4", "f7", "f10"}));
    QCOMPARE(lidos(r->Pages().Item(1)),
             QStringList({"p2", "p4", "Norte", "g6", "g8", "5", "d7", "d10", "s8", "t6", "f2", "f4", "f8"}));
    QCOMPARE(lidos(r->Pages().Item(2)),
             QStringList({"p2", "p3", "Sul", "g5", "g8", "Faro", "6", "d8", "d10", "7", "d7", "d14", "d10", "t5",
                          "f2", "f3", "f7"}));
    QStringList indice;
    for (const TocEntry& e : r->TOC().entries()) indice << QString("%1:%2").arg(e.page).arg(e.path);
    QCOMPARE(indice, QStringList({"0:Norte", "0:Norte\\Braga", "0:Norte\\Porto", "1:Norte", "2:Sul", "2:Sul\\Faro"}));
  }

  // A one-page report: codes 1 and 3 shown, 2 and 4 hidden.
  void umaPagina() {
    Desenho d;
    for (int c : {1, 2, 3, 4}) d.rotulo(R::PF, QString("f%1").arg(c), 600 * c).setVisivel(short(c));
    d.campo(R::Detail, "Id", 0);
    cls2004ListaFazSQL faz;
    auto r = novoRelatorio(d, propriedades, cn, faz, "SELECT Id FROM Mov WHERE Id = 1");
    r->Run();
    QCOMPARE(r->Pages().Count(), 1);
    QCOMPARE(lidos(r->Pages().Item(0)), QStringList({"1", "f1", "f3"}));
  }

  // ---- print-ID statement

  void printIDAoImprimir() {
    ScriptedDialogHost host;
    executar(*cn, {"UPDATE Mov SET Impresso = 0", "DELETE FROM Impressos"});
    Desenho d;
    d.seccao(R::Detail).setAltura(3000);  // four records on page 1, three on page 2
    d.campo(R::Detail, "Id", 0);
    const QString sql = "SELECT Id, PrintID FROM Mov ORDER BY Id /* <#PID#> UPDATE Mov SET Impresso = Impresso + 1 "
                        "WHERE PrintID = ![I] OR PrintID = -![i] + 2 * ![I] <#/PID#> */";
    cls2004ListaFazSQL faz;
    auto r = novoRelatorio(d, propriedades, cn, faz, sql);
    const QString pdf = qxtest::scratchPath("printid.pdf");
    r->Printer().setOutputFileName(pdf);
    r->Run();
    QCOMPARE(r->Pages().Count(), 2);
    // the records as printed: pages completed before each, PrintID (NULL read as 0)
    QList<QPair<int, int>> notados;
    for (const R::RegistoPrintID& x : r->RegistosPrintID()) notados << qMakePair(int(x.Paginas), int(x.PrintID));
    QCOMPARE(notados, (QList<QPair<int, int>>{{0, 11}, {0, 12}, {0, 13}, {0, 14}, {1, 0}, {1, 16}, {1, 17}}));
    QVERIFY(r->PrintReport(false));
    QVERIFY(QFileInfo(pdf).size() > 0);
    QCOMPARE(coluna(*cn, "SELECT Impresso FROM Mov ORDER BY Id"), QStringList({"1", "1", "1", "1", "0", "1", "1"}));
    // printing again runs the statements again
    QVERIFY(r->PrintReport(false));
    QCOMPARE(coluna(*cn, "SELECT Impresso FROM Mov ORDER BY Id"), QStringList({"2", "2", "2", "2", "0", "2", "2"}));
    QVERIFY(host.errors.isEmpty());

    // page 2 alone
    executar(*cn, {"UPDATE Mov SET Impresso = 0"});
    setPrintDialogHook([](QPrinter& pr, QWidget*) {
      pr.setPrintRange(QPrinter::PageRange);
      pr.setFromTo(2, 2);
      return true;
    });
    QVERIFY(r->PrintReport(true));
    setPrintDialogHook({});
    QCOMPARE(coluna(*cn, "SELECT Impresso FROM Mov ORDER BY Id"), QStringList({"0", "0", "0", "0", "0", "1", "1"}));
  }

  // A statement that fails on the second record of a page: one error window with that record's
  // statement, nothing more on that page, the next page afresh.
  void printIDQueFalha() {
    ScriptedDialogHost host;
    executar(*cn, {"DELETE FROM Impressos", "INSERT INTO Impressos VALUES (12)"});
    Desenho d;
    d.seccao(R::Detail).setAltura(3000);
    d.campo(R::Detail, "Id", 0);
    cls2004ListaFazSQL faz;
    auto r = novoRelatorio(d, propriedades, cn, faz,
                           "SELECT Id, PrintID FROM Mov ORDER BY Id /* <#PID#>INSERT INTO Impressos VALUES (![I])<#/PID#> */");
    r->Printer().setOutputFileName(qxtest::scratchPath("falha.pdf"));
    QVERIFY(r->PrintReport(false));
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors[0].message, QString("INSERT INTO Impressos VALUES (12)"));
    QVERIFY(!host.errors[0].offerTerminate);
    QCOMPARE(coluna(*cn, "SELECT Id FROM Impressos ORDER BY Id"), QStringList({"11", "12", "16", "17"}));
  }

  // The tags without a "PrintID" column note nothing and run nothing; the column without the tags
  // notes the records and runs nothing.
  void printIDIncompleto() {
    ScriptedDialogHost host;
    executar(*cn, {"DELETE FROM Impressos"});
    Desenho d;
    d.campo(R::Detail, "Id", 0);
    cls2004ListaFazSQL faz;
    auto semColuna = novoRelatorio(d, propriedades, cn, faz,
                                   "SELECT Id FROM Mov /* <#PID#>INSERT INTO Impressos VALUES (![I])<#/PID#> */");
    semColuna->Printer().setOutputFileName(qxtest::scratchPath("a.pdf"));
    QVERIFY(semColuna->PrintReport(false));
    QVERIFY(semColuna->RegistosPrintID().isEmpty());
    auto semInstrucao = novoRelatorio(d, propriedades, cn, faz, "SELECT Id, PrintID FROM Mov");
    semInstrucao->Printer().setOutputFileName(qxtest::scratchPath("b.pdf"));
    QVERIFY(semInstrucao->PrintReport(false));
    QCOMPARE(semInstrucao->RegistosPrintID().size(), 7);
    QVERIFY(coluna(*cn, "SELECT Id FROM Impressos").isEmpty());
    QVERIFY(host.errors.isEmpty());
  }
};

QX_TEST_MAIN(TstImpressao)
#include "tst_impressao.moc"
