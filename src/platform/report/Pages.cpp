#include "platform/report/Pages.h"

namespace qx::report {

QStringList Page::texts() const {
  QStringList out;
  for (const PageItem& it : m_items)
    if (it.kind == PageItem::Text) out << it.text();
  return out;
}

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

void PageCollection::Insert(int index, const Page& p) {
  if (index < 0 || index > Count())
    raise(ReportError::NotFound, QStringLiteral("Posição de página inválida: %1").arg(index));
  m_pages.insert(index, p);
}

void PageCollection::RemoveAt(int index) {
  Item(index);
  m_pages.removeAt(index);
}

} // namespace qx::report
