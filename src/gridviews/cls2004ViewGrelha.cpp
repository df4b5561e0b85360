/*
 * Finds a grid's saved views in the layout table, holds the chosen one as layout text, and turns
 * that text into live grid settings or a WHERE condition. OpenLayoutForm, SetLayout and
 * ActivarVista read the text from the database, while setStringLayout takes it directly; none of
 * them changes the live grid's columns until ConfiguraGrelha is called. The active flag they leave
 * behind decides whether SetLayout and the filter do anything. ConfiguraGrelha and
 * ConstruirFiltroSQL both parse the text into the shared carrier layout, so each call replaces
 * what the carrier held.
 */
#include "gridviews/cls2004ViewGrelha.h"

#include <QObject>
#include <functional>
#include <memory>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "gridviews/ConvencoesGrelha.h"
#include "gridviews/FiltroColuna.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/DataCombo.h"
#include "platform/desktop/Printers.h"
#include "platform/grid/Carrier.h"
#include "platform/grid/GridControl.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using qx::vb::Trim;

namespace {

// Already in SQL quotes, so it is joined to the statements as it stands. Views stored under this
// user code are offered to every user beside their own.
const QString kSistema = QStringLiteral("'KWRV'");

// A step that fails on its own, leaving the next one to run.
void passo(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
  }
}

// A null layout field gives an empty text; otherwise the field's bytes are decoded as UTF-16
// little-endian.
QString textoLayout(qx::db::Recordset& rs) {
  const QVariant v = rs.Value(QStringLiteral("TxtLayout"));
  if (!v.isValid() || v.isNull()) return {};
  return qx::grid::LayoutFromUtf16LE(v.toByteArray());
}

// A missing connection raises an error here, which the callers' catch blocks turn into their own
// message. The recordset is shared because a combo may go on using it after the caller returns.
std::shared_ptr<qx::db::Recordset> abrir(const QString& sql, qx::db::Connection* cn) {
  if (!cn) qx::vb::Raise(qx::vb::ErrInvalidCall, QStringLiteral("A grelha não tem ligação à base de dados."));
  auto rs = std::make_shared<qx::db::Recordset>();
  rs->Open(sql, *cn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
  return rs;
}

} // namespace

cls2004ViewGrelha::cls2004ViewGrelha() = default;

// Forgets the user too, so that the next OpenLayoutForm takes the current one again.
void cls2004ViewGrelha::setIdForm(qint32 id) {
  m_idForm = id;
  m_localUser.clear();
}

// Makes the view active without a database read; the current layout id stays as it was.
void cls2004ViewGrelha::setStringLayout(const QString& layout) {
  m_stringLayout = layout;
  if (m_confImp) ConfiguraPagina();
  m_activa = true;
}

// Qualifies the table with the database named in the owner's BaseDados property. With no owner, or
// a property that is absent or not convertible to text, the plain table name is used and the
// connection's own database applies.
QString cls2004ViewGrelha::NomeTabelaLayout(const QObject* dono) {
  const QString tabela = QStringLiteral("Layout");
  if (!dono) return tabela;
  const QVariant base = dono->property("BaseDados");
  if (!base.isValid() || !base.canConvert<QString>()) return tabela;
  return QX2004RotinasBase::TabelaNaBaseDados(base.toString(), tabela);
}

