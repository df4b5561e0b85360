#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <cmath>

#include "platform/report/Export.h"
#include "platform/report/ExportCommon.h"
#include "platform/report/Render.h"
#include "platform/vb/Ansi.h"

namespace qx::report {

namespace {

QByteArray rtfText(const QString& s) {
  QByteArray out;
  for (QChar c : s) {
    const ushort u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += char(u);
    } else if (u == '\n') {
      out += "\\line ";
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u == '\r') {
      continue;
    } else if (u >= 32 && u < 128) {
      out += char(u);
    } else if (const int code = qx::vb::AnsiCode(c); code >= 128) {
      out += "\\'" + QByteArray::number(code, 16).rightJustified(2, '0');
    } else {
      out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
  }
  return out;
}

QByteArray hexOf(const QByteArray& bytes) {
  QByteArray hex = bytes.toHex();
  QByteArray out;
  out.reserve(hex.size() + hex.size() / 128);
  for (int i = 0; i < hex.size(); i += 128) out += hex.mid(i, 128) + "\n";
  return out;
}

QByteArray png(const QImage& img) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

int twips(double v) { return int(std::lround(v)); }
QByteArray num(double v) { return QByteArray::number(twips(v)); }

// A colour as drawing properties take it (red in the low byte).
QByteArray shapeColor(OleColor c) {
  const QColor q = toQColor(c);
  return QByteArray::number(q.red() + q.green() * 256 + q.blue() * 65536);
}

QByteArray prop(const char* name, const QByteArray& value) { return QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}"; }

// Line weights of drawings are in EMU: 635 to the twip.
QByteArray emu(double twipsValue) { return QByteArray::number(qint64(std::llround(twipsValue * 635))); }

int dashing(int lineStyle) {
  switch (lineStyle) {
    case 2: return 1;  // dash
    case 3: return 2;  // dot
    case 4: return 3;  // dash dot
    case 5: return 4;  // dash dot dot
    default: return 0;
  }
}

// A page is written as its lines of text, each a paragraph of exact height whose texts stand at
// tab stops on their frames' edges (a right-aligned amount on a right tab at its right edge), the
// paragraphs spaced to their tops on the page. Lines, boxes, pictures, barcodes and turned texts are
// drawings placed on the page behind the text, anchored to the page's first paragraph.
class RtfWriter {
public:
  QByteArray body;
  QStringList fonts;
  QList<OleColor> colors{kBlack};

  int fontIndex(const QString& name) {
    const QString n = name.trimmed().isEmpty() ? QStringLiteral("Arial") : name.trimmed();
    int i = int(fonts.indexOf(n));
    if (i < 0) {
      fonts << n;
      i = int(fonts.size()) - 1;
    }
    return i;
  }
  int colorIndex(OleColor c) {
    const QColor q = toQColor(c);
    const OleColor plain = RGB(q.red(), q.green(), q.blue());
    int i = int(colors.indexOf(plain));
    if (i < 0) {
      colors << plain;
      i = int(colors.size()) - 1;
    }
    return i + 1;  // index 0 of the table is the automatic colour
  }

  QByteArray charFormat(const Font& font, OleColor color) {
    QByteArray run = "\\f" + QByteArray::number(fontIndex(font.Name)) + "\\fs" +
                     QByteArray::number(qMax(2, int(std::lround(font.Size * 2)))) + "\\cf" + QByteArray::number(colorIndex(color));
    if (font.Bold) run += "\\b";
    if (font.Italic) run += "\\i";
    if (font.Underline) run += "\\ul";
    if (font.Strikethrough) run += "\\strike";
    return run;
  }

  // ---- drawings
  // A drawing placed on the page, behind the text or (a text box) in front of it.
  QByteArray shapeStart(const QRectF& r, bool behind = true) {
    return "{\\shp{\\*\\shpinst\\shpleft" + num(r.left()) + "\\shptop" + num(r.top()) + "\\shpright" + num(r.right()) +
           "\\shpbottom" + num(r.bottom()) + "\\shpfhdr0\\shpbxpage\\shpbypage\\shpwr3\\shpwrk0\\shpfblwtxt" + (behind ? "1" : "0") +
           "\\shpz" + QByteArray::number(m_z++) + "\\shplid" + QByteArray::number(1025 + m_id++) + prop("posrelh", "1") +
           prop("posrelv", "1") + prop("fBehindDocument", behind ? "1" : "0");
  }

