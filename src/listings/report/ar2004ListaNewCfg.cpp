// The report template, the members, the preparation run, the events passed on to the owner, the
// print-ID statement and the direct print.
#include "listings/report/ar2004ListaNewCfg.h"

#include <QPrinterInfo>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "listings/model/cls2004ListaProp.h"
#include "listings/report/DonoRelatorioListagem.h"
#include "listings/sql/cls2004ListaFazSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/grid/GridTypes.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using namespace qx::report;
namespace vb = qx::vb;

// Fills the program's current error from a caught one, for the error window.
void ar2004ListaNewCfg::RegistarErro(const std::exception& e) {
  // The known error types carry their own number and description. Anything else has only its
  // what() text and is entered under ErrInvalidCall.
  if (auto* d = dynamic_cast<const qx::db::Error*>(&e)) vb::Err().Set(d->Number, d->Description);
  else if (auto* r = dynamic_cast<const vb::RuntimeError*>(&e)) vb::Err().Set(r->Number, r->Description);
  else if (auto* p = dynamic_cast<const ReportError*>(&e)) vb::Err().Set(p->Number, p->Description);
  else if (auto* g = dynamic_cast<const qx::grid::GridError*>(&e)) vb::Err().Set(g->Number, g->Description);
  else vb::Err().Set(vb::ErrInvalidCall, QString::fromLocal8Bit(e.what()));
}

namespace {

// The text of a column with empty text appended (a null gives "").
QString TextoColuna(qx::db::Recordset& rs, const QString& coluna) { return vb::ToText(rs.Value(coluna)); }

// A plain file name from the data: folder separators become "_" and a name made of dots alone
// counts as empty, so the file always lies in the program folder.
QString NomeFicheiroSimples(const QString& nome) {
  // "a/b\c.pdf" becomes "a_b_c.pdf", while ".." and ". ." come back empty. The separators must be
  // replaced before the dots are tested, because "../.." then holds a "_" and stays as an ordinary
  // name.
  QString s = vb::Trim(nome);
  s.replace(QLatin1Char('/'), QLatin1Char('_'));
  s.replace(QLatin1Char('\\'), QLatin1Char('_'));
  s.remove(QChar(0));
  bool soPontos = true;
  for (QChar c : s)
    if (c != QLatin1Char('.') && c != QLatin1Char(' ')) soPontos = false;
  return soPontos ? QString() : s;
}

} // namespace

// ------------------------------------------------------------------------------- template

Control* ar2004ListaNewCfg::campoOculto(Section* s, const QString& nome, const QString& coluna) {
  // Adds an invisible field bound to a column; an empty column name leaves it unbound. The binding
  // uses the data control's current name, so that name must be set before the first call. The
  // fixed size and CanGrow off keep long data from stretching the section.
  Control* c = s->Controls().Add(QStringLiteral("DDActiveReports.Field"), nome);
  c->setDataField(coluna);
  c->setProperty(QStringLiteral("DataSource"), DataControl().Name());
  c->setVisible(false);
  c->setProperty(QStringLiteral("CanGrow"), false);
  c->setWidth(1000);
  c->setHeight(225);
  return c;
}

ar2004ListaNewCfg::Opcoes ar2004ListaNewCfg::Opcoes::Listagem() { return Opcoes(); }

ar2004ListaNewCfg::Opcoes ar2004ListaNewCfg::Opcoes::Anterior() {
  Opcoes o;
  // Without this the constructor creates no PrintID field and PrepararDados cuts no statement out
  // of the SQL, so ExecutarPrintID has nothing to run.
  o.PrintID = false;
  // PrepararDados then does not open the data itself, which also skips the page breaks per group,
  // the e-mail values and the search for the PrintID column.
  o.DadosPrimeiroRegisto = false;
  o.QuebrasPagina = false;
  o.CodigosBarras = false;
  o.NoGrow = false;
  o.AlturaDetalhe = false;
  o.GruposUltimaPagina = 1;
  o.OperacaoAntesExtenso = true;
  o.FormatoRotuloMinimo = 1;
  o.FalhaDesenhoContinua = true;
  o.DesenhoFixoAnterior = true;
  o.Regras = RegrasListagem::Variante::Anterior;
  return o;
}

