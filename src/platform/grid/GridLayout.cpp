/*
 * Holds the settings of a grid and reports changes to one listener. A column, style, list or
 * printer setting stores its new value and passes change flags up through a plain back pointer to
 * GridLayout::notify, which calls the listener. Columns are kept in two orders: m_items owns them
 * in index order, and m_display points to the same objects in the order shown. Groups and sort
 * keys name their column by 1-based index, so removing a column has to renumber them. Columns and
 * styles are shared objects that a caller may hold longer than the layout does, so the layout
 * clears their back pointer when it lets them go.
 */
#include "platform/grid/GridLayout.h"

#include <algorithm>

namespace qx::grid {

namespace {

// Stricter than QVariant's own ==, which finds int 1 and double 1.0 equal: here the types must
// match too, so a change of type alone counts as a difference. Two invalid values are the same.
bool sameVariant(const QVariant& a, const QVariant& b) {
  if (a.isValid() != b.isValid()) return false;
  if (!a.isValid()) return true;
  return a.metaType() == b.metaType() && a == b;
}

// Tells by stored type, not by content: the text "12" is no number here, and neither is a bool,
// which valueMatches then compares by its text.
bool isNumber(const QVariant& v) {
  switch (v.typeId()) {
  case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
  case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
  case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    return true;
  default:
    return false;
  }
}

// Reads a number from a text the way the grid compares values: blanks ignored, a comma or a
// point as the decimal separator.
bool textNumber(const QString& text, double* out) {
  // Since the comma becomes a point, "1,5" reads as 1.5, but "1.234,5" becomes "1.234.5" and
  // fails: thousands separators are not understood. On failure *out keeps what it held.
  QString t = text.trimmed();
  if (t.isEmpty()) return false;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (ok) *out = d;
  return ok;
}

// Being noreturn, this lets callers go straight on to index with the result of a lookup after
// testing it for 0.
[[noreturn]] void notFound(const QString& what) {
  Raise(GridError::ElementNotFound, QStringLiteral("Elemento não encontrado: %1.").arg(what));
}

// Takes the 1-based index as the caller gave it, so callers must pass it before subtracting 1.
[[noreturn]] void outOfRange(int index, int count) {
  Raise(GridError::IndexOutOfRange, QStringLiteral("Índice %1 fora dos limites (1 a %2).").arg(index).arg(count));
}

} // namespace

// Whether two values name the same value-list entry: numbers (and texts that read as numbers)
// compare as numbers, anything else as text.
static bool valueMatches(const QVariant& a, const QVariant& b) {
  // An invalid value matches an invalid one and nothing else, not even an empty text.
  if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
  double x = 0, y = 0;
  // The comma expression stores the number in x and yields true; a value of another type is tried
  // as text, and x counts only when xn is true.
  const bool xn = isNumber(a) ? (x = a.toDouble(), true) : textNumber(a.toString(), &x);
  const bool yn = isNumber(b) ? (y = b.toDouble(), true) : textNumber(b.toString(), &y);
  // At least one side must be a real number. Int 1 matches the text "1,0", but the texts "01" and
  // "1" both read as 1 and still differ, since two texts fall through to the text comparison.
  if (xn && yn && (isNumber(a) || isNumber(b))) return x == y;
  return a.toString() == b.toString();
}

// ---- GridValueList ----------------------------------------------------------------------------

void GridValueList::changed() {
  if (m_column) m_column->changed(ChangeColumnLook);
}

// Clearing an empty list returns early, so the listener hears nothing when nothing changed.
void GridValueList::Clear() {
  if (m_items.empty()) return;
  m_items.clear();
  changed();
}

// Duplicates are accepted; Find and FindText then give the first entry added.
void GridValueList::Add(const QVariant& value, const QString& text, int picture) {
  m_items.push_back({value, text, picture});
  changed();
}

// The reference points into the vector, so adding or removing entries can invalidate it.
const GridValueItem& GridValueList::Item(int index) const {
  if (index < 1 || index > Count()) outOfRange(index, Count());
  return m_items[size_t(index - 1)];
}

// Entries after the removed one move down by one, so indexes kept by a caller may no longer fit.
void GridValueList::Remove(int index) {
  if (index < 1 || index > Count()) outOfRange(index, Count());
  m_items.erase(m_items.begin() + (index - 1));
  changed();
}

// Returns a 1-based index, with 0 for no match, so the result can be tested as a condition and
// passed to Item.
int GridValueList::Find(const QVariant& value) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (valueMatches(m_items[i].Value, value)) return int(i) + 1;
  return 0;
}

// Unlike Find, this is an exact comparison: case and blanks count.
int GridValueList::FindText(const QString& text) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].Text == text) return int(i) + 1;
  return 0;
}

// ---- GridColumn -------------------------------------------------------------------------------

bool GridColumn::Data::operator==(const Data& o) const {
  // Compares the plain settings, key included. The default value goes through sameVariant so that
  // a different type counts as different. The value-list entries lie outside Data and play no part
  // here.
  return key == o.key && caption == o.caption && headerToolTip == o.headerToolTip && description == o.description &&
         dataField == o.dataField && dataType == o.dataType && width == o.width && visible == o.visible &&
         tag == o.tag && sameVariant(defaultValue, o.defaultValue) && format == o.format &&
         groupFormat == o.groupFormat && totalFormat == o.totalFormat && groupPrefix == o.groupPrefix &&
         headerAlignment == o.headerAlignment && textAlignment == o.textAlignment &&
         aggregateFunction == o.aggregateFunction && columnType == o.columnType && editType == o.editType &&
         hasValueList == o.hasValueList && emptyValueText == o.emptyValueText && listText == o.listText &&
         filterText == o.filterText && extraText == o.extraText && secondFlag == o.secondFlag;
}

