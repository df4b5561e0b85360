/*
 * Converts a column's filter condition between its stored text and its fields, and turns it into
 * SQL. Montar writes the text that Ler takes apart again; Peca then builds the SQL piece from the
 * operator and values, around a name such as NomeSQL gives. The functions keep no state between
 * calls, so the operator codes, which are positions in the Operadores list, must stay in step with
 * the cases in Peca.
 */
#include "gridviews/FiltroColuna.h"

#include <QRegularExpression>

#include "common/QX2004RotinasBase_SQL.h"
#include "gridviews/ConvencoesGrelha.h"
#include "platform/grid/GridLayout.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

using qx::vb::Trim;

namespace FiltroColuna {

namespace {

const QChar CR(13);

// The number a text begins with, rounded to 16 bits (an overflow fails the reading).
short numero(const QString& texto) { return qx::vb::CInt(qx::vb::Val(texto)); }

} // namespace

const QStringList& Operadores() {
  static const QStringList lista{
      QStringLiteral("No Intervalo "),     QStringLiteral("Contem "),           QStringLiteral("Iqual a "),
      QStringLiteral("Maior ou Iqual a "), QStringLiteral("Menor ou Iqual a "), QStringLiteral("Maior do que "),
      QStringLiteral("Menor do que "),     QStringLiteral("Diferente de "),     QStringLiteral("Fora do Intervalo "),
      QStringLiteral("Não Contem ")};
  return lista;
}

Leitura Ler(const QString& texto, Condicao& c) {
  if (Trim(texto).isEmpty() || !texto.startsWith(QLatin1Char('('))) return Leitura::Nenhuma;
  // Each search starts after the previous separator, and a -1 is passed down the chain, so one
  // check of fim covers a gap at any point. The closing parenthesis is sought after the fourth
  // separator, which lets the value and the limit contain one.
  const qsizetype s1 = texto.indexOf(CR, 1);
  const qsizetype s2 = s1 < 0 ? -1 : texto.indexOf(CR, s1 + 1);
  const qsizetype s3 = s2 < 0 ? -1 : texto.indexOf(CR, s2 + 1);
  const qsizetype s4 = s3 < 0 ? -1 : texto.indexOf(CR, s3 + 1);
  const qsizetype fim = s4 < 0 ? -1 : texto.indexOf(QLatin1Char(')'), s4 + 1);
  if (fim < 0) return Leitura::Malformada;
  try {
    // Filled aside and copied at the end: when a number does not fit, the caller's condition stays
    // as it was.
    Condicao lida;
    lida.slot = numero(texto.mid(1, s1 - 1));
    lida.operador = numero(texto.mid(s1 + 1, s2 - s1 - 1));
    lida.valor = texto.mid(s2 + 1, s3 - s2 - 1);
    lida.limite = texto.mid(s3 + 1, s4 - s3 - 1);
    lida.eOu = numero(texto.mid(s4 + 1, fim - s4 - 1));
    c = lida;
    return Leitura::Lida;
  } catch (...) {
    return Leitura::Malformada;
  }
}

QString Montar(short slot, short operador, const QString& valor, const QString& limite, short eOu) {
  if (slot < 1 || slot > 4) return {};
  return QLatin1Char('(') + QString::number(slot) + CR + QString::number(operador) + CR + Trim(valor) + CR + limite +
         CR + QString::number(eOu) + QLatin1Char(')');
}

QString FormatarValor(const QString& valor, int tipoDados) {
  static const QRegularExpression simples(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
  // With the number type, -12.5 is written bare, while 12,5 or 1e3 fails the pattern and becomes a
  // text literal.
  if (tipoDados == qx::grid::DataTypeNumber && simples.match(valor).hasMatch()) return valor;
  return QX2004RotinasBase::FormatarTextoSQL(valor);
}

QString NomeSQL(const qx::grid::GridColumn& coluna) {
  const QVariant omissao = coluna.DefaultValue();
  const QString texto = ConvencoesGrelha::Texto(omissao);
  const QString qualificador = Trim(texto);
  // With data field Nome, a blank default gives Nome, T gives T.Nome, and (A+B) is returned as it
  // stands.
  if (qualificador.isEmpty()) return Trim(coluna.DataField());
  if (qualificador.startsWith(QLatin1Char('('))) return qualificador;
  return Trim(texto + QLatin1Char('.') + coluna.DataField());
}

QString Peca(const QString& nome, int operador, const QString& valorDado, const QString& limiteDado, int tipoDados) {
  const QString valor = Trim(valorDado), limite = Trim(limiteDado);
  const QString N = nome;
  const QString V = FormatarValor(valor, tipoDados);
  const QString L = FormatarValor(limite, tipoDados);
  // The typed text inside a pattern: apostrophes as acute accents, "%" and "_" keeping their meaning.
  const QString T = QString(valor).replace(QLatin1Char('\''), QChar(0x00B4));
  auto simples = [&](const char* op) {
    return QLatin1Char(' ') + N + QLatin1Char(' ') + QLatin1String(op) + QLatin1Char(' ') + V + QLatin1Char(' ');
  };
  auto intervalo = [&](const char* menor, const char* maior, const char* junta) -> QString {
    // One filled end is enough: operator 0 with 5 and 10 gives N >= 5 AND N <= 10, with 5 alone N
    // >= 5, and with 10 alone N <= 10, each in parentheses so that it can be combined with other
    // conditions.
    if (valor.isEmpty() && limite.isEmpty()) return {};
    const QString baixo = QStringLiteral("( ") + N + QLatin1Char(' ') + QLatin1String(menor) + QLatin1Char(' ') + V +
                          QLatin1Char(' ');
    const QString alto = QLatin1Char(' ') + N + QLatin1Char(' ') + QLatin1String(maior) + QLatin1Char(' ') + L +
                         QLatin1Char(' ');
    if (!valor.isEmpty() && !limite.isEmpty()) return baixo + QLatin1String(junta) + alto + QStringLiteral(" ) ");
    if (!valor.isEmpty()) return baixo + QStringLiteral(" ) ");
    return QStringLiteral(" ( ") + alto + QStringLiteral(" ) ");
  };
  // The two range operators are settled first because they accept a blank value when the limit is
  // filled; the blank test below would drop them.
  switch (operador) {
  case 0: return intervalo(">=", "<=", " AND ");
  case 8: return intervalo("<", ">", " OR ");
  default: break;
  }
  if (valor.isEmpty()) return {};
  switch (operador) {
  case 1: return QLatin1Char(' ') + N + QStringLiteral(" LIKE '%") + T + QStringLiteral("%' ");
  case 2: return simples("=");
  case 3: return simples(">=");
  case 4: return simples("<=");
  case 5: return simples(">");
  case 6: return simples("<");
  case 7: return simples("<>");
  case 9: return QLatin1Char(' ') + N + QStringLiteral(" NOT LIKE '%") + T + QStringLiteral("%' ");
  default: return {};
  }
}

} // namespace FiltroColuna
