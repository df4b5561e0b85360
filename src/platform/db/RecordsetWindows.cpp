// The windows of a recordset read by window: which are kept, which gives way, and the rows read on
// their own (the rows a sorted grid shows, scattered through the recordset, each would otherwise
// bring its whole window with it). A row has one home, the window of its place, whether that window
// holds all its rows or only some: a change pending on it, or a value written, is never shadowed
// by a copy read later.

#include <algorithm>

#include "platform/db/Recordset.h"

namespace qx::db {

namespace {

// Windows holding only some of their rows cost little: more of them are kept, up to as many rows
// in all as the full windows kept hold.
constexpr int kWindowsAtMost = 64;

} // namespace

Recordset::Window* Recordset::windowAt(long first) {
  for (Window& w : m_windows)
    if (w.first == first) {
      w.lastUse = ++m_windowUse;
      return &w;
    }
  return nullptr;
}

Recordset::Window& Recordset::addWindow(long first, long size, long incoming) {
  for (;;) {
    long rows = incoming;
    for (const Window& w : m_windows) rows += w.heldCount;
    if (m_windows.empty() ||
        (int(m_windows.size()) < kWindowsAtMost && rows <= long(kWindowsKept) * kWindowRows &&
         (incoming < kWindowRows || int(m_windows.size()) < kWindowsKept)))
      break;
    auto oldest = m_windows.end();
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
      const bool pinned = m_editMode == adEditInProgress && m_pos >= it->first && m_pos < it->first + kWindowRows;
      if (!pinned && (oldest == m_windows.end() || it->lastUse < oldest->lastUse)) oldest = it;
    }
    if (oldest == m_windows.end()) break;
    if (m_hot == &*oldest) m_hot = nullptr;
    m_windows.erase(oldest);
  }
  Window w;
  w.first = first;
  w.lastUse = ++m_windowUse;
  w.rows.resize(size_t(std::max(0L, size)));
  w.held.assign(w.rows.size(), 0);
  m_windows.push_back(std::move(w));
  return m_windows.back();
}

void Recordset::keepRow(Window& w, long at, QVariantList&& values) {
  Row& r = w.rows[size_t(at - w.first)];
  if (values.isEmpty()) {
    r.values = QVariantList(m_columns.size());
    m_deleted.insert(at);
  } else {
    r.values = std::move(values);
  }
  r.deleted = m_deleted.count(at) > 0;
  r.original = updatable() ? r.values : QVariantList();
}

Recordset::Row& Recordset::fillWindow(Window& w, size_t slot) {
  std::vector<QVariantList> values;
  const long size = long(w.rows.size());
  try {
    m_keyed->read(w.first, size, values);
  } catch (const Error& e) {
    fail(e);
  }
  values.resize(size_t(size));  // a row the engine did not give counts as gone
  m_rowsRead += size;
  for (size_t k = 0; k < values.size(); ++k)
    if (!w.holds(k)) keepRow(w, w.first + long(k), std::move(values[k]));
  w.held.clear();
  w.heldCount = size;
  return w.rows[slot];
}

void Recordset::ReadRowsAt(const std::vector<long>& rows) {
  if (!m_open || !m_keyed) return;
  // the rows wanted that no window holds, by window
  std::vector<long> wanted;
  for (const long row : rows) {
    if (row < 0 || row >= keyedCount()) continue;
    const Window* w = windowAt(row / kWindowRows * kWindowRows);
    if (!w || !w->holds(size_t(row % kWindowRows))) wanted.push_back(row);
  }
  if (wanted.empty()) return;
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  std::vector<qint64> places(wanted.begin(), wanted.end());
  std::vector<QVariantList> values;
  try {
    keysThrough(wanted.back() / kWindowRows * kWindowRows + kWindowRows - 1);  // each window as far as a whole read makes it
    m_keyed->readPlaces(places, values);
  } catch (const Error& e) {
    fail(e);
  }
  values.resize(wanted.size());  // a row the engine did not give counts as gone
  m_rowsRead += long(wanted.size());
  for (size_t i = 0; i < wanted.size();) {
    const long first = wanted[i] / kWindowRows * kWindowRows;
    size_t end = i;
    while (end < wanted.size() && wanted[end] < first + kWindowRows) ++end;
    Window* w = windowAt(first);
    if (!w) w = &addWindow(first, std::min(kWindowRows, keyedCount() - first), long(end - i));
    for (; i < end; ++i) {
      const size_t k = size_t(wanted[i] - first);
      if (k >= w->rows.size() || w->holds(k)) continue;
      keepRow(*w, wanted[i], std::move(values[i]));
      w->held[k] = 1;
      ++w->heldCount;
    }
  }
}

} // namespace qx::db
