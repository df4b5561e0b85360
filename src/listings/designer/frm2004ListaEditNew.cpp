/*
 * Runs the window in which the page of a listing is designed. The design itself lives in
 * EstadoDesenho: menus, toolbar, keys and canvas events become calls on it, and it answers through
 * the callbacks bound in ligarEstado, which refresh the panes, the list and the layout. The
 * constructor builds the controls; Carregar loads the design once, at the latest on the first
 * show. Measures are kept in twips and turned into pixels when a widget is placed. On closing,
 * TemListagem tells the caller whether a design comes back, which happens only through
 * SairEGuardar.
 */
#include "listings/designer/frm2004ListaEditNew.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "common/Principal.h"
#include "common/QX2004DialogHost.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/designer/CanvasDesenho.h"
#include "listings/designer/EditoresDesenhador.h"
#include "listings/designer/frm2004ListaNewTeste.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/ToolbarButtons.h"

using GeometriaDesenho::Pixels;
using GeometriaDesenho::TwipsPorPixel;

namespace {

constexpr long AjudaJanela = 10010;

// The toolbar: key, tooltip, the theme picture shown for it.
struct Botao {
  const char* chave;
  const char* dica;
  const char* imagem;
};
// A row with a null key makes a separator. The key is what criarBarra and BotaoFerramenta compare,
// so renaming one here means renaming it there too.
const Botao Botoes[] = {
    {"OPEN", "Abrir Modelo", "document-open"},
    {"NEW", "Novo Modelo", "document-new"},
    {"SAVE", "Guardar Modelo", "document-save"},
    {nullptr, nullptr, nullptr},
    {"ALLEFT", "Alinhar Campos pela Esquerda", "go-first"},
    {"ALRIGHT", "Alinhar Campos pela Direita", "go-last"},
    {"ALTOP", "Alinhar Campos pelo Topo", "go-top"},
    {"ALBOTTOM", "Alinhar Campos pelo Fundo", "go-bottom"},
    {"SAMEW", "Campos com a mesma largura", "object-flip-horizontal"},
    {"SAMEH", "Campos com a mesma altura", "object-flip-vertical"},
    {"SAMEALL", "Campos com tamanho igual", "zoom-fit-best"},
    {"REMOVEHOR", "Encostar campos na Horizontal", "go-next"},
    {"REMOVEVER", "Escostar Campos na Vertical", "go-down"},
    {nullptr, nullptr, nullptr},
    {"JUSTL", "Texto alinhado à esquerda", "format-justify-left"},
    {"JUSTC", "Texto Centrado", "format-justify-center"},
    {"JUSTR", "Texto alinhado à Direita", "format-justify-right"},
    {"MAIS", "Alinhamento Vertical e Contorno", "list-add"},
    {"FONTE", "Fonte", "preferences-desktop-font"},
    {"PROP", "Propriedades do campo", "document-properties"},
    {nullptr, nullptr, nullptr},
    {"EMPRESA", "Dados da Empresa", "x-office-address-book"},
    {"TOTAL", "Totalizador", "accessories-calculator"},
    {"NUMPAG", "Nº da Página", "x-office-document"},
    {"TOTPAG", "Nº Total de Páginas", "edit-copy"},
    {"PAGXDEY", "Pág. x de Y", "insert-text"},
    {nullptr, nullptr, nullptr},
    {"HELP", "Ajuda sobre editor", "help-browser"},
};

// One line of a toolbar drop-down: the text shown, the key given to MenuFerramenta, and whether a
// separator follows it.
struct Entrada {
  const char* texto;
  const char* chave;
  bool separadorDepois;
};
const Entrada EntradasMais[] = {
    {"Alinhar Texto Topo", "VTOP", false},      {"Alinhar Texto ao Centro", "VMIDLE", false},
    {"Alinhar Texto em Baixo", "VBOTTOM", true}, {"Contorno", "YESC", false},
    {"Tirar Contorno", "NOC", true},             {"A Mesma Cor de Fundo", "CORF", false},
    {"A Mesma Cor de Texto", "CORT", true},      {"Duplicar Campos", "DUPL", false},
};
// MenuFerramenta has no branch for these keys: they fall through to InserirEmpresa with their
// text. A new row therefore needs no branch, but its key must differ from those in EntradasMais,
// which are tested first.
const Entrada EntradasEmpresa[] = {
    {"Nome da Empresa", "E", false},
    {"Morada Empresa", "M", false},
    {"Localidade Empresa", "L", false},
    {"C.Postal Empresa", "C", false},
    {"Nº Contribuinte", "NC", false},
    {"Nº Seg.Social", "NS", false},
    {"Conservatória", "CO", false},
    {"Cap.Social", "CS", false},
    {"Telefones", "TE", true},
    {"Data do Sistema", "D", false},
    {"Data de Emissão", "DE", false},
    {"Ano Trabalho", "A", false},
    {"Utilizador", "U", false},
    {"Nome Utilizador", "NU", true},
    {"Nome da Listagem", "NL", false},
    {"Data da Listagem", "DL", false},
    {"Versão da Listagem", "VL", false},
    {"Descrição da Listagem", "OL", false},
    {"Copyright Listagem", "AL", false},
    {"Autor de Listagem", "PL", false},
    {"Nº da Listagem", "XL", false},
    {"Nº, Versão e Data da Listagem", "RL", true},
    {"Titulo da Aplicação", "LC", false},
};

} // namespace

frm2004ListaEditNew::frm2004ListaEditNew(QWidget* parent) : frm2004ListaEditNew(OpcoesDesenhador::Actual(), parent) {}

