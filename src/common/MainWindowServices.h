#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace qx::desktop { class ImageList; }
namespace qx::grid { class GridLayout; }

// What the other windows use of the main window. The main window lives in the shell, above every
// other subsystem, so they reach it through this interface: the shell registers the main window at
// start-up; tests register a stand-in. Before anything is registered, MainWindow() is nullptr and
// the callers do without (no owner, no pictures, no status panels).
class MainWindowServices {
public:
  virtual ~MainWindowServices() = default;

  // The main window itself: the owner of modal dialogs and the parent of child windows.
  virtual QWidget* Window() = 0;

  // The program-wide image lists: toolbar pictures by button key, and the button bars' large icons.
  virtual const qx::desktop::ImageList& ListaImgGlobal() = 0;
  virtual const qx::desktop::ImageList& BarImgGlobal() = 0;

  // The main toolbar, which the database tree, the catalogue and the grid windows hide while open.
  virtual bool ToolbarVisible() = 0;
  virtual void setToolbarVisible(bool visible) = 0;
  // Those windows hide it through these: it stays hidden while any of them is open, whatever order
  // they open and close in, and comes back when the last one lets it go (at its close).
  void EsconderBarraEnquantoAberta(QWidget* janela);
  void LibertarBarra(QWidget* janela);

  // The counter of open listing windows, as decimal text (empty counts as 0).
  virtual QString Tag() = 0;
  virtual void setTag(const QString& tag) = 0;

  // A panel of the status bar by key ("MODULO", "OPERACAO", ...).
  virtual void setStatusPanel(const QString& key, const QString& text) = 0;

  // Switches to a database, creates the listing tables there on request and opens the catalogue.
  virtual void GerarTabListagens(const QString& sCurrentDataBase, int nTab) = 0;

  // The connection-file window for a database, modal over the main window.
  virtual void AbrirFicheiroAcesso(const QString& nomeBD) = 0;

  // The hidden carrier grid of the logo window (frmLogo.GridEX1): the layout that windows hand to
  // each other.
  virtual qx::grid::GridLayout* Carrier() = 0;

  // The menus' adjustment that the catalogue asks for (it does nothing).
  virtual void AjustaMenus(bool bOp) { (void)bOp; }

  // Shows a window modeless as a child window of the main window and returns the frame that holds
  // it (move, resize or maximise that frame). The window decides in its close event whether it may
  // close; the main window closes only when every child window agreed. Without a main window frame
  // (tests, the stand-in) the window is shown on its own and is its own frame.
  virtual QWidget* MostrarJanelaFilha(QWidget* janela);

private:
  QList<QPointer<QWidget>> m_escondemBarra;
};

// The registered main window (nullptr when none is); the shell registers it at start-up and
// unregisters it (nullptr) when it closes.
MainWindowServices* MainWindow();
void RegisterMainWindow(MainWindowServices* services);
// The owner of a modal window: the one given, else the main window's widget, else none.
QWidget* OwnerOrMainWindow(QWidget* owner);
// The window in front, for a box that belongs to whatever the user is working in: the active modal
// window, else the active window, else the main window's widget.
QWidget* FrontWindowOrMainWindow();
