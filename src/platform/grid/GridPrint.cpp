// The grid's printout: its rows as shown (group rows, open groups, the totals row), the column
// titles, and the printer properties' header and footer texts, margins, paper and options; on a
// printer, into a PDF file, or in the preview control.

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/grid/GridControl.h"
#include "platform/grid/GridPreview.h"
#include "platform/grid/GridRender.h"

namespace qx::grid {

namespace {

// A code without a case here, zero and negative ones included, gives A4, so there is a page size
// for whatever the properties hold.
QPageSize::PageSizeId paperId(int code) {
  switch (code) {
  case 1: return QPageSize::Letter;
  case 5: return QPageSize::Legal;
  case 8: return QPageSize::A3;
  case 11: return QPageSize::A5;
  default: return QPageSize::A4;
  }
}

// Page size, orientation and a full page (the grid places everything from its own margins).
void applyPageSetup(const GridPrinterProperties& pp, QPrinter* printer) {
  QPageSize size(paperId(pp.PaperSize()));
  // A custom size needs both dimensions above 0; otherwise the paper code stands. The twips become
  // inches at 1440 to the inch, and the smaller one goes to the width because QPageLayout expects
  // an upright size and turns it by the orientation: 15840 by 12240 becomes 8.5 by 11 inches.
  if (pp.PaperWidth() > 0 && pp.PaperHeight() > 0) {
    const double w = std::min(pp.PaperWidth(), pp.PaperHeight()) / 1440.0;
    const double h = std::max(pp.PaperWidth(), pp.PaperHeight()) / 1440.0;
    size = QPageSize(QSizeF(w, h), QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
  }
  // With the full page on, the painter's origin is the corner of the paper. PrintTo measures from
  // paperRect, so without it everything would be shifted by the printer's own margins.
  printer->setFullPage(true);
  printer->setPageLayout(QPageLayout(size, pp.Orientation() == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
  printer->setDocName(pp.DocumentName().isEmpty() ? QStringLiteral("Grelha") : pp.DocumentName());
}

// Empty text gives no lines, where split would give one empty line. The pair \r\n stands first in
// the pattern so that it counts as one break: "a\r\nb" makes two lines, not three.
QStringList textLines(const QString& text) {
  if (text.isEmpty()) return {};
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  return text.split(breaks);
}

} // namespace

// Works in two passes: it first divides the displayed rows into pages, then paints them. The page
// total is therefore known when the first pagePrinted goes out. The result is the number of pages;
// failures leave through Raise, which throws.
int GridControl::PrintTo(QPrinter* printer) {
  const GridPrinterProperties& pp = m_layout.PrinterProperties();
  applyPageSetup(pp, printer);

  RenderContext ctx;
  ctx.layout = &m_layout;
  ctx.palette = palette();
  ctx.baseFont = font();
  // Twips become printer dots here: at 1200 dpi the factor is 0.833, so 200 twips make 167 dots.
  ctx.pxPerTwip = printer->resolution() / 1440.0;
  ctx.translateColors = pp.TranslateColors();
  ctx.print = true;

  const QRect paper = printer->paperRect(QPrinter::DevicePixel).toRect();
  const int W = paper.width(), H = paper.height();
  const int left = ctx.px(pp.LeftMargin()), right = W - ctx.px(pp.RightMargin());
  const int top = ctx.px(pp.TopMargin()), bottom = H - ctx.px(pp.BottomMargin());
  // Checked before the painter starts, so impossible margins open no print job. The limit is 10
  // printer dots in either direction.
  if (right - left < 10 || bottom - top < 10)
    Raise(GridError::PrintError, QStringLiteral("As margens não deixam espaço para imprimir a grelha."));

  const QFont rowFont = ctx.rowFont(), headerFont = ctx.headerFont();
  // The metrics are taken for the printer. Screen metrics would give heights in screen pixels, far
  // too low for rows measured in printer dots.
  const QFontMetrics rowMetrics(rowFont, printer), headerMetrics(headerFont, printer);
  // The set height is a minimum: the row grows to 1.25 times the font's height when the font needs
  // more.
  const int rh = std::max(ctx.px(m_layout.RowHeight()), int(rowMetrics.height() * 1.25));
  const int hh = std::max(ctx.px(m_layout.ColumnHeaderHeight()), int(headerMetrics.height() * 1.3));
  const int groups = m_layout.Groups().Count();
  const int indent = ctx.px(200);
  // Each grouping level reserves 200 twips at the left. The columns start after this gutter, while
  // group rows start inside it, moved in by their level.
  const int gutter = groups * indent;

  // Columns in display order, fitted to the page when asked.
  struct Col { int index; int x; int w; };
  std::vector<Col> cols;
  long total = 0;
  for (int p = 1; p <= m_layout.Columns().Count(); ++p) {
    const GridColumn& c = m_layout.Columns().ItemByPosition(p);
    if (!c.Visible() || c.Width() <= 0) continue;
    // The column's index is kept and not its display position, because the painting below looks
    // columns up with Item.
    cols.push_back({c.Index(), 0, ctx.px(c.Width())});
    total += cols.back().w;
  }
  const int avail = right - left - gutter;
  // Fitting works both ways: narrow columns are widened and wide ones reduced. Without it,
  // whatever passes the right margin is cut off by the clip rectangle.
  const double scale = pp.FitColumns() && total > 0 ? double(avail) / double(total) : 1.0;
  {
    double x = left + gutter;
    for (Col& c : cols) {
      const double w = c.w * scale;
      c.x = int(x);
      // The width is the distance between two truncated edges, so neighbours touch and rounding
      // errors don't add up. Four 50-dot columns at scale 0.75 get 37, 38, 37 and 38 dots,
      // together 150. The minimum of 1 keeps a very narrow column from vanishing.
      c.w = std::max(1, int(x + w) - int(x));
      x += w;
    }
  }

  // Rows as shown, then the totals row.
  m_rows.recordCount();
  const long shown = m_rows.displayCount();
  const bool totals = m_layout.TotalRow() == TotalRowShown;
  const bool titles = pp.PrintColumnHeaders();

  // The rows run from first up to, but not including, end. Whether a page has titles or totals is
  // settled during layout, so the painting pass follows the same decisions.
  struct Page { long first; long end; bool titles; bool totals; };
  std::vector<Page> pages;
  {
    Page page{0, 0, titles, false};
    int y = top + (titles ? hh : 0);
    for (long i = 0; i < shown; ++i) {
      // The second condition puts at least one row on a page; otherwise a row higher than the page
      // would produce empty pages. With y starting at 150, rows of 100 and a bottom of 500, three
      // rows fit and the fourth, ending at 550, opens the next page.
      if (y + rh > bottom && i > page.first) {
        page.end = i;
        pages.push_back(page);
        page = {i, i, titles && pp.RepeatHeaders(), false};
        y = top + (page.titles ? hh : 0);
      }
      y += rh;
    }
    page.end = shown;
    if (totals) {
      // Totals that don't fit get a page without rows, where first and end both equal shown. If
      // the current page has no rows yet, they stay on it, since a new page would offer no more
      // room.
      if (y + rh > bottom && shown > page.first) {
        pages.push_back(page);
        page = {shown, shown, titles && pp.RepeatHeaders(), false};
      }
      page.totals = true;
    }
    // The last page is added even when there are no rows, so an empty grid still prints one page.
    pages.push_back(page);
  }
  const int count = int(pages.size());

  QPainter painter;
  if (!painter.begin(printer))
    Raise(GridError::PrintError, QStringLiteral("Não foi possível começar a impressão da grelha."));
  for (int n = 0; n < count; ++n) {
    // The painter already stands on the first page after begin, so newPage is called only from the
    // second page on.
    if (n > 0 && !printer->newPage()) {
      painter.end();
      Raise(GridError::PrintError, QStringLiteral("Não foi possível continuar a impressão na página %1.").arg(n + 1));
    }
    emit pagePrinted(n + 1, count);
    const Page& page = pages[size_t(n)];
    QPainter& p = painter;
    p.save();
    // The clip follows the side margins but spans the whole paper height, because header and
    // footer texts lie outside the top and bottom margins.
    p.setClipRect(QRect(left, 0, right - left, H));

    // Header and footer texts: 1 centred, 2 at the right, 3 at the left.
    p.setFont(rowFont);
    p.setPen(ctx.translateColors ? QColor(Qt::black) : ctx.foreColor());
    const int lh = rowMetrics.height();
    for (int i = 1; i <= 3; ++i) {
      const Qt::Alignment align = i == 1 ? Qt::AlignHCenter : (i == 2 ? Qt::AlignRight : Qt::AlignLeft);
      const QStringList head = textLines(pp.HeaderString(i));
      int y = ctx.px(pp.HeaderDistance());
      for (const QString& line : head) {
        p.drawText(QRect(left, y, right - left, lh), int(align | Qt::AlignVCenter), line);
        y += lh;
      }
      const QStringList foot = textLines(pp.FooterString(i));
      // The distance runs from the paper's bottom edge to the top of the first footer line. A text
      // too tall for that moves up until its last line ends at the edge: with a height of 1000, a
      // distance of 100 and four lines of 40, it starts at 840 instead of 900.
      y = std::min(H - ctx.px(pp.FooterDistance()), H - int(foot.size()) * lh);
      for (const QString& line : foot) {
        p.drawText(QRect(left, y, right - left, lh), int(align | Qt::AlignVCenter), line);
        y += lh;
      }
    }

    int y = top;
    if (page.titles) {
      for (const Col& c : cols)
        PaintHeaderCell(p, QRect(c.x, y, c.w, hh), ctx, m_layout.Columns().Item(c.index), SortNone);
      y += hh;
    }
    // The step to the next y belongs to the loop header, so the continue after a group row moves
    // down too.
    for (long i = page.first; i < page.end; ++i, y += rh) {
      const DisplayRow d = m_rows.displayRow(i);
      // For a group row, d.index is a group number; otherwise it selects the record for value and
      // styleFor.
      if (d.kind == DisplayRow::Group) {
        const GroupInfo& g = m_rows.group(int(d.index));
        PaintGroupRow(p, QRect(left, y, right - left, rh), ctx, m_rows.groupText(int(d.index)), g.level * indent,
                      g.expanded, false);
        continue;
      }
      for (const Col& c : cols) {
        const GridColumn& col = m_layout.Columns().Item(c.index);
        const QRect r(c.x, y, c.w, rh);
        PaintCell(p, r, ctx, col, m_rows.value(d.index, col), styleFor(d.index, c.index), false);
        PaintCellLines(p, r, ctx);
      }
    }
    if (page.totals)
      for (const Col& c : cols) {
        const GridColumn& col = m_layout.Columns().Item(c.index);
        // Columns without an aggregate function still get an empty cell, so the totals row keeps
        // its background and top line across the columns.
        PaintTotalCell(p, QRect(c.x, y, c.w, rh), ctx, col, col.AggregateFunction() ? m_rows.totalText(col) : QString());
      }
    p.restore();
  }
  painter.end();
  return count;
}

void GridControl::PrintToPdf(const QString& path) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  PrintTo(&printer);
  // The check comes after PrintTo has ended its painter, which is when the PDF is completed.
  if (!QFileInfo(path).exists() || QFileInfo(path).size() == 0)
    Raise(GridError::PrintError, QStringLiteral("Não foi possível gravar o ficheiro \"%1\".").arg(path));
}

// Prints without a dialog. A blank printer name means the default printer; an unknown name, or
// having no default, raises an error before a QPrinter is made.
void GridControl::PrintGrid() {
  const QString name = m_layout.PrinterProperties().PrinterName().trimmed();
  const QPrinterInfo info = name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
  if (info.isNull())
    Raise(GridError::PrintError, name.isEmpty() ? QStringLiteral("Não existe uma impressora predefinida.")
                                                : QStringLiteral("A impressora \"%1\" não existe.").arg(name));
  QPrinter printer(info, QPrinter::HighResolution);
  PrintTo(&printer);
}

void GridControl::PrintPreview(GridPreview* preview, bool) {
  if (!preview) return;
  preview->attach(this);
}

// ---- the preview control ----------------------------------------------------------------------

GridPreview::GridPreview(QWidget* parent) : QWidget(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  // PDF output lets the preview lay out pages without an installed printer. The real print in
  // printNow uses its own QPrinter.
  m_printer->setOutputFormat(QPrinter::PdfFormat);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  m_toolbar = new QToolBar(this);
  m_setup = m_toolbar->addAction(QStringLiteral("&Configurar Página"), this, &GridPreview::pageSetup);
  m_print = m_toolbar->addAction(QStringLiteral("&Imprimir"), this, &GridPreview::printNow);
  m_toolbar->addSeparator();
  // In a fitted mode m_zoom is negative, so the step starts from 100 and the first click gives 90,
  // whatever scale is on screen. The plus button does the same and gives 110.
  m_toolbar->addAction(QStringLiteral("−"), this, [this] { setZoom(std::max(10, (m_zoom < 0 ? 100 : m_zoom) - 10)); });
  auto* zoom = new QComboBox(m_toolbar);
  zoom->addItems({QStringLiteral("200 %"), QStringLiteral("150 %"), QStringLiteral("100 %"), QStringLiteral("75 %"),
                  QStringLiteral("50 %"), QStringLiteral("Larg.Página"), QStringLiteral("Pág.Inteira")});
  zoom->setCurrentIndex(5);
  connect(zoom, &QComboBox::activated, this, [this, zoom](int i) {
    // This table runs parallel to the list's entries, so both must change together. Entry 5,
    // selected above, is the -1 that the constructor sets at its end.
    static const int values[] = {200, 150, 100, 75, 50, -1, -2};
    setZoom(values[i]);
    Q_UNUSED(zoom);
  });
  m_toolbar->addWidget(zoom);
  m_toolbar->addAction(QStringLiteral("+"), this, [this] { setZoom(std::min(800, (m_zoom < 0 ? 100 : m_zoom) + 10)); });
  m_toolbar->addSeparator();
  m_toolbar->addAction(QStringLiteral("|◀"), this, &GridPreview::FirstPage);
  m_toolbar->addAction(QStringLiteral("◀"), this, &GridPreview::PreviousPage);
  m_pageLabel = new QLabel(m_toolbar);
  m_toolbar->addWidget(m_pageLabel);
  m_toolbar->addAction(QStringLiteral("▶"), this, &GridPreview::NextPage);
  m_toolbar->addAction(QStringLiteral("▶|"), this, &GridPreview::LastPage);
  m_toolbar->addSeparator();
  m_close = m_toolbar->addAction(QStringLiteral("&Fechar"), this, &GridPreview::closeRequest);
  lay->addWidget(m_toolbar);
  m_view = new QPrintPreviewWidget(m_printer.get(), this);
  lay->addWidget(m_view, 1);
  // Each layout of the preview arrives here and runs the same PrintTo as a real print. The
  // QPointer becomes null when the grid is destroyed. The catch keeps the exception from passing
  // through Qt's signal delivery.
  connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
    if (!m_grid) return;
    try {
      m_grid->PrintTo(printer);
    } catch (const GridError&) {
      // The preview stays empty; printing itself reports the failure.
    }
  });
  connect(m_view, &QPrintPreviewWidget::previewChanged, this, &GridPreview::updatePageLabel);
  setZoom(-1);
}

// Defined here because the header only declares QPrinter, and unique_ptr needs the complete type
// to delete it.
GridPreview::~GridPreview() = default;

void GridPreview::attach(GridControl* grid) {
  m_grid = grid;
  Refresh();
}

void GridPreview::Refresh() {
  // The page set-up must come before updatePreview, which emits paintRequested and so runs
  // PrintTo. The label comes last because the page count may have changed.
  if (m_grid) applyPageSetup(m_grid->PrinterProperties(), m_printer.get());
  m_view->updatePreview();
  updatePageLabel();
}

// m_zoom keeps either a mode or a percentage. Values other than -1 and -2 are clamped, so 0 and -3
// both become 10, and 900 becomes 800.
void GridPreview::setZoom(int percent) {
  m_zoom = percent;
  if (percent == -1) m_view->fitToWidth();
  else if (percent == -2) m_view->fitInView();
  else {
    m_zoom = std::clamp(percent, 10, 800);
    m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_view->setZoomFactor(m_zoom / 100.0);
  }
}

int GridPreview::PageCount() const { return m_view->pageCount(); }
int GridPreview::CurrentPage() const { return m_view->currentPage(); }

void GridPreview::setCurrentPage(int page) {
  // Without pages the clamp below would have an upper bound of 0 under its lower bound of 1, which
  // std::clamp does not allow. With pages, the clamp makes PreviousPage stay on page 1 and
  // NextPage on the last.
  if (PageCount() == 0) return;
  m_view->setCurrentPage(std::clamp(page, 1, PageCount()));
  updatePageLabel();
}

void GridPreview::FirstPage() { setCurrentPage(1); }
void GridPreview::PreviousPage() { setCurrentPage(CurrentPage() - 1); }
void GridPreview::NextPage() { setCurrentPage(CurrentPage() + 1); }
void GridPreview::LastPage() { setCurrentPage(PageCount()); }

void GridPreview::updatePageLabel() {
  m_pageLabel->setText(QStringLiteral(" %1 de %2 ").arg(CurrentPage()).arg(PageCount()));
}

void GridPreview::pageSetup() {
  if (!m_grid) return;
  QPageSetupDialog dialog(m_printer.get(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The chosen paper and orientation become the grid's.
  GridPrinterProperties& pp = m_grid->PrinterProperties();
  const QPageLayout layout = m_printer->pageLayout();
  const QSizeF inches = layout.pageSize().size(QPageSize::Inch);
  // The choice must reach the grid's properties before Refresh, which applies them to m_printer
  // again and would otherwise undo it. A paper of 8.5 by 11 inches is stored as 12240 by 15840
  // twips, and from then on overrides the paper code in applyPageSetup.
  pp.setPaperWidth(int(inches.width() * 1440 + 0.5));
  pp.setPaperHeight(int(inches.height() * 1440 + 0.5));
  pp.setOrientation(layout.orientation() == QPageLayout::Landscape ? 2 : 1);
  emit toolbarAction(ActionPageSetup);
  Refresh();
}

void GridPreview::printNow() {
  if (!m_grid) return;
  QPrinter printer(QPrinter::HighResolution);
  const QString name = m_grid->PrinterProperties().PrinterName();
  if (!name.isEmpty()) printer.setPrinterName(name);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    // PrintTo applies the grid's paper and orientation again, over those chosen in the dialog. An
    // error is passed to the grid's reportError, as this runs from a toolbar action with no caller
    // to catch it.
    m_grid->PrintTo(&printer);
  } catch (const GridError& e) {
    m_grid->reportError(e.Number, e.Description);
  }
  emit toolbarAction(ActionPrint);
}

} // namespace qx::grid
