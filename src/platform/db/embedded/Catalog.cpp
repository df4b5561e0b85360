/*
 * Presents SQLite databases through SQL Server's catalog views and metadata functions.
 * `registerCatalog` gives SQLite one table-valued function per `kViews` entry, with the `Session`
 * behind it; `xConnect` declares the columns, `xBestIndex` tells `xFilter` which arguments come,
 * and `xFilter` has `Session::catalogRows` build the whole result, which the cursor then walks.
 * Rows are matched to columns by position alone, so `kViews` and `catalogRows` must change
 * together. `Session::sessionFunction` answers scalar functions such as `object_id` by name, and
 * shares `objectId`, `objectsOf` and `dataPages` with the views so that both give the same
 * numbers.
 */
#include "platform/db/embedded/Catalog.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QtEndian>
#include <cmath>
#include <sqlite3.h>

#include "platform/db/AdoTypes.h"
#include "platform/db/embedded/ServerError.h"
#include "platform/db/embedded/Session.h"
#include "platform/db/embedded/SqliteUtil.h"
#include "platform/db/embedded/Values.h"

namespace qx::db::embedded {

namespace {

struct ViewDef {
  const char* function;  // the table-valued function's name
  const char* view;      // the catalog view it serves
  const char* columns;   // its columns as SQLite declares them
  int idColumn;          // a column whose equality the provider filters on (-1: none)
};

// The order of names in `columns` is the order in which `catalogRows` pushes values, so a column
// added here needs its value at the same place in that view's rows. Commas separate and count the
// columns, so a declared type must not contain one. `idColumn` counts from 0: it is 1 for
// sysobjects, where id follows name, and 0 for sysindexes, where id comes first.
const ViewDef kViews[] = {
    {"qx_sysdatabases", "sysdatabases",
     "name nvarchar(128), dbid smallint, sid varbinary(85), mode smallint, status int, status2 int, crdate datetime,"
     " reserved datetime, category int, cmptlevel tinyint, filename nvarchar(260), version smallint",
     -1},
    {"qx_sysaltfiles", "sysaltfiles",
     "fileid smallint, groupid smallint, size int, maxsize int, growth int, status int, perf int, dbid smallint,"
     " name nvarchar(128), filename nvarchar(260), createlsn binary(10), droplsn binary(10)",
     -1},
    {"qx_sysfiles", "sysfiles",
     "fileid smallint, groupid smallint, size int, maxsize int, growth int, status int, perf int, name nchar(128),"
     " filename nchar(260)",
     -1},
    {"qx_sysobjects", "sysobjects",
     "name nvarchar(128), id int, xtype char(2), uid smallint, info smallint, status int, base_schema_ver int,"
     " replinfo int, parent_obj int, crdate datetime, ftcatid smallint, schema_ver int, stats_schema_ver int,"
     " type char(2), userstat smallint, sysstat smallint, indexdel smallint, refdate datetime, version int,"
     " deltrig int, instrig int, updtrig int, seltrig int, category int, cache smallint",
     1},
    {"qx_sysindexes", "sysindexes",
     "id int, status int, first binary(6), indid smallint, root binary(6), minlen smallint, keycnt smallint,"
     " groupid smallint, dpages int, reserved int, used int, rowcnt bigint, rowmodctr int, reserved3 tinyint,"
     " reserved4 tinyint, xmaxlen smallint, maxirow smallint, OrigFillFactor tinyint, StatVersion tinyint,"
     " reserved2 int, FirstIAM binary(6), impid smallint, lockflags smallint, pgmodctr int, keys varbinary(1088),"
     " name nvarchar(128), statblob image, maxlen int, rows int",
     0},
    {"qx_sysindexkeys", "sysindexkeys", "id int, indid smallint, colid smallint, keyno smallint", 0},
    {"qx_syscolumns", "syscolumns",
     "name nvarchar(128), id int, xtype tinyint, typestat tinyint, xusertype smallint, length smallint, xprec tinyint,"
     " xscale tinyint, colid smallint, xoffset smallint, bitpos tinyint, reserved tinyint, colstat smallint,"
     " cdefault int, domain int, number smallint, colorder smallint, autoval varbinary(255), offset smallint,"
     " collationid int, status tinyint, type tinyint, usertype smallint, printfmt varchar(255), prec smallint,"
     " scale int, iscomputed int, isoutparam int, isnullable int, collation nvarchar(128)",
     1},
    {"qx_is_tables", "tables",
     "TABLE_CATALOG nvarchar(128), TABLE_SCHEMA nvarchar(128), TABLE_NAME nvarchar(128), TABLE_TYPE varchar(10)", -1},
    {"qx_is_views", "views",
     "TABLE_CATALOG nvarchar(128), TABLE_SCHEMA nvarchar(128), TABLE_NAME nvarchar(128), VIEW_DEFINITION nvarchar(4000),"
     " CHECK_OPTION varchar(7), IS_UPDATABLE varchar(2)",
     -1},
    {"qx_is_columns", "columns",
     "TABLE_CATALOG nvarchar(128), TABLE_SCHEMA nvarchar(128), TABLE_NAME nvarchar(128), COLUMN_NAME nvarchar(128),"
     " ORDINAL_POSITION int, COLUMN_DEFAULT nvarchar(4000), IS_NULLABLE varchar(3), DATA_TYPE nvarchar(128),"
     " CHARACTER_MAXIMUM_LENGTH int, CHARACTER_OCTET_LENGTH int, NUMERIC_PRECISION tinyint,"
     " NUMERIC_PRECISION_RADIX smallint, NUMERIC_SCALE int, DATETIME_PRECISION smallint,"
     " CHARACTER_SET_NAME nvarchar(128), COLLATION_NAME nvarchar(128)",
     -1},
};

// SQLite only knows `base`; the callbacks cast its pointer back to the whole struct, so `base`
// must stay the first member. `session` is borrowed and `def` points into `kViews`, so neither is
// freed with the table.
struct CatalogTable {
  sqlite3_vtab base;
  Session* session;
  const ViewDef* def;
  // The count of visible columns, and so also the index of the hidden `db` column declared after
  // them.
  int columnCount;
};

// One scan: `rows` is a snapshot taken by `xFilter`, `index` the current row in it, and `database`
// the argument that the hidden column gives back. `base` must be first here too.
struct CatalogCursor {
  sqlite3_vtab_cursor base;
  std::vector<QVariantList> rows;
  size_t index = 0;
  QString database;
};

// Counts separators plus one: the three commas of sysindexkeys give 4 columns.
int columnCountOf(const char* columns) { return int(QString::fromLatin1(columns).count(',')) + 1; }

int xConnect(sqlite3* db, void* aux, int, const char* const* argv, sqlite3_vtab** out, char**) {
  const ViewDef* def = nullptr;
  // For an eponymous table `argv[0]` is the module's name, which is the function's name. That is
  // how one set of callbacks serves all the views.
  for (const ViewDef& v : kViews)
    if (qstrcmp(v.function, argv[0]) == 0) def = &v;
  if (!def) return SQLITE_ERROR;
  // names compare without regard to case, as SQL Server's default collation compares them
  QStringList columns = QString::fromLatin1(def->columns).split(',');
  // The test is case-sensitive and so catches the lower-case types char, varchar, nchar and
  // nvarchar, but not a name such as CHARACTER_MAXIMUM_LENGTH, whose column is an int. `name
  // nvarchar(128)` becomes `name nvarchar(128) COLLATE NOCASE`.
  for (QString& c : columns)
    if (c.contains(QLatin1String("char"))) c += QStringLiteral(" COLLATE NOCASE");
  // A hidden column is a parameter of the table-valued function: `qx_sysobjects('x')` reaches
  // `xBestIndex` as the constraint `db = 'x'`. It stays out of `SELECT *`.
  const QByteArray schema = "CREATE TABLE x(" + columns.join(',').toLatin1() + ", db HIDDEN)";
  const int rc = sqlite3_declare_vtab(db, schema.constData());
  if (rc != SQLITE_OK) return rc;
  // The braces zero `base`, so `zErrMsg` starts as null and `xFilter` can pass it to
  // `sqlite3_free` the first time.
  auto* t = new CatalogTable{};
  t->session = static_cast<Session*>(aux);
  t->def = def;
  t->columnCount = columnCountOf(def->columns);
  *out = &t->base;
  return SQLITE_OK;
}

int xDisconnect(sqlite3_vtab* vt) {
  delete reinterpret_cast<CatalogTable*>(vt);
  return SQLITE_OK;
}

// Tells SQLite which equalities to hand to `xFilter`, and records them in `idxNum`: bit 1 for the
// database, bit 2 for the id. With both, `idxNum` is 3 and the arguments are the database, then
// the id.
int xBestIndex(sqlite3_vtab* vt, sqlite3_index_info* info) {
  auto* t = reinterpret_cast<CatalogTable*>(vt);
  int dbConstraint = -1, idConstraint = -1;
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    // A term is not usable when its other side is not known yet in the join order being tried.
    // Other operators than equality are left for SQLite to test on the rows.
    if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
    if (c.iColumn == t->columnCount) dbConstraint = i;
    else if (t->def->idColumn >= 0 && c.iColumn == t->def->idColumn) idConstraint = i;
  }
  // `argvIndex` counts from 1 and becomes `argv[argvIndex - 1]` in `xFilter`. The database takes
  // its number first, so it is `argv[0]` whenever it is given.
  int next = 1;
  info->idxNum = 0;
  if (dbConstraint >= 0) {
    info->aConstraintUsage[dbConstraint].argvIndex = next++;
    // SQLite need not test the database again, as `xColumn` would only return the same argument.
    info->aConstraintUsage[dbConstraint].omit = 1;
    info->idxNum |= 1;
  }
  if (idConstraint >= 0) {
    // Without `omit` SQLite still compares the id on each row. This is needed because
    // `catalogRows` takes an id of 0 or NULL as no filter and then returns every object.
    info->aConstraintUsage[idConstraint].argvIndex = next++;
    info->idxNum |= 2;
  }
  // A plan without the database fails in `xFilter`, so its cost is made huge to steer the planner
  // to a join order that supplies it. An id as well makes the plan cheaper still, 10 against 1000.
  info->estimatedCost = dbConstraint >= 0 ? (idConstraint >= 0 ? 10 : 1000) : 1e12;
  return SQLITE_OK;
}

int xOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* c = new CatalogCursor{};
  *out = &c->base;
  return SQLITE_OK;
}