frm2004ListaEditNew::frm2004ListaEditNew(OpcoesDesenhador opcoes, QWidget* parent) : QDialog(parent) {
  setWindowTitle(opcoes.caption);
  setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) & ~Qt::WindowMinimizeButtonHint &
                 ~Qt::WindowContextHelpButtonHint);
  setModal(true);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);
  m_menus = new QMenuBar(this);
  raiz->addWidget(m_menus);
  m_cliente = new QWidget(this);
  raiz->addWidget(m_cliente, 1);
  // Lets eventFilter lay the window out again when the client area changes size.
  m_cliente->installEventFilter(this);

  // The state is built on the canvas surface, so the surface must exist first.
  criarCanvas();
  // The options are moved away here; code after this line asks Opcoes() instead of the parameter.
  m_estado = std::make_unique<EstadoDesenho>(*m_superficie, std::move(opcoes));
  m_estado->Dono = this;
  criarBarra();
  NomeMapa = new QLineEdit(m_cliente);
  NomeMapa->resize(Pixels(4425), Pixels(315));
  // textEdited comes only from typing, not from setText, so filling the box from the header does
  // not write back into it.
  connect(NomeMapa, &QLineEdit::textEdited, this, [this](const QString& t) { m_estado->Cabecalho.titulo = t; });
  Titulo = new QLabel(QStringLiteral("Novo Documento"), m_cliente);
  Titulo->setFrameShape(QFrame::Box);
  Titulo->setAutoFillBackground(true);
  {
    QPalette p = Titulo->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
    Titulo->setPalette(p);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    Titulo->setFont(f);
  }
  m_barra = new QLabel(m_cliente);
  m_barra->setObjectName(QStringLiteral("barra"));
  criarPainelSeccao();
  criarPainelCampos();
  criarPainelPropriedades();
  criarMenus();
  // Bound after the panes and menus are built, because the callbacks refresh those controls.
  ligarEstado();
  // The filter sits on the application, since keys and double clicks go to the child controls and
  // the window has to see them first.
  qApp->installEventFilter(this);
  resize(1024, 740);
}

frm2004ListaEditNew::~frm2004ListaEditNew() {
  // Taken off before the state is destroyed, so that events raised during the teardown no longer
  // enter a filter that uses it.
  qApp->removeEventFilter(this);
  // The state's controls belong to the canvas: the state goes first.
  m_estado.reset();
}

// m_limites is the viewport: the ruler and the surface are its children and are clipped by it.
// Scrolling moves them to negative positions inside it.
void frm2004ListaEditNew::criarCanvas() {
  m_limites = new QWidget(m_cliente);
  m_cabeca = new ReguaCanvas(m_limites);
  m_superficie = new SuperficieCanvas(m_limites);
  vBarra = new QScrollBar(Qt::Vertical, m_cliente);
  vBarra->setObjectName(QStringLiteral("vBarra"));
  Hbarra = new QScrollBar(Qt::Horizontal, m_cliente);
  Hbarra->setObjectName(QStringLiteral("Hbarra"));
  for (QScrollBar* b : {vBarra, Hbarra}) {
    b->setFocusPolicy(Qt::StrongFocus);
    // Starting values only; layout() sets the real maximum and steps from the size of the page.
    b->setRange(0, 32767);
    b->setSingleStep(1);
    b->setPageStep(1);
  }
  // The bar counts twips. At 0 the surface stands 600 twips below the top of the viewport; at 900
  // its top is 300 twips above it.
  connect(vBarra, &QScrollBar::valueChanged, this,
          [this](int v) { m_superficie->move(m_superficie->x(), Pixels(600 - v)); });
  // Surface and ruler shift left together and are widened by the same amount plus 10 twips, so
  // that their right ends still cover the view: at 300 they start at -300 and grow by 310.
  // layout() sets the widths afresh.
  connect(Hbarra, &QScrollBar::valueChanged, this, [this](int v) {
    m_superficie->setGeometry(-Pixels(v), m_superficie->y(), m_superficie->width() + Pixels(v + 10), m_superficie->height());
    m_cabeca->setGeometry(-Pixels(v), 0, m_cabeca->width() + Pixels(v + 10), m_cabeca->height());
    m_cabeca->update();
  });
  m_superficie->aoPremir = [this](int n, QPointF p, Qt::KeyboardModifiers m) { premirObjecto(n, p, m); };
  m_superficie->aoLargar = [this](int n, QPoint g) { largarObjecto(n, g); };
  m_superficie->aoDuploClique = [this](int n) { m_estado->DuploClique(n); };
  // Entering the code box of an object makes it the current one, so the properties pane follows
  // the keyboard as well as the mouse.
  m_superficie->aoFocoCodigo = [this](int n) {
    m_estado->ObjectoActual = short(n);
    m_estado->MostrarPropriedadesCampo(false);
  };
  m_superficie->aoClicarBanda = [this](int i) { escolherSeccao(i); };
  m_superficie->aoClicarBarra = [this](int i) { escolherSeccao(i); };
}

void frm2004ListaEditNew::criarBarra() {
  Toolbar1 = new QToolBar(m_cliente);
  Toolbar1->setIconSize(QSize(16, 16));
  for (const Botao& b : Botoes) {
    if (!b.chave) {
      Toolbar1->addSeparator();
      continue;
    }
    const QString chave = QString::fromLatin1(b.chave);
    if (chave == QStringLiteral("MAIS") && !Opcoes().menuMais) continue;
    QAction* a = Toolbar1->addAction(qx::desktop::ThemeIcon(QString::fromLatin1(b.imagem)), chave);
    qx::desktop::SetButtonKey(a, chave);
    a->setToolTip(chave == QStringLiteral("HELP") && !Opcoes().ajuda ? QStringLiteral("Ajuda Sobre Editor...")
                                                                      : QString::fromUtf8(b.dica));
    if (chave == QStringLiteral("MAIS") || chave == QStringLiteral("EMPRESA")) {
      auto* menu = new QMenu(this);
      auto entradas = chave == QStringLiteral("MAIS") ? QList<Entrada>(std::begin(EntradasMais), std::end(EntradasMais))
                                                      : QList<Entrada>(std::begin(EntradasEmpresa), std::end(EntradasEmpresa));
      for (const Entrada& e : entradas) {
        QAction* item = menu->addAction(QString::fromUtf8(e.texto));
        // Copied into strings because the handler outlives the loop: each menu entry keeps its own
        // key and text.
        const QString k = QString::fromLatin1(e.chave), t = QString::fromUtf8(e.texto);
        connect(item, &QAction::triggered, this, [this, k, t] { MenuFerramenta(k, t); });
        if (e.separadorDepois) menu->addSeparator();
      }
      a->setMenu(menu);
      // In this mode the arrow beside the button opens the menu, while a press on the picture
      // triggers the action itself.
      if (auto* botao = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(a)))
        botao->setPopupMode(QToolButton::MenuButtonPopup);
      qx::desktop::SetButtonStyle(a, qx::desktop::tbrDropdown);
    }
    connect(a, &QAction::triggered, this, [this, chave] { BotaoFerramenta(chave); });
    // These actions work on several fields at once. They are collected together with the menu
    // entries for alignment, so that ferramentas can switch the whole group.
    if (QStringList{"ALLEFT", "ALRIGHT", "ALTOP", "ALBOTTOM", "SAMEALL", "SAMEW", "SAMEH", "REMOVEVER", "REMOVEHOR"}.contains(chave))
      m_alinhamento << a;
  }
  Toolbar2 = new QToolBar(m_cliente);
  // While hidden, this bar adds nothing to the height that layout() reserves at the top.
  Toolbar2->hide();
}