ar2004ListaNewCfg::ar2004ListaNewCfg(QObject* parent) : ar2004ListaNewCfg(Opcoes::Listagem(), parent) {}

ar2004ListaNewCfg::ar2004ListaNewCfg(const Opcoes& opcoes, QObject* parent) : QObject(parent), m_opcoes(opcoes) {
  // The rule set goes into the context once, so code that evaluates labels with m_contexto follows
  // the same variant as the options.
  m_contexto.Regras = m_opcoes.Regras;
  // This must come before any campoOculto call, since each hidden field stores this name as its
  // data source.
  DataControl().setName(QStringLiteral("adoRS"));
  m_seccoes[RH] = addSection(SectionType::ReportHeader, QStringLiteral("RH"));
  m_seccoes[PH] = addSection(SectionType::PageHeader, QStringLiteral("PH"));
  std::tie(m_seccoes[GH1], m_seccoes[GF1]) = addGroup(QStringLiteral("GH1"), QStringLiteral("GF1"));
  std::tie(m_seccoes[GH2], m_seccoes[GF2]) = addGroup(QStringLiteral("GH2"), QStringLiteral("GF2"));
  std::tie(m_seccoes[GH3], m_seccoes[GF3]) = addGroup(QStringLiteral("GH3"), QStringLiteral("GF3"));
  m_seccoes[Detail] = addSection(SectionType::Detail, QStringLiteral("Detail"));
  m_seccoes[PF] = addSection(SectionType::PageFooter, QStringLiteral("PF"));
  m_seccoes[RF] = addSection(SectionType::ReportFooter, QStringLiteral("RF"));
  // Until a design gives them their height, the sections print nothing.
  for (Section* s : m_seccoes) s->setHeight(0);

  // Hidden fields: none prints; the design pass and the print-time code read them.
  m_txt = campoOculto(m_seccoes[PH], QStringLiteral("txt"), QString());
  m_pagH = campoOculto(m_seccoes[PH], QStringLiteral("qxPagH"), QString());
  m_tpagH = campoOculto(m_seccoes[PH], QStringLiteral("qxTpagH"), QString());
  m_pagF = campoOculto(m_seccoes[PF], QStringLiteral("qxPagF"), QString());
  m_tpagF = campoOculto(m_seccoes[PF], QStringLiteral("qxTPagF"), QString());
  // The page numbers are the engine's page counters: the page being filled and the page count.
  for (Control* c : {m_pagH, m_pagF}) {
    c->setProperty(QStringLiteral("SummaryType"), SummaryPageCount);
    c->setProperty(QStringLiteral("SummaryRunning"), RunningAll);
  }
  for (Control* c : {m_tpagH, m_tpagF}) {
    c->setProperty(QStringLiteral("SummaryType"), SummaryPageCount);
    c->setProperty(QStringLiteral("SummaryRunning"), RunningNone);
  }
  const char* grupos[] = {"GH1", "GH2", "GH3"};
  const char* rodapes[] = {"GF1", "GF2", "GF3"};
  const char* textosGrupo[] = {"txtGroupUm", "txtGroupDois", "txtGroupTres"};
  for (int g = 0; g < 3; ++g) {
    Section* h = m_seccoes[GH1 + g];
    // Footers are indexed downwards from GF1, the mirror of the headers: g = 1 pairs GH2 with GF2.
    // Changing the order of the section numbers would break this and the handlers at the end of
    // the constructor.
    Section* f = m_seccoes[GF1 - g];
    m_grupoTexto[g] = campoOculto(h, QString::fromLatin1(textosGrupo[g]), QString());
    m_verLinhaGH[g] = campoOculto(h, QStringLiteral("qxVerLinha") + QLatin1String(grupos[g]), QStringLiteral("VerEstaLinha"));
    m_verLinhaGF[g] = campoOculto(f, QStringLiteral("qxVerLinha") + QLatin1String(rodapes[g]), QStringLiteral("VerEstaLinha"));
    for (int k = 0; k < 5; ++k) {
      // The same column feeds a field in each header and footer, so the section name is added to
      // the control name, as in "VerColuna1_GH1". The detail's own fields carry the plain name.
      const QString coluna = QStringLiteral("VerColuna%1").arg(k + 1);
      m_verColunaGH[g][k] = campoOculto(h, coluna + QLatin1Char('_') + QLatin1String(grupos[g]), coluna);
      m_verColunaGF[g][k] = campoOculto(f, coluna + QLatin1Char('_') + QLatin1String(rodapes[g]), coluna);
    }
  }
  Section* d = m_seccoes[Detail];
  m_ctrLinha = campoOculto(d, QStringLiteral("QXCtrLinha"), QStringLiteral("VerEstaLinha"));
  for (int k = 0; k < 3; ++k) m_idCtr[k] = campoOculto(d, QStringLiteral("qxIdCtr%1").arg(k + 1), QStringLiteral("IdCtr%1").arg(k + 1));
  for (int k = 0; k < 2; ++k) m_txtCtr[k] = campoOculto(d, QStringLiteral("qxTxtCtr%1").arg(k + 1), QStringLiteral("TxtCtr%1").arg(k + 1));
  for (int k = 0; k < 5; ++k) m_verColuna[k] = campoOculto(d, QStringLiteral("VerColuna%1").arg(k + 1), QStringLiteral("VerColuna%1").arg(k + 1));
  // The two optional fields exist only when their option is set, so code that reads them has to
  // test the pointer first, as NotarPrintID does.
  if (m_opcoes.AlturaDetalhe) m_alturaDet = campoOculto(d, QStringLiteral("AlturaDET"), QStringLiteral("AlturaDetalhes"));
  if (m_opcoes.PrintID) m_txtPrintID = campoOculto(d, QStringLiteral("TxtPrintID"), QStringLiteral("PrintID"));
  // The four barcode controls stay hidden until the design gives them out.
  if (m_opcoes.CodigosBarras) {
    for (int k = 0; k < 4; ++k) {
      m_codBarra[k] = d->Controls().Add(QStringLiteral("Barcode"), QStringLiteral("CodBarra%1").arg(k + 1));
      m_codBarra[k]->setVisible(false);
    }
  }
  m_verLinhaPF = campoOculto(m_seccoes[PF], QStringLiteral("qxVerLinhaPF"), QStringLiteral("VerEstaLinha"));
  if (m_opcoes.DesenhoFixoAnterior) {
    // Groups of the fixed design, which a hidden group header keeps; neither control prints.
    m_seccoes[GH1]->setProperty(QStringLiteral("DataField"), QStringLiteral("CtrIdDocumento"));
    m_seccoes[GH2]->setProperty(QStringLiteral("DataField"), QStringLiteral("NumViaDoc"));
    m_seccoes[PH]->Controls().Add(QStringLiteral("DDActiveReports.Line"), QStringLiteral("Line1"))->setVisible(false);
    Control* erros = m_seccoes[PF]->Controls().Add(QStringLiteral("DDActiveReports.Label"), QStringLiteral("lblErrPF"));
    erros->setCaption(QStringLiteral("&LISTAGEM COM ERROS"));
    erros->setVisible(false);
  }

  // Events.
  DataInitialize = [this] { PrepararDados(); };
  // Runs at the start of every layout pass and clears what one pass gathers. Without this a second
  // pass would add each printed record again and its statement would run twice. What the owner
  // answered, and the errors already passed on, must survive into the second pass and are cleared
  // only in the first.
  ReportStart = [this] {
    m_registosPrintID.clear();
    m_variaveis = RegrasListagem::VariaveisSQL();
    m_controloLinha = 0;
    m_flagsDetalhe = {};
    m_indiceFetch = 0;
    if (LayoutPass() <= 1) {
      m_fimDadosDono.clear();
      m_errosPassagem.clear();
      emit OnBeginReport();
    }
  };
  // The test lets the owner hear of the end once, whether the report takes one pass or two.
  ReportEnd = [this] {
    if (PassagemFinal()) emit OnEndReport();
  };
  NoData = [this] {
    if (LayoutPass() <= 1) emit OnNoData();
  };
  FetchData = [this](bool& fim) {
    // The owner sees each record once; what it answered in the first pass holds in the second.
    if (LayoutPass() <= 1) {
      emit OnFetchData(fim);
      m_fimDadosDono.append(fim);
    } else if (m_indiceFetch < m_fimDadosDono.size()) {
      // A fetch beyond the recorded answers leaves the engine's own flag as it came. The index
      // moves in both passes, so answer k belongs to fetch k.
      fim = m_fimDadosDono.at(m_indiceFetch);
    }
    ++m_indiceFetch;
  };
  Error = [this](long, const QString& descricao) {
    // The second pass meets the same faults again, so a description already passed on is dropped;
    // one that first appears in the second pass still reaches the owner. Within the first pass
    // repeats are not filtered.
    if (LayoutPass() >= 2 && m_errosPassagem.contains(descricao)) return;
    m_errosPassagem << descricao;
    emit OnError(descricao);
  };
  PrintProgress = [this](int pagina) { ExecutarPrintID(pagina); };
  // The detail has a handler of its own; the other sections share one, which gets its section
  // number by value because the loop variable is gone when the event fires.
  for (int s = 0; s < NumeroSeccoes; ++s)
    if (s != Detail) m_seccoes[s]->Format = [this, s] { ProcessarSeccao(s); };
  m_seccoes[Detail]->Format = [this] { FormatarDetalhe(); };
  m_seccoes[Detail]->AfterPrint = [this] { NotarPrintID(); };
  m_seccoes[PH]->BeforePrint = [this] { VisibilidadePagina(false); };
  m_seccoes[PF]->BeforePrint = [this] { VisibilidadePagina(true); };
  // Group n finds its header by counting up from GH1 and its footer by counting down from GF1, so
  // n = 3 is GH3 and GF3.
  for (int n = 1; n <= 3; ++n) {
    m_seccoes[GH1 + n - 1]->BeforePrint = [this, n] { VisibilidadeGrupo(n, false); };
    m_seccoes[GF1 - n + 1]->BeforePrint = [this, n] { VisibilidadeGrupo(n, true); };
  }
}

