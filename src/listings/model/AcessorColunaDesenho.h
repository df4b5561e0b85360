#pragma once
// What the accessors of a stored design object (Cls2004ListaObjecto) and of a stored report section
// (cls2004ListaObjSeccao) share: the binding to one column "E" & n of the design grid and to the
// format style "F" & n of the same number, the dimension text kept in the column's group prefix,
// and the fixed-width flags text kept in its list text.
//
// The dimension text has 80 characters: four right-aligned fields of 20 (Topo, Esquerda, Largura,
// Altura), each the value rounded to a whole number of twips in the form "###" (nothing for 0).

#include <QString>
#include <array>
#include <memory>

namespace qx::grid {
class GridLayout;
class GridColumn;
class GridFormatStyle;
} // namespace qx::grid

class AcessorColunaDesenho {
public:
  AcessorColunaDesenho();
  ~AcessorColunaDesenho();

  // The design grid (held as a reference; must be set before AddColumn or SetColumn).
  void setGrelha(qx::grid::GridLayout* grelha) { m_grelha = grelha; }

  // Creates column "E" & Index and style "F" & Index and binds them. False on any failure (a key
  // already present, no grid): a column bound before the failure stays bound.
  bool AddColumn(short Index);
  // Binds the existing column "E" & Index and style "F" & Index. False on any failure; a key the
  // grid lacks leaves the earlier binding of that step in place.
  bool SetColumn(short Index);
  // Writes one field (1 Topo, 2 Esquerda, 3 Largura, 4 Altura) of the dimension text. A value too
  // wide for its 20 characters is refused (error 380) and nothing is written.
  void WriteDimensoesCampo(short iProp, float vProp);

protected:
  // The bound column and style; the runtime's error 91 when there is none.
  qx::grid::GridColumn& coluna() const;
  qx::grid::GridFormatStyle& estilo() const;
  // Reads the four dimension fields into the cached values.
  void lerDimensoes() const;
  mutable std::array<float, 4> m_dimensoes{};

  // The flags text padded with blanks (or cut) to `largura`.
  QString textoFlags(int largura) const;

private:
  qx::grid::GridLayout* m_grelha = nullptr;
  std::shared_ptr<qx::grid::GridColumn> m_coluna;
  std::shared_ptr<qx::grid::GridFormatStyle> m_estilo;
};

namespace ListaTextoFixo {

// The text padded with blanks and cut to `largura` (Left(texto & Space(largura), largura)).
QString Ajustar(const QString& texto, int largura);
// The text with `largura` characters from `inicio` (1-based) replaced by `campo`; the rest keeps
// its place.
QString Substituir(const QString& texto, int inicio, const QString& campo);
// The leading number of a field (blanks skipped; none gives 0), as the runtime's Val reads it.
double Numero(const QString& campo);
// A 16-bit code stored in one character: "0" to "9". Other values are refused (error 380) with the
// property's name, never clamped.
QString Digitos(const QString& propriedade, int valor, int largura);
// "1" or "0".
inline QString Bool(bool valor) { return valor ? QStringLiteral("1") : QStringLiteral("0"); }

// The dimension text with one field rewritten (80 characters), and its four fields read back.
QString EscreverDimensao(const QString& texto, int campo, float valor);
std::array<float, 4> LerDimensoes(const QString& texto);

} // namespace ListaTextoFixo
