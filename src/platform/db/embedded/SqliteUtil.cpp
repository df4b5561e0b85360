#include "platform/db/embedded/SqliteUtil.h"

#include <QDateTime>
#include <QFileInfo>
#include <sqlite3.h>
#include <vector>

#include "platform/db/embedded/ServerError.h"
#include "platform/db/embedded/Values.h"

namespace qx::db::embedded {

QString lastMessage(sqlite3* db) { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("sem ligação"); }

Stmt::Stmt(sqlite3* db, const QString& sql) : m_db(db), m_sql(sql) {
  const QByteArray utf8 = sql.toUtf8();
  if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK) {
    const QString msg = lastMessage(db);
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    throw serverError(0, QStringLiteral("Erro interno do servidor integrado: %1").arg(msg));
  }
}

Stmt::~Stmt() { sqlite3_finalize(m_stmt); }

void bindVariant(sqlite3_stmt* stmt, int index, const QVariant& v) {
  if (!v.isValid() || v.isNull()) {
    sqlite3_bind_null(stmt, index);
    return;
  }
  switch (v.typeId()) {
  case QMetaType::Bool:
    sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
    break;
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Char:
  case QMetaType::UChar:
  case QMetaType::Long:
  case QMetaType::ULong:
    sqlite3_bind_int64(stmt, index, v.toLongLong());
    break;
  case QMetaType::Double:
  case QMetaType::Float:
    sqlite3_bind_double(stmt, index, v.toDouble());
    break;
  case QMetaType::QByteArray: {
    const QByteArray b = v.toByteArray();
    sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    break;
  }
  case QMetaType::QDateTime: {
    const QString s = canonicalDateTime(v.toDateTime());
    sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    break;
  }
  case QMetaType::QDate: {
    const QString s = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    break;
  }
  case QMetaType::QTime: {
    const QString s = v.toTime().toString(QStringLiteral("HH:mm:ss"));
    sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    break;
  }
  default: {
    const QString s = v.toString();
    sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
  }
  }
}

Stmt& Stmt::bind(int index, const QVariant& v) {
  bindVariant(m_stmt, index, v);
  return *this;
}

Stmt& Stmt::bindAll(const QVariantList& values) {
  for (int i = 0; i < values.size(); ++i) bind(i + 1, values[i]);
  return *this;
}

bool Stmt::step() {
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw serverError(0, QStringLiteral("Erro do servidor integrado: %1").arg(lastMessage(m_db)));
}

void Stmt::reset() { sqlite3_reset(m_stmt); }

void Stmt::run() {
  while (step()) {
  }
}

QVariant Stmt::value(int column) const {
  switch (sqlite3_column_type(m_stmt, column)) {
  case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
  case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, column));
  case SQLITE_BLOB:
    return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)), sqlite3_column_bytes(m_stmt, column)));
  case SQLITE_TEXT: return QVariant(text(column));
  default: return QVariant();
  }
}

QString Stmt::text(int column) const {
  const void* p = sqlite3_column_text16(m_stmt, column);
  const int n = sqlite3_column_bytes16(m_stmt, column);
  return p ? QString(reinterpret_cast<const QChar*>(p), n / 2) : QString();
}

qint64 Stmt::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

void exec(sqlite3* db, const QString& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
    const QString msg = err ? QString::fromUtf8(err) : lastMessage(db);
    sqlite3_free(err);
    throw serverError(0, QStringLiteral("Erro do servidor integrado: %1").arg(msg));
  }
}

QVariant scalar(sqlite3* db, const QString& sql, const QVariantList& params) {
  Stmt st(db, sql);
  st.bindAll(params);
  return st.step() ? st.value(0) : QVariant();
}

QByteArray readFileHead(const QString& path, int bytes) {
  if (!QFileInfo(path).isFile()) return {};
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  const QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
  std::vector<char> storage(size_t(vfs->szOsFile), 0);
  auto* file = reinterpret_cast<sqlite3_file*>(storage.data());
  int flags = 0;
  if (vfs->xOpen(vfs, name.constData(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) != SQLITE_OK) {
    if (file->pMethods) file->pMethods->xClose(file);
    return {};
  }
  sqlite3_int64 size = 0;
  QByteArray out;
  if (file->pMethods->xFileSize(file, &size) == SQLITE_OK) {
    out.resize(int(std::min<sqlite3_int64>(size, bytes)));
    if (!out.isEmpty() && file->pMethods->xRead(file, out.data(), int(out.size()), 0) != SQLITE_OK) out.clear();
  }
  // the file layer keeps the descriptor open while this process holds locks on the file
  file->pMethods->xClose(file);
  return out;
}

sqlite3* openFile(const QString& path, bool create, int busyMs) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
    const QString msg = lastMessage(db);
    sqlite3_close(db);
    throw serverError(5120, QStringLiteral("Unable to open the physical file \"%1\": %2.").arg(path, msg));
  }
  sqlite3_busy_timeout(db, busyMs);
  sqlite3_extended_result_codes(db, 1);
  return db;
}

void closeFile(sqlite3* db) {
  if (db) sqlite3_close_v2(db);
}

} // namespace qx::db::embedded
