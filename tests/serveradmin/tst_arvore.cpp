// The database tree window on the embedded server: the tree, the status panel, which database the
// commands act on, that the tree's connection never holds a database "in use", and the commands.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>
#include <QToolBar>
#include <QTreeWidget>

#include "ServidorTeste.h"
#include "common/MainWindowStandIn.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/desktop/DialogHost.h"
#include "platform/vb/DateTime.h"
#include "serveradmin/FrmPropBD.h"
#include "serveradmin/frm2004TabManu.h"
#include "serveradmin/frmAttach.h"
#include "serveradmin/frmDetach.h"
#include "serveradmin/frmListaBD.h"
#include "tabletransfer/frm2004TabExp.h"
#include "tabletransfer/frm2004TabImp.h"

namespace {

const QString Loja = QStringLiteral("Loja d'Ana");

QString bdActual(qx::db::Connection& cn) { return servidor::Linhas(cn, QStringLiteral("SELECT DB_NAME()")).value(0); }

QString aspas(const QString& s) { return QString(s).replace(QLatin1String("'"), QLatin1String("''")); }

void desligar(const QString& bd) {
  servidor::Ligar()->Execute(QStringLiteral("EXEC sp_detach_db N'%1', 'true'").arg(aspas(bd)));
}

void ligarDeNovo(const QString& bd, const QString& dados) {
  servidor::Ligar()->Execute(
      QStringLiteral("EXEC sp_attach_db @dbname = N'%1', @filename1 = N'%2'").arg(aspas(bd), aspas(dados)));
}

void foraDeLinha(const QString& bd, bool fora) {
  servidor::Ligar()->Execute(
      QStringLiteral("EXEC sp_dboption N'%1', 'offline', '%2'").arg(aspas(bd), fora ? "true" : "false"));
}

// Each child of a node as "text|tag|picture".
QStringList filhos(const QTreeWidgetItem* no) {
  QStringList r;
  for (int i = 0; i < no->childCount(); ++i)
    r << QStringLiteral("%1|%2|%3")
             .arg(no->child(i)->text(0), no->child(i)->data(0, frmListaBD::PapelTag).toString())
             .arg(no->child(i)->data(0, frmListaBD::PapelImagem).toInt());
  return r;
}

QString tag(const QTreeWidgetItem* no) { return no->data(0, frmListaBD::PapelTag).toString(); }

// Runs `accao` while a modal window opens; `comJanela` sees that window, which is then closed.
template <typename F, typename G>
void comModal(F accao, G comJanela) {
  bool visto = false;
  QTimer::singleShot(0, [&] {
    QWidget* w = QApplication::activeModalWidget();
    visto = w != nullptr;
    if (w) {
      comJanela(w);
      w->close();
    }
  });
  accao();
  QVERIFY(visto);
}

} // namespace

class TstArvore : public QObject {
  Q_OBJECT
  QString m_dadosLoja, m_dadosVazia;
  QDateTime m_copia;

  std::unique_ptr<frmListaBD> abrir() {
    auto f = std::make_unique<frmListaBD>();
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->show();
    // the tree is read just after the window shows
    [&] { QTRY_VERIFY(f->TreeBD->topLevelItemCount() > 0 && !f->Timer1->isActive()); }();
    return f;
  }

private slots:
  void initTestCase() {
    try {
      servidor::Entrar();
      Principal::Configuracao.setDnsSQL(QStringLiteral("QXEMBUTIDO"));
      Principal::Configuracao.setServer(servidor::Nome);
      m_dadosLoja = servidor::CriarBD(Loja, {QStringLiteral("CREATE TABLE Clientes (Codigo int, Nome nvarchar(60))"),
                                             QStringLiteral("CREATE TABLE Artigos (Codigo int)")});
      servidor::CriarBD(QStringLiteral("Vistas"), {QStringLiteral("CREATE TABLE Produtos (Nome nvarchar(60))"),
                                                   QStringLiteral("CREATE VIEW VProdutos AS SELECT Nome FROM Produtos")});
      m_dadosVazia = servidor::CriarBD(QStringLiteral("Vazia"));
      servidor::CriarBD(QStringLiteral("Parada"), {QStringLiteral("CREATE TABLE Antiga (n int)")});
      foraDeLinha(QStringLiteral("Parada"), true);
      auto cn = servidor::Ligar();
      cn->Execute(QStringLiteral("BACKUP DATABASE [Loja d'Ana] TO DISK = N'%1'").arg(qxtest::scratchPath("loja.bak")));
      m_copia = cn->ExecuteRecordset(QStringLiteral("SELECT MAX(backup_start_date) FROM msdb..backupset"))->Value(0).toDateTime();
    } catch (const std::exception& e) {
      QFAIL(e.what());
    }
  }

