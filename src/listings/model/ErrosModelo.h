#pragma once
// The errors the listing model raises itself. Each fills the program's current error
// (qx::vb::Err) and throws qx::vb::RuntimeError, as the runtime does.

#include <QString>
#include <exception>

namespace ErrosModelo {

// A live design object used before its control was bound: the runtime's error 91.
[[noreturn]] void FaltaObjecto();

// A value that does not fit the field that stores it (error 380, "Invalid property value"),
// naming the property, the value and what the field takes.
[[noreturn]] void ValorInvalido(const QString& propriedade, const QString& valor, const QString& limites);

// The description of a caught error, whichever layer raised it (the runtime, the data layer, the
// grid), as the error window shows it.
QString Descricao(const std::exception& e);

} // namespace ErrosModelo
