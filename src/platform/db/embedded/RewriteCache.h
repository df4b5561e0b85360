#pragma once
// Statements the front end has read and rewritten before, kept per session: a batch's text gives
// its statements without reading it again, and each statement's rewrite is kept under the session
// settings that change a rewrite (the current database where names resolve, the date format,
// IDENTITY_INSERT; the server's version setting is read as statements run, by @@VERSION and the
// procedures, never by a rewrite), with what the rewrite read of the session (the
// databases it named, the identity columns of the tables it inserts into, the columns' types of the
// tables whose values it converts or whose names it types) checked again before a
// kept rewrite is used. DDL empties the cache; a statement that is itself DDL is never kept.

#include <QHash>
#include <QString>
#include <list>
#include <memory>
#include <vector>

#include "platform/db/embedded/Rewriter.h"

namespace qx::db::embedded {

// The settings of a session that a rewrite is kept under.
struct RewriteSettings {
  QString database;
  int dateOrder = 0;
  QString identityInsert;
  bool operator==(const RewriteSettings& o) const {
    return dateOrder == o.dateOrder && database == o.database && identityInsert == o.identityInsert;
  }
};

// What a rewrite read of the session: checked again before the rewrite is used.
struct RewriteDependencies {
  struct Schema {
    QString database, schema;
  };
  struct Identity {
    QString schema, table;
    bool withOthers = false;
    QString identity;
    QStringList others;
  };
  struct Columns {
    QString schema, table;
    ColumnTypes types;
  };
  std::vector<Schema> schemas;
  std::vector<Identity> identities;
  std::vector<Columns> columns;
};

// Schemas and their versions (SQLite's schema_version).
using SchemaVersions = std::vector<std::pair<QString, qint64>>;

struct KeptRewrite {
  quint64 generation = 0;
  RewriteSettings settings;
  Translation translation;
  RewriteDependencies dependencies;
  // When the dependencies last held: the session's epoch of kept tables and the versions of the
  // schemas they read (none: checked one by one).
  quint64 epoch = 0;
  SchemaVersions versions;
};

// The rewrites of one statement of a batch (a batch run under several settings keeps a few).
struct RewriteSlot {
  std::vector<KeptRewrite> kept;
};

// A literal of a statement run by its shape (LiteralShapes.cpp): as its token holds it.
struct ShapeLiteral {
  Token::Kind kind = Token::String;  // String or Number
  QString text;
  bool national = false;
  QString sign;  // "-" or "+" written before a number
};

bool operator==(const ShapeLiteral& a, const ShapeLiteral& b);

// The literals an INSERT … VALUES of literals runs with, as the full reading (tokens, statements,
// the marking of VALUES) finds them; false when the text is no such statement.
bool markedLiterals(const QString& sql, Dialect dialect, std::vector<ShapeLiteral>* literals);
// The same found by one scan of the text, for the plain form of such a statement (one group of
// literals, signed numbers, texts read by CONVERT or, in the desktop dialect, CDATE; names, words
// and parentheses before VALUES): `skeleton` is the text with each literal's content left out and its
// kind marked, so that two statements of one skeleton differ only in their literals' values. False
// for anything else, which the full reading takes. `lastHead`, when given, holds the head (the text
// to just past its VALUES) of the last text scanned with it: a text that begins with it is read on
// from there. `literals` may hold those of a text scanned before: their texts' room is reused.
bool scanLiteralShape(const QString& sql, Dialect dialect, QString* skeleton, std::vector<ShapeLiteral>* literals,
                      QString* lastHead = nullptr);

// A batch as the front end read it.
struct ParsedBatch {
  int paramCount = 0;
  std::vector<Statement> statements;
  mutable std::vector<RewriteSlot> rewrites;  // one per statement
};

class RewriteCache {
public:
  static constexpr qsizetype kLongestKeptBatch = 65536;  // longer batches (scripts) are read each time
  static constexpr int kBatches = 256;        // texts kept
  static constexpr int kRewritesPerSlot = 4;  // settings kept per statement

  // The batch of that text when it was read before (nullptr otherwise).
  std::shared_ptr<const ParsedBatch> find(const QString& text);
  void insert(const QString& text, std::shared_ptr<const ParsedBatch> batch);
  // Forgets every rewrite (DDL ran): the batches stay, their rewrites are made again.
  void invalidate() { ++m_generation; }
  quint64 generation() const { return m_generation; }
  void clear();

private:
  struct Entry {
    std::shared_ptr<const ParsedBatch> batch;
    std::list<QString>::iterator age;
  };
  QHash<QString, Entry> m_batches;
  std::list<QString> m_ages;  // most recent first
  quint64 m_generation = 1;
};

} // namespace qx::db::embedded
