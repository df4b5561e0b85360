/*
 * Fills existing tables of one server database from the tables of the same names in an Access
 * file. Loading takes over the connection string and time-outs, choosing a file lists its tables
 * with tick boxes, and the OK button opens both connections and walks the ticked names. Each table
 * is emptied first or added to, as the visible picture says, inside a transaction that is rolled
 * back when the copy fails. The path shown in lblFile is also the path that is opened, so the
 * label is working state and not just display. Both connections stay open between runs and close
 * with the dialog.
 */
#include "tabletransfer/frm2004TabImp.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Dao.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "tabletransfer/ProgressoQt.h"
#include "tabletransfer/TabelasJanelas.h"
#include "tabletransfer/cls2004Tabelas.h"

using namespace qx::db;

frm2004TabImp::frm2004TabImp(QWidget* owner) : QDialog(OwnerOrMainWindow(owner)) {
  TabelasJanelas::PrepararJanela(this, QStringLiteral("frm2004TabImp"), QStringLiteral("IMPORTAR TABELAS DE ACCESS"));

  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  // the two pictures share one place: replace mode (the default) or append mode
  ImgDelete = new QToolButton(this);
  ImgDelete->setObjectName(QStringLiteral("ImgDelete"));
  ImgDelete->setIcon(qx::desktop::ThemeIcon(QStringLiteral("edit-delete")));
  ImgDelete->setToolTip(QStringLiteral("Substituir os registos das tabelas"));
  ImgAdd = new QToolButton(this);
  ImgAdd->setObjectName(QStringLiteral("ImgAdd"));
  ImgAdd->setIcon(qx::desktop::ThemeIcon(QStringLiteral("list-add")));
  ImgAdd->setToolTip(QStringLiteral("Acrescentar os registos às tabelas"));
  for (QToolButton* b : {ImgDelete, ImgAdd}) {
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    topo->addWidget(b);
  }
  // Exactly one of the two pictures is hidden at a time, and that is the only record of the mode:
  // hiding ImgAdd here makes replace mode the default.
  ImgAdd->hide();
  lblFile = TabelasJanelas::CriarRotuloFicheiro(this);
  topo->addWidget(lblFile, 1);
  raiz->addLayout(topo);
  // A click on the visible picture switches to the other mode, so the replace picture sets false
  // and the append picture sets true.
  connect(ImgDelete, &QToolButton::clicked, this, [this] { setModoSubstituir(false); });
  connect(ImgAdd, &QToolButton::clicked, this, [this] { setModoSubstituir(true); });

  const TabelasJanelas::Corpo corpo = TabelasJanelas::CriarCorpo(this, raiz, QStringLiteral("Importar Tabelas"));
  Listtabelas = corpo.lista;
  Barra = corpo.barra;
  LBLtAB = corpo.tabela;
  btFile = corpo.ficheiro;
  btSel[0] = corpo.seleccao[0];
  btSel[1] = corpo.seleccao[1];
  OKButton = corpo.ok;
  CancelButton = corpo.cancelar;
  connect(Listtabelas, &QListWidget::itemChanged, this, &frm2004TabImp::actualizarOK);
  connect(btFile, &QPushButton::clicked, this, &frm2004TabImp::BtFile_Click);
  connect(btSel[0], &QPushButton::clicked, this, [this] { marcarTodas(true); });
  connect(btSel[1], &QPushButton::clicked, this, [this] { marcarTodas(false); });
  connect(OKButton, &QPushButton::clicked, this, &frm2004TabImp::ImportarTabelasAccess);
}

// Covers a dialog deleted without passing through done().
frm2004TabImp::~frm2004TabImp() { fecharLigacoes(); }

void frm2004TabImp::showEvent(QShowEvent* event) {
  // A dialog that is hidden and shown again keeps its list and settings, because the flag lets the
  // load run once.
  if (!m_carregada) Form_Load();
  QDialog::showEvent(event);
}

