// The summaries of the production commands RECURSOS, MÓDULOS, ACESSORIOS and PECAS. Each reports its
// own failures in the error window and gives false; nothing of theirs reaches the block runner.
#include "listings/sql/cls2004ListaCalNec.h"
#include "listings/sql/cls2004ListaCalNec_Interno.h"
#include "listings/sql/cls2004ListaFazSQL_Apoio.h"

#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "common/QX2004RotinasBase_Ficheiros.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/Strings.h"

#include <vector>

using namespace qx::vb;
using ListaSqlApoio::Aspas;
using ListaSqlApoio::Texto;

namespace {

// A Null column becomes an empty text and so 0, which later fails the `folha > 0` test or finds no
// product.
qint32 Identificador(const QVariant& v) { return CLng(Val(Texto(v))); }
Currency Valor(const QVariant& v) { return QX2004RotinasBase::TextoParaValor(Texto(v)); }
// The amount is written into the statement as a literal, so its decimal separator must be a point:
// 2,5 inside a VALUES list would read as two values.
QString Quantia(Currency c) { return QX2004RotinasBase::VirgulaParaPonto(CStr(c)); }

// Leads from a product through its reference sheet and that sheet's phases to the input lines. The
// module, accessory and part statements rely on the aliases P and FI. The joins are inner, so a
// product without a reference sheet gives no rows and ends its branch quietly.
const QString JuncoesFolha = QStringLiteral(" FROM Produto AS P (nolock) ") +
                             QStringLiteral(" INNER JOIN FolhaProducao AS FP (nolock) ON P.IdFolhaRef = FP.IdFolha ") +
                             QStringLiteral(" INNER JOIN FolhaFase AS FF (nolock) ON FP.IdFolha = FF.IdFolha ") +
                             QStringLiteral(" INNER JOIN FolhaFase_IN AS FI (nolock) ON FF.IdFase = FI.IdFase ");

// A row of the origin table, held in memory so that the recordset is closed before the walk starts
// running statements on the same connection.
struct Origem {
  qint32 refId, prodId;
  Currency qt;
};

} // namespace

void cls2004ListaCalNec::MostrarFalha(const QString& mensagem) {
  m_falhaMostrada = true;
  QX2004RotinasBase::MostrarErro(mensagem);
}

// m_caminho holds just the products open between the root and the current one, not every product
// visited. A → B → A is stopped, while a D used by both B and C under A is accepted and counted
// twice. It relies on each walk adding its product before going down and removing it afterwards.
bool cls2004ListaCalNec::CicloEncontrado(qint32 produto) {
  if (!m_caminho.contains(produto)) return false;
  Err().Clear();
  const QString descricao = DescricaoProduto(produto);
  m_msgErro = QStringLiteral("(PN):O Produto %1 entra na sua própria composição").arg(descricao);
  MostrarFalha(QStringLiteral("FALHA AO PROCESSAR NECESSIDADES: O PRODUTO %1 ENTRA NA SUA PRÓPRIA "
                                                "COMPOSIÇÃO. O PROCESSO FOI INTERROMPIDO.")
                                     .arg(descricao));
  return true;
}

// ---- RECURSOS ----------------------------------------------------------------------------------

bool cls2004ListaCalNec::CriarResumoNecessidades(const QString& RefProduto, Currency qt, QString& Tabela) {
  m_msgErro.clear();
  m_falhaMostrada = false;
  // RegistarNecessidade takes no table name and writes to this one, so it must be set before the
  // walk begins.
  m_resumo = Tabela;
  m_caminho.clear();
  qint32 produto = 0;
  try {
    QX2004RotinasBase::ApagarTabela(Tabela, *m_cn);
    // Tipo is part of a row's identity along with IDPROD: 0 for products, 1 for equipment, 2 for
    // people. Without it, a machine and a product with the same number would be added together.
    m_cn->Execute(QStringLiteral("CREATE TABLE ") + Tabela + QStringLiteral(" ( IDPROD INT, QTNEC MONEY, Tipo SmallInt) "));
    // An unknown reference gives 0 and raises nothing here. The walk then finds no product 0, and
    // MsgErro names it as "ID=0".
    produto = ObterIdProduto(RefProduto);
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    m_msgErro = Err().Description;
    MostrarFalha(QStringLiteral("FALHA AO PROCESSAR NECESSIDADES"));
    return false;
  }
  return SomarRecursosFolha(produto, Currency(1), qt);
}

