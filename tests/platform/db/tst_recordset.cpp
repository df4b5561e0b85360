// Updatable recordsets over the real SQLite ODBC driver: changes written to the base table of each
// column, rows found by key, the optimistic check, identity and defaults after AddNew, deleted rows
// passed by, and the errors a caller gets.

#include <QtTest>

#include "OdbcTestEnv.h"
#include "QxTest.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Err.h"

using namespace qx::db;

namespace {

// Runs `f` and gives the data-layer error it throws (Number 0 when it throws none).
template <typename F>
Error errorOf(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e;
  }
  return Error();
}

QVariant scalar(Connection& cn, const QString& sql) {
  Recordset rs;
  rs.Open(sql, cn);
  return rs.Eof() ? QVariant() : rs.Fields(0).Value();
}

} // namespace

class TestRecordset : public QObject {
  Q_OBJECT

  QString m_cs;
  Connection m_setup;  // a second user of the same database

private slots:
  void initTestCase() { qxtest::odbc::install(); }

  void init() {
    m_setup.Close();
    m_cs = qxtest::odbc::freshDatabase(QStringLiteral("recordset"));
    m_setup.Open(m_cs);
    m_setup.Execute(QStringLiteral(
        "CREATE TABLE Familias (IdFamilia INTEGER PRIMARY KEY, Descricao nvarchar(40))"));
    m_setup.Execute(QStringLiteral(
        "CREATE TABLE Artigos (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nome nvarchar(50) NOT NULL, Preco money, "
        "Estado int DEFAULT 7, Obs ntext, IdFamilia int, Alterado datetime)"));
    m_setup.Execute(QStringLiteral("INSERT INTO Familias VALUES (1, 'Mercearia'), (2, 'Bebidas')"));
    m_setup.Execute(QStringLiteral(
        "INSERT INTO Artigos (Nome, Preco, Obs, IdFamilia, Alterado) VALUES "
        "('Arroz', 1.25, 'longo', 1, '2024-01-02 10:11:12'), ('Feijão', 2.5, NULL, 1, NULL), "
        "('Água', 0.3, NULL, 2, NULL)"));
  }

  void cleanupTestCase() { m_setup.Close(); }

