// The RTF export of a plain listing of 2,500 rows (about sixty pages) opened by LibreOffice Writer
// (a headless conversion to PDF), against the first five of its pages written and opened the same
// way in the same run: an export whose opening grows with its pages in proportion shows a time
// ratio close to the ratio of the pages. Needs LibreOffice (soffice) on the path.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "SampleReports.h"
#include "platform/report/Export.h"

using namespace qx::report;

namespace {

// Seconds LibreOffice takes to open `rtf` and write it as PDF; negative when it fails.
double convert(const QTemporaryDir& dir, const QString& rtf) {
  QElapsedTimer t;
  t.start();
  QProcess p;
  p.start("soffice", {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless", "--convert-to", "pdf", "--outdir",
                      dir.filePath("out"), rtf});
  if (!p.waitForFinished(3600 * 1000) || p.exitCode() != 0) return -1;
  return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
  QTemporaryDir dir;

  samples::ArticleListing listing(samples::articleRows(2500));
  listing.Run();
  const int pages = listing.Pages().Count();
  PageCollection first;
  for (int i = 0; i < 5 && i < pages; ++i) first.Add(listing.Pages().Item(i));

  const QString shortRtf = dir.filePath("curta.rtf"), longRtf = dir.filePath("longa.rtf");
  RtfExport rtf;
  rtf.setFileName(shortRtf);
  rtf.Export(first);
  rtf.setFileName(longRtf);
  rtf.Export(listing.Pages());

  convert(dir, shortRtf);  // the profile made once, outside the measures
  const double reference = convert(dir, shortRtf);
  const double whole = convert(dir, longRtf);
  if (reference <= 0 || whole <= 0) {
    std::printf("LibreOffice (soffice) did not convert the RTF files: nothing measured\n");
    return 0;
  }
  std::printf("RTF opened by LibreOffice: %d pages in %.2f s, %d pages in %.2f s\n", first.Count(), reference, pages, whole);
  std::printf("ratio of the pages %.1f, ratio of the times %.1f (in proportion when close)\n", double(pages) / first.Count(),
              whole / reference);
  return 0;
}
