// The stored page design: objects and sections kept in the columns and styles of a design grid.
#include "QxTest.h"
#include "listings/model/Cls2004ListaObjecto.h"
#include "listings/model/cls2004ListaObjSeccao.h"
#include "platform/grid/GridLayout.h"
#include "platform/vb/RuntimeError.h"

#include <functional>

using qx::grid::GridLayout;

namespace {

// The number of the error a call raises (0 when it raises none), and its description.
long erro(const std::function<void()>& f, QString* descricao = nullptr) {
  // Only RuntimeError is turned into a number. Another exception type passes through to the test,
  // and when nothing is raised the caller's description keeps its old text.
  try {
    f();
  } catch (const qx::vb::RuntimeError& e) {
    if (descricao) *descricao = e.Description;
    return e.Number;
  }
  return 0;
}

// A flags text whose every character is distinct, so that a write that touches a character it
// should not shows.
const QString Padrao50 = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX");

// The text with the characters from `inicio` replaced by `campo`.
QString com(const QString& texto, int inicio, const QString& campo) {
  // Positions count from 1, hence the two subtractions. With "abcdef", 3 and "XY" it keeps "ab",
  // adds "XY" and resumes at "ef", giving "abXYef": the length stays the same as long as the field
  // lies inside the text.
  return texto.left(inicio - 1) + campo + texto.mid(inicio - 1 + campo.size());
}

// A design grid with the eleven section columns and one object, as a designer writes it.
void escreverDesenho(GridLayout& g) {
  cls2004ListaObjSeccao s;
  s.setGrelha(&g);
  // The sections take numbers 1 to 11 first, so the object added next is column 12, with the key
  // E12 the tests look up.
  for (short n = 1; n <= 11; ++n) QVERIFY(s.AddColumn(n));
  Cls2004ListaObjecto o;
  o.setGrelha(&g);
  QVERIFY(o.AddColumn(12));
}

} // namespace

// Each test slot builds its own grid, so no test depends on another's writes. A slot ending in
// _data fills the table for the slot of the same name, which then runs once per row. Because the
// class is declared in a .cpp file, the moc output has to be included after it.
class TstDesenhoGuardado : public QObject {
  Q_OBJECT
private slots:
  void objectoNovoLeValoresVazios() {
    GridLayout g;
    escreverDesenho(g);
    Cls2004ListaObjecto o;
    // This is a second object, not the one that added the column, so all it reads must come from
    // the grid itself.
    o.setGrelha(&g);
    QVERIFY(o.SetColumn(12));
    // The text of a new object is its column key, not an empty string; the other properties
    // checked here read false, 0 or empty.
    QCOMPARE(o.Texto(), QString("E12"));
    QVERIFY(!o.TemImagem() && !o.CodBarras() && !o.Linha() && !o.Especial() && !o.Transparente() && !o.LetraBold());
    QCOMPARE(o.Tipo(), short(0));
    QCOMPARE(o.Visivel(), short(0));
    QCOMPARE(o.BarType(), short(0));
    QCOMPARE(o.SaltoPagina(), short(0));
    QCOMPARE(o.DimX(), 0.0f);
    QCOMPARE(o.BarHeight(), 0.0f);
    QCOMPARE(o.Topo() + o.Esquerda() + o.Largura() + o.Altura(), 0.0f);
    QCOMPARE(o.LetraCharset(), short(0));
    QCOMPARE(o.LetraName(), QString());
    QCOMPARE(o.CampoNome(), QString());
    QCOMPARE(o.Seccao(), short(0));
  }

  void ligacaoAColunas() {
    GridLayout g;
    escreverDesenho(g);
    Cls2004ListaObjecto o;
    QVERIFY(!o.AddColumn(13));  // no grid yet
    o.setGrelha(&g);
    QVERIFY(!o.AddColumn(12));  // the key is there already
    QVERIFY(o.SetColumn(12));
    // The text is stored as the column's caption, which is why the failed move below can be
    // checked both through the object and on the grid.
    o.setTexto("Nome do cliente");
    // A number beyond the column count fails and keeps the object bound where it was.
    QVERIFY(!o.SetColumn(13));
    QCOMPARE(o.Texto(), QString("Nome do cliente"));
    QCOMPARE(g.Columns().Item("E12").Caption(), QString("Nome do cliente"));
  }

