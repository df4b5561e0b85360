/*
 * Turns page items into small fixed-size entries and back again. Each add call appends an entry
 * whose data field points into the store for its kind: a start offset in the page's text, or an
 * index into the ends, images or barcodes. Looks are interned into a style table, so an entry
 * carries only an index, which has meaning only in the table the page holds. A page therefore
 * needs its table, from setStyles or from add, before styles are read. Changes to entries drop the
 * expanded item list, which items() rebuilds on demand. The page collection at the end guards its
 * indexes by raising NotFound.
 */
#include "platform/report/Pages.h"

namespace qx::report {

namespace {

// The hash only narrows the search and intern still compares whole styles, so a field left out
// here costs collisions, not wrong matches. A field that equality ignores must not be hashed, or
// equal styles could be stored twice.
size_t hashOf(const ItemStyle& s) {
  const Font& f = s.font;
  const Border& b = s.border;
  return qHashMulti(0, s.source, f.Name, f.Size, f.Bold, f.Italic, f.Underline, f.Strikethrough, f.Charset, s.color, s.align,
                    s.valign, s.angle, s.weight, s.lineStyle, s.filled, s.fill, b.TopStyle, b.BottomStyle, b.LeftStyle,
                    b.RightStyle, b.TopColor, b.BottomColor, b.LeftColor, b.RightColor, b.ShadowColor, b.Shadow, s.sizeMode,
                    s.pictureAlignment, s.check, s.format);
}

} // namespace

// ------------------------------------------------------------------------------------ styles

ItemStyle ItemStyle::of(const PageItem& it) {
  ItemStyle s;
  s.font = it.font;
  s.color = it.color;
  s.align = it.align;
  s.valign = it.valign;
  s.angle = it.angle;
  s.weight = it.weight;
  s.lineStyle = it.lineStyle;
  s.filled = it.filled;
  s.fill = it.fill;
  s.border = it.border;
  s.sizeMode = it.sizeMode;
  s.pictureAlignment = it.pictureAlignment;
  s.check = it.check;
  s.format = it.format;
  s.source = it.source;
  return s;
}

// Equal hashes sit next to each other in a multi-hash, so the walk stops at the first other key. A
// new style takes the old size as its index: with 3 styles stored it becomes 3. Appending to a
// deque leaves references handed out by at() valid.
quint32 StyleTable::intern(const ItemStyle& style) {
  const size_t h = hashOf(style);
  for (auto it = m_byHash.constFind(h); it != m_byHash.cend() && it.key() == h; ++it)
    if (m_styles[it.value()] == style) return it.value();
  const quint32 index = quint32(m_styles.size());
  m_styles.push_back(style);
  m_byHash.insert(h, index);
  return index;
}

// ------------------------------------------------------------------------------------ page

void Page::ensureStyles() {
  if (!m_styles) m_styles = std::make_shared<StyleTable>();
}

// Entries already placed hold indexes into the current table, so another table may be set only
// while the page has no entries.
void Page::setStyles(std::shared_ptr<StyleTable> table) {
  Q_ASSERT(m_entries.isEmpty() || table == m_styles);
  m_styles = std::move(table);
}

void Page::reserve(qsizetype items, qsizetype textLength) {
  m_entries.reserve(items);
  m_text.reserve(textLength);
}

void Page::squeeze() {
  if (m_entries.capacity() > m_entries.size()) m_entries.squeeze();
  if (m_text.capacity() > m_text.size()) m_text.squeeze();
}

// The offset is taken before the text is appended: with 10 characters stored, "ab\nc" gets data 10
// and size 4.
void Page::addText(const QRectF& rect, quint32 style, QStringView text, bool noLines, bool continued) {
  Entry e;
  e.rect = rect;
  e.style = style;
  e.kind = PageItem::Text;
  e.data = quint32(m_text.size());
  e.size = quint32(text.size());
  e.flags = quint8((noLines ? NoLines : 0) | (continued ? Continued : 0));
  m_text.append(text);
  m_entries.append(e);
  changed();
}

// A text that fits overwrites the start of its old place; a longer one goes to the end of the
// buffer and the entry is pointed there. Either way the old characters no longer covered stay in
// the buffer unused, so other entries' offsets hold. Replacing "00000" by "12" keeps data and sets
// size to 2.
void Page::replaceText(qsizetype i, QStringView text) {
  Entry& e = m_entries[i];
  if (e.kind != PageItem::Text) return;
  if (text.size() <= qsizetype(e.size)) {
    m_text.replace(e.data, text.size(), text.data(), text.size());
  } else {
    e.data = quint32(m_text.size());
    m_text.append(text);
  }
  e.size = quint32(text.size());
  // Even an empty replacement then counts as one empty line.
  e.flags &= quint8(~NoLines);
  changed();
}

void Page::addLine(const QRectF& rect, quint32 style, const QLineF& ends) {
  Entry e;
  e.rect = rect;
  e.style = style;
  e.kind = PageItem::Line;
  e.data = quint32(m_ends.size());
  m_ends.append(ends);
  m_entries.append(e);
  changed();
}

void Page::addBox(const QRectF& rect, quint32 style) {
  Entry e;
  e.rect = rect;
  e.style = style;
  e.kind = PageItem::Box;
  m_entries.append(e);
  changed();
}

void Page::addImage(const QRectF& rect, quint32 style, const QImage& image) {
  Entry e;
  e.rect = rect;
  e.style = style;
  e.kind = PageItem::Image;
  e.data = quint32(m_images.size());
  m_images.append(image);
  m_entries.append(e);
  changed();
}

void Page::addBarcode(const QRectF& rect, quint32 style, const BarcodeSpec& barcode) {
  Entry e;
  e.rect = rect;
  e.style = style;
  e.kind = PageItem::Barcode;
  e.data = quint32(m_barcodes.size());
  m_barcodes.append(barcode);
  m_entries.append(e);
  changed();
}

void Page::add(const PageItem& it) {
  ensureStyles();
  const quint32 style = m_styles->intern(ItemStyle::of(it));
  switch (it.kind) {
    case PageItem::Text: addText(it.rect, style, it.text(), it.lines.isEmpty(), it.continued); break;
    case PageItem::Line: addLine(it.rect, style, QLineF(it.x1, it.y1, it.x2, it.y2)); break;
    case PageItem::Box: addBox(it.rect, style); break;
    case PageItem::Image: addImage(it.rect, style, it.image); break;
    case PageItem::Barcode: addBarcode(it.rect, style, it.barcode); break;
  }
}

// The view points into the page's own buffer, so it must not be kept across a later addText or
// replaceText.
QStringView Page::textAt(qsizetype i) const {
  const Entry& e = m_entries[i];
  if (e.kind != PageItem::Text) return {};
  return QStringView(m_text).mid(e.data, e.size);
}

qsizetype Page::lineCountAt(qsizetype i) const {
  const Entry& e = m_entries[i];
  if (e.kind != PageItem::Text || (e.flags & NoLines)) return 0;
  // "a\nb" gives 2, and an empty text without the NoLines flag gives 1.
  return textAt(i).count(QLatin1Char('\n')) + 1;
}

QLineF Page::endsAt(qsizetype i) const {
  const Entry& e = m_entries[i];
  return e.kind == PageItem::Line ? m_ends[e.data] : QLineF();
}

const QImage& Page::imageAt(qsizetype i) const {
  // The result is a reference, so other kinds of item need an object that outlives the call.
  static const QImage none;
  const Entry& e = m_entries[i];
  return e.kind == PageItem::Image ? m_images[e.data] : none;
}

const BarcodeSpec& Page::barcodeAt(qsizetype i) const {
  static const BarcodeSpec none;
  const Entry& e = m_entries[i];
  return e.kind == PageItem::Barcode ? m_barcodes[e.data] : none;
}

PageItem Page::item(qsizetype i) const {
  const Entry& e = m_entries[i];
  const ItemStyle& s = m_styles->at(e.style);
  PageItem it;
  it.kind = PageItem::Kind(e.kind);
  it.rect = e.rect;
  it.font = s.font;
  it.color = s.color;
  it.align = s.align;
  it.valign = s.valign;
  it.angle = s.angle;
  it.weight = s.weight;
  it.lineStyle = s.lineStyle;
  it.filled = s.filled;
  it.fill = s.fill;
  it.border = s.border;
  it.sizeMode = s.sizeMode;
  it.pictureAlignment = s.pictureAlignment;
  it.check = s.check;
  it.format = s.format;
  it.source = s.source;
  switch (it.kind) {
    case PageItem::Text:
      // Splitting an empty string yields one empty line, so only the flag can bring back an empty
      // list.
      if (!(e.flags & NoLines)) it.lines = textAt(i).toString().split(QLatin1Char('\n'));
      it.continued = e.flags & Continued;
      break;
    case PageItem::Line: {
      const QLineF& l = m_ends[e.data];
      it.x1 = l.x1();
      it.y1 = l.y1();
      it.x2 = l.x2();
      it.y2 = l.y2();
      break;
    }
    case PageItem::Image: it.image = m_images[e.data]; break;
    case PageItem::Barcode: it.barcode = m_barcodes[e.data]; break;
    case PageItem::Box: break;
  }
  return it;
}

// The separate flag lets a page without items count as expanded too. The returned list is cleared
// by the next change to the page.
const QList<PageItem>& Page::items() const {
  if (!m_expandedValid) {
    m_expanded.clear();
    m_expanded.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i) m_expanded.append(item(i));
    m_expandedValid = true;
  }
  return m_expanded;
}

QStringList Page::texts() const {
  QStringList out;
  for (qsizetype i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].kind == PageItem::Text) out << textAt(i).toString();
  return out;
}

// ------------------------------------------------------------------------------------ collection

const Page& PageCollection::Item(int index) const {
  if (index < 0 || index >= Count())
    raise(ReportError::NotFound, QStringLiteral("A página %1 não existe.").arg(index + 1));
  return m_pages.at(index);
}

Page& PageCollection::Item(int index) {
  if (index < 0 || index >= Count())
    raise(ReportError::NotFound, QStringLiteral("A página %1 não existe.").arg(index + 1));
  return m_pages[index];
}

// Unlike Item, this accepts an index equal to Count(), which appends.
void PageCollection::Insert(int index, const Page& p) {
  if (index < 0 || index > Count())
    raise(ReportError::NotFound, QStringLiteral("Posição de página inválida: %1").arg(index));
  m_pages.insert(index, p);
}

void PageCollection::RemoveAt(int index) {
  // Called only for its range check, which raises before anything is removed.
  Item(index);
  m_pages.removeAt(index);
}

} // namespace qx::report
