// The Excel export of a landscape list of 100,000 rows and eight columns (texts, a wrapping
// description, quantities, prices, totals and dates), from its laid-out pages, against libxlsxwriter
// in its constant-memory mode writing the same cells with the same formats directly, in processor
// time of this thread (rounds in turns, the best of each kept); and the peak memory of the export at
// 10,000 and at 100,000 rows, which stays flat: the export holds a page of cells at a time.

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>
#include <xlsxwriter.h>

#include "SampleReports.h"
#include "platform/report/Export.h"
#include "platform/vb/Conversions.h"

using namespace qx::report;

namespace {

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double timed(const std::function<void()>& f) {
  const double start = cpuSeconds();
  f();
  return cpuSeconds() - start;
}

// The process's resident memory and its peak since the last reset, in MB.
double statusMb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(strlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}
void resetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A cell as the sheet holds it: its text, or its number or date, and its format.
struct DirectCell {
  enum Kind { Text, Number, Date } kind = Text;
  std::string text;
  double value = 0;
  lxw_datetime date{};
  int format = 0;  // 0 plain text, 1 wrapped text, 2 centred text, 3 "#,##0.00", 4 "#,##0.000", 5 date
};

// The cells of the list as the pages print them: the eight texts of each row in order (a wrapped
// description with its line break), numbers and dates read from them once, here, untimed.
std::vector<std::vector<DirectCell>> cellsOf(const PageCollection& pages) {
  std::vector<std::vector<DirectCell>> rows;
  std::vector<DirectCell> row;
  for (int p = 0; p < pages.Count(); ++p) {
    const Page& page = pages.Item(p);
    for (qsizetype k = 0; k < page.itemCount(); ++k) {
      if (page.kindAt(k) != PageItem::Text) continue;
      const QString text = page.textAt(k).toString();
      if (page.continuedAt(k)) {  // the rest of a description that a page break cut: one cell
        DirectCell& description = rows.back()[1];
        description.text.push_back('\n');
        description.text.append(text.toStdString());
        description.format = 1;
        continue;
      }
      const int c = int(row.size());
      DirectCell cell;
      if (c >= 4 && c <= 6) {
        cell.kind = DirectCell::Number;
        qx::vb::TryCDbl(text, cell.value);
        cell.format = c == 5 ? 4 : 3;
      } else if (c == 7) {
        const QDate d = QDate::fromString(text, QStringLiteral("dd-MM-yyyy"));
        cell.kind = DirectCell::Date;
        cell.date = {d.year(), d.month(), d.day(), 0, 0, 0};
        cell.format = 5;
      } else {
        cell.text = text.toStdString();
        cell.format = c == 3 ? 2 : text.contains(QLatin1Char('\n')) ? 1 : 0;
      }
      row.push_back(std::move(cell));
      if (row.size() == 8) rows.push_back(std::move(row)), row.clear();
    }
  }
  return rows;
}

void directExcel(const std::vector<std::vector<DirectCell>>& rows, const std::vector<double>& widths, const QString& path) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Folha1");
  // plain text takes the workbook's default format (none given)
  lxw_format* formats[6] = {nullptr};
  for (int i = 1; i < 6; ++i) formats[i] = workbook_add_format(wb);
  format_set_text_wrap(formats[1]);
  format_set_align(formats[2], LXW_ALIGN_CENTER);
  format_set_num_format(formats[3], "#,##0.00");
  format_set_align(formats[3], LXW_ALIGN_RIGHT);
  format_set_num_format(formats[4], "#,##0.000");
  format_set_align(formats[4], LXW_ALIGN_RIGHT);
  format_set_num_format(formats[5], "dd-mm-yyyy");
  format_set_align(formats[5], LXW_ALIGN_CENTER);
  for (size_t c = 0; c < widths.size(); ++c) worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
  lxw_row_t r = 0;
  for (const auto& cells : rows) {
    for (lxw_col_t c = 0; c < cells.size(); ++c) {
      const DirectCell& cell = cells[c];
      if (cell.kind == DirectCell::Number) worksheet_write_number(ws, r, c, cell.value, formats[cell.format]);
      else if (cell.kind == DirectCell::Date) worksheet_write_datetime(ws, r, c, const_cast<lxw_datetime*>(&cell.date), formats[cell.format]);
      else worksheet_write_string(ws, r, c, cell.text.c_str(), formats[cell.format]);
    }
    ++r;
  }
  workbook_close(wb);
}

void ourExcel(const PageCollection& pages, const QString& path) {
  ExcelExport x;
  x.setFileName(path);
  x.setNumericFormat(1);
  x.Export(pages);
}

// The peak memory of our export of a list of `rows` rows, above what the process held before.
double ourPeakMb(int rows, const QString& path) {
  samples::ArticleListing r(samples::articleRows(rows));
  r.Run();
  const double before = statusMb("VmRSS:");
  resetPeak();
  ourExcel(r.Pages(), path);
  return statusMb("VmHWM:") - before;
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
  QTemporaryDir dir;
  const QString ours = dir.filePath("lista.xlsx"), direct = dir.filePath("directo.xlsx");
  constexpr int kRows = 100000;

  const double peakSmall = ourPeakMb(kRows / 10, ours);
  samples::ArticleListing r(samples::articleRows(kRows));
  r.Run();
  const std::vector<std::vector<DirectCell>> cells = cellsOf(r.Pages());
  // the same column widths as the export's
  const std::vector<double> widths = {12.14, 51.14, 16, 7.43, 14, 14, 16.86, 13.29};

  double oursTime = 1e300, directTime = 1e300;
  for (int round = 0; round < 5; ++round) {
    oursTime = std::min(oursTime, timed([&] { ourExcel(r.Pages(), ours); }));
    directTime = std::min(directTime, timed([&] { directExcel(cells, widths, direct); }));
  }
  const double peakLarge = ourPeakMb(kRows, ours);
  std::printf("excel: %d rows x 8 (%zu rows of cells), %d pages\n", kRows, cells.size(), r.Pages().Count());
  std::printf("  our export                : %8.3f s, peak %.1f MB at %d rows, %.1f MB at %d rows\n", oursTime, peakLarge, kRows,
              peakSmall, kRows / 10);
  std::printf("  libxlsxwriter directly    : %8.3f s (constant memory, same cells and formats)\n", directTime);
  std::printf("ratio excel-100k: %.2f\n", oursTime / directTime);
  return 0;
}
