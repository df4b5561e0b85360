// Grid rows to a CSV file: 200,000 rows of eight columns of a grid bound to a record set, against a
// bare loop that reads the same record set and formats the same values into the same lines, in the
// same run. The rows come from a desktop database file (an SQLite file the data layer opens itself).

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

#include "exportmail/frmExportCSV.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/GridControl.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

using namespace qx;

namespace {

constexpr int kRows = 200000;

double bestOf(int runs, const std::function<void()>& f) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    best = std::min(best, t.nsecsElapsed() / 1e9);
  }
  return best;
}

void makeFile(const QString& path) {
  sqlite3* db = nullptr;
  sqlite3_open(QFile::encodeName(path).constData(), &db);
  sqlite3_exec(db,
               "CREATE TABLE Linhas (Id INTEGER PRIMARY KEY, Documento varchar(20), Cliente varchar(60), Artigo varchar(20), "
               "Quantidade double, Preco double, Data datetime, Obs varchar(40));"
               "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200000) "
               "INSERT INTO Linhas SELECT x, 'FT ' || (x / 4), 'Cliente número ' || (x % 977), 'ART-' || (x % 311), "
               "(x % 50) * 0.5, (x % 1000) * 1.25, '2024-01-' || printf('%02d', 1 + x % 28) || ' 00:00:00', "
               "CASE WHEN x % 10 = 0 THEN NULL ELSE '  nota ' || x || '  ' END FROM c;",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

const QString kSql = QStringLiteral("SELECT Id, Documento, Cliente, Artigo, Quantidade, Preco, Data, Obs FROM Linhas");

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
  QTemporaryDir dir;
  qputenv("QX_PROGRAM_DIR", dir.filePath(QStringLiteral("programa")).toUtf8());
  const QString base = dir.filePath(QStringLiteral("linhas.mdb"));
  makeFile(base);
  db::Connection cn;
  cn.Open(QStringLiteral("DSN=RORADO;DBQ=") + base);

  // The reference: read every row of the record set and format the line the export writes.
  qsizetype sink = 0;
  const double bare = bestOf(2, [&] {
    db::Recordset rs;
    rs.Open(kSql, cn, db::adOpenKeyset, db::adLockOptimistic);
    QStringList values;
    while (!rs.Eof()) {
      values.clear();
      for (int c = 0; c < 8; ++c) {
        const QVariant v = rs.Value(c);
        values << (v.isNull() ? QStringLiteral("Null") : vb::Trim(vb::ToText(v)));
      }
      sink += vb::ToAnsi(values.join(QLatin1Char(';')) + QStringLiteral("\r\n")).size();
      rs.MoveNext();
    }
  });

  // The export: the dialog over a bound grid, its file chosen through a scripted save dialog.
  qint64 bytes = 0;
  const QString out = dir.filePath(QStringLiteral("linhas.csv"));
  const double csv = bestOf(2, [&] {
    db::Recordset rs;
    rs.Open(kSql, cn, db::adOpenKeyset, db::adLockOptimistic);
    grid::GridControl grelha;
    grelha.setRecordset(&rs);
    desktop::ScriptedDialogHost host;
    host.answerFile(out);
    frmExportCSV d;
    d.GridDados = &grelha;
    d.show();
    d.BtFile_Click();
    d.Botao_Click(0);
    bytes = QFile(out).size();
  });

  std::printf("CSV export: %d rows of 8 columns, %lld bytes (reference %lld bytes)\n", kRows, static_cast<long long>(bytes),
              static_cast<long long>(sink / 2));
  std::printf("  bare read and format  : %8.3f s\n", bare);
  std::printf("  export from the grid  : %8.3f s  ratio %6.2f x  %10.0f rows/s\n", csv, csv / bare, kRows / csv);
  return 0;
}
