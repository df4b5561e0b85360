#include "platform/report/TextLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <memory>

namespace qx::report {

namespace {

QString fontKey(const Font& f) {
  return QStringLiteral("%1|%2|%3%4%5%6").arg(f.Name.trimmed().toLower()).arg(f.Size).arg(int(f.Bold)).arg(int(f.Italic))
      .arg(int(f.Underline)).arg(int(f.Strikethrough));
}

const QFontMetricsF& metrics(const Font& f) {
  static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
  const QString key = fontKey(f);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.insert(key, std::make_shared<QFontMetricsF>(f.toTwipsFont()));
  return *it.value();
}

QString rtrimBlanks(const QString& s) {
  int n = int(s.size());
  while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
  return s.left(n);
}

void wrapParagraph(const QString& para, const QFontMetricsF& fm, double width, QStringList& out) {
  if (para.isEmpty() || fm.horizontalAdvance(para) <= width) {
    out << para;
    return;
  }
  QString line;
  int i = 0;
  const int n = int(para.size());
  while (i < n) {
    // the next word with the blanks that follow it
    int j = i;
    while (j < n && para[j] != QLatin1Char(' ')) ++j;
    while (j < n && para[j] == QLatin1Char(' ')) ++j;
    const QString word = para.mid(i, j - i);
    if (fm.horizontalAdvance(rtrimBlanks(line + word)) <= width) {
      line += word;
      i = j;
      continue;
    }
    if (!line.isEmpty()) {
      out << rtrimBlanks(line);
      line.clear();
      continue;  // the word starts the next line
    }
    // a single word wider than the line: cut it between characters
    QString piece;
    for (QChar c : word) {
      if (!piece.isEmpty() && c != QLatin1Char(' ') && fm.horizontalAdvance(piece + c) > width) {
        out << piece;
        piece.clear();
      }
      piece += c;
    }
    line = piece;
    i = j;
  }
  if (!line.isEmpty()) out << rtrimBlanks(line);
}

} // namespace

QStringList wrapText(const QString& text, const Font& font, double width, bool wordWrap) {
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList paras = t.split(QLatin1Char('\n'));
  if (!wordWrap || width <= 0) return paras;
  const QFontMetricsF& fm = metrics(font);
  QStringList out;
  for (const QString& p : paras) wrapParagraph(p, fm, width, out);
  return out;
}

double textLineHeight(const Font& font) { return metrics(font).lineSpacing(); }
double textWidth(const QString& text, const Font& font) { return metrics(font).horizontalAdvance(text); }
double textAscent(const Font& font) { return metrics(font).ascent(); }

} // namespace qx::report
