/*
 * Attaches several databases in one run, taken from a list file the user picks. The names go into
 * a tick list and their paths into m_ficheiros, and the row number is the one link between the
 * two, so both must change together. Confirmar starts AnexarEmSerie, which checks the files of the
 * ticked databases, asks whether to go on and attaches them one after another over the connection
 * opened on load, writing each step to InfoMsg. A database that fails does not stop the next.
 * After a run the list is locked until a list file is read again.
 */
#include "serveradmin/frmAttachSerie.h"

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
#include <QVBoxLayout>

#include "common/ActivacaoJanela.h"
#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/vb/RuntimeError.h"
#include "serveradmin/FicheiroListaBD.h"
#include "serveradmin/qx2004ComumSQLDMO.h"
#include "serveradmin/qx2004ComumAdmSQL.h"

namespace {

const QString Titulo = QStringLiteral("Anexar Base de Dados");
// An inch has 1440 twips, so at 96 pixels to the inch one pixel is 15 twips.
constexpr int kTwipsPorPixel = 15;

QLabel* tituloColuna(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setAutoFillBackground(true);
  l->setStyleSheet(QStringLiteral("background-color: palette(dark); color: palette(bright-text); font-weight: bold;"));
  return l;
}

// Held at the maximum because AplicarOpcoesBD decides how often its callback comes, and
// QProgressBar ignores a value beyond its range.
void avancar(QProgressBar* barra) { barra->setValue(qMin(barra->value() + 1, barra->maximum())); }

} // namespace

