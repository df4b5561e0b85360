/*
 * Builds the login window, fills it from the remembered settings and turns what was typed into a
 * test connection. The constructor lays out the controls, wires them and ends with Form_Load,
 * which reads the settings into the boxes and starts a short timer that moves the focus to the
 * password. A click on cmdOK passes the typed name and password to Principal::UtilizadorActual,
 * where TestarLigacao picks them up for the connection string; the settings are saved after that
 * test has succeeded. Both buttons set LoginSucceeded before they end the dialog through done().
 */
#include "shell/frmSQLLogin.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/KeyEvents.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "shell/FundoGradiente.h"

// A fixed dialog with no title bar and no control box: the border alone.
frmSQLLogin::frmSQLLogin(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint) {
  setObjectName("frmSQLLogin");
  setWindowTitle(QString());
  setModal(true);
  setFixedSize(440, 250);

  ImgFundo = new FundoGradiente(QColor(0x1f, 0x3b, 0x5c), QColor(0x3d, 0x6a, 0x93), false, this);
  ImgFundo->setObjectName("ImgFundo");
  // The gradient goes to the bottom of the stacking order, so the icon, the version label and the
  // login frame are drawn over it; resizeEvent stretches it over the window.
  ImgFundo->lower();

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(qx::desktop::ThemeIcon("network-server").pixmap(48, 48));
  Image1->setGeometry(16, 12, 48, 48);

  lblversao = new QLabel(this);
  lblversao->setObjectName("lblversao");
  lblversao->setGeometry(76, 12, 350, 48);
  lblversao->setStyleSheet("color: white; font-weight: bold; font-size: 12pt;");

  FrLogin = new QFrame(this);
  FrLogin->setObjectName("FrLogin");
  FrLogin->setFrameShape(QFrame::StyledPanel);
  FrLogin->setAutoFillBackground(true);
  FrLogin->setFixedSize(360, 160);
  auto* grelha = new QGridLayout(FrLogin);
  auto* lServer = new QLabel("Servidor : ", FrLogin);
  txtServer = new QLineEdit(FrLogin);
  txtServer->setObjectName("txtServer");
  lServer->setBuddy(txtServer);
  grelha->addWidget(lServer, 0, 0);
  grelha->addWidget(txtServer, 0, 1);

  FrAcesso = new QFrame(FrLogin);
  FrAcesso->setObjectName("FrAcesso");
  auto* acesso = new QGridLayout(FrAcesso);
  acesso->setContentsMargins(0, 0, 0, 0);
  auto* lUser = new QLabel("Utilizador :", FrAcesso);
  txtUsername = new QLineEdit(FrAcesso);
  txtUsername->setObjectName("txtUsername");
  auto* lSenha = new QLabel("Senha :", FrAcesso);
  txtPasswd = new QLineEdit(FrAcesso);
  txtPasswd->setObjectName("txtPasswd");
  txtPasswd->setEchoMode(QLineEdit::Password);
  acesso->addWidget(lUser, 0, 0);
  acesso->addWidget(txtUsername, 0, 1);
  acesso->addWidget(lSenha, 1, 0);
  acesso->addWidget(txtPasswd, 1, 1);
  acesso->setColumnMinimumWidth(0, 80);
  // The same 80 pixels as the label column of the nested grid, whose margins are zero, so the
  // server box lines up with the two boxes below it.
  grelha->setColumnMinimumWidth(0, 80);
  grelha->addWidget(FrAcesso, 1, 0, 1, 2);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  cmdOK = new QPushButton("Entrar", FrLogin);
  cmdOK->setObjectName("cmdOK");
  cmdCancel = new QPushButton("Abandonar", FrLogin);
  cmdCancel->setObjectName("cmdCancel");
  for (QPushButton* b : {cmdOK, cmdCancel}) {
    // QDialog would otherwise choose a button for Enter to press; here Enter belongs to
    // eventFilter.
    b->setAutoDefault(false);
    b->setDefault(false);
    botoes->addWidget(b);
  }
  grelha->addLayout(botoes, 2, 0, 1, 2);
  // Hidden until the last step of Form_Load shows it, with its boxes already filled.
  FrLogin->hide();

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(50);
  connect(Timer1, &QTimer::timeout, this, [this] {
    // A QTimer repeats unless told otherwise, so the first tick stops it; a second one would pull
    // the focus back to the password while the user types elsewhere.
    Timer1->stop();
    txtPasswd->setFocus(Qt::OtherFocusReason);
  });

  // Connected before Form_Load runs, so that the remembered name it puts in the box reaches
  // m_utilizador too. Connected later, the member would stay empty until the user edited the box.
  connect(txtUsername, &QLineEdit::textChanged, this, [this](const QString& t) { m_utilizador = t; });
  connect(txtPasswd, &QLineEdit::textChanged, this, [this](const QString& t) { m_senha = t; });
  connect(cmdOK, &QPushButton::clicked, this, &frmSQLLogin::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmSQLLogin::cmdCancel_Click);
  // The window sees the keys before its controls.
  for (QWidget* w : {static_cast<QWidget*>(txtServer), static_cast<QWidget*>(txtUsername),
                     static_cast<QWidget*>(txtPasswd), static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdCancel)})
    w->installEventFilter(this);

  // Comes last because it uses the boxes, the label, the frame and the timer created above.
  Form_Load();
}

frmSQLLogin::~frmSQLLogin() = default;

QString frmSQLLogin::ServidorPorOmissao() {
  const QString s = qx::desktop::GetSetting("Settings", "ServidorLocal", ServidorDemo).toString();
  // The default above covers a setting that does not exist; this test covers one stored as blanks.
  // Any other value is returned untrimmed, and Form_Load trims it.
  return s.trimmed().isEmpty() ? ServidorDemo : s;
}

