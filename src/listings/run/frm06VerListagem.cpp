// The grid run window: its controls, the load, the parameter screen, the run and the grid set-up
// with saved views, the commands of the toolbars and of the button bar, the grid report and its
// preview, the layout, the keys and the unload.
#include "listings/run/frm06VerListagem.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include "common/M2013ConfigurarEcra.h"
#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Ecra.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Formatos.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasForms.h"
#include "exportmail/frm07Export.h"
#include "exportmail/frmExportCSV.h"
#include "gridviews/FerramentasGrelha.h"
#include "gridviews/ar2004Mapas.h"
#include "gridviews/cls2004ViewGrelha.h"
#include "gridviews/frm2004Filtrar.h"
#include "gridviews/frm2004Layout.h"
#include "gridviews/frm2004Niveis.h"
#include "gridviews/frm2004Procurar.h"
#include "gridviews/frm2004VerColunas.h"
#include "listings/catalogue/frm2004ListaSobre.h"
#include "listings/run/EcraParametros.h"
#include "listings/run/EcraVisualizador.h"
#include "listings/run/ErrosExecucao.h"
#include "listings/run/GrelhaResultado.h"
#include "listings/run/MedidasJanela.h"
#include "listings/run/RecursosExecucao.h"
#include "listings/run/TeclasJanela.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "listings/sql/cls06Regra.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/db/Connection.h"
#include "platform/desktop/ButtonBar.h"
#include "platform/desktop/DataCombo.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/ToolbarButtons.h"
#include "platform/grid/Carrier.h"
#include "platform/grid/GridControl.h"
#include "platform/report/ReportViewer.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using namespace QX2004RotinasBase;
using namespace MedidasJanela;

namespace {

const QString kFalhaInicializar = QStringLiteral("FALHA NA INICIALIZAÇÃO DA LISTAGEM");
const QString kFalhaMapa = QStringLiteral("FALHA A PREPARAR LISTAGEM");
// What the card's number, version and date show until a listing has been loaded.
const QString kND = QStringLiteral("#N/D#");

QLabel* Rotulo(QWidget* pai, const QString& texto, const QRect& onde, bool borda = true) {
  auto* l = new QLabel(texto, pai);
  l->setGeometry(onde);
  if (borda) l->setFrameShape(QFrame::Box);
  return l;
}

// Looks a button up by its key. The answer is null when the bar has none, as for EXPCSV and ABOUT
// in the isolated window, so a caller that uses the result at once must ask for a key that both
// windows have.
QAction* Procurar(const QToolBar* barra, const QString& chave) {
  for (QAction* a : barra->actions())
    if (qx::desktop::ButtonKey(a) == chave) return a;
  return nullptr;
}

// The grid toolbar: key, tool tip, whether the button has an action here.
struct BotaoGrelha {
  const char* chave;
  const char* dica;
  bool accao;
};
// The order here is the order on the toolbar. An entry with accao false is still created and can
// be found by its key, but the constructor hides it. A new button with an action also needs its
// branch in TBar_ButtonClick.
constexpr BotaoGrelha kBotoesGrelha[] = {
    {"GRAVAR", "Gravar", false},       {"ANULAR", "Anular", false},
    {"NOVO", "Novo", false},           {"ELIMINAR", "Eliminar", false},
    {"FICHA", "Ficha", false},         {"LISTAR", "Lista", false},
    {"REFRESCAR", "Refrescar", true},  {"COLUNAS", "Colunas", true},
    {"AGRUPAR", "Grupos Sim/Não", true}, {"FILTRAR", "Filtrar", true},
    {"PROCURAR", "Procurar", true},    {"ORDENAR", "Ordenar", true},
    {"PREVIEW", "Pré-Visualizar", true}, {"IMPRIMIR", "Imprimir", true},
    {"COMBO", "", true},               {"LAYOUT", "Guardar Vista", true},
    {"MOVETOP", "Primeiro", true},     {"MOVEPREV", "Anterior", true},
    {"MOVENEXT", "Seguinte", true},    {"MOVEBOTTOM", "Último", true},
    {"ANTERIOR", "Volta a ecrã de parâmetros", true}, {"EXPCSV", "", true},
    {"ABOUT", "Informações sobre a Listagem", true}, {"HELP", "Ajuda", false},
    {"SAIR", "Sair", true},
};

// The theme's picture of a toolbar button, until the main window's replace it.
QString IconeTema(const QString& chave) {
  // Built at the first call and shared by the windows. A key missing here, such as GRAVAR, gives a
  // null name.
  static const QHash<QString, QString> nomes{
      {"REFRESCAR", "view-refresh"},      {"COLUNAS", "preferences-system"}, {"AGRUPAR", "view-list-tree"},
      {"FILTRAR", "view-filter"},         {"PROCURAR", "edit-find"},         {"ORDENAR", "view-sort-ascending"},
      {"PREVIEW", "document-print-preview"}, {"IMPRIMIR", "document-print"}, {"LAYOUT", "document-save"},
      {"MOVETOP", "go-first"},            {"MOVEPREV", "go-previous"},       {"MOVENEXT", "go-next"},
      {"MOVEBOTTOM", "go-last"},          {"ANTERIOR", "go-up"},             {"EXPCSV", "text-csv"},
      {"ABOUT", "help-about"},            {"HELP", "help-browser"},          {"SAIR", "application-exit"},
      {"LISTAR", "view-list-details"}};
  return nomes.value(chave);
}

} // namespace

std::function<void(ar2004Mapas&)>& frm06VerListagem::AntesImprimir() {
  // One hook for the whole program, empty until it is set. ImprimirGrelha calls it when printing
  // directly, between making the report and PrintReport, and not for the preview.
  static std::function<void(ar2004Mapas&)> gancho;
  return gancho;
}

