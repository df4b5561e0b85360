/*
 * Runs the address window in two alternating states: choosing a mail list, or working with the
 * rows of a loaded one. The constructor builds and connects the widgets; the first show opens the
 * connection and copies the message's addresses into the target lists. Loading runs the chosen
 * list's query into m_lista, which the grid shows through a plain pointer, so the grid must let go
 * before that recordset is freed. Addresses then pass through AdicionarSeleccao and
 * AdicionarEndereco into a target list. The message's own addresses stay untouched until
 * Botao_Click(0) writes the lists back.
 */
#include "exportmail/frm07EMailAdress.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Ecra.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "exportmail/Cls07Email.h"
#include "exportmail/QXDtCombo.h"
#include "gridviews/FerramentasGrelha.h"
#include "gridviews/ConvencoesGrelha.h"
#include "gridviews/frm2004Filtrar.h"
#include "gridviews/frm2004Layout.h"
#include "gridviews/frm2004Niveis.h"
#include "gridviews/frm2004Procurar.h"
#include "gridviews/frm2004VerColunas.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/DataCombo.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/ToolbarButtons.h"
#include "platform/grid/GridControl.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/Strings.h"

using namespace QX2004RotinasBase;

namespace {

constexpr long kContextoAjuda = 30010;

// One toolbar entry. The tip serves both as the action's text and as its tooltip, and is read as
// UTF-8 because of its accents.
struct BotaoBarraDef {
  const char* chave;
  const char* dica;
  bool segueArea;  // enabled exactly while the address area is
};

// The order here is the order on the toolbar, and an entry with a null key becomes a separator.
// TBar_ButtonClick compares the same keys, so a new entry needs a branch there or its click does
// nothing.
const BotaoBarraDef kBotoesBarra[] = {
    {"SELECCIONAR", "Confirmar", false},
    {"ELIMINAR", "Limpar endereços de email", false},
    {nullptr, nullptr, false},
    {"COLUNAS", "Configurar Colunas", true},
    {"AGRUPAR", "Grupos Sim/Não", true},
    {"PROCURAR", "Procurar", true},
    {"FILTRAR", "Filtrar", true},
    {"ORDENAR", "Ordenar", true},
    {"LAYOUT", "Guardar Vista", true},
    {nullptr, nullptr, false},
    {"MOVETOP", "Primeiro", true},
    {"MOVEPREV", "Anterior", true},
    {"MOVENEXT", "Seguinte", true},
    {"MOVEBOTTOM", "Último", true},
    {nullptr, nullptr, false},
    {"HELP", "Ajuda", false},
    {"SAIR", "Fechar", false},
};

const qx::grid::OleColor kCorJanela = qx::grid::SystemColor(5);   // the window background
const qx::grid::OleColor kCorFundo = qx::grid::SystemColor(15);   // the dialog's own background

} // namespace

