// A grid layout's layout string read and written in time that grows with its number of columns,
// not its square: 20,000 columns against 2,000, measured in one run (target: a ratio near 10).
// Every column has a key and the display order is not the columns' own.

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/grid/GridLayout.h"

using namespace qx::grid;

namespace {

double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A layout of n keyed columns shown in reverse order.
QString layoutOf(int n) {
  GridLayout g;
  for (int i = 0; i < n; ++i) g.Columns().Add(QStringLiteral("Coluna %1").arg(i), 0, 1, QStringLiteral("C%1").arg(i));
  std::vector<int> reversed(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) reversed[size_t(i)] = n - i;
  g.Columns().Arrange(reversed);
  return g.LayoutString();
}

// Processor milliseconds (the least of five runs) of reading the text and of writing it again.
void measure(const QString& text, double* readMs, double* writeMs) {
  *readMs = *writeMs = 1e300;
  for (int r = 0; r < 5; ++r) {
    GridLayout g;
    const double a = cpuMs();
    g.setLayoutString(text);
    const double b = cpuMs();
    const QString again = g.LayoutString();
    const double c = cpuMs();
    *readMs = std::min(*readMs, b - a);
    *writeMs = std::min(*writeMs, c - b);
    if (again.size() != text.size()) std::printf("(the layout read back differs)\n");
  }
}

} // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  double smallRead = 0, smallWrite = 0, largeRead = 0, largeWrite = 0;
  measure(layoutOf(2000), &smallRead, &smallWrite);
  measure(layoutOf(20000), &largeRead, &largeWrite);
  std::printf("Layout string of 20,000 columns against 2,000 (target: near 10)\n");
  std::printf("  read   2,000: %8.2f ms   20,000: %8.2f ms   ratio %.1f\n", smallRead, largeRead, largeRead / smallRead);
  std::printf("  write  2,000: %8.2f ms   20,000: %8.2f ms   ratio %.1f\n", smallWrite, largeWrite, largeWrite / smallWrite);
  return 0;
}
