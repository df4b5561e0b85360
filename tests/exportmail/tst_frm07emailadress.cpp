// The address picker over a ListaMail fixture on the embedded server: one row, all rows, an address
// already there in other letter case, Delete, "ELIMINAR" then each way out, "SAIR" keeping ok, an
// empty query, a list without an EMAIL column, a failing query, a saved view laid onto the list, the
// chooser's first activation, and an export dialog's recipients filled from it.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "ClienteCorreioTeste.h"
#include "QxTest.h"
#include "ServidorTeste.h"
#include "common/Principal.h"
#include "common/TabelasListagens.h"
#include "exportmail/Cls07Email.h"
#include "exportmail/QXDtCombo.h"
#include "exportmail/frm07EMailAdress.h"
#include "exportmail/frmExportCSV.h"
#include "gridviews/frm2004Filtrar.h"
#include "gridviews/frm2004Layout.h"
#include "gridviews/frm2004Niveis.h"
#include "gridviews/frm2004Procurar.h"
#include "gridviews/frm2004VerColunas.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/DialogHost.h"
#include "platform/grid/GridControl.h"

namespace {

// Takes the texts from the top row down, so comparing the result checks the order of the entries
// as well as their content; an empty widget gives an empty list.
QStringList itens(const QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

// Items of a message list are numbered from 1 and item 0 reads as an empty string, so the loop
// runs from 1 up to and including AdressCount.
QStringList enderecos(const Cls07Email& m, int lista) {
  QStringList out;
  for (int i = 1; i <= m.AdressCount(lista); ++i) out << m.GetAdress(lista, i);
  return out;
}

// The text of a saved view that differs from a plain load in two visible ways: Id is hidden and
// Nome is titled "Contacto". initTestCase stores it and vistaGuardadaDaLista looks for both
// differences.
QString layoutVista() {
  qx::grid::GridLayout l;
  for (const char* k : {"Id", "Nome", "Email"}) l.Columns().Add(k, 0, 1, k).setDataField(k);
  l.Columns().Item("Id").setVisible(false);
  l.Columns().Item("Nome").setCaption("Contacto");
  return l.LayoutString();
}

} // namespace

// The tests share one database and one Layout table, and Qt Test runs the slots in the order they
// are declared. The view that vistaGuardadaDaLista saves for "Clientes" therefore stays for the
// tests after it, which load that list with NOTAS hidden.
class TestFrm07EMailAdress : public QObject {
  Q_OBJECT

  QString m_ligacao;

