/*
 * Gives a listing its starting values and translates between the name of a listings table and the
 * short code kept in its place. Construction runs Iniciar, which can be called again to reuse the
 * object for a new listing. Both translations search the same table of pairs, so one row serves
 * both directions.
 */
#include "listings/model/cls2004ListaProp.h"

#include "common/Principal.h"
#include "platform/vb/DateTime.h"

namespace {

struct NomeTabela {
  short codigo;
  const char* nome;
};
constexpr NomeTabela tabelas[] = {
    {cls2004ListaProp::TabelaListagens, "LISTAGENS"},
    {cls2004ListaProp::TabelaMapas, "MAPAS"},
    {cls2004ListaProp::TabelaListaMapas, "LISTAMAPAS"},
    {cls2004ListaProp::TabelaListaCFG, "LISTACFG"},
};

} // namespace

cls2004ListaProp::cls2004ListaProp() { Iniciar(); }

QString cls2004ListaProp::Tabela() const {
  for (const NomeTabela& t : tabelas)
    if (t.codigo == m_TipoUso) return QString::fromLatin1(t.nome);
  return {};
}

short cls2004ListaProp::codigoDaTabela(const QString& nome) {
  // A name qualified by a database ("[Dados]..Listagens") counts as another name.
  const QString maiusculas = nome.toUpper();
  for (const NomeTabela& t : tabelas)
    if (maiusculas == QLatin1String(t.nome)) return t.codigo;
  return TabelaOutra;
}

// Only the code is kept, not the name: "Mapas" becomes 2 and reads back as "MAPAS", while an
// unlisted name becomes 50 and reads back empty.
void cls2004ListaProp::setTabela(const QString& v) { m_TipoUso = codigoDaTabela(v); }

bool cls2004ListaProp::Iniciar() {
  m_cmdSQL.clear();
  m_DATA = qx::vb::Today();
  m_menu = 0;
  m_NomeMenu.clear();
  m_nSerie.clear();
  m_OldVersao = false;
  m_Referente.clear();
  m_SubGrupo.clear();
  m_Titulo.clear();
  m_Versao.clear();
  m_VerListagem = 4;
  m_AutorCopyright = Principal::Aplicacao.EmpresaNome();
  // The login name of the user who is logged in (never the login password).
  m_AutorNome = Principal::UtilizadorActual.CODIGO();
  m_Editavel = true;
  m_EditaSQL = true;
  m_TemIcon = false;
  m_TemImagem = false;
  m_TemLogotipo = false;
  m_Msg = QStringLiteral("LISTAGEM INICIALIZADA");
  m_AutoVer = 0;
  m_AutoVerDisable = 0;
  m_EcraDestino = 0;
  m_TipoUso = TabelaListagens;
  m_Mensagem.clear();
  m_SQLAlerta.clear();
  m_TipoResultado = 0;
  m_Alerta = false;
  m_Resultado = 0;
  m_Operacao = 0;
  // Cleared along with the SQL emptied above; left set, it would make SaveDadosListagem refuse the
  // new listing.
  m_SQLIlegivel = false;
  return true;
}
