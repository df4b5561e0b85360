#pragma once
// One layout pass of a report: reads the records, raises the events in a banded engine's order and
// fills the report's pages. Internal to the engine.

#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>
#include <memory>

#include "platform/report/Report.h"

namespace qx::report {

class LayoutEngine {
public:
  LayoutEngine(Report& r, int pass, int knownPageCount);
  ~LayoutEngine();
  void run();
  // After the pass: whether what was laid out depends on the total page count.
  bool dependsOnPageCount() const;

private:
  struct Record {
    QVariantList values;
    QHash<QString, QVariant> fields;  // unbound values, lower-case names
    bool valid = false;
  };
  struct Laid {
    Control* control;
    QRectF rect;          // section-relative
    QStringList lines;    // wrapped text as measured
    QString text;         // the text the lines were made from
  };
  struct Formatted {
    Section* section = nullptr;
    bool visible = false;
    double height = 0;
    bool grown = false;
    QList<Laid> laid;
    QList<double> breaks;  // tops of the enabled page-break controls
  };
  struct Acc {
    double sum = 0, dsum = 0;
    long count = 0, numeric = 0;
    QVariant min, max;
    QSet<QString> distinct;
  };
  struct Group {
    Section* header = nullptr;
    Section* footer = nullptr;
    bool open = false;
    bool pendingPage = false, pendingColumn = false;
    int startPage = 0;
    QVariant value;
  };

  // data
  void openData();
  bool readRow(long index, Record& out);
  bool fetchNext();  // raises FetchData; fills m_next; false at the end
  void setDataCurrent(const Record& rec, long index);
  QVariant lookup(const Record& rec, const QString& field, bool* found = nullptr) const;
  int breakLevel(const Record& prev, const Record& next) const;

  // sections
  Formatted format(Section* s, const Record& rec);
  void bind(Section* s, const Record& rec);
  QVariant summaryValue(Control* c);
  QVariant pageCountValue(Control* c) const;
  void refreshPageFields(Section* s);
  void measure(Formatted& f);
  QList<PageItem> render(const Formatted& f);
  void invoke(const std::function<void()>& handler);

  // placing
  enum class Flow { Full, Column };
  void place(Formatted& f, Flow flow);
  void emitItems(const QList<PageItem>& items, double dx, double dy);
  void beginPage();
  void endPage();
  void newPage();
  void nextColumn();
  void flushColumns();
  bool atTop() const;
  double columnLeft() const;
  double columnWidth() const;
  void emitRepeats(Section* next);
  void printRepeat(Group& g);

  // groups and summaries
  void startGroup(int level);
  void endGroups(int fromLevel);
  double measureAhead(int level, bool firstDetailOnly);
  void collectSummaries();
  void accumulate(const Record& rec, bool pageTotals);
  void resetAccumulators(Section* groupHeader);
  void resetPageAccumulators();

  Report& r;
  int m_pass;
  int m_knownPageCount;
  bool m_trial = false;

  // data
  ReportDataControl& dc;
  bool m_bound = false;
  QStringList m_columns;
  QHash<QString, int> m_colIndex;
  std::unique_ptr<qx::db::Connection> m_ownConnection;
  long m_index = -1;       // index of the record in m_cur
  Record m_cur, m_next;
  bool m_end = false;
  QSet<QString> m_missingReported;

  // sections
  Section* m_rh = nullptr;
  Section* m_ph = nullptr;
  Section* m_detail = nullptr;
  Section* m_pf = nullptr;
  Section* m_rf = nullptr;
  QList<Group> m_groups;  // index 0 is level 1

  // page
  Page m_page;
  bool m_pageOpen = false;
  bool m_breakPending = false;
  double m_y = 0, m_contentTop = 0, m_bottom = 0;
  bool m_placedOnPage = false;  // a body section was placed since the page (or column) began

  // columns
  int m_ncol = 1;
  int m_col = 0;
  double m_bandTop = 0, m_bandBottom = 0, m_rowTop = 0;
  bool m_inColumns = false;

  // summaries
  QList<Control*> m_summaryControls;
  int m_controlCount = -1;
  QHash<Control*, Acc> m_acc;
  bool m_usesPageCount = false;
  bool m_hasHandlers = false;
};

} // namespace qx::report
