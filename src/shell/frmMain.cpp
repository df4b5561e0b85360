/*
 * Builds the main window in code and ties the rest of the program to it. The constructor creates
 * the child area, menus, toolbar and status panels, registers the window as the provider of shared
 * services, and then runs Form_Load to restore the geometry and apply icons. From then on the
 * connection state held in Principal drives what is shown: logging in, activation and resizing
 * copy it to the panels, and Form_Activate also enables or disables the menus by it. Toolbar
 * buttons carry a key that is mapped to the same handlers as the menus. Closing first asks the
 * child windows, then stores the geometry.
 */
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

#include "common/MainWindowStandIn.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "common/RegistoJanelas.h"
#include "common/TabelasListagens.h"
#include "platform/db/Connection.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/desktop/ToolbarButtons.h"
#include "platform/grid/Carrier.h"
#include "serveradmin/frmAttachSerie.h"
#include "serveradmin/frmBDPath.h"
#include "serveradmin/frmDetachSerie.h"
#include "serveradmin/frmInfoDB.h"
#include "shell/frmAbout.h"
#include "shell/frmFileQX.h"
#include "shell/frmGestLogin.h"
#include "shell/frmLogo.h"
#include "shell/frmSQLLogin.h"
#include "serveradmin/frmListaBD.h"
#include "tabletransfer/frmUsingSQL.h"

namespace {
// Positions and sizes are stored in twips, while Qt works in pixels; this factor converts in both
// directions.
constexpr int kTwipsPorPixel = 15;

// One toolbar button: the key that selects its icon and its command, and the text used as caption
// and tool tip.
struct BotaoBarra {
  const char* chave;
  const char* dica;
};
constexpr BotaoBarra kBotoes[] = {
    {"NEW", "Criar Base de Dados"},     {"BD", "Lista de Bases de Dados"},
    {"PROP", "Propriedades por defeito das Base Dados"},
    {"CFG", "Configurar MSDE"},         {"USER", "Login SA"},
    {"JOB", "Cópias Automáticas"},      {"SQL", "Análise de Dados"},
    {"HELP", "Ajuda"},                  {"SAIR", "Abandonar o Programa"},
};

// A status panel: a text longer than the panel ends in "…" (the whole text is its tool tip) instead
// of being cut in the middle of a letter, and the panel never forces the window wider.
class PainelEstado : public QLabel {
public:
  using QLabel::QLabel;
  // Only the width is replaced, by the minimum set for the panel; the height still follows the
  // font through QLabel.
  QSize minimumSizeHint() const override { return {minimumWidth(), QLabel::minimumSizeHint().height()}; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    drawFrame(&p);
    // The three units taken off each side keep the text clear of the frame, and the same reduced
    // width decides where the text is shortened.
    const QRect r = contentsRect().adjusted(3, 0, -3, 0);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
  }
};

// Reads a stored number as text and falls back to the given default when the text is not a whole
// number, so "abc" or an empty value gives omissao, while a stored "0" stays 0.
int definicao(const char* chave, int omissao) {
  bool ok = false;
  const int v = qx::desktop::GetSetting("Settings", chave, QString::number(omissao)).toString().toInt(&ok);
  return ok ? v : omissao;
}
} // namespace

