// The design pass: section columns onto the template's sections, design objects into controls, and
// the special-field, visibility and barcode tables.
#include <QRegularExpression>

#include "QxTest.h"
#include "RelatorioTeste.h"
#include "common/QX2004RotinasBase_Formatos.h"
#include "platform/desktop/DialogHost.h"
#include "platform/report/Control.h"

using namespace relatorio;
using namespace qx::report;
using R = ar2004ListaNewCfg;


// Builds page designs with Desenho, runs PrepararListagem() on them and inspects the controls and
// tables it leaves, without printing a page. Section columns set up the template's sections, and
// the object columns from 12 on become controls in column order. CamposEspeciais,
// ListaVisibilidade and CodigosBarras point at those controls, so the tests compare pointers to
// see which control of a pair an entry refers to. Each test needs the grid complete before
// PrepararListagem() is called.
class TstDesenho : public QObject {
  Q_OBJECT

private slots:
  // Once is enough, as no test here changes these program-wide values.
  void initTestCase() { estadoFixo(); }

  void seccoes() {
    Desenho d;
    d.seccao(R::RH).setSaltoPagina(1);
    // d.seccao() returns the same object each time, moved to column s + 1. So ph, gh1, det and gf1
    // are one cursor: finish with a section before asking for the next, or the later settings land
    // in the wrong column.
    cls2004ListaObjSeccao& ph = d.seccao(R::PH);
    ph.setVisivel(false);  // its page settings count all the same
    ph.setTopo(700);
    ph.setEsquerda(800);
    ph.setInferior(900);
    ph.setOrientacao(1);
    ph.setSaltoPagina(2);
    cls2004ListaObjSeccao& gh1 = d.seccao(R::GH1);
    gh1.setCampo(QStringLiteral("Regiao"));
    gh1.setRepetir(1);
    gh1.setJuntoCom(2);
    gh1.setSeguidos(true);
    gh1.setMaterJunto(true);
    gh1.setSaltoColuna(2);
    gh1.setColunas(false);
    gh1.setSaltoPagina(3);
    cls2004ListaObjSeccao& det = d.seccao(R::Detail);
    det.setNumColunas(2);
    det.setDirColunas(1);
    det.setEspColunas(120);
    det.setLargura(9000);
    det.setAltura(400);
    // 10 and 11 stand on either side of the height limit checked at the end of the test.
    d.seccao(R::GF3).setAltura(10);
    d.seccao(R::GF2).setAltura(11);
    cls2004ListaObjSeccao& gf1 = d.seccao(R::GF1);
    gf1.setMaterJunto(true);
    gf1.setSaltoColuna(1);
    gf1.setColunas(false);
    d.seccao(R::PF).setSaltoPagina(1);

    R r;
    r.setGridCFG(&d.grelha);
    // (the page header's and footer's page breaks are never applied: the engine has none for them)
    QVERIFY(r.PrepararListagem());
    // Margins and orientation of the whole report come from the page header's column, here a
    // hidden section.
    QCOMPARE(r.MargemSuperior(), 700.0f);
    QCOMPARE(r.MargemEsquerda(), 800.0f);
    QCOMPARE(r.MargemInferior(), 900.0f);
    QCOMPARE(r.OrientacaoDesenho(), short(1));
    QVERIFY(!r.SeccaoNumero(R::PH)->Visible());
    QCOMPARE(r.SeccaoNumero(R::RH)->NewPage(), 1);
    Section* g1 = r.SeccaoNumero(R::GH1);
    QCOMPARE(g1->DataField(), QString("Regiao"));
    // The group's field name goes to two places, the section that breaks on it and the template's
    // txtGroupUm control.
    QCOMPARE(r.findControl("txtGroupUm")->DataField(), QString("Regiao"));
    QCOMPARE(g1->property("DataSource").toString(), QString("adoRS"));
    QCOMPARE(g1->Repeat(), 1);
    QCOMPARE(g1->GrpKeepTogether(), 2);
    QVERIFY(g1->UnderlayNext() && g1->KeepTogether() && !g1->ColumnLayout());
    QCOMPARE(g1->NewColumn(), 2);
    QCOMPARE(g1->NewPage(), 3);
    // GH2 was given no field, so it ends with an empty one and does not take over that of GH1.
    QCOMPARE(r.SeccaoNumero(R::GH2)->DataField(), QString());
    Section* det1 = r.SeccaoNumero(R::Detail);
    QCOMPARE(det1->ColumnCount(), 2);
    QCOMPARE(det1->ColumnDirection(), 1);
    QCOMPARE(det1->ColumnSpacing(), 120.0);
    QCOMPARE(det1->Height(), 400.0);
    // The print width of the report is the width of the detail section.
    QCOMPARE(r.PrintWidth(), 9000.0);
    // A section 10 twips high does not print; 11 does.
    QVERIFY(!r.SeccaoNumero(R::GF3)->Visible());
    QVERIFY(r.SeccaoNumero(R::GF2)->Visible());
    Section* f1 = r.SeccaoNumero(R::GF1);
    QVERIFY(f1->KeepTogether() && !f1->ColumnLayout());
    QCOMPARE(f1->NewColumn(), 1);
  }

