/*
 * Fills a tick list with the server's application databases, then looks up where the ticked ones
 * keep their files, logs that and, unless only a map is wanted, detaches them. The first showEvent
 * runs Form_Load, which opens m_ligacao and starts Timer1; its tick fills the list and then
 * enables the controls. Confirmar opens m_ligacao afresh before DesligarEmSerie uses it. The ticks
 * are the shared state: itemChanged drives actualizarOK, and the run clears the tick of a database
 * once it is detached or mapped. The file paths must be read before the detach and logged straight
 * after it.
 */
#include "serveradmin/frmDetachSerie.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "common/ActivacaoJanela.h"
#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/RuntimeError.h"
#include "serveradmin/FicheiroListaBD.h"
#include "serveradmin/qx2004ComumAdmSQL.h"
#include "serveradmin/qx2004ComumSQLDMO.h"

namespace {

constexpr int kTwipsPorPixel = 15;

QLabel* tituloColuna(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setAutoFillBackground(true);
  l->setStyleSheet(QStringLiteral("background-color: palette(dark); color: palette(bright-text); font-weight: bold;"));
  return l;
}

// The step stops at the maximum: with a maximum of 3, a fourth call sets 3 again.
void avancar(QProgressBar* barra) { barra->setValue(qMin(barra->value() + 1, barra->maximum())); }

} // namespace

frmDetachSerie::frmDetachSerie(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmDetachSerie"));
  ActivacaoJanela::AjudaAoActivar(this, Principal::FicheiroAjuda);
  setWindowTitle(QStringLiteral("Desligar  Base de Dados em Série"));
  // The sizes are in twips and are rounded up to whole pixels by adding 14 before dividing by 15:
  // 8014 / 15 gives 534 and 5014 / 15 gives 334, where plain division would give 533 and 333.
  setMinimumSize((8000 + kTwipsPorPixel - 1) / kTwipsPorPixel, (5000 + kTwipsPorPixel - 1) / kTwipsPorPixel);
  resize(660, 460);

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(6, 6, 6, 6);
  auto* topo = new QHBoxLayout;
  ImgLogo = new QLabel(this);
  ImgLogo->setPixmap(qx::desktop::ThemeIcon(QStringLiteral("drive-multidisk")).pixmap(32, 32));
  lblDesc = new QLabel(QStringLiteral("Ao desligar uma base de dados do servidor pode efectuar copias dos ficheiros "
                                      "associados. Não pode ser utilizada até que a volte a anexar."),
                       this);
  lblDesc->setWordWrap(true);
  topo->addWidget(ImgLogo, 0, Qt::AlignTop);
  topo->addWidget(lblDesc, 1);
  raiz->addLayout(topo);

  frBase = new QFrame(this);
  frBase->setObjectName(QStringLiteral("frBase"));
  auto* base = new QGridLayout(frBase);
  base->setContentsMargins(4, 4, 4, 4);
  LblTitulo[0] = tituloColuna(QStringLiteral(" Lista de Base de dados"), frBase);
  LblTitulo[1] = tituloColuna(QStringLiteral(" Informação do Processo"), frBase);
  ListaBD = new QListWidget(frBase);
  ListaBD->setObjectName(QStringLiteral("ListaBD"));
  InfoMsg = new QTextEdit(frBase);
  InfoMsg->setObjectName(QStringLiteral("InfoMsg"));
  InfoMsg->setReadOnly(true);
  btSel[0] = new QPushButton(QStringLiteral("Todas"), frBase);
  btSel[1] = new QPushButton(QStringLiteral("Anular"), frBase);
  auto* sel = new QHBoxLayout;
  sel->addWidget(btSel[0]);
  sel->addWidget(btSel[1]);
  lblVisto = new QFrame(frBase);
  lblVisto->setFrameShape(QFrame::StyledPanel);
  auto* visto = new QHBoxLayout(lblVisto);
  chkFile = new QCheckBox(QStringLiteral("Só gerar ficheiro com mapa das base de dados"), lblVisto);
  chkFile->setObjectName(QStringLiteral("chkFile"));
  visto->addWidget(chkFile);
  base->addWidget(LblTitulo[0], 0, 0);
  base->addWidget(LblTitulo[1], 0, 1);
  base->addWidget(ListaBD, 1, 0);
  base->addWidget(InfoMsg, 1, 1);
  base->addLayout(sel, 2, 0);
  base->addWidget(lblVisto, 2, 1);
  base->setColumnStretch(0, 2);
  base->setColumnStretch(1, 3);
  raiz->addWidget(frBase, 1);

  auto* baixo = new QHBoxLayout;
  auto* estado = new QVBoxLayout;
  lblmsg = new QLabel(QStringLiteral(" Carregar lista das Bases de Dados. Aguarde por favor ...."), this);
  lblmsg->setObjectName(QStringLiteral("lblmsg"));
  Barra = new QProgressBar(this);
  Barra->setTextVisible(false);
  Barra->setMaximumHeight(10);
  estado->addWidget(lblmsg);
  estado->addWidget(Barra);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  for (QPushButton* b : {btSel[0], btSel[1], OKButton, CancelButton}) b->setAutoDefault(false);
  baixo->addLayout(estado, 1);
  baixo->addWidget(OKButton, 0, Qt::AlignBottom);
  baixo->addWidget(CancelButton, 0, Qt::AlignBottom);
  raiz->addLayout(baixo);

  Timer1 = new QTimer(this);
  Timer1->setInterval(50);
  Timer1->setSingleShot(true);
  // Loading blocks the GUI thread, so it waits for this timer: showEvent has returned by then and
  // the window can paint its waiting message. The list must be filled first, because
  // PrepararControlos decides by its count.
  connect(Timer1, &QTimer::timeout, this, [this] {
    Timer1->stop();
    CarregarListaBD();
    PrepararControlos();
  });
  connect(ListaBD, &QListWidget::itemChanged, this, &frmDetachSerie::actualizarOK);
  // Signals stay on here, so an item whose state really changes raises itemChanged and
  // actualizarOK follows without being called.
  auto marcar = [this](bool sim) {
    for (int i = 0; i < ListaBD->count(); ++i) ListaBD->item(i)->setCheckState(sim ? Qt::Checked : Qt::Unchecked);
  };
  connect(btSel[0], &QPushButton::clicked, this, [marcar] { marcar(true); });
  connect(btSel[1], &QPushButton::clicked, this, [marcar] { marcar(false); });
  connect(OKButton, &QPushButton::clicked, this, &frmDetachSerie::Confirmar);
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    bOk = false;
    fechar();
  });
}

