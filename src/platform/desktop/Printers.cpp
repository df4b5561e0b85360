#include "platform/desktop/Printers.h"

#include <QPrinterInfo>
#include <optional>

namespace qx::desktop {

namespace {
struct Fixed {
  QStringList printers;
  QString defaultPrinter;
};
std::optional<Fixed> g_fixed;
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

void ClearPrintersForTests() { g_fixed.reset(); }

} // namespace qx::desktop
