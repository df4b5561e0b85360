/*
 * Turns the configured command line of an external listing into a list of arguments filled with
 * the run's values. SubstituirMarcadores drives the work: it gathers the values from the Principal
 * globals and the run's parameters, has LigacaoSemSenha take the password out of the connection
 * string, splits the line with DividirLinha and then replaces the placeholders part by part. The
 * functions keep no state between calls.
 */
#include "listings/run/ComandoExterno.h"

#include "common/Principal.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "platform/db/ConnectionString.h"
#include "platform/vb/Conversions.h"

#include <QRegularExpression>

namespace ComandoExterno {

// A quote toggles grouping without ending the part, so quoted and plain text that touch become one
// argument. For example, a "b c"d "" gives three parts: a, b cd and an empty one.
QStringList DividirLinha(const QString& linha) {
  QStringList partes;
  QString actual;
  bool emParte = false, entreAspas = false;
  for (const QChar c : linha) {
    if (c == QLatin1Char('"')) {
      entreAspas = !entreAspas;
      emParte = true;
    } else if (!entreAspas && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
      if (emParte) partes.append(actual);
      actual.clear();
      emParte = false;
    } else {
      actual += c;
      emParte = true;
    }
  }
  // The last part has no blank after it to close it, so it is added here; trailing blanks leave
  // emParte false and add nothing.
  if (emParte) partes.append(actual);
  return partes;
}

QString LigacaoSemSenha(const QString& ligacao) {
  try {
    qx::db::ConnectionString cs = qx::db::ConnectionString::parse(ligacao);
    cs.remove(QStringLiteral("PWD"));
    cs.remove(QStringLiteral("PASSWORD"));
    return cs.toString();
  } catch (...) {
    const qsizetype p = ligacao.indexOf(QStringLiteral("PWD="), 0, Qt::CaseInsensitive);
    return p < 0 ? ligacao : ligacao.left(p);
  }
}

QStringList SubstituirMarcadores(const QString& linha, const Cls2004ListaParSql* parametros) {
  const QString& ligacao = Principal::StrLigacao;
  QString fonte, servidor, base, utilizador, senha;
  QX2004RotinasBase::LerLigacao(ligacao, fonte, servidor, base, utilizador, senha);
  QString nif = Principal::Aplicacao.EmpresaNCtr();
  nif.remove(QRegularExpression(QStringLiteral("\\s")));

  QList<QPair<QString, QString>> marcas{
      {QStringLiteral("{CONNECTION}"), LigacaoSemSenha(ligacao)},
      {QStringLiteral("{EMPRESA}"), Principal::Aplicacao.EmpresaNome()},
      {QStringLiteral("{NIF}"), nif},
      {QStringLiteral("{USER}"), Principal::UtilizadorActual.CODIGO()},
      {QStringLiteral("{USERNAME}"), Principal::UtilizadorActual.nome()},
      {QStringLiteral("{SERVER}"), servidor},
      {QStringLiteral("{DATABASE}"), base},
  };
  // The closing brace belongs to each marker, so {USER} cannot match the start of {USERNAME}.
  for (qint16 i = 1; i <= 6; ++i)
    marcas.append({QStringLiteral("{P:%1}").arg(i),
                   parametros ? qx::vb::ToText(parametros->LerParametro(i, QString())) : QString()});

  QStringList partes = DividirLinha(linha);
  for (QString& parte : partes)
    for (const auto& [marca, valor] : marcas) parte.replace(marca, valor);
  return partes;
}

} // namespace ComandoExterno
