// The grid tools a host's toolbar offers on one of its grids: each dialog shown modally on that grid.
#pragma once

class QWidget;
namespace qx::grid {
class GridControl;
}

namespace FerramentasGrelha {

// "Colunas": which columns show, their order and captions.
void Colunas(QWidget* dono, qx::grid::GridControl* grelha);
// "Procurar": steps through the rows that satisfy a condition.
void Procurar(QWidget* dono, qx::grid::GridControl* grelha);
// "Ordenar": the grid's sort keys.
void Ordenar(QWidget* dono, qx::grid::GridControl* grelha);
// "Filtrar": the column conditions; true when the user confirmed them (the host then takes the grid's
// layout into its view and runs its query again).
bool Filtrar(QWidget* dono, qx::grid::GridControl* grelha);
// "Grupos Sim/Não": shows the group-by box if hidden, hides it if shown; answers whether it now shows
// (the host's toggle button follows it).
bool AlternarGrupos(qx::grid::GridControl* grelha);

} // namespace FerramentasGrelha
