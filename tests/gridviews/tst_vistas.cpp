// Saved views: the controller's list, loads and inactive states on a Layout fixture of the embedded
// server, and the views dialog writing the rows.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "BaseVistas.h"
#include "gridviews/frm2004Layout.h"
#include "platform/desktop/DialogHost.h"

using namespace vistas;

namespace {

const QString BD = QStringLiteral("Empresa");

// The rows of Layout as "IdForm|Desc|Dono|Priv|Uso", in IdLayout order.
QStringList Linhas(qx::db::Connection& cn) {
  QStringList out;
  auto rs = cn.ExecuteRecordset("SELECT IdForm, DescLayout, CodUsr, PrivLayout, UsoLayout FROM Layout ORDER BY IdLayout");
  while (!rs->Eof()) {
    QStringList c;
    for (int i = 0; i < rs->FieldCount(); ++i) c << rs->Value(i).toString();
    out << c.join('|');
    rs->MoveNext();
  }
  return out;
}

// The views dialog as a window opens it over its grid and views combo.
void Preparar(frm2004Layout& d, Janela& j, int idForm) {
  d.setmyIdForm(idForm);
  d.myGrelha = j.grelha;
  d.myObj = j.combo;
}

QStringList Itens(qx::desktop::DataCombo* combo) {
  QStringList out;
  for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
  return out;
}

} // namespace

class TestVistas : public QObject {
  Q_OBJECT

  std::unique_ptr<qx::db::Connection> cn;
  int idMinha = 0, idSistema = 0, idDele = 0, idEmail = 0, idPrincipal = 0, idVazia = 0;

private slots:
  void initTestCase() {
    CriarBD(BD);
    cn = Ligar(BD);
  }

  void init() {
    Principal::Repor();
    Principal::UtilizadorActual.setCODIGO("ana");
    Principal::StrLigacao = Ligacao(BD);
    qx::grid::ResetCarrier();
    cn->Execute("DELETE FROM Layout");
    idMinha = GravarVista(*cn, 30000, "Minha", "ana", 0, LayoutArtigos({}, "Nome da Minha"));
    idSistema = GravarVista(*cn, 30000, "Sistema", "KWRV", 1, LayoutArtigos({}, "Nome do Sistema"));
    idDele = GravarVista(*cn, 30000, "Dele", "rui", 1, LayoutArtigos({}, "Nome dele"));
    idEmail = GravarVista(*cn, 30010, "Clientes", "EMAIL", 0, LayoutArtigos({}, "Nome do e-mail"));
    idPrincipal = GravarVista(*cn, 30000, "Principal", "ana", 1, LayoutArtigos({}, "Nome principal"));
    idVazia = GravarVista(*cn, 30000, "Vazia", "ana", 0, QVariant());
  }

  void theWindowListsOwnAndSystemViewsPrincipalFirstAndLoadsTheFirst() {
    Janela j(BD);
    j.Abrir();
    // Principal views first (system and own mixed by id), then the others; other users' and other
    // windows' views are not listed.
    QCOMPARE(Itens(j.combo), QStringList({"Sistema", "Principal", "Minha", "Vazia"}));
    QVERIFY(j.combo->isEnabled());
    QCOMPARE(j.combo->BoundText(), QString::number(idSistema));
    QCOMPARE(j.vista.IdLayout(), idSistema);
    QVERIFY(j.vista.Activa());
    // Binding the combo raised its Change, through which the window loaded its data with the view.
    QCOMPARE(j.mudancas, 1);
    QCOMPARE(j.grelha->Columns().Item("Nome").Caption(), QString("Nome do Sistema"));
    QCOMPARE(j.grelha->RecordCount(), 6L);

    // Choosing another view loads it.
    j.combo->setBoundText(QString::number(idMinha));
    QCOMPARE(j.grelha->Columns().Item("Nome").Caption(), QString("Nome da Minha"));
  }

  void aWindowWithoutViewsIsInactiveUntilTheHostGivesItsLayout() {
    Janela j(BD, 555);
    j.Abrir();
    QVERIFY(!j.combo->isEnabled());
    QCOMPARE(j.combo->count(), 0);
    QCOMPARE(j.mudancas, 0);
    // The host's defaults, then its own layout makes the controller active.
    QCOMPARE(j.grelha->Columns().Item("Nome").Caption(), QString("Col Nome"));
    QVERIFY(j.vista.Activa());
    QVERIFY(j.vista.SQLFiltro().isEmpty());
  }

