#pragma once
// One of the eleven bands of a listing's page as the page designer shows it. The band's name,
// height and visibility live in the bound band control (so the surface always shows them) and its
// number is the control's index; every other setting is held here.
//
// Sections by number: 0 report header, 1 page header, 2-4 group headers 1-3, 5 detail, 6-8 group
// footers 3-1, 9 page footer, 10 report footer.

#include <QString>

#include "listings/model/ControlosDesenho.h"

class cls2004ListaSeccao {
public:
  // Columns the section prints in.
  short NumeroColunas() const { return m_NumeroColunas; }
  void setNumeroColunas(short v) { m_NumeroColunas = v; }
  // The section number: the bound control's index, read anew on each call.
  int Numero() const;
  // The name (the control's tool-tip text).
  QString nome() const;
  void setNome(const QString& v);
  // The bound band control (owned by the designer).
  IControloBanda* Objecto() const { return m_Objecto; }
  void setObjecto(IControloBanda* v) { m_Objecto = v; }
  bool Seguidos() const { return m_Seguidos; }
  void setSeguidos(bool v) { m_Seguidos = v; }
  // 0 "Não", 1 "Todas Páginas", 2 "Todas as Colunas", 3 "Sempre", 4 "Mesmo sem Detalhes".
  short Repetir() const { return m_Repetir; }
  void setRepetir(short v) { m_Repetir = v; }
  // 0 "Não", 1 "1º Detalhe", 2 "Todos".
  short GrupoJunto() const { return m_GrupoJunto; }
  void setGrupoJunto(short v) { m_GrupoJunto = v; }
  bool ManterJunto() const { return m_ManterJunto; }
  void setManterJunto(bool v) { m_ManterJunto = v; }
  // Data field on which a group header breaks.
  QString campo() const { return m_campo; }
  void setCampo(const QString& v) { m_campo = v; }
  // 0 "Nenhuma", 1 "Antes", 2 "Depois", 3 "Antes e Depois".
  short SaltoColuna() const { return m_SaltoColuna; }
  void setSaltoColuna(short v) { m_SaltoColuna = v; }
  // Space between two columns, twips (keeps fractions).
  float EspacoColunas() const { return m_EspacoColunas; }
  void setEspacoColunas(float v) { m_EspacoColunas = v; }
  // 0 "Baixo/Direita", 1 "Direita/Baixo".
  short DireccaoColunas() const { return m_DireccaoColunas; }
  void setDireccaoColunas(short v) { m_DireccaoColunas = v; }
  bool Colunas() const { return m_Colunas; }
  void setColunas(bool v) { m_Colunas = v; }
  bool PodeCrescer() const { return m_PodeCrescer; }
  void setPodeCrescer(bool v) { m_PodeCrescer = v; }
  // 0 "Nenhum", 1 "Antes", 2 "Depois", 3 "Antes e Depois".
  short SaltoPagina() const { return m_SaltoPagina; }
  void setSaltoPagina(short v) { m_SaltoPagina = v; }
  // The band's height (the control's), twips.
  float Altura() const;
  void setAltura(float v);
  // The band shown and the section printed (the control's visibility).
  bool Visivel() const;
  void setVisivel(bool v);

  // Names the section after its number and gives every setting its default.
  void Incializa();

  // The name of a section number ("" outside 0 to 10).
  static QString NomeSeccao(int numero);

private:
  IControloBanda& controlo() const;

  short m_SaltoPagina = 0;
  bool m_PodeCrescer = false;
  bool m_Colunas = false;
  short m_DireccaoColunas = 0;
  float m_EspacoColunas = 0;
  short m_SaltoColuna = 0;
  QString m_campo;
  bool m_ManterJunto = false;
  short m_GrupoJunto = 0;
  short m_Repetir = 0;
  bool m_Seguidos = false;
  IControloBanda* m_Objecto = nullptr;
  short m_NumeroColunas = 0;
};
