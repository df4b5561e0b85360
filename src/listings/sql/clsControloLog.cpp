/*
 * Writes operation records to table InfoBase. Most Log methods just fix the LocalST number that
 * tells one kind of record from another, sometimes with a set state or text, and pass the rest to
 * InserirInfoBase, which builds one INSERT and runs it. When that INSERT throws,
 * CriarTabelaInfoBase makes sure the table is there and the same text runs a second time.
 * LogOrdemProducao can go further and add rows for a document's production orders through
 * LogDocProducao. The connection must be set before a Log method is called, and m_status and
 * m_message are overwritten from call to call.
 */
#include "listings/sql/clsControloLog.h"
#include "listings/sql/cls2004ListaFazSQL_Apoio.h"

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Aplicacao.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Err.h"
#include "platform/vb/Format.h"

using namespace qx::vb;
using ListaSqlApoio::Aspas;

namespace {

// Picks the SQL dialect for the table and the insert. With no engine object set the answer is
// false, so the SQL Server forms are used.
bool MotorAccess() {
  const cls2004MotorSQL* motor = Principal::Aplicacao.Motor();
  return motor && motor->SQLTypeEngine() == 1;
}

// Shared by the VALUES insert and the INSERT ... SELECT of LogDocProducao: both must supply nine
// values in exactly this order. IdST is left out because the database numbers it.
const QString ColunasInfoBase = QStringLiteral("INSERT INTO InfoBase (DataST, HoraSt, UserST, ") +
                                QStringLiteral(" LocalST, IdRefST, EstadoST, DescSt, ") + QStringLiteral(" ValorST, ObsST )");

} // namespace

// True means the table can be used, whether it was just made or was there before, so the caller
// repeats its insert in both cases.
bool clsControloLog::CriarTabelaInfoBase() {
  try {
    QString chave = QStringLiteral("INT Identity (1,1)"), texto = QStringLiteral("nvarchar"),
            curto = QStringLiteral("smallInt"), longo = QStringLiteral("Int"), dinheiro = QStringLiteral("Money");
    // The defaults above are SQL Server type names; here the engine object supplies its own, and
    // the amount column takes its double type instead of Money.
    if (MotorAccess()) {
      const cls2004MotorSQL* motor = Principal::Aplicacao.Motor();
      chave = motor->PrimaryKey();
      texto = motor->TypeText();
      curto = motor->TypeInteger();
      longo = motor->TypeLong();
      dinheiro = motor->TypeDouble();
    }
    // Finding one column stands for finding the table. Without this test, an insert that failed
    // for some other reason would lead to a CREATE TABLE on an existing table.
    if (QX2004RotinasBase::ExisteCampo(QStringLiteral("UserST"), QStringLiteral("InfoBase"), *m_cn)) return true;
    // The sizes bind the writers: DataST holds exactly a yyyy-mm-dd date, DescST takes up to 50
    // characters and ObsST up to 250.
    m_cn->Execute(QStringLiteral("CREATE TABLE InfoBase (  IdST ") + chave + QStringLiteral(", DataST ") + texto +
                  QStringLiteral("(10) NULL") + QStringLiteral(", UserST ") + texto + QStringLiteral("(10) NULL") +
                  QStringLiteral(", HoraST ") + texto + QStringLiteral("(10) NULL") + QStringLiteral(", LocalST ") + curto +
                  QStringLiteral(" NULL") + QStringLiteral(", IdRefST ") + longo + QStringLiteral(" NULL") +
                  QStringLiteral(", DescST ") + texto + QStringLiteral("(50) NULL") + QStringLiteral(", EstadoST ") + curto +
                  QStringLiteral(" NULL ") + QStringLiteral(", ValorST ") + dinheiro + QStringLiteral(" NULL ") +
                  QStringLiteral(", ObsST ") + texto + QStringLiteral("(250) NULL ) "));
    return true;
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    return false;
  }
}

