// The report run window: its controls, the load, the commands of the filter screen, the report and
// its events, the two screens, the layout, the keys and the unload. The e-mail run, its panel and the
// export hand-over are in frm2004ListaPreview_Email.cpp.
#include "listings/run/frm2004ListaPreview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "common/ActivacaoJanela.h"
#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Ecra.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Formatos.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "listings/catalogue/frm2004ListaSobre.h"
#include "listings/report/ar2004ListaNewCfg.h"
#include "listings/run/EcraParametros.h"
#include "listings/run/EcraVisualizador.h"
#include "listings/run/ErrosExecucao.h"
#include "listings/run/EventosRelatorio.h"
#include "listings/run/MedidasJanela.h"
#include "listings/run/RecursosExecucao.h"
#include "listings/run/TeclasJanela.h"
#include "listings/sql/Cls2004ListaParSql.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/db/Connection.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/Printers.h"
#include "platform/desktop/ToolbarButtons.h"
#include "platform/report/ReportViewer.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"

using namespace QX2004RotinasBase;
using namespace MedidasJanela;

namespace {

constexpr int kLargura = 10600, kAltura = 7000;  // the window's smallest size


QLabel* Rotulo(QWidget* pai, const QString& texto, const QRect& onde, bool borda = true) {
  auto* l = new QLabel(texto, pai);
  l->setGeometry(onde);
  if (borda) l->setFrameShape(QFrame::Box);
  l->setIndent(0);  // the text starts at the border, as the design's labels do
  return l;
}

// The design's font, a small sans serif of Arial's widths.
QFont FontePequena() {
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(8);
  return f;
}

// A picture button: its caption under its picture.
QToolButton* BotaoImagem(QWidget* pai, const QString& nome, const QString& texto, const QString& icone, const QRect& onde) {
  auto* b = new QToolButton(pai);
  b->setObjectName(nome);
  b->setText(texto);
  b->setIcon(qx::desktop::ThemeIcon(icone));
  b->setIconSize(QSize(24, 24));
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setGeometry(onde);
  return b;
}

// The window's step that may fail alone: the failure shown, and the caller goes on.
template <typename F>
void Passo(const QString& mensagem, F&& f, const std::function<void()>& antes = {}) {
  try {
    f();
  } catch (const std::exception& e) {
    if (antes) antes();
    ErrosExecucao::Mostrar(mensagem, e);
  } catch (...) {
    if (antes) antes();
    ErrosExecucao::Mostrar(mensagem);
  }
}

} // namespace

std::function<void(ar2004ListaNewCfg&)>& frm2004ListaPreview::AntesImprimir() {
  static std::function<void(ar2004ListaNewCfg&)> gancho;
  return gancho;
}

