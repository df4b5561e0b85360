// The preparation run of a listing's report on the embedded server with the real SQL processor:
// callers' orders, page settings, reserved columns of the first record, the print-ID statement, the
// listing time-out, progress and report events, and bad input ending in its message.
#include <QFile>
#include <functional>

#include "QxTest.h"
#include "RelatorioTeste.h"
#include "platform/desktop/DialogHost.h"

using namespace relatorio;
using R = ar2004ListaNewCfg;
using qx::desktop::ScriptedDialogHost;

namespace {

// Rows come back in Id order, Braga, Porto, Faro, so tests can count on three detail texts and on
// Faro as the last record.
const QString SqlVendas = QStringLiteral("SELECT Id, Regiao, Loja, Valor FROM Vendas ORDER BY Id");

} // namespace

// The tests run reports over small designs, each with an SQL processor of its own, and then read
// the pages, settings or recorded windows that the run left. The connection and the table Vendas
// are created once and shared, so a test must leave the three rows as they are.
class TstPreparacao : public QObject {
  Q_OBJECT
  std::shared_ptr<qx::db::Connection> cn;
  cls2004ListaProp propriedades;

  // A design with the store of each record in the detail.
  static void desenhoSimples(Desenho& d) { d.campo(R::Detail, "Loja", 0); }

  // Lays out a report of the design and SQL as the run window's view command sets it.
  std::shared_ptr<R> correr(Desenho& d, cls2004ListaFazSQL& faz, const QString& sql,
                            const std::function<void(R&)>& antes = {}) {
    auto r = novoRelatorio(d, propriedades, cn, faz, sql);
    // Members such as MyDono have to be set here, because Run does the preparation and the layout
    // before it returns. The check is needed: calling an empty std::function throws
    // std::bad_function_call.
    if (antes) antes(*r);
    r->Run();
    return r;
  }

private slots:
  void initTestCase() {
    estadoFixo();
    cn = novaBase(QStringLiteral("Preparacao"));
    // Valor rises with Id (10, 20, 30), so a filter such as Valor > 10 keeps exactly Porto and
    // Faro.
    executar(*cn, {"CREATE TABLE Vendas (Id INT, Regiao NVARCHAR(20), Loja NVARCHAR(20), Valor DECIMAL(10,2))",
                   "INSERT INTO Vendas VALUES (1,'Norte','Braga',10),(2,'Norte','Porto',20),(3,'Sul','Faro',30)"});
  }
  // Qt Test calls init before each test function and again before each data row, so every row
  // starts with these margins. Their three different values make a swap of two margins show up in
  // the comparisons.
  void init() {
    estadoFixo();
    Principal::UtilizadorActual.setTopMargin(560);
    Principal::UtilizadorActual.setBottomMargin(570);
    Principal::UtilizadorActual.setLeftMargin(580);
  }

