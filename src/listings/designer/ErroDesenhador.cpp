/*
 * Turns a caught exception into the program's current error by trying four known error types in
 * turn. An exception of another type gets the number ErrInvalidCall with its own what() text.
 */
#include "listings/designer/ErroDesenhador.h"

#include <QString>

#include "platform/db/Error.h"
#include "platform/grid/GridTypes.h"
#include "platform/report/ReportTypes.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"

namespace ErroDesenhador {

void Registar(const std::exception& e) {
  namespace vb = qx::vb;
  if (auto* d = dynamic_cast<const qx::db::Error*>(&e)) vb::Err().Set(d->Number, d->Description);
  else if (auto* r = dynamic_cast<const vb::RuntimeError*>(&e)) vb::Err().Set(r->Number, r->Description);
  else if (auto* g = dynamic_cast<const qx::grid::GridError*>(&e)) vb::Err().Set(g->Number, g->Description);
  else if (auto* p = dynamic_cast<const qx::report::ReportError*>(&e)) vb::Err().Set(p->Number, p->Description);
  else vb::Err().Set(vb::ErrInvalidCall, QString::fromLocal8Bit(e.what()));
}

void RegistarDesconhecido() {
  // An error number already set is kept; only zero is replaced, by ErrInvalidCall and its text.
  if (qx::vb::Err().Number == 0) qx::vb::Err().Set(qx::vb::ErrInvalidCall, qx::vb::RuntimeErrorText(qx::vb::ErrInvalidCall));
}

} // namespace ErroDesenhador
