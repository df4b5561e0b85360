#pragma once
// A server for the embedded server's tests: created once per test program under the test's own
// embedded root (QX_EMBEDDED_ROOT, emptied at start), with one login and real database files.

#include <QDateTime>
#include <QString>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"

namespace qxtest {

inline const QString kServer = QStringLiteral("QXTESTE");
inline const QString kLogin = QStringLiteral("sa");
inline const QString kPassword = QStringLiteral("Segredo'1;x");

inline void makeServer() {
  namespace admin = qx::db::embedded::admin;
  if (admin::serverExists(kServer)) return;
  admin::createServer(kServer);
  admin::createLogin(kServer, kLogin, kPassword);
}

inline QString connectionString(const QString& database = QStringLiteral("master")) {
  return qx::db::embedded::admin::connectionString(kServer, kLogin, kPassword, database);
}

inline std::unique_ptr<qx::db::Connection> connect(const QString& database = QStringLiteral("master")) {
  auto cn = std::make_unique<qx::db::Connection>();
  cn->Open(connectionString(database));
  return cn;
}

// The rows of a query as texts joined by '|', one entry per row (NULL as "NULL").
inline QStringList rows(qx::db::Connection& cn, const QString& sql) {
  QStringList out;
  auto rs = cn.ExecuteRecordset(sql);
  if (rs->State() != qx::db::adStateOpen) return out;
  while (!rs->Eof()) {
    QStringList cells;
    for (int i = 0; i < rs->FieldCount(); ++i) {
      const QVariant v = rs->Value(i);
      if (!v.isValid() || v.isNull()) cells << QStringLiteral("NULL");
      else if (v.typeId() == QMetaType::QDateTime) cells << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      else if (v.typeId() == QMetaType::QDate) cells << v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
      else cells << v.toString();
    }
    out << cells.join('|');
    rs->MoveNext();
  }
  return out;
}

inline QVariant scalar(qx::db::Connection& cn, const QString& sql) {
  auto rs = cn.ExecuteRecordset(sql);
  if (rs->State() != qx::db::adStateOpen || rs->Eof()) return {};
  return rs->Value(0);
}

} // namespace qxtest
