/*
 * Turns a password and a time of day into the protected text used in connection lines. TextoSenha
 * decides by length whether to call Gerar, which shifts, frames and scrambles with the key from
 * Chave.
 */
#include "shell/CodigoProtegido.h"

#include "common/Cls2001Criptar.h"
#include "common/cls0000Criptar.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/RuntimeError.h"

namespace CodigoProtegido {

QString Chave() {
  const QString k = qx::desktop::GetSetting("Settings", "ChaveCodigoProtegido", ChavePorOmissao).toString();
  // A setting stored as empty also falls back to the default.
  return k.isEmpty() ? ChavePorOmissao : k;
}

QString Gerar(const QString& senha, const QTime& hora) {
  const QString segundos = hora.toString("ss");
  const QString minutos = hora.toString("mm");
  // At 10:25:37 the shift is 37 % 7 = 2: "C" (67) becomes "A" (65), the text starts with "37" and
  // ends with "25", and cls0000Criptar is used.
  const int desvio = segundos.toInt() % Modulo;
  QString texto = segundos;
  for (const QChar c : senha) {
    const int codigo = qx::vb::AnsiCode(c);
    if (codigo < 0)
      qx::vb::Raise(qx::vb::ErrInvalidCall, QStringLiteral("A senha tem um carácter que não existe no código de caracteres "
                                                          "dos ficheiros de acesso (Windows-1252)."));
    if (codigo - desvio < 0)
      qx::vb::Raise(qx::vb::ErrInvalidCall, QStringLiteral("A senha tem um carácter de controlo que não pode ser protegido."));
    texto += qx::vb::AnsiChar(codigo - desvio);
  }
  texto += minutos;
  if (desvio < Limiar) {
    cls0000Criptar c;
    c.DoEncrypta(texto, Chave());
    return c.Texto();
  }
  Cls2001Criptar c;
  c.DoEncrypta(texto, Chave());
  return c.Texto();
}

QString TextoSenha(const QString& senha, const QTime& hora) {
  if (senha.trimmed().isEmpty()) return {};
  if (senha.size() <= 5) return senha;
  return "[QX]" + Gerar(senha, hora);
}

} // namespace CodigoProtegido
