/*
 * Builds and runs a modal command editor that works either in its editing area or behind a
 * password box. Form_Load fills the window from myLista, which must be set by then, and picks the
 * first state. Confirmar, Abandonar and Senha move m_estado between password box and editing, and
 * fechar or closeEvent ends in Fechado. The command goes back to myLista only in OK, while a new
 * password goes there as soon as Confirmar accepts it. Subclasses supply titles, help contexts and
 * extra steps through virtual methods.
 */
#include "listings/designer/EditorComandoListagem.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/model/cls2004ListaProp.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/ToolbarButtons.h"
#include "platform/vb/Strings.h"

namespace {

// Sizes are given in twips: 1440 to the inch at 96 pixels per inch makes 15 to the pixel, so
// px(2025) is 135. The division drops any remainder.
constexpr int kTwips = 15;
int px(int twips) { return twips / kTwips; }

// The main window's picture list is asked first; the standard icon is used when there is no main
// window or its list has no picture for the key.
QIcon imagem(const QString& chave) {
  if (MainWindowServices* p = MainWindow()) {
    const QIcon i = p->ListaImgGlobal().Item(chave);
    if (!i.isNull()) return i;
  }
  return qx::desktop::StandardIcon(chave);
}

} // namespace

EditorComandoListagem::EditorComandoListagem(QWidget* parent) : QDialog(parent) {
  setSizeGripEnabled(true);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);

  // ---- the toolbar
  TBar = new QToolBar(this);
  TBar->setObjectName(QStringLiteral("TBar"));
  TBar->setIconSize(QSize(24, 24));
  TBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const struct {
    const char* chave;
    const char* dica;
  } botoes[] = {{"GRAVAR", "Validar SQL"}, {"ANULAR", "Anular alterações no SQL"}, {"HELP", "Ajuda"}};
  // The key is both what Form_Load finds the button's picture by and the argument Ferramenta gets.
  // The lambda holds its own copy because the loop's variables are gone when the button is
  // pressed.
  for (const auto& b : botoes) {
    QAction* a = TBar->addAction(QString::fromUtf8(b.chave));
    qx::desktop::SetButtonKey(a, QString::fromUtf8(b.chave));
    a->setToolTip(QString::fromUtf8(b.dica));
    const QString chave = QString::fromUtf8(b.chave);
    connect(a, &QAction::triggered, this, [this, chave] { Ferramenta(chave); });
  }

  // ---- the editing area: the tab control with page 0 (the command box and its side panel)
  frAccesso = new QWidget(this);
  frAccesso->setObjectName(QStringLiteral("frAccesso"));
  TabEditor = new QTabWidget(frAccesso);
  TabEditor->setObjectName(QStringLiteral("TabEditor"));
  // Made without a parent: addTab below hands the page to the tab control, which owns it from then
  // on.
  EcrTabSQL0 = new QFrame;
  EcrTabSQL0->setObjectName(QStringLiteral("EcrTabSQL0"));
  TxtCmd = new QPlainTextEdit(EcrTabSQL0);
  TxtCmd->setObjectName(QStringLiteral("TxtCmd"));
  TxtCmd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  TxtCmd->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    TxtCmd->setFont(f);
  }
  FrEditor = new QFrame(EcrTabSQL0);
  FrEditor->setObjectName(QStringLiteral("FrEditor"));
  // At least its usual width; wider where the buttons' texts need it.
  FrEditor->setMinimumWidth(px(2025));
  auto* painel = new QVBoxLayout(FrEditor);
  painel->setContentsMargins(4, 0, 0, 0);
  auto* linhaLetra = new QHBoxLayout;
  btLetraMais = new QToolButton(FrEditor);
  btLetraMais->setObjectName(QStringLiteral("btLetraMais"));
  btLetraMais->setIcon(qx::desktop::StandardIcon(QStringLiteral("MAIS")));
  btLetraMais->setToolTip(QStringLiteral("Aumentar letra"));
  btLetraMenos = new QToolButton(FrEditor);
  btLetraMenos->setObjectName(QStringLiteral("btLetraMenos"));
  btLetraMenos->setIcon(qx::desktop::StandardIcon(QStringLiteral("MENOS")));
  btLetraMenos->setToolTip(QStringLiteral("Diminuir letra"));
  btSenha = new QPushButton(QStringLiteral("Senha"), FrEditor);
  btSenha->setObjectName(QStringLiteral("btSenha"));
  linhaLetra->addWidget(btLetraMais);
  linhaLetra->addWidget(btLetraMenos);
  linhaLetra->addWidget(btSenha, 1);
  painel->addLayout(linhaLetra);
  // Left empty here, ahead of the stretch, so that controls a subclass adds stay at the top while
  // Cancel and OK keep to the bottom.
  m_painelProprio = new QVBoxLayout;
  painel->addLayout(m_painelProprio);
  painel->addStretch(1);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), FrEditor);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  OKButton = new QPushButton(QStringLiteral("OK"), FrEditor);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  painel->addWidget(CancelButton);
  painel->addWidget(OKButton);
  auto* pagina0 = new QHBoxLayout(EcrTabSQL0);
  pagina0->setContentsMargins(4, 4, 4, 4);
  pagina0->addWidget(TxtCmd, 1);
  pagina0->addWidget(FrEditor);
  auto* edicao = new QVBoxLayout(frAccesso);
  edicao->setContentsMargins(0, 0, 0, 0);
  edicao->addWidget(TabEditor);
  // The title stays empty until Form_Load, since TituloPagina is pure virtual and cannot be called
  // while the base is being constructed.
  TabEditor->addTab(EcrTabSQL0, QString());

  // ---- the access frame with its centred password box
  frEntrada = new QFrame(this);
  frEntrada->setObjectName(QStringLiteral("frEntrada"));
  frEntrada->setFrameShape(QFrame::StyledPanel);
  frSenha = new QFrame(frEntrada);
  frSenha->setObjectName(QStringLiteral("frSenha"));
  frSenha->setFrameShape(QFrame::Panel);
  frSenha->setFrameShadow(QFrame::Raised);
  frSenha->setFixedSize(px(4800), px(2640));
  lblAcesso = new QLabel(QStringLiteral("Controlo de Accesso"), frSenha);
  lblAcesso->setObjectName(QStringLiteral("lblAcesso"));
  lblAcesso->setAlignment(Qt::AlignCenter);
  lblAcesso->setAutoFillBackground(true);
  {
    QPalette p = lblAcesso->palette();
    // Setting a role without naming a group fills all colour groups, so the title keeps the active
    // colours when the window loses activation.
    p.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::Base));
    lblAcesso->setPalette(p);
    QFont f = lblAcesso->font();
    f.setPointSize(12);
    f.setBold(true);
    lblAcesso->setFont(f);
  }
  imgAjuda = new QToolButton(frSenha);
  imgAjuda->setObjectName(QStringLiteral("imgAjuda"));
  imgAjuda->setIcon(qx::desktop::StandardIcon(QStringLiteral("HELP")));
  imgAjuda->setAutoRaise(true);
  imgAjuda->setIconSize(QSize(24, 24));
  txtSenha = new QLineEdit(frSenha);
  txtSenha->setObjectName(QStringLiteral("txtSenha"));
  txtConf = new QLineEdit(frSenha);
  txtConf->setObjectName(QStringLiteral("txtConf"));
  for (QLineEdit* e : {txtSenha, txtConf}) {
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(8);
    // entering the box selects what it holds
    e->installEventFilter(this);
  }
  auto* lblSenha = new QLabel(QStringLiteral(" Senha :"), frSenha);
  lblConf = new QLabel(QStringLiteral(" Confirmação"), frSenha);
  btConfirmar = new QPushButton(QStringLiteral("Confirmar"), frSenha);
  btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
  btAbandonar = new QPushButton(QStringLiteral("Abandonar"), frSenha);
  btAbandonar->setObjectName(QStringLiteral("btAbandonar"));
  auto* caixa = new QGridLayout(frSenha);
  caixa->setContentsMargins(0, 0, 0, 8);
  caixa->addWidget(lblAcesso, 0, 0, 1, 3);
  caixa->addWidget(imgAjuda, 1, 0, 2, 1, Qt::AlignCenter);
  caixa->addWidget(lblSenha, 1, 1);
  caixa->addWidget(txtSenha, 1, 2);
  caixa->addWidget(lblConf, 2, 1);
  caixa->addWidget(txtConf, 2, 2);
  auto* botoesSenha = new QHBoxLayout;
  botoesSenha->addStretch(1);
  botoesSenha->addWidget(btConfirmar);
  botoesSenha->addWidget(btAbandonar);
  botoesSenha->addSpacing(8);
  caixa->addLayout(botoesSenha, 3, 0, 1, 3);
  caixa->setColumnStretch(2, 1);
  caixa->setRowMinimumHeight(0, px(450));
  auto* centro = new QGridLayout(frEntrada);
  centro->addWidget(frSenha, 0, 0, Qt::AlignCenter);

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(px(120), 0, px(120), px(120));
  raiz->setSpacing(2);
  raiz->addWidget(TBar);
  // Both frames sit in one layout with the same stretch. mostrarAcesso hides one of them, and a
  // hidden widget takes no room, so the other fills the window.
  raiz->addWidget(frAccesso, 1);
  raiz->addWidget(frEntrada, 1);

  // Enter never presses a button of these windows: the key preview turns it into a Tab.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  // m_carregada is still false while Form_Load puts the stored command in the box, so only later
  // changes count.
  connect(TxtCmd, &QPlainTextEdit::textChanged, this, [this] {
    if (m_carregada) m_alterado = true;
  });
  connect(btLetraMais, &QToolButton::clicked, this, &EditorComandoListagem::LetraMaior);
  connect(btLetraMenos, &QToolButton::clicked, this, &EditorComandoListagem::LetraMenor);
  connect(btSenha, &QPushButton::clicked, this, &EditorComandoListagem::Senha);
  connect(CancelButton, &QPushButton::clicked, this, &EditorComandoListagem::Cancelar);
  connect(OKButton, &QPushButton::clicked, this, &EditorComandoListagem::OK);
  connect(btConfirmar, &QPushButton::clicked, this, &EditorComandoListagem::Confirmar);
  connect(btAbandonar, &QPushButton::clicked, this, &EditorComandoListagem::Abandonar);
  connect(imgAjuda, &QToolButton::clicked, this, [this] { ajuda(10013); });
  // Only the page shown takes the focus; the tab control takes the help context of that page.
  connect(TabEditor, &QTabWidget::currentChanged, this, [this](int actual) {
    for (int i = 0; i < TabEditor->count(); ++i) TabEditor->widget(i)->setEnabled(i == actual);
    if (QWidget* p = TabEditor->widget(actual))
      TextoEditores::DefinirContexto(TabEditor, TextoEditores::ContextoDe(p, ContextoJanela()));
  });

  new TextoEditores::PreVisualizarTeclas(this, [this](QWidget* alvo, QKeyEvent* t) { return tecla(alvo, t); });
}