// The connection closes itself (quietly) as it goes.
frmDetachSerie::~frmDetachSerie() = default;

// A window can be shown more than once; m_carregada keeps a later show from clearing the list and
// connecting again.
void frmDetachSerie::showEvent(QShowEvent* event) {
  if (!m_carregada) Form_Load();
  QWidget::showEvent(event);
}

// Replaces m_ligacao with a newly opened connection and returns false instead of throwing. The old
// one is closed in a try of its own, so a failure there does not stop the new attempt. After a
// failed opening m_ligacao is not null but holds an unopened connection, so callers must go by the
// result.
bool frmDetachSerie::abrirLigacao() {
  try {
    if (m_ligacao && m_ligacao->State() == qx::db::adStateOpen) m_ligacao->Close();
  } catch (const std::exception&) {
  }
  try {
    m_ligacao = std::make_unique<qx::db::Connection>();
    qx2004ComumAdmSQL::AbrirLigacao(*m_ligacao);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void frmDetachSerie::Form_Load() {
  m_carregada = true;
  ListaBD->clear();
  const bool ligado = abrirLigacao();
  InfoMsg->clear();
  if (!ligado) {
    lblmsg->setText(QStringLiteral("Falha ao abrir ligação..."));
    lblmsg->setAutoFillBackground(true);
    lblmsg->setStyleSheet(QStringLiteral("background-color: red; color: white;"));
  }
  // These stay off until PrepararControlos, so a click cannot start a run on a list that is still
  // being filled.
  OKButton->setEnabled(false);
  CancelButton->setEnabled(false);
  frBase->setEnabled(false);
  // Centres the MDI frame in its area, not this widget in the frame: a frame 700 wide in an area
  // 1000 wide moves to x = 150. A maximized or minimized frame keeps its place.
  if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget());
      moldura && moldura->parentWidget() && !moldura->isMaximized() && !moldura->isMinimized()) {
    const QWidget* area = moldura->parentWidget();
    moldura->move((area->width() - moldura->width()) / 2, (area->height() - moldura->height()) / 2);
  }
  // CarregarListaBD queries through m_ligacao, so it is scheduled only when the connection was
  // opened.
  if (ligado) Timer1->start();
}

