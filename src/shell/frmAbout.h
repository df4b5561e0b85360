#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the application's title, the server's version while connected, and the maker.
class frmAbout : public QDialog {
  Q_OBJECT
public:
  explicit frmAbout(QWidget* owner = nullptr);

  QLabel* lblTitulo;
  QLabel* lblversion;
  QLabel* lblFabricante;
  QPushButton* cmdOK;

protected:
  void changeEvent(QEvent* event) override;
};
