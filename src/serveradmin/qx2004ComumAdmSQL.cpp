#include "serveradmin/qx2004ComumAdmSQL.h"

#include "common/Principal.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"

namespace qx2004ComumAdmSQL {

int ContarTabelasListagens(const QString& nomeBD, qx::db::Connection& ligacao) {
  int n = 0;
  for (const char* sufixo : {"..Listagens ", "..Layout ", "..UserLista ", "..ConfigBase "}) {
    try {
      ligacao.Execute(QStringLiteral("SELECT Top 1 * from ") + Identificador(nomeBD) + QLatin1String(sufixo));
      ++n;
    } catch (const std::exception&) {
      // a table that does not answer is not counted
    }
  }
  return n;
}

bool FicheirosBD(qx::db::Connection& ligacao, const QString& nomeBD, QString& ficheiroDados, QString& ficheiroLog) {
  qx::db::Recordset rs;
  rs.Open(QStringLiteral("SELECT S.FILENAME, FILEID ") + QStringLiteral(" FROM MASTER..SYSDATABASES AS M ") +
              QStringLiteral(" INNER JOIN master..sysaltfiles AS S ON M.DBID = S.DBID ") +
              QStringLiteral(" WHERE M.NAME = ") + QX2004RotinasBase::FormatarUnicodeSQL(nomeBD),
          ligacao, qx::db::adOpenForwardOnly, qx::db::adLockReadOnly);
  if (rs.State() != qx::db::adStateOpen || rs.Eof()) return false;
  ficheiroDados.clear();
  ficheiroLog.clear();
  int contados = 0;
  while (!rs.Eof()) {
    const qint64 id = qRound64(qx::vb::Val(rs.Value(QStringLiteral("FILEID")).toString()));
    const QString ficheiro = rs.Value(QStringLiteral("FileName")).toString().trimmed();
    if (id == 1) {
      ficheiroDados = ficheiro;
      ++contados;
    } else if (id == 2) {
      ficheiroLog = ficheiro;
      ++contados;
    }
    rs.MoveNext();
  }
  rs.Close();
  return contados == 2;
}

void AbrirLigacao(qx::db::Connection& ligacao) {
  ligacao.setCursorLocation(qx::db::adUseServer);
  ligacao.setCommandTimeout(Principal::TempoComando);
  ligacao.setConnectionTimeout(Principal::TempoLigacao);
  // on master whatever database the program-wide string names now (after the listings or table
  // maintenance it names a company database): these windows act on whole databases, and a
  // connection of their own inside one would keep it "in use"
  ligacao.Open(QX2004RotinasBase::MudarBaseDadosLigacao(Principal::StrLigacao, QStringLiteral("master")));
}

QString Identificador(const QString& nome) {
  return QLatin1Char('[') + QString(nome).replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']');
}

VoltarMaster::~VoltarMaster() {
  try {
    if (m_ligacao.State() == qx::db::adStateOpen) m_ligacao.Execute(QStringLiteral(" USE MASTER"));
  } catch (const std::exception&) {
    // a connection that cannot go back is left to its next statement to report
  }
}

} // namespace qx2004ComumAdmSQL
