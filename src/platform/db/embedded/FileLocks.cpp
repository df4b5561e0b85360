/*
 * Coordinates processes that share one server folder, using flock locks on small files in a
 * subfolder of it. A lock lives as long as its open descriptor, so the system ends it even when a
 * process is killed, and a record file that can be locked has no live owner. Three uses rest on
 * this: locks on the server and on databases, lists of files being made, and notes of who waits
 * for whom. An operation lists files in PendingFiles and calls done() on success; reclaimLeftovers
 * deletes what dead operations left. Waiters publish a WaitRecord, lockWaiters reads them back,
 * and deadlockVictim looks for a cycle among them.
 */
#include "platform/db/embedded/FileLocks.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/db/embedded/ServerError.h"

namespace qx::db::embedded {

namespace {

// With create false the file is opened read-only and must exist, so a mere probe leaves no new
// file behind. O_CLOEXEC keeps a program started by this process from inheriting the descriptor
// and holding the lock on.
int openLockFile(const QString& path, bool create) {
  const QByteArray p = QFile::encodeName(path);
  int fd;
  do {
    fd = ::open(p.constData(), (create ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int lockFd(int fd, int operation) {
  int rc;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// A file and the journal files SQLite may have left beside it.
void removeWithJournal(const QString& path, QStringList* removed) {
  // The journals go with the database: one left behind could be picked up by a later database made
  // under the same name.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const QString f = path + QLatin1String(suffix);
    if (QFile::exists(f) && QFile::remove(f) && removed) removed->push_back(f);
  }
}

} // namespace

// ---- locks ---------------------------------------------------------------------------------------

bool FileLock::take(int operation) {
  // The old lock goes first, so changing from shared to exclusive leaves a gap in which another
  // process can get in, and a failed attempt leaves this object holding nothing.
  release();
  const int fd = openLockFile(m_path, true);
  if (fd < 0) return false;
  if (lockFd(fd, operation | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

bool FileLock::tryShared() { return take(LOCK_SH); }
bool FileLock::tryExclusive() { return take(LOCK_EX); }

// Polls every 10 ms until the lock is had or ms have passed. Zero means a single try; a negative
// ms waits without limit.
bool FileLock::exclusive(int ms) {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    if (tryExclusive()) return true;
    if (ms >= 0 && waited.elapsed() >= ms) return false;
    QThread::msleep(10);
  }
}

// The lock file itself stays on disk. Deleting it would let one process hold the old file while
// another locks a new one of the same name.
void FileLock::release() {
  if (m_fd >= 0) ::close(m_fd);  // closing the file ends the lock
  m_fd = -1;
}

QString lockFolder(const QString& serverFolder) {
  const QString folder = serverFolder + QStringLiteral("/.bloqueios");
  QDir().mkpath(folder);
  return folder;
}

QString serverLockPath(const QString& serverFolder) { return lockFolder(serverFolder) + QStringLiteral("/servidor.lock"); }

// Names that differ only in case or outer spaces share a lock. The hash keeps apart names whose
// readable part comes out equal: "a b" and "a_b" both read a_b, but their hashes differ.
QString databaseLockPath(const QString& serverFolder, const QString& database) {
  const QString key = database.trimmed().toLower();
  QString readable;
  for (const QChar c : key.left(60))
    readable += (c.unicode() < 128 && (c.isLetterOrNumber() || c == '_' || c == '-')) ? c : QChar('_');
  const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return lockFolder(serverFolder) + QStringLiteral("/bd-%1-%2.lock").arg(readable, QString::fromLatin1(hash));
}

// A shared probe is refused while someone holds the lock exclusively, and other shared holders do
// not disturb it. A lock file that cannot be opened counts as not held.
bool heldExclusively(const QString& serverFolder, const QString& database) {
  const int fd = openLockFile(databaseLockPath(serverFolder, database), false);
  if (fd < 0) return false;
  const bool held = lockFd(fd, LOCK_SH | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

// ---- records of files being made ---------------------------------------------------------------------

PendingFiles::PendingFiles(const QString& serverFolder) {
  static std::atomic<int> counter{0};
  const QString folder = lockFolder(serverFolder);
  // The process id separates processes and the counter separates operations within one, as in
  // op-4120-1 and op-4120-2.
  const QString base = folder + QStringLiteral("/op-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
  // made under a name the clean-up ignores, locked, then given its name: a record is never seen
  // unlocked while its operation runs
  const QString building = base + QStringLiteral(".novo");
  const QByteArray b = QFile::encodeName(building);
  int fd;
  do {
    fd = ::open(b.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 || lockFd(fd, LOCK_EX) != 0 ||
      ::rename(b.constData(), QFile::encodeName(base + QStringLiteral(".lista")).constData()) != 0) {
    if (fd >= 0) ::close(fd);
    ::unlink(b.constData());
    throw serverError(5123, QStringLiteral("Não foi possível escrever na pasta \"%1\".").arg(QDir::toNativeSeparators(folder)));
  }
  m_fd = fd;
  m_path = base + QStringLiteral(".lista");
}

// An operation that failed leaves its record, unlocked: what its own clean-up missed goes at the
// next reclaim.
PendingFiles::~PendingFiles() {
  if (m_fd >= 0) ::close(m_fd);
}

void PendingFiles::write(char kind, const QString& path) {
  if (m_fd < 0) return;
  // Percent-encoding keeps a record to one line whatever the path holds: 'T' with "/a b" is
  // written as "T /a%20b". Slashes stay readable.
  const QByteArray line = QByteArray(1, kind) + ' ' + QFile::encodeName(path).toPercentEncoding("/") + '\n';
  const char* p = line.constData();
  qsizetype left = line.size();
  while (left > 0) {
    const ssize_t n = ::write(m_fd, p, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw serverError(5123, QStringLiteral("Não foi possível escrever o registo \"%1\".").arg(QDir::toNativeSeparators(m_path)));
    p += n;
    left -= n;
  }
}

// Reclaiming deletes a 'T' file in any case, but a 'C' file only if it is not registered by then.
void PendingFiles::temporary(const QString& path) { write('T', path); }
void PendingFiles::created(const QString& path) { write('C', path); }

void PendingFiles::done() {
  if (m_fd < 0) return;
  // The name goes while the lock is still held. Closed first, the finished record would look
  // abandoned and its files could be deleted.
  QFile::remove(m_path);
  ::close(m_fd);
  m_fd = -1;
}

// ---- waits for write locks ---------------------------------------------------------------------------

WaitRecord::WaitRecord(const QString& serverFolder, const LockWaiter& waiter) {
  const QString folder = lockFolder(serverFolder);
  const QString final = folder + QStringLiteral("/espera-%1").arg(waiter.id);
  const QString building = final + QStringLiteral(".novo");
  const QByteArray b = QFile::encodeName(building);
  const int fd = ::open(b.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;  // a wait nobody sees: no cycle through it is found, its time-out still ends it
  // One "desde" line with the start of the wait, then a "detem" line for each database held and an
  // "espera" line for each one wanted.
  QByteArray text = "desde " + QByteArray::number(waiter.since) + '\n';
  for (const QString& d : waiter.holds) text += "detem " + d.toUtf8().toPercentEncoding() + '\n';
  for (const QString& d : waiter.waits) text += "espera " + d.toUtf8().toPercentEncoding() + '\n';
  // Locked before the rename, because lockWaiters deletes a record it finds unlocked under its
  // final name.
  if (lockFd(fd, LOCK_EX) != 0 || ::write(fd, text.constData(), size_t(text.size())) != text.size() ||
      ::rename(b.constData(), QFile::encodeName(final).constData()) != 0) {
    ::close(fd);
    ::unlink(b.constData());
    return;
  }
  m_fd = fd;
  m_path = final;
}

WaitRecord::~WaitRecord() {
  if (m_fd < 0) return;
  QFile::remove(m_path);
  ::close(m_fd);
}

std::vector<LockWaiter> lockWaiters(const QString& serverFolder) {
  std::vector<LockWaiter> out;
  const QDir folder(lockFolder(serverFolder));
  for (const QString& name : folder.entryList({QStringLiteral("espera-*")}, QDir::Files)) {
    if (name.endsWith(QLatin1String(".novo"))) continue;
    const QString path = folder.filePath(name);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    // The probe is shared so that two processes reading at once do not take each other for a live
    // waiter.
    if (lockFd(fd, LOCK_SH | LOCK_NB) == 0) {  // nobody waits there any more
      QFile::remove(path);
      ::close(fd);
      continue;
    }
    QByteArray text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
      if (n > 0) text.append(buffer, n);
    ::close(fd);
    LockWaiter w;
    // Drops the 7 characters of "espera-", so espera-41 gives the id 41.
    w.id = name.mid(7);
    for (const QByteArray& line : text.split('\n')) {
      const int space = line.indexOf(' ');
      if (space < 0) continue;
      const QByteArray key = line.left(space), value = line.mid(space + 1);
      if (key == "desde") w.since = value.toLongLong();
      else if (key == "detem") w.holds << QString::fromUtf8(QByteArray::fromPercentEncoding(value));
      else if (key == "espera") w.waits << QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    out.push_back(w);
  }
  return out;
}

// Returns the id of the waiter in the cycle that began last, the greater id on a tie, or an empty
// string if self is not listed or is in no cycle. Example: A (since 100) holds X and waits for Y;
// B (since 200) holds Y and waits for X. From A the search reaches B, B leads back to A, and B is
// the victim whichever of them asks.
QString deadlockVictim(const std::vector<LockWaiter>& waiters, const QString& self) {
  auto find = [&](const QString& id) -> const LockWaiter* {
    for (const LockWaiter& w : waiters)
      if (w.id == id) return &w;
    return nullptr;
  };
  if (!find(self)) return {};
  // breadth first from self along "waits for a database that the other holds"; a way back to self
  // is a cycle
  QHash<QString, QString> cameFrom;
  QStringList queue{self};
  for (int head = 0; head < queue.size(); ++head) {
    const LockWaiter* w = find(queue[head]);
    for (const LockWaiter& other : waiters) {
      bool edge = false;
      for (const QString& d : w->waits) edge = edge || other.holds.contains(d);
      if (!edge) continue;
      if (other.id == self) {
        QString victim = self;
        qint64 latest = find(self)->since;
        // Walks back from the last waiter to self. It ends there because self is never entered in
        // cameFrom. A self that waits for a database it holds skips the loop and is its own
        // victim.
        for (QString at = w->id; at != self; at = cameFrom.value(at)) {
          const LockWaiter* m = find(at);
          if (m->since > latest || (m->since == latest && m->id > victim)) {
            latest = m->since;
            victim = m->id;
          }
        }
        return victim;
      }
      if (cameFrom.contains(other.id)) continue;
      cameFrom.insert(other.id, w->id);
      queue << other.id;
    }
  }
  return {};
}

// Returns the paths really deleted, journals included. The registered callback tells whether a
// created file has come into use and must be kept.
QStringList reclaimLeftovers(const QString& serverFolder, const std::function<bool(const QString&)>& registered) {
  QStringList removed;
  const QDir folder(lockFolder(serverFolder));
  for (const QString& name : folder.entryList({QStringLiteral("op-*.lista"), QStringLiteral("op-*.novo")}, QDir::Files)) {
    const QString record = folder.filePath(name);
    // a record still being made is not locked yet for a moment: only an old one was left by a kill
    if (name.endsWith(QLatin1String(".novo")) && QFileInfo(record).lastModified().secsTo(QDateTime::currentDateTime()) < 60)
      continue;
    const int fd = ::open(QFile::encodeName(record).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (lockFd(fd, LOCK_EX | LOCK_NB) != 0) {  // its operation is still running
      ::close(fd);
      continue;
    }
    QFile in;
    // DontCloseHandle keeps the descriptor, and with it the lock, until the record has been
    // removed, so no second reclaim works through it meanwhile.
    if (in.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
      for (const QByteArray& line : in.readAll().split('\n')) {
        if (line.size() < 3 || line[1] != ' ') continue;
        const QString path = QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(2)));
        if (line[0] == 'T' || (line[0] == 'C' && !registered(path))) removeWithJournal(path, &removed);
      }
      in.close();
    }
    QFile::remove(record);
    ::close(fd);
  }
  return removed;
}

} // namespace qx::db::embedded
