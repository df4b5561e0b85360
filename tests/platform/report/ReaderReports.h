#pragma once
// Reports whose exports are read back by the programs their users open them with: a three-page
// sales listing (a title box and a logo, column labels, two group levels with totals, texts,
// amounts, dates, codes, a check box, lines and boxes, "Página N de M", a grand total) and a sheet
// of 21 labels with an EAN-13 and a Code 128 each.

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <tuple>

#include "platform/report/Report.h"

namespace readers {

using namespace qx::report;

// Right edge of the amounts, their heading and every total.
constexpr double kAmountRight = 7800;

struct SalesRow {
  QString region, shop, document, article;
  QDate date;
  bool active;
  double amount;
  QString reference;
};

// Two regions of two shops; the articles' names vary in length, the references are codes that
// look like numbers ("00123", "1E3", "2D5", "1.2.3").
inline QList<SalesRow> salesRows() {
  static const char* const articles[] = {"Parafuso", "Anilha de pressão em aço inox", "Porca M8", "Chave", "Broca de 6 mm para betão"};
  static const char* const references[] = {"00123", "1E3", "2D5", "1.2.3", "A-17"};
  QList<SalesRow> rows;
  for (int i = 0; i < 32; ++i)
    rows << SalesRow{i < 16 ? "Norte" : "Sul",
                     QString("Loja %1").arg(i / 8 + 1),
                     QString("FT 2024/%1").arg(i + 1, 4, 10, QChar('0')),
                     articles[i % 5],
                     QDate(2024, 3, 1).addDays(i),
                     i % 3 != 0,
                     i % 4 == 1 ? 1234.5 + i : 10.25 * (i + 1),
                     references[i % 5]};
  return rows;
}

// A small logo with hard edges and many colours (a lossless picture).
inline QByteArray logoPng() {
  QImage img(60, 40, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x ^ y) * 4 % 256));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

class SalesSheet : public Report {
public:
  Section *rh, *ph, *gh1, *gf1, *gh2, *gf2, *detail, *pf, *rf;

  SalesSheet() {
    setDocumentName("Vendas por região");
    rh = addSection(SectionType::ReportHeader, "RH");
    ph = addSection(SectionType::PageHeader, "PH");
    std::tie(gh1, gf1) = addGroup("GH1", "GF1");
    std::tie(gh2, gf2) = addGroup("GH2", "GF2");
    detail = addSection(SectionType::Detail, "Detail");
    pf = addSection(SectionType::PageFooter, "PF");
    rf = addSection(SectionType::ReportFooter, "RF");
    Printer().setPaperSize(11906, 7000);
    PageSettings() = {500, 500, 500, 500};

    rh->setHeight(900);
    Control* logo = rh->Controls().Add("Image", "imgLogo");
    logo->setWidth(900);
    logo->setHeight(600);
    logo->setProperty("SizeMode", 1);
    logo->setProperty("Picture", logoPng());
    Control* title = text(rh, "Label", "lblTitulo", 2500, 4000, 2);
    title->setCaption("Vendas por região");
    title->setHeight(500);
    title->setProperty("Font.Size", 14);
    title->setProperty("Font.Bold", true);
    title->setProperty("BackStyle", 1);
    title->setProperty("BackColor", 0x99FFFF);  // light yellow
    for (const char* side : {"Border.TopStyle", "Border.BottomStyle", "Border.LeftStyle", "Border.RightStyle"})
      title->setProperty(side, 1);

    ph->setHeight(350);
    const struct {
      const char* caption;
      double left, width;
      int align;
    } heads[] = {{"Doc.", 0, 900, 0}, {"Artigo", 1000, 3200, 0}, {"Data", 4300, 1100, 0},
                 {"Activo", 5450, 750, 0}, {"Valor", 6300, 1500, 1},   {"Ref.", 7900, 1200, 0}};
    for (const auto& h : heads) text(ph, "Label", QString("lbl%1").arg(h.caption).remove('.'), h.left, h.width, h.align)->setCaption(h.caption);
    Control* rule = ph->Controls().Add("Line", "linCab");
    rule->setProperty("X1", 0);
    rule->setProperty("Y1", 300);
    rule->setProperty("X2", 9100);
    rule->setProperty("Y2", 300);
    rule->setProperty("LineWeight", 2);

    gh1->setDataField("Regiao");
    gh1->setHeight(300);
    field(gh1, "fRegiao", "Regiao", 0, 3000)->setProperty("Font.Bold", true);
    gh2->setDataField("Loja");
    gh2->setHeight(300);
    field(gh2, "fLoja", "Loja", 300, 3000);

    detail->setHeight(270);
    field(detail, "fDoc", "Documento", 0, 500);  // too narrow: the page shows "FT" only
    field(detail, "fArtigo", "Artigo", 1000, 3200);
    field(detail, "fData", "Data", 4300, 1100)->setOutputFormat("dd-MM-yyyy");
    Control* active = detail->Controls().Add("CheckBox", "chkActivo");
    active->setDataField("Activo");
    active->setLeft(5450);
    active->setWidth(300);
    active->setHeight(270);
    field(detail, "fValor", "Valor", 6300, 1500, 1)->setOutputFormat("#,##0.00");
    field(detail, "fRef", "Ref", 7900, 1200);

    // totals in wider fields that share the amounts' right edge
    gf2->setHeight(300);
    text(gf2, "Label", "lblTotLoja", 1000, 2000, 0)->setCaption("Total da loja");
    total(gf2, "sLoja", kAmountRight - 2000, 2000, SummarySubTotal, "GH2");
    gf1->setHeight(300);
    text(gf1, "Label", "lblTotRegiao", 1000, 2000, 0)->setCaption("Total da região");
    total(gf1, "sRegiao", kAmountRight - 2500, 2500, SummarySubTotal, "GH1")->setProperty("Font.Bold", true);
    rf->setHeight(400);
    text(rf, "Label", "lblTotal", 1000, 2000, 0)->setCaption("Total geral");
    Control* grand = total(rf, "sTotal", kAmountRight - 3000, 3000, SummaryGrandTotal, "");
    grand->setProperty("Font.Bold", true);
    grand->setProperty("Border.TopStyle", 1);

    pf->setHeight(300);
    Control* of = text(pf, "Label", "lblPagina", 5000, 2800, 1);
    pf->BeforePrint = [this, of] { of->setCaption(QString("Página %1 de %2").arg(PageNumber()).arg(PageCount())); };

    QList<QVariantList> rows;
    for (const SalesRow& r : salesRows())
      rows << QVariantList{r.region, r.shop, r.document, r.article, r.date, r.active, r.amount, r.reference};
    DataControl().setRows({"Regiao", "Loja", "Documento", "Artigo", "Data", "Activo", "Valor", "Ref"}, rows);
  }

