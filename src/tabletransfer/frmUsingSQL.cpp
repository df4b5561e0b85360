/*
 * Runs T-SQL typed by the user against one chosen database and shows selected rows in an editable
 * grid. Mostrar keeps a single window and loads the database names over a short-lived connection.
 * Choosing a name opens m_adoCn on that database and, while chkTrans is unticked, starts a
 * transaction; Command3 commits it and Command4 rolls it back, and each then starts the next. The
 * controls are enabled only around an open database, through ActivarControlos. Returning to the
 * list or closing the window discards uncommitted work, and the grid must release its recordset
 * before the connection closes.
 */
#include "tabletransfer/frmUsingSQL.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ActivacaoJanela.h"
#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "gridviews/frm2004Preview.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/grid/GridControl.h"
#include "platform/vb/Conversions.h"

using namespace qx::db;

// A QPointer turns null by itself when the window is destroyed, so Mostrar then builds a new one
// instead of using a dead pointer.
QPointer<frmUsingSQL> frmUsingSQL::s_instancia;

namespace {

const QString Titulo = QStringLiteral("Utilizar T-SQL");
constexpr int kTwips = 15;  // twips per pixel

// Whole-number division drops any remainder: 375 twips give 25 pixels and 795 give 53.
int px(int twips) { return twips / kTwips; }

// The hourglass while a step runs.
struct Ampulheta {
  // Override cursors stack in Qt, so each set needs one restore. Tying the pair to a scope keeps
  // the count right when a step throws.
  Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Ampulheta() { QApplication::restoreOverrideCursor(); }
};

QToolButton* botaoImagem(QWidget* pai, const QIcon& icone, const QString& dica, QSize tamanho) {
  auto* b = new QToolButton(pai);
  b->setIcon(icone);
  b->setToolTip(dica);
  b->setFixedSize(tamanho);
  // The picture is 6 pixels smaller than the button each way, so a 33-pixel tool button carries a
  // 27-pixel icon.
  b->setIconSize(tamanho - QSize(6, 6));
  return b;
}

QPushButton* botaoGrande(QWidget* pai, const QString& texto, const QString& chaveImagem, int largura) {
  auto* b = new QPushButton(texto, pai);
  b->setIcon(qx::desktop::StandardIcon(chaveImagem));
  b->setIconSize(QSize(24, 24));
  // Never narrower than its caption and picture, whatever the window's size.
  b->setMinimumSize(std::max(px(largura), b->sizeHint().width()), px(795));
  b->setAutoDefault(false);
  return b;
}

} // namespace

