// The rules engine on the embedded server: loading, jumps, comparisons, the questions, collected
// messages and the bound on the rules run in one validation.
#include "BaseDados.h"
#include "QxTest.h"
#include "common/Principal.h"
#include "listings/sql/cls06Regra.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/SettingsStore.h"

#include <QComboBox>
#include <QSignalSpy>

using basedados::linhas;

namespace {

// One row of the Regra table. The defaults make a rule that passes and goes on: place 1, operation
// 5, comparison 6, which accepts any count, and ok 1, which moves to the next rule. For ok and
// err, 1 goes on and 2 jumps to the order in okNext or errNext; err 0 ends the run. Cases name
// only the fields they change, and must name them in the order declared here.
struct Regra {
  int local = 1, ordem = 1;
  QString desc;
  int uso = 5;
  QString sql = "SELECT * FROM Artigos";
  QString msg;
  int falha = 0, resultado = 0, tipo = 6, ok = 1, okNext = 0, err = 0, errNext = 0, sn = 0, activa = 1;
};

} // namespace

// Runs small sets of rules through cls06Regra and checks which ones were executed, the result and
// the messages kept. Each case writes its rules with regra, and validar then loads place 1,
// prepares and validates, collecting the descriptions from the OnExecute signal. A rule's
// statement gives a row count, the count is compared with the expected one, and the outcome
// decides whether the run goes on, jumps or ends. The Artigos table starts each case with two
// rows, which is where most of the expected counts come from.
class TstRegras : public QObject {
  Q_OBJECT

  std::unique_ptr<qx::db::Connection> cn;
  // Runs on between cases so that each has its own database name.
  int numeroBase = 0;

  // Only the statement has its apostrophes doubled, so desc and msg must not contain one. The
  // values go in through chained arg calls, so a text holding % and a digit would be taken for a
  // later place.
  void regra(const Regra& r) {
    QString sql = r.sql;
    cn->Execute(QStringLiteral("INSERT INTO Regra (LocalRegra, ActivaRegra, OrdemRegra, DescRegra, UsoRegra, TSQLRegra, MsgRegra, "
                               "FalhaRegra, ResultRegra, TipoResRegra, OkRegra, OkNextRegra, ErrRegra, ErrNextRegra, SNRegra) "
                               "VALUES (%1, %2, %3, '%4', %5, '%6', '%7', %8, %9, %10, %11, %12, %13, %14, %15)")
                    .arg(r.local).arg(r.activa).arg(r.ordem).arg(r.desc).arg(r.uso)
                    .arg(sql.replace("'", "''")).arg(r.msg).arg(r.falha).arg(r.resultado).arg(r.tipo)
                    .arg(r.ok).arg(r.okNext).arg(r.err).arg(r.errNext).arg(r.sn));
  }

  // Loads place 1 and validates operation 5; the descriptions of the rules run, in order.
  QStringList validar(cls06Regra& regras, bool& resultado, int operacao = 5, const QString& codigo = "A1") {
    QStringList executadas;
    // The lambda holds a reference to the local list, so the connection must be cut before
    // returning. Otherwise a second validar on the same object would write to a list that no
    // longer exists.
    connect(&regras, &cls06Regra::OnExecute, this, [&executadas](QString& d) { executadas << d; });
    regras.setAdoCn(cn.get());
    // Loading again on each call lets a case change the table between two runs, as saltos does.
    regras.LoadRegrasTabela(1);
    regras.PrepararValidacao();
    resultado = regras.ValidarRegras(operacao, 7, codigo, "ANA");
    disconnect(&regras, &cls06Regra::OnExecute, this, nullptr);
    return executadas;
  }

private slots:
  void init() {
    Principal::Repor();
    // The setting is kept outside the database and outlives a case. Without this, the 7 stored by
    // saltos would still be in force in limitePorOmissao.
    qx::desktop::openSettings()->remove("Settings/PassosMaximosRegras");
    cn = basedados::nova(QStringLiteral("Regras%1").arg(++numeroBase));
    basedados::executar(*cn, {"CREATE TABLE Regra (IdRegra int IDENTITY(1,1), LocalRegra int, ActivaRegra int, OrdemRegra int, "
                              "DescRegra nvarchar(50), UsoRegra int, TSQLRegra nvarchar(500), MsgRegra nvarchar(200), FalhaRegra int, "
                              "ResultRegra int, TipoResRegra int, OkRegra int, OkNextRegra int, ErrRegra int, ErrNextRegra int, "
                              "SNRegra int)",
                              "CREATE TABLE Artigos (Id int, Ref nvarchar(10), Nome nvarchar(20))",
                              "INSERT INTO Artigos VALUES (7, 'A1', 'O´Neil')", "INSERT INTO Artigos VALUES (8, 'B2', 'Rui')"});
  }
  void cleanup() { cn.reset(); }

