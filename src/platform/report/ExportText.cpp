#include <QFile>
#include <cmath>

#include "platform/report/Export.h"
#include "platform/report/ExportCommon.h"
#include "platform/vb/Ansi.h"

namespace qx::report {

namespace {
// The grid of plain text: sixteen characters to the inch, so that a text of the usual sizes of
// print (10 points) takes no more columns than its frame spans.
constexpr double kTwipsPerColumn = kTwipsPerInch / 16;

int columnOf(double twips) { return int(std::floor(twips / kTwipsPerColumn + 0.5)); }
} // namespace

QStringList TextExport::lines(const PageCollection& pages) const {
  QStringList out;
  for (int p = 0; p < pages.Count(); ++p) {
    if (p > 0) out << QString();
    const Page& page = pages.Item(p);
    for (const QList<TextRun>& line : printLines(page, p)) {
      if (!m_delimiter.isEmpty()) {
        QStringList texts;
        for (const TextRun& r : line) texts << r.text.trimmed();
        out << texts.join(m_delimiter);
        continue;
      }
      // Each text keeps to the grid by its frame's edge: a left-aligned one starts at the column of
      // its left edge, a right-aligned one ends at the column of its right edge, a centred one is
      // centred on its frame's middle; so columns line up whatever the lengths of the texts. A text
      // that would run into the one before it starts one blank after it.
      QString text;
      for (const TextRun& r : line) {
        const QString t = r.check ? r.text : r.text.trimmed();
        if (t.isEmpty()) continue;
        const int n = int(t.size());
        int col = r.align == 1 ? columnOf(r.edge()) - n : r.align == 2 ? columnOf(r.edge() - n * kTwipsPerColumn / 2) : columnOf(r.edge());
        col = qMax(col, text.isEmpty() ? 0 : int(text.size()) + 1);
        text += QString(col - text.size(), QLatin1Char(' '));
        text += t;
      }
      out << text;
    }
  }
  return out;
}

void TextExport::Export(const PageCollection& pages) {
  if (m_fileName.trimmed().isEmpty()) writeFailed(m_fileName, QStringLiteral("falta o nome do ficheiro"));
  QByteArray bytes;
  for (const QString& l : lines(pages)) bytes += qx::vb::ToAnsi(l) + "\r\n";
  const QString tmp = temporaryPathFor(m_fileName);
  QFile f(tmp);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    f.close();
    QFile::remove(tmp);
    writeFailed(m_fileName, f.errorString());
  }
  f.close();
  commitFile(tmp, m_fileName);
}

} // namespace qx::report
