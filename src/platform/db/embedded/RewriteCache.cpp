#include "platform/db/embedded/RewriteCache.h"

#include <sqlite3.h>

#include "platform/db/embedded/Session.h"
#include "platform/db/embedded/SqliteUtil.h"

namespace qx::db::embedded {

// ---- the cache ----------------------------------------------------------------------------------------

std::shared_ptr<const ParsedBatch> RewriteCache::find(const QString& text) {
  auto it = m_batches.find(text);
  if (it == m_batches.end()) return nullptr;
  m_ages.splice(m_ages.begin(), m_ages, it->age);
  return it->batch;
}

void RewriteCache::insert(const QString& text, std::shared_ptr<const ParsedBatch> batch) {
  if (m_batches.contains(text)) return;
  m_ages.push_front(text);
  m_batches.insert(text, Entry{std::move(batch), m_ages.begin()});
  while (m_batches.size() > kBatches) {
    m_batches.remove(m_ages.back());
    m_ages.pop_back();
  }
}

void RewriteCache::clear() {
  m_batches.clear();
  m_ages.clear();
  ++m_generation;
}

namespace {

// The session as the rewriter sees it, noting what the rewrite reads of it.
class RecordingHost final : public RewriteHost {
public:
  RecordingHost(Session& s, RewriteDependencies& deps) : m_s(s), m_deps(deps) {}
  Dialect dialect() const override { return m_s.dialect(); }
  QString currentDatabaseName() const override { return m_s.currentDatabaseName(); }
  QString schemaOf(const QString& database) override {
    const QString schema = m_s.schemaOf(database);
    m_deps.schemas.push_back({database, schema});
    return schema;
  }
  QString identityColumn(const QString& schema, const QString& table, QStringList* others) override {
    const QString identity = m_s.knownIdentityColumn(schema, table, others);
    m_deps.identities.push_back({schema, table, others != nullptr, identity, others ? *others : QStringList()});
    return identity;
  }
  bool identityInsert(const QString& schema, const QString& table) override { return m_s.identityInsert(schema, table); }
  DateOrder dateOrder() const override { return m_s.dateOrder(); }
  ColumnTypes columnTypes(const QString& schema, const QString& table) override {
    ColumnTypes types = m_s.knownColumnTypes(schema, table);
    m_deps.columns.push_back({schema, table, types});
    return types;
  }

private:
  Session& m_s;
  RewriteDependencies& m_deps;
};

constexpr size_t kKeptStatements = 64;

} // namespace

// ---- the session's side ---------------------------------------------------------------------------------

RewriteSettings Session::rewriteSettings() {
  RewriteSettings s;
  s.database = m_current;
  s.dateOrder = int(m_dateOrder);
  s.identityInsert = m_identityInsert;
  return s;
}

Translation Session::rewrite(const Statement& st, RewriteSlot* slot) {
  if (!slot) return translate(st, *this);
  const RewriteSettings settings = rewriteSettings();
  const quint64 generation = m_rewrites.generation();
  for (KeptRewrite& k : slot->kept) {
    if (k.generation != generation || !(k.settings == settings)) continue;
    bool holds = true;
    for (const auto& s : k.dependencies.schemas)
      if (schemaOf(s.database) != s.schema) holds = false;
    // nothing kept of the tables has changed since they held, nor the versions of their schemas:
    // each would read as it did (a statement run for every row checks them once)
    if (holds && !k.versions.empty() && k.epoch == m_knownEpoch) {
      bool same = true;
      for (const auto& [schema, version] : k.versions)
        if (keptSchemaVersion(schema) != version) same = false;
      if (same) return k.translation;
    }
    // the versions read before the tables are checked, kept only when they have not moved meanwhile
    SchemaVersions versions = holds ? dependencyVersions(k.dependencies) : SchemaVersions();
    for (const auto& c : k.dependencies.columns)
      if (holds && knownColumnTypes(c.schema, c.table) != c.types) holds = false;
    for (const auto& id : k.dependencies.identities) {
      QStringList others;
      if (!holds || knownIdentityColumn(id.schema, id.table, id.withOthers ? &others : nullptr) != id.identity ||
          others != id.others)
        holds = false;
    }
    if (holds) {
      k.versions = dependencyVersions(k.dependencies) == versions ? std::move(versions) : SchemaVersions();
      k.epoch = m_knownEpoch;
      return k.translation;
    }
    break;
  }
  RewriteDependencies deps;
  RecordingHost host(*this, deps);
  Translation tr = translate(st, host);
  if (!tr.schemaChange && tr.intoTable.isEmpty() && !tr.sql.isEmpty()) {
    auto& kept = slot->kept;
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const KeptRewrite& k) { return k.generation != generation || k.settings == settings; }),
               kept.end());
    if (int(kept.size()) >= RewriteCache::kRewritesPerSlot) kept.erase(kept.begin());
    // its versions noted the first time its dependencies are checked
    kept.push_back(KeptRewrite{generation, settings, tr, std::move(deps), 0, {}});
  }
  return tr;
}

