// The connection files of the business applications, byte for byte with a fixed clock, and the
// protected password text they carry.
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "LeituraProtegida.h"
#include "QxTest.h"
#include "common/MainWindowStandIn.h"
#include "common/Principal.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/DateTime.h"
#include "shell/CodigoProtegido.h"
#include "shell/frmFileQX.h"

namespace {

// The clock that init installs. The expected header shows it month first, as 03-05-2024 14:07:23,
// and its seconds choose the shift of the protected password: in the cases here the shift is the
// seconds modulo 7, so 23 gives 2.
const QDateTime kAgora(QDate(2024, 3, 5), QTime(14, 7, 23));
// Stops right after PWD= so that each test can append the password text it expects. The server and
// user come from init, the database from Janela.
const QByteArray kInicio =
    "Provider=MSDataShape.1;Persist Security Info=False;Connect Timeout=45;Data Source=VALDRAKONI;"
    "Data Provider=MSDASQL.1;SERVER=QXDEMO;DATABASE=Empresa1;UID=sa;PWD=";
const QByteArray kComentarios =
    "' =========================================\r\n' Criado pelo Lumivaris v2006 \r\n' 03-05-2024 14:07:23\r\n";

// A missing file yields a marker text instead of an empty array, so a failed comparison tells it
// apart from an empty file.
QByteArray ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem ficheiro)");
}

// The file is opened without text translation, so the CR LF pairs reach the disk as given. A
// failed QVERIFY leaves only this helper; the calling test goes on.
void escrever(const QString& caminho, const QByteArray& bytes) {
  QFile f(caminho);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The window for Empresa1 with a file chosen through the scripted save dialog.
struct Janela {
  frmFileQX w;
  // Order matters: the database name is in place before Form_Load, and the file answer is queued
  // before btAdd_Click asks for it. The host belongs to the test and is declared before the
  // window.
  explicit Janela(qx::desktop::ScriptedDialogHost& host, const QString& ficheiro) {
    w.NomeBD = "Empresa1";
    w.Form_Load();
    host.answerFile(ficheiro);
    w.btAdd_Click();
  }
};

} // namespace

class TstFicheiroAcesso : public QObject {
  Q_OBJECT
  MainWindowStandIn m_main;

private slots:
  // Qt Test runs this before each test function and each data row. The reset comes first, as it
  // would otherwise undo the values set after it. The password "abc" is short enough to stay in
  // the clear; tests that need another one replace it before they open the window.
  void init() {
    Principal::Repor();
    Principal::NomeServidor = "QXDEMO";
    Principal::UtilizadorActual.setCODIGO("sa");
    Principal::UtilizadorActual.setSenha("abc");
    qx::vb::SetNowForTests(kAgora);
  }
  void cleanup() { qx::vb::ClearNowForTests(); }

  // Blanks alone count as no password, while blanks around other characters are kept. Five
  // characters are still written as they are, apostrophe included; the sixth brings in the
  // protected form. "[QX]" in the second column is a mark for the test, not the full text
  // expected.
  void passwordText_data() {
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("texto");
    QTest::newRow("vazia") << "" << "";
    QTest::newRow("três brancos") << "   " << "";
    QTest::newRow("cinco") << "ab'de" << "ab'de";
    QTest::newRow("brancos nas pontas") << " ab " << " ab ";
    QTest::newRow("seis") << "abcdef" << "[QX]";
  }
  void passwordText() {
    QFETCH(QString, senha);
    QFETCH(QString, texto);
    const QString t = CodigoProtegido::TextoSenha(senha, kAgora.time());
    // Only the prefix and a minimum length are checked here, because the rest depends on the
    // clock; protectedFormIsPinned compares exact forms.
    if (texto == "[QX]") QVERIFY(t.startsWith("[QX]") && t.size() > 10);
    else QCOMPARE(t, texto);
  }

  void protectedFormReadsBackAndFollowsTheClock() {
    // The seconds 23, 5, 0 and 48 give the shifts 2, 5, 0 and 6, so both cipher variants are read
    // back.
    for (const QTime hora : {QTime(14, 7, 23), QTime(9, 59, 5), QTime(0, 0, 0), QTime(23, 41, 48)}) {
      for (const QString& senha : {QStringLiteral("Segredo1"), QStringLiteral("pa'ss; w{}rd é€"), QStringLiteral("123456")}) {
        const QString p = CodigoProtegido::Gerar(senha, hora);
        QString lida, s, m;
        QVERIFY2(lerProtegido(p, lida, s, m), qPrintable(senha));
        QCOMPARE(lida, senha);
        // The form carries its own seconds and minutes, always as two digits: 9:59:05 must give
        // back "05" and "59".
        QCOMPARE(s, hora.toString("ss"));
        QCOMPARE(m, hora.toString("mm"));
        // the protected form holds no separator of the connection line
        QVERIFY(!p.contains(';'));
      }
    }
    // The same password a second later gives another form; the variant follows the shift.
    QVERIFY(CodigoProtegido::Gerar("Segredo1", QTime(14, 7, 23)) != CodigoProtegido::Gerar("Segredo1", QTime(14, 7, 24)));
    // One object serves both calls, so the second also shows that Valido does not stay true from
    // the first.
    cls0000Criptar a;
    a.DoDescrypta(CodigoProtegido::Gerar("Segredo1", QTime(14, 7, 21)), CodigoProtegido::Chave());  // shift 0
    QVERIFY(a.Valido());
    a.DoDescrypta(CodigoProtegido::Gerar("Segredo1", QTime(14, 7, 20)), CodigoProtegido::Chave());  // shift 6
    QVERIFY(!a.Valido());
  }