ar2004ListaNewCfg::~ar2004ListaNewCfg() = default;

Section* ar2004ListaNewCfg::SeccaoNumero(int n) const {
  if (n < 0 || n >= NumeroSeccoes) vb::Raise(vb::ErrSubscript);
  return m_seccoes[size_t(n)];
}

// Relays the processor's progress signals to this report's own. The old connections are dropped
// first, otherwise a replaced processor would go on driving the owner's progress bar. The report
// keeps only a plain pointer, so the processor must outlive its use here; null is accepted, but
// PrepararDados then fails with error 91.
void ar2004ListaNewCfg::setFazCmdSQL(cls2004ListaFazSQL* p) {
  for (const auto& c : m_ligacoesFazSQL) disconnect(c);
  m_ligacoesFazSQL.clear();
  m_fazCmdSQL = p;
  if (!p) return;
  m_ligacoesFazSQL << connect(p, &cls2004ListaFazSQL::OnOpenBarra, this, [this](qint32 maximo) {
    emit OnOpenBarra(maximo);
  });
  m_ligacoesFazSQL << connect(p, &cls2004ListaFazSQL::OnGoBarra, this, [this](qint32 passo) { emit OnGoBarra(passo); });
  m_ligacoesFazSQL << connect(p, &cls2004ListaFazSQL::OnCloseBarra, this, [this] { emit OnCloseBarra(); });
}

