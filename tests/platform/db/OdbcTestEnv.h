#pragma once
// The ODBC set-up of the data-layer tests: unixODBC reads driver and data-source files of the
// test's own (ODBCSYSINI, ODBCINI), which register the SQLite ODBC driver as "SQLite3" and FreeTDS
// as "FreeTDS". Databases are SQLite files in the scratch folder, reached by DRIVER= strings or by
// the data sources given to install().

#include <QDir>
#include <QFile>
#include <QPair>
#include <QString>

#include "QxTest.h"

namespace qxtest::odbc {

// Call before the first ODBC call of the process. `extraSources` is odbc.ini text added as it stands.
inline void install(const QList<QPair<QString, QString>>& sqliteSources = {}, const QString& extraSources = {}) {
  const QString dir = scratchPath(QStringLiteral("odbc"));
  QDir().mkpath(dir);
  QFile inst(dir + QStringLiteral("/odbcinst.ini"));
  if (inst.open(QIODevice::WriteOnly | QIODevice::Truncate))
    inst.write(QStringLiteral("[SQLite3]\nDriver=%1\n\n[FreeTDS]\nDriver=%2\n")
                   .arg(QStringLiteral(QX_SQLITE3_ODBC_DRIVER), QStringLiteral(QX_FREETDS_ODBC_DRIVER))
                   .toUtf8());
  QFile ini(dir + QStringLiteral("/odbc.ini"));
  if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
    for (const auto& [name, file] : sqliteSources)
      ini.write(QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2\nTimeout=2000\nJournalMode=WAL\n\n")
                    .arg(name, file)
                    .toUtf8());
  ini.write(extraSources.toUtf8());
  ini.close();
  qputenv("ODBCSYSINI", dir.toUtf8());
  qputenv("ODBCINI", (dir + QStringLiteral("/odbc.ini")).toUtf8());
}

// A connection string for a new, empty SQLite database of the scratch folder. Two connections to
// it see each other's committed work at once (write-ahead journal); a lock waits 2 seconds at most.
inline QString freshDatabase(const QString& name) {
  const QString file = scratchPath(name + QStringLiteral(".db"));
  for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(file + QLatin1String(suffix));
  return QStringLiteral("DRIVER=SQLite3;Database=%1;Timeout=2000;JournalMode=WAL").arg(file);
}

} // namespace qxtest::odbc
