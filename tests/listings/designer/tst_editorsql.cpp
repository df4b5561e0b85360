// The SQL editor offscreen: the password and its three tries, "GRAVAR" while locked, the questions
// before changes are dropped, Enter, the time-out, the writing aids and fonts, the CR LF hand-back,
// an unreadable listing; page 1 on the embedded server (table and field lists, the rolled-back test);
// the "#SL:" export.

#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolBar>

#include "EditoresTeste.h"
#include "QxTest.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/designer/frm2004ListaEscSQL.h"
#include "listings/designer/frm2004ListaTxt.h"
#include "platform/db/Connection.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/grid/GridControl.h"

using Editor = frm2004ListaEscSQL;

namespace {

// An editor loaded on the properties and shown offscreen (not modal), active.
struct Janela {
  // Owned here, so the editor and its window go when the Janela leaves scope. Several tests open
  // one in an inner block so that it is gone before the next one opens on the same properties.
  std::unique_ptr<Editor> f = std::make_unique<Editor>();
  // The editor keeps the address of p, so p must outlive the Janela; the tests declare p first for
  // that reason. myLista is set before Form_Load, which fills the boxes from it and picks the
  // first state, locked or editing.
  explicit Janela(cls2004ListaProp& p) {
    f->myLista = &p;
    f->Form_Load();
    f->show();
    f->activateWindow();
    // A window that does not become active gives a warning and the test goes on. The steps that
    // send keys or check the focus depend on it, so look for this warning first when one of them
    // fails.
    if (!QTest::qWaitForWindowActive(f.get())) qWarning("the editor window never became active");
  }
  // Lets a test write j->member for the editor's own members; j.f.get() gives the bare pointer
  // where a function asks for one.
  Editor* operator->() { return f.get(); }
};

// Replaces the whole content, as if the box had been cleared and typed again.
void escrever(QLineEdit* caixa, const QString& texto) {
  caixa->setText(texto);
}

// The message texts in the order shown. Failures reported as errors go to d.errors and do not
// appear here, so a test that cares about both must check both.
QStringList mensagens(const qx::desktop::ScriptedDialogHost& d) {
  QStringList r;
  for (const auto& m : d.messages) r << m.message;
  return r;
}

// Reads the data stored behind the entry, not the label the list shows. An index outside the list
// gives an empty string.
QString itemLista(QComboBox* c, int i) { return c->itemData(i).toString(); }

// setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it is
// emitted by hand for whatever the editor does on a choice.
void escolher(QComboBox* c, int i) {
  c->setCurrentIndex(i);
  emit c->activated(i);
}

// The text and caret of the command box after a step.
QString texto(Editor* f) { return f->TxtCmd->toPlainText(); }

} // namespace

// Qt Test runs the private slots as tests, except init and the _data slots, which supply the rows
// for the slot of the same name. Most tests build properties, open a Janela on them, act through
// the widgets, then check the editor, the scripted dialogs and what came back in the properties.
class TstEditorSQL : public QObject {
  Q_OBJECT

private slots:
  // Runs before each test function and, where there are rows, before each row, so a row does not
  // start in the middle of another's set-up.
  void init() { editores::entrar(); }

  // ---- the password ----

  void senha_data() {
    QTest::addColumn<QString>("guardada");
    QTest::addColumn<QString>("escrita");
    QTest::addColumn<bool>("entra");
    QTest::newRow("igual") << "Segredo" << "Segredo" << true;
    // Together the rows ask for an exact comparison: case counts, and blanks count on both sides,
    // so a stored " x " opens with " x " and not with "x".
    QTest::newRow("outras maiúsculas") << "Segredo" << "segredo" << false;
    QTest::newRow("espaço no fim") << "Segredo" << "Segredo " << false;
    QTest::newRow("espaços guardados, sem aparar") << " x " << " x " << true;
    QTest::newRow("espaços guardados, aparada") << " x " << "x" << false;
  }
  void senha() {
    QFETCH(QString, guardada);
    QFETCH(QString, escrita);
    QFETCH(bool, entra);
    qx::desktop::ScriptedDialogHost d;
    auto p = editores::lista(QStringLiteral("SELECT 1"), guardada);
    Janela j(p);
    QCOMPARE(j->EstadoActual(), Editor::Bloqueado);
    // isVisible is true only when the parents are shown too, which is why the window is really
    // shown before these frames are checked.
    QVERIFY(j->frEntrada->isVisible() && !j->frAccesso->isVisible() && !j->txtConf->isVisible());
    escrever(j->txtSenha, escrita);
    j->btConfirmar->click();
    QCOMPARE(j->frAccesso->isVisible(), entra);
    QCOMPARE(j->EstadoActual(), entra ? Editor::Edicao : Editor::Bloqueado);
    // The whole list is compared, so a second message would fail the test as well as a missing
    // one.
    QCOMPARE(mensagens(d), entra ? QStringList() : QStringList{"Senha de Acesso à listagem é Incorrecta"});
    // Reading messages[0] is sound because the comparison above leaves the function when the list
    // is not as expected.
    if (!entra) QCOMPARE(d.messages[0].title, QStringLiteral("Editor de Comandos SQL"));
    QCOMPARE(j->nTentativas, qint16(entra ? 0 : 1));
  }

