// The statements the embedded server runs itself: USE, SET, DECLARE, PRINT, RAISERROR, the
// transaction statements, the system procedures (sp_attach_db, sp_attach_single_file_db,
// sp_detach_db, sp_dboption, sp_password), ALTER DATABASE … SET, DBCC INDEXDEFRAG and
// SHRINKDATABASE, BACKUP DATABASE and RESTORE.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QCoreApplication>
#include <QRegularExpression>
#include <climits>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>

#include "platform/db/embedded/Admin.h"
#include "platform/db/embedded/Backup.h"
#include "platform/db/embedded/ServerError.h"
#include "platform/db/embedded/ServerVfs.h"
#include "platform/db/embedded/Session.h"
#include "platform/db/embedded/SqliteUtil.h"
#include "platform/db/embedded/Values.h"

namespace qx::db::embedded {

namespace {

using Tokens = std::vector<Token>;

// Builds the error and returns it without throwing, so each use reads `throw syntax(...)`. The
// argument is the text of the token where parsing stopped, which the client sees between quotes.
Error syntax(const QString& near) { return serverError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(near)); }

// An index past the last token gives false instead of reading out of range. The parsers below rely
// on this to probe positions such as t[5] without first comparing with t.size(); isOp keeps the
// same rule.
bool isWord(const Tokens& t, size_t i, const char* w) { return i < t.size() && t[i].isWord(w); }
bool isOp(const Tokens& t, size_t i, const char* o) { return i < t.size() && t[i].isOp(o); }
// The text to blame in a syntax error. When the statement ended too soon there is no token to
// show, so a phrase for the end of the statement stands in, and callers need no bounds check
// before they throw.
QString shownAt(const Tokens& t, size_t i) { return i < t.size() ? t[i].text : QStringLiteral("fim da instrução"); }

// Splits tokens at top-level commas.
std::vector<Tokens> splitCommas(const Tokens& t, size_t from, size_t to) {
  // A comma counts as a separator at depth 0, so `a, f(b, c), d` gives three items and the comma
  // inside f(…) stays in the second. Empty items are kept for the caller to refuse: `a,,b` gives
  // an empty second item. An empty range gives no items at all, so a loop over the result does not
  // run.
  std::vector<Tokens> out;
  Tokens cur;
  int depth = 0;
  for (size_t i = from; i < to; ++i) {
    if (t[i].isOp("(")) ++depth;
    if (t[i].isOp(")")) --depth;
    if (depth == 0 && t[i].isOp(",")) {
      out.push_back(cur);
      cur.clear();
      continue;
    }
    cur.push_back(t[i]);
  }
  // The last item has no comma after it and is added here. The test on `out` makes a trailing
  // comma show: `a,` gives `a` and an empty item, while an empty range still gives nothing.
  if (!cur.empty() || !out.empty()) out.push_back(cur);
  return out;
}

// The tokens of a group "( … )" starting at i; sets `end` after it.
Tokens groupAt(const Tokens& t, size_t i, size_t* end) {
  // The outer parentheses are left out of the result and nested ones stay in it: `( a ( b ) ) c`
  // returns `a ( b )` and `end` is the index of `c`. `end` is written on success only; when the
  // group does not open or does not close an error is thrown and it keeps its old value.
  if (!isOp(t, i, "(")) throw syntax(shownAt(t, i));
  int depth = 0;
  for (size_t j = i; j < t.size(); ++j) {
    if (t[j].isOp("(")) ++depth;
    if (t[j].isOp(")") && --depth == 0) {
      *end = j + 1;
      return Tokens(t.begin() + i + 1, t.begin() + j);
    }
  }
  throw serverError(102, QStringLiteral("Incorrect syntax: falta um ')'."));
}

// The result is the lower-case key under which an option is stored in DbInfo::options, or an empty
// string when nothing matches or the start is ambiguous. Callers turn the empty string into an
// error.
QString optionKey(const QString& raw) {
  // sp_dboption's option names, matched without regard to case and blanks, a unique start accepted
  static const QStringList options = {
      "autoclose", "autoshrink", "auto create statistics", "auto update statistics", "recursive triggers",
      "ANSI nulls", "quoted identifier", "torn page detection", "ANSI null default", "ANSI padding",
      "ANSI warnings", "arithabort", "concat null yields null", "cursor close on commit", "default to local cursor",
      "numeric roundabort", "read only", "single user", "dbo use only", "offline", "select into/bulkcopy",
      "trunc. log on chkpt.", "merge publish", "published", "subscribed", "db chaining"};
  // simplified() trims the ends and folds runs of blanks to one, so `  Torn   Page` becomes `torn
  // page` and then matches `torn page detection` by its start.
  const QString want = raw.simplified().toLower();
  QString found;
  for (const QString& o : options) {
    const QString l = o.toLower();
    // A full name is accepted at once, before it can be counted as a start. `read` finds `read
    // only` alone, whereas `auto` fits `autoclose` and `autoshrink` and gives an empty result at
    // the second of them. An empty request matches nothing because of the isEmpty test below, as
    // every name starts with an empty string.
    if (l == want) return l;
    if (!want.isEmpty() && l.startsWith(want)) {
      if (!found.isEmpty()) return QString();  // ambiguous
      found = l;
    }
  }
  return found;
}

// Works on the value's text, so a boolean true, the number 1 and the strings 'true', 'ON' and ' 1
// ' all give 1. Any other text gives 0 with *ok false, which makes the 0 meaningless: read *ok
// before the result.
int flagOf(const QVariant& v, bool* ok) {
  *ok = true;
  const QString s = v.toString().trimmed().toLower();
  if (s == QLatin1String("true") || s == QLatin1String("on") || s == QLatin1String("1")) return 1;
  if (s == QLatin1String("false") || s == QLatin1String("off") || s == QLatin1String("0")) return 0;
  *ok = false;
  return 0;
}

// Describes one column of a result set built here by hand. `size` is the defined size the client
// sees: characters for a text column (35 for an option name), bytes for a number (4 for
// adInteger). Types that are neither text nor binary are also marked as fixed in length.
ColumnInfo column(const QString& name, int type, qint64 size) {
  ColumnInfo c;
  c.name = name;
  c.type = type;
  c.definedSize = size;
  c.attributes = adFldUnknownUpdatable | (isTextType(type) || isBinaryType(type) ? 0 : adFldFixed);
  return c;
}

// Requires a full path, since a relative one would depend on the working directory of the process.
// `what` says in the error which of the files was meant. The path need not exist; callers test
// that themselves.
QString absolutePath(const QString& path, const char* what) {
  const QString p = path.trimmed();
  if (p.isEmpty() || !QDir::isAbsolutePath(p))
    throw serverError(5105, QStringLiteral("Device activation error. The physical file name '%1' may be incorrect (o %2 tem de ser indicado com o caminho completo).")
                                .arg(p, QLatin1String(what)));
  // cleanPath removes `.`, `..` and doubled separators, so `/d/x/../a.mdf` becomes `/d/a.mdf`. The
  // callers compare paths as plain strings, to see whether log and data are one file or whether
  // another database holds a target, and that needs one spelling.
  return QDir::cleanPath(QFileInfo(p).absoluteFilePath());
}

// The file is not used by any connection, in this process or another: its journal is checkpointed
// and switched back to a plain rollback journal, which leaves no -wal or -shm file beside it.
bool closeFileExclusively(const QString& path) {
  // A file that is missing or is not a SQLite database has no journal to fold back, so it counts
  // as closed. A database whose data file was lost can thus still be detached or restored over.
  if (!QFileInfo(path).isFile() || !isSqliteFile(path)) return true;
  sqlite3* h = nullptr;
  try {
    // The third argument is the wait in milliseconds, where cmdBackup passes m_busyMs. It is short
    // here because a file still in use is to be reported as such, which the false result does, and
    // not waited for.
    h = openFile(path, false, 300);
  } catch (const Error&) {
    return false;
  }
  bool ok = false;
  try {
    bool busy = true;
    {
      // finished before the journal mode changes: a statement still open keeps the mode as it is
      Stmt cp(h, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
      busy = cp.step() && cp.integer(0) != 0;
    }
    if (!busy) {
      Stmt mode(h, QStringLiteral("PRAGMA journal_mode=DELETE"));
      ok = mode.step() && mode.text(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
    }
  } catch (const Error&) {
    ok = false;
  }
  closeFile(h);
  return ok;
}

// Whether a file is a database SQLite reads: its header, its schema and, with `quick`, a quick check
// of its pages. Opened for writing so that the last close folds back and removes the journal files
// it made; only for files no connection has open.
bool soundDatabaseFile(const QString& path, bool quick) {
  // The header is tested first, so a file of another kind is refused without being opened by
  // SQLite. Each later failure, an exception included, also becomes false, and the caller chooses
  // the error that fits: 5172 when attaching, 3183 when restoring.
  if (!isSqliteFile(path)) return false;
  sqlite3* h = nullptr;
  bool ok = false;
  try {
    try {
      h = openFile(path, false, 2000);
    } catch (const Error&) {
      // a file this process may not write is read as it is
      if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, serverVfs()) != SQLITE_OK) throw;
      // This handle was opened directly and not by openFile, so the text order is registered on it
      // here, before the first query. If the direct open fails too, `throw` passes on openFile's
      // error to the outer handler, and closeFile still runs, because SQLite can hand back a
      // handle even from a failed open.
      registerTextOrder(h);
    }
    // Counting the rows of sqlite_master makes SQLite read and parse the schema, which a file with
    // a good header and damaged contents fails. quick_check gives the single row `ok` when it
    // finds nothing wrong, and a description of each problem otherwise, so any other text means
    // damage.
    ok = scalar(h, QStringLiteral("SELECT count(*) FROM sqlite_master")).isValid() &&
         (!quick || scalar(h, QStringLiteral("PRAGMA quick_check")).toString() == QLatin1String("ok"));
  } catch (const Error&) {
    ok = false;
  }
  closeFile(h);
  return ok;
}

} // namespace

// ---- dispatch ------------------------------------------------------------------------------------------

bool Session::runNative(const Statement& st, const QVariantList& params, BatchResult& out) {
  // The result tells whether `out` was given a result set: the handlers return true after setRows
  // and false when the statement gives no rows. Messages go to m_info, and failures are thrown as
  // Error.
  const QString k = st.keyword;
  if (k == QLatin1String("SET")) return cmdSet(st);
  if (k == QLatin1String("DECLARE")) return cmdDeclare(st, params);
  if (k == QLatin1String("PRINT")) return cmdPrint(st, params);
  if (k == QLatin1String("RAISERROR")) return cmdRaiserror(st, params);
  if (k == QLatin1String("BEGIN") || k == QLatin1String("COMMIT") || k == QLatin1String("ROLLBACK") || k == QLatin1String("SAVE"))
    return cmdTransaction(st);
  // The statements above work on the session and its own connection and also run when a data file
  // is opened directly. Those below deal with databases of a server through m_server, so this test
  // has to stay between the two groups.
  if (m_desktop) throw unsupported(QStringLiteral("A instrução %1 num ficheiro de dados").arg(k));
  if (k == QLatin1String("USE")) return cmdUse(st);
  if (k == QLatin1String("EXEC") || k == QLatin1String("EXECUTE")) return cmdExec(st, params, out);
  if (k == QLatin1String("DBCC")) return cmdDbcc(st, out);
  if (k == QLatin1String("BACKUP")) return cmdBackup(st, params);
  if (k == QLatin1String("RESTORE")) return cmdRestore(st, params, out);
  if (k == QLatin1String("ALTER")) return cmdAlterDatabase(st);
  if (k == QLatin1String("CREATE")) return cmdCreateDatabase(st);
  throw unsupported(QStringLiteral("%1 DATABASE").arg(k));
}

