// Table maintenance on the embedded server: which tables each list offers, dropping the temporary
// tables, defragmenting indexes (of tables whose names need quoting too) and shrinking the database.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "ServidorTeste.h"
#include "common/MainWindowStandIn.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/desktop/DialogHost.h"
#include "serveradmin/frm2004TabManu.h"

namespace {

// The name as the lists show it. In brackets the ] is doubled, giving [O'Hara. x]]], and in a
// string literal the apostrophe is doubled.
const QString Estranha = QStringLiteral("O'Hara. x]");

QStringList itens(const QListWidget* l) {
  QStringList r;
  for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
  return r;
}

void marcar(QListWidget* l, const QStringList& nomes) {
  for (int i = 0; i < l->count(); ++i)
    if (nomes.contains(l->item(i)->text())) l->item(i)->setCheckState(Qt::Checked);
}

// Uses a connection of its own, so the result does not depend on what the window shows.
// INFORMATION_SCHEMA.TABLES also returns views, which is why ACUVISTA appears in the expected
// names.
QStringList tabelas(const QString& bd) {
  auto cn = servidor::Ligar(bd);
  return servidor::Linhas(*cn, QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES ORDER BY TABLE_NAME"));
}

} // namespace

// One database is made in initTestCase and changed by the tests, so their order matters. The tests
// that expect ACU01 and Z_TEMP in the list come before removerTemporarias, which drops them, and
// remocaoQueFalha counts on them being gone.
class TstManutencao : public QObject {
  Q_OBJECT
  const QString m_bd = QStringLiteral("Loja ]1");

  void criar() {
    QStringList s;
    // The first three belong to the temporary list. DTACU holds ACU but does not begin with it,
    // and is offered in neither list. ZONAS and Z1 begin with Z but have no underscore after it,
    // so they are ordinary tables.
    for (const char* t : {"ACU01", "Z_TEMP", "MAPAIVA2004", "DTACU", "ZONAS", "Z1", "Artigos"})
      s << QStringLiteral("CREATE TABLE %1 (Id int, Nome nvarchar(20))").arg(QLatin1String(t));
    // The first two ] stand for the one in the name and the third closes the bracket. The view
    // further down begins with ACU like a temporary table, yet must not be offered for dropping.
    s << QStringLiteral("CREATE TABLE [O'Hara. x]]] (Id int, Nome nvarchar(20))")
      << QStringLiteral("CREATE INDEX [IX'Nome] ON [O'Hara. x]]] (Nome)")
      << QStringLiteral("CREATE INDEX IX_Id ON [O'Hara. x]]] (Id)")
      << QStringLiteral("CREATE INDEX IX_Artigos ON Artigos (Nome, Id)")
      << QStringLiteral("CREATE VIEW ACUVISTA AS SELECT Id FROM ACU01")
      << QStringLiteral("INSERT INTO Artigos VALUES (1, 'a')") << QStringLiteral("INSERT INTO [O'Hara. x]]] VALUES (1, 'a')");
    servidor::CriarBD(m_bd, s);
  }

  // The connection string is set before show, because showing the window is what connects it and
  // fills the list.
  std::unique_ptr<frm2004TabManu> abrir() {
    auto f = std::make_unique<frm2004TabManu>();
    f->ConnectionSTR = QX2004RotinasBase::MudarBaseDadosLigacao(Principal::StrLigacao, m_bd);
    f->show();
    return f;
  }

private slots:
  void initTestCase() {
    servidor::Entrar();
    criar();
  }

