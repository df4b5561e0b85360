// Connection strings as the program builds them: values kept as written, braces, malformed text,
// and passwords never shown.

#include <QtTest>

#include "QxTest.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Error.h"

using qx::db::ConnectionString;
using qx::db::Error;

// Qt Test runs each check once per data row: parse_data feeds parse and malformed_data feeds
// malformed. QFETCH finds a column by its name, so a column and the variable that fetches it must
// keep the same name and type.
class TestConnectionString : public QObject {
  Q_OBJECT

private slots:
  void parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");   // as written
    QTest::addColumn<QString>("masked");  // what may be shown
    QTest::newRow("master with its blank") << "DSN=VALDRAKONI;SERVER=SRV01;DATABASE=MASTER ;UID=sa;PWD=abc"
                                           << "database" << "MASTER "
                                           << "DSN=VALDRAKONI;SERVER=SRV01;DATABASE=MASTER ;UID=sa;PWD=*****";
    // Inside braces a semicolon or equals sign is plain text and a doubled closing brace stands
    // for one, so {a;b}}c=d} reads as a;b}c=d. FreeTDS needs no braces, so the masked text drops
    // them.
    QTest::newRow("braced password") << "DRIVER={FreeTDS};PWD={a;b}}c=d};UID=x" << "PWD" << "a;b}c=d"
                                     << "DRIVER=FreeTDS;PWD=*****;UID=x";
    QTest::newRow("equals in a value") << "DSN=RORADO;DBQ=/dados/a=b.mdb" << "dbq" << "/dados/a=b.mdb"
                                       << "DSN=RORADO;DBQ=/dados/a=b.mdb";
    // Empty items and the blank after the last semicolon are skipped, not refused as items without
    // an equals sign.
    QTest::newRow("separators around") << ";DSN=X;;UID=u; " << "uid" << "u" << "DSN=X;UID=u";
    QTest::newRow("value that needs braces") << "DSN=X;DATABASE={ Contab;2024}" << "DATABASE" << " Contab;2024"
                                             << "DSN=X;DATABASE={ Contab;2024}";
  }
  void parse() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, masked);
    const ConnectionString cs = ConnectionString::parse(text);
    QCOMPARE(cs.value(key), value);
    QCOMPARE(cs.trimmed(key), value.trimmed());
    QCOMPARE(cs.masked(), masked);
    // Written out and read again, every value comes back unchanged.
    const ConnectionString again = ConnectionString::parse(cs.toString());
    // Comparing the whole item lists also covers the values this row does not look up by key.
    QCOMPARE(again.items(), cs.items());
  }

  void malformed_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("unclosed brace") << "DSN=X;PWD={segredo";
    QTest::newRow("item without equals") << "DSN=X;UID";
    QTest::newRow("empty key") << "DSN=X;=v;PWD=segredo";
    QTest::newRow("text after a brace") << "DSN=X;PWD={a}segredo";
  }
  void malformed() {
    QFETCH(QString, text);
    try {
      ConnectionString::parse(text);
      QFAIL("no error");
    } catch (const Error& e) {
      QCOMPARE(e.Number, long(Error::ConnectionFailed));
      QVERIFY2(e.Description.startsWith(QStringLiteral("Cadeia de ligação inválida")), qPrintable(e.Description));
      // The message may quote the text it refuses, but not the password in it.
      QVERIFY2(!e.Description.contains(QStringLiteral("segredo")), qPrintable(e.Description));
    }
    // Masking has to hide the password even in text that parse refuses.
    QVERIFY(!ConnectionString::mask(text).contains(QStringLiteral("segredo")));
  }
};

QX_TEST_MAIN(TestConnectionString)
#include "tst_connectionstring.moc"
