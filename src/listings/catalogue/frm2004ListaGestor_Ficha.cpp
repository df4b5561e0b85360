// The catalogue's record face: its controls bound to the listings table by their Tag, the fixed
// lists, clearing and showing a row, the six modes and the change tracking, looking a number up and
// renumbering.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004RotinasBase_Ecra.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_Aplicacao.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "common/QX2004RotinasForms.h"
#include "listings/catalogue/frm2004ListaGestor.h"
#include "listings/model/cls2004ListaProp.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/ButtonBar.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/Printers.h"
#include "platform/grid/GridControl.h"
#include "platform/grid/GridData.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

using namespace QX2004RotinasBase;

namespace {

// A database null and an unset value both become an empty text, so the callers can trim the result
// or take its number without testing for null first.
QString textoDe(const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : qx::vb::ToText(v); }

// A multi-line box that keeps at most `limite` characters, as a single-line box's MaxLength does.
void limitar(QPlainTextEdit* caixa, int limite) {
  // Cutting the text with setPlainText fires textChanged again; the nested call finds exactly
  // `limite` characters and returns, which ends the recursion. What is lost is the tail: with a
  // limit of 150, pasting 10 characters at the start of 145 drops the last 5.
  QObject::connect(caixa, &QPlainTextEdit::textChanged, caixa, [caixa, limite] {
    const QString t = caixa->toPlainText();
    if (t.size() <= limite) return;
    caixa->setPlainText(t.left(limite));
    // setPlainText puts the cursor at the start, so without this the next key typed at the limit
    // would land before the text.
    caixa->moveCursor(QTextCursor::End);
  });
}

QLabel* rotulo(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  return l;
}

} // namespace

// ================================================================================ the controls

