#pragma once
// What the export writers share: the texts of the pages with their places, grouped into lines of
// print, and files written under a temporary name first.

#include <QList>
#include <QString>

#include "platform/report/Pages.h"

namespace qx::report {

struct TextRun {
  int page = 0;
  QRectF rect;     // twips on its page
  QString text;    // the whole text of the item (lines joined with LF)
  qsizetype item = -1;  // the item's index on its page
};

// Every non-empty text of the pages, page by page in placing order.
QList<TextRun> textRuns(const PageCollection& pages);

// The runs of one page grouped into lines of print (tops within half a line of each other), each
// line ordered left to right; a text of several lines gives one run per line.
QList<QList<TextRun>> printLines(const Page& page, int pageIndex);

// A temporary file name beside `path`, and moving it into place (replacing an older file).
QString temporaryPathFor(const QString& path);
void commitFile(const QString& temporary, const QString& path);
[[noreturn]] void writeFailed(const QString& path, const QString& why = {});

} // namespace qx::report
