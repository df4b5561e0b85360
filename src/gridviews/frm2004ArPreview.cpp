#include "gridviews/frm2004ArPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "gridviews/ConvencoesGrelha.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/ToolbarButtons.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace {

constexpr int kTwips = 15;
constexpr int kLargura = 10200, kAltura = 6000;  // the window's smallest size, twips
constexpr long kContextoAjuda = 0;
const QString kPaginaInteira = QStringLiteral("Pág.Inteira");
const QString kLarguraPagina = QStringLiteral("Larg.Página");

frm2004ArPreview::AbridorExportacao& abridor() {
  static frm2004ArPreview::AbridorExportacao a;
  return a;
}

struct BotaoBarra {
  const char* chave;
  const char* dica;
  const char* icone;
};
const BotaoBarra kBotoes[] = {
    {"CONTEUDOS", "Conteúdo (On/Off)", "help-contents"},
    {"IMPRIMIR", "Imprimir Tudo", "document-print"},
    {"PRINT", "Imprimir com Selecção de Páginas", "document-print-preview"},
    {"SETUP", "Configuar Página", "document-page-setup"},
    {nullptr, nullptr, nullptr},
    {"ZOOM-", "", "zoom-out"},
    {"ZOOM", "", ""},
    {"ZOOM+", "", "zoom-in"},
    {nullptr, nullptr, nullptr},
    {"FIRSTPAGE", "1ª Página", "go-first"},
    {"PREVIEWPAGE", "Página Anterior", "go-previous"},
    {"NUMPAG", "", ""},
    {"NEXTPAGE", "Página Seguinte", "go-next"},
    {"LASTPAGE", "Última Página", "go-last"},
    {nullptr, nullptr, nullptr},
    {"EXPORT", "Exportar Documento", "document-send"},
    {"HELP", "", "help-browser"},
    {"SAIR", "", "application-exit"},
};

} // namespace

void frm2004ArPreview::RegistarExportacao(AbridorExportacao a) { abridor() = std::move(a); }
bool frm2004ArPreview::ExportacaoRegistada() { return bool(abridor()); }

