#pragma once
#include "common/CriptarComum.h"

// The program's text scrambler: scrambles a short text with a key text (case and surrounding blanks of
// the key do not count) into printable characters, and unscrambles it, testing that the text is whole
// and was scrambled with the same key. Not a cipher of any standard.
class cls2004Criptar {
public:
  qint32 CodigoInterno() const { return m_motor.CodigoInterno(); }
  // Last three digits of the internal code, "-", six check digits ("-000000" before any operation).
  QString CodigoSeguranca() const { return m_motor.CodigoSeguranca(); }
  QString Texto() const { return m_motor.Texto(); }
  QString Cripta() const { return m_motor.Texto(); }
  QString MsgErro() const { return m_motor.MsgErro(); }
  short NumErro() const { return m_motor.NumErro(); }
  bool Valido() const { return m_motor.NumErro() == 0; }
  void DoEncrypta(const QString& sText, const QString& sKeyString) { m_motor.Encriptar(sText, sKeyString); }
  void DoDescrypta(const QString& sText, const QString& sKeyString) { m_motor.Desencriptar(sText, sKeyString); }

private:
  CriptarComum::Motor m_motor{CriptarComum::Variante::V2004};
};
