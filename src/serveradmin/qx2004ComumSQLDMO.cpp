/*
 * Runs administration statements on a connection the caller supplies: reading the newest backup
 * from the msdb history, switching database options, and probing whether a database can be read.
 * Text from recordsets passes through one converter, so a null becomes an empty string. The option
 * routine comes in two overloads, and the one without an OpcoesBD takes a copy of the program's
 * configuration and hands it to the other. Failures are treated differently: the backup query lets
 * them reach the caller, while the option and access routines turn a standard exception into
 * False.
 */
#include "serveradmin/qx2004ComumSQLDMO.h"

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/DateTime.h"
#include "serveradmin/qx2004ComumAdmSQL.h"

namespace qx2004ComumSQLDMO {

namespace {

// SQL Server's "Could not find stored procedure".
constexpr long ProcedimentoInexistente = 2812;

// A null or invalid field gives an empty text. A pure date is given midnight first, so both date
// types go through the same general date format.
QString texto(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  if (v.typeId() == QMetaType::QDateTime) return qx::vb::GeneralDate(v.toDateTime());
  if (v.typeId() == QMetaType::QDate) return qx::vb::GeneralDate(QDateTime(v.toDate(), QTime(0, 0)));
  return v.toString();
}

} // namespace

bool UltimaCopiaSeguranca(qx::db::Connection& ligacao, const QString& nomeBD, QString& data, QString& dispositivo,
                          QString& localizacao) {
  qx::db::Recordset rs;
  // The descending order puts the newest backup in the first row, the only one read. The LEFT JOIN
  // keeps a backup set that has no media family row; its device texts then come out empty instead
  // of the backup being missed.
  rs.Open(QStringLiteral(" SELECT Name As [Nome], Description as [Descrição], ") +
              QStringLiteral(" Backup_Start_Date as [Data], Logical_Device_name as [Dispositivo], ") +
              QStringLiteral(" physical_device_name As [Localizacao], device_type") +
              QStringLiteral(" FROM msdb..BACKUPSET AS BA ") +
              QStringLiteral(" LEFT JOIN msdb..BACKUPMEDIAFAMILY AS BF ON BA.Media_set_id = BF.Media_set_id  ") +
              QStringLiteral(" WHERE DataBase_Name = ") + QX2004RotinasBase::FormatarUnicodeSQL(nomeBD) +
              QStringLiteral(" ORDER BY Backup_Start_Date DESC "),
          ligacao, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
  if (rs.State() != qx::db::adStateOpen || rs.Eof()) return false;
  data = texto(rs.Value(QStringLiteral("Data")));
  dispositivo = texto(rs.Value(QStringLiteral("Dispositivo")));
  localizacao = texto(rs.Value(QStringLiteral("Localizacao")));
  return true;
}

// Walks the option table in order, starting with sp_dboption and changing to ALTER DATABASE at
// most once per call. A failure leaves the loop through the outer handler, so later options are
// not tried.
bool AplicarOpcoesBD(const QString& nomeBD, qx::db::Connection& ligacao, const OpcoesBD& opcoes,
                     const std::function<void()>& passo, QString& erro, bool silencioso) {
  struct Opcao {
    const char* sp;         // the option text of sp_dboption, as the statement writes it
    const char* alter;      // the same option of ALTER DATABASE … SET (none: left as the server has it)
    bool valor;
  };
  // Each sp text carries its own commas and quotes because it is pasted between the database name
  // and the value. For autoclose set to true on Loja the tail reads ,'autoclose', 'True'.
  const Opcao lista[] = {
      {",'autoclose', ", "AUTO_CLOSE", opcoes.autoClose},
      {", 'autoshrink', ", "AUTO_SHRINK", opcoes.autoShrink},
      {", 'auto create statistics', ", "AUTO_CREATE_STATISTICS", opcoes.autoCreateStatistics},
      {", 'recursive triggers', ", "RECURSIVE_TRIGGERS", opcoes.recursiveTriggers},
      {", 'ANSI nulls', ", "ANSI_NULLS", opcoes.ansiNulls},
      {", 'quoted identifier', ", "QUOTED_IDENTIFIER", opcoes.quotedIdentifier},
      {", 'torn page detection', ", nullptr, opcoes.tornPageDetection},
      {", 'auto update statistics', ", "AUTO_UPDATE_STATISTICS", opcoes.autoUpdateStatistics},
  };
  const QString q = QX2004RotinasBase::FormatarUnicodeSQL(nomeBD);
  bool alterar = false;
  try {
    for (const Opcao& o : lista) {
      if (passo) passo();
      if (!alterar) {
        try {
          ligacao.Execute(QStringLiteral("EXEC sp_dboption ") + q + QLatin1String(o.sp) +
                          (o.valor ? QStringLiteral("'True'") : QStringLiteral("'False'")));
          // The procedure accepted this option, so the ALTER form below must not run for it as
          // well.
          continue;
        } catch (const qx::db::Error& e) {
          // Just the missing-procedure error selects the other syntax. Another error is a real
          // failure and goes on to the outer handler.
          if (e.NativeError != ProcedimentoInexistente) throw;
          // Control falls through to the ALTER statement, so the option that met the error is
          // still applied in this same pass; the following ones skip sp_dboption altogether.
          alterar = true;
        }
      }
      if (!o.alter) continue;
      // Here the name is an identifier, not a string literal as in sp_dboption. The first option
      // on Loja becomes ALTER DATABASE [Loja] SET AUTO_CLOSE ON.
      ligacao.Execute(QStringLiteral("ALTER DATABASE ") + qx2004ComumAdmSQL::Identificador(nomeBD) +
                      QStringLiteral(" SET ") + QLatin1String(o.alter) +
                      (o.valor ? QStringLiteral(" ON") : QStringLiteral(" OFF")));
    }
  } catch (const std::exception& e) {
    // The caller's erro is written in silent mode alone; after a success or a displayed error it
    // keeps its earlier content.
    if (silencioso) erro = QString::fromStdString(e.what());
    else QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO APLICAR OPÇÕES PARA A BASE DE DADOS"), 0);
    return false;
  }
  return true;
}

OpcoesBD OpcoesConfiguracao() {
  const clsConfig& c = Principal::Configuracao;
  OpcoesBD o;
  o.autoClose = c.AutoClose();
  o.autoShrink = c.AutoShrink();
  o.autoCreateStatistics = c.AutoCreateEstatistics();
  o.recursiveTriggers = c.RecursiveTriggers();
  o.ansiNulls = c.AnsiNull();
  o.quotedIdentifier = c.UseQuoted();
  o.tornPageDetection = c.TornPage();
  o.autoUpdateStatistics = c.AutoUpdateEstatistics();
  return o;
}

bool AplicarOpcoesBD(const QString& nomeBD, qx::db::Connection& ligacao, const std::function<void()>& passo,
                     QString& erro, bool silencioso) {
  return AplicarOpcoesBD(nomeBD, ligacao, OpcoesConfiguracao(), passo, erro, silencioso);
}

bool VerificaBDAplicacao(const QString& nomeBD, qx::db::Connection& ligacao) {
  (void)nomeBD;
  (void)ligacao;
  return true;
}

bool TestaAcessoBD(const QString& nomeBD, qx::db::Connection& ligacao) {
  try {
    // The two dots leave the schema to its default. The rows are not looked at: the statement
    // running without an exception is the whole test.
    ligacao.Execute(QStringLiteral("select top 1 * FROM ") + qx2004ComumAdmSQL::Identificador(nomeBD) +
                    QStringLiteral("..sysindexes "));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

} // namespace qx2004ComumSQLDMO
