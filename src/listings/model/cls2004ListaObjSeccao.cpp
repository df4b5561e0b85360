/*
 * Keeps a report section's settings in one column of the design grid, so the object itself holds
 * only the dimensions it last read. Flags share the column's list text: their setters pass a flag
 * number to GravarPropriedadeCampo, which rebuilds the whole text, and their getters cut the same
 * position out again through LerPropriedadeCampo. Dimensions take a second path and are reread
 * from the column before a getter answers. The remaining settings sit directly in single column
 * attributes such as the title, the width or the description.
 */
#include "listings/model/cls2004ListaObjSeccao.h"

#include "platform/grid/GridLayout.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

using namespace ListaTextoFixo;

namespace {

// These numbers index both posicao and booleano, so a new flag needs an entry at the same place in
// each. Numbering starts at 1, which leaves entry 0 of the two tables as filler.
enum { fSaltoPagina = 1, fColunas, fNumColunas, fDirColunas, fSaltoColuna, fMaterJunto, fJuntoCom, fRepetir, fSeguidos };

// Character position of each flag number (they do not follow the character order); NumColunas
// takes four characters, the others one.
constexpr int posicao[] = {0, 1, 2, 9, 3, 4, 5, 6, 7, 8};
// True at 2, 6 and 9: Colunas, MaterJunto and Seguidos.
constexpr bool booleano[] = {false, false, true, false, false, false, true, false, false, true};

short numeroCurto(const QString& texto) { return qx::vb::CInt(Numero(texto)); }

} // namespace

// Replaces one field and carries the rest of the text over. For example setRepetir(3) passes flag
// 8, posicao[8] is 7, and character 7 becomes "3". The name in propriedade is there for the error
// raised when a number does not fit.
void cls2004ListaObjSeccao::GravarPropriedadeCampo(short iProp, const QString& propriedade, const QVariant& vProp) {
  const QString texto = Ajustar(coluna().ListText(), 16);
  QString novo;
  if (iProp == fNumColunas) {
    // The count follows the first eight characters; the text is left with twelve.
    novo = qx::vb::Left(texto, 8) + Digitos(propriedade, vProp.toInt(), 4);
  } else {
    const QString campo = booleano[iProp] ? Bool(vProp.toBool()) : Digitos(propriedade, vProp.toInt(), 1);
    novo = Substituir(texto, posicao[iProp], campo);
  }
  // The column is written only once the new text is complete, so a refused value leaves the stored
  // one as it was.
  coluna().setListText(novo);
}

// The text is widened before cutting, so an empty one or the twelve characters left by a
// NumColunas write can still be read at each position. A stored "0012" in characters 9 to 12 gives
// 12.
QVariant cls2004ListaObjSeccao::LerPropriedadeCampo(short iProp) const {
  const QString texto = Ajustar(coluna().ListText(), 20);
  if (iProp == fNumColunas) return numeroCurto(qx::vb::Mid(texto, 9, 4));
  const QString campo = qx::vb::Mid(texto, posicao[iProp], 1);
  // Anything but "1" is false, so a blank left by padding reads as a flag that is not set.
  if (booleano[iProp]) return campo == QLatin1String("1");
  return numeroCurto(campo);
}

void cls2004ListaObjSeccao::LerDimensoesCampo() const {
  try {
    lerDimensoes();
  } catch (...) {
    // Zeroes all four values together, because a read that fails part way could leave new values
    // mixed with those of an earlier read.
    m_dimensoes = {};
  }
}