// The value list reports its changes through its column, so it needs this pointer from the start.
GridColumn::GridColumn() { m_valueList.m_column = this; }

// The copy takes the settings, key included, and the list entries, but not the layout: it belongs
// to none until someone binds it. The list must point to the new column, or its changes would be
// reported through the wrong one.
GridColumn::GridColumn(const GridColumn& other) : d(other.d), m_valueList(other.m_valueList) {
  m_valueList.m_column = this;
}

GridColumn& GridColumn::operator=(const GridColumn& other) {
  if (this == &other) return *this;
  // The collection looks columns up through a separate map from key to index; taking over the
  // other key here would leave that map naming a key the column no longer has.
  const QString key = d.key;  // the key belongs to the collection; it is not copied over
  d = other.d;
  d.key = key;
  // Copies the entries alone, so the list keeps its pointer to this column.
  m_valueList.m_items = other.m_valueList.m_items;
  changed(ChangeColumns | ChangeColumnLook);
  return *this;
}

// A column outside a layout can still be changed; there is just nobody to tell.
void GridColumn::changed(unsigned what) {
  if (m_layout) m_layout->notify(what);
}

// Found by searching the collection for this object, so it stays right after other columns are
// removed. 0 means the column is in no layout.
int GridColumn::Index() const { return m_layout ? m_layout->Columns().indexOf(this) : 0; }
int GridColumn::Position() const { return m_layout ? m_layout->Columns().positionOf(this) : 0; }

// The collection does the move and limits the position to the valid range. Without a layout the
// call has no effect.
void GridColumn::setPosition(int position) {
  if (!m_layout) return;
  m_layout->Columns().moveTo(this, position);
}

// The return leaves the whole setter when the value is unchanged, so code placed after the macro
// would not run in that case. The value is evaluated twice when it differs, so it must have no
// side effects.
#define QXG_SET(field, value, what)  \
  do {                               \
    if (d.field == (value)) return;  \
    d.field = (value);               \
    changed(what);                   \
  } while (0)

void GridColumn::setCaption(const QString& v) { QXG_SET(caption, v, ChangeColumnLook); }
void GridColumn::setHeaderToolTip(const QString& v) { QXG_SET(headerToolTip, v, ChangeColumnLook); }
void GridColumn::setDescription(const QString& v) { QXG_SET(description, v, ChangeColumnLook); }
// The data field decides what the column shows, so this reports ChangeColumns and not just a
// change of look; setDataType does the same.
void GridColumn::setDataField(const QString& v) { QXG_SET(dataField, v, ChangeColumns); }
void GridColumn::setDataType(int v) { QXG_SET(dataType, v, ChangeColumns); }
void GridColumn::setWidth(int twips) {
  // Checked before the store, so a refused width leaves the old one in place. 0 is accepted.
  if (twips < 0) Raise(GridError::InvalidValue, QStringLiteral("Largura de coluna inválida: %1.").arg(twips));
  QXG_SET(width, twips, ChangeColumnLook);
}
void GridColumn::setVisible(bool v) { QXG_SET(visible, v, ChangeColumnLook); }
// With 0 as the change flag the value is stored but the listener is not called.
void GridColumn::setTag(const QString& v) { QXG_SET(tag, v, 0); }
// Written out without the macro because it compares through sameVariant: replacing int 1 by double
// 1.0 is stored as a change.
void GridColumn::setDefaultValue(const QVariant& v) {
  if (sameVariant(d.defaultValue, v)) return;
  d.defaultValue = v;
  changed(0);
}
void GridColumn::setFormat(const QString& v) { QXG_SET(format, v, ChangeColumnLook); }
void GridColumn::setGroupFormat(const QString& v) { QXG_SET(groupFormat, v, ChangeColumnLook); }
void GridColumn::setTotalFormat(const QString& v) { QXG_SET(totalFormat, v, ChangeColumnLook); }
void GridColumn::setGroupPrefix(const QString& v) { QXG_SET(groupPrefix, v, ChangeColumnLook); }
void GridColumn::setHeaderAlignment(int v) { QXG_SET(headerAlignment, v, ChangeColumnLook); }
void GridColumn::setTextAlignment(int v) { QXG_SET(textAlignment, v, ChangeColumnLook); }
void GridColumn::setAggregateFunction(int v) { QXG_SET(aggregateFunction, v, ChangeColumnLook); }
void GridColumn::setColumnType(int v) { QXG_SET(columnType, v, ChangeColumnLook); }
void GridColumn::setEditType(int v) { QXG_SET(editType, v, ChangeColumnLook); }
void GridColumn::setHasValueList(bool v) { QXG_SET(hasValueList, v, ChangeColumnLook); }
void GridColumn::setEmptyValueText(const QString& v) { QXG_SET(emptyValueText, v, ChangeColumnLook); }
void GridColumn::setListText(const QString& v) { QXG_SET(listText, v, 0); }
void GridColumn::setFilterText(const QString& v) { QXG_SET(filterText, v, 0); }
void GridColumn::setExtraText(const QString& v) { QXG_SET(extraText, v, 0); }
void GridColumn::setSecondFlag(bool v) { QXG_SET(secondFlag, v, 0); }

