// A statement prepared once and run row after row (a record set's INSERT of the rows it adds) must
// give what the same text run as a statement gives, whatever changes between two rows: errors and
// their texts, the identity read back, IDENTITY_INSERT, the table dropped or changed by this
// connection or by another one, transactions rolled back; and the values it binds are kept as
// binding them always kept them.
//
// Each case runs on twin databases: the statement as a plain text on one, prepared on the other,
// the same steps on both; every step's outcome and the tables they leave must be the same.

#include <sqlite3.h>

#include <QFile>
#include <functional>

#include "EmbeddedFixture.h"
#include "QxTest.h"
#include "platform/db/embedded/Values.h"

using namespace qx::db;

namespace {

// The outcome of a step: the count, or the whole error; then the identity read back.
QString outcome(Connection& cn, const std::function<long()>& run) {
  QString r;
  try {
    r = QString::number(run());
  } catch (const Error& e) {
    r = QStringLiteral("erro %1/%2/%3: %4").arg(e.Number).arg(e.NativeError).arg(e.SqlState, e.Description);
  }
  const QVariant id = cn.lastIdentity();
  return r + QStringLiteral(" id ") + (id.isValid() ? id.toString() : QStringLiteral("NULL"));
}

// The twin connections: `plain` runs the text each time, `prepared` its prepared form.
struct Twins {
  std::unique_ptr<Connection> plain, prepared;
  std::unique_ptr<Connection> otherPlain, otherPrepared;  // another user of each database

  Twins() {
    static int made = 0;
    ++made;
    const QString a = QStringLiteral("Texto%1").arg(made), b = QStringLiteral("Preparado%1").arg(made);
    qx::db::embedded::admin::createDatabase(qxtest::kServer, a);
    qx::db::embedded::admin::createDatabase(qxtest::kServer, b);
    plain = qxtest::connect(a);
    prepared = qxtest::connect(b);
    otherPlain = qxtest::connect(a);
    otherPrepared = qxtest::connect(b);
  }
  // A statement run on both databases by the twins (or by the other users).
  void both(const QString& sql, bool others = false) {
    (others ? otherPlain : plain)->Execute(sql);
    (others ? otherPrepared : prepared)->Execute(sql);
  }
  void begin() { plain->BeginTrans(), prepared->BeginTrans(); }
  void commit() { plain->CommitTrans(), prepared->CommitTrans(); }
  void rollback() { plain->RollbackTrans(), prepared->RollbackTrans(); }
  QStringList table(bool preparedSide, const QString& sql) { return qxtest::rows(*(preparedSide ? prepared : plain), sql); }
};

// One INSERT of the twins: run as text and prepared, with the same values.
struct Insert {
  Twins& t;
  QString sql;
  std::unique_ptr<PreparedStatement> handle;
  Insert(Twins& twins, const QString& text) : t(twins), sql(text), handle(twins.prepared->prepare(text)) {}
  // The outcomes of both runs, for QCOMPARE(run.second, run.first).
  std::pair<QString, QString> run(const QVariantList& values) {
    const QString a = outcome(*t.plain, [&] { return t.plain->runCount(sql, values); });
    const QString b = outcome(*t.prepared, [&] { return t.prepared->runCount(handle.get(), sql, values); });
    return {a, b};
  }
};

#define SAME(run, expected)                                     \
  do {                                                          \
    const auto r_ = (run);                                      \
    QCOMPARE(r_.second, r_.first);                              \
    QVERIFY2(r_.first.startsWith(expected), qPrintable(r_.first)); \
  } while (false)

const QDateTime kDay(QDate(2024, 2, 29), QTime(8, 30, 15, 123), Qt::UTC);

} // namespace

