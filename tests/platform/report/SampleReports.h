/*
 * Builds sample reports entirely in code, so tests and benchmarks need no database or layout
 * files. Row generators derive each value from the row index, which makes every run give the same
 * data. Report subclasses lay out sections and controls in their constructors, then pass the rows
 * to DataControl() as the last step. SalesListing and ArticleListing take rows in the order of the
 * column lists here, while KeptListing makes its own. Constructing a report does not run it; that
 * is left to the caller.
 */
#pragma once
// Reports of the size and shape of real listings, shared by the page tests and the report
// benchmarks: the sales listing (two group levels, group totals, a grand total, "page N of M"), the
// same listing with section handlers, a listing that keeps its groups together around page breaks,
// and a landscape article list of eight columns whose descriptions sometimes wrap.

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <tuple>

#include "platform/report/Report.h"

namespace samples {

using namespace qx::report;

// ---------------------------------------------------------------------------- sales listing

inline const QStringList kSalesColumns{"Regiao", "Loja", "Artigo", "Valor", "Data"};

// A region every 1,000 rows, a shop every 100.
inline QList<QVariantList> salesRows(int count) {
  QList<QVariantList> rows;
  rows.reserve(count);
  // Shop numbers go on counting across regions, so row 1,000 opens Região 01 and Loja 010 together
  // and no shop name occurs in two regions. Valor runs from 0 to 120 in steps of 1.25 and starts
  // again every 97 rows. The dates stay within 2024.
  for (int i = 0; i < count; ++i)
    rows << QVariantList{QString("Região %1").arg(i / 1000, 2, 10, QChar('0')), QString("Loja %1").arg(i / 100, 3, 10, QChar('0')),
                         QString("Artigo %1").arg(i), 1.25 * (i % 97), QDate(2024, 1, 1).addDays(i % 365)};
  return rows;
}

class SalesListing : public Report {
public:
  // Set once in the constructor and left public, so that derived listings and callers can reach a
  // section without looking it up by name.
  Section *ph, *gh1, *gf1, *gh2, *gf2, *detail, *pf, *rf;

  explicit SalesListing(const QList<QVariantList>& rows) {
    addSection(SectionType::ReportHeader, "RH")->setHeight(0);
    ph = addSection(SectionType::PageHeader, "PH");
    // The group added first is the outer one, bound below to the region; the second is bound to
    // the shop. salesRows keeps rows with equal values next to each other, as the group breaks
    // need.
    std::tie(gh1, gf1) = addGroup("GH1", "GF1");
    std::tie(gh2, gf2) = addGroup("GH2", "GF2");
    detail = addSection(SectionType::Detail, "Detail");
    pf = addSection(SectionType::PageFooter, "PF");
    rf = addSection(SectionType::ReportFooter, "RF");
    ph->setHeight(400);
    gh1->setDataField("Regiao");
    gh2->setDataField("Loja");
    for (Section* s : {gh1, gh2, gf1, gf2, detail, pf, rf}) s->setHeight(270);
    ph->Controls().Add("Label")->setCaption("Listagem de vendas");
    field(gh1, "Regiao", 0);
    field(gh2, "Loja", 300);
    field(detail, "Artigo", 600);
    field(detail, "Valor", 3000, "#,##0.00");
    field(detail, "Data", 5500, "dd-MM-yyyy");
    // SummaryGroup names the group's header section, not the footer holding the field, so these
    // strings must match the names given to addGroup. The field in GF2 adds up one shop, the one
    // in GF1 one region.
    for (auto [s, group] : {std::pair{gf2, "GH2"}, std::pair{gf1, "GH1"}}) {
      Control* t = field(s, "Valor", 3000, "#,##0.00");
      t->setProperty("SummaryType", SummarySubTotal);
      t->setProperty("SummaryGroup", group);
    }
    Control* total = field(rf, "Valor", 3000, "#,##0.00");
    total->setProperty("SummaryType", SummaryGrandTotal);
    // Both page fields have an empty data field and take their value from the summary type. The
    // one with RunningAll counts up page by page; the other, without it, gives the number of
    // pages.
    Control* page = field(pf, "", 0);
    page->setProperty("SummaryType", SummaryPageCount);
    page->setProperty("SummaryRunning", RunningAll);
    Control* pages = field(pf, "", 2500);
    pages->setProperty("SummaryType", SummaryPageCount);
    DataControl().setRows(kSalesColumns, rows);
  }

