/*
 * Picks table names, SQL fragments, codes and combo box entries by the id of the running
 * application, and copies the company data from the settings. Each routine that depends on the id
 * reads it anew through appId and has a default for ids it does not list. The menu and screen
 * lists are fixed tables, which the Carregar routines put into a cleared combo box.
 * NomeTabelaListagens, CodigoTabelaListagens and FiltroRegistoListagens branch on the same ids 24,
 * 6 and 10, so a change for one of these applications has to be checked in all three.
 */
#include "common/QX2004RotinasBase_Aplicacao.h"

#include <QComboBox>

#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/desktop/SettingsStore.h"

namespace {

long appId() { return Principal::Aplicacao.AppIDInterna(); }

// The position in a list becomes the item data, so a new entry belongs at the end: one put in the
// middle would shift the number of each entry after it. "Nenhum" has no common number; it is 5 for
// application 1, 7 for application 2 and 0 for application 6. An id that is not listed gets an
// empty list, which CarregarMenusAplicacao answers with numbered placeholders.
QStringList menus(long id) {
  switch (id) {
    case 1:
      return {"Listagens", "Tabelas(1)", "Movimentos", "Reflexões", "Reclassificação", "Nenhum", "Mapas",
              "Balancetes", "Op.Especiais", "Configurar", "Tabelas (P)", "Movimentos (P)", "Reflexões (P)",
              "Reclassificação (P)", "Balancetes (P)", "Listagens (P)", "Reconciliar", "Reconciliar (P)"};
    case 2:
      return {"Listagens", "Tabelas(1)", "Produtos", "Clientes", "Fornecedores", "Documentos", "Encomendas",
              "Nenhum", "Armazens", "Vendedores", "Tesouraria", "Análises", "Op.Especiais", "Configurar",
              "Tabelas (P)", "Produtos (P)", "Armazens (P)", "Clientes (P)", "Vendedores (P)", "Fornecedores (P)",
              "Documentos (P)", "Análises (P)", "Encomendas (P)", "Tesouraria (P)", "Letras", "Letras (P)",
              "Front-Office (TS)", "Recolha Dados", "Recolha Dados (P)", "Inventários", "Entidades/Obras",
              "Análises Stock's", "Tab./Produtos", "Tab./Entidades", "Tab./C.Correntes", "Tab./Tesouraria",
              "Tab./Diversos", "Serviços-Op.Esp.", "Serviços", "Serviços(P)", "Tabelas-Srv", "Tabelas-Srv(P)",
              "Tabelas(2)", "Tabelas(3)", "Produtos(2)", "Produtos(3)", "Clientes(2)", "Clientes(3)",
              "Fornecedores(2)", "Fornecedores(3)", "Documentos(2)", "Documentos(3)", "Análises(2)", "Análises(3)",
              "Tesouraria(2)", "Tesouraria(3)", "Encomendas(2)", "Encomendas(3)", "RGPD"};
    case 3:
      return {"Análises", "Tabelas", "Movimentos", "Contas", "Listagens", "Nenhum", "Configurar", "Op.Especiais",
              "Tabelas (P)", "Movimentos (P)", "Contas (P)", "Listagens (P)"};
    case 4:
      return {"Listagens", "Tabelas", "Funcionários", "Processamento", "Mapas", "Nenhum", "Análises",
              "Configurar", "Op.Especiais", "Tabelas (P)", "Funcionários (P)", "Processamento (P)", "Mapas (P)",
              "Balanço Social (P)"};
    case 5:
      return {"Listagens", "Tabelas", "Ficheiros", "Gestão", "Nenhum"};
    case 6:
      return {"Nenhum", "Tabelas", "Assistencia", "Mapas", "Listagens", "Op.Especiais", "Configurar",
              "Tabelas (P)", "Assistencia (P)", "Mapas (P)", "Listagens (P)"};
    case 7:
    case 31:
      return {"Nenhum", "Configurar", "Op.Especiais", "Configurar (P)", "Op.Especiais (P)", "Menu 1", "Menu 2",
              "Menu 3", "Menu 4", "Mapas", "Processamento"};
    case 8:
      return {"Nenhum", "Clientes", "Produtos", "Encomendas"};
    case 10:
      return {"Nenhum", "Tabelas", "Ficheiros", "Mapas", "Configurar", "Op.Especiais", "Tabelas(P)", "Ficheiros(P)",
              "Movimentos", "Movimentos (P)"};
    case 12:
      return {"Nenhum", "Tabelas", "Ativos", "Mapas", "Análises", "Op.Especiais", "Configurar", "Tabelas (P)",
              "Ativos (P)"};
    case 13:
      return {"Nenhum", "Tabelas", "Arquivar", "Mapas", "Configurar", "Op.Especiais", "Tabelas(P)", "Arquivar(P)"};
    case 24:
      return {"Nenhum", "Tabelas", "Entidades", "Op.Especiais", "Clientes", "Armazens", "Encomendas", "Produtos",
              "Produção", "Movimentos", "Configurações", "Análises", "Tabelas (P)", "Armazens (P)", "Clientes (P)",
              "Análises Stock's", "Encomendas (P)", "Produtos (P)", "Produção (P)", "Movimentos (P)", "Análises (P)"};
    case 26:
      return {"Listagens", "Ficheiros", "Candidaturas", "Mapas", "Nenhum", "Mapas (P)", "Ficheiros(P)", "Especiais"};
    default:
      return {};
  }
}

// Order matters here as in menus, but the numbers start at 1, because CarregarEcransAplicacao puts
// "N/D" in front. For application 2, "Produtos" is 1 and "RGPD" is 18.
QStringList ecras(long id) {
  switch (id) {
    case 1: return {"Contas", "Diarios", "Documentos", "Movimentos", "Doc.Automáticos", "Apuramentos", "Sub-Planos"};
    case 2:
      return {"Produtos", "Clientes", "Fornecedores", "Contas", "Integrações", "Inventário", "Centro Custo", "Cheques",
              "Entidades", "Obras", "Ref.C.Corrente", "Inv. Fscal", "Encomendas(Cliente)", "Encomendas(Fornecedor)",
              "Encomendas(Produto)", "Propostas", "Serviços", "RGPD"};
    case 4: return {"Funcionários", "Remunerações", "Processamento", "Faltas", "Férias", "Movimentos", "Planos Trabalho"};
    case 7:
    case 31: return {"Recolhas", "Processamento"};
    case 8: return {"Cliente", "Produto", "Encomendas"};
    case 10: return {"Equipamentos", "Movimentos"};
    case 12: return {"Codigos Depreciações", "Centros de Custos", "Ativos"};
    case 13: return {"Categorias"};
    case 16: return {"Contas", "Centro Custo"};
    case 24: return {"Ficha Técnica", "Ordem Produção", "Grupos Ordens", "Controlo Encomenda", "Grupos Corte"};
    case 26: return {"Modelo A", "Modelo L", "Modelo N", "Modelo Z"};
    default: return {};
  }
}

// The count is taken before the item goes in, so it equals the new item's index. Items already in
// the combo box stay, and the numbering goes on from them.
void preencher(QComboBox* combo, const QStringList& itens) {
  for (const QString& item : itens) combo->addItem(item, combo->count());
}

// Pads the number with zeros to two digits, so 7 gives "07" and 40 stays "40".
QString numerados(const QString& prefixo, int n) { return prefixo + QString::number(n).rightJustified(2, '0'); }

} // namespace

