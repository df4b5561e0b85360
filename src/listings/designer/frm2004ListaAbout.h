#pragma once
// "Acerca de ...": the page designers' about box: "Valdrakoni - Editor de Listagens", the maker's name
// with a raised look and the company line. OK (Enter or Esc) closes it.

#include <QDialog>

class QLabel;
class QPushButton;

class frm2004ListaAbout : public QDialog {
  Q_OBJECT
public:
  explicit frm2004ListaAbout(QWidget* parent = nullptr);

  // Shows the one about box of the program modally (no owner).
  static void Mostrar();

  QLabel* Image1 = nullptr;
  QLabel* lblTitle = nullptr;
  QPushButton* cmdOK = nullptr;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};
