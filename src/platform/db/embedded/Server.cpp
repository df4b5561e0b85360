/*
 * Runs an embedded server kept as a folder: master.db holds the catalog (databases, files,
 * options, logins, settings), msdb.db the backup history, attached to the same connection.
 * Server::open hands out one shared object per folder within the process, and create builds a new
 * folder, renames it into place and then goes through open. The catalog work runs on the single
 * connection m_admin under the recursive m_mutex, which lets public methods call one another while
 * holding it. Lookups of databases and settings answer from an in-memory copy that refreshCatalog
 * rebuilds when master has changed, so a method that writes what the copy holds must call
 * catalogChanged.
 */
#include "platform/db/embedded/Server.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <sodium.h>
#include <sqlite3.h>

#include "platform/db/embedded/ServerError.h"
#include "platform/db/embedded/SqliteUtil.h"
#include "platform/db/embedded/Values.h"
#include "platform/desktop/SettingsStore.h"

namespace qx::db::embedded {

namespace {

// Held by Server::open from the lookup to the insertion, so two threads asking for the same folder
// cannot both build a Server for it. It is taken before a server's own m_mutex; keep that order.
std::mutex g_serversMutex;
// Weak pointers: the table does not keep a server alive. Once the last user lets go, lock() gives
// null and the next open replaces the entry.
QHash<QString, std::weak_ptr<Server>>& servers() {
  static QHash<QString, std::weak_ptr<Server>> s;
  return s;
}

QString nowText() { return canonicalDateTime(QDateTime::currentDateTime()); }

void initSodium() {
  // The static runs sodium_init once per process and keeps its result, so after a failure later
  // calls throw as well. A result of 1 means already initialised and counts as success.
  static const int rc = sodium_init();
  if (rc < 0) throw serverError(0, QStringLiteral("Não foi possível iniciar a biblioteca criptográfica (libsodium)."));
}

// Logins verified in this process: a keyed hash of the password and the stored hash, so that each
// window's connection does not pay the slow hash again; never written anywhere.
struct VerifiedCache {
  // digest does not lock by itself: it creates the key on first use, so the caller must hold this
  // mutex around it as well as around entries.
  std::mutex mutex;
  QHash<QString, QByteArray> entries;
  // Random and made in this process, so a digest means nothing to another run.
  unsigned char key[crypto_generichash_KEYBYTES];
  bool keyed = false;
  QByteArray digest(const QString& password, const QString& stored) {
    if (!keyed) {
      randombytes_buf(key, sizeof key);
      keyed = true;
    }
    QByteArray in = password.toUtf8();
    // The zero byte marks where the password ends. Without it "ab" with "c" and "a" with "bc"
    // would give the same input and so the same digest.
    in.append('\0');
    in.append(stored.toUtf8());
    QByteArray out(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()),
                       reinterpret_cast<const unsigned char*>(in.constData()), size_t(in.size()), key, sizeof key);
    // The joined buffer holds the password in clear, and sodium_memzero is a wipe the compiler may
    // not drop.
    sodium_memzero(in.data(), size_t(in.size()));
    return out;
  }
};

VerifiedCache& verified() {
  static VerifiedCache c;
  return c;
}

// The text made by crypto_pwhash_str carries its own random salt and cost settings, so hashing one
// password twice gives two different texts. A password is therefore checked with
// crypto_pwhash_str_verify, not by hashing again and comparing.
QString hashPassword(const QString& password) {
  initSodium();
  QByteArray pw = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  const int rc = crypto_pwhash_str(out, pw.constData(), (unsigned long long)pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                   crypto_pwhash_MEMLIMIT_INTERACTIVE);
  // Wiped before the result is tested, so the failure path clears the bytes too.
  sodium_memzero(pw.data(), size_t(pw.size()));
  if (rc != 0) throw serverError(0, QStringLiteral("Não foi possível calcular a senha (memória insuficiente)."));
  return QString::fromLatin1(out);
}

// Turns a server name into a usable folder name: outer spaces go, and control characters and those
// Windows forbids in file names become '_', as " loja/1 " becomes "loja_1". The result may still
// be empty, "." or "..", which folderFor refuses.
QString cleanServerName(const QString& name) {
  QString n = name.trimmed();
  for (QChar& c : n)
    if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = '_';
  return n;
}

} // namespace