void frm2004ListaGestor::construirFicha() {
  FrDados = new QFrame(this);
  FrDados->setObjectName(QStringLiteral("FrDados"));
  FrDados->setFrameShape(QFrame::StyledPanel);
  FrDados->hide();
  lblTitulo[1] = new QLabel(QStringLiteral("LISTAGENS CONFIGURADAS"), FrDados);
  lblTitulo[1]->setObjectName(QStringLiteral("lblTitulo(1)"));
  // Borrows the font of the list face's title, so lblTitulo[0] must exist before this method runs.
  lblTitulo[1]->setFont(lblTitulo[0]->font());
  lblTitulo[1]->setFixedHeight(24);

  FrFicha = new QFrame(FrDados);
  FrFicha->setObjectName(QStringLiteral("FrFicha"));
  auto* v = new QVBoxLayout(FrFicha);
  v->setContentsMargins(4, 4, 4, 4);

  // the header row: number, title, status picture
  auto* cab = new QHBoxLayout;
  lblCodigo = rotulo(QStringLiteral("Número:"), FrFicha);
  lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
  lblCodigo->setToolTip(QStringLiteral("Clique para alterar código"));
  lblCodigo->setCursor(Qt::PointingHandCursor);
  EcrCodigo = new QLineEdit(FrFicha);
  EcrCodigo->setObjectName(QStringLiteral("EcrCodigo"));
  // The Tag of a data control is the name of its column in the listings table. MostrarFicha reads
  // the row through it, and PosicionarGrelha finds the grid column with this one.
  EcrCodigo->setProperty("Tag", QStringLiteral("NumListagem"));
  EcrCodigo->setValidator(new QIntValidator(0, 999999, EcrCodigo));
  EcrCodigo->setMaxLength(6);
  EcrCodigo->setAlignment(Qt::AlignRight);
  EcrCodigo->setFixedWidth(70);
  auto* nome = new QLineEdit(FrFicha);
  EcrTxt[0] = nome;
  imgStatus = new QLabel(FrFicha);
  imgStatus->setObjectName(QStringLiteral("imgStatus"));
  imgStatus->setFixedSize(32, 32);
  imgStatus->setPixmap(qx::desktop::StandardIcon(QStringLiteral("GRAVAR")).pixmap(28, 28));
  imgStatus->hide();
  cab->addWidget(lblCodigo);
  cab->addWidget(EcrCodigo);
  cab->addWidget(rotulo(QStringLiteral("Nome :"), FrFicha));
  cab->addWidget(nome, 1);
  cab->addWidget(imgStatus);
  v->addLayout(cab);

  EcrTab = new QTabWidget(FrFicha);
  EcrTab->setObjectName(QStringLiteral("EcrTab"));
  frEcrTab[0] = new QFrame;
  frEcrTab[0]->setObjectName(QStringLiteral("frEcrTab(0)"));
  EcrTab->addTab(frEcrTab[0], QStringLiteral("Ge&ral"));
  auto* g = new QGridLayout(frEcrTab[0]);
  QWidget* p = frEcrTab[0];
  // Created together, before any layout, because the rows below place them out of index order: 2
  // and 3 first, then 1, then 4.
  for (int i = 1; i <= 4; ++i) EcrTxt[i] = new QLineEdit(p);
  auto* grupo = new QHBoxLayout;
  grupo->addWidget(rotulo(QStringLiteral(" Grupo"), p));
  grupo->addWidget(EcrTxt[2], 1);
  grupo->addWidget(rotulo(QStringLiteral(" S.Grupo "), p));
  grupo->addWidget(EcrTxt[3], 1);
  g->addLayout(grupo, 0, 0);
  auto* versao = new QHBoxLayout;
  versao->addWidget(rotulo(QStringLiteral(" Versão  "), p));
  versao->addWidget(EcrTxt[1]);
  versao->addWidget(rotulo(QStringLiteral(" Data"), p));
  EcrData[0] = new QDateEdit(p);
  EcrData[0]->setObjectName(QStringLiteral("EcrData(0)"));
  EcrData[0]->setProperty("Tag", QStringLiteral("DataListagem"));
  EcrData[0]->setCalendarPopup(true);
  EcrData[0]->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  versao->addWidget(EcrData[0]);
  versao->addWidget(rotulo(QStringLiteral(" Ecrã "), p));
  EcrForm = new QComboBox(p);
  EcrForm->setObjectName(QStringLiteral("EcrForm"));
  EcrForm->setProperty("Tag", QStringLiteral("FormListagem"));
  versao->addWidget(EcrForm, 1);
  g->addLayout(versao, 1, 0);
  auto* menu = new QHBoxLayout;
  menu->addWidget(rotulo(QStringLiteral(" Menu"), p));
  EcrMenu = new QComboBox(p);
  EcrMenu->setObjectName(QStringLiteral("EcrMenu"));
  EcrMenu->setProperty("Tag", QStringLiteral("MenuListagem"));
  menu->addWidget(EcrMenu, 1);
  menu->addWidget(rotulo(QStringLiteral(" de Nome"), p));
  menu->addWidget(EcrTxt[4], 1);
  g->addLayout(menu, 2, 0);
  auto* imp = new QHBoxLayout;
  chkImp = new QCheckBox(QStringLiteral("Alterar Impressora por defeito"), p);
  chkImp->setObjectName(QStringLiteral("chkImp"));
  ListPrinter = new QComboBox(p);
  ListPrinter->setObjectName(QStringLiteral("ListPrinter"));
  ListPrinter->setProperty("Tag", QStringLiteral("ImpressoraListagem"));
  imp->addWidget(chkImp);
  imp->addWidget(ListPrinter, 1);
  g->addLayout(imp, 3, 0);
  ecrFlag[2] = new QCheckBox(QStringLiteral("Utilizada como Alerta"), p);
  g->addWidget(ecrFlag[2], 4, 0);

  Frsql = new QFrame(p);
  Frsql->setObjectName(QStringLiteral("Frsql"));
  Frsql->setFrameShape(QFrame::StyledPanel);
  auto* gs = new QGridLayout(Frsql);
  gs->setContentsMargins(4, 4, 4, 4);
  auto* sql = new QPlainTextEdit(Frsql);
  sql->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  sql->setFixedHeight(60);
  EcrTxt[5] = sql;
  gs->addWidget(rotulo(QStringLiteral(" Comando T-SQL se "), Frsql), 0, 0, Qt::AlignTop);
  gs->addWidget(sql, 0, 1, 1, 3);
  gs->addWidget(rotulo(QStringLiteral(" Resultado esperado "), Frsql), 1, 0);
  Ecrlist[0] = new QComboBox(Frsql);
  gs->addWidget(Ecrlist[0], 1, 1);
  EcrValor[0] = new QLineEdit(Frsql);
  EcrValor[0]->setObjectName(QStringLiteral("EcrValor(0)"));
  EcrValor[0]->setProperty("Tag", QStringLiteral("ResultListagem"));
  EcrValor[0]->setValidator(new QIntValidator(-999999, 999999, EcrValor[0]));
  EcrValor[0]->setAlignment(Qt::AlignRight);
  EcrValor[0]->setFixedWidth(80);
  gs->addWidget(EcrValor[0], 1, 2);
  gs->addWidget(rotulo(QStringLiteral(" Executa "), Frsql), 2, 0);
  Ecrlist[1] = new QComboBox(Frsql);
  gs->addWidget(Ecrlist[1], 2, 1);
  // This box is in no layout and stays hidden, and its Tag is set empty below, so no column is
  // read into it. It exists so that the loops over the three flags find a valid pointer at index
  // 0.
  ecrFlag[0] = new QCheckBox(QStringLiteral("Listagem Especial"), Frsql);
  ecrFlag[0]->hide();
  auto* msg = new QPlainTextEdit(Frsql);
  msg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  msg->setFixedHeight(44);
  // Boxes 5 and 6 are the multi-line ones. Code that finds a box is not a QLineEdit casts it
  // straight to QPlainTextEdit, so a third kind of control in EcrTxt would break those casts.
  EcrTxt[6] = msg;
  gs->addWidget(rotulo(QStringLiteral(" Mensagem "), Frsql), 3, 0, Qt::AlignTop);
  gs->addWidget(msg, 3, 1, 1, 3);
  g->addWidget(Frsql, 5, 0);

  // the right-hand column: kind, editors, users
  auto* dir = new QVBoxLayout;
  dir->addWidget(rotulo(QStringLiteral("Tipo Listagem/Cmd"), p));
  Ecrlist[2] = new QComboBox(p);
  dir->addWidget(Ecrlist[2]);
  btEditar = new QPushButton(QStringLiteral("Editar/Configurar"), p);
  btEditar->setObjectName(QStringLiteral("btEditar"));
  btProp = new QPushButton(QStringLiteral("Prop. Avançadas"), p);
  btProp->setObjectName(QStringLiteral("btProp"));
  dir->addWidget(btEditar);
  dir->addWidget(btProp);
  ecrFlag[1] = new QCheckBox(QStringLiteral("Para Todos"), p);
  dir->addWidget(ecrFlag[1]);
  ListUsers = new QListWidget(p);
  ListUsers->setObjectName(QStringLiteral("ListUsers"));
  dir->addWidget(ListUsers, 1);
  g->addLayout(dir, 0, 1, 6, 1);
  g->setColumnStretch(0, 3);
  g->setColumnStretch(1, 1);
  v->addWidget(EcrTab, 1);

  // the search box and the record buttons
  auto* baixo = new QHBoxLayout;
  LblPesquisa = new QLabel(QStringLiteral("Pesquisa :"), FrFicha);
  LblPesquisa->setObjectName(QStringLiteral("LblPesquisa"));
  DataPesquisa = new QComboBox(FrFicha);
  DataPesquisa->setObjectName(QStringLiteral("DataPesquisa"));
  DataPesquisa->setEditable(true);
  DataPesquisa->setInsertPolicy(QComboBox::NoInsert);
  DataPesquisa->setMinimumWidth(220);
  baixo->addWidget(LblPesquisa);
  baixo->addWidget(DataPesquisa, 1);
  const char* textos[6] = {"&Gravar", "&Anular", "&Eliminar", "&Novo", "&Fechar", "L&ista"};
  const char* icones[6] = {"GRAVAR", "ANULAR", "ELIMINAR", "NOVO", "SAIR", "LISTAR"};
  // The position in these arrays is the index Botao_Click receives and the one activarBotoes uses
  // for the first five buttons, so the order must stay the same in all of them.
  for (int i = 0; i < 6; ++i) {
    botao[i] = new QPushButton(qx::desktop::StandardIcon(QString::fromLatin1(icones[i])), QString::fromLatin1(textos[i]), FrFicha);
    botao[i]->setObjectName(QStringLiteral("botao(%1)").arg(i));
    botao[i]->setAutoDefault(false);
    connect(botao[i], &QPushButton::clicked, this, [this, i] { Botao_Click(i); });
    baixo->addWidget(botao[i]);
  }
  v->addLayout(baixo);

  // the columns of the text boxes, their limits and names
  const char* tags[7] = {"DescListagem", "VersaoListagem", "RefListagem", "SubRefListagem", "NomeMenuListagem", "SQLListagem",
                         "MsgListagem"};
  const int limites[7] = {100, 10, 25, 25, 50, 4000, 150};
  // One index ties box, column and limit together: box 5 is the multi-line SQL box, bound to
  // SQLListagem and held to 4000 characters by limitar, since QPlainTextEdit has no maximum length
  // of its own.
  for (int i = 0; i < 7; ++i) {
    EcrTxt[i]->setObjectName(QStringLiteral("EcrTxt(%1)").arg(i));
    EcrTxt[i]->setProperty("Tag", QString::fromLatin1(tags[i]));
    if (auto* l = qobject_cast<QLineEdit*>(EcrTxt[i])) l->setMaxLength(limites[i]);
    else limitar(static_cast<QPlainTextEdit*>(EcrTxt[i]), limites[i]);
  }
  const char* listas[3] = {"TipoResListagem", "OperacaoListagem", "TemListagem"};
  // The empty first entry marks the hidden flag as unbound; MostrarFicha skips a flag whose Tag is
  // empty.
  const char* flags[3] = {"", "TodosListagem", "AlertaListagem"};
  for (int i = 0; i < 3; ++i) {
    Ecrlist[i]->setObjectName(QStringLiteral("Ecrlist(%1)").arg(i));
    Ecrlist[i]->setProperty("Tag", QString::fromLatin1(listas[i]));
    ecrFlag[i]->setObjectName(QStringLiteral("ecrFlag(%1)").arg(i));
    ecrFlag[i]->setProperty("Tag", QString::fromLatin1(flags[i]));
  }
  // FrFicha is placed in no layout here, so it needs an explicit size: its size hint, but at least
  // 680 by 400.
  FrFicha->resize(FrFicha->sizeHint().expandedTo(QSize(680, 400)));

  connect(btEditar, &QPushButton::clicked, this, &frm2004ListaGestor::btEditar_Click);
  connect(btProp, &QPushButton::clicked, this, &frm2004ListaGestor::btProp_Click);
  // clicked, unlike toggled, is not sent when code changes the box, which is why PreencherListas
  // calls chkImp_Click itself after clearing it.
  connect(chkImp, &QCheckBox::clicked, this, &frm2004ListaGestor::chkImp_Click);
  connect(EcrTab, &QTabWidget::tabBarClicked, this, [this] { DesactivarFerramentasLista(); });
  // activated is sent for a choice made by the user and not when code fills the box or moves its
  // index, so loading the search entries starts no search.
  connect(DataPesquisa, qOverload<int>(&QComboBox::activated), this, [this] {
    PesquisarListagem();
    DataPesquisa->setFocus();
  });
}