frmMain::frmMain()
    : m_listaImgGlobal(qx::desktop::StandardImageList(MainWindowStandIn::ChavesListaImgGlobal())),
      m_barImgGlobal(qx::desktop::StandardImageList(MainWindowStandIn::ChavesBarImgGlobal())) {
  setObjectName("frmMain");
  // Closing only hides the window and leaves the object alive; its owner destroys it, and only
  // then is it unregistered.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Divides rounding up, so the minimum is never a fraction of a pixel short: 12000 twips give 800
  // pixels, and 8500 give 8514 / 15 = 567 where plain division would give 566.
  setMinimumSize((LarguraMinima + kTwipsPorPixel - 1) / kTwipsPorPixel, (AlturaMinima + kTwipsPorPixel - 1) / kTwipsPorPixel);
  ImgToolBar = qx::desktop::StandardImageList({"SQL", "USER", "SAIR", "BD", "PROP", "CFG", "JOB", "NEW", "HELP"});

  AreaFilhas = new QMdiArea(this);
  AreaFilhas->setObjectName("AreaFilhas");
  AreaFilhas->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  AreaFilhas->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(AreaFilhas);
  // Closing a child window activates the one that was active before it, as the user left them, not
  // the next one in the order they were opened.
  AreaFilhas->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  // Once the area has made a child window active and given it the focus (queued: the area sets the
  // focus after it announces the window), the window must hold it.
  connect(AreaFilhas, &QMdiArea::subWindowActivated, this, &frmMain::FocoNaJanelaActiva, Qt::QueuedConnection);
  // The logo is a plain child of the viewport, not an MDI window, so it is absent from
  // subWindowList and is neither tiled, listed in the menu nor asked to close.
  Logo = new frmLogo(AreaFilhas->viewport());
  // The viewport can change size without the main window doing so, for instance when a scroll bar
  // appears, so its own events are watched. Tracking delivers mouse moves even with no button
  // pressed; they get through because the logo lets mouse events pass.
  AreaFilhas->viewport()->installEventFilter(this);
  AreaFilhas->viewport()->setMouseTracking(true);

  // ---- menus ----
  QMenuBar* barra = menuBar();
  mnuLigar = barra->addMenu("&Servidor");
  mnuLigar->setObjectName("mnuLigar");
  mnuLoginServer = mnuLigar->addAction("&Ligar", this, &frmMain::mnuLoginServer_Click);
  mnuDesligar = mnuLigar->addAction("&Desligar", this, &frmMain::mnuDesligar_Click);
  mnuLigar->addSeparator();
  mnuTipoLigacao = mnuLigar->addAction("Configurar");
  mnuTipoLigacao->setEnabled(false);
  mnuLogin = mnuLigar->addAction("Senha", this, &frmMain::mnuLogin_Click);
  mnuLigar->addSeparator();
  mnuSair = mnuLigar->addAction("&Sair", this, &frmMain::mnuSair_Click);

  mnuBd = barra->addMenu("&Base de Dados");
  mnuBd->setObjectName("mnuBd");
  mnuListaBD = mnuBd->addAction("&Lista", this, &frmMain::mnuListaBD_Click);
  mnuSepListaBD = mnuBd->addSeparator();
  mnuCriar = mnuBd->addAction("&Criar");
  mnuCfgBase = mnuBd->addAction("&Propriedades");

  mnuOperacoes = barra->addMenu("&Operações");
  mnuOperacoes->setObjectName("mnuOperacoes");
  mnuQuery = mnuOperacoes->addAction("&Analisar Dados", this, &frmMain::mnuQuery_Click);
  mnuOperacoes->addSeparator();
  mnuAnexarBD = mnuOperacoes->addAction("Anexar em Série", this, &frmMain::mnuAnexarBD_Click);
  mnuDesligarBD = mnuOperacoes->addAction("Desligar em Série", this, &frmMain::mnuDesligarBD_Click);
  mnuOperacoes->addSeparator();
  mnuBdLocal = mnuOperacoes->addAction("Localização", this, &frmMain::mnuBdLocal_Click);
  mnundPasta = mnuOperacoes->addAction("Pesquisa de pasta", this, &frmMain::mnundPasta_Click);

  mnuProc = barra->addMenu("&Processos");
  mnuProc->setObjectName("mnuProc");
  mnuProcAuto = mnuProc->addAction("Lista de Copias Automáticas");
  mnuVerBackup = mnuProc->addAction("Analizar Ficheiro de Backup");

  mnuWindows = barra->addMenu("&Janela");
  mnuWindows->setObjectName("mnuWindows");
  mnuWindowCascade = mnuWindows->addAction("Cascata", AreaFilhas, &QMdiArea::cascadeSubWindows);
  mnuWindowHorizontal = mnuWindows->addAction("Horizontal", this, [this] {
    // One above the other, each as wide as the area.
    const QList<QMdiSubWindow*> filhas = AreaFilhas->subWindowList();
    const QRect area = AreaFilhas->viewport()->rect();
    int visiveis = 0;
    // Hidden and minimized windows get no share of the area; the loop below must skip by the same
    // test or the shares would not match the count.
    for (QMdiSubWindow* f : filhas) visiveis += f->isVisible() && !f->isMinimized();
    // Leaves before the division below when there is nothing to arrange.
    if (!visiveis) return;
    // Whole-number division: three windows in a height of 800 get 266 each, and 2 pixels stay free
    // at the bottom.
    const int altura = area.height() / visiveis;
    int y = 0;
    for (QMdiSubWindow* f : filhas) {
      if (!f->isVisible() || f->isMinimized()) continue;
      // A maximized window goes back to its normal state first, so that the geometry given next
      // applies to it.
      f->showNormal();
      f->setGeometry(0, y, area.width(), altura);
      y += altura;
    }
  });
  // The same arrangement turned by a quarter: windows stand side by side, each as high as the
  // area, and the width is divided among them.
  mnuWindowVertical = mnuWindows->addAction("Vertical", this, [this] {
    const QList<QMdiSubWindow*> filhas = AreaFilhas->subWindowList();
    const QRect area = AreaFilhas->viewport()->rect();
    int visiveis = 0;
    for (QMdiSubWindow* f : filhas) visiveis += f->isVisible() && !f->isMinimized();
    if (!visiveis) return;
    const int largura = area.width() / visiveis;
    int x = 0;
    for (QMdiSubWindow* f : filhas) {
      if (!f->isVisible() || f->isMinimized()) continue;
      f->showNormal();
      f->setGeometry(x, 0, largura, area.height());
      x += largura;
    }
  });
  // The window list is built when the menu opens, so titles and the active mark are current
  // without following each child window.
  connect(mnuWindows, &QMenu::aboutToShow, this, &frmMain::PreencherMenuJanelas);

  mnuAjuda = barra->addMenu("&Ajuda");
  mnuAjuda->setObjectName("mnuAjuda");
  mnuAjudaAjuda[0] = mnuAjuda->addAction("&Introdução", this, [this] { MostrarAjudaContexto(10004); });
  mnuAjudaAjuda[1] = mnuAjuda->addAction("&Perguntas Frequentes", this, [this] { MostrarAjudaContexto(10006); });
  // The separator occupies index 2 of the array, so the Transact SQL entry is at index 3.
  mnuAjudaAjuda[2] = mnuAjuda->addSeparator();
  mnuAjudaAjuda[3] = mnuAjuda->addAction("Transact SQL", this,
                                         [this] { MostrarAjudaContexto(10073, Principal::FicheiroAjudaGeral); });
  mnuAjuda->addSeparator();
  mnuAjudaAutor = mnuAjuda->addAction("Acerca &do Lumivaris ...", this, &frmMain::mnuAjudaAutor_Click);

  const std::pair<QAction*, const char*> nomes[] = {
      {mnuLoginServer, "mnuLoginServer"}, {mnuDesligar, "mnuDesligar"},     {mnuTipoLigacao, "mnuTipoLigacao"},
      {mnuLogin, "mnuLogin"},             {mnuSair, "mnuSair"},             {mnuListaBD, "mnuListaBD"},
      {mnuCriar, "mnuCriar"},             {mnuCfgBase, "mnuCfgBase"},       {mnuQuery, "mnuQuery"},
      {mnuAnexarBD, "mnuAnexarBD"},       {mnuDesligarBD, "mnuDesligarBD"}, {mnuBdLocal, "mnuBdLocal"},
      {mnundPasta, "mnundPasta"},         {mnuProcAuto, "mnuProcAuto"},     {mnuVerBackup, "mnuVerBackup"},
      {mnuWindowCascade, "mnuWindowCascade"}, {mnuWindowHorizontal, "mnuWindowHorizontal"},
      {mnuWindowVertical, "mnuWindowVertical"}, {mnuAjudaAutor, "mnuAjudaAutor"},
  };
  for (const auto& [accao, nome] : nomes) accao->setObjectName(nome);
  for (int i = 0; i < 4; ++i) mnuAjudaAjuda[i]->setObjectName(QString("mnuAjudaAjuda(%1)").arg(i));

  // ---- toolbar ----
  TBar = addToolBar("TBar");
  TBar->setObjectName("TBar");
  TBar->setMovable(false);
  TBar->setIconSize(QSize(24, 24));
  TBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (const BotaoBarra& b : kBotoes) {
    QAction* a = TBar->addAction(QString::fromUtf8(b.dica));
    a->setToolTip(QString::fromUtf8(b.dica));
    // The key is the link between three places: it picks the image in Form_Load, the command in
    // TBar_ButtonClick, and the position of the separators here. A new key needs an image of the
    // same name in ImgToolBar.
    qx::desktop::SetButtonKey(a, b.chave);
    if (QString(b.chave) == "HELP" || QString(b.chave) == "SAIR") {
      // the help and exit buttons stand apart from the server's
      TBar->insertSeparator(a);
    }
  }
  connect(TBar, &QToolBar::actionTriggered, this, &frmMain::TBar_ButtonClick);

  // ---- status bar ----
  // The version takes the room left; the other panels grow with their texts.
  const std::pair<const char*, int> paineis[] = {{"SERVER", 120}, {"USER", 90}, {"VERSAO", 160}, {"MODULO", 90}, {"OPERACAO", 90}};
  for (const auto& [chave, largura] : paineis) {
    auto* l = new PainelEstado(this);
    l->setObjectName(QString("StatusBar1_") + chave);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(largura);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    statusBar()->addWidget(l, QString(chave) == "VERSAO" ? 1 : 0);
    // Keys are stored in capitals because the lookups convert the requested key to capitals first.
    m_paineis.insert(chave, l);
  }
  statusBar()->setObjectName("StatusBar1");
  statusBar()->setSizeGripEnabled(true);
  m_paineis["SERVER"]->setText("Nome do servidor");
  m_paineis["USER"]->setText("Utilizador");

  // The previous provider must be read before this window registers itself; the destructor hands
  // the role back to it.
  m_anterior = MainWindow();
  RegisterMainWindow(this);
  // the location list's heading opens the list builder of a folder, as the menu does
  frmInfoDB::AbrirListaPasta = [this] { mnundPasta_Click(); };
  // Runs last because its steps use the toolbar, the menus and the logo created above.
  Form_Load();
}