// Builds and connects the widgets but reads no data: the caller sets EmailAdress after
// construction, so the loading waits for the first show.
frm07EMailAdress::frm07EMailAdress(QWidget* owner) : QDialog(OwnerOrMainWindow(owner)) {
  setObjectName(QStringLiteral("frm07EMailAdress"));
  setWindowTitle(QStringLiteral("Lista de Endereços"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  TBar = new QToolBar(this);
  TBar->setObjectName(QStringLiteral("TBar"));
  TBar->setIconSize(QSize(24, 24));
  for (const BotaoBarraDef& b : kBotoesBarra) {
    if (!b.chave) {
      TBar->addSeparator();
      continue;
    }
    QAction* a = TBar->addAction(QString::fromUtf8(b.dica));
    a->setToolTip(QString::fromUtf8(b.dica));
    qx::desktop::SetButtonKey(a, QString::fromLatin1(b.chave));
    const QString chave = QString::fromLatin1(b.chave);
    connect(a, &QAction::triggered, this, [this, chave] { TBar_ButtonClick(chave); });
  }
  // a button of the default style, with its picture, that stays pressed while the group box shows
  QAction* agrupar = BotaoBarra(QStringLiteral("AGRUPAR"));
  agrupar->setCheckable(true);
  qx::desktop::SetButtonStyle(agrupar, qx::desktop::tbrDefault);
  raiz->addWidget(TBar);

  auto* fundo = new QFrame(this);
  fundo->setObjectName(QStringLiteral("lblFundo"));
  fundo->setFrameShape(QFrame::StyledPanel);
  auto* corpo = new QVBoxLayout(fundo);
  raiz->addWidget(fundo, 1);
  QMargins m = raiz->contentsMargins();
  raiz->setContentsMargins(6, m.top(), 6, 8);

  auto* linhaListas = new QHBoxLayout;
  auto* Label1 = new QLabel(QStringLiteral(" Lista de mail's"), fundo);
  Label1->setFrameShape(QFrame::Panel);
  Label1->setFrameShadow(QFrame::Sunken);
  Listas = new QXDtCombo(fundo);
  Listas->setObjectName(QStringLiteral("Listas"));
  // These names must be set before Form_Load calls Preencher. The key field holds the list's query
  // text, which CarregarListaEnderecos gets back through Chave() and runs.
  Listas->Tabela = QStringLiteral("ListaMail");
  Listas->CampoDescricao = QStringLiteral("DescLista");
  Listas->CampoCodigo = QStringLiteral("IdLista");
  Listas->CampoChave = QStringLiteral("SQLLISTA");
  Listas->setMinimumWidth(160);
  Command1 = new QPushButton(fundo);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setIcon(qx::desktop::ThemeIcon(QStringLiteral("go-down")));
  Command1->setToolTip(QStringLiteral("Carregar a lista"));
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
  // this one from another control.
  Command1->setAutoDefault(false);
  linhaListas->addWidget(Label1);
  linhaListas->addWidget(Listas, 1);
  linhaListas->addWidget(Command1);
  corpo->addLayout(linhaListas);

  auto* meio = new QHBoxLayout;
  frBase = new QFrame(fundo);
  frBase->setObjectName(QStringLiteral("frBase"));
  auto* base = new QVBoxLayout(frBase);
  base->setContentsMargins(0, 0, 0, 0);
  ChkTodos = new QCheckBox(QStringLiteral("Seleccionar todos os endereços"), frBase);
  ChkTodos->setObjectName(QStringLiteral("ChkTodos"));
  GridDados = new qx::grid::GridControl(frBase);
  GridDados->setObjectName(QStringLiteral("GridDados"));
  GridDados->setMinimumSize(200, 120);
  qx::grid::GridLayout& g = GridDados->Layout();
  g.setAllowEdit(false);
  g.setAllowAddNew(false);
  g.setAllowDelete(false);
  g.setRecordNavigator(true);
  g.setRecordNavigatorString(QStringLiteral("Linha:|de"));
  // The group box starts hidden, in step with the AGRUPAR button, which starts unpressed.
  g.setGroupByBoxVisible(false);
  g.setGroupByBoxInfoText(QStringLiteral("Arrastar para aqui a coluna pela qual quer agrupar"));
  base->addWidget(ChkTodos);
  base->addWidget(GridDados, 1);
  meio->addWidget(frBase, 3);

  auto* destinos = new QVBoxLayout;
  const QString textos[3] = {QStringLiteral("&Para >>"), QStringLiteral("&Cc >>"), QStringLiteral("&Bcc >>")};
  // The index means the same everywhere: frame, button, list, m_destino and the address kind
  // passed to the message, with 0 for To, 1 for Cc and 2 for Bcc. The lambda copies i, so each
  // button keeps its own number after the loop.
  for (int i = 0; i < 3; ++i) {
    lblLista[i] = new QFrame(fundo);
    lblLista[i]->setObjectName(QStringLiteral("lblLista%1").arg(i));
    auto* l = new QHBoxLayout(lblLista[i]);
    l->setContentsMargins(2, 2, 2, 2);
    btEnviar[i] = new QPushButton(textos[i], lblLista[i]);
    btEnviar[i]->setObjectName(QStringLiteral("btEnviar%1").arg(i));
    btEnviar[i]->setAutoDefault(false);
    btEnviar[i]->setMinimumWidth(btEnviar[i]->sizeHint().width());
    ListaEnviar[i] = new QListWidget(lblLista[i]);
    ListaEnviar[i]->setObjectName(QStringLiteral("ListaEnviar%1").arg(i));
    ListaEnviar[i]->setMinimumWidth(100);
    // The list widget has no signal for gaining focus or for the Delete key, so eventFilter
    // watches for both.
    ListaEnviar[i]->installEventFilter(this);
    l->addWidget(btEnviar[i], 0, Qt::AlignTop);
    l->addWidget(ListaEnviar[i], 1);
    destinos->addWidget(lblLista[i], 1);
    connect(btEnviar[i], &QPushButton::clicked, this, [this, i] { btEnviar_Click(i); });
  }
  meio->addLayout(destinos, 2);
  corpo->addLayout(meio, 1);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  const QString nomes[2] = {QStringLiteral("Confirmar"), QStringLiteral("Abandonar")};
  const QString icones[2] = {QStringLiteral("SELECCIONAR"), QStringLiteral("SAIR")};
  for (int i = 0; i < 2; ++i) {
    Botao[i] = new QPushButton(qx::desktop::StandardIcon(icones[i]), nomes[i], fundo);
    Botao[i]->setObjectName(QStringLiteral("Botao%1").arg(i));
    Botao[i]->setAutoDefault(false);
    Botao[i]->setMinimumWidth(std::max(110, Botao[i]->sizeHint().width()));
    connect(Botao[i], &QPushButton::clicked, this, [this, i] { Botao_Click(i); });
    botoes->addWidget(Botao[i]);
  }
  corpo->addLayout(botoes);

  // This combo stays hidden. It carries the choice of saved view between m_vista, the views dialog
  // and cbViews_Change.
  cbViews = new qx::desktop::DataCombo(this);
  cbViews->setObjectName(QStringLiteral("cbViews"));
  cbViews->hide();
  // A fixed dialog of 8100 x 6345 twips.
  setFixedSize(8100 / 15, 6345 / 15);

  connect(Listas, &QXDtCombo::focoRecebido, this, &frm07EMailAdress::Listas_GotFocus);
  connect(Command1, &QPushButton::clicked, this, &frm07EMailAdress::Command1_Click);
  connect(cbViews, &qx::desktop::DataCombo::Change, this, &frm07EMailAdress::cbViews_Change);
  connect(GridDados, &qx::grid::GridControl::columnHeaderClicked, this, [this](int coluna) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GridDados->SortByHeaderClick(coluna);
    QApplication::restoreOverrideCursor();
  });
  connect(GridDados, &qx::grid::GridControl::groupHeaderClicked, this, [this](int posicao) {
    qx::grid::GridGroups& grupos = GridDados->Groups();
    // Group positions count from 1; a click reported outside the existing groups is ignored.
    if (posicao < 1 || posicao > grupos.Count()) return;
    qx::grid::GridGroup& grupo = grupos.Item(posicao);
    grupo.setSortOrder(grupo.SortOrder() == qx::grid::SortAscending ? qx::grid::SortDescending : qx::grid::SortAscending);
  });
  // The target is read at the moment of the double click, so it is the list last focused or last
  // sent to. With ChkTodos ticked, a double click sends all the rows, not just the one under the
  // mouse.
  connect(GridDados, &qx::grid::GridControl::doubleClicked, this, [this] { AdicionarSeleccao(m_destino); });
  ConvencoesGrelha::Instalar(this);
}

// The grid is a child widget, deleted by the base class after this class's members are gone. It is
// detached here first, so that it doesn't outlive the recordset it points to.
frm07EMailAdress::~frm07EMailAdress() {
  GridDados->setRecordset(nullptr);
  m_lista.reset();
}

// Gives the first action with this key, or nullptr. Callers in this class use the result without a
// test, so the keys they ask for must be in kBotoesBarra.
QAction* frm07EMailAdress::BotaoBarra(const QString& chave) const {
  for (QAction* a : TBar->actions())
    if (qx::desktop::ButtonKey(a) == chave) return a;
  return nullptr;
}

// Loads before the base class handles the first show, so the window appears already filled. Later
// shows keep the lists as they are.
void frm07EMailAdress::showEvent(QShowEvent* event) {
  if (!m_carregada) Form_Load();
  QDialog::showEvent(event);
}

bool frm07EMailAdress::event(QEvent* event) {
  // This runs for the first activation only. Coming back from a message or a tool dialog also
  // activates the window, and focusing the chooser again would throw away the loaded list through
  // Listas_GotFocus.
  if (event->type() == QEvent::WindowActivate && !m_activada) Form_Activate();
  return QDialog::event(event);
}

void frm07EMailAdress::Form_Load() {
  m_carregada = true;
  // every step passes over its own failure: the window opens whatever fails
  try {
    ConfigurarBarraBotoes(TBar);
  } catch (...) {
  }
  m_activada = false;
  m_strLigacao = Principal::StrLigacao;
  try {
    Listas->Preencher(m_strLigacao);
  } catch (...) {
  }
  Listas->Limpar();
  try {
    // Cursor location and timeouts are set before Open so that they apply to this very connection
    // attempt.
    m_ligacao.setCursorLocation(qx::db::adUseServer);
    m_ligacao.setConnectionTimeout(Principal::TempoLigacao);
    m_ligacao.setCommandTimeout(Principal::TempoComando);
    m_ligacao.Open(m_strLigacao);
  } catch (...) {
  }
  ActivarEnderecos(false);
  m_vista.setIdForm(IdJanela);
  m_vista.setgrelha(GridDados);
  m_vista.setCombo(cbViews);
  // The view object gets the address of m_ligacao. That member is declared before m_vista, so it
  // is destroyed after it.
  m_vista.setAdoCn(&m_ligacao);
  m_vista.setLocalUser(UtilizadorVistas);
  m_vista.setConfImp(false);
  for (int i = 0; i < 3; ++i) {
    ListaEnviar[i]->clear();
    // The message counts its addresses from 1, the list widget from 0.
    if (EmailAdress)
      for (int n = 1; n <= EmailAdress->AdressCount(i); ++n) ListaEnviar[i]->addItem(EmailAdress->GetAdress(i, n));
  }
  ListaEnviar_GotFocus(0);
}

void frm07EMailAdress::Form_Activate() {
  m_activada = true;
  // the chooser takes the focus and moves to its first list
  Listas->setFocus();
  try {
    // Virtual key 40 is the down arrow. It goes to whichever control has the focus, which is why
    // the chooser is focused first.
    Principal::Teclado.PressKeyVK(40, false, false, false);
  } catch (...) {
  }
}

// Going back to the chooser ends the work on the loaded list: its rows are dropped and Command1
// must load a list again. Addresses already sent to the target lists stay.
void frm07EMailAdress::Listas_GotFocus() {
  ActivarEnderecos(false);
  LibertarLista();
}

// The order matters: the grid lets go of the recordset before it is freed. Clearing the columns
// keeps those of one query from staying on for the next.
void frm07EMailAdress::LibertarLista() {
  GridDados->setRecordset(nullptr);
  GridDados->Columns().Clear();
  m_lista.reset();
}

// Switches between the two states: with b true the grid, the send buttons and the grid tools work
// and Command1 is off; with b false it is the reverse. The target lists stay enabled in both, so
// addresses can be deleted from them at any time.
void frm07EMailAdress::ActivarEnderecos(bool b) {
  Command1->setEnabled(!b);
  frBase->setEnabled(b);
  for (QPushButton* bt : btEnviar) bt->setEnabled(b);
  for (QListWidget* l : ListaEnviar) l->viewport()->setBackgroundRole(QPalette::Base);
  GridDados->Layout().setBackColor(b ? kCorJanela : kCorFundo);
  GridDados->Layout().setBackColorBkg(b ? kCorJanela : kCorFundo);
  for (const BotaoBarraDef& d : kBotoesBarra)
    if (d.chave && d.segueArea) BotaoBarra(QString::fromLatin1(d.chave))->setEnabled(b);
}

void frm07EMailAdress::ListaEnviar_GotFocus(int i) {
  m_destino = i;
  // The other frames get a transparent border of the same 2 pixels, so the contents don't shift
  // when the highlight moves. The selector names the frame, which keeps the border off the widgets
  // inside it.
  for (int n = 0; n < 3; ++n)
    lblLista[n]->setStyleSheet(n == i ? QStringLiteral("QFrame#lblLista%1 { border: 2px solid palette(highlight); }").arg(n)
                                      : QStringLiteral("QFrame#lblLista%1 { border: 2px solid transparent; }").arg(n));
}

void frm07EMailAdress::Command1_Click() {
  CarregarListaSeleccionada();
  // When no list was chosen the grid is still disabled, and Qt ignores a focus request to a
  // disabled widget.
  GridDados->setFocus();
}

void frm07EMailAdress::CarregarListaSeleccionada() {
  if (!Listas->Seleccionado()) {
    MostrarMensagem(QStringLiteral("Nenhuma lista de endereços está seleccionada."), TituloEmpresa, 1);
    return;
  }
  // The area is enabled before loading because CarregarListaEnderecos tests frBase: while it is
  // disabled, ConsultaVazia is run instead of the list's query.
  ActivarEnderecos(true);
  CarregarListaEnderecos(true);
}

// Loads the chosen list's rows and returns false if the query fails. With activar true the view
// saved under the list's name is activated first; with false the current view is kept, as
// filtering needs.
bool frm07EMailAdress::CarregarListaEnderecos(bool activar) {
  // Activating a view can set cbViews, whose change would start this load again; the flag makes
  // cbViews_Change ignore it.
  m_aCarregar = true;
  if (activar) m_vista.ActivarVista(qx::vb::Trim(Listas->Descricao()), true);
  QString sql = ConsultaVazia;
  // Asks about frBase within the dialog, so a disabled dialog doesn't count. A list whose query is
  // blank keeps ConsultaVazia.
  if (frBase->isEnabledTo(this)) {
    const QString consulta = ReporAspas(Listas->Chave());
    if (!qx::vb::Trim(consulta).isEmpty()) sql = consulta;
  }
  bool lida = true;
  try {
    auto rs = std::make_unique<qx::db::Recordset>();
    rs->Open(sql, m_ligacao, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    GridDados->setRecordset(rs.get());
    // The previous recordset is freed by this assignment, after the grid has already been given
    // the new one.
    m_lista = std::move(rs);
    // the list's saved view, when it has one, is laid onto its rows
    if (m_vista.Activa()) m_vista.ConfiguraGrelha();
  } catch (const std::exception&) {
    MostrarErro(QStringLiteral("FALHA AO CARREGAR LISTA DE ENDEREÇOS"), 0);
    // A failed load leaves an empty grid, not the rows of the list shown before.
    LibertarLista();
    lida = false;
  }
  m_aCarregar = false;
  return lida;
}

void frm07EMailAdress::cbViews_Change() {
  if (m_aCarregar) return;  // the combo set while a list loads
  m_vista.SetLayout(QVariant(qx::vb::Val(cbViews->BoundText())));
  // The query runs again so that the newly chosen view is laid onto fresh rows.
  if (m_vista.Activa()) CarregarListaEnderecos(true);
}

void frm07EMailAdress::btEnviar_Click(int i) {
  ListaEnviar_GotFocus(i);
  AdicionarSeleccao(i);
}

// Sends the current row or, with ChkTodos ticked, walks the current row from 1 to RecordCount,
// which leaves the grid on its last row. A row without an address shows its message and the walk
// goes on: of 50 rows with 2 blank ones, 48 are offered to the list and 2 messages appear.
void frm07EMailAdress::AdicionarSeleccao(int destino) {
  if (!ChkTodos->isChecked()) {
    AdicionarEndereco(destino);
    return;
  }
  const long linhas = GridDados->RecordCount();
  for (long r = 1; r <= linhas; ++r) {
    GridDados->setRow(r);
    AdicionarEndereco(destino);
  }
}

// Column positions count from 1, so an index of 0 or less means there is no such column. The flag
// lido keeps two cases apart: a column missing or unreadable gives the first message, a null or
// blank value the second.
void frm07EMailAdress::AdicionarEndereco(int destino) {
  QString endereco;
  bool lido = false;
  try {
    if (const int coluna = GridDados->Columns().IndexOf(QStringLiteral("Email")); coluna > 0) {
      const QVariant v = GridDados->Value(coluna);
      endereco = qx::vb::Trim(v.isNull() ? QString() : qx::vb::ToText(v));
      lido = true;
    }
  } catch (...) {
  }
  if (!lido) {
    MostrarMensagem(QStringLiteral("Lista de endereços sem a coluna [EMail] definida."), TituloEmpresa, 4);
    return;
  }
  if (endereco.isEmpty()) {
    MostrarMensagem(QStringLiteral("Endereço de email está vazio."), TituloEmpresa, 4);
    return;
  }
  AdicionarSemRepetir(endereco, destino);
}

// Compares in upper case but keeps the spelling that came first: with "Abc" in the list, "ABC"
// adds nothing. Only the given list is searched, so an address may stand in both To and Cc.
void frm07EMailAdress::AdicionarSemRepetir(const QString& endereco, int destino) {
  QListWidget* lista = ListaEnviar[destino];
  const QString procurado = endereco.toUpper();
  for (int i = 0; i < lista->count(); ++i)
    if (lista->item(i)->text().toUpper() == procurado) return;
  lista->addItem(endereco);
}

// Moves to the first (0), previous (1), next (2) or, for other values, last row. An empty grid is
// left alone.
void frm07EMailAdress::MoverRegisto(int movimento) {
  if (GridDados->RecordCount() < 1) return;
  switch (movimento) {
    case 0: GridDados->MoveFirst(); break;
    case 1: GridDados->MovePrevious(); break;
    case 2: GridDados->MoveNext(); break;
    default: GridDados->MoveLast(); break;
  }
}

// Without a message there is nothing to write back, so either button just closes the window as
// rejected.
void frm07EMailAdress::Botao_Click(int index) {
  if (!EmailAdress) {
    done(QDialog::Rejected);
    return;
  }
  if (index == 0) {
    EmailAdress->setok(true);
    // The lists began as a copy of the message's addresses, so the message is emptied before they
    // are written back. Otherwise an address the user deleted here would remain in it.
    EmailAdress->LimparEnderecos();
    for (int i = 0; i < 3; ++i)
      for (int n = 0; n < ListaEnviar[i]->count(); ++n) EmailAdress->AddAdress(i, ListaEnviar[i]->item(n)->text());
    done(QDialog::Accepted);
  } else {
    EmailAdress->setok(false);
    done(QDialog::Rejected);
  }
}

// Runs the command of a key; an unknown key does nothing.
void frm07EMailAdress::TBar_ButtonClick(const QString& chave) {
  if (chave == QLatin1String("SELECCIONAR")) {
    if (Botao[0]->isEnabled()) Botao_Click(0);
  } else if (chave == QLatin1String("ELIMINAR")) {
    // This empties the lists on screen; the message keeps its addresses until the user confirms.
    for (QListWidget* l : ListaEnviar) l->clear();
  } else if (chave == QLatin1String("COLUNAS")) {
    FerramentasGrelha::Colunas(this, GridDados);
  } else if (chave == QLatin1String("AGRUPAR")) {
    // A click has already flipped the checkable button. Setting it from the result ties it to the
    // group box's real state, also when this method is called from code.
    BotaoBarra(chave)->setChecked(FerramentasGrelha::AlternarGrupos(GridDados));
  } else if (chave == QLatin1String("PROCURAR")) {
    FerramentasGrelha::Procurar(this, GridDados);
  } else if (chave == QLatin1String("FILTRAR")) {
    // the conditions stay in the grid's columns and in the view; the list's own query runs again
    if (FerramentasGrelha::Filtrar(this, GridDados)) {
      // The grid's layout, with the new conditions, goes into the view before the reload. Passing
      // false skips ActivarVista, which would look up the saved view by name again.
      m_vista.setStringLayout(GridDados->LayoutString());
      CarregarListaEnderecos(false);
    }
  } else if (chave == QLatin1String("ORDENAR")) {
    FerramentasGrelha::Ordenar(this, GridDados);
  } else if (chave == QLatin1String("LAYOUT")) {
    // the views dialog saves the view in the database whose lists are shown here
    Principal::StrLigacaoGrelha = m_strLigacao;
    frm2004Layout d(this);
    d.setmyIdForm(IdJanela);
    // The window id, owner code and trimmed list name are those ActivarVista works with, so a view
    // saved here belongs to this list at its next load.
    d.NomeVista = qx::vb::Trim(Listas->Descricao());
    d.bFixa = true;
    d.LocalUser = m_vista.LocalUser();
    d.myGrelha = GridDados;
    d.myObj = cbViews;
    d.exec();
    d.bFixa = false;
  } else if (chave == QLatin1String("MOVETOP")) {
    MoverRegisto(0);
  } else if (chave == QLatin1String("MOVEPREV")) {
    MoverRegisto(1);
  } else if (chave == QLatin1String("MOVENEXT")) {
    MoverRegisto(2);
  } else if (chave == QLatin1String("MOVEBOTTOM")) {
    MoverRegisto(3);
  } else if (chave == QLatin1String("HELP")) {
    QString ficheiro = Principal::FicheiroAjudaGeral;
    MostrarAjuda(this, kContextoAjuda, ficheiro);
  } else if (chave == QLatin1String("SAIR")) {
    done(QDialog::Rejected);
  }
}

// Focus events are noted and still passed on to the list. Delete is consumed here, even with
// nothing selected.
bool frm07EMailAdress::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 3; ++i) {
    if (watched != ListaEnviar[i]) continue;
    if (event->type() == QEvent::FocusIn) {
      ListaEnviar_GotFocus(i);
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
      QListWidget* l = ListaEnviar[i];
      const QList<QListWidgetItem*> escolhidos = l->selectedItems();
      // takeItem hands ownership of the item to the caller, so it must be deleted here.
      if (!escolhidos.isEmpty()) delete l->takeItem(l->row(escolhidos.first()));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
