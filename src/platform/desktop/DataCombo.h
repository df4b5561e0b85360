#pragma once
// The data-bound combo box (the maker's table-bound combo): a drop-down list whose entries are the
// rows of a record set. Each row shows its ListField and is known by its BoundColumn; BoundText is
// the bound value of the chosen row. The combo keeps the record set it shows open for as long as it
// shows it.
//
// The Change signal: whenever the bound value is set while the combo has a row source (by the
// program through setBoundText or setText, or by the user choosing an entry). Binding the rows alone
// (row source, list field, bound column) does not signal; the windows that list their saved views
// rely on that order: they bind, then set the bound value, and load the view on Change.

#include <QComboBox>
#include <QString>
#include <QVariant>
#include <memory>

namespace qx::db {
class Recordset;
}

namespace qx::desktop {

class DataCombo : public QComboBox {
  Q_OBJECT

public:
  explicit DataCombo(QWidget* parent = nullptr);
  ~DataCombo() override;

  // The rows listed (nullptr: none). Every row of the record set is read when it is set, and again
  // when the list field or the bound column change.
  void setRowSource(std::shared_ptr<qx::db::Recordset> rows);
  std::shared_ptr<qx::db::Recordset> RowSource() const { return m_rows; }
  // Field names, found without regard to case; a name the rows lack lists empty texts.
  QString ListField() const { return m_listField; }
  void setListField(const QString& field);
  QString BoundColumn() const { return m_boundColumn; }
  void setBoundColumn(const QString& field);

  // The bound value of the chosen entry, as text ("" when none). Setting it chooses the first row
  // with that bound value (no entry when no row has it; the value is still kept) and signals Change
  // when the combo has a row source.
  QString BoundText() const { return m_boundText; }
  void setBoundText(const QString& value);
  // The list text of the chosen entry. Setting it chooses the first row whose text equals it
  // exactly (its bound value then becomes BoundText, with Change); a text no row has leaves no entry
  // chosen and an empty bound value.
  QString Text() const;
  void setText(const QString& text);

  // The number of rows listed.
  int VisibleCount() const { return count(); }

  // Reads the rows of the row source again.
  void ReFill();

signals:
  void Change();

private:
  void choose(int index, bool signal);
  QString m_listField, m_boundColumn, m_boundText;
  std::shared_ptr<qx::db::Recordset> m_rows;
  bool m_filling = false;
};

} // namespace qx::desktop
