// Production commands of listing SQL: PRODUÇÃO, RECURSOS, MÓDULOS, ACESSORIOS and PECAS hand their
// work to the production-needs calculator. They open no transaction of their own: every statement
// commits as the run's connection does.
#include "listings/sql/cls2004ListaCalNec.h"
#include "listings/sql/cls2004ListaCalNec_Interno.h"
#include "listings/sql/cls2004ListaFazSQL.h"

#include "common/QX2004RotinasBase_Ficheiros.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using namespace qx::vb;

namespace {

const QString UsoProducao = QStringLiteral(
    "#[PRODUÇÃO TIPO, 'CODIGO', NUMERO, TABELA_DESTINO \r\n"
    "  TIPO: 1 ORDEM DE PRODUÇÃO, 0 FOLHA DE PRODUÇÃO \r\n"
    "  TABELA_DESTINO (IdNecessidade, TipoRaiz, IdRaiz, IdNo, Nivel, IdComposto, IdCompoe, Item, Qt, ...) \r\n"
    " ]#");
const QString UsoRecursos = QStringLiteral(
    "#[RECURSOS TABELA_DESTINO, QUANTIDADE, REF_PRODUTO \r\n"
    "  REF_PRODUTO: referência do produto a produzir \r\n"
    "  TABELA_DESTINO (IDPROD, QTNEC, Tipo) \r\n"
    " ]#");
const QString UsoModulos = QStringLiteral(
    "#[MÓDULOS TABELA_ORIGEM, TABELA_DESTINO \r\n"
    "  TABELA_ORIGEM (RefID, ProdID, QT) \r\n"
    "  TABELA_DESTINO (IdLinha, RefID, ProdID, Nivel, FilhoID, Qt )\r\n"
    " ]#");
const QString UsoAcessorios = QStringLiteral(
    "#[ACESSORIOS TABELA_ORIGEM, TABELA_DESTINO \r\n"
    "  TABELA_ORIGEM (RefID, ProdID, QT) \r\n"
    "  TABELA_DESTINO (IdLinha, Nivel, IdTopo, IdPai, IdProd, Qt )\r\n"
    " ]#");
const QString UsoPecas = QStringLiteral(
    "#[PECAS TABELA_ORIGEM, TABELA_DESTINO \r\n"
    "  TABELA_ORIGEM (RefID, ProdID, QT) \r\n"
    "  TABELA_DESTINO (IdFaseIN, IdTopo, IdPai, Nivel, QtPai )\r\n"
    " ]#");

} // namespace

void cls2004ListaFazSQL::ProcessarProducao(const QString& bloco, qx::db::Connection& AdoCn) {
  const QString t = Mid(Trim(bloco), 9);
  const qint64 c1 = InStr(t, QStringLiteral(","));
  const QString resto = c1 > 0 ? Mid(t, c1 + 1) : QString();
  const qint64 c2 = c1 > 0 ? InStr(resto, QStringLiteral(",")) : 0;
  const qint64 c3 = c2 > 0 && c2 < Len(resto) ? InStr(c2 + 1, resto, QStringLiteral(",")) : 0;
  if (c3 == 0) {
    Err().Clear();
    FalhaComando(QStringLiteral("Comando PRODUÇÃO Inválido\r\n") + UsoProducao);
    return;
  }
  const qint16 tipo = CInt(Val(Trim(Left(t, c1 - 1))));
  const qint64 a1 = InStr(resto, QStringLiteral("'"));
  const qint64 a2 = a1 > 0 && a1 < Len(resto) ? InStr(a1 + 1, resto, QStringLiteral("'")) : 0;
  if (a2 == 0)
    Raise(ErroProducao, QStringLiteral("O código do comando PRODUÇÃO tem de estar entre apóstrofos."));
  const QString codigo = Trim(Mid(resto, a1 + 1, a2 - a1 - 1));
  const qint32 numero = CLng(Val(Trim(Mid(resto, c2 + 1, c3 - c2 - 1))));
  QString tabela = Trim(Mid(resto, c3 + 1));

  cls2004ListaCalNec calculo;
  calculo.setAdoCn(&AdoCn);
  calculo.ChamadaListador(tipo, codigo, numero, tabela);
  // a blank table name, a table that cannot be made, a code that names nothing: the listing would
  // show an empty table as if all went well, so the block fails with the calculator's own text
  if (!calculo.MsgErro().isEmpty()) {
    Err().Clear();
    Raise(ErroProducao, calculo.MsgErro());
  }
}

