// Screen layouts and button images, on stand-in windows holding the controls the layouts name.
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

#include "QxTest.h"
#include "common/M2013ConfigurarEcra.h"
#include "common/MainWindowStandIn.h"
#include "common/QX2004RotinasBase_Ecra.h"
#include "common/QX2004RotinasForms.h"
#include "platform/desktop/ButtonBar.h"
#include "platform/desktop/ToolbarButtons.h"

using namespace M2013ConfigurarEcra;

namespace {
// Converts twips to whole pixels at 15 twips a pixel, rounded to nearest for positive sizes: 390
// gives 397 / 15 = 26 and 1290 gives 1297 / 15 = 86. Expected values pass the finished sum through
// it, since rounding the terms one by one can end a pixel off.
int px(int twips) { return (twips + 7) / 15; }

// The parent owns the new control, so nothing is deleted by hand. The object name matters because
// the layouts find their controls by it. With wTw at 0 the control keeps Qt's default size and hTw
// is ignored.
template <class T>
T* add(QWidget* parent, const QString& name, int wTw = 0, int hTw = 0) {
  auto* w = new T(parent);
  w->setObjectName(name);
  if (wTw) w->resize(px(wTw), px(hTw));
  return w;
}

// The catalogue's controls (names spelt as the catalogue spells them).
struct Gestor {
  QWidget w;
  QWidget *frBTBar, *btBar, *frDados, *frGrid, *titulo0, *titulo1, *frFicha, *img, *grid;
  Gestor(int wTw, int hTw) {
    // Least window size in twips. The two property names differ in case, and
    // windowRaisedToItsLeastSize expects both to count.
    w.setProperty("myWidth", 11100);
    w.setProperty("MYHEIGHT", 7200);
    frBTBar = add<QFrame>(&w, "frBTBar");
    btBar = add<qx::desktop::ButtonBar>(frBTBar, "BTBar", 1200, 3000);
    frDados = add<QFrame>(&w, "FrDados");
    titulo1 = add<QLabel>(frDados, "LblTitulo(1)", 3000, 375);
    frFicha = add<QFrame>(frDados, "FrFicha", 6000, 3000);
    frGrid = add<QFrame>(&w, "FrGrid");
    titulo0 = add<QLabel>(frGrid, "LblTitulo(0)", 3000, 375);
    img = add<QLabel>(frGrid, "ImgLista", 480, 480);
    grid = add<QWidget>(frGrid, "GridDados");
    w.resize(px(wTw), px(hTw));
  }
};
} // namespace

class TestEcra : public QObject {
  Q_OBJECT
private slots:
  void quotarNome() {
    QCOMPARE(QuotarNome("NumListagem"), QString("NumListagem"));
    QCOMPARE(QuotarNome("Nome Cliente"), QString("[Nome Cliente]"));
    // Already bracketed or qualified: as given, so the statement still names the same table.
    QCOMPARE(QuotarNome("[Nome Cliente]"), QString("[Nome Cliente]"));
    // The qualifier before the two dots stays as given and the table part alone gains brackets.
    QCOMPARE(QuotarNome("[Minha Empresa]..Listagens"), QString("[Minha Empresa]..[Listagens]"));
    // A dot with nothing after it does not qualify anything, so the whole name is bracketed, dot
    // included.
    QCOMPARE(QuotarNome("Nome Cliente."), QString("[Nome Cliente.]"));
    // A closing bracket inside the name is doubled, otherwise it would end the quoted name early.
    QCOMPARE(QuotarNome("Nome] Cliente"), QString("[Nome]] Cliente]"));
  }

