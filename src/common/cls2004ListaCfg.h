#pragma once
#include <QString>
#include <array>

// The values of the configuration placeholders of listing SQL (year, month, product and client slot
// texts, price columns, decimals). One program-wide instance, Principal::ConfigListagens. Year and
// month are taken when the object is made and do not follow the calendar afterwards.
class cls2004ListaCfg {
public:
  cls2004ListaCfg();

  QString MesActual() const { return m_mes; }
  void setMesActual(const QString& v) { m_mes = v; }
  QString AnoActual() const { return m_ano; }
  void setAnoActual(const QString& v) { m_ano = v; }
  // Indexes 0 to 5; any other raises Subscript out of range (9).
  QString ProdutoSt(int index) const;
  void setProdutoSt(int index, const QString& v);
  QString ClienteSt(int index) const;
  void setClienteSt(int index, const QString& v);
  QString Pvp1() const { return m_pvp[0]; }
  void setPvp1(const QString& v) { m_pvp[0] = v; }
  QString Pvp2() const { return m_pvp[1]; }
  void setPvp2(const QString& v) { m_pvp[1] = v; }
  QString Pvp3() const { return m_pvp[2]; }
  void setPvp3(const QString& v) { m_pvp[2] = v; }
  QString Pvp4() const { return m_pvp[3]; }
  void setPvp4(const QString& v) { m_pvp[3] = v; }
  short DecimaisPvp() const { return m_decPvp; }
  void setDecimaisPvp(short v) { m_decPvp = v; }
  short DecimaisVendas() const { return m_decVendas; }
  void setDecimaisVendas(short v) { m_decVendas = v; }

private:
  QString m_mes, m_ano;
  std::array<QString, 6> m_produto, m_cliente;
  std::array<QString, 4> m_pvp;
  short m_decPvp = 0, m_decVendas = 0;
};