frmMain::~frmMain() {
  // Gives the role back only if this window still holds it, so a provider registered later is left
  // in place.
  if (MainWindow() == this) RegisterMainWindow(m_anterior == this ? nullptr : m_anterior);
  if (Principal::JanelaPrincipal == this) Principal::JanelaPrincipal = nullptr;
  // The callback holds a pointer to this window and must not outlive it.
  frmInfoDB::AbrirListaPasta = nullptr;
}

// Runs the start-up steps one by one, each inside its own try, so that a failure in one, such as
// reading the settings, does not keep the following ones from running. Failures are dropped
// silently.
void frmMain::Form_Load() {
  auto passo = [](const std::function<void()>& f) {
    try {
      f();
    } catch (...) {
    }
  };
  passo([this] {
    // A window already minimized or maximized keeps that state; the stored numbers describe a
    // normal window.
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
      move(definicao("MainLeft", 0) / kTwipsPorPixel, definicao("MainTop", 0) / kTwipsPorPixel);
      // With nothing stored, 6000 twips give 400 pixels, which is below the minimum size, so Qt
      // opens the window at 800 by 567.
      resize(definicao("MainWidth", 6000) / kTwipsPorPixel, definicao("MainHeight", 6000) / kTwipsPorPixel);
    }
  });
  passo([this] { setWindowTitle(Principal::Aplicacao.AppTitulo()); });
  passo([this] {
    for (QAction* a : TBar->actions()) {
      const auto estilo = qx::desktop::ButtonStyleOf(a);
      // Only push buttons and drop-down buttons receive an image; actions of another style, such
      // as separators, are passed over.
      if (estilo == qx::desktop::tbrDefault || estilo == qx::desktop::tbrDropdown)
        a->setIcon(ImgToolBar.Item(qx::desktop::ButtonKey(a)));
    }
  });
  passo([this] {
    // Visibility and enabling are separate: Form_Activate enables the whole menu again on a
    // connection, yet it stays hidden because nothing here shows it again.
    mnuProcAuto->setVisible(false);
    mnuProc->menuAction()->setVisible(false);
    mnuSepListaBD->setVisible(false);
    mnuCriar->setVisible(false);
    mnuCfgBase->setVisible(false);
  });
  passo([this] {
    Logo->show();
    Logo->move(0, 0);
    AjustarLogo();
  });
}

