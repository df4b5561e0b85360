// Reading the outline of a SELECT (which table and column each result column comes from), which
// the recordset uses where an engine cannot tell: one table of cases.

#include <QtTest>

#include "QxTest.h"
#include "platform/db/SelectShape.h"

using qx::db::SelectShape;

namespace {
// "col<-qualifier.column" per item ("*" for stars, "?" for expressions), then "|" and the tables
// as "catalog..table alias".
QString describe(const SelectShape& s) {
  // A refused statement gives this one word, so those cases check the flag alone and not what the
  // parser left in items or tables.
  if (!s.valid) return QStringLiteral("invalid");
  QStringList items, tables;
  for (const auto& i : s.items) {
    // The star flag is tested first, so a star item with no column name prints as "*" and not as
    // an expression's "?".
    QString src = i.star ? QStringLiteral("*") : i.column.isEmpty() ? QStringLiteral("?") : i.column;
    if (!i.qualifier.isEmpty()) src = i.qualifier + '.' + src;
    items << (i.alias.isEmpty() ? src : i.alias + QStringLiteral("<-") + src);
  }
  // The two dots stand for any schema: db.dbo.t prints as "db..t", so these cases don't check the
  // schema name.
  for (const auto& t : s.tables)
    tables << (t.catalog.isEmpty() ? QString() : t.catalog + QStringLiteral("..")) + (t.table.isEmpty() ? QStringLiteral("(sub)") : t.table) +
                  (t.alias.isEmpty() ? QString() : ' ' + t.alias);
  return items.join(',') + '|' + tables.join(',');
}
} // namespace

class TestSelectShape : public QObject {
  Q_OBJECT

private slots:
  void parse_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("shape");
    QTest::newRow("star") << "SELECT * FROM Listagens WHERE NumListagem = 0 " << "*|Listagens";
    QTest::newRow("nested comment") << "SELECT a /* x /* y */ z */ FROM t" << "a|t";
    QTest::newRow("top and brackets") << "SELECT TOP 1 * FROM [Lote guardado]" << "*|Lote guardado";
    QTest::newRow("other database") << "Select Top 1 * from [EMP2024]..Listagens" << "*|EMP2024..Listagens";
    QTest::newRow("three-part name") << "SELECT x FROM db.dbo.t" << "x|db..t";
    // Qualifiers are kept as written, even though A, B and C name no table in the FROM clause.
    QTest::newRow("aliases") << "SELECT A.COD AS CODIGO, SUM(B.VAL) AS TOTAL, C.NOME FROM T"
                             << "CODIGO<-A.COD,TOTAL<-?,C.NOME|T";
    QTest::newRow("alias without AS, T-SQL form") << "SELECT a.x y, Total = a.v * 2 FROM t a" << "y<-a.x,Total<-?|t a";
    // ON must end the table before it: x gets no alias, and the SELECT inside the condition adds
    // no table.
    QTest::newRow("join with conditions") << "SELECT a.Id, f.Descricao FROM Artigos AS a INNER JOIN Familias f ON f.Id = a.IdF "
                                             "LEFT OUTER JOIN x ON x.a = (SELECT 1) WHERE a.Id > 0 ORDER BY 1"
                                          << "a.Id,f.Descricao|Artigos a,Familias f,x";
    // Only the outer level is outlined, so the inner t is not listed and the sub-query shows just
    // its alias s.
    QTest::newRow("comma join and sub-query") << "SELECT s.n FROM (SELECT n FROM t) AS s, u" << "s.n|(sub) s,u";
    // The bracketed a,b is one column whose name holds a comma, "]]" stands for a single "]", and
    // the FROMs inside the literal and the line comment don't count.
    QTest::newRow("quotes and comments") << "SELECT [a,b] /* , */, 'x, FROM y' AS t -- FROM z\n FROM [q]]r]"
                                         << "a,b,t<-?|q]r";
    QTest::newRow("distinct") << "SELECT DISTINCT A AS X FROM T" << "X<-A|T";
    QTest::newRow("case expression") << "SELECT CASE WHEN a = 1 THEN 2 ELSE 3 END FROM t" << "?|t";
    QTest::newRow("union") << "SELECT a FROM t UNION SELECT a FROM u" << "invalid";
    QTest::newRow("into") << "SELECT * INTO #x FROM t" << "invalid";
    QTest::newRow("two statements") << "SELECT a FROM t; DELETE FROM t" << "invalid";
    // A readable select list is not enough: with no FROM there is no table to trace a column to.
    QTest::newRow("no from") << "SELECT @@VERSION AS VERSAO" << "invalid";
    QTest::newRow("not a select") << "UPDATE t SET a = 1" << "invalid";
    QTest::newRow("unclosed quote") << "SELECT 'a FROM t" << "invalid";
  }
  void parse() {
    QFETCH(QString, sql);
    QFETCH(QString, shape);
    QCOMPARE(describe(SelectShape::parse(sql)), shape);
  }
};

QX_TEST_MAIN(TestSelectShape)
#include "tst_selectshape.moc"