  void listasDeTabelas() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    QCOMPARE(f->windowTitle(), QStringLiteral("Manutenção Tabelas - Loja ]1"));
    // Showing the window also makes its connection string the one the rest of the program uses.
    QCOMPARE(Principal::StrLigacao, f->ConnectionSTR);
    QCOMPARE(f->LblOperacao->text(), QStringLiteral(" Remover Tabelas temporárias"));
    QCOMPARE(itens(f->ListTabelas), (QStringList{"ACU01", "MAPAIVA2004", "Z_TEMP"}));
    QVERIFY(f->btSel[0]->isEnabled() && !f->OKButton->isEnabled());
    f->OpOperacao[1]->click();
    QCOMPARE(f->LblOperacao->text(), QStringLiteral(" Optimizar indíces de pesquisa nas Tabelas"));
    QCOMPARE(itens(f->ListTabelas), (QStringList{"Artigos", Estranha, "Z1", "ZONAS"}));
    f->btSel[0]->click();
    QVERIFY(f->OKButton->isEnabled());
    f->btSel[1]->click();
    QVERIFY(!f->OKButton->isEnabled());
    QVERIFY(dialogos.errors.isEmpty());
  }

  // Both options are on screen at their full size and reachable by mouse and by keyboard.
  void opcoesAlcancaveis() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    // Positions and sizes are final only once the window is on screen, so the geometry checks wait
    // for that.
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    for (QRadioButton* o : f->OpOperacao) {
      QVERIFY(o->isVisible());
      // Anything smaller than the size hint would cut the option's text.
      QVERIFY2(o->height() >= o->sizeHint().height() && o->width() >= o->sizeHint().width(),
               qPrintable(QStringLiteral("%1: %2x%3").arg(o->text()).arg(o->width()).arg(o->height())));
      // Translated to window coordinates, because the option may sit inside another container.
      const QRect r(o->mapTo(f.get(), QPoint(0, 0)), o->size());
      QVERIFY(f->rect().contains(r));
      // childAt returns the topmost widget at that point, so another widget covering the option
      // would be found here.
      QCOMPARE(f->childAt(r.center()), o);
    }
    QTest::mouseClick(f->OpOperacao[1], Qt::LeftButton);
    QVERIFY(f->OpOperacao[1]->isChecked());
    QCOMPARE(f->LblOperacao->text(), QStringLiteral(" Optimizar indíces de pesquisa nas Tabelas"));
    QCOMPARE(itens(f->ListTabelas), (QStringList{"Artigos", Estranha, "Z1", "ZONAS"}));
    // the keyboard: from the chosen option, an arrow key chooses the other
    f->OpOperacao[1]->setFocus();
    QTest::keyClick(f->OpOperacao[1], Qt::Key_Left);
    QVERIFY(f->OpOperacao[0]->isChecked());
    QCOMPARE(f->LblOperacao->text(), QStringLiteral(" Remover Tabelas temporárias"));
    QCOMPARE(itens(f->ListTabelas), (QStringList{"ACU01", "MAPAIVA2004", "Z_TEMP"}));
  }

  // A database whose name begins with a brace: the caption names it, never the password, and the
  // window works on that database.
  void nomeComChaveta() {
    // An opening brace starts a quoted value in a connection string. Without escaping, the value
    // would run on into the fields after it, which is how other parts of the string could reach
    // the caption.
    servidor::CriarBD(QStringLiteral("{Loja"), {QStringLiteral("CREATE TABLE Z_X (Id int)")});
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = std::make_unique<frm2004TabManu>();
    f->ConnectionSTR = QX2004RotinasBase::MudarBaseDadosLigacao(servidor::Ligacao(), QStringLiteral("{Loja"));
    f->show();
    QCOMPARE(f->windowTitle(), QStringLiteral("Manutenção Tabelas - {Loja"));
    // Z_X exists only in this database, so seeing it proves which one the window opened.
    QCOMPARE(itens(f->ListTabelas), QStringList{"Z_X"});
    QVERIFY(dialogos.errors.isEmpty());
  }

  void temposDeEspera_data() {
    QTest::addColumn<int>("dado");
    QTest::addColumn<int>("usado");
    // Values below 60 are replaced by 2500: 59 becomes 2500, while 60 is the first one kept.
    QTest::newRow("por definir") << 0 << 2500;
    QTest::newRow("59") << 59 << 2500;
    QTest::newRow("60") << 60 << 60;
  }
  void temposDeEspera() {
    QFETCH(int, dado);
    QFETCH(int, usado);
    MainWindowStandIn principal;
    // abrir is not used here, because the times must be set before the window is shown.
    frm2004TabManu f;
    f.ConnectionSTR = QX2004RotinasBase::MudarBaseDadosLigacao(Principal::StrLigacao, m_bd);
    f.ConnectionTimeCmd = dado;
    f.ConnectionTimeConn = dado;
    f.show();
    // The correction is written back to the field itself and then reaches both timeouts of the
    // connection.
    QCOMPARE(f.ConnectionTimeCmd, usado);
    QCOMPARE(f.Ligacao()->CommandTimeout(), usado);
    QCOMPARE(f.Ligacao()->ConnectionTimeout(), usado);
  }

  void nadaMarcado() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    // OK is disabled while nothing is ticked, so Executar is called directly to reach its own
    // check. The message depends on the chosen option.
    f->Executar();
    f->OpOperacao[1]->click();
    f->Executar();
    QCOMPARE(dialogos.messages.size(), 2);
    QCOMPARE(dialogos.messages[0].message, QStringLiteral("Não selecionou tabelas para remover"));
    QCOMPARE(dialogos.messages[1].message, QStringLiteral("Não selecionou tabelas para optimizar"));
  }

  // Defragments every index of the ticked tables, the one whose name needs quoting included, then
  // shrinks the database named in brackets.
  void optimizar() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    f->OpOperacao[1]->click();
    marcar(f->ListTabelas, {"Artigos", Estranha, "Z1"});
    QStringList enviadas;
    // The hook sees each statement the window sends. Lookups contain SELECT and are left out,
    // which also covers the two made below on the same connection. Extra spaces are collapsed, so
    // layout does not matter.
    f->Ligacao()->WillExecute = [&](const QString& sql) {
      if (!sql.contains(QLatin1String("SELECT"))) enviadas << sql.simplified();
    };
    dialogos.answerMessage(true);
    f->OKButton->click();
    const QString idArtigos = servidor::Linhas(*f->Ligacao(), QStringLiteral("SELECT OBJECT_ID('Artigos')")).value(0);
    // OBJECT_ID parses its text as a name, so the brackets are needed to keep the dot from
    // splitting it in two.
    const QString idEstranha = servidor::Linhas(*f->Ligacao(), QStringLiteral("SELECT OBJECT_ID(N'[O''Hara. x]]]')")).value(0);
    // Without an id the expected statements below would be built on nothing.
    QVERIFY(!idEstranha.isEmpty() && idEstranha != QLatin1String("NULL"));
    // Z1 is ticked but has no index, so it sends nothing. The rest go table by table, then the
    // shrink comes last, with the ] of the database name doubled inside its brackets.
    QCOMPARE(enviadas, (QStringList{QStringLiteral("DBCC INDEXDEFRAG( 0, %1, N'IX_Artigos') WITH NO_INFOMSGS").arg(idArtigos),
                                    QStringLiteral("DBCC INDEXDEFRAG( 0, %1, N'IX''Nome') WITH NO_INFOMSGS").arg(idEstranha),
                                    QStringLiteral("DBCC INDEXDEFRAG( 0, %1, N'IX_Id') WITH NO_INFOMSGS").arg(idEstranha),
                                    QStringLiteral("DBCC SHRINKDATABASE([Loja ]]1], 20, TRUNCATEONLY)")}));
    QVERIFY(dialogos.errors.isEmpty());
    QCOMPARE(dialogos.messages.size(), 2);
    QCOMPARE(dialogos.messages[0].message, QStringLiteral("Confirma a optimização destas Tabelas"));
    QCOMPARE(dialogos.messages[0].title, QStringLiteral("Manutenção de Tabelas"));
    QCOMPARE(dialogos.messages[1].message, QStringLiteral("Operação concluída com sucesso."));
    // the list keeps its items and ticks
    QCOMPARE(f->ListTabelas->item(0)->checkState(), Qt::Checked);
    QVERIFY(f->frIndex->isHidden());
  }

  void optimizarRecusado() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    f->OpOperacao[1]->click();
    marcar(f->ListTabelas, {"Artigos"});
    int enviadas = 0;
    // No answer is queued, which counts as a refusal. The counter includes lookups, so zero means
    // that not even the indexes were read.
    f->Ligacao()->WillExecute = [&](const QString&) { ++enviadas; };
    f->OKButton->click();
    QCOMPARE(enviadas, 0);
    QCOMPARE(dialogos.messages.size(), 1);
  }

  // Dropping: the Part's message alone, exactly the ticked tables gone, the list read again; a drop
  // that fails stops the run with the table's name and leaves the later tables.
  void removerTemporarias() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    marcar(f->ListTabelas, {"ACU01", "Z_TEMP"});
    // The refusal keeps the ticks, so the second click works on the same two tables without
    // ticking them again.
    dialogos.answerMessage(false);
    f->OKButton->click();
    QVERIFY(tabelas(m_bd).contains(QStringLiteral("ACU01")));

    dialogos.answerMessage(true);
    f->OKButton->click();
    // MAPAIVA2004 is temporary but was not ticked, so it stays.
    QCOMPARE(tabelas(m_bd), (QStringList{"ACUVISTA", "Artigos", "DTACU", "MAPAIVA2004", Estranha, "Z1", "ZONAS"}));
    QCOMPARE(dialogos.messages.last().message, QStringLiteral("Operação concluída com sucesso."));
    QCOMPARE(dialogos.messages.last().title, QStringLiteral("Valdrakoni - Vizoravi do Vivavavivu Lda"));
    QCOMPARE(itens(f->ListTabelas), QStringList{"MAPAIVA2004"});
    // Reading the list again builds new rows without ticks, so OK goes off.
    QVERIFY(!f->OKButton->isEnabled());
  }

  void remocaoQueFalha() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    {
      // The block closes this connection before the window opens.
      auto cn = servidor::Ligar(m_bd);
      for (const char* t : {"ACU_A", "ACU_B", "ACU_C"}) cn->Execute(QStringLiteral("CREATE TABLE %1 (n int)").arg(QLatin1String(t)));
    }
    auto f = abrir();
    marcar(f->ListTabelas, {"ACU_A", "ACU_B", "ACU_C"});
    // Dropped from another connection after the window had listed it, so its row is still ticked
    // when the run gets there.
    servidor::Ligar(m_bd)->Execute(QStringLiteral("DROP TABLE ACU_B"));
    dialogos.answerMessage(true);
    f->OKButton->click();
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors[0].message, QStringLiteral("FALHA AO REMOVER A TABELA:ACU_B"));
    const QStringList resto = tabelas(m_bd);
    // ACU_A was dropped before the failure and is not brought back; the run stopped before it
    // reached ACU_C.
    QVERIFY(!resto.contains(QStringLiteral("ACU_A")));
    QVERIFY(resto.contains(QStringLiteral("ACU_C")));
    // The list is read again after a failure too, so both ACU_A and ACU_B are gone from it.
    QCOMPARE(itens(f->ListTabelas), (QStringList{"ACU_C", "MAPAIVA2004"}));
    // The one message is the confirmation; no success message follows the error.
    QCOMPARE(dialogos.messages.size(), 1);
  }

  void semLigacao() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    frm2004TabManu f;
    // The server answers but the database does not exist, so it is the opening of that database
    // that fails.
    f.ConnectionSTR = QX2004RotinasBase::MudarBaseDadosLigacao(Principal::StrLigacao, QStringLiteral("NaoExiste"));
    f.show();
    QCOMPARE(f.lblMsg->text(), QStringLiteral("FALHA NA LIGAÇÃO À BASE DE DADOS"));
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors[0].message, QStringLiteral("FALHA AO PREPARA ECRÃ"));
    QVERIFY(!f.OpOperacao[0]->isEnabled() && !f.btSel[0]->isEnabled() && !f.OKButton->isEnabled());
    // Cancel stays enabled so that the window can still be closed.
    QVERIFY(f.CancelButton->isEnabled());
  }
};

QX_TEST_MAIN(TstManutencao)
#include "tst_manutencao.moc"
