// The report run window offscreen, on the embedded server: the filter screen of a stored listing,
// Visualizar to the viewer screen and F12 back, Imprimir to a PDF file, the run-at-once rule, an
// invalid listing, the main window's count, the temporary tables of its runs, the viewer's zoom,
// page boxes and keys, the export hand-over, the about box, and the isolated window's differences.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "ListagemTeste.h"
#include "exportmail/frm07Export.h"
#include "listings/catalogue/frm2004ListaSobre.h"
#include "listings/model/cls2004ListaVer.h"
#include "listings/run/Registo.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/ToolbarButtons.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/vb/Format.h"

using namespace execucao;

namespace {

const QString kSQL = "#[SELECT Nome, Stock INTO [[F]1]] FROM Artigos WHERE [!N!Stock:>=:Mínimo{1}]\r\n]#\r\n"
                     "SELECT Nome, Stock FROM [[F]1]] WHERE [!T!Nome:LIKE:Nome{%}] ORDER BY Nome";

QAction* BotaoTBar(frm2004ListaPreview* j, const QString& chave) {
  for (QAction* a : j->TBar->actions())
    if (qx::desktop::ButtonKey(a) == chave) return a;
  return nullptr;
}

void tecla(frm2004ListaPreview* j, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QWidget* alvo = QApplication::focusWidget();
  if (!alvo || (alvo != j && !j->isAncestorOf(alvo))) {
    j->setFocus();
    alvo = j;
  }
  QTest::keyClick(alvo, Qt::Key(k), m);
}

} // namespace

class TstJanela : public QObject {
  Q_OBJECT
  std::shared_ptr<qx::db::Connection> cn;
  MainWindowStandIn* principal = nullptr;
  qx::desktop::ScriptedDialogHost* host = nullptr;
  QString desenho;

private slots:
  void initTestCase() {
    relatorio::estadoFixo();
    cn = baseEmpresa("Janela");
    relatorio::Desenho d;
    desenhoSimples(d);
    desenho = guardarDesenho(d, 30, "Artigos em stock", kSQL);
  }
  void init() {
    principal = new MainWindowStandIn;
    host = new qx::desktop::ScriptedDialogHost;
    qx::desktop::SetPrintersForTests({"Laser Sala", "Térmica"}, "Laser Sala");
    Principal::ImpressoraFixa = false;
    Principal::TempoComando = 240;
  }
  void cleanup() {
    fecharJanelas();
    delete host;
    delete principal;
    frm2004ListaPreview::AntesImprimir() = {};
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }

  void visualizarEVoltar() {
    auto* j = abrir(desenho, 30, cn);
    QCOMPARE(principal->tag, QString("1"));
    QCOMPARE(j->windowTitle(), QString("Artigos em stock"));
    QCOMPARE(j->lblTitulo->text(), QString("Artigos em stock"));
    QCOMPARE(j->LisNum->text(), QString("30"));
    QCOMPARE(j->LisVer->text(), QString("2.03.0007"));
    QCOMPARE(j->LisData->text(), QString("05/11/2024"));
    QCOMPARE(j->btAbout->toolTip(), QString("© Valdrakoni"));
    QCOMPARE(j->TmpCn->value(), 240);
    QCOMPARE(j->DtEmi->date(), Principal::DataHoje);
    QCOMPARE(j->ListaPrinters->currentText(), QString("Laser Sala"));
    QVERIFY(j->EcraFiltroVisivel());
    QVERIFY(!j->Visualizador->isVisible());
    QCOMPARE(j->frFiltro->ParametrosEcra.size(), 2);

    // The report's progress on the window's bar, under the busy pointer.
    QList<bool> passos;
    connect(j->Barra, &QProgressBar::valueChanged, j, [&](int valor) {
      if (valor > 0)
        passos << (j->Barra->isVisible() && QApplication::overrideCursor() &&
                 QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    });
    QVERIFY(QTest::qWaitForWindowActive(j));
    j->frFiltro->pNum[1]->setFocus();
    j->frFiltro->pNum[1]->setText("5");
    QVERIFY(aguardarRelatorio(j, [&] { j->Botao_Click(0); }));
    QVERIFY(!passos.isEmpty());
    QVERIFY(!passos.contains(false));
    QVERIFY(j->Barra->isHidden());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!j->EcraFiltroVisivel());
    QVERIFY(j->Visualizador->isVisible());
    QVERIFY(j->TBar->isHidden());
    QCOMPARE(j->Visualizador->MaxPag->text(), QString("1"));
    QCOMPARE(j->Visualizador->ListZoom->currentText(), QString("Larg.Página"));
    QCOMPARE(j->Visualizador->arv->ZoomPercent(), -1);
    QStringList textos = textosPaginas(j->Visualizador->arv);
    QVERIFY2(textos.contains("Anilha") && textos.contains("Parafuso") && !textos.contains("Porca"), qPrintable(textos.join('|')));
    QVERIFY(textos.contains("Artigos em stock"));
    QVERIFY2(textos.contains("Mínimo[5] Nome[%] "), qPrintable(textos.join("|")));
    QVERIFY(j->SQLConstruido.contains("Stock >= 5"));
    QCOMPARE(tabelasTemporarias(*cn).size(), 1);

    // F12: back to the filter screen with the values last entered; a new run with another value.
    // The viewer has the focus (the parameter that had it is hidden), so the key needs no click.
    QVERIFY(QTest::qWaitForWindowActive(j));
    QWidget* foco = QApplication::focusWidget();
    QVERIFY(foco && (foco == j->Visualizador->arv || j->Visualizador->arv->isAncestorOf(foco)));
    QTest::keyClick(foco, Qt::Key_F12);
    QVERIFY(j->EcraFiltroVisivel());
    QVERIFY(j->frMapa->isEnabled());
    QVERIFY(!j->Visualizador->arv->ShownReport());
    QCOMPARE(j->Visualizador->arv->Pages().Count(), 0);
    QCOMPARE(j->frFiltro->pNum[1]->text(), QString("5"));
    j->frFiltro->pNum[1]->setText("10");
    QVERIFY(aguardarRelatorio(j, [&] { tecla(j, Qt::Key_F12); }));
    textos = textosPaginas(j->Visualizador->arv);
    QVERIFY(textos.contains("Parafuso") && !textos.contains("Anilha"));

    // Closing drops the tables of every run on the connection handed in, which stays open.
    QVERIFY(!tabelasTemporarias(*cn).isEmpty());
    fechar(j);
    QCOMPARE(principal->tag, QString("0"));
    QCOMPARE(tabelasTemporarias(*cn), QStringList());
    QCOMPARE(cn->State(), long(qx::db::adStateOpen));
    QVERIFY(host->errors.isEmpty());
    QCOMPARE(Principal::BarraProgresso, nullptr);
  }

  void executarLogo_data() {
    QTest::addColumn<bool>("pedido");      // the opener's AutoVer
    QTest::addColumn<int>("autoVer");      // the listing's AutoVer
    QTest::addColumn<int>("impedido");     // the listing's AutoVerDisable
    QTest::addColumn<bool>("executa");
    QTest::addColumn<bool>("filtrar");     // FILTRAR and the first status panel
    QTest::newRow("nenhum") << false << 0 << 0 << false << true;
    QTest::newRow("pedido") << true << 0 << 0 << true << false;
    QTest::newRow("pedido mas impedido") << true << 0 << 1 << false << true;
    QTest::newRow("a listagem pede") << false << 1 << 0 << true << true;
    QTest::newRow("a listagem pede, mesmo impedida") << false << 1 << 1 << true << true;
    QTest::newRow("ambos") << true << 1 << 1 << true << false;
  }
  void executarLogo() {
    QFETCH(bool, pedido);
    QFETCH(int, autoVer);
    QFETCH(int, impedido);
    QFETCH(bool, executa);
    QFETCH(bool, filtrar);
    relatorio::Desenho d;
    desenhoSimples(d);
    const QString des = guardarDesenho(d, 31, "Logo", "SELECT Nome, Stock FROM Artigos", [&](cls2004ListaProp& p) {
      p.setAutoVer(short(autoVer));
      p.setAutoVerDisable(short(impedido));
    });
    auto* j = abrir(des, 31, cn, {}, pedido);
    QSignalSpy carregado(j->Visualizador, &EcraVisualizador::PaginasCompletas);
    QCOMPARE(carregado.wait(executa ? 20000 : 300), executa);
    QCOMPARE(!j->EcraFiltroVisivel(), executa);
    QCOMPARE(j->Visualizador->Botao("FILTRAR")->isVisible(), filtrar);
    QCOMPARE(j->Visualizador->Paineis.first()->isVisibleTo(j->Visualizador), filtrar);
    // run at once: the bar lies over the viewer toolbar
    QCOMPARE(j->Barra->parentWidget() == j->Visualizador->Toolbar1, executa);
    if (executa) QCOMPARE(textosPaginas(j->Visualizador->arv).count("Porca"), 1);
  }

