// Statements the data layer runs many times with new values (the INSERT of each row a record set
// adds). The first run takes the full path of a batch (read, rewritten, prepared, bound, run); it
// then keeps its rewrite and its own prepared statement, and each later run only checks that
// nothing the rewrite relied on has changed before it binds and steps:
//  - the session's kept statements were not forgotten (no DDL, no database let go) and nothing
//    was rolled back since (m_statementEpoch), the kept rewrites are of the same generation;
//  - the settings a rewrite is kept under (current database, date format, IDENTITY_INSERT);
//  - the schema version of each database the statement names, read again unless this
//    transaction holds that database's write lock (no other connection can change it then, and
//    this session's own DDL forgets the kept statements).
// Anything else, and any run where a check fails, takes the full path again: the same errors, the
// same identity, the same counts.

#include <sqlite3.h>

#include "platform/db/embedded/ServerError.h"
#include "platform/db/embedded/Session.h"

namespace qx::db::embedded {

using Lock = std::lock_guard<std::recursive_timed_mutex>;

class PreparedRun final : public PreparedStatement {
public:
  PreparedRun(Session* s, QString sql) : m_s(s), sql(std::move(sql)) {}
  ~PreparedRun() override {
    if (!m_s) return;
    Lock lock(m_s->mutex());
    release();
    auto& runs = m_s->m_preparedRuns;
    runs.erase(std::remove(runs.begin(), runs.end(), this), runs.end());
  }

  qint64 runCount(const QVariantList& params, int timeout) override {
    if (!m_s) throw Error(Error::NotOpen, QStringLiteral("A ligação ao servidor integrado está fechada."), {}, kSource);
    return m_s->runPrepared(*this, params, timeout);
  }

  void release() {
    sqlite3_finalize(stmt);
    stmt = nullptr;
    parameters.clear();
  }