frm2004ArPreview::frm2004ArPreview(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Pré-Visualização de Documentos"));
  setAttribute(Qt::WA_DeleteOnClose);
  // 1. Busy until the report has been laid out.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_ocupado = true;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Toolbar1 = new QToolBar(this);
  Toolbar1->setIconSize(QSize(22, 22));
  layout->addWidget(Toolbar1);
  arv = new qx::report::ReportViewer(this);
  layout->addWidget(arv, 1);
  StBarView = new QStatusBar(this);
  StBarView->setSizeGripEnabled(false);
  for (const char* texto : {"F5 - Imprimir", "F4 - Maximizar/Restaurar", "F10 - Larg. Página", "F3 - Conteúdo ON/OFF",
                            "F11 - 200%", "F9 - 100%", "F8 - Pág. Inteira"})
    StBarView->addWidget(new QLabel(QString::fromUtf8(texto), StBarView), 1);
  layout->addWidget(StBarView);

  ListZoom = new QComboBox(this);
  ListZoom->setEditable(true);
  ListZoom->setInsertPolicy(QComboBox::NoInsert);
  ListZoom->addItems({"800 %", "400 %", "200 %", "100 %", "75 %", "50 %", "25 %", "10 %", kPaginaInteira, kLarguraPagina});
  ListZoom->setMinimumWidth(1275 / kTwips);
  ListZoom->setMinimumContentsLength(11);
  NumPag = new QLineEdit(this);
  NumPag->setAlignment(Qt::AlignCenter);
  NumPag->setFixedWidth(555 / kTwips);
  PagDe = new QLineEdit(QStringLiteral("de"), this);
  PagDe->setReadOnly(true);
  PagDe->setFrame(false);
  PagDe->setFocusPolicy(Qt::NoFocus);
  PagDe->setAlignment(Qt::AlignCenter);
  PagDe->setFixedWidth(255 / kTwips);
  MaxPag = new QLineEdit(this);
  MaxPag->setReadOnly(true);
  MaxPag->setFocusPolicy(Qt::NoFocus);
  MaxPag->setAlignment(Qt::AlignCenter);
  MaxPag->setFixedWidth(555 / kTwips);

  // The toolbar, with the zoom box and the page boxes over their placeholders.
  qx::desktop::ImageList imagens;
  for (const BotaoBarra& b : kBotoes) {
    if (!b.chave) {
      Toolbar1->addSeparator();
      continue;
    }
    const QString chave = QString::fromLatin1(b.chave);
    QAction* a = nullptr;
    if (chave == QLatin1String("ZOOM")) {
      a = Toolbar1->addWidget(ListZoom);
    } else if (chave == QLatin1String("NUMPAG")) {
      auto* caixas = new QWidget(this);
      auto* h = new QHBoxLayout(caixas);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(0);
      h->addWidget(NumPag);
      h->addWidget(PagDe);
      h->addWidget(MaxPag);
      caixas->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      a = Toolbar1->addWidget(caixas);
    } else {
      a = Toolbar1->addAction(QString());
      a->setToolTip(QString::fromUtf8(b.dica));
      if (*b.icone) imagens.Add(chave, qx::desktop::ThemeIcon(QString::fromLatin1(b.icone)));
      a->setIcon(imagens.Item(chave));
      if (a->icon().isNull()) a->setText(chave);
      connect(a, &QAction::triggered, this, [this, chave] { BotaoClicado(chave); });
    }
    qx::desktop::SetButtonKey(a, chave);
  }
  auto* menu = new QMenu(this);
  const QList<QPair<QString, QString>> exportacoes{{"Microsoft &Excel", "EXCEL"}, {"Formato &HTML", "HTML"},
                                                   {"Documento &PDF", "PDF"},     {"Documento RTF", "RTF"},
                                                   {QString(), QString()},         {"Documento &Texto (;)", "TXT"},
                                                   {"Documento Te&xto Plano", "TXT2"}};
  for (const auto& [texto, chave] : exportacoes) {
    if (chave.isEmpty()) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(texto);
    qx::desktop::SetButtonKey(a, chave);
    connect(a, &QAction::triggered, this, [this, chave = chave] { AbrirExportacao(chave.toUpper(), false); });
  }
  QAction* exportar = Botao(QStringLiteral("EXPORT"));
  exportar->setMenu(menu);
  if (auto* botao = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(exportar)))
    botao->setPopupMode(QToolButton::MenuButtonPopup);

  connect(ListZoom, qOverload<int>(&QComboBox::activated), this, [this] { EscolherZoom(); });
  ListZoom->lineEdit()->installEventFilter(this);
  NumPag->installEventFilter(this);
  connect(arv, &qx::report::ReportViewer::ReportLoaded, this, &frm2004ArPreview::RelatorioCarregado);
  connect(arv, &qx::report::ReportViewer::PageShown, this, [this] { MostrarPagina(); });

  // 2 to 5.
  arv->setLoadOption(false);
  MaxPag->setText(QStringLiteral("<Ler>"));
  NumPag->setText(QStringLiteral("1"));
  setMinimumSize(kLargura / kTwips, kAltura / kTwips);
  qApp->installEventFilter(this);
  ConvencoesGrelha::Instalar(this);
}

frm2004ArPreview::~frm2004ArPreview() {
  if (m_ocupado) QApplication::restoreOverrideCursor();
}

QAction* frm2004ArPreview::Botao(const QString& chave) const {
  for (QAction* a : Toolbar1->actions())
    if (qx::desktop::ButtonKey(a) == chave) return a;
  return nullptr;
}

QAction* frm2004ArPreview::EntradaExportar(const QString& chave) const {
  const QAction* exportar = Botao(QStringLiteral("EXPORT"));
  if (!exportar || !exportar->menu()) return nullptr;
  for (QAction* a : exportar->menu()->actions())
    if (qx::desktop::ButtonKey(a) == chave) return a;
  return nullptr;
}

QWidget* frm2004ArPreview::Moldura() {
  if (auto* m = qobject_cast<QMdiSubWindow*>(parentWidget())) return m;
  return this;
}