void frm2004ListaEditNew::criarMenus() {
  // Adds one menu entry and returns its action, so that the caller can keep it in a member or in
  // m_alinhamento. An empty shortcut, written {}, assigns none.
  auto accao = [this](QMenu* m, const QString& texto, const QKeySequence& atalho, auto f) {
    QAction* a = m->addAction(texto);
    if (!atalho.isEmpty()) a->setShortcut(atalho);
    connect(a, &QAction::triggered, this, f);
    return a;
  };
  QMenu* fich = m_menus->addMenu(QStringLiteral("&Ficheiro"));
  accao(fich, QStringLiteral("&Novo"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { NovoMapa(); });
  accao(fich, QStringLiteral("&Abrir"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { AbrirFicheiro(); });
  accao(fich, QStringLiteral("Propr&iedades"), QKeySequence(Qt::CTRL | Qt::Key_I), [this] { Propriedades(); });
  fich->addSeparator();
  accao(fich, QStringLiteral("&Guardar"), QKeySequence(Qt::CTRL | Qt::Key_G), [this] { GuardarFicheiro(false); });
  accao(fich, QStringLiteral("Guardar &Como"), {}, [this] { GuardarFicheiro(true); });
  fich->addSeparator();
  mnuSairGuardar = accao(fich, QStringLiteral("Sair e Guardar &Listagem"), {}, [this] { SairEGuardar(); });
  accao(fich, QStringLiteral("&Sair"), {}, [this] { Sair(); });

  QMenu* editar = m_menus->addMenu(QStringLiteral("&Editar"));
  accao(editar, QStringLiteral("&Eliminar..."), QKeySequence(Qt::CTRL | Qt::Key_Y), [this] {
    m_estado->EliminarActual();
  });
  editar->addSeparator();
  accao(editar, QStringLiteral("&Novo Campo"), QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] {
    m_estado->AdicionarCampo(false);
    m_estado->MostrarPropriedadesCampo(false);
  });
  if (Opcoes().codigosBarras)
    accao(editar, QStringLiteral("&Adicionar Código Barras"), {}, [this] {
      m_estado->AdicionarCampo(true);
      m_estado->MostrarPropriedadesCampo(false);
    });
  editar->addSeparator();
  accao(editar, QStringLiteral("Enviar p/ &Traz"), {}, [this] { m_estado->ParaTras(); });
  accao(editar, QStringLiteral("Trazer p/ Frente"), {}, [this] { m_estado->ParaFrente(); });
  editar->addSeparator();
  mnuEditarIr = accao(editar, QStringLiteral("&Ir para..."), QKeySequence(Qt::CTRL | Qt::Key_B), [this] { ListObj->setFocus(); });

  QMenu* ver = m_menus->addMenu(QStringLiteral("&Ver"));
  mnuVerPag = accao(ver, QStringLiteral("Propriedades &Secção"), {}, [this] { MostrarPainel(0, !frPag->isVisible()); });
  mnuVerCampos = accao(ver, QStringLiteral("Lista de &Campos"), {}, [this] { MostrarPainel(1, !frCampos->isVisible()); });
  mnuVerProp = accao(ver, QStringLiteral("&Propriedades do Campo"), {}, [this] { MostrarPainel(2, !frProp->isVisible()); });
  // A checkable action flips its own tick when chosen; MostrarPainel then sets the tick to what
  // the pane really shows.
  for (QAction* a : {mnuVerPag, mnuVerCampos, mnuVerProp}) a->setCheckable(true);
  mnuVerPag->setChecked(true);
  mnuVerCampos->setChecked(true);

  QMenu* formatar = m_menus->addMenu(QStringLiteral("Forma&tar"));
  QMenu* alinhar = formatar->addMenu(QStringLiteral("&Alinhamento"));
  m_alinhamento << accao(alinhar, QStringLiteral("&Esquerda"), {}, [this] { m_estado->Alinhar(QStringLiteral("ALLEFT")); });
  m_alinhamento << accao(alinhar, QStringLiteral("&Direita"), {}, [this] { m_estado->Alinhar(QStringLiteral("ALRIGHT")); });
  m_alinhamento << accao(alinhar, QStringLiteral("&Topo"), {}, [this] { m_estado->Alinhar(QStringLiteral("ALTOP")); });
  m_alinhamento << accao(alinhar, QStringLiteral("&Fundo"), {}, [this] { m_estado->Alinhar(QStringLiteral("ALBOTTOM")); });
  QMenu* justificar = formatar->addMenu(QStringLiteral("&Justificar"));
  // The numbers are 0 left, 1 right and 2 centre, the same that the toolbar buttons pass to
  // Justificar.
  accao(justificar, QStringLiteral("&Esquerda"), {}, [this] { m_estado->Justificar(0); });
  accao(justificar, QStringLiteral("&Direita"), {}, [this] { m_estado->Justificar(1); });
  accao(justificar, QStringLiteral("&Centro"), {}, [this] { m_estado->Justificar(2); });
  QMenu* encostar = formatar->addMenu(QStringLiteral("&Encostar Campos"));
  // Read once, when the menu is built. With the option off the two entries remain in the menu but
  // do nothing; the toolbar buttons for the same job do not depend on it.
  const bool encostarMenu = Opcoes().encostarNoMenu;
  m_alinhamento << accao(encostar, QStringLiteral("&Horizontal"), {}, [this, encostarMenu] {
    if (encostarMenu) m_estado->Encostar(true);
  });
  m_alinhamento << accao(encostar, QStringLiteral("&Vertical"), {}, [this, encostarMenu] {
    if (encostarMenu) m_estado->Encostar(false);
  });
  accao(formatar, QStringLiteral("&Letra"), {}, [this] { BotaoFerramenta(QStringLiteral("FONTE")); });

  // The about window is reached through a registry, so this class does not depend on it. With
  // nothing registered the user gets a notice instead.
  auto acercaDe = [this] {
    if (auto& f = EditoresDesenhador::Registo().acercaDe) f(this);
    else EditoresDesenhador::NaoDisponivel(QStringLiteral("A janela \"Acerca de\" do editor"), this);
  };
  // With help on, the about entry sits in a help menu; without it, the entry stands directly on
  // the menu bar.
  if (Opcoes().ajuda) {
    QMenu* ajuda = m_menus->addMenu(QStringLiteral("Aj&uda"));
    accao(ajuda, QStringLiteral("Ajuda no &Editor"), {}, [this] { QX2004RotinasBase::MostrarAjuda(this, AjudaJanela); });
    accao(ajuda, QStringLiteral("&Acerca de ..."), {}, acercaDe);
  } else {
    connect(m_menus->addAction(QStringLiteral("&Acerca de ...")), &QAction::triggered, this, acercaDe);
  }
}

// The way back from the state to the window: the state changes the design and calls these, and the
// window redraws what depends on it. The lambdas hold this window, whose destructor destroys the
// state before the controls go.
void frm2004ListaEditNew::ligarEstado() {
  EstadoDesenho& e = *m_estado;
  e.aoMostrarSeccao = [this] { mostrarSeccao(); };
  e.aoMostrarCampo = [this] { mostrarCampo(); };
  e.aoSeleccaoMultipla = [this](bool v) { ferramentas(v); };
  e.aoLayout = [this] { layout(); };
  e.aoListaObjectos = [this] { mostrarLista(); };
  // A change of header also refills the field panel, not only the header boxes.
  e.aoCabecalho = [this] {
    mostrarCabecalho();
    mostrarCampos();
  };
}

void frm2004ListaEditNew::Carregar() {
  // showEvent comes at each showing; the flag keeps a later one from loading over the design being
  // edited.
  if (m_carregada) return;
  m_carregada = true;
  // Both counts are handed over before the state loads, while the lists are already filled by the
  // constructor's panels.
  m_estado->NumeroMenus = EcrMenu->count();
  m_estado->NumeroEcras = EcrForm->count();
  // Remembers whether the caller supplied a listing. mostrarSairGuardar needs this later, and
  // NovoMapa clears it.
  m_comDesenho = m_estado->TemListagem;
  m_estado->Carregar();
  mostrarSairGuardar();
  abasCampoIniciais();
  // The section pane opens on "&Página" with every tab's frame enabled, until the first tab change.
  {
    // Signals are blocked so that choosing the tab in code does not count as a tab change by the
    // user.
    const QSignalBlocker sem(TabSeccao);
    TabSeccao->setCurrentIndex(3);
  }
  for (int k = 0; k < TabSeccao->count(); ++k) TabSeccao->widget(k)->setEnabled(true);
  layout();
  mostrarCabecalho();
}

void frm2004ListaEditNew::abasCampoIniciais() {
  // The field pane's first tab, the only one whose frame takes the keyboard.
  {
    const QSignalBlocker sem(TabCampo);
    TabCampo->setCurrentIndex(0);
  }
  for (int k = 0; k < TabCampo->count(); ++k) TabCampo->widget(k)->setEnabled(k == 0);
}

void frm2004ListaEditNew::showEvent(QShowEvent* e) {
  // Loading precedes the base call so that the window first appears with its design in place.
  Carregar();
  QDialog::showEvent(e);
}

// --- layout

void frm2004ListaEditNew::layout() {
  // Gathers the sizes in twips, lets CalcularLayout compute the places and puts the widgets there
  // in pixels. It has to run again when the client area, the toolbar's height or the page width
  // changes.
  GeometriaDesenho::EntradaLayout ent;
  ent.larguraCliente = m_cliente->width() * TwipsPorPixel;
  ent.alturaCliente = m_cliente->height() * TwipsPorPixel;
  Toolbar1->adjustSize();
  // The toolbar gets its height first, because everything below starts from it.
  Toolbar1->setGeometry(0, 0, m_cliente->width(), Toolbar1->sizeHint().height());
  ent.alturaBarras = Toolbar1->height() * TwipsPorPixel + (Toolbar2->isVisible() ? Toolbar2->height() * TwipsPorPixel : 0);
  ent.larguraProp = frProp->width() * TwipsPorPixel;
  ent.alturaPag = frPag->height() * TwipsPorPixel;
  ent.larguraVBarra = vBarra->sizeHint().width() * TwipsPorPixel;
  ent.alturaHBarra = Hbarra->sizeHint().height() * TwipsPorPixel;
  // The title row is at least 315 twips high and grows with the font of the name box: a hint of 24
  // pixels at 15 twips each would make it 360.
  ent.alturaTitulo = std::max(315, NomeMapa->sizeHint().height() * TwipsPorPixel);
  ent.larguraPagina = m_estado->LarguraPagina;
  const GeometriaDesenho::Layout l = GeometriaDesenho::CalcularLayout(ent);
  auto px = [](const QRect& r) { return QRect(Pixels(r.x()), Pixels(r.y()), Pixels(r.width()), Pixels(r.height())); };
  NomeMapa->setGeometry(px(QRect(l.nomeMapa.topLeft(), QSize(l.nomeMapa.width(), ent.alturaTitulo))));
  Titulo->setGeometry(px(l.titulo));
  m_barra->setGeometry(px(l.barra));
  const int topo = Pixels(l.topoPaineis);
  if (Opcoes().paineisAcoplaveis && m_paineisAcoplados) {
    // Docked panes keep the left they were dropped at.
    frPag->move(frPag->x(), topo);
    frCampos->move(frCampos->x(), topo);
  } else {
    frPag->move(Pixels(30), topo);
    // right() is the last pixel inside the pane, so adding 2 leaves one free pixel between the two
    // panes.
    frCampos->move(frPag->geometry().right() + 2, topo);
  }
  frProp->move(Pixels(l.esquerdaProp), topo);
  m_limites->setGeometry(px(l.limites));
  m_cabeca->setGeometry(0, 0, Pixels(l.larguraRegua), Pixels(l.alturaCabeca));
  m_cabeca->setLargura(l.larguraRegua);
  m_superficie->setGeometry(px(l.pagina));
  Hbarra->setGeometry(px(l.hBarra));
  vBarra->setGeometry(px(l.vBarra));
  // Has to come after the surface received its width, which empilhar reads, and before the scroll
  // bars, whose range needs the height returned.
  const int altura = empilhar();
  // The bars reach the whole page, however long or wide: a band beyond the standard range is still
  // scrolled to, by the mouse and by the keyboard.
  const auto alcance = [](QScrollBar* b, const GeometriaDesenho::BarraDeslocamento& v) {
    b->setMaximum(v.maximo);
    b->setSingleStep(v.pequena);
    b->setPageStep(v.grande);
  };
  // The range is the part of the page that does not fit below the ruler. A stack of 12000 twips in
  // a viewport of 9000 with a ruler of 600 leaves 12000 - 8400 = 3600 to scroll.
  alcance(vBarra, GeometriaDesenho::BarraDaPagina(altura - (l.limites.height() - l.alturaCabeca)));
  // Sideways, 100 twips of margin are added to the page width: 11000 in a viewport of 9000 leaves
  // 2100.
  alcance(Hbarra, GeometriaDesenho::BarraDaPagina(m_estado->LarguraPagina + 100 - l.limites.width()));
  frProp->raise();
}

// Piles the eleven bands, 0 to 10, on the surface and returns the height of the pile in twips.
// Hidden bands are passed too, with their visibility, so that an index stays the number of its
// section.
int frm2004ListaEditNew::empilhar() {
  std::array<GeometriaDesenho::Banda, 11> bandas;
  for (int i = 0; i <= 10; ++i) {
    const cls2004ListaSeccao& s = m_estado->Seccoes[size_t(i)];
    bandas[size_t(i)] = {s.Visivel(), s.Altura(), s.NumeroColunas(), s.EspacoColunas()};
  }
  const auto pilha = GeometriaDesenho::Empilhar(bandas, m_estado->LarguraPagina, m_superficie->width() * TwipsPorPixel);
  m_superficie->aplicarPilha(pilha, m_estado->SeccaoActual);
  // Only the height follows the bands; the width set by layout() or by scrolling is kept.
  m_superficie->resize(m_superficie->width(), Pixels(pilha.altura));
  return pilha.altura;
}

void frm2004ListaEditNew::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Resize events can come while no state exists, during construction or teardown, and layout()
  // reads it throughout.
  if (m_estado) layout();
}