EditorComandoListagem::~EditorComandoListagem() {
  if (!m_descarregada) {
    m_descarregada = true;
    Descarregar();
  }
}

// ---- loading -------------------------------------------------------------------------------------

void EditorComandoListagem::Form_Load() {
  // Both exec and showEvent call this; the flag makes the second call do nothing, so it cannot
  // overwrite what was typed.
  if (m_carregada) return;
  TabEditor->setTabText(0, TituloPagina());
  for (QAction* a : TBar->actions()) {
    const QString chave = qx::desktop::ButtonKey(a);
    if (!chave.isEmpty()) a->setIcon(imagem(chave));
  }
  setWindowTitle(Legenda());
  TextoEditores::DefinirContexto(frAccesso, ContextoEdicao());
  TextoEditores::DefinirContexto(EcrTabSQL0, ContextoPagina0());
  if (ContextoAcesso() > 0) TextoEditores::DefinirContexto(frEntrada, ContextoAcesso());

  // A listing whose command could not be read is never edited: an editor would replace it.
  if (!myLista || myLista->SQLIlegivel()) {
    m_carregada = true;
    QX2004RotinasBase::MsgBox(MensagemIlegivel(), 0, 1, windowTitle(), this);
    bOk = false;
    m_estado = Fechado;
    hide();
    return;
  }

  TextoEditores::ColocarTexto(TxtCmd, myLista->cmdSQL());
  OKButton->setDefault(false);
  nTentativas = 0;
  // A password of blanks only counts as none, and the window then opens straight in the editing
  // state.
  const bool comSenha = !qx::vb::Trim(myLista->Senha()).isEmpty();
  mostrarAcesso(comSenha, false);
  m_estado = comSenha ? Bloqueado : Edicao;
  // page 0, as if coming from page 1
  TabEditor->setCurrentIndex(0);
  // Page 0 is already current, so setCurrentIndex emits nothing; the signal is raised by hand to
  // enable that page and give the tab control its help context.
  emit TabEditor->currentChanged(0);
  CarregarProprio();
  // Cleared after CarregarProprio, so that changes made by the load itself do not bring up the
  // question on closing.
  m_alterado = false;
  m_saidaConfirmada = false;
  m_carregada = true;
}

