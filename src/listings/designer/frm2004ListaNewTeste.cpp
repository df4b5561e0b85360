/*
 * Drives one dialog between two stacked screens: the filter panel with its toolbar, and the
 * viewer. Form_Load reads the design into GridEX1 and m_lista and takes ComandoSQL from there; a
 * run turns it into SQLConstruido and ResumoParametros, which PrepararRelatorio hands to a fresh
 * report. A preview ends in two steps: RunReport gives the report to the viewer, and Carregado
 * swaps the screens once the viewer signals its pages. Printing goes straight from the filter
 * screen. The reports share m_fazComandos, whose resources Form_Unload releases once, when the
 * window closes or is destroyed.
 */
#include "listings/designer/frm2004ListaNewTeste.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <cmath>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/QX2004RotinasBase_Ecra.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "exportmail/TiposExportacao.h"
#include "listings/report/ar2004ListaNewCfg.h"
#include "listings/run/EcraParametros.h"
#include "listings/run/EcraVisualizador.h"
#include "listings/run/EventosRelatorio.h"
#include "listings/run/MedidasJanela.h"
#include "listings/run/RecursosExecucao.h"
#include "listings/run/TeclasJanela.h"
#include "listings/run/ErrosExecucao.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/db/Connection.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/ToolbarButtons.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/vb/DateTime.h"

using namespace QX2004RotinasBase;
using namespace MedidasJanela;

