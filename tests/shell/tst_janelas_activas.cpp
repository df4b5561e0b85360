// The main window's child windows as the user moves between them: a window's activation runs when
// it becomes the active child, so a modal box leaves the window that opened it active with the focus
// where it was; the status panels show the active window's texts and go with it; the main toolbar
// stays hidden while any window that hides it is open.
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include "../listings/catalogue/Catalogo.h"
#include "QxTest.h"
#include "common/Principal.h"
#include "listings/catalogue/frm2004ListaGestor.h"
#include "listings/run/EcraParametros.h"
#include "listings/run/EcraVisualizador.h"
#include "listings/run/frm2004ListaPreview.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "platform/desktop/DialogHost.h"
#include "serveradmin/frmAttachSerie.h"
#include "serveradmin/frmDetachSerie.h"
#include "serveradmin/frmListaBD.h"
#include "shell/frmMain.h"
#include "tabletransfer/frmUsingSQL.h"

namespace {

QWidget* activa(frmMain& w) {
  QMdiSubWindow* s = w.AreaFilhas->activeSubWindow();
  return s ? s->widget() : nullptr;
}

// Whether the window's frame is the topmost child window.
bool emFrente(frmMain& w, QWidget* janela) {
  const QList<QMdiSubWindow*> filhas = w.AreaFilhas->subWindowList(QMdiArea::StackingOrder);
  return janela && !filhas.isEmpty() && filhas.last()->widget() == janela;
}

// The database tree, opened by its menu and loaded (it finds no server here).
QPointer<frmListaBD> abrirArvore(frmMain& w) {
  w.mnuListaBD->trigger();
  if (!QTest::qWaitFor([] { return frmListaBD::Instancia() && !frmListaBD::Instancia()->Timer1->isActive(); })) return {};
  return frmListaBD::Instancia();
}

// A catalogue of the test's database (the tree and the console switch the connection strings).
QPointer<frm2004ListaGestor> abrirCatalogo() {
  Principal::StrLigacao = Principal::StrLigacaoBD = catalogo::ligacao(QStringLiteral("Activas"));
  return frm2004ListaGestor::Abrir();
}

// Closes a catalogue without its question about unsaved changes.
void fecharCatalogo(QPointer<frm2004ListaGestor>& c) {
  if (!c) return;
  c->FichaAlterada = c->CodigoAlterado = c->MudancaCodigo = false;
  c->botao[0]->setEnabled(false);
  c->parentWidget()->close();
  QTRY_VERIFY(c.isNull());
}

} // namespace

class TstJanelasActivas : public QObject {
  Q_OBJECT
  frmMain* w = nullptr;
  qx::desktop::ScriptedDialogHost* dialogos = nullptr;  // the console and the tree find no server here

private slots:
  void initTestCase() {
    Principal::Aplicacao.setAppTitulo(clsAplicacao::TituloPrograma());
    catalogo::nova(QStringLiteral("Activas"), {{1, QStringLiteral("Clientes"), 1}});
  }
  void init() {
    dialogos = new qx::desktop::ScriptedDialogHost;
    w = new frmMain;
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
  }
  void cleanup() {
    for (QMdiSubWindow* s : w->AreaFilhas->subWindowList())
      if (auto* c = qobject_cast<frm2004ListaGestor*>(s->widget())) {
        QPointer<frm2004ListaGestor> p = c;
        fecharCatalogo(p);
      }
    w->AreaFilhas->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete w;
    delete dialogos;
  }

