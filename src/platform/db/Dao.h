#pragma once
// What the system asks of DAO, the desktop database engine's own access objects, for the desktop
// database files ("DSN=RORADO;DBQ=<path>"), which are SQLite files here: the tables of a file, and a
// new empty file. The rows themselves are read and written through Connection.

#include <QString>
#include <QStringList>

namespace qx::db::dao {

// The tables of the file (DBEngine.OpenDatabase and its TableDefs), in name order without regard to
// case; the engine's own tables are never among them, the file's system tables ("MSys…") are. A file
// of length 0 holds none. A missing file or one of another kind (an original .mdb too) fails with
// Error, as the data source refuses to open it.
QStringList TableDefs(const QString& path);

// Creates an empty database file (DBEngine's CreateDatabase). `locale` is the language, code page
// and country text the callers give (";LANGID=0x0409;CP=1252;COUNTRY=0"); texts are Unicode here
// whatever it says. A file that already exists is not touched and fails with Error, as DAO refuses it.
void CreateDatabase(const QString& path, const QString& locale = {});

} // namespace qx::db::dao