short cls2004ListaObjSeccao::Orientacao() const { return numeroCurto(qx::vb::ToText(coluna().DefaultValue())); }
void cls2004ListaObjSeccao::setOrientacao(short v) { coluna().setDefaultValue(QVariant::fromValue<qint16>(v)); }
// Written in the shortest form of a single with the user's decimal separator, read as the leading
// number of the title: in practice whole twips.
float cls2004ListaObjSeccao::Inferior() const { return float(Numero(coluna().Caption())); }
// Rounding to seven significant digits removes the noise of widening a float to double: 0.1 would
// otherwise be written as 0.10000000149.
void cls2004ListaObjSeccao::setInferior(float v) {
  coluna().setCaption(qx::vb::CStr(QString::number(double(v), 'g', 7).toDouble()));
}
bool cls2004ListaObjSeccao::Seguidos() const { return LerPropriedadeCampo(fSeguidos).toBool(); }
void cls2004ListaObjSeccao::setSeguidos(bool v) { GravarPropriedadeCampo(fSeguidos, QStringLiteral("Seguidos"), v); }
short cls2004ListaObjSeccao::Repetir() const { return short(LerPropriedadeCampo(fRepetir).toInt()); }
void cls2004ListaObjSeccao::setRepetir(short v) { GravarPropriedadeCampo(fRepetir, QStringLiteral("Repetir"), v); }
short cls2004ListaObjSeccao::JuntoCom() const { return short(LerPropriedadeCampo(fJuntoCom).toInt()); }
void cls2004ListaObjSeccao::setJuntoCom(short v) { GravarPropriedadeCampo(fJuntoCom, QStringLiteral("JuntoCom"), v); }
bool cls2004ListaObjSeccao::MaterJunto() const { return LerPropriedadeCampo(fMaterJunto).toBool(); }
void cls2004ListaObjSeccao::setMaterJunto(bool v) { GravarPropriedadeCampo(fMaterJunto, QStringLiteral("MaterJunto"), v); }
QString cls2004ListaObjSeccao::campo() const { return coluna().Description(); }
void cls2004ListaObjSeccao::setCampo(const QString& v) { coluna().setDescription(v); }
short cls2004ListaObjSeccao::SaltoColuna() const { return short(LerPropriedadeCampo(fSaltoColuna).toInt()); }
void cls2004ListaObjSeccao::setSaltoColuna(short v) { GravarPropriedadeCampo(fSaltoColuna, QStringLiteral("SaltoColuna"), v); }
short cls2004ListaObjSeccao::EspColunas() const { return qx::vb::CInt(double(coluna().Width())); }
void cls2004ListaObjSeccao::setEspColunas(short v) { coluna().setWidth(v); }
short cls2004ListaObjSeccao::DirColunas() const { return short(LerPropriedadeCampo(fDirColunas).toInt()); }
void cls2004ListaObjSeccao::setDirColunas(short v) { GravarPropriedadeCampo(fDirColunas, QStringLiteral("DirColunas"), v); }
short cls2004ListaObjSeccao::NumColunas() const { return short(LerPropriedadeCampo(fNumColunas).toInt()); }
void cls2004ListaObjSeccao::setNumColunas(short v) { GravarPropriedadeCampo(fNumColunas, QStringLiteral("NumColunas"), v); }
bool cls2004ListaObjSeccao::Colunas() const { return LerPropriedadeCampo(fColunas).toBool(); }
void cls2004ListaObjSeccao::setColunas(bool v) { GravarPropriedadeCampo(fColunas, QStringLiteral("Colunas"), v); }
bool cls2004ListaObjSeccao::Visivel() const { return coluna().Visible(); }
void cls2004ListaObjSeccao::setVisivel(bool v) { coluna().setVisible(v); }
short cls2004ListaObjSeccao::SaltoPagina() const { return short(LerPropriedadeCampo(fSaltoPagina).toInt()); }
void cls2004ListaObjSeccao::setSaltoPagina(short v) { GravarPropriedadeCampo(fSaltoPagina, QStringLiteral("SaltoPagina"), v); }
bool cls2004ListaObjSeccao::PodeCrescer() const { return coluna().SecondFlag(); }
void cls2004ListaObjSeccao::setPodeCrescer(bool v) { coluna().setSecondFlag(v); }
short cls2004ListaObjSeccao::Seccao() const { return numeroCurto(coluna().GroupFormat()); }
void cls2004ListaObjSeccao::setSeccao(short v) { coluna().setGroupFormat(QString::number(v)); }

// WriteDimensoesCampo numbers the dimensions from 1 while m_dimensoes is indexed from 0: Topo is 1
// and index 0, Altura is 4 and index 3. Each getter and setter pair must keep this offset.
float cls2004ListaObjSeccao::Topo() const { LerDimensoesCampo(); return m_dimensoes[0]; }
void cls2004ListaObjSeccao::setTopo(float v) { WriteDimensoesCampo(1, v); }
float cls2004ListaObjSeccao::Esquerda() const { LerDimensoesCampo(); return m_dimensoes[1]; }
void cls2004ListaObjSeccao::setEsquerda(float v) { WriteDimensoesCampo(2, v); }
float cls2004ListaObjSeccao::Largura() const { LerDimensoesCampo(); return m_dimensoes[2]; }
void cls2004ListaObjSeccao::setLargura(float v) { WriteDimensoesCampo(3, v); }
float cls2004ListaObjSeccao::Altura() const { LerDimensoesCampo(); return m_dimensoes[3]; }
void cls2004ListaObjSeccao::setAltura(float v) { WriteDimensoesCampo(4, v); }