// Returns 0 when no product has the reference; with several matches, the first row returned is
// taken.
qint32 cls2004ListaCalNec::ObterIdProduto(const QString& referencia) {
  qx::db::Recordset rs;
  rs.Open(QStringLiteral("SELECT Idproduto FROM Produto WHERE RefProduto = ") + Aspas(referencia), *m_cn);
  const qint32 id = rs.Eof() ? 0 : Identificador(rs.Value(0));
  rs.Close();
  return id;
}

// Finds the sheet that produces the product and the runs of it needed for one unit. False means
// that the product does not exist or that no sheet lists it among its final outputs.
bool cls2004ListaCalNec::ObterFolhaProduto(qint32 produto, QString& referencia, QString& descricao, QString& codigoFolha,
                                           Currency& razao) {
  // Filled in before the query so that the caller's message still has something to name when the
  // product is not found.
  referencia = QStringLiteral("ID=") + QString::number(produto);
  descricao = QStringLiteral("Produto N/Existe");
  codigoFolha.clear();
  qint32 folha = 0;
  {
    qx::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT RefProduto, DescProduto, IdFolhaRef ") + QStringLiteral(" FROM Produto ") +
                QStringLiteral("WHERE Idproduto = ") + QString::number(produto),
            *m_cn);
    if (rs.Eof()) {
      rs.Close();
      return false;
    }
    referencia = Trim(Texto(rs.Value(QStringLiteral("RefProduto"))));
    descricao = Trim(Texto(rs.Value(QStringLiteral("DescProduto"))));
    folha = Identificador(rs.Value(QStringLiteral("IdFolhaRef")));
    rs.Close();
  }
  const QString seleccao = QStringLiteral("SELECT FF.QT, FP.CodFolha ") + QStringLiteral(" FROM FolhaSaidas_Finais AS FF ") +
                           QStringLiteral(" INNER JOIN FolhaProducao AS FP ON FF.IdFolha = FP.IdFolha ");
  long conta = 0;
  QString sql;
  if (folha > 0) {
    // The column is set to itself, so the values stay as they are; what matters is the number of
    // rows affected, which tells whether the reference sheet really outputs this product.
    conta = m_cn->Execute(QStringLiteral("UPDATE FolhaSaidas_Finais SET Idproduto = Idproduto ") +
                          QStringLiteral(" WHERE IdFolha = ") + QString::number(folha) + QStringLiteral(" AND IdProduto = ") +
                          QString::number(produto));
    sql = seleccao + QStringLiteral(" WHERE FF.IdFolha = ") + QString::number(folha) + QStringLiteral(" AND IdProduto = ") +
          QString::number(produto);
  }
  // Without a reference sheet, or when that sheet does not output the product, any sheet that does
  // will serve. No order is asked for, so with several the server decides which comes first.
  if (conta <= 0) sql = seleccao + QStringLiteral(" WHERE IdProduto = ") + QString::number(produto);
  qx::db::Recordset rs;
  rs.Open(sql, *m_cn);
  if (rs.Eof()) {
    rs.Close();
    return false;
  }
  codigoFolha = Trim(Texto(rs.Value(QStringLiteral("CodFolha"))));
  Currency saida = Valor(rs.Value(QStringLiteral("QT")));
  rs.Close();
  // A zero or negative output counts as one unit per run, which also keeps the division below
  // defined.
  if (saida <= Currency(0)) saida = Currency(1);
  // An output of 4 units per run gives 0.25 runs per unit.
  razao = Currency(1) / saida;
  return true;
}

