#include "platform/report/Render.h"

#include <QGlyphRun>
#include <cmath>
#include <vector>

#include "platform/report/TextLayout.h"

namespace qx::report {

namespace {

Qt::PenStyle penStyle(int style) {
  switch (style) {
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

void borderSide(QPainter& p, int style, OleColor color, QPointF a, QPointF b, QPointF inward) {
  if (style <= 0) return;
  QPen pen(toQColor(color));
  pen.setStyle(penStyle(style));
  pen.setWidthF(style == 7 ? 45 : 15);
  pen.setCapStyle(Qt::SquareCap);
  p.setPen(pen);
  p.drawLine(a, b);
  if (style == 6) p.drawLine(a + inward * 40, b + inward * 40);
}

void paintBox(QPainter& p, const PageItem& it) {
  const QRectF r = it.rect;
  if (it.border.Shadow) p.fillRect(r.translated(45, 45), toQColor(it.border.ShadowColor));
  if (it.filled) p.fillRect(r, toQColor(it.fill));
  const Border& b = it.border;
  borderSide(p, b.TopStyle, b.TopColor, r.topLeft(), r.topRight(), QPointF(0, 1));
  borderSide(p, b.BottomStyle, b.BottomColor, r.bottomLeft(), r.bottomRight(), QPointF(0, -1));
  borderSide(p, b.LeftStyle, b.LeftColor, r.topLeft(), r.bottomLeft(), QPointF(1, 0));
  borderSide(p, b.RightStyle, b.RightColor, r.topRight(), r.bottomRight(), QPointF(-1, 0));
}

void drawLines(QPainter& p, const QRectF& box, const PageItem& it) {
  const double lh = textLineHeight(it.font);
  const double ascent = textAscent(it.font);
  const double blockH = lh * it.lines.size();
  double y = box.top();
  if (it.valign == 1) y += (box.height() - blockH) / 2;
  else if (it.valign == 2) y += box.height() - blockH;
  for (const QString& line : it.lines) {
    const double w = textWidth(line, it.font);
    double x = box.left();
    if (it.align == 1) x = box.right() - w;
    else if (it.align == 2) x = box.left() + (box.width() - w) / 2;
    p.drawText(QPointF(x, y + ascent), line);
    y += lh;
  }
}

void paintText(QPainter& p, const PageItem& it) {
  p.setFont(it.font.toTwipsFont());
  p.setPen(toQColor(it.color));
  if (it.angle % 3600 == 0) {
    p.save();
    p.setClipRect(it.rect.adjusted(0, 0, 1, 1), Qt::IntersectClip);
    const FontMeasure& fm = FontMeasure::of(it.font);
    for (const ShownLine& l : shownLines(it.text(), fm, it.rect, it.align, it.valign))
      p.drawText(QPointF(l.x, l.y + fm.ascent()), l.text);
    p.restore();
    return;
  }
  p.save();
  p.setClipRect(it.rect.adjusted(0, 0, 1, 1), Qt::IntersectClip);
  p.translate(it.rect.center());
  p.rotate(-it.angle / 10.0);
  const double a = std::fmod(std::fabs(it.angle / 10.0), 180.0);
  const bool sideways = a > 45 && a < 135;
  const double w = sideways ? it.rect.height() : it.rect.width();
  const double h = sideways ? it.rect.width() : it.rect.height();
  drawLines(p, QRectF(-w / 2, -h / 2, w, h), it);
  p.restore();
}

void paintImage(QPainter& p, const PageItem& it) {
  const QImage& img = it.image;
  if (img.isNull()) return;
  const QRectF r = it.rect;
  p.save();
  p.setClipRect(r, Qt::IntersectClip);
  // a picture that came lossless (a PNG logo, a picture drawn in memory) stays lossless in a PDF
  const QString format = img.text(QLatin1String(kPictureFormatKey)).toLower();
  p.setRenderHint(QPainter::LosslessImageRendering, format != QLatin1String("jpeg") && format != QLatin1String("jpg"));
  QSizeF size;
  if (it.sizeMode == 1) {
    p.drawImage(r, img);
    p.restore();
    return;
  }
  if (it.sizeMode == 2) {
    const double s = qMin(r.width() / img.width(), r.height() / img.height());
    size = QSizeF(img.width() * s, img.height() * s);
  } else {
    const double dpmX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() : 3780;
    const double dpmY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() : 3780;
    size = QSizeF(img.width() / dpmX * 39.3701 * kTwipsPerInch, img.height() / dpmY * 39.3701 * kTwipsPerInch);
  }
  QPointF at = r.topLeft();
  switch (it.pictureAlignment) {
    case 1: at = QPointF(r.right() - size.width(), r.top()); break;
    case 2: at = QPointF(r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2); break;
    case 3: at = QPointF(r.left(), r.bottom() - size.height()); break;
    case 4: at = QPointF(r.right() - size.width(), r.bottom() - size.height()); break;
    default: break;
  }
  p.drawImage(QRectF(at, size), img);
  p.restore();
}

} // namespace

void paintItem(QPainter& p, const PageItem& it) {
  switch (it.kind) {
    case PageItem::Box: paintBox(p, it); break;
    case PageItem::Text: paintText(p, it); break;
    case PageItem::Line: {
      QPen pen(toQColor(it.color));
      pen.setWidthF(it.weight);
      pen.setStyle(penStyle(it.lineStyle));
      pen.setCapStyle(Qt::FlatCap);
      p.setPen(pen);
      p.drawLine(QPointF(it.x1, it.y1), QPointF(it.x2, it.y2));
      break;
    }
    case PageItem::Image: paintImage(p, it); break;
    case PageItem::Barcode: paintBarcode(p, it.rect, it.barcode); break;
  }
}

namespace {

// Draws the items of a page from its display list: the font and the pen are set when they change,
// and a text is clipped to its frame only where it would spill over it.
//
// Lines drawn from their glyphs without a clip, one after another in the same font and colour, are
// gathered into one glyph run and drawn together when the font or the colour changes, before any
// other item or clipped text, and at the page's end: a PDF writer pays its fixed part of a text
// (state, colour, font, text matrix) once for the lot instead of once a line. The order of the
// items is kept, so what lies over what does not change.
class PagePainter {
public:
  PagePainter(QPainter& p, const Page& page, TextRuns runs) : p(p), page(page), m_gather(runs == TextRuns::Gathered) {}

  void paint() {
    for (qsizetype i = 0; i < page.itemCount(); ++i) {
      if (page.kindAt(i) == PageItem::Text) {
        text(i);
      } else {
        flush();
        paintItem(p, page.item(i));
        m_font = nullptr;  // the other items set their own pens
        m_penKnown = false;
      }
    }
    flush();
  }

private:
  void text(qsizetype i) {
    const ItemStyle& st = page.styleAt(i);
    const QRectF& rect = page.rectAt(i);
    const QStringView all = page.textAt(i);
    if (page.lineCountAt(i) == 0) return;
    const FontMeasure& fm = FontMeasure::of(st.font);
    if (&fm != m_font) {
      flush();
      p.setFont(fm.twipsFont());
      m_font = &fm;
    }
    if (!m_penKnown || st.color != m_pen) {
      flush();
      p.setPen(toQColor(st.color));
      m_pen = st.color;
      m_penKnown = true;
    }
    m_lines.clear();
    for (qsizetype at = 0;;) {
      const qsizetype lf = all.indexOf(QLatin1Char('\n'), at);
      m_lines.push_back(all.mid(at, lf < 0 ? all.size() - at : lf - at));
      if (lf < 0) break;
      at = lf + 1;
    }
    if (st.angle % 3600 != 0) {
      flush();
      p.save();
      p.setClipRect(rect.adjusted(0, 0, 1, 1), Qt::IntersectClip);
      p.translate(rect.center());
      p.rotate(-st.angle / 10.0);
      const double a = std::fmod(std::fabs(st.angle / 10.0), 180.0);
      const bool sideways = a > 45 && a < 135;
      const double w = sideways ? rect.height() : rect.width();
      const double h = sideways ? rect.width() : rect.height();
      draw(QRectF(-w / 2, -h / 2, w, h), st, fm, true);
      p.restore();
      m_font = nullptr;
      m_penKnown = false;
      return;
    }
    if (draw(rect, st, fm, false)) return;
    // what spills over the frame is left out, not only clipped, so that a PDF's text holds what
    // the page shows
    flush();
    p.save();
    p.setClipRect(rect.adjusted(0, 0, 1, 1), Qt::IntersectClip);
    for (const ShownLine& l : shownLines(all, fm, rect, st.align, st.valign)) p.drawText(QPointF(l.x, l.y + fm.ascent()), l.text);
    p.restore();
  }

  // Draws the lines in `box`; without `clipped`, only when they stay inside it (false otherwise,
  // nothing drawn).
  bool draw(const QRectF& box, const ItemStyle& st, const FontMeasure& fm, bool clipped) {
    const double lh = fm.lineHeight();
    const double blockH = lh * double(m_lines.size());
    double y = box.top();
    if (st.valign == 1) y += (box.height() - blockH) / 2;
    else if (st.valign == 2) y += box.height() - blockH;
    if (!clipped) {
      if (y < box.top() - 0.01 || y + blockH > box.bottom() + 1) return false;
      m_widths.clear();
      for (QStringView line : m_lines) {
        const double w = fm.width(line);
        double x = box.left();
        if (st.align == 1) x = box.right() - w;
        else if (st.align == 2) x = box.left() + (box.width() - w) / 2;
        if (x < box.left() - 0.01 || x + w > box.right() + 1) return false;
        m_widths.push_back(w);
      }
    }
    const double ascent = fm.ascent();
    for (size_t k = 0; k < m_lines.size(); ++k) {
      const QStringView line = m_lines[k];
      double x = box.left();
      if (st.align == 1 || st.align == 2) {
        const double w = clipped ? fm.width(line) : m_widths[k];
        x = st.align == 1 ? box.right() - w : box.left() + (box.width() - w) / 2;
      }
      drawLine(QPointF(x, y + ascent), line, fm, !clipped);
      y += lh;
    }
    return true;
  }

  // A line of text from its glyphs where the font allows it (no shaping again of what the layout
  // measured), else shaped by the painter. With `gather`, the glyphs join the pending run.
  void drawLine(QPointF baseline, QStringView line, const FontMeasure& fm, bool gather) {
    if (!line.isEmpty() && fm.glyphs(line, m_glyphIndexes, m_glyphPositions)) {
      if (gather && m_gather) {
        gatherLine(baseline, fm);
        return;
      }
      flush();
      QGlyphRun run;
      run.setRawFont(fm.rawFont());
      run.setGlyphIndexes(m_glyphIndexes);
      run.setPositions(m_glyphPositions);
      p.drawGlyphRun(baseline, run);
      return;
    }
    flush();
    p.drawText(baseline, QString::fromRawData(line.data(), line.size()));
  }

  // A PDF writer places each glyph of a run by its step from the one before (the first by its
  // place on the page), each number written with nine digits and the rest cut off. A line joins
  // the run only where the steps to it and along the run are written whole, so that its glyphs land
  // exactly where they land when the line is drawn alone. Places are counted in 1/64 twip, as the
  // painter keeps them.
  static qint64 fixed(double v) { return std::llround(v * 64); }
  static bool writtenWhole(qint64 n) {
    n = n < 0 ? -n : n;
    if (n < 64 * 1000) return true;  // three whole digits leave six decimals
    int digits = 0;
    for (qint64 whole = n / 64; whole > 0; whole /= 10) ++digits;
    const int decimals = 9 - digits;
    if (decimals >= 6) return true;  // any 64th fits in six decimals
    if (decimals <= 0) return n % 64 == 0;
    return n % (qint64(1) << (6 - decimals)) == 0;
  }

  void gatherLine(QPointF baseline, const FontMeasure& fm) {
    const qint64 y = fixed(baseline.y());
    const qint64 x0 = fixed(baseline.x() + m_glyphPositions.front().x());
    const bool startsWhole = writtenWhole(x0) && writtenWhole(y);
    if (!m_runIndexes.isEmpty() &&
        (m_runFont != &fm || !m_runWhole || !startsWhole || !writtenWhole(x0 - m_runLastX) || !writtenWhole(y - m_runLastY)))
      flush();
    if (m_runIndexes.isEmpty()) m_runWhole = startsWhole;
    m_runFont = &fm;
    m_runIndexes.append(m_glyphIndexes);
    qint64 last = x0;
    for (const QPointF& at : std::as_const(m_glyphPositions)) {
      const QPointF place = baseline + at;
      const qint64 x = fixed(place.x());
      if (!writtenWhole(x - last)) m_runWhole = false;
      last = x;
      m_runPositions.append(place);
    }
    m_runLastX = last;
    m_runLastY = y;
  }

  // Draws the gathered glyphs (all in the painter's current pen, in one font).
  void flush() {
    if (m_runIndexes.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(m_runFont->rawFont());
    run.setGlyphIndexes(m_runIndexes);
    run.setPositions(m_runPositions);
    p.drawGlyphRun(QPointF(), run);
    m_runIndexes.clear();
    m_runPositions.clear();
  }

  QPainter& p;
  const Page& page;
  QList<quint32> m_glyphIndexes;
  QList<QPointF> m_glyphPositions;
  const bool m_gather;
  const FontMeasure* m_runFont = nullptr;
  QList<quint32> m_runIndexes;
  QList<QPointF> m_runPositions;
  bool m_runWhole = false;  // every glyph of the run lands where it lands drawn alone
  qint64 m_runLastX = 0, m_runLastY = 0;
  const FontMeasure* m_font = nullptr;
  OleColor m_pen = 0;
  bool m_penKnown = false;
  std::vector<QStringView> m_lines;
  std::vector<double> m_widths;
};

} // namespace

void paintPage(QPainter& p, const Page& page, TextRuns runs) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  PagePainter(p, page, runs).paint();
  p.restore();
}

QImage renderPage(const Page& page, double pixelsPerTwip, TextRuns runs) {
  const QSize size(qMax(1, int(std::ceil(page.Width() * pixelsPerTwip))), qMax(1, int(std::ceil(page.Height() * pixelsPerTwip))));
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter p(&img);
  p.scale(pixelsPerTwip, pixelsPerTwip);
  paintPage(p, page, runs);
  return img;
}

} // namespace qx::report
