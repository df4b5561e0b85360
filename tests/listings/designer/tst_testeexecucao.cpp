// The designer's test run offscreen, on the embedded server, with designs written by the designer:
// the filter screen, the run and the way back, zoom and page boxes, print, each export kind, the
// time-out kept by the buttons only, the temporary tables dropped on close, a failed load and a
// failing run, and "Visualizar Listagem" from the designer on a design not yet saved.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>

#include "../run/ListagemTeste.h"
#include "listings/designer/frm2004ListaEditNew.h"
#include "listings/designer/frm2004ListaNewTeste.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/ToolbarButtons.h"
#include "platform/grid/Carrier.h"

using namespace execucao;

namespace {

// Two parameters, and a macro block that fills a temporary table.
const QString kSQL = "#[SELECT Nome, Stock INTO [[F]1]] FROM Artigos WHERE [!N!Stock:>=:Mínimo{1}]\r\n]#\r\n"
                     "SELECT Nome, Stock FROM [[F]1]] WHERE [!T!Nome:LIKE:Nome{%}] ORDER BY Nome";

// The designer, offscreen, on a new design: the standard header, the parameter summary in the page
// header, the SQL and the data fields in the detail.
std::unique_ptr<frm2004ListaEditNew> Desenhador(const QString& sql, const QStringList& campos = {"Nome", "Stock"}) {
  qx::grid::ResetCarrier();
  auto w = std::make_unique<frm2004ListaEditNew>();
  w->setNumListagem(30);
  w->setNomeListagem("Artigos em stock");
  w->setTemListagem(false);
  w->Estado().listarCampos = [campos](const QString&, bool& ok) {
    ok = true;
    return campos;
  };
  w->resize(1280, 1000);
  w->show();
  EstadoDesenho& e = w->Estado();
  e.ComandoSQL = sql;
  e.MostrarSeccao(R::PH);
  e.AdicionarCampo(false);
  cls2004ListaElemento& resumo = e.Elemento(e.UltimoObjecto);
  resumo.setEspecial(true);
  resumo.setTextoSQL("$P");
  resumo.setTopo(400);
  resumo.setLargura(6000);
  e.MostrarSeccao(R::Detail);
  float esquerda = 0;
  for (const QString& c : campos) {
    e.AdicionarCampo(false);
    cls2004ListaElemento& x = e.Elemento(e.UltimoObjecto);
    x.setCampo(c);
    x.setEsquerda(esquerda);
    x.setTopo(0);
    esquerda += 2000;
  }
  return w;
}

// The design as "Visualizar Listagem" hands it over.
QString DesenhoEscrito(const QString& sql, const QStringList& campos = {"Nome", "Stock"}) {
  auto w = Desenhador(sql, campos);
  if (!w->Estado().GuardarParaGestor()) return {};
  w->Estado().Alterado = false;
  return w->Estado().Transferencia->LayoutString();
}

QAction* BotaoTBar(frm2004ListaNewTeste& j, const QString& chave) {
  for (QAction* a : j.TBar->actions())
    if (qx::desktop::ButtonKey(a) == chave) return a;
  return nullptr;
}

void Tecla(frm2004ListaNewTeste& j, int k) {
  QWidget* alvo = QApplication::focusWidget();
  if (!alvo || (alvo != &j && !j.isAncestorOf(alvo))) {
    j.setFocus();
    alvo = &j;
  }
  QTest::keyClick(alvo, Qt::Key(k));
}

} // namespace

class TstTesteExecucao : public QObject {
  Q_OBJECT
  std::shared_ptr<qx::db::Connection> cn;
  qx::desktop::ScriptedDialogHost* host = nullptr;
  QString desenho;

private slots:
  void initTestCase() {
    relatorio::estadoFixo();
    cn = baseEmpresa("Teste");
    desenho = DesenhoEscrito(kSQL);
    QVERIFY(!desenho.isEmpty());
  }
  void init() {
    host = new qx::desktop::ScriptedDialogHost;
    Principal::TempoComando = 240;
    Principal::TempoListagens = 20;
  }
  void cleanup() {
    delete host;
    frm2004ListaNewTeste::AntesImprimir() = {};
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }

  void filtroExecucaoEVolta() {
    auto j = abrirTeste<frm2004ListaNewTeste>(desenho, cn);
    QCOMPARE(j->windowTitle(), QString("Artigos em stock"));
    QCOMPARE(j->LisNum->text(), QString("30"));
    QVERIFY(j->EcraFiltroVisivel());
    QVERIFY(!j->Visualizador->isVisible());
    QCOMPARE(j->Visualizador->MaxPag->text(), QString("<Ler>"));
    // A time-out of 30 or less opens at 30; the issue date is today's.
    QCOMPARE(j->TmpCn->value(), 30);
    QCOMPARE(j->DtEmi->date(), Principal::DataHoje);
    // The two parameters in the test run's places: first row at 330, inputs at 2445 and 6195.
    QCOMPARE(j->frFiltro->ParametrosEcra.size(), 2);
    QCOMPARE(j->frFiltro->pNum[1]->x() * 15, 2445);
    QCOMPARE(j->frFiltro->ptext[2]->x() * 15, 6195);
    QCOMPARE(j->frFiltro->pEtiq[1]->y() * 15, 330);
    QCOMPARE(j->frFiltro->pEtiq[1]->width() * 15, 2265);

    j->frFiltro->pNum[1]->setText("5");
    j->TmpCn->setValue(45);
    QVERIFY(executarTeste(*j));
    QCOMPARE(Principal::TempoListagens, 45);
    QVERIFY(!j->EcraFiltroVisivel());
    QVERIFY(j->Visualizador->isVisible());
    QVERIFY(j->TBar->isHidden());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(j->Visualizador->MaxPag->text(), QString("1"));
    QCOMPARE(j->Visualizador->ListZoom->currentText(), QString("Larg.Página"));
    QCOMPARE(j->Visualizador->arv->ZoomPercent(), -1);
    QStringList textos = textosPaginas(j->Visualizador->arv);
    QVERIFY2(textos.contains("Anilha") && textos.contains("Parafuso") && !textos.contains("Porca"), qPrintable(textos.join('|')));
    QVERIFY2(textos.contains("Mínimo[5] Nome[%] "), qPrintable(textos.join('|')));
    // Use mode 0: the temporary table carries the user's code.
    QCOMPARE(tabelasTemporarias(*cn), QStringList{"Z_TEMP_ana_1"});
    QCOMPARE(j->Mapa()->TipoUso(), short(0));

    // F12 back to the filter screen with the values as entered; another value, another run.
    QVERIFY(QTest::qWaitForWindowActive(j.get()));
    Tecla(*j, Qt::Key_F12);
    QVERIFY(j->EcraFiltroVisivel());
    QVERIFY(j->frMapa->isEnabled());
    QVERIFY(!j->Visualizador->arv->ShownReport());
    QCOMPARE(j->frFiltro->pNum[1]->text(), QString("5"));
    j->frFiltro->pNum[1]->setText("10");
    QSignalSpy carregado(j->Visualizador, &EcraVisualizador::PaginasCompletas);
    Tecla(*j, Qt::Key_F12);
    QVERIFY(!carregado.isEmpty() || carregado.wait(20000));
    textos = textosPaginas(j->Visualizador->arv);
    QVERIFY(textos.contains("Parafuso") && !textos.contains("Anilha"));
    QCOMPARE(j->Visualizador->ListZoom->currentText(), QString("Larg.Página"));

    // SAIR of the viewer toolbar leaves at once: the time-out typed is not kept. Closing drops the
    // tables of every run and leaves the designer's connection open.
    j->TmpCn->setValue(99);
    QVERIFY(!tabelasTemporarias(*cn).isEmpty());
    j->Visualizador->Botao("SAIR")->trigger();
    QVERIFY(!j->isVisible());
    QCOMPARE(Principal::TempoListagens, 45);
    QCOMPARE(tabelasTemporarias(*cn), QStringList());
    QCOMPARE(cn->State(), long(qx::db::adStateOpen));
    QVERIFY(host->errors.isEmpty());
  }

