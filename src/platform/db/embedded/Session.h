#pragma once
// A connection to the embedded server (or to a desktop database file): one SQLite handle whose
// main database is the server's master, with the session's other databases attached on demand.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <array>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/db/Backend.h"
#include "platform/db/embedded/ColumnValues.h"
#include "platform/db/embedded/Functions.h"
#include "platform/db/embedded/RewriteCache.h"
#include "platform/db/embedded/Rewriter.h"
#include "platform/db/embedded/Server.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qx::db::embedded {

class BatchResult;
class PreparedRun;

// Marks the server's own statements while it lives (the authorizer lets them through).
struct TrustedScope {
  bool& flag;
  bool saved;
  explicit TrustedScope(bool& f) : flag(f), saved(f) { flag = true; }
  ~TrustedScope() { flag = saved; }
  TrustedScope(const TrustedScope&) = delete;
  TrustedScope& operator=(const TrustedScope&) = delete;
};

class Session : public ConnectionBackend, public RewriteHost, public FunctionHost {
public:
  Session();
  ~Session() override;

  // ---- ConnectionBackend ----
  void open(const ConnectionString& cs, const QString& user, const QString& password, int connectionTimeoutSeconds) override;
  void close() override;
  bool isOpen() const override { return m_db != nullptr; }
  std::unique_ptr<StatementResult> execute(const QString& sql, const QVariantList& params, int commandTimeoutSeconds) override;
  void beginTrans(int level) override;
  void commitTrans(int level) override;
  void rollbackTrans(int level) override;
  QString currentDatabase() override;
  QList<Error> takeInfoMessages() override;
  QStringList keyColumns(const QString& catalog, const QString& table) override;
  QVariant lastIdentity() override;
  bool allowsConcurrentResults() const override { return true; }
  // A SELECT of one table with row ids, by its row ids (KeyedRead.cpp); nullptr for any other.
  std::unique_ptr<KeyedResult> openKeyed(const QString& sql, const QVariantList& params, int commandTimeoutSeconds) override;
  // A statement run many times (PreparedRun.cpp).
  std::unique_ptr<PreparedStatement> prepare(const QString& sql) override;

  // ---- RewriteHost ----
  Dialect dialect() const override { return m_desktop ? Dialect::Access : Dialect::TSql; }
  QString currentDatabaseName() const override { return m_current; }
  QString schemaOf(const QString& database) override;
  QString identityColumn(const QString& schema, const QString& table, QStringList* others) override;
  bool identityInsert(const QString& schema, const QString& table) override;
  ColumnTypes columnTypes(const QString& schema, const QString& table) override;

  // ---- FunctionHost ----
  DateOrder dateOrder() const override { return m_dateOrder; }
  bool sessionFunction(const QString& name, const QVariantList& args, QVariant* result, QString* error) override;

  // ---- for the server and for other sessions ----
  // Gives up a database this session has open but does not use (another session detaches or
  // restores it); false when the session uses it (its current database, a statement reading it,
  // a transaction).
  bool release(const QString& database);
  bool uses(const QString& database);
  // Keyed results whose row ids are still being read (KeyedRead.cpp): they read the rest before a
  // statement that may write, and before the session lets a database go.
  void keyedFilling(KeyedResult* k, bool filling);
  void finishKeyFills();
  static bool mayWrite(const ParsedBatch& batch);
  std::shared_ptr<Server> server() const { return m_server; }
  sqlite3* handle() const { return m_db; }
  QString login() const { return m_login; }
  int spid() const { return m_spid; }

  // ---- for results ----
  std::recursive_timed_mutex& mutex() { return m_mutex; }
  void unregisterResult(BatchResult* r);
  // Runs one statement of a batch into `out`; true when it gives a result (rows or a count).
  // `slot` keeps the statement's rewrites (a statement of a batch read through parseBatch).
  bool runStatement(const Statement& st, const QVariantList& params, BatchResult& out, RewriteSlot* slot = nullptr);
  // A prepared statement of a result that ends: kept for the next run of the same text, or finalized.
  void releaseStatement(sqlite3_stmt* st);
  // An SQLite failure made into the server's error.
  Error sqliteError(int rc, const QString& context = {});
  void startClock(int seconds);
  void stopClock();
  bool timedOut() const;

