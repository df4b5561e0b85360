// Reading by window through ODBC: a driver that offers keyset cursors is read by absolute position;
// the SQLite driver offers none, so it reads as it comes, unless a test has its static scrollable
// cursor serve the same code (the rows it holds are a snapshot, which is all that differs).

#include <QtTest>

#include "../OdbcTestEnv.h"
#include "QxTest.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/odbc/OdbcBackend.h"

using namespace qx::db;

class TestOdbcWindows : public QObject {
  Q_OBJECT

  QString m_cs;

private slots:
  void initTestCase() {
    qxtest::odbc::install();
    m_cs = qxtest::odbc::freshDatabase(QStringLiteral("janelas"));
    Connection cn;
    cn.Open(m_cs);
    cn.Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, nome nvarchar(20), quando datetime)"));
    cn.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                              "INSERT INTO t SELECT i, 'Nome ' || i, '2024-01-02 03:04:05' FROM n"));
  }
  void cleanup() { odbc::setStaticWindows(false); }

  void readAsItComesWithoutKeysetCursors() {
    Connection cn;
    cn.Open(m_cs);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT id FROM t ORDER BY id"), cn, adOpenKeyset, adLockOptimistic);
    QVERIFY(!rs.ReadsByWindow());
    QCOMPARE(rs.RecordCount(), 3000L);
  }

  void readByPosition() {
    odbc::setStaticWindows(true);
    Connection cn, other;
    cn.Open(m_cs);
    other.Open(m_cs);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT id, nome, quando FROM t ORDER BY id"), cn, adOpenKeyset, adLockOptimistic);
    QVERIFY(rs.ReadsByWindow());
    QCOMPARE(rs.RecordCount(), 3000L);
    QCOMPARE(rs.Fields(0).Value().toInt(), 1);
    rs.MoveLast();
    QCOMPARE(rs.Fields(0).Value().toInt(), 3000);
    QCOMPARE(rs.Fields(2).Value().toDateTime().time(), QTime(3, 4, 5));
    for (int i = 3000; i > 2990; --i, rs.MovePrevious()) QCOMPARE(rs.Fields(0).Value().toInt(), i);
    rs.setAbsolutePosition(1500);
    QCOMPARE(rs.Fields(0).Value().toInt(), 1500);
    const QVariant mark = rs.Bookmark();
    rs.MoveFirst();
    rs.setBookmark(mark);
    QCOMPARE(rs.Fields(1).Value().toString(), QStringLiteral("Nome 1500"));
    rs.Fields(1).setValue(QStringLiteral("Mudado"));
    rs.Update();
    Recordset check;
    check.Open(QStringLiteral("SELECT nome FROM t WHERE id = 1500"), other);
    QCOMPARE(check.Fields(0).Value().toString(), QStringLiteral("Mudado"));
    QVERIFY(rs.RowsRead() <= 4 * Recordset::kWindowRows);
  }
};

QX_TEST_MAIN(TestOdbcWindows)
#include "tst_odbc_windows.moc"
