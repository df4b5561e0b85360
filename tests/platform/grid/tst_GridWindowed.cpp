// The grid bound to a keyset record set of the embedded server, read by window: the last row shown
// without reading the rows between, an edit there written through the record set, a result too
// large to sort in memory ordered by the server, groups still made in memory; a text sort in memory
// in the locale's collation; and the grid while the record set's keys are still being read (scroll,
// jump, edit, sort keeping the current row).

#include <QCollator>

#include "QxTest.h"
#include "embedded/EmbeddedFixture.h"
#include "platform/grid/GridControl.h"

using namespace qx::grid;
using namespace qx::db;

namespace {

// Rows 1..count: Nome "Artigo <Id>" and Grupo = Id % 5.
void fill(Connection& cn, const QString& table, long count) {
  cn.Execute(QStringLiteral("CREATE TABLE %1 (Id int NOT NULL PRIMARY KEY, Nome nvarchar(30), Grupo int)").arg(table));
  cn.Execute(QStringLiteral("INSERT INTO %1 VALUES (1, 'Artigo 1', 1)").arg(table));
  for (long base = 1; base < count; base *= 2)
    cn.Execute(QStringLiteral("INSERT INTO %1 SELECT Id + %2, 'Artigo ' + CONVERT(nvarchar(10), Id + %2), (Id + %2) % 5 FROM %1 "
                              "WHERE Id + %2 <= %3")
                   .arg(table)
                   .arg(base)
                   .arg(count));
}

} // namespace

class TestGridWindowed : public QObject {
  Q_OBJECT

  std::unique_ptr<Connection> m_cn;

private slots:
  void initTestCase() {
    qxtest::makeServer();
    qx::db::embedded::admin::createDatabase(qxtest::kServer, QStringLiteral("Grelha"));
    m_cn = qxtest::connect(QStringLiteral("Grelha"));
    fill(*m_cn, QStringLiteral("Artigos"), 5000);
    fill(*m_cn, QStringLiteral("Muitos"), kSortInMemoryRows + 500);
  }

  void lastRowWithoutReadingTheRowsBetween() {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Artigos ORDER BY Id"), *m_cn, adOpenKeyset, adLockOptimistic);
    QVERIFY(rs.ReadsByWindow());
    GridControl g;
    g.resize(800, 400);
    g.setRecordset(&rs);
    g.show();
    QVERIFY(!g.grab().isNull());
    QVERIFY(g.MoveLast());
    QCOMPARE(g.Row(), 5000L);
    QCOMPARE(g.Value(QStringLiteral("Id")).toInt(), 5000);
    QVERIFY(!g.grab().isNull());
    QVERIFY2(rs.RowsRead() <= 3 * Recordset::kWindowRows, qPrintable(QString::number(rs.RowsRead())));

    g.setValue(g.Columns().IndexOf(QStringLiteral("Nome")), QStringLiteral("Último"));
    QVERIFY(g.Update());
    QCOMPARE(qxtest::scalar(*m_cn, QStringLiteral("SELECT Nome FROM Artigos WHERE Id = 5000")).toString(), QStringLiteral("Último"));
    QVERIFY(rs.RowsRead() <= 3 * Recordset::kWindowRows);
  }

  void whileTheKeysFill() {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome, Grupo FROM Muitos"), *m_cn, adOpenKeyset, adLockOptimistic);
    GridControl g;
    g.resize(800, 400);
    g.setRecordset(&rs);
    g.show();
    QVERIFY(!g.grab().isNull());
    QVERIFY(!rs.AllFetched());
    const int nome = g.Columns().IndexOf(QStringLiteral("Nome"));

    g.setRow(2000);
    QCOMPARE(g.Value(QStringLiteral("Id")).toInt(), 2000);
    QCOMPARE(g.Rows().value(2000, nome).toString(), QStringLiteral("Artigo 2001"));
    g.setValue(nome, QStringLiteral("Zeta"));
    QVERIFY(g.Update());
    QCOMPARE(qxtest::scalar(*m_cn, QStringLiteral("SELECT Nome FROM Muitos WHERE Id = 2000")).toString(), QStringLiteral("Zeta"));
    QCOMPARE(g.Row(), 2000L);

    QVERIFY(g.MoveLast());
    QCOMPARE(g.Row(), kSortInMemoryRows + 500);
    QCOMPARE(g.Value(QStringLiteral("Id")).toInt(), int(kSortInMemoryRows + 500));
    QVERIFY(!g.grab().isNull());

    // sorted by the server: the current row stays on its record, wherever it now stands
    g.setRow(54321);
    g.SortByHeaderClick(nome);
    QCOMPARE(rs.Sort(), QStringLiteral("[Nome]"));
    QCOMPARE(g.Value(QStringLiteral("Id")).toInt(), 54321);
    const long before = qxtest::scalar(*m_cn, QStringLiteral("SELECT COUNT(*) FROM Muitos WHERE Nome < 'Artigo 54321'")).toInt();
    QCOMPARE(g.Row(), before + 1);
    QCOMPARE(g.Rows().value(g.Row() - 1, nome).toString(), QStringLiteral("Artigo 54321"));
    QCOMPARE(g.RecordCount(), kSortInMemoryRows + 500);
    QCOMPARE(g.Rows().value(kSortInMemoryRows + 499, nome).toString(), QStringLiteral("Zeta"));
    QVERIFY(!g.grab().isNull());
    m_cn->Execute(QStringLiteral("UPDATE Muitos SET Nome = 'Artigo 2000' WHERE Id = 2000"));
  }

