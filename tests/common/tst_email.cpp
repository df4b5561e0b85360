// The external mail sender end to end: the console's call, the sender program delivering to a real
// SMTP server on loopback (aiosmtpd), a refused call, the sender's failures, a missing and a hanging
// sender.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include "QxTest.h"
#include "ServidorSmtp.h"
#include "common/QX2004RotinasBase_Email.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/Process.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/DateTime.h"

using namespace QX2004RotinasBase;

namespace {

// QVERIFY returns from this helper alone, so after a failure the calling test still runs on,
// already marked as failed. Permissions are set after the close; an empty value leaves those the
// system gave.
void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions perms = {}) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
  f.close();
  if (perms) QVERIFY(f.setPermissions(perms));
}

// The tests put their sender here because EnviarEmailExterno looks for it in the program folder.
QString senderPath() { return qx::desktop::ProgramFolder() + "/QXSendM"; }
// XDG_CONFIG_HOME has to be set, since an unset variable would make this a path directly under the
// root.
QString confPath() { return qEnvironmentVariable("XDG_CONFIG_HOME") + "/SQLQX2003/QXSendM.conf"; }

} // namespace

// Qt runs initTestCase once, then init before each test or data row. That order matters: init
// writes the port that initTestCase obtained, and it restores the sender and the settings file
// that some tests remove or replace.
class TestEmail : public QObject {
  Q_OBJECT
  qxtest::SmtpServer m_smtp;
  int m_port = 0;

  void installSender() {
    // QFile::copy does not overwrite, so a sender left by an earlier test, such as the sleeping
    // script, has to go first.
    QFile::remove(senderPath());
    QVERIFY(QFile::copy(QX_SENDER_PATH, senderPath()));
  }
  // The default is owner access alone, because the sender refuses a settings file that others can
  // read.
  void writeConf(QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner) {
    QDir().mkpath(QFileInfo(confPath()).path());
    writeFile(confPath(),
              QString("[SMTP]\nServidor=127.0.0.1\nPorta=%1\nRemetente=envios@valdrakoni.pt\nNomeRemetente=Listagens\n")
                  .arg(m_port)
                  .toUtf8(),
              perms);
  }
  QStringList received() { return m_smtp.received(); }

private slots:
  void initTestCase() {
    // A failure here makes Qt skip the tests. The port is read after the start, once the server is
    // running.
    QVERIFY2(m_smtp.start(), "python3-aiosmtpd is needed for this test");
    m_port = m_smtp.port();
  }
  void cleanupTestCase() { m_smtp.stop(); }
  void init() {
    qx::vb::ClearNowForTests();
    installSender();
    writeConf();
  }

  void oneTimeTextAndCheckCode() {
    const QDateTime t(QDate(2024, 3, 7), QTime(9, 5, 2));
    // The 22 characters are the date with the month first (10), four digits equal to the second to
    // fifth of the installation number (4), and the time (8).
    const QString texto = TextoUnicoEnvio(t, "7310452");
    QCOMPARE(texto, QString("03-07-2024310409:05:02"));
    QCOMPARE(texto.size(), 22);
    const QString codigo = CodigoVerificacaoEnvio(texto, ChaveEnvio());
    // Three characters, a dash and six more make the 10.
    QCOMPARE(codigo.size(), 10);
    QCOMPARE(codigo.at(3), QChar('-'));
    // One second more gives another code, so a code belongs to one text and cannot be paired with
    // a later one.
    QVERIFY(CodigoVerificacaoEnvio(TextoUnicoEnvio(t.addSecs(1), "7310452"), ChaveEnvio()) != codigo);
    QCOMPARE(ChaveEnvio(), QString("VZK"));
    QCOMPARE(NumeroInstalacao(), QString("7310452"));
    // The limit in seconds. hangingSenderIsEndedAtTheLimit changes this stored setting and puts
    // 300 back, which this line relies on.
    QCOMPARE(TempoEnvio(), 300);
  }

