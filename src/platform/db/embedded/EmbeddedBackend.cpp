/*
 * Runs SQL Server style batches on one SQLite handle and hands the results back as rows with ADO
 * types. A session opens a server, where master is the main schema and other databases are
 * attached on demand, or one desktop file. execute() parses a batch into a BatchResult, which has
 * the session run its statements in turn until one gives rows or a count, and fetch() then steps
 * the open statement row by row. Client SQL passes an authorizer, the session's own SQL goes
 * through a trusted scope, and failures become server error numbers. Session and results hold raw
 * pointers to each other under one recursive mutex, so whichever goes first must unhook itself.
 */
#include "platform/db/embedded/EmbeddedBackend.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <climits>
#include <cmath>
#include <sqlite3.h>

#include "platform/db/embedded/Catalog.h"
#include "platform/db/embedded/ServerError.h"
#include "platform/db/embedded/Session.h"
#include "platform/db/embedded/SqliteUtil.h"
#include "platform/db/embedded/Values.h"

namespace qx::db::embedded {

std::unique_ptr<ConnectionBackend> createBackend() { return std::make_unique<Session>(); }

namespace {

using Lock = std::lock_guard<std::recursive_timed_mutex>;

// The text is read up to its terminating zero, as no length is passed. SQLite answers null for a
// name that does not exist, such as the origin of a computed column, and that becomes an empty
// string.
QString text16(const void* p) { return p ? QString::fromUtf16(static_cast<const char16_t*>(p)) : QString(); }

// The names are in lower case because the authorizer lowers a table's name before it looks here;
// an entry with a capital would not be found.
const QSet<QString>& internalTables() {
  static const QSet<QString> s = {"qx_databases", "qx_files", "qx_dboptions", "qx_logins", "qx_config"};
  return s;
}

} // namespace

// ---- session: opening and closing ------------------------------------------------------------------

Session::Session() = default;

// An exception that left a destructor would end the process, so a failure to close is dropped
// here. A caller who wants to see it calls close() first.
Session::~Session() {
  try {
    close();
  } catch (...) {
  }
}

void Session::requireOpen() const {
  if (!m_db) throw Error(Error::NotOpen, QStringLiteral("A ligação ao servidor integrado está fechada."), {}, kSource);
}

// The timeout is in seconds and becomes the longest wait for a lock in milliseconds: 30 gives
// 30000, while zero or less gives INT_MAX, in practice no limit. A DBQ key in the connection
// string chooses the desktop file; without one, a server is opened.
void Session::open(const ConnectionString& cs, const QString& user, const QString& password, int timeout) {
  Lock lock(m_mutex);
  if (m_db) throw Error(Error::NotAllowed, QStringLiteral("A ligação já está aberta."), {}, kSource);
  m_busyMs = timeout > 0 ? timeout * 1000 : INT_MAX;
  if (cs.contains(QStringLiteral("DBQ"))) openDesktop(cs, timeout);
  else openServer(cs, user, password, timeout);
}

// Prepares a handle just opened, for a server and for a desktop file alike. Each handler gets this
// session as its context pointer, so the session must stay at the same address until the handle is
// closed.
void Session::setupHandle() {
  // With double-quoted strings off, a misspelt "name" is an error about a column rather than a
  // text constant that silently compares as data. One switch covers queries and changes of rows,
  // the other the schema statements.
  sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_busy_handler(m_db, &Session::busyHandler, this);
  // Without the extended codes a stale snapshot could not be told from a plain busy in
  // stepWaiting, nor a moved file from other read-only failures in sqliteError. Code that wants
  // the plain code masks with 0xff.
  sqlite3_extended_result_codes(m_db, 1);
  // Foreign keys are a setting of the connection and are ignored when changed inside a
  // transaction, so they are set here, before one can begin.
  trusted(QStringLiteral("PRAGMA foreign_keys=ON"));
  registerFunctions(m_db, this);
  registerCatalog(m_db, this);
  sqlite3_set_authorizer(m_db, &Session::authorizer, this);
  // The callback runs about every 2000 steps of SQLite's virtual machine. That is how a statement
  // that computes for long, without waiting for a lock, still notices its deadline.
  sqlite3_progress_handler(m_db, 2000, &Session::progress, this);
  sqlite3_rollback_hook(m_db, &Session::rollbackHook, this);
}

// Any rollback of the transaction, asked for or made by SQLite itself after a failure.
void Session::rollbackHook(void* self) { static_cast<Session*>(self)->rolledBack(); }

// The login is checked before a handle is opened, so a refused login leaves nothing to undo. From
// addSession on the session is known to the server, and a later failure has to go through close().
void Session::openServer(const ConnectionString& cs, const QString& user, const QString& password, int) {
  const QString serverName = cs.trimmed(QStringLiteral("SERVER"));
  if (serverName.isEmpty())
    throw connectError(17, QStringLiteral("A cadeia de ligação não indica o servidor (SERVER=)."));
  const QString trustedConn = cs.trimmed(QStringLiteral("Trusted_Connection")).toLower();
  if (trustedConn == QLatin1String("yes") || trustedConn == QLatin1String("true"))
    throw unsupported(QStringLiteral("A autenticação integrada (Trusted_Connection)"));
  auto server = Server::open(serverName);
  // Name and password given as arguments win over UID and PWD, each on its own: a name argument
  // with an empty password still takes PWD from the connection string.
  const QString login = (!user.isEmpty() ? user : cs.value(QStringLiteral("UID"))).trimmed();
  const QString pwd = !password.isEmpty() ? password : cs.value(QStringLiteral("PWD"));
  QString defaultDb;
  if (login.isEmpty() || !server->verifyLogin(login, pwd, &defaultDb))
    throw connectError(18456, QStringLiteral("Login failed for user '%1'.").arg(login));
  m_server = server;
  m_login = login;
  m_db = openFile(m_server->masterPath(), false, m_busyMs, true);  // used only under m_mutex
  setupHandle();
  m_spid = m_server->nextSpid();
  m_server->addSession(this);
  m_current = QStringLiteral("master");
  // The first database is the one in the connection string, else the login's default, else master.
  QString database = cs.trimmed(QStringLiteral("DATABASE"));
  if (database.isEmpty()) database = defaultDb.isEmpty() ? QStringLiteral("master") : defaultDb;
  try {
    // schemaOf attaches the database when needed, and databaseOfSchema turns the schema back into
    // a name. For an attached database m_current so gets the catalog's spelling, not the one the
    // client typed.
    const QString schema = schemaOf(database);
    setCurrent(databaseOfSchema(schema), false);
  } catch (const Error& e) {
    // The session is registered and the handle is open by now, so both are undone before the error
    // goes out. Whatever went wrong inside, the client sees 4060 with the inner text in brackets.
    close();
    throw connectError(4060, QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed. (%2)")
                                 .arg(database, e.Description));
  }
}

// Opens one file as the main schema, with no server and no password check. A file of zero bytes is
// accepted, since SQLite takes it as an empty database; one with content must have SQLite's
// header.
void Session::openDesktop(const ConnectionString& cs, int) {
  const QString path = cs.trimmed(QStringLiteral("DBQ"));
  const QFileInfo fi(path);
  if (path.isEmpty() || !fi.isFile())
    throw connectError(0, QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(path)));
  if (fi.size() > 0 && !isSqliteFile(path))
    throw connectError(0, QStringLiteral("Unrecognized database format '%1'.").arg(QDir::toNativeSeparators(path)));
  // This works on the file by its path, so it comes before the session's own handle is opened on
  // it.
  if (fi.size() > 0) adoptTextOrder(fi.absoluteFilePath());
  m_db = openFile(fi.absoluteFilePath(), false, m_busyMs, true);
  m_desktop = true;
  m_desktopPath = fi.absoluteFilePath();
  // The file's name without its last suffix serves as the database's name: Sales.v2.db is known as
  // Sales.v2. schemaOf accepts that name and refuses others in a desktop session.
  m_current = fi.completeBaseName();
  m_login = QStringLiteral("Admin");
  setupHandle();
  // A desktop file takes rows one statement at a time, each committed on its own (a table export
  // runs without a transaction): the journal beside the file while it is open, written through to the
  // disk at its checkpoints rather than at every commit, so that a row costs no wait for the disk. A
  // power loss may lose the last rows written, never the file; the last connection folds the journal
  // back into the file.
  try {
    trusted(QStringLiteral("PRAGMA journal_mode=WAL"));
    trusted(QStringLiteral("PRAGMA synchronous=NORMAL"));
  } catch (const Error&) {
    // a file on a medium that takes no journal beside it is served as it is
  }
}

