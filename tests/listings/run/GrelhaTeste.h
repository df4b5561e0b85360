#pragma once
// What the grid run's tests share: a company database on the embedded server with the listing tables,
// customers and their documents (two tables joined by the listings, with columns of every kind an
// editable column writes), a second connection to read back what the grid wrote, and a listing
// statement over them with editable columns.
#include <QStringList>
#include <memory>

#include "../report/RelatorioTeste.h"
#include "common/TabelasListagens.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"

namespace grelhateste {

inline QString Ligacao(const QString& base) {
  return qx::db::embedded::admin::connectionString(relatorio::Servidor, "sa", "Teste-123", base);
}

// The company database: the listing tables, Clientes (C1 to C3) and Documentos (1 to 6).
inline std::shared_ptr<qx::db::Connection> baseDocumentos(const QString& nome) {
  auto cn = relatorio::novaBase(nome);
  for (const TabelasListagens::Tabela* t : TabelasListagens::Todas()) cn->Execute(TabelasListagens::CriarTabelaSQL(*t));
  relatorio::executar(
      *cn,
      {"CREATE TABLE Clientes (Codigo nvarchar(10) NOT NULL PRIMARY KEY, Nome nvarchar(40) NULL)",
       "CREATE TABLE Documentos (IdDoc int NOT NULL PRIMARY KEY, Numero nvarchar(10) NULL, Cliente nvarchar(10) NULL, "
       "DataDoc datetime NULL, Limite nvarchar(10) NULL, Pago bit NULL, Conferido int NULL, Obs nvarchar(40) NULL, "
       "Total float NULL, Visto int NULL)",
       "INSERT INTO Clientes VALUES ('C1', 'Ana Lda'), ('C2', 'Rui SA'), ('C3', 'Zé Lda')",
       "INSERT INTO Documentos VALUES (1, 'FT 1', 'C1', '2025-03-01', '2025-03-31', 0, 0, 'a', 10, 0), "
       "(2, 'FT 2', 'C2', '2025-03-10', '2025-04-10', 1, -1, 'b', 20, 0), "
       "(3, 'FT 3', 'C1', '2025-03-14', NULL, 0, 0, NULL, 30, 0), "
       "(4, 'FT 4', 'C3', '2025-03-20', '2025-04-20', 0, 5, 'd', 40, 0), "
       "(5, 'NC 1', 'C2', '2025-04-02', '2025-05-02', 1, 0, 'e', 50, 0), "
       "(6, 'NC 2', 'C3', '2025-05-15', NULL, 0, 0, 'f', 60, 0)"});
  return cn;
}

// A second connection to the same database, for what other users see.
inline std::unique_ptr<qx::db::Connection> outraLigacao(const QString& base) {
  auto cn = std::make_unique<qx::db::Connection>();
  cn->Open(Ligacao(base));
  return cn;
}

// The one value a statement reads, as text ("" for NULL).
inline QString valor(qx::db::Connection& cn, const QString& sql) {
  const QStringList v = relatorio::coluna(cn, sql);
  return v.isEmpty() ? QStringLiteral("<sem linhas>") : v.first();
}

// A listing statement over both tables, with an editable column of every kind and an expression.
inline const QString SQLDocumentos = QStringLiteral(
    "SELECT D.IdDoc, D.Numero AS NUMERO, C.Codigo, C.Nome AS EDT_TX_NOME, D.Obs AS EDT_TX_OBS,\r\n"
    "       D.Pago AS EDT_CK_PAGO, D.Conferido AS edt_ck_conf, D.DataDoc AS EDT_DT_DATA, D.Limite AS EDT_DT_LIMITE,\r\n"
    "       D.Total * 2 AS EDT_TX_DOBRO, D.Total AS EDT_XX_TOTAL\r\n"
    "FROM Documentos D INNER JOIN Clientes C ON C.Codigo = D.Cliente\r\n"
    "ORDER BY D.IdDoc");

} // namespace grelhateste
