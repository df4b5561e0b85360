#pragma once
// The banded report: named sections with their controls, a data control (a connection and the SQL
// text, or rows the caller supplies, or unbound values given in FetchData), page set-up in twips,
// the run with its events, and the finished pages.
//
// A report design is a class derived from Report (or a Report filled by its caller): it adds its
// sections and fixed controls, sets its event handlers, and the run does the rest (the class's
// constructor and destructor take the place of a report's Initialize and Terminate events):
//
//   DataInitialize                      once, before the first run
//   ReportStart                         at the start of each layout pass (see LayoutPass)
//   FetchData(eof)                      for the first record; eof true when there is none
//   NoData                              when there is no record
//   per section printed: Format, BeforePrint, AfterPrint
//     report header, then the page header (each page), then per record: the headers of the groups
//     that begin, the detail, FetchData for the next record, the footers of the groups that end;
//     the report footer; the page footer ends each page
//   ReportEnd                           at the end of each layout pass
//   PrintProgress(page)                 per page sent to a printer
//   Error(number, description)          when the engine meets an error (bad data source, missing column)
//
// A report whose values need the total page count (a page-count field that does not run, or any
// section handler) and that makes more than one page is laid out twice: the first pass counts the
// pages, the second one makes the pages kept, with PageCount() known from its start. Every control
// and section setting is put back as DataInitialize left it before the second pass; a handler that
// keeps running state of its own resets it in ReportStart.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/Pages.h"
#include "platform/report/Section.h"

class QWidget;
class QPrinter;

namespace qx::db {
class Connection;
class Recordset;
}

namespace qx::report {

class LayoutEngine;
struct ReportSnapshot;

// Margins of the page, in twips.
struct ReportPageSettings {
  double TopMargin = 1440, BottomMargin = 1440, LeftMargin = 1440, RightMargin = 1440;
};

// The report's printer: device name, orientation and paper. The paper is the device's default
// (A4 when there is no printer); PaperWidth and PaperHeight follow the orientation.
class ReportPrinter {
public:
  ReportPrinter();
  QString DeviceName() const { return m_device; }
  void setDeviceName(const QString& name);
  int Orientation() const { return m_orientation; }  // 1 portrait, 2 landscape
  void setOrientation(int o) { m_orientation = (o == 2) ? 2 : 1; }
  // Paper size in twips as the device gives it (portrait).
  void setPaperSize(double widthTwips, double heightTwips) { m_paperW = widthTwips; m_paperH = heightTwips; }
  double PaperWidth() const { return m_orientation == 2 ? m_paperH : m_paperW; }
  double PaperHeight() const { return m_orientation == 2 ? m_paperW : m_paperH; }
  int Copies() const { return m_copies; }
  void setCopies(int n) { m_copies = n < 1 ? 1 : n; }
  // When set, printing writes the pages to this PDF file instead of a device (also where no
  // printer is installed, as on a server or in the tests).
  QString OutputFileName() const { return m_outputFile; }
  void setOutputFileName(const QString& path) { m_outputFile = path; }

private:
  QString m_device;
  int m_orientation = 1;
  double m_paperW = 11906, m_paperH = 16838;
  int m_copies = 1;
  QString m_outputFile;
};

// Where the rows come from: a connection and SQL text (a Recordset opened at the run), or rows
// the caller supplies. Without either, the report is unbound: FetchData gives each record by
// setting the values of Fields() and clearing eof.
class ReportDataControl {
public:
  ReportDataControl();
  ~ReportDataControl();
  QString Name() const { return m_name; }
  void setName(const QString& n) { m_name = n; }

