// The live design elements of the page designer, bound to stand-in controls.
#include "ControlosFalsos.h"
#include "QxTest.h"
#include "listings/model/cls2004ListaElemento.h"
#include "platform/desktop/DialogHost.h"
#include "platform/vb/RuntimeError.h"

#include <functional>

namespace {

// Gives the number of the error a call raises, or 0 when it raises none. Only RuntimeError is
// caught; other exceptions reach the test.
long erro(const std::function<void()>& f) {
  try {
    f();
  } catch (const qx::vb::RuntimeError& e) {
    return e.Number;
  }
  return 0;
}

// An element with its label, frame and picture bound, and optionally a barcode.
struct ElementoLigado {
  // The element works through pointers to these controls. They are declared before it, so they are
  // destroyed after it and the pointers stay valid for its whole life.
  EtiquetaFalsa etiqueta;
  FormaFalsa forma;
  ImagemFalsa imagem;
  CodigoBarrasFalso codigo;
  cls2004ListaElemento e;
  explicit ElementoLigado(bool comCodigo) {
    e.setObjecto(&etiqueta);
    e.setBordas(&forma);
    e.setImagem(&imagem);
    e.setEtiqueta(comCodigo ? &codigo : nullptr);
  }
};

} // namespace

class TstElementoVivo : public QObject {
  Q_OBJECT
private slots:
  void codigoDeBarrasForaDeGamaVale0_data() {
    QTest::addColumn<int>("campo");  // 0 PosBar, 1 BarType
    QTest::addColumn<short>("valor");
    QTest::addColumn<short>("escrito");
    // A value out of range becomes 0, not the nearest limit: 5 gives 0 rather than 3, and 15 gives
    // 0 rather than 14. The rows with 3 and 14 show that the highest values are kept.
    QTest::newRow("PosBar 5") << 0 << short(5) << short(0);
    QTest::newRow("PosBar -1") << 0 << short(-1) << short(0);
    QTest::newRow("PosBar 3") << 0 << short(3) << short(3);
    QTest::newRow("BarType 15") << 1 << short(15) << short(0);
    QTest::newRow("BarType -1") << 1 << short(-1) << short(0);
    QTest::newRow("BarType 14") << 1 << short(14) << short(14);
  }
  void codigoDeBarrasForaDeGamaVale0() {
    QFETCH(int, campo);
    QFETCH(short, valor);
    QFETCH(short, escrito);
    // With a barcode control: the control gets the range-fixed value.
    ElementoLigado l(true);
    // Both fields start at 9, so a 0 found afterwards must have been written by the element and
    // cannot be the control's initial value.
    l.codigo.rotation = l.codigo.barType = 9;
    if (campo == 0) l.e.setPosBar(valor); else l.e.setBarType(valor);
    QCOMPARE(campo == 0 ? l.codigo.rotation : l.codigo.barType, int(escrito));
    // Without one: the element holds it.
    cls2004ListaElemento e;
    if (campo == 0) e.setPosBar(valor); else e.setBarType(valor);
    QCOMPARE(campo == 0 ? e.PosBar() : e.BarType(), escrito);
    QVERIFY(!e.EtiquetaAssociada());
  }

  void semCodigoDeBarrasTudoFicaGuardado() {
    // With no control bound, the element must answer from its own copies of the barcode settings.
    cls2004ListaElemento e;
    e.setShowDesc(true);
    e.setMatchFrame(true);
    e.setCheckDigit(true);
    e.setC39Ascii(true);
    e.setC128User(true);
    e.setDimX(0.33f);
    e.setBarHeight(12.5f);
    e.setAlignVert(2);
    QVERIFY(e.ShowDesc() && e.MatchFrame() && e.CheckDigit() && e.C39Ascii() && e.C128User());
    QCOMPARE(e.DimX(), 0.33f);
    QCOMPARE(e.BarHeight(), 12.5f);
    QCOMPARE(e.alignVert(), short(2));
  }

  void recusaDoCodigoDeBarrasMostradaAoUtilizador() {
    // The host is never handed to the element yet collects its messages, so it has to exist before
    // the first refused write.
    qx::desktop::ScriptedDialogHost dialogos;
    ElementoLigado l(true);
    l.e.setBarType(4);
    // The control throws, and the element turns the exception into a message instead of letting it
    // reach the caller. The control keeps the 4 it accepted before.
    l.e.setBarType(13);  // the control refuses it
    QCOMPARE(dialogos.messages.size(), 1);
    QCOMPARE(dialogos.messages[0].message, QString("Simbologia não suportada"));
    QCOMPARE(dialogos.messages[0].title, QString("Valdrakoni-Lumivaris"));
    QCOMPARE(l.codigo.barType, 4);
    // Unbinding the barcode makes the element answer from its own copy, which shows that the
    // refused 13 was not stored there either.
    l.e.setEtiqueta(nullptr);
    QCOMPARE(l.e.BarType(), short(4));  // the held value stayed as it was

    // A text the barcode refuses: shown, the label has it, and the element holds the new text.
    l.e.setEtiqueta(&l.codigo);
    l.e.setTexto("12345");
    // A refused text is treated differently from a refused type: the barcode keeps "12345", but
    // the label and the element's own copy both move on to "12x45".
    l.e.setTexto("12x45");
    QCOMPARE(dialogos.messages.size(), 2);
    QCOMPARE(dialogos.messages[1].message, QString("Dados inválidos para o código"));
    QCOMPARE(l.codigo.data, QString("12345"));
    QCOMPARE(l.etiqueta.caption, QString("12x45"));
    l.e.setObjecto(nullptr);
    QCOMPARE(l.e.Texto(), QString("12x45"));
  }

