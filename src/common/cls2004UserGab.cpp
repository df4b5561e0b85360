#include "common/cls2004UserGab.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/RuntimeError.h"

bool cls2004UserGab::RegistarPermissao(const QString& sCod) {
  const QString cod = (sCod + "00000").trimmed();
  if (cod.startsWith('1')) {
    m_v.supervisor = m_v.activo = m_v.todasEmp = m_v.cfgAno = m_v.cfgEmp = m_v.reclassifica = m_v.reflete = true;
    return true;
  }
  m_v.supervisor = false;
  m_v.activo = m_v.reflete = cod.mid(1, 1) == "1";
  m_v.todasEmp = m_v.reclassifica = cod.mid(2, 1) == "1";
  m_v.cfgEmp = cod.mid(3, 1) == "1";
  m_v.cfgAno = cod.mid(4, 1) == "1";
  return true;
}

void cls2004UserGab::GuardaValores() { m_copia = m_v; }
void cls2004UserGab::ReporValores() { m_v = m_copia; }

bool cls2004UserGab::Autoriza(long Accao) const {
  if (Accao < 0) qx::vb::Raise(qx::vb::ErrInvalidCall);
  if (m_v.supervisor) return true;
  return qx::vb::Val(m_v.accoes.mid(Accao, 1)) == 1;
}

bool cls2004UserGab::StatusProp(long iProp) const {
  if (m_v.supervisor) return true;
  if (iProp < 1) qx::vb::Raise(qx::vb::ErrInvalidCall);
  if (m_propriedades.size() < iProp) return false;
  return qx::vb::Val(m_propriedades.mid(iProp - 1, 1)) == 1;
}