  void line(double x1, double y1, double x2, double y2, double weight, OleColor color, int lineStyle = 1) {
    const QRectF r(QPointF(qMin(x1, x2), qMin(y1, y2)), QPointF(qMax(x1, x2), qMax(y1, y2)));
    QByteArray s = shapeStart(r) + prop("shapeType", "20");
    // a line runs from the box's top left to its bottom right unless flipped
    if ((x2 - x1) * (y2 - y1) < 0) s += prop("fFlipV", "1");
    s += prop("fFilled", "0") + prop("lineColor", shapeColor(color)) + prop("lineWidth", emu(weight));
    if (dashing(lineStyle)) s += prop("lineDashing", QByteArray::number(dashing(lineStyle)));
    m_drawings += s + "}}\n";
  }

  void rectangle(const QRectF& r, bool filled, OleColor fill, bool lined, OleColor lineColor, double weight, int lineStyle) {
    QByteArray s = shapeStart(r) + prop("shapeType", "1");
    s += prop("fFilled", filled ? "1" : "0");
    if (filled) s += prop("fillColor", shapeColor(fill));
    s += prop("fLine", lined ? "1" : "0");
    if (lined) {
      s += prop("lineColor", shapeColor(lineColor)) + prop("lineWidth", emu(weight));
      if (dashing(lineStyle)) s += prop("lineDashing", QByteArray::number(dashing(lineStyle)));
    }
    m_drawings += s + "}}\n";
  }

  void picture(const QRectF& r, const QImage& img) {
    if (img.isNull()) return;
    m_drawings += shapeStart(r) + prop("shapeType", "75") + prop("fLine", "0") + "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw" +
                  QByteArray::number(img.width()) + "\\pich" + QByteArray::number(img.height()) + "\\picwgoal" +
                  num(r.width()) + "\\pichgoal" + num(r.height()) + "\n" + hexOf(png(img)) + "}}}}}\n";
  }

  // A turned text in a text box of its own (a quarter turn writes the box's text upwards or
  // downwards; other angles stay level).
  void turnedText(const QRectF& r, const ItemStyle& st, QStringView text) { textBox(r, st, text, m_textBoxes); }

  // A text in a transparent text box of its own, over the drawings.
  void textBox(const QRectF& r, const ItemStyle& st, QStringView text, QByteArray& out) {
    const int angle = ((st.angle % 3600) + 3600) % 3600;
    QByteArray s = shapeStart(r, false) + prop("shapeType", "202") + prop("fFilled", "0") + prop("fLine", "0") +
                   prop("dxTextLeft", "0") + prop("dxTextRight", "0") + prop("dyTextTop", "0") + prop("dyTextBottom", "0");
    if (angle == 900) s += prop("txflTextFlow", "2");
    else if (angle == 2700) s += prop("txflTextFlow", "1");
    const char* align = st.align == 1 ? "\\qr" : st.align == 2 ? "\\qc" : "\\ql";
    s += "{\\shptxt\\pard\\plain" + QByteArray(align) + charFormat(st.font, st.color) + " " + rtfText(text.toString()) + "\\par}";
    out += s + "}}\n";
  }

