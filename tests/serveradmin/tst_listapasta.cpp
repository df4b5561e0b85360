// The database list built from a folder: the names of the query, the two files of each name found
// in the folder, the list file byte for byte, the names that find too many or too few files, and the
// list read back by the series attach, which brings the database back with its rows.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include "ServidorTeste.h"
#include "common/MainWindowStandIn.h"
#include "platform/desktop/DialogHost.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/DateTime.h"
#include "serveradmin/frmAttachSerie.h"
#include "serveradmin/frmBDPath.h"

namespace {

// Texts in row order, so one comparison checks the names, their order and their number together.
QStringList itens(const QListWidget* l) {
  QStringList r;
  for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
  return r;
}

// The same walk as itens, keeping only the rows whose box is fully ticked.
QStringList marcados(const QListWidget* l) {
  QStringList r;
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->checkState() == Qt::Checked) r << l->item(i)->text();
  return r;
}

// Opening for writing creates an empty file, and QFile closes it when it leaves scope. A file that
// already exists would be emptied, so it must not be used on the real Conta2020 files.
void tocar(const QString& caminho) {
  QFile f(caminho);
  f.open(QIODevice::WriteOnly);
}

} // namespace

// The table ANOSINFO and the folder m_pasta are made once in initTestCase and shared by the tests.
// gravarELigar attaches Conta2020 from that folder and detaches it again, so that falhas still
// finds the two files there with no database using them.
class TstListaPasta : public QObject {
  Q_OBJECT
  QString m_pasta;

private slots:
  void initTestCase() {
    servidor::Entrar();
    auto cn = servidor::Ligar();
    // The window's default query reads MASTER..ANOSINFO, so the table has to land in the database
    // this connection opens on.
    cn->Execute(QStringLiteral("CREATE TABLE ANOSINFO (IdEmpCtb int, AnoEmpCtb nvarchar(4), LigacaoCTB nvarchar(50))"));
    // The quotes are part of each value so that NULL can go in as the keyword. That row has no
    // name and becomes the blank entry of the list, sorted before the others.
    for (const char* n : {"'Conta2020'", "'Conta2021'", "'DB1'", "'LOGISTICA'", "NULL"})
      cn->Execute(QStringLiteral("INSERT INTO ANOSINFO VALUES (1, '2020', %1)").arg(QString::fromLatin1(n)));
    // Conta2020: a real database, detached, its two files in the folder
    servidor::CriarBD(QStringLiteral("Conta2020"), {QStringLiteral("CREATE TABLE Lanc (N int)"),
                                                    QStringLiteral("INSERT INTO Lanc VALUES (42)")});
    // Detaching comes before the renames below: while the database is attached the server keeps
    // its files in use.
    cn->Execute(QStringLiteral("EXEC sp_detach_db N'Conta2020', 'true'"));
    // The apostrophe puts a character in every path that must be doubled inside an SQL literal, so
    // attaching from this folder also tests the quoting.
    m_pasta = qxtest::scratchPath(QStringLiteral("anos d'empresa"));
    QDir().mkpath(m_pasta);
    const QString bd = qxtest::scratchPath(QStringLiteral("bd"));
    QVERIFY(QFile::rename(bd + QStringLiteral("/Conta2020.mdf"), m_pasta + QStringLiteral("/Conta2020.mdf")));
    QVERIFY(QFile::rename(bd + QStringLiteral("/Conta2020_log.ldf"), m_pasta + QStringLiteral("/Conta2020_log.ldf")));
    // With the two files of Conta2020 the folder holds nine. Conta2021 has one match, LOGISTICA
    // has two, and DB1 has four because the DB10 files also match it.
    for (const char* f : {"Conta2021.mdf", "DB1_Data.MDF", "DB1_Log.LDF", "DB10_Data.MDF", "DB10_Log.LDF", "LOGISTICA.mdf",
                          "LOGISTICA_log.ldf"})
      tocar(m_pasta + QLatin1Char('/') + QString::fromLatin1(f));
    // If this folder were counted, Conta2020 would have three matches and be reported as an error.
    QDir().mkpath(m_pasta + QStringLiteral("/Conta2020_pasta"));  // folders are not files
  }
  // The clock is fixed because the header of the list carries the time. Day 9 and month 2 differ,
  // so 02-09-2024 shows that the month is written first.
  void init() { qx::vb::SetNowForTests(QDateTime(QDate(2024, 2, 9), QTime(8, 7, 6))); }
  void cleanup() { qx::vb::ClearNowForTests(); }

