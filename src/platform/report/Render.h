#pragma once
// Draws pages. The painter's unit must be the twip (the caller scales it), so the same drawing
// serves the viewer, the printer and the PDF writer.

#include <QImage>
#include <QPainter>

#include "platform/report/Pages.h"

namespace qx::report {

// How the lines of text reach the painter: gathered into one glyph run while the font and the colour
// stay the same and nothing clips them (what pages use: a PDF writes its fixed part of a text once
// for the run), or each line on its own (what the gathering must not change).
enum class TextRuns { Gathered, LineByLine };

void paintPage(QPainter& p, const Page& page, TextRuns runs = TextRuns::Gathered);
void paintItem(QPainter& p, const PageItem& item);
// The page as an image, `pixelsPerTwip` pixels to the twip (1/15 at 100 % on screen).
QImage renderPage(const Page& page, double pixelsPerTwip, TextRuns runs = TextRuns::Gathered);

} // namespace qx::report