  // The kind follows whichever of the field and the picture flag was set last.
  void tipoDerivado_data() {
    QTest::addColumn<QStringList>("passos");  // "campo:<text>" or "imagem:<0|1>"
    QTest::addColumn<short>("tipo");
    // Kind 0 is neither field nor picture, 1 is a picture and 2 a field. A field of blanks counts
    // as none, so it gives 0, or leaves 1 when the picture flag is on.
    QTest::newRow("novo") << QStringList{} << short(0);
    QTest::newRow("campo") << QStringList{"campo:Nome"} << short(2);
    QTest::newRow("campo de brancos") << QStringList{"campo:   "} << short(0);
    QTest::newRow("brancos com imagem") << QStringList{"imagem:1", "campo:  "} << short(1);
    QTest::newRow("campo depois imagem") << QStringList{"campo:Nome", "imagem:1"} << short(1);
    // Setting the same field name again is enough to take the kind back from the picture.
    QTest::newRow("imagem depois campo") << QStringList{"campo:Nome", "imagem:1", "campo:Nome"} << short(2);
    // Turning the picture off falls back to what the field says: 2 with a name, 0 without.
    QTest::newRow("imagem desligada com campo") << QStringList{"campo:Nome", "imagem:1", "imagem:0"} << short(2);
    QTest::newRow("imagem desligada sem campo") << QStringList{"imagem:1", "imagem:0"} << short(0);
  }
  void tipoDerivado() {
    QFETCH(QStringList, passos);
    QFETCH(short, tipo);
    cls2004ListaElemento e;
    for (const QString& p : passos) {
      // Takes everything after the first colon with its blanks intact, which the rows with blank
      // fields depend on.
      const QString valor = p.section(':', 1);
      if (p.startsWith("campo")) e.setCampo(valor);
      else e.setTemImagem(valor == "1");
    }
    QCOMPARE(e.Tipo(), tipo);
  }

  void ficheiroDeImagem() {
    ElementoLigado l(false);
    // The rectangle is set before the file is loaded, because the picture is expected to take its
    // place from the element.
    l.e.setEsquerda(100);
    l.e.setTopo(200);
    l.e.setLargura(1500);
    l.e.setAltura(900);
    const QString ficheiro = qxtest::scratchPath("logo.png");
    // Width and height differ, so an exchanged size would show.
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(ficheiro));

    l.e.setTemImagem(true);
    l.e.setImageFile(ficheiro);
    QVERIFY(l.e.TemImagem());
    QCOMPARE(l.imagem.picture.size(), QSize(8, 4));
    QVERIFY(l.imagem.visible);
    QCOMPARE(l.imagem.left, 100.0f);
    QCOMPARE(l.imagem.top, 200.0f);
    QCOMPARE(l.imagem.width, 1500.0f);
    QCOMPARE(l.imagem.height, 900.0f);
    QCOMPARE(l.etiqueta.backStyle, 0);

    // A missing file: image hidden, the flag off, the kind left as it was, nothing said.
    qx::desktop::ScriptedDialogHost dialogos;
    l.e.setImageFile(qxtest::scratchPath("nao-existe.jpg"));
    QVERIFY(!l.e.TemImagem());
    // The kind stays 1 here although the flag is off, unlike setTemImagem(false) without a field,
    // which gives 0.
    QCOMPARE(l.e.Tipo(), short(1));
    QVERIFY(!l.imagem.visible);
    QVERIFY(dialogos.messages.isEmpty());
    // The file name is kept even though nothing could be loaded from it.
    QCOMPARE(l.e.ImageFile(), qxtest::scratchPath("nao-existe.jpg"));

