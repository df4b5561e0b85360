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
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>

#include "ListagemTeste.h"
#include "exportmail/frm07Export.h"
#include "listings/catalogue/frm2004ListaSobre.h"
#include "listings/model/cls2004ListaVer.h"
#include "listings/run/Registo.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/ToolbarButtons.h"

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
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<frm2004ListaPreview*>(w)) fechar(w);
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
    QVERIFY(QTest::qWaitForWindowActive(j));
    tecla(j, Qt::Key_F12);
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
};

QX_TEST_MAIN(TstJanela)
#include "tst_janela.moc"
