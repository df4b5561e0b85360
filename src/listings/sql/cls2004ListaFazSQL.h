#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "listings/sql/Cls2004ListaParSql.h"

namespace qx::db {
class Connection;
}

// What a parameter field's value becomes in a listing's SQL, by the field's type letter: the text
// written after the field text and the operator, and the value its label references ({label})
// receive. Parameter screens and the processor write every field through the same routine
// (cls2004ListaFazSQL::EscreverValorCampo), so a value can never change the statement around it.
struct ValorCampoFiltro {
  bool Valido = true;      // false: the value is refused, Mensagem says why
  QString TextoSQL;        // what replaces the field after "<field> <operator> "
  bool TemRotulo = false;  // the types D, T, N, L and O fill the field's label references
  QString ValorRotulo;     // the value the label references receive
  QString Mensagem;        // why the value was refused
};

// The SQL processor of one listing run. It writes the parameter fields and placeholders into the
// listing's SQL, runs its command blocks ("#[" ... "]#") on the run's connection, keeps the names of
// the temporary tables it met so that they can be dropped, and cuts out the final statement that the
// listing shows. Every operation that reaches the server is given the caller's open connection.
//
// Call orders the run windows rely on:
//  - without a parameter screen: ListaParametros set; ProcessarSQLFiltro; SubstituirConfiguracoes;
//    ProcessarComandos; RetiraComandosSQL; open the final statement; DropTables;
//  - with a parameter screen: SubstituirConfiguracoes; CalculaCampo from position 1, then from the
//    returned end + 1, until it returns false; each answer written with EscreverValorCampo (refused
//    answers shown with their Mensagem); InsereValorCmdSQL for each label; then as above from
//    ProcessarComandos.
class cls2004ListaFazSQL : public QObject {
  Q_OBJECT
public:
  explicit cls2004ListaFazSQL(QObject* parent = nullptr);
  ~cls2004ListaFazSQL() override;

  QString MeuNome() const { return m_meuNome; }
  void setMeuNome(const QString& nome) { m_meuNome = nome; }

  // The run's parameters, words and filter; set by the caller.
  std::shared_ptr<Cls2004ListaParSql> ListaParametros;

  // The name given to a temporary-table number; a position below 1 or beyond the list raises
  // "Subscript out of range" (a new processor's list holds one empty position).
  QString NomeTabela(qint16 posicao) const;
  qint16 NumeroTabelas() const { return m_numeroTabelas; }
  // True when a command block failed during the last ProcessarComandos.
  bool Erros() const { return m_erros; }

  // Drops every temporary table named so far (as table and as view), errors ignored.
  void DropTables(qx::db::Connection& AdoCn);
  void InicializarX();

  // Run-sequence naming: temporary tables named by a run sequence number instead of the user.
  bool Uso() const { return m_uso; }
  void setUso(bool uso) { m_uso = uso; }
  void InicializaSequencia();
  void CopiaTabelas(const cls2004ListaFazSQL& Outra);

  // Parameter fields "[!T!field:operator:label{value}]".
  // Every field written from the run's parameters or its own value, and every label reference
  // filled. A value its type refuses raises an error whose description says why.
  QString ProcessarSQLFiltro(const QString& sOld);
  // Finds the next field from position `ini` (1-based): true with its parts, `ini` at its "[!" and
  // `fim` at its closing "]".
  bool CalculaCampo(const QString& sCommand, QString& sField, QString& sTipo, QString& sLabel, QString& sValue,
                    QString& sOper, int& ini, int& fim);
  // Fills every "{sCampo}" of sPalavra with the value, trimmed, its apostrophes written as acute
  // accents (the listing's own SQL supplies the quotes it wants).
  void InsereValorCmdSQL(QString& sPalavra, const QString& sCampo, const QString& sValor);
  // The value-by-kind writer (see ValorCampoFiltro). sValor is the value to write: an answer of the
  // parameter screen, or the field's value read through ParametroInterno.
  static ValorCampoFiltro EscreverValorCampo(const QString& sTipo, const QString& sLabel, const QString& sValor);
  // True when an answer of an open (O) field scans as one expression
  // (QX2004RotinasBase::ExpressaoUnica, shared with the grid views' filters).
  static bool ExpressaoUnica(const QString& sValor);

  // Placeholders, comments and the final statement.
  QString SubstituirConfiguracoes(QString& sCmd);
  // The text without its comments ("/* */" and "--"), read as the server reads it: markers inside
  // quoted texts, bracketed or double-quoted names, or the other kind of comment are not comments,
  // and block comments nest.
  QString RetiraComentarios(const QString& texto) const;
  QString RetiraComandosSQL(const QString& MSQL) const;

  // Command blocks.
  void ProcessarComandos(QString& MSQL, qx::db::Connection& AdoCn);
  qint16 ContaComandos(const QString& MSQL) const;

  // The user part of temporary-table names: letters and digits as they are, every other character
  // as "_" and four hexadecimal digits, and a user made of digits only with its first digit encoded,
  // so that no two users (nor a user and a run sequence number) share a name.
  static QString CodigoTabelaUtilizador(const QString& codigo);
  // The range text of PLANO.
  static QString FormatarIntervaloDatas(const QDate& inicio, const QDate& fim, int anoReferencia);

signals:
  // Declared for the run windows; the processor never raises it.
  void OnError(const QString& Mensagem, const QString& MsgSys);
  void OnOpenBarra(qint32 Maximo);
  void OnCloseBarra();
  void OnGoBarra(qint32 valor);

private:
  void SubstituirTabelasTemp(QString& MSQL, qx::db::Connection& AdoCn);
  QString SubstituirBasesAnuais(const QString& texto);
  QString NomeTabelaTemp(int numero) const;
  void ExecutarBloco(const QString& bloco, qx::db::Connection& AdoCn);
  bool FalhaBloco(const QString& bloco, const QString& textoDrop);

  void ProcessarRepeticao(const QString& tabela, const QString& sql, qx::db::Connection& AdoCn);
  void ProcessarDescritivoEncomenda(const QString& tabela, const QString& sql, qx::db::Connection& AdoCn);
  void ProcessarNumeracao(const QString& argumentos, const QString& sql, qx::db::Connection& AdoCn);
  void ProcessarPlano(const QString& bloco, qx::db::Connection& AdoCn);
  void ProcessarSequenciaDatas(const QString& bloco, qx::db::Connection& AdoCn);
  void ProcessarProducao(const QString& bloco, qx::db::Connection& AdoCn);
  void ProcessarRecursos(const QString& bloco, qx::db::Connection& AdoCn);
  void ProcessarModulos(const QString& bloco, qx::db::Connection& AdoCn);
  void ProcessarAcessorios(const QString& bloco, qx::db::Connection& AdoCn);
  void ProcessarPecas(const QString& bloco, qx::db::Connection& AdoCn);

  // A command's own failure: its message in the error window (no TERMINAR), and the run marked.
  void FalhaComando(const QString& mensagem);

  QString m_meuNome;
  QStringList m_tabelas{QString()};
  qint16 m_numeroTabelas = 0;
  bool m_uso = false;
  qint16 m_sequencia = 0;
  bool m_erros = false;
};
