/*
 * Arranges the frames, titles and grids of two kinds of listing window, and gives toolbars and
 * button bars their pictures. Each layout routine first enlarges a window that is below its
 * minimum, then places the button bar and data frame through barraEDados, and last fits the titles
 * and grid into the space left. Positions are computed in twips through the wrapper C, which reads
 * the live pixel geometry back, so each step builds on what the earlier ones really set. Pictures
 * and the hiding of the main toolbar go through the registered MainWindowServices, and without one
 * those routines return early.
 */
#include "common/M2013ConfigurarEcra.h"

#include <QAction>
#include <QFrame>
#include <QMdiSubWindow>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QToolBar>
#include <QVariant>
#include <QWidget>

#include "common/MainWindowServices.h"
#include "common/QX2004RotinasBase_Ecra.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "common/QX2004RotinasForms.h"
#include "platform/desktop/ButtonBar.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/ToolbarButtons.h"

namespace {

constexpr int kTwips = 15;
// Adding 7 before the integer division rounds a non-negative size to the nearest pixel: 8 twips
// give 15 / 15 = 1, while 7 give 14 / 15 = 0.
int px(int twips) { return (twips + kTwips / 2) / kTwips; }

// Searches descendants at every depth but not the window itself, and returns the first match, so
// names that differ only in case must not be used for different controls.
QWidget* controlo(QWidget* janela, const QString& nome) {
  if (!janela) return nullptr;
  const QList<QWidget*> all = janela->findChildren<QWidget*>();
  for (QWidget* w : all)
    if (w->objectName().compare(nome, Qt::CaseInsensitive) == 0) return w;
  return nullptr;
}

// A public variable of the window, by name without regard to case; -1 when it has none.
int variavel(QWidget* janela, const char* nome) {
  // Properties set at run time are looked at before the declared ones, so a dynamic property hides
  // a declared one of the same name.
  for (const QByteArray& p : janela->dynamicPropertyNames())
    if (QString::fromLatin1(p).compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
      return janela->property(p.constData()).toInt();
  const QMetaObject* mo = janela->metaObject();
  for (int i = 0; i < mo->propertyCount(); ++i)
    if (QString::fromLatin1(mo->property(i).name()).compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
      return mo->property(i).read(janela).toInt();
  return -1;
}

// Control geometry in twips, each setter skipped when the control is missing or the value invalid.
struct C {
  // May be null: the getters then return 0 and the setters do nothing. A value derived from a
  // missing control would therefore be wrong rather than fail, which is why callers test both
  // controls first.
  QWidget* w;
  explicit operator bool() const { return w; }
  int left() const { return w ? w->x() * kTwips : 0; }
  int top() const { return w ? w->y() * kTwips : 0; }
  int width() const { return w ? w->width() * kTwips : 0; }
  int height() const { return w ? w->height() * kTwips : 0; }
  void setLeft(int v) const { if (w) w->move(px(v), w->y()); }
  void setTop(int v) const { if (w) w->move(w->x(), px(v)); }
  void setWidth(int v) const { if (w && v >= 0) w->resize(px(v), w->height()); }
  void setHeight(int v) const { if (w && v >= 0) w->resize(w->width(), px(v)); }
};

bool minimizada(QWidget* janela) {
  // Inside a child window frame, the frame holds the minimised state, not the window it contains.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget())) return sub->isMinimized();
  return janela->isMinimized();
}

// The window's size is its inner area; in a child window frame the frame grows with it.
void redimensionar(QWidget* janela, int larguraTw, int alturaTw) {
  const QSize novo(px(larguraTw), px(alturaTw));
  if (auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget())) {
    // Adding the difference keeps the frame's borders and title bar: an inner width of 600 pixels
    // in a 608 pixel frame, asked to become 800, makes the frame 808.
    sub->resize(sub->size() + (novo - janela->size()));
  } else {
    janela->resize(novo);
  }
}

// Steps 2 to 4 shared by both layouts: the button-bar frame and the data frame.
void barraEDados(QWidget* janela, const C& frBTBar, const C& btBar, const C& frDados) {
  // The order matters: the bar's width sets the left edge of the data frame, and the data frame's
  // height then sets the bar's height. With a btBar 1500 wide, frBTBar becomes 1590 and frDados
  // starts at 60 + 1590 + 60 = 1710.
  frBTBar.setTop(390);
  frBTBar.setLeft(60);
  btBar.setTop(135);
  btBar.setLeft(45);
  if (frBTBar && btBar) frBTBar.setWidth(btBar.width() + 90);
  if (frDados && frBTBar) {
    frDados.setTop(frBTBar.top());
    frDados.setLeft(frBTBar.left() + frBTBar.width() + 60);
  }
  // Read here, after the caller has enforced the minimum size, so that the data frame fills the
  // enlarged window with 60 twips free at the right and bottom.
  const int innerW = janela->width() * kTwips, innerH = janela->height() * kTwips;
  if (frDados) {
    frDados.setWidth(innerW - 60 - frDados.left());
    frDados.setHeight(innerH - 60 - frDados.top());
  }
  if (frBTBar && frDados) frBTBar.setHeight(frDados.height());
  if (btBar && frBTBar) btBar.setHeight(frBTBar.height() - 180);
}

} // namespace

namespace M2013ConfigurarEcra {

// A name already in brackets or qualified by a database ("[Minha Empresa]..Listagens") is left as
// given: a second pair of brackets would make it a name the server does not know.
QString QuotarNome(const QString& nome) {
  if (!nome.contains(' ')) return nome;
  try {
    // If this throws, the fallback doubles each closing bracket: "Lista ] A" becomes "[Lista ]]
    // A]".
    return QX2004RotinasBase::IdentificadorSQL(nome);
  } catch (const std::exception&) {
    // no dotted name: the whole text is the one name
    return QLatin1Char('[') + QString(nome).replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']');
  }
}

void ConfigurarEcraGestor(QWidget* janela) {
  if (!janela) return;
  const int myWidth = variavel(janela, "myWidth"), myHeight = variavel(janela, "myHeight");
  // The minimum applies only when the window has both properties, since a missing one reads as -1.
  // A minimised window is not resized, but its controls are still arranged.
  if (!minimizada(janela) && myWidth >= 0 && myHeight >= 0) {
    int w = janela->width() * kTwips, h = janela->height() * kTwips;
    // The window is only ever enlarged here; a dimension already above its minimum keeps its
    // value.
    if (w < myWidth || h < myHeight) {
      if (w < myWidth) w = myWidth;
      if (h < myHeight) h = myHeight;
      redimensionar(janela, w, h);
    }
  }
  const C frBTBar{controlo(janela, "FrBTBar")}, btBar{controlo(janela, "BTBar")}, frDados{controlo(janela, "FrDados")};
  barraEDados(janela, frBTBar, btBar, frDados);
  const C frGrid{controlo(janela, "FrGrid")};
  if (frGrid && frDados) {
    frGrid.setLeft(frDados.left());
    frGrid.setTop(frDados.top());
    frGrid.setWidth(frDados.width());
    frGrid.setHeight(frDados.height());
  }
  const C titulo0{controlo(janela, "lblTitulo(0)")}, titulo1{controlo(janela, "lblTitulo(1)")};
  const C imgLista{controlo(janela, "ImgLista")};
  titulo0.setLeft(120);
  titulo0.setTop(240);
  if (frDados) titulo0.setWidth(frDados.width() - 240);
  // The guard is needed because setLeft accepts negative values: without frDados the width would
  // read 0 and the picture would go to -800.
  if (frDados) imgLista.setLeft(frDados.width() - 800);
  imgLista.setTop(240);
  titulo1.setLeft(120);
  titulo1.setTop(240);
  if (frDados) titulo1.setWidth(frDados.width() - 240);
  const C frFicha{controlo(janela, "FrFicha")};
  if (frFicha && titulo1 && frDados) {
    // Centres the form in the area below the title. With b = 600, a data frame 6000 high and a
    // form 4000 high, the top is 600 + (6000 - 600 - 60 - 4000) / 2 = 1270.
    const int b = titulo1.top() + titulo1.height() + 30;
    frFicha.setLeft(120 + (frDados.width() - 240 - frFicha.width()) / 2);
    frFicha.setTop(b + (frDados.height() - b - 60 - frFicha.height()) / 2);
  }
  const C grid{controlo(janela, "GridDados")};
  // The top must be set before the height, which is computed from it: a title at 240 and 300 high
  // puts the grid at 570, and a frame 6000 high leaves 6000 - 570 - 120 = 5310.
  if (grid && titulo0) grid.setTop(titulo0.top() + titulo0.height() + 30);
  grid.setLeft(120);
  if (grid && frGrid) {
    grid.setHeight(frGrid.height() - grid.top() - 120);
    grid.setWidth(frGrid.width() - 240);
  }
}

void EsconderBarraPrincipal(QWidget* janela) {
  MainWindowServices* main = MainWindow();
  if (!main) return;
  main->EsconderBarraEnquantoAberta(janela);
  if (!janela) return;
  // The count has no fixed end: the first index without a QFrame stops it, so the tab frames must
  // be numbered from 0 without gaps.
  for (int i = 0;; ++i) {
    auto* frame = qobject_cast<QFrame*>(controlo(janela, QString("frEcrTab(%1)").arg(i)));
    if (!frame) return;
    frame->setFrameShape(QFrame::NoFrame);
  }
}

void ConfigurarEcraVer(QWidget* janela) {
  if (!janela) return;
  const int myWidth = variavel(janela, "myWidth"), myHeight = variavel(janela, "myHeight");
  if (!minimizada(janela)) {
    int w = janela->width() * kTwips, h = janela->height() * kTwips;
    // Each dimension is checked on its own, unlike in ConfigurarEcraGestor. Storing the new width
    // in w keeps the second call from undoing the first.
    if (myWidth >= 0 && w < myWidth) redimensionar(janela, w = myWidth, h);
    if (myHeight >= 0 && h < myHeight) redimensionar(janela, w, myHeight);
  }
  const C frBTBar{controlo(janela, "FrBTBar")}, btBar{controlo(janela, "BTBar")}, frDados{controlo(janela, "FrDados")};
  barraEDados(janela, frBTBar, btBar, frDados);
  const C titulo0{controlo(janela, "lblTitulo(0)")}, imgLista{controlo(janela, "ImgLista")};
  titulo0.setLeft(120);
  titulo0.setTop(240);
  if (frDados) titulo0.setWidth(frDados.width() - 240);
  if (frDados) imgLista.setLeft(frDados.width() - 800);
  imgLista.setTop(240);
  const C grid{controlo(janela, "GridEX1")};
  if (grid && titulo0) grid.setTop(titulo0.top() + titulo0.height() + 30);
  grid.setLeft(120);
  if (grid && frDados) {
    // This layout has no FrGrid, so the grid is measured against the data frame directly.
    grid.setHeight(frDados.height() - grid.top() - 180);
    grid.setWidth(frDados.width() - 240);
  }
}

} // namespace M2013ConfigurarEcra