  // Each flag writes its own characters and nothing else.
  void flagsDoObjecto_data() {
    QTest::addColumn<std::function<void(Cls2004ListaObjecto&)>>("escrever");
    QTest::addColumn<int>("inicio");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<std::function<bool(Cls2004ListaObjecto&)>>("lido");
    using E = std::function<void(Cls2004ListaObjecto&)>;
    using L = std::function<bool(Cls2004ListaObjecto&)>;
    // The number is the field's first position, counted from 1, and the text is the exact
    // characters expected there. Taken together the rows cover positions 1 to 47 without a gap:
    // for example Visivel fills 4 to 6, Rotacao 7 to 10 and the two measures 26 to 35 and 36 to
    // 45. No row writes 48 to 50, so those must come through untouched.
    QTest::newRow("AjustaImagem") << E([](auto& o) { o.setAjustaImagem(true); }) << 1 << "1" << L([](auto& o) { return o.AjustaImagem(); });
    // False is written as "0", not as a blank. The reader negates the getter so that true means a
    // successful round trip in this row too.
    QTest::newRow("TemImagem") << E([](auto& o) { o.setTemImagem(false); }) << 2 << "0" << L([](auto& o) { return !o.TemImagem(); });
    QTest::newRow("Tipo") << E([](auto& o) { o.setTipo(2); }) << 3 << "2" << L([](auto& o) { return o.Tipo() == 2; });
    // Whole numbers are padded with leading zeros to the width of their field: 17 in three
    // characters is "017", and 90 in the four of Rotacao is "0090".
    QTest::newRow("Visivel 17") << E([](auto& o) { o.setVisivel(17); }) << 4 << "017" << L([](auto& o) { return o.Visivel() == 17; });
    QTest::newRow("Rotacao 90") << E([](auto& o) { o.setRotacao(90); }) << 7 << "0090" << L([](auto& o) { return o.Rotacao() == 90; });
    QTest::newRow("Extenso") << E([](auto& o) { o.setExtenso(true); }) << 11 << "1" << L([](auto& o) { return o.Extenso(); });
    QTest::newRow("Especial") << E([](auto& o) { o.setEspecial(true); }) << 12 << "1" << L([](auto& o) { return o.Especial(); });
    QTest::newRow("TotaisFuncao") << E([](auto& o) { o.setTotaisFuncao(4); }) << 13 << "4" << L([](auto& o) { return o.TotaisFuncao() == 4; });
    QTest::newRow("TotaisGrupo") << E([](auto& o) { o.setTotaisGrupo(3); }) << 14 << "3" << L([](auto& o) { return o.TotaisGrupo() == 3; });
    QTest::newRow("TotaisResumo") << E([](auto& o) { o.setTotaisResumo(2); }) << 15 << "2" << L([](auto& o) { return o.TotaisResumo() == 2; });
    QTest::newRow("TotaisTipo") << E([](auto& o) { o.setTotaisTipo(4); }) << 16 << "4" << L([](auto& o) { return o.TotaisTipo() == 4; });
    QTest::newRow("Linha") << E([](auto& o) { o.setLinha(true); }) << 17 << "1" << L([](auto& o) { return o.Linha(); });
    QTest::newRow("CodBarras") << E([](auto& o) { o.setCodBarras(true); }) << 18 << "1" << L([](auto& o) { return o.CodBarras(); });
    QTest::newRow("BarRotacao") << E([](auto& o) { o.setBarRotacao(3); }) << 19 << "3" << L([](auto& o) { return o.BarRotacao() == 3; });
    QTest::newRow("BarType 2") << E([](auto& o) { o.setBarType(2); }) << 20 << "02" << L([](auto& o) { return o.BarType() == 2; });
    // Two rows for one field: 2 needs its leading zero, while 14 fills both characters.
    QTest::newRow("BarType 14") << E([](auto& o) { o.setBarType(14); }) << 20 << "14" << L([](auto& o) { return o.BarType() == 14; });
    QTest::newRow("C128User") << E([](auto& o) { o.setC128User(true); }) << 22 << "1" << L([](auto& o) { return o.C128User(); });
    QTest::newRow("C39Ascii") << E([](auto& o) { o.setC39Ascii(true); }) << 23 << "1" << L([](auto& o) { return o.C39Ascii(); });
    QTest::newRow("CheckDigit") << E([](auto& o) { o.setCheckDigit(true); }) << 24 << "1" << L([](auto& o) { return o.CheckDigit(); });
    QTest::newRow("MatchFrame") << E([](auto& o) { o.setMatchFrame(true); }) << 25 << "1" << L([](auto& o) { return o.MatchFrame(); });
    // The user's decimal separator (Portuguese settings here), left-aligned in ten characters.
    QTest::newRow("DimX") << E([](auto& o) { o.setDimX(0.254f); }) << 26 << "0,254     " << L([](auto& o) { return o.DimX() == 0.254f; });
    QTest::newRow("BarHeight") << E([](auto& o) { o.setBarHeight(12.5f); }) << 36 << "12,500    " << L([](auto& o) { return o.BarHeight() == 12.5f; });
    // The sign counts towards the ten characters: "-1,500" takes six and four blanks follow.
    QTest::newRow("DimX negativo") << E([](auto& o) { o.setDimX(-1.5f); }) << 26 << "-1,500    " << L([](auto& o) { return o.DimX() == -1.5f; });
    QTest::newRow("ShowDesc") << E([](auto& o) { o.setShowDesc(true); }) << 46 << "1" << L([](auto& o) { return o.ShowDesc(); });
    QTest::newRow("SaltoPagina 1") << E([](auto& o) { o.setSaltoPagina(1); }) << 47 << "1" << L([](auto& o) { return o.SaltoPagina() == 1; });
    // The field keeps only 1 as 1: a 2 is written as "0" and reads back as 0.
    QTest::newRow("SaltoPagina 2") << E([](auto& o) { o.setSaltoPagina(2); }) << 47 << "0" << L([](auto& o) { return o.SaltoPagina() == 0; });
  }
  void flagsDoObjecto() {
    QFETCH(std::function<void(Cls2004ListaObjecto&)>, escrever);
    QFETCH(int, inicio);
    QFETCH(QString, campo);
    QFETCH(std::function<bool(Cls2004ListaObjecto&)>, lido);
    GridLayout g;
    escreverDesenho(g);
    Cls2004ListaObjecto o;
    o.setGrelha(&g);
    QVERIFY(o.SetColumn(12));
    // The text is set on the column after the object was bound, so the object has to work on the
    // column's current text and not on a copy taken at binding.
    g.Columns().Item("E12").setListText(Padrao50);
    escrever(o);
    // The whole text is compared, not just the field, so a write that shifts or clears a
    // neighbouring character fails here.
    QCOMPARE(g.Columns().Item("E12").ListText(), com(Padrao50, inicio, campo));
    QVERIFY(lido(o));

    // From an empty text: 50 characters, the field in place, blanks elsewhere except the flag.
    g.Columns().Item("E12").setListText(QString());
    escrever(o);
    // Even a one-character flag must extend the empty text to the full 50 characters, otherwise
    // the later fields would not be in place.
    QCOMPARE(g.Columns().Item("E12").ListText(), com(QString(50, ' '), inicio, campo));
    QVERIFY(lido(o));
  }

