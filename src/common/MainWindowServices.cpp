/*
 * Holds the single registered main-window pointer, which it does not own, finds owners for dialogs
 * with fallbacks, and tracks which open windows keep the main toolbar hidden.
 */
#include "common/MainWindowServices.h"

#include "common/Principal.h"

#include <QApplication>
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

QWidget* FrontWindowOrMainWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* activa = QApplication::activeWindow()) return activa;
  return OwnerOrMainWindow(nullptr);
}

void MainWindowServices::EsconderBarraEnquantoAberta(QWidget* janela) {
  m_escondemBarra.removeAll(nullptr);  // a window that went without letting go
  if (janela && !m_escondemBarra.contains(janela)) m_escondemBarra.append(janela);
  if (ToolbarVisible()) setToolbarVisible(false);
}

void MainWindowServices::LibertarBarra(QWidget* janela) {
  m_escondemBarra.removeAll(janela);
  m_escondemBarra.removeAll(nullptr);
  // The toolbar returns only once the list is empty: with two windows listed, releasing the first
  // leaves the second there and the bar hidden. Closed windows that never released it were dropped
  // just above, so they cannot block its return.
  if (m_escondemBarra.isEmpty() && !ToolbarVisible()) setToolbarVisible(true);
}

QWidget* MainWindowServices::MostrarJanelaFilha(QWidget* janela) {
  if (janela) janela->show();
  return janela;
}
