/*
 * Measures text in twips, breaks it into lines and works out which part of each line a frame
 * shows. FontMeasure::of() finds or builds the measure of a font, and its constructor decides once
 * whether widths may be summed from a table of advances. Wrapping, glyph placement and
 * shownLines() all rest on that decision, so they agree on how wide a text is. The font cache is
 * one plain static that calls to of() may change, so those calls must not overlap between threads.
 */
#include "platform/report/TextLayout.h"

#include <cmath>
#include <memory>
#include <vector>

namespace qx::report {

namespace {

// The fonts measured so far, the last one found first.
struct FontCache {
  // Held by pointer so that the references of() hands out, and `last`, stay valid when the vector
  // grows.
  std::vector<std::unique_ptr<FontMeasure>> fonts;
  const FontMeasure* last = nullptr;
};

FontCache& cache() {
  static FontCache c;
  return c;
}

bool sameMeasure(const Font& a, const Font& b) {
  return a.Size == b.Size && a.Bold == b.Bold && a.Italic == b.Italic && a.Underline == b.Underline &&
         a.Strikethrough == b.Strikethrough && a.Name == b.Name;
}

QString rtrimBlanks(const QString& s) {
  int n = int(s.size());
  while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
  return s.left(n);
}

// Characters whose advance adds up: printable Latin-1, not the soft hyphen (which shaping hides).
bool summable(char16_t c) { return c >= 0x20 && c <= 0xFF && !(c >= 0x7F && c <= 0xA0) && c != 0xAD; }

} // namespace

const FontMeasure& FontMeasure::of(const Font& font) {
  FontCache& c = cache();
  if (c.last && sameMeasure(c.last->font(), font)) return *c.last;
  for (const auto& f : c.fonts)
    if (sameMeasure(f->font(), font)) {
      c.last = f.get();
      return *f;
    }
  c.fonts.push_back(std::make_unique<FontMeasure>(font));
  c.last = c.fonts.back().get();
  return *c.last;
}

FontMeasure::FontMeasure(const Font& font) : m_font(font), m_qfont(font.toTwipsFont()), m_fm(m_qfont) {
  m_lineHeight = m_fm.lineSpacing();
  m_ascent = m_fm.ascent();
  // Entry c - 0x20 belongs to character c, so "A" (0x41) is at 33. The -1 makes sumOfAdvances()
  // give up on the whole text.
  for (char16_t c = 0x20; c <= 0xFF; ++c) m_advance[c - 0x20] = summable(c) ? m_fm.horizontalAdvance(QChar(c)) : -1;
  // Sums stand for shaping only where the font shows no ligatures or contextual forms in these
  // samples; otherwise every text is shaped.
  static const char* const kSamples[] = {
      "fi fl ff ffi ffl ft fj Th st ct", "AV AW AY Ta Te To Tr Tu Tw Ty Va Ve Vo Wa We Wo Ya Yo LT LV LW LY",
      "0123456789 ,.;:-+*/=()[]{}<>%$#@&!?'\"", "Região n.º 12 Artigo de teste 1234,56 EUR",
      "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ",
      "¡¢£¤¥¦§¨©ª«¬®¯°±²³´µ¶·¸¹º»¼½¾¿ ~`^_|\\"};
  m_summable = true;
  for (const char* sample : kSamples) {
    const QString s = QString::fromUtf8(sample);
    double sum = 0;
    for (QChar ch : s) sum += summable(ch.unicode()) ? m_advance[ch.unicode() - 0x20] : 0;
    // Kerning or a ligature in a sample makes the shaped width differ from the sum; one such
    // sample sends every text of this font to shaping.
    if (std::fabs(sum - m_fm.horizontalAdvance(s)) > 1e-6) {
      m_summable = false;
      break;
    }
  }
  // The glyphs of the summed characters in the face the font draws Latin text with.
  if (m_summable && !font.Underline && !font.Strikethrough) {
    QRawFont raw = QRawFont::fromFont(m_qfont);
    QString all;
    for (char16_t c = 0x20; c <= 0xFF; ++c) all += QChar(c);
    const QList<quint32> found = raw.isValid() ? raw.glyphIndexesForString(all) : QList<quint32>();
    if (found.size() == all.size()) {
      // One glyph per character is required above, so index i stands for character 0x20 + i.
      // Unsummed characters get 0, which glyphs() refuses.
      for (qsizetype i = 0; i < found.size(); ++i) m_glyph[i] = m_advance[i] < 0 ? 0 : found[i];
      // Set only here: a valid m_raw is what tells glyphs() that the glyph table is filled.
      m_raw = raw;
    }
  }
}

// Each glyph starts where the advances before it end: with advances of 130 and 120, "AB" is placed
// at 0 and 130. On false the lists may already be resized and partly filled, so the caller must
// not use them.
bool FontMeasure::glyphs(QStringView text, QList<quint32>& indexes, QList<QPointF>& positions) const {
  if (!m_raw.isValid()) return false;
  indexes.resize(text.size());
  positions.resize(text.size());
  double x = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x20 || c > 0xFF || m_glyph[c - 0x20] == 0) return false;
    indexes[i] = m_glyph[c - 0x20];
    positions[i] = QPointF(x, 0);
    x += m_advance[c - 0x20];
  }
  return true;
}

// `width` is written only on success.
bool FontMeasure::sumOfAdvances(QStringView text, double& width) const {
  if (!m_summable) return false;
  double sum = 0;
  for (QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c < 0x20 || c > 0xFF) return false;
    const double a = m_advance[c - 0x20];
    if (a < 0) return false;
    sum += a;
  }
  width = sum;
  return true;
}