int xClose(sqlite3_vtab_cursor* cur) {
  delete reinterpret_cast<CatalogCursor*>(cur);
  return SQLITE_OK;
}

// Builds all rows at once; the other cursor methods only read them. SQLite may call this again on
// the same cursor, for instance for each outer row of a join, so the earlier rows and position are
// dropped first.
int xFilter(sqlite3_vtab_cursor* cur, int idxNum, const char*, int argc, sqlite3_value** argv) {
  auto* c = reinterpret_cast<CatalogCursor*>(cur);
  auto* t = reinterpret_cast<CatalogTable*>(cur->pVtab);
  c->rows.clear();
  c->index = 0;
  // No database was given, as in `SELECT * FROM qx_sysobjects` without an argument. The message is
  // allocated by `sqlite3_mprintf` because SQLite releases `zErrMsg` with `sqlite3_free`.
  if (!(idxNum & 1) || argc < 1) {
    sqlite3_free(t->base.zErrMsg);
    t->base.zErrMsg = sqlite3_mprintf("%s", "a vista do catálogo precisa da base de dados");
    return SQLITE_ERROR;
  }
  // For SQL NULL `sqlite3_value_text` returns a null pointer, which `fromUtf8` turns into a null
  // string.
  c->database = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
  QVariant id;
  if ((idxNum & 2) && argc > 1) id = fromSqlite(argv[1]);
  // SQLite's C code calls this function, and a C++ exception must not pass through it, so an
  // `Error` becomes a message and an error code here.
  try {
    c->rows = t->session->catalogRows(QString::fromLatin1(t->def->view), c->database, id);
  } catch (const Error& e) {
    sqlite3_free(t->base.zErrMsg);
    t->base.zErrMsg = sqlite3_mprintf("%s", functionErrorText(e.NativeError, e.Description).toUtf8().constData());
    return SQLITE_ERROR;
  }
  return SQLITE_OK;
}

int xNext(sqlite3_vtab_cursor* cur) {
  ++reinterpret_cast<CatalogCursor*>(cur)->index;
  return SQLITE_OK;
}

