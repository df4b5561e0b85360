#include "platform/db/embedded/SqliteUtil.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringEncoder>
#include <QStringList>
#include <algorithm>
#include <array>
#include <sqlite3.h>
#include <utility>
#include <vector>

#include "platform/db/embedded/Lexer.h"
#include "platform/db/embedded/ServerError.h"
#include "platform/db/embedded/ServerVfs.h"
#include "platform/db/embedded/Values.h"

namespace qx::db::embedded {

QString lastMessage(sqlite3* db) { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("sem ligação"); }

namespace {
// The server's error for the last failure on the handle: a write refused because a database's
// files were taken from under it says so.
Error failure(sqlite3* db, const QString& message) {
  if (db && sqlite3_extended_errcode(db) == SQLITE_READONLY_DBMOVED) return filesTakenError(takenDatabaseFile(db));
  return serverError(0, QStringLiteral("Erro do servidor integrado: %1").arg(message));
}
} // namespace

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

namespace {
// A text bound as UTF-8 made here in one pass: bound as UTF-16, SQLite copies it and then translates
// the copy. A text that is no valid UTF-16 (a lone surrogate) is left to SQLite's translation,
// which keeps such a unit as it always has, and so is an empty text (a null one binds NULL).
void bindText(sqlite3_stmt* stmt, int index, const QString& s) {
  constexpr qsizetype kOnStack = 512;
  if (!s.isEmpty() && s.size() <= kOnStack && QStringView(s).isValidUtf16()) {
    char buf[kOnStack * 3];
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const char* end = utf8.appendToBuffer(buf, s);
    sqlite3_bind_text(stmt, index, buf, int(end - buf), SQLITE_TRANSIENT);
    return;
  }
  sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}
} // namespace

void bindVariant(sqlite3_stmt* stmt, int index, const QVariant& v) {
  if (!v.isValid() || v.isNull()) {
    sqlite3_bind_null(stmt, index);
    return;
  }
  // the common types read in place, without the conversions' look-up
  switch (v.typeId()) {
  case QMetaType::Bool:
    sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
    break;
  case QMetaType::Int:
    sqlite3_bind_int64(stmt, index, *static_cast<const int*>(v.constData()));
    break;
  case QMetaType::LongLong:
    sqlite3_bind_int64(stmt, index, *static_cast<const qlonglong*>(v.constData()));
    break;
  case QMetaType::UInt:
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
    sqlite3_bind_double(stmt, index, *static_cast<const double*>(v.constData()));
    break;
  case QMetaType::Float:
    sqlite3_bind_double(stmt, index, v.toDouble());
    break;
  case QMetaType::QByteArray: {
    const QByteArray b = v.toByteArray();
    sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    break;
  }
  case QMetaType::QDateTime: {
    // the server's form is ASCII: bound as it is written
    char buf[kDateTextMax];
    const int n = formatDateTime(wallClockOf(*static_cast<const QDateTime*>(v.constData())), -1, buf);
    sqlite3_bind_text(stmt, index, buf, n, SQLITE_TRANSIENT);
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
  case QMetaType::QString:
    bindText(stmt, index, *static_cast<const QString*>(v.constData()));
    break;
  default: {
    const QString s = v.toString();
    // a short text of ASCII given in the database's own encoding, which SQLite would make of it
    // character by character
    char ascii[256];
    if (const qsizetype n = asciiCopy(s, ascii, sizeof ascii); n >= 0) {
      sqlite3_bind_text(stmt, index, ascii, int(n), SQLITE_TRANSIENT);
      break;
    }
    sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
  }
  }
}

qsizetype asciiCopy(const QString& s, char* out, qsizetype room) {
  if (s.size() > room) return -1;
  const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
  for (qsizetype k = 0; k < s.size(); ++k) {
    if (p[k] >= 0x80) return -1;
    out[k] = char(p[k]);
  }
  return s.size();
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
  throw failure(m_db, lastMessage(m_db));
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
    throw failure(db, msg);
  }
}

QVariant scalar(sqlite3* db, const QString& sql, const QVariantList& params) {
  Stmt st(db, sql);
  st.bindAll(params);
  return st.step() ? st.value(0) : QVariant();
}

LayerFile::LayerFile(const QString& path) {
  if (!QFileInfo(path).isFile()) return;
  sqlite3_vfs* vfs = sqlite3_vfs_find(serverVfs());
  m_name = QFileInfo(path).absoluteFilePath().toUtf8();
  m_storage.assign(size_t(vfs->szOsFile), 0);
  auto* file = reinterpret_cast<sqlite3_file*>(m_storage.data());
  int flags = 0;
  if (vfs->xOpen(vfs, m_name.constData(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) != SQLITE_OK) {
    if (file->pMethods) file->pMethods->xClose(file);
    m_storage.clear();
  }
}

LayerFile::~LayerFile() {
  // the file layer keeps the descriptor open while this process holds locks on the file
  if (isOpen()) file()->pMethods->xClose(file());
}

sqlite3_file* LayerFile::file() const { return reinterpret_cast<sqlite3_file*>(const_cast<char*>(m_storage.data())); }

qint64 LayerFile::size() const {
  sqlite3_int64 n = 0;
  return isOpen() && file()->pMethods->xFileSize(file(), &n) == SQLITE_OK ? n : -1;
}

bool LayerFile::read(qint64 offset, QByteArray& out, qint64 bytes) const {
  out.clear();
  const qint64 total = size();
  if (total < 0) return false;
  out.resize(qsizetype(std::clamp<qint64>(total - offset, 0, bytes)));
  if (!out.isEmpty() && file()->pMethods->xRead(file(), out.data(), int(out.size()), offset) != SQLITE_OK) {
    out.clear();
    return false;
  }
  return true;
}

QByteArray readFileHead(const QString& path, int bytes) {
  QByteArray out;
  LayerFile(path).read(0, out, bytes);
  return out;
}

namespace {

// How text compares, as SQL Server's Latin1_General_CI_AS compares it: first by letters without
// their accents or case ("Évora" between "Ebro" and "Faro", "Ç" with "C"), then by accents ("e"
// before "é"); case never counts. Held in SQLite as NOCASE, the collation every text column of the
// server is declared with, so that ORDER BY, comparisons, DISTINCT and indexes agree. On plain
// ASCII it orders exactly as SQLite's own NOCASE does, so files written before keep their indexes
// (those holding other letters are rebuilt once, see adoptTextOrder).
struct Weights {
  char16_t primary[2];  // the letter without accent, in lower case; a second one for "ß", "æ", "œ" (else 0)
  char16_t folded;      // the character in lower case, accent kept
};

const std::array<Weights, 0x250>& latinWeights() {
  static const std::array<Weights, 0x250> table = [] {
    std::array<Weights, 0x250> t{};
    for (char16_t c = 0; c < 0x250; ++c) {
      const QChar ch(c);
      const char16_t folded = ch.toCaseFolded().unicode();
      char16_t base = folded;
      const QString d = ch.decomposition();
      // a letter with its accent (or a compatibility form such as "ª") weighs as its letter
      if (!d.isEmpty() && d.at(0).isLetter()) base = d.at(0).toCaseFolded().unicode();
      t[c] = {{base, 0}, folded};
    }
    auto pair = [&](char16_t c, char16_t a, char16_t b) { t[c].primary[0] = a, t[c].primary[1] = b; };
    pair(0xDF, 's', 's');  // ß
    pair(0xC6, 'a', 'e'), pair(0xE6, 'a', 'e');  // Æ æ
    pair(0x152, 'o', 'e'), pair(0x153, 'o', 'e');  // Œ œ
    t[0xD8].primary[0] = t[0xF8].primary[0] = 'o';  // Ø ø
    return t;
  }();
  return table;
}

// One code point of UTF-8 text at p (advanced past it); malformed bytes are taken one by one.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
  const unsigned char b = *p++;
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : b & 0x1F;
  if (extra == 0 || end - p < extra) return 0xFFFD;
  for (int i = 0; i < extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (p[i] & 0x3F);
  }
  p += extra;
  return c;
}

bool isCombiningMark(char32_t c) { return c >= 0x300 && c < 0x370; }

// The primary weights of the text that follows (up to two per character; combining accents weigh
// nothing), one at a time.
class PrimaryReader {
public:
  PrimaryReader(const unsigned char* p, const unsigned char* end) : m_p(p), m_end(end) {}
  // the next weight, or -1 at the end
  qint64 next() {
    if (m_pending) return std::exchange(m_pending, 0);
    while (m_p < m_end) {
      const char32_t c = nextCodePoint(m_p, m_end);
      if (c < 0x250) {
        const Weights& w = latinWeights()[c];
        m_pending = w.primary[1];
        return w.primary[0];
      }
      if (isCombiningMark(c)) continue;
      return QChar::toCaseFolded(c);
    }
    return -1;
  }

private:
  const unsigned char* m_p;
  const unsigned char* m_end;
  char16_t m_pending = 0;
};

qint64 foldedCodePoint(char32_t c) { return c < 0x250 ? latinWeights()[c].folded : QChar::toCaseFolded(c); }

int compareText(void*, int n1, const void* v1, int n2, const void* v2) {
  auto* a = static_cast<const unsigned char*>(v1);
  auto* b = static_cast<const unsigned char*>(v2);
  const unsigned char* aEnd = a + n1;
  const unsigned char* bEnd = b + n2;
  // plain ASCII: letters folded to lower case, everything else as it is (SQLite's own NOCASE)
  while (a < aEnd && b < bEnd && *a < 0x80 && *b < 0x80) {
    const int x = (*a >= 'A' && *a <= 'Z') ? *a + 32 : *a;
    const int y = (*b >= 'A' && *b <= 'Z') ? *b + 32 : *b;
    if (x != y) return x < y ? -1 : 1;
    ++a, ++b;
  }
  if (a == aEnd && b == bEnd) return 0;
  // the rest: letters without their accents first ...
  PrimaryReader pa(a, aEnd), pb(b, bEnd);
  for (;;) {
    const qint64 x = pa.next();
    const qint64 y = pb.next();
    if (x != y) return x < y ? -1 : 1;
    if (x < 0) break;
  }
  // ... then with them, case aside
  while (a < aEnd && b < bEnd) {
    const qint64 x = foldedCodePoint(nextCodePoint(a, aEnd));
    const qint64 y = foldedCodePoint(nextCodePoint(b, bEnd));
    if (x != y) return x < y ? -1 : 1;
  }
  return a < aEnd ? 1 : b < bEnd ? -1 : 0;
}

} // namespace

void registerTextOrder(sqlite3* db) {
  sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, &compareText, nullptr);
}

