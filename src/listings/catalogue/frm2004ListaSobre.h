#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class cls2004ListaProp;
namespace qx::grid {
class GridLayout;
}

// The about box of one listing: its title as the caption, the author's credit line and name, the
// listing's notes, three information lines (number, version, date) and its icon and logo. The
// windows that run a listing fill the public fields, show it modal over the main window and forget
// it when it closes; it changes nothing.
class frm2004ListaSobre : public QDialog {
  Q_OBJECT
public:
  explicit frm2004ListaSobre(QWidget* owner = nullptr);

  // Set by the opener before the box is shown.
  QString Info1;                          // first line: "Nº " and the number
  QString Info2;                          // third line: the date
  QString Info3;                          // second line: "v." and the version
  qx::grid::GridLayout* myGrid = nullptr; // the design grid, whose styles "ICON" and "LOGO" hold the pictures
  cls2004ListaProp* myLista = nullptr;    // the listing's properties

  QLabel* ImgLis;
  QLabel* lblFundoImg;
  QLabel* lblCopyright;
  QLabel* lblAutor;
  QLabel* lblObs;
  QLabel* lblInfo[3];
  QPushButton* OKButton;

  // The texts and pictures from the fields (the first show does it; tests call it to look).
  void Form_Load();

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  bool m_carregada = false;
};
