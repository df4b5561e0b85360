/*
 * Turns a caught exception into the program's current error, then opens the error window or hands
 * back the description. Registering comes first in each case, because what follows works from the
 * current error and not from the exception.
 */
#include "listings/run/ErrosExecucao.h"

#include "common/QX2004RotinasBase_Mensagens.h"
#include "platform/db/Error.h"
#include "platform/grid/GridTypes.h"
#include "platform/report/ReportTypes.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"

namespace vb = qx::vb;

namespace ErrosExecucao {

void Registar(const std::exception& e) {
  // The casts are tried in turn and the first match counts; an exception of another type keeps
  // only its what() text, under ErrInvalidCall.
  if (auto* d = dynamic_cast<const qx::db::Error*>(&e)) vb::Err().Set(d->Number, d->Description);
  else if (auto* r = dynamic_cast<const vb::RuntimeError*>(&e)) vb::Err().Set(r->Number, r->Description);
  else if (auto* p = dynamic_cast<const qx::report::ReportError*>(&e)) vb::Err().Set(p->Number, p->Description);
  else if (auto* g = dynamic_cast<const qx::grid::GridError*>(&e)) vb::Err().Set(g->Number, g->Description);
  else vb::Err().Set(vb::ErrInvalidCall, QString::fromLocal8Bit(e.what()));
}

void RegistarDesconhecido() {
  if (vb::Err().Number == 0) vb::Err().Set(vb::ErrInvalidCall, vb::RuntimeErrorText(vb::ErrInvalidCall));
}

void Mostrar(const QString& mensagem, const std::exception& e) {
  Registar(e);
  QX2004RotinasBase::MostrarErro(mensagem, 0);
}

void Mostrar(const QString& mensagem) {
  RegistarDesconhecido();
  QX2004RotinasBase::MostrarErro(mensagem, 0);
}

// Asking for the description also replaces the current error.
QString Descricao(const std::exception& e) {
  Registar(e);
  return vb::Err().Description;
}

} // namespace ErrosExecucao
