#pragma once
// "Pré-Visualização de Mapas": the test run of the earlier page designer. It is the page designer's
// test run window (frm2004ListaNewTeste: filter screen, composition, viewer screen, print, exports,
// temporary tables dropped at close) with the earlier chain's differences:
//   - the report is the earlier builder's (ar2004ListaCfg);
//   - the parameter area is 3435 twips high, and a parameter that cannot be built ends the building
//     of the screen (only the filling of a list handles its own errors);
//   - a zoom typed above 800 gives 10;
//   - a listing that could not be loaded still runs from the filter toolbar and F12 (its report,
//     with no SQL, then reports its own failure).
//
// The earlier designer opens it modal after writing its design into the transfer grid: it sets
// NumeroListagem, AdoCn and ListagemLayout and runs exec(). Nothing is read back.
#include "listings/designer/frm2004ListaNewTeste.h"

class frm2004ListaTeste : public frm2004ListaNewTeste {
  Q_OBJECT
public:
  static Opcoes OpcoesAnterior();
  explicit frm2004ListaTeste(QWidget* parent = nullptr);
};