// Connects the record face's fields to the change tracking. These signals also fire when code
// writes to a control, so ControloAlteracoes must be off while a row is shown or cleared;
// otherwise loading a listing would count as editing it. The controls have to exist already.
void frm2004ListaGestor::ligarAlteracoes() {
  for (int i = 0; i < 7; ++i) {
    if (auto* l = qobject_cast<QLineEdit*>(EcrTxt[i])) connect(l, &QLineEdit::textChanged, this, &frm2004ListaGestor::alteracaoCampo);
    else connect(static_cast<QPlainTextEdit*>(EcrTxt[i]), &QPlainTextEdit::textChanged, this, &frm2004ListaGestor::alteracaoCampo);
  }
  connect(EcrData[0], &QDateEdit::dateChanged, this, &frm2004ListaGestor::alteracaoCampo);
  connect(EcrValor[0], &QLineEdit::textChanged, this, &frm2004ListaGestor::alteracaoCampo);
  for (int i = 0; i < 3; ++i) {
    // ecrFlag_Click runs outside the tracking test, so the user list and the alert frame follow
    // their boxes even while a row is being loaded. toggled is used because it also reports
    // changes made by code.
    connect(ecrFlag[i], &QCheckBox::toggled, this, [this, i] {
      ecrFlag_Click(i);
      alteracaoCampo();
    });
    connect(Ecrlist[i], qOverload<int>(&QComboBox::currentIndexChanged), this, &frm2004ListaGestor::alteracaoCampo);
  }
  for (QComboBox* c : {EcrMenu, EcrForm, ListPrinter})
    connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, &frm2004ListaGestor::alteracaoCampo);
  connect(ListUsers, &QListWidget::itemChanged, this, &frm2004ListaGestor::alteracaoCampo);
  // The number has its own path: editing it calls for a lookup (CodigoAlterado) and does not mark
  // the fields as changed.
  connect(EcrCodigo, &QLineEdit::textChanged, this, [this] {
    if (ControloAlteracoes) MarcarCodigoAlterado();
  });
}

