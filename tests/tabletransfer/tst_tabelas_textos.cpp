// The texts the copy engine writes into its statements, by the kinds of the two databases (0 desktop
// file, 1 server): the column types of a new table, and the literals of the INSERT statements.

#include <QDateTime>
#include <QLocale>
#include <cmath>

#include "QxTest.h"
#include "platform/vb/Currency.h"
#include "tabletransfer/cls2004Tabelas.h"
#include "tabletransfer/cls2004Tabelas_Interno.h"

namespace {
// Day, month, hour, minute and second all differ, so a swapped field or a dropped time shows in
// the text: the full form ends in 03:04:05, the short one reads 02/01/2024.
const QDateTime Quando(QDate(2024, 1, 2), QTime(3, 4, 5));
// An invalid QVariant stands for a null field. Nulls that carry a type are built separately in
// literaisEscritosComoAsRotinas.
const QVariant Nulo;
} // namespace

// Three data tables pin down fixed texts, one for each of TextoTipoColuna, LiteralValor and
// LiteralValorLote. A further test takes LiteralValor as the reference for EscreverLiteral, so a
// change to the literals must keep both ways of writing them equal.
class TstTabelasTextos : public QObject {
  Q_OBJECT

private slots:
  // A row gives source kind, destination kind, ADO type number and size, then the exact text
  // expected. The source kind matters as well as the destination: the same type can get another
  // column type when it comes from a file.
  void tiposDeColuna_data() {
    QTest::addColumn<int>("ori");
    QTest::addColumn<int>("dest");
    QTest::addColumn<int>("ado");
    QTest::addColumn<qint64>("tamanho");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("precisao");
    QTest::addColumn<int>("escala");
    // Precision and scale default to 0, which stands for "not given"; just the two decimal rows
    // with their own places pass them.
    auto l = [](const char* nome, int o, int d, int a, qint64 t, const char* texto, int p = 0, int e = 0) {
      QTest::newRow(nome) << o << d << a << t << QString::fromUtf8(texto) << p << e;
    };
    l("smallint para ficheiro", 1, 0, 2, 2, " SHORT ");
    l("smallint para servidor", 1, 1, 2, 2, " SMALLINT ");
    l("int", 1, 0, 3, 4, " INTEGER ");
    l("real para ficheiro", 1, 0, 4, 4, " DOUBLE ");
    l("real para servidor", 0, 1, 4, 4, " Real ");
    l("float", 1, 1, 5, 8, " Float ");
    l("money", 1, 0, 6, 8, " CURRENCY ");
    // The spaces belong to the expected text, since QCOMPARE is exact: this type has no trailing
    // space, while " BYTE " and " SMALLINT " have one.
    l("tinyint sem espaço", 1, 1, 17, 1, " TinyInt");
    l("byte", 0, 0, 17, 1, " BYTE ");
    l("bigint entre servidores", 1, 1, 20, 8, " BigInt ");
    l("bigint para ficheiro", 1, 0, 20, 8, " BIGINT ");
    l("bigint do ficheiro", 0, 1, 20, 8, " BigInt ");
    // With precision 0 no brackets are written. With 12 and 4 the next row expects (12,4); the
    // size of 19 appears in neither.
    l("decimal sem precisão", 1, 1, 131, 19, " Decimal ");
    l("decimal com as suas casas", 1, 1, 131, 19, " Decimal (12,4) ", 12, 4);
    l("decimal do ficheiro com as suas casas", 0, 1, 131, 19, " Decimal (28,10) ", 28, 10);
    // A file destination gets DOUBLE here, whereas a server destination keeps a Decimal.
    l("decimal para ficheiro", 1, 0, 131, 19, " DOUBLE ");
    l("data do servidor para ficheiro", 1, 0, 135, 16, " DATE ");
    l("data entre ficheiros", 0, 0, 135, 16, " Date ");
    l("data para servidor", 0, 1, 135, 16, " DateTime ");
    l("nvarchar 50 para ficheiro", 1, 0, 202, 50, " TEXT (50) NULL");
    // 255 is the last size that stays TEXT with a length; at 256 the column becomes MEMO, and the
    // length is no longer written.
    l("nvarchar 255", 1, 0, 202, 255, " TEXT (255) NULL");
    l("nvarchar 256 é memo", 1, 0, 202, 256, " MEMO ");
    l("nvarchar 300 é memo", 1, 0, 202, 300, " MEMO ");
    l("nvarchar entre servidores", 1, 1, 202, 40, " NVARCHAR (40) NULL");
    l("ntext para ficheiro", 1, 0, 203, 1073741823, " MEMO ");
    l("ntext entre servidores", 1, 1, 203, 1073741823, " NTEXT NULL ");
    // Type 203 from a file becomes an NVARCHAR of fixed length 2500, while between two servers it
    // stays NTEXT. Type 201 from a file, further down, does give NTEXT.
    l("memo para servidor", 0, 1, 203, 1073741823, " NVARCHAR(2500) NULL ");
    l("memo entre ficheiros", 0, 0, 203, 1073741823, " MEMO ");
    l("texto de 8 bits do ficheiro", 0, 1, 200, 30, " NVARCHAR (30) NULL");
    l("texto de 8 bits do servidor", 1, 0, 200, 30, " TEXT (30) NULL");
    l("texto de 8 bits entre servidores", 1, 1, 200, 30, " NVARCHAR (30) NULL");
    // 30 characters fit an NVARCHAR of the same length, but 8000 exceed the 4000 that an NVARCHAR
    // with a stated length can hold, so the column becomes NTEXT.
    l("texto de 8 bits maior que o unicode", 1, 1, 200, 8000, " NTEXT NULL ");
    l("texto longo entre ficheiros", 0, 0, 201, 1000, " MEMO ");
    l("texto longo do servidor para ficheiro", 1, 0, 201, 2147483647, " MEMO ");
    l("texto longo entre servidores", 1, 1, 201, 2147483647, " NTEXT NULL ");
    l("texto longo do ficheiro para servidor", 0, 1, 201, 2147483647, " NTEXT NULL ");
    l("image", 1, 1, 205, 0, " Image");
    l("oleobject", 1, 0, 205, 0, " OLEOBJECT ");
    // A type with no mapping does not throw: the result is a marker holding the type's number,
    // which these last rows fix as the expected answer.
    l("bit", 1, 0, 11, 2, " TIPODADOS(11)");
    l("char", 1, 0, 129, 10, " TIPODADOS(129)");
    l("uniqueidentifier", 1, 0, 72, 16, " TIPODADOS(72)");
    l("binary", 1, 0, 128, 8, " TIPODADOS(128)");
  }
  void tiposDeColuna() {
    QFETCH(int, ori);
    QFETCH(int, dest);
    QFETCH(int, ado);
    QFETCH(qint64, tamanho);
    QFETCH(QString, texto);
    QFETCH(int, precisao);
    QFETCH(int, escala);
    QCOMPARE(cls2004Tabelas::TextoTipoColuna(ori, dest, ado, tamanho, precisao, escala), texto);
  }

