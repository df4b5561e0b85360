#pragma once
#include <QList>
#include <QPair>
#include <QString>

namespace qx::db {

// An ODBC-style connection string: "KEY=value;KEY=value". Keys are compared without regard to
// case; a value in braces ("PWD={a;b}") may hold ';' and '=' ("}}" inside braces is one '}').
// Values are kept exactly as written (a trailing blank included, as in "DATABASE=MASTER ");
// `value` gives them as written, `trimmed` without surrounding blanks.
class ConnectionString {
public:
  ConnectionString() = default;

  // Throws qx::db::Error when the text is malformed (an unclosed brace, an item without '=').
  static ConnectionString parse(const QString& text);

  bool contains(const QString& key) const;
  QString value(const QString& key) const;
  QString trimmed(const QString& key) const { return value(key).trimmed(); }
  void setValue(const QString& key, const QString& value);  // replaces in place or appends
  void remove(const QString& key);

  const QList<QPair<QString, QString>>& items() const { return m_items; }

  // The string again, values that need it in braces.
  QString toString() const;
  // The same with the password replaced by "*****": what may be shown or logged.
  QString masked() const;
  static QString mask(const QString& text);

  // Braces a value when it holds a character that would end or split it.
  static QString quoteValue(const QString& value);

private:
  QList<QPair<QString, QString>> m_items;
};

} // namespace qx::db
