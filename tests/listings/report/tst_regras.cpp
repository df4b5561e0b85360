// The print-time rules on plain inputs: special codes, field operators, amounts in words, and SQL
// look-ups on the embedded server with the look-up values put in.
#include "QxTest.h"
#include "RelatorioTeste.h"
#include "common/QX2004RotinasBase_Formatos.h"
#include "listings/report/RegrasListagem.h"
#include "platform/vb/Conversions.h"

using namespace relatorio;
using RegrasListagem::VariaveisSQL;
using qx::vb::Currency;


// These tests call the rules directly, without a report. contexto holds the address of
// propriedades, and both are filled once in initTestCase; there is no init between tests, so a
// change to the shared Principal state carries over to the tests that follow.
class TstRegras : public QObject {
  Q_OBJECT
  std::shared_ptr<qx::db::Connection> cn;
  cls2004ListaProp propriedades;
  RegrasListagem::ContextoCodigos contexto;

private slots:
  void initTestCase() {
    estadoFixo();
    propriedades.setNumero(42);
    propriedades.setVersao(QStringLiteral("2.1 b"));
    propriedades.setDATA(QDate(2025, 2, 1));
    propriedades.setObservacoes(QStringLiteral(" notas "));
    propriedades.setAutorNome(QStringLiteral("Rui"));
    propriedades.setAutorCopyright(QStringLiteral("(c) Rui"));
    contexto.Propriedades = &propriedades;
    contexto.TituloMapa = QStringLiteral("Vendas");
    contexto.Parametros = QStringLiteral("Ano: 2025");
    cn = novaBase(QStringLiteral("Regras"));
    // Id -5 answers the look-ups with A = -5, O´Brien is stored with the accent that replaces an
    // apostrophe in look-up values, and Nota is NULL in every row for the all-null case.
    executar(*cn, {"CREATE TABLE Clientes (Id INT, Nome NVARCHAR(40), Nota NVARCHAR(10))",
                   "INSERT INTO Clientes VALUES (-5, 'Menos Cinco', NULL), (1, 'Alfa', NULL), (2, 'Beta', NULL), "
                   "(3, 'Gama', NULL), (4, 'O´Brien', NULL)"});
  }

