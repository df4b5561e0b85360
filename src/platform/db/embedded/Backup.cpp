/*
 * Keeps backup sets in a SQLite file: one row for each set, one for each of its files, and the
 * files' bytes cut into numbered chunks. Writing builds a complete new file beside the target and
 * renames it into place, so a failed backup leaves the earlier sets as they were. Reading first
 * checks the format mark, then lists the sets; extraction joins the chunks of one file again in
 * order. faultPoint stops the process at a named step, chosen through the environment.
 */
#include "platform/db/embedded/Backup.h"

#include "platform/db/embedded/FileLocks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/db/embedded/Server.h"
#include "platform/db/embedded/ServerError.h"
#include "platform/db/embedded/ServerVfs.h"
#include "platform/db/embedded/SqliteUtil.h"
#include "platform/db/embedded/Values.h"

namespace qx::db::embedded {

namespace {

// 16 MiB, which bounds the memory used for a file of any size and stays well below SQLite's
// default limit for one blob.
constexpr qint64 kChunk = 16 * 1024 * 1024;

Error deviceError(const QString& path, const QString& why) {
  return serverError(3201, QStringLiteral("Cannot open backup device '%1'. %2").arg(QDir::toNativeSeparators(path), why));
}

Error notBackup(const QString& path) {
  return serverError(3241, QStringLiteral("The media family on device '%1' is incorrectly formed. SQL Server cannot process this media family.")
                               .arg(QDir::toNativeSeparators(path)));
}

sqlite3* openReadOnly(const QString& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, serverVfs()) != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails, and it must still be closed.
    sqlite3_close(db);
    throw deviceError(path, QStringLiteral("Operating system error: o ficheiro não pode ser lido."));
  }
  registerTextOrder(db);
  return db;
}

void createSchema(sqlite3* db) {
  // IF NOT EXISTS lets the same call serve a new file and a copy that already holds sets.
  exec(db, QStringLiteral(
               "CREATE TABLE IF NOT EXISTS qx_backup_format (format TEXT NOT NULL, version INTEGER NOT NULL);"
               "CREATE TABLE IF NOT EXISTS backupset (position INTEGER PRIMARY KEY, name TEXT, description TEXT,"
               " database_name TEXT NOT NULL, server_name TEXT, machine_name TEXT, user_name TEXT,"
               " database_creation_date TEXT, backup_start_date TEXT, backup_finish_date TEXT, backup_size INTEGER,"
               " compatibility_level INTEGER);"
               "CREATE TABLE IF NOT EXISTS backupfile (position INTEGER NOT NULL, file_number INTEGER NOT NULL,"
               " logical_name TEXT, physical_name TEXT, type TEXT, size INTEGER, PRIMARY KEY (position, file_number));"
               "CREATE TABLE IF NOT EXISTS backupdata (position INTEGER NOT NULL, file_number INTEGER NOT NULL,"
               " chunk INTEGER NOT NULL, content BLOB NOT NULL, PRIMARY KEY (position, file_number, chunk));"));
  // Written once per file; isBackupFile knows a backup by this row.
  if (!scalar(db, QStringLiteral("SELECT 1 FROM qx_backup_format")).isValid())
    exec(db, QStringLiteral("INSERT INTO qx_backup_format VALUES ('QX-BACKUP', 1)"));
}

QDateTime dateOf(const QString& s) {
  QDateTime dt;
  parseDateTime(s, 0, DateOrder::YMD, &dt);
  return dt;
}

} // namespace

void faultPoint(const char* name) {
  // Read once, at the first call; a later change of the variable has no effect in this process.
  static const QString wanted = qEnvironmentVariable("QX_EMBEDDED_FAULT");
  if (wanted.isEmpty() || !wanted.startsWith(QLatin1String(name))) return;
  // SIGKILL cannot be caught, so no destructor or catch block tidies up and the files stay as a
  // crash would leave them.
  if (wanted == QLatin1String(name)) ::kill(::getpid(), SIGKILL);
  // SIGSTOP holds the process until it gets SIGCONT. A longer name that merely shares the start
  // does nothing: with "criar-bd-nome" wanted, the point "criar-bd" is left with "-nome", which is
  // not ":pausa".
  if (wanted.mid(int(qstrlen(name))) == QLatin1String(":pausa")) ::kill(::getpid(), SIGSTOP);
}