void frm2004ListaGestor::alteracaoCampo() {
  if (ControloAlteracoes) MarcarAlteracao();
}

// ================================================================================ values

qint32 frm2004ListaGestor::Numero() const { return qint32(qx::vb::Val(EcrCodigo->text())); }
// Writing the number fires the box's textChanged, so callers switch tracking off first or the
// number counts as edited by the user.
void frm2004ListaGestor::setNumero(qint32 n) { EcrCodigo->setText(QString::number(n)); }

// `i` must be 0 to 6; it indexes the array directly.
QString frm2004ListaGestor::Texto(int i) const {
  if (auto* l = qobject_cast<QLineEdit*>(EcrTxt[i])) return l->text();
  return static_cast<QPlainTextEdit*>(EcrTxt[i])->toPlainText();
}

void frm2004ListaGestor::setTexto(int i, const QString& texto) {
  if (auto* l = qobject_cast<QLineEdit*>(EcrTxt[i])) l->setText(texto);
  else static_cast<QPlainTextEdit*>(EcrTxt[i])->setPlainText(texto);
}

// A stored code outside the list selects no entry and is kept for the save while none is chosen.
int frm2004ListaGestor::indiceEscolhido(const QComboBox* c) const {
  // The chosen entry wins; the stored code is used when nothing is selected. A combo that was
  // never given a code yields 0.
  if (c->currentIndex() >= 0) return c->currentIndex();
  return c->property("CodigoGuardado").toInt();
}

// Remembers the code before selecting it. With four entries, code 2 selects the third; code 7
// selects nothing, and indiceEscolhido goes on returning 7 until the user picks an entry.
void frm2004ListaGestor::escolherIndice(QComboBox* c, int indice) {
  c->setProperty("CodigoGuardado", indice);
  c->setCurrentIndex(indice >= 0 && indice < c->count() ? indice : -1);
}

// The reference is good only until LimparFicha replaces the object, which it does when the SQL
// held could not be read; fetch it again instead of keeping it.
cls2004ListaProp& frm2004ListaGestor::PropListagem() {
  if (!m_prop) m_prop = std::make_unique<cls2004ListaProp>();
  return *m_prop;
}

// ================================================================================ the fixed lists

