// Command blocks "#[" ... "]#": the block runner and the row commands REPEAT, GETENC and NUMERA.
#include "listings/sql/cls2004ListaFazSQL.h"
#include "listings/sql/cls2004ListaFazSQL_Apoio.h"

#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/Strings.h"

using namespace qx::vb;
using ListaSqlApoio::Longo;

namespace {

// Compares only as many characters as the command has, so the command word must stand right after
// "#[": with a blank in front, "PLANO" is read as " PLAN" and does not match. With exacto the case
// counts; without it the block's text is put in upper case first.
bool ComecaPor(const QString& bloco, const QString& comando, bool exacto) {
  const QString cabeca = Trim(Left(bloco, comando.size()));
  return exacto ? cabeca == comando : UCase(cabeca) == comando;
}

// The three words have six letters each, which is why the code that reads their arguments starts
// at position 7.
bool ComandoDeLinhas(const QString& bloco) {
  return ComecaPor(bloco, QStringLiteral("REPEAT"), true) || ComecaPor(bloco, QStringLiteral("GETENC"), true) ||
         ComecaPor(bloco, QStringLiteral("NUMERA"), true);
}

// The statement that decides whether a failure is ignored: for the row commands the select statement
// after END, for any other block the block itself.
QString TextoVerificacaoDrop(const QString& bloco) {
  if (ComandoDeLinhas(bloco)) {
    // The length test keeps the search from starting beyond the end of a block that holds the
    // command word alone.
    const qint64 fim = Len(bloco) >= 7 ? InStr(7, bloco, QStringLiteral("END")) : 0;
    if (fim > 0) return Mid(bloco, fim + 3);
  }
  return bloco;
}

} // namespace

// Gives the number of steps announced through OnOpenBarra. Blocks do not nest: the first "]#"
// after a "#[" closes it, so "#[ a #[ b ]#" counts as one, and an opening without its close ends
// the count.
qint16 cls2004ListaFazSQL::ContaComandos(const QString& MSQL) const {
  qint16 conta = 0;
  qint64 posicao = 1;
  while (posicao <= Len(MSQL)) {
    const qint64 p = InStr(posicao, MSQL, QStringLiteral("#["));
    if (p == 0) break;
    const qint64 q = InStr(p + 2, MSQL, QStringLiteral("]#"));
    if (q == 0) break;
    ++conta;
    posicao = q + 2;
  }
  return conta;
}

// Records the failure and shows it without throwing, so ProcessarComandos goes on with the next
// block.
void cls2004ListaFazSQL::FalhaComando(const QString& mensagem) {
  m_erros = true;
  QX2004RotinasBase::MostrarErro(mensagem, 0);
}

// True tells the caller to stop the run, as answered by MostrarErro. An ignored DROP leaves
// m_erros as it was.
bool cls2004ListaFazSQL::FalhaBloco(const QString& bloco, const QString& textoDrop) {
  // A failing DROP is expected (the table may not be there yet): it is ignored.
  if (UCase(Trim(textoDrop)).startsWith(QLatin1String("DROP"))) return false;
  m_erros = true;
  return QX2004RotinasBase::MostrarErro(bloco, 1);
}

// Resolves the temporary table names, then runs the blocks from first to last on a working text
// without comments. On return MSQL holds the text with the table names resolved but its comments
// and blocks still in place, because copia is put back at the end and when a block stops the run.
void cls2004ListaFazSQL::ProcessarComandos(QString& MSQL, qx::db::Connection& AdoCn) {
  m_erros = false;
  try {
    // Has to come before anything is executed: the blocks and the final statement must use the
    // same table names.
    SubstituirTabelasTemp(MSQL, AdoCn);
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    // The empty texts can never look like a DROP, so this failure is always recorded. If the
    // answer is to go on, the run uses whatever SubstituirTabelasTemp had already written into
    // MSQL.
    if (FalhaBloco(QString(), QString())) {
      emit OnCloseBarra();
      return;
    }
  }
  const QString copia = MSQL;
  emit OnOpenBarra(ContaComandos(copia));

  // Done before the search for "#[", so that a block inside a comment is not run.
  MSQL = RetiraComentarios(MSQL);
  qint64 posicao = 1;
  while (posicao <= Len(MSQL)) {
    const qint64 p = InStr(posicao, MSQL, QStringLiteral("#["));
    if (p == 0) break;
    const qint64 q = InStr(p + 2, MSQL, QStringLiteral("]#"));
    if (q == 0) break;
    emit OnGoBarra(1);
    // The character just before "]#" is not part of the block (the line break the templates put there).
    const QString bloco = RetiraComentarios(Mid(MSQL, p + 2, qMax<qint64>(0, q - p - 3)));
    try {
      ExecutarBloco(bloco, AdoCn);
    } catch (const std::exception& e) {
      ListaSqlApoio::RegistarErro(e);
      // For a row command the test looks at the statement after END, since the block itself starts
      // with the command word and would never start with DROP.
      if (FalhaBloco(bloco, TextoVerificacaoDrop(bloco))) {
        MSQL = copia;
        emit OnCloseBarra();
        return;
      }
    }
    // Also reached after a failure that was ignored or accepted, so one failed block does not hold
    // back the next ones.
    posicao = q + 2;
  }
  emit OnCloseBarra();
  MSQL = copia;
}