frm2004ListaPreview::frm2004ListaPreview(bool isolada, QWidget* parent) : QWidget(parent), m_isolada(isolada) {
  setObjectName(isolada ? QStringLiteral("frm2004ListaModPrev") : QStringLiteral("frm2004ListaPreview"));
  setWindowTitle(QStringLiteral("Pré-Visualização de Mapas"));
  TeclasJanela::Activada(this);
  // Made the active child with the focus nowhere in it (nothing on the filter screen took it, or the
  // control that had it went with its screen), the window gives it to its screen once the frame has
  // placed it.
  ActivacaoJanela::Ligar(this, [this] {
    QTimer::singleShot(0, this, [this] {
      const QWidget* foco = QApplication::focusWidget();
      if (isActiveWindow() && isVisible() && (!foco || (foco != this && !isAncestorOf(foco)))) FocoNoEcra();
    });
  });
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(Px(kLargura), Px(kAltura));
  // The isolated window's filter panel is 240 twips shorter, its parameter area 120.
  const int dy = isolada ? 0 : 240;

  // The viewer screen, under everything else.
  Visualizador = new EcraVisualizador(EcraVisualizador::OpcoesRelatorio(!isolada), this);
  Visualizador->hide();
  connect(Visualizador, &EcraVisualizador::Comando, this, &frm2004ListaPreview::ComandoVisualizador);
  connect(Visualizador, &EcraVisualizador::Exportar, this, [this](const QString& tipo) { ExportarMapa(tipo, false); });
  connect(Visualizador, &EcraVisualizador::PaginasCompletas, this, &frm2004ListaPreview::Carregado);

  // The filter screen's toolbar.
  TBar = new QToolBar(this);
  TBar->setObjectName(QStringLiteral("TBar"));
  TBar->setIconSize(QSize(22, 22));
  QList<QPair<QString, QString>> botoes{{"PREVIEW", "Pré-Visualizar Impressão"}, {"IMPRIMIR", "Imprimir"}};
  if (!isolada) botoes.append({"EMAIL", QString()});
  botoes += QList<QPair<QString, QString>>{{"HELP", "Ajuda"}, {"SAIR", "Fechar"}};
  for (const auto& [chave, dica] : botoes) {
    QAction* a = TBar->addAction(chave);
    a->setToolTip(dica);
    qx::desktop::SetButtonKey(a, chave);
    connect(a, &QAction::triggered, this, [this, chave = chave] { TBar_ButtonClick(chave); });
  }
  // EMAIL shows only in e-mail mode.
  for (QAction* a : TBar->actions())
    if (qx::desktop::ButtonKey(a) == QLatin1String("EMAIL")) a->setVisible(false);

  // The filter screen: the border label and the filter panel.
  frVer = new QFrame(this);
  frVer->setObjectName(QStringLiteral("frVer"));
  lblVer = new QLabel(frVer);
  lblVer->setObjectName(QStringLiteral("lblVer"));
  lblVer->setFrameShape(QFrame::Box);
  frMapa = new QFrame(frVer);
  frMapa->setObjectName(QStringLiteral("frMapa"));
  frMapa->setFrameShape(QFrame::Box);
  frMapa->resize(Px(9765), Px(5265 + dy));
  // The panels keep the design's places and sizes, so their texts take the design's small font.
  const QFont pequena = FontePequena();
  frMapa->setFont(pequena);
  Label3 = Rotulo(frMapa, QString(), Twips(0, 0, 9765, 5265 + dy));
  Label3->setObjectName(QStringLiteral("Label3"));

  // The listing's card.
  Frame1 = new QFrame(frMapa);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setFrameShape(QFrame::Box);
  Frame1->setGeometry(Twips(60, 30, 1485, 5175 + dy));
  Frame1->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblFundoImg = Rotulo(Frame1, QString(), Twips(60, 120, 1365, 1425));
  lblFundoImg->setObjectName(QStringLiteral("lblFundoImg"));
  ImgLis = Rotulo(Frame1, QString(), Twips(90, 150, 1305, 1365), false);
  ImgLis->setObjectName(QStringLiteral("ImgLis"));
  ImgLis->setAlignment(Qt::AlignCenter);
  ImgLis->setPixmap(qx::desktop::ThemeIcon(QStringLiteral("x-office-document")).pixmap(64, 64));
  Rotulo(Frame1, QStringLiteral("Nº "), Twips(60, 1680, 375, 285), false);
  LisNum = Rotulo(Frame1, QString(), Twips(435, 1680, 990, 285));
  LisNum->setObjectName(QStringLiteral("LisNum"));
  Rotulo(Frame1, QStringLiteral("Versão"), Twips(60, 2040, 1365, 285), false);
  LisVer = Rotulo(Frame1, QStringLiteral("1.01.0001"), Twips(60, 2325, 1365, 285));
  LisVer->setObjectName(QStringLiteral("LisVer"));
  Rotulo(Frame1, QStringLiteral("de"), Twips(60, 2685, 1365, 285), false);
  LisData = Rotulo(Frame1, QString(), Twips(60, 2970, 1365, 285));
  LisData->setObjectName(QStringLiteral("LisData"));
  for (QLabel* l : {LisNum, LisVer, LisData}) l->setAlignment(Qt::AlignCenter);

  // The title and the parameter area, which the load moves onto the title's bottom edge.
  frTitulo = new QFrame(frMapa);
  frTitulo->setObjectName(QStringLiteral("frTitulo"));
  frTitulo->setFrameShape(QFrame::Box);
  frTitulo->setGeometry(Twips(1620, 30, 8025, isolada ? 345 : 465));
  lblTitulo = new QLabel(frTitulo);
  lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
  lblTitulo->setGeometry(frTitulo->rect().adjusted(2, 2, -2, -2));
  lblTitulo->setAlignment(Qt::AlignCenter);
  QFont titulo = lblTitulo->font();
  titulo.setPointSize(12);
  titulo.setBold(true);
  lblTitulo->setFont(titulo);
  EcraParametros::Opcoes parametros;
  parametros.TopoPrimeiraLinha = isolada ? 330 : 165;
  parametros.Altura = isolada ? 3975 : 4095;
  parametros.DuasPassagens = isolada;
  frFiltro = new EcraParametros(parametros, frMapa);
  frFiltro->move(Px(1620), Px(600));

  btAbout = BotaoImagem(frMapa, QStringLiteral("btAbout"), QStringLiteral("Sobre ..."), QStringLiteral("help-about"),
                        Twips(120, 4110 + dy, 1365, 1035));
  connect(btAbout, &QToolButton::clicked, this, &frm2004ListaPreview::btAbout_Click);
  Barra = new QProgressBar(frMapa);
  Barra->setObjectName(QStringLiteral("Barra"));
  Barra->setGeometry(Twips(1620, 4260 + dy, 8025, 135));
  Barra->setTextVisible(false);
  Barra->hide();
  Rotulo(frMapa, QStringLiteral(" Impressora"), Twips(1620, 4470 + dy, 915, 315));
  ListaPrinters = new QComboBox(frMapa);
  ListaPrinters->setObjectName(QStringLiteral("ListaPrinters"));
  ListaPrinters->setGeometry(Twips(2550, 4470 + dy, 3075, 315));
  Rotulo(frMapa, QStringLiteral(" Emissão "), Twips(1620, 4860 + dy, 915, 315));
  DtEmi = new QDateEdit(frMapa);
  DtEmi->setObjectName(QStringLiteral("DtEmi"));
  DtEmi->setCalendarPopup(true);
  DtEmi->setDisplayFormat(qx::vb::ShortDateMask());
  DtEmi->setGeometry(Twips(2550, 4860 + dy, 1155, 315));
  Rotulo(frMapa, QStringLiteral(" Ligação  "), Twips(3720, 4860 + dy, 855, 315));
  TmpCn = new QSpinBox(frMapa);
  TmpCn->setObjectName(QStringLiteral("TmpCn"));
  TmpCn->setRange(0, 999999);
  TmpCn->setSuffix(QStringLiteral(" Seg."));
  TmpCn->setButtonSymbols(QAbstractSpinBox::NoButtons);
  TmpCn->setAlignment(Qt::AlignRight);
  TmpCn->setGeometry(Twips(4590, 4860 + dy, 1035, 315));
  const QString textos[4] = {QStringLiteral("&Visualizar (F12)"), QStringLiteral("&Imprimir [F5]"),
                             QStringLiteral("&Fechar"), QStringLiteral("Email [F5]")};
  const QString icones[4] = {QStringLiteral("document-print-preview"), QStringLiteral("document-print"),
                             QStringLiteral("application-exit"), QStringLiteral("mail-send")};
  const int esquerdas[4] = {5670, 7005, 8340, 7005};
  for (int i = 0; i < 4; ++i) {
    Botao[i] = BotaoImagem(frMapa, QStringLiteral("Botao%1").arg(i), textos[i], icones[i],
                           Twips(esquerdas[i], 4440 + dy, 1305, 765));
    connect(Botao[i], &QToolButton::clicked, this, [this, i] { Botao_Click(i); });
  }
  Botao[3]->hide();

  // The e-mail panel and its shadow, over the viewer.
  FrSombra = new QFrame(this);
  FrSombra->setObjectName(QStringLiteral("FrSombra"));
  FrSombra->setAutoFillBackground(true);
  QPalette cinza = FrSombra->palette();
  cinza.setColor(QPalette::Window, QColor(128, 128, 128));
  FrSombra->setPalette(cinza);
  frEmail = new QFrame(this);
  frEmail->setObjectName(QStringLiteral("frEmail"));
  frEmail->setAutoFillBackground(true);
  frEmail->resize(Px(9120), Px(3585));
  frEmail->setFont(pequena);
  Rotulo(frEmail, QString(), frEmail->rect());  // the panel's outline
  const QString legendas[5] = {QStringLiteral("Enviar para :"), QStringLiteral(" Cc :"), QStringLiteral(" BCC :"),
                               QStringLiteral(" Assunto :"), QStringLiteral(" Mensagem :")};
  for (int i = 0; i < 5; ++i) Rotulo(frEmail, legendas[i], Twips(120, 120 + 375 * i, 1005, 315))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (int i = 0; i < 4; ++i) {
    txtrMail[i] = new QLineEdit(frEmail);
    txtrMail[i]->setObjectName(QStringLiteral("txtrMail%1").arg(i));
    txtrMail[i]->setGeometry(Twips(1185, 120 + 375 * i, i == 3 ? 7005 : 5445, 315));
  }
  MsgEmail = new QTextEdit(frEmail);
  MsgEmail->setObjectName(QStringLiteral("MsgEmail"));
  MsgEmail->setAcceptRichText(false);
  MsgEmail->setGeometry(Twips(1185, 1620, 7725, 1845));
  const QString envio[2] = {QStringLiteral("Enviar email"), QStringLiteral("Editar email")};
  const QString iconesEnvio[2] = {QStringLiteral("mail-send"), QStringLiteral("mail-message-new")};
  for (int i = 0; i < 2; ++i) {
    btSendMail[i] = BotaoImagem(frEmail, QStringLiteral("btSendMail%1").arg(i), envio[i], iconesEnvio[i],
                                Twips(6750 + 1155 * i, 120, 1095, 1065));
    btSendMail[i]->setIconSize(QSize(32, 32));
    connect(btSendMail[i], &QToolButton::clicked, this, [this, i] { btSendMail_Click(i); });
  }
  btExitEmail = new QToolButton(frEmail);
  btExitEmail->setObjectName(QStringLiteral("btExitEmail"));
  btExitEmail->setIcon(qx::desktop::ThemeIcon(QStringLiteral("window-close")));
  btExitEmail->setGeometry(Twips(8355, 1230, 645, 345));
  if (!isolada) connect(btExitEmail, &QToolButton::clicked, this, &frm2004ListaPreview::AlternarPainelEmail);
  FrSombra->resize(frEmail->size());
  frEmail->hide();
  FrSombra->hide();

  TimerAuto = new QTimer(this);
  TimerAuto->setObjectName(QStringLiteral("TimerAuto"));
  TimerAuto->setSingleShot(true);
  TimerAuto->setInterval(10);
  connect(TimerAuto, &QTimer::timeout, this, &frm2004ListaPreview::VisualizarAutomatico);

  // The window sees every key before its controls.
  qApp->installEventFilter(this);
}

