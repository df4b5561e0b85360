// A million rows of eight columns (one of them a date) in a grid, on the embedded server, measured
// in one run beside two references on the same SQLite file: Qt's QTableView over QSqlQueryModel,
// and a windowed model that reads rows by position as the view needs them (COUNT, then LIMIT and
// OFFSET), as database-browsing tools do. For each: the first screen, a jump to the last row, a
// sort by a text column from the top (back at the first row, as a user who has not scrolled), and
// the peak memory of the process. Each case runs in a process of its own (this program started
// again), so that its peak memory is its own. The timed ratios against the peers, rounds
// interleaved in one process, are bench_grid_first_screen's and bench_grid_sort's.
//
// Targets: the grid's jump to the last row at most 3 times its first screen; its peak memory at
// most 1.5 times that of the same grid over 1,000 rows plus the keys; its sort at most 2 times
// SQLite's own ORDER BY over the same column.

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"
#include "platform/grid/GridControl.h"

using namespace qx;
namespace admin = qx::db::embedded::admin;

namespace {

// The large table's row count. It also bounds the last Id, since the fill numbers rows from 1, and
// sets the size of the key allowance in the closing figures.
constexpr long kRows = 1000000;
const char* const kServer = "BENCHGRID";

// Linux keeps VmHWM as the highest resident memory the process has ever reached, in kB, and it
// doesn't fall when memory is freed, hence one process per case. A line "VmHWM:  204800 kB" loses
// its six-character label, is trimmed and split, and gives 204800 / 1024 = 200 MB. The result is 0
// where the file or the line is absent, which runChild takes as a failed case.
double peakMB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

// Reading the timer also restarts it, so successive calls time adjacent steps with no gap. After
// an untimed step the caller must restart the timer itself, or that step would be added to the
// next figure.
double ms(QElapsedTimer& t) {
  const double v = double(t.nsecsElapsed()) / 1e6;
  t.restart();
  return v;
}

// The key=value words are what runChild parses, so the keys must match there and the values must
// hold no blanks. The peak is read at this moment, so the call belongs after the last measured
// step.
void report(double first, double jump, double sort) {
  std::printf("first=%f jump=%f sort=%f peak=%f\n", first, jump, sort, peakMB());
}

// The reference of database-browsing tools: the row count first, then rows by position in windows.
class WindowedModel : public QAbstractTableModel {
public:
  // The count runs in the constructor, so a timer started before it includes COUNT(*) in the first
  // screen. The model borrows the database handle and doesn't close it.
  WindowedModel(sqlite3* db, QString table) : m_db(db), m_table(std::move(table)) { recount(); }

  int rowCount(const QModelIndex& = {}) const override { return m_rows; }
  int columnCount(const QModelIndex& = {}) const override { return m_columns.size(); }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return o == Qt::Horizontal ? QVariant(m_columns.value(section)) : QVariant(section + 1);
  }
  // Row 1000 falls in window 1000 / 256 = 3, which holds rows 768 to 1023, at position 232. A row
  // or column missing from the window yields an empty value, because value() checks its range.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    const int window = index.row() / kWindow;
    auto it = m_cache.find(window);
    if (it == m_cache.end()) {
      // At eight windows the whole cache goes, which bounds it to 8 x 256 = 2,048 rows. Clearing
      // must come before the insert, as the iterator used below points into the cache.
      if (m_cache.size() >= 8) m_cache.clear();
      it = m_cache.insert(window, readWindow(window));
    }
    return it->value(index.row() % kWindow).value(index.column());
  }
  // Sorting reads no rows here: it only changes the clause that later window reads append. Cached
  // windows hold rows in the old order and have to be dropped with it, and the model reset makes
  // the view ask for its cells again.
  void sort(int column, Qt::SortOrder order) override {
    beginResetModel();
    m_order = QStringLiteral(" ORDER BY \"%1\"%2").arg(m_columns.value(column), order == Qt::DescendingOrder ? " DESC" : "");
    m_cache.clear();
    recount();
    endResetModel();
  }

private:
  static constexpr int kWindow = 256;
  void recount() {
    sqlite3_stmt* st = nullptr;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(m_table);
    sqlite3_prepare16_v2(m_db, sql.utf16(), -1, &st, nullptr);
    m_rows = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    // Column names are read once and survive later sorts. The statement is prepared but not
    // stepped, since SQLite knows the result's columns after preparing.
    if (m_columns.isEmpty()) {
      const QString cols = QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(m_table);
      sqlite3_prepare16_v2(m_db, cols.utf16(), -1, &st, nullptr);
      for (int i = 0; i < sqlite3_column_count(st); ++i) m_columns << QString::fromUtf8(sqlite3_column_name(st, i));
      sqlite3_finalize(st);
    }
  }
  // For the last row of a million, window 3906 starts at offset 999,936 and returns the remaining
  // 64 rows. SQLite has to step over the rows before the offset, so a window costs more the
  // further down it lies.
  QList<QVariantList> readWindow(int window) const {
    QList<QVariantList> rows;
    sqlite3_stmt* st = nullptr;
    const QString sql = QStringLiteral("SELECT * FROM \"%1\"%2 LIMIT %3 OFFSET %4").arg(m_table, m_order).arg(kWindow).arg(qint64(window) * kWindow);
    sqlite3_prepare16_v2(m_db, sql.utf16(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      QVariantList row;
      for (int i = 0; i < sqlite3_column_count(st); ++i)
        row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
      rows << row;
    }
    sqlite3_finalize(st);
    return rows;
  }
  sqlite3* m_db;
  QString m_table, m_order;
  int m_rows = 0;
  QStringList m_columns;
  // Mutable because data() is const yet fills the cache on a miss.
  mutable QHash<int, QList<QVariantList>> m_cache;
};

