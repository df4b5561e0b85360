#pragma once
// A section of a banded report, with its settings, its controls and its three events.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/Control.h"

namespace qx::report {

class Report;

enum class SectionType { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

// NewPage and NewColumn values.
enum BreakSetting { BreakNone = 0, BreakBefore = 1, BreakAfter = 2, BreakBeforeAfter = 3 };
// Repeat values of a group header.
enum RepeatSetting { RepeatNone = 0, RepeatOnPage = 1, RepeatOnColumn = 2, RepeatAll = 3, RepeatOnPageNoDetail = 4 };
// GrpKeepTogether values of a group header.
enum GroupKeep { GroupKeepNone = 0, GroupKeepFirstDetail = 1, GroupKeepAll = 2 };
// ColumnDirection values of the detail.
enum ColumnDirection { DownAcross = 0, AcrossDown = 1 };

// The settings of a section; kept whole so the layout can restore them.
struct SectionState {
  double Height = 360;
  bool Visible = true;
  bool CanGrow = true;
  bool CanShrink = false;
  bool KeepTogether = false;
  int NewPage = BreakNone;
  int NewColumn = BreakNone;
  OleColor BackColor = kWhite;
  int BackStyle = 0;
  // detail columns
  int ColumnCount = 1;
  int ColumnDirection = DownAcross;
  double ColumnSpacing = 0;
  // group sections
  bool ColumnLayout = true;
  QString DataField, DataSource;
  QVariant GroupValue;
  int GrpKeepTogether = GroupKeepNone;
  int Repeat = RepeatNone;
  bool UnderlayNext = false;
};

class Section;

// The controls of a section, in drawing order.
class ControlCollection {
public:
  explicit ControlCollection(Section* s) : m_section(s) {}
  // A new control of the type name ("DDActiveReports.Field", "Label", "Image", "Line",
  // "PageBreak", "CheckBox", "Barcode", with or without the "DDActiveReports." prefix, any case),
  // named by the engine ("Field1", "Label2" ...) unless `name` is given. An unknown type throws.
  Control* Add(const QString& typeName, const QString& name = {});
  int Count() const { return int(m_items.size()); }
  Control* Item(int index) const;             // 0-based; throws when out of range
  Control* Item(const QString& name) const;   // case-insensitive; throws when absent
  Control* find(const QString& name) const;   // nullptr when absent
  void Remove(int index);
  Control* operator[](int i) const { return m_items[size_t(i)].get(); }

  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

private:
  friend class Section;
  friend class Report;
  Section* m_section;
  std::vector<std::unique_ptr<Control>> m_items;
};

class Section {
public:
  Section(Report* report, SectionType type, const QString& name);
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

  Report* Parent() const { return m_report; }
  QString Name() const { return m_name; }
  SectionType Type() const { return m_type; }
  bool isGroupHeader() const { return m_type == SectionType::GroupHeader; }
  bool isGroupFooter() const { return m_type == SectionType::GroupFooter; }
  // Group level of a group header or footer, 1 the outermost; 0 for other sections.
  int GroupLevel() const { return m_groupLevel; }
  // The other half of a group's header and footer; nullptr for other sections.
  Section* GroupPartner() const { return m_partner; }

  ControlCollection& Controls() { return m_controls; }
  const ControlCollection& Controls() const { return m_controls; }

  // By name, case-insensitive ("Height", "CanGrow", "NewPage", "ColumnCount", "DataField",
  // "GrpKeepTogether", "Repeat", "UnderlayNext", "KeepTogether", "newColumn" ...). Names the
  // section type does not have throw ReportError.
  QVariant property(const QString& name) const;
  void setProperty(const QString& name, const QVariant& value);

  double Height() const { return s.Height; }
  void setHeight(double h) { s.Height = h; }
  bool Visible() const { return s.Visible; }
  void setVisible(bool v) { s.Visible = v; }
  bool CanGrow() const { return s.CanGrow; }
  void setCanGrow(bool v) { s.CanGrow = v; }
  bool KeepTogether() const { return s.KeepTogether; }
  void setKeepTogether(bool v) { s.KeepTogether = v; }
  int NewPage() const { return s.NewPage; }
  void setNewPage(int v) { s.NewPage = v; }
  int NewColumn() const { return s.NewColumn; }
  void setNewColumn(int v) { s.NewColumn = v; }
  int ColumnCount() const { return s.ColumnCount; }
  void setColumnCount(int v) { s.ColumnCount = v; }
  int ColumnDirection() const { return s.ColumnDirection; }
  void setColumnDirection(int v) { s.ColumnDirection = v; }
  double ColumnSpacing() const { return s.ColumnSpacing; }
  void setColumnSpacing(double v) { s.ColumnSpacing = v; }
  bool ColumnLayout() const { return s.ColumnLayout; }
  void setColumnLayout(bool v) { s.ColumnLayout = v; }
  QString DataField() const { return s.DataField; }
  void setDataField(const QString& v) { s.DataField = v; }
  int GrpKeepTogether() const { return s.GrpKeepTogether; }
  void setGrpKeepTogether(int v) { s.GrpKeepTogether = v; }
  int Repeat() const { return s.Repeat; }
  void setRepeat(int v) { s.Repeat = v; }
  bool UnderlayNext() const { return s.UnderlayNext; }
  void setUnderlayNext(bool v) { s.UnderlayNext = v; }
  OleColor BackColor() const { return s.BackColor; }

  // A group header: this print of it is a repeat at the top of a new page or column.
  // A group footer: its header's latest print was a repeat.
  bool IsRepeating() const;

  // Events: Format before the section is laid out (handlers may change values, heights,
  // visibility and add controls); BeforePrint once it is placed on its page (the page number
  // is known); AfterPrint once it is on the page.
  std::function<void()> Format;
  std::function<void()> BeforePrint;
  std::function<void()> AfterPrint;

  const SectionState& state() const { return s; }
  void restoreState(const SectionState& st) { s = st; }

private:
  friend class Report;
  friend class LayoutEngine;
  Report* m_report;
  SectionType m_type;
  QString m_name;
  int m_groupLevel = 0;
  Section* m_partner = nullptr;
  ControlCollection m_controls;
  SectionState s;
  bool m_repeating = false;
};

} // namespace qx::report
