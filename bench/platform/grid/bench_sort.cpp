// A user's click on a text column's title in a grid showing the first screen of a table on the
// embedded server (100,000 and 1,000,000 rows of eight columns), until the sorted first screen is
// painted, against the same rows re-queried with ORDER BY through QSqlQueryModel into a QTableView
// on the same SQLite file, until its first screen is painted. Rounds interleaved in one process, the
// best of each kept. Goal: at most 2 at both sizes.

#include <QApplication>
#include <QSqlDatabase>
#include <algorithm>
#include <cstdio>

#include "GridBenchData.h"
#include "platform/db/Recordset.h"
#include "platform/grid/GridControl.h"

using namespace qx;

namespace {

// The grid shows its first screen, untimed; then the click on "Nome", timed.
double gridSort(db::Connection& cn, const QString& table) {
  db::Recordset rs;
  rs.Open(QStringLiteral("SELECT * FROM %1").arg(table), cn, db::adOpenKeyset, db::adLockOptimistic);
  grid::GridControl g;
  g.resize(1000, 700);
  g.setRecordset(&rs);
  g.show();
  g.grab();
  QElapsedTimer t;
  t.start();
  g.SortByHeaderClick(g.Columns().IndexOf(QStringLiteral("Nome")));
  g.grab();
  const double ms = gridbench::msSince(t);
  if (g.Value(QStringLiteral("Nome")).toString() != QLatin1String("Artigo 1") || g.Row() != 1)
    std::fprintf(stderr, "unexpected first row after the sort: %s (row %ld)\n", qPrintable(g.Value(QStringLiteral("Nome")).toString()),
                 g.Row());
  return ms;
}

double querySort(const QSqlDatabase& db, const QString& table) {
  gridbench::QueryView qv;
  qv.show(QStringLiteral("SELECT * FROM %1").arg(table), db);
  QElapsedTimer t;
  t.start();
  qv.show(QStringLiteral("SELECT * FROM %1 ORDER BY Nome").arg(table), db);
  return gridbench::msSince(t);
}

} // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const std::vector<std::pair<QString, long>> tables = {{QStringLiteral("Cem"), 100000}, {QStringLiteral("Milhao"), 1000000}};
  const QString file = gridbench::makeDatabase(dir.path(), tables);
  db::Connection cn;
  cn.Open(gridbench::connectionString());
  QSqlDatabase sdb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
  sdb.setDatabaseName(file);
  sdb.open();

  std::printf("grid sort by a text column from the first screen (ms, best of 3)\n");
  for (const auto& [table, rows] : tables) {
    double grid = 1e300, query = 1e300;
    for (int round = 0; round < 3; ++round) {
      grid = std::min(grid, gridSort(cn, table));
      query = std::min(query, querySort(sdb, table));
    }
    std::printf("  %8ld rows: grid %9.1f   ORDER BY re-query %9.1f\n", rows, grid, query);
    std::printf("ratio grid-sort-%s: %.2f\n", rows == 100000 ? "100k" : "1M", grid / query);
  }
  return 0;
}