  void medidaLidaComPontoOuVirgula() {
    GridLayout g;
    escreverDesenho(g);
    Cls2004ListaObjecto o;
    o.setGrelha(&g);
    QVERIFY(o.SetColumn(12));
    // The first measure is padded to ten characters, so it fills 26 to 35 and "1,75" starts
    // exactly at 36. One value uses a point and the other a comma, and both must parse whatever
    // separator the writer uses.
    g.Columns().Item("E12").setListText(com(QString(50, ' '), 26, "0.254     1,75"));
    QCOMPARE(o.DimX(), 0.254f);
    QCOMPARE(o.BarHeight(), 1.75f);
    // A short or missing text reads as blanks.
    g.Columns().Item("E12").setListText("1");
    // Position 1 exists and holds the flag; positions 26 and 46 lie past the end of the text and
    // read as 0 and false.
    QVERIFY(o.AjustaImagem());
    QCOMPARE(o.DimX(), 0.0f);
    QVERIFY(!o.ShowDesc());
  }

  // A value its field cannot hold is refused, naming the property, and the text stays as it was.
  void valoresForaDoCampoRecusados_data() {
    QTest::addColumn<std::function<void(Cls2004ListaObjecto&)>>("escrever");
    QTest::addColumn<QString>("propriedade");
    using E = std::function<void(Cls2004ListaObjecto&)>;
    // Most limits come from the field's width: Tipo has one character, so 10 does not fit, and
    // Visivel has three, so 1000 does not.
    QTest::newRow("Tipo 10") << E([](auto& o) { o.setTipo(10); }) << "Tipo";
    QTest::newRow("Tipo -1") << E([](auto& o) { o.setTipo(-1); }) << "Tipo";
    QTest::newRow("Visivel 1000") << E([](auto& o) { o.setVisivel(1000); }) << "Visivel";
    QTest::newRow("Rotacao 10000") << E([](auto& o) { o.setRotacao(10000); }) << "Rotacao";
    // A negative is refused in these digit fields even where its characters would fit, as "-90"
    // would in four.
    QTest::newRow("Rotacao -90") << E([](auto& o) { o.setRotacao(-90); }) << "Rotacao";
    QTest::newRow("BarType 100") << E([](auto& o) { o.setBarType(100); }) << "BarType";
    QTest::newRow("BarRotacao 12") << E([](auto& o) { o.setBarRotacao(12); }) << "BarRotacao";
    QTest::newRow("TotaisTipo -1") << E([](auto& o) { o.setTotaisTipo(-1); }) << "TotaisTipo";
    // With its three decimals this would be "1000000,000", eleven characters for a field of ten.
    QTest::newRow("DimX 1000000") << E([](auto& o) { o.setDimX(1000000.0f); }) << "DimX";
    // Dimensions live in another text, in fields of twenty characters; 1e21 needs twenty-two
    // digits.
    QTest::newRow("Topo 1e21") << E([](auto& o) { o.setTopo(1e21f); }) << "Topo";
  }
  void valoresForaDoCampoRecusados() {
    QFETCH(std::function<void(Cls2004ListaObjecto&)>, escrever);
    QFETCH(QString, propriedade);
    GridLayout g;
    escreverDesenho(g);
    Cls2004ListaObjecto o;
    o.setGrelha(&g);
    QVERIFY(o.SetColumn(12));
    g.Columns().Item("E12").setListText(Padrao50);
    // Both texts get a recognisable content, because the rows write to either one and a refusal
    // must leave both unchanged.
    g.Columns().Item("E12").setGroupPrefix("dimensoes");
    QString descricao;
    // The value has to be checked before the column is written: error 380 is raised and the texts
    // compared below are still the ones set above.
    QCOMPARE(erro([&] { escrever(o); }, &descricao), 380L);
    QVERIFY2(descricao.contains(propriedade), qPrintable(descricao));
    QCOMPARE(g.Columns().Item("E12").ListText(), Padrao50);
    QCOMPARE(g.Columns().Item("E12").GroupPrefix(), QString("dimensoes"));
  }

