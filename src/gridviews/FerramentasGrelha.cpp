/*
 * Opens the grid dialogs modally, handing them pointers to the grid's own columns or sort keys,
 * and toggles the group-by box. The dialogs live on the stack, so the grid has to outlast the
 * call.
 */
#include "gridviews/FerramentasGrelha.h"

#include "gridviews/frm2004Filtrar.h"
#include "gridviews/frm2004Niveis.h"
#include "gridviews/frm2004Procurar.h"
#include "gridviews/frm2004VerColunas.h"
#include "platform/grid/GridControl.h"

namespace FerramentasGrelha {

void Colunas(QWidget* dono, qx::grid::GridControl* grelha) {
  frm2004VerColunas d(dono);
  d.grid = &grelha->Columns();
  d.Obj = grelha;
  d.exec();
}

void Procurar(QWidget* dono, qx::grid::GridControl* grelha) {
  frm2004Procurar d(dono);
  d.grid = &grelha->Columns();
  d.Obj = grelha;
  d.exec();
}

// This dialog receives the sort keys instead of the grid control.
void Ordenar(QWidget* dono, qx::grid::GridControl* grelha) {
  frm2004Ordenar d(dono);
  d.grid = &grelha->Columns();
  d.mySort = &grelha->SortKeys();
  d.exec();
}

bool Filtrar(QWidget* dono, qx::grid::GridControl* grelha) {
  frm2004Filtrar d(dono);
  d.grid = &grelha->Columns();
  d.Obj = grelha;
  d.exec();
  // Read after exec returns, while the dialog still exists.
  return d.ok;
}

bool AlternarGrupos(qx::grid::GridControl* grelha) {
  const bool mostrar = !grelha->Layout().GroupByBoxVisible();
  grelha->Layout().setGroupByBoxVisible(mostrar);
  return mostrar;
}

} // namespace FerramentasGrelha