// --- keys

bool frm2004ListaEditNew::eventFilter(QObject* o, QEvent* e) {
  // Returning false lets the client area handle its own resize as well.
  if (o == m_cliente && e->type() == QEvent::Resize) {
    if (m_estado) layout();
    return false;
  }
  if (m_estado && Opcoes().paineisAcoplaveis && (o == frPag || o == frCampos || o == frProp)) {
    // A press on a pane's own background drags the pane; the bar shows its border meanwhile.
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
      m_painelArrastado = static_cast<QWidget*>(o);
      m_barra->setFrameShape(QFrame::Box);
      return true;
    }
    // Qt sends the release to the widget that took the press, wherever the pointer is by then. The
    // position therefore goes through screen coordinates to the bar; a release outside it leaves
    // the pane where it was.
    if (e->type() == QEvent::MouseButtonRelease && m_painelArrastado == o) {
      const QPoint global = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
      m_painelArrastado = nullptr;
      m_barra->setFrameShape(QFrame::NoFrame);
      const QPoint naBarra = m_barra->mapFromGlobal(global);
      if (m_barra->rect().contains(naBarra)) LargarNaBarra(static_cast<QWidget*>(o), naBarra.x());
      return true;
    }
  }
  if (e->type() == QEvent::MouseButtonDblClick) {
    // Only the boxes 1 and 2 open the editor for long texts; box 0 keeps the normal double click.
    for (int i = 1; i <= 2; ++i)
      if (o == EcrTxt[size_t(i)]) {
        EditarTextoLongo(i);
        return true;
      }
    // Mouse events of a plain text edit arrive at its viewport, so that is the object to compare.
    if (txtSQL && o == txtSQL->viewport()) {
      TestarTextoEspecial();
      return true;
    }
  }
  // The selection is queued because the click that brings the focus places the caret afterwards,
  // which would undo a selection made at once.
  if (e->type() == QEvent::FocusIn) {
    // A header box selects its whole text, so that typing replaces it.
    for (QLineEdit* l : EcrProp)
      if (o == l) QMetaObject::invokeMethod(l, &QLineEdit::selectAll, Qt::QueuedConnection);
  }
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
    auto* w = qobject_cast<QWidget*>(o);
    // The window sees every key of its own controls first (not those of a dialog over it).
    if (!w || w->window() != this) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Qt asks with ShortcutOverride before it looks for shortcuts. Accepting it makes the key come
    // back as an ordinary KeyPress, which then reaches tecla.
    if (e->type() == QEvent::ShortcutOverride) {
      // The keys the window takes are not shortcuts of its controls.
      const int key = k->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4 || key == Qt::Key_F5 || key == Qt::Key_F10 ||
          key == Qt::Key_F11) {
        e->accept();
        return true;
      }
      // Other keys stay open to shortcuts, such as the Ctrl combinations of the menus.
      return false;
    }
    if (tecla(k)) return true;
  }
  return QDialog::eventFilter(o, e);
}

