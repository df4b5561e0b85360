/*
 * Breaks a production order or a production sheet down into its component needs, one table row per
 * node, and checks whether a new component would make a composition contain itself.
 * CalculoNecessidades prepares the table, finds the root, groups its input lines by product and
 * hands each group to ExplodirNecessidades, which recurses and writes through InserirNecessidade.
 * The rows go to the table named in m_tabela, so CriarTabelaNecessidades has to set that name
 * before the first insert. ValidaComposicao stands apart: it walks ProdutoComposto and leaves
 * m_tabela alone.
 */
#include "listings/sql/cls2004ListaCalNec.h"
#include "listings/sql/cls2004ListaCalNec_Interno.h"
#include "listings/sql/cls2004ListaFazSQL_Apoio.h"

#include "common/Principal.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

#include <functional>
#include <vector>

using namespace qx::vb;
using ListaSqlApoio::Aspas;
using ListaSqlApoio::Numero;
using ListaSqlApoio::Texto;

namespace {

// An identifier read from a column: the number its text gives, 0 when empty.
qint32 Identificador(const QVariant& v) { return CLng(Val(Texto(v))); }
// A quantity read from a column: its text read as an amount of four decimals.
double Quantidade(const QVariant& v) { return QX2004RotinasBase::TextoParaValor(Texto(v)).ToDouble(); }

bool MotorAccess() {
  const cls2004MotorSQL* motor = Principal::Aplicacao.Motor();
  return motor && motor->SQLTypeEngine() == 1;
}

struct LinhaEntrada {
  qint32 produto = 0;
  double qt = 0;
  qint32 idFase = 0;
  qint32 faseMove = 0;
};

} // namespace

cls2004ListaCalNec::cls2004ListaCalNec() : m_propria(std::make_unique<qx::db::Connection>()) { m_cn = m_propria.get(); }

cls2004ListaCalNec::~cls2004ListaCalNec() = default;

void cls2004ListaCalNec::ChamadaListador(qint16 Tipo, const QString& CodFl, qint32 /*num*/, QString& Tabela) {
  // CalculoNecessidades takes these two by reference, hence the locals. The id goes in as 0
  // because, with criaTab true, it is looked up from CodFl.
  qint16 tipoTabela = 1;
  bool criaTab = true;
  CalculoNecessidades(Tipo, 0, CodFl, tipoTabela, Tabela, criaTab);
}

// A table that does not exist yet makes DROP fail, which is the normal case for a new name, so
// errors are dropped.
void cls2004ListaCalNec::ApagarTabelaNecessidades() {
  try { m_cn->Execute(QStringLiteral("DROP TABLE ") + m_tabela); } catch (...) {}
}

bool cls2004ListaCalNec::CriarTabelaNecessidades(QString& nome) {
  try {
    // An empty name is replaced by a numbered one, for example Z_NECESSIDADES57 for sequence 57,
    // and handed back through nome; a given name is used as it stands.
    if (nome.isEmpty()) {
      m_sequencia = Principal::Configuracao.NumSeqMapa();
      nome = QStringLiteral("Z_NECESSIDADES") + QString::number(m_sequencia);
    }
    m_tabela = nome;
    m_tabelaPublica = nome;
    const bool access = MotorAccess();
    // The counter follows the order of insertion, and a node is inserted before its components, so
    // sorting by IdNecessidade gives back the depth-first order of the tree.
    const QString chave = access ? QStringLiteral("AUTOINCREMENT") : QStringLiteral("INT Identity (1,1)");
    const QString curto = access ? QStringLiteral("Short") : QStringLiteral("SmallInt");
    const QString longo = access ? QStringLiteral("Integer") : QStringLiteral("Int");
    const QString dinheiro = access ? QStringLiteral("Currency") : QStringLiteral("Money");
    const QString texto = access ? QStringLiteral("Text") : QStringLiteral("nVarChar");
    auto coluna = [](const QString& n, const QString& t) { return QStringLiteral(", ") + n + QLatin1Char(' ') + t + QStringLiteral(" NULL"); };
    const QString sql = QStringLiteral(" CREATE TABLE ") + nome + QStringLiteral(" (  IdNecessidade ") + chave +
                        QStringLiteral(" PRIMARY KEY ") + coluna(QStringLiteral("TipoRaiz"), curto) +
                        coluna(QStringLiteral("IdRaiz"), longo) + coluna(QStringLiteral("IdNo"), longo) +
                        coluna(QStringLiteral("Nivel"), curto) + coluna(QStringLiteral("IdComposto"), longo) +
                        coluna(QStringLiteral("IdCompoe"), longo) + coluna(QStringLiteral("Item"), curto) +
                        coluna(QStringLiteral("Qt"), dinheiro) + QStringLiteral(", DtNecessidade ") + texto +
                        QStringLiteral(" (10) NULL ") + coluna(QStringLiteral("IdFase"), longo) +
                        QStringLiteral(", FaseMove ") + longo + QStringLiteral(" NULL )");
    m_cn->Execute(sql);
    return true;
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    m_msgErro = QStringLiteral("Falha ao criar tabela de necessidades !");
    return false;
  }
}

