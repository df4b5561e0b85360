/*
 * Edits the layout of a live grid: its columns, fonts, heights, lines, titles and print options.
 * Carregar copies the column settings into m_tabela, which GridEX1 shows and edits through a pair
 * of callbacks, and puts the rest into plain controls and the font members. Aplicar writes all
 * this to the live grid, so apart from descriptions filled in at loading, cancelling leaves the
 * grid as it was. Importing and exporting work on the live grid through a carrier layout and do
 * not use the table. Carregar and Aplicar must walk the columns in the same order with the same
 * filter, because table rows are matched to columns by sequence.
 */
#include "gridviews/frm2004VerColunas.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/QX2004DialogHost.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasGrelha.h"
#include "gridviews/ConvencoesGrelha.h"
#include "gridviews/cls2004ViewGrelha.h"
#include "platform/grid/Carrier.h"
#include "platform/grid/GridControl.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

using qx::vb::Trim;

namespace {

// Header text 1 may start with this character; it is taken off before the title goes into its
// one-line box.
const QChar CR(13);
// The columns of the configuration grid: key, caption, description, width (twips).
struct ColunaConfig {
  // The key is what PrepararGrelhaColunas tests to choose the type, editor and value list of a
  // column, so renaming a key changes how its column behaves.
  const char* chave;
  const char* titulo;
  const char* descricao;
  int largura;
};
// The order is shared with the two callbacks given to SetUnbound, with the row style that reads
// column 2 ("Ver") and with the cell style for column 1. The building loop also has the count of
// ten written in, so a new entry means changing all of these.
const ColunaConfig kColunas[] = {
    {"Coluna", "Descrição da Coluna", "", 3250},
    {"Ver", "Ver", "Visível (Sim/Não)", 400},
    {"Titulo", "Titulo", "Titulo da Coluna", 1200},
    {"Formato", "Formato Coluna", "Formato de Valores na Coluna", 1200},
    {"Prefixo", "Prefixo Grupo", "Texto para Prefixo de Grupo", 1200},
    {"Funcao", "Funções", "Função para Totais de Grupo", 900},
    {"Totais", "Formato Totais", "Formato de Valores de Totais", 1200},
    {"Grupo", "Formato Grupo", "Formato para Valor de Grupo", 1200},
    {"Cab", "Cabeçalho", "Alinhamento do Titulo da Coluna", 900},
    {"Conteudo", "Conteúdo", "Alinhamento dos Dados da Coluna", 900},
};
// The order in which the options are written back.
const int kOrdemOpcoes[] = {1, 10, 11, 9, 18, 19, 2, 3, 4, 5, 6, 12, 13, 14, 15, 20, 21, 22, 23};

// A cell value can come back from the grid as any variant; one that cannot be converted counts as
// 0, which for "Ver" means hidden.
double numero(const QVariant& v) {
  try {
    return qx::vb::ToDouble(v);
  } catch (...) {
    return 0;
  }
}

// Leaves out the size on purpose: MostrarFontes keeps the label's own size and writes the real one
// as text.
QFont fonteQt(const qx::grid::FontSpec& f) {
  QFont q;
  if (!f.name.isEmpty()) q.setFamily(f.name);
  q.setBold(f.bold);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  q.setStrikeOut(f.strikethrough);
  return q;
}

// Puts a text into a box that limits typing only: a longer text the program puts there comes whole.
void porTexto(QLineEdit* caixa, int limite, const QString& texto) {
  // The limit has to be raised before setText, because QLineEdit cuts text to its maximum length.
  // A title of 45 characters in a box of 30 raises the limit to 45, while one of 10 leaves it at
  // 30.
  caixa->setMaxLength(qMax(limite, int(texto.size())));
  caixa->setText(texto);
}

} // namespace

