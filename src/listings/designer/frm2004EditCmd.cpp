/*
 * Builds a dialog in which a label command or field operator is edited and tried before it is
 * accepted. The caller sets Tipo, LocalUso, mySQL and adoRS, then calls exec(), which loads them
 * once through Form_Load. Testar sends the text to TestarComando or TestarOperador according to
 * Tipo and shows the outcome without closing the dialog. TestarComando resolves "$" codes in
 * memory and runs other text as SQL on a separate connection, after SubstituirVariaveis has put
 * the test number in place of the variables. OK copies the text back to mySQL and sets ok, which
 * the caller reads.
 */
#include "listings/designer/frm2004EditCmd.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Formatos.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "listings/designer/TextoEditores.h"
#include "listings/report/RegrasListagem.h"
#include "listings/sql/LigacaoTeste.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace vb = qx::vb;
using namespace qx::db;

namespace {

// The help of one tab: a heading and its lines, in a framed group.
QGroupBox* grupo(const QString& titulo, const QStringList& linhas, int colunas = 1) {
  auto* g = new QGroupBox(titulo);
  auto* l = new QGridLayout(g);
  // Rounded up so that the last column may be short: 12 lines in 2 columns give 6 rows, and line
  // index 7 lands in row 1, column 1. An empty list gives 0, but then the loop, and with it the
  // division, does not run.
  const int porColuna = (int(linhas.size()) + colunas - 1) / colunas;
  for (int i = 0; i < linhas.size(); ++i) {
    auto* t = new QLabel(linhas[i], g);
    t->setWordWrap(true);
    t->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(t, i % porColuna, i / porColuna);
  }
  return g;
}

// Adding a part to the layout makes the page its parent, so the page deletes it. The closing
// stretch takes the spare height and keeps the parts together at the top.
QWidget* pagina(const QList<QWidget*>& partes) {
  auto* p = new QWidget;
  auto* l = new QVBoxLayout(p);
  for (QWidget* w : partes) l->addWidget(w);
  l->addStretch(1);
  return p;
}

// The literals hold accented letters in UTF-8, so they are decoded as such; read as Latin-1, each
// accented letter would turn into two characters.
QStringList de(std::initializer_list<const char*> textos) {
  QStringList r;
  for (const char* t : textos) r << QString::fromUtf8(t);
  return r;
}

} // namespace