// File id 1 is the data file and file id 2, in logPath, the log. Both return an empty text when
// the database has no such file.
QString DbInfo::dataPath() const {
  for (const DbFile& f : files)
    if (f.fileid == 1) return f.path;
  return {};
}

QString DbInfo::logPath() const {
  for (const DbFile& f : files)
    if (f.fileid == 2) return f.path;
  return {};
}

// The signature is 16 bytes with its closing zero, hence the explicit length: built from the
// literal alone, the QByteArray would stop at 15 and the comparison would fail.
bool isSqliteFile(const QString& path) { return readFileHead(path, 16) == QByteArray("SQLite format 3\0", 16); }

// The environment variable wins over the stored setting, and that over the default under the
// user's data location. Nothing is cached, so a changed value counts from the next call.
QString Server::rootFolder() {
  QString root = qEnvironmentVariable("QX_EMBEDDED_ROOT");
  if (root.isEmpty()) root = qx::desktop::GetSetting(QStringLiteral("Settings"), QStringLiteral("EmbeddedRoot")).toString();
  if (root.isEmpty())
    root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/SQLQX2003/servidores");
  return QDir::cleanPath(root);
}

QString Server::folderFor(const QString& serverName) {
  const QString clean = cleanServerName(serverName);
  // These three survive the cleaning but would name the root folder itself or its parent instead
  // of a folder inside it.
  if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String(".."))
    throw connectError(17, QStringLiteral("Nome de servidor inválido: \"%1\".").arg(serverName));
  const QString root = rootFolder();
  // server names are compared without regard to case, as SQL Server compares them
  const QDir dir(root);
  // An existing folder is returned in its own spelling: with "Loja" on disk, asking for "LOJA"
  // gives ".../Loja". Otherwise a case-sensitive file system could hold two servers whose names
  // SQL Server holds equal.
  for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (entry.compare(clean, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  // Nothing is created here; the folder returned may not exist yet.
  return dir.filePath(clean);
}

// An invalid name throws from folderFor rather than giving false.
bool Server::exists(const QString& serverName) {
  const QString folder = folderFor(serverName);
  return QFileInfo::exists(folder + QStringLiteral("/master.db"));
}

// Only stores the name and folder. The object is usable after openAdmin, which Server::open calls
// before sharing it.
Server::Server(QString name, QString folder) : m_name(std::move(name)), m_folder(std::move(folder)) {}

Server::~Server() {
  // SQLite cannot fully close a connection that still has a prepared statement, so the kept one
  // goes first.
  m_dataVersionStmt.reset();
  closeFile(m_admin);
}

QString Server::masterPath() const { return m_folder + QStringLiteral("/master.db"); }
QString Server::msdbPath() const { return m_folder + QStringLiteral("/msdb.db"); }
QString Server::dataFolder() const { return m_folder + QStringLiteral("/Data"); }

// Opens master with msdb attached and checks that both have the expected text order. If either
// lacks it, the connection is closed, both files are converted by path, and the same opening is
// repeated.
void Server::openAdmin() {
  auto open = [this] {
    m_admin = openFile(masterPath(), false);
    // SQLite keeps this setting per connection, not in the file, so it is given again at each
    // opening.
    exec(m_admin, QStringLiteral("PRAGMA foreign_keys=ON"));
    // The path is bound as a parameter, so a quote in a folder name needs no escaping.
    Stmt att(m_admin, QStringLiteral("ATTACH DATABASE ? AS msdb"));
    att.bind(1, msdbPath()).run();
  };
  open();
  if (hasTextOrder(m_admin) && hasTextOrder(m_admin, QStringLiteral("msdb"))) return;
  closeFile(m_admin);
  // adoptTextOrder may throw; with the pointer cleared, the destructor does not meet a handle that
  // was already closed.
  m_admin = nullptr;
  adoptTextOrder(masterPath());
  adoptTextOrder(msdbPath());
  open();
}

std::shared_ptr<Server> Server::open(const QString& serverName) {
  const QString folder = folderFor(serverName);
  // The absolute path identifies the server, so different spellings of its name that folderFor
  // resolves to one folder share one object.
  const QString key = QFileInfo(folder).absoluteFilePath();
  std::lock_guard<std::mutex> lock(g_serversMutex);
  if (auto s = servers().value(key).lock()) return s;
  if (!QFileInfo::exists(folder + QStringLiteral("/master.db")))
    throw connectError(17, QStringLiteral("SQL Server does not exist or access denied: o servidor integrado '%1' não existe (pasta \"%2\").")
                               .arg(serverName.trimmed(), QDir::toNativeSeparators(folder)));
  // The name comes from the folder, so it has the spelling on disk and not the one the caller
  // typed.
  std::shared_ptr<Server> s(new Server(QFileInfo(folder).fileName(), key));
  // A throw here leaves nothing in the table, since the insertion comes last; the next open starts
  // afresh.
  s->openAdmin();
  try {
    s->reclaimLeftovers();
  } catch (const Error&) {
    // a folder that cannot be cleaned now is cleaned by a later start
  }
  servers().insert(key, s);
  return s;
}

// Creates both system files with their tables and first rows. The paths recorded are those given
// here; Server::create later replaces them with those of the final folder.
void createMasterFiles(const QString& masterPath, const QString& msdbPath) {
  sqlite3* m = openFile(masterPath, true);
  try {
    exec(m, QStringLiteral(
                "PRAGMA journal_mode=WAL;"
                "BEGIN;"
                "CREATE TABLE qx_databases (dbid INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                " crdate TEXT NOT NULL, cmptlevel INTEGER NOT NULL DEFAULT 80, system INTEGER NOT NULL DEFAULT 0);"
                "CREATE TABLE qx_files (dbid INTEGER NOT NULL, fileid INTEGER NOT NULL, name TEXT NOT NULL,"
                " filename TEXT NOT NULL, PRIMARY KEY (dbid, fileid));"
                "CREATE TABLE qx_dboptions (dbid INTEGER NOT NULL, option TEXT NOT NULL COLLATE NOCASE,"
                " value INTEGER NOT NULL, PRIMARY KEY (dbid, option));"
                "CREATE TABLE qx_logins (name TEXT PRIMARY KEY COLLATE NOCASE, password TEXT NOT NULL,"
                " default_db TEXT NOT NULL, createdate TEXT NOT NULL);"
                "CREATE TABLE qx_config (name TEXT PRIMARY KEY COLLATE NOCASE, value TEXT);"
                "COMMIT;"));
    const QString now = nowText();
    // The system databases take ids 1 and 4; registerDatabase starts the others at 5.
    Stmt db(m, QStringLiteral("INSERT INTO qx_databases (dbid, name, crdate, system) VALUES (?, ?, ?, 1)"));
    db.bind(1, 1).bind(2, QStringLiteral("master")).bind(3, now).run();
    Stmt db2(m, QStringLiteral("INSERT INTO qx_databases (dbid, name, crdate, system) VALUES (?, ?, ?, 1)"));
    db2.bind(1, 4).bind(2, QStringLiteral("msdb")).bind(3, now).run();
    Stmt f(m, QStringLiteral("INSERT INTO qx_files (dbid, fileid, name, filename) VALUES (1, 1, 'master', ?)"));
    f.bind(1, masterPath).run();
    Stmt f2(m, QStringLiteral("INSERT INTO qx_files (dbid, fileid, name, filename) VALUES (4, 1, 'MSDBData', ?)"));
    f2.bind(1, msdbPath).run();
  } catch (...) {
    closeFile(m);
    throw;
  }
  closeFile(m);
  sqlite3* b = openFile(msdbPath, true);
  try {
    // The dates are declared "datetime text" because SQLite derives affinity from the words of the
    // type: "datetime" alone would be numeric, while "text" in it keeps the values as text.
    exec(b, QStringLiteral(
                "PRAGMA journal_mode=WAL;"
                "BEGIN;"
                "CREATE TABLE backupmediaset (media_set_id INTEGER PRIMARY KEY AUTOINCREMENT,"
                " name nvarchar(128) COLLATE NOCASE, description nvarchar(255) COLLATE NOCASE);"
                "CREATE TABLE backupmediafamily (media_set_id int NOT NULL, family_sequence_number tinyint NOT NULL,"
                " logical_device_name nvarchar(128) COLLATE NOCASE, physical_device_name nvarchar(260) COLLATE NOCASE,"
                " device_type tinyint, PRIMARY KEY (media_set_id, family_sequence_number));"
                "CREATE TABLE backupset (backup_set_id INTEGER PRIMARY KEY AUTOINCREMENT, media_set_id int NOT NULL,"
                " position int, name nvarchar(128) COLLATE NOCASE, description nvarchar(255) COLLATE NOCASE,"
                " user_name nvarchar(128) COLLATE NOCASE, database_creation_date datetime text,"
                " backup_start_date datetime text, backup_finish_date datetime text, type char(1) COLLATE NOCASE,"
                " compatibility_level tinyint, database_name nvarchar(128) COLLATE NOCASE,"
                " server_name nvarchar(128) COLLATE NOCASE, machine_name nvarchar(128) COLLATE NOCASE,"
                " backup_size numeric(20,0));"
                "COMMIT;"));
  } catch (...) {
    closeFile(b);
    throw;
  }
  closeFile(b);
}

