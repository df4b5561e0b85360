/*
 * Shows the rows of a recordset or of an unbound row callback as a table or as cards, and lets the
 * user move through, edit, sort, group and resize them. GridControl holds the layout, the row
 * model and the current row's state; the canvas, group-by box and navigator read these directly
 * and call back into it. Leaving a row first closes the cell editor, then writes the pending edits
 * through the source, and a refused write keeps the row current. Layout changes come back through
 * layoutChanged. Source rows, arranged records and display rows, which include group rows, are
 * three separate numberings.
 */
#include "platform/grid/GridControl.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCalendarWidget>
#include <QMetaMethod>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDrag>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

#include "platform/db/Recordset.h"
#include "platform/grid/GridRender.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"

namespace qx::grid {

namespace {

// Two private formats keep the drags apart: the group-by box takes a column number dragged from a
// title, the canvas takes a group position dragged from a chip. Both travel as decimal text.
const char* kColumnMime = "application/x-qx-grid-column";
const char* kGroupMime = "application/x-qx-grid-group";
constexpr int kIndent = 16;  // pixels per group level

// A type that none of the tests claims counts as text, the kind for which parseTyped accepts input
// unchanged.
int dataTypeOf(int adoType) {
  if (db::isNumericType(adoType)) return DataTypeNumber;
  if (db::isDateType(adoType)) return DataTypeDate;
  if (adoType == db::adBoolean) return DataTypeBoolean;
  if (db::isBinaryType(adoType)) return DataTypeBinary;
  return DataTypeText;
}

// Widths are in layout units, which the canvas turns into pixels with ctx.px. Text grows by 120
// per character within limits: size 5 gives 600, raised to 900; size 10 gives 1200; size 50 gives
// 6000, cut to 3600.
int defaultWidth(const db::ColumnInfo& f) {
  if (f.type == db::adBoolean) return 600;
  if (db::isDateType(f.type)) return 1500;
  if (db::isNumericType(f.type)) return 1200;
  if (db::isTextType(f.type)) return int(std::clamp<qint64>(f.definedSize * 120, 900, 3600));
  return 1200;
}

// The value typed into a text box, as the column's kind of value.
QVariant parseTyped(const QString& text, int dataType, bool* ok) {
  *ok = true;
  // The trimmed copy serves numbers, dates and booleans; a text column gets the text as typed,
  // outer spaces included.
  const QString t = text.trimmed();
  switch (dataType) {
  case DataTypeNumber:
    // An empty box gives an invalid QVariant while ok stays true, so clearing a number or a date
    // is an accepted edit and not an input error.
    if (t.isEmpty()) return {};
    // Breaking out of the switch leads to the shared failure exit, where ok becomes false.
    if (!vb::IsNumeric(t)) break;
    return vb::CDbl(t);
  case DataTypeDate: {
    if (t.isEmpty()) return {};
    if (!vb::IsDate(t)) break;
    const QDateTime d = vb::CDate(t);
    // A value at midnight is reduced to a plain date, so no 00:00 is carried along; one at 14:30
    // keeps its time.
    return d.time() == QTime(0, 0) ? QVariant(d.date()) : QVariant(d);
  }
  case DataTypeBoolean:
    return CheckedValue(t);
  default:
    return text;
  }
  *ok = false;
  return {};
}

// Gives the text a line editor opens with. Null becomes empty, and a value that vb::ToText refuses
// by throwing falls back on Qt's own conversion, so opening an editor does not fail on it.
QString editText(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
  try {
    return vb::ToText(v);
  } catch (...) {
    return v.toString();
  }
}

} // namespace

// =================================================================================================
// The part that shows the rows: column titles, rows, totals, the new-row line, the cards.
// =================================================================================================

class GridCanvas : public QAbstractScrollArea {
public:
  explicit GridCanvas(GridControl* g) : QAbstractScrollArea(g), m_g(g) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Scrolling down can bring rows into view that have not been read yet, so they are fetched
    // before the repaint. Sideways scrolling needs the repaint alone.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
      ensureFetched();
      viewport()->update();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
  }

  // Place of one visible column. x does not change with scrolling; screenX adds the scroll offset
  // and the left margin.
  struct ColumnGeom {
    int index;   // column number
    int x;       // from the left of the data area, before scrolling
    int width;
    bool frozen;
  };

  // Made afresh for each use, so a changed font or palette takes effect at once. It points at the
  // control's layout and holds no copy.
  RenderContext context() const {
    RenderContext ctx;
    ctx.layout = &m_g->m_layout;
    ctx.palette = palette();
    ctx.baseFont = font();
    return ctx;
  }

  // The font's height plus 4 pixels is the lower limit, so a small layout value cannot cut the
  // text. The result is therefore above zero, which the divisions by it in the hit tests rely on.
  int rowHeight() const {
    const RenderContext ctx = context();
    return std::max(ctx.px(m_g->m_layout.RowHeight()), QFontMetrics(ctx.rowFont()).height() + 4);
  }
  // Zero when titles are off or cards are shown; tests such as y < headerHeight() then fail for
  // every point inside the viewport.
  int headerHeight() const {
    if (!m_g->m_layout.ColumnHeaders() || cardView()) return 0;
    const RenderContext ctx = context();
    return std::max(ctx.px(m_g->m_layout.ColumnHeaderHeight()), QFontMetrics(ctx.headerFont()).height() + 4);
  }
  int totalsHeight() const { return m_g->m_layout.TotalRow() == TotalRowShown && !cardView() ? rowHeight() : 0; }
  int rowHeaderWidth() const { return m_g->m_layout.RowHeaders() ? 16 : 0; }
  // Each group level takes 16 pixels to the left of the cells, so two groups move the data 32
  // pixels to the right.
  int gutterWidth() const { return cardView() ? 0 : m_g->m_layout.Groups().Count() * kIndent; }
  bool cardView() const { return m_g->m_layout.View() == ViewCard; }
  int dataLeft() const { return rowHeaderWidth() + gutterWidth(); }
  // The extra line needs a layout that allows adding and a source that can be updated. Its display
  // index is displayCount(), one past the last real display row.
  bool newRowLine() const {
    GridSource* s = m_g->m_rows.source();
    return m_g->m_layout.AllowAddNew() && s && s->canUpdate() && !cardView();
  }

  // Builds the list on demand and keeps it until invalidateGeometry. Entries run in display order.
  // Freezing goes by display position and not by visible columns: with two frozen columns and
  // position 1 hidden, just position 2 is frozen.
  const std::vector<ColumnGeom>& columns() {
    if (!m_geomValid) {
      m_geom.clear();
      const RenderContext ctx = context();
      const GridColumns& cols = m_g->m_layout.Columns();
      int x = 0;
      const int frozen = m_g->m_layout.FrozenColumns();
      for (int p = 1; p <= cols.Count(); ++p) {
        const GridColumn& c = cols.ItemByPosition(p);
        const int w = ctx.px(c.Width());
        // A hidden or zero-width column gets no entry, so painting, hit tests and arrow keys pass
        // over it.
        if (!c.Visible() || w <= 0) continue;
        m_geom.push_back({c.Index(), x, w, p <= frozen});
        x += w;
      }
      m_contentWidth = x;
      m_frozenWidth = 0;
      // Frozen columns come first, so the right edge of the last one is the width of the whole
      // frozen part.
      for (const ColumnGeom& c : m_geom)
        if (c.frozen) m_frozenWidth = c.x + c.width;
      m_geomValid = true;
    }
    return m_geom;
  }
  // Left edge of a column on the viewport.
  int screenX(const ColumnGeom& c) const {
    // With dataLeft 16, x 200 and a scroll of 50, a frozen column stands at 216 and a scrolling
    // one at 166.
    return dataLeft() + (c.frozen ? c.x : c.x - horizontalScrollBar()->value());
  }

  // updateScrollBars calls columns(), so the cleared list is built again right here, before the
  // repaint.
  void invalidateGeometry() {
    m_geomValid = false;
    updateScrollBars();
    viewport()->update();
  }

  long shownRows() { return m_g->m_rows.displayCount() + (newRowLine() ? 1 : 0); }
  // Rows that fit entirely: 205 pixels at 20 per row give 10. At least 1, so paging still moves in
  // a very low window.
  int fullRows() const {
    const int h = viewport()->height() - headerHeight() - totalsHeight();
    return std::max(1, h / rowHeight());
  }

  // Cards: how many per line and their size.
  int cardWidth() const { return std::max(60, context().px(m_g->m_layout.CardWidth())); }
  // One title strip plus one line for each visible column, and 6 pixels of border: five columns at
  // 20 pixels make 126.
  int cardHeight() { return (int(columns().size()) + 1) * rowHeight() + 6; }
  // Cards stand 8 pixels apart with 8 at the left edge: a viewport of 500 and cards of 150 give
  // 492 / 158 = 3. The minimum of 1 also guards the divisions by this number.
  int cardsPerLine() const { return std::max(1, (viewport()->width() - 8) / (cardWidth() + 8)); }