// Adds the equipment, people and materials of one product, then calls itself for the materials
// that have a sheet of their own. `factor` and `quantidade` matter only as a product: the root
// passes 1 and the quantity asked for, a component passes its line quantity and the parent's runs.
// A component without a sheet ends the whole walk with false and no window.
bool cls2004ListaCalNec::SomarRecursosFolha(qint32 produto, Currency factor, Currency quantidade) {
  if (CicloEncontrado(produto)) return false;
  try {
    QString referencia, descricao, codigo;
    Currency razao;
    if (!ObterFolhaProduto(produto, referencia, descricao, codigo, razao)) {
      m_msgErro = QStringLiteral("(PN):O Produto [") + referencia + QStringLiteral("] não tem ficha técnica ");
      return false;
    }
    // Runs of the sheet, not units: 10 units of a product whose sheet outputs 4 per run give 1 *
    // 10 * 0.25 = 2.5 runs.
    const Currency corridas = factor * quantidade * razao;
    // FF is the equipment table in one query and the people table in the other, so both must keep
    // that alias for this condition to fit.
    const QString condicao = QStringLiteral(" WHERE F.CodFolha = ") + Aspas(codigo) +
                             QStringLiteral(" ORDER BY FA.NumFase, FF.NumLinha ");
    const QString deFolha = QStringLiteral(" FROM FolhaProducao AS F ") +
                            QStringLiteral(" INNER JOIN FolhaFase AS FA ON F.IdFolha = FA.IdFolha  ");

    struct Recurso {
      qint32 id;
      Currency qt;
    };
    // Lines are collected first and registered after the recordset is closed, so no reading is
    // open on the connection while the summary table is written.
    std::vector<Recurso> recursos;
    {
      qx::db::Recordset rs;
      rs.Open(QStringLiteral("SELECT Tempo, Arranque, IdEquip ") + deFolha +
                  QStringLiteral(" INNER JOIN FolhaFase_EQUIP AS FF ON FA.IdFase = FF.IdFase ") + condicao,
              *m_cn);
      while (!rs.Eof()) {
        // Tempo is spent on each run, Arranque once per line whatever the quantity: Tempo 3,
        // Arranque 10 and 2.5 runs give 17.5.
        recursos.push_back({Identificador(rs.Value(QStringLiteral("IdEquip"))),
                            Valor(rs.Value(QStringLiteral("Tempo"))) * corridas + Valor(rs.Value(QStringLiteral("Arranque")))});
        rs.MoveNext();
      }
      rs.Close();
    }
    for (const Recurso& r : recursos) RegistarNecessidade(r.id, r.qt, 1);

    recursos.clear();
    {
      qx::db::Recordset rs;
      rs.Open(QStringLiteral("SELECT Tempo, Quantidade, IdPessoa ") + deFolha +
                  QStringLiteral(" INNER JOIN FolhaFase_PESSOA AS FF ON FA.IdFase = FF.IdFase ") + condicao,
              *m_cn);
      while (!rs.Eof()) {
        // Tempo is multiplied by the number of people and the runs, with no start-up share: 3 * 2
        // people * 2.5 runs give 15.
        recursos.push_back({Identificador(rs.Value(QStringLiteral("IdPessoa"))),
                            Valor(rs.Value(QStringLiteral("Tempo"))) * Valor(rs.Value(QStringLiteral("Quantidade"))) * corridas});
        rs.MoveNext();
      }
      rs.Close();
    }
    for (const Recurso& r : recursos) RegistarNecessidade(r.id, r.qt, 2);

    struct Material {
      qint32 id, tipo;
      Currency qt;
    };
    std::vector<Material> materiais;
    {
      qx::db::Recordset rs;
      rs.Open(QStringLiteral("SELECT P.RefProduto, P.IdProduto, P.DescProduto, ") + QStringLiteral("P.TipoProdProduto, FF.Qt ") +
                  QStringLiteral(" FROM (( FolhaProducao AS F ") +
                  QStringLiteral(" INNER JOIN FolhaFase AS FA ON F.IdFolha = FA.IdFolha ) ") +
                  QStringLiteral(" INNER JOIN FolhaFase_IN AS FF ON FA.IdFase = FF.IdFase ) ") +
                  QStringLiteral(" INNER JOIN Produto AS P ON FF.IdProduto = P.IdProduto ") +
                  QStringLiteral(" WHERE F.CodFolha = ") + Aspas(codigo) + QStringLiteral("  AND FF.Origem = 0 ") +
                  QStringLiteral(" ORDER BY FA.NumFase, FF.NumLinha "),
              *m_cn);
      while (!rs.Eof()) {
        materiais.push_back({Identificador(rs.Value(QStringLiteral("IdProduto"))),
                             Identificador(rs.Value(QStringLiteral("TipoProdProduto"))), Valor(rs.Value(QStringLiteral("Qt")))});
        rs.MoveNext();
      }
      rs.Close();
    }
    // With no material lines the product is registered with 0: a row is created if there was none,
    // and an existing quantity stays unchanged.
    if (materiais.empty()) return RegistarNecessidade(produto, Currency(0), 0);

    // The product's own row counts units, not runs: 10 in the example above, against 2.5 runs for
    // its materials.
    bool resultado = RegistarNecessidade(produto, factor * quantidade, 0);
    // Added after the product's own row and before its materials, so that a component leading back
    // to this product is caught by CicloEncontrado.
    m_caminho.append(produto);
    for (const Material& m : materiais) {
      if (!resultado) break;
      // A non-zero product type is exploded through its own sheet, and its row is written by that
      // call; type 0 is a leaf and is registered here. With 2.5 runs and a line quantity of 2,
      // both cases account for 5 units.
      if (m.tipo != 0) resultado = SomarRecursosFolha(m.id, m.qt, corridas);
      else resultado = RegistarNecessidade(m.id, m.qt * corridas, 0);
    }
    m_caminho.removeLast();
    return resultado;
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    MostrarFalha(QStringLiteral("FALHA A INESPERADA A PROCESSAR NECESSIDADES"));
    m_msgErro = QStringLiteral("(PN)/SYS=") + Err().Description;
    // The exception may have come before or after the product was added to the path. removeAll
    // copes with both, and the cycle check ensures that no earlier entry of the same product is
    // lost.
    m_caminho.removeAll(produto);
    return false;
  }
}

