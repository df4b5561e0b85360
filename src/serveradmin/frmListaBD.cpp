/*
 * Shows the databases of a SQL Server in a tree, with a details panel beside it and a toolbar of
 * commands on the chosen database. Mostrar creates or recalls the window; the constructor builds
 * the controls, then Form_Load opens the connection and starts a short timer whose tick fills the
 * tree through CarregarListaBD. Opening a database node reads its tables and views, and opening or
 * clicking a node makes its database current in NomeBDActual and BDSistema, which the commands
 * consult. The tree and the panel share one connection, m_adoCn, that rests on master: code that
 * issues USE declares a VoltarMaster first. Reloading the list clears the current database.
 */
#include "serveradmin/frmListaBD.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/ActivacaoJanela.h"
#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/ToolbarButtons.h"
#include "platform/vb/Format.h"
#include "serveradmin/ClsPropBD.h"
#include "serveradmin/FrmPropBD.h"
#include "serveradmin/frm2004TabManu.h"
#include "serveradmin/frmAttach.h"
#include "serveradmin/frmDetach.h"
#include "serveradmin/qx2004ComumAdmSQL.h"
#include "serveradmin/qx2004ComumSQLDMO.h"
#include "tabletransfer/frm2004TabExp.h"
#include "tabletransfer/frm2004TabImp.h"

// A guarded pointer: it turns null by itself when the window is destroyed, so Mostrar and
// Instancia do not meet a dangling address.
QPointer<frmListaBD> frmListaBD::s_instancia;