// Returns 0 for a code that is not found, which the caller treats as a failure. A tipo other than
// 0 or 1 raises instead, and neither this method nor CalculoNecessidades catches it.
qint32 cls2004ListaCalNec::ObterIdRaiz(qint16 tipo, const QString& codigo) {
  QString sql;
  if (tipo == 1)
    sql = QStringLiteral(" SELECT BOrdem.IDOrdem AS IDActual") + QStringLiteral(" FROM OrdemProducao AS BOrdem") +
          QStringLiteral(" WHERE BOrdem.CodOrdem = ") + Aspas(codigo);
  else if (tipo == 0)
    sql = QStringLiteral(" SELECT BFolha.IDFolha AS IDActual") + QStringLiteral(" FROM FolhaProducao AS BFolha") +
          QStringLiteral(" WHERE BFolha.CodFolha = ") + Aspas(codigo);
  else
    Raise(ErroProducao, QStringLiteral("Tipo de produção inválido: %1 (1 ordem de produção, 0 folha de produção).").arg(tipo));
  qx::db::Recordset rs;
  rs.Open(sql, *m_cn);
  const qint32 id = rs.Eof() ? 0 : Identificador(rs.Value(QStringLiteral("IDActual")));
  rs.Close();
  return id;
}

bool cls2004ListaCalNec::InserirNecessidade(const No& no, qint16 item) {
  const QString sql = QStringLiteral(" INSERT INTO ") + m_tabela +
                      QStringLiteral("(TipoRaiz,IdRaiz,IdNo,Nivel,IdComposto,IdCompoe,Item,Qt,DtNecessidade,IdFase,FaseMove)") +
                      QStringLiteral(" VALUES (") + QString::number(no.TipoRaiz) + QLatin1Char(',') +
                      QString::number(no.IdRaiz) + QLatin1Char(',') + QString::number(no.IdNo) + QLatin1Char(',') +
                      QString::number(no.Nivel) + QLatin1Char(',') + QString::number(no.IdComposto) + QLatin1Char(',') +
                      QString::number(no.IdCompoe) + QLatin1Char(',') + QString::number(item) + QLatin1Char(',') +
                      Numero(no.Qt) + QLatin1Char(',') + QX2004RotinasBase::FormatarDataSQL(no.DtNecessidade) +
                      QLatin1Char(',') + QString::number(no.IdFase) + QLatin1Char(',') + QString::number(no.FaseMove) +
                      QLatin1Char(')');
  return m_cn->Execute(sql) == 1;
}

QString cls2004ListaCalNec::DescricaoProduto(qint32 produto) {
  // Serves an error text, so a failing look-up must not replace the error being reported: the id
  // alone is the fallback. Product 12 with reference AB gives [AB] (ID=12), without a reference
  // ID=12.
  QString descricao = QStringLiteral("ID=%1").arg(produto);
  try {
    qx::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT RefProduto FROM Produto WHERE IdProduto = ") + QString::number(produto), *m_cn);
    if (!rs.Eof() && !Trim(Texto(rs.Value(0))).isEmpty())
      descricao = QLatin1Char('[') + Trim(Texto(rs.Value(0))) + QStringLiteral("] (") + descricao + QLatin1Char(')');
    rs.Close();
  } catch (...) {
  }
  return descricao;
}