  void box(const QRectF& r, const ItemStyle& st) {
    const Border& b = st.border;
    const bool filled = st.filled && toQColor(st.fill) != Qt::white;
    auto weight = [](int style) { return style == 7 ? 45.0 : 15.0; };
    const bool same = b.TopStyle > 0 && b.TopStyle == b.BottomStyle && b.TopStyle == b.LeftStyle && b.TopStyle == b.RightStyle &&
                      b.TopColor == b.BottomColor && b.TopColor == b.LeftColor && b.TopColor == b.RightColor;
    if (st.border.Shadow) rectangle(r.translated(45, 45), true, b.ShadowColor, false, 0, 0, 1);
    if (same) {
      rectangle(r, filled, st.fill, true, b.TopColor, weight(b.TopStyle), b.TopStyle);
      return;
    }
    if (filled) rectangle(r, true, st.fill, false, 0, 0, 1);
    if (b.TopStyle > 0) line(r.left(), r.top(), r.right(), r.top(), weight(b.TopStyle), b.TopColor, b.TopStyle);
    if (b.BottomStyle > 0) line(r.left(), r.bottom(), r.right(), r.bottom(), weight(b.BottomStyle), b.BottomColor, b.BottomStyle);
    if (b.LeftStyle > 0) line(r.left(), r.top(), r.left(), r.bottom(), weight(b.LeftStyle), b.LeftColor, b.LeftStyle);
    if (b.RightStyle > 0) line(r.right(), r.top(), r.right(), r.bottom(), weight(b.RightStyle), b.RightColor, b.RightStyle);
  }

