// The operation log in table InfoBase, on the embedded server.
#include "BaseDados.h"
#include "QxTest.h"
#include "common/Principal.h"
#include "listings/sql/clsControloLog.h"

#include <QRegularExpression>

using basedados::linhas;
using qx::vb::Currency;

// Drives clsControloLog against an embedded server and checks its calls from up to three sides:
// the qint16 result (-1 for success, 0 for failure), the text in Message() and the rows left in
// InfoBase. Before each test init opens a new database, and the connection notes the statements it
// is about to run in executadas. The log is given a plain pointer to that connection, which
// cleanup releases only after the test has ended.
class TstControloLog : public QObject {
  Q_OBJECT

  std::unique_ptr<qx::db::Connection> cn;
  // Goes up with each init and is not reset, so the databases are named Log1, Log2 and so on.
  int numeroBase = 0;
  QStringList executadas;

  // Leaves out DataST and HoraST, which follow the clock, so that whole rows can be compared.
  QStringList registos() {
    return linhas(*cn, "SELECT UserST, LocalST, IdRefST, EstadoST, DescST, ValorST, ObsST FROM InfoBase ORDER BY IdST");
  }

private slots:
  void init() {
    Principal::Repor();
    Principal::UtilizadorActual.setCODIGO(QStringLiteral("ANA"));
    cn = basedados::nova(QStringLiteral("Log%1").arg(++numeroBase));
    executadas.clear();
    cn->WillExecute = [this](const QString& sql) { executadas << sql; };
  }
  void cleanup() { cn.reset(); }

  // The first record on a database without the table creates it; the catalogue's listing log.
  void primeiroRegistoCriaTabela() {
    clsControloLog log;
    log.setAdoCn(cn.get());
    QCOMPARE(log.LogListagem(3, 120, "Vendas d'Ontem", "Mapas/Vendas"), qint16(-1));
    QCOMPARE(log.Status(), qint16(-1));
    QCOMPARE(registos(), QStringList{"ANA|14|120|3|Vendas d´Ontem|1|Mapas/Vendas"});
    const QStringList quando = linhas(*cn, "SELECT DataST, HoraST FROM InfoBase");
    QVERIFY2(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}\\|\\d{2}:\\d{2}$").match(quando.value(0)).hasMatch(), qPrintable(quando.value(0)));

    QCOMPARE(log.LogCliente(2, 55, Currency::FromDouble(2.5), "Cliente", ""), qint16(-1));
    // The amount must reach the SQL with a decimal point; a decimal comma would split 2.5 into two
    // values.
    QVERIFY(executadas.last().contains(", 2.5, "));
    QCOMPARE(registos().size(), 2);
  }

  // A title longer than the description column fails after exactly one retry; the caller goes on.
  void tituloComprido() {
    clsControloLog log;
    log.setAdoCn(cn.get());
    QCOMPARE(log.LogListagem(1, 5, "curto", "M"), qint16(-1));
    executadas.clear();
    const qint16 r = log.LogListagem(1, 5, QString(60, 'x'), "M");
    QCOMPARE(r, qint16(0));
    QVERIFY(log.Message().startsWith("INFO(001):"));
    // One INSERT comes from the first try and one from the retry; the list was emptied after the
    // short title, so its statements do not count.
    QCOMPARE(executadas.filter("INSERT INTO InfoBase").size(), 2);
  }

  void ligacaoFechada() {
    clsControloLog log;
    qx::db::Connection fechada;
    log.setAdoCn(&fechada);
    QCOMPARE(log.LogProduto(1, 1, Currency(0), "", ""), qint16(0));
    QCOMPARE(log.Message(), QStringLiteral("Ligação à Base dados não estabelecida(001)."));
    log.setAdoCn(nullptr);
    QCOMPARE(log.LogProduto(1, 1, Currency(0), "", ""), qint16(0));
  }

  // A table of an older layout (no UserST) cannot be made again: the call fails with the server's text.
  void tabelaAntiga() {
    cn->Execute("CREATE TABLE InfoBase (IdST int, DataST nvarchar(10))");
    clsControloLog log;
    log.setAdoCn(cn.get());
    QCOMPARE(log.LogListagem(1, 5, "T", "M"), qint16(0));
    QVERIFY2(log.Message().startsWith("INFO(001):"), qPrintable(log.Message()));
    // The prefix INFO(001): has exactly 10 characters, so a longer message shows that some text
    // follows it.
    QVERIFY(log.Message().size() > 10);
  }

  void ordensDeProducao() {
    basedados::executar(*cn, {"CREATE TABLE OrdemProducao (IdOrdem int, EstadoOrdem int, TipodestOrdem int, IdEntidade int)",
                              "INSERT INTO OrdemProducao VALUES (31, 1, 2, 900)", "INSERT INTO OrdemProducao VALUES (32, 4, 2, 900)",
                              "INSERT INTO OrdemProducao VALUES (33, 1, 1, 900)"});
    clsControloLog log;
    log.setAdoCn(cn.get());
    // The document's row comes first, then one row per order of entity 900 with TipodestOrdem 2,
    // with EstadoOrdem in EstadoST. Order 33 has type 1 and is left out.
    QCOMPARE(log.LogOrdemProducao(-2, 900, Currency(0), "Doc", ""), qint16(-1));
    QCOMPARE(registos(), (QStringList{"ANA|10|900|-2|Doc|0|", "ANA|-2|31|1|ENVIAR PRODUÇÃO|0|", "ANA|-2|32|4|ENVIAR PRODUÇÃO|0|"}));

    QCOMPARE(log.LogOrdemProducao(-2, 901, Currency(0), "Sem ordens", ""), qint16(0));
    QCOMPARE(log.Message(), QStringLiteral("LOG:Não foram encontradas ordens para o documento"));
    // The document's row stays although the call answered 0, so three rows become four.
    QCOMPARE(registos().size(), 4);
  }

  void especialLevaAVersao() {
    clsControloLog log;
    log.setAdoCn(cn.get());
    QCOMPARE(log.LogEspecial(3, "Actualização", "x"), qint16(-1));
    // Version 2.3.15 would give 20000 + 3000 + 15 = 23015, expected in IdRefST.
    const int versao = clsAplicacao::VersaoMaior * 10000 + clsAplicacao::VersaoMenor * 1000 + clsAplicacao::Revisao;
    QCOMPARE(registos(), QStringList{QStringLiteral("ANA|7|%1|3|Actualização|0|x").arg(versao)});
    QCOMPARE(log.LogPostosTrabalho(70000, 1, Currency(0), "", ""), qint16(0));
    QVERIFY(log.Message().startsWith("INFO(001):"));
  }
};

QX_TEST_MAIN(TstControloLog)
#include "tst_contrololog.moc"