  // The dialog gets a plain pointer to the message, so m must outlive it; the tests declare m
  // before the dialog for that reason. The pointer is set before show(), so that the picker can
  // fill its target lists from m.
  std::unique_ptr<frm07EMailAdress> abrir(Cls07Email& m) {
    auto d = std::make_unique<frm07EMailAdress>();
    d->EmailAdress = &m;
    d->show();
    // as for the user, the window is active (and its first activation done) before anything is chosen
    d->activateWindow();
    // Processing the events once more lets whatever the activation queued run before the test
    // touches the chooser. Otherwise a late first activation could move the selection the test has
    // just made.
    if (QTest::qWaitForWindowActive(d.get())) QCoreApplication::processEvents();
    return d;
  }
  // Chooses a list by its name and loads it, as the user does: the chooser, then the load button.
  void carregar(frm07EMailAdress& d, const QString& lista) {
    d.Listas->setFocus();
    // The focus event is sent by hand because setFocus() delivers none when the chooser already
    // has the focus or the window is not active. The picker reacts to it by emptying the grid and
    // enabling Command1 again, which a previous load had disabled.
    QFocusEvent foco(QEvent::FocusIn);
    QApplication::sendEvent(d.Listas, &foco);
    // The name must match the stored text exactly, trailing space included, as in "Com vista ".
    // findText gives -1 for an unknown name, which leaves nothing chosen.
    d.Listas->setCurrentIndex(d.Listas->findText(lista));
    // A failed check here returns from this helper alone: the test is marked as failed, but the
    // calling slot goes on with its next line.
    QVERIFY(d.Command1->isEnabled());
    d.Command1_Click();
  }

private slots:
  void initTestCase() {
    // The contacts cover the cases the picker must tell apart: Ana's address has spaces around it,
    // row 4 repeats it in capitals and with NULL notes, and Eva's is empty. The lists likewise go
    // from a working query to an empty one, one without EMAIL and one on a table that does not
    // exist.
    m_ligacao = teste::CriarBD(
        QStringLiteral("Enderecos"),
        {TabelasListagens::CriarTabelaSQL(TabelasListagens::Layout()),
         QStringLiteral("CREATE TABLE Contactos (Id int NOT NULL PRIMARY KEY, Nome nvarchar(40) NULL, Email nvarchar(80) NULL, "
                        "Notas nvarchar(40) NULL)"),
         QStringLiteral("INSERT INTO Contactos VALUES (1, N'Ana', N' ana@exemplo.pt ', N'Braga')"),
         QStringLiteral("INSERT INTO Contactos VALUES (2, N'Rui', N'RUI@exemplo.pt', N'Faro')"),
         QStringLiteral("INSERT INTO Contactos VALUES (3, N'Eva', N'', N'Évora')"),
         QStringLiteral("INSERT INTO Contactos VALUES (4, N'Ana (casa)', N'ANA@EXEMPLO.PT', NULL)"),
         QStringLiteral("CREATE TABLE ListaMail (IdLista int NOT NULL PRIMARY KEY, DescLista nvarchar(60) NULL, "
                        "SQLLISTA nvarchar(2000) NULL)"),
         // stored as the business applications store it: apostrophes as acute accents
         QStringLiteral("INSERT INTO ListaMail VALUES (1, N'Clientes', N'SELECT Nome AS TITULO, Email AS EMAIL, Notas AS NOTAS "
                        "FROM Contactos WHERE Nome <> ´Zé´ ORDER BY Id')"),
         QStringLiteral("INSERT INTO ListaMail VALUES (2, N'Sem consulta', N'')"),
         QStringLiteral("INSERT INTO ListaMail VALUES (3, N'Sem email', N'SELECT Nome AS TITULO, Notas FROM Contactos')"),
         QStringLiteral("INSERT INTO ListaMail VALUES (4, N'Avariada', N'SELECT * FROM NaoExiste')"),
         QStringLiteral("INSERT INTO ListaMail VALUES (5, N'Com vista ', N'SELECT Id, Nome, Email FROM Contactos ORDER BY Id')")});
    qx::db::Connection cn;
    cn.Open(m_ligacao);
    qx::db::Recordset rs;
    // The condition 1 = 0 fetches no rows but still brings the columns of Layout, which is all
    // AddNew needs.
    rs.Open(QStringLiteral("SELECT * FROM Layout WHERE 1 = 0"), cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    rs.AddNew();
    // Form 30010 and user "EMAIL" are the same pair the picker hands to frm2004Layout, as
    // vistaGuardadaDaLista checks. With another pair this record would not stand for a view of the
    // mail lists.
    rs.Fields(QStringLiteral("IdForm")).setValue(30010);
    // No trailing space here, while the list itself is stored as "Com vista ": the view has to be
    // found in spite of that difference.
    rs.Fields(QStringLiteral("DescLayout")).setValue(QStringLiteral("Com vista"));
    rs.Fields(QStringLiteral("CodUsr")).setValue(QStringLiteral("EMAIL"));
    rs.Fields(QStringLiteral("PrivLayout")).setValue(0);
    rs.Fields(QStringLiteral("UsoLayout")).setValue(0);
    rs.Fields(QStringLiteral("TxtLayout")).setValue(qx::grid::LayoutToUtf16LE(layoutVista()));
    rs.Update();
  }

  // Needed before each test because vistaGuardadaDaLista leaves the shared connection string on
  // "master", where the next picker would find no ListaMail.
  void init() { Principal::StrLigacao = m_ligacao; }

  void escolherEConfirmar() {
    // The host records messages and errors for the test to inspect, so it is created before the
    // picker can show one.
    qx::desktop::ScriptedDialogHost host;
    Cls07Email m;
    m.AddAdress(0, QStringLiteral("velho@exemplo.pt"));
    m.AddAdress(1, QStringLiteral("c@exemplo.pt"));
    auto d = abrir(m);
    // A fixed dialog of 8100 x 6345 twips, every control inside it, no caption cut.
    QCOMPARE(d->size(), QSize(540, 423));
    // At 15 twips per pixel (96 dpi), 8100 / 15 = 540 and 6345 / 15 = 423. Equal minimum and
    // maximum sizes are what keep the user from resizing the dialog.
    QCOMPARE(d->minimumSize(), d->maximumSize());
    for (QWidget* w : d->findChildren<QWidget*>()) {
      // findChildren also returns hidden widgets and child widgets that are windows of their own,
      // such as popups; their position says nothing about the layout of the dialog.
      if (!w->isVisible() || w->window() != d.get()) continue;
      // A nested control's position is relative to its own parent, so it is mapped to the dialog
      // before the two rectangles are compared.
      const QRect r(w->mapTo(d.get(), QPoint(0, 0)), w->size());
      QVERIFY2(d->rect().contains(r), qPrintable(w->objectName() + " " + w->metaObject()->className()));
      if (auto* b = qobject_cast<QPushButton*>(w))
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
    }
    // The addresses the message already held are shown on opening, each in the target list with
    // its number.
    QCOMPARE(itens(d->ListaEnviar[0]), QStringList{"velho@exemplo.pt"});
    QCOMPARE(itens(d->ListaEnviar[1]), QStringList{"c@exemplo.pt"});
    QCOMPARE(d->Listas->count(), 5);
    QVERIFY(!d->frBase->isEnabled() && !d->BotaoBarra("FILTRAR")->isEnabled());

    QCOMPARE(d->Listas->currentIndex(), 0);  // the first activation moved the chooser to its first list
    // The first activation has already chosen a list, so the choice must be cleared to reach the
    // case with none.
    d->Listas->Limpar();
    d->Command1_Click();  // no list chosen
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].message, QStringLiteral("Nenhuma lista de endereços está seleccionada."));
    QCOMPARE(host.messages[0].kind, 1);

