/*
 * Checks the global state held in Principal, the fixed configuration values and the words that
 * differ between the Access and SQL Server dialects. Principal's objects are shared by the whole
 * process, so the tests that write its values call Repor to return to the start values. The
 * dialect object follows a similar pattern on its own instance: Iniciar fills in the words for one
 * engine and discards what was set before. The last test fixes the clock to find out when date
 * values are taken, and then releases it.
 */
#include "QxTest.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/vb/RuntimeError.h"

// The program-wide values, the application identity, the configuration constants and the SQL
// dialect words.
class TstEstadoPrograma : public QObject {
  Q_OBJECT
private slots:
  void startValuesAndRepor() {
    Principal::Repor();
    QCOMPARE(Principal::TempoLigacao, 240);
    QCOMPARE(Principal::TempoComando, 240);
    QCOMPARE(Principal::TempoListagens, 120);
    QCOMPARE(Principal::TipoMail, 0);
    QVERIFY(Principal::CoresEcra);
    QVERIFY(!Principal::ImpressoraFixa);
    QCOMPARE(Principal::DataHoje, QDate::currentDate());

    // Dirties values of several kinds, plain variables, object fields and the issue date, so the
    // second Repor has something to undo in each.
    Principal::StrLigacao = "DSN=X";
    Principal::TempoListagens = 45;
    Principal::Aplicacao.setAppID(11);
    Principal::Aplicacao.setEmpresaNome("Empresa");
    Principal::ConfigListagens.setPvp1("PVP1");
    QX2004RotinasBase::DataEmissao(1, QDate(2026, 5, 1));
    Principal::Repor();
    QCOMPARE(Principal::StrLigacao, QString());
    QCOMPARE(Principal::TempoListagens, 120);
    QCOMPARE(int(Principal::Aplicacao.AppID()), 0);
    QCOMPARE(Principal::Aplicacao.EmpresaNome(), QString());
    QCOMPARE(Principal::ConfigListagens.Pvp1(), QString());
    // VB's zero date, which stands here for no date set.
    QCOMPARE(QX2004RotinasBase::DataEmissao(0), QDate(1899, 12, 30));
  }

  void applicationIdentity() {
    Principal::Repor();
    clsAplicacao& app = Principal::Aplicacao;
    // The title stays empty until it is set; TituloPrograma is static and does not fill it in.
    QCOMPARE(app.AppTitulo(), QString());
    QCOMPARE(clsAplicacao::TituloPrograma(), QString("Valdrakoni - Lumivaris v2019.1.01"));
    app.setAppID(11);
    app.setAppTitulo(clsAplicacao::TituloPrograma());
    QCOMPARE(app.AppIDInterna(), 11);
    // AppNome has no setter call here: it follows the title, as AppEmpresa and its neighbours
    // follow the setEmpresa calls.
    QCOMPARE(app.AppNome(), app.AppTitulo());
    app.setEmpresaNome("Nome");
    app.setEmpresaLocalidade("Lisboa");
    app.setEmpresaTelefones("210 000 000");
    QCOMPARE(app.AppEmpresa(), QString("Nome"));
    QCOMPARE(app.AppEmpLocal(), QString("Lisboa"));
    QCOMPARE(app.AppEmpTelefone(), QString("210 000 000"));
    QCOMPARE(app.MoedaSigla(), QString::fromUtf8("€"));
    // An empty symbol is not taken over, so amounts keep a currency sign.
    app.setMoedaSigla("");
    QCOMPARE(app.MoedaSigla(), QString::fromUtf8("€"));
    // One object under both names.
    QCOMPARE(&Principal::DadosEmpresa, &Principal::Aplicacao);
    QCOMPARE(Principal::DadosEmpresa.AppEmpresa(), QString("Nome"));
    // Checked first because the next line dereferences it. Engine 2 is SQL Server, as in
    // dialectWords_data.
    QVERIFY(app.Motor());
    QCOMPARE(app.Motor()->SQLTypeEngine(), 2);
    Principal::Repor();
  }

