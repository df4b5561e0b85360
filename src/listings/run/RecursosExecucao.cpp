/*
 * Opens, checks and releases the connection a run works on, and keeps the busy pointer in step
 * with it. The flag propria travels with the connection from its opening to Libertar, which closes
 * only what the window opened itself.
 */
#include "listings/run/RecursosExecucao.h"

#include <QApplication>

#include "common/Principal.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"

namespace RecursosExecucao {

std::shared_ptr<qx::db::Connection> AbrirLigacao() {
  std::shared_ptr<qx::db::Connection> cn;
  bool propria = false;
  AbrirLigacaoPropria(cn, propria);
  return cn;
}

void AbrirLigacaoPropria(std::shared_ptr<qx::db::Connection>& cn, bool& propria) {
  cn = std::make_shared<qx::db::Connection>();
  propria = true;
  cn->setCursorLocation(qx::db::adUseServer);
  cn->setConnectionTimeout(Principal::TempoLigacao);
  cn->setCommandTimeout(Principal::TempoComando);
  cn->Open(Principal::StrLigacao);
}

qx::db::Connection& LigacaoAberta(const std::shared_ptr<qx::db::Connection>& cn) {
  if (!cn || cn->State() != qx::db::adStateOpen)
    qx::db::raise(qx::db::Error(qx::db::Error::NotOpen, QStringLiteral("Sem ligação à base de dados.")));
  return *cn;
}

void Libertar(cls2004ListaFazSQL* faz, std::shared_ptr<qx::db::Connection>& cn, bool propria) {
  try {
    // Dropping the tables has its own try block, so a failure there does not keep the connection
    // from being closed.
    if (faz && cn) faz->DropTables(*cn);
  } catch (...) {
  }
  try {
    if (propria && cn) {
      if (cn->State() != qx::db::adStateClosed) cn->Close();
      cn.reset();
    }
  } catch (...) {
  }
}

Ocupado::~Ocupado() { (*this)(false); }

void Ocupado::operator()(bool sim) {
  // Qt stacks override cursors, so a repeated call must not push or pop a second one.
  if (sim == m_activo) return;
  m_activo = sim;
  if (sim) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

} // namespace RecursosExecucao
