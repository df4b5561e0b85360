// The catalogue's frame and list face: loading and closing, the list query and its views, the
// toolbar, the button bar, the record buttons, the keys, switching faces, moving and searching.
#include "listings/catalogue/frm2004ListaGestor.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include "common/ActivacaoJanela.h"
#include "common/M2013ConfigurarEcra.h"
#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Aplicacao.h"
#include "common/QX2004RotinasBase_Ecra.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasForms.h"
#include "common/RegistoJanelas.h"
#include "gridviews/FerramentasGrelha.h"
#include "gridviews/ar2004Mapas.h"
#include "gridviews/frm2004ArPreview.h"
#include "gridviews/frm2004Filtrar.h"
#include "gridviews/frm2004Layout.h"
#include "gridviews/frm2004Niveis.h"
#include "gridviews/frm2004Procurar.h"
#include "gridviews/frm2004VerColunas.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/ButtonBar.h"
#include "platform/desktop/DataCombo.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/KeyEvents.h"
#include "platform/desktop/ToolbarButtons.h"
#include "platform/grid/Carrier.h"
#include "platform/grid/GridControl.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

using namespace QX2004RotinasBase;

namespace {

// Twips in one pixel at 96 dots per inch: 1440 / 96 = 15. Sizes kept in twips are divided by it
// before they reach Qt, and pixel sizes are multiplied by it before they are compared with them.
constexpr int kTwips = 15;

struct BotaoDef {
  const char* chave;
  const char* dica;
};

// The toolbar in its order; a null key is a separator.
const BotaoDef kBotoes[] = {
    {"GRAVAR", "Gravar"},         {"ANULAR", "Anular"},
    {"NOVO", "Novo"},             {"ELIMINAR", "Eliminar"},
    {nullptr, nullptr},           {"FICHA", "Ficha"},
    {"LISTAR", "Lista"},          {"REFRESCAR", "Refrescar"},
    {nullptr, nullptr},           {"COLUNAS", "Colunas"},
    {"AGRUPAR", "Grupos Sim/Não"}, {"PROCURAR", "Procurar"},
    {"FILTRAR", "Filtrar"},       {"ORDENAR", "Ordenar"},
    {"PREVIEW", "Pré-Visualizar Impressão"}, {"IMPRIMIR", "Imprimir"},
    {nullptr, nullptr},           {"COMBO", ""},
    {"LAYOUT", "Guardar Vista"},  {nullptr, nullptr},
    {"MOVETOP", "Primeiro"},      {"MOVEPREV", "Anterior"},
    {"MOVENEXT", "Seguinte"},     {"MOVEBOTTOM", "Último"},
    {nullptr, nullptr},           {"HELP", "Ajuda"},
    {"SAIR", "Fechar"},
};

// The keys that only serve the list and that the record face's first tab page disables.
const char* const kFerramentasLista[] = {"REFRESCAR", "COLUNAS", "AGRUPAR", "PROCURAR", "ORDENAR", "PREVIEW", "IMPRIMIR"};

// The question asked before leaving the record face for the list by the toolbar, the button bar or
// the list button. F12 and the closing of the window have their own texts below.
const QString kPerguntaLista = QStringLiteral("Alteração de dados não estão gravadas.\rDeseja Continuar ?");
const QString kPerguntaF12 = QStringLiteral("Alterações de dados não estão gravadas. \rDeseja Continuar ?");
const QString kPerguntaSaida = QStringLiteral("Alterações de dados não estão gravadas. \rConfirma a saída ?");

} // namespace

// ================================================================================ opening, closing

