// The login password change against the embedded server: the new password works and the old does
// not, an apostrophe reaches the server as typed, the current connection string follows the new
// password, and the protected access code.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "LeituraProtegida.h"
#include "QxTest.h"
#include "common/MainWindowStandIn.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/embedded/Admin.h"
#include "platform/desktop/DialogHost.h"
#include "platform/vb/DateTime.h"
#include "shell/frmGestLogin.h"
#include "shell/frmSQLLogin.h"

namespace {

const QString kServidor = QStringLiteral("QXSENHA");

bool entra(const QString& utilizador, const QString& senha) {
  try {
    qx::db::Connection cn;
    cn.Open(frmSQLLogin::CadeiaLigacao("VALDRAKONI", kServidor, utilizador, senha));
    return true;
  } catch (...) {
    return false;
  }
}

// Logged in as the user with that password.
void ligado(const QString& utilizador, const QString& senha) {
  Principal::Repor();
  Principal::Configuracao.setServer(kServidor);
  Principal::Configuracao.setServerON(true);
  Principal::UtilizadorActual.setCODIGO(utilizador);
  Principal::UtilizadorActual.setSenha(senha);
  Principal::StrLigacao = frmSQLLogin::CadeiaLigacao("VALDRAKONI", kServidor, utilizador, senha);
}

void mudar(frmGestLogin& w, const QString& anterior, const QString& nova, const QString& confirmacao) {
  w.EcrSenha[0]->setText(anterior);
  w.EcrSenha[1]->setText(nova);
  w.EcrSenha[2]->setText(confirmacao);
  w.OKButton->click();
}

} // namespace

class TstSenha : public QObject {
  Q_OBJECT
  MainWindowStandIn m_main;

private slots:
  void initTestCase() {
    namespace admin = qx::db::embedded::admin;
    admin::createServer(kServidor);
    admin::createLogin(kServidor, "sa", "Inicial1");
    admin::createLogin(kServidor, "ana", "abc");
  }

  void statementQuotesAsTyped() {
    QCOMPARE(frmGestLogin::InstrucaoSenha("a'b", "O'Neil;1", "sa"),
             QString("sp_password  @old = N'a''b', @new = N'O''Neil;1', @loginame = N'sa'"));
  }