  void argumentList_data() {
    QTest::addColumn<QString>("anexo");
    QTest::addColumn<QString>("cc");
    QTest::addColumn<QString>("bcc");
    QTest::addColumn<QStringList>("switches");
    // The order of the switches is part of the expectation: /BCC comes before /SUBJECT and /CC
    // after /HTML. The subject holds quotes and a /TO: of its own, and must remain a single list
    // element.
    QTest::newRow("tudo") << "/p/a.pdf" << "c@x" << "b@x"
                          << QStringList{"/HOST:", "/NAME:", "/USER:", "/PWD:", "/V:S", "/BCC:b@x", "/SUBJECT:Assunto \"x\" /TO:y",
                                         "/HTML:S", "/CC:c@x", "/FILE:/p/a.pdf", "/TO:t@x", "/MSG:/p/m.txt"};
    // A cc of blanks counts as none and its switch is left out.
    QTest::newRow("sem copias nem anexo") << "" << "  " << "" 
                                          << QStringList{"/HOST:", "/NAME:", "/USER:", "/PWD:", "/V:S", "/SUBJECT:Assunto \"x\" /TO:y",
                                                         "/HTML:S", "/TO:t@x", "/MSG:/p/m.txt"};
    // Unlike cc, an attachment name of blanks is passed on as it is; just an empty one drops
    // /FILE.
    QTest::newRow("anexo em branco") << "  " << "" << ""
                                     << QStringList{"/HOST:", "/NAME:", "/USER:", "/PWD:", "/V:S", "/SUBJECT:Assunto \"x\" /TO:y",
                                                    "/HTML:S", "/FILE:  ", "/TO:t@x", "/MSG:/p/m.txt"};
  }
  void argumentList() {
    QFETCH(QString, anexo);
    QFETCH(QString, cc);
    QFETCH(QString, bcc);
    QFETCH(QStringList, switches);
    // The one-time text and the check code come first, without a switch name; the switches follow
    // them.
    const QStringList a = ArgumentosEnvio("T", "C", "Assunto \"x\" /TO:y", "/p/m.txt", anexo, "t@x", cc, bcc);
    QCOMPARE(a, QStringList({"T", "C"}) + switches);
  }

  void sendsThroughLoopbackSmtp() {
    // Stands in for the dialogs and collects the errors, so a failure can be checked without
    // anyone at the screen.
    qx::desktop::ScriptedDialogHost host;
    const QString msg = qxtest::scratchPath("mensagem.txt");
    // Written in the ANSI code page, so the accented letter also tests the conversion to UTF-8
    // checked below.
    writeFile(msg, qx::vb::ToAnsi("Olá,\r\nsegue a listagem pedida.\r\n"));
    const QString anexo = qxtest::scratchPath("vendas.pdf");
    const QByteArray pdf("%PDF-1.4 conteudo de teste");
    writeFile(anexo, pdf);
    // The server keeps messages across tests, so counts are compared with the number before the
    // call.
    const int before = received().size();
    QVERIFY(EnviarEmailExterno("Listagem \"Vendas\" /TO:intruso@x", msg, anexo, "cliente@exemplo.pt",
                               "copia@exemplo.pt", "oculta@exemplo.pt"));
    QVERIFY(host.errors.isEmpty());
    // The message may show up in the server's record after the sender has ended, hence the wait of
    // up to 10 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(received().size(), before + 1, 10000);
    const QString m = received().last();
    QVERIFY2(m.contains("Subject: Listagem \"Vendas\" /TO:intruso@x"), qPrintable(m));
    QVERIFY(m.contains("From: Listagens <envios@valdrakoni.pt>"));
    QVERIFY(m.contains("\nDate: "));
    QVERIFY(m.contains("To: cliente@exemplo.pt"));
    QVERIFY(m.contains("Cc: copia@exemplo.pt"));
    // The blind copy must not show in the headers, though the envelope recipients on the next line
    // do include it.
    QVERIFY(!m.contains("Bcc:"));
    QVERIFY(m.contains("X-RcptTo: cliente@exemplo.pt, copia@exemplo.pt, oculta@exemplo.pt"));
    QVERIFY(!m.contains("intruso@x>"));
    // The letter á is the bytes C3 A1 in UTF-8, written as =C3=A1 in quoted-printable, and the
    // line break has become a <br> of the HTML body.
    QVERIFY(m.contains("Ol=C3=A1,<br>"));
    QVERIFY(m.contains("segue a listagem pedida."));
    QVERIFY(m.contains("filename=\"vendas.pdf\""));
    // The 26 bytes make 36 base64 characters, short enough to stay on one line, so a plain search
    // finds them.
    QVERIFY(m.contains(QString::fromLatin1(pdf.toBase64())));
  }

  void refusesAWrongCall() {
    const QString msg = qxtest::scratchPath("m.txt");
    writeFile(msg, "x");
    // The sender is run directly here, so the test has to build a valid pair of text and code
    // itself. The rows then spoil one thing at a time: code, text, an unknown switch, a repeated
    // /TO, a missing code.
    const QString texto = TextoUnicoEnvio(qx::vb::Now(), NumeroInstalacao());
    const QString codigo = CodigoVerificacaoEnvio(texto, ChaveEnvio());
    const int before = received().size();
    struct Row { QStringList args; int status; QString reason; };
    const Row rows[] = {
        {{texto, "123-456789", "/TO:a@b", "/MSG:" + msg}, 3, "recusada"},
        {{TextoUnicoEnvio(qx::vb::Now(), "1999999"), codigo, "/TO:a@b", "/MSG:" + msg}, 3, "recusada"},
        {{texto, codigo, "/TO:a@b", "/MSG:" + msg, "/EXEC:rm"}, 2, "não reconhecido"},
        {{texto, codigo, "/TO:a@b", "/TO:c@d", "/MSG:" + msg}, 2, "não reconhecido"},
        {{texto}, 2, "Chamada inválida"},
    };
    for (const Row& r : rows) {
      const auto res = qx::desktop::RunAndWait(senderPath(), r.args, 20000);
      QCOMPARE(res.exitCode, r.status);
      // The exit status alone does not tell an unknown switch from a missing code, as both give 2,
      // so the message is checked too.
      QVERIFY2(QString::fromLocal8Bit(res.output).contains(r.reason), res.output.constData());
    }
    QCOMPARE(received().size(), before);
  }