namespace {

const QString Caption = QStringLiteral("Gestão e Manutenção de Bases de Dados");
const QString TituloImportar = QStringLiteral("Importar Dados");
// Sizes are written in twips, 1440 to the inch, which is 15 to a pixel at 96 dpi. The divisions
// are whole: 11000 / 15 gives 733 and 7000 / 15 gives 466.
constexpr int kTwipsPorPixel = 15;
constexpr int kContextoAjuda = 10017;

// One toolbar entry. The key is what TBar_ButtonClick compares, so a key changed here must change
// there too. The tip may hold accents and is decoded as UTF-8; the key and the picture name are
// read as Latin-1.
struct BotaoTBar {
  const char* chave;  // empty: a separator
  const char* dica;
  const char* imagem;
};
// The order here is the order on the bar. PrepararEcra hides whatever entry follows RESTORE, so a
// separator has to stay in that place. An entry with an empty tip shows its key as text when it
// has no picture.
constexpr BotaoTBar kBotoes[] = {
    {"PROPRIEDADES", "Propriedades", "document-properties"},
    {"REFRESH", "Actualizar Lista de Base Dados", "view-refresh"},
    {"", "", ""},
    {"SCHEDULING", "Defenir Copia de Segurança Periódica", "x-office-calendar"},
    {"BACKUP", "Cópias de Segurança", "document-save"},
    {"RESTORE", "Repor Seguranças", "document-revert"},
    {"", "", ""},
    {"FILEQX", "Gerar Ficheiro Valdrakoni", "document-save-as"},
    {"", "", ""},
    {"RORADO", "Importar Tabelas de Ficheiro Access (*mdb)", "document-open"},
    {"EXPTAB", "ExportarTabelas para Ficheiro Access (*mdb)", "document-send"},
    {"MANUTAB", "Limpeza da Tabelas Temporárias", "edit-clear"},
    {"", "", ""},
    {"LISTA", "Listagens", "x-office-document"},
    {"MAIS", "", "go-next"},
    {"MENOS", "", "go-previous"},
    {"ATTATCH", "Anexar Base de Dados", "list-add"},
    {"DEATTATCH", "Desligar Base de Dados", "list-remove"},
    {"ELIMINAR", "", "edit-delete"},
    {"", "", ""},
    {"HELP", "", "help-browser"},
    {"SAIR", "Fechar Ecrã", "application-exit"},
};

// The pictures of the tree, by their number (1 to 6).
QIcon imagemArvore(int n) {
  // A number without a case of its own gets the folder. novoNo does not ask for a picture when the
  // number is 0.
  switch (n) {
  case frmListaBD::ImgTabela: return qx::desktop::ThemeIcon(QStringLiteral("x-office-spreadsheet"));
  case frmListaBD::ImgVista: return qx::desktop::ThemeIcon(QStringLiteral("edit-find"));
  case frmListaBD::ImgSistema: return qx::desktop::ThemeIcon(QStringLiteral("emblem-system"));
  case frmListaBD::ImgAplicacao: return qx::desktop::ThemeIcon(QStringLiteral("drive-harddisk"));
  case frmListaBD::ImgSemAcesso: return qx::desktop::ThemeIcon(QStringLiteral("dialog-error"));
  default: return qx::desktop::ThemeIcon(QStringLiteral("folder"));
  }
}

QLabel* cabecalho(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setAutoFillBackground(true);
  l->setStyleSheet(QStringLiteral("background-color: palette(dark); color: palette(bright-text); font-weight: bold;"
                                  " padding: 2px;"));
  return l;
}

// A null node gives an empty tag, which is why TreeBD_NodeClick can take one: no letter matches
// and nothing happens.
QString tagDe(const QTreeWidgetItem* no) { return no ? no->data(0, frmListaBD::PapelTag).toString().trimmed() : QString(); }
QString chaveDe(const QTreeWidgetItem* no) { return no ? no->data(0, frmListaBD::PapelChave).toString() : QString(); }
int imagemDe(const QTreeWidgetItem* no) { return no ? no->data(0, frmListaBD::PapelImagem).toInt() : 0; }

// Key, tag and picture number travel with the node in data roles of column 0. A tag is two
// letters, a colon and the name, as in "XD:Vendas": the second letter tells the kind (D database,
// B table, W view, T placeholder), and on a database the first tells whether its tables are still
// to be read (X) or were read (B).
QTreeWidgetItem* novoNo(const QString& chave, const QString& texto, int imagem, const QString& tag) {
  auto* no = new QTreeWidgetItem(QStringList{texto});
  no->setData(0, frmListaBD::PapelChave, chave);
  no->setData(0, frmListaBD::PapelTag, tag);
  no->setData(0, frmListaBD::PapelImagem, imagem);
  if (imagem) no->setIcon(0, imagemArvore(imagem));
  no->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return no;
}

// Ignores case, so the same database written in another case does not count as a change of
// database.
bool iguais(const QString& a, const QString& b) { return a.toUpper() == b.toUpper(); }

QString texto(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

} // namespace

// ---- construction ------------------------------------------------------------------------------

frmListaBD::frmListaBD(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmListaBD"));
  ActivacaoJanela::AjudaAoActivar(this, Principal::FicheiroAjuda);
  // Closing deletes the window, so the next Mostrar builds a new one with a new connection instead
  // of showing a hidden one.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Caption);
  setWindowIcon(qx::desktop::ThemeIcon(QStringLiteral("drive-multidisk")));

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  TBar = new QToolBar(this);
  TBar->setObjectName(QStringLiteral("TBar"));
  TBar->setIconSize(QSize(24, 24));
  TBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (const BotaoTBar& b : kBotoes) {
    QAction* a = nullptr;
    if (!*b.chave) {
      a = TBar->addSeparator();
    } else {
      a = TBar->addAction(QString::fromUtf8(b.dica));
      a->setToolTip(QString::fromUtf8(b.dica));
      // The key is tied to the action here and read back by ButtonKey, both to dispatch the click
      // and to find a button by name. Separators get none.
      qx::desktop::SetButtonKey(a, QString::fromLatin1(b.chave));
      if (!*b.dica) {
        // no tool tip of its own: the key names the button where its picture is missing, and only there
        a->setText(QString::fromLatin1(b.chave));
        qx::desktop::SetNoToolTip(TBar, a);
      }
    }
  }
  // One handler serves the whole bar: the action is turned into its key and TBar_ButtonClick
  // decides from there.
  connect(TBar, &QToolBar::actionTriggered, this,
          [this](QAction* a) { TBar_ButtonClick(qx::desktop::ButtonKey(a)); });
  raiz->addWidget(TBar);

  FRDados = new QFrame(this);
  FRDados->setObjectName(QStringLiteral("FRDados"));
  FRDados->setFrameShape(QFrame::StyledPanel);
  auto* dados = new QGridLayout(FRDados);
  dados->setContentsMargins(8, 8, 8, 8);
  dados->setHorizontalSpacing(4);
  raiz->addWidget(FRDados, 1);

  lblTitulo = cabecalho(QStringLiteral(" BASES DE DADOS"), FRDados);
  lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
  dados->addWidget(lblTitulo, 0, 0);

  // The tree, and the cover laid over it while it loads.
  auto* areaArvore = new QWidget(FRDados);
  // The tree and its cover share cell 0,0 of this grid, so the cover has the tree's exact area at
  // any size; mostrarCobertura raises it above the tree.
  auto* arvore = new QGridLayout(areaArvore);
  arvore->setContentsMargins(0, 0, 0, 0);
  TreeBD = new QTreeWidget(areaArvore);
  TreeBD->setObjectName(QStringLiteral("TreeBD"));
  TreeBD->setHeaderHidden(true);
  TreeBD->setColumnCount(1);
  TreeBD->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeBD->setMinimumWidth(160);
  arvore->addWidget(TreeBD, 0, 0);
  frTapa = new QFrame(areaArvore);
  frTapa->setObjectName(QStringLiteral("frTapa"));
  frTapa->setAutoFillBackground(true);
  frTapa->setFrameShape(QFrame::StyledPanel);
  auto* tapa = new QVBoxLayout(frTapa);
  tapa->addStretch(1);
  LblTapa = new QLabel(QStringLiteral("Carregar lista das Base dados ..."), frTapa);
  LblTapa->setObjectName(QStringLiteral("LblTapa"));
  LblTapa->setAlignment(Qt::AlignCenter);
  tapa->addWidget(LblTapa);
  Barra = new QProgressBar(frTapa);
  Barra->setObjectName(QStringLiteral("Barra"));
  Barra->setTextVisible(false);
  Barra->setMaximumHeight(12);
  Barra->hide();
  tapa->addWidget(Barra);
  tapa->addStretch(1);
  arvore->addWidget(frTapa, 0, 0);
  frTapa->hide();
  dados->addWidget(areaArvore, 1, 0);

  // The status panel.
  FrProp = new QFrame(FRDados);
  FrProp->setObjectName(QStringLiteral("FrProp"));
  FrProp->setFixedWidth(300);
  auto* prop = new QVBoxLayout(FrProp);
  prop->setContentsMargins(0, 0, 0, 0);
  SSTabPro = new QTabWidget(FrProp);
  SSTabPro->setObjectName(QStringLiteral("SSTabPro"));
  // With the tab bar hidden the user cannot change page: the code does it, keeping page 0 for the
  // database and page 1 for the table.
  SSTabPro->tabBar()->hide();
  prop->addWidget(SSTabPro);

  auto* paginaBD = new QWidget(SSTabPro);
  auto* pbd = new QVBoxLayout(paginaBD);
  pbd->setContentsMargins(0, 0, 0, 0);
  pbd->setSpacing(0);
  lblBD = cabecalho(QStringLiteral("INFORMAÇÕES"), paginaBD);
  lblBD->setObjectName(QStringLiteral("lblBD"));
  pbd->addWidget(lblBD);
  frBd = new QFrame(paginaBD);
  frBd->setObjectName(QStringLiteral("frBd"));
  frBd->setFrameShape(QFrame::StyledPanel);
  auto* bd = new QGridLayout(frBd);
  bd->setVerticalSpacing(8);
  bdNome = new QLabel(frBd);
  bdNome->setObjectName(QStringLiteral("bdNome"));
  QFont grande = bdNome->font();
  grande.setPointSizeF(13.5);
  grande.setBold(true);
  bdNome->setFont(grande);
  bdNome->setWordWrap(true);
  bd->addWidget(bdNome, 0, 0, 1, 2);
  bdErro = new QLabel(frBd);
  bdErro->setObjectName(QStringLiteral("bdErro"));
  bdErro->setAutoFillBackground(true);
  bdErro->setStyleSheet(QStringLiteral("background-color: #c00000; color: white; font-weight: bold; padding: 2px;"));
  bdErro->hide();
  bd->addWidget(bdErro, 1, 0, 1, 2);
  // The three arrays run in parallel, one index for each row. valores holds the addresses of the
  // member pointers, so the loop below creates each label straight into its member. Index i goes
  // to grid row 2 + i, rows 2 to 5, after the name and the error and before the bar in row 6; a
  // further row means moving the bar.
  const char* legendas[] = {"Tamanho : ", "Espaço Livre :", "Localização :", "Ult. Segurança :"};
  QLabel** valores[] = {&bdTamanho, &bdLivre, &bdFile, &bdSegura};
  const char* nomes[] = {"bdTamanho", "bdLivre", "bdFile", "bdSegura"};
  for (int i = 0; i < 4; ++i) {
    Label1[i] = new QLabel(QString::fromUtf8(legendas[i]), frBd);
    Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
    *valores[i] = new QLabel(frBd);
    (*valores[i])->setObjectName(QString::fromLatin1(nomes[i]));
    QFont f = (*valores[i])->font();
    f.setBold(true);
    (*valores[i])->setFont(f);
    (*valores[i])->setWordWrap(true);
    (*valores[i])->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bd->addWidget(Label1[i], 2 + i, 0, Qt::AlignTop);
    bd->addWidget(*valores[i], 2 + i, 1, Qt::AlignTop);
  }
  bd->setColumnStretch(1, 1);
  BarraBd = new QProgressBar(frBd);
  BarraBd->setObjectName(QStringLiteral("BarraBd"));
  BarraBd->setTextVisible(false);
  BarraBd->setMaximumHeight(6);
  BarraBd->hide();
  bd->addWidget(BarraBd, 6, 0, 1, 2);
  bd->setRowStretch(7, 1);
  pbd->addWidget(frBd, 1);
  SSTabPro->addTab(paginaBD, QString());

  auto* paginaTab = new QWidget(SSTabPro);
  auto* ptab = new QVBoxLayout(paginaTab);
  ptab->setContentsMargins(0, 0, 0, 0);
  ptab->setSpacing(0);
  LblTab = cabecalho(QStringLiteral("TABELA"), paginaTab);
  LblTab->setObjectName(QStringLiteral("LblTab"));
  ptab->addWidget(LblTab);
  frTab = new QFrame(paginaTab);
  frTab->setObjectName(QStringLiteral("frTab"));
  auto* tab = new QVBoxLayout(frTab);
  tab->setContentsMargins(0, 0, 0, 0);
  ListaCampos = new QListWidget(frTab);
  ListaCampos->setObjectName(QStringLiteral("ListaCampos"));
  tab->addWidget(ListaCampos);
  ptab->addWidget(frTab, 1);
  SSTabPro->addTab(paginaTab, QString());
  FrProp->hide();
  dados->addWidget(FrProp, 0, 1, 2, 1);

  auto* frBotoes = new QHBoxLayout;
  frBotoes->addStretch(1);
  Botao0 = new QPushButton(QStringLiteral("Fechar"), FRDados);
  Botao0->setObjectName(QStringLiteral("Botao(0)"));
  connect(Botao0, &QPushButton::clicked, this, &frmListaBD::Fechar);
  frBotoes->addWidget(Botao0);
  dados->addLayout(frBotoes, 2, 0, 1, 2);
  dados->setRowStretch(1, 1);
  dados->setColumnStretch(0, 1);

  // The list is read from the event loop, after the constructor has returned, not during
  // construction. The read blocks the interface, so this gives the window a chance to appear
  // first. It fires once per start.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(15);
  connect(Timer1, &QTimer::timeout, this, [this] {
    Timer1->stop();
    CarregarListaBD();
  });

  // A node opened by its expander or by a double click.
  connect(TreeBD, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* no) { TreeBD_Expand(no); });
  // The selection moved (by the keyboard, or by the press of a click): its database becomes current.
  // The focus alone makes a node current without selecting it, and that chooses nothing.
  connect(TreeBD, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* no, QTreeWidgetItem*) {
    // An item can be current without being selected, for instance when the tree merely receives
    // the focus; without this test that alone would query the server.
    if (!no || !no->isSelected()) return;
    // Remembers the node just handled, because the same mouse press is followed by itemClicked.
    // Clicking B while A is current handles B here, then itemClicked finds B remembered and only
    // forgets it; a second click on B changes no current item, finds nothing remembered and is
    // handled there.
    m_mudouPorSeleccao = no;
    TreeBD_NodeClick(no);
  });
  // A click on the node already selected.
  connect(TreeBD, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* no, int) {
    // The remembered pointer is compared, never followed.
    const bool tratado = no == m_mudouPorSeleccao;
    m_mudouPorSeleccao = nullptr;
    if (!tratado) TreeBD_NodeClick(no);
  });
  // F6 is the listings command wherever the focus is in the window.
  auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
  f6->setContext(Qt::WidgetWithChildrenShortcut);
  connect(f6, &QShortcut::activated, this, [this] { AbrirListagens(); });

  // Comes last because it uses the toolbar, the tabs and the timer built above.
  Form_Load();
}