  // Reads rows of a plain grid until `upTo` shown rows are known.
  void ensureFetched() {
    GridRows& rows = m_g->m_rows;
    // Two screens ahead of the first shown row: at row 100 with 20 rows per screen, 142 records
    // are asked for.
    long need = verticalScrollBar()->value() + fullRows() * 2 + 2;
    // In card view the scroll bar counts lines of cards, so the need is worked out from lines
    // times cards per line.
    if (cardView()) need = (verticalScrollBar()->value() + 4) * cardsPerLine() * 4;
    while (!rows.complete() && rows.knownRecords() < need) {
      const long before = rows.knownRecords();
      // Reading at least 64 at a time keeps slow scrolling from asking the source for one row
      // after another.
      rows.fetchMore(std::max(64L, need - before));
      // A source may give nothing although it is not marked complete; without this exit the loop,
      // which also runs while painting, would not end.
      if (rows.knownRecords() == before) break;
    }
    updateScrollBars();
  }

  void updateScrollBars() {
    // Called for its effect: it brings m_contentWidth and m_frozenWidth up to date for the lines
    // below.
    columns();
    QScrollBar* h = horizontalScrollBar();
    const int avail = viewport()->width() - dataLeft() - m_frozenWidth;
    // The frozen part does not scroll: content 1000, frozen 200 and 500 pixels of room leave a
    // range of 300.
    h->setRange(0, cardView() ? 0 : std::max(0, m_contentWidth - m_frozenWidth - avail));
    h->setPageStep(std::max(1, avail));
    h->setSingleStep(20);
    QScrollBar* v = verticalScrollBar();
    // A new range can move the bar's value. Its signal would run ensureFetched, which calls this
    // method again, so signals are held back here.
    QSignalBlocker block(v);
    if (cardView()) {
      const long cards = m_g->m_rows.knownRecords();
      // Rounded up, so a part-filled last line counts: 10 cards at 3 per line take 4 lines.
      const long lines = (cards + cardsPerLine() - 1) / cardsPerLine();
      const int visible = std::max(1, viewport()->height() / std::max(1, cardHeight() + 8));
      v->setRange(0, int(std::max(0L, lines - visible)));
      v->setPageStep(visible);
    } else {
      const long rows = shownRows();
      // The bar counts rows, and its maximum is the first row of the last full screen. Row numbers
      // are long but the bar takes int, hence the cap.
      v->setRange(0, int(std::min<long>(INT_MAX, std::max(0L, rows - fullRows()))));
      v->setPageStep(fullRows());
    }
    v->setSingleStep(1);
  }

  // Which shown row and column a point of the viewport falls on.
  long rowAt(int y) {
    // Titles, totals and the empty space under the last row give -1. The result can equal
    // displayCount(), which means the new-row line, so callers must test for that before asking
    // for a display row.
    const int top = headerHeight();
    if (y < top || y >= viewport()->height() - totalsHeight()) return -1;
    const long i = verticalScrollBar()->value() + (y - top) / rowHeight();
    return i < shownRows() ? i : -1;
  }
  int columnAt(int x) {
    for (const ColumnGeom& c : columns()) {
      const int left = screenX(c);
      // Frozen columns are tried first, so over a partly covered column the frozen one wins.
      if (!c.frozen && left + c.width <= dataLeft() + m_frozenWidth) continue;  // hidden under the frozen part
      if (x >= left && x < left + c.width) return c.index;
    }
    // Column numbers start at 1, so 0 stands for no column.
    return 0;
  }
  // In viewport coordinates, possibly outside the visible area. A column without a place gives an
  // empty rectangle, on which startEdit gives up.
  QRect cellRect(long shownRow, int columnIndex) {
    for (const ColumnGeom& c : columns())
      if (c.index == columnIndex) {
        const int y = headerHeight() + int(shownRow - verticalScrollBar()->value()) * rowHeight();
        return QRect(screenX(c), y, c.width, rowHeight());
      }
    return {};
  }

  // Scrolls no further than needed. With 10 full rows and row 0 on top, showing row 12 sets the
  // bar to 3, which puts row 12 on the last full line. A negative index, meaning no current
  // record, is ignored.
  void scrollToShownRow(long i) {
    if (i < 0) return;
    QScrollBar* v = verticalScrollBar();
    if (cardView()) {
      const long line = i / cardsPerLine();
      if (line < v->value()) v->setValue(int(line));
      else if (line >= v->value() + v->pageStep()) v->setValue(int(line - v->pageStep() + 1));
      return;
    }
    ensureFetched();
    if (i < v->value()) v->setValue(int(i));
    else if (i >= v->value() + fullRows()) {
      // setValue cuts its argument to the bar's range, so the range must first include the rows
      // just read.
      updateScrollBars();
      v->setValue(int(i - fullRows() + 1));
    }
  }

  // Compares in unscrolled data coordinates. With 100 frozen, 400 pixels of scrolling room and a
  // scroll of 0, the view spans 100 to 500; a column ending at 560 sets the bar to 560 - 400 - 100
  // = 60.
  void scrollToColumn(int columnIndex) {
    for (const ColumnGeom& c : columns())
      if (c.index == columnIndex && !c.frozen) {
        QScrollBar* h = horizontalScrollBar();
        const int visLeft = m_frozenWidth + h->value();
        const int visRight = visLeft + (viewport()->width() - dataLeft() - m_frozenWidth);
        if (c.x < visLeft) h->setValue(c.x - m_frozenWidth);
        else if (c.x + c.width > visRight) h->setValue(c.x + c.width - (visRight - visLeft) - m_frozenWidth);
      }
  }

  // ---- painting ----

  void paintEvent(QPaintEvent*) override {
    // Reading comes before the bar's value is used, because ensureFetched also refreshes the
    // scroll ranges.
    ensureFetched();
    QPainter p(viewport());
    RenderContext ctx = context();
    p.fillRect(viewport()->rect(), ctx.color(m_g->m_layout.BackColorBkg()));
    if (cardView()) paintCards(p, ctx);
    else paintTable(p, ctx);
  }

  // Draws one half of a row, either the scrolling or the frozen columns; the caller runs it twice.
  // A record of -1 is the new-row line, which has no stored values and no style.
  void paintRecordCells(QPainter& p, const RenderContext& ctx, long record, int y, bool current, bool frozenPart) {
    const int rh = rowHeight();
    const bool pendingRow = current && !m_g->m_onNewRow;
    for (const ColumnGeom& c : columns()) {
      if (c.frozen != frozenPart) continue;
      const GridColumn& col = m_g->m_layout.Columns().Item(c.index);
      QVariant v = record >= 0 ? m_g->m_rows.value(record, col) : QVariant();
      // Edits not yet written take the place of the stored value, on the current row or on the
      // new-row line.
      if ((pendingRow || (record < 0 && m_g->m_onNewRow)) && m_g->m_pending.contains(c.index)) v = m_g->m_pending[c.index];
      const QRect r(screenX(c), y, c.width, rh);
      PaintCell(p, r, ctx, col, v, record >= 0 ? m_g->styleFor(record, c.index) : nullptr, current);
      PaintCellLines(p, r, ctx);
      // The dotted frame marks the current cell and disappears while the focus is elsewhere, for
      // example in the cell editor.
      if (current && c.index == m_g->m_col && hasFocus()) {
        p.save();
        p.setPen(QPen(ctx.palette.color(QPalette::HighlightedText), 1, Qt::DotLine));
        p.drawRect(r.adjusted(1, 1, -2, -2));
        p.restore();
      }
    }
  }