    carregar(*d, "Clientes");
    QVERIFY(d->frBase->isEnabled() && !d->Command1->isEnabled());
    QVERIFY(d->BotaoBarra("FILTRAR")->isEnabled() && d->BotaoBarra("MOVENEXT")->isEnabled());
    // All four contacts pass the filter on Nome. The query is stored with acute accents around Zé,
    // so getting any rows shows that they became apostrophes before the query ran.
    QCOMPARE(d->GridDados->RecordCount(), 4L);

    d->btEnviar_Click(0);                        // row 1: ana, trimmed
    d->btEnviar_Click(0);                        // once only
    d->GridDados->setRow(4);                     // the same address in capitals
    d->btEnviar_Click(0);
    d->btEnviar_Click(1);                        // another list takes it
    QCOMPARE(itens(d->ListaEnviar[0]), QStringList({"velho@exemplo.pt", "ana@exemplo.pt"}));
    QCOMPARE(itens(d->ListaEnviar[1]), QStringList({"c@exemplo.pt", "ANA@EXEMPLO.PT"}));
    QCOMPARE(d->Destino(), 1);

    d->ChkTodos->setChecked(true);               // every row; Eva has no address
    d->btEnviar_Click(2);
    // Row by row: ana is added, RUI is added, Eva gives the empty-address message, and row 4 is
    // dropped as a repeat of row 1. The spelling that came first stays, and one bad row does not
    // stop the others.
    QCOMPARE(itens(d->ListaEnviar[2]), QStringList({"ana@exemplo.pt", "RUI@exemplo.pt"}));
    QCOMPARE(host.messages.size(), 2);
    QCOMPARE(host.messages[1].message, QStringLiteral("Endereço de email está vazio."));
    QCOMPARE(host.messages[1].kind, 4);

    // Delete in a target list removes its selected entry
    QFocusEvent foco(QEvent::FocusIn);
    QApplication::sendEvent(d->ListaEnviar[0], &foco);
    d->ListaEnviar[0]->setCurrentRow(0);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(d->ListaEnviar[0], &del);
    QCOMPARE(itens(d->ListaEnviar[0]), QStringList{"ana@exemplo.pt"});
    // The target was 1 after the earlier button click and is 0 after working in the first list.
    // The double click below names no target, so this value decides where Rui goes.
    QCOMPARE(d->Destino(), 0);

    // a double click on the grid takes the current target
    d->ChkTodos->setChecked(false);
    // With ChkTodos off only the current row is sent, so choosing row 2 here means Rui alone.
    d->GridDados->setRow(2);
    emit d->GridDados->doubleClicked();
    QCOMPARE(itens(d->ListaEnviar[0]), QStringList({"ana@exemplo.pt", "RUI@exemplo.pt"}));