  void imprimir() {
    const QString pdf = qxtest::scratchPath("imprimir.pdf");
    QStringList impressoras;
    frm2004ListaPreview::AntesImprimir() = [&](R& r) {
      impressoras << r.Printer().DeviceName();
      r.Printer().setOutputFileName(pdf);
    };
    auto* j = abrir(desenho, 30, cn, {}, false, "Térmica");
    QCOMPARE(j->ListaPrinters->currentText(), QString("Térmica"));
    j->frFiltro->ptext[2]->setText("P%");
    j->Botao_Click(1);
    QCOMPARE(impressoras, QStringList{"Térmica"});
    const QString lido = textoPdf(pdf);
    QVERIFY2(lido.contains("Artigos em stock") && lido.contains("Parafuso") && !lido.contains("Anilha"), qPrintable(lido));
    QVERIFY(lido.contains("Nome[P%]"));
    // nothing shown: the filter screen stays
    QVERIFY(j->EcraFiltroVisivel());
    QVERIFY(!j->Visualizador->arv->ShownReport());
    // F5 on the viewer screen builds and prints a new report
    QVERIFY(aguardarRelatorio(j, [&] { j->Botao_Click(0); }));
    QFile::remove(pdf);
    QVERIFY(QTest::qWaitForWindowActive(j));
    tecla(j, Qt::Key_F5);
    QCOMPARE(impressoras.size(), 2);
    QVERIFY(textoPdf(pdf).contains("Parafuso"));
    QVERIFY(host->errors.isEmpty());
  }

  void impressoras_data() {
    QTest::addColumn<QString>("proposta");
    QTest::addColumn<bool>("fixa");
    QTest::addColumn<QString>("escolhida");
    QTest::addColumn<bool>("activa");
    QTest::newRow("instalada") << "Térmica" << false << "Térmica" << true;
    QTest::newRow("não instalada") << "Outra" << false << "Laser Sala" << true;
    QTest::newRow("em branco") << "  " << false << "Laser Sala" << true;
    QTest::newRow("letra diferente") << "térmica" << false << "Laser Sala" << true;
    QTest::newRow("impressora fixa") << "Térmica" << true << "Laser Sala" << false;
  }
  void impressoras() {
    QFETCH(QString, proposta);
    QFETCH(bool, fixa);
    QFETCH(QString, escolhida);
    QFETCH(bool, activa);
    Principal::ImpressoraFixa = fixa;
    auto* j = abrir(desenho, 30, cn, {}, false, proposta);
    QCOMPARE(j->ListaPrinters->currentText(), escolhida);
    QCOMPARE(j->ListaPrinters->isEnabled(), activa);
    QVERIFY(aguardarRelatorio(j, [&] { j->Botao_Click(0); }));
    // with the printer fixed the report keeps its own
    QCOMPARE(j->MapaNew()->Printer().DeviceName() == escolhida, !fixa);
  }

  void listagemInvalida_data() {
    QTest::addColumn<QString>("desenho");
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("erros");
    // A design that names no listing, handed over without a number.
    qx::grid::GridLayout g;
    g.PrinterProperties().setHeaderString(2, "Mapa antigo");
    QTest::newRow("sem número") << g.LayoutString() << 0 << 0;
    QTest::newRow("ilegível") << "isto não é um desenho" << 30 << 1;
  }
  void listagemInvalida() {
    QFETCH(QString, desenho);
    QFETCH(int, numero);
    QFETCH(int, erros);
    auto* j = abrir(desenho, numero, cn);
    QCOMPARE(host->errors.size(), erros);
    if (erros) QCOMPARE(host->errors[0].message, QString("FALHA A CARREGAR DADOS DA LISTAGEM"));
    QVERIFY(j->EcraFiltroVisivel());
    QVERIFY(j->frFiltro->lblMsg->isVisible());
    QCOMPARE(j->frFiltro->lblMsg->text(), QString("LISTAGEM INVÁLIDA OU NÃO RECONHECIDA"));
    if (!erros) QCOMPARE(j->windowTitle(), QString("Mapa antigo"));
    for (QWidget* w : std::initializer_list<QWidget*>{j->DtEmi, j->TmpCn, j->Botao[0], j->Botao[1]}) QVERIFY(!w->isEnabled());
    QVERIFY(!BotaoTBar(j, "PREVIEW")->isEnabled());
    QVERIFY(!BotaoTBar(j, "IMPRIMIR")->isEnabled());
    QVERIFY(j->Botao[2]->isEnabled());
    QCOMPARE(principal->tag, QString("1"));
    j->Botao[2]->click();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(principal->tag, QString("0"));
  }