  // An edit goes to the row's base table, found by its key; the recordset keeps the new values
  // as its originals, and the other columns are untouched.
  void editWritesTheRowByItsKey() {
    Connection cn;
    cn.Open(m_cs);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Artigos ORDER BY Id"), cn, adOpenKeyset, adLockOptimistic);
    rs.MoveNext();
    QCOMPARE(rs.EditMode(), adEditNone);
    rs.Fields(QStringLiteral("nome")).setValue(QStringLiteral("Feijão-frade ção"));
    rs.Fields(QStringLiteral("Preco")).setValue(QStringLiteral("3,75"));  // the user's notation
    rs.Fields(QStringLiteral("Obs")).setValue(QString(70000, QChar(0x00e7)));
    QCOMPARE(rs.EditMode(), adEditInProgress);
    QCOMPARE(rs.Fields(QStringLiteral("Nome")).OriginalValue().toString(), QStringLiteral("Feijão"));
    rs.Update();
    QCOMPARE(rs.EditMode(), adEditNone);
    QCOMPARE(rs.Fields(QStringLiteral("Nome")).OriginalValue().toString(), QStringLiteral("Feijão-frade ção"));

    QCOMPARE(scalar(m_setup, QStringLiteral("SELECT Nome FROM Artigos WHERE Id = 2")).toString(),
             QStringLiteral("Feijão-frade ção"));
    QCOMPARE(scalar(m_setup, QStringLiteral("SELECT Preco FROM Artigos WHERE Id = 2")).toDouble(), 3.75);
    QCOMPARE(scalar(m_setup, QStringLiteral("SELECT length(Obs) FROM Artigos WHERE Id = 2")).toInt(), 70000);
    QCOMPARE(scalar(m_setup, QStringLiteral("SELECT Nome FROM Artigos WHERE Id = 1")).toString(), QStringLiteral("Arroz"));
    QCOMPARE(cn.TransactionLevel(), 0);

    // Moving off an edited row writes it, as ADO's immediate mode does.
    rs.MoveFirst();
    rs.Fields(QStringLiteral("Estado")).setValue(true);  // the runtime's True is -1
    rs.MoveLast();
    QCOMPARE(scalar(m_setup, QStringLiteral("SELECT Estado FROM Artigos WHERE Id = 1")).toInt(), -1);

    // CancelUpdate gives back the values read.
    rs.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("xx"));
    rs.CancelUpdate();
    QCOMPARE(rs.Fields(QStringLiteral("Nome")).Value().toString(), QStringLiteral("Água"));
    QCOMPARE(rs.EditMode(), adEditNone);
  }

  // Another user's change between the read and the write is caught; nothing is written and the
  // change stays pending, so that the caller can cancel it.
  void changedOrDeletedMeanwhile_data() {
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("deleteRow");
    QTest::addColumn<long>("expected");
    QTest::newRow("column changed, update") << "UPDATE Artigos SET Preco = 9 WHERE Id = 1" << false << long(Error::RowChanged);
    QTest::newRow("row deleted, update") << "DELETE FROM Artigos WHERE Id = 1" << false << long(Error::RowChanged);
    QTest::newRow("column changed, delete") << "UPDATE Artigos SET Obs = 'outra' WHERE Id = 1" << true << long(Error::RowChanged);
    QTest::newRow("row deleted, delete") << "DELETE FROM Artigos WHERE Id = 1" << true << long(Error::RowChanged);
    QTest::newRow("other row changed, update") << "UPDATE Artigos SET Preco = 9 WHERE Id = 2" << false << 0L;
    QTest::newRow("same values written, delete") << "UPDATE Artigos SET Nome = Nome WHERE Id = 1" << true << 0L;
  }
  void changedOrDeletedMeanwhile() {
    QFETCH(QString, other);
    QFETCH(bool, deleteRow);
    QFETCH(long, expected);
    Connection cn;
    cn.Open(m_cs);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome, Preco, Obs FROM Artigos"), cn, adOpenKeyset, adLockOptimistic);
    m_setup.Execute(other);
    qx::vb::Err().Clear();
    const Error e = errorOf([&] {
      if (deleteRow) {
        rs.Delete();
      } else {
        rs.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("Novo"));
        rs.Update();
      }
    });
    QCOMPARE(e.Number, expected);
    QCOMPARE(qx::vb::Err().Number, expected);
    const long names = scalar(m_setup, QStringLiteral("SELECT count(*) FROM Artigos WHERE Nome = 'Novo'")).toInt();
    if (expected) {
      QVERIFY2(e.Description.contains(QStringLiteral("outro utilizador")), qPrintable(e.Description));
      QCOMPARE(names, 0L);
      QCOMPARE(rs.EditMode(), deleteRow ? adEditNone : adEditInProgress);
      if (!deleteRow) {
        rs.CancelUpdate();
        QCOMPARE(rs.Fields(QStringLiteral("Nome")).Value().toString(), QStringLiteral("Arroz"));
      }
    } else {
      QCOMPARE(names, deleteRow ? 0L : 1L);
    }
    QCOMPARE(cn.TransactionLevel(), 0);
  }

  // AddNew then Update inserts into the base table; the identity the engine gave and the column
  // defaults show in the new row, which becomes the current one.
  void addNewReadsIdentityAndDefaults() {
    Connection cn;
    cn.Open(m_cs);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Artigos WHERE Id = 0"), cn, adOpenKeyset, adLockOptimistic);
    QVERIFY(rs.Eof() && rs.Bof());
    rs.AddNew();
    QVERIFY(!rs.Eof());
    QCOMPARE(rs.EditMode(), adEditAdd);
    rs.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("Grão"));
    rs.Fields(QStringLiteral("Alterado")).setValue(QDate(2024, 5, 6));
    rs.Update();
    QCOMPARE(rs.Fields(QStringLiteral("Id")).Value().toInt(), 4);
    QCOMPARE(rs.Fields(QStringLiteral("Estado")).Value().toInt(), 7);
    QCOMPARE(rs.Fields(QStringLiteral("Alterado")).Value().toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(0, 0), Qt::UTC));
    QCOMPARE(rs.RecordCount(), 1L);

    // A second AddNew writes the pending new row first; UpdateBatch writes the last one.
    rs.AddNew();
    rs.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("Lentilha"));
    rs.AddNew();
    rs.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("Milho"));
    rs.UpdateBatch(adAffectAllChapters);
    QCOMPARE(rs.RecordCount(), 3L);
    QCOMPARE(scalar(m_setup, QStringLiteral("SELECT group_concat(Nome, ',') FROM (SELECT Nome FROM Artigos WHERE Id > 3 ORDER BY Id)")).toString(),
             QStringLiteral("Grão,Lentilha,Milho"));
    QCOMPARE(rs.Fields(QStringLiteral("Id")).Value().toInt(), 6);

    // A new row that is cancelled leaves nothing and returns to the row that was current.
    rs.MoveFirst();
    rs.AddNew();
    rs.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("Nada"));
    rs.CancelUpdate();
    QCOMPARE(rs.Fields(QStringLiteral("Nome")).Value().toString(), QStringLiteral("Grão"));
    QCOMPARE(scalar(m_setup, QStringLiteral("SELECT count(*) FROM Artigos")).toInt(), 6);

    // A failed insert keeps the new row pending; the server's reason reaches the caller.
    rs.AddNew();
    rs.Fields(QStringLiteral("Preco")).setValue(1);
    const Error e = errorOf([&] { rs.Update(); });
    QVERIFY(e.Number != 0);
    QVERIFY2(e.Description.contains(QStringLiteral("Nome"), Qt::CaseInsensitive), qPrintable(e.Description));
    QCOMPARE(rs.EditMode(), adEditAdd);
    QVERIFY(errorOf([&] { rs.Close(); }).Number == Error::NotAllowed);
    rs.CancelUpdate();
    rs.Close();
  }

  // A deleted row stays current (its fields cannot be read) until the recordset moves, and
  // navigation and the count pass it by.
  void deletedRowsArePassedBy() {
    Connection cn;
    cn.Open(m_cs);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome FROM Artigos ORDER BY Id"), cn, adOpenKeyset, adLockOptimistic);
    rs.MoveNext();
    rs.Delete();
    QVERIFY(!rs.Eof() && !rs.Bof());
    QCOMPARE(errorOf([&] { rs.Fields(0).Value(); }).Number, long(Error::NoCurrentRecord));
    QCOMPARE(errorOf([&] { rs.Delete(); }).Number, long(Error::NoCurrentRecord));
    QCOMPARE(rs.RecordCount(), 2L);
    rs.MoveNext();
    QCOMPARE(rs.Fields(0).Value().toInt(), 3);
    QCOMPARE(rs.AbsolutePosition(), 2L);
    rs.MovePrevious();
    QCOMPARE(rs.Fields(0).Value().toInt(), 1);
    QVERIFY(rs.IsDeletedAt(1));
    QCOMPARE(scalar(m_setup, QStringLiteral("SELECT count(*) FROM Artigos")).toInt(), 2);

    // Deleting every row leaves an empty recordset: BOF and EOF once it moves.
    rs.Delete();
    rs.MoveNext();
    rs.Delete();
    rs.MoveFirst();
    QVERIFY(rs.Eof() && rs.Bof());
    QCOMPARE(rs.RecordCount(), 0L);
  }

  // A listing's SELECT over several tables: an aliased column is written to its own column of
  // its base table; a column of a table whose key was not read, and an expression, refuse.
  void joinWritesTheEditedTableOnly() {
    Connection cn;
    cn.Open(m_cs);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT A.Id, A.Nome AS EDT_TX_NOME, F.Descricao, A.Preco * 2 AS Dobro "
                           "FROM Artigos AS A INNER JOIN Familias F ON F.IdFamilia = A.IdFamilia ORDER BY A.Id"),
            cn, adOpenKeyset, adLockOptimistic);
    QCOMPARE(rs.Fields(1).Info().baseTable, QStringLiteral("Artigos"));
    QCOMPARE(rs.Fields(1).Info().baseColumn, QStringLiteral("Nome"));
    rs.Fields(QStringLiteral("edt_tx_nome")).setValue(QStringLiteral("Arroz agulha"));
    rs.Update();
    QCOMPARE(scalar(m_setup, QStringLiteral("SELECT Nome FROM Artigos WHERE Id = 1")).toString(), QStringLiteral("Arroz agulha"));
    QCOMPARE(scalar(m_setup, QStringLiteral("SELECT Descricao FROM Familias WHERE IdFamilia = 1")).toString(), QStringLiteral("Mercearia"));

    rs.Fields(QStringLiteral("Descricao")).setValue(QStringLiteral("Outra"));
    const Error noKey = errorOf([&] { rs.Update(); });
    QCOMPARE(noKey.Number, long(Error::Provider));
    QVERIFY2(noKey.Description.contains(QStringLiteral("IdFamilia")), qPrintable(noKey.Description));
    rs.CancelUpdate();
    QCOMPARE(errorOf([&] { rs.Fields(QStringLiteral("Dobro")).setValue(1); }).Number, long(Error::NotAllowed));
    QVERIFY(!(rs.Fields(QStringLiteral("Dobro")).Attributes() & adFldUpdatable));
    QVERIFY(rs.Fields(QStringLiteral("EDT_TX_NOME")).Attributes() & adFldUpdatable);
    QCOMPARE(errorOf([&] { rs.Delete(); }).Number, long(Error::NotSupported));
  }

  // A table without a key: the row is found by the columns that compare reliably, and only when
  // they find exactly one row.
  void keylessTableFoundByItsColumns() {
    m_setup.Execute(QStringLiteral("CREATE TABLE SNCCTB ( ID SmallInt NULL , Plano SmallInt NULL , Movimento SmallInt NULL , Abertura SmallInt NULL ) "));
    m_setup.Execute(QStringLiteral("INSERT INTO SNCCTB (Id, Plano, Movimento, Abertura ) VALUES (1,0,1,1) "));
    Connection cn;
    cn.Open(m_cs);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM SNCCTB WHERE ID = 1 "), cn, adOpenKeyset, adLockOptimistic);
    rs.Fields(QStringLiteral("Plano")).setValue(1);
    rs.Update();
    QCOMPARE(scalar(m_setup, QStringLiteral("SELECT Plano FROM SNCCTB")).toInt(), 1);

    m_setup.Execute(QStringLiteral("INSERT INTO SNCCTB VALUES (1,1,1,1)"));
    rs.Close();
    rs.Open(QStringLiteral("SELECT * FROM SNCCTB WHERE ID = 1 "), cn, adOpenKeyset, adLockOptimistic);
    rs.Fields(QStringLiteral("Abertura")).setValue(0);
    const Error e = errorOf([&] { rs.Update(); });
    QCOMPARE(e.Number, long(Error::Provider));
    QCOMPARE(scalar(m_setup, QStringLiteral("SELECT sum(Abertura) FROM SNCCTB")).toInt(), 2);
    rs.CancelUpdate();
  }

  // What a field accepts, converted as ADO converts it, and what it refuses.
  void valuesConvertToTheFieldType_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");  // invalid: refused with TypeMismatch
    QTest::newRow("text to int") << "Estado" << QVariant(QStringLiteral(" 42 ")) << QVariant(42);
    QTest::newRow("half to even") << "Estado" << QVariant(2.5) << QVariant(2);
    QTest::newRow("letters to int") << "Estado" << QVariant(QStringLiteral("abc")) << QVariant();
    QTest::newRow("int overflow") << "Estado" << QVariant(3e9) << QVariant();
    QTest::newRow("user's notation") << "Preco" << QVariant(QStringLiteral("1.234,5")) << QVariant(1234.5);
    QTest::newRow("number to text") << "Nome" << QVariant(2.5) << QVariant(QStringLiteral("2,5"));
    QTest::newRow("date to text") << "Nome" << QVariant(QDate(2024, 2, 9)) << QVariant(QStringLiteral("09/02/2024"));
    QTest::newRow("day first") << "Alterado" << QVariant(QStringLiteral("09-02-2024"))
                               << QVariant(QDateTime(QDate(2024, 2, 9), QTime(0, 0), Qt::UTC));
    QTest::newRow("iso text to date") << "Alterado" << QVariant(QStringLiteral("2024-02-29 08:30:00"))
                                      << QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 30), Qt::UTC));
    QTest::newRow("bad date") << "Alterado" << QVariant(QStringLiteral("31-31-2024")) << QVariant();
  }
  void valuesConvertToTheFieldType() {
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    Connection cn;
    cn.Open(m_cs);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Artigos WHERE Id = 1"), cn, adOpenKeyset, adLockOptimistic);
    const Error e = errorOf([&] { rs.Fields(field).setValue(value); });
    if (!stored.isValid()) {
      QCOMPARE(e.Number, long(Error::TypeMismatch));
      QCOMPARE(rs.EditMode(), adEditNone);
      return;
    }
    QCOMPARE(e.Number, 0L);
    rs.Update();
    rs.Close();
    rs.Open(QStringLiteral("SELECT * FROM Artigos WHERE Id = 1"), cn, adOpenKeyset, adLockReadOnly);
    QCOMPARE(rs.Fields(field).Value(), stored);
  }

  // A read-only recordset refuses changes; one that never had an engine row cannot be changed.
  void readOnlyRefusesChanges() {
    Connection cn;
    cn.Open(m_cs);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Artigos"), cn, adOpenStatic, adLockReadOnly);
    QCOMPARE(errorOf([&] { rs.Fields(1).setValue(QStringLiteral("x")); }).Number, long(Error::NotAllowed));
    QCOMPARE(errorOf([&] { rs.AddNew(); }).Number, long(Error::NotAllowed));
    QCOMPARE(errorOf([&] { rs.Delete(); }).Number, long(Error::NotAllowed));
    // The identity column: fixed length alone, as ADO reports it.
    Recordset upd;
    upd.Open(QStringLiteral("SELECT Id, Estado FROM Artigos"), cn, adOpenKeyset, adLockOptimistic);
    QCOMPARE(upd.Fields(0).Attributes(), long(adFldFixed));
    QCOMPARE(upd.Fields(1).Attributes(), long(adFldFixed | adFldUpdatable | adFldIsNullable | adFldMayBeNull));
  }
};

QX_TEST_MAIN(TestRecordset)
#include "tst_recordset.moc"
