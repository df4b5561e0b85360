// Binding a record set of a million rows and showing the grid's first screen, against the same with
// a thousand rows, in one run: the first screen must not depend on the row count (target: a ratio
// below 3). The rows come from an SQLite file through the SQLite ODBC driver, with its StepAPI
// option on: without it the driver itself reads the whole result when the statement runs.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/GridControl.h"

using namespace qx;

namespace {

// Milliseconds to open the table, bind it and draw the first screen (best of `runs`).
double firstScreen(db::Connection& cn, const QString& table, int runs) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM %1").arg(table), cn, db::adOpenKeyset, db::adLockOptimistic);
    grid::GridControl g;
    g.resize(900, 600);
    g.setRecordset(&rs);
    g.show();
    const QPixmap shot = g.grab();
    best = std::min(best, t.nsecsElapsed() / 1e6);
    if (shot.isNull()) std::printf("nothing drawn\n");
  }
  return best;
}

} // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  QFile inst(dir.filePath(QStringLiteral("odbcinst.ini")));
  inst.open(QIODevice::WriteOnly);
  inst.write(QStringLiteral("[SQLite3]\nDriver=%1\n").arg(QStringLiteral(QX_SQLITE3_ODBC_DRIVER)).toUtf8());
  inst.close();
  QFile(dir.filePath(QStringLiteral("odbc.ini"))).open(QIODevice::WriteOnly);
  qputenv("ODBCSYSINI", dir.path().toUtf8());
  qputenv("ODBCINI", dir.filePath(QStringLiteral("odbc.ini")).toUtf8());

  db::Connection cn;
  cn.Open(QStringLiteral("DRIVER=SQLite3;StepAPI=1;Database=%1").arg(dir.filePath(QStringLiteral("bench.db"))));
  for (const auto& [table, rows] : {std::pair{"Mil", 1000}, std::pair{"Milhao", 1000000}}) {
    cn.Execute(QStringLiteral("CREATE TABLE %1 (Id INTEGER PRIMARY KEY, Nome varchar(40), Valor double, Data date, Grupo int)")
                   .arg(QLatin1String(table)));
    cn.Execute(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %2) "
                              "INSERT INTO %1 SELECT x, 'Nome ' || x, x * 1.5, '2024-01-01', x % 50 FROM c")
                   .arg(QLatin1String(table))
                   .arg(rows));
  }
  firstScreen(cn, QStringLiteral("Mil"), 1);  // warm up
  const double small = firstScreen(cn, QStringLiteral("Mil"), 5);
  const double large = firstScreen(cn, QStringLiteral("Milhao"), 5);
  std::printf("grid first screen: 1,000 rows %.2f ms, 1,000,000 rows %.2f ms, ratio %.2f (target below 3)\n", small,
              large, large / small);
  return 0;
}
