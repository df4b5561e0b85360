// Layout of banded reports as a model: a fixture of rows and a design give the pages, checked by
// the texts each page holds (in the order they were placed) and by positions in twips.

#include <QFontMetricsF>
#include <QtTest>

#include "QxTest.h"
#include "ReportFixture.h"
#include "SampleReports.h"
#include "platform/report/TextLayout.h"
#include "platform/vb/Err.h"

using namespace qx::report;
using fixture::outlines;
using fixture::SalesReport;

namespace {
// Builds the expected outline of a page. Literals go through fromUtf8 because several hold
// accented text, such as "Cabeçalho", which has to equal the QString the report produced.
QStringList page(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QString::fromUtf8(t);
  return out;
}

// Pairs of texts on one page whose frames overlap (printed over each other).
QStringList overlaps(const Report& r) {
  QStringList out;
  for (int p = 0; p < r.Pages().Count(); ++p) {
    QList<PageItem> texts;
    for (const PageItem& it : r.Pages().Item(p).items())
      if (it.kind == PageItem::Text) texts << it;
    for (int i = 0; i < texts.size(); ++i)
      for (int j = i + 1; j < texts.size(); ++j) {
        // Frames that only touch are allowed: the shared area has to be more than 1 twip in both
        // directions, which also absorbs rounding in the positions. Disjoint frames give an empty
        // rectangle and fail the same test.
        const QRectF both = texts[i].rect.intersected(texts[j].rect);
        if (both.width() > 1 && both.height() > 1)
          out << QString("page %1: \"%2\" and \"%3\"").arg(p + 1).arg(texts[i].text(), texts[j].text());
      }
  }
  return out;
}

// Looks up an item by control name and by text, because one control prints once per record. The
// first match gives the position. -1 means no such item was placed, and tests use that value to
// prove a control stayed hidden; it cannot be mistaken for a real place, as these pages start at
// 500.
double topOf(const Page& p, const QString& source, const QString& text) {
  for (const PageItem& it : fixture::itemsOf(p, source))
    if (it.text() == text) return it.rect.top();
  return -1;
}

// A report with one detail section and nothing else, on a 6000-twip page with 500-twip margins.
struct PlainReport : Report {
  Section* detail;
  PlainReport() {
    detail = addSection(SectionType::Detail, "Detail");
    // With 500 twips off each side, the room for sections is 10906 wide and 5000 high, from 500
    // down to 5500. The row counts and heights in the tests below are picked to end at or near
    // that lower edge, so changing the paper or margins changes where their pages break.
    Printer().setPaperSize(11906, 6000);
    PageSettings() = {500, 500, 500, 500};
  }
};
} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot once per data
// row. The slots share no state: each builds its own report, sets rows and handlers, calls Run()
// and then reads the finished pages. A report with handlers may be laid out more than once, so
// lists filled by handlers are either cleared in ReportStart or checked in a way that allows for
// repeated calls.
class TestReportLayout : public QObject {
  Q_OBJECT
private slots:
  void pageBreaksGroupsAndTotals() {
    // The positions checked here fix the sizes other tests rely on. Page 1 has the report header
    // (400) and page header (400) before the region at 1300; later pages have only the page
    // header, so their content starts at 900. The page footer begins at 5200, which is the lower
    // limit for the other sections.
    SalesReport r;
    // the pages completed when each record is printed: those before its page
    QList<int> completed;
    // ReportStart fires at the start of each layout pass. Without the clearing, a second pass
    // would append six more entries to those of the first.
    r.ReportStart = [&] { completed.clear(); };
    r.detail->AfterPrint = [&] { completed << r.Pages().Count(); };
    r.Run();
    // The first three records print while no page is complete yet, and the three of the second
    // region after page 1 is closed, so the count already excludes the page being filled.
    QCOMPARE(completed, QList<int>({0, 0, 0, 1, 1, 1}));
    const QList<QStringList> expected{
        page({"lblTitulo=Vendas", "lblCab=Cabeçalho", "fRegiao=Norte", "fLoja=Braga", "fValor=10", "fValor=20",
              "sLoja=30", "fLoja=Porto", "fValor=30", "sLoja=30", "sRegiao=60", "fPag=1", "fTot=2"}),
        // the next region's header does not fit under the footer of the first one
        page({"lblCab=Cabeçalho", "fRegiao=Sul", "fLoja=Faro", "fValor=40", "fValor=50", "fValor=60", "sLoja=150",
              "sRegiao=150", "sTotal=210", "fPag=2", "fTot=2"}),
    };
    QCOMPARE(outlines(r), expected);
    // sections stack from the top margin; the page footer sits on the bottom margin
    const Page& p1 = r.Pages().Item(0);
    QCOMPARE(topOf(p1, "lblTitulo", "Vendas"), 500.0);
    QCOMPARE(topOf(p1, "fRegiao", "Norte"), 1300.0);
    // The first detail starts at 2200, after the region header (500) and the shop header (400);
    // one detail height of 400 more gives 2600.
    QCOMPARE(topOf(p1, "fValor", "20"), 2600.0);
    QCOMPARE(topOf(p1, "fPag", "1"), 6000.0 - 500 - 300);
    QCOMPARE(topOf(r.Pages().Item(1), "fRegiao", "Sul"), 900.0);
  }