// Loading comes before showing, so a listing that cannot be edited returns Rejected without the
// window being shown.
int EditorComandoListagem::exec() {
  Form_Load();
  if (m_estado == Fechado) return QDialog::Rejected;
  // Where no window manager maximises it, the window takes the screen's free area itself.
  if (QScreen* s = screen()) setGeometry(s->availableGeometry());
  setWindowState(windowState() | Qt::WindowMaximized);
  return QDialog::exec();
}

void EditorComandoListagem::showEvent(QShowEvent* event) {
  Form_Load();
  QDialog::showEvent(event);
  // Hiding has to wait until the show event is over, hence the zero timer.
  if (m_estado == Fechado) QTimer::singleShot(0, this, [this] { hide(); });
  else if (m_estado == Bloqueado) txtSenha->setFocus();
  else TxtCmd->setFocus();
}

bool EditorComandoListagem::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjudaGeral);
  return QDialog::event(event);
}

bool EditorComandoListagem::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && (watched == txtSenha || watched == txtConf)) {
    auto* caixa = static_cast<QLineEdit*>(watched);
    // A mouse click gives the focus first and then places the caret, which would undo a selection
    // made here, so selectAll waits for the event loop. With the box as context, the timer is
    // dropped if the box is destroyed.
    QTimer::singleShot(0, caixa, [caixa] { caixa->selectAll(); });
  }
  return QDialog::eventFilter(watched, event);
}

