#include "common/MainWindowServices.h"

namespace {
MainWindowServices* g_mainWindow = nullptr;
}

MainWindowServices* MainWindow() { return g_mainWindow; }
void RegisterMainWindow(MainWindowServices* services) { g_mainWindow = services; }

QWidget* OwnerOrMainWindow(QWidget* owner) {
  if (owner) return owner;
  return g_mainWindow ? g_mainWindow->Window() : nullptr;
}
