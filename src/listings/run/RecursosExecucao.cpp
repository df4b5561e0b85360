#include "listings/run/RecursosExecucao.h"

#include <QApplication>

#include "common/Principal.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/db/Connection.h"

namespace RecursosExecucao {

std::shared_ptr<qx::db::Connection> AbrirLigacao() {
  auto cn = std::make_shared<qx::db::Connection>();
  cn->setCursorLocation(qx::db::adUseServer);
  cn->setConnectionTimeout(Principal::TempoLigacao);
  cn->setCommandTimeout(Principal::TempoComando);
  cn->Open(Principal::StrLigacao);
  return cn;
}

void Libertar(cls2004ListaFazSQL* faz, std::shared_ptr<qx::db::Connection>& cn, bool propria) {
  try {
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
  if (sim == m_activo) return;
  m_activo = sim;
  if (sim) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

} // namespace RecursosExecucao