namespace QX2004RotinasBase {

void ConfigurarBarraBotoes(QToolBar* barra) {
  MainWindowServices* main = MainWindow();
  if (!barra || !main) return;
  const qx::desktop::ImageList& imagens = main->ListaImgGlobal();
  for (QAction* a : barra->actions()) {
    const auto estilo = qx::desktop::ButtonStyleOf(a);
    if (estilo == qx::desktop::tbrSeparator) continue;
    // Buttons of any other style lose their picture.
    if (estilo == qx::desktop::tbrDefault || estilo == qx::desktop::tbrDropdown) {
      a->setIcon(imagens.Item(qx::desktop::ButtonKey(a)));
    } else {
      a->setIcon(QIcon());
    }
  }
}

} // namespace QX2004RotinasBase

namespace QX2004RotinasForms {

void ConfigurarIconesBotoes(QWidget* janela, qx::desktop::ButtonBar* barra) {
  if (!barra) barra = qobject_cast<qx::desktop::ButtonBar*>(controlo(janela, "BTBar"));
  MainWindowServices* main = MainWindow();
  if (!barra || !main) return;
  const qx::desktop::ImageList& imagens = main->BarImgGlobal();
  for (const char* chave : {"CARTAO", "GRUPO", "ABRIR", "FECHAR", "VERCFG", "VERLST", "LSTCFG", "VERCMD", "VERGRAF",
                            "GERAL", "OUTROS", "ANEXO", "DATA", "SIMDOC", "NAODOC"}) {
    // Removing before the test means that a key absent from the program's list ends up without a
    // picture instead of keeping an old one.
    barra->LargeIcons().Remove(chave);
    if (imagens.Exists(chave)) barra->LargeIcons().Add(chave, imagens.Item(chave));
  }
}

} // namespace QX2004RotinasForms