  void aMissingRowLeavesTheControllerInactive() {
    cls2004ViewGrelha v;
    v.setIdForm(30000);
    v.setAdoCn(cn.get());
    QVERIFY(!v.SetLayout(idMinha));  // inactive: nothing read
    v.setStringLayout(QString());
    QVERIFY(v.Activa());
    QVERIFY(v.SetLayout(idVazia));
    QCOMPARE(v.StringLayout(), QString());  // a NULL layout reads as empty
    QVERIFY(!v.SetLayout(987654));
    QVERIFY(!v.Activa());
    QCOMPARE(v.IdLayout(), 987654);
    QVERIFY(!v.SetLayout(idMinha));  // stays inactive
    QVERIFY(v.StringLayout().isEmpty());
  }

  void localUserIsClearedByIdFormAndBlankMeansTheCurrentUser() {
    cls2004ViewGrelha v;
    v.setLocalUser("rui");
    v.setIdForm(30000);
    QCOMPARE(v.LocalUser(), QString());
    v.setAdoCn(cn.get());
    QVERIFY(v.OpenLayoutForm());
    QCOMPARE(v.LocalUser(), QString("ana"));
    QCOMPARE(v.IdLayout(), idSistema);

    // Another owner: that owner's principal view competes with the system one by id.
    cls2004ViewGrelha d;
    d.setIdForm(30000);
    d.setLocalUser(" rui ");
    d.setAdoCn(cn.get());
    QVERIFY(d.OpenLayoutForm());
    QCOMPARE(d.IdLayout(), idSistema);
  }

  void activarVistaFindsByTrimmedNameAndBindsOnlyThatName() {
    Janela j(BD, 30010);
    j.vista.setLocalUser(" EMAIL ");
    j.vista.setConfImp(false);
    QVERIFY(j.vista.ActivarVista("  Clientes ", true));
    QVERIFY(j.vista.Activa());
    QCOMPARE(Itens(j.combo), QStringList({"Clientes"}));
    QVERIFY(!j.combo->isEnabled());
    QCOMPARE(j.vista.IdLayout(), idEmail);
    // The binding raised Change while the controller was still inactive: the handler did nothing.
    QCOMPARE(j.mudancas, 1);
    QCOMPARE(j.grelha->Columns().Count(), 0);

    // A name no view has: untouched combo without bEspecial, an empty disabled one with it.
    QVERIFY(!j.vista.ActivarVista("Fornecedores", false));
    QVERIFY(!j.vista.Activa());
    QCOMPARE(Itens(j.combo), QStringList({"Clientes"}));
    QVERIFY(!j.vista.ActivarVista("Fornecedores", true));
    QCOMPARE(j.combo->count(), 0);
    QVERIFY(!j.combo->isEnabled());
  }

  void anOwnerDatabaseNameIsReadAsOneName_data() {
    QTest::addColumn<QString>("outra");
    QTest::addColumn<QString>("tabela");
    QTest::newRow("a bracket") << "Emp]X" << "[Emp]]X]..Layout";
    QTest::newRow("a dot") << "Dados.2024" << "[Dados.2024]..Layout";
  }
  void anOwnerDatabaseNameIsReadAsOneName() {
    QFETCH(QString, outra);
    QFETCH(QString, tabela);
    CriarBD(outra);
    auto cnOutra = Ligar(outra);
    cnOutra->Execute("DELETE FROM Layout");
    const int id = GravarVista(*cnOutra, 30000, "Na outra", "ana", 1, LayoutArtigos());
    QObject dono;
    dono.setProperty("BaseDados", outra);
    QCOMPARE(cls2004ViewGrelha::NomeTabelaLayout(&dono), tabela);
    cls2004ViewGrelha v;
    v.setIdForm(30000);
    v.setDono(&dono);
    v.setAdoCn(cn.get());  // a connection on the company database
    QVERIFY(v.OpenLayoutForm());
    QCOMPARE(v.IdLayout(), id);

    // Blank or no BaseDados: the plain table.
    dono.setProperty("BaseDados", "  ");
    QCOMPARE(cls2004ViewGrelha::NomeTabelaLayout(&dono), QString("Layout"));
    QObject semMembro;
    QCOMPARE(cls2004ViewGrelha::NomeTabelaLayout(&semMembro), QString("Layout"));
  }