  // ---- catalog views and session functions (Catalog.cpp) ----
  QString schemaNameFor(const QString& database);  // the schema when open, else empty
  QString databaseOfSchema(const QString& schema) const;
  std::vector<QVariantList> catalogRows(const QString& view, const QString& database, const QVariant& idFilter);
  static int objectId(const QString& name);
  qint64 dataPages(const DbInfo& db, const DbFile& file, qint64* usedPages);

  // ---- databases whose files were taken from under the session (TakenFiles.cpp) ----
  // The error of a write the file layer refused (SQLITE_READONLY_DBMOVED), naming the database; the
  // session lets the database go before its next batch, so that its next use opens the files anew.
  Error takenFilesError();
  // Commits the open transaction; when a database it wrote had its files taken meanwhile, rolls it
  // back instead and fails with that error.
  void commitWork();

  // ---- statements read and rewritten before (RewriteCache.cpp) ----
  // The statements of a batch's text, read once and kept with their rewrites.
  std::shared_ptr<const ParsedBatch> parseBatch(const QString& sql, int* paramCount);

  // ---- INSERT … VALUES run by their shape (LiteralShapes.cpp) ----
  // As parseBatch; with `literals`, an INSERT … VALUES of literals gives the batch of its shape, its
  // literals marked (Token::slot), and their values in `literals` (left empty for any other batch).
  std::shared_ptr<const ParsedBatch> parseStatements(const QString& sql, int* paramCount, std::vector<ShapeLiteral>* literals);
  // parseStatements by the full reading (tokens, statements, the marking of VALUES).
  std::shared_ptr<const ParsedBatch> readStatements(const QString& sql, int* paramCount, std::vector<ShapeLiteral>* literals);
  // A shape's rewrite; where it fails, the statement's own text is rewritten for its own error.
  Translation rewriteShape(const Statement& st, RewriteSlot* slot, const std::vector<ShapeLiteral>& literals);
  // The parameters that stand for the literals: the values the literals give in the rewrite `tr`.
  // Throws the server's error of a value its column refuses.
  QVariantList literalParams(const Translation& tr, const std::vector<ShapeLiteral>& literals);
  double sqliteReal(const QString& text);
  double realAsWritten(double d);
  SqlType keptSqlType(const QString& declared);  // sqlTypeOf, kept
  QString lowered(const QString& text);          // toLower, the last few kept
  // A statement's rewrite: the kept one when the settings are the same and what it read still holds.
  Translation rewrite(const Statement& st, RewriteSlot* slot);
  // identityColumn, kept while the table's schema stays the same.
  QString knownIdentityColumn(const QString& schema, const QString& table, QStringList* others);
  QString keptIdentityColumn(const QString& schema, const QString& table, QStringList* others, qint64 version);
  // columnTypes, kept in the same way.
  ColumnTypes knownColumnTypes(const QString& schema, const QString& table);

private:
  friend class BatchResult;
  friend class PreparedRun;

// Marks the server's own statements while it lives (the authorizer lets them through).
struct TrustedScope {
  bool& flag;
  bool saved;
  explicit TrustedScope(bool& f) : flag(f), saved(f) { flag = true; }
  ~TrustedScope() { flag = saved; }
  TrustedScope(const TrustedScope&) = delete;
  TrustedScope& operator=(const TrustedScope&) = delete;
};
  struct Attachment {
    QString name;     // the database's name as the catalog holds it
    QString schema;   // SQLite schema name
    QString path;
    int dbid = 0;
    quint64 lastUse = 0;
    bool readOnly = false;
    std::shared_ptr<FileLock> lock;  // shared while the database is open here
  };

