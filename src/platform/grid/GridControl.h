#pragma once
// The grid control: a window that shows a GridLayout over rows of a record set (or rows the
// program hands over), with group rows, sort keys, format styles, value lists with pictures,
// check boxes, frozen columns, the card view, the totals row, the group-by box and the record
// navigator; edits, deleted rows and rows added on the new-row line are written back through the
// record set; it prints itself with its printer properties.
//
// Numbers: columns by their number (Index, from 1); records by their place in the grid's order
// (Row, from 1), which follows the groups and sort keys.

#include <QMap>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/grid/GridData.h"
#include "platform/grid/GridLayout.h"

class QPrinter;

namespace qx::db {
class Recordset;
}

namespace qx::grid {

class GridCanvas;
class GroupByBox;
class RecordNavigator;
class GridPreview;

class GridControl : public QWidget {
  Q_OBJECT

public:
  explicit GridControl(QWidget* parent = nullptr);
  ~GridControl() override;

  // The layout shown; changing it changes the grid.
  GridLayout& Layout() { return m_layout; }
  const GridLayout& Layout() const { return m_layout; }
  GridColumns& Columns() { return m_layout.Columns(); }
  GridFormatStyles& FormatStyles() { return m_layout.FormatStyles(); }
  GridGroups& Groups() { return m_layout.Groups(); }
  GridSortKeys& SortKeys() { return m_layout.SortKeys(); }
  GridImageList& GridImages() { return m_layout.GridImages(); }
  GridPrinterProperties& PrinterProperties() { return m_layout.PrinterProperties(); }
  QString LayoutString() const { return m_layout.LayoutString(); }
  // Replaces the layout; the rows stay (a record set stays bound). A refused text changes nothing.
  void setLayoutString(const QString& text) { m_layout.setLayoutString(text); }
  void SaveLayoutFile(const QString& path) const { m_layout.SaveLayoutFile(path); }
  void LoadLayoutFile(const QString& path) { m_layout.LoadLayoutFile(path); }

  // ---- data ----
  // Binds an open record set (the grid does not own it; it must outlive the binding), or unbinds
  // with null. The columns become one per field, keyed by the field name, in the fields' order; a
  // column already there under that key keeps its settings; groups and sort keys on columns that
  // remain are kept. Only the rows shown are read.
  void setRecordset(qx::db::Recordset* rs);
  qx::db::Recordset* Recordset() const { return m_rs; }
  // Rows the program hands over (no data source): `rows.read` gives row r's values by column
  // number, `rows.write` gets an edited or added row back. Columns are those of the layout.
  void SetUnbound(long rowCount, UnboundRows rows);
  // Reads the rows again (unbound: asks for every row; bound: rereads the record set's buffer).
  void Refetch();
  // The text behind the rows (the record set's SQL).
  QString SourceText() const;

  // ---- current row and column ----
  long Row();                 // 1-based place of the current record; 0 when none (or the new-row line)
  void setRow(long row);      // a row beyond the last goes to the last; the current edits are committed first
  int Col() const { return m_col; }  // the current column's number
  void setCol(int columnIndex);
  long RecordCount();         // every record (reads all rows)
  long RowCount();            // rows as shown: group rows and the records of open groups
  bool MoveFirst();
  bool MovePrevious();
  bool MoveNext();
  bool MoveLast();
  // The current record's value of a column (its edit when it was edited and not yet written).
  QVariant Value(int columnIndex);
  QVariant Value(const QString& key);
  // Edits the current record (written by Update or when the current row changes).
  void setValue(int columnIndex, const QVariant& value);
  // Writes the current row's edits (or the new row) through the record set. False when the
  // record set refuses (a row changed meanwhile ...): the message is reported (dataError, or a
  // message box when nothing listens) and the edits stay in the row, so nothing is lost.
  bool Update();
  void CancelUpdate();
  bool HasChanges() const { return !m_pending.isEmpty(); }
  bool IsNewRow() const { return m_onNewRow; }
  // Deletes the current record through the record set.
  bool Delete();

  // Moves the current row to the next record after `startRow` (1-based; 0 starts before the first)
  // in `direction` (1 forwards, -1 backwards) whose value in the column satisfies the condition
  // (FindCondition); the row stays when there is none. True when it moved to a match.
  bool Find(int columnIndex, int condition, const QVariant& value1, const QVariant& value2, long startRow,
            int direction);