// Fails when the folder already has a master.db; otherwise returns the new server already opened.
std::shared_ptr<Server> Server::create(const QString& serverName) {
  const QString folder = folderFor(serverName);
  if (QFileInfo::exists(folder + QStringLiteral("/master.db")))
    throw serverError(1801, QStringLiteral("O servidor integrado '%1' já existe (pasta \"%2\").")
                                .arg(serverName.trimmed(), QDir::toNativeSeparators(folder)));
  // built beside its final place and renamed at the end: a server is either whole or absent
  const QString root = rootFolder();
  QDir().mkpath(root);
  // The process id keeps two processes that create the same server out of each other's folder. The
  // removal that follows clears what an interrupted run with the same id may have left.
  const QString building = root + QStringLiteral("/.%1.a-criar-%2").arg(QFileInfo(folder).fileName()).arg(QCoreApplication::applicationPid());
  QDir(building).removeRecursively();
  if (!QDir().mkpath(building))
    throw serverError(0, QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QDir::toNativeSeparators(building)));
  try {
    createMasterFiles(building + QStringLiteral("/master.db"), building + QStringLiteral("/msdb.db"));
    // the system databases' own paths are those of the final folder
    sqlite3* m = openFile(building + QStringLiteral("/master.db"), false);
    // createMasterFiles recorded the temporary folder's paths, which stop being valid at the
    // rename below.
    Stmt u1(m, QStringLiteral("UPDATE qx_files SET filename = ? WHERE dbid = 1"));
    u1.bind(1, QFileInfo(folder).absoluteFilePath() + QStringLiteral("/master.db")).run();
    Stmt u2(m, QStringLiteral("UPDATE qx_files SET filename = ? WHERE dbid = 4"));
    u2.bind(1, QFileInfo(folder).absoluteFilePath() + QStringLiteral("/msdb.db")).run();
    closeFile(m);
    QDir().mkpath(building + QStringLiteral("/Data"));
    if (QFileInfo::exists(folder)) {
      // an empty or broken folder of that name (no master): keep nothing of it
      if (!QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        throw serverError(0, QStringLiteral("A pasta \"%1\" já existe e não é um servidor integrado.").arg(QDir::toNativeSeparators(folder)));
      // The rename does not replace an existing folder, so the empty one must go first. rmdir
      // refuses a folder with content, so a file that appears after the check is not lost.
      QDir().rmdir(folder);
    }
    if (!QDir().rename(building, folder))
      throw serverError(0, QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QDir::toNativeSeparators(folder)));
  } catch (...) {
    QDir(building).removeRecursively();
    throw;
  }
  return open(serverName);
}