  // The server's databases in its order, system ones marked; a database's tables and views under its
  // node (each view once); the status panel; the toolbar of the main window hidden while open.
  void arvoreEPainel() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    QVERIFY(!principal.toolbarVisible);
    QCOMPARE(f->windowTitle(), QStringLiteral("Gestão e Manutenção de Bases de Dados"));

    auto cn = servidor::Ligar();
    const QStringList nomes = servidor::Linhas(*cn, QStringLiteral("SELECT NAME FROM MASTER..SYSDATABASES ORDER BY NAME"));
    QStringList vistos;
    for (int i = 0; i < f->TreeBD->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* no = f->TreeBD->topLevelItem(i);
      vistos << no->text(0);
      const bool sistema = QStringList{"master", "model", "msdb", "tempdb"}.contains(no->text(0).toLower());
      QCOMPARE(no->data(0, frmListaBD::PapelImagem).toInt(), sistema ? int(frmListaBD::ImgSistema) : int(frmListaBD::ImgAplicacao));
      QCOMPARE(tag(no), QStringLiteral("XD:") + no->text(0));
      QVERIFY(!no->isExpanded());
    }
    QCOMPARE(vistos, nomes);
    QVERIFY(vistos.contains(Loja) && vistos.contains(QStringLiteral("master")));
    QVERIFY(f->NomeBDActual.isEmpty());
    QVERIFY(f->bdNome->text().isEmpty() && f->bdTamanho->text().isEmpty());
    QVERIFY(f->frTapa->isHidden() && f->TBar->isEnabled());

    QTreeWidgetItem* loja = f->No(Loja);
    loja->setExpanded(true);
    QCOMPARE(filhos(loja), (QStringList{"Artigos|TB:Artigos|2", "Clientes|TB:Clientes|2"}));
    QCOMPARE(tag(loja), QStringLiteral("BD:") + Loja);
    // a view once, as a view
    f->No(QStringLiteral("Vistas"))->setExpanded(true);
    QCOMPARE(filhos(f->No(QStringLiteral("Vistas"))), (QStringList{"Produtos|TB:Produtos|2", "VProdutos|VW:VProdutos|3"}));
    QCOMPARE(f->No(QStringLiteral("Vistas:V:VProdutos"))->text(0), QStringLiteral("VProdutos"));
    loja->setExpanded(false);
    loja->setExpanded(true);
    QCOMPARE(loja->childCount(), 2);
    QCOMPARE(f->TreeBD->currentItem(), loja);
    QCOMPARE(f->NomeBDActual, Loja);
    QVERIFY(!f->BDSistema);

    QCOMPARE(f->bdNome->text(), Loja);
    QVERIFY(f->bdErro->isHidden() && f->BarraBd->isHidden());
    QCOMPARE(f->bdFile->text(), m_dadosLoja);
    QVERIFY2(f->bdTamanho->text().endsWith(QStringLiteral(",00 MB")), qPrintable(f->bdTamanho->text()));
    QVERIFY2(f->bdLivre->text().endsWith(QStringLiteral(" MB")), qPrintable(f->bdLivre->text()));
    QCOMPARE(f->bdSegura->text(), qx::vb::GeneralDate(m_copia));

    f->TreeBD_NodeClick(f->No(QStringLiteral("Vazia")));
    QCOMPARE(f->NomeBDActual, QStringLiteral("Vazia"));
    QCOMPARE(f->bdSegura->text(), QStringLiteral("Nenhuma"));
    // a table of another database makes that database current, system or not
    f->No(QStringLiteral("master"))->setExpanded(true);
    f->TreeBD_NodeClick(f->No(Loja + ":T:Clientes"));
    QCOMPARE(f->NomeBDActual, Loja);
    QVERIFY(!f->BDSistema);
    QVERIFY(dialogos.errors.isEmpty());

