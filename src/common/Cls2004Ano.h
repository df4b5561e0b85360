#pragma once
#include <QDateTime>
#include <QString>

class cls2004UserGab;
namespace qx::db { class Connection; }

// The settings of the working year of a business database: the year, its state and what the user
// may do in it, the currency and the number formats of amounts, three dates, the database of the
// previous year, and three switches of the year's accounting set-up kept in the table SNCCTB.
class Cls2004Ano {
public:
  Cls2004Ano();

  short Taxonomia() const { return m_taxonomia; }
  void setTaxonomia(short v) { m_taxonomia = v; }
  QString FormatoPercentagem() const { return m_formatoPercentagem; }
  void setFormatoPercentagem(const QString& v);
  bool Abertura() const { return m_abertura; }
  void setAbertura(bool v) { m_abertura = v; }
  bool PlanoSNC() const { return m_planoSNC; }
  void setPlanoSNC(bool v) { m_planoSNC = v; }
  bool Movimento() const { return m_movimento; }
  void setMovimento(bool v) { m_movimento = v; }
  QDateTime DataRegisto() const { return m_dataRegisto; }
  void setDataRegisto(const QDateTime& v) { m_dataRegisto = v; }
  QDateTime DataSuperior() const { return m_dataSuperior; }
  void setDataSuperior(const QDateTime& v) { m_dataSuperior = v; }
  QDateTime DataInferior() const { return m_dataInferior; }
  void setDataInferior(const QDateTime& v) { m_dataInferior = v; }
  QString BDAnoAnterior() const { return m_bdAnoAnterior; }
  void setBDAnoAnterior(const QString& v) { m_bdAnoAnterior = v; }
  bool Valido() const { return m_valido; }
  void setValido(bool v) { m_valido = v; }
  short ValoresDecimais() const { return m_valoresDecimais; }
  void setValoresDecimais(short v) { m_valoresDecimais = v; }
  // The currency code: "EUR" for euros, else "PTE"; what the setter is given changes nothing.
  QString UnidadeMoeda() const;
  void setUnidadeMoeda(const QString& v) { m_unidadeMoeda = v; }
  short CasasDecimais() const { return m_casasDecimais; }
  void setCasasDecimais(short v) { m_casasDecimais = v; }
  // A format text: "mask:places", or a mask whose places are the digits after its point; blank for
  // the default ("#,##0.000:3").
  QString FormatoValores() const { return m_formatoValores; }
  void setFormatoValores(const QString& v);
  // The same for currency amounts; the default is "#,##0.00:2" in euros, "#,##0.0:0" in escudos.
  QString FormatoMoeda() const { return m_formatoMoeda; }
  void setFormatoMoeda(const QString& v);
  bool PodeEntrar() const { return m_podeEntrar; }
  void setPodeEntrar(bool v) { m_podeEntrar = v; }
  bool Movimenta() const { return m_movimenta; }
  void setMovimenta(bool v) { m_movimenta = v; }
  // 1 euros (raises Euros); any other value stores 0 escudos (raises ESCUDOS).
  short Moeda() const { return m_moeda; }
  void setMoeda(short v);
  QString NomeMoeda() const;
  bool Euros() const { return m_euros; }
  bool ESCUDOS() const { return m_escudos; }
  // The state; 0 lets entries be made in the year, any other state does not.
  short Estado() const { return m_estado; }
  void setEstado(short v);
  QString Ano() const { return m_ano; }
  void setAno(const QString& v) { m_ano = v; }

  void AjustaUser(const cls2004UserGab& MyUser);
  void GuardaValores();
  void ReporValores();
  // Read and write the three accounting switches of SNCCTB; any failure ends them silently.
  void LoadValoresAno(qx::db::Connection& AdoIni);
  void SaveValoresAno(qx::db::Connection& AdoIni);

private:
  static void lerFormato(const QString& texto, const QString& padrao, QString& mascara, short& casas);

  QString m_ano;
  short m_estado = 0;
  bool m_movimenta = false;
  bool m_podeEntrar = false;
  bool m_valido = false;
  short m_moeda = 0;
  bool m_euros = false;
  bool m_escudos = false;
  QString m_formatoMoeda;
  short m_casasDecimais = 0;
  QString m_formatoValores;
  short m_valoresDecimais = 0;
  QString m_formatoPercentagem;
  QDateTime m_dataInferior, m_dataSuperior, m_dataRegisto;
  QString m_bdAnoAnterior;
  bool m_abertura = false, m_movimento = false, m_planoSNC = false;
  short m_taxonomia = 0;
  QString m_unidadeMoeda;

  struct Copia {
    QString ano;
    short estado = 0;
    short moeda = 0;
    bool movimenta = false, podeEntrar = false;
    short casasDecimais = 0;
    QString formatoMoeda, formatoValores, unidadeMoeda;
    short valoresDecimais = 0;
    QString bdAnoAnterior;
    QDateTime dataInferior, dataSuperior, dataRegisto;
    bool abertura = false, movimento = false, planoSNC = false;
    QString formatoPercentagem;
    short taxonomia = 0;
  } m_copia;
};
