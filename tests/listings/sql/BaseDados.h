#pragma once
// A company database on the embedded server for the processor's tests: one server per test program
// (under the test's own embedded root), one database per test case, and helpers to read rows back.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"

namespace basedados {

inline const QString Servidor = QStringLiteral("QXLISTAGENS");
inline const QString Login = QStringLiteral("sa");
inline const QString Senha = QStringLiteral("Teste-123");

inline QString ligacao(const QString& base) {
  return qx::db::embedded::admin::connectionString(Servidor, Login, Senha, base);
}

// A new, empty database and an open connection to it.
inline std::unique_ptr<qx::db::Connection> nova(const QString& base) {
  namespace admin = qx::db::embedded::admin;
  if (!admin::serverExists(Servidor)) {
    admin::createServer(Servidor);
    admin::createLogin(Servidor, Login, Senha);
  }
  admin::createDatabase(Servidor, base);
  auto cn = std::make_unique<qx::db::Connection>();
  cn->Open(ligacao(base));
  return cn;
}

// Runs each statement in turn.
inline void executar(qx::db::Connection& cn, const QStringList& instrucoes) {
  for (const QString& s : instrucoes) cn.Execute(s);
}

// The rows of a query, each as its values joined by '|' (NULL as "NULL", numbers as the server
// gives them, dates as yyyy-MM-dd HH:mm:ss).
inline QStringList linhas(qx::db::Connection& cn, const QString& sql) {
  QStringList out;
  qx::db::Recordset rs;
  rs.Open(sql, cn);
  while (!rs.Eof()) {
    QStringList cells;
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const QVariant v = rs.Value(i);
      if (!v.isValid() || v.isNull()) cells << QStringLiteral("NULL");
      else if (v.typeId() == QMetaType::QDateTime) cells << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      else if (v.typeId() == QMetaType::QDate) cells << v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
      else if (v.typeId() == QMetaType::Double) cells << QString::number(v.toDouble());
      else cells << v.toString();
    }
    out << cells.join(QLatin1Char('|'));
    rs.MoveNext();
  }
  rs.Close();
  return out;
}

inline bool existeTabela(qx::db::Connection& cn, const QString& tabela) {
  try {
    qx::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM ") + tabela, cn);
    rs.Close();
    return true;
  } catch (...) {
    return false;
  }
}

} // namespace basedados