// The node's own row is written with Item 1 when it has no input lines (a leaf), else 0; then each
// input line in turn: a component that is some sheet's final output is exploded next, depth first,
// any other is written as a leaf.
void cls2004ListaCalNec::ExplodirNecessidades(const No& no, qint16 modo, QList<qint32>& caminho) {
  // With modo 0 the lines are found through the sheet that Produto.IdFolhaRef gives for
  // no.IdCompoe; with modo 1 they are those of order no.IdRaiz, and IdCompoe plays no part in the
  // query.
  QString sql = QStringLiteral(" SELECT FFI.IdProduto AS IdProdCompoe, FFI.IdProduto AS IdProdFinal, FFI.Qt AS QtProdCompoe ") +
                QStringLiteral(", FFI.IdFase, FFI.IdFaseIn AS FaseMove ");
  if (modo < 1)
    sql += QStringLiteral(" FROM FolhaFase_IN AS FFI") + QStringLiteral(" LEFT JOIN Produto AS P ON FFI.IdProduto = P.IdProduto ") +
           QStringLiteral(" WHERE Origem = 0 ") + QStringLiteral(" AND IdFase IN (SELECT IdFase FROM FolhaFase ") +
           QStringLiteral(" WHERE IdFolha IN ( SELECT IdFolhaRef FROM Produto ") + QStringLiteral(" WHERE IdProduto = ") +
           QString::number(no.IdCompoe) + QStringLiteral("))");
  else
    sql += QStringLiteral(" FROM OrdemFase_IN AS FFI") + QStringLiteral(" LEFT JOIN Produto AS P ON FFI.IdProduto = P.IdProduto ") +
           QStringLiteral(" WHERE Origem = 0 ") + QStringLiteral(" AND IdFase IN (SELECT IdFase FROM OrdemFase ") +
           QStringLiteral(" WHERE IdOrdem = ") + QString::number(no.IdRaiz) + QStringLiteral(")");

  // The lines are read into memory and the recordset closed first, so no cursor of this level
  // stays open on m_cn while the recursion below inserts and queries on it.
  std::vector<LinhaEntrada> linhas;
  {
    qx::db::Recordset rs;
    rs.Open(sql, *m_cn);
    while (!rs.Eof()) {
      linhas.push_back({Identificador(rs.Value(QStringLiteral("IdProdCompoe"))),
                        Quantidade(rs.Value(QStringLiteral("QtProdCompoe"))),
                        Identificador(rs.Value(QStringLiteral("IdFase"))), Identificador(rs.Value(QStringLiteral("FaseMove")))});
      rs.MoveNext();
    }
    rs.Close();
  }
  InserirNecessidade(no, linhas.empty() ? 1 : 0);

  for (const LinhaEntrada& l : linhas) {
    No filho;
    filho.TipoRaiz = no.TipoRaiz;
    filho.IdRaiz = no.IdRaiz;
    filho.IdNo = no.IdNo;
    filho.Nivel = qint16(no.Nivel + 1);
    filho.IdComposto = no.IdCompoe;
    filho.IdCompoe = l.produto;
    // Quantities multiply along the path: a root of 10 with a line of 2 gives 20, and a line of 3
    // below that gives 60.
    filho.Qt = no.Qt * l.qt;
    filho.DtNecessidade = Principal::DataHoje;
    filho.IdFase = l.idFase;
    filho.FaseMove = l.faseMove;
    // Setting IdProduto to itself changes no value; the number of rows it matches tells whether
    // the product is the final output of some sheet.
    const long conta = m_cn->Execute(QStringLiteral(" UPDATE FolhaSaidas_FINAIS ") +
                                     QStringLiteral(" SET IdProduto = IdProduto WHERE IdProduto = ") +
                                     QString::number(l.produto));
    if (conta < 1) {
      InserirNecessidade(filho, 1);
      continue;
    }
    // caminho holds only the products above this line, so the same component may appear in several
    // branches, while a product under itself would recurse without end. The check comes after the
    // leaf test because a product that is not exploded cannot loop.
    if (caminho.contains(l.produto)) {
      Raise(ErroProducao, QStringLiteral("O produto %1 entra na sua própria composição: a explosão de necessidades foi interrompida.")
                              .arg(DescricaoProduto(l.produto)));
    }
    caminho.append(l.produto);
    // Components are followed through their sheets even below an order, so modo is 0 from here
    // down.
    ExplodirNecessidades(filho, 0, caminho);
    caminho.removeLast();
  }
}

