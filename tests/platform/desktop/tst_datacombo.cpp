// The data-bound combo: rows of a record set on the embedded server, the bound value, and when it
// signals Change.
#include <QSignalSpy>

#include "QxTest.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"
#include "platform/desktop/DataCombo.h"

using namespace qx::desktop;

class TestDataCombo : public QObject {
  Q_OBJECT

  std::unique_ptr<qx::db::Connection> cn;

  std::shared_ptr<qx::db::Recordset> Linhas() {
    auto rs = std::make_shared<qx::db::Recordset>();
    rs->Open("SELECT Id, Nome FROM Vistas ORDER BY Id", *cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    return rs;
  }

private slots:
  void initTestCase() {
    namespace admin = qx::db::embedded::admin;
    admin::createServer("COMBO");
    admin::createLogin("COMBO", "sa", "c0mbo!");
    admin::createDatabase("COMBO", "Dados", qxtest::scratchPath());
    cn = std::make_unique<qx::db::Connection>();
    cn->Open(admin::connectionString("COMBO", "sa", "c0mbo!", "Dados"));
    cn->Execute("CREATE TABLE Vistas (Id int NOT NULL PRIMARY KEY, Nome nvarchar(20) NULL)");
    cn->Execute("INSERT INTO Vistas VALUES (7, 'Geral')");
    cn->Execute("INSERT INTO Vistas VALUES (9, 'Por zona')");
    cn->Execute("INSERT INTO Vistas VALUES (12, 'Geral')");
  }

  void bindingListsTheRowsAndSettingTheValueSignals() {
    DataCombo c;
    QSignalSpy mudou(&c, &DataCombo::Change);
    c.setBoundText("9");  // no rows yet: kept, no Change
    QCOMPARE(mudou.count(), 0);
    c.setRowSource(Linhas());
    c.setListField("nome");  // fields found without regard to case
    c.setBoundColumn("ID");
    QCOMPARE(mudou.count(), 0);  // binding alone does not signal
    QCOMPARE(c.VisibleCount(), 3);
    QCOMPARE(c.Text(), QString("Por zona"));  // the kept value chose its row

    c.setBoundText("12");
    QCOMPARE(mudou.count(), 1);
    QCOMPARE(c.Text(), QString("Geral"));
    QCOMPARE(c.currentIndex(), 2);
    c.setBoundText("12");  // set again: signals again
    QCOMPARE(mudou.count(), 2);

    // A text chooses the first row with it, and its bound value.
    c.setText("Geral");
    QCOMPARE(c.BoundText(), QString("7"));
    QCOMPARE(mudou.count(), 3);
    c.setText("Nenhuma");
    QCOMPARE(c.currentIndex(), -1);
    QCOMPARE(c.BoundText(), QString());
    QCOMPARE(mudou.count(), 3);

    // A value no row has: no entry chosen, the value kept.
    c.setBoundText("0");
    QCOMPARE(c.currentIndex(), -1);
    QCOMPARE(c.BoundText(), QString("0"));

    // The user's choice.
    emit c.activated(1);
    QCOMPARE(c.BoundText(), QString("9"));
    QCOMPARE(mudou.count(), 5);
  }

  void theListStaysWhenItsConnectionCloses() {
    qx::db::Connection outra;
    outra.Open(cn->ConnectionString());
    auto rs = std::make_shared<qx::db::Recordset>();
    rs->Open("SELECT Id, Nome FROM Vistas", outra, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    DataCombo c;
    c.setRowSource(rs);
    c.setListField("Nome");
    c.setBoundColumn("Id");
    outra.Close();
    QCOMPARE(c.VisibleCount(), 3);
    c.setBoundText("9");
    QCOMPARE(c.Text(), QString("Por zona"));
  }
};

QX_TEST_MAIN(TestDataCombo)
#include "tst_datacombo.moc"
