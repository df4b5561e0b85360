// A session whose databases' files were taken from under it (unlinked or replaced by another
// program while it had them open): the file layer (ServerVfs.h) refuses its writes; here the
// session says which database it was, never commits a transaction into such files, and lets the
// database go so that its next use opens the files anew.

#include <sqlite3.h>
#include <utility>

#include "platform/db/embedded/ServerVfs.h"
#include "platform/db/embedded/Session.h"

namespace qx::db::embedded {

// The databases of the session (with `writtenOnly`, those its transaction wrote) whose files were
// taken, joined for the error; the attached ones are noted to be let go.
QString Session::noteTakenFiles(bool writtenOnly) {
  QStringList names;
  auto check = [&](const QString& schema, const QString& name) {
    if (writtenOnly && sqlite3_txn_state(m_db, schema.toUtf8().constData()) != SQLITE_TXN_WRITE) return false;
    if (!filesTaken(m_db, schema.toUtf8().constData())) return false;
    names << name;
    return true;
  };
  check(QStringLiteral("main"), databaseOfSchema(QStringLiteral("main")));
  for (const Attachment& a : m_attached)
    if (check(a.schema, a.name) && !m_taken.contains(a.name, Qt::CaseInsensitive)) m_taken << a.name;
  return names.join(QStringLiteral("', '"));
}

Error Session::takenFilesError() {
  const QString names = noteTakenFiles(false);
  return filesTakenError(names.isEmpty() ? m_current : names);
}

void Session::commitWork() {
  const QString taken = noteTakenFiles(true);
  if (!taken.isEmpty()) {
    // its changes would reach no other process: the transaction goes back, and the caller's own
    // rollback is quiet (as after a deadlock)
    abandonTransaction(nullptr);
    throw filesTakenError(taken);
  }
  trusted(QStringLiteral("COMMIT"));
}

void Session::letGoOfTakenFiles() {
  if (m_taken.isEmpty() || inTransaction()) return;
  drainResults(nullptr);
  for (const QString& name : std::exchange(m_taken, {})) {
    if (Attachment* a = attachment(name)) {
      try {
        detach(*a);
      } catch (const Error&) {
        // still read by a statement of this session: let go on a later batch
        m_taken << name;
      }
    }
  }
}

} // namespace qx::db::embedded