  // Adds a field 2000 wide that may not grow, so a long value cannot change the height of its
  // section. Callers space their fields for that width: Valor at 3000 ends at 5000, clear of Data
  // at 5500.
  static Control* field(Section* s, const QString& df, double left, const QString& fmt = {}) {
    Control* c = s->Controls().Add("Field");
    c->setDataField(df);
    c->setLeft(left);
    c->setWidth(2000);
    c->setOutputFormat(fmt);
    c->setProperty("CanGrow", false);
    return c;
  }
};

// The sales listing with two section handlers: the detail of a high value is taller, and the page
// footer writes "Página N de M" from the report's page count.
class HandlerListing : public SalesListing {
public:
  explicit HandlerListing(const QList<QVariantList>& rows) : SalesListing(rows) {
    // Fetched by position, counted from zero: Artigo is 0 and Valor is 1. Adding a field before
    // Valor in the base class would make the handler test the wrong one.
    Control* valor = detail->Controls().Item(1);
    // Both heights are written out, so no row depends on what the row before it set. With the
    // values of salesRows, i % 97 = 80 gives exactly 100 and stays at 270, while 81 gives 101.25
    // and gets 400.
    detail->Format = [this, valor] { detail->setHeight(valor->Value().toDouble() > 100 ? 400 : 270); };
    Control* of = pf->Controls().Add("Label", "lblPaginaDe");
    of->setLeft(5000);
    of->setWidth(3000);
    of->setProperty("Alignment", 1);
    // The handlers hold plain pointers to this report and its controls, so they are valid only
    // while this very object lives.
    pf->BeforePrint = [this, of] { of->setCaption(QString("Página %1 de %2").arg(PageNumber()).arg(PageCount())); };
  }
};

// Groups kept together, a new page for every region, a text that wraps and grows, lines, boxes,
// check boxes, a barcode and texts aligned every way.
class KeptListing : public Report {
public:
  Section *ph, *gh1, *gf1, *gh2, *gf2, *detail, *pf;

