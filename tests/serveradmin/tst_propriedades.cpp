// Database properties and their window, with the index report, on the embedded server.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "ServidorTeste.h"
#include "common/MainWindowStandIn.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/DateTime.h"
#include "serveradmin/ClsPropBD.h"
#include "serveradmin/FrmPropBD.h"

namespace {

// A file that cannot be opened yields a marker text instead of an empty array, so a missing report
// never compares equal to an expected content and the failure message shows why.
QByteArray ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem ficheiro>");
}

// Asks the server which database the connection is on. The tests use it to check that the code
// under test, which may have changed database on the shared connection, has put it back on master.
// Without a row the result is an empty string.
QString bdActual(qx::db::Connection& cn) { return servidor::Linhas(cn, QStringLiteral("SELECT DB_NAME()")).value(0); }

// Detaches a database from a connection of its own: fails while another connection holds it.
void desligar(const QString& bd) {
  auto outra = servidor::Ligar();
  // The name goes inside an N'...' literal, so its apostrophes are doubled: Stock d'Ouro is sent
  // as Stock d''Ouro.
  outra->Execute(QStringLiteral("EXEC sp_detach_db N'%1', 'true'").arg(QString(bd).replace("'", "''")));
}

// Undoes desligar from the data file alone; the log file is not named. Path and name both need
// their apostrophes doubled. The parameters come as path, name but fill the statement as name,
// path, and the two-value arg() replaces both in one pass, so a "%1" inside a value is not taken
// for a placeholder.
void ligarDeNovo(const QString& dados, const QString& bd) {
  auto cn = servidor::Ligar();
  cn->Execute(QStringLiteral("EXEC sp_attach_db @dbname = N'%1', @filename1 = N'%2'")
                  .arg(QString(bd).replace("'", "''"), QString(dados).replace("'", "''")));
}

} // namespace

// Tests of ClsPropBD and FrmPropBD that share three databases made once by preparar: "Stock
// d'Ouro" with known sizes, "Armazem" with known indexes and "Parada", offline. Qt Test runs the
// slots in the order they are declared, so a slot that alters a database must leave it usable for
// the later ones. Each test opens its own connection and ends with it on master where it checks
// that. m_stock keeps the path of the data file of "Stock d'Ouro".
class TstPropriedades : public QObject {
  Q_OBJECT
  QString m_stock;

  // Kept out of the slots so that Qt Test does not run it as a test; initTestCase calls it.
  void preparar() {
    servidor::Criar();
    // about three megabytes of data, a megabyte of it freed again
    m_stock = servidor::CriarBD(QStringLiteral("Stock d'Ouro"), {QStringLiteral("CREATE TABLE Blocos (n int, b image)")});
    {
      // The block closes this connection before the rest is set up: one left open on the database
      // would make the later detach fail.
      auto cn = servidor::Ligar(QStringLiteral("Stock d'Ouro"));
      // Four rows of 1 MB each, filled with 'a' to 'd'. Deleting row 3 leaves three megabytes in
      // use and one free, the 1 that LivreMB and the window's "1,00MB" are compared with.
      for (int i = 0; i < 4; ++i)
        cn->Execute(QStringLiteral("INSERT INTO Blocos VALUES (?, ?)"), {i, QByteArray(1024 * 1024, char('a' + i))});
      cn->Execute(QStringLiteral("DELETE FROM Blocos WHERE n = 3"));
    }
    // Made for the index report: Clientes is created before Artigos to show that the report sorts
    // the tables, IX_Nome has three columns to show their order, and ACUMULADOS and Z_TEMP have
    // names the report must skip.
    servidor::CriarBD(QStringLiteral("Armazem"),
                      {QStringLiteral("CREATE TABLE Clientes (Codigo int, Nome nvarchar(60))"),
                       QStringLiteral("CREATE INDEX IX_Cliente ON Clientes (Nome)"),
                       QStringLiteral("CREATE TABLE Artigos (Codigo nvarchar(20), Nome nvarchar(60), Familia nvarchar(10))"),
                       QStringLiteral("CREATE UNIQUE INDEX IX_Codigo ON Artigos (Codigo)"),
                       QStringLiteral("CREATE INDEX IX_Nome ON Artigos (Nome, Familia, Codigo)"),
                       QStringLiteral("CREATE TABLE ACUMULADOS (n int)"), QStringLiteral("CREATE INDEX IX_Acu ON ACUMULADOS (n)"),
                       QStringLiteral("CREATE TABLE Z_TEMP (n int)"),
                       QStringLiteral("INSERT INTO Clientes VALUES (1, 'Ana')"),
                       QStringLiteral("INSERT INTO Artigos VALUES ('A1', 'Parafuso', 'F')"),
                       QStringLiteral("INSERT INTO ACUMULADOS VALUES (1)")});
    servidor::CriarBD(QStringLiteral("Parada"));
    // Run from a temporary connection that is gone at the end of the statement. The database stays
    // offline for all the tests that need one that cannot be entered.
    servidor::Ligar()->Execute(QStringLiteral("EXEC sp_dboption N'Parada', 'offline', 'true'"));
  }

private slots:
  void initTestCase() {
    try {
      preparar();
    } catch (const std::exception& e) {
      // QFAIL only returns from the function it stands in, so preparar reports by exception and
      // the failure is raised here; a failed initTestCase keeps the test slots from running.
      QFAIL(e.what());
    }
  }
  // Runs before each test, and cleanup after each one even when it failed, so the fixed clock does
  // not pass from one test to the next.
  void init() { qx::vb::SetNowForTests(QDateTime(QDate(2024, 5, 6), QTime(10, 0))); }
  void cleanup() { qx::vb::ClearNowForTests(); }

