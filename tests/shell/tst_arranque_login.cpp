// Start-up and the server login against the embedded server: the order of start-up, a failed
// attempt and a retry, abandoning, what a good login stores and shows, and a new login from the main
// window.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "QxTest.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Arranque.h"
#include "common/frm07OCX.h"
#include "platform/db/Connection.h"
#include "platform/db/embedded/Admin.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/SettingsStore.h"
#include "shell/Principal_Main.h"
#include "shell/frmLogo.h"
#include "shell/frmMain.h"
#include "shell/frmSQLLogin.h"

namespace {

const QString kSenha = QStringLiteral("Segredo'1;x");

// Runs f on the login window once it is shown (each step of a script in its own turn of the loop).
void naJanelaLogin(std::function<void(frmSQLLogin*)> f) {
  QTimer::singleShot(0, [f] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = qobject_cast<frmSQLLogin*>(top); w && w->isVisible()) {
        f(w);
        return;
      }
    naJanelaLogin(f);  // not up yet
  });
}

void entrar(frmSQLLogin* w, const QString& utilizador, const QString& senha) {
  w->txtUsername->setText(utilizador);
  w->txtPasswd->setText(senha);
  w->cmdOK->click();
}

QByteArray ficheiroDefinicoes() {
  QFile f(qx::desktop::openSettings()->fileName());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstArranqueLogin : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    namespace admin = qx::db::embedded::admin;
    admin::createServer(frmSQLLogin::ServidorDemo);
    admin::createLogin(frmSQLLogin::ServidorDemo, "sa", kSenha);
  }
  void init() {
    Principal::Repor();
    qx::desktop::openSettings()->clear();
  }
  void cleanup() {
    if (frmMain* w = Principal::JanelaPrincipalShell()) {
      w->close();
      delete w;
    }
  }

  void startUpWithARetryAfterAFailedAttempt() {
    qx::desktop::ScriptedDialogHost host;
    QString servidorProposto, utilizadorProposto, titulo;
    int tempoAntes = 0, tempoDepois = 0;
    bool principalVisivel = false;
    QString ligacaoFalhada;
    naJanelaLogin([&](frmSQLLogin* w) {
      servidorProposto = w->txtServer->text();
      utilizadorProposto = w->txtUsername->text();
      titulo = w->lblversao->text();
      principalVisivel = Principal::JanelaPrincipal && Principal::JanelaPrincipal->isVisible();
      tempoAntes = Principal::TempoLigacao;
      entrar(w, "sa", "errada");
      tempoDepois = Principal::TempoLigacao;
      ligacaoFalhada = Principal::StrLigacao;
      QVERIFY(w->isVisible());  // the window stays for another attempt
      QVERIFY(!Principal::Configuracao.ServerON());
      entrar(w, "sa", kSenha);
    });
    QVERIFY(Principal::Main());

    // What the login window offered on a first run, over the main window already shown.
    QCOMPARE(servidorProposto, frmSQLLogin::ServidorDemo);
    QCOMPARE(utilizadorProposto, QString("sa"));
    QCOMPARE(titulo, QString("Valdrakoni - Lumivaris v2019.1.01"));
    QVERIFY(principalVisivel);
    QCOMPARE(tempoAntes, 240);
    QCOMPARE(tempoDepois, 60);
    QCOMPARE(ligacaoFalhada, QString("DSN=VALDRAKONI;SERVER=QXDEMO;DATABASE=MASTER ;UID=sa;PWD=errada"));

    // The failed attempt: the server's text under "Login Server", as a stop message.
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].title, QString("Login Server"));
    QCOMPARE(host.messages[0].kind, 4);
    QVERIFY(!host.messages[0].message.isEmpty());
    QVERIFY(!host.messages[0].message.contains("errada"));

    // The good one: values, settings, the main window's panels and menus.
    QCOMPARE(Principal::StrLigacao, QString("DSN=VALDRAKONI;SERVER=QXDEMO;DATABASE=MASTER ;UID=sa;PWD={Segredo'1;x}"));
    QVERIFY(Principal::Configuracao.ServerON());
    QCOMPARE(Principal::NomeServidor, QString("QXDEMO"));
    QCOMPARE(Principal::NomeUtilizador, QString("sa"));
    QVERIFY(!Principal::VersaoServidor.isEmpty());
    QCOMPARE(Principal::VersaoServidor, Principal::Configuracao.Versao());
    QCOMPARE(Principal::UtilizadorActual.Senha(), kSenha);
    QCOMPARE(qx::desktop::GetSetting("Settings", "Server").toString(), QString("QXDEMO"));
    QCOMPARE(qx::desktop::GetSetting("Settings", "User").toString(), QString("sa"));
    QVERIFY(!ficheiroDefinicoes().contains("Segredo"));
    // the help is shipped beside the program, not written into the program folder
    QCOMPARE(Principal::FicheiroAjuda, QCoreApplication::applicationDirPath() + "/QXHelpSQL.chm");
    QCOMPARE(Principal::FicheiroAjudaGeral, QCoreApplication::applicationDirPath() + "/QXGeralHelp.chm");
    QCOMPARE(Principal::Aplicacao.AppID(), short(11));

    frmMain* w = Principal::JanelaPrincipalShell();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->StatusPanel("SERVER"), QString("QXDEMO"));
    QCOMPARE(w->StatusPanel("USER"), QString("sa"));
    QCOMPARE(w->StatusPanel("VERSAO"), Principal::Configuracao.VersaoLinha());
    QVERIFY(!w->Logo->EtiquetaServer->text().isEmpty());
    QVERIFY(!w->mnuLoginServer->isEnabled());
    QVERIFY(w->mnuDesligar->isEnabled());
    QVERIFY(w->mnuLogin->isEnabled());

    // The current connection string opens a connection.
    qx::db::Connection cn;
    cn.Open(Principal::StrLigacao);
    cn.Close();
  }

  void abandoningEndsTheProgram() {
    qx::desktop::ScriptedDialogHost host;
    naJanelaLogin([&](frmSQLLogin* w) {
      entrar(w, "outro", "x");
      w->cmdCancel->click();
    });
    QVERIFY(!Principal::Main());
    QVERIFY(!Principal::JanelaPrincipalShell());
    QCOMPARE(host.messages.size(), 1);  // the failed attempt only: abandoning says nothing
    QVERIFY(!Principal::Configuracao.ServerON());
    // Nothing stored: no server, no user, no place of the main window.
    QVERIFY(!qx::desktop::openSettings()->contains("Settings/Server"));
    QVERIFY(!qx::desktop::openSettings()->contains("Settings/User"));
    QVERIFY(!qx::desktop::openSettings()->contains("Settings/MainLeft"));
  }

  // A component missing at start: its panel, "Fechar", and the program ends before any other window.
  void missingComponentEndsStartUp() {
    qx::desktop::ScriptedDialogHost host;
    const auto componentes = QX2004RotinasBase::ComponentesArranque();
    QX2004RotinasBase::ComponentesArranque().append({"Impressão", [] { return QStringLiteral("em falta"); }});
    bool painel = false, outraJanela = false;
    std::function<void()> fechar = [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<frmSQLLogin*>(top) && top->isVisible()) outraJanela = true;
        if (auto* w = qobject_cast<frm07OCX*>(top); w && w->isVisible()) {
          painel = !w->frErro->isHidden();
          w->Command1->click();
          return;
        }
      }
      QTimer::singleShot(10, fechar);  // not up yet
    };
    QTimer::singleShot(0, fechar);
    const bool arrancou = Principal::Main();
    QX2004RotinasBase::ComponentesArranque() = componentes;
    QVERIFY(!arrancou);
    QVERIFY(painel);
    QVERIFY(!outraJanela);
    QVERIFY(!Principal::JanelaPrincipalShell());
    QVERIFY(!Principal::JanelaPrincipal);
    QVERIFY(host.messages.isEmpty());
  }

  void escAbandonsAndEnterNeverLogsIn() {
    qx::desktop::ScriptedDialogHost host;
    qx::desktop::SaveSetting("Settings", "Server", "  QXDEMO  ");
    qx::desktop::SaveSetting("Settings", "User", "sa");
    frmSQLLogin w;
    // no title bar, no control box
    for (Qt::WindowType t : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                             Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
      QVERIFY(!w.windowFlags().testFlag(t));
    QVERIFY(w.windowFlags().testFlag(Qt::CustomizeWindowHint));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.txtServer->text(), QString("QXDEMO"));  // trimmed
    QTRY_VERIFY(w.txtPasswd->hasFocus());               // the timer puts the focus there
    w.txtPasswd->setText(kSenha);
    QTest::keyClick(w.txtPasswd, Qt::Key_Return);
    QTRY_VERIFY(!w.txtPasswd->hasFocus());
    QVERIFY(!w.LoginSucceeded);
    QVERIFY(w.isVisible());
    QVERIFY(host.messages.isEmpty());
    QVERIFY(!Principal::Configuracao.ServerON());
    // Focus on a box selects its whole text.
    w.txtServer->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(w.txtServer->selectedText(), QString("QXDEMO"));

    w.cmdOK->click();
    QVERIFY(w.LoginSucceeded);
    QCOMPARE(qx::desktop::GetSetting("Settings", "Server").toString(), QString("QXDEMO"));

    frmSQLLogin outra;
    outra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&outra));
    QTest::keyClick(&outra, Qt::Key_Escape);
    QVERIFY(!outra.LoginSucceeded);
    QVERIFY(!outra.isVisible());
  }

  void newLoginFromTheMainWindow() {
    qx::desktop::ScriptedDialogHost host;
    naJanelaLogin([](frmSQLLogin* w) { entrar(w, "sa", kSenha); });
    QVERIFY(Principal::Main());
    frmMain* w = Principal::JanelaPrincipalShell();
    w->mnuDesligar->trigger();
    QVERIFY(!Principal::Configuracao.ServerON());
    QVERIFY(w->mnuLoginServer->isEnabled());

    // A new login that fails and is abandoned leaves the program disconnected.
    naJanelaLogin([](frmSQLLogin* l) {
      entrar(l, "ninguem", "x");
      l->cmdCancel->click();
    });
    w->mnuLoginServer->trigger();
    QVERIFY(!Principal::Configuracao.ServerON());
    QCOMPARE(w->StatusPanel("USER"), QString("ninguem"));
    QVERIFY(w->mnuLoginServer->isEnabled());

    naJanelaLogin([](frmSQLLogin* l) { entrar(l, "sa", kSenha); });
    w->mnuLoginServer->trigger();
    QVERIFY(Principal::Configuracao.ServerON());
    QCOMPARE(w->StatusPanel("USER"), QString("sa"));
    QVERIFY(!w->mnuLoginServer->isEnabled());
  }
};

QX_TEST_MAIN(TstArranqueLogin)
#include "tst_arranque_login.moc"