bool isBackupFile(const QString& path) {
  if (!isSqliteFile(path)) return false;
  sqlite3* db = nullptr;
  try {
    db = openReadOnly(path);
    const QVariant f = scalar(db, QStringLiteral("SELECT format FROM qx_backup_format"));
    sqlite3_close(db);
    return f.toString() == QLatin1String("QX-BACKUP");
  } catch (const Error&) {
    // db is still null when the opening itself failed, and sqlite3_close accepts null. A missing
    // format table also ends here, as a plain false.
    sqlite3_close(db);
    return false;
  }
}

std::vector<BackupSetInfo> readBackupSets(const QString& path) {
  if (!QFileInfo(path).isFile())
    throw deviceError(path, QStringLiteral("Operating system error 2(The system cannot find the file specified.)."));
  if (!isBackupFile(path)) throw notBackup(path);
  sqlite3* db = openReadOnly(path);
  std::vector<BackupSetInfo> out;
  try {
    // The statements live inside the try block and are destroyed before either sqlite3_close,
    // which refuses to close while one is unfinalized.
    Stmt st(db, QStringLiteral("SELECT position, name, description, database_name, server_name, machine_name, user_name,"
                               " database_creation_date, backup_start_date, backup_finish_date, backup_size,"
                               " compatibility_level FROM backupset ORDER BY position"));
    while (st.step()) {
      BackupSetInfo s;
      s.position = int(st.integer(0));
      s.name = st.text(1);
      s.description = st.text(2);
      s.database = st.text(3);
      s.server = st.text(4);
      s.machine = st.text(5);
      s.login = st.text(6);
      s.dbCreated = dateOf(st.text(7));
      s.started = dateOf(st.text(8));
      s.finished = dateOf(st.text(9));
      s.size = st.integer(10);
      s.cmptlevel = int(st.integer(11));
      Stmt f(db, QStringLiteral("SELECT file_number, logical_name, physical_name, type, size FROM backupfile WHERE position = ?"
                                " ORDER BY file_number"));
      f.bind(1, s.position);
      while (f.step()) {
        BackupSetInfo::File file;
        file.number = int(f.integer(0));
        file.logical = f.text(1);
        file.physical = f.text(2);
        // A file stored without a type counts as data, 'D'.
        file.type = f.text(3).isEmpty() ? QChar('D') : f.text(3)[0];
        file.size = f.integer(4);
        s.files.push_back(file);
      }
      out.push_back(s);
    }
  } catch (const Error&) {
    sqlite3_close(db);
    // An error while reading, such as a missing column, is reported as a malformed backup.
    throw notBackup(path);
  }
  sqlite3_close(db);
  return out;
}

