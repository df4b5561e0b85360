// The editors as their callers open them once the designer's library has registered them: the
// catalogue through its registry (the answer in the request, the listing's stored form read back),
// the page designer through its own (SQL button, double clicks on the field pane, the about box).

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "EditoresTeste.h"
#include "QxTest.h"
#include "listings/catalogue/EditoresListagem.h"
#include "listings/designer/EditoresDesenhador.h"
#include "listings/designer/EstadoDesenho.h"
#include "listings/designer/Registo.h"
#include "listings/designer/frm2004EditCmd.h"
#include "listings/designer/frm2004EditTexto.h"
#include "listings/designer/frm2004ListaAbout.h"
#include "listings/designer/frm2004ListaCmd.h"
#include "listings/designer/frm2004ListaEditNew.h"
#include "listings/designer/frm2004ListaEscSQL.h"
#include "listings/designer/frm2004ListaValidar.h"
#include "platform/desktop/DialogHost.h"

namespace {

// The properties as the catalogue stores them in its design grid and reads them back from there.
cls2004ListaProp guardadaELida(cls2004ListaProp& p) {
  // The properties go into a local grid and come back into a fresh object, so a value that the
  // save leaves out returns at its default instead of being hidden by what p still holds.
  qx::grid::GridLayout g;
  p.SaveDadosListagem(g, QStringLiteral("Listagens"));
  cls2004ListaProp lida;
  lida.LoadDadosListagem(g);
  return lida;
}

// A new design in the designer window, shown offscreen on the connection given.
std::unique_ptr<frm2004ListaEditNew> desenhador(std::shared_ptr<qx::db::Connection> cn) {
  // The connection and the listing's number, name and state are set before show(). The caller must
  // keep the returned pointer alive while it uses references to the window or to its Estado().
  auto w = std::make_unique<frm2004ListaEditNew>();
  w->AdoCn = cn;
  w->setNumListagem(7);
  w->setNomeListagem(QStringLiteral("Vendas"));
  w->setTemListagem(false);
  w->resize(1200, 900);
  w->show();
  return w;
}

// Gives the active modal dialog as a W, or null when there is none or it is of another class. It
// is therefore of use only inside the second callable of comModal, while the dialog is open.
template <typename W>
W* janela() {
  return qobject_cast<W*>(QApplication::activeModalWidget());
}

} // namespace