// Returns true when the window uses the key up, so the focused control does not get it. The
// function keys and Enter work from each control of the window, the arrows only from the object
// list.
bool frm2004ListaEditNew::tecla(QKeyEvent* k) {
  // Keeps just Shift, Ctrl and Alt: arrow keys can also carry the keypad flag, which would spoil
  // the exact comparisons below.
  const Qt::KeyboardModifiers m = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  switch (k->key()) {
  case Qt::Key_F4:
    // F4 counts only when alone, so that Alt+F4 still closes the window.
    if (m != Qt::NoModifier) return false;
    MostrarPainel(2, true);
    TabCampo->setFocus();
    m_estado->MostrarPropriedadesCampo(true);
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Every Enter moves on to the next control, in multi-line boxes too.
    focusNextChild();
    return true;
  case Qt::Key_F11: AplicarSeccao(); return true;
  case Qt::Key_F5:
    // With the section pane hidden the key is still used up, but the focus stays where it is.
    if (frPag->isVisible()) TabSeccao->setFocus();
    return true;
  case Qt::Key_F10: AplicarCampo(); return true;
  default: break;
  }
  if (QApplication::focusWidget() != ListObj) return false;
  // Exact comparison: Shift and Ctrl held together count as neither.
  const bool shift = m == Qt::ShiftModifier, ctrl = m == Qt::ControlModifier;
  int dx = 0, dy = 0;
  switch (k->key()) {
  case Qt::Key_Right: dx = 1; break;
  case Qt::Key_Left: dx = -1; break;
  case Qt::Key_Down: dy = 1; break;
  case Qt::Key_Up: dy = -1; break;
  default: return false;
  }
  // Shift changes the size and Ctrl the position, by one step in the direction dx, dy. Without one
  // of them PassoTeclado is not called at all.
  const bool mudou = (shift || ctrl) && m_estado->PassoTeclado(shift, dx, dy);
  // Under the later rule Ctrl+Right is used up even if nothing moved, Shift+Right without effect
  // goes on to the list, plain Right goes on too, and plain Left stops here.
  const bool esquerda = k->key() == Qt::Key_Left;
  // The earlier designer: Left never reaches the list; the other arrows only when nothing changed.
  if (Opcoes().setasAnteriores) return mudou || esquerda;
  // A move is always taken; a size only when it acted; Left without Shift or Ctrl does nothing.
  return mudou || ctrl || (esquerda && !(m & (Qt::ShiftModifier | Qt::ControlModifier)));
}