  // "&Fechar" keeps the time-out; the close box does not.
  void tempoGuardadoPelosBotoes() {
    auto j = abrirTeste<frm2004ListaNewTeste>(desenho, cn);
    j->TmpCn->setValue(70);
    j->close();
    QCOMPARE(Principal::TempoListagens, 20);
    auto k = abrirTeste<frm2004ListaNewTeste>(desenho, cn);
    k->TmpCn->setValue(71);
    k->Botao[2]->click();
    QVERIFY(!k->isVisible());
    QCOMPARE(Principal::TempoListagens, 71);
  }

  void zoomEPaginas() {
    auto base = baseEmpresa("TestePaginas", 150);
    const QString des = DesenhoEscrito("SELECT Nome, Stock FROM Artigos ORDER BY Nome");
    auto j = abrirTeste<frm2004ListaNewTeste>(des, base);
    EcraVisualizador* v = j->Visualizador;
    // before any report every page typed is page 1
    v->NumPag->setText("3");
    v->NumPag_Validate();
    QCOMPARE(v->NumPag->text(), QString("1"));
    QVERIFY(executarTeste(*j));
    const int paginas = v->arv->Pages().Count();
    QVERIFY(paginas >= 3);
    QCOMPARE(v->MaxPag->text(), QString::number(paginas));
    // typed zooms: the first three digits, 10 at least, 800 at most; the whole page by its text
    const QList<std::tuple<QString, int, QString>> zooms{{"1000", 100, "100 %"}, {"5", 10, "10 %"},      {"", 10, "10 %"},
                                                         {"900", 800, "800 %"},  {"abc", 10, "10 %"},    {"75 %", 75, "75 %"},
                                                         {"Pág.Inteira", -2, "Pág.Inteira"}, {"Larg.Página", -1, "Larg.Página"}};
    for (const auto& [escrito, zoom, mostrado] : zooms) {
      v->ListZoom->setEditText(escrito);
      v->ListZoom_Click();
      QCOMPARE(v->arv->ZoomPercent(), zoom);
      QCOMPARE(v->ListZoom->currentText(), mostrado);
    }
    v->EscolherEntradaZoom(8);
    QCOMPARE(v->arv->ZoomPercent(), -2);
    // the page box
    const QList<QPair<QString, int>> caixas{{"2", 2}, {"2.7", 2}, {"0", 1}, {"-3", 1}, {QString::number(paginas + 1), 1},
                                           {QString::number(paginas), paginas}};
    for (const auto& [escrito, pagina] : caixas) {
      v->NumPag->setText(escrito);
      v->NumPag_Validate();
      QCOMPARE(v->NumPag->text(), QString::number(pagina));
      QCOMPARE(v->arv->CurrentPage(), pagina - 1);
    }
    // page moves past the ends change nothing
    QVERIFY(QTest::qWaitForWindowActive(j.get()));
    v->Botao("LASTPAGE")->trigger();
    Tecla(*j, Qt::Key_PageDown);
    QCOMPARE(v->NumPag->text(), QString::number(paginas));
    Tecla(*j, Qt::Key_PageUp);
    QCOMPARE(v->NumPag->text(), QString::number(paginas - 1));
    v->Botao("FIRSTPAGE")->trigger();
    v->Botao("PREVIEWPAGE")->trigger();
    QCOMPARE(v->NumPag->text(), QString("1"));
    // no status bar, no e-mail, no about box on this viewer
    QVERIFY(!v->StBarView->isVisible());
    QVERIFY(!v->Botao("EMAIL") && !v->Botao("ABOUT") && !v->Botao("IMPRIMIR"));
  }

