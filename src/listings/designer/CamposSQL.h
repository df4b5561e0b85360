#pragma once
// The field list of the page designer: the column names of a listing SQL's result, found by
// preparing the SQL as a run does (parameter fields with their suggested values, placeholders,
// macro blocks) and opening its final statement on a connection of its own.
//
// Listing the names must not change the database: the SQL runs as a test run (LigacaoTeste), on a
// connection of its own inside a transaction that is always rolled back, the temporary tables
// dropped inside it, and a transaction statement in the SQL is refused.

#include <QStringList>
#include <memory>

class cls2004ListaFazSQL;

class CamposSQL {
public:
  CamposSQL();
  ~CamposSQL();
  // The names in the order of the result's columns, duplicates included; none, and no message, for
  // an SQL of nothing but blanks and comments (a new listing). A failure shows the error
  // window with the SQL as far as it was prepared, a line break and "FALHA NO EXECUÇÃO DO COMANDO
  // SQL", and gives the names read before it (`ok` false).
  QStringList Listar(const QString& comandoSQL, bool& ok);

private:
  std::unique_ptr<cls2004ListaFazSQL> m_fazSQL;
};
