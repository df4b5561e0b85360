#pragma once
#include <QString>
#include <QStringList>

namespace qx::desktop {

// The printers installed on the system, in the system's order, and the default one (CUPS through
// Qt's print support). Tests put a list of their own in place, since a test machine has no printer.
QStringList InstalledPrinters();
QString DefaultPrinter();
void SetPrintersForTests(const QStringList& printers, const QString& defaultPrinter);
void ClearPrintersForTests();

} // namespace qx::desktop