frmUsingSQL::frmUsingSQL(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmUsingSQL"));
  ActivacaoJanela::AjudaAoActivar(this, Principal::FicheiroAjuda);
  setWindowTitle(Titulo);
  setWindowIcon(qx::desktop::StandardIcon(QStringLiteral("SQL")));
  // Closing destroys the object as well, which is what clears s_instancia and lets the next
  // Mostrar start afresh.
  setAttribute(Qt::WA_DeleteOnClose);

  // ---- the top row: the two run buttons, save, cancel, close, the connection frame, the history
  Command1 = new QPushButton(QStringLiteral("&SELECT"), this);
  Command2 = new QPushButton(QStringLiteral("&EXECUTE"), this);
  for (QPushButton* b : {Command1, Command2}) {
    b->setMinimumSize(std::max(px(1815), b->sizeHint().width()), px(375));
    b->setAutoDefault(false);
  }
  Command3 = botaoGrande(this, QStringLiteral("&Gravar Alterações"), QStringLiteral("GRAVAR"), 1545);
  Command4 = botaoGrande(this, QStringLiteral("&Anular Alterações"), QStringLiteral("ANULAR"), 1605);
  Command5 = botaoGrande(this, QStringLiteral("&Terminar"), QStringLiteral("SAIR"), 1305);

  FrLigar = new QFrame(this);
  FrLigar->setObjectName(QStringLiteral("FrLigar"));
  FrLigar->setFrameShape(QFrame::StyledPanel);
  ListaBDS = new QComboBox(FrLigar);
  ListaBDS->setObjectName(QStringLiteral("ListaBDS"));
  ListaBDS->setEditable(false);
  ListaBDS->setToolTip(QStringLiteral("Seleccionar Base de Dados"));
  ListaBDS->setMinimumWidth(px(2475));
  {
    QPalette p = ListaBDS->palette();
    p.setColor(QPalette::Button, QColor(0xFF, 0xFF, 0xC0));
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xC0));
    ListaBDS->setPalette(p);
  }
  TimeOut = new QSpinBox(FrLigar);
  TimeOut->setObjectName(QStringLiteral("TimeOut"));
  // The spin box clamps what is put into it, so a configured time-out outside 0 to 99999 is
  // brought to the nearer end.
  TimeOut->setRange(0, 99999);
  TimeOut->setButtonSymbols(QAbstractSpinBox::NoButtons);
  TimeOut->setMinimumWidth(px(615));
  btTime = botaoImagem(FrLigar, qx::desktop::ThemeIcon(QStringLiteral("appointment-soon")),
                       QStringLiteral("Modificar Time-Out"), QSize(px(585), px(375)));
  // Ticked means that transactions are ignored. The rest of the code asks Transaccoes(), which
  // returns the opposite of this box.
  chkTrans = new QCheckBox(FrLigar);
  chkTrans->setObjectName(QStringLiteral("chkTrans"));
  chkTrans->setToolTip(QStringLiteral("Ignorar Transações nos comandos T-SQL"));
  auto* ligar = new QHBoxLayout(FrLigar);
  ligar->setContentsMargins(6, 4, 6, 4);
  ligar->addWidget(ListaBDS, 1);
  ligar->addWidget(TimeOut);
  ligar->addWidget(btTime);
  ligar->addWidget(chkTrans);

  Command6 = botaoImagem(this, qx::desktop::ThemeIcon(QStringLiteral("edit-paste")), QStringLiteral("Inserir Comando"),
                         QSize(px(375) + 4, px(315) + 4));
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  Combo1->setInsertPolicy(QComboBox::NoInsert);
  Combo1->setToolTip(QStringLiteral("Lista dos últimos comandos utilizados"));
  Combo1->setMinimumWidth(px(3585));

  auto* topo = new QHBoxLayout;
  auto* correr = new QVBoxLayout;
  correr->addWidget(Command1);
  correr->addWidget(Command2);
  topo->addLayout(correr);
  topo->addWidget(Command3);
  topo->addWidget(Command4);
  topo->addWidget(Command5);
  auto* direita = new QVBoxLayout;
  direita->addWidget(FrLigar);
  auto* historia = new QHBoxLayout;
  historia->addWidget(Command6);
  historia->addWidget(Combo1, 1);
  direita->addLayout(historia);
  topo->addLayout(direita, 1);

  // ---- the SQL text with the table and column lists beside it
  TxtSQL = new QPlainTextEdit(this);
  TxtSQL->setObjectName(QStringLiteral("TxtSQL"));
  TxtSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  TxtSQL->setFixedHeight(px(1575));
  TxtSQL->setMinimumWidth(px(3000));
  frBD = new QFrame(this);
  frBD->setObjectName(QStringLiteral("frBD"));
  frBD->setFixedSize(px(2235), px(1575));
  ListaTabelas = new QComboBox(frBD);
  ListaTabelas->setObjectName(QStringLiteral("ListaTabelas"));
  ListaTabelas->setEditable(true);
  ListaTabelas->setInsertPolicy(QComboBox::NoInsert);
  ListaCampos = new QListWidget(frBD);
  ListaCampos->setObjectName(QStringLiteral("ListaCampos"));
  auto* bd = new QVBoxLayout(frBD);
  bd->setContentsMargins(0, 0, 0, 0);
  bd->setSpacing(1);
  bd->addWidget(ListaTabelas);
  bd->addWidget(ListaCampos, 1);
  auto* meio = new QHBoxLayout;
  meio->addWidget(TxtSQL, 1);
  meio->addWidget(frBD);

  // ---- the grid tools, the templates and the help
  const char* const dicas[7] = {"Modificar Colunas", "Activar/Desligar Caixa de Grupos", "Pre-Visualizar grelha",
                                "Campos de Ordenação", "Pesquisar", "Inserir Novo Registo", "Imprimir Lista de Campos"};
  // Runs parallel to the tool tips: entry i of both arrays describes Botao[i], and the same i is
  // passed to FerramentaGrelha, so reordering one means reordering all three.
  const char* const imagens[7] = {"COLUNAS", "GRUPOS", "PREVIEWGR", "ORDENAR", "PROCURAR", "NOVO", "IMPRIMIR"};
  auto* ferramentas = new QHBoxLayout;
  for (int i = 0; i < 7; ++i) {
    Botao[i] = botaoImagem(this, qx::desktop::StandardIcon(QString::fromLatin1(imagens[i])), QString::fromUtf8(dicas[i]),
                           QSize(px(495), px(495)));
    Botao[i]->setObjectName(QStringLiteral("Botao%1").arg(i));
    ferramentas->addWidget(Botao[i]);
    connect(Botao[i], &QToolButton::clicked, this, [this, i] { FerramentaGrelha(i); });
  }
  ferramentas->addSpacing(12);
  Command7 = botaoImagem(this, qx::desktop::ThemeIcon(QStringLiteral("edit-paste")), QStringLiteral("Inserir Comando"),
                         QSize(px(375) + 4, px(315) + 4));
  ListaSQL = new QComboBox(this);
  ListaSQL->setObjectName(QStringLiteral("ListaSQL"));
  ListaSQL->setEditable(true);
  ListaSQL->setInsertPolicy(QComboBox::NoInsert);
  ListaSQL->setToolTip(QStringLiteral("Lista Alguns Comandos em T-SQL "));
  ListaSQL->setMinimumWidth(px(3585));
  btHelp = botaoImagem(this, qx::desktop::StandardIcon(QStringLiteral("HELP")), QString(), QSize(px(375) + 4, px(315) + 4));
  ferramentas->addWidget(Command7);
  ferramentas->addWidget(ListaSQL, 1);
  ferramentas->addWidget(btHelp);

  grelha = new qx::grid::GridControl(this);
  grelha->setObjectName(QStringLiteral("grelha"));
  grelha->Layout().setRecordNavigator(true);
  grelha->Layout().setRowHeaders(true);
  grelha->Layout().setMultiSelect(true);
  grelha->Layout().setAllowDelete(true);

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(px(120), px(60), px(120), px(240));
  raiz->addLayout(topo);
  raiz->addLayout(meio);
  raiz->addLayout(ferramentas);
  raiz->addWidget(grelha, 1);

  // ---- events
  connect(ListaBDS, &QComboBox::activated, this, [this](int i) { EscolherBaseDados(ListaBDS->itemText(i)); });
  // This signal also comes from changes made in code, whereas activated comes from the user's
  // choice alone. A new name first switches the controls off here, and EscolherBaseDados switches
  // them on again once the database is open.
  connect(ListaBDS, &QComboBox::currentTextChanged, this, [this] {
    // The enabled SQL box serves as the sign that a database is in use; without the test, the
    // lists would be cleared again for nothing.
    if (TxtSQL->isEnabled()) ActivarControlos(false);
  });
  ListaBDS->installEventFilter(this);
  connect(btTime, &QToolButton::clicked, this, &frmUsingSQL::AplicarTempo);
  connect(chkTrans, &QCheckBox::clicked, this, &frmUsingSQL::MudarTransaccoes);
  connect(Command1, &QPushButton::clicked, this, &frmUsingSQL::ExecutarSelect);
  connect(Command2, &QPushButton::clicked, this, &frmUsingSQL::ExecutarComando);
  connect(Command3, &QPushButton::clicked, this, &frmUsingSQL::GravarAlteracoes);
  connect(Command4, &QPushButton::clicked, this, &frmUsingSQL::AnularAlteracoes);
  // the frame inside the main window closes, and the window with it
  connect(Command5, &QPushButton::clicked, this, [this] {
    if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget())) moldura->close();
    else close();
  });
  connect(Command6, &QToolButton::clicked, this, &frmUsingSQL::RecuperarComando);
  connect(ListaTabelas, &QComboBox::activated, this, &frmUsingSQL::CarregarCampos);
  ListaTabelas->installEventFilter(this);
  // In an editable combo box the keys and double clicks go to the inner line edit, so filtering
  // the combo box alone would miss them.
  ListaTabelas->lineEdit()->installEventFilter(this);
  connect(ListaCampos, &QListWidget::itemDoubleClicked, this, &frmUsingSQL::InserirCampo);
  ListaCampos->installEventFilter(this);
  connect(Command7, &QToolButton::clicked, this, &frmUsingSQL::InserirModelo);
  connect(btHelp, &QToolButton::clicked, this, &frmUsingSQL::MostrarAjudaSQL);
  connect(grelha, &qx::grid::GridControl::columnHeaderClicked, this, [this](int coluna) {
    Ampulheta a;
    grelha->SortByHeaderClick(coluna);
  });
  connect(grelha, &qx::grid::GridControl::groupHeaderClicked, this, [this](int posicao) {
    // Group positions count from 1, so 0 and anything above Count() are dropped before Item() is
    // called.
    if (posicao < 1 || posicao > grelha->Groups().Count()) return;
    auto& g = grelha->Groups().Item(posicao);
    // The two directions are opposite numbers, so negating the value turns one into the other: 1
    // becomes -1 and back.
    g.setSortOrder(-g.SortOrder());
  });

  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);
  setTabOrder(Command3, Command4);
  setTabOrder(Command4, Command5);
  setTabOrder(Command5, ListaBDS);
}

