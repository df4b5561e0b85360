#include "platform/db/embedded/ServerVfs.h"

#include <QDir>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <new>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <utility>

#include "platform/db/embedded/ServerError.h"

namespace qx::db::embedded {

namespace {

// Which file a path names now, or named when it was opened.
struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  bool known = false;
  bool operator==(const Identity& o) const { return known == o.known && dev == o.dev && ino == o.ino; }
};

Identity identityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, true};
}

// A folder's own identity and the times its entries last changed: a file created, removed or
// renamed in it moves them on.
struct FolderStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec changed{}, modified{};
  bool known = false;
  bool operator==(const FolderStamp& o) const {
    return known && o.known && dev == o.dev && ino == o.ino && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

FolderStamp stampOf(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_ctim, st.st_mtim, true}; }

// Whether the folder's times are old enough that its next change cannot carry the same ones: the
// file system writes them from a clock that moves in ticks (and in whole seconds on some), so a
// change within the tick of the last one would leave them as they are.
bool settled(const struct stat& st) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  const time_t latest = std::max(st.st_ctim.tv_sec, st.st_mtim.tv_sec);
  return now.tv_sec > latest + 2;
}

// The shared memory of a database is one per process in SQLite's file layer: every connection of
// the process to the same data file maps the one the first of them opened, until the last lets it
// go. So which file it is, is recorded when the first connection maps it.
struct SharedMemory {
  Identity file;
  int users = 0;
};
std::mutex g_sharedMutex;
std::map<std::pair<dev_t, ino_t>, SharedMemory> g_shared;

sqlite3_vfs* g_real = nullptr;

struct GuardedFile {
  sqlite3_file base;           // our methods; always first
  sqlite3_file* real = nullptr;
  bool database = false;       // the main database file of a connection
  std::string path;            // of a database or a journal
  std::string sharedPath;      // of a database: its shared memory
  Identity opened;             // what the path named when the file was opened
  GuardedFile* journal = nullptr;   // of a database: its WAL file while open
  GuardedFile* owner = nullptr;     // of a WAL file: its database's file
  bool mapped = false;         // of a database: the shared memory is mapped
  std::string folder;          // of a database: the folder of the three files
  FolderStamp unchangedSince;  // of a database: the folder when the three files were last found its own
};

GuardedFile* guarded(sqlite3_file* f) { return reinterpret_cast<GuardedFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return guarded(f)->real; }

std::pair<dev_t, ino_t> key(const GuardedFile* f) { return {f->opened.dev, f->opened.ino}; }

// Whether the data file, its journal or its shared memory at their paths are no longer the files
// this connection has open. Asked before every write transaction: while the folder's entries have
// not changed since the files were last found whole (one system call), they still are.
bool taken(GuardedFile* f) {
  if (!f->database || !f->opened.known) return false;
  struct stat folder {};
  const bool folderKnown = ::stat(f->folder.c_str(), &folder) == 0;
  if (folderKnown && stampOf(folder) == f->unchangedSince) return false;
  f->unchangedSince = {};
  if (!(identityOf(f->path) == f->opened)) return true;
  if (f->journal && f->journal->opened.known && !(identityOf(f->journal->path) == f->journal->opened)) return true;
  if (f->mapped) {
    Identity shm;
    {
      std::lock_guard<std::mutex> lock(g_sharedMutex);
      const auto it = g_shared.find(key(f));
      if (it != g_shared.end()) shm = it->second.file;
    }
    if (shm.known && !(identityOf(f->sharedPath) == shm)) return true;
  }
  if (folderKnown && settled(folder)) f->unchangedSince = stampOf(folder);
  return false;
}

void forgetMapping(GuardedFile* f) {
  if (!f->mapped) return;
  f->mapped = false;
  std::lock_guard<std::mutex> lock(g_sharedMutex);
  const auto it = g_shared.find(key(f));
  if (it != g_shared.end() && --it->second.users <= 0) g_shared.erase(it);
}