  void paintTable(QPainter& p, const RenderContext& ctx) {
    GridRows& rows = m_g->m_rows;
    const int rh = rowHeight(), top = headerHeight(), bottom = viewport()->height() - totalsHeight();
    const int width = viewport()->width();
    const long count = rows.displayCount();
    const long first = verticalScrollBar()->value();
    const long currentShown = m_g->CurrentDisplayRow();
    const int frozenRight = dataLeft() + m_frozenWidth;
    // Runs until the bottom edge, so a last row that fits only in part is drawn too.
    for (long i = first, y = top; y < bottom; ++i, y += rh) {
      if (i < count) {
        const DisplayRow d = rows.displayRow(i);
        // The kind decides what d.index means: a group number here, a record number further down.
        if (d.kind == DisplayRow::Group) {
          const GroupInfo& gi = rows.group(int(d.index));
          PaintGroupRow(p, QRect(rowHeaderWidth(), int(y), width - rowHeaderWidth(), rh), ctx,
                        rows.groupText(int(d.index)), gi.level * kIndent, gi.expanded, true);
          continue;
        }
        const bool current = i == currentShown;
        p.save();
        // Scrolling cells are clipped at the frozen edge, or they would paint over the frozen
        // ones. The clip is undone before the frozen pass.
        p.setClipRect(QRect(frozenRight, int(y), width - frozenRight, rh));
        paintRecordCells(p, ctx, d.index, int(y), current, false);
        p.restore();
        paintRecordCells(p, ctx, d.index, int(y), current, true);
        // No cell covers the group indent, so it is filled here; otherwise the grid's background
        // would show through.
        if (gutterWidth()) p.fillRect(QRect(rowHeaderWidth(), int(y), gutterWidth(), rh), ctx.backColor());
        paintRowHeader(p, ctx, int(y), current ? QStringLiteral("▶") : QString());
      } else if (i == count && newRowLine()) {
        const bool current = m_g->m_onNewRow;
        p.save();
        p.setClipRect(QRect(frozenRight, int(y), width - frozenRight, rh));
        paintRecordCells(p, ctx, -1, int(y), current, false);
        p.restore();
        paintRecordCells(p, ctx, -1, int(y), current, true);
        paintRowHeader(p, ctx, int(y), QStringLiteral("*"));
      } else {
        break;
      }
    }
    // Column titles.
    if (top > 0) {
      p.fillRect(QRect(0, 0, width, top), ctx.palette.color(QPalette::Button));
      // Same two passes as for the rows: scrolling titles clipped first, then the frozen ones
      // without a clip.
      for (bool frozen : {false, true}) {
        p.save();
        if (!frozen) p.setClipRect(QRect(frozenRight, 0, width - frozenRight, top));
        for (const ColumnGeom& c : columns()) {
          if (c.frozen != frozen) continue;
          const GridColumn& col = m_g->m_layout.Columns().Item(c.index);
          PaintHeaderCell(p, QRect(screenX(c), 0, c.width, top), ctx, col, col.SortOrder());
        }
        p.restore();
      }
      if (m_dropMarker >= 0) {
        p.fillRect(QRect(m_dropMarker - 1, 0, 3, top), ctx.palette.color(QPalette::Highlight));
      }
    }
    // Totals.
    if (totalsHeight() > 0) {
      // The totals line sticks to the bottom of the viewport and follows sideways scrolling only.
      // A column without an aggregate function still gets its cell, with no text.
      const int y = viewport()->height() - rh;
      p.fillRect(QRect(0, y, width, rh), ctx.palette.color(QPalette::Button));
      for (bool frozen : {false, true}) {
        p.save();
        if (!frozen) p.setClipRect(QRect(frozenRight, y, width - frozenRight, rh));
        for (const ColumnGeom& c : columns()) {
          if (c.frozen != frozen) continue;
          const GridColumn& col = m_g->m_layout.Columns().Item(c.index);
          PaintTotalCell(p, QRect(screenX(c), y, c.width, rh), ctx, col,
                         col.AggregateFunction() ? rows.totalText(col) : QString());
        }
        p.restore();
      }
    }
  }