  void textoDasDimensoes() {
    GridLayout g;
    escreverDesenho(g);
    Cls2004ListaObjecto o;
    o.setGrelha(&g);
    QVERIFY(o.SetColumn(12));
    // The dimensions share one text of 80 characters: top, left, width and height, twenty each,
    // rounded to whole numbers and right-aligned. Here 1234.6 becomes "1235" after sixteen blanks
    // in the second field, and the three unset fields stay blank and read 0.
    o.setEsquerda(1234.6f);
    const QString esperado = QString(20, ' ') + QString(16, ' ') + "1235" + QString(40, ' ');
    QCOMPARE(g.Columns().Item("E12").GroupPrefix(), esperado);
    QCOMPARE(o.Esquerda(), 1235.0f);
    QCOMPARE(o.Topo(), 0.0f);
    QCOMPARE(o.Largura(), 0.0f);
    // A value that rounds to zero is stored as blanks, not as "0", and -0.4 must not leave a "-0"
    // behind.
    for (float zero : {0.0f, -0.4f, 0.4f}) {
      o.setTopo(zero);
      QCOMPARE(g.Columns().Item("E12").GroupPrefix().left(20), QString(20, ' '));
      QCOMPARE(o.Topo(), 0.0f);
    }
    // Unlike the digit fields of the flags text, a dimension may be negative: "-15" goes after
    // seventeen blanks. Height is written before width to show that the order of the writes does
    // not matter to the layout.
    o.setAltura(-15);
    o.setLargura(3000.4f);
    QCOMPARE(g.Columns().Item("E12").GroupPrefix().mid(40), QString(16, ' ') + "3000" + QString(17, ' ') + "-15");
    QCOMPARE(o.Altura(), -15.0f);
    QCOMPARE(o.Largura(), 3000.0f);
    // A longer text is cut to 80 at the next write, the fields in place.
    g.Columns().Item("E12").setGroupPrefix(esperado + "resto");
    o.setTopo(7);
    QCOMPARE(g.Columns().Item("E12").GroupPrefix(), QString(19, ' ') + "7" + esperado.mid(20));
  }

