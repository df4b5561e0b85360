// The console: start-up, then the main window's event loop. The program takes no arguments.
#include <QApplication>

#include "platform/desktop/Language.h"
#include "shell/Principal_Main.h"

int main(int argc, char* argv[]) {
  qx::desktop::SetUpLocaleEnvironment();
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("SQLQX2003"));
  qx::desktop::SetUpLanguage();
  if (!Principal::Main()) return 0;
  return app.exec();
}
