// The desktop database engine's access objects over the desktop files: a file's tables and a new
// empty file.

#include <QFile>

#include "QxTest.h"
#include "platform/db/Connection.h"
#include "platform/db/Dao.h"

using namespace qx::db;

class tst_Dao : public QObject {
  Q_OBJECT

private slots:
  // The tables in name order, the file's own system tables among them, never the engine's own (the
  // counter sequence of an AutoIncrement column is one).
  void tabelas() {
    const QString caminho = qxtest::scratchPath("Tabelas.mdb");
    dao::CreateDatabase(caminho, ";LANGID=0x0409;CP=1252;COUNTRY=0");
    QCOMPARE(dao::TableDefs(caminho), QStringList());
    Connection cn;
    cn.Open("DSN=RORADO;DBQ=" + caminho);
    for (const char* t : {"zeta", "Alfa", "MSysObjects", "beta x"})
      cn.Execute(QString("CREATE TABLE [%1] (Id AutoIncrement, Nome Text(10))").arg(QLatin1String(t)));
    cn.Execute("INSERT INTO Alfa (Nome) VALUES ('a')");
    QCOMPARE(dao::TableDefs(caminho), (QStringList{"Alfa", "beta x", "MSysObjects", "zeta"}));
  }

  // A file that exists is never replaced; a file of length 0 holds no table; a missing file or one of
  // another kind fails as the data source fails on it.
  void recusas() {
    const QString caminho = qxtest::scratchPath("Existe.mdb");
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Standard Jet DB");
    f.close();
    QVERIFY_THROWS_EXCEPTION(Error, dao::CreateDatabase(caminho));
    QCOMPARE(QFile(caminho).size(), qint64(15));
    try {
      dao::TableDefs(caminho);
      QFAIL("a file of another kind was read");
    } catch (const Error& e) {
      QVERIFY(e.Description.startsWith("Unrecognized database format"));
    }
    try {
      dao::TableDefs(qxtest::scratchPath("nao-existe.mdb"));
      QFAIL("a missing file was read");
    } catch (const Error& e) {
      QVERIFY(e.Description.startsWith("Could not find file"));
    }
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    QCOMPARE(dao::TableDefs(caminho), QStringList());
  }
};

QX_TEST_MAIN(tst_Dao)
#include "tst_dao.moc"
