/*
 * Prints a grid as a report, with its groups, columns, totals and colours. The constructor takes
 * the grid's layout, SQL and connection and creates the fixed sections and controls. Construir,
 * reached through setPrinterDevice, then completes the design: ConfigurarGrupos prepares the group
 * sections and the ORDER BY, and CriarColunas adds the controls of the columns that fit. They
 * share m_posX, the running left position, so groups must come before columns. While printing,
 * FormatarGrupo and FormatarLinha replace stored codes with their texts and pictures.
 */
#include "gridviews/ar2004Mapas.h"

#include <QApplication>
#include <QCursor>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "common/QX2004RotinasGrelha.h"
#include "gridviews/ConvencoesGrelha.h"
#include "platform/desktop/Printers.h"
#include "platform/grid/Carrier.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using namespace qx::report;
using qx::vb::Trim;
using qx::vb::UCase;

namespace {

const OleColor kCinzento = RGB(224, 224, 224);
const OleColor kPrata = RGB(192, 192, 192);
// The design creates six group levels, but the grid's groups fill at most this many; the remaining
// sections stay hidden.
constexpr int kMaxNiveis = 4;
// The number of columns with a value list that can be printed; CriarColunas skips those after it.
constexpr int kMaxValores = 10;

Font arial(double tamanho, bool negrito = false) {
  Font f;
  f.Name = QStringLiteral("Arial");
  f.Size = tamanho;
  f.Bold = negrito;
  return f;
}

Font fonteDaGrelha(const qx::grid::FontSpec& g) {
  Font f;
  f.Name = g.name;
  f.Size = g.size;
  f.Bold = g.bold;
  f.Italic = g.italic;
  f.Underline = g.underline;
  f.Strikethrough = g.strikethrough;
  f.Charset = g.charset;
  return f;
}

// Grid alignment (0 left, 1 centre, 2 right) to the engine's (0 left, 2 centre, 1 right); other
// values leave the control's own.
void alinhar(Control* c, int codigo) {
  switch (codigo) {
  case 0: c->setProperty(QStringLiteral("Alignment"), 0); break;
  case 1: c->setProperty(QStringLiteral("Alignment"), 2); break;
  case 2: c->setProperty(QStringLiteral("Alignment"), 1); break;
  default: break;
  }
}

// The total of a column's aggregate code; -1 leaves the engine's default.
int funcaoTotal(int agregado) {
  switch (agregado) {
  case 1: return FuncCount;
  case 2: return FuncSum;
  case 3: return FuncAvg;
  case 4: return FuncMin;
  case 5: return FuncMax;
  case 7: return FuncDistinctCount;
  // Code 6 also lands here. The caller then leaves SummaryFunc unset.
  default: return -1;
  }
}

Control* novo(Section* s, const QString& tipo, const QString& nome, double l, double t, double w, double h) {
  Control* c = s->Controls().Add(tipo, nome);
  c->setLeft(l);
  c->setTop(t);
  c->setWidth(w);
  c->setHeight(h);
  return c;
}

// Draws a horizontal line at height y. The right end given here is provisional, since Construir
// moves it to the printable width.
Control* linha(Section* s, const QString& nome, double y) {
  Control* c = s->Controls().Add(QStringLiteral("Line"), nome);
  c->setProperty(QStringLiteral("X1"), 0);
  c->setProperty(QStringLiteral("Y1"), y);
  c->setProperty(QStringLiteral("X2"), 10545);
  c->setProperty(QStringLiteral("Y2"), y);
  return c;
}

// Changes just the sides asked for; the others keep the style and colour they had.
void moldura(Border& b, int estilo, OleColor cor, bool topo, bool baixo, bool esquerda, bool direita) {
  if (topo) b.TopStyle = estilo, b.TopColor = cor;
  if (baixo) b.BottomStyle = estilo, b.BottomColor = cor;
  if (esquerda) b.LeftStyle = estilo, b.LeftColor = cor;
  if (direita) b.RightStyle = estilo, b.RightColor = cor;
}

// The position of the SQL's own ORDER BY (at its top level: outside texts, names, comments and
// parentheses), the last one, and in `termos` where its terms begin; -1 when it has none.
qsizetype ordemPropria(const QString& sql, qsizetype& termos) {
  const QStringList ordem{QStringLiteral("ORDER"), QStringLiteral("BY")};
  qsizetype encontrada = -1;
  // Searching on from one character after each hit until there is none leaves the last ORDER BY in
  // encontrada.
  for (qsizetype p = QX2004RotinasBase::PalavrasExteriores(sql, ordem); p >= 0;
       p = QX2004RotinasBase::PalavrasExteriores(sql, ordem, p + 1))
    encontrada = p;
  // Skips the five letters of ORDER, finds BY and steps past its two letters. With ORDER at 30 and
  // one blank, BY is at 36 and the terms begin at 38.
  if (encontrada >= 0) termos = sql.indexOf(QStringLiteral("BY"), encontrada + 5, Qt::CaseInsensitive) + 2;
  return encontrada;
}

} // namespace

