#pragma once
// The report of the earlier page designer: the page-design listing's report (ar2004ListaNewCfg)
// with the earlier builder's differences (ar2004ListaNewCfg::Opcoes::Anterior):
//   - no print-ID statement, no "SPGR<n>" page breaks, no e-mail values, no "AlturaDetalhes";
//   - design objects are never page breaks or barcodes, and "NOGROW" columns grow as any other;
//   - codes TE (the telephones); no B or H operator; V, X and F spaced by one, the whole argument the
//     mask, X spacing out the value;
//   - a special data field in words runs its operator first; a special label's format text applies
//     whenever it is not empty;
//   - only group 1 hides the code "Menos Ult.Pág. do Grupo 1" (11 and 12 have no rule);
//   - a failing design pass shows "ERRO AO PREPARAR/CONFIGURAR A LISTAGEM" and the run goes on with
//     what was built;
//   - the fixed design groups GH1 by "CtrIdDocumento" and GH2 by "NumViaDoc".
// Its only caller is the earlier designer's test window (frm2004ListaTeste), in test use (TipoUso 0).
#include "listings/report/ar2004ListaNewCfg.h"

class ar2004ListaCfg : public ar2004ListaNewCfg {
  Q_OBJECT
public:
  explicit ar2004ListaCfg(QObject* parent = nullptr) : ar2004ListaNewCfg(Opcoes::Anterior(), parent) {}
};