frm2004VerColunas::frm2004VerColunas(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" Configurar grelha"));
  setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* raiz = new QVBoxLayout(this);
  auto* titulo = new QLabel(QStringLiteral("Configuração da Grelha de Dados"), this);
  QFont ft = titulo->font();
  ft.setBold(true);
  ft.setPointSizeF(ft.pointSizeF() + 2);
  titulo->setFont(ft);
  raiz->addWidget(titulo);
  auto* corpo = new QHBoxLayout;
  raiz->addLayout(corpo, 1);

  // ---- the tabs
  Tabs = new QTabWidget(this);
  corpo->addWidget(Tabs, 1);

  auto* colunas = new QWidget(Tabs);
  auto* vc = new QVBoxLayout(colunas);
  GridEX1 = new qx::grid::GridControl(colunas);
  GridEX1->setMinimumSize(620, 300);
  vc->addWidget(GridEX1, 1);
  auto* bc = new QHBoxLayout;
  btCartao = new QPushButton(QStringLiteral("Cartão"), colunas);
  btAnular = new QPushButton(QStringLiteral("Anular a Selecção em todas as colunas"), colunas);
  btSeleccionar = new QPushButton(QStringLiteral("Seleccionar todas as colunas"), colunas);
  for (QPushButton* b : {btCartao, btAnular, btSeleccionar}) bc->addWidget(b);
  bc->addStretch();
  vc->addLayout(bc);
  Tabs->addTab(colunas, QStringLiteral("C&olunas"));

  auto* outros = new QWidget(Tabs);
  auto* vo = new QGridLayout(outros);
  vo->addWidget(new QLabel(QStringLiteral("TITULO (Cabeçalho-Centrado)"), outros), 0, 0);
  txtTituloCentro = new QLineEdit(outros);
  txtTituloCentro->setMaxLength(60);
  vo->addWidget(txtTituloCentro, 0, 1, 1, 2);
  vo->addWidget(new QLabel(QStringLiteral("TITULO (Cabeçalho-Esquerda)"), outros), 1, 0);
  txtTituloEsquerda = new QLineEdit(outros);
  txtTituloEsquerda->setMaxLength(30);
  vo->addWidget(txtTituloEsquerda, 1, 1, 1, 2);
  auto* orientacao = new QGroupBox(QStringLiteral("ORIENTAÇÃO DA PÁGINA"), outros);
  auto* ho = new QVBoxLayout(orientacao);
  optVertical = new QRadioButton(QStringLiteral("Vertical"), orientacao);
  optHorizontal = new QRadioButton(QStringLiteral("Horizontal"), orientacao);
  optVertical->setChecked(true);
  ho->addWidget(optVertical);
  ho->addWidget(optHorizontal);
  vo->addWidget(orientacao, 2, 0);
  // Index 0 is the column titles and 1 the data rows; btLetra, lblLetra, txtAltura, m_fontes and
  // m_cores all follow this.
  const QString nomesLetra[] = {QStringLiteral("Títulos Colunas"), QStringLiteral("Linhas de dados ")};
  for (int i = 0; i < 2; ++i) {
    auto* quadro = new QGroupBox(nomesLetra[i], outros);
    auto* g = new QGridLayout(quadro);
    btLetra[size_t(i)] = new QPushButton(QStringLiteral("Tipo Letra..."), quadro);
    lblLetra[size_t(i)] = new QLabel(QStringLiteral("Tipo de letra actual"), quadro);
    lblLetra[size_t(i)]->setMinimumWidth(150);
    txtAltura[size_t(i)] = new QSpinBox(quadro);
    // QSpinBox clamps what it is given, so the heights Carregar shows and Aplicar writes back lie
    // between 0 and 5000.
    txtAltura[size_t(i)]->setRange(0, 5000);
    txtAltura[size_t(i)]->setSingleStep(15);
    g->addWidget(btLetra[size_t(i)], 0, 0);
    g->addWidget(lblLetra[size_t(i)], 0, 1);
    g->addWidget(new QLabel(QStringLiteral("  Altura "), quadro), 1, 0);
    g->addWidget(txtAltura[size_t(i)], 1, 1);
    if (i == 0) {
      chkTitulosVisiveis = new QCheckBox(QStringLiteral("Titulos Colunas Visíveis"), quadro);
      g->addWidget(chkTitulosVisiveis, 2, 0, 1, 2);
    }
    vo->addWidget(quadro, 2, 1 + i);
    connect(btLetra[size_t(i)], &QPushButton::clicked, this, [this, i] { EscolherLetra(i); });
  }
  auto* imprimir = new QGroupBox(QStringLiteral("IMPRIMIR"), outros);
  auto* gi = new QGridLayout(imprimir);
  chkLinhasGrelha = new QCheckBox(QStringLiteral("Linhas de Grelha"), imprimir);
  chkIcons = new QCheckBox(QStringLiteral("Icons"), imprimir);
  chkLimites = new QCheckBox(QStringLiteral("Limites em SQL"), imprimir);
  gi->addWidget(chkLinhasGrelha, 0, 0);
  gi->addWidget(chkIcons, 0, 1);
  gi->addWidget(chkLimites, 0, 2);
  chkGrupoPaginas = new QCheckBox(QStringLiteral("1º Grupo em Todas as Páginas e Salto de Página"), imprimir);
  gi->addWidget(chkGrupoPaginas, 1, 0, 1, 4);
  gi->addWidget(new QLabel(QStringLiteral("Junto c/ Detalhes"), imprimir), 2, 1);
  gi->addWidget(new QLabel(QStringLiteral("Roda-pé"), imprimir), 2, 2);
  gi->addWidget(new QLabel(QStringLiteral("Linhas"), imprimir), 2, 3);
  for (int n = 0; n < 4; ++n) {
    gi->addWidget(new QLabel(QStringLiteral(" %1º Grupo ").arg(n + 1), imprimir), 3 + n, 0);
    chkJunto[size_t(n)] = new QCheckBox(imprimir);
    chkRodape[size_t(n)] = new QCheckBox(imprimir);
    chkLinhas[size_t(n)] = new QCheckBox(imprimir);
    gi->addWidget(chkJunto[size_t(n)], 3 + n, 1);
    gi->addWidget(chkRodape[size_t(n)], 3 + n, 2);
    gi->addWidget(chkLinhas[size_t(n)], 3 + n, 3);
  }
  chkResumo = new QCheckBox(QStringLiteral("Só o Resumo (Grupos)"), imprimir);
  chkTotaisGerais = new QCheckBox(QStringLiteral("Totais Gerais"), imprimir);
  gi->addWidget(chkResumo, 7, 0, 1, 2);
  gi->addWidget(chkTotaisGerais, 7, 2, 1, 2);
  vo->addWidget(imprimir, 3, 0, 1, 3);
  vo->setRowStretch(4, 1);
  Tabs->addTab(outros, QStringLiteral("&Outros"));
  // The first group's two ways of keeping its header exclude each other.
  connect(chkGrupoPaginas, &QCheckBox::toggled, this, [this](bool on) {
    // Unticking the other box emits toggled(false), which neither handler acts on, so the two
    // cannot call each other in a loop. Both boxes may be off together.
    if (on) chkJunto[0]->setChecked(false);
  });
  connect(chkJunto[0], &QCheckBox::toggled, this, [this](bool on) {
    if (on) chkGrupoPaginas->setChecked(false);
  });

  auto* ferramentas = new QWidget(Tabs);
  auto* vf = new QVBoxLayout(ferramentas);
  lblSQL = new QLabel(QStringLiteral(" Comando SQL de suporte á lista de dados"), ferramentas);
  txtSQL = new QPlainTextEdit(ferramentas);
  txtSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  vf->addWidget(lblSQL);
  vf->addWidget(txtSQL, 1);
  auto* bf = new QHBoxLayout;
  btImportar = new QPushButton(QStringLiteral("Importar Configuração"), ferramentas);
  btExportar = new QPushButton(QStringLiteral("Exportar Configuração"), ferramentas);
  bf->addWidget(btImportar);
  bf->addWidget(btExportar);
  bf->addStretch();
  vf->addLayout(bf);
  Tabs->addTab(ferramentas, QStringLiteral("F&erramentas"));

  // ---- beside the tabs
  auto* lado = new QVBoxLayout;
  corpo->addLayout(lado);
  auto* linhas = new QGroupBox(QStringLiteral("Linhas na Grelha"), this);
  auto* vl = new QVBoxLayout(linhas);
  // Makes the four choices exclusive; the position in optLinhas is translated to the grid's own
  // codes in Carregar and Aplicar.
  auto* grupoLinhas = new QButtonGroup(this);
  const char* nomesLinhas[] = {"Todas", "Nenhuma", "Horizontal", "Vertical"};
  for (int i = 0; i < 4; ++i) {
    optLinhas[size_t(i)] = new QRadioButton(QString::fromLatin1(nomesLinhas[i]), linhas);
    grupoLinhas->addButton(optLinhas[size_t(i)]);
    vl->addWidget(optLinhas[size_t(i)]);
  }
  lado->addWidget(linhas);
  lado->addWidget(new QLabel(QStringLiteral(" Colunas Fixas"), this));
  txtFixas = new QSpinBox(this);
  txtFixas->setRange(0, 999);
  lado->addWidget(txtFixas);
  chkTotais = new QCheckBox(QStringLiteral("Ver Totais "), this);
  lado->addWidget(chkTotais);
  lado->addStretch();
  btAplicar = new QPushButton(QStringLiteral("&Aplicar"), this);
  btGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  for (QPushButton* b : {btAplicar, btGuardar, btCancelar}) {
    // Keeps QDialog from picking one of these as its default button, so Enter in a field does not
    // apply the changes through it.
    b->setAutoDefault(false);
    lado->addWidget(b);
  }

  connect(btAplicar, &QPushButton::clicked, this, [this] { Aplicar(false); });
  connect(btGuardar, &QPushButton::clicked, this, [this] { Aplicar(true); });
  connect(btCancelar, &QPushButton::clicked, this, [this] {
    // Plain applying also ends with 0, so the dialog result, accepted or rejected, is what tells
    // the two apart.
    Operacao = 0;
    reject();
  });
  connect(btSeleccionar, &QPushButton::clicked, this, [this] { MarcarVer(1); });
  connect(btAnular, &QPushButton::clicked, this, [this] { MarcarVer(0); });
  connect(btCartao, &QPushButton::clicked, this, &frm2004VerColunas::Cartao);
  connect(btImportar, &QPushButton::clicked, this, &frm2004VerColunas::Importar);
  connect(btExportar, &QPushButton::clicked, this, &frm2004VerColunas::Exportar);
  connect(GridEX1, &qx::grid::GridControl::columnHeaderClicked, this, &frm2004VerColunas::OrdenarPor);
  // Keeps every page except the current one disabled. m_separador remembers the page being left,
  // since the signal gives only the new one; Carregar sets up the starting state.
  connect(Tabs, &QTabWidget::currentChanged, this, [this](int novo) {
    if (QWidget* antes = Tabs->widget(m_separador)) antes->setEnabled(false);
    if (QWidget* agora = Tabs->widget(novo)) agora->setEnabled(true);
    m_separador = novo;
  });
  ConvencoesGrelha::Instalar(this);
}