  void semSenhaAbreDirecto_data() {
    QTest::addColumn<QString>("guardada");
    QTest::newRow("vazia") << "";
    // Blanks alone count as no password, although blanks around other text are kept and compared,
    // as in the rows of senha.
    QTest::newRow("só espaços") << "   ";
  }
  void semSenhaAbreDirecto() {
    QFETCH(QString, guardada);
    auto p = editores::lista(QStringLiteral("SELECT 1"), guardada);
    Janela j(p);
    QCOMPARE(j->EstadoActual(), Editor::Edicao);
    QVERIFY(j->frAccesso->isVisible() && !j->frEntrada->isVisible());
    QCOMPARE(j->TabEditor->currentIndex(), 0);
    QCOMPARE(j->windowTitle(), QStringLiteral("Editor de Comandos SQL"));
    QCOMPARE(texto(j.f.get()), QStringLiteral("SELECT 1"));
    // The test box on page 1 starts with its own text and does not take over the listing's
    // command.
    QCOMPARE(j->txtSQL->toPlainText(), QStringLiteral("SELECT * FROM ..."));
    // Filling the boxes at load must not mark the command as changed, or closing at once would ask
    // about changes nobody made.
    QVERIFY(!j->Alterado());
  }

  // Three wrong passwords, each with its message; the fourth "Confirmar" closes without one. A new
  // opening gives three new tries.
  void tresTentativas() {
    qx::desktop::ScriptedDialogHost d;
    auto p = editores::lista(QStringLiteral("SELECT 1"), QStringLiteral("certa"));
    {
      Janela j(p);
      for (int i = 1; i <= 3; ++i) {
        escrever(j->txtSenha, QStringLiteral("errada"));
        j->btConfirmar->click();
        QCOMPARE(j->nTentativas, qint16(i));
        QVERIFY(j->isVisible());
      }
      QCOMPARE(d.messages.size(), 3);
      // even the right password: the count is spent
      escrever(j->txtSenha, QStringLiteral("certa"));
      // The limit is checked before the password: nTentativas is already 3, so this click closes
      // the window, leaves bOk false and adds no message to the three.
      j->btConfirmar->click();
      QVERIFY(!j->isVisible());
      QVERIFY(!j->bOk);
      QCOMPARE(d.messages.size(), 3);
    }
    Janela j(p);
    // The count belongs to the editor object and not to the properties, so the same p starts again
    // at 0.
    QCOMPARE(j->nTentativas, qint16(0));
    escrever(j->txtSenha, QStringLiteral("certa"));
    j->btConfirmar->click();
    QCOMPARE(j->EstadoActual(), Editor::Edicao);
  }

  // The password guards the editor's OK: while locked "GRAVAR" does nothing; "ANULAR" and "HELP"
  // work.
  void barraBloqueada() {
    qx::desktop::ScriptedDialogHost d;
    auto p = editores::lista(QStringLiteral("SELECT 1"), QStringLiteral("certa"));
    Janela j(p);
    const auto accoes = j->TBar->actions();
    // The actions are used by position below, 0 for GRAVAR, 1 for ANULAR and 2 for HELP. A new
    // button in the bar shifts those indexes here and in the other tests that trigger them.
    QCOMPARE(accoes.size(), 3);
    QCOMPARE(accoes[0]->toolTip(), QStringLiteral("Validar SQL"));
    accoes[0]->trigger();  // GRAVAR
    QVERIFY(j->isVisible());
    QVERIFY(!j->bOk);
    QCOMPARE(j->EstadoActual(), Editor::Bloqueado);
    accoes[2]->trigger();  // HELP
    QCOMPARE(d.helps.size(), 1);
    QCOMPARE(d.helps[0].context, 10105L);
    // The help picture and the bar's HELP open different topics, so the two contexts must stay
    // apart.
    j->imgAjuda->click();
    QCOMPARE(d.helps[1].context, 10013L);
    // Nothing was changed, so ANULAR closes without a question even in the locked state.
    accoes[1]->trigger();  // ANULAR
    QVERIFY(!j->isVisible());
    QVERIFY(!j->bOk);
    QVERIFY(d.messages.isEmpty());
    QCOMPARE(p.cmdSQL(), QStringLiteral("SELECT 1"));
  }

  void abandonarBloqueado() {
    auto p = editores::lista(QStringLiteral("SELECT 1"), QStringLiteral("certa"));
    Janela j(p);
    // While locked, btAbandonar closes the window; in the MudarSenha state the same button goes
    // back to editing, as mudarSenha shows.
    j->btAbandonar->click();
    QVERIFY(!j->isVisible() && !j->bOk);
  }

