#pragma once
// One element of a listing's page as the page designer shows it: a fixed text, a data field or a
// picture, possibly a line, a total or a special element, possibly with a barcode.
//
// The element keeps the design surface faithful to itself: a property with a visible form acts at
// once on the bound controls, and while they are bound reading it returns the control's current
// value (what the user did to a control directly is what the element reports and what is saved).
// The label (Objecto), the frame (Bordas) and the picture (Imagem) are bound together; a bound
// label means the other two are bound too. The barcode control (Etiqueta) is optional.
//
// A barcode control that refuses a barcode setting or a text makes the element show the control's
// reason in a message box; the element stays usable.

#include <QString>

#include "listings/model/ControlosDesenho.h"
#include "platform/grid/GridTypes.h"

class cls2004ListaElemento {
public:
  // Kinds (Tipo).
  enum { TipoEtiqueta = 0, TipoImagem = 1, TipoCampo = 2 };

  bool SaltoPagina() const { return m_SaltoPagina; }
  void setSaltoPagina(bool v) { m_SaltoPagina = v; }
  // Barcode turned by 0, 90, 180 or 270 degrees (0 to 3; other values become 0).
  short PosBar() const;
  void setPosBar(short v);
  bool ShowDesc() const;
  void setShowDesc(bool v);
  bool MatchFrame() const;
  void setMatchFrame(bool v);
  // Width of the narrowest bar, millimetres.
  float DimX() const;
  void setDimX(float v);
  bool CheckDigit() const;
  void setCheckDigit(bool v);
  bool C39Ascii() const;
  void setC39Ascii(bool v);
  bool C128User() const;
  void setC128User(bool v);
  // Height of the bars, millimetres.
  float BarHeight() const;
  void setBarHeight(float v);
  // Symbology 0 to 14 (other values become 0).
  short BarType() const;
  void setBarType(short v);
  bool Linha() const { return m_Linha; }
  void setLinha(bool v) { m_Linha = v; }
  // 0 "Nenhum", 1 "Grande Total", 2 "Total Páginas", 3 "Sub Total", 4 "Contador Páginas".
  short TotaisTipo() const { return m_TotaisTipo; }
  void setTotaisTipo(short v) { m_TotaisTipo = v; }
  // 0 "Nenhum", 1 "Grupo", 2 "Total".
  short TotaisResumo() const { return m_TotaisResumo; }
  void setTotaisResumo(short v) { m_TotaisResumo = v; }
  // 0 "Nenhum", 1 to 3 the group.
  short TotaisGrupo() const { return m_TotaisGrupo; }
  void setTotaisGrupo(short v) { m_TotaisGrupo = v; }
  // 0 "Somar", 1 "Média", 2 "Contar", 3 "Mínimo", 4 "Máximo".
  short TotaisFuncao() const { return m_TotaisFuncao; }
  void setTotaisFuncao(short v) { m_TotaisFuncao = v; }
  bool Extenso() const { return m_Extenso; }
  void setExtenso(bool v) { m_Extenso = v; }
  bool Especial() const { return m_Especial; }
  void setEspecial(bool v) { m_Especial = v; }
  QString TextoSQL() const { return m_TextoSQL; }
  void setTextoSQL(const QString& v) { m_TextoSQL = v; }
  bool Totais() const { return m_Totais; }
  void setTotais(bool v) { m_Totais = v; }
  // Transparent background (the label's BackStyle 0); needs the label bound.
  bool Transparente() const { return m_Transparente; }
  void setTransparente(bool v);
  // 0 fixed text, 1 picture, 2 data field; follows whichever of TemImagem and campo was set last.
  short Tipo() const { return m_Tipo; }
  bool TemImagem() const { return m_TemImagem; }
  void setTemImagem(bool v);
  IControloImagem* Imagem() const { return m_Imagem; }
  void setImagem(IControloImagem* v) { m_Imagem = v; }
  // Path of the picture file last given; setting it loads the picture into the image (needs the
  // image and the label bound). A file that cannot be loaded hides the image and clears TemImagem,
  // silently.
  QString ImageFile() const { return m_ImageFile; }
  void setImageFile(const QString& v);
  bool AjustaImagem() const;
  void setAjustaImagem(bool v);
  short Rotacao() const { return m_Rotacao; }
  void setRotacao(short v) { m_Rotacao = v; }
  // When the element prints, 0 to 17.
  short Visivel() const { return m_Visivel; }
  void setVisivel(short v) { m_Visivel = v; }
  // Name of the data field shown.
  QString campo() const { return m_campo; }
  void setCampo(const QString& v);
  qx::grid::OleColor CorFundo() const;
  void setCorFundo(qx::grid::OleColor v);
  // Section number 0 to 10 of the element's band.
  short Posicao() const { return m_Posicao; }
  void setPosicao(short v) { m_Posicao = v; }
  bool TemBorders() const;
  void setTemBorders(bool v);
  // 0 top, 1 centred, 2 bottom.
  short alignVert() const { return m_alignVert; }
  void setAlignVert(short v);
  // 0 left, 1 right, 2 centred.
  short alignHoriz() const;
  void setAlignHoriz(short v);
  // The element's name (the frame's Tag).
  QString nome() const;
  void setNome(const QString& v);
  QString Formato() const { return m_Formato; }
  void setFormato(const QString& v) { m_Formato = v; }
  // The element's text; for a barcode, the data encoded.
  QString Texto() const;
  void setTexto(const QString& v);
  IControloForma* Bordas() const { return m_Bordas; }
  void setBordas(IControloForma* v) { m_Bordas = v; }
  IControloEtiqueta* Objecto() const { return m_Objecto; }
  void setObjecto(IControloEtiqueta* v) { m_Objecto = v; }
  qx::grid::OleColor Cor() const;
  void setCor(qx::grid::OleColor v);
  qx::grid::FontSpec Letra() const;
  void setLetra(const qx::grid::FontSpec& v);
  float Largura() const;
  void setLargura(float v);
  float Altura() const;
  void setAltura(float v);
  float Topo() const;
  void setTopo(float v);
  float Esquerda() const;
  void setEsquerda(float v);
  // The barcode control, or none.
  IControloCodigoBarras* Etiqueta() const { return m_Etiqueta; }
  void setEtiqueta(IControloCodigoBarras* v) { m_Etiqueta = v; }
  bool EtiquetaAssociada() const { return m_Etiqueta != nullptr; }

private:
  enum class Lado { Esquerda, Topo, Largura, Altura };
  void setGeometria(Lado lado, float v);
  IControloForma& forma() const;
  IControloImagem& imagem() const;
  void ajustarImagemAoElemento();
  // Writes a barcode setting: true when no control is bound or it took the value; false (after
  // showing the control's reason) when it refused it.
  template <typename F> bool escreverCodigoBarras(F&& escrever);

