/*
 * Checks the helpers that build SQL text, read numbers and dates typed by users, and edit
 * connection strings. Failures are expected as RuntimeError numbers, which raised() turns into
 * plain values that can be compared. Connection strings are written by one helper and read back by
 * another and by the data layer, so quoting must agree among the three. There is no init() here: a
 * test that changes the default locale, the clock or the stored issue date puts it back itself.
 */
#include "QxTest.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/ConnectionString.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/RuntimeError.h"

#include <functional>

using namespace QX2004RotinasBase;
using qx::vb::Currency;

namespace {
// Returns 0 when f throws nothing, so a missing error shows up as a failed comparison. Exceptions
// of other types pass through.
long raised(const std::function<void()>& f) {
  try { f(); } catch (const qx::vb::RuntimeError& e) { return e.Number; }
  return 0;
}
// Built from its code point, so the value does not depend on the encoding of the source.
const QString acute = QString(QChar(0x00B4));
}

class TstRotinasBaseSql : public QObject {
  Q_OBJECT
private slots:
  // An apostrophe is replaced by an acute accent and not doubled. A modifiable string is changed
  // in place along with the returned literal, so a caller who goes on using it needs ReporAspas. A
  // const string stays as it was.
  void quotingRewritesTheCallersText() {
    QString name = "O'Neil";
    QCOMPARE(FormatarTextoSQL(name), "'O" + acute + "Neil'");
    QCOMPARE(name, "O" + acute + "Neil");
    QCOMPARE(ReporAspas(name), QString("O'Neil"));
    QCOMPARE(name, QString("O'Neil"));
    QCOMPARE(FormatarTextoSQL(QString()), QString("''"));
    // Nothing else is escaped.
    QCOMPARE(FormatarTextoSQL(QString("a\\b%[c]\n")), QString("'a\\b%[c]\n'"));
    const QString constant = "it's";
    QCOMPARE(FormatarTextoSQL(constant), "'it" + acute + "s'");
    QCOMPARE(constant, QString("it's"));
  }

  void quotingCutFirst() {
    const QString text = QString::fromUtf8("d'Ávila");
    // The cut comes before the quoting: two characters of the text are d and the apostrophe, which
    // then becomes the accent. The limit counts neither the surrounding quotes nor anything added
    // later.
    QCOMPARE(FormatarTextoSQLMax(text, 2), "'d" + acute + "'");
    QCOMPARE(text, QString::fromUtf8("d'Ávila"));
    QCOMPARE(FormatarTextoSQLMax(text, 0), QString("''"));
    QCOMPARE(raised([&] { FormatarTextoSQLMax(text, -1); }), long(qx::vb::ErrInvalidCall));
  }

  // Here the apostrophe is doubled, which keeps the exact name, as a file path needs. In the
  // second case the doubled quote keeps the rest of the text inside one literal.
  void serverAdministrationQuoting() {
    QCOMPARE(FormatarUnicodeSQL("C:\\Dados\\O'Neil.mdf"), QString("N'C:\\Dados\\O''Neil.mdf'"));
    QCOMPARE(FormatarUnicodeSQL("x' ; DROP DATABASE y --"), QString("N'x'' ; DROP DATABASE y --'"));
    QCOMPARE(FormatarUnicodeSQL(""), QString("N''"));
  }

