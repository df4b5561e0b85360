/*
 * Lets the user choose a desktop database file and tick server tables, then replaces the file with
 * one that holds copies of the ticked tables. The first showing runs Form_Load, which opens the
 * server connection and fills the list. Choosing or creating a file sets m_ficheiroEscolhido, and
 * actualizarOK enables the export only while a file is chosen and a table is ticked. The export
 * reopens the server connection, swaps in an empty file and runs a new cls2004Tabelas for each
 * ticked table between m_servidor and m_access. Both connections are released when the dialog ends
 * or is destroyed.
 */
#include "tabletransfer/frm2004TabExp.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Dao.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "tabletransfer/ProgressoQt.h"
#include "tabletransfer/TabelasJanelas.h"
#include "tabletransfer/cls2004Tabelas.h"

using namespace qx::db;

namespace {
// Used both for a new file and for the empty one that replaces it at export, so a file created
// here keeps its locale.
const QString Localizacao = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");
}

// Only builds and connects the widgets. The caller sets ConnectionSTR after construction, so
// anything that needs the database waits for the first showEvent.
frm2004TabExp::frm2004TabExp(QWidget* owner) : QDialog(OwnerOrMainWindow(owner)) {
  TabelasJanelas::PrepararJanela(this, QStringLiteral("frm2004TabExp"), QStringLiteral("EXPORTAR TABELAS PARA ACCESS"));

  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  lblFile = TabelasJanelas::CriarRotuloFicheiro(this);
  btNewFile = new QToolButton(this);
  btNewFile->setObjectName(QStringLiteral("btNewFile"));
  btNewFile->setIcon(qx::desktop::ThemeIcon(QStringLiteral("document-new")));
  btNewFile->setToolTip(QStringLiteral("Criar Ficheiro do Tipo Microsoft Access"));
  topo->addWidget(lblFile, 1);
  topo->addWidget(btNewFile);
  raiz->addLayout(topo);
  connect(btNewFile, &QToolButton::clicked, this, &frm2004TabExp::btNewFile_Click);

  // CriarCorpo creates the list, bar and buttons; the fields only keep pointers to them. They must
  // be assigned before the connects below, which use them.
  const TabelasJanelas::Corpo corpo = TabelasJanelas::CriarCorpo(this, raiz, QStringLiteral("Exportar Tabelas"));
  Listtabelas = corpo.lista;
  Barra = corpo.barra;
  LBLtAB = corpo.tabela;
  btFile = corpo.ficheiro;
  btSel[0] = corpo.seleccao[0];
  btSel[1] = corpo.seleccao[1];
  OKButton = corpo.ok;
  CancelButton = corpo.cancelar;
  connect(Listtabelas, &QListWidget::itemChanged, this, &frm2004TabExp::actualizarOK);
  connect(btFile, &QPushButton::clicked, this, &frm2004TabExp::BtFile_Click);
  connect(btSel[0], &QPushButton::clicked, this, [this] { marcarTodas(true); });
  connect(btSel[1], &QPushButton::clicked, this, [this] { marcarTodas(false); });
  connect(OKButton, &QPushButton::clicked, this, &frm2004TabExp::ExportarTabelasAccess);
}

// Covers a dialog that is deleted without having gone through done.
frm2004TabExp::~frm2004TabExp() { fecharLigacoes(); }

void frm2004TabExp::showEvent(QShowEvent* event) {
  // Qt sends a show event at every showing, so the flag keeps a later one from reconnecting and
  // clearing the user's ticks.
  if (!m_carregada) Form_Load();
  QDialog::showEvent(event);
}

