#include "listings/run/GrelhaResultado.h"

#include <QApplication>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "gridviews/ar2004Mapas.h"
#include "gridviews/cls2004ViewGrelha.h"
#include "listings/run/ComandoGrelha.h"
#include "listings/run/ErrosExecucao.h"
#include "listings/run/EtiquetasJanela.h"
#include "listings/sql/cls06Regra.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/GridControl.h"
#include "platform/grid/GridRender.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using namespace qx::vb;
namespace grid = qx::grid;

namespace {

const QString kTituloRegras = QStringLiteral("Execução de Regras");

// The busy pointer while it lives.
struct Ocupado {
  Ocupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Ocupado() { QApplication::restoreOverrideCursor(); }
};

// How a column is edited, by the first seven characters of its data field.
enum class Edicao { Nenhuma, Texto, Caixa, Data };
Edicao EdicaoDe(const QString& campo) {
  const QString prefixo = UCase(Left(campo, 7));
  if (prefixo == QLatin1String("EDT_TX_")) return Edicao::Texto;
  if (prefixo == QLatin1String("EDT_CK_")) return Edicao::Caixa;
  if (prefixo == QLatin1String("EDT_DT_")) return Edicao::Data;
  return Edicao::Nenhuma;
}

} // namespace

GrelhaResultado::GrelhaResultado(grid::GridControl* grelha, QObject* parent) : QObject(parent), m_grelha(grelha) {
  // Editing stays off until a set-up switches it on; rows are never added or deleted.
  grelha->Layout().setAllowEdit(false);
  grelha->Layout().setAllowAddNew(false);
  grelha->Layout().setAllowDelete(false);
  connect(grelha, &grid::GridControl::columnHeaderClicked, this, &GrelhaResultado::CliqueCabecalho);
  connect(grelha, &grid::GridControl::groupHeaderClicked, this, &GrelhaResultado::CliqueGrupo);
  connect(grelha, &grid::GridControl::groupChanging, this, &GrelhaResultado::MudancaGrupos);
  connect(grelha, &grid::GridControl::pagePrinted, this, &GrelhaResultado::PaginaImpressa);
  connect(grelha, &grid::GridControl::keyDown, this, &GrelhaResultado::Tecla);
  connect(grelha, &grid::GridControl::cellEditEnded, this, &GrelhaResultado::FimEdicao);
  // A write the record set refuses: the grid's message in the program's message box.
  connect(grelha, &grid::GridControl::dataError, this, [](long, const QString& descricao) {
    QX2004RotinasBase::MostrarMensagem(descricao, QX2004RotinasBase::TituloEmpresa, 2);
  });
}

GrelhaResultado::~GrelhaResultado() { Libertar(); }

void GrelhaResultado::Libertar() {
  if (m_grelha && m_rs) m_grelha->setRecordset(nullptr);
  m_rs.reset();
}

// ------------------------------------------------------------------------------- the statement

void GrelhaResultado::LimparComandoSQL(QString& sql) { ComandoGrelha::LimparComandoSQL(sql); }

void GrelhaResultado::ConstruirAlias(const QString& sql) {
  MapaAlias.clear();
  try {
    ar2004Mapas::LerAlias(sql, MapaAlias);
  } catch (const std::exception& e) {
    ErrosExecucao::Registar(e);
    QX2004RotinasBase::MostrarErro(QStringLiteral("Falha ao construir as alias do Comando SQL"), 0);
  }
}

QString GrelhaResultado::ExpressaoAlias(const QString& nome) const {
  const QString procurado = UCase(Trim(nome));
  for (const auto& [alias, expressao] : MapaAlias)
    if (alias == procurado) return expressao;
  return {};
}

QString GrelhaResultado::SQLAberto() const { return m_rs ? m_rs->Source() : QString(); }

// ------------------------------------------------------------------------------- the set-up