// Creates the widgets and connections, but reads none of the caller's fields: those are set after
// construction and picked up by Form_Load.
frm2004EditCmd::frm2004EditCmd(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm2004EditCmd"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));

  // ---- tab 0: the command, its test value and result
  auto* comando = new QWidget;
  auto* cab = new QLabel(QStringLiteral(" EDITOR DE COMANDOS"), comando);
  {
    QFont f = cab->font();
    f.setBold(true);
    cab->setFont(f);
  }
  txtCmd = new QPlainTextEdit(comando);
  txtCmd->setObjectName(QStringLiteral("txtCmd"));
  txtCmd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    txtCmd->setFont(f);
  }
  txtCmd->setMinimumSize(460, 150);
  // Index 0 is the button that enlarges the letters and index 1 the one that reduces them; the
  // connections below rely on this order.
  for (int i = 0; i < 2; ++i) {
    brLetra[i] = new QToolButton(comando);
    brLetra[i]->setObjectName(QStringLiteral("brLetra%1").arg(i));
    brLetra[i]->setIcon(qx::desktop::StandardIcon(i == 0 ? QStringLiteral("MAIS") : QStringLiteral("MENOS")));
    brLetra[i]->setToolTip(i == 0 ? QStringLiteral("Aumentar letra") : QStringLiteral("Diminuir letra"));
  }
  txtValor = new QLineEdit(comando);
  txtValor->setObjectName(QStringLiteral("txtValor"));
  txtResultado = new QLineEdit(comando);
  txtResultado->setObjectName(QStringLiteral("txtResultado"));
  txtResultado->setReadOnly(true);
  btTestar = new QPushButton(QStringLiteral("Testar Operador/SQL"), comando);
  // The object name continues the series of the two letter buttons and differs from the member's
  // name, so a search by object name must ask for "brLetra2".
  btTestar->setObjectName(QStringLiteral("brLetra2"));
  auto* g0 = new QGridLayout(comando);
  g0->addWidget(cab, 0, 0, 1, 3);
  g0->addWidget(txtCmd, 1, 0, 1, 2);
  auto* letras = new QVBoxLayout;
  letras->addWidget(brLetra[0]);
  letras->addWidget(brLetra[1]);
  letras->addStretch(1);
  g0->addLayout(letras, 1, 2);
  g0->addWidget(new QLabel(QStringLiteral(" Valor"), comando), 2, 0);
  g0->addWidget(txtValor, 2, 1);
  g0->addWidget(new QLabel(QStringLiteral(" Resultado "), comando), 3, 0);
  g0->addWidget(txtResultado, 3, 1);
  g0->addWidget(btTestar, 4, 1, Qt::AlignRight);
  g0->setRowStretch(1, 1);
  g0->setColumnStretch(1, 1);
  SSTab1->addTab(comando, QStringLiteral("Comando"));
  // Must follow the addTab above: tabs are numbered in the order they are added, and Form_Load
  // shows and hides them by number.
  criarAjudas();

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  // Runs once all the push buttons exist, so it also reaches the test button inside the tab.
  // QDialog makes its push buttons auto-default, which would mark one of them as the answer to
  // Enter, a key this dialog uses otherwise.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(OKButton);
  botoes->addWidget(CancelButton);
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(SSTab1, 1);
  raiz->addLayout(botoes);

  connect(brLetra[0], &QToolButton::clicked, this, &frm2004EditCmd::LetraMaior);
  connect(brLetra[1], &QToolButton::clicked, this, &frm2004EditCmd::LetraMenor);
  connect(btTestar, &QPushButton::clicked, this, &frm2004EditCmd::Testar);
  connect(OKButton, &QPushButton::clicked, this, &frm2004EditCmd::OK);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // Enter types a line break in the command box and moves on elsewhere.
  new TextoEditores::PreVisualizarTeclas(this, [this](QWidget* alvo, QKeyEvent* t) {
    // Both the main Enter key and the one on the number pad count; other keys go on to their
    // control.
    if (t->key() != Qt::Key_Return && t->key() != Qt::Key_Enter) return false;
    // The text area of a QPlainTextEdit is a separate viewport widget, so either of the two may be
    // the target of the key.
    if (alvo == txtCmd || alvo == txtCmd->viewport()) TextoEditores::QuebraLinha(txtCmd);
    else focusNextChild();
    // Swallowing the key keeps it from the focused control and from QDialog: Enter on the OK
    // button moves the focus on instead of pressing it.
    return true;
  });
}