// Builds and connects the controls, but opens no connection and reads no listing. That waits for
// Form_Load, so that the opener can fill in the request's members between construction and
// Mostrar. With isolada true the same class serves the isolated window, without about box, CSV
// export, window tags or rules.
frm06VerListagem::frm06VerListagem(bool isolada, QWidget* parent) : QWidget(parent), m_isolada(isolada) {
  setObjectName(isolada ? QStringLiteral("frm06VerModLista") : QStringLiteral("frm06VerListagem"));
  setWindowTitle(QStringLiteral("Visualizar Listagem"));
  TeclasJanela::Activada(this);
  // Closing the window deletes it, so it must be created with new, and its opener must not use the
  // pointer after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(Px(6000), Px(4200));

  // The preview, under everything else.
  Visualizador = new EcraVisualizador(EcraVisualizador::OpcoesGrelha(), this);
  Visualizador->hide();
  // ESCONDE leads back from the preview to the grid. Exceptions end here because they must not
  // pass through Qt's signal delivery.
  connect(Visualizador, &EcraVisualizador::Comando, this, [this](const QString& chave) {
    try {
      if (chave == QLatin1String("ESCONDE")) MudarModo(1);
      else if (chave == QLatin1String("SAIR")) Fechar();
      else if (chave == QLatin1String("HELP")) MostrarAjuda(this, ContextoAjuda);
    } catch (...) {
    }
  });
  connect(Visualizador, &EcraVisualizador::Exportar, this, &frm06VerListagem::ExportarMapa);
  // MostrarMapa sets the busy pointer and leaves it on; this signal takes it back.
  connect(Visualizador, &EcraVisualizador::PaginasCompletas, this, [this] { m_ocupado(false); });

  // The parameter screen's toolbar.
  TbarPar = new QToolBar(this);
  TbarPar->setObjectName(QStringLiteral("TbarPar"));
  TbarPar->setIconSize(QSize(16, 16));
  for (const auto& [chave, dica, icone] : {std::tuple{"LISTAR", "Lista de Campos", "view-list-details"},
                                           std::tuple{"HELP", "Ajuda", "help-browser"},
                                           std::tuple{"SAIR", "Fechar", "application-exit"}}) {
    QAction* a = TbarPar->addAction(qx::desktop::ThemeIcon(QString::fromLatin1(icone)), QString());
    a->setToolTip(QString::fromUtf8(dica));
    qx::desktop::SetButtonKey(a, QString::fromLatin1(chave));
    connect(a, &QAction::triggered, this, [this, c = QString::fromLatin1(chave)] { TbarPar_ButtonClick(c); });
  }

  // The grid toolbar; the views combo stands in the place of COMBO.
  TBar = new QToolBar(this);
  TBar->setObjectName(QStringLiteral("TBar"));
  TBar->setIconSize(QSize(16, 16));
  cbViews = new qx::desktop::DataCombo(this);
  cbViews->setObjectName(QStringLiteral("cbViews"));
  cbViews->setMinimumWidth(Px(2400));
  connect(cbViews, &qx::desktop::DataCombo::Change, this, &frm06VerListagem::cbViews_Change);
  for (const BotaoGrelha& b : kBotoesGrelha) {
    const QString chave = QString::fromLatin1(b.chave);
    if (isolada && (chave == QLatin1String("EXPCSV") || chave == QLatin1String("ABOUT"))) continue;
    QAction* a = nullptr;
    if (chave == QLatin1String("COMBO")) {
      // addWidget wraps the combo in an action, so it can carry a key like the buttons. It needs
      // no triggered connection, since its choices arrive through cbViews_Change.
      a = TBar->addWidget(cbViews);
    } else {
      a = TBar->addAction(qx::desktop::ThemeIcon(IconeTema(chave)), QString());
      a->setToolTip(QString::fromUtf8(b.dica));
      connect(a, &QAction::triggered, this, [this, chave] { TBar_ButtonClick(chave); });
    }
    qx::desktop::SetButtonKey(a, chave);
    // A button with no action in this window is not offered.
    if (!b.accao) a->setVisible(false);
    // A click already flips a checkable button. TBar_ButtonClick then sets the state from what
    // AlternarGrupos returns, so that the button follows the grid and not the click.
    if (chave == QLatin1String("AGRUPAR")) a->setCheckable(true);
    if (chave == QLatin1String("EXPCSV")) a->setText(QStringLiteral("CSV"));
  }

  // The parameter screen: the border label and the panel.
  frVer = new QFrame(this);
  frVer->setObjectName(QStringLiteral("frVer"));
  lblVer = new QLabel(frVer);
  lblVer->setObjectName(QStringLiteral("lblVer"));
  lblVer->setFrameShape(QFrame::Box);
  frMapa = new QFrame(frVer);
  frMapa->setObjectName(QStringLiteral("frMapa"));
  // 9765 by 4860 twips are 651 by 324 pixels. AjustarMolduras moves the panel to the middle of
  // frVer and does not resize it.
  frMapa->resize(Px(9765), Px(4860));
  Rotulo(frMapa, QString(), Twips(0, 0, 9765, 4860));

  // The listing's card.
  auto* cartao = new QFrame(frMapa);
  cartao->setObjectName(QStringLiteral("Frame1"));
  cartao->setFrameShape(QFrame::Box);
  cartao->setGeometry(Twips(60, 30, 1485, 4770));
  lblFundoImg = Rotulo(cartao, QString(), Twips(60, 120, 1365, 1425));
  lblFundoImg->setObjectName(QStringLiteral("lblFundoImg"));
  ImgLis = Rotulo(cartao, QString(), Twips(90, 150, 1305, 1365), false);
  ImgLis->setObjectName(QStringLiteral("ImgLis"));
  ImgLis->setAlignment(Qt::AlignCenter);
  ImgLis->setPixmap(qx::desktop::ThemeIcon(QStringLiteral("x-office-spreadsheet")).pixmap(64, 64));
  Rotulo(cartao, QStringLiteral("Nº "), Twips(60, 1680, 375, 285), false);
  LisNum = Rotulo(cartao, kND, Twips(435, 1680, 990, 285));
  LisNum->setObjectName(QStringLiteral("LisNum"));
  Rotulo(cartao, QStringLiteral("Versão"), Twips(60, 2040, 1365, 285), false);
  LisVer = Rotulo(cartao, kND, Twips(60, 2325, 1365, 285));
  LisVer->setObjectName(QStringLiteral("LisVer"));
  Rotulo(cartao, QStringLiteral("de"), Twips(60, 2685, 1365, 285), false);
  LisData = Rotulo(cartao, kND, Twips(60, 2970, 1365, 285));
  LisData->setObjectName(QStringLiteral("LisData"));
  for (QLabel* l : {LisNum, LisVer, LisData}) l->setAlignment(Qt::AlignCenter);
  btAbout = new QPushButton(QStringLiteral("Sobre ..."), cartao);
  btAbout->setObjectName(QStringLiteral("btAbout"));
  btAbout->setGeometry(Twips(60, 3630, 1365, 1035));
  btAbout->setIcon(qx::desktop::ThemeIcon(QStringLiteral("help-about")));
  // The isolated window has no about box.
  if (isolada) btAbout->setEnabled(false);
  else connect(btAbout, &QPushButton::clicked, this, &frm06VerListagem::MostrarSobre);

  // The title and the parameter area.
  frTitulo = new QFrame(frMapa);
  frTitulo->setObjectName(QStringLiteral("frTitulo"));
  frTitulo->setFrameShape(QFrame::Box);
  frTitulo->setGeometry(Twips(1620, 30, 8025, 465));
  lblTitulo[1] = new QLabel(frTitulo);
  lblTitulo[1]->setObjectName(QStringLiteral("lblTitulo(1)"));
  lblTitulo[1]->setGeometry(frTitulo->rect().adjusted(2, 2, -2, -2));
  lblTitulo[1]->setAlignment(Qt::AlignCenter);
  QFont titulo = lblTitulo[1]->font();
  titulo.setPointSize(12);
  titulo.setBold(true);
  lblTitulo[1]->setFont(titulo);
  EcraParametros::Opcoes parametros;
  parametros.TopoPrimeiraLinha = 330;
  parametros.Altura = 3495;
  parametros.SeleccionarTexto = false;
  frFiltro = new EcraParametros(parametros, frMapa);
  frFiltro->move(Px(1620), Px(465));

  Barra = new QProgressBar(frMapa);
  Barra->setObjectName(QStringLiteral("Barra"));
  Barra->setGeometry(Twips(1620, 3990, 8025, 135));
  Barra->setTextVisible(false);
  Barra->hide();
  const QString textos[2] = {QStringLiteral("&Lista de Dados (F12)"), QStringLiteral("&Fechar")};
  const QString icones[2] = {QStringLiteral("view-list-details"), QStringLiteral("application-exit")};
  // The second button ends where the title frame and the progress bar end: 8280 + 1365 and 1620 +
  // 8025 are both 9645 twips, pixel 643.
  const QRect lugares[2] = {Twips(5805, 4200, 2415, 600), Twips(8280, 4200, 1365, 600)};
  for (int i = 0; i < 2; ++i) {
    Botao[i] = new QPushButton(qx::desktop::ThemeIcon(icones[i]), textos[i], frMapa);
    Botao[i]->setObjectName(QStringLiteral("Botao%1").arg(i));
    Botao[i]->setGeometry(lugares[i]);
    connect(Botao[i], &QPushButton::clicked, this, [this, i] { Botao_Click(i); });
  }

  // The grid part: the button bar and the data frame.
  FrBTBar = new QFrame(this);
  FrBTBar->setObjectName(QStringLiteral("FrBTBar"));
  FrBTBar->setFrameShape(QFrame::Box);
  BTBar = new qx::desktop::ButtonBar(FrBTBar);
  BTBar->setObjectName(QStringLiteral("BTBar"));
  BTBar->resize(Px(1650), Px(3000));
  EtiquetasJanela::DesenharBarra(*BTBar, isolada);
  connect(BTBar, &qx::desktop::ButtonBar::ItemClick, this, &frm06VerListagem::BTBar_ItemClick);
  FrDados = new QFrame(this);
  FrDados->setObjectName(QStringLiteral("FrDados"));
  FrDados->setFrameShape(QFrame::Box);
  lblTitulo[0] = new QLabel(QStringLiteral("LISTA DE DADOS"), FrDados);
  lblTitulo[0]->setObjectName(QStringLiteral("lblTitulo(0)"));
  lblTitulo[0]->setFont(titulo);
  lblTitulo[0]->resize(Px(6000), Px(375));
  ImgLista = new QLabel(FrDados);
  ImgLista->setObjectName(QStringLiteral("ImgLista"));
  ImgLista->resize(Px(480), Px(480));
  ImgLista->setPixmap(qx::desktop::ThemeIcon(QStringLiteral("x-office-spreadsheet")).pixmap(Px(480), Px(480)));
  GridEX1 = new qx::grid::GridControl(FrDados);
  GridEX1->setObjectName(QStringLiteral("GridEX1"));
  GridEX1->setTag(QStringLiteral("LISTA DE DOCUMENTOS"));
  GridEX1->setAllowRowSizing(true);
  qx::grid::GridLayout& g = GridEX1->Layout();
  g.setRecordNavigator(true);
  g.setRecordNavigatorString(QStringLiteral("Linha Nº|de"));
  g.setCalendarTodayText(QStringLiteral("Hoje"));
  g.setGroupByBoxVisible(false);
  g.setGroupByBoxInfoText(QStringLiteral("Arraste para este local a coluna pela qual pretende agrupar a informação."));
  g.setRowHeaders(false);
  // The helper holds bare pointers to the connection, the view controller and the rules, which
  // this window keeps alive. Form_Load and Timer1_Timer set them, and Vista has to be cleared
  // before its controller goes.
  m_resultado = new GrelhaResultado(GridEX1, this);
  connect(m_resultado, &GrelhaResultado::Fechar, this, &frm06VerListagem::Fechar);

  // Timer1 puts the grid's set-up 300 ms after a run, and TimerAuto starts a run without a press
  // of the button. Both fire once for each start, and Form_Unload stops both because their work
  // needs the connection.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(300);
  connect(Timer1, &QTimer::timeout, this, &frm06VerListagem::Timer1_Timer);
  TimerAuto = new QTimer(this);
  TimerAuto->setObjectName(QStringLiteral("TimerAuto"));
  TimerAuto->setSingleShot(true);
  TimerAuto->setInterval(10);
  connect(TimerAuto, &QTimer::timeout, this, &frm06VerListagem::ListarAuto);

  // The window sees every key before its controls.
  qApp->installEventFilter(this);
}

