#pragma once
// A server of the embedded kind for the administration tests: created once per test program under the
// test's own embedded root (emptied at start), with one login whose password needs quoting, and
// databases made as real files in the test's scratch folder.

#include <QDir>
#include <QString>
#include <QStringList>
#include <memory>

#include "QxTest.h"
#include "common/Principal.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"

namespace servidor {

inline const QString Nome = QStringLiteral("QXADMIN");
inline const QString Login = QStringLiteral("sa");
inline const QString Senha = QStringLiteral("Adm'1;x");

inline void Criar() {
  namespace admin = qx::db::embedded::admin;
  if (admin::serverExists(Nome)) return;
  admin::createServer(Nome);
  admin::createLogin(Nome, Login, Senha);
}

inline QString Ligacao(const QString& bd = QStringLiteral("master")) {
  return qx::db::embedded::admin::connectionString(Nome, Login, Senha, bd);
}

// A connection string that reaches no server: the windows that cannot connect.
inline QString SemServidor() {
  return qx::db::embedded::admin::connectionString(QStringLiteral("QXNENHUM"), Login, Senha, QStringLiteral("master"));
}

// The program-wide values start-up and a login leave: this system's application id, the current
// user and the current connection string on master.
inline void Entrar() {
  Criar();
  Principal::Aplicacao.setAppID(11);
  Principal::StrLigacao = Ligacao();
  Principal::UtilizadorActual.setCODIGO(Login);
  Principal::UtilizadorActual.setSenha(Senha);
}

inline std::unique_ptr<qx::db::Connection> Ligar(const QString& bd = QStringLiteral("master")) {
  auto cn = std::make_unique<qx::db::Connection>();
  cn->Open(Ligacao(bd));
  return cn;
}

// A new database with its files in a folder of the scratch area; the given statements run in it.
inline QString CriarBD(const QString& nome, const QStringList& instrucoes = {}) {
  const QString pasta = qxtest::scratchPath(QStringLiteral("bd"));
  QDir().mkpath(pasta);
  const QString dados = qx::db::embedded::admin::createDatabase(Nome, nome, pasta);
  if (!instrucoes.isEmpty()) {
    auto cn = Ligar(nome);
    for (const QString& s : instrucoes) cn->Execute(s);
  }
  return dados;
}

// The rows of a query, each as its values joined by "|" (NULL as "NULL").
inline QStringList Linhas(qx::db::Connection& cn, const QString& sql) {
  QStringList out;
  auto rs = cn.ExecuteRecordset(sql);
  if (rs->State() != qx::db::adStateOpen) return out;
  while (!rs->Eof()) {
    QStringList c;
    for (int i = 0; i < rs->FieldCount(); ++i) {
      const QVariant v = rs->Value(i);
      c << (v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("NULL"));
    }
    out << c.join(QLatin1Char('|'));
    rs->MoveNext();
  }
  return out;
}

} // namespace servidor
