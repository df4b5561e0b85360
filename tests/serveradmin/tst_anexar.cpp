// Attaching one database and detaching one, on the embedded server with real database files: both
// procedures of the attach, names and paths holding an apostrophe, fields left empty, the server's
// refusals, the confirmation box of the detach, a database in use, and the round trip that brings a
// database back with its rows.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "ServidorTeste.h"
#include "common/MainWindowStandIn.h"
#include "platform/desktop/DialogHost.h"
#include "serveradmin/FrmPropBD.h"
#include "serveradmin/frmAttach.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "serveradmin/frmDetach.h"

namespace {

QStringList basesDados() {
  return servidor::Linhas(*servidor::Ligar(), QStringLiteral("SELECT NAME FROM MASTER..SYSDATABASES ORDER BY NAME"));
}

bool existe(const QString& nome) { return basesDados().contains(nome); }

void desligar(const QString& nome) {
  servidor::Ligar()->Execute(QStringLiteral("EXEC sp_detach_db N'%1', 'true'").arg(QString(nome).replace("'", "''")));
}

// A database with one table of two rows, detached: its files are left in the folder.
void criarDesligada(const QString& nome) {
  servidor::CriarBD(nome, {QStringLiteral("CREATE TABLE Artigos (Codigo nvarchar(10), Preco int)"),
                           QStringLiteral("INSERT INTO Artigos VALUES ('A1', 10)"),
                           QStringLiteral("INSERT INTO Artigos VALUES ('B2', 20)")});
  desligar(nome);
}

// Picks the files of the attach window's rows through the scripted open dialog.
void escolher(frmAttach& f, qx::desktop::ScriptedDialogHost& dialogos, const QString& dados, const QString& log) {
  dialogos.answerFile(dados);
  f.btFile[0]->click();
  if (log.isEmpty()) return;
  dialogos.answerFile(log);
  f.btFile[1]->click();
}

} // namespace

class TstAnexar : public QObject {
  Q_OBJECT
  QString m_pasta;

private slots:
  void initTestCase() {
    servidor::Entrar();
    m_pasta = qxtest::scratchPath(QStringLiteral("bd"));
  }

  void nomeBase_data() {
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("base");
    QTest::newRow("extensão") << "/dados/Vendas2006.mdf" << "Vendas2006";
    QTest::newRow("maiúsculas") << "/dados/STOCK_LOG.LDF" << "STOCK_LOG";
    QTest::newRow("curto") << "/dados/a.md" << "a.md";
    QTest::newRow("sem extensão") << "/dados/Empresa" << "Emp";
  }
  void nomeBase() {
    QFETCH(QString, caminho);
    QFETCH(QString, base);
    QCOMPARE(frmAttach::NomeBase(caminho), base);
  }

