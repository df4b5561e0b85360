/*
 * Looks names up in the ODBC driver manager's lists without opening a connection. Both lookups
 * allocate an environment of their own, walk one list from its first entry, compare names without
 * regard to case and answer from the first match; an empty text comes back when nothing matches or
 * no environment can be had.
 */
#include "platform/db/odbc/OdbcDrivers.h"

#include <sql.h>
#include <sqlext.h>

#include <QStringList>
#include <cstring>

namespace qx::db::odbc {

namespace {

struct Env {
  SQLHENV h = SQL_NULL_HENV;
  Env() {
    // The version is declared right after the allocation, since the driver manager refuses the
    // list calls on an environment without one.
    if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h) != SQL_SUCCESS) h = SQL_NULL_HENV;
    else SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  }
  ~Env() {
    if (h != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, h);
  }
};

QString text(const SQLCHAR* s) { return QString::fromLocal8Bit(reinterpret_cast<const char*>(s)); }

} // namespace

QString DataSourceDriver(const QString& dsn) {
  Env env;
  if (env.h == SQL_NULL_HENV) return {};
  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
  SQLCHAR driver[512];
  SQLSMALLINT nameLen = 0, driverLen = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (SQL_SUCCEEDED(SQLDataSources(env.h, direction, name, sizeof name, &nameLen, driver, sizeof driver, &driverLen))) {
    direction = SQL_FETCH_NEXT;
    if (text(name).compare(dsn.trimmed(), Qt::CaseInsensitive) == 0) return text(driver);
  }
  return {};
}

QString DriverLibrary(const QString& driver) {
  Env env;
  if (env.h == SQL_NULL_HENV) return {};
  SQLCHAR desc[512];
  SQLCHAR attrs[4096];
  SQLSMALLINT descLen = 0, attrsLen = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (SQL_SUCCEEDED(SQLDrivers(env.h, direction, desc, sizeof desc, &descLen, attrs, sizeof attrs, &attrsLen))) {
    direction = SQL_FETCH_NEXT;
    if (text(desc).compare(driver, Qt::CaseInsensitive) != 0) continue;
    // The attributes: "key=value" texts, each ended by a NUL, the list by a second NUL.
    const char* p = reinterpret_cast<const char*>(attrs);
    while (*p) {
      const QString pair = QString::fromLocal8Bit(p);
      if (pair.startsWith(QLatin1String("Driver="), Qt::CaseInsensitive)) return pair.mid(7);
      // The 1 steps over the NUL: from "Driver=a.so", 11 characters, p moves 12 bytes to the next
      // pair.
      p += strlen(p) + 1;
    }
    return {};
  }
  return {};
}

} // namespace qx::db::odbc
