/*
 * Changes the current login's password on the server and then shows its protected code. The window
 * has two stages: first the three password boxes with OK and Cancel, then, once the server has
 * accepted, the code box with TERMINAR as the way out. OKButton_Click does the server work and
 * brings the program's shared user and connection strings up to date before calling
 * MostrarCodigoProtegido. A refused change leaves the window in its first stage.
 */
#include "shell/frmGestLogin.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/desktop/Help.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Err.h"
#include "shell/CodigoProtegido.h"
#include "shell/frmSQLLogin.h"

frmGestLogin::frmGestLogin(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("frmGestLogin");
  setWindowTitle("Altera Senha ");
  setModal(true);

  auto* coluna = new QVBoxLayout(this);
  coluna->setSizeConstraint(QLayout::SetFixedSize);
  FrSenha = new QGroupBox(this);
  FrSenha->setObjectName("FrSenha");
  auto* campos = new QFormLayout(FrSenha);
  EcrUser = new QLineEdit(FrSenha);
  EcrUser->setObjectName("EcrUser");
  // The login cannot be edited: the change applies to the user the program is connected as.
  EcrUser->setReadOnly(true);
  campos->addRow("Utilizador", EcrUser);
  const char* rotulos[3] = {"Senha Anterior", "Nova Senha ", "Confirmação"};
  for (int i = 0; i < 3; ++i) {
    EcrSenha[i] = new QLineEdit(FrSenha);
    EcrSenha[i]->setObjectName(QString("EcrSenha(%1)").arg(i));
    EcrSenha[i]->setEchoMode(QLineEdit::Password);
    EcrSenha[i]->setMinimumWidth(220);
    campos->addRow(rotulos[i], EcrSenha[i]);
  }
  coluna->addWidget(FrSenha);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  OKButton->setDefault(true);
  botoes->addWidget(OKButton);
  botoes->addWidget(CancelButton);
  coluna->addLayout(botoes);

  FrCodigo = new QGroupBox("CÓDIGO PROTEGIDO", this);
  FrCodigo->setObjectName("FrCodigo");
  auto* codigo = new QHBoxLayout(FrCodigo);
  EcrCodigo = new QLineEdit(FrCodigo);
  EcrCodigo->setObjectName("EcrCodigo");
  EcrCodigo->setReadOnly(true);
  QFont negrito = EcrCodigo->font();
  negrito.setBold(true);
  EcrCodigo->setFont(negrito);
  Command1 = new QPushButton("TERMINAR", FrCodigo);
  Command1->setObjectName("Command1");
  codigo->addWidget(EcrCodigo, 1);
  codigo->addWidget(Command1);
  coluna->addWidget(FrCodigo);

  connect(OKButton, &QPushButton::clicked, this, &frmGestLogin::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

  EcrUser->setText(Principal::UtilizadorActual.CODIGO());
  // The code group appears only after a successful change; the fixed-size layout leaves no room
  // for it until then.
  FrCodigo->hide();
}

frmGestLogin::~frmGestLogin() = default;

void frmGestLogin::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjuda);
}

// Escape and the window's close button arrive here as well as Cancel. Once MostrarCodigoProtegido
// has disabled Cancel they do nothing, so the window can end only through accept and its caller
// sees the change as made.
void frmGestLogin::reject() {
  if (CancelButton->isEnabled()) QDialog::reject();
}

// Each value goes in as a quoted Unicode literal. For a change from "abc" to "xyz" the arguments
// read @old = N'abc', @new = N'xyz'.
QString frmGestLogin::InstrucaoSenha(const QString& anterior, const QString& nova, const QString& utilizador) {
  using QX2004RotinasBase::FormatarUnicodeSQL;
  return "sp_password  @old = " + FormatarUnicodeSQL(anterior) + ", @new = " + FormatarUnicodeSQL(nova) +
         ", @loginame = " + FormatarUnicodeSQL(utilizador);
}