sqlite3* openFile(const QString& path, bool create, int busyMs, bool callerSerialises) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                    (callerSerialises ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX);
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, serverVfs()) != SQLITE_OK) {
    const QString msg = lastMessage(db);
    sqlite3_close(db);
    throw serverError(5120, QStringLiteral("Unable to open the physical file \"%1\": %2.").arg(path, msg));
  }
  sqlite3_busy_timeout(db, busyMs);
  sqlite3_extended_result_codes(db, 1);
  registerTextOrder(db);
  return db;
}

void adoptTextOrder(const QString& path) {
  sqlite3* db = nullptr;
  try {
    db = openFile(path, false, 10000);
    auto adopted = [&] { return scalar(db, QStringLiteral("PRAGMA user_version")).toLongLong() & kTextOrderMark; };
    if (!adopted()) {
      exec(db, QStringLiteral("BEGIN IMMEDIATE"));
      try {
        if (!adopted()) {  // another process may have done it meanwhile
          QStringList tables;
          Stmt st(db, QStringLiteral("SELECT DISTINCT tbl_name FROM sqlite_master WHERE type IN ('table', 'index')"
                                     " AND sql LIKE '%nocase%' AND tbl_name NOT LIKE 'sqlite!_%' ESCAPE '!'"));
          while (st.step()) tables << st.text(0);
          for (const QString& t : tables) exec(db, QStringLiteral("REINDEX \"%1\"").arg(QString(t).replace('"', QLatin1String("\"\""))));
          const qint64 version = scalar(db, QStringLiteral("PRAGMA user_version")).toLongLong();
          exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version | kTextOrderMark));
        }
        exec(db, QStringLiteral("COMMIT"));
      } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
    }
  } catch (const Error&) {
    // a file that cannot be written now (read only, busy, two texts now equal under a unique key)
    // keeps its indexes as they are, and is tried again when next opened
  }
  closeFile(db);
}

bool hasTextOrder(sqlite3* db, const QString& schema) {
  try {
    return scalar(db, QStringLiteral("PRAGMA %1.user_version").arg(quoteIdent(schema))).toLongLong() & kTextOrderMark;
  } catch (const Error&) {
    return false;
  }
}

void closeFile(sqlite3* db) {
  if (db) sqlite3_close_v2(db);
}

} // namespace qx::db::embedded
