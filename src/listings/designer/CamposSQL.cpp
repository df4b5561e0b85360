#include "listings/designer/CamposSQL.h"

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/designer/ErroDesenhador.h"
#include "listings/designer/EstadoDesenho.h"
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
  ok = false;
  qx::db::Connection cn;
  try {
    cn.setCursorLocation(qx::db::adUseServer);
    cn.setConnectionTimeout(Principal::TempoLigacao);
    cn.setCommandTimeout(Principal::TempoComando);
    cn.Open(Principal::StrLigacao, QString(), QString());
    cn.BeginTrans();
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
    cn.RollbackTrans();
    m_fazSQL->DropTables(cn);
    cn.Close();
    ok = true;
    return nomes;
  } catch (const std::exception& e) {
    ErroDesenhador::Registar(e);
  } catch (...) {
    ErroDesenhador::RegistarDesconhecido();
  }
  QX2004RotinasBase::MostrarErro(texto + QStringLiteral("\r") + TextosDesenhador::FalhaSQL, 0);
  try {
    while (cn.State() == qx::db::adStateOpen && cn.TransactionLevel() > 0) cn.RollbackTrans();
    if (cn.State() == qx::db::adStateOpen) m_fazSQL->DropTables(cn);
  } catch (...) {
  }
  return nomes;
}