  // A confirmed change stays in Senha whatever bOk says; two empty boxes remove the password;
  // a confirmation that differs changes nothing.
  void mudarSenha() {
    qx::desktop::ScriptedDialogHost d;
    d.answerMessage(true);
    auto p = editores::lista(QStringLiteral("SELECT 1"), QStringLiteral("velha"));
    {
      Janela j(p);
      escrever(j->txtSenha, QStringLiteral("velha"));
      j->btConfirmar->click();
      j->btSenha->click();
      QCOMPARE(j->EstadoActual(), Editor::MudarSenha);
      QVERIFY(j->txtConf->isVisible() && j->frEntrada->isVisible() && !j->frAccesso->isVisible());
      // the box keeps what it last held
      QCOMPARE(j->txtSenha->text(), QStringLiteral("velha"));
      escrever(j->txtSenha, QStringLiteral("nova"));
      // Differs from the new password by one capital, so the confirmation too is compared with
      // case.
      escrever(j->txtConf, QStringLiteral("Nova"));
      j->btConfirmar->click();
      QCOMPARE(d.messages.last().message, QStringLiteral("SENHA INVÁLIDA OU NÃO CONFIRMADA."));
      QCOMPARE(p.Senha(), QStringLiteral("velha"));
      QVERIFY(j->frAccesso->isVisible() && !j->txtConf->isVisible());
      j->btSenha->click();
      // Only the confirmation is typed again: txtSenha still holds "nova" from the failed try, and
      // the two now match.
      escrever(j->txtConf, QStringLiteral("nova"));
      j->btConfirmar->click();
      QCOMPARE(d.messages.last().message, QStringLiteral("SENHA ALTERADA COM SUCESSO."));
      QCOMPARE(p.Senha(), QStringLiteral("nova"));
      // A new password does not count as a change to the command, so CancelButton closes without
      // asking and the password stays although bOk is false.
      QVERIFY(!j->Alterado());
      j->CancelButton->click();
      QVERIFY(!j->bOk);
    }
    QCOMPARE(p.Senha(), QStringLiteral("nova"));
    {
      Janela j(p);
      escrever(j->txtSenha, QStringLiteral("nova"));
      j->btConfirmar->click();
      j->btSenha->click();
      // Both boxes must be emptied, because txtSenha still holds the password used to get in.
      escrever(j->txtSenha, QString());
      escrever(j->txtConf, QString());
      j->btConfirmar->click();
      QCOMPARE(p.Senha(), QString());
      // "Abandonar" while changing goes back to the editing area
      j->btSenha->click();
      j->btAbandonar->click();
      QCOMPARE(j->EstadoActual(), Editor::Edicao);
      QVERIFY(j->isVisible());
    }
    Janela j(p);
    QCOMPARE(j->EstadoActual(), Editor::Edicao);
  }

  // ---- closing ----

  void okDevolveComando() {
    // The command mixes a lone LF, a lone CR and a CR LF. A plain text box keeps none of these
    // apart, so an unchanged command has to come back from the stored text and not from the box.
    auto p = editores::lista(QStringLiteral("SELECT 1\nFROM x\rWHERE 1 = 1\r\n"));
    {
      // unchanged: byte for byte
      Janela j(p);
      j->OKButton->click();
      QVERIFY(j->bOk && !j->isVisible());
      QCOMPARE(p.cmdSQL(), QStringLiteral("SELECT 1\nFROM x\rWHERE 1 = 1\r\n"));
    }
    Janela j(p);
    // The stored text ends in a line break, so the caret goes to an empty last line and the new
    // text starts there.
    j->TxtCmd->moveCursor(QTextCursor::End);
    j->InserirTexto(QStringLiteral("ORDER BY 1"));
    j->TBar->actions()[0]->trigger();  // GRAVAR
    QVERIFY(j->bOk);
    // Once edited, the text is handed back with CR LF throughout: the LF after "SELECT 1" and the
    // CR after "FROM x" are both rewritten, and the CR LF before "ORDER BY 1" stays single.
    QCOMPARE(p.cmdSQL(), QStringLiteral("SELECT 1\r\nFROM x\r\nWHERE 1 = 1\r\nORDER BY 1"));
  }

  void cancelarPergunta() {
    qx::desktop::ScriptedDialogHost d;
    auto p = editores::lista(QStringLiteral("SELECT 1"));
    {
      Janela j(p);
      j->CancelButton->click();
      QVERIFY(!j->isVisible() && !j->bOk);
      QVERIFY(d.messages.isEmpty());
    }
    Janela j(p);
    // This button writes into the command box, which is enough to make the command count as
    // changed.
    j->btFicheiroTemp->click();
    QVERIFY(j->Alterado());
    // The answer is set before the click because the scripted host replies during it; click
    // returns only when the question has been dealt with.
    d.answerMessage(false);
    j->CancelButton->click();
    QVERIFY(j->isVisible());
    QCOMPARE(d.messages.size(), 1);
    QCOMPARE(d.messages[0].message, QStringLiteral("IGNORA AS ALTERAÇÕES EFECTUADAS"));
    QCOMPARE(d.messages[0].title, QStringLiteral("EDIÇÃO DE SQL"));
    QCOMPARE(d.messages[0].kind, 3);
    // The question of CancelButton and ANULAR is not a plain box, while the one for closing the
    // window in caixaFechar is. They are two questions with different texts, so a change to one
    // does not cover the other.
    QVERIFY(!d.messages[0].plain);
    d.answerMessage(true);
    j->TBar->actions()[1]->trigger();  // ANULAR
    QVERIFY(!j->isVisible() && !j->bOk);
    QCOMPARE(p.cmdSQL(), QStringLiteral("SELECT 1"));
  }

