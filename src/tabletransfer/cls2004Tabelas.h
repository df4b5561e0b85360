#pragma once
// The table copy engine: copies one table between two open connections, each to a server database
// (kind 1) or a desktop database file (kind 0), by one operation code. The caller opens both
// connections, runs any transaction around the call and shows MsgErro when the call answers False;
// apart from the import of saved batches (code 5) the engine opens, commits and closes nothing.
//
// Every table and column name the engine writes into a statement is bracketed, a "]" in it doubled;
// callers pass plain names. The source filter goes after WHERE as the caller wrote it: callers build
// it of values they control.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace qx::db {
class Connection;
class Recordset;
} // namespace qx::db

namespace ProgressoCopia {
class Barra;
class Rotulo;
class Caixa;
} // namespace ProgressoCopia

class cls2004Tabelas {
public:
  // Database kinds of the two connections.
  enum TipoBD : qint32 { BDAccess = 0, BDSQLServer = 1 };
  // Operation codes of OperacaoTabela.
  enum Operacao : qint32 {
    OpCopiarTabela = 0,         // drop, create from the source's columns, copy every selected row
    OpCriarEstrutura = 1,       // drop and create only
    OpAcrescentarDados = 2,     // append the selected rows to the existing destination
    OpInserirDados = 3,         // one INSERT statement per row, then the long columns of the listing tables
    OpInserirComData = 4,       // typed inserts into the destination's number, text and date columns
    OpImportarLote = 5,         // rows one by one, each in its own transaction, with their batch files
  };

  cls2004Tabelas();
  ~cls2004Tabelas();
  cls2004Tabelas(const cls2004Tabelas&) = delete;
  cls2004Tabelas& operator=(const cls2004Tabelas&) = delete;

  // Rows of the last append (code 2) or of the typed inserts (code 4).
  qint32 NumRegistos() const { return m_numRegistos; }
  void setNumRegistos(qint32 n) { m_numRegistos = n; }
  // The last failure: the stage's text, a carriage return and the database's description (a failed
  // creation: the description, a carriage return and the statement in parentheses). A success leaves
  // it as it was.
  QString MsgErro() const { return m_msgErro; }
  void setMsgErro(const QString& t) { m_msgErro = t; }

  // Progress: bar 1 (codes 0 to 5), bar 2 (driven by none), bar 3 (the batch files of code 5), the
  // captions of bars 2 and 3, and the boxes that show each bar's value and maximum. Any may be absent.
  void setObjBarra(ProgressoCopia::Barra* b) { m_barra[0] = b; }
  void setObjBarra2(ProgressoCopia::Barra* b) { m_barra[1] = b; }
  void setObjBarra3(ProgressoCopia::Barra* b) { m_barra[2] = b; }
  void setObjLbl2(ProgressoCopia::Rotulo* r) { m_rotulo[1] = r; }
  void setObjLbl3(ProgressoCopia::Rotulo* r) { m_rotulo[2] = r; }
  void setObjVerValor(ProgressoCopia::Caixa* c) { m_verValor[0] = c; }
  void setObjVerValor2(ProgressoCopia::Caixa* c) { m_verValor[1] = c; }
  void setObjVerValor3(ProgressoCopia::Caixa* c) { m_verValor[2] = c; }
  void setObjVerMax(ProgressoCopia::Caixa* c) { m_verMax[0] = c; }
  void setObjVerMax2(ProgressoCopia::Caixa* c) { m_verMax[1] = c; }
  void setObjVerMax3(ProgressoCopia::Caixa* c) { m_verMax[2] = c; }

  qint32 TipoBDOri() const { return m_tipoBDOri; }
  void setTipoBDOri(qint32 t) { m_tipoBDOri = t; }
  qint32 TipoBDDest() const { return m_tipoBDDest; }
  void setTipoBDDest(qint32 t) { m_tipoBDDest = t; }
  // The two open connections (the engine does not own them).
  qx::db::Connection* AdoDest() const { return m_adoDest; }
  void setAdoDest(qx::db::Connection* c) { m_adoDest = c; }
  qx::db::Connection* AdoOri() const { return m_adoOri; }
  void setAdoOri(qx::db::Connection* c) { m_adoOri = c; }

  // The operation; True when it completed. ChaveID is read by code 3 only: a column to leave out of
  // its statements. A code outside 0 to 5 does nothing and answers False, MsgErro unchanged.
  bool OperacaoTabela(const QString& sOrigem, const QString& sDestino, qint32 TipoOperacao,
                      const QString& sFiltroOrigem, QString& ChaveID);
  bool OperacaoTabela(const QString& sOrigem, const QString& sDestino, qint32 TipoOperacao,
                      const QString& sFiltroOrigem = {});