  // Sets options by SQL, away from one another where possible, and reads them all back through one
  // GetInfoBD call. The detach and attach at the end prove that nothing still holds the database.
  void propriedadesDeUmaBD() {
    auto cn = servidor::Ligar();
    cn->Execute(QStringLiteral("EXEC sp_dboption N'Stock d''Ouro', 'autoclose', 'true'"));
    cn->Execute(QStringLiteral("EXEC sp_dboption N'Stock d''Ouro', 'auto create statistics', 'false'"));
    cn->Execute(QStringLiteral("ALTER DATABASE [Stock d'Ouro] SET RECOVERY BULK_LOGGED"));
    // Works because cn is the only connection; from here until it is switched off, no second
    // session can enter the database.
    cn->Execute(QStringLiteral("EXEC sp_dboption N'Stock d''Ouro', 'single user', 'true'"));
    cn->Execute(QStringLiteral("BACKUP DATABASE [Stock d'Ouro] TO DISK = N'%1'").arg(qxtest::scratchPath("stock.bak")));

    ClsPropBD p;
    // The object is given a bare pointer while the test keeps the connection. Declared first, cn
    // is destroyed last and outlives p.
    p.setAdoCn(cn.get());
    QVERIFY(p.GetInfoBD(QStringLiteral("Stock d'Ouro")));
    QCOMPARE(p.Estado(), QStringLiteral("ONLINE"));
    QCOMPARE(p.EstadoInfo(), QStringLiteral("On Line"));
    QCOMPARE(p.NameFileData(), m_stock);
    QCOMPARE(p.LogicalNameData(), QStringLiteral("Stock d'Ouro"));
    QCOMPARE(QFileInfo(p.NameFileLog()).fileName(), QStringLiteral("Stock d'Ouro_log.ldf"));
    QCOMPARE(p.CurrentCompatibility(), QStringLiteral("80"));
    // whole megabytes, cut down: the data file as the disk has it, and the megabyte deleted is free
    const qint64 mb = QFileInfo(m_stock).size() / (1024 * 1024);
    QVERIFY(mb >= 3);
    QCOMPARE(p.TamanhoDataMB(), qx::vb::Currency(int(mb)));
    QCOMPARE(p.TamanhoMB(), p.TamanhoDataMB() + p.TamanhoLogMB());
    QCOMPARE(p.LivreMB(), qx::vb::Currency(1));
    QVERIFY(p.AutoClose());
    QVERIFY(!p.AutoCreateStats());
    // Not touched by the statements above, unlike automatic creation, so the pair shows that the
    // two statistics options are read separately.
    QVERIFY(p.AutoUpdateStats());
    QVERIFY(!p.ReadOnly());
    QCOMPARE(p.RecoverModel(), QStringLiteral("BULK_LOGGED"));
    QCOMPARE(p.RecoverModelInt(), short(1));
    // The three access modes exclude one another: exactly one may be true.
    QVERIFY(p.SingleUser() && !p.MultiUser() && !p.RestrictUser());
    QVERIFY(!p.CollationName().isEmpty());
    QCOMPARE(p.LastBackupFile(), qxtest::scratchPath("stock.bak"));
    // The query takes the newest backup of the whole server without filtering by database, which
    // holds because this is the only backup these tests make.
    QCOMPARE(p.LastBackupData(),
             qx::vb::GeneralDate(cn->ExecuteRecordset(QStringLiteral("SELECT MAX(backup_start_date) FROM msdb..backupset"))
                                     ->Value(0).toDateTime()));
    QCOMPARE(p.CriadaEm(), QString());

    // the connection is back on master: another session can detach the database at once
    QCOMPARE(bdActual(*cn), QStringLiteral("master"));
    // Single user has to go first, or the connection that desligar opens would compete for the
    // only place.
    cn->Execute(QStringLiteral("EXEC sp_dboption N'Stock d''Ouro', 'single user', 'false'"));
    desligar(QStringLiteral("Stock d'Ouro"));
    // Later tests open this database, so it has to be back on the server.
    ligarDeNovo(m_stock, QStringLiteral("Stock d'Ouro"));
  }