// Starts from success (-1) and drops to 0 on failure. m_message is not cleared on success and may
// still hold an older reason, so read it only after a return of 0.
qint16 clsControloLog::InserirInfoBase(qint32 LocalST, qint32 IdRefST, qint16 EstadoST, const QString& DescST,
                                       Currency ValorST, const QString& ObsST) {
  m_status = -1;
  if (!m_cn || m_cn->State() != qx::db::adStateOpen) {
    m_status = 0;
    m_message = QStringLiteral("Ligação à Base dados não estabelecida(001).");
    return 0;
  }
  QString quando;
  // Both branches give the same text, such as 2024-03-09 and 14:05, but from different clocks:
  // this machine's for Access, the server's otherwise. Style 108 gives 14:05:09, and NVARCHAR(5)
  // cuts off the seconds.
  if (MotorAccess())
    quando = Aspas(Format(Today(), QStringLiteral("yyyy-mm-dd"))) + QStringLiteral(", ") +
             Aspas(Format(Now(), QStringLiteral("hh:nn")));
  else
    quando = QStringLiteral("CONVERT(NVARCHAR(10), getdate(), 120)") + QStringLiteral(", ") +
             QStringLiteral("CONVERT(NVARCHAR(5), getdate(), 108)");
  // The amount needs a decimal point: written as 12,5 it would count as two values and upset the
  // column list.
  const QString sql = ColunasInfoBase + QStringLiteral(" VALUES ( ") + quando + QStringLiteral(", ") +
                      Aspas(Principal::UtilizadorActual.CODIGO()) + QStringLiteral(", ") + QString::number(LocalST) +
                      QStringLiteral(", ") + QString::number(IdRefST) + QStringLiteral(", ") + QString::number(EstadoST) +
                      QStringLiteral(", ") + Aspas(DescST) + QStringLiteral(", ") +
                      QX2004RotinasBase::VirgulaParaPonto(CStr(ValorST)) + QStringLiteral(", ") + Aspas(ObsST) +
                      QStringLiteral(" ) ");
  auto inserir = [&]() {
    // A count other than 1 is not an exception: the status becomes 0 and the method returns at
    // once, with no table creation and no second try.
    if (m_cn->Execute(sql) != 1) {
      m_status = 0;
      m_message = QStringLiteral("Falha ao inserir registo(002).");
    }
  };
  try {
    inserir();
    return m_status;
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
  }
  // The first failure may be a missing table: made once, and the record tried once more.
  if (CriarTabelaInfoBase()) {
    try {
      m_status = -1;
      inserir();
      return m_status;
    } catch (const std::exception& e) {
      ListaSqlApoio::RegistarErro(e);
    }
  }
  // Reached when the table could not be made or the second try threw too. The description is read
  // after the latest recorded error, so it tells of that later failure and not of the first.
  m_status = 0;
  m_message = QStringLiteral("INFO(001):") + Err().Description;
  return 0;
}

// Copies a document's orders into the log in one statement: three matching orders give three rows,
// each with LocalST -2, the order's number and its current state. No matching order counts as a
// failure. It does not create the table, so it relies on InserirInfoBase having run before it.
bool clsControloLog::LogDocProducao(qint32 ID) {
  try {
    const long n = m_cn->Execute(ColunasInfoBase + QStringLiteral(" SELECT  ") +
                                 QStringLiteral("CONVERT(NVARCHAR(10), getdate(), 120), ") +
                                 QStringLiteral("CONVERT(NVARCHAR(5), getdate(), 108), ") +
                                 Aspas(Principal::UtilizadorActual.CODIGO()) +
                                 QStringLiteral(", -2, IdOrdem, EstadoOrdem, ") + QStringLiteral("'ENVIAR PRODUÇÃO', 0, '' ") +
                                 QStringLiteral(" FROM OrdemProducao ") +
                                 QStringLiteral(" WHERE TipodestOrdem = 2 AND IdEntidade = ") + QString::number(ID));
    if (n >= 1) return true;
    m_message = QStringLiteral("LOG:Não foram encontradas ordens para o documento");
    return false;
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    m_message = QStringLiteral("(ER) LOG DOC PROD:") + Err().Description;
    return false;
  }
}

bool clsControloLog::OperacaoCurta(qint32 operacao, qint16& estado) {
  try {
    // CInt checks the range, where a plain cast would wrap 40000 to -25536 and log a wrong state.
    // When it throws, estado keeps its value and the callers return before any insert.
    estado = CInt(double(operacao));
    return true;
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    m_status = 0;
    m_message = QStringLiteral("INFO(001):") + Err().Description;
    return false;
  }
}