void frm2004ListaGestor::PreencherListas() {
  // The dressing of the toolbar and of the buttons is tried separately, and a failure in either is
  // ignored, so it cannot stop the lists from being filled.
  try {
    ConfigurarBarraBotoes(TBar);
  } catch (...) {
  }
  try {
    QX2004RotinasForms::ConfigurarIconesBotoes(this);
  } catch (...) {
  }
  ListPrinter->clear();
  // Entry 0 must stay the default printer: SeleccionarImpressora searches from entry 1 and falls
  // back to 0.
  ListPrinter->addItem(QStringLiteral("(Impressora por Defeito)"));
  for (const QString& p : qx::desktop::InstalledPrinters()) ListPrinter->addItem(p);
  chkImp->setChecked(false);
  chkImp_Click();
  // The absence of this one column decides whether the table is brought up to date. AdoCn and
  // m_tabela must be set by now.
  if (!ExisteCampo(QStringLiteral("VersaoListagem"), m_tabela, *AdoCn)) ActualizarTabela();
  // Emptying and refilling a combo moves its index and would count as an edit. The former value is
  // put back at the end instead of switching tracking on, so the method can also run before
  // tracking has started.
  const bool c = ControloAlteracoes;
  ControloAlteracoes = false;
  Ecrlist[0]->clear();
  // The position of an entry is the code stored in the row, 0 for "Igual a" up to 6 for "Sempre
  // válida". Reordering or inserting entries would change the meaning of stored listings.
  Ecrlist[0]->addItems({QStringLiteral("Igual a"), QStringLiteral("Diferente de"), QStringLiteral("Maior do que "),
                        QStringLiteral("Maior ou Igual a"), QStringLiteral("Menor do que "), QStringLiteral("Menor ou Igual a"),
                        QStringLiteral("Sempre válida")});
  Ecrlist[1]->clear();
  Ecrlist[1]->addItems({QStringLiteral("Mensagem"), QStringLiteral("Listagem")});
  Ecrlist[2]->clear();
  // The position is the listing's kind, which MostrarFicha also writes into the design, so this
  // order is fixed as well.
  Ecrlist[2]->addItems({QStringLiteral("Lista dados"), QStringLiteral("Desenho Página"), QStringLiteral("Comando Externo"),
                        QStringLiteral("Mapa Modo Texto")});
  CarregarMenusAplicacao(EcrMenu);
  CarregarEcransAplicacao(EcrForm);
  ControloAlteracoes = c;
}

// ================================================================================ clearing, showing

void frm2004ListaGestor::PosicionarFicha(qx::db::Recordset* rs, bool nova, qint32 numero, bool sincronizar) {
  // A missing recordset, an empty one or one standing outside its rows opens a blank listing
  // instead of failing. `numero` matters only on that path and `sincronizar` only on the other.
  if (nova || !rs || rs->Eof() || rs->Bof()) {
    PrepararNovaFicha(numero);
  } else {
    CarregarFicha(*rs, sincronizar);
  }
}

// Opens a blank listing in mode 4, where the fields are locked and the number box is open. Once
// VerificarCodigo finds the number free, mode 6 opens the fields.
void frm2004ListaGestor::PrepararNovaFicha(qint32 numero) {
  LimparFicha(numero);
  ModoFicha(4);
  // Cleared after the controls are filled and the mode is set, so the listing starts with no
  // pending edit, lookup or renumbering.
  FichaAlterada = CodigoAlterado = MudancaCodigo = false;
  FichaNova = true;
}

void frm2004ListaGestor::CarregarFicha(qx::db::Recordset& rs, bool sincronizar) {
  MostrarFicha(rs, sincronizar);
  ModoFicha(3);
  FichaAlterada = CodigoAlterado = MudancaCodigo = FichaNova = false;
}

// Resets the controls, then the header of the properties object, and writes that header into
// GridEX1. Tracking is off throughout and on at the end, whatever it was before.
void frm2004ListaGestor::LimparFicha(qint32 numero) {
  ControloAlteracoes = false;
  setNumero(numero);
  for (int i = 0; i < 7; ++i) setTexto(i, QString());
  EcrData[0]->setDate(Principal::DataHoje);
  EcrValor[0]->setText(QStringLiteral("0"));
  for (QCheckBox* f : ecrFlag) f->setChecked(false);
  for (QComboBox* c : {Ecrlist[0], Ecrlist[1], Ecrlist[2], ListPrinter, EcrMenu, EcrForm}) escolherIndice(c, 0);
  NumeroAnterior = 0;
  ListUsers->setEnabled(false);
  // Must follow the clearing of the flags: unticking the alert box disables this frame through
  // ecrFlag_Click(2). ActivarCampos reads the frame's state, so enabling it here is what opens the
  // SQL boxes in mode 6.
  Frsql->setEnabled(true);
  // A new listing starts open to all users, which also keeps the user list disabled. The box
  // itself is locked until ActivarCampos(true) opens it in mode 6.
  ecrFlag[1]->setChecked(true);
  ecrFlag[1]->setEnabled(false);
  CarregarUtilizadores();
  // a new listing starts from the design last shown, under a reset header
  if (PropListagem().SQLIlegivel()) m_prop = std::make_unique<cls2004ListaProp>();
  // Taken after the possible replacement above; a reference obtained earlier would point to a
  // deleted object.
  cls2004ListaProp& p = PropListagem();
  p.setDATA(Principal::DataHoje);
  p.setMenu(0);
  p.setNomeMenu(QString());
  p.setVersao(QStringLiteral("1.01.01"));
  p.setTitulo(QString());
  p.setNumero(0);
  p.setReferente(QString());
  p.setSubGrupo(QString());
  // The properties object no longer holds unreadable SQL at this point, so the protection of the
  // listing shown before does not carry over.
  m_protegido = false;
  try {
    // A failure is reported but does not leave the method, so tracking is still switched on below.
    p.SaveDadosListagem(GridEX1, m_tabela);
  } catch (const std::exception&) {
    MostrarErro(QStringLiteral("FALHA AO PREPARAR NOVA LISTAGEM"), 0);
  }
  ControloAlteracoes = true;
}