frm2004ListaGestor::frm2004ListaGestor(QWidget* parent) : QWidget(parent) {
  // The bars, the list and the record face are built before ligarAlteracoes runs and before the
  // filter goes in, because the filter compares events with those controls. The filter sits on the
  // application, so it sees the events of other windows too, and eventFilter has to sort them out.
  setObjectName(QStringLiteral("frm2004ListaGestor"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Titulo);
  construirBarras();
  construirLista();
  construirFicha();
  ligarAlteracoes();
  qApp->installEventFilter(this);
  ActivacaoJanela::Ligar(
      this, [this] { if (m_carregada) Form_Activate(); }, [this] { LimparPaineisEstado(); });
}

// Also runs without a closeEvent, as when Abrir deletes a window whose load failed, so it repeats
// the release done there. The grid holds a bare pointer to the recordset and must let go of it
// before adoRst frees it; the connections close last.
frm2004ListaGestor::~frm2004ListaGestor() {
  qApp->removeEventFilter(this);
  GridDados->setRecordset(nullptr);
  adoRst.reset();
  fecharLigacoes();
}

void frm2004ListaGestor::Registar() {
  // The opener ignores both arguments it is given, the values and the parent: each call makes a
  // new catalogue through Abrir.
  RegistoJanelas::Registar(RegistoJanelas::CatalogoListagens,
                           [](const RegistoJanelas::Valores&, QWidget*) { frm2004ListaGestor::Abrir(); });
}

// Creates, loads and shows a catalogue. A failed load deletes the window and passes the exception
// on, so the caller gets either a loaded window or an exception. The returned pointer is not the
// caller's to delete: the window deletes itself when it closes.
frm2004ListaGestor* frm2004ListaGestor::Abrir() {
  auto* j = new frm2004ListaGestor;
  try {
    j->Form_Load();
  } catch (...) {
    delete j;
    throw;
  }
  MainWindowServices* principal = MainWindow();
  if (principal) principal->MostrarJanelaFilha(j);
  else j->show();
  // Comes after the window has been shown, because moldura finds the MDI frame through the parent,
  // which the window has once the main window has taken it in.
  j->DimensionarJanela(false);
  j->MostrarGrelha();  // FichaVisivel was true: the list face is shown
  return j;
}

// The widget to size, move and close: the MDI frame when the catalogue sits in one, otherwise the
// catalogue itself. Closing goes through it so that no empty frame is left behind.
QWidget* frm2004ListaGestor::moldura() {
  if (auto* m = qobject_cast<QMdiSubWindow*>(parentWidget())) return m;
  return this;
}

// Prepares the window in a fixed order: count it in the main window's tag, work out the least
// size, hide the main toolbar, open both connections, fill the lists, then attach the view and
// build the grid. Whatever throws on the way ends in the catch, which undoes the count and the
// toolbar and throws again for Abrir to delete the window.
void frm2004ListaGestor::Form_Load() {
  m_carregada = true;
  // Qt stacks override cursors, so each one set needs one restore. The catch and the normal end
  // each do it once.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  MainWindowServices* principal = MainWindow();
  const QString tagAntes = principal ? principal->Tag() : QString();
  try {
    if (principal) {
      // The tag holds a number as text, raised by one here and lowered by one in closeEvent: "2"
      // becomes "3" and then "2" again. m_contada remembers that this window was counted, so that
      // it is taken off once and not at all when there was no main window.
      principal->setTag(QString::number(qx::vb::Val(principal->Tag()) + 1));
      m_contada = true;
    }
    // Twips: 7200 / 15 = 480 pixels high and 11100 / 15 = 740 wide. These are least values, which
    // the block below can raise.
    myHeight = 7200;
    myWidth = 11100;
    // The record face's controls are wider and higher in this toolkit's fonts than designed: the
    // least size grows to hold the face whole, beside the button bar and below its title, as the
    // layout places it (bar frame at 60, 90 twips wider than the bar; the face 120 twips inside its
    // frame, 30 under the title at 240; the frames 60 short of the window's edges).
    {
      // With a bar 150 pixels wide this is 60 + 2250 + 90 + 60 = 2460 twips. The width needed is
      // then 2460 + 240 + 60 = 2760 plus the face, so a face wider than 556 pixels, (11100 - 2760)
      // / 15, makes the window grow.
      const int esquerdaDados = 60 + BTBar->width() * kTwips + 90 + 60;
      myWidth = std::max(myWidth, esquerdaDados + 240 + FrFicha->width() * kTwips + 60);
      // The fixed parts of the height add up to 780 twips, 390 + 240 + 30 + 60 + 60. The window
      // grows once the title and the face together pass (7200 - 780) / 15 = 428 pixels.
      const int topoFicha = 240 + lblTitulo[1]->height() * kTwips + 30;
      myHeight = std::max(myHeight, 390 + topoFicha + FrFicha->height() * kTwips + 60 + 60);
    }
    ModoActual = -1;
    M2013ConfigurarEcra::EsconderBarraPrincipal(this);
    setWindowTitle(Titulo);
    TextoModo = QStringLiteral("Abertura ...");
    // Set to true although no record is shown yet: MostrarGrelha switches to the other face, so
    // the call at the end of Abrir lands on the list.
    FichaVisivel = true;
    m_tabela = QX2004CommonDlg::NomeTabelaListagens(BaseDados);
    m_tabelaUsers = NomeTabelaUserLista(BaseDados);

    AdoCn = std::make_shared<qx::db::Connection>();
    adoMt = std::make_unique<qx::db::Connection>();
    // Both connections get the same settings, and get them before Open, because the connection
    // timeout governs the opening itself.
    for (qx::db::Connection* cn : {AdoCn.get(), adoMt.get()}) {
      cn->setCursorLocation(qx::db::adUseServer);
      cn->setConnectionTimeout(Principal::TempoLigacao);
      cn->setCommandTimeout(Principal::TempoComando);
    }
    AdoCn->Open(Principal::StrLigacao, {}, {});
    // Without a connection string of its own, the second connection opens on the same one as the
    // first.
    adoMt->Open(Principal::StrLigacaoBD.isEmpty() ? Principal::StrLigacao : Principal::StrLigacaoBD, {}, {});

    PreencherListas();

    // The view object needs its owner, form id, grid, combo and connection before OpenLayoutForm
    // can work with them, so the setters come first.
    m_vista.setDono(this);
    m_vista.setIdForm(IdJanela);
    m_vista.setgrelha(GridDados);
    m_vista.setCombo(cbViews);
    m_vista.setAdoCn(AdoCn.get());
    // The grid is built here when OpenLayoutForm reports failure or when there is still no
    // recordset. If it succeeded and the recordset is already there, a second build would only
    // repeat the query.
    if (!m_vista.OpenLayoutForm() || !adoRst) ConstruirGrelha(true);
    JanelaActivada = false;
  } catch (...) {
    // a load that fails never reaches the close: the count and the toolbar are put back here
    if (principal) {
      // Puts back the text read before the count was raised, instead of subtracting one.
      if (m_contada) principal->setTag(tagAntes);
      principal->LibertarBarra(this);
    }
    m_contada = false;
    fecharLigacoes();
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
}

// Runs at each activation of a loaded window: makes its help file the current one, which F1 relies
// on, and writes its texts in the status panels. JanelaActivada, set at the end, lets
// MostrarGrelha move the focus into the grid from then on.
void frm2004ListaGestor::Form_Activate() {
  qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjudaGeral);
  if (MainWindowServices* m = MainWindow()) {
    m->setStatusPanel(QStringLiteral("MODULO"), Titulo);
    m->setStatusPanel(QStringLiteral("OPERACAO"), TextoModo);
  }
  if (!FichaVisivel) GridDados->setFocus();
  JanelaActivada = true;
}

// The status panels show the catalogue's texts while it is the active window only: they go when it
// loses the activation, which its close also takes.
void frm2004ListaGestor::LimparPaineisEstado() {
  if (MainWindowServices* m = MainWindow()) {
    m->setStatusPanel(QStringLiteral("MODULO"), QString());
    m->setStatusPanel(QStringLiteral("OPERACAO"), QString());
  }
}

// Chooses between three outcomes. If the least size is strictly smaller than the area both ways,
// the window is shown at that size and centred; if it does not fit, or maximizar is asked, it is
// maximized; with no area to measure, it is just resized. The area is the frame's parent, or else
// the main window.
void frm2004ListaGestor::DimensionarJanela(bool maximizar) {
  QWidget* m = moldura();
  QWidget* area = m->parentWidget();
  if (!area && MainWindow()) area = MainWindow()->Window();
  const int largura = area ? area->width() * kTwips : 0, altura = area ? area->height() * kTwips : 0;
  if (!maximizar && area && myWidth < largura && myHeight < altura) {
    m->showNormal();
    // What the frame adds around the contents, zero when the window is its own frame. It is added
    // because myWidth and myHeight measure the contents: with 740 wanted and a frame 8 pixels
    // wider, the frame is set to 748.
    const QSize extra = m->size() - size();
    m->resize(QSize(myWidth / kTwips, myHeight / kTwips) + extra);
    M2013ConfigurarEcra::ConfigurarEcraGestor(this);
    // Centres in twips and converts at the end: in an area 1000 pixels wide, (15000 - 11100) / 2 =
    // 1950 twips, or 130 pixels from the left. A window with neither frame nor parent is left
    // where the desktop put it.
    if (m != this || m->parentWidget()) m->move(((largura - myWidth) / 2) / kTwips, ((altura - myHeight) / 2) / kTwips);
  } else if (area) {
    m->showMaximized();
    M2013ConfigurarEcra::ConfigurarEcraGestor(this);
  } else {
    resize(myWidth / kTwips, myHeight / kTwips);
  }
}

void frm2004ListaGestor::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The toolbar is in no layout, so it has to be stretched by hand at each resize. The picture's
  // size is set after ConfigurarEcraGestor, so 36 by 36 is what stands whatever that call did.
  TBar->setGeometry(0, 0, width(), 26);
  M2013ConfigurarEcra::ConfigurarEcraGestor(this);
  ImgLista->resize(36, 36);
}

// Any one of the three flags is enough. The ways back to the list, F12 and the closing of the
// window all ask this before they leave the record face.
bool frm2004ListaGestor::alteracoesPendentes() const { return FichaAlterada || CodigoAlterado || MudancaCodigo; }

