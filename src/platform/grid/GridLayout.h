#pragma once
// The grid control's layout as a plain value: columns, format styles, groups, sort keys, the
// picture list, the printer properties and the grid-wide settings, with the layout string (a
// versioned JSON text) that carries all of it and the layout files that hold the same text.
// A GridLayout has no window: hidden grids (the design grid of a listing, the program-wide
// carrier) are GridLayouts, and the visible grid (GridControl) shows one.
//
// Collections follow the original control's rules: items are numbered from 1, keys are compared
// without regard to case, adding a key that is already there fails, and asking for a missing item
// fails; a failure raises GridError (and fills qx::vb::Err).

#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/grid/GridTypes.h"

namespace qx::grid {

class GridLayout;
class GridColumns;
class GridSortList;

// Column kinds (GridColumn::ColumnType).
enum ColumnTypeCode { ColumnTypeText = 0, ColumnTypeImage = 1, ColumnTypeImageText = 2, ColumnTypeCheckBox = 3 };
// How a cell is edited (GridColumn::EditType).
enum EditTypeCode { EditTypeNone = 0, EditTypeTextBox = 1, EditTypeCheckBox = 2, EditTypeDropDown = 3, EditTypeCalendar = 4 };
// Alignment of titles and cells.
enum AlignmentCode { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };
// Function of a column's total (GridColumn::AggregateFunction); 6 and unknown codes total as a sum.
enum AggregateCode {
  AggregateNone = 0, AggregateCount = 1, AggregateSum = 2, AggregateAverage = 3,
  AggregateMin = 4, AggregateMax = 5, AggregateDefault = 6, AggregateCountDistinct = 7
};
// Kind of a column's values (GridColumn::DataType). Filters write values bare only for numbers.
enum DataTypeCode { DataTypeText = 0, DataTypeBoolean = 1, DataTypeNumber = 2, DataTypeDate = 3, DataTypeBinary = 4 };
// Grid lines (GridLayout::GridLines).
enum GridLinesCode { GridLinesBoth = -1, GridLinesNone = 0, GridLinesVertical = 1, GridLinesHorizontal = 2 };
// View mode (GridLayout::View).
enum ViewCode { ViewTable = 0, ViewCard = 1 };
// Sort directions of groups, sort keys and columns.
enum SortOrderCode { SortNone = 0, SortAscending = 1, SortDescending = -1 };
// Totals row (GridLayout::TotalRow): shown exactly when the value is TotalRowShown.
enum TotalRowCode { TotalRowHidden = 0, TotalRowShown = 2 };

// What changed in a layout, for the widget that shows it.
enum LayoutChange : unsigned {
  ChangeColumns = 1,      // columns added, removed, moved, keys or data fields
  ChangeColumnLook = 2,   // caption, width, visibility, formats, alignment, value lists, kinds
  ChangeGroups = 4,
  ChangeSortKeys = 8,
  ChangeStyles = 16,
  ChangeGrid = 32,        // grid-wide settings
  ChangePrinter = 64,
  ChangeImages = 128,
  ChangeAll = 0xFFFF,
};

// One entry of a column's value list: a stored value, the text shown for it and the number of a
// picture of the grid's picture list (0: none).
struct GridValueItem {
  QVariant Value;
  QString Text;
  int Picture = 0;
  bool operator==(const GridValueItem&) const = default;
};

class GridColumn;

class GridValueList {
public:
  int Count() const { return int(m_items.size()); }
  void Clear();
  void Add(const QVariant& value, const QString& text, int picture = 0);
  const GridValueItem& Item(int index) const;  // 1-based
  void Remove(int index);
  // 1-based number of the first entry whose value equals `value` (numbers compare as numbers,
  // anything else as text); 0 when none.
  int Find(const QVariant& value) const;
  // 1-based number of the first entry whose text equals `text` exactly; 0 when none.
  int FindText(const QString& text) const;
  const std::vector<GridValueItem>& Items() const { return m_items; }
  bool operator==(const GridValueList& o) const { return m_items == o.m_items; }

private:
  friend class GridColumn;
  void changed();
  std::vector<GridValueItem> m_items;
  GridColumn* m_column = nullptr;
};

// One column. Its own settings are plain fields; Index, Position, SortOrder and IsGrouped come from
// the layout it belongs to. A column removed from its layout (or left over when the layout was
// replaced) keeps its settings and answers 0 for those four.
class GridColumn {
public:
  GridColumn();
  GridColumn(const GridColumn& other);
  GridColumn& operator=(const GridColumn& other);

