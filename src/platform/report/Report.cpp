/*
 * Holds a report's design and data settings and drives its run. Sections are kept sorted in
 * printing order as they are added, and data and field names are looked up without regard to case.
 * A run raises DataInitialize once, takes a snapshot of the settings, and hands the report to the
 * layout engine for one or two passes that fill the shared page list and table of contents. Later
 * runs start from that same snapshot, so what a pass changed in sections, controls or fields does
 * not carry over.
 */
#include "platform/report/Report.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/report/LayoutEngine.h"

namespace qx::report {

// ------------------------------------------------------------------------------------ printer

ReportPrinter::ReportPrinter() {
  // Without a default printer the device name stays empty and the paper keeps its initial 11906 by
  // 16838 twips.
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (!info.isNull()) setDeviceName(info.printerName());
}

void ReportPrinter::setDeviceName(const QString& name) {
  // The name is kept even when no such printer is found; the paper then stays as it was. A known
  // device replaces the paper size too: 595 by 842 points becomes 11900 by 16840 twips.
  m_device = name;
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  if (info.isNull()) return;
  const QPageSize size = info.defaultPageSize();
  if (!size.isValid()) return;
  const QSizeF pts = size.size(QPageSize::Point);
  if (pts.width() > 0 && pts.height() > 0) setPaperSize(pts.width() * kTwipsPerPoint, pts.height() * kTwipsPerPoint);
}

// ------------------------------------------------------------------------------------ data control

ReportDataControl::ReportDataControl() = default;
// Defined here because the header only forward-declares the connection and recordset types, and
// their unique_ptr members need the complete types to delete them.
ReportDataControl::~ReportDataControl() = default;

void ReportDataControl::setRows(const QStringList& columns, const QList<QVariantList>& rows) {
  m_columns = columns;
  m_rows = rows;
  // Set even for an empty list, so the report counts as bound with no records rather than as
  // unbound.
  m_hasRows = true;
  m_source.clear();
}

qx::db::Recordset* ReportDataControl::Open() {
  // The previous recordset is destroyed first, so pointers handed out by an earlier call or by
  // Recordset() become invalid here.
  m_recordset.reset();
  m_openedEarly = false;
  qx::db::Connection* cn = m_connection;
  if (!cn) {
    if (m_connectionString.trimmed().isEmpty())
      raise(ReportError::DataError, QStringLiteral("O relatório não tem ligação à base de dados."));
    // The report's own connection is reused while it is open. If opening threw last time, the
    // leftover object is not open and is replaced.
    if (!m_ownConnection || m_ownConnection->State() != qx::db::adStateOpen) {
      m_ownConnection = std::make_unique<qx::db::Connection>();
      m_ownConnection->Open(m_connectionString);
    }
    cn = m_ownConnection.get();
  }
  auto rs = std::make_unique<qx::db::Recordset>();
  rs->Open(m_source, *cn, qx::db::adOpenStatic, qx::db::adLockReadOnly);
  // Stored only once the open has succeeded; after an exception the member stays null and the flag
  // stays false.
  m_recordset = std::move(rs);
  m_openedEarly = true;
  return m_recordset.get();
}

bool ReportDataControl::hasField(const QString& name) const {
  // The index takes over as soon as it has entries; until then the column list is searched
  // directly.
  if (!m_index.isEmpty()) return m_index.contains(name.trimmed().toLower());
  for (const QString& c : m_columns)
    if (c.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QVariant ReportDataControl::Value(const QString& name) const {
  const auto it = m_index.constFind(name.trimmed().toLower());
  if (it == m_index.constEnd())
    raise(ReportError::NotFound, QStringLiteral("O campo \"%1\" não existe nos dados do relatório.").arg(name));
  if (!m_hasCurrent) raise(ReportError::DataError, QStringLiteral("Os dados do relatório não têm registo actual."));
  // A row shorter than the column list gives an invalid QVariant here instead of failing.
  return m_current.value(it.value());
}

// ------------------------------------------------------------------------------------ fields

void ReportFields::Add(const QString& name) {
  const QString key = name.trimmed().toLower();
  // Blank and repeated names are ignored, so adding a field again keeps its value and the spelling
  // first given.
  if (key.isEmpty() || m_values.contains(key)) return;
  m_names << name.trimmed();
  m_values.insert(key, QVariant());
}

QVariant ReportFields::Value(const QString& name) const {
  const auto it = m_values.constFind(name.trimmed().toLower());
  if (it == m_values.constEnd())
    raise(ReportError::NotFound, QStringLiteral("O campo \"%1\" não existe no relatório.").arg(name));
  return it.value();
}

void ReportFields::setValue(const QString& name, const QVariant& v) {
  const QString key = name.trimmed().toLower();
  // An unknown name is added on the spot. Names and values must grow together, since one gives the
  // order and spelling and the other the lookup.
  if (!m_values.contains(key)) m_names << name.trimmed();
  m_values.insert(key, v);
}

// ------------------------------------------------------------------------------------ sections

Section* SectionCollection::Item(int index) const {
  if (index < 0 || index >= Count())
    raise(ReportError::NotFound, QStringLiteral("Índice de secção fora dos limites: %1").arg(index));
  return m_items[size_t(index)].get();
}

Section* SectionCollection::find(const QString& name) const {
  for (const auto& s : m_items)
    if (s->Name().compare(name.trimmed(), Qt::CaseInsensitive) == 0) return s.get();
  return nullptr;
}

Section* SectionCollection::Item(const QString& name) const {
  Section* s = find(name);
  if (!s) raise(ReportError::NotFound, QStringLiteral("O relatório não tem a secção \"%1\".").arg(name));
  return s;
}

// ------------------------------------------------------------------------------------ report

Report::Report() = default;
Report::~Report() = default;

namespace {
// Sort key for printing order. With two groups the headers get 101 and 102, the detail 1000 and
// the footers 1998 (level 2) and 1999 (level 1), so footers close in the reverse order of the
// headers. Group levels must stay below 900 for headers to sort ahead of the detail.
int rank(const Section* s) {
  switch (s->Type()) {
    case SectionType::ReportHeader: return 0;
    case SectionType::PageHeader: return 1;
    case SectionType::GroupHeader: return 100 + s->GroupLevel();
    case SectionType::Detail: return 1000;
    case SectionType::GroupFooter: return 2000 - s->GroupLevel();
    case SectionType::PageFooter: return 3000;
    case SectionType::ReportFooter: return 3001;
  }
  return 0;
}
} // namespace

Section* Report::addSection(SectionType type, const QString& name) {
  if (type == SectionType::GroupHeader || type == SectionType::GroupFooter)
    raise(ReportError::InvalidValue, QStringLiteral("Os grupos juntam-se com o seu cabeçalho e rodapé."));
  if (section(type)) raise(ReportError::InvalidValue, QStringLiteral("O relatório já tem a secção %1.").arg(name));
  if (m_sections.find(name)) raise(ReportError::InvalidValue, QStringLiteral("Já existe a secção \"%1\".").arg(name));
  m_sections.m_items.push_back(std::make_unique<Section>(this, type, name));
  Section* s = m_sections.m_items.back().get();
  // Sorting moves the owning pointers, not the sections, so section pointers already handed out
  // stay valid.
  std::stable_sort(m_sections.m_items.begin(), m_sections.m_items.end(),
                   [](const auto& a, const auto& b) { return rank(a.get()) < rank(b.get()); });
  return s;
}

std::pair<Section*, Section*> Report::addGroup(const QString& headerName, const QString& footerName) {
  // Both names are checked before anything is created, so a refusal leaves the design unchanged.
  if (m_sections.find(headerName) || m_sections.find(footerName))
    raise(ReportError::InvalidValue, QStringLiteral("Já existe uma secção com o nome \"%1\" ou \"%2\".").arg(headerName, footerName));
  const int level = int(groupHeaders().size()) + 1;
  auto h = std::make_unique<Section>(this, SectionType::GroupHeader, headerName);
  auto f = std::make_unique<Section>(this, SectionType::GroupFooter, footerName);
  h->m_groupLevel = f->m_groupLevel = level;
  // The partner links do not own; the collection owns both halves of the group.
  h->m_partner = f.get();
  f->m_partner = h.get();
  Section* hp = h.get();
  Section* fp = f.get();
  m_sections.m_items.push_back(std::move(h));
  m_sections.m_items.push_back(std::move(f));
  std::stable_sort(m_sections.m_items.begin(), m_sections.m_items.end(),
                   [](const auto& a, const auto& b) { return rank(a.get()) < rank(b.get()); });
  return {hp, fp};
}

Section* Report::section(SectionType type) const {
  // Searches in printing order, so for group types it finds the outermost header but the innermost
  // footer.
  for (const auto& s : m_sections)
    if (s->Type() == type) return s.get();
  return nullptr;
}

QList<Section*> Report::groupHeaders() const {
  QList<Section*> out;
  for (const auto& s : m_sections)
    if (s->Type() == SectionType::GroupHeader) out << s.get();
  return out;
}

Control* Report::findControl(const QString& name) const {
  for (const auto& s : m_sections)
    if (Control* c = s->Controls().find(name)) return c;
  return nullptr;
}

QString Report::uniqueControlName(const QString& prefix) {
  // The counter is kept per prefix, ignoring case, and moves on past names already in use: if
  // Field1 exists, the first call for Field gives Field2.
  int& n = m_nameCounters[prefix.toLower()];
  QString name;
  do {
    name = prefix + QString::number(++n);
  } while (findControl(name));
  return name;
}

double Report::PrintWidth() const {
  if (m_printWidth > 0) return m_printWidth;
  // Follows the orientation through PaperWidth. Portrait paper of 11906 with margins of 1440 each
  // side leaves 9026; margins wider than the paper give 0.
  return qMax(0.0, m_printer.PaperWidth() - m_pageSettings.LeftMargin - m_pageSettings.RightMargin);
}

void Report::raiseError(long number, const QString& description) {
  if (!Error) return;
  try {
    Error(number, description);
  } catch (...) {
  }
}

// Settings of every section and control as DataInitialize left them.
struct ReportSnapshot {
  std::vector<std::pair<Section*, SectionState>> sections;
  // Lists which controls belonged to each section. These pointers do not own, so a control
  // recorded here must outlive the snapshot, because restoring dereferences it.
  std::vector<std::pair<Section*, std::vector<Control*>>> order;
  std::vector<std::pair<Control*, ControlState>> controls;
  QHash<QString, QVariant> fields;
  QStringList fieldNames;
};

void Report::Run() {
  if (m_hasRun || m_running) return;
  if (!m_initialized) {
    // Set before the handler runs, so a handler that throws is not called again. Its error is
    // reported and the layout still goes ahead.
    m_initialized = true;
    if (DataInitialize) {
      try {
        DataInitialize();
      } catch (const ReportError& e) {
        raiseError(e.Number, e.Description);
      } catch (const qx::db::Error& e) {
        raiseError(e.Number, e.Description);
      } catch (const std::exception& e) {
        raiseError(0, QString::fromLocal8Bit(e.what()));
      }
    }
  }
  layoutPasses();
}

void Report::Restart() {
  if (m_running) return;
  // Initialization stays marked as done, so only the layout is repeated. On a report that has
  // never run, this is the same as Run.
  m_hasRun = false;
  Run();
}

void Report::layoutPasses() {
  m_running = true;
  const bool again = m_snapshot != nullptr;
  // Taken only once, so section, control and field settings changed between runs are undone by the
  // next one. Paper and margins are not part of it and keep their changes.
  if (!m_snapshot) {
    m_snapshot = std::make_unique<ReportSnapshot>();
    ReportSnapshot& snap = *m_snapshot;
    for (const auto& s : m_sections) {
      snap.sections.emplace_back(s.get(), s->state());
      std::vector<Control*> order;
      for (const auto& c : s->Controls()) {
        order.push_back(c.get());
        snap.controls.emplace_back(c.get(), c->state());
      }
      snap.order.emplace_back(s.get(), order);
    }
    snap.fields = m_fields.m_values;
    snap.fieldNames = m_fields.m_names;
  }
  ReportSnapshot& snap = *m_snapshot;
  auto restore = [&] {
    for (auto& entry : snap.order) {
      const auto& order = entry.second;  // a plain reference: lambdas below capture it
      auto& items = entry.first->Controls().m_items;
      // controls added while laying out go; the others keep their place
      items.erase(std::remove_if(items.begin(), items.end(),
                                 [&](const std::unique_ptr<Control>& c) {
                                   // Erasing destroys the controls that are not in the snapshot,
                                   // so pointers to them must not be kept from one pass to the
                                   // next.
                                   return std::find(order.begin(), order.end(), c.get()) == order.end();
                                 }),
                  items.end());
    }
    for (auto& [s, st] : snap.sections) s->restoreState(st);
    for (auto& [c, st] : snap.controls) c->restoreState(st);
    m_fields.m_values = snap.fields;
    m_fields.m_names = snap.fieldNames;
  };

  if (again) restore();
  m_pages.Clear();
  m_toc.Clear();
  m_pass = 1;
  bool second = false;
  int total = 0;
  {
    LayoutEngine pass1(*this, 1, 0);
    pass1.run();
    total = m_pages.Count();
    // A single page needs no second pass. With several, one is made only if the engine reports
    // that something depended on the total.
    second = total > 1 && pass1.dependsOnPageCount();
  }
  if (second) {
    // Settings, pages and contents all go back to their starting point; otherwise the second pass
    // would append to the first one's output.
    restore();
    m_pages.Clear();
    m_toc.Clear();
    m_pass = 2;
    LayoutEngine pass2(*this, 2, total);
    pass2.run();
  }
  m_pageCount = m_pages.Count();
  m_running = false;
  m_hasRun = true;
}

} // namespace qx::report
