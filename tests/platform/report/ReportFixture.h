/*
 * Builds a report entirely in code and flattens its finished pages into strings that a test can
 * compare. The constructor creates the sections, places controls in them and hands over the
 * in-memory rows, so a new object is ready to run. Once pages exist, the free functions read their
 * text items back, labelled with the name of the control that made them.
 */
#pragma once
// A small sales listing used by the report tests: region (group 1), shop (group 2), value, on a
// short page so that a few records fill it.

#include <QStringList>
#include <tuple>

#include "platform/report/Report.h"

namespace fixture {

using namespace qx::report;

class SalesReport : public Report {
public:
  Section *rh, *ph, *gh1, *gf1, *gh2, *gf2, *detail, *pf, *rf;

  SalesReport() {
    rh = addSection(SectionType::ReportHeader, "RH");
    ph = addSection(SectionType::PageHeader, "PH");
    // The first group added encloses the second; each call yields a header and footer pair.
    std::tie(gh1, gf1) = addGroup("GH1", "GF1");
    std::tie(gh2, gf2) = addGroup("GH2", "GF2");
    detail = addSection(SectionType::Detail, "Detail");
    pf = addSection(SectionType::PageFooter, "PF");
    rf = addSection(SectionType::ReportFooter, "RF");
    // By these heights 5000 remains between the margins. Report header, page header and page
    // footer take 1100 of it; the first region needs 3700, leaving 200, less than the next
    // region's 500 header.
    Printer().setPaperSize(11906, 6000);
    PageSettings().TopMargin = PageSettings().BottomMargin = 500;
    PageSettings().LeftMargin = PageSettings().RightMargin = 500;
    rh->setHeight(400);
    ph->setHeight(400);
    gh1->setHeight(500);
    gh2->setHeight(400);
    detail->setHeight(400);
    gf2->setHeight(400);
    gf1->setHeight(400);
    pf->setHeight(300);
    rf->setHeight(400);
    gh1->setDataField("Regiao");
    gh2->setDataField("Loja");
    label(rh, "lblTitulo", "Vendas");
    label(ph, "lblCab", "Cabeçalho");
    field(gh1, "fRegiao", "Regiao");
    field(gh2, "fLoja", "Loja");
    field(detail, "fValor", "Valor");
    // The last argument names the group header whose records are summed; the grand total passes an
    // empty name. Expected sums: 30, 30 and 150 by shop, 60 and 150 by region, 210 overall.
    summary(gf2, "sLoja", "Valor", SummarySubTotal, FuncSum, "GH2");
    summary(gf1, "sRegiao", "Valor", SummarySubTotal, FuncSum, "GH1");
    summary(rf, "sTotal", "Valor", SummaryGrandTotal, FuncSum, "");
    // Neither page field is bound to data; they differ in SummaryRunning, the running count
    // against the final one.
    Control* pag = field(pf, "fPag", "");
    pag->setProperty("SummaryType", SummaryPageCount);
    pag->setProperty("SummaryRunning", RunningAll);
    Control* tot = field(pf, "fTot", "");
    tot->setProperty("SummaryType", SummaryPageCount);
    tot->setProperty("SummaryRunning", RunningNone);
    tot->setLeft(2000);
    DataControl().setRows({"Regiao", "Loja", "Valor"}, rows);
  }

  // Initialised before the constructor's body, which passes it on. Equal regions and shops must
  // stay adjacent, as a group breaks when its value changes.
  QList<QVariantList> rows{{"Norte", "Braga", 10}, {"Norte", "Braga", 20}, {"Norte", "Porto", 30},
                           {"Sul", "Faro", 40},    {"Sul", "Faro", 50},    {"Sul", "Faro", 60}};

  static Control* label(Section* s, const QString& name, const QString& caption) {
    Control* c = s->Controls().Add("DDActiveReports.Label", name);
    c->setCaption(caption);
    c->setWidth(3000);
    return c;
  }
  static Control* field(Section* s, const QString& name, const QString& dataField) {
    Control* c = s->Controls().Add("DDActiveReports.Field", name);
    c->setDataField(dataField);
    c->setWidth(3000);
    // Keeps long text from stretching the section and upsetting the page arithmetic.
    c->setProperty("CanGrow", false);
    return c;
  }
  static Control* summary(Section* s, const QString& name, const QString& dataField, int type, int func,
                          const QString& group) {
    Control* c = field(s, name, dataField);
    c->setProperty("SummaryType", type);
    c->setProperty("SummaryFunc", func);
    c->setProperty("SummaryGroup", group);
    // Starts beyond the 3000 width of the labels.
    c->setLeft(4000);
    return c;
  }
};

// The texts of a page as "control=text", in the order they were placed.
inline QStringList outline(const Page& page) {
  QStringList out;
  for (const PageItem& it : page.items())
    if (it.kind == PageItem::Text) out << it.source + "=" + it.text();
  return out;
}

// A page without text still adds an empty list, so indexes match the pages.
inline QList<QStringList> outlines(const Report& r) {
  QList<QStringList> out;
  for (const Page& p : r.Pages().list()) out << outline(p);
  return out;
}

} // namespace fixture

namespace fixture {

// The text items made by a control, on one page.
inline QList<qx::report::PageItem> itemsOf(const qx::report::Page& page, const QString& source) {
  // Stays empty when no text item carries exactly that name.
  QList<qx::report::PageItem> out;
  for (const qx::report::PageItem& it : page.items())
    if (it.source == source && it.kind == qx::report::PageItem::Text) out << it;
  return out;
}

inline QList<QVariantList> regionRows(const QString& region, int count, int first = 1) {
  QList<QVariantList> rows;
  // One fixed shop keeps the rows in a single inner group; count 3 and first 5 give 5, 6, 7.
  for (int i = 0; i < count; ++i) rows << QVariantList{region, "Loja", first + i};
  return rows;
}

} // namespace fixture