void frm2004ArPreview::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!m_primeira) return;
  m_primeira = false;
  // The first sizing: exactly the smallest size, in the middle of the main window.
  QWidget* moldura = Moldura();
  if (moldura->isMaximized() || moldura->isMinimized()) return;
  const QSize pedido(kLargura / kTwips, kAltura / kTwips);
  moldura->resize(moldura->size() - size() + pedido);
  QWidget* principal = MainWindow() ? MainWindow()->Window() : Principal::JanelaPrincipal;
  if (moldura != this || principal) {
    const QSize area = moldura->parentWidget() ? moldura->parentWidget()->size() : (principal ? principal->size() : QSize());
    if (area.isValid()) moldura->move(qMax(0, (area.width() - moldura->width()) / 2), qMax(0, (area.height() - moldura->height()) / 2));
  }
}

void frm2004ArPreview::RunReport(std::shared_ptr<qx::report::Report> rpt) {
  m_relatorio = std::move(rpt);
  arv->setZoomPercent(75);
  ListZoom->setCurrentIndex(9);
  EscolherZoom();
  if (m_relatorio && !m_relatorio->Caption().trimmed().isEmpty()) setWindowTitle(m_relatorio->Caption());
  // Laid out once the window shows "<Ler>" and the busy pointer.
  QTimer::singleShot(0, this, &frm2004ArPreview::CarregarRelatorio);
}

void frm2004ArPreview::CarregarRelatorio() {
  if (!m_relatorio) return;
  if (isVisible()) repaint();
  arv->setShownReport(m_relatorio);
}

void frm2004ArPreview::RelatorioCarregado() {
  MaxPag->setText(QString::number(arv->Pages().Count()));
  if (m_ocupado) {
    QApplication::restoreOverrideCursor();
    m_ocupado = false;
  }
  if (UsoMail) AbrirExportacao(QStringLiteral("PDF"), true);
}

void frm2004ArPreview::MostrarZoom() {
  const int z = arv->ZoomPercent();
  if (z == -1 || z == -2) return;
  ListZoom->setEditText(QString::number(z) + QStringLiteral(" %"));
}

void frm2004ArPreview::MostrarPagina() { NumPag->setText(QString::number(arv->CurrentPage() + 1)); }

void frm2004ArPreview::EscolherZoom() {
  const QString texto = ListZoom->currentText();
  int zoom;
  if (texto == kPaginaInteira) {
    zoom = -2;
  } else if (texto == kLarguraPagina) {
    zoom = -1;
  } else {
    QString digitos = texto;
    for (QChar& c : digitos)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) c = QLatin1Char(' ');
    zoom = int(qx::vb::Val(digitos.left(3)));
    if (zoom <= 10 || zoom > 800) zoom = 10;
  }
  arv->setZoomPercent(zoom);
  MostrarZoom();
}

void frm2004ArPreview::IrParaPagina() {
  int n = 0;
  try {
    n = int(qx::vb::Int(qx::vb::Val(NumPag->text())));
  } catch (...) {
  }
  if (n > int(qx::vb::Val(MaxPag->text())) || n <= 0) n = 1;
  NumPag->setText(QString::number(n));
  arv->setCurrentPage(n - 1);
}

void frm2004ArPreview::ImprimirRelatorio(bool dialogo) {
  if (qx::report::Report* r = arv->ShownReport()) r->PrintReport(dialogo, this);
  else arv->PrintPages(true);
}