frm06VerListagem::~frm06VerListagem() { Form_Unload(); }

QAction* frm06VerListagem::BotaoTBar(const QString& chave) const { return Procurar(TBar, chave); }
QAction* frm06VerListagem::BotaoTbarPar(const QString& chave) const { return Procurar(TbarPar, chave); }

// ------------------------------------------------------------------------------- opening

void frm06VerListagem::Mostrar() {
  // Loading comes first, while the window is still hidden: when it throws, nothing has been shown
  // and the opener can delete the window.
  Form_Load();
  if (MainWindow()) {
    MainWindow()->MostrarJanelaFilha(this);
  } else {
    // Without the main window's services the window stands alone. The Qt::Window flag keeps it a
    // top-level window although it gets a parent; without the flag it would be embedded in that
    // parent.
    if (Principal::JanelaPrincipal) setParent(Principal::JanelaPrincipal, Qt::Window);
    show();
  }
  // Sizing waits until here because Moldura depends on the parent the window has just been given.
  AjustarJanela();
  // The run at once, 10 ms after the window is on the screen.
  if (TimerAuto->isActive()) TimerAuto->start();
}

void frm06VerListagem::Form_Load() {
  // A second call does not load again, which would count the window twice. The flag is set before
  // anything can fail, so that Form_Unload also undoes a load that stopped half way.
  if (m_carregada) return;
  m_carregada = true;
  // 1, 2. Busy; counted among the main window's listing windows, the main toolbar hidden.
  m_ocupado(true);
  try {
    if (MainWindowServices* principal = MainWindow()) {
      // The main window's tag holds the number of open listing windows as text. A tag of "2"
      // becomes "3" here, and Form_Unload brings it back to "2"; a text with no leading number
      // counts as 0.
      principal->setTag(QString::number(qx::vb::CLng(qx::vb::Val(principal->Tag())) + 1));
      principal->EsconderBarraEnquantoAberta(this);
    }
  } catch (...) {
  }
  // 3 to 6. The controls, the connection, the rules and the SQL processor.
  Etiquetas.SqlOFF = false;
  InicializarEcra();
  // In twips: 11000 by 7200 are 733 by 480 pixels, the size AjustarJanela gives the window when
  // the area around it is larger.
  myHeight = 7200;
  myWidth = 11000;
  // A connection handed in by the opener is used as it is and stays open at the end. One opened
  // here is marked as the window's own once it has opened, and Form_Unload then closes it.
  if (!AdoCn) {
    try {
      AdoCn = RecursosExecucao::AbrirLigacao();
    } catch (...) {
      m_ocupado(false);
      // The load is undone at once (the count, the main toolbar, the timers) before the failure
      // goes on to the opener. The destructor's later call of Form_Unload then returns at its
      // first line.
      Form_Unload();
      throw;
    }
    m_ligacaoPropria = true;
  }
  m_resultado->AdoCn = AdoCn.get();
  m_resultado->Etiquetas = m_isolada ? nullptr : &Etiquetas;
  if (!m_isolada) {
    m_regras = std::make_unique<cls06Regra>();
    m_regras->setAdoCn(AdoCn.get());
    m_resultado->Regras = m_regras.get();
  }
  m_fazSQL = std::make_unique<cls2004ListaFazSQL>();
  // The processor's progress on the window's bar; its failures it shows itself.
  connect(m_fazSQL.get(), &cls2004ListaFazSQL::OnOpenBarra, this, [this](qint32 maximo) {
    try {
      Barra->setValue(0);
      // A progress bar whose minimum and maximum are both 0 shows an endless busy animation, so a
      // maximum of 0 or less becomes 1.
      Barra->setMaximum(maximo > 0 ? maximo : 1);
      Barra->show();
    } catch (...) {
    }
  });
  connect(m_fazSQL.get(), &cls2004ListaFazSQL::OnGoBarra, this, [this](qint32) {
    // Steps beyond the announced maximum are ignored: with a maximum of 3, a fourth step leaves
    // the bar at 3.
    if (Barra->value() < Barra->maximum()) Barra->setValue(Barra->value() + 1);
  });
  connect(m_fazSQL.get(), &cls2004ListaFazSQL::OnCloseBarra, this, [this] { Barra->hide(); });
  // 7. Nothing of the grid part before the first set-up.
  FrDados->setEnabled(false);
  FrBTBar->setEnabled(false);
  // 8, 9.
  Impressora = ValidarImpressora(Impressora);
  setWindowTitle(QStringLiteral("Visualizar Listagem"));
  lblTitulo[1]->setText(QStringLiteral("« LISTAGEM NÃO IDENTIFICADA »"));
  LisNum->setText(kND);
  LisVer->setText(kND);
  LisData->setText(kND);
  // The way back is offered only when there is a parameter screen to go back to, so the button
  // stays hidden until the branch below finds one. ANTERIOR is in the table of both windows, so
  // the lookup does not give null.
  BotaoTBar(QStringLiteral("ANTERIOR"))->setVisible(false);
  // 10 to 12.
  bool carregada = false;
  try {
    // A loaded listing goes one of three ways. It runs by itself when the listing or the caller
    // asks for it, it waits on the parameter screen when there is something to fill in, and
    // otherwise it runs by itself too, as there is nothing to wait for.
    carregada = CarregarListagem();
    if (carregada) {
      Principal::BarraProgresso = Barra;
      TemEcraFiltro = false;
      frMapa->hide();
      // The listing's own AutoVer of 1 is enough alone. The caller's AutoVer counts only while
      // AutoVerDisable is 0: with AutoVer() 0, AutoVerDisable 1 and the caller's flag set,
      // jaExecutar is False and the parameters decide.
      const bool jaExecutar = m_lista.AutoVer() == 1 || (m_lista.AutoVerDisable() == 0 && AutoVer);
      if (jaExecutar) {
        // The screen is prepared although nobody will see it, because ListarDados builds its SQL
        // from frFiltro and from the command with its placeholders replaced.
        PrepararEcraFiltro();
        TimerAuto->start();
      } else if (PrepararEcraFiltro() > 0) {
        // Form_KeyDown reads this flag too: while it is False, F12 does not lead back from the
        // grid.
        TemEcraFiltro = true;
        frMapa->show();
        BotaoTBar(QStringLiteral("ANTERIOR"))->setVisible(true);
      } else {
        TimerAuto->start();
      }
    }
  } catch (const std::exception& e) {
    // A listing whose tags or parameters cannot be read cannot run.
    carregada = false;
    TimerAuto->stop();
    m_ocupado(false);
    ErrosExecucao::Mostrar(ErrosExecucao::FalhaCarregar, e);
  }
  // Nothing can be run, so the parameter screen appears with its run button off. That also stops
  // F12 and the toolbar's LISTAR, because Botao_Click asks the button first. Closing stays
  // possible.
  if (!carregada) {
    frMapa->show();
    MudarModo(0);
    Botao[0]->setEnabled(false);
    Botao[1]->setEnabled(true);
  }
  m_ocupado(false);
}

