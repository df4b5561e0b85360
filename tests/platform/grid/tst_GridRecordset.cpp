// The grid bound to a record set of a real database (the SQLite ODBC driver through unixODBC):
// columns from the fields, rows read only as far as they are shown, groups over the rows, edits,
// new rows and deletions written through the record set, and a row changed meanwhile refused with
// a clear message and nothing lost.

#include <QAbstractScrollArea>
#include <QSignalSpy>

#include "OdbcTestEnv.h"
#include "QxTest.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/GridControl.h"

using namespace qx::grid;
using qx::db::Connection;
using qx::db::Recordset;

namespace {

// Gives the first field of the first row, or an invalid value when the query finds none. The tests
// pass the second connection, so the answer comes from the database and not from the grid's own
// rows. Fields count from 0 here, grid columns from 1.
QVariant scalar(Connection& cn, const QString& sql) {
  Recordset rs;
  rs.Open(sql, cn);
  return rs.Eof() ? QVariant() : rs.Fields(0).Value();
}

} // namespace

class TestGridRecordset : public QObject {
  Q_OBJECT

  QString m_cs;
  Connection m_other;  // another user of the same database

private slots:
  // Runs once, before init opens the first connection.
  void initTestCase() { qxtest::odbc::install(); }

  void init() {
    // The connection from the previous test is closed before a new database is made, so each test
    // starts with the same five rows whatever the one before did.
    m_other.Close();
    m_cs = qxtest::odbc::freshDatabase(QStringLiteral("grelha"));
    m_other.Open(m_cs);
    m_other.Execute(QStringLiteral("CREATE TABLE Artigos (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nome nvarchar(50), "
                                   "Preco money, IdFamilia int)"));
    // The identity numbers the rows 1 to 5 in this order, and the tests address them by those
    // numbers: 2 is Feijão, 3 is Água.
    m_other.Execute(QStringLiteral("INSERT INTO Artigos (Nome, Preco, IdFamilia) VALUES ('Arroz', 1.25, 1), "
                                   "('Feijão', 2.5, 1), ('Água', 0.3, 2), ('Vinho', 4.75, 2), ('Sal', 0.5, 1)"));
  }

  void cleanupTestCase() { m_other.Close(); }

