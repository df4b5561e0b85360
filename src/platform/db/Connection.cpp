/*
 * Carries ADO-style calls to the one engine that createBackend picks when the connection opens.
 * Statements go through run, runKeyed or runCount, which first finish reading recordsets the
 * engine cannot keep open beside a new statement, then clear the error list and gather the
 * server's messages into it. An engine failure is recorded there and raised again by fail, which
 * also fills the program's current error. Open recordsets register themselves by pointer, so that
 * Close and drainPending can reach them.
 */
#include "platform/db/Connection.h"

#include "platform/db/Backends.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Err.h"

namespace qx::db {

// The program's error is filled before the throw, so a handler that reads vb::Err instead of the
// exception finds the same number, text and source.
void raise(const Error& e) {
  vb::Err().Set(e.Number, e.Description, e.Source);
  throw e;
}

namespace {
const QString closedText() { return QStringLiteral("A operação não é permitida com a ligação fechada."); }
}

Connection::Connection() = default;

Connection::~Connection() {
  try {
    Close();
  } catch (...) {
  }
}

void Connection::fail(const Error& e) { raise(e); }

void Connection::Open(const QString& connectionString, const QString& user, const QString& password) {
  if (m_backend && m_backend->isOpen())
    fail(Error(Error::NotAllowed, QStringLiteral("A operação não é permitida com a ligação aberta.")));
  if (!connectionString.isEmpty()) m_connectionString = connectionString;
  m_errors.clear();
  try {
    const auto cs = qx::db::ConnectionString::parse(m_connectionString);
    auto backend = createBackend(cs);
    backend->open(cs, user, password, m_connectionTimeout);
    // The backend becomes the connection's own after open has succeeded. A failed attempt
    // therefore leaves State closed, and the catch below also drops a closed backend kept from
    // before.
    m_backend = std::move(backend);
    m_transactionLevel = 0;
    collectInfoMessages();
  } catch (const Error& e) {
    m_backend.reset();
    m_errors.append(e);
    fail(e);
  }
}

void Connection::Close() {
  // The loop runs over a copy because detach unregisters the recordset, which changes m_recordsets
  // during the walk.
  for (Recordset* rs : QList<Recordset*>(m_recordsets)) rs->detach();
  m_recordsets.clear();
  if (!m_backend) return;
  // Moving the backend out first makes the connection closed even when the engine's close throws.
  auto backend = std::move(m_backend);
  m_transactionLevel = 0;
  backend->close();  // an open transaction is rolled back by the engine
}

long Connection::State() const { return m_backend && m_backend->isOpen() ? adStateOpen : adStateClosed; }

ConnectionBackend& Connection::backend() {
  if (!m_backend || !m_backend->isOpen()) fail(Error(Error::NotOpen, closedText()));
  return *m_backend;
}

void Connection::collectInfoMessages() {
  if (!m_backend) return;
  const auto msgs = m_backend->takeInfoMessages();
  for (const auto& m : msgs) {
    m_errors.append(m);
    if (InfoMessage) InfoMessage(m);
  }
}

void Connection::registerRecordset(Recordset* rs) {
  if (!m_recordsets.contains(rs)) m_recordsets.append(rs);
}

void Connection::unregisterRecordset(Recordset* rs) { m_recordsets.removeAll(rs); }

void Connection::drainPending(bool force) {
  // Without force, an engine that allows concurrent results needs no draining. Otherwise FetchAll
  // moves the unread rows into the recordsets' own buffers, where they stay readable after the
  // next statement.
  if (!m_backend || (!force && m_backend->allowsConcurrentResults())) return;
  for (Recordset* rs : QList<Recordset*>(m_recordsets))
    if (!rs->AllFetched()) rs->FetchAll();
}

void Connection::executeComplete(const QString& sql, long recordsAffected, const Error* error) {
  if (ExecuteComplete) ExecuteComplete(sql, recordsAffected, error);
}

std::unique_ptr<StatementResult> Connection::run(const QString& sql, const QVariantList& params, bool events) {
  auto& be = backend();
  drainPending();
  // Cleared after draining, because a recordset read to its end adds its own late messages to
  // m_errors. What remains then belongs to the new statement.
  m_errors.clear();
  if (events && WillExecute) WillExecute(sql);
  try {
    auto result = be.execute(sql, params, m_commandTimeout);
    collectInfoMessages();
    return result;
  } catch (const Error& e) {
    // Messages are taken before the error is appended, so the error comes last in Errors().
    collectInfoMessages();
    m_errors.append(e);
    // Success is not announced here: the caller still has to read counts or rows, and reports
    // completion itself.
    if (events) executeComplete(sql, -1, &e);
    fail(e);
  }
}

std::unique_ptr<KeyedResult> Connection::runKeyed(const QString& sql) {
  auto& be = backend();
  drainPending();
  m_errors.clear();
  if (WillExecute) WillExecute(sql);
  try {
    // The result may be nullptr without any error. The recordset then runs the same text through
    // run.
    auto result = be.openKeyed(sql, {}, m_commandTimeout);
    collectInfoMessages();
    return result;
  } catch (const Error& e) {
    collectInfoMessages();
    m_errors.append(e);
    executeComplete(sql, -1, &e);
    fail(e);
  }
}

long Connection::Execute(const QString& sql) { return Execute(sql, {}); }

long Connection::Execute(const QString& sql, const QVariantList& params) {
  auto result = run(sql, params);
  long total = -1;
  try {
    total = long(drainCounts(*result));
    collectInfoMessages();
  } catch (const Error& e) {
    collectInfoMessages();
    m_errors.append(e);
    executeComplete(sql, total, &e);
    fail(e);
  }
  executeComplete(sql, total, nullptr);
  return total;
}

long Connection::runCount(const QString& sql, const QVariantList& params) {
  auto result = run(sql, params, false);
  try {
    const long total = long(drainCounts(*result));
    collectInfoMessages();
    return total;
  } catch (const Error& e) {
    collectInfoMessages();
    m_errors.append(e);
    fail(e);
  }
}

std::unique_ptr<PreparedStatement> Connection::prepare(const QString& sql) {
  auto& be = backend();
  try {
    return be.prepare(sql);
  } catch (const Error& e) {
    fail(e);
  }
}

long Connection::runCount(PreparedStatement* prepared, const QString& sql, const QVariantList& params) {
  if (!prepared) return runCount(sql, params);
  // A prepared statement does not pass through the backend reference, so the open check is made
  // separately.
  backend();  // fails when closed
  drainPending();
  m_errors.clear();
  try {
    const qint64 total = prepared->runCount(params, m_commandTimeout);
    collectInfoMessages();
    return long(total);
  } catch (const Error& e) {
    collectInfoMessages();
    m_errors.append(e);
    fail(e);
  }
}

std::unique_ptr<Recordset> Connection::ExecuteRecordset(const QString& sql, long* recordsAffected) {
  auto rs = std::make_unique<Recordset>();
  rs->Open(sql, *this, adOpenForwardOnly, adLockReadOnly);
  if (recordsAffected) *recordsAffected = -1;
  return rs;
}

QStringList Connection::keyColumns(const QString& catalog, const QString& table) {
  auto& be = backend();
  drainPending();
  try {
    return be.keyColumns(catalog, table);
  } catch (const Error& e) {
    fail(e);
  }
}

QVariant Connection::lastIdentity() {
  auto& be = backend();
  try {
    return be.lastIdentity();
  } catch (const Error& e) {
    fail(e);
  }
}

long Connection::BeginTrans() {
  auto& be = backend();
  drainPending();
  try {
    // From level 0 the engine is given 1, the transaction itself; from 1 it is given 2, a
    // savepoint. The counter moves after the engine succeeds, so a failure leaves the level as it
    // was.
    be.beginTrans(m_transactionLevel + 1);
  } catch (const Error& e) {
    fail(e);
  }
  return ++m_transactionLevel;
}

void Connection::CommitTrans() {
  auto& be = backend();
  if (m_transactionLevel == 0)
    fail(Error(Error::NotAllowed, QStringLiteral("Não existe nenhuma transacção activa.")));
  drainPending(true);
  try {
    be.commitTrans(m_transactionLevel);
  } catch (const Error& e) {
    fail(e);
  }
  --m_transactionLevel;
}

void Connection::RollbackTrans() {
  auto& be = backend();
  if (m_transactionLevel == 0)
    fail(Error(Error::NotAllowed, QStringLiteral("Não existe nenhuma transacção activa.")));
  drainPending(true);
  try {
    be.rollbackTrans(m_transactionLevel);
  } catch (const Error& e) {
    fail(e);
  }
  --m_transactionLevel;
}

QString Connection::DefaultDatabase() {
  auto& be = backend();
  drainPending();
  try {
    return be.currentDatabase();
  } catch (const Error& e) {
    fail(e);
  }
}

void Connection::setDefaultDatabase(const QString& name) {
  QString id = name.trimmed();
  // Doubling the closing bracket keeps the whole name inside the delimiters: a]b gives USE [a]]b].
  id.replace(']', QStringLiteral("]]"));
  Execute(QStringLiteral("USE [") + id + ']');
}

} // namespace qx::db