// After a first pass of one page or none this is already true, so ReportEnd does not wait for a
// second pass.
bool ar2004ListaNewCfg::PassagemFinal() const {
  // The engine lays the report out a second time, knowing the page count, when the first pass
  // made more than one page (this report always has section handlers).
  return LayoutPass() >= 2 || Pages().Count() <= 1;
}

// ------------------------------------------------------------------------------- preparation run

void ar2004ListaNewCfg::PrepararDados() {
  qx::db::Recordset* rs = nullptr;
  bool temRegisto = false;
  try {
    // The work is done on a copy, so a later run starts again from the SQL as it was set.
    m_sqlTrabalho = m_sqlSource;
    m_sqlPrint.clear();
    if (m_opcoes.PrintID) {
      const qint64 p = vb::InStr(m_sqlTrabalho, QStringLiteral("<#PID#>"));
      const qint64 q = vb::InStr(m_sqlTrabalho, QStringLiteral("<#/PID#>"));
      // A closing tag before the opening one gives a negative length, which fails the run.
      if (p > 0 && q > 0) m_sqlPrint = vb::Trim(vb::Mid(m_sqlTrabalho, p + 7, q - p - 7));
    }

    if (!m_fazCmdSQL) vb::Raise(91, QStringLiteral("A listagem não tem processador de SQL."));
    // Use mode and sequence are set before ProcessarComandos runs further down, so the commands
    // start from a fresh sequence.
    m_fazCmdSQL->setUso(m_tipoUso != 0);
    m_fazCmdSQL->InicializaSequencia();

    PrepararListagem();

    // This is the program-wide setting, so the raised value stays in force after this report.
    if (Principal::TempoListagens <= 30) Principal::TempoListagens = 45;
    // The message does not end the run; preparation goes on without a connection.
    if (!m_connAdo)
      QX2004RotinasBase::MostrarMensagem(QStringLiteral("LIGAÇÃO Á BASE DADE DADOS ESTÁ FECHADA"),
                                         QX2004RotinasBase::TituloEmpresa, 1, 0, nullptr, -1, -1);
    DataControl().setConnection(m_connAdo.get());

    // Without a connection the commands meet a closed one and fail as commands do.
    qx::db::Connection semLigacao;
    // The commands run before the data is opened, so the query can rely on what they did. Errors
    // do not stop the run: they only put a warning label on the report. The query itself is then
    // the text RetiraComandosSQL returns.
    m_fazCmdSQL->ProcessarComandos(m_sqlTrabalho, m_connAdo ? *m_connAdo : semLigacao);
    if (m_fazCmdSQL->Erros()) MostrarErroPreparacao();
    DataControl().setSource(m_fazCmdSQL->RetiraComandosSQL(m_sqlTrabalho));

    const cls2004UserGab& u = Principal::UtilizadorActual;
    // A margin of 0 means that none was given, and the current user's own margin is taken instead.
    PageSettings().BottomMargin = m_margemInferior != 0 ? m_margemInferior : u.BottomMargin();
    PageSettings().LeftMargin = m_margemEsquerda != 0 ? m_margemEsquerda : u.LeftMargin();
    PageSettings().TopMargin = m_margemTopo != 0 ? m_margemTopo : u.TopMargin();
    // The two sides number the orientation differently: 1 here becomes 2 for the printer, and any
    // other value becomes 1.
    Printer().setOrientation(m_orientacao == 1 ? 2 : 1);

    // The data's record set, read here for its first record and then by the layout.
    if (m_connAdo && m_opcoes.DadosPrimeiroRegisto) rs = DataControl().Open();
    // An open record set that is at both its beginning and its end is empty. The reads below need
    // a current record, so they depend on this flag.
    temRegisto = rs && rs->State() == qx::db::adStateOpen && !(rs->Eof() && rs->Bof());
    if (temRegisto) {
      for (int n = 1; n <= 3; ++n) SaltoPaginaGrupo(*rs, n);
      LerDadosEmail(*rs);
    }
    m_registosPrintID.clear();
    PageSettings().RightMargin = 0;
    // Cleared before the probe below, which sets it only when the column can be read.
    m_temPrintID = false;
  } catch (const std::exception& e) {
    // The failure is shown, not thrown, so the engine sees this handler return normally. The
    // PrintID probe is skipped.
    RegistarErro(e);
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO INICIAR O RELATÓRIO."), 0);
    return;
  }
  // Only whether the column is there counts, not its value.
  try {
    if (temRegisto) {
      // Reading a missing column throws, which leaves m_temPrintID false; then NotarPrintID
      // records nothing and ExecutarPrintID runs nothing.
      rs->Fields(QStringLiteral("PrintID")).Value();
      m_temPrintID = true;
    }
  } catch (...) {
  }
}

