// The main window: place and size kept between runs, the child windows and the end of the program,
// the menus by connection state, the services other windows use, help and the about box.
#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include "QxTest.h"
#include "common/Principal.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/desktop/ToolbarButtons.h"
#include "platform/grid/Carrier.h"
#include "serveradmin/frmAttachSerie.h"
#include "serveradmin/frmBDPath.h"
#include "serveradmin/frmDetachSerie.h"
#include "serveradmin/frmInfoDB.h"
#include "shell/frmAbout.h"
#include "shell/frmLogo.h"
#include "shell/frmMain.h"
#include "serveradmin/frmListaBD.h"
#include "tabletransfer/frmUsingSQL.h"

namespace {

// A child window that may refuse to close (a catalogue with unsaved changes).
class Filha : public QWidget {
public:
  bool recusar = false;
  // Counts the refused requests as well as the accepted ones.
  int pedidos = 0;

protected:
  void closeEvent(QCloseEvent* e) override {
    ++pedidos;
    if (recusar) e->ignore();
    else e->accept();
  }
};

// The "-" stands for a value that was never saved, which keeps it distinct from a stored empty
// text.
QString definicao(const char* chave) { return qx::desktop::GetSetting("Settings", chave, "-").toString(); }

// Call this before the action that opens a modal window, because that action does not return until
// the window closes. W must be named in the call, and f has to close the window or the test hangs.
template <class W, class F>
void quandoVisivel(F f) {
  // The zero timer fires once an event loop runs, here the modal window's own. The lambda holds a
  // copy of f, but whatever f captured by reference must still exist by then. If no visible W is
  // found, nothing happens.
  QTimer::singleShot(0, [f] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = qobject_cast<W*>(top); w && w->isVisible()) {
        f(w);
        return;
      }
  });
}

} // namespace

class TstJanelaPrincipal : public QObject {
  Q_OBJECT
private slots:
  // The title is set after the reset so that it survives it. Clearing the settings keeps one
  // test's saved place and size out of the next.
  void init() {
    Principal::Repor();
    Principal::Aplicacao.setAppTitulo(clsAplicacao::TituloPrograma());
    qx::desktop::openSettings()->clear();
  }

  void firstRunOpensAtTheMinimumSize() {
    frmMain w;
    QCOMPARE(w.pos(), QPoint(0, 0));
    // 6000 x 6000 twips asked, enlarged to 12000 x 8500
    QCOMPARE(w.size(), QSize(800, 567));
    QCOMPARE(w.windowTitle(), QString("Valdrakoni - Lumivaris v2019.1.01"));
    // A smaller size is raised to the minimum. At 15 twips to the pixel, 12000 x 8500 is 800 x
    // 566.67, rounded to 567.
    w.resize(300, 200);
    QCOMPARE(w.size(), QSize(800, 567));
  }

  void placeAndSizeKeptBetweenRuns() {
    // Settings are in twips, 15 to the pixel: 1500 and 750 give the position 100, 50, and 15000
    // and 9000 the size 1000 x 600.
    qx::desktop::SaveSetting("Settings", "MainLeft", "1500");
    qx::desktop::SaveSetting("Settings", "MainTop", "750");
    qx::desktop::SaveSetting("Settings", "MainWidth", "15000");
    qx::desktop::SaveSetting("Settings", "MainHeight", "9000");
    {
      frmMain w;
      QCOMPARE(w.pos(), QPoint(100, 50));
      QCOMPARE(w.size(), QSize(1000, 600));
      w.show();
      w.resize(900, 700);
      QVERIFY(w.close());
    }
    // Closing writes the size back in twips: 900 x 15 = 13500 and 700 x 15 = 10500.
    QCOMPARE(definicao("MainWidth"), QString("13500"));
    QCOMPARE(definicao("MainHeight"), QString("10500"));
    {
      // Closed while minimised: the previous values stay.
      frmMain w;
      w.show();
      // This width would be saved as 12750, so finding 13500 afterwards shows that closing while
      // minimised wrote nothing.
      w.resize(850, 600);
      w.showMinimized();
      QVERIFY(w.close());
    }
    QCOMPARE(definicao("MainWidth"), QString("13500"));
  }