// Keeps one row per id and kind by trying the UPDATE first and inserting when it touched nothing.
// A material needed as 5 in one branch and 2.5 in another ends as a single row of 7.5.
bool cls2004ListaCalNec::RegistarNecessidade(qint32 id, Currency quantidade, qint16 tipo) {
  try {
    const long conta = m_cn->Execute(QStringLiteral("UPDATE ") + m_resumo + QStringLiteral(" SET QtNec = QtNec + ") +
                                     Quantia(quantidade) + QStringLiteral(" WHERE Idprod = ") + QString::number(id) +
                                     QStringLiteral(" AND Tipo = ") + QString::number(tipo));
    if (conta <= 0)
      m_cn->Execute(QStringLiteral("INSERT INTO ") + m_resumo + QStringLiteral(" ( IdProd, QtNec, Tipo ) ") +
                    QStringLiteral(" VALUES ( ") + QString::number(id) + QStringLiteral(", ") + Quantia(quantidade) +
                    QStringLiteral(", ") + QString::number(tipo) + QStringLiteral(" )"));
    return true;
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    MostrarFalha(QStringLiteral("FALHA AO REGISTAR NECESSIDADE"));
    m_msgErro = QStringLiteral("(CN)/SYS=") + Err().Description;
    return false;
  }
}

// ---- MÓDULOS, ACESSORIOS, PECAS ----------------------------------------------------------------

QList<cls2004ListaCalNec::Linha> cls2004ListaCalNec::LinhasFolha(qint32 produto, const QString& tipos, bool ordenar) {
  // `tipos` goes into the IN list as written, so it must be a list of numbers such as "3, 4". The
  // lines are returned complete and the recordset closed, which lets callers recurse and write
  // while going through them.
  QList<Linha> linhas;
  qx::db::Recordset rs;
  rs.Open(QStringLiteral("SELECT FI.TipoFaseIN, FI.IdProduto, FI.QT") + JuncoesFolha + QStringLiteral(" WHERE P.IdProduto = ") +
              QString::number(produto) + QStringLiteral(" AND FI.TabFaseIN = 0 AND FI.TipoFaseIN IN ( ") + tipos +
              QStringLiteral(" ) ") + (ordenar ? QStringLiteral(" ORDER BY FI.TipoFaseIN ") : QString()),
          *m_cn);
  while (!rs.Eof()) {
    linhas.append({Identificador(rs.Value(QStringLiteral("TipoFaseIN"))), Identificador(rs.Value(QStringLiteral("IdProduto"))),
                   Valor(rs.Value(QStringLiteral("QT")))});
    rs.MoveNext();
  }
  rs.Close();
  return linhas;
}

namespace {

// The rows of an origin table; on a failure the error window shows the statement.
bool LerOrigem(qx::db::Connection& cn, const QString& origem, std::vector<Origem>& linhas) {
  // Built outside the try so that the handler can show it.
  const QString sql = QStringLiteral("SELECT RefID, ProdID, QT ") + QStringLiteral(" FROM ") + origem;
  try {
    qx::db::Recordset rs;
    rs.Open(sql, cn);
    while (!rs.Eof()) {
      linhas.push_back({Identificador(rs.Value(QStringLiteral("RefID"))), Identificador(rs.Value(QStringLiteral("ProdID"))),
                        Valor(rs.Value(QStringLiteral("QT")))});
      rs.MoveNext();
    }
    rs.Close();
    return true;
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    QX2004RotinasBase::MostrarErro(sql + QStringLiteral("\r\n"));
    return false;
  }
}

} // namespace

