/*
 * Keeps the slot texts behind one index check and takes month and year as plain numbers, so March
 * gives "3" and not "03".
 */
#include "common/cls2004ListaCfg.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/RuntimeError.h"

namespace {
// Every slot access goes through here first, since operator[] of std::array does no range check
// itself.
int checked(int index) {
  if (index < 0 || index > 5) qx::vb::Raise(qx::vb::ErrSubscript);
  return index;
}
}

cls2004ListaCfg::cls2004ListaCfg() {
  const QDate today = qx::vb::Today();
  m_mes = QString::number(today.month());
  m_ano = QString::number(today.year());
}

QString cls2004ListaCfg::ProdutoSt(int index) const { return m_produto[checked(index)]; }
void cls2004ListaCfg::setProdutoSt(int index, const QString& v) { m_produto[checked(index)] = v; }
QString cls2004ListaCfg::ClienteSt(int index) const { return m_cliente[checked(index)]; }
void cls2004ListaCfg::setClienteSt(int index, const QString& v) { m_cliente[checked(index)] = v; }