// ---- the access frame and the password ---------------------------------------------------------

void EditorComandoListagem::mostrarAcesso(bool acesso, bool confirmacao) {
  // Only the widgets change here; each caller sets m_estado itself, and the two must agree.
  lblConf->setVisible(confirmacao);
  txtConf->setVisible(confirmacao);
  frAccesso->setVisible(!acesso);
  frEntrada->setVisible(acesso);
  if (acesso) txtSenha->setFocus();
}

// One button serves both password states: it checks the password while Bloqueado and stores a new
// one while MudarSenha. In the other states it does nothing.
void EditorComandoListagem::Confirmar() {
  if (m_estado == Bloqueado) {
    // The count is tested before the comparison: three wrong answers each bring the message, and
    // the next press closes the window with bOk false whatever was typed.
    if (nTentativas >= 3) {
      bOk = false;
      m_estado = Fechado;
      hide();
      return;
    }
    if (!myLista->Senha().isEmpty() && txtSenha->text() == myLista->Senha()) {
      mostrarAcesso(false, false);
      m_estado = Edicao;
      TxtCmd->setFocus();
      return;
    }
    QX2004RotinasBase::MsgBox(QStringLiteral("Senha de Acesso à listagem é Incorrecta"), 0, 1, windowTitle(), this);
    ++nTentativas;
    txtSenha->setFocus();
    txtSenha->selectAll();
    return;
  }
  if (m_estado != MudarSenha) return;
  QString mensagem;
  // Two empty boxes match and store an empty password, which the next load treats as no password.
  // After a mismatch the old password stays, and either way the window returns to editing.
  if (txtConf->text() != txtSenha->text()) {
    mensagem = QStringLiteral("SENHA INVÁLIDA OU NÃO CONFIRMADA.");
  } else {
    myLista->setSenha(txtSenha->text());
    mensagem = QStringLiteral("SENHA ALTERADA COM SUCESSO.");
  }
  QX2004RotinasBase::MsgBox(mensagem, 0, 1, windowTitle(), this);
  mostrarAcesso(false, false);
  m_estado = Edicao;
  TxtCmd->setFocus();
}

// Leaving the box closes the window while Bloqueado, since there is no editing without the
// password, but only goes back to editing while MudarSenha.
void EditorComandoListagem::Abandonar() {
  if (m_estado == Bloqueado) {
    bOk = false;
    m_estado = Fechado;
    hide();
  } else if (m_estado == MudarSenha) {
    mostrarAcesso(false, false);
    m_estado = Edicao;
    TxtCmd->setFocus();
  }
}

void EditorComandoListagem::Senha() {
  // Only from Edicao, so a locked window cannot replace the password it is still waiting for.
  if (m_estado != Edicao) return;
  m_estado = MudarSenha;
  mostrarAcesso(true, true);
}

// ---- closing --------------------------------------------------------------------------------------

void EditorComandoListagem::fechar(bool ok) {
  // Hiding ends the modal loop that exec waits in but sets no dialog result, so callers go by bOk
  // and not by exec's return value. m_saidaConfirmada makes a later closeEvent keep bOk and ask
  // nothing.
  m_saidaConfirmada = true;
  bOk = ok;
  m_estado = Fechado;
  hide();
}