  // An invisible detail still gives its design height; its columns and print width stay the
  // template's.
  void detalheInvisivel() {
    Desenho d;
    cls2004ListaObjSeccao& det = d.seccao(R::Detail);
    det.setVisivel(false);
    det.setNumColunas(3);
    det.setLargura(5000);
    det.setAltura(333);
    // One barcode has a data column and the next has none; neither may change the height of 333
    // checked below.
    d.campo(R::Detail, "Codigo", 0).setCodBarras(true);
    d.objecto(R::Detail, 0, 0).setCodBarras(true);
    R r;
    r.setGridCFG(&d.grelha);
    QVERIFY(r.PrepararListagem());
    QCOMPARE(r.SeccaoNumero(R::Detail)->ColumnCount(), 1);
    QVERIFY(r.PrintWidth() != 5000.0);
    // the barcodes put the design height back on the detail
    QCOMPARE(r.SeccaoNumero(R::Detail)->Height(), 333.0);
  }

  void objectos() {
    Desenho d;
    // As with sections, d.objecto(), rotulo() and campo() return one shared cursor, so each object
    // has to be finished before the next is added.
    Cls2004ListaObjecto& quebra = d.objecto(R::Detail, 0, 100);
    quebra.setSaltoPagina(1);
    quebra.setVisivel(1);  // a page break never gets a visibility entry
    Cls2004ListaObjecto& figura = d.objecto(R::RH, 10, 20, 800, 600);
    figura.setTemImagem(true);
    figura.setAjustaImagem(true);
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // The picture sits in the format style named after the column. The page break took column 12
    // and the figure 13, so the key is "F13"; it has to be set before another object is added.
    d.grelha.FormatStyles().Item(QStringLiteral("F%1").arg(d.ultimaColuna())).setPicture(qx::grid::Picture::FromImage(logo));
    Cls2004ListaObjecto& linha = d.objecto(R::PH, 100, 200, 3000, 20);
    linha.setLinha(true);
    linha.setCor(0x0000FF);
    d.objecto(R::PH, 100, 250, 3000, 15).setLinha(true);
    Cls2004ListaObjecto& rodado = d.rotulo(R::PH, "  Título  ", 50);
    rodado.setRotacao(90);
    rodado.setAlignHorizontal(2);
    rodado.setTransparente(false);
    rodado.setCorFundo(0x00FFFF);
    rodado.setTemBorders(true);
    rodado.setLetraBold(true);
    Cls2004ListaObjecto& especial = d.rotulo(R::PF, "x", 0);
    especial.setEspecial(true);
    especial.setCmdSQL(QStringLiteral("$E"));
    especial.setFormato(QStringLiteral("dd"));
    especial.setExtenso(true);
    // TotaisTipo 4 with TotaisGrupo 2 turns this label into a field whose summary runs over "GH2".
    Cls2004ListaObjecto& contador = d.rotulo(R::GF2, "", 0);
    contador.setTotaisTipo(4);
    contador.setTotaisGrupo(2);

    R r;
    r.setGridCFG(&d.grelha);
    QVERIFY(r.PrepararListagem());

    const QList<Control*> det = construidos(r.SeccaoNumero(R::Detail));
    QCOMPARE(det.size(), 1);
    QCOMPARE(det[0]->Kind(), ControlKind::PageBreak);
    QCOMPARE(det[0]->Top(), 100.0);
    Control* img = construidos(r.SeccaoNumero(R::RH)).value(0);
    QCOMPARE(img->Kind(), ControlKind::Image);
    QCOMPARE(img->property("SizeMode").toInt(), 1);
    QCOMPARE(img->Picture().size(), QSize(8, 4));
    QCOMPARE(QRectF(img->Left(), img->Top(), img->Width(), img->Height()), QRectF(10, 20, 800, 600));
    const QList<Control*> ph = construidos(r.SeccaoNumero(R::PH));
    QCOMPARE(ph.size(), 3);
    // The object's height becomes the weight of the line: 20 gives 5, and 15 gives the 1 checked
    // below. The line itself stays level, from X 100 to 100 + 3000 = 3100 at Y 200.
    QCOMPARE(ph[0]->property("LineWeight").toDouble(), 5.0);
    QCOMPARE(ph[0]->property("X2").toDouble(), 3100.0);
    QCOMPARE(ph[0]->property("Y1").toDouble(), 200.0);
    QCOMPARE(ph[0]->property("Y2").toDouble(), 200.0);
    QCOMPARE(ph[0]->property("LineColor").toLongLong(), 0x0000FF);
    QCOMPARE(ph[1]->property("LineWeight").toDouble(), 1.0);
    Control* lbl = ph[2];
    QCOMPARE(lbl->Caption(), QString("Título"));
    // The design holds whole degrees and the label tenths, so 90 becomes 900.
    QCOMPARE(lbl->property("Angle").toInt(), 900);
    QCOMPARE(lbl->property("Alignment").toInt(), 2);
    QCOMPARE(lbl->property("BackStyle").toInt(), 1);
    QCOMPARE(lbl->property("BackColor").toLongLong(), 0x00FFFF);
    QCOMPARE(lbl->border().TopStyle, 1);
    QCOMPARE(lbl->border().RightStyle, 1);
    QVERIFY(lbl->font().Bold);
    QCOMPARE(lbl->font().Name, QString("Arial"));

    // Only the label marked Especial is listed; the counter with a summary is not.
    QCOMPARE(r.CamposEspeciais().size(), 1);
    const R::CampoEspecial& e = r.CamposEspeciais()[0];
    QVERIFY(!e.Campo && e.Especial && e.Extenso && !e.Imagem && !e.TemCompanheiro);
    QCOMPARE(e.TextoEspecial, QString("$E"));
    QCOMPARE(e.Formato, QString("dd"));
    QCOMPARE(e.Seccao, short(R::PF));

    // A label with a summary kind is a data field without a data column.
    Control* c = construidos(r.SeccaoNumero(R::GF2)).value(0);
    QCOMPARE(c->Kind(), ControlKind::Field);
    QCOMPARE(c->DataField(), QString());
    QCOMPARE(c->property("SummaryType").toInt(), 4);
    QCOMPARE(c->property("SummaryGroup").toString(), QString("GH2"));
    QVERIFY(r.ListaVisibilidade().isEmpty());
  }

