#pragma once
// The failures of the run windows as the error window shows them: whatever layer raised a caught
// error (the runtime, the data layer, the report engine, the grid), the program's current error
// (qx::vb::Err) describes it before the error window opens.
#include <QString>
#include <exception>

namespace ErrosExecucao {

// The messages over a listing's failed load and over its failed build.
inline const QString FalhaCarregar = QStringLiteral("FALHA A CARREGAR DADOS DA LISTAGEM");
inline const QString FalhaConstruir = QStringLiteral("FALHA AO CONSTRUIR LISTAGEM");

void Registar(const std::exception& e);
// For a failure that is not an exception of ours: an "Invalid procedure call" unless one is set.
void RegistarDesconhecido();
// The error window (mode 0) with the message, for the error just caught.
void Mostrar(const QString& mensagem, const std::exception& e);
void Mostrar(const QString& mensagem);
// The description of a caught error.
QString Descricao(const std::exception& e);

} // namespace ErrosExecucao