  void catalogueLayout() {
    Gestor g(12000, 8100);
    ConfigurarEcraGestor(&g.w);
    // From a window of 12000 by 8100: the bar's frame is 1200 + 90 = 1290 wide and 8100 - 390 - 60
    // = 7650 high. The data frame then starts at 60 + 1290 + 60 = 1410 and is 12000 - 1410 - 60 =
    // 10530 wide.
    QCOMPARE(g.frBTBar->geometry(), QRect(px(60), px(390), px(1290), px(7650)));
    QCOMPARE(g.btBar->geometry(), QRect(px(45), px(135), px(1200), px(7470)));
    QCOMPARE(g.frDados->geometry(), QRect(px(1410), px(390), px(10530), px(7650)));
    QCOMPARE(g.frGrid->geometry(), g.frDados->geometry());
    QCOMPARE(g.titulo0->geometry(), QRect(px(120), px(240), px(10290), px(375)));
    QCOMPARE(g.titulo1->geometry(), QRect(px(120), px(240), px(10290), px(375)));
    QCOMPARE(g.img->pos(), QPoint(px(10530 - 800), px(240)));
    // The record frame centred below the title: B = 240 + 375 + 30.
    QCOMPARE(g.frFicha->pos(), QPoint(px(120 + (10530 - 240 - 6000) / 2), px(645 + (7650 - 645 - 60 - 3000) / 2)));
    // The grid starts at the same 645 as the area below the title and leaves 120 free at the
    // bottom, so it is 6885 high.
    QCOMPARE(g.grid->geometry(), QRect(px(120), px(645), px(10290), px(7650 - 645 - 120)));
  }

  void windowRaisedToItsLeastSize() {
    // 10995 twips are 733 pixels against the 740 required, while the height is already enough.
    // Width and height are raised independently, as the next window shows the other way round.
    Gestor g(11100 - 105, 8100);
    ConfigurarEcraGestor(&g.w);
    QCOMPARE(g.w.size(), QSize(px(11100), px(8100)));
    Gestor baixa(12000, 6000);
    ConfigurarEcraGestor(&baixa.w);
    QCOMPARE(baixa.w.size(), QSize(px(12000), px(7200)));
    Gestor minimizada(3000, 3000);
    minimizada.w.showMinimized();
    ConfigurarEcraGestor(&minimizada.w);  // keeps its size; negative sizes are skipped
    QCOMPARE(minimizada.w.size(), QSize(px(3000), px(3000)));
    QCOMPARE(minimizada.frBTBar->pos(), QPoint(px(60), px(390)));
  }

  void gridWindowLayout() {
    QWidget w;
    w.setProperty("myWidth", 11000);
    w.setProperty("myHeight", 7200);
    auto* fr = add<QFrame>(&w, "FrBTBar");
    auto* bar = add<qx::desktop::ButtonBar>(fr, "BTBar", 1500, 3000);
    auto* dados = add<QFrame>(&w, "FrDados");
    auto* titulo = add<QLabel>(dados, "lblTitulo(0)", 3000, 375);
    auto* grid = add<QWidget>(dados, "GridEX1");
    w.resize(px(9000), px(6000));
    ConfigurarEcraVer(&w);
    QCOMPARE(w.size(), QSize(px(11000), px(7200)));
    QCOMPARE(bar->geometry(), QRect(px(45), px(135), px(1500), px(7200 - 60 - 390 - 180)));
    // The frame around a 1500 wide bar is 1590, so the data frame starts at 1710 and keeps 9230 of
    // the raised width of 11000.
    QCOMPARE(dados->geometry(), QRect(px(60 + 1590 + 60), px(390), px(11000 - 60 - 1710), px(7200 - 60 - 390)));
    QCOMPARE(titulo->width(), px(11000 - 60 - 1710 - 240));
    // This layout leaves 180 below the grid where the catalogue's leaves 120.
    QCOMPARE(grid->geometry(), QRect(px(120), px(645), px(11000 - 60 - 1710 - 240), px(6750 - 645 - 180)));
    // A window without the controls is left alone.
    QWidget vazia;
    vazia.resize(100, 100);
    ConfigurarEcraVer(&vazia);
    QCOMPARE(vazia.size(), QSize(100, 100));
  }

