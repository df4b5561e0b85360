#pragma once
// The shared pipeline of the three text scramblers (cls2004Criptar, Cls2001Criptar, cls0000Criptar):
// keying a pseudo-random generator with the key text, framing the text with its weighted sum, swap
// passes, a mask pass and a printable 6-bit encoding. All the constants live in CriptarComum.cpp.
// Texts scrambled under other constants cannot be unscrambled, and the business applications read the
// protected password with the same constants: they are fixed.
#include <QString>

namespace CriptarComum {

enum class Variante { V2004, V2001, V0000 };

class Motor {
public:
  explicit Motor(Variante v) : m_variante(v) {}

  void Encriptar(const QString& sText, const QString& sKeyString);
  void Desencriptar(const QString& sText, const QString& sKeyString);

  QString Texto() const { return m_texto; }
  short NumErro() const { return m_erro; }
  // The error text of the variant (Cls2001Criptar has its own texts).
  QString MsgErro() const;
  qint32 CodigoInterno() const;
  QString CodigoSeguranca() const;
  QString Seguranca() const;

private:
  Variante m_variante;
  QString m_chave;
  QString m_texto;
  QString m_codigo;
  short m_erro = 3;
};

} // namespace CriptarComum
