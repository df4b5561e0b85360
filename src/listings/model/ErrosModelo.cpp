#include "listings/model/ErrosModelo.h"

#include "platform/vb/RuntimeError.h"

namespace ErrosModelo {

void FaltaObjecto() {
  qx::vb::Raise(91, QStringLiteral("Object variable or With block variable not set"));
}

void ValorInvalido(const QString& propriedade, const QString& valor, const QString& limites) {
  qx::vb::Raise(380, QStringLiteral("Valor inválido para %1: %2 (%3)").arg(propriedade, valor, limites));
}

} // namespace ErrosModelo