// ---- services --------------------------------------------------------------------------------

bool frmMain::ToolbarVisible() { return !TBar->isHidden(); }

void frmMain::setToolbarVisible(bool visible) {
  TBar->setVisible(visible);
  // The pending layout is applied at once, so the viewport already has its new size when
  // Form_Resize fits the logo to it.
  if (layout()) layout()->activate();
  Form_Resize();
}

void frmMain::setStatusPanel(const QString& key, const QString& text) {
  // An unknown key is ignored: value() returns null and, unlike the [] operator, adds no empty
  // entry to the map.
  if (QLabel* l = m_paineis.value(key.toUpper())) {
    l->setText(text);
    l->setToolTip(text);
  }
}

QString frmMain::StatusPanel(const QString& key) const {
  const QLabel* l = m_paineis.value(key.toUpper());
  return l ? l->text() : QString();
}

qx::grid::GridLayout* frmMain::Carrier() { return &Logo->GridEX1(); }

QWidget* frmMain::MostrarJanelaFilha(QWidget* janela) {
  if (!janela) return nullptr;
  // The area wraps the window in a frame, which becomes its parent. The caller gets the frame
  // back, not the window it passed, and the pointer is valid only until the frame closes, since
  // closing deletes both.
  QMdiSubWindow* moldura = AreaFilhas->addSubWindow(janela);
  moldura->setAttribute(Qt::WA_DeleteOnClose);
  moldura->setWindowIcon(janela->windowIcon());
  janela->show();
  moldura->show();
  return moldura;
}