// With CriaTab true the table is made anew and CODIGO decides the root, replacing mId; with
// CriaTab false mId is taken as given and rows are added to the table m_tabela already names. A
// root without input lines returns true and adds no rows.
bool cls2004ListaCalNec::CalculoNecessidades(qint16 iTipo, qint32 mId, const QString& CODIGO, qint16& TipoTabela,
                                             QString& NomeTabela, bool& CriaTab) {
  if (CriaTab) {
    if (TipoTabela == 1) {
      if (Trim(NomeTabela).isEmpty()) {
        m_msgErro = QStringLiteral("Nome Tabela Inválido !");
        return false;
      }
      // ApagarTabelaNecessidades drops whatever m_tabela names, so the name has to be in place
      // first; otherwise a table left by an earlier run would make the CREATE fail.
      m_tabela = NomeTabela;
      m_tabelaPublica = NomeTabela;
      ApagarTabelaNecessidades();
      if (!CriarTabelaNecessidades(NomeTabela)) return false;
    } else {
      QString padrao;
      if (!CriarTabelaNecessidades(padrao)) return false;
    }
    mId = ObterIdRaiz(iTipo, CODIGO);
    if (mId <= 0) {
      m_msgErro = iTipo == 0 ? QStringLiteral("Folha de Fabrico não encontrada !") : QStringLiteral("Produto Inexistente !");
      return false;
    }
  }

  // Lines of the same product become one root with their sum: lines of 3 and 5 give one root of 8,
  // carrying the highest IdFase and IdFaseIn. Phases without input lines come out of the LEFT JOIN
  // with a null Origem and are dropped by the WHERE.
  QString sql;
  if (iTipo == 1)
    sql = QStringLiteral(" SELECT MAX(TemSubOrdem)AS TemSubOrdem, MAX(OFI.IdProduto) AS IdProdFinal ") +
          QStringLiteral(", SUM(OFI.Qt)AS QtProdCompoe ") +
          QStringLiteral(", MAX(OFI.IdFase) AS IdFase, MAX(OFI.IdFaseIn) AS FaseMove ") +
          QStringLiteral(" FROM ((OrdemFase AS OFASE ") +
          QStringLiteral(" LEFT JOIN Ordemproducao AS OP ON OFASE.IdOrdem = OP.IdOrdem) ") +
          QStringLiteral(" LEFT JOIN OrdemFase_IN AS OFI ON OFASE.IdFase = OFI.IdFase) ") +
          QStringLiteral(" LEFT JOIN Produto AS P ON OFI.IdProduto = P.IdProduto ") + QStringLiteral(" WHERE OFI.Origem = 0 ") +
          QStringLiteral(" AND OFASE.IdOrdem = ") + QString::number(mId) + QStringLiteral(" GROUP BY P.IdProduto ");
  else
    sql = QStringLiteral(" SELECT 0 AS TemSubOrdem, MAX(FFI.IdProduto) AS IdProdFinal ") +
          QStringLiteral(", SUM(FFI.Qt)AS QtProdCompoe ") +
          QStringLiteral(", MAX(FFI.IdFase) AS IDFASE, MAX(FFI.IdFaseIn) AS FaseMove") +
          QStringLiteral(" FROM FolhaFase AS FF ") + QStringLiteral(" LEFT JOIN FolhaFase_IN AS FFI ON FF.IdFase = FFI.IdFase ") +
          QStringLiteral(" LEFT JOIN Produto AS P ON FFI.IdProduto = P.IdProduto ") + QStringLiteral(" WHERE FFI.Origem = 0 ") +
          QStringLiteral(" AND FF.IdFolha = ") + QString::number(mId) + QStringLiteral(" GROUP BY FFI.IdProduto ");

  struct Raiz {
    qint32 temSubOrdem, produto;
    double qt;
    qint32 idFase, faseMove;
  };
  std::vector<Raiz> raizes;
  {
    qx::db::Recordset rs;
    rs.Open(sql, *m_cn);
    while (!rs.Eof()) {
      raizes.push_back({Identificador(rs.Value(QStringLiteral("TemSubOrdem"))),
                        Identificador(rs.Value(QStringLiteral("IdProdFinal"))),
                        Quantidade(rs.Value(QStringLiteral("QtProdCompoe"))), Identificador(rs.Value(QStringLiteral("IdFase"))),
                        Identificador(rs.Value(QStringLiteral("FaseMove")))});
      rs.MoveNext();
    }
    rs.Close();
  }
  if (raizes.empty()) return true;

  // The sheet query selects a constant 0 here, so only an order can enter this branch.
  if (raizes.front().temSubOrdem == 1) {
    std::vector<qint32> subOrdens;
    qx::db::Recordset rs;
    // The order itself is left out, since one whose IdOrdemRef names itself would be exploded as
    // its own sub-order.
    rs.Open(QStringLiteral(" SELECT IdOrdem FROM OrdemProducao ") + QStringLiteral(" WHERE IdOrdemRef = ") +
                QString::number(mId) + QStringLiteral(" AND IdOrdem <> ") + QString::number(mId),
            *m_cn);
    while (!rs.Eof()) {
      subOrdens.push_back(Identificador(rs.Value(QStringLiteral("IdOrdem"))));
      rs.MoveNext();
    }
    rs.Close();
    for (qint32 sub : subOrdens) {
      // A sub-order starts from a factor of 1, so that its rows carry its own quantities.
      No marca;
      // This node stands for an order and not for a product: modo 1 finds its lines by IdRaiz, and
      // the path starts empty. Its own row goes into the table too, with ZeroDate in place of
      // DataHoje.
      marca.TipoRaiz = iTipo;
      marca.IdRaiz = sub;
      marca.Qt = 1;
      marca.DtNecessidade = ZeroDate();
      QList<qint32> caminho;
      ExplodirNecessidades(marca, 1, caminho);
    }
  }

  for (const Raiz& r : raizes) {
    No no;
    no.TipoRaiz = iTipo;
    no.IdRaiz = mId;
    // Children copy IdNo from their parent, so the rows below this root carry its product there,
    // while IdComposto and IdCompoe change at each level. At the root the three are equal.
    no.IdNo = r.produto;
    no.Nivel = 0;
    no.IdComposto = r.produto;
    no.IdCompoe = r.produto;
    no.Qt = r.qt;
    no.DtNecessidade = Principal::DataHoje;
    no.IdFase = r.idFase;
    no.FaseMove = r.faseMove;
    // Starting with the root product stops a composition that leads back to it at the first
    // return, and each root gets a path of its own.
    QList<qint32> caminho{r.produto};
    ExplodirNecessidades(no, 0, caminho);
  }
  return true;
}

