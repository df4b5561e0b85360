/*
 * Shows one page of a list on a grey ground and keeps the scale, the current page and the contents
 * tree in step with the report. The page widget stores nothing but its viewer: it asks it for the
 * page list, the current page and the scale each time it paints. A change of any of these
 * therefore ends in updateView, which resizes that widget and asks for a repaint. Accepting new
 * paper for the report's printer restarts the report and takes its pages again.
 */
#include "platform/report/ReportViewer.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

#include "platform/report/Render.h"

namespace qx::report {

namespace {
// A static inside the function is made on the first call, so the hook exists whichever file's
// start-up code sets it.
PrintDialogHook& setupHook() {
  static PrintDialogHook hook;
  return hook;
}
constexpr int kPageMargin = 12;  // pixels around the page
} // namespace

// An empty hook brings Qt's own dialog back, since PrinterSetup tests it before calling it.
void setPageSetupDialogHook(PrintDialogHook hook) { setupHook() = std::move(hook); }

// The page being shown, drawn at the viewer's scale.
class PageView : public QWidget {
public:
  explicit PageView(ReportViewer* viewer) : QWidget(nullptr), m_viewer(viewer) {
    // Qt no longer clears the background before a paint, so paintEvent has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  QSize sizeHint() const override { return pageSize() + QSize(2 * kPageMargin, 2 * kPageMargin); }
  QSize pageSize() const {
    const PageCollection& pages = m_viewer->Pages();
    if (pages.Count() == 0) return {0, 0};
    // Callers may change the page list before they call pagesChanged, so the current page is
    // bounded again here.
    const Page& p = pages.Item(qBound(0, m_viewer->CurrentPage(), pages.Count() - 1));
    const double s = m_viewer->pixelsPerTwip();
    // Rounded to the nearest pixel: a page 11906 twips wide at 100% is 793.7, so 794 pixels.
    return {int(p.Width() * s + 0.5), int(p.Height() * s + 0.5)};
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    const PageCollection& pages = m_viewer->Pages();
    if (pages.Count() == 0) return;
    const Page& page = pages.Item(qBound(0, m_viewer->CurrentPage(), pages.Count() - 1));
    const QSize ps = pageSize();
    // The page is centred but never nearer the left edge than the margin: 794 pixels in a widget
    // of 1000 start at 103.
    const QRect pageRect(qMax(kPageMargin, (width() - ps.width()) / 2), kPageMargin, ps.width(), ps.height());
    p.fillRect(pageRect.translated(3, 3), QColor(64, 64, 64));
    p.fillRect(pageRect, Qt::white);
    // Moving comes before scaling because the offset is in pixels; after the scale the painter's
    // unit is the twip, which the clip and the page's own drawing count on.
    p.translate(pageRect.topLeft());
    const double s = m_viewer->pixelsPerTwip();
    p.scale(s, s);
    p.setClipRect(QRectF(0, 0, page.Width(), page.Height()));
    paintPage(p, page);
  }

private:
  ReportViewer* m_viewer;
};

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_split = new QSplitter(Qt::Horizontal, this);
  m_contents = new QTreeWidget(m_split);
  m_contents->setHeaderHidden(true);
  m_contents->setObjectName(QStringLiteral("contents"));
  m_scroll = new QScrollArea(m_split);
  m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_scroll->setBackgroundRole(QPalette::Dark);
  // The argument is the viewer the page is read from, not a Qt parent; setWidget then gives the
  // widget to the scroll area, which deletes it.
  m_view = new PageView(this);
  m_scroll->setWidget(m_view);
  m_scroll->setWidgetResizable(false);
  // The page's size follows the area it is shown in: a viewer shown after it was hidden, or laid out
  // again, gets its area's new size after its own resize.
  m_scroll->viewport()->installEventFilter(this);
  m_split->setStretchFactor(1, 1);
  layout->addWidget(m_split);
  m_contents->hide();
  connect(m_contents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { contentsClicked(it); });
  updateView();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setShownReport(std::shared_ptr<Report> report) {
  m_report = std::move(report);
  // The page list is left alone here, while the tree is emptied because it is built from the
  // report.
  if (!m_report) {
    fillContents();
    updateView();
    return;
  }
  if (!m_report->HasRun()) m_report->Run();
  m_pages = m_report->Pages();
  m_current = 0;
  fillContents();
  updateView();
  // The raw pointer is only compared, not followed, so a report replaced or cleared before the
  // timer fires raises no signal. Passing the viewer as context drops the call if the viewer is
  // destroyed first.
  QTimer::singleShot(0, this, [this, r = m_report.get()] {
    if (m_report.get() == r) emit ReportLoaded();
  });
}

void ReportViewer::Clear() {
  m_report.reset();
  m_pages.Clear();
  m_current = 0;
  fillContents();
  updateView();
}

void ReportViewer::pagesChanged() {
  // On index 4 of a list cut to 3 pages the viewer moves to index 2; an empty list gives 0.
  // PageShown is not raised for this move.
  if (m_current >= m_pages.Count()) m_current = qMax(0, m_pages.Count() - 1);
  updateView();
}

void ReportViewer::setZoomPercent(int zoom) {
  // The two fitting modes pass as they are and other values are bounded, so 0 and -3 both become
  // 10.
  if (zoom != -1 && zoom != -2) zoom = qBound(10, zoom, 800);
  m_zoom = zoom;
  updateView();
}

bool ReportViewer::setCurrentPage(int page) {
  if (page < 0 || page >= m_pages.Count()) return false;
  // Asking for the page already shown succeeds without scrolling to the top or raising PageShown.
  if (page == m_current) return true;
  m_current = page;
  updateView();
  m_scroll->verticalScrollBar()->setValue(0);
  emit PageShown(page);
  return true;
}

// Tests the pane's own hidden flag, as isVisible would answer false whenever the viewer itself is
// not on screen.
bool ReportViewer::ContentsPane() const { return !m_contents->isHidden(); }

void ReportViewer::setContentsPane(bool on) {
  m_contents->setVisible(on);
  updateView();
}

// At 100% a pixel is 15 twips, so 200% gives 2/15. The fitting modes divide the viewport, less a
// margin on both sides, by the current page's size, so the scale can change from page to page.
// With no pages they fall back to 100%.
double ReportViewer::pixelsPerTwip() const {
  const double at100 = 1.0 / kTwipsPerScreenPixel;
  if (m_zoom > 0) return at100 * m_zoom / 100.0;
  if (m_pages.Count() == 0) return at100;
  const Page& p = m_pages.Item(qBound(0, m_current, m_pages.Count() - 1));
  const QSize area = m_scroll->viewport()->size() - QSize(2 * kPageMargin, 2 * kPageMargin);
  const double byWidth = qMax(1, area.width()) / p.Width();
  if (m_zoom == -1) return byWidth;
  // The smaller of the two ratios lets both the width and the height fit.
  return qMin(byWidth, qMax(1, area.height()) / p.Height());
}

void ReportViewer::updateView() {
  // The widget is at least as large as the viewport, so its grey ground covers the whole area
  // around a small page.
  m_view->resize(m_view->sizeHint().expandedTo(m_scroll->viewport()->size()));
  m_view->update();
}

void ReportViewer::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  updateView();
}

bool ReportViewer::eventFilter(QObject* watched, QEvent* e) {
  if (watched == m_scroll->viewport() && e->type() == QEvent::Resize) updateView();
  return QWidget::eventFilter(watched, e);
}

void ReportViewer::fillContents() {
  m_contents->clear();
  if (!m_report) return;
  // Paths become a tree: each level under the entry of the level above with the same text.
  for (const TocEntry& e : m_report->TOC().entries()) {
    QTreeWidgetItem* parent = nullptr;
    for (const QString& level : e.levels()) {
      QTreeWidgetItem* found = nullptr;
      const int n = parent ? parent->childCount() : m_contents->topLevelItemCount();
      for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* it = parent ? parent->child(i) : m_contents->topLevelItem(i);
        if (it->text(0) == level) found = it;
      }
      if (!found) {
        found = parent ? new QTreeWidgetItem(parent, {level}) : new QTreeWidgetItem(m_contents, {level});
        // An entry keeps the page of the first path that created it: with A, B on page 3 and then
        // A, C on page 5, clicking A goes to 3.
        found->setData(0, Qt::UserRole, e.page);
      }
      parent = found;
    }
  }
}

