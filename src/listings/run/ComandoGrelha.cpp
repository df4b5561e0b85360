#include "listings/run/ComandoGrelha.h"

#include "common/QX2004RotinasBase_SQL.h"

namespace ComandoGrelha {

namespace {

bool CaracterNome(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') ||
         c == QLatin1Char('$');
}

bool Branco(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(13) || c == QChar(10);
}

// The word at `i` as a whole word (not part of a longer name, not after a qualifier's point);
// the position just after it, or -1.
qsizetype PalavraEm(const QString& sql, qsizetype i, const QString& palavra) {
  if (sql.size() - i < palavra.size()) return -1;
  if (i > 0 && (CaracterNome(sql.at(i - 1)) || sql.at(i - 1) == QLatin1Char('.'))) return -1;
  if (QStringView(sql).mid(i, palavra.size()).compare(palavra, Qt::CaseInsensitive) != 0) return -1;
  const qsizetype fim = i + palavra.size();
  if (fim < sql.size() && CaracterNome(sql.at(fim))) return -1;
  return fim;
}

} // namespace

qsizetype PalavrasExteriores(const QString& sql, const QStringList& palavras) {
  if (palavras.isEmpty()) return -1;
  QChar fecho;              // the character that ends the quoted text we are in
  bool linha = false;       // in a "--" comment
  int blocos = 0;           // depth of "/* */" comments (the server nests them)
  int nivel = 0;            // parentheses
  const qsizetype n = sql.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = sql.at(i);
    const QChar seguinte = i + 1 < n ? sql.at(i + 1) : QChar();
    if (linha) {
      if (c == QChar(13) || c == QChar(10)) linha = false;
      continue;
    }
    if (blocos > 0) {
      if (c == QLatin1Char('*') && seguinte == QLatin1Char('/')) --blocos, ++i;
      else if (c == QLatin1Char('/') && seguinte == QLatin1Char('*')) ++blocos, ++i;
      continue;
    }
    if (!fecho.isNull()) {
      if (c == fecho) {
        if (seguinte == fecho) ++i;  // doubled: still inside
        else fecho = QChar();
      }
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) fecho = c;
    else if (c == QLatin1Char('[')) fecho = QLatin1Char(']');
    else if (c == QLatin1Char('-') && seguinte == QLatin1Char('-')) linha = true, ++i;
    else if (c == QLatin1Char('/') && seguinte == QLatin1Char('*')) blocos = 1, ++i;
    else if (c == QLatin1Char('(')) ++nivel;
    else if (c == QLatin1Char(')')) --nivel;
    else if (nivel == 0) {
      qsizetype p = PalavraEm(sql, i, palavras.first());
      for (qsizetype k = 1; p >= 0 && k < palavras.size(); ++k) {
        const qsizetype antes = p;
        while (p < n && Branco(sql.at(p))) ++p;
        p = p > antes ? PalavraEm(sql, p, palavras.at(k)) : -1;
      }
      if (p >= 0) return i;
    }
  }
  return -1;
}

void LimparComandoSQL(QString& sql) {
  // Found before the line breaks become blanks, so that a "--" comment still ends at its line.
  const qsizetype ordem = PalavrasExteriores(sql, {QStringLiteral("ORDER"), QStringLiteral("BY")});
  for (QChar& c : sql)
    if (c == QChar(13) || c == QChar(10)) c = QLatin1Char(' ');
  if (ordem >= 0) sql.truncate(ordem);
}

QString JuntarCondicao(const QString& sql, const QString& condicao) {
  const bool temWhere = PalavrasExteriores(sql, {QStringLiteral("WHERE")}) >= 0;
  return sql + (temWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + condicao;
}

QString CondicaoPeriodo(const QString& campo, const QDate& inicio, const QDate& fim) {
  return QStringLiteral(" ( ") + campo + QStringLiteral(" >= ") + QX2004RotinasBase::FormatarDataSQL(inicio) +
         QStringLiteral(" AND ") + campo + QStringLiteral(" <= ") + QX2004RotinasBase::FormatarDataSQL(fim) +
         QStringLiteral(" ) ");
}

} // namespace ComandoGrelha