  // Every caller sets the members in its own order; nothing is read before the engine starts the
  // report, so each order gives the same report, its macro commands run only then.
  void ordensDosChamadores_data() {
    QTest::addColumn<QStringList>("ordem");
    QTest::newRow("run window, view") << QStringList{"ConnAdo", "GridCFG", "Propriedades", "FazCmdSQL", "SQLSource", "TituloMapa", "Parametros", "TipoUso", "MyDono"};
    QTest::newRow("run window, print") << QStringList{"ConnAdo", "GridCFG", "Propriedades", "SQLSource", "TituloMapa", "Parametros", "FazCmdSQL", "TipoUso"};
    QTest::newRow("PDF writer") << QStringList{"ConnAdo", "GridCFG", "Propriedades", "FazCmdSQL", "SQLSource", "TituloMapa", "Parametros", "TipoUso"};
    QTest::newRow("direct print") << QStringList{"ConnAdo", "GridCFG", "Propriedades", "SQLSource", "TituloMapa", "Parametros", "FazCmdSQL", "TipoUso"};
    QTest::newRow("test run, view") << QStringList{"GridCFG", "Propriedades", "ConnAdo", "SQLSource", "TituloMapa", "Parametros", "FazCmdSQL", "TipoUso"};
  }
  // Members are set through lambdas looked up by name, in the order of the data row. d, faz and
  // dono are declared before r because r is given their addresses and locals are destroyed in
  // reverse order, so the report goes first.
  void ordensDosChamadores() {
    QFETCH(QStringList, ordem);
    Desenho d;
    desenhoSimples(d);
    Cls2004ListaObjecto& titulo = d.rotulo(R::RH, "", 0);
    titulo.setEspecial(true);
    titulo.setCmdSQL(QStringLiteral("$NL"));
    // The block between #[ and ]# fills a table that the final SELECT then reads under the same
    // [[F]1]] marker. Valor > 10 drops Braga, and ORDER BY Loja puts Faro before Porto although
    // its Id is higher.
    const QString sql = QStringLiteral("#[SELECT Loja INTO [[F]1]] FROM Vendas WHERE Valor > 10\n]#\nSELECT Loja FROM [[F]1]] ORDER BY Loja");
    cls2004ListaFazSQL faz;
    DonoTeste dono;
    R r;
    const QHash<QString, std::function<void()>> membros{
        {"ConnAdo", [&] { r.setConnAdo(cn); }},
        {"GridCFG", [&] { r.setGridCFG(&d.grelha); }},
        {"Propriedades", [&] { r.setPropriedades(&propriedades); }},
        {"FazCmdSQL", [&] { r.setFazCmdSQL(&faz); }},
        {"SQLSource", [&] { r.setSQLSource(sql); }},
        {"TituloMapa", [&] { r.setTituloMapa("Lojas"); }},
        {"Parametros", [&] { r.setParametros("nenhum"); }},
        {"TipoUso", [&] { r.setTipoUso(1); }},
        {"MyDono", [&] { r.MyDono = &dono; }},
    };
    // A name with no entry gives an empty std::function, whose call throws, so a misspelt order
    // fails instead of being skipped.
    for (const QString& m : ordem) membros.value(m)();
    // Until Run, the setters must have no visible effect: the design's field is not yet a control
    // and the processor has made no table. Work done inside a setter would depend on what was set
    // before it, and some caller's order would break.
    QCOMPARE(r.SeccaoNumero(R::Detail)->Controls().find("Field1"), nullptr);
    QCOMPARE(faz.NumeroTabelas(), qint16(0));
    r.Run();
    QCOMPARE(r.Pages().Count(), 1);
    QCOMPARE(textos(r.Pages().Item(0)), QStringList({"Label1=Lojas", "Field1=Faro", "Field1=Porto"}));
    faz.DropTables(*cn);
  }

  // Zero in the page header's settings means not set, and the user's margins from init apply;
  // other values win, so -50 is kept as it is. Orientation moves up by one: 0 in the design gives
  // 1 on the printer, 1 gives 2.
  void margensEOrientacao_data() {
    QTest::addColumn<float>("topo");
    QTest::addColumn<float>("inferior");
    QTest::addColumn<float>("esquerda");
    QTest::addColumn<short>("orientacao");
    QTest::addColumn<QList<double>>("esperado");  // top, bottom, left, orientation
    QTest::newRow("the user's") << 0.f << 0.f << 0.f << short(0) << QList<double>{560, 570, 580, 1};
    QTest::newRow("the design's, even negative") << 700.f << -50.f << 900.f << short(1) << QList<double>{700, -50, 900, 2};
  }
  void margensEOrientacao() {
    QFETCH(float, topo);
    QFETCH(float, inferior);
    QFETCH(float, esquerda);
    QFETCH(short, orientacao);
    QFETCH(QList<double>, esperado);
    Desenho d;
    desenhoSimples(d);
    cls2004ListaObjSeccao& ph = d.seccao(R::PH);
    ph.setTopo(topo);
    ph.setInferior(inferior);
    ph.setEsquerda(esquerda);
    ph.setOrientacao(orientacao);
    cls2004ListaFazSQL faz;
    auto r = correr(d, faz, SqlVendas);
    QCOMPARE(r->PageSettings().TopMargin, esperado[0]);
    QCOMPARE(r->PageSettings().BottomMargin, esperado[1]);
    QCOMPARE(r->PageSettings().LeftMargin, esperado[2]);
    QCOMPARE(double(r->Printer().Orientation()), esperado[3]);
    QCOMPARE(r->PageSettings().RightMargin, 0.0);
  }

