/*
 * Turns a column of database names read from the server into a list file of name, data file and
 * log file. The constructor opens the connection that CarregarListaBD later uses to fill ListaBD,
 * EscolherFicheiro settles the target path, and GravarListaPasta then walks the rows, asks
 * ProcurarFicheirosPasta for the two files of each name and hands the accepted lines to the list
 * writer. Both the names and the target path must be in place before OK is enabled, which
 * actualizarOK decides from ListaBD and m_ficheiroEscolhido. The folder in Text1 is not part of
 * that condition: it is checked anew for each name while the run goes on.
 */
#include "serveradmin/frmBDPath.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/Help.h"
#include "platform/vb/RuntimeError.h"
#include "serveradmin/FicheiroListaBD.h"
#include "serveradmin/qx2004ComumAdmSQL.h"

namespace {

// The colours come from the palette, so the heading follows the desktop theme. The label belongs
// to the given parent, which deletes it.
QLabel* titulo(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setAutoFillBackground(true);
  l->setStyleSheet(QStringLiteral("background-color: palette(dark); color: palette(bright-text); font-weight: bold;"));
  return l;
}

} // namespace

// The alias BD matters: CarregarListaBD reads the column by that name, so an edited query must
// still return a column called BD.
QString frmBDPath::ConsultaInicial() {
  return QStringLiteral("SELECT LigacaoCTB AS BD \r\n FROM MASTER..ANOSINFO \r\n ORDER BY LigacaoCTB ");
}