// Picks the handler from the first word; a block with no known command is sent to the server as
// plain SQL.
void cls2004ListaFazSQL::ExecutarBloco(const QString& bloco, qx::db::Connection& AdoCn) {
  if (ComandoDeLinhas(bloco)) {
    const qint64 fim = Len(bloco) >= 7 ? InStr(7, bloco, QStringLiteral("END")) : 0;
    if (fim == 0) {
      // Nothing was thrown here, so an error left by an earlier step is cleared before the message
      // is shown.
      Err().Clear();
      FalhaComando(QStringLiteral("Comando de Repetição Inválido"));
      return;
    }
    // In "REPEAT TMP END SELECT ..." END is found at 12, so positions 7 to 11 give "TMP" and the
    // statement starts at 15.
    const QString argumentos = Trim(Mid(bloco, 7, fim - 7));
    const QString sql = Mid(bloco, fim + 3);
    if (ComecaPor(bloco, QStringLiteral("REPEAT"), true)) ProcessarRepeticao(argumentos, sql, AdoCn);
    else if (ComecaPor(bloco, QStringLiteral("GETENC"), true)) ProcessarDescritivoEncomenda(argumentos, sql, AdoCn);
    else ProcessarNumeracao(argumentos, sql, AdoCn);
  } else if (ComecaPor(bloco, QStringLiteral("PRODUÇÃO"), false)) {
    ProcessarProducao(bloco, AdoCn);
  } else if (ComecaPor(bloco, QStringLiteral("RECURSOS"), false)) {
    ProcessarRecursos(bloco, AdoCn);
  } else if (ComecaPor(bloco, QStringLiteral("MÓDULOS"), false)) {
    ProcessarModulos(bloco, AdoCn);
  } else if (ComecaPor(bloco, QStringLiteral("ACESSORIOS"), false)) {
    ProcessarAcessorios(bloco, AdoCn);
  } else if (ComecaPor(bloco, QStringLiteral("PECAS"), false)) {
    ProcessarPecas(bloco, AdoCn);
  } else if (ComecaPor(bloco, QStringLiteral("PLANO"), false)) {
    ProcessarPlano(bloco, AdoCn);
  } else if (ComecaPor(bloco, QStringLiteral("SEQDT"), false)) {
    ProcessarSequenciaDatas(bloco, AdoCn);
  } else if (!Trim(bloco).isEmpty()) {
    // A blank block does not get here, so the server is not sent an empty command.
    AdoCn.Execute(bloco);
  }
}

// Writes each row of the query as many times as its third column says: a row A, 7, 3 inserts (A,
// 7, 1), (A, 7, 2) and (A, 7, 3), and a count of zero or less inserts nothing. After a failure,
// the rows already inserted are not removed here.
void cls2004ListaFazSQL::ProcessarRepeticao(const QString& tabela, const QString& sql, qx::db::Connection& AdoCn) {
  try {
    qx::db::Recordset rs;
    rs.Open(sql, AdoCn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    // The query's first three column names are used as the columns of the INSERT, so the statement
    // must name them (by alias if needed) as the target table does.
    const QString colunas = rs.Fields(0).Name() + QStringLiteral(", ") + rs.Fields(1).Name() + QStringLiteral(", ") +
                            rs.Fields(2).Name();
    while (!rs.Eof()) {
      const QString chave = Trim(ListaSqlApoio::Texto(rs.Value(0)));
      const qint32 numero = Longo(rs.Value(1));
      const qint32 conta = Longo(rs.Value(2));
      for (qint32 i = 1; i <= conta; ++i)
        AdoCn.Execute(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" ( ") + colunas + QStringLiteral(" ) ") +
                      QStringLiteral(" VALUES ( ") + ListaSqlApoio::Aspas(chave) + QStringLiteral(", ") +
                      QString::number(numero) + QStringLiteral(", ") + QString::number(i) + QStringLiteral(" ) "));
      rs.MoveNext();
    }
    rs.Close();
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    FalhaComando(QStringLiteral("Falha ao processar repetição."));
  }
}

