// Grouping and sorting 100,000 rows by two columns in the grid, against sorting the same values in
// a std::vector in the same run; prints the ratio.

#include <QApplication>
#include <QCollator>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/grid/GridData.h"

using namespace qx::grid;

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The users' locale; the reference compares texts as the grid does (Portuguese, case-insensitive).
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  constexpr long n = 100000;
  QRandomGenerator rng(20240305);
  std::vector<std::pair<int, QString>> values;
  values.reserve(n);
  for (long i = 0; i < n; ++i)
    values.emplace_back(int(rng.bounded(200)), QStringLiteral("Cliente %1").arg(rng.bounded(1000000)));

  GridLayout layout;
  layout.Columns().Add(QStringLiteral("Zona"), 0, 1, QStringLiteral("ZONA"));
  layout.Columns().Add(QStringLiteral("Nome"), 0, 1, QStringLiteral("NOME"));
  layout.Groups().Add(1);
  layout.SortKeys().Add(2);

  double gridMs = 1e300, vectorMs = 1e300;
  for (int run = 0; run < 3; ++run) {
    GridRows rows;
    rows.setLayout(&layout);
    UnboundRows fns;
    fns.read = [&](long r) { return QVariantList{values[size_t(r)].first, values[size_t(r)].second}; };
    rows.setSource(MakeUnboundSource(n, fns));
    QElapsedTimer t;
    t.start();
    const long shown = rows.displayCount();  // arranges: groups, then the sort key inside them
    gridMs = std::min(gridMs, t.nsecsElapsed() / 1e6);
    if (shown <= n) std::printf("unexpected: %ld rows shown\n", shown);

    std::vector<std::pair<int, QString>> copy = values;
    t.restart();
    std::sort(copy.begin(), copy.end(), [&](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : collator.compare(a.second, b.second) < 0;
    });
    vectorMs = std::min(vectorMs, t.nsecsElapsed() / 1e6);
  }
  std::printf("grid group and sort of %ld rows by two columns: %.1f ms; std::vector sort of the same values: %.1f ms; "
              "ratio %.2f\n",
              n, gridMs, vectorMs, gridMs / vectorMs);
  return 0;
}