namespace {

const QString kFalhaExportar = QStringLiteral("FALHA AO EXPORTAR FICHEIRO");

// The panel's parts, in twips: the title frame, the parameter area under it, the bottom row.
constexpr int kEsquerda = 120, kTopoTitulo = 150, kLargura = 7725;
constexpr int kAlturaTitulo = 900;
// The parameter area starts 90 twips above the bottom of the title frame, at 150 + 900 - 90 = 960,
// so the two overlap slightly.
constexpr int kTopoFiltro = kTopoTitulo + kAlturaTitulo - 90;

QLabel* Rotulo(QWidget* pai, const QString& texto, const QRect& onde) {
  auto* l = new QLabel(texto, pai);
  l->setGeometry(onde);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

} // namespace

// The hook is a function-local static, so one hook serves the whole program and outlives each
// window. It comes back by reference so that a caller can assign it; it starts empty, and
// Botao_Click tests it before calling.
std::function<void(ar2004ListaNewCfg&)>& frm2004ListaNewTeste::AntesImprimir() {
  static std::function<void(ar2004ListaNewCfg&)> gancho;
  return gancho;
}

frm2004ListaNewTeste::Opcoes frm2004ListaNewTeste::OpcoesListagem() {
  Opcoes o;
  o.Nome = QStringLiteral("frm2004ListaNewTeste");
  o.Titulo = QStringLiteral("Pré-Visualização de Mapas v2");
  o.Visualizador = EcraVisualizador::OpcoesTeste();
  o.NovoRelatorio = [] { return std::make_shared<ar2004ListaNewCfg>(); };
  return o;
}

// Delegates to the protected constructor, which a derived window calls with Opcoes of its own.
frm2004ListaNewTeste::frm2004ListaNewTeste(QWidget* parent) : frm2004ListaNewTeste(OpcoesListagem(), parent) {}

frm2004ListaNewTeste::frm2004ListaNewTeste(const Opcoes& opcoes, QWidget* parent) : QDialog(parent), m_opcoes(opcoes) {
  setObjectName(m_opcoes.Nome);
  setWindowTitle(m_opcoes.Titulo);
  setModal(true);
  TeclasJanela::Activada(this);
  // Each row of the panel is placed from the one above, so a different AlturaFiltro moves
  // everything below it. With the default 3795 the bar is at 960 + 3795 + 60 = 4815, the dates at
  // 5010, the buttons at 5430, and the panel is 5430 + 645 + 120 = 6195 twips high.
  const int alturaFiltro = m_opcoes.AlturaFiltro;
  const int topoBarra = kTopoFiltro + alturaFiltro + 60;
  const int topoDatas = topoBarra + 195;
  const int topoBotoes = topoDatas + 420;
  const int alturaMapa = topoBotoes + 645 + 120;

  // The viewer screen, under everything else.
  Visualizador = new EcraVisualizador(m_opcoes.Visualizador, this);
  Visualizador->hide();
  connect(Visualizador, &EcraVisualizador::Comando, this, &frm2004ListaNewTeste::ComandoVisualizador);
  connect(Visualizador, &EcraVisualizador::Exportar, this, &frm2004ListaNewTeste::Exportar);
  // The change to the viewer screen hangs on this signal and not on the return of RunReport.
  connect(Visualizador, &EcraVisualizador::PaginasCompletas, this, &frm2004ListaNewTeste::Carregado);

  // The filter screen's toolbar.
  TBar = new QToolBar(this);
  TBar->setObjectName(QStringLiteral("TBar"));
  TBar->setIconSize(QSize(22, 22));
  const QList<std::tuple<QString, QString, QString>> botoes{
      {"VISUALIZAR", "Pré-Visualizar Impressão", "document-print-preview"},
      {"IMPRIMIR", "Imprimir", "document-print"},
      {"HELP", "Ajuda", "help-browser"},
      {"SAIR", "Fechar", "application-exit"}};
  for (const auto& [chave, dica, icone] : botoes) {
    QAction* a = TBar->addAction(qx::desktop::ThemeIcon(icone), QString());
    // Where the icon theme lacks the picture, the key itself is shown, so the button never comes
    // up blank.
    if (a->icon().isNull()) a->setText(chave);
    a->setToolTip(dica);
    // Form_Load reads the key back from the action to find the commands it has to switch off.
    qx::desktop::SetButtonKey(a, chave);
    // The key is captured by a copy with its own name, because a structured binding cannot be
    // captured directly before C++20.
    connect(a, &QAction::triggered, this, [this, chave = chave] { TBar_ButtonClick(chave); });
  }

  // The filter screen: the panel centred in its frame.
  frVer = new QFrame(this);
  frVer->setObjectName(QStringLiteral("frVer"));
  frMapa = new QFrame(frVer);
  frMapa->setObjectName(QStringLiteral("frMapa"));
  frMapa->setFrameShape(QFrame::StyledPanel);
  frMapa->resize(Px(kLargura + 2 * kEsquerda), Px(alturaMapa));

  // The title frame: the title strip, then number, version and date.
  FrTitulo = new QFrame(frMapa);
  FrTitulo->setObjectName(QStringLiteral("FrTitulo"));
  FrTitulo->setGeometry(Twips(kEsquerda, kTopoTitulo, kLargura, kAlturaTitulo));
  // Disabling the frame disables the number, version and date inside it: they are shown, not
  // edited.
  FrTitulo->setEnabled(false);
  lblTitulo = new QLabel(FrTitulo);
  lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
  lblTitulo->setGeometry(Twips(0, 0, kLargura, 465));
  lblTitulo->setAlignment(Qt::AlignCenter);
  lblTitulo->setAutoFillBackground(true);
  QPalette barra = lblTitulo->palette();
  // The title strip is a child of the disabled frame. Its colours are taken from the Active group,
  // so that it keeps the look of an active caption instead of turning grey.
  barra.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
  barra.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::HighlightedText));
  barra.setColor(QPalette::Disabled, QPalette::WindowText, palette().color(QPalette::Active, QPalette::HighlightedText));
  lblTitulo->setPalette(barra);
  QFont negrito = lblTitulo->font();
  negrito.setBold(true);
  negrito.setPointSize(negrito.pointSize() + 2);
  lblTitulo->setFont(negrito);
  Rotulo(FrTitulo, QStringLiteral(" Listagem Nº "), Twips(0, 525, 1215, 315));
  LisNum = new QLineEdit(FrTitulo);
  LisNum->setObjectName(QStringLiteral("LisNum"));
  LisNum->setGeometry(Twips(1230, 525, 915, 315));
  LisNum->setAlignment(Qt::AlignRight);
  Rotulo(FrTitulo, QStringLiteral(" Versão : "), Twips(2220, 525, 915, 315));
  LisVer = new QLineEdit(FrTitulo);
  LisVer->setObjectName(QStringLiteral("LisVer"));
  LisVer->setGeometry(Twips(3150, 525, 1515, 315));
  Rotulo(FrTitulo, QStringLiteral("de"), Twips(4680, 525, 435, 315));
  LisData = new QDateEdit(FrTitulo);
  LisData->setObjectName(QStringLiteral("LisData"));
  LisData->setDisplayFormat(qx::vb::ShortDateMask());
  LisData->setButtonSymbols(QAbstractSpinBox::NoButtons);
  LisData->setGeometry(Twips(5190, 525, 1500, 315));

  // The parameter area.
  EcraParametros::Opcoes parametros;
  parametros.TopoPrimeiraLinha = 330;
  parametros.LarguraEtiqueta = 2265;
  parametros.Largura = kLargura;
  parametros.Altura = alturaFiltro;
  parametros.ValoresComoEscritos = true;
  parametros.ContinuarAposFalha = m_opcoes.ContinuarAposFalha;
  // The area is created without a position; InicializarEcra moves it under the title frame during
  // the load.
  frFiltro = new EcraParametros(parametros, frMapa);
  frFiltro->setObjectName(QStringLiteral("frFiltro"));

  // The progress bar, the issue date, the time-out and the buttons.
  Barra = new QProgressBar(frMapa);
  Barra->setObjectName(QStringLiteral("Barra"));
  Barra->setGeometry(Twips(kEsquerda, topoBarra, kLargura, 135));
  Barra->setTextVisible(false);
  // Hidden until a report is built; PrepararRelatorio connects the report's events to it.
  Barra->hide();
  Rotulo(frMapa, QStringLiteral(" Emissão : "), Twips(kEsquerda, topoDatas, 1020, 315));
  DtEmi = new QDateEdit(frMapa);
  DtEmi->setObjectName(QStringLiteral("DtEmi"));
  DtEmi->setCalendarPopup(true);
  DtEmi->setDisplayFormat(qx::vb::ShortDateMask());
  DtEmi->setGeometry(Twips(kEsquerda + 1035, topoDatas, 1395, 315));
  Rotulo(frMapa, QStringLiteral(" T.Ligação : "), Twips(kEsquerda + 3900, topoDatas, 1245, 315));
  TmpCn = new QSpinBox(frMapa);
  TmpCn->setObjectName(QStringLiteral("TmpCn"));
  TmpCn->setRange(0, 999999);
  TmpCn->setButtonSymbols(QAbstractSpinBox::NoButtons);
  TmpCn->setAlignment(Qt::AlignRight);
  TmpCn->setGeometry(Twips(kEsquerda + 5160, topoDatas, 795, 315));
  auto* unidade = new QLabel(QStringLiteral(" Seg."), frMapa);
  unidade->setGeometry(Twips(kEsquerda + 5970, topoDatas, 540, 315));
  const QString textos[3] = {QStringLiteral("&Visualizar (F12)"), QStringLiteral("&Imprimir"), QStringLiteral("&Fechar")};
  const QString icones[3] = {QStringLiteral("document-print-preview"), QStringLiteral("document-print"),
                             QStringLiteral("application-exit")};
  for (int i = 0; i < 3; ++i) {
    Botao[i] = new QPushButton(qx::desktop::ThemeIcon(icones[i]), textos[i], frMapa);
    Botao[i]->setObjectName(QStringLiteral("Botao%1").arg(i));
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a parameter
    // field would then press one of these.
    Botao[i]->setAutoDefault(false);
    // The step of 2595 leaves 60 twips between buttons 2535 wide; the third ends at 5190 + 2535 =
    // 7725, exactly the panel's inner width.
    Botao[i]->setGeometry(Twips(kEsquerda + 2595 * i, topoBotoes, 2535, 645));
    // The index is the command that Botao_Click runs: 0 previews, 1 prints, 2 closes.
    connect(Botao[i], &QPushButton::clicked, this, [this, i] { Botao_Click(i); });
  }

  // The design's size, or wider where the viewer's toolbar would not fit whole.
  resize(qMax(Px(9615), Visualizador->Toolbar1->sizeHint().width() + 8), Px(7065));

  // The window sees every key before its controls.
  qApp->installEventFilter(this);
}

