/*
 * Runs the external command stored in a listing and shows its progress in a small window. Mostrar
 * loads the listing, shows the window and, if the listing was accepted, starts a one-shot timer
 * whose timeout runs the command. A successful start closes the window, while a failure leaves its
 * message on screen and enables the close button. The connection, lent by the caller or opened
 * here, is held until Form_Unload.
 */
#include "listings/run/frm07ExeCmd.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "common/Principal.h"
#include "listings/run/ComandoExterno.h"
#include "listings/run/ErrosExecucao.h"
#include "listings/run/RecursosExecucao.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "platform/db/Connection.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/Process.h"

namespace {
constexpr int kTwips = 15;
// Integer division turns twips into pixels at 15 to 1, so a width of 6825 becomes 455.
QRect Twips(int esquerda, int topo, int largura, int altura) {
  return {esquerda / kTwips, topo / kTwips, largura / kTwips, altura / kTwips};
}
} // namespace

// With CustomizeWindowHint only the hinted decorations are requested, so the title bar asks for no
// close button and Fechar is the way out.
frm07ExeCmd::frm07ExeCmd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::Tool | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frm07ExeCmd"));
  setWindowTitle(QStringLiteral(" Execução de comandos externos"));
  // Closing deletes the object, so it must be created with new and not used after close().
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(7905 / kTwips, 2040 / kTwips);
  setAutoFillBackground(true);
  QPalette branco = palette();
  branco.setColor(QPalette::Window, Qt::white);
  setPalette(branco);

  auto* imagem = new QLabel(this);
  imagem->setObjectName(QStringLiteral("Image1"));
  imagem->setGeometry(Twips(120, 120, 720, 720));
  imagem->setPixmap(qx::desktop::ThemeIcon(QStringLiteral("utilities-terminal")).pixmap(48, 48));
  lblTitulo = new QLabel(QStringLiteral("EXECUÇÃO DE COMANDOS"), this);
  lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
  lblTitulo->setGeometry(Twips(960, 120, 6825, 480));
  QFont f = lblTitulo->font();
  f.setPointSize(12);
  f.setBold(true);
  lblTitulo->setFont(f);
  lblTitulo->setStyleSheet(QStringLiteral("color: #000080;"));
  Msg = new QLabel(QStringLiteral("Carregar dados do comando"), this);
  Msg->setObjectName(QStringLiteral("Msg"));
  Msg->setFrameShape(QFrame::Box);
  Msg->setWordWrap(true);
  Msg->setGeometry(Twips(960, 720, 6825, 600));
  CancelButton = new QPushButton(QStringLiteral("Fechar"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setGeometry(Twips(6465, 1440, 1320, 435));
  CancelButton->setEnabled(false);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
  Timer1 = new QTimer(this);
  Timer1->setSingleShot(true);
  // The short delay lets Mostrar return to the event loop, so the window can be painted before the
  // command starts.
  Timer1->setInterval(50);
  connect(Timer1, &QTimer::timeout, this, &frm07ExeCmd::Executar);
}

frm07ExeCmd::~frm07ExeCmd() { Form_Unload(); }

void frm07ExeCmd::Mostrar() {
  Form_Load();
  show();
  Posicionar();  // the frame's size is known once shown
  if (m_aceite) Timer1->start();
}

void frm07ExeCmd::Form_Load() {
  Msg->setText(QStringLiteral("Execução de Comando Externo..."));
  // A connection set beforehand is kept; otherwise one is opened and marked as the window's own,
  // for Form_Unload to pass on.
  if (!AdoCn) {
    AdoCn = RecursosExecucao::AbrirLigacao();
    m_ligacaoPropria = true;
  }
  GridEX1.setLayoutString(Layout);
  const QString tituloDesenho = GridEX1.PrinterProperties().HeaderString(2);
  m_lista.setNumero(Numero);
  m_lista.LoadDadosListagem(GridEX1);
  // The number is read back after the load: zero or less means there is no listing to run, so the
  // timer stays off and the layout's own heading serves as title.
  m_aceite = m_lista.Numero() > 0;
  if (m_aceite) {
    lblTitulo->setText(m_lista.Titulo());
  } else {
    lblTitulo->setText(tituloDesenho);
    CancelButton->setEnabled(true);
  }
  Posicionar();
}

void frm07ExeCmd::Posicionar() {
  // The top right corner of the screen.
  if (const QScreen* ecra = screen()) {
    const QRect area = ecra->geometry();
    // QRect::right() is left + width - 1, hence the + 1: on a 1920 pixel screen starting at 0, a
    // 533 pixel frame goes to x = 1387.
    move(area.right() + 1 - frameGeometry().width(), area.top());
  }
}

void frm07ExeCmd::Executar() {
  Timer1->stop();
  // Exceptions end here as text in the window, because Qt does not support letting them leave a
  // slot.
  try {
    Msg->setText(QStringLiteral(" Preparar execução ..."));
    // The number is padded to six digits: 42 shows as "000042 - " and the title.
    Msg->setText(QStringLiteral("%1 - %2").arg(m_lista.Numero(), 6, 10, QLatin1Char('0')).arg(m_lista.Titulo()));
    const QStringList partes = ComandoExterno::SubstituirMarcadores(m_lista.cmdSQL(), Parametros.get());
    if (partes.isEmpty() || partes.first().trimmed().isEmpty()) {
      Msg->setText(QStringLiteral("O comando externo da listagem está vazio: não há nenhum programa para executar."));
      CancelButton->setEnabled(true);
      return;
    }
    const QString programa = partes.first();
    const QStringList argumentos = partes.mid(1);
    // No shell: the program and its arguments as they are.
    if (!qx::desktop::StartDetached(programa, argumentos)) {
      Msg->setText(QStringLiteral("Não foi possível executar o programa \"%1\": não existe ou não pode ser executado.").arg(programa));
      CancelButton->setEnabled(true);
      return;
    }
    CancelButton->setEnabled(true);
    close();
  } catch (const std::exception& e) {
    Msg->setText(ErrosExecucao::Descricao(e));
    CancelButton->setEnabled(true);
  }
}

void frm07ExeCmd::keyPressEvent(QKeyEvent* event) {
  // Esc is the "Fechar" button, which works once the window has stopped.
  if (event->key() == Qt::Key_Escape) {
    if (CancelButton->isEnabled()) close();
    // While the button is disabled Esc is swallowed, since QDialog's own handling would dismiss
    // the window.
    return;
  }
  QDialog::keyPressEvent(event);
}

void frm07ExeCmd::closeEvent(QCloseEvent* event) {
  Form_Unload();
  QDialog::closeEvent(event);
}

void frm07ExeCmd::Form_Unload() {
  // Both closeEvent and the destructor come here, so the flag makes the release happen once, even
  // for a window destroyed without being closed.
  if (m_descarregada) return;
  m_descarregada = true;
  RecursosExecucao::Libertar(nullptr, AdoCn, m_ligacaoPropria);
}