  explicit KeptListing(int count) {
    ph = addSection(SectionType::PageHeader, "PH");
    std::tie(gh1, gf1) = addGroup("GH1", "GF1");
    std::tie(gh2, gf2) = addGroup("GH2", "GF2");
    detail = addSection(SectionType::Detail, "Detail");
    pf = addSection(SectionType::PageFooter, "PF");
    Printer().setPaperSize(11906, 16838);
    // The side margins of 1000 leave 11906 - 2000 = 9906 across. The title and the rule span that
    // width, and the page number ends there too (8000 + 1906), so changing the margins means
    // changing those figures as well.
    PageSettings() = {1000, 1000, 1200, 800};
    ph->setHeight(600);
    Control* title = ph->Controls().Add("Label", "lblTitulo");
    title->setCaption("Existências por armazém");
    title->setWidth(9906);
    title->setProperty("Alignment", 2);
    title->setProperty("Font.Size", 14);
    title->setProperty("Font.Bold", true);
    Control* rule = ph->Controls().Add("Line", "linCab");
    rule->setProperty("X1", 0);
    rule->setProperty("Y1", 500);
    rule->setProperty("X2", 9906);
    rule->setProperty("Y2", 500);
    rule->setProperty("LineWeight", 2);

    gh1->setDataField("Armazem");
    gh1->setNewPage(BreakBefore);
    gh1->setGrpKeepTogether(GroupKeepFirstDetail);
    gh1->setHeight(500);
    Control* wh = gh1->Controls().Add("Field", "fArmazem");
    wh->setDataField("Armazem");
    wh->setWidth(5000);
    wh->setProperty("Font.Bold", true);
    wh->setProperty("BackStyle", 1);
    wh->setProperty("BackColor", 0xE0E0E0);
    wh->setProperty("Border.BottomStyle", 1);

    gh2->setDataField("Familia");
    // A family has at most nine rows, far less than a page even when some notes grow, so keeping
    // the whole group together can be satisfied.
    gh2->setGrpKeepTogether(GroupKeepAll);
    gh2->setHeight(300);
    Control* fam = gh2->Controls().Add("Field", "fFamilia");
    fam->setDataField("Familia");
    fam->setLeft(300);
    fam->setWidth(4000);
    fam->setProperty("Font.Italic", true);

    detail->setHeight(300);
    Control* code = detail->Controls().Add("Field", "fCodigo");
    code->setDataField("Codigo");
    code->setLeft(600);
    code->setWidth(1200);
    // CanGrow is left as it is here, unlike for the quantity, because the long notes made below
    // must wrap and make the detail taller.
    Control* note = detail->Controls().Add("Field", "fNota");
    note->setDataField("Nota");
    note->setLeft(1900);
    note->setWidth(3200);
    Control* qty = detail->Controls().Add("Field", "fQtd");
    qty->setDataField("Qtd");
    qty->setLeft(5200);
    qty->setWidth(1500);
    qty->setProperty("Alignment", 1);
    qty->setOutputFormat("#,##0.000");
    qty->setProperty("CanGrow", false);
    Control* active = detail->Controls().Add("CheckBox", "chkActivo");
    active->setDataField("Activo");
    active->setLeft(6900);
    active->setWidth(1200);
    active->setCaption("activo");
    Control* after = detail->Controls().Add("Label", "lblFim");
    after->setCaption("·");
    after->setTop(280);
    after->setLeft(600);
    after->setWidth(300);
    after->setHeight(20);
    // Has no data field; the detail's Format handler below fills it for each row.
    Control* bar = detail->Controls().Add("Barcode", "bcCodigo");
    bar->setLeft(8200);
    bar->setWidth(1600);
    bar->setHeight(290);
    bar->setProperty("BarType", BarCode128);

    gf2->setHeight(300);
    // Same left edge, width, alignment and format as the quantity in the detail, so the total
    // stands under its column.
    Control* sum = gf2->Controls().Add("Field", "sFamilia");
    sum->setDataField("Qtd");
    sum->setLeft(5200);
    sum->setWidth(1500);
    sum->setProperty("Alignment", 1);
    sum->setOutputFormat("#,##0.000");
    sum->setProperty("SummaryType", SummarySubTotal);
    sum->setProperty("SummaryGroup", "GH2");
    sum->setProperty("Border.TopStyle", 1);
    gf1->setHeight(400);
    // The page break belongs to the header GH1, which starts each warehouse on a new page.
    gf1->setNewPage(BreakNone);
    // Counts rows instead of adding them up, so a full warehouse of 120 rows prints "120 artigos".
    Control* articles = gf1->Controls().Add("Field", "sArmazem");
    articles->setDataField("Codigo");
    articles->setLeft(600);
    articles->setWidth(4000);
    articles->setOutputFormat("0 \"artigos\"");
    articles->setProperty("SummaryType", SummarySubTotal);
    articles->setProperty("SummaryFunc", FuncCount);
    articles->setProperty("SummaryGroup", "GH1");

    pf->setHeight(300);
    Control* pg = pf->Controls().Add("Field", "fPagina");
    pg->setLeft(8000);
    pg->setWidth(1906);
    pg->setProperty("Alignment", 1);
    pg->setOutputFormat("\"pág. \"0");
    pg->setProperty("SummaryType", SummaryPageCount);
    pg->setProperty("SummaryRunning", RunningAll);

    // Copies the code as its field shows it into the barcode, row by row.
    detail->Format = [bar, code] { bar->setProperty("DATA", code->Text()); };

    QList<QVariantList> rows;
    // A warehouse has 120 rows and a family 9, which do not divide evenly: rows 117 to 125 are all
    // Família 14, three in Armazém 1 and six in Armazém 2. Family names come round again after 360
    // rows, in another warehouse.
    for (int i = 0; i < count; ++i) {
      const QString noteText = i % 7 == 3 ? QString("Artigo %1 com uma descrição comprida que não cabe numa só linha do campo").arg(i)
                                          : QString("Artigo %1").arg(i);
      rows << QVariantList{QString("Armazém %1").arg(i / 120 + 1), QString("Família %1").arg(i / 9 % 40 + 1),
                           QString("A%1").arg(10000 + i, 6, 10, QChar('0')), noteText, 0.5 * (i % 37) + i % 5, i % 3 != 0};
    }
    DataControl().setRows({"Armazem", "Familia", "Codigo", "Nota", "Qtd", "Activo"}, rows);
  }
};

// ---------------------------------------------------------------------------- article list

inline const QStringList kArticleColumns{"Codigo", "Descricao", "Familia", "Unidade", "Quantidade", "Preco", "Total", "Data"};

// One description in seventeen is too long for its column and wraps onto a second line.
inline QList<QVariantList> articleRows(int count) {
  QList<QVariantList> rows;
  rows.reserve(count);
  for (int i = 0; i < count; ++i) {
    const QString desc = i % 17 == 5 ? QString("Parafuso sextavado em aço inoxidável A2 M%1 x 40 mm, caixa de cem").arg(i % 24 + 3)
                                     : QString("Artigo de teste %1").arg(i);
    // Quantities are quarters from 0 to 249.75; row 27 gives 999 / 4 = 249.75. The total further
    // down is not rounded, so only its output format cuts the decimals.
    const double qty = (i * 37 % 1000) / 4.0;
    const double price = 0.05 * (i % 613) + 1;
    rows << QVariantList{QString("ART%1").arg(i, 6, 10, QChar('0')), desc, QString("Família %1").arg(i % 40), QString("UN"),
                         qty, price, qty * price, QDate(2023, 1, 1).addDays(i % 700)};
  }
  return rows;
}

// Landscape A4, a detail section and nothing else: eight fields that may grow.
class ArticleListing : public Report {
public:
  Section* detail;

