#pragma once
// What the listing editors' tests share: a company database on the embedded server (tables whose
// names need brackets, a table the table list leaves out, a view), the program-wide values a login
// leaves, the listing's properties an editor is handed, and the closing of a modal window that an
// action opens.
#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "common/Principal.h"
#include "listings/model/cls2004ListaProp.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"
#include "platform/grid/GridLayout.h"
#include "platform/vb/DateTime.h"

namespace editores {

inline const QString Servidor = QStringLiteral("QXEDITORES");
inline const QString Login = QStringLiteral("sa");
inline const QString Senha = QStringLiteral("Ed'it;1");
inline const QString Base = QStringLiteral("Empresa");

inline QString ligacao(const QString& base = Base) {
  return qx::db::embedded::admin::connectionString(Servidor, Login, Senha, base);
}

inline std::unique_ptr<qx::db::Connection> ligar(const QString& base = Base) {
  auto cn = std::make_unique<qx::db::Connection>();
  cn->Open(ligacao(base));
  return cn;
}

// The server and the company database (once per test program); the program-wide values as a login
// to that database leaves them, the company's identity filled.
inline void entrar() {
  namespace admin = qx::db::embedded::admin;
  if (!admin::serverExists(Servidor)) {
    admin::createServer(Servidor);
    admin::createLogin(Servidor, Login, Senha);
    admin::createDatabase(Servidor, Base);
    auto cn = ligar();
    for (const char* s : {"CREATE TABLE Clientes (Id int PRIMARY KEY, Nome nvarchar(40))",
                          "INSERT INTO Clientes VALUES (1, 'Ana')", "INSERT INTO Clientes VALUES (2, 'Rui')",
                          "INSERT INTO Clientes VALUES (12, 'Eva')",
                          "CREATE TABLE Artigos (Ref nvarchar(10), Preco money)",
                          "CREATE TABLE DTemporaria (X int)",
                          "CREATE TABLE [Nome Composto] ([Código Postal] nvarchar(8), Id int)",
                          "CREATE TABLE [a]]b] (Um int, Dois int)",
                          "CREATE TABLE [x]]; DROP TABLE Clientes; --] (Campo int)",
                          "CREATE VIEW VClientes AS SELECT Id FROM Clientes"})
      cn->Execute(QString::fromUtf8(s));
  }
  Principal::Repor();
  Principal::StrLigacao = ligacao();
  Principal::TempoComando = 60;
  Principal::TempoLigacao = 60;
  clsAplicacao& a = Principal::Aplicacao;
  a.setAppID(11);
  a.setAppTitulo(QStringLiteral("  Valdrakoni - Lumivaris v2019.1.01 "));
  a.setEmpresaNome(QStringLiteral("  Empresa Demonstração, Lda  "));
  a.setEmpresaMorada(QStringLiteral("Rua Direita, 12"));
  a.setEmpresaLocalidade(QStringLiteral("Braga"));
  a.setEmpresaCPostal(QStringLiteral("4700-001"));
  a.setEmpresaNCtr(QStringLiteral(" 500100200 "));
  a.setEmpresaTelefones(QStringLiteral("253 000 000"));
  a.setEmpresaNSS(QStringLiteral("20000000001"));
  a.setEmpresaCapitalSocial(QStringLiteral("50.000 €"));
  a.setEmpresaConservatoria(QStringLiteral("C.R.C. Braga"));
  a.setEmpresaObs(QStringLiteral("Comércio e Serviços"));
  Principal::UtilizadorActual.setCODIGO(QStringLiteral(" ana "));
  Principal::UtilizadorActual.setnome(QStringLiteral(" Ana Sousa "));
}

// The names of the clients as a second connection sees them.
inline QStringList clientes() {
  auto cn = ligar();
  QStringList r;
  qx::db::Recordset rs;
  rs.Open(QStringLiteral("SELECT Nome FROM Clientes ORDER BY Id"), *cn);
  for (; !rs.Eof(); rs.MoveNext()) r << rs.Value(0).toString();
  return r;
}

// The properties of a listing as the catalogue hands them to an editor.
inline cls2004ListaProp lista(const QString& sql, const QString& senha = {}) {
  cls2004ListaProp p;
  p.setNumero(7);
  p.setTitulo(QStringLiteral("Vendas por cliente"));
  p.setCmdSQL(sql);
  p.setSenha(senha);
  return p;
}

// A listing whose stored SQL cannot be read back (its stored form was tampered with).
inline void ilegivel(cls2004ListaProp& p) {
  cls2004ListaProp original = lista(QStringLiteral("SELECT * FROM Clientes"), QStringLiteral("abc"));
  qx::grid::GridLayout g;
  original.SaveDadosListagem(g, QStringLiteral("Listagens"));
  QString sql = g.PrinterProperties().HeaderString(3);
  sql[sql.size() - 1] = sql.at(sql.size() - 1) == 'A' ? 'B' : 'A';
  g.PrinterProperties().setHeaderString(3, sql);
  p.LoadDadosListagem(g);
}

// Runs `accao` while the modal window it opens is up: `comJanela` sees that window, which is then
// closed. False when no modal window opened.
template <typename F, typename G>
bool comModal(F accao, G comJanela) {
  bool visto = false;
  QTimer::singleShot(0, [&] {
    QWidget* w = QApplication::activeModalWidget();
    visto = w != nullptr;
    if (w) {
      comJanela(w);
      w->close();
    }
  });
  accao();
  QApplication::processEvents();
  return visto;
}

} // namespace editores
