#pragma once
// What the export writers share: the texts of the pages with their places, grouped into lines of
// print, and files written under a temporary name first.

#include <QList>
#include <QString>

#include "platform/report/Pages.h"

namespace qx::report {

struct TextRun {
  int page = 0;
  QRectF rect;     // twips on its page: where the text stands
  QString text;    // the whole text of the item (lines joined with LF), or one line of print
  qsizetype item = -1;  // the item's index on its page
  QRectF frame;    // the frame of the item the text belongs to
  int align = 0;   // 0 left, 1 right, 2 centre: the frame's edge the text keeps to
  int check = 0;   // a check box: 1 empty, 2 ticked (its text "" or "X")
  // Where the text keeps to its frame: its left edge, right edge or centre.
  double edge() const { return align == 1 ? frame.right() : align == 2 ? frame.center().x() : frame.left(); }
};

// The runs of one page grouped into lines of print (tops within half a line of each other), each
// line ordered left to right; a text of several lines gives one run per line. Only what the page
// shows is there: lines and characters that a frame clips are left out. A check box gives a run
// of its own, "X" when ticked and empty when not.
QList<QList<TextRun>> printLines(const Page& page, int pageIndex);

// A temporary file name beside `path`, and moving it into place (replacing an older file).
QString temporaryPathFor(const QString& path);
void commitFile(const QString& temporary, const QString& path);
[[noreturn]] void writeFailed(const QString& path, const QString& why = {});

} // namespace qx::report
