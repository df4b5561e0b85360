/*
 * Keeps one opener function for each kind of editor and runs the one that matches the type of the
 * request. The Registar functions store openers in a single program-wide record, the Registado
 * functions test whether one is there, and the Abrir overloads all go through one shared template.
 * An opener has to be registered before its Abrir call; otherwise the user gets a message and the
 * caller gets false.
 */
#include "listings/catalogue/EditoresListagem.h"

#include "common/QX2004RotinasBase_Mensagens.h"

namespace EditoresListagem {

namespace {

struct Registo {
  AbridorSQL sql;
  AbridorComando comando;
  AbridorPropriedades propriedades;
  AbridorDesenho desenho;
};

Registo& registo() {
  // Built at the first call, so a registration made while other static objects are still being set
  // up finds it ready.
  static Registo r;
  return r;
}

// The editor asked for is not in this version: the user is told, nothing else happens.
bool indisponivel(const QString& editor) {
  QX2004RotinasBase::MostrarMensagem(editor + QStringLiteral(" ainda não está disponível nesta versão."),
                                     QX2004RotinasBase::TituloEmpresa, 1);
  return false;
}

template <typename Abridor, typename Pedido>
bool abrir(const Abridor& abridor, Pedido& pedido, const QString& editor) {
  if (!abridor) return indisponivel(editor);
  // The request goes by reference, so the opener's answers land in the caller's object. True says
  // that the opener ran, not that the user confirmed: that stands in the request.
  abridor(pedido);
  return true;
}

} // namespace

void RegistarEditorSQL(AbridorSQL abridor) { registo().sql = std::move(abridor); }
void RegistarEditorComando(AbridorComando abridor) { registo().comando = std::move(abridor); }
void RegistarPropriedades(AbridorPropriedades abridor) { registo().propriedades = std::move(abridor); }
void RegistarDesenhador(AbridorDesenho abridor) { registo().desenho = std::move(abridor); }

bool RegistadoSQL() { return static_cast<bool>(registo().sql); }
bool RegistadoComando() { return static_cast<bool>(registo().comando); }
bool RegistadoPropriedades() { return static_cast<bool>(registo().propriedades); }
bool RegistadoDesenhador() { return static_cast<bool>(registo().desenho); }

bool Abrir(EdicaoSQL& pedido) {
  return abrir(registo().sql, pedido, QStringLiteral("O editor de SQL das listagens"));
}

bool Abrir(EdicaoComando& pedido) {
  return abrir(registo().comando, pedido, QStringLiteral("O editor de comandos externos das listagens"));
}

bool Abrir(EdicaoPropriedades& pedido) {
  return abrir(registo().propriedades, pedido, QStringLiteral("O quadro das propriedades das listagens"));
}

bool Abrir(EdicaoDesenho& pedido) {
  return abrir(registo().desenho, pedido, QStringLiteral("O editor de desenho das listagens"));
}

} // namespace EditoresListagem