void frm2004TabImp::Form_Load() {
  m_carregada = true;
  if (odbcMDB.trimmed().isEmpty()) odbcMDB = QStringLiteral("RORADO");
  // This writes a program-wide value, and ImportarTabelasAccess reads it back from there when it
  // connects to the server.
  Principal::StrLigacao = ConnectionSTR;
  // Long copies need a generous limit: 0 or 100 becomes 240, while 600 stays as the caller set it.
  if (ConnectionTimeCmd < 240) ConnectionTimeCmd = 240;
  if (ConnectionTimeConn < 240) ConnectionTimeConn = 240;
  QString fonte, servidor, utilizador, senha;
  // Splits the connection string into its parts, of which only the database name is kept, for the
  // caption and NomeBD().
  QX2004RotinasBase::LerLigacao(Principal::StrLigacao, fonte, servidor, m_nomeBD, utilizador, senha);
  setWindowTitle(m_nomeBD + QStringLiteral(" - ") + QStringLiteral("Importar Tabelas "));
  esvaziarLista();
}

// isHidden() reports the picture's own flag. isVisible() would also be false while the dialog
// itself is not on screen, and the mode would then read wrongly as append.
bool frm2004TabImp::ModoSubstituir() const { return !ImgDelete->isHidden(); }

void frm2004TabImp::setModoSubstituir(bool substituir) {
  ImgDelete->setVisible(substituir);
  ImgAdd->setVisible(!substituir);
}

// Brings the form back to the state with no tables to import: an empty list, and the two selection
// buttons and OK disabled.
void frm2004TabImp::esvaziarLista() {
  {
    const QSignalBlocker b(Listtabelas);
    Listtabelas->clear();
  }
  for (QPushButton* b : {btSel[0], btSel[1], OKButton}) b->setEnabled(false);
}

void frm2004TabImp::marcarTodas(bool marcar) {
  TabelasJanelas::MarcarTodas(Listtabelas, marcar);
  // The explicit recount keeps OK in step with the ticks, whether or not the helper lets
  // itemChanged through.
  actualizarOK();
}

void frm2004TabImp::actualizarOK() { OKButton->setEnabled(TabelasJanelas::Marcadas(Listtabelas) > 0); }

void frm2004TabImp::BtFile_Click() {
  btFile->setEnabled(false);
  QString ficheiro, titulo, filtro = QStringLiteral("Ficheiro de Access(*.mdb)|*.mdb");
  long indice = 1, flags = 0;
  bool soLeitura = false;
  if (QX2004CommonDlg::DlgAbrirFicheiro(ficheiro, titulo, true, false, soLeitura, true, filtro, indice, QString(),
                                        QString(), QString(), this, flags)) {
    // ImportarTabelasAccess takes the path from this label, so its text must stay the plain file
    // name with nothing added.
    lblFile->setText(ficheiro);
    repaint();
    try {
      // The names are read before the old list is emptied. If reading throws, the handler empties
      // the list, which also disables OK, so the new path cannot be imported with the old file's
      // tables.
      const QStringList tabelas = dao::TableDefs(ficheiro);
      esvaziarLista();
      TabelasJanelas::Preencher(Listtabelas, TabelasJanelas::SemTabelasSistema(tabelas));
      btSel[0]->setEnabled(true);
      btSel[1]->setEnabled(true);
      actualizarOK();
      Listtabelas->setFocus();
    } catch (const std::exception&) {
      esvaziarLista();
      QX2004RotinasBase::MostrarErro(QStringLiteral("Falha ao Ler ficheiro"), 0);
    }
  } else {
    // Cancelling the open dialog also drops the tables listed before, although the label keeps the
    // earlier path.
    esvaziarLista();
  }
  btFile->setEnabled(true);
}

void frm2004TabImp::ImportarTabelasAccess() {
  try {
    // A second run finds the connections of the first still open, so each is closed before it is
    // replaced.
    if (m_servidor && m_servidor->State() == adStateOpen) m_servidor->Close();
    m_servidor = TabelasJanelas::AbrirLigacao(Principal::StrLigacao, ConnectionTimeConn, ConnectionTimeCmd);
    if (m_access && m_access->State() == adStateOpen) m_access->Close();
    m_access = TabelasJanelas::AbrirLigacao(TabelasJanelas::LigacaoFicheiro(odbcMDB, lblFile->text()), ConnectionTimeConn,
                                             ConnectionTimeCmd);
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA NA LIGAÇÃO AO DADOS"), 0);
    return;
  }
  for (int i = 0; i < Listtabelas->count(); ++i) {
    QListWidgetItem* item = Listtabelas->item(i);
    Listtabelas->setCurrentItem(item);
    repaint();
    // A table that fails reports itself and the loop goes on to the next, so the closing message
    // says that the run has ended, not that every table went in.
    if (item->checkState() == Qt::Checked) ImportarTabelaAccess(item->text());
  }
  QX2004RotinasBase::MostrarMensagem(QStringLiteral("IMPORTAÇÃO DE TABELAS CONCLUÍDA"), windowTitle(), 1);
}