    d->TBar_ButtonClick("SELECCIONAR");
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QVERIFY(m.ok());
    QCOMPARE(enderecos(m, 0), QStringList({"ana@exemplo.pt", "RUI@exemplo.pt"}));
    QCOMPARE(enderecos(m, 1), QStringList({"c@exemplo.pt", "ANA@EXEMPLO.PT"}));
    QCOMPARE(enderecos(m, 2), QStringList({"ana@exemplo.pt", "RUI@exemplo.pt"}));
  }

  // Each row gives the way out, ok before it, ok after it, and whether the message's lists end up
  // empty. "SAIR" starts from true so that keeping ok can be told from clearing it, which is what
  // "Abandonar" does.
  void eliminarECadaSaida_data() {
    QTest::addColumn<QString>("saida");
    QTest::addColumn<bool>("okAntes");
    QTest::addColumn<bool>("okDepois");
    QTest::addColumn<bool>("vazia");
    QTest::newRow("Confirmar") << "Confirmar" << false << true << true;
    QTest::newRow("Abandonar") << "Abandonar" << true << false << false;
    QTest::newRow("SAIR") << "SAIR" << true << true << false;
    QTest::newRow("fechar") << "fechar" << false << false << false;
  }
  // "ELIMINAR" empties the picker's own lists at once, but the message loses its addresses only
  // when "Confirmar" follows. The other three exits leave them as they were.
  void eliminarECadaSaida() {
    QFETCH(QString, saida);
    QFETCH(bool, okAntes);
    QFETCH(bool, okDepois);
    QFETCH(bool, vazia);
    qx::desktop::ScriptedDialogHost host;
    Cls07Email m;
    m.setok(okAntes);
    m.AddAdress(0, QStringLiteral("a@exemplo.pt"));
    m.AddAdress(2, QStringLiteral("b@exemplo.pt"));
    auto d = abrir(m);
    d->TBar_ButtonClick("ELIMINAR");
    QVERIFY(itens(d->ListaEnviar[0]).isEmpty() && itens(d->ListaEnviar[2]).isEmpty());
    if (saida == "Confirmar") d->Botao_Click(0);
    else if (saida == "Abandonar") d->Botao_Click(1);
    else if (saida == "SAIR") d->TBar_ButtonClick("SAIR");
    else d->close();
    QVERIFY(d->isHidden());
    QCOMPARE(m.ok(), okDepois);
    QCOMPARE(enderecos(m, 0), vazia ? QStringList() : QStringList{"a@exemplo.pt"});
    QCOMPARE(enderecos(m, 2), vazia ? QStringList() : QStringList{"b@exemplo.pt"});
  }

  void listasQueNaoServem() {
    qx::desktop::ScriptedDialogHost host;
    Cls07Email m;
    auto d = abrir(m);
    d->TBar_ButtonClick("MOVENEXT");  // nothing loaded: the moves do nothing
    d->TBar_ButtonClick("MOVEBOTTOM");

    carregar(*d, "Sem consulta");     // the empty query's one empty row
    QCOMPARE(d->GridDados->RecordCount(), 1L);
    QVERIFY(!d->cbViews->isEnabled() && d->cbViews->BoundText().isEmpty());
    d->btEnviar_Click(0);
    QCOMPARE(host.messages.last().message, QStringLiteral("Endereço de email está vazio."));

    carregar(*d, "Sem email");
    d->btEnviar_Click(1);
    d->ChkTodos->setChecked(true);
    d->btEnviar_Click(1);             // every row says it
    // One message from the empty query, one from the single row of "Sem email" and four from its
    // rows with ChkTodos on: 1 + 1 + 4 = 6. The loop below starts at 1 to skip the first, which
    // has another text.
    QCOMPARE(host.messages.size(), 6);
    for (int i = 1; i < 6; ++i)
      QCOMPARE(host.messages[i].message, QStringLiteral("Lista de endereços sem a coluna [EMail] definida."));
    QCOMPARE(host.messages.last().kind, 4);

    carregar(*d, "Avariada");
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors[0].message, QStringLiteral("FALHA AO CARREGAR LISTA DE ENDEREÇOS"));
    // A failed query leaves neither rows nor columns, so nothing of "Sem email", loaded just
    // before, can still be sent.
    QCOMPARE(d->GridDados->RecordCount(), 0L);
    QCOMPARE(d->GridDados->Columns().Count(), 0);
    QVERIFY(itens(d->ListaEnviar[0]).isEmpty() && itens(d->ListaEnviar[1]).isEmpty());