  // Everything an object holds survives the design grid's layout string.
  void objectoCompletoPassaPeloTextoDaGrelha() {
    GridLayout g;
    escreverDesenho(g);
    Cls2004ListaObjecto o;
    o.setGrelha(&g);
    QVERIFY(o.SetColumn(12));
    o.setTexto("Total");
    // The blanks around the field name are there to show that they are trimmed: it reads back as
    // "Valor".
    o.setCampoNome("  Valor  ");
    o.setCmdSQL("SELECT 1");
    o.setNome("txtTotal");
    o.setFormato("#,##0.00");
    o.setSeccao(5);
    o.setTotais(1);
    o.setTransparente(true);
    o.setTemBorders(true);
    o.setAlignVertical(2);
    o.setAlignHorizontal(1);
    // Text and background colours differ, so exchanging the two would show in the comparison
    // below.
    o.setCor(qx::grid::RGBColor(255, 0, 0));
    o.setCorFundo(qx::grid::RGBColor(0, 0, 255));
    o.setLetraName("Arial");
    o.setLetraSize(qx::vb::Currency::FromDouble(9.75));
    o.setLetraBold(true);
    o.setLetraItalic(true);
    o.setLetraUnderline(true);
    o.setLetraStrikethru(true);
    o.setLetraCharset(238);
    o.setTipo(2);
    o.setVisivel(13);
    o.setTopo(100);
    o.setEsquerda(200);
    o.setLargura(1500);
    o.setAltura(240);

    // A second grid is rebuilt from the string alone and read through a new object, so a value
    // missing from the string cannot be supplied by the first object.
    GridLayout copia;
    copia.setLayoutString(g.LayoutString());
    Cls2004ListaObjecto l;
    l.setGrelha(&copia);
    QVERIFY(l.SetColumn(12));
    QCOMPARE(l.Texto(), QString("Total"));
    QCOMPARE(l.CampoNome(), QString("Valor"));
    QCOMPARE(l.cmdSQL(), QString("SELECT 1"));
    QCOMPARE(l.nome(), QString("txtTotal"));
    QCOMPARE(l.Formato(), QString("#,##0.00"));
    QCOMPARE(l.Seccao(), short(5));
    QCOMPARE(l.Totais(), short(1));
    QVERIFY(l.Transparente() && l.TemBorders());
    QCOMPARE(l.AlignVertical(), short(2));
    QCOMPARE(l.AlignHorizontal(), short(1));
    QCOMPARE(l.Cor(), qx::grid::RGBColor(255, 0, 0));
    QCOMPARE(l.CorFundo(), qx::grid::RGBColor(0, 0, 255));
    QCOMPARE(l.LetraName(), QString("Arial"));
    QCOMPARE(l.LetraSize(), qx::vb::Currency::FromDouble(9.75));
    QVERIFY(l.LetraBold() && l.LetraItalic() && l.LetraUnderline() && l.LetraStrikethru());
    QCOMPARE(l.LetraCharset(), short(238));
    QCOMPARE(l.Tipo(), short(2));
    QCOMPARE(l.Visivel(), short(13));
    QCOMPARE(l.Topo(), 100.0f);
    QCOMPARE(l.Esquerda(), 200.0f);
    QCOMPARE(l.Largura(), 1500.0f);
    QCOMPARE(l.Altura(), 240.0f);
  }