  void changeWithAnApostropheAndTheProtectedCode() {
    ligado("sa", "Inicial1");
    Principal::StrLigacaoBD = QX2004RotinasBase::MudarBaseDadosLigacao(Principal::StrLigacao, "{Loja");
    qx::vb::SetNowForTests(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 23)));
    qx::desktop::ScriptedDialogHost host;
    frmGestLogin w;
    QCOMPARE(w.windowTitle(), QString("Altera Senha "));
    QCOMPARE(w.EcrUser->text(), QString("sa"));
    QVERIFY(w.FrCodigo->isHidden());
    mudar(w, "Inicial1", "O'Neil;2024", "O'Neil;2024");
    qx::vb::ClearNowForTests();
    QVERIFY(host.messages.isEmpty());

    QVERIFY(entra("sa", "O'Neil;2024"));
    QVERIFY(!entra("sa", "Inicial1"));
    QVERIFY(!entra("sa", QString::fromUtf8("O´Neil;2024")));
    QCOMPARE(Principal::UtilizadorActual.Senha(), QString("O'Neil;2024"));
    // Windows opened from now on connect with the current string.
    QCOMPARE(Principal::StrLigacao, QString("DSN=VALDRAKONI;SERVER=QXSENHA;DATABASE=MASTER ;UID=sa;PWD={O'Neil;2024}"));
    QVERIFY(entra("sa", "O'Neil;2024"));
    {
      qx::db::Connection cn;
      cn.Open(Principal::StrLigacao);
    }
    // the listing string, switched to a company database before the change, follows it
    QCOMPARE(Principal::StrLigacaoBD,
             QString("DSN=VALDRAKONI;SERVER=QXSENHA;DATABASE={{Loja};UID=sa;PWD={O'Neil;2024}"));
    {
      qx::db::Connection cn;
      cn.Open(QX2004RotinasBase::MudarBaseDadosLigacao(Principal::StrLigacaoBD, "master"));
    }

    // The code panel: the access code carries the new password and shows whole; only "TERMINAR" is
    // left.
    QVERIFY(!w.FrCodigo->isHidden());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.EcrCodigo->contentsRect().width() > w.EcrCodigo->fontMetrics().horizontalAdvance(w.EcrCodigo->text()));
    QVERIFY(w.rect().contains(QRect(w.EcrCodigo->mapTo(&w, QPoint(0, 0)), w.EcrCodigo->size())));
    QString senha, segundos, minutos;
    QVERIFY(lerProtegido(w.EcrCodigo->text(), senha, segundos, minutos));
    QCOMPARE(senha, QString("O'Neil;2024"));
    QCOMPARE(segundos + minutos, QString("2307"));
    QVERIFY(!w.OKButton->isEnabled());
    QVERIFY(!w.CancelButton->isEnabled());
    QVERIFY(!w.FrSenha->isEnabled());
    w.reject();  // Esc does not close it
    QCOMPARE(w.result(), 0);
    w.Command1->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
  }

  void shortPasswordChangesWithoutACode() {
    ligado("ana", "abc");
    qx::desktop::ScriptedDialogHost host;
    frmGestLogin w;
    mudar(w, "abc", "x'y", "x'y");
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].message,
             QString::fromUtf8("Senha modificada com sucesso.\r\nMas não foi possível gerar código protegido de acesso!"));
    QCOMPARE(host.messages[0].kind, 1);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(entra("ana", "x'y"));
    QVERIFY(!entra("ana", "abc"));

    // An empty new password with an empty confirmation is sent as it is.
    ligado("ana", "x'y");
    frmGestLogin vazia;
    mudar(vazia, "x'y", "", "");
    QVERIFY(entra("ana", ""));
    QCOMPARE(Principal::UtilizadorActual.Senha(), QString());
  }

  void mismatchAndFailuresChangeNothing() {
    ligado("sa", "O'Neil;2024");
    qx::desktop::ScriptedDialogHost host;
    frmGestLogin w;
    mudar(w, "O'Neil;2024", "Nova12345", "nova12345");
    QCOMPARE(host.messages.size(), 1);
    QVERIFY(host.messages[0].plain);
    QCOMPARE(host.messages[0].message, QString::fromUtf8("Nova senha não foi confirmada."));
    QVERIFY(entra("sa", "O'Neil;2024"));

    // A wrong current password: the server's refusal; the password stays.
    mudar(w, "Errada'1", "Nova12345", "Nova12345");
    QCOMPARE(host.messages.size(), 2);
    QVERIFY(host.messages[1].message.startsWith("(ER) VALIDAR SENHA:"));
    QVERIFY(host.messages[1].message.size() > QString("(ER) VALIDAR SENHA:").size());
    QVERIFY(!host.messages[1].message.contains("Nova12345"));
    QVERIFY(!host.messages[1].message.contains("Errada"));
    QCOMPARE(Principal::UtilizadorActual.Senha(), QString("O'Neil;2024"));
    QVERIFY(entra("sa", "O'Neil;2024"));
    QVERIFY(w.FrCodigo->isHidden());
    QVERIFY(w.OKButton->isEnabled());

    // A connection that cannot be made: the server is gone from the configuration.
    Principal::Configuracao.setServer("NENHUM");
    mudar(w, "O'Neil;2024", "Nova12345", "Nova12345");
    QCOMPARE(host.messages.size(), 3);
    QVERIFY(host.messages[2].message.startsWith("(ER) VALIDAR SENHA:"));
    QCOMPARE(Principal::UtilizadorActual.Senha(), QString("O'Neil;2024"));
  }
};

QX_TEST_MAIN(TstSenha)
#include "tst_senha.moc"
