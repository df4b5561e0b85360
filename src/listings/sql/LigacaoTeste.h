#pragma once
// The connection of a test run of user SQL: the SQL editor's test, the formula tester's look-up,
// the designer's field list and the catalogue's run after an SQL edit. Whatever the user's text
// holds, the test leaves the database as it found it: it runs on a connection of its own (a USE or a
// SET in the text never reaches the window's connection), inside a transaction that is always rolled
// back, and every statement that would begin, end or mark a transaction (COMMIT, ROLLBACK, BEGIN
// TRAN, SAVE TRAN, also as the text of an EXEC) is refused before it reaches the server, with an
// error naming it. Texts, names and comments that merely hold those words run as written.

#include <QString>

#include "platform/db/Connection.h"

class LigacaoTeste {
public:
  LigacaoTeste();
  ~LigacaoTeste();  // rolls back and closes, quietly
  LigacaoTeste(const LigacaoTeste&) = delete;
  LigacaoTeste& operator=(const LigacaoTeste&) = delete;

  // Opens on `ligacao` (server-side cursors, the time-outs given) and begins the transaction.
  // Throws the data layer's error when either fails.
  void Abrir(const QString& ligacao, int tempoLigacao, int tempoComando);
  // The same, as the window's connection `origem` is open: its connection string, its time-outs.
  // A closed `origem` fails as a closed connection does.
  void AbrirComo(qx::db::Connection& origem);

  qx::db::Connection& Ligacao() { return m_cn; }

  // Rolls the test's transaction back and closes the connection; failures are ignored (closing
  // undoes an open transaction all the same).
  void Fechar();

  // The description of the refusal of a transaction statement, as the error carries it.
  static QString TextoRecusa(const QString& instrucao);

private:
  qx::db::Connection m_cn;
};