// An empty result is at its end at once. SQLite asks this before it reads a row, which keeps
// `index` within `rows` in `xColumn`.
int xEof(sqlite3_vtab_cursor* cur) {
  auto* c = reinterpret_cast<CatalogCursor*>(cur);
  return c->index >= c->rows.size();
}

// Maps a Qt value to one of SQLite's storage classes: whole numbers and booleans as integers,
// dates as canonical text, and types without a case of their own as text. An invalid or null value
// becomes NULL.
void resultOf(sqlite3_context* ctx, const QVariant& v) {
  if (!v.isValid() || v.isNull()) return sqlite3_result_null(ctx);
  switch (v.typeId()) {
  case QMetaType::Int:
  case QMetaType::LongLong:
  case QMetaType::Bool:
    return sqlite3_result_int64(ctx, v.toLongLong());
  case QMetaType::Double:
    return sqlite3_result_double(ctx, v.toDouble());
  case QMetaType::QByteArray: {
    const QByteArray b = v.toByteArray();
    // `SQLITE_TRANSIENT` makes SQLite copy the bytes before the call returns; the local buffer is
    // gone right after. The text results below need it for the same reason.
    return sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  }
  case QMetaType::QDateTime: {
    const QString s = canonicalDateTime(v.toDateTime());
    // The length is in bytes while `size` counts UTF-16 units, hence the doubling: 23 characters
    // are 46 bytes.
    return sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
  }
  default: {
    const QString s = v.toString();
    return sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
  }
  }
}

int xColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int i) {
  auto* c = reinterpret_cast<CatalogCursor*>(cur);
  auto* t = reinterpret_cast<CatalogTable*>(cur->pVtab);
  if (i == t->columnCount) {
    const QString s = c->database;
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    return SQLITE_OK;
  }
  // `value` gives an invalid QVariant past the end of the list, so a row with fewer values than
  // columns reads as NULL there.
  resultOf(ctx, c->rows[c->index].value(i));
  return SQLITE_OK;
}

// The rowid is the position in this scan's snapshot, from 0. It does not identify an object from
// one scan to the next.
int xRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid) {
  *rowid = sqlite3_int64(reinterpret_cast<CatalogCursor*>(cur)->index);
  return SQLITE_OK;
}

// Callbacks not named here stay null. Having no `xUpdate` makes the views read-only.
sqlite3_module makeModule() {
  sqlite3_module m{};
  m.iVersion = 0;
  m.xCreate = nullptr;  // eponymous only: a table-valued function
  m.xConnect = xConnect;
  m.xBestIndex = xBestIndex;
  m.xDisconnect = xDisconnect;
  m.xDestroy = xDisconnect;
  m.xOpen = xOpen;
  m.xClose = xClose;
  m.xFilter = xFilter;
  m.xNext = xNext;
  m.xEof = xEof;
  m.xColumn = xColumn;
  m.xRowid = xRowid;
  return m;
}

// Stays all zero when the file is too short to hold an SQLite header.
struct Header {
  qint64 pageSize = 0, pages = 0, freePages = 0;
};

// The page counts an SQLite file's header gives, for a database the session has not open.
Header readHeader(const QString& path) {
  Header h;
  const QByteArray b = readFileHead(path, 100);
  if (b.size() < 100) return h;
  // The first 100 bytes are SQLite's file header, with its numbers big-endian: page size at offset
  // 16, page count at 28, free pages at 36.
  const auto* p = reinterpret_cast<const uchar*>(b.constData());
  h.pageSize = qFromBigEndian<quint16>(p + 16);
  // 65536 does not fit in the two bytes of the field, so the format writes it as 1.
  if (h.pageSize == 1) h.pageSize = 65536;
  h.pages = qFromBigEndian<quint32>(p + 28);
  h.freePages = qFromBigEndian<quint32>(p + 36);
  // Some writers leave the page count at zero; the file's length then gives it: 40960 bytes in
  // pages of 4096 are 10 pages. The test of `pageSize` avoids a division by zero.
  if (h.pages == 0 && h.pageSize) h.pages = QFileInfo(path).size() / h.pageSize;
  return h;
}

// Reduces a declaration to its bare lower-case type by cutting at the first space or parenthesis:
// `NVARCHAR(50)` gives `nvarchar` and `DECIMAL (10,2)` gives `decimal`. SQLite's `INTEGER` takes
// the name SQL Server uses.
QString typeName(const QString& declared) {
  QString t = declared.trimmed().toLower();
  const int cut = t.indexOf(QRegularExpression(QStringLiteral("[\\s(]")));
  if (cut > 0) t = t.left(cut);
  if (t == QLatin1String("integer")) return QStringLiteral("int");
  return t;
}

struct Object {
  QString type;  // "table" or "view"
  QString name;
  QString sql;
};

} // namespace

// SQL Server's number for a declared type, whatever its case or length: both `INTEGER` and `int`
// give 56. A type that is not in the table gives 0, as does an empty declaration.
int sqlServerTypeId(const char* declared) {
  static const QHash<QString, int> ids = {
      {"int", 56},       {"smallint", 52},  {"tinyint", 48},  {"bigint", 127},   {"bit", 104},     {"decimal", 106},
      {"numeric", 108},  {"money", 60},     {"smallmoney", 122}, {"float", 62}, {"real", 59},     {"datetime", 61},
      {"smalldatetime", 58}, {"char", 175}, {"varchar", 167}, {"nchar", 239},   {"nvarchar", 231}, {"text", 35},
      {"ntext", 99},     {"binary", 173},   {"varbinary", 165}, {"image", 34},  {"uniqueidentifier", 36},
      {"sql_variant", 98}};
  return ids.value(typeName(QString::fromUtf8(declared)), 0);
}

void registerCatalog(sqlite3* db, Session* session) {
  // SQLite keeps the pointer to the module and does not copy it, so the module must outlive every
  // connection; hence static. The session is passed without a destructor: it stays owned elsewhere
  // and must live as long as the functions can be called.
  static const sqlite3_module module = makeModule();
  for (const ViewDef& v : kViews) sqlite3_create_module_v2(db, v.function, &module, session, nullptr);
}

// ---- rows of the catalog views -------------------------------------------------------------------------

