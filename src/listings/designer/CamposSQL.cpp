#include "listings/designer/CamposSQL.h"

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/designer/ErroDesenhador.h"
#include "listings/designer/EstadoDesenho.h"
#include "listings/sql/LigacaoTeste.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/RuntimeError.h"

CamposSQL::CamposSQL() : m_fazSQL(std::make_unique<cls2004ListaFazSQL>()) {
  m_fazSQL->ListaParametros = std::make_shared<Cls2004ListaParSql>();
}

CamposSQL::~CamposSQL() = default;

QStringList CamposSQL::Listar(const QString& comandoSQL, bool& ok) {
  QStringList nomes;
  QString texto;
  // A listing with no SQL yet (nothing but blanks and comments) has no fields: nothing to run.
  ok = m_fazSQL->RetiraComentarios(comandoSQL).trimmed().isEmpty();
  if (ok) return nomes;
  LigacaoTeste teste;
  qx::db::Connection& cn = teste.Ligacao();
  try {
    teste.Abrir(Principal::StrLigacao, Principal::TempoLigacao, Principal::TempoComando);
    m_fazSQL->setUso(false);
    QString filtrado = m_fazSQL->ProcessarSQLFiltro(comandoSQL);
    texto = m_fazSQL->SubstituirConfiguracoes(filtrado);
    m_fazSQL->ProcessarComandos(texto, cn);
    texto = m_fazSQL->RetiraComandosSQL(texto);
    // No statement is a failure, as the data access reports it, not an empty list.
    if (texto.trimmed().isEmpty())
      throw qx::vb::RuntimeError(-2147217908, QStringLiteral("Command text was not set for the command object."));
    qx::db::Recordset rs;
    rs.Open(texto, cn, qx::db::adOpenStatic, qx::db::adLockPessimistic);
    for (int i = 0; i < rs.FieldCount(); ++i) nomes << rs.Fields(i).Name();
    rs.Close();
    // Inside the test's transaction: a table of the same name left by another run is back after it.
    m_fazSQL->DropTables(cn);
    teste.Fechar();
    ok = true;
    return nomes;
  } catch (const std::exception& e) {
    ErroDesenhador::Registar(e);
  } catch (...) {
    ErroDesenhador::RegistarDesconhecido();
  }
  QX2004RotinasBase::MostrarErro(texto + QStringLiteral("\r") + TextosDesenhador::FalhaSQL, 0);
  try {
    if (cn.State() == qx::db::adStateOpen) m_fazSQL->DropTables(cn);
  } catch (...) {
  }
  return nomes;
}
