// Grid rows to a CSV file: 200,000 rows of eight columns of a grid bound to a record set (the
// record set's open, the grid and the dialog included), against a plain SQLite statement loop over
// the same file that turns the same values into text with the same conversions and writes the same
// bytes (the two files compared equal). Rounds interleaved in one run, the best of each kept. The
// rows come from a desktop database file (an SQLite file the data layer opens itself). Goal: at
// most 2.

#include <QApplication>
#include <QDateTime>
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

  // The reference: the statement stepped straight through SQLite, each value made the QVariant the
  // data layer gives (dates from their text), the same texts, lines and encoding written to a file.
  const QString plain = dir.filePath(QStringLiteral("simples.csv"));
  auto reference = [&] {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(base).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kSql.toUtf8().constData(), -1, &st, nullptr);
    QFile f(plain);
    f.open(QIODevice::WriteOnly);
    QStringList names;
    for (int c = 0; c < sqlite3_column_count(st); ++c) names << QString::fromUtf8(sqlite3_column_name(st, c));
    f.write(vb::ToAnsi(names.join(QLatin1Char(';')) + QStringLiteral("\r\n")));
    QStringList values;
    while (sqlite3_step(st) == SQLITE_ROW) {
      values.clear();
      for (int c = 0; c < 8; ++c) {
        QVariant v;
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: v = int(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: v = sqlite3_column_double(st, c); break;
        case SQLITE_TEXT: {
          const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
          if (c == 6) v = QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime::fromString(text.mid(11), Qt::ISODate), Qt::UTC);
          else v = text;
          break;
        }
        default: break;
        }
        values << (v.isNull() ? QStringLiteral("Null") : vb::Trim(vb::ToText(v)));
      }
      f.write(vb::ToAnsi(values.join(QLatin1Char(';')) + QStringLiteral("\r\n")));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
  };

  // The export: the dialog over a bound grid, its file chosen through a scripted save dialog.
  const QString out = dir.filePath(QStringLiteral("linhas.csv"));
  auto exportCsv = [&] {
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
  };

  double bare = 1e300, csv = 1e300;
  for (int round = 0; round < 3; ++round) {
    bare = std::min(bare, bestOf(1, reference));
    csv = std::min(csv, bestOf(1, exportCsv));
  }
  QFile a(out), b(plain);
  a.open(QIODevice::ReadOnly);
  b.open(QIODevice::ReadOnly);
  const QByteArray exported = a.readAll(), expected = b.readAll();
  if (exported != expected) std::fprintf(stderr, "the files differ: %lld and %lld bytes\n", qint64(exported.size()), qint64(expected.size()));

  std::printf("CSV export: %d rows of 8 columns, %lld bytes (files equal: %s)\n", kRows, qint64(exported.size()),
              exported == expected ? "yes" : "NO");
  std::printf("  plain SQLite loop     : %8.3f s\n", bare);
  std::printf("  export from the grid  : %8.3f s  %10.0f rows/s\n", csv, kRows / csv);
  std::printf("ratio csv-200k: %.2f\n", csv / bare);
  return 0;
}