  float m_Esquerda = 0, m_Topo = 0, m_Altura = 0, m_Largura = 0;
  qx::grid::FontSpec m_Letra{.name = QString(), .size = 0};  // no font until one is given
  qx::grid::OleColor m_Cor = 0;
  IControloEtiqueta* m_Objecto = nullptr;
  IControloForma* m_Bordas = nullptr;
  QString m_Texto, m_Formato, m_nome;
  short m_alignHoriz = 0, m_alignVert = 0;
  bool m_TemBorders = false;
  short m_Posicao = 0;
  qx::grid::OleColor m_CorFundo = 0;
  QString m_campo;
  short m_Visivel = 0, m_Rotacao = 0;
  bool m_AjustaImagem = false;
  QString m_ImageFile;
  IControloImagem* m_Imagem = nullptr;
  bool m_TemImagem = false;
  short m_Tipo = TipoEtiqueta;
  bool m_Totais = false, m_Transparente = false, m_Especial = false;
  QString m_TextoSQL;
  bool m_Extenso = false;
  short m_TotaisFuncao = 0, m_TotaisGrupo = 0, m_TotaisResumo = 0, m_TotaisTipo = 0;
  bool m_Linha = false;
  IControloCodigoBarras* m_Etiqueta = nullptr;
  short m_BarType = 0;
  float m_BarHeight = 0;
  bool m_C128User = false, m_C39Ascii = false, m_CheckDigit = false;
  float m_DimX = 0;
  bool m_MatchFrame = false, m_ShowDesc = false;
  short m_PosBar = 0;
  bool m_SaltoPagina = false;
};