void frm06VerListagem::InicializarEcra() {
  ConfigurarBarraBotoes(TBar);
  ConfigurarBarraBotoes(TbarPar);
  // Only buttons still without a picture at this point get the theme's one. The combo's widget
  // action is left out, as it draws no picture.
  for (QToolBar* barra : {TBar, TbarPar})
    for (QAction* a : barra->actions())
      if (a->icon().isNull() && !qobject_cast<QWidgetAction*>(a)) a->setIcon(qx::desktop::ThemeIcon(IconeTema(qx::desktop::ButtonKey(a))));
  QX2004RotinasForms::ConfigurarIconesBotoes(this, BTBar);
  Visualizador->arv->setToolbarVisible(false);
  Visualizador->AguardarPaginas();
  MudarModo(0);
}

bool frm06VerListagem::CarregarListagem() {
  try {
    // The design goes into GridLista, which is not the grid on the screen, and LoadDadosListagem
    // reads the listing's data from there. When that fails or answers False, the titles and the
    // card stay as Form_Load set them.
    GridLista.setLayoutString(ListagemLayout);
    m_lista.setNumero(NumeroListagem);
    if (!m_lista.LoadDadosListagem(GridLista)) return false;
  } catch (const std::exception& e) {
    // A design that cannot be read: the window keeps its unidentified listing.
    ErrosExecucao::Registar(e);
    return false;
  }
  QString titulo;
  bool resultado = false;
  // Only a number from 1 up counts as a loaded listing. With 0 the command is not taken over and
  // the answer stays False, which turns the run button off in Form_Load.
  if (m_lista.Numero() >= 1) {
    titulo = m_lista.Titulo();
    CarregarImagensListagem();
    LisNum->setText(QString::number(m_lista.Numero()));
    LisVer->setText(m_lista.Versao());
    LisData->setText(m_lista.DATA().isValid() ? QLocale().toString(m_lista.DATA(), qx::vb::ShortDateMask()) : QString());
    ComandoSQL = m_lista.cmdSQL();
    resultado = true;
  }
  btAbout->setToolTip(m_lista.AutorCopyright());
  setWindowTitle(titulo);
  lblTitulo[0]->setText(titulo);
  lblTitulo[1]->setText(titulo);
  return resultado;
}

