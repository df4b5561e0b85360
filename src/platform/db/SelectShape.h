#pragma once
#include <QList>
#include <QString>

namespace qx::db {

// The outline of a plain SELECT statement: its select list and the tables of its FROM clause,
// enough for the data layer to tell which table and column a result column comes from when an
// engine cannot say (a driver that gives no base-table information, or one that gives the alias
// in place of the column's own name).
struct SelectShape {
  struct Item {
    bool star = false;      // "*" or "t.*"
    QString qualifier;      // the table or alias before the column or the star
    QString column;         // the column when the item is a plain column reference, else empty
    QString alias;          // the name given with AS (or "alias = expr"), else empty
  };
  struct Table {
    QString catalog;        // the database of "db..t" or "db.dbo.t"
    QString table;          // empty for a derived table (a sub-query)
    QString alias;
  };

  bool valid = false;       // a single SELECT with a FROM clause was read
  QList<Item> items;
  QList<Table> tables;

  // Reads `sql`; gives an invalid shape for anything else than one plain SELECT (UNION, INTO ...).
  static SelectShape parse(const QString& sql);

  // The statement with its ORDER BY clause (the last one outside brackets, texts and comments)
  // replaced by `order`, or `order` added; an empty order removes the clause.
  static QString withOrder(const QString& sql, const QString& order);

  // The one table of a single-table statement, or nullptr.
  const Table* singleTable() const;
  // The table that a qualifier names (by alias or name), or the single table when the qualifier is empty.
  const Table* tableFor(const QString& qualifier) const;
};

} // namespace qx::db