  void aChildThatRefusesKeepsTheProgramRunning() {
    frmMain w;
    w.show();
    auto* teimosa = new Filha;
    teimosa->setWindowTitle("Listagens");
    teimosa->recusar = true;
    auto* outra = new Filha;
    // The return value is the frame around the child, not the child itself.
    QWidget* moldura = w.MostrarJanelaFilha(teimosa);
    w.MostrarJanelaFilha(outra);
    QVERIFY(qobject_cast<QMdiSubWindow*>(moldura));
    QCOMPARE(w.AreaFilhas->subWindowList().size(), 2);

    // Leaving through the menu asks the children first, and one refusal is enough to keep the main
    // window open.
    w.mnuSair->trigger();
    QVERIFY(w.isVisible());
    QVERIFY(teimosa->pedidos >= 1);
    QCOMPARE(definicao("MainWidth"), QString("-"));  // nothing saved: the program goes on
    QVERIFY(!w.close());                             // the close box, likewise

    teimosa->recusar = false;
    // With the refusal withdrawn, the same menu entry closes the window and only now saves its
    // size.
    w.mnuSair->trigger();
    QVERIFY(!w.isVisible());
    QCOMPARE(definicao("MainWidth"), QString::number(w.width() * 15));
  }

  // "&Lista" and the toolbar key "BD" show the one database tree as a child window, with the main
  // toolbar hidden while it is open.
  void theDatabaseTreeIsOneChildWindow() {
    qx::desktop::ScriptedDialogHost dialogos;  // no server here: the tree says it could not read it
    frmMain w;
    w.show();
    w.mnuListaBD->trigger();
    // Timer1 is active while the tree still has its loading to do, so the test waits for it to
    // stop before going on.
    QTRY_VERIFY(frmListaBD::Instancia() && !frmListaBD::Instancia()->Timer1->isActive());
    // A QPointer turns null when the window is deleted, which is how the test later sees that it
    // is gone.
    QPointer<frmListaBD> arvore = frmListaBD::Instancia();
    for (QAction* a : w.TBar->actions())
      if (qx::desktop::ButtonKey(a) == "BD") a->trigger();
    // The third request, after the menu and the toolbar key, must still find the first window.
    w.mnuListaBD->trigger();
    QCOMPARE(w.AreaFilhas->subWindowList().size(), 1);
    QCOMPARE(w.AreaFilhas->subWindowList()[0]->widget(), arvore.data());
    QVERIFY(!w.ToolbarVisible());
    arvore->Fechar();
    // Deletion happens later, from the event loop, so the checks poll instead of comparing at
    // once.
    QTRY_VERIFY(arvore.isNull());
    QTRY_COMPARE(w.AreaFilhas->subWindowList().size(), 0);
    QVERIFY(w.ToolbarVisible());
  }

  // "&Analisar Dados" and the toolbar key "SQL" show the one SQL console, maximised and in front of
  // the other child windows.
  void theSqlConsoleIsOneMaximisedChildWindow() {
    qx::desktop::ScriptedDialogHost dialogos;  // no server here: the console says it could not list the databases
    frmMain w;
    w.show();
    w.mnuListaBD->trigger();
    w.mnuQuery->trigger();
    QPointer<frmUsingSQL> consola = frmUsingSQL::Instancia();
    QVERIFY(consola);
    for (QAction* a : w.TBar->actions())
      if (qx::desktop::ButtonKey(a) == "SQL") a->trigger();
    QCOMPARE(w.AreaFilhas->subWindowList().size(), 2);
    QCOMPARE(w.AreaFilhas->activeSubWindow()->widget(), consola.data());
    QVERIFY(w.AreaFilhas->activeSubWindow()->isMaximized());
    // The console was asked for twice but reported the failure once: the second request only
    // brought the existing window forward.
    QCOMPARE(dialogos.messages.size(), 1);
    QCOMPARE(dialogos.messages[0].message, QStringLiteral("FALHA NA LIGAÇÃO AO SERVIDOR"));
    consola->Command5->click();
    QTRY_VERIFY(consola.isNull());
    QTRY_COMPARE(w.AreaFilhas->subWindowList().size(), 1);
  }

