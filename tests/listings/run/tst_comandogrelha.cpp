// The result grid's statement: the cleaning (cut only at the statement's own ORDER BY), the choice
// of " WHERE " or " AND " (only the statement's own WHERE counts) and the alias map.
#include "QxTest.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/run/ComandoGrelha.h"
#include "listings/run/GrelhaResultado.h"
#include "platform/grid/GridControl.h"

using Pares = QList<QPair<QString, QString>>;

class TestComandoGrelha : public QObject {
  Q_OBJECT
private slots:
  void limpeza_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("limpo");
    QTest::newRow("order by") << "SELECT A FROM T ORDER BY A" << "SELECT A FROM T ";
    QTest::newRow("lower case, two blanks") << "select a from t order  by a" << "select a from t ";
    QTest::newRow("column ORDERNO") << "SELECT ORDERNO FROM T ORDER BY ORDERNO" << "SELECT ORDERNO FROM T ";
    QTest::newRow("column BORDER, no clause") << "SELECT BORDER, ORDERS FROM T" << "SELECT BORDER, ORDERS FROM T";
    QTest::newRow("text 'Border'") << "SELECT A FROM T WHERE N = 'Border' ORDER BY A"
                                   << "SELECT A FROM T WHERE N = 'Border' ";
    QTest::newRow("text 'order by' with a doubled quote")
        << "SELECT A FROM T WHERE N = 'it''s order by x'" << "SELECT A FROM T WHERE N = 'it''s order by x'";
    QTest::newRow("bracketed name") << "SELECT [Order By]]x] FROM T ORDER BY 1" << "SELECT [Order By]]x] FROM T ";
    QTest::newRow("quoted name") << "SELECT \"ORDER BY\" FROM T" << "SELECT \"ORDER BY\" FROM T";
    QTest::newRow("sub-query's own order by")
        << "SELECT A FROM T WHERE B IN (SELECT TOP 2 B FROM U ORDER BY B)"
        << "SELECT A FROM T WHERE B IN (SELECT TOP 2 B FROM U ORDER BY B)";
    QTest::newRow("line breaks become blanks, around the clause too")
        << "SELECT A\r\nFROM T\r\nORDER\r\nBY A" << "SELECT A  FROM T  ";
    QTest::newRow("line comment ends at its line")
        << "SELECT A FROM T -- ORDER BY A\nWHERE B = 1 ORDER BY B" << "SELECT A FROM T -- ORDER BY A WHERE B = 1 ";
    QTest::newRow("block comments, nested") << "SELECT A /* x /* ORDER BY */ ORDER BY */ FROM T"
                                            << "SELECT A /* x /* ORDER BY */ ORDER BY */ FROM T";
    QTest::newRow("ORDER not followed by BY") << "SELECT ORDER_ FROM T" << "SELECT ORDER_ FROM T";
    QTest::newRow("qualified ORDER") << "SELECT X.ORDER BY FROM T" << "SELECT X.ORDER BY FROM T";
  }
  void limpeza() {
    QFETCH(QString, sql);
    QFETCH(QString, limpo);
    GrelhaResultado::LimparComandoSQL(sql);
    QCOMPARE(sql, limpo);
  }

  void juncao_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("juncao");
    QTest::newRow("no WHERE") << "SELECT A FROM T" << " WHERE ";
    QTest::newRow("where in lower case") << "SELECT A FROM T where B = 1" << " AND ";
    QTest::newRow("Where across a line break") << "SELECT A FROM T\r\nWhere B = 1" << " AND ";
    QTest::newRow("SOMEWHERE") << "SELECT SOMEWHERE FROM T" << " WHERE ";
    QTest::newRow("WHERE_X") << "SELECT WHERE_X FROM T" << " WHERE ";
    QTest::newRow("only in a sub-query") << "SELECT A, (SELECT MAX(B) FROM U WHERE U.K = T.K) AS M FROM T" << " WHERE ";
    QTest::newRow("in a text") << "SELECT 'WHERE' AS W FROM T" << " WHERE ";
    QTest::newRow("in a comment") << "SELECT A FROM T /* WHERE */" << " WHERE ";
    QTest::newRow("own and sub-query's") << "SELECT A FROM T WHERE B IN (SELECT B FROM U WHERE C = 1)" << " AND ";
  }
  void juncao() {
    QFETCH(QString, sql);
    QFETCH(QString, juncao);
    QCOMPARE(ComandoGrelha::JuntarCondicao(sql, "X = 1"), sql + juncao + "X = 1");
  }

  void periodo() {
    QCOMPARE(ComandoGrelha::CondicaoPeriodo("D.Data", QDate(2025, 3, 7), QDate(2025, 4, 13)),
             QString(" ( D.Data >= '2025-03-07' AND D.Data <= '2025-04-13' ) "));
  }

  void mapaAlias_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<Pares>("pares");
    QTest::newRow("the example") << "SELECT A.COD AS CODIGO, SUM(B.VAL) AS TOTAL, C.NOME FROM T"
                                 << Pares{{"CODIGO", "(A.COD)"}, {"TOTAL", "(SUM(B.VAL))"}};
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
    r.MapaAlias = {{"VELHO", "(V)"}};
    GrelhaResultado::LimparComandoSQL(sql);
    r.ConstruirAlias(sql);
    QCOMPARE(r.MapaAlias, pares);
    QCOMPARE(r.NumAlias(), short(pares.size()));
  }

  void expressaoDeUmAlias() {
    qx::grid::GridControl g;
    GrelhaResultado r(&g);
    r.ConstruirAlias("SELECT A.COD AS CODIGO, B.COD AS CODIGO, C AS Y FROM T");
    QCOMPARE(r.ExpressaoAlias("  codigo "), QString("(A.COD)"));  // the first of equal aliases
    QCOMPARE(r.ExpressaoAlias("y"), QString("(C)"));
    QCOMPARE(r.ExpressaoAlias("Z"), QString());
  }
};

QX_TEST_MAIN(TestComandoGrelha)
#include "tst_comandogrelha.moc"