void frm2004TabExp::Form_Load() {
  // Set before the work, so a load that fails is not tried again at the next showing.
  m_carregada = true;
  if (odbcMDB.trimmed().isEmpty()) odbcMDB = QStringLiteral("RORADO");
  Principal::StrLigacao = ConnectionSTR;
  if (ConnectionTimeCmd < 240) ConnectionTimeCmd = Principal::TempoComando;
  if (ConnectionTimeConn < 240) ConnectionTimeConn = Principal::TempoLigacao;
  QString fonte, servidor, utilizador, senha;
  // Of the parts read from the connection string only the database name is kept, for the caption
  // and NomeBD.
  QX2004RotinasBase::LerLigacao(Principal::StrLigacao, fonte, servidor, m_nomeBD, utilizador, senha);
  setWindowTitle(m_nomeBD + QStringLiteral(" - ") + QStringLiteral("Exportar Tabelas "));
  // These wait for a file: comFicheiro enables the two tick buttons, actualizarOK the export.
  for (QPushButton* b : {btSel[0], btSel[1], OKButton}) b->setEnabled(false);
  {
    const QSignalBlocker b(Listtabelas);
    Listtabelas->clear();
  }
  LigarBaseDados();
}

bool frm2004TabExp::LigarBaseDados() {
  bool lida = false;
  try {
    m_servidor = TabelasJanelas::AbrirLigacao(Principal::StrLigacao, ConnectionTimeConn, ConnectionTimeCmd);
    lida = CarregarTabelasBD();
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO LIGAR À BASE DE DADOS"), 0);
  }
  // Reached by a failed connection and by a failed table query alike, since CarregarTabelasBD
  // reports its own error and returns false.
  if (!lida) {
    for (QPushButton* b : {btFile, btSel[0], btSel[1], OKButton}) b->setEnabled(false);
    lblFile->setText(QStringLiteral("LIGAÇÃO À BASE DADOS NÃO ESTABELECIDA"));
  }
  return lida;
}

bool frm2004TabExp::CarregarTabelasBD() {
  // Filling the list would otherwise emit itemChanged and run actualizarOK for items still being
  // set up.
  const QSignalBlocker b(Listtabelas);
  Listtabelas->clear();
  try {
    Recordset rs;
    // TABLE_TYPE leaves the views out, and the name filter leaves out each table whose name starts
    // with DT.
    rs.Open(QStringLiteral(" SELECT TABLE_NAME AS NOME ") +
                QStringLiteral(" FROM INFORMATION_SCHEMA.TABLES where TABLE_TYPE = 'BASE TABLE' AND TABLE_NAME NOT LIKE 'DT%' ORDER BY TABLE_NAME "),
            *m_servidor, adOpenKeyset, adLockOptimistic);
    QStringList nomes;
    if (rs.State() == adStateOpen)
      for (; !rs.Eof(); rs.MoveNext()) nomes << rs.Value(QStringLiteral("NOME")).toString().trimmed();
    TabelasJanelas::Preencher(Listtabelas, nomes);
    return true;
  } catch (const std::exception&) {
    QX2004RotinasBase::MsgBox(QStringLiteral("FALHA NA LIGAÇÃO À BASE DE DADOS"), 0, 1, windowTitle(), this);
    return false;
  }
}

// Cancelling a file dialog also drops the file chosen before it. The ticks in the list stay and
// count again once another file is chosen.
void frm2004TabExp::semFicheiro() {
  for (QPushButton* b : {btSel[0], btSel[1], OKButton}) b->setEnabled(false);
  lblFile->clear();
  m_ficheiroEscolhido = false;
}

// Leaves OKButton alone, because that depends on the ticks too: callers follow with actualizarOK,
// which reads the flag set here.
void frm2004TabExp::comFicheiro(const QString& caminho) {
  lblFile->setText(caminho);
  btSel[0]->setEnabled(true);
  btSel[1]->setEnabled(true);
  m_ficheiroEscolhido = true;
}

void frm2004TabExp::BtFile_Click() {
  // Disabled while the file dialog is up, so that a second click cannot open another.
  btFile->setEnabled(false);
  QString ficheiro, titulo, filtro = QStringLiteral("Access File(*.mdb)|*.mdb");
  long indice = 1, flags = 0;
  bool soLeitura = false;
  // the file is not opened: the export replaces it whole
  if (QX2004CommonDlg::DlgAbrirFicheiro(ficheiro, titulo, true, false, soLeitura, true, filtro, indice, QString(),
                                        QString(), QString(), this, flags)) {
    comFicheiro(ficheiro);
    actualizarOK();
    Listtabelas->setFocus();
  } else {
    semFicheiro();
  }
  btFile->setEnabled(true);
}

