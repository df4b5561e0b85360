// Keyset record sets read by window on the embedded server: a result larger than the windows
// kept, walked every way, edited in the middle and read back elsewhere, rows changed or deleted by
// another connection, sorted on the server; keys read in steps, one snapshot while they fill; rows
// added and kept, or let go once written; and the statements that are read as they come.

#include <algorithm>

#include "EmbeddedFixture.h"
#include "QxTest.h"

using namespace qx::db;

namespace {

constexpr long kRows = 5000;  // more than Recordset::kWindowRows * Recordset::kWindowsKept

template <typename F>
Error errorOf(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e;
  }
  return Error();
}

long id(Recordset& rs, const char* field = "Id") { return rs.Fields(QString::fromLatin1(field)).Value().toInt(); }

} // namespace

class tst_KeyedRecordset : public QObject {
  Q_OBJECT

  std::unique_ptr<Connection> m_cn, m_other;

private slots:
  void initTestCase() {
    QVERIFY(kRows > Recordset::kWindowRows * Recordset::kWindowsKept);
    qxtest::makeServer();
    embedded::admin::createDatabase(qxtest::kServer, QStringLiteral("Armazem"));
    m_cn = qxtest::connect(QStringLiteral("Armazem"));
    m_other = qxtest::connect(QStringLiteral("Armazem"));
  }

  void init() {
    errorOf([&] { m_cn->Execute(QStringLiteral("DROP TABLE Artigos")); });
    m_cn->Execute(QStringLiteral("CREATE TABLE Artigos (Id int NOT NULL PRIMARY KEY, Nome nvarchar(30), Preco money, Data datetime)"));
    m_cn->Execute(QStringLiteral("INSERT INTO Artigos (Id, Nome, Preco, Data) SELECT 1, 'Artigo 1', 1, NULL"));
    // the rest in one statement, numbered on from 2
    for (long base = 1; base < kRows; base *= 2)
      m_cn->Execute(QStringLiteral("INSERT INTO Artigos (Id, Nome, Preco, Data) SELECT Id + %1, 'Artigo ' + CONVERT(nvarchar(10), Id + %1), "
                                   "Id + %1, '2024-01-01' FROM Artigos WHERE Id + %1 <= %2")
                        .arg(base)
                        .arg(kRows));
  }

  void walkedEveryWay() {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome, Preco FROM Artigos ORDER BY Id"), *m_cn, adOpenKeyset, adLockOptimistic);
    QVERIFY(rs.ReadsByWindow());
    QCOMPARE(rs.RecordCount(), kRows);
    QVERIFY(rs.RowsRead() <= Recordset::kWindowRows);  // the keys only, and the first window

    for (long i = 1; i <= kRows; ++i, rs.MoveNext()) QCOMPARE(id(rs), i);
    QVERIFY(rs.Eof());
    rs.MoveLast();
    for (long i = kRows; i >= 1; --i, rs.MovePrevious()) QCOMPARE(id(rs), i);
    QVERIFY(rs.Bof());

    rs.setAbsolutePosition(4321);
    QCOMPARE(id(rs), 4321L);
    QCOMPARE(rs.AbsolutePosition(), 4321L);
    rs.setAbsolutePosition(1234);
    const QVariant mark = rs.Bookmark();
    rs.MoveLast();
    QCOMPARE(id(rs), kRows);
    rs.setBookmark(mark);
    QCOMPARE(id(rs), 1234L);
    QCOMPARE(rs.AbsolutePosition(), 1234L);
    QCOMPARE(errorOf([&] { rs.setBookmark(QVariant(qlonglong(kRows + 10))); }).Number, long(Error::InvalidArgument));
  }

  void editedInTheMiddleAndReadBackElsewhere() {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Artigos ORDER BY Id"), *m_cn, adOpenKeyset, adLockOptimistic);
    QVERIFY(rs.ReadsByWindow());
    rs.setAbsolutePosition(2500);
    rs.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("Alterado"));
    rs.MoveLast();  // writes the change
    rs.MoveFirst();
    QCOMPARE(qxtest::scalar(*m_other, QStringLiteral("SELECT Nome FROM Artigos WHERE Id = 2500")).toString(), QStringLiteral("Alterado"));

