/*
 * Fills a drop-down list from a record set and keeps the bound value in step with the chosen
 * entry. Each entry carries its list text and, as item data, its bound value as text; ReFill
 * builds them without a signal, while setBoundText and choose move the selection and raise Change.
 * While m_filling is set, choose returns at once.
 */
#include "platform/desktop/DataCombo.h"

#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"

namespace qx::desktop {

namespace {

// A value that ToText throws on falls back to Qt's own text, so that it does not stop the filling.
QString textOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  try {
    return qx::vb::ToText(v);
  } catch (...) {
    return v.toString();
  }
}

} // namespace

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { choose(index, true); });
}

DataCombo::~DataCombo() = default;

void DataCombo::setRowSource(std::shared_ptr<qx::db::Recordset> rows) {
  m_rows = std::move(rows);
  ReFill();
}

void DataCombo::setListField(const QString& field) {
  m_listField = field;
  ReFill();
}

void DataCombo::setBoundColumn(const QString& field) {
  m_boundColumn = field;
  ReFill();
}

void DataCombo::ReFill() {
  m_filling = true;
  clear();
  if (m_rows && m_rows->State() == qx::db::adStateOpen) {
    m_rows->FetchAll();
    const int list = m_rows->FieldIndex(m_listField);
    const int bound = m_rows->FieldIndex(m_boundColumn);
    for (long r = 0; r < m_rows->FetchedCount(); ++r) {
      // Entry and row numbers part here: with row 1 of rows 0 to 2 deleted, entry 1 is row 2.
      if (m_rows->IsDeletedAt(r)) continue;
      addItem(list >= 0 ? textOf(m_rows->ValueAt(r, list)) : QString(),
              bound >= 0 ? textOf(m_rows->ValueAt(r, bound)) : QString());
    }
  }
  setCurrentIndex(findData(m_boundText));
  m_filling = false;
}

void DataCombo::setBoundText(const QString& value) {
  m_boundText = value;
  m_filling = true;
  setCurrentIndex(findData(value));
  m_filling = false;
  if (m_rows) emit Change();
}

QString DataCombo::Text() const { return currentIndex() >= 0 ? itemText(currentIndex()) : QString(); }

void DataCombo::setText(const QString& text) {
  const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Unlike in setBoundText, a text without a row drops the bound value, and no Change is raised.
  if (index < 0) {
    m_filling = true;
    setCurrentIndex(-1);
    m_filling = false;
    m_boundText.clear();
    return;
  }
  choose(index, true);
}

void DataCombo::choose(int index, bool signal) {
  if (m_filling) return;
  m_filling = true;
  setCurrentIndex(index);
  m_filling = false;
  m_boundText = index >= 0 ? itemData(index).toString() : QString();
  if (signal && m_rows) emit Change();
}

} // namespace qx::desktop