void cls2004ListaFazSQL::ProcessarDescritivoEncomenda(const QString& tabela, const QString& sql,
                                                      qx::db::Connection& AdoCn) {
  // Holds the statement being run, first the query and then each INSERT, so the failure message
  // shows the one that failed.
  QString comando = sql;
  try {
    qx::db::Recordset rs;
    rs.Open(sql, AdoCn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    qint32 linhaActual = 0;
    QString texto;
    auto inserir = [&]() {
      comando = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (IDLINHA, DESCRITIVO ) ") +
                QStringLiteral(" VALUES ( ") + QString::number(linhaActual) + QStringLiteral(", ") +
                QX2004RotinasBase::FormatarTextoSQLMax(texto, 1000) + QStringLiteral(") ");
      AdoCn.Execute(comando);
    };
    while (!rs.Eof()) {
      const qint32 linha = Longo(rs.Value(QStringLiteral("IdLinha")));
      const qint32 produto = Longo(rs.Value(QStringLiteral("IdProduto")));
      const QString descritivo = ListaSqlApoio::Texto(rs.Value(QStringLiteral("Descritivo")));
      // linhaActual at 0 means that no product is open, so a text row that follows a blank one is
      // left out.
      if (linhaActual > 0 && produto == 0 && !Trim(descritivo).isEmpty()) {
        if (!texto.isEmpty()) texto += QStringLiteral("\r\n");
        texto += descritivo;
      } else {
        if (linhaActual > 0) {
          inserir();
          linhaActual = 0;
        }
        if (produto > 0 && linha > 0) {
          linhaActual = linha;
          texto = descritivo;
        }
      }
      rs.MoveNext();
    }
    // The loop writes a product only when a later row closes it, so the last one is written here.
    if (linhaActual > 0) inserir();
    rs.Close();
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    FalhaComando(QStringLiteral("Descritivo Encomenda/Comando SQL:") + comando);
  }
}

// Takes a table name and a number of rows per page, and reads the query's first four columns by
// position: group, id, page, position. With 3 per page, a group of four rows gets (1,1), (1,2),
// (1,3) and (2,1), and two filler rows complete page 2. The query must return the rows of a group
// together.
void cls2004ListaFazSQL::ProcessarNumeracao(const QString& argumentos, const QString& sql, qx::db::Connection& AdoCn) {
  try {
    const QString args = Trim(argumentos);
    const qint64 branco = InStr(args, QStringLiteral(" "));
    const QString tabela = branco > 0 ? Left(args, branco - 1) : args;
    const qint16 porPagina = branco > 0 ? CInt(Val(Mid(args, branco + 1))) : 0;

    qx::db::Recordset rs;
    rs.Open(sql, AdoCn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    if (rs.Eof()) {
      rs.Close();
      return;
    }
    const QString colGrupo = rs.Fields(0).Name();
    const QString colId = rs.Fields(1).Name();
    const QString colPagina = rs.Fields(2).Name();
    const QString colPosicao = rs.Fields(3).Name();

    qint32 anterior = 0;
    qint32 posicao = 0;
    qint32 pagina = 1;
    // Inserts the positions still free on the current page, with only group, page and position
    // filled. A full page adds nothing.
    auto completarPagina = [&](qint32 grupo) {
      for (qint32 i = posicao + 1; i <= porPagina; ++i)
        AdoCn.Execute(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" ( ") + colGrupo + QStringLiteral(", ") +
                      colPagina + QStringLiteral(", ") + colPosicao + QStringLiteral(" ) ") + QStringLiteral(" VALUES ( ") +
                      QString::number(grupo) + QStringLiteral(", ") + QString::number(pagina) + QStringLiteral(", ") +
                      QString::number(i) + QStringLiteral(" ) "));
    };
    while (!rs.Eof()) {
      const qint32 grupo = Longo(rs.Value(0));
      const qint32 id = Longo(rs.Value(1));
      // The old group's last page is completed before pagina and posicao are reset, because the
      // filler rows use both. Zero in anterior means that no group came before.
      if (anterior != 0 && grupo != anterior) {
        completarPagina(anterior);
        pagina = 1;
        posicao = 0;
      }
      anterior = grupo;
      ++posicao;
      if (posicao > porPagina) {
        ++pagina;
        posicao = 1;
      }
      AdoCn.Execute(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + colPagina + QStringLiteral(" = ") +
                    QString::number(pagina) + QStringLiteral(", ") + colPosicao + QStringLiteral(" = ") +
                    QString::number(posicao) + QStringLiteral(" WHERE ") + colId + QStringLiteral(" = ") +
                    QString::number(id));
      rs.MoveNext();
    }
    // The last group has no successor to trigger its filling in the loop.
    completarPagina(anterior);
    rs.Close();
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    FalhaComando(QStringLiteral("Falha ao processar numeração."));
  }
}
