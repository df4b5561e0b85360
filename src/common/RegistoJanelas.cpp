/*
 * Keeps one program-wide table from window name to opener; Abrir looks the name up and either runs
 * the opener or shows a message.
 */
#include "common/RegistoJanelas.h"

#include <QHash>

#include "common/QX2004RotinasBase_Mensagens.h"

namespace RegistoJanelas {

namespace {

QHash<QString, Abridor>& abridores() {
  static QHash<QString, Abridor> registo;
  return registo;
}

// What the user asked for, as the message names it.
QString descricao(const QString& janela) {
  if (janela == CatalogoListagens) return QStringLiteral("A gestão de listagens");
  return QStringLiteral("Esta janela");
}

} // namespace

// A second registration under the same name replaces the first.
void Registar(const QString& janela, Abridor abridor) { abridores().insert(janela, std::move(abridor)); }
void Remover(const QString& janela) { abridores().remove(janela); }
// An unknown name yields an empty function, so a name registered with an empty opener also counts
// as not registered, just as in Abrir.
bool Registada(const QString& janela) { return static_cast<bool>(abridores().value(janela)); }

bool Abrir(const QString& janela, const Valores& valores, QWidget* dono) {
  // Abrir runs a copy, so an opener may change the table while it runs.
  const Abridor abridor = abridores().value(janela);
  if (!abridor) {
    QX2004RotinasBase::MsgBox(descricao(janela) + QStringLiteral(" ainda não está disponível nesta versão."), 0, 1,
                              QString(), dono);
    return false;
  }
  abridor(valores, dono);
  return true;
}

} // namespace RegistoJanelas