  void protectedFormIsPinned() {
    // The business applications read these forms with the same modulus, threshold and key
    // (seconds 23: shift 2, cls0000Criptar; seconds 20: shift 6, Cls2001Criptar).
    QCOMPARE(CodigoProtegido::Gerar("Segredo1", QTime(14, 7, 23)), QString("PgFcmALakRmfVjIF^gmDPcW{BcgekrkabnUQT_sRfLH"));
    // The doubled backslash is a C++ escape; the form itself holds a single one.
    QCOMPARE(CodigoProtegido::Gerar("Segredo1", QTime(14, 7, 20)), QString("YAqOgvRbx>ld\\{TZL@nnSLLH"));
  }

  void protectedFormRefusesWhatItCannotCarry() {
    QVERIFY_THROWS_EXCEPTION(std::exception, CodigoProtegido::Gerar(QString::fromUtf8("Łódź123"), QTime(1, 1, 1)));
    // seconds 06: shift 6; a character of code 5 would fall below zero
    QVERIFY_THROWS_EXCEPTION(std::exception, CodigoProtegido::Gerar(QString("abc") + QChar(5) + "def", QTime(1, 1, 6)));
  }

  void instQxKind() {
    qx::desktop::ScriptedDialogHost host;
    const QString f = qxtest::scratchPath("InstQX.txt");
    // The presence of both AP= and EP= lines makes this a GrupoQX file. Writing it as the other
    // kind must replace these lines, not add to them.
    escrever(f, "AP=Velho\r\nEP=Grupo\r\nBD=x=y\r\n");
    Janela j(host, f);
    QVERIFY(j.w.opTipo[1]->isChecked());  // the file is of the GrupoQX kind
    j.w.opTipo[0]->click();
    // The answer has to be queued before OKButton_Click, which asks its question and writes the
    // file within the one call.
    host.answerMessage(true);  // the short password will stand in the clear: go on
    j.w.OKButton_Click();
    QCOMPARE(ler(f), kInicio + "abc\r\n" + kComentarios);
    QCOMPARE(host.messages.size(), 2);
    QVERIFY(host.messages[0].message.contains("sem protecção"));
    QCOMPARE(host.messages[1].message, QString("Operação concluída com sucesso."));
    QCOMPARE(j.w.result(), int(QDialog::Accepted));
  }

