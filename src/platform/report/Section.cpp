/*
 * Reads and writes a section's properties by name and manages the controls placed on it. Reading
 * and writing both look the name up in one table, which says which section types have the
 * property, and then follow a chain of comparisons to the stored field. Numbers and flags being
 * written are first converted from whatever the caller passed, or refused. New controls are made
 * from a type name, and their names are checked against the whole report, not just this section.
 * Failures go through raise, so the current error is filled as well.
 */
#include "platform/report/Section.h"

#include "platform/report/Report.h"

namespace qx::report {

namespace {

using T = SectionType;

// Gives each section type its own bit, so a set of types fits in one number. The mask for all
// sections, 0x7F, covers the values 0 to 6; a type numbered beyond that needs a wider mask.
constexpr unsigned bit(T t) { return 1u << unsigned(t); }
constexpr unsigned kAllSections = 0x7F;
constexpr unsigned kGroups = bit(T::GroupHeader) | bit(T::GroupFooter);
constexpr unsigned kBody = kGroups | bit(T::Detail);

struct SectionProp {
  const char* name;
  unsigned types;
};

// Each name here also needs a branch in both property and setProperty. Without one, reading gives
// an empty value and writing does nothing, with no error in either case.
const SectionProp kSectionProps[] = {
    {"Name", kAllSections},
    {"Height", kAllSections},
    {"Visible", kAllSections},
    {"CanGrow", kAllSections},
    {"CanShrink", kAllSections},
    {"BackColor", kAllSections},
    {"BackStyle", kAllSections},
    {"NewPage", kAllSections & ~(bit(T::PageHeader) | bit(T::PageFooter))},
    {"KeepTogether", kBody},
    {"NewColumn", kBody},
    {"ColumnCount", bit(T::Detail)},
    {"ColumnDirection", bit(T::Detail)},
    {"ColumnSpacing", bit(T::Detail)},
    {"ColumnLayout", kGroups},
    {"DataField", bit(T::GroupHeader)},
    {"DataSource", bit(T::GroupHeader)},
    {"GroupValue", bit(T::GroupHeader)},
    {"GrpKeepTogether", bit(T::GroupHeader)},
    {"Repeat", bit(T::GroupHeader)},
    {"UnderlayNext", bit(T::GroupHeader)},
};

QString typeText(T t) {
  switch (t) {
    case T::ReportHeader: return QStringLiteral("cabeçalho do relatório");
    case T::PageHeader: return QStringLiteral("cabeçalho de página");
    case T::GroupHeader: return QStringLiteral("cabeçalho de grupo");
    case T::Detail: return QStringLiteral("detalhe");
    case T::GroupFooter: return QStringLiteral("rodapé de grupo");
    case T::PageFooter: return QStringLiteral("rodapé de página");
    case T::ReportFooter: return QStringLiteral("rodapé do relatório");
  }
  return {};
}

// Letter case is ignored; the caller goes on with the spelling in the table.
const SectionProp* findProp(const QString& name) {
  for (const SectionProp& p : kSectionProps)
    if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

// Converts a value to a number or raises InvalidValue, naming the property. Text is trimmed and
// read with a decimal point whatever the locale, so "1.5" passes while "1,5" and empty text are
// refused.
double num(const QString& prop, const QVariant& v) {
  bool ok = false;
  double d = 0;
  // True counts as -1, as in Visual Basic.
  if (v.typeId() == QMetaType::Bool) { d = v.toBool() ? -1 : 0; ok = true; }
  else if (v.typeId() == QMetaType::QString) d = v.toString().trimmed().toDouble(&ok);
  else d = v.toDouble(&ok);
  if (!ok) raise(ReportError::InvalidValue, QStringLiteral("Valor inválido para a propriedade %1: %2").arg(prop, v.toString()));
  return d;
}

// Any number other than zero is true, also as text such as "-1"; a word such as "True" held as
// text is not a number and raises.
bool flag(const QString& prop, const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  return num(prop, v) != 0;
}

} // namespace

// ---------------------------------------------------------------- controls

namespace {
struct KindName {
  const char* name;
  ControlKind kind;
  const char* prefix;
};
// Two type names may lead to one kind, as "field" and "textbox" do. The names are in lower case
// because Add lowers the text before comparing; the prefix starts the name of a control added
// without one.
const KindName kKinds[] = {
    {"field", ControlKind::Field, "Field"},       {"textbox", ControlKind::Field, "Field"},
    {"label", ControlKind::Label, "Label"},       {"image", ControlKind::Image, "Image"},
    {"line", ControlKind::Line, "Line"},          {"pagebreak", ControlKind::PageBreak, "PageBreak"},
    {"checkbox", ControlKind::CheckBox, "CheckBox"}, {"barcode", ControlKind::Barcode, "Barcode"},
};
} // namespace

Control* ControlCollection::Add(const QString& typeName, const QString& name) {
  QString t = typeName.trimmed().toLower();
  // The library prefix is 16 characters long with its dot, so a qualified type name is left with
  // just its last part.
  if (t.startsWith(QLatin1String("ddactivereports."))) t = t.mid(16);
  const KindName* kind = nullptr;
  for (const KindName& k : kKinds)
    if (t == QLatin1String(k.name)) kind = &k;
  if (!kind)
    raise(ReportError::UnknownControlType, QStringLiteral("Tipo de controlo desconhecido: \"%1\".").arg(typeName));
  Report* r = m_section->Parent();
  QString n = name.trimmed();
  // An empty name gets a generated one from the report, and a given name already used in the
  // report is refused. Both checks come before the control is made, so a failed call adds nothing.
  if (n.isEmpty()) n = r->uniqueControlName(QString::fromLatin1(kind->prefix));
  else if (r->findControl(n))
    raise(ReportError::InvalidValue, QStringLiteral("Já existe um controlo com o nome \"%1\".").arg(n));
  // The collection owns the control, and the pointer handed out stays good while the list grows,
  // because the list moves only the owning pointers. It ends when the control is removed.
  m_items.push_back(std::make_unique<Control>(m_section, kind->kind, n));
  return m_items.back().get();
}

Control* ControlCollection::Item(int index) const {
  if (index < 0 || index >= Count())
    raise(ReportError::NotFound, QStringLiteral("Índice de controlo fora dos limites: %1").arg(index));
  return m_items[size_t(index)].get();
}

// Gives null for a missing name, where Item raises NotFound; use this one to test whether a
// control exists.
Control* ControlCollection::find(const QString& name) const {
  for (const auto& c : m_items)
    if (c->Name().compare(name, Qt::CaseInsensitive) == 0) return c.get();
  return nullptr;
}

Control* ControlCollection::Item(const QString& name) const {
  Control* c = find(name);
  if (!c)
    raise(ReportError::NotFound, QStringLiteral("A secção %1 não tem o controlo \"%2\".").arg(m_section->Name(), name));
  return c;
}

void ControlCollection::Remove(int index) {
  // Called only for its bounds check, which raises before the erase can act on a bad index.
  // Controls after the removed one move down by one index.
  Item(index);
  m_items.erase(m_items.begin() + index);
}

// ---------------------------------------------------------------- section

Section::Section(Report* report, SectionType type, const QString& name)
    : m_report(report), m_type(type), m_name(name), m_controls(this) {}

bool Section::IsRepeating() const {
  // A group footer linked to a partner answers with the partner's flag, so the two cannot
  // disagree; its own flag counts only without a partner.
  if (m_type == SectionType::GroupFooter && m_partner) return m_partner->m_repeating;
  return m_repeating;
}

QVariant Section::property(const QString& name) const {
  const SectionProp* p = findProp(name);
  // A name not in the table and a name this section type lacks fail alike: ColumnCount on a page
  // header raises UnknownProperty, though the detail has it.
  if (!p || !(p->types & bit(m_type)))
    raise(ReportError::UnknownProperty,
          QStringLiteral("A secção %1 (%2) não tem a propriedade \"%3\".").arg(m_name, typeText(m_type), name));
  // From here the table's spelling is used, so "backcolor" meets the exact comparison with
  // "BackColor" below.
  const QString n = QString::fromLatin1(p->name);
  if (n == QLatin1String("Name")) return m_name;
  if (n == QLatin1String("Height")) return s.Height;
  if (n == QLatin1String("Visible")) return s.Visible;
  if (n == QLatin1String("CanGrow")) return s.CanGrow;
  if (n == QLatin1String("CanShrink")) return s.CanShrink;
  // Widened so that system colours stay positive: 0x80000005 reads as 2147483653.
  if (n == QLatin1String("BackColor")) return qint64(s.BackColor);
  if (n == QLatin1String("BackStyle")) return s.BackStyle;
  if (n == QLatin1String("NewPage")) return s.NewPage;
  if (n == QLatin1String("KeepTogether")) return s.KeepTogether;
  if (n == QLatin1String("NewColumn")) return s.NewColumn;
  if (n == QLatin1String("ColumnCount")) return s.ColumnCount;
  if (n == QLatin1String("ColumnDirection")) return s.ColumnDirection;
  if (n == QLatin1String("ColumnSpacing")) return s.ColumnSpacing;
  if (n == QLatin1String("ColumnLayout")) return s.ColumnLayout;
  if (n == QLatin1String("DataField")) return s.DataField;
  if (n == QLatin1String("DataSource")) return s.DataSource;
  if (n == QLatin1String("GroupValue")) return s.GroupValue;
  if (n == QLatin1String("GrpKeepTogether")) return s.GrpKeepTogether;
  if (n == QLatin1String("Repeat")) return s.Repeat;
  if (n == QLatin1String("UnderlayNext")) return s.UnderlayNext;
  return {};
}

// Checks the name as property does, then converts the value before storing it, so a value that is
// refused leaves the old one in place.
void Section::setProperty(const QString& name, const QVariant& v) {
  const SectionProp* p = findProp(name);
  if (!p || !(p->types & bit(m_type)))
    raise(ReportError::UnknownProperty,
          QStringLiteral("A secção %1 (%2) não tem a propriedade \"%3\".").arg(m_name, typeText(m_type), name));
  const QString n = QString::fromLatin1(p->name);
  // Refuses a value outside the limits instead of moving it inside. The fraction is cut off
  // beforehand, so 3.7 passes as 3 where the limit is 3. Height, ColumnSpacing and ColumnCount are
  // raised to their lowest value instead: a height of -5 becomes 0 and a count of 0 becomes 1.
  auto range = [&](int value, int lo, int hi) {
    if (value < lo || value > hi)
      raise(ReportError::InvalidValue, QStringLiteral("Valor inválido para a propriedade %1: %2").arg(n).arg(value));
    return value;
  };
  // The name can be read but not written. For BackColor, keeping the low 32 bits lets a signed
  // colour through: -2147483643 is stored as 0x80000005.
  if (n == QLatin1String("Name")) raise(ReportError::InvalidValue, QStringLiteral("O nome de uma secção não muda."));
  else if (n == QLatin1String("Height")) s.Height = qMax(0.0, num(n, v));
  else if (n == QLatin1String("Visible")) s.Visible = flag(n, v);
  else if (n == QLatin1String("CanGrow")) s.CanGrow = flag(n, v);
  else if (n == QLatin1String("CanShrink")) s.CanShrink = flag(n, v);
  else if (n == QLatin1String("BackColor")) s.BackColor = OleColor(qint64(num(n, v)) & 0xFFFFFFFF);
  else if (n == QLatin1String("BackStyle")) s.BackStyle = int(num(n, v));
  else if (n == QLatin1String("NewPage")) s.NewPage = range(int(num(n, v)), 0, 3);
  else if (n == QLatin1String("KeepTogether")) s.KeepTogether = flag(n, v);
  else if (n == QLatin1String("NewColumn")) s.NewColumn = range(int(num(n, v)), 0, 3);
  else if (n == QLatin1String("ColumnCount")) s.ColumnCount = qMax(1, int(num(n, v)));
  else if (n == QLatin1String("ColumnDirection")) s.ColumnDirection = range(int(num(n, v)), 0, 1);
  else if (n == QLatin1String("ColumnSpacing")) s.ColumnSpacing = qMax(0.0, num(n, v));
  else if (n == QLatin1String("ColumnLayout")) s.ColumnLayout = flag(n, v);
  else if (n == QLatin1String("DataField")) s.DataField = v.toString();
  else if (n == QLatin1String("DataSource")) s.DataSource = v.toString();
  else if (n == QLatin1String("GroupValue")) s.GroupValue = v;
  else if (n == QLatin1String("GrpKeepTogether")) s.GrpKeepTogether = range(int(num(n, v)), 0, 2);
  else if (n == QLatin1String("Repeat")) s.Repeat = range(int(num(n, v)), 0, 4);
  else if (n == QLatin1String("UnderlayNext")) s.UnderlayNext = flag(n, v);
}

} // namespace qx::report