frm2004ListaPreview::~frm2004ListaPreview() { Form_Unload(); }

// ------------------------------------------------------------------------------- opening

void frm2004ListaPreview::Mostrar(QWidget* dono, bool modal) {
  Form_Load();
  QWidget* principal = MainWindow() ? MainWindow()->Window() : Principal::JanelaPrincipal;
  if (modal) {
    QPointer<frm2004ListaPreview> eu(this);
    setParent(OwnerOrMainWindow(dono), Qt::Window);
    setWindowModality(Qt::ApplicationModal);
    resize(Px(kLargura), Px(kAltura));
    show();
    AjustarJanela(true);
    if (TimerAuto->isActive()) TimerAuto->start();
    QEventLoop espera;
    connect(this, &QObject::destroyed, &espera, &QEventLoop::quit);
    espera.exec();
    return;
  }
  if (!m_isolada && MainWindow()) {
    MainWindow()->MostrarJanelaFilha(this);
  } else {
    if (principal && !m_isolada) setParent(principal, Qt::Window);
    show();
  }
  QWidget* moldura = Moldura();
  if (!moldura->isMaximized() && !moldura->isMinimized()) moldura->resize(moldura->size() - size() + QSize(Px(kLargura), Px(kAltura)));
  AjustarJanela(true);
  // The run at once, 10 ms after the window is on the screen.
  if (TimerAuto->isActive()) TimerAuto->start();
}