QString frmSQLLogin::CadeiaLigacao(const QString& dns, const QString& servidor, const QString& utilizador,
                                   const QString& senha) {
  using qx::db::ConnectionString;
  return "DSN=" + ConnectionString::quoteValue(dns) + ";SERVER=" + ConnectionString::quoteValue(servidor) +
         ";DATABASE=MASTER " + ";UID=" + ConnectionString::quoteValue(utilizador) +
         ";PWD=" + ConnectionString::quoteValue(senha);
}

void frmSQLLogin::Form_Load() {
  // Runs one step of the loading under its own handler: a step that throws shows a message and the
  // next ones still run, so the frame appears even when a setting could not be read.
  auto passo = [](const std::function<void()>& f) {
    try {
      f();
    } catch (...) {
      QX2004RotinasBase::MostrarErro("CONTROLO DE ERRO", 0);
    }
  };
  // Goes first, as the next step copies NomeServidor into the server box.
  passo([] {
    Principal::NomeServidor =
        qx::desktop::GetSetting("Settings", "Server", ServidorPorOmissao()).toString().trimmed();
  });
  passo([this] {
    txtUsername->setText(qx::desktop::GetSetting("Settings", "User", QStringLiteral("sa")).toString());
    lblversao->setText(Principal::Aplicacao.AppTitulo());
    txtServer->setText(Principal::NomeServidor);
  });
  passo([this] {
    FrLogin->show();
    Timer1->start();
  });
}

bool frmSQLLogin::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Enter moves to the next field; it never presses "Entrar".
      Principal::Teclado.PressKeyVK(qx::desktop::VK_TAB, false, false, false);
      // The key stops here; passed on, the control would handle Enter as well as the Tab just
      // sent.
      return true;
    }
  } else if (event->type() == QEvent::FocusIn) {
    // The selection waits for the next turn of the event loop, because the box handles the focus
    // (and a mouse click) after this filter and could undo it. The cast leaves the buttons out,
    // and a box destroyed meanwhile cancels the call.
    if (auto* e = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, e, &QLineEdit::selectAll);
  }
  return QDialog::eventFilter(watched, event);
}

void frmSQLLogin::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ImgFundo->setGeometry(rect());
  // Centres the frame in the space below the version label. With the window at 440 by 250, the
  // label ends at 12 + 48 = 60, so the frame goes to x = (440 - 360) / 2 = 40 and y = 60 + (250 -
  // 160 - 60) / 2 = 75.
  const int topo = lblversao->y() + lblversao->height();
  FrLogin->move((width() - FrLogin->width()) / 2, topo + (height() - FrLogin->height() - topo) / 2);
}

void frmSQLLogin::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event comes both when the window gains and when it loses activation; just the first sets
  // the help file.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjuda);
}

void frmSQLLogin::cmdOK_Click() {
  // TestarLigacao takes the name and password from UtilizadorActual and not from the boxes, so
  // these come before it. The typed name serves as both code and name.
  Principal::UtilizadorActual.setCODIGO(m_utilizador);
  Principal::UtilizadorActual.setnome(m_utilizador);
  Principal::UtilizadorActual.setSenha(m_senha);
  // After a failure the dialog stays open with the typed values, and the saved settings remain
  // those of the last login that worked.
  if (!TestarLigacao()) return;
  qx::desktop::SaveSetting("Settings", "Server", txtServer->text());
  qx::desktop::SaveSetting("Settings", "User", txtUsername->text());
  // TestarLigacao has just stored this server and its version in Configuracao, so both reads
  // depend on its success.
  Principal::NomeServidor = Principal::Configuracao.Server();
  Principal::VersaoServidor = Principal::Configuracao.Versao();
  Principal::Configuracao.setServerON(true);
  LoginSucceeded = true;
  hide();
  done(QDialog::Accepted);
}

void frmSQLLogin::cmdCancel_Click() {
  LoginSucceeded = false;
  hide();
  // Calls done() and not reject(), which is overridden to call this slot and would recurse without
  // end.
  done(QDialog::Rejected);
}

bool frmSQLLogin::TestarLigacao() {
  try {
    clsConfig& cfg = Principal::Configuracao;
    Principal::StrLigacao = CadeiaLigacao(cfg.DnsSQL(), txtServer->text(), Principal::UtilizadorActual.CODIGO(),
                                          Principal::UtilizadorActual.Senha());
    // One setting, TempoLigar, gives both time-outs; they are set on the connection before it
    // opens, so they are in place for this attempt.
    Principal::TempoComando = cfg.TempoLigar();
    Principal::TempoLigacao = cfg.TempoLigar();
    qx::db::Connection cn;
    cn.setCursorLocation(qx::db::adUseClient);
    cn.setCommandTimeout(Principal::TempoLigacao);
    cn.setConnectionTimeout(Principal::TempoLigacao);
    cn.Open(Principal::StrLigacao);
    qx::db::Recordset rs;
    rs.Open("SELECT @@VERSION AS VERSAO", cn, qx::db::adOpenKeyset);
    // The configuration receives the version, and below it the server, after the query has
    // answered; a refused login leaves the earlier ones in place.
    cfg.setVersao(qx::vb::ToText(rs.Value("VERSAO")));
    rs.Close();
    cfg.setServer(txtServer->text());
    cn.Close();
    return true;
  } catch (...) {
    // The server's own text; a connection string in it never shows its password.
    QX2004RotinasBase::MostrarMensagem(QX2004RotinasBase::OcultarSenhas(qx::vb::Err().Description), "Login Server", 4, 0, this);
    return false;
  }
}