  void caixaFechar() {
    qx::desktop::ScriptedDialogHost d;
    auto p = editores::lista(QStringLiteral("SELECT 1"));
    Janela j(p);
    j->InserirTexto(QStringLiteral("x"));
    d.answerMessage(false);
    // Closes as the window's own close box does. Refused, it must leave both the window and its
    // connection in use.
    j->close();
    QVERIFY(j->isVisible());
    QCOMPARE(d.messages.size(), 1);
    QCOMPARE(d.messages[0].message, QStringLiteral("Comando SQL Alterado, Ignora alterações"));
    QVERIFY(d.messages[0].plain);
    QCOMPARE(d.messages[0].buttons, 4);
    // The pointer is tested first because AdoCn() is null once the window has closed, as checked
    // further down.
    QVERIFY(j->AdoCn() && j->AdoCn()->State() == qx::db::adStateOpen);
    d.answerMessage(true);
    j->close();
    QVERIFY(!j->isVisible() && !j->bOk);
    QCOMPARE(p.cmdSQL(), QStringLiteral("SELECT 1"));
    // the connection went with the window
    QVERIFY(!j->AdoCn());

    // after OK, closing asks nothing
    Janela k(p);
    k->InserirTexto(QStringLiteral("y"));
    k->OKButton->click();
    k->close();
    // Still the two questions of the first window: OK has already settled the changes, so the
    // later close does not ask again.
    QCOMPARE(d.messages.size(), 2);
    QVERIFY(k->bOk);
  }

  // Enter starts a new line in the command box and moves on elsewhere (never pressing a button).
  void enter() {
    auto p = editores::lista(QStringLiteral("ab"));
    Janela j(p);
    QTextCursor c = j->TxtCmd->textCursor();
    c.setPosition(1);
    // textCursor returns a copy, so moving it has no effect on the box until it is set back. The
    // caret now stands between "a" and "b".
    j->TxtCmd->setTextCursor(c);
    j->TxtCmd->setFocus();
    QTest::keyClick(j->TxtCmd, Qt::Key_Return);
    // Return and the keypad's Enter are different keys in Qt, so both are sent, and each must add
    // one line.
    QTest::keyClick(j->TxtCmd, Qt::Key_Enter);
    QCOMPARE(j->TxtCmd->toPlainText(), QStringLiteral("a\n\nb"));
    // The password box has to be visible before it can take the focus.
    j->btSenha->click();
    j->txtSenha->setFocus();
    QTest::keyClick(j->txtSenha, Qt::Key_Return);
    QVERIFY(QApplication::focusWidget() != j->txtSenha);
    // Still in MudarSenha, so Return did not press btConfirmar on the way.
    QCOMPARE(j->EstadoActual(), Editor::MudarSenha);
    j->OKButton->setFocus();
    // A QDialog normally lets Return press a button that has the focus; here the window must stay
    // open with bOk false.
    QTest::keyClick(j->OKButton, Qt::Key_Return);
    QVERIFY(j->isVisible() && !j->bOk);
  }

  // ---- time-out and connection ----

  void tempo_data() {
    QTest::addColumn<int>("global");
    QTest::addColumn<int>("caixa");
    // The rows fix a floor of 45 seconds: 30 is raised to 45, while 45 and 60 pass unchanged.
    QTest::newRow("30 sobe a 45") << 30 << 45;
    QTest::newRow("45") << 45 << 45;
    QTest::newRow("60 fica") << 60 << 60;
  }
  void tempo() {
    QFETCH(int, global);
    QFETCH(int, caixa);
    // Set before the editor exists, because loading copies it into NumSeg and opens the connection
    // with it.
    Principal::TempoComando = global;
    auto p = editores::lista(QStringLiteral("SELECT 1"));
    Janela j(p);
    QCOMPARE(j->NumSeg->value(), caixa);
    QCOMPARE(j->AdoCn()->CommandTimeout(), caixa);
    QCOMPARE(j->AdoCn()->ConnectionTimeout(), caixa);
    QCOMPARE(j->AdoCn()->State(), long(qx::db::adStateOpen));
    j->IrParaTabelas();
    // The floor holds for a typed value too, but is applied when btLigar reconnects: 30 becomes 45
    // in the box and on the connection, and 90 later stays 90.
    j->NumSeg->setValue(30);
    j->btLigar->click();
    QCOMPARE(j->NumSeg->value(), 45);
    QCOMPARE(j->AdoCn()->CommandTimeout(), 45);
    QCOMPARE(j->AdoCn()->State(), long(qx::db::adStateOpen));
    j->NumSeg->setValue(90);
    j->btLigar->click();
    QCOMPARE(j->AdoCn()->CommandTimeout(), 90);
  }

  // No server at load: no message, editing goes on; page 1 reports its failure (with the help of the
  // database access); "<>" reports its own.
  void semLigacao() {
    qx::desktop::ScriptedDialogHost d;
    QString ajudaNaMensagem;
    // Notes the help file while the message is up, since the setting may hold only for that
    // moment, and answers no.
    d.onMessage = [&](const qx::desktop::MessageRequest&) {
      ajudaNaMensagem = qx::desktop::CurrentHelpFile();
      return false;
    };
    // Must come before the Janela, because the editor connects while it loads.
    Principal::StrLigacao = editores::ligacao(QStringLiteral("NaoExiste"));
    auto p = editores::lista(QStringLiteral("SELECT 1"));
    Janela j(p);
    QVERIFY(d.messages.isEmpty() && d.errors.isEmpty());
    j->InserirTexto(QStringLiteral("x"));
    j->IrParaTabelas();
    // A failed listing arrives as a message, with a help context; a failed reconnection by btLigar
    // arrives as an error. They are counted in separate lists.
    j->btListar->click();
    QCOMPARE(mensagens(d), QStringList{"FALHA NA LIGAÇÃO À BASE DE DADOS"});
    QCOMPARE(d.messages[0].helpContext, 5000L);
    QVERIFY2(ajudaNaMensagem.endsWith(QStringLiteral("/QXRorAdo.chm")), qPrintable(ajudaNaMensagem));
    QCOMPARE(j->ListaTabelas->count(), 0);
    j->btLigar->click();
    QCOMPARE(d.errors.size(), 1);
    QCOMPARE(d.errors[0].message, QStringLiteral("FALHA AO REDEFINIR LIGAÇÃO"));
    // once the database is there, "<>" connects
    Principal::StrLigacao = editores::ligacao();
    // The connection string is read again at this click, so the corrected value works without
    // opening the editor anew.
    j->btLigar->click();
    QCOMPARE(d.errors.size(), 1);
    QVERIFY(j->CarregarTabelas());
    j->IrParaComandos();
    j->OKButton->click();
    // The "x" landed in front, which shows that the caret starts at position 0 after loading. It
    // was typed without a connection and still reaches the properties.
    QCOMPARE(p.cmdSQL(), QStringLiteral("xSELECT 1"));
  }