  void carregar() {
    cls06Regra regras;
    regras.setAdoCn(cn.get());
    QVERIFY(!regras.LoadRegrasTabela(1));
    QCOMPARE(regras.Mensagem(), QStringLiteral("Tabela sem regras activas"));
    QVERIFY(!regras.LoadRegrasLivres(0));
    QCOMPARE(regras.Mensagem(), QStringLiteral("Sem Regra definidas."));
    // Neither of these two rules counts for place 1: one is inactive and the other belongs to
    // place 2. Loading therefore still fails, and Activa follows the latest load.
    regra({.ordem = 1, .desc = "Inactiva", .activa = 0});
    regra({.local = 2, .ordem = 1, .desc = "Outro lugar"});
    QVERIFY(!regras.LoadRegrasTabela(1));
    QVERIFY(!regras.Activa());
    regra({.ordem = 3, .desc = "Activa"});
    QVERIFY(regras.LoadRegrasLivres(1));
    QVERIFY(regras.Activa());
    QVERIFY(regras.Mensagem().isEmpty());
  }

  void saltos() {
    // No rule has order 15, so the jump lands on the next one up, R20.
    regra({.ordem = 10, .desc = "R10", .ok = 2, .okNext = 15});
    regra({.ordem = 20, .desc = "R20", .ok = 1});
    // The statement returns 2 rows and 5 are expected, so the rule fails and goes back to order
    // 10.
    regra({.ordem = 30, .desc = "R30", .resultado = 5, .tipo = 0, .ok = 0, .err = 2, .errNext = 10});
    // Lies between 20 and 30 but serves operation 1, so a run for operation 5 passes over it.
    regra({.ordem = 25, .desc = "Outra operação", .uso = 1});
    cls06Regra regras;
    QSignalSpy inicio(&regras, &cls06Regra::OnBegin), fim(&regras, &cls06Regra::OnStop);
    bool r = false;
    Regra fimDeVolta{.ordem = 40, .desc = "nunca"};
    regra(fimDeVolta);
    // 30 fails and jumps back to 10: without a bound it would never end; the bound is set low here
    qx::desktop::SaveSetting("Settings", "PassosMaximosRegras", 7);
    QStringList feitas = validar(regras, r);
    // Seven steps: two full rounds of three rules and the first rule of a third.
    QCOMPARE(feitas, (QStringList{"R10", "R20", "R30", "R10", "R20", "R30", "R10"}));
    QVERIFY(!r);
    QVERIFY(regras.OcorreuErro());
    QVERIFY(regras.Mensagem().startsWith("ERRO GRAVE A VALIDAR REGRAS:"));
    QVERIFY(regras.Mensagem().contains("7"));
    QCOMPARE(inicio.count(), 1);
    // A run cut off by the bound does not raise OnStop. That is why the count is still just 1
    // after the second run below.
    QCOMPARE(fim.count(), 0);

    // A jump beyond the last position ends the run with its result.
    cn->Execute("UPDATE Regra SET ErrNextRegra = 99 WHERE OrdemRegra = 30");
    feitas = validar(regras, r);
    QCOMPARE(feitas, (QStringList{"R10", "R20", "R30"}));
    // The result is true although the last rule failed: err 2 asks for a jump, not for a refusal.
    // RegraFalhou is what tells that a rule did not pass.
    QVERIFY(r);
    QVERIFY(regras.RegraFalhou());
    QCOMPARE(regras.LastRegra(), 30);
    QCOMPARE(fim.count(), 1);
  }

  void limitePorOmissao() {
    QCOMPARE(cls06Regra::PassosMaximos(), 10000);
    // Text that is not a number counts as no setting.
    qx::desktop::SaveSetting("Settings", "PassosMaximosRegras", "nada");
    QCOMPARE(cls06Regra::PassosMaximos(), 10000);
  }

