// The grid report: its SQL and title operations as tables of cases, and a two-level report of a real
// table checked on its pages (group lines, continuation marks, contents, value lists with pictures,
// red rows, left-out columns, totals, options) and in PDF; what it takes when it is created.
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "BaseVistas.h"
#include "common/QX2004RotinasGrelha.h"
#include "gridviews/ar2004Mapas.h"
#include "platform/desktop/DialogHost.h"
#include "platform/report/Export.h"
#include "platform/vb/DateTime.h"

using namespace vistas;
using qx::report::PageItem;

namespace {

const QString BD = QStringLiteral("Mapas");
// The CR LF and the blank after it come back in aTwoLevelReportOnItsPages as three blanks before
// V.VerCorLetra. The condition V.Qt >= 0 holds for every row and is the text expected as the
// limits line.
const QString SQL = QStringLiteral("SELECT V.Id, V.Regiao, V.Loja, V.Artigo, V.Artigo AS Descricao, V.Qt, V.Valor, V.Pago,\r\n"
                                   " V.VerCorLetra FROM Vendas V WHERE V.Qt >= 0");

// The ninety rows are computed from i, so every total the tests expect can be worked out by hand:
// Valor sums to 1.5 * 4095 = 6142.5, and Qt to 22 * 6 + 1 + 2 = 135. A change to a formula here
// changes those expected texts too.
void CriarVendas() {
  auto cn = Ligar(BD);
  cn->Execute("CREATE TABLE Vendas (Id int NOT NULL PRIMARY KEY, Regiao int NULL, Loja nvarchar(20) NULL, "
              "Artigo nvarchar(30) NULL, Qt int NULL, Valor float NULL, Pago int NULL, VerCorLetra int NULL)");
  cn->BeginTrans();
  for (int i = 1; i <= 90; ++i) {
    // Rows 1-50 are region 1, 51-80 region 2, 81-85 region 7 and 86-90 region 70000. The last two
    // have no entry in the value list, and 70000 does not fit in 16 bits.
    int regiao = i <= 50 ? 1 : (i <= 80 ? 2 : (i <= 85 ? 7 : 70000));
    // The shop of rows 51-60 is empty, which gives the "(n/a)" entry in the contents. Faro runs
    // from row 61 to 90 across three regions, so the same shop name has to start a new group in
    // each.
    QString loja = i <= 25 ? "Braga" : i <= 50 ? "Porto" : i <= 60 ? "" : "Faro";
    cn->Execute("INSERT INTO Vendas VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {i, regiao, loja, QString("Artigo %1").arg(i), i % 4, 1.5 * i, i % 2, i == 3 ? 1 : 0});
  }
  cn->CommitTrans();
}

// A new QImage of a given size has undefined pixels until it is filled.
QImage Quadrado(QColor cor) {
  QImage img(16, 16, QImage::Format_RGB32);
  img.fill(cor);
  return img;
}

// The carrier as a host leaves it: the layout of its grid of sales.
void GrelhaVendas(const QString& opcoes) {
  // The carrier is one shared layout, reached by reference, and a report reads it when it is
  // created. A test therefore calls this function before it declares its ar2004Mapas.
  qx::grid::GridLayout& l = qx::grid::CarrierLayout();
  l.Reset();
  const QStringList chaves{"Id", "Regiao", "Loja", "Artigo", "Descricao", "Qt", "Valor", "Pago", "VerCorLetra"};
  for (const QString& k : chaves) l.Columns().Add(k, 0, 1, k).setDataField(k);
  l.Columns().Item("Id").setVisible(false);
  l.Columns().Item("VerCorLetra").setVisible(false);
  qx::grid::GridColumn& regiao = l.Columns().Item("Regiao");
  regiao.setCaption("Região");
  // The default value serves as the table qualifier of the column in the ORDER BY: "V" with the
  // field Regiao becomes V.Regiao.
  regiao.setDefaultValue("V");
  regiao.setGroupPrefix("Região: ");
  regiao.setHasValueList(true);
  l.GridImages().Add(qx::grid::Picture::FromImage(Quadrado(Qt::blue)));
  l.GridImages().Add(qx::grid::Picture::FromImage(Quadrado(Qt::green)));
  regiao.ValueList().Add(1, "Norte", 1);
  regiao.ValueList().Add(2, "Sul", 2);
  qx::grid::GridColumn& loja = l.Columns().Item("Loja");
  loja.setDefaultValue("V");
  loja.setGroupPrefix("Loja: ");
  l.Columns().Item("Artigo").setAggregateFunction(qx::grid::AggregateCount);
  l.Columns().Item("Descricao").setWidth(9000);  // does not fit beside the others
  qx::grid::GridColumn& qt = l.Columns().Item("Qt");
  qt.setAggregateFunction(qx::grid::AggregateSum);
  qt.setWidth(600);
  qx::grid::GridColumn& valor = l.Columns().Item("Valor");
  valor.setAggregateFunction(qx::grid::AggregateSum);
  valor.setFormat("#,##0.00");
  valor.setTextAlignment(qx::grid::AlignRight);
  l.Columns().Item("Pago").setColumnType(qx::grid::ColumnTypeCheckBox);
  l.Columns().Item("Pago").setWidth(500);
  // The order of these two calls sets the levels, Regiao outside and Loja inside. Groups refer to
  // columns by number, so IndexOf keeps them right if the list of keys changes.
  l.Groups().Add(l.Columns().IndexOf("Regiao"));
  l.Groups().Add(l.Columns().IndexOf("Loja"));
  // The first header string starts with a CR, as the preview window writes it. The report's
  // caption loses the CR and has the code replaced: "Vendas 2024".
  l.PrinterProperties().setHeaderString(1, QString(QChar(13)) + "Vendas ![A]");
  l.PrinterProperties().setHeaderString(2, opcoes);
  l.PrinterProperties().setHeaderString(3, "Lista ![u]");
}

// Each call writes one option into the same string, so the options add up. With an empty list the
// string stays empty, as in aFailingStatementIsReported.
QString Opcoes(std::initializer_list<int> ligadas) {
  QString s;
  for (int n : ligadas) QX2004RotinasGrelha::GravarOpcaoGrelha(s, n, true);
  return s;
}

QStringList Textos(const qx::report::Page& p) { return p.texts(); }

// Matches the whole text of an item and gives the first one found, or null when the page has none.
const PageItem* ItemTexto(const qx::report::Page& p, const QString& texto) {
  for (const PageItem& i : p.items())
    if (i.kind == PageItem::Text && i.text() == texto) return &i;
  return nullptr;
}

// Counts whole texts over all pages, so "7" is not found inside "70000" and "Norte" is not found
// inside "Região: Norte".
int Contar(const qx::report::Report& r, const QString& texto) {
  int n = 0;
  for (const qx::report::Page& p : r.Pages().list()) n += Textos(p).count(texto);
  return n;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration: initTestCase once, then init
// before each test function and before each row of its _data table. The sales table is only read
// by the tests, so it can be built once, while the global state is set again each time.
class TestMapa : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    CriarBD(BD);
    CriarVendas();
  }

  // Tests change the carrier and the globals freely because both are reset here. The values show
  // up in expected texts: "ana" for ![u], 2024 for ![A], and DataHoje in "Emitido: 05-03-2024".
  // StrLigacao is the database of the reports for which StrLigacaoGrelha is not set.
  void init() {
    Principal::Repor();
    Principal::UtilizadorActual.setCODIGO("ana");
    Principal::AnoTrabalho.setAno("2024");
    Principal::Aplicacao.setEmpresaNome("Vizoravi, Lda");
    Principal::Aplicacao.setAppTitulo("Lumivaris");
    Principal::DataHoje = QDate(2024, 3, 5);
    Principal::StrLigacao = Ligacao(BD);
    qx::grid::ResetCarrier();
  }

  // ---- text operations

  // Line breaks and comments become blanks (the length stays), so that a line comment cannot take
  // the rest of the statement; a text keeps its own, and a comment left open stays for the server.
  void lineBreaksBecomeBlanks_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("limpo");
    QTest::newRow("CR LF") << "SELECT a\r\nFROM t" << "SELECT a  FROM t";
    // Seven characters go blank: the space, the two dashes, the space, the b, the CR and the LF.
    QTest::newRow("line comment") << "SELECT a -- b\r\nFROM t" << "SELECT a" + QString(7, ' ') + "FROM t";
    QTest::newRow("nested block comments") << "SELECT a/* x /* y */ z */FROM t" << "SELECT a" + QString(17, ' ') + "FROM t";
    // Comment marks and line breaks inside quotes or square brackets belong to the value or the
    // name, so nothing changes.
    QTest::newRow("inside a text") << "SELECT '--\n/*' AS [a\nb] FROM t" << "SELECT '--\n/*' AS [a\nb] FROM t";
    QTest::newRow("a comment left open") << "SELECT a /* b\nFROM t" << "SELECT a /* b\nFROM t";
  }
  void lineBreaksBecomeBlanks() {
    QFETCH(QString, sql);
    QFETCH(QString, limpo);
    ar2004Mapas::LimparQuebrasLinha(sql);
    QCOMPARE(sql, limpo);
  }