// Loads the views of this form and use that belong to the user or the system, and makes the first
// row current. The sort puts the highest PrivLayout first and, among equals, the lowest IdLayout:
// rows (0, 3), (1, 9) and (1, 7) select layout 7. Returns false when there is no row or when a
// step fails.
bool cls2004ViewGrelha::OpenLayoutForm() {
  try {
    if (Trim(m_localUser).isEmpty()) m_localUser = Principal::UtilizadorActual.CODIGO();
    const QString sql = QStringLiteral("SELECT * ") + QStringLiteral(" FROM ") + NomeTabelaLayout(m_dono) +
                        QStringLiteral(" ") + QStringLiteral(" WHERE IdForm = ") + QString::number(m_idForm) +
                        QStringLiteral(" AND UsoLayout = ") + QString::number(m_uso) +
                        QStringLiteral(" AND ( CodUsr = ") + kSistema + QStringLiteral(" ") +
                        QStringLiteral(" OR CodUSR = ") + QX2004RotinasBase::FormatarTextoSQL(Trim(m_localUser)) +
                        QStringLiteral(" ) ") + QStringLiteral(" ORDER BY PrivLayout DESC, IdLayout");
    auto rs = abrir(sql, m_adoCn);
    if (rs->Eof()) {
      if (m_combo) m_combo->setEnabled(false);
      m_activa = false;
      return false;
    }
    m_activa = true;
    m_idLayout = qx::vb::CLng(qx::vb::ToDouble(rs->Value(QStringLiteral("IdLayout"))));
    m_stringLayout = textoLayout(*rs);
    if (m_confImp) ConfiguraPagina();
    if (m_combo) {
      // The combo lists the same recordset that was just read, which is why it isn't closed here
      // as it is in SetLayout.
      m_combo->setRowSource(rs);
      m_combo->setListField(QStringLiteral("Desclayout"));
      m_combo->setBoundColumn(QStringLiteral("IdLayout"));
      m_combo->setBoundText(QString::number(m_idLayout));
      m_combo->setEnabled(true);
    }
    return true;
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO CARREGAR CONFIGURAÇÃO DE VISTA"), 0);
    return false;
  }
}

// Switches to another view by its id, and only while a view is active. An id without a row makes
// the object inactive, so later calls return false until OpenLayoutForm, ActivarVista or
// setStringLayout activates it again.
bool cls2004ViewGrelha::SetLayout(const QVariant& idLayout) {
  if (!m_activa) return false;
  // Remembers that the layout text was already replaced, so that an error after that point, such
  // as in closing the recordset, still counts as a successful change.
  bool lido = false;
  try {
    m_idLayout = qx::vb::CLng(qx::vb::ToDouble(idLayout));
    const QString sql = QStringLiteral("SELECT * ") + QStringLiteral(" FROM ") + NomeTabelaLayout(m_dono) +
                        QStringLiteral(" ") + QStringLiteral(" WHERE IdLayout = ") + QString::number(m_idLayout);
    auto rs = abrir(sql, m_adoCn);
    bool resultado = false;
    if (!rs->Eof()) {
      m_stringLayout = textoLayout(*rs);
      lido = true;
      if (m_confImp) ConfiguraPagina();
      resultado = true;
    }
    rs->Close();
    m_activa = resultado;
    return resultado;
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO OBTER CONFIGURAÇÃO DA VISTA"), 0);
    m_activa = lido;
    return lido;
  }
}

// Selects a view by its name and fixes the combo on it: the combo is disabled even on success,
// unlike in OpenLayoutForm.
bool cls2004ViewGrelha::ActivarVista(const QString& sCodVista, bool bEspecial) {
  try {
    const QString sql = QStringLiteral("SELECT * ") + QStringLiteral(" FROM ") + NomeTabelaLayout(m_dono) +
                        QStringLiteral(" ") + QStringLiteral(" WHERE IdForm = ") + QString::number(m_idForm) +
                        QStringLiteral(" AND UsoLayout = ") + QString::number(m_uso) +
                        QStringLiteral(" AND ( CodUSR = ") + QX2004RotinasBase::FormatarTextoSQL(Trim(m_localUser)) +
                        QStringLiteral(" OR CodUSR = ") + kSistema + QStringLiteral(" ) ") +
                        QStringLiteral(" AND DescLayout = ") + QX2004RotinasBase::FormatarTextoSQL(Trim(sCodVista));
    auto rs = abrir(sql, m_adoCn);
    // Cleared only once the query has opened, so a failed query leaves the previous state alone,
    // while a missing view or a later error leaves the object inactive.
    m_activa = false;
    if (rs->Eof()) {
      // On request, the combo is also emptied by giving it the recordset without rows; otherwise
      // it keeps its earlier list.
      if (bEspecial && m_combo) {
        m_combo->setRowSource(rs);
        m_combo->setListField(QStringLiteral("Desclayout"));
        m_combo->setBoundColumn(QStringLiteral("IdLayout"));
        m_combo->setEnabled(false);
      }
      return false;
    }
    m_stringLayout = textoLayout(*rs);
    if (m_confImp) ConfiguraPagina();
    m_idLayout = qx::vb::CLng(qx::vb::ToDouble(rs->Value(QStringLiteral("IdLayout"))));
    if (m_combo) {
      m_combo->setRowSource(rs);
      m_combo->setListField(QStringLiteral("Desclayout"));
      m_combo->setBoundColumn(QStringLiteral("IdLayout"));
      m_combo->setBoundText(QString::number(m_idLayout));
      m_combo->setEnabled(false);
    }
    m_activa = true;
    return true;
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO ACTIVAR VISTA"), 0);
    return false;
  }
}

