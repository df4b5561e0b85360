// Writing the rows that AddNew starts: one INSERT into the base table of the fields filled, made
// once for each set of fields filled and bound for each row.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RecordsetInternal.h"

namespace qx::db {

using recordset::bracketed;
using recordset::isNullValue;

void Recordset::AddNew() {
  requireOpen();
  if (!updatable()) fail(Error(Error::NotAllowed, QStringLiteral("O conjunto de registos é só de leitura.")));
  savePending();
  if (m_keyed) m_keyed->countAll();  // rows added are numbered after every row of the keys
  m_posBeforeAdd = m_pos;
  const qsizetype n = m_columns.size();
  // The row's values as read before any is set: every field empty, one list shared by every new
  // row, so that setting the first field copies nothing.
  if (m_emptyRow.size() != n) m_emptyRow = QVariantList(n);
  if (m_keepAdded || m_newRow.values.size() != n) m_newRow.values = QVariantList(n);
  m_newRow.original = m_emptyRow;
  m_newRow.deleted = false;
  m_changed.assign(size_t(n), false);
  m_editMode = adEditAdd;
}

const Recordset::InsertPlan& Recordset::insertPlan() {
  for (const InsertPlan& p : m_insertPlans)
    if (p.changed == m_changed) return p;
  QList<TableRef> tables;
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_changed[size_t(i)] && !tables.contains(tableOf(i))) tables << tableOf(i);
  if (tables.isEmpty()) {
    // Nothing set: a row of defaults in the recordset's one base table.
    for (int i = 0; i < m_columns.size(); ++i)
      if (!m_columns[i].baseTable.isEmpty() && !tables.contains(tableOf(i))) tables << tableOf(i);
  }
  if (tables.size() != 1)
    fail(Error(Error::NotSupported,
               QStringLiteral("Um registo novo só pode ser gravado numa única tabela; os campos preenchidos pertencem a "
                              "%1 tabelas.").arg(tables.size())));
  InsertPlan p;
  p.changed = m_changed;
  p.table = tables.first();
  p.tableColumns = columnsOf(p.table);
  p.keys = keysOf(p.table);
  QStringList names, marks;
  for (int i : p.tableColumns) {
    if (!m_changed[size_t(i)]) continue;
    names << bracketed(m_columns[i].baseColumn);
    marks << QStringLiteral("?");
    p.bound << i;
  }
  p.sql = names.isEmpty() ? QStringLiteral("INSERT INTO ") + tableSql(p.table) + QStringLiteral(" DEFAULT VALUES")
                          : QStringLiteral("INSERT INTO ") + tableSql(p.table) + QStringLiteral(" (") +
                                names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                marks.join(QStringLiteral(", ")) + ')';
  p.prepared = m_cn->prepare(p.sql);
  m_insertPlans.push_back(std::move(p));
  return m_insertPlans.back();
}

void Recordset::insertNew() {
  FetchAll();
  const InsertPlan& plan = insertPlan();
  const TableRef& t = plan.table;
  const QList<int>& tableColumns = plan.tableColumns;
  const QStringList& keys = plan.keys;
  QVariantList params;
  params.reserve(plan.bound.size());
  for (int i : plan.bound) params << bindable(i, m_newRow.values[i]);
  m_cn->runCount(plan.prepared.get(), plan.sql, params);
  if (!m_keepAdded) {
    // Let go at once: its values emptied in place, the list kept for the next row added.
    for (QVariant& v : m_newRow.values) v = QVariant();
    m_pos = m_posBeforeAdd;
    return;
  }

  // The row is written: what follows only completes what the recordset shows of it, and a failure
  // there must not leave the row pending (a second Update would insert it again). The pending row
  // is let go by Update once this returns.
  Row row = std::move(m_newRow);
  try {
    // The identity the engine generated: of the identity column, or of a lone integer key left
    // empty (an engine whose row number stands for such a key).
    int identity = -1;
    for (int i : tableColumns)
      if (m_columns[i].autoIncrement && !m_changed[size_t(i)]) identity = i;
    if (identity < 0 && keys.size() == 1) {
      for (int i : tableColumns)
        if (m_columns[i].baseColumn.compare(keys.first(), Qt::CaseInsensitive) == 0 && isNullValue(row.values[i]) &&
            (m_columns[i].type == adInteger || m_columns[i].type == adBigInt || m_columns[i].type == adSmallInt))
          identity = i;
    }
    if (identity >= 0) {
      const QVariant id = m_cn->lastIdentity();
      QVariant converted;
      if (!isNullValue(id) && recordset::convertValue(id, m_columns[identity].type, converted))
        row.values[identity] = converted;
    }
    // Read the new row again by its key, so that defaults and computed values show.
    QList<int> locator;
    for (const QString& k : keys)
      for (int i : tableColumns)
        if (m_columns[i].baseColumn.compare(k, Qt::CaseInsensitive) == 0 && !isNullValue(row.values[i])) { locator << i; break; }
    if (!keys.isEmpty() && locator.size() == keys.size()) {
      QVariantList where;
      const QString select = selectByLocator(t, tableColumns, locator, row.values, where);
      auto result = m_cn->run(select, where, false);
      QVariantList found;
      if (result->isRowResult() && result->fetch(found))
        for (int k = 0; k < tableColumns.size(); ++k) row.values[tableColumns[k]] = found.value(k);
      result->close();
    }
  } catch (const Error&) {
    // the values as set stay
  }
  row.original = row.values;  // one list shared until the row is changed
  row.deleted = false;
  if (m_keyed) m_added.push_back(std::move(row));
  else m_rows.push_back(std::move(row));
  m_pos = rowTotal() - 1;
}

} // namespace qx::db