// Undoes open() in reverse: results, kept statements, transaction, attachments, handle, server. It
// may be called again, or on a session that was not opened, as the handle and the server are
// tested first.
void Session::close() {
  Lock lock(m_mutex);
  // Results go first, because they give their statements back through this session while its
  // handle is still there. Afterwards they hold no pointer to the session and answer that there
  // are no more rows.
  for (BatchResult* r : std::vector<BatchResult*>(m_results)) r->detachSession();
  m_results.clear();
  if (m_db) {
    detachPreparedRuns();
    forgetStatements();
    forgetKnownTables();
    m_rewrites.clear();
    m_shapes.clear();
    m_scannedShapes.clear();
    m_lastSkeletonBatch.reset();
    {
      // The rollback comes before the detaching, since an open transaction can keep an attached
      // database locked. Results of these calls are not looked at: closing goes on whatever they
      // say.
      TrustedScope t(m_trusted);
      if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
      for (const Attachment& a : m_attached)
        sqlite3_exec(m_db, QStringLiteral("DETACH DATABASE %1").arg(quoteIdent(a.schema)).toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    // Unlike sqlite3_close, this form does not refuse when a statement is still alive; SQLite then
    // frees the handle once the last one is finalized.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
  }
  // Dropping the attachments also drops their shared file locks, so the locks outlast the handle
  // that was reading the files.
  m_attached.clear();
  if (m_server) {
    m_server->removeSession(this);
    m_server.reset();
  }
  m_apiLevel = 0;
  m_sqlTranCount = 0;
}

void Session::trusted(const QString& sql) {
  TrustedScope t(m_trusted);
  // Read before the statement runs: a SAVEPOINT outside a transaction opens one, and afterwards
  // nothing would tell that it had.
  const bool autocommitBefore = sqlite3_get_autocommit(m_db) != 0;
  char* err = nullptr;
  const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
  sqlite3_free(err);
  noteTransactionStatement(sql, autocommitBefore);
  if (sql.startsWith(QLatin1String("ROLLBACK TO "))) rolledBack();  // the hook sees only whole rollbacks
  if (rc != SQLITE_OK) throw sqliteError(rc);
}

// Keeps a copy of SQLite's stack of savepoints, from which restartReadTransaction builds the
// transaction anew. The text is compared exactly, so the commands must be in capitals with one
// space. Once SQLite is back in autocommit, whatever the statement was, the stack is empty.
void Session::noteTransactionStatement(const QString& sql, bool autocommitBefore) {
  if (sqlite3_get_autocommit(m_db)) {
    m_savepoints.clear();
    m_txnBySavepoint = false;
    return;
  }
  if (sql == QLatin1String("BEGIN")) {
    m_savepoints.clear();
    m_txnBySavepoint = false;
  } else if (sql.startsWith(QLatin1String("SAVEPOINT "))) {
    // In autocommit the savepoint itself starts the transaction, and releasing it commits. This is
    // remembered so that a restart does not put a BEGIN in front of it.
    if (autocommitBefore) {
      m_savepoints.clear();
      m_txnBySavepoint = true;
    }
    m_savepoints << sql.mid(10);
  } else if (sql.startsWith(QLatin1String("RELEASE "))) {
    // A release also ends the savepoints made after the one named: with a, b, c open, RELEASE b
    // leaves a. The last match is taken because a name may be used twice and SQLite releases the
    // newest.
    const int at = int(m_savepoints.lastIndexOf(sql.mid(8)));
    if (at >= 0) m_savepoints.erase(m_savepoints.begin() + at, m_savepoints.end());
  }
}

// ---- databases of the session ------------------------------------------------------------------------

Session::Attachment* Session::attachment(const QString& database) {
  // The pointer leads into m_attached and holds until the next database is attached or detached.
  // Null means the database is not attached, not that it does not exist.
  for (Attachment& a : m_attached)
    if (a.name.compare(database, Qt::CaseInsensitive) == 0) return &a;
  return nullptr;
}

// Looks up without attaching, so it cannot fail or change the session. An empty answer means the
// database has no schema here at present; schemaOf is the one that attaches it.
QString Session::schemaNameFor(const QString& database) {
  if (database.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0 && !m_desktop) return QStringLiteral("main");
  if (database.compare(QLatin1String("tempdb"), Qt::CaseInsensitive) == 0) return QStringLiteral("temp");
  if (m_desktop) return database.compare(m_current, Qt::CaseInsensitive) == 0 ? QStringLiteral("main") : QString();
  const Attachment* a = attachment(database);
  return a ? a->schema : QString();
}

// The way back from schema to database, needed because some names differ: main is master, or the
// file's own name in a desktop session, and temp is tempdb. A schema that is not known comes back
// unchanged.
QString Session::databaseOfSchema(const QString& schema) const {
  if (schema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0) return m_desktop ? m_current : QStringLiteral("master");
  if (schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0) return QStringLiteral("tempdb");
  for (const Attachment& a : m_attached)
    if (a.schema.compare(schema, Qt::CaseInsensitive) == 0) return a.name;
  return schema;
}

bool Session::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

// A transaction that has written nothing holds only a read snapshot, and SQLite does not wait for
// another connection's write lock while it holds one: it answers "busy" at once, or, when the other
// connection has committed since the snapshot was taken, that the data read has changed. Under the
// read-committed isolation of the server its reads need not repeat, so such a transaction is begun
// again with its savepoints, losing nothing, and its statement then waits for the lock like one
// outside a transaction. Rows of other results still to be read are read first, from the snapshot
// they began in.
bool Session::restartReadTransaction(sqlite3_stmt* st) {
  // After a write the rollback below would lose the client's changes, so a transaction that has
  // written is left alone and the caller decides.
  if (sqlite3_txn_state(m_db, nullptr) == SQLITE_TXN_WRITE) return false;
  sqlite3_reset(st);
  drainResults(nullptr);
  // Draining covers the results the session knows. Another statement still in the middle of its
  // rows would be cut off by the rollback, so then nothing is restarted.
  for (sqlite3_stmt* p = sqlite3_next_stmt(m_db, nullptr); p; p = sqlite3_next_stmt(m_db, p))
    if (p != st && sqlite3_stmt_busy(p)) return false;
  // Copied, because running ROLLBACK through trusted() empties both the list and the flag.
  const QStringList savepoints = m_savepoints;
  const bool bySavepoint = m_txnBySavepoint;
  try {
    trusted(QStringLiteral("ROLLBACK"));
    // When the first savepoint had opened the transaction, it opens the new one too; a BEGIN
    // before it would change what its release does.
    if (!bySavepoint) trusted(QStringLiteral("BEGIN"));
    for (const QString& sp : savepoints) trusted(QStringLiteral("SAVEPOINT ") + sp);
  } catch (const Error&) {
    return false;
  }
  return true;
}

// Gives up the whole transaction for a deadlock. The code returned makes the caller take the error
// path, where sqliteError finds m_victimError still set and reports 1205. m_victim stays set for
// the client's own rollback, which finds no transaction and must not fail for it.
int Session::abandonTransaction(sqlite3_stmt* st) {
  if (st) sqlite3_reset(st);
  endWait();
  // The other results are read to their end while the snapshot still exists; after the rollback
  // their rows could not be read.
  drainResults(nullptr);
  try {
    trusted(QStringLiteral("ROLLBACK"));
  } catch (const Error&) {
  }
  m_sqlTranCount = 0;
  m_apiLevel = 0;
  m_level1Savepoint = false;
  m_userSavepoint = false;
  m_victim = true;
  return SQLITE_ABORT_ROLLBACK;
}

// Names are lowered so that they compare equal to the databases waited for. The temp schema is
// left out, as it is private to the connection and nobody can wait for it. A desktop session has
// no server to share such records with and answers with an empty list.
QStringList Session::heldWriteLocks() {
  QStringList held;
  if (!m_db || m_desktop) return held;
  if (sqlite3_txn_state(m_db, "main") == SQLITE_TXN_WRITE) held << QStringLiteral("master");
  for (const Attachment& a : m_attached)
    if (sqlite3_txn_state(m_db, a.schema.toUtf8().constData()) == SQLITE_TXN_WRITE) held << a.name.toLower();
  return held;
}

void Session::endWait() {
  m_waiting = false;
  m_waitRecord.reset();
}

// A wait that lasts a moment while this connection holds write locks is written down for every
// process to see; each waiter then looks for a cycle of such waits through itself, and the one the
// cycle chooses gives up.
bool Session::waitForLock(int attempt) {
  using namespace std::chrono;
  // The steady clock measures the wait, so setting the machine's time neither shortens nor
  // lengthens it.
  const auto now = steady_clock::now();
  // The first call of a wait starts its clock, and later calls add to it until endWait(). The
  // answer is true to try again, and false when the time is over or this session was chosen as the
  // victim.
  if (!m_waiting) {
    m_waiting = true;
    m_waitStart = now;
    m_lastCheck = now;
  }
  const qint64 waited = duration_cast<milliseconds>(now - m_waitStart).count();
  if (waited >= m_busyMs || timedOut()) return false;
  constexpr qint64 kNoticeMs = 200;  // a wait shorter than this is never a deadlock worth the look
  // The look for a deadlock reads the other waiters' records from the server's folder, so it is
  // made after 200 ms and then at most once every 200 ms, not at each attempt. A session that
  // holds no write lock blocks nobody and skips it.
  if (m_server && waited >= kNoticeMs && duration_cast<milliseconds>(now - m_lastCheck).count() >= kNoticeMs) {
    m_lastCheck = now;
    const QStringList holds = heldWriteLocks();
    if (!holds.isEmpty()) {
      const QString self = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(m_spid);
      if (!m_waitRecord) {
        QStringList waits;
        // Databases already held for writing are not waited for. If none remains, there is nothing
        // to record and the wait goes on simply until its time is over.
        for (const QString& schema : m_stepWrites) {
          const QString d = databaseOfSchema(schema).toLower();
          if (!holds.contains(d) && d != QLatin1String("tempdb")) waits << d;
        }
        // Start times are compared between processes, and the steady clock means nothing outside
        // its own. The start is therefore given as wall-clock time less what was already waited.
        if (!waits.isEmpty())
          m_waitRecord = std::make_unique<WaitRecord>(m_server->folder(),
                                                      LockWaiter{self, QDateTime::currentMSecsSinceEpoch() - waited, holds, waits});
      }
      if (m_waitRecord && deadlockVictim(lockWaiters(m_server->folder()), self) == self) {
        // Marks the kind of deadlock for sqliteError: 1 is a cycle of waiters, 2 is a snapshot
        // that can no longer be written from.
        m_victimError = 1;
        return false;
      }
    }
  }
  // The pause grows with the attempts: 1 ms for the first three, 5 ms for the next seven, then 20
  // ms. Ten attempts take about 38 ms, so a short lock costs little and a long one does not keep
  // the processor busy.
  QThread::msleep(attempt < 3 ? 1 : attempt < 10 ? 5 : 20);
  return true;
}

// SQLite counts from zero for each lock it meets. Outside stepWaiting a zero therefore starts a
// new wait; inside it the wait belongs to the whole step and goes on, or several locks in turn
// could exceed the limit. Answering 0 makes SQLite return busy to its caller.
int Session::busyHandler(void* self, int count) {
  auto* s = static_cast<Session*>(self);
  if (count == 0 && !s->m_inStep) s->endWait();
  return s->waitForLock(count) ? 1 : 0;
}

// Takes the first step of a statement, waiting for locks as long as the session allows. It must
// not be used once a row has been read, because a retry resets the statement and starts it from
// the beginning. The answer is SQLite's code, or the abort code after a transaction was given up.
int Session::stepWaiting(sqlite3_stmt* st, const QSet<QString>& writes) {
  m_stepWrites = writes;
  m_inStep = true;
  endWait();
  // Clears the state of the wait on every way out, exceptions included. A flag left set would make
  // the next busy callback count on from this wait.
  struct Done {
    Session* s;
    ~Done() {
      s->m_inStep = false;
      s->endWait();
      s->m_stepWrites.clear();
    }
  } done{this};
  // One restart is enough to get a fresh snapshot. Allowing more would let two busy connections
  // keep this loop turning without ever counting as a wait.
  bool restarted = false;
  for (int attempt = 0;; ++attempt) {
    const int rc = sqlite3_step(st);
    if ((rc & 0xff) != SQLITE_BUSY) return rc;
    m_versionMemo = VersionMemo();  // a read transaction begun again may see another schema
    if (m_victimError) return abandonTransaction(st);  // chosen while SQLite waited
    if (inTransaction()) {
      if (!restarted && restartReadTransaction(st)) {
        restarted = true;
        continue;
      }
      // written already, and the database it writes now was changed since this transaction read
      // it: it cannot go on without losing what it read, so it is rolled back, as a deadlock's victim
      if (rc == SQLITE_BUSY_SNAPSHOT) {
        m_victimError = 2;
        return abandonTransaction(st);
      }
    }
    // With m_victimError unset the time is simply over: the busy code goes back and is reported as
    // a lock timeout, with the transaction still open.
    if (!waitForLock(attempt)) return m_victimError ? abandonTransaction(st) : rc;
    // A reset keeps the bound values, so the statement can be stepped again without binding.
    sqlite3_reset(st);
  }
}

// Throws when SQLite will not let the database go, for instance while a result still reads it. The
// entry is removed after the detach has worked, so after a failure the list still agrees with the
// handle.
void Session::detach(Attachment& a) {
  forgetStatements();  // kept statements may name the database
  trusted(QStringLiteral("DETACH DATABASE %1").arg(quoteIdent(a.schema)));
  // The argument usually refers to the very entry being erased, so its name is copied before the
  // elements move.
  const QString name = a.name;
  m_attached.erase(std::remove_if(m_attached.begin(), m_attached.end(),
                                  [&](const Attachment& x) { return x.name.compare(name, Qt::CaseInsensitive) == 0; }),
                   m_attached.end());
}

// Gives the schema by which SQL can name a database, attaching its file on first use. The name is
// trimmed and compared without regard to case; errors carry the server's numbers for unknown,
// offline, missing or damaged databases. The schema is pinned, so a later database of the same
// statement cannot push it out.
QString Session::schemaOf(const QString& databaseIn) {
  const QString database = databaseIn.trimmed();
  if (database.isEmpty()) throw serverError(102, QStringLiteral("Incorrect syntax near ''."));
  if (m_desktop) {
    if (database.compare(m_current, Qt::CaseInsensitive) == 0) return QStringLiteral("main");
    throw unsupported(QStringLiteral("Outra base de dados ('%1') num ficheiro de dados").arg(database));
  }
  if (database.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0) return QStringLiteral("main");
  if (database.compare(QLatin1String("tempdb"), Qt::CaseInsensitive) == 0) return QStringLiteral("temp");
  if (Attachment* a = attachment(database)) {
    a->lastUse = ++m_useCounter;
    m_pinned.insert(lowered(a->schema));
    return a->schema;
  }
  // the lock first, then the catalog: a detach, restore or change of state in any process either
  // ended before (and the catalog says so) or waits for this session to let the database go
  auto lock = std::shared_ptr<FileLock>(m_server->databaseLock(database));
  if (!lock->tryShared()) {
    // Here the catalog is read just to choose the message: a name it does not have gives 911, one
    // it has is being detached or restored and gives 927.
    const std::optional<DbInfo> known = m_server->database(database);
    if (!known)
      throw serverError(911, QStringLiteral("Could not locate entry in sysdatabases for database '%1'. No entry found with that name. Make sure that the name is entered correctly.")
                                 .arg(database));
    throw serverError(927, QStringLiteral("Database '%1' cannot be opened. It is in the middle of a restore or a detach.").arg(known->name));
  }
  // Read under the lock, this entry cannot be overtaken by a detach or a change of state, and it
  // is the one used from here on.
  const std::optional<DbInfo> info = m_server->database(database);
  if (!info)
    throw serverError(911, QStringLiteral("Could not locate entry in sysdatabases for database '%1'. No entry found with that name. Make sure that the name is entered correctly.")
                               .arg(database));
  if (info->option(QStringLiteral("offline")))
    throw serverError(942, QStringLiteral("Database '%1' cannot be opened because it is offline.").arg(info->name));
  if (inTransaction())
    throw unsupported(QStringLiteral("Abrir a base de dados '%1' dentro de uma transacção (abra-a antes de BEGIN TRANSACTION)").arg(info->name));
  const QString path = info->dataPath();
  if (path.isEmpty() || !QFileInfo(path).isFile())
    throw serverError(5120, QStringLiteral("Unable to open the physical file \"%1\". Operating system error 2: o ficheiro não existe.")
                                .arg(QDir::toNativeSeparators(path)));
  if (!isSqliteFile(path))
    throw serverError(5172, QStringLiteral("The header for file '%1' is not a valid database file header.").arg(QDir::toNativeSeparators(path)));
  // the library opens at most 10 databases beside master: the one used least recently gives way
  while (m_attached.size() >= 9) {
    Attachment* victim = nullptr;
    for (Attachment& a : m_attached) {
      if (a.name.compare(m_current, Qt::CaseInsensitive) == 0 || m_pinned.contains(a.schema.toLower())) continue;
      if (!victim || a.lastUse < victim->lastUse) victim = &a;
    }
    if (!victim) throw unsupported(QStringLiteral("Usar mais de 10 bases de dados na mesma instrução"));
    try {
      detach(*victim);
    } catch (const Error&) {
      // The detach failed before the entry was erased, so the pointer is still good. Pinning it
      // takes it out of the search, which is what lets the loop come to an end.
      victim->lastUse = ++m_useCounter;  // in use by a pending result: try the next one
      m_pinned.insert(victim->schema.toLower());
    }
  }
  // A database may bear a name SQLite keeps for itself: one called temp becomes the schema
  // qx$temp. Code that needs the schema must ask for it and not assume it equals the name.
  QString schema = info->name;
  if (schema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 || schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0 ||
      schema.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
    schema = QStringLiteral("qx$") + schema;
  // Kept as a lambda because it may run twice, with the repair of the text order in between. It
  // either leaves the schema attached and readable or throws with nothing attached.
  auto attach = [&] {
    TrustedScope t(m_trusted);
    sqlite3_stmt* st = nullptr;
    const QString sql = QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdent(schema));
    sqlite3_prepare16_v2(m_db, sql.utf16(), -1, &st, nullptr);
    const QString nativePath = QFileInfo(path).absoluteFilePath();
    // The path is bound as a value, so a quote in a folder's name needs no care. The length is in
    // bytes, two for each UTF-16 unit.
    sqlite3_bind_text16(st, 1, nativePath.utf16(), int(nativePath.size() * 2), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw serverError(5120, QStringLiteral("Unable to open the physical file \"%1\": %2.")
                                                       .arg(QDir::toNativeSeparators(path), lastMessage(m_db)));
    char* err = nullptr;
    // a cache of 32 MB: a long transaction (an import of many rows) writes its pages to the journal
    // at its commit rather than spilling them one by one on the way
    const QString check = QStringLiteral("SELECT count(*) FROM %1.sqlite_master; PRAGMA %1.journal_mode=WAL; PRAGMA %1.cache_size=-32768;").arg(quoteIdent(schema));
    // ATTACH succeeds without reading the file's header; the count over sqlite_master is what
    // makes SQLite read it and find a file that is no database.
    if (sqlite3_exec(m_db, check.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
      // The text is copied before the DETACH below, which would replace the handle's last message
      // with its own.
      const QString msg = err ? QString::fromUtf8(err) : lastMessage(m_db);
      sqlite3_free(err);
      sqlite3_exec(m_db, QStringLiteral("DETACH DATABASE %1").arg(quoteIdent(schema)).toUtf8().constData(), nullptr, nullptr, nullptr);
      throw serverError(5172, QStringLiteral("The header for file '%1' is not a valid database file header (%2).")
                                  .arg(QDir::toNativeSeparators(path), msg));
    }
  };
  attach();
  // a file without the server's text order has its indexes built again before anything reads them
  bool ordered = true;
  // A read-only database is left as it is, since rebuilding its indexes would write to the file.
  if (!info->option(QStringLiteral("read only"))) {
    TrustedScope t(m_trusted);
    ordered = hasTextOrder(m_db, schema);
    // The rebuild opens the file by its path, so this connection lets go of it first and attaches
    // it again afterwards.
    if (!ordered)
      sqlite3_exec(m_db, QStringLiteral("DETACH DATABASE %1").arg(quoteIdent(schema)).toUtf8().constData(), nullptr, nullptr, nullptr);
  }
  if (!ordered) {
    adoptTextOrder(path);
    attach();
  }
  // The entry keeps the shared lock, so for as long as the database is attached another process
  // cannot take it for a restore or a detach.
  Attachment a;
  a.name = info->name;
  a.schema = schema;
  a.path = path;
  a.dbid = info->dbid;
  a.lastUse = ++m_useCounter;
  a.readOnly = info->option(QStringLiteral("read only"));
  a.lock = lock;
  m_attached.push_back(a);
  m_pinned.insert(schema.toLower());
  return schema;
}

// Just records the name: the caller has already made sure through schemaOf that the database can
// be opened. The message is queued for takeInfoMessages.
void Session::setCurrent(const QString& database, bool message) {
  m_current = database;
  if (message)
    m_info << serverError(5701, QStringLiteral("Changed database context to '%1'.").arg(database), 0);
}

// Asks this session to let a database go, on behalf of someone who needs the file. True means it
// is not attached here, whether it was let go now or was not in use. False means it is current, in
// a transaction, still being read, or the session stayed busy for two seconds.
bool Session::release(const QString& database) {
  std::unique_lock<std::recursive_timed_mutex> lock(m_mutex, std::defer_lock);
  if (!lock.try_lock_for(std::chrono::milliseconds(2000))) return false;
  if (!m_db) return true;
  if (m_current.compare(database, Qt::CaseInsensitive) == 0) return false;
  Attachment* a = attachment(database);
  if (!a) return true;
  if (inTransaction()) return false;
  // Work left pending on keys may still read the database and would make the detach fail, so it is
  // completed first.
  finishKeyFills();
  try {
    detach(*a);
  } catch (const Error&) {
    return false;
  }
  return true;
}

// When the session stays busy for two seconds the answer is true: not knowing counts as in use, so
// the caller does not touch a file that may be open.
bool Session::uses(const QString& database) {
  std::unique_lock<std::recursive_timed_mutex> lock(m_mutex, std::defer_lock);
  if (!lock.try_lock_for(std::chrono::milliseconds(2000))) return true;
  return m_db && (m_current.compare(database, Qt::CaseInsensitive) == 0 || attachment(database));
}

QString Session::currentDatabase() {
  Lock lock(m_mutex);
  return m_current;
}

// The list is emptied by the swap, so a message is handed over once and a second call finds just
// what came since.
QList<Error> Session::takeInfoMessages() {
  Lock lock(m_mutex);
  QList<Error> out;
  out.swap(m_info);
  return out;
}

QVariant Session::lastIdentity() {
  Lock lock(m_mutex);
  return m_identity;
}

// Names the columns that identify a row: the primary key in its own order, else the columns of a
// full unique index, else an empty list. A name starting with # is looked up in temp, whatever
// catalog was given.
QStringList Session::keyColumns(const QString& catalog, const QString& table) {
  Lock lock(m_mutex);
  requireOpen();
  QString schema;
  if (table.startsWith('#')) schema = QStringLiteral("temp");
  else schema = schemaOf(catalog.trimmed().isEmpty() ? m_current : catalog);
  QStringList keys;
  TrustedScope t(m_trusted);
  {
    // pk is the column's place in the key, counted from 1, and 0 outside it. For a key (b, a) the
    // list is b, a, even if the table declares a first.
    Stmt st(m_db, QStringLiteral("SELECT name, pk FROM pragma_table_info(?, ?) WHERE pk > 0 ORDER BY pk"));
    st.bind(1, table).bind(2, schema);
    while (st.step()) keys << st.text(0);
  }
  if (!keys.isEmpty()) return keys;
  // Partial indexes are left out, as they say nothing about rows outside their condition. The loop
  // below keeps the last name read, so with the descending order the index with the lowest seq
  // wins.
  Stmt idx(m_db, QStringLiteral("SELECT name FROM pragma_index_list(?, ?) WHERE \"unique\" = 1 AND partial = 0 ORDER BY seq DESC"));
  idx.bind(1, table).bind(2, schema);
  QString unique;
  while (idx.step()) unique = idx.text(0);
  if (unique.isEmpty()) return keys;
  Stmt cols(m_db, QStringLiteral("SELECT name FROM pragma_index_info(?, ?) ORDER BY seqno"));
  cols.bind(1, unique).bind(2, schema);
  while (cols.step()) keys << cols.text(0);
  return keys;
}

// Finds the column SQLite numbers by itself, and on request lists the other columns an INSERT may
// name. An unknown table gives an empty answer and leaves the list untouched.
QString Session::identityColumn(const QString& schema, const QString& table, QStringList* others) {
  TrustedScope t(m_trusted);
  // Read from the schema SQLite keeps in memory, by preparing statements and never running them:
  // a read of the database inside a transaction would make this connection's next write fail at
  // once, rather than wait, while another connection holds the write lock.
  const QString target = quoteIdent(schema) + '.' + quoteIdent(table);
  // Tells whether SQLite would accept a statement. One asked for through keep belongs to the
  // caller, who must finalize it; otherwise it is finalized here.
  auto prepares = [&](const QString& sql, sqlite3_stmt** keep) {
    sqlite3_stmt* st = nullptr;
    const bool ok = sqlite3_prepare16_v2(m_db, sql.utf16(), int(sql.size() * 2), &st, nullptr) == SQLITE_OK && st;
    if (ok && keep) *keep = st;
    else sqlite3_finalize(st);
    return ok;
  };
  sqlite3_stmt* all = nullptr;
  if (!prepares(QStringLiteral("SELECT * FROM ") + target, &all)) return {};  // the statement itself will say why
  QString identity;
  QStringList cols;
  const QByteArray s = schema.toUtf8(), tb = table.toUtf8();
  for (int i = 0; i < sqlite3_column_count(all); ++i) {
    const QString name = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(all, i)));
    int autoinc = 0;
    sqlite3_table_column_metadata(m_db, s.constData(), tb.constData(), name.toUtf8().constData(), nullptr, nullptr,
                                  nullptr, nullptr, &autoinc);
    // Preparing an INSERT of this column alone is the test: SQLite refuses a generated column when
    // it compiles the statement. The NULL in it does no harm to a NOT NULL column, since
    // constraints are checked when a statement runs.
    if (autoinc) identity = name;
    // a computed column takes no value
    else if (others && prepares(QStringLiteral("INSERT INTO %1 (%2) VALUES (NULL)").arg(target, quoteIdent(name)), nullptr))
      cols << name;
  }
  sqlite3_finalize(all);
  if (others) *others = cols;
  return identity;
}

// Pairs each column's name with its declared type, in table order. A column declared without a
// type has an empty one, and a table that cannot be read gives an empty list.
ColumnTypes Session::columnTypes(const QString& schema, const QString& table) {
  TrustedScope t(m_trusted);
  // as identityColumn reads them: from the schema SQLite keeps, by a statement prepared, never run
  const QString sql = QStringLiteral("SELECT * FROM ") + quoteIdent(schema) + '.' + quoteIdent(table);
  sqlite3_stmt* all = nullptr;
  ColumnTypes types;
  if (sqlite3_prepare16_v2(m_db, sql.utf16(), int(sql.size() * 2), &all, nullptr) == SQLITE_OK && all)
    for (int i = 0; i < sqlite3_column_count(all); ++i)
      types << qMakePair(text16(sqlite3_column_name16(all, i)), QString::fromUtf8(sqlite3_column_decltype(all, i)));
  sqlite3_finalize(all);
  return types;
}

// One table at a time can be in this state, held as schema.table, so the caller must pass the
// schema and not the database's name.
bool Session::identityInsert(const QString& schema, const QString& table) {
  return m_identityInsert.compare(schema + '.' + table, Qt::CaseInsensitive) == 0;
}

// ---- statements ---------------------------------------------------------------------------------------

void Session::startClock(int seconds) {
  // The deadline is a fixed moment shared by the waits for locks and the progress callback, so
  // waiting and computing draw on the same time. Zero or less means no limit.
  m_clock = seconds > 0;
  if (m_clock) m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

void Session::stopClock() { m_clock = false; }

bool Session::timedOut() const { return m_clock && std::chrono::steady_clock::now() > m_deadline; }

// A non-zero answer makes SQLite stop the statement with SQLITE_INTERRUPT, which sqliteError
// reports as an expired query.
int Session::progress(void* self) { return static_cast<Session*>(self)->timedOut() ? 1 : 0; }

// SQLite calls this while it compiles a statement, once for each thing the statement would touch.
// A refusal leaves its text and number in the session, where sqliteError finds them when the
// prepare fails. The schemas a client may reach are those authorize() set just before.
int Session::authorizer(void* self, int action, const char* a1, const char* a2, const char* db, const char*) {
  auto* s = static_cast<Session*>(self);
  if (s->m_trusted) return SQLITE_OK;
  // After ALTER TABLE … ADD on a table with CHECK constraints (every text column has one) SQLite
  // checks the table's rows with quick_check and reloads its schema: its own steps, allowed once
  // the ALTER TABLE itself was.
  if (s->m_alterChecked) {
    const bool schemaTable = (action == SQLITE_READ || action == SQLITE_UPDATE) && a1 &&
                             qstricmp(a1, "sqlite_master") == 0;
    const bool quickCheck = (action == SQLITE_READ && a1 && qstricmp(a1, "pragma_quick_check") == 0) ||
                            (action == SQLITE_PRAGMA && a1 && qstricmp(a1, "quick_check") == 0);
    if (schemaTable || quickCheck) return SQLITE_OK;
  }
  switch (action) {
  case SQLITE_ATTACH:
  case SQLITE_DETACH:
  case SQLITE_PRAGMA:
    s->m_denied = QStringLiteral("Esta instrução não é permitida no servidor integrado.");
    s->m_deniedNative = 229;
    return SQLITE_DENY;
  default:
    break;
  }
  QString schema = db ? QString::fromUtf8(db) : QString();
  QString table;
  bool write = false;
  switch (action) {
  case SQLITE_READ:
    table = QString::fromUtf8(a1);
    break;
  case SQLITE_INSERT:
  case SQLITE_UPDATE:
  case SQLITE_DELETE:
  case SQLITE_CREATE_TABLE:
  case SQLITE_CREATE_VIEW:
  case SQLITE_DROP_TABLE:
  case SQLITE_DROP_VIEW:
  case SQLITE_CREATE_TRIGGER:
  case SQLITE_DROP_TRIGGER:
    table = QString::fromUtf8(a1);
    write = true;
    break;
  // For an index the first argument is the index's name and the second is its table, and the
  // checks below are about tables.
  case SQLITE_CREATE_INDEX:
  case SQLITE_DROP_INDEX:
    table = QString::fromUtf8(a2);
    write = true;
    break;
  // Here the schema comes in the first argument rather than in the usual place, so it is taken
  // from there.
  case SQLITE_ALTER_TABLE:
    schema = QString::fromUtf8(a1);
    table = QString::fromUtf8(a2);
    write = true;
    break;
  case SQLITE_REINDEX:
  case SQLITE_ANALYZE:
    write = true;
    break;
  default:
    return SQLITE_OK;
  }
  if (schema.isEmpty()) return SQLITE_OK;
  const QString lower = schema.toLower();
  // The server's own tables are answered as if they did not exist, in a form a client knows from a
  // mistyped name. In a desktop file such names have no special meaning.
  if (lower == QLatin1String("main") && !s->m_desktop && internalTables().contains(table.toLower())) {
    s->m_denied = QStringLiteral("Invalid object name '%1'.").arg(table);
    s->m_deniedNative = 208;
    return SQLITE_DENY;
  }
  if (lower == QLatin1String("temp")) return SQLITE_OK;
  // Names in main that begin with qx_ pass even when the statement's set does not hold main; the
  // internal ones were already refused above.
  if (!s->m_allowed.contains(lower) && !(lower == QLatin1String("main") && table.startsWith(QLatin1String("qx_")))) {
    s->m_denied = QStringLiteral("Invalid object name '%1'.").arg(table);
    s->m_deniedNative = 208;
    return SQLITE_DENY;
  }
  // The server's read-only state is enforced here, before the statement runs. sqlite_sequence is
  // passed over because SQLite writes it itself to number rows.
  if (write && table.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) != 0) {
    for (const Attachment& a : s->m_attached) {
      if (a.readOnly && a.schema.compare(schema, Qt::CaseInsensitive) == 0) {
        s->m_denied = QStringLiteral("Failed to update database \"%1\" because the database is read-only.").arg(a.name);
        s->m_deniedNative = 3906;
        return SQLITE_DENY;
      }
    }
  }
  // Set after the checks have passed, so a refused ALTER TABLE opens nothing. authorize() clears
  // it before the next statement.
  if (action == SQLITE_ALTER_TABLE) s->m_alterChecked = true;
  return SQLITE_OK;
}

// Turns SQLite's code and message into the error a SQL Server client expects. It must be called
// before the failed statement is finalized or reset, or the handle runs something else, because
// the message is read from the handle. The order matters: refusals, timeouts and deadlocks are
// known by state, the rest by the wording of the message.
Error Session::sqliteError(int rc, const QString& context) {
  const QString msg = m_db ? text16(sqlite3_errmsg16(m_db)) : QStringLiteral("sem ligação");
  const int code = rc & 0xff;
  auto schemaName = [&](const QString& s) { return databaseOfSchema(s); };
  // Compared with the full code, as the masked one would be that of read-only failures in general.
  if (rc == SQLITE_READONLY_DBMOVED) return takenFilesError();
  if (code == SQLITE_AUTH)
    return serverError(m_denied.isEmpty() ? 229 : m_deniedNative,
                       m_denied.isEmpty() ? QStringLiteral("Acesso negado pelo servidor integrado.") : m_denied);
  if (code == SQLITE_INTERRUPT) {
    Error e(Error::Timeout, QStringLiteral("Query timeout expired"), QStringLiteral("HYT00"), kSource);
    return e;
  }
  // Cleared as it is reported, so that the next failure is judged by its own code.
  if (m_victimError) {
    // the transaction was rolled back (abandonTransaction), as SQL Server rolls back a deadlock's
    // victim
    const bool snapshot = m_victimError == 2;
    m_victimError = 0;
    return serverError(1205, QStringLiteral("Transaction (Process ID %1) was deadlocked on lock resources with another process and has been"
                                            " chosen as the deadlock victim. Rerun the transaction.%2")
                                 .arg(m_spid)
                                 .arg(snapshot ? QStringLiteral(" (outra ligação alterou uma base de dados que esta transacção tinha lido e"
                                                                " vai alterar)")
                                               : QString()));
  }
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
    Error e(Error::Timeout, QStringLiteral("Lock request time out period exceeded: a base de dados está bloqueada por outra ligação (%1).").arg(msg),
            QStringLiteral("HYT00"), kSource);
    // The client sees a timeout like that of a slow query, with the same state; the number 1222 is
    // what tells that a lock was the cause.
    e.NativeError = 1222;
    return e;
  }
  long native = 0;
  // Functions registered on the handle can put an error number of their own into the message. Zero
  // means there was none, and the rules below are tried.
  const QString stripped = splitFunctionError(msg, &native);
  if (native) return serverError(native, stripped);
  struct Rule {
    const char* pattern;
    long native;
    std::function<QString(const QRegularExpressionMatch&)> text;
  };
  static const QString noTable = QStringLiteral("Invalid object name '%1'.");
  // The first rule that matches wins, so a narrow one must stand before a wide one: qx_length
  // comes before the general CHECK rule, or a text that is too long would be reported as 547
  // instead of 8152.
  const std::vector<Rule> rules = {
      {"^no such table: (?:([^.]+)\\.)?(.+)$", 208,
       [&](const QRegularExpressionMatch& m) {
         // The schema is turned into a database's name, shown when it is not the current one. With
         // Sales current on a server, "no such table: main.Orders" becomes Invalid object name
         // 'master..Orders'; for a table of Sales or tempdb the table's name stands alone.
         const QString schema = m.captured(1);
         const QString db = schema.isEmpty() ? QString() : schemaName(schema);
         if (db.isEmpty() || db.compare(m_current, Qt::CaseInsensitive) == 0 || db == QLatin1String("tempdb"))
           return noTable.arg(m.captured(2));
         return noTable.arg(db + QStringLiteral("..") + m.captured(2));
       }},
      {"^no such column: (.+)$", 207, [](const QRegularExpressionMatch& m) { return QStringLiteral("Invalid column name '%1'.").arg(m.captured(1)); }},
      {"^(?:table|view) \"?([^\"]+?)\"? already exists$", 2714,
       [](const QRegularExpressionMatch& m) { return QStringLiteral("There is already an object named '%1' in the database.").arg(m.captured(1)); }},
      {"^index (\\S+) already exists$", 1913,
       [](const QRegularExpressionMatch& m) { return QStringLiteral("There is already an index named '%1'.").arg(m.captured(1)); }},
      {"^UNIQUE constraint failed: (\\S+?)\\.(.+)$", 2627,
       [](const QRegularExpressionMatch& m) {
         return QStringLiteral("Violation of PRIMARY KEY or UNIQUE constraint. Cannot insert duplicate key in object '%1' (%2).")
             .arg(m.captured(1), m.captured(2));
       }},
      {"^NOT NULL constraint failed: (\\S+?)\\.(.+)$", 515,
       [](const QRegularExpressionMatch& m) {
         return QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; column does not allow nulls.")
             .arg(m.captured(2), m.captured(1));
       }},
      {"^CHECK constraint failed: qx_length$", 8152,
       [](const QRegularExpressionMatch&) { return QStringLiteral("String or binary data would be truncated."); }},
      {"^CHECK constraint failed: (.+)$", 547,
       [](const QRegularExpressionMatch& m) { return QStringLiteral("The statement conflicted with the CHECK constraint \"%1\".").arg(m.captured(1)); }},
      {"^FOREIGN KEY constraint failed$", 547,
       [](const QRegularExpressionMatch&) { return QStringLiteral("The statement conflicted with a FOREIGN KEY constraint."); }},
      {"^near \"(.+)\": syntax error$", 102,
       [](const QRegularExpressionMatch& m) { return QStringLiteral("Incorrect syntax near '%1'.").arg(m.captured(1)); }},
      {"^unrecognized token: \"(.*)\"$", 102,
       [](const QRegularExpressionMatch& m) { return QStringLiteral("Incorrect syntax near '%1'.").arg(m.captured(1)); }},
      {"^incomplete input$", 102, [](const QRegularExpressionMatch&) { return QStringLiteral("Incorrect syntax near the end of the statement."); }},
      {"(?:values were supplied|values for \\d+ columns)", 213,
       [](const QRegularExpressionMatch&) { return QStringLiteral("Insert Error: Column name or number of supplied values does not match table definition."); }},
      {"^ambiguous column name: (.+)$", 209,
       [](const QRegularExpressionMatch& m) { return QStringLiteral("Ambiguous column name '%1'.").arg(m.captured(1)); }},
      {"^misuse of aggregate", 147,
       [](const QRegularExpressionMatch&) { return QStringLiteral("An aggregate may not appear in the WHERE clause unless it is in a subquery contained in a HAVING clause or a select list."); }},
      {"^cannot commit - no transaction is active$", 3902,
       [](const QRegularExpressionMatch&) { return QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."); }},
      {"^cannot rollback - no transaction is active$", 3903,
       [](const QRegularExpressionMatch&) { return QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."); }},
      {"cannot reference objects in database", 4512,
       [](const QRegularExpressionMatch&) { return QStringLiteral("Uma vista que lê outra base de dados não é suportada pelo servidor integrado."); }},
      {"^(?:file is not a database|database disk image is malformed)", 5172,
       [&](const QRegularExpressionMatch&) { return QStringLiteral("A base de dados não é válida ou está danificada: %1.").arg(msg); }},
      {"^no such index: (.+)$", 3701,
       [](const QRegularExpressionMatch& m) { return QStringLiteral("Cannot drop the index '%1', because it does not exist or you do not have permission.").arg(m.captured(1)); }},
      {"^no such (?:view|trigger): (.+)$", 3701,
       [](const QRegularExpressionMatch& m) { return QStringLiteral("Cannot drop the object '%1', because it does not exist or you do not have permission.").arg(m.captured(1)); }},
      {"^duplicate column name: (.+)$", 2705,
       [](const QRegularExpressionMatch& m) { return QStringLiteral("Column names in each table must be unique. Column name '%1' is specified more than once.").arg(m.captured(1)); }},
      // SQLite's own limits on an expression's depth: SQL Server's error for a statement nested too deeply
      {"^(?:Expression tree is too large|parser stack overflow)", 191,
       [](const QRegularExpressionMatch&) {
         return QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller queries.");
       }},
      {"^object name reserved for internal use: (.+)$", 2714,
       [](const QRegularExpressionMatch& m) { return QStringLiteral("O nome '%1' está reservado pelo servidor integrado.").arg(m.captured(1)); }},
  };
  for (const Rule& r : rules) {
    const QRegularExpression re(QString::fromLatin1(r.pattern));
    const auto m = re.match(msg);
    if (m.hasMatch()) return serverError(r.native, r.text(m));
  }
  Q_UNUSED(context);
  // A message no rule knows goes out as it is with number 0. runStatement then records 50000 as
  // the last error, since 0 would look like success.
  return serverError(0, QStringLiteral("Erro do servidor integrado: %1").arg(msg));
}

// Must run before a statement is prepared, as the authorizer works from what it sets. The current
// database and temp are allowed along with the schemas the statement names.
void Session::authorize(const QSet<QString>& schemas) {
  const QString cur = schemaNameFor(m_current);
  // statements run one after another mostly touch the same schemas: the set is made again only
  // when they differ
  if (!m_allowedKnown || schemas != m_allowedFrom || cur != m_allowedCurrent) {
    m_allowed.clear();
    for (const QString& s : schemas) m_allowed.insert(lowered(s));
    if (!cur.isEmpty()) m_allowed.insert(lowered(cur));
    m_allowed.insert(QStringLiteral("temp"));
    m_allowedFrom = schemas;
    m_allowedCurrent = cur;
    m_allowedKnown = true;
  } else {
    m_allowedFrom = schemas;  // the same set, shared: the next statement of the same rewrite compares at once
  }
  // Cleared even when the set is reused: a refusal belongs to one statement, and an old one would
  // give its text to a later failure.
  m_denied.clear();
  m_deniedNative = 0;
  m_alterChecked = false;
}

// Binds values by the number in each parameter's name. A number outside the list is passed over
// and its parameter stays as it was, NULL in a statement just prepared. With kept, the numbers are
// read once and used again for later bindings of the same text.
void Session::bindAll(sqlite3_stmt* st, const QVariantList& params, std::vector<int>* kept) {
  if (kept && !kept->empty()) {
    // the statement's parameters as read the first time it was bound (its text has not changed)
    for (size_t i = 0; i < kept->size(); ++i) {
      const int index = (*kept)[i];
      if (index >= 1 && index <= params.size()) bindVariant(st, int(i) + 1, params[index - 1]);
    }
    return;
  }
  const int n = sqlite3_bind_parameter_count(st);
  if (kept) kept->assign(size_t(n), 0);
  for (int i = 1; i <= n; ++i) {
    // "?N" names parameter N (read without a copy: every row of a copy binds its values)
    const char* name = sqlite3_bind_parameter_name(st, i);
    int index = i;
    // The digits after the first character are read by hand: "?12" gives 1, then 12. A name with
    // another character in it gives 0, which matches no value, and a long run of digits is stopped
    // before it can overflow. A plain ? has no name and keeps its position.
    if (name) {
      index = 0;
      for (const char* c = name + 1; *c; ++c) {
        if (*c < '0' || *c > '9' || index > 100000) {
          index = 0;
          break;
        }
        index = index * 10 + (*c - '0');
      }
    }
    if (kept) (*kept)[size_t(i - 1)] = index;
    if (index >= 1 && index <= params.size()) bindVariant(st, i, params[index - 1]);
  }
}

// Compiles a statement under the given schemas and binds its values. The caller owns what is
// returned and must finalize it; on failure nothing is left behind.
sqlite3_stmt* Session::prepare(const QString& sql, const QVariantList& params, const QSet<QString>& schemas) {
  authorize(schemas);
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare16_v2(m_db, sql.utf16(), int(sql.size() * 2), &st, nullptr);
  if (rc != SQLITE_OK) {
    // The error is built before the finalize, while the handle still holds the message of the
    // failed prepare.
    const Error e = sqliteError(rc);
    sqlite3_finalize(st);
    throw e;
  }
  bindAll(st, params);
  return st;
}

// Runs one statement of a batch and tells whether it gave something to show: rows, or a count. The
// pins are first cut back to the current database, so those of the statement before can give way,
// and are added to as the new statement's databases are resolved. Success sets the last error to
// 0, a failure to its number.
bool Session::runStatement(const Statement& st, const QVariantList& paramsIn, BatchResult& out, RewriteSlot* slot) {
  {
    // made again only when it holds another schema than the current one (each row of a copy
    // pins the same one)
    const QString cur = schemaNameFor(m_current);
    const QString pin = cur.isEmpty() ? QString() : lowered(cur);
    if (m_pinned.size() != (pin.isEmpty() ? 0 : 1) || (!pin.isEmpty() && !m_pinned.contains(pin))) {
      m_pinned.clear();
      if (!pin.isEmpty()) m_pinned.insert(pin);
    }
  }
  try {
    bool produced = false;
    if (isNativeStatement(st)) {
      produced = runNative(st, paramsIn, out);
    } else {
      // a statement run by its shape: the parameters are its literals' values
      const std::vector<ShapeLiteral>& literals = out.literals();
      // What was remembered about the schema's version holds for this statement alone and is
      // dropped on every way out, errors included.
      struct Memo {
        VersionMemo& m;
        ~Memo() { m = VersionMemo(); }
      } memo{m_versionMemo};
      m_versionMemo.on = inTransaction();
      Translation tr = literals.empty() ? rewrite(st, slot) : rewriteShape(st, slot, literals);
      // only one statement that changes no schema keeps the version read for it
      if (tr.sql.size() != 1 || tr.schemaChange || !tr.intoTable.isEmpty()) m_versionMemo = VersionMemo();
      const QVariantList literalValues = literals.empty() ? QVariantList() : literalParams(tr, literals);
      const QVariantList& params = literals.empty() ? paramsIn : literalValues;
      // A rewrite may leave nothing to run. That counts as done without a result, and the batch
      // goes on.
      if (tr.sql.isEmpty()) return false;
      // SQLite refuses to drop or alter a table while other statements are reading, so the rows
      // still open are read into memory first. The result being filled now is left out.
      if (tr.schemaChange) {
        drainResults(&out);
        schemaChanged();
      }
      if (!tr.intoTable.isEmpty()) {
        produced = selectInto(tr, params, out);
      } else {
        // One statement may become several in SQLite. The savepoint makes them succeed or fail
        // together, as the client sees a single statement.
        const bool several = tr.sql.size() > 1;
        // A single statement that changes no schema comes from the kept ones and goes back there
        // when it is done; the others are compiled for this use.
        const bool keep = !several && !tr.schemaChange;
        if (several) trusted(QStringLiteral("SAVEPOINT qx_statement"));
        try {
          for (int k = 0; k < tr.sql.size(); ++k) {
            sqlite3_stmt* s = keep ? acquireStatement(tr.sql.at(k), params, tr.schemas, true) : prepare(tr.sql.at(k), params, tr.schemas);
            const int rc = stepWaiting(s, tr.writeSchemas);
            const bool last = k == tr.sql.size() - 1;
            // The last statement gives rows, so it is handed over open with its first row already
            // stepped. From here the result owns it and releases it.
            if (last && sqlite3_column_count(s) > 0) {
              if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                const Error e = sqliteError(rc);
                releaseStatement(s);
                throw e;
              }
              out.setStatement(s, tr, rc == SQLITE_DONE);
              produced = true;
              break;
            }
            // Rows of a statement that is not the last are stepped over without being read. It
            // still has to reach its end, or its work would be incomplete.
            int r = rc;
            while (r == SQLITE_ROW) r = sqlite3_step(s);
            if (r != SQLITE_DONE) {
              const Error e = sqliteError(r);
              releaseStatement(s);
              throw e;
            }
            const qint64 changes = sqlite3_changes64(m_db);
            releaseStatement(s);
            if (last) {
              // With NOCOUNT on, the number is still kept in m_rowcount, but the statement counts
              // as having produced nothing and the batch moves on to the next.
              m_rowcount = tr.countsRows ? changes : 0;
              if (!tr.insertTable.isEmpty()) trackIdentity(tr, changes);
              if (tr.countsRows && !m_nocount) {
                out.setCount(changes);
                produced = true;
              }
            }
          }
          if (several) trusted(QStringLiteral("RELEASE qx_statement"));
        } catch (...) {
          if (several) {
            try {
              // ROLLBACK TO undoes the work but leaves the savepoint standing, so it takes the
              // RELEASE as well to remove it. If the whole transaction is already gone these fail
              // too, and the inner catch keeps that from hiding the first error.
              trusted(QStringLiteral("ROLLBACK TO qx_statement"));
              trusted(QStringLiteral("RELEASE qx_statement"));
            } catch (...) {
            }
          }
          throw;
        }
      }
    }
    m_lastError = 0;
    return produced;
  } catch (const Error& e) {
    m_lastError = e.NativeError ? e.NativeError : 50000;
    throw;
  }
}

// SQLite has a last row number even for tables without an identity column, so the column is looked
// for first. Without one, or when no row went in, the last identity becomes null rather than
// keeping an older value.
void Session::trackIdentity(const Translation& tr, qint64 changes) {
  const QString id = knownIdentityColumn(tr.insertSchema, tr.insertTable, nullptr);
  if (id.isEmpty() || changes <= 0) {
    m_identity = QVariant();
    return;
  }
  m_identity = QVariant(qlonglong(sqlite3_last_insert_rowid(m_db)));
}

// Runs the query twice: one step shows its columns and first row, from which the table is made,
// and then INSERT ... SELECT fills it. Creation and filling share a savepoint, so a failure leaves
// no table behind.
bool Session::selectInto(const Translation& tr, const QVariantList& params, BatchResult& out) {
  const QString target = (tr.intoTemp ? QStringLiteral("temp") : quoteIdent(tr.intoSchema)) + '.' + quoteIdent(tr.intoTable);
  {
    TrustedScope t(m_trusted);
    Stmt exists(m_db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE")
                          .arg(tr.intoTemp ? QStringLiteral("temp") : quoteIdent(tr.intoSchema)));
    exists.bind(1, tr.intoTable);
    if (exists.step())
      throw serverError(2714, QStringLiteral("There is already an object named '%1' in the database.").arg(tr.intoTable));
  }
  // the new table's columns take the types of the query's columns
  sqlite3_stmt* s = prepare(tr.sql[0], params, tr.schemas);
  const int rc = stepWaiting(s, tr.writeSchemas);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    const Error e = sqliteError(rc);
    sqlite3_finalize(s);
    throw e;
  }
  QStringList defs;
  QSet<QString> seen;
  const int n = sqlite3_column_count(s);
  // A column's type comes from its declaration, else from the rewriter's hint, else from the value
  // in the first row, else it is nvarchar(4000). Without hints, SELECT 1 AS a, 'x' AS b gives a
  // int and b nvarchar(4000). An empty result has no value to go by and takes the last choice.
  for (int i = 0; i < n; ++i) {
    const QString name = text16(sqlite3_column_name16(s, i));
    const bool unnamed = i < tr.hints.size() && tr.hints[i].unnamed;
    if (name.isEmpty() || unnamed) {
      sqlite3_finalize(s);
      throw serverError(1038, QStringLiteral("An object or column name is missing or empty. For SELECT INTO statements, verify each column has a name."));
    }
    if (seen.contains(name.toLower())) {
      sqlite3_finalize(s);
      throw serverError(2705, QStringLiteral("Column names in each table must be unique. Column name '%1' is specified more than once.").arg(name));
    }
    seen.insert(name.toLower());
    QString decl = QString::fromUtf8(sqlite3_column_decltype(s, i));
    if (decl.isEmpty() && i < tr.hints.size() && !tr.hints[i].typeName.isEmpty()) decl = declaredType(tr.hints[i].typeName, dialect());
    if (decl.isEmpty() && rc == SQLITE_ROW) {
      switch (sqlite3_column_type(s, i)) {
      case SQLITE_INTEGER: decl = QStringLiteral("int"); break;
      case SQLITE_FLOAT: decl = QStringLiteral("float"); break;
      case SQLITE_BLOB: decl = QStringLiteral("image"); break;
      default: decl = QStringLiteral("nvarchar(4000)"); break;
      }
    }
    if (decl.isEmpty()) decl = QStringLiteral("nvarchar(4000)");
    const AdoType a = adoTypeOf(decl);
    if (a.type == adInteger && decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) decl = QStringLiteral("int");
    QString def = quoteIdent(name) + ' ' + decl;
    // Text columns are given the case-insensitive order unless their declaration already names
    // one, so comparisons in the new table ignore case.
    if (isTextType(a.type) && !decl.contains(QLatin1String("collate"), Qt::CaseInsensitive)) def += QStringLiteral(" COLLATE NOCASE");
    defs << def;
  }
  // The trial read is closed before the table is created; left open, it would hold its place in
  // the source during the change of schema.
  sqlite3_finalize(s);
  trusted(QStringLiteral("SAVEPOINT qx_into"));
  try {
    QSet<QString> schemas = tr.schemas;
    // The target's schema may not appear in the query, so it is added or the authorizer would
    // refuse the CREATE TABLE.
    schemas.insert(tr.intoSchema);
    sqlite3_stmt* c = prepare(QStringLiteral("CREATE TABLE %1 (%2)").arg(target, defs.join(QStringLiteral(", "))), {}, schemas);
    int r = sqlite3_step(c);
    sqlite3_finalize(c);
    if (r != SQLITE_DONE) throw sqliteError(r);
    sqlite3_stmt* ins = prepare(QStringLiteral("INSERT INTO %1 %2").arg(target, tr.sql[0]), params, schemas);
    r = sqlite3_step(ins);
    const qint64 changes = sqlite3_changes64(m_db);
    if (r != SQLITE_DONE) {
      const Error e = sqliteError(r);
      sqlite3_finalize(ins);
      throw e;
    }
    sqlite3_finalize(ins);
    trusted(QStringLiteral("RELEASE qx_into"));
    m_rowcount = changes;
    if (!m_nocount) {
      out.setCount(changes);
      return true;
    }
    return false;
  } catch (...) {
    try {
      trusted(QStringLiteral("ROLLBACK TO qx_into"));
      trusted(QStringLiteral("RELEASE qx_into"));
    } catch (...) {
    }
    throw;
  }
}

// Reads what remains of the open results into memory and closes their statements, so that a change
// of schema or a rollback cannot cut them off. Nothing is lost to the client, at the cost of
// holding the rows. The exception is the result being filled by the caller.
void Session::drainResults(BatchResult* except) {
  finishKeyFills();
  for (BatchResult* r : std::vector<BatchResult*>(m_results))
    if (r != except && r->statement()) r->drain();
}

void Session::unregisterResult(BatchResult* r) { m_results.erase(std::remove(m_results.begin(), m_results.end(), r), m_results.end()); }

// Literals are gathered just when no parameters were given, so that statements differing in their
// constants can share one rewrite. The markers in the text and the values given must agree in
// number, which is checked before anything runs. The first statement that gives a result has run
// when this returns.
std::unique_ptr<StatementResult> Session::execute(const QString& sql, const QVariantList& params, int timeout) {
  Lock lock(m_mutex);
  requireOpen();
  int count = 0;
  std::vector<ShapeLiteral> literals;
  std::shared_ptr<const ParsedBatch> batch = parseStatements(sql, &count, params.isEmpty() ? &literals : nullptr);
  if (!m_fillingKeys.empty() && mayWrite(*batch)) finishKeyFills();
  if (count != params.size())
    throw serverError(0, QStringLiteral("A instrução tem %1 marcador(es) de parâmetro '?' e foram dados %2 valor(es).").arg(count).arg(params.size()),
                      Error::Syntax);
  letGoOfTakenFiles();
  // variables live for one batch, as T-SQL's do
  m_vars.clear();
  auto result = std::make_unique<BatchResult>(this, std::move(batch), params, timeout, std::move(literals));
  // Registered before it starts, so that draining and closing can find it. If start() throws, the
  // result is destroyed on the way out and its destructor takes it off the list again.
  m_results.push_back(result.get());
  result->start();
  return result;
}

// ---- transactions ---------------------------------------------------------------------------------------

void Session::beginTrans(int level) {
  Lock lock(m_mutex);
  requireOpen();
  // Level 1 opens a real transaction; a deeper one is a savepoint, so level 2 is qx_level_2. If
  // SQL text has already opened a transaction, level 1 becomes a savepoint too, and the flag tells
  // commit and rollback not to end the outer one.
  if (level <= 1 && !inTransaction()) {
    trusted(QStringLiteral("BEGIN"));
    m_victim = false;
    m_level1Savepoint = false;
    m_userSavepoint = false;
  } else {
    trusted(QStringLiteral("SAVEPOINT qx_level_%1").arg(level));
    if (level <= 1) m_level1Savepoint = true;
  }
  m_apiLevel = level;
}

void Session::commitTrans(int level) {
  Lock lock(m_mutex);
  requireOpen();
  if (!inTransaction())
    throw serverError(3902, QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
  // The outermost level commits for good. Otherwise the release just folds the changes into the
  // transaction around it, which can still undo them.
  if (level <= 1 && !m_level1Savepoint) {
    commitWork();
    m_sqlTranCount = 0;
  } else {
    trusted(QStringLiteral("RELEASE qx_level_%1").arg(level));
  }
  m_apiLevel = std::max(0, level - 1);
}

// Undoes one level and leaves the ones around it open: level 2 goes back to level 1. The open
// results are drained first, as a rollback would end their reading.
void Session::rollbackTrans(int level) {
  Lock lock(m_mutex);
  requireOpen();
  if (!inTransaction() && m_victim) {
    // rolled back already as a deadlock's victim: each level the caller rolls back goes quietly
    m_apiLevel = std::max(0, level - 1);
    if (level <= 1) m_victim = false;
    return;
  }
  if (!inTransaction())
    throw serverError(3903, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
  drainResults(nullptr);
  if (level <= 1 && !m_level1Savepoint) {
    trusted(QStringLiteral("ROLLBACK"));
    m_sqlTranCount = 0;
  } else {
    // Going back to the savepoint keeps it on the stack; without the release, the next use of this
    // level would stack a second one of the same name.
    trusted(QStringLiteral("ROLLBACK TO qx_level_%1").arg(level));
    trusted(QStringLiteral("RELEASE qx_level_%1").arg(level));
  }
  m_apiLevel = std::max(0, level - 1);
}

// ---- results ----------------------------------------------------------------------------------------------

BatchResult::BatchResult(Session* s, std::shared_ptr<const ParsedBatch> batch, QVariantList params, int timeout,
                         std::vector<ShapeLiteral> literals)
    : m_s(s), m_batch(std::move(batch)), m_params(std::move(params)), m_literals(std::move(literals)), m_timeout(timeout) {}

// The session pointer is null once the session has closed, and then nothing is left to give back.
// Otherwise the lock is taken, since the session may be in use by another thread.
BatchResult::~BatchResult() {
  if (m_s) {
    Lock lock(m_s->mutex());
    finishStatement();
    m_s->unregisterResult(this);
    // The vector goes back to the session for the next batch to fill, which saves allocating its
    // storage again.
    if (m_s->m_scannedLiterals.empty()) m_s->m_scannedLiterals = std::move(m_literals);
  }
}

// Clears what belonged to the statement before. A count of -1 means that no count is known, which
// is different from 0 rows changed.
void BatchResult::resetCurrent() {
  finishStatement();
  m_rows = false;
  m_affected = -1;
  m_columns.clear();
  m_conv.clear();
  m_buffer.clear();
  m_pending = false;
  m_fetched = 0;
}

// A batch in which no statement gives a result is no failure: it ends with an empty, reset result.
bool BatchResult::start() {
  if (!runUntilResult()) resetCurrent();
  return true;
}

// Runs statements from m_next until one gives something to show. In a batch of a SET, an UPDATE
// and a SELECT, the first stop is the UPDATE's count, and nextResult() goes on with the SELECT.
// The text is not copied, so the batch must live as long as the result.
bool BatchResult::runUntilResult() {
  while (m_next < m_batch->statements.size()) {
    RewriteSlot* slot = &m_batch->rewrites[m_next];
    const Statement& st = m_batch->statements[m_next++];
    resetCurrent();
    // The time limit starts afresh for each statement and stops when it returns; rows fetched
    // afterwards are not timed.
    m_s->startClock(m_timeout);
    bool produced = false;
    try {
      produced = m_s->runStatement(st, m_params, *this, slot);
    } catch (...) {
      m_s->stopClock();
      // After an error the rest of the batch is skipped, so a later nextResult() does not carry on
      // past the failed statement.
      m_next = m_batch->statements.size();
      throw;
    }
    m_s->stopClock();
    if (produced) return true;
  }
  return false;
}

void BatchResult::setCount(qint64 n) {
  m_rows = false;
  m_affected = n;
}

// Takes rows made in memory rather than by a SQLite statement; fetch() serves them from the
// buffer. The values already have their types, so no conversion is set.
void BatchResult::setRows(QList<ColumnInfo> columns, std::deque<QVariantList> rows) {
  m_rows = true;
  m_columns = std::move(columns);
  for (QVariantList& r : rows)
    for (QVariant& v : r)
      if (v.typeId() == QMetaType::QDateTime) {
        // The date and time are kept and just the zone is replaced: 10:30 local becomes 10:30 UTC,
        // not a shifted hour. An invalid date becomes null.
        const QDateTime dt = v.toDateTime();
        v = dt.isValid() ? QVariant(QDateTime(dt.date(), dt.time(), Qt::UTC)) : QVariant();
      }
  m_buffer = std::move(rows);
  m_conv.assign(size_t(m_columns.size()), Conv::Auto);
}

// Describes the columns of a statement that has been stepped once, and takes the statement over.
// When done is false the first row is already there and m_pending makes the next read take it
// before stepping, or it would be lost.
void BatchResult::setStatement(sqlite3_stmt* stmt, const Translation& tr, bool done) {
  m_stmt = stmt;
  m_rows = true;
  m_pending = !done;
  sqlite3* db = m_s->handle();
  const int n = sqlite3_column_count(stmt);
  for (int i = 0; i < n; ++i) {
    ColumnInfo c;
    c.name = text16(sqlite3_column_name16(stmt, i));
    const QString origin = text16(sqlite3_column_origin_name16(stmt, i));
    const QString table = text16(sqlite3_column_table_name16(stmt, i));
    const QString schema = text16(sqlite3_column_database_name16(stmt, i));
    QString decl = QString::fromUtf8(sqlite3_column_decltype(stmt, i));
    const ColumnHint hint = i < tr.hints.size() ? tr.hints[i] : ColumnHint();
    // An expression without an alias gets a name from SQLite, often its own text. The server gives
    // such a column no name, so it is cleared.
    if (origin.isEmpty() && hint.unnamed) c.name.clear();
    if (decl.isEmpty() && !hint.typeName.isEmpty()) decl = hint.typeName;
    AdoType a = adoTypeOf(decl);
    Conv conv = Conv::Auto;
    if (a.type == 0) {
      // With no type from the declaration or the hint, the first row decides: 42 makes an integer
      // column, and 3000000000, above INT_MAX, a bigint one. Later rows are not looked at, and
      // without rows the column is text. The conversion stays Auto, so a later value of another
      // kind comes through in its own form.
      const int st = m_pending ? sqlite3_column_type(stmt, i) : SQLITE_NULL;
      switch (st) {
      case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(stmt, i);
        a.type = v >= INT_MIN && v <= INT_MAX ? adInteger : adBigInt;
        a.size = a.type == adInteger ? 4 : 8;
        a.fixed = true;
        break;
      }
      case SQLITE_FLOAT: a.type = adDouble; a.size = 8; a.fixed = true; a.precision = 15; break;
      case SQLITE_BLOB: a.type = adLongVarBinary; a.size = 2147483647; a.isLong = true; break;
      default: a.type = adVarWChar; a.size = 4000; break;
      }
    } else {
      // The reading rule is fixed here once for the column, because SQLite may store a different
      // kind of value in each row whatever the column declares.
      switch (a.type) {
      case adBoolean: conv = Conv::Bool; break;
      case adSmallInt: case adInteger: case adUnsignedTinyInt: case adTinyInt: conv = Conv::Int; break;
      case adBigInt: conv = Conv::BigInt; break;
      case adSingle: case adDouble: case adCurrency: case adNumeric: case adDecimal: conv = Conv::Double; break;
      case adDBTimeStamp: case adDate: conv = Conv::DateTime; break;
      case adDBDate: conv = Conv::Date; break;
      case adDBTime: conv = Conv::Time; break;
      case adBinary: case adVarBinary: case adLongVarBinary: conv = Conv::Binary; break;
      case adVariant: conv = Conv::Auto; break;
      default: conv = Conv::Text; break;
      }
    }
    c.type = a.type;
    c.definedSize = a.size;
    c.precision = a.precision;
    c.numericScale = a.scale;
    long attrs = 0;
    if (a.fixed) attrs |= adFldFixed;
    if (a.isLong) attrs |= adFldLong | adFldMayDefer;
    if (!table.isEmpty() && !origin.isEmpty()) {
      const QByteArray s8 = schema.toUtf8(), t8 = table.toUtf8(), o8 = origin.toUtf8();
      const char* dtype = nullptr;
      int notNull = 0, pk = 0, autoinc = 0;
      if (sqlite3_table_column_metadata(db, s8.constData(), t8.constData(), o8.constData(), &dtype, nullptr, &notNull, &pk,
                                        &autoinc) == SQLITE_OK) {
        // A column declared INTEGER as primary key stands for the row's number and cannot be null,
        // though SQLite does not report it as NOT NULL.
        const bool rowidAlias = pk && dtype && QByteArray(dtype).compare("INTEGER", Qt::CaseInsensitive) == 0;
        c.nullable = !notNull && !rowidAlias;
        c.autoIncrement = autoinc != 0;
      }
      c.baseCatalog = m_s->databaseOfSchema(schema);
      c.baseTable = table;
      c.baseColumn = origin;
      // A column traced to a table can be updated, save one SQLite numbers itself; for an
      // expression there is no table to tell.
      if (!c.autoIncrement) attrs |= adFldUpdatable;
    } else {
      attrs |= adFldUnknownUpdatable;
    }
    c.attributes = attrs;
    m_columns << c;
    m_conv.push_back(conv);
  }
  // An empty result needs no open statement: the columns are described by now, so it is released
  // and its locks go with it.
  if (done) {
    finishStatement();
    m_s->m_rowcount = 0;
  }
}

// The statement goes back to the session, which may keep it for reuse; without a session it is
// finalized here. Calling it again does nothing.
void BatchResult::finishStatement() {
  if (m_stmt) {
    if (m_s) m_s->releaseStatement(m_stmt);
    else sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
  }
  m_pending = false;
}

// Moves the rows still to come into the buffer, from where fetch() goes on without noticing. The
// row already stepped is taken first, or the order would change.
void BatchResult::drain() {
  if (!m_stmt) return;
  std::deque<QVariantList> rows;
  if (m_pending) {
    rows.push_back(readRow());
    m_pending = false;
  }
  while (stepRow()) rows.push_back(readRow());
  finishStatement();
  for (auto& r : rows) m_buffer.push_back(std::move(r));
}

// The statement is released while the session pointer is still set, since it goes back through the
// session. Afterwards fetch() and nextResult() answer false.
void BatchResult::detachSession() {
  finishStatement();
  m_buffer.clear();
  m_closed = true;
  m_s = nullptr;
}

bool BatchResult::stepRow() {
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) {
    m_s->m_rowcount = m_fetched + qint64(m_buffer.size());
    return false;
  }
  // The error is built before the statement is released, as the release can replace the handle's
  // message.
  const Error e = m_s->sqliteError(rc);
  finishStatement();
  throw e;
}

QVariantList BatchResult::readRow() {
  QVariantList row;
  readRow(row);
  return row;
}

// The values are written in place: a row list the caller reuses keeps its storage.
void BatchResult::readRow(QVariantList& out) {
  const int n = int(m_columns.size());
  // Resized when the length differs, so a caller that passes the same row again pays for no new
  // list.
  if (out.size() != n) out.resize(n);
  QVariant* values = out.data();
  for (int i = 0; i < n; ++i) {
    // `row << value` below sets the column's value in place
    struct Into {
      QVariant& v;
      Into& operator<<(QVariant&& x) {
        v = std::move(x);
        return *this;
      }
    } row{values[i]};
    // Asked before the value is read: fetching a number as text can convert it inside SQLite, and
    // the type reported afterwards would be undefined.
    const int t = sqlite3_column_type(m_stmt, i);
    if (t == SQLITE_NULL) {
      row << QVariant();
      continue;
    }
    auto asText = [&]() {
      // The text is fetched before its length, because this call makes the UTF-8 form whose bytes
      // the next one counts. With the length given, zero characters inside the text are kept.
      const char* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
      return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i));
    };
    // Gives the value as SQLite stores it, and is what the conversions fall back on: a value that
    // does not fit its column's type is passed on unchanged rather than lost.
    auto natural = [&]() -> QVariant {
      switch (t) {
      case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(m_stmt, i);
        return v >= INT_MIN && v <= INT_MAX ? QVariant(int(v)) : QVariant(qlonglong(v));
      }
      case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, i));
      case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, i)), sqlite3_column_bytes(m_stmt, i)));
      default: return QVariant(asText());
      }
    };
    switch (m_conv[size_t(i)]) {
    case Conv::Auto:
      row << natural();
      break;
    case Conv::Int:
      // Converting a double beyond the range of 64 bits is undefined in C++, and the limit lies
      // near 9.22e18. The test is written as a negation so that NaN, which fails every comparison,
      // is caught too.
      if (t == SQLITE_FLOAT && !(std::fabs(sqlite3_column_double(m_stmt, i)) < 9.2e18)) {
        row << natural();  // a number no integer holds stays what it is
      } else if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        // Fractions are cut off, so 3.7 reads as 3. A whole number too large for int, such as
        // 3000000000, comes back as a 64-bit value rather than wrapped.
        const qint64 v = t == SQLITE_INTEGER ? sqlite3_column_int64(m_stmt, i) : qint64(sqlite3_column_double(m_stmt, i));
        row << (v >= INT_MIN && v <= INT_MAX ? QVariant(int(v)) : QVariant(qlonglong(v)));
      } else {
        bool ok = false;
        const int v = asText().trimmed().toInt(&ok);
        row << (ok ? QVariant(v) : natural());
      }
      break;
    case Conv::BigInt:
      if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) row << QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
      else row << natural();
      break;
    case Conv::Bool:
      if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        // Whatever is not zero is true, and reading as a double keeps 0.5 true where an integer
        // would make it 0.
        row << QVariant(sqlite3_column_double(m_stmt, i) != 0);
      } else {
        const QString s = asText().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1")) row << QVariant(true);
        else if (s == QLatin1String("false") || s == QLatin1String("0")) row << QVariant(false);
        else row << natural();
      }
      break;
    case Conv::Double:
      if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        row << QVariant(sqlite3_column_double(m_stmt, i));
      } else {
        double d = 0;
        // A text that parseNumber does not accept stays text.
        row << (parseNumber(asText(), &d, nullptr, nullptr) ? QVariant(d) : natural());
      }
      break;
    case Conv::Text:
      // Text is written straight into the row's value. Numbers become text, floating ones with 15
      // significant digits, so the sum of 0.1 and 0.2 reads as 0.3 and not with the noise of its
      // last bits.
      if (t == SQLITE_TEXT) setUtf8Text(values[i], reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)), sqlite3_column_bytes(m_stmt, i));
      else if (t == SQLITE_INTEGER) row << QVariant(QString::number(sqlite3_column_int64(m_stmt, i)));
      else if (t == SQLITE_FLOAT) row << QVariant(QString::number(sqlite3_column_double(m_stmt, i), 'g', 15));
      else row << QVariant(QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(m_stmt, i)), sqlite3_column_bytes(m_stmt, i)));
      break;
    case Conv::Binary:
      if (t == SQLITE_BLOB) row << natural();
      else row << QVariant(asText().toUtf8());
      break;
    case Conv::DateTime:
    case Conv::Date:
    case Conv::Time: {
      // a database's date has no time zone: a wall-clock value, kept as a UTC date and time so that no
      // zone rule moves it. The server's own form is read from the bytes SQLite holds, without a text.
      const Conv conv = m_conv[size_t(i)];
      // The quick path is for text in the server's own form. A text it does not recognise falls
      // through to the general parser, and one that fails there too is given as it is.
      if (t == SQLITE_TEXT) {
        WallClock w;
        if (parseIsoDateTime(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)), sqlite3_column_bytes(m_stmt, i), &w)) {
          if (conv == Conv::Date) row << QVariant(QDate(w.year, w.month, w.day));
          else if (conv == Conv::Time) row << QVariant(QTime(w.hour, w.minute, w.second, w.msec));
          else row << QVariant(toDateTime(w));
          break;
        }
      }
      QDateTime dt;
      bool ok = false;
      if (t == SQLITE_TEXT) {
        ok = parseDateTime(asText(), 0, DateOrder::YMD, &dt);
      } else if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        const double v = sqlite3_column_double(m_stmt, i);
        // A whole number with eight digits in this range is read as year, month and day: 20240315
        // is 15 March 2024. It must be tested before the day count below, which would take it as
        // that many days.
        if (t == SQLITE_INTEGER && v >= 10000101 && v <= 99991231) ok = parseDateTime(QString::number(qint64(v)), 0, DateOrder::YMD, &dt);
        else {
          // Other numbers count days from 1 January 1900, with the time as the fraction: 1.5 is 2
          // January 1900 at 12:00.
          dt = QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(v * 86400000.0));
          ok = true;
        }
      }
      if (!ok) row << natural();
      else if (conv == Conv::Date) row << QVariant(dt.date());
      else if (conv == Conv::Time) row << QVariant(dt.time());
      else row << QVariant(dt);
      break;
    }
    }
  }
}