  QString Key() const { return d.key; }
  int Index() const;              // 1-based column number
  int Position() const;           // 1-based display position
  void setPosition(int position); // moves the column; clamped to 1..count

  QString Caption() const { return d.caption; }
  void setCaption(const QString& v);
  QString HeaderToolTip() const { return d.headerToolTip; }
  void setHeaderToolTip(const QString& v);
  QString Description() const { return d.description; }
  void setDescription(const QString& v);
  QString DataField() const { return d.dataField; }
  void setDataField(const QString& v);
  int DataType() const { return d.dataType; }
  void setDataType(int v);
  int Width() const { return d.width; }  // twips
  void setWidth(int twips);              // negative values fail
  bool Visible() const { return d.visible; }
  void setVisible(bool v);
  QString Tag() const { return d.tag; }
  void setTag(const QString& v);
  QVariant DefaultValue() const { return d.defaultValue; }
  void setDefaultValue(const QVariant& v);
  QString Format() const { return d.format; }
  void setFormat(const QString& v);
  QString GroupFormat() const { return d.groupFormat; }
  void setGroupFormat(const QString& v);
  QString TotalFormat() const { return d.totalFormat; }
  void setTotalFormat(const QString& v);
  QString GroupPrefix() const { return d.groupPrefix; }
  void setGroupPrefix(const QString& v);
  int HeaderAlignment() const { return d.headerAlignment; }
  void setHeaderAlignment(int v);
  int TextAlignment() const { return d.textAlignment; }
  void setTextAlignment(int v);
  int AggregateFunction() const { return d.aggregateFunction; }
  void setAggregateFunction(int v);
  int ColumnType() const { return d.columnType; }
  void setColumnType(int v);
  int EditType() const { return d.editType; }
  void setEditType(int v);
  bool HasValueList() const { return d.hasValueList; }
  void setHasValueList(bool v);
  GridValueList& ValueList() { return m_valueList; }
  const GridValueList& ValueList() const { return m_valueList; }
  // Shown in place of a value that has no entry in the value list (empty: the value itself).
  QString EmptyValueText() const { return d.emptyValueText; }
  void setEmptyValueText(const QString& v);
  // Texts and a flag kept with the layout that the grid gives no meaning of its own.
  QString ListText() const { return d.listText; }
  void setListText(const QString& v);
  QString FilterText() const { return d.filterText; }
  void setFilterText(const QString& v);
  QString ExtraText() const { return d.extraText; }
  void setExtraText(const QString& v);
  bool SecondFlag() const { return d.secondFlag; }
  void setSecondFlag(bool v);

  // The direction the column is sorted in: its group's when it is grouped, else its sort key's;
  // 0 when neither.
  int SortOrder() const;
  bool IsGrouped() const;

  // The layout the column belongs to (null when it was removed).
  GridLayout* Layout() const { return m_layout; }

