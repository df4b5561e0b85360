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
  for (int p = 0; p < pages.Count(); ++p)
    for (const PageItem& it : pages.Item(p).items()) {
      if (it.kind != PageItem::Text) continue;
      const QString t = it.text();
      if (t.trimmed().isEmpty()) continue;
      out.append({p, it.rect, t, &it});
    }
  return out;
}

QList<QList<TextRun>> printLines(const Page& page, int pageIndex) {
  QList<TextRun> runs;
  for (const PageItem& it : page.items()) {
    if (it.kind != PageItem::Text) continue;
    const double lh = textLineHeight(it.font);
    double y = it.rect.top();
    if (it.valign == 1) y += (it.rect.height() - lh * it.lines.size()) / 2;
    else if (it.valign == 2) y += it.rect.height() - lh * it.lines.size();
    for (const QString& line : it.lines) {
      if (!line.trimmed().isEmpty()) {
        double x = it.rect.left();
        const double w = textWidth(line, it.font);
        if (it.align == 1) x = it.rect.right() - w;
        else if (it.align == 2) x = it.rect.left() + (it.rect.width() - w) / 2;
        runs.append({pageIndex, QRectF(x, y, w, lh), line, &it});
      }
      y += lh;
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