frm2004VerColunas::~frm2004VerColunas() = default;

// Decides which columns have a row in the table. A column with no width or a blank caption has
// none, and Aplicar leaves its caption, formats and visibility alone.
bool frm2004VerColunas::Incluida(const qx::grid::GridColumn& c) { return c.Width() > 0 && !Trim(c.Caption()).isEmpty(); }

void frm2004VerColunas::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Loading again on a later show would throw away edits not yet applied.
  if (m_carregado) return;
  m_carregado = true;
  Carregar();
}

void frm2004VerColunas::Carregar() {
  // Both Obj and grid must be set before the dialog is shown; otherwise nothing is loaded, and
  // m_carregado prevents a second try.
  if (!Obj || !grid) return;
  qx::grid::GridLayout& viva = Obj->Layout();
  // 1, 2.
  const int fixas = viva.FrozenColumns();
  txtFixas->setValue(fixas);
  Tabs->setCurrentIndex(0);
  m_separador = 0;
  // Set by hand because selecting a tab that is already current emits no signal, so the handler
  // that swaps the pages may not run.
  for (int i = 1; i < Tabs->count(); ++i) Tabs->widget(i)->setEnabled(false);
  Tabs->widget(0)->setEnabled(true);
  // 3. The column table, in display order.
  m_tabela.clear();
  int visiveisFixas = 0;
  for (int p = 1; p <= grid->Count(); ++p) {
    qx::grid::GridColumn& c = grid->ItemByPosition(p);
    if (Incluida(c)) {
      // Writes to the live grid already at loading. Keeping the first caption as the description
      // gives the row a fixed name even after the user changes the title.
      if (c.Description().isEmpty()) c.setDescription(c.Caption());
      Linha l;
      l.coluna = c.Index();
      l.Coluna = c.Description();
      l.Ver = c.Visible() ? 1 : 0;
      l.Titulo = c.Caption();
      l.Formato = c.Format();
      l.Prefixo = c.GroupPrefix();
      l.Funcao = c.AggregateFunction();
      l.Totais = c.TotalFormat();
      l.Grupo = c.GroupFormat();
      l.Cab = c.HeaderAlignment();
      l.Conteudo = c.TextAlignment();
      m_tabela << l;
    }
    // The grid counts frozen columns by position, hidden ones included, while the box counts only
    // visible ones. With 3 frozen and the one at position 2 hidden, the box shows 2; Aplicar
    // converts it back.
    if (p <= fixas && c.Visible()) ++visiveisFixas;
  }
  // 4 to 9.
  txtSQL->setPlainText(Obj->SourceText());
  // Must come after the table is filled, because the row count is passed to the grid here.
  PrepararGrelhaColunas();
  txtFixas->setValue(visiveisFixas);
  const int linhas = viva.GridLines();
  for (QRadioButton* o : optLinhas) o->setAutoExclusive(false), o->setChecked(false), o->setAutoExclusive(true);
  // A code other than these four leaves every choice empty, and Aplicar then leaves the grid's
  // lines untouched.
  if (linhas == -1) optLinhas[0]->setChecked(true);
  else if (linhas == 0) optLinhas[1]->setChecked(true);
  else if (linhas == 2) optLinhas[2]->setChecked(true);
  else if (linhas == 1) optLinhas[3]->setChecked(true);
  // Only the value 2 shows as ticked; Aplicar writes 2 or 0.
  chkTotais->setChecked(viva.TotalRow() == 2);
  const qx::grid::GridPrinterProperties& pp = viva.PrinterProperties();
  porTexto(txtTituloEsquerda, 30, pp.HeaderString(3));
  QString centro = pp.HeaderString(1);
  if (centro.startsWith(CR)) centro.remove(0, 1);
  porTexto(txtTituloCentro, 60, centro);
  // 10. The print options.
  CarregarOpcoes(pp.HeaderString(2));
  // 11.
  txtAltura[1]->setValue(viva.RowHeight());
  // Index 0 is the heading height and index 1 the row height, as with the fonts.
  txtAltura[0]->setValue(viva.ColumnHeaderHeight());
  chkTitulosVisiveis->setChecked(viva.ColumnHeaders());
  // 12.
  try {
    // Gives the carrier the live layout before GetFontesGrid sets fonts on it. If it fails,
    // loading goes on with the carrier as it is.
    qx::grid::CarrierLayout().setLayoutString(Obj->LayoutString());
  } catch (...) {
  }
  GetFontesGrid();
  // 13, 14.
  btGuardar->setVisible(Operacao == 1);
  lblSQL->setVisible(!SqlOFF);
  txtSQL->setVisible(!SqlOFF);
}

