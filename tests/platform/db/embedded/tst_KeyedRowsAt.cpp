// Rows of a keyset record set read on their own (as a sorted grid asks for the rows it shows): only
// those rows are read; the rest of their windows come later without losing a change pending on a row
// read so, nor its values; many such reads, far apart, keep every row right and a pending change in
// place; rows changed or deleted by another connection before they are reached show as they are.

#include <QRandomGenerator>
#include <algorithm>

#include "EmbeddedFixture.h"
#include "QxTest.h"

using namespace qx::db;

namespace {

constexpr long kRows = 14000;  // windows enough that rows read far apart fill more of them than are kept

} // namespace

class tst_KeyedRowsAt : public QObject {
  Q_OBJECT

  std::unique_ptr<Connection> m_cn, m_other;

  long idAt(Recordset& rs, long row) { return rs.ValueAt(row, 0).toInt(); }

private slots:
  void initTestCase() {
    qxtest::makeServer();
    embedded::admin::createDatabase(qxtest::kServer, QStringLiteral("Linhas"));
    m_cn = qxtest::connect(QStringLiteral("Linhas"));
    m_other = qxtest::connect(QStringLiteral("Linhas"));
  }

  void init() {
    try {
      m_cn->Execute(QStringLiteral("DROP TABLE Artigos"));
    } catch (const Error&) {
    }
    m_cn->Execute(QStringLiteral("CREATE TABLE Artigos (Id int NOT NULL PRIMARY KEY, Nome nvarchar(30))"));
    m_cn->Execute(QStringLiteral("INSERT INTO Artigos VALUES (1, 'Artigo 1')"));
    for (long base = 1; base < kRows; base *= 2)
      m_cn->Execute(QStringLiteral("INSERT INTO Artigos SELECT Id + %1, 'Artigo ' + CONVERT(nvarchar(10), Id + %1) FROM Artigos "
                                   "WHERE Id + %1 <= %2")
                        .arg(base)
                        .arg(kRows));
  }

  // Rows of one window read on their own, then its other rows: a change pending on a row read
  // first is kept and written, a row another connection changed before its window was read shows
  // the change, one it deleted is passed by.
  void restOfTheWindowKeepsThePendingChange() {
    Recordset rs;  // few rows: every key read at the open, the rows then read as they are
    rs.Open(QStringLiteral("SELECT Id, Nome FROM Artigos WHERE Id <= 450 ORDER BY Id"), *m_cn, adOpenKeyset, adLockOptimistic);
    QVERIFY(rs.ReadsByWindow());
    QCOMPARE(rs.RecordCount(), 450L);
    const long before = rs.RowsRead();
    rs.ReadRowsAt({210, 250, 449, 210, 7, 450, -1});
    QCOMPARE(rs.RowsRead() - before, 4L);
    QCOMPARE(idAt(rs, 250), 251L);
    QCOMPARE(idAt(rs, 449), 450L);
    QCOMPARE(idAt(rs, 7), 8L);
    QCOMPARE(rs.RowsRead() - before, 4L);  // read once

    m_other->Execute(QStringLiteral("UPDATE Artigos SET Nome = 'Outro' WHERE Id = 212"));
    m_other->Execute(QStringLiteral("DELETE FROM Artigos WHERE Id = 213"));
    rs.setBookmark(QVariant(qlonglong(250)));
    rs.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("Pendente"));
    QCOMPARE(rs.ValueAt(211, 1).toString(), QStringLiteral("Outro"));  // the rest of the window, read now
    QVERIFY(rs.IsDeletedAt(212));
    QCOMPARE(rs.EditMode(), adEditInProgress);
    QCOMPARE(rs.ValueAt(250, 1).toString(), QStringLiteral("Pendente"));
    rs.Update();
    QCOMPARE(qxtest::scalar(*m_other, QStringLiteral("SELECT Nome FROM Artigos WHERE Id = 251")).toString(), QStringLiteral("Pendente"));
    QCOMPARE(rs.ValueAt(250, 1).toString(), QStringLiteral("Pendente"));
    QCOMPARE(rs.ValueAt(210, 1).toString(), QStringLiteral("Artigo 211"));
    QCOMPARE(rs.RecordCount(), 449L);
  }

  // Screens of rows scattered over every window, read in turn, more than the windows kept: every
  // row shows its own values, and a change pending on one row stays through them all.
  void scatteredScreensEverywhere() {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Nome FROM Artigos ORDER BY Id"), *m_cn, adOpenKeyset, adLockOptimistic);
    QCOMPARE(rs.RecordCount(), kRows);
    rs.ReadRowsAt({4321});  // its window holds that row alone
    rs.setBookmark(QVariant(qlonglong(4321)));
    rs.Fields(QStringLiteral("Nome")).setValue(QStringLiteral("Fica"));
    QRandomGenerator random(7);
    for (int screen = 0; screen < 60; ++screen) {
      std::vector<long> rows;
      for (int k = 0; k < 64; ++k) rows.push_back(long(random.bounded(int(kRows))));
      if (screen % 7 == 0) rows.push_back(4321 + screen);  // beside the row changed
      rs.ReadRowsAt(rows);
      std::shuffle(rows.begin(), rows.end(), random);
      for (const long row : rows) {
        if (row == 4321) continue;
        QCOMPARE(idAt(rs, row), row + 1);
        QCOMPARE(rs.ValueAt(row, 1).toString(), QStringLiteral("Artigo %1").arg(row + 1));
      }
    }
    for (long row = 4300; row < 4400; ++row)
      QCOMPARE(rs.ValueAt(row, 1).toString(), row == 4321 ? QStringLiteral("Fica") : QStringLiteral("Artigo %1").arg(row + 1));
    rs.MoveNext();  // writes the change
    QCOMPARE(qxtest::scalar(*m_other, QStringLiteral("SELECT Nome FROM Artigos WHERE Id = 4322")).toString(), QStringLiteral("Fica"));
  }
};

QX_TEST_MAIN(tst_KeyedRowsAt)
#include "tst_KeyedRowsAt.moc"