#undef QXG_SET

// Groups are asked first, so a column that is both grouped and a sort key reports the order of its
// group. Find gives 0 when the column is absent, which ends the condition.
int GridColumn::SortOrder() const {
  if (!m_layout) return SortNone;
  const int idx = Index();
  if (const int g = m_layout->Groups().Find(idx)) return m_layout->Groups().Item(g).SortOrder();
  if (const int s = m_layout->SortKeys().Find(idx)) return m_layout->SortKeys().Item(s).SortOrder();
  return SortNone;
}

bool GridColumn::IsGrouped() const { return m_layout && m_layout->Groups().Find(Index()) > 0; }

// ---- GridColumns ------------------------------------------------------------------------------

GridColumn& GridColumns::Add(const QString& caption, int columnType, int editType, const QString& key) {
  // Checked before anything is created, so a refused key leaves the collection as it was. An empty
  // key is allowed for several columns, which are then reached by index or position.
  if (!key.isEmpty() && Contains(key))
    Raise(GridError::KeyNotUnique, QStringLiteral("A chave \"%1\" já existe nas colunas da grelha.").arg(key));
  auto c = std::make_shared<GridColumn>();
  c->d.key = key;
  c->d.caption = caption;
  c->d.columnType = columnType;
  c->d.editType = editType;
  c->m_layout = m_layout;
  m_items.push_back(c);
  // A new column takes the last place in both orders, so its index and its position start out
  // equal.
  m_display.push_back(c.get());
  // Count already includes the new column here, so it is exactly the column's 1-based index. The
  // key is case-folded, as IndexOf expects.
  if (!key.isEmpty()) m_keys.insert(key.toCaseFolded(), Count());
  if (m_layout) m_layout->notify(ChangeColumns);
  return *c;
}

GridColumn& GridColumns::Item(int index) {
  if (index < 1 || index > Count()) outOfRange(index, Count());
  return *m_items[size_t(index - 1)];
}
const GridColumn& GridColumns::Item(int index) const { return const_cast<GridColumns*>(this)->Item(index); }

GridColumn& GridColumns::Item(const QString& key) {
  const int i = IndexOf(key);
  if (i == 0) notFound(QStringLiteral("coluna \"%1\"").arg(key));
  return *m_items[size_t(i - 1)];
}
const GridColumn& GridColumns::Item(const QString& key) const { return const_cast<GridColumns*>(this)->Item(key); }

// Goes by the order shown, while Item goes by the order of adding; the two part once a column has
// been moved.
GridColumn& GridColumns::ItemByPosition(int position) {
  if (position < 1 || position > Count()) outOfRange(position, Count());
  return *m_display[size_t(position - 1)];
}
const GridColumn& GridColumns::ItemByPosition(int position) const {
  return const_cast<GridColumns*>(this)->ItemByPosition(position);
}

// Shares ownership: the column stays alive after it is removed from the grid or the layout is
// gone. Its layout pointer is then null, so Index gives 0 and its setters notify nobody.
std::shared_ptr<GridColumn> GridColumns::Ref(int index) const {
  if (index < 1 || index > Count()) outOfRange(index, Count());
  return m_items[size_t(index - 1)];
}

std::shared_ptr<GridColumn> GridColumns::Ref(const QString& key) const {
  const int i = IndexOf(key);
  if (i == 0) notFound(QStringLiteral("coluna \"%1\"").arg(key));
  return m_items[size_t(i - 1)];
}

// Upper and lower case count as the same. An empty key gives 0 at once, as columns without a key
// are not in the map.
int GridColumns::IndexOf(const QString& key) const {
  if (key.isEmpty()) return 0;
  return m_keys.value(key.toCaseFolded(), 0);
}

// Needed after a removal, because the map holds indexes and those of the later columns have
// shifted.
void GridColumns::reindex() {
  m_keys.clear();
  for (size_t i = 0; i < m_items.size(); ++i)
    if (!m_items[i]->d.key.isEmpty()) m_keys.insert(m_items[i]->d.key.toCaseFolded(), int(i) + 1);
}

// positions[i] is the new place of the column with index i + 1: {2, 3, 1} shows column 3 first,
// then 1, then 2. The new order is built aside, so a false result leaves the old one untouched.
bool GridColumns::Arrange(const std::vector<int>& positions) {
  if (positions.size() != m_items.size()) return false;
  std::vector<GridColumn*> display(m_items.size(), nullptr);
  for (size_t i = 0; i < positions.size(); ++i) {
    const int p = positions[i];
    // Refuses a place out of range or already taken. With as many positions as columns, this
    // ensures that no slot is left null.
    if (p < 1 || p > Count() || display[size_t(p - 1)]) return false;
    display[size_t(p - 1)] = m_items[i].get();
  }
  m_display = std::move(display);
  if (m_layout) m_layout->notify(ChangeColumns);
  return true;
}

int GridColumns::indexOf(const GridColumn* c) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].get() == c) return int(i) + 1;
  return 0;
}

int GridColumns::positionOf(const GridColumn* c) const {
  for (size_t i = 0; i < m_display.size(); ++i)
    if (m_display[i] == c) return int(i) + 1;
  return 0;
}