void frm2004VerColunas::CarregarOpcoes(const QString& opcoes) {
  const QList<QCheckBox*> todas{chkLinhasGrelha, chkIcons,  chkLimites,   chkGrupoPaginas, chkResumo,   chkTotaisGerais,
                                chkJunto[0],     chkJunto[1], chkJunto[2], chkJunto[3],    chkRodape[0], chkRodape[1],
                                chkRodape[2],    chkRodape[3], chkLinhas[0], chkLinhas[1],  chkLinhas[2], chkLinhas[3]};
  // Everything is cleared first, since the lines below only ever tick boxes.
  for (QCheckBox* c : todas) c->setChecked(false);
  auto ler = [&](int n) { return QX2004RotinasGrelha::LerOpcaoGrelha(opcoes, n); };
  (ler(1) ? optHorizontal : optVertical)->setChecked(true);
  // Ticked in this order, as a user would: the first group's two boxes exclude each other.
  if (ler(2)) chkGrupoPaginas->setChecked(true);
  // If options 2 and 3 are both stored, ticking the first box here unticks chkGrupoPaginas, so
  // option 3 wins.
  for (int n = 0; n < 4; ++n)
    if (ler(3 + n)) chkJunto[size_t(n)]->setChecked(true);
  // The four group levels use runs of consecutive numbers: 3 to 6, 12 to 15 and 20 to 23. Option
  // 14 is therefore the third group's box in this column. The lambda ligada in Aplicar holds the
  // same mapping and must change together with this one.
  for (int n = 0; n < 4; ++n)
    if (ler(12 + n)) chkLinhas[size_t(n)]->setChecked(true);
  for (int n = 0; n < 4; ++n)
    if (ler(20 + n)) chkRodape[size_t(n)]->setChecked(true);
  if (ler(9)) chkLinhasGrelha->setChecked(true);
  if (ler(10)) chkResumo->setChecked(true);
  if (ler(11)) chkTotaisGerais->setChecked(true);
  if (ler(18)) chkLimites->setChecked(true);
  if (ler(19)) chkIcons->setChecked(true);
}