int xClose(sqlite3_file* f) {
  GuardedFile* g = guarded(f);
  const int rc = g->real->pMethods ? g->real->pMethods->xClose(g->real) : SQLITE_OK;
  if (g->owner && g->owner->journal == g) g->owner->journal = nullptr;
  if (g->journal) g->journal->owner = nullptr;
  forgetMapping(g);
  g->~GuardedFile();
  return rc;
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xWrite(real(f), b, n, o); }
int xTruncate(sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); }
int xSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); }
int xLock(sqlite3_file* f, int level) {
  // the close of the last connection takes the data file alone to fold the journal back and remove
  // it: a journal that is no longer the database's own must not be folded over it
  if (level == SQLITE_LOCK_EXCLUSIVE && guarded(f)->journal && taken(guarded(f))) return SQLITE_BUSY;
  return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) {
  // SQLite asks this too before it folds the journal back at a connection's close
  if (op == SQLITE_FCNTL_HAS_MOVED && guarded(f)->database) {
    *static_cast<int*>(arg) = taken(guarded(f)) ? 1 : 0;
    return SQLITE_OK;
  }
  return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
  sqlite3_file* r = real(f);
  if (r->pMethods->iVersion < 2 || !r->pMethods->xShmMap) return SQLITE_IOERR_SHMMAP;
  const int rc = r->pMethods->xShmMap(r, region, size, extend, p);
  GuardedFile* g = guarded(f);
  if (!g->mapped && g->database && g->opened.known && (rc == SQLITE_OK || (rc & 0xff) == SQLITE_READONLY)) {
    g->mapped = true;
    g->unchangedSince = {};  // the shared memory joined may be one the process opened before
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    SharedMemory& s = g_shared[key(g)];
    if (s.users++ == 0) s.file = identityOf(g->sharedPath);
  }
  return rc;
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  sqlite3_file* r = real(f);
  if (r->pMethods->iVersion < 2 || !r->pMethods->xShmLock) return SQLITE_IOERR_SHMLOCK;
  // offset 0 is the journal's write lock (a write transaction begins), 1 its checkpoint lock
  if ((flags & SQLITE_SHM_LOCK) && (flags & SQLITE_SHM_EXCLUSIVE) && n == 1 && offset <= 1 && taken(guarded(f)))
    return offset == 0 ? SQLITE_READONLY_DBMOVED : SQLITE_BUSY;
  return r->pMethods->xShmLock(r, offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
  sqlite3_file* r = real(f);
  if (r->pMethods->iVersion >= 2 && r->pMethods->xShmBarrier) r->pMethods->xShmBarrier(r);
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
  sqlite3_file* r = real(f);
  const int rc = r->pMethods->iVersion >= 2 && r->pMethods->xShmUnmap ? r->pMethods->xShmUnmap(r, deleteFlag) : SQLITE_OK;
  forgetMapping(guarded(f));
  return rc;
}
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
  sqlite3_file* r = real(f);
  if (r->pMethods->iVersion < 3 || !r->pMethods->xFetch) {
    *p = nullptr;
    return SQLITE_OK;
  }
  return r->pMethods->xFetch(r, o, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
  sqlite3_file* r = real(f);
  return r->pMethods->iVersion >= 3 && r->pMethods->xUnfetch ? r->pMethods->xUnfetch(r, o, p) : SQLITE_OK;
}

const sqlite3_io_methods kMethods = {3,         xClose,      xRead,     xWrite,    xTruncate,   xSync,
                                     xFileSize, xLock,       xUnlock,   xCheckReservedLock, xFileControl,
                                     xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier,
                                     xShmUnmap, xFetch,      xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* g = new (f) GuardedFile;
  g->base.pMethods = nullptr;
  g->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(GuardedFile));
  std::memset(static_cast<void*>(g->real), 0, size_t(g_real->szOsFile));
  const int rc = g_real->xOpen(g_real, name, g->real, flags, outFlags);
  if (rc != SQLITE_OK || !g->real->pMethods) {
    // SQLite closes a file whose open failed only when its methods are set
    if (g->real->pMethods) g->real->pMethods->xClose(g->real);
    g->~GuardedFile();
    return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
  }
  g->base.pMethods = &kMethods;
  if (name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL))) {
    g->path = name;
    g->opened = identityOf(g->path);
  }
  g->database = name && (flags & SQLITE_OPEN_MAIN_DB);
  if (g->database) {
    g->sharedPath = g->path + "-shm";
    g->folder = g->path.substr(0, g->path.find_last_of('/') + 1);
  }
  if (name && (flags & SQLITE_OPEN_WAL)) {
    sqlite3_file* db = sqlite3_database_file_object(name);
    if (db && db->pMethods == &kMethods) {
      g->owner = guarded(db);
      g->owner->journal = g;
      g->owner->unchangedSince = {};
    }
  }
  return SQLITE_OK;
}

sqlite3_vfs* install() {
  static sqlite3_vfs vfs = [] {
    // SQLite keeps no count of its memory for the server, which reads none: counted, every
    // allocation takes a lock of the whole process (a setting taken only before SQLite starts, so
    // a program that started it before keeps its own)
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    g_real = sqlite3_vfs_find(nullptr);
    sqlite3_vfs v = *g_real;
    v.iVersion = std::min(g_real->iVersion, 3);
    v.szOsFile = int(sizeof(GuardedFile)) + g_real->szOsFile;
    v.pNext = nullptr;
    v.zName = "qx-servidor";
    v.xOpen = xOpen;
    return v;
  }();
  static const bool registered = [] { return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK; }();
  (void)registered;
  return &vfs;
}

} // namespace

const char* serverVfs() { return install()->zName; }

bool filesTaken(sqlite3* db, const char* schema) {
  int moved = 0;
  return db && sqlite3_file_control(db, schema, SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

QString takenDatabaseFile(sqlite3* db) {
  for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i)
    if (filesTaken(db, schema)) return QString::fromUtf8(sqlite3_db_filename(db, schema));
  return {};
}

Error filesTakenError(const QString& database) {
  return serverError(823, QStringLiteral("The operating system returned an error to SQL Server during a write in database '%1':"
                                         " o ficheiro de dados, o diário (-wal) ou a memória partilhada (-shm) da base de"
                                         " dados foi apagado ou substituído por outro programa depois de aberto. A alteração"
                                         " não foi feita, para que não se perca; feche as janelas que usam a base de dados"
                                         " (ou o programa) e volte a abri-las.")
                              .arg(QDir::toNativeSeparators(database)));
}

} // namespace qx::db::embedded