void GridColumns::moveTo(const GridColumn* c, int position) {
  const int from = positionOf(c);
  if (from == 0) return;
  // Too small a position means the first place and too large a one the last. The clamp needs at
  // least one column, which finding c above guarantees.
  const int to = std::clamp(position, 1, Count());
  if (to == from) return;
  GridColumn* col = m_display[size_t(from - 1)];
  // The target counts in the finished order, so nothing is adjusted after the erase: moving A to 3
  // in A B C D leaves B C D, and inserting at offset 2 gives B C A D. Indexes do not change, so
  // groups and sort keys stay valid.
  m_display.erase(m_display.begin() + (from - 1));
  m_display.insert(m_display.begin() + (to - 1), col);
  if (m_layout) m_layout->notify(ChangeColumns);
}

void GridColumns::Remove(int index) {
  if (index < 1 || index > Count()) outOfRange(index, Count());
  // This extra reference keeps the column alive past the erase; it is still needed to find its
  // m_display entry and to clear its layout.
  std::shared_ptr<GridColumn> c = m_items[size_t(index - 1)];
  m_items.erase(m_items.begin() + (index - 1));
  m_display.erase(std::find(m_display.begin(), m_display.end(), c.get()));
  reindex();
  c->m_layout = nullptr;
  unsigned what = ChangeColumns;
  if (m_layout) {
    // Groups and sort keys hold column indexes, so entries for the removed column go and higher
    // ones drop by one. Removing column 2 turns sort keys on columns 1, 2, 4 into 1, 3. The lists
    // are edited directly so that no listener runs while they are half updated.
    for (GridSortList* list : {&m_layout->m_groups, &m_layout->m_sortKeys}) {
      bool touched = false;
      // Runs backwards so that an erase does not shift entries still to be visited; the test
      // before the decrement suits the unsigned counter.
      for (size_t i = list->m_items.size(); i-- > 0;) {
        GridSortItem& it = *list->m_items[i];
        if (it.m_column == index) {
          list->m_items.erase(list->m_items.begin() + long(i));
          touched = true;
        } else if (it.m_column > index) {
          --it.m_column;
          touched = true;
        }
      }
      // Gathers the flags of the lists that changed, so the listener gets one call covering the
      // columns, groups and sort keys.
      if (touched) what |= list->m_change;
    }
    m_layout->notify(what);
  }
}

void GridColumns::Remove(const QString& key) {
  const int i = IndexOf(key);
  if (i == 0) notFound(QStringLiteral("coluna \"%1\"").arg(key));
  Remove(i);
}

void GridColumns::Clear() {
  // Columns still held through Ref live on, so they must forget the layout before they are dropped
  // here.
  for (auto& c : m_items) c->m_layout = nullptr;
  m_items.clear();
  m_display.clear();
  m_keys.clear();
  if (m_layout) {
    // Groups and sort keys make no sense without the columns they name, so they go too, and the
    // single notification covers all three.
    m_layout->m_groups.m_items.clear();
    m_layout->m_sortKeys.m_items.clear();
    m_layout->notify(ChangeColumns | ChangeGroups | ChangeSortKeys);
  }
}

// ---- GridFormatStyle(s) -----------------------------------------------------------------------

FontSpec GridFormatStyle::blankFont() {
  // Empty name and size 0 replace what a default FontSpec would carry; its other fields keep their
  // defaults.
  FontSpec f;
  f.name.clear();
  f.size = 0;
  return f;
}

void GridFormatStyle::changed() {
  if (m_layout) m_layout->notify(ChangeStyles);
}

void GridFormatStyle::setBackColor(OleColor c) {
  d.backColor = c;
  // The flag tells a chosen colour from none, since the value 0 is itself a colour (black).
  // Setting a colour notifies even when it equals the old one.
  d.hasBackColor = true;
  changed();
}

void GridFormatStyle::setForeColor(OleColor c) {
  d.foreColor = c;
  d.hasForeColor = true;
  changed();
}

// Values go back to 0 along with the flags, so a style cleared of its colours has the same colour
// fields whatever it held before.
void GridFormatStyle::ClearColors() {
  d.backColor = d.foreColor = 0;
  d.hasBackColor = d.hasForeColor = false;
  changed();
}

void GridFormatStyle::setFont(const FontSpec& f) {
  d.font = f;
  d.font.setSize(f.size);
  changed();
}

void GridFormatStyle::setPicture(const qx::grid::Picture& p) {
  d.picture = p;
  changed();
}

GridFormatStyle& GridFormatStyles::Add(const QString& key) {
  // Blanks alone do not make a key, but the trimming serves this test only: the key is stored as
  // given.
  if (key.trimmed().isEmpty())
    Raise(GridError::InvalidArgument, QStringLiteral("Um estilo da grelha precisa de uma chave."));
  if (Contains(key))
    Raise(GridError::KeyNotUnique, QStringLiteral("A chave \"%1\" já existe nos estilos da grelha.").arg(key));
  auto s = std::make_shared<GridFormatStyle>();
  s->d.key = key;
  s->m_layout = m_layout;
  m_items.push_back(s);
  if (m_layout) m_layout->notify(ChangeStyles);
  return *s;
}

GridFormatStyle& GridFormatStyles::Item(int index) {
  if (index < 1 || index > Count()) outOfRange(index, Count());
  return *m_items[size_t(index - 1)];
}
const GridFormatStyle& GridFormatStyles::Item(int index) const {
  return const_cast<GridFormatStyles*>(this)->Item(index);
}