  struct Data {
    QString key, caption, headerToolTip, description, dataField;
    int dataType = DataTypeText;
    int width = 1200;
    bool visible = true;
    QString tag;
    QVariant defaultValue;
    QString format, groupFormat, totalFormat, groupPrefix;
    int headerAlignment = AlignLeft;
    int textAlignment = AlignLeft;
    int aggregateFunction = AggregateNone;
    int columnType = ColumnTypeText;
    int editType = EditTypeTextBox;
    bool hasValueList = false;
    QString emptyValueText, listText, filterText, extraText;
    bool secondFlag = false;
    bool operator==(const Data&) const;
  };
  const Data& data() const { return d; }
  bool sameSettings(const GridColumn& o) const { return d == o.d && m_valueList == o.m_valueList; }

private:
  friend class GridColumns;
  friend class GridValueList;
  friend class GridLayout;
  void changed(unsigned what);
  Data d;
  GridValueList m_valueList;
  GridLayout* m_layout = nullptr;
};

class GridColumns {
public:
  int Count() const { return int(m_items.size()); }
  // Adds a column at the end (number and display position Count); a non-empty key already in the
  // collection fails. The caption defaults to the key.
  GridColumn& Add(const QString& caption = {}, int columnType = ColumnTypeText, int editType = EditTypeTextBox,
                  const QString& key = {});
  GridColumn& Item(int index);               // 1-based column number
  const GridColumn& Item(int index) const;
  GridColumn& Item(const QString& key);      // key, case-insensitive
  const GridColumn& Item(const QString& key) const;
  GridColumn& ItemByPosition(int position);  // 1-based display position
  const GridColumn& ItemByPosition(int position) const;
  // A shared reference that stays valid after the column leaves the layout.
  std::shared_ptr<GridColumn> Ref(int index) const;
  std::shared_ptr<GridColumn> Ref(const QString& key) const;
  bool Contains(const QString& key) const { return IndexOf(key) > 0; }
  int IndexOf(const QString& key) const;     // 1-based, 0 when missing
  // Removing a column drops the groups and sort keys on it and renumbers those on later columns.
  void Remove(int index);
  void Remove(const QString& key);
  void Clear();
  // Places every column at once: `positions[i]` is the display position of column i + 1, the
  // positions numbering the columns 1..Count without gaps (false, and nothing moved, otherwise).
  bool Arrange(const std::vector<int>& positions);

private:
  friend class GridLayout;
  friend class GridColumn;
  int indexOf(const GridColumn* c) const;
  int positionOf(const GridColumn* c) const;
  void moveTo(const GridColumn* c, int position);
  void reindex();
  std::vector<std::shared_ptr<GridColumn>> m_items;  // by column number
  std::vector<GridColumn*> m_display;                // by display position
  QHash<QString, int> m_keys;                        // case-folded key → column number
  GridLayout* m_layout = nullptr;
};

// A format style: colours, font and picture applied to cells, rows or objects by key.
class GridFormatStyle {
public:
  QString Key() const { return d.key; }
  // Colours read 0 until set; only a colour that was set paints.
  OleColor BackColor() const { return d.backColor; }
  void setBackColor(OleColor c);
  bool HasBackColor() const { return d.hasBackColor; }
  OleColor ForeColor() const { return d.foreColor; }
  void setForeColor(OleColor c);
  bool HasForeColor() const { return d.hasForeColor; }
  void ClearColors();
  // The font reads blank (no name, size 0, no flags) until set; a name, a size above 0 and each
  // flag that is on apply over the grid's font.
  const FontSpec& Font() const { return d.font; }
  void setFont(const FontSpec& f);
  const qx::grid::Picture& Picture() const { return d.picture; }
  void setPicture(const qx::grid::Picture& p);

