/*
 * Sets up embedded servers by name, opening the server anew in each call that needs one and
 * passing the work on to it. The creation of a database is the one long path: under the server's
 * lock it checks the name and files, makes both files and registers them last, undoing the files
 * when a step fails.
 */
#include "platform/db/embedded/Admin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include "platform/db/ConnectionString.h"
#include "platform/db/embedded/Backup.h"
#include "platform/db/embedded/Server.h"
#include "platform/db/embedded/ServerError.h"
#include "platform/db/embedded/SqliteUtil.h"

namespace qx::db::embedded::admin {

QString rootFolder() { return Server::rootFolder(); }

void createServer(const QString& server) { Server::create(server); }

bool serverExists(const QString& server) { return Server::exists(server); }

void createLogin(const QString& server, const QString& login, const QString& password, const QString& defaultDatabase) {
  auto s = Server::open(server);
  // Checked before the login is made, so a wrong name leaves no login behind. An empty name skips
  // the check.
  if (!defaultDatabase.isEmpty() && !s->database(defaultDatabase))
    throw serverError(15010, QStringLiteral("The database '%1' does not exist.").arg(defaultDatabase));
  s->createLogin(login, password, defaultDatabase);
}

void setLoginPassword(const QString& server, const QString& login, const QString& password) {
  Server::open(server)->setPassword(login, password);
}

QString createDatabase(const QString& server, const QString& name, const QString& folderIn, int waitMs) {
  auto s = Server::open(server);
  const QString trimmed = name.trimmed();
  // 128 characters is SQL Server's limit for an identifier.
  if (trimmed.isEmpty() || trimmed.size() > 128)
    throw serverError(15010, QStringLiteral("Nome de base de dados inválido: \"%1\".").arg(name));
  // one creation at a time in the whole server: the name and the files are checked, made and
  // registered by one process while the others wait, and what a killed creation left goes first
  const auto serverLock = s->lockServer(waitMs);
  s->reclaimLeftovers();
  // Asked only once the lock is held; before that, another process could still register the same
  // name.
  if (s->database(trimmed))
    throw serverError(1801, QStringLiteral("Database '%1' already exists. Choose a different database name.").arg(trimmed));
  // Only the file name is altered; the database keeps its own. "A/B" and "A:B" both become A_B,
  // and the existence check below then refuses the second one in the same folder.
  QString fileBase = trimmed;
  for (QChar& c : fileBase)
    if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = '_';
  // Made absolute, so that the registered path does not depend on the current folder of the
  // process that opens it later.
  const QString folder = QDir::cleanPath(QFileInfo(folderIn.isEmpty() ? s->dataFolder() : folderIn).absoluteFilePath());
  if (!QDir().mkpath(folder))
    throw serverError(5123, QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QDir::toNativeSeparators(folder)));
  const QString data = folder + '/' + fileBase + QStringLiteral(".mdf");
  const QString log = folder + '/' + fileBase + QStringLiteral("_log.ldf");
  for (const QString& f : {data, log})
    if (QFileInfo::exists(f))
      throw serverError(5170, QStringLiteral("Cannot create file '%1' because it already exists.").arg(QDir::toNativeSeparators(f)));
  faultPoint("criar-bd-nome");
  PendingFiles pending(s->folder());
  // Both paths are noted before either file exists, so there is no moment when a file is on disk
  // without a note of it.
  pending.created(data);
  pending.created(log);
  try {
    sqlite3* db = openFile(data, true);
    try {
      // the header is written at once: the file is a database from its first byte
      exec(db, QStringLiteral("PRAGMA application_id = 1364542276; PRAGMA user_version = %1; PRAGMA journal_mode=WAL;")
                   .arg(kTextOrderMark));
    } catch (...) {
      closeFile(db);
      throw;
    }
    closeFile(db);
    // The log is an empty file: SQLite keeps its own journal beside the data file, in "-wal".
    QFile lf(log);
    if (!lf.open(QIODevice::WriteOnly))
      throw serverError(5123, QStringLiteral("Não foi possível criar o ficheiro \"%1\".").arg(QDir::toNativeSeparators(log)));
    lf.close();
    faultPoint("criar-bd");
    // Registration comes last, so the catalog does not name a database whose files are unfinished.
    s->registerDatabase(trimmed, {{1, fileBase, data}, {2, fileBase + QStringLiteral("_log"), log}});
  } catch (...) {
    // WAL mode can leave "-wal" and "-shm" beside the data file, so they go too.
    for (const QString& f : {data, data + QStringLiteral("-wal"), data + QStringLiteral("-shm"), log}) QFile::remove(f);
    throw;
  }
  // Reached only after registration; from here the files belong to the database.
  pending.done();
  return data;
}

void setServerSetting(const QString& server, const QString& key, const QString& value) {
  Server::open(server)->setSetting(key, value);
}

QStringList databases(const QString& server) {
  QStringList out;
  for (const DbInfo& d : Server::open(server)->databases()) out << d.name;
  return out;
}

QString connectionString(const QString& server, const QString& login, const QString& password, const QString& database) {
  ConnectionString cs;
  cs.setValue(QStringLiteral("DSN"), QStringLiteral("QXEMBUTIDO"));
  cs.setValue(QStringLiteral("SERVER"), server);
  cs.setValue(QStringLiteral("DATABASE"), database);
  cs.setValue(QStringLiteral("UID"), login);
  cs.setValue(QStringLiteral("PWD"), password);
  return cs.toString();
}

} // namespace qx::db::embedded::admin