  void shortPasswordWarningCanStopTheWrite() {
    qx::desktop::ScriptedDialogHost host;
    const QString f = qxtest::scratchPath("recusado.txt");
    // Removes what an earlier run may have left; otherwise the check that no file exists could
    // fail for the wrong reason.
    QFile::remove(f);
    Janela j(host, f);
    host.answerMessage(false);
    j.w.OKButton_Click();
    QVERIFY(!QFile::exists(f));
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].kind, 5);
  }

  void longPasswordIsProtectedWithoutWarning() {
    Principal::UtilizadorActual.setSenha("Segredo1");
    qx::desktop::ScriptedDialogHost host;
    const QString f = qxtest::scratchPath("protegido.txt");
    QFile::remove(f);
    Janela j(host, f);
    j.w.OKButton_Click();
    // The expected password is computed with the same fixed time as the window's, so this checks
    // the prefix, the conversion to the code page and the place in the line.
    const QByteArray esperado = kInicio + "[QX]" + qx::vb::ToAnsi(CodigoProtegido::Gerar("Segredo1", kAgora.time())) + "\r\n" + kComentarios;
    QCOMPARE(ler(f), esperado);
    QCOMPARE(host.messages.size(), 1);
  }

  void grupoQxKind() {
    Principal::UtilizadorActual.setSenha("");
    qx::desktop::ScriptedDialogHost host;
    const QString f = qxtest::scratchPath("GrupoQX.txt");
    QFile::remove(f);
    {
      // Each block destroys its window before the next one opens the same file, so kind and title
      // have to come from the disk again.
      Janela j(host, f);
      QVERIFY(j.w.opTipo[0]->isChecked());  // a new file: the InstQX kind until changed
      j.w.opTipo[1]->click();
      QVERIFY(j.w.frGrupo->isEnabled());
      // With this box ticked the file is built anew with title, group and header. The later
      // windows leave it alone, and their lines are appended.
      j.w.chkGrupo->setChecked(true);
      j.w.txtAP->setText(QString::fromUtf8("Gestão Comercial "));
      j.w.TxtEP->setText("Lojas");
      j.w.txtBD->setText("");
      j.w.OKButton_Click();
    }
    // The letter ã is the single byte E3, and the blank ending the title is kept. An empty label
    // gives "BD==" when the file is rebuilt, whereas an appended line takes the database name,
    // "BD=Empresa1=".
    const QByteArray reconstruido = "AP=Gest\xE3o Comercial \r\nEP=Lojas\r\n" + kComentarios + "BD==" + kInicio + "\r\n";
    QCOMPARE(ler(f), reconstruido);
    {
      // Adding a line: the label, or the database when the label is empty.
      Janela j(host, f);
      QVERIFY(j.w.opTipo[1]->isChecked());
      QCOMPARE(j.w.txtAP->text(), QString::fromUtf8("Gestão Comercial "));
      j.w.OKButton_Click();
    }
    {
      Janela j(host, f);
      j.w.txtBD->setText("Loja 2");
      j.w.OKButton_Click();
    }
    QCOMPARE(ler(f), reconstruido + "BD=Empresa1=" + kInicio + "\r\n" + "BD=Loja 2=" + kInicio + "\r\n");
  }

  void kindOfAnExistingFile_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<bool>("grupo");
    QTest::addColumn<QString>("titulo");
    // The order of the lines does not matter, and the first AP= line supplies the title.
    QTest::newRow("EP antes de AP") << QByteArray("EP=Sub\r\nBD=a=b\r\nAP=Titulo\r\nAP=Outro\r\n") << true << "Titulo";
    // AP= without EP= is not enough for the GrupoQX kind, and its title is then not shown either.
    QTest::newRow("só AP") << QByteArray("AP=Titulo\r\n") << false << "";
    QTest::newRow("minúsculas") << QByteArray("ap=t\r\nep=s\r\n") << true << "t";
    QTest::newRow("InstQX") << QByteArray(kInicio + "x\r\n" + kComentarios) << false << "";
  }
  void kindOfAnExistingFile() {
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, grupo);
    QFETCH(QString, titulo);
    qx::desktop::ScriptedDialogHost host;
    const QString f = qxtest::scratchPath("existente.txt");
    escrever(f, conteudo);
    Janela j(host, f);
    QCOMPARE(j.w.opTipo[1]->isChecked(), grupo);
    QCOMPARE(j.w.txtAP->text(), titulo);
    QCOMPARE(j.w.txtFile->text(), f);
    QVERIFY(j.w.OKButton->isEnabled());
  }

  void dialogCancelledEmptiesTheChoice() {
    qx::desktop::ScriptedDialogHost host;
    Janela j(host, qxtest::scratchPath("a.txt"));
    QVERIFY(j.w.OKButton->isEnabled());
    // A cancelled dialog clears the file chosen before and disables OK, so nothing can be written
    // to the earlier choice by mistake.
    host.cancelFile();
    j.w.btAdd_Click();
    QCOMPARE(j.w.txtFile->text(), QString());
    QVERIFY(!j.w.OKButton->isEnabled());
    QCOMPARE(host.files.last().title, QString("Criar/Modificar Ficheiro"));
    QVERIFY(!host.files.last().overwritePrompt);
  }

  void failedWriteKeepsTheWindowOpen() {
    qx::desktop::ScriptedDialogHost host;
    // A text the code page cannot hold is refused, not written as "?".
    const QString f = qxtest::scratchPath("g.txt");
    QFile::remove(f);
    {
      Janela j(host, f);
      j.w.opTipo[1]->click();
      j.w.chkGrupo->setChecked(true);
      j.w.txtAP->setText(QString::fromUtf8("Łódź"));
      // The password "abc" still raises the warning about clear text; accepting it lets the call
      // reach the write that must fail.
      host.answerMessage(true);
      j.w.OKButton_Click();
      QVERIFY(!QFile::exists(f));
      QCOMPARE(host.errors.size(), 1);
      QCOMPARE(host.errors[0].message, QString("Falha ao escrever no ficheiro"));
      QVERIFY(j.w.result() != QDialog::Accepted);
    }
    {
      // A folder that does not exist.
      Janela j(host, qxtest::scratchPath("nao/existe/InstQX.txt"));
      host.answerMessage(true);
      j.w.OKButton_Click();
      // The host keeps its errors across both windows, so the second failure brings the count to
      // two.
      QCOMPARE(host.errors.size(), 2);
    }
  }
};

QX_TEST_MAIN(TstFicheiroAcesso)
#include "tst_ficheiro_acesso.moc"