  void flagsDaSeccao() {
    GridLayout g;
    escreverDesenho(g);
    cls2004ListaObjSeccao s;
    s.setGrelha(&g);
    QVERIFY(s.SetColumn(6));
    // A reference to the same column the section writes to, so each later read of it sees the
    // section's latest write.
    qx::grid::GridColumn& c = g.Columns().Item("E6");

    // An empty flags text reads false and 0.
    QVERIFY(!s.Colunas() && !s.MaterJunto() && !s.Seguidos());
    QCOMPARE(s.SaltoPagina() + s.DirColunas() + s.SaltoColuna() + s.JuntoCom() + s.Repetir() + s.NumColunas(), 0);

    // The number of columns sits in positions 9 to 12, padded with zeros. Written to an empty text
    // it leaves twelve characters, with eight blanks in front.
    s.setNumColunas(3);
    QCOMPARE(c.ListText(), QString(8, ' ') + "0003");
    // Writing a one-character code pads the text to sixteen, so four blanks now follow "0003". The
    // code itself goes in position 8, directly before the number, which still reads 3.
    s.setSeguidos(true);
    QCOMPARE(c.ListText(), QString(7, ' ') + "10003" + QString(4, ' '));
    QCOMPARE(s.NumColunas(), short(3));

    // One-character codes overwrite their own place only.
    c.setListText("abcdefgh0042wxyz");
    s.setSaltoPagina(3);
    s.setColunas(true);
    s.setDirColunas(1);
    s.setSaltoColuna(2);
    s.setMaterJunto(false);
    s.setJuntoCom(2);
    s.setRepetir(4);
    s.setSeguidos(false);
    // The digits follow the order of the setters above: 3, 1, 1, 2, 0, 2, 4, 0. The literal is
    // split where the codes end and the untouched part begins.
    QCOMPARE(c.ListText(), QString("31120240" "0042wxyz"));
    QCOMPARE(s.SaltoPagina(), short(3));
    QVERIFY(s.Colunas() && !s.MaterJunto() && !s.Seguidos());
    QCOMPARE(s.DirColunas(), short(1));
    QCOMPARE(s.SaltoColuna(), short(2));
    QCOMPARE(s.JuntoCom(), short(2));
    QCOMPARE(s.Repetir(), short(4));
    QCOMPARE(s.NumColunas(), short(42));

    // Out of range: refused, naming the property, nothing moves.
    QString descricao;
    // One character cannot hold 10, and a negative number of columns is refused as well. The text
    // is compared after both attempts.
    QCOMPARE(erro([&] { s.setRepetir(10); }, &descricao), 380L);
    QVERIFY(descricao.contains("Repetir"));
    QCOMPARE(erro([&] { s.setNumColunas(-1); }, &descricao), 380L);
    QVERIFY(descricao.contains("NumColunas"));
    QCOMPARE(c.ListText(), QString("31120240" "0042wxyz"));
  }

  void valoresDaPaginaNaColunaDaSeccao() {
    GridLayout g;
    escreverDesenho(g);
    cls2004ListaObjSeccao s;
    s.setGrelha(&g);
    QVERIFY(s.SetColumn(2));
    // Values are written through a section bound to column 2 and must land in that column: the
    // lower margin, for one, becomes its caption, "566".
    s.setInferior(566);
    s.setOrientacao(1);
    s.setEspColunas(120);
    s.setCampo("IdCliente");
    s.setVisivel(false);
    s.setPodeCrescer(true);
    s.setTopo(720);
    s.setEsquerda(1134);
    s.setLargura(11906);
    s.setAltura(1000);
    QCOMPARE(g.Columns().Item("E2").Caption(), QString("566"));

    // Reading through a new section on a rebuilt grid proves that the values are in the layout
    // string and not just in the first section's memory.
    GridLayout copia;
    copia.setLayoutString(g.LayoutString());
    cls2004ListaObjSeccao l;
    l.setGrelha(&copia);
    QVERIFY(l.SetColumn(2));
    QCOMPARE(l.Inferior(), 566.0f);
    QCOMPARE(l.Orientacao(), short(1));
    QCOMPARE(l.EspColunas(), short(120));
    QCOMPARE(l.campo(), QString("IdCliente"));
    QVERIFY(!l.Visivel());
    QVERIFY(l.PodeCrescer());
    QCOMPARE(l.Topo(), 720.0f);
    QCOMPARE(l.Esquerda(), 1134.0f);
    QCOMPARE(l.Largura(), 11906.0f);
    QCOMPARE(l.Altura(), 1000.0f);
  }

  void dimensoesDaSeccaoNuncaFalham() {
    // Never bound: the dimensions read 0 while any other property fails.
    GridLayout g;
    cls2004ListaObjSeccao s;
    s.setGrelha(&g);
    // The grid has no columns, so the binding fails and the section is left without one.
    QVERIFY(!s.SetColumn(1));
    QCOMPARE(s.Topo(), 0.0f);
    QCOMPARE(s.Altura(), 0.0f);
    QCOMPARE(erro([&] { s.Visivel(); }), 91L);
    Cls2004ListaObjecto o;
    o.setGrelha(&g);
    // The objects are stricter than the sections: without a column even a dimension raises error
    // 91.
    QCOMPARE(erro([&] { o.Topo(); }), 91L);
  }
};

QX_TEST_MAIN(TstDesenhoGuardado)
#include "tst_desenhoguardado.moc"
