#include <QFile>

#include "platform/report/Export.h"
#include "platform/report/ExportCommon.h"
#include "platform/vb/Ansi.h"

namespace qx::report {

namespace {
// The column width of plain text: twelve characters to the inch.
constexpr double kTwipsPerColumn = kTwipsPerInch / 12;
}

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
      QString text;
      for (const TextRun& r : line) {
        const int col = int(r.rect.left() / kTwipsPerColumn + 0.5);
        if (!text.isEmpty() && text.size() >= col) text += QLatin1Char(' ');
        while (text.size() < col) text += QLatin1Char(' ');
        text += r.text;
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
