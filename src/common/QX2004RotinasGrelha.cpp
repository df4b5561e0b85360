/*
 * Reads and writes one flag of an options text by its position, both routines padding the text
 * with zeros before they index it.
 */
#include "common/QX2004RotinasGrelha.h"

namespace QX2004RotinasGrelha {

namespace {
constexpr int kComprimento = 40;
constexpr int kUltimaOpcao = 25;
}

bool LerOpcaoGrelha(const QString& sOpcoes, int n) {
  if (n < 1 || n > kUltimaOpcao) return false;
  // With 40 zeros appended, index n - 1 (0 to 24) exists even for an empty text.
  const QString texto = sOpcoes + QString(kComprimento, QLatin1Char('0'));
  return texto[n - 1] == QLatin1Char('1');
}

bool GravarOpcaoGrelha(QString& sOpcoes, int n, bool bLigado) {
  sOpcoes = (sOpcoes + QString(kComprimento, QLatin1Char('0'))).left(kComprimento);
  if (n < 1 || n > kUltimaOpcao) return false;
  sOpcoes[n - 1] = bLigado ? QLatin1Char('1') : QLatin1Char('0');
  return true;
}

} // namespace QX2004RotinasGrelha