  void pageNumberOfTotal_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    // Details start at 2200 on page 1, so seven rows of 400 end at 5000 and the shop footer no
    // longer fits above 5200. A following page starts at 900 and holds ten rows, so 20 rows split
    // as 7, 10 and 3.
    QTest::newRow("one page") << 1 << 1;
    QTest::newRow("footers alone on the last page") << 7 << 2;
    QTest::newRow("three pages") << 20 << 3;
  }
  void pageNumberOfTotal() {
    QFETCH(int, rows);
    QFETCH(int, pages);
    SalesReport r;
    r.DataControl().setRows({"Regiao", "Loja", "Valor"}, fixture::regionRows("A", rows));
    // a handler that reads the page fields before the footer prints, as the visibility rules do
    Control* lbl = SalesReport::label(r.pf, "lblPag", "");
    lbl->setLeft(6000);
    // The caption is built from the two page fields just before the footer prints, so it cannot be
    // patched afterwards like a plain total field. The right total can only show here if the pages
    // kept come from a pass that already knew it.
    r.pf->BeforePrint = [&] {
      lbl->setCaption(QString("Pág. %1 de %2").arg(r.findControl("fPag")->Text(), r.findControl("fTot")->Text()));
      // Checked at every footer in every pass: the field's text has to match PageCount() at that
      // moment, even while the final number of pages is still unknown.
      QCOMPARE(r.findControl("fTot")->Text(), QString::number(r.PageCount()));
    };
    r.Run();
    QCOMPARE(r.Pages().Count(), pages);
    for (int i = 0; i < pages; ++i) {
      const Page& p = r.Pages().Item(i);
      // value(0) gives a default item when the field is absent, so a missing page number shows up
      // as a failed text comparison and not as an out-of-range access.
      QCOMPARE(fixture::itemsOf(p, "fPag").value(0).text(), QString::number(i + 1));
      QCOMPARE(fixture::itemsOf(p, "fTot").value(0).text(), QString::number(pages));
      QCOMPARE(fixture::itemsOf(p, "lblPag").value(0).text(), QString("Pág. %1 de %2").arg(i + 1).arg(pages));
    }
  }

  void pageCountFilledInAfterOnePass() {
    // Without handlers the report is laid out once, and the total's texts are filled in when its
    // last page is done.
    SalesReport r;
    r.DataControl().setRows({"Regiao", "Loja", "Valor"}, fixture::regionRows("A", 20));
    int starts = 0;
    r.ReportStart = [&] { ++starts; };
    r.Run();
    QCOMPARE(r.Pages().Count(), 3);
    // One pass is enough because nothing in the footer changes the layout: the total is one digit,
    // as the page numbers are. The only handler set here is ReportStart, which counts the passes
    // from the outside.
    QCOMPARE(r.LayoutPass(), 1);
    QCOMPARE(starts, 1);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(fixture::itemsOf(r.Pages().Item(i), "fPag").value(0).text(), QString::number(i + 1));
      QCOMPARE(fixture::itemsOf(r.Pages().Item(i), "fTot").value(0).text(), QString("3"));
    }

    // A total that needs more lines than the page numbers it stood for: laid out again knowing it.
    SalesReport narrow;
    // Enough rows to push the total to two digits. A field only 150 twips wide has to break such a
    // number over several lines, while the one-digit page numbers of the early pages need a single
    // line.
    narrow.DataControl().setRows({"Regiao", "Loja", "Valor"}, fixture::regionRows("A", 120));
    Control* total = narrow.findControl("fTot");
    total->setWidth(150);
    total->setProperty("CanGrow", true);
    narrow.Run();
    const int pages = narrow.Pages().Count();
    QVERIFY(pages >= 10);
    // The extra lines can change the height of the footer, and with it the room for records, so
    // the text cannot simply be filled in and a second layout is needed.
    QCOMPARE(narrow.LayoutPass(), 2);
    const QStringList lines = wrapText(QString::number(pages), total->font(), 150, true);
    QVERIFY(lines.size() > 1);
    // The lines are compared with wrapText for the same font and width, so the test does not
    // depend on how the number happens to break on a given machine.
    for (int i = 0; i < pages; ++i) QCOMPARE(fixture::itemsOf(narrow.Pages().Item(i), "fTot").value(0).lines, lines);
  }

  void repeatedGroupHeader_data() {
    QTest::addColumn<int>("repeat");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("secondPage");
    // Seven records fit on page 1, so with 12 rows record 8 opens the second page. With only 7
    // rows the second page starts with the shop's footer, whose sum is 1 + 2 + ... + 7 = 28.
    QTest::newRow("no repeat") << int(RepeatNone) << 12 << page({"lblCab=Cabeçalho", "fValor=8"});
    QTest::newRow("repeat on page") << int(RepeatOnPage) << 12
                                    << page({"lblCab=Cabeçalho", "fRegiao=A", "lblCont=(Continuação)", "fValor=8"});
    // a page holding only the group's footers repeats the header only when asked to
    QTest::newRow("on page, footers only") << int(RepeatOnPage) << 7 << page({"lblCab=Cabeçalho", "sLoja=28"});
    QTest::newRow("even without details") << int(RepeatOnPageNoDetail) << 7
                                          << page({"lblCab=Cabeçalho", "fRegiao=A", "lblCont=(Continuação)", "sLoja=28"});
  }
  void repeatedGroupHeader() {
    QFETCH(int, repeat);
    QFETCH(int, rows);
    QFETCH(QStringList, secondPage);
    SalesReport r;
    r.DataControl().setRows({"Regiao", "Loja", "Valor"}, fixture::regionRows("A", rows));
    r.gh1->setRepeat(repeat);
    Control* cont = SalesReport::label(r.gh1, "lblCont", "(Continuação)");
    cont->setLeft(6000);
    // Format runs before the section is placed, so the label's visibility can follow
    // IsRepeating(): hidden on the header's first print, shown on the copy that continues the
    // group on the next page.
    r.gh1->Format = [&] { cont->setVisible(r.gh1->IsRepeating()); };
    QList<bool> footerSawRepeat;
    r.gf1->Format = [&] { footerSawRepeat << r.gf1->IsRepeating(); };
    r.Run();
    QVERIFY(r.Pages().Count() >= 2);
    const QStringList p1 = fixture::outline(r.Pages().Item(0));
    QVERIFY(p1.contains("fRegiao=A"));
    QVERIFY(!p1.contains("lblCont=(Continuação)"));
    // Only the start of the page is compared. The expected list leaves out the later records,
    // footers and totals, which are the same in each case and covered elsewhere.
    QCOMPARE(fixture::outline(r.Pages().Item(1)).mid(0, secondPage.size()), secondPage);
    // the footer reads the repeating state its header's latest print left
    const bool repeated = secondPage.contains("lblCont=(Continuação)");
    // The list collects entries from all passes, so only the last one is used: it belongs to the
    // group footer of the final layout. An empty list would give false by default.
    QCOMPARE(footerSawRepeat.value(footerSawRepeat.size() - 1), repeated);
  }

  void keepTogether_data() {
    QTest::addColumn<int>("rowsA");
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("pageOfB");
    // With five rows in A, the header of B still fits at the bottom of page 1 but the shop header
    // and first detail under it do not. With three rows there is room for B's first detail but not
    // for all three of its records. The five cases follow from these two situations.
    QTest::newRow("header left alone at the bottom") << 5 << int(GroupKeepNone) << 0;
    QTest::newRow("header moves with its first detail") << 5 << int(GroupKeepFirstDetail) << 1;
    QTest::newRow("first detail fits") << 3 << int(GroupKeepFirstDetail) << 0;
    QTest::newRow("whole group moves") << 3 << int(GroupKeepAll) << 1;
    QTest::newRow("no keeping") << 3 << int(GroupKeepNone) << 0;
  }
  void keepTogether() {
    QFETCH(int, rowsA);
    QFETCH(int, keep);
    QFETCH(int, pageOfB);
    SalesReport r;
    r.DataControl().setRows({"Regiao", "Loja", "Valor"}, fixture::regionRows("A", rowsA) + fixture::regionRows("B", 3, 100));
    // Without the region footer, B's header comes directly after A's shop footer, which gives the
    // bottom positions the data rows are built on.
    r.gf1->setVisible(false);
    r.gh1->setGrpKeepTogether(keep);
    int formats = 0;
    r.gh1->Format = [&] { ++formats; };
    r.Run();
    // Keeps the index of the last page that shows region B. It stays -1 if the header was lost,
    // which no data row expects.
    int found = -1;
    for (int i = 0; i < r.Pages().Count(); ++i)
      if (fixture::outline(r.Pages().Item(i)).contains("fRegiao=B")) found = i;
    QCOMPARE(found, pageOfB);
    // the group's rows are all there, once
    QStringList values;
    for (const QStringList& p : outlines(r))
      for (const QString& t : p)
        if (t.startsWith("fValor=")) values << t;
    // Moving a group means its sections are placed again elsewhere. Counting the values catches
    // records that were dropped in the move or left behind on the first page as well.
    QCOMPARE(values.size(), rowsA + 3);
    // Only a lower bound: each of the two headers is formatted at least once, and trying a group
    // on one page before moving it may format a header again.
    QVERIFY(formats >= 2);
  }

  void keepTogetherSectionWithGrownText_data() {
    QTest::addColumn<bool>("keep");
    QTest::newRow("split between pages") << false;
    QTest::newRow("kept together") << true;
  }
  void keepTogetherSectionWithGrownText() {
    QFETCH(bool, keep);
    PlainReport r;
    r.detail->setHeight(300);
    r.detail->setKeepTogether(keep);
    Control* f = r.detail->Controls().Add("Field", "fNota");
    f->setDataField("Nota");
    f->setWidth(2000);
    f->setHeight(300);
    QList<QVariantList> rows;
    // Fifteen one-line records of 300 use 4500 of the 5000 twips, so 500 remain for the long
    // record: room for some of its lines but not for all.
    for (int i = 0; i < 15; ++i) rows << QVariantList{QString("linha %1").arg(i)};
    const QString longText = "Um texto comprido que ocupa várias linhas no campo estreito do detalhe do relatório";
    rows << QVariantList{longText};
    r.DataControl().setRows({"Nota"}, rows);
    r.Run();
    const QStringList wrapped = wrapText(longText, f->font(), 2000, true);
    QVERIFY(wrapped.size() >= 4);
    QCOMPARE(r.Pages().Count(), 2);
    // Counts the lines of the long text on one page. It finds them by excluding the short "linha
    // N" texts, because a split part holds only a piece of the long text and cannot be compared
    // with the whole.
    auto linesOn = [&](int pageIndex) {
      int n = 0;
      for (const PageItem& it : fixture::itemsOf(r.Pages().Item(pageIndex), "fNota"))
        if (!QRegularExpression("^linha \\d+$").match(it.text()).hasMatch()) n += it.lines.size();
      return n;
    };
    // The two parts together have to give the full number of wrapped lines, so a split neither
    // loses a line at the page edge nor prints one twice.
    QCOMPARE(linesOn(0) + linesOn(1), int(wrapped.size()));
    if (keep) QCOMPARE(linesOn(0), 0);
    else QVERIFY(linesOn(0) > 0 && linesOn(1) > 0);
  }

  void columns_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<QList<QPointF>>("positions");
    // The second column starts half the printable width to the right: (11906 - 1000) / 2 = 5453,
    // with no gap between the columns.
    const double c1 = 500, c2 = 500 + 5453;
    // Five details of 1000 fill the 5000 twips of a column. Going down, records 1 to 5 take the
    // first column and 6 and 7 the second; going across, odd records go left and even ones right,
    // and a new row begins 1000 lower after each pair.
    QTest::newRow("down, then across") << int(DownAcross)
                                       << QList<QPointF>{{c1, 500}, {c1, 1500}, {c1, 2500}, {c1, 3500}, {c1, 4500},
                                                         {c2, 500}, {c2, 1500}};
    QTest::newRow("across, then down") << int(AcrossDown)
                                       << QList<QPointF>{{c1, 500}, {c2, 500}, {c1, 1500}, {c2, 1500}, {c1, 2500},
                                                         {c2, 2500}, {c1, 3500}};
  }
  void columns() {
    QFETCH(int, direction);
    QFETCH(QList<QPointF>, positions);
    PlainReport r;
    r.detail->setHeight(1000);
    r.detail->setColumnCount(2);
    r.detail->setColumnDirection(direction);
    Control* f = r.detail->Controls().Add("Field", "fN");
    f->setDataField("N");
    QList<QVariantList> rows;
    for (int i = 1; i <= 7; ++i) rows << QVariantList{i};
    r.DataControl().setRows({"N"}, rows);
    r.Run();
    QCOMPARE(r.Pages().Count(), 1);
    const QList<PageItem> items = fixture::itemsOf(r.Pages().Item(0), "fN");
    QCOMPARE(items.size(), 7);
    for (int i = 0; i < 7; ++i) {
      QCOMPARE(items[i].text(), QString::number(i + 1));
      QCOMPARE(items[i].rect.topLeft(), positions[i]);
    }
  }

  void summaryFunctions_data() {
    QTest::addColumn<int>("func");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("perRegion");
    QTest::newRow("sum") << int(FuncSum) << "" << QStringList{"50", "150"};
    // Norte holds 10, 10 and 30, so the average is 50 / 3 = 16,67 and the distinct count is 2
    // while the plain count is 3. The repeated 10 is what tells the two counts apart. The format
    // also brings in the decimal comma.
    QTest::newRow("average") << int(FuncAvg) << "0.00" << QStringList{"16,67", "50,00"};
    QTest::newRow("count") << int(FuncCount) << "" << QStringList{"3", "3"};
    QTest::newRow("distinct count") << int(FuncDistinctCount) << "" << QStringList{"2", "3"};
    QTest::newRow("minimum") << int(FuncMin) << "" << QStringList{"10", "40"};
    QTest::newRow("maximum") << int(FuncMax) << "" << QStringList{"30", "60"};
  }
  void summaryFunctions() {
    QFETCH(int, func);
    QFETCH(QString, format);
    QFETCH(QStringList, perRegion);
    SalesReport r;
    r.DataControl().setRows({"Regiao", "Loja", "Valor"}, {{"Norte", "Braga", 10}, {"Norte", "Braga", 10},
                                                          {"Norte", "Porto", 30}, {"Sul", "Faro", 40},
                                                          {"Sul", "Faro", 50}, {"Sul", "Faro", 60}});
    Control* s = r.findControl("sRegiao");
    s->setProperty("SummaryFunc", func);
    s->setOutputFormat(format);
    r.Run();
    QStringList got;
    for (const QStringList& p : outlines(r))
      for (const QString& t : p)
        if (t.startsWith("sRegiao=")) got << t.mid(8);
    QCOMPARE(got, perRegion);
  }

  void runningAndPageTotals() {
    SalesReport r;
    // Three sums over the same column that differ in when they start again: rGrupo at each region,
    // rTudo never, and sPagina on each page. They are read from the finished pages, so values from
    // an earlier pass cannot slip in.
    Control* inGroup = SalesReport::summary(r.detail, "rGrupo", "Valor", SummarySubTotal, FuncSum, "GH1");
    inGroup->setProperty("SummaryRunning", RunningGroup);
    Control* all = SalesReport::summary(r.detail, "rTudo", "Valor", SummaryGrandTotal, FuncSum, "");
    all->setProperty("SummaryRunning", RunningAll);
    all->setLeft(7000);
    Control* pageTotal = SalesReport::summary(r.pf, "sPagina", "Valor", SummaryPageTotal, FuncSum, "");
    pageTotal->setLeft(7000);
    r.Run();
    QStringList running, overall, pages;
    for (const QStringList& p : outlines(r))
      for (const QString& t : p) {
        if (t.startsWith("rGrupo=")) running << t.mid(7);
        if (t.startsWith("rTudo=")) overall << t.mid(6);
        if (t.startsWith("sPagina=")) pages << t.mid(8);
      }
    // The running region sum restarts at 40 when Sul begins, while the overall sum goes on from 60
    // to 100. The page totals equal the region totals only because the page break falls between
    // the two regions.
    QCOMPARE(running, QStringList({"10", "30", "60", "40", "90", "150"}));
    QCOMPARE(overall, QStringList({"10", "30", "60", "100", "150", "210"}));
    QCOMPARE(pages, QStringList({"60", "150"}));
  }

  void eventOrder() {
    SalesReport r;
    r.DataControl().setRows({"Regiao", "Loja", "Valor"}, {{"Norte", "Braga", 10}, {"Norte", "Porto", 20}});
    QStringList log;
    for (const auto& s : r.Sections()) {
      // Each handler captures its own section pointer by value. The loop variable is gone by the
      // time Run() calls the handlers.
      Section* sec = s.get();
      sec->Format = [&log, sec] { log << sec->Name() + ".F"; };
      sec->BeforePrint = [&log, sec] { log << sec->Name() + ".B"; };
      // The section handlers are set by a loop over all sections, so the log shows the complete
      // order. It is not cleared in ReportStart, so the expected list also proves that this
      // one-page report is laid out in a single pass.
      sec->AfterPrint = [&log, sec] { log << sec->Name() + ".A"; };
    }
    r.DataInitialize = [&] { log << "DataInitialize"; };
    r.ReportStart = [&] { log << "ReportStart"; };
    r.ReportEnd = [&] { log << "ReportEnd"; };
    r.NoData = [&] { log << "NoData"; };
    r.FetchData = [&](bool& eof) { log << (eof ? "FetchData(eof)" : "FetchData"); };
    r.Run();
    // The next record is fetched before any footer prints, because only its values tell which
    // groups end. Record 2 changes the shop but not the region, so only GF2 and GH2 run between
    // the details; at the end of the data both footers close, inner one first. The page footer
    // comes after the report footer, just before ReportEnd, and NoData stays out.
    const QStringList expected{
        "DataInitialize", "ReportStart", "FetchData",
        "RH.F", "RH.B", "RH.A", "PH.F", "PH.B", "PH.A",
        "GH1.F", "GH1.B", "GH1.A", "GH2.F", "GH2.B", "GH2.A", "Detail.F", "Detail.B", "Detail.A",
        "FetchData", "GF2.F", "GF2.B", "GF2.A",
        "GH2.F", "GH2.B", "GH2.A", "Detail.F", "Detail.B", "Detail.A",
        "FetchData(eof)", "GF2.F", "GF2.B", "GF2.A", "GF1.F", "GF1.B", "GF1.A",
        "RF.F", "RF.B", "RF.A", "PF.F", "PF.B", "PF.A", "ReportEnd"};
    QCOMPARE(log, expected);
  }

  void secondPassRestartsFromTheDesign() {
    // A two-page report with handlers is laid out twice; DataInitialize runs once, ReportStart per
    // pass, and what the handlers add or change in the first pass does not leak into the pages.
    SalesReport r;
    r.DataControl().setRows({"Regiao", "Loja", "Valor"}, fixture::regionRows("A", 12));
    int initialized = 0, started = 0;
    // The label is added once and is part of the design that both passes start from. If the
    // handler ran again for the second pass, each page would hold two of them.
    r.DataInitialize = [&] {
      ++initialized;
      SalesReport::label(r.ph, "lblInit", "feito no início")->setLeft(5000);
    };
    r.ReportStart = [&] { ++started; };
    // The header prints once per pass, so a table of contents carried over from the first pass
    // would end with two entries for the same region.
    r.gh1->BeforePrint = [&] { r.TOC().Add(r.findControl("fRegiao")->Text()); };
    // Each call adds to the current height, so the result depends on where the pass started. This
    // makes a missing reset visible in the positions.
    r.detail->Format = [&] { r.detail->setHeight(r.detail->Height() + 10); };
    r.Run();
    QCOMPARE(initialized, 1);
    QCOMPARE(started, 2);
    QCOMPARE(r.LayoutPass(), 2);
    QCOMPARE(r.TOC().Count(), 1);
    QCOMPARE(r.TOC().Item(0).path, QString("A"));
    QCOMPARE(r.TOC().Item(0).page, 0);
    for (const Page& p : r.Pages().list()) QCOMPARE(fixture::itemsOf(p, "lblInit").size(), 1);
    // detail heights grew by 10 per record from the design's 400 in the kept pass too
    const Page& p1 = r.Pages().Item(0);
    // The first record is 400 + 10 = 410 high. Had the second pass begun with what the first one
    // left, 12 records would already have added 120 and the distance would be 530.
    QCOMPARE(topOf(p1, "fValor", "2") - topOf(p1, "fValor", "1"), 410.0);
  }

  void handlerChangesShowInPages() {
    SalesReport r;
    Control* valor = r.findControl("fValor");
    // Height and visibility are set in both directions for each record. A handler's change lasts
    // until the next one, so setting only the special case would carry it over to the following
    // records.
    r.detail->Format = [&] {
      const int v = valor->Value().toInt();
      r.detail->setHeight(v > 40 ? 800 : 400);
      valor->setVisible(v != 50);
    };
    // By BeforePrint the summary already has its text, so the handler can decide on the total
    // itself: 60 for Norte is hidden, and 150 for Sul turns the field visible again.
    r.gf1->BeforePrint = [&] { r.findControl("sRegiao")->setVisible(r.findControl("sRegiao")->Text() != "60"); };
    r.Run();
    const Page& p2 = r.Pages().Item(1);
    // Page 2 starts its content at 900; region (500) and shop header (400) put value 40 at 1800.
    // It is not above 40, so it keeps height 400 and value 50 starts at 2200. That record is 800
    // high even with its field hidden, which puts 60 at 3000.
    QCOMPARE(topOf(p2, "fValor", "40"), 1800.0);
    QCOMPARE(topOf(p2, "fValor", "50"), -1.0);
    QCOMPARE(topOf(p2, "fValor", "60"), 3000.0);
    QVERIFY(!fixture::outline(r.Pages().Item(0)).contains("sRegiao=60"));
    QVERIFY(fixture::outline(p2).contains("sRegiao=150"));
  }

  void underlayNextPrintsUnderTheNextSection() {
    SalesReport r;
    r.gh1->setUnderlayNext(true);
    r.Run();
    const Page& p1 = r.Pages().Item(0);
    // The region header takes up no height of its own for the section after it, so both start at
    // the same position. In the plain report the distance is the header's full 500.
    QCOMPARE(topOf(p1, "fLoja", "Braga"), topOf(p1, "fRegiao", "Norte"));
    // without it the shop's header comes under the region's
    SalesReport plain;
    plain.Run();
    QCOMPARE(topOf(plain.Pages().Item(0), "fLoja", "Braga") - topOf(plain.Pages().Item(0), "fRegiao", "Norte"), 500.0);
  }

  void canGrowWrapsAndPushesDown() {
    PlainReport r;
    r.detail->setHeight(400);
    Control* f = r.detail->Controls().Add("Field", "fNota");
    f->setDataField("Nota");
    f->setWidth(2500);
    f->setHeight(300);
    Control* below = r.detail->Controls().Add("Label", "lblAbaixo");
    below->setCaption("abaixo");
    // The label starts below the field's bottom edge at 300, so it has to move down by exactly
    // what the field grows. The field has no CanGrow set here and grows by default.
    below->setTop(320);
    below->setHeight(80);
    Control* fixed = r.detail->Controls().Add("Field", "fFixo");
    fixed->setDataField("Nota");
    fixed->setProperty("CanGrow", false);
    fixed->setLeft(5000);
    fixed->setWidth(2500);
    fixed->setHeight(300);
    const QString text = "Texto comprido que não cabe numa linha do campo e tem de crescer para baixo";
    r.DataControl().setRows({"Nota"}, {{text}, {"curto"}});
    r.Run();
    const Page& p = r.Pages().Item(0);
    const QStringList lines = wrapText(text, f->font(), 2500, true);
    QVERIFY(lines.size() > 1);
    const double lh = textLineHeight(f->font());
    const PageItem grown = fixture::itemsOf(p, "fNota").at(0);
    QCOMPARE(grown.lines, lines);
    QCOMPARE(grown.rect.height(), lines.size() * lh);
    // Growth is measured from the design height of 300, not from one line of text, because the
    // field's frame may be taller than its first line.
    const double growth = lines.size() * lh - 300;
    QCOMPARE(fixture::itemsOf(p, "lblAbaixo").at(0).rect.top(), 500 + 320 + growth);
    // the next record starts under the grown section; a field that may not grow keeps its height
    QCOMPARE(topOf(p, "fNota", "curto"), 500 + qMax(400.0, 400 + growth));
    QCOMPARE(fixture::itemsOf(p, "fFixo").at(0).rect.height(), 300.0);
  }

  // A repeated header whose own break before starts a new page prints once there, not repeated.
  void repeatedHeaderBreakingThePage() {
    SalesReport r;
    r.rh->setVisible(false);
    r.DataControl().setRows({"Regiao", "Loja", "Valor"}, {{"Norte", "Braga", 10}, {"Sul", "Faro", 20}});
    // Two reasons for a header meet at the start of page 2: Sul's own header is due, and a header
    // set to repeat prints on a new page. Only the first may win, otherwise Sul's region would
    // show twice.
    r.gh1->setRepeat(RepeatOnPage);
    r.gh1->setNewPage(BreakBefore);
    QList<bool> repeating;
    r.ReportStart = [&] { repeating.clear(); };
    r.gh1->BeforePrint = [&] { repeating << r.gh1->IsRepeating(); };
    r.Run();
    // The break before the first header adds no page, since nothing but the page header stands
    // above it. Two regions therefore give two pages, not three.
    QCOMPARE(r.Pages().Count(), 2);
    QCOMPARE(fixture::itemsOf(r.Pages().Item(1), "fRegiao").size(), 1);
    QCOMPARE(repeating, QList<bool>({false, false}));
  }

  // A record whose note grows reaches the bottom of the first page: the header repeated on the
  // next page prints at its top, before what the record carries there.
  void repeatedHeaderBeforeARecordThatMovesOn_data() {
    QTest::addColumn<int>("shopHeight");
    QTest::addColumn<int>("linesOnFirstPage");
    QTest::addColumn<QStringList>("secondPage");
    // With a shop header of 400, record 8 starts at 5000 and has 200 left, less than one line, so
    // the value and the whole note move on. With 150 it starts at 4750 and has 450: the value and
    // the first line stay, and only the second line goes to the next page, under the repeated
    // region.
    QTest::newRow("no line fits") << 400 << 0 << page({"lblCab=Cabeçalho", "fRegiao=A", "fValor=8"});
    QTest::newRow("first line fits") << 150 << 1 << page({"lblCab=Cabeçalho", "fRegiao=A"});
  }
  void repeatedHeaderBeforeARecordThatMovesOn() {
    QFETCH(int, shopHeight);
    QFETCH(int, linesOnFirstPage);
    QFETCH(QStringList, secondPage);
    SalesReport r;
    r.rf->setVisible(false);
    r.pf->Controls()[1]->setLeft(3100);  // the page count beside the page number
    r.gh2->setHeight(shopHeight);
    r.gh1->setRepeat(RepeatOnPage);
    Control* note = SalesReport::field(r.detail, "fNota", "Nota");
    note->setLeft(4000);
    note->setWidth(2000);
    note->setHeight(255);
    note->setProperty("CanGrow", true);
    const QString text = "Nota que ocupa duas linhas no campo";
    const QStringList lines = wrapText(text, note->font(), 2000, true);
    QCOMPARE(lines.size(), 2);
    QVERIFY(textLineHeight(note->font()) > 200);  // more than the room the first page leaves
    QList<QVariantList> rows;
    // Only record 8 has a note. Record 9 after it shows whether the following section starts below
    // the part that was carried over.
    for (int i = 1; i <= 9; ++i) rows << QVariantList{"A", "Loja", i, i == 8 ? text : QString()};
    r.DataControl().setRows({"Regiao", "Loja", "Valor", "Nota"}, rows);
    r.Run();
    QCOMPARE(r.Pages().Count(), 2);
    // The rest of the note is expected right after the header and value, as one item whose lines
    // are joined with line breaks. mid(0) is the whole note, mid(1) its second line only.
    secondPage << "fNota=" + lines.mid(linesOnFirstPage).join('\n');
    QCOMPARE(fixture::outline(r.Pages().Item(1)).mid(0, secondPage.size()), secondPage);
    // The order of items alone would not reveal a header placed on top of the carried text, so the
    // frames are compared too.
    QCOMPARE(overlaps(r).join(" | "), QString());
  }

  void splitSectionKeepsItsHeightOnTheNextPage() {
    // A record whose text grows to two lines reaches the bottom with less room than one line: the
    // part that moves to the next page is as tall as what it carries, and the next record comes
    // under it.
    PlainReport r;
    r.detail->setHeight(300);
    Control* code = r.detail->Controls().Add("Field", "fCod");
    code->setDataField("Cod");
    code->setWidth(1000);
    code->setHeight(300);
    // The code field keeps a fixed 300 beside the growing note, so record 17 combines a frame that
    // cannot be divided with text that can.
    code->setProperty("CanGrow", false);
    Control* note = r.detail->Controls().Add("Field", "fNota");
    note->setDataField("Nota");
    note->setLeft(1200);
    note->setWidth(2000);
    note->setHeight(255);
    const QString longText = "Um texto que precisa de duas linhas";
    QVERIFY(wrapText(longText, note->font(), 2000, true).size() == 2);
    QList<QVariantList> rows;
    // Sixteen records of 300 end at 5300, which leaves 200 twips for record 17.
    for (int i = 1; i <= 19; ++i) rows << QVariantList{QString("C%1").arg(i), i == 17 ? longText : QString("curto")};
    r.DataControl().setRows({"Cod", "Nota"}, rows);
    r.Run();
    QCOMPARE(r.Pages().Count(), 2);
    QCOMPARE(overlaps(r), QStringList());
    const Page& p2 = r.Pages().Item(1);
    double bottom = 0;
    for (const PageItem& it : p2.items())
      if ((it.source == "fNota" && it.text() != "curto") || it.text() == "C17")
        bottom = qMax(bottom, it.rect.bottom());
    QVERIFY(bottom > 500);
    QVERIFY(topOf(p2, "fCod", "C18") >= bottom - 0.5);
    QStringList codes;
    for (const QStringList& page : outlines(r))
      for (const QString& t : page)
        if (t.startsWith("fCod=")) codes << t.mid(5);
    // One code per record: the split may not print C17 on both pages, nor drop it.
    QCOMPARE(codes.size(), 19);
  }

  void itemsTallerThanAPageStayOnOne() {
    // A label and lines of text taller than the room of a page: each prints once, at the top of a
    // page, and the report ends.
    PlainReport r;
    r.detail->setHeight(300);
    Control* tall = r.detail->Controls().Add("Label", "lblAlto");
    tall->setCaption("alto");
    // More than twice the 5000 twips a page offers, so moving it to a fresh page never makes it
    // fit. The layout has to place it anyway, or it would start new pages forever.
    tall->setHeight(12000);
    tall->setProperty("Border.LeftStyle", 1);
    Control* big = r.detail->Controls().Add("Field", "fGrande");
    big->setDataField("N");
    big->setLeft(2000);
    big->setWidth(8000);
    // 300 points are 6000 twips, so even a single line of this text is taller than the page's
    // room.
    big->setProperty("Font.Size", 300);
    big->setHeight(300);
    r.DataControl().setRows({"N"}, {{"um dois"}, {"três"}});
    r.Run();
    // A loose upper bound that catches a layout producing page after page without getting any
    // further.
    QVERIFY(r.Pages().Count() < 40);
    int tallOnes = 0;
    QStringList bigTexts;
    for (const Page& p : r.Pages().list())
      for (const PageItem& it : p.items()) {
        // Only text items are counted, as the label also has a border and may have other items
        // under the same name.
        if (it.source == "lblAlto" && it.kind == PageItem::Text) ++tallOnes;
        if (it.source == "fGrande") bigTexts << it.lines;
      }
    QCOMPARE(tallOnes, 2);
    QVERIFY(bigTexts.size() > 2);
    // Where the words break depends on the font, so the lines are joined and spaces removed before
    // comparing. What has to hold is that every letter appears once and in order.
    QCOMPARE(bigTexts.join("").remove(' '), QString("umdoistrês"));
  }

  void wrappedDescriptionsNeverPrintOverTheNextRow() {
    // A landscape list of one detail section whose descriptions sometimes wrap: every text keeps
    // its own place, on every page.
    samples::ArticleListing r(samples::articleRows(1500));
    r.Run();
    QVERIFY(r.Pages().Count() > 40);
    QCOMPARE(overlaps(r), QStringList());
  }

  void widthsAreWhatShapingGives() {
    // Widths (and so every wrap) agree with the painter's shaping of the same text, for the
    // designs' fonts, Western texts and others.
    QStringList texts{"Região 01", "fi fl ffi office AVAWAY", "1.234.567,89", "", "  ", "Ação — «citação» ½",
                      "Ελληνικά και русский", "tab\there", "soft\u00adhyphen"};
    for (int i = 0; i < 300; ++i) {
      QString t;
      // Makes repeatable mixed texts of 1 to 37 characters with codes from 0x20 to 0xFF, so a
      // failing text is the same in each run. For i = 1 the length is 2 and the codes are 0x20 +
      // 79 and 0x20 + 200, which gives "oè".
      for (int k = 0; k < 1 + i % 37; ++k) t += QChar(0x20 + (i * 7919 + k * 104729) % 0xE0);
      texts << t;
    }
    for (const char* name : {"Arial", "Times New Roman", "Courier New"})
      for (int style = 0; style < 4; ++style) {
        Font font;
        font.Name = name;
        font.Size = 8 + style * 1.5;
        // The two low bits of style give the four combinations: plain, bold, italic and both. The
        // size rises along with them, from 8 to 12.5 in steps of 1.5, so fractional sizes are
        // covered as well.
        font.Bold = style & 1;
        font.Italic = style & 2;
        const QFontMetricsF shaped(font.toTwipsFont());
        for (const QString& t : texts) QCOMPARE(textWidth(t, font), shaped.horizontalAdvance(t));
      }
  }

  void breaksBeforeAndAfter_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("newPage");
    QTest::addColumn<int>("pages");
    QTest::newRow("none") << "GH1" << int(BreakNone) << 1;
    QTest::newRow("group header before") << "GH1" << int(BreakBefore) << 2;
    // a break after the last group footer puts the report footer on a page of its own
    QTest::newRow("group footer after") << "GF1" << int(BreakAfter) << 3;
    // Each of the two footers gets a page to itself: Norte, its footer, Sul, its footer, and then
    // the report footer make five pages.
    QTest::newRow("group footer before and after") << "GF1" << int(BreakBeforeAfter) << 5;
  }
  void breaksBeforeAndAfter() {
    QFETCH(QString, section);
    QFETCH(int, newPage);
    QFETCH(int, pages);
    SalesReport r;
    r.rh->setVisible(false);
    r.gf2->setVisible(false);
    r.DataControl().setRows({"Regiao", "Loja", "Valor"}, {{"Norte", "Braga", 10}, {"Sul", "Faro", 20}});
    r.Sections().Item(section)->setProperty("NewPage", newPage);
    r.Run();
    QCOMPARE(r.Pages().Count(), pages);
    // The report total has to be on the last page, so the pages counted do not include an empty
    // one added after the end.
    if (pages > 1) QVERIFY(fixture::outline(r.Pages().Item(pages - 1)).contains("sTotal=30"));
  }

  void pageBreakControl() {
    PlainReport r;
    r.detail->setHeight(800);
    Control* f = r.detail->Controls().Add("Field", "fN");
    f->setDataField("N");
    // The break sits in the middle of an 800-high section. What lies at or below 400 moves to the
    // next page and starts at its top margin, so the label's own 400 offset is not added again and
    // its top is 500.
    r.detail->Controls().Add("PageBreak")->setTop(400);
    Control* after = r.detail->Controls().Add("Label", "lblDepois");
    after->setCaption("depois");
    after->setTop(400);
    r.DataControl().setRows({"N"}, {{1}, {2}});
    r.Run();
    // The rest of record 1 takes 400 on page 2 and record 2 starts under it, then breaks in turn.
    // Two records therefore need three pages.
    QCOMPARE(outlines(r), (QList<QStringList>{page({"fN=1"}), page({"lblDepois=depois", "fN=2"}),
                                              page({"lblDepois=depois"})}));
    QCOMPARE(topOf(r.Pages().Item(1), "lblDepois", "depois"), 500.0);
  }

  void unboundRecordsFromFetchData() {
    PlainReport r;
    auto [gh, gf] = r.addGroup("GH1", "GF1");
    gh->setDataField("Grupo");
    gh->setHeight(300);
    gf->setHeight(300);
    r.detail->setHeight(300);
    r.detail->Controls().Add("Field", "fN")->setDataField("N");
    Control* g = gh->Controls().Add("Field", "fGrupo");
    g->setDataField("Grupo");
    Control* s = gf->Controls().Add("Field", "sN");
    s->setDataField("N");
    s->setProperty("SummaryType", SummarySubTotal);
    s->setProperty("SummaryGroup", "GH1");
    r.Fields().Add("N");
    r.Fields().Add("Grupo");
    int next = 0;
    // The source is a counter, so it has to start again with each pass; otherwise a second pass
    // would find no records left.
    r.ReportStart = [&] { next = 0; };
    r.FetchData = [&](bool& eof) {
      // Returning without touching eof ends the data. A handler that supplies a record has to set
      // eof to false itself, as done after the fields are filled.
      if (next >= 4) return;
      r.Fields().setValue("N", next + 1);
      // The group value changes from "x" to "y" at the third record, which closes the first group
      // with 1 + 2 = 3 and leaves 3 + 4 = 7 for the second.
      r.Fields().setValue("Grupo", next < 2 ? "x" : "y");
      ++next;
      eof = false;
    };
    r.Run();
    QCOMPARE(outlines(r), (QList<QStringList>{page({"fGrupo=x", "fN=1", "fN=2", "sN=3", "fGrupo=y", "fN=3", "fN=4", "sN=7"})}));
  }

  void noDataStillPrintsTheFrame() {
    SalesReport r;
    r.DataControl().setRows({"Regiao", "Loja", "Valor"}, {});
    bool noData = false;
    r.NoData = [&] { noData = true; };
    r.Run();
    QVERIFY(noData);
    // Group and detail sections are left out without records, but the report and page sections
    // still print, with a total of 0 and page 1 of 1.
    QCOMPARE(outlines(r), (QList<QStringList>{page({"lblTitulo=Vendas", "lblCab=Cabeçalho", "sTotal=0", "fPag=1", "fTot=1"})}));
  }

  void badInputGivesClearErrors() {
    SalesReport r;
    // Runs a call that has to throw a ReportError, and checks that the exception and the global
    // Err object carry the same number. Err is cleared first, so a number left by the previous
    // call cannot make the check pass. Any other exception type is not caught here.
    auto expectError = [](long number, const std::function<void()>& f) {
      qx::vb::Err().Clear();
      try {
        f();
      } catch (const ReportError& e) {
        QCOMPARE(e.Number, number);
        QVERIFY(!e.Description.isEmpty());
        QCOMPARE(qx::vb::Err().Number, number);
        return;
      }
      QFAIL("no error");
    };
    expectError(ReportError::UnknownControlType, [&] { r.detail->Controls().Add("DDActiveReports.Chart"); });
    // The same name can be valid on one kind of object and unknown on another: a label has no Text
    // property, and Repeat is refused on the detail section though a group header accepts it.
    expectError(ReportError::UnknownProperty, [&] { r.findControl("lblCab")->setProperty("Text", "x"); });
    expectError(ReportError::UnknownProperty, [&] { r.findControl("fValor")->property("Cor"); });
    expectError(ReportError::InvalidValue, [&] { r.findControl("fValor")->setProperty("Left", "esquerda"); });
    expectError(ReportError::UnknownProperty, [&] { r.detail->setProperty("Repeat", 1); });
    expectError(ReportError::InvalidValue, [&] { r.gh1->setProperty("NewPage", 7); });
    expectError(ReportError::NotFound, [&] { r.Sections().Item("GH9"); });
    expectError(ReportError::FileError, [&] { LoadPicture(qxtest::scratchPath("nao-existe.png")); });

    // properties by name, nested ones included, read back what was set
    Control* lbl = r.findControl("lblCab");
    // Names are set in one letter case and read back in another, so the lookup has to ignore case,
    // also in the part after the dot.
    lbl->setProperty("font.bold", true);
    lbl->setProperty("Border.TopStyle", 1);
    lbl->setProperty("ForeColor", 255);
    QCOMPARE(lbl->property("Font.Bold").toBool(), true);
    QCOMPARE(lbl->property("border.topstyle").toInt(), 1);
    QCOMPARE(lbl->property("FORECOLOR").toLongLong(), 255);

    // a column missing from the data: one error, an empty text, and the report still runs
    QStringList errors;
    r.Error = [&](long n, const QString& d) { errors << QString::number(n) + ":" + d; };
    Control* missing = SalesReport::field(r.detail, "fFalta", "NaoExiste");
    missing->setLeft(6000);
    // This field's column is missing too, but the field is hidden and adds no error. The count of
    // one also shows that the visible field reports its column once, not for each of the six
    // records or each pass.
    Control* hidden = SalesReport::field(r.detail, "fOculto", "TambemNao");
    hidden->setVisible(false);
    r.Run();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].contains("NaoExiste"));
    QCOMPARE(r.Pages().Count(), 2);
    // An empty text places no item at all, so the field is absent from the page instead of present
    // with an empty string.
    QCOMPARE(fixture::itemsOf(r.Pages().Item(0), "fFalta").size(), 0);
  }

  void sqlWithoutConnectionIsAnErrorAndNoData() {
    SalesReport r;
    // Run() does not throw here: the failure reaches the Error handler, and the report goes on as
    // one without records, with NoData fired and its single page printed.
    r.DataControl().setSource("SELECT 1");
    QStringList errors;
    bool noData = false;
    r.Error = [&](long, const QString& d) { errors << d; };
    r.NoData = [&] { noData = true; };
    r.Run();
    QCOMPARE(errors.size(), 1);
    QVERIFY(noData);
    QCOMPARE(r.Pages().Count(), 1);
  }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated moc file has to be included
// after it for the slots to be found.
QX_TEST_MAIN(TestReportLayout)
#include "tst_ReportLayout.moc"
