/*
 * Turns SQL text into prefixed lines for a file and back: "A\r\nB" comes back from Ler as
 * "A\r\nB\r\n", because the last line gets its CR LF too.
 */
#include "listings/designer/FicheiroSQL.h"

#include "platform/vb/TextFile.h"

namespace FicheiroSQL {

QStringList LinhasFicheiro(const QString& sql) {
  QStringList linhas;
  for (QString peca : sql.split(QStringLiteral("\r\n"))) {
    peca.remove(QLatin1Char('\r'));
    peca.remove(QLatin1Char('\n'));
    // "A\r\n" gives "#SL:A" and a bare "#SL:".
    linhas << QStringLiteral("#SL:") + peca;
  }
  return linhas;
}

void Escrever(const QString& caminho, const QString& sql) { qx::vb::WriteTextLines(caminho, LinhasFicheiro(sql)); }

QString Ler(const QString& caminho) {
  QString sql;
  for (const QString& linha : qx::vb::ReadTextLines(caminho, qx::vb::LineEnds::AnyLineEnd))
    if (linha.left(4).compare(QLatin1String("#SL:"), Qt::CaseInsensitive) == 0) sql += linha.mid(4) + QStringLiteral("\r\n");
  return sql;
}

} // namespace FicheiroSQL
