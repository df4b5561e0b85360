// The editors opened from the listing catalogue as a user does, on the embedded server: the SQL and
// the password changed and saved, the row read back; left without OK, the row stays as it was.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include "../catalogue/Catalogo.h"
#include "QxTest.h"
#include "listings/catalogue/frm2004ListaGestor.h"
#include "listings/designer/Registo.h"
#include "listings/designer/frm2004ListaEscSQL.h"
#include "listings/designer/frm2004ListaValidar.h"
#include "platform/desktop/DialogHost.h"

using namespace catalogo;

namespace {

// Runs the catalogue command while `comEditor` works the editor it opens.
template <typename W, typename F>
bool noEditor(const std::function<void()>& comando, F comEditor) {
  bool visto = false;
  QTimer::singleShot(0, [&] {
    if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
      visto = true;
      comEditor(*w);
      if (w->isVisible()) w->close();
    }
  });
  comando();
  return visto;
}

} // namespace

class TstCatalogoEditores : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { DesenhadorListagens::RegistarJanelas(); }

  void editarSQLESenha() {
    auto cn = nova(QStringLiteral("CatEd1"), {{1, QStringLiteral("Clientes"), 0}});
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = frm2004ListaGestor::Abrir();
    j->GridDados->MoveFirst();
    j->MostrarGrelha();

    QVERIFY(noEditor<frm2004ListaEscSQL>([&] { j->btEditar_Click(); }, [](frm2004ListaEscSQL& e) {
      QCOMPARE(e.TxtCmd->toPlainText(), QStringLiteral("SELECT 1 AS A"));
      e.TxtCmd->setPlainText(QStringLiteral("SELECT 2 AS B\nUNION ALL SELECT 3"));
      e.btSenha->click();
      e.txtSenha->setText(QStringLiteral("Pw 9"));
      e.txtConf->setText(QStringLiteral("Pw 9"));
      e.btConfirmar->click();
      e.OKButton->click();
    }));
    QVERIFY2(host.errors.isEmpty(), qPrintable(host.errors.value(0).message));
    auto lida = propriedades(*cn, 1);
    QCOMPARE(lida->cmdSQL(), QStringLiteral("SELECT 2 AS B\r\nUNION ALL SELECT 3"));
    QCOMPARE(lida->Senha(), QStringLiteral("Pw 9"));

    // The password asked again; a wrong one, then "Abandonar": nothing is saved.
    QString texto;
    propriedades(*cn, 1, &texto);
    QVERIFY(noEditor<frm2004ListaEscSQL>([&] { j->btEditar_Click(); }, [](frm2004ListaEscSQL& e) {
      QVERIFY(e.frEntrada->isVisible() && !e.frAccesso->isVisible());
      e.txtSenha->setText(QStringLiteral("pw 9"));
      e.btConfirmar->click();
      e.TBar->actions()[0]->trigger();  // "GRAVAR" while locked
      QVERIFY(e.isVisible());
      e.btAbandonar->click();
    }));
    QString depois;
    propriedades(*cn, 1, &depois);
    QCOMPARE(depois, texto);
    QCOMPARE(host.messages.last().message, QStringLiteral("Senha de Acesso à listagem é Incorrecta"));

    j->FichaAlterada = j->CodigoAlterado = j->MudancaCodigo = false;
    j->close();
    delete j.data();
  }
};

QX_TEST_MAIN(TstCatalogoEditores)
#include "tst_catalogoeditores.moc"
