// The location list on the embedded server: the databases offered, the list file written byte for
// byte, a database whose files are gone, and failures that leave no half-written list.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include "ServidorTeste.h"
#include "common/MainWindowStandIn.h"
#include "platform/desktop/DialogHost.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/DateTime.h"
#include "serveradmin/FicheiroListaBD.h"
#include "serveradmin/frmInfoDB.h"

namespace {

QStringList itens(const QListWidget* l) {
  QStringList r;
  for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
  return r;
}

// Only adds ticks. A name that is not in the list is skipped silently and shows up only in the
// checks that follow.
void marcar(QListWidget* l, const QStringList& nomes) {
  for (int i = 0; i < l->count(); ++i)
    if (nomes.contains(l->item(i)->text())) l->item(i)->setCheckState(Qt::Checked);
}

// The marker text tells a missing file from an empty one when a comparison fails.
QByteArray ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem ficheiro>");
}

// The window after its list was loaded (the timer fired).
std::unique_ptr<frmInfoDB> abrir() {
  // The window goes on the heap so that it can be handed to the caller after it was shown and
  // loaded.
  auto f = std::make_unique<frmInfoDB>();
  f->show();
  // Both conditions are needed: a stopped timer says that the reading began, the enabled Cancel
  // button that it ended. On a timeout the window is still returned, and the caller's own checks
  // fail.
  if (!QTest::qWaitFor([&] { return !f->Timer1->isActive() && f->CancelButton->isEnabled(); }))
    qWarning("the window never finished reading");
  return f;
}

} // namespace

// The databases live on one server shared by the tests, which run in the order they are declared.
// listaAsBDsDoServidor expects exactly the four made in initTestCase, so it has to stay ahead of
// the tests that create Com;Ponto and Efemera.
class TstLocalizacoes : public QObject {
  Q_OBJECT
  QString m_pasta;

private slots:
  void initTestCase() {
    servidor::Entrar();
    // The names are not in alphabetical order, so a list sorted by the window would be noticed.
    // They also bring in an apostrophe and an accented letter, which is why they are read as
    // UTF-8.
    for (const char* n : {"Zeta", "O'Neil", "Gestão", "Alfa"}) servidor::CriarBD(QString::fromUtf8(n));
    m_pasta = qxtest::scratchPath(QStringLiteral("bd"));
  }
  // The header of the list holds the current time, so it is fixed to compare the file byte for
  // byte.
  void init() { qx::vb::SetNowForTests(QDateTime(QDate(2024, 2, 9), QTime(8, 7, 6))); }
  void cleanup() { qx::vb::ClearNowForTests(); }

  void listaAsBDsDoServidor() {
    MainWindowStandIn principal;
    auto f = abrir();
    // the server's own order, without the system databases
    QCOMPARE(itens(f->ListaBD), (QStringList{"Zeta", "O'Neil", "Gestão", "Alfa"}));
    QVERIFY(f->frBase->isEnabled() && !f->OKButton->isEnabled() && f->lblmsg->isHidden());

    qx::desktop::ScriptedDialogHost dialogos;
    marcar(f->ListaBD, {"Alfa"});
    // A tick without a file is not enough; choosing the file below completes the pair.
    QVERIFY(!f->OKButton->isEnabled());
    dialogos.answerFile(qxtest::scratchPath(QStringLiteral("x.txt")));
    f->btLoad->click();
    QCOMPARE(dialogos.files.size(), 1);
    QCOMPARE(dialogos.files[0].title, QStringLiteral("Indicar nome do ficheiro"));
    QVERIFY(dialogos.files[0].overwritePrompt);
    QCOMPARE(f->lblFicheiro->text(), qxtest::scratchPath(QStringLiteral("x.txt")));
    QVERIFY(f->OKButton->isEnabled());
    // The file stays chosen here, so OK follows the ticks alone: this button clears them and the
    // other sets them.
    f->btSel[1]->click();
    QVERIFY(!f->OKButton->isEnabled());
    f->btSel[0]->click();
    QVERIFY(f->OKButton->isEnabled());
    // The only queued answer was used by the first click, so this dialog has none. The ticks
    // remain, but without a file OK goes off.
    f->btLoad->click();  // cancelled
    QCOMPARE(f->lblFicheiro->text(), QStringLiteral("..."));
    QVERIFY(!f->OKButton->isEnabled());
  }