frmListaBD::~frmListaBD() {
  // Cleared at the start of destruction, so Instancia already answers null while the rest of the
  // window is being taken down. The test keeps a window that is not the registered one from
  // clearing another's entry.
  if (s_instancia == this) s_instancia = nullptr;
}

// Null when no window is open; unlike Mostrar, it does not create one.
frmListaBD* frmListaBD::Instancia() { return s_instancia.data(); }

frmListaBD* frmListaBD::Mostrar() {
  if (frmListaBD* j = s_instancia.data()) {
    // Inside the main window the parent is an MDI frame, and it is the frame that must be restored
    // and raised; elsewhere the window stands for itself.
    QWidget* moldura = qobject_cast<QMdiSubWindow*>(j->parentWidget()) ? j->parentWidget() : j;
    moldura->showNormal();
    moldura->raise();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(moldura); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    else moldura->activateWindow();
    return j;
  }
  auto* j = new frmListaBD;
  // Registered before it is shown, so code that runs during the showing already finds it through
  // Instancia.
  s_instancia = j;
  MainWindowServices* principal = MainWindow();
  QWidget* moldura = principal ? principal->MostrarJanelaFilha(j) : nullptr;
  // No main window, or no frame handed back by it: the window is shown on its own.
  if (!moldura) {
    j->show();
    moldura = j;
  }
  // At least 733 by 466 pixels, more if the frame asks for more. The centring comes after it
  // because it is worked out from the frame's final size.
  moldura->resize(moldura->sizeHint().expandedTo(QSize(11000 / kTwipsPorPixel, 7000 / kTwipsPorPixel)));
  j->DisporControlos(true);
  return j;
}