void frm06VerListagem::CarregarImagensListagem() {
  // Icon and picture have separate try blocks, so one that cannot be read costs neither the other
  // nor the load of the listing. Each is a format style of the design, found under a fixed name.
  try {
    if (m_lista.TemIcon()) {
      if (const auto* s = GridLista.FormatStyles().Find(QStringLiteral("ICON")); s && !s->Picture().IsEmpty())
        setWindowIcon(QIcon(QPixmap::fromImage(s->Picture().ToImage())));
    }
  } catch (...) {
  }
  try {
    if (m_lista.TemImagem()) {
      if (const auto* s = GridLista.FormatStyles().Find(QStringLiteral("IMAGEM")); s && !s->Picture().IsEmpty()) {
        // The theme's picture is centred; the listing's own starts at the top left corner, set
        // before AjustarImagem gets the label and the frame behind it.
        ImgLis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        ImgLis->setPixmap(QPixmap::fromImage(s->Picture().ToImage()));
        m_imagemListagem = true;
        QX2004RotinasBase::AjustarImagem(lblFundoImg, ImgLis);
      }
    }
  } catch (...) {
  }
}

// Makes the command ready for its runs and builds the parameter area from it. The replaced text
// overwrites ComandoSQL, so the tags, the parameters and each later run start from the same
// command. A result above 0 makes Form_Load show the screen, unless the listing runs by itself.
int frm06VerListagem::PrepararEcraFiltro() {
  // The caller's words reach the processor before the configuration placeholders are replaced.
  m_fazSQL->ListaParametros = Parametros;
  ComandoSQL = m_fazSQL->SubstituirConfiguracoes(ComandoSQL);
  if (!m_isolada) {
    Etiquetas.Ler(ComandoSQL, *BTBar, Principal::DataHoje, Principal::Configuracao.PeriodoDias());
    GridEX1->Layout().setRowHeaders(Etiquetas.Linhas);
  }
  return frFiltro->Construir(ComandoSQL, *m_fazSQL, Parametros.get());
}

// ------------------------------------------------------------------------------- the run

void frm06VerListagem::ListarDados() {
  // The button is off from here until the run has succeeded or failed. As Botao_Click asks it
  // first, a second F12 or LISTAR in between starts nothing.
  Botao[0]->setEnabled(false);
  try {
    QString resumo;
    QString sql = frFiltro->ConstruirSQL(ComandoSQL, resumo, *m_fazSQL);
    m_ocupado(true);
    // The order counts: the processor works through the text on the connection before
    // RetiraComandosSQL takes the commands out of it, and what is left goes to the grid.
    // SQLExecutar and the alias map are both made from that same cleaned text, so that they agree.
    m_fazSQL->ProcessarComandos(sql, *AdoCn);
    sql = m_fazSQL->RetiraComandosSQL(sql);
    GrelhaResultado::LimparComandoSQL(sql);
    m_resultado->SQLExecutar = sql;
    m_resultado->ConstruirAlias(sql);
    m_ocupado(false);
  } catch (const std::exception& e) {
    // The parameter screen stays, ready for a corrected value.
    m_ocupado(false);
    ErrosExecucao::Mostrar(ErrosExecucao::FalhaConstruir, e);
    Botao[0]->setEnabled(true);
    return;
  }
  if (m_isolada) BTBar->SetCurrentGroup(QStringLiteral("GRELHA"));
  // The window changes to the grid first, and the event loop sets it up 300 ms later. Another run
  // within that time restarts the timer, so there is one set-up, for the last statement.
  Timer1->start();
  MudarModo(1);
  Botao[0]->setEnabled(true);
}

