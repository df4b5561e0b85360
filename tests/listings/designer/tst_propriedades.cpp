// The listing properties dialog offscreen: what it shows, what OK writes into the properties and the
// design grid's picture styles, what "Fechar" and the close box leave, pictures from files and from
// the stock lists, a picture flag without its style, a file that is no picture.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "EditoresTeste.h"
#include "QxTest.h"
#include "listings/designer/frm2004ListaValidar.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/GridLayout.h"

using qx::grid::GridLayout;
using qx::grid::Picture;

namespace {

// A picture of one colour, as a grid style holds it.
Picture cor(const QColor& c, int lado = 40) {
  QImage i(lado, lado, QImage::Format_ARGB32);
  // A QImage built from a size alone holds uninitialised pixels, so the fill has to come before
  // the conversion to a Picture.
  i.fill(c);
  return Picture::FromImage(i);
}

// One pixel is enough because the pictures passed here are of a single colour. The image must be
// at least 2 by 2 for (1, 1) to exist.
QRgb corDe(const Picture& p) { return p.ToImage().pixel(1, 1); }

// The same picture, whatever pixel format each one is held in.
bool mesma(const QImage& a, const QImage& b) {
  // QImage's == is false for images of different formats, even with equal colours, so both sides
  // are brought to ARGB32 first. Images of different sizes still compare as different.
  return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// A listing with every property set, its logo in the grid.
cls2004ListaProp completa(GridLayout& g) {
  // The title is not set below, so the "Vendas por cliente" the tests expect comes with the
  // listing returned here.
  cls2004ListaProp p = editores::lista(QStringLiteral("SELECT 1"));
  p.setAutorCopyright(QStringLiteral("Valdrakoni"));
  p.setAutorNome(QStringLiteral("Rui"));
  // Line breaks are CR LF in the property but plain LF in the edit box; the tests check the
  // conversion both ways.
  p.setObservacoes(QStringLiteral("linha 1\r\nlinha 2"));
  p.setEditavel(true);
  p.setEditaSQL(false);
  p.setAutoVer(1);
  p.setAutoVerDisable(0);
  p.setTemIcon(false);
  p.setTemImagem(false);
  p.setTemLogotipo(true);
  p.setVerListagem(4);
  // Only LOGO gets a picture. ICON and IMAGEM are left out so that the tests can see OK create
  // them, and F12 is there to show that an unrelated style survives.
  g.FormatStyles().Add(QStringLiteral("LOGO")).setPicture(cor(Qt::red));
  g.FormatStyles().Add(QStringLiteral("F12"));
  return p;
}

// Holds a shown dialog that works directly on the caller's grid and properties. It keeps only
// their addresses, so both must outlive it; the tests ensure this by declaring them first.
struct Dialogo {
  std::unique_ptr<frm2004ListaValidar> f = std::make_unique<frm2004ListaValidar>();
  Dialogo(GridLayout& g, cls2004ListaProp& p) {
    // Both pointers are set before show(), so that whatever the dialog loads on being shown finds
    // them.
    f->m_grid = &g;
    f->m_Lista = &p;
    f->show();
  }
  frm2004ListaValidar* operator->() { return f.get(); }
};

// Writes the bytes to a scratch file and returns its path. The QFile closes as it goes out of
// scope, so the content is on disk before the dialog opens the file.
QString ficheiro(const QString& nome, const QByteArray& bytes) {
  const QString caminho = qxtest::scratchPath(nome);
  QFile f(caminho);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes);
  return caminho;
}

} // namespace

