// The production commands on the embedded server: the needs explosion of a sheet and of an order with
// a sub-order, the resources summary, the module, accessory and part walks, and cyclic sheets that
// stop with an error naming the product.
#include "BaseDados.h"
#include "QxTest.h"
#include "common/Principal.h"
#include "listings/sql/cls2004ListaCalNec.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/desktop/DialogHost.h"
#include "platform/vb/DateTime.h"

using basedados::linhas;

namespace {

// The production tables of the business applications, as far as the commands read them.
const QStringList Esquema{
    "CREATE TABLE Produto (IdProduto int, RefProduto nvarchar(20), DescProduto nvarchar(50), IdFolhaRef int, TipoProdProduto int)",
    "CREATE TABLE FolhaProducao (IdFolha int, CodFolha nvarchar(20))",
    "CREATE TABLE FolhaFase (IdFase int, IdFolha int, NumFase int)",
    "CREATE TABLE FolhaFase_IN (IdFaseIN int, IdFase int, IdProduto int, Qt money, Origem int, NumLinha int, TipoFaseIN int, TabFaseIN int)",
    "CREATE TABLE FolhaSaidas_Finais (IdFolha int, IdProduto int, QT money)",
    "CREATE TABLE FolhaFase_EQUIP (IdFase int, IdEquip int, Tempo money, Arranque money, NumLinha int)",
    "CREATE TABLE FolhaFase_PESSOA (IdFase int, IdPessoa int, Tempo money, Quantidade money, NumLinha int)",
    "CREATE TABLE OrdemProducao (IdOrdem int, CodOrdem nvarchar(20), TemSubOrdem int, IdOrdemRef int)",
    "CREATE TABLE OrdemFase (IdFase int, IdOrdem int)",
    "CREATE TABLE OrdemFase_IN (IdFase int, IdProduto int, Qt money, IdFaseIn int, Origem int)",
    "CREATE TABLE ProdutoComposto (IdProdFinal int, IdProdCompoe int)",
    "CREATE TABLE Pedido (RefID int, ProdID int, QT money)",
};

} // namespace

// Runs the production commands against a small factory built for each case and compares the tables
// they leave behind. A case adds products and sheet lines through produto and linha, then sends
// command text through correr, or calls cls2004ListaCalNec directly when it needs the return value
// or MsgErro. ScriptedDialogHost records the errors that would be shown and supplies the answers.
// Init gives each case a new database, so rows do not carry over, but the two counters run on
// through the whole class.
class TstProducao : public QObject {
  Q_OBJECT

  std::unique_ptr<qx::db::Connection> cn;
  // Not reset between cases, so each one gets a database name of its own.
  int numeroBase = 0;
  // Raised before use, so the first line is 1001. It runs on from case to case, so expected rows
  // must use the number linha returns and not a literal.
  int proximaLinha = 1000;

  void executar(const QString& sql) { cn->Execute(sql); }

