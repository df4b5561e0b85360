// The PDF writer: a page-design listing written straight to a PDF file with the parameters given,
// through the listing model's opener; a listing without a number, a file that cannot be written.
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include "ListagemTeste.h"
#include "listings/model/cls2004ListaVer.h"
#include "listings/run/Registo.h"
#include "listings/run/frm07WriteNow.h"
#include "platform/desktop/DialogHost.h"

using namespace execucao;

class TstWriteNow : public QObject {
  Q_OBJECT
  std::shared_ptr<qx::db::Connection> cn;
  QString desenho;

private slots:
  void initTestCase() {
    relatorio::estadoFixo();
    cn = baseEmpresa("Escrita");
    relatorio::Desenho d;
    desenhoSimples(d);
    desenho = guardarDesenho(d, 60, "Stock por artigo",
                             "#[SELECT Nome, Stock INTO [[F]1]] FROM Artigos WHERE [!N!Stock:>=:Mínimo{X:1|1}]\r\n]#\r\n"
                             "SELECT Nome, Stock FROM [[F]1]] ORDER BY Nome");
    guardarListagem(*cn, 60, "Stock por artigo", desenho);
    ExecucaoListagens::RegistarJanelas();
  }

  void escreveOPdf() {
    qx::desktop::ScriptedDialogHost host;
    const QString pdf = qxtest::scratchPath("stock.pdf");
    auto par = std::make_shared<Cls2004ListaParSql>();
    par->InserirParametro(1, 6);
    cls2004ListaVer ver;
    QVERIFY2(ver.MostrarListagem(nullptr, 60, par, false, cn, false, {}, {}, false, false, true, pdf), qPrintable(ver.MsgErro()));
    QVERIFY(host.errors.isEmpty());
    const QString lido = textoPdf(pdf);
    QVERIFY2(lido.contains("Stock por artigo") && lido.contains("Parafuso") && !lido.contains("Anilha"), qPrintable(lido));
    // the window has gone: its temporary table dropped, the connection handed in still open
    QCOMPARE(tabelasTemporarias(*cn), QStringList());
    QCOMPARE(cn->State(), long(qx::db::adStateOpen));
    QCOMPARE(Principal::BarraProgresso, nullptr);
  }

  void semNumeroNaoEscreve() {
    qx::desktop::ScriptedDialogHost host;
    const QString pdf = qxtest::scratchPath("nada.pdf");
    frm07WriteNow j;
    j.AdoCn = cn;
    qx::grid::GridLayout g;
    j.ListagemLayout = g.LayoutString();
    j.Parametros = std::make_shared<Cls2004ListaParSql>();
    j.NumeroListagem = 0;
    j.Ficheiro = pdf;
    j.exec();
    QCOMPARE(j.windowTitle(), QString("ERRO"));
    QVERIFY(!j.Resposta);
    QVERIFY(!QFileInfo::exists(pdf));
    QVERIFY(host.errors.isEmpty());
  }

  // A file that cannot be written: the error window, and the window still hides.
  void ficheiroQueNaoSeGrava() {
    qx::desktop::ScriptedDialogHost host;
    const QString pasta = qxtest::scratchPath("ocupado.pdf");
    QDir().mkpath(pasta);
    frm07WriteNow j;
    j.ListagemLayout = desenho;  // no connection: the window opens its own on the current string
    j.Parametros = std::make_shared<Cls2004ListaParSql>();
    j.NumeroListagem = 60;
    j.Ficheiro = pasta;
    j.exec();
    QVERIFY(j.Resposta);
    QVERIFY(!j.isVisible());
    QCOMPARE(host.errors.size(), 1);
    QVERIFY(host.errors[0].message.startsWith("ExportPDF:"));
    QVERIFY(j.Mensagem.isEmpty());
    const auto propria = j.AdoCn;
    j.close();
    QCOMPARE(propria ? propria->State() : long(qx::db::adStateClosed), long(qx::db::adStateClosed));
  }

  // A connection of its own that cannot be opened (a wrong password): the loading's error, then the
  // build's; no file, and the window stays until its close box.
  void ligacaoPropriaQueFalha() {
    qx::desktop::ScriptedDialogHost host;
    const auto repor = qScopeGuard([certa = Principal::StrLigacao] { Principal::StrLigacao = certa; });
    Principal::StrLigacao = qx::db::embedded::admin::connectionString(relatorio::Servidor, "sa", "Errada-9", "Escrita");
    const QString pdf = qxtest::scratchPath("sem-ligacao.pdf");
    frm07WriteNow j;
    j.ListagemLayout = desenho;
    j.Parametros = std::make_shared<Cls2004ListaParSql>();
    j.NumeroListagem = 60;
    j.Ficheiro = pdf;
    j.show();
    QTRY_COMPARE(host.errors.size(), 2);
    QCOMPARE(host.errors[0].message, QString("FALHA A CARREGAR DADOS DA LISTAGEM"));
    QCOMPARE(host.errors[1].message, QString("FALHA AO CONSTRUIR LISTAGEM"));
    QVERIFY(j.isVisible());
    j.close();
    QVERIFY(!QFileInfo::exists(pdf));
    QCOMPARE(Principal::BarraProgresso, nullptr);
  }

  // The report's errors are kept in Mensagem, and the pages still written.
  void errosDoRelatorioFicamNaMensagem() {
    qx::desktop::ScriptedDialogHost host;
    relatorio::Desenho d;
    desenhoSimples(d, {"Nome", "NaoExiste"});
    const QString des = guardarDesenho(d, 61, "Com erro", "SELECT Nome FROM Artigos");
    const QString pdf = qxtest::scratchPath("erro.pdf");
    frm07WriteNow j;
    j.AdoCn = cn;
    j.ListagemLayout = des;
    j.Parametros = std::make_shared<Cls2004ListaParSql>();
    j.NumeroListagem = 61;
    j.Ficheiro = pdf;
    j.exec();
    QVERIFY2(j.Mensagem.startsWith("Falha ao produzir o mapa ou listagem.\r("), qPrintable(j.Mensagem));
    QVERIFY(textoPdf(pdf).contains("Parafuso"));
  }
};

QX_TEST_MAIN(TstWriteNow)
#include "tst_writenow.moc"