ar2004Mapas::ar2004Mapas() {
  // The grid, its SQL and its database, as the host left them just now.
  m_grelha = qx::grid::CarrierLayout();
  m_sql = Principal::SQLImpressaoGrelha;
  m_ligacao = Principal::StrLigacaoGrelha;
  // The grid's connection serves one report: it is cleared once taken, so that the next report
  // does not inherit it, and when it is empty the general connection is used.
  Principal::StrLigacaoGrelha.clear();
  if (m_ligacao.isEmpty()) m_ligacao = Principal::StrLigacao;
  CriarDesenho();

  // The viewer shows the print title.
  QString titulo = m_grelha.PrinterProperties().HeaderString(1);
  // A title may begin with character 13, which is dropped here and again in CriarColunas before
  // the text is shown.
  if (titulo.startsWith(QChar(13))) titulo.remove(0, 1);
  setCaption(Trim(SubstituirConstantes(titulo)));

  // Builds with the default printer when the caller has not chosen one through setPrinterDevice. A
  // report already built is left alone, as a second build would add the column controls again.
  DataInitialize = [this] {
    if (m_construido) return;
    QString impressora = qx::desktop::DefaultPrinter();
    setPrinterDevice(impressora);
  };
  // Group texts of an earlier run would otherwise turn up in the contents paths of this one.
  ReportStart = [this] {
    for (QString& t : m_textoNivel) t.clear();
  };
  Error = [](long numero, const QString& descricao) {
    // The engine's number and description are stored in Err because MostrarErro does not receive
    // them as arguments.
    qx::vb::Err().Set(numero, descricao);
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO LER OS DADOS DA GRELHA A IMPRIMIR"), 0);
  };
  // n is captured by value, so that each handler keeps its own level after the loop has ended. The
  // sections must exist by now, which is why CriarDesenho runs earlier in the constructor.
  for (int n = 1; n <= 6; ++n) Sections().Item(QStringLiteral("GroupHeader%1").arg(n))->Format = [this, n] { FormatarGrupo(n); };
  Sections().Item(QStringLiteral("Linhas"))->Format = [this] { FormatarLinha(); };
}

ar2004Mapas::~ar2004Mapas() = default;

// Creates the parts that do not depend on the grid. The names given here are how the rest of the
// class finds the sections and controls, so a renamed one has to be changed in those lookups too.
// Many positions and widths are provisional and are set again by Construir.
void ar2004Mapas::CriarDesenho() {
  DataControl().setName(QStringLiteral("AdoRS"));
  Section* rh = addSection(SectionType::ReportHeader, QStringLiteral("ReportHeader"));
  rh->setHeight(270);
  rh->setVisible(false);
  Section* ph = addSection(SectionType::PageHeader, QStringLiteral("PageHeader"));
  ph->setHeight(1650);
  QList<Section*> cabecalhos, rodapes;
  // The groups are added from the outermost to the innermost and stay hidden until
  // ConfigurarGrupos gives them a column.
  for (int n = 1; n <= 6; ++n) {
    auto [gh, gf] = addGroup(QStringLiteral("GroupHeader%1").arg(n), QStringLiteral("GroupFooter%1").arg(n));
    for (Section* s : {gh, gf}) {
      s->setHeight(360);
      s->setVisible(false);
    }
    cabecalhos << gh;
    rodapes << gf;
  }
  Section* linhas = addSection(SectionType::Detail, QStringLiteral("Linhas"));
  linhas->setHeight(840);
  Section* pf = addSection(SectionType::PageFooter, QStringLiteral("PageFooter"));
  pf->setHeight(855);
  Section* rf = addSection(SectionType::ReportFooter, QStringLiteral("ReportFooter"));
  rf->setHeight(360);

  Control* c = novo(ph, QStringLiteral("Label"), QStringLiteral("Empresa"), 0, 0, 5669, 283);
  c->setFont(arial(8));
  c->setCaption(QStringLiteral("Empresa"));
  c = novo(ph, QStringLiteral("Label"), QStringLiteral("txtTitulo"), 0, 450, 10545, 375);
  c->setFont(arial(12, true));
  c->setCaption(QStringLiteral("TITULO DA LISTAGEM"));
  alinhar(c, 1);
  moldura(c->border(), 1, kBlack, true, true, true, true);
  c = novo(ph, QStringLiteral("Image"), QStringLiteral("Image1"), 1305, 1335, 435, 315);
  c->setVisible(false);
  c = novo(ph, QStringLiteral("Label"), QStringLiteral("txtEsq"), 5700, 15, 4725, 255);
  c->setFont(arial(8));
  c->setCaption(QStringLiteral("Label10"));
  alinhar(c, 2);
  c = novo(ph, QStringLiteral("Field"), QStringLiteral("txtLimites"), 0, 945, 5055, 240);
  c->setFont(arial(8));
  alinhar(c, 1);
  // Not printed itself: it is the model from which CriarColunas copies the background, border and
  // top of the column titles, and its top also enters into the height of the page header.
  c = novo(ph, QStringLiteral("Label"), QStringLiteral("lblRef"), 0, 1260, 540, 210);
  c->setFont(arial(8));
  c->setCaption(QStringLiteral("Label10"));
  c->setVisible(false);
  c->setProperty(QStringLiteral("BackStyle"), 1);
  c->setProperty(QStringLiteral("BackColor"), kCinzento);
  c->setForeColor(kBlack);
  moldura(c->border(), 1, kBlack, true, true, true, true);

  for (int n = 1; n <= 6; ++n) {
    Section* gh = cabecalhos[n - 1];
    linha(gh, QStringLiteral("LineGH%1").arg(n), 330);
    // The hidden field receives the group's value from the data; FormatarGrupo reads it and writes
    // the visible text into the label beside it.
    c = novo(gh, QStringLiteral("Field"), QStringLiteral("fdGR%1").arg(n), 0, 0, 1095, 225);
    c->setFont(arial(8));
    c->setVisible(false);
    c = novo(gh, QStringLiteral("Label"), QStringLiteral("lblGR%1").arg(n), 0, 10, 21090, 255);
    c->setFont(arial(8));
    c = novo(gh, QStringLiteral("Label"), QStringLiteral("lblContGR%1").arg(n), 9585, 150, 960, 180);
    c->setFont(arial(6));
    c->setCaption(QStringLiteral("(Continuação)"));
    alinhar(c, 2);
    c->setVisible(false);
    linha(rodapes[n - 1], QStringLiteral("LineGF%1").arg(n), 10);
  }

  // Another hidden model: its silver border is copied to the cells when grid lines are printed.
  c = novo(linhas, QStringLiteral("Field"), QStringLiteral("fBase"), 120, 120, 840, 180);
  c->setFont(arial(8));
  c->setVisible(false);
  moldura(c->border(), 1, kPrata, true, true, true, true);
  m_linhas = linhas;
  c = novo(linhas, QStringLiteral("Field"), QStringLiteral("txtCorLetra"), 2010, 405, 840, 180);
  m_corLetra = c;
  c->setFont(arial(8));
  c->setForeColor(kBlack);
  // The query has to supply this column for rows to be coloured. FormatarLinha reads it for each
  // row, and the value 1 prints the row in red.
  c->setDataField(QStringLiteral("VerCorLetra"));
  c->setVisible(false);

  linha(pf, QStringLiteral("LineF"), 30);
  c = novo(pf, QStringLiteral("Label"), QStringLiteral("Programa"), 0, 75, 5670, 225);
  c->setFont(arial(8));
  c->setCaption(QStringLiteral("Programa"));
  c = novo(pf, QStringLiteral("Label"), QStringLiteral("Emissao"), 6024, 71, 1913, 283);
  c->setFont(arial(8));
  c->setCaption(QStringLiteral("Emitido"));
  c = novo(pf, QStringLiteral("Field"), QStringLiteral("Pagina"), 0, 75, 660, 285);
  c->setFont(arial(8));
  c->setText(QStringLiteral("Pág."));
  alinhar(c, 2);
  c = novo(pf, QStringLiteral("Field"), QStringLiteral("txtPag"), 0, 75, 435, 285);
  c->setFont(arial(8));
  alinhar(c, 1);
  // Running over the whole report, the page count is the number of the current page; txtTotpag has
  // the same summary without the running setting and so gives the total.
  c->setProperty(QStringLiteral("SummaryType"), SummaryPageCount);
  c->setProperty(QStringLiteral("SummaryRunning"), RunningAll);
  c = novo(pf, QStringLiteral("Label"), QStringLiteral("lbla"), 0, 75, 210, 255);
  c->setFont(arial(8));
  c->setCaption(QStringLiteral("de"));
  alinhar(c, 1);
  c = novo(pf, QStringLiteral("Field"), QStringLiteral("txtTotpag"), 0, 75, 435, 300);
  c->setFont(arial(8));
  c->setText(QStringLiteral("9999"));
  alinhar(c, 1);
  c->setProperty(QStringLiteral("SummaryType"), SummaryPageCount);

  linha(rf, QStringLiteral("LineH"), 15);
  // The grand totals are placed 30 below this line, so its height of 45 puts them at 75.
  linha(rf, QStringLiteral("LineFooter"), 45);
}