void frm2004ListaPreview::Form_Load() {
  if (m_carregada) return;
  m_carregada = true;
  m_ficheiroInicial = Ficheiro;
  m_usoMailInicial = UsoMail;
  const std::function<void()> normal = [this] { m_ocupado(false); };
  // 1. Busy; counted among the main window's listing windows.
  m_ocupado(true);
  Passo(ErrosExecucao::FalhaCarregar, [this] {
    if (!m_isolada && MainWindow())
      MainWindow()->setTag(QString::number(qx::vb::CLng(qx::vb::Val(MainWindow()->Tag())) + 1));
  }, normal);
  // 2. The zoom list is the viewer screen's. 3. The printers.
  Passo(ErrosExecucao::FalhaCarregar, [this] { CarregarImpressoras(); }, normal);
  // 4. The run's time-out.
  Passo(ErrosExecucao::FalhaCarregar, [this] { TempoExecucao = Principal::TempoComando; }, normal);
  // 5. The window's bar is the program's.
  Principal::BarraProgresso = Barra;
  // 6. The filter screen.
  Passo(ErrosExecucao::FalhaCarregar, [this] {
    Visualizador->hide();
    TBar->show();
    Visualizador->arv->setToolbarVisible(false);
    Visualizador->AguardarPaginas();
    frVer->show();
  }, normal);
  // 7.
  Passo(ErrosExecucao::FalhaCarregar, [this] { InicializarEcra(); }, normal);
  // 8.
  if (AutoVer) DefinirModoFiltro(false);
  // 9 to 11.
  bool carregada = false;
  Passo(ErrosExecucao::FalhaCarregar, [&] { carregada = CarregarListagem(); }, normal);
  if (!carregada) {
    frMapa->show();
    VoltarEcraFiltro();
    frFiltro->lblMsg->setText(QStringLiteral("LISTAGEM INVÁLIDA OU NÃO RECONHECIDA"));
    frFiltro->lblMsg->show();
    for (QWidget* w : std::initializer_list<QWidget*>{DtEmi, TmpCn, Botao[0], Botao[1]}) w->setEnabled(false);
    for (QAction* a : TBar->actions()) {
      const QString chave = qx::desktop::ButtonKey(a);
      if (chave == QLatin1String("IMPRIMIR") || chave == QLatin1String("PREVIEW")) a->setEnabled(false);
    }
  } else {
    Passo(ErrosExecucao::FalhaCarregar, [this] {
      frFiltro->Limpar();
      DtEmi->setDate(Principal::DataHoje);
      TmpCn->setValue(TempoExecucao > 30 ? TempoExecucao : 30);
    }, normal);
    Passo(ErrosExecucao::FalhaCarregar, [this] {
      // Run at once when the listing asks for it, or when the opener does and the listing allows it.
      const bool jaExecutar = m_lista.AutoVer() == 1 || (m_lista.AutoVerDisable() == 0 && AutoVer);
      if (jaExecutar) {
        PrepararEcraFiltro();
        TimerAuto->start();
      } else {
        if (AutoVer) DefinirModoFiltro(true);
        frMapa->show();
        PrepararEcraFiltro();
      }
    }, normal);
  }
  // 12.
  Passo(ErrosExecucao::FalhaCarregar, [this] {
    frMapa->setFrameShape(QFrame::NoFrame);
    AjustarImagemListagem();
  }, normal);
  m_ocupado(false);
}

