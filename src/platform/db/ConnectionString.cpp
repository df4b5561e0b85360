/*
 * Splits "KEY=value" text into an ordered list of pairs, and writes such a list back as text with
 * or without the password. parse is the way in from text; lookups then walk the list and stop at
 * the first key that matches. Braces let a value hold separators, and quoteValue is the inverse of
 * the unbracing in parse.
 */
#include "platform/db/ConnectionString.h"

#include "platform/db/Error.h"

namespace qx::db {

namespace {
// What may be shown of text that is no well-formed connection string: everything from a password
// key on is hidden. (Without parsing: a malformed string is what led here.)
QString hideSecrets(const QString& text) {
  // Takes the earlier of the two matches, wherever it stands in the text. "DSN=x;PASSWORD=y"
  // becomes "DSN=x;PWD=*****".
  int p = -1;
  for (const char* key : {"PWD", "PASSWORD"}) {
    const int at = text.indexOf(QLatin1String(key), 0, Qt::CaseInsensitive);
    if (at >= 0 && (p < 0 || at < p)) p = at;
  }
  return p < 0 ? text : text.left(p) + QStringLiteral("PWD=*****");
}
} // namespace

ConnectionString ConnectionString::parse(const QString& text) {
  ConnectionString cs;
  const int n = text.size();
  int i = 0;
  while (i < n) {
    // skip separators and blanks before a key
    while (i < n && (text[i] == ';' || text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= n) break;
    const int eq = text.indexOf('=', i);
    const int semi = text.indexOf(';', i);
    // A semicolon before the next equals sign means that this item has none. In "DSN;UID=sa" the
    // semicolon is at 3 and the equals sign at 7, so "DSN" is refused instead of swallowing the
    // next key.
    if (eq < 0 || (semi >= 0 && semi < eq))
      throw Error(Error::ConnectionFailed,
                  QStringLiteral("Cadeia de ligação inválida: falta '=' em \"%1\"")
                      .arg(hideSecrets(text.mid(i, semi < 0 ? -1 : semi - i))));
    const QString key = text.mid(i, eq - i).trimmed();
    if (key.isEmpty())
      throw Error(Error::ConnectionFailed, QStringLiteral("Cadeia de ligação inválida: nome vazio"));
    i = eq + 1;
    // a braced value: leading blanks before the brace are allowed
    int j = i;
    while (j < n && text[j] == ' ') ++j;
    QString value;
    if (j < n && text[j] == '{') {
      ++j;
      bool closed = false;
      while (j < n) {
        if (text[j] == '}') {
          // A doubled brace stands for one and does not end the value: {a}}b} gives a}b.
          if (j + 1 < n && text[j + 1] == '}') { value += '}'; j += 2; continue; }
          closed = true; ++j; break;
        }
        value += text[j++];
      }
      if (!closed)
        throw Error(Error::ConnectionFailed,
                    QStringLiteral("Cadeia de ligação inválida: chaveta por fechar no valor de %1").arg(key));
      while (j < n && text[j] != ';') {
        if (text[j] != ' ')
          throw Error(Error::ConnectionFailed,
                      QStringLiteral("Cadeia de ligação inválida: texto depois da chaveta no valor de %1").arg(key));
        ++j;
      }
      i = j;
    } else {
      // Reading starts at i, not j, so leading blanks stay in an unbraced value. Only ';' ends it:
      // "PWD=a=b" gives "a=b".
      const int end = text.indexOf(';', i);
      value = text.mid(i, end < 0 ? -1 : end - i);
      i = end < 0 ? n : end;
    }
    // Repeated keys are kept as separate items. contains and value see the first, setValue changes
    // the first, and remove drops them all.
    cs.m_items.append({key, value});
  }
  return cs;
}

bool ConnectionString::contains(const QString& key) const {
  for (const auto& it : m_items)
    if (it.first.compare(key, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString ConnectionString::value(const QString& key) const {
  for (const auto& it : m_items)
    if (it.first.compare(key, Qt::CaseInsensitive) == 0) return it.second;
  // A missing key and an empty value both read as empty text; contains tells them apart.
  return {};
}

void ConnectionString::setValue(const QString& key, const QString& value) {
  for (auto& it : m_items)
    if (it.first.compare(key, Qt::CaseInsensitive) == 0) { it.second = value; return; }
  m_items.append({key, value});
}

void ConnectionString::remove(const QString& key) {
  m_items.removeIf([&](const auto& it) { return it.first.compare(key, Qt::CaseInsensitive) == 0; });
}

QString ConnectionString::quoteValue(const QString& value) {
  if (value.contains(';') || value.contains('{') || value.contains('}') || value.startsWith(' ') ) {
    QString v = value;
    // Inner closing braces are doubled so that parse finds the right end: a}b is written {a}}b}.
    v.replace('}', QStringLiteral("}}"));
    return '{' + v + '}';
  }
  return value;
}

QString ConnectionString::toString() const {
  QStringList parts;
  for (const auto& it : m_items) parts << it.first + '=' + quoteValue(it.second);
  return parts.join(';');
}

QString ConnectionString::masked() const {
  QStringList parts;
  for (const auto& it : m_items) {
    const bool secret = it.first.compare("PWD", Qt::CaseInsensitive) == 0 ||
                        it.first.compare("PASSWORD", Qt::CaseInsensitive) == 0;
    parts << it.first + '=' + (secret ? QStringLiteral("*****") : quoteValue(it.second));
  }
  return parts.join(';');
}

QString ConnectionString::mask(const QString& text) {
  try {
    return parse(text).masked();
  } catch (const Error&) {
    // Malformed: hide everything after a password key rather than risk showing it.
    return hideSecrets(text);
  }
}

} // namespace qx::db
