/*
 * Lists the base tables of one database with tick boxes and either drops the ticked ones or
 * defragments their indexes and then shrinks the database. The first show loads the window: it
 * settles the connection string, opens the window's own connection and fills the list. The two
 * option buttons choose both the query behind the list and the job that Executar runs. Both jobs
 * share the list, the connection and the progress bar, and they run on the window's own thread, so
 * the code repaints by hand to show progress. Database errors are caught here and shown to the
 * user.
 */
#include "serveradmin/frm2004TabManu.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "serveradmin/qx2004ComumAdmSQL.h"

namespace {

const QString Titulo = QStringLiteral("Manutenção de Tabelas");

// Paints at once instead of queuing a paint event: the loops below do not return to the event
// loop, so an ordinary update would stay unseen until they end.
void repintar(QWidget* w) { w->repaint(); }

// Stops at the maximum, because QProgressBar ignores a value outside its range: at 3 of 3 one more
// call leaves it at 3.
void avancar(QProgressBar* b) { b->setValue(qMin(b->value() + 1, b->maximum())); }

} // namespace

// Builds and connects the widgets and touches no database: the caller sets ConnectionSTR after
// construction, so the reading waits for the first show.
frm2004TabManu::frm2004TabManu(QWidget* owner) : QDialog(OwnerOrMainWindow(owner)) {
  setObjectName(QStringLiteral("frm2004TabManu"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QStringLiteral("Manutenção da Base de Dados"));
  setModal(true);
  setFixedSize(560, 420);

  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  Image1 = new QLabel(this);
  Image1->setPixmap(qx::desktop::ThemeIcon(QStringLiteral("applications-system")).pixmap(32, 32));
  LblOperacao = new QLabel(QStringLiteral(" MANUTENÇÃO DE TABELAS"), this);
  LblOperacao->setObjectName(QStringLiteral("LblOperacao"));
  QFont f = LblOperacao->font();
  f.setBold(true);
  LblOperacao->setFont(f);
  topo->addWidget(Image1);
  topo->addWidget(LblOperacao, 1);
  raiz->addLayout(topo);

  // the band behind the two options: a frame, so that it takes the height its options need (a label
  // sizes itself by its own text and would squeeze them out of sight)
  Label1 = new QFrame(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAutoFillBackground(true);
  Label1->setBackgroundRole(QPalette::Midlight);
  auto* opcoes = new QHBoxLayout(Label1);
  OpOperacao[0] = new QRadioButton(QStringLiteral("Remover tabelas temporárias"), Label1);
  OpOperacao[1] = new QRadioButton(QStringLiteral("Optimizar Indíces e Tamanho"), Label1);
  OpOperacao[0]->setChecked(true);
  opcoes->addWidget(OpOperacao[0]);
  opcoes->addWidget(OpOperacao[1]);
  raiz->addWidget(Label1);
  // The signal is clicked and not toggled: a change of option toggles both buttons and would run
  // the query twice. A click on the option already chosen lists the tables again, which drops the
  // ticks.
  for (QRadioButton* o : OpOperacao)
    connect(o, &QRadioButton::clicked, this, &frm2004TabManu::MostrarOperacao);

  ListTabelas = new QListWidget(this);
  ListTabelas->setObjectName(QStringLiteral("ListTabelas"));
  // Names run down in columns: each entry has a cell of 170 by 20 pixels, and a full column wraps
  // into the next.
  ListTabelas->setFlow(QListView::TopToBottom);
  ListTabelas->setWrapping(true);
  ListTabelas->setResizeMode(QListView::Adjust);
  ListTabelas->setGridSize(QSize(170, 20));
  raiz->addWidget(ListTabelas, 1);
  connect(ListTabelas, &QListWidget::itemChanged, this, &frm2004TabManu::actualizarOK);

  Barra = new QProgressBar(this);
  Barra->setTextVisible(false);
  Barra->setMaximumHeight(10);
  Barra->hide();
  raiz->addWidget(Barra);
  lblMsg = new QLabel(this);
  lblMsg->setObjectName(QStringLiteral("lblMsg"));
  raiz->addWidget(lblMsg);

  frIndex = new QFrame(this);
  frIndex->setFrameShape(QFrame::StyledPanel);
  auto* fi = new QVBoxLayout(frIndex);
  lblIndex = new QLabel(frIndex);
  BarIndex = new QProgressBar(frIndex);
  BarIndex->setTextVisible(false);
  BarIndex->setMaximumHeight(10);
  fi->addWidget(lblIndex);
  fi->addWidget(BarIndex);
  frIndex->hide();
  raiz->addWidget(frIndex);

  auto* botoes = new QHBoxLayout;
  btSel[0] = new QPushButton(QStringLiteral("Seleccionar Todas"), this);
  btSel[1] = new QPushButton(QStringLiteral("Anular Seleccção"), this);
  OKButton = new QPushButton(QStringLiteral("Executar"), this);
  CancelButton = new QPushButton(QStringLiteral("Abandonar"), this);
  // QDialog makes its push buttons auto-default, so Enter could press one of them; here that could
  // start a job on the tables.
  for (QPushButton* b : {btSel[0], btSel[1], OKButton, CancelButton}) b->setAutoDefault(false);
  botoes->addWidget(btSel[0]);
  botoes->addWidget(btSel[1]);
  botoes->addStretch(1);
  botoes->addWidget(OKButton);
  botoes->addWidget(CancelButton);
  raiz->addLayout(botoes);
  connect(btSel[0], &QPushButton::clicked, this, [this] { marcarTodas(true); });
  connect(btSel[1], &QPushButton::clicked, this, [this] { marcarTodas(false); });
  connect(OKButton, &QPushButton::clicked, this, &frm2004TabManu::Executar);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The connection closes itself (quietly) as it goes.
frm2004TabManu::~frm2004TabManu() = default;

// A window can be shown more than once. The flag keeps a later show from opening a new connection
// and emptying the list with its ticks.
void frm2004TabManu::showEvent(QShowEvent* event) {
  if (!m_carregada) Form_Load();
  QDialog::showEvent(event);
}

void frm2004TabManu::Form_Load() {
  // Set before the work, so a load that fails is not tried again at the next show.
  m_carregada = true;
  // PrepararJanela opens StrLigacao, not ConnectionSTR. The two are made equal when AppIDInterna()
  // gives 11; with another id the window works on what StrLigacao already holds.
  if (Principal::Aplicacao.AppIDInterna() == 11) Principal::StrLigacao = ConnectionSTR;
  // The bound is strict: 59 becomes 2500 and 60 stays. Both values must be settled before
  // PrepararJanela hands them to the connection.
  if (ConnectionTimeCmd < 60) ConnectionTimeCmd = 2500;
  if (ConnectionTimeConn < 60) ConnectionTimeConn = 2500;
  QString fonte, servidor, utilizador, senha;
  // Of the parts of the string just the database name is kept, for the caption and for the shrink
  // statement in OptimizarTabelas.
  QX2004RotinasBase::LerLigacao(Principal::StrLigacao, fonte, servidor, m_nomeBD, utilizador, senha);
  setWindowTitle(QStringLiteral("Manutenção Tabelas") + QStringLiteral(" - ") + m_nomeBD);
  PrepararJanela();
}

// Gives the window a new connection and a new list. It runs at load and again after a removal, so
// that dropped tables leave the list.
void frm2004TabManu::PrepararJanela() {
  try {
    if (m_ligacao && m_ligacao->State() == qx::db::adStateOpen) m_ligacao->Close();
    m_ligacao = std::make_unique<qx::db::Connection>();
    // These settings go in before Open, since the connection time-out governs the opening itself.
    m_ligacao->setCursorLocation(qx::db::adUseServer);
    m_ligacao->setConnectionTimeout(ConnectionTimeConn);
    m_ligacao->setCommandTimeout(ConnectionTimeCmd);
    m_ligacao->Open(Principal::StrLigacao);
    // A database error while listing does not reach the catch below: listar reports it itself, and
    // the window stays usable.
    MostrarOperacao();
    OKButton->setEnabled(false);
    Barra->hide();
    lblMsg->clear();
  } catch (const std::exception&) {
    // Without a connection none of these has anything to work on. CancelButton stays enabled, so
    // the window can still be left.
    for (QWidget* w : {static_cast<QWidget*>(OpOperacao[0]), static_cast<QWidget*>(OpOperacao[1]),
                       static_cast<QWidget*>(btSel[0]), static_cast<QWidget*>(btSel[1]),
                       static_cast<QWidget*>(OKButton)})
      w->setEnabled(false);
    lblMsg->setText(QStringLiteral("FALHA NA LIGAÇÃO À BASE DE DADOS"));
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO PREPARA ECRÃ"), 0);
  }
}

// Brings the caption line, the list and the selection buttons into step with the chosen option.
// The list is read again from the database.
void frm2004TabManu::MostrarOperacao() {
  if (OpOperacao[1]->isChecked()) {
    LblOperacao->setText(QStringLiteral(" Optimizar indíces de pesquisa nas Tabelas"));
    ListarTabelasOptimizar();
  } else {
    LblOperacao->setText(QStringLiteral(" Remover Tabelas temporárias"));
    ListarTabelasTemporarias();
  }
  // listar leaves the name of the last table it read in this label.
  lblMsg->clear();
  for (QPushButton* b : btSel) {
    b->setVisible(true);
    b->setEnabled(ListTabelas->count() > 0);
  }
}

// A table counts as temporary by the start of its name: ACU, Z_ or MAPAIVA. Z_TESTE is listed,
// CLIENTES is not. Z_ is tested with SUBSTRING because the underscore in a LIKE pattern stands for
// any one character, so 'Z_%' would also take ZONAS. Whether case matters depends on the collation
// of the server's data.
void frm2004TabManu::ListarTabelasTemporarias() {
  listar(QStringLiteral(" SELECT TABLE_NAME AS NOME ") + QStringLiteral(" FROM INFORMATION_SCHEMA.TABLES ") +
             QStringLiteral(" WHERE TABLE_TYPE = 'BASE TABLE' ") + QStringLiteral(" AND TABLE_NAME NOT LIKE 'DT%'") +
             QStringLiteral(" AND ( TABLE_NAME LIKE 'ACU%'") + QStringLiteral(" OR SUBSTRING(TABLE_NAME,1,2) =  'Z_' ") +
             QStringLiteral(" OR TABLE_NAME LIKE 'MAPAIVA%' ) ") + QStringLiteral(" ORDER BY TABLE_NAME "),
         true);
}

// The same prefixes as in ListarTabelasTemporarias, each negated and joined with AND, so no table
// is in both lists. A new temporary prefix has to go into both queries; added to one alone, its
// tables would show up in both lists or in neither.
void frm2004TabManu::ListarTabelasOptimizar() {
  listar(QStringLiteral(" SELECT TABLE_NAME AS NOME ") + QStringLiteral(" FROM INFORMATION_SCHEMA.TABLES ") +
             QStringLiteral(" WHERE TABLE_TYPE = 'BASE TABLE' ") + QStringLiteral(" AND TABLE_NAME NOT LIKE 'DT%'") +
             QStringLiteral(" AND TABLE_NAME NOT LIKE 'ACU%'") + QStringLiteral(" AND SUBSTRING(TABLE_NAME,1,2) <> 'Z_' ") +
             QStringLiteral(" AND TABLE_NAME NOT LIKE 'MAPAIVA%' ") + QStringLiteral(" ORDER BY TABLE_NAME "),
         false);
}

// Refills the list from a query that returns a column NOME, with every entry unticked. A query
// without rows leaves the list empty. The flag temporarias chooses the message shown on failure
// and nothing else.
void frm2004TabManu::listar(const QString& sql, bool temporarias) {
  // Setting the flags and the tick of a new entry fires itemChanged, and actualizarOK would then
  // recount the whole list for each table.
  const QSignalBlocker bloqueio(ListTabelas);
  ListTabelas->clear();
  try {
    // Covers a call made before the load has created the connection. Raised inside the try, it
    // ends in the same message as a database error.
    if (!m_ligacao) qx::db::raise(qx::db::Error(qx::db::Error::NotOpen, QStringLiteral("Sem ligação à base de dados.")));
    qx::db::Recordset rs;
    // A keyset cursor can tell its number of rows, which the bar's maximum needs below; ADO gives
    // -1 for a forward-only one.
    rs.Open(sql, *m_ligacao, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    if (rs.State() != qx::db::adStateOpen || rs.Eof()) return;
    Barra->setMaximum(int(rs.RecordCount()));
    Barra->setValue(0);
    Barra->show();
    while (!rs.Eof()) {
      avancar(Barra);
      const QString nome = rs.Value(QStringLiteral("Nome")).toString().trimmed();
      lblMsg->setText(nome);
      auto* item = new QListWidgetItem(nome, ListTabelas);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
      ListTabelas->setCurrentItem(item);
      repintar(ListTabelas);
      rs.MoveNext();
    }
    ListTabelas->setCurrentRow(0);
    Barra->hide();
  } catch (const std::exception&) {
    Barra->hide();
    if (temporarias)
      QX2004RotinasBase::MsgBox(QStringLiteral("FALHA NA LIGAÇÃO À BASE DE DADOS"), 0, 1, windowTitle(), this);
    else
      QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO LER TABELAS"), 0);
  }
}

int frm2004TabManu::marcadas() const {
  int n = 0;
  for (int i = 0; i < ListTabelas->count(); ++i)
    if (ListTabelas->item(i)->checkState() == Qt::Checked) ++n;
  return n;
}

void frm2004TabManu::actualizarOK() { OKButton->setEnabled(marcadas() > 0); }

// Each entry that changes fires itemChanged and so updates the button; the call at the end covers
// the case where nothing changed.
void frm2004TabManu::marcarTodas(bool marcar) {
  for (int i = 0; i < ListTabelas->count(); ++i) ListTabelas->item(i)->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
  actualizarOK();
}

// Checks the ticks, asks for confirmation and runs the job of the chosen option. Success is
// announced when the job returns true; a job that fails has already shown its own message.
void frm2004TabManu::Executar() {
  const bool optimizar = OpOperacao[1]->isChecked();
  // The state of OKButton does not settle this: listar refills the list with its signals blocked,
  // so a change of option can clear the ticks without a call of actualizarOK.
  if (marcadas() == 0) {
    QX2004RotinasBase::MostrarMensagem(optimizar ? QStringLiteral("Não selecionou tabelas para optimizar")
                                                 : QStringLiteral("Não selecionou tabelas para remover"));
    return;
  }
  if (!optimizar) {
    if (!QX2004RotinasBase::MostrarMensagem(QStringLiteral("Confirma a Remoção destas Tabelas"), Titulo, 3)) return;
    if (RemoverTabelas()) QX2004RotinasBase::MostrarMensagem(QStringLiteral("Operação concluída com sucesso."));
    // The reload follows a failed removal too, because tables dropped before the failure are gone.
    // An error in closing is dropped so that it does not stop the reload.
    try {
      if (m_ligacao) m_ligacao->Close();
    } catch (const std::exception&) {
    }
    PrepararJanela();
  } else {
    // No table goes away in this job, so the list and its ticks stay as they are.
    if (!QX2004RotinasBase::MostrarMensagem(QStringLiteral("Confirma a optimização destas Tabelas"), Titulo, 3)) return;
    if (OptimizarTabelas()) QX2004RotinasBase::MostrarMensagem(QStringLiteral("Operação concluída com sucesso."));
  }
}

// Drops the ticked tables one by one and stops at the first error, with no transaction around
// them. With A, B and C ticked and B failing, A is gone, B and C remain and the result is false.
bool frm2004TabManu::RemoverTabelas() {
  Barra->setMaximum(marcadas());
  Barra->setValue(0);
  Barra->show();
  // Declared outside the try so that the error message can name the table being dropped.
  QString nome;
  try {
    for (int i = 0; i < ListTabelas->count(); ++i) {
      QListWidgetItem* item = ListTabelas->item(i);
      if (item->checkState() != Qt::Checked) continue;
      ListTabelas->setCurrentItem(item);
      nome = item->text();
      lblMsg->setText(nome);
      avancar(Barra);
      // DROP TABLE takes a name and not a text value, so the name goes in as a bracketed
      // identifier; a name with a blank would otherwise break the statement.
      m_ligacao->Execute(QStringLiteral("DROP TABLE ") + qx2004ComumAdmSQL::Identificador(nome));
      repintar(this);
    }
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO REMOVER A TABELA:") + nome, 0);
    Barra->hide();
    lblMsg->clear();
    return false;
  }
  Barra->hide();
  lblMsg->clear();
  return true;
}

// Reads the indexes of each ticked table, defragments them one at a time and shrinks the database
// once at the end. Barra counts tables and BarIndex the indexes of the current table. An error
// ends the job, so later tables and the shrink are not reached.
bool frm2004TabManu::OptimizarTabelas() {
  Barra->setMaximum(marcadas());
  Barra->setValue(0);
  Barra->show();
  frIndex->show();
  BarIndex->setMaximum(1);
  BarIndex->setValue(0);
  QString tabela, indice;
  try {
    qx::db::Recordset rs;
    for (int i = 0; i < ListTabelas->count(); ++i) {
      QListWidgetItem* item = ListTabelas->item(i);
      if (item->checkState() != Qt::Checked) continue;
      tabela = item->text();
      lblMsg->setText(tabela);
      avancar(Barra);
      ListTabelas->setCurrentItem(item);
      repintar(this);
      // One recordset serves all the tables, so the rows of the previous table are closed before
      // the next Open.
      if (rs.State() == qx::db::adStateOpen) rs.Close();
      // the table by its bracketed name, so that a name with an apostrophe, a point, a blank or "]"
      // is the table it names
      rs.Open(QStringLiteral("SELECT * FROM SYSINDEXES WHERE ID = OBJECT_ID(") +
                  QX2004RotinasBase::FormatarUnicodeSQL(qx2004ComumAdmSQL::Identificador(tabela)) +
                  QStringLiteral(") AND INDID > 0 AND INDID < 255 "),
              *m_ligacao, qx::db::adOpenStatic, qx::db::adLockOptimistic);
      // The query takes INDID 1 to 254: 0 is the heap of a table without a clustered index and 255
      // its text and image data, and neither can be defragmented as an index. A table without rows
      // here is passed over.
      if (rs.State() != qx::db::adStateOpen || rs.Eof()) {
        lblIndex->clear();
      } else {
        BarIndex->setMaximum(int(rs.RecordCount()));
        BarIndex->setValue(0);
        while (!rs.Eof()) {
          avancar(BarIndex);
          indice = rs.Value(QStringLiteral("Name")).toString().trimmed();
          lblIndex->setText(indice);
          repintar(lblIndex);
          // Database 0 means the current one of the connection, and the table goes by the id read
          // from the row, so the index name is the one text value to quote.
          m_ligacao->Execute(QStringLiteral("DBCC INDEXDEFRAG( 0, ") +
                             QString::number(rs.Value(QStringLiteral("ID")).toLongLong()) + QStringLiteral(", ") +
                             QX2004RotinasBase::FormatarUnicodeSQL(indice) + QStringLiteral(") WITH NO_INFOMSGS "));
          rs.MoveNext();
        }
      }
      repintar(this);
    }
    // TRUNCATEONLY releases the free space at the end of the data files and moves no pages, so the
    // shrink does not undo the defragmentation above.
    m_ligacao->Execute(QStringLiteral("DBCC SHRINKDATABASE(") + qx2004ComumAdmSQL::Identificador(m_nomeBD) +
                       QStringLiteral(", 20, TRUNCATEONLY)"));
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO OPTIMIZAR A TABELA:") + tabela + QStringLiteral(" no Index [") +
                                       indice + QLatin1Char(']'),
                                   0);
    frIndex->hide();
    return false;
  }
  Barra->hide();
  lblMsg->clear();
  frIndex->hide();
  return true;
}

// F1 is handled here and goes no further; other keys pass to QDialog, which closes the window on
// Esc. The path is handed over as a local copy, so the shared one stays unchanged.
void frm2004TabManu::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    QString ficheiro = Principal::FicheiroAjudaGeral;
    QX2004RotinasBase::MostrarAjuda(this, 10097, ficheiro);
    return;
  }
  QDialog::keyPressEvent(event);
}

// The help file is set at each activation because other windows set their own: frmAttach uses
// FicheiroAjuda.
bool frm2004TabManu::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjudaGeral);
  return QDialog::event(event);
}