void frm06VerListagem::Timer1_Timer() {
  Timer1->stop();
  try {
    // A new controller for the new run; clearing the combo's choice loads no view.
    m_limpandoVistas = true;
    cbViews->setBoundText(QString());
    m_limpandoVistas = false;
    // The helper has to let go of the old controller before the next line destroys it, or it would
    // be left with a dangling pointer.
    m_resultado->Vista = nullptr;
    m_vista = std::make_unique<cls2004ViewGrelha>();
    // The listing's number and the use 1 go to the controller here and to frm2004Layout in the
    // LAYOUT command; the two places must keep giving the same pair. Grid, combo and connection
    // are handed over before OpenLayoutForm starts work.
    m_vista->setIdForm(NumeroListagem);
    m_vista->setUso(1);
    m_vista->setgrelha(GridEX1);
    m_vista->setCombo(cbViews);
    m_vista->setAdoCn(AdoCn.get());
    m_resultado->Vista = m_vista.get();
    m_resultado->Titulo = m_lista.Titulo();
    m_resultado->Referente = m_lista.Referente();
    // With saved views, selecting the first one sets the grid up (cbViews_Change).
    if (!m_vista->OpenLayoutForm()) InicializaGrelha(true);
    // An exception above leaves both frames as they were, which is disabled on a first run.
    // setFocus has to come after this, because a child of a disabled frame cannot take the focus.
    FrDados->setEnabled(true);
    FrBTBar->setEnabled(true);
    GridEX1->setFocus();
    GridEX1->MoveFirst();
  } catch (const std::exception& e) {
    // The flag may still be on when clearing the combo failed. Left on, it would make
    // cbViews_Change ignore each later choice.
    m_limpandoVistas = false;
    ErrosExecucao::Mostrar(kFalhaInicializar, e);
  }
}

void frm06VerListagem::cbViews_Change() {
  // Two kinds of change load nothing: the combo being cleared by Timer1_Timer, and a change before
  // the first run, when there is no controller yet.
  if (m_limpandoVistas || !m_vista) return;
  m_vista->SetLayout(QVariant(qx::vb::Val(cbViews->BoundText())));
  // The grid is set up again only when the controller reports an active view after SetLayout;
  // otherwise the rows stay as they are.
  if (m_vista->Activa()) InicializaGrelha(true);
}

bool frm06VerListagem::InicializaGrelha(bool bInicial) { return m_resultado->InicializaGrelha(bInicial); }

void frm06VerListagem::ListarAuto() {
  TimerAuto->stop();
  frMapa->hide();
  // The bar lies over the preview toolbar for the rest of the window's life.
  QToolBar* barra = Visualizador->Toolbar1;
  Barra->setParent(barra);
  Barra->setGeometry(0, 0, width(), barra->height());
  Barra->show();
  Barra->raise();
  // Takes the same way as a press of the button, so a disabled run button stops the automatic run
  // too.
  Botao_Click(0);
}

// ------------------------------------------------------------------------------- modes and commands

void frm06VerListagem::MudarModo(int modo) {
  // Changes between three screens: 0 is the parameter screen, 1 the grid and 2 the preview.
  // Form_KeyDown goes by m_modo, so a screen shown without this method would get the keys of
  // another one.
  m_modo = modo;
  TbarPar->setVisible(modo == 0);
  frVer->setVisible(modo == 0);
  TBar->setVisible(modo == 1);
  FrDados->setVisible(modo == 1);
  FrBTBar->setVisible(modo == 1);
  Visualizador->setVisible(modo == 2);
  // Mode 2 is left out because MostrarMapa has just set the busy pointer, which has to last until
  // the viewer's pages are complete. Leaving the preview earlier takes it back here.
  if (modo != 2) m_ocupado(false);
  AjustarMolduras();
}

void frm06VerListagem::Botao_Click(int index) {
  if (index == 0) {
    // The test is needed because F12, the toolbar and ListarAuto come here without the button,
    // whose disabled state would not hold them back.
    if (Botao[0]->isEnabled()) ListarDados();
  } else {
    Fechar();
  }
}

void frm06VerListagem::TbarPar_ButtonClick(const QString& chave) {
  if (chave == QLatin1String("LISTAR")) Botao_Click(0);
  else if (chave == QLatin1String("SAIR")) Botao_Click(1);
  else if (chave == QLatin1String("HELP")) MostrarAjuda(this, ContextoAjuda);
}

void frm06VerListagem::TBar_ButtonClick(const QString& chave) {
  qx::grid::GridControl* g = GridEX1;
  if (chave == QLatin1String("MOVETOP")) g->MoveFirst();
  else if (chave == QLatin1String("MOVEPREV")) g->MovePrevious();
  else if (chave == QLatin1String("MOVENEXT")) g->MoveNext();
  else if (chave == QLatin1String("MOVEBOTTOM")) g->MoveLast();
  else if (chave == QLatin1String("REFRESCAR")) InicializaGrelha(false);
  else if (chave == QLatin1String("AGRUPAR")) {
    BotaoTBar(chave)->setChecked(FerramentasGrelha::AlternarGrupos(g));
  } else if (chave == QLatin1String("ORDENAR")) {
    FerramentasGrelha::Ordenar(OwnerOrMainWindow(this), g);
  } else if (chave == QLatin1String("COLUNAS")) {
    frm2004VerColunas d(OwnerOrMainWindow(this));
    // The dialog works on the grid's own columns through a pointer. exec returns only when the
    // dialog has closed, so the pointer is good for as long as it is used.
    d.grid = &g->Columns();
    d.Obj = g;
    if (!m_isolada) d.SqlOFF = Etiquetas.SqlOFF;
    d.exec();
  } else if (chave == QLatin1String("PROCURAR")) {
    FerramentasGrelha::Procurar(OwnerOrMainWindow(this), g);
  } else if (chave == QLatin1String("FILTRAR")) {
    if (FerramentasGrelha::Filtrar(OwnerOrMainWindow(this), g) && m_vista) {
      // The new filter is so far only in the grid's layout. It has to reach the controller before
      // the set-up, which joins the view's filter to the statement; otherwise the rows would be
      // read again with the old one.
      m_vista->setStringLayout(g->LayoutString());
      InicializaGrelha(false);
    }
  } else if (chave == QLatin1String("LAYOUT")) {
    // The views are saved in the database of the window's rows.
    if (AdoCn) Principal::StrLigacaoGrelha = AdoCn->ConnectionString();
    frm2004Layout d(OwnerOrMainWindow(this));
    d.setmyIdForm(NumeroListagem);
    d.setUso(1);
    d.myGrelha = g;
    d.myObj = cbViews;
    d.exec();
  } else if (chave == QLatin1String("PREVIEW")) ImprimirGrelha(false);
  else if (chave == QLatin1String("IMPRIMIR")) ImprimirGrelha(true);
  else if (chave == QLatin1String("ANTERIOR")) MudarModo(0);
  else if (chave == QLatin1String("EXPCSV")) ExportarCSV();
  else if (chave == QLatin1String("ABOUT")) MostrarSobre();
  else if (chave == QLatin1String("SAIR")) Fechar();
}

