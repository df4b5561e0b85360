#pragma once
#include <QDate>
#include <QString>

#include "platform/vb/DateTime.h"

namespace qx::db { class Connection; }

// The configuration object: one program-wide instance, Principal::Configuracao. The members below
// give constants or defaults in this system (their setters, where they exist, keep nothing).
class clsConfig {
public:
  // Settings of the external mail sender and the SAF-T mail placeholders: empty in this system.
  QString EmailSenha() const { return {}; }
  QString EmailNome() const { return {}; }
  QString EmailSMTP() const { return {}; }
  QString EmailLogin() const { return {}; }
  QString EmailBCC() const { return {}; }
  QString SaftEmailCC() const { return {}; }
  QString SaftEmailTO() const { return {}; }

  // The program folder; a set is accepted and ignored.
  QString PathFileAnexos() const;
  void setPathFileAnexos(const QString&) {}
  // Days (the grid listing window's period).
  short PeriodoDias() const { return 30; }
  // The folder in which the report builders look for pictures: the program folder.
  QString DirImagens() const;
  QString ParametroBig(int /*index*/) const { return {}; }
  // The run sequence counter of the listing engine: every read adds 1 and gives the new value (1, 2,
  // 3 ...). After 32767 a read raises Overflow (6) and the counter stays.
  short NumSeqMapa();
  // A date kept for the listing code ("PMC" date defaults): the day the object was made.
  QDate PmcData() const { return m_pmcData; }
  void setPmcData(const QDate& v) { m_pmcData = v; }
  // The accounting database of the "[[CTB]]" placeholder: none.
  QString LigacaoCTB() const { return {}; }
  short Entradas() const { return 0; }
  void setEntradas(short) {}
  void setAdoConnection(qx::db::Connection*) {}
  void LoadConfig() {}

  // Page margins of the grid reports and previews, in twips.
  float TopMargin() const { return 566; }
  float BottomMargin() const { return 566; }
  float RightMargin() const { return 566; }
  float LeftMargin() const { return 566; }

  // Folder of configuration files: none.
  QString DirFiles() const { return {}; }

  // Number masks of printed values (the format codes of the report builders).
  QString VendasFormato() const { return QStringLiteral("#,##0.00"); }
  QString PvpFormato() const { return QStringLiteral("#,##0.00"); }
  QString PrFinFormato() const { return QStringLiteral("#,##0.00"); }
  QString QuantidadeFormato() const { return QStringLiteral("#,##0.000"); }
  QString PesoFormato() const { return QStringLiteral("#,##0.000"); }
  QString PercentagemFormato() const { return QStringLiteral("###.00"); }

private:
  short m_numSeqMapa = 0;
  QDate m_pmcData = qx::vb::Today();
};