// Lists the databases that pass both checks below, unticked and sorted by name by the query. An
// exception ends the loading early without reaching the caller.
void frmDetachSerie::CarregarListaBD() {
  try {
    qx::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT NAME FROM MASTER..SYSDATABASES ORDER BY NAME"), *m_ligacao, qx::db::adOpenKeyset,
            qx::db::adLockOptimistic);
    if (rs.State() == qx::db::adStateOpen && !rs.Eof()) {
      Barra->setMaximum(int(rs.RecordCount()));
      Barra->setValue(0);
      Barra->show();
      while (!rs.Eof()) {
        avancar(Barra);
        const QVariant v = rs.Value(QStringLiteral("NAME"));
        const QString nome = v.isNull() ? QString() : v.toString().trimmed();
        // System databases are ruled out first, so VerificaBDAplicacao, which works over the
        // connection, is not called for them.
        if (!QX2004RotinasBase::BaseDadosSistema(nome) && qx2004ComumSQLDMO::VerificaBDAplicacao(nome, *m_ligacao)) {
          // Without the blocker, setting up the new item would raise itemChanged and recount the
          // ticks of the whole list for each database.
          const QSignalBlocker b(ListaBD);
          auto* item = new QListWidgetItem(nome, ListaBD);
          item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
          // Setting a state is what makes the check box appear, even though the state is unticked.
          item->setCheckState(Qt::Unchecked);
          ListaBD->setCurrentItem(item);
        }
        rs.MoveNext();
      }
    }
    ListaBD->setCurrentRow(0);
    Barra->hide();
  } catch (const std::exception&) {
    // the list keeps the databases read so far
    Barra->hide();
  }
}

// The two selection buttons lie inside frBase, so with an empty list they stay unusable although
// they are enabled here. OK stays off because nothing is ticked yet.
void frmDetachSerie::PrepararControlos() {
  OKButton->setEnabled(false);
  frBase->setEnabled(ListaBD->count() > 0);
  btSel[0]->setEnabled(true);
  btSel[1]->setEnabled(true);
  CancelButton->setEnabled(true);
  lblmsg->hide();
  Barra->hide();
}

int frmDetachSerie::marcadas() const {
  int n = 0;
  for (int i = 0; i < ListaBD->count(); ++i)
    if (ListaBD->item(i)->checkState() == Qt::Checked) ++n;
  return n;
}

// The list's own state counts too: after a completed run the list is disabled, and OK then stays
// off even if failed databases are still ticked.
void frmDetachSerie::actualizarOK() { OKButton->setEnabled(ListaBD->isEnabled() && marcadas() > 0); }

// Prepares the message, bar and process box for a run. It has to be called before the loop starts
// unticking, because the bar's maximum is the number of ticks at this moment: 3 ticked out of 10
// gives 3.
void frmDetachSerie::IniciarProcesso() {
  lblmsg->setText(QStringLiteral("Desligar Bases de dados..."));
  // Takes back the red background that Form_Load may have set after a failed connection.
  lblmsg->setAutoFillBackground(false);
  lblmsg->setStyleSheet(QString());
  lblmsg->show();
  Barra->setMaximum(marcadas());
  Barra->setValue(0);
  InfoMsg->clear();
  EscreverLinha(QStringLiteral("DESLIGAR BASE DE DADOS"));
  EscreverLinha(QString(22, QLatin1Char('=')));
  // The run does not return to the event loop, so the window is redrawn at once rather than by a
  // queued update.
  repaint();
}