  // ---- writing aids and fonts ----

  void listasDeModelos() {
    auto p = editores::lista(QString());
    Janela j(p);
    // List 0 holds the commands and list 1 the snippets, and btModelo uses the same indexes. The
    // rows of insercoes choose entries by position, so adding or moving one means revising them
    // too.
    QCOMPARE(j->ListaCmds[0]->count(), 8);
    QCOMPARE(j->ListaCmds[1]->count(), 48);
    QStringList comandos;
    for (int i = 0; i < 8; ++i) comandos << itemLista(j->ListaCmds[0], i);
    QStringList ordenados = comandos;
    ordenados.sort();
    QCOMPARE(comandos, ordenados);
    // The first snippet is empty on purpose of this check; trechoVazioENenhumEscolhido relies on
    // it to show that inserting nothing changes nothing.
    QCOMPARE(itemLista(j->ListaCmds[1], 0), QString());
    QCOMPARE(itemLista(j->ListaCmds[1], 30), QStringLiteral("[[F]1]] "));
    QCOMPARE(j->ListaCmds[0]->currentIndex(), -1);
  }

  // inicio and fim give the selection, or just the caret when they are equal. passo names the
  // button, with the entry's index after a blank for the two lists. depoisDoCursor is the text
  // that must follow the caret afterwards.
  void insercoes_data() {
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<int>("inicio");
    QTest::addColumn<int>("fim");
    QTest::addColumn<QString>("passo");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("depoisDoCursor");
    // Characters 7 to 11 are "Nome". The snippet "SUM( ) AS " takes their place and the caret
    // stops right behind it, ready for the alias, with " FROM t" following.
    QTest::newRow("trecho substitui a selecção") << "SELECT Nome FROM t" << 7 << 11 << "trecho 1"
                                                  << "SELECT SUM( ) AS  FROM t" << " FROM t";
    QTest::newRow("DROP TABLE em três linhas") << "" << 0 << 0 << "comando 3"
                                               << "#[ /* ... */ \nDROP TABLE <Tab>\n]#\n" << "";
    // In the middle of a line the block gets a line break before and after it, so "a" and "b" end
    // up on lines of their own.
    QTest::newRow("novo comando SQL") << "ab" << 1 << 1 << "novo"
                                      << "a\n#[ /* ... */\n\n]#\nb" << "b";
    QTest::newRow("campo de filtro") << "" << 0 << 0 << "filtro"
                                     << " [!T!<Campo>:>=:<Designação>{<sugerir>}] " << "";
    QTest::newRow("REPEAT") << "" << 0 << 0 << "trecho 39"
                            << "#[REPEAT [[F]?]]  END\n  SELECT TOP 1 0 AS IDP, -1 AS CTR,  '{Posicao Inicial}' - 1 AS QT \n"
                               "  FROM  <Tab> \n  WHERE [!N!<Campo>:=:Posicao Inicial{1}] Or [!N!<Campo>:<>:Posicao Inicial{1}]\n]# \n"
                            << "";
  }
  void insercoes() {
    QFETCH(QString, inicial);
    QFETCH(int, inicio);
    QFETCH(int, fim);
    QFETCH(QString, passo);
    QFETCH(QString, esperado);
    QFETCH(QString, depoisDoCursor);
    auto p = editores::lista(inicial);
    Janela j(p);
    QTextCursor c = j->TxtCmd->textCursor();
    c.setPosition(inicio);
    c.setPosition(fim, QTextCursor::KeepAnchor);
    j->TxtCmd->setTextCursor(c);
    // "novo" and "filtro" give a single part, so partes[1] is read only in the branch for the two
    // lists.
    const QStringList partes = passo.split(' ');
    if (partes[0] == "trecho" || partes[0] == "comando") {
      const int lista = partes[0] == "trecho" ? 1 : 0;
      j->ListaCmds[lista]->setCurrentIndex(partes[1].toInt());
      j->btModelo[lista]->click();
    } else if (partes[0] == "novo") {
      j->btNovoComando->click();
    } else {
      j->btCampoFiltro->click();
    }
    QCOMPARE(j->TxtCmd->toPlainText(), esperado);
    // A cursor position counts a line break as one character, as toPlainText does, so it can be
    // used directly as an index into that text.
    QCOMPARE(j->TxtCmd->toPlainText().mid(j->TxtCmd->textCursor().position()), depoisDoCursor);
    QVERIFY(j->Alterado());
    j->OKButton->click();
    // replace works in place, so it is given a copy; the box uses LF and the properties receive CR
    // LF.
    QCOMPARE(p.cmdSQL(), QString(esperado).replace("\n", "\r\n"));
  }

