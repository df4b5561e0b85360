#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/db/AdoTypes.h"
#include "platform/db/Backend.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Error.h"

namespace qx::db {

class Recordset;

// A connection in ADO's terms. Which engine serves it follows from the connection string:
// a string with DRIVER=, or a DSN= that unixODBC knows, goes to ODBC; any other DSN= is served by
// the embedded server (a fresh machine then works with no SQL Server at all).
// Every failing call throws Error and fills qx::vb::Err.
class Connection {
public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // ADO's Open: the string (or the ConnectionString property when empty) and optional user and
  // password that take precedence over UID/PWD.
  void Open(const QString& connectionString = {}, const QString& user = {}, const QString& password = {});
  // Closes the connection and every recordset still open on it; an open transaction is undone.
  void Close();
  long State() const;  // adStateClosed or adStateOpen

  QString ConnectionString() const { return m_connectionString; }
  void setConnectionString(const QString& s) { m_connectionString = s; }

  // Seconds; 0 waits for ever. Defaults as ADO's: 15 and 30. The connection time-out applies to
  // the next Open, the command time-out to every statement run from then on.
  int ConnectionTimeout() const { return m_connectionTimeout; }
  void setConnectionTimeout(int seconds) { m_connectionTimeout = seconds; }
  int CommandTimeout() const { return m_commandTimeout; }
  void setCommandTimeout(int seconds) { m_commandTimeout = seconds; }
  // adUseServer (the default): keyset and static recordsets are read by window where the engine
  // can (see Recordset); adUseClient: every recordset reads its rows into the data layer's own
  // buffer, as a client-side cursor does.
  CursorLocationEnum CursorLocation() const { return m_cursorLocation; }
  void setCursorLocation(CursorLocationEnum c) { m_cursorLocation = c; }

  // Runs a statement or batch and returns the rows it matched (the sum over a batch; -1 when
  // nothing in it counts rows). An UPDATE that changes nothing still counts the rows it matched.
  // Rows the statement returns are read and dropped.
  long Execute(const QString& sql);
  // The same with values bound to '?' markers, in order.
  long Execute(const QString& sql, const QVariantList& params);
  // Runs a statement and gives its first row result as a forward-only, read-only recordset
  // (closed when the statement returns no rows).
  std::unique_ptr<Recordset> ExecuteRecordset(const QString& sql, long* recordsAffected = nullptr);

  // Transactions nest: a BeginTrans inside a transaction opens a savepoint; CommitTrans closes the
  // innermost level, RollbackTrans undoes the innermost level only. BeginTrans returns the new level.
  // CommitTrans or RollbackTrans with no transaction open fails with Error::NotAllowed.
  long BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  int TransactionLevel() const { return m_transactionLevel; }

  // The current database; setting it runs USE.
  QString DefaultDatabase();
  void setDefaultDatabase(const QString& name);

  // The informational messages and warnings the server sent with the last operation, and its
  // error when it failed.
  const QList<Error>& Errors() const { return m_errors; }

  // Connection events, raised for every statement run with Execute or opened as a recordset
  // (not for the statements the data layer writes itself to save a recordset's rows).
  std::function<void(const QString& sql)> WillExecute;
  std::function<void(const QString& sql, long recordsAffected, const Error* error)> ExecuteComplete;
  std::function<void(const Error& message)> InfoMessage;

  // ---- for the recordsets of this connection ----
  ConnectionBackend& backend();
  // Runs a statement; `events` raises WillExecute (and ExecuteComplete on failure).
  std::unique_ptr<StatementResult> run(const QString& sql, const QVariantList& params = {}, bool events = true);
  // Opens a statement for reading by position (keyset and static recordsets on a server-side
  // cursor location); nullptr when the engine reads it as it comes. Raises WillExecute.
  std::unique_ptr<KeyedResult> runKeyed(const QString& sql);
  // Runs a statement the layer wrote and returns the rows it matched (no events).
  long runCount(const QString& sql, const QVariantList& params);
  // The same through the engine's prepared form of `sql` when it has one (see
  // ConnectionBackend::prepare; nullptr runs the text).
  std::unique_ptr<PreparedStatement> prepare(const QString& sql);
  long runCount(PreparedStatement* prepared, const QString& sql, const QVariantList& params);
  void executeComplete(const QString& sql, long recordsAffected, const Error* error);
  void collectInfoMessages();
  QStringList keyColumns(const QString& catalog, const QString& table);
  QVariant lastIdentity();
  void registerRecordset(Recordset* rs);
  void unregisterRecordset(Recordset* rs);

private:
  [[noreturn]] void fail(const Error& e);
  // Reads to their end the recordsets whose rows the engine still holds, where the engine cannot
  // run another statement beside them (always when `force`: before a transaction ends).
  void drainPending(bool force = false);

  std::unique_ptr<ConnectionBackend> m_backend;
  QString m_connectionString;
  int m_connectionTimeout = 15;
  int m_commandTimeout = 30;
  CursorLocationEnum m_cursorLocation = adUseServer;
  int m_transactionLevel = 0;
  QList<Error> m_errors;
  QList<Recordset*> m_recordsets;
};

// Raises a data-layer error: fills the program's current error and throws.
[[noreturn]] void raise(const Error& e);

} // namespace qx::db