void frm2004TabImp::ImportarTabelaAccess(const QString& tabela) {
  LBLtAB->setText(tabela);
  LBLtAB->repaint();
  cls2004Tabelas motor;
  ProgressoCopia::BarraQt barra(Barra, LBLtAB);
  motor.setObjBarra(&barra);
  // The engine gets plain pointers. The form keeps ownership, and both connections must outlive
  // this call.
  motor.setAdoDest(m_servidor.get());
  motor.setAdoOri(m_access.get());
  motor.setTipoBDDest(cls2004Tabelas::BDSQLServer);
  motor.setTipoBDOri(cls2004Tabelas::BDAccess);
  repaint();
  Connection& servidor = *m_servidor;
  // a table without an identity column refuses it, and is imported all the same
  try {
    servidor.Execute(QStringLiteral("SET IDENTITY_INSERT ") + cls2004Tabelas::NomeSQL(tabela) + QStringLiteral(" ON"));
  } catch (const std::exception&) {
  }
  // The level before BeginTrans is the mark for commit and rollback. With 0 here and 1 after a
  // successful start, work is undone until the level is 0 again; if the start failed, the level
  // never rises above the mark and neither step is tried.
  const int nivel = servidor.State() == adStateOpen ? servidor.TransactionLevel() : 0;
  try {
    servidor.BeginTrans();
  } catch (const std::exception&) {
  }
  // Swallows its own errors, because it also runs inside the exception handler below, where a
  // second exception would leave the method before IDENTITY_INSERT is switched off.
  auto desfazer = [&] {
    try {
      while (servidor.State() == adStateOpen && servidor.TransactionLevel() > nivel) servidor.RollbackTrans();
    } catch (const std::exception&) {
    }
  };
  try {
    // The delete belongs to the same transaction as the copy, so a failed import brings the old
    // rows back.
    if (ModoSubstituir()) servidor.Execute(QStringLiteral("DELETE FROM ") + cls2004Tabelas::NomeSQL(tabela));
    QString chave;
    // The engine can fail in two ways, by returning false with its text in MsgErro() or by
    // throwing, and both lead to desfazer.
    if (motor.OperacaoTabela(tabela, tabela, cls2004Tabelas::OpInserirDados, QString(), chave)) {
      if (servidor.TransactionLevel() > nivel) servidor.CommitTrans();
    } else {
      QX2004RotinasBase::MostrarMensagem(motor.MsgErro(), QX2004RotinasBase::TituloEmpresa, 4);
      desfazer();
    }
  } catch (const std::exception&) {
    desfazer();
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO IMPORTAR TABELA"), 0);
  }
  try {
    // SQL Server allows IDENTITY_INSERT to be ON for one table per session at a time. Left on, it
    // would make the same request fail for the next table on this connection.
    servidor.Execute(QStringLiteral("SET IDENTITY_INSERT ") + cls2004Tabelas::NomeSQL(tabela) + QStringLiteral(" OFF"));
  } catch (const std::exception&) {
  }
}

void frm2004TabImp::fecharLigacoes() {
  TabelasJanelas::FecharLigacao(m_servidor);
  TabelasJanelas::FecharLigacao(m_access);
}

// Accepting, rejecting and closing a QDialog all pass through here, so the connections are
// released whichever way the user leaves.
void frm2004TabImp::done(int r) {
  fecharLigacoes();
  QDialog::done(r);
}

void frm2004TabImp::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    QString ficheiro = Principal::FicheiroAjudaGeral;
    QX2004RotinasBase::MostrarAjuda(this, 10099, ficheiro);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool frm2004TabImp::event(QEvent* event) {
  // The current help file is shared by the program's windows, so it is set again each time this
  // one becomes active.
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjudaGeral);
  return QDialog::event(event);
}
