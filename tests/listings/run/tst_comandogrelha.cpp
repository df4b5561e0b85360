// The result grid's statement: the cleaning, where the view's filter and the period are joined (only
// the statement's own clauses count; a set of SELECTs is read through a derived table), how each
// level names their columns, and the alias map.
#include "QxTest.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/run/ComandoGrelha.h"
#include "listings/run/GrelhaResultado.h"
#include "platform/grid/GridControl.h"

using Pares = QList<QPair<QString, QString>>;

// The checks compare texts and need no database. juncao joins one fixed filter with an empty alias
// map, while periodoEFiltro first has GrelhaResultado build the map from the same statement and
// then hands it to ComandoGrelha, so it covers the two working together.
class TestComandoGrelha : public QObject {
  Q_OBJECT
private slots:
  void limpeza() {
    // Line breaks become blanks (the length stays); the statement keeps its ORDER BY.
    QString sql = "SELECT A\r\nFROM T\r\nORDER\r\nBY A";
    // CR and LF each become a blank of their own, which is why two blanks stand where a line break
    // was, also between ORDER and BY.
    GrelhaResultado::LimparComandoSQL(sql);
    QCOMPARE(sql, QString("SELECT A  FROM T  ORDER  BY A"));
  }

  // Where the view's filter goes: only the statement's own clauses count, never a word inside a
  // name, a text, a comment or a sub-query.
  void juncao_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("junto");
    QTest::newRow("no WHERE") << "SELECT A FROM T" << "SELECT A FROM T WHERE X = 1";
    // AND binds tighter than OR: without the brackets the result would read B = 1 OR (B = 2 AND X
    // = 1), and rows with B = 1 would escape the filter.
    QTest::newRow("where in lower case, its OR kept to itself")
        << "SELECT A FROM T where B = 1 or B = 2" << "SELECT A FROM T where (B = 1 or B = 2) AND X = 1";
    QTest::newRow("Where across a line break") << "SELECT A FROM T\r\nWhere B = 1"
                                               << "SELECT A FROM T\r\nWhere (B = 1) AND X = 1";
    QTest::newRow("SOMEWHERE") << "SELECT SOMEWHERE FROM T" << "SELECT SOMEWHERE FROM T WHERE X = 1";
    QTest::newRow("WHERE_X") << "SELECT WHERE_X FROM T" << "SELECT WHERE_X FROM T WHERE X = 1";
    // The WHERE inside the brackets belongs to the sub-query. The outer statement has none, so a
    // new one is added at its end.
    QTest::newRow("only in a sub-query") << "SELECT A, (SELECT MAX(B) FROM U WHERE U.K = T.K) AS M FROM T"
                                         << "SELECT A, (SELECT MAX(B) FROM U WHERE U.K = T.K) AS M FROM T WHERE X = 1";
    QTest::newRow("in a text") << "SELECT 'WHERE' AS W FROM T" << "SELECT 'WHERE' AS W FROM T WHERE X = 1";
    QTest::newRow("in a comment") << "SELECT A FROM T /* WHERE */" << "SELECT A FROM T /* WHERE */ WHERE X = 1";
    QTest::newRow("own and sub-query's") << "SELECT A FROM T WHERE B IN (SELECT B FROM U WHERE C = 1)"
                                         << "SELECT A FROM T WHERE (B IN (SELECT B FROM U WHERE C = 1)) AND X = 1";
    // The filter goes in right before the word order; the blanks before it and those between order
    // and by stay as written.
    QTest::newRow("before the ORDER BY") << "SELECT A FROM T  order  by A" << "SELECT A FROM T  WHERE X = 1 order  by A";
    QTest::newRow("column ORDERNO") << "SELECT ORDERNO FROM T ORDER BY ORDERNO"
                                    << "SELECT ORDERNO FROM T WHERE X = 1 ORDER BY ORDERNO";
    // A doubled quote is a quote within the text, not its end, so the order by after it is still
    // text and the condition runs to the last quote.
    QTest::newRow("text 'order by' with a doubled quote")
        << "SELECT A FROM T WHERE N = 'it''s order by x'" << "SELECT A FROM T WHERE (N = 'it''s order by x') AND X = 1";
    // Within brackets ]] stands for one ], so the name ends at the ] after x and the Order By in
    // it is no clause.
    QTest::newRow("bracketed name") << "SELECT [Order By]]x] FROM T ORDER BY 1"
                                    << "SELECT [Order By]]x] FROM T WHERE X = 1 ORDER BY 1";
    QTest::newRow("sub-query's own order by") << "SELECT A FROM T WHERE B IN (SELECT TOP 2 B FROM U ORDER BY B)"
                                              << "SELECT A FROM T WHERE (B IN (SELECT TOP 2 B FROM U ORDER BY B)) AND X = 1";
    QTest::newRow("block comments, nested") << "SELECT A /* x /* ORDER BY */ ORDER BY */ FROM T"
                                            << "SELECT A /* x /* ORDER BY */ ORDER BY */ FROM T WHERE X = 1";
    // After a dot, ORDER is a column's name and starts no clause.
    QTest::newRow("qualified ORDER") << "SELECT X.ORDER BY FROM T" << "SELECT X.ORDER BY FROM T WHERE X = 1";
    // With a GROUP BY the filter becomes a HAVING, where it can also test an aggregate such as
    // SUM(B). The statement's own WHERE stays untouched.
    QTest::newRow("GROUP BY: a HAVING") << "SELECT A, SUM(B) AS S FROM T WHERE C = 1 GROUP BY A ORDER BY A"
                                        << "SELECT A, SUM(B) AS S FROM T WHERE C = 1 GROUP BY A HAVING X = 1 ORDER BY A";
    // A HAVING of its own is bracketed for the same reason as a WHERE, and it ends where OPTION
    // begins.
    QTest::newRow("a HAVING of its own") << "SELECT A FROM T GROUP BY A HAVING COUNT(*) > 1 OR A = 2 OPTION (FAST 1)"
                                         << "SELECT A FROM T GROUP BY A HAVING (COUNT(*) > 1 OR A = 2) AND X = 1 OPTION (FAST 1)";
    // A WHERE added at the end would bind to the last SELECT alone, so the whole set is wrapped
    // and filtered from outside. The ORDER BY moves out because SQL Server refuses one inside a
    // derived table without TOP.
    QTest::newRow("UNION: a derived table, the ORDER BY after it")
        << "SELECT A FROM T WHERE B = 1 UNION ALL SELECT A FROM U ORDER BY A"
        << "SELECT * FROM ( SELECT A FROM T WHERE B = 1 UNION ALL SELECT A FROM U ) AS QXGRELHA WHERE X = 1 ORDER BY A";
    QTest::newRow("EXCEPT") << "SELECT A FROM T EXCEPT SELECT A FROM U"
                            << "SELECT * FROM ( SELECT A FROM T EXCEPT SELECT A FROM U ) AS QXGRELHA WHERE X = 1";
    QTest::newRow("a UNION inside a sub-query") << "SELECT A FROM (SELECT A FROM T UNION SELECT A FROM U) Q"
                                                << "SELECT A FROM (SELECT A FROM T UNION SELECT A FROM U) Q WHERE X = 1";
  }
  void juncao() {
    QFETCH(QString, sql);
    QFETCH(QString, junto);
    ComandoGrelha::Condicoes c;
    c.Filtro = "X = 1";
    QCOMPARE(ComandoGrelha::JuntarCondicoes(sql, c, {}), junto);
    // With nothing to join, the statement stays as it is, except a set of SELECTs, which the grid
    // always reads through its derived table.
    if (!ComandoGrelha::TabelaDerivada(sql)) QCOMPARE(ComandoGrelha::JuntarCondicoes(sql, {}, {}), sql);
  }

  // The period's column and the filter's expressions, named as each level knows them: inside the
  // statement an alias is its expression; outside it (a set of SELECTs) an expression of the alias
  // map is its alias and a qualified column its own name.
  void periodoEFiltro_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("junto");
    const QString plano = "SELECT D.Id, D.DataDoc AS Data_limite, C.Nome AS NOME FROM D JOIN C ON C.K = D.K";
    const QString uniao = "SELECT D.Id, D.DataDoc AS Data_limite, C.Nome AS NOME FROM D JOIN C ON C.K = D.K "
                          "UNION SELECT E.Id, E.Dia, E.Quem FROM E";
    // One arg call fills both places, as it replaces every occurrence of the lowest marker. The
    // dates are those that periodoEFiltro sets.
    const QString periodo = " ( %1 >= '2025-03-07' AND %1 <= '2025-03-31' ) ";
    // A WHERE cannot see the aliases of its own SELECT, so data_limite, found despite its blanks
    // and case, becomes (D.DATADOC). The capitals come from the map, which stores expressions in
    // upper case.
    QTest::newRow("an alias, inside") << plano << " data_limite " << " ( (C.NOME) LIKE '%a%' ) "
                                      << plano + " WHERE " + periodo.arg("(D.DATADOC)") + " AND ( (C.NOME) LIKE '%a%' )";
    QTest::newRow("a column, inside") << plano + " WHERE D.Id > 1" << "D.DataDoc" << ""
                                      << plano + " WHERE (D.Id > 1) AND " + periodo.arg("D.DataDoc");
    // Outside the derived table D and C no longer exist, only the columns it yields. So d.datadoc
    // becomes [DATA_LIMITE] and (C.NOME) becomes ([NOME]), but the same characters inside the
    // quoted text must stay.
    QTest::newRow("an expression, outside")
        << uniao << "d.datadoc" << " ( (C.NOME) = '(C.NOME)' ) "
        << "SELECT * FROM ( " + uniao + " ) AS QXGRELHA WHERE " + periodo.arg("([DATA_LIMITE])") +
               " AND ( ([NOME]) = '(C.NOME)' )";
    // D.Id has no AS and so no entry in the map; dropping the qualifier leaves Id, the name the
    // derived table gives it.
    QTest::newRow("a qualified column, outside") << uniao << "D.Id" << ""
                                                 << "SELECT * FROM ( " + uniao + " ) AS QXGRELHA WHERE " + periodo.arg("Id");
    const QString totais = "SELECT D.V AS VAL, SUM(D.V) AS TOTAL FROM D GROUP BY D.V UNION SELECT E.V, E.V FROM E";
    // The expression of TOTAL, (SUM(D.V)), contains that of VAL, (D.V). If the shorter were
    // replaced first, the longer would no longer be found.
    QTest::newRow("an expression holding another, outside")
        << totais << "VAL" << " ( (SUM(D.V)) > 5 AND (D.V) < 9 ) "
        << "SELECT * FROM ( " + totais + " ) AS QXGRELHA WHERE " + periodo.arg("VAL") +
               " AND ( ([TOTAL]) > 5 AND ([VAL]) < 9 )";
    QTest::newRow("an alias, outside") << uniao << "Data_limite" << ""
                                       << "SELECT * FROM ( " + uniao + " ) AS QXGRELHA WHERE " + periodo.arg("Data_limite");
  }
  void periodoEFiltro() {
    QFETCH(QString, sql);
    QFETCH(QString, campo);
    QFETCH(QString, filtro);
    QFETCH(QString, junto);
    qx::grid::GridControl g;
    GrelhaResultado r(&g);
    r.ConstruirAlias(sql);
    ComandoGrelha::Condicoes c;
    c.Filtro = filtro;
    c.Periodo = true;
    c.CampoData = campo;
    c.Inicio = QDate(2025, 3, 7);
    c.Fim = QDate(2025, 3, 31);
    QCOMPARE(ComandoGrelha::JuntarCondicoes(sql, c, r.MapaAlias), junto);
  }

  void periodo() {
    // Both ends are included. The blanks around the brackets belong to the result, so the
    // condition can be put behind a word as it is.
    QCOMPARE(ComandoGrelha::CondicaoPeriodo("D.Data", QDate(2025, 3, 7), QDate(2025, 4, 13)),
             QString(" ( D.Data >= '2025-03-07' AND D.Data <= '2025-04-13' ) "));
  }

  void mapaAlias_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<Pares>("pares");
    // C.NOME has no AS and gets no entry. The brackets around an expression let it stand in a
    // larger condition without changing its meaning.
    QTest::newRow("the example") << "SELECT A.COD AS CODIGO, SUM(B.VAL) AS TOTAL, C.NOME FROM T"
                                 << Pares{{"CODIGO", "(A.COD)"}, {"TOTAL", "(SUM(B.VAL))"}};
    // The comma inside isnull( ) does not end the column, and alias and expression alike are
    // stored in capitals.
    QTest::newRow("lower case, commas inside") << "select isnull(a.x, 0) as Valor, d.Nome as edt_tx_nome from T"
                                               << Pares{{"VALOR", "(ISNULL(A.X, 0))"}, {"EDT_TX_NOME", "(D.NOME)"}};
    QTest::newRow("DISTINCT stays in the expression") << "SELECT DISTINCT A AS X FROM T" << Pares{{"X", "(DISTINCT A)"}};
    QTest::newRow("no AS") << "SELECT A, B X FROM T" << Pares{};
    QTest::newRow("no FROM") << "SELECT 1 AS UM" << Pares{};
    QTest::newRow("line breaks, once cleaned") << "SELECT A\r\nAS\r\nX,\r\nB AS Y\r\nFROM T"
                                               << Pares{{"X", "(A)"}, {"Y", "(B)"}};
    // Kept as the parser reads: a tab beside AS is no " AS ", and CAST's own AS is taken for one.
    QTest::newRow("tab beside AS") << "SELECT A\tAS X FROM T" << Pares{};
    QTest::newRow("AS inside CAST") << "SELECT CAST(A AS INT) AS N FROM T"
                                    << Pares{{"INT) AS N", "(CAST(A)"}};
  }
  void mapaAlias() {
    QFETCH(QString, sql);
    QFETCH(Pares, pares);
    qx::grid::GridControl g;
    GrelhaResultado r(&g);
    // An entry left from an earlier statement must be gone after the build; the rows that expect
    // no pairs would fail if the map were only added to.
    r.MapaAlias = {{"VELHO", "(V)"}};
    // The cleaning has to run first: the parser looks for AS between blanks, and in the row with
    // line breaks those blanks exist only afterwards.
    GrelhaResultado::LimparComandoSQL(sql);
    r.ConstruirAlias(sql);
    QCOMPARE(r.MapaAlias, pares);
    QCOMPARE(r.NumAlias(), short(pares.size()));
  }

  void expressaoDeUmAlias() {
    qx::grid::GridControl g;
    GrelhaResultado r(&g);
    // The lookup ignores case and outer blanks, and an alias that is not in the map gives an empty
    // text.
    r.ConstruirAlias("SELECT A.COD AS CODIGO, B.COD AS CODIGO, C AS Y FROM T");
    QCOMPARE(r.ExpressaoAlias("  codigo "), QString("(A.COD)"));  // the first of equal aliases
    QCOMPARE(r.ExpressaoAlias("y"), QString("(C)"));
    QCOMPARE(r.ExpressaoAlias("Z"), QString());
  }
};

QX_TEST_MAIN(TestComandoGrelha)
#include "tst_comandogrelha.moc"