// ---- catalog ----------------------------------------------------------------------------------

DbInfo Server::readDatabase(qint64 dbid) {
  // Stays as constructed when the id has no row: the caller gets that empty DbInfo, not an error.
  DbInfo d;
  Stmt st(m_admin, QStringLiteral("SELECT dbid, name, crdate, cmptlevel, system FROM qx_databases WHERE dbid = ?"));
  st.bind(1, dbid);
  if (!st.step()) return d;
  d.dbid = int(st.integer(0));
  d.name = st.text(1);
  parseDateTime(st.text(2), 0, DateOrder::YMD, &d.created);
  d.cmptlevel = int(st.integer(3));
  d.system = st.integer(4) != 0;
  Stmt f(m_admin, QStringLiteral("SELECT fileid, name, filename FROM qx_files WHERE dbid = ? ORDER BY fileid"));
  f.bind(1, dbid);
  while (f.step()) d.files.push_back(DbFile{int(f.integer(0)), f.text(1), f.text(2)});
  if (d.system) {
    // the system databases live in the server's folder, wherever it was moved to
    for (DbFile& file : d.files)
      file.path = m_folder + '/' + (d.dbid == 1 ? QStringLiteral("master.db") : QStringLiteral("msdb.db"));
  }
  // Keys go in lower case, so whoever looks in options must use lower case too.
  Stmt o(m_admin, QStringLiteral("SELECT option, value FROM qx_dboptions WHERE dbid = ?"));
  o.bind(1, dbid);
  while (o.step()) d.options.insert(o.text(0).toLower(), int(o.integer(1)));
  return d;
}

