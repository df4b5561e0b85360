// The backup file reader and its restore, on backups made by the embedded server.
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "ServidorTeste.h"
#include "common/MainWindowStandIn.h"
#include "platform/desktop/DialogHost.h"
#include "serveradmin/frmVerBackup.h"

namespace {

// Drives the backup window frmVerBackup through a scripted dialog host, against a real database
// and a backup file that initTestCase makes once. Later slots share that state and Qt Test runs
// them in declaration order: the reading tests leave the database alone, reporSobreExistente needs
// rows 1 and 2 and leaves row 1, and reporSemBD detaches the database and deletes its files before
// restoring. The apostrophe in the name puts SQL quoting to the test: inside N'...' it is doubled,
// inside brackets it stands as it is.
const QString Caixa = QStringLiteral("Caixa d'Ouro");

// Flattens the top-level items into one string per row, cells joined by "|", so a whole list
// compares in one QCOMPARE; child items are not visited.
QStringList linhas(const QTreeWidget* l) {
  QStringList r;
  for (int i = 0; i < l->topLevelItemCount(); ++i) {
    QStringList c;
    for (int k = 0; k < l->columnCount(); ++k) c << l->topLevelItem(i)->text(k);
    r << c.join(QLatin1Char('|'));
  }
  return r;
}

QStringList colunas(const QTreeWidget* l) {
  QStringList r;
  for (int k = 0; k < l->columnCount(); ++k) r << l->headerItem()->text(k);
  return r;
}

} // namespace

// m_copia is the backup file, m_dados and m_log the paths of the database's data and log files.
// The last two serve both as expected list values and as the files to delete before the restore
// without a database.
class TstVerBackup : public QObject {
  Q_OBJECT
  QString m_copia, m_dados, m_log;

  // Uso and NomeBackup must be set before Form_Load, which in showing mode already reads the file.
  // The window is then shown because Qt reports a child not yet shown as hidden, which would spoil
  // the isHidden() checks.
  std::unique_ptr<frmVerBackup> abrir(bool uso, const QString& caminho = {}) {
    auto f = std::make_unique<frmVerBackup>();
    f->Uso = uso;
    f->NomeBackup = caminho;
    f->Form_Load();
    f->show();
    return f;
  }

  // Connects anew on each call and keeps the connection local, since SQL Server refuses to restore
  // over a database in use.
  QStringList linhasCaixa() {
    auto cn = servidor::Ligar(Caixa);
    return servidor::Linhas(*cn, QStringLiteral("SELECT n FROM Movimentos ORDER BY n"));
  }

private slots:
  void initTestCase() {
    try {
      servidor::Entrar();
      Principal::Configuracao.setDnsSQL(QStringLiteral("QXEMBUTIDO"));
      Principal::Configuracao.setServer(servidor::Nome);
      m_dados = servidor::CriarBD(Caixa, {QStringLiteral("CREATE TABLE Movimentos (n int)"),
                                          QStringLiteral("INSERT INTO Movimentos VALUES (1)")});
      auto cn = servidor::Ligar();
      // File id 2 is the log of a database with one data file. value(0) gives an empty string
      // instead of asserting when no row comes back.
      m_log = servidor::Linhas(*cn, QStringLiteral("SELECT FILENAME FROM master..sysaltfiles WHERE FILEID = 2 AND DBID = DB_ID(N'Caixa d''Ouro')")).value(0);
      m_copia = qxtest::scratchPath("caixa's.bak");
      // two backup sets in one file: the first is the one restored
      cn->Execute(QStringLiteral("BACKUP DATABASE [Caixa d'Ouro] TO DISK = N'%1'").arg(QString(m_copia).replace("'", "''")));
      // This row tells the two sets apart: the first holds only 1, the second 1 and 2.
      servidor::Ligar(Caixa)->Execute(QStringLiteral("INSERT INTO Movimentos VALUES (2)"));
      // Without WITH INIT the server appends to the file, so the first set survives.
      cn->Execute(QStringLiteral("BACKUP DATABASE [Caixa d'Ouro] TO DISK = N'%1'").arg(QString(m_copia).replace("'", "''")));
    } catch (const std::exception& e) {
      QFAIL(e.what());
    }
  }