// Runs one case in the child process and prints one line of figures. The result becomes the exit
// code: 0 when done, 1 when the ordered read gave no positive sum, 2 for an unknown case name.
int runCase(const QString& which, const QString& file) {
  QElapsedTimer t;
  if (which == QLatin1String("grid") || which == QLatin1String("grid1000")) {
    db::Connection cn;
    cn.Open(admin::connectionString(kServer, "sa", "bench", "Grelha"));
    // The connection is already open, so the first figure runs from opening the record set to the
    // painted screen.
    t.start();
    db::Recordset rs;
    rs.Open(which == QLatin1String("grid") ? QStringLiteral("SELECT * FROM Artigos") : QStringLiteral("SELECT * FROM Mil"), cn,
            db::adOpenKeyset, db::adLockOptimistic);
    grid::GridControl g;
    g.resize(1000, 700);
    g.setRecordset(&rs);
    g.show();
    // grab() renders the widget before it returns, so painting is inside the measured time without
    // an event loop running.
    g.grab();
    const double first = ms(t);
    g.MoveLast();
    g.grab();
    const double jump = ms(t);
    g.MoveFirst();  // the sort from the top, as a user who has not scrolled
    g.grab();
    t.restart();
    g.SortByHeaderClick(g.Columns().IndexOf(QStringLiteral("Nome")));
    g.grab();
    const double sort = ms(t);
    // "Artigo 1" is the expected first name because it is a prefix of "Artigo 10", "Artigo 100"
    // and the like, and a prefix sorts before its extensions.
    if (!rs.ReadsByWindow() || g.Value(QStringLiteral("Nome")).toString() != QLatin1String("Artigo 1"))
      std::fprintf(stderr, "unexpected: %s\n", qPrintable(g.Value(QStringLiteral("Nome")).toString()));
    report(first, jump, sort);
    return 0;
  }
  if (which == QLatin1String("windowed")) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    t.start();
    WindowedModel model(db, QStringLiteral("Artigos"));
    QTableView view;
    view.resize(1000, 700);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // as the tools do: no row measured
    view.setModel(&model);
    view.show();
    view.grab();
    const double first = ms(t);
    view.scrollToBottom();
    view.grab();
    const double jump = ms(t);
    view.scrollToTop();
    view.grab();
    t.restart();
    // Column 1 is Nome, as SELECT * puts Id at 0.
    model.sort(1, Qt::AscendingOrder);
    view.grab();
    const double sort = ms(t);
    report(first, jump, sort);
    return 0;
  }
  if (which == QLatin1String("qsql")) {
    QSqlDatabase sdb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    sdb.setDatabaseName(file);
    sdb.open();
    t.start();
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("SELECT * FROM Artigos"), sdb);
    QTableView view;
    view.resize(1000, 700);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.setModel(&model);
    view.show();
    view.grab();
    const double first = ms(t);
    while (model.canFetchMore()) model.fetchMore();
    // QSqlQueryModel loads SQLite results in batches, so the bottom of the view is the table's
    // last row only after the fetch loop above. That loading counts as part of the jump.
    view.scrollToBottom();
    view.grab();
    const double jump = ms(t);
    view.scrollToTop();
    view.grab();
    t.restart();
    // A new query discards the rows fetched for the jump, so this times the ordering and the first
    // batch, not a second full load.
    model.setQuery(QStringLiteral("SELECT * FROM Artigos ORDER BY Nome"), sdb);
    view.grab();
    const double sort = ms(t);
    report(first, jump, sort);
    return 0;
  }
  if (which == QLatin1String("order")) {
    // SQLite's own ORDER BY over the column: every row through its sorter
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    t.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, Nome FROM Artigos ORDER BY Nome", -1, &st, nullptr);
    // Summing uses every row and shows that some came back. A million rowids counted from 1 add up
    // to about 5 x 10^11, beyond 32 bits.
    qint64 sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    report(0, 0, ms(t));
    return sum > 0 ? 0 : 1;
  }
  return 2;
}

// A peak left at 0 means that no report was read.
struct Figures {
  double first = 0, jump = 0, sort = 0, peak = 0;
};