SchemaVersions Session::dependencyVersions(const RewriteDependencies& deps) {
  SchemaVersions out;
  auto add = [&](const QString& schema) {
    for (const auto& v : out)
      if (v.first == schema) return true;
    const qint64 version = keptSchemaVersion(schema);
    if (version < 0) return false;
    out.emplace_back(schema, version);
    return true;
  };
  for (const auto& c : deps.columns)
    if (!add(c.schema)) return {};
  for (const auto& id : deps.identities)
    if (!add(id.schema)) return {};
  return out;
}

// A table's identity column as identityColumn finds it, kept while the schema of its database
// stays the same (SQLite's schema version, which any connection's DDL changes). Inside a
// transaction the version is read only once the transaction holds its snapshot of that database
// (reading it first would take a snapshot that makes a later write fail rather than wait); before
// that the columns are read again.
QString Session::knownIdentityColumn(const QString& schema, const QString& table, QStringList* others) {
  const qint64 version = keptSchemaVersion(schema);
  LastIdentity& last = m_lastIdentity;
  if (!others && version >= 0 && last.version == version && last.epoch == m_knownEpoch && last.table == table &&
      last.schema == schema)
    return last.identity;
  const QString identity = keptIdentityColumn(schema, table, others, version);
  if (!others && version >= 0) last = LastIdentity{schema, table, identity, version, m_knownEpoch};
  return identity;
}

QString Session::keptIdentityColumn(const QString& schema, const QString& table, QStringList* others, qint64 version) {
  const QString key = lowered(schema) + QChar(0x1f) + lowered(table) + (others ? QStringLiteral("\x1f+") : QString());
  if (version >= 0) {
    const auto it = m_identities.constFind(key);
    if (it != m_identities.constEnd() && it->version == version) {
      if (others) *others = it->others;
      return it->identity;
    }
  }
  if (version >= 0) {
    // SQLite reads a schema that another connection changed again only when a statement runs on
    // it: make it do so before the columns are read from it
    TrustedScope t(m_trusted);
    scalar(m_db, QStringLiteral("SELECT 1 FROM %1.sqlite_master LIMIT 1").arg(quoteIdent(schema)));
  }
  QStringList found;
  const QString identity = identityColumn(schema, table, others ? &found : nullptr);
  if (version >= 0) {
    m_identities.insert(key, KnownIdentity{version, identity, found});
    ++m_knownEpoch;
  }
  if (others) *others = found;
  return identity;
}

// A table's columns and their declared types, kept as knownIdentityColumn keeps its identity.
ColumnTypes Session::knownColumnTypes(const QString& schema, const QString& table) {
  const QString key = lowered(schema) + QChar(0x1f) + lowered(table);
  const qint64 version = keptSchemaVersion(schema);
  if (version >= 0) {
    const auto it = m_columnTypes.constFind(key);
    if (it != m_columnTypes.constEnd() && it->version == version) return it->types;
    TrustedScope t(m_trusted);
    scalar(m_db, QStringLiteral("SELECT 1 FROM %1.sqlite_master LIMIT 1").arg(quoteIdent(schema)));
  }
  const ColumnTypes types = columnTypes(schema, table);
  if (version >= 0) {
    m_columnTypes.insert(key, KnownColumns{version, types});
    ++m_knownEpoch;
  }
  return types;
}

// Inside a transaction a database's schema changes only by this session's own statements from the
// moment the transaction holds a snapshot of it: DDL empties the kept columns (schemaChanged), and
// a rollback, which may take the schema back to a version it had before, empties them too
// (rolledBack).
qint64 Session::keptSchemaVersion(const QString& schema) {
  if (inTransaction()) {
    if (m_lastStateSchema.isNull() || m_lastStateSchema != schema) {
      m_lastStateSchema = schema;
      m_lastStateName = schema.toUtf8();
    }
    if (sqlite3_txn_state(m_db, m_lastStateName.constData()) <= SQLITE_TXN_NONE) return -1;
    if (m_versionMemo.on) {
      if (m_versionMemo.version >= 0 && m_versionMemo.schema == schema) return m_versionMemo.version;
      const qint64 version = schemaVersion(schema);
      m_versionMemo.schema = schema;
      m_versionMemo.version = version;
      return version;
    }
  }
  return schemaVersion(schema);
}