// CREATE DATABASE name: an empty database with its data and log files in the server's data folder,
// as the admin tool creates one. Where its files go is the server's choice here.
bool Session::cmdCreateDatabase(const Statement& st) {
  const Tokens& t = st.tokens;
  // A name may be written plain or quoted; a string or a number is a syntax error. shownAt copes
  // with a statement that ends before the name.
  if (t.size() < 3 || !(t[2].kind == Token::Word || t[2].kind == Token::QuotedId)) throw syntax(shownAt(t, 2));
  // Anything after the name, such as ON or COLLATE, is refused as unsupported rather than ignored,
  // so a script does not believe its file layout was followed.
  if (t.size() > 3) throw unsupported(QStringLiteral("CREATE DATABASE … %1").arg(shownAt(t, 3).toUpper()));
  if (inTransaction()) throw serverError(226, QStringLiteral("CREATE DATABASE statement not allowed within multi-statement transaction."));
  static const QStringList reserved = {"master", "model", "msdb", "tempdb"};
  // The system databases' names count as taken even if the server has no such entry, with the
  // error SQL Server gives for an existing database. attachDatabase keeps the same list.
  if (reserved.contains(t[2].text.trimmed(), Qt::CaseInsensitive))
    throw serverError(1801, QStringLiteral("Database '%1' already exists. Choose a different database name.").arg(t[2].text));
  admin::createDatabase(m_server->name(), t[2].text, {}, m_busyMs);
  return false;
}

// Computes one T-SQL expression by running it as `SELECT <expression>` on the session's connection
// and taking the first column of the first row. SET, DECLARE, PRINT and RAISERROR get their values
// here, so functions, variables and the current date order behave as they do in a query.
QVariant Session::evaluate(const Tokens& tokens, const QVariantList& params) {
  // An empty expression comes from statements such as `SET @x =` or a bare PRINT, and is reported
  // near the equals sign.
  if (tokens.empty()) throw syntax(QStringLiteral("="));
  const QString expr = translateExpression(tokens, *this);
  // The schemas handed to prepare for this statement: the connection's own two and one for each
  // database attached at the moment. The set is built anew on each call because USE and queries
  // can change m_attached.
  QSet<QString> schemas = {QStringLiteral("main"), QStringLiteral("temp")};
  for (const Attachment& a : m_attached) schemas.insert(a.schema);
  sqlite3_stmt* st = prepare(QStringLiteral("SELECT ") + expr, params, schemas);
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) {
    // The error is made before sqlite3_finalize, since a later call on the connection may replace
    // the message SQLite keeps for it. The statement is finalized on this path too, so that a
    // failed expression does not leave it open.
    const Error e = sqliteError(rc);
    sqlite3_finalize(st);
    throw e;
  }
  // The value is converted before the statement is finalized; the pointer from
  // sqlite3_column_value is not valid afterwards.
  const QVariant v = fromSqlite(sqlite3_column_value(st, 0));
  sqlite3_finalize(st);
  return v;
}

// ---- USE, SET, DECLARE, PRINT, RAISERROR ---------------------------------------------------------------

bool Session::cmdUse(const Statement& st) {
  // Exactly two tokens are allowed, so `USE a b` is an error near `a`. The name is turned into a
  // schema and back into a database name, and setCurrent gets the name that belongs to the schema,
  // not the spelling in the statement.
  const Tokens& t = st.tokens;
  if (t.size() != 2 || !(t[1].kind == Token::Word || t[1].kind == Token::QuotedId))
    throw syntax(t.size() > 1 ? t[1].text : QStringLiteral("USE"));
  const QString schema = schemaOf(t[1].text);
  setCurrent(databaseOfSchema(schema), true);
  return false;
}