// Depends on m_opcoes, which Construir fills from the layout; before that there are no options to
// read.
bool ar2004Mapas::Opcao(int n) const { return QX2004RotinasGrelha::LerOpcaoGrelha(m_opcoes, n); }

void ar2004Mapas::setPrinterDevice(QString& sDevice) {
  // The build may take a while on a wide grid: the busy pointer meanwhile.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Nothing may escape from here: Qt stacks override pointers, and the one set above has to be
  // matched by the restore below.
  try {
    Construir(sDevice);
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("Printer"), 0);
  }
  QApplication::restoreOverrideCursor();
}

void ar2004Mapas::Construir(QString& sDevice) {
  // Set before the work begins, so that DataInitialize does not start a second build even when
  // this one fails halfway.
  m_construido = true;
  // Printer.
  if (Principal::ImpressoraFixa) {
    sDevice = Printer().DeviceName();
  } else {
    const QString impressora = Trim(sDevice).isEmpty() ? qx::desktop::DefaultPrinter() : sDevice;
    Printer().setDeviceName(impressora);
  }
  // Has to come before the first use of Opcao in this build, including those inside
  // ConfigurarGrupos.
  m_opcoes = m_grelha.PrinterProperties().HeaderString(2);
  m_icones = Opcao(19);

  // SQL and data.
  LimparQuebrasLinha(m_sql);
  // The line breaks are dealt with first because LerAlias looks for FROM and AS with a blank on
  // both sides, which a keyword next to a line break would not match.
  const QString sql = ConfigurarGrupos(m_sql);
  DataControl().setConnectionString(m_ligacao);
  DataControl().setSource(sql);

  findControl(QStringLiteral("Empresa"))->setCaption(Principal::DadosEmpresa.AppEmpresa());
  findControl(QStringLiteral("Programa"))->setCaption(Principal::DadosEmpresa.AppNome());
  findControl(QStringLiteral("Emissao"))
      ->setCaption(QStringLiteral("Emitido: ") + Principal::DataHoje.toString(QStringLiteral("dd-MM-yyyy")));

  // 2 is landscape and 1 portrait. Orientation and margins are set before the printable width is
  // worked out from them below.
  Printer().setOrientation(Opcao(1) ? 2 : 1);
  const clsConfig& cfg = Principal::Configuracao;
  PageSettings().TopMargin = cfg.TopMargin();
  PageSettings().LeftMargin = cfg.LeftMargin();
  PageSettings().BottomMargin = cfg.BottomMargin();
  PageSettings().RightMargin = cfg.RightMargin();

  // Option 10 hides the detail rows, which leaves the group headers and totals as a summary.
  Sections().Item(QStringLiteral("Linhas"))->setVisible(!Opcao(10));
  Control* lblRef = findControl(QStringLiteral("lblRef"));
  // The header ends just under the column titles: with lblRef at 1260 and titles 300 high, it is
  // 1570 high.
  Sections().Item(QStringLiteral("PageHeader"))->setHeight(lblRef->Top() + m_grelha.ColumnHeaderHeight() + 10);

  // The width that the titles, lines and columns share: paper 12000 wide with margins of 1000 on
  // both sides leaves 10000.
  m_largura = Printer().PaperWidth() - PageSettings().LeftMargin - PageSettings().RightMargin;
  findControl(QStringLiteral("txtTitulo"))->setWidth(m_largura);
  findControl(QStringLiteral("txtLimites"))->setWidth(m_largura);
  Control* esq = findControl(QStringLiteral("txtEsq"));
  esq->setLeft(m_largura - esq->Width());

  for (const char* nome : {"LineF", "LineH", "LineFooter"})
    findControl(QString::fromLatin1(nome))->setProperty(QStringLiteral("X2"), m_largura);
  for (int n = 1; n <= 6; ++n) {
    findControl(QStringLiteral("LineGH%1").arg(n))->setProperty(QStringLiteral("X2"), m_largura);
    findControl(QStringLiteral("LineGF%1").arg(n))->setProperty(QStringLiteral("X2"), m_largura);
  }
  for (int n = 1; n <= kMaxNiveis; ++n) {
    // Options 12 to 15 switch the lines of levels 1 to 4, the header's and the footer's together.
    findControl(QStringLiteral("LineGH%1").arg(n))->setVisible(Opcao(11 + n));
    findControl(QStringLiteral("LineGF%1").arg(n))->setVisible(Opcao(11 + n));
    Control* cont = findControl(QStringLiteral("lblContGR%1").arg(n));
    cont->setLeft(m_largura - cont->Width());
    // The note sits on the header line. The line of level 1 serves as reference for the four
    // levels, since ConfigurarGrupos puts the line at the same height in each group it sets up.
    cont->setTop(findControl(QStringLiteral("LineGH1"))->property(QStringLiteral("Y1")).toDouble() - cont->Height());
  }

  // "Pág. n de m", ending at the right margin.
  double x = m_largura;
  // The four widths are taken off first and the controls then laid out from left to right. They
  // add up to 1740, so with a width of 10000 the first one starts at 8260.
  for (const char* nome : {"Pagina", "txtPag", "lbla", "txtTotpag"}) x -= findControl(QString::fromLatin1(nome))->Width();
  for (const char* nome : {"Pagina", "txtPag", "lbla", "txtTotpag"}) {
    Control* c = findControl(QString::fromLatin1(nome));
    c->setLeft(x);
    x += c->Width();
  }

  // Needs the printable width and the position left by ConfigurarGrupos, so it cannot move further
  // up.
  CriarColunas();

  Control* limites = findControl(QStringLiteral("txtLimites"));
  if (Opcao(18)) {
    // ObterWhere trims the string it is given, so it works on a copy. The ORDER BY added for the
    // grid is cut off there and does not reach the printed text.
    QString fonte = DataControl().Source();
    QString where;
    ObterWhere(fonte, where);
    limites->setText(where);
  } else {
    limites->setText(QString());
  }
}

