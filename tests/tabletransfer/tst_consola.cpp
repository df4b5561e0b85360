// The SQL console on the embedded server, offscreen: its transaction as a second connection sees it,
// the statements it runs and what it reports, the lists and the insertion of names, the time-out.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include "TransferenciaTeste.h"
#include "common/MainWindowStandIn.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "gridviews/frm2004ArPreview.h"
#include "gridviews/frm2004VerColunas.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/GridControl.h"
#include "platform/report/ReportViewer.h"
#include "tabletransfer/frmUsingSQL.h"

using namespace qx::db;

namespace {

// Name of the database most tests work in. The literal expected lists, such as the one in
// abertura, repeat this name and have to change with it.
const QString BD = QStringLiteral("Consola");

// What a second connection sees of the console's work.
QString nomeVisto() {
  // A fresh connection stands outside the console's transaction, so pending work does not show:
  // after an uncommitted change of row 1 to 'x' this still returns "a". With row 1 missing,
  // value(0) gives an empty text instead of reading past the end of the list.
  auto cn = transf::Ligar(BD);
  return transf::Linhas(*cn, QStringLiteral("SELECT Nome FROM Clientes WHERE Id = 1")).value(0);
}

// Chooses a database as a user would. In Qt setCurrentIndex does not raise activated, which is
// kept for user actions, so the signal is emitted by hand. A failed QVERIFY returns from this
// helper alone; the calling test goes on with the failure recorded.
void escolher(frmUsingSQL& f, const QString& bd = BD) {
  const int i = f.ListaBDS->findText(bd);
  QVERIFY(i >= 0);
  f.ListaBDS->setCurrentIndex(i);
  emit f.ListaBDS->activated(i);
}

// Replaces the whole text of the editor and presses the execute button. click() does nothing on a
// disabled button, so a test that expects an effect has to choose a database first.
void executar(frmUsingSQL& f, const QString& sql) {
  f.TxtSQL->setPlainText(sql);
  f.Command2->click();
}

// Hands the list a focus event directly, so the result does not depend on which window really has
// the focus offscreen. The reason matters: a mouse focus drops the pending work, while the popup
// and window-activation reasons used by transaccao must leave it alone.
void focarLista(frmUsingSQL& f, Qt::FocusReason razao = Qt::MouseFocusReason) {
  QFocusEvent e(QEvent::FocusIn, razao);
  QApplication::sendEvent(f.ListaBDS, &e);
}

QStringList itens(const QComboBox* c) {
  QStringList r;
  for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
  return r;
}

} // namespace

// The tests share one server, one database and the program-wide connection string. Choosing a
// database in a console rewrites that string, so init puts it and the two rows of Clientes back
// before the next test. Within a test the dialog host is declared before the console, so it is
// there for what the console reports while loading and outlives it.
class TstConsola : public QObject {
  Q_OBJECT

  // A console opened on the program's current connection string (master), closed and deleted at the end.
  struct Consola {
    // A QPointer turns null if the window is deleted by closing, and the delete in the destructor
    // then has no effect instead of freeing it twice.
    QPointer<frmUsingSQL> f = new frmUsingSQL;
    Consola() {
      // Loading connects with the value Principal::StrLigacao has at this moment, so a test that
      // needs another server, such as semServidor, sets the string before it builds a Consola.
      f->Form_Load();
      f->show();
    }
    ~Consola() { delete f.data(); }
    frmUsingSQL* operator->() { return f; }
  };

private slots:
  void initTestCase() {
    transf::Entrar();
    // Inside brackets a closing bracket is written twice, so [Nome ]]x] creates a table called
    // "Nome ]x". Together with the accented column name and the view it gives the list tests names
    // that a plain identifier would not cover.
    transf::CriarBD(BD, {QStringLiteral("CREATE TABLE Clientes (Id int PRIMARY KEY, Nome nvarchar(40))"),
                         QStringLiteral("CREATE TABLE [Nome ]]x] ([Código Postal] nvarchar(8), Id int)"),
                         QStringLiteral("CREATE VIEW Activos AS SELECT Id FROM Clientes")});
    transf::CriarBD(QStringLiteral("Outra"));
  }