  void contagemELigacaoPropria() {
    auto* a = abrir(desenho, 30, cn);
    auto* b = abrir(desenho, 30, nullptr);  // no connection: the window opens its own
    auto* c = abrir<frm2004ListaModPrev>(desenho, 30, cn);
    QCOMPARE(principal->tag, QString("2"));
    QVERIFY(!a->LigacaoPropria());
    QVERIFY(b->LigacaoPropria());
    const std::shared_ptr<qx::db::Connection> propria = b->AdoCn;
    QCOMPARE(propria->State(), long(qx::db::adStateOpen));
    // the last window loaded owns the program's bar; any window's close clears it
    QCOMPARE(Principal::BarraProgresso, c->Barra);
    fechar(a);
    QCOMPARE(Principal::BarraProgresso, nullptr);
    fechar(b);
    QCOMPARE(propria->State(), long(qx::db::adStateClosed));
    fechar(c);
    QCOMPARE(principal->tag, QString("0"));
    QCOMPARE(cn->State(), long(qx::db::adStateOpen));
  }

  // A connection of its own that cannot be opened (a wrong password): the load says so and goes on to
  // the filter screen; each command tries the connection again, fails with the build's message, and
  // runs once the connection string is right.
  void ligacaoPropriaQueFalha() {
    const QString certa = Principal::StrLigacao;
    const auto repor = qScopeGuard([certa] { Principal::StrLigacao = certa; });
    Principal::StrLigacao = qx::db::embedded::admin::connectionString(relatorio::Servidor, "sa", "Errada-9", "Janela");
    auto* j = abrir(desenho, 30, nullptr);
    QCOMPARE(host->errors.size(), 1);
    QCOMPARE(host->errors[0].message, QString("FALHA A CARREGAR DADOS DA LISTAGEM"));
    QVERIFY(j->EcraFiltroVisivel());
    QCOMPARE(j->windowTitle(), QString("Artigos em stock"));
    QVERIFY(j->Botao[0]->isEnabled());
    j->Botao_Click(0);
    QCOMPARE(host->errors.size(), 2);
    QCOMPARE(host->errors[1].message, QString("FALHA AO CONSTRUIR LISTAGEM"));
    QVERIFY(j->EcraFiltroVisivel());
    QVERIFY(j->frMapa->isEnabled());
    Principal::StrLigacao = certa;
    QVERIFY(aguardarRelatorio(j, [&] { j->Botao_Click(0); }));
    QVERIFY(textosPaginas(j->Visualizador->arv).contains("Parafuso"));
    QCOMPARE(host->errors.size(), 2);
    fechar(j);
    QCOMPARE(principal->tag, QString("0"));
  }

