/*
 * Lays a report's rows out on pages in one pass. run() reads one row ahead, opens and closes
 * groups where their field changes, and sends sections through format() and place(). format()
 * binds values, calls the Format handler and measures; place() chooses page and column, cuts what
 * is too tall, and hands the result of render() to emitItems() for the open page. The vertical
 * position, the open groups and the running totals are shared between these steps, so their order
 * matters. With m_trial set, the formatting steps measure rows ahead and leave the totals alone.
 * dependsOnPageCount() has its answer only after run().
 */
#include "platform/report/LayoutEngine.h"

#include <QLocale>
#include <QPartialOrdering>
#include <algorithm>
#include <cmath>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/report/TextLayout.h"
#include "platform/vb/Conversions.h"

namespace qx::report {

namespace {
// Slack for comparing positions, so rounding in sums of heights moves nothing to another page:
// with the bottom at 14500, a section ending at 14500.4 still fits.
constexpr double kEps = 0.5;

// Null and invalid count as one value, equal to each other and different from anything else, so a
// run of null keys forms a single group. Types that QVariant cannot order are compared by their
// text.
bool sameValue(const QVariant& a, const QVariant& b) {
  const bool an = !a.isValid() || a.isNull();
  const bool bn = !b.isValid() || b.isNull();
  if (an || bn) return an == bn;
  const QPartialOrdering o = QVariant::compare(a, b);
  if (o == QPartialOrdering::Equivalent) return true;
  if (o == QPartialOrdering::Unordered) return a.toString() == b.toString();
  return false;
}

// Tells whether a value can take part in sums and numeric comparisons, and gives the number in d.
// Dates, times and byte arrays are refused although some might convert, so they keep their own
// ordering. Read d only after a true result.
bool isNumberLike(const QVariant& v, double& d) {
  if (!v.isValid() || v.isNull()) return false;
  switch (v.typeId()) {
    case QMetaType::QString: {
      const QString t = v.toString().trimmed();
      // Text such as "&H10" stays text here, whatever IsNumeric would answer for it.
      if (t.isEmpty() || t.startsWith(QLatin1Char('&')) || !qx::vb::IsNumeric(t)) return false;
      d = qx::vb::CDbl(t);
      return true;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
    case QMetaType::QByteArray: return false;
    // True counts as -1, as in Visual Basic, so the sum over three ticked rows is -3.
    case QMetaType::Bool: d = v.toBool() ? -1 : 0; return true;
    default: {
      bool ok = false;
      d = v.toDouble(&ok);
      return ok;
    }
  }
}

// Numbers are tried first, even when they arrive as text: "9" comes before "10" here, while a text
// comparison would put "10" first. Only when one side is not a number does the ordering of
// QVariant decide, and then the text.
bool lessThan(const QVariant& a, const QVariant& b) {
  double da = 0, db = 0;
  if (isNumberLike(a, da) && isNumberLike(b, db)) return da < db;
  const QPartialOrdering o = QVariant::compare(a, b);
  if (o == QPartialOrdering::Less) return true;
  if (o == QPartialOrdering::Unordered) return a.toString() < b.toString();
  return false;
}

// Whole results become integers, so 12.0 is handed on as 12 and 12.5 stays a double. The limit
// lies just under 2^53, up to which a double holds every whole number exactly, and keeps the cast
// within range.
QVariant numberResult(double d) {
  if (d == std::floor(d) && std::fabs(d) < 9e15) return QVariant(qlonglong(d));
  return QVariant(d);
}
} // namespace

// Passes count from 1; the known page count is read only from the second pass on.
LayoutEngine::LayoutEngine(Report& report, int pass, int knownPageCount)
    : r(report), m_pass(pass), m_knownPageCount(knownPageCount), dc(report.m_data) {}

LayoutEngine::~LayoutEngine() = default;

// True when the pages just made may differ from those of a pass that knows the total: handlers
// could have acted on the count, or printed totals were not filled in afterwards.
bool LayoutEngine::dependsOnPageCount() const { return m_hasHandlers || (m_usesPageCount && !m_countsFilled); }

// Event handlers for sections and the report go through here, so an exception from one becomes a
// call to raiseError instead of unwinding through a half-built page. An unset handler does
// nothing.
void LayoutEngine::invoke(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const ReportError& e) {
    r.raiseError(e.Number, e.Description);
  } catch (const qx::db::Error& e) {
    r.raiseError(e.Number, e.Description);
  } catch (const std::exception& e) {
    r.raiseError(0, QString::fromLocal8Bit(e.what()));
  }
}

// ------------------------------------------------------------------------------------ data

void LayoutEngine::openData() {
  // Finds the column names, from rows held in memory if there are some, otherwise from the
  // recordset, and indexes them for lookup(). Must come before the first fetchNext(), as readRow()
  // sizes each row by m_columns.
  m_bound = dc.isBound();
  dc.m_hasCurrent = false;
  dc.m_current.clear();
  m_columns.clear();
  if (dc.m_hasRows) {
    m_columns = dc.m_columns;
  } else if (m_bound) {
    try {
      const bool open = dc.m_recordset && dc.m_recordset->State() == qx::db::adStateOpen;
      if (open && (m_pass > 1 || dc.m_openedEarly)) {
        // the second pass reads the rows the first one opened, the first one those opened for
        // DataInitialize
      } else {
        dc.Open();
      }
      dc.m_openedEarly = false;
      for (const auto& c : dc.m_recordset->Columns()) m_columns << c.name;
    } catch (const qx::db::Error& e) {
      // Without a recordset readRow() returns false, so after a failed open the report goes on as
      // one with no rows.
      dc.m_recordset.reset();
      r.raiseError(e.Number, e.Description);
    } catch (const ReportError& e) {
      dc.m_recordset.reset();
      r.raiseError(e.Number, e.Description);
    }
  }
  dc.m_columns = m_columns;
  m_colIndex.clear();
  // Names are matched without regard to case, and the first of two equal names wins: with columns
  // "Id" and "ID", both spellings lead to the first.
  for (int i = 0; i < m_columns.size(); ++i)
    if (!m_colIndex.contains(m_columns[i].toLower())) m_colIndex.insert(m_columns[i].toLower(), i);
  dc.m_index = m_colIndex;
}

// Reads a row by its zero-based index and leaves m_index and the current row as they are, which
// lets measureAhead() look forward freely. False means there is no such row or that reading it
// failed.
bool LayoutEngine::readRow(long index, Record& out) {
  out = Record();
  if (index < 0) return false;
  if (dc.m_hasRows) {
    if (index >= dc.m_rows.size()) return false;
    // A row shorter than the column list is filled up with nulls, so a column index found by name
    // can be used on it.
    out.values = dc.m_rows.at(index);
    while (out.values.size() < m_columns.size()) out.values.append(QVariant());
    out.valid = true;
    return true;
  }
  qx::db::Recordset* rs = dc.m_recordset.get();
  if (!rs) return false;
  try {
    // Rows are fetched in blocks until the wanted one is there; with full blocks of 256, index 300
    // takes two calls. A call that brings nothing before the end is reached leaves the loop, which
    // would otherwise never finish.
    while (index >= rs->FetchedCount() && !rs->AllFetched())
      if (rs->FetchMore(256) == 0 && !rs->AllFetched()) break;
    if (index >= rs->FetchedCount()) return false;
    out.values.reserve(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c) out.values.append(rs->ValueAt(index, c));
  } catch (const qx::db::Error& e) {
    r.raiseError(e.Number, e.Description);
    return false;
  }
  out.valid = true;
  return true;
}

// Makes the row visible to handlers that read the report's data directly. A trial must not do
// this, since the real layout has not come that far.
void LayoutEngine::setDataCurrent(const Record& rec, long index) {
  if (m_trial) return;
  dc.m_current = rec.values;
  dc.m_hasCurrent = true;
  if (qx::db::Recordset* rs = dc.m_recordset.get()) {
    try {
      // The recordset counts from 1 and index from 0, so row index 4 belongs at position 5: from 4
      // one step forward does it, at 5 nothing is needed, and from elsewhere it jumps. A failed
      // move is ignored because the values have already been copied to m_current.
      if (rs->AbsolutePosition() == index) rs->MoveNext();
      else if (rs->AbsolutePosition() != index + 1) rs->setAbsolutePosition(index + 1);
    } catch (const qx::db::Error&) {
    }
  }
}

// Fetches the next row into m_next and leaves m_cur alone, so run() can compare the two. m_index
// moves on only when there is a row.
bool LayoutEngine::fetchNext() {
  const long nextIndex = m_index + 1;
  Record rec;
  // Starts as true, so an unbound report with no FetchData handler ends at once; such a handler
  // has to clear it for each row it supplies.
  bool eof = true;
  if (m_bound) {
    eof = !readRow(nextIndex, rec);
    if (!eof) setDataCurrent(rec, nextIndex);
  }
  if (r.FetchData) {
    try {
      r.FetchData(eof);
    } catch (const ReportError& e) {
      r.raiseError(e.Number, e.Description);
    } catch (const qx::db::Error& e) {
      r.raiseError(e.Number, e.Description);
    } catch (const std::exception& e) {
      r.raiseError(0, QString::fromLocal8Bit(e.what()));
    }
  }
  // A bound report needs a row that was really read: the handler may end the data early, but
  // clearing the flag past the last row does not prolong it.
  if (m_bound) {
    if (eof || !rec.valid) return false;
  } else {
    if (eof) return false;
    // The field values are copied into the record because the handler overwrites them for the
    // following row, while the group footers still have to print this one.
    rec.fields = r.m_fields.m_values;
    rec.valid = true;
  }
  m_next = rec;
  m_index = nextIndex;
  return true;
}

QVariant LayoutEngine::lookup(const Record& rec, const QString& field, bool* found) const {
  // A throwaway reference, so this form resolves the name on each call; code that runs per row
  // passes one it keeps.
  FieldRef ref;
  return lookup(rec, ref, field, found);
}

// Looks in the data columns first, then in the fields stored with the record, then in the report's
// live fields. The name is resolved once and kept in ref until another name is asked for, which
// holds only as long as m_colIndex is not rebuilt.
QVariant LayoutEngine::lookup(const Record& rec, FieldRef& ref, const QString& field, bool* found) const {
  if (!ref.resolved || ref.name != field) {
    ref.name = field;
    ref.key = field.trimmed().toLower();
    ref.column = m_colIndex.value(ref.key, -1);
    ref.resolved = true;
  }
  if (ref.column >= 0) {
    if (found) *found = true;
    // A known column missing from a short record still counts as found and gives null, so it is
    // not reported as an unknown field.
    return ref.column < rec.values.size() ? rec.values.at(ref.column) : QVariant();
  }
  const auto f = rec.fields.constFind(ref.key);
  if (f != rec.fields.constEnd()) {
    if (found) *found = true;
    return f.value();
  }
  // Bound records carry no fields of their own, so values that handlers put in the report's fields
  // are found only here.
  const auto v = r.m_fields.m_values.constFind(ref.key);
  if (v != r.m_fields.m_values.constEnd()) {
    if (found) *found = true;
    return v.value();
  }
  if (found) *found = false;
  return {};
}

// Gives the outermost group whose field differs, counted from 1, or one more than the number of
// groups when nothing changed. With three groups and a change in the second it returns 2: groups 3
// and 2 close, then 2 and 3 start again, even if the value of the third stayed the same.
int LayoutEngine::breakLevel(const Record& prev, const Record& next) {
  for (int l = 0; l < m_groups.size(); ++l) {
    Group& g = m_groups[l];
    const QString& df = g.header->state().DataField;
    // A group without a field never breaks by itself; it closes only with a group outside it or at
    // the end of the data.
    if (df.trimmed().isEmpty()) continue;
    if (!sameValue(lookup(prev, g.field, df), lookup(next, g.field, df))) return l + 1;
  }
  return int(m_groups.size()) + 1;
}

// ------------------------------------------------------------------------------------ summaries

void LayoutEngine::collectSummaries() {
  // Lists the fields that need totals, so accumulate() does not walk through every control for
  // each row. The count of all controls is kept to notice when handlers have added or removed
  // some.
  int count = 0;
  m_summaryControls.clear();
  m_summaryFields.clear();
  for (const auto& s : r.m_sections)
    for (const auto& c : s->Controls()) {
      ++count;
      if (c->Kind() != ControlKind::Field) continue;
      const int t = c->state().SummaryType;
      if (t >= SummaryGrandTotal && t <= SummarySubTotal && !c->DataField().trimmed().isEmpty())
        m_summaryControls << c.get();
      // Only the total number of pages is unknown while pages are being made; the running forms
      // follow from the current page number.
      if (t == SummaryPageCount && c->state().SummaryRunning == RunningNone) m_usesPageCount = true;
    }
  m_controlCount = count;
  // Runs parallel to m_summaryControls: entry i caches the column lookup of control i, so the two
  // must be rebuilt together.
  m_summaryFields.resize(size_t(m_summaryControls.size()));
}

// Called twice for each row. Group and grand totals are added before the detail is formatted, so a
// running total printed in it includes its own row; page totals are added once it is known on
// which page the detail landed.
void LayoutEngine::accumulate(const Record& rec, bool pageTotals) {
  if (m_trial) return;
  int count = 0;
  for (const auto& s : r.m_sections) count += s->Controls().Count();
  if (count != m_controlCount) collectSummaries();
  for (qsizetype i = 0; i < m_summaryControls.size(); ++i) {
    Control* c = m_summaryControls[i];
    const ControlState& st = c->state();
    if ((st.SummaryType == SummaryPageTotal) != pageTotals) continue;
    const QVariant v = lookup(rec, m_summaryFields[size_t(i)], st.DataField);
    // Nulls count for nothing, not even for FuncCount.
    if (!v.isValid() || v.isNull()) continue;
    Acc& a = m_acc[c];
    // Counts non-null values of whatever type, while numeric counts only those that enter the sum.
    // For 10, "x" and null the count is 2, the sum 10 and the average 10 / 1.
    ++a.count;
    double d = 0;
    const bool numeric = isNumberLike(v, d);
    if (numeric) {
      a.sum += d;
      ++a.numeric;
    }
    // the distinct values and the extremes only for the functions that show them
    const int func = st.SummaryFunc;
    if (func == FuncDistinctSum || func == FuncDistinctAvg || func == FuncDistinctCount) {
      // Seventeen digits are enough to tell any two doubles apart, and they give the number 5 and
      // the text "5" the same key, so the two count as one distinct value.
      const QString key = numeric ? QString::number(d, 'g', 17) : v.toString();
      if (!a.distinct.contains(key)) {
        a.distinct.insert(key);
        if (numeric) a.dsum += d;
      }
    } else if (func == FuncMin) {
      if (!a.min.isValid() || lessThan(v, a.min)) a.min = v;
    } else if (func == FuncMax) {
      if (!a.max.isValid() || lessThan(a.max, v)) a.max = v;
    }
  }
}

// Starts the totals of one group again, found by the name of its header. startGroup() calls it
// before the header is formatted and before the first row is added, so a sum shown in that header
// reads 0.
void LayoutEngine::resetAccumulators(Section* header) {
  if (m_trial) return;
  for (Control* c : m_summaryControls) {
    const ControlState& st = c->state();
    // A total running over the whole report survives every group and page.
    if (st.SummaryRunning == RunningAll) continue;
    const bool subTotal = st.SummaryType == SummarySubTotal ||
                          (st.SummaryType == SummaryGrandTotal && st.SummaryRunning == RunningGroup);
    if (!subTotal) continue;
    if (st.SummaryGroup.trimmed().compare(header->Name(), Qt::CaseInsensitive) == 0) m_acc.remove(c);
  }
}

// Called as a page begins, after the footer of the page before has printed its totals and before
// the new header is formatted.
void LayoutEngine::resetPageAccumulators() {
  if (m_trial) return;
  for (Control* c : m_summaryControls)
    if (c->state().SummaryType == SummaryPageTotal && c->state().SummaryRunning != RunningAll) m_acc.remove(c);
}

QVariant LayoutEngine::summaryValue(Control* c) {
  // A control that has gathered nothing gets an empty accumulator without an entry being made:
  // sums and counts then give 0, averages and extremes give null, which prints as blank.
  const Acc a = m_acc.value(c);
  switch (c->state().SummaryFunc) {
    case FuncAvg: return a.numeric ? QVariant(a.sum / a.numeric) : QVariant();
    case FuncCount: return QVariant(qlonglong(a.count));
    case FuncMin: return a.min;
    case FuncMax: return a.max;
    case FuncDistinctSum: return numberResult(a.dsum);
    case FuncDistinctAvg: return a.distinct.isEmpty() ? QVariant() : QVariant(a.dsum / a.distinct.size());
    case FuncDistinctCount: return QVariant(qlonglong(a.distinct.size()));
    case FuncSum:
    default: return numberResult(a.sum);
  }
}

// Without running, this is the page total: the known one in a later pass, but in the first only
// the number of the current page. Within a group it counts from the page where the group started,
// so page 7 of a group begun on page 5 gives 3. A group that is closed or not found falls back to
// the plain page number.
QVariant LayoutEngine::pageCountValue(Control* c) const {
  const ControlState& st = c->state();
  if (st.SummaryRunning == RunningNone) return QVariant(qlonglong(r.m_pageCount));
  if (st.SummaryRunning == RunningGroup) {
    for (const Group& g : m_groups)
      if (g.header->Name().compare(st.SummaryGroup.trimmed(), Qt::CaseInsensitive) == 0 && g.open)
        return QVariant(qlonglong(r.m_pageNumber - g.startPage + 1));
  }
  return QVariant(qlonglong(r.m_pageNumber));
}

// ------------------------------------------------------------------------------------ sections

LayoutEngine::SectionCache& LayoutEngine::cacheOf(Section* s) {
  // Keeps one cache entry per control, in the order of the section's controls, which render()
  // relies on. The comparison runs on each call because a handler may have changed the controls
  // since the last one.
  SectionCache& sc = m_sectionCache[s];
  const ControlCollection& controls = s->Controls();
  bool same = sc.controls.size() == size_t(controls.Count());
  for (int i = 0; same && i < controls.Count(); ++i) same = sc.controls[size_t(i)].control == controls[i];
  if (!same) {
    // controls added or removed by a handler: keep what is known of those that stay
    std::vector<ControlCache> next(size_t(controls.Count()));
    for (int i = 0; i < controls.Count(); ++i) {
      next[size_t(i)].control = controls[i];
      for (ControlCache& old : sc.controls)
        if (old.control == controls[i]) {
          // Moving the old entry over keeps its resolved column, parsed mask and style indexes.
          next[size_t(i)] = std::move(old);
          break;
        }
    }
    sc.controls = std::move(next);
  }
  return sc;
}

QString LayoutEngine::formatted(ControlCache& cc, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  const QString& mask = cc.control->state().OutputFormat;
  // The mask is parsed again only when its text differs from the last one, so a handler may change
  // OutputFormat from row to row.
  if (!cc.maskRead || cc.mask.text() != mask) {
    cc.mask = qx::vb::FormatMask(mask);
    cc.maskRead = true;
  }
  return cc.mask.format(value);
}

// Fills the data fields and check boxes before the Format handler runs, so what the handler writes
// into them takes precedence.
void LayoutEngine::bind(Section* s, const Record& rec) {
  SectionCache& sc = cacheOf(s);
  for (size_t i = 0; i < sc.controls.size(); ++i) {
    ControlCache& cc = sc.controls[i];
    Control* c = cc.control;
    const ControlKind k = c->Kind();
    if (k != ControlKind::Field && k != ControlKind::CheckBox) continue;
    const ControlState& st = c->state();
    if (k == ControlKind::Field && st.SummaryType >= SummaryGrandTotal && st.SummaryType <= SummarySubTotal &&
        !st.DataField.trimmed().isEmpty()) {
      // Totals show what has been gathered so far; a footer prints the finished sum because it is
      // formatted after the last row of its group was added.
      c->setValue(summaryValue(c));
      c->setText(formatted(cc, st.Value));
    } else if (k == ControlKind::Field && st.SummaryType == SummaryPageCount) {
      c->setValue(pageCountValue(c));
      c->setText(formatted(cc, st.Value));
    } else if (!st.DataField.isEmpty()) {
      bool found = false;
      const QVariant v = lookup(rec, cc.field, st.DataField, &found);
      // An unknown field is reported once per name, and only where it would show: not for hidden
      // controls, in trials or in later passes. The control still receives null and prints blank.
      if (!found && !m_trial && m_pass == 1 && st.Visible && !m_missingReported.contains(st.DataField.toLower())) {
        m_missingReported.insert(st.DataField.toLower());
        r.raiseError(ReportError::DataError,
                     QStringLiteral("O campo \"%1\" não existe nos dados do relatório.").arg(st.DataField));
      }
      c->setValue(v);
      if (k == ControlKind::Field) c->setText(formatted(cc, v));
    }
  }
}

// Page numbers written by bind() can be out of date by the time the section is placed: one
// formatted on page 3 may land on page 4. This is therefore called just before BeforePrint, when
// the page has been chosen.
void LayoutEngine::refreshPageFields(Section* s) {
  SectionCache& sc = cacheOf(s);
  for (ControlCache& cc : sc.controls) {
    Control* c = cc.control;
    if (c->Kind() != ControlKind::Field || c->state().SummaryType != SummaryPageCount) continue;
    c->setValue(pageCountValue(c));
    c->setText(formatted(cc, c->state().Value));
  }
}

// The handler runs between binding and measuring, so text it changes is measured as it will print,
// and hiding the section there saves the measuring. Callers must check visible, as a hidden
// section has no height.
LayoutEngine::Formatted LayoutEngine::format(Section* s, const Record& rec) {
  Formatted f;
  f.section = s;
  bind(s, rec);
  invoke(s->Format);
  f.visible = s->Visible();
  if (f.visible) measure(f);
  return f;
}

// Works out the rectangle of each visible control within the section, lets fields and labels grow,
// moves down what lies beneath, and ends with the section's own height. The order of the controls
// is kept for render().
void LayoutEngine::measure(Formatted& f) {
  Section* s = f.section;
  struct Growth {
    double origBottom, delta, left, right;
  };
  QList<Growth> growths;
  f.laid.clear();
  f.breaks.clear();
  for (const auto& cp : s->Controls()) {
    Control* c = cp.get();
    const ControlState& st = c->state();
    if (!st.Visible) continue;
    if (c->Kind() == ControlKind::PageBreak) {
      if (st.Enabled) f.breaks << st.Top;
      continue;
    }
    Laid l{c, QRectF(st.Left, st.Top, st.Width, st.Height), {}, {}};
    if (c->Kind() == ControlKind::Line) {
      // A line may be drawn from right to left or upwards; its rectangle always runs from the
      // smaller coordinates to the larger.
      l.rect = QRectF(QPointF(qMin(st.X1, st.X2), qMin(st.Y1, st.Y2)), QPointF(qMax(st.X1, st.X2), qMax(st.Y1, st.Y2)));
    } else if (c->Kind() == ControlKind::Field || c->Kind() == ControlKind::Label) {
      l.text = c->Kind() == ControlKind::Field ? st.Text : st.Caption;
      if (c->Kind() == ControlKind::Label && st.AutoSize) {
        const QStringList lines = wrapText(l.text, st.font, 0, false);
        double w = 0;
        for (const QString& line : lines) w = qMax(w, textWidth(line, st.font));
        // An auto-sized label only gets larger; the designed size remains the minimum.
        l.rect.setWidth(qMax(st.Width, w + 30));
        l.rect.setHeight(qMax(st.Height, lines.size() * textLineHeight(st.font)));
        l.lines = lines;
      } else if (c->Kind() == ControlKind::Field && st.CanGrow && st.Angle == 0) {
        l.lines = wrapText(l.text, st.font, st.Width, st.WordWrap);
        const double need = l.lines.size() * textLineHeight(st.font);
        // Growth is noted by the designed bottom edge and the extra height. A field 240 high that
        // needs three lines of 240 grows by 480; an empty one keeps its height.
        if (need > st.Height + kEps && !l.text.isEmpty()) {
          growths.append({st.Top + st.Height, need - st.Height, st.Left, st.Left + st.Width});
          l.rect.setHeight(need);
        }
      }
    }
    f.laid.append(l);
  }
  // Controls under a grown control move down with it.
  double bottom = 0;
  if (!growths.isEmpty()) {
    for (Laid& l : f.laid) {
      double shift = 0;
      // The largest growth above counts, not the sum: two fields side by side that grow by 200 and
      // 300 move what is under them by 300. Rectangles still have their designed top here, so the
      // comparison does not depend on the order of the controls.
      for (const Growth& g : growths)
        if (l.rect.top() >= g.origBottom - kEps) shift = qMax(shift, g.delta);
      if (shift > 0) {
        if (l.control->Kind() == ControlKind::Line) l.rect.translate(0, shift);
        else l.rect.translate(0, shift);
      }
    }
    for (double& b : f.breaks) {
      double shift = 0;
      for (const Growth& g : growths)
        if (b >= g.origBottom - kEps) shift = qMax(shift, g.delta);
      b += shift;
    }
  }
  for (const Laid& l : f.laid) bottom = qMax(bottom, l.rect.bottom());
  f.height = s->Height();
  // Only a section that may grow follows its controls down. The grown mark also decides in place()
  // whether the section may be cut across pages.
  if (s->CanGrow() && bottom > f.height + kEps) {
    f.height = bottom;
    f.grown = true;
  }
  // place() takes the first break beyond its current offset, which is the nearest one only in a
  // sorted list.
  std::sort(f.breaks.begin(), f.breaks.end());
}

// Most rows print a control in the same style as the row before, so the last style of each role is
// compared first and the shared table is asked only after a change. Roles keep apart the styles
// that one control needs at the same time, such as its box and its text.
quint32 LayoutEngine::styleOf(ControlCache& cc, ControlCache::Role role, const ItemStyle& style) {
  if (!cc.styleKnown[role] || !(cc.style[role] == style)) {
    cc.style[role] = style;
    cc.styleIndex[role] = m_styles->intern(style);
    cc.styleKnown[role] = true;
  }
  return cc.styleIndex[role];
}

// Turns the measured section into pieces to draw, with the section's own corner as the origin.
// BeforePrint has run since measuring, so text, colours and visibility are read afresh. Pieces are
// drawn in list order: the background first, then for each control its box under its content.
LayoutEngine::Pieces LayoutEngine::render(const Formatted& f) {
  Pieces items;
  Section* s = f.section;
  SectionCache& sc = cacheOf(s);
  items.reserve(f.laid.size() + 1);
  if (s->state().BackStyle == 1) {
    ItemStyle bg;
    bg.filled = true;
    bg.fill = s->BackColor();
    if (!sc.backKnown || !(sc.back == bg)) {
      sc.back = bg;
      sc.backIndex = m_styles->intern(bg);
      sc.backKnown = true;
    }
    Piece p;
    p.kind = PageItem::Box;
    p.rect = QRectF(0, 0, (columnWidth() > 0 ? columnWidth() : r.PrintWidth()), f.height);
    p.style = sc.backIndex;
    items.push_back(std::move(p));
  }
  // the measured controls come in the order of the section's controls
  qsizetype next = 0;
  for (ControlCache& cc : sc.controls) {
    Control* c = cc.control;
    const ControlState& st = c->state();
    if (!st.Visible || c->Kind() == ControlKind::PageBreak) continue;
    const Laid* l = nullptr;
    // Both lists normally advance together and next finds the control at once. If a handler
    // changed what is visible, the list is searched, and a control shown only after measuring uses
    // its designed rectangle.
    if (next < f.laid.size() && f.laid[next].control == c) l = &f.laid[next++];
    else
      for (const Laid& other : f.laid)
        if (other.control == c) l = &other;
    const QRectF rect = l ? l->rect : QRectF(st.Left, st.Top, st.Width, st.Height);
    const bool boxed = c->Kind() != ControlKind::Line;
    if (boxed && (st.BackStyle == 1 || st.border.any()) && c->Kind() != ControlKind::Barcode) {
      ItemStyle box;
      box.filled = st.BackStyle == 1;
      box.fill = st.BackColor;
      box.border = st.border;
      box.source = st.Name;
      Piece p;
      p.kind = PageItem::Box;
      p.rect = rect;
      p.style = styleOf(cc, ControlCache::BoxRole, box);
      items.push_back(std::move(p));
    }
    switch (c->Kind()) {
      case ControlKind::Label:
      case ControlKind::Field: {
        const QString& text = c->Kind() == ControlKind::Field ? st.Text : st.Caption;
        if (text.isEmpty()) {
          // a total that shows nothing so far might show something at the end
          if (m_onePass && c->Kind() == ControlKind::Field && st.SummaryType == SummaryPageCount && st.SummaryRunning == RunningNone)
            m_countsOpenFailed = true;
          break;
        }
        const FontMeasure& fm = FontMeasure::of(st.font);
        ItemStyle ts;
        ts.font = st.font;
        ts.color = st.ForeColor;
        ts.align = st.Alignment;
        ts.valign = st.VerticalAlignment;
        ts.angle = c->Kind() == ControlKind::Label ? st.Angle : 0;
        if (c->Kind() == ControlKind::Field) ts.format = st.OutputFormat;
        ts.source = st.Name;
        Piece p;
        p.kind = PageItem::Text;
        p.rect = rect;
        p.angle = ts.angle;
        p.lineHeight = fm.lineHeight();
        p.style = styleOf(cc, ControlCache::TextRole, ts);
        // Remembers which texts show the total, so that fillPageCounts() can replace them once the
        // last page is done.
        if (m_onePass && c->Kind() == ControlKind::Field && st.SummaryType == SummaryPageCount && st.SummaryRunning == RunningNone)
          p.pageCount = c;
        // The measured lines are reused while the text is the same. Text changed in BeforePrint is
        // wrapped again into the rectangle already measured, because the section no longer grows
        // at this point.
        if (l && l->text == text && !l->lines.isEmpty()) p.lines = l->lines;
        else if (p.angle != 0) p.lines = fm.wrap(text, 0, false);
        else p.lines = fm.wrap(text, rect.width(), st.WordWrap);
        items.push_back(std::move(p));
        break;
      }
      case ControlKind::CheckBox: {
        // The box is at most 195 on a side and centred vertically: in a control 300 high it starts
        // 52.5 below the top, in one 150 high it fills the height.
        const double box = qMin(rect.height(), 195.0);
        const double top = rect.top() + (rect.height() - box) / 2;
        ItemStyle frame;
        frame.filled = true;
        frame.fill = kWhite;
        frame.border.TopStyle = frame.border.BottomStyle = frame.border.LeftStyle = frame.border.RightStyle = 1;
        frame.border.TopColor = frame.border.BottomColor = frame.border.LeftColor = frame.border.RightColor = st.ForeColor;
        frame.source = st.Name;
        double dv = 0;
        // Any number other than zero ticks the box, so both -1 and 1 do; null and text that is not
        // a number leave it unticked.
        const bool checked = st.Value.typeId() == QMetaType::Bool ? st.Value.toBool()
                                                                    : (isNumberLike(st.Value, dv) && dv != 0);
        frame.check = checked ? 2 : 1;
        Piece b;
        b.kind = PageItem::Box;
        b.rect = QRectF(rect.left() + 15, top, box, box);
        b.style = styleOf(cc, ControlCache::BoxRole, frame);
        const QRectF boxRect = b.rect;
        items.push_back(std::move(b));
        if (checked) {
          ItemStyle mark;
          mark.weight = 20;
          mark.color = st.ForeColor;
          mark.source = st.Name;
          const quint32 markStyle = styleOf(cc, ControlCache::MarkRole, mark);
          Piece a;
          a.kind = PageItem::Line;
          a.ends = QLineF(boxRect.left() + box * 0.2, top + box * 0.5, boxRect.left() + box * 0.42, top + box * 0.78);
          a.rect = QRectF(a.ends.p1(), a.ends.p2());
          a.style = markStyle;
          Piece z;
          z.kind = PageItem::Line;
          z.ends = QLineF(a.ends.x2(), a.ends.y2(), boxRect.left() + box * 0.82, top + box * 0.22);
          // The second stroke of the tick rises to the right, so its end has the smaller y and
          // gives the top of the rectangle.
          z.rect = QRectF(QPointF(z.ends.x1(), z.ends.y2()), QPointF(z.ends.x2(), z.ends.y1()));
          z.style = markStyle;
          items.push_back(std::move(a));
          items.push_back(std::move(z));
        }
        if (!st.Caption.isEmpty()) {
          const FontMeasure& fm = FontMeasure::of(st.font);
          ItemStyle ts;
          ts.font = st.font;
          ts.color = st.ForeColor;
          ts.align = st.Alignment;
          ts.valign = 1;
          ts.source = st.Name;
          Piece t;
          t.kind = PageItem::Text;
          // The caption gets what is left beside the box, and a control too narrow for both gives
          // it a width of 0 instead of a negative one.
          t.rect = QRectF(rect.left() + box + 75, rect.top(), qMax(0.0, rect.width() - box - 75), rect.height());
          t.lineHeight = fm.lineHeight();
          t.lines = fm.wrap(st.Caption, t.rect.width(), st.WordWrap);
          t.style = styleOf(cc, ControlCache::CaptionRole, ts);
          items.push_back(std::move(t));
        }
        break;
      }
      case ControlKind::Image: {
        if (st.Picture.isNull()) break;
        ItemStyle ps;
        ps.sizeMode = st.SizeMode;
        ps.pictureAlignment = st.PictureAlignment;
        ps.source = st.Name;
        Piece p;
        p.kind = PageItem::Image;
        p.rect = rect;
        p.image = st.Picture;
        p.style = styleOf(cc, ControlCache::PictureRole, ps);
        items.push_back(std::move(p));
        break;
      }
      case ControlKind::Line: {
        if (st.LineStyle == 0) break;
        ItemStyle ls;
        // Even a weight of zero draws a line one screen pixel thick.
        ls.weight = qMax(1.0, st.LineWeight) * kTwipsPerScreenPixel;
        ls.color = st.LineColor;
        ls.lineStyle = st.LineStyle;
        ls.source = st.Name;
        Piece p;
        p.kind = PageItem::Line;
        p.ends = QLineF(st.X1, st.Y1, st.X2, st.Y2);
        p.rect = rect;
        p.style = styleOf(cc, ControlCache::LineRole, ls);
        items.push_back(std::move(p));
        break;
      }
      case ControlKind::Barcode: {
        ItemStyle bs;
        bs.source = st.Name;
        Piece p;
        p.kind = PageItem::Barcode;
        p.rect = rect;
        p.barcode = std::make_shared<const BarcodeSpec>(st.barcode);
        p.style = styleOf(cc, ControlCache::BarcodeRole, bs);
        items.push_back(std::move(p));
        break;
      }
      case ControlKind::PageBreak: break;
    }
  }
  return items;
}

// ------------------------------------------------------------------------------------ pages

double LayoutEngine::columnWidth() const {
  // The gaps are taken off before dividing: a print width of 9000 with three columns and a spacing
  // of 300 gives (9000 - 600) / 3 = 2800.
  const double pw = r.PrintWidth();
  if (m_ncol <= 1 || !m_detail) return pw;
  const double sp = m_detail->ColumnSpacing();
  return qMax(0.0, (pw - sp * (m_ncol - 1)) / m_ncol);
}

// With columns of 2800 and gaps of 300, column index 2 starts 6200 to the right of the margin.
double LayoutEngine::columnLeft() const {
  const double left = r.m_pageSettings.LeftMargin;
  if (!m_inColumns) return left;
  return left + m_col * (columnWidth() + (m_detail ? m_detail->ColumnSpacing() : 0));
}

// True until place() has put a section on the page. The page header and repeated group headers do
// not count, which lets a section that fits on no page stay where it is instead of asking for new
// pages without end.
bool LayoutEngine::atTop() const { return !m_placedOnPage; }

// Moves pieces from section coordinates to the page by dx and dy and adds them in order.
void LayoutEngine::emitItems(const Pieces& items, double dx, double dy) {
  for (const Piece& it : items) {
    const QRectF rect = it.rect.translated(dx, dy);
    switch (it.kind) {
      case PageItem::Text:
        if (it.lines.size() == 1) {
          m_page.addText(rect, it.style, it.lines.front(), false, it.continued);
        } else {
          m_joined = it.lines.join(QLatin1Char('\n'));
          // No lines at all and a single empty line would both give an empty string; the flag
          // tells the page which of them it is.
          m_page.addText(rect, it.style, m_joined, it.lines.isEmpty(), it.continued);
        }
        // The open page is not in the collection yet, so the present count is the index it will
        // get, and the text just added is its last item.
        if (it.pageCount) m_openCounts.push_back({r.m_pages.Count(), m_page.itemCount() - 1, it.pageCount, it.lines.size()});
        break;
      case PageItem::Line: m_page.addLine(rect, it.style, it.ends.translated(dx, dy)); break;
      case PageItem::Box: m_page.addBox(rect, it.style); break;
      case PageItem::Image: m_page.addImage(rect, it.style, it.image); break;
      case PageItem::Barcode: m_page.addBarcode(rect, it.style, *it.barcode); break;
    }
  }
}

void LayoutEngine::beginPage() {
  const ReportPrinter& pr = r.m_printer;
  // room for as much as the page before held
  const qsizetype items = m_page.itemCount(), text = m_page.textLength();
  m_page = Page(pr.PaperWidth(), pr.PaperHeight());
  m_page.setStyles(m_styles);
  m_page.reserve(items + 8, text + 64);
  m_pageOpen = true;
  // Set before any header is formatted, because headers may show the page number.
  r.m_pageNumber = r.m_pages.Count() + 1;
  r.m_toc.setCurrentPage(r.m_pages.Count());
  r.m_pageCount = m_pass > 1 ? m_knownPageCount : r.m_pageNumber;
  m_y = r.m_pageSettings.TopMargin;
  // The page footer's height is held back from the start: paper 16000 high with a bottom margin of
  // 1000 and a footer of 500 leaves room down to 14500.
  m_bottom = pr.PaperHeight() - r.m_pageSettings.BottomMargin - ((m_pf && m_pf->Visible()) ? m_pf->Height() : 0);
  m_placedOnPage = false;
  m_inColumns = false;
  m_col = 0;
  // a first pass with handlers keeps none of its pages once there are two of them
  m_dry = m_pass == 1 && m_hasHandlers && r.m_pages.Count() >= 1;
  resetPageAccumulators();
  const bool first = r.m_pages.Count() == 0;
  // The report header comes above the page header, and only on the first page. It goes through
  // place(), so after it the page no longer counts as empty.
  if (first && m_rh) {
    Formatted f = format(m_rh, m_cur);
    if (f.visible) place(f, Flow::Full);
  }
  if (m_ph) {
    Formatted f = format(m_ph, m_cur);
    if (f.visible) {
      refreshPageFields(m_ph);
      invoke(m_ph->BeforePrint);
      if (!m_dry) emitItems(render(f), r.m_pageSettings.LeftMargin, m_y);
      m_y += f.height;
      invoke(m_ph->AfterPrint);
    }
  }
  m_contentTop = m_y;
  m_bandTop = m_rowTop = m_bandBottom = m_y;
  for (Group& g : m_groups)
    if (g.open) {
      const int rep = g.header->Repeat();
      // Headers of open groups are only marked here. Whether they print depends on the section
      // that comes next, which emitRepeats() gets to know.
      if (rep == RepeatOnPage || rep == RepeatAll || rep == RepeatOnPageNoDetail) g.pendingPage = true;
    }
}

// Prints the page footer upwards from the bottom margin and stores the page. A second call without
// a new page does nothing.
void LayoutEngine::endPage() {
  if (!m_pageOpen) return;
  if (m_pf) {
    Formatted f = format(m_pf, m_cur);
    if (f.visible) {
      const double top = r.m_printer.PaperHeight() - r.m_pageSettings.BottomMargin - f.height;
      refreshPageFields(m_pf);
      invoke(m_pf->BeforePrint);
      if (!m_dry) emitItems(render(f), r.m_pageSettings.LeftMargin, top);
      invoke(m_pf->AfterPrint);
    }
  }
  m_page.squeeze();
  // Pages are added even when nothing was drawn on them, since page numbers and the total come
  // from the number of pages stored.
  r.m_pages.Add(m_page);
  m_pageOpen = false;
}

void LayoutEngine::newPage() {
  endPage();
  beginPage();
}

// Moves to the next free column, or to a new page if there is none. After a new page m_inColumns
// is false, so the caller has to start the columns again before it places anything in them.
void LayoutEngine::nextColumn() {
  if (!m_inColumns || !m_detail) {
    newPage();
    return;
  }
  // Across the page, a full row is followed by one that begins beneath its tallest cell; whether
  // that row still fits is checked by place().
  if (m_detail->ColumnDirection() == AcrossDown) {
    ++m_col;
    if (m_col >= m_ncol) {
      m_col = 0;
      m_rowTop = m_bandBottom;
      m_y = m_rowTop;
    }
    return;
  }
  if (m_col < m_ncol - 1) {
    ++m_col;
    m_y = m_bandTop;
    for (Group& g : m_groups)
      if (g.open && g.header->ColumnLayout()) {
        const int rep = g.header->Repeat();
        if (rep == RepeatOnColumn || rep == RepeatAll) g.pendingColumn = true;
      }
  } else {
    newPage();
  }
}

// Ends the columns before a section of full width and continues below all of them: with columns
// ending at 5000 and 4200 it goes on at 5000. When filling across, column 0 means the row was just
// completed, so its new top is already free.
void LayoutEngine::flushColumns() {
  if (!m_inColumns) return;
  double y = m_y;
  if (m_detail && m_detail->ColumnDirection() == AcrossDown) y = (m_col == 0) ? m_rowTop : m_bandBottom;
  else y = qMax(m_y, m_bandBottom);
  m_y = y;
  m_inColumns = false;
  m_col = 0;
  m_bandTop = m_rowTop = m_bandBottom = m_y;
}

// Prints the group headers still owed to this page or column, outermost first. A following detail
// or group header calls for them, a group footer only under RepeatOnPageNoDetail, other sections
// not at all; what is not printed stays marked for the next section.
void LayoutEngine::emitRepeats(Section* next) {
  if (m_groups.isEmpty()) return;
  const SectionType t = next->Type();
  for (Group& g : m_groups) {
    if (!g.open || !(g.pendingPage || g.pendingColumn)) continue;
    if (g.header == next) {
      // the group's own header is about to print at the top (it broke the page itself)
      g.pendingPage = g.pendingColumn = false;
      continue;
    }
    bool print = false;
    if (t == SectionType::Detail || t == SectionType::GroupHeader) print = true;
    else if (t == SectionType::GroupFooter) print = g.header->Repeat() == RepeatOnPageNoDetail;
    if (print) printRepeat(g);
  }
}

// The marks are cleared first, so a header that its handler hides counts as done. m_placedOnPage
// is left alone: a page holding nothing but repeated headers is still at its top.
void LayoutEngine::printRepeat(Group& g) {
  g.pendingPage = g.pendingColumn = false;
  g.header->m_repeating = true;
  Formatted f = format(g.header, m_cur);
  if (!f.visible) return;
  const Flow flow = (m_ncol > 1 && g.header->ColumnLayout()) ? Flow::Column : Flow::Full;
  const double x = (flow == Flow::Column && m_inColumns) ? columnLeft() : r.m_pageSettings.LeftMargin;
  const bool across = flow == Flow::Column && m_inColumns && m_detail->ColumnDirection() == AcrossDown;
  // When filling across, the repeated header takes up a cell in the current row, like a detail.
  const double y = across ? m_rowTop : m_y;
  refreshPageFields(g.header);
  invoke(g.header->BeforePrint);
  if (!m_dry) emitItems(render(f), x, y);
  if (!g.header->UnderlayNext()) {
    if (across) {
      m_bandBottom = qMax(m_bandBottom, y + f.height);
      ++m_col;
      if (m_col >= m_ncol) { m_col = 0; m_rowTop = m_bandBottom; m_y = m_rowTop; }
    } else {
      m_y += f.height;
      m_bandBottom = qMax(m_bandBottom, m_y);
    }
  }
  invoke(g.header->AfterPrint);
}

// Puts a formatted section on paper. Breaks come first, then repeated headers because they use up
// room, then the check whether the section fits, and only then BeforePrint and the drawing. A
// section in columns is never cut; one of full width may be.
void LayoutEngine::place(Formatted& f, Flow flow) {
  Section* s = f.section;
  if (flow == Flow::Column && m_ncol <= 1) flow = Flow::Full;
  // A section across the full width has to start beneath every column already filled, while the
  // first one in columns sets the band at the current height.
  if (flow == Flow::Full) flushColumns();
  else if (!m_inColumns) {
    m_inColumns = true;
    m_col = 0;
    m_bandTop = m_rowTop = m_bandBottom = m_y;
  }
  // A break after the previous section waits until another one arrives, so the report does not end
  // with an empty page.
  if (m_breakPending) {
    m_breakPending = false;
    if (!atTop()) newPage();
  }
  if ((s->NewPage() & BreakBefore) && !atTop()) newPage();
  if (flow == Flow::Column && (s->NewColumn() & BreakBefore) && m_placedOnPage) nextColumn();
  emitRepeats(s);
  if (flow == Flow::Column && m_inColumns == false) {  // a page began: columns start again
    m_inColumns = true;
    m_col = 0;
    m_bandTop = m_rowTop = m_bandBottom = m_y;
  }

  const bool across = flow == Flow::Column && m_detail && m_detail->ColumnDirection() == AcrossDown;
  auto top = [&] { return across ? m_rowTop : m_y; };
  const double h = f.height;
  if (top() + h > m_bottom + kEps) {
    if (flow == Flow::Column) {
      const bool columnTop = across ? false : (m_y <= m_bandTop + kEps);
      // Moving on helps only if the section is not already first on an empty page; there it stays
      // and runs over, since the next page would offer no more room.
      if (!columnTop || m_placedOnPage) {
        if (across) newPage();
        else nextColumn();
        if (!m_inColumns) {
          m_inColumns = true;
          m_col = 0;
          m_bandTop = m_rowTop = m_bandBottom = m_y;
        }
        emitRepeats(s);
      }
    } else {
      // A grown section that need not stay together starts here and is cut in the loop below;
      // others move to a new page whole, unless they are already at the top.
      const bool split = f.grown && !s->KeepTogether();
      if (!split && !atTop()) {
        newPage();
        emitRepeats(s);
      }
    }
  }

  refreshPageFields(s);
  invoke(s->BeforePrint);
  // Where the pages are not kept, the items are made only when they decide where a section is cut.
  Pieces items;
  if (!m_dry || (flow == Flow::Full && (f.grown || !f.breaks.isEmpty()))) items = render(f);

  if (flow == Flow::Column) {
    const double x = columnLeft();
    const double y = top();
    if (!m_dry) emitItems(items, x, y);
    if (!s->UnderlayNext()) {
      if (across) {
        m_bandBottom = qMax(m_bandBottom, y + h);
        ++m_col;
        if (m_col >= m_ncol) { m_col = 0; m_rowTop = m_bandBottom; m_y = m_rowTop; }
      } else {
        m_y += h;
        m_bandBottom = qMax(m_bandBottom, m_y);
      }
    }
  } else {
    const double x = r.m_pageSettings.LeftMargin;
    const double startY = m_y;
    double offset = 0, rest = h;  // rest: where the section ends, with what the cuts moved down
    int parts = 0;
    // Each round puts the slice from offset to cut on the current page. A grown section 1000 high
    // with 600 left prints 0 to 600 here, and the remaining 400 after the next page begins.
    for (;;) {
      double end = rest;
      bool forced = false;
      for (double b : f.breaks)
        if (b > offset + kEps && b < rest - kEps) { end = b; forced = true; break; }
      const double avail = m_bottom - m_y;
      const bool fits = end - offset <= avail + kEps;
      // Keeping together gives way at the top of a page, where no other page would offer more
      // room.
      const bool splittable = f.grown && (!s->KeepTogether() || atTop());
      double cut = end;
      if (!fits && splittable && avail > kEps) cut = offset + avail;
      else if (!fits && !atTop()) {
        newPage();
        emitRepeats(s);
        continue;
      }
      // Items above the cut go on this page; a text that crosses it is split between its lines,
      // anything else that crosses it moves to the next part.
      Pieces part, later;
      for (Piece& it : items) {
        const double itTop = it.rect.top();
        const double itBottom = it.rect.bottom();
        // When the slice reaches its intended end, whatever starts above that end belongs to it,
        // even if it hangs over.
        if (cut >= end - kEps && itTop < end - kEps) {
          part.push_back(std::move(it));
        } else if (cut >= end - kEps && it.kind == PageItem::Line && itBottom - itTop < kEps && itTop <= end + kEps) {
          part.push_back(std::move(it));
        } else if (itBottom <= cut + kEps) {
          part.push_back(std::move(it));
        } else if (itTop >= cut - kEps) {
          later.push_back(std::move(it));
        } else if (it.kind == PageItem::Text && it.angle == 0 && it.lines.size() > 1) {
          const double lh = it.lineHeight;
          // Counts the whole lines above the cut: with lines of 240, 500 left keeps two. The slack
          // lets exactly 480 hold two as well, despite rounding.
          int n = qMax(0, int(std::floor((cut - itTop + kEps) / lh)));
          // at the top of a page at least one line stays, or the text would move on for ever
          if (n == 0 && atTop() && itTop <= offset + kEps) n = 1;
          // A page total spread over two items cannot be replaced in one place later, so filling
          // it in afterwards is given up.
          if (it.pageCount) {
            m_countsOpenFailed = true;
            it.pageCount = nullptr;
          }
          if (n > 0) {
            Piece head = it;
            head.lines = it.lines.mid(0, n);
            head.rect.setHeight(n * lh);
            part.push_back(std::move(head));
          }
          Piece tail = std::move(it);
          tail.lines = tail.lines.mid(n);
          tail.continued = n > 0 || tail.continued;
          // The remaining lines start at the cut, which becomes the top of the next slice, and
          // keep room for at least one line.
          tail.rect = QRectF(tail.rect.left(), cut, tail.rect.width(), qMax(lh, itBottom - itTop - n * lh));
          if (!tail.lines.isEmpty()) later.push_back(std::move(tail));
        } else if (atTop() && itTop <= offset + kEps) {
          part.push_back(std::move(it));  // taller than a page: it stays at the top of this one
        } else {
          // A piece that cannot be divided moves down whole, so that it starts at the top of the
          // next slice.
          const double d = cut - itTop;
          it.rect.translate(0, d);
          it.ends.translate(0, d);
          later.push_back(std::move(it));
        }
      }
      // What moves on keeps its height: a text whose lines go to the next page starts at its
      // top, so the rest of the section is at least as tall as the lowest of them there.
      for (const Piece& it : later) rest = qMax(rest, it.rect.bottom());
      // Taking off the offset puts the start of the slice at the current height: with offset 600
      // and height 1500, a piece at 650 lands at 1550.
      if (!m_dry) emitItems(part, x, m_y - offset);
      m_y += cut - offset;
      m_placedOnPage = true;
      items = std::move(later);
      offset = cut;
      if (offset >= rest - kEps) break;
      // the headers repeated on the new page come before what the section carries there
      newPage();
      emitRepeats(s);
      ++parts;
      (void)forced;
    }
    if (s->UnderlayNext() && parts == 0) m_y = startY;
  }
  m_placedOnPage = true;
  // By now the page of the detail is settled, so its values enter the right page total, before
  // AfterPrint can read it.
  if (s == m_detail) accumulate(m_cur, true);
  invoke(s->AfterPrint);
  if (s->NewPage() & BreakAfter) m_breakPending = true;
  if (flow == Flow::Column && (s->NewColumn() & BreakAfter)) nextColumn();
}

// ------------------------------------------------------------------------------------ groups

void LayoutEngine::startGroup(int level) {
  Group& g = m_groups[level - 1];
  g.open = true;
  g.pendingPage = g.pendingColumn = false;
  g.startPage = r.m_pageNumber;
  resetAccumulators(g.header);
  Section* h = g.header;
  h->m_repeating = false;
  // Keeping together needs rows that can be read ahead, hence only bound data. At the top of a
  // page there is nothing to gain from moving.
  if (!m_trial && h->GrpKeepTogether() > GroupKeepNone && m_bound && !atTop()) {
    const double need = measureAhead(level, h->GrpKeepTogether() == GroupKeepFirstDetail);
    const bool columnar = m_ncol > 1 && h->ColumnLayout() && m_inColumns;
    const double topY = (columnar && m_detail->ColumnDirection() == AcrossDown) ? m_rowTop : m_y;
    // A group taller than a whole page also starts on a new one and then flows on as usual.
    if (topY + need > m_bottom + kEps) {
      if (columnar) nextColumn();
      else newPage();
    }
  }
  Formatted f = format(h, m_cur);
  if (f.visible) place(f, (m_ncol > 1 && h->ColumnLayout()) ? Flow::Column : Flow::Full);
}

void LayoutEngine::endGroups(int fromLevel) {
  // Closes groups from the innermost outwards. The footers still print from m_cur, the last row of
  // the group, because run() takes over the next row only after this.
  for (int l = int(m_groups.size()); l >= fromLevel && l >= 1; --l) {
    Group& g = m_groups[l - 1];
    if (!g.open) continue;
    Section* ft = g.footer;
    if (ft) {
      Formatted f = format(ft, m_cur);
      if (f.visible) place(f, (m_ncol > 1 && ft->ColumnLayout()) ? Flow::Column : Flow::Full);
    }
    // Closed only after its footer: if the footer starts a page, the group still counts as open
    // there and its header can repeat.
    g.open = false;
    g.pendingPage = g.pendingColumn = false;
  }
}

double LayoutEngine::measureAhead(int level, bool firstDetailOnly) {
  // Adds up the heights of a group by formatting its sections without placing them, up to its end
  // or to the first detail. A header of 500, three details of 300 and a footer of 400 give 1800.
  if (!m_bound || m_trial) return 0;
  // Everything a Format handler may change is put back afterwards.
  std::vector<std::pair<Section*, SectionState>> sections;
  std::vector<std::pair<Control*, ControlState>> controls;
  for (const auto& s : r.m_sections) {
    sections.emplace_back(s.get(), s->state());
    for (const auto& c : s->Controls()) controls.emplace_back(c.get(), c->state());
  }
  QList<bool> repeating;
  for (const Group& g : m_groups) repeating << g.header->m_repeating;
  const auto fieldsBefore = r.m_fields.m_values;

  // Keeps the row visible to handlers, the totals and the list of missing fields unchanged. Format
  // handlers do run, which is why the states are stored above.
  m_trial = true;
  double total = 0;
  auto add = [&](Section* s, const Record& rec) {
    if (!s) return;
    Formatted f = format(s, rec);
    if (f.visible) total += f.height;
  };
  Record cur = m_cur;
  long idx = m_index;
  for (int l = level; l <= m_groups.size(); ++l) add(m_groups[l - 1].header, cur);
  add(m_detail, cur);
  if (!firstDetailOnly) {
    for (;;) {
      Record nxt;
      // A copy of the index is advanced, so fetchNext() later continues from where it was.
      const bool more = readRow(idx + 1, nxt);
      // The end of the data closes every group, as a change at level 1 does. Footers outside the
      // measured group are left out by the limit in the loop below.
      const int b = more ? breakLevel(cur, nxt) : 1;
      for (int l = int(m_groups.size()); l >= qMax(b, level); --l) add(m_groups[l - 1].footer, cur);
      if (!more || b <= level) break;
      cur = nxt;
      ++idx;
      for (int l = b; l <= m_groups.size(); ++l) add(m_groups[l - 1].header, cur);
      add(m_detail, cur);
    }
  }
  m_trial = false;

  for (auto& [s, st] : sections) s->restoreState(st);
  for (auto& [c, st] : controls) c->restoreState(st);
  for (int i = 0; i < m_groups.size(); ++i) m_groups[i].header->m_repeating = repeating[i];
  r.m_fields.m_values = fieldsBefore;
  return total;
}

// ------------------------------------------------------------------------------------ run

void LayoutEngine::run() {
  // Runs once through the whole report. The styles must exist before the first page, the columns
  // before the first row, and the first row before the first page header, which may show its
  // values.
  m_rh = r.section(SectionType::ReportHeader);
  m_ph = r.section(SectionType::PageHeader);
  m_detail = r.section(SectionType::Detail);
  m_pf = r.section(SectionType::PageFooter);
  m_rf = r.section(SectionType::ReportFooter);
  m_groups.clear();
  for (Section* h : r.groupHeaders()) {
    Group g;
    g.header = h;
    g.footer = h->GroupPartner();
    h->m_repeating = false;
    m_groups << g;
  }
  m_ncol = m_detail ? qMax(1, m_detail->ColumnCount()) : 1;
  // Section handlers can react to page numbers in ways that cannot be followed here, so their
  // presence rules out filling in the total afterwards.
  for (const auto& s : r.m_sections)
    if (s->Format || s->BeforePrint || s->AfterPrint) m_hasHandlers = true;
  m_onePass = m_pass == 1 && !m_hasHandlers;

  m_styles = std::make_shared<StyleTable>();
  r.m_pageNumber = 0;
  r.m_pageCount = m_pass > 1 ? m_knownPageCount : 0;
  invoke(r.ReportStart);
  openData();
  collectSummaries();

  m_index = -1;
  const bool any = fetchNext();
  if (any) {
    m_cur = m_next;
  } else {
    // Without rows the report still gets a page with its headers and footers.
    invoke(r.NoData);
  }
  beginPage();
  if (any) {
    // The first row opens every group, whatever its values.
    for (int l = 1; l <= m_groups.size(); ++l) startGroup(l);
    for (;;) {
      accumulate(m_cur, false);
      if (m_detail) {
        Formatted f = format(m_detail, m_cur);
        // A detail that is hidden never gets to place(), so its page totals are added here
        // instead.
        if (f.visible) place(f, Flow::Column);
        else accumulate(m_cur, true);
      }
      // The next row must be known before the groups are closed. While the footers print, the
      // report's data therefore already stands on the next row, and only m_cur still holds the old
      // one.
      const bool more = fetchNext();
      const int b = more ? breakLevel(m_cur, m_next) : 1;
      endGroups(b);
      if (!more) break;
      m_cur = m_next;
      for (int l = b; l <= m_groups.size(); ++l) startGroup(l);
    }
  }
  if (m_rf) {
    Formatted f = format(m_rf, m_cur);
    if (f.visible) place(f, Flow::Full);
  }
  if (m_breakPending && !atTop()) {
    // a break after the last section starts no empty page
    m_breakPending = false;
  }
  endPage();
  r.m_pageCount = r.m_pages.Count();
  // If this succeeds, no further pass is needed for the sake of the total.
  if (m_onePass && m_usesPageCount) m_countsFilled = fillPageCounts(r.m_pageCount);
  invoke(r.ReportEnd);
}

bool LayoutEngine::fillPageCounts(int total) {
  // Some total was split, or printed nothing and so left no item to replace.
  if (m_countsOpenFailed) return false;
  // The texts of the total, checked first: each must take the lines of the text it replaces where
  // its field may grow, or the pages would not be those a pass knowing the total makes.
  std::vector<QString> texts;
  texts.reserve(m_openCounts.size());
  for (const OpenCount& o : m_openCounts) {
    const ControlState& st = o.control->state();
    const QString text = formatValue(qlonglong(total), st.OutputFormat);
    if (text.isEmpty()) return false;
    const FontMeasure& fm = FontMeasure::of(st.font);
    const QStringList lines = fm.wrap(text, st.Width, st.WordWrap);
    if (st.CanGrow && lines.size() != o.lines) {
      const double lh = fm.lineHeight();
      // A different number of lines matters only if it changes the height: with lines of 240 in a
      // field 500 high, one or two both fit, but three need 720 and would have moved what follows.
      if (double(lines.size()) * lh > st.Height + kEps || double(o.lines) * lh > st.Height + kEps) return false;
    }
    texts.push_back(lines.join(QLatin1Char('\n')));
  }
  // Texts are replaced only after all of them have passed, so a refusal leaves the pages as they
  // were.
  for (size_t i = 0; i < m_openCounts.size(); ++i) {
    const OpenCount& o = m_openCounts[i];
    r.m_pages.Item(o.page).replaceText(o.item, texts[i]);
  }
  return true;
}

} // namespace qx::report