// Prepares a header and footer for each grid group and returns the statement ordered by the groups
// and then by the sort keys. It also sets m_nGrupos and m_posX, on which CriarColunas relies.
QString ar2004Mapas::ConfigurarGrupos(QString& sql) {
  // Read from the statement before the ORDER BY is added, because the terms below may need the
  // expression behind an alias.
  ConstruirAlias(sql);
  m_posX = 1;
  for (int n = 1; n <= 6; ++n) {
    Section* gh = Sections().Item(QStringLiteral("GroupHeader%1").arg(n));
    gh->setVisible(false);
    gh->setGrpKeepTogether(GroupKeepNone);
    Sections().Item(QStringLiteral("GroupFooter%1").arg(n))->setVisible(false);
  }
  m_nGrupos = 0;
  QStringList termos;
  // Adds one ORDER BY term. With T as the column's default value and Nome as its field, order -1
  // gives T.Nome DESC and any other order T.Nome.
  auto termo = [&](const qx::grid::GridColumn& coluna, int ordem) {
    try {
      termos << NomeCampoSQL(ConvencoesGrelha::Texto(coluna.DefaultValue()), coluna.DataField()) +
                    (ordem == -1 ? QStringLiteral(" DESC ") : QString());
    } catch (...) {
      // a name that cannot be made leaves this term out
    }
  };
  const int linhaAltura = m_grelha.RowHeight();
  const int grupos = qMin(m_grelha.Groups().Count(), kMaxNiveis);
  for (int i = 1; i <= grupos; ++i) {
    m_nGrupos = short(i);
    try {
      const qx::grid::GridGroup& g = m_grelha.Groups().Item(i);
      const qx::grid::GridColumn& coluna = m_grelha.Columns().Item(g.ColumnIndex());
      // Groups go before the sort keys: a new group starts when the value changes from one row to
      // the next, so rows of the same group must arrive together.
      termo(coluna, g.SortOrder());
      Section* gh = Sections().Item(QStringLiteral("GroupHeader%1").arg(i));
      Section* gf = Sections().Item(QStringLiteral("GroupFooter%1").arg(i));
      gh->setVisible(true);
      gh->setDataField(coluna.DataField());
      gh->setHeight(linhaAltura + 30);
      // Option 2 starts each outer group on a new page and repeats its header. Without it, option
      // 3 decides on repeating level 1, and options 4 to 6 do so for levels 2 to 4.
      if (i == 1) {
        if (Opcao(2)) {
          gh->setRepeat(RepeatAll);
          gh->setNewPage(BreakBefore);
        } else {
          gh->setRepeat(Opcao(3) ? RepeatAll : RepeatNone);
        }
      } else {
        gh->setRepeat(Opcao(2 + i) ? RepeatAll : RepeatNone);
      }
      // Options 20 to 23 show the footers, and with them the subtotals, of levels 1 to 4.
      gf->setVisible(Opcao(19 + i));
      Control* fd = findControl(QStringLiteral("fdGR%1").arg(i));
      fd->setDataField(coluna.DataField());
      fd->setOutputFormat(coluna.GroupFormat());
      Control* lbl = findControl(QStringLiteral("lblGR%1").arg(i));
      // The label remembers its column's index; FormatarGrupo reads it back to find the value list
      // and the prefix.
      lbl->setProperty(QStringLiteral("Tag"), coluna.Index());
      lbl->setLeft(m_posX);
      lbl->setTop(10);
      lbl->setWidth(2 * m_largura);
      Font f = fonteDaGrelha(m_grelha.Font());
      f.Bold = true;
      lbl->setFont(f);
      lbl->setVisible(true);
      lbl->setProperty(QStringLiteral("VerticalAlignment"), 1);
      lbl->setHeight(linhaAltura);
      Control* gh_linha = findControl(QStringLiteral("LineGH%1").arg(i));
      gh_linha->setProperty(QStringLiteral("X1"), m_posX);
      gh_linha->setProperty(QStringLiteral("Y2"), linhaAltura + 5);
      gh_linha->setProperty(QStringLiteral("Y1"), linhaAltura + 5);
      Control* gf_linha = findControl(QStringLiteral("LineGF%1").arg(i));
      // The footer line starts one step further in than the header line: at 151 for level 1, whose
      // header line starts at 1.
      gf_linha->setProperty(QStringLiteral("X1"), m_posX + 150);
      gf_linha->setProperty(QStringLiteral("Y1"), 10);
      gf_linha->setProperty(QStringLiteral("Y2"), 10);
      // Each level is indented by 150, and the columns start where the last one ends: after two
      // groups, at 301.
      m_posX += 150;
      gf->setHeight(linhaAltura + 30);
    } catch (...) {
      // a group whose column or setting cannot be read: the next one is tried
    }
  }
  for (int i = 1; i <= m_grelha.SortKeys().Count(); ++i) {
    try {
      const qx::grid::GridSortKey& k = m_grelha.SortKeys().Item(i);
      const qx::grid::GridColumn& coluna = m_grelha.Columns().Item(k.ColumnIndex());
      // A grouped column already has its term from the loop above; a second one for the same
      // column would add nothing and some databases reject it.
      if (coluna.IsGrouped()) continue;
      termo(coluna, k.SortOrder());
    } catch (...) {
    }
  }
  // Without groups or sort keys the statement keeps its own order, if it has one.
  if (termos.isEmpty()) return sql;
  // A statement with an ORDER BY of its own gets the grid's terms first, then its own.
  qsizetype seus = 0;
  const qsizetype propria = ordemPropria(sql, seus);
  // The grid's terms take the lead and the statement's own break ties: ORDER BY Data with a group
  // on Zona becomes ORDER BY Zona, Data.
  if (propria >= 0)
    return sql.left(propria) + QStringLiteral("ORDER BY ") + termos.join(QStringLiteral(", ")) + QStringLiteral(", ") +
           Trim(sql.mid(seus));
  return sql + QStringLiteral(" ORDER BY ") + termos.join(QStringLiteral(", "));
}

