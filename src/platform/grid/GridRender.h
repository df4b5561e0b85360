#pragma once
// Drawing of the grid's parts (column titles, cells, group rows, totals), shared by the screen and
// the printout so that both show the same texts, pictures, check boxes and styles.

#include <QFont>
#include <QPalette>
#include <QRect>

#include "platform/grid/GridLayout.h"

class QPainter;

namespace qx::grid {

struct RenderContext {
  const GridLayout* layout = nullptr;
  QPalette palette;
  QFont baseFont;
  double pxPerTwip = 1.0 / 15.0;  // the screen: 15 twips make a pixel
  bool translateColors = false;    // black on white (printing with TranslateColors)
  bool print = false;

  int px(int twips) const { return int(twips * pxPerTwip + 0.5); }
  QFont rowFont() const;
  QFont headerFont() const;
  QColor color(OleColor c) const;
  QColor foreColor() const;
  QColor backColor() const;
  QColor lineColor() const;
};

// A style's font over a base font: its name when set, its size when above 0, each flag that is on.
QFont StyledFont(const QFont& base, const GridFormatStyle* style, double pxPerPoint = 0);

// The truth of a check-box cell: non-zero numbers, True, and the texts "1", "-1", "true",
// "verdadeiro", "sim" and "s".
bool CheckedValue(const QVariant& value);

void PaintHeaderCell(QPainter& p, const QRect& r, const RenderContext& ctx, const GridColumn& column, int sortOrder);
void PaintCell(QPainter& p, const QRect& r, const RenderContext& ctx, const GridColumn& column, const QVariant& value,
               const GridFormatStyle* style, bool selected);
void PaintGroupRow(QPainter& p, const QRect& r, const RenderContext& ctx, const QString& text, int indent,
                   bool expanded, bool expander);
void PaintTotalCell(QPainter& p, const QRect& r, const RenderContext& ctx, const GridColumn& column, const QString& text);
// The lines of a cell's rectangle the grid-lines setting asks for (right and bottom edges).
void PaintCellLines(QPainter& p, const QRect& r, const RenderContext& ctx);

} // namespace qx::grid