  void requireOpen() const;
  void openServer(const ConnectionString& cs, const QString& user, const QString& password, int timeout);
  void openDesktop(const ConnectionString& cs, int timeout);
  void setupHandle();
  void trusted(const QString& sql);
  Attachment* attachment(const QString& database);
  void detach(Attachment& a);
  void drainResults(BatchResult* except);
  bool inTransaction() const;
  void setCurrent(const QString& database, bool message);
  void trackIdentity(const Translation& tr, qint64 changes);
  bool selectInto(const Translation& tr, const QVariantList& params, BatchResult& out);
  sqlite3_stmt* prepare(const QString& sql, const QVariantList& params, const QSet<QString>& schemas);
  void authorize(const QSet<QString>& schemas);
  // `kept`: the parameter each of the statement's markers takes, read from their names the first
  // time and given back for the next bindings of the same statement.
  static void bindAll(sqlite3_stmt* st, const QVariantList& params, std::vector<int>* kept = nullptr);
  // rewrites and prepared statements kept (RewriteCache.cpp)
  RewriteSettings rewriteSettings();
  qint64 schemaVersion(const QString& schema);
  // The schema version under which identities and columns are kept; -1: not kept now.
  qint64 keptSchemaVersion(const QString& schema);
  // A rollback (of the transaction or to a savepoint) ran: what was kept of the schema goes.
  void rolledBack();
  void forgetKnownTables();  // the identities and columns kept go (a new epoch)
  // The versions of the schemas whose identities and columns a rewrite read (empty: one is not kept).
  SchemaVersions dependencyVersions(const RewriteDependencies& deps);
  static void rollbackHook(void* self);
  sqlite3_stmt* acquireStatement(const QString& sql, const QVariantList& params, const QSet<QString>& schemas, bool keep);
  void forgetStatements();
  // statements run many times (PreparedRun.cpp)
  qint64 runPrepared(PreparedRun& p, const QVariantList& params, int timeout);
  bool preparedHolds(const PreparedRun& p, const QVariantList& params);
  void armPrepared(PreparedRun& p, const QVariantList& params);
  void detachPreparedRuns();  // the session closes
  void schemaChanged();  // DDL ran: rewrites and prepared statements made again
  static int authorizer(void* self, int action, const char* a1, const char* a2, const char* db, const char* trigger);
  static int progress(void* self);

  // ---- waiting for other connections' locks ----
  // Steps a statement the first time, waiting for another connection's write lock as SQL Server
  // waits for a lock: until the time-out, or until this connection is a lock cycle's victim.
  // `writes` are the schemas the statement writes.
  int stepWaiting(sqlite3_stmt* st, const QSet<QString>& writes);
  // One more moment of a wait (false: give up: time-out, or chosen as a deadlock's victim).
  bool waitForLock(int attempt);
  void endWait();
  static int busyHandler(void* self, int count);
  QStringList heldWriteLocks();
  bool restartReadTransaction(sqlite3_stmt* st);
  // The transaction is given up (rolled back); the statement's error is 1205. `st` (when given) is
  // the statement that found it so.
  int abandonTransaction(sqlite3_stmt* st);
  QString noteTakenFiles(bool writtenOnly);
  void letGoOfTakenFiles();
  // Keeps the list of open savepoints after one of the server's own transaction statements.
  void noteTransactionStatement(const QString& sql, bool autocommitBefore);

  // native statements (Commands.cpp)
  bool runNative(const Statement& st, const QVariantList& params, BatchResult& out);
  bool cmdUse(const Statement& st);
  bool cmdExec(const Statement& st, const QVariantList& params, BatchResult& out);
  bool cmdSet(const Statement& st);
  bool cmdDeclare(const Statement& st, const QVariantList& params);
  bool cmdTransaction(const Statement& st);
  bool cmdDbcc(const Statement& st, BatchResult& out);
  bool cmdBackup(const Statement& st, const QVariantList& params);
  bool cmdRestore(const Statement& st, const QVariantList& params, BatchResult& out);
  bool cmdAlterDatabase(const Statement& st);
  bool cmdCreateDatabase(const Statement& st);
  bool cmdPrint(const Statement& st, const QVariantList& params);
  bool cmdRaiserror(const Statement& st, const QVariantList& params);
  QVariant evaluate(const std::vector<Token>& tokens, const QVariantList& params);
  void attachDatabase(const QString& name, const QString& data, const QString& log, bool singleFile);
  void detachDatabase(const QString& name);
  bool dbOption(const QString& database, const QString& option, const QVariant& value, BatchResult* out);
  void changePassword(const QString& oldPassword, const QString& newPassword, const QString& login);
  // The database for this session alone: every session of this process lets it go or says it is in
  // use, and no connection of any process has it open. Throws the in-use error of `what`
  // ("detach", "restore", "state").
  std::unique_ptr<FileLock> takeExclusive(const DbInfo& db, const QString& what);