  // Both procedures: the data file with its log, and the data file alone; a name and a folder with
  // an apostrophe reach the server as they are. The database comes back with its rows.
  void anexar_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("comLog");
    QTest::newRow("dois ficheiros") << "Vendas" << true;
    QTest::newRow("um ficheiro") << "Compras" << false;
    QTest::newRow("apóstrofo") << "D'Ouro" << true;
  }
  void anexar() {
    QFETCH(QString, nome);
    QFETCH(bool, comLog);
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    criarDesligada(nome);
    // a folder with an apostrophe too: the path must reach the server unchanged
    const QString pasta = m_pasta + QStringLiteral("/cópia d'ontem");
    QDir().mkpath(pasta);
    const QString dados = pasta + QLatin1Char('/') + nome + QStringLiteral(".mdf");
    const QString log = pasta + QLatin1Char('/') + nome + QStringLiteral("_log.ldf");
    QVERIFY(QFile::rename(m_pasta + QLatin1Char('/') + nome + QStringLiteral(".mdf"), dados));
    QVERIFY(QFile::rename(m_pasta + QLatin1Char('/') + nome + QStringLiteral("_log.ldf"), log));
    if (!comLog) QVERIFY(QFile::remove(log));

    frmAttach f;
    escolher(f, dialogos, dados, comLog ? log : QString());
    QCOMPARE(dialogos.files[0].filters.value(0).first, QStringLiteral("DADOS SQL(*.MDF)"));
    QVERIFY(dialogos.files[0].mustExist);
    QCOMPARE(f.txtNomeBase[0]->text(), nome);
    QCOMPARE(f.txtNomeCompleto[0]->text(), dados);
    QVERIFY(f.txtNomeBD->text().isEmpty());  // the base name is not copied into "Anexar como"
    f.txtNomeBD->setText(nome);
    f.cmdOK->click();

    QVERIFY(dialogos.errors.isEmpty());
    QCOMPARE(dialogos.messages.size(), 1);
    QCOMPARE(dialogos.messages[0].message, QStringLiteral("BASE DADOS ANEXADA COM SUCESSO."));
    QCOMPARE(dialogos.messages[0].title, QStringLiteral("Anexar Base de Dados"));
    QVERIFY(f.bOk);
    QVERIFY(f.isHidden());
    QVERIFY(existe(nome));
    QCOMPARE(servidor::Linhas(*servidor::Ligar(nome), QStringLiteral("SELECT Codigo, Preco FROM Artigos ORDER BY Codigo")),
             (QStringList{"A1|10", "B2|20"}));
    QString ficheiro;
    QVERIFY(servidor::Linhas(*servidor::Ligar(), QStringLiteral("SELECT S.FILENAME FROM MASTER..SYSDATABASES AS M "
                                                                "INNER JOIN master..sysaltfiles AS S ON M.DBID = S.DBID "
                                                                "WHERE M.NAME = N'%1' AND FILEID = 1")
                                                     .arg(QString(nome).replace("'", "''")))
                .contains(dados));
    desligar(nome);
  }

  // Nothing reaches the server while the name or the data file is missing.
  void camposEmFalta() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    criarDesligada(QStringLiteral("Falta"));
    const QStringList antes = basesDados();
    frmAttach f;
    f.cmdOK->click();
    QCOMPARE(dialogos.messages.size(), 1);
    QCOMPARE(dialogos.messages[0].message, QStringLiteral("Indique o nome com que a base de dados vai ser anexada."));
    f.txtNomeBD->setText(QStringLiteral("Falta"));
    f.cmdOK->click();
    QCOMPARE(dialogos.messages.size(), 2);
    QCOMPARE(dialogos.messages[1].message, QStringLiteral("Indique o ficheiro .MDF da base de dados a anexar."));
    // a log file alone is no data file either; blanks are no name
    dialogos.answerFile(m_pasta + QStringLiteral("/Falta_log.ldf"));
    f.btFile[1]->click();
    f.cmdOK->click();
    QCOMPARE(dialogos.messages.size(), 3);
    QCOMPARE(dialogos.messages[2].message, QStringLiteral("Indique o ficheiro .MDF da base de dados a anexar."));
    dialogos.answerFile(m_pasta + QStringLiteral("/Falta.mdf"));
    f.btFile[0]->click();
    f.txtNomeBD->setText(QStringLiteral("   "));
    f.cmdOK->click();
    QCOMPARE(dialogos.messages.size(), 4);
    QCOMPARE(dialogos.messages[3].message, QStringLiteral("Indique o nome com que a base de dados vai ser anexada."));
    QVERIFY(dialogos.errors.isEmpty());
    QCOMPARE(basesDados(), antes);
    QVERIFY(!f.bOk && f.cmdOK->isEnabled() && f.Barra->isHidden());
  }

  // The server refuses (the name is taken): the error window, the fields kept for another try.
  // Cancelling a row's dialog empties that row, so the log picked earlier is dropped.
  void servidorRecusa() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    servidor::CriarBD(QStringLiteral("Ocupada"));
    criarDesligada(QStringLiteral("Livre"));
    frmAttach f;
    escolher(f, dialogos, m_pasta + QStringLiteral("/Livre.mdf"), m_pasta + QStringLiteral("/Livre_log.ldf"));
    f.txtNomeBD->setText(QStringLiteral("Ocupada"));
    f.cmdOK->click();
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors[0].message, QStringLiteral("FALHA AO ANEXAR BASE DE DADOS"));
    QVERIFY(dialogos.errors[0].description.contains(QStringLiteral("already exists")));
    QVERIFY(!dialogos.errors[0].offerTerminate);
    QVERIFY(!f.bOk && f.cmdOK->isEnabled() && f.cmdCancel->isEnabled() && f.Barra->isHidden());
    QCOMPARE(f.txtNomeCompleto[1]->text(), m_pasta + QStringLiteral("/Livre_log.ldf"));

    dialogos.cancelFile();
    f.btFile[1]->click();
    QVERIFY(f.txtNomeBase[1]->text().isEmpty() && f.txtNomeCompleto[1]->text().isEmpty());
    f.txtNomeBD->setText(QStringLiteral("Livre"));
    f.cmdOK->click();
    QVERIFY(f.bOk);
    QVERIFY(existe(QStringLiteral("Livre")));
    desligar(QStringLiteral("Livre"));
    f.bOk = true;
    f.cmdCancel->click();
    QVERIFY(!f.bOk);
  }

  // The detach window: the confirmation box governs "Executar"; a successful detach leaves the files
  // whole, after the properties window read the database through the tree's own connection.
  void desligarUma() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    servidor::CriarBD(QStringLiteral("Saida d'Agua"), {QStringLiteral("CREATE TABLE T (N int)"),
                                                       QStringLiteral("INSERT INTO T VALUES (7)")});
    auto arvore = servidor::Ligar();
    {
      FrmPropBD p;
      p.AdoCn = arvore.get();
      p.NomeBD = QStringLiteral("Saida d'Agua");
      p.Form_Load();
    }
    frmDetach f;
    f.sNomeBD = QStringLiteral("Saida d'Agua");
    f.show();
    QCOMPARE(f.ListaBD->count(), 1);
    QCOMPARE(f.ListaBD->currentText(), QStringLiteral("Saida d'Agua"));
    QCOMPARE(f.lblStatus->text(), QStringLiteral("ESTADO: Pode Desligar."));
    QVERIFY(f.lblUsers->text().isEmpty());
    QVERIFY(!f.bOk && f.chkAutoriza->isEnabled() && !f.OKButton->isEnabled() && f.frMsg->isHidden());
    f.chkAutoriza->click();
    QVERIFY(f.OKButton->isEnabled());
    f.chkAutoriza->click();
    QVERIFY(!f.OKButton->isEnabled());
    f.chkAutoriza->click();
    f.OKButton->click();
    QVERIFY(dialogos.errors.isEmpty());
    QCOMPARE(dialogos.messages.size(), 1);
    QCOMPARE(dialogos.messages[0].message, QStringLiteral("Base de dados desligada com sucesso"));
    QCOMPARE(dialogos.messages[0].title, QStringLiteral("Valdrakoni - Vizoravi do Vivavavivu Lda"));
    QVERIFY(f.bOk && f.isHidden());
    QVERIFY(!existe(QStringLiteral("Saida d'Agua")));
    QVERIFY(QFile::exists(m_pasta + QStringLiteral("/Saida d'Agua.mdf")));
    QVERIFY(!QFile::exists(m_pasta + QStringLiteral("/Saida d'Agua.mdf-wal")));

    // and back, with its row
    frmAttach a;
    escolher(a, dialogos, m_pasta + QStringLiteral("/Saida d'Agua.mdf"), m_pasta + QStringLiteral("/Saida d'Agua_log.ldf"));
    a.txtNomeBD->setText(QStringLiteral("Saida d'Agua"));
    a.cmdOK->click();
    QVERIFY(a.bOk);
    QCOMPARE(servidor::Linhas(*servidor::Ligar(QStringLiteral("Saida d'Agua")), QStringLiteral("SELECT N FROM T")),
             QStringList{"7"});
  }

  // After the listings or table maintenance the program-wide string names a company database: the
  // detach window still works from master, so that database is not "in use" by the window itself.
  void desligarDepoisDeEscolherABD() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    servidor::CriarBD(QStringLiteral("Escolhida"));
    const QString antes = Principal::StrLigacao;
    Principal::StrLigacao = QX2004RotinasBase::MudarBaseDadosLigacao(antes, QStringLiteral("Escolhida"));
    frmDetach f;
    f.sNomeBD = QStringLiteral("Escolhida");
    f.show();
    f.chkAutoriza->click();
    f.OKButton->click();
    Principal::StrLigacao = antes;
    QVERIFY2(dialogos.errors.isEmpty(), qPrintable(dialogos.errors.value(0).description));
    QVERIFY(f.bOk);
    QVERIFY(!existe(QStringLiteral("Escolhida")));
  }

  // A database in use is refused by the server and stays; the window stays ready for another try.
  // A server that cannot be reached is reported as such.
  void desligarFalha() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    servidor::CriarBD(QStringLiteral("EmUso"));
    auto utilizador = servidor::Ligar(QStringLiteral("EmUso"));
    frmDetach f;
    f.sNomeBD = QStringLiteral("EmUso");
    f.show();
    f.chkAutoriza->click();
    f.OKButton->click();
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors[0].message, QStringLiteral("FALHA AO DESLIGAR BASE DE DADOS"));
    QVERIFY(dialogos.errors[0].description.contains(QStringLiteral("in use")));
    QVERIFY(!f.bOk && f.OKButton->isEnabled() && f.CancelButton->isEnabled() && f.chkAutoriza->isChecked());
    QVERIFY(existe(QStringLiteral("EmUso")));

    const QString antes = Principal::StrLigacao;
    Principal::StrLigacao = servidor::SemServidor();
    f.OKButton->click();
    Principal::StrLigacao = antes;
    QCOMPARE(dialogos.errors.size(), 2);
    QCOMPARE(dialogos.errors[1].message, QStringLiteral("FALHA NA LIGAÇÃO"));
    QVERIFY(!f.bOk);
    utilizador.reset();
    f.CancelButton->click();
    QVERIFY(!f.bOk && existe(QStringLiteral("EmUso")));
  }
};

QX_TEST_MAIN(TstAnexar)
#include "tst_anexar.moc"
