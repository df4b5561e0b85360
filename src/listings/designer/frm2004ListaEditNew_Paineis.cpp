// The three panes of the designer: the section pane with the page and header tabs, the object list,
// and the field property pane; each shows the state's pane values and writes back what is typed.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "common/QX2004CommonDlg.h"
#include "common/QX2004DialogHost.h"
#include "common/QX2004RotinasBase_Aplicacao.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "listings/designer/CanvasDesenho.h"
#include "listings/designer/EditoresDesenhador.h"
#include "listings/designer/frm2004ListaEditNew.h"
#include "platform/desktop/ImageList.h"

using GeometriaDesenho::Pixels;

namespace {

QDoubleSpinBox* Numero(QWidget* pai, double minimo, double maximo, int decimais = 0) {
  auto* n = new QDoubleSpinBox(pai);
  n->setButtonSymbols(QAbstractSpinBox::NoButtons);
  n->setRange(minimo, maximo);
  n->setDecimals(decimais);
  n->setAlignment(Qt::AlignRight);
  return n;
}

// The row number is stored as the item's data as well, and the panes exchange that row number with
// the state. The order of the texts handed in is therefore part of the meaning of the values:
// inserting an entry in the middle shifts the codes after it.
QComboBox* Lista(QWidget* pai, const QStringList& itens, bool editavel = false) {
  auto* c = new QComboBox(pai);
  c->setEditable(editavel);
  for (int i = 0; i < itens.size(); ++i) c->addItem(itens[i], i);
  return c;
}

// A numeric box (the maker's) shows whether it takes input in its colour as well.
void Habilitar(QWidget* w, bool ligado, bool comCor) {
  // The colours are taken from the application's palette and not from the widget's own, because
  // the widget's Base may already have been replaced by an earlier call. Enabling a greyed box
  // thus brings the normal colour back.
  w->setEnabled(ligado);
  if (!comCor) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Base, ligado ? QApplication::palette().color(QPalette::Base) : QApplication::palette().color(QPalette::Button));
  w->setPalette(p);
}

// The button is created even when help is switched off and is just hidden, so callers can place it
// in their layout without a test. The window that owns the help is looked up at the click, since
// the pane may not have its final parent while it is being built.
QToolButton* IconeAjuda(QWidget* pai, long contexto, bool mostrar) {
  auto* b = new QToolButton(pai);
  b->setVisible(mostrar);
  b->setIcon(qx::desktop::ThemeIcon(QStringLiteral("help-browser")));
  b->setAutoRaise(true);
  QObject::connect(b, &QToolButton::clicked, pai, [pai, contexto] { QX2004RotinasBase::MostrarAjuda(pai->window(), contexto); });
  return b;
}

void Amostra(QLabel* l, qx::grid::OleColor c) {
  // A label does not paint its own background by default; without this the colour set in the
  // palette below would not show.
  l->setAutoFillBackground(true);
  QPalette p = l->palette();
  p.setColor(QPalette::Window, qx::grid::ToQColor(c));
  l->setPalette(p);
}

template <typename W, typename F>
void Escolher(W* w, F f) {
  w->blockSignals(true);
  f();
  w->blockSignals(false);
}

} // namespace