void frm2004ListaPreview::InicializarEcra() {
  QX2004RotinasBase::ConfigurarBarraBotoes(TBar);
  for (QAction* a : TBar->actions()) {
    // A picture the main window's list lacks comes from the program's own.
    if (a->icon().isNull()) a->setIcon(qx::desktop::StandardIcon(qx::desktop::ButtonKey(a)));
    if (!a->icon().isNull()) a->setText(QString());
  }
  frFiltro->move(frTitulo->x(), frTitulo->geometry().bottom() + 1 - Px(90));
  // The processor first: the filter screen needs it even when the connection cannot be opened (a
  // wrong password); the window then holds its own connection closed, and each command opens it
  // again.
  m_fazSQL = std::make_unique<cls2004ListaFazSQL>();
  m_fazSQL->setMeuNome(QStringLiteral("PASSADOR"));
  m_ligacaoPropria = false;
  if (!AdoCn) RecursosExecucao::AbrirLigacaoPropria(AdoCn, m_ligacaoPropria);
}

void frm2004ListaPreview::CarregarImpressoras() {
  if (m_isolada) {
    // The proposed printer when it is installed, else the default; the list always open.
    const QString valida = ValidarImpressora(Impressora);
    ListaPrinters->clear();
    for (const QString& p : qx::desktop::InstalledPrinters()) {
      ListaPrinters->addItem(p);
      if (p == valida) ListaPrinters->setCurrentIndex(ListaPrinters->count() - 1);
    }
    return;
  }
  QX2004RotinasBase::CarregarImpressoras(ListaPrinters);
  ListaPrinters->setEnabled(!Principal::ImpressoraFixa);
  if (!qx::vb::Trim(Impressora).isEmpty() && !Principal::ImpressoraFixa) {
    const int i = ListaPrinters->findText(Impressora, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) ListaPrinters->setCurrentIndex(i);
  }
}

bool frm2004ListaPreview::CarregarListagem() {
  // The design's own title, as it comes (the properties' reading may write the grid again).
  QString tituloDesenho;
  try {
    GridEX1.setLayoutString(ListagemLayout);
    tituloDesenho = GridEX1.PrinterProperties().HeaderString(2);
    m_lista.setNumero(NumeroListagem);
    m_lista.LoadDadosListagem(GridEX1);
  } catch (const std::exception& e) {
    // A design that cannot be read is a listing that cannot be loaded.
    m_ocupado(false);
    ErrosExecucao::Mostrar(ErrosExecucao::FalhaCarregar, e);
    m_ocupado(true);
    m_lista.setNumero(0);
  }
  bool resultado = false;
  if (m_lista.Numero() < 1) {
    lblTitulo->setText(tituloDesenho);
  } else {
    CarregarImagensListagem();
    LisNum->setText(QString::number(m_lista.Numero()));
    LisVer->setText(m_lista.Versao());
    LisData->setText(m_lista.DATA().isValid() ? QLocale().toString(m_lista.DATA(), qx::vb::ShortDateMask()) : QString());
    ComandoSQL = m_lista.cmdSQL();
    // The caller's filter in place of every "[$$]" (the isolated window leaves them).
    if (!m_isolada && Parametros && ComandoSQL.contains(QStringLiteral("[$$]")))
      ComandoSQL.replace(QStringLiteral("[$$]"), Parametros->SQLFiltro());
    lblTitulo->setText(m_lista.Titulo());
    btAbout->setToolTip(m_lista.AutorCopyright());
    resultado = true;
  }
  setWindowTitle(lblTitulo->text());
  return resultado;
}

void frm2004ListaPreview::CarregarImagensListagem() {
  try {
    if (m_lista.TemIcon()) {
      if (const auto* s = GridEX1.FormatStyles().Find(QStringLiteral("ICON")); s && !s->Picture().IsEmpty())
        setWindowIcon(QIcon(QPixmap::fromImage(s->Picture().ToImage())));
    }
    if (m_lista.TemImagem()) {
      if (const auto* s = GridEX1.FormatStyles().Find(QStringLiteral("IMAGEM")); s && !s->Picture().IsEmpty()) {
        ImgLis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        ImgLis->setPixmap(QPixmap::fromImage(s->Picture().ToImage()));
        m_imagemListagem = true;
        AjustarImagemListagem();
      }
    }
  } catch (...) {
  }
}

