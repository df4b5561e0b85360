/*
 * Keeps the list of temporary-table names of a run and drops those tables at the end. The count,
 * not the length of the list, tells how many names are real, so both must change together.
 */
#include "listings/sql/cls2004ListaFazSQL.h"

#include "common/Principal.h"
#include "platform/db/Connection.h"
#include "platform/vb/RuntimeError.h"

using namespace qx::vb;

cls2004ListaFazSQL::cls2004ListaFazSQL(QObject* parent) : QObject(parent) {
  m_sequencia = 0;
  InicializarX();
}

cls2004ListaFazSQL::~cls2004ListaFazSQL() = default;

QString cls2004ListaFazSQL::NomeTabela(qint16 posicao) const {
  if (posicao < 1 || posicao > m_tabelas.size()) Raise(ErrSubscript);
  return m_tabelas.at(posicao - 1);
}

void cls2004ListaFazSQL::InicializarX() {
  // One empty position remains although the count is 0, so NomeTabela(1) gives an empty text on a
  // new processor instead of raising.
  m_tabelas = QStringList{QString()};
  m_numeroTabelas = 0;
}

void cls2004ListaFazSQL::DropTables(qx::db::Connection& AdoCn) {
  for (int i = 1; i <= m_numeroTabelas; ++i) {
    const QString nome = m_tabelas.at(i - 1);
    // One of the two fails for every name (and both for an empty position): that is expected.
    try { AdoCn.Execute(QStringLiteral("DROP TABLE ") + nome); } catch (...) {}
    try { AdoCn.Execute(QStringLiteral("DROP VIEW ") + nome); } catch (...) {}
  }
}

void cls2004ListaFazSQL::InicializaSequencia() {
  // A sequence number already obtained is kept, so names stay the same throughout the run.
  if (!m_uso) m_sequencia = 0;
  else if (m_sequencia == 0) m_sequencia = Principal::Configuracao.NumSeqMapa();
}

void cls2004ListaFazSQL::CopiaTabelas(const cls2004ListaFazSQL& Outra) {
  InicializarX();
  QStringList nomes;
  for (int i = 1; i <= Outra.NumeroTabelas(); ++i) nomes.append(Outra.NomeTabela(qint16(i)));
  if (!nomes.isEmpty()) m_tabelas = nomes;
  m_numeroTabelas = qint16(nomes.size());
}
