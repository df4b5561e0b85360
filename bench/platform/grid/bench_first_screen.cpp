// The wait before a grid's first screen, and before its last row, on the embedded server: a table of
// a million rows of eight columns (one of them a date) against the same grid over 1,000 rows and
// against Qt's QTableView over QSqlQueryModel on the same SQLite file and query. Every time runs from
// the statement sent to the screen painted (the record set's open included); rounds interleaved in
// one process, the best of each kept.
//
// Goals: first screen at 1M at most 1.5 x QSqlQueryModel's and at most 1.5 x the grid's own at 1,000
// rows; the jump to the last row at 1M at most 3 x the grid's first screen at 1,000 rows.

#include <QApplication>
#include <QSqlDatabase>
#include <algorithm>
#include <cstdio>

#include "GridBenchData.h"
#include "platform/db/Recordset.h"
#include "platform/grid/GridControl.h"

using namespace qx;

namespace {

struct GridTimes {
  double first = 0, last = 0;
};

// Opens `table` in a grid and paints its first screen, then jumps to its last row and paints again.
GridTimes gridRound(db::Connection& cn, const QString& table, long rows) {
  GridTimes out;
  QElapsedTimer t;
  t.start();
  db::Recordset rs;
  rs.Open(QStringLiteral("SELECT * FROM %1").arg(table), cn, db::adOpenKeyset, db::adLockOptimistic);
  grid::GridControl g;
  g.resize(1000, 700);
  g.setRecordset(&rs);
  g.show();
  g.grab();
  out.first = gridbench::msSince(t);
  t.restart();
  g.MoveLast();
  g.grab();
  out.last = gridbench::msSince(t);
  if (g.Row() != rows || g.Value(QStringLiteral("Id")).toLongLong() != rows)
    std::fprintf(stderr, "unexpected last row %ld (Id %s)\n", g.Row(), qPrintable(g.Value(QStringLiteral("Id")).toString()));
  return out;
}

} // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  constexpr long kLarge = 1000000, kSmall = 1000;
  QTemporaryDir dir;
  const QString file = gridbench::makeDatabase(dir.path(), {{QStringLiteral("Artigos"), kLarge}, {QStringLiteral("Mil"), kSmall}});

  db::Connection cn;
  cn.Open(gridbench::connectionString());
  QSqlDatabase sdb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
  sdb.setDatabaseName(file);
  sdb.open();

  gridRound(cn, QStringLiteral("Mil"), kSmall);  // warm up: fonts, styles, prepared statements
  double small = 1e300, large = 1e300, last = 1e300, query = 1e300;
  for (int round = 0; round < 5; ++round) {
    small = std::min(small, gridRound(cn, QStringLiteral("Mil"), kSmall).first);
    const GridTimes g = gridRound(cn, QStringLiteral("Artigos"), kLarge);
    large = std::min(large, g.first);
    last = std::min(last, g.last);
    QElapsedTimer t;
    t.start();
    gridbench::QueryView qv;
    qv.show(QStringLiteral("SELECT * FROM Artigos"), sdb);
    query = std::min(query, gridbench::msSince(t));
  }

  std::printf("grid first screen, %ld rows x 8 columns with a date column (ms, best of 5, open included)\n", kLarge);
  std::printf("  grid, 1,000,000 rows           %9.2f   last row %9.2f\n", large, last);
  std::printf("  grid, 1,000 rows               %9.2f\n", small);
  std::printf("  QTableView + QSqlQueryModel    %9.2f\n", query);
  std::printf("  first screen 1M / 1,000 rows: %.2f (goal at most 1.5)\n", large / small);
  std::printf("ratio grid-first-screen-1M: %.2f\n", large / query);
  std::printf("ratio grid-jump-last-1M: %.2f\n", last / small);
  return 0;
}