// Reads the catalog again when master changed: SQLite's data version of the file changes with every
// commit of another connection (of this process or any other); this server's own writes mark it.
void Server::refreshCatalog() {
  // Prepared once and kept, because this check runs at each catalog lookup.
  if (!m_dataVersionStmt) m_dataVersionStmt = std::make_unique<Stmt>(m_admin, QStringLiteral("PRAGMA data_version"));
  const qint64 version = m_dataVersionStmt->step() ? m_dataVersionStmt->integer(0) : -1;
  // Reset at once, so that the statement does not stay active on the connection between calls.
  m_dataVersionStmt->reset();
  if (m_catalogLoaded && version == m_dataVersion) return;
  std::vector<qint64> ids;
  {
    Stmt st(m_admin, QStringLiteral("SELECT dbid FROM qx_databases ORDER BY dbid"));
    while (st.step()) ids.push_back(st.integer(0));
  }
  // Everything is read into locals and moved into the members at the end, so a query that throws
  // leaves the previous catalog intact.
  std::vector<DbInfo> dbs;
  for (qint64 id : ids) dbs.push_back(readDatabase(id));
  QHash<QString, QString> settings;
  {
    Stmt st(m_admin, QStringLiteral("SELECT name, value FROM qx_config"));
    while (st.step()) settings.insert(st.text(0).toLower(), st.text(1));
  }
  m_databases = std::move(dbs);
  m_settings = std::move(settings);
  // This is the version read before the queries. If another connection commits while they run, the
  // next call sees a different number and reads again: at worst one reload too many, not a missed
  // change.
  m_dataVersion = version;
  m_catalogLoaded = true;
  // Goes up with each reload, even if the rows turn out the same.
  ++m_generation;
}

// Lets a caller that keeps something derived from the catalog tell when it is stale, by comparing
// numbers. The refresh comes first, so commits by other processes count.
quint64 Server::catalogGeneration() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  refreshCatalog();
  return m_generation;
}

// The name is trimmed and compared without case. The result is a copy, which later catalog changes
// do not touch.
std::optional<DbInfo> Server::database(const QString& name) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  refreshCatalog();
  const QString wanted = name.trimmed();
  for (const DbInfo& d : m_databases)
    if (d.name.compare(wanted, Qt::CaseInsensitive) == 0) return d;
  return std::nullopt;
}

std::optional<DbInfo> Server::database(int dbid) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  refreshCatalog();
  for (const DbInfo& d : m_databases)
    if (d.dbid == dbid) return d;
  return std::nullopt;
}

// Returns a copy, so the caller can walk it without holding the mutex.
std::vector<DbInfo> Server::databases() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  refreshCatalog();
  return m_databases;
}

