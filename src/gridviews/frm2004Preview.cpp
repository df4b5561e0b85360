/*
 * Runs the print preview of a grid owned by the host, with boxes for the titles, date and options
 * above its settings. The first show copies the grid's current settings into members, fills the
 * boxes from them and draws the preview. After that a change in a box only enables the button, and
 * pressing it writes the boxes to the grid and draws again. Closing or destroying the window
 * writes the copied settings back, once, and each use of the grid first checks that it still
 * exists.
 */
#include "gridviews/frm2004Preview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "gridviews/ConvencoesGrelha.h"
#include "gridviews/cls2004ViewGrelha.h"
#include "platform/grid/GridControl.h"
#include "platform/grid/GridPreview.h"
#include "platform/vb/Strings.h"

namespace {

const QChar CR(13);

// A step that fails on its own.
template <typename F>
void passo(F f) {
  // Any exception ends here, so in Devolver one setting that fails to go back doesn't stop the
  // ones after it.
  try {
    f();
  } catch (...) {
  }
}

} // namespace

frm2004Preview::frm2004Preview(QWidget* parent) : QWidget(parent) {
  // Closing also destroys the widget, so the destructor runs after closeEvent and Devolver is
  // reached twice; its flag makes the second call do nothing.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  grPrev = new qx::grid::GridPreview(this);
  layout->addWidget(grPrev, 1);
  frForm = new QFrame(this);
  frForm->setFrameShape(QFrame::StyledPanel);
  layout->addWidget(frForm);

  auto* g = new QGridLayout(frForm);
  g->addWidget(new QLabel(QStringLiteral(" Titulo"), frForm), 0, 0);
  for (int i = 0; i < 2; ++i) {
    TxtTitulo[i] = new QLineEdit(frForm);
    TxtTitulo[i]->setAlignment(Qt::AlignCenter);
    TxtTitulo[i]->setMinimumWidth(380);
    ConvencoesGrelha::SeleccionarAoEntrar(TxtTitulo[i]);
    g->addWidget(TxtTitulo[i], i, 1);
    // textChanged also fires for setText, so filling the boxes in Carregar enables the button
    // until AplicarConfiguracao disables it again.
    connect(TxtTitulo[i], &QLineEdit::textChanged, this, &frm2004Preview::AssinalarAlteracao);
  }
  g->addWidget(new QLabel(QStringLiteral(" Emissão"), frForm), 0, 2);
  DTEmi = new QDateEdit(frForm);
  DTEmi->setCalendarPopup(true);
  DTEmi->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  g->addWidget(DTEmi, 0, 3);
  connect(DTEmi, &QDateEdit::dateChanged, this, &frm2004Preview::AssinalarAlteracao);
  FitPag = new QCheckBox(QStringLiteral("Ajustar Colunas à Largura de Página"), frForm);
  RepeatHeaders = new QCheckBox(QStringLiteral("Titulos das Colunas em todas as Páginas"), frForm);
  GridLines = new QCheckBox(QStringLiteral("Imprimir Linhas de Grelha"), frForm);
  g->addWidget(FitPag, 0, 4);
  g->addWidget(RepeatHeaders, 1, 4);
  g->addWidget(GridLines, 1, 3);
  // clicked, unlike toggled, is not emitted by setChecked, so loading the boxes does not count as
  // a change.
  for (QCheckBox* c : {FitPag, RepeatHeaders, GridLines}) connect(c, &QCheckBox::clicked, this, &frm2004Preview::AssinalarAlteracao);
  btRever = new QPushButton(QStringLiteral("&Pré-Visualizar Configuração"), frForm);
  btRever->setDefault(true);
  g->addWidget(btRever, 0, 5, 2, 1);
  g->setColumnStretch(6, 1);
  connect(btRever, &QPushButton::clicked, this, &frm2004Preview::Rever);

  connect(grPrev, &qx::grid::GridPreview::closeRequest, this, [this] { Moldura()->close(); });
  // A toolbar action first writes the titles and date now in the boxes; the three tick boxes still
  // wait for Rever.
  connect(grPrev, &qx::grid::GridPreview::toolbarAction, this, [this] { AplicarConfiguracao(); });
  ConvencoesGrelha::Instalar(this);
}

frm2004Preview::~frm2004Preview() { Devolver(); }

// The MDI frame when the window sits in one, otherwise the window itself; closing, maximising and
// centring must act on the frame.
QWidget* frm2004Preview::Moldura() {
  if (auto* m = qobject_cast<QMdiSubWindow*>(parentWidget())) return m;
  return this;
}

