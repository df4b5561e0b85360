/*
 * Keeps the settings of a working year in memory, with setters that also derive related values: a
 * format yields its decimal places, the state yields whether entries are allowed. Because of those
 * derivations the order of calls matters: currency before currency format, state before the user's
 * adjustment. A single snapshot can be taken and put back, and three switches are read from and
 * written to a one-row table.
 */
#include "common/Cls2004Ano.h"

#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/cls2004UserGab.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"

Cls2004Ano::Cls2004Ano() {
  const QDateTime zero(qx::vb::ZeroDate(), QTime(0, 0));
  m_dataInferior = m_dataSuperior = m_dataRegisto = zero;
  m_copia.dataInferior = m_copia.dataSuperior = m_copia.dataRegisto = zero;
}

void Cls2004Ano::setFormatoPercentagem(const QString& v) {
  m_formatoPercentagem = v.trimmed().isEmpty() ? QStringLiteral("#0.00") : v;
}

QString Cls2004Ano::UnidadeMoeda() const { return m_moeda == 1 ? QStringLiteral("EUR") : QStringLiteral("PTE"); }

QString Cls2004Ano::NomeMoeda() const { return m_moeda == 1 ? QStringLiteral("Euros") : QStringLiteral("Escudos"); }

// Splits a format into mask and places. "#,##0.000:3" gives "#,##0.000" and 3; "#,##0.00" has no
// colon, so its places are counted after the point: 8 - 5 - 1 = 2. A mask with no point gives 0.
void Cls2004Ano::lerFormato(const QString& texto, const QString& padrao, QString& mascara, short& casas) {
  const QString t = texto.trimmed().isEmpty() ? padrao : texto;
  const qsizetype colon = t.indexOf(':');
  if (colon >= 0) {
    mascara = t.left(colon);
    const QString resto = t.mid(colon + 1);
    // Text after the colon that is not a number counts as 0 places.
    casas = qx::vb::IsNumeric(resto) ? qx::vb::CInt(qx::vb::CDbl(resto)) : 0;
  } else {
    mascara = t;
    const qsizetype point = t.indexOf('.');
    casas = point < 0 ? 0 : short(t.size() - point - 1);
  }
}

void Cls2004Ano::setFormatoValores(const QString& v) {
  lerFormato(v, "#,##0.000:3", m_formatoValores, m_valoresDecimais);
}

void Cls2004Ano::setFormatoMoeda(const QString& v) {
  // The default follows the currency held now, so setMoeda must come first. In escudos the mask
  // shows one decimal while the stored count is 0.
  lerFormato(v, m_moeda != 0 ? "#,##0.00:2" : "#,##0.0:0", m_formatoMoeda, m_casasDecimais);
}

void Cls2004Ano::setMoeda(short v) {
  if (v == 1) {
    m_moeda = 1;
    m_euros = true;
  } else {
    m_moeda = 0;
    m_escudos = true;
  }
}

void Cls2004Ano::setEstado(short v) {
  m_estado = v;
  m_movimenta = v == 0;
}

// Replaces both permissions, including what setEstado derived. State 1 keeps out users who are not
// supervisors, state 2 blocks entries in the year, state 3 does both; other states restrict
// nothing.
void Cls2004Ano::AjustaUser(const cls2004UserGab& MyUser) {
  m_movimenta = true;
  m_podeEntrar = true;
  if (m_estado == 2 || m_estado == 3) m_movimenta = false;
  if ((m_estado == 1 || m_estado == 3) && !MyUser.Supervisor()) m_podeEntrar = false;
}

// Holds one snapshot only: a second call overwrites the first. m_valido is not part of it.
void Cls2004Ano::GuardaValores() {
  m_copia.ano = m_ano;
  m_copia.estado = m_estado;
  m_copia.moeda = m_moeda;
  m_copia.movimenta = m_movimenta;
  m_copia.podeEntrar = m_podeEntrar;
  m_copia.casasDecimais = m_casasDecimais;
  m_copia.formatoMoeda = m_formatoMoeda;
  m_copia.formatoValores = m_formatoValores;
  m_copia.unidadeMoeda = UnidadeMoeda();
  m_copia.valoresDecimais = m_valoresDecimais;
  m_copia.bdAnoAnterior = m_bdAnoAnterior;
  m_copia.dataInferior = m_dataInferior;
  m_copia.dataSuperior = m_dataSuperior;
  m_copia.dataRegisto = m_dataRegisto;
  m_copia.abertura = m_abertura;
  m_copia.movimento = m_movimento;
  m_copia.planoSNC = m_planoSNC;
  m_copia.formatoPercentagem = m_formatoPercentagem;
  m_copia.taxonomia = m_taxonomia;
}

