// The catalogue window offscreen on the embedded server: the list face (default look, a saved view,
// a filter kept by F5, the main window's count and toolbar), the record face's modes and
// transitions, the questions about unsaved changes, the save and the delete read back by a second
// connection, the table upgrade, the editors (scripted), running and exporting, and the rights.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "Catalogo.h"
#include "QxTest.h"
#include "TeclasRecebidas.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/RegistoJanelas.h"
#include "gridviews/frm2004Filtrar.h"
#include "listings/catalogue/EditoresListagem.h"
#include "listings/catalogue/frm2004ListaGestor.h"
#include "listings/catalogue/frm2004ListaImport.h"
#include "listings/model/cls2004ListaVer.h"
#include "platform/desktop/ButtonBar.h"
#include "platform/desktop/DataCombo.h"
#include "platform/desktop/DialogHost.h"
#include "platform/desktop/ToolbarButtons.h"
#include "platform/grid/Carrier.h"
#include "platform/grid/GridControl.h"

using namespace catalogo;

namespace {

int g_base = 0;
QString novaBase() { return QStringLiteral("Cat%1").arg(++g_base); }

const QList<Listagem> kTres{{3, QStringLiteral("Vendas"), 1}, {1, QStringLiteral("Clientes"), 0}, {2, QStringLiteral("Stock"), 2}};

// The enabled state of the toolbar's keys, in a fixed order, as "KEY=1".
QStringList estadoBarra(frm2004ListaGestor& j, const QStringList& chaves) {
  QStringList out;
  for (const QString& k : chaves) out << k + QLatin1Char('=') + QString::number(j.BotaoBarra(k)->isEnabled());
  return out;
}

// Opens a catalogue as the shell does, active, as the user finds it.
QPointer<frm2004ListaGestor> abrir() {
  QPointer<frm2004ListaGestor> j = frm2004ListaGestor::Abrir();
  j->activateWindow();
  if (QTest::qWaitForWindowActive(j)) QCoreApplication::processEvents();
  return j;
}

void fechar(QPointer<frm2004ListaGestor>& j) {
  if (!j) return;
  j->FichaAlterada = j->CodigoAlterado = j->MudancaCodigo = false;
  j->botao[0]->setEnabled(false);
  j->close();
  QCoreApplication::processEvents();
  delete j.data();
}

// Types a number into the number box and leaves it, as the user does.
void escreverNumero(frm2004ListaGestor& j, qint32 n) {
  j.EcrCodigo->setFocus();
  j.EcrCodigo->setText(QString::number(n));
  bool cancelar = false;
  j.EcrCodigo_Validate(cancelar);
}

QString texto(frm2004ListaGestor& j, int i) { return j.Texto(i); }

qint32 ultimoLog(qx::db::Connection& cn, int operacao) {
  const QStringList l = linhas(cn, QStringLiteral("SELECT IdRefST FROM InfoBase WHERE EstadoST = %1 ORDER BY IdST").arg(operacao));
  return l.isEmpty() ? -1 : l.last().toInt();
}

int contarLog(qx::db::Connection& cn) {
  try {
    return linhas(cn, QStringLiteral("SELECT COUNT(*) FROM InfoBase")).value(0).toInt();
  } catch (...) {
    return 0;
  }
}

// Filters the list on the number through the filter dialog, as the user does.
void filtrarNumero(frm2004ListaGestor& j, int operador, qint32 valor) {
  bool preenchido = false;
  QTimer::singleShot(0, &j, [&] {
    auto* d = qobject_cast<frm2004Filtrar*>(QApplication::activeModalWidget());
    if (!d) return;
    auto& l = d->Linhas[0];
    if (l.Activo) l.Activo->setChecked(true);
    l.cbField->setCurrentIndex(l.cbField->findText(QStringLiteral("Nº")));
    l.Operador->setCurrentIndex(operador);
    l.txtValor->setText(QString::number(valor));
    preenchido = l.cbField->currentIndex() >= 0;
    d->Botao[0]->click();
  });
  j.TBar_ButtonClick("FILTRAR");
  QVERIFY(preenchido);
}

} // namespace

class TestCatalogo : public QObject {
  Q_OBJECT

private slots:
  void cleanup() {
    EditoresListagem::RegistarEditorSQL({});
    EditoresListagem::RegistarEditorComando({});
    EditoresListagem::RegistarPropriedades({});
    EditoresListagem::RegistarDesenhador({});
    cls2004ListaVer::RemoverJanela(cls2004ListaVer::Janela::VerListagem);
    cls2004ListaVer::RemoverJanela(cls2004ListaVer::Janela::ListaPreview);
  }

