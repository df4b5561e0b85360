#include "platform/report/Render.h"

#include <cmath>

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
    drawLines(p, it.rect, it);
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

void paintPage(QPainter& p, const Page& page) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (const PageItem& it : page.items()) paintItem(p, it);
  p.restore();
}

QImage renderPage(const Page& page, double pixelsPerTwip) {
  const QSize size(qMax(1, int(std::ceil(page.Width() * pixelsPerTwip))), qMax(1, int(std::ceil(page.Height() * pixelsPerTwip))));
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter p(&img);
  p.scale(pixelsPerTwip, pixelsPerTwip);
  paintPage(p, page);
  return img;
}

} // namespace qx::report