  // A connection the caller keeps open for the run (not closed by the report).
  void setConnection(qx::db::Connection* cn) { m_connection = cn; }
  qx::db::Connection* Connection() const { return m_connection; }
  // Or a connection string: the report opens a connection of its own at the run.
  QString ConnectionString() const { return m_connectionString; }
  void setConnectionString(const QString& s) { m_connectionString = s; }
  QString Source() const { return m_source; }
  // The SQL of the data (replaces rows the caller supplied).
  void setSource(const QString& sql) {
    m_source = sql;
    if (!sql.trimmed().isEmpty()) { m_hasRows = false; m_rows.clear(); }
  }
  // Rows the caller supplies, with their column names (replace an SQL source).
  void setRows(const QStringList& columns, const QList<QVariantList>& rows);
  bool hasRows() const { return m_hasRows; }
  bool isBound() const { return m_hasRows || !m_source.trimmed().isEmpty(); }

  // The recordset of the SQL source, open from the start of the run (nullptr before, and for
  // caller rows). It is left open after the run.
  qx::db::Recordset* Recordset() const { return m_recordset.get(); }
  // Opens the recordset of the SQL source now, so that the report's DataInitialize can read its
  // first record; the first layout pass then reads this recordset instead of running the SQL again.
  // Throws the data layer's Error (or ReportError without a connection).
  qx::db::Recordset* Open();
  // The columns of the data, and the value of a column in the current record (the last record
  // after the run). An unknown column throws ReportError (NotFound); no current record, DataError.
  QStringList FieldNames() const { return m_columns; }
  bool hasField(const QString& name) const;
  QVariant Value(const QString& name) const;

private:
  friend class LayoutEngine;
  friend class Report;
  QString m_name = QStringLiteral("DataControl1");
  qx::db::Connection* m_connection = nullptr;
  std::unique_ptr<qx::db::Connection> m_ownConnection;
  QString m_connectionString, m_source;
  bool m_hasRows = false;
  QStringList m_columns;
  QList<QVariantList> m_rows;
  std::unique_ptr<qx::db::Recordset> m_recordset;
  bool m_openedEarly = false;
  QVariantList m_current;
  bool m_hasCurrent = false;
  QHash<QString, int> m_index;  // lower-case name -> column
};

// Named values of the report's own (unbound fields): FetchData sets them, data fields bound to
// their names print them.
class ReportFields {
public:
  void Add(const QString& name);
  bool contains(const QString& name) const { return m_values.contains(name.toLower()); }
  QVariant Value(const QString& name) const;  // throws when the name was never added
  void setValue(const QString& name, const QVariant& v);
  int Count() const { return int(m_names.size()); }
  QStringList Names() const { return m_names; }

private:
  friend class Report;
  friend class LayoutEngine;
  QStringList m_names;
  QHash<QString, QVariant> m_values;
};

class SectionCollection {
public:
  int Count() const { return int(m_items.size()); }
  Section* Item(int index) const;            // 0-based, design order; throws when out of range
  Section* Item(const QString& name) const;  // case-insensitive; throws when absent
  Section* find(const QString& name) const;  // nullptr when absent
  Section* operator[](int i) const { return m_items[size_t(i)].get(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

private:
  friend class Report;
  std::vector<std::unique_ptr<Section>> m_items;
};

// How a value becomes the text of a data field: the runtime's Format with the field's OutputFormat
// ("#,##0.00", "dd-MM-yyyy" ...); an empty format gives the text CStr gives; null gives "".
QString formatValue(const QVariant& value, const QString& format);

class Report {
public:
  Report();
  virtual ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // ---- design
  // Adds a section: report header and footer, page header and footer and the detail once each.
  Section* addSection(SectionType type, const QString& name);
  // Adds a group as the innermost level so far: its header and its footer.
  std::pair<Section*, Section*> addGroup(const QString& headerName, const QString& footerName);
  SectionCollection& Sections() { return m_sections; }
  const SectionCollection& Sections() const { return m_sections; }
  Section* section(SectionType type) const;  // the first section of that type, or nullptr
  // Group headers, outermost first (index 0 is level 1).
  QList<Section*> groupHeaders() const;
  // A control by name in any section, or nullptr.
  Control* findControl(const QString& name) const;

  QString Caption() const { return m_caption; }
  void setCaption(const QString& c) { m_caption = c; }
  QString DocumentName() const { return m_documentName.isEmpty() ? m_caption : m_documentName; }
  void setDocumentName(const QString& n) { m_documentName = n; }
  // Width of the printed area in twips; 0 (the default) means the paper width less both margins.
  double PrintWidth() const;
  void setPrintWidth(double w) { m_printWidth = w; }
  ReportPageSettings& PageSettings() { return m_pageSettings; }
  const ReportPageSettings& PageSettings() const { return m_pageSettings; }
  ReportPrinter& Printer() { return m_printer; }
  const ReportPrinter& Printer() const { return m_printer; }
  ReportDataControl& DataControl() { return m_data; }
  const ReportDataControl& DataControl() const { return m_data; }
  ReportFields& Fields() { return m_fields; }
  TableOfContents& TOC() { return m_toc; }
  const TableOfContents& TOC() const { return m_toc; }

  // ---- run
  // Runs the report when it has not run yet (DataInitialize once, then the layout passes).
  void Run();
  // Lays the report out again from its data, every setting put back as DataInitialize left it
  // (DataInitialize is not raised again); after a change of paper or orientation, for instance.
  void Restart();
  bool HasRun() const { return m_hasRun; }
  bool IsRunning() const { return m_running; }
  // While the report is laid out: the page being filled (1-based) and the number of pages: so far
  // in the first pass, the total in the second.
  int PageNumber() const { return m_pageNumber; }
  int PageCount() const { return m_pageCount; }
  int LayoutPass() const { return m_pass; }
  // The finished pages (during the run: the pages completed so far).
  PageCollection& Pages() { return m_pages; }
  const PageCollection& Pages() const { return m_pages; }

  // Prints the finished pages (running the report first when needed) on the report's printer, or
  // into Printer().OutputFileName(); with `showDialog`, the print dialog first (cancel prints
  // nothing). Raises PrintProgress per page. Failures raise Error and return false.
  bool PrintReport(bool showDialog, QWidget* parent = nullptr);

  // ---- events
  std::function<void()> DataInitialize;
  std::function<void()> ReportStart;
  std::function<void()> ReportEnd;
  std::function<void()> NoData;
  std::function<void(bool& eof)> FetchData;
  std::function<void(long number, const QString& description)> Error;
  std::function<void(int page)> PrintProgress;

  // Raises the Error event (used by the engine; a handler's exception never escapes it).
  void raiseError(long number, const QString& description);
  QString uniqueControlName(const QString& prefix);

private:
  friend class LayoutEngine;
  friend class ControlCollection;
  friend class Control;
  void layoutPasses();

  SectionCollection m_sections;
  QString m_caption, m_documentName;
  double m_printWidth = 0;
  ReportPageSettings m_pageSettings;
  ReportPrinter m_printer;
  ReportDataControl m_data;
  ReportFields m_fields;
  TableOfContents m_toc;
  PageCollection m_pages;
  bool m_hasRun = false, m_running = false, m_initialized = false;
  int m_pageNumber = 0, m_pageCount = 0, m_pass = 0;
  QHash<QString, int> m_nameCounters;
  std::unique_ptr<ReportSnapshot> m_snapshot;
};

// Prints a list of pages (a viewer's pages without their report). Same rules as PrintReport.
bool printPages(const PageCollection& pages, ReportPrinter& printer, const QString& documentName, bool showDialog,
                QWidget* parent = nullptr, const std::function<void(int)>& progress = {});

// The print dialog the engine shows; tests put a scripted one in its place. Returns false on cancel.
using PrintDialogHook = std::function<bool(QPrinter& printer, QWidget* parent)>;
void setPrintDialogHook(PrintDialogHook hook);

} // namespace qx::report