  std::recursive_timed_mutex m_mutex;
  std::shared_ptr<Server> m_server;
  sqlite3* m_db = nullptr;
  bool m_desktop = false;
  QString m_desktopPath;
  QString m_login;
  QString m_current;
  int m_spid = 0;
  std::vector<Attachment> m_attached;
  quint64 m_useCounter = 0;
  QSet<QString> m_pinned;       // schemas the statement being prepared names
  QSet<QString> m_allowed;      // schemas the statement being prepared may touch
  QSet<QString> m_allowedFrom;  // what m_allowed was made of
  QString m_allowedCurrent;
  bool m_allowedKnown = false;
  QString m_denied;             // why the authorizer refused, for the error
  long m_deniedNative = 0;
  bool m_trusted = false;       // the server's own statements
  bool m_alterChecked = false;  // the statement being prepared is an ALTER TABLE the authorizer allowed
  int m_apiLevel = 0;           // transaction levels opened through BeginTrans
  int m_sqlTranCount = 0;       // BEGIN TRANSACTION written in SQL
  QVariant m_identity;
  qint64 m_rowcount = 0;
  long m_lastError = 0;
  QHash<QString, QVariant> m_vars;
  DateOrder m_dateOrder = DateOrder::DMY;
  QString m_language = QStringLiteral("Português");  // SET LANGUAGE; its date format is m_dateOrder's
  QList<Error> m_info;
  std::vector<BatchResult*> m_results;
  bool m_nocount = false;       // SET NOCOUNT
  QString m_identityInsert;     // "schema.table" with SET IDENTITY_INSERT ON
  bool m_level1Savepoint = false;  // BeginTrans opened its first level inside a BEGIN TRANSACTION
  bool m_userSavepoint = false;    // SAVE TRANSACTION written in SQL in the open transaction
  int m_busyMs = 30000;
  QStringList m_savepoints;        // open savepoints, outermost first (as their statements name them)
  bool m_txnBySavepoint = false;   // the transaction was begun by its first savepoint, not by BEGIN
  bool m_victim = false;           // rolled back as a deadlock's victim: the caller's own rollback is quiet
  int m_victimError = 0;           // the statement's answer: 1 a lock cycle, 2 data read meanwhile changed
  bool m_inStep = false;
  bool m_waiting = false;
  std::chrono::steady_clock::time_point m_waitStart, m_lastCheck;
  QSet<QString> m_stepWrites;
  std::unique_ptr<WaitRecord> m_waitRecord;
  std::chrono::steady_clock::time_point m_deadline;
  bool m_clock = false;
  RewriteCache m_rewrites;
  RewriteCache m_shapes;  // batches of INSERT … VALUES shapes, by shape
  RewriteCache m_scannedShapes;  // the same batches by the skeletons of their texts (LiteralScan.cpp)
  QString m_skeleton;            // the last scanned text's skeleton (its room reused)
  QString m_scannedHead;         // and its head (scanLiteralShape)
  std::vector<ShapeLiteral> m_scannedLiterals;  // a finished result's literals, given back for their room
  // the skeleton last found kept and its batch: a copy sends one row after another of the same one
  QString m_lastSkeleton;
  std::shared_ptr<const ParsedBatch> m_lastSkeletonBatch;
  QHash<QString, SqlType> m_declaredTypes;
  QList<QPair<int, QString>> m_slotTypesOf;  // literalParams' last converted slots, and their types
  std::vector<SqlType> m_slotTypes;
  std::array<std::pair<QString, QString>, 8> m_lowered;
  size_t m_nextLowered = 0;
  sqlite3_stmt* m_castReal = nullptr;
  struct KnownIdentity {
    qint64 version = -1;
    QString identity;
    QStringList others;
  };
  QHash<QString, KnownIdentity> m_identities;
  struct KnownColumns {
    qint64 version = -1;
    ColumnTypes types;
  };
  QHash<QString, KnownColumns> m_columnTypes;
  // Counts the changes of m_identities and m_columnTypes: while it and a schema's version stay the
  // same, what was read of that schema's tables reads the same again.
  quint64 m_knownEpoch = 0;
  struct LastIdentity {
    QString schema, table, identity;
    qint64 version = -1;
    quint64 epoch = 0;
  } m_lastIdentity;  // the last table asked for its identity alone (the same for every row written)
  QString m_lastVersionSchema;  // schemaVersion's last statement, by its schema as given
  sqlite3_stmt* m_lastVersionStatement = nullptr;
  QString m_lastStateSchema;  // keptSchemaVersion's last schema and its name for SQLite
  QByteArray m_lastStateName;
  // A schema's version read once for one statement run inside a transaction that holds the schema's
  // snapshot: only the session's own DDL changes it then, and the statement it serves runs none
  // (its rewrite's check and its identity's, before and after the step).
  struct VersionMemo {
    bool on = false;
    QString schema;
    qint64 version = -1;
  } m_versionMemo;
  struct KeptStatement {
    QString sql;
    QString context;  // the current database's schema when it was prepared
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
    quint64 lastUse = 0;
    std::vector<int> parameters;  // bindAll's reading of the markers
  };
  std::vector<KeptStatement> m_keptStatements;
  QHash<QString, sqlite3_stmt*> m_versionStatements;
  QStringList m_taken;  // databases whose files were taken, let go before the next batch
  std::vector<KeyedResult*> m_fillingKeys;
  std::vector<PreparedRun*> m_preparedRuns;
  // Changes whenever what a prepared run relied on may have changed (kept statements forgotten: a
  // schema changed, a database let go; a rollback): each run then takes the full path once.
  quint64 m_statementEpoch = 0;
};