frm2004ListaNewTeste::~frm2004ListaNewTeste() {
  // The filter goes first, so that no event of the application reaches this object while it is
  // being taken apart. Form_Unload then covers a window that is destroyed without passing through
  // done().
  qApp->removeEventFilter(this);
  Form_Unload();
}

// ------------------------------------------------------------------------------- opening

void frm2004ListaNewTeste::showEvent(QShowEvent* event) {
  // Runs on every show, but Form_Load returns at once after the first. The load comes before the
  // base class handles the event, so the controls are filled when the window appears.
  Form_Load();
  QDialog::showEvent(event);
  AjustarJanela();
}

void frm2004ListaNewTeste::Form_Load() {
  if (m_carregada) return;
  // Set before the work starts, so a load that fails is not tried again on the next show, and
  // Form_Unload knows that there may be something to release.
  m_carregada = true;
  // 1. The filter screen's toolbar, the viewer hidden.
  Visualizador->hide();
  TBar->show();
  // 2. The time-out the command has.
  TmpCn->setValue(Principal::TempoComando);
  // 3. The viewer keeps no report loaded of its own accord.
  Visualizador->arv->setLoadOption(false);
  // 5. No pages yet.
  Visualizador->AguardarPaginas();
  frVer->show();
  // 6 to 8.
  bool carregada = false;
  // CarregarListagem reports an unreadable design itself and returns false. This catch takes what
  // escapes from it or from InicializarEcra, and both ways end in the invalid-listing branch.
  try {
    InicializarEcra();
    carregada = CarregarListagem();
  } catch (const std::exception& e) {
    ErrosExecucao::Mostrar(ErrosExecucao::FalhaCarregar, e);
    carregada = false;
  }
  if (carregada) {
    try {
      // Clears the area before PrepararEcraFiltro builds the parameters of this listing into it. A
      // failure in this block shows the error but leaves the commands enabled, since the listing
      // itself was loaded.
      frFiltro->Limpar();
      DtEmi->setDate(Principal::DataHoje);
      // The time-out kept by an earlier run is used, but never less than 30 seconds: a kept 0 or
      // 20 gives 30, a kept 120 stays 120.
      TmpCn->setValue(Principal::TempoListagens > 30 ? Principal::TempoListagens : 30);
      PrepararEcraFiltro();
    } catch (const std::exception& e) {
      ErrosExecucao::Mostrar(ErrosExecucao::FalhaCarregar, e);
    }
  } else {
    // With the command emptied, a run still allowed by ExecutarInvalida has no SQL text left over
    // from a partial load.
    ComandoSQL.clear();
    frFiltro->lblMsg->setText(QStringLiteral("LISTAGEM INVÁLIDA/NÃO RECONHECIDA"));
    frFiltro->lblMsg->show();
    // Nothing to run: the commands that would run it are off, "&Fechar" stays.
    for (QWidget* w : std::initializer_list<QWidget*>{DtEmi, TmpCn, Botao[0], Botao[1]}) w->setEnabled(false);
    for (QAction* a : TBar->actions()) {
      // The toolbar actions follow ExecutarInvalida, whereas the panel's buttons above are
      // switched off in either case. Form_KeyDown applies the same option to F12.
      const QString chave = qx::desktop::ButtonKey(a);
      if (chave == QLatin1String("VISUALIZAR") || chave == QLatin1String("IMPRIMIR"))
        a->setEnabled(m_opcoes.ExecutarInvalida);
    }
  }
}