// Looks for the optional column "SPGR1", "SPGR2" or "SPGR3" in the first record and sets the break
// on that group's header. A missing column is swallowed, and any number other than 1 leaves the
// section as it was.
void ar2004ListaNewCfg::SaltoPaginaGrupo(qx::db::Recordset& rs, int n) {
  try {
    // Read as the system writes numbers, so 1,5 is not 1.
    const QString valor = TextoColuna(rs, QStringLiteral("SPGR") + QString::number(n));
    if (RegrasListagem::NumeroTexto(valor) == vb::Currency(1)) SeccaoNumero(GH1 + n - 1)->setProperty(QStringLiteral("NewPage"), BreakAfter);
  } catch (...) {
  }
}

// The columns are optional but read in sequence inside one try, so the first missing one ends the
// reading and keeps what was already handed over. Without "EmailAssunto", for example, the
// recipient and file are set but subject and notes are not. Reordering the reads changes which
// values survive.
void ar2004ListaNewCfg::LerDadosEmail(qx::db::Recordset& rs) {
  if (!MyDono) return;
  try {
    const QString destino = vb::Trim(TextoColuna(rs, QStringLiteral("EmailDestino")));
    MyDono->setMailAdress(destino);
    const QString ficheiro = NomeFicheiroSimples(TextoColuna(rs, QStringLiteral("FicheiroDestino")));
    MyDono->setFicheiro(qx::desktop::ProgramFolder() + QLatin1Char('/') + ficheiro);
    // The mail flags are only ever switched on here; an empty recipient or subject leaves the
    // window's current setting alone.
    if (!destino.isEmpty()) MyDono->setUsoMail(true);
    const QString assunto = vb::Trim(TextoColuna(rs, QStringLiteral("EmailAssunto")));
    MyDono->setMailAssunto(assunto);
    MyDono->setMailNotas(vb::Trim(TextoColuna(rs, QStringLiteral("EmailNotas"))));
    if (!assunto.isEmpty()) MyDono->setMailPersonaliza(true);
  } catch (...) {
  }
}