// Builds the section pane and then ties its boxes to the state. The connections come after the
// lists are filled on purpose: the first addItem moves a list from row -1 to row 0 and fires
// currentIndexChanged, which would overwrite the state if it were already connected. The state's
// own values arrive later through mostrarSeccao and mostrarCabecalho.
void frm2004ListaEditNew::criarPainelSeccao() {
  EstadoDesenho& e = *m_estado;
  frPag = new QGroupBox(m_cliente);
  frPag->setObjectName(QStringLiteral("frPag"));
  frPag->setMinimumSize(Pixels(3825), Pixels(3105));
  auto* v = new QVBoxLayout(frPag);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(2);
  auto* titulo = new QWidget(frPag);
  titulo->setAutoFillBackground(true);
  {
    // The title strip borrows the selection colours through the window roles, so the label inside
    // inherits a text colour that goes with the new background.
    QPalette p = titulo->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
    titulo->setPalette(p);
  }
  auto* th = new QHBoxLayout(titulo);
  th->setContentsMargins(4, 1, 1, 1);
  th->addWidget(new QLabel(QStringLiteral("Secção"), titulo));
  ListSeccao = new QComboBox(titulo);
  // Eleven sections, 0 to 10, with the row equal to the section number. mostrarSeccao uses the
  // same bounds and sets the row straight from SeccaoActual, so both must change together.
  for (int i = 0; i <= 10; ++i) ListSeccao->addItem(cls2004ListaSeccao::NomeSeccao(i), i);
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPointSizeF(9.75);
  f.setBold(true);
  ListSeccao->setFont(f);
  th->addWidget(ListSeccao, 1);
  th->addWidget(IconeAjuda(frPag, 10039, Opcoes().ajuda));
  v->addWidget(titulo);
  // The activated signal fires for a choice by the user and not for setCurrentIndex, so
  // mostrarSeccao can move the list without starting another change of section.
  connect(ListSeccao, &QComboBox::activated, this, [this](int i) { escolherSeccao(i); });

  TabSeccao = new QTabWidget(frPag);
  // Adds a tab with an empty form and returns the form. The boxes below are created as children of
  // the pane, and addRow then moves them into the tab's page; disabling a page therefore reaches
  // its boxes too. The order of the calls fixes the tab numbers, and mostrarSeccao hides tabs 1
  // and 2 by number.
  auto novaAba = [this](const QString& texto) {
    auto* w = new QWidget(TabSeccao);
    auto* fl = new QFormLayout(w);
    fl->setContentsMargins(4, 4, 4, 4);
    fl->setVerticalSpacing(2);
    TabSeccao->addTab(w, texto);
    return fl;
  };
  // "&Secção"
  QFormLayout* s = novaAba(QStringLiteral("&Secção"));
  EcrAltSec = Numero(frPag, 0, GeometriaDesenho::AlturaMaximaSeccao);
  s->addRow(QStringLiteral(" Altura"), EcrAltSec);
  // The row is what goes into saltoPagina: choosing "Depois" stores 2. The other lists of this
  // pane that are made with Lista work the same way.
  SaltoPagina = Lista(frPag, {"Nenhum", "Antes", "Depois", "Antes e Depois"});
  s->addRow(QStringLiteral(" Salto Página"), SaltoPagina);
  PodeCrescer = new QCheckBox(QStringLiteral("Pode crescer"), frPag);
  SecVisivel = new QCheckBox(QStringLiteral("Visível"), frPag);
  s->addRow(PodeCrescer);
  s->addRow(SecVisivel);
  // "&Colunas"
  QFormLayout* c = novaAba(QStringLiteral("&Colunas"));
  Colunas = new QCheckBox(QStringLiteral("Faz Colunas"), frPag);
  c->addRow(Colunas);
  NumColunas = Numero(frPag, 0, 9999, 1);
  c->addRow(QStringLiteral(" Nº Colunas"), NumColunas);
  DirColunas = Lista(frPag, {"Baixo/Direita", "Direita/Baixo"});
  DirColunas->setToolTip(QStringLiteral("Direcção de Impressão das Colunas"));
  c->addRow(QStringLiteral(" Direcção"), DirColunas);
  EspColunas = Numero(frPag, 0, 32767, 1);
  EspColunas->setToolTip(QStringLiteral("Intervalo entre duas colunas"));
  c->addRow(QStringLiteral(" Entre Colunas"), EspColunas);
  newColumn = Lista(frPag, {"Nenhuma", "Antes", "Depois", "Antes e Depois"});
  newColumn->setToolTip(QStringLiteral("Salto de página com uma nova coluna"));
  c->addRow(QStringLiteral(" Nova Coluna"), newColumn);
  // "&Grupo"
  QFormLayout* g = novaAba(QStringLiteral("&Grupo"));
  SecListaCampos = new QComboBox(frPag);
  // Editable, so a grouping field can be shown and typed even when its name is not among the
  // document's fields.
  SecListaCampos->setEditable(true);
  SecListaCampos->setToolTip(QStringLiteral("Campo de Agrupamento"));
  g->addRow(QStringLiteral(" Campo "), SecListaCampos);
  ManterJunto = new QCheckBox(QStringLiteral("Manter Junto"), frPag);
  g->addRow(ManterJunto);
  JuntoCom = Lista(frPag, {"Não", "1º Detalhe", "Todos"});
  g->addRow(QStringLiteral(" Junto com"), JuntoCom);
  Repetir = Lista(frPag, {"Não", "Todas Páginas", "Todas as Colunas", "Sempre", "Mesmo sem Detalhes"});
  g->addRow(QStringLiteral(" Repetir"), Repetir);
  Seguido = new QCheckBox(QStringLiteral("Com o próximo"), frPag);
  g->addRow(Seguido);
  // "&Página"
  QFormLayout* p = novaAba(QStringLiteral("&Página"));
  EcrLargPag = Numero(frPag, 0, 99999999);
  p->addRow(QStringLiteral(" Largura"), EcrLargPag);
  p->addRow(new QLabel(QStringLiteral(" Margens Impressão"), frPag));
  auto* margens = new QHBoxLayout;
  margens->setSpacing(2);
  const char* rotulos[] = {" Superior :", " Esquerda :", " Inferior :"};
  // Index 0 is the top margin, 1 the left and 2 the bottom. The connection further down and
  // mostrarCabecalho rely on the same order.
  for (int i = 0; i < 3; ++i) {
    EcrMarg[size_t(i)] = Numero(frPag, 0, 99999999);
    auto* rotulo = new QLabel(QString::fromUtf8(rotulos[i]), frPag);
    rotulo->setBuddy(EcrMarg[size_t(i)]);
    margens->addWidget(rotulo);
    margens->addWidget(EcrMarg[size_t(i)], 1);
  }
  p->addRow(margens);
  auto* orientacao = new QGroupBox(QStringLiteral(" Orientação"), frPag);
  auto* oh = new QHBoxLayout(orientacao);
  oh->setContentsMargins(2, 0, 2, 0);
  // Both buttons share the group box as parent, which makes them exclude each other.
  optImp[0] = new QRadioButton(QStringLiteral("Vertical"), orientacao);
  optImp[1] = new QRadioButton(QStringLiteral("Horizontal"), orientacao);
  optImp[0]->setChecked(true);
  oh->addWidget(optImp[0]);
  oh->addWidget(optImp[1]);
  p->addRow(orientacao);
  auto* filtros = new QHBoxLayout;
  filtros->addWidget(new QLabel(QStringLiteral(" Ecrã de Filtros"), frPag));
  chkAutoVer = new QCheckBox(QStringLiteral("Ignorar"), frPag);
  chkAutoVerDisable = new QCheckBox(QStringLiteral("Força"), frPag);
  filtros->addWidget(chkAutoVer);
  filtros->addWidget(chkAutoVerDisable);
  p->addRow(filtros);
  // "&Outros"
  QFormLayout* o = novaAba(QStringLiteral("&Outros"));
  EcrNum = Numero(frPag, 0, 999999999);
  o->addRow(QStringLiteral(" Número"), EcrNum);
  auto* refs = new QHBoxLayout;
  // EcrProp is filled across several rows of this tab: 0 and 1 are the two references, 2 the menu
  // name and 3 the version. The table of text targets below follows these positions.
  EcrProp[0] = new QLineEdit(frPag);
  EcrProp[1] = new QLineEdit(frPag);
  EcrProp[0]->setMaxLength(25);
  EcrProp[1]->setMaxLength(25);
  refs->addWidget(EcrProp[0]);
  refs->addWidget(EcrProp[1]);
  o->addRow(QStringLiteral(" Ref.:"), refs);
  EcrForm = new QComboBox(frPag);
  QX2004RotinasBase::CarregarEcransAplicacao(EcrForm);
  o->addRow(QStringLiteral(" Ecrã :"), EcrForm);
  EcrMenu = new QComboBox(frPag);
  QX2004RotinasBase::CarregarMenusAplicacao(EcrMenu);
  o->addRow(QStringLiteral(" Menu :"), EcrMenu);
  EcrProp[2] = new QLineEdit(frPag);
  EcrProp[2]->setMaxLength(50);
  o->addRow(QStringLiteral(" D.Menu :"), EcrProp[2]);
  auto* versao = new QHBoxLayout;
  EcrProp[3] = new QLineEdit(frPag);
  EcrProp[3]->setMaxLength(10);
  versao->addWidget(EcrProp[3]);
  versao->addWidget(new QLabel(QStringLiteral(" Data "), frPag));
  DtProp = new QDateEdit(frPag);
  DtProp->setCalendarPopup(true);
  versao->addWidget(DtProp);
  o->addRow(QStringLiteral(" Versão :"), versao);
  v->addWidget(TabSeccao, 1);
  auto* bt = new QPushButton(QStringLiteral("Aplicar Propriedades da Secção [F11]"), frPag);
  v->addWidget(bt);
  connect(bt, &QPushButton::clicked, this, [this] { AplicarSeccao(); });
  // Keeps just the page in front enabled. A box that was disabled on its own stays disabled when
  // its page is enabled again, so this does not undo what mostrarSeccao decided. The connection is
  // made after the tabs exist, so adding them does not run it; the pages stay enabled until the
  // first change of tab.
  connect(TabSeccao, &QTabWidget::currentChanged, this, [this](int i) {
    for (int k = 0; k < TabSeccao->count(); ++k) TabSeccao->widget(k)->setEnabled(k == i);
  });

  // What is typed goes into the pane's values at once.
  PainelSeccao& ps = e.PaneSeccao;
  connect(EcrAltSec, &QDoubleSpinBox::valueChanged, this, [&ps](double x) { ps.altura = x; });
  connect(SaltoPagina, &QComboBox::currentIndexChanged, this, [&ps](int x) { ps.saltoPagina = x; });
  connect(PodeCrescer, &QCheckBox::toggled, this, [&ps](bool x) { ps.podeCrescer = x; });
  connect(SecVisivel, &QCheckBox::toggled, this, [&ps](bool x) { ps.visivel = x; });
  connect(Colunas, &QCheckBox::toggled, this, [&ps](bool x) { ps.colunas = x; });
  connect(NumColunas, &QDoubleSpinBox::valueChanged, this, [&ps](double x) { ps.numColunas = x; });
  connect(DirColunas, &QComboBox::currentIndexChanged, this, [&ps](int x) { ps.dirColunas = x; });
  connect(EspColunas, &QDoubleSpinBox::valueChanged, this, [&ps](double x) { ps.espColunas = x; });
  connect(newColumn, &QComboBox::currentIndexChanged, this, [&ps](int x) { ps.novaColuna = x; });
  connect(SecListaCampos, &QComboBox::currentTextChanged, this, [&ps](const QString& x) { ps.campo = x; });
  connect(ManterJunto, &QCheckBox::toggled, this, [&ps](bool x) { ps.manterJunto = x; });
  connect(JuntoCom, &QComboBox::currentIndexChanged, this, [&ps](int x) { ps.juntoCom = x; });
  connect(Repetir, &QComboBox::currentIndexChanged, this, [&ps](int x) { ps.repetir = x; });
  connect(Seguido, &QCheckBox::toggled, this, [&ps](bool x) { ps.seguido = x; });
  PainelPagina& pg = e.Pagina;
  PainelCabecalho& cb = e.Cabecalho;
  connect(EcrLargPag, &QDoubleSpinBox::valueChanged, this, [&pg](double x) { pg.largura = x; });
  // The lambda copies i, and the nested choice picks the target: 0 writes margemSuperior, 1
  // margemEsquerda, 2 margemInferior.
  for (int i = 0; i < 3; ++i)
    connect(EcrMarg[size_t(i)], &QDoubleSpinBox::valueChanged, this, [&pg, i](double x) {
      (i == 0 ? pg.margemSuperior : i == 1 ? pg.margemEsquerda : pg.margemInferior) = x;
    });
  // Listening to one of the two buttons is enough because they are exclusive: choosing Horizontal
  // toggles this one on and stores 1, choosing Vertical toggles it off and stores 0.
  connect(optImp[1], &QRadioButton::toggled, this, [&pg](bool x) { pg.orientacao = x ? 1 : 0; });
  // Uses clicked and not toggled, so that setChecked in mostrarCabecalho cannot come back here.
  // The state takes the tick first, and then both ticks are shown again as the state holds them,
  // since the click alone does not settle what the other one shows.
  connect(chkAutoVer, &QCheckBox::clicked, this, [this](bool x) {
    m_estado->MarcarIgnorar(x);
    mostrarCabecalho();
  });
  connect(chkAutoVerDisable, &QCheckBox::clicked, this, [this](bool x) {
    m_estado->MarcarForca(x);
    mostrarCabecalho();
  });
  connect(EcrNum, &QDoubleSpinBox::valueChanged, this, [&cb](double x) { cb.numero = x; });
  // Same order as EcrProp. The table is local, but each lambda copies the pointer, which leads to
  // a member of the state and outlives this method.
  QString* textos[] = {&cb.referente, &cb.subGrupo, &cb.nomeMenu, &cb.versao};
  for (int i = 0; i < 4; ++i) {
    QString* alvo = textos[i];
    // With textEdited just the user's typing is written back; a setText from code is not. The
    // field pane uses textChanged instead, because there text set by code must reach the state as
    // well.
    connect(EcrProp[size_t(i)], &QLineEdit::textEdited, this, [alvo](const QString& x) { *alvo = x; });
    // The form sees the events of these boxes first, in its eventFilter.
    EcrProp[size_t(i)]->installEventFilter(this);
  }
  // A list without a selection reports row -1, which is stored as 0, so the header never gets a
  // negative screen from here. The menu below follows the same rule.
  connect(EcrForm, &QComboBox::currentIndexChanged, this, [&cb](int x) { cb.ecra = std::max(0, x); });
  connect(EcrMenu, &QComboBox::currentIndexChanged, this, [&cb](int x) { cb.menu = std::max(0, x); });
  connect(DtProp, &QDateEdit::dateChanged, this, [&cb](const QDate& d) { cb.data = d; });
  frPag->adjustSize();
  // As wide as its five tab names, so that none hides behind the tab bar's arrows.
  frPag->resize(std::max({frPag->width(), Pixels(3825), TabSeccao->tabBar()->sizeHint().width() + 16}),
                std::max(frPag->height(), Pixels(3105)));
}