  struct Data {
    QString key;
    OleColor backColor = 0, foreColor = 0;
    bool hasBackColor = false, hasForeColor = false;
    FontSpec font = blankFont();
    qx::grid::Picture picture;
    bool operator==(const Data&) const = default;
  };
  static FontSpec blankFont();
  const Data& data() const { return d; }

private:
  friend class GridFormatStyles;
  friend class GridLayout;
  void changed();
  Data d;
  GridLayout* m_layout = nullptr;
};

class GridFormatStyles {
public:
  int Count() const { return int(m_items.size()); }
  GridFormatStyle& Add(const QString& key);  // a blank key or a key already present fails
  GridFormatStyle& Item(int index);          // 1-based
  const GridFormatStyle& Item(int index) const;
  GridFormatStyle& Item(const QString& key);
  const GridFormatStyle& Item(const QString& key) const;
  std::shared_ptr<GridFormatStyle> Ref(const QString& key) const;
  bool Contains(const QString& key) const { return IndexOf(key) > 0; }
  int IndexOf(const QString& key) const;
  // The style of a key, or null when there is none (for painting, which must not fail).
  const GridFormatStyle* Find(const QString& key) const;
  void Remove(const QString& key);
  void Remove(int index);
  void Clear();

private:
  friend class GridLayout;
  std::vector<std::shared_ptr<GridFormatStyle>> m_items;
  GridLayout* m_layout = nullptr;
};

// A group or a sort key: the column's number and the direction (1 ascending, -1 descending; any
// other value given is taken as descending).
class GridSortItem {
public:
  int ColumnIndex() const { return m_column; }
  void setColumnIndex(int column);  // a column that is missing, or already in the list, fails
  int SortOrder() const { return m_order; }
  void setSortOrder(int order);

private:
  friend class GridSortList;
  friend class GridLayout;
  friend class GridColumns;
  int m_column = 0;
  int m_order = SortAscending;
  GridSortList* m_list = nullptr;
};
using GridGroup = GridSortItem;
using GridSortKey = GridSortItem;

class GridSortList {
public:
  int Count() const { return int(m_items.size()); }
  // Inserts at `position` (1-based; 0 or beyond the end appends). A column that is missing or
  // already in the list fails.
  GridSortItem& Add(int columnIndex, int sortOrder = SortAscending, int position = 0);
  GridSortItem& Item(int position);  // 1-based
  const GridSortItem& Item(int position) const;
  void Remove(int position);
  void Clear();
  // 1-based position of the item on that column, 0 when none.
  int Find(int columnIndex) const;

private:
  friend class GridSortItem;
  friend class GridLayout;
  friend class GridColumns;
  void checkColumn(int columnIndex, const GridSortItem* except) const;
  void changed();
  std::vector<std::unique_ptr<GridSortItem>> m_items;
  GridLayout* m_layout = nullptr;
  unsigned m_change = 0;
};
using GridGroups = GridSortList;
using GridSortKeys = GridSortList;

// The grid's picture list (value-list pictures refer to it by number, from 1).
class GridImageList {
public:
  int Count() const { return int(m_items.size()); }
  int Add(const Picture& p);  // returns its number
  const Picture& Item(int index) const;  // 1-based
  void setItem(int index, const Picture& p);
  void Remove(int index);
  void Clear();

private:
  friend class GridLayout;
  void changed();
  std::vector<Picture> m_items;
  GridLayout* m_layout = nullptr;
};

// How the grid prints: the three header and three footer texts (index 1 centred, 2 at the right,
// 3 at the left; a carriage return starts a new line), the page and the options. Lengths are in
// twips.
class GridPrinterProperties {
public:
  QString HeaderString(int index) const;  // index 1 to 3; other indexes fail
  void setHeaderString(int index, const QString& text);
  QString FooterString(int index) const;
  void setFooterString(int index, const QString& text);

  int MeasurementUnits() const { return d.measurementUnits; }  // 1: twips, the only unit used
  void setMeasurementUnits(int v);
  // A paper code (9 A4, 1 Letter, 5 Legal, 8 A3, 11 A5); PaperWidth and PaperHeight above 0 take
  // precedence over it. Width and height are those of the portrait page.
  int PaperSize() const { return d.paperSize; }
  void setPaperSize(int v);
  int PaperWidth() const { return d.paperWidth; }
  void setPaperWidth(int v);
  int PaperHeight() const { return d.paperHeight; }
  void setPaperHeight(int v);
  int Orientation() const { return d.orientation; }  // 1 portrait, 2 landscape
  void setOrientation(int v);
  int TopMargin() const { return d.topMargin; }
  void setTopMargin(int v);
  int BottomMargin() const { return d.bottomMargin; }
  void setBottomMargin(int v);
  int LeftMargin() const { return d.leftMargin; }
  void setLeftMargin(int v);
  int RightMargin() const { return d.rightMargin; }
  void setRightMargin(int v);
  // Distance of the header texts from the top edge and of the footer texts from the bottom edge.
  int HeaderDistance() const { return d.headerDistance; }
  void setHeaderDistance(int v);
  int FooterDistance() const { return d.footerDistance; }
  void setFooterDistance(int v);
  bool RepeatHeaders() const { return d.repeatHeaders; }  // column titles on every page
  void setRepeatHeaders(bool v);
  bool FitColumns() const { return d.fitColumns; }        // columns scaled to the page width
  void setFitColumns(bool v);
  bool TranslateColors() const { return d.translateColors; }  // colours printed as black on white
  void setTranslateColors(bool v);
  bool PrintColumnHeaders() const { return d.printColumnHeaders; }  // the column titles at all
  void setPrintColumnHeaders(bool v);
  QString PrinterName() const { return d.printerName; }  // empty: the default printer
  void setPrinterName(const QString& v);
  QString DocumentName() const { return d.documentName; }  // the print job's name
  void setDocumentName(const QString& v);