void frm2004ListaNewTeste::InicializarEcra() {
  frFiltro->move(Px(kEsquerda), Px(kTopoFiltro));
  // Two separate SQL builders are kept: m_fazComandos goes to the reports and is what Form_Unload
  // releases, while m_fazFiltro serves the parameter area and carries the preset values.
  m_fazComandos = std::make_unique<cls2004ListaFazSQL>();
  // The temporary tables are named by the user's code.
  m_fazComandos->setUso(false);
  m_fazFiltro = std::make_unique<cls2004ListaFazSQL>();
  m_fazFiltro->ListaParametros = Parametros;
}

bool frm2004ListaNewTeste::CarregarListagem() {
  QString tituloDesenho;
  try {
    // The order matters: the design has to be in GridEX1 before its header string can be read or
    // m_lista can load from it. The design's title is fetched first because it is the caption to
    // fall back on when no valid listing number results.
    GridEX1.setLayoutString(ListagemLayout);
    tituloDesenho = GridEX1.PrinterProperties().HeaderString(2);
    m_lista.setNumero(NumeroListagem);
    m_lista.LoadDadosListagem(GridEX1);
  } catch (const std::exception& e) {
    // A design that cannot be read is a listing that cannot be loaded.
    ErrosExecucao::Mostrar(ErrosExecucao::FalhaCarregar, e);
    // Forces the branch for an invalid number below, whatever number had been set before the
    // failure. The title stays empty if the layout string itself was refused.
    m_lista.setNumero(0);
  }
  bool resultado = false;
  if (m_lista.Numero() < 1) {
    lblTitulo->setText(tituloDesenho);
  } else {
    LisNum->setText(QString::number(m_lista.Numero()));
    LisVer->setText(m_lista.Versao());
    // A listing without a valid date leaves the field as it was, as QDateEdit cannot show an empty
    // date.
    if (m_lista.DATA().isValid()) LisData->setDate(m_lista.DATA());
    ComandoSQL = m_lista.cmdSQL();
    lblTitulo->setText(m_lista.Titulo());
    resultado = true;
  }
  // Both outcomes put the title strip's text in the caption, replacing the one from Opcoes.
  setWindowTitle(lblTitulo->text());
  return resultado;
}