// Needs the section pane to exist already, because it takes its height from frPag. A row of the
// list is the number of the object in the state, and the buttons hand their work to the state or
// to the form's own commands.
void frm2004ListaEditNew::criarPainelCampos() {
  frCampos = new QGroupBox(QStringLiteral(" &Lista de Campos no Documento"), m_cliente);
  frCampos->setObjectName(QStringLiteral("frCampos"));
  auto* g = new QGridLayout(frCampos);
  g->setContentsMargins(3, 3, 3, 3);
  g->setSpacing(2);
  ListObj = new QListWidget(frCampos);
  g->addWidget(ListObj, 0, 0, 1, 2);
  g->addWidget(IconeAjuda(frCampos, 10041, Opcoes().ajuda), 0, 2, Qt::AlignTop);
  // Creates a button in the given cell of the grid and runs f on a click. The list takes row 0, so
  // the buttons start at row 1.
  auto botao = [this, g](const QString& texto, int linha, int coluna, auto f) {
    auto* b = new QPushButton(texto, frCampos);
    g->addWidget(b, linha, coluna);
    connect(b, &QPushButton::clicked, this, f);
    return b;
  };
  // The field is added first and its properties shown afterwards, so that the property pane is
  // loaded with the state as the addition left it.
  botao(QStringLiteral("Novo campo"), 1, 0, [this] {
    m_estado->AdicionarCampo(false);
    m_estado->MostrarPropriedadesCampo(false);
  });
  botao(QStringLiteral("Eliminar Campo"), 1, 1, [this] { EliminarComPergunta(); });
  botao(QStringLiteral("Enviar para tráz"), 2, 0, [this] { m_estado->ParaTras(); });
  botao(QStringLiteral("Puxar para a frente"), 2, 1, [this] { m_estado->ParaFrente(); });
  botao(QStringLiteral("Comando SQL"), 3, 0, [this] { EditarSQL(); });
  botao(QStringLiteral("Visualizar Listagem"), 3, 1, [this] { VerListagem(); });
  // A press is reported even on the row that is already current, so pressing it again loads its
  // properties afresh. The row is stored before the call because MostrarPropriedadesCampo is not
  // told which object is meant.
  connect(ListObj, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
    m_estado->ObjectoActual = short(ListObj->row(item));
    m_estado->MostrarPropriedadesCampo(false);
  });
  // This signal comes for a change of text as well as of tick, hence the comparison with the
  // state: an entry whose tick already agrees is left alone. The bounds test covers a row of -1
  // and a row beyond the state's entries.
  connect(ListObj, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    const int i = ListObj->row(item);
    const bool marcada = item->checkState() == Qt::Checked;
    if (i >= 0 && size_t(i) < m_estado->ListObj.size() && m_estado->ListObj[size_t(i)].marcada != marcada)
      m_estado->MarcarEntrada(i, marcada);
  });
  frCampos->resize(std::max(Pixels(3585), frCampos->sizeHint().width()), frPag->height());
}

