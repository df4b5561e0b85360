/*
 * Builds a two-page window for writing a listing's SQL and runs the tools behind its controls. On
 * page 0 the buttons and the two template lists feed text into the command box through
 * InserirTexto. On page 1 a chosen table fills the field list, names go from both lists into the
 * test box, and TestarSQL shows the outcome in the grid. The table, field and test tools share
 * m_adoCn: CarregarProprio opens it, RedefinirLigacao opens it again, and Descarregar closes and
 * drops it. A failed open leaves a closed connection object behind, so the tools that use it
 * handle the failure themselves.
 */
#include "listings/designer/frm2004ListaEscSQL.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/designer/FicheiroSQL.h"
#include "listings/designer/frm2004ListaTxt.h"
#include "listings/sql/LigacaoTeste.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/grid/GridControl.h"
#include "platform/vb/Conversions.h"

using namespace qx::db;

namespace {

// There are 1440 twips to an inch, so at 96 pixels per inch one pixel is 15 twips. The sizes below
// stay in twips and px() divides them, dropping the remainder: px(1635) is 109 and px(2295) is
// 153.
constexpr int kTwips = 15;
int px(int twips) { return twips / kTwips; }

// The hourglass while a step runs.
struct Ampulheta {
  // Qt keeps override cursors on a stack, so each push needs its own pop. Tying the pop to the
  // destructor restores the cursor on an early return or an exception too. The scope of the object
  // therefore decides when the hourglass goes away.
  Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Ampulheta() { QApplication::restoreOverrideCursor(); }
};

// Auto-default is switched off because, in a Qt dialog, such a button can be pressed by Enter
// typed in another field.
QPushButton* botao(QWidget* pai, const QString& texto, const char* nome) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setAutoDefault(false);
  return b;
}

QToolButton* botaoPequeno(QWidget* pai, const QString& texto, const char* nome) {
  auto* b = new QToolButton(pai);
  b->setText(texto);
  b->setObjectName(QString::fromLatin1(nome));
  return b;
}

} // namespace

// ---- the writing aids' texts -----------------------------------------------------------------------

QStringList frm2004ListaEscSQL::ModelosComandos() {
  // The statements are kept bare: InserirModelo adds the "#[ ... ]#" block around them on
  // insertion. Parts in angle brackets are placeholders for the user to overwrite.
  return {
      QStringLiteral("CREATE TABLE <Tab> ( <Campo> <TipoDados>, ... ) "),
      QStringLiteral("CREATE VIEW <Nome> AS \nSELECT ... FROM ... "),
      QStringLiteral("DELETE FROM <Tab> WHERE <Cond> "),
      QStringLiteral("DROP TABLE <Tab>"),
      QStringLiteral("DROP VIEW <Nome>"),
      QStringLiteral("INSERT INTO <Tab> ( <Campos> ) "),
      QStringLiteral("SELECT <ListaCampos> FROM <Tab> \nWHERE <Cond> \nORDER BY <Campos> "),
      QStringLiteral("UPDATE <Tab> SET <Campo> = <Valor> WHERE <Cond> "),
  };
}

