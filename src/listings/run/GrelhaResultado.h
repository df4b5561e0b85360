#pragma once
// The result grid of a grid listing run (GridEX1 of the grid run window): the run's statement
// prepared for the grid (cleaned, its alias map built), the grid's set-up (the statement with the
// view's filter and the date period opened in an updatable record set on the window's connection and
// bound to the grid, each column's SQL expression and editing by its name, the saved view or the
// default view, the hidden columns), the grid's events (sorting by a title click, groups, printed
// page numbers, Esc), and an edited row written at once, then checked by the rules when rules are
// loaded.
//
// Columns whose data field begins (in any case) with EDT_TX_ are edited in a text box, EDT_CK_ as a
// check box (True or False handed to the record set), EDT_DT_ with a calendar (a date, or its
// "yyyy-MM-dd" text in a text column); every other column is read-only, and no row is added or
// deleted. The record set writes the base table and column of the cell, finding the row by its key
// and refusing it when it changed meanwhile; a refused edit keeps the typed value until it is
// corrected or cancelled (Esc).
//
// The isolated grid run window uses the same grid without window tags: no period, no hidden
// columns, no editing and no rules.
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

#include "platform/grid/GridControl.h"

class cls06Regra;
class cls2004ViewGrelha;
class EtiquetasJanela;
namespace qx::db {
class Connection;
class Recordset;
}

class GrelhaResultado : public QObject {
  Q_OBJECT
public:
  explicit GrelhaResultado(qx::grid::GridControl* grelha, QObject* parent = nullptr);
  ~GrelhaResultado() override;

  // ---- what the window gives it
  qx::db::Connection* AdoCn = nullptr;
  // The run's view controller; none before the first run.
  cls2004ViewGrelha* Vista = nullptr;
  // The window tags; none in the isolated window (then nothing is edited, hidden or limited to a period).
  const EtiquetasJanela* Etiquetas = nullptr;
  // The rules after an edit; none in the isolated window.
  cls06Regra* Regras = nullptr;
  // The listing's title and reference group, printed by the default view.
  QString Titulo, Referente;

  // ---- the run's statement
  // The final statement of the last run, cleaned: the base of every set-up until the next run.
  QString SQLExecutar;
  // (alias, expression) of the statement's select list, upper case, the expression in brackets.
  QList<QPair<QString, QString>> MapaAlias;
  short NumAlias() const { return short(MapaAlias.size()); }

  // The statement on one line, its comments blanks too (ComandoGrelha::LimparComandoSQL); it keeps
  // its ORDER BY, so the grid shows its rows in the statement's order until a view sorts them.
  static void LimparComandoSQL(QString& sql);
  // Rebuilds the alias map; a failure shows "Falha ao construir as alias do Comando SQL" and keeps
  // the pairs found so far.
  void ConstruirAlias(const QString& sql);
  // The expression of an alias (trimmed, any case); empty when none.
  QString ExpressaoAlias(const QString& nome) const;

  // Sets the grid up. bInicial True applies the controller's view (after a run or a change of
  // view); False gives the grid back the layout it had (a refresh, after the filter dialog). A
  // failure shows "Comando SQL inválido." with the statement in the error window; the grid keeps the
  // rows it had. True when the statement was opened.
  bool InicializaGrelha(bool bInicial);
  // The SQL the last set-up opened (the view's filter and the period joined); empty before.
  QString SQLAberto() const;

  // The value of a column (by key) in the grid's current row; empty text when the column does not
  // exist or the value cannot be read.
  QVariant ValorColuna(const QString& chave);

  qx::grid::GridControl* Grelha() const { return m_grelha; }
  qx::db::Recordset* Recordset() const { return m_rs.get(); }
  // Forgets the record set (the window closes its connection after this).
  void Libertar();

signals:
  // Esc in the grid with no edit to cancel: the window closes.
  void Fechar();

private:
  void CliqueCabecalho(int coluna);
  void CliqueGrupo(int posicao);
  void MudancaGrupos(int coluna, int accao);
  void PaginaImpressa(int pagina, int paginas);
  void Tecla(int& tecla, Qt::KeyboardModifiers modificadores);
  void FimEdicao(int coluna);
  void ExecutarRegras();
  void VistaPadrao();
  void EsconderColunas();

  QPointer<qx::grid::GridControl> m_grelha;
  std::unique_ptr<qx::db::Recordset> m_rs;
};
