// Parameter fields "[!T!field:operator:label{value}]" and label references "{label}".
#include "listings/sql/cls2004ListaFazSQL.h"

#include "common/Principal.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>

using namespace qx::vb;

// Walks one field with 1-based positions. ini comes in as the place to start searching and goes
// out as the place of "[!"; fim goes out as the place of the closing "]". In
// "[!N!Qtd:>:Minimo{3}]" the two colons are at 8 and 10 and the braces at 17 and 19, so sField is
// "Qtd", sOper ">", sLabel "Minimo", sValue "3" and fim 20. False means that no complete field
// starts at the first "[!" found, and the outputs may then be partly filled.
bool cls2004ListaFazSQL::CalculaCampo(const QString& sCommand, QString& sField, QString& sTipo, QString& sLabel,
                                      QString& sValue, QString& sOper, int& ini, int& fim) {
  sTipo = QStringLiteral("-");
  sValue.clear();
  sOper.clear();
  fim = 0;

  ini = int(InStr(ini, sCommand, QStringLiteral("[!")));
  if (ini == 0) return false;
  const QString letra = Mid(sCommand, ini + 2, 1);
  // A type "F" leaves sTipo as "-", while a type "0" is reported in sTipo before the method gives
  // up.
  if (Mid(sCommand, ini + 3, 1) != QLatin1String("!") || letra == QLatin1String("F")) return false;
  sTipo = letra;
  if (letra == QLatin1String("0")) return false;

  const int inicioCampo = ini + 4;
  const int p1 = int(InStr(inicioCampo, sCommand, QStringLiteral(":")));
  if (p1 == 0) return false;
  sField = Mid(sCommand, inicioCampo, p1 - inicioCampo);
  const int p2 = int(InStr(p1 + 1, sCommand, QStringLiteral(":")));
  if (p2 == 0) return false;
  sOper = Mid(sCommand, p1 + 1, p2 - p1 - 1);
  const int p3 = int(InStr(p2 + 1, sCommand, QStringLiteral("{")));
  if (p3 == 0) return false;
  sLabel = Mid(sCommand, p2 + 1, p3 - p2 - 1);
  const int p4 = int(InStr(p3 + 1, sCommand, QStringLiteral("}]")));
  if (p4 == 0) return false;
  sValue = Mid(sCommand, p3 + 1, p4 - p3 - 1);
  fim = p4 + 1;
  return true;
}

// Copies the text between fields and turns each field into name, operator and value, so
// "[!N!Qtd:>:Minimo{3}]" becomes "Qtd > 5" when parameter "3" holds 5. The walk ends at the first
// "[!" that CalculaCampo refuses, and the rest of the text is copied as it stands.
QString cls2004ListaFazSQL::ProcessarSQLFiltro(const QString& sOld) {
  QString resultado;
  QList<QPair<QString, QString>> rotulos;
  int posicao = 1;
  QString sField, sTipo, sLabel, sValue, sOper;
  int ini = 1, fim = 0;
  while (true) {
    // CalculaCampo moves ini to the field it finds, so the search start is set again from posicao
    // on each turn.
    ini = posicao;
    if (!CalculaCampo(sOld, sField, sTipo, sLabel, sValue, sOper, ini, fim)) break;
    resultado += Mid(sOld, posicao, ini - posicao) + sField + QLatin1Char(' ') + sOper + QLatin1Char(' ');

    const QString tipo = UCase(sTipo);
    QString valor;
    // These types take their value from the parameter list, with the text between the braces as
    // the key. Type "L" needs no list, because EscreverValorCampo writes a fixed 0 for it.
    if (tipo == QLatin1String("D") || tipo == QLatin1String("T") || tipo == QLatin1String("N") ||
        tipo == QLatin1String("O")) {
      if (!ListaParametros) Raise(91, QStringLiteral("Object variable or With block variable not set"));
      valor = ListaParametros->ParametroInterno(sValue);
    }
    const ValorCampoFiltro escrito = EscreverValorCampo(sTipo, sLabel, valor);
    if (!escrito.Valido) Raise(ErrInvalidCall, escrito.Mensagem);
    resultado += escrito.TextoSQL;
    if (escrito.TemRotulo) rotulos.append({sLabel, escrito.ValorRotulo});
    posicao = fim + 1;
  }
  resultado += Mid(sOld, posicao);
  // Labels are filled only after the last field is written, so a "{label}" standing before its own
  // field is replaced too.
  for (const auto& [rotulo, valor] : rotulos) InsereValorCmdSQL(resultado, rotulo, valor);
  return resultado;
}

void cls2004ListaFazSQL::InsereValorCmdSQL(QString& sPalavra, const QString& sCampo, const QString& sValor) {
  // A blank label would give the key "{}", so nothing is replaced for it.
  if (Trim(sCampo).isEmpty()) return;
  const QString chave = QLatin1Char('{') + Trim(sCampo) + QLatin1Char('}');
  // The value stays inside the place the listing's author gave it: an apostrophe in it cannot end
  // the author's quotes (written as an acute accent, as every text value of the system is).
  QString substituto = Trim(sValor);
  // Called for the change it makes to substituto itself; the quoted literal it returns is dropped,
  // since the quotes are already in the author's text.
  QX2004RotinasBase::FormatarTextoSQL(substituto);
  qint64 p = InStr(sPalavra, chave);
  while (p > 0) {
    sPalavra = Left(sPalavra, p - 1) + substituto + Mid(sPalavra, p + chave.size());
    // The search goes on after the inserted value. A value that holds its own key would otherwise
    // be expanded without end.
    const qint64 seguinte = p + substituto.size();
    p = seguinte > Len(sPalavra) ? 0 : InStr(seguinte, sPalavra, chave);
  }
}