bool GrelhaResultado::InicializaGrelha(bool bInicial) {
  const Ocupado ocupado;
  QString sql;
  try {
    if (!Vista) Raise(ErrInvalidCall, QStringLiteral("A listagem ainda não foi executada."));
    const QString filtro = Trim(Vista->SQLFiltro());
    const QString layoutAntes = m_grelha->LayoutString();
    // The period, and the view's filter with it.
    ComandoGrelha::Condicoes condicoes;
    condicoes.Filtro = filtro;
    if (Etiquetas && Etiquetas->FiltroData) {
      condicoes.Periodo = true;
      condicoes.CampoData = Etiquetas->CampoData;
      condicoes.Inicio = Etiquetas->DataInicio;
      condicoes.Fim = Etiquetas->DataFim;
    }
    sql = ComandoGrelha::JuntarCondicoes(SQLExecutar, condicoes, MapaAlias);

    // A new record set, bound once it is open; until then the grid keeps what it shows.
    auto rs = std::make_unique<qx::db::Recordset>();
    if (!AdoCn) Raise(ErrInvalidCall, QStringLiteral("A janela não tem ligação à base de dados."));
    rs->Open(sql, *AdoCn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    m_grelha->setRecordset(rs.get());
    std::swap(m_rs, rs);
    rs.reset();
    const bool editar = Etiquetas != nullptr;
    m_grelha->Layout().setAllowEdit(editar);

    // Read through a derived table, a column is named outside the statement by its own name: so the
    // filters a view builds and the grid report's ORDER BY name it.
    const bool derivada = ComandoGrelha::TabelaDerivada(SQLExecutar);
    grid::GridColumns& colunas = m_grelha->Columns();
    const int n = colunas.Count();
    for (int i = 1; i <= n; ++i) {
      grid::GridColumn& c = colunas.Item(i);
      c.setDefaultValue(derivada ? ComandoGrelha::ColunaExterior(c.DataField()) : ExpressaoAlias(c.DataField()));
      switch (editar ? EdicaoDe(c.DataField()) : Edicao::Nenhuma) {
        case Edicao::Texto:
          c.setColumnType(grid::ColumnTypeText);
          c.setEditType(grid::EditTypeTextBox);
          break;
        case Edicao::Caixa:
          c.setColumnType(grid::ColumnTypeCheckBox);
          c.setEditType(grid::EditTypeCheckBox);
          break;
        case Edicao::Data:
          c.setColumnType(grid::ColumnTypeText);
          c.setEditType(grid::EditTypeCalendar);
          break;
        case Edicao::Nenhuma:
          c.setEditType(grid::EditTypeNone);
          break;
      }
    }

    if (Vista->Activa()) {
      if (!bInicial) Vista->setStringLayout(layoutAntes);
      Vista->ConfiguraGrelha();
    } else {
      VistaPadrao();
    }
  } catch (const std::exception& e) {
    ErrosExecucao::Registar(e);
    QX2004RotinasBase::MostrarErro(QStringLiteral("Comando SQL inválido.") + QChar(13) + sql, 0);
    return false;
  }
  EsconderColunas();
  return true;
}

void GrelhaResultado::VistaPadrao() {
  grid::GridLayout& l = m_grelha->Layout();
  grid::GridPrinterProperties& pp = l.PrinterProperties();
  pp.setHeaderString(3, Referente);
  pp.setHeaderString(1, QChar(13) + Titulo);
  pp.setRepeatHeaders(true);
  pp.setFitColumns(true);
  l.setView(grid::ViewTable);
  l.setGridLines(grid::GridLinesBoth);
  l.setTotalRow(grid::TotalRowHidden);
  l.setFrozenColumns(2);
  l.Groups().Clear();
  l.SortKeys().Clear();
  Vista->setStringLayout(m_grelha->LayoutString());
}

void GrelhaResultado::EsconderColunas() {
  if (!Etiquetas) return;
  for (const QString& chave : Etiquetas->ColunasOFF) {
    try {
      grid::GridColumn& c = m_grelha->Columns().Item(Trim(chave));
      c.setCaption(QString());
      c.setVisible(false);
      c.setWidth(0);
    } catch (...) {
      // a key that names no column is passed over
    }
  }
}

QVariant GrelhaResultado::ValorColuna(const QString& chave) {
  try {
    return m_grelha->Value(chave);
  } catch (...) {
    return QString();
  }
}

// ------------------------------------------------------------------------------- the grid's events

void GrelhaResultado::CliqueCabecalho(int coluna) {
  const Ocupado ocupado;
  m_grelha->SortByHeaderClick(coluna);
}

void GrelhaResultado::CliqueGrupo(int posicao) {
  grid::GridGroups& grupos = m_grelha->Groups();
  if (posicao < 1 || posicao > grupos.Count()) return;
  grid::GridGroup& g = grupos.Item(posicao);
  g.setSortOrder(g.SortOrder() == grid::SortAscending ? grid::SortDescending : grid::SortAscending);
}

void GrelhaResultado::MudancaGrupos(int coluna, int accao) {
  if (coluna < 1 || coluna > m_grelha->Columns().Count() || (accao != 0 && accao != 1)) return;
  // A column grouped by is hidden while it is a group.
  m_grelha->Columns().Item(coluna).setVisible(accao == 1);
}

void GrelhaResultado::PaginaImpressa(int pagina, int paginas) {
  m_grelha->PrinterProperties().setFooterString(3, QStringLiteral("Pag. %1/%2").arg(pagina).arg(paginas));
}

void GrelhaResultado::Tecla(int& tecla, Qt::KeyboardModifiers) {
  if (tecla != Qt::Key_Escape) return;
  tecla = 0;
  // A refused edit still pending is cancelled; otherwise Esc closes the window.
  if (m_grelha->HasChanges()) m_grelha->CancelUpdate();
  else emit Fechar();
}

// ------------------------------------------------------------------------------- edits and rules

void GrelhaResultado::FimEdicao(int coluna) {
  if (!Etiquetas || !m_rs) return;
  grid::GridColumn& c = m_grelha->Columns().Item(coluna);
  const QVariant valor = m_grelha->Value(coluna);
  switch (EdicaoDe(c.DataField())) {
    case Edicao::Caixa:
      // The runtime's True or False: the record set stores 1/0 in a bit column, -1/0 in a number.
      m_grelha->setValue(coluna, grid::CheckedValue(valor));
      break;
    case Edicao::Data: {
      // A text column keeps a date the way the system stores dates.
      const int campo = m_rs->FieldIndex(c.DataField());
      if (campo >= 0 && qx::db::isTextType(m_rs->Columns().at(campo).type) && valor.typeId() == QMetaType::QDate)
        m_grelha->setValue(coluna, valor.toDate().toString(QStringLiteral("yyyy-MM-dd")));
      break;
    }
    default:
      break;
  }
  // The row is written at once; a refused write keeps the typed value, and no rule runs on it.
  if (!m_grelha->Update()) return;
  if (Regras && Regras->Activa()) ExecutarRegras();
}

void GrelhaResultado::ExecutarRegras() {
  bool aberta = false;
  try {
    const qint32 id = CLng(Val(ToText(ValorColuna(Etiquetas->RegraCampoId))));
    const QString texto = Trim(ToText(ValorColuna(Etiquetas->RegraCampoTexto)));
    AdoCn->BeginTrans();
    aberta = true;
    Regras->PrepararValidacao();
    if (Regras->ValidarRegras(5, id, texto, Principal::UtilizadorActual.CODIGO())) {
      AdoCn->CommitTrans();
      return;
    }
    if (Regras->OcorreuErro()) {
      aberta = false;
      AdoCn->RollbackTrans();
      QX2004RotinasBase::MostrarMensagem(Regras->Mensagem(), kTituloRegras, 4, 0, nullptr, -1, -1);
      return;
    }
    aberta = false;
    AdoCn->CommitTrans();
    for (qint16 i = 1; i <= Regras->NumeroMsg(); ++i)
      QX2004RotinasBase::MostrarMensagem(Regras->MsgErro(i), Regras->MsgTitulo(i), 1, 0, nullptr, -1, -1);
  } catch (const std::exception& e) {
    // What the rules wrote is undone; the edited row was written before and stays.
    if (aberta) {
      try {
        AdoCn->RollbackTrans();
      } catch (...) {
      }
    }
    ErrosExecucao::Registar(e);
    QX2004RotinasBase::MostrarMensagem(Err().Description, kTituloRegras, 4, 0, nullptr, -1, -1);
  }
}