  void identifiers_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");  // empty: refused
    QTest::newRow("plain") << "Vendas" << "[Vendas]";
    QTest::newRow("blanks") << "Minha Tabela" << "[Minha Tabela]";
    // A closing bracket is doubled so that it cannot end the identifier early.
    QTest::newRow("closing bracket doubled") << "a]b" << "[a]]b]";
    QTest::newRow("break-out attempt") << "x]; DROP TABLE y; --" << "[x]]; DROP TABLE y; --]";
    QTest::newRow("already bracketed") << "[Vendas 2020]" << "[Vendas 2020]";
    QTest::newRow("bracketed with doubled bracket") << "[a]]b]" << "[a]]b]";
    QTest::newRow("schema and table") << "dbo.Clientes" << "[dbo].[Clientes]";
    // An empty part is accepted in the middle, where it leaves the schema to the server. An empty
    // first or last part is refused, and so are more than four parts.
    QTest::newRow("qualified with brackets") << "[Dados]..Listagens" << "[Dados]..[Listagens]";
    QTest::newRow("qualified plain") << "Dados..Listagens" << "[Dados]..[Listagens]";
    QTest::newRow("schema and bracketed table") << "dbo.[Minha Tabela]" << "[dbo].[Minha Tabela]";
    // Dots inside brackets belong to the name, so splitting has to follow the brackets.
    QTest::newRow("dot inside brackets") << "[a.b].T" << "[a.b].[T]";
    QTest::newRow("four parts") << "S.Db.dbo.T" << "[S].[Db].[dbo].[T]";
    QTest::newRow("unsafe plain part") << "[Dados]..x;y" << "[Dados]..[x;y]";
    QTest::newRow("text after a bracket") << "[a]b" << "";
    QTest::newRow("open bracket") << "[abc" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("empty last part") << "dbo." << "";
    QTest::newRow("empty first part") << ".T" << "";
    QTest::newRow("five parts") << "a.b.c.d.e" << "";
  }
  void identifiers() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // An empty expected value marks a name that must raise ErrInvalidCall, since a valid result
    // has at least its brackets.
    if (expected.isEmpty()) {
      QCOMPARE(raised([&] { IdentificadorSQL(name); }), long(qx::vb::ErrInvalidCall));
      return;
    }
    QCOMPARE(IdentificadorSQL(name), expected);
  }

  void dateLiterals() {
    const QDateTime dt(QDate(2026, 12, 14), QTime(22, 54, 49));
    QCOMPARE(FormatarDataSQL(dt), QString("'2026-12-14'"));
    QCOMPARE(FormatarDataSQL(QDate(2026, 1, 2)), QString("'2026-01-02'"));
    QCOMPARE(FormatarDataHoraSQL(dt), QString("'2026-12-14 22:54:49'"));
    QCOMPARE(FormatarDataHoraSQL(QDateTime(QDate(2026, 1, 2), QTime(7, 5, 3))), QString("'2026-01-02 07:05:03'"));
  }

  // TextoParaValor treats the first comma as a decimal point and stops at a second point:
  // "1.234,56" reads as 1.234, raw 12340. The local version takes the point as a thousands
  // separator and gets 1234.56, but for the same reason reads "2.5" as 25.
  void numbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("valor");       // TextoParaValor, ten-thousandths
    QTest::addColumn<qint64>("valorLocal");  // TextoParaValorLocal (Portuguese locale)
    QTest::newRow("decimal comma") << "1234,56" << qint64(12345600) << qint64(12345600);
    QTest::newRow("thousands point") << "1.234,56" << qint64(12340) << qint64(12345600);
    QTest::newRow("blank groups") << "12 345,6" << qint64(123456000) << qint64(123456000);
    QTest::newRow("negative") << "-3,5" << qint64(-35000) << qint64(-35000);
    QTest::newRow("not a number") << "abc" << qint64(0) << qint64(0);
    QTest::newRow("point decimal") << "2.5" << qint64(25000) << qint64(250000);
    // 0.00005 is half of the smallest Currency step, 0.0001, and goes to the even neighbour 0.
    QTest::newRow("five decimals round to even") << "0,00005" << qint64(0) << qint64(0);
    QTest::newRow("out of range") << "1e20" << qint64(-1) << qint64(0);
  }
  void numbers() {
    QFETCH(QString, text);
    QFETCH(qint64, valor);
    QFETCH(qint64, valorLocal);
    // -1 in the valor column stands for an expected overflow and not for an amount. The local
    // version gives 0 for the same text.
    if (valor == -1) QCOMPARE(raised([&] { TextoParaValor(text); }), long(qx::vb::ErrOverflow));
    else QCOMPARE(TextoParaValor(text).Raw(), valor);
    QCOMPARE(TextoParaValorLocal(text).Raw(), valorLocal);
  }

  void englishLocaleSeparators() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The result is kept and the locale restored before the comparison, because a failing QCOMPARE
    // returns at once and would leave the English locale to later tests.
    const qint64 v = TextoParaValorLocal("1,234.56").Raw();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    QCOMPARE(v, qint64(12345600));
  }

  void commaToPoint() {
    // The first comma alone is replaced.
    QCOMPARE(VirgulaParaPonto("1,2,3"), QString("1.2,3"));
    QCOMPARE(VirgulaParaPonto("12"), QString("12"));
  }

  void dates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("year first") << "2024-12-31" << QDate(2024, 12, 31);
    QTest::newRow("day first") << "31-12-2024" << QDate(2024, 12, 31);
    // Parts that are too large carry over: 30 February 2024 is one day past the 29th and becomes 1
    // March. In the next row month 13 becomes January of the following year.
    QTest::newRow("impossible day rolls over") << "2024-02-30" << QDate(2024, 3, 1);
    QTest::newRow("month 13 rolls over") << "01-13-2024" << QDate(2025, 1, 1);
    QTest::newRow("two-digit year window") << "0029-02-03" << QDate(2029, 2, 3);
    // Without a leading year the first number is the day, whatever the separator.
    QTest::newRow("slashes read by position") << "05/06/2024" << QDate(2024, 6, 5);
  }
  void dates() {
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(TextoParaData(text), expected);
  }

  void blankDateIsTodayAndBadDatesRaise() {
    // The clock is fixed so that "today" cannot change between the call and the comparison.
    qx::vb::SetNowForTests(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    QCOMPARE(TextoParaData("   "), QDate(2026, 12, 14));
    QCOMPARE(TextoParaData(""), QDate(2026, 12, 14));
    qx::vb::ClearNowForTests();
    // The year 1e10 is read as a number too large for its type, hence the overflow. In the next
    // case the parts fit, but 99 months carry the date past the year 9999.
    QCOMPARE(raised([] { TextoParaData("1e10-01-01"); }), long(qx::vb::ErrOverflow));
    QCOMPARE(raised([] { TextoParaData("99-99-9999"); }), long(qx::vb::ErrInvalidCall));
  }

  // The DATABASE value is replaced where it stands, and the other pairs keep their text and order.
  // If the key is absent it is added at the end, without doubling a final semicolon. An empty or
  // blank connection gives an empty string, so no connection is made up from a database name.
  void changeDatabase_data() {
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("expected");
    QTest::newRow("replaced") << "DSN=X;SERVER=S;DATABASE=MASTER ;UID=u;PWD=p" << "Vendas"
                              << "DSN=X;SERVER=S;DATABASE=Vendas;UID=u;PWD=p";
    QTest::newRow("appended") << "DSN=X;SERVER=S" << "B" << "DSN=X;SERVER=S;DATABASE=B";
    QTest::newRow("appended after ;") << "DSN=X;SERVER=S; " << "B" << "DSN=X;SERVER=S;DATABASE=B";
    QTest::newRow("key in any case, at the end") << "dsn=x;database=a" << "B" << "dsn=x;DATABASE=B";
    QTest::newRow("empty") << "" << "B" << "";
    QTest::newRow("blank") << "   " << "B" << "";
    // Unbraced, the name "x;UID=sa" would end at the semicolon and add a login of its own.
    QTest::newRow("name with ; is braced") << "DSN=X;DATABASE=a;UID=u" << "x;UID=sa"
                                            << "DSN=X;DATABASE={x;UID=sa};UID=u";
    QTest::newRow("braced value skipped whole") << "DSN=X;PWD={p;DATABASE=z};DATABASE=a;UID=u" << "B"
                                                << "DSN=X;PWD={p;DATABASE=z};DATABASE=B;UID=u";
    QTest::newRow("braced database replaced whole") << "DSN=X;DATABASE={a;b};UID=u" << "C" << "DSN=X;DATABASE=C;UID=u";
    QTest::newRow("name starting with a brace is braced") << "DSN=X;DATABASE=a;UID=u;PWD=p" << "{Loja"
                                                          << "DSN=X;DATABASE={{Loja};UID=u;PWD=p";
    // The value is {Emp}. Its closing brace is doubled and the whole is wrapped, which makes two
    // opening braces and three closing ones.
    QTest::newRow("closing brace doubled") << "DSN=X;DATABASE=a;UID=u" << "{Emp}" << "DSN=X;DATABASE={{Emp}}};UID=u";
    // A key counts at the start of a pair. A search for the bare text "DATABASE=" would hit the
    // password.
    QTest::newRow("key text inside a value is no key") << "DSN=X;PWD=aDATABASE=b;DATABASE=c" << "D"
                                                       << "DSN=X;PWD=aDATABASE=b;DATABASE=D";
  }
  void changeDatabase() {
    QFETCH(QString, connection);
    QFETCH(QString, database);
    QFETCH(QString, expected);
    QCOMPARE(MudarBaseDadosLigacao(connection, database), expected);
  }

  void readConnection() {
    // Starting from "x" shows that values absent from the string are emptied and not left over
    // from an earlier call.
    QString ds = "x", server = "x", db = "x", user = "x", pwd = "x";
    QVERIFY(LerLigacao("DSN=X;SERVER=S;DATABASE=MASTER ;UID=sa", ds, server, db, user, pwd));
    QCOMPARE(server, QString("S"));
    QCOMPARE(db, QString("MASTER "));
    QCOMPARE(user, QString("sa"));
    QCOMPARE(pwd, QString(""));
    // DSN does not fill the data source, which is read from the key "Data Source" as in the next
    // string.
    QCOMPARE(ds, QString(""));
    QVERIFY(LerLigacao("Provider=MSDataShape.1;Data Source=VALDRAKONI;server=PC01;pwd={a;b}}c};database=Vendas",
                       ds, server, db, user, pwd));
    QCOMPARE(ds, QString("VALDRAKONI"));
    QCOMPARE(server, QString("PC01"));
    QCOMPARE(pwd, QString("a;b}c"));
    QCOMPARE(db, QString("Vendas"));
    // A name written by MudarBaseDadosLigacao reads back as it was given.
    QVERIFY(LerLigacao(MudarBaseDadosLigacao("DSN=X;DATABASE=a", "Dados;2020"), ds, server, db, user, pwd));
    QCOMPARE(db, QString("Dados;2020"));
  }

  // Names and passwords holding "{", "}" and ";": switching the database (twice, as the tree and
  // then a window do) keeps every value, read back alike by LerLigacao and by the data layer.
  void switchedDatabaseReadsBack_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("password");
    // Six names and five passwords make 30 rows, each mixing a brace, semicolon or leading blank
    // in the name with a plain or awkward password.
    for (const char* bd : {"{Loja", "Loja}", "{Emp}", "a;b", "}{", " x"})
      for (const char* pwd : {"p", "{p", "p}", "a;b}c", "{x;y}"})
        QTest::addRow("%s | %s", bd, pwd) << QString::fromLatin1(bd) << QString::fromLatin1(pwd);
  }
  void switchedDatabaseReadsBack() {
    QFETCH(QString, database);
    QFETCH(QString, password);
    using qx::db::ConnectionString;
    const QString start = "DSN=QXDEMO;SERVER=S;DATABASE=MASTER ;UID=sa;PWD=" + ConnectionString::quoteValue(password);
    const QString once = MudarBaseDadosLigacao(start, database);
    // The second switch starts from the result of the first, so it must step over the braces
    // written there. For "{Loja" it finds DATABASE={{Loja} and has to replace it up to its real
    // end.
    const QString twice = MudarBaseDadosLigacao(once, "Vendas");
    for (const auto& [s, expectedDb] : {std::pair{once, database}, std::pair{twice, QString("Vendas")}}) {
      QString ds, server, db, user, pwd;
      QVERIFY(LerLigacao(s, ds, server, db, user, pwd));
      QCOMPARE(db, expectedDb);
      QCOMPARE(user, QString("sa"));
      QCOMPARE(pwd, password);
      const ConnectionString parsed = ConnectionString::parse(s);
      QCOMPARE(parsed.value("DATABASE"), expectedDb);
      QCOMPARE(parsed.value("UID"), QString("sa"));
      QCOMPARE(parsed.value("PWD"), password);
      // Masking must leave a string that still parses, with the whole password replaced, even if
      // it held a semicolon or a brace.
      QCOMPARE(ConnectionString::parse(ConnectionString::mask(s)).value("PWD"), QString("*****"));
    }
  }

  // The password changes when the login matches, regardless of case, and a PWD key exists. Another
  // user's string, or one without a password, comes back as it was. The new value is braced where
  // needed: n}1 is written {n}}1}.
  void passwordOfTheLoginReplaced() {
    QCOMPARE(MudarSenhaLigacao("DSN=X;DATABASE={{Loja};UID=SA;PWD={a;b};X=1", "sa", "n}1"),
             QString("DSN=X;DATABASE={{Loja};UID=SA;PWD={n}}1};X=1"));
    QCOMPARE(MudarSenhaLigacao("DSN=X;UID=ana;PWD=a", "sa", "n"), QString("DSN=X;UID=ana;PWD=a"));
    QCOMPARE(MudarSenhaLigacao("DSN=X;UID=sa", "sa", "n"), QString("DSN=X;UID=sa"));
    QCOMPARE(MudarSenhaLigacao("", "sa", "n"), QString());
  }

  // DataEmissao keeps its date between calls. A first argument of 0 just reads, so the date passed
  // along with it in the third check is ignored. The last call hands the zero date, 1899-12-30,
  // back, because the stored value outlives the test.
  void issueDateIsKept() {
    QCOMPARE(DataEmissao(0), QDate(1899, 12, 30));
    QCOMPARE(DataEmissao(-1, QDate(2026, 5, 1)), QDate(2026, 5, 1));
    QCOMPARE(DataEmissao(0, QDate(2000, 1, 1)), QDate(2026, 5, 1));
    DataEmissao(1, qx::vb::ZeroDate());
  }

  // Element n stands at position n + 2, counted from 1, and negative numbers give the first: with
  // {Zero,Um,Dois}, 0 is "Um" and 1 is "Dois". #N/D# means no such element, #DEF# a list without
  // braces and #ERRO# an empty text.
  void listElements_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("expected");
    QTest::newRow("-1 first") << -1 << "{Zero,Um,Dois}" << "Zero";
    QTest::newRow("any negative first") << -7 << "{Zero,Um,Dois}" << "Zero";
    QTest::newRow("0 second") << 0 << "{Zero,Um,Dois}" << "Um";
    QTest::newRow("1 third (last)") << 1 << "{a,b,c}" << "c";
    QTest::newRow("past the end") << 2 << "{Zero,Um,Dois}" << "#N/D#";
    // An empty element is returned as empty text if a comma follows it. As the last element, in
    // the next row, it counts as missing.
    QTest::newRow("empty element before a comma") << 0 << "{a,,c}" << "";
    QTest::newRow("empty last element") << 1 << "{a,b,}" << "#N/D#";
    QTest::newRow("not trimmed inside") << 0 << " { a , b } " << " b ";
    QTest::newRow("empty braces") << -1 << "{}" << "#N/D#";
    QTest::newRow("no braces") << -1 << "Zero,Um" << "#DEF#";
    QTest::newRow("empty text") << -1 << "" << "#ERRO#";
  }
  void listElements() {
    QFETCH(int, n);
    QFETCH(QString, list);
    QFETCH(QString, expected);
    QCOMPARE(ElementoLista(n, list), expected);
  }

  // The text is trimmed first, then padded or cut to the width. The left version keeps the first
  // characters and pads behind, the right one keeps the last and pads in front. Width 0 gives
  // empty text, and a negative width raises ErrInvalidCall.
  void fixedWidth() {
    QCOMPARE(TextoFixoEsquerda(" abc ", 5), QString("abc  "));
    QCOMPARE(TextoFixoEsquerda("abcdef", 4), QString("abcd"));
    QCOMPARE(TextoFixoDireita("abcdef", 4), QString("cdef"));
    QCOMPARE(TextoFixoDireita(" ab ", 4), QString("  ab"));
    QCOMPARE(TextoFixoEsquerda("abc", 0), QString(""));
    QCOMPARE(raised([] { TextoFixoEsquerda("abc", -1); }), long(qx::vb::ErrInvalidCall));
    QCOMPARE(raised([] { TextoFixoDireita("abc", -1); }), long(qx::vb::ErrInvalidCall));
    // -1 is the VB value of True.
    QVERIFY(ValorLogico(-1));
    QVERIFY(!ValorLogico(0));
  }
};

QX_TEST_MAIN(TstRotinasBaseSql)
#include "tst_rotinasbase_sql.moc"
