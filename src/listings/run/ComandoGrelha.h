#pragma once
// The statement of a grid listing's result grid: its cleaning after the macro commands are removed,
// the words of the statement's own level, and the conditions the grid's set-up joins to it (the
// view's filter, the date period of the window tags).
//
// "The statement's own level" is what stands outside quoted texts ('…', "…" and […], the closing
// character doubled inside), comments ("--" to the end of the line, "/* … */") and parentheses, so
// that a column ORDERNO, a text 'Border', a name SOMEWHERE or a sub-query's WHERE or ORDER BY is
// never taken for a clause of the statement itself.
#include <QDate>
#include <QString>
#include <QStringList>

namespace ComandoGrelha {

// Every carriage return and line feed becomes a blank (the length stays), and the text is cut
// before the statement's own ORDER BY (the grid orders its rows itself); without one it stays whole.
void LimparComandoSQL(QString& sql);

// The position (from 0) where the words stand in a row at the statement's own level, each a whole
// word (compared without regard to case) and separated by blanks or line breaks; the first such
// place, -1 when there is none.
qsizetype PalavrasExteriores(const QString& sql, const QStringList& palavras);

// The statement followed by " WHERE " and the condition when it has no WHERE of its own, else by
// " AND " and the condition.
QString JuntarCondicao(const QString& sql, const QString& condicao);

// The condition of a date period on a column: " ( col >= 'yyyy-MM-dd' AND col <= 'yyyy-MM-dd' ) ".
QString CondicaoPeriodo(const QString& campo, const QDate& inicio, const QDate& fim);

} // namespace ComandoGrelha
