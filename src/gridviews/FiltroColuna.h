#pragma once
// The filter condition of a grid column (FiltroColuna), kept in the column's tag and so inside the
// grid's layout string: "(" slot CR operator CR value CR limit CR and/or ")", CR being character 13.
// The slot (1 to 4) orders the conditions and names the filter dialog's row; the value is stored
// trimmed, the limit as typed; and/or is 0 AND, 1 OR, -1 for slot 1. The ten operators and the SQL
// each one writes are here, with the column's name in SQL and how values become literals.

#include <QString>
#include <QStringList>

namespace qx::grid {
class GridColumn;
}

namespace FiltroColuna {

// The captions of the filter dialog's operator list; the position is the operator's code.
const QStringList& Operadores();

struct Condicao {
  short slot = 0;
  short operador = 0;
  QString valor;
  QString limite;
  short eOu = 0;
};

enum class Leitura {
  Nenhuma,     // empty, or not beginning with "(": the column holds no condition
  Lida,
  Malformada,  // a separator or the closing ")" missing, or a number beyond 16 bits
};

// Reads a condition text (no message of its own).
Leitura Ler(const QString& texto, Condicao& condicao);

// The condition text; empty when the slot is below 1 or above 4. The value is trimmed, the limit kept.
QString Montar(short slot, short operador, const QString& valor, const QString& limite, short eOu);

// A value as an SQL literal: bare for the number data type (2) when it is a plain number (an optional
// minus sign, digits, at most one decimal point between digits); otherwise a text literal
// (QX2004RotinasBase::FormatarTextoSQL).
QString FormatarValor(const QString& valor, int tipoDados);

// The column's name in SQL: a default value beginning with "(" is an expression and is the name;
// another non-blank default value is a qualifier, joined to the data field with "."; without a
// default value, the data field. Trimmed.
QString NomeSQL(const qx::grid::GridColumn& coluna);

// The piece of SQL of one condition on the name `nome`; empty when the condition is not taken (its
// value, or for the two range operators both value and limit, blank; an operator outside 0 to 9).
QString Peca(const QString& nome, int operador, const QString& valor, const QString& limite, int tipoDados);

} // namespace FiltroColuna