// Appends tabs 1 to 5 in the order Form_Load counts on; a tab inserted between them would shift
// the numbers used there. The texts are help for the reader, and the tester does not consult them.
void frm2004EditCmd::criarAjudas() {
  // tab 1: codes and operators, each over an inner tab set
  auto* constantes = new QTabWidget;
  constantes->addTab(pagina({grupo(QString(), de({"$E - Nome da Empresa", "$ES - sub Nome da Empresa", "$M - Morada da Empresa",
                                                  "$L - Localidade da Empresa", "$C - Codigo Postal",
                                                  "$NC - Número de Contribuinte", "$NS - Nº Seg. Social",
                                                  "$CS - Capital Social", "$CO - Conservatória",
                                                  "$LC - Titulo da Aplicação", "$D - Data do Sistema",
                                                  "$DE - Data de Emissão"}),
                                   2)}),
                     QStringLiteral("Página 1"));
  constantes->addTab(pagina({grupo(QString(), de({"$NL - Nome da listagem", "$DL - Data da Listagem", "$VL - Versão da Listagem",
                                                  "$OL - Descrição da Listagem", "$AL - Copyright da Listagem",
                                                  "$PL - Autor de Listagem", "$XL - Nº de Listagem",
                                                  "$RL -Nº, VERSÃO E DATA"}),
                                   2)}),
                     QStringLiteral("Pagina 2"));
  auto* operadores = new QTabWidget;
  operadores->addTab(pagina({grupo(QString(), de({"S n,m - Copia do campo desde a posição n  m caracteres",
                                                  "E n - Copia do campo  y caracteres mais à esquerda",
                                                  "D n - Copia do campo  n caracteres mais à direita",
                                                  "I <texto>{ }<texto> = Inserir o campo no local de {}",
                                                  "C{<valornegativo>, Valor0, valor1, valor2, ..., valorN}",
                                                  ">   Passa campo a maíusculas", "<   Passa campo a mínusculas"}))}),
                     QStringLiteral("Op. Cadeia Caracteres"));
  operadores->addTab(pagina({grupo(QString(), de({"* <Valor> = Multiplica campo pelo valor", "+ <Valor> = Soma ao campo o valor",
                                                  "- <Valor> = subtrai ao  campo o valor",
                                                  "/ <Valor> = Divide o campo pelo valor"}))}),
                     QStringLiteral("Operadores Numéricos"));
  operadores->addTab(pagina({grupo(QString(), de({"V ##0.00 - Coloca espaços entre os dígitos e apaga .",
                                                  "X - Insere um espaço entre cada caracter",
                                                  "F yyyy-MM-dd - Coloca espaços entre digitos e apaga -"}))}),
                     QStringLiteral("Formatos"));
  auto* titulo1 = new QLabel(QStringLiteral("Constantes para Etiquetas"));
  auto* titulo2 = new QLabel(QStringLiteral("Operadores em Campos"));
  // The two inner tab sets share one outer tab, so Form_Load sees them as the single number 1.
  SSTab1->addTab(pagina({titulo1, constantes, titulo2, operadores}), QStringLiteral("Constantes/Operadores"));

  // tab 2: invoicing and current-account documents
  SSTab1->addTab(
      pagina({grupo(QStringLiteral("Variáveis em comandos SQL em Documentos de Facturação"),
                    de({"COMANDOS SQL: ![E] - Entidade, ![D] Documento, ![L] Linha, ![R] - Doc.Processado, ![P] produto,      "
                        "                              ![I] Id da Linha Processada, ![V] - n.º Via, ![X] - nº da Página"})),
              grupo(QStringLiteral("Variáveis em comandos SQL em Documentos de Contas Correntes "),
                    de({"COMANDOS SQL: ![E] - Entidade, ![D] Documento, ![L] Linha, ![R] - Doc.Regularizado (Linha)"})),
              grupo(QStringLiteral("Variáveis em comandos SQL em Documentos de Contas Correntes  c/ Linhas"),
                    de({"COMANDOS SQL: ![E] - Entidade, ![D] Documento, ![L] Linha, ![L] -ID da Linha do Documento"})),
              grupo(QStringLiteral("Valores Disponíveis em Documentos de Contas Correntes "),
                    de({"$DD - Total de Descontos", "$VI - Valor de IVA", "$VL - Valor Liquido s/ IVA",
                        "$VD - Valor Total do Documento", "$VR - Valor Retido"})),
              grupo(QStringLiteral("Valores Disponíveis em Documentos de Contas Correntes  c/ Linhas"),
                    de({"$T1 - 1ª taxa Iva", "$T2 - 2ª taxa Iva", "$T3 - 3ª taxa Iva", "$T4 - 4ª taxa Iva",
                        "$I1 - Inc. 1ªTx.Iva", "$I2 - Inc. 2ªTx.Iva", "$I3 - Inc. 3ªTx.Iva", "$I4 - Inc. 4ªTx.Iva",
                        "$V1 - Val. IVA 1ªTx", "$V2 - Val. IVA 2ªTx", "$V3 - Val. IVA 3ªTx", "$V4 - Val. IVA 4ªTx"}),
                    3)}),
      QStringLiteral("Variáveis para SQL"));
  // tab 3: receipts
  SSTab1->addTab(pagina({grupo(QStringLiteral("Variáveis em comandos SQL em RECIBOS"),
                               de({"COMANDOS SQL: ![F] - Funcionário, ![R] Nº Recibo, ![P] Nº Período, ![L] -ID da Linha "
                                   "Recibo,                                     ![I] Id do Recibo"}))}),
                 QStringLiteral("Variáveis para SQL"));
  // tab 4: the report's look-ups
  SSTab1->addTab(pagina({grupo(QStringLiteral("Variáveis em comandos SQL"),
                               de({"COMANDOS SQL:", "![A] - Coluna de Nome : IdCtr1 (Numérica)",
                                   "![B] - Coluna de Nome : IdCtr2 (Numérica)", "![C] - Coluna de Nome : IdCtr3 (Numérica)",
                                   "![D] - Coluna de Nome : TxtCtr1 (Texto)", "![E] - Coluna de Nome : TxtCtr2 (Texto)"}))}),
                 QStringLiteral("Variáveis SQL"));
  // tab 5: treasury documents
  SSTab1->addTab(pagina({grupo(QStringLiteral("Variáveis em comandos SQL em Documentos de Tesouraria"),
                               de({"COMANDOS SQL: ![D] - ID Documento, ![E] - Id Entidade, ![A] - Id do Mov. depositado, ![B] - "
                                   "Id do Banco, ![L] - Id da Linha do documento, ![O] - Id do Banco de Origem do Movimento, "
                                   "![T] - Id do tipo de movimento na linha, ![V] - Nº da Via, ![X] - Nº da Oágina"}))}),
                 QStringLiteral("SQL - Tes"));
}

