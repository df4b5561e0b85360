/*
 * Raises the model's own errors through qx::vb::Raise and turns a caught exception into text for
 * the user.
 */
#include "listings/model/ErrosModelo.h"

#include "platform/db/Error.h"
#include "platform/grid/GridTypes.h"
#include "platform/vb/RuntimeError.h"

namespace ErrosModelo {

void FaltaObjecto() {
  qx::vb::Raise(91, QStringLiteral("Object variable or With block variable not set"));
}

void ValorInvalido(const QString& propriedade, const QString& valor, const QString& limites) {
  qx::vb::Raise(380, QStringLiteral("Valor inválido para %1: %2 (%3)").arg(propriedade, valor, limites));
}

// Tries the three error types that carry a Description; an exception of another type gives its
// what() text, read as UTF-8.
QString Descricao(const std::exception& e) {
  if (const auto* r = dynamic_cast<const qx::vb::RuntimeError*>(&e)) return r->Description;
  if (const auto* d = dynamic_cast<const qx::db::Error*>(&e)) return d->Description;
  if (const auto* g = dynamic_cast<const qx::grid::GridError*>(&e)) return g->Description;
  return QString::fromUtf8(e.what());
}

} // namespace ErrosModelo