  void camposDeDados() {
    Desenho d;
    Cls2004ListaObjecto& simples = d.campo(R::Detail, "Valor", 0);
    simples.setFormato(QStringLiteral(" FV "));
    simples.setLetraItalic(true);
    Cls2004ListaObjecto& especial = d.campo(R::Detail, "Valor", 1600);
    especial.setEspecial(true);
    especial.setCmdSQL(QStringLiteral("* 2"));
    especial.setFormato(QStringLiteral("FV"));
    Cls2004ListaObjecto& figura = d.campo(R::Detail, "Foto", 3200);
    figura.setTemImagem(true);
    figura.setAjustaImagem(true);
    figura.setAlignHorizontal(2);
    // Codes 3, 5 and 13 are given in column order across two sections, and ListaVisibilidade keeps
    // that order.
    figura.setVisivel(3);
    Cls2004ListaObjecto& rodado = d.campo(R::GH1, "Regiao", 0);
    rodado.setRotacao(90);
    rodado.setVisivel(5);
    d.campo(R::Detail, "nogrowObs", 4800);
    d.campo(R::Detail, "Obs", 6400).setVisivel(13);
    // A page-break setting beyond 1 (the model writes only 0 or 1; another program's design may hold
    // any digit there): built as the data field it is, with neither NOGROW nor its code.
    Cls2004ListaObjecto& outroSalto = d.campo(R::Detail, "NOGROWNotas", 8000);
    outroSalto.setVisivel(7);
    {
      qx::grid::GridColumn& c = d.grelha.Columns().Item(QStringLiteral("E%1").arg(d.ultimaColuna()));
      QString flags = c.ListText();
      // Index 46 of the flags text is the digit of the page-break setting. It is written by hand
      // since the model's setter cannot produce a 2; outroSalto is still on this column and reads
      // it back.
      flags[46] = QLatin1Char('2');
      c.setListText(flags);
      QCOMPARE(outroSalto.SaltoPagina(), short(2));
    }

    R r;
    r.setGridCFG(&d.grelha);
    QVERIFY(r.PrepararListagem());
    const QList<Control*> det = construidos(r.SeccaoNumero(R::Detail));
    // plain, special, picture + field, NOGROW, plain, page-break setting 2
    QCOMPARE(det.size(), 7);
    // Six detail objects make seven controls, because the picture gives an image at 2 and its
    // hidden field at 3. The last object is therefore at 6.
    QCOMPARE(det[6]->DataField(), QString("NOGROWNotas"));
    // The name starts with NOGROW, yet the field may grow, as the setting of 2 skips that rule.
    QVERIFY(det[6]->property("CanGrow").toBool());
    Control* fSimples = det[0];
    // The format was stored as " FV ", so it is trimmed before it is translated.
    QCOMPARE(fSimples->OutputFormat(), QX2004RotinasBase::TraduzirFormato("FV"));
    QVERIFY(!fSimples->OutputFormat().isEmpty());
    QVERIFY(fSimples->font().Italic);
    QCOMPARE(fSimples->property("DataSource").toString(), QString("adoRS"));
    QVERIFY(fSimples->Visible());
    // A special field takes its format at print time.
    QCOMPARE(det[1]->OutputFormat(), QString());
    QCOMPARE(det[2]->Kind(), ControlKind::Image);
    QCOMPARE(det[2]->property("SizeMode").toInt(), 2);
    QCOMPARE(det[2]->property("PictureAlignment").toInt(), 2);
    QVERIFY(!det[3]->Visible());
    // "nogrowObs" stops the growth too, so the prefix is matched without regard to case.
    QVERIFY(!det[4]->property("CanGrow").toBool());
    QVERIFY(det[5]->property("CanGrow").toBool());
    // each data field has a font of its own
    QVERIFY(!det[1]->font().Italic);

    // A turned data field becomes two controls: a label that shows the text at an angle and the
    // hidden field that supplies the value.
    const QList<Control*> gh = construidos(r.SeccaoNumero(R::GH1));
    QCOMPARE(gh.size(), 2);
    QCOMPARE(gh[0]->Kind(), ControlKind::Label);
    QCOMPARE(gh[0]->property("Angle").toInt(), 900);
    QVERIFY(!gh[1]->Visible());

    const auto& t = r.CamposEspeciais();
    QCOMPARE(t.size(), 3);
    QVERIFY(t[0].Campo && t[0].Especial && !t[0].TemCompanheiro);
    QCOMPARE(t[0].Formato, QString("FV"));
    QVERIFY(t[1].Imagem && t[1].TemCompanheiro && t[1].Companheiro == det[2] && !t[1].Especial);
    QVERIFY(t[2].TemCompanheiro && t[2].Companheiro == gh[0] && !t[2].Imagem);
    // The codes of a picture or turned field switch what prints for it.
    const auto& v = r.ListaVisibilidade();
    QCOMPARE(v.size(), 3);
    // The entry points at the image, not at the hidden field det[3]; switching the field would
    // show or hide the wrong control.
    QVERIFY(v[0].Codigo == 3 && v[0].Controlo == det[2]);
    QVERIFY(v[1].Codigo == 5 && v[1].Seccao == R::GH1 && v[1].Controlo == gh[0]);
    QVERIFY(v[2].Codigo == 13 && v[2].Controlo == det[5]);
  }