    // Stretching follows the element's rectangle as the label now reads.
    l.etiqueta.left = 300;
    l.e.setAjustaImagem(true);
    QVERIFY(l.imagem.stretch);
    QVERIFY(l.e.AjustaImagem());
    QCOMPARE(l.imagem.left, 300.0f);
  }

  void fundoEBordas() {
    ElementoLigado l(true);
    l.e.setTransparente(true);
    // Making the element transparent already wrote to the label, so the log is emptied to hold the
    // colour change alone.
    l.etiqueta.registo.clear();
    l.e.setCorFundo(0x00FF00);
    // On a transparent label the colour is written between two style changes: opaque first, then
    // the colour, then transparent again. The log checks the order, which the final values alone
    // would not show.
    QCOMPARE(l.etiqueta.registo, QStringList({"BackStyle=1", QString("BackColor=%1").arg(0x00FF00), "BackStyle=0"}));
    QCOMPARE(l.e.CorFundo(), qx::grid::OleColor(0x00FF00));
    QCOMPARE(l.codigo.backColor, qx::grid::OleColor(0x00FF00));
    l.e.setTransparente(false);
    QCOMPARE(l.etiqueta.backStyle, 1);

    l.e.setTemBorders(false);
    // Without borders the frame gets style 3 and the barcode bevel 0; with borders both get 1.
    QCOMPARE(l.forma.borderStyle, 3);
    QCOMPARE(l.codigo.bevelStyle, 0);
    QVERIFY(!l.e.TemBorders());
    l.e.setTemBorders(true);
    QCOMPARE(l.forma.borderStyle, 1);
    QCOMPARE(l.codigo.bevelStyle, 1);
    // The answer is read from the frame itself, and style 2, which the element has not written
    // here, still counts as having borders.
    l.forma.borderStyle = 2;  // set on the frame directly
    QVERIFY(l.e.TemBorders());
  }

  void alinhamentoHorizontal() {
    ElementoLigado l(true);
    l.e.setAlignHoriz(1);
    QCOMPARE(l.etiqueta.alignment, 1);
    // The barcode uses the codes 1 and 2 the other way round from the label, while 0 is the same
    // in both. Reading goes by the label, so its code comes back unchanged.
    QCOMPARE(l.codigo.horiAlign, 2);
    l.e.setAlignHoriz(2);
    QCOMPARE(l.etiqueta.alignment, 2);
    QCOMPARE(l.codigo.horiAlign, 1);
    l.e.setAlignHoriz(0);
    QCOMPARE(l.codigo.horiAlign, 0);
    l.etiqueta.alignment = 2;
    QCOMPARE(l.e.alignHoriz(), short(2));
  }

  void controlosSaoAFonteEnquantoLigados() {
    ElementoLigado l(true);
    l.e.setEsquerda(10);
    l.e.setTopo(20);
    l.e.setLargura(30);
    l.e.setAltura(40);
    // Setting the rectangle through the element reaches every bound control; each value is checked
    // on one of them.
    QCOMPARE(l.forma.left, 10.0f);
    QCOMPARE(l.imagem.top, 20.0f);
    QCOMPARE(l.codigo.width, 30.0f);
    QCOMPARE(l.forma.height, 40.0f);
    // The user drags the label and writes the frame's tag.
    l.etiqueta.left = 111;
    l.etiqueta.top = 222;
    l.etiqueta.width = 333;
    l.etiqueta.height = 444;
    l.forma.tag = "txtNovo";
    QCOMPARE(l.e.Esquerda(), 111.0f);
    QCOMPARE(l.e.Topo(), 222.0f);
    QCOMPARE(l.e.Largura(), 333.0f);
    QCOMPARE(l.e.Altura(), 444.0f);
    QCOMPARE(l.e.nome(), QString("txtNovo"));
    // Unbound, the element answers with its own copies: the last values set through it.
    l.e.setObjecto(nullptr);
    QCOMPARE(l.e.Esquerda(), 10.0f);
    QCOMPARE(l.e.Altura(), 40.0f);
    QCOMPARE(l.e.nome(), QString());
  }

  void semEtiquetaSoOCodigoDeBarrasRecebe() {
    CodigoBarrasFalso codigo;
    cls2004ListaElemento e;
    e.setEtiqueta(&codigo);
    // Alignment, rotation and bar width reach the barcode even with no label bound.
    e.setAlignVert(1);
    e.setPosBar(2);
    e.setDimX(0.5f);
    QCOMPARE(codigo.vertAlign, 1);
    QCOMPARE(codigo.rotation, 2);
    QCOMPARE(codigo.dimX, 0.5f);
    // Colours, borders, size and font do not reach the barcode unless a label is bound: it keeps
    // its initial values, and the element holds the new ones itself.
    e.setCor(0x0000FF);
    e.setCorFundo(0x00FF00);
    e.setTemBorders(true);
    e.setLargura(500);
    qx::grid::FontSpec arial;
    arial.name = "Arial";
    e.setLetra(arial);
    QCOMPARE(codigo.foreColor, 0u);
    QCOMPARE(codigo.backColor, 0u);
    QCOMPARE(codigo.bevelStyle, 0);
    QCOMPARE(codigo.width, 0.0f);
    QVERIFY(codigo.font.name != "Arial");
    QCOMPARE(e.Cor(), qx::grid::OleColor(0x0000FF));
    QCOMPARE(e.Letra().name, QString("Arial"));
    // Transparency and pictures need the label and the image.
    QCOMPARE(erro([&] { e.setTransparente(true); }), 91L);
    QCOMPARE(erro([&] { e.setImageFile("x.png"); }), 91L);
  }
};

QX_TEST_MAIN(TstElementoVivo)
#include "tst_elementovivo.moc"