  void paintRowHeader(QPainter& p, const RenderContext& ctx, int y, const QString& mark) {
    if (!rowHeaderWidth()) return;
    const QRect r(0, y, rowHeaderWidth(), rowHeight());
    p.fillRect(r, ctx.palette.color(QPalette::Button));
    p.setPen(ctx.palette.color(QPalette::Dark));
    p.drawLine(r.topRight(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.setPen(ctx.palette.color(QPalette::ButtonText));
    p.drawText(r, Qt::AlignCenter, mark);
  }

  QRect cardRect(long record) {
    const int per = cardsPerLine();
    const long line = record / per - verticalScrollBar()->value();
    const int col = int(record % per);
    return QRect(8 + col * (cardWidth() + 8), 8 + int(line) * (cardHeight() + 8), cardWidth(), cardHeight());
  }

  void paintCards(QPainter& p, const RenderContext& ctx) {
    GridRows& rows = m_g->m_rows;
    const long count = rows.knownRecords();
    const long first = long(verticalScrollBar()->value()) * cardsPerLine();
    const int rh = rowHeight();
    // Row() gives 0 when no record is current, and the resulting -1 matches no card.
    const long currentRecord = m_g->Row() - 1;
    for (long r = first; r < count; ++r) {
      const QRect card = cardRect(r);
      // Cards are laid out downwards, so the first one below the viewport ends the work.
      if (card.top() > viewport()->height()) break;
      const bool current = r == currentRecord;
      p.fillRect(card, ctx.backColor());
      p.setPen(current ? ctx.palette.color(QPalette::Highlight) : ctx.lineColor());
      p.drawRect(card.adjusted(0, 0, -1, -1));
      p.fillRect(QRect(card.left() + 1, card.top() + 1, card.width() - 2, rh), ctx.palette.color(current ? QPalette::Highlight : QPalette::Button));
      int y = card.top() + rh + 3;
      // Captions take two fifths of the card. startEdit repeats this split and the 3-pixel gap
      // under the title strip to lay its editor over the value, and mousePressEvent uses the same
      // gap, so these must change together.
      const int labelW = card.width() * 2 / 5;
      for (const ColumnGeom& c : columns()) {
        const GridColumn& col = m_g->m_layout.Columns().Item(c.index);
        p.setFont(ctx.headerFont());
        p.setPen(ctx.color(m_g->m_layout.HeaderForeColor()));
        p.drawText(QRect(card.left() + 4, y, labelW - 6, rh), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(col.Caption() + QLatin1Char(':'), Qt::ElideRight, labelW - 6));
        QVariant v = rows.value(r, col);
        if (current && m_g->m_pending.contains(c.index)) v = m_g->m_pending[c.index];
        // The current flag stays false because the coloured title strip and border already mark
        // the current card.
        PaintCell(p, QRect(card.left() + labelW, y, card.width() - labelW - 4, rh), ctx, col, v,
                  m_g->styleFor(r, c.index), false);
        y += rh;
      }
    }
  }

  // ---- mouse ----

  int headerBorderAt(int x) {
    for (const ColumnGeom& c : columns()) {
      const int right = screenX(c) + c.width;
      if (std::abs(x - right) <= 3) return c.index;
    }
    return 0;
  }

  // The lower border of a shown row near y, where the user may size the rows.
  bool rowBorderAt(int y) {
    if (!m_g->m_allowRowSizing || cardView() || y < headerHeight()) return false;
    const int rh = rowHeight();
    // The shift by 3 makes one band around the border: at 20 pixels per row, offsets 17 to 23 give
    // 0 to 6 and count as a hit.
    const int below = (y - headerHeight() + 3) % rh;
    return below <= 6 && rowAt(y - 3) >= 0;
  }

  void mousePressEvent(QMouseEvent* e) override {
    // Taking the focus makes an open cell editor lose it, and eventFilter then queues its closing
    // with the value kept.
    setFocus();
    const QPoint pos = e->position().toPoint();
    m_pressPos = pos;
    // Every press starts with no gesture under way, also one with another button, so move events
    // cannot carry on an earlier one.
    m_headerPress = 0;
    m_resizing = 0;
    m_rowSizing = false;
    m_reordering = false;
    if (e->button() != Qt::LeftButton) return;
    // Tested before cells and cards: a press close to a row border sizes the rows and does not
    // change the current row.
    if (rowBorderAt(pos.y())) {
      m_rowSizing = true;
      m_rowSizingStart = rowHeight();
      return;
    }
    if (cardView()) {
      const long count = m_g->m_rows.knownRecords();
      for (long r = long(verticalScrollBar()->value()) * cardsPerLine(); r < count; ++r) {
        const QRect card = cardRect(r);
        if (card.top() > viewport()->height()) break;
        if (card.contains(pos)) {
          m_g->setRow(r + 1);
          // Skips the title strip and the gap. With the card at 8, rows of 20 and a press at 75,
          // (75 - 8 - 20 - 3) / 20 = 2, the third visible column.
          const int line = (pos.y() - card.top() - rowHeight() - 3) / rowHeight();
          if (line >= 0 && line < int(columns().size())) m_g->setCol(columns()[size_t(line)].index);
          return;
        }
      }
      return;
    }
    if (pos.y() < headerHeight()) {
      if (const int b = headerBorderAt(pos.x())) {
        m_resizing = b;
        // The width is kept in layout units, and the move handler adds the whole way from the
        // press each time, so rounding does not pile up.
        m_resizeStartWidth = m_g->m_layout.Columns().Item(b).Width();
        return;
      }
      m_headerPress = columnAt(pos.x());
      return;
    }
    const long i = rowAt(pos.y());
    if (i < 0) return;
    GridRows& rows = m_g->m_rows;
    if (i >= rows.displayCount()) {  // the new-row line
      const int col = columnAt(pos.x());
      m_g->setCurrentSource(-1, true);
      if (col) m_g->setCol(col);
      return;
    }
    const DisplayRow d = rows.displayRow(i);
    if (d.kind == DisplayRow::Group) {
      const GroupInfo& gi = rows.group(int(d.index));
      // Just the 16 pixels at the group's own indent open or close it on a single press; a double
      // click works on the whole group row.
      const int x0 = rowHeaderWidth() + gi.level * kIndent;
      if (pos.x() >= x0 && pos.x() < x0 + kIndent) toggleGroup(int(d.index));
      return;
    }
    const int col = columnAt(pos.x());
    m_g->setRow(d.index + 1);
    // setRow returns nothing, so the result is checked on the source row. When the old row's edits
    // are refused, going on would move the column or tick a box in the wrong row.
    if (m_g->m_current != rows.sourceRow(d.index)) return;  // the row could not be left
    if (!col) return;
    m_g->setCol(col);
    // A click on a check box of an editable column ticks it.
    const GridColumn& c = m_g->m_layout.Columns().Item(col);
    if (c.ColumnType() == ColumnTypeCheckBox && editable(c)) toggleCheck(col);
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint pos = e->position().toPoint();
    if (m_resizing) {
      // One pixel of mouse travel counts as 15 layout units: from 1200, 20 pixels to the right
      // give 1500. Far to the left the width stops at 0.
      const int w = std::max(0, m_resizeStartWidth + (pos.x() - m_pressPos.x()) * 15);
      m_g->m_layout.Columns().Item(m_resizing).setWidth(w);
      return;
    }
    if (m_rowSizing) {
      // The start height is in pixels, so the sum is limited to 1 pixel or more before the
      // conversion: 20 plus 5 pixels become 375 units.
      m_g->m_layout.setRowHeight(std::max(1, m_rowSizingStart + pos.y() - m_pressPos.y()) * 15);
      return;
    }
    // With no button down, the pointer shape alone tells the user where a column or the rows can
    // be sized.
    if (!(e->buttons() & Qt::LeftButton)) {
      viewport()->setCursor(pos.y() < headerHeight() && headerBorderAt(pos.x()) ? Qt::SplitHCursor
                            : rowBorderAt(pos.y())                               ? Qt::SplitVCursor
                                                                                 : Qt::ArrowCursor);
      return;
    }
    if (!m_headerPress) return;
    // Up to this distance the press can still end as a click on the title.
    if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance()) return;
    if (pos.y() < 0 && m_g->m_layout.GroupByBoxVisible()) {
      // Dragged up out of the titles: towards the group-by box.
      const int col = m_headerPress;
      // exec runs its own event loop until the drop. The press must be forgotten first, or later
      // mouse events would still be taken for a title being moved.
      m_headerPress = 0;
      m_reordering = false;
      m_dropMarker = -1;
      auto* drag = new QDrag(this);
      auto* mime = new QMimeData;
      mime->setData(kColumnMime, QByteArray::number(col));
      drag->setMimeData(mime);
      drag->exec(Qt::MoveAction);
      viewport()->update();
      return;
    }
    // This switch governs moving titles; dragging a title to the group-by box has been dealt with
    // above and depends on that box being visible.
    if (!m_g->m_allowColumnDrag) return;
    m_reordering = true;
    m_dropMarker = dropMarkerX(pos.x());
    viewport()->update();
  }

  int dropTargetPosition(int x) {
    // The display position a column dropped at x takes.
    const GridColumns& cols = m_g->m_layout.Columns();
    for (const ColumnGeom& c : columns())
      if (x < screenX(c) + c.width / 2) return cols.Item(c.index).Position();
    return cols.Count();
  }
  // The marker goes to the left edge of the first column whose middle lies right of x, or to the
  // right edge of the last one. With no visible column it is -1, which paints nothing.
  int dropMarkerX(int x) {
    for (const ColumnGeom& c : columns())
      if (x < screenX(c) + c.width / 2) return screenX(c);
    return columns().empty() ? -1 : screenX(columns().back()) + columns().back().width;
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint pos = e->position().toPoint();
    if (m_resizing || m_rowSizing) {
      m_resizing = 0;
      m_rowSizing = false;
      return;
    }
    if (m_reordering && m_headerPress) {
      GridColumn& moved = m_g->m_layout.Columns().Item(m_headerPress);
      int target = dropTargetPosition(pos.x());
      if (target > moved.Position()) --target;
      moved.setPosition(std::max(1, target));
    } else if (m_headerPress && pos.y() < headerHeight() && columnAt(pos.x()) == m_headerPress) {
      // The click counts when press and release hit the same title. It is only announced here;
      // nothing in the canvas calls SortByHeaderClick.
      emit m_g->columnHeaderClicked(m_headerPress);
    }
    m_headerPress = 0;
    m_reordering = false;
    m_dropMarker = -1;
    viewport()->update();
  }

  void mouseDoubleClickEvent(QMouseEvent* e) override {
    const QPoint pos = e->position().toPoint();
    if (cardView() || pos.y() < headerHeight()) {
      if (cardView()) emit m_g->doubleClicked();
      return;
    }
    const long i = rowAt(pos.y());
    if (i < 0) return;
    if (i < m_g->m_rows.displayCount()) {
      const DisplayRow d = m_g->m_rows.displayRow(i);
      if (d.kind == DisplayRow::Group) {
        toggleGroup(int(d.index));
        return;
      }
    }
    if (i < m_g->m_rows.displayCount()) {
      // The double-clicked record is the current one when the window hears of it.
      const long record = m_g->m_rows.displayRow(i).index;
      m_g->setRow(record + 1);
      if (m_g->m_current != m_g->m_rows.sourceRow(record)) return;
    }
    const int col = columnAt(pos.x());
    if (col) m_g->setCol(col);
    // The signal goes out before the editor opens, so a listener acts while no cell is being
    // edited yet.
    emit m_g->doubleClicked();
    // Check boxes get no editor; a single press already ticks them.
    if (col && m_g->m_layout.Columns().Item(col).ColumnType() != ColumnTypeCheckBox) startEdit(col, QString());
  }

  // Opening or closing changes the number of display rows, so the scroll range is renewed before
  // the repaint.
  void toggleGroup(int g) {
    GridRows& rows = m_g->m_rows;
    rows.setExpanded(g, !rows.group(g).expanded);
    updateScrollBars();
    viewport()->update();
  }

  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      auto* he = static_cast<QHelpEvent*>(e);
      // The event's position belongs to the scroll area, while the column tests count from the
      // viewport, so it is converted first.
      const QPoint pos = viewport()->mapFrom(this, he->pos());
      if (pos.y() >= 0 && pos.y() < headerHeight())
        if (const int col = columnAt(pos.x())) {
          const QString tip = m_g->m_layout.Columns().Item(col).HeaderToolTip();
          if (!tip.isEmpty()) {
            QToolTip::showText(he->globalPos(), tip, this);
            return true;
          }
        }
      QToolTip::hideText();
      return true;
    }
    return QAbstractScrollArea::event(e);
  }

  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
  }

  // ---- drops: a group chip dragged back onto the grid removes the group ----

  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->mimeData()->hasFormat(kGroupMime)) e->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (e->mimeData()->hasFormat(kGroupMime)) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    if (!e->mimeData()->hasFormat(kGroupMime)) return;
    e->acceptProposedAction();
    // The data is the group's position counted from 1. Text that is no number becomes 0, which
    // UserRemoveGroup ignores.
    m_g->UserRemoveGroup(e->mimeData()->data(kGroupMime).toInt());
  }

  // ---- keys ----

  void keyPressEvent(QKeyEvent* e) override {
    // The code is read again after the signal, so a listener that takes it by reference can
    // swallow the key by setting 0 or have another key handled instead.
    int code = e->key();
    emit m_g->keyDown(code, e->modifiers());
    if (code == 0) {
      e->accept();
      return;
    }
    const int page = fullRows();
    switch (code) {
    case Qt::Key_Down: moveBy(1); break;
    case Qt::Key_Up: moveBy(-1); break;
    case Qt::Key_PageDown: moveBy(page); break;
    case Qt::Key_PageUp: moveBy(-page); break;
    case Qt::Key_Home:
      // Far more than any usual number of columns; moveColumn cuts the move at the first or last
      // visible one.
      if (e->modifiers() & Qt::ControlModifier) m_g->MoveFirst();
      else moveColumn(-1000);
      break;
    case Qt::Key_End:
      if (e->modifiers() & Qt::ControlModifier) m_g->MoveLast();
      else moveColumn(1000);
      break;
    case Qt::Key_Left: moveColumn(-1); break;
    case Qt::Key_Right: moveColumn(1); break;
    case Qt::Key_Plus:
    case Qt::Key_Minus: {
      // On a group row shown first under the current record: open or close it.
      const long shown = m_g->CurrentDisplayRow();
      // Searches upwards from the current record, so with nested groups the innermost heading
      // above it is the one that opens or closes. Without a current record the loop does not run.
      for (long i = shown - 1; i >= 0; --i) {
        const DisplayRow d = m_g->m_rows.displayRow(i);
        if (d.kind == DisplayRow::Group) {
          m_g->m_rows.setExpanded(int(d.index), code == Qt::Key_Plus);
          break;
        }
      }
      updateScrollBars();
      viewport()->update();
      break;
    }
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (m_g->m_col) startEdit(m_g->m_col, QString());
      break;
    case Qt::Key_Space:
      // Space ticks an editable check box; in other columns it opens the editor with the space as
      // typed text. startEdit itself turns away check boxes and columns that cannot be edited.
      if (m_g->m_col && m_g->m_layout.Columns().Item(m_g->m_col).ColumnType() == ColumnTypeCheckBox &&
          editable(m_g->m_layout.Columns().Item(m_g->m_col)))
        toggleCheck(m_g->m_col);
      else if (m_g->m_col)
        startEdit(m_g->m_col, e->text());
      break;
    case Qt::Key_Delete:
      if (m_g->m_layout.AllowDelete()) m_g->Delete();
      break;
    case Qt::Key_Escape:
      // With no edits to drop, the key is passed on to the parent widget, such as a dialog.
      // Returning here avoids the accept() at the end, which would hold the key back.
      if (m_g->HasChanges()) m_g->CancelUpdate();
      else e->ignore();
      return;
    default:
      // Any printable character opens the editor and becomes its first text, in place of the old
      // value.
      if (!e->text().isEmpty() && e->text()[0].isPrint() && m_g->m_col) {
        startEdit(m_g->m_col, e->text());
        break;
      }
      QAbstractScrollArea::keyPressEvent(e);
      return;
    }
    e->accept();
  }

  // Counts records and not display rows, so group headings are skipped.
  void moveBy(long delta) {
    if (m_g->m_onNewRow) {
      // From the new-row line, any upward move, a whole page too, lands on the last record.
      if (delta < 0) m_g->MoveLast();
      return;
    }
    const long row = m_g->Row();
    const long target = row + delta;
    if (target < 1) {
      m_g->MoveFirst();
      return;
    }
    m_g->m_rows.displayIndexOfRecord(target - 1);
    if (target > m_g->m_rows.knownRecords() && m_g->m_rows.complete()) {
      // The new-row line is reached only from the last record itself. From record 95 of 100, Page
      // Down stops at 100 and the next one enters the new row.
      if (newRowLine() && delta > 0 && row == m_g->m_rows.knownRecords()) m_g->setCurrentSource(-1, true);
      else m_g->MoveLast();
      return;
    }
    m_g->setRow(target);
  }

  // Steps through the visible columns in display order and not by column number. If the current
  // column is not visible, counting starts from the first one.
  void moveColumn(int delta) {
    const std::vector<ColumnGeom>& cols = columns();
    if (cols.empty()) return;
    int at = 0;
    for (size_t i = 0; i < cols.size(); ++i)
      if (cols[i].index == m_g->m_col) at = int(i);
    at = std::clamp(at + delta, 0, int(cols.size()) - 1);
    m_g->setCol(cols[size_t(at)].index);
  }

  // ---- editing ----

  bool editable(const GridColumn& c) const {
    GridSource* s = m_g->m_rows.source();
    return m_g->m_layout.AllowEdit() && c.EditType() != EditTypeNone && s && s->canUpdate() &&
           (m_g->m_current >= 0 || m_g->m_onNewRow);
  }

  void toggleCheck(int col) {
    const bool now = CheckedValue(m_g->Value(col));
    const QVariant old = m_g->Value(col);
    QVariant v;
    // The kind of value is kept: a boolean or empty cell gets true or false, a cell holding
    // another kind gets 1 or 0. The change waits in m_pending until the row is written.
    if (old.typeId() == QMetaType::Bool || !old.isValid() || old.isNull()) v = !now;
    else v = now ? 0 : 1;
    m_g->setValue(col, v);
    emit m_g->cellEditEnded(col);
  }

  void startEdit(int col, const QString& typed) {
    const GridColumn& c = m_g->m_layout.Columns().Item(col);
    if (!editable(c) || c.ColumnType() == ColumnTypeCheckBox) return;
    m_g->setCol(col);
    const long shown = m_g->CurrentDisplayRow();
    // The editor is a child of the viewport and is placed in its coordinates, so scrolling must be
    // finished before the rectangle is worked out.
    scrollToShownRow(shown);
    scrollToColumn(col);
    QRect r = cardView() ? QRect() : cellRect(shown, col);
    if (cardView()) {
      const QRect card = cardRect(m_g->Row() - 1);
      int line = 0;
      for (size_t i = 0; i < columns().size(); ++i)
        if (columns()[i].index == col) line = int(i);
      const int labelW = card.width() * 2 / 5;
      r = QRect(card.left() + labelW, card.top() + rowHeight() + 3 + line * rowHeight(), card.width() - labelW - 4, rowHeight());
    }
    if (r.isEmpty()) return;
    // There is one editor at a time; one still open is dropped here without its value.
    closeEditor(false);
    const QVariant value = m_g->Value(col);
    QWidget* editor = nullptr;
    if (c.EditType() == EditTypeDropDown) {
      auto* combo = new QComboBox(viewport());
      for (const GridValueItem& item : c.ValueList().Items()) combo->addItem(item.Text);
      // The value list counts from 1 and the combo box from 0. A value not found gives 0 - 1 = -1,
      // no selection, and closeEditor then leaves the cell as it was.
      combo->setCurrentIndex(c.ValueList().Find(value) - 1);
      editor = combo;
    } else if (c.EditType() == EditTypeCalendar) {
      auto* date = new QDateEdit(viewport());
      date->setCalendarPopup(true);
      date->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
      // QDateEdit cannot be empty, so a cell without a value opens on today's date.
      date->setDate(value.isValid() && !value.isNull() ? value.toDate() : vb::Today());
      editor = date;
    } else {
      auto* line = new QLineEdit(viewport());
      line->setFrame(false);
      // Typed text replaces the old value. Otherwise the old text is shown and selected, so the
      // next key overwrites it.
      line->setText(typed.isEmpty() ? editText(value) : typed);
      if (typed.isEmpty()) line->selectAll();
      editor = line;
    }
    editor->setFont(context().rowFont());
    editor->setGeometry(r);
    editor->installEventFilter(this);
    // Set before the editor is shown and focused, because eventFilter compares against it to
    // recognise the editor's events.
    m_editor = editor;
    m_editColumn = col;
    editor->show();
    editor->setFocus();
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == m_editor) {
      if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
          closeEditor(false);
          return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab) {
          closeEditor(true);
          return true;
        }
      } else if (e->type() == QEvent::FocusOut) {
        auto* combo = qobject_cast<QComboBox*>(m_editor);
        auto* date = qobject_cast<QDateEdit*>(m_editor);
        // An opened list or calendar takes the focus from its own editor; that must not end the
        // edit.
        const bool popup = (combo && combo->view()->isVisible()) || (date && date->calendarWidget()->isVisible());
        // Queued so that the focus change is finished before the editor is hidden and detached. If
        // Enter or Escape has closed it by then, closeEditor finds no editor and returns.
        if (!popup) QMetaObject::invokeMethod(this, [this] { closeEditor(true); }, Qt::QueuedConnection);
      }
    }
    return QAbstractScrollArea::eventFilter(o, e);
  }

  // Ends the cell edit: with `keep` the value goes into the row's edits and the grid tells
  // cellEditEnded.
  void closeEditor(bool keep) {
    if (!m_editor) return;
    QWidget* editor = m_editor;
    // Cleared first, because hiding the editor and moving the focus can lead back into this
    // method; the second call then stops at the check above.
    m_editor = nullptr;
    const int col = m_editColumn;
    editor->removeEventFilter(this);
    editor->hide();
    editor->setParent(nullptr);
    // The call may come from the editor's own key event, so deletion waits for the event loop.
    // Until then the local pointer stays valid, and the value is read from it below.
    editor->deleteLater();
    setFocus();
    if (!keep || !col) return;
    const GridColumn& c = m_g->m_layout.Columns().Item(col);
    QVariant value;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      const int i = combo->currentIndex();
      // Nothing was chosen, so the cell keeps its value and cellEditEnded is not sent.
      if (i < 0) return;
      value = c.ValueList().Item(i + 1).Value;
    } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
      value = date->date();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      bool ok = true;
      value = parseTyped(line->text(), c.DataType(), &ok);
      if (!ok) {
        // The rejected text is dropped with the editor; the row's edits stay as they were and
        // cellEditEnded is not sent.
        m_g->reportError(GridError::InvalidValue,
                         QStringLiteral("O valor \"%1\" não serve para a coluna \"%2\".").arg(line->text(), c.Caption()));
        return;
      }
    }
    m_g->setValue(col, value);
    emit m_g->cellEditEnded(col);
  }

  GridControl* m_g;
  // Filled by columns(), together with the two widths below, and valid only while m_geomValid is
  // true.
  std::vector<ColumnGeom> m_geom;
  bool m_geomValid = false;
  int m_contentWidth = 0, m_frozenWidth = 0;
  QPoint m_pressPos;
  // Column number of the title being pressed, 0 when none is; m_resizing follows the same rule for
  // a border being dragged.
  int m_headerPress = 0;
  int m_resizing = 0, m_resizeStartWidth = 0;
  bool m_rowSizing = false;
  int m_rowSizingStart = 0;  // the row height in pixels when the sizing began
  bool m_reordering = false;
  // Viewport x of the line that shows where a moved title will go; -1 hides it.
  int m_dropMarker = -1;
  QWidget* m_editor = nullptr;
  // Kept apart from m_col because setCol does not close the editor: the value must go to the
  // column in which the edit began.
  int m_editColumn = 0;
};

