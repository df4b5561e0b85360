// Several connections on one database at once, as every window of the console opens its own:
// writers in two threads, a reader that goes on reading while another connection writes, and a
// writer that waits for another's transaction (or gives up after its time-out).

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <thread>

#include "EmbeddedFixture.h"
#include "QxTest.h"
#include "platform/db/embedded/EmbeddedBackend.h"

using namespace qx::db;

namespace {

std::unique_ptr<ConnectionBackend> backend(int timeoutSeconds = 15) {
  auto b = embedded::createBackend();
  b->open(ConnectionString::parse(qxtest::connectionString("Partilhada")), {}, {}, timeoutSeconds);
  return b;
}

qint64 run(ConnectionBackend& b, const QString& sql) {
  auto r = b.execute(sql, {}, 30);
  qint64 n = r->recordsAffected();
  QVariantList row;
  while (r->isRowResult() && r->fetch(row)) {
  }
  return n;
}

QVariant first(ConnectionBackend& b, const QString& sql) {
  auto r = b.execute(sql, {}, 30);
  QVariantList row;
  return r->fetch(row) ? row.value(0) : QVariant();
}

} // namespace

class tst_Concurrency : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    qxtest::makeServer();
    embedded::admin::createDatabase(qxtest::kServer, "Partilhada");
    auto b = backend();
    run(*b, "CREATE TABLE W (Id int IDENTITY(1,1) PRIMARY KEY, Quem nvarchar(1), N int)");
    run(*b, "CREATE TABLE L (Id int PRIMARY KEY, Valor int)");
  }

  void twoWritersInTwoThreads() {
    std::atomic<int> failures{0};
    QString firstFailure;
    std::mutex m;
    auto writer = [&](const QString& who) {
      QString step = QStringLiteral("open");
      try {
        auto b = backend();
        for (int i = 0; i < 200; ++i) {
          step = QStringLiteral("insert %1").arg(i);
          run(*b, QString("INSERT INTO W (Quem, N) VALUES ('%1', %2)").arg(who).arg(i));
        }
        for (int i = 0; i < 40; ++i) {
          step = QStringLiteral("transaction %1").arg(i);
          b->beginTrans(1);
          run(*b, QString("INSERT INTO W (Quem, N) VALUES ('%1', -1)").arg(who));
          run(*b, QString("UPDATE W SET N = N + 1000 WHERE Id = %1").arg(b->lastIdentity().toLongLong()));
          b->commitTrans(1);
        }
      } catch (const Error& e) {
        ++failures;
        std::lock_guard<std::mutex> lock(m);
        if (firstFailure.isEmpty()) firstFailure = who + QStringLiteral(", ") + step + QStringLiteral(": ") + e.Description;
      }
    };
    std::thread a(writer, "A"), b(writer, "B");
    a.join();
    b.join();
    QVERIFY2(failures == 0, qPrintable(firstFailure));
    auto check = backend();
    QCOMPARE(first(*check, "SELECT COUNT(*) FROM W").toInt(), 480);
    QCOMPARE(first(*check, "SELECT COUNT(*) FROM W WHERE Quem = 'A' AND N = 999").toInt(), 40);
    QCOMPARE(first(*check, "SELECT COUNT(DISTINCT Id) FROM W").toInt(), 480);
  }

  void readerKeepsItsViewWhileAnotherWrites() {
    auto w = backend();
    run(*w, "DELETE FROM L");
    w->beginTrans(1);
    for (int i = 1; i <= 1000; ++i) run(*w, QString("INSERT INTO L VALUES (%1, 1)").arg(i));
    w->commitTrans(1);
    auto r = backend();
    auto rows = r->execute("SELECT Id, Valor FROM L ORDER BY Id", {}, 30);
    QVariantList row;
    int read = 0, sum = 0;
    for (; read < 10 && rows->fetch(row); ++read) sum += row[1].toInt();
    // meanwhile the other connection changes every row and adds more
    QCOMPARE(run(*w, "UPDATE L SET Valor = 2"), 1000);
    for (int i = 1001; i <= 1100; ++i) run(*w, QString("INSERT INTO L VALUES (%1, 2)").arg(i));
    while (rows->fetch(row)) {
      ++read;
      sum += row[1].toInt();
    }
    // the reader saw the table as it was when its statement began
    QCOMPARE(read, 1000);
    QCOMPARE(sum, 1000);
    QCOMPARE(first(*r, "SELECT SUM(Valor) FROM L").toInt(), 2200);
  }

  void writerWaitsForAnotherTransaction() {
    auto holder = backend();
    holder->beginTrans(1);
    run(*holder, "UPDATE L SET Valor = 3 WHERE Id = 1");
    // a writer with a short time-out gives up with the server's lock time-out
    auto impatient = backend(1);
    QElapsedTimer t;
    t.start();
    try {
      run(*impatient, "UPDATE L SET Valor = 4 WHERE Id = 2");
      QFAIL("the write went through another's transaction");
    } catch (const Error& e) {
      QCOMPARE(e.Number, long(Error::Timeout));
      QCOMPARE(e.NativeError, 1222L);
    }
    QVERIFY(t.elapsed() >= 900);
    // one that waits long enough gets through once the transaction ends
    std::thread release([&] {
      QThread::msleep(300);
      holder->commitTrans(1);
    });
    auto patient = backend(10);
    QCOMPARE(run(*patient, "UPDATE L SET Valor = 4 WHERE Id = 2"), 1);
    release.join();
    QCOMPARE(first(*patient, "SELECT Valor FROM L WHERE Id = 1").toInt(), 3);
  }

  void transactionWaitsForAnotherTransactionsWrite() {
    // the waiting transaction has written nothing yet: it waits for the lock, as outside a
    // transaction, instead of failing at once
    auto holder = backend();
    holder->beginTrans(1);
    run(*holder, "INSERT INTO W (Quem, N) VALUES ('H', 1)");
    auto waiter = backend(10);
    waiter->beginTrans(1);
    QCOMPARE(first(*waiter, "SELECT COUNT(*) FROM W WHERE Quem = 'H'").toInt(), 0);
    std::thread release([&] {
      QThread::msleep(300);
      holder->commitTrans(1);
    });
    QElapsedTimer t;
    t.start();
    qint64 inserted = 0;
    QString failure;
    try {
      inserted = run(*waiter, "INSERT INTO W (Quem, N) VALUES ('E', 1)");
    } catch (const Error& e) {
      failure = e.Description;
    }
    const qint64 waited = t.elapsed();
    release.join();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(inserted, 1);
    QVERIFY(waited >= 200);
    waiter->commitTrans(1);
    QCOMPARE(first(*waiter, "SELECT COUNT(*) FROM W WHERE Quem IN ('H', 'E')").toInt(), 2);
    run(*waiter, "DELETE FROM W WHERE Quem IN ('H', 'E')");
  }

  // Inside a nested level, where the transaction cannot be begun again, the first INSERT still
  // waits for another's write lock: the server's own look at the table (its identity column) reads
  // nothing of the database.
  void insertInANestedLevelWaitsForTheWriteLock() {
    auto holder = backend();
    holder->beginTrans(1);
    run(*holder, "UPDATE L SET Valor = 5 WHERE Id = 1");
    std::thread release([&] {
      QThread::msleep(500);
      holder->commitTrans(1);
    });
    auto waiter = backend(10);
    waiter->beginTrans(1);
    waiter->beginTrans(2);
    try {
      run(*waiter, "INSERT INTO W (Quem, N) VALUES ('C', 1)");
      run(*waiter, "INSERT INTO W VALUES ('C', 2)");
      waiter->commitTrans(2);
      waiter->commitTrans(1);
    } catch (const Error& e) {
      release.join();
      QFAIL(qPrintable(e.Description));
    }
    release.join();
    QCOMPARE(first(*waiter, "SELECT COUNT(*) FROM W WHERE Quem = 'C'").toInt(), 2);
  }
};

QX_TEST_MAIN(tst_Concurrency)
#include "tst_Concurrency.moc"