// After a normal close Terminar returns at once, because closeEvent has already run it. The child
// widgets still exist while this body runs, so fecharLigacao can still reach the grid.
frmUsingSQL::~frmUsingSQL() {
  Terminar();
  fecharLigacao();
}

frm2004Preview* frmUsingSQL::JanelaPrevisualizar() const { return m_preview.data(); }

QSize frmUsingSQL::sizeHint() const { return QSize(px(12420), px(5790)); }

frmUsingSQL* frmUsingSQL::Instancia() { return s_instancia.data(); }

frmUsingSQL* frmUsingSQL::Mostrar() {
  if (frmUsingSQL* j = s_instancia.data()) {
    // The window may sit inside an MDI frame. It is the frame that has to be maximized and raised
    // then, not the widget within it.
    QWidget* moldura = qobject_cast<QMdiSubWindow*>(j->parentWidget()) ? j->parentWidget() : j;
    moldura->showMaximized();
    moldura->raise();
    j->Activar();
    return j;
  }
  auto* j = new frmUsingSQL;
  // Stored before loading, because loading can show a message box; a call to Mostrar that arrives
  // meanwhile finds this window and does not build a second one.
  s_instancia = j;
  j->Form_Load();
  MainWindowServices* principal = MainWindow();
  QWidget* moldura = principal ? principal->MostrarJanelaFilha(j) : nullptr;
  // With no main window, or none that gives back a frame, the console is shown as a window of its
  // own.
  if (!moldura) moldura = j;
  moldura->showMaximized();
  j->Activar();
  return j;
}