// Adds a database and its files to the catalog in one transaction and returns the entry as stored.
// It touches no database file. A name already taken, or a path belonging to another database,
// throws and rolls everything back.
DbInfo Server::registerDatabase(const QString& name, const std::vector<DbFile>& files) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // SQLite's data version does not move for this connection's own commits, so the cached catalog
  // must be marked by hand. Marking before the write is enough, as the mutex stays held until the
  // end; a failed write merely costs a reload.
  catalogChanged();
  // IMMEDIATE takes the write lock now rather than at the first INSERT, so no other process can
  // take the name, a path or the id between the checks and the inserts.
  exec(m_admin, QStringLiteral("BEGIN IMMEDIATE"));
  try {
    if (scalar(m_admin, QStringLiteral("SELECT 1 FROM qx_databases WHERE name = ?"), {name}).isValid())
      throw serverError(1801, QStringLiteral("Database '%1' already exists. Choose a different database name.").arg(name));
    for (const DbFile& f : files) {
      Stmt st(m_admin, QStringLiteral("SELECT d.name FROM qx_files f JOIN qx_databases d ON d.dbid = f.dbid WHERE f.filename = ?"));
      st.bind(1, f.path);
      if (st.step())
        throw serverError(5170, QStringLiteral("O ficheiro \"%1\" já pertence à base de dados '%2'.")
                                    .arg(QDir::toNativeSeparators(f.path), st.text(0)));
    }
    // With only the system databases the highest id is 4, which gives 5; with 5 and 7 present it
    // gives 8, so gaps are not filled. Removing the highest one frees its id for the next
    // database.
    const qint64 dbid = std::max<qint64>(5, scalar(m_admin, QStringLiteral("SELECT IFNULL(MAX(dbid), 0) + 1 FROM qx_databases")).toLongLong());
    Stmt ins(m_admin, QStringLiteral("INSERT INTO qx_databases (dbid, name, crdate, cmptlevel) VALUES (?, ?, ?, 80)"));
    ins.bind(1, dbid).bind(2, name).bind(3, nowText()).run();
    for (const DbFile& f : files) {
      Stmt fi(m_admin, QStringLiteral("INSERT INTO qx_files (dbid, fileid, name, filename) VALUES (?, ?, ?, ?)"));
      fi.bind(1, dbid).bind(2, f.fileid).bind(3, f.name).bind(4, f.path).run();
    }
    exec(m_admin, QStringLiteral("COMMIT"));
    return readDatabase(dbid);
  } catch (...) {
    exec(m_admin, QStringLiteral("ROLLBACK"));
    throw;
  }
}

// Removes the catalog rows only; the files on disk stay. An unknown id deletes nothing and raises
// no error.
void Server::unregisterDatabase(int dbid) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  catalogChanged();
  exec(m_admin, QStringLiteral("BEGIN IMMEDIATE"));
  try {
    // The tables declare no foreign keys, so nothing cascades. Rows left in qx_files or
    // qx_dboptions would pass to a later database that gets the same id.
    for (const char* t : {"qx_files", "qx_dboptions", "qx_databases"}) {
      Stmt st(m_admin, QStringLiteral("DELETE FROM %1 WHERE dbid = ?").arg(QLatin1String(t)));
      st.bind(1, dbid).run();
    }
    exec(m_admin, QStringLiteral("COMMIT"));
  } catch (...) {
    exec(m_admin, QStringLiteral("ROLLBACK"));
    throw;
  }
}

// Swaps the whole file list in one transaction, so other connections see the old list or the new
// one, not a database without files. The list given must be complete, since files left out of it
// are forgotten.
void Server::replaceFiles(int dbid, const std::vector<DbFile>& files) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  catalogChanged();
  exec(m_admin, QStringLiteral("BEGIN IMMEDIATE"));
  try {
    Stmt del(m_admin, QStringLiteral("DELETE FROM qx_files WHERE dbid = ?"));
    del.bind(1, dbid).run();
    for (const DbFile& f : files) {
      Stmt fi(m_admin, QStringLiteral("INSERT INTO qx_files (dbid, fileid, name, filename) VALUES (?, ?, ?, ?)"));
      fi.bind(1, dbid).bind(2, f.fileid).bind(3, f.name).bind(4, f.path).run();
    }
    exec(m_admin, QStringLiteral("COMMIT"));
  } catch (...) {
    exec(m_admin, QStringLiteral("ROLLBACK"));
    throw;
  }
}

// The primary key is (dbid, option), so setting an option again replaces its row.
void Server::setOption(int dbid, const QString& option, int value) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  catalogChanged();
  Stmt st(m_admin, QStringLiteral("INSERT OR REPLACE INTO qx_dboptions (dbid, option, value) VALUES (?, ?, ?)"));
  st.bind(1, dbid).bind(2, option.toLower()).bind(3, value).run();
}

// Asks master directly instead of the cached catalog. def is returned when the option has no row,
// which differs from a stored 0.
int Server::option(int dbid, const QString& option, int def) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const QVariant v = scalar(m_admin, QStringLiteral("SELECT value FROM qx_dboptions WHERE dbid = ? AND option = ?"), {dbid, option.toLower()});
  return v.isValid() ? v.toInt() : def;
}