void frm2004VerColunas::PrepararGrelhaColunas() {
  qx::grid::GridLayout& g = GridEX1->Layout();
  g.Columns().Clear();
  for (int i = 0; i < 10; ++i) {
    const ColunaConfig& def = kColunas[i];
    const QString chave = QString::fromLatin1(def.chave);
    // A column is text in a text box unless its key says otherwise below.
    int tipo = qx::grid::ColumnTypeText, edicao = qx::grid::EditTypeTextBox;
    // The description only names the row and cannot be edited, which is why the write callback
    // skips value 0.
    if (chave == QLatin1String("Coluna")) edicao = qx::grid::EditTypeNone;
    else if (chave == QLatin1String("Ver")) tipo = qx::grid::ColumnTypeCheckBox, edicao = qx::grid::EditTypeCheckBox;
    else if (chave == QLatin1String("Funcao") || chave == QLatin1String("Cab") || chave == QLatin1String("Conteudo"))
      edicao = qx::grid::EditTypeDropDown;
    qx::grid::GridColumn& c = g.Columns().Add(QString::fromUtf8(def.titulo), tipo, edicao, chave);
    c.setWidth(def.largura);
    c.setDescription(QString::fromUtf8(def.descricao));
    c.setHeaderToolTip(QString::fromUtf8(def.descricao));
    c.setPosition(i + 1);
    if (chave == QLatin1String("Ver")) c.setHeaderAlignment(qx::grid::AlignCenter);
    if (edicao == qx::grid::EditTypeDropDown) {
      c.setHasValueList(true);
      c.setTextAlignment(chave == QLatin1String("Cab") ? qx::grid::AlignLeft : qx::grid::AlignCenter);
    }
    if (chave == QLatin1String("Funcao")) {
      // The cell holds the function's number while the list shows its text. The entries are in
      // reading order, not number order, so the numbers must stay paired with their texts.
      c.setDataType(qx::grid::DataTypeNumber);
      const QList<QPair<int, const char*>> funcoes{{0, "Nenhuma"}, {2, "Soma"},   {3, "Média"}, {1, "Contar"},
                                                  {5, "Máximo"},  {4, "Mínimo"}, {7, "Conta"}};
      for (const auto& [v, t] : funcoes) c.ValueList().Add(v, QString::fromUtf8(t));
    } else if (chave == QLatin1String("Cab") || chave == QLatin1String("Conteudo")) {
      c.setDataType(qx::grid::DataTypeNumber);
      // The same three numbers serve both alignment columns and go unchanged to setHeaderAlignment
      // and setTextAlignment.
      c.ValueList().Add(1, QStringLiteral("Centrado"));
      c.ValueList().Add(0, QStringLiteral("Esquerda"));
      c.ValueList().Add(2, QStringLiteral("Direita"));
    }
  }
  // Description, "Ver" and title stay in place while the other seven columns scroll.
  g.setFrozenColumns(3);
  g.setGroupByBoxVisible(false);
  g.setRecordNavigator(true);
  g.setRecordNavigatorString(QStringLiteral("Linha:|de"));
  g.setColumnHeaderHeight(285);
  GridEX1->setAllowColumnDrag(false);
  // The two styles are added together, so finding the first is enough to know that both exist.
  if (!g.FormatStyles().Contains(QStringLiteral("VISTO"))) {
    g.FormatStyles().Add(QStringLiteral("VISTO")).setBackColor(qx::grid::RGBColor(255, 255, 0));
    g.FormatStyles().Add(QStringLiteral("VER")).setBackColor(qx::grid::RGBColor(192, 192, 192));
  }
  GridEX1->setRowStyle([this](long registo) {
    const double v = numero(GridEX1->Rows().value(registo, 2));
    // A ticked box may be held as 1 or as -1, so both colour the row as visible. The style is
    // worked out from the cell, so it follows the tick without being stored.
    return v == 1 || v == -1 ? QStringLiteral("VISTO") : QString();
  });
  GridEX1->setCellStyle([](long, int coluna) { return coluna == 1 ? QStringLiteral("VER") : QString(); });
  // The grid reads and writes m_tabela through these two functions, with r counted from 0. The row
  // count is given once, so a change in the table's size would need this call again.
  GridEX1->SetUnbound(m_tabela.size(),
                      {[this](long r) {
                         const Linha& l = m_tabela[int(r)];
                         // The values must stay in the order of kColunas; the write function below
                         // takes them back by the same positions.
                         return QVariantList{l.Coluna,  l.Ver,    l.Titulo, l.Formato, l.Prefixo,
                                             l.Funcao,  l.Totais, l.Grupo,  l.Cab,     l.Conteudo};
                       },
                       [this](long r, const QVariantList& v) {
                         // A row outside the table is ignored rather than written past its end.
                         if (r < 0 || r >= m_tabela.size()) return;
                         Linha& l = m_tabela[int(r)];
                         // Kept as the variant the grid delivers; numero interprets it when
                         // Aplicar needs a yes or no.
                         l.Ver = v.value(1);
                         l.Titulo = v.value(2).toString();
                         l.Formato = v.value(3).toString();
                         l.Prefixo = v.value(4).toString();
                         l.Funcao = int(numero(v.value(5)));
                         l.Totais = v.value(6).toString();
                         l.Grupo = v.value(7).toString();
                         l.Cab = int(numero(v.value(8)));
                         l.Conteudo = int(numero(v.value(9)));
                       }});
}

