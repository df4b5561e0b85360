// The start-up component check: everything present on this machine, a missing component, a check
// that cannot run, and the ODBC driver of the login's data source.
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "QxTest.h"
#include "common/QX2004RotinasBase_Arranque.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/frm07OCX.h"
#include "platform/desktop/DialogHost.h"

using namespace QX2004RotinasBase;

namespace {
// Runs the check of the component with this name. An empty answer means present, so an unknown
// name answers "?" and a renamed or dropped component fails the comparison instead of passing
// unnoticed.
QString verificar(const QString& nome) {
  for (const auto& c : ComponentesArranque())
    if (c.nome == nome) return c.verificar();
  return "?";
}
} // namespace

class TestArranque : public QObject {
  Q_OBJECT
  QList<ComponenteArranque> m_original;

private slots:
  void initTestCase() {
    // A user odbc.ini of the test's own: unixODBC reads the file that ODBCINI names.
    const QString ini = qxtest::scratchPath("odbc.ini");
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One data source names an installed driver, the other a driver that does not exist.
    f.write("[VALDRAKONI]\nDriver=FreeTDS\nServer=127.0.0.1\n\n[PARTIDA]\nDriver=ControladorInexistente\n");
    f.close();
    // The variable has to be set before the first check asks unixODBC for a data source.
    qputenv("ODBCINI", ini.toLocal8Bit());
    m_original = ComponentesArranque();
  }
  void init() {
    // The component list is shared and tests append to it. Putting the saved copy back keeps a
    // made-up faulty component out of the next test.
    ComponentesArranque() = m_original;
    OrigemDadosArranque = "VALDRAKONI";
  }

  void everythingPresentHere() {
    QCOMPARE(verificar("Plataforma gráfica"), QString());
    QCOMPARE(verificar("Imagens JPEG"), QString());
    QCOMPARE(verificar("Imagens GIF"), QString());
    QCOMPARE(verificar("Impressão"), QString());
    QCOMPARE(verificar("Controlador ODBC"), QString());  // FreeTDS is installed
    // The scripted host records messages instead of opening them, so an empty list proves that the
    // check passed without a word.
    qx::desktop::ScriptedDialogHost host;
    QVERIFY(VerificarOCX(false));
    QVERIFY(host.messages.isEmpty());
  }

  void odbcDriverOfTheLoginDataSource() {
    OrigemDadosArranque = "PARTIDA";
    // The answer must name the driver, so that the user can tell what to install.
    QVERIFY(verificar("Controlador ODBC").contains("ControladorInexistente"));
    OrigemDadosArranque = "SERVIDOR_EMBUTIDO";  // not an ODBC data source: nothing to check
    QCOMPARE(verificar("Controlador ODBC"), QString());
  }

  void missingComponentShowsThePanelAndFails() {
    ComponentesArranque().append({"Leitor de códigos", [] { return QStringLiteral("biblioteca em falta"); }});
    bool panel = false;
    // VerificarOCX does not return while its panel is open, so the timer is started first and
    // fires inside the panel's event loop. The click on Command1 lets the call return.
    QTimer::singleShot(50, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* ocx = qobject_cast<frm07OCX*>(w); ocx && ocx->isVisible()) {
          panel = !ocx->frErro->isHidden();
          QCOMPARE(ocx->Label1_0->text(), QString("Foram detectados OCX em falta, contacte os seus serviços técnicos de apoio"));
          QVERIFY(ocx->LblErro->text().startsWith("Erro : \n"));
          QVERIFY(ocx->Mensagem.contains("Leitor de códigos: biblioteca em falta"));
          ocx->Command1->click();
        }
      }
    });
    QVERIFY(!VerificarOCX(false));
    // Proves that the timer found a visible panel; without it the comparisons above could be
    // skipped and the test still pass.
    QVERIFY(panel);
  }

  void checkThatCannotRun() {
    qx::desktop::ScriptedDialogHost host;
    // A check that throws differs from one that returns a reason: the result is again false, but
    // it is told in one message box.
    ComponentesArranque().append({"Avariado", []() -> QString { throw std::runtime_error("sem acesso"); }});
    QVERIFY(!VerificarOCX(false));
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages.at(0).message, QString("FALHA AO CARREGAR OCX"));
    QCOMPARE(host.messages.at(0).title, TituloEmpresa);
    QCOMPARE(host.messages.at(0).kind, 1);
  }
};

QX_TEST_MAIN(TestArranque)
#include "tst_arranque.moc"