  // For an offline database GetInfoBD still succeeds, but fills in the state alone: texts stay
  // empty, sizes zero, flags false, and the recovery model takes the number 3 where BULK_LOGGED
  // gave 1.
  void bdParadaSoTemEstado() {
    auto cn = servidor::Ligar();
    ClsPropBD p;
    p.setAdoCn(cn.get());
    QVERIFY(p.GetInfoBD(QStringLiteral("Parada")));
    QCOMPARE(p.Estado(), QStringLiteral("OFFLINE"));
    QCOMPARE(p.EstadoInfo(), QStringLiteral(" Em modo Off-Line "));
    // Joined into one text, so a single comparison shows that all five are empty.
    QCOMPARE(p.NameFileData() + p.LogicalNameLog() + p.CollationName() + p.UserAccess() + p.LastBackupData(), QString());
    QCOMPARE(p.TamanhoMB(), qx::vb::Currency(0));
    QCOMPARE(p.RecoverModelInt(), short(3));
    QVERIFY(!p.AutoUpdateStats() && !p.TornPageDetection());
    QCOMPARE(bdActual(*cn), QStringLiteral("master"));
  }

  void bdInexistenteFalha() {
    auto cn = servidor::Ligar();
    ClsPropBD p;
    p.setAdoCn(cn.get());
    QVERIFY_THROWS_EXCEPTION(qx::db::Error, p.GetInfoBD(QStringLiteral("NaoExiste")));
    QCOMPARE(p.Estado(), QString());
    // No connection is set here. "Armazem" exists, so the missing connection is the only cause of
    // the error, which must come as a qx::db::Error.
    ClsPropBD semLigacao;
    QVERIFY_THROWS_EXCEPTION(qx::db::Error, semLigacao.GetInfoBD(QStringLiteral("Armazem")));
  }

  // Each row gives a state as the server names it and the text shown. The spaces around most texts
  // are part of them. "online" in small letters shows that case is ignored, and "EMERGENCY", which
  // has no text of its own, shows the fallback.
  void textosDeEstado_data() {
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("texto");
    QTest::newRow("online") << "online" << "On Line";
    QTest::newRow("vazio") << "" << " Inacessível ";
    QTest::newRow("recovering") << "RECOVERING" << " Em recuperação ";
    QTest::newRow("suspect") << "SUSPECT" << " Suspeita ";
    QTest::newRow("restoring") << "RESTORING" << " A carregar ";
    QTest::newRow("offline") << "OFFLINE" << " Em modo Off-Line ";
    QTest::newRow("outro") << "EMERGENCY" << " Erro Desconhecido ";
  }
  void textosDeEstado() {
    QFETCH(QString, estado);
    QFETCH(QString, texto);
    QCOMPARE(ClsPropBD::TextoEstado(estado), texto);
  }

  // ---- the window ------------------------------------------------------------------------------