// The results of one batch: statements run one after the other as the caller moves on.
class BatchResult : public StatementResult {
public:
  BatchResult(Session* s, std::shared_ptr<const ParsedBatch> batch, QVariantList params, int timeout,
              std::vector<ShapeLiteral> literals = {});
  ~BatchResult() override;

  bool isRowResult() const override { return m_rows; }
  const QList<ColumnInfo>& columns() const override { return m_columns; }
  bool fetch(QVariantList& row) override;
  qint64 recordsAffected() const override { return m_affected; }
  bool nextResult() override;
  void close() override;

  // ---- for the session ----
  bool start();
  void setCount(qint64 n);
  void setRows(QList<ColumnInfo> columns, std::deque<QVariantList> rows);
  void setStatement(sqlite3_stmt* stmt, const Translation& tr, bool done);
  void drain();           // reads the rest of the rows into memory and lets the statement go
  // Appends the first column of the rows left, as integers, `limit` rows at most (-1: all of them);
  // true when rows may be left.
  bool readKeys(std::vector<qint64>& out, qint64 limit);
  void detachSession();   // the session closed
  sqlite3_stmt* statement() const { return m_stmt; }
  const std::vector<ShapeLiteral>& literals() const { return m_literals; }

private:
  void resetCurrent();
  bool runUntilResult();
  bool stepRow();
  QVariantList readRow();
  void readRow(QVariantList& out);
  void finishStatement();

  enum class Conv { Auto, Int, BigInt, Bool, Double, Text, Binary, DateTime, Date, Time };
  Session* m_s;
  std::shared_ptr<const ParsedBatch> m_batch;
  size_t m_next = 0;
  QVariantList m_params;
  std::vector<ShapeLiteral> m_literals;  // the literals of a statement run by its shape
  int m_timeout;
  bool m_rows = false;
  qint64 m_affected = -1;
  QList<ColumnInfo> m_columns;
  std::vector<Conv> m_conv;
  sqlite3_stmt* m_stmt = nullptr;
  bool m_pending = false;  // a row read by the first step, not yet handed over
  std::deque<QVariantList> m_buffer;
  qint64 m_fetched = 0;
  bool m_closed = false;
};

} // namespace qx::db::embedded