  explicit ArticleListing(const QList<QVariantList>& rows) {
    Printer().setPaperSize(11906, 16838);
    // The paper size is given upright and the orientation turns it, which leaves 16838 across.
    Printer().setOrientation(2);
    detail = addSection(SectionType::Detail, "Detail");
    detail->setHeight(255);
    struct Col {
      const char* field;
      double width;
      const char* format;
      int align;
    };
    // The widths add up to 12900 and the seven gaps of 100 between them make 13600, too wide for
    // the upright page but not for the turned one.
    const Col cols[] = {{"Codigo", 1100, "", 0},       {"Descricao", 4200, "", 0},     {"Familia", 1500, "", 0},
                        {"Unidade", 600, "", 2},       {"Quantidade", 1300, "#,##0.00", 1}, {"Preco", 1300, "#,##0.000", 1},
                        {"Total", 1600, "#,##0.00", 1}, {"Data", 1300, "dd-MM-yyyy", 2}};
    double left = 0;
    for (const Col& c : cols) {
      Control* f = detail->Controls().Add("Field", QString("f%1").arg(c.field));
      f->setDataField(c.field);
      f->setLeft(left);
      f->setWidth(c.width);
      f->setHeight(255);
      f->setOutputFormat(c.format);
      f->setProperty("Alignment", c.align);
      // The gap of 100 keeps neighbours apart: Codigo starts at 0, Descricao at 1200 and Familia
      // at 5500.
      left += c.width + 100;
    }
    DataControl().setRows(kArticleColumns, rows);
  }
};

} // namespace samples