bool frm2004TabExp::EscolherFicheiroNovo(QString& caminho) {
  QString titulo, filtro = QStringLiteral("Ficheiro *.mdb|*.mdb");
  long indice = 1, flags = 0;
  caminho.clear();
  return QX2004CommonDlg::DlgGravarFicheiro(caminho, titulo, true, filtro, indice, QString(),
                                            QStringLiteral("Criar Ficheiro do Tipo Microsoft Access"), QStringLiteral("mdb"),
                                            this, flags);
}

// An existing file is accepted as it stands and is emptied only when the export runs.
bool frm2004TabExp::CriarFicheiroAccess(const QString& caminho) {
  try {
    if (!QFileInfo::exists(caminho)) dao::CreateDatabase(caminho, Localizacao);
    return true;
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO CRIAR FICHEIRO DE ACCESS"), 0);
    return false;
  }
}

void frm2004TabExp::btNewFile_Click() {
  QString caminho;
  // The file is created only if a name was chosen; a cancelled dialog and a failed creation both
  // end with no file.
  if (!EscolherFicheiroNovo(caminho) || !CriarFicheiroAccess(caminho)) {
    semFicheiro();
    return;
  }
  comFicheiro(caminho);
  // A file just created has no tables and ticks nothing. An existing one has its tables ticked, so
  // the export writes them again.
  MarcarTabelasFicheiro(caminho);
  actualizarOK();
  Listtabelas->setFocus();
}

void frm2004TabExp::MarcarTabelasFicheiro(const QString& caminho) {
  try {
    for (const QString& t : TabelasJanelas::SemTabelasSistema(dao::TableDefs(caminho))) {
      // A table that the file holds but the server list lacks is passed over, and the file written
      // by the export will not contain it.
      const int i = TabelasJanelas::PosicaoTabelaLista(Listtabelas, t);
      if (i >= 0) Listtabelas->item(i)->setCheckState(Qt::Checked);
    }
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("Falha ao Ler tabelas"), 0);
  }
}

// The file is made empty by putting a new empty file in its place in one step: it never stands
// half deleted, and the journal the old file may have left goes with it.
bool frm2004TabExp::LimparFicheiroAccess(const QString& caminho) {
  const QFileInfo fi(caminho);
  if (!fi.exists()) return true;
  // The new file must be in the same folder, since a rename is a single step only within one file
  // system. "/dados/x.mdb" is prepared as "/dados/.x.mdb.novo".
  const QString novo = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".novo");
  try {
    // Clears what an interrupted run may have left under this name, so that the database starts
    // out empty.
    QFile::remove(novo);
    dao::CreateDatabase(novo, Localizacao);
    // std::rename replaces an existing target on POSIX systems, whereas QFile::rename refuses to.
    // It takes raw bytes, hence encodeName.
    if (std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0)
      qx::db::raise(Error(Error::Provider, QStringLiteral("Não foi possível substituir o ficheiro '%1'.").arg(QDir::toNativeSeparators(caminho))));
    // Left in place, a journal of the old database could be applied to the new one when it is
    // opened. They go only after the rename has succeeded, because until then they still belong to
    // the old file.
    for (const char* resto : {"-journal", "-wal", "-shm"}) QFile::remove(fi.absoluteFilePath() + QLatin1String(resto));
    return true;
  } catch (const std::exception&) {
    // When creation or the rename failed, only the prepared file is removed and the chosen one is
    // still the old one.
    QFile::remove(novo);
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO LIMPAR FICHEIRO DE ACCESS"), 0);
    return false;
  }
}

