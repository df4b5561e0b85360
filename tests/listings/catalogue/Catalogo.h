#pragma once
// A company database on the embedded server for the catalogue's tests: the listing tables as the
// shell creates them, a users table, and listings whose designs are written by the listing model.
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>

#include "common/MainWindowStandIn.h"
#include "common/Principal.h"
#include "common/TabelasListagens.h"
#include "listings/model/cls2004ListaProp.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"
#include "platform/grid/GridLayout.h"

namespace catalogo {

inline const QString Servidor = QStringLiteral("QXCATALOGO");
inline const QString Login = QStringLiteral("sa");
inline const QString Senha = QStringLiteral("Cat-2004");

inline QString ligacao(const QString& base) {
  return qx::db::embedded::admin::connectionString(Servidor, Login, Senha, base);
}

// A listing's design as the model writes it.
inline QString desenho(qint32 numero, const QString& titulo, qint16 tipo, const QString& sql = QStringLiteral("SELECT 1 AS A")) {
  cls2004ListaProp p;
  p.setNumero(numero);
  p.setTitulo(titulo);
  p.setTipoListagem(tipo);
  p.setCmdSQL(sql);
  p.setVersao(QStringLiteral("2.00.01"));
  p.setDATA(QDate(2024, 5, 6));
  qx::grid::GridLayout g;
  p.SaveDadosListagem(g, QStringLiteral("Listagens"));
  return g.LayoutString();
}

// A design whose stored SQL cannot be read back (its last character changed): the model loads it
// with SQLIlegivel set and refuses to write it.
inline QString desenhoIlegivel(qint32 numero, const QString& titulo) {
  cls2004ListaProp p;
  p.setNumero(numero);
  p.setTitulo(titulo);
  p.setCmdSQL(QStringLiteral("SELECT 1"));
  p.setSenha(QStringLiteral("abc"));
  // a fixed security code, one for which the key without the password cannot read the SQL
  p.setCodigoSeguranca(QStringLiteral("k3m9x2q7b5n1c8v4"));
  qx::grid::GridLayout g;
  p.SaveDadosListagem(g, QStringLiteral("Listagens"));
  QString sql = g.PrinterProperties().HeaderString(3);
  sql[sql.size() - 1] = sql.at(sql.size() - 1) == 'A' ? 'B' : 'A';
  g.PrinterProperties().setHeaderString(3, sql);
  return g.LayoutString();
}

struct Listagem {
  qint32 numero;
  QString titulo;
  qint16 tipo = 1;
  int todos = 1;
  int menu = 2;
  QString impressora;
  QString desenhoTexto;  // empty: the model's design of the listing
};

inline void inserir(qx::db::Connection& cn, const Listagem& l) {
  qx::db::Recordset rs;
  rs.Open(QStringLiteral("SELECT * FROM Listagens WHERE 1 = 0"), cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
  rs.AddNew();
  rs.Fields(QStringLiteral("NumListagem")).setValue(l.numero);
  rs.Fields(QStringLiteral("DescListagem")).setValue(l.titulo);
  rs.Fields(QStringLiteral("MenuListagem")).setValue(l.menu);
  rs.Fields(QStringLiteral("TemListagem")).setValue(l.tipo);
  rs.Fields(QStringLiteral("TodosListagem")).setValue(l.todos);
  rs.Fields(QStringLiteral("ImpressoraListagem")).setValue(l.impressora);
  rs.Fields(QStringLiteral("VersaoListagem")).setValue(QStringLiteral("0.9"));
  rs.Fields(QStringLiteral("DataListagem")).setValue(QStringLiteral("2020-01-01"));
  const QString d = l.desenhoTexto.isEmpty() ? desenho(l.numero, l.titulo, l.tipo) : l.desenhoTexto;
  rs.Fields(QStringLiteral("ConfListagem")).setValue(qx::grid::LayoutToUtf16LE(d));
  rs.Update();
  rs.Close();
}

// A new database holding the listing tables, four users (one inactive) and the listings given;
// the program's connection strings name it.
inline std::unique_ptr<qx::db::Connection> nova(const QString& base, const QList<Listagem>& listagens,
                                                bool tabelasCompletas = true) {
  namespace admin = qx::db::embedded::admin;
  if (!admin::serverExists(Servidor)) {
    admin::createServer(Servidor);
    admin::createLogin(Servidor, Login, Senha);
  }
  admin::createDatabase(Servidor, base);
  auto cn = std::make_unique<qx::db::Connection>();
  cn->Open(ligacao(base));
  if (tabelasCompletas)
    for (const TabelasListagens::Tabela* t : TabelasListagens::Todas()) cn->Execute(TabelasListagens::CriarTabelaSQL(*t));
  cn->Execute(QStringLiteral("CREATE TABLE Users (CodUsr nvarchar(10) NULL, ActivoUsr smallint NULL)"));
  for (const char* u : {"('rui', 1)", "('ana', 1)", "('eva', -1)", "('zeca', 0)"})
    cn->Execute(QStringLiteral("INSERT INTO Users VALUES ") + QString::fromLatin1(u));
  for (const Listagem& l : listagens) inserir(*cn, l);
  Principal::StrLigacao = ligacao(base);
  Principal::StrLigacaoBD = ligacao(base);
  Principal::Aplicacao.setAppID(11);
  Principal::UtilizadorActual.setCODIGO(QStringLiteral("ana"));
  Principal::UtilizadorActual.setSupervisor(false);
  return cn;
}

// The rows of a query, each as its values joined by '|' (NULL as "NULL").
inline QStringList linhas(qx::db::Connection& cn, const QString& sql) {
  QStringList out;
  qx::db::Recordset rs;
  rs.Open(sql, cn);
  while (!rs.Eof()) {
    QStringList c;
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const QVariant v = rs.Value(i);
      c << (!v.isValid() || v.isNull() ? QStringLiteral("NULL") : v.toString());
    }
    out << c.join(QLatin1Char('|'));
    rs.MoveNext();
  }
  return out;
}

// The design stored in a listing's row, read by the listing model.
inline std::unique_ptr<cls2004ListaProp> propriedades(qx::db::Connection& cn, qint32 numero, QString* texto = nullptr) {
  qx::db::Recordset rs;
  rs.Open(QStringLiteral("SELECT ConfListagem FROM Listagens WHERE NumListagem = %1").arg(numero), cn);
  if (rs.Eof()) return nullptr;
  const QByteArray bytes = rs.Value(0).toByteArray();
  qx::grid::GridLayout g;
  g.setLayoutString(qx::grid::LayoutFromUtf16LE(bytes));
  if (texto) *texto = g.LayoutString();
  auto p = std::make_unique<cls2004ListaProp>();
  p->LoadDadosListagem(g);
  return p;
}

} // namespace catalogo