  void hideMainToolbarAndTabBorders() {
    // Must exist before the call: the function is handed just the child window, yet it is this
    // object's toolbar flag that changes.
    MainWindowStandIn main;
    QWidget w;
    auto* t0 = add<QFrame>(&w, "FrEcrTab(0)");
    auto* t1 = add<QFrame>(&w, "frEcrTab(1)");
    t0->setFrameShape(QFrame::Box);
    t1->setFrameShape(QFrame::Box);
    EsconderBarraPrincipal(&w);
    QVERIFY(!main.toolbarVisible);
    QCOMPARE(t0->frameShape(), QFrame::NoFrame);
    QCOMPARE(t1->frameShape(), QFrame::NoFrame);
    // Raised again so that the second call has something to hide; a window without tab frames
    // still hides the toolbar.
    main.toolbarVisible = true;
    QWidget semAbas;
    EsconderBarraPrincipal(&semAbas);
    QVERIFY(!main.toolbarVisible);
  }

  void toolbarPicturesByKeyAndStyle() {
    MainWindowStandIn main;
    QToolBar tb;
    auto* gravar = tb.addAction("Gravar");
    qx::desktop::SetButtonKey(gravar, "GRAVAR");
    auto* filtrar = tb.addAction("Filtrar");
    qx::desktop::SetButtonKey(filtrar, "FILTRAR");
    filtrar->setCheckable(true);
    tb.addSeparator();
    auto* imprimir = tb.addAction("Imprimir");
    qx::desktop::SetButtonKey(imprimir, "IMPRIMIR");
    // The menu is what makes ButtonStyleOf report a dropdown. A QAction does not own its menu, so
    // the toolbar is given as the parent.
    imprimir->setMenu(new QMenu(&tb));
    auto* semChave = tb.addAction("Outro");
    qx::desktop::SetButtonKey(semChave, "NAOEXISTE");
    // Starts with a picture, so the null icon expected below proves that the call clears it and
    // does not merely skip the button.
    filtrar->setIcon(main.listaImgGlobal.Item("SAIR"));
    QCOMPARE(qx::desktop::ButtonStyleOf(imprimir), qx::desktop::tbrDropdown);
    QX2004RotinasBase::ConfigurarBarraBotoes(&tb);
    QVERIFY(!gravar->icon().isNull());
    QVERIFY(!imprimir->icon().isNull());
    QVERIFY(filtrar->icon().isNull());  // a check button gets no picture though the key is in the list
    // A key absent from the image list leaves the button bare without stopping the others.
    QVERIFY(semChave->icon().isNull());
  }

  void buttonBarLargeIcons() {
    MainWindowStandIn main;
    // Taken out of the main window's list first, so that the refresh has no source for DATA.
    main.barImgGlobal.Remove("DATA");
    QWidget w;
    auto* bar = add<qx::desktop::ButtonBar>(&w, "btbar");
    bar->AddGroup("GRELHA", "Lista ");
    bar->AddItem("GRELHA", "DATA", "Período Consulta");
    bar->AddItem("GRELHA", "CARTAO", "Ficha");
    // Gives the bar its own DATA picture, so the refresh can be seen to replace the bar's list and
    // not add to it.
    bar->LargeIcons().Add("DATA", qx::desktop::StandardIcon("DATA"));
    QVERIFY(!bar->ItemPicture("GRELHA", "DATA").isNull());
    QVERIFY(bar->ItemPicture("GRELHA", "CARTAO").isNull());
    QX2004RotinasForms::ConfigurarIconesBotoes(&w);
    QVERIFY(!bar->ItemPicture("GRELHA", "CARTAO").isNull());  // gained
    QVERIFY(bar->ItemPicture("GRELHA", "DATA").isNull());     // removed, and the main window lacks it
    QCOMPARE(bar->LargeIcons().Count(), 14);
  }
};

// The class with Q_OBJECT lives in this .cpp, so the moc output has to be included after it for
// the test to link.
QX_TEST_MAIN(TestEcra)
#include "tst_ecra.moc"