  void codigosDeBarras() {
    Desenho d;
    const short alinhamentos[] = {0, 1, 2, 0, 0};
    // Five barcode fields meet a template with four barcode controls, so the last one tests what
    // happens when these run out.
    for (int k = 0; k < 5; ++k) {
      // the first in the page header: its barcode still goes to the detail
      Cls2004ListaObjecto& o = d.campo(k == 0 ? R::PH : R::Detail, "Codigo", 100 + 2000 * k, 50);
      o.setCodBarras(true);
      o.setAlignHorizontal(alinhamentos[k]);
      o.setBarType(short(k == 1 ? 10 : 1));
      o.setBarHeight(12.5f);
      o.setDimX(0.33f);
      o.setBarRotacao(1);
      o.setTemBorders(k == 2);
      // The codes run from 13 to 17, so each object gets an entry in ListaVisibilidade at its own
      // index k.
      o.setVisivel(short(13 + k));
    }
    R r;
    r.setGridCFG(&d.grelha);
    QVERIFY(r.PrepararListagem());
    QCOMPARE(r.CodigosBarras().size(), 4);
    for (int k = 0; k < 4; ++k) {
      Control* b = r.CodigosBarras()[k].Barras;
      QCOMPARE(b->Name(), QString("CodBarra%1").arg(k + 1));
      QCOMPARE(b->Parent()->Name(), QString("Detail"));
      QVERIFY(b->Visible());
      QCOMPARE(b->Left(), 100.0 + 2000 * k);
      QCOMPARE(b->Top(), 50.0);
      // The field stays in the report to supply the value, but only the barcode control is seen.
      QVERIFY(!r.CodigosBarras()[k].Campo->Visible());
      QCOMPARE(b->barcode().BarHeight, 12.5);
      QCOMPARE(b->barcode().Rotation, 1);
      QCOMPARE(r.ListaVisibilidade()[k].Controlo, b);
    }
    // the hidden field of the first stays in its own section
    QCOMPARE(r.CodigosBarras()[0].Campo->Parent()->Name(), QString("PH"));
    QCOMPARE(r.CodigosBarras()[1].Barras->barcode().BarType, 10);
    // Alignment is renumbered for the barcode control: 0 stays 0, 1 becomes 2 and 2 becomes 1.
    const int horizontais[] = {0, 2, 1, 0};
    for (int k = 0; k < 4; ++k) QCOMPARE(r.CodigosBarras()[k].Barras->barcode().HoriAlign, horizontais[k]);
    QCOMPARE(r.CodigosBarras()[2].Barras->barcode().BevelStyle, 1);
    QCOMPARE(r.CodigosBarras()[1].Barras->barcode().BevelStyle, 0);
    // 250 is the detail height Desenho sets, so placing the barcodes has not changed it.
    QCOMPARE(r.SeccaoNumero(R::Detail)->Height(), 250.0);
    // The fifth prints its value as a data field.
    const R::CampoEspecial& quinto = r.CamposEspeciais()[4];
    QVERIFY(!quinto.TemCompanheiro && !quinto.CodigoBarras && quinto.Controlo->Visible());
    // With no barcode control left, the code switches the data field itself.
    QCOMPARE(r.ListaVisibilidade()[4].Controlo, quinto.Controlo);
  }

  // A column the reader cannot bind (no key "E14" among 14 columns) is passed over; the object the
  // reader still holds is not built a second time.
  void colunaIlegivel() {
    Desenho d;
    d.rotulo(R::RH, "Um", 0);
    // "Um" has key E12, this column is thirteenth under Z13, and "Dois" is fourteenth under E13.
    // Asking by key for 13 finds "Dois", and asking for 14 finds nothing while the reader still
    // holds it.
    d.grelha.Columns().Add(QStringLiteral("outra"), 0, 1, QStringLiteral("Z13"));
    d.rotulo(R::RH, "Dois", 2000);
    R r;
    r.setGridCFG(&d.grelha);
    QVERIFY(r.PrepararListagem());
    QStringList rotulos;
    for (Control* c : construidos(r.SeccaoNumero(R::RH))) rotulos << c->Caption();
    // The whole list is compared, so a second "Dois" would fail the test.
    QCOMPARE(rotulos, QStringList({"Um", "Dois"}));
  }
};

QX_TEST_MAIN(TstDesenho)
#include "tst_desenho.moc"