// Starts this same program for one case and waits without a time limit, so cases run one after
// another and don't compete for the machine. Words with other keys are ignored, and figures not
// reported stay 0.
Figures runChild(const QString& which, const QString& file) {
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--caso"), which, file});
  p.waitForFinished(-1);
  Figures f;
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  for (const QString& part : out.simplified().split(' ')) {
    const QString key = part.section('=', 0, 0);
    const double v = part.section('=', 1).toDouble();
    if (key == QLatin1String("first")) f.first = v;
    else if (key == QLatin1String("jump")) f.jump = v;
    else if (key == QLatin1String("sort")) f.sort = v;
    else if (key == QLatin1String("peak")) f.peak = v;
  }
  if (p.exitCode() != 0 || f.peak == 0)
    std::fprintf(stderr, "case %s failed: %s\n", qPrintable(which), p.readAllStandardError().constData());
  return f;
}

} // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Children branch off before the temporary folder and database are made, and use the parent's
  // file instead.
  if (argc == 4 && QByteArray(argv[1]) == "--caso") {
    // The server root is derived as two folders above the database file's own, so the two must
    // keep that distance. It has to be set before runCase opens a connection.
    qputenv("QX_EMBEDDED_ROOT", QFileInfo(QString::fromLocal8Bit(argv[3])).absolutePath().toLocal8Bit() + "/../..");
    return runCase(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  }

  // The folder is deleted when this object goes, so it must outlive the last child.
  QTemporaryDir dir;
  qputenv("QX_EMBEDDED_ROOT", dir.path().toLocal8Bit());
  admin::createServer(kServer);
  admin::createLogin(kServer, "sa", "bench");
  const QString file = admin::createDatabase(kServer, "Grelha");
  {
    db::Connection cn;
    cn.Open(admin::connectionString(kServer, "sa", "bench", "Grelha"));
    for (const char* table : {"Artigos", "Mil"})
      cn.Execute(QStringLiteral("CREATE TABLE %1 (Id int NOT NULL PRIMARY KEY, Nome nvarchar(40), Cidade nvarchar(30), Preco money,"
                                " Quantidade int, Data datetime, Activo bit, Obs nvarchar(60))")
                     .arg(QLatin1String(table)));
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  for (const auto& [table, rows] : {std::pair{"Artigos", kRows}, std::pair{"Mil", 1000L}}) {
    // The insert names no columns, so the values must follow the order of CREATE TABLE. Row 1000
    // gets Preco 250, Cidade 30 and a date 37,000 minutes after the start of 2000, which is
    // 2000-01-26 16:40:00.
    const QByteArray sql = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)"
        " INSERT INTO %1 SELECT i, 'Artigo ' || i, 'Cidade ' || (i % 97), i * 0.25, i % 1000,"
        " strftime('%Y-%m-%d %H:%M:%S', '2000-01-01', '+' || (i * 37) || ' minutes'), i % 2, 'Observação ' || (i % 13) FROM n")
                             .arg(QLatin1String(table))
                             .arg(rows)
                             .toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
  }
  // Moves the write-ahead log into the main file and empties it, so the children don't read the
  // fresh rows through a long log.
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close(db);

  const Figures small = runChild(QStringLiteral("grid1000"), file);
  const Figures grid = runChild(QStringLiteral("grid"), file);
  const Figures windowed = runChild(QStringLiteral("windowed"), file);
  const Figures qsql = runChild(QStringLiteral("qsql"), file);
  const Figures order = runChild(QStringLiteral("order"), file);
  // Eight bytes a key: 8,000,000 / 1,048,576 is about 7.6 MB.
  const double keysMB = double(kRows) * 8 / 1048576.0;

  std::printf("grid_million: %ld rows x 8 columns with a date column (ms; peak memory in MB)\n", kRows);
  std::printf("  %-36s %9s %12s %12s %9s\n", "", "first", "last row", "sort (Nome)", "peak");
  std::printf("  %-36s %9.1f %12.1f %12.1f %9.1f\n", "grid on the embedded server", grid.first, grid.jump, grid.sort, grid.peak);
  std::printf("  %-36s %9.1f %12.1f %12.1f %9.1f\n", "the same grid over 1,000 rows", small.first, small.jump, small.sort, small.peak);
  std::printf("  %-36s %9.1f %12.1f %12.1f %9.1f\n", "windowed model (LIMIT/OFFSET)", windowed.first, windowed.jump, windowed.sort, windowed.peak);
  std::printf("  %-36s %9.1f %12.1f %12.1f %9.1f\n", "QTableView + QSqlQueryModel", qsql.first, qsql.jump, qsql.sort, qsql.peak);
  std::printf("  %-36s %9s %12s %12.1f\n", "SQLite ORDER BY Nome, every row", "", "", order.sort);
  std::printf("  last row / first screen: grid %.2f (target at most 3), windowed %.2f\n", grid.jump / grid.first,
              windowed.jump / windowed.first);
  std::printf("  peak memory / (1,000-row grid + keys %.1f MB): %.2f (target at most 1.5)\n", keysMB,
              grid.peak / (small.peak + keysMB));
  // The divisor reads every sorted row, while the grid and windowed times stop at the first
  // painted screen.
  std::printf("  sort / SQLite's ORDER BY: grid %.2f (target at most 2), windowed %.2f\n", grid.sort / order.sort,
              windowed.sort / order.sort);
  return 0;
}
