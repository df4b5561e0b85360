/*
 * Fills a ClsPropBD with one database's properties by running a series of queries on the caller's
 * connection. GetInfoBD reads the status first, since it decides whether the rest can be read,
 * then files, sizes, options and newest backup, each in its own block so that its recordset is
 * gone before the next query. The small helpers turn nullable column values into text, flags and
 * amounts. Failures leave as exceptions, with the members set so far kept, so a caller that
 * catches one may hold a mix of new and earlier values.
 */
#include "serveradmin/ClsPropBD.h"

#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "serveradmin/qx2004ComumAdmSQL.h"

namespace {

// NULL and a missing value both become empty text, so the members never tell them apart.
QString texto(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

// Only 1 is true; NULL, which the server gives for a property it cannot supply, reads as false.
bool bandeira(const QVariant& v) { return v.isValid() && !v.isNull() && qx::vb::Val(v.toString()) == 1; }

ClsPropBD::Currency valor(const QVariant& v) { return QX2004RotinasBase::TextoParaValor(texto(v)); }

} // namespace

// The case of the input does not matter. The blanks around the texts are part of the result, and
// "On Line" alone has none, so code comparing the display text must include them.
QString ClsPropBD::TextoEstado(const QString& estado) {
  const QString e = estado.toUpper();
  if (e == QLatin1String("ONLINE")) return QStringLiteral("On Line");
  if (e.isEmpty()) return QStringLiteral(" Inacessível ");
  if (e == QLatin1String("RECOVERING")) return QStringLiteral(" Em recuperação ");
  if (e == QLatin1String("SUSPECT")) return QStringLiteral(" Suspeita ");
  if (e == QLatin1String("RESTORING")) return QStringLiteral(" A carregar ");
  if (e == QLatin1String("OFFLINE")) return QStringLiteral(" Em modo Off-Line ");
  return QStringLiteral(" Erro Desconhecido ");
}

// An empty model, as before the first successful read, also gives 3.
short ClsPropBD::RecoverModelInt() const {
  const QString m = m_recoverModel.toUpper();
  if (m == QLatin1String("SIMPLE")) return 0;
  if (m == QLatin1String("BULK_LOGGED")) return 1;
  if (m == QLatin1String("FULL")) return 2;
  return 3;
}

// Returns true whenever it returns at all, even for a database that is not online, so callers must
// check Online() before using the other properties.
bool ClsPropBD::GetInfoBD(const QString& sBaseDados) {
  if (!m_adoCn) qx::db::raise(qx::db::Error(qx::db::Error::NotOpen, QStringLiteral("Sem ligação ao servidor.")));
  qx::db::Connection& cn = *m_adoCn;
  // The name as a text value the server reads back unchanged (an apostrophe in it included).
  const QString q = QX2004RotinasBase::FormatarUnicodeSQL(sBaseDados);

  // 1. Status; a database the login cannot see has none.
  {
    qx::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT DATABASEPROPERTYEX(") + q + QStringLiteral(", 'Status' ) AS sStatus"), cn,
            qx::db::adOpenStatic, qx::db::adLockReadOnly);
    // The server answers an unknown name with one row holding NULL, not with an error or an empty
    // result, so the value has to be tested as well as the row.
    const QVariant s = rs.State() == qx::db::adStateOpen && !rs.Eof() ? rs.Value(QStringLiteral("sStatus")) : QVariant();
    if (!s.isValid() || s.isNull())
      qx::db::raise(qx::db::Error(qx::db::Error::NotFound,
                                  QStringLiteral("A base de dados %1 não existe ou não está acessível.").arg(sBaseDados)));
    m_estado = s.toString().toUpper();
    m_estadoInfo = TextoEstado(m_estado);
  }
  // 2. Nothing else can be read of a database that is not online.
  if (!Online()) return true;