void ReportViewer::contentsClicked(QTreeWidgetItem* item) {
  if (item) setCurrentPage(item->data(0, Qt::UserRole).toInt());
}

ReportPrinter& ReportViewer::printer() { return m_report ? m_report->Printer() : m_ownPrinter; }

bool ReportViewer::PrintPages(bool showDialog) {
  try {
    return printPages(m_pages, printer(), m_report ? m_report->DocumentName() : QString(), showDialog, this);
  } catch (const ReportError& e) {
    if (m_report) m_report->raiseError(e.Number, e.Description);
    return false;
  }
}

bool ReportViewer::PrinterSetup(QWidget* owner) {
  ReportPrinter& pr = (m_setupOption && m_report) ? m_report->Printer() : printer();
  // A temporary printer carries the settings into the dialog and back, so cancelling leaves the
  // report's printer as it was.
  QPrinter qp(QPrinter::HighResolution);
  if (!pr.DeviceName().isEmpty()) qp.setPrinterName(pr.DeviceName());
  const QSizeF pts(pr.PaperWidth() / kTwipsPerPoint, pr.PaperHeight() / kTwipsPerPoint);
  // Qt wants the sheet upright with the orientation apart, so landscape sides are swapped: 16838
  // by 11906 twips are 841.9 by 595.3 points, passed as 595.3 by 841.9.
  const bool landscape = pr.Orientation() == 2;
  qp.setPageLayout(QPageLayout(QPageSize(landscape ? pts.transposed() : pts, QPageSize::Point, QString(),
                                         QPageSize::FuzzyOrientationMatch),
                               landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
  const bool accepted = setupHook() ? setupHook()(qp, owner) : [&] {
    QPageSetupDialog dlg(&qp, owner);
    return dlg.exec() == QDialog::Accepted;
  }();
  if (!accepted) return false;
  const QPageLayout layout = qp.pageLayout();
  const QSizeF size = layout.pageSize().size(QPageSize::Point);
  // The shorter side is stored as the width whichever way the dialog returns the sheet; the
  // orientation follows separately.
  pr.setPaperSize(qMin(size.width(), size.height()) * kTwipsPerPoint, qMax(size.width(), size.height()) * kTwipsPerPoint);
  pr.setOrientation(layout.orientation() == QPageLayout::Landscape ? 2 : 1);
  // Pages a caller filled in without a report are not laid out again; they stay as they are.
  if (m_report && &pr == &m_report->Printer()) {
    // the pages are laid out again on the new paper
    m_report->Restart();
    m_pages = m_report->Pages();
    pagesChanged();
  }
  return true;
}

} // namespace qx::report
