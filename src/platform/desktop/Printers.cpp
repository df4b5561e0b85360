/*
 * Answers from the values tests have put in place, otherwise asks Qt afresh at each call. The
 * printer list and the default name are replaced together, the page on its own, so setting one
 * leaves the other to the system.
 */
#include "platform/desktop/Printers.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

namespace qx::desktop {

namespace {
struct Fixed {
  QStringList printers;
  QString defaultPrinter;
};
// Holds a value even when the list in it is empty, so a test can present a system without
// printers.
std::optional<Fixed> g_fixed;
std::optional<PrinterPage> g_page;
constexpr double kTwipsPerPoint = 20.0;
}

QStringList InstalledPrinters() {
  if (g_fixed) return g_fixed->printers;
  return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinter() {
  if (g_fixed) return g_fixed->defaultPrinter;
  return QPrinterInfo::defaultPrinterName();
}

void SetPrintersForTests(const QStringList& printers, const QString& defaultPrinter) {
  g_fixed = Fixed{printers, defaultPrinter};
}

PrinterPage CurrentPrinterPage() {
  if (g_page) return *g_page;
  PrinterPage page;
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return page;
  QPrinter printer(info, QPrinter::HighResolution);
  const QPageSize size = info.defaultPageSize().isValid() ? info.defaultPageSize() : QPageSize(QPageSize::A4);
  printer.setPageSize(size);
  printer.setPageOrientation(QPageLayout::Portrait);
  const QSizeF sheet = size.size(QPageSize::Point);
  const QPageLayout layout = printer.pageLayout();
  // Stays 1 for a layout already in points. For millimetres, 25.4 mm are 72 points, so an edge of
  // 5 mm is about 14.17 points, or 283 twips.
  double perUnit = 1;  // points in the layout's unit
  switch (layout.units()) {
  case QPageLayout::Millimeter: perUnit = 72.0 / 25.4; break;
  case QPageLayout::Inch: perUnit = 72.0; break;
  case QPageLayout::Pica: perUnit = 12.0; break;
  case QPageLayout::Didot: perUnit = 1.07; break;
  case QPageLayout::Cicero: perUnit = 12.84; break;
  default: break;
  }
  const QMarginsF edges = layout.minimumMargins() * perUnit;
  // The shorter side is taken as the width, so a paper size defined wider than tall still comes
  // out upright. 595 by 842 points give 11900 by 16840 twips.
  page.width = qMin(sheet.width(), sheet.height()) * kTwipsPerPoint;
  page.height = qMax(sheet.width(), sheet.height()) * kTwipsPerPoint;
  page.printableWidth = page.width - (edges.left() + edges.right()) * kTwipsPerPoint;
  page.printableHeight = page.height - (edges.top() + edges.bottom()) * kTwipsPerPoint;
  return page;
}

void SetPrinterPageForTests(const PrinterPage& page) { g_page = page; }

void ClearPrintersForTests() {
  g_fixed.reset();
  g_page.reset();
}

} // namespace qx::desktop