  void theAliasTableAndColumnNames() {
    ar2004Mapas r;
    // Names and expressions are kept in capitals, the expression in brackets. C.Nome has no AS and
    // so gets no entry.
    r.ConstruirAlias("SELECT A.Cod AS Codigo, Sum(B.Val) AS Total, C.Nome FROM B");
    QCOMPARE(r.TabAlias(), (QList<QPair<QString, QString>>{{"CODIGO", "(A.COD)"}, {"TOTAL", "(SUM(B.VAL))"}}));
    // The comma inside IsNull(X, 0) does not end the column; only a comma outside brackets
    // separates two columns.
    r.ConstruirAlias("SELECT IsNull(X, 0) AS Y, Z AS W FROM T");
    QCOMPARE(r.TabAlias(), (QList<QPair<QString, QString>>{{"Y", "(ISNULL(X, 0))"}, {"W", "(Z)"}}));
    // An expression already in brackets does not get a second pair.
    r.ConstruirAlias("SELECT (A + B) AS S FROM T");
    QCOMPARE(r.TabAlias(), (QList<QPair<QString, QString>>{{"S", "(A + B)"}}));
    r.ConstruirAlias("SELECT (A) AS S FROM(T)");  // no " FROM "
    QVERIFY(r.TabAlias().isEmpty());

    r.ConstruirAlias("SELECT A.Cod AS Codigo, Sum(B.Val) AS Total, C.Nome Nome FROM B");
    QString e;
    QVERIFY(r.ObterAlias(" codigo ", e));
    QCOMPARE(e, QString("(A.COD)"));
    // A failed search also empties the result, which still held "(A.COD)" from the search before.
    QVERIFY(!r.ObterAlias("Nome", e));  // written without AS
    QCOMPARE(e, QString());
    // With a blank qualifier or "-", the name is looked up among the aliases and, if not found
    // there, used trimmed. A qualifier in brackets is an expression and replaces the field. Any
    // other is trimmed and put before the field with a dot, while the field keeps its blanks: "A"
    // and " Cod" give "A. Cod".
    const struct {
      QString qualificador, campo, nome;
    } casos[] = {
        {"", "Total", "(SUM(B.VAL))"}, {"  ", " Nome ", "Nome"}, {" A ", "Cod", "A.Cod"},
        {"A", " Cod", "A. Cod"},        {"(X+2)", "Cod", "(X+2)"}, {"-", "Codigo", "(A.COD)"},
    };
    for (const auto& c : casos) QCOMPARE(r.NomeCampoSQL(c.qualificador, c.campo), c.nome);
  }

