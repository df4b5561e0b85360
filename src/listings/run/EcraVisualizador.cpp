/*
 * Shows a finished report in a viewer, with a toolbar, a zoom list, page boxes and a row of key
 * hints around it. The static functions each return the settings of one run window; the
 * constructor builds the controls from them, and the keys given to the actions lead every later
 * click to its command. Page moves, zoom, printing and setup are carried out on the viewer here,
 * while other keys leave as the Comando signal and export formats as Exportar, for the owner to
 * act on. The zoom list and the viewer's zoom are kept in step, with m_aplicandoZoom stopping one
 * change from starting another. The owner calls AguardarPaginas before a new run, as the page
 * count stays as it was until the viewer signals ReportLoaded.
 */
#include "listings/run/EcraVisualizador.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/desktop/ImageList.h"
#include "platform/desktop/ToolbarButtons.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/vb/Conversions.h"

namespace {

// The divisions by it are whole-number ones: 1275 / 15 = 85 pixels for the zoom list, 555 / 15 =
// 37 for a page box.
constexpr int kTwips = 15;  // twips to a screen pixel

// One constant both fills entry 9 of the zoom list and is compared with the chosen text in
// ZoomDaLista, so the two cannot drift apart.
const QString kLarguraPagina = QStringLiteral("Larg.Página");

// The accented literals must reach the compiler as UTF-8; in another encoding the captions would
// come out garbled.
QString Texto(const char* t) { return QString::fromUtf8(t); }

// The export menu of the report run and of the grid preview.
QList<QPair<QString, QString>> EntradasExportarExecucao() {
  // The first of each pair is the caption, the second the key sent with Exportar. A pair with an
  // empty key becomes a separator in the menu.
  return {{Texto("Microsoft &Excel"), "EXCEL"}, {Texto("Formato &HTML"), "HTML"},
          {Texto("Documento &PDF"), "PDF"},     {Texto("Documento RTF"), "RTF"},
          {QString(), QString()},               {Texto("Documento &Texto (;)"), "TXT"},
          {Texto("Documento Te&xto Plano"), "TXT2"}};
}

} // namespace

// The order of Botoes is the order on the toolbar. An entry with an empty key is a separator; ZOOM
// and NUMPAG only mark where the zoom list and the page boxes go.
EcraVisualizador::Opcoes EcraVisualizador::OpcoesRelatorio(bool comEmail) {
  Opcoes o;
  o.Botoes = {{"CONTEUDOS", Texto("Campos de Agrupamento (On/Off)"), "help-contents"},
              {"FILTRAR", Texto("Mudar para Ecrã de Filtro"), "edit-find"},
              {},
              {"IMPRIMIR", Texto("Imprimir Tudo"), "document-print"},
              {"PRINT", Texto("Imprimir c/ Ecrã Páginas"), "document-print-preview"},
              {"SETUP", Texto("Configuar Página"), "document-page-setup"},
              {},
              {"ZOOM-", {}, "zoom-out"},
              {"ZOOM+", {}, "zoom-in"},
              {"ZOOM", {}, {}},
              {},
              {"FIRSTPAGE", Texto("1ª Página"), "go-first"},
              {"PREVIEWPAGE", Texto("Página Anterior"), "go-previous"},
              {"NUMPAG", {}, {}},
              {"NEXTPAGE", Texto("Página Seguinte"), "go-next"},
              {"LASTPAGE", Texto("Última Página"), "go-last"},
              {},
              {"EXPORT", Texto("Exportar Documento"), "document-send"}};
  // Appended here, between the two parts of the list, so that the e-mail button stands right after
  // the export one.
  if (comEmail) o.Botoes.append({"EMAIL", {}, "mail-send"});
  o.Botoes += QList<BotaoBarra>{{"ABOUT", Texto("Ajuda"), "help-about"},
                           {"HELP", {}, "help-browser"},
                           {"SAIR", Texto("Regressar a Filtro"), "application-exit"}};
  o.Paineis = {Texto("[F12] - Filtro/Ver "),        Texto("[F4] - Maximizar/Restaurar "),
               Texto("[F10] - Largura de Página "), Texto("[F5] - Imprimir  "),
               Texto("[F3] - Conteúdo ON/OFF "),    Texto("[F11] - 200% "),
               Texto("[F9] - 100% "),               Texto("[F8] - Pág. Inteira ")};
  o.EntradasExportar = EntradasExportarExecucao();
  return o;
}

