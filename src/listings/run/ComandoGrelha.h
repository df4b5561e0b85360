#pragma once
// The statement of a grid listing's result grid: its cleaning after the macro commands are removed,
// the words of the statement's own level, and the conditions the grid's set-up joins to it (the
// view's filter, the date period of the window tags).
//
// The statement's clauses are found at its own level (QX2004RotinasBase::PalavrasExteriores:
// outside quoted texts and names, comments and parentheses), so that a column ORDERNO, a text
// 'Border', a name SOMEWHERE or a sub-query's WHERE or ORDER BY is never taken for one of them.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace ComandoGrelha {

// (alias, expression) pairs of the statement's select list, upper case, the expression in brackets.
using MapaAlias = QList<QPair<QString, QString>>;

// The statement on one line, its comments blanks too, as the grid report reads its statement
// (QX2004RotinasBase::SQLNumaLinha; the length stays). The statement keeps its ORDER BY: the
// grid's conditions are joined before it, and the grid shows the rows in the statement's order until
// a view sorts them.
void LimparComandoSQL(QString& sql);

// True when the statement joins SELECTs with UNION, EXCEPT or INTERSECT at its own level. The grid
// then reads its rows through a derived table, and the conditions name the result's columns.
bool TabelaDerivada(const QString& sql);

// What the grid's set-up asks of the rows besides the statement: the view's filter (" ( … ) ", on
// the grid's columns, an aliased column by its expression) and the date period on one column.
struct Condicoes {
  QString Filtro;
  bool Periodo = false;
  QString CampoData;  // the column as the window tags name it: an alias, a column or an expression
  QDate Inicio, Fim;
};

// The statement the grid opens: every condition holds for every row, whatever the statement's own
// clauses. The statement's own conditions keep to themselves in brackets ("WHERE (A OR B) AND …").
//  - One SELECT: the period joins its WHERE; the filter joins its WHERE too, or its HAVING when it
//    groups (GROUP BY or HAVING), since a grid column of a grouped statement is a grouped
//    expression or a total. A clause it lacks is written before the clauses that follow it (GROUP
//    BY, HAVING, ORDER BY, OPTION). A period column named by an alias is written as the alias's
//    expression, which is what the server knows in a WHERE.
//  - SELECTs joined by UNION, EXCEPT or INTERSECT (TabelaDerivada): "SELECT * FROM ( … ) AS
//    QXGRELHA WHERE …", then the statement's ORDER BY (which names the result's columns); an
//    expression of the alias map in the conditions becomes its alias, and a period column named
//    with its table ("D.DataDoc") its own name.
QString JuntarCondicoes(const QString& sql, const Condicoes& condicoes, const MapaAlias& mapa);

// The condition of a date period on a column: " ( col >= 'yyyy-MM-dd' AND col <= 'yyyy-MM-dd' ) ".
QString CondicaoPeriodo(const QString& campo, const QDate& inicio, const QDate& fim);

// The name of a result column in a condition outside the statement: "([name])", "]" doubled.
QString ColunaExterior(const QString& nome);

} // namespace ComandoGrelha