// Walks through the columns and adds for each a title, a detail control and, where there is an
// aggregate, its totals, all at the same left position and width so that they line up.
void ar2004Mapas::CriarColunas() {
  m_nCamposValores = 0;
  m_camposValores.clear();
  m_controlosLinha.clear();
  const int linhaAltura = m_grelha.RowHeight();
  const int cabecalhoAltura = m_grelha.ColumnHeaderHeight();
  Section* ph = Sections().Item(QStringLiteral("PageHeader"));
  Section* linhas = Sections().Item(QStringLiteral("Linhas"));
  Section* rf = Sections().Item(QStringLiteral("ReportFooter"));
  linhas->setHeight(linhaAltura);
  rf->setVisible(Opcao(11));

  QString titulo = m_grelha.PrinterProperties().HeaderString(1);
  if (titulo.startsWith(QChar(13))) titulo.remove(0, 1);
  findControl(QStringLiteral("txtTitulo"))->setCaption(SubstituirConstantes(titulo));
  findControl(QStringLiteral("txtEsq"))->setCaption(SubstituirConstantes(m_grelha.PrinterProperties().HeaderString(3)));

  const Control* lblRef = findControl(QStringLiteral("lblRef"));
  const Control* fBase = findControl(QStringLiteral("fBase"));
  const Font fonteLinha = fonteDaGrelha(m_grelha.Font());
  const Font fonteCabecalho = fonteDaGrelha(m_grelha.HeaderFont());
  // Gives a title the look and top of lblRef, with the height of the grid's own column header.
  auto comoRef = [&](Control* c) {
    c->setFont(fonteCabecalho);
    c->setProperty(QStringLiteral("BackStyle"), lblRef->property(QStringLiteral("BackStyle")));
    c->setProperty(QStringLiteral("BackColor"), lblRef->property(QStringLiteral("BackColor")));
    c->border() = lblRef->state().border;
    c->setTop(lblRef->Top());
    c->setHeight(cabecalhoAltura);
  };
  // A blank label across the full width continues the header's background and border to the right
  // of the last title.
  Control* faixa = ph->Controls().Add(QStringLiteral("Label"));
  comoRef(faixa);
  faixa->setCaption(QString());
  faixa->setLeft(0);
  faixa->setWidth(m_largura);

  const Border& prata = fBase->state().border;
  const int linhasGrelha = m_grelha.GridLines();
  const qx::grid::GridColumns& colunas = m_grelha.Columns();
  const double linhaFooter = findControl(QStringLiteral("LineFooter"))->property(QStringLiteral("Y1")).toDouble();
  // Taken by position and not by index, so that the report follows the order in which the columns
  // are displayed.
  for (int p = 1; p <= colunas.Count(); ++p) {
    const qx::grid::GridColumn& c = colunas.ItemByPosition(p);
    // A column that would reach the right limit is left out whole, while a narrower one after it
    // may still fit, because m_posX has not moved. At 9000 of 10000, a width of 1000 is dropped
    // and one of 900 is printed.
    if (!c.Visible() || !(m_posX + c.Width() < m_largura)) continue;
    Control* detalhe = nullptr;
    Control* imagem = nullptr;
    if (c.ColumnType() == qx::grid::ColumnTypeCheckBox) {
      detalhe = linhas->Controls().Add(QStringLiteral("CheckBox"));
      detalhe->setCaption(QString());
    } else if (c.HasValueList()) {
      // Counted before the test, so the tenth is printed and the eleventh skipped. No control
      // exists yet at that point and m_posX stays put, so the next column closes the gap.
      ++m_nCamposValores;
      if (m_nCamposValores > kMaxValores) continue;  // left out altogether
      imagem = linhas->Controls().Add(QStringLiteral("Image"));
      imagem->setProperty(QStringLiteral("SizeMode"), 2);
      imagem->setProperty(QStringLiteral("PictureAlignment"), 0);
      detalhe = linhas->Controls().Add(QStringLiteral("Field"));
      // In an image column the text is hidden, but the field stays because FormatarLinha reads the
      // value from it.
      if (c.ColumnType() == qx::grid::ColumnTypeImage) detalhe->setVisible(false);
    } else {
      detalhe = linhas->Controls().Add(QStringLiteral("Field"));
      detalhe->setOutputFormat(c.Format());
      alinhar(detalhe, c.TextAlignment());
    }
    Control* titulo = ph->Controls().Add(QStringLiteral("Label"));
    alinhar(titulo, c.HeaderAlignment());

    detalhe->setProperty(QStringLiteral("Tag"), c.Index());
    detalhe->setDataField(c.DataField());
    if (detalhe->Kind() == ControlKind::Field) {
      detalhe->setProperty(QStringLiteral("CanGrow"), true);
      detalhe->setProperty(QStringLiteral("VerticalAlignment"), 1);
    }
    detalhe->setFont(fonteLinha);
    detalhe->setTop(0);
    detalhe->setLeft(m_posX);
    detalhe->setWidth(c.Width());
    detalhe->setHeight(linhaAltura);
    // Collected so that FormatarLinha can colour the whole row without searching for its controls.
    m_controlosLinha << detalhe;

    // Cell borders need both option 9 and lines in the grid itself; the grid's setting then
    // chooses between the sides, top and bottom, or both.
    if (Opcao(9) && linhasGrelha != qx::grid::GridLinesNone) {
      Border& b = detalhe->border();
      const bool lados = linhasGrelha == qx::grid::GridLinesVertical || linhasGrelha == qx::grid::GridLinesBoth;
      const bool cimaBaixo = linhasGrelha == qx::grid::GridLinesHorizontal || linhasGrelha == qx::grid::GridLinesBoth;
      if (lados) {
        b.LeftStyle = prata.LeftStyle, b.LeftColor = prata.LeftColor;
        b.RightStyle = prata.RightStyle, b.RightColor = prata.RightColor;
      }
      if (cimaBaixo) {
        b.TopStyle = prata.TopStyle, b.TopColor = prata.TopColor;
        b.BottomStyle = prata.BottomStyle, b.BottomColor = prata.BottomColor;
      }
    }

    if (c.AggregateFunction() != qx::grid::AggregateNone) {
      // A column without a total format of its own shows its totals in the format of its values.
      const QString formato = Trim(c.TotalFormat()).isEmpty() ? c.Format() : c.TotalFormat();
      const int funcao = funcaoTotal(c.AggregateFunction());
      // Adds one total to a section. The group name ties a subtotal to the header whose rows it
      // covers, and is empty for the grand total.
      auto total = [&](Section* s, double topo, int tipo, int corrente, const QString& grupo) {
        Control* t = s->Controls().Add(QStringLiteral("Field"));
        t->setProperty(QStringLiteral("CanGrow"), false);
        t->setOutputFormat(formato);
        alinhar(t, c.TextAlignment());
        t->setDataField(c.DataField());
        t->setProperty(QStringLiteral("SummaryType"), tipo);
        t->setProperty(QStringLiteral("SummaryRunning"), corrente);
        if (funcao >= 0) t->setProperty(QStringLiteral("SummaryFunc"), funcao);
        if (!grupo.isEmpty()) t->setProperty(QStringLiteral("SummaryGroup"), grupo);
        t->setFont(fonteLinha);
        t->setTop(topo);
        t->setLeft(m_posX);
        t->setWidth(c.Width());
        t->setHeight(linhaAltura);
      };
      total(rf, linhaFooter + 30, SummaryGrandTotal, RunningAll, {});
      // Just enough for the row of totals: with the line at 45 and rows 300 high, the totals start
      // at 75 and the section ends at 375.
      rf->setHeight(linhaFooter + linhaAltura + 30);
      for (int g = 1; g <= m_nGrupos; ++g)
        total(Sections().Item(QStringLiteral("GroupFooter%1").arg(g)), 20, SummarySubTotal, RunningGroup,
              QStringLiteral("GroupHeader%1").arg(g));
    }

    if (imagem) {
      imagem->setLeft(detalhe->Left());
      imagem->setTop(detalhe->Top());
      imagem->setHeight(linhas->Height());
      // The original left and width are kept because FormatarLinha moves the field to make room
      // for the icon; working from its current position would shift it further with each row.
      m_camposValores << ParValor{detalhe, imagem, detalhe->Left(), detalhe->Width(), c.Index()};
    }

    comoRef(titulo);
    titulo->setForeColor(lblRef->ForeColor());
    titulo->setProperty(QStringLiteral("VerticalAlignment"), 1);
    titulo->setCaption(c.Caption());
    titulo->setLeft(m_posX);
    titulo->setWidth(detalhe->Width());
    // Reached just by printed columns, so the skipped ones leave no empty space.
    m_posX += detalhe->Width();
  }
}