GridFormatStyle& GridFormatStyles::Item(const QString& key) {
  const int i = IndexOf(key);
  if (i == 0) notFound(QStringLiteral("estilo \"%1\"").arg(key));
  return *m_items[size_t(i - 1)];
}
const GridFormatStyle& GridFormatStyles::Item(const QString& key) const {
  return const_cast<GridFormatStyles*>(this)->Item(key);
}

std::shared_ptr<GridFormatStyle> GridFormatStyles::Ref(const QString& key) const {
  const int i = IndexOf(key);
  if (i == 0) notFound(QStringLiteral("estilo \"%1\"").arg(key));
  return m_items[size_t(i - 1)];
}

// Searches the list itself, ignoring case. With no key map to maintain, removing a style needs no
// reindexing.
int GridFormatStyles::IndexOf(const QString& key) const {
  if (key.isEmpty()) return 0;
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->d.key.compare(key, Qt::CaseInsensitive) == 0) return int(i) + 1;
  return 0;
}

// For callers that can do without the style: null instead of an error when the key is unknown. The
// pointer does not keep the style alive; Ref does.
const GridFormatStyle* GridFormatStyles::Find(const QString& key) const {
  const int i = IndexOf(key);
  return i ? m_items[size_t(i - 1)].get() : nullptr;
}

void GridFormatStyles::Remove(const QString& key) {
  const int i = IndexOf(key);
  if (i == 0) notFound(QStringLiteral("estilo \"%1\"").arg(key));
  Remove(i);
}

void GridFormatStyles::Remove(int index) {
  if (index < 1 || index > Count()) outOfRange(index, Count());
  // Done before the erase, as a style held through Ref may outlive its place in the list.
  m_items[size_t(index - 1)]->m_layout = nullptr;
  m_items.erase(m_items.begin() + (index - 1));
  if (m_layout) m_layout->notify(ChangeStyles);
}

void GridFormatStyles::Clear() {
  for (auto& s : m_items) s->m_layout = nullptr;
  m_items.clear();
  if (m_layout) m_layout->notify(ChangeStyles);
}

// ---- groups and sort keys ---------------------------------------------------------------------

static int normalOrder(int order) { return order == SortAscending ? SortAscending : SortDescending; }

void GridSortItem::setColumnIndex(int column) {
  if (column == m_column) return;
  // The check comes before the store, so a refused column leaves the entry as it was. An entry
  // outside a list accepts any column number.
  if (m_list) m_list->checkColumn(column, this);
  m_column = column;
  if (m_list) m_list->changed();
}

void GridSortItem::setSortOrder(int order) {
  // Everything except SortAscending becomes SortDescending, so the comparison below is between
  // normalised values.
  order = normalOrder(order);
  if (order == m_order) return;
  m_order = order;
  if (m_list) m_list->changed();
}

void GridSortList::changed() {
  if (m_layout) m_layout->notify(m_change);
}

// Without a layout the column count is 0 and every column is refused. Duplicates are looked for in
// this list only: a column may be a group and a sort key at once. The entry given as `except` is
// not compared with itself.
void GridSortList::checkColumn(int columnIndex, const GridSortItem* except) const {
  const int count = m_layout ? m_layout->Columns().Count() : 0;
  if (columnIndex < 1 || columnIndex > count)
    Raise(GridError::IndexOutOfRange, QStringLiteral("A coluna %1 não existe na grelha.").arg(columnIndex));
  for (const auto& it : m_items)
    if (it.get() != except && it->m_column == columnIndex)
      Raise(GridError::KeyNotUnique,
            QStringLiteral("A coluna %1 já está na lista de %2.")
                .arg(columnIndex)
                .arg(m_change == ChangeGroups ? QStringLiteral("grupos") : QStringLiteral("ordenações")));
}

GridSortItem& GridSortList::Add(int columnIndex, int sortOrder, int position) {
  checkColumn(columnIndex, nullptr);
  auto it = std::make_unique<GridSortItem>();
  it->m_column = columnIndex;
  it->m_order = normalOrder(sortOrder);
  it->m_list = this;
  // Taken before the pointer is moved into the list. Entries are allocated singly, so the
  // reference holds while the vector grows, and ends when the entry is removed.
  GridSortItem& ref = *it;
  // A position outside 1 to Count appends instead of failing: with three entries, 2 inserts before
  // the second, while 0 or 4 adds at the end.
  if (position < 1 || position > Count())
    m_items.push_back(std::move(it));
  else
    m_items.insert(m_items.begin() + (position - 1), std::move(it));
  changed();
  return ref;
}

GridSortItem& GridSortList::Item(int position) {
  if (position < 1 || position > Count()) outOfRange(position, Count());
  return *m_items[size_t(position - 1)];
}
const GridSortItem& GridSortList::Item(int position) const { return const_cast<GridSortList*>(this)->Item(position); }

void GridSortList::Remove(int position) {
  if (position < 1 || position > Count()) outOfRange(position, Count());
  m_items.erase(m_items.begin() + (position - 1));
  changed();
}

// An empty list is left without a notification, which spares the listener needless work.
void GridSortList::Clear() {
  if (m_items.empty()) return;
  m_items.clear();
  changed();
}

// 1-based place of the column in this list, 0 when absent; entries are unique by column, so there
// is at most one.
int GridSortList::Find(int columnIndex) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->m_column == columnIndex) return int(i) + 1;
  return 0;
}

// ---- picture list -----------------------------------------------------------------------------

void GridImageList::changed() {
  if (m_layout) m_layout->notify(ChangeImages);
}