// Builds and connects the widgets; the connection to the server waits for the first show.
frmAttachSerie::frmAttachSerie(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmAttachSerie"));
  ActivacaoJanela::AjudaAoActivar(this, Principal::FicheiroAjuda);
  setWindowTitle(QStringLiteral("Ligar Base de Dados em Série"));
  // The width is rounded down and the height up: 7000 / 15 gives 466 pixels, and (5000 + 14) / 15
  // gives 334 where a plain division would give 333.
  setMinimumSize(7000 / kTwipsPorPixel, (5000 + kTwipsPorPixel - 1) / kTwipsPorPixel);
  resize(640, 440);

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(6, 6, 6, 6);
  frFundo = new QFrame(this);
  frFundo->setObjectName(QStringLiteral("frFundo"));
  raiz->addWidget(frFundo);
  auto* fundo = new QVBoxLayout(frFundo);
  fundo->setContentsMargins(0, 0, 0, 0);

  auto* topo = new QHBoxLayout;
  ImgLogo = new QLabel(frFundo);
  ImgLogo->setPixmap(qx::desktop::ThemeIcon(QStringLiteral("drive-multidisk")).pixmap(32, 32));
  auto* info = new QVBoxLayout;
  lblInfo = new QLabel(QStringLiteral(" Ficheiro de LOG para Ligar bases de Dados"), frFundo);
  lblInfo->setStyleSheet(QStringLiteral("font-weight: bold;"));
  lblNomeFile = new QLabel(QStringLiteral("..."), frFundo);
  lblNomeFile->setObjectName(QStringLiteral("lblNomeFile"));
  lblNomeFile->setFrameShape(QFrame::StyledPanel);
  lblNomeFile->setAutoFillBackground(true);
  lblNomeFile->setStyleSheet(QStringLiteral("background-color: white; color: black; padding: 2px;"));
  info->addWidget(lblInfo);
  info->addWidget(lblNomeFile);
  btLoad = new QPushButton(QStringLiteral("..."), frFundo);
  btLoad->setFixedWidth(32);
  topo->addWidget(ImgLogo, 0, Qt::AlignTop);
  topo->addLayout(info, 1);
  topo->addWidget(btLoad, 0, Qt::AlignBottom);
  fundo->addLayout(topo);

  frBase = new QFrame(frFundo);
  frBase->setObjectName(QStringLiteral("frBase"));
  auto* base = new QGridLayout(frBase);
  base->setContentsMargins(4, 4, 4, 4);
  lblTitulo[0] = tituloColuna(QStringLiteral(" Base de dados a Ligar"), frBase);
  lblTitulo[1] = tituloColuna(QStringLiteral(" Informação do Processo"), frBase);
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
  base->addWidget(lblTitulo[0], 0, 0);
  base->addWidget(lblTitulo[1], 0, 1);
  base->addWidget(ListaBD, 1, 0);
  base->addLayout(sel, 2, 0);
  base->addWidget(InfoMsg, 1, 1, 2, 1);
  base->setColumnStretch(0, 2);
  base->setColumnStretch(1, 3);
  fundo->addWidget(frBase, 1);

  auto* fundoBaixo = new QHBoxLayout;
  auto* estado = new QVBoxLayout;
  lblmsg1 = new QLabel(frFundo);
  lblmsg1->setObjectName(QStringLiteral("lblmsg1"));
  lblmsg1->hide();
  Barra = new QProgressBar(frFundo);
  Barra->setTextVisible(false);
  Barra->setMaximumHeight(10);
  Barra->hide();
  BarProp = new QProgressBar(frFundo);
  BarProp->setTextVisible(false);
  BarProp->setMaximumHeight(6);
  BarProp->hide();
  estado->addWidget(lblmsg1);
  estado->addWidget(Barra);
  estado->addWidget(BarProp);
  OKButton = new QPushButton(QStringLiteral("OK"), frFundo);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), frFundo);
  for (QPushButton* b : {btLoad, btSel[0], btSel[1], OKButton, CancelButton}) b->setAutoDefault(false);
  fundoBaixo->addLayout(estado, 1);
  fundoBaixo->addWidget(OKButton, 0, Qt::AlignBottom);
  fundoBaixo->addWidget(CancelButton, 0, Qt::AlignBottom);
  fundo->addLayout(fundoBaixo);

  // An empty path means the dialog was cancelled. That discards a list read earlier and puts the
  // window back to its starting state, with nothing to tick.
  connect(btLoad, &QPushButton::clicked, this, [this] {
    const QString caminho = EscolherFicheiro();
    if (!caminho.isEmpty()) {
      lblNomeFile->setText(caminho);
      LerFicheiroLista(caminho);
    } else {
      lblNomeFile->setText(QStringLiteral("..."));
      LimparLista();
      ActivarLista(false);
    }
  });
  // Ticks set by hand and those set by the two selection buttons all arrive through itemChanged,
  // so the lambda below needs no call of actualizarOK.
  connect(ListaBD, &QListWidget::itemChanged, this, &frmAttachSerie::actualizarOK);
  auto marcar = [this](bool sim) {
    for (int i = 0; i < ListaBD->count(); ++i) ListaBD->item(i)->setCheckState(sim ? Qt::Checked : Qt::Unchecked);
  };
  // Each slot holds its own copy of marcar, because the local one is gone when the constructor
  // returns.
  connect(btSel[0], &QPushButton::clicked, this, [marcar] { marcar(true); });
  connect(btSel[1], &QPushButton::clicked, this, [marcar] { marcar(false); });
  connect(OKButton, &QPushButton::clicked, this, &frmAttachSerie::Confirmar);
  connect(CancelButton, &QPushButton::clicked, this, &frmAttachSerie::fechar);
}

// The connection closes itself (quietly) as it goes.
frmAttachSerie::~frmAttachSerie() = default;

// The flag limits the load to the first show; a repeated load would empty the list and replace the
// connection.
void frmAttachSerie::showEvent(QShowEvent* event) {
  if (!m_carregada) Form_Load();
  QWidget::showEvent(event);
}

// Opens the one connection that serves the window for its whole life. A failure is not raised: the
// window still opens, with a red message, and AnexarUmaBD later reports the missing connection for
// each database it is given.
void frmAttachSerie::Form_Load() {
  m_carregada = true;
  ListaBD->clear();
  m_ficheiros.clear();
  bool ligado = false;
  try {
    m_ligacao = std::make_unique<qx::db::Connection>();
    qx2004ComumAdmSQL::AbrirLigacao(*m_ligacao);
    ligado = true;
  } catch (const std::exception&) {
  }
  lblNomeFile->setText(QStringLiteral("..."));
  InfoMsg->clear();
  if (!ligado) {
    lblmsg1->setText(QStringLiteral("Falha ao abrir ligação..."));
    lblmsg1->setAutoFillBackground(true);
    lblmsg1->setStyleSheet(QStringLiteral("background-color: red; color: white;"));
    lblmsg1->show();
  }
  ActivarLista(false);
  // centred in the main window's area, when it lives there
  if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget());
      moldura && moldura->parentWidget() && !moldura->isMaximized() && !moldura->isMinimized()) {
    // Half of the spare room goes on each side: in an area 1000 pixels wide, a frame of 640 starts
    // at 180. A maximised or minimised frame is left where it is.
    const QWidget* area = moldura->parentWidget();
    moldura->move((area->width() - moldura->width()) / 2, (area->height() - moldura->height()) / 2);
  }
}

