/*
 * Writes report pages to a PDF, one PDF page for each, by painting them with paintPage on a
 * QPdfWriter. The output goes to a temporary file that commitFile puts in place at the end. Each
 * page brings its own size through pdfLayout.
 */
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "platform/report/Export.h"
#include "platform/report/ExportCommon.h"
#include "platform/report/Render.h"

namespace qx::report {

namespace {
QPageLayout pdfLayout(const Page& page) {
  const QSizeF pts(page.Width() / kTwipsPerPoint, page.Height() / kTwipsPerPoint);
  const bool landscape = pts.width() > pts.height();
  // The size is given upright and the orientation turns it: 16838 by 11906 twips is stored as
  // 595.3 by 841.9 points, Landscape.
  const QPageSize size(landscape ? pts.transposed() : pts, QPageSize::Point, QString(), QPageSize::FuzzyOrientationMatch);
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}
} // namespace

void PdfExport::Export(const PageCollection& pages) {
  if (m_fileName.trimmed().isEmpty()) writeFailed(m_fileName, QStringLiteral("falta o nome do ficheiro"));
  if (!QFileInfo(QFileInfo(m_fileName).absolutePath()).isDir())
    writeFailed(m_fileName, QStringLiteral("a pasta não existe"));
  const QString tmp = temporaryPathFor(m_fileName);
  {
    QPdfWriter writer(tmp);
    // Makes one painter unit one twip.
    writer.setResolution(int(kTwipsPerInch));
    writer.setTitle(m_title);
    writer.setCreator(QLatin1String(kPdfCreator));
    // Must precede begin, which opens the first page; later layouts likewise precede newPage.
    if (pages.Count() > 0) writer.setPageLayout(pdfLayout(pages.Item(0)));
    QPainter painter;
    if (!painter.begin(&writer)) {
      QFile::remove(tmp);
      writeFailed(m_fileName);
    }
    for (int i = 0; i < pages.Count(); ++i) {
      if (i > 0) {
        writer.setPageLayout(pdfLayout(pages.Item(i)));
        writer.newPage();
      }
      paintPage(painter, pages.Item(i));
    }
    painter.end();
  }
  commitFile(tmp, m_fileName);
}

} // namespace qx::report