  void bindingMakesAColumnPerField() {
    Connection cn;
    cn.Open(m_cs);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome, Preco, IdFamilia FROM Artigos"), cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    GridControl grid;
    grid.Columns().Add(QStringLiteral("Nome do artigo"), 0, 1, QStringLiteral("NOME")).setWidth(4000);
    grid.Columns().Add(QStringLiteral("Antiga"), 0, 1, QStringLiteral("Antiga"));
    // Binding matches columns to fields by key, ignoring case: NOME stays for the field Nome,
    // Antiga has no field and is dropped, and the other three are created.
    grid.setRecordset(&rs);
    GridColumns& cols = grid.Columns();
    QCOMPARE(cols.Count(), 4);
    // Columns end up in field order, so Id comes first although NOME was there before it.
    QCOMPARE(cols.Item(1).Key(), QStringLiteral("Id"));
    QVERIFY(!cols.Contains(QStringLiteral("Antiga")));
    // A column already there under the field's name keeps its settings.
    QCOMPARE(cols.Item(QStringLiteral("nome")).Caption(), QStringLiteral("Nome do artigo"));
    QCOMPARE(cols.Item(QStringLiteral("nome")).Width(), 4000);
    QCOMPARE(cols.Item(QStringLiteral("Preco")).Caption(), QStringLiteral("Preco"));
    QCOMPARE(cols.Item(QStringLiteral("Preco")).DataType(), int(DataTypeNumber));
    QCOMPARE(cols.Item(QStringLiteral("Preco")).DataField(), QStringLiteral("Preco"));
    QCOMPARE(grid.SourceText(), QStringLiteral("SELECT Id, Nome, Preco, IdFamilia FROM Artigos"));
    QCOMPARE(grid.Row(), 1L);
    QCOMPARE(grid.Value(QStringLiteral("Nome")).toString(), QStringLiteral("Arroz"));

    // Groups over the record set's rows.
    grid.Groups().Add(4, SortDescending);
    // Sorts by name inside the groups; column 4, the family, has already decided the order of the
    // groups.
    grid.SortKeys().Add(2);
    QStringList shown;
    for (long i = 0; i < grid.RowCount(); ++i) {
      // The meaning of index depends on the kind: for a group row it is the group's number,
      // otherwise the record's row. Mixing them up would read the wrong item.
      const DisplayRow d = grid.Rows().displayRow(i);
      // A group row becomes "[value|records]", so "[2|2]" is family 2 with two records.
      shown << (d.kind == DisplayRow::Group ? QStringLiteral("[%1|%2]").arg(grid.Rows().groupText(int(d.index))).arg(grid.Rows().group(int(d.index)).recordCount)
                                            : grid.Rows().value(d.index, 2).toString());
    }
    // Água stands before Vinho, which a comparison by character code would not give, because Á has
    // a higher code than V.
    QCOMPARE(shown, QStringList({"[2|2]", "Água", "Vinho", "[1|3]", "Arroz", "Feijão", "Sal"}));

    // Binding the same query again keeps the layout, groups included.
    rs.Close();
    rs.Open(QStringLiteral("SELECT Id, Nome, Preco, IdFamilia FROM Artigos"), cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    grid.setRecordset(&rs);
    QCOMPARE(grid.Groups().Count(), 1);
    // Five records and two group rows.
    QCOMPARE(grid.RowCount(), 7L);
  }

  void onlyTheRowsShownAreRead() {
    // One transaction for the 3000 inserts avoids a commit for each, which would make SQLite very
    // slow.
    m_other.BeginTrans();
    for (int i = 0; i < 3000; ++i)
      m_other.Execute(QStringLiteral("INSERT INTO Artigos (Nome, Preco, IdFamilia) VALUES ('n%1', %1, 3)").arg(i));
    m_other.CommitTrans();
    Connection cn;
    cn.Open(m_cs);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Artigos"), cn, qx::db::adOpenKeyset, qx::db::adLockReadOnly);
    GridControl grid;
    grid.resize(400, 300);
    grid.setRecordset(&rs);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Grabbing makes the grid paint, so the rows it needs for display have been read before the
    // count is checked.
    QVERIFY(!grid.grab().isNull());
    // The bound is loose on purpose: a window 300 pixels high shows far fewer than 500 rows, yet
    // reading ahead in blocks is allowed.
    QVERIFY2(rs.FetchedCount() < 500, qPrintable(QString::number(rs.FetchedCount())));
    // The last row is reached by reading the rest: 5 first rows and 3000 added ones make 3005.
    QVERIFY(grid.MoveLast());
    QCOMPARE(grid.Row(), 3005L);
    QVERIFY(rs.AllFetched());
  }

  void editsNewRowsAndDeletionsReachTheTable() {
    Connection cn;
    cn.Open(m_cs);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Artigos ORDER BY Id"), cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    GridControl grid;
    // Without this setting there would be no new-row line for the Down key to reach.
    grid.Layout().setAllowAddNew(true);
    grid.resize(400, 300);
    grid.setRecordset(&rs);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Watches the whole test; the check at the end expects that no step reported a data error.
    QSignalSpy errors(&grid, &GridControl::dataError);

    grid.setRow(2);
    grid.setValue(2, QStringLiteral("Feijão-frade"));
    grid.setValue(3, 3.1);
    QVERIFY(grid.MoveNext());  // leaving the row writes it
    // Asked through the other connection, so a value held just in the grid or its record set would
    // not pass.
    QCOMPARE(scalar(m_other, QStringLiteral("SELECT Nome FROM Artigos WHERE Id = 2")).toString(), QStringLiteral("Feijão-frade"));
    QCOMPARE(scalar(m_other, QStringLiteral("SELECT Preco FROM Artigos WHERE Id = 2")).toDouble(), 3.1);

    // The new-row line: the row below the last.
    auto* canvas = grid.findChild<QAbstractScrollArea*>(QStringLiteral("gridCanvas"));
    // The key press must start from the last record, since one more step down is what enters the
    // new-row line.
    grid.MoveLast();
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Down);
    QVERIFY(grid.IsNewRow());
    grid.setValue(2, QStringLiteral("Açúcar"));
    grid.setValue(4, 1);
    // Writes the new record without leaving it: the row count grows from 5 to 6 and the current
    // row becomes an ordinary one.
    QVERIFY(grid.Update());
    QVERIFY(!grid.IsNewRow());
    QCOMPARE(grid.RecordCount(), 6L);
    QCOMPARE(grid.Row(), 6L);
    QCOMPARE(grid.Value(2).toString(), QStringLiteral("Açúcar"));
    QCOMPARE(grid.Value(1).toInt(), 6);  // the identity the table gave
    QCOMPARE(scalar(m_other, QStringLiteral("SELECT COUNT(*) FROM Artigos WHERE Nome = 'Açúcar'")).toInt(), 1);

    grid.setRow(1);
    // Removes the record with Id 1. The one with Id 2 moves up to row 1 and shows the name written
    // earlier, and the count falls from 6 to 5.
    QVERIFY(grid.Delete());
    QCOMPARE(scalar(m_other, QStringLiteral("SELECT COUNT(*) FROM Artigos WHERE Id = 1")).toInt(), 0);
    QCOMPARE(grid.RecordCount(), 5L);
    QCOMPARE(grid.Value(2).toString(), QStringLiteral("Feijão-frade"));  // the next row is current
    QCOMPARE(errors.count(), 0);
  }

