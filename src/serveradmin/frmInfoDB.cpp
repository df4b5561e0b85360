/*
 * Writes a text file with the locations of the ticked databases' files, without detaching them.
 * The first showEvent runs Form_Load, which opens m_ligacao and starts Timer1; its tick fills the
 * list and enables the controls. OK needs both a tick and a file picked in EscolherFicheiro, which
 * keeps the path in lblFicheiro. Confirmar opens a new connection and calls
 * GravarListaLocalizacoes, which takes the path from that label and either completes the whole
 * list or puts the ticks back.
 */
#include "serveradmin/frmInfoDB.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "serveradmin/FicheiroListaBD.h"
#include "serveradmin/qx2004ComumAdmSQL.h"
#include "serveradmin/qx2004ComumSQLDMO.h"

// Shared by all instances and empty until it is assigned; eventFilter tests it first, since
// calling an empty std::function throws.
std::function<void()> frmInfoDB::AbrirListaPasta;

namespace {

// One text for the window title and the confirmation box in Confirmar.
const QString Caption = QStringLiteral("Lista de Localizações das Base de Dados");

QLabel* titulo(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setAutoFillBackground(true);
  l->setStyleSheet(QStringLiteral("background-color: palette(dark); color: palette(bright-text); font-weight: bold;"));
  return l;
}

} // namespace

