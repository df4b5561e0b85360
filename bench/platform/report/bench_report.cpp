// A 10,000-row report with two group levels, group totals, a grand total and "page N of M": the time
// to lay out every page and to write the PDF, each against the bare loop that fetches the same rows
// and formats their texts, measured in the same run.

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>

#include "SampleReports.h"
#include "platform/report/Export.h"

using namespace qx::report;

namespace {

constexpr int kRows = 10000;

double bestOf(int runs, const std::function<void()>& f) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    best = std::min(best, t.nsecsElapsed() / 1e9);
  }
  return best;
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
  const QList<QVariantList> rows = samples::salesRows(kRows);

  // The reference: fetch every row and format the texts the report prints.
  qsizetype sink = 0;
  const double bare = bestOf(5, [&] {
    for (const QVariantList& r : rows) {
      const QVariantList row = r;
      sink += formatValue(row[0], {}).size() + formatValue(row[1], {}).size() + formatValue(row[2], {}).size() +
              formatValue(row[3], "#,##0.00").size() + formatValue(row[4], "dd-MM-yyyy").size();
    }
  });

  int pages = 0;
  const double layout = bestOf(3, [&] {
    samples::SalesListing r(rows);
    r.Run();
    pages = r.Pages().Count();
  });

  samples::SalesListing r(rows);
  r.Run();
  QTemporaryDir dir;
  const double pdf = bestOf(3, [&] {
    PdfExport out;
    out.setFileName(dir.filePath("bench.pdf"));
    out.Export(r.Pages());
  });

  std::printf("report: %d rows, %d pages (checksum %lld)\n", kRows, pages, static_cast<long long>(sink));
  std::printf("  bare fetch and format : %8.3f s\n", bare);
  std::printf("  layout of all pages   : %8.3f s  ratio %6.1f x  %8.1f pages/s\n", layout, layout / bare, pages / layout);
  std::printf("  PDF of all pages      : %8.3f s  ratio %6.1f x  %8.1f pages/s\n", pdf, pdf / bare, pages / pdf);
  return 0;
}