namespace QX2004CommonDlg {
QString NomeTabelaListagens(const QString& baseDados) {
  QString nome = "Listagens";
  switch (appId()) {
    case 24: nome = "Mapas"; break;
    case 6: nome = "ListaMapas"; break;
    case 10: nome = "ListaCFG"; break;
    default: break;
  }
  return QX2004RotinasBase::TabelaNaBaseDados(baseDados, nome);
}
} // namespace QX2004CommonDlg

namespace QX2004RotinasBase {

short CodigoTabelaListagens() {
  switch (appId()) {
    case 24: return 2;
    case 6: return 3;
    case 10: return 4;
    default: return 1;
  }
}

// Each fragment begins with AND and ends with a space, so it has to follow an existing condition
// and more text can be appended directly. ISNULL reads a missing Registo as '', which lets such
// rows pass the default filter.
QString FiltroRegistoListagens() {
  switch (appId()) {
    case 24: return "AND ISNULL(Registo,'') = 'M' ";
    case 6: return "AND ISNULL(Registo,'') = 'L' ";
    // This condition is true for every row: application 10 gets no restriction, yet the caller
    // still receives a fragment of the usual form.
    case 10: return "AND 'A' <> 'B' ";
    case 8: {
      // Only engine type 1 gets the form without ISNULL. With no motor, or with another engine
      // type, application 8 falls through to the default filter below.
      const cls2004MotorSQL* motor = Principal::Aplicacao.Motor();
      if (motor && motor->SQLTypeEngine() == 1) return "AND Registo <> 'M' AND Registo <> 'L' ";
      break;
    }
    default: break;
  }
  return "AND ISNULL(Registo,'') <> 'M' AND ISNULL(Registo,'') <> 'L' ";
}

// The letters are the ones FiltroRegistoListagens selects for applications 24 and 6, so the two
// must change together or new listings would drop out of their own filter.
QString CodigoRegistoListagem() {
  switch (appId()) {
    case 24: return "M";
    case 6: return "L";
    default: return "";
  }
}

QString NomeTabelaUserLista(const QString& baseDados) {
  if (appId() == 10) return "UserListaCFG";
  return QX2004RotinasBase::TabelaNaBaseDados(baseDados, "UserLista");
}

void CarregarMenusAplicacao(QComboBox* combo) {
  if (!combo) return;
  combo->clear();
  const QStringList lista = menus(appId());
  if (!lista.isEmpty()) {
    preencher(combo, lista);
    return;
  }
  // An application without a list gets 41 entries, from "N/D - M00" with data 0 to "N/D - M40"
  // with data 40.
  for (int i = 0; i <= 40; ++i) combo->addItem(numerados("N/D - M", i), i);
}

void CarregarEcransAplicacao(QComboBox* combo) {
  if (!combo) return;
  combo->clear();
  // Takes position 0 ahead of a listed application's screens. The other two branches clear the
  // combo box again, so this entry does not survive there.
  combo->addItem("N/D", 0);
  const long id = appId();
  // Application 6 has no list in ecras; it uses the general screens, whose own first entry "N/A"
  // takes the 0.
  if (id == 6) {
    CarregarEcransGerais(combo);
    return;
  }
  const QStringList lista = ecras(id);
  if (!lista.isEmpty()) {
    preencher(combo, lista);
    return;
  }
  combo->clear();
  for (int i = 0; i <= 15; ++i) combo->addItem(numerados("N/D - F", i), i);
}

void CarregarEcransGerais(QComboBox* combo) {
  if (!combo) return;
  combo->clear();
  preencher(combo, {"N/A", "Produtos", "Fornecedores", "Pedidos SAT", "Decisões"});
}

// Every setter is called even when its key is missing, so values held before are replaced: texts
// by an empty string, EmpresaID by 0.
void CarregarDadosEmpresa(clsAplicacao& a) {
  auto texto = [](const char* chave) {
    return qx::desktop::GetSetting("Empresa", chave, QString()).toString();
  };
  a.setEmpresaNome(texto("Nome"));
  a.setEmpresaMorada(texto("Morada"));
  a.setEmpresaLocalidade(texto("Localidade"));
  a.setEmpresaCPostal(texto("CPostal"));
  a.setEmpresaNCtr(texto("NCtr"));
  a.setEmpresaNSS(texto("NSS"));
  a.setEmpresaConservatoria(texto("Conservatoria"));
  a.setEmpresaCapitalSocial(texto("CapitalSocial"));
  a.setEmpresaTelefones(texto("Telefones"));
  a.setEmpresaObs(texto("Obs"));
  // A stored text that is not a number also gives 0.
  a.setEmpresaID(qx::desktop::GetSetting("Empresa", "EmpresaID", 0).toInt());
  a.setMoedaSigla(texto("MoedaSigla"));
}

} // namespace QX2004RotinasBase
