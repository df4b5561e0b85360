#pragma once
// An embedded server for the export and mail tests, under the test's own embedded root: one login,
// and databases created on demand with the statements given.

#include <QString>
#include <QStringList>
#include <memory>

#include "common/Principal.h"
#include "platform/db/Connection.h"
#include "platform/db/embedded/Admin.h"

namespace teste {

inline const QString Servidor = QStringLiteral("QXEXPORT");

inline QString Ligacao(const QString& bd) {
  return qx::db::embedded::admin::connectionString(Servidor, QStringLiteral("sa"), QStringLiteral("Exp;1"), bd);
}

// A new database holding what the statements make; the current connection string goes to it.
inline QString CriarBD(const QString& nome, const QStringList& instrucoes) {
  namespace admin = qx::db::embedded::admin;
  if (!admin::serverExists(Servidor)) {
    admin::createServer(Servidor);
    admin::createLogin(Servidor, QStringLiteral("sa"), QStringLiteral("Exp;1"));
  }
  admin::createDatabase(Servidor, nome);
  qx::db::Connection cn;
  cn.Open(Ligacao(nome));
  for (const QString& s : instrucoes) cn.Execute(s);
  cn.Close();
  Principal::StrLigacao = Ligacao(nome);
  return Ligacao(nome);
}

} // namespace teste
