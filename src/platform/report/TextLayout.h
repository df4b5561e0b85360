#pragma once
// Text measured in twips with the fonts the pages are drawn with, so that what the layout wraps
// is what the painter prints.

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "platform/report/ReportTypes.h"

namespace qx::report {

// Splits at line breaks (CR LF, CR alone, LF) and, with `wordWrap`, at blanks to fit `width`
// (a word wider than the width is cut between characters).
QStringList wrapText(const QString& text, const Font& font, double width, bool wordWrap);
double textLineHeight(const Font& font);
double textWidth(const QString& text, const Font& font);
double textAscent(const Font& font);

// The measures of one font, found once and kept for the life of the program (a report uses few
// fonts). Widths of texts of printable Western characters are sums of the characters' advances,
// which is what shaping gives for the fonts where a first check of the font shows it; any other
// text, or font, is shaped.
class FontMeasure {
public:
  static const FontMeasure& of(const Font& font);

  const Font& font() const { return m_font; }
  // The font drawn on a painter whose unit is the twip.
  const QFont& twipsFont() const { return m_qfont; }
  double lineHeight() const { return m_lineHeight; }
  double ascent() const { return m_ascent; }
  double width(QStringView text) const;
  QStringList wrap(const QString& text, double width, bool wordWrap) const;
  // The glyphs of a text and their places along the baseline, for drawing it without shaping it
  // again: false where that would not give what shaping gives (a text or font whose widths are not
  // sums of advances, a character the font lacks, an underlined or struck-out font).
  bool glyphs(QStringView text, QList<quint32>& indexes, QList<QPointF>& positions) const;
  const QRawFont& rawFont() const { return m_raw; }

  explicit FontMeasure(const Font& font);
  FontMeasure(const FontMeasure&) = delete;
  FontMeasure& operator=(const FontMeasure&) = delete;

private:
  bool sumOfAdvances(QStringView text, double& width) const;
  void wrapParagraph(const QString& para, double width, QStringList& out) const;

  Font m_font;
  QFont m_qfont;
  QFontMetricsF m_fm;
  double m_lineHeight = 0, m_ascent = 0;
  bool m_summable = false;   // the font's shaped widths are the sums of its advances
  double m_advance[224] = {};  // U+0020 to U+00FF; negative where the character is not summed
  QRawFont m_raw;              // valid where texts are drawn from their glyphs
  quint32 m_glyph[224] = {};   // U+0020 to U+00FF; 0 where the font has no glyph of its own
};

// One line of a text item as the page shows it: the part inside the item's frame, and where it
// stands (twips on the page).
struct ShownLine {
  QString text;
  double x = 0, y = 0;   // left end of the shown part, top of the line
  double width = 0;
  bool cut = false;      // characters of the line fall outside the frame
};

// The lines of `text` (LF between lines) drawn unturned in `frame` with the alignments of a text
// control (align 0 left, 1 right, 2 centre, 3 justify; valign 0 top, 1 middle, 2 bottom), as the
// page shows them: a line less than half inside the frame's height is not shown, and of a line
// wider than the frame only the characters whose middle lies inside it are. The printout, the PDF
// and every export hold the same.
QList<ShownLine> shownLines(QStringView text, const FontMeasure& fm, const QRectF& frame, int align, int valign);

} // namespace qx::report