// Returns the number of the new picture, which is the 1-based index Item takes.
int GridImageList::Add(const Picture& p) {
  m_items.push_back(p);
  changed();
  return Count();
}

const Picture& GridImageList::Item(int index) const {
  if (index < 1 || index > Count()) outOfRange(index, Count());
  return m_items[size_t(index - 1)];
}

void GridImageList::setItem(int index, const Picture& p) {
  if (index < 1 || index > Count()) outOfRange(index, Count());
  m_items[size_t(index - 1)] = p;
  changed();
}

// Pictures after the removed one move down by one number.
void GridImageList::Remove(int index) {
  if (index < 1 || index > Count()) outOfRange(index, Count());
  m_items.erase(m_items.begin() + (index - 1));
  changed();
}

void GridImageList::Clear() {
  m_items.clear();
  changed();
}

// ---- printer properties -----------------------------------------------------------------------

void GridPrinterProperties::changed() {
  if (m_layout) m_layout->notify(ChangePrinter);
}

// Header and footer have three texts each, numbered 1 to 3; both getters and setters check here
// before indexing the array.
static void checkTextIndex(int index) {
  if (index < 1 || index > 3) outOfRange(index, 3);
}

QString GridPrinterProperties::HeaderString(int index) const {
  checkTextIndex(index);
  return d.header[size_t(index - 1)];
}
void GridPrinterProperties::setHeaderString(int index, const QString& text) {
  checkTextIndex(index);
  d.header[size_t(index - 1)] = text;
  changed();
}
QString GridPrinterProperties::FooterString(int index) const {
  checkTextIndex(index);
  return d.footer[size_t(index - 1)];
}
void GridPrinterProperties::setFooterString(int index, const QString& text) {
  checkTextIndex(index);
  d.footer[size_t(index - 1)] = text;
  changed();
}

// Hands the value back so that the check can sit inside the setter's assignment; an error then
// comes before anything is stored.
static int nonNegative(int v, const char* what) {
  if (v < 0) Raise(GridError::InvalidValue, QStringLiteral("Valor inválido para %1: %2.").arg(QLatin1String(what)).arg(v));
  return v;
}

// No comparison with the old value, unlike the column setters: each accepted call notifies, even
// when the value stays the same.
#define QXG_PSET(field, value) \
  do {                         \
    d.field = (value);         \
    changed();                 \
  } while (0)

void GridPrinterProperties::setMeasurementUnits(int v) { QXG_PSET(measurementUnits, v); }
void GridPrinterProperties::setPaperSize(int v) { QXG_PSET(paperSize, v); }
void GridPrinterProperties::setPaperWidth(int v) { QXG_PSET(paperWidth, nonNegative(v, "a largura do papel")); }
void GridPrinterProperties::setPaperHeight(int v) { QXG_PSET(paperHeight, nonNegative(v, "a altura do papel")); }
void GridPrinterProperties::setOrientation(int v) {
  // Only the two known orientations are stored; anything else, 0 included, is an error.
  if (v != 1 && v != 2) Raise(GridError::InvalidValue, QStringLiteral("Orientação de página inválida: %1.").arg(v));
  QXG_PSET(orientation, v);
}
void GridPrinterProperties::setTopMargin(int v) { QXG_PSET(topMargin, nonNegative(v, "a margem superior")); }
void GridPrinterProperties::setBottomMargin(int v) { QXG_PSET(bottomMargin, nonNegative(v, "a margem inferior")); }
void GridPrinterProperties::setLeftMargin(int v) { QXG_PSET(leftMargin, nonNegative(v, "a margem esquerda")); }
void GridPrinterProperties::setRightMargin(int v) { QXG_PSET(rightMargin, nonNegative(v, "a margem direita")); }
void GridPrinterProperties::setHeaderDistance(int v) { QXG_PSET(headerDistance, nonNegative(v, "a distância do cabeçalho")); }
void GridPrinterProperties::setFooterDistance(int v) { QXG_PSET(footerDistance, nonNegative(v, "a distância do rodapé")); }
void GridPrinterProperties::setRepeatHeaders(bool v) { QXG_PSET(repeatHeaders, v); }
void GridPrinterProperties::setFitColumns(bool v) { QXG_PSET(fitColumns, v); }
void GridPrinterProperties::setTranslateColors(bool v) { QXG_PSET(translateColors, v); }
void GridPrinterProperties::setPrintColumnHeaders(bool v) { QXG_PSET(printColumnHeaders, v); }
void GridPrinterProperties::setPrinterName(const QString& v) { QXG_PSET(printerName, v); }
void GridPrinterProperties::setDocumentName(const QString& v) { QXG_PSET(documentName, v); }

#undef QXG_PSET

// ---- GridLayout -------------------------------------------------------------------------------

GridLayout::GridLayout() {
  // Groups and sort keys share one list class. This flag is what tells them apart, both in
  // notifications and in the wording of the duplicate error.
  m_groups.m_change = ChangeGroups;
  m_sortKeys.m_change = ChangeSortKeys;
  bindAll();
}

// The default constructor runs first, since copyFrom relies on the change flags it sets. The
// listener is not copied.
GridLayout::GridLayout(const GridLayout& other) : GridLayout() { copyFrom(other); }

