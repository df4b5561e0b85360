#pragma once
#include <QString>

#include "platform/vb/Currency.h"

namespace qx::db {
class Connection;
}

// The operation log of a company database: one record per logged operation in table InfoBase, which
// is created the first time a record is written and the table is missing. Records are written through
// the caller's connection, inside whatever transaction it holds. Nothing is shown and nothing is
// thrown: every entry point returns the status (-1 written, 0 failed) and leaves the reason in Message.
class clsControloLog {
public:
  qint16 Status() const { return m_status; }
  void setStatus(qint16 v) { m_status = v; }
  QString Message() const { return m_message; }
  void setMessage(const QString& v) { m_message = v; }
  qx::db::Connection* AdoCn() const { return m_cn; }
  void setAdoCn(qx::db::Connection* cn) { m_cn = cn; }

  qint16 LogDocFacturacaoEsquecer(qint32 ID);
  qint16 LogDocFacturacao(qint16 NewEstado, qint32 ID, qx::vb::Currency Valor, const QString& DESCRICAO);
  qint16 LogEncEncerradaProd(qint32 ID, const QString& sNotas);
  qint16 LogDocCCorrenteEsquecer(qint32 ID);
  qint16 LogDocCCorrente(qint16 NewEstado, qint32 ID, qx::vb::Currency Valor, const QString& DESCRICAO);
  qint16 LogCliente(qint16 Operacao, qint32 ID, qx::vb::Currency Valor, const QString& Notas, const QString& Observacoes);
  qint16 LogFornecedor(qint16 Operacao, qint32 ID, qx::vb::Currency Valor, const QString& Notas, const QString& Observacoes);
  qint16 LogTipoDocumento(qint16 Operacao, qint32 ID, qx::vb::Currency Valor, const QString& Notas,
                          const QString& Observacoes);
  qint16 LogProduto(qint16 Operacao, qint32 ID, qx::vb::Currency Valor, const QString& Notas, const QString& Observacoes);
  qint16 LogEspecial(qint32 Operacao, const QString& Notas, const QString& Observacoes);
  qint16 LogBancario(qint32 ID, qx::vb::Currency Valor, const QString& Notas, const QString& Observacoes);
  qint16 LogFTecnica(qint16 Operacao, qint32 ID, qx::vb::Currency Valor, const QString& Notas, const QString& Observacoes);
  qint16 LogOrdemProducao(qint16 Operacao, qint32 ID, qx::vb::Currency Valor, const QString& Notas,
                          const QString& Observacoes);
  qint16 LogFicheiroCorte(qint16 Operacao, qint32 ID, qx::vb::Currency Valor, const QString& Notas,
                          const QString& Observacoes);
  qint16 LogPostosTrabalho(qint32 Operacao, qint32 ID, qx::vb::Currency vValor, const QString& Notas,
                           const QString& Observacoes);
  qint16 LogLinhaDoc(qint32 ID, qx::vb::Currency vValor, const QString& Notas, const QString& Observacoes);
  // The listing catalogue's log: operation 1 saved, 2 deleted, 3 SQL or design edited.
  qint16 LogListagem(qint16 Operacao, qint32 Numero, const QString& Notas, const QString& Observacoes);

private:
  bool CriarTabelaInfoBase();
  qint16 InserirInfoBase(qint32 LocalST, qint32 IdRefST, qint16 EstadoST, const QString& DescST,
                         qx::vb::Currency ValorST, const QString& ObsST);
  bool LogDocProducao(qint32 ID);
  // An operation code of 32 bits as the 16-bit state column takes it; false (and the status) on overflow.
  bool OperacaoCurta(qint32 operacao, qint16& estado);

  qint16 m_status = 0;
  QString m_message;
  qx::db::Connection* m_cn = nullptr;
};