// The server connection is opened before the file is touched: a server that cannot be reached
// leaves the file as it was.
void frm2004TabExp::ExportarTabelasAccess() {
  try {
    if (m_servidor && m_servidor->State() == adStateOpen) m_servidor->Close();
    m_servidor = TabelasJanelas::AbrirLigacao(Principal::StrLigacao, ConnectionTimeConn, ConnectionTimeCmd);
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO LIGAR AOS DADOS"), 0);
    return;
  }
  const QString caminho = lblFile->text();
  // LimparFicheiroAccess has already shown its message when it returns false, so the export ends
  // without another.
  if (!LimparFicheiroAccess(caminho)) return;
  try {
    if (m_access && m_access->State() == adStateOpen) m_access->Close();
    m_access = TabelasJanelas::AbrirLigacao(TabelasJanelas::LigacaoFicheiro(odbcMDB, caminho), ConnectionTimeConn,
                                             ConnectionTimeCmd);
    for (int i = 0; i < Listtabelas->count(); ++i) {
      QListWidgetItem* item = Listtabelas->item(i);
      // Moves the selection along the list, over unticked tables too, so the user can see how far
      // the export has come.
      Listtabelas->setCurrentItem(item);
      // A table that fails shows its own message inside the call, and the loop goes on to the next
      // one.
      if (item->checkState() == Qt::Checked) ExportarTabelaAccess(item->text());
    }
    // Releases the file, so that it can be used elsewhere or replaced by another export while the
    // dialog stays open.
    m_access->Close();
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO LIGAR AOS DADOS"), 0);
    return;
  }
  QX2004RotinasBase::MostrarMensagem(QStringLiteral("EXPORTAÇÃO DE TABELAS CONCLUÍDA"), QX2004RotinasBase::TituloEmpresa, 1);
}

void frm2004TabExp::ExportarTabelaAccess(const QString& tabela) {
  try {
    LBLtAB->setText(tabela);
    // The export runs inside a click handler without returning to the event loop, so the label
    // must be drawn at once to show the current table.
    LBLtAB->repaint();
    // A new engine for each table, so no counts, column lists or messages carry over from the one
    // before.
    cls2004Tabelas motor;
    ProgressoCopia::BarraQt barra(Barra, LBLtAB);
    motor.setObjBarra(&barra);
    // The engine gets plain pointers; the dialog keeps ownership, and both connections serve all
    // the tables of one export.
    motor.setAdoOri(m_servidor.get());
    motor.setAdoDest(m_access.get());
    // The engine has to know both kinds of database, because the form of a value's literal depends
    // on source and destination.
    motor.setTipoBDOri(cls2004Tabelas::BDSQLServer);
    motor.setTipoBDDest(cls2004Tabelas::BDAccess);
    repaint();
    if (!motor.OperacaoTabela(tabela, tabela, cls2004Tabelas::OpCopiarTabela))
      QX2004RotinasBase::MsgBox(motor.MsgErro(), 0, 1, windowTitle(), this);
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO EXPORTAR TABELA"), 0);
  }
}

void frm2004TabExp::marcarTodas(bool marcar) {
  TabelasJanelas::MarcarTodas(Listtabelas, marcar);
  actualizarOK();
}

void frm2004TabExp::actualizarOK() {
  // Runs at every tick and after each change of file, so the button follows both conditions: ticks
  // without a file, or a file without ticks, keep it disabled.
  OKButton->setEnabled(m_ficheiroEscolhido && TabelasJanelas::Marcadas(Listtabelas) > 0);
}

// Called from done and again from the destructor, so it has to tolerate connections that are
// already closed.
void frm2004TabExp::fecharLigacoes() {
  TabelasJanelas::FecharLigacao(m_servidor);
  TabelasJanelas::FecharLigacao(m_access);
}

// Accepting and rejecting both pass through here, so the file and the server are released at once
// and not only when the caller deletes the dialog.
void frm2004TabExp::done(int r) {
  fecharLigacoes();
  QDialog::done(r);
}

void frm2004TabExp::keyPressEvent(QKeyEvent* event) {
  // F1 stops here; other keys go on to QDialog, which among other things closes the dialog on
  // Escape.
  if (event->key() == Qt::Key_F1) {
    QString ficheiro = Principal::FicheiroAjudaGeral;
    QX2004RotinasBase::MostrarAjuda(this, 10098, ficheiro);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool frm2004TabExp::event(QEvent* event) {
  // The current help file is shared by the whole program, so it is set again each time this window
  // becomes active. The event still goes on to QDialog.
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjudaGeral);
  return QDialog::event(event);
}