// Builds the property pane on the same plan as the section pane: boxes first, then the connections
// that write into PaneCampo, and mostrarCampo loads the values. Several arrays are matched by
// position alone (EcrTxt, valor, LblCor, ecrFlag), so a change in one order must be repeated in
// the tables here and in mostrarCampo.
void frm2004ListaEditNew::criarPainelPropriedades() {
  EstadoDesenho& e = *m_estado;
  PainelCampo& pc = e.PaneCampo;
  frProp = new QGroupBox(QStringLiteral(" Propriedades do Campo"), m_cliente);
  frProp->setObjectName(QStringLiteral("frProp"));
  frProp->setAutoFillBackground(true);
  auto* v = new QVBoxLayout(frProp);
  v->setContentsMargins(3, 3, 3, 3);
  v->setSpacing(2);
  auto* topo = new QHBoxLayout;
  topo->addStretch(1);
  topo->addWidget(IconeAjuda(frProp, 10040, Opcoes().ajuda));
  auto* fechar = new QToolButton(frProp);
  fechar->setIcon(qx::desktop::ThemeIcon(QStringLiteral("window-close")));
  fechar->setAutoRaise(true);
  topo->addWidget(fechar);
  // Closing goes through MostrarPainel rather than hiding the pane directly, so the form handles
  // it as it does for its other panes.
  connect(fechar, &QToolButton::clicked, this, [this] { MostrarPainel(2, false); });
  v->addLayout(topo);
  TabCampo = new QTabWidget(frProp);
  v->addWidget(TabCampo, 1);
  auto novaAba = [this](const QString& texto) {
    auto* w = new QWidget(TabCampo);
    auto* fl = new QFormLayout(w);
    fl->setContentsMargins(3, 3, 3, 3);
    fl->setVerticalSpacing(2);
    TabCampo->addTab(w, texto);
    return fl;
  };
  // "Geral"
  const QStringList& abas = Opcoes().separadoresCampo;
  // The names of the first four tabs come from the options, by position. value() gives an empty
  // name where the options have fewer entries, instead of failing.
  QFormLayout* g = novaAba(abas.value(0));
  ListLocal = new QLineEdit(frProp);
  ListLocal->setReadOnly(true);
  g->addRow(QStringLiteral(" (Local)"), ListLocal);
  auto* tipoLinha = new QHBoxLayout;
  ListTipo = new QLineEdit(frProp);
  ListTipo->setReadOnly(true);
  chkBar = new QCheckBox(QStringLiteral("Código de Barras"), frProp);
  // A display only: whether an object is a barcode comes from codBarras in the state, and no
  // connection writes this tick back.
  chkBar->setEnabled(false);
  tipoLinha->addWidget(ListTipo);
  tipoLinha->addWidget(chkBar);
  g->addRow(QStringLiteral(" Tipo"), tipoLinha);
  chkPag = new QCheckBox(QStringLiteral("Salto Página"), frProp);
  g->addRow(chkPag);
  // Without barcodes an object has no page break of its own either.
  chkBar->setVisible(Opcoes().codigosBarras);
  chkPag->setVisible(Opcoes().codigosBarras);
  // The three text boxes are made together and placed apart: 0 is the name, 1 the format code and
  // 2 the text. EditarTextoLongo uses the same numbers.
  for (int i = 0; i < 3; ++i) {
    EcrTxt[size_t(i)] = new QLineEdit(frProp);
    EcrTxt[size_t(i)]->installEventFilter(this);
  }
  g->addRow(QStringLiteral(" (Nome)"), EcrTxt[0]);
  ListCampo = new QComboBox(frProp);
  ListCampo->setEditable(true);
  g->addRow(QStringLiteral(" Campo"), ListCampo);
  lblTipo = new QLabel(QStringLiteral(" Formato "), frProp);
  // Two boxes share one place in the form: page 0 is the format code and page 1 the barcode type.
  // mostrarCampo picks the page from codBarras, and the height is fixed so that the row stays the
  // same for both.
  m_lugarFormato = new QStackedWidget(frProp);
  EcrTxt[1]->setToolTip(QStringLiteral("FM, FV, FQT, FPV, FPE, FPF, F%, F%% (+ 0, N OU T)"));
  // The row is the value of barType, from 0 for "Code 39" to 14 for "Code 128 Set A".
  TipoBAR = Lista(frProp, {"Code 39", "Code 128", "Code 93", "CodBar", "ITF", "MSI Code", "PostNET", "UPC-A", "UPC-E", "EAN-8",
                           "EAN-13", "UCC-128", "EAN-128", "FIM", "Code 128 Set A"});
  m_lugarFormato->addWidget(EcrTxt[1]);
  m_lugarFormato->addWidget(TipoBAR);
  m_lugarFormato->setFixedHeight(EcrTxt[1]->sizeHint().height());
  g->addRow(lblTipo, m_lugarFormato);
  g->addRow(QStringLiteral(" Texto"), EcrTxt[2]);
  // The row is the visibility code written to visivel, so the order must stay as it is: "Sempre"
  // stores 0 and "VerColuna1=1" stores 13. New choices can only go at the end without changing the
  // meaning of existing ones.
  ListVisivel = Lista(frProp, {"Sempre", "Só na 1ª Página", "Menos na 1ªPágina", "Só na Última Página", "Todas Menos na Última",
                               "1ª Repetiçao do Grupo", "Menos na 1ª Rep. do Grupo ", "Controlo Linha = Zero",
                               "Controlo Linha Positivo", "Controlo Linha Negativo", "Menos Ult.Pág. do Grupo 1",
                               "Menos Ult.Pág. do Grupo 2", "Menos Ult.Pág. do Grupo 3", "VerColuna1=1", "VerColuna2=1",
                               "VerColuna3=1", "VerColuna4=1", "VerColuna5=1"});
  g->addRow(QStringLiteral(" Visível"), ListVisivel);
  // "Dimensões"
  QFormLayout* d = novaAba(abas.value(1));
  const char* dims[] = {" Esquerda", " Topo", " Largura", " Altura"};
  // Positions 0 to 3 of valor are left, top, width and height; 4 is the rotation, and 5 and 6 are
  // the two barcode measures further down. Negative numbers can be typed here, so limits on them
  // have to be enforced when the values are applied.
  for (int i = 0; i < 4; ++i) {
    valor[size_t(i)] = Numero(frProp, -99999999, 99999999);
    d->addRow(QString::fromUtf8(dims[i]), valor[size_t(i)]);
  }
  d->addRow(new QLabel(QStringLiteral(" Alinhamento"), frProp));
  ListHoriz = Lista(frProp, {"Esquerda", "Direita", "Centrado"});
  d->addRow(QStringLiteral(" Horizontal"), ListHoriz);
  ListVert = Lista(frProp, {"Topo", "Centrado", "Fundo"});
  d->addRow(QStringLiteral(" Vertical"), ListVert);
  m_lugarRotacao = new QStackedWidget(frProp);
  // The earlier designer's box takes any whole number: its apply refuses what a rotation cannot hold.
  valor[4] = Opcoes().recusarDimensoes ? Numero(frProp, -99999999, 99999999) : Numero(frProp, 0, 9999);
  // Barcodes turn in quarter steps, and the row is stored in posBar, not the degrees: "180 Graus"
  // stores 2. The free rotation in valor[4] goes to rotacao, a separate value.
  ListRotBar = Lista(frProp, {"0 Graus", "90 Graus", "180 Graus", "270 Graus"});
  m_lugarRotacao->addWidget(valor[4]);
  m_lugarRotacao->addWidget(ListRotBar);
  m_lugarRotacao->setFixedHeight(valor[4]->sizeHint().height());
  d->addRow(QStringLiteral(" Rotação"), m_lugarRotacao);
  // "Formato"
  QFormLayout* f = novaAba(abas.value(2));
  chkTransp = new QCheckBox(QStringLiteral("Fundo Transparente"), frProp);
  chkBorder = new QCheckBox(QStringLiteral(" Desenha Contorno"), frProp);
  chkLinha = new QCheckBox(QStringLiteral(" Só Linha"), frProp);
  f->addRow(chkTransp);
  f->addRow(chkBorder);
  f->addRow(chkLinha);
  const char* cores[] = {" Cor Fundo", " Cor Letra"};
  // Index 0 is the background and 1 the letter colour; the same number is passed to EscolherCor,
  // which uses it to choose both the value and the sample to repaint.
  for (int i = 0; i < 2; ++i) {
    auto* linha = new QHBoxLayout;
    LblCor[size_t(i)] = new QLabel(frProp);
    LblCor[size_t(i)]->setFrameShape(QFrame::Box);
    LblCor[size_t(i)]->setMinimumWidth(60);
    auto* bt = new QPushButton(QStringLiteral("..."), frProp);
    bt->setFixedWidth(24);
    connect(bt, &QPushButton::clicked, this, [this, i] { EscolherCor(i); });
    linha->addWidget(LblCor[size_t(i)], 1);
    linha->addWidget(bt);
    f->addRow(QString::fromUtf8(cores[i]), linha);
  }
  auto* letra = new QHBoxLayout;
  LblLetra = new QLabel(frProp);
  LblLetra->setFrameShape(QFrame::Box);
  auto* btLetra = new QPushButton(QStringLiteral("..."), frProp);
  btLetra->setFixedWidth(24);
  connect(btLetra, &QPushButton::clicked, this, [this] { EscolherLetra(); });
  letra->addWidget(LblLetra, 1);
  letra->addWidget(btLetra);
  f->addRow(QStringLiteral(" Fonte Letra"), letra);
  auto* imagem = new QHBoxLayout;
  chkImagem = new QCheckBox(QStringLiteral("Objecto  IMAGEM"), frProp);
  btPicture = new QPushButton(QStringLiteral("..."), frProp);
  btPicture->setFixedWidth(24);
  connect(btPicture, &QPushButton::clicked, this, [this] { EscolherImagem(); });
  imagem->addWidget(chkImagem, 1);
  imagem->addWidget(btPicture);
  f->addRow(imagem);
  chkAjusta = new QCheckBox(QStringLiteral("Ajustar ás dimensões"), frProp);
  f->addRow(chkAjusta);
  // "Avançadas"
  QFormLayout* a = novaAba(abas.value(3));
  TotalFuncao = Lista(frProp, {"Somar", "Média", "Contar", "Mínimo", "Máximo"});
  a->addRow(QStringLiteral(" Função"), TotalFuncao);
  TotalGrupo = Lista(frProp, {"Nenhum", "1ºGrupo", "2ºGrupo", "3ºGrupo"});
  a->addRow(QStringLiteral(" Pelo Grupo"), TotalGrupo);
  FazResumo = Lista(frProp, {"Nenhum", "Grupo", "Total"});
  a->addRow(QStringLiteral(" Faz Resumo"), FazResumo);
  TipoResumo = Lista(frProp, {"Nenhum", "Grande Total", "Total Páginas", "Sub Total", "Contador Páginas"});
  a->addRow(QStringLiteral(" Tipo Resumo"), TipoResumo);
  auto* esp = new QHBoxLayout;
  chkEspecial = new QCheckBox(QStringLiteral("Campo Especial"), frProp);
  Extenso = new QCheckBox(QStringLiteral("Extenso"), frProp);
  esp->addWidget(chkEspecial);
  esp->addWidget(Extenso);
  a->addRow(esp);
  txtSQL = new QPlainTextEdit(frProp);
  txtSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtSQL->setMaximumHeight(60);
  // The filter sits on the viewport because a scrolling text box receives its mouse events there;
  // a filter on the box itself would miss them.
  txtSQL->viewport()->installEventFilter(this);
  a->addRow(txtSQL);
  // "Barras"
  QFormLayout* b = novaAba(QStringLiteral("Barras"));
  const char* flags[] = {"C128 User", "C39 Ascii", "Check Digit", "Ajusta ao tamanho", "Com Descrição"};
  for (int i = 0; i < 5; ++i) {
    ecrFlag[size_t(i)] = new QCheckBox(QString::fromUtf8(flags[i]), frProp);
    b->addRow(ecrFlag[size_t(i)]);
  }
  // Three decimals, because these are millimetres and the steps that matter are small; the other
  // boxes of valor hold whole numbers.
  valor[5] = Numero(frProp, 0, 999.999, 3);
  valor[6] = Numero(frProp, 0, 999.999, 3);
  b->addRow(QStringLiteral(" Altura (milimetros)"), valor[5]);
  b->addRow(QStringLiteral(" Dim X (milimetros)"), valor[6]);
  auto* bt = new QPushButton(QStringLiteral("Aplicar Propriedades do Campo [F10]"), frProp);
  v->addWidget(bt);
  connect(bt, &QPushButton::clicked, this, [this] { AplicarCampo(); });
  connect(TabCampo, &QTabWidget::currentChanged, this, [this](int i) {
    for (int k = 0; k < TabCampo->count(); ++k) TabCampo->widget(k)->setEnabled(k == i);
  });

  // What is typed goes into the pane's values at once.
  connect(chkPag, &QCheckBox::toggled, this, [&pc](bool x) { pc.saltoPagina = x; });
  // textChanged also fires for setText from code, which EditarTextoLongo and the choice of a field
  // below depend on to bring their text into PaneCampo. It is also why mostrarCampo must block
  // signals while it loads an object.
  connect(EcrTxt[0], &QLineEdit::textChanged, this, [&pc](const QString& x) { pc.nome = x; });
  connect(ListCampo, &QComboBox::currentTextChanged, this, [&pc](const QString& x) { pc.campo = x; });
  // Choosing a field copies its name into the text box, and the text box's own signal then stores
  // it in texto. Since activated answers to the user and not to setCurrentText, loading an object
  // does not replace its text with the name of its field.
  connect(ListCampo, &QComboBox::activated, this, [this](int i) { EcrTxt[2]->setText(ListCampo->itemText(i)); });
  connect(EcrTxt[1], &QLineEdit::textChanged, this, [&pc](const QString& x) { pc.formato = x; });
  connect(TipoBAR, &QComboBox::currentIndexChanged, this, [&pc](int x) { pc.barType = x; });
  connect(EcrTxt[2], &QLineEdit::textChanged, this, [&pc](const QString& x) { pc.texto = x; });
  connect(ListVisivel, &QComboBox::currentIndexChanged, this, [&pc](int x) { pc.visivel = x; });
  // Same order as valor, and repeated in mostrarCampo. The pointers lead to members of PaneCampo
  // and are copied into the lambdas, so the local table may go.
  double* dimensoes[] = {&pc.esquerda, &pc.topo, &pc.largura, &pc.altura, &pc.rotacao, &pc.barHeight, &pc.dimX};
  for (int i = 0; i < 7; ++i) {
    double* alvo = dimensoes[i];
    connect(valor[size_t(i)], &QDoubleSpinBox::valueChanged, this, [alvo](double x) { *alvo = x; });
  }
  connect(ListHoriz, &QComboBox::currentIndexChanged, this, [&pc](int x) { pc.alignHoriz = x; });
  connect(ListVert, &QComboBox::currentIndexChanged, this, [&pc](int x) { pc.alignVert = x; });
  connect(ListRotBar, &QComboBox::currentIndexChanged, this, [&pc](int x) { pc.posBar = x; });
  connect(chkTransp, &QCheckBox::toggled, this, [&pc](bool x) { pc.transparente = x; });
  connect(chkBorder, &QCheckBox::toggled, this, [&pc](bool x) { pc.contorno = x; });
  connect(chkLinha, &QCheckBox::toggled, this, [&pc](bool x) { pc.linha = x; });
  connect(chkImagem, &QCheckBox::toggled, this, [&pc](bool x) { pc.imagem = x; });
  connect(chkAjusta, &QCheckBox::toggled, this, [&pc](bool x) { pc.ajusta = x; });
  connect(TotalFuncao, &QComboBox::currentIndexChanged, this, [&pc](int x) { pc.totaisFuncao = x; });
  connect(TotalGrupo, &QComboBox::currentIndexChanged, this, [&pc](int x) { pc.totaisGrupo = x; });
  connect(FazResumo, &QComboBox::currentIndexChanged, this, [&pc](int x) { pc.totaisResumo = x; });
  connect(TipoResumo, &QComboBox::currentIndexChanged, this, [&pc](int x) { pc.totaisTipo = x; });
  // Besides storing the tick this opens or closes the box for the special text: colour, read-only
  // and focus go together. mostrarCampo blocks this signal and repeats the same three settings, so
  // a change here has to be made there too.
  connect(chkEspecial, &QCheckBox::toggled, this, [this, &pc](bool x) {
    pc.especial = x;
    Habilitar(txtSQL, x, true);
    txtSQL->setReadOnly(!x);
    txtSQL->setFocusPolicy(x ? Qt::StrongFocus : Qt::NoFocus);
  });
  connect(txtSQL, &QPlainTextEdit::textChanged, this, [this, &pc] { pc.textoSQL = txtSQL->toPlainText(); });
  connect(Extenso, &QCheckBox::toggled, this, [&pc](bool x) { pc.extenso = x; });
  // Same order as the texts of ecrFlag above and as the table in mostrarCampo.
  bool* bandeiras[] = {&pc.c128User, &pc.c39Ascii, &pc.checkDigit, &pc.matchFrame, &pc.showDesc};
  for (int i = 0; i < 5; ++i) {
    bool* alvo = bandeiras[i];
    connect(ecrFlag[size_t(i)], &QCheckBox::toggled, this, [alvo](bool x) { *alvo = x; });
  }
  frProp->adjustSize();
  int largura = std::max(frProp->width(), Pixels(3615));
  if (!Opcoes().codigosBarras) {
    // Without the barcode tab the pane is as wide as its tab names.
    TabCampo->setTabVisible(4, false);
    largura = std::max(largura, TabCampo->tabBar()->sizeHint().width() + 16);
  }
  frProp->resize(largura, std::max(frProp->height(), Pixels(3765)));
  // The pane starts hidden and is laid out and sized beforehand, so it has its final size when it
  // is first shown.
  frProp->hide();
}

