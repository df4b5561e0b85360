// Table and column helpers and the working year's accounting switches, against the embedded server.
#include "QxTest.h"
#include "common/Cls2004Ano.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/embedded/Admin.h"

using namespace QX2004RotinasBase;
namespace admin = qx::db::embedded::admin;

namespace {
const QString kServer = QStringLiteral("QXCOMUM");

// Flattens a whole result into one comparable string: cells joined by "|", records by ";", and
// database nulls spelt NULL so they differ from empty text. An empty result gives "".
QString rows(qx::db::Connection& cn, const QString& sql) {
  QStringList out;
  auto rs = cn.ExecuteRecordset(sql);
  while (!rs->Eof()) {
    QStringList cells;
    for (int i = 0; i < rs->FieldCount(); ++i) cells << (rs->Fields(i).IsNull() ? "NULL" : rs->Value(i).toString());
    out << cells.join('|');
    rs->MoveNext();
  }
  return out.join(';');
}
} // namespace

// The test methods share one connection and one database and run in the order they are declared.
// That order matters: apagarTabela checks the table Clientes that existeCampo created, and
// yearSwitches needs SNCCTB to be absent when it starts.
class TestTabelasBD : public QObject {
  Q_OBJECT
  std::unique_ptr<qx::db::Connection> m_cn;

private slots:
  // Server, login and database must exist, in that order, before the connection string built from
  // them can be opened.
  void initTestCase() {
    admin::createServer(kServer);
    admin::createLogin(kServer, "sa", "Segredo1");
    admin::createDatabase(kServer, "Dados2024");
    m_cn = std::make_unique<qx::db::Connection>();
    m_cn->Open(admin::connectionString(kServer, "sa", "Segredo1", "Dados2024"));
  }
  void cleanupTestCase() { m_cn.reset(); }

  void existeCampo() {
    // Inside brackets a doubled "]" stands for one, so the last column is named a]b and the table
    // below Tabela]X.
    m_cn->Execute("CREATE TABLE Clientes (Codigo int, [Nome Cliente] nvarchar(50), [a]]b] int)");
    m_cn->Execute("CREATE TABLE [Tabela]]X] (ID int)");
    struct Row { const char* campo; const char* tabela; bool existe; };
    const Row rows[] = {
        {"Codigo", "Clientes", true},
        {"codigo", "clientes", true},
        {"Nome Cliente", "Clientes", true},       // a plain name with a blank is bracketed
        {"[Nome Cliente]", "Clientes", true},     // already bracketed: as given
        {"a]b", "Clientes", true},                // "]" doubled
        {"ID", "Tabela]X", true},
        {"Codigo", "[Dados2024]..Clientes", true},  // qualified: each part bracketed
        {"Codigo", "dbo.Clientes", true},
        {"Codigo", "Dados2024.dbo.Clientes", true},
        {"Codigo", "[Clientes", false},             // no name: refused, nothing run
        {"Morada", "Clientes", false},
        {"Codigo", "NaoExiste", false},
        {"Codigo FROM Clientes; DROP TABLE Clientes --", "Clientes", false},
    };
    // The field name is passed as the failure message, so a failing row can be told from the
    // others; the loop stops at the first failure.
    for (const Row& r : rows) QVERIFY2(ExisteCampo(r.campo, r.tabela, *m_cn) == r.existe, r.campo);
    QVERIFY(ExisteCampo("Codigo", "Clientes", *m_cn));  // the last row dropped nothing
  }

  void apagarTabela() {
    m_cn->Execute("CREATE TABLE Z_Trabalho (ID int)");
    m_cn->Execute("CREATE TABLE [Z Com Espaco] (ID int)");
    m_cn->Execute("CREATE TABLE Z_Qualificada (ID int)");
    QVERIFY(ApagarTabela("Z_Trabalho", *m_cn));
    QVERIFY(!ExisteCampo("ID", "Z_Trabalho", *m_cn));
    QVERIFY(!ApagarTabela("Z_Trabalho", *m_cn));  // gone: False, nothing said
    QVERIFY(ApagarTabela("Z Com Espaco", *m_cn));
    QVERIFY(ApagarTabela("[Dados2024]..Z_Qualificada", *m_cn));
    QVERIFY(!ExisteCampo("ID", "Z_Qualificada", *m_cn));
    m_cn->Execute("CREATE TABLE Z_Esquema (ID int)");
    QVERIFY(ApagarTabela("dbo.Z_Esquema", *m_cn));
    QVERIFY(!ExisteCampo("ID", "Z_Esquema", *m_cn));
    m_cn->Execute("CREATE TABLE Sobrevive (ID int)");
    // A name that smuggles in a second statement must be refused whole: neither the table before
    // the semicolon nor the one after it may go, as the next two checks show.
    QVERIFY(!ApagarTabela("Sobrevive; DROP TABLE Clientes", *m_cn));
    QVERIFY(ExisteCampo("ID", "Sobrevive", *m_cn));
    QVERIFY(ExisteCampo("Codigo", "Clientes", *m_cn));
  }

  void yearSwitches() {
    Cls2004Ano a;
    a.LoadValoresAno(*m_cn);  // no table: the defaults stay
    QVERIFY(a.Abertura());
    QVERIFY(a.Movimento());
    QVERIFY(!a.PlanoSNC());
    // Abertura and PlanoSNC are set to the opposite of their defaults, so a value read back later
    // cannot be mistaken for a default that was never stored.
    a.setAbertura(false);
    a.setPlanoSNC(true);
    a.setMovimento(true);
    a.SaveValoresAno(*m_cn);  // creates the table, inserts 1,0,1,1, then writes the switches
    QCOMPARE(rows(*m_cn, "SELECT ID, Plano, Movimento, Abertura FROM SNCCTB"), QString("1|1|1|0"));
    // A fresh object starts with the defaults, so what it reports after loading must have come
    // from the table.
    Cls2004Ano b;
    b.LoadValoresAno(*m_cn);
    QVERIFY(!b.Abertura());
    QVERIFY(b.PlanoSNC());
    QVERIFY(b.Movimento());
    b.setMovimento(false);
    b.SaveValoresAno(*m_cn);  // the table exists: only the row changes
    // The result has no ";", which shows that the second save updated the one record and did not
    // insert another.
    QCOMPARE(rows(*m_cn, "SELECT ID, Plano, Movimento, Abertura FROM SNCCTB"), QString("1|1|0|0"));
  }
};

QX_TEST_MAIN(TestTabelasBD)
#include "tst_tabelas_bd.moc"
