// The configuration object: the login's values, the time-out floor, the status-bar version, and the
// database defaults kept per server in the settings store, with the installation file.
#include <QFile>
#include <QSettings>

#include "QxTest.h"
#include "common/Principal.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"
#include "platform/desktop/DialogHost.h"
#include "platform/vb/Conversions.h"
#include "platform/desktop/SettingsStore.h"

namespace {
// Replaces the installation file in the program folder. Truncate leaves nothing of a longer
// earlier content, and the file closes when f goes out of scope, before any load reads it.
void instalacao(const QByteArray& conteudo) {
  QFile f(qx::desktop::ProgramFolder() + "/InstQX.txt");
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(conteudo);
}
// Removing a file that is not there only returns false, so init can call this without looking
// first.
void apagarInstalacao() { QFile::remove(qx::desktop::ProgramFolder() + "/InstQX.txt"); }
} // namespace

class TstConfiguracao : public QObject {
  Q_OBJECT
  QList<bool> m_modelo;

private slots:
  // The Principal state, the settings store and the installation file all outlive a test, and
  // LoadConfigBD depends on the last two. Clearing them makes the tests independent of their
  // order.
  void init() {
    Principal::Repor();
    qx::desktop::openSettings()->clear();
    apagarInstalacao();
  }

  void startValues() {
    clsConfig c;
    QCOMPARE(c.DnsSQL(), QString("VALDRAKONI"));
    QCOMPARE(c.DnsMDB(), QString("RORADO"));
    QVERIFY(!c.ServerON());
    QCOMPARE(c.Server(), QString());
    QCOMPARE(c.TempoLigar(), 60);
  }

  void timeOutFloor_data() {
    QTest::addColumn<int>("guardado");
    QTest::addColumn<int>("lido");
    // Pairs of stored and read value. 59 and 60 stand on the two sides of the floor, 90 shows that
    // a larger value passes unchanged, and 0 and -5 are raised to 60.
    for (const auto& [g, l] : {std::pair{0, 60}, {30, 60}, {59, 60}, {60, 60}, {90, 90}, {-5, 60}})
      QTest::addRow("%d", g) << g << l;
  }
  void timeOutFloor() {
    QFETCH(int, guardado);
    QFETCH(int, lido);
    clsConfig c;
    c.setTempoLigar(guardado);
    QCOMPARE(c.TempoLigar(), lido);
  }

  void versionLine() {
    clsConfig c;
    c.setVersao("Microsoft SQL Server  2000 - 8.00.2039\n\tDev\r\n\tEdition");
    // A line feed becomes "/" and a tab a blank, while the carriage return stays: "\r\n\tEdition"
    // turns into "\r/ Edition". Versao() still gives the text as it was set.
    QCOMPARE(c.VersaoLinha(), QString("Microsoft SQL Server  2000 - 8.00.2039/ Dev\r/ Edition"));
    QCOMPARE(c.Versao(), QString("Microsoft SQL Server  2000 - 8.00.2039\n\tDev\r\n\tEdition"));
  }