// The console comes in front of the other child windows, now and once more when the loop is back:
// a menu that opened it gives the focus back to the window it was opened over as it closes.
void frmUsingSQL::Activar() {
  auto activar = [this] {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    else activateWindow();
    // The focus goes to the form and not to one of its controls. Given to ListaBDS with this
    // reason, it would count as the user's return to the list and drop the open database.
    setFocus(Qt::OtherFocusReason);
  };
  activar();
  // Passing this as the context cancels the delayed call if the window is destroyed before the
  // event loop gets to it.
  QTimer::singleShot(0, this, activar);
}

// ---- loading and the database list ------------------------------------------------------------------

void frmUsingSQL::Form_Load() {
  if (m_carregada) return;
  m_carregada = true;
  m_adoCn = std::make_unique<Connection>();
  // Choosing a database overwrites the program-wide connection string, so the value found on entry
  // is kept here for Terminar to put back.
  m_ligacaoAnterior = Principal::StrLigacao;
  TimeOut->setValue(Principal::Configuracao.TempoLigar());
  ActivarControlos(false);
  TxtSQL->setPlainText(QStringLiteral("SELECT * FROM ..."));
  Combo1->clear();
  Combo1->addItem(QStringLiteral("Comandos já utilizados..."));
  Combo1->setCurrentIndex(0);
  CarregarComandosSQL();
  // If the names cannot be read, the connection frame stays disabled. No database can then be
  // chosen, and the remaining controls stay off too.
  FrLigar->setEnabled(CarregarBasesDados());
}