  // A message box shown from the SQL console over an open catalogue: once it is closed and the main
  // window active again, the console is still the active child and the next key lands in its text.
  // Moving to the catalogue shows its texts in the status bar; they go when it loses the activation
  // and when it closes.
  void caixaModalDeixaOFocoOndeEstava() {
    QPointer<frm2004ListaGestor> catalogo = abrirCatalogo();
    QCOMPARE(activa(*w), catalogo.data());
    frmUsingSQL* consola = frmUsingSQL::Mostrar();
    QTRY_COMPARE(activa(*w), consola);
    QCoreApplication::processEvents();  // the console takes the focus once more when the loop is back
    const int bd = consola->ListaBDS->findText(QStringLiteral("Activas"));
    QVERIFY(bd >= 0);
    consola->ListaBDS->setCurrentIndex(bd);
    emit consola->ListaBDS->activated(bd);
    QVERIFY(consola->TxtSQL->isEnabled());
    consola->TxtSQL->clear();
    consola->TxtSQL->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), consola->TxtSQL);

    QTimer::singleShot(50, [] {
      if (QWidget* caixa = QApplication::activeModalWidget()) caixa->close();
    });
    QMessageBox::information(consola, QStringLiteral("SQL"), QStringLiteral("Comando executado."));
    // the window manager gives the activation back to the main window
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCoreApplication::processEvents();
    QCOMPARE(activa(*w), consola);
    QCOMPARE(QApplication::focusWidget(), consola->TxtSQL);
    QTest::keyClick(w->windowHandle(), 'x');
    QCOMPARE(consola->TxtSQL->toPlainText(), QStringLiteral("x"));
    QVERIFY(!catalogo->FichaVisivel);

    // the status panels: the catalogue's texts while it is the active child, none otherwise
    QCOMPARE(w->StatusPanel("MODULO"), QString());
    QMdiSubWindow* molduraCatalogo = qobject_cast<QMdiSubWindow*>(catalogo->parentWidget());
    w->AreaFilhas->setActiveSubWindow(molduraCatalogo);
    QCOMPARE(w->StatusPanel("MODULO"), QStringLiteral("Gestão de Listagens"));
    QCOMPARE(w->StatusPanel("OPERACAO"), catalogo->TextoModo);
    w->AreaFilhas->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(consola->parentWidget()));
    QCOMPARE(w->StatusPanel("MODULO"), QString());
    QCOMPARE(w->StatusPanel("OPERACAO"), QString());
    w->AreaFilhas->setActiveSubWindow(molduraCatalogo);
    QCOMPARE(w->StatusPanel("MODULO"), QStringLiteral("Gestão de Listagens"));
    fecharCatalogo(catalogo);
    QCOMPARE(w->StatusPanel("MODULO"), QString());
    QCOMPARE(w->StatusPanel("OPERACAO"), QString());
    QTRY_COMPARE(activa(*w), consola);
  }

  // A listing with no parameters: nothing on the filter screen takes the focus of its own, yet the
  // window's keys work as soon as it is the active child, with no click inside it: F12 runs the
  // listing, F12 in the viewer goes back to the filter screen, and F12 there runs it again.
  void relatorioSemParametrosRecebeTeclas() {
    Principal::StrLigacao = catalogo::ligacao(QStringLiteral("Activas"));
    auto* j = new frm2004ListaPreview;
    j->ListagemLayout = catalogo::desenho(1, QStringLiteral("Clientes"), 1);
    j->NumeroListagem = 1;
    j->Parametros = std::make_shared<Cls2004ListaParSql>();
    j->Mostrar();
    QPointer<frm2004ListaPreview> janela = j;
    QTRY_COMPARE(activa(*w), j);
    QCoreApplication::processEvents();
    QVERIFY(j->EcraFiltroVisivel());
    QCOMPARE(j->frFiltro->PrimeiroControlo(), nullptr);
    for (int vez = 0; vez < 2; ++vez) {
      QSignalSpy carregado(j->Visualizador, &EcraVisualizador::PaginasCompletas);
      QTest::keyClick(w->windowHandle(), Qt::Key_F12);
      QVERIFY2(!carregado.isEmpty() || carregado.wait(20000), vez == 0 ? "ao abrir" : "de volta ao filtro");
      QTRY_VERIFY(!j->EcraFiltroVisivel());
      QCoreApplication::processEvents();
      QTest::keyClick(w->windowHandle(), Qt::Key_F12);
      QVERIFY(j->EcraFiltroVisivel());
      QCoreApplication::processEvents();
      QWidget* foco = QApplication::focusWidget();
      QVERIFY(foco && foco->isVisible() && (foco == j || j->isAncestorOf(foco)));
    }
    j->parentWidget()->close();
    QTRY_VERIFY(janela.isNull());
  }

  // A window opened over the database tree comes in front of it and stays there when the main window
  // is activated again (after another program's window): "Desligar em Série", whose controls wait
  // for its list (here for ever: no server), holds the focus (its keys reach it), so the tree that
  // had it does not take the activation back.
  void janelaAbertaFicaAFrente() {
    QPointer<frmListaBD> arvore = abrirArvore(*w);
    QVERIFY(arvore);
    QTRY_VERIFY(arvore->isAncestorOf(QApplication::focusWidget()));
    w->mnuDesligarBD->trigger();
    QPointer<QWidget> desligar = qobject_cast<frmDetachSerie*>(activa(*w));
    QVERIFY(desligar);
    QVERIFY(emFrente(*w, desligar));
    QTRY_VERIFY(QApplication::focusWidget() == desligar || desligar->isAncestorOf(QApplication::focusWidget()));

    QWidget outra;
    outra.show();
    outra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&outra));
    outra.close();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCoreApplication::processEvents();
    QCOMPARE(activa(*w), desligar.data());
    QVERIFY(emFrente(*w, desligar));
  }

  // Closing a child window activates the one that was active before it, as the user left them, not
  // the next one in the order they were opened.
  void fecharActivaAAnterior() {
    QPointer<frmListaBD> arvore = abrirArvore(*w);
    QVERIFY(arvore);
    w->mnuDesligarBD->trigger();
    QPointer<QWidget> desligar = qobject_cast<frmDetachSerie*>(activa(*w));
    w->mnuAnexarBD->trigger();
    QPointer<QWidget> anexar = qobject_cast<frmAttachSerie*>(activa(*w));
    QVERIFY(desligar && anexar);
    QVERIFY(emFrente(*w, anexar));

    // the last opened closes: the one opened before it, not the first one
    anexar->parentWidget()->close();
    QTRY_VERIFY(anexar.isNull());
    QCOMPARE(activa(*w), desligar.data());
    QVERIFY(emFrente(*w, desligar));

    // the user goes to the tree and back: closing the window activates the tree, not the one opened after it
    w->mnuAnexarBD->trigger();
    anexar = qobject_cast<frmAttachSerie*>(activa(*w));
    QVERIFY(anexar);
    w->AreaFilhas->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(arvore->parentWidget()));
    w->AreaFilhas->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(desligar->parentWidget()));
    desligar->parentWidget()->close();
    QTRY_VERIFY(desligar.isNull());
    QCOMPARE(activa(*w), arvore.data());
    QVERIFY(emFrente(*w, arvore));

    arvore->Fechar();
    QTRY_VERIFY(arvore.isNull());
    QCOMPARE(activa(*w), anexar.data());
  }

  // The database tree and the catalogue both hide the main toolbar: it comes back when the last of
  // them closes, in either order.
  void barraPrincipalAteFecharAUltima() {
    for (const bool arvorePrimeiro : {true, false}) {
      w->mnuListaBD->trigger();
      QTRY_VERIFY(frmListaBD::Instancia() && !frmListaBD::Instancia()->Timer1->isActive());
      QPointer<frmListaBD> arvore = frmListaBD::Instancia();
      QPointer<frm2004ListaGestor> catalogo = abrirCatalogo();
      QVERIFY(!w->ToolbarVisible());
      if (arvorePrimeiro) {
        arvore->Fechar();
        QTRY_VERIFY(arvore.isNull());
      } else {
        fecharCatalogo(catalogo);
      }
      QVERIFY2(!w->ToolbarVisible(), arvorePrimeiro ? "catálogo aberto" : "árvore aberta");
      if (arvorePrimeiro) {
        fecharCatalogo(catalogo);
      } else {
        arvore->Fechar();
        QTRY_VERIFY(arvore.isNull());
      }
      QVERIFY(w->ToolbarVisible());
    }
  }
};

QX_TEST_MAIN(TstJanelasActivas)
#include "tst_janelas_activas.moc"