QStringList frm2004ListaEscSQL::ModelosTrechos() {
  // The empty first entry is a real choice at index 0, unlike index -1, which means nothing is
  // chosen. Neighbouring literals without a comma between them form one entry, so a comma added
  // there would split a snippet in two.
  return {
      QString(),
      QStringLiteral("SUM( ) AS "),
      QStringLiteral("MAX( ) AS "),
      QStringLiteral("MIN( ) AS "),
      QStringLiteral("AVG( ) AS "),
      QStringLiteral("COUNT( ) AS "),
      QStringLiteral("CAST( <Campo> AS <Tipo> ) AS "),
      QStringLiteral("CONVERT(DateTime, <Campo>, 120) AS "),
      QStringLiteral("DATEDIFF( DAY, CONVERT(DateTime, <Campo>, 120),CONVERT(dateTime, <Campo>, 120)) "),
      QStringLiteral("ROUND(<Campo>, <nDec> ) "),
      QStringLiteral("SUBSTRING(<Campo>,<Ini>, <n>) "),
      QStringLiteral("GROUP BY <Lista Campos> "),
      QStringLiteral("HAVING <Cond> "),
      QStringLiteral("LEFT JOIN "),
      QStringLiteral("INNER JOIN "),
      QStringLiteral("AND "),
      QStringLiteral("OR "),
      QStringLiteral("NOT "),
      QStringLiteral("TOP <n> "),
      QStringLiteral("ABS( ) "),
      QStringLiteral("LEN( ) "),
      QStringLiteral("REPLACE(<Campo>, <Pesquisa>, <Substituir>) "),
      QStringLiteral("UPPER( ) "),
      QStringLiteral("LOWER( ) "),
      QStringLiteral("LEFT(<Campo>, <n>) "),
      QStringLiteral("RIGHT(<Campo>, <n>) "),
      QStringLiteral("SQUARE( ) "),
      QStringLiteral("SQRT( ) "),
      QStringLiteral("POWER(<Campo>, <n>) "),
      QStringLiteral("REVERSE( ) "),
      QStringLiteral("[[F]1]] "),
      QStringLiteral("[[F]2]] "),
      QStringLiteral("[[F]3]] "),
      QStringLiteral("[[F]4]] "),
      QStringLiteral("INTEGER "),
      QStringLiteral("NVARCHAR() "),
      QStringLiteral("MONEY "),
      QStringLiteral("SMALLINT "),
      QStringLiteral("FLOAT "),
      QStringLiteral("#[REPEAT [[F]?]]  END\n  SELECT TOP 1 0 AS IDP, -1 AS CTR,  '{Posicao Inicial}' - 1 AS QT \n"
                     "  FROM  <Tab> \n  WHERE [!N!<Campo>:=:Posicao Inicial{1}] Or [!N!<Campo>:<>:Posicao Inicial{1}]\n]# \n"),
      QStringLiteral("#[NUMERA [[F]?]] <n> END \n SELECT <Grupo>, <ID>, <Pag>, <Lin> \n...\n]#"),
      QStringLiteral("<#EMAIL#>Descritivo;NºListagem;Tipo Envio;Nome Ficheiro_$$$;Campo para $$$;Parametro 1; Parametro "
                     "2;...<#/EMAIL#>"),
      QStringLiteral("<#TXT#>Texto para a mensagem de email<#/TXT#>"),
      QStringLiteral("<#LIS#>Descritivo;NºListagem;Parametro 1; Parametro 2...<#/LIS#>"),
      QStringLiteral("<#DAT#>Descritivo Botão;Campo de Filtro;Menos X Dias; Mais X Dias<#/DAT#>"),
      QStringLiteral("<#DOC#>Descritivo Botão<#/DOC#> /* Alterar Cabecalho - IdDocumento */"),
      QStringLiteral("<#IMP#>Descritivo Botão<#/IMP#> /* IdDocumento;IdTipoDoc;txtNumDocumento;EmailEntidade; */"),
      QStringLiteral("#[MÓDULOS [[F]?]], [[F]?]] END \n /* 1º TABELA (RefId, ProdId, Qt)  */\n]#"),
  };
}

// ---- the window ---------------------------------------------------------------------------------------