// Each step swallows its own failure so the next ones still run: without a server the window still
// opens with its pictures and buttons, and the list load is still started.
void frmListaBD::Form_Load() {
  auto passo = [](const std::function<void()>& f) {
    try {
      f();
    } catch (...) {
      // each step of the load stands alone: the tree load that follows reports its own failure
    }
  };
  passo([this] {
    if (MainWindowServices* m = MainWindow()) m->EsconderBarraEnquantoAberta(this);
  });
  passo([this] {
    setMinimumSize(LarguraMinima / kTwipsPorPixel, AlturaMinima / kTwipsPorPixel);
    resize(11000 / kTwipsPorPixel, 7000 / kTwipsPorPixel);
  });
  passo([this] {
    // Created before the attempt to connect, so after a failed login m_adoCn is not null but
    // closed. Code that tests the pointer alone has not yet learned whether there is a connection.
    m_adoCn = std::make_unique<qx::db::Connection>();
    LigarServidor();
  });
  NomeBDActual.clear();
  passo([this] { PrepararEcra(); });
  Timer1->start();
}

// Opens m_adoCn on master with the current user's login. The string is also left in
// Principal::StrLigacao, from which the import, export and maintenance commands derive theirs. It
// throws on failure: Form_Load and CarregarTabelasBD both catch it.
void frmListaBD::LigarServidor() {
  using qx::db::ConnectionString;
  const clsConfig& cfg = Principal::Configuracao;
  // Each variable value passes through quoteValue so that a semicolon inside a name or password
  // cannot end the field early.
  Principal::StrLigacao = QStringLiteral("DSN=") + ConnectionString::quoteValue(cfg.DnsSQL()) + QStringLiteral(";SERVER=") +
                          ConnectionString::quoteValue(cfg.Server()) + QStringLiteral(";DATABASE=MASTER ") +
                          QStringLiteral(";UID=") + ConnectionString::quoteValue(Principal::UtilizadorActual.CODIGO()) +
                          QStringLiteral(";PWD=") + ConnectionString::quoteValue(Principal::UtilizadorActual.Senha());
  if (!m_adoCn) m_adoCn = std::make_unique<qx::db::Connection>();
  // This also runs to recover after a failed read, when the connection may still be open; the
  // options below are set while it is closed, ahead of Open.
  if (m_adoCn->State() == qx::db::adStateOpen) m_adoCn->Close();
  m_adoCn->setCursorLocation(qx::db::adUseClient);
  m_adoCn->setCommandTimeout(Principal::TempoLigacao);
  m_adoCn->setConnectionTimeout(Principal::TempoLigacao);
  m_adoCn->Open(Principal::StrLigacao);
}

void frmListaBD::PrepararEcra() {
  // Botao gives null for an unknown key and its result is used directly here, so these three keys
  // must remain in kBotoes.
  for (const char* chave : {"SCHEDULING", "BACKUP", "RESTORE"}) Botao(QString::fromLatin1(chave))->setVisible(false);
  // the separator that closes the backup group goes with it
  const QList<QAction*> accoes = TBar->actions();
  // RESTORE is entry 5 of the table, counting from 0, so entry 6 is hidden. The separator at entry
  // 2 stays and divides REFRESH from FILEQX; leaving both would draw two separators side by side.
  const int restore = accoes.indexOf(Botao(QStringLiteral("RESTORE")));
  if (restore >= 0 && restore + 1 < accoes.size()) accoes[restore + 1]->setVisible(false);
  for (QAction* a : accoes) {
    const QString chave = qx::desktop::ButtonKey(a);
    // The picture is found by key, not by position, so hidden buttons and separators do not shift
    // it.
    for (const BotaoTBar& b : kBotoes)
      if (!chave.isEmpty() && chave == QLatin1String(b.chave)) a->setIcon(qx::desktop::ThemeIcon(QString::fromLatin1(b.imagem)));
  }
  SSTabPro->setCurrentIndex(0);
  DisporControlos(true);
}

void frmListaBD::DisporControlos(bool centrar) {
  // The layouts place the controls and the minimum size holds the window; only the first showing
  // centres the window's frame in the main window.
  if (!centrar || isMinimized()) return;
  // Outside an MDI frame there is nothing to centre in, and a maximized frame already fills its
  // area.
  QWidget* moldura = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : nullptr;
  if (!moldura || !moldura->parentWidget() || moldura->isMaximized()) return;
  const QSize area = moldura->parentWidget()->size();
  // In an area 1000 wide a frame of 733 lands at 133. In one of 600 the sum gives -66, which qMax
  // raises to 0 so the title and left edge stay in reach.
  moldura->move(qMax(0, (area.width() - moldura->width()) / 2), qMax(0, (area.height() - moldura->height()) / 2));
}

// Case does not matter. An empty key matches nothing, so a separator is never returned; null means
// no such button.
QAction* frmListaBD::Botao(const QString& chave) const {
  for (QAction* a : TBar->actions())
    if (qx::desktop::ButtonKey(a).compare(chave, Qt::CaseInsensitive) == 0 && !chave.isEmpty()) return a;
  return nullptr;
}

// Looks through the databases and their direct children, the two levels this tree has. Here case
// does matter. A table's key carries its database, as in "Vendas:T:Clientes", so it is not
// mistaken for a database or for a table of the same name elsewhere.
QTreeWidgetItem* frmListaBD::No(const QString& chave) const {
  for (int i = 0; i < TreeBD->topLevelItemCount(); ++i) {
    QTreeWidgetItem* bd = TreeBD->topLevelItem(i);
    if (chaveDe(bd) == chave) return bd;
    for (int j = 0; j < bd->childCount(); ++j)
      if (chaveDe(bd->child(j)) == chave) return bd->child(j);
  }
  return nullptr;
}

void frmListaBD::mostrarCobertura(bool mostrar) {
  frTapa->setVisible(mostrar);
  if (mostrar) frTapa->raise();
}