// --- canvas events

void frm2004ListaEditNew::premirObjecto(int n, QPointF ponto, Qt::KeyboardModifiers m) {
  // The grip is kept until the drop, where largarObjecto passes it on so that the object can be
  // placed relative to the point it was held by.
  m_pega = ponto;
  m_estado->ObjectoActual = short(n);
  const Qt::KeyboardModifiers mods = m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // True only for Ctrl alone; Ctrl with Shift or Alt is treated like a plain press.
  m_estado->MostrarPropriedadesCampo(mods == Qt::ControlModifier);
}

void frm2004ListaEditNew::largarObjecto(int n, QPoint global) {
  // Nothing is placed when both coordinates are negative. One negative coordinate alone is valid,
  // as on a screen to the left of the main one.
  if (global.x() >= 0 || global.y() >= 0) {
    const QPoint local = m_superficie->mapFromGlobal(global);
    const int banda = m_superficie->bandaEm(local);
    // A negative index means that the point lies on no band, and the object stays where it was.
    if (banda >= 0) {
      const QPoint naBanda = m_superficie->zona(banda)->mapFromGlobal(global);
      m_estado->Largar(n, banda, float(naBanda.x() * TwipsPorPixel), float(naBanda.y() * TwipsPorPixel), float(m_pega.x()),
                       float(m_pega.y()));
    }
  }
  // Back to the object list, the only place where the arrow keys move and size objects.
  ListObj->setFocus();
}

void frm2004ListaEditNew::escolherSeccao(int i) {
  m_estado->EscolherSeccao(i);
  // Restacking passes the new current section to the surface; the rest of the layout does not
  // depend on it.
  empilhar();
}

// --- file and exit commands

void frm2004ListaEditNew::mostrarSairGuardar() { mnuSairGuardar->setVisible(m_comDesenho && m_estado->DesenhoDevolvivel); }

void frm2004ListaEditNew::NovoMapa() {
  if (m_estado->NovoMapa()) {
    // Only when a new map was really started: the design on the canvas is then no longer the
    // caller's, and "Sair e Guardar" disappears.
    m_comDesenho = false;
    abasCampoIniciais();
  }
  mostrarSairGuardar();
  layout();
}

void frm2004ListaEditNew::AbrirFicheiro() {
  m_estado->AbrirFicheiro();
  mostrarSairGuardar();
  layout();
}

void frm2004ListaEditNew::GuardarFicheiro(bool bPerguntar) { m_estado->GuardarFicheiro(bPerguntar); }

void frm2004ListaEditNew::GuardarModelo() {
  // For a stored listing, saving also closes the window; a design without a number goes to a file
  // and the window stays open.
  if (m_estado->NumListagem > 0) SairEGuardar();
  else GuardarFicheiro(false);
}

void frm2004ListaEditNew::SairEGuardar() {
  // A stored design that could not be read is never replaced by what the canvas holds of it.
  if (!m_estado->DesenhoDevolvivel) {
    QX2004RotinasBase::MostrarMensagem(TextosDesenhador::DesenhoNaoLido, Opcoes().caption, 1, 0, this);
    return;
  }
  // When the design cannot be written the window stays open with the changes still marked.
  if (!m_estado->GuardarParaGestor()) return;
  m_estado->TemListagem = true;
  m_estado->NomeListagem = NomeMapa->text();
  // Cleared before close(), or closeEvent would ask about changes that have just been stored.
  m_estado->Alterado = false;
  // Tells closeEvent to leave TemListagem true; without it the close would count as "Sair".
  m_saidaExplicita = true;
  close();
}