// Tells whether IdCompoe may become a component of IdComposto. It walks down from IdCompoe and
// fails when it meets IdComposto: if B contains C and C contains A, adding B to A is refused at
// the link from C to A. A product is refused as its own component without a walk.
bool cls2004ListaCalNec::ValidaComposicao(qint32 IdComposto, qint32 IdCompoe) {
  const bool access = MotorAccess();
  QString tabela;
  try {
    tabela = QStringLiteral("TMP") + QString::number(Principal::Configuracao.NumSeqMapa());
    m_cn->Execute(QStringLiteral("CREATE TABLE ") + tabela + QStringLiteral(" ( IdProduto ") +
                  (access ? QStringLiteral("Integer") : QStringLiteral("Int")) + QStringLiteral(" , IdCompoe ") +
                  (access ? QStringLiteral("Integer") : QStringLiteral("Int")) + QStringLiteral(" , Nivel ") +
                  (access ? QStringLiteral("Short") : QStringLiteral("SmallInt")) + QStringLiteral(" )"));
    auto escrever = [&](qint32 produto, qint32 componente, int nivel) {
      m_cn->Execute(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" ( IdProduto, IdCompoe, Nivel ) VALUES ( ") +
                    QString::number(produto) + QStringLiteral(", ") + QString::number(componente) + QStringLiteral(", ") +
                    QString::number(nivel) + QStringLiteral(" )"));
    };
    // Level 0 is the proposed link; links found by the walk get level 1 at whatever depth they
    // lie.
    escrever(IdComposto, IdCompoe, 0);
    bool valida = IdComposto != IdCompoe;
    QList<qint32> caminho{IdCompoe};
    // Depth first through the compositions of IdCompoe; a product met again on the path is not
    // walked twice.
    std::function<bool(qint32)> percorrer = [&](qint32 produto) -> bool {
      std::vector<qint32> componentes;
      qx::db::Recordset rs;
      rs.Open(QStringLiteral(" SELECT RELCOMP.IdProdFinal, RELCOMP.IdProdCompoe FROM ProdutoComposto AS RELCOMP ") +
                  QStringLiteral(" WHERE IDProdFinal = ") + QString::number(produto) +
                  QStringLiteral(" ORDER BY RELCOMP.IdProdFinal,RELCOMP.IdProdCompoe"),
              *m_cn);
      while (!rs.Eof()) {
        componentes.push_back(Identificador(rs.Value(QStringLiteral("IdProdCompoe"))));
        rs.MoveNext();
      }
      rs.Close();
      for (qint32 c : componentes) {
        escrever(produto, c, 1);
        if (c == IdComposto) return false;
        // Without this, a loop already stored among other products, such as B to C and back to B,
        // would recurse without end. Such a loop is passed over, as only a path to IdComposto
        // makes the walk answer false.
        if (caminho.contains(c)) continue;
        caminho.append(c);
        const bool ok = percorrer(c);
        caminho.removeLast();
        if (!ok) return false;
      }
      return true;
    };
    if (valida) valida = percorrer(IdCompoe);
    // In a try of its own, so a failing DROP cannot turn a finished answer into an error.
    try { m_cn->Execute(QStringLiteral("DROP TABLE ") + tabela); } catch (...) {}
    return valida;
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    // An error gives false just as a refused composition does; of the two, only the error writes
    // m_msgErro.
    m_msgErro = Err().Description;
    if (!tabela.isEmpty()) try { m_cn->Execute(QStringLiteral("DROP TABLE ") + tabela); } catch (...) {}
    return false;
  }
}