void frm2004VerColunas::GetFontesGrid() {
  if (!Obj) return;
  qx::grid::GridLayout& transporte = qx::grid::CarrierLayout();
  // The carrier's fonts take the live grid's attributes and serve as the working copies.
  transporte.setHeaderFont(Obj->Layout().HeaderFont());
  transporte.setFont(Obj->Layout().Font());
  m_fontes[0] = transporte.HeaderFont();
  m_fontes[1] = transporte.Font();
  // Colours are kept apart from the fonts and come straight from the live grid, not from the
  // carrier.
  m_cores[0] = Obj->Layout().HeaderForeColor();
  m_cores[1] = Obj->Layout().ForeColor();
  MostrarFontes();
}

void frm2004VerColunas::SEtFontesGrid() {
  if (!Obj) return;
  // Called only from Aplicar, so fonts chosen in the dialog stay in the working copies until then
  // and are dropped on cancel.
  Obj->Layout().setHeaderFont(m_fontes[0]);
  Obj->Layout().setFont(m_fontes[1]);
  Obj->Layout().setHeaderForeColor(m_cores[0]);
  Obj->Layout().setForeColor(m_cores[1]);
}

void frm2004VerColunas::MostrarFontes() {
  for (int i = 0; i < 2; ++i) {
    QLabel* l = lblLetra[size_t(i)];
    const qx::grid::FontSpec& f = m_fontes[size_t(i)];
    QFont q = fonteQt(f);
    // The sample shows the family and style at the label's usual size, so a large font cannot
    // stretch the dialog. The real size appears only in the text, rounded: 8.25 gives "8 pt. " and
    // the font name.
    q.setPointSizeF(l->font().pointSizeF());
    l->setFont(q);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, qx::grid::ToQColor(m_cores[size_t(i)], &p));
    l->setPalette(p);
    l->setText(QString::number(int(qx::vb::Round(f.size))) + QStringLiteral(" pt. ") + f.name);
  }
}

