#pragma once
// Small helpers over SQLite's C API for the server's own statements (catalog, logins, backups).

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_file;

namespace qx::db::embedded {

// A prepared statement of the server's own; throws Error on failure.
class Stmt {
public:
  Stmt(sqlite3* db, const QString& sql);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  Stmt& bind(int index, const QVariant& v);  // 1-based
  Stmt& bindAll(const QVariantList& values);
  bool step();  // true while there is a row
  void run();   // steps to the end
  void reset(); // ready to step again from the start
  QVariant value(int column) const;
  QString text(int column) const;
  qint64 integer(int column) const;
  sqlite3_stmt* handle() const { return m_stmt; }

private:
  sqlite3* m_db;
  sqlite3_stmt* m_stmt = nullptr;
  QString m_sql;
};

void exec(sqlite3* db, const QString& sql);
// The first column of the first row (invalid when there is none).
QVariant scalar(sqlite3* db, const QString& sql, const QVariantList& params = {});
// SQLite's message for the last failure on the handle.
QString lastMessage(sqlite3* db);

// Binds a value the way the data layer hands values over: dates as canonical texts, bool as 0/1.
void bindVariant(sqlite3_stmt* stmt, int index, const QVariant& v);
// `s` copied into `out` (room for `room` characters) where it is ASCII and fits: its length; else -1.
qsizetype asciiCopy(const QString& s, char* out, qsizetype room);

// The first `bytes` bytes of a file (fewer when it is shorter; empty when it cannot be read), read
// through SQLite's own file layer. A database file that a connection of this process has open must
// never be opened and closed by other means: closing any descriptor of a file drops every POSIX
// lock the process holds on it, the locks of SQLite's connections included, and another process
// could then fold back or delete the journal those connections still use.
QByteArray readFileHead(const QString& path, int bytes);

// A file read through SQLite's own file layer, as readFileHead reads it, for files that may be a
// database's (a backup reading a database's log file).
class LayerFile {
public:
  explicit LayerFile(const QString& path);
  ~LayerFile();
  LayerFile(const LayerFile&) = delete;
  LayerFile& operator=(const LayerFile&) = delete;
  bool isOpen() const { return !m_storage.empty(); }
  qint64 size() const;  // -1 when it cannot be read
  // Up to `bytes` bytes from `offset` (fewer at the end of the file); false when they cannot be read.
  bool read(qint64 offset, QByteArray& out, qint64 bytes) const;

private:
  sqlite3_file* file() const;
  QByteArray m_name;  // the layer keeps the name while the file is open
  std::vector<char> m_storage;
};

// How the server compares text (as SQL Server's Latin1_General_CI_AS does: accents only after the
// letters, case never), registered on a connection as its NOCASE collation; openFile does it.
void registerTextOrder(sqlite3* db);

// A file whose indexes on text were built before the server compared text as above has them built
// again, once (PRAGMA user_version records it); a file that cannot be written now is left as it is.
inline constexpr qint64 kTextOrderMark = 0x10000;
void adoptTextOrder(const QString& path);
// Whether the file open as `schema` on `db` has its indexes built in that order already: a file
// that has is used as it is opened, with no handle of its own to look first.
bool hasTextOrder(sqlite3* db, const QString& schema = QStringLiteral("main"));

// Opens a database file for the server's own work (WAL, busy time-out); throws Error. A handle
// whose every use the caller serialises under a lock of its own (a session's) is opened without
// SQLite's own lock, which would otherwise be taken again for every call (each column of each row).
sqlite3* openFile(const QString& path, bool create, int busyMs = 30000, bool callerSerialises = false);
void closeFile(sqlite3* db);

} // namespace qx::db::embedded