GridLayout& GridLayout::operator=(const GridLayout& other) {
  // More than a shortcut: copyFrom empties this layout's columns before reading the other's, so
  // copying onto itself would lose them.
  if (this != &other) {
    copyFrom(other);
    // This layout keeps its own listener, which hears of the whole replacement once.
    notify(ChangeAll);
  }
  return *this;
}

// Callers may still hold columns and styles through Ref; without this their setters would call
// into a destroyed layout.
GridLayout::~GridLayout() {
  for (auto& c : m_columns.m_items) c->m_layout = nullptr;
  for (auto& s : m_styles.m_items) s->m_layout = nullptr;
}

// Points every part and entry back to this object. It has to run after the contents are replaced,
// as new columns, styles and list entries start without an owner. It may be repeated.
void GridLayout::bindAll() {
  m_columns.m_layout = this;
  m_styles.m_layout = this;
  m_groups.m_layout = this;
  m_sortKeys.m_layout = this;
  m_images.m_layout = this;
  m_printer.m_layout = this;
  for (auto& c : m_columns.m_items) c->m_layout = this;
  for (auto& s : m_styles.m_items) s->m_layout = this;
  for (auto& g : m_groups.m_items) g->m_list = &m_groups;
  for (auto& k : m_sortKeys.m_items) k->m_list = &m_sortKeys;
}

void GridLayout::copyFrom(const GridLayout& o) {
  // The old columns and styles are about to be dropped here but may be held elsewhere, so they are
  // detached first.
  for (auto& c : m_columns.m_items) c->m_layout = nullptr;
  for (auto& s : m_styles.m_items) s->m_layout = nullptr;
  g = o.g;
  m_columns.m_items.clear();
  m_columns.m_display.clear();
  // Maps each original column to its copy, so that the display order, which is a list of pointers,
  // can be rebuilt on the copies instead of pointing into the other layout.
  QHash<const GridColumn*, GridColumn*> copies;
  copies.reserve(qsizetype(o.m_columns.m_items.size()));
  for (const auto& c : o.m_columns.m_items) {
    m_columns.m_items.push_back(std::make_shared<GridColumn>(*c));
    copies.insert(c.get(), m_columns.m_items.back().get());
  }
  for (const GridColumn* c : o.m_columns.m_display) m_columns.m_display.push_back(copies.value(c));
  // The copies keep the same index order, so the key map can be taken over as it is.
  m_columns.m_keys = o.m_columns.m_keys;
  m_styles.m_items.clear();
  for (const auto& s : o.m_styles.m_items) {
    auto copy = std::make_shared<GridFormatStyle>();
    // Takes the settings alone; the layout pointer is set by bindAll below.
    copy->d = s->d;
    m_styles.m_items.push_back(copy);
  }
  for (auto [to, from] : {std::pair{&m_groups, &o.m_groups}, std::pair{&m_sortKeys, &o.m_sortKeys}}) {
    to->m_items.clear();
    for (const auto& it : from->m_items) {
      auto copy = std::make_unique<GridSortItem>();
      // Stored directly, without checkColumn: the entries were valid in the source and the columns
      // they name are already copied with the same indexes.
      copy->m_column = it->m_column;
      copy->m_order = it->m_order;
      to->m_items.push_back(std::move(copy));
    }
  }
  m_images.m_items = o.m_images.m_items;
  m_printer.d = o.m_printer.d;
  bindAll();
}

// A change flag of 0 means the value is stored without telling anyone. The listener runs inside
// the setter's call, so it sees the new value already in place.
void GridLayout::notify(unsigned what) {
  if (what && m_listener) m_listener(what);
}

void GridLayout::ClearStructure() {
  // Clearing the columns also empties the groups and sort keys; styles, pictures, printer settings
  // and general settings stay.
  m_columns.Clear();
}

void GridLayout::Reset() {
  // Set aside while the defaults are copied in, so the listener hears one ChangeAll at the end. A
  // moved-from std::function has no specified content, hence the explicit reset.
  auto listener = std::move(m_listener);
  m_listener = nullptr;
  copyFrom(GridLayout());
  m_listener = std::move(listener);
  notify(ChangeAll);
}

// Equal means the same content in the same order: columns, styles, groups and sort keys are
// compared place by place. The listener does not count.
bool GridLayout::operator==(const GridLayout& o) const {
  if (!(g == o.g) || !(m_printer.d == o.m_printer.d) || m_images.m_items != o.m_images.m_items) return false;
  if (m_columns.Count() != o.m_columns.Count() || m_styles.Count() != o.m_styles.Count()) return false;
  for (int i = 1; i <= m_columns.Count(); ++i) {
    const GridColumn& a = m_columns.Item(i);
    const GridColumn& b = o.m_columns.Item(i);
    // The position is compared as well, since two layouts may have the same columns by index and
    // show them in a different order.
    if (!a.sameSettings(b) || a.Position() != b.Position()) return false;
  }
  for (int i = 1; i <= m_styles.Count(); ++i)
    if (!(m_styles.Item(i).data() == o.m_styles.Item(i).data())) return false;
  for (auto [a, b] : {std::pair{&m_groups, &o.m_groups}, std::pair{&m_sortKeys, &o.m_sortKeys}}) {
    if (a->Count() != b->Count()) return false;
    for (int i = 1; i <= a->Count(); ++i)
      if (a->Item(i).ColumnIndex() != b->Item(i).ColumnIndex() || a->Item(i).SortOrder() != b->Item(i).SortOrder())
        return false;
  }
  return true;
}

