#pragma once
#include <QString>

class QComboBox;
class clsAplicacao;

// The names and lists of the listings engine that depend on the running application (this system
// is application 11; the other ids are those of the business applications that share the engine).
namespace QX2004RotinasBase {

// The code of the listings table in the listing log: 2, 3, 4 for applications 24, 6, 10; else 1.
short CodigoTabelaListagens();
// The SQL fragment on the Registo column that a caller appends to a WHERE clause on the listings table.
QString FiltroRegistoListagens();
// The Registo value of a new listing: "M", "L" or "".
QString CodigoRegistoListagem();
// The table of users allowed per listing, plain or in a database ("[Dados]..UserLista").
QString NomeTabelaUserLista(const QString& baseDados = {});

// The combo boxes of the listing windows: the menus a listing can be placed in, the record screens it
// can be opened from, the general screens. The item data of every item is its position.
void CarregarMenusAplicacao(QComboBox* combo);
void CarregarEcransAplicacao(QComboBox* combo);
void CarregarEcransGerais(QComboBox* combo);

// The company data of the application identity (name, address, tax number ..., EmpresaID,
// MoedaSigla), from the settings store, section "Empresa"; start-up loads them.
void CarregarDadosEmpresa(clsAplicacao& aplicacao);

} // namespace QX2004RotinasBase