void Session::rolledBack() {
  ++m_statementEpoch;
  forgetKnownTables();
}

void Session::forgetKnownTables() {
  m_identities.clear();
  m_columnTypes.clear();
  ++m_knownEpoch;
}

qint64 Session::schemaVersion(const QString& schema) {
  TrustedScope t(m_trusted);
  const bool same = m_lastVersionStatement && !m_lastVersionSchema.isNull() && m_lastVersionSchema == schema;
  sqlite3_stmt*& st = same ? m_lastVersionStatement : m_versionStatements[lowered(schema)];
  if (!st) {
    const QString sql = QStringLiteral("PRAGMA %1.schema_version").arg(quoteIdent(schema));
    if (sqlite3_prepare16_v2(m_db, sql.utf16(), int(sql.size() * 2), &st, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st);
      st = nullptr;
      return -1;
    }
  }
  if (!same) {
    m_lastVersionSchema = schema;
    m_lastVersionStatement = st;
  }
  qint64 v = -1;
  if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
  sqlite3_reset(st);
  return v;
}

// The same few names (the current database's schema, the tables written) are lowered for every
// statement's keys: the last ones are kept with their lower case.
QString Session::lowered(const QString& text) {
  for (const auto& [written, lower] : m_lowered)
    if (written.size() == text.size() && written == text && !written.isNull()) return lower;
  auto& slot = m_lowered[m_nextLowered];
  m_nextLowered = (m_nextLowered + 1) % m_lowered.size();
  slot = {text, text.toLower()};
  return slot.second;
}

// ---- prepared statements kept -------------------------------------------------------------------------

sqlite3_stmt* Session::acquireStatement(const QString& sql, const QVariantList& params, const QSet<QString>& schemas,
                                        bool keep) {
  if (keep) {
    const QString context = schemaNameFor(m_current);
    for (KeptStatement& k : m_keptStatements) {
      if (k.inUse || k.sql != sql || k.context != context) continue;
      // SQLite prepares a kept statement again by itself after a schema change: the authorizer
      // then sees the same schemas as the first time.
      authorize(schemas);
      k.inUse = true;
      k.lastUse = ++m_useCounter;
      bindAll(k.stmt, params, &k.parameters);
      return k.stmt;
    }
  }
  sqlite3_stmt* st = prepare(sql, params, schemas);
  if (keep) {
    if (m_keptStatements.size() >= kKeptStatements) {
      auto oldest = m_keptStatements.end();
      for (auto it = m_keptStatements.begin(); it != m_keptStatements.end(); ++it)
        if (!it->inUse && (oldest == m_keptStatements.end() || it->lastUse < oldest->lastUse)) oldest = it;
      if (oldest == m_keptStatements.end()) return st;  // all in use: this one is not kept
      sqlite3_finalize(oldest->stmt);
      m_keptStatements.erase(oldest);
    }
    m_keptStatements.push_back(KeptStatement{sql, schemaNameFor(m_current), st, true, ++m_useCounter, {}});
  }
  return st;
}

void Session::releaseStatement(sqlite3_stmt* st) {
  if (!st) return;
  for (KeptStatement& k : m_keptStatements) {
    if (k.stmt != st) continue;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    k.inUse = false;
    return;
  }
  sqlite3_finalize(st);
}

void Session::forgetStatements() {
  ++m_statementEpoch;  // prepared runs let their statements go at their next run
  // statements in use stay with their results, which finalize them (they are no longer kept)
  for (const KeptStatement& k : m_keptStatements)
    if (!k.inUse) sqlite3_finalize(k.stmt);
  m_keptStatements.clear();
  for (sqlite3_stmt* st : std::as_const(m_versionStatements)) sqlite3_finalize(st);
  m_versionStatements.clear();
  m_lastVersionStatement = nullptr;
  m_lastVersionSchema.clear();
  sqlite3_finalize(m_castReal);
  m_castReal = nullptr;
}

void Session::schemaChanged() {
  m_rewrites.invalidate();
  forgetKnownTables();
  forgetStatements();
}

} // namespace qx::db::embedded