  void tooManyToSortInMemory() {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome, Grupo FROM Muitos"), *m_cn, adOpenKeyset, adLockReadOnly);
    GridControl g;
    g.resize(800, 400);
    g.setRecordset(&rs);
    g.show();
    g.SortByHeaderClick(g.Columns().IndexOf(QStringLiteral("Nome")));
    QCOMPARE(rs.Sort(), QStringLiteral("[Nome]"));
    QCOMPARE(g.Row(), 1L);
    QCOMPARE(g.Value(QStringLiteral("Nome")).toString(), QStringLiteral("Artigo 1"));
    QCOMPARE(g.Rows().value(1, g.Columns().IndexOf(QStringLiteral("Nome"))).toString(), QStringLiteral("Artigo 10"));
    QVERIFY(!g.grab().isNull());
    QVERIFY(rs.RowsRead() <= 2 * Recordset::kWindowRows);
    g.SortByHeaderClick(g.Columns().IndexOf(QStringLiteral("Nome")));
    QCOMPARE(rs.Sort(), QStringLiteral("[Nome] DESC"));
    QCOMPARE(g.Rows().value(0, g.Columns().IndexOf(QStringLiteral("Nome"))).toString(), QStringLiteral("Artigo 99999"));
    QCOMPARE(g.Value(QStringLiteral("Nome")).toString(), QStringLiteral("Artigo 1"));  // the current row kept
    QCOMPARE(g.Row(), g.RecordCount());

    // groups are made in memory, over the statement's own order
    g.UserAddGroup(g.Columns().IndexOf(QStringLiteral("Grupo")));
    QCOMPARE(rs.Sort(), QString());
    QCOMPARE(g.Rows().groupCount(), 5);
    QCOMPARE(g.RecordCount(), kSortInMemoryRows + 500);
  }

  // Sorted in memory where the order scatters the records through the record set: the first screen
  // reads the rows it shows, not the windows about them; every record then shows its own row,
  // walked and jumped to; a row another connection changed before it was reached shows the change;
  // an edit is written to its record, which stays current through the next sort.
  void sortScatteredInMemory() {
    constexpr int kCount = 3000, kPrime = 3001;  // names a permutation of the ids: Id * 7919 mod 3001
    m_cn->Execute(QStringLiteral("CREATE TABLE Baralho (Id int NOT NULL PRIMARY KEY, Nome nvarchar(30), Grupo int)"));
    m_cn->Execute(QStringLiteral("INSERT INTO Baralho SELECT Id, 'N' + RIGHT('0000' + CONVERT(nvarchar(10), (Id * 7919) % %1), 4), "
                                 "Grupo FROM Artigos WHERE Id <= %2")
                      .arg(kPrime)
                      .arg(kCount));
    std::vector<int> idOfName(kCount + 1);
    for (int id = 1; id <= kCount; ++id) idOfName[size_t(id * 7919 % kPrime)] = id;
    auto other = qxtest::connect(QStringLiteral("Grelha"));

    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome, Grupo FROM Baralho"), *m_cn, adOpenKeyset, adLockOptimistic);
    GridControl g;
    g.resize(800, 400);
    g.setRecordset(&rs);
    g.show();
    const int id = g.Columns().IndexOf(QStringLiteral("Id")), nome = g.Columns().IndexOf(QStringLiteral("Nome")),
              grupo = g.Columns().IndexOf(QStringLiteral("Grupo"));
    const long before = rs.RowsRead();
    g.SortByHeaderClick(nome);
    QCOMPARE(rs.Sort(), QString());  // in memory
    QVERIFY(!g.grab().isNull());
    QCOMPARE(g.Value(QStringLiteral("Id")).toInt(), 1);  // the current record kept
    QCOMPARE(g.Rows().value(0, id).toInt(), idOfName[1]);
    // the screen's rows and those about the current record: a few dozen each, not their windows
    QVERIFY2(rs.RowsRead() - before <= 2 * 64, qPrintable(QString::number(rs.RowsRead() - before)));

    const long far = 2600;
    other->Execute(QStringLiteral("UPDATE Baralho SET Grupo = 99 WHERE Id = %1").arg(idOfName[far + 1]));
    for (long r = 0; r < kCount; r += 1 + r % 3)
      QCOMPARE(g.Rows().value(r, id).toInt(), idOfName[size_t(r + 1)]);
    QCOMPARE(g.Rows().value(far, grupo).toInt(), 99);
    g.setRow(far + 2);
    QVERIFY(!g.grab().isNull());
    QCOMPARE(g.Value(QStringLiteral("Nome")).toString(), QStringLiteral("N%1").arg(far + 2, 4, 10, QLatin1Char('0')));
    g.setValue(grupo, 77);
    QVERIFY(g.Update());
    const int edited = idOfName[far + 2];
    QCOMPARE(qxtest::scalar(*other, QStringLiteral("SELECT Grupo FROM Baralho WHERE Id = %1").arg(edited)).toInt(), 77);
    g.setRow(1);
    QCOMPARE(g.Value(QStringLiteral("Id")).toInt(), idOfName[1]);
    g.setRow(far + 2);
    g.SortByHeaderClick(nome);  // descending: the record stays current
    QCOMPARE(g.Value(QStringLiteral("Id")).toInt(), edited);
    QCOMPARE(g.Row(), long(kCount - far - 1));
    QCOMPARE(g.Value(QStringLiteral("Grupo")).toInt(), 77);
    for (long r = 0; r < kCount; r += 97) QCOMPARE(g.Rows().value(r, id).toInt(), idOfName[size_t(kCount - r)]);
    QVERIFY(!g.grab().isNull());
    m_cn->Execute(QStringLiteral("DROP TABLE Baralho"));
  }

