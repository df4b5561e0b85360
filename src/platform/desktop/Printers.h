#pragma once
#include <QString>
#include <QStringList>

namespace qx::desktop {

// The printers installed on the system, in the system's order, and the default one (CUPS through
// Qt's print support). Tests put a list of their own in place, since a test machine has no printer.
QStringList InstalledPrinters();
QString DefaultPrinter();
void SetPrintersForTests(const QStringList& printers, const QString& defaultPrinter);

// The page of the current (default) printer, in twips, upright: the sheet and the part of it the
// printer can print on (the sheet less the printer's unprintable edges). Without a printer: an A4
// sheet printable whole. Tests put a page of their own in place.
struct PrinterPage {
  double width = 11906;
  double height = 16838;
  double printableWidth = 11906;
  double printableHeight = 16838;
};
PrinterPage CurrentPrinterPage();
void SetPrinterPageForTests(const PrinterPage& page);

// Back to the system's printers and page.
void ClearPrintersForTests();

} // namespace qx::desktop