bool frm2004ListaGestor::perguntarContinuar(const QString& texto) { return MsgBox(texto, 1, 4, Titulo, this); }

bool frm2004ListaGestor::podeFechar() {
  // On the record face an enabled save button is reason enough to ask, even with no change
  // flagged. On the list the button's state does not count.
  if (alteracoesPendentes() || (FichaVisivel && botao[0]->isEnabled()))
    if (!perguntarContinuar(kPerguntaSaida)) return false;
  return true;
}

// A refused question ignores the event before anything is released, so the window goes on working.
// Once accepted, m_fechando keeps a repeated close from asking again and m_contada keeps it from
// lowering the count twice.
void frm2004ListaGestor::closeEvent(QCloseEvent* e) {
  if (!m_fechando && !podeFechar()) {
    e->ignore();
    return;
  }
  m_fechando = true;
  if (m_contada) {
    if (MainWindowServices* m = MainWindow()) {
      // The toolbar comes back when no other window that hides it (the database tree, another
      // catalogue, a grid window) is still open.
      m->LibertarBarra(this);
      // A failure to update the count must not keep the window open, so it is swallowed.
      try {
        m->setTag(QString::number(qx::vb::Val(m->Tag()) - 1));
      } catch (...) {
      }
    }
    m_contada = false;
  }
  // Same order as in the destructor: the grid lets go, the recordset is freed, and then the
  // connections it was opened on are closed.
  GridDados->setRecordset(nullptr);
  adoRst.reset();
  fecharLigacoes();
  e->accept();
}

// Can be called repeatedly, as closeEvent and then the destructor do: a connection that is missing
// or not open is skipped. Each has its own try, so a failure to close the first does not stop the
// second from being closed.
void frm2004ListaGestor::fecharLigacoes() {
  for (qx::db::Connection* cn : {AdoCn.get(), adoMt.get()}) {
    try {
      if (cn && cn->State() == qx::db::adStateOpen) cn->Close();
    } catch (...) {
    }
  }
}

// ================================================================================ building

void frm2004ListaGestor::construirBarras() {
  TBar = new QToolBar(this);
  TBar->setObjectName(QStringLiteral("TBar"));
  TBar->setIconSize(QSize(16, 16));
  // Made before the loop because the "COMBO" entry puts it into the toolbar.
  cbViews = new qx::desktop::DataCombo(this);
  cbViews->setObjectName(QStringLiteral("cbViews"));
  cbViews->setMinimumWidth(180);
  for (const BotaoDef& b : kBotoes) {
    if (!b.chave) {
      TBar->addSeparator();
      continue;
    }
    const QString chave = QString::fromLatin1(b.chave);
    QAction* a = nullptr;
    if (chave == QLatin1String("COMBO")) {
      a = TBar->addWidget(cbViews);  // the views combo sits on its placeholder
    } else {
      a = TBar->addAction(QString::fromUtf8(b.dica));
      a->setToolTip(QString::fromUtf8(b.dica));
      // The key is captured by value: it is local to this turn of the loop and would be gone by
      // the time the button is pressed.
      connect(a, &QAction::triggered, this, [this, chave] { TBar_ButtonClick(chave); });
    }
    // BotaoBarra finds buttons by this key, so the combo's action gets one too. Separators leave
    // the loop earlier and have none.
    qx::desktop::SetButtonKey(a, chave);
  }
  QAction* agrupar = BotaoBarra(QStringLiteral("AGRUPAR"));
  agrupar->setCheckable(true);
  qx::desktop::SetButtonStyle(agrupar, qx::desktop::tbrDefault);  // its picture, drawn pressed while checked
  connect(cbViews, &qx::desktop::DataCombo::Change, this, &frm2004ListaGestor::cbViews_Change);

  frBTBar = new QFrame(this);
  frBTBar->setObjectName(QStringLiteral("frBTBar"));
  frBTBar->setFrameShape(QFrame::StyledPanel);
  BTBar = new qx::desktop::ButtonBar(frBTBar);
  BTBar->setObjectName(QStringLiteral("BTBar"));
  BTBar->resize(150, 300);
  // The keys given here are what BTBar_GroupClick and BTBar_ItemClick compare with. The item
  // handler drops the group's key, so an item key has to be unique across all the groups.
  BTBar->AddGroup(QStringLiteral("FICHA"), QStringLiteral("Ficha"));
  BTBar->AddItem(QStringLiteral("FICHA"), QStringLiteral("NEWMAPA"), QStringLiteral("Importar Listagem"));
  BTBar->AddItem(QStringLiteral("FICHA"), QStringLiteral("SAVEMAPA"), QStringLiteral("Exportar Listagem"),
                 QStringLiteral("Exportar para Ficheiro a Listagem"));
  BTBar->AddGroup(QStringLiteral("LISTA"), QStringLiteral("Consulta"));
  BTBar->AddItem(QStringLiteral("LISTA"), QStringLiteral("GRUPO"), QStringLiteral("Grupos"));
  BTBar->AddItem(QStringLiteral("LISTA"), QStringLiteral("ABRIR"), QStringLiteral("Abrir Grupos"));
  BTBar->AddItem(QStringLiteral("LISTA"), QStringLiteral("FECHAR"), QStringLiteral("Fechar Grupos"));
  BTBar->AddItem(QStringLiteral("LISTA"), QStringLiteral("VERLISTAGEM"), QStringLiteral("Visualizar Listagem"));
  BTBar->AddItem(QStringLiteral("LISTA"), QStringLiteral("APLICAR"), QStringLiteral("Configurar Menu"));
  BTBar->AddGroup(QStringLiteral("IMPORTAR"), QStringLiteral("Importar/Exportar"));
  BTBar->AddItem(QStringLiteral("IMPORTAR"), QStringLiteral("PACK1"), QStringLiteral("Importar um Pack de Listagens"));
  BTBar->AddItem(QStringLiteral("IMPORTAR"), QStringLiteral("PACK2"), QStringLiteral("Exportar Pack Listagens"));
  connect(BTBar, &qx::desktop::ButtonBar::GroupClick, this, &frm2004ListaGestor::BTBar_GroupClick);
  connect(BTBar, &qx::desktop::ButtonBar::ItemClick, this,
          [this](const QString&, const QString& item) { BTBar_ItemClick(item); });
}