  // "Localização" shows the location list, modal over the main window.
  void theLocationListIsModal() {
    qx::desktop::ScriptedDialogHost dialogos;
    frmMain w;
    w.show();
    QString aberta;
    // Queued before the trigger, which blocks until the modal window closes. If none appears,
    // aberta stays empty and the comparison fails.
    QTimer::singleShot(0, [&] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        aberta = QString::fromLatin1(m->metaObject()->className());
        m->close();
      }
    });
    w.mnuBdLocal->trigger();
    QCOMPARE(aberta, QString("frmInfoDB"));
  }

  void menusFollowTheConnection() {
    frmMain w;
    // Reads the six states in a fixed order, so each expected list has to follow it. Connecting
    // swaps the first two and enables the next three; mnuTipoLigacao stays disabled in both
    // states.
    auto estados = [&] {
      return QList<bool>{w.mnuLoginServer->isEnabled(), w.mnuDesligar->isEnabled(), w.mnuBd->menuAction()->isEnabled(),
                         w.mnuOperacoes->menuAction()->isEnabled(), w.mnuLogin->isEnabled(), w.mnuTipoLigacao->isEnabled()};
    };
    w.Form_Activate();
    QCOMPARE(estados(), (QList<bool>{true, false, false, false, false, false}));
    Principal::Configuracao.setServerON(true);
    // Changing ServerON is followed by Form_Activate to refresh the menus, whereas mnuDesligar
    // below updates them by itself.
    w.Form_Activate();
    QCOMPARE(estados(), (QList<bool>{false, true, true, true, true, false}));
    w.mnuDesligar->trigger();
    QVERIFY(!Principal::Configuracao.ServerON());
    QCOMPARE(estados(), (QList<bool>{true, false, false, false, false, false}));
    // The toolbar is never disabled.
    for (QAction* a : w.TBar->actions()) QVERIFY(a->isEnabled());
    QVERIFY(!w.mnuProc->menuAction()->isVisible());
    QVERIFY(!w.mnuCriar->isVisible());
    QVERIFY(!w.mnuCfgBase->isVisible());
  }

  void servicesForTheOtherWindows() {
    frmMain w;
    // The window can be found as the main one as soon as it is constructed, before it is shown.
    QCOMPARE(MainWindow(), static_cast<MainWindowServices*>(&w));
    QCOMPARE(OwnerOrMainWindow(nullptr), static_cast<QWidget*>(&w));
    QCOMPARE(w.ListaImgGlobal().Count(), 55);
    QCOMPARE(w.BarImgGlobal().Count(), 15);
    QVERIFY(w.ListaImgGlobal().Exists("GRAVAR"));
    QVERIFY(w.ListaImgGlobal().Exists("EMAIL"));
    // Compares addresses: the window must hand out the one shared layout, not a copy with equal
    // contents.
    QCOMPARE(w.Carrier(), &qx::grid::CarrierLayout());

    QStringList chaves, dicas;
    for (QAction* a : w.TBar->actions())
      if (!a->isSeparator()) {
        chaves << qx::desktop::ButtonKey(a);
        dicas << a->toolTip();
        QVERIFY(!a->icon().isNull());
      }
    QCOMPARE(chaves, QStringList({"NEW", "BD", "PROP", "CFG", "USER", "JOB", "SQL", "HELP", "SAIR"}));
    QCOMPARE(dicas[2], QString("Propriedades por defeito das Base Dados"));

    w.show();
    // Measured after show, once the layout has been applied, so that the gain from hiding the
    // toolbar can be seen.
    const int alturaArea = w.AreaFilhas->height();
    QVERIFY(w.ToolbarVisible());
    w.setToolbarVisible(false);
    QVERIFY(!w.ToolbarVisible());
    QVERIFY(w.AreaFilhas->height() > alturaArea);
    QCOMPARE(w.Logo->size(), w.AreaFilhas->viewport()->size());  // the logo follows
    w.setToolbarVisible(true);
    QVERIFY(w.ToolbarVisible());

    QCOMPARE(w.Tag(), QString());
    w.setTag("2");
    QCOMPARE(w.Tag(), QString("2"));

    w.setStatusPanel("MODULO", QString::fromUtf8("Gestão de Listagens"));
    w.setStatusPanel("OPERACAO", "Consulta");
    QCOMPARE(w.StatusPanel("MODULO"), QString::fromUtf8("Gestão de Listagens"));
    QCOMPARE(w.StatusPanel("OPERACAO"), QString("Consulta"));

    Principal::Configuracao.setServer("QXDEMO");
    Principal::Configuracao.setVersao("Versao\t1\n2");
    Principal::NomeUtilizador = "sa";
    w.Form_Activate();
    QCOMPARE(w.StatusPanel("SERVER"), QString("QXDEMO"));
    QCOMPARE(w.StatusPanel("USER"), QString("sa"));
    // The panel turns the tab into "/ " and drops the line break, so "Versao", tab, "1", break,
    // "2" becomes "Versao/ 12". The module text set earlier must survive this refresh.
    QCOMPARE(w.StatusPanel("VERSAO"), QString("Versao/ 12"));
    QCOMPARE(w.StatusPanel("MODULO"), QString::fromUtf8("Gestão de Listagens"));
    w.close();
  }

  void logoStaysBehindTheChildWindows() {
    frmMain w;
    w.show();
    w.Logo->setVersaoSQL("SQL\tServer");
    // On the logo a tab becomes blanks, unlike in the status panel.
    QCOMPARE(w.Logo->EtiquetaServer->text(), QString("SQL     Server"));
    QVERIFY(!w.Logo->isEnabled());
    // disabled, it still shows its pictures in their colours, not greyed
    const QImage logo = w.Logo->grab().toImage();
    // A greyed picture would have nearly equal channels; a blue clearly above the red in this
    // corner shows that the colours were kept.
    const QColor corner = logo.pixelColor(logo.width() - 3, logo.height() - 3);
    QVERIFY2(corner.blue() > corner.red() + 8, qPrintable(corner.name()));
    w.MostrarJanelaFilha(new QWidget);
    QWidget* viewport = w.AreaFilhas->viewport();
    QList<QWidget*> filhos;
    // Qt lists child widgets from the lowest to the topmost, so the logo must come first. The cast
    // skips children that are not widgets.
    for (QObject* o : viewport->children())
      if (auto* f = qobject_cast<QWidget*>(o)) filhos << f;
    QCOMPARE(filhos.first(), static_cast<QWidget*>(w.Logo));  // lowest in the stacking order
    QCOMPARE(w.Logo->geometry(), viewport->rect());
    w.AreaFilhas->closeAllSubWindows();
    w.close();
  }

  void helpAndTheAboutBox() {
    frmMain w;
    Principal::FicheiroAjuda = "/p/QXHelpSQL.chm";
    Principal::FicheiroAjudaGeral = "/p/QXGeralHelp.chm";
    // Activates the window after both help paths are set. The third request below expects the
    // general file, the first one the program's own.
    w.Form_Activate();
    qx::desktop::ScriptedDialogHost host;
    for (QAction* a : w.TBar->actions())
      if (qx::desktop::ButtonKey(a) == "HELP") a->trigger();
    w.mnuAjudaAjuda[1]->trigger();
    w.mnuAjudaAjuda[3]->trigger();
    QCOMPARE(host.helps.size(), 3);
    QCOMPARE(host.helps[0].context, 10023L);
    QCOMPARE(host.helps[0].file, QString("/p/QXHelpSQL.chm"));
    QCOMPARE(host.helps[1].context, 10006L);
    QCOMPARE(host.helps[2].context, 10073L);
    QCOMPARE(host.helps[2].file, QString("/p/QXGeralHelp.chm"));

    QString versao;
    // Each call serves a single opening, so the second about box needs its own.
    quandoVisivel<frmAbout>([&](frmAbout* a) {
      versao = a->lblversion->text();
      a->cmdOK->click();
    });
    w.mnuAjudaAutor->trigger();
    QCOMPARE(versao, QString::fromUtf8(" Sem ligação a servidor de Microsoft SQL Server"));
    Principal::Configuracao.setServerON(true);
    Principal::Configuracao.setVersao("Servidor integrado 1.0");
    quandoVisivel<frmAbout>([&](frmAbout* a) {
      versao = a->lblversion->text();
      a->cmdOK->click();
    });
    w.mnuAjudaAutor->trigger();
    QCOMPARE(versao, QString("Servidor integrado 1.0"));
  }

  // "Anexar em Série" and "Desligar em Série" open a new child window each time; "Pesquisa de
  // pasta", and the heading of the location list, the folder list builder, modal over the window.
  void seriesAndTheFolderList() {
    frmMain w;
    w.show();
    w.mnuAnexarBD->trigger();
    w.mnuAnexarBD->trigger();
    w.mnuDesligarBD->trigger();
    int anexar = 0, desligar = 0;
    for (QMdiSubWindow* f : w.AreaFilhas->subWindowList()) {
      // The comparison adds 1 for a frame of that type and 0 for others, which counts both kinds
      // in one pass.
      anexar += qobject_cast<frmAttachSerie*>(f->widget()) != nullptr;
      desligar += qobject_cast<frmDetachSerie*>(f->widget()) != nullptr;
    }
    QCOMPARE(anexar, 2);
    QCOMPARE(desligar, 1);
    // its cancel button closes the child window
    QMdiSubWindow* moldura = w.AreaFilhas->subWindowList().first();
    // The list is in order of creation by default, so its first frame is an attach window and the
    // cast below finds it. The guard tells when the frame has been deleted.
    QPointer<QMdiSubWindow> guarda(moldura);
    qobject_cast<frmAttachSerie*>(moldura->widget())->CancelButton->click();
    QTRY_VERIFY(guarda.isNull());
    QCOMPARE(w.AreaFilhas->subWindowList().size(), 2);

    int abertas = 0;
    QWidget* dono = nullptr;
    // Shared by both openings: abertas adds them up, while dono keeps only the parent of the
    // latest one.
    auto fechar = [&](frmBDPath* p) {
      ++abertas;
      dono = p->parentWidget();
      p->CancelButton->click();
    };
    quandoVisivel<frmBDPath>(fechar);
    w.mnundPasta->trigger();
    quandoVisivel<frmBDPath>(fechar);
    // AbrirListaPasta is a replaceable callable, so it is checked for being set before the call.
    // The window it opens must have the main window as its parent.
    QVERIFY(frmInfoDB::AbrirListaPasta);
    frmInfoDB::AbrirListaPasta();
    QCOMPARE(abertas, 2);
    QCOMPARE(dono, &w);
  }
};

QX_TEST_MAIN(TstJanelaPrincipal)
#include "tst_janela_principal.moc"