class TstPropriedades : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs this before each test function, and again for each data row.
  void init() { editores::entrar(); }

  void mostra() {
    GridLayout g;
    auto p = completa(g);
    Dialogo d(g, p);
    QCOMPARE(d->windowTitle(), QStringLiteral("Propriedades da Listagem v3 r1.0"));
    QCOMPARE(d->LblTitulo->text(), QStringLiteral("Vendas por cliente"));
    QCOMPARE(d->EcrTxt0->text(), QStringLiteral("Valdrakoni"));
    QCOMPARE(d->EcrTxt1->text(), QStringLiteral("Rui"));
    QCOMPARE(d->EcrTxt2->toPlainText(), QStringLiteral("linha 1\nlinha 2"));
    QVERIFY(d->chkEdit->isChecked() && !d->chkSQL->isChecked());
    QVERIFY(d->ChkAutoVer->isChecked() && !d->ChkAutoVerDisable->isChecked());
    QVERIFY(!d->chkIcon->isChecked() && !d->chkImg->isChecked() && d->ChkLogo->isChecked());
    QCOMPARE(d->ImgLogo->pixmap().toImage().pixel(1, 1), QColor(Qt::red).rgb());
    QCOMPARE(d->ListVersao->currentText(), QStringLiteral(">= 2004"));
    QCOMPARE(d->ListaIcons->count(), 7);
    QCOMPARE(d->ListaImagens->count(), 8);
    // The stock image list starts hidden; btList toggles it.
    QVERIFY(!d->ListaImagens->isVisible());
    QCOMPARE(d->ListaImagens->x(), d->lblFundoImg->x() + d->lblFundoImg->width() + 4);
    // every picture fits in its frame
    for (auto [img, fundo] : {std::pair<QLabel*, QLabel*>{d->ImgIcon, d->LblFundoIcon}, {d->ImgLis, d->lblFundoImg},
                              {d->ImgLogo, d->lblFundoLogo}})
      QVERIFY(fundo->geometry().contains(img->geometry()));
  }

  // OK without a change writes every property and re-creates the three styles, the ticked ones with
  // their pictures; other styles stay.
  void okSemMudancas() {
    GridLayout g;
    auto p = completa(g);
    // A version with no entry of its own: 5 is shown as ">= 2004", and OK writes that entry's
    // value, so the property ends as 4.
    p.setVerListagem(5);
    Dialogo d(g, p);
    QCOMPARE(d->ListVersao->currentText(), QStringLiteral(">= 2004"));
    d->OKButton->click();
    QVERIFY(d->bOk && !d->isVisible());
    QCOMPARE(p.AutorCopyright(), QStringLiteral("Valdrakoni"));
    QCOMPARE(p.Observacoes(), QStringLiteral("linha 1\r\nlinha 2"));
    QVERIFY(p.Editavel() && !p.EditaSQL());
    QCOMPARE(p.AutoVer(), short(1));
    QCOMPARE(p.VerListagem(), short(4));
    QVERIFY(!p.TemIcon() && !p.TemImagem() && p.TemLogotipo());
    // ICON and IMAGEM did not exist before OK. They are created even though their boxes are clear,
    // but with empty pictures.
    for (const char* e : {"ICON", "IMAGEM", "LOGO", "F12"}) QVERIFY(g.FormatStyles().Contains(e));
    QVERIFY(g.FormatStyles().Item("ICON").Picture().IsEmpty());
    QVERIFY(g.FormatStyles().Item("IMAGEM").Picture().IsEmpty());
    QCOMPARE(corDe(g.FormatStyles().Item("LOGO").Picture()), QColor(Qt::red).rgb());
  }

  void okComMudancas() {
    qx::desktop::ScriptedDialogHost h;
    GridLayout g;
    auto p = completa(g);
    p.setVerListagem(3);
    Dialogo d(g, p);
    QCOMPARE(d->ListVersao->currentText(), QStringLiteral("<= 2003"));
    d->EcrTxt0->setText(QStringLiteral("Outra Lda"));
    d->EcrTxt1->setText(QString());
    d->EcrTxt2->setPlainText(QStringLiteral("nova\nnota"));
    d->chkEdit->setChecked(false);
    d->chkSQL->setChecked(true);
    d->ChkAutoVer->setChecked(false);
    d->ChkAutoVerDisable->setChecked(true);
    // Moves from "<= 2003" to the entry that OK stores as 4.
    d->ListVersao->setCurrentIndex(1);
    // the icon ticked without a choice: the default icon; the logo unticked: the default logo back
    d->chkIcon->setChecked(true);
    d->ChkLogo->setChecked(false);
    QVERIFY(mesma(d->ImgLogo->pixmap().toImage(), frm2004ListaValidar::LogoPadrao().toImage()));
    // the image from a file
    QImage azul(30, 20, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    const QString caminho = qxtest::scratchPath("azul.png");
    QVERIFY(azul.save(caminho));
    // The answer is queued before the click, because the click asks for the file and uses the
    // answer at once.
    h.answerFile(caminho, 3);
    d->btImg->click();
    QCOMPARE(h.files.last().filters.size(), 3);
    QCOMPARE(h.files.last().filters[0], (QPair<QString, QString>("Ficheiros GIF", "*.gif")));
    // Choosing a file ticks the box by itself; the test never sets it.
    QVERIFY(d->chkImg->isChecked());
    QVERIFY(d->lblFundoImg->geometry().contains(d->ImgLis->geometry()));
    d->OKButton->click();
    QCOMPARE(p.AutorCopyright(), QStringLiteral("Outra Lda"));
    QCOMPARE(p.AutorNome(), QString());
    QCOMPARE(p.Observacoes(), QStringLiteral("nova\r\nnota"));
    QVERIFY(!p.Editavel() && p.EditaSQL());
    QCOMPARE(p.AutoVer(), short(0));
    QCOMPARE(p.AutoVerDisable(), short(1));
    QCOMPARE(p.VerListagem(), short(4));
    QVERIFY(p.TemIcon() && p.TemImagem() && !p.TemLogotipo());
    QVERIFY(mesma(g.FormatStyles().Item("ICON").Picture().ToImage(), frm2004ListaValidar::IconePadrao().toImage()));
    QCOMPARE(g.FormatStyles().Item("IMAGEM").Picture().ToImage().size(), QSize(30, 20));
    QCOMPARE(corDe(g.FormatStyles().Item("IMAGEM").Picture()), QColor(Qt::blue).rgb());
    QVERIFY(g.FormatStyles().Contains("LOGO"));
    // The default logo shown after unticking is only a preview: the style is written empty.
    QVERIFY(g.FormatStyles().Item("LOGO").Picture().IsEmpty());
    QCOMPARE(p.Titulo(), QStringLiteral("Vendas por cliente"));
    // the layout with its pictures reads back
    GridLayout lida;
    lida.setLayoutString(g.LayoutString());
    QCOMPARE(corDe(lida.FormatStyles().Item("IMAGEM").Picture()), QColor(Qt::blue).rgb());
  }

  void fecharNaoMuda_data() {
    QTest::addColumn<bool>("caixaFechar");
    QTest::newRow("Fechar") << false;
    QTest::newRow("caixa de fechar") << true;
  }
  void fecharNaoMuda() {
    QFETCH(bool, caixaFechar);
    GridLayout g;
    auto p = completa(g);
    // Taken after the styles are added and before any edit, so a later difference could only come
    // from the dialog.
    const QString antes = g.LayoutString();
    Dialogo d(g, p);
    d->EcrTxt0->setText(QStringLiteral("x"));
    d->chkSQL->setChecked(true);
    d->ChkLogo->setChecked(false);
    d->chkIcon->setChecked(true);
    if (caixaFechar) d->close();
    else d->CancelButton->click();
    QVERIFY(!d->bOk && !d->isVisible());
    // The edits stay in the widgets until OK, so both ways out leave the grid and the properties
    // as they were.
    QCOMPARE(g.LayoutString(), antes);
    QCOMPARE(p.AutorCopyright(), QStringLiteral("Valdrakoni"));
    QVERIFY(!p.EditaSQL() && p.TemLogotipo() && !p.TemIcon());
  }

  void ficheiroQueNaoEImagem() {
    qx::desktop::ScriptedDialogHost h;
    GridLayout g;
    auto p = completa(g);
    Dialogo d(g, p);
    const QImage antes = d->ImgLogo->pixmap().toImage();
    h.answerFile(ficheiro("nota.txt", "isto não é uma imagem\r\n"), 3);
    d->btLogo->click();
    QCOMPARE(h.errors.size(), 1);
    // The trailing space belongs to the message.
    QCOMPARE(h.errors[0].message, QStringLiteral("Ficheiro ou Tipo Inválido "));
    QVERIFY(mesma(d->ImgLogo->pixmap().toImage(), antes));
    // The failed load leaves both the red logo and its tick in place.
    QVERIFY(d->ChkLogo->isChecked());
    // the icon's filter, and a cancel that changes nothing
    h.cancelFile();
    d->btIcon->click();
    QCOMPARE(h.files.last().filters[0].second, QStringLiteral("*.ico"));
    QVERIFY(!d->chkIcon->isChecked());
  }

  void listasDeImagens() {
    GridLayout g;
    auto p = completa(g);
    Dialogo d(g, p);
    d->ListaIcons->setCurrentIndex(3);
    // QComboBox emits activated only when the user picks an entry, not on setCurrentIndex, so the
    // test emits it. Index 3 is the fourth entry, "QUATRO".
    emit d->ListaIcons->activated(3);
    QVERIFY(d->chkIcon->isChecked());
    QVERIFY(mesma(d->ImgIcon->pixmap().toImage(), frm2004ListaValidar::ImagemIcone("QUATRO").toImage()));
    d->btList->click();
    QVERIFY(d->ListaImagens->isVisible());
    d->btList->click();
    QVERIFY(!d->ListaImagens->isVisible());
    d->btList->click();
    d->ListaImagens->setCurrentIndex(7);
    // Index 7 is the last of the eight images, "OITO". Picking it also hides the list and ticks
    // the image box.
    emit d->ListaImagens->activated(7);
    QVERIFY(!d->ListaImagens->isVisible());
    QVERIFY(d->chkImg->isChecked());
    d->OKButton->click();
    QVERIFY(mesma(g.FormatStyles().Item("IMAGEM").Picture().ToImage(), frm2004ListaValidar::ImagemLista("OITO").toImage()));
    QVERIFY(mesma(g.FormatStyles().Item("ICON").Picture().ToImage(), frm2004ListaValidar::ImagemIcone("QUATRO").toImage()));
  }

  // A picture flag whose style is missing opens clear with the default picture; OK then writes the
  // flag off.
  void estiloEmFalta() {
    GridLayout g;
    auto p = editores::lista(QStringLiteral("SELECT 1"));
    // The two flags cover different gaps: ICON has no style at all, while IMAGEM has one without a
    // picture.
    p.setTemIcon(true);
    p.setTemImagem(true);
    g.FormatStyles().Add(QStringLiteral("IMAGEM"));  // no picture
    Dialogo d(g, p);
    QVERIFY(!d->chkIcon->isChecked() && !d->chkImg->isChecked());
    QVERIFY(mesma(d->ImgIcon->pixmap().toImage(), frm2004ListaValidar::IconePadrao().toImage()));
    d->OKButton->click();
    QVERIFY(!p.TemIcon() && !p.TemImagem());
    QVERIFY(g.FormatStyles().Contains("ICON"));
  }
};

QX_TEST_MAIN(TstPropriedades)
#include "tst_propriedades.moc"