QString cls2004ViewGrelha::SQLFiltro() {
  m_sqlFiltro = ConstruirFiltroSQL();
  return m_sqlFiltro;
}

// Each column's tag may hold one condition with a slot from 1 to 4. The conditions are first
// placed by slot and then joined in slot order, so column order doesn't matter. An inactive view,
// no conditions or an error gives an empty text.
QString cls2004ViewGrelha::ConstruirFiltroSQL() {
  if (!m_activa) return {};
  struct Slot {
    bool tomado = false;
    QString nome;
    short operador = 0;
    QString valor, limite;
    short eOu = 0;
    int tipo = 0;
  };
  try {
    qx::grid::GridLayout& vista = qx::grid::CarrierLayout();
    vista.setLayoutString(m_stringLayout);
    Slot posicoes[4];
    const qx::grid::GridColumns& colunas = vista.Columns();
    for (int i = 1; i <= colunas.Count(); ++i) {
      const qx::grid::GridColumn& coluna = colunas.Item(i);
      FiltroColuna::Condicao c;
      const FiltroColuna::Leitura leitura = FiltroColuna::Ler(coluna.Tag(), c);
      if (leitura == FiltroColuna::Leitura::Nenhuma) continue;
      // A malformed tag is reported and costs only its own condition; the other columns still
      // filter.
      if (leitura == FiltroColuna::Leitura::Malformada) {
        qx::vb::Err().Set(qx::vb::ErrInvalidCall, QStringLiteral("Condição mal formada na coluna \"%1\".").arg(coluna.Key()));
        QX2004RotinasBase::MostrarErro(QStringLiteral("Falha na Construção do Filtro da Coluna."), 0);
        continue;
      }
      // An invalid slot, unlike a malformed tag, abandons the whole filter through the outer
      // catch. The check must come before the array is indexed with slot - 1.
      if (c.slot < 1 || c.slot > 4)
        qx::vb::Raise(qx::vb::ErrSubscript, QStringLiteral("A condição da coluna \"%1\" indica a posição %2 (de 1 a 4).")
                                                .arg(coluna.Key())
                                                .arg(c.slot));
      // When two columns claim the same slot, the later one replaces the earlier.
      Slot& s = posicoes[c.slot - 1];
      s = Slot{true, FiltroColuna::NomeSQL(coluna), c.operador, c.valor, c.limite, c.eOu, coluna.DataType()};
    }
    QString resultado;
    bool primeiro = true;
    for (Slot& s : posicoes) {
      if (!s.tomado) continue;
      const QString peca = FiltroColuna::Peca(s.nome, s.operador, s.valor, s.limite, s.tipo);
      // A condition that yields no SQL is passed over before the first-piece flag changes, so it
      // leaves no stray connector behind.
      if (peca.isEmpty()) {
        s.tomado = false;
        continue;
      }
      // The name comes from a stored view, which another user may have written: it must stay one
      // expression, so that it cannot end the host's statement or comment out the rest.
      if (!QX2004RotinasBase::ExpressaoUnica(s.nome))
        qx::vb::Raise(qx::vb::ErrInvalidCall,
                      QStringLiteral("O nome de coluna \"%1\" da vista não é uma só expressão SQL.").arg(s.nome));
      // The connector belongs to the piece it precedes, so that of the first piece used is
      // ignored. With slots 2 and 4 filled and slot 4 marked 1, the result is " ( p2 OR p4 ) ".
      if (primeiro) resultado = peca;
      else resultado += (s.eOu == 1 ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) + peca;
      primeiro = false;
    }
    // The outer brackets keep an OR inside the filter from mixing with conditions the caller joins
    // to it.
    if (!Trim(resultado).isEmpty()) resultado = QStringLiteral(" ( ") + resultado + QStringLiteral(" ) ");
    return resultado;
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO CONSTRUIR FILTRO NA VISTA"), 0);
    return {};
  }
}

