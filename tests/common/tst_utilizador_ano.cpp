// The current user's rights and the working year's settings (the parts that need no database).
#include "QxTest.h"
#include "common/Cls2004Ano.h"
#include "common/cls2004UserGab.h"
#include "platform/vb/RuntimeError.h"

class TestUtilizadorAno : public QObject {
  Q_OBJECT
private slots:
  void newUser() {
    cls2004UserGab u;
    QCOMPARE(u.LeftMargin(), 560.f);
    QCOMPARE(u.RightMargin(), 0.f);
    QCOMPARE(u.TopMargin(), 560.f);
    QCOMPARE(u.BottomMargin(), 560.f);
    // A new user has 500 action flags, all off, so nothing is granted until rights are set or
    // loaded.
    QCOMPARE(u.Accoes(), QString(500, '0'));
    QVERIFY(!u.Supervisor());
  }

  void registarPermissao_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("flags");  // Supervisor Activo TodasEmp CfgEmp CfgAno Reclassifica Reflete
    // A leading "1" turns on all seven flags. Otherwise the nth character drives the nth flag up
    // to CfgAno, and the last two follow from the others: "01" also gives Reflete, "0011" also
    // gives Reclassifica, and "00001" gives neither.
    QTest::newRow("vazio") << "" << "0000000";
    QTest::newRow("1") << "1" << "1111111";
    QTest::newRow("01") << "01" << "0100001";
    // A leading blank must not count as a position, or " 1" would give the same result as "01".
    QTest::newRow("branco e 1") << " 1" << "1111111";
    QTest::newRow("0011") << "0011" << "0011010";
    QTest::newRow("00001") << "00001" << "0000100";
  }
  void registarPermissao() {
    QFETCH(QString, codigo);
    QFETCH(QString, flags);
    cls2004UserGab u;
    // Raised beforehand so that the row with an empty code, which leaves all seven flags off, also
    // shows that this one survives.
    u.setAlterarSenha(true);
    QVERIFY(u.RegistarPermissao(codigo));
    const bool got[] = {u.Supervisor(), u.Activo(), u.TodasEmp(), u.CfgEmp(), u.CfgAno(), u.Reclassifica(), u.Reflete()};
    QString s;
    for (bool b : got) s += b ? '1' : '0';
    QCOMPARE(s, flags);
    QVERIFY(u.AlterarSenha());  // never touched
  }

  void rightsTests() {
    cls2004UserGab u;
    QVERIFY(!u.Autoriza(0));
    // Actions are numbered from 0, so 600 lies past the 500 flags. It is answered with false,
    // whereas a negative number raises an error.
    QVERIFY(!u.Autoriza(600));
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, u.Autoriza(-1));
    // Properties are numbered from 1, unlike actions. "11" has no third character, which counts as
    // off; in "001" the third is on.
    u.setPropriedades("11");
    QVERIFY(!u.StatusProp(3));
    u.setPropriedades("001");
    QVERIFY(u.StatusProp(3));
    QVERIFY(!u.StatusProp(1));
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, u.StatusProp(0));
    u.setSupervisor(true);
    QVERIFY(u.Autoriza(600));
    QVERIFY(u.StatusProp(0));  // a supervisor is answered before the value is looked at
    // For Autoriza the negative number is rejected even for a supervisor, unlike StatusProp above.
    QVERIFY_THROWS_EXCEPTION(qx::vb::RuntimeError, u.Autoriza(-1));
  }

  void saveAndRestoreUser() {
    cls2004UserGab u;
    // Restoring copies the empty saved state over the constructor's defaults, so the margin drops
    // from 560 to 0 and the 500 flags become an empty text.
    u.ReporValores();  // nothing saved yet: empty and zero
    QCOMPARE(u.LeftMargin(), 0.f);
    QCOMPARE(u.Accoes(), QString());
    u.setCODIGO("sa");
    u.setLeftMargin(100);
    u.setPropriedades("1");
    u.GuardaValores();
    u.setCODIGO("outro");
    u.setLeftMargin(5);
    u.setPropriedades("0");
    u.ReporValores();
    QCOMPARE(u.CODIGO(), QString("sa"));
    QCOMPARE(u.LeftMargin(), 100.f);
    QCOMPARE(u.Propriedades(), QString("0"));  // not part of the saved copy
  }

  void newYear() {
    Cls2004Ano a;
    QCOMPARE(a.Ano(), QString());
    QCOMPARE(a.NomeMoeda(), QString("Escudos"));
    QCOMPARE(a.UnidadeMoeda(), QString("PTE"));
    // 30 December 1899 is day zero of the Visual Basic date type, the value of a date never
    // assigned.
    QCOMPARE(a.DataRegisto().date(), QDate(1899, 12, 30));
  }

  void currency() {
    Cls2004Ano a;
    a.setMoeda(1);
    QCOMPARE(a.NomeMoeda(), QString("Euros"));
    QCOMPARE(a.UnidadeMoeda(), QString("EUR"));
    QVERIFY(a.Euros());
    QVERIFY(!a.ESCUDOS());
    a.setMoeda(0);
    QCOMPARE(a.Moeda(), short(0));
    QVERIFY(a.ESCUDOS());
    QVERIFY(a.Euros());  // never lowered
    a.setMoeda(5);
    QCOMPARE(a.Moeda(), short(0));
    // The unit is decided by Moeda, so a text given to its setter does not stick.
    a.setUnidadeMoeda("USD");
    QCOMPARE(a.UnidadeMoeda(), QString("PTE"));
  }

  void formats_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("moeda");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<int>("casas");
    // A format text is a mask, optionally followed by ":" and the number of places. Without the
    // colon the places are counted after the point, so "#,##0.00" gives 2 and "#,##0" gives 0. A
    // suffix that is not numeric gives 0, not the mask's own count.
    QTest::newRow("valores com casas") << "valores" << 0 << "#,##0.000:3" << "#,##0.000" << 3;
    QTest::newRow("valores pela mascara") << "valores" << 0 << "#,##0.00" << "#,##0.00" << 2;
    QTest::newRow("valores sem ponto") << "valores" << 0 << "#,##0" << "#,##0" << 0;
    QTest::newRow("valores em branco") << "valores" << 0 << "  " << "#,##0.000" << 3;
    QTest::newRow("valores casas nao numericas") << "valores" << 0 << "0.0:x" << "0.0" << 0;
    QTest::newRow("moeda euros em branco") << "moeda" << 1 << "" << "#,##0.00" << 2;
    // The fallback mask and its places are set separately: this mask shows one decimal while the
    // places are 0.
    QTest::newRow("moeda escudos em branco") << "moeda" << 0 << "" << "#,##0.0" << 0;
    QTest::newRow("moeda dada") << "moeda" << 1 << "#,##0.0000:4" << "#,##0.0000" << 4;
  }
  void formats() {
    QFETCH(QString, campo);
    QFETCH(int, moeda);
    QFETCH(QString, texto);
    QFETCH(QString, mascara);
    QFETCH(int, casas);
    Cls2004Ano a;
    // The currency has to be set first, because the fallback for a blank currency format depends
    // on it.
    a.setMoeda(short(moeda));
    if (campo == "valores") {
      a.setFormatoValores(texto);
      QCOMPARE(a.FormatoValores(), mascara);
      QCOMPARE(int(a.ValoresDecimais()), casas);
    } else {
      a.setFormatoMoeda(texto);
      QCOMPARE(a.FormatoMoeda(), mascara);
      QCOMPARE(int(a.CasasDecimais()), casas);
    }
  }

  void percentageDatesAndState() {
    Cls2004Ano a;
    a.setFormatoPercentagem(" ");
    QCOMPARE(a.FormatoPercentagem(), QString("#0.00"));
    a.setDataSuperior(QDateTime(QDate(2024, 12, 31), QTime()));
    a.setDataRegisto(QDateTime(QDate(2024, 1, 2), QTime()));
    QCOMPARE(a.DataSuperior().date(), QDate(2024, 12, 31));
    QCOMPARE(a.DataRegisto().date(), QDate(2024, 1, 2));
    // Setting Estado also sets Movimenta: 0 turns it on and 2 turns it off.
    a.setEstado(0);
    QVERIFY(a.Movimenta());
    a.setEstado(2);
    QVERIFY(!a.Movimenta());
  }

  void ajustaUser_data() {
    QTest::addColumn<bool>("supervisor");
    QTest::addColumn<int>("estado");
    QTest::addColumn<bool>("movimenta");
    QTest::addColumn<bool>("podeEntrar");
    // Entry is refused to ordinary users in states 1 and 3 and open to a supervisor in both.
    // Movimenta depends on the state alone: on for 0 and 1, off for 2 and 3.
    QTest::newRow("3") << false << 3 << false << false;
    QTest::newRow("1") << false << 1 << true << false;
    QTest::newRow("2") << false << 2 << false << true;
    QTest::newRow("0") << false << 0 << true << true;
    QTest::newRow("supervisor 3") << true << 3 << false << true;
    QTest::newRow("supervisor 1") << true << 1 << true << true;
  }
  void ajustaUser() {
    QFETCH(bool, supervisor);
    QFETCH(int, estado);
    QFETCH(bool, movimenta);
    QFETCH(bool, podeEntrar);
    cls2004UserGab u;
    u.setSupervisor(supervisor);
    Cls2004Ano a;
    a.setEstado(short(estado));
    // Combines the user's supervisor flag with the year's state, so both must be set before this
    // call.
    a.AjustaUser(u);
    QCOMPARE(a.Movimenta(), movimenta);
    QCOMPARE(a.PodeEntrar(), podeEntrar);
  }

  void saveAndRestoreYearThroughTheSetters() {
    Cls2004Ano a;
    a.setAno("2024");
    a.setMoeda(1);
    a.setEstado(2);
    // Must follow setEstado, since state 2 has just switched Movimenta off; the saved copy then
    // holds a pair that setEstado alone could not produce.
    a.setMovimenta(true);  // restored after Estado, so it wins
    // Five places against a mask with two decimals: if restoring only went through the mask, the
    // result would be 2.
    a.setFormatoValores("#,##0.00:5");
    a.GuardaValores();
    a.setAno("1999");
    a.setMoeda(0);
    a.setEstado(0);
    a.ReporValores();
    QCOMPARE(a.Ano(), QString("2024"));
    QCOMPARE(a.Moeda(), short(1));
    QCOMPARE(a.Estado(), short(2));
    QVERIFY(a.Movimenta());
    QCOMPARE(a.FormatoValores(), QString("#,##0.00"));
    QCOMPARE(int(a.ValoresDecimais()), 5);  // the stored places win over the mask's
  }
};

QX_TEST_MAIN(TestUtilizadorAno)
#include "tst_utilizador_ano.moc"