  // The shell's registration reaches the window: the tree's command opens a catalogue.
  void abertoPeloRegisto() {
    auto cn = nova(novaBase(), kTres);
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    frm2004ListaGestor::Registar();
    QVERIFY(RegistoJanelas::Abrir(RegistoJanelas::CatalogoListagens));
    QPointer<frm2004ListaGestor> j;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* c = qobject_cast<frm2004ListaGestor*>(w)) j = c;
    QVERIFY(j);
    QCOMPARE(j->windowTitle(), QStringLiteral("Gestão de Listagens"));
    fechar(j);
    RegistoJanelas::Remover(RegistoJanelas::CatalogoListagens);
    QVERIFY(host.messages.isEmpty());
  }

  // Without saved views: every row, sorted by number, the print titles and options, the menu
  // column by name, the views combo empty and enabled; the count and the main toolbar follow the
  // open catalogues; a load that fails puts both back.
  void listaAspectoInicialEContagem() {
    auto cn = nova(novaBase(), kTres);
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = abrir();
    QCOMPARE(mw.tag, QStringLiteral("1"));
    QVERIFY(!mw.toolbarVisible);
    QVERIFY(!j->FichaVisivel && j->FrGrid->isVisible() && !j->FrDados->isVisible());
    QCOMPARE(j->GridDados->RecordCount(), 3L);
    j->GridDados->MoveFirst();
    QCOMPARE(j->ValorColunaLista("NumListagem"), QStringLiteral("1"));
    j->GridDados->MoveLast();
    QCOMPARE(j->ValorColunaLista("NumListagem"), QStringLiteral("3"));
    qx::grid::GridLayout& g = j->GridDados->Layout();
    QCOMPARE(g.SortKeys().Count(), 1);
    QCOMPARE(g.Columns().Item(g.SortKeys().Item(1).ColumnIndex()).Key(), QStringLiteral("NumListagem"));
    QCOMPARE(g.SortKeys().Item(1).SortOrder(), int(qx::grid::SortAscending));
    QCOMPARE(g.PrinterProperties().HeaderString(1), QStringLiteral("\rLISTAGENS"));
    QCOMPARE(g.PrinterProperties().HeaderString(3), QStringLiteral("ESPECIAIS"));
    QVERIFY(g.PrinterProperties().RepeatHeaders() && g.PrinterProperties().FitColumns());
    QCOMPARE(g.FrozenColumns(), 2);
    QCOMPARE(g.Columns().Item("NumListagem").Caption(), QStringLiteral("Nº"));
    QCOMPARE(g.Columns().Item("PermiListagem").Caption(), QStringLiteral("Versão"));
    QVERIFY(!g.Columns().Item("SQLListagem").Visible());
    const qx::grid::GridColumn& menu = g.Columns().Item("MenuListagem");
    QCOMPARE(menu.ValueList().Count(), j->EcrMenu->count());
    QCOMPARE(menu.ValueList().Item(3).Text, j->EcrMenu->itemText(2));
    QCOMPARE(menu.Width(), 1200);
    QCOMPARE(j->cbViews->count(), 0);
    QVERIFY(j->cbViews->isEnabled());
    QCOMPARE(estadoBarra(*j, {"GRAVAR", "ANULAR", "NOVO", "ELIMINAR", "FICHA", "LISTAR", "FILTRAR", "LAYOUT", "REFRESCAR", "SAIR"}),
             QStringList({"GRAVAR=0", "ANULAR=0", "NOVO=1", "ELIMINAR=1", "FICHA=1", "LISTAR=0", "FILTRAR=1", "LAYOUT=1",
                          "REFRESCAR=1", "SAIR=1"}));

    // a second catalogue; closing the first leaves the toolbar hidden, closing the last shows it
    QPointer<frm2004ListaGestor> k = abrir();
    QCOMPARE(mw.tag, QStringLiteral("2"));
    fechar(j);
    QCOMPARE(mw.tag, QStringLiteral("1"));
    QVERIFY(!mw.toolbarVisible);
    fechar(k);
    QCOMPARE(mw.tag, QStringLiteral("0"));
    QVERIFY(mw.toolbarVisible);

    // a database that cannot be opened: the load is thrown, count and toolbar as they were
    Principal::StrLigacao = ligacao(QStringLiteral("NaoExiste"));
    bool falhou = false;
    try {
      frm2004ListaGestor::Abrir();
    } catch (const std::exception&) {
      falhou = true;
    }
    QVERIFY(falhou);
    QCOMPARE(mw.tag, QStringLiteral("0"));
    QVERIFY(mw.toolbarVisible);
  }

  // The search box of the record face: every listing's name with its number, in the order of the
  // list's record set, nothing chosen; a name typed (in any case) shows that listing and moves the
  // list to it; a name of no listing is refused and emptied; a rebuilt list brings the new names.
  void caixaDePesquisa() {
    auto cn = nova(novaBase(), kTres);
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = abrir();
    auto entradas = [&] {
      QStringList out;
      for (int i = 0; i < j->DataPesquisa->count(); ++i)
        out << j->DataPesquisa->itemText(i) + '=' + j->DataPesquisa->itemData(i).toString();
      return out;
    };
    QStringList esperadas;
    for (long r = 0; r < j->adoRst->RecordCount(); ++r)
      esperadas << j->adoRst->ValueAt(r, j->adoRst->FieldIndex("DescListagem")).toString() + '=' +
                       j->adoRst->ValueAt(r, j->adoRst->FieldIndex("NumListagem")).toString();
    QCOMPARE(esperadas.size(), 3);
    QCOMPARE(entradas(), esperadas);
    QCOMPARE(j->DataPesquisa->currentIndex(), -1);
    QVERIFY(j->DataPesquisa->currentText().isEmpty() && j->DataPesquisa->isEnabled());

    j->GridDados->MoveFirst();
    j->TBar_ButtonClick("FICHA");
    QCOMPARE(j->Numero(), 1);
    j->DataPesquisa->setEditText("stock");
    j->DataPesquisa_Validate();
    QCOMPARE(j->Numero(), 2);
    QCOMPARE(texto(*j, 0), QStringLiteral("Stock"));
    QCOMPARE(j->ValorColunaLista("NumListagem"), QStringLiteral("2"));
    QVERIFY(host.messages.isEmpty());
    j->DataPesquisa->setEditText("Compras");
    j->DataPesquisa_Validate();
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages.last().message, QStringLiteral("Registo não encontrado."));
    QVERIFY(j->DataPesquisa->currentText().isEmpty());
    QCOMPARE(j->Numero(), 2);

    j->TBar_ButtonClick("LISTAR");
    inserir(*cn, {7, QStringLiteral("Compras"), 1});
    j->TBar_ButtonClick("REFRESCAR");
    QCOMPARE(entradas().size(), 4);
    QVERIFY(entradas().contains("Compras=7"));
    fechar(j);
  }

  // The first saved view is applied at opening; a filter set on the list reaches the query and
  // stays through F5.
  void vistaGuardadaEFiltro() {
    auto cn = nova(novaBase(), kTres);
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = abrir();
    qx::grid::GridControl* g = j->GridDados;
    g->Columns().Item("DescListagem").setCaption(QStringLiteral("Título"));
    g->Columns().Item("RefListagem").setVisible(false);
    const QString vista = g->LayoutString();
    fechar(j);
    qx::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM Layout WHERE 1 = 0"), *cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    rs.AddNew();
    rs.Fields("IdForm").setValue(30000);
    rs.Fields("DescLayout").setValue(QStringLiteral("Minha vista"));
    rs.Fields("CodUsr").setValue(QStringLiteral("ana"));
    rs.Fields("PrivLayout").setValue(0);
    rs.Fields("UsoLayout").setValue(0);
    rs.Fields("TxtLayout").setValue(qx::grid::LayoutToUtf16LE(vista));
    rs.Update();
    rs.Close();

    j = abrir();
    QCOMPARE(j->cbViews->count(), 1);
    QCOMPARE(j->GridDados->Columns().Item("DescListagem").Caption(), QStringLiteral("Título"));
    QVERIFY(!j->GridDados->Columns().Item("RefListagem").Visible());
    QCOMPARE(j->GridDados->RecordCount(), 3L);

    // the filter dialog: "Nº greater than 1"
    bool preenchido = false;
    QTimer::singleShot(0, j, [&] {
      auto* d = qobject_cast<frm2004Filtrar*>(QApplication::activeModalWidget());
      if (!d) return;
      auto& l = d->Linhas[0];
      if (l.Activo) l.Activo->setChecked(true);
      l.cbField->setCurrentIndex(l.cbField->findText(QStringLiteral("Nº")));
      l.Operador->setCurrentIndex(5);
      l.txtValor->setText(QStringLiteral("1"));
      preenchido = l.cbField->currentIndex() >= 0;
      d->Botao[0]->click();
    });
    j->TBar_ButtonClick("FILTRAR");
    QVERIFY(preenchido);
    QCOMPARE(j->GridDados->RecordCount(), 2L);
    j->GridDados->setFocus();
    QTest::keyClick(j->GridDados, Qt::Key_F5);
    QCOMPARE(j->GridDados->RecordCount(), 2L);
    fechar(j);
  }

  // The record face: the six modes, the toolbar by mode, the transitions of the number box, the
  // first change, Esc, and the questions about unsaved changes.
  void modosETransicoes() {
    auto cn = nova(novaBase(), kTres);
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = abrir();
    j->GridDados->MoveFirst();
    j->TBar_ButtonClick("FICHA");
    QVERIFY(j->FichaVisivel && j->FrDados->isVisible());
    QCOMPARE(j->ModoActual, 3);
    QCOMPARE(j->Numero(), 1);
    QCOMPARE(texto(*j, 0), QStringLiteral("Clientes"));
    QCOMPARE(mw.statusPanels.value("OPERACAO"), QStringLiteral("Consulta Ficha"));
    // the design's version and date replace the row's
    QCOMPARE(texto(*j, 1), QStringLiteral("2.00.01"));
    QCOMPARE(j->EcrData[0]->date(), QDate(2024, 5, 6));
    const QStringList chaves{"GRAVAR", "ANULAR", "ELIMINAR", "NOVO", "SAIR", "FICHA", "LISTAR", "FILTRAR", "REFRESCAR"};
    QCOMPARE(estadoBarra(*j, chaves), QStringList({"GRAVAR=0", "ANULAR=0", "ELIMINAR=1", "NOVO=1", "SAIR=1", "FICHA=0", "LISTAR=1",
                                                   "FILTRAR=0", "REFRESCAR=0"}));
    QVERIFY(!j->imgStatus->isVisible());

    // mode 1: the first change
    qobject_cast<QLineEdit*>(j->EcrTxt[2])->setText("Grupo");
    QCOMPARE(j->ModoActual, 1);
    QVERIFY(j->FichaAlterada);
    QVERIFY(!j->EcrCodigo->isEnabled());
    QCOMPARE(estadoBarra(*j, {"GRAVAR", "ANULAR", "ELIMINAR", "NOVO"}), QStringList({"GRAVAR=1", "ANULAR=1", "ELIMINAR=0", "NOVO=0"}));
    QVERIFY(j->imgStatus->isVisible());
    // Esc with a change pending: the focus goes to Gravar
    j->EcrTxt[0]->setFocus();
    QTest::keyClick(j->EcrTxt[0], Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), j->botao[0]);
    // leaving for the list asks; Cancel keeps the face and its change
    host.answerMessage(false);
    j->TBar_ButtonClick("LISTAR");
    QVERIFY(j->FichaVisivel && j->FichaAlterada);
    QCOMPARE(host.messages.last().message, QStringLiteral("Alteração de dados não estão gravadas.\rDeseja Continuar ?"));
    QCOMPARE(host.messages.last().kind, 4);
    // through the button bar: Cancel selects the group "FICHA" again
    host.answerMessage(false);
    j->BTBar_GroupClick("LISTA");
    QCOMPARE(j->BTBar->CurrentGroup(), QStringLiteral("FICHA"));
    QVERIFY(j->FichaVisivel);
    // closing asks too, and Cancel keeps the window
    host.answerMessage(false);
    QVERIFY(!j->close());
    QCOMPARE(host.messages.last().message, QStringLiteral("Alterações de dados não estão gravadas. \rConfirma a saída ?"));
    QVERIFY(j);
    // discard: back to mode 3 and the stored values
    j->AnularFicha();
    QCOMPARE(j->ModoActual, 3);
    QCOMPARE(texto(*j, 2), QString());
    QVERIFY(!j->FichaAlterada);

    // typed numbers: an existing one, a free one, 0
    j->EcrCodigo->setFocus();
    j->EcrCodigo->setText("3");
    QCOMPARE(j->ModoActual, 5);
    QVERIFY(j->CodigoAlterado);
    bool cancelar = false;
    j->EcrCodigo_Validate(cancelar);
    QCOMPARE(j->ModoActual, 3);
    QCOMPARE(texto(*j, 0), QStringLiteral("Vendas"));
    QCOMPARE(j->ValorColunaLista("NumListagem"), QStringLiteral("3"));  // the list follows
    escreverNumero(*j, 44);
    QCOMPARE(j->ModoActual, 6);
    QCOMPARE(j->TextoModo, QStringLiteral("Inserir Ficha"));
    QVERIFY(j->FichaNova);
    QCOMPARE(texto(*j, 0), QString());
    QVERIFY(j->botao[0]->isEnabled() && j->botao[1]->isEnabled());
    QVERIFY(j->ecrFlag[1]->isEnabled() && j->ecrFlag[1]->isChecked() && !j->ListUsers->isEnabled());
    // the first change of a new listing: mode 1, still new
    qobject_cast<QLineEdit*>(j->EcrTxt[0])->setText("Nova");
    QCOMPARE(j->ModoActual, 1);
    QVERIFY(j->FichaNova);
    j->AnularFicha();  // the number 44 is not stored: an empty new listing again
    QCOMPARE(j->ModoActual, 4);
    escreverNumero(*j, 0);
    QCOMPARE(j->ModoActual, 4);
    QCOMPARE(j->Numero(), 0);
    QVERIFY(!j->EcrTab->isEnabled() && !j->botao[0]->isEnabled() && j->botao[1]->isEnabled());
    // an untouched new listing closes without a question
    const int perguntas = host.messages.size();
    j->close();
    QCOMPARE(host.messages.size(), perguntas);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!j);
  }

  // "Número:": refused without the supervisor right; a supervisor's renumbering refuses a taken
  // number (its own too) and 0, then saves the row under the new number.
  void renumerar() {
    auto cn = nova(novaBase(), kTres);
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = abrir();
    j->GridDados->MoveFirst();
    j->MostrarGrelha();
    j->lblCodigo_Click();
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].message, QStringLiteral("Operação reservada para supervisores."));
    QCOMPARE(j->ModoActual, 3);

    Principal::UtilizadorActual.setSupervisor(true);
    j->lblCodigo_Click();
    QVERIFY(j->MudancaCodigo);
    QCOMPARE(j->ModoActual, 2);
    QVERIFY(!j->EcrTab->isEnabled() && j->EcrCodigo->isEnabled());
    bool cancelar = false;
    j->EcrCodigo_Validate(cancelar);  // its own number
    QVERIFY(cancelar);
    QCOMPARE(host.messages.last().message, QStringLiteral("Novo código ja está afecto a outro registo."));
    j->EcrCodigo->setText("0");
    cancelar = false;
    const int n = host.messages.size();
    j->EcrCodigo_Validate(cancelar);
    QVERIFY(cancelar);
    QCOMPARE(host.messages.size(), n);
    j->EcrCodigo->setText("9");
    QCOMPARE(j->ModoActual, 2);
    cancelar = false;
    j->EcrCodigo_Validate(cancelar);
    QVERIFY(!cancelar);
    j->GravarFicha(true);
    QCOMPARE(linhas(*cn, "SELECT NumListagem FROM Listagens ORDER BY NumListagem"), QStringList({"2", "3", "9"}));
    QCOMPARE(propriedades(*cn, 9)->Numero(), 9);
    QCOMPARE(j->ModoActual, 3);
    Principal::UtilizadorActual.setSupervisor(false);
    fechar(j);
  }

  // A new listing saved and an existing one changed, each read back by a second connection: the
  // columns, the design as UTF-16LE bytes carrying the header, the users rewritten (rows of the
  // other applications untouched), the printer rule and the log row.
  void gravarLidoPorOutraLigacao() {
    auto cn = nova(novaBase(), {{5, "Antiga", 1, 0, 2, "Impressora Velha"}});
    cn->Execute("INSERT INTO UserLista (NumListagem, CodUser, Registo) VALUES (5, 'zeca', 'M')");
    cn->Execute("INSERT INTO UserLista (NumListagem, CodUser, Registo) VALUES (5, 'ana', '')");
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = abrir();
    j->TBar_ButtonClick("NOVO");
    QCOMPARE(j->ModoActual, 4);
    escreverNumero(*j, 7);
    QCOMPARE(j->ModoActual, 6);
    j->setTexto(0, QStringLiteral("Mapa d'Ana"));
    j->setTexto(1, QStringLiteral("3.1"));
    j->setTexto(2, QStringLiteral("Vendas"));
    j->setTexto(4, QStringLiteral("Entrada"));
    j->EcrData[0]->setDate(QDate(2025, 2, 3));
    j->EcrMenu->setCurrentIndex(4);
    j->Ecrlist[2]->setCurrentIndex(0);
    j->ecrFlag[1]->setChecked(false);
    QCOMPARE(j->CodigosUtilizadores(), QStringList({"ana", "eva", "rui"}));  // active users in code order
    QVERIFY(j->ListUsers->isEnabled());
    j->ListUsers->item(2)->setCheckState(Qt::Checked);
    QTest::keyClick(j->EcrTxt[0], Qt::Key_F10);
    QCOMPARE(j->ModoActual, 3);
    QVERIFY(!j->FichaNova && !j->FichaAlterada);

    qx::db::Connection outra;
    outra.Open(ligacao(cn->DefaultDatabase()));
    QCOMPARE(linhas(outra, "SELECT NumListagem, DescListagem, MenuListagem, RefListagem, VersaoListagem, DataListagem, TemListagem, "
                           "TodosListagem, ImpressoraListagem, PermiListagem, ControloUser, AlertaListagem FROM Listagens WHERE "
                           "NumListagem = 7"),
             QStringList({"7|Mapa d'Ana|4|Vendas|3.1|2025-02-03|0|0|||ana|0"}));
    QCOMPARE(linhas(outra, "SELECT ControloData, Registo FROM Listagens WHERE NumListagem = 7"),
             QStringList({Principal::DataHoje.toString("yyyy-MM-dd") + "|" + Principal::DataHoje.toString("yyyy-MM-dd")}));
    // the design: its bytes are the layout string as UTF-16LE, its header the face's
    QString desenhoTexto;
    auto p = propriedades(outra, 7, &desenhoTexto);
    QVERIFY(p);
    QCOMPARE(p->Numero(), 7);
    QCOMPARE(p->Titulo(), QStringLiteral("Mapa d'Ana"));
    QCOMPARE(p->Versao(), QStringLiteral("3.1"));
    QCOMPARE(p->menu(), qint16(4));
    QCOMPARE(p->NomeMenu(), QStringLiteral("Entrada"));
    QCOMPARE(p->DATA(), QDate(2025, 2, 3));
    QCOMPARE(p->TipoListagem(), qint16(0));
    {
      qx::db::Recordset rs;
      rs.Open("SELECT ConfListagem FROM Listagens WHERE NumListagem = 7", outra);
      const QByteArray b = rs.Value(0).toByteArray();
      QCOMPARE(b.size(), desenhoTexto.size() * 2);
      QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2), desenhoTexto);
    }
    QCOMPARE(linhas(outra, "SELECT CodUser, ISNULL(Registo, 'NULL') FROM UserLista WHERE NumListagem = 7"), QStringList({"rui|"}));
    QCOMPARE(ultimoLog(outra, 1), 7);

    // the existing listing 5: its users shown, changed, saved without the printer box
    j->setNumero(5);
    j->LerRegisto(true, true);
    QCOMPARE(j->ListUsers->item(0)->checkState(), Qt::Checked);  // ana
    QVERIFY(!j->ecrFlag[1]->isChecked());
    j->ListUsers->item(1)->setCheckState(Qt::Checked);  // eva
    j->ListPrinter->setCurrentIndex(0);
    j->Botao_Click(0);
    QCOMPARE(linhas(outra, "SELECT ImpressoraListagem FROM Listagens WHERE NumListagem = 5"), QStringList({"Impressora Velha"}));
    QCOMPARE(linhas(outra, "SELECT CodUser, Registo FROM UserLista WHERE NumListagem = 5 ORDER BY CodUser"),
             QStringList({"ana|", "eva|", "zeca|M"}));
    // "Para Todos": every row of this application goes, the "M" row stays
    j->ecrFlag[1]->setChecked(true);
    j->chkImp->setChecked(true);
    j->chkImp_Click();
    j->Botao_Click(0);
    QCOMPARE(linhas(outra, "SELECT CodUser FROM UserLista WHERE NumListagem = 5"), QStringList({"zeca"}));
    QCOMPARE(linhas(outra, "SELECT ImpressoraListagem, TodosListagem FROM Listagens WHERE NumListagem = 5"), QStringList({"|1"}));
    fechar(j);
  }

  // A save that fails in its users step (the table dropped meanwhile) leaves the row, the log and
  // the face as they were.
  void gravacaoQueFalha() {
    auto cn = nova(novaBase(), kTres);
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = abrir();
    j->GridDados->MoveFirst();
    j->MostrarGrelha();
    j->setTexto(0, QStringLiteral("Outro nome"));
    QCOMPARE(j->ModoActual, 1);
    const int logs = contarLog(*cn);
    cn->Execute("DROP TABLE UserLista");
    j->GravarFicha(true);
    QCOMPARE(host.errors.size(), 1);
    QCOMPARE(host.errors[0].message, QStringLiteral("FALHA AO GRAVAR NOVA LISTAGEM"));
    QCOMPARE(linhas(*cn, "SELECT DescListagem FROM Listagens WHERE NumListagem = 1"), QStringList({"Clientes"}));
    QCOMPARE(contarLog(*cn), logs);
    QCOMPARE(j->ModoActual, 1);
    QVERIFY(j->FichaAlterada);
    QCOMPARE(texto(*j, 0), QStringLiteral("Outro nome"));
    QCOMPARE(j->NumeroAnterior, 1);

    fechar(j);
  }

  // Deleting: the question, the row gone (its users kept), the log, and what is shown afterwards on
  // each face.
  void eliminar() {
    auto cn = nova(novaBase(), kTres);
    cn->Execute("INSERT INTO UserLista (NumListagem, CodUser, Registo) VALUES (3, 'rui', '')");
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = abrir();
    // list face, the last row: Cancel changes nothing; OK deletes and selects the new last row
    j->GridDados->MoveLast();
    host.answerMessage(false);
    j->GridDados->setFocus();
    QTest::keyClick(j->GridDados, Qt::Key_Delete);
    QCOMPARE(host.messages.last().message, QStringLiteral("Confirma a Eliminação desta Listagem"));
    QCOMPARE(j->GridDados->RecordCount(), 3L);
    host.answerMessage(true);
    j->TBar_ButtonClick("ELIMINAR");
    QCOMPARE(linhas(*cn, "SELECT NumListagem FROM Listagens ORDER BY NumListagem"), QStringList({"1", "2"}));
    QCOMPARE(linhas(*cn, "SELECT CodUser FROM UserLista WHERE NumListagem = 3"), QStringList({"rui"}));
    QCOMPARE(ultimoLog(*cn, 2), 3);
    QCOMPARE(linhas(*cn, "SELECT DescSt FROM InfoBase WHERE EstadoST = 2"), QStringList({"Vendas"}));
    QCOMPARE(j->ValorColunaLista("NumListagem"), QStringLiteral("2"));
    // record face, the first row: the second row's listing is shown
    j->GridDados->MoveFirst();
    j->MostrarGrelha();
    host.answerMessage(true);
    j->Botao_Click(2);
    QCOMPARE(j->Numero(), 2);
    QCOMPARE(j->ModoActual, 3);
    // the only listing: a new listing is prepared
    host.answerMessage(true);
    j->Botao_Click(2);
    QCOMPARE(linhas(*cn, "SELECT COUNT(*) FROM Listagens"), QStringList({"0"}));
    QCOMPARE(j->ModoActual, 4);
    QVERIFY(j->FichaNova);
    fechar(j);
  }

  // "&Eliminar" on the record face deletes the listing the face shows, whatever row the list
  // stands on (a filter leaving the face's listing out), and the log pairs its number with its
  // title; a face without a stored listing refuses. Afterwards the face shows the list's listing.
  void eliminarAListagemDaFicha_data() {
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("eliminada");  // "number|title" in the log, empty: nothing deleted
    QTest::addColumn<QStringList>("restantes");
    QTest::newRow("número escrito fora do filtro") << "escrito" << "3|Vendas" << QStringList({"1", "2"});
    QTest::newRow("gravada fora do filtro") << "gravada" << "9|Nova" << QStringList({"1", "2", "3"});
    QTest::newRow("ficha nova") << "nova" << QString() << QStringList({"1", "2", "3"});
  }
  void eliminarAListagemDaFicha() {
    QFETCH(QString, caminho);
    QFETCH(QString, eliminada);
    QFETCH(QStringList, restantes);
    auto cn = nova(novaBase(), kTres);
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = abrir();
    filtrarNumero(*j, 6, 3);  // "Menor do que " 3: listings 1 and 2
    QCOMPARE(j->GridDados->RecordCount(), 2L);
    j->GridDados->MoveFirst();
    j->MostrarGrelha();
    QCOMPARE(j->Numero(), 1);
    if (caminho == "escrito") {
      escreverNumero(*j, 3);
      QCOMPARE(texto(*j, 0), QStringLiteral("Vendas"));
    } else {
      j->TBar_ButtonClick("NOVO");
      escreverNumero(*j, 9);
      if (caminho == "gravada") {
        j->setTexto(0, QStringLiteral("Nova"));
        j->TBar_ButtonClick("GRAVAR");
        QCOMPARE(j->Numero(), 9);
      }
    }
    QCOMPARE(j->ValorColunaLista("NumListagem"), QStringLiteral("1"));  // the list stands elsewhere
    const int mensagens = host.messages.size();
    if (!eliminada.isEmpty()) host.answerMessage(true);
    j->EliminarListagem();
    QCOMPARE(linhas(*cn, "SELECT NumListagem FROM Listagens ORDER BY NumListagem"), restantes);
    const QStringList log = contarLog(*cn) ? linhas(*cn, "SELECT IdRefST, DescSt FROM InfoBase WHERE EstadoST = 2") : QStringList();
    if (eliminada.isEmpty()) {
      QVERIFY(log.isEmpty());
      QCOMPARE(host.messages.size(), mensagens + 1);
      QCOMPARE(host.messages.last().message,
               QStringLiteral("A ficha não mostra nenhuma listagem gravada: não há listagem a eliminar."));
      QVERIFY(j->FichaNova);
    } else {
      QCOMPARE(log, QStringList({eliminada}));
      QCOMPARE(host.messages.last().message, QStringLiteral("Confirma a Eliminação desta Listagem"));
      QCOMPARE(j->ModoActual, 3);
      QCOMPARE(j->Numero(), 1);
      QCOMPARE(texto(*j, 0), QStringLiteral("Clientes"));
    }
    fechar(j);
  }

  // The alert boxes (SQL, comparison, value, action, message) follow the alert frame in every mode
  // that enables the data controls: a stored alert listing shows them enabled however the face
  // reached mode 3 (after the disabled tab of modes 4 and 2 too); a new listing in mode 6 has them
  // enabled, the clearing having enabled the frame; unticking the alert box disables them.
  void caixasDeAlertaPorModo_data() {
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("activas");
    QTest::newRow("alerta mostrada") << "mostrada" << 3 << true;
    QTest::newRow("NOVO e a última da lista") << "novo-ultima" << 3 << true;
    QTest::newRow("renumeração anulada") << "renumerar-anular" << 3 << true;
    QTest::newRow("renumeração gravada") << "renumerar-gravar" << 3 << true;
    QTest::newRow("NOVO e um número livre") << "novo-livre" << 6 << true;
    QTest::newRow("NOVO e uma listagem sem alerta") << "novo-sem-alerta" << 3 << false;
    QTest::newRow("alerta desmarcada") << "desmarcada" << 1 << false;
    QTest::newRow("NOVO") << "novo" << 4 << false;
  }
  void caixasDeAlertaPorModo() {
    QFETCH(QString, caminho);
    QFETCH(int, modo);
    QFETCH(bool, activas);
    auto cn = nova(novaBase(), kTres);
    cn->Execute("UPDATE Listagens SET AlertaListagem = 1, SQLListagem = 'SELECT COUNT(*) FROM Users', MsgListagem = 'Aviso' "
                "WHERE NumListagem = 3");
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    Principal::UtilizadorActual.setSupervisor(true);
    QPointer<frm2004ListaGestor> j = abrir();
    j->GridDados->MoveLast();
    j->MostrarGrelha();
    QCOMPARE(j->Numero(), 3);
    QVERIFY(j->ecrFlag[2]->isChecked());
    if (caminho.startsWith("novo")) {
      j->TBar_ButtonClick("NOVO");
      if (caminho == "novo-ultima") j->MoverRegisto(3);
      else if (caminho == "novo-livre") escreverNumero(*j, 44);
      else if (caminho == "novo-sem-alerta") escreverNumero(*j, 1);
    } else if (caminho.startsWith("renumerar")) {
      j->lblCodigo_Click();
      QCOMPARE(j->ModoActual, 2);
      if (caminho == "renumerar-anular") {
        j->AnularFicha();
      } else {
        j->EcrCodigo->setText("9");
        bool cancelar = false;
        j->EcrCodigo_Validate(cancelar);
        j->TBar_ButtonClick("GRAVAR");
        QCOMPARE(j->Numero(), 9);
      }
    } else if (caminho == "desmarcada") {
      j->ecrFlag[2]->setChecked(false);
    }
    QCOMPARE(j->ModoActual, modo);
    for (QWidget* w : {j->EcrTxt[5], j->EcrTxt[6], static_cast<QWidget*>(j->Ecrlist[0]), static_cast<QWidget*>(j->Ecrlist[1]),
                       static_cast<QWidget*>(j->EcrValor[0])})
      QVERIFY2(w->isEnabled() == activas, qPrintable(w->objectName()));
    if (activas && modo == 3) QCOMPARE(texto(*j, 6), QStringLiteral("Aviso"));
    Principal::UtilizadorActual.setSupervisor(false);
    fechar(j);
  }

  // An older listings table gets both columns; one holding only the date column makes the ALTER
  // fail with the message, and the window opens all the same.
  void actualizarTabela_data() {
    QTest::addColumn<QString>("colunasExtra");
    QTest::addColumn<bool>("falha");
    QTest::newRow("sem as duas") << QString() << false;
    QTest::newRow("so a data") << QStringLiteral(", DataListagem nvarchar(10) NULL") << true;
  }
  void actualizarTabela() {
    QFETCH(QString, colunasExtra);
    QFETCH(bool, falha);
    auto cn = nova(novaBase(), {}, false);
    cn->Execute("CREATE TABLE Listagens (NumListagem int NOT NULL DEFAULT 0, DescListagem nvarchar(100) NULL, MenuListagem smallint "
                "NULL, RefListagem nvarchar(25) NULL, SubRefListagem nvarchar(25) NULL, SQLListagem nvarchar(4000) NULL, PermiListagem "
                "nvarchar(10) NULL, TemListagem smallint NULL, AlertaListagem smallint NULL, NomeMenuListagem nvarchar(50) NULL" +
                colunasExtra + ")");
    cn->Execute(TabelasListagens::CriarTabelaSQL(TabelasListagens::Layout()));
    cn->Execute(TabelasListagens::CriarTabelaSQL(TabelasListagens::UserLista()));
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    // without its version column the list cannot be read: "TERMINAR" leaves it empty
    host.onError = [](const qx::desktop::ErrorRequest& e) { return e.message == QStringLiteral("FALHA AO CONSTRUIR A LISTA DE CAMPOS"); };
    QPointer<frm2004ListaGestor> j = abrir();
    QVERIFY(j);
    QCOMPARE(host.errors.size(), falha ? 1 : 0);
    if (falha) {
      QCOMPARE(host.messages.size(), 1);
      QCOMPARE(host.messages[0].message, QStringLiteral("FALHA AO ALTERAR A TABELA Listagens"));
    } else {
      QVERIFY(host.messages.isEmpty());
      QCOMPARE(linhas(*cn, "SELECT COUNT(VersaoListagem), COUNT(DataListagem) FROM Listagens"), QStringList({"0|0"}));
    }
    fechar(j);
  }

  // The SQL editor: a block's insert is rolled back; a failing SQL shows the error window and is
  // saved; the log row of operation 3 comes before the save, which logs no operation 1. Closed
  // without OK, nothing happens.
  void editorSQL() {
    auto cn = nova(novaBase(), kTres);
    cn->Execute("CREATE TABLE Marcas (Id int NULL)");
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = abrir();
    j->GridDados->MoveFirst();  // listing 1, kind 0
    j->MostrarGrelha();
    QString sqlNovo;
    bool ok = false;
    EditoresListagem::RegistarEditorSQL([&](EditoresListagem::EdicaoSQL& e) {
      if (ok) e.myLista->setCmdSQL(sqlNovo);
      e.bOk = ok;
    });
    j->btEditar_Click();
    QCOMPARE(j->ModoActual, 3);
    QCOMPARE(contarLog(*cn), 0);

    ok = true;
    // the final SELECT reads a table the blocks make: it runs only when they ran
    sqlNovo = QStringLiteral("#[CREATE TABLE Feita (A int)\n]#\n#[INSERT INTO Marcas VALUES (1)\n]#\nSELECT * FROM Feita");
    j->btEditar_Click();
    QVERIFY2(host.errors.isEmpty(), qPrintable(host.errors.value(0).message + host.errors.value(0).description));
    QCOMPARE(linhas(*cn, "SELECT COUNT(*) FROM Marcas"), QStringList({"0"}));
    QVERIFY(!QX2004RotinasBase::ExisteCampo("A", "Feita", *cn));
    QCOMPARE(propriedades(*cn, 1)->cmdSQL(), sqlNovo);
    QCOMPARE(linhas(*cn, "SELECT EstadoST FROM InfoBase ORDER BY IdST"), QStringList({"3"}));
    QCOMPARE(j->ModoActual, 3);

    sqlNovo = QStringLiteral("SELECT * FROM NaoExiste");
    j->btEditar_Click();
    QCOMPARE(host.errors.size(), 1);
    QVERIFY(host.errors[0].message.endsWith(QStringLiteral("\rFALHA NO EXECUÇÃO DO COMANDO SQL")));
    QVERIFY(host.errors[0].message.startsWith(QStringLiteral("SELECT * FROM NaoExiste")));
    QCOMPARE(propriedades(*cn, 1)->cmdSQL(), sqlNovo);
    QCOMPARE(linhas(*cn, "SELECT EstadoST FROM InfoBase ORDER BY IdST"), QStringList({"3", "3"}));
    fechar(j);
  }

  // The designer: the design travels through the carrier both ways; handed back, the face shows its
  // header and the listing is saved (a new one inserted); left without saving, nothing changes.
  // Command and properties mark the face as changed, so that closing asks. Kind 3 gives the file's
  // name; a missing editor says so.
  void desenhadorComandoPropriedades() {
    auto cn = nova(novaBase(), kTres);
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = abrir();
    j->TBar_ButtonClick("NOVO");
    escreverNumero(*j, 12);
    j->setTexto(0, QStringLiteral("Facturas"));
    j->Ecrlist[2]->setCurrentIndex(1);
    QString recebido;
    bool guardar = false;
    EditoresListagem::RegistarDesenhador([&](EditoresListagem::EdicaoDesenho& e) {
      recebido = qx::grid::CarrierLayout().LayoutString();
      QVERIFY(e.AdoCn && e.NumListagem == 12 && e.NomeListagem == "Facturas" && e.TemListagem);
      if (guardar) {
        cls2004ListaProp p;
        p.LoadDadosListagem(qx::grid::CarrierLayout());
        p.setTitulo(QStringLiteral("Facturas do mês"));
        p.setVersao(QStringLiteral("1.2"));
        p.setMenu(3);
        p.setCmdSQL(QStringLiteral("SELECT 2 AS B"));
        p.SaveDadosListagem(qx::grid::CarrierLayout(), QStringLiteral("Listagens"));
      }
      e.TemListagem = guardar;
    });
    j->btEditar_Click();
    QVERIFY(!recebido.isEmpty());
    {
      qx::grid::GridLayout g;
      g.setLayoutString(recebido);
      cls2004ListaProp p;
      p.LoadDadosListagem(g);
      QCOMPARE(p.Numero(), 12);
      QCOMPARE(p.Titulo(), QStringLiteral("Facturas"));
    }
    QCOMPARE(linhas(*cn, "SELECT COUNT(*) FROM Listagens WHERE NumListagem = 12"), QStringList({"0"}));
    guardar = true;
    j->btEditar_Click();
    QCOMPARE(texto(*j, 0), QStringLiteral("Facturas do mês"));
    QCOMPARE(j->EcrMenu->currentIndex(), 3);
    QCOMPARE(j->ModoActual, 3);
    QCOMPARE(linhas(*cn, "SELECT DescListagem, MenuListagem, VersaoListagem, TemListagem FROM Listagens WHERE NumListagem = 12"),
             QStringList({"Facturas do mês|3|1.2|1"}));
    QCOMPARE(propriedades(*cn, 12)->cmdSQL(), QStringLiteral("SELECT 2 AS B"));
    QCOMPARE(linhas(*cn, "SELECT EstadoST FROM InfoBase"), QStringList({"3"}));

    // the command editor: the face is changed, not saved; closing asks
    j->Ecrlist[2]->setCurrentIndex(2);
    j->Botao_Click(0);
    EditoresListagem::RegistarEditorComando([](EditoresListagem::EdicaoComando& e) {
      e.myLista->setCmdSQL(QStringLiteral("notepad.exe"));
      e.bOk = e.Uso == 0;
    });
    j->btEditar_Click();
    QCOMPARE(j->ModoActual, 1);
    QVERIFY(j->FichaAlterada);
    host.answerMessage(false);
    QVERIFY(!j->close());
    QCOMPARE(host.messages.last().message, QStringLiteral("Alterações de dados não estão gravadas. \rConfirma a saída ?"));
    j->Botao_Click(0);
    QCOMPARE(propriedades(*cn, 12)->cmdSQL(), QStringLiteral("notepad.exe"));
    QCOMPARE(propriedades(*cn, 12)->TipoListagem(), qint16(2));

    // the properties dialog: nothing registered says so; registered, it marks the face
    const int n = host.messages.size();
    j->btProp_Click();
    QCOMPARE(host.messages.size(), n + 1);
    QVERIFY(host.messages.last().message.endsWith(QStringLiteral("ainda não está disponível nesta versão.")));
    QCOMPARE(j->ModoActual, 3);
    EditoresListagem::RegistarPropriedades([](EditoresListagem::EdicaoPropriedades& e) {
      QVERIFY(e.m_grid && e.m_Lista);
      e.m_Lista->setObservacoes(QStringLiteral("notas"));
      e.bOk = true;
    });
    j->btProp_Click();
    QCOMPARE(j->ModoActual, 1);

    // kind 3: the text file's name, nothing else
    j->AnularFicha();
    j->Ecrlist[2]->setCurrentIndex(3);
    j->btEditar_Click();
    QCOMPARE(host.messages.last().message, QStringLiteral("Colocar Ficheiro [M0000012.txt] na pasta da aplicação."));
    fechar(j);
  }

  // Export: refused while unsaved; the name proposed F00007 and the file written as ".znV", read
  // back whole by a grid of its own.
  void exportar() {
    auto cn = nova(novaBase(), {{7, "Sete", 1}, {123456, "Grande", 1}});
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QCOMPARE(frm2004ListaGestor::NomeFicheiroListagem(11, 7), QStringLiteral("F00007"));
    QCOMPARE(frm2004ListaGestor::NomeFicheiroListagem(11, 123456), QStringLiteral("F123456"));
    QCOMPARE(frm2004ListaGestor::NomeFicheiroListagem(5, 7), QStringLiteral("O00007"));
    QPointer<frm2004ListaGestor> j = abrir();
    j->GridDados->MoveFirst();
    j->MostrarGrelha();
    j->setTexto(2, QStringLiteral("mudado"));
    j->BTBar_ItemClick("SAVEMAPA");
    QCOMPARE(host.messages.last().message, QStringLiteral("Não pode exportar listagem! Registo não está gravado."));
    QVERIFY(host.files.isEmpty());
    j->AnularFicha();
    const QString pasta = qxtest::scratchPath(QStringLiteral("znv"));
    QDir().mkpath(pasta);
    host.onFile = [&](const qx::desktop::FileRequest& r) {
      return qx::desktop::FileResult{true, pasta + "/" + r.fileName + ".ZNV", 1, false};
    };
    j->BTBar_ItemClick("SAVEMAPA");
    QCOMPARE(host.files.size(), 1);
    QCOMPARE(host.files[0].fileName, QStringLiteral("F00007"));
    QVERIFY(QFile::exists(pasta + "/F00007.znV"));
    qx::grid::GridLayout lido;
    lido.LoadLayoutFile(pasta + "/F00007.znV");
    QCOMPARE(lido.LayoutString(), j->GridEX1.LayoutString());
    cls2004ListaProp p;
    p.LoadDadosListagem(lido);
    QCOMPARE(p.Titulo(), QStringLiteral("Sete"));
    // a cancelled dialog writes nothing
    host.onFile = {};
    host.cancelFile();
    QFile::remove(pasta + "/F00007.znV");
    j->ExportarListagem();
    QVERIFY(!QFile::exists(pasta + "/F00007.znV"));
    fechar(j);
  }

  // Running: a listing reserved to other users is listed but opens nothing; one for all opens its
  // window beside the catalogue, on the catalogue's connection.
  void executarComDireitos() {
    auto cn = nova(novaBase(), {{1, "Para todos", 0, 1}, {2, "Reservada", 0, 0}});
    cn->Execute("INSERT INTO UserLista (NumListagem, CodUser, Registo) VALUES (2, 'rui', '')");
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QList<qint32> abertas;
    std::shared_ptr<qx::db::Connection> ligacaoUsada;
    cls2004ListaVer::RegistarJanela(cls2004ListaVer::Janela::VerListagem, [&](const cls2004ListaVer::Pedido& p) {
      abertas << p.NumeroListagem;
      ligacaoUsada = p.AdoCn;
    });
    QPointer<frm2004ListaGestor> j = abrir();
    QCOMPARE(j->GridDados->RecordCount(), 2L);
    j->GridDados->MoveLast();
    j->GridDados->setFocus();
    QTest::keyClick(j->GridDados, Qt::Key_Return);
    QVERIFY(abertas.isEmpty());
    j->GridDados->MoveFirst();
    j->BTBar_ItemClick("VERLISTAGEM");
    QCOMPARE(abertas, QList<qint32>({1}));
    QCOMPARE(ligacaoUsada, j->AdoCn);
    QVERIFY(host.messages.isEmpty());
    fechar(j);
  }

  // A design whose SQL cannot be read is shown as stored and never written back: saving and
  // editing it are refused, naming the listing.
  void desenhoIlegivelProtegido() {
    const QString guardado = desenhoIlegivel(4, QStringLiteral("Protegida"));
    auto cn = nova(novaBase(), {{4, "Protegida", 0, 1, 2, {}, guardado}});
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    EditoresListagem::RegistarEditorSQL([](EditoresListagem::EdicaoSQL& e) { e.bOk = true; });
    QPointer<frm2004ListaGestor> j = abrir();
    j->MostrarGrelha();
    QVERIFY(j->DesenhoProtegido());
    QCOMPARE(j->GridEX1.LayoutString(), guardado);
    j->setTexto(2, QStringLiteral("x"));
    j->Botao_Click(0);
    j->btEditar_Click();
    QCOMPARE(host.messages.size(), 2);
    QVERIFY(host.messages[0].message.contains(QStringLiteral("Nº 4 (Protegida)")));
    QString texto;
    propriedades(*cn, 4, &texto);
    QCOMPARE(texto, guardado);
    QCOMPARE(linhas(*cn, "SELECT ISNULL(RefListagem, '') FROM Listagens"), QStringList({""}));
    fechar(j);
  }

  // "Importar Listagem" opens the file import, modal, on the catalogue's own connection; the two
  // package items open their windows.
  void importacaoEPacks() {
    auto cn = nova(novaBase(), kTres);
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = abrir();
    QStringList abertas;
    qx::db::Connection* recebida = nullptr;
    auto fecharModal = [&] {
      QTimer::singleShot(0, j, [&] {
        QDialog* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        abertas << d->windowTitle();
        if (auto* i = qobject_cast<frm2004ListaImport*>(d)) recebida = i->AdoCn;
        d->reject();
      });
    };
    for (const char* item : {"NEWMAPA", "PACK1", "PACK2"}) {
      fecharModal();
      j->BTBar_ItemClick(item);
    }
    QCOMPARE(abertas, QStringList({"Importar Listagens Configuradas", "IMPORTAR PACK LISTAGENS", "EXPORTAR COMO PACK DE LISTAGENS"}));
    QCOMPARE(recebida, j->AdoCn.get());
    QVERIFY(host.messages.isEmpty());
    fechar(j);
  }

  // The window's keys on each face: F5 rebuilds the list on the list face and reaches the field on
  // the record face; F1, and the toolbar's HELP through it, open the help on either face.
  void teclasDaJanela_data() {
    QTest::addColumn<bool>("ficha");
    QTest::addColumn<int>("tecla");  // 0: the toolbar's HELP
    QTest::addColumn<bool>("ajuda");
    QTest::addColumn<bool>("reconstroi");
    QTest::addColumn<bool>("chegaAoControlo");
    QTest::newRow("F5 na lista") << false << int(Qt::Key_F5) << false << true << false;
    QTest::newRow("F5 na ficha") << true << int(Qt::Key_F5) << false << false << true;
    QTest::newRow("F1 na lista") << false << int(Qt::Key_F1) << true << false << false;
    QTest::newRow("F1 na ficha") << true << int(Qt::Key_F1) << true << false << false;
    QTest::newRow("HELP na ficha") << true << 0 << true << false << false;
  }
  void teclasDaJanela() {
    QFETCH(bool, ficha);
    QFETCH(int, tecla);
    QFETCH(bool, ajuda);
    QFETCH(bool, reconstroi);
    QFETCH(bool, chegaAoControlo);
    auto cn = nova(novaBase(), kTres);
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = abrir();
    if (ficha) j->TBar_ButtonClick("FICHA");
    QCOMPARE(j->FichaVisivel, ficha);
    inserir(*cn, {4, QStringLiteral("Nova"), 1});
    QWidget* campo = ficha ? j->EcrTxt[0] : static_cast<QWidget*>(j->GridDados);
    campo->setFocus();
    // The key goes where the focus stands (the grid hands it to a part of its own).
    QWidget* alvo = QApplication::focusWidget();
    QVERIFY(alvo == campo || campo->isAncestorOf(alvo));
    qxtest::TeclasRecebidas recebidas(alvo);
    if (tecla) QTest::keyClick(alvo, Qt::Key(tecla));
    else j->TBar_ButtonClick("HELP");
    QCoreApplication::processEvents();
    QCOMPARE(host.helps.size(), ajuda ? 1 : 0);
    QCOMPARE(j->GridDados->RecordCount(), reconstroi ? 4L : 3L);
    QCOMPARE(recebidas.total > 0, chegaAoControlo);
    fechar(j);
  }

  // At the least size the window allows, the record face is whole beside the button bar and below
  // its title, every caption of its buttons whole.
  void fichaInteiraNoTamanhoMinimo() {
    auto cn = nova(novaBase(), kTres);
    MainWindowStandIn mw;
    qx::desktop::ScriptedDialogHost host;
    QPointer<frm2004ListaGestor> j = abrir();
    j->TBar_ButtonClick("FICHA");
    j->window()->resize(1, 1);
    QCoreApplication::processEvents();
    const QRect ficha = j->FrFicha->geometry();
    QVERIFY2(QRect(QPoint(0, 0), j->FrDados->size()).contains(ficha), qPrintable(QDebug::toString(ficha)));
    QVERIFY(ficha.top() > j->lblTitulo[1]->geometry().bottom());
    QVERIFY(j->FrDados->geometry().left() > j->frBTBar->geometry().right());
    for (QPushButton* b : j->FrFicha->findChildren<QPushButton*>())
      if (b->isVisible()) QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
    fechar(j);
  }
};

QX_TEST_MAIN(TestCatalogo)
#include "tst_catalogo.moc"
