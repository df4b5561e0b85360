#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The parameter object of one listing run: preset parameter values and words by position (from 1)
// and the caller's filter, which replaces "[$$]" in the final statement. The caller of a run creates
// it and hands it to the run window, which hands it to its SQL processor.
class Cls2004ListaParSql {
public:
  QString SQLFiltro() const { return m_filtro; }
  void setSQLFiltro(const QString& filtro) { m_filtro = filtro; }

  qint16 NumeroParametros() const { return qint16(m_parametros.size()); }
  qint16 NumeroPalavras() const { return qint16(m_palavras.size()); }

  // Stores a value at a position, growing the list as needed. A position below 1 raises
  // "Subscript out of range".
  void InserirParametro(qint16 iPos, const QVariant& vValor);
  void InserirPalavra(qint16 iPos, const QString& sValor);

  // The value at a position; above the highest position stored, the default (as text). A position
  // below 1 raises "Subscript out of range".
  QVariant LerParametro(qint16 iPos, const QString& sDefaul) const;
  QString LerPalavra(qint16 iPos, const QString& sDefaul) const;

  // Reads a parameter reference ("X:n" or "P:n", the prefix in any case; a one-digit position may be
  // followed by "|" and a default): the parameter's value as text. Any other text comes back as it is.
  // Position 0 raises "Subscript out of range", one beyond 16 bits "Overflow".
  QString ParametroInterno(const QString& sValor) const;

private:
  QString m_filtro = QStringLiteral(" 1 = 0 ");
  QVariantList m_parametros;
  QStringList m_palavras;
};