void frm2004ListaPreview::AjustarImagemListagem() {
  // The design's own picture keeps its place.
  if (m_imagemListagem) QX2004RotinasBase::AjustarImagem(lblFundoImg, ImgLis);
}

void frm2004ListaPreview::PrepararEcraFiltro() {
  // The configuration placeholders keep the values of this moment for the window's life.
  ComandoSQL = m_fazSQL->SubstituirConfiguracoes(ComandoSQL);
  // The e-mail tags.
  m_envioLido = TextosEmail();
  TemEmail = EmailListagem::LerEtiquetaEmail(ComandoSQL, m_envioLido);
  Envio = m_envioLido;
  if (TemEmail) {
    // The print commands give way to the e-mail command.
    Botao[1]->hide();
    Botao[3]->show();
    for (QAction* a : TBar->actions()) {
      const QString chave = qx::desktop::ButtonKey(a);
      if (chave == QLatin1String("IMPRIMIR")) a->setVisible(false);
      if (chave == QLatin1String("EMAIL")) a->setVisible(true);
    }
  }
  if (EmailListagem::LerEtiquetaMensagem(ComandoSQL, m_envioLido)) Envio.EnvioMensagem = m_envioLido.EnvioMensagem;
  frFiltro->Construir(ComandoSQL, *m_fazSQL, Parametros.get());
}

QString frm2004ListaPreview::ConstruirSQL(const QString& sql, QString& resumo) {
  const QString r = frFiltro->ConstruirSQL(sql, resumo, *m_fazSQL);
  // Each run starts from the texts as the tags give them, so no value of an earlier run stays.
  Envio = m_envioLido;
  EmailListagem::AplicarEtiquetas(Envio, frFiltro->ValoresEtiqueta);
  return r;
}

// ------------------------------------------------------------------------------- commands