void frm06VerListagem::BTBar_ItemClick(const QString&, const QString& item) {
  qx::grid::GridControl* g = GridEX1;
  if (item == QLatin1String("GRUPO")) {
    frm2004Agrupar d(OwnerOrMainWindow(this));
    d.grid = &g->Columns();
    d.myGroup = &g->Groups();
    d.exec();
    if (d.ok) {
      // Grupos other than 0 leaves the groups closed and 0 opens them. A dialog left without ok
      // changes neither.
      if (d.Grupos != 0) g->CollapseAll();
      else g->ExpandAll();
    }
  } else if (item == QLatin1String("ABRIR")) {
    g->ExpandAll();
  } else if (item == QLatin1String("FECHAR")) {
    g->CollapseAll();
  } else if (item == QLatin1String("VISUALIZAR")) {
    ImprimirGrelha(false);
  } else if (item == QLatin1String("IMPRIMIR")) {
    ImprimirGrelha(true);
  }
  // PREVER, DOCUMENTO, DATA, IMPVER and EMAIL: the program's empty command.
}

// ------------------------------------------------------------------------------- the grid report

void frm06VerListagem::ImprimirGrelha(bool imprimir) {
  try {
    // Raised inside the try block, so that a grid without a record set is reported with the same
    // message as a report that fails.
    if (!m_resultado->Recordset()) qx::vb::Raise(qx::vb::ErrInvalidCall, QStringLiteral("A grelha não tem registos."));
    // The report reads the grid's rows again, with the view's filter or the period, from this
    // window's database whatever the current connection string is.
    Principal::SQLImpressaoGrelha = m_resultado->SQLAberto();
    qx::grid::CarrierLayout().setLayoutString(GridEX1->LayoutString());
    Principal::StrLigacaoGrelha = AdoCn->ConnectionString();
    auto mapa = std::make_shared<ar2004Mapas>();
    if (imprimir) {
      // The hook may be empty, and calling an empty std::function throws.
      if (AntesImprimir()) AntesImprimir()(*mapa);
      mapa->PrintReport(false, this);
    } else {
      MostrarMapa(mapa);
      MudarModo(2);
    }
  } catch (const std::exception& e) {
    m_ocupado(false);
    ErrosExecucao::Mostrar(kFalhaMapa, e);
  }
}

void frm06VerListagem::MostrarMapa(const std::shared_ptr<ar2004Mapas>& mapa) {
  // The share kept in m_mapa holds the report alive after this call, while the viewer shows it.
  // The next preview replaces it.
  m_mapa = mapa;
  m_ocupado(true);
  Visualizador->AguardarPaginas();
  Visualizador->MostrarRelatorio(mapa);
  setWindowTitle(mapa->Caption());
}

void frm06VerListagem::ExportarMapa(const QString& tipo) {
  frm07Export janela(OwnerOrMainWindow(nullptr));
  janela.Folhas = Visualizador->arv;
  try {
    // Val gives 0 for a text that does not begin with a number. A number beyond the range of CLng
    // raises an error, which the handler turns into 0 as well.
    janela.PagActual = qx::vb::CLng(qx::vb::Val(Visualizador->NumPag->text()));
  } catch (...) {
    janela.PagActual = 0;
  }
  janela.TipoExport = tipo;
  janela.exec();
}

void frm06VerListagem::ImprimirMapa() { Visualizador->Imprimir(true); }

void frm06VerListagem::MostrarSobre() {
  // The isolated window has its about button disabled and no ABOUT on the toolbar; this keeps
  // other callers out too.
  if (m_isolada) return;
  frm2004ListaSobre sobre(OwnerOrMainWindow(nullptr));
  sobre.Info1 = QStringLiteral("Nº ") + LisNum->text();
  sobre.Info2 = LisData->text();
  sobre.Info3 = QStringLiteral("v.") + LisVer->text();
  sobre.myGrid = &GridLista;
  sobre.myLista = &m_lista;
  sobre.exec();
}

void frm06VerListagem::ExportarCSV() {
  if (m_isolada) return;
  frmExportCSV janela(OwnerOrMainWindow(nullptr));
  janela.GridDados = GridEX1;
  janela.exec();
}

// ------------------------------------------------------------------------------- layout, keys, unload

QWidget* frm06VerListagem::Moldura() {
  // In an MDI area the visible frame is the subwindow around this widget, so moving, maximising
  // and closing have to go to that. Elsewhere the window is its own frame.
  if (auto* m = qobject_cast<QMdiSubWindow*>(parentWidget())) return m;
  return this;
}

// Closing the frame closes the widget inside it, so both cases pass through closeEvent and
// Form_Unload.
void frm06VerListagem::Fechar() { Moldura()->close(); }

void frm06VerListagem::AjustarJanela() {
  QWidget* moldura = Moldura();
  QWidget* area = moldura->parentWidget();
  // A free-standing frame is measured against the main window, not against its own parent.
  if (!area || moldura->isWindow()) area = MainWindow() ? MainWindow()->Window() : Principal::JanelaPrincipal;
  if (area && area != moldura) {
    // Turned into twips to match myWidth and myHeight: an area of 1280 by 800 pixels gives 19200
    // by 12000.
    const int larguraArea = area->width() * kTwips, alturaArea = area->height() * kTwips;
    // Reaching the area in one direction is enough to maximise: an area 720 pixels wide has 10800
    // twips, less than the 11000 wanted.
    if (myWidth >= larguraArea || myHeight >= alturaArea) {
      moldura->showMaximized();
    } else {
      if (moldura->isMaximized()) moldura->showNormal();
      // Frame size less widget size is the room that title bar and borders take. Adding it gives
      // the widget itself, and not the frame, the wanted 733 by 480 pixels.
      moldura->resize(moldura->size() - size() + QSize(Px(myWidth), Px(myHeight)));
      // In an area of 19200 by 12000 twips the corner comes to 4100 and 2400 twips, pixel (273,
      // 160). That point is relative to the area, while a top-level frame is placed on the screen,
      // hence the mapping that follows.
      QPoint p(Px((larguraArea - myWidth) / 2), Px((alturaArea - myHeight) / 2));
      if (moldura->isWindow()) p = area->mapToGlobal(p);
      moldura->move(p);
    }
  }
  M2013ConfigurarEcra::ConfigurarEcraVer(this);
}

