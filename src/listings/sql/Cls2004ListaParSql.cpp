/*
 * Keeps two independent lists, values and words, addressed by position: writing grows a list,
 * reading past its end yields the caller's default, and ParametroInterno resolves textual
 * references through the value list.
 */
#include "listings/sql/Cls2004ListaParSql.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using namespace qx::vb;

// Storing at 4 in an empty list leaves 1 to 3 as null variants, which LerParametro then returns
// instead of the default.
void Cls2004ListaParSql::InserirParametro(qint16 iPos, const QVariant& vValor) {
  if (iPos < 1) Raise(ErrSubscript);
  while (m_parametros.size() < iPos) m_parametros.append(QVariant());
  m_parametros[iPos - 1] = vValor;
}

void Cls2004ListaParSql::InserirPalavra(qint16 iPos, const QString& sValor) {
  if (iPos < 1) Raise(ErrSubscript);
  while (m_palavras.size() < iPos) m_palavras.append(QString());
  m_palavras[iPos - 1] = sValor;
}

QVariant Cls2004ListaParSql::LerParametro(qint16 iPos, const QString& sDefaul) const {
  if (iPos > NumeroParametros()) return QVariant(sDefaul);
  if (iPos < 1) Raise(ErrSubscript);
  return m_parametros.at(iPos - 1);
}

QString Cls2004ListaParSql::LerPalavra(qint16 iPos, const QString& sDefaul) const {
  if (iPos > NumeroPalavras()) return sDefaul;
  if (iPos < 1) Raise(ErrSubscript);
  return m_palavras.at(iPos - 1);
}

QString Cls2004ListaParSql::ParametroInterno(const QString& sValor) const {
  const QString prefixo = UCase(Left(sValor, 2));
  if (prefixo != QLatin1String("X:") && prefixo != QLatin1String("P:")) return sValor;
  const qint16 n = CInt(Val(Mid(sValor, 3)));
  QString padrao;
  // "P:3|abc" gives position 3 and default "abc"; in "P:12|abc" the fourth character is "2", so
  // the default stays empty.
  if (Len(sValor) > 3 && Mid(sValor, 4, 1) == QLatin1String("|")) padrao = Mid(sValor, 5);
  return ToText(LerParametro(n, padrao));
}