    f->close();
    QVERIFY(principal.toolbarVisible);
  }

  // The database of the selected node is the current one, also when its node was read before.
  void noSeleccionadoEActual() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    f->No(Loja)->setExpanded(true);
    f->TreeBD->setCurrentItem(f->No(QStringLiteral("Vazia")));  // the keyboard moves the selection
    QCOMPARE(f->NomeBDActual, QStringLiteral("Vazia"));
    f->No(Loja)->setExpanded(false);
    f->No(Loja)->setExpanded(true);
    QCOMPARE(f->NomeBDActual, Loja);
    QCOMPARE(f->bdNome->text(), Loja);
    QCOMPARE(f->TreeBD->currentItem(), f->No(Loja));
    f->TBar_ButtonClick(QStringLiteral("FILEQX"));
    QCOMPARE(principal.ficheirosAcesso, QStringList{Loja});
  }

  // The focus alone makes a node current without choosing it: only a click or a key chooses.
  void focoNaoEscolhe() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    // the focus goes elsewhere and comes back to the tree, as when the user tabs through the window
    f->Botao0->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(f->Botao0->hasFocus());
    f->TreeBD->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(f->TreeBD->hasFocus());
    QVERIFY(f->TreeBD->currentItem());  // the view makes its first node current, unselected
    QVERIFY(f->NomeBDActual.isEmpty());
    QVERIFY(f->bdNome->text().isEmpty());
    QVERIFY(f->TreeBD->selectedItems().isEmpty());
    QTest::keyClick(f->TreeBD, Qt::Key_Down);
    QVERIFY(f->TreeBD->currentItem());
    QCOMPARE(f->NomeBDActual, f->TreeBD->currentItem()->text(0));
    QTreeWidgetItem* vazia = f->No(QStringLiteral("Vazia"));
    f->TreeBD->scrollToItem(vazia);
    QTest::mouseClick(f->TreeBD->viewport(), Qt::LeftButton, {}, f->TreeBD->visualItemRect(vazia).center());
    QCOMPARE(f->NomeBDActual, QStringLiteral("Vazia"));
    QCOMPARE(f->bdNome->text(), QStringLiteral("Vazia"));
  }

  // Between steps the tree's connection is on master: the database shown, and the one whose
  // properties and index report were just made, can be detached by another session at once.
  void ligacaoNaoPrendeABD() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    f->No(Loja)->setExpanded(true);
    QCOMPARE(bdActual(*f->AdoCn()), QStringLiteral("master"));
    comModal([&] { f->TBar_ButtonClick(QStringLiteral("PROPRIEDADES")); },
             [&](QWidget* w) {
               auto* p = qobject_cast<FrmPropBD*>(w);
               QVERIFY(p);
               QCOMPARE(p->NomeBD, Loja);
               QCOMPARE(p->AdoCn, f->AdoCn());
               QVERIFY(p->GerarFicheiroIndex());
             });
    QCOMPARE(bdActual(*f->AdoCn()), QStringLiteral("master"));
    // the tree's own detach command, on the database it shows: the server lets it go
    comModal([&] { f->TBar_ButtonClick(QStringLiteral("deattatch")); },
             [&](QWidget* w) {
               auto* d = qobject_cast<frmDetach*>(w);
               QVERIFY(d);
               QCOMPARE(d->sNomeBD, Loja);
               d->chkAutoriza->setChecked(true);
               d->Executar();
             });
    QVERIFY(dialogos.errors.isEmpty());
    QVERIFY(!f->No(Loja));  // the tree was read again
    QVERIFY(f->NomeBDActual.isEmpty());
    ligarDeNovo(Loja, m_dadosLoja);
  }

  // Attach works with no current database; a cancelled attach or detach leaves the tree as it was.
  void anexarEDesligarCancelados() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    comModal([&] { f->TBar_ButtonClick(QStringLiteral("ATTATCH")); },
             [&](QWidget* w) { QVERIFY(qobject_cast<frmAttach*>(w)); });
    f->TreeBD_NodeClick(f->No(QStringLiteral("Vazia")));
    f->No(QStringLiteral("Vazia"))->setExpanded(true);
    comModal([&] { f->TBar_ButtonClick(QStringLiteral("DEATTATCH")); },
             [&](QWidget* w) { QCOMPARE(qobject_cast<frmDetach*>(w)->sNomeBD, QStringLiteral("Vazia")); });
    QCOMPARE(f->NomeBDActual, QStringLiteral("Vazia"));
    QCOMPARE(tag(f->No(QStringLiteral("Vazia"))), QStringLiteral("BD:Vazia"));
  }

  // A database that is not online, or that the server gives no status for, shows its state and "?",
  // and nothing else is read of it; its node stays readable and is read once it is online again.
  void estadosELeiturasRepetidas() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    QTreeWidgetItem* parada = f->No(QStringLiteral("Parada"));
    parada->setExpanded(true);
    QCOMPARE(f->NomeBDActual, QStringLiteral("Parada"));
    QCOMPARE(f->bdErro->text(), QStringLiteral(" Em modo Off-Line "));
    QVERIFY(!f->bdErro->isHidden());
    for (QLabel* l : {f->bdTamanho, f->bdLivre, f->bdFile, f->bdSegura}) QCOMPARE(l->text(), QStringLiteral("?"));
    QCOMPARE(tag(parada), QStringLiteral("XD:Parada"));
    QVERIFY(!parada->isExpanded());

    // while the panel shows that label, another database opened by its expander is read all the same
    QTreeWidgetItem* loja = f->No(Loja);
    loja->setExpanded(true);
    QCOMPARE(f->NomeBDActual, Loja);
    QCOMPARE(loja->childCount(), 2);

    foraDeLinha(QStringLiteral("Parada"), false);
    parada->setExpanded(true);
    QCOMPARE(filhos(parada), QStringList{"Antiga|TB:Antiga|2"});
    QCOMPARE(tag(parada), QStringLiteral("BD:Parada"));

    // no status at all: shown as not reachable
    f->NomeBDActual = QStringLiteral("Fantasma");
    f->MostrarInfoBD(QStringLiteral("Fantasma"));
    QCOMPARE(f->bdErro->text(), QStringLiteral(" Inacessível "));
    QCOMPARE(f->bdFile->text(), QStringLiteral("?"));
    QVERIFY(dialogos.errors.isEmpty());
  }

  // A failed read of tables is reported, leaves the node as it was before, and can be repeated.
  void leituraFalhada() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    f->TreeBD_NodeClick(f->No(QStringLiteral("Vazia")));
    desligar(QStringLiteral("Vazia"));
    QTreeWidgetItem* vazia = f->No(QStringLiteral("Vazia"));
    vazia->setExpanded(true);
    QCOMPARE(dialogos.errors.size(), 1);
    QCOMPARE(dialogos.errors[0].message, QStringLiteral("CONSULTA DE BASE DE DADOS"));
    QCOMPARE(tag(vazia), QStringLiteral("XD:Vazia"));
    QVERIFY(!vazia->isExpanded());
    QCOMPARE(bdActual(*f->AdoCn()), QStringLiteral("master"));

    ligarDeNovo(QStringLiteral("Vazia"), m_dadosVazia);
    servidor::Ligar(QStringLiteral("Vazia"))->Execute(QStringLiteral("CREATE TABLE Nova (n int)"));
    vazia->setExpanded(true);
    QCOMPARE(filhos(vazia), QStringList{"Nova|TB:Nova|2"});
    QCOMPARE(dialogos.errors.size(), 1);
  }

  void comandosSemBDOuDeSistema_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("titulo");
    const QString sem = QStringLiteral("Sem Base de Dados seleccionada.");
    const QString imp = QStringLiteral("Importar Dados");
    QTest::newRow("desligar sem bd") << "" << "DEATTATCH" << sem << imp;
    QTest::newRow("importar sem bd") << "" << "RORADO" << sem << imp;
    QTest::newRow("exportar sem bd") << "" << "EXPTAB" << "" << "";
    QTest::newRow("propriedades sem bd") << "" << "PROPRIEDADES" << "" << "";
    QTest::newRow("manutencao sem bd") << "" << "MANUTAB" << "" << "";
    QTest::newRow("ficheiro sem bd") << "" << "FILEQX" << "" << "";
    QTest::newRow("desligar master") << "master" << "DEATTATCH"
                                     << "Operação não é valida nas B.Dados de sistema." << imp;
    QTest::newRow("propriedades de bd inexistente")
        << "Fantasma" << "PROPRIEDADES" << "Base de dados em Uso ou não existe." << "Gestão e Manutenção de Bases de Dados";
  }
  void comandosSemBDOuDeSistema() {
    QFETCH(QString, actual);
    QFETCH(QString, chave);
    QFETCH(QString, mensagem);
    QFETCH(QString, titulo);
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    if (!actual.isEmpty()) {
      if (QTreeWidgetItem* no = f->No(actual)) f->TreeBD_NodeClick(no);
      else f->NomeBDActual = actual;
    }
    const int nos = f->TreeBD->topLevelItemCount();
    f->TBar_ButtonClick(chave);
    QCOMPARE(dialogos.messages.size(), mensagem.isEmpty() ? 0 : 1);
    if (!mensagem.isEmpty()) {
      QCOMPARE(dialogos.messages[0].message, mensagem);
      QCOMPARE(dialogos.messages[0].title, titulo);
    }
    QVERIFY(principal.ficheirosAcesso.isEmpty());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(f->TreeBD->topLevelItemCount(), nos);
    QCOMPARE(f->NomeBDActual, actual);
  }

  // Tool tips as the buttons' own: none over the buttons that have none, not their keys.
  void dicasDosBotoes() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    auto dica = [&](const char* chave) {
      QToolTip::hideText();
      QWidget* w = f->TBar->widgetForAction(f->Botao(QString::fromLatin1(chave)));
      QHelpEvent e(QEvent::ToolTip, w->rect().center(), w->mapToGlobal(w->rect().center()));
      QApplication::sendEvent(w, &e);
      return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    for (const char* c : {"MAIS", "MENOS", "ELIMINAR", "HELP"}) QVERIFY2(dica(c).isEmpty(), c);
    QCOMPARE(dica("SAIR"), QStringLiteral("Fechar Ecrã"));
    QCOMPARE(dica("MANUTAB"), QStringLiteral("Limpeza da Tabelas Temporárias"));
    QToolTip::hideText();
  }

  void comandosDaBarra() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    auto f = abrir();
    const QStringList grupo = {"MAIS", "MENOS", "ATTATCH", "DEATTATCH", "ELIMINAR"};
    auto visiveis = [&] {
      QStringList r;
      for (const QString& c : grupo)
        if (f->Botao(c)->isVisible()) r << c;
      return r;
    };
    QCOMPARE(visiveis(), grupo);
    for (const char* c : {"SCHEDULING", "BACKUP", "RESTORE"}) QVERIFY(!f->Botao(c)->isVisible());
    f->TBar_ButtonClick(QStringLiteral("MAIS"));
    QCOMPARE(visiveis(), (QStringList{"MENOS", "ATTATCH", "DEATTATCH"}));
    f->TBar_ButtonClick(QStringLiteral("MENOS"));
    QCOMPARE(visiveis(), QStringList{"MAIS"});

    // listings: the listing tables counted on the current database, by the button and by F6
    f->TreeBD_NodeClick(f->No(Loja));
    f->TBar_ButtonClick(QStringLiteral("LISTA"));
    QTest::keyClick(f->TreeBD, Qt::Key_F6);
    QCOMPARE(principal.tabListagens, (QStringList{Loja + "|0", Loja + "|0"}));

    f->TBar_ButtonClick(QStringLiteral("HELP"));
    QCOMPARE(dialogos.helps.size(), 1);
    QCOMPARE(dialogos.helps[0].context, 10017L);

    // table maintenance on the current database
    comModal([&] { f->TBar_ButtonClick(QStringLiteral("MANUTAB")); },
             [&](QWidget* w) {
               auto* m = qobject_cast<frm2004TabManu*>(w);
               QVERIFY(m);
               QCOMPARE(m->NomeBD(), Loja);
             });

    // the table import and export on the current database, through the configured data source
    Principal::Configuracao.setDnsMDB(QStringLiteral("FICHEIROS"));
    comModal([&] { f->TBar_ButtonClick(QStringLiteral("RORADO")); },
             [&](QWidget* w) {
               auto* j = qobject_cast<frm2004TabImp*>(w);
               QVERIFY(j);
               QCOMPARE(j->NomeBD(), Loja);
               QCOMPARE(j->odbcMDB, QStringLiteral("FICHEIROS"));
             });
    comModal([&] { f->TBar_ButtonClick(QStringLiteral("EXPTAB")); },
             [&](QWidget* w) {
               auto* j = qobject_cast<frm2004TabExp*>(w);
               QVERIFY(j);
               QCOMPARE(j->NomeBD(), Loja);
               QVERIFY(j->Ligacao());
             });
    QCOMPARE(Principal::StrLigacao, QX2004RotinasBase::MudarBaseDadosLigacao(servidor::Ligacao(), Loja));

    // the tree is read again: nothing is current
    f->TBar_ButtonClick(QStringLiteral("REFRESH"));
    QVERIFY(f->NomeBDActual.isEmpty());
    QVERIFY(f->No(Loja) && tag(f->No(Loja)).startsWith(QStringLiteral("XD:")));

    f->TBar_ButtonClick(QStringLiteral("SAIR"));
    QVERIFY(f->isHidden());
    QVERIFY(principal.toolbarVisible);
    QVERIFY(dialogos.errors.isEmpty());
  }

  // One window for the program: showing it again brings the same window forward.
  void umaSoJanela() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    QPointer<frmListaBD> a = frmListaBD::Mostrar();
    QCOMPARE(frmListaBD::Mostrar(), a.data());
    QCOMPARE(frmListaBD::Instancia(), a.data());
    a->close();
    QTRY_VERIFY(a.isNull());
    QVERIFY(frmListaBD::Instancia() == nullptr);
  }

  // A successful attach closes its window just after its success box: the tree is the active window
  // again with the focus where it was, and the next key reaches it with no click.
  void anexarDevolveAActivacao() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    const QString dados = servidor::CriarBD(QStringLiteral("Anexada"));
    desligar(QStringLiteral("Anexada"));
    auto f = abrir();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    f->TreeBD->setCurrentItem(f->TreeBD->topLevelItem(0));
    f->TreeBD->setFocus();
    bool anexada = false;
    QTimer::singleShot(0, [&] {
      auto* janela = qobject_cast<frmAttach*>(QApplication::activeModalWidget());
      if (!janela) return;
      dialogos.answerFile(dados);
      janela->btFile[0]->click();
      janela->txtNomeBD->setText(QStringLiteral("Anexada"));
      janela->cmdOK->click();
      anexada = janela->bOk;
    });
    f->TBar_ButtonClick(QStringLiteral("ATTATCH"));
    QVERIFY(anexada);
    QCOMPARE(dialogos.messages.value(0).message, QStringLiteral("BASE DADOS ANEXADA COM SUCESSO."));
    QVERIFY(f->No(QStringLiteral("Anexada")));
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), f.get());
    QCOMPARE(QApplication::focusWidget(), f->TreeBD);
    QTreeWidgetItem* antes = f->TreeBD->currentItem();
    QTest::keyClick(f->windowHandle(), Qt::Key_Down);
    QVERIFY(f->TreeBD->currentItem() != antes);
    f.reset();
    desligar(QStringLiteral("Anexada"));
  }

  // A tree that cannot be read (no server) says so and leaves the window usable.
  void semServidor() {
    MainWindowStandIn principal;
    qx::desktop::ScriptedDialogHost dialogos;
    const QString servidorCerto = Principal::Configuracao.Server();
    Principal::Configuracao.setServer(QStringLiteral("NAOEXISTE"));
    frmListaBD f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    QTRY_COMPARE(dialogos.errors.size(), 1);
    Principal::Configuracao.setServer(servidorCerto);
    QCOMPARE(dialogos.errors[0].message, QStringLiteral("FALHA A LER LISTA DE BASE DE DADOS"));
    QCOMPARE(f.TreeBD->topLevelItemCount(), 0);
    QVERIFY(f.TBar->isEnabled() && f.frTapa->isHidden());
    Principal::StrLigacao = servidor::Ligacao();
  }
};

QX_TEST_MAIN(TstArvore)
#include "tst_arvore.moc"
