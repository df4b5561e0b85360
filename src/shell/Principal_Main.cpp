#include "shell/Principal_Main.h"

#include <QPointer>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Aplicacao.h"
#include "common/QX2004RotinasBase_Arranque.h"
#include "exportmail/Registo.h"
#include "listings/catalogue/frm2004ListaGestor.h"
#include "listings/designer/Registo.h"
#include "listings/report/ar2004ListaNewCfg.h"
#include "listings/run/Registo.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/DateTime.h"
#include "shell/frmLogo.h"
#include "shell/frmMain.h"
#include "shell/frmSQLLogin.h"

namespace Principal {

namespace {
QPointer<frmMain> g_janela;

// A failing step is skipped; the next one runs.
template <typename F>
void passo(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

// Ends at once: the main window goes without its unload handling (its place is not saved).
void terminar() {
  if (g_janela) {
    frmMain* j = g_janela;
    g_janela = nullptr;
    j->hide();
    delete j;
  }
  JanelaPrincipal = nullptr;
}
} // namespace

frmMain* JanelaPrincipalShell() { return g_janela; }

bool Main() {
  // What the later subsystems offer the listing model (the direct print of a listing).
  passo([] { ar2004ListaNewCfg::RegistarImpressaoDirecta(); });
  // The export window the report viewer opens.
  passo([] { exportmail::RegistarJanelas(); });
  // The windows a listing runs in (report, its isolated twin, the PDF writer, external commands).
  passo([] { ExecucaoListagens::RegistarJanelas(); });
  // The page designer the listing catalogue opens.
  passo([] { DesenhadorListagens::RegistarJanelas(); });
  // The listing catalogue the database tree opens.
  passo([] { frm2004ListaGestor::Registar(); });
  passo([] {
    ImpressoraFixa = false;
    TempoListagens = 120;
  });
  // The component check tests the driver of the data source the login will use.
  QX2004RotinasBase::OrigemDadosArranque = Configuracao.DnsSQL();
  bool componentes = false;
  passo([&] { componentes = QX2004RotinasBase::VerificarOCX(false, nullptr); });
  if (!componentes) return false;
  passo([] {
    TipoMail = 0;
    CoresEcra = true;
  });
  passo([] {
    Aplicacao.setAppID(11);
    Aplicacao.setAppTitulo(clsAplicacao::TituloPrograma());
    QX2004RotinasBase::CarregarDadosEmpresa(Aplicacao);
  });
  passo([] {
    TempoComando = 240;
    TempoLigacao = 240;
    NomeServidor.clear();
    VersaoServidor.clear();
    NomeUtilizador.clear();
    DataHoje = qx::vb::Today();
  });
  passo([] {
    g_janela = new frmMain;
    JanelaPrincipal = g_janela;
    g_janela->show();
  });
  passo([] {
    // the help files are shipped with the program, beside it
    const QString pasta = qx::desktop::InstalledFolder();
    qx::desktop::SetCurrentHelpFile(pasta + "/QXHelpSQL.chm");
    FicheiroAjuda = pasta + "/QXHelpSQL.chm";
    FicheiroAjudaGeral = pasta + "/QXGeralHelp.chm";
    VersaoServidor.clear();
  });
  bool entrou = false;
  {
    frmSQLLogin login(JanelaPrincipal);
    login.exec();
    entrou = login.LoginSucceeded;
  }
  if (!entrou) {
    terminar();
    return false;
  }
  passo([] { NomeServidor = Configuracao.Server(); });
  passo([] { NomeUtilizador = qx::desktop::GetSetting("Settings", "User", QStringLiteral("sa")).toString(); });
  passo([] {
    VersaoServidor = Configuracao.Versao();
    if (g_janela) {
      g_janela->Logo->setVersaoSQL(VersaoServidor);
      g_janela->Form_Activate();
    }
  });
  return true;
}

} // namespace Principal
