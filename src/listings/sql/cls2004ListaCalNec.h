#pragma once
#include <QList>
#include <QString>
#include <memory>

#include "platform/vb/Currency.h"

namespace qx::db {
class Connection;
}

// The production-needs calculator behind the production commands of listing SQL: the explosion of a
// production order or sheet into a needs table (PRODUÇÃO), the resources of a quantity of a product
// summed into a summary table (RECURSOS), and the modules, accessories and parts of products written
// level by level into a destination table (MÓDULOS, ACESSORIOS, PECAS). It reads the production
// tables of the business applications and writes only the tables it is told to. One object serves one
// command; it opens no transaction of its own.
//
// A product that, through the sheets, ends up among its own components stops the walk with an error
// that names it, instead of walking for ever.
class cls2004ListaCalNec {
public:
  cls2004ListaCalNec();
  ~cls2004ListaCalNec();

  QString MsgErro() const { return m_msgErro; }
  void setMsgErro(const QString& v) { m_msgErro = v; }
  // Whether the last failure of RECURSOS was already shown in the error window (the silent ones,
  // such as a product without a technical sheet, leave only MsgErro).
  bool FalhaMostrada() const { return m_falhaMostrada; }
  // The connection every statement runs on: the caller's open connection.
  qx::db::Connection* AdoCn() const { return m_cn; }
  void setAdoCn(qx::db::Connection* cn) { m_cn = cn; }
  // The needs table of the last calculation (a value set from outside is not used by a calculation).
  QString sTabela() const { return m_tabelaPublica; }
  void setsTabela(const QString& v) { m_tabelaPublica = v; }

  // The PRODUÇÃO command: CalculoNecessidades of the order (Tipo 1) or sheet (Tipo 0) whose code is
  // CodFl into the table named Tabela, created anew. `num` is accepted and not used.
  void ChamadaListador(qint16 Tipo, const QString& CodFl, qint32 num, QString& Tabela);
  // True when the table was prepared and the root found. Failures of statements raise to the caller.
  bool CalculoNecessidades(qint16 iTipo, qint32 mId, const QString& CODIGO, qint16& TipoTabela, QString& NomeTabela,
                           bool& CriaTab);
  // Whether IdCompoe may become a component of IdComposto without a product containing itself.
  bool ValidaComposicao(qint32 IdComposto, qint32 IdCompoe);

  // RECURSOS: equipment time, people time and materials of `qt` units of the product RefProduto.
  bool CriarResumoNecessidades(const QString& RefProduto, qx::vb::Currency qt, QString& Tabela);
  // MÓDULOS, ACESSORIOS and PECAS for every product of the origin table (RefID, ProdID, QT).
  void CriarResumoModulos(QString& m_TabelaOrigem, QString& m_TabelaDestino);
  void CriarResumoAcessorios(QString& m_TabelaOrigem, QString& m_TabelaDestino);
  void CriarResumoPecas(QString& m_TabelaOrigem, QString& m_TabelaDestino);

private:
  struct Linha;
  struct No;

  void ApagarTabelaNecessidades();
  bool CriarTabelaNecessidades(QString& nome);
  qint32 ObterIdRaiz(qint16 tipo, const QString& codigo);
  bool InserirNecessidade(const No& no, qint16 item);
  void ExplodirNecessidades(const No& no, qint16 modo, QList<qint32>& caminho);
  QString DescricaoProduto(qint32 produto);

  qint32 ObterIdProduto(const QString& referencia);
  bool ObterFolhaProduto(qint32 produto, QString& referencia, QString& descricao, QString& codigoFolha,
                         qx::vb::Currency& razao);
  bool SomarRecursosFolha(qint32 produto, qx::vb::Currency factor, qx::vb::Currency quantidade);
  bool RegistarNecessidade(qint32 id, qx::vb::Currency quantidade, qint16 tipo);
  bool ExplodirModulos(const QString& destino, qint32 RefID, qint32 ProdID, qint32 produto, qx::vb::Currency quantidade,
                       qint16 Nivel);
  bool ExplodirAcessorios(const QString& destino, qint32 RefID, qint32 produto, qx::vb::Currency quantidade,
                          qint16& contador);
  bool ExplodirPecas(const QString& destino, qint32 RefID, qint32 produto, qx::vb::Currency quantidade,
                     qint16& contador);
  QList<Linha> LinhasFolha(qint32 produto, const QString& tipos, bool ordenar);
  // A product met again on the path of a walk: the error window names it; false.
  bool CicloEncontrado(qint32 produto);

  // The error window for a failure of a summary, remembered in m_falhaMostrada.
  void MostrarFalha(const QString& mensagem);

  QString m_msgErro;
  bool m_falhaMostrada = false;
  qx::db::Connection* m_cn = nullptr;
  std::unique_ptr<qx::db::Connection> m_propria;
  QString m_tabelaPublica;
  QString m_tabela;
  QString m_resumo;
  qint16 m_sequencia = 0;
  QList<qint32> m_caminho;
};