// ---- the tree ----------------------------------------------------------------------------------

void frmListaBD::CarregarListaBD() {
  // The bar is disabled so no command can start during the load. It, the cursor and the cover are
  // put back after the try block, which is why the catch only sets a flag and does not return.
  TBar->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  mostrarCobertura(true);
  // Painted at once, because the event loop does not run until the load ends.
  repaint();

  SSTabPro->setTabVisible(0, true);
  SSTabPro->setTabVisible(1, false);
  SSTabPro->setCurrentIndex(0);
  frTab->hide();
  LblTab->hide();
  frBd->show();
  lblBD->show();
  FrProp->show();
  for (QLabel* l : {bdNome, bdTamanho, bdLivre, bdSegura, bdFile}) l->clear();
  bdErro->hide();

  bool falhou = false;
  {
    // Clearing would otherwise announce changes of current item, and the handler would query the
    // server for nodes that are going away. The remembered node is deleted here too, so its
    // pointer is dropped with it.
    const QSignalBlocker bloqueio(TreeBD);
    TreeBD->clear();
    m_mudouPorSeleccao = nullptr;
  }
  try {
    // Thrown inside the try, so a missing connection takes the same path as a failed query.
    if (!m_adoCn) qx::db::raise(qx::db::Error(qx::db::Error::NotOpen, QStringLiteral("Sem ligação ao servidor.")));
    qx::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT NAME FROM MASTER..SYSDATABASES ORDER BY NAME"), *m_adoCn, qx::db::adOpenKeyset,
            qx::db::adLockOptimistic);
    if (rs.State() == qx::db::adStateOpen && !rs.Eof()) {
      Barra->setMaximum(int(rs.RecordCount()));
      Barra->setValue(0);
      Barra->show();
      repaint();
      while (!rs.Eof()) {
        Barra->setValue(qMin(Barra->maximum(), Barra->value() + 1));
        const QString nome = texto(rs.Value(QStringLiteral("Name"))).trimmed();
        int imagem = ImgAplicacao;
        // The tests run in order and the first that fits decides: a system name, then a database
        // of the application, and only for the rest a test of access. The result is more than
        // decoration: tornarActual and TreeBD_NodeClick read ImgSistema back to set BDSistema,
        // which stops DesligarBD.
        if (QX2004RotinasBase::BaseDadosSistema(nome)) imagem = ImgSistema;
        else if (qx2004ComumSQLDMO::VerificaBDAplicacao(nome.toUpper(), *m_adoCn)) imagem = ImgAplicacao;
        else imagem = qx2004ComumSQLDMO::TestaAcessoBD(nome.toUpper(), *m_adoCn) ? ImgNenhuma : ImgSemAcesso;
        QTreeWidgetItem* no = novoNo(nome, nome, imagem, QStringLiteral("XD:") + nome);
        // The expander must show before any table is known. The child "[R]" plus the name stands
        // in for the unread contents, and TreeBD_Expand removes it once the real ones are there.
        no->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        no->addChild(novoNo(QStringLiteral("[R]") + nome, QString(), 0, QStringLiteral("XT:")));
        no->child(0)->setHidden(true);
        {
          // Filling the tree must not choose a database, so it sends no signals while a node goes
          // in.
          const QSignalBlocker bloqueio(TreeBD);
          TreeBD->addTopLevelItem(no);
        }
        rs.MoveNext();
      }
    }
  } catch (...) {
    falhou = true;
  }
  QApplication::restoreOverrideCursor();
  // Shown after the wait cursor is gone, so the user answers the message with a normal one.
  // Databases added before the failure stay in the tree.
  if (falhou) QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA A LER LISTA DE BASE DE DADOS"), 0);
  TBar->setEnabled(true);
  // Nothing is selected in the new tree and the panel was emptied. Were the old name kept,
  // tornarActual would take that database for current and not fill the panel again.
  NomeBDActual.clear();
  BDSistema = false;
  Barra->hide();
  mostrarCobertura(false);
}

