// The editors opened from the listing catalogue as a user does, on the embedded server: the SQL and
// the password changed and saved, the row read back; left without OK, the row stays as it was. The
// real page designer on the first listing of a database, and on a stored design it cannot read.

#include <QAbstractButton>
#include <QAction>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include "../catalogue/Catalogo.h"
#include "Desenhador.h"
#include "QxTest.h"
#include "listings/catalogue/frm2004ListaGestor.h"
#include "listings/designer/Registo.h"
#include "listings/designer/frm2004ListaEditNew.h"
#include "listings/designer/frm2004ListaEscSQL.h"
#include "listings/designer/frm2004ListaValidar.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/Carrier.h"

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

// The design stored in a listing's row, as the layout string.
QString desenhoGuardado(qx::db::Connection& cn, qint32 numero) {
  QString texto;
  propriedades(cn, numero, &texto);
  return texto;
}

// A design as the designer writes it, its section E7 taken out: the designer's check refuses it.
QString desenhoSemSeccao(qint32 numero, const QString& titulo) {
  Desenhador d;
  d.novo(numero, titulo);
  if (!d.e.GuardarParaGestor()) return {};
  d.transferencia.Columns().Remove(QStringLiteral("E7"));
  return d.transferencia.LayoutString();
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
  // The first page-design listing of a database starts from a header without a design: the
  // designer opens it as a new design (the standard page header and footer) under the face's
  // title; an SQL and a field added, "Sair e Guardar Listagem" and GRAVAR store it, and a second
  // connection reads the title, the SQL and a design that opens whole.
  void primeiraListagemDesenhada() {
    auto cn = nova(QStringLiteral("CatEd2"), {});
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = frm2004ListaGestor::Abrir();
    j->TBar_ButtonClick("NOVO");
    j->EcrCodigo->setText(QStringLiteral("5"));
    bool cancelar = false;
    j->EcrCodigo_Validate(cancelar);
    QCOMPARE(j->ModoActual, 6);
    j->setTexto(0, QStringLiteral("Facturas"));
    j->setTexto(2, QStringLiteral("Vendas"));
    j->Ecrlist[2]->setCurrentIndex(1);

    const QString sql = QStringLiteral("SELECT CodUsr, ActivoUsr FROM Users");
    QString aberto;
    QVERIFY(noEditor<frm2004ListaEditNew>([&] { j->btEditar_Click(); }, [&](frm2004ListaEditNew& w) {
      aberto = QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(host.errors.size())
                   .arg(w.mnuSairGuardar->isVisible())
                   .arg(w.ListObj->count())
                   .arg(w.NomeMapa->text())
                   .arg(w.EcrNum->value());
      // the SQL through the designer's own SQL editor
      QTimer::singleShot(0, [&] {
        if (auto* e = qobject_cast<frm2004ListaEscSQL*>(QApplication::activeModalWidget())) {
          e->TxtCmd->setPlainText(sql);
          e->OKButton->click();
        }
      });
      w.EditarSQL();
      for (QAbstractButton* b : w.frCampos->findChildren<QAbstractButton*>())
        if (b->text() == QStringLiteral("Novo campo")) b->click();
      w.mnuSairGuardar->trigger();
    }));
    // no error, the menu shown, "<Base>" and the nine standard objects, the face's title and number
    QCOMPARE(aberto, QStringLiteral("0 1 10 Facturas 5"));
    QVERIFY2(host.errors.isEmpty(), qPrintable(host.errors.value(0).message));
    QCOMPARE(j->ModoActual, 3);
    QCOMPARE(j->Texto(0), QStringLiteral("Facturas"));
    j->setTexto(4, QStringLiteral("Entrada"));
    j->TBar_ButtonClick("GRAVAR");
    QCOMPARE(j->ModoActual, 3);

    qx::db::Connection outra;
    outra.Open(ligacao(QStringLiteral("CatEd2")));
    QCOMPARE(linhas(outra, "SELECT NumListagem, DescListagem, RefListagem, NomeMenuListagem, TemListagem FROM Listagens"),
             QStringList({"5|Facturas|Vendas|Entrada|1"}));
    QString guardado;
    auto p = propriedades(outra, 5, &guardado);
    QCOMPARE(p->Titulo(), QStringLiteral("Facturas"));
    QCOMPARE(p->Referente(), QStringLiteral("Vendas"));
    QCOMPARE(p->cmdSQL(), sql);
    Desenhador lido;
    lido.transferencia.setLayoutString(guardado);
    QCOMPARE(lido.transferencia.Columns().Count(), 11 + 10);
    lido.e.NumListagem = 5;
    lido.e.TemListagem = true;
    lido.e.Carregar();
    QVERIFY(lido.e.DesenhoDevolvivel);
    QCOMPARE(lido.e.UltimoObjecto, short(10));
    QCOMPARE(lido.e.Cabecalho.titulo, QStringLiteral("Facturas"));
    QVERIFY2(host.errors.isEmpty(), qPrintable(host.errors.value(0).message));
    j->close();
    delete j.data();
  }

  // A stored design the designer cannot read: the error window, then neither "Sair e Guardar
  // Listagem" (hidden) nor SAVE hands anything back, and the row keeps its design; only a new
  // design ("&Novo") replaces it.
  void desenhoIlegivelFicaGuardado() {
    const QString estragado = desenhoSemSeccao(4, QStringLiteral("Mapa"));
    QVERIFY(!estragado.isEmpty());
    auto cn = nova(QStringLiteral("CatEd3"), {{4, QStringLiteral("Mapa"), 1, 1, 2, {}, estragado}});
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = frm2004ListaGestor::Abrir();
    j->GridDados->MoveFirst();
    j->MostrarGrelha();
    const QString antes = desenhoGuardado(*cn, 4);

    QString visto;
    QVERIFY(noEditor<frm2004ListaEditNew>([&] { j->btEditar_Click(); }, [&](frm2004ListaEditNew& w) {
      visto = host.errors.value(0).message + QStringLiteral("|%1").arg(w.mnuSairGuardar->isVisible());
      w.BotaoFerramenta(QStringLiteral("SAVE"));
      visto += QStringLiteral("|%1").arg(w.isVisible());
      w.SairEGuardar();
      visto += QStringLiteral("|%1").arg(w.isVisible());
    }));
    QCOMPARE(visto, QStringLiteral("Erro ao ler definições|0|1|1"));
    QCOMPARE(host.messages.size(), 2);
    QCOMPARE(host.messages[0].message, TextosDesenhador::DesenhoNaoLido);
    QCOMPARE(desenhoGuardado(*cn, 4), antes);
    bool semRegisto = false;  // no log row: the log table is made by the first one
    try {
      linhas(*cn, "SELECT * FROM InfoBase");
    } catch (const std::exception&) {
      semRegisto = true;
    }
    QVERIFY(semRegisto);
    QCOMPARE(j->ModoActual, 3);

    // "&Novo" makes a new design, which SAVE hands back and the catalogue stores.
    QVERIFY(noEditor<frm2004ListaEditNew>([&] { j->btEditar_Click(); }, [&](frm2004ListaEditNew& w) {
      w.NovoMapa();
      w.BotaoFerramenta(QStringLiteral("SAVE"));
    }));
    qx::grid::GridLayout novo;
    novo.setLayoutString(desenhoGuardado(*cn, 4));
    QCOMPARE(novo.Columns().Count(), 11 + 9);
    j->close();
    delete j.data();
  }
};

QX_TEST_MAIN(TstCatalogoEditores)
#include "tst_catalogoeditores.moc"