// Uses m_adoCn just long enough to read the names and closes it again; EscolherBaseDados later
// opens the same object on the chosen database. Returns false after telling the user of a failure.
bool frmUsingSQL::CarregarBasesDados() {
  try {
    m_adoCn->setCursorLocation(adUseServer);
    m_adoCn->setCommandTimeout(Principal::TempoComando);
    m_adoCn->setConnectionTimeout(Principal::TempoLigacao);
    m_adoCn->Open(Principal::StrLigacao, QString(), QString());
    {
      // A combo box selects its first item as soon as one is added, which would signal a change of
      // text. The signals are held until the index is back at -1, with no database chosen.
      const QSignalBlocker b(ListaBDS);
      ListaBDS->clear();
      Recordset rs;
      rs.Open(QStringLiteral("SELECT NAME FROM MASTER..SYSDATABASES ORDER BY NAME"), *m_adoCn, adOpenKeyset, adLockOptimistic);
      if (rs.State() == adStateOpen)
        for (; !rs.Eof(); rs.MoveNext()) ListaBDS->addItem(qx::vb::ToText(rs.Value(QStringLiteral("NAME"))).trimmed());
      ListaBDS->setCurrentIndex(-1);
    }
    m_adoCn->Close();
    return true;
  } catch (const std::exception&) {
    QX2004RotinasBase::MsgBox(QStringLiteral("FALHA NA LIGAÇÃO AO SERVIDOR"), 0, 1, windowTitle(), this);
    return false;
  }
}

bool frmUsingSQL::Transaccoes() const { return !chkTrans->isChecked(); }

void frmUsingSQL::fecharLigacao() {
  // the grid lets go of the rows before their connection goes
  grelha->setRecordset(nullptr);
  // The old recordset is freed after the grid has let go of it and before its connection closes.
  // Changing this order would leave the grid or the recordset pointing at something already gone.
  m_adoRst.reset();
  // The destructor calls this method too, and an exception leaving a destructor ends the program,
  // so failures to close are dropped.
  try {
    if (m_adoCn && m_adoCn->State() == adStateOpen) m_adoCn->Close();
  } catch (...) {
  }
}

void frmUsingSQL::EscolherBaseDados(const QString& nome) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Switching off first means that a failure at any later step leaves the controls disabled; they
  // come back only after the connection, the transaction and the table list are ready.
  ActivarControlos(false);
  try {
    // The shared string changes before the database is opened and is not put back if opening
    // fails. AplicarTempo later reconnects with whatever it holds.
    Principal::StrLigacao = QX2004RotinasBase::MudarBaseDadosLigacao(Principal::StrLigacao, nome);
    if (m_adoCn->State() == adStateOpen) {
      // Uncommitted work in the previous database is discarded without asking, before its
      // connection is closed.
      if (Transaccoes() && m_adoCn->TransactionLevel() > 0) m_adoCn->RollbackTrans();
      fecharLigacao();
    }
    m_adoCn->setCursorLocation(adUseServer);
    m_adoCn->setConnectionTimeout(TimeOut->value());
    m_adoCn->setCommandTimeout(TimeOut->value());
    m_adoCn->Open(Principal::StrLigacao, QString(), QString());
    // From here on, while chkTrans is unticked, statements and grid edits wait in this transaction
    // until they are saved or undone.
    if (Transaccoes()) m_adoCn->BeginTrans();
    CarregarListaTabelas();
    ActivarControlos(true);
    QApplication::restoreOverrideCursor();
  } catch (const std::exception&) {
    // The hourglass is removed before the message, so the user does not face a dialog under a wait
    // cursor.
    QApplication::restoreOverrideCursor();
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO SELECCIONAR BASE DE DADOS"), 0);
  }
}

// Unsaved work goes without a question: the user chooses a database again to go on.
void frmUsingSQL::SairBaseDados() {
  try {
    if (m_adoCn && m_adoCn->State() == adStateOpen) {
      // The inner handler keeps a failed rollback from skipping fecharLigacao, so the connection
      // is still closed.
      try {
        if (m_adoCn->TransactionLevel() > 0) m_adoCn->RollbackTrans();
      } catch (...) {
      }
      fecharLigacao();
    }
  } catch (...) {
  }
  ActivarControlos(false);
}