void frmMain::FocoNaJanelaActiva() {
  // A window whose controls are all disabled when it becomes active (a series window waiting for its
  // list) takes no focus: the focus stays in the window active before, and the next activation of
  // the main window (after a menu, a box or another program) would give that window the activation
  // back and bring it in front. The window itself takes the focus instead (its keys work), or its
  // frame when the whole window is disabled.
  QMdiSubWindow* moldura = AreaFilhas->activeSubWindow();
  QWidget* foco = QApplication::focusWidget();
  // Nothing to do when the frame or something inside it already has the focus. With no focus
  // anywhere, foco is null, isAncestorOf answers false, and the code goes on to give the focus to
  // the window.
  if (!moldura || moldura == foco || moldura->isAncestorOf(foco)) return;
  if (foco && !AreaFilhas->isAncestorOf(foco)) return;  // a box, a menu or the menu bar holds it
  QWidget* janela = moldura->widget();
  (janela && janela->isEnabled() ? janela : moldura)->setFocus(Qt::ActiveWindowFocusReason);
}

void frmMain::AbrirFicheiroAcesso(const QString& nomeBD) {
  frmFileQX janela(this);
  // The database name is set before Form_Load is called, so that loading can use it; only then is
  // the window shown, and it blocks until closed.
  janela.NomeBD = nomeBD;
  janela.Form_Load();
  janela.exec();
}