void ar2004ListaNewCfg::MostrarErroPreparacao() {
  try {
    // The warning goes to the page header when that is visible, and otherwise to the detail so
    // that it has a section to print in. A failure while building the label is swallowed, since
    // preparation should continue without it.
    Section* s = m_seccoes[PH]->Visible() ? m_seccoes[PH] : m_seccoes[Detail];
    Control* c = s->Controls().Add(QStringLiteral("DDActiveReports.Label"), QStringLiteral("LblErro"));
    c->setCaption(QStringLiteral("LISTAGEM COM ERRO(S) NA PREPARAÇÃO..."));
    c->setProperty(QStringLiteral("BackColor"), qint64(kSysWindowBackground));
    c->setForeColor(kRed);
    Font f = c->font();
    f.Bold = true;
    f.Size = 14;
    c->setFont(f);
    c->setProperty(QStringLiteral("AutoSize"), true);
    c->setLeft(0);
    c->setTop(0);
    c->setVisible(true);
    c->setProperty(QStringLiteral("BackStyle"), 1);
    c->setWidth(7000);
  } catch (...) {
  }
}

// Tries the data control's current value first and then the open record set. When neither can
// supply the column the result is empty text, so the caller cannot tell a missing column from an
// empty one.
QVariant ar2004ListaNewCfg::CampoMapa(const QString& sCampo) const {
  try {
    return DataControl().Value(sCampo);
  } catch (...) {
  }
  try {
    if (qx::db::Recordset* rs = DataControl().Recordset()) return rs->Value(sCampo);
  } catch (...) {
  }
  return QString();
}

// ------------------------------------------------------------------------------- print-ID statement

void ar2004ListaNewCfg::NotarPrintID() {
  if (!m_temPrintID || !m_txtPrintID) return;
  // Pages().Count() is taken as the number of pages before the one being filled: a record noted
  // with 2 belongs to page 3, which is why ExecutarPrintID adds 1. A text that is no number is
  // stored as 0 and skipped there.
  m_registosPrintID.append(RegistoPrintID{qint32(Pages().Count()), RegrasListagem::InteiroTexto(TextoDe(m_txtPrintID))});
}