// Applies new time-outs by closing the connection and opening it again on the same database.
// Uncommitted work is rolled back and the grid loses its rows, but after success the table list
// and the enabled controls stay as they were.
void frmUsingSQL::AplicarTempo() {
  try {
    // a connection that is not open fails the first step that touches it, and the rest of these
    // steps with it
    if (m_adoCn->State() != adStateOpen)
      qx::db::raise(Error(Error::NotOpen, QStringLiteral("A operação não é permitida com a ligação fechada.")));
    if (Transaccoes() && m_adoCn->TransactionLevel() > 0) m_adoCn->RollbackTrans();
    fecharLigacao();
    // Values under 30 are raised and shown as such: 10 becomes 30, 90 stays. EscolherBaseDados has
    // no such floor and uses the number as it stands in the box.
    if (TimeOut->value() < 30) TimeOut->setValue(30);
    m_adoCn->setConnectionTimeout(TimeOut->value());
    m_adoCn->setCommandTimeout(TimeOut->value());
  } catch (const std::exception&) {
  }
  try {
    m_adoCn->setCursorLocation(adUseServer);
    m_adoCn->Open(Principal::StrLigacao, QString(), QString());
    if (Transaccoes()) m_adoCn->BeginTrans();
  } catch (const std::exception&) {
    // no database is left open: the user chooses one again
    fecharLigacao();
    ActivarControlos(false);
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO APLICAR TIME-OUT"), 0);
  }
}

// The box has already changed when this runs, so Transaccoes() tells the new state. Turning
// transactions off throws away the work not yet saved; turning them on starts a transaction for
// what follows.
void frmUsingSQL::MudarTransaccoes() {
  if (!Transaccoes()) {
    try {
      // The row being edited is dropped before the rollback, so that it is not written afterwards
      // with no transaction to undo it.
      grelha->CancelUpdate();
      if (m_adoCn->TransactionLevel() > 0) m_adoCn->RollbackTrans();
      else qx::db::raise(Error(Error::NotAllowed, QStringLiteral("Não existe nenhuma transacção activa.")));
    } catch (...) {
    }
    Command3->setEnabled(false);
    Command4->setEnabled(false);
  } else {
    Command3->setEnabled(true);
    Command4->setEnabled(true);
    try {
      m_adoCn->BeginTrans();
    } catch (...) {
    }
  }
}

void frmUsingSQL::GravarAlteracoes() {
  if (!Transaccoes()) return;
  // the row being edited in the grid goes with the work it saves
  grelha->Update();
  try {
    m_adoCn->CommitTrans();
  } catch (...) {
  }
  // A commit ends the transaction, so a new one starts at once and later work can still be undone.
  // The separate handler lets this be tried even when the commit failed.
  try {
    m_adoCn->BeginTrans();
  } catch (...) {
  }
}

void frmUsingSQL::AnularAlteracoes() {
  if (!Transaccoes()) return;
  // The unfinished edit is cancelled first; otherwise the grid could still write that row into the
  // transaction begun below.
  grelha->CancelUpdate();
  try {
    m_adoCn->RollbackTrans();
  } catch (...) {
  }
  try {
    m_adoCn->BeginTrans();
  } catch (...) {
  }
}

// ---- running statements --------------------------------------------------------------------------------

void frmUsingSQL::ExecutarSelect() {
  const QString sql = TxtSQL->toPlainText();
  // The new rows are held locally until they are known to be good, so a statement that fails
  // leaves the previous result in the grid.
  auto novo = std::make_unique<Recordset>();
  try {
    // A keyset cursor with pessimistic locking gives rows that can be changed, which editing and
    // deleting in the grid depend on.
    novo->Open(sql, *m_adoCn, adOpenKeyset, adLockPessimistic);
    // A statement that returns no rows leaves the recordset closed. It is treated as an error
    // here, so it reaches neither the grid nor the history.
    if (novo->State() != adStateOpen)
      qx::db::raise(Error(Error::NotOpen, QStringLiteral("A instrução não devolveu registos: não há nada a mostrar na grelha.")));
    grelha->setRecordset(novo.get());
    // This assignment destroys the previous recordset, so it has to come after the grid has been
    // moved to the new one.
    m_adoRst = std::move(novo);
    Combo1->addItem(sql);
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("SELECT Inválido"), 0);
  }
}

void frmUsingSQL::ExecutarComando() {
  const QString sql = TxtSQL->toPlainText();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    // Runs on the same connection as the grid, so with transactions on its effect is saved or
    // undone together with the grid's edits. The returned number is reported as the count of
    // affected rows.
    const long n = m_adoCn->Execute(sql);
    // Only statements that ran without an error enter the history, and one that is run twice
    // appears twice.
    Combo1->addItem(sql);
    QApplication::restoreOverrideCursor();
    QX2004RotinasBase::MsgBox(QStringLiteral("Comando Concluído! Foram afectados ") + QString::number(n) + QStringLiteral(" registos."),
                              0, 1, QStringLiteral("COMANDOS SQL"), this);
  } catch (const std::exception&) {
    QApplication::restoreOverrideCursor();
    QX2004RotinasBase::MostrarErro(QStringLiteral("Falha ao executar o Comando"), 0);
  }
}

