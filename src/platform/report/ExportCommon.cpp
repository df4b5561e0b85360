#include "platform/report/ExportCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>

#include "platform/report/TextLayout.h"

namespace qx::report {

QList<TextRun> textRuns(const PageCollection& pages) {
  QList<TextRun> out;
  for (int p = 0; p < pages.Count(); ++p) {
    const Page& page = pages.Item(p);
    for (qsizetype i = 0; i < page.itemCount(); ++i) {
      if (page.kindAt(i) != PageItem::Text) continue;
      const QStringView t = page.textAt(i);
      if (t.trimmed().isEmpty()) continue;
      out.append({p, page.rectAt(i), t.toString(), i});
    }
  }
  return out;
}

QList<QList<TextRun>> printLines(const Page& page, int pageIndex) {
  QList<TextRun> runs;
  for (qsizetype i = 0; i < page.itemCount(); ++i) {
    if (page.kindAt(i) != PageItem::Text) continue;
    const qsizetype count = page.lineCountAt(i);
    if (count == 0) continue;
    const ItemStyle& st = page.styleAt(i);
    const QRectF& rect = page.rectAt(i);
    const FontMeasure& fm = FontMeasure::of(st.font);
    const double lh = fm.lineHeight();
    double y = rect.top();
    if (st.valign == 1) y += (rect.height() - lh * double(count)) / 2;
    else if (st.valign == 2) y += rect.height() - lh * double(count);
    const QStringView all = page.textAt(i);
    for (qsizetype at = 0;;) {
      const qsizetype lf = all.indexOf(QLatin1Char('\n'), at);
      const QStringView line = all.mid(at, lf < 0 ? all.size() - at : lf - at);
      if (!line.trimmed().isEmpty()) {
        double x = rect.left();
        const double w = fm.width(line);
        if (st.align == 1) x = rect.right() - w;
        else if (st.align == 2) x = rect.left() + (rect.width() - w) / 2;
        runs.append({pageIndex, QRectF(x, y, w, lh), line.toString(), i});
      }
      y += lh;
      if (lf < 0) break;
      at = lf + 1;
    }
  }
  std::stable_sort(runs.begin(), runs.end(), [](const TextRun& a, const TextRun& b) { return a.rect.top() < b.rect.top(); });
  QList<QList<TextRun>> lines;
  for (const TextRun& r : runs) {
    if (!lines.isEmpty()) {
      const TextRun& first = lines.last().first();
      if (r.rect.top() - first.rect.top() < first.rect.height() / 2) {
        lines.last().append(r);
        continue;
      }
    }
    lines.append({r});
  }
  for (QList<TextRun>& l : lines)
    std::stable_sort(l.begin(), l.end(), [](const TextRun& a, const TextRun& b) { return a.rect.left() < b.rect.left(); });
  return lines;
}

QString temporaryPathFor(const QString& path) {
  const QFileInfo fi(path);
  return fi.absolutePath() + "/." + fi.fileName() + "." + QUuid::createUuid().toString(QUuid::Id128).left(8) + ".tmp";
}

void writeFailed(const QString& path, const QString& why) {
  raise(ReportError::FileError, why.isEmpty() ? QStringLiteral("Não foi possível escrever o ficheiro %1").arg(path)
                                              : QStringLiteral("Não foi possível escrever o ficheiro %1: %2").arg(path, why));
}

void commitFile(const QString& temporary, const QString& path) {
  if (QFile::exists(path) && !QFile::remove(path)) {
    QFile::remove(temporary);
    writeFailed(path, QStringLiteral("o ficheiro existente não pode ser substituído"));
  }
  if (!QFile::rename(temporary, path)) {
    QFile::remove(temporary);
    writeFailed(path);
  }
}

} // namespace qx::report
