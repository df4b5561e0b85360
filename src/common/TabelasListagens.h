#pragma once
// The four tables that the listings engine keeps in each company database it serves: the listings
// (Listagens), the saved grid views (Layout), the users allowed per listing (UserLista) and ConfigBase.
// One definition: the shell creates the tables from it, and the listing code reads the columns here.
#include <QList>
#include <QString>

namespace TabelasListagens {

struct Coluna {
  enum Nulo { Null, NotNull, NaoIndicado };  // NaoIndicado: the server's default nullability
  QString nome;
  QString tipo;        // the T-SQL type as created: "int", "nvarchar(100)", "image", "smallint"
  Nulo nulo = Null;
  QString omissao;     // the default's value text ("0"), empty when the column has none
  bool identidade = false;  // IDENTITY(1,1)
  // The text width of an nvarchar column (0 for other types).
  int tamanho() const;
};

struct Tabela {
  QString nome;
  QList<Coluna> colunas;
  // The column whose reading tells whether the table exists.
  QString colunaTeste;
  // The column of that name (case-insensitive); nullptr when there is none.
  const Coluna* coluna(const QString& nome) const;
};

const Tabela& Listagens();
const Tabela& Layout();
const Tabela& UserLista();
const Tabela& ConfigBase();
// In the order of creation: Listagens, Layout, UserLista, ConfigBase.
QList<const Tabela*> Todas();

// "CREATE TABLE [name]( col, col, ... )", every default a constraint named DF_<table>_<column>.
QString CriarTabelaSQL(const Tabela& tabela);
// The single row ConfigBase receives when it is created.
QString InserirConfigBaseSQL();

} // namespace TabelasListagens