  void theWherePart() {
    // WHERE is found in capitals, small or mixed letters. ORDER BY and GROUP BY in capitals end
    // the part, whereas a group by in small letters stays in it.
    const struct {
      QString sql, where;
    } casos[] = {
        {"SELECT Cod FROM T WHERE A = 1 ORDER BY B", "A = 1"},
        {" SELECT Cod FROM T Where A = 1 ", "A = 1"},
        {"select cod from t where a = 1 group by a having sum(v) > 1", "a = 1 group by a having sum(v) > 1"},
        {"SELECT a FROM t WHERE x = 1 GROUP BY a HAVING COUNT(*) > 1", "x = 1 GROUP BY a"},
        {"SELECT a FROM t", ""},
    };
    for (const auto& c : casos) {
      // The result starts as "antes" to prove that it is overwritten even when the statement has
      // no WHERE. The statement itself comes back trimmed.
      QString sql = c.sql, where = "antes";
      ar2004Mapas::ObterWhere(sql, where);
      QCOMPARE(where, c.where);
      QCOMPARE(sql, c.sql.trimmed());
    }
  }

  void titleConstants() {
    // The clock is set a day after DataHoje so that the two dates can be told apart: ![D] gives
    // the working date, 05-03-2024, and ![S] the clock's, 06-03-2024.
    qx::vb::SetNowForTests(QDateTime(QDate(2024, 3, 6), QTime(9, 7, 30)));
    Principal::DataHoje = QDate(2024, 3, 5);
    // Codes are recognised in small or capital letters, but each is replaced once per text: of
    // "![a] ![A]" only the first becomes 2024.
    const struct {
      QString texto, resultado;
    } casos[] = {
        {"Vendas ![a] ![A]", "Vendas 2024 ![A]"},
        {"![D] ![S] ![H]", "05-03-2024 06-03-2024 09:07"},
        {"![u] em ![M]", "ana em Escudos"},
        {"Sem códigos", "Sem códigos"},
        {"fim![A]", "fim2024"},
    };
    for (const auto& c : casos) QCOMPARE(ar2004Mapas::SubstituirConstantes(c.texto), c.resultado);
    // Without this the fixed time would carry over into the tests that follow.
    qx::vb::ClearNowForTests();
    QCOMPARE(ar2004Mapas::TextoOuNA("  "), QString("(n/a)"));
    QCOMPARE(ar2004Mapas::TextoOuNA("Norte"), QString("Norte"));
  }