  void ExpandAll();
  void CollapseAll();

  // The click on a column title as the windows of the system handle it: a grouped column reverses
  // its group's order; any other column becomes the only sort key, descending when it was sorted
  // ascending and ascending otherwise.
  void SortByHeaderClick(int columnIndex);
  // Grouping through the group-by box: the grid tells groupChanging first, then changes.
  void UserAddGroup(int columnIndex);
  void UserRemoveGroup(int position);

  // Whether the user may move columns by dragging their titles (on by default).
  bool AllowColumnDrag() const { return m_allowColumnDrag; }
  void setAllowColumnDrag(bool on) { m_allowColumnDrag = on; }
  // Whether the user may size the rows by dragging a row's lower border (off by default): every row
  // takes the height dragged to, as the layout's row height.
  bool AllowRowSizing() const { return m_allowRowSizing; }
  void setAllowRowSizing(bool on) { m_allowRowSizing = on; }

  // The text the program keeps on the control (not part of the layout).
  QString Tag() const { return m_tag; }
  void setTag(const QString& tag) { m_tag = tag; }

  // Format styles for cells: the key of the style for a record (all its cells) and for one cell
  // (over the record's); an empty key means none.
  void setRowStyle(std::function<QString(long record)> f);
  void setCellStyle(std::function<QString(long record, int columnIndex)> f);
  const GridFormatStyle* styleFor(long record, int columnIndex) const;

  // ---- printing ----
  // Prints to the printer named in the printer properties (the default printer when blank).
  void PrintGrid();
  // Writes the printout as a PDF file.
  void PrintToPdf(const QString& path);
  // Shows the printout in a preview control; it follows later changes when it draws again.
  void PrintPreview(GridPreview* preview, bool showDialog = false);
  // Lays the printout out on a printer already set up; returns the number of pages.
  int PrintTo(QPrinter* printer);

  // The rows as the grid arranges them (for printing and tests).
  GridRows& Rows() { return m_rows; }
  // The shown row of the current record (or the new-row line); -1 when none.
  long CurrentDisplayRow();
  long currentSourceRow() const { return m_current; }

signals:
  void columnHeaderClicked(int columnIndex);
  void groupHeaderClicked(int groupPosition);
  // Before a group is added (action 0) or removed (action 1) through the group-by box.
  void groupChanging(int columnIndex, int action);
  void cellEditEnded(int columnIndex);
  // A key going down in the grid (a Qt::Key code); a handler that sets keyCode to 0 keeps the grid
  // from acting on it.
  void keyDown(int& keyCode, Qt::KeyboardModifiers modifiers);
  void doubleClicked();
  // While printing: page `page` of `pageCount` is about to be drawn (texts changed in the printer
  // properties now appear on it).
  void pagePrinted(int page, int pageCount);
  void currentRowChanged();
  // A write through the record set failed.
  void dataError(long number, const QString& description);

protected:
  void focusInEvent(QFocusEvent* e) override;

private:
  friend class GridCanvas;
  friend class GroupByBox;
  friend class RecordNavigator;
  friend class GridPreview;

  void layoutChanged(unsigned what);
  void rebuildColumns();
  void setCurrentSource(long sourceRow, bool onNewRow = false);
  bool commitRow();
  void reportError(long number, const QString& description);
  void refreshAll();
  QMap<int, QVariant> pendingByField() const;

  GridLayout m_layout;
  GridRows m_rows;
  qx::db::Recordset* m_rs = nullptr;
  long m_current = -1;        // source row of the current record
  bool m_onNewRow = false;
  int m_col = 0;
  QMap<int, QVariant> m_pending;  // column number -> edited value
  QString m_tag;
  std::function<QString(long)> m_rowStyle;
  std::function<QString(long, int)> m_cellStyle;
  UnboundRows m_unbound;
  long m_unboundCount = 0;
  bool m_isUnbound = false;
  bool m_allowColumnDrag = true;
  bool m_allowRowSizing = false;

  GroupByBox* m_groupBox = nullptr;
  GridCanvas* m_canvas = nullptr;
  RecordNavigator* m_navigator = nullptr;
};

} // namespace qx::grid