void EditorComandoListagem::OK() {
  // The password guards the editor's OK: a user who never gave it cannot have the listing saved.
  if (m_estado == Bloqueado || m_estado == Fechado || !myLista) return;
  myLista->setCmdSQL(TextoEditores::TextoCaixa(TxtCmd));
  fechar(true);
}

void EditorComandoListagem::Cancelar() {
  if (m_estado == Fechado) return;
  if (m_alterado &&
      !QX2004RotinasBase::MostrarMensagem(QStringLiteral("IGNORA AS ALTERAÇÕES EFECTUADAS"), QStringLiteral("EDIÇÃO DE SQL"),
                                          3, 0, this))
    return;
  fechar(false);
}

// Escape reaches the dialog as a rejection; sending it through close lets closeEvent ask about
// changes, as it does for the title bar's button.
void EditorComandoListagem::reject() { close(); }

void EditorComandoListagem::closeEvent(QCloseEvent* event) {
  // Nothing is asked after fechar, with an unchanged box, or once the window is closed. A refusal
  // ignores the event and keeps the window open.
  if (!m_saidaConfirmada && m_alterado && m_estado != Fechado &&
      !QX2004RotinasBase::MsgBox(PerguntaFechar(), 4, 3, windowTitle(), this)) {
    event->ignore();
    return;
  }
  if (!m_saidaConfirmada) bOk = false;
  m_estado = Fechado;
  if (!m_descarregada) {
    m_descarregada = true;
    Descarregar();
  }
  // The base closeEvent is not called, because it calls reject, which here calls close again. done
  // hides the window and takes the dialog's result from bOk.
  event->accept();
  QDialog::done(bOk ? QDialog::Accepted : QDialog::Rejected);
}

// ---- toolbar, help, fonts, insertions -------------------------------------------------------------

void EditorComandoListagem::Ferramenta(const QString& chave) {
  // GRAVAR and ANULAR run the same methods as the OK and Cancel buttons, so their state checks
  // hold here too. An unknown key does nothing.
  if (chave == QLatin1String("GRAVAR")) OK();
  else if (chave == QLatin1String("ANULAR")) Cancelar();
  else if (chave == QLatin1String("HELP")) ajuda(ContextoBarra());
}

void EditorComandoListagem::ajuda(long contexto) {
  QString ficheiro = Principal::FicheiroAjudaGeral;
  QX2004RotinasBase::MostrarAjuda(this, contexto, ficheiro);
}

// The limit is tested before the step of 2 points: from the opening 9.75 the size goes to 11.75,
// 13.75 and 15.75, and stops there because 15.75 is over 14.
void EditorComandoListagem::LetraMaior() {
  QFont f = TxtCmd->font();
  if (f.pointSizeF() <= 14) {
    f.setPointSizeF(f.pointSizeF() + 2);
    TxtCmd->setFont(f);
  }
}

// The test before the step makes 9.75 the smallest size: 11.75 still goes down to 9.75, which is
// under 10 and goes no further.
void EditorComandoListagem::LetraMenor() {
  QFont f = TxtCmd->font();
  if (f.pointSizeF() >= 10) {
    f.setPointSizeF(f.pointSizeF() - 2);
    TxtCmd->setFont(f);
  }
}

void EditorComandoListagem::InserirTexto(const QString& texto) { TextoEditores::InserirNaCaixa(TxtCmd, texto); }

// ---- keys ---------------------------------------------------------------------------------------------

bool EditorComandoListagem::CaixaVariasLinhas(QWidget* w) const { return w == TxtCmd || w == TxtCmd->viewport(); }

// Enter is always swallowed: it breaks the line in a multi-line box, does nothing in a read-only
// one, and elsewhere moves the focus on. Keys other than Enter and plain F1 go to TeclaPropria.
bool EditorComandoListagem::tecla(QWidget* alvo, QKeyEvent* t) {
  if (t->key() == Qt::Key_Return || t->key() == Qt::Key_Enter) {
    if (CaixaVariasLinhas(alvo)) {
      auto* caixa = qobject_cast<QPlainTextEdit*>(alvo);
      // The key's target may be the viewport inside the box; the box is then its parent.
      if (!caixa) caixa = qobject_cast<QPlainTextEdit*>(alvo->parentWidget());
      if (caixa && !caixa->isReadOnly()) TextoEditores::QuebraLinha(caixa);
    } else {
      focusNextChild();
    }
    return true;
  }
  if (t->key() == Qt::Key_F1 && t->modifiers() == Qt::NoModifier) {
    ajuda(TextoEditores::ContextoDe(alvo, ContextoJanela()));
    return true;
  }
  return TeclaPropria(alvo, t);
}