void frm2004ListaNewTeste::PrepararEcraFiltro() {
  // The result replaces ComandoSQL, so the parameter controls and the later call to ConstruirSQL
  // work from the same text. Building the area from the text before the substitution would let the
  // two differ.
  ComandoSQL = m_fazFiltro->SubstituirConfiguracoes(ComandoSQL);
  frFiltro->Construir(ComandoSQL, *m_fazFiltro, Parametros.get());
}

QString frm2004ListaNewTeste::ConstruirSQL(const QString& sql, QString& resumo) {
  // Returns the composed SQL and fills resumo with the summary of the parameters, which
  // Botao_Click keeps in ResumoParametros for the report.
  return frFiltro->ConstruirSQL(sql, resumo, *m_fazFiltro);
}

// ------------------------------------------------------------------------------- commands

void frm2004ListaNewTeste::Botao_Click(int index) {
  try {
    // Every button keeps the time-out and the issue date for the next runs of the program.
    Principal::TempoListagens = qint32(std::nearbyint(double(TmpCn->value())));
    DataEmissao(1, DtEmi->date());
    switch (index) {
      case 0:
        // The panel stays disabled through a successful preview until VoltarEcraFiltro enables it
        // again. Form_KeyDown tests the same state, so F12 and Escape neither start a second run
        // nor close the window while the pages are being built.
        frMapa->setEnabled(false);
        SQLConstruido = ConstruirSQL(ComandoSQL, ResumoParametros);
        // RunReport has already shown its error when it returns false; what remains is to give the
        // panel back to the user.
        if (!RunReport()) {
          frMapa->setEnabled(true);
          break;
        }
        Visualizador->EscolherEntradaZoom(0);
        Visualizador->EscolherEntradaZoom(9);
        break;
      case 1: {
        SQLConstruido = ConstruirSQL(ComandoSQL, ResumoParametros);
        // The local pointer keeps the report alive for the whole print, and m_mapa makes it
        // reachable through Mapa() meanwhile. The viewer takes no part, so the filter screen stays
        // in front.
        auto r = m_opcoes.NovoRelatorio();
        m_mapa = r;
        PrepararRelatorio(*r);
        if (AntesImprimir()) AntesImprimir()(*r);
        r->PrintReport(false, this);
        m_mapa.reset();
        break;
      }
      case 2:
        // close() on a visible dialog ends in reject() and so in done(), which is where the
        // temporary tables are released.
        close();
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    // A successful RunReport leaves the busy state on, so an exception thrown after it, while the
    // zoom is set, has to clear it here.
    m_ocupado(false);
    ErrosExecucao::Mostrar(ErrosExecucao::FalhaConstruir, e);
    // The filter screen stays usable: the user can correct a value and run again.
    frMapa->setEnabled(true);
  }
}

void frm2004ListaNewTeste::TBar_ButtonClick(const QString& chave) {
  // The toolbar shares the path of the panel's buttons, so a command started here also keeps the
  // time-out and the issue date.
  if (chave == QLatin1String("VISUALIZAR")) Botao_Click(0);
  else if (chave == QLatin1String("IMPRIMIR")) Botao_Click(1);
  else if (chave == QLatin1String("SAIR")) Botao_Click(2);
}

void frm2004ListaNewTeste::ComandoVisualizador(const QString& chave) {
  if (chave == QLatin1String("FILTRAR")) VoltarEcraFiltro();
  // Leaves at once: the time-out and the issue date are not kept.
  else if (chave == QLatin1String("SAIR")) close();
}

void frm2004ListaNewTeste::Exportar(const QString& tipo) {
  const TiposExportacao::Tipo* t = TiposExportacao::Procurar(tipo);
  // A kind that is not in the table of exports is ignored without a message.
  if (!t) return;
  QString ficheiro, nome, filtro = t->Filtro;
  long indice = 1;
  long flags = QX2004CommonDlg::OFN_EXPLORER | QX2004CommonDlg::OFN_LONGNAMES | QX2004CommonDlg::OFN_HIDEREADONLY;
  if (!QX2004CommonDlg::DlgGravarFicheiro(ficheiro, nome, true, filtro, indice, QString(), t->Legenda, t->Extensao,
                                          this, flags))
    return;
  const qx::report::PageCollection* paginas = nullptr;
  qx::report::ReportViewer* arv = Visualizador->arv;
  // The viewer's own pages come first; if it has none, those of the report it shows are taken. The
  // pointer only borrows the collection from its owner, so it is fetched after the dialog and used
  // at once.
  if (arv->Pages().Count() > 0) paginas = &arv->Pages();
  else if (qx::report::Report* r = arv->ShownReport(); r && r->Pages().Count() > 0) paginas = &r->Pages();
  if (!paginas) {
    // Nothing would be written: the user is told, not left to take it for done.
    MostrarMensagem(QStringLiteral("Não existem páginas para exportar."), TituloEmpresa, 2);
    return;
  }
  try {
    TiposExportacao::Exportar(*paginas, t->Chave, ficheiro, m_lista.Titulo());
  } catch (const std::exception& e) {
    ErrosExecucao::Mostrar(kFalhaExportar, e);
  }
}

// ------------------------------------------------------------------------------- the report

void frm2004ListaNewTeste::PrepararRelatorio(ar2004ListaNewCfg& r) {
  // The report receives the addresses of this window's own members, so GridEX1, m_lista and
  // m_fazComandos must stay alive as long as it uses them. SQLConstruido and ResumoParametros must
  // be up to date already, which is why Botao_Click calls ConstruirSQL first.
  r.setGridCFG(&GridEX1);
  r.setPropriedades(&m_lista);
  r.setConnAdo(AdoCn);
  r.setSQLSource(SQLConstruido);
  r.setTituloMapa(m_lista.Titulo());
  r.setParametros(ResumoParametros);
  r.setFazCmdSQL(m_fazComandos.get());
  r.setTipoUso(0);
  // The build's progress on the panel's bar, its errors as information.
  EventosRelatorio::Ligar(r, Barra, this);
}

bool frm2004ListaNewTeste::RunReport() {
  // On success the busy state is left on purpose: Carregado clears it when the pages are complete.
  // Only the failure path clears it here.
  m_ocupado(true);
  try {
    auto r = m_opcoes.NovoRelatorio();
    // Replaces the window's reference to the report of the previous run.
    m_mapa = r;
    PrepararRelatorio(*r);
    Visualizador->AguardarPaginas();
    Visualizador->MostrarRelatorio(r);
    return true;
  } catch (const std::exception& e) {
    m_ocupado(false);
    ErrosExecucao::Mostrar(ErrosExecucao::FalhaConstruir, e);
    return false;
  }
}

void frm2004ListaNewTeste::Carregado() {
  m_ocupado(false);
  // Hides the filter toolbar and panel in favour of the viewer. EcraFiltroVisivel reads that same
  // hidden state of frVer, so the keys change meaning from here on.
  Visualizador->MostrarEmVezDe(TBar, frVer);
  AjustarJanela();
  // The parameter that had the focus is hidden now: the viewer takes it, so that the viewer
  // screen's keys reach the window.
  if (isVisible()) Visualizador->arv->setFocus();
}

// ------------------------------------------------------------------------------- screens

bool frm2004ListaNewTeste::EcraFiltroVisivel() const { return !frVer->isHidden(); }

void frm2004ListaNewTeste::VoltarEcraFiltro() {
  Visualizador->VoltarA(TBar, frVer);
  // Undoes the disabling done by the preview. It has to come before the focus is set, because a
  // disabled control does not accept it.
  frMapa->setEnabled(true);
  AjustarJanela();
  // The pointer is null when there is no control to go to, and the focus is then left where it is.
  if (QWidget* w = frFiltro->PrimeiroControlo()) w->setFocus();
}

// ------------------------------------------------------------------------------- layout, keys, unload

void frm2004ListaNewTeste::AjustarJanela() {
  const int w = width(), h = height();
  Visualizador->setGeometry(0, 0, w, h);
  const int tbar = TBar->sizeHint().height();
  TBar->setGeometry(0, 0, w, tbar);
  // The frame begins 60 twips above the toolbar's lower edge and is taller by the same amount, so
  // its bottom still meets the window's.
  frVer->setGeometry(0, tbar - Px(60), w, h - tbar + Px(60));
  // Centred, but never at a negative position: a panel 500 wide in a frame of 400 would give -50
  // and is put at 0, which keeps its top left corner in view.
  frMapa->move(qMax(0, (frVer->width() - frMapa->width()) / 2), qMax(0, (frVer->height() - frMapa->height()) / 2));
}

void frm2004ListaNewTeste::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  AjustarJanela();
}