  // "OK" needs names and a chosen file, in either order; a query without rows lists nothing.
  void disponibilidade() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    frmBDPath f;
    QCOMPARE(f.Lista->toPlainText(), QStringLiteral("SELECT LigacaoCTB AS BD \n FROM MASTER..ANOSINFO \n ORDER BY LigacaoCTB "));
    QVERIFY(!f.OKButton->isEnabled());
    // The answer is queued before the click, because the dialog is opened and answered inside it.
    dialogos.answerFile(qxtest::scratchPath(QStringLiteral("lista.txt")));
    f.btLoad->click();
    QCOMPARE(dialogos.files[0].title, QStringLiteral("Indicar nome do ficheiro"));
    QVERIFY(dialogos.files[0].overwritePrompt);
    // A file alone is not enough: no query has run yet, so there are no names.
    QVERIFY(!f.OKButton->isEnabled());
    f.Command1->click();
    QCOMPARE(itens(f.ListaBD), (QStringList{"", "Conta2020", "Conta2021", "DB1", "LOGISTICA"}));
    QVERIFY(f.OKButton->isEnabled());
    // A valid query with no rows empties the list, unlike the failing query further down.
    f.Lista->setPlainText(QStringLiteral("SELECT LigacaoCTB AS BD FROM MASTER..ANOSINFO WHERE 1 = 0"));
    f.Command1->click();
    QVERIFY(f.ListaBD->count() == 0 && !f.OKButton->isEnabled());
    // Fills the list again, so that the failing query has five names to leave in place.
    f.Lista->setPlainText(QStringLiteral("SELECT LigacaoCTB AS BD FROM MASTER..ANOSINFO"));
    f.Command1->click();
    QCOMPARE(f.ListaBD->count(), 5);
    // a query that fails leaves the list as it was
    f.Lista->setPlainText(QStringLiteral("SELECT BD FROM NaoExiste"));
    f.Command1->click();
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors[0].message, QStringLiteral("FALHA GRAVE AO PRODUZIR BDs"));
    QCOMPARE(f.ListaBD->count(), 5);
    // Cancelling drops the file chosen earlier, and OK goes off although the five names are still
    // listed.
    dialogos.cancelFile();
    f.btLoad->click();
    QCOMPARE(f.lblFicheiro->text(), QStringLiteral("..."));
    QVERIFY(!f.OKButton->isEnabled());
  }

  // The list file: the names with exactly two files, the others reported; ticks mark what was found.
  // The series attach reads it and brings the real database back.
  void gravarELigar() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    frmBDPath f;
    f.Command1->click();
    f.Text1->setText(m_pasta);
    // The list file sits beside m_pasta and not inside it, so it does not add to the nine files
    // counted there.
    const QString caminho = qxtest::scratchPath(QStringLiteral("LOG_pasta.txt"));
    dialogos.answerFile(caminho);
    f.btLoad->click();
    f.OKButton->click();

    const QByteArray pasta = QFile::encodeName(m_pasta);
    // The lambda closes the file before the comparison. A file that cannot be opened gives empty
    // bytes, which match neither expected text.
    const QByteArray bytes = [&] {
      QFile l(caminho);
      return l.open(QIODevice::ReadOnly) ? l.readAll() : QByteArray();
    }();
    // The bytes e7 and e3 are ç and ã in a single-byte Windows encoding; UTF-8 would use two bytes
    // for each.
    const QByteArray cabecalho = "# VALDRAKONI - Sistemas Informa\xe7\xe3o Lda\r\n"
                                 "# Lumivaris 2010 \r\n"
                                 "# 02-09-2024 08:07:06\r\n"
                                 "# ====================================\r\n"
                                 "# LISTAS DE BD'S SELECCIONADAS\r\n"
                                 "# ====================================\r\n";
    const QByteArray conta = "BD=Conta2020;" + pasta + "/Conta2020.mdf;" + pasta + "/Conta2020_log.ldf\r\n";
    // both LOGISTICA files hold "LOG": the data field stays empty, the log is whichever came last
    const QByteArray fim = "# ========== F I M ===================\r\n";
    // Two results are accepted because the order in which the folder returns its files is not
    // fixed.
    QVERIFY2(bytes == cabecalho + conta + "BD=LOGISTICA;;" + pasta + "/LOGISTICA_log.ldf\r\n" + fim ||
                 bytes == cabecalho + conta + "BD=LOGISTICA;;" + pasta + "/LOGISTICA.mdf\r\n" + fim,
             bytes.constData());
    // The blank name matches all nine files. Names with a wrong count get an error line here and
    // no line in the list file.
    QCOMPARE(f.InfoMsg->toPlainText(), QStringLiteral("Ler > \nErro:Encontrados: 9(s) Ficheiro(s)\n"
                                                      "Ler > Conta2020...Ok!\n"
                                                      "Ler > Conta2021\nErro:Encontrados: 1(s) Ficheiro(s)\n"
                                                      "Ler > DB1\nErro:Encontrados: 4(s) Ficheiro(s)\n"
                                                      "Ler > LOGISTICA...Ok!\n"
                                                      "Informação registada \nno ficheiro> ") +
                                            caminho + QLatin1Char('\n'));
    QCOMPARE(marcados(f.ListaBD), (QStringList{"Conta2020", "LOGISTICA"}));
    // Five names less the two written leaves three errors: the blank one, Conta2021 and DB1.
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Atenção: 3 erro(s), Verifique situação. "));
    QCOMPARE(dialogos.messages.last().kind, 4);
    QCOMPARE(dialogos.messages.last().title, QStringLiteral("Valdrakoni-Lumivaris"));
    QVERIFY(!f.OKButton->isEnabled());

    frmAttachSerie a;
    a.show();
    dialogos.answerFile(caminho);
    a.btLoad->click();
    QCOMPARE(itens(a.ListaBD), (QStringList{"Conta2020", "LOGISTICA"}));
    a.ListaBD->item(0)->setCheckState(Qt::Checked);
    // Both answers are queued first, because the click runs the whole attach before it returns.
    dialogos.answerMessage(true);
    dialogos.answerMessage(true);
    a.OKButton->click();
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Operação executada com sucesso."));
    // Conta2020 was detached in initTestCase, so the 42 can only come from the files named in the
    // list.
    QCOMPARE(servidor::Linhas(*servidor::Ligar(QStringLiteral("Conta2020")), QStringLiteral("SELECT N FROM Lanc")), QStringList{"42"});
    // Returns the server to the state initTestCase left: the files in m_pasta and the database
    // detached.
    servidor::Ligar()->Execute(QStringLiteral("EXEC sp_detach_db N'Conta2020', 'true'"));
  }

  // A name whose line would not read back is refused with its cause rather than written wrong.
  void linhaQueNaoVoltaERecusada() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    const QString pasta = qxtest::scratchPath(QStringLiteral("omega"));
    QDir().mkpath(pasta);
    // Exactly two files match, so the count is right and only the name can cause the refusal.
    for (const QString& n : {QStringLiteral("Ωmega.mdf"), QStringLiteral("Ωmega_log.ldf")}) tocar(pasta + QLatin1Char('/') + n);
    frmBDPath f;
    // The N prefix keeps the literal in Unicode; without it Ω could be lost before it reached the
    // window.
    f.Lista->setPlainText(QStringLiteral("SELECT N'Ωmega' AS BD"));
    f.Command1->click();
    f.Text1->setText(pasta);
    const QString caminho = qxtest::scratchPath(QStringLiteral("lista-omega.txt"));
    dialogos.answerFile(caminho);
    f.btLoad->click();
    f.OKButton->click();
    QVERIFY2(f.InfoMsg->toPlainText().startsWith(
                 QStringLiteral("Ler > Ωmega\nErro:O nome da base de dados tem o carácter \"Ω\"")),
             qPrintable(f.InfoMsg->toPlainText()));
    QVERIFY(marcados(f.ListaBD).isEmpty());
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Atenção: 1 erro(s), Verifique situação. "));
  }

  // A folder that is not there, and a list file that cannot be written.
  void falhas() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    frmBDPath f;
    // A literal gives a list of one name without depending on ANOSINFO.
    f.Lista->setPlainText(QStringLiteral("SELECT 'Conta2020' AS BD"));
    f.Command1->click();
    f.Text1->setText(qxtest::scratchPath(QStringLiteral("nao-existe")));
    const QString caminho = qxtest::scratchPath(QStringLiteral("lista-falhas.txt"));
    dialogos.answerFile(caminho);
    f.btLoad->click();
    f.OKButton->click();
    QVERIFY2(f.InfoMsg->toPlainText().startsWith(QStringLiteral("Ler > Conta2020\nErro:FALHA GRAVE:Path not found\n")),
             qPrintable(f.InfoMsg->toPlainText()));
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Atenção: 1 erro(s), Verifique situação. "));

    // The parent folders do not exist, so the file cannot be created.
    const QString impossivel = qxtest::scratchPath(QStringLiteral("nao/existe/lista.txt"));
    // A finished run switches OK off, so a file has to be chosen again before the second click.
    dialogos.answerFile(impossivel);
    f.btLoad->click();
    // With the good folder Conta2020 finds its two files, which leaves the writing as the only
    // step that can fail.
    f.Text1->setText(m_pasta);
    f.OKButton->click();
    // One error in total also shows that the missing folder above was reported in the text box and
    // not in an error dialog.
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors[0].message, QStringLiteral("FALHA AO ESCREVER A LISTA DE BASES DE DADOS ") + impossivel);
    QVERIFY(!QFile::exists(impossivel));
  }

  void semLigacao() {
    MainWindowStandIn principal;
    const QString antes = Principal::StrLigacao;
    // The connection is tried while the window is constructed, so the bad string is needed only
    // for that line. It is put back before the checks, because a failed check returns at once and
    // would leave it to later tests.
    Principal::StrLigacao = servidor::SemServidor();
    frmBDPath f;
    Principal::StrLigacao = antes;
    QCOMPARE(f.lblmsg->text(), QStringLiteral("Falha ao abrir ligação..."));
    QVERIFY(!f.Command1->isEnabled() && !f.OKButton->isEnabled() && f.CancelButton->isEnabled());
  }
};

QX_TEST_MAIN(TstListaPasta)
#include "tst_listapasta.moc"