  Session* m_s;
  const QString sql;
  // kept by the first full run (stmt null: not kept)
  sqlite3_stmt* stmt = nullptr;
  std::vector<int> parameters;  // bindAll's reading of the markers
  quint64 epoch = 0;
  quint64 generation = 0;
  RewriteSettings settings;
  int paramCount = 0;
  bool mayWrite = true;
  Translation tr;
  bool identity = false;  // the table it inserts into has an identity column
  struct Version {
    QByteArray schema;
    qint64 version = -1;
  };
  std::vector<Version> versions;
  QSet<QString> pinned;    // the databases the full run held on to
  bool running = false;
};

std::unique_ptr<PreparedStatement> Session::prepare(const QString& sql) {
  Lock lock(m_mutex);
  requireOpen();
  auto p = std::make_unique<PreparedRun>(this, sql);
  m_preparedRuns.push_back(p.get());
  return p;
}

void Session::detachPreparedRuns() {
  for (PreparedRun* p : m_preparedRuns) {
    p->release();
    p->m_s = nullptr;
  }
  m_preparedRuns.clear();
}

bool Session::preparedHolds(const PreparedRun& p, const QVariantList& params) {
  if (!p.stmt || p.epoch != m_statementEpoch || p.generation != m_rewrites.generation() || params.size() != p.paramCount)
    return false;
  if (int(m_dateOrder) != p.settings.dateOrder || m_current != p.settings.database ||
      m_identityInsert != p.settings.identityInsert)
    return false;
  for (const PreparedRun::Version& v : p.versions) {
    const int state = sqlite3_txn_state(m_db, v.schema.constData());
    if (state == SQLITE_TXN_WRITE) continue;
    // reading the version inside a transaction that has no snapshot of the database yet would take
    // one (see keptSchemaVersion): the full path reads what it needs without
    if (state < 0 || (state == SQLITE_TXN_NONE && inTransaction())) return false;
    if (schemaVersion(QString::fromUtf8(v.schema)) != v.version) return false;
  }
  return true;
}

// After a full run: keeps what the next runs need, where the statement is one the quick path
// runs exactly as the full one (a single statement SQLite runs as rewritten, that gives no rows).
void Session::armPrepared(PreparedRun& p, const QVariantList& params) {
  if (params.isEmpty() || !m_db) return;
  int count = 0;
  const std::shared_ptr<const ParsedBatch> batch = parseBatch(p.sql, &count);
  if (batch->statements.size() != 1 || count != params.size() || isNativeStatement(batch->statements[0])) return;
  Translation tr;
  try {
    tr = rewrite(batch->statements[0], &batch->rewrites[0]);
  } catch (const Error&) {
    return;
  }
  if (tr.sql.size() != 1 || tr.schemaChange || !tr.intoTable.isEmpty() || tr.query) return;
  // the versions of the databases it names, then the rewrite again: a schema changed after this
  // reading is seen at the next run
  QSet<QString> schemas = tr.schemas;
  if (!tr.insertSchema.isEmpty()) schemas.insert(tr.insertSchema);
  std::vector<PreparedRun::Version> versions;
  const bool transaction = inTransaction();
  for (const QString& schema : std::as_const(schemas)) {
    const QByteArray name = schema.toUtf8();
    const int state = sqlite3_txn_state(m_db, name.constData());
    if (state < 0 || (state == SQLITE_TXN_NONE && transaction)) return;
    const qint64 v = schemaVersion(schema);
    if (v < 0) return;
    versions.push_back({name, v});
  }
  try {
    Translation again = rewrite(batch->statements[0], &batch->rewrites[0]);
    if (again.sql != tr.sql || again.schemas != tr.schemas || again.insertSchema != tr.insertSchema) return;
    tr = std::move(again);
  } catch (const Error&) {
    return;
  }
  const bool identity = !tr.insertTable.isEmpty() && !knownIdentityColumn(tr.insertSchema, tr.insertTable, nullptr).isEmpty();
  sqlite3_stmt* st = nullptr;
  try {
    st = prepare(tr.sql[0], {}, tr.schemas);
  } catch (const Error&) {
    return;
  }
  if (sqlite3_column_count(st) != 0) {
    sqlite3_finalize(st);
    return;
  }
  p.release();
  p.stmt = st;
  p.epoch = m_statementEpoch;
  p.generation = m_rewrites.generation();
  p.settings = rewriteSettings();
  p.paramCount = count;
  p.mayWrite = mayWrite(*batch);
  p.tr = std::move(tr);
  p.identity = identity;
  p.versions = std::move(versions);
  p.pinned = m_pinned;
}

qint64 Session::runPrepared(PreparedRun& p, const QVariantList& params, int timeout) {
  Lock lock(m_mutex);
  requireOpen();
  if (p.running || !preparedHolds(p, params)) {
    // the full path, as execute runs the text; what it leaves is kept for the next runs
    if (!p.running) p.release();
    qint64 total = -1;
    {
      auto result = execute(p.sql, params, timeout);
      total = drainCounts(*result);
    }
    if (!p.running) armPrepared(p, params);
    return total;
  }
  // as execute and runStatement do for a batch of this one statement
  if (!m_fillingKeys.empty() && p.mayWrite) finishKeyFills();
  letGoOfTakenFiles();
  m_vars.clear();
  if (m_pinned != p.pinned) m_pinned = p.pinned;
  const Translation& tr = p.tr;
  for (Attachment& a : m_attached)
    if (tr.schemas.contains(a.schema)) a.lastUse = ++m_useCounter;
  startClock(timeout);
  p.running = true;
  struct Done {
    Session* s;
    PreparedRun& p;
    ~Done() {
      s->stopClock();
      p.running = false;
      if (p.stmt) {
        sqlite3_reset(p.stmt);
        sqlite3_clear_bindings(p.stmt);
      }
    }
  } done{this, p};
  try {
    authorize(tr.schemas);
    bindAll(p.stmt, params, &p.parameters);
    int rc = stepWaiting(p.stmt, tr.writeSchemas);
    while (rc == SQLITE_ROW) rc = sqlite3_step(p.stmt);
    if (rc != SQLITE_DONE) throw sqliteError(rc);
    const qint64 changes = sqlite3_changes64(m_db);
    m_rowcount = tr.countsRows ? changes : 0;
    if (!tr.insertTable.isEmpty())
      m_identity = p.identity && changes > 0 ? QVariant(qlonglong(sqlite3_last_insert_rowid(m_db))) : QVariant();
    m_lastError = 0;
    return tr.countsRows && !m_nocount ? changes : -1;
  } catch (const Error& e) {
    m_lastError = e.NativeError ? e.NativeError : 50000;
    throw;
  }
}

} // namespace qx::db::embedded
