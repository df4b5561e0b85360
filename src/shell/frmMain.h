#pragma once
#include <QMainWindow>
#include <QMap>

#include "common/MainWindowServices.h"
#include "platform/desktop/ImageList.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class frmLogo;

// The main window: the frame that holds every other window of the system as a child window, with the
// console's menus, toolbar and status bar. It keeps its position and size between runs and a minimum
// size, shows the logo window behind the child windows, and offers the other windows its services
// (image lists, toolbar, open-window counter, status panels, owner of dialogs, the listing tables, the
// connection-file window, the carrier grid) through MainWindowServices, registered while it lives.
class frmMain : public QMainWindow, public MainWindowServices {
  Q_OBJECT
public:
  frmMain();
  ~frmMain() override;

  // ---- MainWindowServices ----
  QWidget* Window() override { return this; }
  const qx::desktop::ImageList& ListaImgGlobal() override { return m_listaImgGlobal; }
  const qx::desktop::ImageList& BarImgGlobal() override { return m_barImgGlobal; }
  bool ToolbarVisible() override;
  void setToolbarVisible(bool visible) override;
  QString Tag() override { return m_tag; }
  void setTag(const QString& tag) override { m_tag = tag; }
  void setStatusPanel(const QString& key, const QString& text) override;
  void GerarTabListagens(const QString& sCurrentDataBase, int nTab) override;
  void AbrirFicheiroAcesso(const QString& nomeBD) override;
  qx::grid::GridLayout* Carrier() override;
  void AjustaMenus(bool bOp) override { (void)bOp; }
  QWidget* MostrarJanelaFilha(QWidget* janela) override;

  // The text of a status panel ("SERVER", "USER", "VERSAO", "MODULO", "OPERACAO").
  QString StatusPanel(const QString& key) const;
  // What the window does when it becomes active (also run after a login).
  void Form_Activate();
  // The window's minimum normal size, in twips.
  static constexpr int LarguraMinima = 12000;
  static constexpr int AlturaMinima = 8500;

  QToolBar* TBar;
  QMdiArea* AreaFilhas;
  frmLogo* Logo;
  qx::desktop::ImageList ImgToolBar;

  QMenu* mnuLigar;
  QAction* mnuLoginServer;
  QAction* mnuDesligar;
  QAction* mnuTipoLigacao;
  QAction* mnuLogin;
  QAction* mnuSair;
  QMenu* mnuBd;
  QAction* mnuListaBD;
  QAction* mnuSepListaBD;
  QAction* mnuCriar;
  QAction* mnuCfgBase;
  QMenu* mnuOperacoes;
  QAction* mnuQuery;
  QAction* mnuAnexarBD;
  QAction* mnuDesligarBD;
  QAction* mnuBdLocal;
  QAction* mnundPasta;
  QMenu* mnuProc;
  QAction* mnuProcAuto;
  QAction* mnuVerBackup;
  QMenu* mnuWindows;
  QAction* mnuWindowCascade;
  QAction* mnuWindowHorizontal;
  QAction* mnuWindowVertical;
  QMenu* mnuAjuda;
  QAction* mnuAjudaAjuda[4];
  QAction* mnuAjudaAutor;

public slots:
  void TBar_ButtonClick(QAction* botao);
  void mnuLoginServer_Click();
  void mnuDesligar_Click();
  void mnuLogin_Click();
  void mnuSair_Click();
  void mnuListaBD_Click();
  void mnuQuery_Click();
  void mnuAnexarBD_Click();
  void mnuDesligarBD_Click();
  void mnuBdLocal_Click();
  void mnundPasta_Click();
  void mnuAjudaAutor_Click();

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Form_Load();
  void Form_Resize();
  void AjustarLogo();
  void MostrarAjudaContexto(long contexto, const QString& ficheiro = {});
  void PreencherMenuJanelas();
  void FocoNaJanelaActiva();
  bool CriarTabelasListagens();

  qx::desktop::ImageList m_listaImgGlobal;
  qx::desktop::ImageList m_barImgGlobal;
  QString m_tag;
  QMap<QString, QLabel*> m_paineis;
  QList<QAction*> m_janelasMenu;
  MainWindowServices* m_anterior = nullptr;
};