// =================================================================================================
// The group-by box: the groups as chips; columns dragged onto it become groups.
// =================================================================================================

class GroupByBox : public QWidget {
public:
  explicit GroupByBox(GridControl* g) : QWidget(g), m_g(g) {
    setAcceptDrops(true);
    setMinimumHeight(fontMetrics().height() * 2 + 8);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

  // Painting and hit testing both take their rectangles from here, so they cannot drift apart.
  std::vector<QRect> chips() const {
    std::vector<QRect> out;
    const GridGroups& groups = m_g->m_layout.Groups();
    int x = 6;
    const int h = fontMetrics().height() + 6;
    for (int i = 1; i <= groups.Count(); ++i) {
      const int col = groups.Item(i).ColumnIndex();
      const QString caption = m_g->m_layout.Columns().Item(col).Caption();
      const int w = fontMetrics().horizontalAdvance(caption) + 26;
      // Each chip stands 3 pixels lower than the one before, which shows the nesting: the third
      // one starts at 4 + 2 * 3 = 10.
      out.emplace_back(x, 4 + (i - 1) * 3, w, h);
      x += w + 8;
    }
    return out;
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    const GridGroups& groups = m_g->m_layout.Groups();
    if (groups.Count() == 0) {
      p.setPen(palette().color(QPalette::Light));
      p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, m_g->m_layout.GroupByBoxInfoText());
      return;
    }
    const std::vector<QRect> rects = chips();
    for (int i = 1; i <= groups.Count(); ++i) {
      const QRect r = rects[size_t(i - 1)];
      p.fillRect(r, palette().color(QPalette::Button));
      p.setPen(palette().color(QPalette::Dark));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      p.setPen(palette().color(QPalette::ButtonText));
      const GridGroup& gr = groups.Item(i);
      p.drawText(r.adjusted(6, 0, -18, 0), Qt::AlignLeft | Qt::AlignVCenter,
                 m_g->m_layout.Columns().Item(gr.ColumnIndex()).Caption());
      p.drawText(QRect(r.right() - 16, r.top(), 14, r.height()), Qt::AlignCenter,
                 gr.SortOrder() == SortAscending ? QStringLiteral("▲") : QStringLiteral("▼"));
    }
  }