  void aRowChangedMeanwhileIsRefusedAndNothingIsLost() {
    Connection cn;
    cn.Open(m_cs);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Artigos ORDER BY Id"), cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    GridControl grid;
    grid.setRecordset(&rs);
    QSignalSpy errors(&grid, &GridControl::dataError);

    grid.setRow(3);
    grid.setValue(2, QStringLiteral("Água das Pedras"));
    // The order matters: the grid has read "Água" and holds an unsaved edit when the other
    // connection changes the row, so the value it started from is out of date at the time of
    // writing.
    m_other.Execute(QStringLiteral("UPDATE Artigos SET Nome = 'Água do Luso' WHERE Id = 3"));
    QVERIFY(!grid.Update());
    QCOMPARE(errors.count(), 1);
    // The signal carries the error number first and the message second.
    QCOMPARE(errors.at(0).at(0).toLongLong(), qlonglong(qx::db::Error::RowChanged));
    QVERIFY(errors.at(0).at(1).toString().startsWith(QStringLiteral("Não foi possível gravar as alterações da linha.")));
    // Neither the other user's change nor the user's edit is lost.
    QCOMPARE(scalar(m_other, QStringLiteral("SELECT Nome FROM Artigos WHERE Id = 3")).toString(), QStringLiteral("Água do Luso"));
    QVERIFY(grid.HasChanges());
    QCOMPARE(grid.Value(2).toString(), QStringLiteral("Água das Pedras"));
    // The row cannot be left while its edit is refused.
    QVERIFY(!grid.MoveNext());
    QCOMPARE(grid.Row(), 3L);
    QCOMPARE(errors.count(), 2);
    // Drops the pending edit, after which the row has nothing to write and can be left. The other
    // user's value stays in the table.
    grid.CancelUpdate();
    QVERIFY(grid.MoveNext());
    QCOMPARE(scalar(m_other, QStringLiteral("SELECT Nome FROM Artigos WHERE Id = 3")).toString(), QStringLiteral("Água do Luso"));
  }
};

QX_TEST_MAIN(TestGridRecordset)
#include "tst_GridRecordset.moc"
