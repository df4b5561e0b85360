/*
 * Prints finished pages through Qt, on a device or into a PDF file, with the painter scaled so
 * that one unit is a twip. A report is run first if it has not been, then its pages take the same
 * route as a bare page collection: the target is chosen, the dialog may change it, and each page
 * in the range is painted under its own paper layout. Failures travel up as ReportError, which the
 * report turns into its Error event and a false result.
 */
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/report/Render.h"
#include "platform/report/Report.h"

namespace qx::report {

namespace {
PrintDialogHook& dialogHook() {
  static PrintDialogHook hook;
  return hook;
}

QPageLayout layoutFor(const Page& page) {
  const QSizeF pts(page.Width() / kTwipsPerPoint, page.Height() / kTwipsPerPoint);
  const bool landscape = pts.width() > pts.height();
  // QPageLayout wants the portrait size plus an orientation, so a wide page is turned first: 16838
  // by 11906 twips is about 842 by 595 points, handed over as 595 by 842 with Landscape.
  const QPageSize size(landscape ? pts.transposed() : pts, QPageSize::Point, QString(), QPageSize::FuzzyOrientationMatch);
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}
} // namespace

void setPrintDialogHook(PrintDialogHook hook) { dialogHook() = std::move(hook); }

bool printPages(const PageCollection& pages, ReportPrinter& printer, const QString& documentName, bool showDialog,
                QWidget* parent, const std::function<void(int)>& progress) {
  if (pages.Count() == 0) return true;
  QPrinter qp(QPrinter::HighResolution);
  if (!printer.OutputFileName().isEmpty()) {
    qp.setOutputFormat(QPrinter::PdfFormat);
    qp.setOutputFileName(printer.OutputFileName());
  } else {
    QString name = printer.DeviceName();
    if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull()) name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty())
      raise(ReportError::PrintError, QStringLiteral("Não há nenhuma impressora instalada para imprimir o relatório."));
    qp.setPrinterName(name);
  }
  qp.setDocName(documentName);
  qp.setCreator(QLatin1String(kPdfCreator));
  qp.setCopyCount(printer.Copies());
  qp.setFullPage(true);
  qp.setPageLayout(layoutFor(pages.Item(0)));
  int from = 1, to = pages.Count();
  if (showDialog) {
    qp.setFromTo(1, pages.Count());
    const bool accepted = dialogHook() ? dialogHook()(qp, parent) : [&] {
      QPrintDialog dlg(&qp, parent);
      dlg.setMinMax(1, pages.Count());
      return dlg.exec() == QDialog::Accepted;
    }();
    if (!accepted) return false;
    if (qp.printRange() == QPrinter::PageRange && qp.fromPage() > 0) {
      from = qMax(1, qp.fromPage());
      // A missing upper end means the last page. With 5 pages, a range of 7 to 9 gives from 7 and
      // to 5, and the call then returns true with nothing sent.
      to = qMin(pages.Count(), qp.toPage() > 0 ? qp.toPage() : pages.Count());
    }
    printer.setCopies(qp.copyCount());
    if (qp.outputFormat() == QPrinter::NativeFormat) printer.setDeviceName(qp.printerName());
  }
  if (from > to) return true;
  // The layout set earlier was the first page's; the range may start elsewhere, and begin opens
  // the first sheet with the layout in force.
  qp.setPageLayout(layoutFor(pages.Item(from - 1)));
  QPainter painter;
  if (!painter.begin(&qp))
    raise(ReportError::PrintError, QStringLiteral("Não foi possível começar a impressão em \"%1\".")
                                       .arg(qp.outputFileName().isEmpty() ? qp.printerName() : qp.outputFileName()));
  const double scale = qp.resolution() / kTwipsPerInch;
  for (int i = from; i <= to; ++i) {
    if (i > from) {
      // The layout must change before newPage, because the new sheet takes it.
      qp.setPageLayout(layoutFor(pages.Item(i - 1)));
      qp.newPage();
    }
    painter.save();
    painter.scale(scale, scale);
    paintPage(painter, pages.Item(i - 1));
    painter.restore();
    if (progress) progress(i);
  }
  painter.end();
  return true;
}

bool Report::PrintReport(bool showDialog, QWidget* parent) {
  try {
    if (!m_hasRun) Run();
    return printPages(m_pages, m_printer, DocumentName(), showDialog, parent, [this](int page) {
      if (PrintProgress) {
        try {
          PrintProgress(page);
        } catch (const std::exception& e) {
          // Caught per page, so a handler that throws a standard exception does not stop the
          // remaining pages.
          raiseError(0, QString::fromLocal8Bit(e.what()));
        }
      }
    });
  } catch (const ReportError& e) {
    raiseError(e.Number, e.Description);
    return false;
  }
}

} // namespace qx::report