// Shows a row in three steps: the columns go into the controls, ConfListagem goes into GridEX1,
// and then the version and date held in the design replace those of the columns. It also decides
// whether the listing is protected. `rs` must stand on a row.
void frm2004ListaGestor::MostrarFicha(qx::db::Recordset& rs, bool sincronizar) {
  ControloAlteracoes = false;
  setNumero(qint32(qx::vb::Val(textoDe(rs.Value(EcrCodigo->property("Tag").toString())))));
  for (int i = 0; i < 7; ++i) {
    const QString tag = EcrTxt[i]->property("Tag").toString();
    if (!tag.isEmpty()) setTexto(i, qx::vb::Trim(textoDe(rs.Value(tag))));
  }
  {
    const QString d = qx::vb::Trim(textoDe(rs.Value(EcrData[0]->property("Tag").toString())));
    const QDate data = d.isEmpty() ? QDate() : TextoParaData(d);
    if (data.isValid()) EcrData[0]->setDate(data);
  }
  // Goes through a number, so a null shows as 0 and a value of 3.7 as 3.
  EcrValor[0]->setText(QString::number(qint64(qx::vb::Val(textoDe(rs.Value(EcrValor[0]->property("Tag").toString()))))));
  for (QCheckBox* f : ecrFlag) {
    const QString tag = f->property("Tag").toString();
    // Anything but zero counts as ticked, so a true stored as 1 and one stored as -1 read alike.
    if (!tag.isEmpty()) f->setChecked(qAbs(qx::vb::Val(textoDe(rs.Value(tag)))) != 0);
  }
  // Goes through escolherIndice, so a code this list does not know leaves the combo blank but is
  // kept for the save.
  for (QComboBox* c : Ecrlist) escolherIndice(c, int(qx::vb::Val(textoDe(rs.Value(c->property("Tag").toString())))));
  // The printer is stored by name, not by position, because the installed printers differ between
  // machines.
  SeleccionarImpressora(qx::vb::Trim(textoDe(rs.Value(QStringLiteral("ImpressoraListagem")))));
  escolherIndice(EcrMenu, int(qx::vb::Val(textoDe(rs.Value(QStringLiteral("MenuListagem"))))));
  escolherIndice(EcrForm, int(qx::vb::Val(textoDe(rs.Value(QStringLiteral("FormListagem"))))));
  // Keeps the number the row has in the table; during a renumbering the box holds the new one.
  NumeroAnterior = qint32(qx::vb::Val(textoDe(rs.Value(QStringLiteral("NumListagem")))));
  ListUsers->setEnabled(!ecrFlag[1]->isChecked());
  // Called directly because toggled is not sent when the box keeps its state. After LimparFicha
  // the alert box is unticked but its frame enabled; showing a row without alert would otherwise
  // leave the frame open.
  ecrFlag_Click(2);

  const QVariant conf = rs.Value(QStringLiteral("ConfListagem"));
  try {
    // The column holds the layout as UTF-16LE bytes; a null is treated as an empty layout.
    GridEX1.setLayoutString(conf.isNull() ? QString() : qx::grid::LayoutFromUtf16LE(conf.toByteArray()));
  } catch (const std::exception&) {
    // A layout that cannot be read gives an empty design, so the previous listing's design does
    // not stay behind under this row.
    GridEX1 = qx::grid::GridLayout();
  }
  // the design carries the row's kind, unless it cannot be written back as it was read
  cls2004ListaProp prop;
  // The check works on a local object, so reading this row's design does not change the one
  // PropListagem() returns.
  prop.LoadDadosListagem(GridEX1);
  m_protegido = prop.SQLIlegivel();
  if (!m_protegido) {
    // indiceEscolhido, not currentIndex: a stored kind of 9 selects nothing in the combo, and the
    // design must receive 9, not -1.
    prop.setTipoListagem(qint16(indiceEscolhido(Ecrlist[2])));
    try {
      prop.SaveDadosListagem(GridEX1, m_tabela);
    } catch (const std::exception&) {
      // A design that cannot be written back is handled like one whose SQL could not be read: the
      // row is shown, but DesenhoProtegido() turns true.
      m_protegido = true;
    }
  }
  // The design's version replaces the column's even when it is empty, while its date is taken only
  // when valid.
  setTexto(1, prop.Versao());
  if (prop.DATA().isValid()) EcrData[0]->setDate(prop.DATA());
  CarregarUtilizadores();
  // PosicionarGrelha searches for Numero(), so the number box has to be filled by now.
  if (sincronizar) PosicionarGrelha();
  ControloAlteracoes = true;
}

