#pragma once
// Routines of the administration windows on a connection the caller opened and keeps: the listing
// tables of a database, the files of a database, and the two ways a database name enters their
// statements.
#include <QString>

namespace qx::db { class Connection; }

namespace qx2004ComumAdmSQL {

// How many of the four listing tables (Listagens, Layout, UserLista, ConfigBase, in that order)
// answer "SELECT Top 1 * from [db]..table"; every failure is absorbed. 0 to 4.
int ContarTabelasListagens(const QString& nomeBD, qx::db::Connection& ligacao);

// The data file (file 1) and the log file (file 2) of a database, from the server's catalogue; further
// files are passed by. False when the database has no files (the outputs untouched); otherwise both
// outputs are emptied first and the result is True when both were found. A failing statement raises
// qx::db::Error to the caller.
bool FicheirosBD(qx::db::Connection& ligacao, const QString& nomeBD, QString& ficheiroDados, QString& ficheiroLog);

// Opens a window's own connection as the administration windows do: server-side cursor, the
// program's command and connection time-outs, the current connection string switched to the master
// database (the windows that attach, detach and list whole databases never work inside one).
// Raises qx::db::Error.
void AbrirLigacao(qx::db::Connection& ligacao);

// A database (or table) name as an identifier: in brackets, every "]" doubled, whatever the name holds.
QString Identificador(const QString& nome);

// Puts a connection back on the master database when the scope ends (errors ignored): the
// administration windows switch their connection to a database only for the statement that needs
// it, so that no database stays "in use" by them.
class VoltarMaster {
public:
  explicit VoltarMaster(qx::db::Connection& ligacao) : m_ligacao(ligacao) {}
  ~VoltarMaster();
  VoltarMaster(const VoltarMaster&) = delete;
  VoltarMaster& operator=(const VoltarMaster&) = delete;

private:
  qx::db::Connection& m_ligacao;
};

} // namespace qx2004ComumAdmSQL
