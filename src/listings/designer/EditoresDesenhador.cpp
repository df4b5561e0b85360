/*
 * Keeps the table of registered editor windows, empty until filled, and shows the message given
 * when one is missing.
 */
#include "listings/designer/EditoresDesenhador.h"

#include "common/QX2004RotinasBase_Mensagens.h"

namespace EditoresDesenhador {

Editores& Registo() {
  static Editores registo;
  return registo;
}

void NaoDisponivel(const QString& oQue, QWidget* dono) {
  QX2004RotinasBase::MsgBox(oQue + QStringLiteral(" ainda não está disponível nesta versão."), 0, 1, QString(), dono);
}

} // namespace EditoresDesenhador