// ---- window events ---------------------------------------------------------------------------

void frmMain::Form_Activate() {
  // Copies the shared connection state to the panels and menus. If reading it throws, the window
  // falls back to offering the login.
  try {
    qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjuda);
    Logo->move(0, 0);
    const clsConfig& cfg = Principal::Configuracao;
    setStatusPanel("VERSAO", cfg.VersaoLinha());
    setStatusPanel("SERVER", cfg.Server());
    setStatusPanel("USER", Principal::NomeUtilizador);
    // One flag decides everything: connected means login off and the database, operations and
    // password commands on; disconnected means the reverse.
    const bool ligado = cfg.ServerON();
    mnuLoginServer->setEnabled(!ligado);
    mnuBd->menuAction()->setEnabled(ligado);
    mnuProc->menuAction()->setEnabled(ligado);
    mnuOperacoes->menuAction()->setEnabled(ligado);
    mnuTipoLigacao->setEnabled(false);
    mnuLogin->setEnabled(ligado);
    Logo->setVersaoSQL(Principal::VersaoServidor);
  } catch (...) {
    mnuLoginServer->setEnabled(true);
  }
  // Derived from the login entry after the try block, so exactly one of connect and disconnect is
  // available, even after a failure.
  mnuDesligar->setEnabled(!mnuLoginServer->isEnabled());
}

// Refreshes the panels and refits the logo, but leaves the menus alone. It also runs after the
// toolbar is shown or hidden, when the main window itself keeps its size.
void frmMain::Form_Resize() {
  const clsConfig& cfg = Principal::Configuracao;
  setStatusPanel("VERSAO", cfg.VersaoLinha());
  setStatusPanel("SERVER", cfg.Server());
  setStatusPanel("USER", Principal::NomeUtilizador);
  Logo->setVersaoSQL(cfg.Versao());
  AjustarLogo();
}

void frmMain::AjustarLogo() {
  Logo->setGeometry(AreaFilhas->viewport()->rect());
  // The logo and the child windows are siblings inside the viewport; lowering it puts it beneath
  // them all.
  Logo->lower();
}

void frmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

void frmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Qt sends this event both when the window gains and when it loses activation; only the gain
  // refreshes the state.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == AreaFilhas->viewport()) {
    if (event->type() == QEvent::Resize) {
      AjustarLogo();
    } else if (event->type() == QEvent::MouseMove) {
      // A moving mouse also repairs a logo that is shorter than the area and puts it back behind
      // the windows.
      if (Logo->height() < AreaFilhas->viewport()->height()) Logo->setGeometry(AreaFilhas->viewport()->rect());
      Logo->lower();
    }
  }
  // The event is only observed here; the base class's answer lets the viewport go on to handle it.
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event) {
  // Every child window is asked to close; one that refuses keeps the program running.
  AreaFilhas->closeAllSubWindows();
  // Closed windows are deleted later by the event loop and may still be in the list, so visibility
  // tells them apart: one still visible has refused to close. Children closed before that refusal
  // stay closed.
  for (QMdiSubWindow* f : AreaFilhas->subWindowList()) {
    if (f->isVisible()) {
      event->ignore();
      return;
    }
  }
  // A minimized window stores nothing, so the geometry saved earlier is kept. Otherwise pixels
  // become twips, 800 giving 12000, which Form_Load divides back to exactly 800.
  if (!isMinimized()) {
    qx::desktop::SaveSetting("Settings", "MainLeft", QString::number(x() * kTwipsPorPixel));
    qx::desktop::SaveSetting("Settings", "MainTop", QString::number(y() * kTwipsPorPixel));
    qx::desktop::SaveSetting("Settings", "MainWidth", QString::number(width() * kTwipsPorPixel));
    qx::desktop::SaveSetting("Settings", "MainHeight", QString::number(height() * kTwipsPorPixel));
  }
  event->accept();
}

