// The registry of the editors the catalogue opens: a registered opener gets the request and its
// answer comes back; an editor nobody registered says that it is not available and answers false.
#include "QxTest.h"
#include "listings/catalogue/EditoresListagem.h"
#include "listings/model/cls2004ListaProp.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/GridLayout.h"

using namespace EditoresListagem;

// Checks opening through the registry with no opener set, then with three of the four set. The
// requests are locals passed to the openers by reference, so edits made by an opener are read back
// from the request or from the listing it points to. A scripted dialog host, created first in each
// test, collects the messages for counting.
class TestEditores : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs this after each test function. Registrations outlive the test that made them, and
  // one opener below captures a local by reference, so it must not remain callable afterwards.
  void cleanup() {
    RegistarEditorSQL({});
    RegistarEditorComando({});
    RegistarPropriedades({});
    RegistarDesenhador({});
  }

  void semEditorDizQueNaoEstaDisponivel() {
    qx::desktop::ScriptedDialogHost host;
    cls2004ListaProp p;
    qx::grid::GridLayout g;
    EdicaoSQL sql{&p};
    EdicaoComando cmd{&p};
    EdicaoPropriedades prop{&g, &p};
    EdicaoDesenho des;
    des.TemListagem = true;
    QVERIFY(!Abrir(sql));
    QVERIFY(!Abrir(cmd));
    QVERIFY(!Abrir(prop));
    QVERIFY(!Abrir(des));
    QVERIFY(des.TemListagem);  // the request stays as it was
    QCOMPARE(host.messages.size(), 4);
    // Compared by index, so the order must follow the four Abrir calls above.
    const QStringList esperadas{"O editor de SQL das listagens", "O editor de comandos externos das listagens",
                                "O quadro das propriedades das listagens", "O editor de desenho das listagens"};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(host.messages[i].message, esperadas[i] + QString::fromUtf8(" ainda não está disponível nesta versão."));
      QCOMPARE(host.messages[i].kind, 1);
    }
  }

  void editorRegistadoRecebeEResponde() {
    qx::desktop::ScriptedDialogHost host;
    cls2004ListaProp p;
    p.setCmdSQL("SELECT 1");
    RegistarEditorSQL([](EdicaoSQL& e) {
      e.myLista->setCmdSQL(e.myLista->cmdSQL() + " AS X");
      e.bOk = true;
    });
    qint16 uso = -1;
    // Leaves bOk alone: Abrir still answers true below while cmd.bOk stays false, so the two
    // results are independent.
    RegistarEditorComando([&](EdicaoComando& e) { uso = e.Uso; });
    // TemListagem ends true only if both number 12 and "Vendas" reach the opener.
    RegistarDesenhador([](EdicaoDesenho& e) { e.TemListagem = e.NumListagem == 12 && e.NomeListagem == "Vendas"; });
    QVERIFY(RegistadoSQL() && RegistadoComando() && RegistadoDesenhador() && !RegistadoPropriedades());

    EdicaoSQL sql{&p};
    QVERIFY(Abrir(sql));
    QVERIFY(sql.bOk);
    QCOMPARE(p.cmdSQL(), QStringLiteral("SELECT 1 AS X"));
    EdicaoComando cmd{&p, 3};
    QVERIFY(Abrir(cmd));
    QCOMPARE(uso, qint16(3));
    QVERIFY(!cmd.bOk);
    EdicaoDesenho des;
    des.NumListagem = 12;
    des.NomeListagem = "Vendas";
    QVERIFY(Abrir(des));
    QVERIFY(des.TemListagem);
    QVERIFY(host.messages.isEmpty());
  }
};

QX_TEST_MAIN(TestEditores)
#include "tst_editores.moc"