// Writes one backup into the three msdb history tables, in one transaction so that they stay
// consistent. The cached catalog holds nothing from msdb, so it is not marked as changed.
void Server::recordBackup(const BackupRecord& r) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  exec(m_admin, QStringLiteral("BEGIN IMMEDIATE"));
  try {
    Stmt ms(m_admin, QStringLiteral("INSERT INTO msdb.backupmediaset (name, description) VALUES (?, ?)"));
    ms.bind(1, r.name).bind(2, r.description).run();
    // Must be read before the next INSERT on this connection replaces it; the mutex keeps other
    // threads from inserting meanwhile. Both following rows refer to this id.
    const qint64 media = sqlite3_last_insert_rowid(m_admin);
    Stmt mf(m_admin, QStringLiteral("INSERT INTO msdb.backupmediafamily (media_set_id, family_sequence_number,"
                                    " logical_device_name, physical_device_name, device_type) VALUES (?, 1, NULL, ?, 2)"));
    mf.bind(1, media).bind(2, r.device).run();
    Stmt bs(m_admin, QStringLiteral(
                         "INSERT INTO msdb.backupset (media_set_id, position, name, description, user_name,"
                         " database_creation_date, backup_start_date, backup_finish_date, type, compatibility_level,"
                         " database_name, server_name, machine_name, backup_size) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'D', ?, ?, ?, ?, ?)"));
    // An empty name or description is stored as NULL in backupset, while backupmediaset above
    // takes the texts as they come.
    bs.bind(1, media).bind(2, r.position).bind(3, r.name.isEmpty() ? QVariant() : QVariant(r.name))
        .bind(4, r.description.isEmpty() ? QVariant() : QVariant(r.description)).bind(5, r.login)
        .bind(6, r.dbCreated).bind(7, r.started).bind(8, r.finished).bind(9, r.cmptlevel).bind(10, r.database)
        .bind(11, m_name).bind(12, QSysInfo::machineHostName()).bind(13, r.size);
    bs.run();
    exec(m_admin, QStringLiteral("COMMIT"));
  } catch (...) {
    exec(m_admin, QStringLiteral("ROLLBACK"));
    throw;
  }
}

// ---- logins -------------------------------------------------------------------------------------

bool Server::hasLogin(const QString& login) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return scalar(m_admin, QStringLiteral("SELECT 1 FROM qx_logins WHERE name = ?"), {login}).isValid();
}

// Reads the stored hash, tries the cache of passwords already verified, and falls back to the slow
// check. An unknown login gives false, not an error.
bool Server::verifyLogin(const QString& login, const QString& password, QString* defaultDb) {
  initSodium();
  QString stored, def;
  {
    // Held just for the read: the slow hash below runs without it, so a login does not stall the
    // other users of this server.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Stmt st(m_admin, QStringLiteral("SELECT password, default_db FROM qx_logins WHERE name = ?"));
    st.bind(1, login);
    if (!st.step()) return false;
    stored = st.text(0);
    def = st.text(1);
  }
  // Filled in before the password is checked, so it may hold a value even when the result is
  // false.
  if (defaultDb) *defaultDb = def;
  VerifiedCache& cache = verified();
  // The folder is part of the key because the cache serves all servers of the process, which may
  // have logins of the same name.
  const QString key = m_folder + QChar(0) + login.toLower();
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    // The stored hash is part of the digest, so after a password change the old entry no longer
    // matches and setPassword need not clear it, even when another process made the change.
    const QByteArray d = cache.digest(password, stored);
    const QByteArray known = cache.entries.value(key);
    // sodium_memcmp takes the same time wherever the bytes differ and needs equal lengths, hence
    // the size test first. An empty value means the login has no entry yet.
    if (!known.isEmpty() && known.size() == d.size() && sodium_memcmp(known.constData(), d.constData(), size_t(d.size())) == 0)
      return true;
  }
  QByteArray pw = password.toUtf8();
  const QByteArray hash = stored.toLatin1();
  const bool ok = crypto_pwhash_str_verify(hash.constData(), pw.constData(), (unsigned long long)pw.size()) == 0;
  sodium_memzero(pw.data(), size_t(pw.size()));
  // Only a success is remembered; a wrong password pays the slow hash at each try.
  if (ok) {
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.entries.insert(key, cache.digest(password, stored));
  }
  return ok;
}

