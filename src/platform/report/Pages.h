#pragma once
// The finished pages of a report: display lists in twips, page coordinates from the paper's top
// left corner. One set of pages feeds the viewer, the printer and every export writer.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "platform/report/Barcode.h"
#include "platform/report/ReportTypes.h"

namespace qx::report {

struct PageItem {
  enum Kind { Text, Line, Box, Image, Barcode };
  Kind kind = Text;
  QRectF rect;              // the control's frame (for a line, the box of its two ends)
  // Text: the lines as laid out (wrapped), drawn inside `rect`
  QStringList lines;
  Font font;
  OleColor color = kBlack;
  int align = 0;            // 0 left, 1 right, 2 centre, 3 justify
  int valign = 0;           // 0 top, 1 middle, 2 bottom
  int angle = 0;            // tenths of a degree, counter-clockwise
  // Line: from (x1,y1) to (x2,y2); weight in twips; style as a control's LineStyle
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, weight = 15;
  int lineStyle = 1;
  // Box: background (when filled) and borders
  bool filled = false;
  OleColor fill = kWhite;
  Border border;
  // Image
  QImage image;
  int sizeMode = 0;
  int pictureAlignment = 0;
  // Barcode
  BarcodeSpec barcode;
  // The name of the control that made the item (empty for items of the engine's own).
  QString source;

  QString text() const { return lines.join(QLatin1Char('\n')); }
};

class Page {
public:
  Page() = default;
  Page(double widthTwips, double heightTwips) : m_width(widthTwips), m_height(heightTwips) {}
  double Width() const { return m_width; }
  double Height() const { return m_height; }
  const QList<PageItem>& items() const { return m_items; }
  QList<PageItem>& items() { return m_items; }
  void add(const PageItem& item) { m_items.append(item); }
  // The texts of the page in the order they were placed.
  QStringList texts() const;

private:
  double m_width = 11906, m_height = 16838;
  QList<PageItem> m_items;
};

// A list of pages that can be filled from another one page by page.
class PageCollection {
public:
  int Count() const { return int(m_pages.size()); }
  const Page& Item(int index) const;   // 0-based; throws when out of range
  Page& Item(int index);
  void Add(const Page& p) { m_pages.append(p); }
  // Inserts before `index` (0 puts it in front; Count() at the end); throws when out of range.
  void Insert(int index, const Page& p);
  void RemoveAt(int index);
  void Clear() { m_pages.clear(); }
  const QList<Page>& list() const { return m_pages; }

private:
  QList<Page> m_pages;
};

// The report's table of contents: entries by a path whose levels are separated by backslashes.
struct TocEntry {
  QString path;
  int page = 0;  // 0-based page the entry was added on
  QStringList levels() const { return path.split(QLatin1Char('\\')); }
};

class TableOfContents {
public:
  // Adds an entry on the page being laid out (or the page given).
  void Add(const QString& path) { m_entries.append({path, m_currentPage}); }
  void Add(const QString& path, int page) { m_entries.append({path, page}); }
  void setCurrentPage(int page) { m_currentPage = page; }
  int Count() const { return int(m_entries.size()); }
  const TocEntry& Item(int index) const { return m_entries.at(index); }
  void Clear() { m_entries.clear(); }
  const QList<TocEntry>& entries() const { return m_entries; }
  void truncate(int n) { m_entries.resize(n); }

private:
  QList<TocEntry> m_entries;
  int m_currentPage = 0;
};

} // namespace qx::report