// Appends without a line break, which lets one database's line be built in two steps: "Desligar >
// " and the name first, "...Ok!" when it is done. The cursor goes to the end before inserting
// because a click in the box may have moved it. Plain text keeps a name from being read as markup.
void frmDetachSerie::EscreverTexto(const QString& texto) {
  InfoMsg->moveCursor(QTextCursor::End);
  InfoMsg->insertPlainText(texto);
  InfoMsg->moveCursor(QTextCursor::End);
  InfoMsg->verticalScrollBar()->setValue(InfoMsg->verticalScrollBar()->maximum());
  InfoMsg->repaint();
}

void frmDetachSerie::EscreverLinha(const QString& texto) { EscreverTexto(texto + QLatin1Char('\n')); }

// Only looks at which names are taken and creates nothing, so another program can still take the
// name before the log is opened; DesligarEmSerie handles that case. Cutting four characters relies
// on the plain name ending in ".txt".
QString frmDetachSerie::NomeRegistoLivre(const QDateTime& momento) {
  const QString simples = FicheiroListaBD::NomeRegistoDesligar(momento);
  if (!QFileInfo::exists(simples)) return simples;
  const QString raiz = simples.left(simples.size() - 4);  // without ".txt"
  for (int n = 2;; ++n) {
    const QString nome = raiz + QLatin1Char('_') + QString::number(n) + QStringLiteral(".txt");
    if (!QFileInfo::exists(nome)) return nome;
  }
}

// Detaches through m_ligacao, which must be open. A failure is returned as text in erro rather
// than thrown, so the series can go on to the next database; on success erro is left as it was.
// The 'true' argument tells sp_detach_db to skip updating statistics.
bool frmDetachSerie::DesligarUmaBD(const QString& nomeBD, QString& erro) {
  try {
    m_ligacao->Execute(QStringLiteral("EXEC sp_detach_db ") + QX2004RotinasBase::FormatarUnicodeSQL(nomeBD) +
                       QStringLiteral(", 'true'"));
    return true;
  } catch (const std::exception& e) {
    erro = QString::fromStdString(e.what());
    return false;
  }
}

