/*
 * Reads a SQL Server backup file through RESTORE HEADERONLY and RESTORE FILELISTONLY, shows each
 * result in its own list and can restore the database from the same file. Control starts in
 * Form_Load, which must run after Uso and NomeBackup are set: it opens the connection, then either
 * reads at once or waits for a file to be picked. Both paths meet in LerBackup, whose two reads
 * share lerLista. The header read leaves the database name in m_nomeBD, and that name decides
 * whether the restore button appears and which database it replaces.
 */
#include "serveradmin/frmVerBackup.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/vb/DateTime.h"
#include "serveradmin/qx2004ComumAdmSQL.h"

namespace {

// Column widths are given in twips: 1750 becomes 116 pixels, as the integer division drops the
// rest.
constexpr int kTwipsPorPixel = 15;

// Null and invalid values become an empty cell. Dates are formatted separately because QVariant's
// own conversion would give the ISO form.
QString textoValor(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  if (v.typeId() == QMetaType::QDateTime) return qx::vb::GeneralDate(v.toDateTime());
  return v.toString();
}

// The label belongs to pai, which deletes it; the caller still has to place it in a layout.
QLabel* titulo(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setAutoFillBackground(true);
  l->setStyleSheet(QStringLiteral("background-color: palette(dark); color: palette(bright-text); font-weight: bold;"));
  return l;
}

} // namespace