class tst_PreparedRuns : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { qxtest::makeServer(); }

  // A row the table refuses fails with the statement's own error, and the next rows go on, in a
  // transaction or not.
  void errorsThenTheNextRow_data() {
    QTest::addColumn<QVariantList>("bad");
    QTest::newRow("duplicate key") << QVariantList{1, QStringLiteral("b"), 2, kDay};
    QTest::newRow("null key") << QVariantList{QVariant(QMetaType::fromType<int>()), QStringLiteral("b"), 2, kDay};
    QTest::newRow("text too long") << QVariantList{50, QStringLiteral("abcdefghijklmnop"), 2, kDay};
    QTest::newRow("smallint range") << QVariantList{51, QStringLiteral("b"), 40000, kDay};
    QTest::newRow("date range") << QVariantList{52, QStringLiteral("b"), 2, QDateTime(QDate(1700, 1, 1), QTime(0, 0), Qt::UTC)};
  }
  void errorsThenTheNextRow() {
    QFETCH(QVariantList, bad);
    Twins t;
    t.both(QStringLiteral("CREATE TABLE T (Id int NOT NULL PRIMARY KEY, Nome nvarchar(10), Pequeno smallint, Quando datetime)"));
    Insert ins(t, QStringLiteral("INSERT INTO T (Id, Nome, Pequeno, Quando) VALUES (?, ?, ?, ?)"));
    SAME(ins.run({1, QStringLiteral("a"), 1, kDay}), "1 ");
    SAME(ins.run(bad), "erro");
    SAME(ins.run({2, QStringLiteral("c"), 3, kDay}), "1 ");
    t.begin();
    SAME(ins.run({3, QStringLiteral("d"), 4, QVariant()}), "1 ");
    SAME(ins.run(bad), "erro");
    SAME(ins.run({4, QStringLiteral("e"), 5, kDay.addDays(1)}), "1 ");
    t.commit();
    const QString all = QStringLiteral("SELECT Id, Nome, Pequeno, CONVERT(varchar(30), Quando, 121) FROM T ORDER BY Id");
    QCOMPARE(t.table(true, all), t.table(false, all));
    QCOMPARE(t.table(true, all).size(), 4);
  }

  // The identity generated is read back after every row, and IDENTITY_INSERT turned on and off
  // between rows decides whether an explicit value is taken.
  void identityInsertToggled() {
    Twins t;
    t.both(QStringLiteral("CREATE TABLE T (Id int IDENTITY(1,1) PRIMARY KEY, Nome nvarchar(10))"));
    Insert explicitId(t, QStringLiteral("INSERT INTO T (Id, Nome) VALUES (?, ?)"));
    Insert generated(t, QStringLiteral("INSERT INTO T (Nome) VALUES (?)"));
    SAME(generated.run({QStringLiteral("a")}), "1 id 1");
    SAME(generated.run({QStringLiteral("b")}), "1 id 2");
    SAME(explicitId.run({10, QStringLiteral("c")}), "erro");
    t.both(QStringLiteral("SET IDENTITY_INSERT T ON"));
    SAME(explicitId.run({10, QStringLiteral("c")}), "1 id 10");
    SAME(explicitId.run({11, QStringLiteral("d")}), "1 id 11");
    SAME(explicitId.run({11, QStringLiteral("d")}), "erro");
    t.both(QStringLiteral("SET IDENTITY_INSERT T OFF"));
    SAME(explicitId.run({12, QStringLiteral("e")}), "erro");
    SAME(generated.run({QStringLiteral("f")}), "1 id 12");
    t.begin();
    SAME(generated.run({QStringLiteral("g")}), "1 id 13");
    t.both(QStringLiteral("SET IDENTITY_INSERT T ON"));
    SAME(explicitId.run({20, QStringLiteral("h")}), "1 id 20");
    t.both(QStringLiteral("SET IDENTITY_INSERT T OFF"));
    SAME(explicitId.run({21, QStringLiteral("i")}), "erro");
    SAME(generated.run({QStringLiteral("j")}), "1 id 21");
    t.commit();
    const QString all = QStringLiteral("SELECT Id, Nome FROM T ORDER BY Id");
    QCOMPARE(t.table(true, all), t.table(false, all));
  }

  // The table dropped, made again with other columns (an identity, a shorter text, a default),
  // changed, or gone, between two rows: by this connection or by another one.
  void schemaChangedBetweenRows_data() {
    QTest::addColumn<bool>("others");
    QTest::newRow("this connection") << false;
    QTest::newRow("another connection") << true;
  }
  void schemaChangedBetweenRows() {
    QFETCH(bool, others);
    Twins t;
    t.both(QStringLiteral("CREATE TABLE T (Id int, Nome nvarchar(10))"));
    Insert ins(t, QStringLiteral("INSERT INTO T (Id, Nome) VALUES (?, ?)"));
    SAME(ins.run({1, QStringLiteral("abcd")}), "1 id NULL");
    SAME(ins.run({2, QStringLiteral("abcd")}), "1 id NULL");
    t.both(QStringLiteral("DROP TABLE T"), others);
    t.both(QStringLiteral("CREATE TABLE T (Id int IDENTITY(1,1), Nome nvarchar(3), Extra int DEFAULT 5)"), others);
    SAME(ins.run({5, QStringLiteral("abcd")}), "erro");
    t.both(QStringLiteral("SET IDENTITY_INSERT T ON"));
    SAME(ins.run({5, QStringLiteral("abcd")}), "erro");
    SAME(ins.run({6, QStringLiteral("ab")}), "1 id 6");
    t.both(QStringLiteral("SET IDENTITY_INSERT T OFF"));
    t.both(QStringLiteral("ALTER TABLE T ADD Outra nvarchar(5) DEFAULT 'x'"), others);
    SAME(ins.run({7, QStringLiteral("ab")}), "erro");
    t.both(QStringLiteral("SET IDENTITY_INSERT T ON"));
    SAME(ins.run({7, QStringLiteral("ab")}), "1 id 7");
    const QString all = QStringLiteral("SELECT * FROM T ORDER BY Id");
    QCOMPARE(t.table(true, all), t.table(false, all));
    QCOMPARE(t.table(true, all).size(), 2);
    QCOMPARE(t.table(true, all).last(), QStringLiteral("7|ab|5|x"));
    t.both(QStringLiteral("DROP TABLE T"), others);
    SAME(ins.run({8, QStringLiteral("ab")}), "erro");
  }

  // The table made again inside a savepoint that is then rolled back: the rows that follow go to
  // the table as it was.
  void schemaChangeRolledBack() {
    Twins t;
    t.both(QStringLiteral("CREATE TABLE T (Id int, Nome nvarchar(10))"));
    Insert ins(t, QStringLiteral("INSERT INTO T (Id, Nome) VALUES (?, ?)"));
    t.begin();
    SAME(ins.run({1, QStringLiteral("a")}), "1 id NULL");
    t.begin();
    t.both(QStringLiteral("DROP TABLE T"));
    t.both(QStringLiteral("CREATE TABLE T (Id int IDENTITY(1,1), Nome nvarchar(10))"));
    t.both(QStringLiteral("SET IDENTITY_INSERT T ON"));
    SAME(ins.run({5, QStringLiteral("b")}), "1 id 5");
    SAME(ins.run({6, QStringLiteral("c")}), "1 id 6");
    t.rollback();
    SAME(ins.run({7, QStringLiteral("d")}), "1 id NULL");
    SAME(ins.run({8, QStringLiteral("e")}), "1 id NULL");
    t.commit();
    const QString all = QStringLiteral("SELECT * FROM T ORDER BY Id");
    QCOMPARE(t.table(true, all), t.table(false, all));
    QCOMPARE(t.table(true, all), (QStringList{"1|a", "7|d", "8|e"}));
  }

  // Rows added in a transaction rolled back are gone, in a savepoint rolled back too, and the
  // identities that follow are the server's; a connection closed in the middle of a transaction
  // leaves nothing, and its prepared statement only fails afterwards.
  void rolledBackRowsLeaveNothing() {
    Twins t;
    t.both(QStringLiteral("CREATE TABLE T (Id int IDENTITY(1,1) PRIMARY KEY, Nome nvarchar(10))"));
    Insert ins(t, QStringLiteral("INSERT INTO T (Nome) VALUES (?)"));
    const QString all = QStringLiteral("SELECT Id, Nome FROM T ORDER BY Id");
    t.begin();
    SAME(ins.run({QStringLiteral("a")}), "1 id 1");
    SAME(ins.run({QStringLiteral("b")}), "1 id 2");
    t.rollback();
    QCOMPARE(t.table(true, all), QStringList());
    QCOMPARE(t.table(false, all), QStringList());
    t.begin();
    SAME(ins.run({QStringLiteral("c")}), "1 ");
    t.begin();
    SAME(ins.run({QStringLiteral("d")}), "1 ");
    t.rollback();
    SAME(ins.run({QStringLiteral("e")}), "1 ");
    t.commit();
    QCOMPARE(t.table(true, all), t.table(false, all));
    QCOMPARE(t.table(true, all).size(), 2);

    t.prepared->BeginTrans();
    QCOMPARE(t.prepared->runCount(ins.handle.get(), ins.sql, {QStringLiteral("f")}), 1L);
    const QString database = t.prepared->DefaultDatabase();
    t.prepared->Close();
    t.prepared->Open(qxtest::connectionString(database));
    QCOMPARE(qxtest::rows(*t.prepared, all).size(), 2);
    bool failed = false;
    try {
      t.prepared->runCount(ins.handle.get(), ins.sql, {QStringLiteral("g")});
    } catch (const Error& e) {
      failed = e.Number == Error::NotOpen;
    }
    QVERIFY(failed);
    QCOMPARE(qxtest::rows(*t.prepared, all).size(), 2);
  }

  // Texts and dates are stored as binding them as UTF-16 and as the server's date text stored
  // them: a character beyond the basic plane, a lone surrogate, an empty text, a long one.
  void valuesKeptAsBound() {
    const QString path = qxtest::scratchPath(QStringLiteral("Valores.mdb"));
    QFile::remove(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QList<QVariant> values = {
        QStringLiteral("Olá € \U0001D11E fim"),
        QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00),
        QStringLiteral(""),
        QString(600, QChar(0x00E7)),
        kDay,
        QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC),
    };
    {
      Connection cn;
      cn.Open(QStringLiteral("DSN=RORADO;DBQ=") + path);
      cn.Execute(QStringLiteral("CREATE TABLE T (Id INTEGER, Texto MEMO, Quando DATE)"));
      Recordset rs;
      rs.Open(QStringLiteral("SELECT TOP 1 * FROM T"), cn, adOpenKeyset, adLockOptimistic);
      for (int i = 0; i < values.size(); ++i) {
        rs.AddNew();
        rs.Fields(0).setValue(i);
        rs.Fields(values[i].typeId() == QMetaType::QDateTime ? 2 : 1).setValue(values[i]);
        rs.Update();
      }
    }
    // the bytes SQLite keeps, read once the server has let the file go
    sqlite3* memory = nullptr;
    sqlite3_open(":memory:", &memory);
    sqlite3* file = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &file, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(file, "SELECT coalesce(Texto, Quando), typeof(coalesce(Texto, Quando)) FROM T WHERE Id = ?", -1, &read, nullptr);
    sqlite3_stmt* echo = nullptr;
    sqlite3_prepare_v2(memory, "SELECT ?, typeof(?1)", -1, &echo, nullptr);
    for (int i = 0; i < values.size(); ++i) {
      sqlite3_bind_int(read, 1, i);
      QCOMPARE(sqlite3_step(read), SQLITE_ROW);
      const QByteArray stored(static_cast<const char*>(sqlite3_column_blob(read, 0)), sqlite3_column_bytes(read, 0));
      const QByteArray type(reinterpret_cast<const char*>(sqlite3_column_text(read, 1)));
      QByteArray expected, expectedType = "text";
      if (values[i].typeId() == QMetaType::QDateTime) {
        expected = qx::db::embedded::canonicalDateTime(values[i].toDateTime()).toUtf8();
      } else {
        const QString s = values[i].toString();
        sqlite3_bind_text16(echo, 1, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(echo), SQLITE_ROW);
        expected = QByteArray(static_cast<const char*>(sqlite3_column_blob(echo, 0)), sqlite3_column_bytes(echo, 0));
        expectedType = reinterpret_cast<const char*>(sqlite3_column_text(echo, 1));
        sqlite3_reset(echo);
      }
      QCOMPARE(type, expectedType);
      QCOMPARE(stored, expected);
      sqlite3_reset(read);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(echo);
    sqlite3_close(file);
    sqlite3_close(memory);
  }
};

QX_TEST_MAIN(tst_PreparedRuns)
#include "tst_PreparedRuns.moc"