  void savedSectionRoundTrip() {
    clsConfig& c = Principal::Configuracao;
    c.setServer("PC01");
    c.setAutoClose(true);
    c.setTornPage(true);
    c.setAnsiNull(false);
    c.setRecoveryModel(2);
    c.setDirDados("/dados");
    c.setDirBackup("/copias");
    c.setDirLog("/registos");
    // 70000 does not fit in 16 bits, so this growth value must be held and stored in a wider type
    // than GestCrescimento.
    c.setSalCrescimento(70000);
    c.setGestCrescimento(12);
    c.setCtbSizeLOG(33);
    qx::desktop::ScriptedDialogHost host;
    QVERIFY(c.SaveConfig());
    // The section is the server name with an S added, so PC01 is kept under PC01S. CONFIG = 1
    // marks it as saved, and LoadConfigBD looks at that mark before it trusts the other keys.
    QCOMPARE(qx::desktop::GetSetting("PC01S", "CONFIG").toString(), QString("1"));
    QCOMPARE(qx::desktop::GetSetting("PC01S", "AUTOCLOSE").toString(), QString("1"));
    QCOMPARE(qx::desktop::GetSetting("PC01S", "ANSINULL").toString(), QString("0"));
    QCOMPARE(qx::desktop::GetSetting("PC01S", "SALCRE").toString(), QString("70000"));
    QCOMPARE(qx::desktop::GetSetting("PC01S", "DIRLOGS").toString(), QString("/registos"));

    // A saved section is read back whole, without a connection.
    clsConfig outro;
    // A second object starts without these values, so whatever it shows must come from the store.
    // The null connection works because a saved section needs no query.
    QVERIFY(outro.LoadConfigBD("PC01", nullptr));
    QCOMPARE(outro.Server(), QString("PC01"));
    QVERIFY(outro.AutoClose());
    QVERIFY(outro.TornPage());
    QVERIFY(!outro.AnsiNull());
    QCOMPARE(int(outro.RecoveryModel()), 2);
    QCOMPARE(outro.DirDados(), QString("/dados"));
    QCOMPARE(outro.DirBackup(), QString("/copias"));
    QCOMPARE(outro.SalCrescimento(), 70000);
    QCOMPARE(int(outro.GestCrescimento()), 12);
    QCOMPARE(outro.CtbSizeLOG(), 33);
    QVERIFY(host.errors.isEmpty());
  }

  void missingKeysTakeTheirDefaults() {
    qx::desktop::SaveSetting("SRVS", "CONFIG", "1");
    qx::desktop::SaveSetting("SRVS", "AUTOSHRINK", "1");
    // 2,5 is halfway between 2 and 3 and goes to the even neighbour, 2. Rounding halves up would
    // give 3.
    qx::desktop::SaveSetting("SRVS", "GESTSIZEBD", "2,5");  // read as the user's locale writes numbers; halves to even
    clsConfig c;
    qx::desktop::ScriptedDialogHost host;
    QVERIFY(c.LoadConfigBD("SRV", nullptr));
    QVERIFY(c.AutoShrink());
    QCOMPARE(c.GestSizeBD(), 2);
    // From here on the keys are absent from the section, and each value is the default for its
    // key.
    QCOMPARE(c.GestSizeLOG(), 20);
    QCOMPARE(c.SalCrescimento(), 10);
    QCOMPARE(int(c.GestCrescimento()), 50);
    QCOMPARE(c.CtbSizeBD(), 50);
  }

