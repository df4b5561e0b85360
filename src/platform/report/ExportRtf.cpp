#include <QBuffer>
#include <QFile>
#include <QHash>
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

  void line(double x1, double y1, double x2, double y2, double weight, OleColor color) {
    const double x = qMin(x1, x2), y = qMin(y1, y2);
    const QColor c = toQColor(color);
    body += "{\\*\\do\\dobxpage\\dobypage\\dodhgt0\\dpline";
    body += "\\dpptx" + QByteArray::number(twips(x1 - x)) + "\\dppty" + QByteArray::number(twips(y1 - y));
    body += "\\dpptx" + QByteArray::number(twips(x2 - x)) + "\\dppty" + QByteArray::number(twips(y2 - y));
    body += "\\dpx" + QByteArray::number(twips(x)) + "\\dpy" + QByteArray::number(twips(y));
    body += "\\dpxsize" + QByteArray::number(twips(qAbs(x2 - x1))) + "\\dpysize" + QByteArray::number(twips(qAbs(y2 - y1)));
    body += "\\dplinew" + QByteArray::number(twips(weight)) + "\\dplinecor" + QByteArray::number(c.red()) + "\\dplinecog" +
            QByteArray::number(c.green()) + "\\dplinecob" + QByteArray::number(c.blue()) + "}\n";
  }

  void fill(const QRectF& r, OleColor color) {
    const QColor c = toQColor(color);
    body += "{\\*\\do\\dobxpage\\dobypage\\dodhgt0\\dprect\\dpx" + QByteArray::number(twips(r.left())) + "\\dpy" +
            QByteArray::number(twips(r.top())) + "\\dpxsize" + QByteArray::number(twips(r.width())) + "\\dpysize" +
            QByteArray::number(twips(r.height())) + "\\dplinehollow\\dpfillfgcr" + QByteArray::number(c.red()) +
            "\\dpfillfgcg" + QByteArray::number(c.green()) + "\\dpfillfgcb" + QByteArray::number(c.blue()) +
            "\\dpfillbgcr" + QByteArray::number(c.red()) + "\\dpfillbgcg" + QByteArray::number(c.green()) +
            "\\dpfillbgcb" + QByteArray::number(c.blue()) + "\\dpfillpat1}\n";
  }

  QByteArray frame(const QRectF& r) {
    return "\\pard\\pvpg\\phpg\\posx" + QByteArray::number(twips(r.left())) + "\\posy" + QByteArray::number(twips(r.top())) +
           "\\absw" + QByteArray::number(qMax(1, twips(r.width()))) + "\\absh-" +
           QByteArray::number(qMax(1, twips(r.height())));
  }

  void picture(const QRectF& r, const QImage& img) {
    if (img.isNull()) return;
    body += "{" + frame(r) + "{\\pict\\pngblip\\picw" + QByteArray::number(img.width()) + "\\pich" +
            QByteArray::number(img.height()) + "\\picwgoal" + QByteArray::number(twips(r.width())) + "\\pichgoal" +
            QByteArray::number(twips(r.height())) + "\n" + hexOf(png(img)) + "}\\par}\n";
  }

  void item(const PageItem& it) {
    switch (it.kind) {
      case PageItem::Text: {
        if (it.text().isEmpty()) return;
        const char* align = it.align == 1 ? "\\qr" : it.align == 2 ? "\\qc" : "\\ql";
        QByteArray run = "\\f" + QByteArray::number(fontIndex(it.font.Name)) + "\\fs" +
                         QByteArray::number(qMax(2, int(std::lround(it.font.Size * 2)))) + "\\cf" +
                         QByteArray::number(colorIndex(it.color));
        if (it.font.Bold) run += "\\b";
        if (it.font.Italic) run += "\\i";
        if (it.font.Underline) run += "\\ul";
        if (it.font.Strikethrough) run += "\\strike";
        body += "{" + frame(it.rect) + align + "\\plain" + run + " " + rtfText(it.text()) + "\\par}\n";
        return;
      }
      case PageItem::Line: line(it.x1, it.y1, it.x2, it.y2, it.weight, it.color); return;
      case PageItem::Box: {
        const QRectF r = it.rect;
        if (it.filled && toQColor(it.fill) != Qt::white) fill(r, it.fill);
        const Border& b = it.border;
        if (b.TopStyle) line(r.left(), r.top(), r.right(), r.top(), 15, b.TopColor);
        if (b.BottomStyle) line(r.left(), r.bottom(), r.right(), r.bottom(), 15, b.BottomColor);
        if (b.LeftStyle) line(r.left(), r.top(), r.left(), r.bottom(), 15, b.LeftColor);
        if (b.RightStyle) line(r.right(), r.top(), r.right(), r.bottom(), 15, b.RightColor);
        return;
      }
      case PageItem::Image: picture(it.rect, it.image); return;
      case PageItem::Barcode: {
        // drawn at 300 dots to the inch
        const double scale = 300.0 / kTwipsPerInch;
        QImage img(qMax(1, int(it.rect.width() * scale)), qMax(1, int(it.rect.height() * scale)), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.scale(scale, scale);
        paintBarcode(p, QRectF(QPointF(0, 0), it.rect.size()), it.barcode);
        p.end();
        picture(it.rect, img);
        return;
      }
    }
  }
};

} // namespace

void RtfExport::Export(const PageCollection& pages) {
  if (m_fileName.trimmed().isEmpty()) writeFailed(m_fileName, QStringLiteral("falta o nome do ficheiro"));
  RtfWriter w;
  for (int p = 0; p < pages.Count(); ++p) {
    if (p > 0) w.body += "\\pard\\plain\\page\\par\n";
    const Page& page = pages.Item(p);
    for (qsizetype i = 0; i < page.itemCount(); ++i) w.item(page.item(i));
  }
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
