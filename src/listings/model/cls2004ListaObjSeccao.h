#pragma once
// The accessor of one stored report section of a page design: column "E" & n and style "F" & n of
// the design grid, n = section number + 1 (1 to 11). Besides the section's own settings every
// section column carries the page settings (margins, page width, orientation); the report builder
// takes them from column 2.
//
// The section flags text (the column's list text) has 16 characters: 1 SaltoPagina, 2 Colunas,
// 3 DirColunas, 4 SaltoColuna, 5 MaterJunto, 6 JuntoCom, 7 Repetir, 8 Seguidos, 9-12 NumColunas
// ("0000"), 13-16 blanks. One-character codes take 0 to 9 and NumColunas 0 to 9999: other values
// are refused with error 380 naming the property, and no flag moves.

#include <QString>

#include "listings/model/AcessorColunaDesenho.h"

class cls2004ListaObjSeccao : public AcessorColunaDesenho {
public:
  // 0 portrait ("Vertical"), 1 landscape ("Horizontal") (the column's default value).
  short Orientacao() const;
  void setOrientacao(short v);
  // Bottom page margin, twips (the column's title).
  float Inferior() const;
  void setInferior(float v);
  // The design grid (set only).
  void setGrelha(qx::grid::GridLayout* v) { AcessorColunaDesenho::setGrelha(v); }
  bool Seguidos() const;
  void setSeguidos(bool v);
  // 0 "Não", 1 "Todas Páginas", 2 "Todas as Colunas", 3 "Sempre", 4 "Mesmo sem Detalhes".
  short Repetir() const;
  void setRepetir(short v);
  // 0 "Não", 1 "1º Detalhe", 2 "Todos".
  short JuntoCom() const;
  void setJuntoCom(short v);
  bool MaterJunto() const;
  void setMaterJunto(bool v);
  // Group field of a group header (the column's description).
  QString campo() const;
  void setCampo(const QString& v);
  // 0 "Nenhuma", 1 "Antes", 2 "Depois", 3 "Antes e Depois".
  short SaltoColuna() const;
  void setSaltoColuna(short v);
  // Spacing between columns, twips (the column's width).
  short EspColunas() const;
  void setEspColunas(short v);
  // 0 "Baixo/Direita", 1 "Direita/Baixo".
  short DirColunas() const;
  void setDirColunas(short v);
  // Writing it leaves a flags text of 12 characters; the next flag written restores 16.
  short NumColunas() const;
  void setNumColunas(short v);
  bool Colunas() const;
  void setColunas(bool v);
  // The section shown (the column's visible flag).
  bool Visivel() const;
  void setVisivel(bool v);
  // 0 "Nenhum", 1 "Antes", 2 "Depois", 3 "Antes e Depois".
  short SaltoPagina() const;
  void setSaltoPagina(short v);
  bool PodeCrescer() const;
  void setPodeCrescer(bool v);
  short Seccao() const;
  void setSeccao(short v);
  // Left page margin, page width, section height and top page margin, twips. Reading them never
  // fails: a column whose dimension text cannot be read gives 0.
  float Esquerda() const;
  void setEsquerda(float v);
  float Largura() const;
  void setLargura(float v);
  float Altura() const;
  void setAltura(float v);
  float Topo() const;
  void setTopo(float v);

private:
  void LerDimensoesCampo() const;
  void GravarPropriedadeCampo(short iProp, const QString& propriedade, const QVariant& vProp);
  QVariant LerPropriedadeCampo(short iProp) const;
};