void frm2004ListaEditNew::Sair() {
  m_estado->TemListagem = false;
  close();
}

// Esc ends here. Going through close() makes it pass the question in closeEvent, which the base
// class's reject() would skip.
void frm2004ListaEditNew::reject() { close(); }

void frm2004ListaEditNew::closeEvent(QCloseEvent* e) {
  if (m_estado->Alterado &&
      !QX2004RotinasBase::MsgBox(QStringLiteral("Configuração do Mapa não gravada.\nIgnora as alterações efectuadas"), 1, 1,
                                 Opcoes().tituloMensagens, this)) {
    // The refused exit is forgotten, so that a later click on the close box is not taken for "Sair
    // e Guardar".
    m_saidaExplicita = false;
    e->ignore();
    return;
  }
  // Only "Sair e Guardar Listagem" hands the design back; the close box acts as "Sair".
  if (!m_saidaExplicita) m_estado->TemListagem = false;
  m_saidaExplicita = false;
  e->accept();
  // Ends exec() with a result that agrees with TemListagem. It calls the base directly, since
  // reject() here would start another close.
  QDialog::done(m_estado->TemListagem ? QDialog::Accepted : QDialog::Rejected);
}

void frm2004ListaEditNew::Propriedades() {
  auto& f = EditoresDesenhador::Registo().propriedades;
  if (!f) {
    EditoresDesenhador::NaoDisponivel(QStringLiteral("A janela de propriedades da listagem"), this);
    return;
  }
  if (f(m_estado->GridEX1, m_estado->PropListagem(), this)) m_estado->CopiarImagensParaGestor();
}

void frm2004ListaEditNew::EditarSQL() {
  auto& f = EditoresDesenhador::Registo().editorSQL;
  if (!f) {
    EditoresDesenhador::NaoDisponivel(QStringLiteral("O editor de comandos SQL"), this);
    return;
  }
  if (!f(m_estado->PropListagem(), this)) return;
  // The command is read back first, because the field list loaded on the next line has to belong
  // to the new command.
  m_estado->ComandoSQL = m_estado->PropListagem().cmdSQL();
  m_estado->CarregarCamposSQL();
  m_estado->Cabecalho.senha = m_estado->PropListagem().Senha();
  // The new SQL is a change of the design: closing asks before it is lost.
  m_estado->Alterado = true;
}

void frm2004ListaEditNew::VerListagem() {
  // The box holds a decimal value and the listing number is whole. Under the default rounding mode
  // halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  const qint32 numero = qint32(std::nearbyint(EcrNum->value()));
  // The design as it stands goes to the transfer grid; a design that cannot be written runs nothing.
  if (!m_estado->GuardarParaGestor()) return;
  const std::unique_ptr<frm2004ListaNewTeste> teste = NovoTeste();
  teste->NumeroListagem = numero;
  teste->AdoCn = AdoCn;
  // Read only after GuardarParaGestor has filled the transfer grid, so the test runs the design on
  // the screen, saved or not.
  teste->ListagemLayout = m_estado->Transferencia->LayoutString();
  teste->exec();
}

std::unique_ptr<frm2004ListaNewTeste> frm2004ListaEditNew::NovoTeste() { return std::make_unique<frm2004ListaNewTeste>(this); }

void frm2004ListaEditNew::AplicarSeccao() {
  // Applying page and section can lay the window out again and move the surface; putting its top
  // back keeps the user at the same part of the page.
  const int topo = m_superficie->y();
  m_estado->AplicarPaginaESeccao();
  m_superficie->move(m_superficie->x(), topo);
}

void frm2004ListaEditNew::AplicarCampo() { m_estado->AplicarPropriedadesCampo(); }

void frm2004ListaEditNew::EliminarComPergunta() {
  const short n = m_estado->ObjectoActual;
  // Object numbers start at 1; zero or less means that none is current.
  if (n <= 0) return;
  const QString legenda = m_estado->Controlos(n)->etiqueta()->Caption();
  if (!QX2004RotinasBase::MsgBox(QStringLiteral("Eliminar o ") + legenda, 4, 3, Opcoes().tituloMensagens, this)) return;
  // The object is hidden and its list entry unmarked; it keeps its number.
  m_estado->MostrarObjecto(n, false);
  m_estado->MarcarEntrada(n, false);
}

void frm2004ListaEditNew::BotaoFerramenta(const QString& chaveDada) {
  const QString chave = chaveDada.toUpper();
  EstadoDesenho& e = *m_estado;
  if (chave == QStringLiteral("OPEN")) AbrirFicheiro();
  else if (chave == QStringLiteral("NEW")) NovoMapa();
  else if (chave == QStringLiteral("SAVE")) GuardarModelo();
  else if (QStringList{"ALLEFT", "ALRIGHT", "ALTOP", "ALBOTTOM", "SAMEW", "SAMEH", "SAMEALL"}.contains(chave)) e.Alinhar(chave);
  else if (chave == QStringLiteral("REMOVEHOR")) e.Encostar(true);
  else if (chave == QStringLiteral("REMOVEVER")) e.Encostar(false);
  else if (chave == QStringLiteral("JUSTL")) e.Justificar(0);
  else if (chave == QStringLiteral("JUSTC")) e.Justificar(2);
  else if (chave == QStringLiteral("JUSTR")) e.Justificar(1);
  else if (chave == QStringLiteral("FONTE")) {
    // The font dialog opens with the letter of the field pane, not with that of a particular
    // object.
    qx::desktop::FontRequest pedido;
    const qx::grid::FontSpec& f = e.PaneCampo.letra;
    pedido.font = {f.name, f.size, f.bold, f.italic, f.underline, f.strikethrough, 0};
    pedido.flags = 3;
    pedido.owner = this;
    const qx::desktop::FontResult r = QX2004RotinasBase::Dialogos().font(pedido);
    // Even a cancelled dialog marks the design as changed when letraCanceladaAltera is set; the
    // letter itself stays.
    if (!r.accepted) {
      if (Opcoes().letraCanceladaAltera) e.Alterado = true;
      return;
    }
    // Starts from a copy, so that settings the dialog does not return survive, and the pane's own
    // letter is not touched before FormatarLetra.
    qx::grid::FontSpec nova = f;
    nova.name = r.font.name;
    nova.setSize(r.font.size);
    nova.setBold(r.font.bold);
    nova.italic = r.font.italic;
    nova.underline = r.font.underline;
    nova.strikethrough = r.font.strikethrough;
    e.FormatarLetra(nova);
  } else if (chave == QStringLiteral("PROP")) {
    if (Opcoes().propMarcaMenu) MostrarPainel(2, !frProp->isVisible());
    else {
      // The earlier designer's button leaves the menu's tick as it was.
      const bool visto = mnuVerProp->isChecked();
      MostrarPainel(2, !frProp->isVisible());
      mnuVerProp->setChecked(visto);
    }
  }
  else if (chave == QStringLiteral("TOTAL")) e.InserirTotalizador(0);
  else if (chave == QStringLiteral("NUMPAG")) e.InserirTotalizador(2);
  else if (chave == QStringLiteral("TOTPAG")) e.InserirTotalizador(1);
  else if (chave == QStringLiteral("PAGXDEY")) e.InserirTotalizador(3);
  else if (chave == QStringLiteral("HELP") && Opcoes().ajuda) QX2004RotinasBase::MostrarAjuda(this, AjudaJanela);
}

