/*
 * Cuts a semicolon-separated text into pairs of label and number, moving past two separators at
 * each pass.
 */
#include "listings/run/ParametrosListagem.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

using namespace qx::vb;

QList<ItemLista> LerListaValores(const QString& lista) {
  QList<ItemLista> itens;
  try {
    qint64 p = 1;
    while (true) {
      const qint64 fimTexto = InStr(p, lista, QStringLiteral(";"));
      if (fimTexto == 0) break;
      ItemLista item;
      item.Texto = Trim(Mid(lista, p, fimTexto - p));
      const qint64 fimNumero = InStr(fimTexto + 1, lista, QStringLiteral(";"));
      // For "A;1;B;2" the first pass takes "1" between positions 2 and 4; the second finds no
      // closing semicolon and takes the rest, "2".
      const QString numero = fimNumero == 0 ? Mid(lista, fimTexto + 1) : Mid(lista, fimTexto + 1, fimNumero - fimTexto - 1);
      item.Valor = CLng(Val(numero));
      itens.append(item);
      if (fimNumero == 0) break;
      p = fimNumero + 1;
    }
  } catch (...) {
    return {ItemLista{QStringLiteral("ERRO"), 0}};
  }
  return itens;
}