// Gives the full path, or an empty string when the dialog is cancelled. The filter shows files
// whose names match LOG*.txt.
QString frmAttachSerie::EscolherFicheiro() {
  QString ficheiro, nome, filtro = QStringLiteral("Ficheiro LOG(*.txt)|LOG*.txt");
  bool soLeitura = false;
  long indice = 1, flags = 0;
  if (!QX2004CommonDlg::DlgAbrirFicheiro(ficheiro, nome, true, false, soLeitura, true, filtro, indice, QString(), QString(),
                                         QString(), this, flags))
    return {};
  return ficheiro;
}

// The old list is emptied first and the new file is read whole before a row is added, so a file
// that cannot be read leaves the list and m_ficheiros both empty.
void frmAttachSerie::LerFicheiroLista(const QString& caminho) {
  LimparLista();
  try {
    const FicheiroListaBD::Leitura lista = FicheiroListaBD::Ler(caminho);
    for (const QString& l : lista.processo) AcrescentarLinha(l);
    // Setting the flags and the tick of each new row would otherwise fire itemChanged and recount
    // the list every time.
    const QSignalBlocker b(ListaBD);
    for (const FicheiroListaBD::Entrada& e : lista.entradas) {
      auto* item = new QListWidgetItem(e.nome, ListaBD);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
      // Appended in the same step as its row, so that m_ficheiros at i belongs to row i. Sorting
      // the list or removing a single row would break this.
      m_ficheiros << e.ficheiros;
    }
    ActivarLista(true);
  } catch (const std::exception& e) {
    // The reason also goes into the log below, where it can still be read after the message is
    // closed.
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO LER FICHEIRO"), 0);
    AcrescentarLinha(QStringLiteral(">> Erro ao ler o Ficheiro"));
    AcrescentarLinha(QStringLiteral("«") + QString::fromStdString(e.what()) + QStringLiteral("»"));
    ActivarLista(false);
  }
}

// Switches the choosing of databases on or off. OK ends up disabled in both cases: a tick has to
// enable it through actualizarOK, and that works while m_activa is true.
void frmAttachSerie::ActivarLista(bool activa) {
  m_activa = activa;
  const QString fundo = activa ? QStringLiteral("QListWidget, QTextEdit { background-color: palette(base); }")
                               : QStringLiteral("QListWidget, QTextEdit { background-color: palette(window); }");
  frBase->setStyleSheet(fundo);
  ListaBD->setEnabled(activa);
  btSel[0]->setEnabled(activa);
  btSel[1]->setEnabled(activa);
  // The frame stays enabled so that the log inside it can still be read and scrolled while the
  // list is off.
  frBase->setEnabled(true);
  OKButton->setEnabled(false);
}

// Log, list and paths are emptied together, so no path stays behind for a row that is gone.
void frmAttachSerie::LimparLista() {
  InfoMsg->clear();
  {
    const QSignalBlocker b(ListaBD);
    ListaBD->clear();
  }
  m_ficheiros.clear();
  repaint();
}

// insertPlainText writes at the text cursor, which a click in the log may have moved, so the
// cursor goes to the end first. The repaint shows the text at once, as a run does not return to
// the event loop between steps.
void frmAttachSerie::AcrescentarTexto(const QString& texto) {
  InfoMsg->moveCursor(QTextCursor::End);
  InfoMsg->insertPlainText(texto);
  InfoMsg->moveCursor(QTextCursor::End);
  InfoMsg->verticalScrollBar()->setValue(InfoMsg->verticalScrollBar()->maximum());
  InfoMsg->repaint();
}

// The line end comes after the text, so a result written after AcrescentarTexto lands on the same
// line: "> Loja" and then "...Ok!".
void frmAttachSerie::AcrescentarLinha(const QString& texto) { AcrescentarTexto(texto + QLatin1Char('\n')); }

