#pragma once
// The properties of one database of the server, read in one call (GetInfoBD) on a connection that the
// caller opened: status, files, sizes, free space, options, recovery model, user access, collation,
// compatibility level and newest backup. It changes nothing on the server.
#include <QString>

#include "platform/vb/Currency.h"

namespace qx::db { class Connection; }

class ClsPropBD {
public:
  using Currency = qx::vb::Currency;

  // Reads every property of the database on AdoCn. A database that is not online stops after its
  // status (the other properties keep their start values). Any failure (no database of that name, a
  // refused statement, no connection) raises its error (qx::db::Error) to the caller; the properties
  // read before it keep their new values. The connection is switched to the database only to read
  // its file sizes, and is back on the master database when the call ends, however it ends.
  bool GetInfoBD(const QString& sBaseDados);

  // Growth limits: stored as flags, read as -1 (true) or 0.
  Currency GrowthDataLimit() const { return Currency(m_growthDataLimit ? -1 : 0); }
  void setGrowthDataLimit(Currency v) { m_growthDataLimit = v != Currency(0); }
  Currency GrowthLogLimit() const { return Currency(m_growthLogLimit ? -1 : 0); }
  void setGrowthLogLimit(Currency v) { m_growthLogLimit = v != Currency(0); }
  Currency GrowthLogMB() const { return m_growthLogMB; }
  void setGrowthLogMB(Currency v) { m_growthLogMB = v; }
  Currency GrowthDataMB() const { return m_growthDataMB; }
  void setGrowthDataMB(Currency v) { m_growthDataMB = v; }
  Currency TamanhoDataMB() const { return m_tamanhoDataMB; }
  void setTamanhoDataMB(Currency v) { m_tamanhoDataMB = v; }
  // The size of the last file, in file order, that is not file 1.
  Currency TamanhoLogMB() const { return m_tamanhoLogMB; }
  void setTamanhoLogMB(Currency v) { m_tamanhoLogMB = v; }
  QString LogicalNameLog() const { return m_logicalNameLog; }
  void setLogicalNameLog(const QString& v) { m_logicalNameLog = v; }
  QString LogicalNameData() const { return m_logicalNameData; }
  void setLogicalNameData(const QString& v) { m_logicalNameData = v; }
  QString NameFileLog() const { return m_nameFileLog; }
  void setNameFileLog(const QString& v) { m_nameFileLog = v; }
  QString NameFileData() const { return m_nameFileData; }
  void setNameFileData(const QString& v) { m_nameFileData = v; }
  bool TornPageDetection() const { return m_tornPageDetection; }
  void setTornPageDetection(bool v) { m_tornPageDetection = v; }
  bool AutoCreateStats() const { return m_autoCreateStats; }
  void setAutoCreateStats(bool v) { m_autoCreateStats = v; }
  bool AutoUpdateStats() const { return m_autoUpdateStats; }
  void setAutoUpdateStats(bool v) { m_autoUpdateStats = v; }
  bool AutoShrink() const { return m_autoShrink; }
  void setAutoShrink(bool v) { m_autoShrink = v; }
  bool AutoClose() const { return m_autoClose; }
  void setAutoClose(bool v) { m_autoClose = v; }
  bool RecursiveTriggers() const { return m_recursiveTriggers; }
  void setRecursiveTriggers(bool v) { m_recursiveTriggers = v; }
  bool QuoteDelimiter() const { return m_quoteDelimiter; }
  void setQuoteDelimiter(bool v) { m_quoteDelimiter = v; }
  bool ColumnsNullByDefault() const { return m_columnsNullByDefault; }
  void setColumnsNullByDefault(bool v) { m_columnsNullByDefault = v; }
  // The standby state (not read-only as such).
  bool ReadOnly() const { return m_readOnly; }
  void setReadOnly(bool v) { m_readOnly = v; }
  QString UserAccess() const { return m_userAccess; }
  void setUserAccess(const QString& v) { m_userAccess = v; }
  bool MultiUser() const { return m_userAccess.toUpper() == QLatin1String("MULTI_USER"); }
  bool RestrictUser() const { return m_userAccess.toUpper() == QLatin1String("RESTRICTED_USER"); }
  bool SingleUser() const { return m_userAccess.toUpper() == QLatin1String("SINGLE_USER"); }
  QString RecoverModel() const { return m_recoverModel; }
  void setRecoverModel(const QString& v) { m_recoverModel = v; }
  // SIMPLE 0, BULK_LOGGED 1, FULL 2, anything else 3.
  short RecoverModelInt() const;
  QString CurrentCompatibility() const { return m_currentCompatibility; }
  void setCurrentCompatibility(const QString& v) { m_currentCompatibility = v; }
  QString LastBackupFile() const { return m_lastBackupFile; }
  void setLastBackupFile(const QString& v) { m_lastBackupFile = v; }
  QString LastBackupData() const { return m_lastBackupData; }
  void setLastBackupData(const QString& v) { m_lastBackupData = v; }
  QString CollationName() const { return m_collationName; }
  void setCollationName(const QString& v) { m_collationName = v; }
  // Free space of file 1 and total size of all files, whole megabytes.
  Currency LivreMB() const { return m_livreMB; }
  void setLivreMB(Currency v) { m_livreMB = v; }
  Currency TamanhoMB() const { return m_tamanhoMB; }
  void setTamanhoMB(Currency v) { m_tamanhoMB = v; }
  QString CriadaEm() const { return m_criadaEm; }
  void setCriadaEm(const QString& v) { m_criadaEm = v; }
  QString Estado() const { return m_estado; }
  void setEstado(const QString& v) { m_estado = v; }
  bool Online() const { return m_estado.toUpper() == QLatin1String("ONLINE"); }
  // The status for display: "On Line", " Inacessível ", " Em recuperação " ...
  QString EstadoInfo() const { return m_estadoInfo; }
  QString Mensagem() const { return m_mensagem; }
  void setMensagem(const QString& v) { m_mensagem = v; }
  QString BD() const { return m_bd; }
  void setBD(const QString& v) { m_bd = v; }
  qx::db::Connection* AdoCn() const { return m_adoCn; }
  void setAdoCn(qx::db::Connection* v) { m_adoCn = v; }

  // The display text of a status word (upper case): also what the database tree shows.
  static QString TextoEstado(const QString& estado);

private:
  bool m_growthDataLimit = false, m_growthLogLimit = false;
  Currency m_growthLogMB, m_growthDataMB, m_tamanhoDataMB, m_tamanhoLogMB, m_livreMB, m_tamanhoMB;
  QString m_logicalNameLog, m_logicalNameData, m_nameFileLog, m_nameFileData;
  bool m_tornPageDetection = false, m_autoCreateStats = false, m_autoUpdateStats = false, m_autoShrink = false,
       m_autoClose = false, m_recursiveTriggers = false, m_quoteDelimiter = false, m_columnsNullByDefault = false,
       m_readOnly = false;
  QString m_userAccess, m_recoverModel, m_currentCompatibility, m_lastBackupFile, m_lastBackupData, m_collationName;
  QString m_criadaEm, m_estado, m_estadoInfo, m_mensagem, m_bd;
  qx::db::Connection* m_adoCn = nullptr;
};