  void imprimir() {
    const QString pdf = qxtest::scratchPath("teste-imprimir.pdf");
    QList<std::shared_ptr<qx::db::Connection>> ligacoes;
    frm2004ListaNewTeste::AntesImprimir() = [&](R& r) {
      ligacoes << r.ConnAdo();
      r.Printer().setOutputFileName(pdf);
    };
    auto j = abrirTeste<frm2004ListaNewTeste>(desenho, cn);
    j->frFiltro->ptext[2]->setText("P%");
    j->Botao_Click(1);
    QCOMPARE(ligacoes.size(), 1);
    QCOMPARE(ligacoes[0], cn);
    const QString lido = textoPdf(pdf);
    QVERIFY2(lido.contains("Parafuso") && !lido.contains("Anilha"), qPrintable(lido));
    QVERIFY(lido.contains("Nome[P%]"));
    // printed, not shown: the filter screen stays
    QVERIFY(j->EcraFiltroVisivel());
    QVERIFY(!j->Visualizador->arv->ShownReport());
    // its temporary table goes with the window too
    QVERIFY(!tabelasTemporarias(*cn).isEmpty());
    j->close();
    QCOMPARE(tabelasTemporarias(*cn), QStringList());
  }

  void exportacoes_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QString>("extensao");
    QTest::newRow("PDF") << "PDF" << "Mapa.PDF" << "Export to PDF" << "*.PDF";
    QTest::newRow("Excel") << "EXCEL" << "Mapa.xlsx" << "Export to Excel" << "*.xlsx";
    QTest::newRow("RTF") << "RTF" << "Mapa.RTF" << "Export to RTF" << "*.RTF";
    QTest::newRow("HTML") << "HTML" << "Mapa.HTM" << "Export to HTML" << "*.HTM";
    QTest::newRow("texto (;)") << "TXT" << "Mapa.txt" << "Exportar para TXT" << "*.txt";
    QTest::newRow("texto plano") << "TXT2" << "Mapa.txt" << "Exportar para TXT" << "*.txt";
  }
  void exportacoes() {
    QFETCH(QString, tipo);
    QFETCH(QString, nome);
    QFETCH(QString, legenda);
    QFETCH(QString, extensao);
    auto j = abrirTeste<frm2004ListaNewTeste>(desenho, cn);
    const QString pasta = qxtest::scratchPath("exportar-" + tipo);
    QDir().mkpath(pasta);
    const QString ficheiro = pasta + "/" + nome;
    // No page yet: nothing written, and the user is told.
    host->answerFile(ficheiro);
    j->Visualizador->EntradaExportar(tipo)->trigger();
    QCOMPARE(host->messages.last().message, QString("Não existem páginas para exportar."));
    QVERIFY(QDir(pasta).entryList(QDir::Files).isEmpty());

    QVERIFY(executarTeste(*j));
    host->answerFile(ficheiro);
    j->Visualizador->EntradaExportar(tipo)->trigger();
    QCOMPARE(host->files.last().title, legenda);
    QCOMPARE(host->files.last().defaultExtension, extensao);
    QVERIFY(host->files.last().overwritePrompt);
    QVERIFY(host->errors.isEmpty());
    if (tipo == "PDF") {
      const QString lido = textoPdf(ficheiro);
      QVERIFY2(lido.indexOf("Anilha") >= 0 && lido.indexOf("Anilha") < lido.indexOf("Parafuso"), qPrintable(lido));
    } else if (tipo == "HTML") {
      // written into the chosen folder under the chosen name's prefix
      const QStringList paginas = QDir(pasta).entryList(QDir::Files);
      QVERIFY2(!paginas.isEmpty() && paginas.first().startsWith("Mapa"), qPrintable(paginas.join('|')));
      QFile f(pasta + "/" + paginas.first());
      QVERIFY(f.open(QIODevice::ReadOnly));
      QVERIFY(QString::fromUtf8(f.readAll()).contains("Parafuso"));
    } else if (tipo.startsWith("TXT")) {
      QFile f(ficheiro);
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QString texto = QString::fromUtf8(f.readAll());
      QVERIFY2(texto.contains("Anilha") && texto.contains("Parafuso"), qPrintable(texto));
      QCOMPARE(texto.contains(';'), tipo == "TXT");
    } else {
      QVERIFY(QFileInfo(ficheiro).size() > 0);
    }
    // A cancelled dialog writes nothing more.
    const int antes = QDir(pasta).entryList(QDir::Files).size();
    host->cancelFile();
    j->Visualizador->EntradaExportar(tipo)->trigger();
    QCOMPARE(QDir(pasta).entryList(QDir::Files).size(), antes);
  }

  void cargaFalhada_data() {
    QTest::addColumn<QString>("desenho");
    QTest::addColumn<int>("erros");
    qx::grid::GridLayout g;
    g.PrinterProperties().setHeaderString(2, "Mapa antigo");
    QTest::newRow("sem número") << g.LayoutString() << 0;
    QTest::newRow("ilegível") << "isto não é um desenho" << 1;
  }
  void cargaFalhada() {
    QFETCH(QString, desenho);
    QFETCH(int, erros);
    auto j = abrirTeste<frm2004ListaNewTeste>(desenho, cn, 0);
    QCOMPARE(host->errors.size(), erros);
    if (erros) QCOMPARE(host->errors[0].message, QString("FALHA A CARREGAR DADOS DA LISTAGEM"));
    else QCOMPARE(j->windowTitle(), QString("Mapa antigo"));
    QVERIFY(j->frFiltro->lblMsg->isVisible());
    QCOMPARE(j->frFiltro->lblMsg->text(), QString("LISTAGEM INVÁLIDA/NÃO RECONHECIDA"));
    QCOMPARE(j->TmpCn->value(), 240);
    for (QWidget* w : std::initializer_list<QWidget*>{j->DtEmi, j->TmpCn, j->Botao[0], j->Botao[1]}) QVERIFY(!w->isEnabled());
    QVERIFY(!BotaoTBar(*j, "VISUALIZAR")->isEnabled());
    QVERIFY(!BotaoTBar(*j, "IMPRIMIR")->isEnabled());
    QVERIFY(QTest::qWaitForWindowActive(j.get()));
    Tecla(*j, Qt::Key_F12);
    QVERIFY(j->EcraFiltroVisivel());
    QVERIFY(!j->Mapa());
    j->Botao[2]->click();
    QVERIFY(!j->isVisible());
  }

  // A list parameter without items: the screen says so and builds the next parameter; the run
  // cannot compose and says so; the filter screen stays usable.
  void execucaoFalhada() {
    const QString des = DesenhoEscrito("SELECT Nome, Stock FROM Artigos WHERE [!L!Stock:=:Estado{}] AND [!T!Nome:LIKE:Nome{%}]");
    auto j = abrirTeste<frm2004ListaNewTeste>(des, cn);
    QCOMPARE(host->errors.size(), 1);
    QCOMPARE(host->errors[0].message, QString("Preparar Ecrã de Filtro."));
    QVERIFY(j->frFiltro->ptext.value(2));
    j->Botao_Click(0);
    QCOMPARE(host->errors.size(), 2);
    QCOMPARE(host->errors[1].message, QString("FALHA AO CONSTRUIR LISTAGEM"));
    QVERIFY(j->EcraFiltroVisivel());
    QVERIFY(j->frMapa->isEnabled());
    QVERIFY(!j->Visualizador->arv->ShownReport());
    QVERIFY(!QApplication::overrideCursor());
  }

  // "Visualizar Listagem" runs the design as it stands on the canvas, changes not saved included,
  // and leaves the designer's changed flag alone.
  void doDesenhador() {
    auto w = Desenhador("SELECT Nome, Stock FROM Artigos ORDER BY Nome");
    w->AdoCn = cn;
    EstadoDesenho& e = w->Estado();
    e.MostrarSeccao(R::Detail);
    e.AdicionarCampo(false);
    e.Elemento(e.UltimoObjecto).setTexto("Linha de teste");
    e.Elemento(e.UltimoObjecto).setEsquerda(5000);
    e.Alterado = true;
    QStringList textos;
    QString numero;
    naProximaModal<frm2004ListaNewTeste>([&](frm2004ListaNewTeste* j) {
      numero = j->LisNum->text();
      if (executarTeste(*j)) textos = textosPaginas(j->Visualizador->arv);
    });
    w->VerListagem();
    QCOMPARE(numero, QString("30"));
    QVERIFY2(textos.contains("Linha de teste") && textos.contains("Porca"), qPrintable(textos.join('|')));
    QVERIFY(e.Alterado);
    QVERIFY(host->errors.isEmpty());
    e.Alterado = false;
    w->close();
  }
};

QX_TEST_MAIN(TstTesteExecucao)
#include "tst_testeexecucao.moc"