  // Gives the group's position counted from 1, as GridGroups does, or 0 when no chip is hit.
  int chipAt(const QPoint& pos) const {
    const std::vector<QRect> rects = chips();
    for (size_t i = 0; i < rects.size(); ++i)
      if (rects[i].contains(pos)) return int(i) + 1;
    return 0;
  }

  void mousePressEvent(QMouseEvent* e) override {
    m_press = chipAt(e->position().toPoint());
    m_pressPos = e->position().toPoint();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!m_press || (e->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance()) return;
    const int position = m_press;
    // Forgotten before the drag starts, so a release arriving later is not reported as a click on
    // the chip.
    m_press = 0;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kGroupMime, QByteArray::number(position));
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (m_press && chipAt(e->position().toPoint()) == m_press) emit m_g->groupHeaderClicked(m_press);
    m_press = 0;
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->mimeData()->hasFormat(kColumnMime)) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    if (!e->mimeData()->hasFormat(kColumnMime)) return;
    e->acceptProposedAction();
    // The text is turned into a column number; UserAddGroup ignores 0, numbers out of range and
    // columns already grouped.
    m_g->UserAddGroup(e->mimeData()->data(kColumnMime).toInt());
  }

  GridControl* m_g;
  int m_press = 0;
  QPoint m_pressPos;
};

// =================================================================================================
// The record navigator: "Linha: n de m" with first, previous, next and last.
// =================================================================================================

class RecordNavigator : public QWidget {
public:
  explicit RecordNavigator(GridControl* g) : QWidget(g), m_g(g) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 1, 2, 1);
    lay->setSpacing(2);
    auto button = [&](const QString& text, auto fn) {
      auto* b = new QToolButton(this);
      b->setText(text);
      b->setAutoRaise(true);
      connect(b, &QToolButton::clicked, this, fn);
      lay->addWidget(b);
    };
    button(QStringLiteral("|◀"), [this] { m_g->MoveFirst(); });
    button(QStringLiteral("◀"), [this] { m_g->MovePrevious(); });
    // Added between the button pairs because the layout shows widgets in the order they are added.
    m_label = new QLabel(this);
    lay->addWidget(m_label);
    button(QStringLiteral("▶"), [this] { m_g->MoveNext(); });
    button(QStringLiteral("▶|"), [this] { m_g->MoveLast(); });
    lay->addStretch();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  void refresh() {
    // The text is split at "|" into the words before the row number and before the total. A
    // missing part comes out empty.
    const QStringList parts = m_g->m_layout.RecordNavigatorString().split(QLatin1Char('|'));
    const QString before = parts.value(0), of = parts.value(1);
    const long known = m_g->m_rows.knownRecords();
    // The plus sign says that more rows may follow the known ones: with "Linha:|de", row 3 of 64
    // read so far shows as "Linha: 3 de 64+".
    m_label->setText(QStringLiteral("%1 %2 %3 %4%5")
                         .arg(before)
                         .arg(m_g->IsNewRow() ? QStringLiteral("*") : QString::number(m_g->Row()))
                         .arg(of)
                         .arg(known)
                         .arg(m_g->m_rows.complete() ? QString() : QStringLiteral("+")));
  }
  GridControl* m_g;
  QLabel* m_label;
};

// =================================================================================================
// GridControl
// =================================================================================================

GridControl::GridControl(QWidget* parent) : QWidget(parent) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  m_groupBox = new GroupByBox(this);
  m_groupBox->setObjectName(QStringLiteral("groupByBox"));
  m_canvas = new GridCanvas(this);
  m_canvas->setObjectName(QStringLiteral("gridCanvas"));
  m_navigator = new RecordNavigator(this);
  m_navigator->setObjectName(QStringLiteral("recordNavigator"));
  lay->addWidget(m_groupBox);
  lay->addWidget(m_canvas, 1);
  lay->addWidget(m_navigator);
  // Focus given to the grid goes to the canvas, where the keys are handled.
  setFocusProxy(m_canvas);
  m_rows.setLayout(&m_layout);
  // Set after the three child widgets exist, because layoutChanged uses them all. The direct call
  // that follows brings them in line with the initial layout.
  m_layout.setChangeListener([this](unsigned what) { layoutChanged(what); });
  layoutChanged(ChangeAll);
  connect(this, &GridControl::currentRowChanged, this, [this] { m_navigator->refresh(); });
}

// The listener holds a pointer to this control, so it is taken off before the control's members
// go.
GridControl::~GridControl() { m_layout.setChangeListener(nullptr); }

void GridControl::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  m_canvas->setFocus();
}

void GridControl::layoutChanged(unsigned what) {
  if (what & (ChangeColumns | ChangeGroups | ChangeSortKeys)) {
    // a source that orders itself numbers its rows anew: the current row's edits are written
    // first, and the current row stays on its record (the first row when it cannot be found)
    if ((what & (ChangeGroups | ChangeSortKeys)) && m_rows.source() && m_rows.source()->countKnown()) {
      // Must come before the rearranging: the write uses m_current, which is a row number in the
      // old order.
      if (!m_pending.isEmpty() && !m_onNewRow) commitRow();
      m_rows.invalidate();
      // Names the row to be found again before the new order exists; -1 follows none, since a new
      // row has no place in the source yet.
      m_rows.followRow(m_onNewRow ? -1 : m_current);
      // Called for its effect: it makes the row model arrange itself now, so that takeReordered
      // can tell whether the rows were renumbered.
      m_rows.displayCount();
      if (m_rows.takeReordered()) {
        // Edits still here, for instance after a refused write, belonged to an old row number that
        // may now mean another record.
        m_pending.clear();
        m_onNewRow = false;
        m_rows.recordCount();  // counted at the source, without reading its keys
        m_current = m_rows.followedRow();
        if (m_current < 0 && m_rows.knownRecords() > 0) m_current = m_rows.sourceRow(0);
        m_canvas->scrollToShownRow(CurrentDisplayRow());
        emit currentRowChanged();
      }
    } else {
      m_rows.invalidate();  // arranged again when next shown (above it already was, once)
    }
  }
  if (what & ChangeColumns) {
    // Column numbers above the new count no longer exist; 0 means no current column.
    if (m_col > m_layout.Columns().Count()) m_col = 0;
  }
  m_groupBox->setVisible(m_layout.GroupByBoxVisible());
  m_navigator->setVisible(m_layout.RecordNavigator());
  m_canvas->invalidateGeometry();
  m_groupBox->update();
  m_navigator->refresh();
}

// Order matters: the old arrangement goes first, then rows are read for the new one, and the
// navigator comes after that because it shows the number of known rows.
void GridControl::refreshAll() {
  m_rows.invalidate();
  m_canvas->invalidateGeometry();
  m_canvas->ensureFetched();
  m_navigator->refresh();
  emit currentRowChanged();
}

// ---- data ----