  void escreveALista() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    const QString caminho = qxtest::scratchPath(QStringLiteral("localizacoes.txt"));
    marcar(f->ListaBD, {"Zeta", "O'Neil", "Alfa"});
    dialogos.answerFile(caminho);
    f->btLoad->click();

    // Refusing writes nothing and keeps the ticks and the file, so the next click can run without
    // setting them again.
    dialogos.answerMessage(false);
    f->OKButton->click();
    QVERIFY(!QFile::exists(caminho));
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Confirma esta operação"));
    QCOMPARE(dialogos.messages.last().title, QStringLiteral("Lista de Localizações das Base de Dados"));

    dialogos.answerMessage(true);
    f->OKButton->click();
    const QByteArray bd = QFile::encodeName(m_pasta);
    // Gestão is not ticked and must not appear. The apostrophe of O'Neil is written once, as
    // doubling it belongs to SQL and not to this file. The accents of the header are single bytes.
    QCOMPARE(ler(caminho), QByteArray("# VALDRAKONI - Sistemas Informa\xe7\xe3o Lda\r\n"
                                      "# Lumivaris 2006 \r\n"
                                      "# 02-09-2024 08:07:06\r\n"
                                      "# ====================================\r\n"
                                      "# LISTAS DE BD'S SELECCIONADAS\r\n"
                                      "# ====================================\r\n") +
                 "BD=Zeta;" + bd + "/Zeta.mdf;" + bd + "/Zeta_log.ldf\r\n" +
                 "BD=O'Neil;" + bd + "/O'Neil.mdf;" + bd + "/O'Neil_log.ldf\r\n" +
                 "BD=Alfa;" + bd + "/Alfa.mdf;" + bd + "/Alfa_log.ldf\r\n" +
                 "# ========== F I M ===================\r\n");
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Operação executada com sucesso."));
    QCOMPARE(dialogos.messages.last().title, QStringLiteral("Valdrakoni-Lumivaris"));
    QCOMPARE(f->InfoMsg->toPlainText(), QStringLiteral("LER DADOS DAS BASE DE DADOS\n======================\n"
                                                       "Ler > Zeta...Ok!\nLer > O'Neil...Ok!\nLer > Alfa...Ok!\n"
                                                       "Informação registada \nno ficheiro> ") +
                                            caminho + QLatin1Char('\n'));
    // A run without errors clears the ticks and locks the list, in contrast to the failures below,
    // where ticks remain.
    for (int i = 0; i < f->ListaBD->count(); ++i) QCOMPARE(f->ListaBD->item(i)->checkState(), Qt::Unchecked);
    QVERIFY(!f->ListaBD->isEnabled() && !f->btSel[0]->isEnabled() && !f->OKButton->isEnabled());
  }

  // A database whose line would not read back is refused with its cause, and stays ticked.
  void linhaQueNaoVoltaERecusada() {
    // The semicolon separates the fields of a line. BD=Com;Ponto; followed by two paths would read
    // back as four fields instead of three, with Com as the name.
    servidor::CriarBD(QStringLiteral("Com;Ponto"));
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    marcar(f->ListaBD, {"Com;Ponto", "Alfa"});
    const QString caminho = qxtest::scratchPath(QStringLiteral("com_ponto.txt"));
    dialogos.answerFile(caminho);
    f->btLoad->click();
    dialogos.answerMessage(true);
    f->OKButton->click();
    // Reads the file with the program's own reader, which shows that the refused database left
    // nothing behind and Alfa is intact.
    const FicheiroListaBD::Leitura lida = FicheiroListaBD::Ler(caminho);
    QCOMPARE(lida.entradas.size(), 1);
    QCOMPARE(lida.entradas[0].nome, QStringLiteral("Alfa"));
    QVERIFY2(f->InfoMsg->toPlainText().contains(QStringLiteral("Ler > Com;Ponto\nErro:O nome da base de dados tem \";\"")),
             qPrintable(f->InfoMsg->toPlainText()));
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Atenção: 1 erro(s), Verifique situação. "));
    QCOMPARE(f->ListaBD->findItems(QStringLiteral("Com;Ponto"), Qt::MatchExactly).value(0)->checkState(), Qt::Checked);
  }

  // A database detached after the list was loaded: its line is left out and counted as an error.
  void bdSemFicheiros() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    servidor::CriarBD(QStringLiteral("Efemera"));
    const QString dados = m_pasta + QStringLiteral("/Efemera.mdf");
    // A window reads the databases when it loads, so a new one is needed to offer Efemera. The old
    // one is destroyed first.
    f.reset();
    f = abrir();
    marcar(f->ListaBD, {"Efemera", "Alfa"});
    // Detached between the tick and OK, so the row is still in the list while the server no longer
    // knows the database.
    servidor::Ligar()->Execute(QStringLiteral("EXEC sp_detach_db N'Efemera', 'true'"));
    const QString caminho = qxtest::scratchPath(QStringLiteral("com_erro.txt"));
    dialogos.answerFile(caminho);
    f->btLoad->click();
    dialogos.answerMessage(true);
    f->OKButton->click();
    // Six header lines, one database and the closing line make eight, which puts Alfa at index 6.
    // Empty parts are skipped because the text ends with a line break.
    const QStringList linhas = qx::vb::FromAnsi(ler(caminho)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(linhas.size(), 8);
    QVERIFY(linhas[6].startsWith(QStringLiteral("BD=Alfa;")));
    QVERIFY(f->InfoMsg->toPlainText().contains(QStringLiteral("Ler > Alfa...Ok!\nLer > Efemera\nErro:\n")));
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Atenção: 1 erro(s), Verifique situação. "));
    QCOMPARE(dialogos.messages.last().kind, 4);
    // the failed one stays ticked: choosing a file again allows a new run of it alone
    QCOMPARE(f->ListaBD->findItems(QStringLiteral("Efemera"), Qt::MatchExactly).value(0)->checkState(), Qt::Checked);
    // Puts Efemera back from its data file, undoing the detach above.
    servidor::Ligar()->Execute(QStringLiteral("EXEC sp_attach_db @dbname = N'Efemera', @filename1 = N'%1'").arg(dados));
  }

  // The list cannot be written where the user chose: the error says so, nothing is left there, and
  // the databases read are ticked again.
  void escritaQueFalha() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    marcar(f->ListaBD, {"Alfa"});
    // The parent folders are missing, so the databases are read normally and only the writing
    // fails.
    const QString caminho = qxtest::scratchPath(QStringLiteral("nao/existe/lista.txt"));
    dialogos.answerFile(caminho);
    f->btLoad->click();
    dialogos.answerMessage(true);
    f->OKButton->click();
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors[0].message, QStringLiteral("FALHA AO ESCREVER A LISTA DE LOCALIZAÇÕES ") + caminho);
    QVERIFY(!QFile::exists(caminho));
    QCOMPARE(f->ListaBD->findItems(QStringLiteral("Alfa"), Qt::MatchExactly).value(0)->checkState(), Qt::Checked);
    // The file is still chosen and the ticks are back, so OK can be pressed again at once.
    QVERIFY(f->OKButton->isEnabled());
  }

  void semLigacao() {
    MainWindowStandIn principal;
    const QString antes = Principal::StrLigacao;
    // This window connects after it is shown, when its timer fires, so the bad string must stay in
    // place through the wait below. abrir cannot be used here: it waits for the Cancel button,
    // which stays disabled without a connection.
    Principal::StrLigacao = servidor::SemServidor();
    frmInfoDB f;
    f.show();
    QTest::qWait(120);
    // Restored before the checks, because a failed one returns at once and would leave the bad
    // string to the next test.
    Principal::StrLigacao = antes;
    QCOMPARE(f.lblmsg->text(), QStringLiteral("Falha ao abrir ligação..."));
    QCOMPARE(f.ListaBD->count(), 0);
    QVERIFY(!f.frBase->isEnabled() && !f.OKButton->isEnabled() && !f.CancelButton->isEnabled());
  }

  void cabecalhoAbreAListaDePasta() {
    MainWindowStandIn principal;
    auto f = abrir();
    int aberta = 0;
    // The handler is static and captures a local by reference. It is cleared before the
    // comparison, so that not even a failed check leaves it pointing at a variable that is gone.
    frmInfoDB::AbrirListaPasta = [&] { ++aberta; };
    QTest::mouseClick(f->Label1, Qt::LeftButton);
    frmInfoDB::AbrirListaPasta = nullptr;
    QCOMPARE(aberta, 1);
  }
};

QX_TEST_MAIN(TstLocalizacoes)
#include "tst_localizacoes.moc"
