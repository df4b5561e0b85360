// The administration routines on the embedded server with real database files: newest backup, files
// of a database, listing tables, default options (also on a server that no longer has sp_dboption).
#include "ServidorTeste.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "platform/desktop/DialogHost.h"
#include "platform/vb/DateTime.h"
#include "serveradmin/qx2004ComumAdmSQL.h"
#include "serveradmin/qx2004ComumSQLDMO.h"

using namespace qx2004ComumSQLDMO;
using namespace qx2004ComumAdmSQL;

namespace {

// The property comes as a variant, so the cast to INT makes it read "1" or "0". Only the database
// name has its apostrophes doubled; p must be a plain property name.
QString propriedade(qx::db::Connection& cn, const QString& bd, const QString& p) {
  return servidor::Linhas(cn, QStringLiteral("SELECT CAST(DATABASEPROPERTYEX(N'%1', '%2') AS INT)")
                                  .arg(QString(bd).replace("'", "''"), p))
      .value(0);
}

} // namespace

// Tests of the routines on two databases made once. "O'Neil]" carries both characters that need
// doubling: it is O''Neil] inside a literal and [O'Neil]]] between brackets. Changes made by a
// slot stay for the later ones, such as the backups and the table UserLista.
class TstRotinas : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    servidor::Criar();
    servidor::CriarBD(QStringLiteral("Vendas"), {QStringLiteral("CREATE TABLE Listagens (n int)"),
                                                 QStringLiteral("CREATE TABLE Layout (n int)")});
    servidor::CriarBD(QStringLiteral("O'Neil]"));
  }

  void ultimaCopiaSeguranca() {
    auto cn = servidor::Ligar();
    QString data = "x", disp = "y", loc = "z";
    // With no backup yet the routine returns false and must leave the three outputs alone, hence
    // their distinct starting values. This has to run before any backup of the database.
    QVERIFY(!UltimaCopiaSeguranca(*cn, QStringLiteral("O'Neil]"), data, disp, loc));
    QCOMPARE(data + disp + loc, QStringLiteral("xyz"));

    const QString primeira = qxtest::scratchPath(QStringLiteral("primeira.bak"));
    const QString segunda = qxtest::scratchPath(QStringLiteral("segunda.bak"));
    cn->Execute(QStringLiteral("BACKUP DATABASE [O'Neil]]] TO DISK = N'%1'").arg(primeira));
    // Puts the second backup in a later second, so that the newest is clear even where times are
    // kept or shown to the second.
    QTest::qWait(1100);
    cn->Execute(QStringLiteral("BACKUP DATABASE [O'Neil]]] TO DISK = N'%1'").arg(segunda));
    const QDateTime newest = cn->ExecuteRecordset(QStringLiteral("SELECT MAX(backup_start_date) FROM msdb..backupset"))
                                 ->Value(0).toDateTime();
    QVERIFY(UltimaCopiaSeguranca(*cn, QStringLiteral("O'Neil]"), data, disp, loc));
    QCOMPARE(data, qx::vb::GeneralDate(newest));
    QCOMPARE(loc, segunda);
    // A backup to a file path has no device name: the "y" from the start must be replaced by an
    // empty text.
    QCOMPARE(disp, QString());
  }

  void ficheirosBD() {
    auto cn = servidor::Ligar();
    QString dados = "antes", log = "antes";
    // Same rule as for the backups: an unknown database gives false and keeps the old values.
    QVERIFY(!FicheirosBD(*cn, QStringLiteral("NaoExiste"), dados, log));
    QCOMPARE(dados + log, QStringLiteral("antesantes"));

    QVERIFY(FicheirosBD(*cn, QStringLiteral("O'Neil]"), dados, log));
    QCOMPARE(QFileInfo(dados).fileName(), QStringLiteral("O'Neil].mdf"));
    QCOMPARE(QFileInfo(log).fileName(), QStringLiteral("O'Neil]_log.ldf"));
    QVERIFY(QFileInfo(dados).isAbsolute());
  }

  void contarTabelasListagens() {
    auto cn = servidor::Ligar();
    // Both tables of "Vendas" count. A database without such tables and one that does not exist
    // both give 0, with no error.
    QCOMPARE(ContarTabelasListagens(QStringLiteral("Vendas"), *cn), 2);
    QCOMPARE(ContarTabelasListagens(QStringLiteral("O'Neil]"), *cn), 0);
    QCOMPARE(ContarTabelasListagens(QStringLiteral("NaoExiste"), *cn), 0);
    // Created from a connection that is not on that database, through the three-part name. One
    // more matching table takes the count from 0 to 1.
    cn->Execute(QStringLiteral("CREATE TABLE [O'Neil]]]..UserLista (n int)"));
    QCOMPARE(ContarTabelasListagens(QStringLiteral("O'Neil]"), *cn), 1);
  }

  void testaAcessoBD() {
    auto cn = servidor::Ligar();
    QVERIFY(TestaAcessoBD(QStringLiteral("O'Neil]"), *cn));
    QVERIFY(!TestaAcessoBD(QStringLiteral("NaoExiste"), *cn));
    // For the same missing database the two routines answer differently: TestaAcessoBD false,
    // VerificaBDAplicacao true.
    QVERIFY(VerificaBDAplicacao(QStringLiteral("NaoExiste"), *cn));
  }

  // The eight options, on a server with sp_dboption and on one that refuses it as SQL Server 2012
  // and later do (the options then go through ALTER DATABASE).
  void aplicarOpcoes_data() {
    QTest::addColumn<bool>("semDboption");
    QTest::addColumn<bool>("ligadas");
    QTest::newRow("sp_dboption, ligadas") << false << true;
    QTest::newRow("sp_dboption, desligadas") << false << false;
    QTest::newRow("ALTER DATABASE, ligadas") << true << true;
    QTest::newRow("ALTER DATABASE, desligadas") << true << false;
  }
  void aplicarOpcoes() {
    QFETCH(bool, semDboption);
    QFETCH(bool, ligadas);
    const QString bd = QStringLiteral("O'Neil]");
    auto cn = servidor::Ligar();
    // the page check starts the other way round, so that a change to it would show
    cn->Execute(QStringLiteral("EXEC sp_dboption N'O''Neil]', 'torn page detection', '%1'").arg(ligadas ? "false" : "true"));
    // Comes after the sp_dboption statement above, which the server would refuse once it behaves
    // as version 2012.
    qx::db::embedded::admin::setServerSetting(servidor::Nome, QStringLiteral("versao"),
                                              semDboption ? QStringLiteral("2012") : QString());
    QStringList enviadas;
    // Records each statement sent, in order. The hook refers to the local list, which is destroyed
    // before the connection, so it is taken off again below, before the properties are queried.
    cn->WillExecute = [&](const QString& sql) { enviadas << sql; };
    OpcoesBD o;
    o.autoClose = o.autoShrink = o.autoCreateStatistics = o.recursiveTriggers = o.ansiNulls = o.quotedIdentifier =
        o.tornPageDetection = o.autoUpdateStatistics = ligadas;
    int passos = 0;
    QString erro;
    // The callback runs once per option, not per statement: 8 steps also when the page check is
    // passed over. The last argument, true, asks for the error text in erro instead of a dialog.
    QVERIFY(AplicarOpcoesBD(bd, *cn, o, [&] { ++passos; }, erro, true));
    QCOMPARE(passos, 8);
    QCOMPARE(erro, QString());
    cn->WillExecute = nullptr;
    const QString v = ligadas ? QStringLiteral("1") : QStringLiteral("0");
    for (const char* p : {"IsAutoClose", "IsAutoShrink", "IsAutoCreateStatistics", "IsRecursiveTriggersEnabled",
                          "IsAnsiNullsEnabled", "IsQuotedIdentifiersEnabled", "IsAutoUpdateStatistics"})
      QCOMPARE(propriedade(*cn, bd, QLatin1String(p)), v);
    if (!semDboption) {
      QCOMPARE(enviadas.size(), 8);
      QCOMPARE(enviadas.first(), QStringLiteral("EXEC sp_dboption N'O''Neil]','autoclose', '%1'").arg(ligadas ? "True" : "False"));
      QCOMPARE(propriedade(*cn, bd, QStringLiteral("IsTornPageDetectionEnabled")), v);
    } else {
      // the refused sp_dboption, then ALTER DATABASE for every option but the page check, which stays
      QCOMPARE(enviadas.size(), 8);
      QVERIFY(enviadas[0].startsWith(QStringLiteral("EXEC sp_dboption")));
      QCOMPARE(enviadas[1], QStringLiteral("ALTER DATABASE [O'Neil]]] SET AUTO_CLOSE %1").arg(ligadas ? "ON" : "OFF"));
      QCOMPARE(enviadas.last(), QStringLiteral("ALTER DATABASE [O'Neil]]] SET AUTO_UPDATE_STATISTICS %1").arg(ligadas ? "ON" : "OFF"));
      for (const QString& s : enviadas) QVERIFY2(!s.contains(QLatin1String("PAGE_VERIFY")), qPrintable(s));
      // Still the opposite value set at the start: "0" when the options are switched on, "1" when
      // they are switched off.
      QCOMPARE(propriedade(*cn, bd, QStringLiteral("IsTornPageDetectionEnabled")), ligadas ? QStringLiteral("0") : QStringLiteral("1"));
    }
    // Puts the server setting back, so the next test does not run on a server that refuses
    // sp_dboption.
    qx::db::embedded::admin::setServerSetting(servidor::Nome, QStringLiteral("versao"), QString());
  }

  // Shows the two ways of reporting a failure: with true the text goes to erro and no dialog
  // appears, with false one dialog appears and erro stays empty.
  void aplicarOpcoesFalha() {
    auto cn = servidor::Ligar();
    qx::desktop::ScriptedDialogHost dialogos;
    int passos = 0;
    QString erro;
    QVERIFY(!AplicarOpcoesBD(QStringLiteral("NaoExiste"), *cn, {}, [&] { ++passos; }, erro, true));
    // The step is counted before the outcome is known, and the first failure ends the run: one
    // step, not eight.
    QCOMPARE(passos, 1);
    QVERIFY2(erro.contains(QLatin1String("NaoExiste")), qPrintable(erro));
    QVERIFY(dialogos.errors.isEmpty());

    erro.clear();
    // The progress callback is empty here, which the routine must accept.
    QVERIFY(!AplicarOpcoesBD(QStringLiteral("NaoExiste"), *cn, {}, {}, erro, false));
    QCOMPARE(erro, QString());
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors[0].message, QStringLiteral("FALHA AO APLICAR OPÇÕES PARA A BASE DE DADOS"));
  }
};

QX_TEST_MAIN(TstRotinas)
#include "tst_rotinas.moc"
