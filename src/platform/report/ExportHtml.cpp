/*
 * Writes report pages as one HTML document, with their pictures as PNG files beside it. Export
 * checks the name and folder, then turns page items into absolutely positioned div, img or svg
 * elements in the page's own order, so later items lie over earlier ones. Coordinates arrive in
 * twips; px and place turn them into CSS pixels, while barcodeSvg works on a whole-pixel grid of
 * its own. Pictures are saved while the markup is still being gathered and are listed so that a
 * later failure can remove them; the document itself goes through a temporary file and commitFile.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cmath>

#include "platform/report/Export.h"
#include "platform/report/ExportCommon.h"
#include "platform/report/TextLayout.h"

namespace qx::report {

namespace {

// Twips to CSS pixels (15 twips to the pixel).
QString px(double twips) { return QString::number(twips / kTwipsPerScreenPixel, 'f', 1) + QStringLiteral("px"); }

QString css(OleColor c) { return toQColor(c).name(); }

// One CSS border declaration, or nothing for a style of zero or less, so the four sides can simply
// be joined. Styles 2, 4 and 5 share dashed because CSS borders have no dash-dot kind; style 7 is
// a solid line of 3px, as in "border-top:3px solid #000000;" for black.
QString borderCss(const char* side, int style, OleColor color) {
  if (style <= 0) return {};
  QString kind = QStringLiteral("solid");
  if (style == 2 || style == 4 || style == 5) kind = QStringLiteral("dashed");
  else if (style == 3) kind = QStringLiteral("dotted");
  else if (style == 6) kind = QStringLiteral("double");
  return QStringLiteral("border-%1:%2 %3 %4;").arg(QLatin1String(side), style == 7 ? QStringLiteral("3px") : QStringLiteral("1px"), kind, css(color));
}

// Position is relative to the page's div, which the style sheet makes position:relative.
QString place(const QRectF& r) {
  return QStringLiteral("left:%1;top:%2;width:%3;height:%4;").arg(px(r.left()), px(r.top()), px(r.width()), px(r.height()));
}

// Two decimals at most, without trailing zeros: 2.50 gives "2.5" and 3.00 gives "3". The zeros
// stop at the point, so 100.00 becomes "100" and not "1".
QString num(double v) {
  QString t = QString::number(v, 'f', 2);
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t;
}

// A barcode as the printout draws it (module width, bar height, alignment, quiet zone, the
// human-readable text), in CSS pixels, with its module a whole number of them: a module of 1.25
// pixels lets the browser round bars unevenly, and a reader then fails at 100%. The module is the
// printout's rounded to the nearest whole pixel (at least one; less when that would not fit the
// frame), and the symbol and its frame stand on whole pixels, so at any whole zoom every bar of
// one width is the same number of screen pixels.
QString barcodeSvg(const PageItem& it) {
  const BarcodeSpec& printed = it.barcode;
  const double px = kTwipsPerScreenPixel;
  const double left = std::round(it.rect.left() / px), top = std::round(it.rect.top() / px);
  const double width = std::round(it.rect.width() / px), height = std::round(it.rect.height() / px);
  // A frame that rounds to nothing gives no markup, and the divisions and sizes below can count on
  // at least one pixel each way.
  if (width <= 0 || height <= 0) return {};
  const QSizeF size(width * px, height * px);  // the frame on whole pixels, in twips
  BarcodeSpec bc = printed;
  const BarcodeSymbol symbol = encodeBarcode(printed);
  if (symbol.ok()) {
    // An odd number of quarter turns lays the bars along the frame's height, so the module has to
    // fit that side.
    const bool sideways = printed.Rotation % 2 == 1;
    const double run = (sideways ? size.height() : size.width()) / px;  // pixels along the bars' run
    const double module = printed.MatchFrame ? run * px / qMax(1.0, symbol.width) : qMax(1.0, printed.DimX * kTwipsPerMm);
    double modulePx = qMax(1.0, std::round(module / px));
    // Rounding up may overrun the frame. With 95 modules in 150 pixels the module is 1.58, rounds
    // to 2 and would need 190, so it falls back to 1; in 200 pixels 2.1 rounds to 2 and the 190
    // fit.
    if (modulePx > 1 && modulePx * symbol.width > run) modulePx = qMax(1.0, std::floor(run / symbol.width));
    bc.DimX = modulePx * px / kTwipsPerMm;
    if (printed.MatchFrame) {  // the bars fill the frame's height and start at its edge, as matched
      // Matching is turned off so that the geometry takes the whole-pixel DimX set above instead
      // of stretching the module to the frame again.
      bc.MatchFrame = false;
      bc.BarHeight = 1e6;
      bc.HoriAlign = 0;
    }
  }
  BarcodeGeometry g = barcodeGeometry(size, bc);
  // the bars start on a whole pixel, and so do all of them
  if (!g.bars.isEmpty()) {
    // A first bar at 10.4 pixels is moved by -0.4 pixel, that is -6 twips. The text takes the same
    // shift to keep its place under the bars.
    const double x0 = g.bars.first().left() / px, shift = (std::round(x0) - x0) * px;
    for (QRectF& b : g.bars) b.translate(shift, 0);
    g.textRect.translate(shift, 0);
  }
  auto n = [&](double twips) { return num(twips / px); };
  // The viewBox repeats the size in pixels, so one SVG unit is one CSS pixel and the whole-pixel
  // bars stay whole.
  QString svg = QStringLiteral("<svg style=\"left:%1px;top:%2px;width:%3px;height:%4px;\" viewBox=\"0 0 %3 %4\" "
                               "shape-rendering=\"crispEdges\">")
                    .arg(num(left), num(top), num(width), num(height));
  svg += QStringLiteral("<rect width=\"%1\" height=\"%2\" fill=\"%3\"/>").arg(num(width), num(height), css(bc.BackColor));
  // The frame line is set in by half a pixel because a stroke is centred on its path; it then
  // covers exactly one pixel at the edge.
  if (bc.BevelStyle)
    svg += QStringLiteral("<rect x=\"0.5\" y=\"0.5\" width=\"%1\" height=\"%2\" fill=\"none\" stroke=\"%3\" stroke-width=\"1\"/>")
               .arg(num(width - 1), num(height - 1), css(bc.ForeColor));
  // SVG applies these from right to left: the symbol's centre goes to the origin, is turned there
  // by 90 degrees per Rotation step, and then moves to the middle of the frame.
  svg += QStringLiteral("<g transform=\"translate(%1 %2) rotate(%3) translate(%4 %5)\" fill=\"%6\">")
             .arg(num(width / 2), num(height / 2), QString::number(90 * bc.Rotation), n(-g.W / 2), n(-g.H / 2), css(bc.ForeColor));
  const QString font = QStringLiteral("font-family=\"%1\" font-size=\"%2\"%3%4")
                           .arg(bc.font.Name.trimmed().toHtmlEscaped(), n(bc.font.Size * kTwipsPerPoint),
                                bc.font.Bold ? QStringLiteral(" font-weight=\"bold\"") : QString(),
                                bc.font.Italic ? QStringLiteral(" font-style=\"italic\"") : QString());
  // An encoding error is shown as text in the middle of the frame, in place of the bars.
  if (!g.error.isEmpty()) {
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\" dominant-baseline=\"middle\" %3>%4</text>")
               .arg(n(g.W / 2), n(g.H / 2), font, g.error.toHtmlEscaped());
  } else {
    for (const QRectF& b : g.bars)
      svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>")
                 .arg(n(b.left()), n(b.top()), n(b.width()), n(b.height()));
    // The y of an SVG text is its baseline, hence the ascent added to the top of the text's frame.
    if (!g.textRect.isEmpty())
      svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\" %3>%4</text>")
                 .arg(n(g.textRect.center().x()), n(g.textRect.top() + textAscent(bc.font)), font, g.text.toHtmlEscaped());
  }
  svg += QStringLiteral("</g></svg>");
  return svg;
}

} // namespace

// An empty folder adds no slash, which leaves the path relative; a folder that already ends in
// either slash is kept as it is.
QString HtmlExport::htmlFilePath() const {
  QString folder = m_folder;
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
  return folder + m_prefix + FileExtension();
}

void HtmlExport::Export(const PageCollection& pages) {
  const QString path = htmlFilePath();
  const QString prefix = m_prefix.trimmed();
  if (prefix.isEmpty()) writeFailed(path, QStringLiteral("falta o nome do ficheiro"));
  // FileExtension() is appended whatever the name ends in, so a name with its own ending is
  // refused unless the extension was set explicitly.
  if (!m_extensionSet &&
      (prefix.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) || prefix.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)))
    writeFailed(path, QStringLiteral("o nome do ficheiro HTML não pode terminar em .htm ou .html"));
  if (prefix.contains(QLatin1Char('/')) || prefix.contains(QLatin1Char('\\')))
    writeFailed(path, QStringLiteral("o nome do ficheiro HTML não pode ter pastas"));
  // The absolute folder is taken from the document's path, so a relative one is resolved once and
  // the pictures land beside the document.
  const QString folder = QFileInfo(path).absolutePath();
  if (!QFileInfo(folder).isDir()) writeFailed(path, QStringLiteral("a pasta não existe"));

  QStringList html;
  html << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<html><head><meta charset=\"utf-8\">")
       << QStringLiteral("<title>%1</title>").arg((m_title.trimmed().isEmpty() ? prefix : m_title.trimmed()).toHtmlEscaped())
       << QStringLiteral("<style>body{background:#808080;margin:0}.page{position:relative;background:#fff;margin:10px auto;"
                         "overflow:hidden}.page div,.page img,.page svg{position:absolute}"
                         ".t{white-space:pre;overflow:hidden}")
       // printed, each page of the report on a sheet of its own size, without the screen's margins
       << QStringLiteral("@page{size:%1 %2;margin:0}@media print{body{background:none}.page{margin:0;break-after:page}"
                         ".page:last-child{break-after:auto}}</style></head><body>")
              .arg(pages.Count() ? QString::number(pages.Item(0).Width() / kTwipsPerMm, 'f', 1) + QStringLiteral("mm") : QStringLiteral("auto"),
                   pages.Count() ? QString::number(pages.Item(0).Height() / kTwipsPerMm, 'f', 1) + QStringLiteral("mm") : QString());
  // Counted over the whole report and not per page, so two pages cannot produce the same picture
  // name.
  int pictures = 0;
  QStringList written;
  for (int p = 0; p < pages.Count(); ++p) {
    const Page& page = pages.Item(p);
    html << QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">").arg(px(page.Width()), px(page.Height()));
    for (qsizetype i = 0; i < page.itemCount(); ++i) {
      const PageItem it = page.item(i);
      switch (it.kind) {
        case PageItem::Text: {
          if (it.text().isEmpty()) break;
          QString style = place(it.rect);
          // A fixed line height keeps the browser's line spacing to the one measured by
          // textLineHeight.
          style += QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;line-height:%4;")
                       .arg(it.font.Name.trimmed(), QString::number(it.font.Size), css(it.color), px(textLineHeight(it.font)));
          if (it.font.Bold) style += QStringLiteral("font-weight:bold;");
          if (it.font.Italic) style += QStringLiteral("font-style:italic;");
          if (it.font.Underline || it.font.Strikethrough)
            style += QStringLiteral("text-decoration:%1;").arg(it.font.Underline ? "underline" : "line-through");
          style += QStringLiteral("text-align:%1;").arg(it.align == 1 ? "right" : it.align == 2 ? "center" : "left");
          // The angle is in tenths of a degree and CSS turns clockwise for positive values, so 900
          // becomes rotate(-90deg).
          if (it.angle != 0) style += QStringLiteral("transform:rotate(%1deg);").arg(-it.angle / 10.0);
          // The lines come already broken; with white-space:pre the browser breaks only at each br
          // and never wraps them again.
          QStringList lines;
          for (const QString& l : it.lines) lines << l.toHtmlEscaped();
          html << QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>").arg(style, lines.join(QStringLiteral("<br>")));
          break;
        }
        case PageItem::Box: {
          QString style = place(it.rect);
          if (it.filled) style += QStringLiteral("background:%1;").arg(css(it.fill));
          const Border& b = it.border;
          style += borderCss("top", b.TopStyle, b.TopColor) + borderCss("bottom", b.BottomStyle, b.BottomColor) +
                   borderCss("left", b.LeftStyle, b.LeftColor) + borderCss("right", b.RightStyle, b.RightColor);
          // Borders are counted inside the width and height; otherwise they would make the box
          // larger than its frame.
          style += QStringLiteral("box-sizing:border-box;");
          html << QStringLiteral("<div style=\"%1\"></div>").arg(style);
          break;
        }
        case PageItem::Line: {
          // A level or upright line has a box without height or width, so it is widened by the
          // weight on every side: at y 300 with weight 15 it spans 285 to 315. The viewBox stays
          // in twips, which lets the end points and the weight be written unconverted.
          const QRectF r = QRectF(QPointF(qMin(it.x1, it.x2), qMin(it.y1, it.y2)), QPointF(qMax(it.x1, it.x2), qMax(it.y1, it.y2)))
                               .adjusted(-it.weight, -it.weight, it.weight, it.weight);
          html << QStringLiteral("<svg style=\"%1\" viewBox=\"%2 %3 %4 %5\"><line x1=\"%6\" y1=\"%7\" x2=\"%8\" y2=\"%9\" "
                                 "stroke=\"%10\" stroke-width=\"%11\"/></svg>")
                      .arg(place(r))
                      .arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height())
                      .arg(it.x1).arg(it.y1).arg(it.x2).arg(it.y2)
                      .arg(css(it.color))
                      .arg(it.weight);
          break;
        }
        case PageItem::Image: {
          // Skipped before the counter moves, so a null picture leaves no gap in the numbering.
          if (it.image.isNull()) break;
          const QString name = QStringLiteral("%1_%2.png").arg(prefix).arg(++pictures);
          if (!it.image.save(folder + QLatin1Char('/') + name, "PNG")) {
            for (const QString& w : written) QFile::remove(w);
            writeFailed(folder + QLatin1Char('/') + name);
          }
          written << folder + QLatin1Char('/') + name;
          QString fit = it.sizeMode == 1 ? QStringLiteral("fill") : it.sizeMode == 2 ? QStringLiteral("contain") : QStringLiteral("none");
          // The src is the bare file name, so the document and its pictures can be moved together.
          html << QStringLiteral("<img src=\"%1\" style=\"%2object-fit:%3;object-position:left top\">")
                      .arg(name.toHtmlEscaped(), place(it.rect), fit);
          break;
        }
        case PageItem::Barcode: html << barcodeSvg(it); break;
      }
    }
    html << QStringLiteral("</div>");
  }
  html << QStringLiteral("</body></html>");
  const QByteArray bytes = html.join(QLatin1Char('\n')).toUtf8();
  const QString tmp = temporaryPathFor(path);
  QFile f(tmp);
  // A short write counts as a failure too; the temporary file and the pictures saved so far are
  // then removed before the error is reported.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    f.close();
    QFile::remove(tmp);
    for (const QString& w : written) QFile::remove(w);
    writeFailed(path, f.errorString());
  }
  f.close();
  // Only after the close, which flushes what QFile still holds in its buffer.
  commitFile(tmp, path);
}

} // namespace qx::report