bool Session::cmdSet(const Statement& st) {
  const Tokens& t = st.tokens;
  if (t.size() < 2) throw syntax(QStringLiteral("SET"));
  // `SET @x = expression`. Variables are kept in m_vars under their lower-case names, so @Total
  // and @total are one. The variable must have been declared: insert alone would create it
  // silently. The expression is everything after the equals sign.
  if (t[1].kind == Token::Variable) {
    if (!isOp(t, 2, "=")) throw syntax(shownAt(t, 2));
    const QString name = t[1].text.toLower();
    if (!m_vars.contains(name)) throw serverError(137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(t[1].text));
    m_vars.insert(name, evaluate(Tokens(t.begin() + 3, t.end()), {}));
    return false;
  }
  const QString option = t[1].text.toUpper();
  // Reads the ON or OFF at a given position and throws for any other word or a missing one. Some
  // callers below use it just for that check and drop the result.
  auto onOff = [&](size_t at) {
    if (isWord(t, at, "ON")) return true;
    if (isWord(t, at, "OFF")) return false;
    throw syntax(shownAt(t, at));
  };
  if (option == QLatin1String("NOCOUNT")) {
    m_nocount = onOff(2);
    return false;
  }
  if (option == QLatin1String("DATEFORMAT")) {
    // The chosen order decides how later texts are read as dates: '03/04/2020' is 3 April under
    // dmy and 4 March under mdy. The orders not listed here are refused, so a script is not left
    // reading dates in an order it did not ask for.
    const QString f = t.size() > 2 ? t[2].text.toLower() : QString();
    if (f == QLatin1String("dmy")) m_dateOrder = DateOrder::DMY;
    else if (f == QLatin1String("mdy")) m_dateOrder = DateOrder::MDY;
    else if (f == QLatin1String("ymd")) m_dateOrder = DateOrder::YMD;
    else throw unsupported(QStringLiteral("SET DATEFORMAT %1").arg(f));
    return false;
  }
  if (option == QLatin1String("IDENTITY_INSERT")) {
    if (t.size() < 4) throw syntax(QStringLiteral("IDENTITY_INSERT"));
    // The switch is the last token and the table's name is all that lies between, so a name of
    // several parts needs no parsing of its own: in `SET IDENTITY_INSERT db.dbo.t ON` tokens 2 to
    // 6 are the name.
    const bool on = onOff(t.size() - 1);
    QString text;
    // The tokenizer has removed the brackets from quoted names, so they are put back, with `]`
    // doubled, before splitName runs. Without this a table called `[a.b]` would be split into two
    // parts.
    for (size_t i = 2; i + 1 < t.size(); ++i)
      text += t[i].kind == Token::QuotedId ? '[' + QString(t[i].text).replace(']', QStringLiteral("]]")) + ']' : t[i].text;
    const QStringList parts = splitName(text);
    if (parts.isEmpty()) throw syntax(text);
    const QString table = parts.last();
    QString schema;
    // Temporary tables live in SQLite's temp schema whatever database is current. For others the
    // database is the third part from the end: `db.dbo.t` and `db..t` both name db, while `dbo.t`
    // or an empty database part means the current one.
    if (table.startsWith('#')) schema = QStringLiteral("temp");
    else schema = schemaOf(parts.size() >= 3 && !parts[parts.size() - 3].isEmpty() ? parts[parts.size() - 3] : m_current);
    // A lambda, so that TrustedScope covers this lookup and ends before the checks that follow.
    // The table name is bound as a parameter; the schema cannot be bound in SQL and is quoted
    // instead.
    const QVariant exists = [&] {
      TrustedScope ts(m_trusted);
      return scalar(m_db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE").arg(quoteIdent(schema)), {table});
    }();
    if (!exists.isValid()) throw serverError(208, QStringLiteral("Invalid object name '%1'.").arg(table));
    if (identityColumn(schema, table, nullptr).isEmpty())
      throw serverError(8106, QStringLiteral("Table '%1' does not have the identity property. Cannot perform SET operation.").arg(table));
    // The key is schema and table joined by a dot, as in `main.Clientes`, so tables of the same
    // name in two databases are told apart. The message below takes all that follows the first dot
    // to show the table alone.
    const QString key = schema + '.' + table;
    // One table at most has the option on in a session, and m_identityInsert holds its key or is
    // empty. Turning it on again for the same table is accepted, for a second table it is error
    // 8107. OFF for a table that is not the one held changes nothing.
    if (on) {
      if (!m_identityInsert.isEmpty() && m_identityInsert.compare(key, Qt::CaseInsensitive) != 0)
        throw serverError(8107, QStringLiteral("IDENTITY_INSERT is already ON for table '%1'. Cannot perform SET operation for table '%2'.")
                                    .arg(m_identityInsert.section('.', 1), table));
      m_identityInsert = key;
    } else if (m_identityInsert.compare(key, Qt::CaseInsensitive) == 0) {
      m_identityInsert.clear();
    }
    return false;
  }
  static const QSet<QString> accepted = {"ANSI_NULLS", "QUOTED_IDENTIFIER", "ANSI_WARNINGS", "ANSI_PADDING",
                                         "CONCAT_NULL_YIELDS_NULL", "ARITHABORT", "ARITHIGNORE", "XACT_ABORT",
                                         "NUMERIC_ROUNDABORT", "ANSI_NULL_DFLT_ON", "ANSI_NULL_DFLT_OFF", "ANSI_DEFAULTS",
                                         "CURSOR_CLOSE_ON_COMMIT", "NO_BROWSETABLE", "FORCEPLAN"};
  // These options are accepted for the sake of scripts that set them on connecting. The argument
  // is checked, so a misspelt ON is still a syntax error, but the value is not kept.
  if (accepted.contains(option)) {
    onOff(2);
    return false;
  }
  static const QSet<QString> offOnly = {"IMPLICIT_TRANSACTIONS", "FMTONLY", "NOEXEC", "PARSEONLY", "SHOWPLAN_TEXT",
                                        "SHOWPLAN_ALL", "SHOWPLAN_XML", "STATISTICS"};
  // These would change how statements run or what they return, and just their OFF state matches
  // what the server does. The last token is the one tested because STATISTICS has a further word
  // before it, as in `SET STATISTICS IO OFF`.
  if (offOnly.contains(option)) {
    if (isWord(t, t.size() - 1, "OFF")) return false;
    throw unsupported(QStringLiteral("SET %1 ON").arg(option));
  }
  if (option == QLatin1String("LOCK_TIMEOUT")) {
    // In T-SQL -1 means to wait without limit, which becomes INT_MAX here. The minus may be a
    // token of its own, leaving 1 as the last token, so it is looked for at position 2 as well.
    // 5000 gives 5000, 0 gives no wait, and -1 or a missing number gives INT_MAX.
    const int ms = t.size() > 2 ? t.back().text.toInt() : -1;
    const bool negative = isOp(t, 2, "-");
    m_busyMs = negative || ms < 0 ? INT_MAX : ms;
    return false;
  }
  if (option == QLatin1String("LANGUAGE")) {
    // the languages' names and aliases as SQL Server knows them, with the order they read dates in
    struct Language {
      const char* name;
      const char* alias;
      DateOrder order;
    };
    static const Language languages[] = {
        {"us_english", "English", DateOrder::MDY},       {"British", "British English", DateOrder::DMY},
        {"Português", "Portuguese", DateOrder::DMY},     {"Português (Brasil)", "Brazilian", DateOrder::DMY},
        {"Español", "Spanish", DateOrder::DMY},          {"Français", "French", DateOrder::DMY},
        {"Deutsch", "German", DateOrder::DMY},           {"Italiano", "Italian", DateOrder::DMY},
        {"Nederlands", "Dutch", DateOrder::DMY},         {"Svenska", "Swedish", DateOrder::YMD}};
    // A statement without exactly one word or string after LANGUAGE leaves this empty, which
    // equals none of the names and ends in the error below.
    const QString wanted = t.size() == 3 ? t[2].text : QString();
    for (const Language& l : languages) {
      if (wanted.compare(QString::fromUtf8(l.name), Qt::CaseInsensitive) != 0 &&
          wanted.compare(QString::fromUtf8(l.alias), Qt::CaseInsensitive) != 0)
        continue;
      // The table's first name is stored whichever of the two was given: 'brazilian' leaves
      // `Português (Brasil)` in m_language. The language also replaces the date order of an
      // earlier SET DATEFORMAT, and a later SET DATEFORMAT changes the order without touching the
      // language.
      m_language = QString::fromUtf8(l.name);
      m_dateOrder = l.order;
      return false;
    }
    throw serverError(0, QStringLiteral("A língua '%1' não é conhecida do servidor integrado.").arg(wanted));
  }
  if (option == QLatin1String("TRANSACTION")) {
    // Every level SQL Server knows is accepted and changes nothing: a reader here sees committed
    // rows only (the files are in WAL mode), whatever the level. Any other level is a syntax error.
    if (!isWord(t, 2, "ISOLATION")) throw syntax(shownAt(t, 2));
    if (!isWord(t, 3, "LEVEL")) throw syntax(shownAt(t, 3));
    const bool read = isWord(t, 4, "READ") && (isWord(t, 5, "UNCOMMITTED") || isWord(t, 5, "COMMITTED"));
    const bool repeatable = isWord(t, 4, "REPEATABLE") && isWord(t, 5, "READ");
    const bool single = isWord(t, 4, "SERIALIZABLE") || isWord(t, 4, "SNAPSHOT");
    // The position just after the level: 5 for the one-word levels and 6 for those of two words.
    // Anything found there is an extra token and is refused below.
    const size_t end = single ? 5 : 6;
    // The blame falls on the first word that does not fit. In `READ FOO` the first word is a valid
    // start, so token 5 is shown; in `FOO` it is token 4.
    if (!(read || repeatable || single)) throw syntax(shownAt(t, isWord(t, 4, "READ") || isWord(t, 4, "REPEATABLE") ? 5 : 4));
    if (t.size() > end) throw syntax(shownAt(t, end));
    return false;
  }
  // Accepted with any value and without effect, their arguments unread. ROWCOUNT and DATEFIRST
  // below pass with 0 and 7 alone, the values that ask for no row limit and for a week starting on
  // Sunday; other values would change results and fall through to the error.
  if (option == QLatin1String("TEXTSIZE") || option == QLatin1String("DEADLOCK_PRIORITY")) return false;
  if (option == QLatin1String("ROWCOUNT") && t.size() == 3 && t[2].text == QLatin1String("0")) return false;
  if (option == QLatin1String("DATEFIRST") && t.size() == 3 && t[2].text == QLatin1String("7")) return false;
  throw unsupported(QStringLiteral("SET %1").arg(option));
}

bool Session::cmdDeclare(const Statement& st, const QVariantList& params) {
  const Tokens& t = st.tokens;
  // Declarations are handled from left to right and each is stored before the next one is read. If
  // a later one fails, the variables before it stay declared.
  for (const Tokens& d : splitCommas(t, 1, t.size())) {
    if (d.empty() || d[0].kind != Token::Variable) {
      // A cursor's name has no @ in front, so `DECLARE c CURSOR` arrives here as a word that is
      // not a variable. It is told apart from a plain syntax error to say that cursors are not
      // supported; `DECLARE @c CURSOR` is caught further down.
      if (!d.empty() && (d.size() > 1 && d[1].isWord("CURSOR"))) throw unsupported(QStringLiteral("DECLARE … CURSOR"));
      throw syntax(d.empty() ? QStringLiteral(",") : d[0].text);
    }
    size_t i = 1;
    if (isWord(d, i, "AS")) ++i;
    if (isWord(d, i, "TABLE")) throw unsupported(QStringLiteral("As variáveis de tabela (DECLARE @t TABLE)"));
    if (isWord(d, i, "CURSOR")) throw unsupported(QStringLiteral("DECLARE … CURSOR"));
    if (i >= d.size() || d[i].kind != Token::Word) throw syntax(shownAt(d, i));
    QString type = d[i].text.toLower();
    ++i;
    // A length or precision is put back into the type's text without blanks: `DECIMAL ( 10 , 2 )`
    // becomes `decimal(10,2)`, the form that declaredType checks and that the CAST below reads
    // again. `i` ends after the closing parenthesis.
    if (isOp(d, i, "(")) {
      size_t end = 0;
      const Tokens g = groupAt(d, i, &end);
      QStringList args;
      for (const Token& a : g)
        if (!a.isOp(",")) args << a.text.toLower();
      type += '(' + args.join(',') + ')';
      i = end;
    }
    if (declaredType(type, Dialect::TSql).isEmpty())
      throw serverError(2715, QStringLiteral("Column, parameter, or variable #1: Cannot find data type %1.").arg(type));
    // A variable without an initial value keeps this invalid QVariant, which stands for NULL.
    QVariant value;
    // The initial value is wrapped as `CAST(<expression> AS <type>)`, so `DECLARE @n int = '12'`
    // stores the number 12 and a value the type refuses is an error here. The wrapping is done on
    // tokens and not on text, so strings, quoted names and parameters in the expression need no
    // quoting again.
    if (isOp(d, i, "=")) {
      Tokens expr;
      Token conv;
      conv.kind = Token::Word;
      conv.text = QStringLiteral("CAST");
      expr.push_back(conv);
      Token open;
      open.kind = Token::Op;
      open.text = QStringLiteral("(");
      expr.push_back(open);
      expr.insert(expr.end(), d.begin() + i + 1, d.end());
      Token as;
      as.kind = Token::Word;
      as.text = QStringLiteral("AS");
      expr.push_back(as);
      // tokenize needs somewhere to put its third result; it is not used, as the type is one short
      // text.
      int dummy = 0;
      const Tokens typeTokens = tokenize(type, Dialect::TSql, &dummy);
      expr.insert(expr.end(), typeTokens.begin(), typeTokens.end());
      Token close;
      close.kind = Token::Op;
      close.text = QStringLiteral(")");
      expr.push_back(close);
      // The statement's parameters are passed on, so `DECLARE @n int = ?` can take one. cmdSet
      // passes none for its expression.
      value = evaluate(expr, params);
    } else if (i < d.size()) {
      throw syntax(d[i].text);
    }
    // Declaring a name again replaces its value, without an error, since m_vars outlives the
    // statement and holds one value for each lower-case name.
    m_vars.insert(d[0].text.toLower(), value);
  }
  return false;
}

bool Session::cmdPrint(const Statement& st, const QVariantList& params) {
  const QVariant v = evaluate(Tokens(st.tokens.begin() + 1, st.tokens.end()), params);
  // The text goes to the session's list of messages and is not thrown, so the batch goes on. NULL
  // gives an empty message, as toString() of a null value is empty.
  m_info << serverError(0, v.toString(), 0);
  return false;
}

bool Session::cmdRaiserror(const Statement& st, const QVariantList& params) {
  // The group must start right after the keyword. Its first three items are the message, the
  // severity and the state, all required; the state is not evaluated. Items from the fourth on are
  // the values for the message.
  size_t end = 0;
  const Tokens g = groupAt(st.tokens, 1, &end);
  const std::vector<Tokens> args = splitCommas(g, 0, g.size());
  if (args.size() < 3) throw syntax(QStringLiteral("RAISERROR"));
  QString message = evaluate(args[0], params).toString();
  const int severity = evaluate(args[1], params).toInt();
  // Each value replaces the first format specifier found at that moment, so the values go in from
  // left to right: `Faltam %d de %s` with 2 and 'x' becomes `Faltam 2 de x`. A value with no
  // specifier left is evaluated and then dropped.
  for (size_t a = 3; a < args.size(); ++a) {
    const QVariant v = evaluate(args[a], params);
    static const QRegularExpression formatSpecifier(QStringLiteral("%[-+ 0#]*\\d*(?:\\.\\d+)?[dislux]"));
    const auto m = formatSpecifier.match(message);
    if (m.hasMatch()) message.replace(m.capturedStart(), m.capturedLength(), v.toString());
  }
  // As on SQL Server, severities up to 10 are information and the batch continues, while 11 and
  // above are errors. Both use number 50000, the one for messages given as text.
  if (severity > 10) throw serverError(50000, message);
  m_info << serverError(50000, message, 0);
  return false;
}

// ---- transactions written in SQL -------------------------------------------------------------------------

bool Session::cmdTransaction(const Statement& st) {
  // SQLite has one real transaction where T-SQL counts levels, so m_sqlTranCount holds the levels
  // opened in SQL and m_apiLevel those opened by the caller's own interface. Just the outermost
  // BEGIN and the last COMMIT reach the database; a ROLLBACK without a savepoint ends all levels
  // at once.
  const Tokens& t = st.tokens;
  const QString k = st.keyword;
  auto tranWord = [&](size_t i) { return isWord(t, i, "TRAN") || isWord(t, i, "TRANSACTION") || isWord(t, i, "WORK"); };
  if (k == QLatin1String("BEGIN")) {
    size_t i = 1;
    if (isWord(t, i, "DISTRIBUTED")) ++i;
    // A BEGIN without TRAN, TRANSACTION or WORK opens a block of statements, which is a different
    // construct and is refused under its own name.
    if (!tranWord(i)) throw unsupported(QStringLiteral("BEGIN … END (blocos de instruções)"));
    // SQLite refuses a BEGIN inside a transaction, so an inner one just raises the count. If the
    // transaction was opened by the interface, the count goes from 0 to 1 here and COMMIT can
    // later tell the two apart.
    if (!inTransaction()) {
      drainResults(nullptr);
      trusted(QStringLiteral("BEGIN"));
      // A new transaction ends the quiet state left by an earlier deadlock. If the flag stayed
      // set, a later ROLLBACK with no transaction open would pass silently when it should be error
      // 3903.
      m_victim = false;
      m_sqlTranCount = 1;
      m_userSavepoint = false;
    } else {
      ++m_sqlTranCount;
    }
    return false;
  }
  if (k == QLatin1String("SAVE")) {
    if (!tranWord(1) || t.size() < 3) throw syntax(shownAt(t, 1));
    if (!inTransaction()) throw serverError(628, QStringLiteral("Cannot issue SAVE TRANSACTION when there is no active transaction."));
    // The savepoint is SQLite's own, under the quoted name, so ROLLBACK TO can find it. T-SQL
    // allows a name to be used twice, and so does SQLite: the latest one is the one gone back to.
    trusted(QStringLiteral("SAVEPOINT %1").arg(quoteIdent(t[2].text)));
    m_userSavepoint = true;
    return false;
  }
  if (k == QLatin1String("COMMIT")) {
    if (!inTransaction()) throw serverError(3902, QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
    // An inner COMMIT writes nothing. After BEGIN, BEGIN the count is 2; the first COMMIT makes it
    // 1, and the second goes on to commitWork. A ROLLBACK in between would still undo everything.
    if (m_sqlTranCount > 1) {
      --m_sqlTranCount;
      return false;
    }
    // The one SQL level lies inside a transaction the interface opened. Its COMMIT closes that
    // level only, and the work is written when the interface commits. Committing here would end
    // the caller's transaction under it.
    if (m_sqlTranCount == 1 && m_apiLevel > 0) {
      m_sqlTranCount = 0;
      return false;
    }
    // The counts are reset after commitWork returns. If it throws, they still describe a
    // transaction that is open, and the caller can try again or roll back.
    commitWork();
    m_sqlTranCount = 0;
    m_apiLevel = 0;
    return false;
  }
  // ROLLBACK [TRAN [name]]; after a deadlock made this connection the victim, its transaction is
  // already rolled back and the caller's own rollback is quiet
  if (!inTransaction() && m_victim) {
    // The flag serves for one ROLLBACK. A second one without a transaction is error 3903 again.
    m_victim = false;
    return false;
  }
  if (!inTransaction()) throw serverError(3903, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
  size_t i = 1;
  // What follows the optional TRAN may be the name of a savepoint or of the transaction itself,
  // and the syntax does not tell which. The code below tries it as a savepoint first.
  if (tranWord(i)) ++i;
  drainResults(nullptr);
  if (i < t.size()) {
    // ROLLBACK TRANSACTION savepoint: back to the savepoint only
    const QString name = t[i].text;
    char* err = nullptr;
    TrustedScope ts(m_trusted);
    // When the savepoint exists, the work after it is undone and the transaction stays open, with
    // both counts as they were. SQLite keeps the savepoint too, so it can be gone back to again.
    // When there is none of that name, SQLite's error is discarded and the whole transaction is
    // rolled back.
    if (sqlite3_exec(m_db, QStringLiteral("ROLLBACK TO %1").arg(quoteIdent(name)).toUtf8().constData(), nullptr, nullptr, &err) == SQLITE_OK) {
      rolledBack();
      return false;
    }
    // sqlite3_exec allocates the message text and leaves it to the caller to free.
    sqlite3_free(err);
  }
  trusted(QStringLiteral("ROLLBACK"));
  m_sqlTranCount = 0;
  m_apiLevel = 0;
  return false;
}

// ---- procedures ---------------------------------------------------------------------------------------

bool Session::cmdExec(const Statement& st, const QVariantList& params, BatchResult& out) {
  const Tokens& t = st.tokens;
  // The keyword may be absent, since T-SQL lets the first statement of a batch be a bare procedure
  // name. The variable of `EXEC @rc = …` is stepped over.
  size_t i = (t[0].isWord("EXEC") || t[0].isWord("EXECUTE")) ? 1 : 0;
  if (i < t.size() && t[i].kind == Token::Variable && isOp(t, i + 1, "=")) i += 2;
  if (i >= t.size()) throw syntax(t[0].text);
  if (t[i].kind == Token::String || t[i].isOp("(")) throw unsupported(QStringLiteral("EXEC('…') (SQL dinâmico)"));
  // the procedure's name, possibly qualified (master..sp_attach_db)
  QString proc;
  // Keeps the last part of a qualified name. In `master..sp_attach_db` the first pass takes
  // master, the inner loop skips both dots, and the second pass takes sp_attach_db and stops, as
  // no dot follows. `i` is left at the first argument.
  while (i < t.size()) {
    if (t[i].kind == Token::Word || t[i].kind == Token::QuotedId) {
      proc = t[i].text;
      ++i;
      if (!isOp(t, i, ".")) break;
      while (isOp(t, i, ".")) ++i;
      continue;
    }
    break;
  }
  if (proc.isEmpty()) throw syntax(shownAt(t, i));
  const QString p = proc.toLower();
  // Each procedure's parameters in their order. The order gives arguments written without a name
  // their parameter, and the list also tells which names are valid.
  static const QHash<QString, QStringList> signatures = {
      {"sp_attach_db", {"@dbname", "@filename1", "@filename2", "@filename3", "@filename4", "@filename5", "@filename6",
                        "@filename7", "@filename8", "@filename9", "@filename10", "@filename11", "@filename12",
                        "@filename13", "@filename14", "@filename15", "@filename16"}},
      {"sp_attach_single_file_db", {"@dbname", "@physname"}},
      {"sp_detach_db", {"@dbname", "@skipchecks", "@keepfulltextindexfile"}},
      {"sp_dboption", {"@dbname", "@optname", "@optvalue"}},
      {"sp_password", {"@old", "@new", "@loginame"}},
  };
  // SQL Server 2012 no longer has sp_dboption, so a server set to that version answers as if it
  // did not exist. The test comes before the look-up in the signatures, where the name would be
  // found.
  if (p == QLatin1String("sp_dboption") && m_server->setting(QStringLiteral("versao")) == QLatin1String("2012"))
    throw serverError(2812, QStringLiteral("Could not find stored procedure 'sp_dboption'."));
  if (!signatures.contains(p)) {
    // A name with a system prefix most likely exists on SQL Server and is reported as not
    // supported here, whereas any other name is a procedure that does not exist.
    if (p.startsWith(QLatin1String("sp_")) || p.startsWith(QLatin1String("xp_")))
      throw unsupported(QStringLiteral("O procedimento %1").arg(proc));
    throw serverError(2812, QStringLiteral("Could not find stored procedure '%1'.").arg(proc));
  }
  const QStringList names = signatures.value(p);
  QHash<QString, QVariant> args;
  int position = 0;
  // The item is taken by value because OUTPUT and the `@name =` part are cut from it before the
  // value is read. With no arguments splitCommas gives no items and the loop does not run.
  for (Tokens a : splitCommas(t, i, t.size())) {
    if (a.empty()) throw syntax(QStringLiteral(","));
    if (a.back().isWord("OUTPUT") || a.back().isWord("OUT")) a.pop_back();
    QString name;
    // `@name = value`. The name is compared in lower case, as the signatures are written, and an
    // unknown one is error 8145. Named arguments do not move `position`, which counts the unnamed
    // ones alone.
    if (a.size() >= 3 && a[0].kind == Token::Variable && a[1].isOp("=")) {
      name = a[0].text.toLower();
      a.erase(a.begin(), a.begin() + 2);
      if (!names.contains(name))
        throw serverError(8145, QStringLiteral("%1 is not a parameter for procedure %2.").arg(name, proc));
    } else {
      if (position >= names.size())
        throw serverError(8144, QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(proc));
      name = names[position++];
    }
    // An argument is a single token, or a minus and a number; T-SQL does not allow expressions
    // here. Numbers stay as text, a bare word counts as a string (`EXEC sp_detach_db Loja`), and a
    // parameter marker holds its number counted from 1, so 1 reads params[0].
    QVariant v;
    if (a.size() == 1 && a[0].kind == Token::String) v = a[0].text;
    else if (a.size() == 1 && a[0].kind == Token::Number) v = a[0].text;
    else if (a.size() == 1 && a[0].kind == Token::Param) v = params.value(a[0].text.toInt() - 1);
    else if (a.size() == 1 && a[0].kind == Token::Variable) {
      if (!m_vars.contains(a[0].text.toLower())) throw serverError(137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(a[0].text));
      v = m_vars.value(a[0].text.toLower());
    } else if (a.size() == 1 && a[0].isWord("NULL")) v = QVariant();
    else if (a.size() == 1 && a[0].isWord("DEFAULT")) continue;
    else if (a.size() == 1 && (a[0].kind == Token::Word || a[0].kind == Token::QuotedId)) v = a[0].text;
    else if (a.size() == 2 && a[0].isOp("-") && a[1].kind == Token::Number) v = '-' + a[1].text;
    else throw syntax(a[0].text);
    // NULL is stored as an empty QVariant, so the argument is present, while DEFAULT leaves before
    // this line and stays absent. Code that asks args.contains sees the difference. A parameter
    // given twice keeps the later value.
    args.insert(name, v);
  }
  // Absent and NULL arguments both read as an empty text. Where absence matters, as for @filename2
  // or @dbname, args.contains is asked first.
  auto text = [&](const char* n) { return args.value(QString::fromLatin1(n)).toString(); };
  if (p == QLatin1String("sp_attach_db")) {
    attachDatabase(text("@dbname"), text("@filename1"), args.contains(QStringLiteral("@filename2")) ? text("@filename2") : QString(), false);
    for (int f = 3; f <= 16; ++f)
      if (args.contains(QStringLiteral("@filename%1").arg(f)))
        throw unsupported(QStringLiteral("Uma base de dados com mais de dois ficheiros"));
    return false;
  }
  if (p == QLatin1String("sp_attach_single_file_db")) {
    attachDatabase(text("@dbname"), text("@physname"), QString(), true);
    return false;
  }
  if (p == QLatin1String("sp_detach_db")) {
    detachDatabase(text("@dbname"));
    return false;
  }
  if (p == QLatin1String("sp_dboption")) {
    // sp_dboption has four forms, told apart by the arguments present. This one needs no database;
    // the other three, which list, show or set, are decided in dbOption by an empty option name or
    // a missing value.
    if (!args.contains(QStringLiteral("@dbname"))) {
      // no database: the list of options that can be set
      std::deque<QVariantList> rows;
      for (const char* o : {"ANSI null default", "ANSI nulls", "ANSI padding", "ANSI warnings", "arithabort", "auto create statistics",
                            "auto update statistics", "autoclose", "autoshrink", "concat null yields null",
                            "cursor close on commit", "dbo use only", "default to local cursor", "merge publish",
                            "numeric roundabort", "offline", "published", "quoted identifier", "read only",
                            "recursive triggers", "select into/bulkcopy", "single user", "subscribed",
                            "torn page detection", "trunc. log on chkpt."})
        rows.push_back({QString::fromLatin1(o)});
      out.setRows({column(QStringLiteral("Settable database options:"), adVarWChar, 35)}, std::move(rows));
      return true;
    }
    return dbOption(text("@dbname"), text("@optname"), args.value(QStringLiteral("@optvalue")), &out);
  }
  if (p == QLatin1String("sp_password")) {
    changePassword(text("@old"), text("@new"), args.contains(QStringLiteral("@loginame")) ? text("@loginame") : QString());
    return false;
  }
  return false;
}

void Session::attachDatabase(const QString& nameIn, const QString& dataIn, const QString& logIn, bool singleFile) {
  // Checks name and files in full before the server's catalog changes, so that a refused attach
  // leaves nothing behind. Both attach procedures come here: `singleFile` makes the log be looked
  // for or built beside the data file, and also picks the procedure's name for the errors.
  const QString name = nameIn;
  const QString proc = singleFile ? QStringLiteral("sp_attach_single_file_db") : QStringLiteral("sp_attach_db");
  if (inTransaction()) throw serverError(226, QStringLiteral("%1 não pode ser executado dentro de uma transacção.").arg(proc));
  if (name.trimmed().isEmpty() || name.size() > 128)
    throw serverError(15010, QStringLiteral("The database name '%1' is not valid for %2.").arg(name, proc));
  // Control characters, those below the blank, are refused in names, whose length is limited to
  // 128 as for any SQL Server identifier.
  for (const QChar c : name)
    if (c.unicode() < 32) throw serverError(15010, QStringLiteral("The database name '%1' is not valid for %2.").arg(name, proc));
  static const QStringList reserved = {"master", "model", "msdb", "tempdb"};
  // Held until the function returns. The test for an existing name and the registration further
  // down thus form one step, and two sessions cannot both find the name free.
  const auto serverLock = m_server->lockServer(m_busyMs);
  m_server->reclaimLeftovers();
  if (m_server->database(name) || reserved.contains(name.trimmed(), Qt::CaseInsensitive))
    throw serverError(1801, QStringLiteral("Database '%1' already exists. Choose a different database name.").arg(name));
  const QString data = absolutePath(dataIn, "ficheiro de dados");
  if (!QFileInfo(data).isFile())
    throw serverError(5120, QStringLiteral("Unable to open the physical file \"%1\". Operating system error 2: o ficheiro não existe.")
                                .arg(QDir::toNativeSeparators(data)));
  // the data file must be a database: its header, then its schema readable (a file another
  // database of the server holds is refused when it is registered, without being opened here)
  if (!m_server->fileRegistered(data) && !soundDatabaseFile(data, false))
    throw serverError(5172, QStringLiteral("The header for file '%1' is not a valid database file header.").arg(QDir::toNativeSeparators(data)));
  // File 1 is the data file and file 2 the log, a numbering that backup, restore and DBCC rely on.
  // The logical name is the file's name without its last extension: `/d/Loja.v2.mdf` gives
  // `Loja.v2`.
  std::vector<DbFile> files{{1, QFileInfo(data).completeBaseName(), data}};
  QString log;
  bool createdLog = false;
  PendingFiles pending(m_server->folder());
  if (singleFile || logIn.trimmed().isEmpty()) {
    // a new log beside the data file, as SQL Server builds one; an old log of the same database is kept
    const QFileInfo fi(data);
    // For `/d/Loja.mdf` this is `/d/Loja_log.ldf`. sp_attach_db with a single file comes here as
    // well, since its log name is empty.
    log = fi.absolutePath() + '/' + fi.completeBaseName() + QStringLiteral("_log.ldf");
    if (!QFileInfo::exists(log)) {
      // Noted before the file is made. If the process were killed between the two steps, the
      // record would name a file that is not there, which is harmless, and not miss one that is.
      pending.created(log);
      QFile f(log);
      if (!f.open(QIODevice::WriteOnly))
        throw serverError(5123, QStringLiteral("CREATE FILE encountered operating system error while attempting to open or create the physical file '%1'.")
                                    .arg(QDir::toNativeSeparators(log)));
      // The log is left empty; it exists so that the database has the two files SQL Server's tools
      // expect, while SQLite keeps its own journal beside the data file.
      f.close();
      createdLog = true;
    }
  } else {
    log = absolutePath(logIn, "ficheiro de registo");
    if (!QFileInfo(log).isFile())
      throw serverError(5120, QStringLiteral("Unable to open the physical file \"%1\". Operating system error 2: o ficheiro não existe.")
                                  .arg(QDir::toNativeSeparators(log)));
  }
  // Works because both paths have been through absolutePath, or were derived from one that has,
  // and so have a single spelling.
  if (log == data) throw serverError(1828, QStringLiteral("The logical file name \"%1\" is already in use.").arg(QDir::toNativeSeparators(log)));
  files.push_back({2, QFileInfo(log).completeBaseName(), log});
  try {
    // Registration can still refuse, for instance a data file that belongs to another database. A
    // log made above is then removed, but a log that was there before is left alone, which is what
    // createdLog is for.
    m_server->registerDatabase(name, files);
  } catch (...) {
    if (createdLog) QFile::remove(log);
    throw;
  }
  // Called once the database is registered: from here on the new log belongs to it and must not be
  // taken for a leftover.
  pending.done();
  if (createdLog)
    m_info << serverError(5105, QStringLiteral("New log file '%1' was created.").arg(QDir::toNativeSeparators(log)), 0);
}

std::unique_ptr<FileLock> Session::takeExclusive(const DbInfo& db, const QString& what) {
  // Whatever stands in the way, the caller gets one error, worded after `what`: `detach` gives
  // 3703, `restore` gives 3101 and anything else 5070.
  auto inUse = [&]() {
    if (what == QLatin1String("detach"))
      return serverError(3703, QStringLiteral("Cannot detach the database '%1' because it is currently in use.").arg(db.name));
    if (what == QLatin1String("restore"))
      return serverError(3101, QStringLiteral("Exclusive access could not be obtained because the database is in use. RESTORE DATABASE is terminating abnormally."));
    return serverError(5070, QStringLiteral("Database state cannot be changed while other users are using the database '%1'.").arg(db.name));
  };
  // The order is from near to far: this session, the other sessions of the process, then other
  // processes. Each holder here must let go first, because its own use of the file would make the
  // later steps fail. The session's current database is refused outright, so a caller must USE
  // another one first.
  if (m_current.compare(db.name, Qt::CaseInsensitive) == 0) throw inUse();
  if (Attachment* a = attachment(db.name)) {
    // SQLite does not detach a database while a transaction is open, so this is reported as in use
    // before it is tried.
    if (inTransaction()) throw inUse();
    try {
      detach(*a);
    } catch (const Error&) {
      throw inUse();
    }
  }
  // Each other session is asked to let go of the database, and one that cannot ends the attempt.
  // Sessions asked before it have by then released theirs.
  for (Session* s : m_server->sessions())
    if (s != this && !s->release(db.name)) throw inUse();
  // a connection of another process that has the database open holds its shared lock
  auto lock = m_server->databaseLock(db.name);
  // The lock is taken first, so that no new connection arrives while the journal is folded back;
  // if it fails, the file is not touched. On failure the lock goes away with the pointer.
  if (!lock->tryExclusive() || !closeFileExclusively(db.dataPath())) throw inUse();
  // The exclusive state lasts as long as the returned lock. Callers must keep it in a variable
  // until their change to the catalog or the files is done.
  return lock;
}

void Session::detachDatabase(const QString& name) {
  if (inTransaction()) throw serverError(226, QStringLiteral("sp_detach_db não pode ser executado dentro de uma transacção."));
  // Declared before `exclusive`, so it is released after it. The look-up, the exclusive access and
  // the removal from the catalog all happen under the server's lock, and the entry cannot change
  // between them.
  const auto serverLock = m_server->lockServer(m_busyMs);
  const auto db = m_server->database(name);
  if (!db) throw serverError(15010, QStringLiteral("The database '%1' does not exist. Supply a valid database name.").arg(name));
  if (db->system) throw serverError(7940, QStringLiteral("System databases master, model, msdb, and tempdb cannot be detached."));
  const auto exclusive = takeExclusive(*db, QStringLiteral("detach"));
  m_server->unregisterDatabase(db->dbid);
}

bool Session::dbOption(const QString& database, const QString& optionIn, const QVariant& value, BatchResult* out) {
  // An empty option lists the options that are on, an option without a value shows its setting,
  // and one with a value sets it. `out` is null when ALTER DATABASE calls, which always gives a
  // value; the two forms that return rows then return false.
  const auto db = m_server->database(database);
  if (!db) throw serverError(15010, QStringLiteral("The database '%1' does not exist. Use sp_helpdb to show available databases.").arg(database));
  if (optionIn.trimmed().isEmpty()) {
    // the options that are set
    std::deque<QVariantList> rows;
    // `recovery` is left out because it holds one of three models and not an on or off state. It
    // is seen through `trunc. log on chkpt.` and `select into/bulkcopy` instead.
    for (auto it = db->options.begin(); it != db->options.end(); ++it)
      if (it.value() && it.key() != QLatin1String("recovery")) rows.push_back({it.key()});
    if (!out) return false;
    out->setRows({column(QStringLiteral("The following options are set:"), adVarWChar, 35)}, std::move(rows));
    return true;
  }
  const QString option = optionKey(optionIn);
  if (option.isEmpty()) throw serverError(15011, QStringLiteral("Database option '%1' does not exist. Specify a valid database option.").arg(optionIn));
  if (!value.isValid() || value.isNull()) {
    // An option the catalog does not hold counts as off, except the three below, which are on
    // until they are turned off.
    int current = db->options.value(option, 0);
    if (option == QLatin1String("torn page detection") || option == QLatin1String("auto create statistics") ||
        option == QLatin1String("auto update statistics"))
      current = db->options.value(option, 1);
    // Two old options are views of the recovery model: 0 (SIMPLE) shows `trunc. log on chkpt.` as
    // ON, 1 (BULK_LOGGED) shows `select into/bulkcopy` as ON, and 2 (FULL) shows both as OFF. A
    // database without a stored model counts as 0.
    if (option == QLatin1String("trunc. log on chkpt.")) current = db->options.value(QStringLiteral("recovery"), 0) == 0;
    if (option == QLatin1String("select into/bulkcopy")) current = db->options.value(QStringLiteral("recovery"), 0) == 1;
    std::deque<QVariantList> rows{{option, current ? QStringLiteral("ON") : QStringLiteral("OFF")}};
    if (!out) return false;
    out->setRows({column(QStringLiteral("OptionName"), adVarWChar, 35), column(QStringLiteral("CurrentSetting"), adVarWChar, 3)},
                 std::move(rows));
    return true;
  }
  bool ok = false;
  const int v = flagOf(value, &ok);
  if (!ok) throw serverError(15241, QStringLiteral("Usage: sp_dboption [dbname [,optname [,'true' | 'false']]]"));
  if (db->system && (option == QLatin1String("offline") || option == QLatin1String("read only") || option == QLatin1String("single user")))
    throw serverError(5058, QStringLiteral("Option '%1' cannot be set in database '%2'.").arg(option, db->name));
  // Setting the old options writes the model they are read from: true gives 0 here and 1 for
  // `select into/bulkcopy`, and false gives 2 in both cases. Turning one on therefore turns the
  // other off.
  if (option == QLatin1String("trunc. log on chkpt.")) {
    m_server->setOption(db->dbid, QStringLiteral("recovery"), v ? 0 : 2);
    return false;
  }
  if (option == QLatin1String("select into/bulkcopy")) {
    m_server->setOption(db->dbid, QStringLiteral("recovery"), v ? 1 : 2);
    return false;
  }
  // Going offline is the one change here that needs the database free of users. Bringing it
  // online, or repeating offline on a database already so, goes to the plain setOption further
  // down.
  if (option == QLatin1String("offline") && v && !db->option(QStringLiteral("offline"))) {
    const auto serverLock = m_server->lockServer(m_busyMs);
    // The entry is read again under the server's lock, as the database may have been detached or
    // changed since the first look-up. The exclusive lock is kept until the new state is stored.
    const auto now = m_server->database(db->name);
    if (!now) throw serverError(15010, QStringLiteral("The database '%1' does not exist. Use sp_helpdb to show available databases.").arg(database));
    const auto exclusive = takeExclusive(*now, QStringLiteral("state"));
    m_server->setOption(now->dbid, option, 1);
    return false;
  }
  m_server->setOption(db->dbid, option, v);
  // a session that has the database open keeps to a new read-only state at once
  if (option == QLatin1String("read only"))
    if (Attachment* a = attachment(db->name)) a->readOnly = v != 0;
  return false;
}

bool Session::cmdAlterDatabase(const Statement& st) {
  const Tokens& t = st.tokens;
  if (t.size() < 4 || !(t[2].kind == Token::Word || t[2].kind == Token::QuotedId)) throw syntax(shownAt(t, 2));
  const QString database = t[2].text;
  if (!isWord(t, 3, "SET")) throw unsupported(QStringLiteral("ALTER DATABASE … %1").arg(shownAt(t, 3).toUpper()));
  if (inTransaction()) throw serverError(226, QStringLiteral("ALTER DATABASE statement not allowed within multi-statement transaction."));
  // The items end at WITH, if there is one; its termination clause (`WITH ROLLBACK IMMEDIATE`,
  // `NO_WAIT`) is not read, since takeExclusive does not wait for or end other users' work.
  size_t end = t.size();
  for (size_t i = 4; i < t.size(); ++i)
    if (t[i].isWord("WITH")) { end = i; break; }
  // The T-SQL words with the names sp_dboption uses for them, written as optionKey returns them.
  // They go through dbOption, so both ways of setting an option share its checks and its storage.
  static const QHash<QString, QString> onOff = {
      {"AUTO_CLOSE", "autoclose"}, {"AUTO_SHRINK", "autoshrink"}, {"AUTO_CREATE_STATISTICS", "auto create statistics"},
      {"AUTO_UPDATE_STATISTICS", "auto update statistics"}, {"RECURSIVE_TRIGGERS", "recursive triggers"},
      {"ANSI_NULLS", "ansi nulls"}, {"QUOTED_IDENTIFIER", "quoted identifier"}, {"TORN_PAGE_DETECTION", "torn page detection"},
      {"ANSI_NULL_DEFAULT", "ansi null default"}, {"ANSI_PADDING", "ansi padding"}, {"ANSI_WARNINGS", "ansi warnings"},
      {"ARITHABORT", "arithabort"}, {"CONCAT_NULL_YIELDS_NULL", "concat null yields null"},
      {"CURSOR_CLOSE_ON_COMMIT", "cursor close on commit"}, {"NUMERIC_ROUNDABORT", "numeric roundabort"},
      {"DB_CHAINING", "db chaining"}};
  // The items are applied one after the other. When one of them is refused, those before it remain
  // set.
  for (const Tokens& item : splitCommas(t, 4, end)) {
    if (item.empty() || item[0].kind != Token::Word) throw syntax(item.empty() ? QStringLiteral(",") : item[0].text);
    const QString w = item[0].text.toUpper();
    if (onOff.contains(w)) {
      if (item.size() != 2 || !(item[1].isWord("ON") || item[1].isWord("OFF"))) throw syntax(item.back().text);
      dbOption(database, onOff.value(w), item[1].isWord("ON") ? QStringLiteral("true") : QStringLiteral("false"), nullptr);
    } else if (w == QLatin1String("PAGE_VERIFY") && item.size() == 2) {
      // Of the page checks T-SQL offers, TORN_PAGE_DETECTION turns the old option on and any other
      // word, such as CHECKSUM or NONE, turns it off.
      dbOption(database, QStringLiteral("torn page detection"),
               item[1].isWord("TORN_PAGE_DETECTION") ? QStringLiteral("true") : QStringLiteral("false"), nullptr);
    } else if (w == QLatin1String("READ_ONLY") || w == QLatin1String("READ_WRITE")) {
      dbOption(database, QStringLiteral("read only"), w == QLatin1String("READ_ONLY") ? QStringLiteral("true") : QStringLiteral("false"), nullptr);
    } else if (w == QLatin1String("SINGLE_USER") || w == QLatin1String("RESTRICTED_USER") || w == QLatin1String("MULTI_USER")) {
      // The three access states share two flags and both are written each time, so that an earlier
      // state does not linger: SINGLE_USER sets on and off, RESTRICTED_USER off and on, and
      // MULTI_USER clears both.
      dbOption(database, QStringLiteral("single user"), w == QLatin1String("SINGLE_USER") ? QStringLiteral("true") : QStringLiteral("false"), nullptr);
      dbOption(database, QStringLiteral("dbo use only"), w == QLatin1String("RESTRICTED_USER") ? QStringLiteral("true") : QStringLiteral("false"), nullptr);
    } else if (w == QLatin1String("OFFLINE") || w == QLatin1String("ONLINE")) {
      dbOption(database, QStringLiteral("offline"), w == QLatin1String("OFFLINE") ? QStringLiteral("true") : QStringLiteral("false"), nullptr);
    } else if (w == QLatin1String("RECOVERY") && item.size() == 2) {
      // The model goes straight to setOption, because `recovery` is not a name optionKey knows.
      // The numbers are those dbOption reads back: 0 SIMPLE, 1 BULK_LOGGED, 2 FULL; -1 marks an
      // unknown word.
      const QString m = item[1].text.toUpper();
      const auto db = m_server->database(database);
      if (!db) throw serverError(15010, QStringLiteral("The database '%1' does not exist.").arg(database));
      const int r = m == QLatin1String("SIMPLE") ? 0 : m == QLatin1String("BULK_LOGGED") ? 1 : m == QLatin1String("FULL") ? 2 : -1;
      if (r < 0) throw syntax(item[1].text);
      m_server->setOption(db->dbid, QStringLiteral("recovery"), r);
    } else if (w == QLatin1String("CURSOR_DEFAULT") && item.size() == 2) {
      dbOption(database, QStringLiteral("default to local cursor"), item[1].isWord("LOCAL") ? QStringLiteral("true") : QStringLiteral("false"), nullptr);
    } else {
      throw unsupported(QStringLiteral("ALTER DATABASE … SET %1").arg(w));
    }
  }
  return false;
}

void Session::changePassword(const QString& oldPassword, const QString& newPassword, const QString& loginIn) {
  // An absent or NULL @loginame means the session's own login. The old password is checked for the
  // login to be changed, also when it is another one, and the new one is stored after both checks.
  const QString login = loginIn.isEmpty() ? m_login : loginIn.trimmed();
  if (!m_server->hasLogin(login))
    throw serverError(15007, QStringLiteral("'%1' is not a valid login or you do not have permission.").arg(login));
  if (!m_server->verifyLogin(login, oldPassword, nullptr))
    throw serverError(15211, QStringLiteral("Old (current) password incorrect for user. The password was not changed."));
  m_server->setPassword(login, newPassword);
  m_info << serverError(15478, QStringLiteral("Password changed."), 0);
}

// ---- DBCC ---------------------------------------------------------------------------------------------

bool Session::cmdDbcc(const Statement& st, BatchResult& out) {
  const Tokens& t = st.tokens;
  if (t.size() < 2 || t[1].kind != Token::Word) throw syntax(shownAt(t, 1));
  const QString command = t[1].text.toUpper();
  std::vector<Tokens> args;
  size_t i = 2;
  // The argument list is optional in the syntax, and a command that needs arguments checks their
  // number itself. `i` is kept at the first token not yet read, so that anything left after the
  // WITH options is a syntax error.
  if (isOp(t, i, "(")) {
    size_t end = 0;
    const Tokens g = groupAt(t, i, &end);
    args = splitCommas(g, 0, g.size());
    i = end;
  }
  if (isWord(t, i, "WITH")) {
    for (size_t k = i + 1; k < t.size(); ++k)
      if (!t[k].isOp(",") && !t[k].isWord("NO_INFOMSGS") && !t[k].isWord("ALL_ERRORMSGS") && !t[k].isWord("TABLERESULTS"))
        throw syntax(t[k].text);
    i = t.size();
  }
  if (i != t.size()) throw syntax(t[i].text);
  // The type of the result carries meaning: a number becomes a LongLong and is taken as an id, any
  // other token a text taken as a name. `DBCC INDEXDEFRAG(0, 'Artigos', 2)` thus names the table
  // and gives the index by number. A missing argument, or one of several tokens, is an invalid
  // value.
  auto argValue = [&](size_t a) -> QVariant {
    if (a >= args.size() || args[a].size() != 1) return QVariant();
    const Token& x = args[a][0];
    if (x.kind == Token::Number) return x.text.toLongLong();
    return x.text;
  };
  auto databaseArg = [&](size_t a) -> QString {
    // No argument or 0 means the current database, a number is looked up as a database id, and a
    // text is returned as it stands; whether it exists is found out by schemaOf later.
    const QVariant v = argValue(a);
    if (!v.isValid()) return m_current;
    if (v.typeId() == QMetaType::LongLong) {
      if (v.toLongLong() == 0) return m_current;
      const auto d = m_server->database(int(v.toLongLong()));
      if (!d) throw serverError(2520, QStringLiteral("Could not find database ID %1.").arg(v.toLongLong()));
      return d->name;
    }
    return v.toString();
  };
  if (command == QLatin1String("INDEXDEFRAG")) {
    if (args.size() < 3) throw serverError(2583, QStringLiteral("DBCC INDEXDEFRAG: faltam argumentos (base de dados, tabela, índice)."));
    const QString database = databaseArg(0);
    const QString schema = schemaOf(database);
    const QVariant tableArg = argValue(1);
    const QVariant indexArg = argValue(2);
    // the table: by its id or its name
    QString table;
    {
      TrustedScope ts(m_trusted);
      Stmt objs(m_db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table'").arg(quoteIdent(schema)));
      // The last part of a qualified name, so 'dbo.Artigos' looks for `Artigos`. It stays empty
      // when the table was given by id, and the loop then compares ids alone.
      const QString wantedName = tableArg.typeId() == QMetaType::LongLong ? QString() : splitName(tableArg.toString()).value(splitName(tableArg.toString()).size() - 1);
      // A table's id is not stored in the file but computed from its name by objectId, so finding
      // a table by id means going through the names and computing each one's id.
      while (objs.step()) {
        const QString n = objs.text(0);
        if ((tableArg.typeId() == QMetaType::LongLong && objectId(n) == tableArg.toInt()) ||
            (!wantedName.isEmpty() && n.compare(wantedName, Qt::CaseInsensitive) == 0))
          table = n;
      }
    }
    if (table.isEmpty()) throw serverError(2501, QStringLiteral("Could not find a table or object named '%1'. Check sysobjects.").arg(tableArg.toString()));
    // The rows have the columns of sysindexes by position: 3 is compared with an index number, 25
    // with an index name, and 9 is reported as the pages scanned. `found` points into this vector,
    // which must stay unchanged while it is used.
    const std::vector<QVariantList> indexes = catalogRows(QStringLiteral("sysindexes"), database, objectId(table));
    const QVariantList* found = nullptr;
    for (const QVariantList& r : indexes) {
      const bool match = indexArg.typeId() == QMetaType::LongLong ? r[3].toInt() == indexArg.toInt()
                                                                  : r[25].toString().compare(indexArg.toString().trimmed(), Qt::CaseInsensitive) == 0;
      if (match) found = &r;
    }
    if (!found) throw serverError(2727, QStringLiteral("Cannot find index '%1'.").arg(indexArg.toString()));
    drainResults(&out);
    // In SQL Server's numbering 0 and 1 stand for the table itself, as a heap or a clustered
    // index, which has no separate SQLite index to rebuild. From 2 on it is an ordinary index, and
    // REINDEX rebuilds it.
    if ((*found)[3].toInt() >= 2) trusted(QStringLiteral("REINDEX %1.%2").arg(quoteIdent(schema), quoteIdent((*found)[25].toString())));
    std::deque<QVariantList> rows{{(*found)[9], 0, 0}};
    out.setRows({column(QStringLiteral("Pages Scanned"), adInteger, 4), column(QStringLiteral("Pages Moved"), adInteger, 4),
                 column(QStringLiteral("Pages Removed"), adInteger, 4)},
                std::move(rows));
    return true;
  }
  if (command == QLatin1String("SHRINKDATABASE")) {
    if (args.empty()) throw serverError(2583, QStringLiteral("DBCC SHRINKDATABASE: falta a base de dados."));
    const QString database = databaseArg(0);
    // A target percentage, TRUNCATEONLY and NOTRUNCATE are checked so that a misspelt one is an
    // error, but they do not change the work: VACUUM rewrites the whole database without its free
    // pages.
    for (size_t a = 1; a < args.size(); ++a) {
      if (args[a].size() != 1) throw syntax(args[a].empty() ? QStringLiteral(",") : args[a][0].text);
      const Token& x = args[a][0];
      if (!(x.kind == Token::Number || x.isWord("TRUNCATEONLY") || x.isWord("NOTRUNCATE"))) throw syntax(x.text);
    }
    // SQLite refuses VACUUM inside a transaction, so this is tested before anything is done, with
    // an error in the server's terms.
    if (inTransaction()) throw serverError(3909, QStringLiteral("DBCC SHRINKDATABASE não pode ser executado dentro de uma transacção."));
    const QString schema = schemaOf(database);
    // Results still being read keep their statements open, and SQLite refuses VACUUM while other
    // statements are running. They have to be drained before it.
    drainResults(&out);
    trusted(QStringLiteral("VACUUM %1").arg(quoteIdent(schema)));
    std::deque<QVariantList> rows;
    // The sizes are read after VACUUM, so they show the outcome. For the data file the minimum
    // size is the pages in use, for the log its whole size, and the estimate repeats the pages in
    // use.
    if (const auto d = m_server->database(database)) {
      for (const DbFile& f : d->files) {
        qint64 used = 0;
        const qint64 size = dataPages(*d, f, &used);
        rows.push_back({d->dbid, f.fileid, size, f.fileid == 1 ? used : size, used, used});
      }
    }
    out.setRows({column(QStringLiteral("DbId"), adSmallInt, 2), column(QStringLiteral("FileId"), adInteger, 4),
                 column(QStringLiteral("CurrentSize"), adInteger, 4), column(QStringLiteral("MinimumSize"), adInteger, 4),
                 column(QStringLiteral("UsedPages"), adInteger, 4), column(QStringLiteral("EstimatedPages"), adInteger, 4)},
                std::move(rows));
    return true;
  }
  throw unsupported(QStringLiteral("DBCC %1").arg(command));
}

// ---- BACKUP and RESTORE ---------------------------------------------------------------------------------

namespace {

// The parsed tail of a BACKUP or RESTORE statement. An option given twice keeps its last value,
// while MOVE clauses are kept in a list, since there is one for each file.
struct DeviceSpec {
  QString path;
  QHash<QString, QVariant> with;           // option (upper case) → value (true when it has none)
  QList<QPair<QString, QString>> moves;    // MOVE 'logical' TO 'path'
};

// Takes a single token where the grammar wants a constant, such as a path or an option's value.
// Parameters are numbered from 1 and one out of range gives an empty value. A word or an operator
// is a syntax error. The variables are passed in, as this is not a method of Session.
QVariant tokenValue(const Token& t, const QVariantList& params, const QHash<QString, QVariant>& vars) {
  switch (t.kind) {
  case Token::String: return t.text;
  case Token::Number: return t.text.toLongLong();
  case Token::Param: return params.value(t.text.toInt() - 1);
  case Token::Variable:
    if (!vars.contains(t.text.toLower())) throw serverError(137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(t.text));
    return vars.value(t.text.toLower());
  default: throw syntax(t.text);
  }
}

// "TO|FROM DISK = 'path' [WITH option [= value] | MOVE 'l' TO 'p', …]" from position i.
DeviceSpec deviceAndOptions(const Tokens& t, size_t i, const QVariantList& params, const QHash<QString, QVariant>& vars) {
  DeviceSpec d;
  if (isWord(t, i, "TAPE")) throw unsupported(QStringLiteral("A cópia para banda (TAPE)"));
  // `i` stands on DISK, after TO or FROM has been read by the caller. Three tokens are needed: the
  // word, the equals sign and the path.
  if (!isWord(t, i, "DISK") || !isOp(t, i + 1, "=") || i + 2 >= t.size()) throw syntax(shownAt(t, i));
  d.path = tokenValue(t[i + 2], params, vars).toString();
  i += 3;
  if (isOp(t, i, ",")) throw unsupported(QStringLiteral("Uma cópia repartida por vários ficheiros"));
  if (i < t.size()) {
    if (!isWord(t, i, "WITH")) throw syntax(t[i].text);
    for (const Tokens& o : splitCommas(t, i + 1, t.size())) {
      if (o.empty() || o[0].kind != Token::Word) throw syntax(o.empty() ? QStringLiteral(",") : o[0].text);
      const QString w = o[0].text.toUpper();
      if (w == QLatin1String("MOVE")) {
        // `MOVE 'logical' TO 'path'` is exactly four tokens. It is handled apart because the rule
        // for the other options allows just one token, or three with an equals sign.
        if (o.size() != 4 || !o[2].isWord("TO")) throw syntax(QStringLiteral("MOVE"));
        d.moves << qMakePair(tokenValue(o[1], params, vars).toString(), tokenValue(o[3], params, vars).toString());
        continue;
      }
      // An option without a value is stored as the boolean true, so contains() serves for switches
      // such as REPLACE. Code that wants a text must test for the boolean, as cmdBackup does for
      // NAME.
      if (o.size() == 1) d.with.insert(w, true);
      else if (o.size() == 3 && o[1].isOp("=")) d.with.insert(w, tokenValue(o[2], params, vars));
      else throw syntax(o[0].text);
    }
  }
  return d;
}

// Pages of 8192 bytes, the size SQL Server counts in, rounded up: 0 bytes give 0, 1 byte gives 1
// and 8193 give 2.
QString pagesText(qint64 bytes) { return QString::number(qint64(std::ceil(double(bytes) / 8192.0))); }

} // namespace

bool Session::cmdBackup(const Statement& st, const QVariantList& params) {
  const Tokens& t = st.tokens;
  if (isWord(t, 1, "LOG") || isWord(t, 1, "TRANSACTION"))
    throw unsupported(QStringLiteral("BACKUP LOG (as bases de dados do servidor integrado não têm um registo de transacções próprio)"));
  if (!isWord(t, 1, "DATABASE") || t.size() < 4) throw syntax(shownAt(t, 1));
  QString name;
  if (t[2].kind == Token::Word || t[2].kind == Token::QuotedId) name = t[2].text;
  else name = tokenValue(t[2], params, m_vars).toString();
  if (!isWord(t, 3, "TO")) throw syntax(shownAt(t, 3));
  DeviceSpec dev = deviceAndOptions(t, 4, params, m_vars);
  // Every option is checked before a lock is taken or a file touched. NAME, DESCRIPTION, INIT and
  // FORMAT are used later; the rest of the list is accepted for the sake of existing scripts.
  // DIFFERENTIAL is valid T-SQL that is not supported, and so has its own error.
  for (auto it = dev.with.begin(); it != dev.with.end(); ++it) {
    static const QSet<QString> known = {"INIT", "NOINIT", "FORMAT", "NOFORMAT", "SKIP", "NOSKIP", "NAME", "DESCRIPTION",
                                        "STATS", "CHECKSUM", "NO_CHECKSUM", "COPY_ONLY", "COMPRESSION", "NO_COMPRESSION",
                                        "NOREWIND", "REWIND", "NOUNLOAD", "UNLOAD", "MEDIANAME", "MEDIADESCRIPTION",
                                        "RETAINDAYS", "EXPIREDATE", "BUFFERCOUNT", "BLOCKSIZE", "MAXTRANSFERSIZE",
                                        "CONTINUE_AFTER_ERROR", "STOP_ON_ERROR", "PASSWORD", "MEDIAPASSWORD"};
    if (it.key() == QLatin1String("DIFFERENTIAL")) throw unsupported(QStringLiteral("BACKUP … WITH DIFFERENTIAL"));
    if (!known.contains(it.key())) throw syntax(it.key());
  }
  if (inTransaction()) throw serverError(3021, QStringLiteral("Cannot perform a backup or restore operation within a transaction."));
  // one backup or catalog change of the server at a time, so that two backups never write one
  // file at once; the database stays where it is while it is read, as for any connection
  const auto serverLock = m_server->lockServer(m_busyMs);
  m_server->reclaimLeftovers();
  const auto dbLock = m_server->databaseLock(name);
  // The shared lock is tried before the look-up and its failure is reported after it. A name that
  // does not exist then gives error 911, and not a message about a restore in progress.
  const bool shared = dbLock->tryShared();
  const auto db = m_server->database(name);
  if (!db) throw serverError(911, QStringLiteral("Could not locate entry in sysdatabases for database '%1'. No entry found with that name.").arg(name));
  if (!shared) throw serverError(927, QStringLiteral("Database '%1' cannot be opened. It is in the middle of a restore or a detach.").arg(db->name));
  if (db->option(QStringLiteral("offline")))
    throw serverError(942, QStringLiteral("Database '%1' cannot be opened because it is offline.").arg(db->name));
  const QString path = absolutePath(dev.path, "ficheiro de cópia");
  const QDateTime started = QDateTime::currentDateTime();
  QElapsedTimer timer;
  timer.start();
  // a consistent copy of the data file through SQLite's backup interface
  const QString image = path + QStringLiteral(".qx-imagem-%1").arg(QCoreApplication::applicationPid());
  // The image is written beside the backup file, under a name with the process id so that two
  // processes do not share one. It is recorded as temporary before it exists, which lets a later
  // start find it if this process is killed.
  PendingFiles pending(m_server->folder());
  pending.temporary(image);
  // Removes the image and any journal files SQLite made for it whichever way the function ends, by
  // return or by exception.
  struct Cleanup {
    QString file;
    ~Cleanup() {
      for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(file + QLatin1String(suffix));
    }
  } cleanup{image};
  // An image left by an earlier process with the same id would be opened as an existing database,
  // and its old journal could be applied to the new copy. The place is therefore cleared first.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(image + QLatin1String(suffix));
  {
    sqlite3* src = openFile(db->dataPath(), false, m_busyMs);
    // Null until the second open succeeds: the handler below closes both connections whichever
    // step failed. `src` is opened outside the try, as nothing needs closing if that fails.
    sqlite3* dst = nullptr;
    try {
      dst = openFile(image, true);
      sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
      if (!b) throw serverError(3013, QStringLiteral("BACKUP DATABASE is terminating abnormally: %1").arg(lastMessage(dst)));
      int rc;
      QElapsedTimer waited;
      waited.start();
      // -1 asks for all remaining pages in one step. A busy or locked answer is not final in
      // SQLite's backup interface and the same step can be tried again, which is done every 20 ms
      // until the session's lock timeout has passed.
      while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (waited.elapsed() > m_busyMs) break;
        QThread::msleep(20);
      }
      // Called whatever the outcome, as it frees the backup object and ends its hold on the
      // source. The error stays readable afterwards on the destination connection, where this
      // interface leaves it, so the message is taken from `dst`.
      sqlite3_backup_finish(b);
      if (rc != SQLITE_DONE) throw serverError(3013, QStringLiteral("BACKUP DATABASE is terminating abnormally: %1").arg(lastMessage(dst)));
    } catch (...) {
      closeFile(dst);
      closeFile(src);
      throw;
    }
    closeFile(dst);
    closeFile(src);
  }
  BackupSetInfo set;
  set.name = dev.with.value(QStringLiteral("NAME")).toString();
  // NAME without a value was stored as the boolean true, whose text would be `true`; the set then
  // has no name. DESCRIPTION is treated alike.
  if (dev.with.value(QStringLiteral("NAME")).typeId() == QMetaType::Bool) set.name.clear();
  set.description = dev.with.value(QStringLiteral("DESCRIPTION")).toString();
  if (dev.with.value(QStringLiteral("DESCRIPTION")).typeId() == QMetaType::Bool) set.description.clear();
  set.database = db->name;
  set.server = m_server->name();
  set.machine = QSysInfo::machineHostName();
  set.login = m_login;
  set.dbCreated = db->created;
  set.started = started;
  set.cmptlevel = db->cmptlevel;
  std::vector<QString> contents;
  // `contents` and set.files are filled in the same order, so that each description has its file.
  // The data file is taken from the image, which is consistent in itself, and the other files are
  // taken from their own places.
  for (const DbFile& f : db->files) {
    BackupSetInfo::File file;
    file.number = f.fileid;
    file.logical = f.name;
    file.physical = f.path;
    file.type = f.fileid == 2 ? QChar('L') : QChar('D');
    if (f.fileid == 1) {
      contents.push_back(image);
    } else {
      if (!QFileInfo(f.path).isFile())
        throw serverError(3201, QStringLiteral("Cannot open the file \"%1\" of database '%2'.").arg(QDir::toNativeSeparators(f.path), db->name));
      contents.push_back(f.path);
    }
    set.files.push_back(file);
  }
  set.size = 0;
  for (const QString& c : contents) set.size += QFileInfo(c).size();
  // Either word asks for the backup file to be started anew; without them the set is added after
  // those the file holds, as T-SQL does by default.
  const bool init = dev.with.contains(QStringLiteral("INIT")) || dev.with.contains(QStringLiteral("FORMAT"));
  // Also completes `set`: its position, its finishing time and the size of each file are used
  // below and are not filled in here.
  writeBackupSet(path, init, set, contents, &pending);
  Server::BackupRecord rec;
  rec.database = db->name;
  rec.name = set.name;
  rec.description = set.description;
  rec.device = path;
  rec.login = m_login;
  rec.started = set.started;
  rec.finished = set.finished;
  rec.dbCreated = db->created;
  rec.size = set.size;
  rec.position = set.position;
  rec.cmptlevel = db->cmptlevel;
  // Recorded after the backup file has been written, so that the history does not list a backup
  // that failed.
  m_server->recordBackup(rec);
  for (size_t k = 0; k < set.files.size(); ++k)
    m_info << serverError(4035, QStringLiteral("Processed %1 pages for database '%2', file '%3' on file %4.")
                                    .arg(pagesText(set.files[k].size), db->name, set.files[k].logical)
                                    .arg(set.position), 0);
  // At least a millisecond, which keeps the rate below from dividing by zero on a small database.
  // 16 MB in 2 seconds shows as 8.000 MB/sec.
  const double seconds = std::max(0.001, timer.elapsed() / 1000.0);
  m_info << serverError(3014, QStringLiteral("BACKUP DATABASE successfully processed %1 pages in %2 seconds (%3 MB/sec).")
                                  .arg(pagesText(set.size))
                                  .arg(seconds, 0, 'f', 3)
                                  .arg(set.size / 1048576.0 / seconds, 0, 'f', 3), 0);
  return false;
}

bool Session::cmdRestore(const Statement& st, const QVariantList& params, BatchResult& out) {
  const Tokens& t = st.tokens;
  const QString what = t.size() > 1 ? t[1].text.toUpper() : QString();
  if (what == QLatin1String("LOG")) throw unsupported(QStringLiteral("RESTORE LOG"));
  // These two forms just read the backup file. They need no lock and no database, and are allowed
  // inside a transaction, unlike the restore itself.
  if (what == QLatin1String("HEADERONLY") || what == QLatin1String("FILELISTONLY")) {
    if (!isWord(t, 2, "FROM")) throw syntax(shownAt(t, 2));
    const DeviceSpec dev = deviceAndOptions(t, 3, params, m_vars);
    std::vector<BackupSetInfo> sets;
    try {
      sets = readBackupSets(dev.path);
    } catch (const Error& e) {
      // The error number is kept and the sentence SQL Server ends such errors with is added,
      // naming the form that was run.
      throw serverError(e.NativeError, e.Description + QStringLiteral(" RESTORE %1 is terminating abnormally.").arg(what));
    }
    std::deque<QVariantList> rows;
    if (what == QLatin1String("HEADERONLY")) {
      // One row for each set in the file. The values are matched to the columns below by position,
      // 31 of each, so a change to one list needs the same change in the other. An empty name or
      // description is shown as NULL.
      for (const BackupSetInfo& s : sets)
        rows.push_back({s.name.isEmpty() ? QVariant() : QVariant(s.name), s.description.isEmpty() ? QVariant() : QVariant(s.description),
                        1, QVariant(), 0, s.position, 2, s.login, s.server, s.database, 539, s.dbCreated, s.size, QVariant(),
                        QVariant(), QVariant(), QVariant(), s.started, s.finished, 52, 0, 1033, 196609, s.cmptlevel, 4608, 8,
                        0, 2039, s.machine, 0, QStringLiteral("Latin1_General_CI_AS")});
      out.setRows({column(QStringLiteral("BackupName"), adVarWChar, 128), column(QStringLiteral("BackupDescription"), adVarWChar, 255),
                   column(QStringLiteral("BackupType"), adSmallInt, 2), column(QStringLiteral("ExpirationDate"), adDBTimeStamp, 16),
                   column(QStringLiteral("Compressed"), adUnsignedTinyInt, 1), column(QStringLiteral("Position"), adSmallInt, 2),
                   column(QStringLiteral("DeviceType"), adUnsignedTinyInt, 1), column(QStringLiteral("UserName"), adVarWChar, 128),
                   column(QStringLiteral("ServerName"), adVarWChar, 128), column(QStringLiteral("DatabaseName"), adVarWChar, 128),
                   column(QStringLiteral("DatabaseVersion"), adInteger, 4), column(QStringLiteral("DatabaseCreationDate"), adDBTimeStamp, 16),
                   column(QStringLiteral("BackupSize"), adNumeric, 19), column(QStringLiteral("FirstLSN"), adNumeric, 19),
                   column(QStringLiteral("LastLSN"), adNumeric, 19), column(QStringLiteral("CheckpointLSN"), adNumeric, 19),
                   column(QStringLiteral("DatabaseBackupLSN"), adNumeric, 19), column(QStringLiteral("BackupStartDate"), adDBTimeStamp, 16),
                   column(QStringLiteral("BackupFinishDate"), adDBTimeStamp, 16), column(QStringLiteral("SortOrder"), adSmallInt, 2),
                   column(QStringLiteral("CodePage"), adSmallInt, 2), column(QStringLiteral("UnicodeLocaleId"), adInteger, 4),
                   column(QStringLiteral("UnicodeComparisonStyle"), adInteger, 4), column(QStringLiteral("CompatibilityLevel"), adUnsignedTinyInt, 1),
                   column(QStringLiteral("SoftwareVendorId"), adInteger, 4), column(QStringLiteral("SoftwareVersionMajor"), adInteger, 4),
                   column(QStringLiteral("SoftwareVersionMinor"), adInteger, 4), column(QStringLiteral("SoftwareVersionBuild"), adInteger, 4),
                   column(QStringLiteral("MachineName"), adVarWChar, 128), column(QStringLiteral("Flags"), adInteger, 4),
                   column(QStringLiteral("Collation"), adVarWChar, 128)},
                  std::move(rows));
      return true;
    }
    // `WITH FILE = n` picks the set by its position in the file, counted from 1, and the first is
    // taken when it is absent. `set` points into `sets`, which must stay as it is while the
    // pointer is used.
    const int position = dev.with.value(QStringLiteral("FILE"), 1).toInt();
    const BackupSetInfo* set = nullptr;
    for (const BackupSetInfo& s : sets)
      if (s.position == position) set = &s;
    if (!set) throw serverError(3111, QStringLiteral("O ficheiro não tem a cópia número %1. RESTORE FILELISTONLY is terminating abnormally.").arg(position));
    // A data file is shown in the PRIMARY filegroup and a log, which belongs to none, with NULL.
    // The values follow the order of the columns below.
    for (const BackupSetInfo::File& f : set->files)
      rows.push_back({f.logical, f.physical, QString(f.type), f.type == 'D' ? QVariant(QStringLiteral("PRIMARY")) : QVariant(), f.size,
                      qlonglong(35184372080640LL), f.number});
    out.setRows({column(QStringLiteral("LogicalName"), adVarWChar, 128), column(QStringLiteral("PhysicalName"), adVarWChar, 260),
                 column(QStringLiteral("Type"), adWChar, 1), column(QStringLiteral("FileGroupName"), adVarWChar, 128),
                 column(QStringLiteral("Size"), adNumeric, 19), column(QStringLiteral("MaxSize"), adNumeric, 19),
                 column(QStringLiteral("FileId"), adBigInt, 8)},
                std::move(rows));
    return true;
  }
  if (what != QLatin1String("DATABASE")) throw unsupported(QStringLiteral("RESTORE %1").arg(what));
  if (t.size() < 5) throw syntax(QStringLiteral("RESTORE"));
  QString name;
  if (t[2].kind == Token::Word || t[2].kind == Token::QuotedId) name = t[2].text;
  else name = tokenValue(t[2], params, m_vars).toString();
  if (!isWord(t, 3, "FROM")) throw syntax(shownAt(t, 3));
  const DeviceSpec dev = deviceAndOptions(t, 4, params, m_vars);
  // NORECOVERY and STANDBY would leave the database waiting for log backups, which are refused
  // above, so they have their own error. FILE and REPLACE are the options used below, besides
  // MOVE; the others are accepted without effect.
  for (auto it = dev.with.begin(); it != dev.with.end(); ++it) {
    const QString& k = it.key();
    if (k == QLatin1String("NORECOVERY") || k == QLatin1String("STANDBY")) throw unsupported(QStringLiteral("RESTORE … WITH %1").arg(k));
    static const QSet<QString> known = {"REPLACE", "FILE", "RECOVERY", "STATS", "CHECKSUM", "NO_CHECKSUM", "NOREWIND",
                                        "REWIND", "NOUNLOAD", "UNLOAD", "KEEP_REPLICATION", "RESTRICTED_USER",
                                        "CONTINUE_AFTER_ERROR", "STOP_ON_ERROR", "BUFFERCOUNT", "MAXTRANSFERSIZE",
                                        "PASSWORD", "MEDIAPASSWORD", "MEDIANAME"};
    if (!known.contains(k)) throw syntax(k);
  }
  const bool replace = dev.with.contains(QStringLiteral("REPLACE"));
  const QString abnormal = QStringLiteral(" RESTORE DATABASE is terminating abnormally.");
  if (inTransaction()) throw serverError(3021, QStringLiteral("Cannot perform a backup or restore operation within a transaction."));
  static const QStringList system = {"master", "model", "msdb", "tempdb"};
  if (system.contains(name.trimmed(), Qt::CaseInsensitive)) throw unsupported(QStringLiteral("Repor uma base de dados do sistema"));
  std::vector<BackupSetInfo> sets;
  // The backup file is read before any lock is taken, so a wrong path or a damaged header fails
  // without holding up other sessions.
  try {
    sets = readBackupSets(dev.path);
  } catch (const Error& e) {
    throw serverError(e.NativeError, e.Description + abnormal);
  }
  const int position = dev.with.value(QStringLiteral("FILE"), 1).toInt();
  const BackupSetInfo* set = nullptr;
  for (const BackupSetInfo& s : sets)
    if (s.position == position) set = &s;
  if (!set) throw serverError(3111, QStringLiteral("O ficheiro não tem a cópia número %1.").arg(position) + abnormal);
  const auto serverLock = m_server->lockServer(m_busyMs);
  m_server->reclaimLeftovers();
  // A copy of the entry, or empty when the restore makes a new database. Most choices below depend
  // on it: the default places, which files may be overwritten, how access is obtained, and whether
  // the catalog is changed or added to.
  const std::optional<DbInfo> existing = m_server->database(name);
  // Keeps a backup of one database from replacing another by mistake. A set made from `Loja` goes
  // over a database called `Contas` only WITH REPLACE. A name that does not exist yet needs no
  // such check.
  if (existing && set->database.compare(existing->name, Qt::CaseInsensitive) != 0 && !replace)
    throw serverError(3154, QStringLiteral("The backup set holds a backup of a database other than the existing '%1' database.").arg(existing->name) + abnormal);
  // where each file goes: MOVE, else the existing database's file, else where it was
  std::vector<DbFile> targets;
  for (const BackupSetInfo::File& f : set->files) {
    QString target;
    // The logical name is compared without regard to case. When two MOVE clauses name the same
    // file, the later one counts.
    for (const auto& m : dev.moves)
      if (m.first.compare(f.logical, Qt::CaseInsensitive) == 0) target = m.second;
    if (target.isEmpty() && existing)
      for (const DbFile& e : existing->files)
        if (e.fileid == f.number) target = e.path;
    if (target.isEmpty()) target = f.physical;
    // Applied to all three sources, so a relative path in MOVE is refused and the comparisons
    // below see one spelling.
    target = absolutePath(target, "ficheiro de destino");
    if (!QFileInfo(target).absoluteDir().exists())
      throw serverError(5133, QStringLiteral("Directory lookup for the file \"%1\" failed with the operating system error 3 (a pasta não existe).")
                                  .arg(QDir::toNativeSeparators(target)) + abnormal);
    // A file of another database is refused even WITH REPLACE, which covers stray files and the
    // database being restored. The entry's own files are passed over.
    for (const DbInfo& other : m_server->databases()) {
      if (existing && other.dbid == existing->dbid) continue;
      for (const DbFile& of : other.files)
        if (of.path == target)
          throw serverError(1834, QStringLiteral("The file '%1' cannot be overwritten. It is being used by database '%2'.")
                                      .arg(QDir::toNativeSeparators(target), other.name) + abnormal);
    }
    // The existing database's files may be overwritten without REPLACE, since restoring over it is
    // what was asked. A file that belongs to no database needs REPLACE.
    const bool ownFile = existing && std::any_of(existing->files.begin(), existing->files.end(), [&](const DbFile& e) { return e.path == target; });
    if (QFileInfo::exists(target) && !ownFile && !replace)
      throw serverError(1834, QStringLiteral("The file '%1' cannot be overwritten. Reissue the RESTORE statement using WITH REPLACE to overwrite pre-existing files.")
                                  .arg(QDir::toNativeSeparators(target)) + abnormal);
    targets.push_back({f.number, f.logical, target});
  }
  // Held until the function ends, after the catalog is updated. For a new database the lock is
  // taken on the name alone, so that no other process opens or creates it meanwhile. All checks on
  // paths were made before this point.
  std::unique_ptr<FileLock> exclusive;
  if (existing) {
    exclusive = takeExclusive(*existing, QStringLiteral("restore"));
  } else {
    exclusive = m_server->databaseLock(name);
    if (!exclusive->tryExclusive())
      throw serverError(3101, QStringLiteral("Exclusive access could not be obtained because the database is in use.") + abnormal);
  }
  QElapsedTimer timer;
  timer.start();
  // each file is written beside its place and renamed over it once whole; the record of what is
  // being made lets the next start remove what a killed restore left
  PendingFiles pending(m_server->folder());
  std::vector<QString> temps;
  // Holds a pointer to the list and not a copy, so it covers files added later, and temps.clear()
  // further down leaves it with nothing to remove.
  struct Cleanup {
    std::vector<QString>* files;
    ~Cleanup() {
      for (const QString& f : *files)
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(f + QLatin1String(suffix));
    }
  } cleanup{&temps};
  for (size_t k = 0; k < targets.size(); ++k) {
    // In the target's own folder, so the later rename stays within one file system and does not
    // turn into a copy.
    const QString temp = targets[k].path + QStringLiteral(".qx-a-repor-%1").arg(QCoreApplication::applicationPid());
    pending.temporary(temp);
    temps.push_back(temp);
    // All files are extracted, and the data file has its pages checked, before the first target is
    // touched. A damaged backup or a full disk thus leaves the existing database as it was.
    extractBackupFile(dev.path, set->position, targets[k].fileid, temp);
    if (targets[k].fileid == 1 && !soundDatabaseFile(temp, true))
      throw serverError(3183, QStringLiteral("RESTORE detected an error on page in database \"%1\": a cópia está danificada.").arg(name) + abnormal);
  }
  // a file that is not a file of the database yet is removed if the restore does not end
  for (const DbFile& target : targets)
    if (!QFileInfo::exists(target.path)) pending.created(target.path);
  faultPoint("restore-extract");
  for (size_t k = 0; k < targets.size(); ++k) {
    const QString& target = targets[k].path;
    // Journal files of the old database must go before the new file takes its name: SQLite would
    // find a -wal beside it and apply the old pages to the restored data.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(target + QLatin1String(suffix));
    if (::rename(QFile::encodeName(temps[k]).constData(), QFile::encodeName(target).constData()) != 0)
      throw serverError(3156, QStringLiteral("Não foi possível gravar o ficheiro \"%1\".").arg(QDir::toNativeSeparators(target)) + abnormal);
  }
  // Every temporary file now has its final name, so there is nothing left for Cleanup to remove.
  temps.clear();
  faultPoint("restore-register");
  if (existing) {
    // Compares the places file by file, in order. When the files went back to where they were, the
    // catalog already describes them and is not written.
    bool same = existing->files.size() == targets.size();
    for (size_t k = 0; same && k < targets.size(); ++k) same = existing->files[k].path == targets[k].path;
    if (!same) m_server->replaceFiles(existing->dbid, targets);
  } else {
    m_server->registerDatabase(name, targets);
  }
  // Called after the catalog holds the files. Had it come earlier, a stop between the two would
  // leave new files that no database owns and no record mentions.
  pending.done();
  // The sizes are those noted in the backup set. The database name in the messages is the one
  // being restored to, which may differ from the one in the set.
  qint64 total = 0;
  for (const BackupSetInfo::File& f : set->files) {
    total += f.size;
    m_info << serverError(4035, QStringLiteral("Processed %1 pages for database '%2', file '%3' on file %4.")
                                    .arg(pagesText(f.size), name, f.logical)
                                    .arg(set->position), 0);
  }
  // The same floor as in cmdBackup, to keep the rate finite. The time runs from after the locks
  // were obtained, so waiting for other users does not lower it.
  const double seconds = std::max(0.001, timer.elapsed() / 1000.0);
  m_info << serverError(3014, QStringLiteral("RESTORE DATABASE successfully processed %1 pages in %2 seconds (%3 MB/sec).")
                                  .arg(pagesText(total))
                                  .arg(seconds, 0, 'f', 3)
                                  .arg(total / 1048576.0 / seconds, 0, 'f', 3), 0);
  return false;
}

} // namespace qx::db::embedded
