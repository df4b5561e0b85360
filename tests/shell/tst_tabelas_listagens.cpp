// The listing tables of a company database: created on request with their columns and defaults
// (read back from the server's catalogue), offered only when missing, a failure reported, and the
// connection strings switched to the chosen database.
#include "QxTest.h"
#include "common/Principal.h"
#include "common/RegistoJanelas.h"
#include "common/TabelasListagens.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"
#include "platform/desktop/DialogHost.h"
#include "platform/vb/Conversions.h"
#include "shell/frmMain.h"
#include "shell/frmSQLLogin.h"

namespace {

// Creation, logins and connections all use this one server name, but the expected connection
// strings below spell it out as QXTABELAS, so renaming it here means editing those literals too.
const QString kServidor = QStringLiteral("QXTABELAS");

// The user and password must match the login created in initTestCase, because the window under
// test connects with whatever this string carries.
QString ligacaoMaster() { return frmSQLLogin::CadeiaLigacao("VALDRAKONI", kServidor, "sa", "s3nha"); }

// Reads through a connection of its own, built by the embedded server's admin helper and not from
// the Principal strings, so a check on the tables does not depend on the strings the test is also
// verifying. Each row becomes one text with its fields joined by a bar: IdConf 1 and NumMapa 0
// give "1|0".
QStringList linhas(const QString& bd, const QString& sql) {
  qx::db::Connection cn;
  cn.Open(qx::db::embedded::admin::connectionString(kServidor, "sa", "s3nha", bd));
  qx::db::Recordset rs;
  rs.Open(sql, cn);
  QStringList out;
  // A statement that leaves no open recordset, or one without rows, yields an empty list.
  while (rs.State() == qx::db::adStateOpen && !rs.Eof()) {
    QStringList c;
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const QVariant v = rs.Value(i);
      // NULL is spelled out so that it cannot be confused with an empty text in the joined row.
      c << (v.isNull() ? QStringLiteral("NULL") : qx::vb::ToText(v));
    }
    out << c.join('|');
    rs.MoveNext();
  }
  return out;
}

// A table that does not exist gives an empty list instead of an error, which is how the Empresa2
// check proves nothing was created. Ordering by position makes the comparisons check column order
// as well. The name goes into the SQL literal unescaped, so it must not contain an apostrophe.
QStringList colunas(const QString& bd, const QString& tabela) {
  return linhas(bd, "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE, COLUMN_DEFAULT "
                    "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = '" + tabela + "' ORDER BY ORDINAL_POSITION");
}

} // namespace

// Qt Test runs the slots in the order declared, and they build on each other:
// createdWithTheirColumns fills Empresa1, and the next three functions need its tables to be
// there. Empresa2 must stay without tables for the refused offer, and Empresa3 is kept for the
// failure midway. Running a later function alone, or reordering them, breaks these assumptions.
class TstTabelasListagens : public QObject {
  Q_OBJECT
  frmMain* m_main = nullptr;
  // Filled by the handler registered in initTestCase and cleared by init, so its size is the
  // number of openings within the current test function.
  QStringList m_catalogos;  // the database of each catalogue opened, as the catalogue sees it

private slots:
  void initTestCase() {
    namespace admin = qx::db::embedded::admin;
    admin::createServer(kServidor);
    admin::createLogin(kServidor, "sa", "s3nha");
    for (const char* bd : {"Empresa1", "Empresa2", "Empresa3", "Empresa4"}) admin::createDatabase(kServidor, bd);
    Principal::Aplicacao.setAppTitulo(clsAplicacao::TituloPrograma());
    m_main = new frmMain;
    // Takes the place of the catalogue window: it records the connection string current at the
    // moment of opening, which shows that the switch of database came first.
    RegistoJanelas::Registar(RegistoJanelas::CatalogoListagens,
                             [this](const RegistoJanelas::Valores&, QWidget*) { m_catalogos << Principal::StrLigacaoBD; });
  }
  void cleanupTestCase() { delete m_main; }
  // GerarTabListagens rewrites both connection strings, so each test function starts again from
  // master with no listing string; otherwise the database chosen by one would carry over into the
  // next.
  void init() {
    Principal::StrLigacao = ligacaoMaster();
    Principal::StrLigacaoBD.clear();
    m_catalogos.clear();
  }

