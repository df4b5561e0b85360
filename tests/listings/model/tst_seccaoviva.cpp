// The live sections of the page designer, bound to stand-in band controls.
#include "ControlosFalsos.h"
#include "QxTest.h"
#include "listings/model/cls2004ListaSeccao.h"
#include "platform/vb/RuntimeError.h"

// Checks how a cls2004ListaSeccao shares its state with the band control bound to it. Number,
// name, visibility and height are read from the control, the name from its tooltip, while settings
// such as the field and the column count stay in the section. setObjecto() must come before
// Incializa(), which picks the defaults by the control's index.
class TstSeccaoViva : public QObject {
  Q_OBJECT
private slots:
  // Sections 1, 5 and 9 start visible; 1 and 9 are 1000 high, the others 500. Only the group
  // sections have Colunas set.
  void incializaPorNumero_data() {
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("visivel");
    QTest::addColumn<float>("altura");
    QTest::addColumn<bool>("colunas");
    QTest::newRow("0") << 0 << "Cabeçalho de Listagem" << false << 500.0f << false;
    QTest::newRow("1") << 1 << "Cabeçálho de Página" << true << 1000.0f << false;
    QTest::newRow("2") << 2 << "1º Grupo" << false << 500.0f << true;
    QTest::newRow("4") << 4 << "3º Grupo" << false << 500.0f << true;
    QTest::newRow("5") << 5 << "Detalhes" << true << 500.0f << false;
    QTest::newRow("6") << 6 << "Roda-Pé do 3º Grupo" << false << 500.0f << true;
    QTest::newRow("8") << 8 << "Roda-Pé do 1º Grupo" << false << 500.0f << true;
    QTest::newRow("9") << 9 << "Roda-Pé da Página" << true << 1000.0f << false;
    QTest::newRow("10") << 10 << "Roda-Pé da Listagem" << false << 500.0f << false;
  }
  void incializaPorNumero() {
    QFETCH(int, numero);
    QFETCH(QString, nome);
    QFETCH(bool, visivel);
    QFETCH(float, altura);
    QFETCH(bool, colunas);
    BandaFalsa banda;
    banda.indice = numero;
    // Starting from the opposite value proves that Incializa() writes the visibility.
    banda.visivel = !visivel;
    cls2004ListaSeccao s;
    s.setObjecto(&banda);
    // Settings changed before are all put back.
    s.setCampo("IdGrupo");
    s.setNumeroColunas(3);
    s.setEspacoColunas(12.5f);
    s.setRepetir(2);
    s.setSeguidos(true);
    s.setPodeCrescer(false);
    s.setSaltoPagina(3);
    s.Incializa();
    QCOMPARE(s.Numero(), numero);
    QCOMPARE(s.nome(), nome);
    QCOMPARE(banda.dica, nome);
    QCOMPARE(s.Visivel(), visivel);
    QCOMPARE(s.Altura(), altura);
    QCOMPARE(s.Colunas(), colunas);
    QCOMPARE(s.campo(), QString());
    QCOMPARE(s.NumeroColunas(), short(1));
    QCOMPARE(s.EspacoColunas(), 0.0f);
    QCOMPARE(s.Repetir(), short(0));
    QVERIFY(!s.Seguidos());
    QVERIFY(s.PodeCrescer());
    QCOMPARE(s.SaltoPagina(), short(0));
  }

  void controloEAUnicaCopia() {
    BandaFalsa banda;
    banda.indice = 3;
    cls2004ListaSeccao s;
    s.setObjecto(&banda);
    s.Incializa();
    // What the designer does to the band directly is what the section reports.
    banda.altura = 1234;
    banda.visivel = true;
    banda.dica = "Grupo de clientes";
    // A new index changes Numero() at once, but the name stays as the control has it until
    // Incializa() runs again.
    banda.indice = 7;
    QCOMPARE(s.Altura(), 1234.0f);
    QVERIFY(s.Visivel());
    QCOMPARE(s.nome(), QString("Grupo de clientes"));
    QCOMPARE(s.Numero(), 7);
    s.setAltura(800);
    QCOMPARE(banda.altura, 800.0f);
  }

  void semControloFalhaSemMudarNada() {
    cls2004ListaSeccao s;
    s.setCampo("IdCliente");
    long numero = 0;
    try {
      s.Incializa();
    } catch (const qx::vb::RuntimeError& e) {
      numero = e.Number;
    }
    // 91 is Visual Basic's error for an object variable that is not set.
    QCOMPARE(numero, 91L);
    QCOMPARE(s.campo(), QString("IdCliente"));
    // Incializa() would have given 1 column and PodeCrescer true, so 0 and false show that it
    // failed before its first change.
    QCOMPARE(s.NumeroColunas(), short(0));
    QVERIFY(!s.PodeCrescer());
  }
};

QX_TEST_MAIN(TstSeccaoViva)
#include "tst_seccaoviva.moc"