// --- the panes show the state

void frm2004ListaEditNew::mostrarSeccao() {
  EstadoDesenho& e = *m_estado;
  const int i = e.SeccaoActual;
  // With no valid section the pane keeps what it showed before, and the later steps, empilhar
  // included, are skipped.
  if (i < 0 || i > 10) return;
  // While this is set mostrarCampo leaves the keyboard focus where it is instead of moving it to
  // the object list.
  m_aMostrar = true;
  const PainelSeccao& p = e.PaneSeccao;
  QList<QWidget*> todos{ListSeccao, EcrAltSec, SaltoPagina, PodeCrescer, SecVisivel, Colunas, NumColunas, DirColunas,
                        EspColunas, newColumn, SecListaCampos, ManterJunto, JuntoCom, Repetir, Seguido, EcrLargPag};
  for (QWidget* w : todos) w->blockSignals(true);
  ListSeccao->setCurrentIndex(i);
  const HabilitacaoSeccao h = HabilitarSeccao(i);
  // A hidden current tab gives way to "&Secção".
  const int aba = TabSeccao->currentIndex();
  // TabSeccao is not among the blocked widgets, so this move still fires currentChanged and the
  // page that comes to the front gets enabled. It has to happen before the two tabs are hidden
  // below.
  if (!h.separadoresColunasGrupo && (aba == 1 || aba == 2)) TabSeccao->setCurrentIndex(0);
  TabSeccao->setTabVisible(1, h.separadoresColunasGrupo);
  TabSeccao->setTabVisible(2, h.separadoresColunasGrupo);
  Habilitar(SaltoPagina, h.saltoPagina, true);
  // The flags whose names start with mudar tell whether this section decides about a group of
  // boxes at all. Where one is false the boxes keep the state they had from the section shown
  // before, which differs from disabling them.
  if (h.mudarColunas)
    for (QWidget* w : {static_cast<QWidget*>(NumColunas), static_cast<QWidget*>(DirColunas), static_cast<QWidget*>(EspColunas)})
      Habilitar(w, h.numColunas, true);
  if (h.mudarFazColunas) Colunas->setEnabled(h.fazColunas);
  // One flag rules both the new column and keeping the section together.
  if (h.mudarNovaColuna) {
    newColumn->setEnabled(h.novaColuna);
    ManterJunto->setEnabled(h.novaColuna);
  }
  if (h.mudarGrupo) {
    Habilitar(SecListaCampos, h.grupo, true);
    JuntoCom->setEnabled(h.grupo);
    Habilitar(Repetir, h.grupo, true);
    Seguido->setEnabled(h.grupo);
  }
  PodeCrescer->setChecked(p.podeCrescer);
  SecVisivel->setChecked(p.visivel);
  Colunas->setChecked(p.colunas);
  ManterJunto->setChecked(p.manterJunto);
  Seguido->setChecked(p.seguido);
  EcrAltSec->setValue(p.altura);
  NumColunas->setValue(p.numColunas);
  EspColunas->setValue(p.espColunas);
  SaltoPagina->setCurrentIndex(p.saltoPagina);
  DirColunas->setCurrentIndex(p.dirColunas);
  newColumn->setCurrentIndex(p.novaColuna);
  JuntoCom->setCurrentIndex(p.juntoCom);
  Repetir->setCurrentIndex(p.repetir);
  // The box is editable, so a field name that is not in its list is still shown as it stands.
  SecListaCampos->setCurrentText(p.campo);
  // The page width belongs to the page values but is shown from here as well as from
  // mostrarCabecalho, which is why it is in both lists of blocked boxes.
  EcrLargPag->setValue(e.Pagina.largura);
  for (QWidget* w : todos) w->blockSignals(false);
  m_aMostrar = false;
  empilhar();
}

