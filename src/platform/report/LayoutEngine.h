#pragma once
// One layout pass of a report: reads the records, raises the events in a banded engine's order and
// fills the report's pages. Internal to the engine.

#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/report/Report.h"
#include "platform/vb/Format.h"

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
  // Where a data field reads its value: a column of the data, or a value of the report's own
  // fields by its lower-case name. Found again only when the field's name changes.
  struct FieldRef {
    QString name;         // the DataField it was found for
    int column = -1;
    QString key;
    bool resolved = false;
  };
  // What the engine keeps of a control between the records: where its value comes from, its
  // output format read once, and the styles of the items it makes.
  struct ControlCache {
    Control* control = nullptr;
    FieldRef field;
    qx::vb::FormatMask mask;
    bool maskRead = false;
    enum Role { TextRole, BoxRole, MarkRole, CaptionRole, LineRole, PictureRole, BarcodeRole, Roles };
    ItemStyle style[Roles];
    quint32 styleIndex[Roles] = {};
    bool styleKnown[Roles] = {};
  };
  struct SectionCache {
    std::vector<ControlCache> controls;
    ItemStyle back;
    quint32 backIndex = 0;
    bool backKnown = false;
  };
  // An item of a section before it is placed on its page, in section coordinates.
  struct Piece {
    PageItem::Kind kind = PageItem::Text;
    QRectF rect;
    quint32 style = 0;
    QStringList lines;       // Text
    double lineHeight = 0;   // Text
    int angle = 0;           // Text
    QLineF ends;             // Line
    QImage image;            // Image
    std::shared_ptr<const BarcodeSpec> barcode;  // Barcode
    Control* pageCount = nullptr;  // Text: the total page count's field, whose text comes at the end
    bool continued = false;        // Text: the lines after a page break cut the text
  };
  // A text of the total page count placed while the total is not known yet.
  struct OpenCount {
    int page = 0;
    qsizetype item = 0;
    Control* control = nullptr;
    qsizetype lines = 0;
  };
  using Pieces = std::vector<Piece>;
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
    FieldRef field;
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
  int breakLevel(const Record& prev, const Record& next);

  // sections
  Formatted format(Section* s, const Record& rec);
  void bind(Section* s, const Record& rec);
  QVariant summaryValue(Control* c);
  QVariant pageCountValue(Control* c) const;
  void refreshPageFields(Section* s);
  void measure(Formatted& f);
  Pieces render(const Formatted& f);
  SectionCache& cacheOf(Section* s);
  QString formatted(ControlCache& cc, const QVariant& value);
  QVariant lookup(const Record& rec, FieldRef& ref, const QString& field, bool* found = nullptr) const;
  quint32 styleOf(ControlCache& cc, ControlCache::Role role, const ItemStyle& style);
  void invoke(const std::function<void()>& handler);

  // placing
  enum class Flow { Full, Column };
  void place(Formatted& f, Flow flow);
  void emitItems(const Pieces& items, double dx, double dy);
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
  std::vector<FieldRef> m_summaryFields;  // parallel to m_summaryControls
  QHash<Section*, SectionCache> m_sectionCache;
  std::shared_ptr<StyleTable> m_styles;
  QString m_joined;  // lines of a text joined for its page
  int m_controlCount = -1;
  QHash<Control*, Acc> m_acc;
  bool m_usesPageCount = false;
  bool m_hasHandlers = false;
  // Without handlers the page count's texts are left open and filled in at the end, so that one
  // pass does; with handlers a first pass only counts the pages past the first one (its pages are
  // not kept), and makes no items for them.
  bool m_onePass = false;
  bool m_dry = false;
  std::vector<OpenCount> m_openCounts;
  bool m_countsOpenFailed = false;  // an open text was cut or left out: the totals need a pass
  bool m_countsFilled = false;
  bool fillPageCounts(int total);
};

} // namespace qx::report