// ---- print time

QString ar2004Mapas::TextoOuNA(const QString& texto) {
  return Trim(texto).isEmpty() ? QStringLiteral("(n/a)") : texto;
}

// Fills a group header from the group's value and records it in the contents. The value list, if
// there is one, supplies the text, and the column's prefix goes before it in the caption.
void ar2004Mapas::FormatarGrupo(int nivel) {
  Section* gh = Sections().Item(QStringLiteral("GroupHeader%1").arg(nivel));
  Control* cont = findControl(QStringLiteral("lblContGR%1").arg(nivel));
  // A header repeated on a later page keeps its caption and just shows the continuation note;
  // going on would add the same group to the contents again.
  if (!gh->Visible() || gh->IsRepeating() || nivel > kMaxNiveis) {
    cont->setVisible(true);
    return;
  }
  Control* fd = findControl(QStringLiteral("fdGR%1").arg(nivel));
  Control* lbl = findControl(QStringLiteral("lblGR%1").arg(nivel));
  int k = 0;
  try {
    k = qx::vb::CInt(qx::vb::Val(ConvencoesGrelha::Texto(lbl->property(QStringLiteral("Tag")))));
  } catch (...) {
  }
  try {
    const qx::grid::GridColumn& coluna = m_grelha.Columns().Item(k);
    // Find answers 0 when the value is not in the list, and the value then stays as it was
    // fetched.
    if (coluna.HasValueList())
      if (const int e = coluna.ValueList().Find(fd->Text())) fd->setText(coluna.ValueList().Item(e).Text);
  } catch (...) {
  }
  m_textoNivel[nivel] = fd->Text();
  QStringList caminho;
  // The path goes from level 1 down to this one, using the texts stored by the outer headers.
  // Under Norte, a blank second level gives Norte\(n/a), which keeps a visible entry for it.
  for (int n = 1; n <= nivel; ++n) caminho << TextoOuNA(m_textoNivel[n]);
  TOC().Add(caminho.join(QLatin1Char('\\')));
  try {
    lbl->setCaption(m_grelha.Columns().Item(k).GroupPrefix() + fd->Text());
  } catch (...) {
  }
  // A repeated header may have shown the note earlier, so the first header of a new group hides it
  // again.
  cont->setVisible(false);
}

