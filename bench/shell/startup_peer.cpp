// The start-up benchmark's peer: a bare Qt program that shows a main window with a menu, a toolbar
// and a status bar, then a modal dialog of a login's size with its fields and buttons.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "JanelaPintada.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  JanelaPintada fim("Entrada");
  QMainWindow janela;
  janela.setCentralWidget(new QMdiArea);
  janela.menuBar()->addMenu(QStringLiteral("Ficheiro"))->addAction(QStringLiteral("Sair"));
  janela.addToolBar(QStringLiteral("Barra"))->addAction(QStringLiteral("Sair"));
  janela.statusBar()->showMessage(QStringLiteral("Pronto"));
  janela.resize(800, 600);
  janela.show();
  QDialog dialogo(&janela);
  dialogo.setObjectName(QStringLiteral("Entrada"));
  dialogo.setModal(true);
  dialogo.setFixedSize(440, 250);
  auto* campos = new QFormLayout(&dialogo);
  campos->addRow(new QLabel(QStringLiteral("Versão")));
  for (const char* rotulo : {"Servidor :", "Utilizador :", "Senha :"}) campos->addRow(QString::fromUtf8(rotulo), new QLineEdit);
  campos->addRow(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
  return dialogo.exec();
}