  // Sorted in memory by a text column: the locale's collation of the texts (case ignored, an accent
  // only between texts otherwise equal, none first), equal texts in the order they came, the other
  // way round on the second click with equal texts still in their order; the current row stays on
  // its record; groups show the values read with the sort.
  void textSortInMemory() {
    const QStringList nomes = {"Zé", "ana", "Óscar", "", "Ana", "Artigo 10", "ANA", "Álvaro", "artigo 9", "Élio", "Eva", "José",
                               "Jose", "Conceição", "Conceicao", "çá", "  espaço", "-hífen", "10", "9", "Ω", "zz", "Zz", "ábaco",
                               "Abaco", "Artigo 100000000", "Artigo 10000000", "Ana ", "Ana"};
    m_cn->Execute(QStringLiteral("CREATE TABLE Nomes (Id int NOT NULL PRIMARY KEY, Nome nvarchar(30), Grupo nvarchar(10))"));
    const int semNome = 4;  // rows with no name at all, between the others
    QList<int> ids;
    for (int i = 0; i < int(nomes.size()) + semNome; ++i) {
      const bool none = i % 8 == 3;
      const int at = i - (i + 5) / 8;
      m_cn->Execute(QStringLiteral("INSERT INTO Nomes VALUES (?, ?, ?)"),
                    {i + 1, none ? QVariant() : QVariant(nomes[at]), QStringLiteral("G%1").arg(i % 3)});
      ids << i + 1;
    }
    QHash<int, QVariant> nomeOf;
    for (int i = 0; i < ids.size(); ++i) nomeOf[ids[i]] = i % 8 == 3 ? QVariant() : QVariant(nomes[i - (i + 5) / 8]);
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    auto before = [&](int a, int b) {  // ascending: none first
      const QVariant x = nomeOf[a], y = nomeOf[b];
      if (x.isNull() || y.isNull()) return x.isNull() && !y.isNull();
      return collator.compare(x.toString(), y.toString()) < 0;
    };
    QList<int> ascending = ids, descending = ids;
    std::stable_sort(ascending.begin(), ascending.end(), before);
    std::stable_sort(descending.begin(), descending.end(), [&](int a, int b) { return before(b, a); });

    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome, Grupo FROM Nomes"), *m_cn, adOpenKeyset, adLockOptimistic);
    GridControl g;
    g.resize(800, 400);
    g.setRecordset(&rs);
    g.show();
    QVERIFY(!g.grab().isNull());
    const int id = g.Columns().IndexOf(QStringLiteral("Id")), nome = g.Columns().IndexOf(QStringLiteral("Nome"));
    auto shown = [&] {
      QList<int> order;
      for (long r = 0; r < g.RecordCount(); ++r) order << g.Rows().value(r, id).toInt();
      return order;
    };
    g.setRow(7);
    const int current = g.Value(QStringLiteral("Id")).toInt();
    g.SortByHeaderClick(nome);
    QCOMPARE(rs.Sort(), QString());  // in memory
    QCOMPARE(shown(), ascending);
    QCOMPARE(g.Value(QStringLiteral("Id")).toInt(), current);
    g.SortByHeaderClick(nome);
    QCOMPARE(shown(), descending);
    QCOMPARE(g.Value(QStringLiteral("Id")).toInt(), current);
    QVERIFY(!g.grab().isNull());

    g.UserAddGroup(g.Columns().IndexOf(QStringLiteral("Grupo")));
    QStringList groups;
    for (int i = 0; i < g.Rows().groupCount(); ++i) groups << g.Rows().groupText(i);
    QCOMPARE(groups, QStringList({"G0", "G1", "G2"}));
    QCOMPARE(g.Rows().group(1).recordCount, long(ids.size() / 3));
  }
};

QX_TEST_MAIN(TestGridWindowed)
#include "tst_GridWindowed.moc"