int frmAttachSerie::marcadas() const {
  int n = 0;
  for (int i = 0; i < ListaBD->count(); ++i)
    if (ListaBD->item(i)->checkState() == Qt::Checked) ++n;
  return n;
}

// While the list is off, a change of tick must not bring OK back.
void frmAttachSerie::actualizarOK() {
  if (m_activa) OKButton->setEnabled(marcadas() > 0);
}

// The text is one path, or a data path and a log path split at the first ";".
// "C:/d/Loja.mdf;C:/d/Loja.ldf" needs both files to exist; "C:/d/Loja.mdf;" fails because its
// second half is empty.
bool frmAttachSerie::VerificarFicheiros(const QString& ficheiros) {
  // an ordinary file, as written; a path whose test itself fails (an unreadable folder) counts as missing
  auto existe = [](const QString& caminho) {
    const QFileInfo fi(caminho);
    // Hidden files, folders and an empty path all count as missing.
    return !caminho.isEmpty() && fi.isFile() && !fi.isHidden();
  };
  const qsizetype p = ficheiros.indexOf(QLatin1Char(';'));
  if (p < 0) return existe(ficheiros);
  return existe(ficheiros.left(p)) && existe(ficheiros.mid(p + 1));
}

// Attaches one database and then applies its options; the result is true when both steps succeed.
// A false result therefore does not mean that the database is unattached: the options step may be
// the one that failed. When the attach fails, erro holds the text of the exception.
bool frmAttachSerie::AnexarUmaBD(const QString& nome, const QString& ficheiros, QString& erro) {
  // One step is for the attach, which leaves ten for the callback of the options step.
  BarProp->setMaximum(11);
  BarProp->setValue(0);
  BarProp->show();
  try {
    // Raised inside the try, so a missing connection is reported through erro in the same way as a
    // refusal by the server.
    if (!m_ligacao || m_ligacao->State() != qx::db::adStateOpen)
      qx::db::raise(qx::db::Error(qx::db::Error::NotOpen, QStringLiteral("Sem ligação ao servidor.")));
    // Entrada tells whether there is a data file alone and otherwise splits the two paths. The
    // statement follows from that: sp_attach_single_file_db for one file, sp_attach_db with the
    // data file first for two.
    const FicheiroListaBD::Entrada entrada{nome, ficheiros};
    // names and paths read from the file are only ever text values of the statement
    const QString sql = entrada.SoDados()
                            ? QStringLiteral("EXEC sp_attach_single_file_db @dbname = ") +
                                  QX2004RotinasBase::FormatarUnicodeSQL(nome) + QStringLiteral(", @physname = ") +
                                  QX2004RotinasBase::FormatarUnicodeSQL(ficheiros)
                            : QStringLiteral("EXEC sp_attach_db @dbname = ") + QX2004RotinasBase::FormatarUnicodeSQL(nome) +
                                  QStringLiteral(", @filename1 = ") +
                                  QX2004RotinasBase::FormatarUnicodeSQL(entrada.FicheiroDados()) +
                                  QStringLiteral(", @filename2 = ") + QX2004RotinasBase::FormatarUnicodeSQL(entrada.FicheiroLog());
    m_ligacao->Execute(sql);
  } catch (const std::exception& e) {
    erro = QString::fromStdString(e.what());
    return false;
  }
  // Written without a line end, so that the result added by AnexarEmSerie follows on the same
  // line, as in "Propriedades> Loja...Ok!".
  AcrescentarTexto(QStringLiteral("Propriedades> ") + nome);
  avancar(BarProp);
  return qx2004ComumSQLDMO::AplicarOpcoesBD(nome, *m_ligacao, [this] { avancar(BarProp); }, erro, true);
}

