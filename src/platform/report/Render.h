#pragma once
// Draws pages. The painter's unit must be the twip (the caller scales it), so the same drawing
// serves the viewer, the printer and the PDF writer.

#include <QImage>
#include <QPainter>

#include "platform/report/Pages.h"

namespace qx::report {

void paintPage(QPainter& p, const Page& page);
void paintItem(QPainter& p, const PageItem& item);
// The page as an image, `pixelsPerTwip` pixels to the twip (1/15 at 100 % on screen).
QImage renderPage(const Page& page, double pixelsPerTwip);

} // namespace qx::report