  struct Data {
    std::array<QString, 3> header, footer;
    int measurementUnits = 1;
    int paperSize = 9;
    int paperWidth = 0, paperHeight = 0;
    int orientation = 1;
    int topMargin = 1000, bottomMargin = 1000, leftMargin = 720, rightMargin = 720;
    int headerDistance = 400, footerDistance = 400;
    bool repeatHeaders = true, fitColumns = false, translateColors = false, printColumnHeaders = true;
    QString printerName, documentName;
    bool operator==(const Data&) const = default;
  };
  const Data& data() const { return d; }

private:
  friend class GridLayout;
  void changed();
  Data d;
  GridLayout* m_layout = nullptr;
};

class GridLayout {
public:
  GridLayout();
  GridLayout(const GridLayout& other);
  GridLayout& operator=(const GridLayout& other);
  ~GridLayout();

  GridColumns& Columns() { return m_columns; }
  const GridColumns& Columns() const { return m_columns; }
  GridFormatStyles& FormatStyles() { return m_styles; }
  const GridFormatStyles& FormatStyles() const { return m_styles; }
  GridGroups& Groups() { return m_groups; }
  const GridGroups& Groups() const { return m_groups; }
  GridSortKeys& SortKeys() { return m_sortKeys; }
  const GridSortKeys& SortKeys() const { return m_sortKeys; }
  GridImageList& GridImages() { return m_images; }
  const GridImageList& GridImages() const { return m_images; }
  GridPrinterProperties& PrinterProperties() { return m_printer; }
  const GridPrinterProperties& PrinterProperties() const { return m_printer; }

  // The whole layout as one text (versioned JSON). Setting it replaces everything; a text that is
  // not a layout of this grid (malformed, foreign, of an unknown version, with values of the wrong
  // kind) fails with GridError::BadLayout and leaves the layout as it was. A blank text gives the
  // empty layout.
  QString LayoutString() const;
  void setLayoutString(const QString& text);
  // Layout files hold the layout string as UTF-8 text. Saving replaces the file only once the new
  // text is written whole; loading replaces the layout only when the file holds a layout.
  void SaveLayoutFile(const QString& path) const;
  void LoadLayoutFile(const QString& path);

  // Clears the structure (columns, groups, sort keys) before a layout is rebuilt.
  void ClearStructure();
  // Back to a new grid's layout: everything cleared and every setting at its default.
  void Reset();