double FontMeasure::width(QStringView text) const {
  double w = 0;
  if (sumOfAdvances(text, w)) return w;
  return m_fm.horizontalAdvance(text.toString());
}

// Fills lines greedily, word by word, leaving trailing blanks out of the measure. At 100 twips a
// character and a width of 1000, "alpha beta gamma" gives "alpha beta" and "gamma". A paragraph
// that fits is passed on unchanged, with its trailing blanks.
void FontMeasure::wrapParagraph(const QString& para, double width, QStringList& out) const {
  if (para.isEmpty() || this->width(para) <= width) {
    out << para;
    return;
  }
  QString line;
  int i = 0;
  const int n = int(para.size());
  while (i < n) {
    // the next word with the blanks that follow it
    int j = i;
    while (j < n && para[j] != QLatin1Char(' ')) ++j;
    while (j < n && para[j] == QLatin1Char(' ')) ++j;
    const QString word = para.mid(i, j - i);
    if (this->width(rtrimBlanks(line + word)) <= width) {
      line += word;
      i = j;
      continue;
    }
    // `i` stays where it is, so the same word is tried again on an empty line; there it either
    // fits or is cut below, and the loop moves on.
    if (!line.isEmpty()) {
      out << rtrimBlanks(line);
      line.clear();
      continue;  // the word starts the next line
    }
    // a single word wider than the line: cut it between characters
    QString piece;
    for (QChar c : word) {
      // A piece takes its first character even if that alone is too wide, so no empty piece comes
      // out. Blanks never start a new piece.
      if (!piece.isEmpty() && c != QLatin1Char(' ') && this->width(QString(piece + c)) > width) {
        out << piece;
        piece.clear();
      }
      piece += c;
    }
    // The rest of the cut word stays open, so following words may still join it.
    line = piece;
    i = j;
  }
  if (!line.isEmpty()) out << rtrimBlanks(line);
}

QStringList FontMeasure::wrap(const QString& text, double width, bool wordWrap) const {
  const bool breaks = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
  if (!breaks && (!wordWrap || width <= 0)) return {text};
  QStringList paras;
  if (breaks) {
    QString t = text;
    // CR LF goes first; otherwise it would count as two breaks. Empty paragraphs stay as empty
    // lines.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    paras = t.split(QLatin1Char('\n'));
    if (!wordWrap || width <= 0) return paras;
  } else {
    paras << text;
  }
  QStringList out;
  for (const QString& p : paras) wrapParagraph(p, width, out);
  return out;
}

QStringList wrapText(const QString& text, const Font& font, double width, bool wordWrap) {
  return FontMeasure::of(font).wrap(text, width, wordWrap);
}

double textLineHeight(const Font& font) { return FontMeasure::of(font).lineHeight(); }
double textWidth(const QString& text, const Font& font) { return FontMeasure::of(font).width(text); }
double textAscent(const Font& font) { return FontMeasure::of(font).ascent(); }

// Splits at LF only and does not wrap, so the text must come already broken into lines. Justified
// text is placed like left-aligned text.
QList<ShownLine> shownLines(QStringView text, const FontMeasure& fm, const QRectF& frame, int align, int valign) {
  QList<ShownLine> out;
  qsizetype count = 1;
  for (QChar c : text)
    if (c == QLatin1Char('\n')) ++count;
  const double lh = fm.lineHeight();
  double y = frame.top();
  // Three lines of 240 in a frame of 1000 start 140 below its top. Text taller than the frame gets
  // a negative offset and loses lines at both ends.
  if (valign == 1) y += (frame.height() - lh * double(count)) / 2;
  else if (valign == 2) y += frame.height() - lh * double(count);
  const double left = frame.left() - 0.01, right = frame.right() + 1;
  for (qsizetype at = 0;; y += lh) {
    const qsizetype lf = text.indexOf(QLatin1Char('\n'), at);
    const QStringView line = text.mid(at, lf < 0 ? text.size() - at : lf - at);
    const double middle = y + lh / 2;
    // Empty lines and lines outside the frame add nothing to the result, but y still moves on for
    // them.
    if (!line.isEmpty() && middle >= frame.top() - 0.01 && middle <= frame.bottom() + 1) {
      const double w = fm.width(line);
      double x = frame.left();
      if (align == 1) x = frame.right() - w;
      else if (align == 2) x = frame.left() + (frame.width() - w) / 2;
      if (x >= left && x + w <= right) {
        out.append({line.toString(), x, y, w, false});
      } else {
        // the characters whose middle lies inside the frame
        qsizetype first = -1, last = -1;
        double before = 0, shownAt = x;
        for (qsizetype k = 0; k < line.size(); ++k) {
          // Measuring prefixes places each character as it stands within the line, shaping
          // included. For example, 13 characters of 100 right-aligned in a frame 1000 wide start
          // 300 left of it; the first three have their middles outside, so the shown part starts
          // with the fourth, at the frame's edge.
          const double after = fm.width(line.left(k + 1));
          const double mid = x + (before + after) / 2;
          if (mid >= left && mid <= right) {
            if (first < 0) {
              first = k;
              shownAt = x + before;
            }
            last = k;
          }
          before = after;
        }
        if (first >= 0) {
          const QStringView part = line.mid(first, last - first + 1);
          out.append({part.toString(), shownAt, y, fm.width(part), true});
        }
      }
    }
    if (lf < 0) break;
    at = lf + 1;
  }
  return out;
}

} // namespace qx::report