void frm2004ListaGestor::construirLista() {
  FrGrid = new QFrame(this);
  FrGrid->setObjectName(QStringLiteral("FrGrid"));
  FrGrid->setFrameShape(QFrame::StyledPanel);
  lblTitulo[0] = new QLabel(QStringLiteral("LISTAGENS CONFIGURADAS"), FrGrid);
  lblTitulo[0]->setObjectName(QStringLiteral("lblTitulo(0)"));
  lblTitulo[0]->setFixedHeight(24);
  QFont f = lblTitulo[0]->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.2);
  lblTitulo[0]->setFont(f);
  ImgLista = new QLabel(FrGrid);
  ImgLista->setObjectName(QStringLiteral("ImgLista"));
  ImgLista->setPixmap(qx::desktop::StandardIcon(QStringLiteral("LISTAR")).pixmap(24, 24));
  GridDados = new qx::grid::GridControl(FrGrid);
  GridDados->setObjectName(QStringLiteral("GridDados"));
  // The list is for reading: no editing, adding or deleting in the grid itself. Changes go through
  // the record face and the commands.
  qx::grid::GridLayout& g = GridDados->Layout();
  g.setAllowEdit(false);
  g.setAllowAddNew(false);
  g.setAllowDelete(false);
  g.setGroupByBoxVisible(false);
  g.setGroupByBoxInfoText(QStringLiteral("Arraste para este local a coluna pela qual pretende agrupar a informação."));
  connect(GridDados, &qx::grid::GridControl::doubleClicked, this, &frm2004ListaGestor::AbrirListagem);
  connect(GridDados, &qx::grid::GridControl::columnHeaderClicked, this, [this](int coluna) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GridDados->SortByHeaderClick(coluna);
    QApplication::restoreOverrideCursor();
  });
  // Reverses the order of the group whose header was clicked: ascending becomes descending,
  // anything else becomes ascending. Positions count from 1, and one outside the groups is
  // ignored.
  connect(GridDados, &qx::grid::GridControl::groupHeaderClicked, this, [this](int posicao) {
    qx::grid::GridGroups& grupos = GridDados->Groups();
    if (posicao < 1 || posicao > grupos.Count()) return;
    qx::grid::GridGroup& grupo = grupos.Item(posicao);
    grupo.setSortOrder(grupo.SortOrder() == qx::grid::SortAscending ? qx::grid::SortDescending : qx::grid::SortAscending);
  });
  // a column put into the grouping leaves the rows; taken out of it, it comes back
  connect(GridDados, &qx::grid::GridControl::groupChanging, this, [this](int coluna, int accao) {
    // Action 0 hides the column and any other action shows it. Column numbers count from 1 and are
    // checked before use.
    if (coluna >= 1 && coluna <= GridDados->Columns().Count()) GridDados->Columns().Item(coluna).setVisible(accao != 0);
  });
  // Turns the delete button on when the list reaches a row with a listing number. It does not turn
  // it off on a row without one.
  connect(GridDados, &qx::grid::GridControl::currentRowChanged, this, [this] {
    if (!FichaVisivel && !ValorColunaLista(QStringLiteral("NumListagem")).trimmed().isEmpty())
      BotaoBarra(QStringLiteral("ELIMINAR"))->setEnabled(true);
  });
}

// ================================================================================ the list

