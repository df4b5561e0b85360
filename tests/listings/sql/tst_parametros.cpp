// Run parameters, parameter fields, the value-by-kind writer and label references.
#include "QxTest.h"
#include "common/Principal.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/RuntimeError.h"

#include <memory>

// Checks how a filter field written as [!kind!field:operator:label{value}] becomes SQL, and how a
// run's parameters feed it. Cls2004ListaParSql holds values by position and resolves references
// such as X:1. cls2004ListaFazSQL reads that list through ListaParametros, which has to be set
// before ProcessarSQLFiltro. It then finds the fields with CalculaCampo, writes each value
// according to its kind, and puts the value in place of the {label} references. The cases call
// these steps both singly and as a whole, with the clock held at 14 March 2025.
class TstParametros : public QObject {
  Q_OBJECT

private slots:
  // The clock is set before Repor because the configuration object takes its date when it is made.
  // In the other order, the PMC date would be the real day and datasPmcEHoje would fail.
  void init() {
    qx::vb::SetNowForTests(QDateTime(QDate(2025, 3, 14), QTime(10, 30)));
    Principal::Repor();
  }
  void cleanup() { qx::vb::ClearNowForTests(); }

  void novoObjecto() {
    Cls2004ListaParSql p;
    QCOMPARE(p.NumeroParametros(), qint16(0));
    QCOMPARE(p.NumeroPalavras(), qint16(0));
    // With no filter set, the condition is false for every row, so a statement that uses it
    // returns nothing rather than everything.
    QCOMPARE(p.SQLFiltro(), QStringLiteral(" 1 = 0 "));
    QCOMPARE(p.LerPalavra(1, "def"), QStringLiteral("def"));

    // Writing position 3 of an empty list stretches it to three. Positions 1 and 2 then exist
    // without a value and read back as invalid, not as the default. The default is given only past
    // the end, as at position 4.
    p.InserirParametro(3, 7);
    QCOMPARE(p.NumeroParametros(), qint16(3));
    QVERIFY(!p.LerParametro(2, "x").isValid());
    QCOMPARE(p.LerParametro(3, "x").toInt(), 7);
    QCOMPARE(p.LerParametro(4, "x").toString(), QStringLiteral("x"));
    // Positions count from 1, so 0 is refused.
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, p.InserirParametro(0, 1));
  }

  void parametroInterno_data() {
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("x minúsculo") << "x:2" << "Porto";
    QTest::newRow("P com posição") << "P:2" << "Porto";
    // Position 3 is not in the list, which ends at 2, so the text after the bar is used.
    QTest::newRow("data por defeito") << "P:3|2024-01-31" << "2024-01-31";
    QTest::newRow("defeito vazio") << "P:3|" << "";
    // A default is not picked up after a two-digit position: P:12|Lisboa gives an empty text,
    // where P:3|2024-01-31 gives its default.
    QTest::newRow("defeito só com um dígito") << "P:12|Lisboa" << "";
    // PMC passes through as plain text at this level. It turns into a date only when a field of
    // kind D is written.
    QTest::newRow("PMC") << "PMC" << "PMC";
    QTest::newRow("número") << "5" << "5";
    QTest::newRow("vazio") << "" << "";
  }
  void parametroInterno() {
    QFETCH(QString, referencia);
    QFETCH(QString, esperado);
    Cls2004ListaParSql p;
    p.InserirParametro(2, QStringLiteral("Porto"));
    QCOMPARE(p.ParametroInterno(referencia), esperado);
  }

  // A reference needs a position, from 1 up. 40000 is refused too, being above 32767, the most a
  // qint16 can hold.
  void parametroInternoErros() {
    Cls2004ListaParSql p;
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, p.ParametroInterno("X:"));
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, p.ParametroInterno("X:0"));
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, p.ParametroInterno("X:40000"));
  }

  // CalculaCampo gives back the parts as they were typed: the case of the kind, the spaces around
  // Nome and the unresolved X:1 all stay. ini and fim count from 1 and include both brackets,
  // hence mid(ini - 1, fim - ini + 1).
  void calculaCampoPercorreCampos() {
    const QString sql = "SELECT * FROM T WHERE [!N!A.Num:>=:Posicao Inicial{1}] AND [!t! Nome :LIKE:Nome{X:1}] ORDER BY 1";
    cls2004ListaFazSQL f;
    QStringList vistos;
    QString campo, tipo, rotulo, valor, oper;
    int ini = 1, fim = 0;
    while (f.CalculaCampo(sql, campo, tipo, rotulo, valor, oper, ini, fim)) {
      vistos << QStringList{tipo, campo, oper, rotulo, valor, sql.mid(ini - 1, fim - ini + 1)}.join('|');
      // The next search starts just after the closing bracket. Without this step the same field
      // would be found again and the loop would not end.
      ini = fim + 1;
    }
    QCOMPARE(vistos, (QStringList{"N|A.Num|>=|Posicao Inicial|1|[!N!A.Num:>=:Posicao Inicial{1}]",
                                  "t| Nome |LIKE|Nome|X:1|[!t! Nome :LIKE:Nome{X:1}]"}));
  }

  void processarSQLFiltro_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("número e referências ao rótulo")
        << "WHERE [!N!<Campo>:=:Posicao Inicial{1}] Or [!N!<Campo>:<>:Posicao Inicial{1}] , '{Posicao Inicial}' - 1 AS QT"
        << "WHERE <Campo> = 1 Or <Campo> <> 1 , '1' - 1 AS QT";
    // The field writes its own name and operator, so the author's "D >=" before it appears twice.
    // The label gets today's date in the same year-month-day form, without quotes.
    QTest::newRow("data vazia é hoje") << "D >= [!D!D:>=:De{}] -- {De}" << "D >= D >= '2025-03-14' -- 2025-03-14";
    // The SQL takes the ISO form, while the label keeps the date as it was typed.
    QTest::newRow("data dia-mês-ano") << "[!D!D:=:De{31-01-2024}] {De}" << "D = '2024-01-31' 31-01-2024";
    QTest::newRow("texto com apóstrofo") << "[!T!Nome:=:Nome{O'Neil}] '{Nome}'" << "Nome = 'O´Neil' 'O´Neil'";
    QTest::newRow("número vazio") << "[!N!Q:=:Q{  }]" << "Q = 0";
    // The decimal comma becomes a point in the SQL only; the label still shows 1,5.
    QTest::newRow("número com vírgula") << "[!N!Q:=:Q{1,5}] {Q}" << "Q = 1.5 1,5";
    QTest::newRow("lista é sempre 0") << "[!L!Q:IN:L{1,2,3}] {L}" << "Q IN 0 0";
    QTest::newRow("aberto sem brancos à volta") << "[!O!Q:IN:Lista{ (1,2) }] {Lista}" << "Q IN (1,2) (1,2)";
    // The name and operator are written but no value follows, and {Q} stays because this kind
    // gives no label value.
    QTest::newRow("letra desconhecida não escreve nada") << "[!X!Q:=:Q{5}]{Q}" << "Q = {Q}";
    // Kind F ends the search for fields, so C is left as typed. Label references of the fields
    // already read are still replaced, even beyond that point: the last {A} becomes 1.
    QTest::newRow("F pára a leitura") << "[!N!A:=:A{1}] [!F!B:=:B{2}] [!N!C:=:C{3}] {A}"
                                      << "A = 1 [!F!B:=:B{2}] [!N!C:=:C{3}] 1";
    QTest::newRow("campo sem fecho pára a leitura") << "[!N!A:=:A{1}] [!N!B:=:B{2 {A}" << "A = 1 [!N!B:=:B{2 1";
    QTest::newRow("um carácter depois do último campo") << "([!N!A:=:A{1}])" << "(A = 1)";
    // The value is put in once and not searched again. 'x{A}y' has its inner {A} replaced by
    // x{A}y, which gives 'xx{A}yy', and the {A} brought in by the value stays.
    QTest::newRow("valor com a própria referência") << "[!T!A:=:A{x{A}y}] {A}" << "A = 'xx{A}yy' x{A}y";
    // The first field with a label takes all its references, so {R} is 1 and the second value
    // finds none left.
    QTest::newRow("dois campos com o mesmo rótulo") << "[!N!A:=:R{1}] [!N!B:=:R{2}] {R}" << "A = 1 B = 2 1";
    // The list holds only position 1, so X:1 gives Lisboa and P:2|7 falls back on 7.
    QTest::newRow("parâmetro preset") << "[!T!A:=:Nome{X:1}] [!N!B:=:Q{P:2|7}]" << "A = 'Lisboa' B = 7";
  }
  void processarSQLFiltro() {
    QFETCH(QString, sql);
    QFETCH(QString, esperado);
    auto p = std::make_shared<Cls2004ListaParSql>();
    p->InserirParametro(1, QStringLiteral("Lisboa"));
    cls2004ListaFazSQL f;
    f.ListaParametros = p;
    QCOMPARE(f.ProcessarSQLFiltro(sql), esperado);
  }

  // "PMC" is the configuration's date, the day the configuration object was made; an empty date is
  // today.
  void datasPmcEHoje() {
    qx::vb::SetNowForTests(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
    cls2004ListaFazSQL f;
    f.ListaParametros = std::make_shared<Cls2004ListaParSql>();
    // The clock has moved six days since init. A keeps the 14th from the configuration, while B,
    // being empty, follows the clock to the 20th.
    QCOMPARE(f.ProcessarSQLFiltro("[!D!A:=:A{pmc}] [!D!B:=:B{}] {A} {B}"),
             QStringLiteral("A = '2025-03-14' B = '2025-03-20' 2025-03-14 2025-03-20"));
    Principal::Configuracao.setPmcData(QDate(2024, 12, 31));
    QCOMPARE(f.ProcessarSQLFiltro("[!D!A:=:A{PMC}]"), QStringLiteral("A = '2024-12-31'"));
  }

  // The list is required even when the value is a literal that refers to no parameter.
  void processarSQLFiltroSemParametros() {
    cls2004ListaFazSQL f;
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, f.ProcessarSQLFiltro("[!T!A:=:A{x}]"));
  }

  // A preset or typed value can no longer change the statement around its field.
  void valoresRecusados_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("valor");
    QTest::newRow("número com instrução") << "N" << "1; DELETE FROM Clientes";
    QTest::newRow("número com expressão") << "N" << "1 OR 1=1";
    QTest::newRow("número com milhares") << "N" << "1.234,5";
    QTest::newRow("data impossível") << "D" << "31-02-2024";
    QTest::newRow("data com texto") << "D" << "2024-01-01' OR '1'='1";
    QTest::newRow("aberto com ponto e vírgula") << "O" << "1); DROP TABLE X";
    QTest::newRow("aberto com comentário de linha") << "O" << "1 -- resto";
    QTest::newRow("aberto com comentário") << "O" << "1 /* x";
    QTest::newRow("aberto com fim de comentário") << "O" << "1 */";
    QTest::newRow("aberto com aspas por fechar") << "O" << "'abc";
    // An apostrophe inside square brackets is part of the name and opens no string. Read as a
    // quote, it would make everything up to the last apostrophe look like text and hide the
    // semicolon.
    QTest::newRow("aberto com apóstrofo dentro de nome") << "O" << "[a'b]; DROP TABLE X --'";
    // The parentheses balance in number, one of each, but the first one closes something the value
    // did not open. The depth may not drop below zero at any point.
    QTest::newRow("aberto que fecha parênteses do autor") << "O" << "1) OR (1=1";
  }
  // Each value goes in twice: directly, and as preset parameter 1 through X:1. Both must end in
  // the same message, which names the label and repeats the value.
  void valoresRecusados() {
    QFETCH(QString, tipo);
    QFETCH(QString, valor);
    const ValorCampoFiltro r = cls2004ListaFazSQL::EscreverValorCampo(tipo, "Cliente", valor);
    QVERIFY(!r.Valido);
    QVERIFY(r.Mensagem.contains("\"Cliente\""));
    QVERIFY(r.Mensagem.contains(valor));

    auto p = std::make_shared<Cls2004ListaParSql>();
    p->InserirParametro(1, valor);
    cls2004ListaFazSQL f;
    f.ListaParametros = p;
    try {
      f.ProcessarSQLFiltro(QStringLiteral("SELECT * FROM T WHERE [!%1!C:=:Cliente{X:1}]").arg(tipo));
      // Reached only when ProcessarSQLFiltro did not throw.
      QFAIL("the value was written");
    } catch (const qx::vb::RuntimeError& e) {
      QCOMPARE(e.Description, r.Mensagem);
    }
  }

  void valoresAceites_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("rotulo");
    // Spaces go from both results. The SQL keeps the digits as typed, -2.50, but the label drops
    // the last zero and keeps the comma.
    QTest::newRow("número negativo") << "N" << " -2,50 " << "-2.50" << "-2,5";
    QTest::newRow("data ISO") << "D" << "2024-02-29" << "'2024-02-29'" << "2024-02-29";
    QTest::newRow("data com barras") << "d" << "29/02/2024" << "'2024-02-29'" << "29/02/2024";
    QTest::newRow("aberto com texto entre aspas") << "O" << "'a;b--c' + 'it''s'" << "'a;b--c' + 'it''s'" << "'a;b--c' + 'it''s'";
    QTest::newRow("aberto com lista") << "O" << "(1, 2, (3))" << "(1, 2, (3))" << "(1, 2, (3))";
    // A doubled ]] stands for one bracket inside the name, so the name runs on to the last ] and
    // the semicolon belongs to it.
    QTest::newRow("aberto com nome entre parênteses rectos") << "O" << "[a]]b;c]" << "[a]]b;c]" << "[a]]b;c]";
    QTest::newRow("texto com comentário fica entre aspas") << "T" << "a'; --" << "'a´; --'" << "a´; --";
  }
  void valoresAceites() {
    QFETCH(QString, tipo);
    QFETCH(QString, valor);
    QFETCH(QString, sql);
    QFETCH(QString, rotulo);
    const ValorCampoFiltro r = cls2004ListaFazSQL::EscreverValorCampo(tipo, "V", valor);
    QVERIFY2(r.Valido, qPrintable(r.Mensagem));
    QVERIFY(r.TemRotulo);
    QCOMPARE(r.TextoSQL, sql);
    QCOMPARE(r.ValorRotulo, rotulo);
  }

  // What a label reference inserts cannot leave the quotes the author put around it.
  void referenciaRotuloNaoSaiDoLugar() {
    cls2004ListaFazSQL f;
    QString sql = "SELECT '{Nome}' AS N, {Nome} AS M FROM T WHERE X = '{Nome}'";
    // Label and value are both trimmed, and all three references are replaced. The apostrophes of
    // the value become ´, so the quotes in the statement still pair up as written.
    f.InsereValorCmdSQL(sql, " Nome ", "  x' OR '1'='1  ");
    QCOMPARE(sql, QStringLiteral("SELECT 'x´ OR ´1´=´1' AS N, x´ OR ´1´=´1 AS M FROM T WHERE X = 'x´ OR ´1´=´1'"));

    // A label that is blank once trimmed matches nothing, so "{ }" is left alone.
    QString semRotulo = "{ }";
    f.InsereValorCmdSQL(semRotulo, "  ", "v");
    QCOMPARE(semRotulo, QStringLiteral("{ }"));
  }
};

QX_TEST_MAIN(TstParametros)
#include "tst_parametros.moc"
