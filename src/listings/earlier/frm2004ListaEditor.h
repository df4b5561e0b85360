#pragma once
// The earlier page designer of a listing: the page designer's window and rules, set up with the
// earlier designer's options (its captions, no barcodes, panes docked along the bar, its own field
// pane tabs, keyboard moves that mark the design as changed, ...). Nothing in the console opens it;
// a caller sets AdoCn, NumListagem, NomeListagem and TemListagem, shows it modally and reads
// TemListagem back, as with the page designer.

#include "listings/designer/frm2004ListaEditNew.h"

class frm2004ListaEditor : public frm2004ListaEditNew {
  Q_OBJECT
public:
  explicit frm2004ListaEditor(QWidget* parent = nullptr);

  // "Visualizar Listagem" runs the design in the earlier test window (frm2004ListaTeste).
  std::unique_ptr<frm2004ListaNewTeste> NovoTeste() override;
};
