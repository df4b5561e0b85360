/*
 * Checks how codes, numbers, dates and amounts become display text, and how a picture is fitted
 * into a frame. Most checks are tables: a _data function fills rows, and the function of the same
 * name runs once per row and compares one result. Format masks, amounts and company placeholders
 * depend on the global Principal::Aplicacao, which is reset before each run, so a test sets there
 * what it needs. Amounts are given as raw Currency integers, which keeps floating-point rounding
 * out of the expected values.
 */
#include "QxTest.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Formatos.h"
#include "platform/vb/Conversions.h"

#include <QLabel>
#include <QPixmap>

using namespace QX2004RotinasBase;
using qx::vb::CCur;
using qx::vb::Currency;

class TstRotinasBaseFormatos : public QObject {
  Q_OBJECT
private slots:
  // Undoes the currency symbol and company data that tests below set. The mask table counts on the
  // euro sign that this reset brings back.
  void init() { Principal::Repor(); }

  // Mask sections stand for positive, negative and zero values, and a blank section shows nothing.
  // The suffix picks them: none shows positives, N adds negatives, 0 adds zero, and T uses one
  // section for everything. FM0 thus leaves -5 blank but shows 0.
  void formatCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("mask");
    QTest::newRow("FM") << "FM" << "#,##0.00\" €\"; ; ";
    QTest::newRow("FMT") << "FMT" << "#,##0.00\" €\"";
    QTest::newRow("FMN") << "FMN" << "#,##0.00\" €\";-#,##0.00\" €\"; ";
    QTest::newRow("FM0") << "FM0" << "#,##0.00\" €\"; ;#,##0.00\" €\"";
    QTest::newRow("FV0") << "FV0" << "#,##0.00; ;#,##0.00";
    QTest::newRow("FPVT") << "FPVT" << "#,##0.00";
    QTest::newRow("FPFN") << "FPFN" << "#,##0.00;-#,##0.00; ";
    QTest::newRow("FQTN") << "FQTN" << "#,##0.000;-#,##0.000; ";
    QTest::newRow("FPE") << "FPE" << "#,##0.000; ; ";
    QTest::newRow("FPE0") << "FPE0" << "#,##0.000; ;#,##0.000";
    QTest::newRow("F%") << "F%" << "###.00; ; ";
    QTest::newRow("F%T") << "F%T" << "###.00";
    QTest::newRow("F%%") << "F%%" << "###.00\"%\"; ; ";
    QTest::newRow("F%%N") << "F%%N" << "###.00\"%\";-###.00\"%\"; ";
    // A known code is found after trimming and regardless of case, while unknown text comes back
    // untouched, blanks included.
    QTest::newRow("lower case, blanks") << "  fqt0 " << "#,##0.000; ;#,##0.000";
    QTest::newRow("weight has no T") << "FPET" << "FPET";
    QTest::newRow("unknown kept exactly") << " #,##0.0 " << " #,##0.0 ";
    QTest::newRow("unknown suffix") << "fmx" << "fmx";
  }
  void formatCodes() {
    QFETCH(QString, code);
    QFETCH(QString, mask);
    QCOMPARE(TraduzirFormato(code), mask);
  }

  void formatCodesFollowTheCurrencySymbol() {
    Principal::Aplicacao.setMoedaSigla("Kz");
    QCOMPARE(TraduzirFormato("FMT"), QString("#,##0.00\" Kz\""));
  }

  // With a spacing of n, digits stand n blanks apart, and the dropped decimal or date separator
  // leaves n + 1. With 1, 1234,50 has one blank between digits and two between 4 and 5. A spacing
  // of 0 closes both gaps. Zero, empty text and an incomplete date give an empty string.
  void spreadValues() {
    QCOMPARE(EspacarValor("1234,5", "0.00", 1), QString("1 2 3 4  5 0"));
    QCOMPARE(EspacarValor("12,5", "0.00", 2), QString("1  2   5  0"));
    QCOMPARE(EspacarValor("12,5", "0.00", 0), QString("1250"));
    QCOMPARE(EspacarValor("0", "0.00", 1), QString(""));
    QCOMPARE(EspacarValor("", "0.00", 1), QString(""));
    QCOMPARE(EspacarTexto("  abc ", 1), QString("a b c"));
    QCOMPARE(EspacarTexto("abc", 0), QString("abc"));
    QCOMPARE(EspacarData("2024-12-31", "dd-mm-yyyy", 1), QString("3 1  1 2  2 0 2 4"));
    QCOMPARE(EspacarData("2024-12-31", "dd-mm-yyyy", 2), QString("3  1   1  2   2  0  2  4"));
    QCOMPARE(EspacarData("12-24", "dd-mm-yyyy", 1), QString(""));
  }

  // 100 alone is "cem", but with a remainder it becomes "cento e". 0 gives no words.
  void hundreds_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("words");
    QTest::newRow("0") << 0 << "";
    QTest::newRow("1") << 1 << "um";
    QTest::newRow("16") << 16 << "dezasseis";
    QTest::newRow("21") << 21 << "vinte e um";
    QTest::newRow("100") << 100 << "cem";
    QTest::newRow("101") << 101 << "cento e um";
    QTest::newRow("115") << 115 << "cento e quinze";
    QTest::newRow("120") << 120 << "cento e vinte";
    QTest::newRow("200") << 200 << "duzentos";
    QTest::newRow("999") << 999 << "novecentos e noventa e nove";
  }
  void hundreds() {
    QFETCH(int, n);
    QFETCH(QString, words);
    QCOMPARE(CentenaPorExtenso(n), words);
  }

  // pieces holds, separated by semicolons, the currency word, the word for hundredths, a border
  // put at both ends and a value to suppress. The currency word is given in the plural and loses
  // its S for one unit. Without hundredths the text ends in a blank.
  void amountsInWords_data() {
    QTest::addColumn<qint64>("raw");  // ten-thousandths
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<QString>("words");
    QTest::newRow("1") << qint64(10000) << "EUROS" << "um EURO ";
    QTest::newRow("2.50") << qint64(25000) << "EUROS" << "dois EUROS e cinquenta cêntimos";
    QTest::newRow("0.01") << qint64(100) << "EUROS" << "um cêntimo";
    QTest::newRow("100") << qint64(1000000) << "EUROS" << "cem EUROS ";
    QTest::newRow("1000") << qint64(10000000) << "EUROS" << "mil EUROS ";
    QTest::newRow("2021.10") << qint64(20211000) << "EUROS" << "dois mil e vinte e um EUROS e dez cêntimos";
    QTest::newRow("1234567.89") << qint64(12345678900) << "EUROS"
                                << "um milhão e duzentos e trinta e quatro mil e quinhentos e sessenta e sete EUROS e oitenta e nove cêntimos";
    QTest::newRow("0") << qint64(0) << "EUROS" << "";
    QTest::newRow("border") << qint64(10100) << "EUROS;cêntimos;*" << "*um EURO e um cêntimo*";
    QTest::newRow("suppressed zero") << qint64(0) << "EUROS;cêntimos;;0" << "";
    QTest::newRow("not suppressed") << qint64(50000) << "EUROS;cêntimos;;0" << "cinco EUROS ";
    QTest::newRow("suppressed value") << qint64(50000) << "EUROS;cêntimos;*;5" << "";
    // With one semicolon the second piece is the border, and the hundredths word comes from the
    // last argument of the call, here "cents".
    QTest::newRow("one semicolon keeps caller's word") << qint64(25000) << "EUROS;*" << "*dois EUROS e cinquenta cents*";
    QTest::newRow("own hundredths word") << qint64(1500) << "DOLARES;centavos;" << "quinze centavos";
    // Halves go to the even hundredth: 1.005 becomes 1.00, and 1.015 in the next row becomes 1.02.
    QTest::newRow("half hundredth to even") << qint64(10050) << "EUROS" << "um EURO ";
    QTest::newRow("half hundredth up to even") << qint64(10150) << "EUROS" << "um EURO e dois cêntimos";
    // Choices where the original lost or garbled the amount.
    QTest::newRow("negative") << qint64(-52500) << "EUROS" << "menos cinco EUROS e vinte e cinco cêntimos";
    // 1.996 rounds to 2.00, so rounding has to come before the split into units and hundredths.
    QTest::newRow("hundredths carry") << qint64(19960) << "EUROS" << "dois EUROS ";
    // Names follow the long scale: 10^9 is "mil milhões" and 10^12 "um bilião". The qint64 cast on
    // the first factor matters, since the product 10^13 does not fit an int.
    QTest::newRow("thousand millions") << qint64(1000000000) * 10000 << "EUROS" << "mil milhões EUROS ";
    QTest::newRow("thousands of millions") << qint64(2300000001) * 10000 << "EUROS" << "dois mil e trezentos milhões e um EUROS ";
    QTest::newRow("a billion") << qint64(1000000000000) * 10000 << "EUROS" << "um bilião EUROS ";
    QTest::newRow("largest Currency") << qint64(INT64_MAX) << "EUROS"
        << "novecentos e vinte e dois biliões e trezentos e trinta e sete mil e duzentos e três milhões e seiscentos e oitenta e cinco mil e quatrocentos e setenta e sete EUROS e cinquenta e oito cêntimos";
  }
  void amountsInWords() {
    QFETCH(qint64, raw);
    QFETCH(QString, pieces);
    QFETCH(QString, words);
    QCOMPARE(ValorPorExtenso(Currency::FromRaw(raw), pieces, "cents"), words);
  }

  // $C is also the beginning of $CS, $C0 and $CO, and $E that of $ES, so the longer marks must
  // win. Marks are case-sensitive, which leaves $e alone, and the name is trimmed.
  void companyPlaceholders() {
    clsAplicacao& a = Principal::Aplicacao;
    a.setEmpresaNome(" Valdrakoni Lda ");
    a.setEmpresaNCtr("500000000");
    a.setEmpresaCapitalSocial("5000");
    a.setEmpresaConservatoria("CRC Lisboa");
    a.setEmpresaObs("Obs");
    a.setEmpresaMorada("Rua A");
    a.setEmpresaTelefones("21");
    a.setEmpresaLocalidade("Lisboa");
    a.setEmpresaCPostal("1000-001");
    QCOMPARE(SubstituirDadosEmpresa("$E|$NC|$CS|$C0|$CO|$ES|$M|$T|$L|$C|$e"),
             QString("Valdrakoni Lda|500000000|5000|CRC Lisboa|CRC Lisboa|Obs|Rua A|21|Lisboa|1000-001|$e"));
  }

  void fileNames() {
    QCOMPARE(ExtensaoFicheiro("relatorio.final.pdf"), QString("pdf"));
    QCOMPARE(ExtensaoFicheiro("semextensao"), QString(""));
    QCOMPARE(ExtensaoFicheiro("ficheiro."), QString(""));
    // The last dot counts even when it belongs to a folder.
    QCOMPARE(ExtensaoFicheiro("C:\\Pasta.v2\\ficheiro"), QString("v2\\ficheiro"));
    QCOMPARE(NomeFicheiroValido("a&b/c*d<e>f:g"), QString("a_b_c_d_e_f:g"));
  }

  // Weights 3 and 1 alternate from the right, so one rule serves 7, 11 and 12 digits. 9638507
  // gives 21 + 0 + 15 + 8 + 9 + 6 + 27 = 86, and 4 more reach 90. A sum of 60 gives 0 and not 10.
  void eanCheckDigits_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("check");
    QTest::newRow("EAN-8") << "9638507" << "4";
    QTest::newRow("sum 60") << "1234567" << "0";
    QTest::newRow("EAN-13") << "400638133393" << "1";
    QTest::newRow("EAN-13 Portugal") << "560123456789" << "2";
    QTest::newRow("UPC-A") << "03600029145" << "2";
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("letters count 0") << "96385A7" << "4";
  }
  void eanCheckDigits() {
    QFETCH(QString, digits);
    QFETCH(QString, check);
    QCOMPARE(DigitoControloEAN(digits), check);
    QCOMPARE(CodigoComDigitoEAN(digits), digits + check);
  }

  void fitPicture() {
    QWidget parent;
    QLabel frame(&parent), picture(&parent);
    frame.setGeometry(10, 20, 100, 50);
    // Wider than the frame: scaled to the frame less 60 twips, centred 30 twips in.
    picture.setPixmap(QPixmap(200, 50));
    // 60 twips are 4 pixels, leaving 96 by 46. The 200 by 50 picture shrinks to 96 by 24. Centring
    // gives 12 and 33, and the 2 pixels for 30 twips make it 14 and 35.
    AjustarImagem(&frame, &picture);
    QCOMPARE(picture.geometry(), QRect(14, 35, 96, 24));
    QVERIFY(picture.hasScaledContents());
    // Smaller: only moved.
    picture.setPixmap(QPixmap(20, 10));
    // The 20 by 10 picture keeps its size: 10 + 40 + 2 = 52 across and 20 + 20 + 2 = 42 down.
    AjustarImagem(&frame, &picture);
    QCOMPARE(picture.geometry(), QRect(52, 42, 20, 10));
  }
};

QX_TEST_MAIN(TstRotinasBaseFormatos)
#include "tst_rotinasbase_formatos.moc"