void frmGestLogin::OKButton_Click() {
  const QString anterior = EcrSenha[0]->text();
  const QString nova = EcrSenha[1]->text();
  const QString utilizador = EcrUser->text();
  // Compared before a connection is opened, so a typing slip costs no server call. The comparison
  // is exact, including letter case and spaces.
  if (nova != EcrSenha[2]->text()) {
    QX2004RotinasBase::MsgBox("Nova senha não foi confirmada.", 0, 0, {}, this);
    return;
  }
  clsConfig& cfg = Principal::Configuracao;
  try {
    // The connection uses the password the program already holds; the one typed as the old
    // password goes only into the statement, for the server to judge.
    Principal::StrLigacao =
        frmSQLLogin::CadeiaLigacao(cfg.DnsSQL(), cfg.Server(), utilizador, Principal::UtilizadorActual.Senha());
    // A second attempt after a refusal finds the earlier connection still open and closes it
    // before replacing it.
    if (m_ligacao && m_ligacao->State() == qx::db::adStateOpen) m_ligacao->Close();
    m_ligacao = std::make_unique<qx::db::Connection>();
    m_ligacao->setCursorLocation(qx::db::adUseClient);
    m_ligacao->setCommandTimeout(Principal::TempoComando);
    m_ligacao->setConnectionTimeout(Principal::TempoComando);
    m_ligacao->Open(Principal::StrLigacao);
    m_ligacao->Execute(InstrucaoSenha(anterior, nova, utilizador));
  } catch (...) {
    // The server's text, which may quote the statement: the passwords in it are masked.
    QString texto = QX2004RotinasBase::OcultarSenhas(qx::vb::Err().Description);
    for (const QString& s : {anterior, nova}) {
      // The literal of an empty password is just a pair of quotes, and replacing it would mask
      // unrelated empty literals in the message.
      if (s.isEmpty()) continue;
      texto.replace(QX2004RotinasBase::FormatarUnicodeSQL(s), QStringLiteral("N'*****'"));
    }
    QX2004RotinasBase::MsgBox("(ER) VALIDAR SENHA:" + texto, 0, 0, {}, this);
    return;
  }
  // The new password is the user's, and windows opened from now on connect with it: the listing
  // connection string too (the catalogue, views and listing runs open it), which names a company
  // database rather than master.
  Principal::UtilizadorActual.setSenha(nova);
  // Rebuilt only after the server accepted the change. Doing it earlier would leave the program
  // with a password that does not work if the statement failed.
  Principal::StrLigacao = frmSQLLogin::CadeiaLigacao(cfg.DnsSQL(), cfg.Server(), utilizador, nova);
  Principal::StrLigacaoBD = QX2004RotinasBase::MudarSenhaLigacao(Principal::StrLigacaoBD, utilizador, nova);
  MostrarCodigoProtegido();
}

// Second stage of the change. When a code can be made it is shown and the window waits for
// TERMINAR; otherwise a message says so and the window closes as accepted.
void frmGestLogin::MostrarCodigoProtegido() {
  QString codigo;
  // Same limit as CodigoProtegido::TextoSenha: 5 characters give no code, 6 do. The confirmation
  // box was already found equal to the new password, so either box gives the length.
  if (EcrSenha[2]->text().size() > 5) {
    try {
      codigo = CodigoProtegido::Gerar(EcrSenha[1]->text(), qx::vb::TimeNow());
    } catch (...) {
      // Gerar raises an error for a character it cannot protect; an empty code then leads to the
      // same message as a short password.
      codigo.clear();
    }
  }
  if (codigo.isEmpty()) {
    // The change is made; only the code could not be.
    QX2004RotinasBase::MostrarMensagem(
        "Senha modificada com sucesso.\r\nMas não foi possível gerar código protegido de acesso!",
        QX2004RotinasBase::TituloEmpresa, 1, 0, this);
    accept();
    return;
  }
  FrCodigo->show();
  EcrCodigo->setText(codigo);
  // the whole code in sight: the box as wide as its bold text, the window grown to hold it
  EcrCodigo->setMinimumWidth(EcrCodigo->fontMetrics().horizontalAdvance(codigo) + 4 * EcrCodigo->fontMetrics().averageCharWidth());
  adjustSize();
  OKButton->setEnabled(false);
  // This also closes the way through reject, which tests whether this button is enabled.
  CancelButton->setEnabled(false);
  FrSenha->setEnabled(false);
  Command1->setFocus();
}