  void configurationConstants() {
    const clsConfig& c = Principal::Configuracao;
    QCOMPARE(c.VendasFormato(), QString("#,##0.00"));
    QCOMPARE(c.PvpFormato(), QString("#,##0.00"));
    QCOMPARE(c.PrFinFormato(), QString("#,##0.00"));
    QCOMPARE(c.QuantidadeFormato(), QString("#,##0.000"));
    QCOMPARE(c.PesoFormato(), QString("#,##0.000"));
    QCOMPARE(c.PercentagemFormato(), QString("###.00"));
    QCOMPARE(c.TopMargin(), 566.0f);
    QCOMPARE(c.LeftMargin(), 566.0f);
    QCOMPARE(int(c.PeriodoDias()), 30);
    QVERIFY(c.EmailSMTP().isEmpty() && c.EmailNome().isEmpty() && c.EmailLogin().isEmpty() && c.EmailSenha().isEmpty());
    QCOMPARE(c.ParametroBig(7), QString());
    QCOMPARE(c.DirImagens(), qEnvironmentVariable("QX_PROGRAM_DIR"));
    // The setter has no effect on what is read back: the attachments folder remains the program
    // folder. c refers to this same object, so the read below would show a change.
    Principal::Configuracao.setPathFileAnexos("/elsewhere");
    QCOMPARE(c.PathFileAnexos(), qEnvironmentVariable("QX_PROGRAM_DIR"));
  }

  void dialectWords_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("engine");
    // The order has to match the list built in dialectWords, because the two are compared as whole
    // lists. Blanks count too, as in the joining operators and in "SmallInt ".
    QTest::addColumn<QStringList>("words");  // Juntar, Meio, PrimaryKey, TypeDouble, TypeInteger, TypeLong, TypeText
    const QStringList sqlServer{" + ", "SUBSTRING", "Int Identity(1,1)", "Money", "SmallInt ", "Int", "nvarchar"};
    QTest::newRow("Access") << 1 << 1 << QStringList{" & ", "MID", "AutoIncrement", "Currency", "Short", "Integer", "Text"};
    QTest::newRow("SQL Server") << 2 << 2 << sqlServer;
    // Kinds 0 and 4 end up as engine 2, with the same words as kind 2.
    QTest::newRow("0 is SQL Server") << 0 << 2 << sqlServer;
    QTest::newRow("4 is SQL Server") << 4 << 2 << sqlServer;
  }
  void dialectWords() {
    QFETCH(int, kind);
    QFETCH(int, engine);
    QFETCH(QStringList, words);
    cls2004MotorSQL m;
    // Set before Iniciar so that the empty Disco at the end shows it being cleared.
    m.setDisco("x");
    m.Iniciar(kind);
    QCOMPARE(m.SQLTypeEngine(), engine);
    QCOMPARE(QStringList({m.Juntar(), m.Meio(), m.PrimaryKey(), m.TypeDouble(), m.TypeInteger(), m.TypeLong(), m.TypeText()}), words);
    QCOMPARE(m.Disco(), QString());
  }

  void dialectSetterHoldsUntilIniciar() {
    cls2004MotorSQL m;
    // Before Iniciar there is no dialect: the engine is 0 and the words are empty.
    QCOMPARE(m.SQLTypeEngine(), 0);
    QCOMPARE(m.TypeText(), QString());
    m.Iniciar(2);
    m.setTypeText("varchar");
    QCOMPARE(m.TypeText(), QString("varchar"));
    m.Iniciar(2);
    QCOMPARE(m.TypeText(), QString("nvarchar"));
  }

  void listingPlaceholderValues() {
    // The object is built one second before the month ends and read after the clock has moved to
    // April. A month read late would give 4.
    qx::vb::SetNowForTests(QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)));
    cls2004ListaCfg cfg;
    qx::vb::SetNowForTests(QDateTime(QDate(2024, 4, 1), QTime(0, 0, 1)));
    QCOMPARE(cfg.AnoActual(), QString("2024"));
    QCOMPARE(cfg.MesActual(), QString("3"));  // taken once, no leading zero
    // The fixed time is global and would otherwise carry on into later code.
    qx::vb::ClearNowForTests();
    cfg.setProdutoSt(5, "P5");
    QCOMPARE(cfg.ProdutoSt(5), QString("P5"));
    QCOMPARE(cfg.ClienteSt(0), QString());
    bool raised = false;
    // Indexes 0 and 5 are accepted above, and 6 must raise VB's subscript error and not return an
    // empty text.
    try { cfg.ClienteSt(6); } catch (const qx::vb::RuntimeError& e) { raised = e.Number == qx::vb::ErrSubscript; }
    QVERIFY(raised);
  }
};

QX_TEST_MAIN(TstEstadoPrograma)
#include "tst_estado_programa.moc"