EcraVisualizador::Opcoes EcraVisualizador::OpcoesGrelha() {
  Opcoes o;
  o.Botoes = {{"CONTEUDOS", Texto("Conteúdo (On/Off)"), "help-contents"},
              {"IMPRIMIR", Texto("Imprimir Tudo"), "document-print"},
              {"PRINT", Texto("Imprimir com Selecção de Páginas"), "document-print-preview"},
              {"SETUP", Texto("Configuar Página"), "document-page-setup"},
              {},
              {"ZOOM-", {}, "zoom-out"},
              {"ZOOM+", {}, "zoom-in"},
              {"ZOOM", {}, {}},
              {},
              {"FIRSTPAGE", Texto("1ª Página"), "go-first"},
              {"PREVIEWPAGE", Texto("Página Anterior"), "go-previous"},
              {"NUMPAG", {}, {}},
              {"NEXTPAGE", Texto("Página Seguinte"), "go-next"},
              {"LASTPAGE", Texto("Última Página"), "go-last"},
              {},
              {"EXPORT", Texto("Exportar Documento"), "document-send"},
              {"ESCONDE", {}, "go-up"},
              {"HELP", {}, "help-browser"},
              {"SAIR", {}, "application-exit"}};
  o.Paineis = {Texto("F5 - Imprimir"), Texto("F4 - Maximizar/Restaurar"), Texto("F10 - Larg. Página"),
               Texto("F3 - Conteúdo ON/OFF"), Texto("F11 - 200%"), Texto("F9 - 100%"), Texto("F8 - Pág. Inteira")};
  // This text becomes entry 8 of the zoom list and, with ZoomPorTexto, is also what ZoomDaLista
  // compares to recognise the whole page.
  o.PaginaInteira = Texto("Pág.Inteira");
  o.ZoomPorTexto = true;
  // After a zoom choice the focus is not moved to the viewer.
  o.FocoNoVisualizador = false;
  o.EntradasExportar = EntradasExportarExecucao();
  return o;
}

// There is no IMPRIMIR button in this set: its print button is PRINT, which goes through the print
// dialog.
EcraVisualizador::Opcoes EcraVisualizador::OpcoesTeste() {
  Opcoes o;
  o.Botoes = {{"CONTEUDOS", Texto("Conteúdo (On/Off)"), "help-contents"},
              {"FILTRAR", Texto("Ecrã de Filtro"), "edit-find"},
              {},
              {"PRINT", Texto("Imprimir"), "document-print"},
              {"SETUP", Texto("Configuar Página"), "document-page-setup"},
              {},
              {"ZOOM-", {}, "zoom-out"},
              {"ZOOM+", {}, "zoom-in"},
              {"ZOOM", {}, {}},
              {},
              {"FIRSTPAGE", Texto("1ª Página"), "go-first"},
              {"PREVIEWPAGE", Texto("Página Anterior"), "go-previous"},
              {"NUMPAG", {}, {}},
              {"NEXTPAGE", Texto("Página Seguinte"), "go-next"},
              {"LASTPAGE", Texto("Última Página"), "go-last"},
              {},
              {"EXPORT", Texto("Exportar Documento"), "document-send"},
              {"HELP", {}, "help-browser"},
              {"SAIR", {}, "application-exit"}};
  o.PaginaInteira = Texto("Pág.Inteira");
  o.ZoomPorTexto = true;
  // What a typed zoom above 800 turns into: "900" gives 800 here.
  o.ZoomAcimaMaximo = 800;
  o.FocoNoVisualizador = false;
  o.EntradasExportar = {{Texto("Microsoft &Excel"), "EXCEL"}, {Texto("Formato &HTML"), "HTML"},
                        {Texto("Documento &PDF"), "PDF"},     {Texto("Documento RTF"), "RTF"},
                        {QString(), QString()},               {Texto("Documento &Texto(;)"), "TXT"},
                        {Texto("Documento Texto Plano"), "TXT2"}};
  return o;
}

// Differs from OpcoesTeste only in a typed zoom above the maximum: "900" gives 10 instead of 800.
// The ZOOM+ button still stops at 800, as it does not use this setting.
EcraVisualizador::Opcoes EcraVisualizador::OpcoesTesteAnterior() {
  Opcoes o = OpcoesTeste();
  o.ZoomAcimaMaximo = 10;
  return o;
}