// Called as each page is printed, and runs the tagged statement once for every record noted on
// that page. Entries stay in the list until the next start or preparation, so another call for the
// same page runs them again.
void ar2004ListaNewCfg::ExecutarPrintID(int pagina) {
  if (vb::Trim(m_sqlPrint).isEmpty() || !m_temPrintID) return;
  for (const RegistoPrintID& r : std::as_const(m_registosPrintID)) {
    if (r.Paginas + 1 != pagina || r.PrintID <= 0) continue;
    // A fresh copy for each record keeps the markers in m_sqlPrint for the next one. It stands
    // outside the try so that the error window can show the statement that failed.
    QString instrucao = m_sqlPrint;
    try {
      // The marker is accepted in both cases and replaced by a whole number: with PrintID 42,
      // "Id=![i]" becomes "Id=42".
      instrucao.replace(QStringLiteral("![i]"), QString::number(r.PrintID));
      instrucao.replace(QStringLiteral("![I]"), QString::number(r.PrintID));
      if (!m_connAdo) vb::Raise(3704, QStringLiteral("A ligação à base de dados está fechada."));
      m_connAdo->Execute(instrucao);
    } catch (const std::exception& e) {
      // The first failure of a page ends that page's statements.
      RegistarErro(e);
      QX2004RotinasBase::MostrarErro(instrucao, 0);
      // Leaves the rest of this page's records without their statement; later pages still run
      // theirs.
      return;
    }
  }
}

// ------------------------------------------------------------------------------- direct print

void ar2004ListaNewCfg::ImprimirDirecto(const cls2004ListaVer::PedidoImpressao& pedido,
                                        const std::function<void(ar2004ListaNewCfg&)>& antes) {
  // Builds a report with the current listing options, not the earlier ones. The grid, properties
  // and SQL processor arrive as plain pointers and must stay alive until PrintReport has returned.
  auto relatorio = std::make_shared<ar2004ListaNewCfg>();
  if (!Principal::ImpressoraFixa) {
    relatorio->Printer().setDeviceName(pedido.Impressora);
    // The name is read back from the printer object, so a blank request falls to the system's
    // default printer. With ImpressoraFixa set, the report's printer is left untouched.
    if (relatorio->Printer().DeviceName().trimmed().isEmpty())
      relatorio->Printer().setDeviceName(QPrinterInfo::defaultPrinterName());
  }
  relatorio->setConnAdo(pedido.ConnAdo);
  relatorio->setGridCFG(pedido.GridCFG);
  relatorio->setPropriedades(pedido.Propriedades);
  relatorio->setSQLSource(pedido.SQLSource);
  relatorio->setTituloMapa(pedido.TituloMapa);
  relatorio->setParametros(pedido.Parametros);
  relatorio->setFazCmdSQL(pedido.FazCmdSQL);
  relatorio->setTipoUso(pedido.TipoUso);
  relatorio->setDocumentName(pedido.TituloMapa);
  // The hook comes after the request's values and before printing, so it can override any of them.
  if (antes) antes(*relatorio);
  QString falha;
  // The handler writes into a local variable, which works because the report does not outlive this
  // function. Each error replaces the one before, so the last one is reported.
  connect(relatorio.get(), &ar2004ListaNewCfg::OnError, relatorio.get(), [&falha](const QString& d) { falha = d; });
  // Only a false result raises. An error signalled during a print that still returns true is not
  // passed on.
  if (!relatorio->PrintReport(false))
    vb::Raise(vb::ErrInvalidCall, falha.isEmpty() ? QStringLiteral("A listagem não foi impressa.") : falha);
}

void ar2004ListaNewCfg::RegistarImpressaoDirecta(std::function<void(ar2004ListaNewCfg&)> antes) {
  // The hook is moved into the registered function and lives as long as the registration; an empty
  // one is allowed. This has to run before the model is asked for a direct print.
  cls2004ListaVer::RegistarImpressaoDirecta(
      [antes = std::move(antes)](const cls2004ListaVer::PedidoImpressao& p) { ImprimirDirecto(p, antes); });
}