frm2004ListaEscSQL::frm2004ListaEscSQL(QWidget* parent) : EditorComandoListagem(parent) {
  setObjectName(QStringLiteral("frm2004ListaEscSQL"));

  // ---- page 0: the aids of the side panel, between "Senha" and Cancel/OK
  QVBoxLayout* painel = PainelProprio();
  btCampoFiltro = botao(FrEditor, QStringLiteral("Campo de Filtro"), "btCampoFiltro");
  btNovoComando = botao(FrEditor, QStringLiteral("Novo Comando SQL"), "btNovoComando");
  btFicheiroTemp = botao(FrEditor, QStringLiteral("Ficheiro Temp."), "btFicheiroTemp");
  btTabelas = botao(FrEditor, QStringLiteral(">>"), "btTabelas");
  btTabelas->setToolTip(QStringLiteral("Analizar Tabelas"));
  btExportar = botao(FrEditor, QStringLiteral("Exportar para Listagem"), "btExportar");
  // The index ties each pair together: button i inserts from list i, where 0 holds the statements
  // and 1 the snippets. InserirModelo relies on the same numbering.
  for (int i = 0; i < 2; ++i) {
    ListaCmds[i] = new QComboBox(FrEditor);
    ListaCmds[i]->setObjectName(QStringLiteral("ListaCmds%1").arg(i));
    ListaCmds[i]->setMinimumContentsLength(8);
    // The width follows the minimum of 8 characters and not the longest entry. Some snippets are
    // very long and would otherwise stretch the side panel.
    ListaCmds[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btModelo[i] = botaoPequeno(FrEditor, QStringLiteral("<"), i == 0 ? "btModelo0" : "btModelo1");
    btModelo[i]->setToolTip(QStringLiteral("Inserir"));
  }
  painel->addWidget(btCampoFiltro);
  painel->addWidget(btNovoComando);
  auto* linha0 = new QHBoxLayout;
  linha0->addWidget(btModelo[0]);
  linha0->addWidget(ListaCmds[0], 1);
  painel->addLayout(linha0);
  painel->addWidget(btFicheiroTemp);
  auto* linha1 = new QHBoxLayout;
  linha1->addWidget(btModelo[1]);
  linha1->addWidget(ListaCmds[1], 1);
  painel->addLayout(linha1);
  painel->addSpacing(8);
  painel->addWidget(btTabelas);
  painel->addWidget(btExportar);

  // ---- page 1: the test box, the result grid and the table panel
  EcrTabSQL1 = new QFrame;
  EcrTabSQL1->setObjectName(QStringLiteral("EcrTabSQL1"));
  txtSQL = new QPlainTextEdit(EcrTabSQL1);
  txtSQL->setObjectName(QStringLiteral("txtSQL"));
  txtSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The font is copied once from the command box, which the base constructor must already have
  // created.
  txtSQL->setFont(TxtCmd->font());
  txtSQL->setFixedHeight(px(1635));
  GridEX1 = new qx::grid::GridControl(EcrTabSQL1);
  GridEX1->setObjectName(QStringLiteral("GridEX1"));
  GridEX1->Layout().setRecordNavigator(true);
  GridEX1->Layout().setRecordNavigatorString(QStringLiteral("Linha:|de"));
  GridEX1->Layout().setRowHeaders(true);
  // The grid shows rows copied into memory, so editing, adding and deleting are off: a change made
  // there would have no record set behind it.
  GridEX1->Layout().setAllowEdit(false);
  GridEX1->Layout().setAllowAddNew(false);
  GridEX1->Layout().setAllowDelete(false);
  FrSQL = new QFrame(EcrTabSQL1);
  FrSQL->setObjectName(QStringLiteral("FrSQL"));
  FrSQL->setMinimumWidth(px(2295));
  btSelect = botao(FrSQL, QStringLiteral("SELECT (F10)"), "btSelect");
  btComandos = botao(FrSQL, QStringLiteral("<<"), "btComandos");
  btComandos->setToolTip(QStringLiteral("Edição de Comandos"));
  NumSeg = new QSpinBox(FrSQL);
  NumSeg->setObjectName(QStringLiteral("NumSeg"));
  // The box accepts values below 45, but RedefinirLigacao raises them to 45 when it opens the
  // connection.
  NumSeg->setRange(0, 99999);
  NumSeg->setButtonSymbols(QAbstractSpinBox::NoButtons);
  NumSeg->setToolTip(QStringLiteral("Tempo"));
  btLigar = botaoPequeno(FrSQL, QStringLiteral("<>"), "btLigar");
  btLigar->setToolTip(QStringLiteral("Redefinir a ligação com este tempo"));
  btListar = botaoPequeno(FrSQL, QStringLiteral("..."), "btListar");
  btListar->setToolTip(QStringLiteral("Listar as tabelas"));
  ListaTabelas = new QComboBox(FrSQL);
  ListaTabelas->setObjectName(QStringLiteral("ListaTabelas"));
  ListaTabelas->setEditable(true);
  // Text typed into the editable box does not become a list entry. InserirTabela can still use it,
  // as it reads the current text, whereas CarregarCampos reads the selected entry.
  ListaTabelas->setInsertPolicy(QComboBox::NoInsert);
  ListaTabelas->setMinimumContentsLength(6);
  ListaTabelas->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ListaCampos = new QListWidget(FrSQL);
  ListaCampos->setObjectName(QStringLiteral("ListaCampos"));
  auto* sql = new QVBoxLayout(FrSQL);
  sql->setContentsMargins(4, 0, 0, 0);
  sql->addWidget(btSelect);
  sql->addWidget(btComandos);
  auto* tempo = new QHBoxLayout;
  tempo->addWidget(new QLabel(QStringLiteral("Tempo"), FrSQL));
  tempo->addWidget(NumSeg, 1);
  tempo->addWidget(new QLabel(QStringLiteral("Seg."), FrSQL));
  tempo->addWidget(btLigar);
  sql->addLayout(tempo);
  auto* tabelas = new QHBoxLayout;
  tabelas->addWidget(btListar);
  tabelas->addWidget(ListaTabelas, 1);
  sql->addLayout(tabelas);
  sql->addWidget(ListaCampos, 1);
  auto* pagina1 = new QGridLayout(EcrTabSQL1);
  pagina1->setContentsMargins(4, 4, 4, 4);
  pagina1->setSpacing(2);
  pagina1->addWidget(txtSQL, 0, 0);
  pagina1->addWidget(GridEX1, 1, 0);
  // The panel spans both rows, beside the test box and the grid. Since the test box has a fixed
  // height, extra height goes to the grid's row, the only one with a stretch.
  pagina1->addWidget(FrSQL, 0, 1, 2, 1);
  pagina1->setColumnStretch(0, 1);
  pagina1->setRowStretch(1, 1);
  // The page must come second: IrParaTabelas and the F10 test in TeclaPropria address it as index
  // 1. The frame was created without a parent, and adding it here hands it to the tab widget.
  TabEditor->addTab(EcrTabSQL1, QStringLiteral("ANALIZAR TABELAS"));
  TextoEditores::DefinirContexto(EcrTabSQL1, 10012);

  // The search is recursive and includes buttons made by the base class, not just those from
  // botao(). It comes after addTab, because only then do the buttons of page 1 belong to the
  // window's tree of children.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  // The blanks at both ends keep the template from running into the words next to the cursor.
  connect(btCampoFiltro, &QPushButton::clicked, this,
          [this] { InserirTexto(QStringLiteral(" [!T!<Campo>:>=:<Designação>{<sugerir>}] ")); });
  connect(btNovoComando, &QPushButton::clicked, this, [this] { InserirTexto(QStringLiteral("\n#[ /* ... */\n\n]#\n")); });
  connect(btFicheiroTemp, &QPushButton::clicked, this, [this] { InserirTexto(QStringLiteral(" [[F]?]] ")); });
  connect(btModelo[0], &QToolButton::clicked, this, [this] { InserirModelo(0); });
  connect(btModelo[1], &QToolButton::clicked, this, [this] { InserirModelo(1); });
  connect(btTabelas, &QPushButton::clicked, this, &frm2004ListaEscSQL::IrParaTabelas);
  connect(btComandos, &QPushButton::clicked, this, &frm2004ListaEscSQL::IrParaComandos);
  connect(btExportar, &QPushButton::clicked, this, &frm2004ListaEscSQL::ExportarParaTexto);
  connect(btSelect, &QPushButton::clicked, this, &frm2004ListaEscSQL::TestarSQL);
  connect(btLigar, &QToolButton::clicked, this, &frm2004ListaEscSQL::RedefinirLigacao);
  // CarregarTabelas sets no wait cursor of its own, so the click handler holds one around the
  // call.
  connect(btListar, &QToolButton::clicked, this, [this] {
    Ampulheta a;
    CarregarTabelas();
  });
  // The activated signal comes from a user's choice and not from changes made in code, so filling
  // or clearing the list does not query the database for fields.
  connect(ListaTabelas, &QComboBox::activated, this, &frm2004ListaEscSQL::CarregarCampos);
  // In an editable combo box the mouse events over the text go to the inner line edit, so the
  // double click has to be caught there. That line edit exists only because setEditable(true) was
  // called earlier.
  ListaTabelas->lineEdit()->installEventFilter(this);
  connect(ListaCampos, &QListWidget::itemDoubleClicked, this, &frm2004ListaEscSQL::InserirCampo);
}

// A virtual call from a destructor reaches this class's own version, while the base destructor
// could no longer reach it. Calling Descarregar a second time does no harm, since it leaves
// m_adoCn null and tests for that. The definition also has to stand where Connection is a complete
// type, which the header only declares.
frm2004ListaEscSQL::~frm2004ListaEscSQL() { Descarregar(); }

QString frm2004ListaEscSQL::MensagemIlegivel() const {
  return QStringLiteral("O SQL desta listagem não pôde ser lido (código de verificação ou senha inválidos): "
                        "não pode ser alterado.");
}

// Puts page 1 back to its starting state, fills the template lists and opens the connection. The
// table list stays empty until the "..." button asks for it. The time-out has a floor of 45
// seconds: a TempoComando of 30 becomes 45, while 120 stays 120.
void frm2004ListaEscSQL::CarregarProprio() {
  TextoEditores::ColocarTexto(txtSQL, QStringLiteral("SELECT * FROM ..."));
  int tempo = Principal::TempoComando;
  if (tempo < 45) tempo = 45;
  NumSeg->setValue(tempo);
  ListaCampos->clear();
  {
    const QSignalBlocker b(ListaTabelas);
    ListaTabelas->clear();
  }
  CarregarModelosSQL();
  abrirLigacao(tempo);
}

// A failure to connect is not reported here: editing needs no connection, page 1 reports its own
// failures and "<>" opens it again.
void frm2004ListaEscSQL::abrirLigacao(int tempo) {
  // Assigning a new object destroys the previous connection, so a pointer taken earlier from
  // AdoCn() is no longer valid. The time-outs are set before Open because the connection time-out
  // has to apply to that very call. If Open fails, m_adoCn is not null but closed, so a null test
  // alone does not prove that it is usable.
  m_adoCn = std::make_unique<Connection>();
  m_adoCn->setCursorLocation(adUseServer);
  m_adoCn->setConnectionTimeout(tempo);
  m_adoCn->setCommandTimeout(tempo);
  try {
    m_adoCn->Open(Principal::StrLigacao, QString(), QString());
  } catch (const std::exception&) {
  }
}

// Everything is caught because this also runs from the destructor, where an escaping exception
// would end the program. The object is dropped even if Close fails.
void frm2004ListaEscSQL::Descarregar() {
  try {
    if (m_adoCn && m_adoCn->State() == adStateOpen) m_adoCn->Close();
  } catch (...) {
  }
  m_adoCn.reset();
}

// Unlike abrirLigacao, this keeps an existing Connection object and so the pointer given out by
// AdoCn(). It closes the connection before changing its settings; if the new Open fails, the
// connection remains closed and the user is told.
void frm2004ListaEscSQL::RedefinirLigacao() {
  try {
    if (!m_adoCn) m_adoCn = std::make_unique<Connection>();
    if (m_adoCn->State() == adStateOpen) m_adoCn->Close();
    int tempo = NumSeg->value();
    if (tempo < 45) {
      tempo = 45;
      // The box is corrected as well, so it shows the time-out really used: 30 typed here turns
      // into 45.
      NumSeg->setValue(45);
    }
    m_adoCn->setConnectionTimeout(tempo);
    m_adoCn->setCommandTimeout(tempo);
    m_adoCn->setCursorLocation(adUseServer);
    m_adoCn->Open(Principal::StrLigacao, QString(), QString());
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO REDEFINIR LIGAÇÃO"), 0);
  }
}

// ---- the writing aids --------------------------------------------------------------------------------

void frm2004ListaEscSQL::CarregarModelosSQL() {
  // An entry shows its lines on one line; the entry itself is what goes into the box.
  auto encher = [](QComboBox* lista, const QStringList& textos) {
    lista->clear();
    for (const QString& t : textos) lista->addItem(QString(t).replace(QLatin1Char('\n'), QLatin1Char(' ')), t);
    // Adding the first item to an empty combo box selects it. Going back to -1 makes the insert
    // button do nothing until the user has chosen an entry.
    lista->setCurrentIndex(-1);
  };
  encher(ListaCmds[0], ModelosComandos());
  encher(ListaCmds[1], ModelosTrechos());
}

void frm2004ListaEscSQL::InserirModelo(int lista) {
  if (lista < 0 || lista > 1) return;
  QComboBox* c = ListaCmds[lista];
  if (c->currentIndex() < 0) return;
  // The stored data is read and not the visible text, in which the line breaks were replaced by
  // blanks.
  const QString entrada = c->itemData(c->currentIndex()).toString();
  InserirTexto(lista == 0 ? QStringLiteral("#[ /* ... */ \n") + entrada + QStringLiteral("\n]#\n") : entrada);
}

void frm2004ListaEscSQL::IrParaTabelas() {
  // The page is switched first so that the focus goes to a box that is on screen.
  TabEditor->setCurrentIndex(1);
  txtSQL->setFocus();
}

void frm2004ListaEscSQL::IrParaComandos() {
  TabEditor->setCurrentIndex(0);
  TxtCmd->setFocus();
}

// ---- page 1: tables, fields, the test ------------------------------------------------------------------

bool frm2004ListaEscSQL::CarregarTabelas() {
  // Refills the table list and returns whether that worked. Signals are blocked because clearing
  // and filling change the current entry several times over.
  const QSignalBlocker b(ListaTabelas);
  ListaTabelas->clear();
  try {
    // A missing connection is raised as an error so that it takes the same path as a failed query:
    // empty list, message, false.
    if (!m_adoCn) qx::db::raise(Error(Error::NotOpen, QStringLiteral("A ligação à base de dados está fechada.")));
    Recordset rs;
    // Only base tables are listed, so views are left out, as are tables whose names begin with DT.
    rs.Open(QStringLiteral(" SELECT TABLE_NAME AS NOME ") + QStringLiteral(" FROM INFORMATION_SCHEMA.TABLES ") +
                QStringLiteral(" WHERE TABLE_TYPE = 'BASE TABLE' AND TABLE_NAME NOT LIKE 'DT%'") +
                QStringLiteral(" ORDER BY TABLE_NAME "),
            *m_adoCn, adOpenKeyset, adLockOptimistic);
    for (; !rs.Eof(); rs.MoveNext()) ListaTabelas->addItem(qx::vb::ToText(rs.Value(QStringLiteral("NOME"))).trimmed());
    // The first name added became the current one; with -1 no table counts as chosen until the
    // user picks one.
    ListaTabelas->setCurrentIndex(-1);
    return true;
  } catch (const std::exception&) {
    // A failure halfway through the reading would otherwise leave a partial list that looks
    // complete.
    ListaTabelas->clear();
    // The message's help is the help file of the database access, at its connection topic.
    const QString anterior = qx::desktop::CurrentHelpFile();
    qx::desktop::SetCurrentHelpFile(qx::desktop::InstalledFolder() + QStringLiteral("/QXRorAdo.chm"));
    QX2004RotinasBase::MostrarMensagem(QStringLiteral("FALHA NA LIGAÇÃO À BASE DE DADOS"), windowTitle(), 1, 5000, this);
    qx::desktop::SetCurrentHelpFile(anterior);
    return false;
  }
}

// The name goes into the statement bracketed, with "]" doubled: a table named with a blank lists its
// fields, and no table name can add SQL of its own.
void frm2004ListaEscSQL::CarregarCampos() {
  Ampulheta a;
  // Cleared before anything else, so the fields of the previous table do not remain when no table
  // is selected or the query fails.
  ListaCampos->clear();
  try {
    if (ListaTabelas->currentIndex() >= 0 && m_adoCn) {
      QString nome = ListaTabelas->itemText(ListaTabelas->currentIndex());
      // A table named a]b becomes [a]]b] in the statement, which SQL Server reads as the one name
      // a]b.
      nome.replace(QLatin1Char(']'), QStringLiteral("]]"));
      Recordset rs;
      // Only the column descriptions are used, so one row is enough, and an empty table still
      // lists its fields.
      rs.Open(QStringLiteral("SELECT TOP 1 * FROM [") + nome + QLatin1Char(']'), *m_adoCn, adOpenDynamic, adLockOptimistic);
      for (const ColumnInfo& c : rs.Columns()) ListaCampos->addItem(c.name);
    }
  } catch (const std::exception&) {
    // A failure here shows no message; an empty field list is the only sign of it.
    ListaCampos->clear();
  }
}

// Inserts at the cursor and leaves the cursor behind the new text: from position 7, a name of 4
// characters moves it to 11. The selection is cleared first because insertText would replace the
// selected text. textCursor() returns a copy, so the moved cursor has to be handed back with
// setTextCursor.
void frm2004ListaEscSQL::inserirNoTeste(const QString& nome) {
  QTextCursor c = txtSQL->textCursor();
  const int p = c.position();
  c.clearSelection();
  c.insertText(nome);
  c.setPosition(p + int(nome.size()));
  txtSQL->setTextCursor(c);
  txtSQL->setFocus();
}

void frm2004ListaEscSQL::InserirCampo() {
  QListWidgetItem* item = ListaCampos->currentItem();
  // A list can have a current item that is not selected, so both are tested before a field is
  // inserted.
  if (!item || !item->isSelected()) return;
  inserirNoTeste(item->text());
}

// Joins the names in list order, so fields A, B and C go in as "A, B, C", ready for a SELECT list.
// With an empty list no text goes in, but the test box still takes the focus and loses its
// selection.
void frm2004ListaEscSQL::InserirTodosCampos() {
  QStringList nomes;
  for (int i = 0; i < ListaCampos->count(); ++i) nomes << ListaCampos->item(i)->text();
  inserirNoTeste(nomes.join(QStringLiteral(", ")));
}

// The name goes in as it stands in the box, typed or chosen, without the brackets that
// CarregarCampos puts around it.
void frm2004ListaEscSQL::InserirTabela() { inserirNoTeste(ListaTabelas->currentText()); }

// The statement runs as typed, as a test run (LigacaoTeste): on a connection of its own, inside a
// transaction rolled back at once, a transaction statement refused. The grid shows a copy of the rows
// read before. A statement that returns no rows shows its columns; one that returns no record set (an
// UPDATE, DDL) leaves the grid empty, without a message.
void frm2004ListaEscSQL::TestarSQL() {
  // The work falls into two halves: first the statement is run and read completely into local
  // lists, then the grid is rebuilt from them. If the first half fails, the grid and m_linhasTeste
  // still hold the previous result.
  try {
    if (!m_adoCn) qx::db::raise(Error(Error::NotOpen, QStringLiteral("A ligação à base de dados está fechada.")));
    // Declared inside the try block, so the normal cursor is back before the error message in the
    // catch block appears.
    Ampulheta a;
    LigacaoTeste teste;
    teste.AbrirComo(*m_adoCn);
    QList<ColumnInfo> colunas;
    QList<QVariantList> linhas;
    {
      // The inner block ends the record set's life before the test connection it reads from is
      // closed.
      Recordset rs;
      rs.Open(TextoEditores::TextoCaixa(txtSQL).trimmed(), teste.Ligacao(), adOpenKeyset, adLockOptimistic);
      // The record set is open only if the statement produced one; otherwise both lists stay empty
      // and the grid is cleared further down.
      if (rs.State() == adStateOpen) {
        colunas = rs.Columns();
        for (; !rs.Eof(); rs.MoveNext()) {
          QVariantList l;
          l.reserve(rs.FieldCount());
          // Values are read by position because two columns may carry the same name, as in SELECT
          // A, A.
          for (int i = 0; i < rs.FieldCount(); ++i) l << rs.Value(i);
          linhas << l;
        }
        rs.Close();
      }
    }
    teste.Fechar();

    // The grid is set to zero rows before its columns are removed and the stored rows replaced, so
    // it does not fetch old rows against a half-built layout.
    GridEX1->SetUnbound(0, {});
    qx::grid::GridLayout& g = GridEX1->Layout();
    g.ClearStructure();
    for (const ColumnInfo& c : colunas) {
      // a name given twice keeps no key of its own
      const QString chave = g.Columns().Contains(c.name) ? QString() : c.name;
      // For SELECT A, A the first column gets the key "A" and the second an empty key, while both
      // show the caption "A".
      qx::grid::GridColumn& col = g.Columns().Add(c.name, qx::grid::ColumnTypeText, qx::grid::EditTypeNone, chave);
      col.setCaption(c.name);
    }
    m_linhasTeste = std::move(linhas);
    // The grid fetches rows on demand through this function, so m_linhasTeste must stay unchanged
    // until the next SetUnbound. An index outside the list yields an empty row.
    GridEX1->SetUnbound(m_linhasTeste.size(), {[this](long r) { return m_linhasTeste.value(int(r)); }, {}});
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO EXECUTAR O COMANDO"), 0);
  }
}

// ---- "#SL:" export ---------------------------------------------------------------------------------------

void frm2004ListaEscSQL::ExportarParaTexto() {
  // Exports the command box of page 0 as it stands, including changes not yet saved, and not the
  // test box. A failed write returns before the viewer opens, which could otherwise show an older
  // file. NomeFile has to be set before exec(), which blocks until the viewer is closed.
  const QString caminho = qx::desktop::ProgramFolder() + QLatin1Char('/') + FicheiroSQL::NomeFicheiro;
  try {
    FicheiroSQL::Escrever(caminho, TextoEditores::TextoCaixa(TxtCmd));
  } catch (const std::exception&) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO GRAVAR O FICHEIRO ") + caminho, 0);
    return;
  }
  frm2004ListaTxt visualizador(Principal::JanelaPrincipal);
  visualizador.NomeFile = caminho;
  visualizador.exec();
}

