#pragma once
// The print-time rules of a page-design listing on plain inputs: special codes ("$E", "$RL" ...),
// SQL look-ups with the look-up values ![A] to ![E], field operators, amounts in words, and the
// readings of a control's text as a number. The report of a listing (ar2004ListaNewCfg), the
// formula tester and the earlier report builder all print through these, so a design prints the
// same wherever it runs.
//
// None of them shows a message: a failing code or look-up gives "#Erro#", a failing operator step
// leaves the value as it was.

#include <QString>
#include <QVariant>

#include "platform/vb/Currency.h"

class cls2004ListaProp;
namespace qx::db {
class Connection;
}

namespace RegrasListagem {

// What a failing special code or look-up prints.
inline const QString TextoErro = QStringLiteral("#Erro#");

// The look-up values of the detail record formatted last: ![A] to ![C] from "IdCtr1" to "IdCtr3",
// ![D] and ![E] from "TxtCtr1" and "TxtCtr2".
struct VariaveisSQL {
  qint32 A = 0, B = 0, C = 0;
  QString D, E;
};

// The two rule sets: the page designer's report, and the earlier designer's report, which knows the
// code TE (the telephones, as T), has no B or H operator, and spaces V, X and F by one with the whole
// argument as mask (X spacing out the value, not the text).
enum class Variante { Actual, Anterior };

// What the special codes read besides the program-wide values (company, user, working year and
// date): the listing's properties, title and parameter summary.
struct ContextoCodigos {
  const cls2004ListaProp* Propriedades = nullptr;
  QString TituloMapa;
  QString Parametros;
  Variante Regras = Variante::Actual;
};

// A label's special text worked out: "$" and a code gives the code's value (a text, a number or a
// date; an unknown code gives ""); any other text is an SQL look-up run on `cn` with the look-up
// values put in, its first column joined row by row (by " <format> " when the format text is set,
// else by a carriage return). "#Erro#" when anything fails.
QVariant AvaliarCodigo(const QString& textoEspecial, const QString& formato, const ContextoCodigos& contexto,
                       qx::db::Connection* cn, const VariaveisSQL& variaveis);

// The value of one special code (the text after "$", already upper-cased). Throws when a source is
// missing (no listing properties for a listing code).
QVariant CodigoEspecial(const QString& codigo, const ContextoCodigos& contexto);

// The look-up values put into a look-up's text: every ![A] to ![E], in any case, in one pass from the
// left, so a value put in is never searched again (a data text holding a marker cannot open a quote
// of another value). ![A] to ![C] as whole numbers, ![D] and ![E] as SQL text literals.
QString SubstituirVariaveis(const QString& sql, const VariaveisSQL& variaveis);

// A field operator (its operation text as the design holds it) applied to a field's value (a
// number) and text: * / - + > < S D E I B C V X F H, in either case. An empty or
// unknown operator gives the value; a failing step leaves it unchanged.
QVariant AplicarOperacao(const QString& operacao, const QVariant& valor, const QString& texto,
                         Variante regras = Variante::Actual);

// An amount in words by a design's words text ("EUROS", "DOLARES;centavos;*" ...); a words text
// that names no hundredths word gets "cêntimos".
QString ValorPorExtenso(qx::vb::Currency valor, const QString& especificacao);

// A control's text read as this system writes numbers (the first comma a decimal point, then its
// leading number); 0 when it holds none or one beyond the fixed-point range.
qx::vb::Currency NumeroTexto(const QString& texto);
// The same rounded to a whole number, halves to the even neighbour; 0 beyond 32 bits.
qint32 InteiroTexto(const QString& texto);
// A control's text read with the locale's decimal separator, rounded to a whole number, halves to
// the even neighbour; 0 beyond 32 bits.
qint32 InteiroLocal(const QString& texto);

// A value as a fixed-point amount (numbers, and texts that read as numbers); throws Type mismatch
// for anything else (the text "#Erro#" among them).
qx::vb::Currency ValorMonetario(const QVariant& valor);

} // namespace RegrasListagem