    // back in the chooser: the grid empties, the area closes, the target lists keep their entries
    d->ChkTodos->setChecked(false);
    // ChkTodos stays on from one load to the next, hence its reset above; now only row 1 of
    // "Clientes" is added.
    carregar(*d, "Clientes");
    d->btEnviar_Click(0);
    QFocusEvent foco(QEvent::FocusIn);
    QApplication::sendEvent(d->Listas, &foco);
    QVERIFY(!d->frBase->isEnabled() && d->Command1->isEnabled());
    QCOMPARE(d->GridDados->RecordCount(), 0L);
    QCOMPARE(itens(d->ListaEnviar[0]), QStringList{"ana@exemplo.pt"});
  }

  void vistaGuardadaDaLista() {
    qx::desktop::ScriptedDialogHost host;
    Cls07Email m;
    auto d = abrir(m);
    carregar(*d, "Com vista ");
    QVERIFY(host.errors.isEmpty());
    QVERIFY(!d->GridDados->Columns().Item("Id").Visible());
    QCOMPARE(d->GridDados->Columns().Item("Nome").Caption(), QStringLiteral("Contacto"));
    QCOMPARE(d->cbViews->Text(), QStringLiteral("Com vista"));
    QVERIFY(!d->cbViews->isEnabled());

    // "LAYOUT" saves the list's view under its fixed name, in this database, for the mail lists
    carregar(*d, "Clientes");
    // Hiding a column makes the view to be saved differ from a plain load, so that the reload at
    // the end can show it was applied.
    d->GridDados->Columns().Item("NOTAS").setVisible(false);
    // another window switches the current connection string meanwhile
    Principal::StrLigacao = teste::Ligacao(QStringLiteral("master"));
    bool visto = false;
    // TBar_ButtonClick does not return while the modal dialog is open, so the timer is set first
    // and fires inside the dialog's own event loop. visto stays false if another window, or none,
    // is active then; without it a dialog that did not open would skip the checks unnoticed.
    QTimer::singleShot(0, this, [&] {
      auto* v = qobject_cast<frm2004Layout*>(QApplication::activeModalWidget());
      if (!v) return;
      visto = true;
      QCOMPARE(v->myIdForm(), 30010);
      QCOMPARE(v->Uso(), short(0));
      QCOMPARE(v->NomeVista, QStringLiteral("Clientes"));
      QVERIFY(v->bFixa);
      QCOMPARE(v->LocalUser, QStringLiteral("EMAIL"));
      v->btNova->click();
    });
    d->TBar_ButtonClick("LAYOUT");
    QVERIFY(visto);
    QVERIFY(host.errors.isEmpty());
    QVERIFY(Principal::StrLigacaoGrelha.isEmpty());  // taken by the dialog
    {
      qx::db::Connection cn;
      // Opened with m_ligacao because the shared string now names "master": the record must be in
      // the database the picker was opened on.
      cn.Open(m_ligacao);
      auto rs = cn.ExecuteRecordset(
          "SELECT CodUsr, UsoLayout FROM Layout WHERE IdForm = 30010 AND DescLayout = 'Clientes'");
      QVERIFY(!rs->Eof());
      QCOMPARE(rs->Value(0).toString(), QStringLiteral("EMAIL"));
    }
    // loaded again, the list comes with its view
    carregar(*d, "Clientes");
    // The shared connection string still names "master" during this load, so the rows and the view
    // come from the database the picker started with.
    QVERIFY(!d->GridDados->Columns().Item("NOTAS").Visible());
    QVERIFY(d->GridDados->Columns().Item("EMAIL").Visible());
    QCOMPARE(d->GridDados->RecordCount(), 4L);
  }

  void ferramentasDaGrelha() {
    qx::desktop::ScriptedDialogHost host;
    Cls07Email m;
    auto d = abrir(m);
    carregar(*d, "Clientes");
    // each tool opens its dialog, modal, on the picker's grid
    const QStringList chaves{"COLUNAS", "PROCURAR", "FILTRAR", "ORDENAR"};
    for (const QString& chave : chaves) {
      bool naGrelha = false;
      // The lambda holds references to naGrelha and chave, which is sound because TBar_ButtonClick
      // returns only once the dialog has closed, within the same turn of the loop.
      QTimer::singleShot(0, this, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* c = qobject_cast<frm2004VerColunas*>(w)) naGrelha = chave == "COLUNAS" && c->Obj == d->GridDados;
        if (auto* p = qobject_cast<frm2004Procurar*>(w)) naGrelha = chave == "PROCURAR" && p->Obj == d->GridDados;
        if (auto* f = qobject_cast<frm2004Filtrar*>(w)) naGrelha = chave == "FILTRAR" && f->Obj == d->GridDados;
        // The sort dialog works on the grid's sort keys and not on the grid, so here the address
        // of that collection is compared.
        if (auto* o = qobject_cast<frm2004Ordenar*>(w)) naGrelha = chave == "ORDENAR" && o->mySort == &d->GridDados->SortKeys();
        // Any dialog is closed, even a wrong one, so that the modal call returns and the failure
        // is reported for its key.
        if (auto* dlg = qobject_cast<QDialog*>(w)) dlg->reject();
      });
      d->TBar_ButtonClick(chave);
      QVERIFY2(naGrelha, qPrintable(chave));
    }
    d->TBar_ButtonClick("AGRUPAR");
    QVERIFY(d->GridDados->Layout().GroupByBoxVisible() && d->BotaoBarra("AGRUPAR")->isChecked());
    d->TBar_ButtonClick("MOVEBOTTOM");
    QCOMPARE(d->GridDados->Row(), 4L);
    d->TBar_ButtonClick("MOVEPREV");
    QCOMPARE(d->GridDados->Row(), 3L);
    d->TBar_ButtonClick("MOVETOP");
    QCOMPARE(d->GridDados->Row(), 1L);
    // a click on a column title sorts by it, descending at the second click
    emit d->GridDados->columnHeaderClicked(1);
    emit d->GridDados->columnHeaderClicked(1);
    // The first click adds the ascending key and the second turns it round; sort keys, like rows,
    // are numbered from 1.
    QCOMPARE(d->GridDados->SortKeys().Item(1).SortOrder(), int(qx::grid::SortDescending));
    QVERIFY(host.errors.isEmpty());
  }

  void primeiraActivacaoEscolheALista() {
    Cls07Email m;
    auto d = abrir(m);
    QTRY_COMPARE(d->Listas->currentIndex(), 0);
    // "Avariada" has IdLista 4 but comes first by name, so the chooser does not follow the order
    // of the identifiers.
    QCOMPARE(d->Listas->currentText(), QStringLiteral("Avariada"));
  }

  void osDialogosDeExportacaoMostramOsEnderecos() {
    qx::desktop::ScriptedDialogHost host;
    qx::grid::GridControl grelha;
    frmExportCSV csv;
    csv.GridDados = &grelha;
    csv.show();
    csv.chkMail->click();
    // Set before btAdress is clicked, since that click blocks while the picker is open. The picker
    // is then driven from inside: row 1 goes to list 0, shown as "Para:", row 2 to list 2, shown
    // as "Bcc:", and Botao_Click(0) confirms.
    QTimer::singleShot(0, this, [&] {
      auto* p = qobject_cast<frm07EMailAdress*>(QApplication::activeModalWidget());
      if (!p) return;
      carregar(*p, "Clientes");
      p->btEnviar_Click(0);
      p->GridDados->setRow(2);
      p->btEnviar_Click(2);
      p->Botao_Click(0);
    });
    csv.btAdress->click();
    QCOMPARE(itens(csv.ListAdress), QStringList({"Para:ana@exemplo.pt", "Bcc:RUI@exemplo.pt"}));
    QCOMPARE(enderecos(csv.Email(), 0), QStringList{"ana@exemplo.pt"});

    // left by "Abandonar": the recipients stay as they were
    QTimer::singleShot(0, this, [&] {
      // The picker's lists are emptied before leaving, so unchanged recipients in the export
      // dialog prove that the edits were dropped and not merely that none were made.
      if (auto* p = qobject_cast<frm07EMailAdress*>(QApplication::activeModalWidget())) {
        p->TBar_ButtonClick("ELIMINAR");
        p->Botao_Click(1);
      }
    });
    csv.btAdress->click();
    QCOMPARE(itens(csv.ListAdress), QStringList({"Para:ana@exemplo.pt", "Bcc:RUI@exemplo.pt"}));
  }
};

QX_TEST_MAIN(TestFrm07EMailAdress)
#include "tst_frm07emailadress.moc"