qint16 clsControloLog::LogDocFacturacaoEsquecer(qint32 ID) {
  return InserirInfoBase(1, ID, 15, QStringLiteral("ESQUECER"), Currency(0), QString());
}
qint16 clsControloLog::LogDocFacturacao(qint16 NewEstado, qint32 ID, Currency Valor, const QString& DESCRICAO) {
  return InserirInfoBase(1, ID, NewEstado, DESCRICAO, Valor, QString());
}
// Filed under LocalST 1 like the invoicing records, so a query on that number returns these rows
// too, here with state 12.
qint16 clsControloLog::LogEncEncerradaProd(qint32 ID, const QString& sNotas) {
  return InserirInfoBase(1, ID, 12, sNotas, Currency(0), QStringLiteral("VALOR=0"));
}
qint16 clsControloLog::LogDocCCorrenteEsquecer(qint32 ID) {
  return InserirInfoBase(2, ID, 15, QStringLiteral("ESQUECER"), Currency(0), QString());
}
qint16 clsControloLog::LogDocCCorrente(qint16 NewEstado, qint32 ID, Currency Valor, const QString& DESCRICAO) {
  return InserirInfoBase(2, ID, NewEstado, DESCRICAO, Valor, QString());
}
qint16 clsControloLog::LogCliente(qint16 Operacao, qint32 ID, Currency Valor, const QString& Notas, const QString& Observacoes) {
  return InserirInfoBase(4, ID, Operacao, Notas, Valor, Observacoes);
}
qint16 clsControloLog::LogFornecedor(qint16 Operacao, qint32 ID, Currency Valor, const QString& Notas,
                                     const QString& Observacoes) {
  return InserirInfoBase(5, ID, Operacao, Notas, Valor, Observacoes);
}
qint16 clsControloLog::LogTipoDocumento(qint16 Operacao, qint32 ID, Currency Valor, const QString& Notas,
                                        const QString& Observacoes) {
  return InserirInfoBase(3, ID, Operacao, Notas, Valor, Observacoes);
}
qint16 clsControloLog::LogProduto(qint16 Operacao, qint32 ID, Currency Valor, const QString& Notas, const QString& Observacoes) {
  return InserirInfoBase(6, ID, Operacao, Notas, Valor, Observacoes);
}
qint16 clsControloLog::LogEspecial(qint32 Operacao, const QString& Notas, const QString& Observacoes) {
  // The reference column carries the program version instead of a record's number: 3, 2 and 15
  // give 30000 + 2000 + 15 = 32015.
  const qint32 versao = clsAplicacao::VersaoMaior * 10000 + clsAplicacao::VersaoMenor * 1000 + clsAplicacao::Revisao;
  qint16 estado = 0;
  if (!OperacaoCurta(Operacao, estado)) return 0;
  return InserirInfoBase(7, versao, estado, Notas, Currency(0), Observacoes);
}
qint16 clsControloLog::LogBancario(qint32 ID, Currency Valor, const QString& Notas, const QString& Observacoes) {
  return InserirInfoBase(8, ID, 0, Notas, Valor, Observacoes);
}
qint16 clsControloLog::LogFTecnica(qint16 Operacao, qint32 ID, Currency Valor, const QString& Notas,
                                   const QString& Observacoes) {
  return InserirInfoBase(9, ID, Operacao, Notas, Valor, Observacoes);
}
qint16 clsControloLog::LogOrdemProducao(qint16 Operacao, qint32 ID, Currency Valor, const QString& Notas,
                                        const QString& Observacoes) {
  const qint16 estado = InserirInfoBase(10, ID, Operacao, Notas, Valor, Observacoes);
  // Operation -2 writes its own record first, then one for each order of the document, and the
  // value returned is the outcome of that second step.
  if (Operacao == -2) return LogDocProducao(ID) ? -1 : 0;
  return estado;
}
qint16 clsControloLog::LogFicheiroCorte(qint16 Operacao, qint32 ID, Currency Valor, const QString& Notas,
                                        const QString& Observacoes) {
  return InserirInfoBase(11, ID, Operacao, Notas, Valor, Observacoes);
}
qint16 clsControloLog::LogPostosTrabalho(qint32 Operacao, qint32 ID, Currency vValor, const QString& Notas,
                                         const QString& Observacoes) {
  qint16 estado = 0;
  if (!OperacaoCurta(Operacao, estado)) return 0;
  return InserirInfoBase(12, ID, estado, Notas, vValor, Observacoes);
}
qint16 clsControloLog::LogLinhaDoc(qint32 ID, Currency vValor, const QString& Notas, const QString& Observacoes) {
  return InserirInfoBase(13, ID, 0, Notas, vValor, Observacoes);
}
qint16 clsControloLog::LogListagem(qint16 Operacao, qint32 Numero, const QString& Notas, const QString& Observacoes) {
  // The amount column carries the listings table code here, not money, so leave LocalST 14 out of
  // any sum over ValorST.
  return InserirInfoBase(14, Numero, Operacao, Notas, Currency(QX2004RotinasBase::CodigoTabelaListagens()), Observacoes);
}