  static Control* text(Section* s, const char* type, const QString& name, double left, double width, int align) {
    Control* c = s->Controls().Add(type, name);
    c->setLeft(left);
    c->setWidth(width);
    c->setHeight(270);
    c->setProperty("Alignment", align);
    return c;
  }
  static Control* field(Section* s, const QString& name, const QString& dataField, double left, double width, int align = 0) {
    Control* c = text(s, "Field", name, left, width, align);
    c->setDataField(dataField);
    c->setProperty("CanGrow", false);
    return c;
  }
  static Control* total(Section* s, const QString& name, double left, double width, int type, const QString& group) {
    Control* c = field(s, name, "Valor", left, width, 1);
    c->setOutputFormat("#,##0.00");
    c->setProperty("SummaryType", type);
    c->setProperty("SummaryGroup", group);
    return c;
  }
};

// The EAN-13 of label i (twelve digits; the symbol adds the check digit) and its Code 128.
inline QString labelEan(int i) { return QString("560123400%1").arg(i, 3, 10, QChar('0')); }
inline QString labelCode(int i) { return QString("ART-%1").arg(i, 4, 10, QChar('0')); }

// The check digit of an EAN-13's first twelve digits.
inline QString withCheckDigit(const QString& twelve) {
  int sum = 0;
  for (int k = 0; k < 12; ++k) sum += twelve[k].digitValue() * (k % 2 ? 3 : 1);
  return twelve + QString::number((10 - sum % 10) % 10);
}

// 21 labels in three columns on one A4 page: a name, an EAN-13 and a Code 128, both with their
// text under the bars.
class LabelSheet : public Report {
public:
  Section* detail;

  LabelSheet() {
    setDocumentName("Etiquetas");
    detail = addSection(SectionType::Detail, "Detail");
    Printer().setPaperSize(11906, 16838);
    PageSettings() = {500, 500, 400, 400};
    detail->setHeight(2200);
    detail->setColumnCount(3);
    detail->setColumnDirection(AcrossDown);
    Control* name = detail->Controls().Add("Field", "fNome");
    name->setDataField("Nome");
    name->setWidth(3000);
    name->setHeight(250);
    Control* ean = barcode("bcEan", BarEAN13, 300, 1000);
    Control* code = barcode("bcCodigo", BarCode128, 1350, 750);
    code->setProperty("DimX", 0.25);
    Control* eanData = detail->Controls().Add("Field", "fEan");
    eanData->setDataField("Ean");
    eanData->setVisible(false);
    Control* codeData = detail->Controls().Add("Field", "fCodigo");
    codeData->setDataField("Codigo");
    codeData->setVisible(false);
    detail->Format = [=] {
      ean->setProperty("DATA", eanData->Text());
      code->setProperty("DATA", codeData->Text());
    };
    QList<QVariantList> rows;
    for (int i = 1; i <= 21; ++i) rows << QVariantList{QString("Artigo %1").arg(i), labelEan(i), labelCode(i)};
    DataControl().setRows({"Nome", "Ean", "Codigo"}, rows);
  }

private:
  Control* barcode(const QString& name, int type, double top, double height) {
    Control* c = detail->Controls().Add("Barcode", name);
    c->setTop(top);
    c->setWidth(3400);
    c->setHeight(height);
    c->setProperty("BarType", type);
    c->setProperty("BarHeight", 10);
    c->setProperty("ShowDesc", true);
    return c;
  }
};

} // namespace readers