  void aFailedReadShowsItsMessage() {
    qx::desktop::ScriptedDialogHost host;
    QObject dono;
    dono.setProperty("BaseDados", "NaoExiste");
    cls2004ViewGrelha v;
    v.setIdForm(30000);
    v.setDono(&dono);
    v.setAdoCn(cn.get());
    QVERIFY(!v.OpenLayoutForm());
    QVERIFY(!v.ActivarVista("x", false));
    v.setStringLayout({});
    QVERIFY(!v.SetLayout(1));
    QCOMPARE(host.errors.size(), 3);
    QCOMPARE(host.errors[0].message, QString("FALHA AO CARREGAR CONFIGURAÇÃO DE VISTA"));
    QCOMPARE(host.errors[1].message, QString("FALHA AO ACTIVAR VISTA"));
    QCOMPARE(host.errors[2].message, QString("FALHA AO OBTER CONFIGURAÇÃO DA VISTA"));
    QVERIFY(!v.Activa());
  }

  // ---- the views dialog

  void newUpdateAndDeleteAsTheUser() {
    Janela j(BD);
    j.Abrir();
    j.combo->setBoundText(QString::number(idMinha));
    j.grelha->Columns().Item("Nome").setCaption("Alterada");

    {  // "&Nova" stores the grid's layout under the typed name, principal, owned by the user
      frm2004Layout d;
      Preparar(d, j, 30000);
      d.show();
      QCOMPARE(d.txtNome->text(), QString("Minha"));
      QVERIFY(d.chkPrincipal->isVisible());
      QVERIFY(!d.chkPrincipal->isChecked());
      d.txtNome->setText("Nova vista");
      d.chkPrincipal->setChecked(true);
      d.btNova->click();
      QVERIFY(!d.isVisible());
      QCOMPARE(d.LocalUser, QString());  // cleared when the dialog goes
    }
    QVERIFY(Linhas(*cn).contains("30000|Nova vista|ana|1|0"));
    int idNova = 0;
    QByteArray bytes;
    {
      auto rs = cn->ExecuteRecordset("SELECT IdLayout, TxtLayout FROM Layout WHERE DescLayout = 'Nova vista'");
      idNova = rs->Value(0).toInt();
      bytes = rs->Value(1).toByteArray();
    }
    // Stored as the layout string's UTF-16LE bytes, two per character, without terminator or mark.
    QCOMPARE(bytes, qx::grid::LayoutToUtf16LE(j.grelha->LayoutString()));
    QCOMPARE(bytes.size(), j.grelha->LayoutString().size() * 2);
    // The combo selects the new view by its name, and the window loaded it.
    QCOMPARE(j.combo->BoundText(), QString::number(idNova));
    QCOMPARE(j.grelha->Columns().Item("Nome").Caption(), QString("Alterada"));

    {  // "&Actualizar" overwrites it; the principal box shows its flag
      j.grelha->Columns().Item("Nome").setCaption("Outra vez");
      frm2004Layout d;
      Preparar(d, j, 30000);
      d.show();
      QVERIFY(d.chkPrincipal->isChecked());
      d.chkPrincipal->setChecked(false);
      d.btActualizar->click();
    }
    QVERIFY(Linhas(*cn).contains("30000|Nova vista|ana|0|0"));
    QCOMPARE(j.combo->BoundText(), QString::number(idNova));
    QCOMPARE(j.grelha->Columns().Item("Nome").Caption(), QString("Outra vez"));

    {  // "&Eliminar" without asking
      frm2004Layout d;
      Preparar(d, j, 30000);
      d.show();
      d.btEliminar->click();
    }
    QVERIFY(!Linhas(*cn).join(';').contains("Nova vista"));
    QCOMPARE(Itens(j.combo).size(), 4);
  }

  void anOrdinaryUserCannotChangeASystemView() {
    qx::desktop::ScriptedDialogHost host;
    Janela j(BD);
    j.Abrir();  // the system view is selected
    const QStringList antes = Linhas(*cn);
    for (int botao = 0; botao < 2; ++botao) {
      frm2004Layout d;
      Preparar(d, j, 30000);
      d.show();
      (botao == 0 ? d.btActualizar : d.btEliminar)->click();
    }
    QCOMPARE(Linhas(*cn), antes);
    QCOMPARE(host.messages.size(), 2);
    QCOMPARE(host.messages[0].message, QString("Não Pode Actualizar! Vista do Sistema."));
    QCOMPARE(host.messages[1].message, QString("Não Pode Eliminar! Vista do Sistema."));
    QCOMPARE(host.messages[1].title, QString("Controlo de Vistas"));
  }

