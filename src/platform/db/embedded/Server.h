#pragma once
// One embedded server: a folder under the embedded root holding `master` (the catalog of
// databases and files, the logins, the database options, the business applications' master
// tables) and `msdb` (backup history), both SQLite files. One object per server and process; the
// sessions of the process register with it so that detach and restore can ask the idle ones to let
// a database go. What must hold between processes is kept in the file system (FileLocks.h).

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/db/embedded/FileLocks.h"

struct sqlite3;

namespace qx::db::embedded {

class Session;
class Stmt;

struct DbFile {
  int fileid = 1;      // 1 the data file, 2 the log file, 3… further files
  QString name;        // logical name
  QString path;        // physical file
};

struct DbInfo {
  int dbid = 0;
  QString name;
  QDateTime created;
  int cmptlevel = 80;
  bool system = false;
  std::vector<DbFile> files;
  QMap<QString, int> options;  // option name (lower case) → 0/1, as sp_dboption and ALTER DATABASE set them
  QString dataPath() const;
  QString logPath() const;
  bool option(const QString& name, bool def = false) const { return options.value(name.toLower(), def ? 1 : 0) != 0; }
};

class Server {
public:
  // The folder holding the servers: QX_EMBEDDED_ROOT, else the setting EmbeddedRoot (section
  // "Settings"), else "SQLQX2003/servidores" under the user's data folder.
  static QString rootFolder();
  // The folder of a server name; throws Error for a name that cannot be a folder name.
  static QString folderFor(const QString& serverName);
  static bool exists(const QString& serverName);
  // The server of that name (one object per process); throws Error when there is none.
  static std::shared_ptr<Server> open(const QString& serverName);
  // Makes a new server (folder, master, msdb); throws Error when it exists already.
  static std::shared_ptr<Server> create(const QString& serverName);

  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  QString name() const { return m_name; }
  QString folder() const { return m_folder; }
  QString masterPath() const;
  QString msdbPath() const;
  QString dataFolder() const;  // where new databases go by default

  // ---- catalog ----
  // Answered from memory: the catalog is read again from master only when master changed since
  // (in this process or in any other: SQLite's change counter of the file tells).
  std::optional<DbInfo> database(const QString& name);
  std::optional<DbInfo> database(int dbid);
  std::vector<DbInfo> databases();
  // Registers a database with its files in one step; throws Error when the name is taken or a
  // file belongs to another database.
  DbInfo registerDatabase(const QString& name, const std::vector<DbFile>& files);
  void unregisterDatabase(int dbid);
  // Replaces the files of a database (a restore that moved them).
  void replaceFiles(int dbid, const std::vector<DbFile>& files);
  void setOption(int dbid, const QString& option, int value);
  int option(int dbid, const QString& option, int def);

  // ---- backup history (msdb) ----
  struct BackupRecord {
    QString database, name, description, device, login;
    QDateTime started, finished, dbCreated;
    qint64 size = 0;
    int position = 1;
    int cmptlevel = 80;
  };
  void recordBackup(const BackupRecord& r);

  // ---- logins ----
  bool hasLogin(const QString& login);
  // True when the password is the login's; `defaultDb` receives its default database.
  bool verifyLogin(const QString& login, const QString& password, QString* defaultDb);
  void createLogin(const QString& login, const QString& password, const QString& defaultDb);
  void setPassword(const QString& login, const QString& password);
  QStringList logins();

  // A number that changes whenever the catalog or a server setting changed (after reading it again).
  quint64 catalogGeneration();

  // ---- server settings (kept in master, answered from memory as the catalog) ----
  QString setting(const QString& key, const QString& def = {});
  void setSetting(const QString& key, const QString& value);

  // ---- sessions of this process ----
  void addSession(Session* s);
  void removeSession(Session* s);
  std::vector<Session*> sessions();
  int nextSpid();

  // ---- between processes ----
  // The server's own lock, held by operations that change which databases and files the catalog
  // holds (creation, attach, detach, restore, off line) and by backups; waits up to `waitMs`
  // (negative: for as long as it takes), then fails with the server's lock time-out.
  std::unique_ptr<FileLock> lockServer(int waitMs);
  // A lock on a database's lock file (not yet taken).
  std::unique_ptr<FileLock> databaseLock(const QString& database) const;
  bool heldExclusively(const QString& database) const;
  // Whether the catalog names the file as a file of some database.
  bool fileRegistered(const QString& path);
  // Removes what operations killed midway left (see FileLocks.h); done when the server opens in a
  // process and before each operation that makes files.
  void reclaimLeftovers();

  std::recursive_mutex& mutex() { return m_mutex; }

private:
  Server(QString name, QString folder);
  void openAdmin();
  DbInfo readDatabase(qint64 dbid);
  void refreshCatalog();
  void catalogChanged() { m_catalogLoaded = false; }

  QString m_name;
  QString m_folder;
  sqlite3* m_admin = nullptr;
  std::recursive_mutex m_mutex;
  std::vector<Session*> m_sessions;
  int m_spid = 50;
  // the catalog in memory
  bool m_catalogLoaded = false;
  qint64 m_dataVersion = -1;
  quint64 m_generation = 0;
  std::unique_ptr<Stmt> m_dataVersionStmt;  // PRAGMA data_version, kept prepared
  std::vector<DbInfo> m_databases;
  QHash<QString, QString> m_settings;  // by lower-case name
};

// The schema of master and msdb as a new server gets them.
void createMasterFiles(const QString& masterPath, const QString& msdbPath);

// Whether a file is an SQLite database (its header), without opening it for writing.
bool isSqliteFile(const QString& path);

} // namespace qx::db::embedded