// Each origin row starts a walk at level 0 with its product as its own root. The destination table
// must already exist. The first failure ends the remaining rows, and those already written stay,
// since no transaction is opened here.
void cls2004ListaCalNec::CriarResumoModulos(QString& m_TabelaOrigem, QString& m_TabelaDestino) {
  m_caminho.clear();
  std::vector<Origem> origem;
  if (!LerOrigem(*m_cn, m_TabelaOrigem, origem)) return;
  bool resultado = true;
  for (const Origem& o : origem) {
    if (!resultado) break;
    resultado = ExplodirModulos(m_TabelaDestino, o.refId, o.prodId, o.prodId, o.qt, 0);
  }
}

// Writes the product's row before those of its modules, so a parent precedes its children. RefID
// and ProdID pass down unchanged and tie each row to its origin, while FilhoID is the product
// reached. Qt is the origin quantity at level 0 and the sheet line's own quantity below it.
bool cls2004ListaCalNec::ExplodirModulos(const QString& destino, qint32 RefID, qint32 ProdID, qint32 produto,
                                         Currency quantidade, qint16 Nivel) {
  if (CicloEncontrado(produto)) return false;
  QString sql = QStringLiteral("INSERT INTO ") + destino + QStringLiteral(" (Nivel, RefID, ProdID, FilhoID, Qt ) ") +
                QStringLiteral(" VALUES ( ") + QString::number(Nivel) + QStringLiteral(", ") + QString::number(RefID) +
                QStringLiteral(", ") + QString::number(ProdID) + QStringLiteral(", ") + QString::number(produto) +
                QStringLiteral(", ") + Quantia(quantidade) + QStringLiteral(" ) ");
  QList<Linha> linhas;
  try {
    m_cn->Execute(sql);
    // Not executed: LinhasFolha builds its own statement. It replaces the INSERT so that a failure
    // while reading shows a SELECT in the error window.
    sql = QStringLiteral("SELECT FI.TipoFaseIN, FI.IdProduto, FI.QT") + JuncoesFolha;
    linhas = LinhasFolha(produto, QStringLiteral("4"), false);
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    MostrarFalha(sql + QStringLiteral("\r\n"));
    return false;
  }
  bool resultado = true;
  m_caminho.append(produto);
  for (const Linha& l : linhas) {
    if (!resultado) break;
    // The level is the true depth here, passed by value, so sibling modules share the same number.
    resultado = ExplodirModulos(destino, RefID, ProdID, l.IdProduto, l.Qt, qint16(Nivel + 1));
  }
  m_caminho.removeLast();
  return resultado;
}

void cls2004ListaCalNec::CriarResumoAcessorios(QString& m_TabelaOrigem, QString& m_TabelaDestino) {
  m_caminho.clear();
  std::vector<Origem> origem;
  if (!LerOrigem(*m_cn, m_TabelaOrigem, origem)) return;
  bool resultado = true;
  for (const Origem& o : origem) {
    if (!resultado) break;
    // Numbering restarts for each origin row, and one counter is shared by reference through its
    // whole walk.
    qint16 contador = 0;
    resultado = ExplodirAcessorios(m_TabelaDestino, o.refId, o.prodId, o.qt, contador);
  }
}

