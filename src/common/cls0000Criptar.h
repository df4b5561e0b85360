#pragma once
#include "common/CriptarComum.h"

// The scrambler variant that also frames the key text inside the scrambled text (a wrong key is
// error 3). Used to write the protected password text.
class cls0000Criptar {
public:
  QString CodigoSeguranca() const { return m_motor.CodigoSeguranca(); }
  QString Texto() const { return m_motor.Texto(); }
  QString Cripta() const { return m_motor.Texto(); }
  QString MsgErro() const { return m_motor.MsgErro(); }
  short NumErro() const { return m_motor.NumErro(); }
  bool Valido() const { return m_motor.NumErro() == 0; }
  void DoEncrypta(const QString& sText, const QString& sKeyString) { m_motor.Encriptar(sText, sKeyString); }
  void DoDescrypta(const QString& sText, const QString& sKeyString) { m_motor.Desencriptar(sText, sKeyString); }
  // A letter form of CodigoSeguranca.
  QString Seguranca() const { return m_motor.Seguranca(); }

private:
  CriptarComum::Motor m_motor{CriptarComum::Variante::V0000};
};