// True only when both lists were read whole; on false the caller leaves the node marked unread.
// The error label tested here belongs to the current database, so the node's database must be made
// current before this call.
bool frmListaBD::CarregarTabelasBD(const QString& nomeBD) {
  // Not read while the panel says its database is not online.
  if (!bdErro->isHidden()) return false;
  // The key must lead to a database node: a missing key or a child node is refused.
  QTreeWidgetItem* noBD = No(nomeBD);
  if (!noBD || noBD->parent()) return false;
  QList<QTreeWidgetItem*> novos;
  try {
    if (!m_adoCn) qx::db::raise(qx::db::Error(qx::db::Error::NotOpen, QStringLiteral("Sem ligação ao servidor.")));
    // Declared before USE so that it is in place however the block is left; without it later
    // statements on the shared connection would run in this database.
    qx2004ComumAdmSQL::VoltarMaster voltar(*m_adoCn);
    m_adoCn->Execute(QStringLiteral("USE ") + qx2004ComumAdmSQL::Identificador(nomeBD));
    // The standard list of tables holds the views too: the tables are its base tables alone, so
    // each view is listed once, as a view.
    const struct {
      // marca goes into the key and tag into the tag: table Clientes of Vendas gets the key
      // "Vendas:T:Clientes" and the tag "TB:Clientes", a view gets ":V:" and "VW:".
      // TreeBD_NodeClick relies on the second letter of these tags.
      const char* sql;
      const char* marca;
      const char* tag;
      int imagem;
    } listas[] = {
        {"SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME", ":T:",
         "TB:", ImgTabela},
        {"SELECT TABLE_NAME FROM INFORMATION_SCHEMA.VIEWS ORDER BY TABLE_NAME", ":V:", "VW:", ImgVista},
    };
    for (const auto& l : listas) {
      qx::db::Recordset rs;
      rs.Open(QString::fromLatin1(l.sql), *m_adoCn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
      while (rs.State() == qx::db::adStateOpen && !rs.Eof()) {
        const QString nome = texto(rs.Value(QStringLiteral("TABLE_NAME"))).trimmed();
        auto* no = novoNo(nomeBD + QLatin1String(l.marca) + nome, nome, l.imagem, QLatin1String(l.tag) + nome);
        noBD->addChild(no);
        // Kept so that a failure halfway removes exactly these nodes and spares the placeholder.
        // Deleting a tree item also detaches it from its parent.
        novos << no;
        rs.MoveNext();
      }
      rs.Close();
    }
    return true;
  } catch (...) {
    // What was added is taken away again: the node is read whole the next time it is opened.
    for (QTreeWidgetItem* no : novos) delete no;
    QX2004RotinasBase::MostrarErro(QStringLiteral("CONSULTA DE BASE DE DADOS"), 0);
    try {
      // The failure may be the connection's own, so it is opened afresh. VoltarMaster has already
      // been destroyed by the time a catch runs, so it does not touch the new connection.
      LigarServidor();
    } catch (...) {
      // the next statement on the connection reports it
    }
    return false;
  }
}

void frmListaBD::TreeBD_Expand(QTreeWidgetItem* node) {
  if (!node) return;
  if (!node->parent()) {
    // The opened database is the current one, whatever was current before and whether or not its
    // node was read already.
    tornarActual(node);
    if (tagDe(node).startsWith(QLatin1Char('X'))) {
      if (CarregarTabelasBD(chaveDe(node))) {
        // "XD:Vendas" becomes "BD:Vendas": the next opening skips the read, while the second
        // letter and the name from position 3 on stay as the click handler expects.
        QString tag = tagDe(node);
        tag[0] = QLatin1Char('B');
        node->setData(0, PapelTag, tag);
        // Goes backwards because taking a child out shifts those after it. The placeholder leaves
        // only after a successful read; a failed one keeps it for the next try.
        for (int i = node->childCount() - 1; i >= 0; --i)
          if (chaveDe(node->child(i)) == QStringLiteral("[R]") + chaveDe(node)) delete node->takeChild(i);
        // From here the children decide: a database with no tables or views loses its expander.
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
      } else {
        // Nothing read: the node closes again and is read when it is next opened.
        const QSignalBlocker bloqueio(TreeBD);
        node->setExpanded(false);
      }
    }
  }
  // With signals on, this would pass through currentItemChanged into TreeBD_NodeClick and handle a
  // second time a database already made current above.
  const QSignalBlocker bloqueio(TreeBD);
  TreeBD->setCurrentItem(node);
}

// Leaves at once when the database is already current, so moving among its tables does not query
// the server again for the panel.
void frmListaBD::tornarActual(QTreeWidgetItem* noBD) {
  if (!noBD) return;
  const QString nome = chaveDe(noBD);
  if (iguais(nome, NomeBDActual)) return;
  NomeBDActual = nome;
  BDSistema = imagemDe(noBD) == ImgSistema;
  MostrarInfoBD(nome);
}

// Decides by the second letter of the tag: "TB:Clientes" gives B and, from position 3, Clientes.
// The placeholder's "XT:" gives T and matches nothing. A read database, "BD:", still gives D, so
// its first letter is not confused with a table's second.
void frmListaBD::TreeBD_NodeClick(QTreeWidgetItem* node) {
  const QString tag = tagDe(node);
  const QChar tipo = tag.size() > 1 ? tag.at(1) : QChar();
  if (tipo == QLatin1Char('D')) {
    const QString nome = tag.mid(3);
    // Already current: the panel returns to the database page with the values it holds, without
    // asking the server.
    if (iguais(nome, NomeBDActual)) {
      MostrarPainelBD(true);
    } else {
      NomeBDActual = nome;
      BDSistema = imagemDe(node) == ImgSistema;
      MostrarInfoBD(nome);
    }
  } else if (tipo == QLatin1Char('B')) {
    // The tag holds the table's name alone; the database it belongs to comes from the parent,
    // which therefore becomes current first.
    tornarActual(node->parent());
    MostrarTabela(tag.mid(3));
  } else if (tipo == QLatin1Char('W')) {
    tornarActual(node->parent());
  }
}

// ---- the status panel --------------------------------------------------------------------------

void frmListaBD::MostrarPainelBD(bool bd) {
  bdErro->hide();
  SSTabPro->setTabVisible(0, bd);
  SSTabPro->setTabVisible(1, !bd);
  SSTabPro->setCurrentIndex(bd ? 0 : 1);
  frTab->setVisible(!bd);
  LblTab->setVisible(!bd);
  frBd->setVisible(bd);
  lblBD->setVisible(bd);
}

// Asks for the status first and reads sizes, file and last backup only from an online database,
// since it has to enter it with USE. Failures are reported here and not passed on, so the callers
// carry on.
void frmListaBD::MostrarInfoBD(const QString& nomeBD) {
  using Currency = qx::vb::Currency;
  bdNome->setText(nomeBD);
  bdErro->hide();
  MostrarPainelBD(true);
  // Five steps, matching the five calls of passo on the full path: one before the status and four
  // while the values are filled in. Another call would need a higher maximum to show.
  BarraBd->setMaximum(5);
  BarraBd->setValue(0);
  BarraBd->setMinimum(0);
  BarraBd->show();
  auto passo = [this] { BarraBd->setValue(qMin(BarraBd->maximum(), BarraBd->value() + 1)); };
  try {
    // Question marks stand until the values arrive. They remain for a database that is not online,
    // whereas a failure blanks the labels.
    for (QLabel* l : {bdLivre, bdSegura, bdTamanho, bdFile}) l->setText(QStringLiteral("?"));
    passo();
    if (!m_adoCn) qx::db::raise(qx::db::Error(qx::db::Error::NotOpen, QStringLiteral("Sem ligação ao servidor.")));
    qx::db::Connection& cn = *m_adoCn;
    // The name as a text value that the server reads back unchanged.
    const QString q = QX2004RotinasBase::FormatarUnicodeSQL(nomeBD);
    // Stays empty when no row or a null comes back, and an empty status is not "ONLINE", so that
    // case needs no test of its own.
    QString estado;
    {
      qx::db::Recordset rs;
      rs.Open(QStringLiteral("SELECT DATABASEPROPERTYEX(") + q + QStringLiteral(", 'Status' ) AS sStatus"), cn,
              qx::db::adOpenStatic, qx::db::adLockOptimistic);
      if (rs.State() == qx::db::adStateOpen && !rs.Eof()) estado = texto(rs.Value(QStringLiteral("sStatus"))).toUpper();
    }
    // A database the server gives no status for (none of that name, or not reachable) is shown as
    // not reachable, like an empty status: nothing more is read of it.
    if (estado != QLatin1String("ONLINE")) {
      bdErro->setText(ClsPropBD::TextoEstado(estado));
      bdErro->show();
    } else {
      Currency total(0), livre(0);
      QString ficheiro;
      {
        // The connection goes back to the master database when this block ends, however it ends.
        qx2004ComumAdmSQL::VoltarMaster voltar(cn);
        // USE takes an identifier, while the functions in the query take the name as a text value;
        // hence two forms of the same name. FILEPROPERTY answers for files of the current
        // database, so the query depends on this line.
        cn.Execute(QStringLiteral("USE ") + qx2004ComumAdmSQL::Identificador(nomeBD));
        qx::db::Recordset rs;
        // Sizes come in pages of 8 KB, 128 to the megabyte. A file of 1280 pages with 320 used has
        // 10 MB and 7.5 free, which the cast to int cuts to 7. The order by file id matters: the
        // loop below takes its first row for the data file.
        rs.Open(QStringLiteral(" SELECT CAST(sysfiles.size/128.0 AS int) AS FileSize,") +
                    QStringLiteral(" Sysfiles.name AS LogicalFileName, sysfiles.filename AS PhysicalFileName,") +
                    QStringLiteral(" CONVERT(sysname,DatabasePropertyEx(") + q + QStringLiteral(",'Status')) AS Status,") +
                    QStringLiteral(" CONVERT(sysname,DatabasePropertyEx(") + q +
                    QStringLiteral(",'Updateability')) AS Updateability,") +
                    QStringLiteral(" CONVERT(sysname,DatabasePropertyEx(") + q +
                    QStringLiteral(",'Recovery')) AS RecoveryMode,") +
                    QStringLiteral(" CAST(sysfiles.size/128.0 - CAST(FILEPROPERTY(sysfiles.name, ") +
                    QStringLiteral(" 'SpaceUsed' ) AS int)/128.0 AS int) AS FreeSpaceMB,") +
                    QStringLiteral(" CAST(100 * (CAST (((sysfiles.size/128.0 - CAST(FILEPROPERTY(sysfiles.name,") +
                    QStringLiteral(" 'SpaceUsed') AS int)/128.0) / (sysfiles.size/128.0)) ") +
                    QStringLiteral(" AS decimal(4,2))) AS varchar(8)) + '%' AS FreeSpacePct,") +
                    QStringLiteral(" GETDATE() as PollDate ") + QStringLiteral(" FROM sysfiles ORDER BY FILEID"),
                cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
        // The file shown and its free space are those of the first file (the data file), whatever
        // its size: a data file under a megabyte counts 0 and must not hand its place to the log.
        bool primeira = true;
        while (rs.State() == qx::db::adStateOpen && !rs.Eof()) {
          if (primeira) {
            primeira = false;
            ficheiro = texto(rs.Value(QStringLiteral("PhysicalFileName"))).trimmed();
            livre += QX2004RotinasBase::TextoParaValor(texto(rs.Value(QStringLiteral("FreeSpaceMB"))));
          }
          // The size adds up all the files, log included, while the free space is the first file's
          // alone. Data of 100 MB with 40 free and a log of 25 show as 125 and 40.
          total += QX2004RotinasBase::TextoParaValor(texto(rs.Value(QStringLiteral("FileSize"))));
          rs.MoveNext();
        }
      }
      passo();
      bdTamanho->setText(qx::vb::Format(total, QStringLiteral("#,###.00")) + QStringLiteral(" MB"));
      passo();
      bdLivre->setText(qx::vb::Format(livre, QStringLiteral("#,###.00")) + QStringLiteral(" MB"));
      passo();
      bdFile->setText(ficheiro);
      passo();
      QString data, dispositivo, localizacao;
      // The call fills three values through its last parameters and the panel shows the date
      // alone; false is shown as no backup.
      bdSegura->setText(qx2004ComumSQLDMO::UltimaCopiaSeguranca(cn, nomeBD, data, dispositivo, localizacao)
                            ? data
                            : QStringLiteral("Nenhuma"));
    }
    BarraBd->hide();
  } catch (...) {
    // Some labels may already be filled when a later read fails; all four are blanked so no
    // partial result is taken for a full one. The name stays, to tell which database failed.
    for (QLabel* l : {bdTamanho, bdLivre, bdSegura, bdFile}) l->clear();
    BarraBd->hide();
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO LER DADOS DA BASE DADOS"), 0);
  }
}

// ---- commands ----------------------------------------------------------------------------------

void frmListaBD::TBar_ButtonClick(const QString& tecla) {
  const QString chave = tecla.toUpper();
  // A key missing from the bar is passed over, unlike in PrepararEcra.
  auto ver = [this](const char* c, bool v) {
    if (QAction* a = Botao(QString::fromLatin1(c))) a->setVisible(v);
  };
  // MAIS and MENOS trade places: the first uncovers the attach and detach buttons, the second
  // hides them again. ELIMINAR is hidden by both.
  if (chave == QLatin1String("MAIS")) {
    for (const char* c : {"ATTATCH", "DEATTATCH", "MENOS"}) ver(c, true);
    for (const char* c : {"ELIMINAR", "MAIS"}) ver(c, false);
  } else if (chave == QLatin1String("MENOS")) {
    for (const char* c : {"ATTATCH", "DEATTATCH", "ELIMINAR", "MENOS"}) ver(c, false);
    ver("MAIS", true);
  } else if (chave == QLatin1String("ELIMINAR") || chave == QLatin1String("BACKUP") ||
             chave == QLatin1String("RESTORE") || chave == QLatin1String("SCHEDULING")) {
    ComandoVazio();
  } else if (chave == QLatin1String("PROPRIEDADES")) {
    MostrarPropriedadesBD();
  } else if (chave == QLatin1String("REFRESH")) {
    CarregarListaBD();
  } else if (chave == QLatin1String("ATTATCH")) {
    AnexarBD();
  } else if (chave == QLatin1String("DEATTATCH")) {
    DesligarBD();
  } else if (chave == QLatin1String("RORADO")) {
    ImportarTabelas();
  } else if (chave == QLatin1String("EXPTAB")) {
    ExportarTabelas();
  } else if (chave == QLatin1String("MANUTAB")) {
    ManutencaoTabelas();
  } else if (chave == QLatin1String("FILEQX")) {
    GerarFicheiroAcesso();
  } else if (chave == QLatin1String("LISTA")) {
    AbrirListagens();
  } else if (chave == QLatin1String("SAIR")) {
    Fechar();
  } else if (chave == QLatin1String("HELP")) {
    QString ficheiro;
    QX2004RotinasBase::MostrarAjuda(this, kContextoAjuda, ficheiro);
  }
}

void frmListaBD::MostrarPropriedadesBD() {
  if (NomeBDActual.trimmed().isEmpty()) return;
  try {
    // The dialog borrows the connection, which this window still owns; being modal and local, it
    // is gone before the method returns. Connection and name must be set before Form_Load, which
    // is called inside the try so that a failure to load ends in the message below.
    FrmPropBD janela(OwnerOrMainWindow(nullptr));
    janela.AdoCn = m_adoCn.get();
    janela.NomeBD = NomeBDActual;
    janela.Form_Load();
    janela.exec();
  } catch (...) {
    QX2004RotinasBase::MsgBox(QStringLiteral("Base de dados em Uso ou não existe."), 0, 1, Caption, this);
  }
}

void frmListaBD::AnexarBD() {
  bool bOk = false;
  // Noted before the dialog opens, since the dialog takes the focus.
  QWidget* foco = QApplication::focusWidget();
  {
    frmAttach janela(OwnerOrMainWindow(nullptr));
    janela.exec();
    // Copied out because the dialog is destroyed at the end of this block, before the focus is
    // given back and the list is read again.
    bOk = janela.bOk;
  }
  // The focus returns to where it was only if that is a control of this window; otherwise the tree
  // gets it.
  ActivacaoJanela::Devolver(this, foco && isAncestorOf(foco) ? foco : TreeBD);
  if (bOk) {
    repaint();
    CarregarListaBD();
  }
}

void frmListaBD::DesligarBD() {
  if (NomeBDActual.trimmed().isEmpty()) {
    QX2004RotinasBase::MsgBox(QStringLiteral("Sem Base de Dados seleccionada."), 0, 1, TituloImportar, this);
    return;
  }
  // The flag goes with NomeBDActual: both are set when a node becomes current and both are reset
  // by a reload.
  if (BDSistema) {
    QX2004RotinasBase::MsgBox(QStringLiteral("Operação não é valida nas B.Dados de sistema."), 0, 1, TituloImportar, this);
    TreeBD->setFocus();
    return;
  }
  bool bOk = false;
  {
    frmDetach janela(OwnerOrMainWindow(nullptr));
    janela.sNomeBD = NomeBDActual;
    janela.exec();
    bOk = janela.bOk;
  }
  // Only a completed detach rereads the list. The reload also clears the current name, so no
  // command is left pointing at the detached database.
  if (bOk) {
    repaint();
    CarregarListaBD();
  }
}

void frmListaBD::ImportarTabelas() {
  if (NomeBDActual.trimmed().isEmpty()) {
    QX2004RotinasBase::MsgBox(QStringLiteral("Sem Base de Dados seleccionada."), 0, 1, TituloImportar, this);
    return;
  }
  frm2004TabImp janela(OwnerOrMainWindow(nullptr));
  // The dialog gets a connection string made from the shared one and the current database, not
  // m_adoCn, so its work does not move this window's connection off master.
  janela.ConnectionSTR = QX2004RotinasBase::MudarBaseDadosLigacao(Principal::StrLigacao, NomeBDActual);
  janela.odbcMDB = Principal::Configuracao.DnsMDB();
  janela.exec();
}

void frmListaBD::ExportarTabelas() {
  // Ends without a word when no database is chosen, where ImportarTabelas and DesligarBD tell the
  // user.
  if (NomeBDActual.trimmed().isEmpty()) return;
  frm2004TabExp janela(OwnerOrMainWindow(nullptr));
  janela.ConnectionSTR = QX2004RotinasBase::MudarBaseDadosLigacao(Principal::StrLigacao, NomeBDActual);
  janela.odbcMDB = Principal::Configuracao.DnsMDB();
  janela.exec();
}

void frmListaBD::ManutencaoTabelas() {
  if (NomeBDActual.trimmed().isEmpty()) return;
  frm2004TabManu janela(OwnerOrMainWindow(nullptr));
  janela.ConnectionSTR = QX2004RotinasBase::MudarBaseDadosLigacao(Principal::StrLigacao, NomeBDActual);
  janela.exec();
}

void frmListaBD::GerarFicheiroAcesso() {
  if (NomeBDActual.trimmed().isEmpty()) return;
  if (MainWindowServices* m = MainWindow()) m->AbrirFicheiroAcesso(NomeBDActual);
}

// Serves both the LISTA button and F6. There is no test for a chosen database: with none, the
// empty name is passed on as it is. Without a connection object the count is 0.
void frmListaBD::AbrirListagens() {
  const int n = m_adoCn ? qx2004ComumAdmSQL::ContarTabelasListagens(NomeBDActual, *m_adoCn) : 0;
  if (MainWindowServices* m = MainWindow()) m->GerarTabListagens(NomeBDActual, n);
}

// ---- window events -----------------------------------------------------------------------------

void frmListaBD::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // False means no centring, so a resize does not move the window from where the user put it.
  DisporControlos(false);
}

void frmListaBD::Fechar() {
  // Inside the main window the frame closes, and the window with it.
  if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget())) moldura->close();
  else close();
}

void frmListaBD::closeEvent(QCloseEvent* event) {
  // The counterpart of EsconderBarraEnquantoAberta in Form_Load, done on closing so that the main
  // window does not go on treating this one as open. The close is then always accepted, and the
  // window deletes itself.
  if (MainWindowServices* m = MainWindow()) m->LibertarBarra(this);
  event->accept();
}

// The same 733 by 466 that Form_Load and Mostrar use; change them together.
QSize frmListaBD::sizeHint() const { return QSize(11000 / kTwipsPorPixel, 7000 / kTwipsPorPixel); }