// Handles the ticked databases in list order. A database that cannot be detached or described is
// counted and skipped, while a failed file lookup or log write ends the run through the outer
// catch, which shows the text held in falha at that moment.
void frmDetachSerie::DesligarEmSerie() {
  const bool mapa = chkFile->isChecked();
  const FicheiroListaBD::Tipo tipo = mapa ? FicheiroListaBD::MapaLocalizacao : FicheiroListaBD::Desligadas;
  OKButton->setEnabled(false);
  IniciarProcesso();
  int erros = 0;
  QString falha;
  std::unique_ptr<FicheiroListaBD::Escritor> registo;
  try {
    // a log of an earlier run in the same minute is never replaced: it may list databases now off
    // the server
    const QDateTime momento = qx::vb::Now();
    // Each pass asks for a free name again. Only the "already exists" error is retried, and with
    // tentativa running from 0 to 20 the 21st such failure is passed on; other errors leave at
    // once.
    for (int tentativa = 0;; ++tentativa) {
      m_registo = NomeRegistoLivre(momento);
      // Set before the log is opened and left in place, so it also describes a later write
      // failure; only a failed file lookup replaces it.
      falha = QStringLiteral("FALHA AO ESCREVER O FICHEIRO DE LOG ") + m_registo;
      try {
        registo = std::make_unique<FicheiroListaBD::Escritor>(m_registo, tipo, false, true);
        break;
      } catch (const qx::vb::RuntimeError& e) {
        // taken meanwhile by another program: the next free name
        if (e.Number != FicheiroListaBD::ErrFicheiroExiste || tentativa >= 20) throw;
      }
    }
    for (int i = 0; i < ListaBD->count(); ++i) {
      QListWidgetItem* item = ListaBD->item(i);
      if (item->checkState() != Qt::Checked) continue;
      avancar(Barra);
      const QString nome = item->text();
      EscreverTexto((mapa ? QStringLiteral("Mapa > ") : QStringLiteral("Desligar > ")) + nome);
      QString dados, log, erro;
      bool encontrados;
      try {
        // always before the detach: afterwards the catalogue no longer knows the database
        encontrados = qx2004ComumAdmSQL::FicheirosBD(*m_ligacao, nome, dados, log);
      } catch (const std::exception&) {
        EscreverLinha(QString());
        falha = QStringLiteral("FALHA AO LER OS FICHEIROS DA BASE DE DADOS ") + nome;
        throw;
      }
      // a database whose line would not read back stays attached: its log line could not bring it back
      if (encontrados) erro = FicheiroListaBD::ProblemaLinha(nome, dados, log);
      // The order of the tests matters: no detach is attempted unless the files were found and the
      // line passed its check, and in map mode the short circuit means DesligarUmaBD is not called
      // at all.
      if (encontrados && erro.isEmpty() && (mapa || DesligarUmaBD(nome, erro))) {
        // A detached database loses its tick before the log is written, so a failed write cannot
        // leave it ticked for a second detach. In map mode the tick goes only after the write, so
        // a database that was not recorded stays ticked for another try.
        if (!mapa) {
          const QSignalBlocker b(ListaBD);
          item->setCheckState(Qt::Unchecked);
        }
        try {
          // on disk before the next database is touched
          registo->Escrever(nome, dados, log);
        } catch (const std::exception&) {
          // the database is off the server and its line is not in the log: it is shown here, and
          // nothing more is detached
          EscreverLinha(mapa ? QString() : QStringLiteral("...Desligada!"));
          EscreverLinha(QStringLiteral("Linha não registada no ficheiro> ") +
                        FicheiroListaBD::LinhaDados(nome, dados, log));
          throw;
        }
        if (mapa) {
          const QSignalBlocker b(ListaBD);
          item->setCheckState(Qt::Unchecked);
        }
        EscreverLinha(QStringLiteral("...Ok!"));
      } else {
        EscreverLinha(QString());
        // The failed database keeps its tick, and the loop carries on with the next one.
        EscreverLinha(QStringLiteral("Erro:") + erro);
        ++erros;
      }
      repaint();
    }
    registo->Fechar();
  } catch (const std::exception&) {
    // the log keeps the lines written so far, without its closing line
    registo.reset();
    Barra->hide();
    lblmsg->hide();
    QX2004RotinasBase::MostrarErro(falha, 0);
    // Databases not yet handled are still ticked, so OK can come back for another run, which then
    // gets a log name of its own.
    actualizarOK();
    return;
  }
  EscreverLinha(QStringLiteral("Informação registada "));
  EscreverLinha(QStringLiteral("no ficheiro> ") + m_registo);
  Barra->hide();
  lblmsg->hide();
  // A finished run closes the list for good in this window, even when some databases failed.
  ListaBD->setEnabled(false);
  btSel[0]->setEnabled(false);
  btSel[1]->setEnabled(false);
  OKButton->setEnabled(false);
  // The writer is released before the message box, which waits for the user.
  registo.reset();
  if (erros > 0)
    QX2004RotinasBase::MsgBox(QStringLiteral("Atenção: ") + QString::number(erros) + QStringLiteral(" erro(s), Verifique situação. "),
                              0, 4, QString(), this);
  else
    QX2004RotinasBase::MsgBox(QStringLiteral("Operação executada com sucesso."), 0, 1, QString(), this);
}

void frmDetachSerie::Confirmar() {
  if (!QX2004RotinasBase::MsgBox(QStringLiteral("Confirma esta operação"), 4, 3, QStringLiteral("Desligar Bases de Dados "), this))
    return;
  // The run gets a new connection instead of the one from loading, which may have sat idle while
  // the user was choosing. If it fails, nothing has been touched and the ticks remain.
  if (!abrirLigacao()) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO ABRIR LIGAÇÃO"), 0);
    return;
  }
  DesligarEmSerie();
}

// Inside an MDI area the surrounding frame is what has to close; without one the widget closes
// itself.
void frmDetachSerie::fechar() {
  if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget())) moldura->close();
  else close();
}

// A plain QWidget gives Escape no meaning, unlike a dialog. The key goes through the Cancel
// button, so it does the same as a click and is ignored while that button is off, as during
// loading.
void frmDetachSerie::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && CancelButton->isEnabled()) {
    CancelButton->click();
    return;
  }
  QWidget::keyPressEvent(event);
}