void frm2004VerColunas::EscolherLetra(int i) {
  qx::desktop::FontRequest pedido;
  const qx::grid::FontSpec& f = m_fontes[size_t(i)];
  pedido.font = {f.name, f.size, f.bold, f.italic, f.underline, f.strikethrough, m_cores[size_t(i)]};
  pedido.flags = 65793;
  pedido.owner = this;
  const qx::desktop::FontResult r = QX2004RotinasBase::Dialogos().font(pedido);
  // When the font dialog is cancelled, neither the working font nor its colour changes.
  if (!r.accepted) return;
  // Starts from a copy of the current font, so anything in it that the font dialog does not return
  // is kept.
  qx::grid::FontSpec novo = f;
  novo.name = r.font.name;
  novo.setSize(r.font.size);
  novo.setBold(r.font.bold);
  novo.italic = r.font.italic;
  novo.underline = r.font.underline;
  novo.strikethrough = r.font.strikethrough;
  m_fontes[size_t(i)] = novo;
  m_cores[size_t(i)] = r.font.color;
  MostrarFontes();
}

void frm2004VerColunas::MarcarVer(int valor) {
  // Ends an edit in progress first; if it were written after the loop, it would put the old "Ver"
  // back in its row. Refetch then makes the grid read the changed table.
  GridEX1->Update();
  for (Linha& l : m_tabela) l.Ver = valor;
  GridEX1->Refetch();
}

void frm2004VerColunas::OrdenarPor(int coluna) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  qx::grid::GridSortKeys& chaves = GridEX1->SortKeys();
  // Both values must be read before Clear removes the key. Three clicks on an unsorted column 3 go
  // from no key to order 1, then to -1, then to none; a click on a different column starts again
  // at 1.
  const int antes = chaves.Count() ? chaves.Item(1).ColumnIndex() : 0;
  const int ordem = chaves.Count() ? chaves.Item(1).SortOrder() : 0;
  chaves.Clear();
  // One key at a time: unsorted, ascending, descending, unsorted.
  if (antes != coluna) chaves.Add(coluna, 1);
  else if (ordem == 1) chaves.Add(coluna, -1);
  QApplication::restoreOverrideCursor();
}

void frm2004VerColunas::Cartao() {
  qx::grid::GridLayout& g = GridEX1->Layout();
  const bool cartao = g.View() != qx::grid::ViewCard;
  g.setView(cartao ? qx::grid::ViewCard : qx::grid::ViewTable);
  // The description column is hidden in card view and comes back with the table.
  g.Columns().Item(QStringLiteral("Coluna")).setVisible(!cartao);
  // The button names the view that the next click leads to, not the present one.
  btCartao->setText(cartao ? QStringLiteral("Linhas") : QStringLiteral("Cartão"));
  GridEX1->setFocus();
}