void frm2004ListaPreview::Botao_Click(int index) {
  try {
    TempoExecucao = TmpCn->value();
    DataEmissao(1, DtEmi->date());
    if (index != 2 && m_ligacaoPropria) {
      // The typed time-out takes effect on the window's own connection only.
      if (AdoCn && AdoCn->State() != qx::db::adStateClosed) AdoCn->Close();
      AdoCn->setCursorLocation(qx::db::adUseServer);
      AdoCn->setConnectionTimeout(TempoExecucao);
      AdoCn->setCommandTimeout(TempoExecucao);
      AdoCn->Open(Principal::StrLigacao);
    }
    switch (index) {
      case 0:
      case 3: {
        if (index == 3 && m_isolada) break;
        frMapa->setEnabled(false);
        SQLConstruido = ConstruirSQL(ComandoSQL, ResumoParametros);
        EmailListagem::AplicarUtilizador(Envio, !m_isolada);
        // A run that fails leaves the panel disabled: the toolbar and the keys still run or close.
        if (!RunReport()) {
          Barra->hide();
          break;
        }
        Visualizador->EscolherEntradaZoom(0);
        Visualizador->EscolherEntradaZoom(9);
        // After the hand-over: the viewer's load-completed handling reads it.
        ExecucaoEmail = index == 3;
        break;
      }
      case 1: {
        SQLConstruido = ConstruirSQL(ComandoSQL, ResumoParametros);
        auto r = std::make_shared<ar2004ListaNewCfg>();
        if (!Principal::ImpressoraFixa) r->Printer().setDeviceName(ListaPrinters->currentText());
        PrepararRelatorio(*r, false);
        if (AntesImprimir()) AntesImprimir()(*r);
        r->PrintReport(false, this);
        break;
      }
      case 2:
        Fechar();
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    m_ocupado(false);
    ErrosExecucao::Mostrar(ErrosExecucao::FalhaConstruir, e);
    // The filter panel stays as the command left it.
    Barra->hide();
  }
}

void frm2004ListaPreview::TBar_ButtonClick(const QString& chave) {
  if (chave == QLatin1String("PREVIEW")) Botao_Click(0);
  else if (chave == QLatin1String("IMPRIMIR")) Botao_Click(1);
  else if (chave == QLatin1String("EMAIL")) Botao_Click(3);
  else if (chave == QLatin1String("SAIR")) Botao_Click(2);
  else if (chave == QLatin1String("HELP")) MostrarAjuda(this, ContextoAjuda);
}

void frm2004ListaPreview::ComandoVisualizador(const QString& chave) {
  try {
    if (chave == QLatin1String("ABOUT")) btAbout_Click();
    else if (chave == QLatin1String("FILTRAR")) VoltarEcraFiltro();
    else if (chave == QLatin1String("EMAIL")) AlternarPainelEmail();
    else if (chave == QLatin1String("SAIR")) Fechar();
    else if (chave == QLatin1String("HELP")) MostrarAjuda(this, ContextoAjuda);
  } catch (...) {
  }
}

void frm2004ListaPreview::btAbout_Click() {
  frm2004ListaSobre sobre(OwnerOrMainWindow(nullptr));
  sobre.Info1 = QStringLiteral("Nº ") + LisNum->text();
  sobre.Info2 = LisData->text();
  sobre.Info3 = QStringLiteral("v.") + LisVer->text();
  sobre.myGrid = &GridEX1;
  sobre.myLista = &m_lista;
  sobre.exec();
}

// ------------------------------------------------------------------------------- the report

void frm2004ListaPreview::PrepararRelatorio(ar2004ListaNewCfg& r, bool paraVer) {
  RecursosExecucao::LigacaoAberta(AdoCn);
  r.setConnAdo(AdoCn);
  r.setGridCFG(&GridEX1);
  r.setPropriedades(&m_lista);
  r.setFazCmdSQL(m_fazSQL.get());
  r.setSQLSource(SQLConstruido);
  r.setTituloMapa(m_lista.Titulo());
  r.setParametros(ResumoParametros);
  r.setTipoUso(1);
  if (paraVer && !m_isolada) {
    r.setDocumentName(m_lista.Titulo());
    r.MyDono = this;
  }
  EventosRelatorio::Ligar(r, Barra, this);
}

bool frm2004ListaPreview::RunReport() {
  m_ocupado(true);
  if (!m_isolada) {
    MailPersonaliza = false;
    // Each run's report writes its own data's e-mail values: none from an earlier run stays.
    MailAdress.clear();
    MailAssunto.clear();
    MailNotas.clear();
    Ficheiro = m_ficheiroInicial;
    UsoMail = m_usoMailInicial;
  }
  try {
    auto r = std::make_shared<ar2004ListaNewCfg>();
    m_mapa = r;
    if (!Principal::ImpressoraFixa) r->Printer().setDeviceName(ListaPrinters->currentText());
    PrepararRelatorio(*r, true);
    Visualizador->MostrarRelatorio(r);
    return true;
  } catch (const std::exception& e) {
    m_ocupado(false);
    ErrosExecucao::Mostrar(ErrosExecucao::FalhaConstruir, e);
    return false;
  }
}

void frm2004ListaPreview::Carregado() {
  m_ocupado(false);
  Visualizador->MostrarEmVezDe(TBar, frVer);
  AjustarJanela(false);
  // The keys of the viewer screen reach the window through the viewer: the parameter that had the
  // focus is hidden now.
  if (isVisible()) Visualizador->arv->setFocus();
  if (!m_isolada && UsoMail) ExportarMapa(QStringLiteral("PDF"), true);
  else if (TemEmail) PersonalizarEmail();
  if (QAction* email = Visualizador->Botao(QStringLiteral("EMAIL"))) email->setVisible(TemEmail);
  frEmail->setVisible(ExecucaoEmail);
  FrSombra->setVisible(ExecucaoEmail);
}

// ------------------------------------------------------------------------------- screens

bool frm2004ListaPreview::EcraFiltroVisivel() const { return !frVer->isHidden(); }

void frm2004ListaPreview::VoltarEcraFiltro() {
  frEmail->hide();
  FrSombra->hide();
  Visualizador->VoltarA(TBar, frVer);
  frMapa->setEnabled(true);
  AjustarJanela(false);
  FocoNoEcra();
}

// The focus on the screen shown: the first parameter, or Visualizar when the listing has none (or
// the window itself when that is disabled), or the viewer; the window's keys reach it only through
// a control of its own.
void frm2004ListaPreview::FocoNoEcra() {
  QWidget* alvo = Visualizador->arv;
  if (EcraFiltroVisivel()) {
    alvo = frFiltro->PrimeiroControlo();
    if (!alvo) alvo = Botao[0]->isEnabled() ? static_cast<QWidget*>(Botao[0]) : this;
  }
  alvo->setFocus(Qt::OtherFocusReason);
}

void frm2004ListaPreview::DefinirModoFiltro(bool v) {
  TBar->setVisible(v);
  frVer->setVisible(v);
  if (QAction* filtrar = Visualizador->Botao(QStringLiteral("FILTRAR"))) filtrar->setVisible(v);
  if (!Visualizador->Paineis.isEmpty()) Visualizador->Paineis.first()->setVisible(v);
  Visualizador->setVisible(!v);
  AjustarJanela(false);
}

void frm2004ListaPreview::VisualizarAutomatico() {
  TimerAuto->stop();
  // The bar lies over the whole viewer toolbar for the rest of the window's life.
  QToolBar* barra = Visualizador->Toolbar1;
  Barra->setParent(barra);
  Barra->setGeometry(0, 0, width(), barra->height());
  Barra->show();
  Barra->raise();
  Botao_Click(0);
}

// ------------------------------------------------------------------------------- layout, keys, unload

QWidget* frm2004ListaPreview::Moldura() {
  if (auto* m = qobject_cast<QMdiSubWindow*>(parentWidget())) return m;
  return this;
}

void frm2004ListaPreview::Fechar() { Moldura()->close(); }

void frm2004ListaPreview::AjustarJanela(bool centrar) {
  QWidget* moldura = Moldura();
  if (moldura->isMinimized()) return;
  try {
    if (centrar && !moldura->isMaximized()) {
      QWidget* area = moldura->parentWidget();
      if (!area) area = MainWindow() ? MainWindow()->Window() : Principal::JanelaPrincipal;
      if (area && area != moldura) {
        QPoint p((area->width() - moldura->width()) / 2, (area->height() - moldura->height()) / 2);
        if (moldura->isWindow()) p = area->mapToGlobal(p);
        moldura->move(p);
      }
    }
  } catch (...) {
  }
  const int w = width(), h = height();
  Visualizador->setGeometry(0, 0, w, h);
  const int tbar = TBar->sizeHint().height();
  TBar->setGeometry(0, 0, w, tbar);
  frVer->setGeometry(0, tbar - Px(60), w, h - tbar + Px(60));
  frMapa->move(qMax(0, (frVer->width() - frMapa->width()) / 2), qMax(0, (frVer->height() - frMapa->height()) / 2));
  lblVer->setGeometry(Px(90), Px(90), frVer->width() - Px(180), frVer->height() - Px(180));
  frEmail->move((w - frEmail->width()) / 2, (h - frEmail->height()) / 2);
  FrSombra->setGeometry(frEmail->geometry().translated(Px(60), Px(60)));
  Botao[3]->setGeometry(Botao[1]->geometry());
  if (Barra->parentWidget() == Visualizador->Toolbar1) Barra->setGeometry(0, 0, w, Visualizador->Toolbar1->height());
}

void frm2004ListaPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AjustarJanela(false);
}

