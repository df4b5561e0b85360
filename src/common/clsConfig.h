#pragma once
#include <QDate>
#include <QString>

#include "platform/vb/DateTime.h"

namespace qx::db { class Connection; }
class cls2004ListaCfg;

// The configuration object: one program-wide instance, Principal::Configuracao. The login fills the
// server, its version and the connected flag; the other members give constants or defaults in this
// system (their setters, where they exist, keep nothing). A group of database defaults (option flags,
// file growth and sizes, folders) is loaded from and saved to the settings store by LoadConfigBD and
// SaveConfig.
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

  // The server logged in to, whether a login is in force, and the server's version text
  // ("SELECT @@VERSION"), all set by the login; the disconnect command clears ServerON.
  bool ServerON() const { return m_serverOn; }
  void setServerON(bool v) { m_serverOn = v; }
  QString Server() const { return m_server; }
  void setServer(const QString& v) { m_server = v; }
  QString Versao() const { return m_versao; }
  void setVersao(const QString& v) { m_versao = v; }
  // The version for the status bar: each TAB becomes "/ ", each line feed is dropped.
  QString VersaoLinha() const;

  // The ODBC data sources of the server connection and of the desktop database files.
  QString DnsSQL() const { return m_dnsSQL; }
  void setDnsSQL(const QString& v) { m_dnsSQL = v; }
  QString DnsMDB() const { return m_dnsMDB; }
  void setDnsMDB(const QString& v) { m_dnsMDB = v; }
  // Connection and command time-out in seconds: the stored value, read as at least 60.
  qint32 TempoLigar() const { return m_tempoLigar < 60 ? 60 : m_tempoLigar; }
  void setTempoLigar(qint32 v) { m_tempoLigar = v; }

  short Entradas() const { return 0; }
  void setEntradas(short) {}
  void setAdoConnection(qx::db::Connection*) {}
  void LoadConfig() {}
  // Kept; nothing reads it.
  void setCfgLista(cls2004ListaCfg* v) { m_cfgLista = v; }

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

  // ---- defaults applied to the business databases (three kinds: Gest, Sal, Ctb) ----------------
  short RecoveryModel() const { return m_recoveryModel; }
  void setRecoveryModel(short v) { m_recoveryModel = v; }
  short GestCrescimento() const { return m_gestCrescimento; }
  void setGestCrescimento(short v) { m_gestCrescimento = v; }
  short GestCrescimentoTipo() const { return m_gestCrescimentoTipo; }
  void setGestCrescimentoTipo(short v) { m_gestCrescimentoTipo = v; }
  qint32 GestSizeLOG() const { return m_gestSizeLOG; }
  void setGestSizeLOG(qint32 v) { m_gestSizeLOG = v; }
  qint32 GestSizeBD() const { return m_gestSizeBD; }
  void setGestSizeBD(qint32 v) { m_gestSizeBD = v; }
  short SalCrescimentoTipo() const { return m_salCrescimentoTipo; }
  void setSalCrescimentoTipo(short v) { m_salCrescimentoTipo = v; }
  qint32 SalCrescimento() const { return m_salCrescimento; }
  void setSalCrescimento(qint32 v) { m_salCrescimento = v; }
  short CtbCrescimentoTipo() const { return m_ctbCrescimentoTipo; }
  void setCtbCrescimentoTipo(short v) { m_ctbCrescimentoTipo = v; }
  qint32 SALSizeLOG() const { return m_salSizeLOG; }
  void setSALSizeLOG(qint32 v) { m_salSizeLOG = v; }
  qint32 SalSizeBD() const { return m_salSizeBD; }
  void setSalSizeBD(qint32 v) { m_salSizeBD = v; }
  qint32 CtbCrescimento() const { return m_ctbCrescimento; }
  void setCtbCrescimento(qint32 v) { m_ctbCrescimento = v; }
  qint32 CtbSizeLOG() const { return m_ctbSizeLOG; }
  void setCtbSizeLOG(qint32 v) { m_ctbSizeLOG = v; }
  qint32 CtbSizeBD() const { return m_ctbSizeBD; }
  void setCtbSizeBD(qint32 v) { m_ctbSizeBD = v; }

  // The database options that the server administration applies to a database.
  bool UseQuoted() const { return m_useQuoted; }
  void setUseQuoted(bool v) { m_useQuoted = v; }
  bool AutoCreateEstatistics() const { return m_autoCreate; }
  void setAutoCreateEstatistics(bool v) { m_autoCreate = v; }
  bool AutoUpdateEstatistics() const { return m_autoUpdate; }
  void setAutoUpdateEstatistics(bool v) { m_autoUpdate = v; }
  bool RecursiveTriggers() const { return m_recursiveTriggers; }
  void setRecursiveTriggers(bool v) { m_recursiveTriggers = v; }
  bool AutoShrink() const { return m_autoShrink; }
  void setAutoShrink(bool v) { m_autoShrink = v; }
  bool AutoClose() const { return m_autoClose; }
  void setAutoClose(bool v) { m_autoClose = v; }
  bool AnsiNull() const { return m_ansiNull; }
  void setAnsiNull(bool v) { m_ansiNull = v; }
  bool TornPage() const { return m_tornPage; }
  void setTornPage(bool v) { m_tornPage = v; }

  // Default folders of data files, backups and logs.
  QString DirLog() const { return m_dirLog; }
  void setDirLog(const QString& v) { m_dirLog = v; }
  QString DirBackup() const { return m_dirBackup; }
  void setDirBackup(const QString& v) { m_dirBackup = v; }
  QString DirDados() const { return m_dirDados; }
  void setDirDados(const QString& v) { m_dirDados = v; }

  // Loads the database defaults of a server: from its section of the settings store ("<server>S")
  // when that section was saved, else the option flags from the server's model database (on AdoCn)
  // and fixed sizes; then reads the installation file. False after the error window.
  bool LoadConfigBD(const QString& sServer, qx::db::Connection* AdoCn);
  // Saves the database defaults to the section of the program-wide configuration's server. False
  // after the error window.
  bool SaveConfig();

private:
  // "InstQX.txt" of the program folder: its MDB=, SQL= and CON= lines. Silent on any failure.
  void LerFicheiroInstalacao();

  bool m_serverOn = false;
  QString m_server;
  QString m_versao;
  QString m_dnsSQL = QStringLiteral("VALDRAKONI");
  QString m_dnsMDB = QStringLiteral("RORADO");
  qint32 m_tempoLigar = 0;

  short m_recoveryModel = 0;
  short m_gestCrescimento = 0, m_gestCrescimentoTipo = 0, m_salCrescimentoTipo = 0, m_ctbCrescimentoTipo = 0;
  qint32 m_salCrescimento = 0, m_ctbCrescimento = 0, m_gestSizeBD = 0, m_gestSizeLOG = 0, m_salSizeBD = 0,
         m_salSizeLOG = 0, m_ctbSizeBD = 0, m_ctbSizeLOG = 0;
  bool m_useQuoted = false, m_autoCreate = false, m_autoUpdate = false, m_recursiveTriggers = false,
       m_autoShrink = false, m_autoClose = false, m_ansiNull = false, m_tornPage = false;
  QString m_dirLog, m_dirBackup, m_dirDados;
  cls2004ListaCfg* m_cfgLista = nullptr;
  qx::db::Connection* m_ligacao = nullptr;

  short m_numSeqMapa = 0;
  QDate m_pmcData = qx::vb::Today();
};