  // The expected literals go through fromUtf8 because some hold accented letters. The value column
  // is a QVariant, so the C++ type of each value reaches LiteralValor unchanged.
  void literais_data() {
    QTest::addColumn<int>("ori");
    QTest::addColumn<int>("dest");
    QTest::addColumn<int>("ado");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("literal");
    auto l = [](const char* nome, int o, int d, int a, const QVariant& v, const char* literal) {
      QTest::newRow(nome) << o << d << a << v << QString::fromUtf8(literal);
    };
    // An apostrophe is replaced by an acute accent, not doubled, so it cannot end the quoted text;
    // the copied text therefore differs from the source by that character. The comma stays.
    l("texto com apóstrofo e vírgula", 1, 0, 202, QStringLiteral("O'Hara, Lda"), "'O´Hara, Lda'");
    // Nulls are not kept as NULL: a text becomes an empty literal, a number 0 and a date the first
    // of January 1900.
    l("texto nulo", 1, 0, 202, Nulo, "''");
    l("texto sem prefixo unicode", 0, 1, 202, QStringLiteral("Ação"), "'Ação'");
    // Numbers are rounded to four decimals and written with a point: 1.23456 gives 1.2346.
    l("cinco decimais", 1, 0, 5, 1.23456, "1.2346");
    l("negativo", 0, 1, 3, -42, "-42");
    l("maior inteiro", 0, 1, 3, 2147483647, "2147483647");
    // Written as a subtraction because 2147483648 does not fit an int, so a plain minus sign
    // before it would yield a wider type.
    l("menor inteiro", 0, 1, 3, int(-2147483647 - 1), "-2147483648");
    l("pequeno", 0, 1, 2, QVariant::fromValue(short(-7)), "-7");
    // Four implied decimals multiply the value by 10000: 9223372036854770000 still fits in 64
    // bits, and the next whole number does not.
    l("bigint no limite do valor", 1, 0, 20, qlonglong(-922337203685477LL), "-922337203685477");
    l("número nulo", 1, 0, 6, Nulo, "0");
    l("bigint do servidor", 1, 0, 20, qlonglong(123456789012LL), "123456789012");
    // Type 20 is written as a number when it comes from a server, but from a file it yields the
    // marker.
    l("bigint do ficheiro", 0, 1, 20, qlonglong(7), " TIPODADOS(20)");
    // From a file to a server the decimal goes as quoted text with a comma, while between files it
    // is a bare number with a point.
    l("decimal do ficheiro como texto", 0, 1, 131, 1.5, "'1,5'");
    l("decimal entre ficheiros", 0, 0, 131, 1.5, "1.5");
    l("data do servidor", 1, 0, 135, Quando, "CONVERT(DATETIME,'2024-01-02 03:04:05',120)");
    l("data nula do servidor", 1, 1, 135, Nulo, "CONVERT(DATETIME,'1900-01-01 00:00:00',120)");
    l("data do ficheiro para servidor", 0, 1, 135, Quando, "CONVERT(DATETIME,'2024-01-02 03:04:05',120)");
    // Between files the time is cut from a real date, yet the null date in the next row still
    // carries 00:00:00.
    l("data entre ficheiros perde a hora", 0, 0, 135, Quando, "CDATE('2024-01-02')");
    l("data nula entre ficheiros", 0, 0, 135, Nulo, "CDATE('1900-01-01 00:00:00')");
    l("sim", 0, 1, 11, true, "1");
    l("sim nulo", 0, 1, 11, Nulo, "0");
    // There are two markers: SQLDADOS, with a space on both sides, for these types from a server,
    // and TIPODADOS, with a leading space only, in the char row from a file.
    l("bit do servidor", 1, 0, 11, true, " SQLDADOS(11) ");
    l("varchar do servidor", 1, 0, 200, QStringLiteral("x"), " SQLDADOS(200) ");
    l("char do servidor", 1, 0, 129, QStringLiteral("x"), "'x'");
    l("char do ficheiro", 0, 1, 129, QStringLiteral("x"), " TIPODADOS(129)");
    l("texto longo de 8 bits entre ficheiros", 0, 0, 201, QStringLiteral("x"), "'x'");
  }
  void literais() {
    QFETCH(int, ori);
    QFETCH(int, dest);
    QFETCH(int, ado);
    QFETCH(QVariant, valor);
    QFETCH(QString, literal);
    QCOMPARE(cls2004Tabelas::LiteralValor(ori, dest, ado, valor), literal);
  }

