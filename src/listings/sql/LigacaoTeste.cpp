/*
 * Runs test statements in a transaction on a connection of its own and rolls it back on closing or
 * destruction. The hook set in the constructor refuses transaction statements, because a commit
 * among them would make changes permanent before that rollback.
 */
#include "listings/sql/LigacaoTeste.h"

#include "platform/sqltext/SqlScanner.h"

LigacaoTeste::LigacaoTeste() {
  // Every statement the test sends, the ones the macro commands build included, is read first.
  m_cn.WillExecute = [](const QString& sql) {
    const QString instrucao = qx::sqltext::transactionStatement(sql);
    if (!instrucao.isEmpty()) qx::db::raise(qx::db::Error(qx::db::Error::NotAllowed, TextoRecusa(instrucao)));
  };
}

LigacaoTeste::~LigacaoTeste() { Fechar(); }

QString LigacaoTeste::TextoRecusa(const QString& instrucao) {
  return QStringLiteral("Um teste não pode conter %1: o teste corre numa transacção que é sempre anulada no fim.")
      .arg(instrucao);
}

void LigacaoTeste::Abrir(const QString& ligacao, int tempoLigacao, int tempoComando) {
  m_cn.setCursorLocation(qx::db::adUseServer);
  m_cn.setConnectionTimeout(tempoLigacao);
  m_cn.setCommandTimeout(tempoComando);
  m_cn.Open(ligacao, QString(), QString());
  m_cn.BeginTrans();
}

void LigacaoTeste::AbrirComo(qx::db::Connection& origem) {
  if (origem.State() != qx::db::adStateOpen)
    qx::db::raise(qx::db::Error(qx::db::Error::NotOpen, QStringLiteral("A ligação à base de dados está fechada.")));
  // Only the connection string and time-outs come from origem, so its own session takes no part in
  // the test's transaction.
  Abrir(origem.ConnectionString(), origem.ConnectionTimeout(), origem.CommandTimeout());
}

void LigacaoTeste::Fechar() {
  // Unwinds nested levels one by one; an error ends the loop, yet Close still runs and nothing
  // escapes the destructor.
  try {
    while (m_cn.State() == qx::db::adStateOpen && m_cn.TransactionLevel() > 0) m_cn.RollbackTrans();
  } catch (...) {
  }
  try {
    m_cn.Close();
  } catch (...) {
  }
}