// Rows come from three places in a fixed order: the buffer, the row already stepped, then new
// steps. False means the end, or a result that is closed or has no rows; at the end the statement
// is released at once rather than when the result is closed.
bool BatchResult::fetch(QVariantList& row) {
  if (!m_s || m_closed || !m_rows) return false;
  Lock lock(m_s->mutex());
  if (!m_buffer.empty()) {
    row = std::move(m_buffer.front());
    m_buffer.pop_front();
    ++m_fetched;
    return true;
  }
  if (!m_stmt) return false;
  if (m_pending) {
    readRow(row);
    m_pending = false;
    ++m_fetched;
    return true;
  }
  if (stepRow()) {
    readRow(row);
    ++m_fetched;
    return true;
  }
  finishStatement();
  return false;
}

// Rows not yet read are dropped and the next statements of the batch run now, so errors of later
// statements come out of this call. When the batch is used up the result closes itself.
bool BatchResult::nextResult() {
  if (!m_s || m_closed) return false;
  Lock lock(m_s->mutex());
  finishStatement();
  if (runUntilResult()) return true;
  resetCurrent();
  m_closed = true;
  return false;
}

// Moving m_next to the end means that the statements not yet run will not run. This works after
// the session has closed too, since the batch belongs to the result.
void BatchResult::close() {
  if (m_s) {
    Lock lock(m_s->mutex());
    finishStatement();
  }
  m_buffer.clear();
  m_closed = true;
  m_next = m_batch->statements.size();
}

} // namespace qx::db::embedded
