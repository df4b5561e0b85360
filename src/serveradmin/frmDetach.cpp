/*
 * Asks for confirmation and then detaches one database from the server, leaving the outcome in
 * bOk. The caller hands over sNomeBD and sUsers before the window is first shown, because
 * Form_Load copies them into the controls at that moment. Ticking chkAutoriza enables the execute
 * button, and Executar opens its own connection, runs the detach and closes the window only on
 * success. After a failure the window stays open for another try or for Cancel.
 */
#include "serveradmin/frmDetach.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "serveradmin/qx2004ComumAdmSQL.h"

frmDetach::frmDetach(QWidget* owner) : QDialog(OwnerOrMainWindow(owner)) {
  setObjectName(QStringLiteral("frmDetach"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QStringLiteral("Desligar Base de Dados"));
  setModal(true);

  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  Image1 = new QLabel(this);
  Image1->setPixmap(qx::desktop::ThemeIcon(QStringLiteral("drive-harddisk")).pixmap(32, 32));
  lblDesc = new QLabel(QStringLiteral("Ao desligar uma base de dados do servidor pode efectuar copias dos ficheiros "
                                      "associados. Não pode ser utilizada até que a volte a anexar."),
                       this);
  lblDesc->setWordWrap(true);
  topo->addWidget(Image1, 0, Qt::AlignTop);
  topo->addWidget(lblDesc, 1);
  raiz->addLayout(topo);

  auto* bd = new QHBoxLayout;
  bd->addWidget(new QLabel(QStringLiteral("Base de Dados :"), this));
  ListaBD = new QComboBox(this);
  ListaBD->setObjectName(QStringLiteral("ListaBD"));
  ListaBD->setEnabled(false);  // locked: it shows the one database handed over
  bd->addWidget(ListaBD, 1);
  raiz->addLayout(bd);

  frEstado = new QGroupBox(QStringLiteral(" Estado "), this);
  auto* estado = new QGridLayout(frEstado);
  estado->addWidget(new QLabel(QStringLiteral("Nº de Utilizadores :"), frEstado), 0, 0);
  lblUsers = new QLabel(frEstado);
  lblUsers->setObjectName(QStringLiteral("lblUsers"));
  estado->addWidget(lblUsers, 0, 1);
  lblStatus = new QLabel(frEstado);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  estado->addWidget(lblStatus, 1, 0, 1, 2);
  raiz->addWidget(frEstado);

  // the wait text lies over the confirmation box while the server works
  auto* sobreposicao = new QWidget(this);
  auto* pilha = new QStackedLayout(sobreposicao);
  // Both widgets share one place and may be visible together. The first one added becomes the
  // current widget, which Qt keeps in front, so frMsg has to be added before chkAutoriza to cover
  // it.
  pilha->setStackingMode(QStackedLayout::StackAll);
  chkAutoriza = new QCheckBox(QStringLiteral("Pretendo executar esta operação"), sobreposicao);
  chkAutoriza->setObjectName(QStringLiteral("chkAutoriza"));
  frMsg = new QFrame(sobreposicao);
  frMsg->setObjectName(QStringLiteral("frMsg"));
  frMsg->setAutoFillBackground(true);
  frMsg->setStyleSheet(QStringLiteral("background-color: palette(highlight);"));
  auto* msg = new QHBoxLayout(frMsg);
  lblMsg = new QLabel(QStringLiteral(" Aguarde um momento  PF ..."), frMsg);
  lblMsg->setObjectName(QStringLiteral("lblMsg"));
  lblMsg->setStyleSheet(QStringLiteral("font-weight: bold; color: palette(highlighted-text);"));
  msg->addWidget(lblMsg);
  pilha->addWidget(frMsg);
  pilha->addWidget(chkAutoriza);
  raiz->addWidget(sobreposicao);

  auto* botoes = new QHBoxLayout;
  OKButton = new QPushButton(QStringLiteral("Executar"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  OKButton->setAutoDefault(false);
  CancelButton->setAutoDefault(false);
  OKButton->setEnabled(false);
  // Disabled until Form_Load has seen the result of VerificarEstado, so the execute button cannot
  // be enabled before the window is loaded.
  chkAutoriza->setEnabled(false);
  botoes->addStretch(1);
  botoes->addWidget(OKButton);
  botoes->addWidget(CancelButton);
  raiz->addLayout(botoes);
  setMinimumWidth(420);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // The tick directly drives the button: removing it disables the button again.
  connect(chkAutoriza, &QCheckBox::toggled, OKButton, &QPushButton::setEnabled);
  connect(OKButton, &QPushButton::clicked, this, &frmDetach::Executar);
  // Cancel, Esc and the close box all leave bOk False
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Dismissing the window must not leave an earlier True in bOk. accept() does not emit rejected,
  // so the True set by Executar survives.
  connect(this, &QDialog::rejected, this, [this] { bOk = false; });
}

// A window can receive several show events, for instance when restored after being minimised. The
// flag limits loading to the first, so a tick already given and bOk are not reset.
void frmDetach::showEvent(QShowEvent* event) {
  if (!m_carregada) Form_Load();
  QDialog::showEvent(event);
}

// VerificarEstado must come before the labels are filled, since it writes sStatus. sUsers is shown
// just as it was handed over.
void frmDetach::Form_Load() {
  m_carregada = true;
  frMsg->hide();
  ListaBD->clear();
  ListaBD->addItem(sNomeBD);
  ListaBD->setCurrentIndex(0);
  VerificarEstado();
  lblUsers->setText(sUsers);
  lblStatus->setText(sStatus);
  if (bOk) chkAutoriza->setEnabled(true);
  // Until here bOk meant that detaching is allowed; from now on it is the window's result, and
  // stays False unless Executar succeeds.
  bOk = false;
}

// Answers through sStatus and bOk without asking the server.
void frmDetach::VerificarEstado() {
  // every database that reaches the window may be detached: the server refuses one in use
  sStatus = QStringLiteral("ESTADO: Pode Desligar.");
  bOk = true;
}

// Runs on the interface thread and returns only when the server has answered. Each attempt uses a
// new local connection, so nothing is carried over from a failed one.
void frmDetach::Executar() {
  OKButton->setEnabled(false);
  CancelButton->setEnabled(false);
  qx::db::Connection ligacao;
  // Tells the two failures apart in the handler: False means the connection was never opened, so
  // there is nothing to close and the message speaks of the connection; True means the failure
  // came later.
  bool aberta = false;
  try {
    qx2004ComumAdmSQL::AbrirLigacao(ligacao);
    aberta = true;
    frMsg->show();
    // The call that follows blocks the event loop, so the wait text is painted now or it would not
    // appear until the work had ended.
    frMsg->repaint();
    lblMsg->repaint();
    // the name goes to the server as a text value, so it detaches the database of that very name
    ligacao.Execute(QStringLiteral("EXEC sp_detach_db ") + QX2004RotinasBase::FormatarUnicodeSQL(sNomeBD) +
                    QStringLiteral(", 'true'"));
    frMsg->hide();
    ligacao.Close();
  } catch (const std::exception&) {
    frMsg->hide();
    if (aberta) {
      // An exception from closing would leave the handler before the error is shown and the
      // buttons are enabled again, so it is swallowed here.
      try {
        ligacao.Close();
      } catch (const std::exception&) {
      }
    }
    QX2004RotinasBase::MostrarErro(aberta ? QStringLiteral("FALHA AO DESLIGAR BASE DE DADOS") : QStringLiteral("FALHA NA LIGAÇÃO"), 0);
    bOk = false;
    // Follows the tick as it stands, so a confirmed user can try again at once.
    OKButton->setEnabled(chkAutoriza->isChecked());
    CancelButton->setEnabled(true);
    return;
  }
  QX2004RotinasBase::MostrarMensagem(QStringLiteral("Base de dados desligada com sucesso"), QX2004RotinasBase::TituloEmpresa, 1);
  // Set before accept(), which ends the dialog and lets the caller read the result.
  bOk = true;
  OKButton->setEnabled(true);
  CancelButton->setEnabled(true);
  accept();
}

// Renewed whenever the window becomes active, so that help opened from here uses this
// application's file; the base class still handles the event.
bool frmDetach::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjuda);
  return QDialog::event(event);
}