// Takes the choices of both drop-downs. Unlike BotaoFerramenta it compares keys as they are,
// without changing their case; the text matters only for the company entries at the end.
void frm2004ListaEditNew::MenuFerramenta(const QString& chave, const QString& texto) {
  EstadoDesenho& e = *m_estado;
  if (chave == QStringLiteral("VTOP")) e.AlinharTextoVertical(0);
  else if (chave == QStringLiteral("VMIDLE")) e.AlinharTextoVertical(1);
  else if (chave == QStringLiteral("VBOTTOM")) e.AlinharTextoVertical(2);
  else if (chave == QStringLiteral("YESC")) e.DefinirContorno(1);
  else if (chave == QStringLiteral("NOC")) e.DefinirContorno(0);
  else if (chave == QStringLiteral("CORF") || chave == QStringLiteral("CORT")) e.Alinhar(chave);
  else if (chave == QStringLiteral("DUPL")) e.DuplicarObjectos();
  else e.InserirEmpresa(chave, texto);
}

void frm2004ListaEditNew::ferramentas(bool multiSeleccao) {
  // Covers the toolbar buttons and the menu entries alike, since both were put into the same list.
  for (QAction* a : std::as_const(m_alinhamento)) a->setEnabled(multiSeleccao);
}

void frm2004ListaEditNew::LargarNaBarra(QWidget* controlo, int x) {
  if (!Opcoes().paineisAcoplaveis || !controlo) return;
  const QString nome = controlo->objectName().toLower();
  // Panes are recognised by object name, so renaming one stops it from docking.
  if (nome != QStringLiteral("frprop") && nome != QStringLiteral("frpag") && nome != QStringLiteral("frcampos")) return;
  // x counts from the left edge of the bar, hence the bar's own position is added; the pane lands
  // 30 twips below the bar's top.
  controlo->move(m_barra->x() + x, m_barra->y() + Pixels(30));
  // From now on layout() keeps the left of the section and field panes; the properties pane is
  // still placed by the computed layout.
  m_paineisAcoplados = true;
  m_barra->setFrameShape(QFrame::NoFrame);
  controlo->raise();
}

// Recomputes both scroll bars around one band. The present state of the bars and the sizes go out
// in twips, and the result is written back.
void frm2004ListaEditNew::AjustarBarrasDeslocamento(int banda) {
  if (banda < 0 || banda > 10) return;
  GeometriaDesenho::Deslocamento antes;
  const auto ler = [](QScrollBar* b) {
    return GeometriaDesenho::BarraDeslocamento{b->isEnabled(), b->maximum(), b->singleStep(), b->pageStep(), b->value()};
  };
  antes.vertical = ler(vBarra);
  antes.horizontal = ler(Hbarra);
  const GeometriaDesenho::Deslocamento d = GeometriaDesenho::AjustarBarrasDeslocamento(
      antes, m_superficie->height() * TwipsPorPixel, m_limites->height() * TwipsPorPixel, m_cabeca->height() * TwipsPorPixel,
      m_superficie->barra(banda)->y() * TwipsPorPixel, m_superficie->y() * TwipsPorPixel, m_estado->LarguraPagina,
      m_limites->width() * TwipsPorPixel);
  const auto aplicar = [](QScrollBar* b, const GeometriaDesenho::BarraDeslocamento& v, bool comValor) {
    b->setEnabled(v.activa);
    // A bar that is switched off keeps its old range and value.
    if (!v.activa) return;
    b->setMaximum(v.maximo);
    b->setPageStep(v.grande);
    b->setSingleStep(v.pequena);
    // Comes after the new maximum, because a scroll bar cuts a value down to the maximum in force.
    if (comValor) b->setValue(v.valor);
  };
  // Only the vertical bar is moved to a new value; the horizontal one gets its range and otherwise
  // keeps its place.
  aplicar(vBarra, d.vertical, true);
  aplicar(Hbarra, d.horizontal, false);
}

// The one place where a pane and its menu tick change together: 0 is the section pane, 1 the field
// list, other numbers the properties.
void frm2004ListaEditNew::MostrarPainel(int painel, bool mostrar) {
  QGroupBox* p = painel == 0 ? frPag : painel == 1 ? frCampos : frProp;
  QAction* a = painel == 0 ? mnuVerPag : painel == 1 ? mnuVerCampos : mnuVerProp;
  p->setVisible(mostrar);
  a->setChecked(mostrar);
  // "Ir para" sends the focus to the object list, so it is off while the field pane is hidden.
  if (painel == 1) mnuEditarIr->setEnabled(mostrar);
  if (painel == 2 && mostrar) {
    frProp->raise();
    TabCampo->setFocus();
  }
}