int Session::objectId(const QString& name) {
  // a stable number per name, as OBJECT_ID gives one: FNV-1a of the name in upper case
  quint32 h = 2166136261u;
  // Upper case gives `Clientes` and `CLIENTES` the same number. Only the name counts, so equal
  // names in two databases share an id, and a renamed object gets another one. The multiplication
  // is meant to wrap at 32 bits, and each step takes a whole UTF-16 unit.
  for (const QChar c : name.toUpper()) {
    h ^= c.unicode();
    h *= 16777619u;
  }
  // The mask keeps 30 bits, so the int is positive. Setting 0x100 keeps the result at 256 or more,
  // so it can never be the 0 that `catalogRows` reads as no filter.
  return int(h & 0x3FFFFFFF) | 0x100;
}

// Returns a file's size, and through `usedPages` (which may be null) the part in use, in SQL
// Server's pages of 8192 bytes rather than SQLite's own. Ten SQLite pages of 4096 with 3 of them
// free are 40960 bytes, or 5 pages, of which 28672 bytes are used: 3.5, rounded up to 4.
qint64 Session::dataPages(const DbInfo& db, const DbFile& file, qint64* usedPages) {
  // File 1 is the SQLite database. Other files, such as the log, have no schema to ask and are
  // measured by their length on disk below.
  const QString schema = file.fileid == 1 ? schemaNameFor(db.name) : QString();
  qint64 bytes = 0, used = 0;
  if (!schema.isEmpty() && schema != QLatin1String("temp")) {
    TrustedScope t(m_trusted);
    const QString q = quoteIdent(schema);
    const qint64 pageSize = scalar(m_db, QStringLiteral("PRAGMA %1.page_size").arg(q)).toLongLong();
    const qint64 pages = scalar(m_db, QStringLiteral("PRAGMA %1.page_count").arg(q)).toLongLong();
    const qint64 freePages = scalar(m_db, QStringLiteral("PRAGMA %1.freelist_count").arg(q)).toLongLong();
    bytes = pages * pageSize;
    // Pages on the freelist still take up space in the file but hold no data, so they count in the
    // size and not in the use.
    used = (pages - freePages) * pageSize;
  } else if (file.fileid == 1 && isSqliteFile(file.path)) {
    const Header h = readHeader(file.path);
    // The file on disk can be longer than the header's page count says; the larger of the two is
    // the space it takes.
    bytes = std::max(h.pages * h.pageSize, QFileInfo(file.path).size());
    used = (h.pages - h.freePages) * h.pageSize;
  } else {
    // A file that does not exist has size 0 here, and so gives 0 pages.
    bytes = QFileInfo(file.path).size();
    used = bytes;
  }
  if (usedPages) *usedPages = qint64(std::ceil(double(used) / 8192.0));
  return qint64(std::ceil(double(bytes) / 8192.0));
}

namespace {

// Lists a schema's tables and views by name without regard to case, leaving out SQLite's own
// `sqlite_` objects. `hideInternal` also drops names beginning with `qx_`. The schema is quoted
// into the text because SQLite cannot bind a schema name as a parameter.
std::vector<Object> objectsOf(sqlite3* db, const QString& schema, bool hideInternal) {
  std::vector<Object> out;
  Stmt st(db, QStringLiteral("SELECT type, name, sql FROM %1.sqlite_master WHERE type IN ('table','view')"
                             " AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name COLLATE NOCASE")
                  .arg(quoteIdent(schema)));
  while (st.step()) {
    Object o{st.text(0), st.text(1), st.text(2)};
    if (hideInternal && o.name.startsWith(QLatin1String("qx_"), Qt::CaseInsensitive)) continue;
    out.push_back(o);
  }
  return out;
}

// Packs the database's options into the `status` number of sysdatabases. With recovery 0, torn
// page detection on and no other option set, the result is 65536 + 8 + 16 = 65560.
int statusBits(const DbInfo& d) {
  int s = 65536;
  if (d.option(QStringLiteral("autoclose"))) s |= 1;
  // Recovery 1 (bulk-logged) sets 4 and recovery 0 (simple) sets 8, which is also what a missing
  // option means. Recovery 2 (full) shows as neither bit.
  if (d.options.value(QStringLiteral("recovery"), 0) == 1) s |= 4;
  if (d.options.value(QStringLiteral("recovery"), 0) == 0) s |= 8;
  if (d.option(QStringLiteral("torn page detection"), true)) s |= 16;
  if (d.option(QStringLiteral("offline"))) s |= 512;
  if (d.option(QStringLiteral("read only"))) s |= 1024;
  if (d.option(QStringLiteral("dbo use only"))) s |= 2048;
  if (d.option(QStringLiteral("single user"))) s |= 4096;
  if (d.option(QStringLiteral("autoshrink"))) s |= 4194304;
  return s;
}

} // namespace

