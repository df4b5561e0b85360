#pragma once
// What every process using a server honours, kept in the file system (the folder ".bloqueios" of
// the server's folder) rather than in the memory of one process:
// - advisory locks (flock) on small lock files: a connection holds a shared lock on a database's
//   lock file for as long as it has the database open; detach, attach, backup, restore, creation
//   and taking a database off line hold the server's lock, and an exclusive lock on the database,
//   for the whole operation. A lock belongs to an open file, so two connections of one process
//   exclude each other as two processes do, and a killed process loses its locks with its files;
// - records of the files an operation is about to make, so that what a killed process left is
//   found and removed by the next start of the server.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qx::db::embedded {

class FileLock {
public:
  FileLock() = default;
  explicit FileLock(QString path) : m_path(std::move(path)) {}
  ~FileLock() { release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool tryShared();
  bool tryExclusive();
  // Waits for the exclusive lock up to `ms` milliseconds (a negative wait: for as long as it takes).
  bool exclusive(int ms);
  void release();
  bool held() const { return m_fd >= 0; }
  const QString& path() const { return m_path; }

private:
  bool take(int operation);
  QString m_path;
  int m_fd = -1;
};

// The folder of a server's locks and records; created when missing.
QString lockFolder(const QString& serverFolder);
QString serverLockPath(const QString& serverFolder);
// A database's lock file, by its name without regard to case (the file name keeps the name
// readable where it can and adds a hash of it).
QString databaseLockPath(const QString& serverFolder, const QString& database);
// Whether some connection, in any process, holds the database exclusively (a restore, a detach …).
bool heldExclusively(const QString& serverFolder, const QString& database);

// The files one operation makes, each written down before it exists. The record lives (locked)
// while the operation runs; `done()` removes it; a failed or killed operation leaves it for
// reclaimLeftovers.
class PendingFiles {
public:
  explicit PendingFiles(const QString& serverFolder);  // throws Error
  ~PendingFiles();
  PendingFiles(const PendingFiles&) = delete;
  PendingFiles& operator=(const PendingFiles&) = delete;

  // A file that never outlives the operation (with its journal files).
  void temporary(const QString& path);
  // A file the operation makes for a database: it stays once the catalog names it.
  void created(const QString& path);
  void done();

private:
  void write(char kind, const QString& path);
  QString m_path;
  int m_fd = -1;
};

// A connection waiting for a database's write lock while it holds the write locks of others, as
// every process sees it: written (and locked) when such a wait has lasted a moment, removed when it
// ends. The waits of all processes make the graph in which a lock cycle is found.
struct LockWaiter {
  QString id;          // process and connection
  qint64 since = 0;    // when the wait began (ms since the epoch)
  QStringList holds;   // databases whose write lock it holds (lower-case names)
  QStringList waits;   // databases whose write lock it waits for
};

class WaitRecord {
public:
  WaitRecord(const QString& serverFolder, const LockWaiter& waiter);
  ~WaitRecord();
  WaitRecord(const WaitRecord&) = delete;
  WaitRecord& operator=(const WaitRecord&) = delete;

private:
  QString m_path;
  int m_fd = -1;
};

// The waits of the connections that still wait (a record whose process is gone is removed).
std::vector<LockWaiter> lockWaiters(const QString& serverFolder);
// The connection a lock cycle through `self` gives up (rolled back, error 1205): the one of the
// cycle that began waiting last (the one with the least work done while waiting, and the same
// answer in every process). Empty when `self` is on no cycle.
QString deadlockVictim(const std::vector<LockWaiter>& waiters, const QString& self);

// Removes what killed operations left: every temporary file of a record whose operation no longer
// runs, and the files it made that the catalog does not name (`registered` says which it names).
// Returns the files removed.
QStringList reclaimLeftovers(const QString& serverFolder, const std::function<bool(const QString&)>& registered);

} // namespace qx::db::embedded
