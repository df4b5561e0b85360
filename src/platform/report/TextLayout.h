#pragma once
// Text measured in twips with the fonts the pages are drawn with, so that what the layout wraps
// is what the painter prints.

#include <QString>
#include <QStringList>

#include "platform/report/ReportTypes.h"

namespace qx::report {

// Splits at line breaks (CR LF, CR alone, LF) and, with `wordWrap`, at blanks to fit `width`
// (a word wider than the width is cut between characters).
QStringList wrapText(const QString& text, const Font& font, double width, bool wordWrap);
double textLineHeight(const Font& font);
double textWidth(const QString& text, const Font& font);
double textAscent(const Font& font);

} // namespace qx::report