  // 3. Files, from the master catalogue.
  {
    qx::db::Recordset rs;
    // These tables list the files of every database on the server, so this step needs no switch of
    // database; the join repeats the compatibility level on each file's row.
    rs.Open(QStringLiteral("SELECT S.FILENAME, FILEID, S.name, M.CmptLevel") +
                QStringLiteral(" FROM MASTER..SYSDATABASES AS M ") +
                QStringLiteral(" INNER JOIN master..sysaltfiles AS S ON M.DBID = S.DBID ") +
                QStringLiteral(" WHERE M.NAME = ") + q,
            cn, qx::db::adOpenForwardOnly, qx::db::adLockReadOnly);
    while (rs.State() == qx::db::adStateOpen && !rs.Eof()) {
      const double id = qx::vb::Val(texto(rs.Value(QStringLiteral("FILEID"))));
      // SQL Server gives the primary data file id 1 and the first log file id 2. Further files are
      // skipped here, though they count in the sizes below.
      if (id == 1) {
        m_nameFileData = texto(rs.Value(QStringLiteral("FILENAME"))).trimmed();
        m_logicalNameData = texto(rs.Value(QStringLiteral("name"))).trimmed();
        m_currentCompatibility = texto(rs.Value(QStringLiteral("CmptLevel"))).trimmed();
      } else if (id == 2) {
        m_nameFileLog = texto(rs.Value(QStringLiteral("FILENAME"))).trimmed();
        m_logicalNameLog = texto(rs.Value(QStringLiteral("name"))).trimmed();
      }
      rs.MoveNext();
    }
  }

  // 4 and 5. Sizes, from the database's own file table; the connection goes back to master after.
  {
    // Declared before the USE and before rs: an exception anywhere in the block still restores the
    // connection, and rs, destroyed first, has let go of it by then.
    qx2004ComumAdmSQL::VoltarMaster voltar(cn);
    // USE takes an identifier, not a text value, so the name is formatted differently from q. The
    // switch is needed because sysfiles and FILEPROPERTY see only the current database.
    cn.Execute(QStringLiteral("USE ") + qx2004ComumAdmSQL::Identificador(sBaseDados));
    qx::db::Recordset rs;
    // Sizes are counted in pages of 8 KB, 128 to the megabyte, and the cast drops the fraction:
    // 1000 pages are 7.8125 and give 7. With 360 of them used, the free space is 640/128 = 5.
    rs.Open(QStringLiteral("SELECT FILEID, CAST(size/128.0 AS int) AS FileSize,") +
                QStringLiteral(" CAST((size - CAST(FILEPROPERTY(name, 'SpaceUsed') AS int))/128.0 AS int) AS FreeSpaceMB") +
                QStringLiteral(" FROM sysfiles ORDER BY FILEID"),
            cn, qx::db::adOpenForwardOnly, qx::db::adLockReadOnly);
    m_tamanhoMB = Currency(0);
    while (rs.State() == qx::db::adStateOpen && !rs.Eof()) {
      const Currency tamanho = valor(rs.Value(QStringLiteral("FileSize")));
      if (valor(rs.Value(QStringLiteral("FILEID"))) == Currency(1)) {
        m_livreMB += valor(rs.Value(QStringLiteral("FreeSpaceMB")));
        m_tamanhoDataMB = tamanho;
      } else {
        m_tamanhoLogMB = tamanho;
      }
      // The total adds figures already cut to whole megabytes, so it can fall short by up to
      // almost one per file. Files of 100, 20 and 50 give 100 for data, 50 for the log and 170 in
      // total.
      m_tamanhoMB += tamanho;
      rs.MoveNext();
    }
  }