  // A number beyond the fixed-point amount (about 9.2E14) cannot be written.
  void numeroForaDoAlcance() {
    // 1E20 times 10000 is far outside a signed 64-bit integer, so the call must throw instead of
    // writing a wrapped or cut number.
    QVERIFY_THROWS_EXCEPTION(std::exception, cls2004Tabelas::LiteralValor(1, 0, 5, 1e20));
    // One above the largest accepted value in literais_data: times 10000 it gives
    // 9223372036854780000, past the maximum of 9223372036854775807.
    QVERIFY_THROWS_EXCEPTION(std::exception, cls2004Tabelas::LiteralValor(1, 0, 20, qlonglong(922337203685478LL)));
  }

  // The batch copies use their own routine, whose literals can differ from LiteralValor's for the
  // same input, so the two tables must not be merged.
  void literaisDosLotes_data() {
    QTest::addColumn<int>("ori");
    QTest::addColumn<int>("dest");
    QTest::addColumn<int>("ado");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("literal");
    auto l = [](const char* nome, int o, int d, int a, const QVariant& v, const char* literal) {
      QTest::newRow(nome) << o << d << a << v << QString::fromUtf8(literal);
    };
    // All six decimals survive here, where LiteralValor would round to four; two rows below, from
    // file to server, the same value is rounded to 1.2346.
    l("número simples guarda os decimais", 1, 0, 5, 1.234567, "1.234567");
    // A null number gives no text at all, not the 0 that LiteralValor writes.
    l("número simples nulo fica vazio", 0, 0, 3, Nulo, "");
    l("número do ficheiro para servidor", 0, 1, 5, 1.234567, "1.2346");
    // Day comes first, then month, and the time is lost: 2 January 2024 at 03:04:05 becomes
    // '02/01/2024'.
    l("data curta", 0, 1, 135, Quando, "'02/01/2024'");
    l("data do servidor", 1, 1, 135, Quando, " TIPODADOS(135)");
    l("ntext do servidor", 1, 1, 203, QStringLiteral("x"), " TIPODADOS(203)");
    l("texto do servidor", 1, 0, 202, QStringLiteral("a'b"), "'a´b'");
    l("sim", 0, 1, 11, true, "1");
  }
  void literaisDosLotes() {
    QFETCH(int, ori);
    QFETCH(int, dest);
    QFETCH(int, ado);
    QFETCH(QVariant, valor);
    QFETCH(QString, literal);
    QCOMPARE(cls2004Tabelas::LiteralValorLote(ori, dest, ado, valor), literal);
  }