// Copies the stored view onto the live grid setting by setting, instead of replacing its layout
// whole. Whatever the view can't supply or the grid refuses keeps its present value, and no error
// is shown.
void cls2004ViewGrelha::ConfiguraGrelha() {
  if (!m_grelha) return;
  qx::grid::GridLayout& vista = qx::grid::CarrierLayout();
  try {
    vista.setLayoutString(m_stringLayout);
  } catch (...) {
    return;  // a layout the carrier refuses: the live grid stays as it was
  }
  qx::grid::GridLayout& viva = m_grelha->Layout();

  passo([&] { viva.setColumnHeaders(vista.ColumnHeaders()); });

  // Columns are visited in display order, so that setting position p places each one after those
  // already placed.
  for (int p = 1; p <= vista.Columns().Count(); ++p) {
    try {
      const qx::grid::GridColumn& de = vista.Columns().ItemByPosition(p);
      // Matched by key, since the live grid may number its columns differently. If a setting
      // fails, those already made on this column remain and the rest are skipped.
      qx::grid::GridColumn& para = viva.Columns().Item(de.Key());
      para.setTag(de.Tag());
      para.setCaption(de.Caption());
      para.setVisible(de.Visible());
      // Has its own guard so that a refused default value doesn't cost the column its width,
      // formats and position.
      if (m_defValue) passo([&] {
          para.setDefaultValue(ConvencoesGrelha::Texto(de.DefaultValue()));
        });
      para.setWidth(de.Width());
      para.setAggregateFunction(de.AggregateFunction());
      para.setHeaderAlignment(de.HeaderAlignment());
      para.setTextAlignment(de.TextAlignment());
      para.setEmptyValueText(de.EmptyValueText());
      para.setGroupPrefix(de.GroupPrefix());
      para.setGroupFormat(de.GroupFormat());
      para.setFormat(de.Format());
      para.setPosition(p);
      para.setTotalFormat(de.TotalFormat());
      // Without a total format of its own, the column's total is shown in the format of its
      // values.
      if (Trim(para.TotalFormat()).isEmpty()) para.setTotalFormat(de.Format());
    } catch (...) {
      // a column the live grid does not have, or a setting it refuses: the next column
    }
  }

  passo([&] { viva.setFrozenColumns(vista.FrozenColumns()); });
  passo([&] { viva.setView(vista.View()); });
  passo([&] { viva.setTotalRow(vista.TotalRow()); });
  passo([&] { viva.setGridLines(vista.GridLines()); });
  // Cleared first, or the view's groups would be added to the existing ones. The index i keeps the
  // nesting order; the sort keys below follow the same pattern.
  passo([&] {
    viva.Groups().Clear();
    for (int i = 1; i <= vista.Groups().Count(); ++i) {
      const qx::grid::GridGroup& g = vista.Groups().Item(i);
      viva.Groups().Add(g.ColumnIndex(), g.SortOrder(), i);
    }
  });
  passo([&] {
    viva.SortKeys().Clear();
    for (int i = 1; i <= vista.SortKeys().Count(); ++i) {
      const qx::grid::GridSortKey& k = vista.SortKeys().Item(i);
      viva.SortKeys().Add(k.ColumnIndex(), k.SortOrder(), i);
    }
  });
  const qx::grid::GridPrinterProperties& pv = vista.PrinterProperties();
  qx::grid::GridPrinterProperties& pl = viva.PrinterProperties();
  // These replace the header texts, including the company name that PaginaImpressao puts in header
  // 2, so the order of the two calls decides which text is printed.
  passo([&] {
    pl.setHeaderString(2, pv.HeaderString(2));
    pl.setHeaderString(3, pv.HeaderString(3));
    pl.setHeaderString(1, pv.HeaderString(1));
  });
  passo([&] {
    pl.setRepeatHeaders(pv.RepeatHeaders());
    pl.setFitColumns(pv.FitColumns());
    pl.setTranslateColors(pv.TranslateColors());
    pl.setPrintColumnHeaders(pv.PrintColumnHeaders());
  });
  passo([&] {
    viva.setHeaderFont(vista.HeaderFont());
    viva.setFont(vista.Font());
  });
  passo([&] {
    viva.setForeColor(vista.ForeColor());
    viva.setHeaderForeColor(vista.HeaderForeColor());
  });
  passo([&] { pl.setOrientation(pv.Orientation()); });
  passo([&] {
    viva.setColumnHeaderHeight(vista.ColumnHeaderHeight());
    viva.setRowHeight(vista.RowHeight());
  });
  passo([&] { viva.setBackColor(vista.BackColor()); });
  passo([&] { viva.setCardWidth(vista.CardWidth()); });
}