void frm2004Preview::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (m_carregado) return;
  // Later shows must not load again, or settings already changed here would be saved as the
  // original ones.
  m_carregado = true;
  Carregar();
  // Put off to the event loop, so the frame is maximised after this show has been handled.
  QTimer::singleShot(0, this, [this] { Moldura()->showMaximized(); });
}

void frm2004Preview::Carregar() {
  if (!Obj) return;
  qx::grid::GridPrinterProperties& pp = Obj->PrinterProperties();
  // 1. What the window may change, kept for the closing.
  m_linhas = Obj->Layout().GridLines();
  m_tag = Obj->Tag();
  m_repetir = pp.RepeatHeaders();
  m_ajustar = pp.FitColumns();
  m_cabecalho1 = pp.HeaderString(1);
  m_cabecalho2 = pp.HeaderString(2);
  // 2 to 5. The two title lines.
  QString titulo = m_cabecalho1;
  // With a header text of CR + "Vendas" and the tag "Maio", the text becomes "Vendas" CR "Maio"
  // and is split at the first CR into the two boxes. A blank tag adds nothing.
  if (titulo.startsWith(CR)) titulo.remove(0, 1);
  if (!qx::vb::Trim(m_tag).isEmpty()) titulo += CR + m_tag;
  QString segunda;
  if (const qsizetype p = titulo.indexOf(CR); p >= 0) {
    segunda = titulo.mid(p + 1);
    titulo = titulo.left(p);
  }
  TxtTitulo[0]->setText(titulo);
  TxtTitulo[1]->setText(segunda);
  // 6 to 8.
  setWindowTitle(QStringLiteral("Pré-Visualizar Grelha de Dados"));
  DTEmi->setDate(Principal::DataHoje);
  GridLines->setChecked(m_linhas != 0);
  RepeatHeaders->setChecked(m_repetir);
  FitPag->setChecked(m_ajustar);
  // 9, 10.
  AplicarConfiguracao();
  Obj->PrintPreview(grPrev, false);
}

void frm2004Preview::AplicarConfiguracao() {
  if (!Obj) return;
  qx::grid::GridPrinterProperties& pp = Obj->PrinterProperties();
  passo([&] {
    // Both CRs are written even when a box is empty, which keeps the second title on its own line.
    // Carregar strips the leading one when it reads the text.
    pp.setHeaderString(1, CR + TxtTitulo[0]->text() + CR + TxtTitulo[1]->text());
    pp.setTranslateColors(false);
    cls2004ViewGrelha::PaginaImpressao(pp, DTEmi->date());
  });
  btRever->setEnabled(false);
}

void frm2004Preview::AplicarOpcoes() {
  if (!Obj) return;
  qx::grid::GridPrinterProperties& pp = Obj->PrinterProperties();
  pp.setRepeatHeaders(RepeatHeaders->isChecked());
  pp.setFitColumns(FitPag->isChecked());
  // Ticked again, the box brings back the grid lines the grid had at opening.
  Obj->Layout().setGridLines(GridLines->isChecked() ? m_linhas : 0);
}

void frm2004Preview::Rever() {
  AplicarOpcoes();
  AplicarConfiguracao();
  if (Obj) Obj->PrintPreview(grPrev, false);
}

void frm2004Preview::AssinalarAlteracao() {
  if (!btRever->isEnabled()) btRever->setEnabled(true);
}

void frm2004Preview::Devolver() {
  // Without a finished load the members hold only their defaults, which must not reach the grid.
  if (m_devolvido || !m_carregado || !Obj) return;
  m_devolvido = true;
  qx::grid::GridPrinterProperties& pp = Obj->PrinterProperties();
  passo([&] { Obj->Layout().setGridLines(m_linhas); });
  passo([&] { Obj->setTag(m_tag); });
  passo([&] { pp.setRepeatHeaders(m_repetir); });
  passo([&] { pp.setFitColumns(m_ajustar); });
  passo([&] { pp.setHeaderString(1, m_cabecalho1); });
  // The second header text holds the grid's print options, which the page set-up replaced by the
  // company name: it goes back too, so that a view saved afterwards keeps its options.
  passo([&] { pp.setHeaderString(2, m_cabecalho2); });
}

void frm2004Preview::closeEvent(QCloseEvent* e) {
  Devolver();
  QWidget::closeEvent(e);
}

void frm2004Preview::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  QWidget* moldura = Moldura();
  // Only a restored MDI frame is centred. In an area 1000 wide a frame of 600 goes to x = 200; a
  // frame wider than the area stays at 0, so its left edge remains reachable.
  if (moldura == this || moldura->isMaximized() || moldura->isMinimized() || !moldura->parentWidget()) return;
  const QSize area = moldura->parentWidget()->size();
  moldura->move(qMax(0, (area.width() - moldura->width()) / 2), qMax(0, (area.height() - moldura->height()) / 2));
}
