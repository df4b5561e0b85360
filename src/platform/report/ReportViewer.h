#pragma once
// The report viewer: shows a report's pages one at a time, with a zoom, the current page, a
// contents pane (the report's table of contents), printing and the page set-up of its printer.
// It holds a page list of its own, which a caller may also fill without a report (the export
// dialog copies pages into a hidden viewer).

#include <QWidget>
#include <memory>

#include "platform/report/Report.h"

class QScrollArea;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx::report {

class PageView;

class ReportViewer : public QWidget {
  Q_OBJECT
public:
  explicit ReportViewer(QWidget* parent = nullptr);
  ~ReportViewer() override;

  // The report shown. Setting one runs it (when it has not run), takes its pages, goes to the first
  // page and then, once the caller's code has returned to the event loop, raises ReportLoaded.
  // nullptr leaves the viewer without a report (its pages stay until Clear).
  void setShownReport(std::shared_ptr<Report> report);
  Report* ShownReport() const { return m_report.get(); }
  std::shared_ptr<Report> shownReportPointer() const { return m_report; }
  // Removes the report and every page.
  void Clear();

  // The viewer's pages; after changing them directly call pagesChanged().
  PageCollection& Pages() { return m_pages; }
  const PageCollection& Pages() const { return m_pages; }
  void pagesChanged();

  // Zoom in percent (10 to 800), or -1 page width, -2 whole page.
  int ZoomPercent() const { return m_zoom; }
  void setZoomPercent(int zoom);
  // 0-based; a page outside the pages is refused (false) and nothing changes.
  int CurrentPage() const { return m_current; }
  bool setCurrentPage(int page);

  bool ContentsPane() const;
  void setContentsPane(bool on);
  // The viewer's own toolbar: this viewer has none, the windows bring theirs.
  bool ToolbarVisible() const { return m_toolbar; }
  void setToolbarVisible(bool v) { m_toolbar = v; }
  // Settings the windows switch: LoadOption is kept; with SetupOption the page set-up acts on the
  // printer of the report shown (else on the viewer's own).
  bool LoadOption() const { return m_loadOption; }
  void setLoadOption(bool v) { m_loadOption = v; }
  bool SetupOption() const { return m_setupOption; }
  void setSetupOption(bool v) { m_setupOption = v; }

  // The printer the viewer prints its pages on: the report's when it shows one.
  ReportPrinter& printer();
  // Prints the viewer's pages (the print dialog first when asked). Failures raise the report's
  // Error event when there is a report, and return false.
  bool PrintPages(bool showDialog);
  // The page set-up dialog of the printer (paper and orientation), owned by `owner`.
  bool PrinterSetup(QWidget* owner);

  // The scale the page is drawn at, in pixels to the twip.
  double pixelsPerTwip() const;

signals:
  void ReportLoaded();
  void PageShown(int page);

protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void fillContents();
  void updateView();
  void contentsClicked(QTreeWidgetItem* item);

  std::shared_ptr<Report> m_report;
  PageCollection m_pages;
  ReportPrinter m_ownPrinter;
  int m_zoom = 100;
  int m_current = 0;
  bool m_toolbar = false, m_loadOption = true, m_setupOption = false;
  QSplitter* m_split = nullptr;
  QTreeWidget* m_contents = nullptr;
  QScrollArea* m_scroll = nullptr;
  PageView* m_view = nullptr;
};

// The page set-up dialog the viewer shows; tests put a scripted one in its place.
void setPageSetupDialogHook(PrintDialogHook hook);

} // namespace qx::report
