#pragma once
#include "common/CriptarComum.h"

// The earlier scrambler variant: the text framed by a six-character sum field, one swap pass.
// Used to write the protected password text.
class Cls2001Criptar {
public:
  qint32 CodigoInterno() const { return m_motor.CodigoInterno(); }
  QString CodigoSeguranca() const { return m_motor.CodigoSeguranca(); }
  void DoEncrypta(const QString& sText, const QString& sKeyString) { m_motor.Encriptar(sText, sKeyString); }
  void DoDescrypta(const QString& sText, const QString& sKeyString) { m_motor.Desencriptar(sText, sKeyString); }
  QString Texto() const { return m_motor.Texto(); }
  QString Cripta() const { return m_motor.Texto(); }
  QString Erro() const { return m_motor.MsgErro(); }
  short nErro() const { return m_motor.NumErro(); }
  bool Valido() const { return m_motor.NumErro() == 0; }

private:
  CriptarComum::Motor m_motor{CriptarComum::Variante::V2001};
};