namespace {

// "yyyy-mm-dd", or day, month and year of two, two and four digits separated by "-", "/" or ".",
// naming a real day.
bool DataValida(const QString& texto) {
  static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
  static const QRegularExpression local(QStringLiteral("^(\\d{2})[-/.](\\d{2})[-/.](\\d{4})$"));
  // The pattern only checks the shape and the calendar decides: "2023-02-29" matches here and is
  // still refused.
  if (const auto m = iso.match(texto); m.hasMatch())
    return QDate::isValid(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // The groups are day, month, year, so they go to isValid in reverse. The two separators need not
  // be equal: "05/03-2024" is accepted.
  if (const auto m = local.match(texto); m.hasMatch())
    return QDate::isValid(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
  return false;
}

// Digits with an optional sign and one decimal point (after the first comma became a point).
bool NumeroValido(const QString& texto) {
  // Accepts "5.", ".5" and "-3". A thousands point together with a decimal comma fails: "1.234,5"
  // arrives as "1.234.5".
  static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
  return numero.match(texto).hasMatch();
}

QString Designacao(const QString& rotulo) {
  // The leading blank belongs to the result, so a message reads well both with a label and without
  // one.
  const QString r = Trim(rotulo);
  return r.isEmpty() ? QString() : QStringLiteral(" \"") + r + QLatin1Char('"');
}

} // namespace

bool cls2004ListaFazSQL::ExpressaoUnica(const QString& sValor) { return QX2004RotinasBase::ExpressaoUnica(sValor); }

// Gives two forms of one value: TextoSQL for the statement and ValorRotulo for the "{label}"
// references. A refused value comes back with Valido false and a message, which ProcessarSQLFiltro
// raises as an error.
ValorCampoFiltro cls2004ListaFazSQL::EscreverValorCampo(const QString& sTipo, const QString& sLabel,
                                                        const QString& sValor) {
  ValorCampoFiltro r;
  const QString tipo = UCase(sTipo);
  if (tipo == QLatin1String("D")) {
    r.TemRotulo = true;
    QDate data;
    const QString valor = Trim(sValor);
    // An empty date parameter means today, and the label then shows that date and not a blank.
    if (valor.isEmpty()) {
      data = Today();
      r.ValorRotulo = Format(data, QStringLiteral("yyyy-mm-dd"));
    } else if (UCase(valor) == QLatin1String("PMC")) {
      data = Principal::Configuracao.PmcData();
      r.ValorRotulo = Format(data, QStringLiteral("yyyy-mm-dd"));
    } else if (DataValida(valor)) {
      // Converted only after DataValida has accepted the text, so what reaches TextoParaData names
      // a real day.
      data = QX2004RotinasBase::TextoParaData(valor);
      r.ValorRotulo = sValor;
    } else {
      r.Valido = false;
      // The two-argument form of arg fills both places in one pass, so a "%2" inside the label is
      // not taken for the place of the value.
      r.Mensagem = QStringLiteral("A data indicada no parâmetro%1 não é válida: \"%2\".\r\nIndique a data na forma dd-mm-aaaa.")
                       .arg(Designacao(sLabel), sValor);
      return r;
    }
    r.TextoSQL = QX2004RotinasBase::FormatarDataSQL(data);
  } else if (tipo == QLatin1String("T")) {
    r.TemRotulo = true;
    // FormatarTextoSQL changes the text it is given, so it works on a copy, and the label then
    // shows the text as changed.
    QString valor = sValor;
    r.TextoSQL = QX2004RotinasBase::FormatarTextoSQL(valor);
    r.ValorRotulo = valor;
  } else if (tipo == QLatin1String("N")) {
    r.TemRotulo = true;
    QString valor = Trim(sValor);
    if (valor.isEmpty()) valor = QStringLiteral("0");
    const QString numero = QX2004RotinasBase::VirgulaParaPonto(valor);
    // The number goes into the statement without quotes, so the whole text has to match the
    // pattern first.
    if (!NumeroValido(numero)) {
      r.Valido = false;
      r.Mensagem = QStringLiteral("O valor indicado no parâmetro%1 não é um número: \"%2\".")
                       .arg(Designacao(sLabel), sValor);
      return r;
    }
    r.TextoSQL = numero;
    // The label uses the text from before the comma was turned: "12,5" is written to SQL as
    // "12.5", while its label is the number read from "12,5".
    r.ValorRotulo = CStr(QX2004RotinasBase::TextoParaValor(valor));
  } else if (tipo == QLatin1String("L")) {
    r.TemRotulo = true;
    r.TextoSQL = QStringLiteral("0");
    r.ValorRotulo = QStringLiteral("0");
  } else if (tipo == QLatin1String("O")) {
    // An open field is written without quotes by design: what the user types must still be one
    // expression, so it cannot end the statement, start another one or comment out the rest.
    if (!ExpressaoUnica(sValor)) {
      r.Valido = false;
      r.Mensagem = QStringLiteral("O valor indicado no parâmetro%1 não é aceite: \"%2\".\r\n"
                                  "Um parâmetro aberto tem de ser uma só expressão: aspas e parênteses "
                                  "fechados, sem \";\", \"--\", \"/*\" ou \"*/\" fora de aspas.")
                       .arg(Designacao(sLabel), sValor);
      return r;
    }
    r.TemRotulo = true;
    r.TextoSQL = Trim(sValor);
    r.ValorRotulo = sValor;
  }
  return r;
}