void frm06VerListagem::AjustarMolduras() {
  // The parts keep their places while the frame is minimised, as its size then says nothing about
  // the room they will have.
  if (Moldura()->isMinimized()) return;
  const int w = width(), h = height();
  try {
    // The two toolbars share one strip and are shown in different modes. Both get the height of
    // the taller one, so the parts below do not jump when the mode changes.
    const int barra = qMax(TBar->sizeHint().height(), TbarPar->sizeHint().height());
    TBar->setGeometry(0, 0, w, barra);
    TbarPar->setGeometry(0, 0, w, barra);
    Visualizador->setGeometry(0, 0, w, h);
    // The frame starts 4 pixels (60 twips) above the strip's lower edge and is 4 pixels taller, so
    // that it still ends at h. With h 480 and barra 28 it starts at 24 and is 456 high.
    frVer->setGeometry(0, barra - Px(60), w, h - barra + Px(60));
    // Centred, but never left of or above the frame's corner: in a frame 600 pixels wide the
    // 651-pixel panel would start at -25, so it stays at 0 and is cut on the right.
    frMapa->move(qMax(0, (frVer->width() - frMapa->width()) / 2), qMax(0, (frVer->height() - frMapa->height()) / 2));
    lblVer->setGeometry(Px(90), Px(90), frVer->width() - Px(180), frVer->height() - Px(180));
    // After ListarAuto the bar belongs to the preview toolbar and has to follow its width. Before
    // that it keeps its fixed place in frMapa.
    if (Barra->parentWidget() == Visualizador->Toolbar1) Barra->setGeometry(0, 0, w, Visualizador->Toolbar1->height());
  } catch (...) {
  }
}

void frm06VerListagem::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  M2013ConfigurarEcra::ConfigurarEcraVer(this);
  AjustarMolduras();
}

// True keeps the key from the focused control, False lets the control have it too. Esc, F12 and F5
// are handled in each mode, the other keys only in the preview.
bool frm06VerListagem::Form_KeyDown(int tecla, Qt::KeyboardModifiers mods) {
  switch (tecla) {
    case Qt::Key_Escape:
      Fechar();
      return true;
    case Qt::Key_F12:
      // F12 moves between the screens: it runs the listing from the parameters, goes back to them
      // from the grid when the listing has any, and returns from the preview to the grid. The key
      // is consumed even when nothing happens.
      if (m_modo == 0) Botao_Click(0);
      else if (m_modo == 1 && TemEcraFiltro) MudarModo(0);
      else if (m_modo == 2) MudarModo(1);
      return true;
    case Qt::Key_F5:
      if (m_modo == 2) {
        ImprimirMapa();
        return true;
      }
      // The grid is filled again once it has rows; the focused control receives the key too.
      if (m_vista) InicializaGrelha(false);
      return false;
    default:
      break;
  }
  // The keys below belong to the preview; in the other modes they are left to the focused control.
  if (m_modo != 2) return false;
  switch (tecla) {
    case Qt::Key_F1:
      MostrarAjuda(this, ContextoAjuda);
      return true;
    case Qt::Key_F3:
      Visualizador->AlternarConteudos();
      return true;
    case Qt::Key_F4:
      return TeclasJanela::AlternarMaximizado(Moldura(), mods);
    default:
      return Visualizador->TeclaVisualizador(tecla);
  }
}

bool frm06VerListagem::eventFilter(QObject* watched, QEvent* event) {
  // Made anew for each event, so it carries no state from one key to the next. Help on focus and
  // Enter on push buttons keep their defaults, both True.
  TeclasJanela::Filtro filtro;
  // In the grid Enter ends the cell's edit, and Esc cancels an edit (closing the window when there
  // is none).
  filtro.GuardaEnter = filtro.GuardaEsc = [this](QWidget* w) { return w == GridEX1 || GridEX1->isAncestorOf(w); };
  filtro.KeyDown = [this](int tecla, Qt::KeyboardModifiers mods) { return Form_KeyDown(tecla, mods); };
  const std::optional<bool> r = TeclasJanela::Filtrar(this, watched, event, filtro);
  // Tests whether there is an answer, not what it says: False is a decision too and must not go on
  // to the base class.
  return r ? *r : QWidget::eventFilter(watched, event);
}

void frm06VerListagem::closeEvent(QCloseEvent* event) {
  // The window's resources are given back before the close goes on; the destructor that follows
  // finds the work done.
  Form_Unload();
  QWidget::closeEvent(event);
}

void frm06VerListagem::Form_Unload() {
  // The work is done once, whichever comes first of a failed load, the close and the destructor. A
  // window that never loaded was never counted, so it must not take 1 off the main window's tag.
  if (m_descarregada || !m_carregada) return;
  m_descarregada = true;
  // The timers stop before anything is released, or one still waiting could start a run or a
  // set-up without a connection.
  Timer1->stop();
  TimerAuto->stop();
  try {
    if (MainWindowServices* principal = MainWindow()) {
      principal->setTag(QString::number(qx::vb::CLng(qx::vb::Val(principal->Tag())) - 1));
      principal->LibertarBarra(this);
    }
  } catch (...) {
  }
  // Compared first, because a listing window opened later may have put its own bar there.
  if (Principal::BarraProgresso == Barra) Principal::BarraProgresso = nullptr;
  // The temporary tables of the runs stay in the database.
  m_resultado->Vista = nullptr;
  // The record set goes before its connection is closed. The null processor in the next call means
  // that DropTables is not reached, and m_ligacaoPropria decides whether the connection is closed.
  m_resultado->Libertar();
  RecursosExecucao::Libertar(nullptr, AdoCn, m_ligacaoPropria);
}
