#pragma once
// The layout commands on a multi-selection that both page designers share. Each takes the
// designer's element table and its multi-selection (object indexes in selection order; the last
// entry is the reference) and sets the designer's changed flag in every case. With no
// multi-selection, or one object in it, no object moves.

#include <QList>
#include <functional>

class cls2004ListaElemento;

namespace AlinhamentoObjectos {

// Element n of the designer's table.
using TabelaElementos = std::function<cls2004ListaElemento&(short indice)>;

void AlinharEsquerda(const TabelaElementos& elementos, const QList<short>& seleccao, bool& alterado);
void AlinharTopo(const TabelaElementos& elementos, const QList<short>& seleccao, bool& alterado);
void AlinharDireita(const TabelaElementos& elementos, const QList<short>& seleccao, bool& alterado);
void AlinharFundo(const TabelaElementos& elementos, const QList<short>& seleccao, bool& alterado);
void MesmaAltura(const TabelaElementos& elementos, const QList<short>& seleccao, bool& alterado);
void MesmaLargura(const TabelaElementos& elementos, const QList<short>& seleccao, bool& alterado);
void MesmoTamanho(const TabelaElementos& elementos, const QList<short>& seleccao, bool& alterado);
void MesmaCorFundo(const TabelaElementos& elementos, const QList<short>& seleccao, bool& alterado);
void MesmaCorTexto(const TabelaElementos& elementos, const QList<short>& seleccao, bool& alterado);

// Pushes the selection together: sorted by left edge (top edge for the vertical command), each
// object whose edge differs from the one placed before it is put right after (below) that one; an
// object with the same edge as the one before stays. Needs two objects or more.
void Encostar(const TabelaElementos& elementos, const QList<short>& seleccao, bool horizontal, bool& alterado);

} // namespace AlinhamentoObjectos