  // A product; with a sheet, the sheet (same number, one phase numbered sheet * 10 + 1) lists the
  // product among its final outputs, making `saida` units per run.
  void produto(int id, const QString& ref, int tipo, bool comFolha, double saida = 1) {
    // A product without a sheet gets IdFolhaRef 0. Its kind is set separately, so a product of
    // kind 1 can also lack a sheet, which some cases rely on.
    executar(QStringLiteral("INSERT INTO Produto VALUES (%1, '%2', 'Produto %2', %3, %4)")
                 .arg(id).arg(ref).arg(comFolha ? id : 0).arg(tipo));
    if (!comFolha) return;
    executar(QStringLiteral("INSERT INTO FolhaProducao VALUES (%1, 'F%2')").arg(id).arg(ref));
    executar(QStringLiteral("INSERT INTO FolhaFase VALUES (%1, %2, 1)").arg(id * 10 + 1).arg(id));
    executar(QStringLiteral("INSERT INTO FolhaSaidas_Finais VALUES (%1, %1, %2)").arg(id).arg(saida));
  }
  // An input line of the sheet of product `de`; returns its line number (IdFaseIN).
  int linha(int de, int produtoUsado, double qt, int tipoFaseIN = 0, int origem = 0) {
    const int n = ++proximaLinha;
    // %1 stands twice in the text, so the number becomes both IdFaseIN and NumLinha, and lines of
    // a sheet keep the order in which they were added. The line joins a real phase only if product
    // `de` was made with comFolha true: de 2 gives phase 21.
    executar(QStringLiteral("INSERT INTO FolhaFase_IN VALUES (%1, %2, %3, %4, %5, %1, %6, 0)")
                 .arg(n).arg(de * 10 + 1).arg(produtoUsado).arg(qt).arg(origem).arg(tipoFaseIN));
    return n;
  }
  QString hoje() const { return Principal::DataHoje.toString("yyyy-MM-dd"); }
  // Gives one text per row, its columns joined by bars. The order by IdNecessidade makes the
  // comparisons check the order of the walk as well as the rows.
  QStringList necessidades(const QString& tabela) {
    return linhas(*cn, "SELECT TipoRaiz, IdRaiz, IdNo, Nivel, IdComposto, IdCompoe, Item, Qt, DtNecessidade, IdFase, FaseMove FROM " +
                           tabela + " ORDER BY IdNecessidade");
  }
  // ProcessarComandos takes its text by reference, so it is given a copy and callers can pass
  // literals.
  QString correr(cls2004ListaFazSQL& f, const QString& sql) {
    QString t = sql;
    f.ProcessarComandos(t, *cn);
    return t;
  }

private slots:
  void init() {
    qx::vb::SetNowForTests(QDateTime(QDate(2025, 6, 2), QTime(8, 0)));
    Principal::Repor();
    // Comes after Repor, which would otherwise undo it. The code goes into the names of temporary
    // tables: [[F]1] becomes Z_TEMP_ANA_1.
    Principal::UtilizadorActual.setCODIGO(QStringLiteral("ANA"));
    cn = basedados::nova(QStringLiteral("Fabrica%1").arg(++numeroBase));
    basedados::executar(*cn, Esquema);
  }
  void cleanup() {
    cn.reset();
    qx::vb::ClearNowForTests();
  }

  // A sheet of five products: quantities multiply down the tree, two lines of one product are one
  // root row, a product that no sheet makes is a leaf, an input of another origin is left out.
  void explosaoDeFolha() {
    produto(1, "A", 1, true);
    produto(2, "B", 1, true);
    produto(3, "C", 1, true);
    produto(4, "D", 0, false);
    produto(5, "E", 0, false);
    // Two lines of B, 2 and 3, make one root row of 5 that carries the number of the second line.
    linha(1, 2, 2);
    const int l2 = linha(1, 2, 3);
    // This line has origin 1 and is left out. Counted in, it would give D a root row of its own.
    linha(1, 4, 1, 0, 1);
    const int lc = linha(2, 3, 2);
    const int ld = linha(2, 4, 1);
    const int le = linha(3, 5, 3);
    qx::desktop::ScriptedDialogHost dialogos;
    cls2004ListaFazSQL f;
    correr(f, "#[PRODUÇÃO 0, 'FA', 0, [[F]1]]\n]#");
    QVERIFY(!f.Erros());
    QVERIFY(dialogos.errors.isEmpty());
    const QString h = hoje();
    // The walk goes down before it goes across: B, then C and E below it, then D. For one A, B is
    // 2 + 3 = 5, C is 5 x 2 = 10, E is 10 x 3 = 30 and D is 5 x 1 = 5. A root row names itself as
    // its own composite, and Item is 1 on the rows with nothing below them.
    QCOMPARE(necessidades("Z_TEMP_ANA_1"),
             (QStringList{QStringLiteral("0|1|2|0|2|2|0|5|%1|11|%2").arg(h).arg(l2),
                          QStringLiteral("0|1|2|1|2|3|0|10|%1|21|%2").arg(h).arg(lc),
                          QStringLiteral("0|1|2|2|3|5|1|30|%1|31|%2").arg(h).arg(le),
                          QStringLiteral("0|1|2|1|2|4|1|5|%1|21|%2").arg(h).arg(ld)}));
    // the table is the command's own: a second run starts it again
    correr(f, "#[produção 0,'FA',7,[[F]1]]\n]#");
    // Four rows and not eight, so the first run's rows are gone. The command word is also accepted
    // in lower case and without spaces after the commas.
    QCOMPARE(necessidades("Z_TEMP_ANA_1").size(), 4);
  }