// Runs for each row: swaps listed values for their text and picture, then colours the row. A
// column that fails is passed over so that the others still print.
void ar2004Mapas::FormatarLinha() {
  const bool icones = m_icones;
  const double altura = m_linhas->Height();
  for (const ParValor& par : m_camposValores) {
    try {
      const qx::grid::GridColumn& coluna = m_grelha.Columns().Item(par.coluna);
      if (icones) {
        // The icon takes a square as wide as the row is high: a field at 1000 with width 1500 and
        // rows of 300 moves to 1300 with width 1200. The width stops at 0 when the column is
        // narrower than the icon.
        par.campo->setLeft(par.esquerda + altura);
        par.campo->setWidth(qMax(0.0, par.largura - altura));
        par.imagem->setVisible(true);
      } else {
        par.campo->setLeft(par.esquerda);
        par.campo->setWidth(par.largura);
        par.imagem->setVisible(false);
      }
      // The same control serves row after row, so without this a row with no picture would show
      // that of an earlier one.
      par.imagem->setPicture(QImage());
      // A value beyond 16 bits, or without an entry, prints as fetched.
      qint16 valor = 0;
      try {
        valor = qx::vb::CInt(qx::vb::Val(par.campo->Text()));
      } catch (...) {
        continue;
      }
      const int e = coluna.ValueList().Find(int(valor));
      if (!e) continue;
      const qx::grid::GridValueItem& item = coluna.ValueList().Item(e);
      // Picture numbers count from 1; a number outside the grid's images leaves the space blank.
      if (icones && item.Picture >= 1 && item.Picture <= m_grelha.GridImages().Count())
        par.imagem->setPicture(m_grelha.GridImages().Item(item.Picture).ToImage());
      par.campo->setText(item.Text);
    } catch (...) {
    }
  }
  qint16 cor = 0;
  try {
    // A colour code that cannot be read leaves cor at 0, and the row prints in the normal colour.
    cor = qx::vb::CInt(qx::vb::Val(m_corLetra->Text()));
  } catch (...) {
  }
  const OleColor tinta = cor == 1 ? kRed : m_corLetra->ForeColor();
  // Set for ordinary rows as well, as the controls would otherwise stay red after a red row.
  for (Control* c : m_controlosLinha) c->setForeColor(tinta);
}

// ---- text operations