// Compares without regard to case. A blank name, or a printer not installed on this machine, ends
// at entry 0, the default printer.
void frm2004ListaGestor::SeleccionarImpressora(const QString& nome) {
  const QString n = nome.toUpper();
  for (int i = 1; i < ListPrinter->count() && !n.isEmpty(); ++i) {
    if (ListPrinter->itemText(i).toUpper() == n) {
      escolherIndice(ListPrinter, i);
      return;
    }
  }
  escolherIndice(ListPrinter, 0);
}

// Brings the list to the number in the box. Without a recordset it does nothing; if the grid has
// no number column, it stops at the first row.
void frm2004ListaGestor::PosicionarGrelha() {
  if (!GridDados->Recordset()) return;
  GridDados->MoveFirst();
  const int col = GridDados->Columns().IndexOf(EcrCodigo->property("Tag").toString());
  if (col > 0) GridDados->Find(col, qx::grid::FindEqual, Numero(), {}, 0, 1);
}

// ================================================================================ modes

QString frm2004ListaGestor::TextoDoModo(int modo) {
  // Mode 6 has no text here: ModoFicha leaves TextoModo as it was, so the status panel goes on
  // showing the operation that led to it.
  switch (modo) {
    case 1: return QStringLiteral("Alterar Ficha");
    case 2: return QStringLiteral("Alterar Código");
    case 3: return QStringLiteral("Consulta Ficha");
    case 4: return QStringLiteral("Inserir Ficha");
    case 5: return QStringLiteral("Modificar Código");
    default: return {};
  }
}

// Keeps the record buttons and their toolbar twins in step. The sixth button, "L&ista", is left
// alone. Each key must exist in the toolbar, since the action found is used unchecked.
void frm2004ListaGestor::activarBotoes(bool gravar, bool anular, bool eliminar, bool novo, bool fechar) {
  const bool on[5] = {gravar, anular, eliminar, novo, fechar};
  const char* chaves[5] = {"GRAVAR", "ANULAR", "ELIMINAR", "NOVO", "SAIR"};
  for (int i = 0; i < 5; ++i) {
    botao[i]->setEnabled(on[i]);
    BotaoBarra(QString::fromLatin1(chaves[i]))->setEnabled(on[i]);
  }
}

// Sets buttons, fields, tab and number box for a mode. Asking for the current mode again changes
// no control and just renews the status text, so callers may repeat it freely.
void frm2004ListaGestor::ModoFicha(int modo) {
  if (modo != ModoActual && modo >= 1 && modo <= 6) {
    const int tab = EcrTab->currentIndex();
    switch (modo) {
      case 1:
        // The number box is locked so that the pending edits stay tied to the row they were made
        // on. The other fields keep their state, as the user is typing in one of them.
        activarBotoes(true, true, false, false, true);
        ActivarSeparador(tab, true);
        EcrCodigo->setEnabled(false);
        break;
      case 2:
        // While renumbering, the number is all that can change. Its box is not touched here and
        // keeps the state of the mode before.
        activarBotoes(true, true, false, false, true);
        ActivarCampos(false);
        ActivarSeparador(0, false);
        break;
      case 3:
        activarBotoes(false, false, true, true, true);
        ActivarCampos(true);
        ActivarSeparador(tab, true);
        EcrCodigo->setEnabled(true);
        break;
      case 4:
        // The title box lies outside the tab, so disabling the tab would not lock it;
        // ActivarCampos(false) does.
        activarBotoes(false, true, false, false, true);
        ActivarCampos(false);
        ActivarSeparador(0, false);
        EcrCodigo->setEnabled(true);
        break;
      case 5:
        // A number was typed but not yet looked up, so it is unclear which row the fields belong
        // to: saving, deleting and creating wait until EcrCodigo_Validate settles it.
        activarBotoes(false, false, false, false, true);
        ActivarCampos(true);
        ActivarSeparador(tab, true);
        break;
      case 6:
        activarBotoes(true, true, false, false, true);
        ActivarCampos(true);
        ActivarSeparador(tab, true);
        EcrCodigo->setEnabled(true);
        break;
    }
    imgStatus->setVisible(modo == 1 || modo == 2 || modo == 5);
    if (modo != 6) TextoModo = TextoDoModo(modo);
  }
  if (MainWindowServices* m = MainWindow()) m->setStatusPanel(QStringLiteral("OPERACAO"), TextoModo);
  // Also recorded for a value outside 1 to 6, which changes no control but makes the next real
  // mode apply in full.
  ModoActual = modo;
}