  // The password of the settings file goes only to the server and user it was stored for; a call
  // naming another server or user gets no password (and here, with no one to ask, is refused).
  void storedPasswordStaysWithItsServer() {
    const QString msg = qxtest::scratchPath("m.txt");
    writeFile(msg, "x");
    writeFile(confPath(),
              QString("[SMTP]\nServidor=127.0.0.1\nPorta=%1\nRemetente=envios@valdrakoni.pt\nUtilizador=envios\n"
                      "Senha=segredo\n")
                  .arg(m_port)
                  .toUtf8(),
              QFile::ReadOwner | QFile::WriteOwner);
    const QString texto = TextoUnicoEnvio(qx::vb::Now(), NumeroInstalacao());
    const QString codigo = CodigoVerificacaoEnvio(texto, ChaveEnvio());
    const QStringList comum = {texto, codigo, "/TO:a@b", "/MSG:" + msg};
    // Another port, another name for the same machine and another user each count as a different
    // account: localhost does not match the stored 127.0.0.1.
    const QStringList outros[] = {{"/HOST:127.0.0.1:1"}, {"/HOST:localhost"}, {"/USER:outro"}};
    for (const QStringList& o : outros) {
      const auto res = qx::desktop::RunAndWait(senderPath(), comum + o, 20000);
      QCOMPARE(res.exitCode, 4);
      QVERIFY2(QString::fromLocal8Bit(res.output).contains("Falta a senha"), res.output.constData());
    }
  }

  void senderFailuresAreReported() {
    // The list of errors grows through the whole test, so the indexes 0, 1 and 2 below follow the
    // order of the three failures.
    qx::desktop::ScriptedDialogHost host;
    const QString msg = qxtest::scratchPath("m.txt");
    writeFile(msg, "x");
    QFile::remove(confPath());  // no mail server anywhere
    QVERIFY(!EnviarEmailExterno("A", msg, "", "a@b", "", ""));
    QCOMPARE(host.errors.size(), 1);
    QVERIFY2(host.errors.at(0).message.startsWith("Mensagem não enviada: Não há servidor de correio configurado"),
             qPrintable(host.errors.at(0).message));
    // The same 4 that the sender returns as its exit status when the password is lacking.
    QCOMPARE(host.errors.at(0).number, 4L);

    writeConf(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);  // readable by others: refused
    QVERIFY(!EnviarEmailExterno("A", msg, "", "a@b", "", ""));
    QVERIFY(host.errors.at(1).message.contains("chmod 600"));

    // Restores valid settings, so that the absent attachment is the one thing left to fail.
    writeConf();
    QVERIFY(!EnviarEmailExterno("A", msg, qxtest::scratchPath("nao-existe.pdf"), "a@b", "", ""));
    QVERIFY(host.errors.at(2).message.contains("nao-existe.pdf"));
  }

  void missingSender() {
    qx::desktop::ScriptedDialogHost host;
    QFile::remove(senderPath());
    // The message file does not exist either, but the one error reported is about the sender.
    QVERIFY(!EnviarEmailExterno("A", "m.txt", "", "a@b", "", ""));
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors.at(0).message,
             QString("Mensagem não enviada: Ficheiro QXSEndM.exe não existe na pasta da aplicação"));
  }

  void hangingSenderIsEndedAtTheLimit() {
    qx::desktop::ScriptedDialogHost host;
    QFile::remove(senderPath());
    // Takes the sender's place and sleeps well past the limit. It needs the execute permission, or
    // the start would fail and no time limit would be reached.
    writeFile(senderPath(), "#!/bin/sh\nsleep 30\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qx::desktop::SaveSetting("Email", "TempoEnvio", 1);
    QElapsedTimer t;
    t.start();
    QVERIFY(!EnviarEmailExterno("A", "m.txt", "", "a@b", "", ""));
    // Far below the script's 30 seconds, which shows that the call did not wait for it to finish.
    QVERIFY(t.elapsed() < 10000);
    QCOMPARE(host.errors.size(), 1);
    QVERIFY(host.errors.at(0).message.contains("não terminou em 1 segundos"));
    // The setting outlives this test and init does not reset it.
    qx::desktop::SaveSetting("Email", "TempoEnvio", 300);
  }
};

QX_TEST_MAIN(TestEmail)
#include "tst_email.moc"