  // "SPGR<n>" of the first record at 1 breaks the page after group header n.
  void saltosDePagina_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<int>>("esperado");
    QTest::newRow("group 2 only") << "SELECT Loja, 1 AS SPGR2 FROM Vendas" << QList<int>{0, 2, 0};
    // The value must equal 1: 1.5 is neither cut nor rounded to it, and 2 is not taken as true.
    // The text '1' of the next row does count, so the column's type does not matter.
    QTest::newRow("2 and 1.5 set nothing") << "SELECT Loja, 2 AS SPGR1, 1.5 AS SPGR2, 1 AS SPGR3 FROM Vendas"
                                           << QList<int>{0, 0, 2};
    QTest::newRow("a text 1") << "SELECT Loja, '1' AS SPGR1 FROM Vendas" << QList<int>{2, 0, 0};
    // The column exists in the record set, but with no first record there is no value to read, so
    // the three headers keep 0.
    QTest::newRow("no data") << "SELECT Loja, 1 AS SPGR1 FROM Vendas WHERE 1=0" << QList<int>{0, 0, 0};
  }
  void saltosDePagina() {
    QFETCH(QString, sql);
    QFETCH(QList<int>, esperado);
    Desenho d;
    desenhoSimples(d);
    cls2004ListaFazSQL faz;
    auto r = correr(d, faz, sql);
    // Group headers have consecutive section numbers, so GH1 + n is the header that SPGR<n+1>
    // controls.
    for (int n = 0; n < 3; ++n) QCOMPARE(r->SeccaoNumero(R::GH1 + n)->NewPage(), esperado[n]);
  }

  // escritos lists the owner's members in the order they were written, so a member written
  // needlessly with its default value is noticed too. UsoMail needs both an address and a file
  // column; notes with an empty subject do not set MailPersonaliza.
  void dadosDeEmail_data() {
    QTest::addColumn<QString>("colunas");
    QTest::addColumn<QStringList>("escritos");
    QTest::addColumn<QStringList>("valores");  // address, file name, subject, notes, UsoMail, MailPersonaliza
    const QStringList todos{"MailAdress", "Ficheiro", "UsoMail", "MailAssunto", "MailNotas", "MailPersonaliza"};
    QTest::newRow("all four") << "' ana@x.pt ' AS EmailDestino, ' Fact.pdf ' AS FicheiroDestino, ' Factura ' AS EmailAssunto, ' Obrigado ' AS EmailNotas"
                              << todos << QStringList{"ana@x.pt", "Fact.pdf", "Factura", "Obrigado", "1", "1"};
    QTest::newRow("no recipient, no subject")
        << "'' AS EmailDestino, '' AS FicheiroDestino, '' AS EmailAssunto, 'x' AS EmailNotas"
        << QStringList{"MailAdress", "Ficheiro", "MailAssunto", "MailNotas"} << QStringList{"", "", "", "x", "0", "0"};
    QTest::newRow("no file column") << "'ana@x.pt' AS EmailDestino" << QStringList{"MailAdress"}
                                    << QStringList{"ana@x.pt", "", "", "", "0", "0"};
    // The file name comes from the data: it never leaves the program folder.
    QTest::newRow("parent folders") << "'' AS EmailDestino, '../../etc/passwd' AS FicheiroDestino"
                                    << QStringList{"MailAdress", "Ficheiro"}
                                    << QStringList{"", ".._.._etc_passwd", "", "", "0", "0"};
    // Slashes of both kinds become underscores while dots and the colon stay, so the whole path
    // turns into one file name.
    QTest::newRow("Windows path") << "'' AS EmailDestino, 'C:\\Temp\\..\\a.pdf' AS FicheiroDestino"
                                  << QStringList{"MailAdress", "Ficheiro"} << QStringList{"", "C:_Temp_.._a.pdf", "", "", "0", "0"};
    // Two dots alone would still name the parent folder once trimmed, so the name becomes empty.
    QTest::newRow("dots alone") << "'' AS EmailDestino, ' .. ' AS FicheiroDestino" << QStringList{"MailAdress", "Ficheiro"}
                                << QStringList{"", "", "", "", "0", "0"};
  }
  void dadosDeEmail() {
    QFETCH(QString, colunas);
    QFETCH(QStringList, escritos);
    QFETCH(QStringList, valores);
    Desenho d;
    desenhoSimples(d);
    cls2004ListaFazSQL faz;
    DonoTeste dono;
    correr(d, faz, "SELECT Loja, " + colunas + " FROM Vendas ORDER BY Id", [&](R& r) { r.MyDono = &dono; });
    QCOMPARE(dono.escritos, escritos);
    QCOMPARE(dono.MailAdress, valores[0]);
    // Without a FicheiroDestino column the member is not written at all. When it is, even an empty
    // name gets the program folder and a slash in front.
    if (escritos.contains("Ficheiro")) QCOMPARE(dono.Ficheiro, qx::desktop::ProgramFolder() + "/" + valores[1]);
    QCOMPARE(dono.MailAssunto, valores[2]);
    QCOMPARE(dono.MailNotas, valores[3]);
    QCOMPARE(dono.UsoMail, valores[4] == "1");
    QCOMPARE(dono.MailPersonaliza, valores[5] == "1");
  }

  // Two separate gaps: with an owner but no record, nothing is written to the owner; with records
  // but no owner, the e-mail column is passed over and the page still comes out.
  void semDonoOuSemDados() {
    Desenho d;
    desenhoSimples(d);
    cls2004ListaFazSQL faz;
    DonoTeste dono;
    correr(d, faz, "SELECT Loja, 'a@b.pt' AS EmailDestino FROM Vendas WHERE 1=0", [&](R& r) { r.MyDono = &dono; });
    QVERIFY(dono.escritos.isEmpty());
    auto r = correr(d, faz, "SELECT Loja, 'a@b.pt' AS EmailDestino FROM Vendas");
    QCOMPARE(r->Pages().Count(), 1);
  }

  // Only whether the first record has a "PrintID" column counts.
  void colunaPrintID_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("tem");
    QTest::newRow("0") << "SELECT Loja, 0 AS PrintID FROM Vendas" << true;
    QTest::newRow("null") << "SELECT Loja, NULL AS PrintID FROM Vendas" << true;
    QTest::newRow("no column") << "SELECT Loja FROM Vendas" << false;
    QTest::newRow("no record") << "SELECT Loja, 1 AS PrintID FROM Vendas WHERE 1=0" << false;
  }
  void colunaPrintID() {
    QFETCH(QString, sql);
    QFETCH(bool, tem);
    Desenho d;
    desenhoSimples(d);
    cls2004ListaFazSQL faz;
    QCOMPARE(correr(d, faz, sql)->TemPrintID(), tem);
  }

  // The statement travels inside an SQL comment, so the server ignores it when it runs the final
  // SELECT. Its ![I] marker is still unreplaced after the run.
  void instrucaoPrintID_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("instrucao");
    QTest::newRow("between the tags, trimmed")
        << "SELECT Loja FROM Vendas /* <#PID#>  UPDATE Vendas SET Valor = 0 WHERE Id = ![I]  <#/PID#> */" << "UPDATE Vendas SET Valor = 0 WHERE Id = ![I]";
    // An opening tag without a closing one counts as no statement; a closing tag placed first is
    // an error, as falhaNaPreparacao shows.
    QTest::newRow("opening tag alone") << "SELECT Loja FROM Vendas /* <#PID#> UPDATE Vendas */" << "";
    QTest::newRow("no tags") << "SELECT Loja FROM Vendas" << "";
  }
  void instrucaoPrintID() {
    QFETCH(QString, sql);
    QFETCH(QString, instrucao);
    Desenho d;
    desenhoSimples(d);
    cls2004ListaFazSQL faz;
    // A statement set beforehand must not survive: the run overwrites SQLPrint even when the SQL
    // has no tags, which leaves it empty.
    auto r = correr(d, faz, sql, [](R& x) { x.setSQLPrint("DELETE FROM Vendas"); });
    QCOMPARE(r->SQLPrint(), instrucao);
    QCOMPARE(textos(r->Pages().Item(0)).size(), 3);
  }

  // The run changes the shared setting itself: 30 and 0 become 45 while 31 stays, so the edge lies
  // just above 30 and 0 is not exempt.
  void tempoDasListagens_data() {
    QTest::addColumn<int>("antes");
    QTest::addColumn<int>("depois");
    QTest::newRow("30") << 30 << 45;
    QTest::newRow("31") << 31 << 31;
    QTest::newRow("0") << 0 << 45;
  }
  void tempoDasListagens() {
    QFETCH(int, antes);
    QFETCH(int, depois);
    Principal::TempoListagens = antes;
    Desenho d;
    desenhoSimples(d);
    cls2004ListaFazSQL faz;
    correr(d, faz, SqlVendas);
    QCOMPARE(Principal::TempoListagens, depois);
  }

  // A caller's progress bar: the design's columns, then the command blocks; the use mode reaches
  // the processor before it numbers its tables.
  void progresso() {
    Desenho d;
    desenhoSimples(d);
    d.rotulo(R::RH, "x", 0);
    cls2004ListaFazSQL faz;
    QStringList visto;
    auto r = novoRelatorio(d, propriedades, cn, faz,
                           "#[SELECT Loja INTO [[F]1]] FROM Vendas\n]#\n#[INSERT INTO [[F]1]] VALUES ('Viseu')\n]#\nSELECT Loja FROM [[F]1]]");
    connect(r.get(), &R::OnOpenBarra, this, [&](qint32& m) { visto << QString("abrir %1").arg(m); });
    connect(r.get(), &R::OnGoBarra, this, [&](qint32& p) { visto << QString("+%1").arg(p); });
    connect(r.get(), &R::OnCloseBarra, this, [&] { visto << "fechar"; });
    r->setTipoUso(0);
    r->Run();
    // The bar opens at 13 for the design, takes 13 steps of one and closes, then opens again at 2
    // for the two blocks; the final SELECT has no step. Those blocks copy three stores and add
    // Viseu, so four records and the label make the five texts checked below.
    QStringList esperado{"abrir 13"};
    for (int i = 0; i < 13; ++i) esperado << "+1";
    esperado << "fechar" << "abrir 2" << "+1" << "+1" << "fechar";
    QCOMPARE(visto, esperado);
    QVERIFY(!faz.Uso());
    QCOMPARE(textos(r->Pages().Item(0)).size(), 5);
    faz.DropTables(*cn);
  }

  // The owner receives each event once, though a report of several pages is laid out twice; what
  // it answers to the fetch of the data holds for both.
  void eventosDoRelatorio() {
    Desenho d;
    desenhoSimples(d);
    d.seccao(R::Detail).setAltura(9000);  // one record a page
    cls2004ListaFazSQL faz;
    auto r = novoRelatorio(d, propriedades, cn, faz, SqlVendas);
    QStringList visto;
    int registos = 0;
    connect(r.get(), &R::OnBeginReport, this, [&] { visto << "inicio"; });
    connect(r.get(), &R::OnEndReport, this, [&] { visto << "fim"; });
    connect(r.get(), &R::OnNoData, this, [&] { visto << "sem dados"; });
    connect(r.get(), &R::OnFetchData, this, [&](bool& fim) {
      // The short circuit keeps the call that reports the end of the data out of the count.
      // Setting fim on the second fetch also drops that record: at one record a page, a single
      // page comes out.
      if (!fim && ++registos == 2) fim = true;  // the owner stops after two records
      visto << QString("registo %1").arg(fim ? "fim" : "");
    });
    r->Run();
    QCOMPARE(visto, QStringList({"inicio", "registo ", "registo fim", "fim"}));
    QCOMPARE(r->Pages().Count(), 1);
    QCOMPARE(r->LayoutPass(), 1);

    auto vazio = novoRelatorio(d, propriedades, cn, faz, "SELECT Loja FROM Vendas WHERE 1=0");
    QStringList semDados;
    connect(vazio.get(), &R::OnNoData, this, [&] { semDados << "sem dados"; });
    connect(vazio.get(), &R::OnEndReport, this, [&] { semDados << "fim"; });
    vazio->Run();
    // An empty result still ends with OnEndReport, after OnNoData, so an owner that finishes its
    // work there is not left waiting.
    QCOMPARE(semDados, QStringList({"sem dados", "fim"}));

    auto tres = novoRelatorio(d, propriedades, cn, faz, SqlVendas);
    int inicios = 0, fins = 0, lidos = 0;
    connect(tres.get(), &R::OnBeginReport, this, [&] { ++inicios; });
    connect(tres.get(), &R::OnEndReport, this, [&] { ++fins; });
    connect(tres.get(), &R::OnFetchData, this, [&](bool&) { ++lidos; });
    tres->Run();
    QCOMPARE(tres->Pages().Count(), 3);
    QCOMPARE(tres->LayoutPass(), 2);
    // Three records take four fetches, the last one finding the end. A count of 8 would mean that
    // the second layout pass had reached the owner again.
    QCOMPARE(QList<int>({inicios, fins, lidos}), QList<int>({1, 1, 4}));
    // After the run the data's current record is the last one.
    QCOMPARE(tres->CampoMapa("Loja").toString(), QString("Faro"));
    // An unknown column gives an empty string and not an invalid QVariant, so the result can be
    // used as text.
    QCOMPARE(tres->CampoMapa("NaoExiste"), QVariant(QString()));
  }

  // ---- bad input: each with its message, the report still laid out

  void semDesenho() {
    ScriptedDialogHost host;
    cls2004ListaFazSQL faz;
    // Built by hand because novoRelatorio takes a design; here neither GridCFG nor Propriedades is
    // set.
    auto r = std::make_shared<R>();
    r->setConnAdo(cn);
    r->setFazCmdSQL(&faz);
    r->setSQLSource(SqlVendas);
    int fechos = 0;
    connect(r.get(), &R::OnCloseBarra, this, [&] { ++fechos; });
    r->Run();
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors[0].message, QString("ERRO AO PREPARAR/CONFIGURAR A LISTAGEM"));
    // The failure must still close the caller's progress bar, which would otherwise stay open
    // after the run.
    QVERIFY(fechos >= 1);
    QCOMPARE(r->Pages().Count(), 1);
    QCOMPARE(r->PageSettings().TopMargin, 560.0);
    QCOMPARE(r->Printer().Orientation(), 1);
  }

  void semLigacao() {
    ScriptedDialogHost host;
    Desenho d;
    desenhoSimples(d);
    d.rotulo(R::RH, "Título", 0);
    cls2004ListaFazSQL faz;
    auto r = novoRelatorio(d, propriedades, nullptr, faz, SqlVendas);
    QStringList erros;
    connect(r.get(), &R::OnError, this, [&](const QString& e) { erros << e; });
    r->Run();
    // A missing connection is shown as a plain message, not as an error window, and only once. The
    // label prints all the same, since it needs no data.
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].message, QString("LIGAÇÃO Á BASE DADE DADOS ESTÁ FECHADA"));
    QCOMPARE(host.messages[0].kind, 1);
    QCOMPARE(host.messages[0].title, QX2004RotinasBase::TituloEmpresa);
    QVERIFY(host.errors.isEmpty());
    QCOMPARE(erros.size(), 1);  // the engine has no data to read
    QCOMPARE(textos(r->Pages().Item(0)), QStringList({"Label1=Título"}));
  }

  void comandoQueFalha() {
    ScriptedDialogHost host;
    Desenho d;
    desenhoSimples(d);
    cls2004ListaFazSQL faz;
    // A failing block does not stop the run: the final SELECT is still executed, so the page holds
    // the warning label and three stores, four texts in all.
    auto r = novoRelatorio(d, propriedades, cn, faz, "#[INSERT INTO TabelaQueNaoExiste VALUES (1)\n]#\n" + SqlVendas);
    r->Run();
    QCOMPARE(host.errors.size(), 1);  // the processor's own window, which offers to stop
    QVERIFY(host.errors[0].offerTerminate);
    const QStringList t = textos(r->Pages().Item(0));
    QCOMPARE(t.first(), QString("LblErro=LISTAGEM COM ERRO(S) NA PREPARAÇÃO..."));
    QCOMPARE(t.size(), 4);  // and the data all the same
    qx::report::Control* lbl = r->findControl("LblErro");
    QCOMPARE(lbl->Parent()->Name(), QString("PH"));
    QCOMPARE(lbl->ForeColor(), qx::report::kRed);
    QVERIFY(lbl->font().Bold);
    QCOMPARE(lbl->font().Size, 14.0);
  }

  // A failure of the preparation run ends it with "FALHA AO INICIAR O RELATÓRIO.", logged; what was
  // done before stays done.
  void falhaNaPreparacao_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("saltoDetalhe");
    QTest::newRow("closing tag first") << "SELECT Loja FROM Vendas /* <#/PID#> x <#PID#> */" << 0;
    // The 7 goes to the detail section's page break. The other rows pass 0 there, so it is their
    // SQL that makes them fail.
    QTest::newRow("a value the engine refuses") << SqlVendas << 7;
    QTest::newRow("a final SELECT that fails") << "SELECT Loja FROM NaoExiste" << 0;
  }
  void falhaNaPreparacao() {
    QFETCH(QString, sql);
    QFETCH(int, saltoDetalhe);
    ScriptedDialogHost host;
    // Deleting the log first makes sure that the text found afterwards was written by this row.
    QFile::remove(QX2004RotinasBase::FicheiroLogErros());
    Desenho d;
    desenhoSimples(d);
    d.seccao(R::Detail).setSaltoPagina(short(saltoDetalhe));
    cls2004ListaFazSQL faz;
    auto r = novoRelatorio(d, propriedades, cn, faz, sql);
    r->Run();
    QVERIFY(!host.errors.isEmpty());
    QCOMPARE(host.errors[0].message, QString("FALHA AO INICIAR O RELATÓRIO."));
    QVERIFY(host.errors[0].number != 0);
    QVERIFY(!host.errors[0].offerTerminate);
    QFile log(QX2004RotinasBase::FicheiroLogErros());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The search text stops before the accented letter, so the check does not depend on how the
    // log encodes it.
    QVERIFY(QString::fromLatin1(log.readAll()).contains("FALHA AO INICIAR O RELAT"));
    QVERIFY(r->Pages().Count() >= 1);
  }
};

QX_TEST_MAIN(TstPreparacao)
#include "tst_preparacao.moc"
