#pragma once
// What a business application does with a protected password: unscramble it with either variant,
// then shift its characters back by the seconds it carries.
#include <QString>

#include "common/Cls2001Criptar.h"
#include "common/cls0000Criptar.h"
#include "platform/vb/Ansi.h"
#include "shell/CodigoProtegido.h"

inline bool lerProtegido(const QString& protegido, QString& senha, QString& segundos, QString& minutos) {
  QString texto;
  cls0000Criptar a;
  a.DoDescrypta(protegido, CodigoProtegido::Chave());
  if (a.Valido()) {
    texto = a.Texto();
  } else {
    Cls2001Criptar b;
    b.DoDescrypta(protegido, CodigoProtegido::Chave());
    if (!b.Valido()) return false;
    texto = b.Texto();
  }
  segundos = texto.left(2);
  minutos = texto.right(2);
  const int desvio = segundos.toInt() % CodigoProtegido::Modulo;
  senha.clear();
  for (const QChar c : texto.mid(2, texto.size() - 4)) senha += qx::vb::AnsiChar(qx::vb::AnsiCode(c) + desvio);
  return true;
}