QString frm2004ListaGestor::SQLLista(const QString& tabela, const QString& filtro) {
  // Builds the list's query. The filter is added as it comes, so it has to be a complete condition
  // without the word WHERE; a blank one gives the whole table. aplicarColunas looks up the columns
  // by the names selected here.
  QString sql = QStringLiteral(" SELECT NumListagem, DescListagem, MenuListagem, NomeMenuListagem, RefListagem,  ") +
                QStringLiteral(" SubRefListagem, SQLListagem, PermiListagem, TemListagem, VersaoListagem, DataListagem, AlertaListagem ") +
                QStringLiteral(" FROM ") + M2013ConfigurarEcra::QuotarNome(tabela);
  if (!filtro.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + filtro;
  return sql;
}

// Runs the list's query again and dresses the grid. With usarVista the active view's own layout is
// applied; without it, the layout on screen is handed to the view and applied again. When no view
// is active, aspectoInicial sets the look in both cases. m_aConstruir stays true throughout, so
// that changes in the views combo do not start another build.
void frm2004ListaGestor::ConstruirGrelha(bool usarVista) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_aConstruir = true;
  QString filtro;
  try {
    filtro = m_vista.SQLFiltro();
  } catch (...) {
    // A filter that cannot be obtained does not stop the build: the list then comes unfiltered.
    filtro.clear();
  }
  // the layout shown, kept through a rebuild that does not take the view's own
  const QString layoutGuardado = usarVista ? QString() : GridDados->LayoutString();
  // Goes round again after a failure for as long as MostrarErro returns false. Success, or true
  // from the message, ends it.
  for (;;) {
    try {
      GridDados->setRecordset(nullptr);
      if (adoRst && adoRst->State() == qx::db::adStateOpen) adoRst->Close();
      // Opened in a local object first: if Open throws, adoRst is not replaced and the grid stays
      // without a recordset, a state that ValorColunaLista answers with an empty text.
      auto rs = std::make_unique<qx::db::Recordset>();
      rs->Open(SQLLista(m_tabela, filtro), *AdoCn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
      adoRst = std::move(rs);
      GridDados->setRecordset(adoRst.get());
      // The titles and widths of the table come first and the view's layout afterwards, so that
      // where both set the same thing the view has the last word.
      aplicarColunas();
      if (m_vista.Activa()) {
        if (!usarVista) m_vista.setStringLayout(layoutGuardado);
        m_vista.ConfiguraGrelha();
      } else {
        aspectoInicial();
      }
      preencherPesquisa();
      break;
    } catch (const std::exception&) {
      // The wait cursor is lifted while the message is up and then set again, because the restore
      // at the end of the method expects one to be there.
      QApplication::restoreOverrideCursor();
      const bool terminar = MostrarErro(QStringLiteral("FALHA AO CONSTRUIR A LISTA DE CAMPOS"), 1);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      if (terminar) break;
    }
  }
  m_aConstruir = false;
  QApplication::restoreOverrideCursor();
}

// Gives the query's columns their titles, tips, widths, visibility and types from a table whose
// order is also the order on screen. SQLListagem is hidden but still in the rows, so its value can
// be read.
void frm2004ListaGestor::aplicarColunas() {
  struct Col {
    const char* chave;
    const char* titulo;
    const char* dica;
    int largura;
    bool visivel;
    int tipo;
  };
  static const Col cols[] = {
      {"NumListagem", "Nº", "NºListagem", 900, true, qx::grid::ColumnTypeText},
      {"DescListagem", "Listagem", "Nome da Listagem", 5000, true, qx::grid::ColumnTypeText},
      {"MenuListagem", "No Menu", "Menu de Localização", 1800, true, qx::grid::ColumnTypeText},
      {"NomeMenuListagem", "Nome do Menu", "Nome do Menu ", 1800, true, qx::grid::ColumnTypeText},
      {"RefListagem", "Assunto", "Assunto a que se refere", 2000, true, qx::grid::ColumnTypeText},
      {"SubRefListagem", "Sub-Assunto", "Sub-Assunto a que se refere", 2000, true, qx::grid::ColumnTypeText},
      {"SQLListagem", "SQL", "Commando SQL", 2000, false, qx::grid::ColumnTypeText},
      {"TemListagem", "Mapa", "Listagem Personalizada Associada", 2000, true, qx::grid::ColumnTypeCheckBox},
      {"PermiListagem", "Versão", "Versão da Listagem", 2000, true, qx::grid::ColumnTypeText},
      {"AlertaListagem", "Alerta", "Listagem funciona como alerta", 2000, true, qx::grid::ColumnTypeCheckBox},
  };
  qx::grid::GridColumns& c = GridDados->Columns();
  int posicao = 0;
  for (const Col& d : cols) {
    // Counted before the test for a missing column, so a gap does not shift the others: without
    // the third column, NomeMenuListagem still asks for position 4.
    ++posicao;
    const QString chave = QString::fromLatin1(d.chave);
    if (!c.Contains(chave)) continue;
    qx::grid::GridColumn& col = c.Item(chave);
    col.setCaption(QString::fromUtf8(d.titulo));
    col.setHeaderToolTip(QString::fromUtf8(d.dica));
    col.setWidth(d.largura);
    col.setVisible(d.visivel);
    col.setColumnType(d.tipo);
    if (d.tipo == qx::grid::ColumnTypeCheckBox || chave == QLatin1String("PermiListagem"))
      col.setEditType(qx::grid::EditTypeNone);
    // A position the grid refuses leaves that column where it is and lets the rest go on.
    try {
      col.setPosition(posicao);
    } catch (...) {
    }
  }
  ConfigurarColunaMenu();
}

// Shows the menu's name in place of its number. Called last by aplicarColunas, so its settings
// replace those of the table: the width goes from 1800 to 1200.
void frm2004ListaGestor::ConfigurarColunaMenu() {
  qx::grid::GridColumns& c = GridDados->Columns();
  if (!c.Contains(QStringLiteral("MenuListagem"))) return;
  qx::grid::GridColumn& col = c.Item(QStringLiteral("MenuListagem"));
  col.setHasValueList(true);
  col.setEditType(qx::grid::EditTypeDropDown);
  col.setCaption(QStringLiteral("No Menu"));
  col.setHeaderToolTip(QStringLiteral("Menu de Localização da Listagem"));
  col.setColumnType(qx::grid::ColumnTypeText);
  col.setHeaderAlignment(qx::grid::AlignLeft);
  col.setTextAlignment(qx::grid::AlignLeft);
  col.setEmptyValueText(QStringLiteral("N/D"));
  col.setWidth(1200);
  col.setVisible(true);
  qx::grid::GridValueList& lista = col.ValueList();
  // Emptied first, because each build comes through here and would add the entries again. The
  // number stored is the item's place in EcrMenu counted from 0, so 0 shows its first text; the
  // order of that combo must therefore match the stored numbers.
  lista.Clear();
  for (int i = 0; i < EcrMenu->count(); ++i) lista.Add(i, EcrMenu->itemText(i));
}

// The look of the list when no view is active: flat, without groups or totals, sorted by the
// listing's code. Old groups and sort keys are cleared first, so a rebuild does not add to them.
void frm2004ListaGestor::aspectoInicial() {
  qx::grid::GridLayout& g = GridDados->Layout();
  qx::grid::GridPrinterProperties& pp = g.PrinterProperties();
  pp.setHeaderString(3, QStringLiteral("ESPECIAIS"));
  pp.setHeaderString(1, QStringLiteral("\rLISTAGENS"));
  pp.setRepeatHeaders(true);
  pp.setFitColumns(true);
  g.setView(qx::grid::ViewTable);
  g.setGridLines(qx::grid::GridLinesBoth);
  g.setTotalRow(qx::grid::TotalRowHidden);
  g.setFrozenColumns(2);
  g.Groups().Clear();
  g.SortKeys().Clear();
  // The "Tag" property of the code box holds the name of its database field. Column numbers count
  // from 1, so a result that is not above zero means the column is not there and no sort is set.
  const int n = g.Columns().IndexOf(EcrCodigo->property("Tag").toString());
  if (n > 0) g.SortKeys().Add(n, qx::grid::SortAscending);
  // Hands the finished look to the view object, so this has to stay after all the settings above.
  m_vista.setStringLayout(GridDados->LayoutString());
}

// Fills the search box with the listings' names, each carrying its code as hidden data for
// PesquisarListagem. Signals are blocked meanwhile, so that clearing and refilling the box does
// not look like a choice by the user. With no open recordset, a missing field or no rows, the box
// ends up empty.
void frm2004ListaGestor::preencherPesquisa() {
  DataPesquisa->blockSignals(true);
  DataPesquisa->clear();
  if (adoRst && adoRst->State() == qx::db::adStateOpen) {
    const QString nome = EcrTxt[0]->property("Tag").toString(), codigo = EcrCodigo->property("Tag").toString();
    const long n = adoRst->RecordCount();
    const int cNome = adoRst->FieldIndex(nome), cCodigo = adoRst->FieldIndex(codigo);
    if (cNome >= 0 && cCodigo >= 0 && n > 0) {
      // both columns in one pass where the record set reads by window, not two reads per row
      std::vector<std::vector<QVariant>> colunas;
      // The fast way counts only if both columns came back with at least n values; otherwise each
      // value is read by row, so a short answer cannot lead to reading past its end.
      const bool porColuna = adoRst->ColumnValues({cNome, cCodigo}, colunas) && long(colunas[0].size()) >= n &&
                             long(colunas[1].size()) >= n;
      QList<QStandardItem*> itens;
      itens.reserve(n);
      try {
        for (long r = 0; r < n; ++r) {
          const QVariant t = porColuna ? colunas[0][size_t(r)] : adoRst->ValueAt(r, cNome);
          const QVariant c = porColuna ? colunas[1][size_t(r)] : adoRst->ValueAt(r, cCodigo);
          auto* item = new QStandardItem(t.isNull() ? QString() : qx::vb::ToText(t));
          if (c.isValid()) item->setData(c, Qt::UserRole);
          itens << item;
        }
      } catch (...) {
        // Until the model takes them, the items belong to this list alone, so they have to be
        // deleted if a read fails halfway.
        qDeleteAll(itens);
        throw;
      }
      // the rows go into the list at once: one insertion, not one per row for the box and its completer
      if (auto* m = qobject_cast<QStandardItemModel*>(DataPesquisa->model())) {
        // From here the model owns the items. The other branch copies each item's text and code
        // into the box, and so deletes the item itself.
        m->invisibleRootItem()->appendRows(itens);
      } else {
        for (QStandardItem* item : itens) {
          DataPesquisa->addItem(item->text(), item->data(Qt::UserRole));
          delete item;
        }
      }
    }
  }
  // Leaves no item selected and no text, still with signals blocked.
  DataPesquisa->setCurrentIndex(-1);
  DataPesquisa->setEditText(QString());
  DataPesquisa->blockSignals(false);
  DataPesquisa->setEnabled(true);
}

void frm2004ListaGestor::cbViews_Change() {
  // Changes made to the combo while the grid is being built are ignored; otherwise a build could
  // start another inside itself.
  if (m_aConstruir) return;
  m_vista.SetLayout(QVariant(qx::vb::Val(cbViews->BoundText())));
  if (m_vista.Activa()) ConstruirGrelha(true);
}

// Reads a column of the list's current row as text. No recordset, no current row, a null or a
// failure all give an empty text, so callers need one test, a blank result, to know that there is
// no listing to work on.
QString frm2004ListaGestor::ValorColunaLista(const QString& chave) {
  try {
    if (!GridDados->Recordset() || GridDados->Row() < 1) return {};
    const QVariant v = GridDados->Value(chave);
    return v.isNull() ? QString() : qx::vb::ToText(v);
  } catch (...) {
    return {};
  }
}

// Gives null for a key that no button has. The callers here use the result without testing it, so
// the keys they name, including those in kFerramentasLista, have to exist in kBotoes.
QAction* frm2004ListaGestor::BotaoBarra(const QString& chave) const {
  for (QAction* a : TBar->actions())
    if (qx::desktop::ButtonKey(a) == chave) return a;
  return nullptr;
}

void frm2004ListaGestor::DesactivarFerramentasLista() {
  if (!frEcrTab[0]->isEnabled()) return;
  for (const char* k : kFerramentasLista) BotaoBarra(QString::fromLatin1(k))->setEnabled(false);
}

// ================================================================================ faces

void frm2004ListaGestor::MostrarGrelha() {
  auto activar = [this](std::initializer_list<const char*> chaves, bool on) {
    for (const char* k : chaves) BotaoBarra(QString::fromLatin1(k))->setEnabled(on);
  };
  const bool temNumero = !ValorColunaLista(QStringLiteral("NumListagem")).trimmed().isEmpty();
  if (FichaVisivel) {
    activar({"GRAVAR", "ANULAR", "LISTAR"}, false);
    activar({"NOVO", "FICHA", "REFRESCAR", "COLUNAS", "AGRUPAR", "PROCURAR", "FILTRAR", "ORDENAR", "PREVIEW", "IMPRIMIR", "LAYOUT"},
            true);
    cbViews->setEnabled(true);
    if (temNumero) BotaoBarra(QStringLiteral("ELIMINAR"))->setEnabled(true);
    FrDados->hide();
    FrGrid->show();
    DataPesquisa->hide();
    LblPesquisa->hide();
    BTBar->SetCurrentGroup(QStringLiteral("LISTA"));
    // Before the first activation the focus is left alone; Form_Activate then puts it in the grid.
    if (JanelaActivada) GridDados->setFocus();
  } else {
    ModoActual = -1;
    activar({"GRAVAR", "ANULAR", "FICHA", "FILTRAR", "LAYOUT"}, false);
    activar({"NOVO", "LISTAR"}, true);
    cbViews->setEnabled(false);
    if (temNumero) BotaoBarra(QStringLiteral("ELIMINAR"))->setEnabled(true);
    // Switched off before the number and the fields are filled by the program, as MoverRegisto and
    // PesquisarListagem also do.
    ControloAlteracoes = false;
    // A row without a number gives 0, and the record is then looked up under that number.
    setNumero(qint32(qx::vb::Val(ValorColunaLista(QStringLiteral("NumListagem")))));
    LerRegisto(true, false);
    FrDados->show();
    FrGrid->hide();
    DesactivarFerramentasLista();
    DataPesquisa->show();
    LblPesquisa->show();
    BTBar->SetCurrentGroup(QStringLiteral("FICHA"));
    EcrCodigo->setFocus();
  }
  // Changed last, so code that runs while the record is being read still sees the face that is
  // being left.
  FichaVisivel = !FichaVisivel;
}

// Reads the listing whose number is in the code box straight from the table, not from the list's
// rows, and returns whether it exists. With mostrar false it is a plain check that leaves the
// fields alone.
bool frm2004ListaGestor::LerRegisto(bool mostrar, bool sincronizar) {
  const QString sql = QStringLiteral("SELECT * FROM ") + M2013ConfigurarEcra::QuotarNome(m_tabela) + QStringLiteral(" WHERE ") +
                      M2013ConfigurarEcra::QuotarNome(EcrCodigo->property("Tag").toString()) + QStringLiteral(" = ") +
                      QString::number(Numero()) + QStringLiteral(";");
  qx::db::Recordset rs;
  rs.Open(sql, *AdoCn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
  bool existe = !rs.Eof();
  // Called even when nothing was found, with an empty recordset, so PosicionarFicha has to cope
  // with that. Synchronizing is asked for only when there is a record to go to.
  if (mostrar) PosicionarFicha(&rs, false, Numero(), existe && sincronizar);
  rs.Close();
  return existe;
}

// Moves the list's current row: 0 first, 1 previous, 2 next, anything else last. On the record
// face the grid is moved as well, though hidden, and the record of the new row is then loaded.
void frm2004ListaGestor::MoverRegisto(int direccao) {
  if (!GridDados->Recordset() || GridDados->RecordCount() < 1) return;
  switch (direccao) {
    case 0: GridDados->MoveFirst(); break;
    case 1: GridDados->MovePrevious(); break;
    case 2: GridDados->MoveNext(); break;
    default: GridDados->MoveLast(); break;
  }
  if (!FichaVisivel) return;
  ControloAlteracoes = false;
  const QString n = ValorColunaLista(QStringLiteral("NumListagem"));
  // A row without a listing number leaves the record on show as it was.
  if (!n.trimmed().isEmpty()) {
    setNumero(qint32(qx::vb::Val(n)));
    LerRegisto(true, false);
    DesactivarFerramentasLista();
  }
}

void frm2004ListaGestor::AnularFicha() {
  if (!FichaVisivel) return;
  // Undoing is a fresh read of the same number from the database, which overwrites what was typed.
  LerRegisto(true, false);
  EcrCodigo->setFocus();
}

void frm2004ListaGestor::NovaFicha() {
  // Coming from the list, the switch first loads the current row's record; the next call then
  // turns the face into a blank new one. The order matters, because the switch made last would
  // load the old record over the new one.
  if (!FichaVisivel) MostrarGrelha();
  PosicionarFicha(adoRst.get(), true, 0, false);
  EcrCodigo->setFocus();
}

void frm2004ListaGestor::PesquisarListagem() {
  // Compares the whole text without regard to capitals. When two listings share a name, the first
  // in the box is taken.
  const int i = DataPesquisa->findText(DataPesquisa->currentText(), Qt::MatchFixedString);
  if (i < 0) return;
  ControloAlteracoes = false;
  setNumero(qint32(qx::vb::Val(qx::vb::ToText(DataPesquisa->itemData(i)))));
  // Unlike the other reads it passes sincronizar as true: the listing was picked by name, so the
  // grid's row may still be on another one.
  LerRegisto(true, true);
  DesactivarFerramentasLista();
}

// Runs when the focus leaves the search box. A known name is loaded, an unknown one gets a message
// and is wiped, and a blank box does nothing.
void frm2004ListaGestor::DataPesquisa_Validate() {
  if (DataPesquisa->findText(DataPesquisa->currentText(), Qt::MatchFixedString) >= 0) {
    PesquisarListagem();
  } else if (!DataPesquisa->currentText().trimmed().isEmpty()) {
    MostrarMensagem(QStringLiteral("Registo não encontrado."), Titulo, 1);
    DataPesquisa->setEditText(QString());
  }
}

// Prints the list as it stands on screen. The query, the layout and the connection are handed over
// through program-wide places instead of arguments, so all three are set before the report runs.
void frm2004ListaGestor::ImprimirGrelha(bool imprimir) {
  try {
    Principal::SQLImpressaoGrelha = adoRst ? adoRst->Source() : QString();
    qx::grid::CarrierLayout().setLayoutString(GridDados->LayoutString());
    Principal::StrLigacaoGrelha = Principal::StrLigacao;
    auto relatorio = std::make_shared<ar2004Mapas>();
    if (imprimir) {
      relatorio->Run();
      relatorio->PrintReport(false);
      return;
    }
    auto* visualizador = new frm2004ArPreview;
    visualizador->RunReport(relatorio);
    MainWindowServices* m = MainWindow();
    QWidget* f = m ? m->MostrarJanelaFilha(visualizador) : nullptr;
    // Without a main window, or when it returns no frame, the preview opens as a window of its
    // own.
    if (!f) visualizador->show();
  } catch (const std::exception&) {
    MostrarErro(QStringLiteral("FALHA A PREPARAR LISTAGEM"), 0);
  }
}

// ================================================================================ commands

void frm2004ListaGestor::TBar_ButtonClick(const QString& chave) {
  if (chave == QLatin1String("GRAVAR")) {
    GravarFicha(true);
  } else if (chave == QLatin1String("ANULAR")) {
    AnularFicha();
  } else if (chave == QLatin1String("NOVO")) {
    NovaFicha();
  } else if (chave == QLatin1String("ELIMINAR")) {
    EliminarListagem();
  } else if (chave == QLatin1String("FICHA")) {
    if (!FichaVisivel) MostrarGrelha();
  } else if (chave == QLatin1String("LISTAR")) {
    if (alteracoesPendentes() && !perguntarContinuar(kPerguntaLista)) return;
    if (FichaVisivel) MostrarGrelha();
  } else if (chave == QLatin1String("REFRESCAR")) {
    // Asks whether the list face is the one on show, not whether the window itself can be seen at
    // this moment. The rebuild keeps the layout on screen.
    if (FrGrid->isVisibleTo(this)) ConstruirGrelha(false);
  } else if (chave == QLatin1String("COLUNAS")) {
    FerramentasGrelha::Colunas(this, GridDados);
  } else if (chave == QLatin1String("AGRUPAR")) {
    // A click has already flipped this checkable button; the result of AlternarGrupos overrides
    // that, so the button shows the grid's real state.
    BotaoBarra(chave)->setChecked(FerramentasGrelha::AlternarGrupos(GridDados));
  } else if (chave == QLatin1String("PROCURAR")) {
    FerramentasGrelha::Procurar(this, GridDados);
  } else if (chave == QLatin1String("FILTRAR")) {
    if (FerramentasGrelha::Filtrar(this, GridDados)) {
      // ConstruirGrelha takes its filter from the view object, so the layout just changed has to
      // be stored there first.
      m_vista.setStringLayout(GridDados->LayoutString());
      ConstruirGrelha(false);
    }
  } else if (chave == QLatin1String("ORDENAR")) {
    FerramentasGrelha::Ordenar(this, GridDados);
  } else if (chave == QLatin1String("PREVIEW")) {
    ImprimirGrelha(false);
  } else if (chave == QLatin1String("IMPRIMIR")) {
    ImprimirGrelha(true);
  } else if (chave == QLatin1String("LAYOUT")) {
    // the views dialog keeps the view in the database whose listings are shown here
    Principal::StrLigacaoGrelha = AdoCn ? AdoCn->ConnectionString() : Principal::StrLigacao;
    frm2004Layout d(this);
    d.setmyIdForm(IdJanela);
    d.myGrelha = GridDados;
    d.myObj = cbViews;
    d.exec();
  } else if (chave == QLatin1String("MOVETOP")) {
    MoverRegisto(0);
  } else if (chave == QLatin1String("MOVEPREV")) {
    MoverRegisto(1);
  } else if (chave == QLatin1String("MOVENEXT")) {
    MoverRegisto(2);
  } else if (chave == QLatin1String("MOVEBOTTOM")) {
    MoverRegisto(3);
  } else if (chave == QLatin1String("HELP")) {
    // As F1 pressed where the focus stands, in this window, whose toolbar was pressed.
    QWidget* foco = QApplication::focusWidget();
    if (!foco || !isAncestorOf(foco)) {
      activateWindow();
      (FichaVisivel ? static_cast<QWidget*>(EcrCodigo) : static_cast<QWidget*>(GridDados))->setFocus();
    }
    // Sends a real key press, which comes back through eventFilter and is answered in TeclaJanela.
    Principal::Teclado.PressKeyVK(qx::desktop::VK_F1);
  } else if (chave == QLatin1String("SAIR")) {
    // Goes through closeEvent, which asks about unsaved changes, so nothing is asked here.
    moldura()->close();
  }
}

void frm2004ListaGestor::BTBar_GroupClick(const QString& grupo) {
  if (grupo == QLatin1String("FICHA")) {
    if (!FichaVisivel) MostrarGrelha();
  } else if (grupo == QLatin1String("LISTA")) {
    // The list is already on show; without this test MostrarGrelha would switch to the record
    // face.
    if (!FichaVisivel) return;
    if (alteracoesPendentes() && !perguntarContinuar(kPerguntaLista)) {
      // The bar has already moved to the group clicked, so a refusal has to put it back on the
      // group of the face that stays.
      BTBar->SetCurrentGroup(QStringLiteral("FICHA"));
      return;
    }
    MostrarGrelha();
  }
}

void frm2004ListaGestor::BTBar_ItemClick(const QString& item) {
  if (item == QLatin1String("GRUPO")) {
    frm2004Agrupar d(this);
    // The dialog works on the live columns and groups, not on copies. What is left to do here is
    // to fold or unfold the rows, according to its answer.
    d.grid = &GridDados->Columns();
    d.myGroup = &GridDados->Groups();
    d.exec();
    if (d.ok) {
      if (d.Grupos) GridDados->CollapseAll();
      else GridDados->ExpandAll();
    }
  } else if (item == QLatin1String("ABRIR")) {
    GridDados->ExpandAll();
  } else if (item == QLatin1String("FECHAR")) {
    GridDados->CollapseAll();
  } else if (item == QLatin1String("APLICAR")) {
    if (MainWindowServices* m = MainWindow()) m->AjustaMenus(false);
    MostrarMensagem(QStringLiteral("Reconfiguração de Menu Principal Concluída"), windowTitle(), 1);
  } else if (item == QLatin1String("VERLISTAGEM")) {
    AbrirListagem();
  } else if (item == QLatin1String("NEWMAPA")) {
    AbrirImportacao();
  } else if (item == QLatin1String("SAVEMAPA")) {
    ExportarListagem();
  } else if (item == QLatin1String("PACK1")) {
    AbrirPackImportar();
  } else if (item == QLatin1String("PACK2")) {
    AbrirPackExportar();
  }
}

// The commands by the button's index in botao. F10 and Delete also come through here, so the
// numbers must keep their meaning.
void frm2004ListaGestor::Botao_Click(int indice) {
  switch (indice) {
    case 0: GravarFicha(true); break;
    case 1: AnularFicha(); break;
    case 2: EliminarListagem(); break;
    case 3: NovaFicha(); break;
    case 4: moldura()->close(); break;
    case 5:
      if (alteracoesPendentes() && !perguntarContinuar(kPerguntaLista)) return;
      if (FichaVisivel) MostrarGrelha();
      break;
    default: break;
  }
}

// ================================================================================ keys

bool frm2004ListaGestor::TeclaJanela(int tecla, Qt::KeyboardModifiers mods, QWidget* foco) {
  const bool naGrelha = foco && (foco == GridDados || GridDados->isAncestorOf(foco));
  // Qt marks the keys of the numeric pad with a flag of their own. Without it, Ctrl+Home on the
  // pad compares equal to plain Ctrl+Home.
  const Qt::KeyboardModifiers m = mods & ~Qt::KeypadModifier;
  if (!FichaVisivel && naGrelha) {
    // the list grid's own keys
    if (tecla == Qt::Key_Insert) {
      NovaFicha();
      return true;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      AbrirListagem();
      return true;
    }
    if (tecla == Qt::Key_Escape) {
      moldura()->close();
      return true;
    }
  }
  switch (tecla) {
    case Qt::Key_F1:
      // The help file made current when the window was activated.
      if (m != Qt::NoModifier) return false;
      MostrarAjuda(this, 0);
      return true;
    case Qt::Key_F5:
      // The record face's fields keep theirs.
      if (FichaVisivel) return false;
      ConstruirGrelha(false);
      return true;
    case Qt::Key_F10:
      // The key is used up even when saving is disabled, so nothing else reacts to it.
      if (botao[0]->isEnabled()) Botao_Click(0);
      return true;
    case Qt::Key_F12:
      // Leaving the list needs no question; leaving the record face asks when changes are pending.
      // A refusal still uses up the key.
      if (!FichaVisivel) {
        MostrarGrelha();
      } else if (!alteracoesPendentes() || perguntarContinuar(kPerguntaF12)) {
        MostrarGrelha();
      }
      return true;
    case Qt::Key_Home:
    case Qt::Key_End:
      // On the list they need exactly Ctrl; plain Home and End, and all of them on the record
      // face, stay with the control that has the focus.
      if (FichaVisivel || m != Qt::ControlModifier) return false;
      MoverRegisto(tecla == Qt::Key_Home ? 0 : 3);
      return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      if (FichaVisivel) return false;
      // One row at a time, not a page.
      MoverRegisto(tecla == Qt::Key_PageUp ? 1 : 2);
      return true;
    case Qt::Key_Delete:
      if (FichaVisivel) return false;
      Botao_Click(2);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter moves to the next field; a multi-line box and a button keep theirs
      if (qobject_cast<QPlainTextEdit*>(foco) || qobject_cast<QPushButton*>(foco)) return false;
      Principal::Teclado.PressKeyVK(qx::desktop::VK_TAB);
      return true;
    case Qt::Key_Escape:
      // Escape on the record face does not close anything. A changed code is undone by reading the
      // record again; otherwise the focus goes to the close button if nothing is pending, to the
      // save button if it can be used, and failing that to the cancel button.
      if (!FichaVisivel) return false;
      if (CodigoAlterado) {
        AnularFicha();
      } else if (!FichaAlterada && !MudancaCodigo && !FichaNova) {
        botao[4]->setFocus();
      } else if (botao[0]->isEnabled()) {
        botao[0]->setFocus();
      } else {
        botao[1]->setFocus();
      }
      return true;
    default:
      return false;
  }
}

// Sees the events of the whole program, so it drops the types of no interest first, which is the
// cheapest test, and then whatever lies outside this window. isAncestorOf does not count separate
// windows, so the keys typed in a dialog opened from here are left to that dialog.
bool frm2004ListaGestor::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type t = e->type();
  if (t != QEvent::KeyPress && t != QEvent::FocusOut && t != QEvent::FocusIn && t != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(watched, e);
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || (w != this && !isAncestorOf(w))) return QWidget::eventFilter(watched, e);
  if (t == QEvent::MouseButtonRelease) {
    // A label has no click signal, so the release of the mouse button over it stands for one. The
    // event is still passed on.
    if (w == lblCodigo) lblCodigo_Click();
    return QWidget::eventFilter(watched, e);
  }
  if (t == QEvent::FocusOut) {
    // leaving a box is validated when the focus moves inside the window, not when a message box or
    // another window takes it
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
    if (motivo == Qt::PopupFocusReason || motivo == Qt::ActiveWindowFocusReason) return QWidget::eventFilter(watched, e);
    if (w == EcrCodigo) {
      EcrCodigo->deselect();
      bool cancelar = false;
      EcrCodigo_Validate(cancelar);
      // The focus is still on its way to the next control at this point, so it is brought back
      // from the event loop afterwards. The code box is the timer's context: if it is destroyed
      // first, the call is dropped.
      if (cancelar) QTimer::singleShot(0, EcrCodigo, [c = EcrCodigo] { c->setFocus(); });
    } else if (w == DataPesquisa) {
      DataPesquisa_Validate();
    }
    return QWidget::eventFilter(watched, e);
  }
  if (t == QEvent::FocusIn) {
    for (int i = 0; i < 5; ++i)
      if (w == EcrTxt[i]) QTimer::singleShot(0, w, [b = static_cast<QLineEdit*>(w)] { b->selectAll(); });
    return QWidget::eventFilter(watched, e);
  }
  // Qt offers a key that a control did not use to its parents, one after the other. Without this
  // test each of them would have the key tried again, and Enter left to a button could turn into
  // Tab at the frame around it.
  if (w != QApplication::focusWidget() && w != this) return QWidget::eventFilter(watched, e);
  auto* k = static_cast<QKeyEvent*>(e);
  // Exceptions must not pass out through Qt's event handling. A command that fails is reported
  // here, and its key counts as used.
  try {
    return TeclaJanela(k->key(), k->modifiers(), w);
  } catch (const std::exception&) {
    MostrarErro(QStringLiteral("FALHA NA GESTÃO DE LISTAGENS"), 0);
    return true;
  }
}