void frm2004VerColunas::Aplicar(bool guardar) {
  // Without a grid nothing is written and the dialog stays open.
  if (!Obj || !grid) return;
  // 1. An edit in progress reaches the table.
  GridEX1->Update();
  // 2.
  bool algumVisivel = false;
  // Counts only the rows of the table; a visible column that has no row here does not satisfy the
  // check.
  for (const Linha& l : m_tabela) algumVisivel = algumVisivel || numero(l.Ver) != 0;
  // Checked before anything is written, so a refusal leaves the live grid untouched and the dialog
  // open for correction.
  if (!algumVisivel) {
    QX2004RotinasBase::MostrarMensagem(QStringLiteral("Tem de seleccionar, pelo menos, uma coluna."), windowTitle(), 2, 0,
                                       this);
    return;
  }
  // 3, 4. The columns, and the frozen count: every column up to the one before the first visible
  // column beyond the box's value.
  qx::grid::GridLayout& viva = Obj->Layout();
  int linha = 0, visiveis = 0, fixas = 0;
  const int pedidas = txtFixas->value();
  for (int p = 1; p <= grid->Count(); ++p) {
    qx::grid::GridColumn& c = grid->ItemByPosition(p);
    // The next table row belongs to the next included column, which holds only while the live grid
    // keeps the order and captions it had at loading. Incluida is asked before the new caption is
    // set, so a title emptied by the user does not shift the rows after it.
    if (Incluida(c) && linha < m_tabela.size()) {
      const Linha& l = m_tabela[linha++];
      c.setCaption(l.Titulo);
      c.setGroupPrefix(l.Prefixo);
      c.setHeaderAlignment(l.Cab);
      c.setTextAlignment(l.Conteudo);
      c.setAggregateFunction(l.Funcao);
      c.setFormat(l.Formato);
      c.setGroupFormat(l.Grupo);
      c.setTotalFormat(l.Totais);
      c.setVisible(numero(l.Ver) != 0);
    }
    // Counted after setVisible above, so the frozen columns follow the new visibility and not the
    // old one.
    if (c.Visible()) ++visiveis;
    // With 2 asked for and position 2 hidden, positions 1 to 3 are counted and position 4, the
    // third visible column, stops the count: 3 are frozen. If the box exceeds the number of
    // visible columns, all of them are frozen.
    if (visiveis <= pedidas) ++fixas;
  }
  viva.setFrozenColumns(fixas);
  txtFixas->setValue(fixas);
  // 5, 6.
  const int codigos[] = {-1, 0, 2, 1};
  for (int i = 0; i < 4; ++i)
    if (optLinhas[size_t(i)]->isChecked()) viva.setGridLines(codigos[i]);
  viva.setTotalRow(chkTotais->isChecked() ? 2 : 0);
  // 7, 8.
  qx::grid::GridPrinterProperties& pp = viva.PrinterProperties();
  pp.setHeaderString(3, txtTituloEsquerda->text());
  pp.setHeaderString(1, txtTituloCentro->text());
  // Starts from the text the grid already has and rewrites in it only the options listed in
  // kOrdemOpcoes.
  QString opcoes = pp.HeaderString(2);
  // Gives the state of the box behind an option number; a number without a box counts as off.
  auto ligada = [&](int n) -> bool {
    switch (n) {
    case 1: return optHorizontal->isChecked();
    case 2: return chkGrupoPaginas->isChecked();
    case 9: return chkLinhasGrelha->isChecked();
    case 10: return chkResumo->isChecked();
    case 11: return chkTotaisGerais->isChecked();
    case 18: return chkLimites->isChecked();
    case 19: return chkIcons->isChecked();
    default:
      // Option 5, for example, is chkJunto[2], the third group.
      if (n >= 3 && n <= 6) return chkJunto[size_t(n - 3)]->isChecked();
      if (n >= 12 && n <= 15) return chkLinhas[size_t(n - 12)]->isChecked();
      if (n >= 20 && n <= 23) return chkRodape[size_t(n - 20)]->isChecked();
      return false;
    }
  };
  for (int n : kOrdemOpcoes) QX2004RotinasGrelha::GravarOpcaoGrelha(opcoes, n, ligada(n));
  pp.setHeaderString(2, opcoes);
  // 9, 10.
  SEtFontesGrid();
  viva.setRowHeight(txtAltura[1]->value());
  // The indexes are crossed on purpose: 0 is the headings and 1 the rows.
  viva.setColumnHeaderHeight(txtAltura[0]->value());
  viva.setColumnHeaders(chkTitulosVisiveis->isChecked());
  // 11, 12.
  Operacao = guardar ? -1 : 0;
  accept();
}

void frm2004VerColunas::Exportar() {
  QString caminho;
  // The file dialog comes first and fills caminho, to which the extension is added below; if it is
  // cancelled nothing is written.
  if (!QX2004RotinasBase::GravarFicheiroZNV(caminho, this) || !Obj) return;
  try {
    qx::grid::GridLayout& transporte = qx::grid::CarrierLayout();
    // Takes the layout of the live grid, so changes made in the dialog but not yet applied are not
    // in the exported file.
    transporte.setLayoutString(Obj->LayoutString());
    transporte.SaveLayoutFile(caminho + QStringLiteral(".ZNV"));
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO EXPORTAR A CONFIGURAÇÃO DA GRELHA"), 0);
  }
}

void frm2004VerColunas::Importar() {
  QString caminho;
  if (!QX2004RotinasBase::AbrirFicheiroZNV(caminho, this) || !Obj) return;
  qx::grid::GridLayout& transporte = qx::grid::CarrierLayout();
  try {
    // The file goes into the carrier first, so one that cannot be read fails here, before the live
    // grid is touched.
    transporte.LoadLayoutFile(caminho + QStringLiteral(".ZNV"));
  } catch (...) {
    // Not a layout of this grid (or unreadable): said so, the grid as it was.
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO IMPORTAR: O FICHEIRO NÃO TEM UMA CONFIGURAÇÃO DE GRELHA"), 0);
    return;
  }
  cls2004ViewGrelha vista;
  vista.setgrelha(Obj);
  // The layout travels as text from the carrier to the view object, which applies it to the live
  // grid in ConfiguraGrelha.
  vista.setStringLayout(transporte.LayoutString());
  vista.ConfiguraGrelha();
  // Closes without going through Aplicar, since writing the dialog's controls now would put the
  // old settings over the imported ones.
  accept();
}