// ---- commands --------------------------------------------------------------------------------

void frmMain::TBar_ButtonClick(QAction* botao) {
  // Dispatches by key, not by position or caption, so buttons can be reordered or renamed freely.
  const QString chave = qx::desktop::ButtonKey(botao).toUpper();
  if (chave == "BD") mnuListaBD_Click();
  else if (chave == "USER") mnuLogin_Click();
  else if (chave == "SQL") mnuQuery_Click();
  else if (chave == "HELP") MostrarAjudaContexto(10023);
  else if (chave == "SAIR") close();
  // "NEW", "PROP", "CFG" and "JOB" do nothing.
}

void frmMain::MostrarAjudaContexto(long contexto, const QString& ficheiro) {
  QString f = ficheiro;
  QX2004RotinasBase::MostrarAjuda(this, contexto, f);
}

void frmMain::mnuLoginServer_Click() {
  {
    // The result of the dialog is not used: the outcome is read from the shared configuration
    // afterwards. The block destroys the dialog before that happens.
    frmSQLLogin login(this);
    login.exec();
  }
  // The name and version must be copied before Form_Activate, which shows these two shared values
  // rather than asking the configuration for them again.
  Principal::NomeUtilizador = Principal::UtilizadorActual.CODIGO();
  Principal::VersaoServidor = Principal::Configuracao.Versao();
  Logo->setVersaoSQL(Principal::VersaoServidor);
  Form_Activate();
}

void frmMain::mnuDesligar_Click() {
  // Clears the connected flag and sets the menus directly to the state Form_Activate would give
  // for it. Nothing is closed here: child windows already open stay as they are, and the panels
  // keep their texts until the next activation or resize.
  Principal::Configuracao.setServerON(false);
  mnuDesligar->setEnabled(false);
  mnuLoginServer->setEnabled(true);
  mnuBd->menuAction()->setEnabled(false);
  mnuProc->menuAction()->setEnabled(false);
  mnuOperacoes->menuAction()->setEnabled(false);
  mnuTipoLigacao->setEnabled(false);
  mnuLogin->setEnabled(false);
}

void frmMain::mnuLogin_Click() {
  frmGestLogin janela(this);
  janela.exec();
}

void frmMain::mnuSair_Click() {
  // The program ends only when every child window agreed to close.
  if (close()) QCoreApplication::quit();
}

void frmMain::mnuAjudaAutor_Click() {
  frmAbout janela(this);
  janela.exec();
}

void frmMain::mnuListaBD_Click() { frmListaBD::Mostrar(); }

void frmMain::mnuBdLocal_Click() {
  frmInfoDB janela(this);
  janela.exec();
}

// The SQL console: its single instance, maximised.
void frmMain::mnuQuery_Click() { frmUsingSQL::Mostrar(); }

// A new window each time: several series may be prepared side by side.
void frmMain::mnuAnexarBD_Click() {
  // Created without an owner because MostrarJanelaFilha hands it to a frame in the child area,
  // which then controls its lifetime.
  auto* janela = new frmAttachSerie;
  janela->setAttribute(Qt::WA_DeleteOnClose);
  MostrarJanelaFilha(janela);
}

void frmMain::mnuDesligarBD_Click() {
  auto* janela = new frmDetachSerie;
  janela->setAttribute(Qt::WA_DeleteOnClose);
  MostrarJanelaFilha(janela);
}

void frmMain::mnundPasta_Click() {
  frmBDPath janela(this);
  janela.exec();
}

