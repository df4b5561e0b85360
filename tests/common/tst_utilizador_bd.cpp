// The current user's database methods through the real ODBC driver manager with the SQLite driver:
// the margins saved to Users, the rights of UsersEmp loaded and checked.
#include <QFile>

#include "QxTest.h"
#include "common/Principal.h"
#include "common/cls2004Criptar.h"
#include "common/cls2004UserGab.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/DialogHost.h"

namespace {

QString database(const QString& name) {
  const QString file = qxtest::scratchPath(name + ".db");
  // Any file left by an earlier run is removed. SQLite creates the file on opening, so the
  // returned connection string leads to an empty database.
  QFile::remove(file);
  return QStringLiteral("DRIVER=%1;Database=%2").arg(QStringLiteral(QX_SQLITE3_ODBC_DRIVER), file);
}

// A UsersEmp record as the business applications write it.
QString validacao(const QString& permissoes, long user, long empresa) {
  cls2004Criptar c;
  // The check text takes two passes: the rights are encrypted to obtain their security code, and
  // that code is then encrypted under a second key. The code must be read before the second pass,
  // because the same object is reused.
  c.DoEncrypta(permissoes, cls2004UserGab::ChavePermissoes(user, empresa));
  const QString codigo = c.CodigoSeguranca();
  c.DoEncrypta(codigo, cls2004UserGab::ChaveValidacao(user, empresa));
  return c.Texto();
}

} // namespace

class TestUtilizadorBD : public QObject {
  Q_OBJECT
  QString m_permissoes = QString("1010") + QString(496, '0');

private slots:
  // Runs before every test method, so each one starts from rebuilt tables, and a connection string
  // changed by one method does not reach the next.
  void init() {
    Principal::Repor();
    Principal::StrLigacaoBD = database("empresa");
    qx::db::Connection cn;
    cn.Open(Principal::StrLigacaoBD);
    cn.Execute("CREATE TABLE Users (CodUsr TEXT, MarginLeft REAL, MarginRight REAL, MarginTop REAL, MarginBottom REAL)");
    cn.Execute("INSERT INTO Users VALUES ('ana', 0, 0, 0, 0)");
    cn.Execute("INSERT INTO Users VALUES ('rui', 0, 0, 0, 0)");
    cn.Execute("CREATE TABLE UsersEmp (IdEmp INTEGER, IdUsr INTEGER, PermiUsr TEXT, ValidaUsr TEXT)");
    // The columns are company then user (3, 7), while validacao takes user then company (7, 3).
    // Swapping them would build the check text for a different pair.
    cn.Execute("INSERT INTO UsersEmp VALUES (3, 7, ?, ?)", {m_permissoes, validacao(m_permissoes, 7, 3)});
    // Company 0 holds the user's fallback record, with all 500 rights on so that it cannot be
    // confused with company 3's.
    cn.Execute("INSERT INTO UsersEmp VALUES (0, 7, ?, ?)", {QString(500, '1'), validacao(QString(500, '1'), 7, 0)});
    // A record whose check text belongs to other rights.
    cn.Execute("INSERT INTO UsersEmp VALUES (4, 7, ?, ?)", {m_permissoes, validacao(QString(500, '1'), 7, 4)});
    cn.Close();
  }

  void saveMargins() {
    qx::desktop::ScriptedDialogHost host;
    cls2004UserGab u;
    u.setCODIGO("ana");
    u.setLeftMargin(12.5f);
    u.setRightMargin(0.1f);
    u.SaveConfigUsr();
    QVERIFY(host.errors.isEmpty());
    qx::db::Connection cn;
    cn.Open(Principal::StrLigacaoBD);
    qx::db::Recordset rs;
    rs.Open("SELECT MarginLeft, MarginRight, MarginTop FROM Users ORDER BY CodUsr", cn);
    QCOMPARE(rs.Value(0).toDouble(), 12.5);
    // 0.1f widened to double is about 0.1000000015, too far from 0.1 for QCOMPARE. The margin must
    // therefore be stored by its short decimal value, not by plain widening.
    QCOMPARE(rs.Value(1).toDouble(), 0.1);
    // The top margin was never set here, so the constructor's 560 is what gets saved.
    QCOMPARE(rs.Value(2).toDouble(), 560.0);
    rs.MoveNext();
    QCOMPARE(rs.Value(0).toDouble(), 0.0);  // only the user's own row
  }

  void saveMarginsFailure() {
    qx::desktop::ScriptedDialogHost host;
    // This database has no Users table, so the update fails. The failure is reported once through
    // the dialog host, not thrown, and the margin in memory is kept.
    Principal::StrLigacaoBD = database("vazia");
    cls2004UserGab u;
    u.setLeftMargin(100);
    u.SaveConfigUsr();
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors.at(0).message, QString("FALHA AO ACTUALIZAR UTILIZADORES"));
    QCOMPARE(u.LeftMargin(), 100.f);
  }

  void loadRights() {
    QCOMPARE(cls2004UserGab::ChaveValidacao(7, 3), QString("73QX"));
    QCOMPARE(cls2004UserGab::ChavePermissoes(7, 3), QString("7USR3"));
    qx::desktop::ScriptedDialogHost host;
    cls2004UserGab u;
    u.setUserID(7);
    QVERIFY(u.LoadAutorizacoes(3));
    QCOMPARE(u.Accoes(), m_permissoes);
    // The rights text starts with "1010", so actions 0 and 2 are granted and 1 is not.
    QVERIFY(u.Autoriza(0));
    QVERIFY(!u.Autoriza(1));
    QVERIFY(u.Autoriza(2));
    // A record that fails its check leaves no right.
    QVERIFY(!u.LoadAutorizacoes(4));
    // The rights loaded for company 3 are wiped, not kept, and the failed check shows no error
    // message.
    QCOMPARE(u.Accoes(), QString(500, '0'));
    QVERIFY(host.errors.isEmpty());
  }

  void allCompaniesFallBackToCompanyZero() {
    cls2004UserGab u;
    u.setUserID(7);
    QVERIFY(!u.LoadAutorizacoes(5));  // no record and not for all companies: nothing changes
    QCOMPARE(u.Accoes(), QString(500, '0'));
    u.setTodasEmp(true);
    // Company 5 has no record, so the one for company 0 is used. Its check text was built with
    // company 0, so it has to be verified with that number and not with 5.
    QVERIFY(u.LoadAutorizacoes(5));
    QCOMPARE(u.Accoes(), QString(500, '1'));
  }

  void supervisorAndFailures() {
    qx::desktop::ScriptedDialogHost host;
    Principal::StrLigacaoBD = database("sem-tabelas");
    cls2004UserGab u;
    u.setSupervisor(true);
    // The database has no tables, so any attempt to read would fail and be reported; the empty
    // error list shows that a supervisor is answered first.
    QVERIFY(u.LoadAutorizacoes(3));  // nothing is read
    QVERIFY(host.errors.isEmpty());
    u.setSupervisor(false);
    // The same call without the supervisor flag does reach the missing table, returns false and
    // reports one error.
    QVERIFY(!u.LoadAutorizacoes(3));
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors.at(0).message, QString("FALHA NO ACESSO ÀS TABELAS BASE"));
  }
};

QX_TEST_MAIN(TestUtilizadorBD)
#include "tst_utilizador_bd.moc"
