#include "platform/db/Recordset.h"

#include "platform/db/Connection.h"

namespace qx::db {

// ---- Field ---------------------------------------------------------------------------------

QVariant Field::Value() const { return m_rs->currentValue(m_index); }
QVariant Field::OriginalValue() const { return m_rs->currentOriginal(m_index); }
void Field::setValue(const QVariant& v) { m_rs->setCurrentValue(m_index, v); }

qint64 Field::ActualSize() const {
  const QVariant v = Value();
  if (!v.isValid() || v.isNull()) return 0;
  if (v.typeId() == QMetaType::QString) return v.toString().size();
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray().size();
  return m_info->definedSize;
}

long Field::Attributes() const {
  long a = m_info->attributes;
  if (m_info->nullable) a |= adFldIsNullable | adFldMayBeNull;
  return a;
}

// ---- Recordset -----------------------------------------------------------------------------

Recordset::Recordset() = default;

Recordset::~Recordset() {
  try {
    Close();
  } catch (...) {
  }
}

void Recordset::fail(const Error& e) const { raise(e); }

void Recordset::requireOpen() const {
  if (!m_open) fail(Error(Error::NotOpen, QStringLiteral("A operação não é permitida com o objecto fechado.")));
}

void Recordset::Open(const QString& sql, Connection& cn, CursorTypeEnum cursor, LockTypeEnum lock) {
  if (m_open) fail(Error(Error::NotAllowed, QStringLiteral("A operação não é permitida com o objecto aberto.")));
  m_cn = &cn;
  m_source = sql;
  m_cursor = cursor == adOpenUnspecified ? adOpenForwardOnly : cursor;
  m_lock = lock == adLockUnspecified ? adLockReadOnly : lock;
  m_result = cn.run(sql);
  // Counts in front of the first row result (an INSERT before a SELECT in one batch) are passed by.
  try {
    while (!m_result->isRowResult()) {
      if (!m_result->nextResult()) {
        m_result.reset();
        return;  // no rows: the recordset stays closed, as ADO leaves it
      }
    }
  } catch (const Error& e) {
    m_result.reset();
    fail(e);
  }
  startResult();
}

void Recordset::startResult() {
  m_columns = m_result->columns();
  m_rows.clear();
  m_base = 0;
  m_pos = 0;
  m_pending = true;
  m_open = true;
  m_editMode = adEditNone;
  m_cn->registerPending(this);
  ensureRow(0);
  skipDeleted(1);
}

void Recordset::Close() {
  if (m_cn) m_cn->unregisterPending(this);
  if (m_result) m_result->close();
  m_result.reset();
  m_pending = false;
  m_open = false;
  m_rows.clear();
  m_columns.clear();
  m_base = 0;
  m_pos = -1;
  m_editMode = adEditNone;
}

bool Recordset::ensureRow(long index) {
  while (index - m_base >= long(m_rows.size()) && m_pending) {
    Row row;
    bool got = false;
    try {
      got = m_result->fetch(row.values);
    } catch (const Error& e) {
      m_pending = false;
      if (m_cn) m_cn->unregisterPending(this);
      fail(e);
    }
    if (!got) {
      m_pending = false;
      if (m_cn) m_cn->unregisterPending(this);
      break;
    }
    row.original = row.values;
    if (m_cursor == adOpenForwardOnly && !m_rows.empty() && m_editMode == adEditNone) {
      // Forward-only keeps only the row it stands on.
      const long drop = long(m_rows.size());
      if (index - m_base >= drop) {
        m_rows.clear();
        m_base += drop;
      }
    }
    m_rows.push_back(std::move(row));
  }
  return index >= m_base && index - m_base < long(m_rows.size());
}

void Recordset::skipDeleted(int direction) {
  while (m_pos >= m_base && ensureRow(m_pos) && m_rows[m_pos - m_base].deleted) m_pos += direction;
}

bool Recordset::Eof() {
  requireOpen();
  return !ensureRow(m_pos < 0 ? 0 : m_pos) || m_pos >= m_base + long(m_rows.size());
}

bool Recordset::Bof() {
  requireOpen();
  if (m_pos < 0) return true;
  // An empty recordset is at BOF and EOF at once.
  return FetchedCount() == 0 && !ensureRow(0);
}

void Recordset::MoveFirst() {
  requireOpen();
  if (m_cursor == adOpenForwardOnly && m_base > 0)
    fail(Error(Error::NotAllowed, QStringLiteral("O conjunto de registos só avança: não pode voltar ao primeiro registo.")));
  m_pos = 0;
  skipDeleted(1);
}

void Recordset::MoveNext() {
  requireOpen();
  if (Eof()) fail(Error(Error::NoCurrentRecord, QStringLiteral("BOF ou EOF é verdadeiro, ou o registo actual foi eliminado.")));
  ++m_pos;
  skipDeleted(1);
}

void Recordset::MovePrevious() {
  requireOpen();
  if (m_cursor == adOpenForwardOnly)
    fail(Error(Error::NotAllowed, QStringLiteral("O conjunto de registos só avança: não pode recuar.")));
  if (m_pos < 0) fail(Error(Error::NoCurrentRecord, QStringLiteral("BOF ou EOF é verdadeiro, ou o registo actual foi eliminado.")));
  --m_pos;
  while (m_pos >= 0 && m_rows[m_pos].deleted) --m_pos;
}

void Recordset::MoveLast() {
  requireOpen();
  FetchAll();
  if (m_cursor == adOpenForwardOnly && m_rows.size() > 1) {
    // keep the last row only
    m_base += long(m_rows.size()) - 1;
    m_rows.erase(m_rows.begin(), m_rows.end() - 1);
  }
  m_pos = m_base + long(m_rows.size()) - 1;
  while (m_pos >= m_base && m_rows[m_pos - m_base].deleted) --m_pos;
}

void Recordset::Move(long n) {
  requireOpen();
  if (n < 0 && m_cursor == adOpenForwardOnly)
    fail(Error(Error::NotAllowed, QStringLiteral("O conjunto de registos só avança: não pode recuar.")));
  for (long i = 0; i < n; ++i) MoveNext();
  for (long i = 0; i > n; --i) MovePrevious();
}

long Recordset::RecordCount() {
  requireOpen();
  if (m_cursor == adOpenForwardOnly) return -1;
  FetchAll();
  long n = 0;
  for (const auto& r : m_rows)
    if (!r.deleted) ++n;
  return n;
}

long Recordset::AbsolutePosition() {
  requireOpen();
  if (m_pos < 0 || Eof()) return -1;
  long n = 0;
  for (long i = 0; i <= m_pos - m_base; ++i)
    if (!m_rows[i].deleted) ++n;
  return m_base + n;
}

void Recordset::setAbsolutePosition(long position) {
  requireOpen();
  if (position < 1) fail(Error(Error::NoCurrentRecord, QStringLiteral("Posição de registo inválida.")));
  MoveFirst();
  Move(position - 1);
}

int Recordset::FieldIndex(const QString& name) const {
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

Field Recordset::Fields(int index) {
  requireOpen();
  if (index < 0 || index >= m_columns.size())
    fail(Error(Error::NotFound, QStringLiteral("Não foi possível encontrar o item na colecção (índice %1).").arg(index)));
  return Field(this, index, &m_columns[index]);
}

Field Recordset::Fields(const QString& name) {
  requireOpen();
  const int i = FieldIndex(name);
  if (i < 0)
    fail(Error(Error::NotFound,
               QStringLiteral("Não foi possível encontrar o item \"%1\" na colecção correspondente ao nome pedido.").arg(name)));
  return Field(this, i, &m_columns[i]);
}

Recordset::Row& Recordset::currentRow() {
  if (m_editMode == adEditAdd) return m_editBuffer;
  if (m_pos < 0 || !ensureRow(m_pos) || m_rows[m_pos - m_base].deleted)
    fail(Error(Error::NoCurrentRecord, QStringLiteral("BOF ou EOF é verdadeiro, ou o registo actual foi eliminado.")));
  return m_rows[m_pos - m_base];
}

const Recordset::Row& Recordset::currentRow() const { return const_cast<Recordset*>(this)->currentRow(); }

QVariant Recordset::currentValue(int column) const {
  requireOpen();
  return currentRow().values.value(column);
}

QVariant Recordset::currentOriginal(int column) const {
  requireOpen();
  return currentRow().original.value(column);
}

void Recordset::setCurrentValue(int column, const QVariant& v) {
  requireOpen();
  if (!updatable())
    fail(Error(Error::NotAllowed, QStringLiteral("O conjunto de registos é só de leitura.")));
  Row& row = currentRow();
  row.values[column] = v;
  row.changed = true;
  if (m_editMode == adEditNone) m_editMode = adEditInProgress;
}

EditModeEnum Recordset::EditMode() const { return m_editMode; }

void Recordset::AddNew() {
  fail(Error(Error::NotSupported, QStringLiteral("AddNew ainda não é suportado pela camada de dados.")));
}
void Recordset::Update() {
  fail(Error(Error::NotSupported, QStringLiteral("Update ainda não é suportado pela camada de dados.")));
}
void Recordset::CancelUpdate() {
  if (m_editMode == adEditInProgress) {
    Row& row = currentRow();
    row.values = row.original;
    row.changed = false;
  }
  m_editMode = adEditNone;
}
void Recordset::Delete(AffectEnum) {
  fail(Error(Error::NotSupported, QStringLiteral("Delete ainda não é suportado pela camada de dados.")));
}
void Recordset::UpdateBatch(AffectEnum) {
  fail(Error(Error::NotSupported, QStringLiteral("UpdateBatch ainda não é suportado pela camada de dados.")));
}

bool Recordset::NextRecordset() {
  requireOpen();
  if (!m_result) return false;
  try {
    while (m_result->nextResult()) {
      if (m_result->isRowResult()) {
        startResult();
        return true;
      }
    }
  } catch (const Error& e) {
    Close();
    fail(e);
  }
  Close();
  return false;
}

long Recordset::FetchedCount() const { return m_base + long(m_rows.size()); }

long Recordset::FetchMore(long count) {
  requireOpen();
  const long before = FetchedCount();
  ensureRow(before + count - 1);
  return FetchedCount() - before;
}

void Recordset::FetchAll() {
  if (!m_open) return;
  while (m_pending) {
    const long before = FetchedCount();
    // read in blocks without dropping rows (ensureRow drops behind for forward-only only when moving)
    Row row;
    bool got = false;
    try {
      got = m_result->fetch(row.values);
    } catch (const Error& e) {
      m_pending = false;
      if (m_cn) m_cn->unregisterPending(this);
      fail(e);
    }
    if (!got) {
      m_pending = false;
      if (m_cn) m_cn->unregisterPending(this);
      break;
    }
    row.original = row.values;
    m_rows.push_back(std::move(row));
    Q_UNUSED(before);
  }
}

QVariant Recordset::ValueAt(long row, int column) {
  requireOpen();
  if (!ensureRow(row))
    fail(Error(Error::NoCurrentRecord, QStringLiteral("Registo %1 inexistente.").arg(row + 1)));
  return m_rows[row - m_base].values.value(column);
}

} // namespace qx::db