// Replaces the whole SQL text rather than inserting at the cursor. Combo1 is editable, so text
// typed there is taken as well as a listed command.
void frmUsingSQL::RecuperarComando() { TxtSQL->setPlainText(Combo1->currentText()); }

// ---- the look of the controls ----------------------------------------------------------------------------

void frmUsingSQL::cor(QWidget* w, bool activo) {
  QPalette p = w->palette();
  // The colour is read from the application's palette and not from the widget's own, so repeated
  // switching returns to the normal background. An inactive control takes the window colour and
  // looks greyed.
  p.setColor(QPalette::Base, QApplication::palette().color(activo ? QPalette::Base : QPalette::Window));
  w->setPalette(p);
}

void frmUsingSQL::ActivarControlos(bool activar) {
  // The lists are emptied only when switching off. EscolherBaseDados fills the tables before it
  // calls this with true, so clearing in both cases would lose them.
  if (!activar) {
    const QSignalBlocker b(ListaTabelas);
    ListaTabelas->clear();
    ListaCampos->clear();
  }
  for (QWidget* w : {static_cast<QWidget*>(ListaTabelas), static_cast<QWidget*>(ListaCampos), static_cast<QWidget*>(TxtSQL),
                     static_cast<QWidget*>(Combo1), static_cast<QWidget*>(ListaSQL)}) {
    w->setEnabled(activar);
    cor(w, activar);
  }
  // FrLigar is deliberately not among the controls switched here: with everything else off, the
  // user still needs it to choose a database.
  frBD->setEnabled(activar);
  TxtSQL->setReadOnly(!activar);
  grelha->setEnabled(activar);
  for (QToolButton* b : Botao) b->setEnabled(activar);
  for (QWidget* w : {static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command6),
                     static_cast<QWidget*>(Command7)})
    w->setEnabled(activar);
  // Saving and undoing need both an open database and transactions: with activar true but chkTrans
  // ticked, the two buttons stay disabled.
  Command3->setEnabled(activar && Transaccoes());
  Command4->setEnabled(activar && Transaccoes());
}

// ---- closing -----------------------------------------------------------------------------------------------

void frmUsingSQL::Terminar() {
  // Both closeEvent and the destructor come through here. The flag keeps the second pass from
  // overwriting the shared connection string again, which other code may have changed in between.
  if (m_fechada) return;
  m_fechada = true;
  Principal::StrLigacao = m_ligacaoAnterior;
  try {
    // The rollback must come before fecharLigacao, while the connection is still open. Unsaved
    // work is dropped without a question.
    if (Transaccoes() && m_adoCn && m_adoCn->State() == adStateOpen && m_adoCn->TransactionLevel() > 0) m_adoCn->RollbackTrans();
  } catch (...) {
  }
  fecharLigacao();
  // From now on the pointer is null, which is why fecharLigacao tests it before asking for its
  // state.
  m_adoCn.reset();
  if (m_preview) m_preview->close();
}

void frmUsingSQL::closeEvent(QCloseEvent* event) {
  Terminar();
  // The close is accepted in every case, so nothing here can keep the window open for unsaved
  // changes.
  event->accept();
}

bool frmUsingSQL::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListaBDS && event->type() == QEvent::FocusIn) {
    // the focus the list had before its own drop-down opened, or before the window was left for
    // another, coming back is not the user returning to the list
    const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
    // Any other reason counts as a return to the list. Pressing Tab on Command5, for example,
    // moves to ListaBDS with the tab reason, which rolls back and closes the open database.
    if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason) SairBaseDados();
  } else if ((watched == ListaTabelas || watched == ListaTabelas->lineEdit()) && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
    // Returning true uses up the key, so the line edit does not act on it as well. Modifiers are
    // not looked at, so Shift+Insert ends here too instead of pasting.
    InserirTabela();
    return true;
  } else if (watched == ListaTabelas->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
    // Only the text part answers to a double click; one on the drop-down arrow belongs to the
    // combo box and keeps its normal effect.
    InserirTabela();
    return true;
  } else if (watched == ListaCampos && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
    InserirTodosCampos();
    return true;
  }
  // Events not used up above, the focus event of ListaBDS included, go on to their widgets as
  // usual.
  return QWidget::eventFilter(watched, event);
}