// ---- keys ---------------------------------------------------------------------------------------------------

bool frm2004ListaEscSQL::CaixaVariasLinhas(QWidget* w) const {
  // The viewport is accepted as well because a QPlainTextEdit receives its mouse events there and
  // not on the outer widget.
  return EditorComandoListagem::CaixaVariasLinhas(w) || w == txtSQL || w == txtSQL->viewport();
}

// Returns true when the key has been used here and false to leave it to others. F10 runs the test
// only in the editing state, with page 1 in front and frAccesso visible, so elsewhere the key is
// not taken.
bool frm2004ListaEscSQL::TeclaPropria(QWidget* alvo, QKeyEvent* t) {
  if (t->key() == Qt::Key_F10 && EstadoActual() == Edicao && TabEditor->currentIndex() == 1 && frAccesso->isVisible()) {
    TestarSQL();
    return true;
  }
  if (t->key() == Qt::Key_F5 && alvo == ListaCampos) {
    InserirTodosCampos();
    return true;
  }
  // While the user types in an editable combo box, the key's target can be its inner line edit, so
  // both widgets count as the table list.
  if (t->key() == Qt::Key_Insert && (alvo == ListaTabelas || alvo == ListaTabelas->lineEdit())) {
    InserirTabela();
    return true;
  }
  return false;
}

// A double click on the table name inserts it into the test box. Returning true stops the event,
// so the line edit does not also select the word. Other events go on to the base class, whose own
// filtering must keep working.
bool frm2004ListaEscSQL::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListaTabelas->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
    InserirTabela();
    return true;
  }
  return EditorComandoListagem::eventFilter(watched, event);
}