// ---- loading and closing ---------------------------------------------------------------------------

void frm2004EditCmd::Form_Load() {
  // Both exec() and showEvent come here, and showing the dialog again would too. The guard keeps a
  // later call from putting mySQL back over what the user has typed, and it also means that fields
  // set after the first call are not picked up.
  if (m_carregada) return;
  m_carregada = true;
  // Going through ColocarTexto lets OK give back an unedited text exactly as it came, lone line
  // feeds included.
  TextoEditores::ColocarTexto(txtCmd, mySQL);
  txtResultado->clear();
  txtValor->clear();
  // Starts as refused, so closing the window in any way other than OK counts as Cancel.
  ok = false;
  setWindowTitle(QStringLiteral("VERIFICAR OPERADORES/COMANDOS SQL") +
                 (Tipo == 1 ? QStringLiteral(" (Etiqueta)") : QStringLiteral(" (Campo)")));
  // the help tabs of where the tester is used and of the running application
  const qint32 app = Principal::Aplicacao.AppIDInterna();
  auto ver = [this](int tab, bool visivel) { SSTab1->setTabVisible(tab, visivel); };
  // Tabs start visible and a case changes just those it names, so 0 and 1 stay in all of them. A
  // nonzero LocalUso decides before the application number is looked at; with LocalUso 0,
  // application 4 is left with tabs 0, 1 and 3.
  if (LocalUso != 0) {
    ver(2, false);
    ver(3, false);
    ver(4, true);
  } else if (app == 1 || app == 3 || app == 5) {
    ver(2, false);
    ver(3, false);
    ver(4, false);
    ver(5, true);
  } else if (app == 4) {
    ver(2, false);
    ver(4, false);
    ver(5, false);
  } else {
    ver(3, false);
    ver(4, false);
  }
}

// Loads before the dialog is shown, so its title and tabs are settled when it first appears. A
// caller that uses show() instead is served by showEvent.
int frm2004EditCmd::exec() {
  Form_Load();
  return QDialog::exec();
}

void frm2004EditCmd::showEvent(QShowEvent* event) {
  Form_Load();
  QDialog::showEvent(event);
  txtCmd->setFocus();
}

bool frm2004EditCmd::event(QEvent* event) {
  // Done at each activation, not once, so coming back from another window sets this help file
  // again.
  if (event->type() == QEvent::WindowActivate) qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjudaGeral);
  return QDialog::event(event);
}

// Hiding ends the loop of exec() with the result code for rejected, so callers must look at ok.
// The text is taken as typed, tested or not.
void frm2004EditCmd::OK() {
  mySQL = TextoEditores::TextoCaixa(txtCmd);
  ok = true;
  hide();
}