void Server::createLogin(const QString& login, const QString& password, const QString& defaultDb) {
  const QString name = login.trimmed();
  if (name.isEmpty() || name.size() > 128)
    throw serverError(15007, QStringLiteral("Nome de utilizador inválido: \"%1\".").arg(login));
  // The slow hash is computed before the mutex is taken, as in setPassword.
  const QString hash = hashPassword(password);
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // hasLogin takes the mutex again, which works because it is recursive. If another process adds
  // the name after this check, the primary key refuses the INSERT.
  if (hasLogin(name)) throw serverError(15025, QStringLiteral("The server principal '%1' already exists.").arg(name));
  Stmt st(m_admin, QStringLiteral("INSERT INTO qx_logins (name, password, default_db, createdate) VALUES (?, ?, ?, ?)"));
  st.bind(1, name).bind(2, hash).bind(3, defaultDb.isEmpty() ? QStringLiteral("master") : defaultDb).bind(4, nowText()).run();
}

void Server::setPassword(const QString& login, const QString& password) {
  const QString hash = hashPassword(password);
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  Stmt st(m_admin, QStringLiteral("UPDATE qx_logins SET password = ? WHERE name = ?"));
  st.bind(1, hash).bind(2, login).run();
  // The UPDATE succeeds even when no row has that name; the count of changed rows is what reveals
  // a missing login. It must be read before another statement changes it.
  if (sqlite3_changes(m_admin) == 0)
    throw serverError(15007, QStringLiteral("'%1' is not a valid login or you do not have permission.").arg(login));
}

QStringList Server::logins() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  QStringList out;
  Stmt st(m_admin, QStringLiteral("SELECT name FROM qx_logins ORDER BY name"));
  while (st.step()) out << st.text(0);
  return out;
}

// Answers from the cached catalog, where refreshCatalog put the keys in lower case; hence the
// toLower here.
QString Server::setting(const QString& key, const QString& def) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  refreshCatalog();
  const auto it = m_settings.constFind(key.toLower());
  return it == m_settings.constEnd() ? def : *it;
}

// The key is stored as written, but the column ignores case, so "Key" and "KEY" replace the same
// row.
void Server::setSetting(const QString& key, const QString& value) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  catalogChanged();
  Stmt st(m_admin, QStringLiteral("INSERT OR REPLACE INTO qx_config (name, value) VALUES (?, ?)"));
  st.bind(1, key).bind(2, value).run();
}

// ---- sessions -------------------------------------------------------------------------------------

void Server::addSession(Session* s) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_sessions.push_back(s);
}

// A session that is not in the list is ignored.
void Server::removeSession(Session* s) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_sessions.erase(std::remove(m_sessions.begin(), m_sessions.end(), s), m_sessions.end());
}

// The list is a copy, but its pointers are good only while those sessions live.
std::vector<Session*> Server::sessions() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_sessions;
}

// Counted per Server object, so numbers are distinct within this process but not across processes
// on the same folder.
int Server::nextSpid() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return ++m_spid;
}

// Serialises operations on the whole server through a lock file in its folder, which other
// processes see too. The caller owns the lock returned; if it is not obtained within waitMs, the
// timeout is thrown with SQL Server's lock error 1222.
std::unique_ptr<FileLock> Server::lockServer(int waitMs) {
  auto lock = std::make_unique<FileLock>(serverLockPath(m_folder));
  if (!lock->exclusive(waitMs)) {
    Error e(Error::Timeout,
            QStringLiteral("Lock request time out period exceeded: outra operação do servidor integrado '%1' (criar, anexar, separar,"
                           " copiar ou repor uma base de dados) não terminou.")
                .arg(m_name),
            QStringLiteral("HYT00"), kSource);
    e.NativeError = 1222;
    throw e;
  }
  return lock;
}

// Unlike lockServer, this does not ask for the lock: the caller gets the object and decides how to
// take it.
std::unique_ptr<FileLock> Server::databaseLock(const QString& database) const {
  return std::make_unique<FileLock>(databaseLockPath(m_folder, database));
}

bool Server::heldExclusively(const QString& database) const { return embedded::heldExclusively(m_folder, database); }

// Compares the path as text with the stored one, so it must be written the same way as when the
// file was registered.
bool Server::fileRegistered(const QString& path) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return scalar(m_admin, QStringLiteral("SELECT 1 FROM qx_files WHERE filename = ?"), {path}).isValid();
}

// The callback is how the cleaning tells files the catalog knows from leftovers. It queries
// m_admin, so openAdmin must have run first.
void Server::reclaimLeftovers() {
  embedded::reclaimLeftovers(m_folder, [this](const QString& path) { return fileRegistered(path); });
}

} // namespace qx::db::embedded