// Goes twice over the ticked rows, first checking files and then attaching, with a question in
// between. If the user declines there, nothing has been attached.
void frmAttachSerie::AnexarEmSerie() {
  const int total = marcadas();
  lblmsg1->setText(QStringLiteral("Verificar ficheiros das Bases de dados..."));
  // Removes the red background that a failed connection gave this label on load.
  lblmsg1->setAutoFillBackground(false);
  lblmsg1->setStyleSheet(QString());
  lblmsg1->show();
  Barra->setMaximum(total);
  Barra->setValue(0);
  Barra->show();
  InfoMsg->clear();
  repaint();
  AcrescentarLinha(QStringLiteral("LISTA DE BASE DE DADOS"));
  AcrescentarLinha(QString(22, QLatin1Char('=')));
  // the count of the whole run: every failed check and every failed attach, so a database whose
  // check and attach both failed counts twice
  int erros = 0;
  for (int i = 0; i < ListaBD->count(); ++i) {
    if (ListaBD->item(i)->checkState() != Qt::Checked) continue;
    avancar(Barra);
    AcrescentarTexto(QStringLiteral("> ") + ListaBD->item(i)->text());
    // QStringList::value gives an empty string for a row outside the list, which
    // VerificarFicheiros counts as missing.
    if (VerificarFicheiros(m_ficheiros.value(i))) {
      AcrescentarLinha(QStringLiteral("...Ok!"));
    } else {
      AcrescentarLinha(QStringLiteral("...Erro!"));
      AcrescentarLinha(m_ficheiros.value(i));
      ++erros;
    }
  }
  // The check does not decide anything by itself: the user sees its results in the log and may go
  // on even when every file is missing.
  const bool continuar = QX2004RotinasBase::MostrarMensagem(
      erros == 0 ? QStringLiteral("Não foram detectadas falhas. Continua?") : QStringLiteral("Existem alguns erros. Continua?"),
      Titulo, 5, 0, OwnerOrMainWindow(nullptr));
  if (continuar) {
    lblmsg1->setText(QStringLiteral("Ligar Bases de dados..."));
    Barra->setMaximum(total);
    Barra->setValue(0);
    Barra->show();
    // The results of the check are cleared here, so the second pass writes its own log from the
    // top.
    InfoMsg->clear();
    repaint();
    AcrescentarLinha(QStringLiteral("Ligar BASE DE DADOS"));
    AcrescentarLinha(QString(22, QLatin1Char('=')));
    // every ticked database is tried, those whose check failed too: the server opens the paths on its
    // own machine, which may see files this one does not
    for (int i = 0; i < ListaBD->count(); ++i) {
      if (ListaBD->item(i)->checkState() != Qt::Checked) continue;
      avancar(Barra);
      const QString nome = ListaBD->item(i)->text();
      AcrescentarLinha(QStringLiteral("Ligar> ") + nome);
      // New for each database, so that the error of one is not printed under the next.
      QString erro;
      if (AnexarUmaBD(nome, m_ficheiros.value(i), erro)) {
        AcrescentarLinha(QStringLiteral("...Ok!"));
      } else {
        AcrescentarLinha(QStringLiteral("...Falhou!"));
        ++erros;
      }
      // Written after a success too; when erro is empty this leaves a blank line between two
      // databases.
      AcrescentarLinha(erro);
    }
    // Failed checks still count here. If one file was not found but every attach worked, the
    // closing message is the warning with 1 error.
    if (erros == 0)
      QX2004RotinasBase::MsgBox(QStringLiteral("Operação executada com sucesso."), 0, 1, QString(), this);
    else
      QX2004RotinasBase::MsgBox(QStringLiteral("Atenção: ") + QString::number(erros) + QStringLiteral(" erro(s), Verifique situação. "),
                                0, 4, QString(), this);
  }
  // Reached whatever the answer was. The ticks stay visible but locked, and a list file has to be
  // read again before another run, which keeps the same selection from being attached twice.
  ActivarLista(false);
}

// Declining leaves the list and its ticks as they are.
void frmAttachSerie::Confirmar() {
  if (!QX2004RotinasBase::MsgBox(QStringLiteral("Confirma esta operação"), 4, 3, Titulo, this)) return;
  AnexarEmSerie();
}

// In an MDI area the parent is the frame around this window, and closing the frame takes the
// window with it; elsewhere the widget closes itself.
void frmAttachSerie::fechar() {
  if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget())) moldura->close();
  else close();
}

// A plain QWidget gives Esc no meaning, unlike a QDialog, so the key is turned into a click of
// CancelButton and leaves through fechar.
void frmAttachSerie::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && CancelButton->isEnabled()) {
    CancelButton->click();
    return;
  }
  QWidget::keyPressEvent(event);
}
