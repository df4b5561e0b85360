/*
 * Holds the definitions of the listing tables as constant data and turns them into SQL text. Each
 * table is a function-local static, built on its first call and shared by reference afterwards.
 * CriarTabelaSQL walks the columns of whichever table it is given, so a change to a definition
 * changes the statement and the widths read through coluna and tamanho together. Nothing here runs
 * a statement; the caller gets text.
 */
#include "common/TabelasListagens.h"

#include <QRegularExpression>

namespace TabelasListagens {

// The width is read out of the type text: "nvarchar(100)" gives 100, while "int" and "image" do
// not match and give 0. The pattern is anchored at both ends, so a type with anything after the
// closing parenthesis also gives 0.
int Coluna::tamanho() const {
  static const QRegularExpression re(QStringLiteral("^nvarchar\\((\\d+)\\)$"), QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(tipo);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The pointer leads into this table's own column list: the caller must not delete it, and it is
// valid only while the table lives and its list is unchanged.
const Coluna* Tabela::coluna(const QString& n) const {
  for (const Coluna& c : colunas)
    if (c.nome.compare(n, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

namespace {
// Shorthand for a nullable column without identity; leaving out the third argument means no
// default constraint.
Coluna nulo(const char* nome, const char* tipo, const char* omissao = "") {
  return Coluna{QString::fromLatin1(nome), QString::fromLatin1(tipo), Coluna::Null, QString::fromLatin1(omissao)};
}
} // namespace

// NumListagem is NOT NULL but no identity: an insert that omits it stores the default 0, so
// whoever adds a listing supplies the number.
const Tabela& Listagens() {
  static const Tabela t{QStringLiteral("Listagens"),
                        {
                            Coluna{"NumListagem", "int", Coluna::NotNull, "0", false},
                            nulo("DescListagem", "nvarchar(100)"),
                            nulo("MenuListagem", "smallint", "0"),
                            nulo("RefListagem", "nvarchar(25)"),
                            nulo("SubRefListagem", "nvarchar(25)"),
                            nulo("SQLListagem", "nvarchar(4000)"),
                            nulo("PermiListagem", "nvarchar(10)"),
                            nulo("ControloData", "nvarchar(10)"),
                            nulo("Registo", "nvarchar(10)"),
                            nulo("ControloUser", "nvarchar(10)"),
                            nulo("ConfListagem", "image"),
                            nulo("TodosListagem", "smallint"),
                            nulo("TemListagem", "smallint"),
                            nulo("NomeMenuListagem", "nvarchar(50)"),
                            nulo("ImpressoraListagem", "nvarchar(100)"),
                            nulo("FormListagem", "int", "0"),
                            nulo("AlertaListagem", "smallint", "0"),
                            nulo("TipoResListagem", "smallint", "0"),
                            nulo("ResultListagem", "int", "0"),
                            nulo("OperacaoListagem", "smallint", "0"),
                            nulo("FiltroListagem", "image"),
                            nulo("MsgListagem", "nvarchar(250)"),
                            nulo("VersaoListagem", "nvarchar(10)"),
                            nulo("DataListagem", "nvarchar(10)"),
                        },
                        QStringLiteral("NumListagem")};
  return t;
}

// IdLayout is numbered by the server, so ordinary inserts leave it out. CodUsr is NaoIndicado and
// is therefore created as plain "[CodUsr] nvarchar(10)", with neither NULL nor NOT NULL.
const Tabela& Layout() {
  static const Tabela t{QStringLiteral("Layout"),
                        {
                            Coluna{"IdLayout", "int", Coluna::NotNull, {}, true},
                            nulo("IdForm", "int", "0"),
                            nulo("DescLayout", "nvarchar(25)"),
                            nulo("TxtLayout", "image"),
                            Coluna{"CodUsr", "nvarchar(10)", Coluna::NaoIndicado, {}},
                            nulo("UsoLayout", "smallint", "0"),
                            nulo("PrivLayout", "smallint", "0"),
                            nulo("OffLayout", "smallint", "0"),
                            nulo("FiltroLayout", "image"),
                        },
                        QStringLiteral("IdLayout")};
  return t;
}

const Tabela& UserLista() {
  static const Tabela t{QStringLiteral("UserLista"),
                        {
                            nulo("CodUser", "nvarchar(10)"),
                            nulo("NumListagem", "int"),
                            nulo("ControloData", "nvarchar(10)"),
                            nulo("ControloUser", "nvarchar(10)"),
                            nulo("Registo", "nvarchar(10)"),
                        },
                        QStringLiteral("Coduser")};
  return t;
}

const Tabela& ConfigBase() {
  static const Tabela t{QStringLiteral("ConfigBase"), {nulo("IdConf", "int"), nulo("NumMapa", "int")}, QStringLiteral("IdConf")};
  return t;
}

// The pointers refer to the static tables, so they stay valid until the program ends and are not
// the caller's to delete.
QList<const Tabela*> Todas() { return {&Listagens(), &Layout(), &UserLista(), &ConfigBase()}; }

// For NumListagem the loop builds "[NumListagem] int NOT NULL CONSTRAINT
// [DF_Listagens_NumListagem] DEFAULT (0)".
QString CriarTabelaSQL(const Tabela& tabela) {
  QStringList defs;
  for (const Coluna& c : tabela.colunas) {
    QString d = "[" + c.nome + "] " + c.tipo;
    if (c.identidade) d += " IDENTITY (1, 1)";
    if (c.nulo == Coluna::NotNull) d += " NOT NULL";
    else if (c.nulo == Coluna::Null) d += " NULL";
    // The default goes in as raw SQL between the parentheses, so a text default would have to
    // carry its own quotes in omissao.
    if (!c.omissao.isEmpty())
      d += " CONSTRAINT [DF_" + tabela.nome + "_" + c.nome + "] DEFAULT (" + c.omissao + ")";
    defs << d;
  }
  return "CREATE TABLE [" + tabela.nome + "]( " + defs.join(", ") + ")";
}

// ConfigBase is created without a key or unique constraint, so running this twice leaves two rows.
QString InserirConfigBaseSQL() { return QStringLiteral("INSERT INTO [ConfigBase] (IdConf, NumMapa) VALUES ( 1, 0)"); }

} // namespace TabelasListagens
