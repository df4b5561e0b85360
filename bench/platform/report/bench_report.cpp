// The report engine against references measured in the same run, in processor time of this thread
// (best of several runs, so that what else the machine runs weighs little):
//
// - a 10,000-row sales listing with two group levels, group totals, a grand total and "page N of
//   M": laying out every page, and writing the PDF, each against the bare loop that fetches the
//   same rows and formats their texts; the PDF also against a minimal QPdfWriter loop drawing the
//   same texts at the same places (the floor), in time and in file size;
// - the same listing with two section handlers (one changes the detail's height, one writes the
//   page count into a label): laying out every page against the bare loop;
// - a landscape list of 100,000 rows and eight columns: the memory its laid-out pages hold per
//   1,000 pages (its Excel export is measured by bench_excel).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include "SampleReports.h"
#include "platform/report/Export.h"
#include "platform/report/TextLayout.h"

using namespace qx::report;

namespace {

constexpr int kRows = 10000;
constexpr int kListRows = 100000;
// Resident memory per 1,000 laid-out pages of the 100,000-row list before the pages became compact
// display lists (measured on the build machine with this benchmark's list).
constexpr double kPagesMemoryBefore = 139.6;

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double bestOf(int runs, const std::function<void()>& f) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const double start = cpuSeconds();
    f();
    best = std::min(best, cpuSeconds() - start);
  }
  return best;
}

// The process's resident memory, in MB.
double statusMb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(strlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}
double residentMb() { return statusMb("VmRSS:"); }

// The floor of the PDF: every text of the pages drawn where the report puts it, with one font
// change where the font changes, and nothing else.
void floorPdf(const PageCollection& pages, const QString& path) {
  QPdfWriter writer(path);
  writer.setResolution(int(kTwipsPerInch));
  const Page& first = pages.Item(0);
  writer.setPageLayout(QPageLayout(QPageSize(QSizeF(first.Width() / kTwipsPerPoint, first.Height() / kTwipsPerPoint), QPageSize::Point),
                                   QPageLayout::Portrait, QMarginsF()));
  QPainter p(&writer);
  const FontMeasure* font = nullptr;
  for (int i = 0; i < pages.Count(); ++i) {
    if (i > 0) writer.newPage();
    const Page& page = pages.Item(i);
    for (qsizetype k = 0; k < page.itemCount(); ++k) {
      if (page.kindAt(k) != PageItem::Text) continue;
      const FontMeasure& fm = FontMeasure::of(page.styleAt(k).font);
      if (&fm != font) {
        p.setFont(fm.twipsFont());
        font = &fm;
      }
      const QStringView text = page.textAt(k);
      p.drawText(QPointF(page.rectAt(k).left(), page.rectAt(k).top() + fm.ascent()), QString::fromRawData(text.data(), text.size()));
    }
  }
  p.end();
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
  QTemporaryDir dir;
  const QList<QVariantList> rows = samples::salesRows(kRows);

  // ---- the sales listing
  // The reference: fetch every row and format the texts the report prints.
  qsizetype sink = 0;
  auto bareLoop = [&] {
    for (const QVariantList& r : rows) {
      const QVariantList row = r;
      sink += formatValue(row[0], {}).size() + formatValue(row[1], {}).size() + formatValue(row[2], {}).size() +
              formatValue(row[3], "#,##0.00").size() + formatValue(row[4], "dd-MM-yyyy").size();
    }
  };
  int pages = 0, passes = 0, handlerPasses = 0;
  auto layout = [&] {
    samples::SalesListing r(rows);
    r.Run();
    pages = r.Pages().Count();
    passes = r.LayoutPass();
  };
  auto handlerLayout = [&] {
    samples::HandlerListing r(rows);
    r.Run();
    handlerPasses = r.LayoutPass();
  };
  samples::SalesListing laidOut(rows);
  laidOut.Run();
  const QString pdfPath = dir.filePath("relatorio.pdf"), floorPath = dir.filePath("chao.pdf");
  auto pdf = [&] {
    PdfExport out;
    out.setFileName(pdfPath);
    out.Export(laidOut.Pages());
  };
  auto floor = [&] { floorPdf(laidOut.Pages(), floorPath); };

  // measured in turns, the best of each kept
  double bare = 1e300, lay = 1e300, handlers = 1e300, pdfTime = 1e300, floorTime = 1e300;
  for (int round = 0; round < 5; ++round) {
    bare = std::min(bare, bestOf(1, bareLoop));
    lay = std::min(lay, bestOf(1, layout));
    handlers = std::min(handlers, bestOf(1, handlerLayout));
    if (round < 3) {
      pdfTime = std::min(pdfTime, bestOf(1, pdf));
      floorTime = std::min(floorTime, bestOf(1, floor));
    }
  }
  const double pdfKb = QFileInfo(pdfPath).size() / 1024.0, floorKb = QFileInfo(floorPath).size() / 1024.0;

  std::printf("report: %d rows, %d pages, laid out in %d pass(es) (checksum %lld)\n", kRows, pages, passes, static_cast<long long>(sink));
  std::printf("  bare fetch and format     : %8.3f s\n", bare);
  std::printf("  layout of all pages       : %8.3f s  ratio %5.2f x (goal 3)  %6.3f ms a page\n", lay, lay / bare, lay * 1e3 / pages);
  std::printf("  layout with handlers      : %8.3f s  ratio %5.2f x (goal 5)  %d passes\n", handlers, handlers / bare, handlerPasses);
  std::printf("  PDF of all pages          : %8.3f s  ratio %5.2f x (goal 4)  %6.3f ms a page  %7.1f KB\n", pdfTime, pdfTime / bare,
              pdfTime * 1e3 / pages, pdfKb);
  std::printf("  PDF floor (QPdfWriter)    : %8.3f s  ratio %5.2f x            %7.1f KB\n", floorTime, floorTime / bare, floorKb);
  std::printf("  PDF against the floor     : time %5.2f x, file %5.2f x (goal 1.3)\n", pdfTime / floorTime, pdfKb / floorKb);

  // ---- the 100,000-row list: pages in memory
  {
    const QList<QVariantList> list = samples::articleRows(kListRows);
    const double before = residentMb();
    samples::ArticleListing r(list);
    r.Run();
    const double held = residentMb() - before;
    const int listPages = r.Pages().Count();
    const double per1000 = held * 1000.0 / listPages;
    std::printf("list: %d rows, %d pages\n", kListRows, listPages);
    std::printf("  pages held in memory      : %8.1f MB for 1,000 pages (before: %.1f MB, ratio %4.2f, goal 0.25)\n", per1000,
                kPagesMemoryBefore, per1000 / kPagesMemoryBefore);

  }
  return 0;
}