void cls2004ViewGrelha::PaginaImpressao(qx::grid::GridPrinterProperties& pp, const QDate& emissao) {
  const qx::desktop::PrinterPage pagina = qx::desktop::CurrentPrinterPage();
  const clsConfig& cfg = Principal::Configuracao;
  // Lengths rounded to whole twips, halves to even.
  pp.setMeasurementUnits(1);
  pp.setPaperHeight(qx::vb::CLng(pagina.height));
  pp.setPaperWidth(qx::vb::CLng(pagina.width));
  // The header starts at the configured top margin and the body 800 twips lower: a margin of 500
  // gives a header at 500 and a body at 1300.
  pp.setTopMargin(qx::vb::CLng(double(cfg.TopMargin()) + 800));
  pp.setLeftMargin(qx::vb::CLng(cfg.LeftMargin()));
  pp.setRightMargin(qx::vb::CLng(cfg.RightMargin()));
  // Adds the strip the printer can't reach. With a height of 16838, a printable height of 16000
  // and a configured margin of 500, the result is 838 + 500 + 800 = 2138.
  pp.setBottomMargin(qx::vb::CLng(pagina.height - pagina.printableHeight + double(cfg.BottomMargin()) + 800));
  pp.setHeaderDistance(qx::vb::CLng(cfg.TopMargin()));
  // Reads back the margin just set, so it must follow that line.
  pp.setFooterDistance(pp.BottomMargin());
  pp.setHeaderString(2, Principal::DadosEmpresa.AppEmpresa());
  pp.setFooterString(2, Principal::DadosEmpresa.AppNome());
  pp.setFooterString(1, QStringLiteral("Emitido : ") + emissao.toString(QStringLiteral("dd-MM-yyyy")));
}

// Reports its own errors, so a failed page set-up doesn't stop the callers from loading the view.
void cls2004ViewGrelha::ConfiguraPagina() {
  try {
    if (!m_grelha) qx::vb::Raise(qx::vb::ErrInvalidCall, QStringLiteral("A vista não tem grelha."));
    PaginaImpressao(m_grelha->PrinterProperties(), Principal::DataHoje);
  } catch (...) {
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO CONFIGURAR PÁGINA DE IMPRESSÃO."), 0);
  }
}