// Writes the lines of kind 3 as accessories and goes down through those of kind 4, which get no
// row themselves. Nivel is the order in which products with such lines are met, not the depth: if
// A holds modules B and C, each with accessories and no deeper modules, A's rows get 1, B's 2 and
// C's 3.
bool cls2004ListaCalNec::ExplodirAcessorios(const QString& destino, qint32 RefID, qint32 produto, Currency quantidade,
                                            qint16& contador) {
  if (CicloEncontrado(produto)) return false;
  QString sql = QStringLiteral("SELECT FI.TipoFaseIN, FI.IdProduto, FI.QT") + JuncoesFolha;
  bool resultado = true;
  m_caminho.append(produto);
  try {
    // The order by kind matters: accessories (3) are written before any module (4) is entered.
    // Otherwise a nested call would raise the shared counter and split one product's accessories
    // over several numbers.
    const QList<Linha> linhas = LinhasFolha(produto, QStringLiteral("3, 4"), true);
    // A product with neither accessories nor modules uses up no number.
    if (!linhas.isEmpty()) ++contador;
    for (const Linha& l : linhas) {
      if (!resultado) break;
      // Quantities accumulate down the path: 10 of the product, 2 modules in each and 3
      // accessories per module give 60.
      const Currency qt = l.Qt * quantidade;
      if (l.Tipo == 3) {
        sql = QStringLiteral("INSERT INTO ") + destino + QStringLiteral(" (Nivel, IdTopo, IdPai, IdProd, Qt ) ") +
              QStringLiteral(" VALUES ( ") + QString::number(contador) + QStringLiteral(", ") + QString::number(RefID) +
              QStringLiteral(", ") + QString::number(produto) + QStringLiteral(", ") + QString::number(l.IdProduto) +
              QStringLiteral(", ") + Quantia(qt) + QStringLiteral(" ) ");
        m_cn->Execute(sql);
      } else {
        resultado = ExplodirAcessorios(destino, RefID, l.IdProduto, qt, contador);
      }
    }
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    MostrarFalha(sql + QStringLiteral("\r\n"));
    resultado = false;
  }
  // Placed after the handler so that the path is restored when a statement failed as well.
  m_caminho.removeLast();
  return resultado;
}

void cls2004ListaCalNec::CriarResumoPecas(QString& m_TabelaOrigem, QString& m_TabelaDestino) {
  m_caminho.clear();
  std::vector<Origem> origem;
  if (!LerOrigem(*m_cn, m_TabelaOrigem, origem)) return;
  bool resultado = true;
  for (const Origem& o : origem) {
    if (!resultado) break;
    qint16 contador = 0;
    resultado = ExplodirPecas(m_TabelaDestino, o.refId, o.prodId, o.qt, contador);
  }
}

// Copies the product's input lines of kind 0 with a single INSERT ... SELECT, then treats each of
// those lines as a product with parts of its own. QtPai is the quantity of the parent, not of the
// line, which is identified by IdFaseIN. A part without a reference sheet adds no rows and ends
// the branch.
bool cls2004ListaCalNec::ExplodirPecas(const QString& destino, qint32 RefID, qint32 produto, Currency quantidade,
                                       qint16& contador) {
  if (CicloEncontrado(produto)) return false;
  // Unlike the accessories, every product entered takes a number, even one that turns out to have
  // no parts.
  ++contador;
  // Must select the same lines as LinhasFolha does for kind 0, or the rows written and the
  // products walked would differ.
  const QString condicao = QStringLiteral(" WHERE P.IdProduto = ") + QString::number(produto) +
                           QStringLiteral(" AND FI.TabFaseIN = 0 AND FI.TipoFaseIN IN ( 0 ) ");
  QString sql = QStringLiteral("INSERT INTO ") + destino + QStringLiteral(" ( IdFaseIN, IdTopo, Idpai, Nivel, QtPai )  ") +
                QStringLiteral(" SELECT FI.IdFaseIN, ") + QString::number(RefID) + QStringLiteral(" AS IdTopo, ") +
                QString::number(produto) + QStringLiteral(" AS IdPai, ") + QString::number(contador) +
                QStringLiteral(" AS iNivel, ") + Quantia(quantidade) + QStringLiteral(" AS QT ") + JuncoesFolha + condicao +
                QStringLiteral("  ");
  bool resultado = true;
  m_caminho.append(produto);
  try {
    m_cn->Execute(sql);
    sql = QStringLiteral("SELECT FI.TipoFaseIN, FI.IdProduto, FI.QT") + JuncoesFolha + condicao;
    const QList<Linha> linhas = LinhasFolha(produto, QStringLiteral("0"), true);
    for (const Linha& l : linhas) {
      if (!resultado) break;
      // The line quantity times the parent's becomes QtPai one step down: 10 of the parent and 2
      // per unit give 20.
      resultado = ExplodirPecas(destino, RefID, l.IdProduto, l.Qt * quantidade, contador);
    }
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    MostrarFalha(sql + QStringLiteral("\r\n"));
    resultado = false;
  }
  m_caminho.removeLast();
  return resultado;
}