  // Codes are trimmed and matched without regard to case, but only as a whole: "$", "$ E" and
  // "$EX" match nothing and give an empty string, not "#Erro#".
  void codigosEspeciais_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QVariant>("esperado");
    QTest::newRow("E, blanks around, small letter") << "  $e  " << QVariant("Empresa Demonstração, Lda");
    QTest::newRow("$ alone") << "$" << QVariant(QString());
    QTest::newRow("blank after $") << "$ E" << QVariant(QString());
    QTest::newRow("a letter more") << "$EX" << QVariant(QString());
    QTest::newRow("RL") << "$RL" << QVariant("Nº: 42, v2.1 b de 01/02/2025");
    QTest::newRow("A, other application") << "$A" << QVariant(2025);
    QTest::newRow("U trimmed") << "$U" << QVariant("ana");
    QTest::newRow("NU trimmed") << "$nu" << QVariant("Ana Sousa");
    QTest::newRow("D today") << "$D" << QVariant(QDate(2025, 3, 14));
    QTest::newRow("DL") << "$DL" << QVariant(QDate(2025, 2, 1));
    QTest::newRow("XL a number") << "$XL" << QVariant(42);
    QTest::newRow("OL as stored") << "$OL" << QVariant(" notas ");
    QTest::newRow("P3 of the stub") << "$P3" << QVariant(QString());
    QTest::newRow("NL") << "$NL" << QVariant("Vendas");
    QTest::newRow("P") << "$P" << QVariant("Ano: 2025");
    QTest::newRow("C") << "$C" << QVariant("4700-001");
    QTest::newRow("CO") << "$CO" << QVariant("C.R.C. Braga");
    QTest::newRow("ES") << "$ES" << QVariant("Comércio e Serviços");
    QTest::newRow("LC") << "$LC" << QVariant("Valdrakoni - Lumivaris v2019.1.01");
  }
  void codigosEspeciais() {
    QFETCH(QString, codigo);
    QFETCH(QVariant, esperado);
    const QVariant v = RegrasListagem::AvaliarCodigo(codigo, {}, contexto, nullptr, {});
    // The type is compared as well, because $A and $XL must give a number here and $D a date, not
    // their text.
    QCOMPARE(v.typeId(), esperado.typeId());
    QCOMPARE(v, esperado);
  }

  void codigoAnoDaAplicacao() {
    // With AppID 4 the year comes from AnoTrabalho, trimmed and as text, while the table above
    // expects the number 2025.
    Principal::Aplicacao.setAppID(4);
    Principal::AnoTrabalho.setAno(QStringLiteral(" 2024 "));
    QCOMPARE(RegrasListagem::AvaliarCodigo("$A", {}, contexto, nullptr, {}), QVariant("2024"));
    Principal::Aplicacao.setAppID(11);
    // A listing code with no listing properties fails as any code does.
    QCOMPARE(RegrasListagem::AvaliarCodigo("$DL", {}, {}, nullptr, {}), QVariant("#Erro#"));
  }

  void operadores_data() {
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("* comma") << "* 1,5" << 10.0 << "" << "15";
    QTest::newRow("* point") << "*1.5" << 10.0 << "" << "15";
    QTest::newRow("/ 0 unchanged") << "/ 0" << 10.0 << "" << "10";
    QTest::newRow("-") << "- 2" << 10.0 << "" << "8";
    QTest::newRow("+") << "+2,5" << 10.0 << "" << "12,5";
    QTest::newRow(">") << ">" << 0.0 << "abç" << "ABÇ";
    QTest::newRow("<") << "<" << 0.0 << "ABC" << "abc";
    QTest::newRow("S n") << "S 3" << 0.0 << "ABCDEF" << "CDEF";
    QTest::newRow("S n,m") << "S 2,3" << 0.0 << "ABCDEF" << "BCD";
    QTest::newRow("s small") << "s 2,3" << 0.0 << "ABCDEF" << "BCD";
    // Positions count from 1, so a start of 0 is refused and the result is the value, 7, not the
    // text. A start beyond the end is accepted and gives an empty text.
    QTest::newRow("S 0,3 unchanged") << "S 0,3" << 7.0 << "ABCDEF" << "7";
    QTest::newRow("S beyond the end") << "S 10" << 0.0 << "ABCDEF" << "";
    QTest::newRow("D longer") << "D 10" << 0.0 << "ABCDEF" << "ABCDEF";
    QTest::newRow("D 0") << "D 0" << 0.0 << "ABCDEF" << "";
    QTest::newRow("D 2") << "D 2" << 0.0 << "ABCDEF" << "EF";
    QTest::newRow("E pads") << "E 10" << 0.0 << "ABC" << "ABC       ";
    QTest::newRow("E cuts") << "E 2" << 0.0 << "ABC" << "AB";
    QTest::newRow("I between") << "I Ref: {} un." << 0.0 << "X1" << "Ref: X1 un.";
    QTest::newRow("I prefix") << "I Ref-" << 0.0 << "X1" << "Ref-X1";
    // The check digit comes from weights 1 and 3 in turn: 17 + 3 * 22 = 83, and 7 more reach the
    // next multiple of ten.
    QTest::newRow("B check digit") << "B {}" << 0.0 << "590123412345" << "5901234123457";
    // A negative value takes the first entry, 0 the second and 1 the third; 2 has no entry and
    // gives "#N/D#". Blanks inside the braces belong to the entries, hence " b ".
    QTest::newRow("C negative") << "C {a, b ,c}" << -3.0 << "" << "a";
    QTest::newRow("C 0") << "C {a, b ,c}" << 0.0 << "" << " b ";
    QTest::newRow("C 1") << "C {a, b ,c}" << 1.0 << "" << "c";
    QTest::newRow("C missing") << "C {a, b ,c}" << 2.0 << "" << "#N/D#";
    QTest::newRow("C no braces") << "C a,b,c" << 0.0 << "" << "#DEF#";
    QTest::newRow("X alone") << "X" << 0.0 << "abc" << "a b c";
    // A number counts as the spacing only after a colon; after a blank it is ignored and one blank
    // is used.
    QTest::newRow("X blank 3") << "X 3" << 0.0 << "abc" << "a b c";
    QTest::newRow("X colon 3") << "X:3" << 0.0 << "abc" << "a   b   c";
    QTest::newRow("H empty pattern") << "H" << 1.5 << "" << "01:30";
    QTest::newRow("H pattern") << "h «H»h«mm»" << 7.25 << "" << "7h15";
    QTest::newRow("H 1.75") << "H" << 1.75 << "" << "01:45";
    // Minutes are cut, not rounded: 0.999 of an hour is 59.94 minutes, which must not become
    // 03:00.
    QTest::newRow("H 2.999") << "H" << 2.999 << "" << "02:59";
    // Hours are rounded down and the minutes counted up from there: -1.5 is -2 hours plus 30
    // minutes.
    QTest::newRow("H negative") << "H" << -1.5 << "" << "-02:30";
    QTest::newRow("no operator") << "" << 12.5 << "abc" << "12,5";
    // An unknown operator falls back to the value, as an empty one does, and the text is left out.
    QTest::newRow("unknown operator") << "Q 1" << 12.5 << "abc" << "12,5";
  }
  void operadores() {
    QFETCH(QString, operacao);
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    const QVariant v = QVariant::fromValue(Currency::FromDouble(valor));
    QCOMPARE(qx::vb::ToText(RegrasListagem::AplicarOperacao(operacao, v, texto)), esperado);
  }

  // V and F split their argument at the first colon: mask, spacing and as many blanks after.
  void espacamentos() {
    using namespace QX2004RotinasBase;
    const QVariant v = QVariant::fromValue(Currency::FromDouble(1234.5));
    // With ":2" the mask gets spacing 2 and two blanks are added at the end; without a colon the
    // spacing is 1 and nothing is added.
    QCOMPARE(RegrasListagem::AplicarOperacao("V ##0.00:2", v, "").toString(), EspacarValor("1234,5", "##0.00", 2) + "  ");
    QCOMPARE(RegrasListagem::AplicarOperacao("V ##0.00", v, "").toString(), EspacarValor("1234,5", "##0.00", 1));
    // F works on the text argument; the value v plays no part in the result.
    QCOMPARE(RegrasListagem::AplicarOperacao("F dd-MM-yyyy:2", v, "14/03/2025").toString(),
             EspacarData("14/03/2025", "dd-MM-yyyy", 2) + "  ");
    // Without this difference the comparisons above could pass even if the spacing were ignored.
    QVERIFY(EspacarValor("1234,5", "##0.00", 2) != EspacarValor("1234,5", "##0.00", 1));
  }

  void valorPorExtenso_data() {
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("especificacao");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("EUROS") << 2.5 << "EUROS" << "dois EUROS e cinquenta cêntimos";
    // No hundredths word in the words text: "cêntimos", never a stray "2".
    QTest::newRow("DOLARES") << 2.5 << "DOLARES" << "dois DOLARES e cinquenta cêntimos";
    QTest::newRow("one hundredth") << 3.01 << "DOLARES" << "três DOLARES e um cêntimo";
    // The specification has three parts between semicolons: the unit, the word for the hundredths
    // and a mark put at both ends.
    QTest::newRow("own hundredths word") << 2.5 << "DOLARES;centavos;*" << "*dois DOLARES e cinquenta centavos*";
  }
  void valorPorExtenso() {
    QFETCH(double, valor);
    QFETCH(QString, especificacao);
    QFETCH(QString, esperado);
    QCOMPARE(RegrasListagem::ValorPorExtenso(Currency::FromDouble(valor), especificacao).trimmed(), esperado);
  }

  void variaveis() {
    VariaveisSQL v;
    v.A = -5;
    v.D = QStringLiteral("O'Brien");
    // Numbers go in bare and texts in quotes, with the apostrophe changed to ´ so that it cannot
    // close the literal. Values not set become 0 for a number and '' for a text.
    QCOMPARE(RegrasListagem::SubstituirVariaveis("Id = ![a] OR Id = ![A] + ![b] AND N = ![D] OR N = ![e]", v),
             QString("Id = -5 OR Id = -5 + 0 AND N = 'O´Brien' OR N = ''"));
    // A value holding a marker is put in once and never searched again, for any marker.
    v.D = QStringLiteral("x![D]y![E]");
    v.E = QStringLiteral("+(SELECT 1)+");
    // A second search would put the quoted E inside D's literal and give 'x![D]y'+(SELECT 1)+'',
    // where part of the value would run as SQL.
    QCOMPARE(RegrasListagem::SubstituirVariaveis("N = ![D]", v), QString("N = 'x![D]y![E]'"));
  }

  void pesquisas_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("marker in small letters") << "SELECT Nome FROM Clientes WHERE Id = ![a]" << "" << "Menos Cinco";
    QTest::newRow("apostrophe in D") << "SELECT Nome FROM Clientes WHERE Nome = ![D]" << "" << "O´Brien";
    QTest::newRow("rows by format") << "SELECT Nome FROM Clientes WHERE Id BETWEEN 1 AND 3 ORDER BY Id" << " / "
                                    << "Alfa / Beta / Gama";
    QTest::newRow("rows by CR") << "SELECT Nome FROM Clientes WHERE Id BETWEEN 1 AND 3 ORDER BY Id" << ""
                                << "Alfa\rBeta\rGama";
    QTest::newRow("no rows") << "SELECT Nome FROM Clientes WHERE Id = 99" << "" << "";
    // Five NULL rows give an empty text, with no separators left over.
    QTest::newRow("all null") << "SELECT Nota FROM Clientes" << "" << "";
    QTest::newRow("syntax error") << "SELEC Nome FROM Clientes" << "" << "#Erro#";
    QTest::newRow("empty statement") << "" << "" << "#Erro#";
    // Id 99 matches no row, so the table stays as it is; the error comes from a statement that
    // returns no record set.
    QTest::newRow("no record set") << "UPDATE Clientes SET Nota = NULL WHERE Id = 99" << "" << "#Erro#";
  }
  void pesquisas() {
    QFETCH(QString, sql);
    QFETCH(QString, formato);
    QFETCH(QString, esperado);
    VariaveisSQL v;
    v.A = -5;
    v.D = QStringLiteral("O'Brien");
    QCOMPARE(RegrasListagem::AvaliarCodigo(sql, formato, contexto, cn.get(), v), QVariant(esperado));
  }

  void pesquisaSemLigacao() {
    // A connection that was never opened and a null pointer end the same way, in "#Erro#" instead
    // of an exception.
    qx::db::Connection fechada;
    QCOMPARE(RegrasListagem::AvaliarCodigo("SELECT 1", {}, contexto, &fechada, {}), QVariant("#Erro#"));
    QCOMPARE(RegrasListagem::AvaliarCodigo("SELECT 1", {}, contexto, nullptr, {}), QVariant("#Erro#"));
  }

  // Halves go to the even number: 0,5 gives 0 while 1,5 and 2,5 both give 2. Text that is no
  // number or does not fit in 32 bits gives 0, so a 0 does not tell failure from a real zero. The
  // two functions part at "1.234,6": the local reading takes the point as a thousands mark and
  // rounds to 1235, the other gives 1.
  void numerosDoTexto_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("local");
    QTest::addColumn<int>("sistema");
    QTest::newRow("0,5 to even") << "0,5" << 0 << 0;
    QTest::newRow("1,5") << "1,5" << 2 << 2;
    QTest::newRow("2,5") << "2,5" << 2 << 2;
    QTest::newRow("-0,4") << "-0,4" << 0 << 0;
    QTest::newRow("beyond 32 bits") << "3000000000" << 0 << 0;
    QTest::newRow("no number") << "abc" << 0 << 0;
    QTest::newRow("thousands") << "1.234,6" << 1235 << 1;
  }
  void numerosDoTexto() {
    QFETCH(QString, texto);
    QFETCH(int, local);
    QFETCH(int, sistema);
    QCOMPARE(RegrasListagem::InteiroLocal(texto), local);
    QCOMPARE(RegrasListagem::InteiroTexto(texto), sistema);
  }
};

QX_TEST_MAIN(TstRegras)
#include "tst_regras.moc"
