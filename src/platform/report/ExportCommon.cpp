/*
 * Gathers what a page shows into runs, groups them into lines for the export writers, and moves
 * finished files into place. One pass collects runs in item order; sorting by top then lets a
 * single sweep cut them into lines. A writer takes a temporary name, fills and closes that file,
 * then commits it. Failures end in writeFailed, which does not return.
 */
#include "platform/report/ExportCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>

#include "platform/report/TextLayout.h"

namespace qx::report {

QList<QList<TextRun>> printLines(const Page& page, int pageIndex) {
  QList<TextRun> runs;
  for (qsizetype i = 0; i < page.itemCount(); ++i) {
    const ItemStyle& st = page.styleAt(i);
    const QRectF& rect = page.rectAt(i);
    if (page.kindAt(i) == PageItem::Box && st.check != 0) {
      runs.append({pageIndex, rect, st.check == 2 ? QStringLiteral("X") : QString(), i, rect, 0, st.check});
      continue;
    }
    if (page.kindAt(i) != PageItem::Text) continue;
    const qsizetype count = page.lineCountAt(i);
    if (count == 0) continue;
    const FontMeasure& fm = FontMeasure::of(st.font);
    const double lh = fm.lineHeight();
    // Any other value counts as left, so edge() and the writers meet just 0, 1 or 2.
    const int align = st.align == 1 || st.align == 2 ? st.align : 0;
    if (st.angle % 3600 == 0) {
      for (const ShownLine& l : shownLines(page.textAt(i), fm, rect, st.align, st.valign))
        if (!l.text.trimmed().isEmpty()) runs.append({pageIndex, QRectF(l.x, l.y, l.width, lh), l.text, i, rect, align, 0});
      continue;
    }
    // turned texts: their lines whole, one under the other in the frame
    double y = rect.top();
    const QStringView all = page.textAt(i);
    for (qsizetype at = 0;;) {
      const qsizetype lf = all.indexOf(QLatin1Char('\n'), at);
      const QStringView line = all.mid(at, lf < 0 ? all.size() - at : lf - at);
      if (!line.trimmed().isEmpty()) runs.append({pageIndex, QRectF(rect.left(), y, fm.width(line), lh), line.toString(), i, rect, 0, 0});
      // Blank lines give no run but still take their height, so "a\n\nb" puts b two line heights
      // below a.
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
      // Measured from the line's topmost run, not the latest, so small steps cannot chain: with
      // top 100 and height 240, a top of 219 joins and 220 starts a new line.
      if (r.rect.top() - first.rect.top() < first.rect.height() / 2) {
        lines.last().append(r);
        continue;
      }
    }
    lines.append({r});
  }
  // Sorted only now, because the grouping needs each line's topmost run first.
  for (QList<TextRun>& l : lines)
    std::stable_sort(l.begin(), l.end(), [](const TextRun& a, const TextRun& b) { return a.rect.left() < b.rect.left(); });
  return lines;
}

QString temporaryPathFor(const QString& path) {
  const QFileInfo fi(path);
  // The same folder keeps the later rename within one file system; Id128 has no braces or hyphens,
  // so the eight characters are hex digits.
  return fi.absolutePath() + "/." + fi.fileName() + "." + QUuid::createUuid().toString(QUuid::Id128).left(8) + ".tmp";
}

void writeFailed(const QString& path, const QString& why) {
  raise(ReportError::FileError, why.isEmpty() ? QStringLiteral("Não foi possível escrever o ficheiro %1").arg(path)
                                              : QStringLiteral("Não foi possível escrever o ficheiro %1: %2").arg(path, why));
}

void commitFile(const QString& temporary, const QString& path) {
  // QFile::rename does not overwrite, so an older file has to go first.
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
