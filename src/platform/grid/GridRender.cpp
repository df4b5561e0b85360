/*
 * Paints the grid's titles, cells, group rows and totals into rectangles chosen by the caller.
 * RenderContext supplies the fonts, colours and scale, while paddings, boxes and pictures take
 * their size from the rectangle's height, so the same code serves screen pixels and printer dots.
 * Painting functions restore the painter's state and keep nothing between calls. Backgrounds fill
 * the whole rectangle, so PaintCellLines has to run after PaintCell or its lines would be covered.
 */
#include "platform/grid/GridRender.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/grid/GridData.h"

namespace qx::grid {

namespace {

Qt::Alignment hAlign(int code) {
  switch (code) {
  case AlignCenter: return Qt::AlignHCenter;
  case AlignRight: return Qt::AlignRight;
  default: return Qt::AlignLeft;
  }
}

// Find gives a position counted from 1, with 0 for no match. Null therefore means either no value
// list or no entry for this value, and the caller must not delete the pointer.
const GridValueItem* entryOf(const GridColumn& column, const QVariant& value) {
  if (!column.HasValueList()) return nullptr;
  const int i = column.ValueList().Find(value);
  return i ? &column.ValueList().Item(i) : nullptr;
}

void drawCheck(QPainter& p, const QRect& cell, bool checked, const QColor& fg) {
  // The box takes 70 % of the height, leaves at least 4 units free, and is never under 6: a height
  // of 20 gives 14, a height of 10 gives 6.
  const int s = std::max(6, std::min(cell.height() - 4, int(cell.height() * 0.7)));
  QRect box(0, 0, s, s);
  box.moveCenter(cell.center());
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(fg);
  // Line widths grow with the box, so the mark keeps its weight at printer resolution: a box of 14
  // gets about 1.2, a box of 120 gets 10.
  pen.setWidthF(std::max(1.0, s / 12.0));
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(box);
  if (checked) {
    QPainterPath tick;
    tick.moveTo(box.left() + s * 0.2, box.top() + s * 0.5);
    tick.lineTo(box.left() + s * 0.42, box.top() + s * 0.75);
    tick.lineTo(box.left() + s * 0.8, box.top() + s * 0.25);
    pen.setWidthF(std::max(1.5, s / 7.0));
    p.setPen(pen);
    p.drawPath(tick);
  }
  p.restore();
}

} // namespace

QFont RenderContext::rowFont() const { return ToQFont(layout->Font(), baseFont); }
QFont RenderContext::headerFont() const { return ToQFont(layout->HeaderFont(), baseFont); }

QColor RenderContext::color(OleColor c) const { return ToQColor(c, &palette); }
QColor RenderContext::foreColor() const { return translateColors ? QColor(Qt::black) : color(layout->ForeColor()); }
QColor RenderContext::backColor() const { return translateColors ? QColor(Qt::white) : color(layout->BackColor()); }
QColor RenderContext::lineColor() const { return translateColors ? QColor(Qt::black) : QColor(192, 192, 192); }

// A style can only switch flags on: with bold off in the style, a bold base stays bold. ToQFont
// differs, as it sets the flags both ways. The last parameter is not used.
QFont StyledFont(const QFont& base, const GridFormatStyle* style, double) {
  if (!style) return base;
  const FontSpec& f = style->Font();
  QFont q = base;
  if (!f.name.trimmed().isEmpty()) q.setFamily(f.name);
  if (f.size > 0) q.setPointSizeF(f.size);
  if (f.bold) q.setBold(true);
  if (f.italic) q.setItalic(true);
  if (f.underline) q.setUnderline(true);
  if (f.strikethrough) q.setStrikeOut(true);
  return q;
}

bool CheckedValue(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return false;
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  if (value.typeId() == QMetaType::QString) {
    const QString t = value.toString().trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("verdadeiro") || t == QLatin1String("sim") ||
        t == QLatin1String("s"))
      return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0;
  }
  bool ok = false;
  const double d = value.toDouble(&ok);
  return ok && d != 0;
}

void PaintHeaderCell(QPainter& p, const QRect& r, const RenderContext& ctx, const GridColumn& column, int sortOrder) {
  p.save();
  const QColor face = ctx.translateColors ? QColor(Qt::white) : ctx.palette.color(QPalette::Button);
  p.fillRect(r, face);
  p.setPen(ctx.translateColors ? QColor(Qt::black) : ctx.palette.color(QPalette::Dark));
  p.drawLine(r.topRight(), r.bottomRight());
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.setFont(ctx.headerFont());
  p.setPen(ctx.translateColors ? QColor(Qt::black) : ctx.color(ctx.layout->HeaderForeColor()));
  const int pad = std::max(2, r.height() / 8);
  QRect text = r.adjusted(pad, 0, -pad, 0);
  // The triangle's space is taken from the text before the caption is shortened, so the two don't
  // overlap. In a title 24 high, the triangle is 8 and the padding 3, so the text loses 11.
  if (sortOrder != SortNone && !ctx.print) {
    // A small triangle at the right shows the direction.
    const int s = std::min(8, r.height() / 3);
    const QPoint c(r.right() - pad - s / 2, r.center().y());
    QPolygon tri;
    if (sortOrder == SortAscending) tri << QPoint(c.x() - s / 2, c.y() + s / 4) << QPoint(c.x() + s / 2, c.y() + s / 4) << QPoint(c.x(), c.y() - s / 3);
    else tri << QPoint(c.x() - s / 2, c.y() - s / 4) << QPoint(c.x() + s / 2, c.y() - s / 4) << QPoint(c.x(), c.y() + s / 3);
    p.setBrush(p.pen().color());
    p.drawPolygon(tri);
    text.setRight(text.right() - s - pad);
  }
  p.drawText(text, int(hAlign(column.HeaderAlignment()) | Qt::AlignVCenter | Qt::TextSingleLine),
             p.fontMetrics().elidedText(column.Caption(), Qt::ElideRight, std::max(0, text.width())));
  p.restore();
}

