// Reads a million rows of five columns through a forward-only Recordset and, in the same run,
// through the ODBC driver directly (SQLFetch and SQLGetData into C values), and prints how much
// time the data layer adds. Target: less than 30 %.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace {

constexpr int kRows = 1000000;

// Processor time of this thread in milliseconds: what the reading costs, whatever else the
// machine runs meanwhile.
double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
const char* kQuery = "SELECT Id, Nome, Preco, Quantidade, Data FROM Artigos";

// The driver read directly: what a program on the bare ODBC API does with each row, either with
// SQLGetData for every column or, as a careful program does, with the fixed-size columns bound.
double readDirect(const QString& cs, double& checksum, bool bound) {
  SQLHENV env;
  SQLHDBC dbc;
  SQLHSTMT st;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(cs.utf16())), SQL_NTS, nullptr, 0,
                    nullptr, SQL_DRIVER_NOPROMPT);
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
  const double start = cpuMs();
  const QString q = QString::fromLatin1(kQuery);
  SQLExecDirectW(st, reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(q.utf16())), SQL_NTS);
  long rows = 0;
  SQLINTEGER id = 0, qty = 0;
  double price = 0;
  SQL_TIMESTAMP_STRUCT ts{};
  SQLLEN indId, indPrice, indQty, indTs, ind;
  if (bound) {
    SQLBindCol(st, 1, SQL_C_SLONG, &id, 0, &indId);
    SQLBindCol(st, 3, SQL_C_DOUBLE, &price, 0, &indPrice);
    SQLBindCol(st, 4, SQL_C_SLONG, &qty, 0, &indQty);
    SQLBindCol(st, 5, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indTs);
  }
  while (SQLFetch(st) == SQL_SUCCESS) {
    SQLWCHAR name[256];
    if (!bound) SQLGetData(st, 1, SQL_C_SLONG, &id, 0, &indId);
    SQLGetData(st, 2, SQL_C_WCHAR, name, sizeof name, &ind);
    if (!bound) {
      SQLGetData(st, 3, SQL_C_DOUBLE, &price, 0, &indPrice);
      SQLGetData(st, 4, SQL_C_SLONG, &qty, 0, &indQty);
      SQLGetData(st, 5, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indTs);
    }
    checksum += id + price + qty + ts.day + double(ind > 0 ? name[0] : 0);
    ++rows;
  }
  const double ms = cpuMs() - start;
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  if (rows != kRows) std::fprintf(stderr, "direct read gave %ld rows\n", rows);
  return ms;
}

double readLayer(const QString& cs, double& checksum) {
  qx::db::Connection cn;
  cn.Open(cs);
  const double start = cpuMs();
  qx::db::Recordset rs;
  rs.Open(QString::fromLatin1(kQuery), cn, qx::db::adOpenForwardOnly, qx::db::adLockReadOnly);
  long rows = 0;
  for (; !rs.Eof(); rs.MoveNext()) {
    const QString name = rs.Fields(1).Value().toString();
    checksum += rs.Fields(0).Value().toInt() + rs.Fields(2).Value().toDouble() + rs.Fields(3).Value().toInt() +
                rs.Fields(4).Value().toDateTime().date().day() + double(name.isEmpty() ? 0 : name[0].unicode());
    ++rows;
  }
  const double ms = cpuMs() - start;
  if (rows != kRows) std::fprintf(stderr, "recordset read gave %ld rows\n", rows);
  return ms;
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  QFile inst(dir.filePath(QStringLiteral("odbcinst.ini")));
  inst.open(QIODevice::WriteOnly);
  inst.write(QByteArray("[SQLite3]\nDriver=") + QX_SQLITE3_ODBC_DRIVER + "\n");
  inst.close();
  QFile(dir.filePath(QStringLiteral("odbc.ini"))).open(QIODevice::WriteOnly);
  qputenv("ODBCSYSINI", dir.path().toUtf8());
  qputenv("ODBCINI", dir.filePath(QStringLiteral("odbc.ini")).toUtf8());
  const QString cs = QStringLiteral("DRIVER=SQLite3;Database=%1;StepAPI=1").arg(dir.filePath(QStringLiteral("bench.db")));

  {
    qx::db::Connection cn;
    cn.Open(cs);
    cn.Execute(QStringLiteral(
        "CREATE TABLE Artigos (Id int, Nome nvarchar(40), Preco float, Quantidade int, Data datetime)"));
    cn.Execute(QStringLiteral(
        "INSERT INTO Artigos WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
        "SELECT x, 'Artigo n.º ' || x, x * 0.25, x % 100, '2024-01-02 10:11:12' FROM c").arg(kRows));
  }

  // Alternate the readers and keep the best time of each.
  double getData = 1e300, bound = 1e300, layer = 1e300, c0 = 0, c1 = 0, c2 = 0;
  for (int round = 0; round < 5; ++round) {
    getData = std::min(getData, readDirect(cs, c0, false));
    bound = std::min(bound, readDirect(cs, c1, true));
    layer = std::min(layer, readLayer(cs, c2));
  }
  if (c0 != c2 || c1 != c2) std::fprintf(stderr, "checksums differ: %f %f %f\n", c0, c1, c2);
  std::printf("db_read: %d rows x 5 columns, forward-only (best of 5, processor time)\n", kRows);
  std::printf("  ODBC driver read directly, SQLGetData: %8.1f ms\n", getData);
  std::printf("  ODBC driver read directly, bound:      %8.1f ms\n", bound);
  std::printf("  through Recordset:                     %8.1f ms\n", layer);
  std::printf("  ratio %.2f against the SQLGetData read, %.2f against the bound read (target below 1.30)\n",
              layer / getData, layer / bound);
  return 0;
}
