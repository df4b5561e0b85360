#include "listings/run/ComandoGrelha.h"

#include <algorithm>

#include "common/QX2004RotinasBase_SQL.h"
#include "platform/sqltext/SqlScanner.h"
#include "platform/vb/Strings.h"

namespace ComandoGrelha {

namespace {

using QX2004RotinasBase::PalavrasExteriores;

const QStringList kGroupBy{QStringLiteral("GROUP"), QStringLiteral("BY")};
const QStringList kHaving{QStringLiteral("HAVING")};
const QStringList kOrderBy{QStringLiteral("ORDER"), QStringLiteral("BY")};
const QStringList kOption{QStringLiteral("OPTION")};

// The first place of any of the clauses at the statement's own level from `desde`; the end of the
// text when there is none.
qsizetype Primeira(const QString& sql, std::initializer_list<QStringList> clausulas, qsizetype desde) {
  qsizetype r = sql.size();
  for (const QStringList& c : clausulas) {
    const qsizetype p = PalavrasExteriores(sql, c, desde);
    if (p >= 0 && p < r) r = p;
  }
  return r;
}

// The condition joined to the clause `palavra` (WHERE or HAVING) that stands at `p` and ends at
// `fim`, its own conditions in brackets; without the clause (`p` -1) it is written at `fim`.
QString JuntarClausula(const QString& sql, const QString& palavra, qsizetype p, qsizetype fim, const QString& condicao) {
  QString r;
  if (p >= 0) {
    const qsizetype corpo = p + palavra.size();
    r = sql.left(corpo) + QStringLiteral(" (") + sql.mid(corpo, fim - corpo).trimmed() + QStringLiteral(") AND ");
  } else {
    r = sql.left(fim);
    if (!r.endsWith(QLatin1Char(' '))) r += QLatin1Char(' ');
    r += palavra + QLatin1Char(' ');
  }
  r += condicao;
  const QString resto = sql.mid(fim);
  if (!resto.isEmpty()) r += QLatin1Char(' ') + resto;
  return r;
}

// The conditions on the names the derived table gives the result's columns: each expression of the
// alias map (how a view names an aliased column) becomes its alias; quoted texts are left alone.
QString NomesExteriores(const QString& texto, MapaAlias mapa) {
  // The longest expression first, so that one holding another is replaced whole.
  std::stable_sort(mapa.begin(), mapa.end(), [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
  QString r;
  qsizetype copiado = 0;
  qx::sqltext::Scanner leitor(texto);
  qx::sqltext::Part parte;
  while (leitor.next(parte)) {
    if (parte.kind != qx::sqltext::PartKind::Code) continue;
    for (qsizetype i = qMax(parte.start, copiado); i < parte.end; ++i) {
      if (i < copiado) continue;  // inside an expression already replaced
      for (const auto& [alias, expressao] : mapa) {
        if (expressao.isEmpty() || QStringView(texto).mid(i, expressao.size()).compare(expressao, Qt::CaseInsensitive) != 0)
          continue;
        r += QStringView(texto).mid(copiado, i - copiado);
        r += ColunaExterior(alias);
        copiado = i + expressao.size();
        break;
      }
    }
  }
  r += QStringView(texto).mid(copiado);
  return r;
}

// The period's column inside the statement (an alias becomes its expression) or outside it (an
// expression of the alias map becomes its alias, a qualified column its own name).
QString CampoPeriodo(const QString& campoData, const MapaAlias& mapa, bool exterior) {
  const QString campo = campoData.trimmed();
  const QString nome = qx::vb::UCase(campo);
  if (!exterior) {
    for (const auto& [alias, expressao] : mapa)
      if (alias == nome) return expressao;
    return campo;
  }
  const QString comoExpressao = nome.startsWith(QLatin1Char('(')) ? nome : QLatin1Char('(') + nome + QLatin1Char(')');
  for (const auto& [alias, expressao] : mapa)
    if (expressao == comoExpressao) return ColunaExterior(alias);
  // A column named with its table ("D.DataDoc"): the result knows it by its own name.
  if (!campo.contains(QLatin1Char('(')) && !campo.contains(QLatin1Char(' ')))
    return campo.mid(campo.lastIndexOf(QLatin1Char('.')) + 1);
  return campo;
}

} // namespace

void LimparComandoSQL(QString& sql) { QX2004RotinasBase::SQLNumaLinha(sql); }

bool TabelaDerivada(const QString& sql) {
  for (const char* operador : {"UNION", "EXCEPT", "INTERSECT"})
    if (PalavrasExteriores(sql, {QString::fromLatin1(operador)}) >= 0) return true;
  return false;
}

QString JuntarCondicoes(const QString& sql, const Condicoes& condicoes, const MapaAlias& mapa) {
  const QString filtro = condicoes.Filtro.trimmed();
  if (TabelaDerivada(sql)) {
    QStringList partes;
    if (condicoes.Periodo)
      partes << CondicaoPeriodo(CampoPeriodo(condicoes.CampoData, mapa, true), condicoes.Inicio, condicoes.Fim);
    if (!filtro.isEmpty()) partes << NomesExteriores(filtro, mapa);
    // A derived table keeps no ORDER BY of its own: it follows the outer SELECT.
    const qsizetype fim = Primeira(sql, {kOrderBy, kOption}, 0);
    QString r = QStringLiteral("SELECT * FROM ( ") + sql.left(fim).trimmed() + QStringLiteral(" ) AS QXGRELHA");
    if (!partes.isEmpty()) r += QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
    if (fim < sql.size()) r += QLatin1Char(' ') + sql.mid(fim);
    return r;
  }

  const qsizetype where = PalavrasExteriores(sql, {QStringLiteral("WHERE")});
  const qsizetype grupos = PalavrasExteriores(sql, kGroupBy);
  const qsizetype having = PalavrasExteriores(sql, kHaving);
  const bool agrupa = grupos >= 0 || having >= 0;
  QStringList noWhere;
  if (condicoes.Periodo)
    noWhere << CondicaoPeriodo(CampoPeriodo(condicoes.CampoData, mapa, false), condicoes.Inicio, condicoes.Fim);
  if (!filtro.isEmpty() && !agrupa) noWhere << filtro;
  QString r = sql;
  // HAVING first: it stands after the WHERE, whose places stay as they are.
  if (!filtro.isEmpty() && agrupa)
    r = JuntarClausula(r, QStringLiteral("HAVING"), having, Primeira(sql, {kOrderBy, kOption}, qMax(having, grupos)),
                       filtro);
  if (!noWhere.isEmpty())
    r = JuntarClausula(r, QStringLiteral("WHERE"), where,
                       Primeira(sql, {kGroupBy, kHaving, kOrderBy, kOption}, qMax<qsizetype>(where, 0)),
                       noWhere.join(QStringLiteral(" AND ")));
  return r;
}

QString CondicaoPeriodo(const QString& campo, const QDate& inicio, const QDate& fim) {
  return QStringLiteral(" ( ") + campo + QStringLiteral(" >= ") + QX2004RotinasBase::FormatarDataSQL(inicio) +
         QStringLiteral(" AND ") + campo + QStringLiteral(" <= ") + QX2004RotinasBase::FormatarDataSQL(fim) +
         QStringLiteral(" ) ");
}

QString ColunaExterior(const QString& nome) {
  return QStringLiteral("([") + QString(nome).replace(QLatin1Char(']'), QStringLiteral("]]")) + QStringLiteral("])");
}

} // namespace ComandoGrelha