bool frm2004ListaPreview::Form_KeyDown(int tecla, Qt::KeyboardModifiers mods) {
  const bool ecraVer = !EcraFiltroVisivel();
  switch (tecla) {
    case Qt::Key_F12: {
      const QAction* filtrar = Visualizador->Botao(QStringLiteral("FILTRAR"));
      if (filtrar && filtrar->isVisible()) {
        if (ecraVer) VoltarEcraFiltro();
        else Botao_Click(0);
      }
      return true;
    }
    case Qt::Key_F5:
      if (ecraVer) TBar_ButtonClick(QStringLiteral("IMPRIMIR"));
      return true;
    case Qt::Key_F8:
    case Qt::Key_F9:
    case Qt::Key_F10:
    case Qt::Key_F11:
      if (ecraVer) Visualizador->TeclaVisualizador(tecla);
      return true;
    case Qt::Key_F3:
      if (ecraVer) Visualizador->AlternarConteudos();
      return true;
    case Qt::Key_F4:
      return TeclasJanela::AlternarMaximizado(Moldura(), mods);
    case Qt::Key_F1:
      MostrarAjuda(this, ContextoAjuda);
      return true;
    case Qt::Key_Escape:
      Botao_Click(2);
      return true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
      return ecraVer && Visualizador->TeclaVisualizador(tecla);
    default:
      return false;
  }
}

bool frm2004ListaPreview::eventFilter(QObject* watched, QEvent* event) {
  TeclasJanela::Filtro filtro;
  filtro.EnterNosBotoes = false;
  // The message box takes Enter as a new line.
  filtro.GuardaEnter = [this](QWidget* w) { return w == MsgEmail || MsgEmail->isAncestorOf(w); };
  filtro.KeyDown = [this](int tecla, Qt::KeyboardModifiers mods) { return Form_KeyDown(tecla, mods); };
  const std::optional<bool> r = TeclasJanela::Filtrar(this, watched, event, filtro);
  return r ? *r : QWidget::eventFilter(watched, event);
}

void frm2004ListaPreview::closeEvent(QCloseEvent* event) {
  Form_Unload();
  QWidget::closeEvent(event);
}

void frm2004ListaPreview::Form_Unload() {
  if (m_descarregada || !m_carregada) return;
  m_descarregada = true;
  try {
    if (!m_isolada && MainWindow())
      MainWindow()->setTag(QString::number(qx::vb::CLng(qx::vb::Val(MainWindow()->Tag())) - 1));
  } catch (...) {
  }
  // Any run window's unload clears the program's bar, whichever window lent it last.
  Principal::BarraProgresso = nullptr;
  RecursosExecucao::Libertar(m_fazSQL.get(), AdoCn, m_ligacaoPropria);
}
