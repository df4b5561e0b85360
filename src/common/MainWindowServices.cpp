#include "common/MainWindowServices.h"

#include "common/Principal.h"

#include <QWidget>

namespace {
MainWindowServices* g_mainWindow = nullptr;
}

MainWindowServices* MainWindow() { return g_mainWindow; }
void RegisterMainWindow(MainWindowServices* services) { g_mainWindow = services; }

QWidget* OwnerOrMainWindow(QWidget* owner) {
  if (owner) return owner;
  if (g_mainWindow && g_mainWindow->Window()) return g_mainWindow->Window();
  return Principal::JanelaPrincipal;
}

QWidget* MainWindowServices::MostrarJanelaFilha(QWidget* janela) {
  if (janela) janela->show();
  return janela;
}
