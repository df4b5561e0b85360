#pragma once
// What the table transfer tests share: an embedded server made once per test program under the
// test's own embedded root, company databases and desktop database files in the scratch folder, and
// the rows of a query as texts.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

#include "QxTest.h"
#include "common/Principal.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"

namespace transf {

inline const QString Servidor = QStringLiteral("QXTRANSF");
inline const QString Login = QStringLiteral("sa");
inline const QString Senha = QStringLiteral("Tr'1;x");

inline QString Ligacao(const QString& bd = QStringLiteral("master")) {
  return qx::db::embedded::admin::connectionString(Servidor, Login, Senha, bd);
}

// The server (once) and the program-wide values a login leaves: this system, its user, the
// connection string on master.
inline void Entrar() {
  namespace admin = qx::db::embedded::admin;
  if (!admin::serverExists(Servidor)) {
    admin::createServer(Servidor);
    admin::createLogin(Servidor, Login, Senha);
  }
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

// A new company database, with the statements run in it.
inline void CriarBD(const QString& nome, const QStringList& instrucoes = {}) {
  const QString pasta = qxtest::scratchPath(QStringLiteral("bd"));
  QDir().mkpath(pasta);
  qx::db::embedded::admin::createDatabase(Servidor, nome, pasta);
  auto cn = Ligar(nome);
  for (const QString& s : instrucoes) cn->Execute(s);
}

// A desktop database file of length 0 (it opens empty) in the scratch folder; its path.
inline QString FicheiroVazio(const QString& nome) {
  const QString caminho = qxtest::scratchPath(nome);
  QFile::remove(caminho);
  QFile f(caminho);
  f.open(QIODevice::WriteOnly);
  f.close();
  return caminho;
}

inline QString LigacaoFicheiro(const QString& caminho) {
  return QStringLiteral("DSN=RORADO;DBQ=") + qx::db::ConnectionString::quoteValue(caminho);
}

inline std::unique_ptr<qx::db::Connection> LigarFicheiro(const QString& caminho) {
  auto cn = std::make_unique<qx::db::Connection>();
  cn->Open(LigacaoFicheiro(caminho));
  return cn;
}

// One value as a test compares it: NULL, dates as yyyy-MM-dd HH:mm:ss, bytes as hex.
inline QString Texto(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (v.typeId() == QMetaType::QByteArray) return QString::fromLatin1(v.toByteArray().toHex());
  return v.toString();
}

// The rows of a query, each as its values joined by "|".
inline QStringList Linhas(qx::db::Connection& cn, const QString& sql) {
  QStringList out;
  qx::db::Recordset rs;
  rs.Open(sql, cn, qx::db::adOpenStatic);
  if (rs.State() != qx::db::adStateOpen) return out;
  while (!rs.Eof()) {
    QStringList c;
    for (int i = 0; i < rs.FieldCount(); ++i) c << Texto(rs.Value(i));
    out << c.join(QLatin1Char('|'));
    rs.MoveNext();
  }
  return out;
}

} // namespace transf