  // An order with a sub-order: the sub-order's marker row and its rows come first, from a factor of 1.
  void explosaoDeOrdemComSubOrdem() {
    produto(2, "B", 1, true);
    // C is of kind 1 like B but has no sheet, so the walk stops there and marks it as an item.
    produto(3, "C", 1, false);
    produto(4, "D", 0, false);
    const int lc = linha(2, 3, 3);
    // OP1-A hangs from OP1 through IdOrdemRef, and TemSubOrdem on OP1 says there is something to
    // look for. Each order has one phase with one input: 2 of B for OP1 and 4 of D for its
    // sub-order.
    basedados::executar(*cn, {"INSERT INTO OrdemProducao VALUES (1, 'OP1', 1, NULL)",
                              "INSERT INTO OrdemProducao VALUES (2, 'OP1-A', 0, 1)", "INSERT INTO OrdemFase VALUES (51, 1)",
                              "INSERT INTO OrdemFase VALUES (52, 2)", "INSERT INTO OrdemFase_IN VALUES (51, 2, 2, 501, 0)",
                              "INSERT INTO OrdemFase_IN VALUES (52, 4, 4, 502, 0)"});
    cls2004ListaFazSQL f;
    correr(f, "#[PRODUÇÃO 1, 'OP1', 0, Z_NEC\n]#");
    QVERIFY(!f.Erros());
    const QString h = hoje();
    // The marker row of order 2 has quantity 1 and the zero date, 1899-12-30. D follows with 1 x 4
    // = 4. Then comes order 1 with 2 of B, and B's sheet adds C at 2 x 3 = 6. FaseMove holds the
    // order's own input number, 501 or 502, but the sheet's line number for C.
    QCOMPARE(necessidades("Z_NEC"), (QStringList{"1|2|0|0|0|0|0|1|1899-12-30|0|0",
                                                 QStringLiteral("1|2|0|1|0|4|1|4|%1|52|502").arg(h),
                                                 QStringLiteral("1|1|2|0|2|2|0|2|%1|51|501").arg(h),
                                                 QStringLiteral("1|1|2|1|2|3|1|6|%1|21|%2").arg(h).arg(lc)}));
  }

  void semRaizOuSemTabela() {
    qx::desktop::ScriptedDialogHost dialogos;
    cls2004ListaCalNec calculo;
    calculo.setAdoCn(cn.get());
    QString tabela = "Z_VAZIA";
    calculo.ChamadaListador(0, "NENHUMA", 0, tabela);
    QCOMPARE(calculo.MsgErro(), QStringLiteral("Folha de Fabrico não encontrada !"));
    // The table is made even though no sheet was found, so a query on it returns no rows instead
    // of failing.
    QVERIFY(necessidades("Z_VAZIA").isEmpty());

    QString branco = "  ";
    calculo.ChamadaListador(1, "NENHUMA", 0, branco);
    QCOMPARE(calculo.MsgErro(), QStringLiteral("Nome Tabela Inválido !"));

    // the default name takes the next run number
    qint16 tipo = 2;
    // tipo, semNome and cria are variables because the call takes them by reference. The name is
    // left empty so that the default is used.
    bool cria = true;
    QString semNome;
    QVERIFY(!calculo.CalculoNecessidades(1, 0, "NENHUMA", tipo, semNome, cria));
    QCOMPARE(calculo.sTabela(), QStringLiteral("Z_NECESSIDADES1"));
    QCOMPARE(calculo.MsgErro(), QStringLiteral("Produto Inexistente !"));
    QVERIFY(basedados::existeTabela(*cn, "Z_NECESSIDADES1"));
    // These failures stay in MsgErro and no dialog is raised. It is the command, in
    // blocoSemResultadoFalha, that shows them.
    QVERIFY(dialogos.errors.isEmpty());
  }

  // A production block that finds nothing to work on fails with the calculator's text, and the run
  // may be stopped there, instead of showing an empty table as if all went well.
  void blocoSemResultadoFalha_data() {
    QTest::addColumn<QString>("bloco");
    QTest::addColumn<QString>("descricao");
    QTest::newRow("folha desconhecida") << "PRODUÇÃO 0, 'NENHUMA', 0, Z_VAZIA" << "Folha de Fabrico não encontrada !";
    QTest::newRow("ordem desconhecida") << "PRODUÇÃO 1, 'NENHUMA', 0, Z_VAZIA" << "Produto Inexistente !";
    QTest::newRow("tabela em branco") << "PRODUÇÃO 0, 'FA', 0,   " << "Nome Tabela Inválido !";
    // A reference that is not found ends up as product 0, so the text shows ID=0 in place of the
    // reference.
    QTest::newRow("produto desconhecido") << "RECURSOS Z_RX, 3, NAOEXISTE" << "(PN):O Produto [ID=0] não tem ficha técnica ";
  }
  void blocoSemResultadoFalha() {
    QFETCH(QString, bloco);
    QFETCH(QString, descricao);
    qx::desktop::ScriptedDialogHost dialogos;
    // Answers the offer to stop with yes. The CREATE TABLE block that follows must then not run,
    // and the missing table Depois proves it.
    dialogos.answerError(true);
    cls2004ListaFazSQL f;
    correr(f, "#[" + bloco + "\n]##[CREATE TABLE Depois (A int)\n]#");
    QVERIFY(f.Erros());
    QCOMPARE(dialogos.errors.size(), 1);
    QVERIFY(dialogos.errors.at(0).offerTerminate);
    QCOMPARE(dialogos.errors.at(0).description, descricao);
    QVERIFY(!basedados::existeTabela(*cn, "Depois"));
  }