  // The literals written straight into a statement are those of the system's routines, character
  // for character, and fail where they fail: every form of the three pairs of kinds over values of
  // every type the copies read, in the locales whose decimal separator is a comma, a point, and
  // neither (where the routines' own text is kept).
  void literaisEscritosComoAsRotinas() {
    using qx::vb::Currency;
    // Besides ordinary values the list holds nulls with and without a type, integer limits, both
    // sides of the amount's range, ties at the fifth decimal, NaN and infinities. The Currency raw
    // values near 9007199254740992, which is 2 to the power 53, matter because a double no longer
    // holds each whole number beyond it.
    QList<QVariant> valores = {
        Nulo, QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<double>()),
        QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<QDateTime>()),
        0, -1, 7, 2147483647, int(-2147483647 - 1), QVariant::fromValue(short(-7)), QVariant::fromValue(uchar(200)),
        qlonglong(0), qlonglong(-922337203685477LL), qlonglong(922337203685477LL), qlonglong(922337203685478LL),
        qlonglong(-9223372036854775807LL), QVariant::fromValue(uint(4000000000U)), QVariant::fromValue(1.5f),
        0.0, -0.0, 0.5, -0.5, 1.25, -1.25, 1.23456, -1.23455, 0.00005, 0.00015, -0.00005, 0.000049999,
        1.0 / 3, -2.0 / 3, 12345.6789, 999999999999.99995, 123456789012.34565, 922337203685477.0, 922337203685477.6,
        -922337203685477.58, 1e15, 1e-5, 1e-300, 1e20, -1e20, 5e-324, 0.1 + 0.2, 100000 / 7.0, 1234567890123.455,
        std::nan(""), HUGE_VAL, -HUGE_VAL,
        // fifteen significant digits and sixteen, the least normal doubles
        0.123456789012345, 0.1234567890123456, 98765.4321098765, -98765.43210987654, 2.2250738585072014e-308,
        2.22507385850721e-308, 4.9e-308,
        // whole numbers of fifteen digits and of sixteen over powers of ten
        99999999999999.9, 12345678901.2345, -0.0001, 999999999999999.0, 123456789012.3456, 9999999999999.995,
        QVariant::fromValue(Currency::FromRaw(0)), QVariant::fromValue(Currency::FromRaw(-1)),
        QVariant::fromValue(Currency::FromRaw(123456789)), QVariant::fromValue(Currency::FromRaw(-50000)),
        QVariant::fromValue(Currency::FromRaw(9007199254740993LL)), QVariant::fromValue(Currency::FromRaw(9007199254740991LL)),
        QVariant::fromValue(Currency::FromRaw(-9007199254740992LL)), QVariant::fromValue(Currency::Max()),
        QVariant::fromValue(Currency::Min()),
        QString(), QStringLiteral(""), QStringLiteral("   "), QStringLiteral("O'Hara, Lda"), QStringLiteral("''"),
        QStringLiteral("Ação ´ \" 12,5"), QStringLiteral("1,5"), QStringLiteral("-12.75abc"), QStringLiteral("abc"),
        QStringLiteral("2024-01-02 03:04:05"), QStringLiteral("31-12-1999"),
        true, false,
        Quando, QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QDateTime(QDate(2024, 1, 2), QTime(23, 59, 59, 999)),
        QDateTime(QDate(1, 1, 1), QTime(0, 0, 1)), QDateTime(QDate(9999, 12, 31), QTime(12, 0)),
        QDateTime(QDate(1899, 12, 30), QTime(10, 30)), QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC),
        QDateTime(), QDate(2020, 2, 29), QDate(), QTime(10, 11, 12),
    };
    // A default-built QLocale takes the locale now in force, which is put back after the loops.
    const QLocale antes;
    for (const QLocale& local : {QLocale(QLocale::Portuguese, QLocale::Portugal), QLocale::c(), QLocale(QLocale::Arabic, QLocale::Egypt)}) {
      QLocale::setDefault(local);
      // Four pairs of kinds and sixteen types give 64 cases for each value in each locale,
      // including combinations that are answered with a marker.
      for (int ori : {0, 1})
        for (int dest : {0, 1})
          for (int ado : {2, 3, 4, 5, 6, 11, 17, 20, 129, 131, 135, 200, 201, 202, 203, 72})
            for (const QVariant& v : valores) {
              // EscreverLiteral adds to the string it is given. Starting from "[antes]" proves
              // that text already in the statement is kept.
              QString esperado, erroEsperado, escrito = QStringLiteral("[antes]"), erro;
              try {
                esperado = QStringLiteral("[antes]") + cls2004Tabelas::LiteralValor(ori, dest, ado, v);
              } catch (const std::exception& e) {
                erroEsperado = cls2004TabelasInterno::Descricao(e);
              }
              // A second try block, so a failure of the reference does not skip this call: both
              // must fail, and with the same description.
              try {
                cls2004TabelasInterno::EscreverLiteral(escrito, cls2004TabelasInterno::FormaLiteral(ori, dest, ado), ado, v,
                                                       cls2004TabelasInterno::SeparadorSimples());
              } catch (const std::exception& e) {
                erro = cls2004TabelasInterno::Descricao(e);
              }
              // The last two arguments go in one call, so a percent sign in the value's text would
              // not be taken for a placeholder.
              const QString caso = QStringLiteral("%1 %2→%3 tipo %4 valor %5 (%6)")
                                       .arg(local.name()).arg(ori).arg(dest).arg(ado).arg(v.toString(), QString::fromLatin1(v.typeName()));
              // An empty description means no failure. The texts are compared only after that,
              // since esperado is never assigned when LiteralValor throws.
              QVERIFY2(erro == erroEsperado, qPrintable(caso + QStringLiteral(": ") + erro + QStringLiteral(" / ") + erroEsperado));
              if (erroEsperado.isEmpty()) QVERIFY2(escrito == esperado, qPrintable(caso + QStringLiteral(": ") + escrito + QStringLiteral(" / ") + esperado));
            }
    }
    QLocale::setDefault(antes);
  }

  void nomes() {
    // A closing bracket inside the name is doubled, as a single one would end the bracketed name
    // early.
    QCOMPARE(cls2004Tabelas::NomeSQL(QStringLiteral("Vendas ]2024")), QStringLiteral("[Vendas ]]2024]"));
    QString chave, longo;
    // True comes with two names filled in through the pointers, joined by a slash to be checked in
    // one comparison; a table that is not known gives false.
    QVERIFY(cls2004Tabelas::TabelaConfiguracao(QStringLiteral("listaMapas"), &chave, &longo));
    QCOMPARE(chave + QLatin1Char('/') + longo, QStringLiteral("NumListagem/ConfListagem"));
    QVERIFY(cls2004Tabelas::TabelaConfiguracao(QStringLiteral("ECRAN"), &chave, &longo));
    QCOMPARE(chave + QLatin1Char('/') + longo, QStringLiteral("IdEcran/ObjEcran"));
    QVERIFY(!cls2004Tabelas::TabelaConfiguracao(QStringLiteral("Listagens2")));
  }
};

QX_TEST_MAIN(TstTabelasTextos)
#include "tst_tabelas_textos.moc"