  // Qt Test runs this before each test function and again before each data row, so the fourteen
  // sequences of transaccao all start from row 1 = 'a' and row 2 = 'b', with the connection string
  // back on master.
  void init() {
    transf::Entrar();
    // This is the value the time-out box shows when a console opens; abertura expects the same 60.
    Principal::Configuracao.setTempoLigar(60);
    auto cn = transf::Ligar(BD);
    cn->Execute(QStringLiteral("DELETE FROM Clientes"));
    cn->Execute(QStringLiteral("INSERT INTO Clientes VALUES (1, 'a'); INSERT INTO Clientes VALUES (2, 'b')"));
  }

  void abertura() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    Consola c;
    QCOMPARE(c->windowTitle(), QStringLiteral("Utilizar T-SQL"));
    // The order ignores case: sorted by character code, "Outra" would come before "master".
    QCOMPARE(itens(c->ListaBDS), (QStringList{"Consola", "master", "msdb", "Outra"}));
    QVERIFY(c->FrLigar->isEnabled());
    QCOMPARE(c->TxtSQL->toPlainText(), QStringLiteral("SELECT * FROM ..."));
    QVERIFY(!c->TxtSQL->isEnabled() && !c->Command1->isEnabled() && !c->Command3->isEnabled() && !c->grelha->isEnabled());
    QCOMPARE(c->Combo1->currentText(), QStringLiteral("Comandos já utilizados..."));
    // The count includes the caption at index 0, which leaves 12 entries with commands.
    QCOMPARE(c->ListaSQL->count(), 13);
    QCOMPARE(c->ListaSQL->currentText(), QStringLiteral("Alguns comandos SQL..."));
    QCOMPARE(c->TimeOut->value(), 60);
    QVERIFY(d.messages.isEmpty() && d.errors.isEmpty());
    escolher(*c.f.data());
    QVERIFY(c->TxtSQL->isEnabled() && c->Command3->isEnabled() && c->grelha->isEnabled());
    // The choice is program-wide: the shared connection string now names the chosen database, with
    // the rest of it unchanged.
    QCOMPARE(Principal::StrLigacao, QX2004RotinasBase::MudarBaseDadosLigacao(transf::Ligacao(), BD));
    // Tables and views come in one sorted list, and names are shown bare, without brackets or the
    // doubled "]".
    QCOMPARE(itens(c->ListaTabelas), (QStringList{"Activos", "Clientes", "Nome ]x"}));
    // At the smallest size the window allows, every button shows its whole caption.
    QWidget* janela = c->window();
    // Qt limits the request for 1 x 1 to the window's minimum size. The events are processed next
    // so that the layout has placed the buttons before their widths are measured.
    janela->resize(1, 1);
    QCoreApplication::processEvents();
    for (QAbstractButton* b : c->findChildren<QAbstractButton*>())
      if (b->isVisible() && !b->text().isEmpty())
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
  }

  void transaccao_data() {
    // passos holds action words separated by blanks and carried out from left to right, visto is
    // the name of row 1 as another connection reads it afterwards, and aberta tells whether the
    // editor must be enabled at the end.
    QTest::addColumn<QString>("passos");
    QTest::addColumn<QString>("visto");
    QTest::addColumn<bool>("aberta");
    QTest::newRow("por gravar") << "escolher alterar" << "a" << true;
    QTest::newRow("gravar") << "escolher alterar gravar" << "x" << true;
    // A commit is followed by a new transaction. The second change touches row 2, so row 1 must
    // still read "x" while that later work is pending.
    QTest::newRow("gravar e continuar") << "escolher alterar gravar alterar2" << "x" << true;
    QTest::newRow("anular") << "escolher alterar anular" << "a" << true;
    QTest::newRow("marcar anula") << "escolher alterar marcar" << "a" << true;
    // With the box ticked there is no transaction, so the change is visible outside at once,
    // without a commit.
    QTest::newRow("sem transacção") << "escolher marcar alterar" << "x" << true;
    QTest::newRow("marcar antes de escolher") << "marcar escolher alterar" << "x" << true;
    QTest::newRow("desmarcar volta a transacção") << "escolher marcar desmarcar alterar" << "a" << true;
    // Entering the database list drops the pending change and turns the editor off until a
    // database is chosen again; the next row chooses the same one and gets the editor back.
    QTest::newRow("foco na lista anula") << "escolher alterar foco" << "a" << false;
    QTest::newRow("foco e a mesma base") << "escolher alterar foco escolher" << "a" << true;
    QTest::newRow("foco que regressa") << "escolher alterar regresso gravar" << "x" << true;
    QTest::newRow("tempo anula") << "escolher alterar tempo" << "a" << true;
    // Applying the time-out discards the first change but leaves the console usable: the second
    // change goes into a new transaction, and the commit makes that one visible.
    QTest::newRow("tempo e gravar") << "escolher alterar tempo alterar gravar" << "x" << true;
    QTest::newRow("fechar anula") << "escolher alterar fechar" << "a" << false;
  }
  // The console's work as a second connection sees it after each sequence of the user's actions.
  void transaccao() {
    QFETCH(QString, passos);
    QFETCH(QString, visto);
    QFETCH(bool, aberta);
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    Consola c;
    // Taken after the console has loaded and before a database is chosen; the closing row checks
    // that the window puts this string back.
    const QString inicial = Principal::StrLigacao;
    for (const QString& p : passos.split(' ')) {
      if (p == QLatin1String("escolher")) escolher(*c.f.data());
      else if (p == QLatin1String("alterar")) executar(*c.f.data(), QStringLiteral("UPDATE Clientes SET Nome = 'x' WHERE Id = 1"));
      else if (p == QLatin1String("alterar2")) executar(*c.f.data(), QStringLiteral("UPDATE Clientes SET Nome = 'y' WHERE Id = 2"));
      else if (p == QLatin1String("gravar")) c->Command3->click();
      else if (p == QLatin1String("anular")) c->Command4->click();
      else if (p == QLatin1String("marcar") || p == QLatin1String("desmarcar")) c->chkTrans->click();
      else if (p == QLatin1String("foco")) focarLista(*c.f.data());
      // the list's drop-down closing, the window coming back: the focus was in the list already
      else if (p == QLatin1String("regresso")) {
        focarLista(*c.f.data(), Qt::PopupFocusReason);
        focarLista(*c.f.data(), Qt::ActiveWindowFocusReason);
      }
      else if (p == QLatin1String("tempo")) c->btTime->click();
      else if (p == QLatin1String("fechar")) c->Command5->click();
      else QFAIL(qPrintable(p));
    }
    // Read while the console still exists. Were it destroyed first, its pending work would be gone
    // in any case and the rows without a commit would prove nothing.
    QCOMPARE(nomeVisto(), visto);
    // The conditional keeps errors[0] from being read on an empty list, because the macro may
    // evaluate its message even when the check holds.
    QVERIFY2(d.errors.isEmpty(), qPrintable(d.errors.isEmpty() ? QString() : d.errors[0].message));
    if (passos.endsWith(QLatin1String("fechar"))) {
      // After closing, the window's controls may no longer exist, so this row checks the restored
      // connection string and returns before the widget checks below.
      QCOMPARE(Principal::StrLigacao, inicial);
      return;
    }
    QCOMPARE(c->TxtSQL->isEnabled(), aberta);
    // The commit button needs both an open database and a transaction, so it stays off while the
    // no-transaction box is ticked.
    QCOMPARE(c->Command3->isEnabled(), aberta && !c->chkTrans->isChecked());
  }

  // EXECUTE reports the rows the statement matched; a statement that fails reports the server's
  // text (a construct the embedded server does not run names it) and stays out of the history.
  void comandos() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    Consola c;
    escolher(*c.f.data());
    // The values do not change, yet both rows match the statement, hence the 2 in the message; the
    // next statement matches no row and reports 0.
    executar(*c.f.data(), QStringLiteral("UPDATE Clientes SET Nome = Nome"));
    executar(*c.f.data(), QStringLiteral("UPDATE Clientes SET Nome = 'z' WHERE Id = 99"));
    executar(*c.f.data(), QStringLiteral("WHILE 1 = 1 SELECT 1"));
    executar(*c.f.data(), QStringLiteral("UPDATE Clientes SET Nome = 'z' WHERE Id = 99"));
    // Four statements were run: three succeeded and gave a message each, the WHILE gave an error.
    // The last one shows that the console still works after a failure.
    QCOMPARE(d.messages.size(), 3);
    QCOMPARE(d.messages[0].message, QStringLiteral("Comando Concluído! Foram afectados 2 registos."));
    QCOMPARE(d.messages[0].title, QStringLiteral("COMANDOS SQL"));
    QCOMPARE(d.messages[1].message, QStringLiteral("Comando Concluído! Foram afectados 0 registos."));
    QCOMPARE(d.errors.size(), 1);
    QCOMPARE(d.errors[0].message, QStringLiteral("Falha ao executar o Comando"));
    QVERIFY2(d.errors[0].description.contains(QStringLiteral("não é suportado pelo servidor integrado")),
             qPrintable(d.errors[0].description));
    // The history keeps its caption first and then the statements in the order they were run; the
    // same text run twice stands there twice.
    QCOMPARE(itens(c->Combo1), (QStringList{"Comandos já utilizados...", "UPDATE Clientes SET Nome = Nome",
                                           "UPDATE Clientes SET Nome = 'z' WHERE Id = 99",
                                           "UPDATE Clientes SET Nome = 'z' WHERE Id = 99"}));
    c->Combo1->setCurrentIndex(1);
    c->Command6->click();
    QCOMPARE(c->TxtSQL->toPlainText(), QStringLiteral("UPDATE Clientes SET Nome = Nome"));
    // Index 0 is the caption of the command list; it is copied into the editor like the other
    // entries.
    c->ListaSQL->setCurrentIndex(0);
    c->Command7->click();
    QCOMPARE(c->TxtSQL->toPlainText(), QStringLiteral("Alguns comandos SQL..."));
  }

  // SELECT shows the rows in the grid, where a change is written inside the console's transaction; an
  // invalid SELECT leaves the grid as it was.
  void selectNaGrelha() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    Consola c;
    escolher(*c.f.data());
    c->TxtSQL->setPlainText(QStringLiteral("SELECT Id, Nome FROM Clientes ORDER BY Id"));
    c->Command1->click();
    QVERIFY(d.errors.isEmpty());
    QCOMPARE(c->grelha->RecordCount(), 2L);
    // Rows and columns count from 1 here: row 1 is Id 1 by the ORDER BY, and column 2 is Nome.
    c->grelha->setRow(1);
    c->grelha->setValue(2, QStringLiteral("editado"));
    QVERIFY(c->grelha->Update());
    // The grid has written its row, but through the console's own connection, so another
    // connection reads the old name until the commit at the end.
    QCOMPARE(nomeVisto(), QStringLiteral("a"));
    c->TxtSQL->setPlainText(QStringLiteral("SELECT Nada FROM Clientes"));
    c->Command1->click();
    QCOMPARE(d.errors.size(), 1);
    QCOMPARE(d.errors[0].message, QStringLiteral("SELECT Inválido"));
    QCOMPARE(c->grelha->RecordCount(), 2L);
    // The caption and the valid SELECT; the one that failed was not added.
    QCOMPARE(c->Combo1->count(), 2);
    c->Command3->click();
    QCOMPARE(nomeVisto(), QStringLiteral("editado"));
  }

  // Names go in at the caret, before a selection, which stays; a table whose name needs brackets
  // gets its column list.
  void insercaoDeNomes() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    Consola c;
    escolher(*c.f.data());
    c->ListaTabelas->setCurrentIndex(c->ListaTabelas->findText(QStringLiteral("Nome ]x")));
    emit c->ListaTabelas->activated(c->ListaTabelas->currentIndex());
    QCOMPARE(c->ListaCampos->count(), 2);
    c->TxtSQL->setPlainText(QStringLiteral("SELECT FROM T"));
    QTextCursor cur = c->TxtSQL->textCursor();
    // "SELECT " takes positions 0 to 6, so FROM runs from 7 to 11. The caret ends at 11 and the
    // anchor at 7, which tells an insertion before the selection from one at the caret's end.
    cur.setPosition(7);
    cur.setPosition(11, QTextCursor::KeepAnchor);  // "FROM" selected
    c->TxtSQL->setTextCursor(cur);
    // F5 puts in the whole column list joined by ", ", with no blank after it, so the text runs
    // straight into FROM.
    QTest::keyClick(c->ListaCampos, Qt::Key_F5);
    QCOMPARE(c->TxtSQL->toPlainText(), QStringLiteral("SELECT Código Postal, IdFROM T"));
    // The inserted text has 13 + 2 + 2 = 17 characters, and 7 + 17 = 24 is where FROM now begins.
    QCOMPARE(c->TxtSQL->textCursor().position(), 24);
    // nothing chosen in the column list: a double click changes nothing
    c->ListaCampos->setCurrentRow(-1);
    c->InserirCampo();
    QCOMPARE(c->TxtSQL->toPlainText(), QStringLiteral("SELECT Código Postal, IdFROM T"));
    c->ListaCampos->setCurrentRow(1);
    c->InserirCampo();
    QCOMPARE(c->TxtSQL->toPlainText(), QStringLiteral("SELECT Código Postal, IdIdFROM T"));
    // The table name goes in as the list shows it, without brackets.
    QTest::keyClick(c->ListaTabelas, Qt::Key_Insert);
    QCOMPARE(c->TxtSQL->toPlainText(), QStringLiteral("SELECT Código Postal, IdIdNome ]xFROM T"));
    c->ListaCampos->clear();
    c->TxtSQL->setPlainText(QString());
    QTest::keyClick(c->ListaCampos, Qt::Key_F5);
    QVERIFY(c->TxtSQL->toPlainText().isEmpty());
  }

  // The time-out box applies when a database is chosen; the button raises it to 30 at least. Before
  // any choice the button applies nothing and the controls stay off; a time-out that cannot reopen
  // the connection says so and leaves no database open.
  void tempoDeEspera() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    Consola c;
    c->TimeOut->setValue(10);
    c->btTime->click();
    // The button would raise 10 to 30 if it applied anything; the unchanged 10 shows that it did
    // nothing before a database was chosen.
    QCOMPARE(c->TimeOut->value(), 10);
    QVERIFY(!c->TxtSQL->isEnabled());
    QCOMPARE(c->AdoCn()->State(), long(adStateOpen));
    escolher(*c.f.data());
    // Choosing a database takes the box as it stands, so a value under 30 is accepted here; the
    // minimum belongs to the button.
    QCOMPARE(c->AdoCn()->CommandTimeout(), 10);
    c->btTime->click();
    QCOMPARE(c->TimeOut->value(), 30);
    QCOMPARE(c->AdoCn()->CommandTimeout(), 30);
    QCOMPARE(c->AdoCn()->ConnectionTimeout(), 30);
    QVERIFY(d.errors.isEmpty());
    // The button reopens the connection from the program-wide string. Pointing that at a database
    // that does not exist makes the reopening fail after the old connection was given up.
    Principal::StrLigacao = QX2004RotinasBase::MudarBaseDadosLigacao(Principal::StrLigacao, QStringLiteral("Desaparecida"));
    c->btTime->click();
    QCOMPARE(d.errors.size(), 1);
    QCOMPARE(d.errors[0].message, QStringLiteral("FALHA AO APLICAR TIME-OUT"));
    QCOMPARE(c->AdoCn()->State(), long(adStateClosed));
    QVERIFY(!c->TxtSQL->isEnabled() && !c->Command1->isEnabled());
  }

  void semServidor() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    // Has to come before the console is built, since loading is what tries to connect. No server
    // of this name was created.
    Principal::StrLigacao = qx::db::embedded::admin::connectionString(QStringLiteral("NAOHA"), transf::Login, transf::Senha);
    Consola c;
    QCOMPARE(d.messages.size(), 1);
    QCOMPARE(d.messages[0].message, QStringLiteral("FALHA NA LIGAÇÃO AO SERVIDOR"));
    QVERIFY(!c->FrLigar->isEnabled() && !c->TxtSQL->isEnabled());
    QVERIFY(c->Command5->isEnabled());
  }

  // Printing needs a SELECT first; then the grid report opens in a viewer of its own.
  void impressao() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    Consola c;
    escolher(*c.f.data());
    c->Botao[6]->click();
    QCOMPARE(d.errors.size(), 1);
    QCOMPARE(d.errors[0].message, QStringLiteral("FALHA A PREPARAR LISTAGEM"));
    c->TxtSQL->setPlainText(QStringLiteral("SELECT Id, Nome FROM Clientes"));
    c->Command1->click();
    c->Botao[6]->click();
    QCOMPARE(d.errors.size(), 1);
    // The report takes its statement from this program-wide value, filled from the SELECT that the
    // grid shows.
    QCOMPARE(Principal::SQLImpressaoGrelha, QStringLiteral("SELECT Id, Nome FROM Clientes"));
    int visualizadores = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<frm2004ArPreview*>(w)) {
        ++visualizadores;
        v->close();
      }
    QCOMPARE(visualizadores, 1);
    // the grid's configuration dialog opens on the grid, modal
    bool configuracao = false;
    // The dialog is modal and holds up the click that opens it. The check is therefore queued
    // beforehand, runs in the dialog's own event loop and rejects it, which lets the click return.
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<frm2004VerColunas*>(QApplication::activeModalWidget());
      configuracao = w && w->Obj == c->grelha && w->grid == &c->grelha->Columns();
      if (w) w->reject();
    });
    c->Botao[0]->click();
    QVERIFY(configuracao);
    // the group box and the new-row line switch on and off
    c->Botao[1]->click();
    QVERIFY(c->grelha->Layout().GroupByBoxVisible());
    c->Botao[5]->click();
    QVERIFY(c->grelha->Layout().AllowAddNew());
    c->Botao[5]->click();
    QVERIFY(!c->grelha->Layout().AllowAddNew());
  }

  // The grid report reads the typed statement as the server reads it: a comment hides nothing the
  // report adds, and the report prints the grid's rows in the grid's order.
  void impressaoComComentarios_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("a line comment before the WHERE")
        << "SELECT Id, Nome FROM Clientes -- sem o 2\r\nWHERE Id <> 2 AND Nome <> '--'";
    // Text added on the same line after this statement would become part of the comment, so the
    // report's own additions must not land there.
    QTest::newRow("a line comment at the end") << "SELECT Id, Nome FROM Clientes\nWHERE Id <> 2 -- sem o 2";
    QTest::newRow("an ORDER BY of its own, others in comments")
        << "SELECT Id, Nome FROM Clientes WHERE Id <> 2 -- ORDER BY Id\r\nORDER BY Id /* ORDER BY Nome */";
  }
  void impressaoComComentarios() {
    QFETCH(QString, sql);
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    auto cn = transf::Ligar(BD);
    cn->Execute(QStringLiteral("UPDATE Clientes SET Nome = 'Cliente A' WHERE Id = 1"));
    // Row 2 keeps the name 'b' and is excluded by the statements under test. The others begin with
    // "Cliente ", which lets the loop further down pick them out from the other texts on the
    // pages.
    cn->Execute(QStringLiteral("INSERT INTO Clientes VALUES (3, 'Cliente C'); INSERT INTO Clientes VALUES (4, 'Cliente D')"));
    Consola c;
    escolher(*c.f.data());
    c->TxtSQL->setPlainText(sql);
    c->Command1->click();
    // Descending by name gives D, C, A, the reverse of the order by Id, so a report that ignored
    // the grid's sorting would be noticed, also for the statement with its own ORDER BY Id.
    c->grelha->SortKeys().Add(c->grelha->Columns().IndexOf("Nome"), qx::grid::SortDescending);
    c->Botao[6]->click();
    std::unique_ptr<frm2004ArPreview> v;
    // Viewers that an earlier test closed may still exist as hidden windows, so only a visible one
    // is taken. The pointer then owns it and deletes it when the test ends.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<frm2004ArPreview*>(w); p && p->isVisible()) v.reset(p);
    QVERIFY(v);
    QSignalSpy carregado(v->arv, &qx::report::ReportViewer::ReportLoaded);
    // The report may load after the click has returned; wait runs the event loop for up to 20
    // seconds until the signal comes.
    QVERIFY(!carregado.isEmpty() || carregado.wait(20000));
    QStringList nomes;
    for (const qx::report::Page& p : v->arv->Pages().list())
      for (const QString& t : p.texts())
        if (t.startsWith("Cliente ")) nomes << t;
    QCOMPARE(nomes, (QStringList{"Cliente D", "Cliente C", "Cliente A"}));
    QVERIFY(d.errors.isEmpty());
  }

  // One console for the program.
  void umaSoJanela() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost d;
    QPointer<frmUsingSQL> a = frmUsingSQL::Mostrar();
    QCOMPARE(frmUsingSQL::Mostrar(), a.data());
    QVERIFY(a->isMaximized());
    a->Command5->click();
    // The window is deleted some time after the click, through the event loop, so the check is
    // repeated until the pointer turns null.
    QTRY_VERIFY(a.isNull());
    QVERIFY(frmUsingSQL::Instancia() == nullptr);
  }
};

QX_TEST_MAIN(TstConsola)
#include "tst_consola.moc"