void cls2004ListaFazSQL::ProcessarRecursos(const QString& bloco, qx::db::Connection& AdoCn) {
  const QString t = Mid(Trim(bloco), 9);
  const qint64 c1 = InStr(t, QStringLiteral(","));
  const qint64 c2 = c1 > 0 && c1 < Len(t) ? InStr(c1 + 1, t, QStringLiteral(",")) : 0;
  if (c2 == 0) {
    Err().Clear();
    FalhaComando(QStringLiteral("Comando RECURSOS Inválido\r\n") + UsoRecursos);
    return;
  }
  QString tabela = Trim(Left(t, c1 - 1));
  const Currency quantidade = QX2004RotinasBase::TextoParaValor(Trim(Mid(t, c1 + 1, c2 - c1 - 1)));
  const QString referencia = Trim(Mid(t, c2 + 1));

  cls2004ListaCalNec calculo;
  calculo.setAdoCn(&AdoCn);
  // a failure the calculator did not show (a product unknown or without a technical sheet) fails the
  // block with its text, rather than leave an empty table as if all went well
  if (!calculo.CriarResumoNecessidades(referencia, quantidade, tabela) && !calculo.FalhaMostrada()) {
    Err().Clear();
    Raise(ErroProducao, calculo.MsgErro());
  }
}

namespace {

// The origin and the destination of a summary command; false (the usage shown) without a comma.
bool LerTabelas(const QString& bloco, int tamanhoComando, QString& origem, QString& destino) {
  const QString t = Mid(Trim(bloco), tamanhoComando + 1);
  const qint64 virgula = InStr(t, QStringLiteral(","));
  if (virgula == 0) return false;
  origem = Trim(Left(t, virgula - 1));
  destino = Trim(Mid(t, virgula + 1));
  return true;
}

// A work table of the listing ("Z_..."): dropped and created anew with the command's columns.
void CriarDestino(const QString& destino, const QString& colunas, qx::db::Connection& AdoCn) {
  if (UCase(Left(destino, 2)) != QLatin1String("Z_")) return;
  QX2004RotinasBase::ApagarTabela(destino, AdoCn);
  AdoCn.Execute(QStringLiteral("CREATE TABLE ") + destino + colunas);
}

} // namespace

void cls2004ListaFazSQL::ProcessarModulos(const QString& bloco, qx::db::Connection& AdoCn) {
  QString origem, destino;
  if (!LerTabelas(bloco, 7, origem, destino)) {
    Err().Clear();
    FalhaComando(UsoModulos);
    return;
  }
  CriarDestino(destino,
               QStringLiteral(" (IdLinha Integer Identity(1,1), RefID Integer, ") +
                   QStringLiteral(" ProdID Integer, Nivel Integer, FilhoID Integer, Qt Money )"),
               AdoCn);
  cls2004ListaCalNec calculo;
  calculo.setAdoCn(&AdoCn);
  calculo.CriarResumoModulos(origem, destino);
}

void cls2004ListaFazSQL::ProcessarAcessorios(const QString& bloco, qx::db::Connection& AdoCn) {
  QString origem, destino;
  if (!LerTabelas(bloco, 10, origem, destino)) {
    Err().Clear();
    FalhaComando(UsoAcessorios);
    return;
  }
  CriarDestino(destino,
               QStringLiteral(" (IdLinha Integer Identity, IdTopo Integer, ") +
                   QStringLiteral(" IdPai Integer, Nivel Integer, Idprod Integer, Qt Money )"),
               AdoCn);
  cls2004ListaCalNec calculo;
  calculo.setAdoCn(&AdoCn);
  calculo.CriarResumoAcessorios(origem, destino);
}

void cls2004ListaFazSQL::ProcessarPecas(const QString& bloco, qx::db::Connection& AdoCn) {
  QString origem, destino;
  if (!LerTabelas(bloco, 5, origem, destino)) {
    Err().Clear();
    FalhaComando(UsoPecas);
    return;
  }
  CriarDestino(destino,
               QStringLiteral(" (IdFaseIN Integer, IdTopo Integer, ") +
                   QStringLiteral(" IdPai Integer, Nivel Integer, QtPai Money )"),
               AdoCn);
  cls2004ListaCalNec calculo;
  calculo.setAdoCn(&AdoCn);
  calculo.CriarResumoPecas(origem, destino);
}
