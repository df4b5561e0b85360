#pragma once
// The designer's failures as the error window shows them: the exception caught becomes the
// program's current error (its number and description).
#include <exception>

namespace ErroDesenhador {
void Registar(const std::exception& e);
void RegistarDesconhecido();
} // namespace ErroDesenhador
