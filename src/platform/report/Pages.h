#pragma once
// The finished pages of a report: display lists in twips, page coordinates from the paper's top
// left corner. One set of pages feeds the viewer, the printer and every export writer.
//
// A page keeps its items compactly: each item its kind, frame and text (in one buffer per page),
// and an index into a table of styles (font, colours, alignment, line and box settings, the name
// of the control) that the pages of one run share. Callers read items as PageItem values through
// items() or item(i); the drawing and the writers read the compact form directly.

#include <QHash>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <deque>
#include <memory>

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
  // Box: the frame of a check box, 1 empty, 2 ticked (0 any other box); the text and the sheet
  // exports give it as the report's value
  int check = 0;
  // Text: the output format of the field that made it (empty for labels and unformatted fields);
  // the sheet export writes the field's numbers and dates with it
  QString format;
  // Image
  QImage image;
  int sizeMode = 0;
  int pictureAlignment = 0;
  // Barcode
  BarcodeSpec barcode;
  // The name of the control that made the item (empty for items of the engine's own).
  QString source;
  // Text: the lines that follow, on this page, a text that a page break cut between its lines
  bool continued = false;

  QString text() const { return lines.join(QLatin1Char('\n')); }
};

// How items look: everything of a PageItem but its kind, place, text, line ends, picture and
// barcode. Items drawn alike share one.
struct ItemStyle {
  Font font;
  OleColor color = kBlack;
  int align = 0, valign = 0, angle = 0;
  double weight = 15;
  int lineStyle = 1;
  bool filled = false;
  OleColor fill = kWhite;
  Border border;
  int sizeMode = 0, pictureAlignment = 0;
  int check = 0;
  QString format;
  QString source;

  bool operator==(const ItemStyle&) const = default;
  static ItemStyle of(const PageItem& item);
};

// The styles of the pages of one run; it only grows, so an index stays valid for every page that
// holds the table.
class StyleTable {
public:
  quint32 intern(const ItemStyle& style);
  const ItemStyle& at(quint32 index) const { return m_styles[index]; }
  qsizetype size() const { return qsizetype(m_styles.size()); }

private:
  std::deque<ItemStyle> m_styles;
  QMultiHash<size_t, quint32> m_byHash;
};

class Page {
public:
  Page() = default;
  Page(double widthTwips, double heightTwips) : m_width(widthTwips), m_height(heightTwips) {}
  double Width() const { return m_width; }
  double Height() const { return m_height; }
  // The items as PageItem values, in drawing order (made the first time they are asked for, and
  // kept while the page does not change).
  const QList<PageItem>& items() const;
  void add(const PageItem& item);
  // The texts of the page in the order they were placed.
  QStringList texts() const;

  // ---- the display list item by item, without making PageItem values
  qsizetype itemCount() const { return m_entries.size(); }
  PageItem::Kind kindAt(qsizetype i) const { return PageItem::Kind(m_entries[i].kind); }
  const QRectF& rectAt(qsizetype i) const { return m_entries[i].rect; }
  const ItemStyle& styleAt(qsizetype i) const { return m_styles->at(m_entries[i].style); }
  quint32 styleIndexAt(qsizetype i) const { return m_entries[i].style; }
  // A text item's lines joined by LF.
  QStringView textAt(qsizetype i) const;
  qsizetype lineCountAt(qsizetype i) const;
  // A text that carries on the lines of a text that the page before ends with.
  bool continuedAt(qsizetype i) const { return m_entries[i].flags & Continued; }
  QLineF endsAt(qsizetype i) const;  // a line's two ends
  const QImage& imageAt(qsizetype i) const;
  const BarcodeSpec& barcodeAt(qsizetype i) const;
  PageItem item(qsizetype i) const;

  // ---- building, with the styles of a table the pages of a run share
  const std::shared_ptr<StyleTable>& styles() const { return m_styles; }
  void setStyles(std::shared_ptr<StyleTable> table);
  void reserve(qsizetype items, qsizetype textLength);
  qsizetype textLength() const { return m_text.size(); }
  // `lines` joined by LF; `noLines`: an item without any line (an empty list, not one empty line);
  // `continued`: the rest of a text cut at the end of the page before.
  void addText(const QRectF& rect, quint32 style, QStringView text, bool noLines = false, bool continued = false);
  void addLine(const QRectF& rect, quint32 style, const QLineF& ends);
  void addBox(const QRectF& rect, quint32 style);
  void addImage(const QRectF& rect, quint32 style, const QImage& image);
  void addBarcode(const QRectF& rect, quint32 style, const BarcodeSpec& barcode);
  // Gives back room reserved and not used.
  void squeeze();
  // Puts another text in a text item (the lines joined by LF), its frame and style kept.
  void replaceText(qsizetype i, QStringView text);

private:
  struct Entry {
    QRectF rect;
    quint32 style = 0;
    quint32 data = 0;   // Text: start in m_text; Line, Image, Barcode: index in their list
    quint32 size = 0;   // Text: length in m_text
    quint8 kind = 0;
    quint8 flags = 0;
  };
  enum : quint8 { NoLines = 1, Continued = 2 };
  void changed() {
    m_expanded.clear();
    m_expandedValid = false;
  }
  void ensureStyles();

  double m_width = 11906, m_height = 16838;
  std::shared_ptr<StyleTable> m_styles;
  QList<Entry> m_entries;
  QString m_text;
  QList<QLineF> m_ends;
  QList<QImage> m_images;
  QList<BarcodeSpec> m_barcodes;
  mutable QList<PageItem> m_expanded;
  mutable bool m_expandedValid = false;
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