bool frm2004ListaNewTeste::Form_KeyDown(int tecla) {
  const bool ecraVer = !EcraFiltroVisivel();
  switch (tecla) {
    case Qt::Key_F12:
      // F12 switches both ways: back to the parameters from the viewer, or on to a preview from
      // the filter screen. It counts as consumed even when the preview is not allowed.
      if (ecraVer) VoltarEcraFiltro();
      else if ((Botao[0]->isEnabled() || m_opcoes.ExecutarInvalida) && frMapa->isEnabled()) Botao_Click(0);
      return true;
    case Qt::Key_Escape:
      // Escape closes from the filter screen through the close button's path, which keeps the
      // time-out and the issue date. It is consumed on both screens, so QDialog's own Escape never
      // closes the viewer.
      if (!ecraVer && Botao[2]->isEnabled() && frMapa->isEnabled()) Botao_Click(2);
      return true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
      // On the filter screen the page keys are not consumed and go on to the control that has the
      // focus.
      return ecraVer && Visualizador->TeclaVisualizador(tecla);
    default:
      return false;
  }
}

bool frm2004ListaNewTeste::eventFilter(QObject* watched, QEvent* event) {
  TeclasJanela::Filtro filtro;
  filtro.AjudaNoFoco = false;
  filtro.KeyDown = [this](int tecla, Qt::KeyboardModifiers) { return Form_KeyDown(tecla); };
  // An empty result means that the shared key handling has no verdict on the event, and the base
  // class decides; otherwise its answer is final.
  const std::optional<bool> r = TeclasJanela::Filtrar(this, watched, event, filtro);
  return r ? *r : QDialog::eventFilter(watched, event);
}

void frm2004ListaNewTeste::done(int r) {
  // Accepting, rejecting and closing all pass through here. The release comes before the base
  // class hides the window and ends exec().
  Form_Unload();
  QDialog::done(r);
}

void frm2004ListaNewTeste::Form_Unload() {
  // Runs once, and only after a load: done() and the destructor both call it. Neither flag is ever
  // set back, so a window object serves for a single load and release.
  if (m_descarregada || !m_carregada) return;
  m_descarregada = true;
  // The temporary tables of every run and print go; the connection stays open for the designer.
  RecursosExecucao::Libertar(m_fazComandos.get(), AdoCn, false);
}
