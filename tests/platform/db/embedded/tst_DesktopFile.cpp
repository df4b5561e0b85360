// Desktop database files (the data source "RORADO" with DBQ=<path>): an SQLite file opened
// directly, spoken to in the desktop engine's words.

#include <QFile>

#include "EmbeddedFixture.h"
#include "QxTest.h"
#include "platform/db/AdoTypes.h"

using namespace qx::db;

namespace {

// Opens SQLite files through a connection string that names a path instead of a server, login and
// password, and checks the answers against what a desktop database would give. The tests make a
// zero-length file, open it, create and fill a table with SQL, then read values and column types
// back through a Recordset. They share the scratch folder: refusals() opens Pacote.mdb without
// making it, so emptyFileIsANewDatabase() has to run first, as it does in declaration order.
QString desktop(const QString& path) { return "DSN=RORADO;DBQ=" + path; }

} // namespace

class tst_DesktopFile : public QObject {
  Q_OBJECT

private slots:
  void emptyFileIsANewDatabase() {
    const QString path = qxtest::scratchPath("Pacote.mdb");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The file has zero bytes here, which SQLite takes as an empty database; closing it first
    // leaves nothing of the test's own holding it.
    Connection cn;
    cn.Open(desktop(path));
    cn.Execute("CREATE TABLE InfoBase (  IdST AutoIncrement, DataST Text(10) NULL, UserST Text(10) NULL, HoraST Text(10) NULL,"
               " LocalST Short NULL, IdRefST Integer NULL, DescST Text(50) NULL, EstadoST Short NULL , ValorST Currency NULL ,"
               " ObsST Text(250) NULL ) ");
    cn.Execute("INSERT INTO InfoBase (DataST, UserST, LocalST, ValorST) VALUES ('2024-05-01', 'ANA', 1, 2.5)");
    cn.Execute("INSERT INTO InfoBase (DataST, UserST, LocalST, ValorST) VALUES ('2024-05-02', 'RUI', 2, 3)");
    // MID counts from 1, so MID('2024-05-01', 6, 2) starts at the sixth character and gives the
    // month, 05.
    QCOMPARE(qxtest::rows(cn, "SELECT IdST, UserST & '-' & DataST, MID(DataST, 6, 2) FROM InfoBase ORDER BY IdST"),
             (QStringList{"1|ANA-2024-05-01|05", "2|RUI-2024-05-02|05"}));
    QCOMPARE(cn.backend().lastIdentity().toInt(), 2);
    // '&' takes a missing value as empty, '+' does not
    QCOMPARE(qxtest::rows(cn, "SELECT ObsST & 'x', ObsST + 'x' FROM InfoBase WHERE IdST = 1"), QStringList{"x|NULL"});
    QCOMPARE(qxtest::rows(cn, "SELECT TOP 1 UserST FROM InfoBase ORDER BY IdST DESC"), QStringList{"RUI"});
    Recordset rs;
    rs.Open("SELECT * FROM InfoBase", cn, adOpenKeyset, adLockOptimistic);
    // An exact match, not a bit test: the AutoIncrement column must carry neither the updatable
    // nor the nullable flag.
    QCOMPARE(rs.Fields("IdST").Attributes(), long(adFldFixed));
    QCOMPARE(rs.Fields("DataST").Type(), int(adVarWChar));
    QCOMPARE(rs.Fields("DataST").DefinedSize(), qint64(10));
    QCOMPARE(rs.Fields("LocalST").Type(), int(adSmallInt));
    QCOMPARE(rs.Fields("IdRefST").Type(), int(adInteger));
    QCOMPARE(rs.Fields("ValorST").Type(), int(adCurrency));
  }

  void tableCopyWords() {
    const QString path = qxtest::scratchPath("Exporta.mdb");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    Connection cn;
    cn.Open(desktop(path));
    cn.Execute("CREATE TABLE [Copia] ( [a] SHORT , [b] INTEGER , [c] DOUBLE , [e] CURRENCY , [f] BYTE , [i] DATE ,"
               " [j] TEXT (50) NULL, [m] MEMO , [k] OLEOBJECT ) ");
    cn.Execute("INSERT INTO [Copia] ([a], [b], [c], [e], [f], [i], [j], [m]) VALUES ( 1, 2, 1.5, 2.25, 7, CDATE('2024-01-02'), '0123', '0456' )");
    // A literal between # signs is read month first: 05/31/2024 is 31 May, as checked after
    // MoveNext.
    cn.Execute("INSERT INTO [Copia] ([a], [i], [j]) VALUES ( 2, #05/31/2024#, 'x' )");
    Recordset rs;
    rs.Open("SELECT * FROM [Copia] ORDER BY [a]", cn, adOpenStatic);
    // In the column order of the CREATE TABLE, since the loop asks for fields by position: SHORT
    // for [a], down to OLEOBJECT for [k].
    const int types[] = {adSmallInt, adInteger, adDouble, adCurrency, adUnsignedTinyInt, adDBTimeStamp, adVarWChar, adLongVarWChar, adLongVarBinary};
    for (int i = 0; i < 9; ++i) QCOMPARE(rs.Fields(i).Type(), types[i]);
    QCOMPARE(rs.Value("i").toDateTime().date(), QDate(2024, 1, 2));
    // texts stay texts, leading zeros and all
    QCOMPARE(rs.Value("j").toString(), QString("0123"));
    QCOMPARE(rs.Value("m").toString(), QString("0456"));
    rs.MoveNext();
    QCOMPARE(rs.Value("i").toDateTime().date(), QDate(2024, 5, 31));
    rs.Close();
    // -1 means that no row count applies, as opposed to 0 for a statement that matched nothing.
    QCOMPARE(cn.Execute("DROP TABLE [Copia]"), -1L);
  }

  void refusals() {
    Connection cn;
    try {
      cn.Open(desktop(qxtest::scratchPath("nao-existe.mdb")));
      // QFAIL records the failure and returns from the test; it does not throw an Error, so the
      // catch below cannot hide it.
      QFAIL("a missing file opened");
    } catch (const Error& e) {
      QVERIFY(e.Description.startsWith("Could not find file"));
    }
    const QString text = qxtest::scratchPath("texto.mdb");
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Standard Jet DB, or anything else that is not an SQLite database file at all, written here");
    f.close();
    try {
      cn.Open(desktop(text));
      QFAIL("a file of another format opened");
    } catch (const Error& e) {
      QVERIFY(e.Description.startsWith("Unrecognized database format"));
    }
    const QString path = qxtest::scratchPath("Pacote.mdb");
    // The same Connection goes on to open a good file, so two failed opens must leave it usable.
    cn.Open(desktop(path));
    // Three ways of reaching beyond the one open file: switching database, naming a table in
    // another one, and running a server procedure.
    for (const char* sql : {"USE master", "SELECT * FROM outra..InfoBase", "EXEC sp_detach_db 'x'"}) {
      try {
        cn.Execute(QString::fromLatin1(sql));
        QFAIL(sql);
      } catch (const Error& e) {
        QVERIFY2(e.Description.contains("não é suportado"), qPrintable(e.Description));
      }
    }
  }
};

QX_TEST_MAIN(tst_DesktopFile)
#include "tst_DesktopFile.moc"
