// The external-command editor offscreen: what it shares with the SQL editor (password, "GRAVAR"
// while locked) and what it does apart: no connection, the file filter by Uso, a path with blanks,
// the placeholders, its own unload question and help contexts.

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolBar>

#include "EditoresTeste.h"
#include "QxTest.h"
#include "listings/designer/frm2004ListaCmd.h"
#include "platform/desktop/DialogHost.h"

namespace {

// Opens the editor the way each test needs it: the listing and Uso are set before Form_Load, then
// the window is shown and activated. The editor gets a bare pointer to the caller's listing, so
// `p` must be declared before the Janela and outlive it.
struct Janela {
  std::unique_ptr<frm2004ListaCmd> f = std::make_unique<frm2004ListaCmd>();
  Janela(cls2004ListaProp& p, qint16 uso = 0) {
    f->myLista = &p;
    f->Uso = uso;
    f->Form_Load();
    f->show();
    f->activateWindow();
    // setFocus only gives real keyboard focus in an active window, which the typing and F1 tests
    // count on. A timeout just warns, and the test goes on.
    if (!QTest::qWaitForWindowActive(f.get())) qWarning("the editor window never became active");
  }
  frm2004ListaCmd* operator->() { return f.get(); }
};

} // namespace

class TstEditorCmd : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls this before each test function, so the program-wide values are reset every time,
  // while the server and its database are created once.
  void init() { editores::entrar(); }

  void abertura() {
    auto p = editores::lista(QStringLiteral("relatorio.exe {USER}"));
    Janela j(p);
    QCOMPARE(j->windowTitle(), QStringLiteral("Editor de Comandos Externos"));
    QCOMPARE(j->TabEditor->count(), 1);
    QCOMPARE(j->TabEditor->tabText(0), QStringLiteral("Edição do Comando Externo"));
    QCOMPARE(j->TxtCmd->toPlainText(), QStringLiteral("relatorio.exe {USER}"));
    QStringList lista;
    for (int i = 0; i < j->ListaCmds->count(); ++i) lista << j->ListaCmds->itemText(i);
    QCOMPARE(lista, frm2004ListaCmd::Parametros());
    // The comparison above takes both lists from the editor's own code, so this number is what
    // catches a placeholder added or dropped.
    QCOMPARE(lista.size(), 9);
    QCOMPARE(j->EstadoActual(), frm2004ListaCmd::Edicao);
  }

  // Locked, the toolbar's "GRAVAR" does nothing; three wrong passwords, then the fourth closes.
  void senha() {
    qx::desktop::ScriptedDialogHost d;
    auto p = editores::lista(QStringLiteral("a.exe"), QStringLiteral("chave"));
    Janela j(p);
    QVERIFY(j->frEntrada->isVisible());
    j->TBar->actions()[0]->trigger();
    QVERIFY(j->isVisible() && !j->bOk);
    for (int i = 0; i < 3; ++i) {
      // Differs from "chave" only in the capital, so the check must be case-sensitive.
      j->txtSenha->setText(QStringLiteral("Chave"));
      j->btConfirmar->click();
    }
    QCOMPARE(d.messages.size(), 3);
    QCOMPARE(d.messages[0].message, QStringLiteral("Senha de Acesso à listagem é Incorrecta"));
    // The field is not filled again: this click is the fourth attempt, and it must close the
    // window with bOk false and the command untouched.
    j->btConfirmar->click();
    QVERIFY(!j->isVisible() && !j->bOk);
    QCOMPARE(p.cmdSQL(), QStringLiteral("a.exe"));
  }

  // Each row pairs a Uso with the one file pattern expected: 0 gives *.exe, 1 gives *.txt.
  void escolherFicheiro_data() {
    QTest::addColumn<int>("uso");
    QTest::addColumn<QString>("padrao");
    QTest::newRow("programa") << 0 << "*.exe";
    QTest::newRow("texto") << 1 << "*.txt";
  }
  void escolherFicheiro() {
    QFETCH(int, uso);
    QFETCH(QString, padrao);
    qx::desktop::ScriptedDialogHost d;
    auto p = editores::lista(QStringLiteral("  {P:1}"));
    Janela j(p, qint16(uso));
    // The path goes in at the cursor, so from the start it lands ahead of the two blanks and
    // {P:1}, which must survive.
    j->TxtCmd->moveCursor(QTextCursor::Start);
    d.answerFile(QStringLiteral("/opt/Programas Valdrakoni/Relatório Mensal.exe"));
    j->btComando->click();
    QCOMPARE(d.files.size(), 1);
    QCOMPARE(d.files[0].filters.size(), 1);
    QCOMPARE(d.files[0].filters[0].second, padrao);
    QVERIFY(d.files[0].mustExist && !d.files[0].multiSelect && d.files[0].owner == nullptr);
    // as it stands, without quotes
    QCOMPARE(j->TxtCmd->toPlainText(), QStringLiteral("/opt/Programas Valdrakoni/Relatório Mensal.exe  {P:1}"));
    // A cancelled choice must leave the text exactly as the first choice made it.
    d.cancelFile();
    j->btComando->click();
    QCOMPARE(j->TxtCmd->toPlainText(), QStringLiteral("/opt/Programas Valdrakoni/Relatório Mensal.exe  {P:1}"));
    j->OKButton->click();
    QVERIFY(j->bOk);
    QCOMPARE(p.cmdSQL(), QStringLiteral("/opt/Programas Valdrakoni/Relatório Mensal.exe  {P:1}"));
  }

  void parametroSubstituiSeleccao() {
    auto p = editores::lista(QStringLiteral("prog.exe XXX"));
    Janela j(p);
    j->btModelo->click();  // nothing chosen: nothing
    QCOMPARE(j->TxtCmd->toPlainText(), QStringLiteral("prog.exe XXX"));
    QTextCursor c = j->TxtCmd->textCursor();
    // "prog.exe" fills positions 0 to 7 and the blank 8, so anchoring at 9 and moving to 12
    // selects just "XXX".
    c.setPosition(9);
    c.setPosition(12, QTextCursor::KeepAnchor);
    j->TxtCmd->setTextCursor(c);
    j->ListaCmds->setCurrentIndex(j->ListaCmds->findText(QStringLiteral("{NIF}")));
    j->btModelo->click();
    QCOMPARE(j->TxtCmd->toPlainText(), QStringLiteral("prog.exe {NIF}"));
  }

  void fechar() {
    qx::desktop::ScriptedDialogHost d;
    auto p = editores::lista(QStringLiteral("prog.exe"));
    Janela j(p);
    j->TxtCmd->setFocus();
    j->TxtCmd->moveCursor(QTextCursor::End);
    QTest::keyClicks(j->TxtCmd, QStringLiteral(" /x"));
    QTest::keyClick(j->TxtCmd, Qt::Key_Return);
    // Answering no to the unload question has to keep the window open with its changes.
    d.answerMessage(false);
    j->close();
    QVERIFY(j->isVisible());
    QCOMPARE(d.messages.size(), 1);
    QCOMPARE(d.messages[0].message, QStringLiteral("Comando Alterado, Ignora alterações"));
    QCOMPARE(d.messages[0].title, QStringLiteral("Editor de Comandos Externos"));
    j->OKButton->click();
    // The Return typed in the editor is stored as CR LF, not as the bare line feed.
    QCOMPARE(p.cmdSQL(), QStringLiteral("prog.exe /x\r\n"));
    j->close();
    // Once OK has stored the command, closing asks nothing: the count stays at the one earlier
    // question.
    QCOMPARE(d.messages.size(), 1);
    QVERIFY(j->bOk);
  }

  void ajuda() {
    qx::desktop::ScriptedDialogHost d;
    auto p = editores::lista(QStringLiteral("prog.exe"), QStringLiteral("s"));
    Janela j(p);
    // The first three requests are made while locked: toolbar 10011, help image 10013, F1 in the
    // password field 10103. After the right password, F1 in the command text gives 10011, the
    // toolbar's context.
    j->TBar->actions()[2]->trigger();
    j->imgAjuda->click();
    j->txtSenha->setFocus();
    QTest::keyClick(j->txtSenha, Qt::Key_F1);
    j->txtSenha->setText(QStringLiteral("s"));
    j->btConfirmar->click();
    j->TxtCmd->setFocus();
    QTest::keyClick(j->TxtCmd, Qt::Key_F1);
    QList<long> contextos;
    for (const auto& h : d.helps) contextos << h.context;
    QCOMPARE(contextos, (QList<long>{10011, 10013, 10103, 10011}));
  }

  void sqlIlegivel() {
    qx::desktop::ScriptedDialogHost d;
    cls2004ListaProp p;
    editores::ilegivel(p);
    frm2004ListaCmd f;
    f.myLista = &p;
    // Janela is not used, since the refusal is tested through exec itself. It must return Rejected
    // on its own: nothing here would close a modal window, so one that opened would hang the test.
    QCOMPARE(f.exec(), int(QDialog::Rejected));
    QVERIFY(!f.bOk);
    QCOMPARE(d.messages.size(), 1);
    QVERIFY(d.messages[0].message.startsWith(QStringLiteral("O comando desta listagem não pôde ser lido")));
  }
};

QX_TEST_MAIN(TstEditorCmd)
#include "tst_editorcmd.moc"