  // ---- the rules of the statements, by the kinds of the two databases ----
  // The column type a new destination table gets for a source column of that ADO type, defined size
  // and (decimals) precision and scale; a type without a mapping gives the marker " TIPODADOS(n)",
  // which no database takes.
  static QString TextoTipoColuna(qint32 tipoOri, qint32 tipoDest, int tipoAdo, qint64 tamanho, int precisao = 0,
                                 int escala = 0);
  // The literal of a value in the INSERT statements of code 3 (and of the main table of code 5).
  // Throws (a value the fixed-point amount cannot hold, a date that cannot be read).
  static QString LiteralValor(qint32 tipoOri, qint32 tipoDest, int tipoAdo, const QVariant& valor);
  // The literal of a value of a batch file's table (code 5).
  static QString LiteralValorLote(qint32 tipoOri, qint32 tipoDest, int tipoAdo, const QVariant& valor);
  // A name as the engine writes it into statements: "[" + name with "]" doubled + "]".
  static QString NomeSQL(const QString& nome);
  // The listing configuration tables, by the source table's name in any case: their key column and
  // the long column copied after the rows; False for any other table.
  static bool TabelaConfiguracao(const QString& tabela, QString* chave = nullptr, QString* campoLongo = nullptr);

private:
  struct ColunaInsercao {
    QString nome;
    qint16 tipoValor = 0;  // 0 number, 1 text, 2 date-time
  };

  bool CopiarTabela(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem);
  bool CriarEstruturaTabela(const QString& sOrigem, const QString& sDestino);
  bool AcrescentarDados(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem);
  bool InserirDadosTabela(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem,
                          const QString& ChaveID);
  bool InserirDadosComData(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem);
  bool ImportarLote(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem);

  bool ApagarTabelaDestino(const QString& tabela);
  bool CriarTabelaDestino(qx::db::Recordset& rs, const QString& tabela);
  QString ConstruirValores(qx::db::Recordset& rs);
  // The columns ConstruirValores writes, in order, with their literal forms: worked out once for a
  // run of rows (the excluded columns do not change while the rows go).
  struct ColunaValor {
    int indice = 0;
    int tipoAdo = 0;
    int forma = 0;  // cls2004TabelasInterno::Forma
    bool caminho = false;  // CAMINHO_GUARDADO
  };
  std::vector<ColunaValor> ColunasValores(qx::db::Recordset& rs) const;
  // ConstruirValores appended to `lista` by the columns worked out before.
  void ConstruirValores(qx::db::Recordset& rs, const std::vector<ColunaValor>& colunas, QString& lista);
  QString ConstruirValoresLote(qx::db::Recordset& rs);
  bool ColunaIncluida(const QString& coluna) const;
  bool ColunaIncluidaLote(const QString& coluna) const;
  // Copies the long column of a listing configuration table by its key; throws on failure, also when
  // a selected source row finds no destination row of its key.
  bool CopiarCamposEspeciais(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem);
  bool ImportarFicheiroLote(const QString& caminho);
  bool LotePorImportar(const QString& caminho);
  bool CopiarTabelaLote(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem);

  // The source query (all columns of the source, the filter when it is not blank) into `rs` on `cn`,
  // and the destination query (its first row, for its columns).
  void AbrirOrigem(qx::db::Recordset& rs, qx::db::Connection& cn, const QString& tabela, const QString& filtro);
  void AbrirDestino(qx::db::Recordset& rs, const QString& tabela);
  // The source columns left out of the INSERT statements: long binary ones and those the destination
  // lacks (names compared in upper case).
  QStringList ColunasSemDestino(qx::db::Recordset& origem, qx::db::Recordset& destino) const;

  void IniciarBarra(qint64 maximo, int barra);
  void AvancarBarra(qint64 passo, int barra);
  void FecharBarra(int barra);
  void MostrarTexto(int rotulo, const QString& texto);

  qint32 m_numRegistos = 0;
  QString m_msgErro;
  ProgressoCopia::Barra* m_barra[3] = {nullptr, nullptr, nullptr};
  ProgressoCopia::Rotulo* m_rotulo[3] = {nullptr, nullptr, nullptr};
  ProgressoCopia::Caixa* m_verValor[3] = {nullptr, nullptr, nullptr};
  ProgressoCopia::Caixa* m_verMax[3] = {nullptr, nullptr, nullptr};
  qint32 m_tipoBDOri = BDSQLServer;
  qint32 m_tipoBDDest = BDSQLServer;
  qx::db::Connection* m_adoDest = nullptr;
  qx::db::Connection* m_adoOri = nullptr;

  std::unique_ptr<qx::db::Recordset> RsOrigem;
  std::unique_ptr<qx::db::Recordset> RsDestino;
  QStringList ColunasExcluidas;
  QStringList ColunasExcluidasLote;
  QString CaminhoGuardado;
  std::unique_ptr<qx::db::Recordset> RsLoteOrigem;
  std::unique_ptr<qx::db::Recordset> RsLoteDestino;
  QList<ColunaInsercao> ColunasInsercao;
  std::unique_ptr<qx::db::Connection> AdoLote;
};
