/*
 * Runs as a chain of events rather than one call: the first show loads the listing, a 10 ms timer
 * starts the build, and the viewer's ReportLoaded signal leads to the export and to hiding the
 * window. Resposta carries the result of the load to the timer's tick, which either builds or
 * gives up. The SQL processor and the connection are prepared in the load, used by the build and
 * released once in the unload.
 */
#include "listings/run/frm07WriteNow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/report/ar2004ListaNewCfg.h"
#include "listings/run/ErrosExecucao.h"
#include "listings/run/EventosRelatorio.h"
#include "listings/run/RecursosExecucao.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/db/Connection.h"
#include "platform/desktop/Help.h"
#include "platform/report/Export.h"
#include "platform/report/ReportViewer.h"

namespace {
constexpr int kTwips = 15;
const QString kFalhaCarregar = QStringLiteral("FALHA A CARREGAR DADOS DA LISTAGEM");
} // namespace

frm07WriteNow::frm07WriteNow(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frm07WriteNow"));
  setWindowTitle(QStringLiteral("Pré-Visualização de Mapas"));
  setModal(true);
  // Twips to pixels: 7590 / 15 = 506 wide and 315 / 15 = 21 high.
  setFixedSize(7590 / kTwips, 315 / kTwips);
  barra = new QProgressBar(this);
  barra->setObjectName(QStringLiteral("barra"));
  barra->setGeometry(rect());
  barra->setTextVisible(false);
  arv = new qx::report::ReportViewer(this);
  arv->setObjectName(QStringLiteral("arv"));
  arv->hide();
  TimerAuto = new QTimer(this);
  TimerAuto->setSingleShot(true);
  TimerAuto->setInterval(10);
  connect(TimerAuto, &QTimer::timeout, this, &frm07WriteNow::Tick);
  connect(arv, &qx::report::ReportViewer::ReportLoaded, this, &frm07WriteNow::Carregado);
}

// A finished run only hides the window, which raises no close event, so the release has to happen
// here too.
frm07WriteNow::~frm07WriteNow() { Form_Unload(); }

void frm07WriteNow::showEvent(QShowEvent* event) {
  if (!m_carregada) Form_Load();
  QDialog::showEvent(event);
}

void frm07WriteNow::Form_Load() {
  if (m_carregada) return;
  // Set before any step runs, so showing the window again neither reloads the listing nor restarts
  // the timer.
  m_carregada = true;
  // Each step fails alone: its error is shown with the busy state off, and the steps after it
  // still run.
  auto passo = [this](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      m_ocupado(false);
      ErrosExecucao::Mostrar(kFalhaCarregar, e);
    }
  };
  m_ocupado(true);
  passo([this] { Impressora = QX2004RotinasBase::ValidarImpressora(Impressora); });
  Principal::BarraProgresso = barra;
  passo([this] {
    arv->hide();
    arv->setToolbarVisible(false);
  });
  passo([this] {
    // The processor first: a connection that cannot be opened leaves a window that says so twice
    // (here and at the build) and writes nothing.
    m_fazSQL = std::make_unique<cls2004ListaFazSQL>();
    if (!AdoCn) RecursosExecucao::AbrirLigacaoPropria(AdoCn, m_ligacaoPropria);
  });
  // Cleared first, so a load that throws leaves it false and the tick hides the window.
  Resposta = false;
  passo([this] { Resposta = CarregarListagem(); });
  // Started even after a failed load, because the tick is what ends the opener's modal call in
  // that case.
  TimerAuto->start();
  m_ocupado(false);
}

bool frm07WriteNow::CarregarListagem() {
  GridEX1.setLayoutString(ListagemLayout);
  m_lista.setNumero(NumeroListagem);
  m_lista.LoadDadosListagem(GridEX1);
  // A number of zero or less after the load means that the design gave no usable listing.
  if (m_lista.Numero() <= 0) {
    setWindowTitle(QStringLiteral("ERRO"));
    return false;
  }
  setWindowTitle(m_lista.Titulo());
  return true;
}

void frm07WriteNow::Tick() {
  TimerAuto->stop();
  if (Resposta) ConstruirListagem();
  else hide();
}

void frm07WriteNow::ConstruirListagem() {
  m_ocupado(true);
  try {
    RecursosExecucao::LigacaoAberta(AdoCn);
    m_fazSQL->ListaParametros = Parametros;
    const QString sql = m_fazSQL->ProcessarSQLFiltro(m_lista.cmdSQL());
    auto r = std::make_shared<ar2004ListaNewCfg>();
    m_mapa = r;
    if (!Principal::ImpressoraFixa) r->Printer().setDeviceName(Impressora);
    r->setConnAdo(AdoCn);
    // The grid, the properties and the SQL processor go in as plain pointers to this window's
    // members, so they must stay alive while the report uses them.
    r->setGridCFG(&GridEX1);
    r->setPropriedades(&m_lista);
    r->setFazCmdSQL(m_fazSQL.get());
    r->setSQLSource(sql);
    r->setTituloMapa(m_lista.Titulo());
    r->setParametros(QString());
    r->setTipoUso(1);
    // Errors are kept for whoever asks; the window goes on to write the pages the viewer receives.
    EventosRelatorio::Ligar(*r, barra, this, [this](const QString& d) { Mensagem = EventosRelatorio::TextoFalha(d); });
    arv->setShownReport(r);
    arv->setZoomPercent(25);
    arv->setGeometry(rect());
    arv->show();
  } catch (const std::exception& e) {
    m_ocupado(false);
    ErrosExecucao::Mostrar(QStringLiteral("FALHA AO CONSTRUIR LISTAGEM"), e);
  }
}

void frm07WriteNow::Carregado() {
  m_ocupado(false);
  GravarPDF();
  hide();
}

void frm07WriteNow::GravarPDF() {
  try {
    qx::report::PdfExport filtro;
    filtro.setFileName(Ficheiro);
    // The viewer's pages come first, then the report's own: with 0 in the viewer and 3 in the
    // report, those 3 are exported. With no pages and no report, nothing is exported.
    if (arv->Pages().Count() > 0) filtro.Export(arv->Pages());
    else if (qx::report::Report* r = arv->ShownReport()) filtro.Export(r->Pages().Count() > 0 ? r->Pages() : arv->Pages());
  } catch (const std::exception& e) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("ExportPDF:") + ErrosExecucao::Descricao(e), 0);
  }
}

void frm07WriteNow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;  // swallowed
  QDialog::keyPressEvent(event);
}

void frm07WriteNow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Qt sends this event on losing activation as well, hence the second test.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjudaGeral);
}

void frm07WriteNow::closeEvent(QCloseEvent* event) {
  Form_Unload();
  QDialog::closeEvent(event);
}

void frm07WriteNow::Form_Unload() {
  // Both the close and the destructor come here; only the first call after a load releases
  // anything.
  if (m_descarregada || !m_carregada) return;
  m_descarregada = true;
  // Another window may have lent its own bar since, and that one must stay.
  if (Principal::BarraProgresso == barra) Principal::BarraProgresso = nullptr;
  RecursosExecucao::Libertar(m_fazSQL.get(), AdoCn, m_ligacaoPropria);
}
