/*
 * Lists the tables of a desktop database file and creates new empty ones, working on SQLite
 * directly and not through Connection. Both functions check the path first, open the file through
 * the server's VFS, and let Handle close it on return or throw. Failures go through fail, which
 * gives them DAO as their source and fills the program's current error.
 */
#include "platform/db/Dao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "platform/db/Connection.h"
#include "platform/db/embedded/Server.h"
#include "platform/db/embedded/ServerVfs.h"

namespace qx::db::dao {

namespace {

const QString kSource = QStringLiteral("DAO");

[[noreturn]] void fail(const QString& message) { raise(Error(Error::ConnectionFailed, message, QStringLiteral("08001"), kSource)); }

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Closes the handle however the work ends.
struct Handle {
  sqlite3* db = nullptr;
  // SQLite usually hands out a handle even when opening fails, so closing depends on the pointer
  // and not on the result of the open. The handle must also outlive sqlite3_errmsg, which reads
  // its text from it.
  ~Handle() {
    if (db) sqlite3_close_v2(db);
  }
};

} // namespace

QStringList TableDefs(const QString& path) {
  const QFileInfo fi(path);
  if (path.trimmed().isEmpty() || !fi.isFile()) fail(QStringLiteral("Could not find file '%1'.").arg(native(path)));
  // Tested before the format check, because an empty file has no SQLite header and would be
  // refused there.
  if (fi.size() == 0) return {};
  if (!embedded::isSqliteFile(path)) fail(QStringLiteral("Unrecognized database format '%1'.").arg(native(path)));
  Handle h;
  if (sqlite3_open_v2(fi.absoluteFilePath().toUtf8().constData(), &h.db, SQLITE_OPEN_READONLY, embedded::serverVfs()) != SQLITE_OK)
    fail(QStringLiteral("Could not open file '%1': %2").arg(native(path), QString::fromUtf8(sqlite3_errmsg(h.db))));
  // Waits up to 30 seconds for a lock held by another connection before the read fails as busy.
  sqlite3_busy_timeout(h.db, 30000);
  sqlite3_stmt* st = nullptr;
  // sqlite_… are the engine's own (the sequence of the counters among them)
  const char* sql = "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_'"
                    " ORDER BY name COLLATE NOCASE";
  if (sqlite3_prepare_v2(h.db, sql, -1, &st, nullptr) != SQLITE_OK)
    fail(QStringLiteral("Unrecognized database format '%1': %2").arg(native(path), QString::fromUtf8(sqlite3_errmsg(h.db))));
  QStringList names;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  // Finalized before the result is tested, so the statement is released on both paths.
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE)
    fail(QStringLiteral("Could not read file '%1': %2").arg(native(path), QString::fromUtf8(sqlite3_errmsg(h.db))));
  return names;
}

void CreateDatabase(const QString& path, const QString& locale) {
  (void)locale;
  const QFileInfo fi(path);
  if (path.trimmed().isEmpty()) fail(QStringLiteral("Not a valid file name."));
  if (fi.exists()) fail(QStringLiteral("Database already exists: '%1'.").arg(native(path)));
  if (!fi.absoluteDir().exists()) fail(QStringLiteral("Could not find path '%1'.").arg(native(fi.absolutePath())));
  Handle h;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE;
  if (sqlite3_open_v2(fi.absoluteFilePath().toUtf8().constData(), &h.db, flags, embedded::serverVfs()) != SQLITE_OK)
    fail(QStringLiteral("Could not create file '%1': %2").arg(native(path), QString::fromUtf8(sqlite3_errmsg(h.db))));
  // SQLite writes nothing until asked: the header makes it a database file at once
  char* err = nullptr;
  // Creating and dropping a table leaves no table behind but forces the first page to disk.
  // isSqliteFile then confirms that the header can be read.
  if (sqlite3_exec(h.db, "CREATE TABLE qx_novo (a); DROP TABLE qx_novo;", nullptr, nullptr, &err) != SQLITE_OK ||
      !embedded::isSqliteFile(fi.absoluteFilePath())) {
    // The text is copied before sqlite3_free releases the buffer it came from.
    const QString msg = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    sqlite3_close_v2(h.db);
    // Cleared so that the destructor of Handle does not close it a second time. The close comes
    // before the removal, since some platforms refuse to delete an open file.
    h.db = nullptr;
    QFile::remove(fi.absoluteFilePath());
    fail(QStringLiteral("Could not create file '%1': %2").arg(native(path), msg));
  }
}

} // namespace qx::db::dao