  // 6. Options.
  {
    // The server returns these properties as sql_variant; the cast gives a plain integer column
    // that bandeira can test against 1.
    auto flag = [&](const char* prop, const char* col) {
      return QStringLiteral("CAST(DATABASEPROPERTYEX(") + q + QStringLiteral(", '") + QLatin1String(prop) +
             QStringLiteral("') AS INT) AS ") + QLatin1String(col);
    };
    // The same for properties that are words, converted to the server's name type.
    auto text = [&](const char* prop, const char* col) {
      return QStringLiteral("CONVERT(sysname, DATABASEPROPERTYEX(") + q + QStringLiteral(", '") + QLatin1String(prop) +
             QStringLiteral("')) AS ") + QLatin1String(col);
    };
    // Each alias must match the name read below letter for letter, including "UserAcess" with its
    // single c.
    const QStringList colunas = {flag("IsAutoClose", "AutoClose"),
                                 flag("IsAutoCreateStatistics", "AutoCreateStatistics"),
                                 flag("IsAutoShrink", "AutoShrink"),
                                 flag("IsAutoUpdateStatistics", "AutoUpdateStatistics"),
                                 flag("IsQuotedIdentifiersEnabled", "QuotedIdentifiersEnabled"),
                                 flag("IsRecursiveTriggersEnabled", "RecursiveTriggersEnabled"),
                                 flag("IsAnsiNullDefault", "AnsiNullDefault"),
                                 flag("IsTornPageDetectionEnabled", "TornPageDetectionEnabled"),
                                 text("Recovery", "Recovery"),
                                 text("UserAccess", "UserAcess"),
                                 text("Collation", "Collation"),
                                 flag("IsInStandBy", "IsInStandBy")};
    qx::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")), cn, qx::db::adOpenForwardOnly,
            qx::db::adLockReadOnly);
    // A SELECT without a FROM gives a single row, so no loop is needed.
    if (rs.State() == qx::db::adStateOpen && !rs.Eof()) {
      m_autoClose = bandeira(rs.Value(QStringLiteral("AutoClose")));
      m_autoCreateStats = bandeira(rs.Value(QStringLiteral("AutoCreateStatistics")));
      m_autoShrink = bandeira(rs.Value(QStringLiteral("AutoShrink")));
      m_autoUpdateStats = bandeira(rs.Value(QStringLiteral("AutoUpdateStatistics")));
      m_quoteDelimiter = bandeira(rs.Value(QStringLiteral("QuotedIdentifiersEnabled")));
      m_recursiveTriggers = bandeira(rs.Value(QStringLiteral("RecursiveTriggersEnabled")));
      m_columnsNullByDefault = bandeira(rs.Value(QStringLiteral("AnsiNullDefault")));
      m_tornPageDetection = bandeira(rs.Value(QStringLiteral("TornPageDetectionEnabled")));
      m_recoverModel = texto(rs.Value(QStringLiteral("Recovery"))).trimmed();
      m_userAccess = texto(rs.Value(QStringLiteral("UserAcess"))).trimmed();
      m_collationName = texto(rs.Value(QStringLiteral("Collation"))).trimmed();
      m_readOnly = bandeira(rs.Value(QStringLiteral("IsInStandBy")));
    }
  }

  // 7. Newest backup.
  {
    qx::db::Recordset rs;
    // Backups of every type count, log backups included, as the type is not filtered. The left
    // join keeps a backup that has no media row, whose location then reads as empty, and the
    // descending order puts the newest first, so one row is enough.
    rs.Open(QStringLiteral("SELECT Backup_Start_Date AS [Data], physical_device_name AS [Localizacao]") +
                QStringLiteral(" FROM msdb..BACKUPSET AS BA ") +
                QStringLiteral(" LEFT JOIN msdb..BACKUPMEDIAFAMILY AS BF ON BA.Media_set_id = BF.Media_set_id  ") +
                QStringLiteral(" WHERE DataBase_Name = ") + q + QStringLiteral(" ORDER BY Backup_Start_Date DESC "),
            cn, qx::db::adOpenForwardOnly, qx::db::adLockReadOnly);
    if (rs.State() == qx::db::adStateOpen && !rs.Eof()) {
      const QVariant d = rs.Value(QStringLiteral("Data"));
      // A NULL date becomes empty text instead of the formatted form of an invalid date.
      m_lastBackupData = d.isValid() && !d.isNull() ? qx::vb::GeneralDate(d.toDateTime()) : QString();
      m_lastBackupFile = texto(rs.Value(QStringLiteral("Localizacao")));
    }
  }
  return true;
}