// The limit is tested before the step, so the size may end above it: from 9.75 it goes to 11.75,
// 13.75 and 15.75, then stops.
void frm2004EditCmd::LetraMaior() {
  QFont f = txtCmd->font();
  if (f.pointSizeF() <= 14) {
    f.setPointSizeF(f.pointSizeF() + 2);
    txtCmd->setFont(f);
  }
}

// The opening size of 9.75 is already under the limit, so this takes effect only after an
// enlargement: 11.75 goes back to 9.75 and stays there.
void frm2004EditCmd::LetraMenor() {
  QFont f = txtCmd->font();
  if (f.pointSizeF() >= 10) {
    f.setPointSizeF(f.pointSizeF() - 2);
    txtCmd->setFont(f);
  }
}

// ---- trying the text ----------------------------------------------------------------------------------

void frm2004EditCmd::Testar() {
  // Tries what is in the box now, not mySQL, which changes only on OK. For Tipo 1 the value box
  // supplies the number for the variables; for other types it supplies the field value the
  // operator works on.
  const QString texto = TextoEditores::TextoCaixa(txtCmd);
  if (Tipo == 1) {
    // A value of 2.5 becomes 2 and 3.5 becomes 4. The conversion has its own try so that the
    // command is still run when the number does not fit.
    try {
      // the number at the start (a point as decimal separator), halves to the even neighbour; beyond
      // 32 bits the previous value stays
      m_valorTeste = vb::CLng(vb::Val(txtValor->text()));
    } catch (...) {
    }
    txtResultado->setText(vb::ToText(TestarComando(texto)));
    return;
  }
  // When the conversion or the operator throws, setText is not reached and the box keeps the
  // result of the previous test.
  try {
    const vb::Currency valor = QX2004RotinasBase::TextoParaValor(txtValor->text());
    // The typed text goes along with the converted number because AplicarOperacao takes both.
    txtResultado->setText(vb::ToText(TestarOperador(texto, valor, txtValor->text())));
  } catch (...) {
  }
}

// Text starting with "$" is settled without the database and the rest is taken as SQL. A blank
// before the "$" therefore sends the text to the SQL branch.
QVariant frm2004EditCmd::TestarComando(const QString& texto) {
  if (texto.startsWith(QLatin1Char('$'))) {
    const QString resto = texto.mid(1);
    // Codes match in any letter case, "$nl" like "$NL". The part after "@" is cut from resto
    // instead, which keeps its case.
    const QString codigo = vb::UCase(resto);
    // The codes the tester knows are worked out as the report prints them; the listing's own codes
    // have no listing here, and "$NL" stands for the listing's name.
    static const QStringList conhecidos = {QStringLiteral("U"),  QStringLiteral("D"),  QStringLiteral("DE"),
                                           QStringLiteral("E"),  QStringLiteral("NU"), QStringLiteral("M"),
                                           QStringLiteral("T"),  QStringLiteral("L"),  QStringLiteral("C"),
                                           QStringLiteral("NC"), QStringLiteral("CS"), QStringLiteral("ES"),
                                           QStringLiteral("LC"), QStringLiteral("NL")};
    if (conhecidos.contains(codigo)) {
      RegrasListagem::ContextoCodigos contexto;
      contexto.TituloMapa = QStringLiteral("Nome da Listagem");
      try {
        // A failing code yields the error text quietly, whereas a failing SQL command also shows a
        // message.
        return RegrasListagem::CodigoEspecial(codigo, contexto);
      } catch (...) {
        return RegrasListagem::TextoErro;
      }
    }
    // For "$@abc" the function gets "abc", with both marks removed.
    if (resto.startsWith(QLatin1Char('@'))) return QX2004RotinasBase::SubstituirDadosEmpresa(resto.mid(1));
    // Codes outside the list give an empty result: "$VD", shown on the help tab for documents, is
    // one of them.
    return QString();
  }

  try {
    // The null test comes first because State() is called through the pointer. The connection must
    // be open as it serves as the model for the test connection.
    if (!adoRS || adoRS->State() != adStateOpen)
      qx::db::raise(Error(Error::NotOpen, QStringLiteral("A ligação à base de dados está fechada.")));
    // Testar has just set m_valorTeste from the value box, or left it as it was when the number
    // did not fit.
    const QString sql = SubstituirVariaveis(texto, m_valorTeste);
    // A test run (LigacaoTeste): a connection of its own, its transaction rolled back once the value
    // is read, a transaction statement refused; the caller's connection is never touched.
    LigacaoTeste teste;
    teste.AbrirComo(*adoRS);
    QVariant resultado;
    {
      // The inner block destroys the recordset before teste.Fechar() closes the connection it
      // reads from.
      Recordset rs;
      rs.Open(sql, teste.Ligacao(), adOpenKeyset, adLockOptimistic);
      // As in ADO, a statement that returns no result set leaves the recordset closed. That
      // differs from a query with no rows, whose recordset is open and at its end.
      if (rs.State() != adStateOpen)
        qx::db::raise(Error(Error::NotOpen, QStringLiteral("O comando não devolveu registos.")));
      // The end is tested before a field is read, as there is no current row to read from
      // otherwise. With rows, the first column of the first one is the result, and a database NULL
      // becomes an empty string.
      if (rs.Eof()) resultado = QStringLiteral("OK sem Valor");
      else resultado = rs.Fields(0).IsNull() ? QString() : vb::ToText(rs.Value(0));
      rs.Close();
    }
    // The value already sits in resultado as text, so it no longer depends on the recordset or the
    // connection.
    teste.Fechar();
    return resultado;
  } catch (const std::exception&) {
    // The user gets the message first, and the returned error text then replaces the former result
    // in the box.
    QX2004RotinasBase::MostrarErro(QStringLiteral("COMANDO INCORRECTO"), 0);
    return RegrasListagem::TextoErro;
  }
}