EcraVisualizador::EcraVisualizador(const Opcoes& opcoes, QWidget* parent) : QWidget(parent), m_opcoes(opcoes) {
  setObjectName(QStringLiteral("EcraVisualizador"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Toolbar1 = new QToolBar(this);
  Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
  // Small pictures, so that every button fits in the window at its smallest width.
  Toolbar1->setIconSize(QSize(16, 16));
  layout->addWidget(Toolbar1);
  arv = new qx::report::ReportViewer(this);
  arv->setObjectName(QStringLiteral("arv"));
  arv->setToolbarVisible(false);
  layout->addWidget(arv, 1);
  StBarView = new QStatusBar(this);
  StBarView->setObjectName(QStringLiteral("StBarView"));
  StBarView->setSizeGripEnabled(false);
  QFont pequena(QStringLiteral("Arial"));
  pequena.setPointSizeF(8);
  StBarView->setFont(pequena);
  for (const QString& texto : m_opcoes.Paineis) {
    auto* painel = new QLabel(texto, StBarView);
    painel->setFrameShape(QFrame::Panel);
    painel->setFrameShadow(QFrame::Sunken);
    StBarView->addWidget(painel);
    Paineis.append(painel);
  }
  layout->addWidget(StBarView);
  StBarView->setVisible(!m_opcoes.Paineis.isEmpty());

  ListZoom = new QComboBox(this);
  ListZoom->setObjectName(QStringLiteral("ListZoom"));
  ListZoom->setEditable(true);
  // Typed text never becomes an entry, so the positions stay fixed. ZoomDaLista,
  // EscolherEntradaZoom and the function keys rely on them.
  ListZoom->setInsertPolicy(QComboBox::NoInsert);
  // What is typed is the zoom: no entry completes it ("5" stays 5, not "50 %").
  ListZoom->setCompleter(nullptr);
  // The order matters: entry 2 is 200 % (F11), 3 is 100 % (F9), 8 the whole page (F8) and 9 the
  // page width (F10). Adding or moving an entry means changing those numbers too.
  ListZoom->addItems({"800 %", "400 %", "200 %", "100 %", "75 %", "50 %", "25 %", "10 %", m_opcoes.PaginaInteira, kLarguraPagina});
  ListZoom->setMinimumWidth(1275 / kTwips);
  ListZoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  NumPag = new QLineEdit(QStringLiteral("1"), this);
  NumPag->setObjectName(QStringLiteral("NumPag"));
  NumPag->setAlignment(Qt::AlignCenter);
  NumPag->setFixedWidth(555 / kTwips);
  PagDe = new QLineEdit(QStringLiteral("de"), this);
  PagDe->setObjectName(QStringLiteral("PagDe"));
  PagDe->setReadOnly(true);
  PagDe->setFrame(false);
  PagDe->setEnabled(false);
  PagDe->setAlignment(Qt::AlignCenter);
  PagDe->setFixedWidth(255 / kTwips);
  // The text shown until the page count is known. NumPag_Validate reads it as 0.
  MaxPag = new QLineEdit(QStringLiteral("<Ler>"), this);
  MaxPag->setObjectName(QStringLiteral("MaxPag"));
  MaxPag->setReadOnly(true);
  MaxPag->setEnabled(false);
  MaxPag->setAlignment(Qt::AlignCenter);
  MaxPag->setFixedWidth(555 / kTwips);

  // The toolbar: the zoom list and the page boxes (current page, "de", page count) on their
  // placeholders.
  for (const BotaoBarra& b : m_opcoes.Botoes) {
    if (b.Chave.isEmpty()) {
      Toolbar1->addSeparator();
      continue;
    }
    QAction* a = nullptr;
    if (b.Chave == QLatin1String("ZOOM")) {
      a = Toolbar1->addWidget(ListZoom);
    } else if (b.Chave == QLatin1String("NUMPAG")) {
      auto* caixas = new QWidget(this);
      // the three boxes keep together: the toolbar's spare width is not spread between them
      caixas->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      auto* h = new QHBoxLayout(caixas);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(0);
      h->addWidget(NumPag);
      h->addWidget(PagDe);
      h->addWidget(MaxPag);
      a = Toolbar1->addWidget(caixas);
    } else {
      a = Toolbar1->addAction(qx::desktop::ThemeIcon(b.Icone), QString());
      a->setToolTip(b.Dica);
      // When the icon theme has no such picture, the key is shown as text, so that the button is
      // not blank.
      if (a->icon().isNull()) a->setText(b.Chave);
      connect(a, &QAction::triggered, this, [this, chave = b.Chave] { ButtonClick(chave); });
    }
    // The key is what Botao searches for, and the zoom list and page boxes get theirs as well, so
    // their actions can be found in the same way.
    qx::desktop::SetButtonKey(a, b.Chave);
  }
  // Done after the loop because the button must already exist with its key, and because the click
  // connection made there has to be taken off again.
  if (QAction* exportar = Botao(QStringLiteral("EXPORT"))) {
    auto* menu = new QMenu(this);
    const QList<QPair<QString, QString>>& entradas = m_opcoes.EntradasExportar;
    for (const auto& [texto, chave] : entradas) {
      if (chave.isEmpty()) {
        menu->addSeparator();
        continue;
      }
      QAction* a = menu->addAction(texto);
      qx::desktop::SetButtonKey(a, chave);
      connect(a, &QAction::triggered, this, [this, chave = chave] { emit Exportar(chave.toUpper()); });
    }
    exportar->setMenu(menu);
    // The button itself does nothing: its menu does.
    disconnect(exportar, &QAction::triggered, this, nullptr);
    if (auto* botao = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(exportar)))
      botao->setPopupMode(QToolButton::InstantPopup);
  }

  // Both signals come only from the user: activated from a choice in the list, textEdited from
  // typing. Code that calls setCurrentIndex or setEditText triggers neither, and so
  // EscolherEntradaZoom calls ListZoom_Click itself.
  connect(ListZoom, qOverload<int>(&QComboBox::activated), this, [this] { ListZoom_Click(); });
  connect(ListZoom->lineEdit(), &QLineEdit::textEdited, this, [this] { ListZoom_Change(); });
  // The list and its inner text box are separate objects, and either may be the one that reports
  // the loss of focus.
  ListZoom->installEventFilter(this);
  ListZoom->lineEdit()->installEventFilter(this);
  NumPag->installEventFilter(this);
  connect(arv, &qx::report::ReportViewer::PageShown, this, [this] { MostrarPaginaActual(); });
  // The count replaces "<Ler>" before PaginasCompletas goes out, so a receiver already finds
  // MaxPag filled in.
  connect(arv, &qx::report::ReportViewer::ReportLoaded, this, [this] {
    MaxPag->setText(QString::number(arv->Pages().Count()));
    emit PaginasCompletas();
  });
}

QAction* EcraVisualizador::Botao(const QString& chave) const {
  for (QAction* a : Toolbar1->actions())
    if (qx::desktop::ButtonKey(a) == chave) return a;
  return nullptr;
}

// Gives nullptr when the settings have no EXPORT button or no entry has that key; the key is
// compared exactly, capitals included.
QAction* EcraVisualizador::EntradaExportar(const QString& chave) const {
  const QAction* exportar = Botao(QStringLiteral("EXPORT"));
  if (!exportar || !exportar->menu()) return nullptr;
  for (QAction* a : exportar->menu()->actions())
    if (qx::desktop::ButtonKey(a) == chave) return a;
  return nullptr;
}

// Until ReportLoaded puts in the new count, a page number typed by the user goes back to 1.
void EcraVisualizador::AguardarPaginas() {
  MaxPag->setText(QStringLiteral("<Ler>"));
  NumPag->setText(QStringLiteral("1"));
}

// The zoom ends at page width (entry 9), whatever was chosen for the report before. With
// FocoNoVisualizador the viewer takes the focus only if it is really visible, parents included, so
// this widget should be shown first.
void EcraVisualizador::MostrarRelatorio(std::shared_ptr<qx::report::Report> relatorio) {
  arv->setShownReport(std::move(relatorio));
  arv->show();
  arv->setZoomPercent(75);
  EscolherEntradaZoom(9);
}

void EcraVisualizador::Limpar() {
  arv->setShownReport(nullptr);
  arv->Clear();
}

void EcraVisualizador::MostrarEmVezDe(QWidget* barraFiltro, QWidget* ecraFiltro) {
  barraFiltro->hide();
  ecraFiltro->hide();
  show();
}

// The reverse of MostrarEmVezDe, which also empties the viewer: coming back to the results needs a
// new MostrarRelatorio.
void EcraVisualizador::VoltarA(QWidget* barraFiltro, QWidget* ecraFiltro) {
  ecraFiltro->show();
  barraFiltro->show();
  Limpar();
  hide();
}

// Returns true when the key was used here, and the caller should then go no further with it. Other
// keys named on the panels, such as F3, F4, F5 and F12, return false and are the caller's to
// handle.
bool EcraVisualizador::TeclaVisualizador(int tecla) {
  switch (tecla) {
    case Qt::Key_F8:
    case Qt::Key_F9:
    case Qt::Key_F10:
    case Qt::Key_F11:
      EscolherEntradaZoom(tecla == Qt::Key_F8 ? 8 : tecla == Qt::Key_F9 ? 3 : tecla == Qt::Key_F10 ? 9 : 2);
      return true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
      ButtonClick(tecla == Qt::Key_PageDown ? QStringLiteral("NEXTPAGE") : QStringLiteral("PREVIEWPAGE"));
      return true;
    default:
      return false;
  }
}

// The viewer counts pages from 0 and the box from 1.
void EcraVisualizador::MostrarPaginaActual() { NumPag->setText(QString::number(arv->CurrentPage() + 1)); }

void EcraVisualizador::MostrarZoom() {
  const int z = arv->ZoomPercent();
  // Page width (-1) and whole page (-2) are codes, not percentages; the box keeps the name of the
  // entry instead of showing "-1 %".
  if (z == -1 || z == -2) return;
  ListZoom->setEditText(QString::number(z) + QStringLiteral(" %"));
}

void EcraVisualizador::AlternarConteudos() { arv->setContentsPane(!arv->ContentsPane()); }

// With a report in the viewer the report prints itself; otherwise the viewer prints the pages it
// holds. `dialogo` asks for the print dialog first.
void EcraVisualizador::Imprimir(bool dialogo) {
  if (qx::report::Report* r = arv->ShownReport()) r->PrintReport(dialogo, window());
  else arv->PrintPages(dialogo);
}

// Toolbar clicks and the page keys both come through here. An exception ends the command quietly,
// including one thrown by a slot directly connected to Comando; Qt does not support exceptions
// that leave a slot.
void EcraVisualizador::ButtonClick(const QString& chave) {
  try {
    if (chave == QLatin1String("CONTEUDOS")) {
      AlternarConteudos();
    } else if (chave == QLatin1String("PRINT")) {
      Imprimir(true);
    } else if (chave == QLatin1String("IMPRIMIR")) {
      Imprimir(false);
    } else if (chave == QLatin1String("SETUP")) {
      arv->setSetupOption(true);
      if (arv->PrinterSetup(window()) && arv->ShownReport()) {
        // a new paper lays the report out again
        MaxPag->setText(QString::number(arv->Pages().Count()));
        MostrarPaginaActual();
      }
    } else if (chave == QLatin1String("ZOOM-") || chave == QLatin1String("ZOOM+")) {
      const bool menos = chave == QLatin1String("ZOOM-");
      // From page width or whole page the step starts from the percentage the page is shown at (the
      // codes -1 and -2 plus 10 would make "zoom in" show the page at 10 %).
      int actual = arv->ZoomPercent();
      // Adding 0.5 before the cut to int rounds to the nearest percent: 62.7 becomes 63, and zoom
      // in then gives 73.
      if (actual < 0) actual = int(arv->pixelsPerTwip() * qx::report::kTwipsPerScreenPixel * 100 + 0.5);
      arv->setZoomPercent(actual + (menos ? -10 : 10));
      // The limits are applied after the step: 15 - 10 = 5 becomes 10, and 800 + 10 = 810 becomes
      // 800. The lower one also catches a step that lands on -1 or -2, which would otherwise be
      // taken as page width or whole page.
      if (arv->ZoomPercent() < 10) arv->setZoomPercent(10);
      if (arv->ZoomPercent() > 800) arv->setZoomPercent(800);
      ListZoom->setEditText(QString::number(arv->ZoomPercent()) + QStringLiteral(" %"));
    } else if (chave == QLatin1String("FIRSTPAGE")) {
      arv->setCurrentPage(0);
      // The box is filled from the page the viewer reports, not from the one asked for.
      MostrarPaginaActual();
    } else if (chave == QLatin1String("PREVIEWPAGE")) {
      arv->setCurrentPage(arv->CurrentPage() - 1);
      MostrarPaginaActual();
    } else if (chave == QLatin1String("NEXTPAGE")) {
      arv->setCurrentPage(arv->CurrentPage() + 1);
      MostrarPaginaActual();
    } else if (chave == QLatin1String("LASTPAGE")) {
      arv->setCurrentPage(arv->Pages().Count() - 1);
      MostrarPaginaActual();
    } else if (chave != QLatin1String("EXPORT") && chave != QLatin1String("ZOOM") && chave != QLatin1String("NUMPAG")) {
      // Keys with no branch above, such as FILTRAR, EMAIL or SAIR, are left to the owner. The
      // three excluded ones stand for controls that do their own work.
      emit Comando(chave);
    }
  } catch (...) {
  }
}

// Turns the text of the box into what setZoomPercent takes: a percentage, -1 for page width or -2
// for the whole page. With ZoomPorTexto the two names are recognised by their text, even typed;
// otherwise only as the entry chosen in the list.
int EcraVisualizador::ZoomDaLista() const {
  const QString texto = ListZoom->currentText();
  const int i = ListZoom->currentIndex();
  // The current index can stay on an old entry while the user types, so the choice counts only if
  // the box still shows that entry's text.
  const bool escolhida = !m_opcoes.ZoomPorTexto && i >= 0 && texto == ListZoom->itemText(i);
  if (m_opcoes.ZoomPorTexto ? texto == m_opcoes.PaginaInteira : (escolhida && i == 8)) return -2;
  if (m_opcoes.ZoomPorTexto ? texto == kLarguraPagina : (escolhida && i == 9)) return -1;
  // Every character that is not a digit read as a blank; the number the first three make.
  QString digitos = texto;
  for (QChar& c : digitos)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) c = QLatin1Char(' ');
  // "75 %" gives "75 " and so 75; "1250" is cut to "125" and gives 125. A text without digits
  // gives 0, which the next line raises to 10.
  const int zoom = int(qx::vb::CLng(qx::vb::Val(digitos.left(3))));
  if (zoom <= 10) return 10;
  if (zoom > 800) return m_opcoes.ZoomAcimaMaximo;
  return zoom;
}