void ar2004Mapas::LimparQuebrasLinha(QString& sql) { QX2004RotinasBase::SQLNumaLinha(sql); }

void ar2004Mapas::ConstruirAlias(const QString& sql) {
  m_alias.clear();
  try {
    // After a failure the aliases read so far remain, and a field without one is ordered by its
    // own name.
    LerAlias(sql, m_alias);
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("Falha ao construir as alias do Comando SQL"), 0);
  }
}

// Collects the aliases of the select list with their expressions, in capitals. From SELECT A, B+C
// AS Total, D AS X FROM T it takes TOTAL with (B+C) and X with (D); A has no alias and is skipped.
void ar2004Mapas::LerAlias(const QString& sql, QList<QPair<QString, QString>>& mapa) {
  QString t = UCase(Trim(sql));
  const qsizetype from = t.indexOf(QStringLiteral(" FROM "));
  if (from < 0) return;
  t = t.left(from);
  if (t.contains(QStringLiteral("SELECT"))) t = t.mid(6);
  qsizetype inicio = 0;  // 0-based
  const qsizetype fim = t.size();
  while (inicio < fim - 1) {
    const qsizetype as = t.indexOf(QStringLiteral(" AS "), inicio);
    if (as < 0) break;
    qsizetype expInicio = inicio;
    int nivel = 0;
    // Goes back from AS to the comma that begins the expression. Commas inside parentheses are
    // passed over by counting the nesting, so in F(A, B) AS X the expression is F(A, B) and not B.
    for (qsizetype i = as - 1; i >= inicio; --i) {
      const QChar c = t.at(i);
      if (c == QLatin1Char(')')) ++nivel;
      else if (c == QLatin1Char('(')) --nivel;
      else if (c == QLatin1Char(',') && nivel == 0) {
        expInicio = i + 1;
        break;
      }
    }
    const qsizetype virgula = t.indexOf(QLatin1Char(','), as + 4);
    const qsizetype aliasFim = virgula < 0 ? fim : virgula;
    const QString alias = Trim(t.mid(as + 4, aliasFim - as - 4));
    QString expressao = Trim(t.mid(expInicio, as - expInicio));
    // The parentheses keep the expression together when it is put into the ORDER BY; one that
    // already starts with a parenthesis is left as it is.
    if (!expressao.startsWith(QLatin1Char('('))) expressao = QLatin1Char('(') + expressao + QLatin1Char(')');
    mapa << qMakePair(alias, expressao);
    if (virgula < 0) break;
    inicio = virgula + 1;
  }
}

bool ar2004Mapas::ObterAlias(const QString& nome, QString& expressao) const {
  // Compared in capitals because LerAlias stored the names that way. If a name occurs twice, the
  // first one counts.
  const QString procurado = UCase(Trim(nome));
  for (const auto& par : m_alias)
    if (par.first == procurado) {
      expressao = par.second;
      return true;
    }
  expressao.clear();
  return false;
}

QString ar2004Mapas::NomeCampoSQL(const QString& qualificador, const QString& campo) const {
  const QString q = Trim(qualificador);
  // A blank or a dash means no qualifier. The field may then be an alias, in which case the
  // expression behind it is used; failing that, the trimmed field name.
  if (q.isEmpty() || q == QLatin1String("-")) {
    QString expressao;
    if (ObterAlias(campo, expressao)) return expressao;
    return Trim(campo);
  }
  if (q.startsWith(QLatin1Char('('))) return q;
  return q + QLatin1Char('.') + campo;
}

void ar2004Mapas::ObterWhere(QString& sql, QString& where) {
  sql = Trim(sql);
  where.clear();
  // Found in a copy in capitals, so the keyword may be written in any case, while the text itself
  // is cut from the original. The 7 added below is the length of the keyword with its two blanks.
  const qsizetype p = UCase(sql).indexOf(QStringLiteral(" WHERE "));
  if (p < 0) return;
  // The condition ends at ORDER BY, without one at HAVING, and without either at the end of the
  // statement.
  qsizetype fim = sql.indexOf(QStringLiteral(" ORDER BY "), p);
  if (fim < 0) fim = sql.indexOf(QStringLiteral(" HAVING "), p);
  if (fim < 0) fim = sql.size();
  where = Trim(sql.mid(p + 7, fim - p - 7));
}

QString ar2004Mapas::SubstituirConstantes(const QString& texto) {
  try {
    const QDateTime agora = qx::vb::Now();
    const QList<QPair<QString, QString>> constantes{
        {QStringLiteral("![A]"), Principal::AnoTrabalho.Ano()},
        {QStringLiteral("![D]"), Principal::DataHoje.toString(QStringLiteral("dd-MM-yyyy"))},
        {QStringLiteral("![S]"), agora.date().toString(QStringLiteral("dd-MM-yyyy"))},
        {QStringLiteral("![H]"), agora.time().toString(QStringLiteral("HH:mm"))},
        {QStringLiteral("![U]"), Principal::UtilizadorActual.CODIGO()},
        {QStringLiteral("![M]"), Trim(Principal::AnoTrabalho.NomeMoeda())},
    };
    QString copia = texto;
    for (const auto& [codigo, valor] : constantes) {
      // Replaces the first occurrence of each code, in capitals or not; a code that does not occur
      // changes nothing.
      const qsizetype p = copia.indexOf(codigo, 0, Qt::CaseInsensitive);
      if (p >= 0) copia = copia.left(p) + valor + copia.mid(p + codigo.size());
    }
    return copia;
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("Falha ao configurar Constantes da Listagem"), 0);
    // After a failure the text is returned with its codes still in it, so the report keeps a
    // title.
    return texto;
  }
}