// All the variables get the same number, since the tester has a single value box: with 7, "a=![D]
// and b=![e]" becomes "a=7 and b=7". A variable inside a quoted SQL string is replaced as well.
QString frm2004EditCmd::SubstituirVariaveis(const QString& sql, qint32 valor) {
  // Holds the letters named on help tabs 2 to 5. A variable with another letter stays in the SQL
  // as written.
  static const char* const variaveis[] = {"![D]", "![I]", "![E]", "![F]", "![P]", "![L]", "![R]",
                                          "![X]", "![V]", "![B]", "![A]", "![T]", "![C]", "![O]"};
  const QString numero = QString::number(valor);
  QString s = sql;
  for (const char* v : variaveis) {
    const QString variavel = QString::fromLatin1(v);
    qsizetype desde = 0;
    for (;;) {
      const qsizetype p = s.indexOf(variavel, desde, Qt::CaseInsensitive);
      if (p < 0) break;
      s.replace(p, variavel.size(), numero);
      // The search resumes after the inserted number, so replaced text is not scanned again and
      // the loop moves forward until nothing is found.
      desde = p + numero.size();
    }
  }
  return s;
}

// The string, number and case operators are the report's own (RegrasListagem::AplicarOperacao); every
// other first character gives the value, or the company text after "@".
QVariant frm2004EditCmd::TestarOperador(const QString& texto, vb::Currency valor, const QString& textoValor) {
  const QVariant numero = QVariant::fromValue(valor);
  // No operator means the value itself, and the test also protects the access to the first
  // character below.
  if (texto.isEmpty()) return numero;
  // Upper case makes "s 1,3" work like "S 1,3"; the symbols are unaffected.
  const QChar operador = texto[0].toUpper();
  // V, X and F from the "Formatos" help are not in this set, so they go on to the lines below and
  // normally give the value unchanged.
  if (QStringLiteral("*/-+><SDEIC").contains(operador)) return RegrasListagem::AplicarOperacao(texto, numero, textoValor);
  // Blanks are trimmed so that the "@" may stand apart from the first character: "X @abc" passes
  // "abc" on.
  const QString argumento = vb::Trim(texto.mid(1));
  if (argumento.startsWith(QLatin1Char('@'))) return QX2004RotinasBase::SubstituirDadosEmpresa(argumento.mid(1));
  return numero;
}
