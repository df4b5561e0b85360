#pragma once
// Routines of the administration windows on a connection the caller opened and keeps: a database's
// newest backup, the default options applied to a database, and the two tests of a database.
#include <QString>
#include <functional>

namespace qx::db { class Connection; }

namespace qx2004ComumSQLDMO {

// The newest backup of a database recorded in the server's backup history: True and its start date
// and time (the general date form), device name and device path; False (texts untouched) when none
// is recorded. A failing statement raises qx::db::Error to the caller.
bool UltimaCopiaSeguranca(qx::db::Connection& ligacao, const QString& nomeBD, QString& data, QString& dispositivo,
                          QString& localizacao);

// The eight options applied to a database after it is attached, in the order they are set.
struct OpcoesBD {
  bool autoClose = false;
  bool autoShrink = false;
  bool autoCreateStatistics = false;
  bool recursiveTriggers = false;
  bool ansiNulls = false;
  bool quotedIdentifier = false;
  bool tornPageDetection = false;
  bool autoUpdateStatistics = false;
};

// Sets the eight options with sp_dboption, one statement each, calling `passo` before each one.
// A server without sp_dboption (SQL Server 2012 and later) answers that the procedure does not
// exist: from then on the same options are set with ALTER DATABASE [name] SET …, except torn page
// detection, whose page check such a server keeps as it is (its default checksum is the stronger one).
// True when all eight were set. The first failure stops the run (the options set stay set): with
// `silencioso` its description goes to `erro`; without, the error window shows
// "FALHA AO APLICAR OPÇÕES PARA A BASE DE DADOS". False then.
bool AplicarOpcoesBD(const QString& nomeBD, qx::db::Connection& ligacao, const OpcoesBD& opcoes,
                     const std::function<void()>& passo, QString& erro, bool silencioso);

// The same with the options of the program's configuration (Principal::Configuracao).
OpcoesBD OpcoesConfiguracao();
bool AplicarOpcoesBD(const QString& nomeBD, qx::db::Connection& ligacao, const std::function<void()>& passo,
                     QString& erro, bool silencioso);

// Every database counts as one of the business applications'.
bool VerificaBDAplicacao(const QString& nomeBD, qx::db::Connection& ligacao);

// True when the database's index catalogue can be read.
bool TestaAcessoBD(const QString& nomeBD, qx::db::Connection& ligacao);

} // namespace qx2004ComumSQLDMO