  void janelaMostraAsPropriedades() {
    MainWindowStandIn principal;
    auto cn = servidor::Ligar();
    cn->Execute(QStringLiteral("EXEC sp_dboption N'Stock d''Ouro', 'dbo use only', 'true'"));
    cn->Execute(QStringLiteral("EXEC sp_dboption N'Stock d''Ouro', 'autoclose', 'true'"));
    cn->Execute(QStringLiteral("EXEC sp_dboption N'Stock d''Ouro', 'auto create statistics', 'false'"));
    cn->Execute(QStringLiteral("ALTER DATABASE [Stock d'Ouro] SET RECOVERY BULK_LOGGED"));
    FrmPropBD f;
    f.AdoCn = cn.get();
    f.NomeBD = QStringLiteral("Stock d'Ouro");
    // Called directly, without showing the window; the connection and the database name must be
    // set before it, as the loading reads both.
    f.Form_Load();
    QCOMPARE(f.windowTitle(), QStringLiteral("Propriedades de Stock d'Ouro"));
    const ClsPropBD& p = *f.Propriedades();
    QCOMPARE(f.lblsatus->text(), QStringLiteral("On Line"));
    // Sizes are whole megabytes followed by a fixed ",00": a total of 4 would read "4,00MB".
    QCOMPARE(f.lblSize->text(), QStringLiteral("%1,00MB").arg(p.TamanhoMB().ToInvariantString()));
    QCOMPARE(f.lblSpaceDisp->text(), QStringLiteral("1,00MB"));
    QCOMPARE(f.TxtDir[0]->text(), m_stock);
    QCOMPARE(f.TxtSize[0]->value(), p.TamanhoDataMB().ToDouble());
    QVERIFY(f.AutoClose->isChecked());
    QVERIFY(!f.AutoCreate->isChecked());
    // restricted access: ticked, both options enabled, the first one chosen
    QVERIFY(f.Restrict->isChecked());
    // isEnabledTo looks at the option only up to the tab's frame. A plain isEnabled would also
    // count the frame, which is disabled while its tab is not the current one.
    QVERIFY(f.optAcceso[0]->isChecked() && f.optAcceso[0]->isEnabledTo(f.EcrFrmTab[2]) && f.optAcceso[1]->isEnabledTo(f.EcrFrmTab[2]));
    f.Restrict->setChecked(false);
    QVERIFY(!f.optAcceso[0]->isEnabledTo(f.EcrFrmTab[2]));
    QCOMPARE(f.ListModel->currentText(), QStringLiteral("BulkLogged"));
    QCOMPARE(f.ListCompatibilidade->count(), 1);
    QCOMPARE(f.ListCompatibilidade->itemText(0), QStringLiteral("Nivel 80"));
    // The list holds the database's own level but nothing is selected in it.
    QCOMPARE(f.ListCompatibilidade->currentText(), QString());
    QVERIFY(f.EcrFrmTab[0]->isEnabled() && !f.EcrFrmTab[1]->isEnabled());
    // Only the frame of the current tab is enabled; changing tab moves that state along.
    f.SSTab1->setCurrentIndex(2);
    QVERIFY(!f.EcrFrmTab[0]->isEnabled() && f.EcrFrmTab[2]->isEnabled());
    // every label of the options shows whole: none cut, none running into its neighbour
    f.show();
    // The layout gives the buttons their final sizes only once the window is shown, so the
    // measurements wait for it.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    for (QAbstractButton* b : f.EcrFrmTab[2]->findChildren<QAbstractButton*>()) {
      QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
      // The button's corner is mapped to the frame's coordinates first, because a button may sit
      // inside a nested container.
      QVERIFY2(f.EcrFrmTab[2]->rect().contains(QRect(b->mapTo(f.EcrFrmTab[2], QPoint(0, 0)), b->size())), qPrintable(b->text()));
    }
    QVERIFY(!f.AutoUpdate->geometry().intersects(f.AutoCreate->geometry()));
    QCOMPARE(bdActual(*cn), QStringLiteral("master"));
    // Lifts the restricted access for later tests; the other options set above stay.
    cn->Execute(QStringLiteral("EXEC sp_dboption N'Stock d''Ouro', 'dbo use only', 'false'"));
  }

  void janelaDeBDParada() {
    MainWindowStandIn principal;
    auto cn = servidor::Ligar();
    FrmPropBD f;
    f.AdoCn = cn.get();
    f.NomeBD = QStringLiteral("Parada");
    f.Form_Load();
    QCOMPARE(f.lblsatus->text(), QStringLiteral(" Em modo Off-Line "));
    // A size of zero has no digit before the comma, unlike the "1,00MB" of the open database.
    QCOMPARE(f.lblSize->text(), QStringLiteral(",00MB"));
    // Without restricted access the second option is the one chosen, though both are out of reach.
    QVERIFY(!f.Restrict->isChecked() && f.optAcceso[1]->isChecked() && !f.optAcceso[1]->isEnabledTo(f.EcrFrmTab[2]));
    QCOMPARE(f.ListModel->currentText(), QStringLiteral("Desconhecido"));
    QCOMPARE(f.ListCompatibilidade->itemText(0), QStringLiteral("Nivel "));
  }

  // The report of a database with two tables and three indexes (the tables beginning with AC or Z
  // are left out), byte for byte; Esc writes it, "Cancelar" closes without writing.
  void relatorioDeIndices() {
    MainWindowStandIn principal;
    // Takes the place of the real dialogs and records each message, so nothing waits for a click
    // and the texts can be compared.
    qx::desktop::ScriptedDialogHost dialogos;
    auto cn = servidor::Ligar();
    FrmPropBD f;
    f.AdoCn = cn.get();
    f.NomeBD = QStringLiteral("Armazem");
    f.Form_Load();
    const QString caminho = qx::desktop::ProgramFolder() + QStringLiteral("/Armazem_INDEX.txt");
    QCOMPARE(FrmPropBD::FicheiroIndex(f.NomeBD), caminho);
    // Removes what an earlier run may have left, so the content compared below was written by this
    // one.
    QFile::remove(caminho);

    QTest::keyClick(&f, Qt::Key_Escape);
    const QByteArray regra(80, '-');
    // Tables come in name order, columns in index order. The number before the brackets starts
    // again at 2 in each table: Artigos has 2 and 3, Clientes 2.
    const QByteArray esperado = "VALDRAKONI, LDA\r\n" + regra + "\r\nDATABASE:Armazem\r\n" + regra +
                                "\r\nLISTA DE TABELAS E RESPECTIVOS INDEX'S\r\n" + regra + "\r\nArtigos\r\n" +
                                "                    2(0) -IX_Codigo(Codigo)\r\n"
                                "                    3(0) -IX_Nome(Nome,Familia,Codigo)\r\n" +
                                regra + "\r\nClientes\r\n" + "                    2(0) -IX_Cliente(Nome)\r\n" + regra + "\r\n";
    QCOMPARE(ler(caminho), esperado);
    QCOMPARE(dialogos.messages.size(), 1);
    QCOMPARE(dialogos.messages[0].message, QStringLiteral("Escrita de Ficheiro concluída"));
    QCOMPARE(dialogos.messages[0].title, QStringLiteral("Valdrakoni - Vizoravi do Vivavavivu Lda"));
    QCOMPARE(bdActual(*cn), QStringLiteral("master"));

    // written again, it replaces the earlier one
    QFile extra(caminho);
    QVERIFY(extra.open(QIODevice::Append));
    // The extra line would survive if the report were appended or not written at all; the
    // comparison after the click rules out both.
    extra.write("lixo\r\n");
    extra.close();
    f.Botao[3]->click();
    QCOMPARE(ler(caminho), esperado);

    QFile::remove(caminho);
    // Shown first, since a window never shown is not visible either and the check after the click
    // would prove nothing.
    f.show();
    f.Botao[2]->click();
    QVERIFY(!f.isVisible());
    QVERIFY(!QFile::exists(caminho));
  }

  // The slash cannot stand in a file name and becomes an underscore, A/B giving A_B_INDEX.txt,
  // while the apostrophes of table and index must survive the queries and appear once in the
  // report. GerarFicheiroIndex is called without Form_Load, so it needs only the connection and
  // the name.
  void relatorioComNomesDificeis() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    servidor::CriarBD(QStringLiteral("A/B"), {QStringLiteral("CREATE TABLE [O'Hara] (n int)"),
                                              QStringLiteral("CREATE INDEX [IX'1] ON [O'Hara] (n)"),
                                              QStringLiteral("INSERT INTO [O'Hara] VALUES (1)")});
    auto cn = servidor::Ligar();
    FrmPropBD f;
    f.AdoCn = cn.get();
    f.NomeBD = QStringLiteral("A/B");
    QVERIFY(f.GerarFicheiroIndex());
    const QString caminho = qx::desktop::ProgramFolder() + QStringLiteral("/A_B_INDEX.txt");
    QVERIFY(ler(caminho).contains("\r\nO'Hara\r\n                    2(0) -IX'1(n)\r\n"));
  }

  // The offline database cannot be entered, so the report fails: the result is false, one error is
  // shown, no success message follows, no partial file stays and the connection is still on
  // master.
  void relatorioQueFalhaNaoDeixaFicheiro() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto cn = servidor::Ligar();
    FrmPropBD f;
    f.AdoCn = cn.get();
    f.NomeBD = QStringLiteral("Parada");
    const QString caminho = FrmPropBD::FicheiroIndex(f.NomeBD);
    QVERIFY(!f.GerarFicheiroIndex());
    QVERIFY(!QFile::exists(caminho));
    QCOMPARE(dialogos.errors.size(), 1);
    QVERIFY(dialogos.errors[0].message.startsWith(QStringLiteral("FALHA AO GERAR O FICHEIRO DE INDEX'S")));
    QVERIFY(dialogos.messages.isEmpty());
    QCOMPARE(bdActual(*cn), QStringLiteral("master"));
  }
};

QX_TEST_MAIN(TstPropriedades)
#include "tst_propriedades.moc"