// Builds the widgets only: m_adoCn stays null until Form_Load. The widgets are children of the
// dialog and are deleted with it, so the member pointers need no delete.
frmVerBackup::frmVerBackup(QWidget* owner) : QDialog(OwnerOrMainWindow(owner)) {
  setObjectName(QStringLiteral("frmVerBackup"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QStringLiteral("Conteúdo do Backup"));
  setModal(true);
  setFixedSize(560, 480);

  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  Image1 = new QLabel(this);
  Image1->setPixmap(qx::desktop::ThemeIcon(QStringLiteral("media-tape")).pixmap(32, 32));
  topo->addWidget(Image1);
  lblNomeBAK = new QLabel(QStringLiteral(" BACKUP :"), this);
  lblNomeBAK->setObjectName(QStringLiteral("lblNomeBAK"));
  lblNomeBAK->setFrameShape(QFrame::StyledPanel);
  lblNomeBAK->setAutoFillBackground(true);
  lblNomeBAK->setStyleSheet(QStringLiteral("background-color: white; color: black; padding: 2px;"));
  topo->addWidget(lblNomeBAK, 1);
  btFile = new QPushButton(QStringLiteral("..."), this);
  btFile->setObjectName(QStringLiteral("btFile"));
  btFile->setFixedWidth(32);
  topo->addWidget(btFile);
  raiz->addLayout(topo);

  // "Dados do Backup"
  auto* dados = new QFrame(this);
  dados->setObjectName(QStringLiteral("frDados"));
  auto* ld = new QVBoxLayout(dados);
  ld->setContentsMargins(0, 0, 0, 0);
  // The indices cross: Label2[1] heads Listbackups[0] (the backup sets) and Label2[0] heads
  // Listbackups[1] (the database files). The layout order below depends on this pairing.
  Label2[1] = titulo(QStringLiteral(" Informação geral"), dados);
  Label2[0] = titulo(QStringLiteral(" Conteúdo"), dados);
  for (int i = 0; i < 2; ++i) {
    Listbackups[i] = new QTreeWidget(dados);
    Listbackups[i]->setObjectName(QStringLiteral("Listbackups(%1)").arg(i));
    Listbackups[i]->setRootIsDecorated(false);
    Listbackups[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Listbackups[i]->setColumnCount(0);
  }
  ld->addWidget(Label2[1]);
  ld->addWidget(Listbackups[0], 1);
  ld->addWidget(Label2[0]);
  ld->addWidget(Listbackups[1], 1);
  raiz->addWidget(dados, 1);

  lblErro = new QLabel(this);
  lblErro->setObjectName(QStringLiteral("lblErro"));
  lblErro->setAutoFillBackground(true);
  lblErro->setStyleSheet(QStringLiteral("background-color: #c00000; color: white; font-weight: bold; padding: 2px;"));
  lblErro->hide();
  raiz->addWidget(lblErro);
  Barra = new QProgressBar(this);
  Barra->setObjectName(QStringLiteral("Barra"));
  Barra->setTextVisible(false);
  Barra->setMaximumHeight(10);
  Barra->hide();
  raiz->addWidget(Barra);

  auto* botoes = new QHBoxLayout;
  btForca = new QPushButton(QStringLiteral("Forçar a reposição desta base de dados"), this);
  btForca->setObjectName(QStringLiteral("btForca"));
  btForca->hide();
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  // Push buttons in a QDialog are auto-default, so Enter could otherwise trigger one of them, the
  // forced restore included.
  for (QPushButton* b : {btFile, btForca, CancelButton}) b->setAutoDefault(false);
  botoes->addWidget(btForca);
  botoes->addStretch(1);
  botoes->addWidget(CancelButton);
  raiz->addLayout(botoes);

  connect(btFile, &QPushButton::clicked, this, &frmVerBackup::btFile_Click);
  connect(btForca, &QPushButton::clicked, this, &frmVerBackup::btForca_Click);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The connection closes itself (quietly) as it goes.
frmVerBackup::~frmVerBackup() = default;

void frmVerBackup::Form_Load() {
  lblNomeBAK->setText(NomeBackup);
  Barra->hide();
  btForca->hide();
  m_adoCn = std::make_unique<qx::db::Connection>();
  // Every statement on the connection moves the progress bar; its end hides it; each informational
  // message of the server is shown.
  m_adoCn->WillExecute = [this](const QString&) {
    if (Barra->value() < Barra->maximum()) Barra->setValue(Barra->value() + 1);
  };
  m_adoCn->ExecuteComplete = [this](const QString&, long, const qx::db::Error*) { Barra->hide(); };
  // (the box carries the server's own text: a box that says only "info" tells the user nothing)
  m_adoCn->InfoMessage = [this](const qx::db::Error& e) {
    QX2004RotinasBase::MsgBox(e.Description.trimmed().isEmpty() ? QStringLiteral("info") : e.Description, 0, 0, {}, this);
  };
  try {
    using qx::db::ConnectionString;
    const clsConfig& cfg = Principal::Configuracao;
    // This replaces the program-wide connection string, not a local copy, and the new value stays
    // even when Open fails.
    Principal::StrLigacao = QStringLiteral("DSN=") + ConnectionString::quoteValue(cfg.DnsSQL()) +
                            QStringLiteral(";SERVER=") + ConnectionString::quoteValue(cfg.Server()) +
                            QStringLiteral(";DATABASE=MASTER ") + QStringLiteral(";UID=") +
                            ConnectionString::quoteValue(Principal::UtilizadorActual.CODIGO()) + QStringLiteral(";PWD=") +
                            ConnectionString::quoteValue(Principal::UtilizadorActual.Senha());
    m_adoCn->setCursorLocation(qx::db::adUseClient);
    m_adoCn->setCommandTimeout(Principal::TempoLigacao);
    m_adoCn->setConnectionTimeout(Principal::TempoLigacao);
    m_adoCn->Open(Principal::StrLigacao);
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO LIGAR AO SERVIDOR"), 0);
  }
  // Runs after a failed Open as well. m_adoCn is then closed but not null, so a later read fails
  // at its statement and not at the null test.
  AplicarUso();
}

// Must follow the connection attempt, because the viewing mode reads NomeBackup right here. The
// analysing mode only enables the file button and waits for btFile_Click.
void frmVerBackup::AplicarUso() {
  if (Uso) {
    setWindowTitle(QStringLiteral("Analizar Ficheiro de Backup"));
    lblNomeBAK->setText(QStringLiteral("..."));
    btFile->setEnabled(true);
    btFile->setVisible(true);
    m_contextoAjuda = 10025;
  } else {
    btFile->setEnabled(false);
    btFile->setVisible(false);
    setWindowTitle(QStringLiteral("Ver Conteúdo de Ficheiro de Backup"));
    LerBackup(NomeBackup);
    m_contextoAjuda = 10035;
    btForca->hide();
  }
}

// When the user cancels, the result is false and caminho keeps its value.
bool frmVerBackup::EscolherFicheiro(QString& caminho) {
  QString ficheiro, nome, filtro = QStringLiteral("Ficheiro Backup(*.BAK)|*.Bak|Todos os Ficheiros(*.*)|*.*");
  long indice = 1, flags = 0;
  bool soLeitura = false;
  if (!QX2004CommonDlg::DlgAbrirFicheiro(ficheiro, nome, true, false, soLeitura, true, filtro, indice, QString(),
                                         QString(), QString(), this, flags))
    return false;
  caminho = ficheiro;
  return true;
}

void frmVerBackup::btFile_Click() {
  Barra->hide();
  btForca->hide();
  QString caminho;
  // The old contents go before the dialog opens, so cancelling leaves empty lists and, below, no
  // file or database name either.
  Listbackups[0]->clear();
  Listbackups[1]->clear();
  if (EscolherFicheiro(caminho)) {
    lblNomeBAK->setText(caminho);
    NomeBackup = caminho;
    LerBackup(caminho);
  } else {
    lblNomeBAK->setText(QStringLiteral("..."));
    NomeBackup.clear();
    m_nomeBD.clear();
  }
}

void frmVerBackup::mostrarErro(const QString& texto) {
  lblErro->setText(texto);
  lblErro->show();
}

// FROM DISK is resolved by SQL Server on its own machine, so the path that passes the existence
// test must also be valid, and readable, for the server.
void frmVerBackup::LerBackup(const QString& caminho) {
  if (!QX2004RotinasBase::ExisteFicheiro(caminho)) {
    mostrarErro(QStringLiteral(" Caminho ou Ficheiro não existente!"));
    return;
  }
  // The header is read first because it sets m_nomeBD, and a failure there skips the file list.
  // When both reads work but no database is named, the lists are filled and the restore is not
  // offered.
  if (LerCabecalhoBackup(caminho) && LerFicheirosBackup(caminho)) {
    if (!m_nomeBD.trimmed().isEmpty()) {
      lblErro->hide();
      Barra->hide();
      // Only the analysing mode offers the restore.
      if (Uso) btForca->show();
    }
    return;
  }
  mostrarErro(QStringLiteral(" Ficheiro inválido ou não existe!"));
}

// Runs one RESTORE query and fills Listbackups[lista]. The lists campos, titulos and larguras are
// parallel: position k in each describes the same column, so they must have equal lengths. With
// cabecalho true it also records the database name. Exceptions are reported here and come back as
// false.
bool frmVerBackup::lerLista(int lista, const QString& instrucao, const QStringList& campos, const QStringList& titulos,
                            const QList<int>& larguras, bool cabecalho) {
  QTreeWidget* l = Listbackups[lista];
  l->setEnabled(true);
  try {
    if (!m_adoCn) qx::db::raise(qx::db::Error(qx::db::Error::NotOpen, QStringLiteral("Sem ligação ao servidor.")));
    qx::db::Recordset rs;
    rs.Open(instrucao, *m_adoCn, qx::db::adOpenStatic, qx::db::adLockReadOnly);
    // Cleared only once the statement has succeeded, so a failed query leaves the rows as they
    // were.
    l->clear();
    // The columns of the fields asked for, in the result's field order.
    QList<int> indices;
    QStringList cabecalhos;
    QList<int> colunaLarg;
    QStringList nomesCampo;
    for (int i = 0; rs.State() == qx::db::adStateOpen && i < rs.FieldCount(); ++i) {
      const QString nome = rs.Fields(i).Name();
      // Field names are compared in upper case, so the entries of campos must be upper case. A
      // field that was not asked for gives -1 and gets no column; one asked for but absent from
      // the result is simply not shown.
      const int k = campos.indexOf(nome.toUpper());
      if (k < 0) continue;
      indices << i;
      cabecalhos << titulos[k];
      colunaLarg << larguras[k];
      nomesCampo << nome.toUpper();
    }
    // Keeps at least one column even when no field matched.
    l->setColumnCount(qMax(1, int(cabecalhos.size())));
    l->setHeaderLabels(cabecalhos);
    for (int c = 0; c < colunaLarg.size(); ++c) l->setColumnWidth(c, colunaLarg[c] / kTwipsPorPixel);
    // Emptied before the rows are read, so a header without rows leaves no name from an earlier
    // file.
    if (cabecalho) m_nomeBD.clear();
    bool primeira = true;
    while (rs.State() == qx::db::adStateOpen && !rs.Eof()) {
      auto* item = new QTreeWidgetItem;
      for (int c = 0; c < indices.size(); ++c) {
        QString v = textoValor(rs.Value(indices[c])).trimmed();
        if (cabecalho) {
          // The database's name as the backup holds it: the restore names that database.
          if (primeira && nomesCampo[c] == QLatin1String("DATABASENAME")) m_nomeBD = v;
          // Only the displayed text is upper-cased; m_nomeBD has already taken the original
          // spelling.
          v = v.toUpper();
        } else if (nomesCampo[c] == QLatin1String("TYPE")) {
          // D is shown as Dados; every other type, such as L, is shown as Log.
          v = v == QLatin1String("D") ? QStringLiteral("Dados") : QStringLiteral("Log");
        }
        item->setText(c, v);
      }
      l->addTopLevelItem(item);
      if (primeira) l->setCurrentItem(item);
      primeira = false;
      rs.MoveNext();
    }
    l->header()->setVisible(true);
    return true;
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO LER BACKUP"), 0);
    return false;
  }
}

// HEADERONLY returns one row per backup set, so a file holding three backups gives three rows, and
// the first one names the database.
bool frmVerBackup::LerCabecalhoBackup(const QString& caminho) {
  return lerLista(0,
                  QStringLiteral(" RESTORE HEADERONLY ") + QStringLiteral(" FROM DISK = ") +
                      QX2004RotinasBase::FormatarUnicodeSQL(caminho) + QStringLiteral(";"),
                  {QStringLiteral("DATABASENAME"), QStringLiteral("BACKUPSTARTDATE"), QStringLiteral("BACKUPFINISHDATE")},
                  {QStringLiteral("Base de Dados "), QStringLiteral("Início"), QStringLiteral("Fim")}, {1750, 2100, 2100},
                  true);
}

// Passing false for cabecalho keeps the name that the header read has just stored in m_nomeBD.
bool frmVerBackup::LerFicheirosBackup(const QString& caminho) {
  return lerLista(1,
                  QStringLiteral(" RESTORE FILELISTONLY ") + QStringLiteral(" FROM DISK = ") +
                      QX2004RotinasBase::FormatarUnicodeSQL(caminho) + QStringLiteral(";"),
                  {QStringLiteral("LOGICALNAME"), QStringLiteral("PHYSICALNAME"), QStringLiteral("TYPE")},
                  {QStringLiteral("Nome"), QStringLiteral("Localização"), QStringLiteral("Tipo")}, {1750, 3500, 850}, false);
}

// False means either that the user refused or that an error was already shown; the caller cannot
// tell which. The connection has to be on master, as SQL Server will not restore over a database
// that is in use, even by this same connection.
bool frmVerBackup::ReporBackup(const QString& nomeBD, const QString& caminho) {
  try {
    if (!m_adoCn) qx::db::raise(qx::db::Error(qx::db::Error::NotOpen, QStringLiteral("Sem ligação ao servidor.")));
    // A database of that name is replaced only when the user says so.
    {
      // The inner block ends the recordset before RESTORE runs on the same connection.
      qx::db::Recordset rs;
      rs.Open(QStringLiteral("SELECT NAME FROM MASTER..SYSDATABASES WHERE NAME = ") +
                  QX2004RotinasBase::FormatarUnicodeSQL(nomeBD),
              *m_adoCn, qx::db::adOpenStatic, qx::db::adLockReadOnly);
      const bool existe = rs.State() == qx::db::adStateOpen && !rs.Eof();
      rs.Close();
      if (existe && !QX2004RotinasBase::MostrarMensagem(
                        QStringLiteral("A base de dados %1 já existe no servidor e será substituída pelo conteúdo "
                                       "do backup.\nDeseja continuar?")
                            .arg(nomeBD),
                        QX2004RotinasBase::TituloEmpresa, 5, 0, this))
        return false;
    }
    // Set up only after the question, so a refusal never shows the bar. It starts at 0 and
    // WillExecute moves it one step per statement.
    Barra->setMaximum(100);
    Barra->setValue(0);
    Barra->show();
    // The name goes in as an identifier, so a]b becomes [a]]b], while the path goes in as a string
    // literal. Without a FILE option SQL Server restores the first backup set, the one m_nomeBD
    // was taken from.
    m_adoCn->Execute(QStringLiteral("RESTORE DATABASE ") + qx2004ComumAdmSQL::Identificador(nomeBD) +
                     QStringLiteral(" FROM DISK = ") + QX2004RotinasBase::FormatarUnicodeSQL(caminho) +
                     QStringLiteral(" WITH REPLACE"));
    return true;
  } catch (...) {
    Barra->hide();
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO REPOR BASE DE DADOS"), 0);
    return false;
  }
}

void frmVerBackup::btForca_Click() {
  btForca->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The path comes from the label, where btFile_Click put it. ReporBackup turns its exceptions
  // into false, so the wait cursor set above is restored on failure too.
  const bool reposta = ReporBackup(m_nomeBD, lblNomeBAK->text());
  QApplication::restoreOverrideCursor();
  if (reposta) {
    QX2004RotinasBase::MostrarMensagem(QStringLiteral("REPOSIÇÃO DE BASE DE DADOS COMPLETA."),
                                       QX2004RotinasBase::TituloEmpresa, 1, 0, OwnerOrMainWindow(nullptr));
  } else {
    // Nothing was restored (refused, or the server failed): the user may try again.
    btForca->setEnabled(true);
  }
}

// The help file is set on each activation because it is a program-wide setting. F1 opens the topic
// AplicarUso chose for the current mode, and returning true stops the key from going further.
bool frmVerBackup::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjuda);
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    QX2004RotinasBase::MostrarAjuda(this, m_contextoAjuda);
    return true;
  }
  return QDialog::event(event);
}