  void createdWithTheirColumns() {
    qx::desktop::ScriptedDialogHost host;
    // The answer has to be queued before the call that asks; with none queued the question counts
    // as answered No, as the Empresa2 case shows.
    host.answerMessage(true);
    m_main->GerarTabListagens("Empresa1", 0);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].message, QString::fromUtf8("Deseja instalar a gestão de listagens nesta base de dados?"));
    QCOMPARE(host.messages[0].kind, 5);
    QCOMPARE(host.messages[0].title, QString("Valdrakoni - Vizoravi do Vivavavivu Lda"));
    QCOMPARE(Principal::StrLigacao, QString("DSN=VALDRAKONI;SERVER=QXTABELAS;DATABASE=Empresa1;UID=sa;PWD=s3nha"));
    QCOMPARE(Principal::StrLigacaoBD, Principal::StrLigacao);
    QCOMPARE(m_catalogos, QStringList{Principal::StrLigacao});  // then the catalogue opens

    // The fields are name, type, length in characters, nullability and default.
    // "NumListagem|int|NULL|NO|(0)" is thus an int without a character length, not nullable,
    // defaulting to 0. The image columns report 2147483647 as their length.
    QCOMPARE(colunas("Empresa1", "Listagens"),
             QStringList({"NumListagem|int|NULL|NO|(0)",
                          "DescListagem|nvarchar|100|YES|NULL",
                          "MenuListagem|smallint|NULL|YES|(0)",
                          "RefListagem|nvarchar|25|YES|NULL",
                          "SubRefListagem|nvarchar|25|YES|NULL",
                          "SQLListagem|nvarchar|4000|YES|NULL",
                          "PermiListagem|nvarchar|10|YES|NULL",
                          "ControloData|nvarchar|10|YES|NULL",
                          "Registo|nvarchar|10|YES|NULL",
                          "ControloUser|nvarchar|10|YES|NULL",
                          "ConfListagem|image|2147483647|YES|NULL",
                          "TodosListagem|smallint|NULL|YES|NULL",
                          "TemListagem|smallint|NULL|YES|NULL",
                          "NomeMenuListagem|nvarchar|50|YES|NULL",
                          "ImpressoraListagem|nvarchar|100|YES|NULL",
                          "FormListagem|int|NULL|YES|(0)",
                          "AlertaListagem|smallint|NULL|YES|(0)",
                          "TipoResListagem|smallint|NULL|YES|(0)",
                          "ResultListagem|int|NULL|YES|(0)",
                          "OperacaoListagem|smallint|NULL|YES|(0)",
                          "FiltroListagem|image|2147483647|YES|NULL",
                          "MsgListagem|nvarchar|250|YES|NULL",
                          "VersaoListagem|nvarchar|10|YES|NULL",
                          "DataListagem|nvarchar|10|YES|NULL"}));
    // IdLayout is not nullable and shows no default, yet the inserts further down leave it out and
    // get 1 and 2: the server numbers it, which this catalogue query does not reveal.
    QCOMPARE(colunas("Empresa1", "Layout"),
             QStringList({"IdLayout|int|NULL|NO|NULL",
                          "IdForm|int|NULL|YES|(0)",
                          "DescLayout|nvarchar|25|YES|NULL",
                          "TxtLayout|image|2147483647|YES|NULL",
                          "CodUsr|nvarchar|10|YES|NULL",
                          "UsoLayout|smallint|NULL|YES|(0)",
                          "PrivLayout|smallint|NULL|YES|(0)",
                          "OffLayout|smallint|NULL|YES|(0)",
                          "FiltroLayout|image|2147483647|YES|NULL"}));
    QCOMPARE(colunas("Empresa1", "UserLista"),
             QStringList({"CodUser|nvarchar|10|YES|NULL", "NumListagem|int|NULL|YES|NULL",
                          "ControloData|nvarchar|10|YES|NULL", "ControloUser|nvarchar|10|YES|NULL",
                          "Registo|nvarchar|10|YES|NULL"}));
    QCOMPARE(colunas("Empresa1", "ConfigBase"), QStringList({"IdConf|int|NULL|YES|NULL", "NumMapa|int|NULL|YES|NULL"}));
    // Creating ConfigBase also inserts its single starting row.
    QCOMPARE(linhas("Empresa1", "SELECT IdConf, NumMapa FROM ConfigBase"), QStringList({"1|0"}));

    // The defaults and the numbering work as the listing code expects them.
    qx::db::Connection cn;
    cn.Open(Principal::StrLigacao);
    cn.Execute("INSERT INTO Listagens (DescListagem) VALUES ('Vendas')");
    cn.Execute("INSERT INTO Layout (DescLayout) VALUES ('A')");
    cn.Execute("INSERT INTO Layout (DescLayout) VALUES ('B')");
    cn.Close();
    // Only DescListagem was given, so NumListagem and MenuListagem take their default 0, while
    // TemListagem has no default and stays NULL.
    QCOMPARE(linhas("Empresa1", "SELECT NumListagem, MenuListagem, TemListagem FROM Listagens"), QStringList({"0|0|NULL"}));
    QCOMPARE(linhas("Empresa1", "SELECT IdLayout, IdForm FROM Layout ORDER BY IdLayout"), QStringList({"1|0", "2|0"}));
  }

  void existingTablesAreReportedNotRecreated() {
    qx::desktop::ScriptedDialogHost host;
    host.answerMessage(true);
    m_main->GerarTabListagens("Empresa1", 2);
    QStringList textos;
    for (const auto& m : host.messages) textos << m.message;
    // Comparing the whole list checks the order of the reports and that nothing else was said.
    QCOMPARE(textos, QStringList({QString::fromUtf8("Deseja instalar a gestão de listagens nesta base de dados?"),
                                  QString::fromUtf8("Tabela [Listagens] já existe na base de dados"),
                                  QString::fromUtf8("Tabela [Layout] já existe na base de dados"),
                                  QString::fromUtf8("Tabela [UsersLista] já existe na base de dados"),
                                  QString::fromUtf8("Tabela [ConfigBase] já existe na base de dados")}));
    // Still one row: the second run did not insert the starting row again.
    QCOMPARE(linhas("Empresa1", "SELECT COUNT(*) FROM ConfigBase"), QStringList({"1"}));
  }

  void theOfferComesOnlyWhenTablesAreMissing() {
    qx::desktop::ScriptedDialogHost host;
    // Empresa1 holds all four tables here just as in the earlier call with 2, yet that call asked
    // and this one goes straight to the catalogue, so the offer follows the number passed in.
    m_main->GerarTabListagens("Empresa1", 4);
    QVERIFY(host.messages.isEmpty());
    QCOMPARE(Principal::StrLigacaoBD, QString("DSN=VALDRAKONI;SERVER=QXTABELAS;DATABASE=Empresa1;UID=sa;PWD=s3nha"));
    QCOMPARE(m_catalogos.size(), 1);

    // Answered No: nothing is created, the strings stay switched, no catalogue.
    m_main->GerarTabListagens("Empresa2", 0);
    // The host is shared by the whole function, so the counts are cumulative: this one message is
    // the question for Empresa2.
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(m_catalogos.size(), 1);
    QVERIFY(colunas("Empresa2", "Listagens").isEmpty());
    QVERIFY(Principal::StrLigacao.contains("DATABASE=Empresa2"));

    // A blank name changes nothing.
    const QString antes = Principal::StrLigacao;
    m_main->GerarTabListagens("   ", 0);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(Principal::StrLigacao, antes);
  }

  // Until the catalogue is part of the program, opening it says so rather than doing nothing.
  void theCatalogueNotYetThereSaysSo() {
    qx::desktop::ScriptedDialogHost host;
    RegistoJanelas::Remover(RegistoJanelas::CatalogoListagens);
    m_main->GerarTabListagens("Empresa1", 4);
    QCOMPARE(host.messages.size(), 1);
    QVERIFY(host.messages[0].plain);
    QCOMPARE(host.messages[0].message, QString::fromUtf8("A gestão de listagens ainda não está disponível nesta versão."));
    QCOMPARE(host.messages[0].kind, 1);
    // The registration outlives the test function and init does not renew it, so it is put back
    // here.
    RegistoJanelas::Registar(RegistoJanelas::CatalogoListagens,
                             [this](const RegistoJanelas::Valores&, QWidget*) { m_catalogos << Principal::StrLigacaoBD; });
  }

  void aFailureIsReported() {
    qx::desktop::ScriptedDialogHost host;
    // A database that does not exist.
    host.answerMessage(true);
    m_main->GerarTabListagens("NaoExiste", 0);
    // The question still comes first, even for a missing database; the failure is the second
    // message.
    QCOMPARE(host.messages.size(), 2);
    QVERIFY(host.messages[1].plain);
    QCOMPARE(host.messages[1].message, QString::fromUtf8("Base de dados em Uso ou não existe."));
    QCOMPARE(host.messages[1].title, QString("Valdrakoni - Lumivaris v2019.1.01"));  // the main window's caption
    QCOMPARE(host.messages[1].kind, 1);

    // A statement that fails midway: a ConfigBase of another shape is in the way; the tables
    // created before it stay.
    Principal::StrLigacao = ligacaoMaster();
    {
      qx::db::Connection cn;
      cn.Open(qx::db::embedded::admin::connectionString(kServidor, "sa", "s3nha", "Empresa3"));
      cn.Execute("CREATE TABLE ConfigBase (Outra int)");
    }
    host.answerMessage(true);
    m_main->GerarTabListagens("Empresa3", 0);
    QCOMPARE(host.messages.last().message, QString::fromUtf8("Base de dados em Uso ou não existe."));
    QCOMPARE(colunas("Empresa3", "UserLista").size(), 5);
    // The table in the way keeps its own single column, so it was neither dropped nor altered.
    QCOMPARE(colunas("Empresa3", "ConfigBase"), QStringList({"Outra|int|NULL|YES|NULL"}));
  }

  void oneDefinitionForTheListingCode() {
    // The listing code reads the same definition the shell creates from.
    const TabelasListagens::Tabela& l = TabelasListagens::Listagens();
    QCOMPARE(l.colunas.size(), 24);
    // Written in lower case on purpose: the lookup finds VersaoListagem whatever the case.
    QCOMPARE(l.coluna("versaolistagem")->tamanho(), 10);
    QCOMPARE(l.coluna("SQLListagem")->tamanho(), 4000);
    QCOMPARE(TabelasListagens::UserLista().colunas.size(), 5);
    QCOMPARE(TabelasListagens::CriarTabelaSQL(TabelasListagens::ConfigBase()),
             QString("CREATE TABLE [ConfigBase]( [IdConf] int NULL, [NumMapa] int NULL)"));
    // The default constraint is named from the table and the column, DF_Listagens_NumListagem.
    QVERIFY(TabelasListagens::CriarTabelaSQL(l).contains(
        "[NumListagem] int NOT NULL CONSTRAINT [DF_Listagens_NumListagem] DEFAULT (0)"));
  }
};

// The generated main empties the embedded servers' folder before the tests run, so initTestCase
// can create the server and databases afresh each time.
QX_TEST_MAIN(TstTabelasListagens)
#include "tst_tabelas_listagens.moc"
