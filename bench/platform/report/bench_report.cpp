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

#include "platform/report/Export.h"
#include "platform/report/Report.h"

using namespace qx::report;

namespace {

constexpr int kRows = 10000;

QList<QVariantList> makeRows() {
  QList<QVariantList> rows;
  rows.reserve(kRows);
  for (int i = 0; i < kRows; ++i)
    rows << QVariantList{QString("Região %1").arg(i / 1000, 2, 10, QChar('0')), QString("Loja %1").arg(i / 100, 3, 10, QChar('0')),
                         QString("Artigo %1").arg(i), 1.25 * (i % 97), QDate(2024, 1, 1).addDays(i % 365)};
  return rows;
}

const QStringList kColumns{"Regiao", "Loja", "Artigo", "Valor", "Data"};

class Listing : public Report {
public:
  explicit Listing(const QList<QVariantList>& rows) {
    addSection(SectionType::ReportHeader, "RH")->setHeight(0);
    Section* ph = addSection(SectionType::PageHeader, "PH");
    auto [gh1, gf1] = addGroup("GH1", "GF1");
    auto [gh2, gf2] = addGroup("GH2", "GF2");
    Section* detail = addSection(SectionType::Detail, "Detail");
    Section* pf = addSection(SectionType::PageFooter, "PF");
    Section* rf = addSection(SectionType::ReportFooter, "RF");
    ph->setHeight(400);
    gh1->setDataField("Regiao");
    gh2->setDataField("Loja");
    for (Section* s : {gh1, gh2, gf1, gf2, detail, pf, rf}) s->setHeight(270);
    auto field = [](Section* s, const QString& df, double left, const QString& fmt = {}) {
      Control* c = s->Controls().Add("Field");
      c->setDataField(df);
      c->setLeft(left);
      c->setWidth(2000);
      c->setOutputFormat(fmt);
      c->setProperty("CanGrow", false);
      return c;
    };
    ph->Controls().Add("Label")->setCaption("Listagem de vendas");
    field(gh1, "Regiao", 0);
    field(gh2, "Loja", 300);
    field(detail, "Artigo", 600);
    field(detail, "Valor", 3000, "#,##0.00");
    field(detail, "Data", 5500, "dd-MM-yyyy");
    for (auto [s, group] : {std::pair{gf2, "GH2"}, std::pair{gf1, "GH1"}}) {
      Control* t = field(s, "Valor", 3000, "#,##0.00");
      t->setProperty("SummaryType", SummarySubTotal);
      t->setProperty("SummaryGroup", group);
    }
    Control* total = field(rf, "Valor", 3000, "#,##0.00");
    total->setProperty("SummaryType", SummaryGrandTotal);
    Control* page = field(pf, "", 0);
    page->setProperty("SummaryType", SummaryPageCount);
    page->setProperty("SummaryRunning", RunningAll);
    Control* pages = field(pf, "", 2500);
    pages->setProperty("SummaryType", SummaryPageCount);
    DataControl().setRows(kColumns, rows);
  }
};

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
  const QList<QVariantList> rows = makeRows();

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
    Listing r(rows);
    r.Run();
    pages = r.Pages().Count();
  });

  Listing r(rows);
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