  void theSystemUserWritesSystemViews() {
    Principal::UtilizadorActual.setCODIGO("KWRV");
    Janela j(BD);
    j.Abrir();
    frm2004Layout d;
    Preparar(d, j, 30000);
    d.show();
    QVERIFY(!d.chkPrincipal->isVisible());
    j.grelha->Columns().Item("Nome").setCaption("Do sistema, alterada");
    d.btActualizar->click();
    const QByteArray bytes =
        cn->ExecuteRecordset(QString("SELECT TxtLayout FROM Layout WHERE IdLayout = %1").arg(idSistema))->Value(0).toByteArray();
    QVERIFY(qx::grid::LayoutFromUtf16LE(bytes).contains("Do sistema, alterada"));
  }

  void anEmailListHasAFixedNameAndOwner() {
    Janela j(BD, 30010);
    j.vista.setLocalUser("EMAIL");
    QVERIFY(!j.vista.ActivarVista("Fornecedores", true));
    {  // no view yet: the name is the list's and locked, only "&Nova" works
      frm2004Layout d;
      Preparar(d, j, 30010);
      d.NomeVista = "Fornecedores";
      d.bFixa = true;
      d.LocalUser = "EMAIL";
      d.show();
      QCOMPARE(d.txtNome->text(), QString("Fornecedores"));
      QVERIFY(d.txtNome->isReadOnly());
      QVERIFY(!d.txtNome->isEnabled());
      QVERIFY(!d.btEliminar->isEnabled());
      QVERIFY(!d.btActualizar->isEnabled());
      QVERIFY(d.btNova->isEnabled());
      QVERIFY(!d.chkPrincipal->isVisible());
      d.btNova->click();
    }
    QVERIFY(Linhas(*cn).contains("30010|Fornecedores|EMAIL|0|0"));
    QVERIFY(j.vista.ActivarVista("Fornecedores", true));
    {  // with its view: "&Nova" off, "&Actualizar" overwrites it
      frm2004Layout d;
      Preparar(d, j, 30010);
      d.NomeVista = "Fornecedores";
      d.bFixa = true;
      d.LocalUser = "EMAIL";
      d.show();
      QVERIFY(!d.btNova->isEnabled());
      QVERIFY(d.btActualizar->isEnabled());
    }
  }

  void namesAndOwnersLongerThanTheirColumnsAreRefused() {
    qx::desktop::ScriptedDialogHost host;
    Janela j(BD, 30010);
    const QStringList antes = Linhas(*cn);
    frm2004Layout d;
    Preparar(d, j, 30010);
    d.NomeVista = "Uma lista de endereços com um nome comprido";
    d.bFixa = true;
    d.LocalUser = "EMAIL";
    d.show();
    d.btNova->click();
    QVERIFY(d.isVisible());  // stays open, nothing written
    QCOMPARE(host.messages.size(), 1);
    QVERIFY(host.messages[0].message.contains("25 caracteres"));
    d.reject();

    frm2004Layout e;

    Preparar(e, j, 30000);
    e.LocalUser = "utilizador_longo";
    e.show();
    e.txtNome->setText("Curto");
    e.btNova->click();
    QCOMPARE(host.messages.size(), 2);
    QVERIFY(host.messages[1].message.contains("10 caracteres"));
    QCOMPARE(Linhas(*cn), antes);
  }

  void theDialogSavesInTheGridsOwnDatabase() {
    // Another window rewrote the current connection string meanwhile (the tree goes back to master):
    // the host names its data's database just before it opens the dialog.
    Principal::StrLigacao = Ligacao("master");
    Janela j(BD);
    j.Abrir();
    Principal::StrLigacaoGrelha = Ligacao(BD);
    frm2004Layout d;
    Preparar(d, j, 30000);
    d.show();
    QVERIFY(Principal::StrLigacaoGrelha.isEmpty());  // taken
    d.txtNome->setText("Na empresa");
    d.btNova->click();
    QVERIFY(Linhas(*cn).contains("30000|Na empresa|ana|0|0"));
  }

  void aDatabaseFailureIsShownAndNothingIsLost() {
    qx::desktop::ScriptedDialogHost host;
    Principal::StrLigacao = Ligacao("master");  // no Layout table there
    Janela j(BD);
    j.Abrir();
    const QStringList antes = Linhas(*cn);
    frm2004Layout d;
    Preparar(d, j, 30000);
    d.show();
    d.txtNome->setText("Perdida");
    d.btNova->click();
    QVERIFY(!host.errors.isEmpty());
    QCOMPARE(host.errors.last().message, QString("FALHA AO GRAVAR A NOVA VISTA"));
    QCOMPARE(Linhas(*cn), antes);
    QCOMPARE(Itens(j.combo).size(), 4);
  }
};

QX_TEST_MAIN(TestVistas)
#include "tst_vistas.moc"
