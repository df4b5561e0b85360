#pragma once
// The grid's print-preview control: the printout of a grid (GridControl::PrintPreview) with zoom
// and page navigation, and its own toolbar: "&Configurar Página", "&Imprimir", "&Fechar". The close
// button raises closeRequest; the page set-up and the print raise toolbarAction afterwards, so that
// the window holding the control can apply its print settings again.

#include <QPointer>
#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

namespace qx::grid {

class GridControl;

class GridPreview : public QWidget {
  Q_OBJECT

public:
  enum ToolbarActionCode { ActionPageSetup = 1, ActionPrint = 2 };

  explicit GridPreview(QWidget* parent = nullptr);
  ~GridPreview() override;

  // Zoom in percent (10 to 800), or -1 for the page width and -2 for the whole page.
  void setZoom(int percent);
  int Zoom() const { return m_zoom; }
  int PageCount() const;
  int CurrentPage() const;  // 1-based
  void setCurrentPage(int page);
  void FirstPage();
  void PreviousPage();
  void NextPage();
  void LastPage();
  // Lays the printout out again from the grid's present state.
  void Refresh();

  GridControl* Grid() const { return m_grid; }
  QAction* PageSetupAction() const { return m_setup; }
  QAction* PrintAction() const { return m_print; }
  QAction* CloseAction() const { return m_close; }
  QPrinter* Printer() const { return m_printer.get(); }

signals:
  void closeRequest();
  void toolbarAction(int action);

private:
  friend class GridControl;
  void attach(GridControl* grid);
  void pageSetup();
  void printNow();
  void updatePageLabel();

  std::unique_ptr<QPrinter> m_printer;
  QPrintPreviewWidget* m_view = nullptr;
  QToolBar* m_toolbar = nullptr;
  QLabel* m_pageLabel = nullptr;
  QAction* m_setup = nullptr;
  QAction* m_print = nullptr;
  QAction* m_close = nullptr;
  QPointer<GridControl> m_grid;
  int m_zoom = -1;
};

} // namespace qx::grid