  // A run that cannot compose its SQL (a list parameter with nothing to choose): the build's message,
  // the filter panel left disabled, while the toolbar and the keys still run and close the window.
  void visualizarFalhado() {
    relatorio::Desenho d;
    desenhoSimples(d);
    const QString semValores =
        guardarDesenho(d, 31, "Sem valores", "SELECT Nome, Stock FROM Artigos WHERE [!L!Stock:=:Estado{}]");
    QPointer<frm2004ListaPreview> j = abrir(semValores, 31, cn);
    const qsizetype antes = host->errors.size();
    QVERIFY(j->frMapa->isEnabled());
    j->Botao_Click(0);
    QCOMPARE(host->errors.size(), antes + 1);
    QCOMPARE(host->errors.last().message, QString("FALHA AO CONSTRUIR LISTAGEM"));
    QVERIFY(j->EcraFiltroVisivel());
    QVERIFY(!j->frMapa->isEnabled());
    QVERIFY(!j->Barra->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(BotaoTBar(j, "PREVIEW")->isEnabled());
    QVERIFY(QTest::qWaitForWindowActive(j));
    tecla(j, Qt::Key_F12);
    QCOMPARE(host->errors.size(), antes + 2);
    QVERIFY(!j->frMapa->isEnabled());
    j->TBar_ButtonClick("SAIR");
    QTRY_COMPARE(principal->tag, QString("0"));
    QTRY_VERIFY(!j || !j->isVisible());
  }

  // The time-out typed is used on the next command, and only on a connection the window owns.
  void tempoDaLigacao() {
    Principal::TempoComando = 20;
    auto* j = abrir(desenho, 30, nullptr);
    QCOMPARE(j->TmpCn->value(), 30);
    j->TmpCn->setValue(12);
    QVERIFY(aguardarRelatorio(j, [&] { j->Botao_Click(0); }));
    QCOMPARE(j->TempoExecucao, 12);
    QCOMPARE(j->AdoCn->CommandTimeout(), 12);
    QCOMPARE(j->AdoCn->ConnectionTimeout(), 12);
    auto* k = abrir(desenho, 30, cn);
    const int antes = cn->CommandTimeout();
    k->TmpCn->setValue(15);
    QVERIFY(aguardarRelatorio(k, [&] { k->Botao_Click(0); }));
    QCOMPARE(cn->CommandTimeout(), antes);
    QCOMPARE(qx::vb::Format(QX2004RotinasBase::DataEmissao(0), "yyyy-mm-dd"), QString("2025-03-14"));
  }

  // The viewer screen on a report of several pages.
  void zoom_data() {
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("150") << "150" << 150 << "150 %";
    QTest::newRow("75 %") << "75 %" << 75 << "75 %";
    QTest::newRow("1000: os três primeiros") << "1000" << 100 << "100 %";
    QTest::newRow("900: 10 %") << "900" << 10 << "10 %";
    QTest::newRow("5") << "5" << 10 << "10 %";
    QTest::newRow("letras") << "abc" << 10 << "10 %";
    QTest::newRow("vazio") << "" << 10 << "10 %";
    QTest::newRow("1.5") << "1.5" << 15 << "15 %";
  }
  void zoom() {
    QFETCH(QString, escrito);
    QFETCH(int, zoom);
    QFETCH(QString, mostrado);
    auto* j = abrir(desenho, 30, cn);
    QVERIFY(aguardarRelatorio(j, [&] { j->Botao_Click(0); }));
    EcraVisualizador* v = j->Visualizador;
    // typed key by key: the viewer takes each change, the text stays as typed
    QVERIFY(QTest::qWaitForWindowActive(j));
    v->ListZoom->setFocus();
    QTRY_VERIFY(v->ListZoom->hasFocus());
    v->ListZoom->lineEdit()->selectAll();
    QTest::keyClick(v->ListZoom->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(v->ListZoom->lineEdit(), escrito);
    QCOMPARE(v->arv->ZoomPercent(), zoom);
    QCOMPARE(v->ListZoom->currentText(), escrito);
    QVERIFY(v->ListZoom->hasFocus());
    tecla(j, Qt::Key_Return);  // Enter moves on as Tab does, and leaving the list applies it
    QTRY_COMPARE(v->ListZoom->currentText(), mostrado);
    QCOMPARE(v->arv->ZoomPercent(), zoom);
    QTRY_VERIFY(v->arv->hasFocus());
  }

  void zoomEPaginas() {
    auto base = baseEmpresa("Paginas", 150);
    relatorio::Desenho d;
    desenhoSimples(d);
    const QString des = guardarDesenho(d, 40, "Artigos", "SELECT Nome, Stock FROM Artigos ORDER BY Nome");
    auto* j = abrir(des, 40, base);
    QVERIFY(aguardarRelatorio(j, [&] { j->Botao_Click(0); }));
    EcraVisualizador* v = j->Visualizador;
    const int paginas = v->arv->Pages().Count();
    QVERIFY(paginas >= 3);
    QCOMPARE(v->MaxPag->text(), QString::number(paginas));
    // the page boxes read "n de m" side by side, however wide the window
    j->resize(1600, 900);
    QTRY_COMPARE(v->Toolbar1->width(), j->width());
    QVERIFY(v->PagDe->x() - (v->NumPag->x() + v->NumPag->width()) <= 2);
    QVERIFY(v->MaxPag->x() - (v->PagDe->x() + v->PagDe->width()) <= 2);
    // entries chosen
    v->EscolherEntradaZoom(8);
    QCOMPARE(v->arv->ZoomPercent(), -2);
    QCOMPARE(v->ListZoom->currentText(), QString("Pag.Inteira"));
    v->EscolherEntradaZoom(3);
    QCOMPARE(v->arv->ZoomPercent(), 100);
    // the steps stop at 10 and 800
    // (from page width or whole page, a step starts from the percentage the page is shown at)
    v->arv->setZoomPercent(-1);
    const int largura = int(v->arv->pixelsPerTwip() * 15 * 100 + 0.5);
    v->arv->setZoomPercent(-2);
    const int inteira = int(v->arv->pixelsPerTwip() * 15 * 100 + 0.5);
    QVERIFY(inteira > 20 && largura > inteira);
    const QList<std::tuple<int, QString, int>> passos{{795, "ZOOM+", 800}, {800, "ZOOM+", 800}, {19, "ZOOM-", 10},
                                                      {10, "ZOOM-", 10},   {-1, "ZOOM+", largura + 10},
                                                      {-2, "ZOOM-", inteira - 10}};
    for (const auto& [antes, botao, depois] : passos) {
      v->arv->setZoomPercent(antes);
      v->Botao(botao)->trigger();
      QCOMPARE(v->arv->ZoomPercent(), depois);
      QCOMPARE(v->ListZoom->currentText(), QString::number(depois) + " %");
    }
    // the page box
    const QList<QPair<QString, int>> caixas{{"2", 2}, {"2.7", 2}, {"0", 1}, {"-3", 1}, {QString::number(paginas + 1), 1},
                                           {"abc", 1}, {QString::number(paginas), paginas}};
    for (const auto& [escrito, pagina] : caixas) {
      v->NumPag->setText(escrito);
      v->NumPag_Validate();
      QCOMPARE(v->NumPag->text(), QString::number(pagina));
      QCOMPARE(v->arv->CurrentPage(), pagina - 1);
    }
    // the last page: NEXTPAGE and Page Down change nothing; the first: PREVIEWPAGE neither
    QVERIFY(QTest::qWaitForWindowActive(j));
    v->arv->setFocus();
    v->Botao("LASTPAGE")->trigger();
    v->Botao("NEXTPAGE")->trigger();
    tecla(j, Qt::Key_PageDown);
    QCOMPARE(v->arv->CurrentPage(), paginas - 1);
    QCOMPARE(v->NumPag->text(), QString::number(paginas));
    tecla(j, Qt::Key_PageUp);
    QCOMPARE(v->NumPag->text(), QString::number(paginas - 1));
    v->Botao("FIRSTPAGE")->trigger();
    v->Botao("PREVIEWPAGE")->trigger();
    QCOMPARE(v->NumPag->text(), QString("1"));
    // the keys of the viewer screen
    const QList<std::tuple<int, int, QString>> teclas{{Qt::Key_F9, 100, "100 %"}, {Qt::Key_F8, -2, "Pag.Inteira"},
                                                      {Qt::Key_F11, 200, "200 %"}, {Qt::Key_F10, -1, "Larg.Página"}};
    for (const auto& [k, z, texto] : teclas) {
      tecla(j, k);
      QCOMPARE(v->arv->ZoomPercent(), z);
      QCOMPARE(v->ListZoom->currentText(), texto);
    }
    const bool conteudos = v->arv->ContentsPane();
    tecla(j, Qt::Key_F3);
    QCOMPARE(v->arv->ContentsPane(), !conteudos);
    tecla(j, Qt::Key_F4, Qt::ShiftModifier);
    QVERIFY(!j->isMaximized());
    tecla(j, Qt::Key_F4);
    QVERIFY(j->isMaximized());
    tecla(j, Qt::Key_F4);
    QVERIFY(!j->isMaximized());
    // on the filter screen the viewer's keys do nothing
    tecla(j, Qt::Key_F12);
    QVERIFY(j->EcraFiltroVisivel());
    tecla(j, Qt::Key_F9);
    tecla(j, Qt::Key_F3);
    QCOMPARE(v->arv->ZoomPercent(), -1);
    QCOMPARE(v->arv->ContentsPane(), !conteudos);
    // Esc closes the window
    QPointer<frm2004ListaPreview> eu(j);
    tecla(j, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!eu);
  }

  // Before a report's pages are complete every page typed is page 1.
  void caixaDePaginaAntesDoRelatorio() {
    EcraVisualizador v(EcraVisualizador::OpcoesRelatorio());
    QCOMPARE(v.MaxPag->text(), QString("<Ler>"));
    v.NumPag->setText("3");
    v.NumPag_Validate();
    QCOMPARE(v.NumPag->text(), QString("1"));
  }

  void enterPassaAoSeguinte() {
    auto* j = abrir(desenho, 30, cn);
    QVERIFY(QTest::qWaitForWindowActive(j));
    // on a button too: Enter moves on, it presses nothing
    j->Botao[0]->setFocus();
    QTRY_VERIFY(j->Botao[0]->hasFocus());
    tecla(j, Qt::Key_Return);
    QTRY_VERIFY(!j->Botao[0]->hasFocus());
    QVERIFY(j->EcraFiltroVisivel());
    j->frFiltro->pNum[1]->setFocus();
    QTRY_VERIFY(j->frFiltro->pNum[1]->hasFocus());
    tecla(j, Qt::Key_Return);
    QTRY_VERIFY(j->frFiltro->ptext[2]->hasFocus());
    // the text box selects its text, so that typing replaces it
    QTRY_COMPARE(j->frFiltro->ptext[2]->selectedText(), QString("%"));
    QVERIFY(j->EcraFiltroVisivel());
  }

  void exportacao() {
    auto* j = abrir(desenho, 30, cn);
    QVERIFY(aguardarRelatorio(j, [&] { j->Botao_Click(0); }));
    // the menu's separator is no entry; each key goes upper-cased to the dialog
    QMenu* menu = j->Visualizador->Botao("EXPORT")->menu();
    QCOMPARE(menu->actions().size(), 7);
    QVERIFY(menu->actions().at(4)->isSeparator());
    QString tipo, nome;
    bool directo = true;
    int pagina = 0;
    naProximaModal<frm07Export>([&](frm07Export* e) {
      tipo = e->TipoExport;
      directo = e->Directo;
      nome = e->NomeFicheiro;
      pagina = e->PagActual;
    });
    j->Visualizador->EntradaExportar("TXT2")->trigger();
    QCOMPARE(tipo, QString("TXT2"));
    QVERIFY(!directo);
    QCOMPARE(pagina, 1);
    QCOMPARE(nome, QString(".txt"));  // no name proposed: the dialog's extension alone
  }

  void sobre() {
    auto* j = abrir(desenho, 30, cn);
    QStringList linhas;
    QString titulo;
    naProximaModal<frm2004ListaSobre>([&](frm2004ListaSobre* s) {
      for (QLabel* l : s->lblInfo) linhas << l->text();
      titulo = s->windowTitle();
    });
    j->btAbout->click();
    QCOMPARE(linhas, (QStringList{"Nº 30", "v.2.03.0007", "05/11/2024"}));
    QCOMPARE(titulo, QString("Artigos em stock"));
    // the viewer toolbar's ABOUT opens it too
    QVERIFY(aguardarRelatorio(j, [&] { j->Botao_Click(0); }));
    linhas.clear();
    naProximaModal<frm2004ListaSobre>([&](frm2004ListaSobre* s) { linhas << s->lblInfo[0]->text(); });
    j->Visualizador->Botao("ABOUT")->trigger();
    QCOMPARE(linhas, QStringList{"Nº 30"});
  }

  // The isolated window against the report run window, item by item.
  void isolada_data() {
    QTest::addColumn<bool>("isolada");
    QTest::addColumn<QString>("tag");          // the main window's count while it is open
    QTest::addColumn<bool>("listaActiva");     // the printer list with the printer fixed
    QTest::addColumn<QString>("filtro");       // what "[$$]" became
    QTest::addColumn<int>("topo");             // the first parameter row, twips
    QTest::addColumn<bool>("temEmail");        // the EMAIL buttons of the two toolbars
    QTest::addColumn<bool>("painel");          // the e-mail command shows the panel
    QTest::addColumn<QString>("documento");    // the report's document name
    QTest::newRow("janela de execução") << false << "1" << false << "Stock > 3" << 165 << true << true << "Filtrada";
    QTest::newRow("isolada") << true << "" << true << "[$$]" << 330 << false << false << "";
  }
  void isolada() {
    QFETCH(bool, isolada);
    QFETCH(QString, tag);
    QFETCH(bool, listaActiva);
    QFETCH(QString, filtro);
    QFETCH(int, topo);
    QFETCH(bool, temEmail);
    QFETCH(bool, painel);
    QFETCH(QString, documento);
    principal->tag.clear();
    Principal::ImpressoraFixa = true;
    relatorio::Desenho d;
    desenhoSimples(d);
    const QString des = guardarDesenho(d, 32, "Filtrada",
                                       "/* <#EMAIL#>a@b.pt|||Stock<#/EMAIL#> [$$] */ SELECT Nome, Stock FROM Artigos "
                                       "WHERE [!N!Stock:>=:Mínimo{0}] ORDER BY Nome");
    auto par = std::make_shared<Cls2004ListaParSql>();
    par->setSQLFiltro("Stock > 3");
    frm2004ListaPreview* j = isolada ? abrir<frm2004ListaModPrev>(des, 32, cn, par) : abrir(des, 32, cn, par);
    QCOMPARE(principal->tag, tag);
    QCOMPARE(j->ListaPrinters->isEnabled(), listaActiva);
    QVERIFY(j->ComandoSQL.contains(filtro));
    QCOMPARE(j->frFiltro->pEtiq[1]->y() * 15, topo);
    QCOMPARE(j->frFiltro->height() * 15, isolada ? 3975 : 4095);
    QCOMPARE(j->frMapa->height() * 15, isolada ? 5265 : 5505);
    QCOMPARE(BotaoTBar(j, "EMAIL") != nullptr, temEmail);
    QCOMPARE(j->Visualizador->Botao("EMAIL") != nullptr, temEmail);
    // e-mail mode: the e-mail button in the place of the print button
    QVERIFY(j->TemEmail);
    QVERIFY(j->Botao[3]->isVisible() && !j->Botao[1]->isVisible());
    QCOMPARE(j->Botao[3]->geometry(), j->Botao[1]->geometry());
    QVERIFY(!BotaoTBar(j, "IMPRIMIR")->isVisible());
    QSignalSpy carregado(j->Visualizador, &EcraVisualizador::PaginasCompletas);
    j->Botao_Click(3);
    QCOMPARE(carregado.wait(painel ? 20000 : 300), painel);
    if (!painel) QVERIFY(j->EcraFiltroVisivel());
    QCOMPARE(j->frEmail->isVisible(), painel);
    if (!painel) QVERIFY(aguardarRelatorio(j, [&] { j->Botao_Click(0); }));
    QVERIFY(!j->frEmail->isVisible() || painel);
    QCOMPARE(j->MapaNew()->DocumentName(), documento.isEmpty() ? j->MapaNew()->Caption() : documento);
    QCOMPARE(j->MapaNew()->MyDono != nullptr, !isolada);
    // the e-mail texts: the isolated window's Visualizar leaves the configured addresses' markers
    QCOMPARE(j->Envio.EnvioPara, QString("a@b.pt"));
    fechar(j);
    QCOMPARE(principal->tag, isolada ? QString() : QString("0"));
  }

  // The report's errors while it builds are information; the build goes on.
  void erroDoRelatorio() {
    relatorio::Desenho d;
    desenhoSimples(d, {"Nome", "NaoExiste"});
    const QString des = guardarDesenho(d, 33, "Com erro", "SELECT Nome FROM Artigos ORDER BY Nome");
    auto* j = abrir(des, 33, cn);
    QVERIFY(aguardarRelatorio(j, [&] { j->Botao_Click(0); }));
    QCOMPARE(host->messages.size(), 1);
    QVERIFY2(host->messages[0].message.startsWith("Falha ao produzir o mapa ou listagem.\r("), qPrintable(host->messages[0].message));
    QCOMPARE(host->messages[0].kind, 1);
    QCOMPARE(host->messages[0].title, QString("Valdrakoni - Vizoravi do Vivavavivu Lda"));
    QVERIFY(textosPaginas(j->Visualizador->arv).contains("Parafuso"));
  }

  // The listing model opens the windows registered at start-up.
  void abertoPeloModelo() {
    ExecucaoListagens::RegistarJanelas();
    guardarListagem(*cn, 30, "Artigos em stock", desenho);
    std::shared_ptr<Cls2004ListaParSql> par;
    cls2004ListaVer ver;
    QVERIFY2(ver.MostrarListagem(nullptr, 30, par, true, cn), qPrintable(ver.MsgErro()));
    frm2004ListaPreview* j = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<frm2004ListaPreview*>(w)) j = p;
    QVERIFY(j);
    QVERIFY(j->AutoVer);
    QVERIFY(aguardarRelatorio(j, {}));
    QVERIFY(textosPaginas(j->Visualizador->arv).contains("Parafuso"));
    for (auto janela : {cls2004ListaVer::Janela::ListaPreview, cls2004ListaVer::Janela::ListaModPrev,
                        cls2004ListaVer::Janela::WriteNow, cls2004ListaVer::Janela::ExeCmd})
      cls2004ListaVer::RemoverJanela(janela);
    cn->Execute("DELETE FROM Listagens");
  }
};

QX_TEST_MAIN(TstJanela)
#include "tst_janela.moc"