  void trechoVazioENenhumEscolhido() {
    auto p = editores::lista(QStringLiteral("SELECT 1"));
    Janela j(p);
    // No entry is current after loading (index -1), so this click must not insert or mark a
    // change.
    j->btModelo[0]->click();  // nothing chosen
    j->ListaCmds[1]->setCurrentIndex(0);
    j->btModelo[1]->click();  // the empty snippet
    QCOMPARE(j->TxtCmd->toPlainText(), QStringLiteral("SELECT 1"));
    QVERIFY(!j->Alterado());
  }

  void letra() {
    auto p = editores::lista(QString());
    Janela j(p);
    auto tamanho = [&] { return j->TxtCmd->font().pointSizeF(); };
    QCOMPARE(tamanho(), 9.75);
    QVERIFY(j->TxtCmd->font().bold());
    j->btLetraMenos->click();
    QCOMPARE(tamanho(), 9.75);
    // Steps of 2 points between 9.75 and 15.75: the fourth click stays at the top, as btLetraMenos
    // stayed at the bottom before.
    for (double esperado : {11.75, 13.75, 15.75, 15.75}) {
      j->btLetraMais->click();
      QCOMPARE(tamanho(), esperado);
    }
    j->btLetraMenos->click();
    QCOMPARE(tamanho(), 13.75);
    QVERIFY(!j->Alterado());
  }

  void sqlIlegivel() {
    qx::desktop::ScriptedDialogHost d;
    cls2004ListaProp p;
    editores::ilegivel(p);
    QVERIFY(p.SQLIlegivel());
    // Built without Janela, because the refusal to open is part of what exec does.
    Editor f;
    f.myLista = &p;
    // exec must return at once; if the editor opened, this call would wait for a user.
    QCOMPARE(f.exec(), int(QDialog::Rejected));
    QVERIFY(!f.bOk);
    QCOMPARE(f.EstadoActual(), Editor::Fechado);
    QCOMPARE(d.messages.size(), 1);
    QVERIFY(d.messages[0].message.contains(QStringLiteral("não pôde ser lido")));
    // Even a direct call to OK must leave bOk false, so that a caller does not take back a command
    // that could not be read.
    f.OK();
    QVERIFY(!f.bOk);
  }

  // ---- page 1 ----

  void tabelasECampos() {
    qx::desktop::ScriptedDialogHost d;
    auto p = editores::lista(QStringLiteral("SELECT 1"));
    Janela j(p);
    j->btTabelas->click();
    QCOMPARE(j->TabEditor->currentIndex(), 1);
    // Only the page in front is enabled, which keeps the controls of the other one out of reach of
    // the keyboard.
    QVERIFY(!j->EcrTabSQL0->isEnabled() && j->EcrTabSQL1->isEnabled());
    j->btListar->click();
    QStringList tabelas;
    for (int i = 0; i < j->ListaTabelas->count(); ++i) tabelas << j->ListaTabelas->itemText(i);
    // the server's order of names (its collation puts "]" before letters)
    QCOMPARE(tabelas, (QStringList{"a]b", "Artigos", "Clientes", "Nome Composto", "x]; DROP TABLE Clientes; --"}));
    // Chooses a table as a user would and returns the fields then listed. The name must match
    // exactly, case included; one that is missing gives index -1.
    auto campos = [&](const QString& tabela) {
      escolher(j->ListaTabelas, j->ListaTabelas->findText(tabela));
      QStringList r;
      for (int k = 0; k < j->ListaCampos->count(); ++k) r << j->ListaCampos->item(k)->text();
      return r;
    };
    QCOMPARE(campos(QStringLiteral("Nome Composto")), (QStringList{"Código Postal", "Id"}));
    // "Um" comes before "Dois", so the fields are not put in alphabetical order. In SQL Server a
    // "]" inside a bracketed name is doubled, as in [a]]b], or the name would end there.
    QCOMPARE(campos(QStringLiteral("a]b")), (QStringList{"Um", "Dois"}));
    // a crafted name lists its own field and runs nothing of its own
    QCOMPARE(campos(QStringLiteral("x]; DROP TABLE Clientes; --")), QStringList{"Campo"});
    QCOMPARE(editores::clientes(), (QStringList{"Ana", "Rui", "Eva"}));
    QVERIFY(d.messages.isEmpty());

    // names into the test box, at the caret
    escolher(j->ListaTabelas, j->ListaTabelas->findText(QStringLiteral("a]b")));
    j->txtSQL->setPlainText(QStringLiteral("SELECT  FROM "));
    QTextCursor c = j->txtSQL->textCursor();
    // Position 7 lies between the two blanks of "SELECT  FROM ", so row 1, "Dois", lands in the
    // gap.
    c.setPosition(7);
    j->txtSQL->setTextCursor(c);
    j->ListaCampos->setCurrentRow(1);
    j->InserirCampo();
    QCOMPARE(j->txtSQL->toPlainText(), QStringLiteral("SELECT Dois FROM "));
    j->txtSQL->moveCursor(QTextCursor::End);
    // Insert in the table list writes the chosen table's name at the caret of txtSQL.
    QTest::keyClick(j->ListaTabelas->lineEdit(), Qt::Key_Insert);
    QCOMPARE(j->txtSQL->toPlainText(), QStringLiteral("SELECT Dois FROM a]b"));
    j->txtSQL->moveCursor(QTextCursor::Start);
    // F5 writes the whole field list, parted by a comma and a blank, whatever row is current.
    QTest::keyClick(j->ListaCampos, Qt::Key_F5);
    QCOMPARE(j->txtSQL->toPlainText(), QStringLiteral("Um, DoisSELECT Dois FROM a]b"));
    // nothing chosen in the field list: nothing
    j->ListaCampos->clearSelection();
    // Clearing the selection leaves the current row in place, so the row is reset as well to have
    // nothing chosen.
    j->ListaCampos->setCurrentRow(-1);
    j->InserirCampo();
    QCOMPARE(j->txtSQL->toPlainText(), QStringLiteral("Um, DoisSELECT Dois FROM a]b"));
    // "<<" goes back to the command box, copying nothing
    j->btComandos->click();
    QCOMPARE(j->TabEditor->currentIndex(), 0);
    QCOMPARE(j->TxtCmd->toPlainText(), QStringLiteral("SELECT 1"));
  }