// Builds the rows of one view, each a list in the column order `kViews` declares. `idFilter`
// narrows the object, column and index views only and merely saves work, as SQLite checks the id
// again. An `Error` thrown here is reported by `xFilter`.
std::vector<QVariantList> Session::catalogRows(const QString& view, const QString& database, const QVariant& idFilter) {
  TrustedScope trust(m_trusted);
  std::vector<QVariantList> rows;
  if (m_desktop || !m_server) return rows;
  // These two views describe the whole server, so `database` plays no part in them.
  if (view == QLatin1String("sysdatabases") || view == QLatin1String("sysaltfiles")) {
    for (const DbInfo& d : m_server->databases()) {
      if (view == QLatin1String("sysdatabases")) {
        rows.push_back({d.name, d.dbid, QVariant(), 0, statusBits(d), 1090519040, d.created, d.created, 0, d.cmptlevel,
                        d.dataPath(), 539});
        continue;
      }
      for (const DbFile& f : d.files) {
        qint64 used = 0;
        const qint64 size = dataPages(d, f, &used);
        // The size is in pages of 8192 bytes. The log, file 2, belongs to no file group and shows
        // 0; data files show group 1. A maximum of -1 is SQL Server's value for growth without a
        // limit.
        rows.push_back({f.fileid, f.fileid == 2 ? 0 : 1, size, -1, 10, f.fileid == 2 ? 1048642 : 1048578, 0, d.dbid, f.name,
                        f.path, QVariant(), QVariant()});
      }
    }
    return rows;
  }
  const QString schema = schemaOf(database);
  std::optional<DbInfo> info;
  // The temp schema has no database record, so `info` stays empty: sysfiles then has no rows, and
  // objects take the current time as their date.
  if (schema != QLatin1String("temp") && !m_desktop) info = m_server->database(database);
  const QString dbName = databaseOfSchema(schema);
  if (view == QLatin1String("sysfiles")) {
    if (!info) return rows;
    for (const DbFile& f : info->files) {
      qint64 used = 0;
      const qint64 size = dataPages(*info, f, &used);
      rows.push_back({f.fileid, f.fileid == 2 ? 0 : 1, size, -1, 10, f.fileid == 2 ? 1048642 : 1048578, 0, f.name, f.path});
    }
    return rows;
  }
  const bool hide = schema == QLatin1String("main") && !m_desktop;
  const std::vector<Object> objects = objectsOf(m_db, schema, hide);
  // `sqlite_master` keeps no creation dates, so every object shows that of its database.
  const QDateTime created = info ? info->created : QDateTime::currentDateTime();
  // 0 stands for no filter, which is possible because `objectId` never returns it.
  const int wanted = idFilter.isValid() && !idFilter.isNull() ? idFilter.toInt() : 0;
  auto pass = [&](const Object& o) { return !wanted || objectId(o.name) == wanted; };
  const QString q = quoteIdent(schema);
  if (view == QLatin1String("sysobjects")) {
    for (const Object& o : objects) {
      if (!pass(o)) continue;
      // The column is a char(2), so the one-letter type carries a trailing space.
      const QString xtype = o.type == QLatin1String("view") ? QStringLiteral("V ") : QStringLiteral("U ");
      rows.push_back({o.name, objectId(o.name), xtype, 1, 0, 0, 0, 0, 0, created, 0, 0, 0, xtype,
                      xtype.startsWith('U') ? 1 : 0, 0, 0, created, 0, 0, 0, 0, 0, 0, 0});
    }
    return rows;
  }
  if (view == QLatin1String("tables")) {
    for (const Object& o : objects)
      rows.push_back({dbName, QStringLiteral("dbo"), o.name, o.type == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("BASE TABLE")});
    return rows;
  }
  if (view == QLatin1String("views")) {
    // The definition is the whole CREATE VIEW statement, cut to the 4000 characters its column
    // declares.
    for (const Object& o : objects)
      if (o.type == QLatin1String("view"))
        rows.push_back({dbName, QStringLiteral("dbo"), o.name, o.sql.left(4000), QStringLiteral("NONE"), QStringLiteral("NO")});
    return rows;
  }
  if (view == QLatin1String("columns") || view == QLatin1String("syscolumns")) {
    const QByteArray s8 = schema.toUtf8();
    for (const Object& o : objects) {
      if (view == QLatin1String("syscolumns") && !pass(o)) continue;
      Stmt st(m_db, QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?, ?) ORDER BY cid"));
      st.bind(1, o.name).bind(2, schema);
      while (st.step()) {
        const int cid = int(st.integer(0));
        const QString col = st.text(1);
        const QString decl = st.text(2);
        const AdoType a = adoTypeOf(decl);
        bool nullable = st.integer(3) == 0;
        const bool rowidAlias = st.integer(5) > 0 && decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        if (rowidAlias) nullable = false;
        const bool text = isTextType(a.type);
        // The length columns are declared int, so larger sizes are cut to the greatest int. Types
        // that are neither text nor binary show NULL.
        const QVariant maxLen = text || isBinaryType(a.type) ? QVariant(a.size > 2147483647 ? 2147483647 : a.size) : QVariant();
        const QVariant prec = isNumericType(a.type) ? QVariant(a.precision) : QVariant();
        const QVariant scale = isNumericType(a.type) ? QVariant(a.scale) : QVariant();
        const QString data = typeName(decl.isEmpty() ? QStringLiteral("sql_variant") : decl);
        if (view == QLatin1String("columns")) {
          // SQL Server shows defaults in parentheses, so `0` becomes `(0)`; a column without a
          // default keeps NULL.
          QVariant dflt = st.value(4);
          if (dflt.isValid()) dflt = QStringLiteral("(%1)").arg(dflt.toString());
          // SQLite numbers columns from 0 and SQL Server from 1, hence `cid + 1`. The octet length
          // counts two bytes per character for text, so 50 characters show 100, while binary types
          // repeat their length.
          rows.push_back({dbName, QStringLiteral("dbo"), o.name, col, cid + 1, dflt, nullable ? QStringLiteral("YES") : QStringLiteral("NO"),
                          data, maxLen, text && maxLen.isValid() ? QVariant(maxLen.toLongLong() * 2) : maxLen, prec,
                          isNumericType(a.type) ? QVariant(10) : QVariant(), scale,
                          isDateType(a.type) ? QVariant(3) : QVariant(), text ? QVariant(QStringLiteral("UNICODE")) : QVariant(),
                          text ? QVariant(QStringLiteral("Latin1_General_CI_AS")) : QVariant()});
        } else {
          const int xtype = sqlServerTypeId(decl.toUtf8().constData());
          // `length` is declared smallint, so it is capped at 32767. `colid` and `colorder` both
          // take `cid + 1`, which is the number sysindexkeys and `col_name` use for the column.
          rows.push_back({col, objectId(o.name), xtype, 0, xtype, int(std::min<qint64>(a.size, 32767)), a.precision, a.scale,
                          cid + 1, 0, 0, 0, 0, 0, 0, 0, cid + 1, QVariant(), 0, 0, nullable ? 8 : 0, xtype, 0, QVariant(),
                          a.precision, a.scale, 0, 0, nullable ? 1 : 0,
                          text ? QVariant(QStringLiteral("Latin1_General_CI_AS")) : QVariant()});
        }
      }
    }
    Q_UNUSED(s8);
    return rows;
  }
  if (view == QLatin1String("sysindexes") || view == QLatin1String("sysindexkeys")) {
    for (const Object& o : objects) {
      if (o.type != QLatin1String("table") || !pass(o)) continue;
      const int id = objectId(o.name);
      // Decides below whether the table shows as a heap or as a clustered key. It is read from the
      // stored CREATE TABLE text.
      const bool withoutRowid = o.sql.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive);
      struct Index {
        QString name;
        bool unique;
        QString origin;
        qint64 order;
      };
      std::vector<Index> indexes;
      {
        // Sorting by the index's row in `sqlite_master` fixes the order in which `indid` is given
        // out, the same for both index views. The left join keeps an index without an entry there;
        // it gets 0 and comes first.
        Stmt st(m_db, QStringLiteral("SELECT l.name, l.\"unique\", l.origin, IFNULL(m.rowid, 0) FROM pragma_index_list(?, ?) AS l"
                                     " LEFT JOIN %1.sqlite_master AS m ON m.type = 'index' AND m.name = l.name ORDER BY 4, l.name")
                          .arg(q));
        st.bind(1, o.name).bind(2, schema);
        while (st.step()) indexes.push_back({st.text(0), st.integer(1) != 0, st.text(2), st.integer(3)});
      }
      // Measures one b-tree through `dbstat`, which has a row per page. The result counts every
      // page, interior and overflow ones included; `leafWithRows` counts leaves that hold
      // something, and `cells` the entries on leaves. In a row id table the interior cells are
      // only keys that guide the search, so counting them would inflate the row count. `IFNULL`
      // covers a sum over no pages.
      auto pages = [&](const QString& btree, qint64* leafWithRows, qint64* cells) {
        Stmt st(m_db, QStringLiteral("SELECT count(*), IFNULL(sum(CASE WHEN pagetype = 'leaf' AND ncell > 0 THEN 1 ELSE 0 END), 0),"
                                     " IFNULL(sum(CASE WHEN pagetype = 'leaf' THEN ncell ELSE 0 END), 0) FROM dbstat(?) WHERE name = ?"));
        st.bind(1, schema).bind(2, btree);
        qint64 all = 0;
        if (st.step()) {
          all = st.integer(0);
          *leafWithRows = st.integer(1);
          *cells = st.integer(2);
        }
        return all;
      };
      // The columns of an index in key order, as pairs of SQL Server's column number and the name;
      // a first column with `cid` 0 becomes 1.
      auto keyColumns = [&](const QString& index) {
        QList<QPair<int, QString>> cols;
        Stmt st(m_db, QStringLiteral("SELECT cid, name FROM pragma_index_info(?, ?) ORDER BY seqno"));
        st.bind(1, index).bind(2, schema);
        while (st.step()) cols << qMakePair(int(st.integer(0)) + 1, st.text(1));
        return cols;
      };
      qint64 tableLeaves = 0, rowCount = 0;
      const qint64 tablePages = pages(o.name, &tableLeaves, &rowCount);
      // SQL Server keeps 0 for a heap and 1 for a clustered index, so other indexes start at 2.
      int indid = 2;
      // Only sysindexes has a row for the table itself; sysindexkeys lists nothing but the keys of
      // the indexes that follow.
      if (view == QLatin1String("sysindexes")) {
        // the table itself: a heap (0), or the clustered key of a table without row ids (1)
        rows.push_back({id, 0, QVariant(), withoutRowid ? 1 : 0, QVariant(), 0, 0, 1, tableLeaves, tablePages, tablePages,
                        rowCount, 0, 0, 0, 0, 0, 0, 0, 0, QVariant(), 0, 0, 0, QVariant(), o.name, QVariant(), 8000,
                        int(rowCount)});
      }
      for (const Index& ix : indexes) {
        // In a table without row ids the primary key is the table's own tree, already listed with
        // `indid` 1. Skipping it before the increment leaves no gap in the numbers.
        if (withoutRowid && ix.origin == QLatin1String("pk")) continue;
        const QList<QPair<int, QString>> cols = keyColumns(ix.name);
        if (view == QLatin1String("sysindexkeys")) {
          // An index on (b, a), where a is column 1 and b column 2, gives `colid` 2 with `keyno`
          // 1, then `colid` 1 with `keyno` 2.
          for (int k = 0; k < cols.size(); ++k) rows.push_back({id, indid, cols[k].first, k + 1});
        } else {
          qint64 leaves = 0, cells = 0;
          const qint64 all = pages(ix.name, &leaves, &cells);
          rows.push_back({id, ix.unique ? 2 : 0, QVariant(), indid, QVariant(), 0, cols.size(), 1, leaves, all, all, cells,
                          0, 0, 0, 0, 0, 0, 0, 0, QVariant(), 0, 0, 0, QVariant(), ix.name, QVariant(), 8000, int(cells)});
        }
        // Counts up for both views, so a join of sysindexes and sysindexkeys on `id` and `indid`
        // meets the same index.
        ++indid;
      }
    }
    return rows;
  }
  // A view added to `kViews` without a branch above ends here.
  throw unsupported(QStringLiteral("A vista %1").arg(view));
}