  void theOrderByOfGroupsAndSortKeys_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<int>>("grupos");    // column numbers, negative for descending
    QTest::addColumn<QList<int>>("ordens");
    QTest::addColumn<QString>("resultado");
    const QString base = "SELECT A.Cod AS Codigo, C.Nome FROM T";
    // Columns: 1 Codigo (no qualifier), 2 Nome (qualifier C), 3 X (qualifier "-"), 4 E (expression), 5, 6.
    QTest::newRow("nada") << base << QList<int>{} << QList<int>{} << base;
    // Group -2 is column 2 descending, qualified by C, and comes first; sort key 1 is the alias
    // Codigo, written as its expression. DESC carries a trailing blank, hence the " , ".
    QTest::newRow("exemplo") << base << QList<int>{-2} << QList<int>{1} << base + " ORDER BY C.Nome DESC , (A.COD)";
    QTest::newRow("duas chaves") << base << QList<int>{} << QList<int>{1, -2}
                                 << base + " ORDER BY (A.COD), C.Nome DESC ";
    // Sort key 2 is already a group and is not repeated; only key 4, the expression, is added.
    QTest::newRow("chave num grupo") << base << QList<int>{2, 1} << QList<int>{2, 4}
                                     << base + " ORDER BY C.Nome, (A.COD), (X + 1)";
    // Columns 5 and 6 both read the field Y, which must appear only once.
    QTest::newRow("cinco grupos") << base << QList<int>{1, 2, 3, 4, 5} << QList<int>{6}
                                  << base + " ORDER BY (A.COD), C.Nome, X, (X + 1), Y";
    // The group goes in front of the statement's own sort, which stays behind it. The ORDER BY
    // inside the quoted text is not taken for a clause.
    QTest::newRow("ORDER BY próprio") << base + " WHERE C.Nome <> 'x ORDER BY y' ORDER BY C.Nome"
                                      << QList<int>{1} << QList<int>{}
                                      << base + " WHERE C.Nome <> 'x ORDER BY y' ORDER BY (A.COD), C.Nome";
    QTest::newRow("ORDER BY próprio, outro num comentário")
        << base + " ORDER  BY C.Nome /* ORDER BY x */" << QList<int>{1} << QList<int>{}
        << base + " ORDER BY (A.COD), C.Nome /* ORDER BY x */";
    // An ORDER BY inside brackets sorts only the sub-query, so a new clause is added at the end of
    // the statement.
    QTest::newRow("ORDER BY numa sub-consulta")
        << "SELECT * FROM (SELECT TOP 5 a FROM t ORDER BY a) X" << QList<int>{} << QList<int>{-6}
        << "SELECT * FROM (SELECT TOP 5 a FROM t ORDER BY a) X ORDER BY Y DESC ";
  }
  void theOrderByOfGroupsAndSortKeys() {
    QFETCH(QString, sql);
    QFETCH(QList<int>, grupos);
    QFETCH(QList<int>, ordens);
    QFETCH(QString, resultado);
    qx::grid::GridLayout& l = qx::grid::CarrierLayout();
    const QStringList campos{"Codigo", "Nome", "X", "E", "Y", "Y"};
    const QStringList omissoes{"", "C", "-", "(X + 1)", "", ""};
    for (int i = 0; i < campos.size(); ++i) {
      // The key C1, C2... differs from the data field on purpose: the clause must be built from
      // the field.
      qx::grid::GridColumn& c = l.Columns().Add(QString("C%1").arg(i + 1), 0, 1, QString("C%1").arg(i + 1));
      c.setDataField(campos[i]);
      if (!omissoes[i].isEmpty()) c.setDefaultValue(omissoes[i]);
    }
    // The sign in the table is split into a column number, counted from 1, and a direction of 1 or
    // -1.
    for (int g : grupos) l.Groups().Add(qAbs(g), g < 0 ? -1 : 1);
    for (int k : ordens) l.SortKeys().Add(qAbs(k), k < 0 ? -1 : 1);
    ar2004Mapas r;
    QString s = sql;
    QCOMPARE(r.ConfigurarGrupos(s), resultado);
    // The report has at most four group levels, however many groups the grid has.
    QCOMPARE(int(r.nGrupos()), qMin(4, int(grupos.size())));
  }

  // ---- the report laid out

  void aTwoLevelReportOnItsPages() {
    GrelhaVendas(Opcoes({3, 9, 11, 12, 13, 18, 19, 20, 21}));
    Principal::SQLImpressaoGrelha = SQL;
    // The host collects the errors the report raises, so it has to exist before Run.
    qx::desktop::ScriptedDialogHost host;
    ar2004Mapas r;
    QCOMPARE(r.Caption(), QString("Vendas 2024"));
    r.Run();
    QVERIFY2(host.errors.isEmpty(), qPrintable(host.errors.isEmpty() ? "" : host.errors[0].message + host.errors[0].description));
    QVERIFY(r.Construido());
    QCOMPARE(r.DataControl().Source(),
             QString("SELECT V.Id, V.Regiao, V.Loja, V.Artigo, V.Artigo AS Descricao, V.Qt, V.Valor, V.Pago,   V.VerCorLetra "
                     "FROM Vendas V WHERE V.Qt >= 0 ORDER BY V.Regiao, V.Loja"));
    const int paginas = r.Pages().Count();
    QVERIFY(paginas >= 3);

    const qx::report::Page& p1 = r.Pages().Item(0);
    const QStringList t1 = Textos(p1);
    for (const QString esperado : {"Vizoravi, Lda", "Vendas 2024", "Lista ana", "V.Qt >= 0", "Região", "Loja",
                                    "Artigo", "Qt", "Valor", "Pago", "Região: Norte", "Loja: Braga", "Lumivaris",
                                    "Emitido: 05-03-2024", "Pág.", "de"})
      QVERIFY2(t1.contains(esperado), qPrintable(esperado));
    QVERIFY(!t1.contains("Descricao"));  // too wide for the page: left out, with its heading
    QVERIFY(!t1.contains("Id"));         // hidden
    // The page footer is the last thing on a page, so its four texts close the list. On the last
    // page the page number equals the total.
    const QStringList ultima = Textos(r.Pages().Item(paginas - 1));
    QCOMPARE(ultima.mid(ultima.size() - 4), (QStringList{"Pág.", QString::number(paginas), "de", QString::number(paginas)}));
    // The detail shows the value list's texts, beside their pictures.
    QVERIFY(t1.count("Norte") >= 20);
    int imagens = 0;
    for (const PageItem& i : p1.items()) imagens += i.kind == PageItem::Image ? 1 : 0;
    QVERIFY(imagens >= 20);
    // The row marked with VerCorLetra prints red, the next one black.
    QCOMPARE(ItemTexto(p1, "Artigo 3")->color, qx::report::kRed);
    // The black row after the red one shows that the colour is set again for each row.
    QCOMPARE(ItemTexto(p1, "Artigo 4")->color, qx::report::kBlack);

    // The first level runs over the page: its header again, with the same line and "(Continuação)".
    const QStringList t2 = Textos(r.Pages().Item(1));
    QVERIFY(t2.contains("(Continuação)"));
    QVERIFY(t2.contains("Região: Norte"));
    QVERIFY(!t1.contains("(Continuação)"));

    // The group footers' subtotals (Braga: 25 articles, 37 units, 487,50) and the grand totals.
    QVERIFY(t1.join('|').contains("Artigo 25|1|37,50|25|37|487,50|Loja: Porto"));
    QVERIFY(ultima.join('|').contains("|90|135|6.142,50|Lumivaris"));
    // Values without an entry, and beyond 16 bits, print as fetched.
    QVERIFY(Contar(r, "7") >= 5);
    QVERIFY(Contar(r, "70000") >= 5);

    // The contents: one entry per group, blank values as "(n/a)", no entry for the repeats.
    QStringList toc;
    // A path joins the levels with a backslash. Faro appears three times because a change of
    // region starts a new shop group even when the shop's name stays the same.
    for (const auto& e : r.TOC().entries()) toc << e.path;
    QCOMPARE(toc, QStringList({"Norte", "Norte\\Braga", "Norte\\Porto", "Sul", "Sul\\(n/a)", "Sul\\Faro", "7",
                               "7\\Faro", "70000", "70000\\Faro"}));
  }

  void optionsChangeWhatPrints() {
    // Summary only, level-1 groups each on a new page, no pictures, no limits line, grid lines.
    GrelhaVendas(Opcoes({2, 9, 10, 11, 20}));
    qx::grid::CarrierLayout().setGridLines(qx::grid::GridLinesHorizontal);
    // The picture type takes the region's text out of the detail, but the group line still prints
    // "Região: Norte".
    qx::grid::CarrierLayout().Columns().Item("Regiao").setColumnType(qx::grid::ColumnTypeImage);
    Principal::SQLImpressaoGrelha = SQL;
    ar2004Mapas r;
    r.Run();
    QStringList todos;
    int imagens = 0, bordas = 0;
    for (const qx::report::Page& p : r.Pages().list()) {
      todos << Textos(p);
      for (const PageItem& i : p.items()) {
        imagens += i.kind == PageItem::Image ? 1 : 0;
        // A top border without a left one is the mark of a cell drawn with horizontal grid lines
        // only.
        bordas += i.kind == PageItem::Box && i.border.TopStyle && !i.border.LeftStyle ? 1 : 0;
      }
    }
    QVERIFY(!todos.contains("Artigo 1"));   // no detail lines
    QVERIFY(!todos.contains("Norte"));      // a picture-only column without pictures prints nothing
    QVERIFY(!todos.contains("V.Qt >= 0"));  // no limits line
    QCOMPARE(imagens, 0);
    QCOMPARE(bordas, 0);                    // the detail is hidden: no bordered cells either
    QVERIFY(todos.contains("Região: Norte"));
    // Region 1 has 50 articles, 12 * 6 + 1 + 2 = 75 units and 1.5 * 1275 = 1.912,50.
    QVERIFY(todos.join('|').contains("|50|75|1.912,50|"));  // level-1 footer
    QVERIFY(!todos.join('|').contains("|25|37|487,50|"));   // level-2 footers off
    // One page per level-1 group (four regions).
    QCOMPARE(r.Pages().Count(), 4);
    QVERIFY(Textos(r.Pages().Item(1)).contains("Região: Sul"));
  }

  void detailBordersFollowTheGridLines() {
    GrelhaVendas(Opcoes({9}));
    qx::grid::CarrierLayout().setGridLines(qx::grid::GridLinesVertical);
    Principal::SQLImpressaoGrelha = SQL;
    ar2004Mapas r;
    r.Run();
    // The detail cells: silver sides, no top or bottom (the headings keep their black frame).
    int celulas = 0;
    for (const PageItem& i : r.Pages().Item(0).items()) {
      // Silver sides tell the detail cells from the headings, whose frame is black.
      if (i.kind != PageItem::Box || i.border.LeftColor != qx::report::RGB(192, 192, 192)) continue;
      ++celulas;
      QCOMPARE(i.border.LeftStyle, 1);
      QCOMPARE(i.border.RightStyle, 1);
      QCOMPARE(i.border.TopStyle, 0);
      QCOMPARE(i.border.BottomStyle, 0);
    }
    // Six columns print: of the nine, two are hidden and Descricao does not fit. The minimum also
    // keeps the test from passing when the loop finds no cell at all.
    QVERIFY(celulas >= 6 * 40);
  }

  void moreThanTenValueListColumns() {
    qx::grid::GridLayout& l = qx::grid::CarrierLayout();
    for (int i = 1; i <= 12; ++i) {
      qx::grid::GridColumn& c = l.Columns().Add(QString("L%1").arg(i), 0, 1, QString("L%1").arg(i));
      // All twelve columns read Qt, which is 1 in the row with Id 1, so each printed cell shows
      // "um".
      c.setDataField("Qt");
      c.setWidth(700);
      c.setHasValueList(true);
      c.ValueList().Add(1, "um");
    }
    // This column comes after the ones left out and still prints, so the limit applies to value
    // list columns and not to the page's width.
    l.Columns().Add("Depois", 0, 1, "Depois").setDataField("Artigo");
    Principal::SQLImpressaoGrelha = "SELECT Qt, Artigo FROM Vendas WHERE Id = 1";
    ar2004Mapas r;
    r.Run();
    const QStringList t = Textos(r.Pages().Item(0));
    QVERIFY(t.contains("L10"));
    QVERIFY(!t.contains("L11"));  // the eleventh and later are left out with their headings
    QVERIFY(!t.contains("L12"));
    QVERIFY(t.contains("Depois"));
    QCOMPARE(t.count("um"), 10);
    // The counter includes the two columns left out.
    QCOMPARE(int(r.nCamposValores()), 12);
  }

  void itTakesTheGridSqlAndDatabaseWhenCreated() {
    // The host names its data's database just before it creates the report; another window then
    // switches the current string, and the carrier is loaded with another grid before a page set-up.
    GrelhaVendas(Opcoes({11}));
    Principal::SQLImpressaoGrelha = SQL;
    // StrLigacao now names a database without the sales table, so the report can only work if it
    // takes StrLigacaoGrelha.
    Principal::StrLigacao = Ligacao("master");
    Principal::StrLigacaoGrelha = Ligacao(BD);
    ar2004Mapas r;
    // Creating the report uses up the string, so the next report does not inherit this database.
    QVERIFY(Principal::StrLigacaoGrelha.isEmpty());
    QCOMPARE(r.LigacaoOrigem(), Ligacao(BD));
    // From here neither the carrier nor the global statement describes the sales. Run, and later
    // Restart, must work from what the report took when it was created.
    qx::grid::CarrierLayout().Reset();
    Principal::SQLImpressaoGrelha = "SELECT 1 AS Outra";
    qx::desktop::ScriptedDialogHost host;
    r.Run();
    QVERIFY(host.errors.isEmpty());
    QVERIFY(Textos(r.Pages().Item(0)).contains("Artigo 1"));
    r.Printer().setOrientation(2);
    r.Restart();
    QVERIFY(Textos(r.Pages().Item(0)).contains("Artigo 1"));
    QVERIFY(Textos(r.Pages().Item(0)).contains("Região: Norte"));
    QVERIFY(host.errors.isEmpty());
  }

  void aFailingStatementIsReported() {
    GrelhaVendas(Opcoes({}));
    // The connection is good and only the statement fails, so the error comes from reading the
    // data.
    Principal::SQLImpressaoGrelha = "SELECT Nada FROM NaoExiste";
    qx::desktop::ScriptedDialogHost host;
    ar2004Mapas r;
    r.Run();
    QVERIFY(!host.errors.isEmpty());
    QCOMPARE(host.errors[0].message, QString("FALHA AO LER OS DADOS DA GRELHA A IMPRIMIR"));
    QVERIFY(!host.errors[0].description.isEmpty());
    // The description is shown to the user and must not contain the value of Senha.
    QVERIFY(!host.errors[0].description.contains(Senha));
    QCOMPARE(r.Pages().Count(), 1);  // the headings alone
  }

  void inPdf() {
    GrelhaVendas(Opcoes({3, 11, 20, 21}));
    Principal::SQLImpressaoGrelha = SQL;
    ar2004Mapas r;
    r.Run();
    QTemporaryDir dir;
    qx::report::PdfExport pdf;
    pdf.setFileName(dir.filePath("grelha.pdf"));
    pdf.Export(r.Pages());
    // Needs the pdftotext program on the path. The final "-" sends the text to standard output,
    // and -layout keeps the columns in place.
    QProcess p;
    p.start("pdftotext", {"-layout", dir.filePath("grelha.pdf"), "-"});
    // Also false when the program cannot be started, so a machine without it fails here and not on
    // the texts below.
    QVERIFY(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString esperado : {"Vendas 2024", "Região: Norte", "Loja: Braga", "(Continuação)", "Artigo 90",
                                    "6.142,50", "Emitido: 05-03-2024"})
      QVERIFY2(texto.contains(esperado), qPrintable(esperado));
    QCOMPARE(texto.count(QChar(12)), r.Pages().Count());  // one form feed per page
  }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated .moc has to be included after it;
// without that the program does not link.
QX_TEST_MAIN(TestMapa)
#include "tst_mapa.moc"