void frmMain::PreencherMenuJanelas() {
  // Takes out the entries of the previous opening, including the separator, which is kept in the
  // same list. The fixed arrangement commands are not in that list and remain.
  for (QAction* a : m_janelasMenu) {
    mnuWindows->removeAction(a);
    a->deleteLater();
  }
  m_janelasMenu.clear();
  const QList<QMdiSubWindow*> filhas = AreaFilhas->subWindowList();
  if (filhas.isEmpty()) return;
  m_janelasMenu << mnuWindows->addSeparator();
  int n = 0;
  for (QMdiSubWindow* f : filhas) {
    // Hidden windows are left out, such as closed ones still waiting to be deleted; minimized ones
    // are offered so that they can be brought back.
    if (!f->isVisible() && !f->isMinimized()) continue;
    // The counter advances only for listed windows, so the numbers have no gaps: the second one
    // reads "&2 Title" and answers to the key 2. The title is inserted last, so a "%1" inside it
    // is not taken for a placeholder.
    QAction* a = mnuWindows->addAction(QString("&%1 %2").arg(++n).arg(f->windowTitle()));
    a->setCheckable(true);
    a->setChecked(f == AreaFilhas->activeSubWindow());
    connect(a, &QAction::triggered, this, [this, f] { AreaFilhas->setActiveSubWindow(f); });
    m_janelasMenu << a;
  }
}

// ---- listing tables --------------------------------------------------------------------------

void frmMain::GerarTabListagens(const QString& sCurrentDataBase, int nTab) {
  try {
    if (sCurrentDataBase.trimmed().isEmpty()) return;
    // The current connection strings are switched before the question is asked, so they stay on
    // this database even if the user declines. A blank name has already returned and changes
    // nothing.
    Principal::StrLigacao = QX2004RotinasBase::MudarBaseDadosLigacao(Principal::StrLigacao, sCurrentDataBase);
    Principal::StrLigacaoBD = Principal::StrLigacao;
    // The value 4 skips both the question and the creation of tables and goes straight to the
    // catalogue; other values open it only after the user agrees and the tables are in place.
    if (nTab != 4) {
      if (!QX2004RotinasBase::MostrarMensagem("Deseja instalar a gestão de listagens nesta base de dados?",
                                              QX2004RotinasBase::TituloEmpresa, 5))
        return;
      if (!CriarTabelasListagens()) return;
    }
    RegistoJanelas::Abrir(RegistoJanelas::CatalogoListagens, {}, this);
  } catch (...) {
    QX2004RotinasBase::MsgBox("Base de dados em Uso ou não existe.", 0, 1, windowTitle(), this);
  }
}

// Goes through the listing tables over a connection of its own and creates those that are absent.
// There is no path that returns false: a failure leaves as an exception, which GerarTabListagens
// turns into a message.
bool frmMain::CriarTabelasListagens() {
  qx::db::Connection cn;
  cn.setCursorLocation(qx::db::adUseServer);
  // The timeouts are set before Open so that the connection attempt itself is bound by them.
  cn.setConnectionTimeout(Principal::TempoListagens);
  cn.setCommandTimeout(Principal::TempoListagens);
  cn.Open(Principal::StrLigacao);
  for (const TabelasListagens::Tabela* t : TabelasListagens::Todas()) {
    // A table counts as present when its test column is found. It is then reported and left
    // untouched, and the loop goes on, so running this again after a partial installation adds
    // only what is absent.
    if (QX2004RotinasBase::ExisteCampo(t->colunaTeste, t->nome, cn)) {
      // The users-per-listing table is named "UsersLista" in this message.
      const QString nome = t == &TabelasListagens::UserLista() ? QStringLiteral("UsersLista") : t->nome;
      QX2004RotinasBase::MostrarMensagem("Tabela [" + nome + "] já existe na base de dados",
                                         QX2004RotinasBase::TituloEmpresa, 1);
      continue;
    }
    cn.Execute(TabelasListagens::CriarTabelaSQL(*t));
    // The insert runs only straight after this table was created, so a repeated run does not add
    // the row to an existing table.
    if (t == &TabelasListagens::ConfigBase()) cn.Execute(TabelasListagens::InserirConfigBaseSQL());
  }
  cn.Close();
  return true;
}