  // A sheet whose product comes back among its own components: the walk stops with an error that
  // names the product, and the run may be stopped there.
  void cicloNaExplosao() {
    produto(6, "X", 1, true);
    produto(7, "Y", 1, true);
    produto(8, "CIC", 1, true);
    // The loop lies below the root: CIC uses X, X uses Y and Y uses X again. The walk therefore
    // has to compare with all the products above it, not just with the one it started from.
    linha(8, 6, 1);
    linha(6, 7, 1);
    linha(7, 6, 2);
    qx::desktop::ScriptedDialogHost dialogos;
    dialogos.answerError(true);
    cls2004ListaFazSQL f;
    correr(f, "#[PRODUÇÃO 0, 'FCIC', 0, Z_CICLO\n]##[CREATE TABLE Depois (A int)\n]#");
    QVERIFY(f.Erros());
    QCOMPARE(dialogos.errors.size(), 1);
    QVERIFY(dialogos.errors.at(0).offerTerminate);
    QVERIFY2(dialogos.errors.at(0).description.contains("[X] (ID=6)"), qPrintable(dialogos.errors.at(0).description));
    // X and Y were written before X came round again, and those rows stay after the error.
    QCOMPARE(necessidades("Z_CICLO").size(), 2);
    QVERIFY(!basedados::existeTabela(*cn, "Depois"));
  }