// Loads the header, page and print settings from the state. It also runs after a click on either
// of the two filter ticks, so it must be harmless to call while the user is working in the pane;
// the blocked signals keep the shown values from being written back.
void frm2004ListaEditNew::mostrarCabecalho() {
  const PainelCabecalho& c = m_estado->Cabecalho;
  const PainelPagina& p = m_estado->Pagina;
  QList<QWidget*> todos{EcrNum, EcrProp[0], EcrProp[1], EcrProp[2], EcrProp[3], EcrForm, EcrMenu, DtProp, chkAutoVer,
                        chkAutoVerDisable, EcrLargPag, EcrMarg[0], EcrMarg[1], EcrMarg[2], optImp[0], optImp[1]};
  for (QWidget* w : todos) w->blockSignals(true);
  EcrNum->setValue(c.numero);
  EcrProp[0]->setText(c.referente);
  EcrProp[1]->setText(c.subGrupo);
  EcrProp[2]->setText(c.nomeMenu);
  EcrProp[3]->setText(c.versao);
  EcrForm->setCurrentIndex(c.ecra);
  EcrMenu->setCurrentIndex(c.menu);
  DtProp->setDate(c.data);
  chkAutoVer->setChecked(c.ignorar);
  chkAutoVerDisable->setChecked(c.forca);
  EcrLargPag->setValue(p.largura);
  EcrMarg[0]->setValue(p.margemSuperior);
  EcrMarg[1]->setValue(p.margemEsquerda);
  EcrMarg[2]->setValue(p.margemInferior);
  // An orientation other than 1 shows as Vertical. Checking one button clears the other by itself.
  optImp[p.orientacao == 1 ? 1 : 0]->setChecked(true);
  for (QWidget* w : todos) w->blockSignals(false);
  // The title box is not in the blocked list, so it is touched only when its text really differs;
  // otherwise a mere refresh would count as a change of text.
  if (NomeMapa->text() != c.titulo) NomeMapa->setText(c.titulo);
  Titulo->setText(c.documento);
}

