#pragma once
// The grid report: prints what a data grid shows without a listing design (its visible columns in
// display order with their captions, widths, alignments, formats, value lists and check boxes, up to
// four group levels, its sort keys, totals, titles and print options), reading the grid's SQL again
// in the order of its groups and sort keys.
//
// A host hands it the grid just before it creates it: the SQL in Principal::SQLImpressaoGrelha, the
// layout in the carrier (qx::grid::CarrierLayout()) and, where another window may have changed the
// current connection string, its data's connection string in Principal::StrLigacaoGrelha. The report
// takes its own copies of the three when it is created, so a report laid out again later (a page
// set-up in the viewer) prints the same grid from the same database whatever the carrier holds then.
// It builds itself when the engine initialises its data, and formats its group lines, value lists,
// pictures and red rows while it is laid out.

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include "platform/grid/GridLayout.h"
#include "platform/report/Report.h"

class ar2004Mapas : public qx::report::Report {
public:
  ar2004Mapas();
  ~ar2004Mapas() override;

  // Sets the report's printer (blank: the system's current printer) and builds the whole report.
  // With Principal::ImpressoraFixa the report keeps its printer and the variable receives its name.
  void setPrinterDevice(QString& sDevice);

  // ---- the text operations on the report's SQL and titles
  // The statement on one line, its comments blanks too (QX2004RotinasBase::SQLNumaLinha; the
  // length stays).
  static void LimparQuebrasLinha(QString& sql);
  // The alias table (alias, expression in brackets; both upper case) of the SELECT list.
  void ConstruirAlias(const QString& sql);
  // The pairs of the SELECT list (the text before the first " FROM "): each " AS " gives the alias
  // after it (to the next comma) and the expression before it (from the previous comma outside
  // parentheses), both upper case, the expression enclosed in brackets unless it starts with one.
  // The pairs are appended to `mapa` as they are found. The grid run window reads its result grid's
  // aliases the same way.
  static void LerAlias(const QString& sql, QList<QPair<QString, QString>>& mapa);
  bool ObterAlias(const QString& nome, QString& expressao) const;
  // The SQL name of a column from its default value (a qualifier or a bracketed expression) and
  // its data field; "-" counts as no qualifier.
  QString NomeCampoSQL(const QString& qualificador, const QString& campo) const;
  // The conditions between " WHERE " and the next " ORDER BY " or " HAVING "; the SQL is trimmed.
  static void ObterWhere(QString& sql, QString& where);
  // The title constants ![A] year, ![D] start-up date, ![S] today, ![H] time, ![U] user, ![M]
  // currency name: the first occurrence of each, in that order, without regard to case.
  static QString SubstituirConstantes(const QString& texto);
  // "(n/a)" for a blank text.
  static QString TextoOuNA(const QString& texto);
  // The report SQL: the alias table, the group levels and the ORDER BY of groups and sort keys.
  QString ConfigurarGrupos(QString& sql);
  // The column headings, the detail controls and the totals.
  void CriarColunas();

  // ---- state
  const qx::grid::GridLayout& GrelhaOrigem() const { return m_grelha; }
  QString SQLOrigem() const { return m_sql; }
  QString LigacaoOrigem() const { return m_ligacao; }
  QString OpcoesGrelha() const { return m_opcoes; }
  const QList<QPair<QString, QString>>& TabAlias() const { return m_alias; }
  short nGrupos() const { return m_nGrupos; }
  short nCamposValores() const { return m_nCamposValores; }
  bool Construido() const { return m_construido; }
  double LarguraImpressao() const { return m_largura; }

private:
  struct ParValor {
    qx::report::Control* campo = nullptr;
    qx::report::Control* imagem = nullptr;
    double esquerda = 0, largura = 0;
    int coluna = 0;  // the grid column's number (the field's tag)
  };
  void CriarDesenho();
  void Construir(QString& sDevice);
  bool Opcao(int n) const;
  void FormatarGrupo(int nivel);
  void FormatarLinha();

  qx::grid::GridLayout m_grelha;
  QString m_sql, m_ligacao, m_opcoes;
  QList<QPair<QString, QString>> m_alias;
  short m_nGrupos = 0;
  short m_nCamposValores = 0;
  double m_posX = 1;
  double m_largura = 10545;  // the design's printable width until the build computes it
  bool m_construido = false;
  QVector<ParValor> m_camposValores;
  QList<qx::report::Control*> m_controlosLinha;
  QString m_textoNivel[5];  // the group text each level printed last
  // Read on every row: kept from the build.
  qx::report::Section* m_linhas = nullptr;
  qx::report::Control* m_corLetra = nullptr;
  bool m_icones = false;
};