  void formaDoComandoProducao_data() {
    QTest::addColumn<QString>("bloco");
    QTest::addColumn<bool>("terminar");
    QTest::addColumn<QString>("mensagem");
    // The commas are right here but the code has no quotes. This error begins with the block's own
    // text and offers to stop, while the blocks with commas missing get a fixed text and no such
    // offer.
    QTest::newRow("código sem apóstrofos") << "PRODUÇÃO 0, FA, 0, Z_N" << true << "PRODUÇÃO 0, FA, 0, Z_N";
    QTest::newRow("falta uma vírgula") << "PRODUÇÃO 0, 'FA', Z_N" << false << "Comando PRODUÇÃO Inválido";
    QTest::newRow("RECURSOS com uma vírgula") << "RECURSOS Z_R, 10" << false << "Comando RECURSOS Inválido";
    QTest::newRow("MÓDULOS sem vírgula") << "MÓDULOS Pedido Z_M" << false << "#[MÓDULOS TABELA_ORIGEM, TABELA_DESTINO ";
    QTest::newRow("PECAS sem vírgula") << "PECAS Pedido" << false << "#[PECAS TABELA_ORIGEM, TABELA_DESTINO ";
  }
  void formaDoComandoProducao() {
    QFETCH(QString, bloco);
    QFETCH(bool, terminar);
    QFETCH(QString, mensagem);
    qx::desktop::ScriptedDialogHost dialogos;
    cls2004ListaFazSQL f;
    correr(f, "#[" + bloco + "\n]#");
    QVERIFY(f.Erros());
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors.at(0).offerTerminate, terminar);
    QVERIFY2(dialogos.errors.at(0).message.startsWith(mensagem), qPrintable(dialogos.errors.at(0).message));
  }

  // What it takes to make 10 of a product whose sheet makes 4 per run: 2.5 runs. A material reached
  // directly and through a sub-product is summed into one row.
  void recursos() {
    produto(10, "P1", 1, true, 4);
    produto(11, "M1", 0, false);
    produto(12, "S1", 1, true, 1);
    // Both rows belong to phase 101, the one phase of P1's sheet. The machine needs 2 per run and
    // 1 to start; the people need 2 per run, three of them.
    basedados::executar(*cn, {"INSERT INTO FolhaFase_EQUIP VALUES (101, 100, 2, 1, 1)",
                              "INSERT INTO FolhaFase_PESSOA VALUES (101, 200, 2, 3, 1)"});
    linha(10, 11, 4);
    linha(10, 12, 1);
    linha(12, 11, 2);
    qx::desktop::ScriptedDialogHost dialogos;
    cls2004ListaFazSQL f;
    correr(f, "#[RECURSOS Z_RES, 10, P1\n]#");
    QVERIFY(!f.Erros());
    QVERIFY(dialogos.errors.isEmpty());
    // With 2.5 runs, M1 is 2.5 x 4 = 10 directly plus 2.5 x 2 = 5 through S1, so 15. Machine 100
    // takes 2.5 x 2 + 1 = 6, its start counted once and not per run. Person 200 takes 2.5 x 2 x 3
    // = 15. Tipo is 0 for products, 1 for machines and 2 for people, and P1 itself is listed with
    // the 10 asked for.
    QCOMPARE(linhas(*cn, "SELECT IDPROD, QTNEC, Tipo FROM Z_RES ORDER BY Tipo, IDPROD"),
             (QStringList{"10|10|0", "11|15|0", "12|2.5|0", "100|6|1", "200|15|2"}));
  }

  void cicloNosRecursos() {
    produto(13, "Q1", 1, true);
    produto(14, "R1", 1, true);
    linha(13, 14, 1);
    linha(14, 13, 1);
    qx::desktop::ScriptedDialogHost dialogos;
    cls2004ListaCalNec calculo;
    calculo.setAdoCn(cn.get());
    QString tabela = "Z_RQ";
    // Called directly, the calculator reports a loop in two ways: it raises the dialog itself and
    // also keeps the text in MsgErro.
    QVERIFY(!calculo.CriarResumoNecessidades("Q1", qx::vb::Currency(1), tabela));
    QCOMPARE(dialogos.errors.size(), 1);
    QVERIFY(dialogos.errors.at(0).message.contains("[Q1] (ID=13)"));
    QVERIFY(calculo.MsgErro().contains("Q1"));
    // Q1 and R1 each stay with one row, written before the loop was met.
    QCOMPARE(linhas(*cn, "SELECT IDPROD FROM Z_RQ ORDER BY IDPROD"), (QStringList{"13", "14"}));
  }

  // The product exists but has no sheet. That is an ordinary refusal, with a false result, a text
  // naming the reference and an empty table, and unlike a loop it raises no dialog.
  void recursosSemFicha() {
    produto(15, "SF", 1, false);
    qx::desktop::ScriptedDialogHost dialogos;
    cls2004ListaCalNec calculo;
    calculo.setAdoCn(cn.get());
    QString tabela = "Z_SF";
    QVERIFY(!calculo.CriarResumoNecessidades("SF", qx::vb::Currency(3), tabela));
    QCOMPARE(calculo.MsgErro(), QStringLiteral("(PN):O Produto [SF] não tem ficha técnica "));
    QVERIFY(dialogos.errors.isEmpty());
    QVERIFY(linhas(*cn, "SELECT * FROM Z_SF").isEmpty());
  }

  // A cupboard with a module that has a module of its own, accessories and parts.
  void modulosAcessoriosPecas() {
    produto(20, "ARM", 1, true);
    produto(21, "MOD", 1, true);
    produto(22, "SUB", 1, true);
    produto(23, "PUX", 0, false);
    produto(24, "PAI", 1, true);
    produto(25, "PAR", 0, false);
    produto(26, "CHA", 0, false);
    produto(27, "TAM", 1, true);
    // The last argument is the origin, and each walk follows its own: 4 leads to modules, 3 to
    // accessories and 0 to parts. One sheet can so feed all three commands without mixing their
    // rows.
    linha(20, 21, 2, 4);
    linha(20, 23, 3, 3);
    const int l24 = linha(20, 24, 2, 0);
    const int l27 = linha(20, 27, 1, 0);
    linha(21, 22, 3, 4);
    linha(21, 23, 3, 3);
    const int l26 = linha(24, 26, 4, 0);
    const int l25 = linha(27, 25, 1, 0);
    cn->Execute("INSERT INTO Pedido VALUES (1, 20, 5)");
    cls2004ListaFazSQL f;
    // The three blocks run one after another on the same order row: 5 of ARM, with RefID 1.
    correr(f, "#[MÓDULOS Pedido, Z_MOD\n]##[ACESSORIOS Pedido, Z_ACE\n]##[PECAS Pedido, Z_PEC\n]#");
    QVERIFY(!f.Erros());
    // Quantities here are those of each line and are not multiplied: MOD shows 2 and SUB shows 3,
    // though 5 of ARM are ordered.
    QCOMPARE(linhas(*cn, "SELECT IdLinha, Nivel, RefID, ProdID, FilhoID, Qt FROM Z_MOD ORDER BY IdLinha"),
             (QStringList{"1|0|1|20|20|5", "2|1|1|20|21|2", "3|2|1|20|22|3"}));
    // Here they are multiplied: 5 x 3 = 15 handles on ARM itself, and 5 x 2 x 3 = 30 on its
    // modules.
    QCOMPARE(linhas(*cn, "SELECT Nivel, IdTopo, IdPai, IdProd, Qt FROM Z_ACE ORDER BY IdLinha"),
             (QStringList{"1|1|20|23|15", "2|1|21|23|30"}));
    // QtPai is the quantity of the parent, not of the part: 5 for the lines of ARM and 5 x 2 = 10
    // for the one below PAI. Nivel is not plain depth, since the part below TAM gets 4 although it
    // lies as deep as the one below PAI, which gets 2.
    QCOMPARE(linhas(*cn, "SELECT IdFaseIN, IdTopo, IdPai, Nivel, QtPai FROM Z_PEC ORDER BY Nivel, IdFaseIN"),
             (QStringList{QStringLiteral("%1|1|20|1|5").arg(l24), QStringLiteral("%1|1|20|1|5").arg(l27),
                          QStringLiteral("%1|1|24|2|10").arg(l26), QStringLiteral("%1|1|27|4|5").arg(l25)}));

    // a destination of another name must exist and keeps its rows
    cn->Execute("CREATE TABLE Modulos (IdLinha int, Nivel int, RefID int, ProdID int, FilhoID int, Qt money)");
    cn->Execute("INSERT INTO Modulos VALUES (99, 9, 9, 9, 9, 9)");
    correr(f, "#[MÓDULOS Pedido, Modulos\n]#");
    // The row that was there plus the three new ones makes 4.
    QCOMPARE(linhas(*cn, "SELECT COUNT(*) FROM Modulos"), QStringList{"4"});
  }

  void cicloNosModulos() {
    produto(30, "M30", 1, true);
    produto(31, "M31", 1, true);
    linha(30, 31, 1, 4);
    linha(31, 30, 1, 4);
    cn->Execute("INSERT INTO Pedido VALUES (1, 30, 1)");
    qx::desktop::ScriptedDialogHost dialogos;
    cls2004ListaFazSQL f;
    correr(f, "#[MÓDULOS Pedido, Z_MOD\n]#");
    QCOMPARE(dialogos.errors.size(), 1);
    QVERIFY(dialogos.errors.at(0).message.contains("[M30] (ID=30)"));
    // Each module is written once before the return to M30 stops the walk, and those rows remain.
    QCOMPARE(linhas(*cn, "SELECT FilhoID FROM Z_MOD ORDER BY IdLinha"), (QStringList{"30", "31"}));
  }

  // The first argument is the product being built and the second the one to go into it. 1 already
  // contains 4 through 2 and 3, so putting 1 into 4 would close a loop and is refused, as is a
  // product put into itself.
  void validaComposicao() {
    basedados::executar(*cn, {"INSERT INTO ProdutoComposto VALUES (1, 2)", "INSERT INTO ProdutoComposto VALUES (2, 3)",
                              "INSERT INTO ProdutoComposto VALUES (3, 4)", "INSERT INTO ProdutoComposto VALUES (5, 6)",
                              "INSERT INTO ProdutoComposto VALUES (6, 5)"});
    cls2004ListaCalNec calculo;
    calculo.setAdoCn(cn.get());
    QVERIFY(!calculo.ValidaComposicao(4, 1));
    QVERIFY(calculo.ValidaComposicao(1, 9));
    QVERIFY(!calculo.ValidaComposicao(7, 7));
    // 5 and 6 already contain each other. The search below 5 must end all the same, and as it does
    // not meet 9 the answer is yes.
    QVERIFY(calculo.ValidaComposicao(9, 5));
    QVERIFY(!basedados::existeTabela(*cn, "TMP1"));
  }
};

QX_TEST_MAIN(TstProducao)
#include "tst_producao.moc"
