#pragma once
#include <QWidget>

class QLabel;
namespace qx::grid { class GridLayout; }

// The logo window: the background of the main window's child-window area, kept behind every child
// window, never taking the focus or a click. It shows the application's logo and the server's version
// and holds the hidden carrier grid through which windows hand grid layouts to each other.
class frmLogo : public QWidget {
  Q_OBJECT
public:
  explicit frmLogo(QWidget* parent = nullptr);

  // The server's version text, each tab shown as five blanks.
  void setVersaoSQL(const QString& versao);

  // The hidden grid that carries layouts (the program-wide carrier).
  qx::grid::GridLayout& GridEX1();

  QLabel* ImgFundo;
  QLabel* Image1;
  QLabel* lblTitulo;
  QLabel* EtiquetaServer;

protected:
  void resizeEvent(QResizeEvent* event) override;
};