void GridControl::rebuildColumns() {
  GridColumns& cols = m_layout.Columns();
  const QList<db::ColumnInfo>& fields = m_rs->Columns();
  // With the same names in the same order, ignoring case, the user's layout is left alone; columns
  // without a data field are merely tied to theirs.
  bool same = cols.Count() == fields.size();
  for (int i = 0; same && i < fields.size(); ++i)
    same = cols.Item(i + 1).Key().compare(fields[i].name, Qt::CaseInsensitive) == 0;
  if (same) {
    for (int i = 0; i < fields.size(); ++i)
      if (cols.Item(i + 1).DataField().isEmpty()) cols.Item(i + 1).setDataField(fields[i].name);
    return;
  }
  // Keep what is known of columns that stay: their settings, their order, their groups and sort keys.
  std::vector<std::shared_ptr<GridColumn>> old;
  QStringList oldOrder;
  // These shared references keep the old columns alive after cols.Clear(), so their settings can
  // be copied below.
  for (int i = 1; i <= cols.Count(); ++i) old.push_back(cols.Ref(i));
  for (int p = 1; p <= cols.Count(); ++p) oldOrder << cols.ItemByPosition(p).Key();
  // Groups and sort keys refer to columns by number, and the numbers change in the rebuild. They
  // are saved by key and looked up again afterwards.
  auto keysOf = [&](const GridSortList& list) {
    std::vector<std::pair<QString, int>> out;
    for (int i = 1; i <= list.Count(); ++i) out.emplace_back(cols.Item(list.Item(i).ColumnIndex()).Key(), list.Item(i).SortOrder());
    return out;
  };
  const auto groups = keysOf(m_layout.Groups());
  const auto sorts = keysOf(m_layout.SortKeys());
  cols.Clear();
  for (const db::ColumnInfo& f : fields) {
    std::shared_ptr<GridColumn> was;
    for (const auto& c : old)
      if (c->Key().compare(f.name, Qt::CaseInsensitive) == 0) was = c;
    GridColumn& c = cols.Add(f.name, f.type == db::adBoolean ? ColumnTypeCheckBox : ColumnTypeText,
                             f.type == db::adBoolean ? EditTypeCheckBox : EditTypeTextBox, f.name);
    if (was) {
      // A surviving column takes over all its former settings, data type and width included, in
      // place of values derived from the field.
      c = *was;
      c.setDataField(f.name);
    } else {
      c.setDataField(f.name);
      c.setDataType(dataTypeOf(f.type));
      c.setWidth(defaultWidth(f));
    }
  }
  // Positions are counted over surviving columns only: an old order A, B, C with B gone gives A
  // position 1 and C position 2.
  int position = 1;
  for (const QString& key : oldOrder)
    if (cols.Contains(key)) cols.Item(key).setPosition(position++);
  for (const auto& [key, order] : groups)
    if (cols.Contains(key)) m_layout.Groups().Add(cols.IndexOf(key), order);
  for (const auto& [key, order] : sorts)
    if (cols.Contains(key)) m_layout.SortKeys().Add(cols.IndexOf(key), order);
}

// Pending edits are dropped, not written. The control keeps the bare pointer and Refetch uses it
// again, so the recordset must live until it is replaced here. A null or closed one leaves the
// grid without rows.
void GridControl::setRecordset(qx::db::Recordset* rs) {
  m_canvas->closeEditor(false);
  m_pending.clear();
  m_onNewRow = false;
  m_isUnbound = false;
  m_rs = rs;
  if (rs && rs->State() == db::adStateOpen) {
    rebuildColumns();
    m_rows.setSource(MakeRecordsetSource(rs));
  } else {
    m_rs = nullptr;
    m_rows.setSource(nullptr);
  }
  // With no current row, setCurrentSource sees a change even when the new first row has the same
  // number as the old current one.
  m_current = -1;
  refreshAll();
  // If no row is known yet, the comma expression first tries to read up to 64 and then asks again.
  if (m_rows.knownRecords() > 0 || (m_rows.fetchMore(64), m_rows.knownRecords() > 0)) setCurrentSource(m_rows.sourceRow(0));
  if (!m_col && m_layout.Columns().Count()) m_col = m_layout.Columns().ItemByPosition(1).Index();
  emit currentRowChanged();
  // a record set that counts its rows without reading them: counted once the first screen shows,
  // so that the scroll bar spans every row
  if (m_rows.source() && m_rows.source()->countKnown() && !m_rows.complete())
    QTimer::singleShot(0, this, [this, rs] {
      // Another recordset may have been set before the timer fires, and its rows must not be
      // counted on behalf of this one.
      if (m_rs != rs || !m_rows.source() || m_rows.complete()) return;
      try {
        m_rows.recordCount();
      } catch (const GridError& e) {
        reportError(e.Number, e.Description);
      }
      m_canvas->updateScrollBars();
      m_navigator->refresh();
    });
}

void GridControl::SetUnbound(long rowCount, UnboundRows rows) {
  m_canvas->closeEditor(false);
  m_pending.clear();
  m_onNewRow = false;
  m_rs = nullptr;
  m_isUnbound = true;
  m_unbound = std::move(rows);
  // The count and the callback are kept because Refetch builds a new source from them. The
  // layout's columns are used as they are, since there are no fields to derive them from.
  m_unboundCount = rowCount;
  m_rows.setSource(MakeUnboundSource(rowCount, m_unbound));
  m_current = -1;
  refreshAll();
  if (m_rows.knownRecords() > 0) setCurrentSource(m_rows.sourceRow(0));
  if (!m_col && m_layout.Columns().Count()) m_col = m_layout.Columns().ItemByPosition(1).Index();
  emit currentRowChanged();
}

void GridControl::Refetch() {
  // The row number is noted before the state is cleared. The grid returns to that number, which
  // may now hold another record, or to the last row if there are fewer.
  const long row = Row();
  m_canvas->closeEditor(false);
  m_pending.clear();
  m_onNewRow = false;
  if (m_isUnbound) m_rows.setSource(MakeUnboundSource(m_unboundCount, m_unbound));
  else if (m_rs) m_rows.setSource(MakeRecordsetSource(m_rs));
  refreshAll();
  m_current = -1;
  if (row > 0) setRow(row);
}

QString GridControl::SourceText() const { return m_rows.source() ? m_rows.source()->sourceText() : QString(); }

// ---- current row ----

long GridControl::Row() {
  // Rows count from 1 in the arranged order, so 0 can stand for no current record as well as for
  // the new-row line.
  if (m_onNewRow || m_current < 0) return 0;
  return m_rows.recordOfSource(m_current) + 1;
}

long GridControl::CurrentDisplayRow() {
  if (m_onNewRow) return m_rows.displayCount();
  const long rec = m_rows.recordOfSource(m_current);
  return rec < 0 ? -1 : m_rows.displayIndexOfRecord(rec);
}

// The single path by which the user and the move methods change rows. Choosing the row that is
// already current does nothing, so its edits stay pending.
void GridControl::setCurrentSource(long sourceRow, bool onNewRow) {
  if (sourceRow == m_current && onNewRow == m_onNewRow) return;
  // The open cell's value must reach m_pending before commitRow writes the old row. If that fails,
  // m_current stays and no signal is sent.
  m_canvas->closeEditor(true);
  if (!commitRow()) return;
  m_current = onNewRow ? -1 : sourceRow;
  m_onNewRow = onNewRow;
  if (onNewRow) {
    // A new row starts with the columns' default values.
    for (int i = 1; i <= m_layout.Columns().Count(); ++i) {
      const QVariant d = m_layout.Columns().Item(i).DefaultValue();
      // Empty defaults are left out, so a new row without defaults or input has nothing pending
      // and commitRow simply gives it up.
      if (d.isValid() && !(d.typeId() == QMetaType::QString && d.toString().isEmpty())) m_pending[i] = d;
    }
  }
  m_canvas->scrollToShownRow(CurrentDisplayRow());
  m_canvas->viewport()->update();
  emit currentRowChanged();
}

void GridControl::setRow(long row) {
  if (row < 1) return;
  long known = m_rows.knownRecords();
  // A row beyond the known ones is reached by reading on, at least 256 at a time. If the data end
  // earlier, the last row is taken: asking for 500 of 120 gives 120.
  while (row > known && !m_rows.complete()) {
    m_rows.fetchMore(std::max(256L, row - known));
    known = m_rows.knownRecords();
  }
  if (known == 0) return;
  row = std::min(row, known);
  setCurrentSource(m_rows.sourceRow(row - 1));
}

void GridControl::setCol(int columnIndex) {
  if (columnIndex < 1 || columnIndex > m_layout.Columns().Count() || columnIndex == m_col) return;
  m_col = columnIndex;
  m_canvas->scrollToColumn(columnIndex);
  m_canvas->viewport()->update();
}

long GridControl::RecordCount() {
  const long n = m_rows.recordCount();
  m_canvas->updateScrollBars();
  m_navigator->refresh();
  return n;
}

long GridControl::RowCount() {
  // Called for its effect, as displayCount by itself covers only what is known so far. The result
  // includes group rows, unlike RecordCount.
  m_rows.recordCount();
  return m_rows.displayCount();
}

bool GridControl::MoveFirst() {
  if (m_rows.knownRecords() == 0 && m_rows.fetchMore(64) <= 0 && m_rows.knownRecords() == 0) return false;
  setRow(1);
  // setRow reports nothing, so the move methods compare Row() afterwards; false can also mean that
  // the old row's edits could not be written.
  return Row() == 1;
}