  // Grid-wide settings.
  bool ColumnHeaders() const { return g.columnHeaders; }  // column titles shown
  void setColumnHeaders(bool v);
  int FrozenColumns() const { return g.frozenColumns; }   // leading display positions kept in view
  void setFrozenColumns(int v);
  int View() const { return g.view; }                     // 0 rows, 1 cards
  void setView(int v);
  int TotalRow() const { return g.totalRow; }             // 2 shown, 0 not
  void setTotalRow(int v);
  int GridLines() const { return g.gridLines; }           // -1 all, 0 none, 1 vertical, 2 horizontal
  void setGridLines(int v);
  const FontSpec& Font() const { return g.font; }         // the rows' font
  void setFont(const FontSpec& f);
  const FontSpec& HeaderFont() const { return g.headerFont; }  // the column titles' font
  void setHeaderFont(const FontSpec& f);
  OleColor ForeColor() const { return g.foreColor; }
  void setForeColor(OleColor c);
  OleColor HeaderForeColor() const { return g.headerForeColor; }
  void setHeaderForeColor(OleColor c);
  OleColor BackColor() const { return g.backColor; }      // the rows' background
  void setBackColor(OleColor c);
  OleColor BackColorBkg() const { return g.backColorBkg; }  // the area below the last row
  void setBackColorBkg(OleColor c);
  int RowHeight() const { return g.rowHeight; }           // twips
  void setRowHeight(int twips);
  int ColumnHeaderHeight() const { return g.columnHeaderHeight; }  // twips
  void setColumnHeaderHeight(int twips);
  int CardWidth() const { return g.cardWidth; }           // twips, card view
  void setCardWidth(int twips);
  bool GroupByBoxVisible() const { return g.groupByBoxVisible; }
  void setGroupByBoxVisible(bool v);
  QString GroupByBoxInfoText() const { return g.groupByBoxInfoText; }
  void setGroupByBoxInfoText(const QString& v);
  bool AllowAddNew() const { return g.allowAddNew; }      // the new-row line
  void setAllowAddNew(bool v);
  bool AllowEdit() const { return g.allowEdit; }
  void setAllowEdit(bool v);
  bool AllowDelete() const { return g.allowDelete; }
  void setAllowDelete(bool v);
  bool RecordNavigator() const { return g.recordNavigator; }
  void setRecordNavigator(bool v);
  // "Linha:|de": the text before the row number and the text before the row count.
  QString RecordNavigatorString() const { return g.recordNavigatorString; }
  void setRecordNavigatorString(const QString& v);
  bool RowHeaders() const { return g.rowHeaders; }
  void setRowHeaders(bool v);
  bool MultiSelect() const { return g.multiSelect; }
  void setMultiSelect(bool v);
  QString CalendarTodayText() const { return g.calendarTodayText; }
  void setCalendarTodayText(const QString& v);
  // A free text kept with the layout (a listing design keeps its alert SQL there).
  QString FreeText() const { return g.freeText; }
  void setFreeText(const QString& v);
  // A second free text kept with the layout, of no meaning to the grid (a listing design keeps its
  // integrity code there).
  QString Tag() const { return g.tag; }
  void setTag(const QString& v);

  struct Settings {
    bool columnHeaders = true;
    int frozenColumns = 0;
    int view = ViewTable;
    int totalRow = TotalRowHidden;
    int gridLines = GridLinesBoth;
    FontSpec font, headerFont;
    OleColor foreColor = SystemColor(8), headerForeColor = SystemColor(18);
    OleColor backColor = SystemColor(5), backColorBkg = SystemColor(12);
    int rowHeight = 255, columnHeaderHeight = 285, cardWidth = 3600;
    bool groupByBoxVisible = false;
    QString groupByBoxInfoText = QStringLiteral("Arraste para aqui o título de uma coluna para agrupar por essa coluna.");
    bool allowAddNew = false, allowEdit = true, allowDelete = false;
    bool recordNavigator = false;
    QString recordNavigatorString = QStringLiteral("Linha:|de");
    bool rowHeaders = false, multiSelect = false;
    QString calendarTodayText = QStringLiteral("Hoje");
    QString freeText;
    QString tag;
    bool operator==(const Settings&) const = default;
  };
  const Settings& settings() const { return g; }

  // Every setting equal (compares what the layout string carries).
  bool operator==(const GridLayout& o) const;

  // Told of every change (the grid widget listens); not copied with the layout.
  void setChangeListener(std::function<void(unsigned)> listener) { m_listener = std::move(listener); }
  void notify(unsigned what);

private:
  friend class GridColumns;
  void bindAll();
  void copyFrom(const GridLayout& o);
  Settings g;
  GridColumns m_columns;
  GridFormatStyles m_styles;
  GridGroups m_groups;
  GridSortKeys m_sortKeys;
  GridImageList m_images;
  GridPrinterProperties m_printer;
  std::function<void(unsigned)> m_listener;
};

// The UTF-16 little-endian bytes of a layout string (how a binary table column stores it), and back.
QByteArray LayoutToUtf16LE(const QString& layout);
QString LayoutFromUtf16LE(const QByteArray& bytes);

} // namespace qx::grid
