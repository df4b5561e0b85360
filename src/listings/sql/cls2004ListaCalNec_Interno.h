#pragma once
// Internal to cls2004ListaCalNec: the row of the needs table a node writes, and an input line of a
// sheet as the summaries read it.
#include "listings/sql/cls2004ListaCalNec.h"

#include <QDate>

struct cls2004ListaCalNec::No {
  qint16 TipoRaiz = 0;
  qint32 IdRaiz = 0;
  qint32 IdNo = 0;
  qint16 Nivel = 0;
  qint32 IdComposto = 0;
  qint32 IdCompoe = 0;
  double Qt = 0;
  QDate DtNecessidade;
  qint32 IdFase = 0;
  qint32 FaseMove = 0;
};

struct cls2004ListaCalNec::Linha {
  qint32 Tipo = 0;       // TipoFaseIN
  qint32 IdProduto = 0;
  qx::vb::Currency Qt;
};

// An application-defined error number for the calculations' own failures.
inline constexpr long ErroProducao = -2147220991;