frmInfoDB::frmInfoDB(QWidget* owner) : QDialog(OwnerOrMainWindow(owner)) {
  setObjectName(QStringLiteral("frmInfoDB"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(Caption);
  setModal(true);
  setFixedSize(520, 520);

  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  Image1 = new QLabel(this);
  Image1->setPixmap(qx::desktop::ThemeIcon(QStringLiteral("drive-multidisk")).pixmap(32, 32));
  Label1 = new QLabel(QStringLiteral("Criar Ficheiro de texto com informação da localização das Base de Dados e que pode "
                                     "ser utilizado com ficheiro para ligações em série"),
                      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setCursor(Qt::PointingHandCursor);
  // QLabel has no clicked signal, so the dialog watches the label's mouse events in eventFilter.
  Label1->installEventFilter(this);
  topo->addWidget(Image1);
  topo->addWidget(Label1, 1);
  raiz->addLayout(topo);

  frBase = new QFrame(this);
  frBase->setObjectName(QStringLiteral("frBase"));
  auto* base = new QVBoxLayout(frBase);
  base->setContentsMargins(0, 0, 0, 0);
  auto* ficheiro = new QHBoxLayout;
  btLoad = new QPushButton(QStringLiteral("..."), frBase);
  btLoad->setFixedWidth(32);
  lblFicheiro = new QLabel(QStringLiteral("..."), frBase);
  lblFicheiro->setObjectName(QStringLiteral("lblFicheiro"));
  lblFicheiro->setAutoFillBackground(true);
  lblFicheiro->setStyleSheet(QStringLiteral("background-color: white; color: black; padding: 2px;"));
  lblFicheiro->setFrameShape(QFrame::StyledPanel);
  ficheiro->addWidget(btLoad);
  ficheiro->addWidget(lblFicheiro, 1);
  base->addLayout(ficheiro);
  Label2[0] = titulo(QStringLiteral(" Lista de Base de dados"), frBase);
  base->addWidget(Label2[0]);
  ListaBD = new QListWidget(frBase);
  ListaBD->setObjectName(QStringLiteral("ListaBD"));
  base->addWidget(ListaBD, 2);
  auto* sel = new QHBoxLayout;
  btSel[0] = new QPushButton(QStringLiteral("Todas"), frBase);
  btSel[1] = new QPushButton(QStringLiteral("Anular"), frBase);
  sel->addWidget(btSel[0]);
  sel->addWidget(btSel[1]);
  sel->addStretch(1);
  base->addLayout(sel);
  Label2[1] = titulo(QStringLiteral(" Informação do Processo"), frBase);
  base->addWidget(Label2[1]);
  InfoMsg = new QTextEdit(frBase);
  InfoMsg->setObjectName(QStringLiteral("InfoMsg"));
  InfoMsg->setReadOnly(true);
  base->addWidget(InfoMsg, 2);
  raiz->addWidget(frBase, 1);

  lblmsg = new QLabel(QStringLiteral(" Carregar lista das Bases de Dados. Aguarde por favor ...."), this);
  lblmsg->setObjectName(QStringLiteral("lblmsg"));
  raiz->addWidget(lblmsg);
  Barra = new QProgressBar(this);
  Barra->setTextVisible(false);
  Barra->setMaximumHeight(10);
  raiz->addWidget(Barra);

  auto* botoes = new QHBoxLayout;
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  // No button becomes the dialog's default, so pressing Enter in the list does not start or cancel
  // anything.
  for (QPushButton* b : {btLoad, btSel[0], btSel[1], OKButton, CancelButton}) b->setAutoDefault(false);
  botoes->addStretch(1);
  botoes->addWidget(OKButton);
  botoes->addWidget(CancelButton);
  raiz->addLayout(botoes);

  Timer1 = new QTimer(this);
  Timer1->setInterval(50);
  Timer1->setSingleShot(true);
  // The server is queried only after showEvent has returned, so the dialog can be painted with its
  // waiting message. ActivarControlos comes second because it looks at how many databases were
  // listed.
  connect(Timer1, &QTimer::timeout, this, [this] {
    Timer1->stop();
    CarregarListaBD();
    ActivarControlos();
  });
  connect(btLoad, &QPushButton::clicked, this, [this] {
    QString c;
    EscolherFicheiro(c);
  });
  connect(ListaBD, &QListWidget::itemChanged, this, &frmInfoDB::actualizarOK);
  // Signals are blocked while the items change, so the ticks are counted once at the end and not
  // once per item. The blocker also silences itemChanged, which is why actualizarOK has to be
  // called by hand.
  auto marcar = [this](bool sim) {
    const QSignalBlocker b(ListaBD);
    for (int i = 0; i < ListaBD->count(); ++i) ListaBD->item(i)->setCheckState(sim ? Qt::Checked : Qt::Unchecked);
    actualizarOK();
  };
  connect(btSel[0], &QPushButton::clicked, this, [marcar] { marcar(true); });
  connect(btSel[1], &QPushButton::clicked, this, [marcar] { marcar(false); });
  connect(OKButton, &QPushButton::clicked, this, &frmInfoDB::Confirmar);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The connection closes itself (quietly) as it goes.
frmInfoDB::~frmInfoDB() = default;

// Loads on the first show only; a later show keeps the list, the ticks and the chosen file.
void frmInfoDB::showEvent(QShowEvent* event) {
  if (!m_carregada) Form_Load();
  QDialog::showEvent(event);
}

// Closes an open connection, then creates and opens a new one. All steps share one try, so a
// failed close also returns false and leaves the old object in m_ligacao. Callers must not use the
// connection after false.
bool frmInfoDB::abrirLigacao() {
  try {
    if (m_ligacao && m_ligacao->State() == qx::db::adStateOpen) m_ligacao->Close();
    m_ligacao = std::make_unique<qx::db::Connection>();
    qx2004ComumAdmSQL::AbrirLigacao(*m_ligacao);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void frmInfoDB::Form_Load() {
  m_carregada = true;
  ListaBD->clear();
  const bool ligado = abrirLigacao();
  // The flag and the "..." in the label belong together: both mean that no file is chosen, and
  // EscolherFicheiro changes them together.
  m_ficheiroEscolhido = false;
  lblFicheiro->setText(QStringLiteral("..."));
  InfoMsg->clear();
  if (!ligado) {
    lblmsg->setText(QStringLiteral("Falha ao abrir ligação..."));
    lblmsg->setAutoFillBackground(true);
    lblmsg->setStyleSheet(QStringLiteral("background-color: red; color: white;"));
  }
  // Off until ActivarControlos has run, so nothing can be confirmed while the list is being
  // filled.
  OKButton->setEnabled(false);
  CancelButton->setEnabled(false);
  frBase->setEnabled(false);
  // Centres the dialog over its owner in screen coordinates. With an owner 1000 wide and a dialog
  // 520 wide the offset is 240; with an owner 400 wide it is -60, so the dialog sticks out equally
  // on both sides.
  if (QWidget* dono = parentWidget(); dono && !isMaximized() && !isMinimized())
    move(dono->mapToGlobal(QPoint((dono->width() - width()) / 2, (dono->height() - height()) / 2)));
  // Without a connection there is nothing to query, so the loading is not scheduled.
  if (ligado) Timer1->start();
}

// Adds the databases that pass both checks, unticked and in the order the server returns them,
// since the query does not sort. An exception stops the loading but goes no further, so the
// timer's handler still reaches ActivarControlos.
void frmInfoDB::CarregarListaBD() {
  try {
    qx::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT NAME FROM MASTER..SYSDATABASES"), *m_ligacao, qx::db::adOpenStatic,
            qx::db::adLockReadOnly);
    if (rs.State() == qx::db::adStateOpen && !rs.Eof()) {
      Barra->setMaximum(int(rs.RecordCount()));
      Barra->setValue(0);
      Barra->show();
      while (!rs.Eof()) {
        Barra->setValue(qMin(Barra->value() + 1, Barra->maximum()));
        const QString nome = rs.Value(QStringLiteral("NAME")).toString().trimmed();
        // The system check comes first and spares those databases the second check, which uses the
        // connection.
        if (!QX2004RotinasBase::BaseDadosSistema(nome) && qx2004ComumSQLDMO::VerificaBDAplicacao(nome, *m_ligacao)) {
          // Keeps the new item's setup from raising itemChanged, which would recount the whole
          // list for each database added.
          const QSignalBlocker b(ListaBD);
          auto* item = new QListWidgetItem(nome, ListaBD);
          item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
          // An item shows a check box only once it has a check state, so the unticked state is set
          // explicitly.
          item->setCheckState(Qt::Unchecked);
          ListaBD->setCurrentItem(item);
        }
        rs.MoveNext();
      }
    }
    ListaBD->setCurrentRow(0);
    Barra->hide();
  } catch (const std::exception&) {
    // the list keeps what it holds
  }
}

// With an empty list frBase stays off, and the file button and selection buttons inside it with
// it; only Cancel is then of use.
void frmInfoDB::ActivarControlos() {
  OKButton->setEnabled(false);
  frBase->setEnabled(ListaBD->count() > 0);
  btSel[0]->setEnabled(true);
  btSel[1]->setEnabled(true);
  CancelButton->setEnabled(true);
  lblmsg->hide();
  Barra->hide();
}

int frmInfoDB::marcadas() const {
  int n = 0;
  for (int i = 0; i < ListaBD->count(); ++i)
    if (ListaBD->item(i)->checkState() == Qt::Checked) ++n;
  return n;
}

// Both conditions are tested together because either can change last: ticks call this through
// itemChanged or the selection buttons, the file through EscolherFicheiro.
void frmInfoDB::actualizarOK() { OKButton->setEnabled(marcadas() > 0 && m_ficheiroEscolhido); }

// Asks for the target file. On success the path goes to caminho and to lblFicheiro. Cancelling
// leaves caminho untouched but drops an earlier choice too: the label returns to "..." and OK goes
// off.
bool frmInfoDB::EscolherFicheiro(QString& caminho) {
  QString ficheiro, nome, filtro = QStringLiteral("Ficheiro(*.txt)|*.txt");
  long indice = 1, flags = 0;
  const bool escolhido = QX2004CommonDlg::DlgGravarFicheiro(ficheiro, nome, true, filtro, indice, QString(),
                                                            QStringLiteral("Indicar nome do ficheiro"), QString(), this, flags);
  if (escolhido) {
    caminho = ficheiro;
    // GravarListaLocalizacoes reads the path back from this label, so the label must hold the full
    // path, neither shortened nor decorated.
    lblFicheiro->setText(ficheiro);
  } else {
    lblFicheiro->setText(QStringLiteral("..."));
  }
  // Must be set before actualizarOK, which reads it.
  m_ficheiroEscolhido = escolhido;
  actualizarOK();
  return escolhido;
}

// Must run before the first database is unticked, because the bar's maximum is the current number
// of ticks: with 4 ticked it ends at 4.
void frmInfoDB::PrepararLeitura() {
  lblmsg->setText(QStringLiteral("Informação sobre Bases de dados..."));
  Barra->setMaximum(marcadas());
  Barra->setValue(0);
  InfoMsg->clear();
  repaint();
  AcrescentarLinha(QStringLiteral("LER DADOS DAS BASE DE DADOS"));
  AcrescentarLinha(QString(22, QLatin1Char('=')));
}

// Adds text at the end wherever the user last clicked, and without a line break, so "Ler > ", the
// name and a later "...Ok!" form one line. The immediate repaint is needed because the run does
// not return to the event loop between databases.
void frmInfoDB::AcrescentarTexto(const QString& texto) {
  InfoMsg->moveCursor(QTextCursor::End);
  InfoMsg->insertPlainText(texto);
  InfoMsg->moveCursor(QTextCursor::End);
  InfoMsg->verticalScrollBar()->setValue(InfoMsg->verticalScrollBar()->maximum());
  InfoMsg->repaint();
}

void frmInfoDB::AcrescentarLinha(const QString& texto) { AcrescentarTexto(texto + QLatin1Char('\n')); }

// Reads and writes the ticked databases in list order. A database that cannot be described is
// reported, counted and left out, and the list still completes; an exception abandons the whole
// list and returns false. Errors of the first kind still give true.
bool frmInfoDB::GravarListaLocalizacoes() {
  OKButton->setEnabled(false);
  PrepararLeitura();
  const QString caminho = lblFicheiro->text();
  // Remembers which ticks this run cleared, so the catch can restore exactly those. The pointers
  // stay valid because the run removes no items from the list.
  QList<QListWidgetItem*> escritas;
  int erros = 0;
  // The text for the outer catch. It fits failures in opening, writing and closing the file; only
  // a failed file lookup replaces it.
  QString falha = QStringLiteral("FALHA AO ESCREVER A LISTA DE LOCALIZAÇÕES ") + caminho;
  try {
    // written aside: the list replaces a file of that name only once it is whole
    FicheiroListaBD::Escritor lista(caminho, FicheiroListaBD::Localizacoes, true);
    for (int i = 0; i < ListaBD->count(); ++i) {
      QListWidgetItem* item = ListaBD->item(i);
      if (item->checkState() != Qt::Checked) continue;
      Barra->setValue(qMin(Barra->value() + 1, Barra->maximum()));
      const QString nome = item->text();
      AcrescentarTexto(QStringLiteral("Ler > ") + nome);
      QString dados, log;
      bool encontrados;
      try {
        encontrados = qx2004ComumAdmSQL::FicheirosBD(*m_ligacao, nome, dados, log);
      } catch (...) {
        falha = QStringLiteral("FALHA AO LER OS FICHEIROS DA BASE DE DADOS ") + nome;
        throw;
      }
      // a line that would not read back is refused here rather than written wrong
      const QString problema = encontrados ? FicheiroListaBD::ProblemaLinha(nome, dados, log) : QString();
      if (encontrados && problema.isEmpty()) {
        {
          const QSignalBlocker b(ListaBD);
          item->setCheckState(Qt::Unchecked);
        }
        // Noted before the write, so if Escrever throws, this database gets its tick back along
        // with the earlier ones.
        escritas << item;
        lista.Escrever(nome, dados, log);
        AcrescentarLinha(QStringLiteral("...Ok!"));
      } else {
        AcrescentarLinha(QString());
        // The database stays ticked and is not added to escritas, since its tick was not cleared.
        AcrescentarLinha(QStringLiteral("Erro:") + problema);
        ++erros;
      }
      repaint();
    }
    // Completes the list. It stays inside the try because a failure here, too, must restore the
    // ticks.
    lista.Fechar();
  } catch (const std::exception&) {
    // nothing was written: the databases read are ticked again for another run
    const QSignalBlocker b(ListaBD);
    for (QListWidgetItem* item : escritas) item->setCheckState(Qt::Checked);
    Barra->hide();
    lblmsg->hide();
    AcrescentarLinha(QString());
    QX2004RotinasBase::MostrarErro(falha, 0);
    // Signals are still blocked at this point, so the restored ticks have not updated OK; this
    // call does, and allows another attempt with the same file.
    actualizarOK();
    return false;
  }
  AcrescentarLinha(QStringLiteral("Informação registada "));
  AcrescentarLinha(QStringLiteral("no ficheiro> ") + caminho);
  Barra->hide();
  lblmsg->hide();
  // After a completed run the ticks can no longer be changed in this dialog.
  ListaBD->setEnabled(false);
  btSel[0]->setEnabled(false);
  btSel[1]->setEnabled(false);
  OKButton->setEnabled(false);
  if (erros > 0)
    QX2004RotinasBase::MsgBox(QStringLiteral("Atenção: ") + QString::number(erros) + QStringLiteral(" erro(s), Verifique situação. "),
                              0, 4, QString(), this);
  else
    QX2004RotinasBase::MsgBox(QStringLiteral("Operação executada com sucesso."), 0, 1, QString(), this);
  return true;
}

// Nothing is opened or written before the user agrees. The connection is then renewed, so the run
// does not depend on the one left from loading; if that fails, the ticks and the chosen file stay
// as they are.
void frmInfoDB::Confirmar() {
  if (!QX2004RotinasBase::MsgBox(QStringLiteral("Confirma esta operação"), 4, 3, Caption, this)) return;
  if (!abrirLigacao()) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO ABRIR LIGAÇÃO"), 0);
    return;
  }
  GravarListaLocalizacoes();
}

bool frmInfoDB::DesligarUmaBD(const QString& nomeBD, QString& erro) {
  try {
    if (!m_ligacao) qx::db::raise(qx::db::Error(qx::db::Error::NotOpen, QStringLiteral("Sem ligação ao servidor.")));
    m_ligacao->Execute(QStringLiteral("EXEC sp_detach_db ") + QX2004RotinasBase::FormatarUnicodeSQL(nomeBD) +
                       QStringLiteral(", 'true'"));
    return true;
  } catch (const std::exception& e) {
    erro = QString::fromStdString(e.what());
    return false;
  }
}

// Acts on the release of a mouse button over Label1 and consumes that event whether or not
// AbrirListaPasta is set; all other events go on to QDialog.
bool frmInfoDB::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
    if (AbrirListaPasta) AbrirListaPasta();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The help file is set at each activation and not once in the constructor, so it is set again when
// the user comes back from another window.
bool frmInfoDB::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjuda);
  return QDialog::event(event);
}
