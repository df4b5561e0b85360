#pragma once
// The accessor of one stored design object (a label, field, picture, line, barcode or total) of a
// page design. It holds no design data: bound to column "E" & n of the design grid and to style
// "F" & n, each property reads or writes one value in the column, in the style, or in one of the
// two fixed-width texts kept in the column (the 50-character object flags text in its list text,
// the 80-character dimension text in its group prefix). A caller keeps one instance and rebinds it
// from object to object.
//
// Design grid: columns E1 to E11 are the report sections (cls2004ListaObjSeccao), E12 up to the
// column count the objects in stacking order, back-most first, without gaps; styles "ICON",
// "IMAGEM" and "LOGO" hold the listing's pictures.
//
// A flag value outside what its field holds (one-digit codes 0 to 9, Visivel 0 to 999, Rotacao 0 to
// 9999, BarType 0 to 99, DimX and BarHeight ten characters) is refused with error 380 naming the
// property; the flags text is left as it was. A failure of the grid reaches the caller.

#include <QString>

#include "listings/model/AcessorColunaDesenho.h"
#include "platform/grid/GridTypes.h"
#include "platform/vb/Currency.h"

class Cls2004ListaObjecto : public AcessorColunaDesenho {
public:
  // 1: a page break at the object's top; any other value is stored as 0.
  short SaltoPagina() const;
  void setSaltoPagina(short v);
  bool ShowDesc() const;
  void setShowDesc(bool v);
  bool CodBarras() const;
  void setCodBarras(bool v);
  // 0 none, 1 90 degrees, 2 180, 3 270.
  short BarRotacao() const;
  void setBarRotacao(short v);
  // Symbology 0 "Code 39" ... 14 "Code 128 Set A".
  short BarType() const;
  void setBarType(short v);
  bool C128User() const;
  void setC128User(bool v);
  bool C39Ascii() const;
  void setC39Ascii(bool v);
  bool CheckDigit() const;
  void setCheckDigit(bool v);
  bool MatchFrame() const;
  void setMatchFrame(bool v);
  // Millimetres, written "##0.000" with the user's decimal separator; read with either separator.
  float DimX() const;
  void setDimX(float v);
  float BarHeight() const;
  void setBarHeight(float v);
  // An object kind code held by the accessor only; never stored.
  short TypeObj() const { return m_TypeObj; }
  void setTypeObj(short v) { m_TypeObj = v; }
  bool Linha() const;
  void setLinha(bool v);
  // 0 none, 1 grand total, 2 page total, 3 subtotal, 4 page count.
  short TotaisTipo() const;
  void setTotaisTipo(short v);
  // 0 none, 1 group, 2 total.
  short TotaisResumo() const;
  void setTotaisResumo(short v);
  // 0 none, 1 to 3 the group.
  short TotaisGrupo() const;
  void setTotaisGrupo(short v);
  // 0 sum, 1 average, 2 count, 3 minimum, 4 maximum.
  short TotaisFuncao() const;
  void setTotaisFuncao(short v);
  bool Extenso() const;
  void setExtenso(bool v);
  // The design grid (set only).
  void setGrelha(qx::grid::GridLayout* v) { AcessorColunaDesenho::setGrelha(v); }
  // SQL or code of a special field (the column's description).
  QString cmdSQL() const;
  void setCmdSQL(const QString& v);
  bool Especial() const;
  void setEspecial(bool v);
  bool Transparente() const;
  void setTransparente(bool v);
  // The designer's totals setting, carried unchanged (the column's extra text).
  short Totais() const;
  void setTotais(short v);
  // Object name (the column's filter text).
  QString nome() const;
  void setNome(const QString& v);
  // Name of the data field shown (the column's default value), blanks trimmed both ways.
  QString CampoNome() const;
  void setCampoNome(const QString& v);
  // 0 top, 1 middle, 2 bottom (the column's title alignment).
  short AlignVertical() const;
  void setAlignVertical(short v);
  // 0 left, 1 right, 2 centre (the column's data alignment).
  short AlignHorizontal() const;
  void setAlignHorizontal(short v);
  qx::grid::OleColor CorFundo() const;
  void setCorFundo(qx::grid::OleColor v);
  qx::grid::OleColor Cor() const;
  void setCor(qx::grid::OleColor v);
  QString Formato() const;
  void setFormato(const QString& v);
  bool LetraBold() const;
  void setLetraBold(bool v);
  short LetraCharset() const;
  void setLetraCharset(short v);
  bool LetraItalic() const;
  void setLetraItalic(bool v);
  QString LetraName() const;
  void setLetraName(const QString& v);
  qx::vb::Currency LetraSize() const;
  void setLetraSize(qx::vb::Currency v);
  bool LetraStrikethru() const;
  void setLetraStrikethru(bool v);
  bool LetraUnderline() const;
  void setLetraUnderline(bool v);
  // Number of the section the object lies in, 0 to 10 (the column's group value format).
  short Seccao() const;
  void setSeccao(short v);
  // Text rotation in degrees.
  short Rotacao() const;
  void setRotacao(short v);
  // Caption text (the column's title).
  QString Texto() const;
  void setTexto(const QString& v);
  // 0 label, 1 picture, 2 data field.
  short Tipo() const;
  void setTipo(short v);
  // Visibility rule 0 to 17.
  short Visivel() const;
  void setVisivel(short v);
  // Contour drawn (the column's visible flag).
  bool TemBorders() const;
  void setTemBorders(bool v);
  bool TemImagem() const;
  void setTemImagem(bool v);
  bool AjustaImagem() const;
  void setAjustaImagem(bool v);
  // Twips.
  float Esquerda() const;
  void setEsquerda(float v);
  float Largura() const;
  void setLargura(float v);
  float Altura() const;
  void setAltura(float v);
  float Topo() const;
  void setTopo(float v);

private:
  void GravarPropriedadeCampo(short iProp, const QString& propriedade, const QVariant& vProp);
  QVariant LerPropriedadeCampo(short iProp) const;
  short lerCodigo(short iProp) const;
  bool lerFlag(short iProp) const;
  float lerMedida(short iProp) const;

  short m_TypeObj = 0;
};