// Refills both field lists and keeps what each one shows. Clearing an editable list empties its
// text and adding entries selects the first one, so the text is saved beforehand and put back
// afterwards. With signals on, those passing values would land in the campo of the section and of
// the object.
void frm2004ListaEditNew::mostrarCampos() {
  const QStringList& nomes = m_estado->ListaCampos;
  for (QComboBox* c : {ListCampo, SecListaCampos}) {
    const QString texto = c->currentText();
    c->blockSignals(true);
    c->clear();
    c->addItems(nomes);
    c->setCurrentText(texto);
    c->blockSignals(false);
  }
}

// Brings the rows into line with the state's entries by changing the existing rows instead of
// rebuilding the list. Inside this method ListObj is the widget, while m_estado->ListObj is the
// vector it mirrors.
void frm2004ListaEditNew::mostrarLista() {
  const std::vector<EntradaObjecto>& l = m_estado->ListObj;
  // Surplus rows are removed from the end: with 5 rows and 3 entries, rows 4 and 3 go. takeItem
  // hands the row over to the caller, so it has to be deleted here. The block keeps the updates
  // below from reaching MarcarEntrada through itemChanged.
  ListObj->blockSignals(true);
  while (ListObj->count() > int(l.size())) delete ListObj->takeItem(ListObj->count() - 1);
  for (size_t i = 0; i < l.size(); ++i) {
    QListWidgetItem* item = int(i) < ListObj->count() ? ListObj->item(int(i)) : nullptr;
    if (!item) {
      // Constructed with the list as parent, the item appends itself as the last row, so row i
      // matches entry i without a separate insertion.
      item = new QListWidgetItem(ListObj);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    if (item->text() != l[i].texto) item->setText(l[i].texto);
    const Qt::CheckState estado = l[i].marcada ? Qt::Checked : Qt::Unchecked;
    if (item->checkState() != estado) item->setCheckState(estado);
  }
  // A number beyond the last row leaves the selection as it is.
  if (m_estado->ObjectoActual < ListObj->count()) ListObj->setCurrentRow(m_estado->ObjectoActual);
  ListObj->blockSignals(false);
}

// Loads the property pane from PaneCampo. The source p is the same object the boxes write to, so
// signals stay blocked during the whole load; otherwise setting one box could change values that
// have not been shown yet.
void frm2004ListaEditNew::mostrarCampo() {
  EstadoDesenho& e = *m_estado;
  const PainelCampo& p = e.PaneCampo;
  // findChildren goes down through the tabs and also returns the inner parts of the boxes, so new
  // boxes in the pane are covered without being listed here.
  QList<QWidget*> todos = frProp->findChildren<QWidget*>();
  for (QWidget* w : todos) w->blockSignals(true);
  // The object list lives in frCampos, outside the widgets blocked above, and mostrarLista does
  // its own blocking.
  mostrarLista();
  // Barcodes show their own settings in the places of the format and of the rotation.
  const bool codigo = p.codBarras;
  chkBar->setChecked(codigo);
  lblTipo->setText(codigo ? QStringLiteral(" Tipo") : QStringLiteral(" Formato "));
  m_lugarFormato->setCurrentIndex(codigo ? 1 : 0);
  m_lugarRotacao->setCurrentIndex(codigo ? 1 : 0);
  TabCampo->setTabText(3, codigo ? QStringLiteral("+") : Opcoes().separadoresCampo.value(3));
  TabCampo->setTabVisible(4, codigo);
  // For a barcode these settings are closed off; the outline tick and the summary type stay open.
  // They are enabled again as soon as an ordinary object is shown.
  for (QWidget* w : {static_cast<QWidget*>(chkTransp), static_cast<QWidget*>(chkLinha), static_cast<QWidget*>(chkImagem),
                     static_cast<QWidget*>(btPicture), static_cast<QWidget*>(chkAjusta), static_cast<QWidget*>(TotalFuncao),
                     static_cast<QWidget*>(TotalGrupo), static_cast<QWidget*>(FazResumo)})
    w->setEnabled(!codigo);
  ListLocal->setText(e.TextoLocal(p.posicao));
  static const QStringList tipos{QStringLiteral("Etiqueta"), QStringLiteral("Imagem"), QStringLiteral("Campo")};
  // The type is the position in the list of names: 0 is "Etiqueta", 1 "Imagem" and 2 "Campo".
  // value() leaves the box empty for another number.
  ListTipo->setText(tipos.value(p.tipo));
  chkPag->setChecked(p.saltoPagina);
  EcrTxt[0]->setText(p.nome);
  ListCampo->setCurrentText(p.campo);
  EcrTxt[1]->setText(p.formato);
  // A code outside the list is skipped: with 15 entries, 14 is the last one shown, and for 15 the
  // list stays on its former row while the state keeps its 15, as the signals are blocked.
  if (p.barType >= 0 && p.barType < TipoBAR->count()) TipoBAR->setCurrentIndex(p.barType);
  EcrTxt[2]->setText(p.texto);
  if (p.visivel >= 0 && p.visivel < ListVisivel->count()) ListVisivel->setCurrentIndex(p.visivel);
  const double dimensoes[] = {p.esquerda, p.topo, p.largura, p.altura, p.rotacao, p.barHeight, p.dimX};
  for (int i = 0; i < 7; ++i) valor[size_t(i)]->setValue(dimensoes[i]);
  // The same range test for the remaining lists, since setCurrentIndex with a row that does not
  // exist would clear the selection.
  auto lista = [](QComboBox* c, int i) {
    if (i >= 0 && i < c->count()) c->setCurrentIndex(i);
  };
  lista(ListHoriz, p.alignHoriz);
  lista(ListVert, p.alignVert);
  lista(ListRotBar, p.posBar);
  chkTransp->setChecked(p.transparente);
  chkBorder->setChecked(p.contorno);
  chkLinha->setChecked(p.linha);
  Amostra(LblCor[0], p.corFundo);
  Amostra(LblCor[1], p.cor);
  LblLetra->setFont(qx::grid::ToQFont(p.letra, font()));
  LblLetra->setText(p.letra.name);
  chkImagem->setChecked(p.imagem);
  chkAjusta->setChecked(p.ajusta);
  lista(TotalFuncao, p.totaisFuncao);
  lista(TotalGrupo, p.totaisGrupo);
  lista(FazResumo, p.totaisResumo);
  lista(TipoResumo, p.totaisTipo);
  chkEspecial->setChecked(p.especial);
  txtSQL->setPlainText(p.textoSQL);
  Extenso->setChecked(p.extenso);
  const bool bandeiras[] = {p.c128User, p.c39Ascii, p.checkDigit, p.matchFrame, p.showDesc};
  for (int i = 0; i < 5; ++i) ecrFlag[size_t(i)]->setChecked(bandeiras[i]);
  for (QWidget* w : todos) w->blockSignals(false);
  // The special-text box follows its tick, as a click on it does.
  Habilitar(txtSQL, p.especial, true);
  txtSQL->setReadOnly(!p.especial);
  txtSQL->setFocusPolicy(p.especial ? Qt::StrongFocus : Qt::NoFocus);
  // The focus goes back to the object list after each load, so the keyboard acts on the objects. A
  // form that is not yet visible and a section being shown are left out.
  if (isVisible() && !m_aMostrar) ListObj->setFocus();
}

// --- the pane's editors

void frm2004ListaEditNew::EscolherCor(int i) {
  PainelCampo& p = m_estado->PaneCampo;
  qx::desktop::ColorRequest pedido;
  pedido.color = i == 0 ? p.corFundo : p.cor;
  pedido.flags = 3;
  pedido.owner = this;
  const qx::desktop::ColorResult r = QX2004RotinasBase::Dialogos().color(pedido);
  if (!r.accepted) return;
  (i == 0 ? p.corFundo : p.cor) = r.color;
  Amostra(LblCor[size_t(i)], r.color);
}

// Offers the pane's present font and takes back name, size and styles. As with the colours, the
// result stays in the pane's values until they are applied. The sample label is refreshed by hand
// because the font has no box whose signal would do it.
void frm2004ListaEditNew::EscolherLetra() {
  PainelCampo& p = m_estado->PaneCampo;
  qx::desktop::FontRequest pedido;
  pedido.font = {p.letra.name, p.letra.size, p.letra.bold, p.letra.italic, p.letra.underline, p.letra.strikethrough, 0};
  pedido.flags = 3;
  pedido.owner = this;
  const qx::desktop::FontResult r = QX2004RotinasBase::Dialogos().font(pedido);
  // The choice marks the design as changed, cancelled or not.
  m_estado->Alterado = true;
  if (!r.accepted) return;
  p.letra.name = r.font.name;
  p.letra.setSize(r.font.size);
  p.letra.setBold(r.font.bold);
  p.letra.italic = r.font.italic;
  p.letra.underline = r.font.underline;
  p.letra.strikethrough = r.font.strikethrough;
  LblLetra->setFont(qx::grid::ToQFont(p.letra, font()));
  LblLetra->setText(p.letra.name);
}

// Unlike the colour and font choices, this writes straight into the current element as well as
// into the pane, without waiting for AplicarCampo. A cancelled dialog returns before anything is
// touched.
void frm2004ListaEditNew::EscolherImagem() {
  QString ficheiro, titulo;
  bool soLeitura = false;
  QString filtro = QStringLiteral("Imagens (*.JPG)|*.jpg|Imagens (*.Gif)|*.gif");
  long indice = 1;
  long flags = 0;
  if (!QX2004CommonDlg::DlgAbrirFicheiro(ficheiro, titulo, true, false, soLeitura, true, filtro, indice, QString(),
                                         QStringLiteral("Abrir/Importar Imagens"), QStringLiteral("*.jpg"), this, flags))
    return;
  EstadoDesenho& e = *m_estado;
  cls2004ListaElemento& el = e.Elemento(e.ObjectoActual);
  el.setTemImagem(true);
  el.setImageFile(ficheiro);
  el.setTransparente(true);
  // The pane must follow the element here; if it kept the old ticks, a later apply would carry
  // them over the settings just made.
  e.PaneCampo.transparente = true;
  e.PaneCampo.imagem = true;
  chkTransp->setChecked(true);
  chkImagem->setChecked(true);
}

// Opens the larger editor for the format code (1) or the object's text (2); other numbers are
// ignored. The editor is a function looked up in a registry, and when none is registered the user
// gets a notice instead.
void frm2004ListaEditNew::EditarTextoLongo(int i) {
  if (i != 1 && i != 2) return;
  auto& f = EditoresDesenhador::Registo().editorTexto;
  if (!f) {
    EditoresDesenhador::NaoDisponivel(QStringLiteral("O editor de texto"), this);
    return;
  }
  QString texto = EcrTxt[size_t(i)]->text();
  // Only the object's text shows in its own font and alignment; the format code in the editor's.
  const qx::grid::FontSpec* letra = i == 2 ? &m_estado->PaneCampo.letra : nullptr;
  // A false result means the edit was not accepted, and the box keeps its text. The editor works
  // on the local copy, so nothing has to be undone.
  if (!f(texto, letra, i == 2 ? ListHoriz->currentIndex() : 0, this)) return;
  // Setting the text fires textChanged, which stores it in PaneCampo; this has to come before
  // AplicarCampo, which works from the pane's values.
  EcrTxt[size_t(i)]->setText(texto);
  AplicarCampo();
}

// Hands the special text to the registered test function and, if it is accepted, takes back the
// text as the function left it. Does nothing unless the special tick is on, since the text is not
// in use otherwise.
void frm2004ListaEditNew::TestarTextoEspecial() {
  if (!chkEspecial->isChecked()) return;
  auto& f = EditoresDesenhador::Registo().testarComando;
  if (!f) {
    EditoresDesenhador::NaoDisponivel(QStringLiteral("O teste de operadores e comandos SQL"), this);
    return;
  }
  QString texto = txtSQL->toPlainText();
  // The type is 1 when no field is named and 0 when one is; a name made of blanks counts as none
  // because of the trim.
  const short tipo = ListCampo->currentText().trimmed().isEmpty() ? 1 : 0;
  if (!f(texto, tipo, 1, AdoCn.get(), this)) return;
  // As in EditarTextoLongo, the box is set first so that its signal brings the text into textoSQL
  // before it is applied.
  txtSQL->setPlainText(texto);
  AplicarCampo();
}