// The class has no data members: a slot builds its own listing or window and relies on nothing
// from the others except the registration made in initTestCase.
class TstRegisto : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs this once before the test slots. Abrir() and Registo() in the tests below go
  // through the registries and need this call to have filled them.
  void initTestCase() { DesenhadorListagens::RegistarJanelas(); }
  void init() { editores::entrar(); }

  // Password given, SQL and password changed, OK: the stored listing holds both. A second opening
  // left with "Abandonar" keeps them.
  void catalogoSQL() {
    // Declared before the listing and the dialogs, so it is destroyed after them and is there for
    // as long as they are in use.
    qx::desktop::ScriptedDialogHost d;
    QVERIFY(EditoresListagem::RegistadoSQL());
    auto p = editores::lista(QStringLiteral("SELECT * FROM Clientes"), QStringLiteral("abc"));
    EditoresListagem::EdicaoSQL pedido;
    pedido.myLista = &p;
    // The first callable opens the dialog and the second works on it while it is open. The result
    // of comModal is checked as well as that of Abrir.
    QVERIFY(editores::comModal([&] { QVERIFY(EditoresListagem::Abrir(pedido)); },
                               [](QWidget*) {
                                 auto* j = janela<frm2004ListaEscSQL>();
                                 QVERIFY(j && j->isMaximized());
                                 // The listing was created with the password "abc", so that is
                                 // entered and confirmed before the SQL is touched.
                                 j->txtSenha->setText(QStringLiteral("abc"));
                                 j->btConfirmar->click();
                                 // InserirTexto writes at the cursor; without this move the WHERE
                                 // clause would not be sure to land after the existing SQL.
                                 j->TxtCmd->moveCursor(QTextCursor::End);
                                 j->InserirTexto(QStringLiteral("\nWHERE Id > 1"));
                                 // btSenha starts the change of password. The same btConfirmar
                                 // that accepted the old one now takes the new one, which has to
                                 // be typed in both boxes.
                                 j->btSenha->click();
                                 j->txtSenha->setText(QStringLiteral("Nova 1"));
                                 j->txtConf->setText(QStringLiteral("Nova 1"));
                                 j->btConfirmar->click();
                                 j->OKButton->click();
                               }));
    QVERIFY(pedido.bOk);
    const cls2004ListaProp lida = guardadaELida(p);
    // The line break was inserted as "\n" and is stored as "\r\n".
    QCOMPARE(lida.cmdSQL(), QStringLiteral("SELECT * FROM Clientes\r\nWHERE Id > 1"));
    QCOMPARE(lida.Senha(), QStringLiteral("Nova 1"));

    // Set to true beforehand, so that the false checked afterwards can only have been written by
    // the abandoned opening.
    pedido.bOk = true;
    editores::comModal([&] { EditoresListagem::Abrir(pedido); },
                       [](QWidget*) { janela<frm2004ListaEscSQL>()->btAbandonar->click(); });
    QVERIFY(!pedido.bOk);
    QCOMPARE(p.cmdSQL(), lida.cmdSQL());
    QCOMPARE(p.Senha(), QStringLiteral("Nova 1"));
  }

  void catalogoComando() {
    qx::desktop::ScriptedDialogHost d;
    auto p = editores::lista(QStringLiteral("prog.exe"));
    EditoresListagem::EdicaoComando pedido;
    pedido.myLista = &p;
    pedido.Uso = 1;
    // Starts at a value the request does not carry, so the 1 compared below must have been read
    // from the dialog, which got it from pedido.Uso.
    qint16 uso = -1;
    QVERIFY(editores::comModal([&] { QVERIFY(EditoresListagem::Abrir(pedido)); },
                               [&](QWidget*) {
                                 auto* j = janela<frm2004ListaCmd>();
                                 QVERIFY(j);
                                 uso = j->Uso;
                                 j->TxtCmd->moveCursor(QTextCursor::End);
                                 j->InserirTexto(QStringLiteral(" {USER}"));
                                 j->OKButton->click();
                               }));
    QCOMPARE(uso, qint16(1));
    QVERIFY(pedido.bOk);
    QCOMPARE(guardadaELida(p).cmdSQL(), QStringLiteral("prog.exe {USER}"));
  }

  void catalogoPropriedades() {
    qx::desktop::ScriptedDialogHost d;
    auto p = editores::lista(QStringLiteral("SELECT 1"));
    // The request takes a grid of its own, separate from the one guardadaELida uses to check the
    // stored form.
    qx::grid::GridLayout grelha;
    EditoresListagem::EdicaoPropriedades pedido;
    pedido.m_grid = &grelha;
    pedido.m_Lista = &p;
    QVERIFY(editores::comModal([&] { QVERIFY(EditoresListagem::Abrir(pedido)); },
                               [](QWidget*) {
                                 auto* j = janela<frm2004ListaValidar>();
                                 QVERIFY(j);
                                 j->EcrTxt1->setText(QStringLiteral("Ana Sousa"));
                                 j->OKButton->click();
                               }));
    QVERIFY(pedido.bOk);
    QCOMPARE(guardadaELida(p).AutorNome(), QStringLiteral("Ana Sousa"));
    // The same request is opened again with bOk still true from the OK above; Cancel has to turn
    // it false and leave the first name in p.
    editores::comModal([&] { EditoresListagem::Abrir(pedido); }, [](QWidget*) {
      auto* j = janela<frm2004ListaValidar>();
      j->EcrTxt1->setText(QStringLiteral("Outro"));
      j->CancelButton->click();
    });
    QVERIFY(!pedido.bOk);
    QCOMPARE(p.AutorNome(), QStringLiteral("Ana Sousa"));
  }

  // The designer's SQL button: the new SQL and password become the design's, its field list is
  // rebuilt from the SQL, and closing then asks before the change is lost.
  void desenhadorSQL() {
    qx::desktop::ScriptedDialogHost d;
    std::shared_ptr<qx::db::Connection> cn = editores::ligar();
    auto janelaDesenho = desenhador(cn);
    frm2004ListaEditNew& w = *janelaDesenho;
    EstadoDesenho& e = w.Estado();
    // Cleared before the edit, so that the flag checked after it comes from the SQL button and not
    // from setting up the window.
    e.Alterado = false;
    QVERIFY(editores::comModal([&] { w.EditarSQL(); }, [](QWidget*) {
      auto* j = janela<frm2004ListaEscSQL>();
      QVERIFY(j);
      // The new design has no password yet, so the SQL is replaced without one being confirmed
      // first. The second opening below has to enter "k" before it edits.
      j->TxtCmd->setPlainText(QStringLiteral("SELECT Id, Nome FROM Clientes"));
      j->btSenha->click();
      j->txtSenha->setText(QStringLiteral("k"));
      j->txtConf->setText(QStringLiteral("k"));
      j->btConfirmar->click();
      j->OKButton->click();
    }));
    QCOMPARE(e.ComandoSQL, QStringLiteral("SELECT Id, Nome FROM Clientes"));
    QCOMPARE(e.Cabecalho.senha, QStringLiteral("k"));
    QVERIFY(e.Alterado);
    QStringList campos;
    // Entries are compared without surrounding blanks; the joined list serves as the message if
    // "Nome" is not found.
    for (int i = 0; i < w.ListCampo->count(); ++i) campos << w.ListCampo->itemText(i).trimmed();
    QVERIFY2(campos.contains(QStringLiteral("Nome")), qPrintable(campos.join(',')));

    // Cancel changes nothing of the design
    e.Alterado = false;
    editores::comModal([&] { w.EditarSQL(); }, [&](QWidget*) {
      auto* j = janela<frm2004ListaEscSQL>();
      j->txtSenha->setText(QStringLiteral("k"));
      j->btConfirmar->click();
      j->TxtCmd->setPlainText(QStringLiteral("SELECT 2"));
      // The answer is queued before the click, because a question raised by the click must find it
      // ready.
      d.answerMessage(true);
      j->CancelButton->click();
    });
    QCOMPARE(e.ComandoSQL, QStringLiteral("SELECT Id, Nome FROM Clientes"));
    QVERIFY(!e.Alterado);
    e.Alterado = false;
    w.close();
  }

  // Double clicks on the field pane: the object's text opens in its font and alignment, the format
  // code in the editor's own; the special text opens in the tester as a label's text (no field).
  void desenhadorTextos() {
    qx::desktop::ScriptedDialogHost d;
    std::shared_ptr<qx::db::Connection> cn = editores::ligar();
    auto janelaDesenho = desenhador(cn);
    frm2004ListaEditNew& w = *janelaDesenho;
    EstadoDesenho& e = w.Estado();
    e.MostrarSeccao(5);
    e.AdicionarCampo(false);
    // The new object is made current before the pane is filled, since the pane shows the current
    // object. The font is set on the pane afterwards, as filling it would replace these values.
    e.ObjectoActual = e.UltimoObjecto;
    e.MostrarPropriedadesCampo(false);
    e.PaneCampo.letra.name = QStringLiteral("DejaVu Serif");
    e.PaneCampo.letra.setSize(14);
    // Index 2 is the centred entry, which the editor must show as AlignHCenter.
    w.ListHoriz->setCurrentIndex(2);

    // Filled inside the callbacks, while the dialog exists, and compared after it has closed.
    QFont letra;
    Qt::Alignment alinhamento;
    w.EcrTxt[2]->setText(QStringLiteral("Total"));
    QVERIFY(editores::comModal([&] { QTest::mouseDClick(w.EcrTxt[2], Qt::LeftButton); }, [&](QWidget*) {
      auto* j = janela<frm2004EditTexto>();
      QVERIFY(j);
      letra = j->EditText->font();
      alinhamento = j->EditText->document()->defaultTextOption().alignment();
      QCOMPARE(j->EditText->toPlainText(), QStringLiteral("Total"));
      j->EditText->setPlainText(QStringLiteral("Total geral"));
      j->OKButton->click();
    }));
    QCOMPARE(letra.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(letra.pointSizeF(), 14.0);
    QCOMPARE(alinhamento, Qt::AlignHCenter);
    QCOMPARE(w.EcrTxt[2]->text(), QStringLiteral("Total geral"));

    // The pane still holds the 14 point serif font and the centred alignment, so another family
    // and AlignLeft show that the format editor ignores both. Cancel leaves the code as it was.
    w.EcrTxt[1]->setText(QStringLiteral("V ##0.00"));
    editores::comModal([&] { QTest::mouseDClick(w.EcrTxt[1], Qt::LeftButton); }, [&](QWidget*) {
      auto* j = janela<frm2004EditTexto>();
      letra = j->EditText->font();
      alinhamento = j->EditText->document()->defaultTextOption().alignment();
      j->CancelButton->click();
    });
    QVERIFY(letra.family() != QStringLiteral("DejaVu Serif"));
    QCOMPARE(alinhamento, Qt::AlignLeft);
    QCOMPARE(w.EcrTxt[1]->text(), QStringLiteral("V ##0.00"));

    // The check box is looked up by its caption, so changing that caption would leave the field an
    // ordinary one here.
    for (QCheckBox* c : w.findChildren<QCheckBox*>())
      if (c->text() == QStringLiteral("Campo Especial")) c->setChecked(true);
    // Both the index and the edit text are cleared, because an editable combo box can keep text
    // with no entry selected and the object would then still name a field.
    w.ListCampo->setCurrentIndex(-1);
    w.ListCampo->setEditText(QString());
    w.txtSQL->setPlainText(QStringLiteral("$E"));
    // Both start at 0, so the 1s compared below come from the tester.
    short tipo = 0, localUso = 0;
    // A QPlainTextEdit receives mouse events through its viewport, so the double click is sent
    // there and not to the widget itself.
    QVERIFY(editores::comModal([&] { QTest::mouseDClick(w.txtSQL->viewport(), Qt::LeftButton); }, [&](QWidget*) {
      auto* j = janela<frm2004EditCmd>();
      QVERIFY(j);
      tipo = j->Tipo;
      localUso = j->LocalUso;
      QVERIFY(j->adoRS != nullptr);
      j->txtCmd->setPlainText(QStringLiteral("$NC"));
      j->OKButton->click();
    }));
    QCOMPARE(tipo, short(1));
    QCOMPARE(localUso, short(1));
    QCOMPARE(w.txtSQL->toPlainText(), QStringLiteral("$NC"));
    e.Alterado = false;
    w.close();
  }

  void desenhadorAcercaDe() {
    // No connection is set on this window: the about box opens without one.
    frm2004ListaEditNew w;
    w.setTemListagem(false);
    w.show();
    QString titulo;
    QVERIFY(editores::comModal([&] { EditoresDesenhador::Registo().acercaDe(&w); }, [&](QWidget*) {
      titulo = janela<frm2004ListaAbout>()->windowTitle();
    }));
    QCOMPARE(titulo, QStringLiteral("Acerca de ..."));
    // An unsaved change would make close() ask first, so the flag is cleared.
    w.Estado().Alterado = false;
    w.close();
  }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output is included below, after the
// declaration.
QX_TEST_MAIN(TstRegisto)
#include "tst_registo.moc"