    // a row another connection changed after this one read it is refused, and nothing is written
    rs.setAbsolutePosition(3000);
    QCOMPARE(rs.Fields(QStringLiteral("Nome")).Value().toString(), QStringLiteral("Artigo 3000"));
    m_other->Execute(QStringLiteral("UPDATE Artigos SET Preco = 0 WHERE Id = 3000"));
    rs.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("Meu"));
    QCOMPARE(errorOf([&] { rs.Update(); }).Number, long(Error::RowChanged));
    rs.CancelUpdate();
    QCOMPARE(qxtest::scalar(*m_other, QStringLiteral("SELECT Nome FROM Artigos WHERE Id = 3000")).toString(), QStringLiteral("Artigo 3000"));

    // deleted here, and deleted by another connection before its window was read: both passed by
    rs.setAbsolutePosition(10);
    rs.Delete();
    rs.MoveNext();
    QCOMPARE(id(rs), 11L);
    m_other->Execute(QStringLiteral("DELETE FROM Artigos WHERE Id = 4500"));
    rs.setAbsolutePosition(4498);  // one row deleted before it here
    QCOMPARE(id(rs), 4499L);
    rs.MoveNext();
    QCOMPARE(id(rs), 4501L);
    QCOMPARE(rs.RecordCount(), kRows - 2);

    // a row added here shows at the end
    rs.AddNew();
    rs.Fields(QStringLiteral("Id")).setValue(9999);
    rs.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("Novo"));
    rs.Update();
    QCOMPARE(rs.RecordCount(), kRows - 1);
    rs.MoveLast();
    QCOMPARE(id(rs), 9999L);
  }

  // The keys are read in steps: the first block at open, the rest as the record set reaches them,
  // the count and the last rows without the keys between. All of them from the table as it was at
  // the open (a row another connection adds later is not there), and a write of this connection
  // while keys are left does not move rows under the keys still to read: every row once.
  void keysReadInSteps() {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome FROM Artigos ORDER BY Id"), *m_cn, adOpenKeyset, adLockOptimistic);
    QVERIFY(rs.ReadsByWindow());
    QVERIFY(!rs.AllFetched());
    QVERIFY(rs.FetchedCount() < kRows);
    QCOMPARE(id(rs), 1L);

    m_other->Execute(QStringLiteral("INSERT INTO Artigos (Id, Nome) VALUES (7000, 'Depois')"));
    rs.MoveLast();
    QCOMPARE(id(rs), kRows);
    QCOMPARE(rs.RecordCount(), kRows);
    QCOMPARE(rs.AbsolutePosition(), kRows);
    for (long i = kRows; i > kRows - 300; --i, rs.MovePrevious()) QCOMPARE(id(rs), i);
    rs.setAbsolutePosition(2000);  // between the keys read from the front and those from the end
    QCOMPARE(id(rs), 2000L);

    // row 300 (its key read, its window not yet) gets a key that sorts last: the keys still to read
    // must not meet it again
    m_cn->Execute(QStringLiteral("UPDATE Artigos SET Id = 8000 WHERE Id = 300"));
    QSet<long> seen;
    long rows = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++rows) seen.insert(id(rs));
    QCOMPARE(rows, kRows);
    QCOMPARE(long(seen.size()), kRows);
    QVERIFY(seen.contains(8000));
    QVERIFY(!seen.contains(300));
    QVERIFY(!seen.contains(7000));
    QVERIFY(rs.AllFetched());
  }

  // Rows are read a stretch of the table at a time where their keys lie close together: the rows of
  // the stretch that are not among the keys (left out by the filter) never show, either way round.
  void stretchesShowOnlyTheirKeys_data() {
    QTest::addColumn<QString>("order");
    QTest::newRow("ascending") << QStringLiteral("ORDER BY Id");
    QTest::newRow("descending") << QStringLiteral("ORDER BY Id DESC");
  }
  void stretchesShowOnlyTheirKeys() {
    QFETCH(QString, order);
    QList<long> expected;
    for (long i = 1; i <= kRows; ++i)
      if (i % 3 != 0) expected << i;
    if (order.endsWith(QLatin1String("DESC"))) std::reverse(expected.begin(), expected.end());
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome FROM Artigos WHERE Id % 3 <> 0 ") + order, *m_cn, adOpenKeyset, adLockReadOnly);
    QVERIFY(rs.ReadsByWindow());
    QList<long> seen;
    for (; !rs.Eof(); rs.MoveNext()) {
      seen << id(rs);
      QCOMPARE(rs.Fields(QStringLiteral("Nome")).Value().toString(), QStringLiteral("Artigo %1").arg(seen.last()));
    }
    QCOMPARE(seen, expected);
    seen.clear();
    for (rs.MoveLast(); !rs.Bof(); rs.MovePrevious()) seen.prepend(id(rs));
    QCOMPARE(seen, expected);
  }

  // A window read again takes the storage of the one given up: every value is its own row's (a
  // text written over another's, of other letters or lengths, empty or null, a date or none), and
  // rows another connection deleted meanwhile read as gone, not as what that storage last held.
  void windowsReadIntoTheStorageOfOthers() {
    const QVariant day(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome, Preco, Data FROM Artigos"), *m_cn, adOpenKeyset, adLockOptimistic);
    QVERIFY(rs.ReadsByWindow());
    long i = 0;
    for (; !rs.Eof(); rs.MoveNext()) {  // every window read, and each given up in turn
      QCOMPARE(id(rs), ++i);
      QCOMPARE(rs.Value(1), QVariant(QStringLiteral("Artigo %1").arg(i)));
      QCOMPARE(rs.Value(2), QVariant(double(i)));
      QCOMPARE(rs.Value(3), i == 1 ? QVariant() : day);
    }
    QCOMPARE(i, kRows);

    const QString longText = QStringLiteral("Texto comprido ") + QString(15, QLatin1Char('x'));
    const struct {
      long id;
      const char* sql;
      QVariant nome;
    } changed[] = {
        {2, "N'Ação Ñandú € ✓'", QStringLiteral("Ação Ñandú € ✓")},
        {3, "''", QStringLiteral("")},
        {4, "NULL", QVariant()},
        {5, "'X'", QStringLiteral("X")},
        {6, "N'é'", QStringLiteral("é")},
        {9, "'Texto comprido xxxxxxxxxxxxxxx'", longText},
    };
    for (const auto& c : changed)
      m_other->Execute(QStringLiteral("UPDATE Artigos SET Nome = %1, Data = NULL WHERE Id = %2").arg(QString::fromUtf8(c.sql)).arg(c.id));
    m_other->Execute(QStringLiteral("DELETE FROM Artigos WHERE Id IN (7, 8, %1)").arg(Recordset::kWindowRows));

    const long deleted[] = {7, 8, Recordset::kWindowRows};
    i = 0;
    for (rs.MoveFirst(); !rs.Eof() && i < 2 * Recordset::kWindowRows; rs.MoveNext()) {
      ++i;
      while (std::find(std::begin(deleted), std::end(deleted), i) != std::end(deleted)) ++i;
      QCOMPARE(id(rs), i);
      const auto c = std::find_if(std::begin(changed), std::end(changed), [&](const auto& c) { return c.id == i; });
      const QVariant nome = rs.Value(1);
      if (c == std::end(changed)) {
        QCOMPARE(nome, QVariant(QStringLiteral("Artigo %1").arg(i)));
        QCOMPARE(rs.Value(3), i == 1 ? QVariant() : day);
        continue;
      }
      QCOMPARE(nome.isValid(), c->nome.isValid());
      QCOMPARE(nome, c->nome);
      if (nome.isValid()) QVERIFY(!nome.toString().isNull());  // empty, not null
      QCOMPARE(rs.Value(3), QVariant());
    }
    QCOMPARE(rs.RecordCount(), kRows - 3);
  }

  // Rows added one after another through a record set of the table's first row, as a table copy
  // adds them, the fields filled changing from row to row: each row is written with the fields it
  // filled (the key given, or the identity read back), and every added row stays part of the
  // record set, walked and changed after many more were added.
  void rowsAddedOneAfterAnother_data() {
    QTest::addColumn<QString>("create");
    QTest::newRow("identity key") << QStringLiteral("CREATE TABLE Linhas (Num int IDENTITY(1,1) NOT NULL PRIMARY KEY, Nome nvarchar(30), Preco money, Data datetime)");
    QTest::newRow("no key") << QStringLiteral("CREATE TABLE Linhas (Num int, Nome nvarchar(30), Preco money, Data datetime)");
  }
  void rowsAddedOneAfterAnother() {
    QFETCH(QString, create);
    errorOf([&] { m_cn->Execute(QStringLiteral("DROP TABLE Linhas")); });
    m_cn->Execute(create);
    const bool identity = create.contains(QLatin1String("IDENTITY"));
    const long n = 3 * Recordset::kWindowRows + 7;
    const QDateTime day(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    auto preco = [](long i) { return i % 3 == 0 ? QVariant(i * 0.25) : QVariant(); };
    auto data = [&](long i) { return i % 5 == 0 ? QVariant(day.addSecs(i)) : QVariant(); };
    Recordset rs;
    rs.Open(QStringLiteral("SELECT TOP 1 * FROM Linhas"), *m_cn, adOpenKeyset, adLockOptimistic);
    for (long i = 1; i <= n; ++i) {
      rs.AddNew();
      if (!identity) rs.Fields(QStringLiteral("Num")).setValue(int(i));
      rs.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("Linha %1").arg(i));
      if (preco(i).isValid()) rs.Fields(QStringLiteral("Preco")).setValue(preco(i));
      if (data(i).isValid()) rs.Fields(QStringLiteral("Data")).setValue(data(i));
      rs.UpdateBatch(adAffectAll);
      QCOMPARE(id(rs, "Num"), i);
    }
    auto check = [&](Recordset& r, long i) {
      QCOMPARE(id(r, "Num"), i);
      QCOMPARE(r.Fields(QStringLiteral("Nome")).Value().toString(), QStringLiteral("Linha %1").arg(i));
      QCOMPARE(r.Fields(QStringLiteral("Preco")).Value(), preco(i));
      QCOMPARE(r.Fields(QStringLiteral("Data")).Value(), data(i));
    };
    QCOMPARE(rs.RecordCount(), n);
    long i = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) check(rs, ++i);
    QCOMPARE(i, n);
    // the second row, changed after all the rest were added, is written over its own row only
    rs.setAbsolutePosition(2);
    rs.Fields(QStringLiteral("Preco")).setValue(1000.5);
    rs.Update();
    rs.MoveLast();
    check(rs, n);
    rs.setAbsolutePosition(2);
    QCOMPARE(rs.Fields(QStringLiteral("Preco")).Value().toDouble(), 1000.5);
    QCOMPARE(qxtest::scalar(*m_other, QStringLiteral("SELECT COUNT(*) FROM Linhas WHERE Preco = 1000.5")).toInt(), 1);
    // the table holds what the record set shows
    Recordset back;
    back.Open(QStringLiteral("SELECT * FROM Linhas ORDER BY Num"), *m_other, adOpenKeyset, adLockReadOnly);
    i = 0;
    for (; !back.Eof(); back.MoveNext()) {
      if (++i == 2) continue;
      check(back, i);
    }
    QCOMPARE(i, n);
    rs.Close();
    back.Close();
    m_cn->Execute(QStringLiteral("DROP TABLE Linhas"));
  }

  // The same rows added by a writer that lets each go once written: the table holds the same rows
  // and values; a field not set reads empty while its row is added, whatever the row before held;
  // the record set keeps only the rows it read and stands where it stood.
  void rowsLetGoOnceWritten_data() { rowsAddedOneAfterAnother_data(); }
  void rowsLetGoOnceWritten() {
    QFETCH(QString, create);
    errorOf([&] { m_cn->Execute(QStringLiteral("DROP TABLE Linhas")); });
    m_cn->Execute(create);
    const bool identity = create.contains(QLatin1String("IDENTITY"));
    m_cn->Execute(identity ? QStringLiteral("INSERT INTO Linhas (Nome) VALUES ('Primeira')")
                           : QStringLiteral("INSERT INTO Linhas (Num, Nome) VALUES (0, 'Primeira')"));
    const long n = 2 * Recordset::kWindowRows + 3;
    auto preco = [](long i) { return i % 2 == 0 ? QVariant(i * 0.25) : QVariant(); };
    Recordset rs;
    rs.setKeepAdded(false);
    rs.Open(QStringLiteral("SELECT TOP 1 * FROM Linhas"), *m_cn, adOpenKeyset, adLockOptimistic);
    for (long i = 1; i <= n; ++i) {
      rs.AddNew();
      for (const char* campo : {"Num", "Nome", "Preco", "Data"}) QVERIFY(rs.Fields(QLatin1String(campo)).Value().isNull());
      if (!identity) rs.Fields(QStringLiteral("Num")).setValue(int(i));
      rs.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("Linha %1").arg(i));
      if (preco(i).isValid()) rs.Fields(QStringLiteral("Preco")).setValue(preco(i));
      rs.UpdateBatch(adAffectAll);
      QCOMPARE(rs.Fields(QStringLiteral("Nome")).Value().toString(), QStringLiteral("Primeira"));
    }
    QCOMPARE(rs.RecordCount(), 1L);
    Recordset back;
    back.Open(QStringLiteral("SELECT Num, Nome, Preco FROM Linhas WHERE Nome <> 'Primeira' ORDER BY Num"), *m_other, adOpenKeyset,
              adLockReadOnly);
    long i = 0;
    for (; !back.Eof(); back.MoveNext()) {
      ++i;
      QCOMPARE(id(back, "Num"), i + (identity ? 1 : 0));
      QCOMPARE(back.Fields(QStringLiteral("Nome")).Value().toString(), QStringLiteral("Linha %1").arg(i));
      QCOMPARE(back.Fields(QStringLiteral("Preco")).Value(), preco(i));
    }
    QCOMPARE(i, n);
    rs.Close();
    back.Close();
    m_cn->Execute(QStringLiteral("DROP TABLE Linhas"));
  }

  void sortedOnTheServer() {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome FROM Artigos WHERE Id <= 3000 ORDER BY Id"), *m_cn, adOpenKeyset, adLockReadOnly);
    rs.setSort(QStringLiteral("Nome DESC"));
    QVERIFY(rs.ReadsByWindow());
    QCOMPARE(rs.Sort(), QStringLiteral("Nome DESC"));
    QCOMPARE(rs.RecordCount(), 3000L);
    QCOMPARE(rs.Fields(1).Value().toString(), QStringLiteral("Artigo 999"));
    rs.MoveLast();
    QCOMPARE(rs.Fields(1).Value().toString(), QStringLiteral("Artigo 1"));
    rs.setSort(QString());
    QCOMPARE(id(rs), 1L);
    // only fields of the record set reach the statement
    QCOMPARE(errorOf([&] { rs.setSort(QStringLiteral("Nome; DROP TABLE Artigos")); }).Number, long(Error::NotFound));
    QCOMPARE(qxtest::scalar(*m_cn, QStringLiteral("SELECT COUNT(*) FROM Artigos")).toInt(), int(kRows));
  }

  // Several fields of every row read in one pass, by place in the record set's order (here not the
  // table's): each value its own row's, as the rows are now (a change of another connection shows,
  // a row it deleted holds nothing, one it added since the open is not there), the rows this record
  // set added at the end; one field alone reads the same; a field it does not hold reads nothing.
  void columnsReadInOnePass() {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome, Preco FROM Artigos WHERE Id <= 3000 ORDER BY Nome"), *m_cn, adOpenKeyset,
            adLockOptimistic);
    QVERIFY(rs.ReadsByWindow());
    m_other->Execute(QStringLiteral("UPDATE Artigos SET Nome = 'Mudado' WHERE Id = 17"));
    m_other->Execute(QStringLiteral("DELETE FROM Artigos WHERE Id = 18"));
    m_other->Execute(QStringLiteral("INSERT INTO Artigos (Id, Nome, Preco) VALUES (9001, 'Artigo 0', 1)"));
    rs.AddNew();
    rs.Fields(QStringLiteral("Id")).setValue(9002);
    rs.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("Novo"));
    rs.Update();

    std::vector<std::vector<QVariant>> v;
    QVERIFY(rs.ColumnValues({2, 0, 1}, v));
    QCOMPARE(v.size(), size_t(3));
    QCOMPARE(rs.RecordCount(), 3001L);
    for (const auto& c : v) QCOMPARE(long(c.size()), 3001L);
    // sorted by name: Artigo 1, Artigo 10, Artigo 100, Artigo 1000, Artigo 1001 ...
    const long first[] = {1, 10, 100, 1000, 1001};
    for (long r = 0; r < 5; ++r) {
      QCOMPARE(v[1][size_t(r)].toLongLong(), qlonglong(first[r]));
      QCOMPARE(v[2][size_t(r)].toString(), QStringLiteral("Artigo %1").arg(first[r]));
      QCOMPARE(v[0][size_t(r)].toDouble(), double(first[r]));
    }
    long mudado = -1, apagado = -1;
    for (long r = 0; r < 3000; ++r) {
      const QVariant id = v[1][size_t(r)];
      if (!id.isValid() || id.isNull()) {
        QCOMPARE(apagado, -1L);
        apagado = r;
        QVERIFY(v[2][size_t(r)].isNull() && v[0][size_t(r)].isNull());
        continue;
      }
      QVERIFY(id.toLongLong() <= 3000);
      if (id.toLongLong() == 17) {
        mudado = r;
        QCOMPARE(v[2][size_t(r)].toString(), QStringLiteral("Mudado"));
      } else {
        QCOMPARE(v[2][size_t(r)].toString(), QStringLiteral("Artigo %1").arg(id.toLongLong()));
      }
    }
    QVERIFY(mudado >= 0 && apagado >= 0);
    QCOMPARE(v[1][3000].toLongLong(), 9002LL);
    QCOMPARE(v[2][3000].toString(), QStringLiteral("Novo"));

    std::vector<QVariant> nomes;
    QVERIFY(rs.ColumnValues(1, nomes));
    QVERIFY(nomes == v[2]);
    QVERIFY(!rs.ColumnValues({1, 3}, v));
    QVERIFY(!rs.ColumnValues(std::vector<int>{}, v));
  }

  void readAsTheyComeWhereKeysCannotServe_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("byWindow");
    QTest::newRow("one table") << "SELECT Nome AS N FROM Artigos A (NOLOCK) WHERE A.Id > 10" << true;
    QTest::newRow("join") << "SELECT A.Id FROM Artigos A INNER JOIN Artigos B ON B.Id = A.Id" << false;
    QTest::newRow("group") << "SELECT Preco, COUNT(*) FROM Artigos GROUP BY Preco" << false;
    QTest::newRow("aggregate") << "SELECT MAX(Id) FROM Artigos" << false;
    QTest::newRow("distinct") << "SELECT DISTINCT Data FROM Artigos" << false;
    QTest::newRow("order by alias") << "SELECT Id, Nome AS N FROM Artigos ORDER BY N" << false;
    QTest::newRow("order by position") << "SELECT Id, Nome FROM Artigos ORDER BY 2" << false;
    QTest::newRow("catalog view") << "SELECT name FROM master..sysdatabases" << false;
    QTest::newRow("view") << "SELECT * FROM INFORMATION_SCHEMA.TABLES" << false;
  }

  void readAsTheyComeWhereKeysCannotServe() {
    QFETCH(QString, sql);
    QFETCH(bool, byWindow);
    Recordset rs;
    rs.Open(sql, *m_cn, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.ReadsByWindow(), byWindow);
    Recordset plain;
    plain.Open(sql, *m_cn, adOpenForwardOnly, adLockReadOnly);
    long n = 0;
    for (; !plain.Eof(); plain.MoveNext(), rs.MoveNext(), ++n)
      for (int f = 0; f < plain.FieldCount(); ++f) QCOMPARE(rs.Fields(f).Value(), plain.Fields(f).Value());
    QVERIFY(rs.Eof());
    QCOMPARE(rs.RecordCount(), n);

    // a client-side cursor location reads into the layer's buffer
    m_cn->setCursorLocation(adUseClient);
    Recordset client;
    client.Open(sql, *m_cn, adOpenKeyset, adLockReadOnly);
    m_cn->setCursorLocation(adUseServer);
    QVERIFY(!client.ReadsByWindow());
  }
};

QX_TEST_MAIN(tst_KeyedRecordset)
#include "tst_KeyedRecordset.moc"