// Same pattern as for the columns: an unchanged value leaves the setter at once, and a flag of 0
// stores quietly.
#define QXG_GSET(field, value, what) \
  do {                               \
    if (g.field == (value)) return;  \
    g.field = (value);               \
    notify(what);                    \
  } while (0)

void GridLayout::setColumnHeaders(bool v) { QXG_GSET(columnHeaders, v, ChangeGrid); }
void GridLayout::setFrozenColumns(int v) {
  if (v < 0) Raise(GridError::InvalidValue, QStringLiteral("Número de colunas fixas inválido: %1.").arg(v));
  QXG_GSET(frozenColumns, v, ChangeGrid);
}
void GridLayout::setView(int v) {
  if (v != ViewTable && v != ViewCard) Raise(GridError::InvalidValue, QStringLiteral("Vista da grelha inválida: %1.").arg(v));
  QXG_GSET(view, v, ChangeGrid);
}
void GridLayout::setTotalRow(int v) { QXG_GSET(totalRow, v, ChangeGrid); }
void GridLayout::setGridLines(int v) { QXG_GSET(gridLines, v, ChangeGrid); }
void GridLayout::setFont(const FontSpec& f) {
  FontSpec n = f;
  // The size passes through setSize before the comparison, so the new font is compared in the form
  // in which it would be stored.
  n.setSize(f.size);
  QXG_GSET(font, n, ChangeGrid);
}
void GridLayout::setHeaderFont(const FontSpec& f) {
  FontSpec n = f;
  n.setSize(f.size);
  QXG_GSET(headerFont, n, ChangeGrid);
}
void GridLayout::setForeColor(OleColor c) { QXG_GSET(foreColor, c, ChangeGrid); }
void GridLayout::setHeaderForeColor(OleColor c) { QXG_GSET(headerForeColor, c, ChangeGrid); }
void GridLayout::setBackColor(OleColor c) { QXG_GSET(backColor, c, ChangeGrid); }
void GridLayout::setBackColorBkg(OleColor c) { QXG_GSET(backColorBkg, c, ChangeGrid); }
void GridLayout::setRowHeight(int twips) {
  if (twips < 0) Raise(GridError::InvalidValue, QStringLiteral("Altura de linha inválida: %1.").arg(twips));
  QXG_GSET(rowHeight, twips, ChangeGrid);
}
void GridLayout::setColumnHeaderHeight(int twips) {
  if (twips < 0) Raise(GridError::InvalidValue, QStringLiteral("Altura dos títulos inválida: %1.").arg(twips));
  QXG_GSET(columnHeaderHeight, twips, ChangeGrid);
}
void GridLayout::setCardWidth(int twips) {
  if (twips < 0) Raise(GridError::InvalidValue, QStringLiteral("Largura de cartão inválida: %1.").arg(twips));
  QXG_GSET(cardWidth, twips, ChangeGrid);
}
void GridLayout::setGroupByBoxVisible(bool v) { QXG_GSET(groupByBoxVisible, v, ChangeGrid); }
void GridLayout::setGroupByBoxInfoText(const QString& v) { QXG_GSET(groupByBoxInfoText, v, ChangeGrid); }
void GridLayout::setAllowAddNew(bool v) { QXG_GSET(allowAddNew, v, ChangeGrid); }
void GridLayout::setAllowEdit(bool v) { QXG_GSET(allowEdit, v, ChangeGrid); }
void GridLayout::setAllowDelete(bool v) { QXG_GSET(allowDelete, v, ChangeGrid); }
void GridLayout::setRecordNavigator(bool v) { QXG_GSET(recordNavigator, v, ChangeGrid); }
void GridLayout::setRecordNavigatorString(const QString& v) { QXG_GSET(recordNavigatorString, v, ChangeGrid); }
void GridLayout::setRowHeaders(bool v) { QXG_GSET(rowHeaders, v, ChangeGrid); }
void GridLayout::setMultiSelect(bool v) { QXG_GSET(multiSelect, v, ChangeGrid); }
void GridLayout::setCalendarTodayText(const QString& v) { QXG_GSET(calendarTodayText, v, ChangeGrid); }
void GridLayout::setFreeText(const QString& v) { QXG_GSET(freeText, v, 0); }
void GridLayout::setTag(const QString& v) { QXG_GSET(tag, v, 0); }

#undef QXG_GSET

// Writes each UTF-16 unit low byte first, whatever the machine's byte order, and without a
// byte-order mark: the euro sign U+20AC becomes AC 20. A character outside the basic plane is two
// units and so takes four bytes.
QByteArray LayoutToUtf16LE(const QString& layout) {
  QByteArray out;
  out.resize(layout.size() * 2);
  char* p = out.data();
  for (QChar c : layout) {
    *p++ = char(c.unicode() & 0xFF);
    *p++ = char(c.unicode() >> 8);
  }
  return out;
}

QString LayoutFromUtf16LE(const QByteArray& bytes) {
  QString s;
  // An odd last byte is dropped: 5 bytes give 2 units. A byte-order mark at the start would be
  // kept as an ordinary character.
  s.resize(bytes.size() / 2);
  // The uchar casts matter where char is signed: the byte AC would otherwise become negative and
  // fill the upper bits of the unit with ones.
  for (qsizetype i = 0; i < s.size(); ++i)
    s[i] = QChar(char16_t(uchar(bytes[2 * i]) | (uchar(bytes[2 * i + 1]) << 8)));
  return s;
}

} // namespace qx::grid