  void drawing(const Page& page, qsizetype i) {
    const QRectF& r = page.rectAt(i);
    const ItemStyle& st = page.styleAt(i);
    switch (page.kindAt(i)) {
      case PageItem::Text:
        if (st.angle % 3600 != 0 && page.lineCountAt(i) > 0) turnedText(r, st, page.textAt(i));
        return;
      case PageItem::Line: {
        const QLineF e = page.endsAt(i);
        line(e.x1(), e.y1(), e.x2(), e.y2(), st.weight, st.color, st.lineStyle);
        return;
      }
      case PageItem::Box: box(r, st); return;
      case PageItem::Image: picture(r, page.imageAt(i)); return;
      case PageItem::Barcode: {
        // drawn at 300 dots to the inch
        const double scale = 300.0 / kTwipsPerInch;
        QImage img(qMax(1, int(r.width() * scale)), qMax(1, int(r.height() * scale)), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.scale(scale, scale);
        paintBarcode(p, QRectF(QPointF(0, 0), r.size()), page.barcodeAt(i));
        p.end();
        picture(r, img);
        return;
      }
    }
  }

  // ---- the page
  void page(const Page& page, int index) {
    m_drawings.clear();
    m_textBoxes.clear();
    QList<QRectF> filled;
    for (qsizetype i = 0; i < page.itemCount(); ++i) {
      drawing(page, i);
      const ItemStyle& st = page.styleAt(i);
      if (page.kindAt(i) == PageItem::Box && st.filled && toQColor(st.fill) != Qt::white) filled << page.rectAt(i);
    }
    QList<QList<TextRun>> lines = printLines(page, index);
    // A text over a filled box is written in a transparent text box over it: readers draw the
    // drawings of a page over its paragraphs, except on the first page.
    QMap<qsizetype, QList<TextRun>> boxed;
    for (QList<TextRun>& l : lines)
      l.removeIf([&](const TextRun& r) {
        if (r.check) return false;
        if (page.styleAt(r.item).angle % 3600 != 0) return true;  // in a text box of its own already
        for (const QRectF& f : filled)
          if (f.contains(r.frame.center())) {
            boxed[r.item] << r;
            return true;
          }
        return false;
      });
    lines.removeIf([](const QList<TextRun>& l) { return l.isEmpty(); });
    for (auto it = boxed.cbegin(); it != boxed.cend(); ++it) {
      QRectF r = it.value().first().rect;
      QStringList texts;
      for (const TextRun& run : it.value()) {
        r = r.united(run.rect);
        texts << run.text;
      }
      const QRectF frame = it.value().first().frame;
      textBox(QRectF(frame.left(), r.top(), frame.width(), r.height() + 30), page.styleAt(it.key()), texts.join(QLatin1Char('\n')),
              m_textBoxes);
    }
    // The page's first paragraph holds the drawings and reaches down to the first line of text.
    double y = lines.isEmpty() ? 0 : qMax(0.0, lines.first().first().rect.top());
    body += "\\pard\\plain";
    if (index > 0) body += "\\pagebb";
    body += "\\sl-" + QByteArray::number(qMax(1, twips(y))) + "\\slmult0\\fs2 " + m_drawings + "\\par\n";
    y = qMax(1.0, double(twips(y)));
    // The text boxes in a paragraph of their own, one twip high: a reader that ends the paragraph
    // at the end of a box's text makes no more of it than a second twip.
    if (!m_textBoxes.isEmpty()) {
      body += "\\pard\\plain\\sl-1\\slmult0\\fs2 " + m_textBoxes + "\\par\n";
      y += 1;
    }
    for (const QList<TextRun>& l : lines) {
      double top = l.first().rect.top(), height = 0;
      for (const TextRun& r : l) {
        top = qMin(top, r.rect.top());
        height = qMax(height, r.rect.height());
      }
      const int before = qMax(0, twips(top - y));
      body += "\\pard\\plain\\sb" + QByteArray::number(before) + "\\sa0\\sl-" + QByteArray::number(qMax(1, twips(height))) + "\\slmult0";
      // one tab stop per text, at its frame's edge; texts whose edges meet are joined
      struct Stop {
        int at;
        int align;
        QByteArray text;
      };
      QList<Stop> stops;
      for (const TextRun& r : l) {
        if (r.check && r.text.isEmpty()) continue;
        const ItemStyle& st = page.styleAt(r.item);
        const QByteArray text = "{" + charFormat(r.check ? Font() : st.font, r.check ? kBlack : st.color) + " " + rtfText(r.text) + "}";
        const int at = twips(r.edge());
        Stop* last = stops.isEmpty() ? nullptr : &stops.last();
        if (last && at <= last->at + 30) {
          last->text += " " + text;
          continue;
        }
        stops.append({at, r.align, text});
      }
      for (const Stop& s : stops) {
        if (s.at <= 0 && s.align == 0) continue;
        body += s.align == 1 ? "\\tqr" : s.align == 2 ? "\\tqc" : "";
        body += "\\tx" + QByteArray::number(s.at);
      }
      body += "\\fs2 ";
      for (const Stop& s : stops) {
        if (!(s.at <= 0 && s.align == 0)) body += "\\tab";
        body += s.text;
      }
      body += "\\par\n";
      y += before + qMax(1, twips(height));
    }
  }

private:
  QByteArray m_drawings, m_textBoxes;
  int m_z = 0, m_id = 0;
};

} // namespace

void RtfExport::Export(const PageCollection& pages) {
  if (m_fileName.trimmed().isEmpty()) writeFailed(m_fileName, QStringLiteral("falta o nome do ficheiro"));
  RtfWriter w;
  w.fontIndex(QStringLiteral("Arial"));
  for (int p = 0; p < pages.Count(); ++p) w.page(pages.Item(p), p);
  const double pw = pages.Count() ? pages.Item(0).Width() : 11906;
  const double ph = pages.Count() ? pages.Item(0).Height() : 16838;
  QByteArray doc = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
  for (int i = 0; i < w.fonts.size(); ++i) doc += "{\\f" + QByteArray::number(i) + "\\fnil " + rtfText(w.fonts[i]) + ";}";
  doc += "}\n{\\colortbl;";
  for (OleColor c : w.colors) {
    const QColor q = toQColor(c);
    doc += "\\red" + QByteArray::number(q.red()) + "\\green" + QByteArray::number(q.green()) + "\\blue" +
           QByteArray::number(q.blue()) + ";";
  }
  doc += "}\n\\paperw" + QByteArray::number(twips(pw)) + "\\paperh" + QByteArray::number(twips(ph)) +
         "\\margl0\\margr0\\margt0\\margb0" + (pw > ph ? "\\landscape" : "") + "\n";
  doc += w.body + "}\n";
  const QString tmp = temporaryPathFor(m_fileName);
  QFile f(tmp);
  if (!f.open(QIODevice::WriteOnly) || f.write(doc) != doc.size()) {
    f.close();
    QFile::remove(tmp);
    writeFailed(m_fileName, f.errorString());
  }
  f.close();
  commitFile(tmp, m_fileName);
}

} // namespace qx::report