// info is also an output: position, the file sizes and finished are filled in here. contents[i] is
// the path to read for info.files[i], so it needs at least as many entries.
void writeBackupSet(const QString& path, bool init, BackupSetInfo& info, const std::vector<QString>& contents,
                    PendingFiles* pending) {
  const QFileInfo fi(path);
  if (!fi.absoluteDir().exists())
    throw deviceError(path, QStringLiteral("Operating system error 3(The system cannot find the path specified.)."));
  const bool exists = fi.exists();
  // With init, an existing file is replaced whatever it holds; without it, only a backup can be
  // added to.
  if (exists && !init && !isBackupFile(path)) throw notBackup(path);
  // In the target's own folder, so that the final rename stays within one file system; the process
  // id keeps two writers apart.
  const QString temp = fi.absoluteFilePath() + QStringLiteral(".qx-a-escrever-%1").arg(QCoreApplication::applicationPid());
  if (pending) pending->temporary(temp);
  // Needed before the copy: QFile::copy does not overwrite an existing file.
  QFile::remove(temp);
  if (exists && !init && !QFile::copy(path, temp))
    throw deviceError(path, QStringLiteral("Não foi possível copiar o ficheiro para lhe acrescentar a cópia de segurança."));
  sqlite3* db = nullptr;
  try {
    db = openFile(temp, true);
    // With a rollback journal the finished backup is a single file; in WAL mode, part of it could
    // sit in a "-wal" that the rename would not move.
    exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
    exec(db, QStringLiteral("BEGIN"));
    createSchema(db);
    // An empty table gives 0 + 1 = 1; after sets 1 and 2 the new one is 3.
    info.position = int(scalar(db, QStringLiteral("SELECT IFNULL(MAX(position), 0) + 1 FROM backupset")).toLongLong());
    Stmt set(db, QStringLiteral("INSERT INTO backupset (position, name, description, database_name, server_name, machine_name,"
                                " user_name, database_creation_date, backup_start_date, backup_finish_date, backup_size,"
                                " compatibility_level) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The finish date stays NULL until all the contents are in.
    set.bindAll({info.position, info.name, info.description, info.database, info.server, info.machine, info.login,
                 canonicalDateTime(info.dbCreated), canonicalDateTime(info.started), QVariant(), info.size, info.cmptlevel});
    set.run();
    for (size_t i = 0; i < info.files.size(); ++i) {
      BackupSetInfo::File& f = info.files[i];
      // a database's file may be one this process has open: read through SQLite's own layer
      const LayerFile src(contents[i]);
      auto unreadable = [&] {
        return serverError(3201, QStringLiteral("Não foi possível ler o ficheiro \"%1\".").arg(QDir::toNativeSeparators(contents[i])));
      };
      f.size = src.size();
      if (f.size < 0) throw unreadable();
      Stmt file(db, QStringLiteral("INSERT INTO backupfile (position, file_number, logical_name, physical_name, type, size)"
                                   " VALUES (?, ?, ?, ?, ?, ?)"));
      file.bindAll({info.position, f.number, f.logical, f.physical, QString(f.type), f.size}).run();
      // A 40 MiB file gives chunks of 16, 16 and 8 MiB, and the short one ends the loop. At
      // exactly 32 MiB the third read is empty and stores nothing. An empty file still gets chunk
      // 0, with no bytes.
      for (qint64 chunk = 0;; ++chunk) {
        QByteArray bytes;
        if (!src.read(chunk * kChunk, bytes, kChunk)) throw unreadable();
        if (bytes.isEmpty() && chunk > 0) break;
        Stmt data(db, QStringLiteral("INSERT INTO backupdata (position, file_number, chunk, content) VALUES (?, ?, ?, ?)"));
        // The array is empty but not null, since content is declared NOT NULL.
        data.bindAll({info.position, f.number, chunk, bytes.isEmpty() ? QByteArray("") : bytes}).run();
        if (bytes.size() < kChunk) break;
      }
    }
    info.finished = QDateTime::currentDateTime();
    Stmt fin(db, QStringLiteral("UPDATE backupset SET backup_finish_date = ? WHERE position = ?"));
    fin.bindAll({canonicalDateTime(info.finished), info.position}).run();
    exec(db, QStringLiteral("COMMIT"));
    closeFile(db);
    // Cleared so that the catch block does not close the same handle again if the rename fails.
    db = nullptr;
    faultPoint("backup");
    // On one file system the rename replaces the target in a single step: a reader opening the
    // path finds either the old backup or the complete new one.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0)
      throw deviceError(path, QStringLiteral("Não foi possível gravar o ficheiro."));
  } catch (...) {
    closeFile(db);
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(temp + QLatin1String(suffix));
    throw;
  }
}

void extractBackupFile(const QString& path, int position, int fileNumber, const QString& target) {
  sqlite3* db = openReadOnly(path);
  QFile out(target);
  try {
    // Truncates, so an existing target loses its content at once.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw serverError(3156, QStringLiteral("Não foi possível criar o ficheiro \"%1\".").arg(QDir::toNativeSeparators(target)));
    Stmt st(db, QStringLiteral("SELECT content FROM backupdata WHERE position = ? AND file_number = ? ORDER BY chunk"));
    st.bindAll({position, fileNumber});
    while (st.step()) {
      const QByteArray b = st.value(0).toByteArray();
      // A short write counts as failure; a full disk is the usual cause.
      if (out.write(b) != b.size())
        throw serverError(3202, QStringLiteral("Write on \"%1\" failed: o disco está cheio?").arg(QDir::toNativeSeparators(target)));
    }
    // Qt's buffer must reach the system first, because fsync covers only what the system already
    // has.
    if (!out.flush()) throw serverError(3202, QStringLiteral("Write on \"%1\" failed.").arg(QDir::toNativeSeparators(target)));
    ::fsync(out.handle());
    out.close();
  } catch (...) {
    sqlite3_close(db);
    out.close();
    // A partly written file is not left under the target's name.
    QFile::remove(target);
    throw;
  }
  sqlite3_close(db);
}

} // namespace qx::db::embedded