// Applies the zoom at each keystroke but leaves the text alone, so that typing is not disturbed:
// "150" passes through 10 and 15 before reaching 150.
void EcraVisualizador::ListZoom_Change() {
  if (m_aplicandoZoom) return;
  try {
    arv->setZoomPercent(ZoomDaLista());
  } catch (...) {
  }
}

// Applies the zoom and then rewrites the box in its usual form: "5" becomes "10 %". Moving the
// focus to the viewer makes the box lose it, and eventFilter would call this again; the flag stops
// that second call.
void EcraVisualizador::ListZoom_Click() {
  if (m_aplicandoZoom) return;
  m_aplicandoZoom = true;
  try {
    arv->setZoomPercent(ZoomDaLista());
    MostrarZoom();
    if (m_opcoes.FocoNoVisualizador && arv->isVisible()) arv->setFocus();
  } catch (...) {
  }
  // Placed after the catch so that a failure also clears it; left set, it would block every later
  // zoom choice.
  m_aplicandoZoom = false;
}

void EcraVisualizador::EscolherEntradaZoom(int i) {
  // This also puts the entry's text in the box, which ZoomDaLista needs to see there.
  ListZoom->setCurrentIndex(i);
  ListZoom_Click();
}

void EcraVisualizador::NumPag_Validate() {
  double n = 0;
  try {
    n = qx::vb::Int(qx::vb::Val(NumPag->text()));
  } catch (...) {
    n = 0;
  }
  double maximo = 0;
  try {
    maximo = qx::vb::Val(MaxPag->text());
  } catch (...) {
  }
  // With 12 pages, "7" shows page 7 (index 6), while "20", "0" or plain text go back to page 1.
  if (n > maximo || n <= 0) n = 1;
  NumPag->setText(QString::number(qint64(n)));
  arv->setCurrentPage(int(n) - 1);
}

bool EcraVisualizador::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // While the drop-down list is open the focus has only moved into it; applying the zoom then
    // would use the old text before the user has chosen.
    if ((watched == ListZoom || watched == ListZoom->lineEdit()) && !ListZoom->view()->isVisible()) ListZoom_Click();
    else if (watched == NumPag) NumPag_Validate();
  }
  // The event is only watched, not consumed, so the controls still handle their own loss of focus.
  return QWidget::eventFilter(watched, event);
}