  // The showing mode reads the file at once: every backup set (values in capitals) and the files of
  // the first; no restore is offered.
  void mostrarConteudo() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir(false, m_copia);
    QCOMPARE(f->windowTitle(), QStringLiteral("Ver Conteúdo de Ficheiro de Backup"));
    QVERIFY(f->btFile->isHidden());
    QCOMPARE(colunas(f->Listbackups[0]), (QStringList{"Base de Dados ", "Início", "Fim"}));
    const QStringList sets = linhas(f->Listbackups[0]);
    QCOMPARE(sets.size(), 2);
    QVERIFY2(sets[0].startsWith(QStringLiteral("CAIXA D'OURO|")), qPrintable(sets[0]));
    // The list shows the name in capitals, but NomeBDBackup keeps the case a restore needs.
    QCOMPARE(f->NomeBDBackup(), Caixa);
    QCOMPARE(colunas(f->Listbackups[1]), (QStringList{"Nome", "Localização", "Tipo"}));
    QCOMPARE(linhas(f->Listbackups[1]),
             (QStringList{Caixa + "|" + m_dados + "|Dados", Caixa + "_log|" + m_log + "|Log"}));
    QVERIFY(f->btForca->isHidden() && f->lblErro->isHidden());
    QVERIFY(dialogos.errors.isEmpty());
  }

  void ficheirosQueNaoServem_data() {
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QString>("erro");
    QTest::newRow("não existe") << false << " Caminho ou Ficheiro não existente!";
    QTest::newRow("não é cópia") << true << " Ficheiro inválido ou não existe!";
  }
  void ficheirosQueNaoServem() {
    QFETCH(bool, existe);
    QFETCH(QString, erro);
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    const QString caminho = qxtest::scratchPath("texto.bak");
    // The scratch file may be left from an earlier run, and the "não existe" row needs it absent.
    QFile::remove(caminho);
    if (existe) {
      // The block's end closes t, so the text is on disk before the window reads it.
      QFile t(caminho);
      QVERIFY(t.open(QIODevice::WriteOnly));
      t.write("isto não é uma cópia de segurança\r\n");
    }
    dialogos.answerFile(caminho);
    auto f = abrir(true);
    f->btFile->click();
    QCOMPARE(f->lblErro->text(), erro);
    QVERIFY(!f->lblErro->isHidden());
    QVERIFY(f->btForca->isHidden());
    QCOMPARE(dialogos.errors.size(), existe ? 1 : 0);
    if (existe) QCOMPARE(dialogos.errors[0].message, QStringLiteral("FALHA AO LER BACKUP"));
  }

  // Analysing: the file picked is read and its database can be restored; cancelling empties all.
  void escolherECancelar() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir(true, QStringLiteral("ignorado.bak"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Analizar Ficheiro de Backup"));
    QCOMPARE(f->lblNomeBAK->text(), QStringLiteral("..."));
    dialogos.answerFile(m_copia);
    f->btFile->click();
    QCOMPARE(dialogos.files[0].filters.size(), 2);
    QVERIFY(dialogos.files[0].mustExist);
    QCOMPARE(f->lblNomeBAK->text(), m_copia);
    QCOMPARE(f->NomeBackup, m_copia);
    QVERIFY(!f->btForca->isHidden());
    f->btFile->click();  // cancelled
    QCOMPARE(f->lblNomeBAK->text(), QStringLiteral("..."));
    QVERIFY(f->NomeBackup.isEmpty());
    // Counts can't be negative, so a sum of 0 means both lists are empty.
    QCOMPARE(f->Listbackups[0]->topLevelItemCount() + f->Listbackups[1]->topLevelItemCount(), 0);
    QVERIFY(f->btForca->isHidden());
  }

  // A database of that name is replaced only after the user agreed; the name keeps its case.
  void reporSobreExistente() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    dialogos.answerFile(m_copia);
    auto f = abrir(true);
    f->btFile->click();
    dialogos.answerMessage(false);
    f->btForca->click();
    QCOMPARE(dialogos.messages.size(), 1);
    QCOMPARE(dialogos.messages[0].kind, 5);
    QVERIFY(dialogos.messages[0].message.contains(Caixa));
    // Refusing leaves both rows in place and the button ready for another try.
    QCOMPARE(linhasCaixa(), (QStringList{"1", "2"}));
    QVERIFY(f->btForca->isEnabled());

    dialogos.answerMessage(true);
    f->btForca->click();
    // Row 2 is gone, which proves that the first set was restored; the second would give 1 and 2.
    QCOMPARE(linhasCaixa(), QStringList{"1"});
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("REPOSIÇÃO DE BASE DE DADOS COMPLETA."));
    QVERIFY(!f->btForca->isEnabled());
    auto cn = servidor::Ligar();
    QCOMPARE(servidor::Linhas(*cn, QStringLiteral("SELECT NAME FROM master..sysdatabases WHERE NAME = N'Caixa d''Ouro'")),
             QStringList{Caixa});
    // each informational message of the server came before the completion message
    QStringList infos;
    // Messages 0 and 1 are the two questions and the last is the completion text. With six
    // messages, 2 to 4 are checked here.
    for (int i = 2; i + 1 < dialogos.messages.size(); ++i) {
      QVERIFY(dialogos.messages[i].plain);
      QCOMPARE(dialogos.messages[i].kind, 0);
      infos << dialogos.messages[i].message;
    }
    // each box carries the server's text
    QVERIFY2(!infos.isEmpty() && infos.last().startsWith(QStringLiteral("RESTORE DATABASE successfully processed")),
             qPrintable(infos.join(" | ")));
    // the button stays off, also after another read
    dialogos.answerFile(m_copia);
    f->btFile->click();
    QVERIFY(!f->btForca->isEnabled());
    QVERIFY(dialogos.errors.isEmpty());
  }

  // With no database of that name the restore runs without a question.
  void reporSemBD() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    servidor::Ligar()->Execute(QStringLiteral("EXEC sp_detach_db N'Caixa d''Ouro', 'true'"));
    // Detaching leaves the files on disk. The data file must really go, or the exists check at the
    // end would prove nothing.
    QVERIFY(QFile::remove(m_dados));
    QFile::remove(m_log);
    auto f = abrir(false, m_copia);
    QVERIFY(f->ReporBackup(f->NomeBDBackup(), m_copia));
    // A question or the completion text would fail this check, as neither is a server message
    // about processed pages.
    for (const auto& m : dialogos.messages) QVERIFY2(m.message.contains(QStringLiteral("processed"), Qt::CaseInsensitive), qPrintable(m.message));
    QCOMPARE(linhasCaixa(), QStringList{"1"});
    QVERIFY(QFile::exists(m_dados));
  }
};

QX_TEST_MAIN(TstVerBackup)
#include "tst_verbackup.moc"