void PaintCell(QPainter& p, const QRect& r, const RenderContext& ctx, const GridColumn& column, const QVariant& value,
               const GridFormatStyle* style, bool selected) {
  p.save();
  QColor back = ctx.backColor();
  QColor fore = ctx.foreColor();
  // Black-on-white printing ignores the style's colours, but its font still applies below.
  if (style && !ctx.translateColors) {
    if (style->HasBackColor()) back = ctx.color(style->BackColor());
    if (style->HasForeColor()) fore = ctx.color(style->ForeColor());
  }
  // The selection comes after the style so that its colours win. It is left out on paper.
  if (selected && !ctx.print) {
    back = ctx.palette.color(QPalette::Highlight);
    fore = ctx.palette.color(QPalette::HighlightedText);
  }
  p.fillRect(r, back);
  p.setPen(fore);
  p.setFont(StyledFont(ctx.rowFont(), style));
  const int pad = std::max(2, r.height() / 8);
  QRect inner = r.adjusted(pad, 0, -pad, 0);
  // A check-box column shows neither text nor a value-list picture. This early return needs its
  // own restore to balance the save above.
  if (column.ColumnType() == ColumnTypeCheckBox) {
    drawCheck(p, r, CheckedValue(value), fore);
    p.restore();
    return;
  }
  const GridValueItem* entry = entryOf(column, value);
  // Picture numbers count from 1. Zero, or a number above the image count, draws no picture and
  // leaves the text in its usual place.
  if (entry && entry->Picture > 0 && entry->Picture <= ctx.layout->GridImages().Count()) {
    const QImage image = ctx.layout->GridImages().Item(entry->Picture).ToImage();
    if (!image.isNull()) {
      // The picture is stretched to a square 2 smaller than the row height: 18 by 18 in a row of
      // 20.
      const int side = std::max(1, r.height() - 2);
      QRect pic(inner.left(), r.top() + (r.height() - side) / 2, side, side);
      if (column.ColumnType() == ColumnTypeImage) pic.moveLeft(r.left() + (r.width() - side) / 2);
      p.drawImage(pic, image);
      // The text area now begins after the picture, which also reduces the width used for
      // shortening the text.
      inner.setLeft(pic.right() + pad);
    }
  }
  // An image column shows no text, even when its value has no picture.
  if (column.ColumnType() != ColumnTypeImage) {
    const QString text = FormatCellValue(column, value);
    // A column narrower than its two paddings gives a negative width, hence the lower limit of 0.
    p.drawText(inner, int(hAlign(column.TextAlignment()) | Qt::AlignVCenter | Qt::TextSingleLine),
               p.fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, inner.width())));
  }
  p.restore();
}

void PaintGroupRow(QPainter& p, const QRect& r, const RenderContext& ctx, const QString& text, int indent,
                   bool expanded, bool expander) {
  p.save();
  const QColor back = ctx.translateColors ? QColor(Qt::white) : ctx.palette.color(QPalette::AlternateBase);
  p.fillRect(r, back);
  QFont f = ctx.rowFont();
  f.setBold(true);
  p.setFont(f);
  p.setPen(ctx.foreColor());
  int x = r.left() + indent;
  const int s = std::max(7, std::min(11, r.height() - 6));
  if (expander) {
    QRect box(x + 2, r.top() + (r.height() - s) / 2, s, s);
    p.drawRect(box);
    const QPoint c = box.center();
    p.drawLine(c.x() - s / 2 + 2, c.y(), c.x() + s / 2 - 2, c.y());
    // The horizontal stroke is drawn in both states; adding the vertical one turns the minus of an
    // open group into the plus of a closed one.
    if (!expanded) p.drawLine(c.x(), c.y() - s / 2 + 2, c.x(), c.y() + s / 2 - 2);
    x = box.right() + 5;
  } else {
    // Without the box, as in the printout, the text starts just 2 after the indent.
    x += 2;
  }
  p.drawText(QRect(x, r.top(), std::max(0, r.right() - x), r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             text);
  p.setPen(ctx.lineColor());
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.restore();
}

void PaintTotalCell(QPainter& p, const QRect& r, const RenderContext& ctx, const GridColumn& column, const QString& text) {
  p.save();
  const QColor back = ctx.translateColors ? QColor(Qt::white) : ctx.palette.color(QPalette::Button);
  p.fillRect(r, back);
  QFont f = ctx.rowFont();
  f.setBold(true);
  p.setFont(f);
  p.setPen(ctx.foreColor());
  const int pad = std::max(2, r.height() / 8);
  p.drawText(r.adjusted(pad, 0, -pad, 0), int(hAlign(column.TextAlignment()) | Qt::AlignVCenter | Qt::TextSingleLine),
             text);
  p.setPen(ctx.lineColor());
  p.drawLine(r.topLeft(), r.topRight());
  p.restore();
}

void PaintCellLines(QPainter& p, const QRect& r, const RenderContext& ctx) {
  const int lines = ctx.layout->GridLines();
  if (lines == GridLinesNone) return;
  p.save();
  p.setPen(ctx.lineColor());
  // Only the right and bottom edges are drawn, so adjoining cells don't draw their shared edge
  // twice.
  if (lines == GridLinesBoth || lines == GridLinesVertical) p.drawLine(r.topRight(), r.bottomRight());
  if (lines == GridLinesBoth || lines == GridLinesHorizontal) p.drawLine(r.bottomLeft(), r.bottomRight());
  p.restore();
}

} // namespace qx::grid