  void testeDeComando_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("colunas");
    QTest::addColumn<int>("linhas");
    // The table has three clients and one of them has an Id of 10 or more, so two rows remain.
    QTest::newRow("linhas") << "SELECT Id, Nome FROM Clientes WHERE Id < 10 ORDER BY Id" << QStringList{"Id", "Nome"} << 2;
    // An empty result still shows its columns, unlike a command that returns no result set, whose
    // grid has neither columns nor rows.
    QTest::newRow("sem linhas: as colunas") << "  SELECT Nome FROM Clientes WHERE 1 = 0  " << QStringList{"Nome"} << 0;
    QTest::newRow("UPDATE: grelha vazia") << "UPDATE Clientes SET Nome = 'Mudado'" << QStringList{} << 0;
    QTest::newRow("DELETE: grelha vazia") << "DELETE FROM Clientes" << QStringList{} << 0;
  }
  void testeDeComando() {
    QFETCH(QString, sql);
    QFETCH(QStringList, colunas);
    QFETCH(int, linhas);
    qx::desktop::ScriptedDialogHost d;
    auto p = editores::lista(QStringLiteral("SELECT 1"));
    Janela j(p);
    j->IrParaTabelas();
    j->txtSQL->setPlainText(sql);
    QTest::keyClick(j->txtSQL, Qt::Key_F10);
    // The text is taken from errors[0] only when there is one, so that a passing run does not read
    // from an empty list.
    QVERIFY2(d.errors.isEmpty(), qPrintable(d.errors.isEmpty() ? QString() : d.errors[0].description));
    QStringList vistas;
    // The grid's columns are numbered from 1.
    for (int i = 1; i <= j->GridEX1->Columns().Count(); ++i) vistas << j->GridEX1->Columns().Item(i).Caption();
    QCOMPARE(vistas, colunas);
    QCOMPARE(j->GridEX1->RecordCount(), long(linhas));
    // nothing stays changed, and no transaction stays open
    QCOMPARE(editores::clientes(), (QStringList{"Ana", "Rui", "Eva"}));
    QCOMPARE(j->AdoCn()->TransactionLevel(), 0);
    QVERIFY(!j->GridEX1->Layout().AllowEdit());
  }

  void testeQueFalha() {
    qx::desktop::ScriptedDialogHost d;
    auto p = editores::lista(QStringLiteral("SELECT 1"));
    Janela j(p);
    j->IrParaTabelas();
    j->txtSQL->setPlainText(QStringLiteral("SELECT Id FROM Clientes ORDER BY Id"));
    j->btSelect->click();
    QCOMPARE(j->GridEX1->RecordCount(), 3L);
    // The UPDATE is valid and the SELECT after it fails, so the check on the clients below shows
    // that the first statement was undone as well.
    j->txtSQL->setPlainText(QStringLiteral("UPDATE Clientes SET Nome = 'x'; SELECT * FROM NaoHa"));
    j->btSelect->click();
    QCOMPARE(d.errors.size(), 1);
    QCOMPARE(d.errors[0].message, QStringLiteral("FALHA AO EXECUTAR O COMANDO"));
    QCOMPARE(j->AdoCn()->TransactionLevel(), 0);
    QCOMPARE(editores::clientes(), (QStringList{"Ana", "Rui", "Eva"}));
    // the grid kept the rows of the last good test
    QCOMPARE(j->GridEX1->RecordCount(), 3L);
    // F10 does nothing on page 0
    j->IrParaComandos();
    // txtSQL still holds the failing command, so a run started from here would add a second error.
    QTest::keyClick(j->TxtCmd, Qt::Key_F10);
    QCOMPARE(d.errors.size(), 1);
  }

  // The editor open modal over the designer: the failure's box belongs to the editor, the window in
  // front, not to the main window behind the designer.
  void falhaSobreOEditor() {
    qx::desktop::ScriptedDialogHost d;
    // Declared before the editor, which is a child of desenhador. The editor is then destroyed
    // first and leaves its parent; in the other order the parent would delete an object that lives
    // on the stack.
    QWidget principal, desenhador;
    Principal::JanelaPrincipal = &principal;
    // A failed check leaves the function early, so the global is reset by a guard. Otherwise it
    // would go on pointing at a window that no longer exists.
    auto repor = qScopeGuard([] { Principal::JanelaPrincipal = nullptr; });
    principal.show();
    desenhador.show();
    auto p = editores::lista(QStringLiteral("SELECT 1"));
    Editor f(&desenhador);
    f.myLista = &p;
    f.Form_Load();
    // Modality takes effect when a window is shown, so it is set before show. exec is not used
    // because it would block the steps that follow.
    f.setWindowModality(Qt::ApplicationModal);
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.IrParaTabelas();
    // The command brings its own COMMIT after the UPDATE. It must end in an error with the clients
    // unchanged.
    f.txtSQL->setPlainText(QStringLiteral("UPDATE Clientes SET Nome = 'x'\r\nCOMMIT"));
    QTest::keyClick(f.txtSQL, Qt::Key_F10);
    QCOMPARE(d.errors.size(), 1);
    QCOMPARE(d.errors[0].message, QStringLiteral("FALHA AO EXECUTAR O COMANDO"));
    QCOMPARE(d.errors[0].owner, &f);
    QCOMPARE(editores::clientes(), (QStringList{"Ana", "Rui", "Eva"}));
  }

  // ---- "#SL:" export ----

  void exportar_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QByteArray>("ficheiro");
    // The "é" becomes the single byte E9, so the file has one byte per character here and is not
    // UTF-8.
    QTest::newRow("três linhas") << "SELECT a\r\nFROM t\r\nWHERE b = 'é'"
                                 << QByteArray("#SL:SELECT a\r\n#SL:FROM t\r\n#SL:WHERE b = '\xE9'\r\n");
    QTest::newRow("espaços à frente") << "  SELECT 1" << QByteArray("#SL:  SELECT 1\r\n");
    // A closing line break opens one more, empty line, which gets its own "#SL:"; an empty command
    // likewise gives one such line.
    QTest::newRow("termina em quebra") << "SELECT 1\r\n" << QByteArray("#SL:SELECT 1\r\n#SL:\r\n");
    QTest::newRow("vazio") << "" << QByteArray("#SL:\r\n");
    // Only CR LF parts lines. The lone CR and LF are dropped, so A, B and C join as "ABC" and "D"
    // starts the second line.
    QTest::newRow("CR e LF soltos juntam") << "A\rB\nC\r\nD" << QByteArray("#SL:ABC\r\n#SL:D\r\n");
  }
  void exportar() {
    QFETCH(QString, sql);
    QFETCH(QByteArray, ficheiro);
    qx::desktop::ScriptedDialogHost d;
    const QString caminho = qx::desktop::ProgramFolder() + "/Tmp_File.txt";
    {
      QFile f(caminho);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // Longer than the exports below, so a file that was not cut before writing would show
      // leftover "x" bytes. The inner block closes it before the editor writes there.
      f.write(QByteArray(5000, 'x'));
    }
    auto p = editores::lista(sql);
    Janela j(p);
    QString mostrado, titulo;
    // The click stays inside the viewer's modal loop, so the second function looks at the viewer
    // from within. The result tells whether a modal window came up.
    QVERIFY(editores::comModal([&] { j->btExportar->click(); },
                               [&](QWidget* w) {
                                 auto* v = qobject_cast<frm2004ListaTxt*>(w);
                                 // A failed check in here leaves only this function, though the
                                 // test is still marked as failed. The texts are copied out
                                 // because the viewer is looked at only while it is open.
                                 QVERIFY(v);
                                 mostrado = v->Editor->toPlainText();
                                 titulo = v->windowTitle();
                                 QCOMPARE(v->NomeFile, caminho);
                               }));
    QFile f(caminho);
    // Opened without text mode, so that the line ends are compared byte for byte.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), ficheiro);
    QCOMPARE(titulo, QStringLiteral("Visualizador para Texto"));
    QVERIFY(mostrado.startsWith(QStringLiteral("#SL:")));
    QVERIFY(d.errors.isEmpty());
    QVERIFY(!j->Alterado());
  }

  // The file cannot be written: the error names it and no viewer opens.
  void exportarFalha() {
    qx::desktop::ScriptedDialogHost d;
    const QString caminho = qx::desktop::ProgramFolder() + "/Tmp_File.txt";
    QFile::remove(caminho);
    // A folder with the file's name makes opening it for writing fail. A file left by an earlier
    // export has to be removed first, or the folder could not be created.
    QVERIFY(QDir().mkpath(caminho));
    auto p = editores::lista(QStringLiteral("SELECT 1"));
    Janela j(p);
    const bool abriu = editores::comModal([&] { j->btExportar->click(); }, [](QWidget*) {});
    // Removed before the checks, since a failed one leaves the function and the folder would then
    // block later exports.
    QDir(caminho).removeRecursively();
    QVERIFY(!abriu);
    QCOMPARE(d.errors.size(), 1);
    QVERIFY(d.errors[0].message.contains(caminho));
  }
};

// The test class has Q_OBJECT inside a .cpp, so the .moc file must be included after it for the
// program to link.
QX_TEST_MAIN(TstEditorSQL)
#include "tst_editorsql.moc"