  void badValueStopsTheLoad_data() {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    // Three ways for a value to be refused: text where a number belongs, 40000 where the largest
    // 16-bit value is 32767, and an empty flag, which does not count as false.
    QTest::newRow("não é número") << "SALCRE" << "dez";
    QTest::newRow("não cabe em 16 bits") << "GESTCRE" << "40000";
    QTest::newRow("sinal vazio") << "AUTOCLOSE" << "";
  }
  void badValueStopsTheLoad() {
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    qx::desktop::SaveSetting("SRVS", "CONFIG", "1");
    qx::desktop::SaveSetting("SRVS", chave, valor);
    // The file offers another data source name. As the load stops at the bad key, DnsSQL keeps its
    // start value, which shows that the settings are read before the file.
    instalacao("SQL=OUTRA\r\n");
    clsConfig c;
    qx::desktop::ScriptedDialogHost host;
    QVERIFY(!c.LoadConfigBD("SRV", nullptr));
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors[0].message, QString("FALHA AO LER DADOS DE CONFIGURACAO"));
    QCOMPARE(c.DnsSQL(), QString("VALDRAKONI"));  // the installation file is not read after a failure
  }

  void unsavedSectionTakesTheModelDatabase() {
    namespace admin = qx::db::embedded::admin;
    admin::createServer("QXCFG");
    admin::createLogin("QXCFG", "sa", "pw");
    qx::db::Connection cn;
    // With no saved section the defaults come from the server's model database, so this test needs
    // an open connection where the others pass null.
    cn.Open(admin::connectionString("QXCFG", "sa", "pw"));
    {
      // the model database's options as the server gives them
      qx::db::Recordset rs;
      rs.Open("SELECT DATABASEPROPERTYEX('Model', 'IsAutoClose'), DATABASEPROPERTYEX('Model', 'IsAnsiNullDefault')", cn);
      // The expected flags are asked from the server instead of being written here, so the test
      // holds whatever options its model database has. Index 0 is auto close, index 1 the ANSI
      // null default.
      m_modelo = {qx::vb::Val(qx::vb::ToText(rs.Value(0))) == 1, qx::vb::Val(qx::vb::ToText(rs.Value(1))) == 1};
    }
    qx::desktop::SaveSetting("QXCFGS", "CONFIG", "0");  // not saved: the other keys are not read
    qx::desktop::SaveSetting("QXCFGS", "GESTSIZEBD", "999");
    clsConfig c;
    // The two values set beforehand part ways in the load: the data folder is blanked, the
    // recovery model is left alone.
    c.setRecoveryModel(3);
    c.setDirDados("/antes");
    qx::desktop::ScriptedDialogHost host;
    QVERIFY(c.LoadConfigBD("QXCFG", &cn));
    QVERIFY(host.errors.isEmpty());
    QCOMPARE(c.AutoClose(), m_modelo[0]);
    QCOMPARE(c.AnsiNull(), m_modelo[1]);
    // The 999 in the store is ignored because CONFIG is 0; 200 is the built-in default.
    QCOMPARE(c.GestSizeBD(), 200);
    QCOMPARE(c.GestSizeLOG(), 20);
    QCOMPARE(int(c.GestCrescimento()), 50);
    QCOMPARE(c.SalSizeBD(), 50);
    QCOMPARE(c.CtbCrescimento(), 10);
    QCOMPARE(c.DirDados(), QString());
    QCOMPARE(int(c.RecoveryModel()), 3);  // kept

    // A connection that is gone: the error window.
    cn.Close();
    // The section is still unsaved, so the load must query again and fails on the closed
    // connection. The host had recorded no error until now, hence exactly one.
    QVERIFY(!c.LoadConfigBD("QXCFG", &cn));
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors[0].message, QString("FALHA AO LER DADOS DE CONFIGURACAO"));
  }

  void installationFile() {
    qx::desktop::SaveSetting("SRVS", "CONFIG", "1");
    // One file with several rules: the line starting with ";" is skipped, "sql" counts as "SQL",
    // and the blank after ACESSO is part of the value. 90.5 becomes 90.
    instalacao("; comentário\r\nsql=SERVIDOR2\r\nMDB=ACESSO \r\nCON=90.5\r\nSQL=SERVIDOR3\r\n");
    clsConfig c;
    qx::desktop::ScriptedDialogHost host;
    QVERIFY(c.LoadConfigBD("SRV", nullptr));
    QCOMPARE(c.DnsSQL(), QString("SERVIDOR3"));  // a later line wins
    QCOMPARE(c.DnsMDB(), QString("ACESSO "));
    QCOMPARE(c.TempoLigar(), 90);
    instalacao("CON=91.5\r\n");
    QVERIFY(c.LoadConfigBD("SRV", nullptr));
    // 91.5 goes up to 92 where 90.5 went down to 90: halves go to the even number.
    QCOMPARE(c.TempoLigar(), 92);
    instalacao("CON=muito\r\n");
    QVERIFY(c.LoadConfigBD("SRV", nullptr));
    QCOMPARE(c.TempoLigar(), 60);  // 0, read as the floor
    apagarInstalacao();
    QVERIFY(c.LoadConfigBD("SRV", nullptr));  // no file: nothing changes, no message
    QVERIFY(host.errors.isEmpty());
  }
};

QX_TEST_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"