// ---- session functions ---------------------------------------------------------------------------------

namespace {

struct ObjectName {
  QString schema;
  QString name;
};

} // namespace

// Answers the scalar function `name`, compared exactly and so expected in lower case. True means
// `*result` is set, with an invalid QVariant for NULL; false means `*error` holds the message.
// Unknown objects, databases and properties give NULL, not an error.
bool Session::sessionFunction(const QString& name, const QVariantList& args, QVariant* result, QString* error) {
  auto arg = [&](int i) { return i < args.size() ? args[i] : QVariant(); };
  // An argument left out counts as NULL; where the two differ, as in `db_name`, the code looks at
  // `args` itself.
  auto isNull = [&](int i) { return !arg(i).isValid() || arg(i).isNull(); };
  try {
    if (name == QLatin1String("identity")) { *result = m_identity; return true; }
    if (name == QLatin1String("rowcount")) { *result = qlonglong(m_rowcount); return true; }
    // 0 outside a transaction. Inside one the count is at least 1 even while both counters are 0;
    // with one level from each it is 2.
    if (name == QLatin1String("trancount")) { *result = inTransaction() ? std::max(1, m_sqlTranCount + m_apiLevel) : 0; return true; }
    if (name == QLatin1String("spid")) { *result = m_spid; return true; }
    if (name == QLatin1String("error")) { *result = qlonglong(m_lastError); return true; }
    if (name == QLatin1String("login")) { *result = m_login; return true; }
    if (name == QLatin1String("language")) { *result = m_language; return true; }
    if (name == QLatin1String("host_name")) { *result = QSysInfo::machineHostName(); return true; }
    if (name == QLatin1String("app_name")) { *result = QStringLiteral("SQLQX2003"); return true; }
    if (name == QLatin1String("servername")) { *result = m_server ? m_server->name() : QString(); return true; }
    if (name == QLatin1String("version")) {
      const bool modern = m_server && m_server->setting(QStringLiteral("versao")) == QLatin1String("2012");
      *result = QStringLiteral("Servidor integrado SQLQX2003 (SQLite %1) - compatível com Microsoft SQL Server %2\n\tSQLQX2003 %3")
                    .arg(QString::fromLatin1(sqlite3_libversion()),
                         modern ? QStringLiteral("2012 - 11.0.2100.60") : QStringLiteral("2000 - 8.00.2039"),
                         QSysInfo::prettyProductName());
      return true;
    }
    if (name == QLatin1String("var")) {
      const QString v = arg(0).toString();
      // Variables are looked up by lower-case name, so `@Total` and `@total` are one. The message
      // keeps the caller's spelling and carries SQL Server's error number 137.
      if (!m_vars.contains(v.toLower())) {
        *error = functionErrorText(137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(v));
        return false;
      }
      *result = m_vars.value(v.toLower());
      return true;
    }
    if (name == QLatin1String("db_name")) {
      // `db_name()` is the current database, but `db_name(NULL)` is NULL. `db_id` below differs:
      // there NULL also means the current database.
      if (isNull(0) && args.isEmpty()) { *result = m_current; return true; }
      if (isNull(0)) { *result = QVariant(); return true; }
      // In desktop mode there is a single database with the number 1, the one `db_id` returns.
      if (m_desktop) { *result = arg(0).toInt() == 1 ? QVariant(m_current) : QVariant(); return true; }
      const auto d = m_server->database(arg(0).toInt());
      *result = d ? QVariant(d->name) : QVariant();
      return true;
    }
    if (name == QLatin1String("db_id")) {
      if (m_desktop) { *result = 1; return true; }
      const QString db = args.isEmpty() || isNull(0) ? m_current : arg(0).toString();
      const auto d = m_server->database(db);
      *result = d ? QVariant(d->dbid) : QVariant();
      return true;
    }
    // The three functions find their object the same way and part only once its stored name is
    // known.
    if (name == QLatin1String("object_id") || name == QLatin1String("ident_current") || name == QLatin1String("col_length")) {
      if (isNull(0)) { *result = QVariant(); return true; }
      QStringList parts = splitName(arg(0).toString());
      if (parts.isEmpty() || parts.last().isEmpty()) { *result = QVariant(); return true; }
      const QString obj = parts.last();
      QString schema;
      // A name with `#` is a temporary table, whatever stands before it. Otherwise the third part
      // from the end is the database: `vendas.dbo.Clientes` looks in `vendas`, `dbo.Clientes` in
      // the current one. The owner is not compared.
      if (obj.startsWith('#')) schema = QStringLiteral("temp");
      else if (parts.size() >= 3 && !parts[parts.size() - 3].isEmpty()) schema = schemaNameFor(parts[parts.size() - 3]);
      else schema = schemaNameFor(m_current);
      if (schema.isEmpty()) { *result = QVariant(); return true; }
      TrustedScope t(m_trusted);
      Stmt st(m_db, QStringLiteral("SELECT name, type FROM %1.sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE")
                        .arg(quoteIdent(schema)));
      st.bind(1, obj);
      if (!st.step()) { *result = QVariant(); return true; }
      // The spelling as stored, which may differ in case from the argument. The search in
      // `sqlite_sequence` below needs it, since that comparison is case-sensitive.
      const QString real = st.text(0);
      const QString type = st.text(1);
      if (name == QLatin1String("object_id")) {
        // The optional second argument asks for a type: `U` for a table or `V` for a view. Another
        // type gives NULL even though the object exists.
        const QString wanted = isNull(1) ? QString() : arg(1).toString().trimmed().toUpper();
        if (!wanted.isEmpty() && wanted != (type == QLatin1String("view") ? QLatin1String("V") : QLatin1String("U"))) {
          *result = QVariant();
          return true;
        }
        *result = objectId(real);
        return true;
      }
      if (name == QLatin1String("ident_current")) {
        // SQLite keeps the last value given out in `sqlite_sequence`, for AUTOINCREMENT tables
        // only.
        const QVariant seq = scalar(m_db, QStringLiteral("SELECT seq FROM %1.sqlite_sequence WHERE name = ?").arg(quoteIdent(schema)), {real});
        *result = seq;
        return true;
      }
      Stmt c(m_db, QStringLiteral("SELECT type FROM pragma_table_info(?, ?) WHERE name = ? COLLATE NOCASE"));
      c.bind(1, real).bind(2, schema).bind(3, arg(1).toString());
      if (!c.step()) { *result = QVariant(); return true; }
      // The length is in bytes: `nvarchar(50)` gives 100 with two bytes per character,
      // `varchar(50)` gives 50. Long types give 16, the size of the pointer SQL Server keeps in
      // the row for them.
      const AdoType a = adoTypeOf(c.text(0));
      const bool wide = a.type == adWChar || a.type == adVarWChar;
      *result = qlonglong(a.isLong ? 16 : wide ? a.size * 2 : a.size);
      return true;
    }
    if (name == QLatin1String("object_name") || name == QLatin1String("col_name")) {
      if (isNull(0)) { *result = QVariant(); return true; }
      // An id is a hash and cannot be turned back into a name, so the objects are listed and each
      // one's id is computed until one matches.
      const int id = arg(0).toInt();
      QString schema = schemaNameFor(m_current);
      // For `object_name` the second argument is a database number; for `col_name` it is the
      // column's number and must not be taken for a database.
      if (name == QLatin1String("object_name") && !isNull(1) && !m_desktop) {
        const auto d = m_server->database(arg(1).toInt());
        if (!d) { *result = QVariant(); return true; }
        schema = schemaNameFor(d->name);
        if (schema.isEmpty()) { *result = QVariant(); return true; }
      }
      TrustedScope t(m_trusted);
      // Temporary objects are searched last, so an object of the database wins when both have the
      // id.
      for (const QString& s : {schema, QStringLiteral("temp")}) {
        for (const Object& o : objectsOf(m_db, s, s == QLatin1String("main") && !m_desktop)) {
          if (objectId(o.name) != id) continue;
          if (name == QLatin1String("object_name")) {
            *result = o.name;
            return true;
          }
          Stmt c(m_db, QStringLiteral("SELECT name FROM pragma_table_info(?, ?) WHERE cid = ?"));
          // Column numbers count from 1 and `cid` from 0, so column 1 is looked up as 0.
          c.bind(1, o.name).bind(2, s).bind(3, arg(1).toInt() - 1);
          *result = c.step() ? QVariant(c.text(0)) : QVariant();
          return true;
        }
      }
      *result = QVariant();
      return true;
    }
    // Both functions share one list of properties, so each also answers the names of the other.
    if (name == QLatin1String("databasepropertyex") || name == QLatin1String("databaseproperty")) {
      if (isNull(0) || isNull(1) || m_desktop) { *result = QVariant(); return true; }
      const auto d = m_server->database(arg(0).toString());
      if (!d) { *result = QVariant(); return true; }
      const QString p = arg(1).toString().trimmed().toLower();
      auto flag = [&](const char* option, bool def) { return QVariant(d->option(QString::fromLatin1(option), def) ? 1 : 0); };
      if (p == QLatin1String("status")) {
        // The first match wins: a database held exclusively is reported as restoring before its
        // options or its file are looked at, and an offline one is not called suspect on account
        // of its file.
        if (m_server->heldExclusively(d->name)) *result = QStringLiteral("RESTORING");
        else if (d->option(QStringLiteral("offline"))) *result = QStringLiteral("OFFLINE");
        else if (!isSqliteFile(d->dataPath())) *result = QStringLiteral("SUSPECT");
        else *result = QStringLiteral("ONLINE");
      } else if (p == QLatin1String("updateability")) {
        *result = d->option(QStringLiteral("read only")) ? QStringLiteral("READ_ONLY") : QStringLiteral("READ_WRITE");
      } else if (p == QLatin1String("recovery")) {
        const int r = d->options.value(QStringLiteral("recovery"), 0);
        *result = r == 2 ? QStringLiteral("FULL") : r == 1 ? QStringLiteral("BULK_LOGGED") : QStringLiteral("SIMPLE");
      } else if (p == QLatin1String("useraccess")) {
        *result = d->option(QStringLiteral("single user"))    ? QStringLiteral("SINGLE_USER")
                  : d->option(QStringLiteral("dbo use only")) ? QStringLiteral("RESTRICTED_USER")
                                                               : QStringLiteral("MULTI_USER");
      } else if (p == QLatin1String("collation")) {
        *result = QStringLiteral("Latin1_General_CI_AS");
      } else if (p == QLatin1String("isautoclose")) *result = flag("autoclose", false);
      else if (p == QLatin1String("isautoshrink")) *result = flag("autoshrink", false);
      else if (p == QLatin1String("isautocreatestatistics")) *result = flag("auto create statistics", true);
      else if (p == QLatin1String("isautoupdatestatistics")) *result = flag("auto update statistics", true);
      else if (p == QLatin1String("istornpagedetectionenabled")) *result = flag("torn page detection", true);
      else if (p == QLatin1String("isrecursivetriggersenabled")) *result = flag("recursive triggers", false);
      else if (p == QLatin1String("isquotedidentifiersenabled")) *result = flag("quoted identifier", false);
      else if (p == QLatin1String("isansinulldefault")) *result = flag("ansi null default", false);
      else if (p == QLatin1String("isansinullsenabled")) *result = flag("ansi nulls", false);
      else if (p == QLatin1String("isansipaddingenabled")) *result = flag("ansi padding", false);
      else if (p == QLatin1String("isansiwarningsenabled")) *result = flag("ansi warnings", false);
      else if (p == QLatin1String("isarithmeticabortenabled")) *result = flag("arithabort", false);
      else if (p == QLatin1String("isnullconcat")) *result = flag("concat null yields null", false);
      else if (p == QLatin1String("isclosecursorsoncommitenabled")) *result = flag("cursor close on commit", false);
      else if (p == QLatin1String("islocalcursorsdefault")) *result = flag("default to local cursor", false);
      else if (p == QLatin1String("isnumericroundabortenabled")) *result = flag("numeric roundabort", false);
      else if (p == QLatin1String("ispublished")) *result = flag("published", false);
      else if (p == QLatin1String("ismergepublished")) *result = flag("merge publish", false);
      else if (p == QLatin1String("issubscribed")) *result = flag("subscribed", false);
      else if (p == QLatin1String("isinstandby") || p == QLatin1String("isfulltextenabled") || p == QLatin1String("issyncwithbackup"))
        *result = 0;
      else if (p == QLatin1String("version")) *result = 539;
      else if (p == QLatin1String("sqlsortorder")) *result = 52;
      else if (p == QLatin1String("lcid")) *result = 1033;
      else if (p == QLatin1String("comparisonstyle")) *result = 196609;
      // DATABASEPROPERTY of SQL Server 2000 (numbers)
      else if (p == QLatin1String("isoffline")) *result = flag("offline", false);
      else if (p == QLatin1String("isreadonly")) *result = flag("read only", false);
      else if (p == QLatin1String("issingleuser")) *result = flag("single user", false);
      else if (p == QLatin1String("isdbo only")) *result = flag("dbo use only", false);
      else *result = QVariant();
      return true;
    }
    if (name == QLatin1String("fileproperty")) {
      if (isNull(0) || isNull(1) || m_desktop) { *result = QVariant(); return true; }
      const auto d = m_server->database(m_current);
      if (!d) { *result = QVariant(); return true; }
      const QString p = arg(1).toString().trimmed().toLower();
      for (const DbFile& f : d->files) {
        // Files are found by logical name, in the current database only.
        if (f.name.compare(arg(0).toString().trimmed(), Qt::CaseInsensitive) != 0) continue;
        if (p == QLatin1String("spaceused")) {
          // The space in use is in pages of 8192 bytes, as `dataPages` counts it, not in bytes.
          qint64 used = 0;
          dataPages(*d, f, &used);
          *result = qlonglong(used);
        } else if (p == QLatin1String("islogfile")) *result = f.fileid == 2 ? 1 : 0;
        else if (p == QLatin1String("isprimaryfile")) *result = f.fileid == 1 ? 1 : 0;
        else if (p == QLatin1String("isreadonly")) *result = 0;
        else *result = QVariant();
        return true;
      }
      *result = QVariant();
      return true;
    }
  } catch (const Error& e) {
    *error = functionErrorText(e.NativeError, e.Description);
    return false;
  }
  *error = QStringLiteral("função desconhecida: %1").arg(name);
  return false;
}

} // namespace qx::db::embedded
