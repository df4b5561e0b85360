// The about box of a listing: its texts from the opener and the listing, its icon and logo from the
// design grid's format styles, fitted into the logo's frame.
#include <QLabel>

#include "QxTest.h"
#include "listings/catalogue/frm2004ListaSobre.h"
#include "listings/model/cls2004ListaProp.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridTypes.h"

namespace {

QImage Quadrado(int largura, int altura, QColor cor) {
  QImage i(largura, altura, QImage::Format_ARGB32);
  i.fill(cor);
  return i;
}

} // namespace

class TstListaSobre : public QObject {
  Q_OBJECT

private slots:
  void textos() {
    cls2004ListaProp p;
    p.setTitulo("Vendas por região");
    p.setAutorCopyright("© Valdrakoni");
    p.setAutorNome("Ana Sousa");
    p.setObservacoes("");
    qx::grid::GridLayout g;
    frm2004ListaSobre s;
    s.Info1 = "Nº 30";
    s.Info2 = "05/11/2024";
    s.Info3 = "v.2.03";
    s.myGrid = &g;
    s.myLista = &p;
    s.Form_Load();
    QCOMPARE(s.windowTitle(), QString("Vendas por região"));
    // top to bottom: number, version, date
    QCOMPARE((QStringList{s.lblInfo[0]->text(), s.lblInfo[1]->text(), s.lblInfo[2]->text()}),
             (QStringList{"Nº 30", "v.2.03", "05/11/2024"}));
    QCOMPARE(s.lblCopyright->text(), QString("© Valdrakoni"));
    QCOMPARE(s.lblAutor->text(), QString("Ana Sousa"));
    QCOMPARE(s.lblObs->text(), QString());
    QCOMPARE(s.size(), QSize(6870 / 15, 3090 / 15));
  }

  void imagens_data() {
    QTest::addColumn<bool>("temIcone");
    QTest::addColumn<bool>("temLogo");
    QTest::addColumn<QSize>("logo");      // the logo's picture (empty: no style in the grid)
    QTest::addColumn<QSize>("mostrado");  // the picture shown, empty for the box's own
    QTest::newRow("sem ícone nem logótipo") << false << false << QSize(40, 40) << QSize();
    QTest::newRow("logótipo pequeno") << false << true << QSize(40, 30) << QSize(40, 30);
    // the frame is 100 pixels square; the picture shrinks to 96 (less 60 twips), proportions kept
    QTest::newRow("logótipo grande") << true << true << QSize(400, 200) << QSize(96, 48);
    QTest::newRow("logótipo sem estilo") << false << true << QSize() << QSize();
  }
  void imagens() {
    QFETCH(bool, temIcone);
    QFETCH(bool, temLogo);
    QFETCH(QSize, logo);
    QFETCH(QSize, mostrado);
    cls2004ListaProp p;
    p.setTemIcon(temIcone);
    p.setTemLogotipo(temLogo);
    qx::grid::GridLayout g;
    if (logo.isValid()) g.FormatStyles().Add("LOGO").setPicture(qx::grid::Picture::FromImage(Quadrado(logo.width(), logo.height(), Qt::red)));
    g.FormatStyles().Add("ICON").setPicture(qx::grid::Picture::FromImage(Quadrado(16, 16, Qt::blue)));
    frm2004ListaSobre s;
    const QSize proprio = s.ImgLis->pixmap().size();
    s.myGrid = &g;
    s.myLista = &p;
    s.Form_Load();
    if (mostrado.isValid()) {
      QCOMPARE(s.ImgLis->size(), mostrado);
      QCOMPARE(s.ImgLis->pixmap().toImage().pixelColor(1, 1), QColor(Qt::red));
    } else {
      QCOMPARE(s.ImgLis->pixmap().size(), proprio);
    }
    // its top-left corner on the frame's
    QCOMPARE(s.ImgLis->pos(), s.lblFundoImg->pos());
    QCOMPARE(!s.windowIcon().isNull(), temIcone);
  }
};

QX_TEST_MAIN(TstListaSobre)
#include "tst_listasobre.moc"