frmBDPath::frmBDPath(QWidget* owner) : QDialog(OwnerOrMainWindow(owner)) {
  setObjectName(QStringLiteral("frmBDPath"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QStringLiteral("Gerar ficheiro de attach a partir de pasta de BD's"));
  setModal(true);
  setFixedSize(640, 480);

  auto* raiz = new QGridLayout(this);
  // left: the query, the folder, the list file, the process log; right: the databases
  auto* esquerda = new QVBoxLayout;
  auto* sql = new QHBoxLayout;
  Label2[0] = new QLabel(QStringLiteral("SQL"), this);
  Lista = new QTextEdit(this);
  Lista->setObjectName(QStringLiteral("Lista"));
  Lista->setAcceptRichText(false);
  Lista->setMaximumHeight(70);
  Command1 = new QPushButton(QStringLiteral(">>"), this);
  Command1->setFixedWidth(32);
  sql->addWidget(Label2[0], 0, Qt::AlignTop);
  sql->addWidget(Lista, 1);
  sql->addWidget(Command1, 0, Qt::AlignTop);
  esquerda->addLayout(sql);
  auto* pasta = new QHBoxLayout;
  Label1 = new QLabel(QStringLiteral("Dir"), this);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  pasta->addWidget(Label1);
  pasta->addWidget(Text1, 1);
  esquerda->addLayout(pasta);
  auto* ficheiro = new QHBoxLayout;
  btLoad = new QPushButton(QStringLiteral("..."), this);
  btLoad->setFixedWidth(32);
  lblFicheiro = new QLabel(QStringLiteral("..."), this);
  lblFicheiro->setObjectName(QStringLiteral("lblFicheiro"));
  lblFicheiro->setFrameShape(QFrame::StyledPanel);
  lblFicheiro->setAutoFillBackground(true);
  lblFicheiro->setStyleSheet(QStringLiteral("background-color: white; color: black; padding: 2px;"));
  ficheiro->addWidget(btLoad);
  ficheiro->addWidget(lblFicheiro, 1);
  esquerda->addLayout(ficheiro);
  Label2[1] = titulo(QStringLiteral(" Informação do Processo"), this);
  esquerda->addWidget(Label2[1]);
  InfoMsg = new QTextEdit(this);
  InfoMsg->setObjectName(QStringLiteral("InfoMsg"));
  InfoMsg->setReadOnly(true);
  esquerda->addWidget(InfoMsg, 1);
  lblmsg = new QLabel(QStringLiteral(" Carregar lista das Bases de Dados. Aguarde por favor ...."), this);
  lblmsg->setObjectName(QStringLiteral("lblmsg"));
  esquerda->addWidget(lblmsg);
  Barra = new QProgressBar(this);
  Barra->setTextVisible(false);
  Barra->setMaximumHeight(10);
  esquerda->addWidget(Barra);
  raiz->addLayout(esquerda, 0, 0);

  ListaBD = new QListWidget(this);
  ListaBD->setObjectName(QStringLiteral("ListaBD"));
  raiz->addWidget(ListaBD, 0, 1);
  raiz->setColumnStretch(0, 3);
  raiz->setColumnStretch(1, 2);

  auto* botoes = new QHBoxLayout;
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter typed in the folder
  // field would then press one of them.
  for (QPushButton* b : {Command1, btLoad, OKButton, CancelButton}) b->setAutoDefault(false);
  botoes->addStretch(1);
  botoes->addWidget(OKButton);
  botoes->addWidget(CancelButton);
  raiz->addLayout(botoes, 1, 0, 1, 2);

  connect(Command1, &QPushButton::clicked, this, &frmBDPath::CarregarListaBD);
  connect(btLoad, &QPushButton::clicked, this, &frmBDPath::EscolherFicheiro);
  connect(OKButton, &QPushButton::clicked, this, &frmBDPath::GravarListaPasta);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // load
  bool ligado = false;
  // A failed connection must not escape the constructor: it is only remembered in ligado, so that
  // the window can still be built and show the failure in lblmsg.
  try {
    m_ligacao = std::make_unique<qx::db::Connection>();
    qx2004ComumAdmSQL::AbrirLigacao(*m_ligacao);
    ligado = true;
  } catch (const std::exception&) {
  }
  Lista->setPlainText(ConsultaInicial());
  OKButton->setEnabled(false);
  if (!ligado) {
    // without a connection no names can be read; the window stays open to be closed
    lblmsg->setText(QStringLiteral("Falha ao abrir ligação..."));
    lblmsg->setAutoFillBackground(true);
    lblmsg->setStyleSheet(QStringLiteral("background-color: red; color: white;"));
    // CarregarListaBD uses m_ligacao without testing it, so its button is closed off when there is
    // no open connection. With no names listed, OK stays disabled as well.
    Command1->setEnabled(false);
  }
}

// The connection closes itself (quietly) as it goes.
frmBDPath::~frmBDPath() = default;

// Has to run after each change to the list or to the chosen file, since nothing else enables OK.
// Three names and no file, or a file and no names, both leave it disabled.
void frmBDPath::actualizarOK() { OKButton->setEnabled(ListaBD->count() > 0 && m_ficheiroEscolhido); }

// Names are appended row by row, so a failure midway leaves those already read in the list. The
// button state is worked out again on success and on failure alike.
void frmBDPath::CarregarListaBD() {
  try {
    qx::db::Recordset rs;
    // the administrator's own query: running it is what this button is for
    rs.Open(Lista->toPlainText(), *m_ligacao, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    // Cleared only after the query has opened: a query the server refuses throws before this line
    // and the earlier names stay listed.
    ListaBD->clear();
    // A statement that returns no rowset leaves the recordset closed, and reading rows from it is
    // then skipped, with the list left empty.
    if (rs.State() == qx::db::adStateOpen) {
      while (!rs.Eof()) {
        const QVariant v = rs.Value(QStringLiteral("BD"));
        // Passing ListaBD as parent both appends the item and gives the list its ownership, so
        // clear() also frees it. A null name becomes an empty text.
        auto* item = new QListWidgetItem(v.isNull() ? QString() : v.toString(), ListaBD);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The tick reports a result: GravarListaPasta sets it on the names it writes and goes
        // through all rows whatever their ticks.
        item->setCheckState(Qt::Unchecked);
        rs.MoveNext();
      }
      rs.Close();
    }
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA GRAVE AO PRODUZIR BDs"), 0);
  }
  actualizarOK();
}

void frmBDPath::EscolherFicheiro() {
  // The dialog works on local copies, so the members change only once its answer is known. The
  // current path is offered as the starting value.
  QString ficheiro = m_ficheiro, nome, filtro = QStringLiteral("Ficheiro(*.txt)|*.txt");
  long indice = 1, flags = 0;
  if (QX2004CommonDlg::DlgGravarFicheiro(ficheiro, nome, true, filtro, indice, QString(),
                                         QStringLiteral("Indicar nome do ficheiro"), QString(), this, flags)) {
    m_ficheiro = ficheiro;
    m_ficheiroEscolhido = true;
    lblFicheiro->setText(ficheiro);
  } else {
    // Cancelling drops an earlier choice too, so OK goes back to disabled until a file is picked
    // again.
    m_ficheiro.clear();
    m_ficheiroEscolhido = false;
    lblFicheiro->setText(QStringLiteral("..."));
  }
  actualizarOK();
}

bool frmBDPath::ProcurarFicheirosPasta(const QString& nomeBD, QString& ficheiroDados, QString& ficheiroLog, QString& erro) {
  const QString pasta = Text1->text();
  const QFileInfo info(pasta);
  // The empty text is refused explicitly because QDir would take it as the current directory.
  if (pasta.isEmpty() || !info.isDir()) {
    erro = QStringLiteral("FALHA GRAVE:") + qx::vb::RuntimeErrorText(qx::vb::ErrPathNotFound);
    return false;
  }
  // the name is compared as text with the start of each file name (as the server's own file names
  // ignore case), so a name holding "*" or "?" matches only itself
  const QString prefixo = nomeBD.trimmed();
  // Only the files directly in the folder are listed; subfolders are not entered. The order does
  // not matter, as each file is sorted out by its name.
  const QFileInfoList ficheiros =
      QDir(pasta).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
  int contados = 0;
  QString dados, log;
  for (const QFileInfo& f : ficheiros) {
    const QString nome = f.fileName();
    if (!nome.startsWith(prefixo, Qt::CaseInsensitive)) continue;
    ++contados;
    if (nome.toUpper().contains(QStringLiteral("LOG"))) log = nome;
    else dados = nome;
  }
  if (contados != 2) {
    erro = QStringLiteral("Encontrados: ") + QString::number(contados) + QStringLiteral("(s) Ficheiro(s)");
    return false;
  }
  // The folder is used as typed, so "D:/Dados" and "CTB2023.mdf" give "D:/Dados/CTB2023.mdf", and
  // a relative folder gives a relative path.
  ficheiroDados = dados.isEmpty() ? QString() : pasta + QLatin1Char('/') + dados;
  ficheiroLog = log.isEmpty() ? QString() : pasta + QLatin1Char('/') + log;
  return true;
}

// Resets the display before a run, including the red failure style lblmsg may carry. The bar
// counts one step per listed name, so ListaBD must already be filled.
void frmBDPath::IniciarProcesso() {
  lblmsg->setText(QStringLiteral("Informação sobre Bases de dados..."));
  lblmsg->setAutoFillBackground(false);
  lblmsg->setStyleSheet(QString());
  lblmsg->show();
  Barra->setMaximum(ListaBD->count());
  Barra->setValue(0);
  InfoMsg->clear();
  // The run keeps the interface thread busy, so the window is painted at once instead of waiting
  // for the event loop.
  repaint();
}

void frmBDPath::EscreverTexto(const QString& texto) {
  // Text goes in at the cursor, which the user may have moved or used to select text; going to the
  // end first keeps the log in order and drops the selection, which the insertion would otherwise
  // replace.
  InfoMsg->moveCursor(QTextCursor::End);
  InfoMsg->insertPlainText(texto);
  InfoMsg->moveCursor(QTextCursor::End);
  InfoMsg->verticalScrollBar()->setValue(InfoMsg->verticalScrollBar()->maximum());
  InfoMsg->repaint();
}

void frmBDPath::EscreverLinha(const QString& texto) { EscreverTexto(texto + QLatin1Char('\n')); }

// A refused name does not stop the run: it is logged and counted, and the list is still completed
// with the others. True therefore means the file was written, possibly with fewer names than
// listed; False means an exception ended the run.
bool frmBDPath::GravarListaPasta() {
  // Stays disabled after the run as well, until loading names or choosing a file calls
  // actualizarOK again.
  OKButton->setEnabled(false);
  IniciarProcesso();
  int erros = 0;
  try {
    // written aside: the list replaces a file of that name only once it is whole
    FicheiroListaBD::Escritor lista(m_ficheiro, FicheiroListaBD::Pasta, true);
    for (int i = 0; i < ListaBD->count(); ++i) {
      QListWidgetItem* item = ListaBD->item(i);
      Barra->setValue(qMin(Barra->value() + 1, Barra->maximum()));
      EscreverTexto(QStringLiteral("Ler > ") + item->text());
      QString dados, log, erro;
      // a line that would not read back is refused here rather than written wrong
      if (ProcurarFicheirosPasta(item->text(), dados, log, erro) &&
          (erro = FicheiroListaBD::ProblemaLinha(item->text(), dados, log)).isEmpty()) {
        // Reached only when both checks pass. The second runs only if the files were found and
        // puts its own answer in erro, where empty means the line can be written; otherwise erro
        // still holds the search's message.
        item->setCheckState(Qt::Checked);
        lista.Escrever(item->text(), dados, log);
        EscreverLinha(QStringLiteral("...Ok!"));
      } else {
        EscreverLinha(QString());
        EscreverLinha(QStringLiteral("Erro:") + erro);
        ++erros;
      }
      repaint();
    }
    // Closed inside the try, so a failure in finishing the file is reported like a failed write
    // and the success lines are not reached.
    lista.Fechar();
  } catch (const std::exception&) {
    EscreverLinha(QString());
    Barra->hide();
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO ESCREVER A LISTA DE BASES DE DADOS ") + m_ficheiro, 0);
    return false;
  }
  EscreverLinha(QStringLiteral("Informação registada "));
  EscreverLinha(QStringLiteral("no ficheiro> ") + m_ficheiro);
  Barra->hide();
  if (erros > 0)
    QX2004RotinasBase::MsgBox(QStringLiteral("Atenção: ") + QString::number(erros) + QStringLiteral(" erro(s), Verifique situação. "),
                              0, 4, QString(), this);
  else
    QX2004RotinasBase::MsgBox(QStringLiteral("Operação executada com sucesso."), 0, 1, QString(), this);
  return true;
}

// The help file is set again at each activation, as another window may have set its own meanwhile.
// The event still goes on to QDialog.
bool frmBDPath::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjuda);
  return QDialog::event(event);
}