bool GridControl::MovePrevious() {
  // The new-row line counts as one past the end: with 40 records it is 41, so going back leads to
  // 40.
  const long row = m_onNewRow ? m_rows.recordCount() + 1 : Row();
  if (row <= 1) return false;
  setRow(row - 1);
  return Row() == row - 1;
}

bool GridControl::MoveNext() {
  const long row = Row();
  if (m_onNewRow) return false;
  // At the end of the known rows one more batch is tried before the move is given up.
  if (row >= m_rows.knownRecords() && (m_rows.complete() || m_rows.fetchMore(256) <= 0)) return false;
  setRow(row + 1);
  return Row() == row + 1;
}

bool GridControl::MoveLast() {
  // The last row is known only after a full count, so this can take longer than the other moves.
  const long n = m_rows.recordCount();
  m_canvas->updateScrollBars();
  if (n == 0) return false;
  setRow(n);
  return Row() == n;
}

QVariant GridControl::Value(int columnIndex) {
  // An edit not yet written hides the stored value, so callers see what the user sees.
  if (m_pending.contains(columnIndex)) return m_pending[columnIndex];
  if (m_onNewRow || m_current < 0) return {};
  return m_rows.value(m_rows.recordOfSource(m_current), columnIndex);
}

QVariant GridControl::Value(const QString& key) {
  const int i = m_layout.Columns().IndexOf(key);
  if (!i) Raise(GridError::ElementNotFound, QStringLiteral("Elemento não encontrado: coluna \"%1\".").arg(key));
  return Value(i);
}

void GridControl::setValue(int columnIndex, const QVariant& value) {
  if (columnIndex < 1 || columnIndex > m_layout.Columns().Count())
    Raise(GridError::IndexOutOfRange, QStringLiteral("A coluna %1 não existe na grelha.").arg(columnIndex));
  // Raises an error where the user's own actions would end in reportError. The value waits in
  // m_pending and reaches the source through commitRow.
  if (m_current < 0 && !m_onNewRow)
    Raise(GridError::DataError, QStringLiteral("A grelha não tem uma linha actual."));
  m_pending[columnIndex] = value;
  m_canvas->viewport()->update();
}

// Changes the keys from column numbers to field numbers and leaves out columns without a field. It
// needs a source; commitRow checks that before calling.
QMap<int, QVariant> GridControl::pendingByField() const {
  QMap<int, QVariant> out;
  GridSource* s = m_rows.source();
  for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
    const int f = s->fieldOf(m_layout.Columns().Item(it.key()));
    if (f >= 0) out[f] = it.value();
  }
  return out;
}

bool GridControl::commitRow() {
  // Repeated here so that a direct Update() also takes in the cell still being edited.
  m_canvas->closeEditor(true);
  if (m_pending.isEmpty()) {
    // An untouched new row is given up without adding a record, and the caller may move on.
    if (m_onNewRow) m_onNewRow = false;
    return true;
  }
  GridSource* s = m_rows.source();
  if (!s || !s->canUpdate()) {
    reportError(GridError::DataError, QStringLiteral("Os dados desta grelha não podem ser alterados."));
    return false;
  }
  try {
    if (m_onNewRow) {
      const long row = s->addNew(pendingByField());
      // Reached only when the source has accepted the row. If it throws, the edits and the new-row
      // state remain, so the user can correct them and try again.
      m_pending.clear();
      m_onNewRow = false;
      m_rows.recordAdded(row);
      m_current = row;
    } else {
      s->update(m_current, pendingByField());
      m_pending.clear();
      // An edit can change a record's group or sort place, so an arranged grid is arranged anew; a
      // plain one keeps its order.
      if (!m_rows.isPlain()) m_rows.invalidate();
    }
  } catch (const GridError& e) {
    reportError(e.Number, QStringLiteral("Não foi possível gravar as alterações da linha.\n%1").arg(e.Description));
    return false;
  }
  m_canvas->updateScrollBars();
  m_canvas->viewport()->update();
  m_navigator->refresh();
  return true;
}

bool GridControl::Update() { return commitRow(); }

void GridControl::CancelUpdate() {
  m_canvas->closeEditor(false);
  m_pending.clear();
  if (m_onNewRow) {
    m_onNewRow = false;
    const long n = m_rows.knownRecords();
    // Leaving the new-row line needs a current record again. It is set directly, since the edits
    // are already gone and there is nothing to commit.
    if (n > 0) m_current = m_rows.sourceRow(n - 1);
    emit currentRowChanged();
  }
  m_canvas->viewport()->update();
}

bool GridControl::Delete() {
  if (m_onNewRow) {
    CancelUpdate();
    return true;
  }
  GridSource* s = m_rows.source();
  if (m_current < 0 || !s) return false;
  if (!s->canUpdate()) {
    reportError(GridError::DataError, QStringLiteral("Os dados desta grelha não podem ser alterados."));
    return false;
  }
  // Read before the removal, because afterwards the source row no longer leads to this record.
  const long record = m_rows.recordOfSource(m_current);
  try {
    s->remove(m_current);
  } catch (const GridError& e) {
    reportError(e.Number, QStringLiteral("Não foi possível eliminar a linha.\n%1").arg(e.Description));
    return false;
  }
  m_pending.clear();
  m_rows.recordRemoved(record);
  const long n = m_rows.knownRecords();
  // The record that moves up into the gap becomes current, or the new last one: deleting index 9
  // of 10 gives min(9, 8) = 8.
  m_current = n == 0 ? -1 : m_rows.sourceRow(std::min(record, n - 1));
  m_canvas->updateScrollBars();
  m_canvas->viewport()->update();
  emit currentRowChanged();
  return true;
}

void GridControl::reportError(long number, const QString& description) {
  // A connected listener takes over the reporting entirely; the message box appears only when
  // there is none.
  if (isSignalConnected(QMetaMethod::fromSignal(&GridControl::dataError))) {
    emit dataError(number, description);
    return;
  }
  QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), description);
}

bool GridControl::Find(int columnIndex, int condition, const QVariant& value1, const QVariant& value2, long startRow,
                       int direction) {
  // Callers count rows from 1 and the row model from 0, hence the shifts here and in the return. A
  // match whose row cannot be entered, because the old row's edits are refused, also gives false.
  const long rec = m_rows.find(columnIndex, condition, value1, value2, startRow - 1, direction);
  if (rec < 0) return false;
  setCurrentSource(m_rows.sourceRow(rec));
  return Row() == rec + 1;
}

void GridControl::ExpandAll() {
  m_rows.ExpandAll();
  m_canvas->updateScrollBars();
  m_canvas->viewport()->update();
}

void GridControl::CollapseAll() {
  m_rows.CollapseAll();
  m_canvas->updateScrollBars();
  m_canvas->viewport()->update();
}

void GridControl::SortByHeaderClick(int columnIndex) {
  if (columnIndex < 1 || columnIndex > m_layout.Columns().Count()) return;
  // A grouped column turns its group's direction round and leaves the sort keys untouched.
  if (const int g = m_layout.Groups().Find(columnIndex)) {
    GridGroup& group = m_layout.Groups().Item(g);
    group.setSortOrder(group.SortOrder() == SortAscending ? SortDescending : SortAscending);
    return;
  }
  // Read before Clear() so that the old direction is still known. Other sort keys are dropped; an
  // ascending column turns descending, any other becomes ascending.
  const int was = m_layout.Columns().Item(columnIndex).SortOrder();
  m_layout.SortKeys().Clear();
  m_layout.SortKeys().Add(columnIndex, was == SortAscending ? SortDescending : SortAscending);
}

void GridControl::UserAddGroup(int columnIndex) {
  if (columnIndex < 1 || columnIndex > m_layout.Columns().Count() || m_layout.Groups().Find(columnIndex)) return;
  // Sent before the change, so listeners still see the old groups. The second argument is 0 for
  // adding and 1 for removing.
  emit groupChanging(columnIndex, 0);
  m_layout.Groups().Add(columnIndex, SortAscending);
}

void GridControl::UserRemoveGroup(int position) {
  if (position < 1 || position > m_layout.Groups().Count()) return;
  emit groupChanging(m_layout.Groups().Item(position).ColumnIndex(), 1);
  m_layout.Groups().Remove(position);
}

void GridControl::setRowStyle(std::function<QString(long)> f) {
  m_rowStyle = std::move(f);
  m_canvas->viewport()->update();
}

void GridControl::setCellStyle(std::function<QString(long, int)> f) {
  m_cellStyle = std::move(f);
  m_canvas->viewport()->update();
}

// The cell's own style comes first. If its key is empty or names no known style, the row's key is
// tried, and null means no special style. Records count from 0 here, unlike Row().
const GridFormatStyle* GridControl::styleFor(long record, int columnIndex) const {
  if (m_cellStyle) {
    const QString key = m_cellStyle(record, columnIndex);
    if (!key.isEmpty())
      if (const GridFormatStyle* s = m_layout.FormatStyles().Find(key)) return s;
  }
  if (m_rowStyle) {
    const QString key = m_rowStyle(record);
    if (!key.isEmpty()) return m_layout.FormatStyles().Find(key);
  }
  return nullptr;
}

} // namespace qx::grid