void Cls2004Ano::ReporValores() {
  // Through the setters, in this order: what a later setter restores overwrites what an earlier
  // one derived.
  setAno(m_copia.ano);
  setEstado(m_copia.estado);
  // Before setFormatoMoeda, which picks its default by currency when the saved format is blank.
  setMoeda(m_copia.moeda);
  setMovimenta(m_copia.movimenta);
  setPodeEntrar(m_copia.podeEntrar);
  setFormatoMoeda(m_copia.formatoMoeda);
  setFormatoValores(m_copia.formatoValores);
  // The saved mask no longer has its ":places" part, so the format setter recounts from the mask.
  // For "#,##0.0" in escudos it would get 1 where 0 was held; the saved count puts that right.
  setCasasDecimais(m_copia.casasDecimais);
  setUnidadeMoeda(m_copia.unidadeMoeda);
  setValoresDecimais(m_copia.valoresDecimais);
  setBDAnoAnterior(m_copia.bdAnoAnterior);
  setDataInferior(m_copia.dataInferior);
  setDataSuperior(m_copia.dataSuperior);
  setDataRegisto(m_copia.dataRegisto);
  setAbertura(m_copia.abertura);
  setMovimento(m_copia.movimento);
  setPlanoSNC(m_copia.planoSNC);
  setFormatoPercentagem(m_copia.formatoPercentagem);
  setTaxonomia(m_copia.taxonomia);
}

namespace {
bool um(qx::db::Recordset& rs, const char* coluna) {
  return qx::vb::Val(qx::vb::ToText(rs.Value(coluna))) == 1;
}
} // namespace

// The defaults are set first and stand when the table or its row is absent. A failure part way
// keeps the switches already read.
void Cls2004Ano::LoadValoresAno(qx::db::Connection& AdoIni) {
  m_abertura = true;
  m_movimento = true;
  m_planoSNC = false;
  try {
    qx::db::Recordset rs;
    rs.Open("SELECT * FROM SNCCTB WHERE ID = 1", AdoIni, qx::db::adOpenKeyset);
    if (!rs.Eof()) {
      m_abertura = um(rs, "Abertura");
      m_planoSNC = um(rs, "Plano");
      m_movimento = um(rs, "Movimento");
    }
    rs.Close();
  } catch (const std::exception&) {
  }
}

void Cls2004Ano::SaveValoresAno(qx::db::Connection& AdoIni) {
  try {
    // Looking for the ID column doubles as the test for the table. A new table gets its row 1 with
    // the same values LoadValoresAno takes as defaults, so the update below finds a row.
    if (!QX2004RotinasBase::ExisteCampo("ID", "SNCCTB", AdoIni)) {
      AdoIni.Execute(QStringLiteral("CREATE TABLE SNCCTB ( ID SmallInt NULL ") + ", Plano SmallInt NULL " +
                     ", Movimento SmallInt NULL " + ", Abertura SmallInt NULL " + ") ");
      AdoIni.Execute("INSERT INTO SNCCTB (Id, Plano, Movimento, Abertura ) VALUES (1,0,1,1) ");
    }
    qx::db::Recordset rs;
    rs.Open("SELECT * FROM SNCCTB WHERE ID = 1 ", AdoIni, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    // An existing table without row 1 is left as it is: no row is added here.
    if (!rs.Eof()) {
      rs.Fields("Abertura").setValue(m_abertura ? 1 : 0);
      rs.Fields("Plano").setValue(m_planoSNC ? 1 : 0);
      rs.Fields("Movimento").setValue(m_movimento ? 1 : 0);
      rs.Update();
    }
    rs.Close();
  } catch (const std::exception&) {
  }
}