void frm2004ArPreview::BotaoClicado(const QString& chave) {
  try {
    if (chave == QLatin1String("CONTEUDOS")) {
      arv->setContentsPane(!arv->ContentsPane());
      // The contents take a narrow strip at the left, the page the rest.
      if (auto* divisor = arv->findChild<QSplitter*>(); divisor && arv->ContentsPane())
        divisor->setSizes({qMin(240, arv->width() / 4), arv->width()});
    } else if (chave == QLatin1String("IMPRIMIR")) {
      ImprimirRelatorio(false);
    } else if (chave == QLatin1String("PRINT")) {
      ImprimirRelatorio(true);
    } else if (chave == QLatin1String("SETUP")) {
      arv->setSetupOption(true);
      if (arv->PrinterSetup(this) && arv->ShownReport()) {
        MaxPag->setText(QString::number(arv->Pages().Count()));
        MostrarPagina();
      }
    } else if (chave == QLatin1String("ZOOM-") || chave == QLatin1String("ZOOM+")) {
      // From page width or whole page, the step starts from the percentage shown.
      int actual = arv->ZoomPercent();
      if (actual < 0) actual = int(arv->pixelsPerTwip() * qx::report::kTwipsPerScreenPixel * 100 + 0.5);
      arv->setZoomPercent(actual + (chave == QLatin1String("ZOOM-") ? -10 : 10));
      ListZoom->setEditText(QString::number(arv->ZoomPercent()) + QStringLiteral(" %"));
    } else if (chave == QLatin1String("FIRSTPAGE")) {
      arv->setCurrentPage(0);
      MostrarPagina();
    } else if (chave == QLatin1String("PREVIEWPAGE")) {
      arv->setCurrentPage(arv->CurrentPage() - 1);
      MostrarPagina();
    } else if (chave == QLatin1String("NEXTPAGE")) {
      arv->setCurrentPage(arv->CurrentPage() + 1);
      MostrarPagina();
    } else if (chave == QLatin1String("LASTPAGE")) {
      arv->setCurrentPage(arv->Pages().Count() - 1);
      MostrarPagina();
    } else if (chave == QLatin1String("HELP")) {
      QString ficheiro;
      QX2004RotinasBase::MostrarAjuda(this, kContextoAjuda, ficheiro);
    } else if (chave == QLatin1String("SAIR")) {
      Moldura()->close();
    }
  } catch (...) {
  }
}

void frm2004ArPreview::AbrirExportacao(const QString& tipo, bool directo) {
  if (!abridor()) {
    QX2004RotinasBase::MostrarMensagem(QStringLiteral("A exportação de documentos ainda não está disponível nesta versão."),
                                       QX2004RotinasBase::TituloEmpresa, 1, 0, this);
    return;
  }
  PedidoExportacao p;
  p.Folhas = arv;
  p.Directo = directo;
  p.MailAdress = MailAdress;
  p.NomeFicheiro = QX2004RotinasBase::NomeFicheiroValido(Ficheiro);
  p.DocID = DocID;
  p.DocPEmail = DocPEmail;
  p.DocTipo = DocTipo;
  try {
    p.PagActual = qx::vb::CLng(qx::vb::Val(NumPag->text()));
  } catch (...) {
    p.PagActual = 0;
  }
  p.TipoExport = tipo;
  abridor()(p, OwnerOrMainWindow(nullptr));
}

bool frm2004ArPreview::Tecla(int tecla, Qt::KeyboardModifiers mods) {
  switch (tecla) {
  case Qt::Key_Escape: Moldura()->close(); return true;
  case Qt::Key_F1: BotaoClicado(QStringLiteral("HELP")); return true;
  case Qt::Key_F3: BotaoClicado(QStringLiteral("CONTEUDOS")); return true;
  case Qt::Key_F4:
    if (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
    if (Moldura()->isMaximized()) Moldura()->showNormal();
    else Moldura()->showMaximized();
    return true;
  case Qt::Key_F5: ImprimirRelatorio(true); return true;
  case Qt::Key_F8: ListZoom->setCurrentIndex(8); EscolherZoom(); return true;
  case Qt::Key_F9: ListZoom->setCurrentIndex(3); EscolherZoom(); return true;
  case Qt::Key_F10: ListZoom->setCurrentIndex(9); EscolherZoom(); return true;
  case Qt::Key_F11: ListZoom->setCurrentIndex(2); EscolherZoom(); return true;
  case Qt::Key_PageDown: BotaoClicado(QStringLiteral("NEXTPAGE")); return true;
  case Qt::Key_PageUp: BotaoClicado(QStringLiteral("PREVIEWPAGE")); return true;
  default: return false;
  }
}

bool frm2004ArPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == ListZoom->lineEdit()) EscolherZoom();
    else if (watched == NumPag) IrParaPagina();
  } else if (event->type() == QEvent::KeyPress) {
    // The window sees every key of its controls first.
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w == QApplication::focusWidget() && (w == this || isAncestorOf(w))) {
      auto* k = static_cast<QKeyEvent*>(event);
      try {
        if (Tecla(k->key(), k->modifiers())) return true;
      } catch (...) {
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
