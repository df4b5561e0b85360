/*
 * Turns the pieces of a listing's design into printed values, along two separate paths.
 * AvaliarCodigo works out a label's special text: after a leading "$" it asks CodigoEspecial,
 * which reads program-wide values and the listing's context, and any other text goes through
 * SubstituirVariaveis and then to the database. AplicarOperacao changes one field value by one
 * operator and needs no connection. These two catch their own failures, while CodigoEspecial and
 * ValorMonetario let exceptions reach the caller. The functions keep no state of their own between
 * calls.
 */
#include "listings/report/RegrasListagem.h"

#include <cmath>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Formatos.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "listings/model/cls2004ListaProp.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

namespace vb = qx::vb;

namespace RegrasListagem {

namespace {

// A whole number read from part of an operator's argument: its leading number, rounded half to
// even, 16 bits (beyond them the step fails).
qint16 NumeroArgumento(const QString& texto) { return vb::CInt(vb::Val(texto)); }

// The value given to an operator as a fixed-point number; throws when it is none.
vb::Currency ComoMoeda(const QVariant& v) {
  // A value that is already fixed-point is taken as it is, so it does not pass through a double on
  // the way.
  if (v.metaType() == QMetaType::fromType<vb::Currency>()) return v.value<vb::Currency>();
  return vb::CCur(vb::ToDouble(v));
}

// Error 91 raised here does not reach the printed page as an exception when the code came through
// AvaliarCodigo, which turns it into TextoErro.
const cls2004ListaProp& Propriedades(const ContextoCodigos& c) {
  if (!c.Propriedades) vb::Raise(91, QStringLiteral("A listagem não tem propriedades."));
  return *c.Propriedades;
}

// Rounds as CLng does, but a number that does not fit 32 bits gives 0 instead of an error. Other
// exception types are not caught.
qint32 Arredondar32(double d) {
  try {
    return vb::CLng(d);
  } catch (const vb::RuntimeError&) {
    return 0;
  }
}

} // namespace

// ------------------------------------------------------------------------------- special codes

QVariant CodigoEspecial(const QString& codigo, const ContextoCodigos& c) {
  // The comparisons are exact and case-sensitive, so the caller must pass the code in upper case.
  // The type of the result depends on the code: "A" alone can give a text or a whole number.
  const clsAplicacao& app = Principal::Aplicacao;
  if (codigo == QLatin1String("A")) {
    const qint32 id = app.AppIDInterna();
    if (id == 1 || id == 4) return vb::Trim(Principal::AnoTrabalho.Ano());
    return Principal::DataHoje.year();
  }
  if (codigo == QLatin1String("U")) return vb::Trim(Principal::UtilizadorActual.CODIGO());
  if (codigo == QLatin1String("D")) return vb::Today();
  if (codigo == QLatin1String("DE")) return QX2004RotinasBase::DataEmissao(0);
  if (codigo == QLatin1String("DL")) return Propriedades(c).DATA();
  if (codigo == QLatin1String("VL")) return Propriedades(c).Versao();
  if (codigo == QLatin1String("OL")) return Propriedades(c).Observacoes();
  if (codigo == QLatin1String("AL")) return Propriedades(c).AutorCopyright();
  if (codigo == QLatin1String("PL")) return Propriedades(c).AutorNome();
  if (codigo == QLatin1String("XL")) return Propriedades(c).Numero();
  if (codigo == QLatin1String("RL")) {
    const cls2004ListaProp& p = Propriedades(c);
    return QStringLiteral("Nº: ") + QString::number(p.Numero()) + QStringLiteral(", v") + p.Versao() +
           QStringLiteral(" de ") + vb::ToText(QVariant(p.DATA()));
  }
  if (codigo == QLatin1String("E")) return vb::Trim(app.AppEmpresa());
  if (codigo == QLatin1String("NU")) return vb::Trim(Principal::UtilizadorActual.nome());
  if (codigo == QLatin1String("M")) return vb::Trim(app.AppEmpMorada());
  // Under the current rules "TE" matches nothing here and ends at the empty text below.
  if (codigo == QLatin1String("T") || (codigo == QLatin1String("TE") && c.Regras == Variante::Anterior))
    return vb::Trim(app.AppEmpTelefone());
  if (codigo == QLatin1String("L")) return vb::Trim(app.AppEmpLocal());
  if (codigo == QLatin1String("C")) return vb::Trim(app.AppEmpCPostal());
  if (codigo == QLatin1String("NC")) return vb::Trim(app.AppEmpNCtr());
  if (codigo == QLatin1String("NS")) return vb::Trim(app.AppEmpNSS());
  if (codigo == QLatin1String("CS")) return vb::Trim(app.AppEmpCapitalSocial());
  if (codigo == QLatin1String("CO")) return vb::Trim(app.AppEmpConservatoria());
  if (codigo == QLatin1String("ES")) return vb::Trim(app.AppEmpObs());
  if (codigo == QLatin1String("LC")) return vb::Trim(app.AppTitulo());
  if (codigo == QLatin1String("NL")) return c.TituloMapa;
  if (codigo == QLatin1String("P")) return c.Parametros;
  // "P3" asks for parameter 3. The plain "P" was answered above, and "P0" or "P6" fall through to
  // the empty text.
  if (codigo.size() == 2 && codigo[0] == QLatin1Char('P') && codigo[1] >= QLatin1Char('1') && codigo[1] <= QLatin1Char('5'))
    return Principal::Configuracao.ParametroBig(codigo[1].digitValue());
  // An unknown code is not a failure: it prints nothing rather than TextoErro.
  return QString();
}

// ------------------------------------------------------------------------------- look-ups

QString SubstituirVariaveis(const QString& sql, const VariaveisSQL& v) {
  QString out;
  out.reserve(sql.size() + 16);
  qsizetype i = 0;
  while (i < sql.size()) {
    // A marker is exactly four characters, and the length test keeps the look-ahead inside the
    // text. With A = 7, "Id=![a]" becomes "Id=7". The "continue" in each case resumes the outer
    // loop after the marker, past the plain copy below.
    if (i + 4 <= sql.size() && sql[i] == QLatin1Char('!') && sql[i + 1] == QLatin1Char('[') &&
        sql[i + 3] == QLatin1Char(']')) {
      switch (sql[i + 2].toUpper().unicode()) {
        case 'A': out += QString::number(v.A); i += 4; continue;
        case 'B': out += QString::number(v.B); i += 4; continue;
        case 'C': out += QString::number(v.C); i += 4; continue;
        case 'D': out += QX2004RotinasBase::FormatarTextoSQL(v.D); i += 4; continue;
        case 'E': out += QX2004RotinasBase::FormatarTextoSQL(v.E); i += 4; continue;
        // An unknown letter, as in "![Z]", is no marker: the "!" is copied and the scan goes on
        // from the next character.
        default: break;
      }
    }
    out += sql[i++];
  }
  return out;
}

QVariant AvaliarCodigo(const QString& textoEspecial, const QString& formato, const ContextoCodigos& contexto,
                       qx::db::Connection* cn, const VariaveisSQL& variaveis) {
  try {
    const QString texto = vb::Trim(textoEspecial);
    // Only the outside of the text is trimmed. "$rl" is read as "RL", but "$ E" keeps its inner
    // blank and matches no code.
    if (texto.startsWith(QLatin1Char('$'))) return CodigoEspecial(vb::UCase(texto.mid(1)), contexto);

    // The connection is tested only after the codes have returned, so labels with "$" codes also
    // work without one.
    if (!cn || cn->State() != qx::db::adStateOpen)
      vb::Raise(3704, QStringLiteral("A ligação à base de dados está fechada."));
    qx::db::Recordset rs;
    rs.Open(SubstituirVariaveis(texto, variaveis), *cn, qx::db::adOpenForwardOnly, qx::db::adLockReadOnly);
    // A statement that opens no record set counts as a failure, unlike a query with no rows, which
    // gives empty text.
    if (rs.State() != qx::db::adStateOpen) vb::Raise(3704, QStringLiteral("A pesquisa não devolveu registos."));
    // With the format "/" the rows "A" and "B" join as "A / B". A blank format puts them on
    // separate lines.
    const QString separador = vb::Trim(formato).isEmpty() ? QStringLiteral("\r")
                                                           : QLatin1Char(' ') + vb::Trim(formato) + QLatin1Char(' ');
    // A null adds nothing, so rows that are all null give empty text.
    QString resultado;
    while (!rs.Eof()) {
      // The separator depends on what has been gathered so far, not on the row number, so leading
      // null rows leave no separator at the start.
      if (!resultado.isEmpty()) resultado += separador;
      resultado += vb::ToText(rs.Value(0));
      rs.MoveNext();
    }
    rs.Close();
    return resultado;
  } catch (...) {
    return TextoErro;
  }
}

// ------------------------------------------------------------------------------- operators

QVariant AplicarOperacao(const QString& operacao, const QVariant& valor, const QString& texto, Variante regras) {
  const QString op = vb::Trim(operacao);
  if (op.isEmpty()) return valor;
  // The first character is the operator and the trimmed rest its argument: "* 1,5" multiplies by
  // the argument "1,5".
  const QChar operador = op[0].toUpper();
  const QString argumento = vb::Trim(op.mid(1));
  try {
    // The earlier rules settle only the operators that differ. The others leave this switch and
    // share the code below.
    if (regras == Variante::Anterior) {
      switch (operador.unicode()) {
        case 'B': case 'H': return valor;
        case 'V': return QX2004RotinasBase::EspacarValor(vb::ToText(valor), argumento, 1);
        case 'X': return QX2004RotinasBase::EspacarTexto(vb::ToText(valor), 1);
        case 'F': return QX2004RotinasBase::EspacarData(texto, argumento, 1);
        default: break;
      }
    }
    // The argument is read as a number only when an arithmetic operator calls this, so a text
    // argument of another operator cannot fail here.
    auto numerico = [&] { return QX2004RotinasBase::TextoParaValor(argumento); };
    // "mask:n" of V and F: the mask, the spacing and whether the colon was there.
    auto mascara = [&](QString& m, int& n) {
      // The first colon ends the mask, so a mask cannot hold one itself. "#,##0:2" gives the mask
      // "#,##0", spacing 2 and true; without a colon the spacing is 1.
      const qsizetype p = argumento.indexOf(QLatin1Char(':'));
      if (p < 0) {
        m = argumento;
        n = 1;
        return false;
      }
      m = argumento.left(p);
      n = NumeroArgumento(argumento.mid(p + 1));
      return true;
    };
    switch (operador.unicode()) {
      case '*': return QVariant::fromValue(ComoMoeda(valor) * numerico());
      case '/': return QVariant::fromValue(ComoMoeda(valor) / numerico());
      case '-': return QVariant::fromValue(ComoMoeda(valor) - numerico());
      case '+': return QVariant::fromValue(ComoMoeda(valor) + numerico());
      case '>': return vb::UCase(texto);
      case '<': return vb::LCase(texto);
      case 'S': {
        // "S3,4" on "ABCDEFGH" gives "CDEF". Without a second number, or with one below 1, the
        // text runs to its end, and the padding added here is trimmed off again.
        const QString fonte = texto + vb::Space(250);
        const qsizetype virgula = argumento.indexOf(QLatin1Char(','));
        const qint16 n = NumeroArgumento(virgula < 0 ? argumento : argumento.left(virgula));
        const qint16 m = virgula < 0 ? 0 : NumeroArgumento(argumento.mid(virgula + 1));
        return vb::Trim(m < 1 ? vb::Mid(fonte, n) : vb::Mid(fonte, n, m));
      }
      case 'D': return vb::Right(texto, NumeroArgumento(argumento));
      // Unlike S, the result is not trimmed: "E5" on "AB" gives "AB" and three blanks, which keeps
      // columns at a fixed width.
      case 'E': return vb::Left(texto + vb::Space(250), NumeroArgumento(argumento));
      case 'I':
      case 'B': {
        const QString meio = operador == QLatin1Char('B') ? QX2004RotinasBase::CodigoComDigitoEAN(texto) : texto;
        // Only the first "{}" is filled. "IRef {}/A" on "12" gives "Ref 12/A"; without the
        // placeholder the argument simply goes in front.
        const qsizetype p = argumento.indexOf(QStringLiteral("{}"));
        if (p < 0) return argumento + meio;
        return argumento.left(p) + meio + argumento.mid(p + 2);
      }
      case 'C': return QX2004RotinasBase::ElementoLista(vb::CInt(vb::ToDouble(valor)), argumento);
      case 'V': {
        QString m;
        int n = 1;
        const bool dois = mascara(m, n);
        // The form with a colon also adds n blanks at the end; the plain form adds none. F below
        // does the same.
        return QX2004RotinasBase::EspacarValor(vb::ToText(valor), m, n) + (dois ? vb::Space(n) : QString());
      }
      case 'X': {
        // The count starts at the argument's second character, so "X:3" spaces by 3 while "X3" has
        // too short an argument and spaces by 1.
        int n = vb::Len(argumento) >= 2 ? NumeroArgumento(argumento.mid(1)) : 0;
        if (n < 1) n = 1;
        return QX2004RotinasBase::EspacarTexto(texto, n);
      }
      case 'F': {
        QString m;
        int n = 1;
        const bool dois = mascara(m, n);
        return QX2004RotinasBase::EspacarData(texto, m, n) + (dois ? vb::Space(n) : QString());
      }
      case 'H': {
        // Decimal hours become hours and minutes. For 1.75 the whole hours are 1, the remaining
        // hundredths 75 and the minutes 75 * 60 / 100 = 45, printed as "01:45" by the default
        // pattern. Minutes are cut, not rounded, so 99 hundredths give 59 and never 60.
        const vb::Currency horasDecimais = QX2004RotinasBase::TextoParaValor(vb::ToText(valor));
        const qint16 horas = vb::CInt(vb::Int(horasDecimais.ToDouble()));
        const vb::Currency cem(100);
        // Floor leaves whole units, and dividing Raw by Scale takes them out as an integer,
        // without a detour through a double.
        const qint64 centesimas = (cem * horasDecimais - cem * vb::Currency(horas)).Floor().Raw() / vb::Currency::Scale;
        const qint64 minutos = qint64(std::floor(double(centesimas) * 60.0 / 100.0));
        QString padrao = argumento.isEmpty() ? QStringLiteral("«HH»:«mm»") : argumento;
        padrao.replace(QStringLiteral("«HH»"), vb::Format(int(horas), QStringLiteral("00")));
        padrao.replace(QStringLiteral("«mm»"), vb::Format(qlonglong(minutos), QStringLiteral("00")));
        padrao.replace(QStringLiteral("«H»"), vb::Format(int(horas), QStringLiteral("#0")));
        padrao.replace(QStringLiteral("«m»"), vb::Format(qlonglong(minutos), QStringLiteral("#0")));
        return padrao;
      }
      default: return valor;
    }
  } catch (...) {
    // The original value comes back with its type unchanged, not as text.
    return valor;
  }
}

// ------------------------------------------------------------------------------- amounts, numbers

QString ValorPorExtenso(vb::Currency valor, const QString& especificacao) {
  // The hundredths word serves only where the words text names none; a text that is no word
  // (the "2" of old) would print after the hundredths.
  return QX2004RotinasBase::ValorPorExtenso(valor, especificacao, QStringLiteral("cêntimos"));
}

vb::Currency NumeroTexto(const QString& texto) {
  try {
    return QX2004RotinasBase::TextoParaValor(texto);
  } catch (...) {
    return {};
  }
}

// "2,5" gives 2 and "3,5" gives 4.
qint32 InteiroTexto(const QString& texto) { return Arredondar32(NumeroTexto(texto).ToDouble()); }

// Only the rounding is guarded here; an exception from the reading itself goes on to the caller.
qint32 InteiroLocal(const QString& texto) {
  return Arredondar32(QX2004RotinasBase::TextoParaValorLocal(texto).ToDouble());
}

vb::Currency ValorMonetario(const QVariant& valor) {
  if (valor.metaType() == QMetaType::fromType<vb::Currency>()) return valor.value<vb::Currency>();
  // Text is converted to fixed-point directly, and it is this step that raises the mismatch for a
  // text that is no number.
  if (valor.typeId() == QMetaType::QString) return vb::CCur(valor.toString());
  return vb::CCur(vb::ToDouble(valor));
}

} // namespace RegrasListagem