void frm2004ListaGestor::ActivarCampos(bool activo) {
  // The alert frame's own state, as the alert box and the clearing set it: a disabled tab (modes 2
  // and 4) disables the frame with it, and is enabled again only after these boxes are set.
  const bool alerta = !Frsql->testAttribute(Qt::WA_ForceDisabled);
  // Boxes 5 and 6 sit in the alert frame and open only with it: with `activo` true and the frame
  // off, 0 to 4 are enabled and 5 and 6 are not.
  for (int i = 0; i < 7; ++i) EcrTxt[i]->setEnabled(activo && (i < 5 || alerta));
  EcrData[0]->setEnabled(activo);
  for (QCheckBox* f : ecrFlag) f->setEnabled(activo);
  Ecrlist[2]->setEnabled(activo);
  Ecrlist[0]->setEnabled(activo && alerta);
  Ecrlist[1]->setEnabled(activo && alerta);
  EcrValor[0]->setEnabled(activo && alerta);
  // Individual users can be chosen only when the listing is not open to all.
  ListUsers->setEnabled(activo && !ecrFlag[1]->isChecked());
}

// An index with no tab, such as -1, leaves the current tab selected. The loop covers the single
// page there is; another page needs frEcrTab and this loop extended.
void frm2004ListaGestor::ActivarSeparador(int separador, bool activo) {
  EcrTab->setEnabled(activo);
  if (separador >= 0 && separador < EcrTab->count()) EcrTab->setCurrentIndex(separador);
  for (int i = 0; i < 1; ++i) frEcrTab[i]->setEnabled(i == separador);
}

// Only the first edit changes the mode. A pending lookup is dropped, since mode 1 locks the number
// box. FichaNova is not touched, so a new listing stays new while in mode 1.
void frm2004ListaGestor::MarcarAlteracao() {
  if (FichaAlterada) return;
  ModoFicha(1);
  FichaAlterada = true;
  CodigoAlterado = false;
}

void frm2004ListaGestor::MarcarCodigoAlterado() {
  if (CodigoAlterado) return;
  // A renumbering stays in mode 2, where saving and cancelling are enabled; mode 5 would disable
  // both.
  if (!MudancaCodigo) ModoFicha(5);
  CodigoAlterado = true;
}

// ================================================================================ check boxes

void frm2004ListaGestor::ecrFlag_Click(int indice) {
  if (indice == 1) {
    ListUsers->setEnabled(!ecrFlag[1]->isChecked());
  } else if (indice == 2) {
    const bool on = ecrFlag[2]->isChecked();
    Frsql->setEnabled(on);
    // Enabling a frame does not wake a child that was disabled by its own call, as ActivarCampos
    // does, so each control is set here as well.
    for (QWidget* w : {EcrTxt[5], EcrTxt[6], static_cast<QWidget*>(Ecrlist[0]), static_cast<QWidget*>(Ecrlist[1]),
                       static_cast<QWidget*>(EcrValor[0])}) {
      w->setBackgroundRole(on ? QPalette::Base : QPalette::Window);
      w->setEnabled(on);
    }
  }
}

// Ticking this box only opens the printer list. It is not tracked as a change; choosing another
// printer is.
void frm2004ListaGestor::chkImp_Click() {
  ListPrinter->setEnabled(chkImp->isChecked());
  ListPrinter->setBackgroundRole(chkImp->isChecked() ? QPalette::Base : QPalette::Window);
}

// ================================================================================ the number

void frm2004ListaGestor::EcrCodigo_Validate(bool& cancelar) {
  // In a renumbering, a zero or an empty box keeps the focus without a message, and a number
  // already in use keeps it with one. A free number just lets the user leave; nothing is stored
  // here.
  if (MudancaCodigo) {
    if (Numero() == 0) {
      cancelar = true;
      return;
    }
    if (VerificarCodigo(true)) {
      cancelar = true;
      MsgBox(QStringLiteral("Novo código ja está afecto a outro registo."), 0, 0, {}, this);
    }
    return;
  }
  // Passing through the box without editing it does not read the row again.
  if (!CodigoAlterado) return;
  // An emptied box reads as 0 and opens a blank listing instead of looking up number 0.
  if (Numero() == 0) PrepararNovaFicha(0);
  else VerificarCodigo(false);
}

// The result means something only when renumbering, where true says the number is taken and the
// row is read without being shown. The ordinary lookup shows what it finds and returns false in
// both cases.
bool frm2004ListaGestor::VerificarCodigo(bool renumerar) {
  if (renumerar) return LerRegisto(false, false);
  const bool existe = LerRegisto(true, true);
  // A known number opens in consultation (3); a free one opens the fields for a new listing (6).
  ModoFicha(existe ? 3 : 6);
  // Comes after the mode change because a disabled box cannot take the focus.
  EcrTxt[0]->setFocus();
  return false;
}

void frm2004ListaGestor::lblCodigo_Click() {
  // Renumbering applies to a stored listing without pending edits; otherwise the click is ignored.
  if (FichaNova || FichaAlterada) return;
  if (Principal::UtilizadorActual.Supervisor()) {
    // This flag sends EcrCodigo_Validate down the renumbering path and keeps MarcarCodigoAlterado
    // from switching to mode 5 at the first digit typed.
    MudancaCodigo = true;
    ModoFicha(2);
  } else {
    MostrarMensagem(QStringLiteral("Operação reservada para supervisores."), TituloEmpresa, 1, 0,
                    MainWindow() ? MainWindow()->Window() : nullptr);
  }
}