  void comparacoes_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("esperado");
    QTest::addColumn<bool>("passa");
    // the statement returns two rows
    QTest::newRow("= passa") << 0 << 2 << true;
    QTest::newRow("= falha") << 0 << 1 << false;
    QTest::newRow("<> passa") << 1 << 1 << true;
    QTest::newRow("> passa") << 2 << 1 << true;
    QTest::newRow("> falha") << 2 << 2 << false;
    QTest::newRow(">= passa") << 3 << 2 << true;
    QTest::newRow("< falha") << 4 << 2 << false;
    QTest::newRow("<= passa") << 5 << 2 << true;
    // Kind 6 ignores the expected number: 2 rows pass against 99.
    QTest::newRow("sempre") << 6 << 99 << true;
    // A kind outside 0 to 6 fails even when both numbers are 2.
    QTest::newRow("outro tipo nunca") << 7 << 2 << false;
  }
  void comparacoes() {
    QFETCH(int, tipo);
    QFETCH(int, esperado);
    QFETCH(bool, passa);
    // The lower-case select is still taken as a query, so its rows are counted.
    regra({.desc = "C", .sql = "select Id FROM Artigos", .resultado = esperado, .tipo = tipo});
    cls06Regra regras;
    bool r = false;
    validar(regras, r);
    QCOMPARE(r, passa);
    QVERIFY(!regras.OcorreuErro());
  }

  // "SELECT" followed by a line break is not a query: it runs as a command (no rows counted).
  void selectSeguidoDeQuebra() {
    regra({.desc = "Q", .sql = "SELECT\r\nId FROM Artigos", .resultado = 2, .tipo = 0});
    cls06Regra regras;
    // Starts as true so that the false below must come from the validation.
    bool r = true;
    validar(regras, r);
    QVERIFY(!r);
    QVERIFY(!regras.OcorreuErro());
  }

  void marcasDaInstrucao() {
    // The letter of a mark may be in either case, and its value comes with quotes already, so the
    // text adds none. In the rule's own text ´ stands for a quote, but the ´ that replaces the
    // apostrophe of O'Neil must survive, as that is how the name is stored. One row is found only
    // if both hold.
    regra({.desc = "M", .sql = "SELECT * FROM Artigos WHERE Id = ![i] AND Nome = ![C] AND ![u] = ´ANA´", .resultado = 1, .tipo = 0});
    cls06Regra regras;
    bool r = false;
    validar(regras, r, 5, "O'Neil");
    QVERIFY(r);
  }

  void mensagensGuardadas() {
    // One row is found and none expected, so the rule fails. falha 1 keeps the message, and both
    // $[[Ref]] marks are filled from the row. err 1 lets the run go on to the second rule and end
    // as true.
    regra({.ordem = 1, .desc = "Stock", .sql = "SELECT Ref FROM Artigos WHERE Id = ![I]", .msg = "Artigo $[[Ref]] sem stock ($[[Ref]])",
           .falha = 1, .resultado = 0, .tipo = 0, .err = 1});
    regra({.ordem = 2, .desc = "Vazia", .sql = "SELECT Ref FROM Artigos WHERE Id = 0", .msg = "Sem $[[Ref]]", .falha = 1,
           .resultado = 1, .tipo = 0, .err = 1});
    cls06Regra regras;
    bool r = false;
    validar(regras, r);
    QVERIFY(r);
    QCOMPARE(regras.NumeroMsg(), qint16(2));
    QCOMPARE(regras.MsgTitulo(1), QStringLiteral("Stock"));
    QCOMPARE(regras.MsgErro(1), QStringLiteral("Artigo A1 sem stock (A1)"));
    // This rule found no row to take Ref from, so the mark stays in the text.
    QCOMPARE(regras.MsgErro(2), QStringLiteral("Sem $[[Ref]]"));
    // Messages count from 1. Outside the range a fixed text comes back instead of an error, both
    // below and above it.
    QCOMPARE(regras.MsgTitulo(0), QStringLiteral("FALHA NA MENSAGEM VINDA DA REGRA"));
    QCOMPARE(regras.MsgErro(3), QStringLiteral("Sem mensagem para mostrar"));
    regras.PrepararValidacao();
    QCOMPARE(regras.NumeroMsg(), qint16(0));
  }

  void confirmacao_data() {
    QTest::addColumn<bool>("sim");
    QTest::newRow("sim") << true;
    QTest::newRow("não") << false;
  }
  void confirmacao() {
    QFETCH(bool, sim);
    // sn 1 asks before the statement runs, so a refusal leaves the article in place.
    regra({.ordem = 1, .desc = "Apagar", .sql = "DELETE FROM Artigos WHERE Id = ![I]", .resultado = 0, .tipo = 0, .ok = 1, .err = 0, .sn = 1});
    qx::desktop::ScriptedDialogHost dialogos;
    dialogos.answerMessage(sim);
    cls06Regra regras;
    bool r = false;
    validar(regras, r);
    QCOMPARE(dialogos.messages.size(), 1);
    QCOMPARE(dialogos.messages.at(0).message, QStringLiteral("Apagar\r\nConfirma esta operação?"));
    QCOMPARE(dialogos.messages.at(0).kind, 3);
    QCOMPARE(dialogos.messages.at(0).tempoNao, -1);
    QCOMPARE(dialogos.messages.at(0).title, QStringLiteral("Valdrakoni - Vizoravi do Vivavavivu Lda"));
    // the DELETE affects one row, expected 0: it fails when it runs; declined, it passes
    QCOMPARE(r, !sim);
    QCOMPARE(linhas(*cn, "SELECT COUNT(*) FROM Artigos"), QStringList{sim ? "1" : "2"});
  }

  void perguntaComTempo_data() {
    QTest::addColumn<bool>("sim");
    QTest::newRow("continua") << true;
    QTest::newRow("pára") << false;
  }
  void perguntaComTempo() {
    QFETCH(bool, sim);
    // Two rows against an expected 0 make the rule fail, and falha 2 then puts the question. Yes
    // goes on to the next rule with a true result even though err is 0; no ends the run as false.
    regra({.ordem = 1, .desc = "Limite", .sql = "SELECT * FROM Artigos", .msg = "Excede", .falha = 2, .resultado = 0, .tipo = 0, .err = 0});
    regra({.ordem = 2, .desc = "Seguinte"});
    qx::desktop::ScriptedDialogHost dialogos;
    dialogos.answerMessage(sim);
    cls06Regra regras;
    bool r = false;
    const QStringList feitas = validar(regras, r);
    QCOMPARE(dialogos.messages.size(), 1);
    QCOMPARE(dialogos.messages.at(0).message, QStringLiteral("Limite\r\nExcede\r\nContinua?"));
    QCOMPARE(dialogos.messages.at(0).kind, 5);
    QCOMPARE(dialogos.messages.at(0).tempoNao, 3);
    QCOMPARE(r, sim);
    QCOMPARE(feitas, (sim ? QStringList{"Limite", "Seguinte"} : QStringList{"Limite"}));
  }

  void regrasAplicaveis() {
    regra({.ordem = 1, .desc = "Uso 0", .uso = 0});
    regra({.ordem = 2, .desc = "Uso 5", .uso = 5});
    cls06Regra regras;
    bool r = false;
    // Operations 1 and 2 take the rules marked 0, while 5 takes just its own and leaves the rule
    // marked 0 out.
    QCOMPARE(validar(regras, r, 1), QStringList{"Uso 0"});
    QCOMPARE(validar(regras, r, 2), QStringList{"Uso 0"});
    QCOMPARE(validar(regras, r, 5), QStringList{"Uso 5"});
    QSignalSpy inicio(&regras, &cls06Regra::OnBegin), fim(&regras, &cls06Regra::OnStop);
    // With no rule for the operation, the validation passes and still raises both the begin and
    // the stop signal.
    QCOMPARE(validar(regras, r, 3), QStringList{});
    QVERIFY(r);
    QCOMPARE(inicio.count(), 1);
    QCOMPARE(fim.count(), 1);
  }

  void erroDoServidor() {
    // The table does not exist. The server's error must not escape as an exception: it becomes a
    // false result with OcorreuErro set.
    regra({.desc = "Má", .sql = "SELECT * FROM Nenhuma"});
    cls06Regra regras;
    bool r = true;
    validar(regras, r);
    QVERIFY(!r);
    QVERIFY(regras.OcorreuErro());
    QVERIFY(regras.Mensagem().startsWith("ERRO GRAVE A VALIDAR REGRAS:"));
  }

  void lugaresReservados() {
    QComboBox combo;
    cls06Regra regras;
    regras.PreencherReservados(&combo);
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.itemText(0), QStringLiteral("N/D"));
    QCOMPARE(combo.itemData(0).toInt(), 0);
    QCOMPARE(combo.itemText(1), QStringLiteral("Livre"));
    QVERIFY(!combo.itemData(1).isValid());
    Principal::Aplicacao.setAppID(4);
    regras.PreencherReservados(&combo);
    // Filling the same box again replaces its entries; added to the first two, they would be more
    // than 5. The longer list comes from the application number set just before.
    QCOMPARE(combo.count(), 5);
    QCOMPARE(combo.itemText(3), QStringLiteral("C.Custo"));
  }
};

QX_TEST_MAIN(TstRegras)
#include "tst_regras.moc"
