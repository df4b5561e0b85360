#include "platform/db/Connection.h"

#include "platform/db/Backends.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Err.h"

namespace qx::db {

void raise(const Error& e) {
  vb::Err().Set(e.Number, e.Description, e.Source);
  throw e;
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
    fail(Error(Error::NotAllowed, QStringLiteral("A ligação já está aberta.")));
  if (!connectionString.isEmpty()) m_connectionString = connectionString;
  m_errors.clear();
  try {
    const auto cs = qx::db::ConnectionString::parse(m_connectionString);
    auto backend = createBackend(cs);
    backend->open(cs, user, password, m_connectionTimeout);
    m_backend = std::move(backend);
    m_transactionLevel = 0;
    collectInfoMessages();
  } catch (const Error& e) {
    m_backend.reset();
    fail(e);
  }
}

void Connection::Close() {
  for (Recordset* rs : QList<Recordset*>(m_pending)) rs->Close();
  m_pending.clear();
  if (!m_backend) return;
  auto backend = std::move(m_backend);
  m_transactionLevel = 0;
  backend->close();  // an open transaction is rolled back by the engine
}

long Connection::State() const { return m_backend && m_backend->isOpen() ? adStateOpen : adStateClosed; }

ConnectionBackend& Connection::backend() {
  if (!m_backend || !m_backend->isOpen())
    fail(Error(Error::NotOpen, QStringLiteral("A operação não é permitida com a ligação fechada.")));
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

void Connection::registerPending(Recordset* rs) {
  if (!m_pending.contains(rs)) m_pending.append(rs);
}

void Connection::unregisterPending(Recordset* rs) { m_pending.removeAll(rs); }

void Connection::drainPending(Recordset* except) {
  if (!m_backend || m_backend->allowsConcurrentResults()) return;
  for (Recordset* rs : QList<Recordset*>(m_pending))
    if (rs != except) rs->FetchAll();
}

std::unique_ptr<StatementResult> Connection::run(const QString& sql, const QVariantList& params) {
  auto& be = backend();
  drainPending(nullptr);
  m_errors.clear();
  if (WillExecute) WillExecute(sql);
  try {
    auto result = be.execute(sql, params, m_commandTimeout);
    collectInfoMessages();
    return result;
  } catch (const Error& e) {
    collectInfoMessages();
    m_errors.append(e);
    if (ExecuteComplete) ExecuteComplete(sql, -1, &e);
    fail(e);
  }
}

long Connection::Execute(const QString& sql) { return Execute(sql, {}); }

long Connection::Execute(const QString& sql, const QVariantList& params) {
  auto result = run(sql, params);
  long total = -1;
  try {
    do {
      const qint64 n = result->recordsAffected();
      if (n >= 0) total = (total < 0 ? 0 : total) + long(n);
      if (result->isRowResult()) {
        QVariantList row;
        while (result->fetch(row)) {
        }
      }
    } while (result->nextResult());
    collectInfoMessages();
  } catch (const Error& e) {
    collectInfoMessages();
    m_errors.append(e);
    if (ExecuteComplete) ExecuteComplete(sql, total, &e);
    fail(e);
  }
  if (ExecuteComplete) ExecuteComplete(sql, total, nullptr);
  return total;
}

std::unique_ptr<Recordset> Connection::ExecuteRecordset(const QString& sql, long* recordsAffected) {
  auto rs = std::make_unique<Recordset>();
  rs->Open(sql, *this, adOpenForwardOnly, adLockReadOnly);
  if (recordsAffected) *recordsAffected = -1;
  return rs;
}

long Connection::BeginTrans() {
  auto& be = backend();
  drainPending(nullptr);
  try {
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
  drainPending(nullptr);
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
  drainPending(nullptr);
  try {
    be.rollbackTrans(m_transactionLevel);
  } catch (const Error& e) {
    fail(e);
  }
  --m_transactionLevel;
}

QString Connection::DefaultDatabase() {
  try {
    return backend().currentDatabase();
  } catch (const Error& e) {
    fail(e);
  }
}

void Connection::setDefaultDatabase(const QString& name) {
  QString id = name;
  id.replace(']', QStringLiteral("]]"));
  Execute(QStringLiteral("USE [") + id + ']');
}

} // namespace qx::db
