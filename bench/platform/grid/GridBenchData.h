#pragma once
// The grid benchmarks' data: tables of eight columns (one of them a date) in a database of an
// embedded server made in a temporary folder, filled straight through SQLite, and the reference
// every grid benchmark sets beside the grid: Qt's QTableView over QSqlQueryModel on the same file.

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/embedded/Admin.h"

namespace gridbench {

namespace admin = qx::db::embedded::admin;

inline const char* const kServer = "BENCHGRID";

// Makes the server under `root` and the database "Grelha" with each (table, rows); returns the
// database's file.
inline QString makeDatabase(const QString& root, const std::vector<std::pair<QString, long>>& tables) {
  qputenv("QX_EMBEDDED_ROOT", root.toLocal8Bit());
  admin::createServer(kServer);
  admin::createLogin(kServer, "sa", "bench");
  const QString file = admin::createDatabase(kServer, "Grelha");
  {
    qx::db::Connection cn;
    cn.Open(admin::connectionString(kServer, "sa", "bench", "Grelha"));
    for (const auto& [table, rows] : tables)
      cn.Execute(QStringLiteral("CREATE TABLE %1 (Id int NOT NULL PRIMARY KEY, Nome nvarchar(40), Cidade nvarchar(30), Preco money,"
                                " Quantidade int, Data datetime, Activo bit, Obs nvarchar(60))")
                     .arg(table));
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  for (const auto& [table, rows] : tables) {
    const QByteArray sql = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)"
        " INSERT INTO %1 SELECT i, 'Artigo ' || i, 'Cidade ' || (i % 97), i * 0.25, i % 1000,"
        " strftime('%Y-%m-%d %H:%M:%S', '2000-01-01', '+' || (i * 37) || ' minutes'), i % 2, 'Observação ' || (i % 13) FROM n")
                             .arg(table)
                             .arg(rows)
                             .toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return file;
}

inline QString connectionString() { return admin::connectionString(kServer, "sa", "bench", "Grelha"); }

// The reference: a statement through QSqlQueryModel into a QTableView, shown and painted.
struct QueryView {
  QSqlQueryModel model;
  QTableView view;
  explicit QueryView(int width = 1000, int height = 700) {
    view.resize(width, height);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // as the tools do: no row measured
  }
  // Runs `sql` and paints its first screen.
  void show(const QString& sql, const QSqlDatabase& db) {
    model.setQuery(sql, db);
    if (!view.model()) view.setModel(&model);
    view.show();
    view.grab();
  }
};

inline double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace gridbench
