#pragma once
// Setting up embedded servers without a connection: what the admin tool does, and what a test
// does before it logs in. Every call throws qx::db::Error on failure and leaves nothing half made.

#include <QString>
#include <QStringList>

namespace qx::db::embedded::admin {

// The folder that holds the servers (QX_EMBEDDED_ROOT, else the setting EmbeddedRoot).
QString rootFolder();

// A new server: its folder with master and msdb.
void createServer(const QString& server);
bool serverExists(const QString& server);

// A login with a salted hash of its password (libsodium). The default database is where a
// connection without DATABASE= starts.
void createLogin(const QString& server, const QString& login, const QString& password,
                 const QString& defaultDatabase = QStringLiteral("master"));

// A new password for a login of the server (a salted hash, as createLogin keeps it).
void setLoginPassword(const QString& server, const QString& login, const QString& password);

// An empty database: its data file "<name>.mdf" and its log file "<name>_log.ldf" in `folder`
// (the server's own Data folder when empty), attached under `name`. Returns the data file's path.
// The files and the catalog entry appear together or not at all, also between processes; the
// call waits up to `waitMs` for another process's creation, attach, restore … of the server.
QString createDatabase(const QString& server, const QString& name, const QString& folder = {}, int waitMs = 30000);

// A setting of the server kept in its master: "versao" = "2012" makes it answer as SQL Server
// 2012 and later do (sp_dboption no longer exists).
void setServerSetting(const QString& server, const QString& key, const QString& value);

QStringList databases(const QString& server);

// The connection string of a login to a server's database, as the console builds it
// (values that need it in braces).
QString connectionString(const QString& server, const QString& login, const QString& password,
                         const QString& database = QStringLiteral("master"));

} // namespace qx::db::embedded::admin
