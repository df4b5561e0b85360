// Codes 4 and 5 of the copy engine: the typed inserts and the import of saved batches.

#include <cmath>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Dao.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"
#include "tabletransfer/cls2004Tabelas.h"
#include "tabletransfer/cls2004Tabelas_Interno.h"

using namespace qx::db;
using namespace cls2004TabelasInterno;

namespace {

// A key value in a WHERE clause: a whole number as its digits, anything else as a text literal.
QString LiteralChave(const QVariant& v) {
  // The digits or the text decide how the server compares the key: 42 gives 42, while "A7" goes
  // through FormatarTextoSQL. Whatever leaves the switch by break ends in that text form too.
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
      return QString::number(v.toLongLong());
    case QMetaType::Double: case QMetaType::Float: {
      const double d = v.toDouble();
      // The bound lies just under 2^53, up to which a double holds every whole number exactly, and
      // it also keeps the conversion to qint64 in range. 1234.0 gives 1234; 12.5, an infinity or a
      // larger value falls through to the text literal.
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return QString::number(qint64(d));
      break;
    }
    default: break;
  }
  return QX2004RotinasBase::FormatarTextoSQL(qx::vb::ToText(v));
}

// The batch's name: what stands between the file's folder and the first point after it. Paths of
// this machine separate folders by "/", the business applications' by "\": either ends the folder.
bool NomeLote(const QString& caminho, QString& nome) {
  // Each search gives -1 when its separator is absent, so the larger one is negative only when the
  // path has neither. In that case nome is left untouched and the callers decide what to do.
  const int barra = qMax(caminho.lastIndexOf(QLatin1Char('\\')), caminho.lastIndexOf(QLatin1Char('/')));
  if (barra < 0) return false;
  nome = caminho.mid(barra + 1);
  // The cut is at the first point, not the last: "C:\lotes\A123.bak.mdb" gives "A123".
  const int ponto = nome.indexOf(QLatin1Char('.'));
  if (ponto >= 0) nome = nome.left(ponto);
  return true;
}

// The comparison is by prefix and ignores case, so "MSysObjects" is skipped along with every other
// name that starts with those letters.
bool TabelaDeSistema(const QString& tabela) {
  const QString t = tabela.toUpper();
  return t.left(4) == QLatin1String("MSYS") || t.left(11) == QLatin1String("DB_REGISTRY");
}

} // namespace

// ---- code 4 ----------------------------------------------------------------------------------------

bool cls2004Tabelas::InserirDadosComData(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem) {
  // etapa holds the text of the step under way, which the catch turns into m_msgErro. No
  // transaction is opened here: after a failure m_numRegistos tells how many rows had gone in, and
  // undoing them is up to a transaction of the caller's.
  QString etapa;
  m_numRegistos = 0;
  try {
    etapa = TextoPesquisa(sOrigem);
    AbrirOrigem(*RsOrigem, *m_adoOri, sOrigem, sFiltroOrigem);
    etapa = TextoPesquisa(sDestino);
    // The destination is opened only to learn its columns and their types, and is closed again
    // before the first INSERT.
    AbrirDestino(*RsDestino, sDestino);
    ColunasInsercao.clear();
    QList<qint64> tamanhos;  // the defined size of each listed column at the source
    for (const ColumnInfo& c : RsOrigem->Columns()) {
      const int d = RsDestino->FieldIndex(c.name);
      if (d < 0) continue;
      Field campo = RsDestino->Fields(d);
      // the fixed-length flag alone: an identity column, which takes no value
      if (campo.Attributes() == adFldFixed) continue;
      // The destination's type, not the source's, chooses the literal: 0 for a number, 1 for text,
      // 2 for a date. A column of any other type stays out of the INSERT, so the destination gives
      // it its default or NULL, and refuses the row if it allows neither.
      const int t = campo.Type();
      qint16 tipoValor;
      if (t == 2 || t == 3 || t == 4 || t == 5 || t == 6 || t == 17 || t == 20 || t == 131) tipoValor = 0;
      else if (t == 135) tipoValor = 2;
      else if (t == 202) tipoValor = 1;
      else continue;
      ColunasInsercao.append({c.name, tipoValor});
      // Runs parallel to ColunasInsercao: the two must grow together, because the text case below
      // reads the size by the column's index.
      tamanhos << c.definedSize;
    }
    RsDestino->Close();
    IniciarBarra(RsOrigem->RecordCount(), 0);
    etapa = TextoCopia(sOrigem, sDestino);
    // With no usable column in common nothing is inserted, and the call still succeeds with
    // m_numRegistos at 0.
    if (!ColunasInsercao.isEmpty()) {
      QStringList nomes;
      for (const ColunaInsercao& c : ColunasInsercao) nomes << NomeSQL(c.nome);
      const QString cabeca = QStringLiteral("INSERT INTO ") + NomeSQL(sDestino) + QStringLiteral(" ( ") +
                             nomes.join(QStringLiteral(", ")) + QStringLiteral(" ) ");
      while (!RsOrigem->Eof()) {
        QStringList literais;
        for (int i = 0; i < ColunasInsercao.size(); ++i) {
          const QVariant v = RsOrigem->Value(ColunasInsercao[i].nome);
          switch (ColunasInsercao[i].tipoValor) {
            case 0: literais << Numero(v); break;
            case 2:
              // The explicit style keeps the reading of the date from depending on the server's
              // language and date-order settings.
              literais << QStringLiteral("CONVERT (DATETIME,") + QX2004RotinasBase::FormatarDataHoraSQL(Data(v)) +
                              QStringLiteral(", 120)");
              break;
            default:
              // The size is a 64-bit value and the parameter an int: 50 stays 50, while 4294967295
              // is held at INT_MAX instead of wrapping to a negative length.
              literais << QX2004RotinasBase::FormatarTextoSQLMax(qx::vb::ToText(v), int(qMin<qint64>(tamanhos[i], INT_MAX)));
              break;
          }
        }
        m_adoDest->Execute(cabeca + QStringLiteral(" VALUES ( ") + literais.join(QStringLiteral(", ")) + QStringLiteral(" ) "));
        // Counted after Execute has returned, so a row that the destination refuses is not
        // included.
        ++m_numRegistos;
        RsOrigem->MoveNext();
        AvancarBarra(1, 0);
      }
    }
    FecharBarra(0);
    return true;
  } catch (const std::exception& e) {
    m_msgErro = TextoFalha(etapa, e);
    return false;
  }
}

// ---- code 5 ----------------------------------------------------------------------------------------

// Each source row in a transaction of its own on the destination. A row that names a batch file has
// the file imported first, inside a savepoint of that transaction: a file that fails part-way leaves
// none of its rows behind. Rows of the three control tables are marked at the source only once the
// destination has committed them, so that no row is marked that the destination lacks.
// A listing configuration table goes whole or not at all: its rows and then their designs, taken
// from the same selected rows, inside one transaction around the rows' own, so that no row is left
// without its design.
bool cls2004Tabelas::ImportarLote(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem) {
  QString etapa;
  // The level found on entry is the floor for the rollback in the catch, which must not undo a
  // transaction that the caller had already opened.
  const int nivel = m_adoDest ? m_adoDest->TransactionLevel() : 0;
  const bool configuracao = TabelaConfiguracao(sOrigem);
  try {
    etapa = TextoPesquisa(sOrigem);
    AbrirOrigem(*RsOrigem, *m_adoOri, sOrigem, sFiltroOrigem);
    etapa = TextoPesquisa(sDestino);
    AbrirDestino(*RsDestino, sDestino);
    ColunasExcluidas = ColunasSemDestino(*RsOrigem, *RsDestino);
    RsDestino->Close();
    const long total = RsOrigem->RecordCount();
    MostrarTexto(2, sOrigem + QStringLiteral(" / ") + QString::number(total));
    IniciarBarra(total, 0);
    etapa = TextoCopia(sOrigem, sDestino);

    const QString tabela = sOrigem.toUpper();
    const bool loteGuardado = tabela == QLatin1String("LOTE_GUARDADO");
    const bool controlo = loteGuardado || tabela == QLatin1String("CANDIDATURA_IMPORTADA") || tabela == QLatin1String("MENSAGEM");
    const QList<ColumnInfo> colunas = RsOrigem->Columns();
    // The first source column serves as the row's key in the WHERE clauses below. It enters the
    // column list without passing ColunaIncluida, so the destination must have it as well.
    const QString primeira = colunas.isEmpty() ? QString() : colunas.first().name;
    // the first column, the key, then each further admitted one
    QString nomes;
    for (int i = 1; i < colunas.size(); ++i)
      if (ColunaIncluida(colunas[i].name)) nomes += QStringLiteral(", ") + NomeSQL(colunas[i].name);
    QString cabeca;
    long linha = 0;
    // Counting from level 0, a configuration table has this transaction at 1, each row at 2 and a
    // batch file's savepoint at 3; other tables have the row at 1 and the file at 2.
    if (configuracao) m_adoDest->BeginTrans();
    while (!RsOrigem->Eof()) {
      ++linha;
      m_adoDest->BeginTrans();
      if (cabeca.isEmpty())
        cabeca = QStringLiteral("INSERT INTO ") + NomeSQL(sDestino) + QStringLiteral(" ( ") + NomeSQL(primeira) + nomes +
                 QStringLiteral(" ) ");
      // ConstruirValores fills this when the row names a batch file. Without the clearing, a row
      // that names none would import the previous row's file again.
      CaminhoGuardado.clear();
      const QString valores = ConstruirValores(*RsOrigem);
      const QVariant chave = RsOrigem->Value(0);
      // A row that names no file counts as imported, so a control row without one is inserted and
      // marked like the rest.
      bool lote = true;
      if (!CaminhoGuardado.trimmed().isEmpty()) {
        m_adoDest->BeginTrans();
        // A failed file undoes only the inner level. The row's own transaction stays open, so the
        // error record below can still be written in it.
        lote = ImportarFicheiroLote(CaminhoGuardado);
        if (lote) m_adoDest->CommitTrans();
        else m_adoDest->RollbackTrans();
      }
      // Shows the table, the total and the rows left: the third of 10 rows ends in "10 / 7".
      const QString progresso = sOrigem + QStringLiteral(" / ") + QString::number(total) + QStringLiteral(" / ") +
                                QString::number(total - linha);
      bool marcar = false;
      // Rows of ordinary tables go in whatever became of their file, control rows only when it was
      // imported. After a failed file, a LOTE_GUARDADO row goes to Lote_guardado_Erro instead; a
      // row of the other two control tables is written nowhere and stays unmarked at the source.
      if (!controlo || lote) {
        m_adoDest->Execute(cabeca + valores);
        MostrarTexto(2, progresso);
        marcar = controlo;
      } else if (loteGuardado) {
        m_adoDest->Execute(QStringLiteral("INSERT INTO ") + NomeSQL(QStringLiteral("Lote_guardado_Erro")) + QStringLiteral(" ( ") +
                           NomeSQL(primeira) + nomes + QStringLiteral(" ) ") + valores);
        // m_msgErro still holds the reason left by ImportarFicheiroLote, so nothing may overwrite
        // it before this point. The error columns are not in the source row's column list, hence a
        // second statement that finds the row by its key.
        m_adoDest->Execute(QStringLiteral(" UPDATE ") + NomeSQL(QStringLiteral("Lote_guardado_Erro")) + QStringLiteral(" SET ERRO = ") +
                           QX2004RotinasBase::FormatarTextoSQL(m_msgErro) + QStringLiteral(", ControloUser = ") +
                           QX2004RotinasBase::FormatarTextoSQL(Principal::UtilizadorActual.CODIGO()) +
                           QStringLiteral(", ControloData = ") + QX2004RotinasBase::FormatarDataSQL(Principal::DataHoje) +
                           QStringLiteral(" WHERE ") + NomeSQL(primeira) + QStringLiteral(" = ") + LiteralChave(chave));
        MostrarTexto(2, progresso);
      }
      m_adoDest->CommitTrans();
      if (marcar)
        m_adoOri->Execute(QStringLiteral("UPDATE ") + NomeSQL(sOrigem) + QStringLiteral(" SET CtrImpQX = 1 WHERE ") +
                          NomeSQL(primeira) + QStringLiteral(" = ") + LiteralChave(chave));
      RsOrigem->MoveNext();
      AvancarBarra(1, 0);
    }
    FecharBarra(0);
    if (configuracao) {
      // An exception from here reaches the catch with the outer transaction still open, so the
      // rows inserted above are undone as well.
      CopiarCamposEspeciais(sOrigem, sDestino, sFiltroOrigem);
      m_adoDest->CommitTrans();
    }
    return true;
  } catch (const std::exception& e) {
    m_msgErro = TextoFalha(etapa, e);
    // The message is already built, so a rollback that throws in its turn is swallowed and the
    // first failure stays the one reported. A configuration table that fails on a row's INSERT
    // goes from level 2 back to 0 when it was entered at 0.
    try {
      while (m_adoDest && m_adoDest->TransactionLevel() > nivel) m_adoDest->RollbackTrans();
    } catch (...) {
    }
    return false;
  }
}

// Must run inside a transaction level of the caller's: when a later table fails, the rows of the
// earlier ones are already inserted and only the caller's rollback removes them. Every false
// return leaves its reason in m_msgErro.
bool cls2004Tabelas::ImportarFicheiroLote(const QString& caminho) {
  QStringList tabelas;
  try {
    // One connection object serves all batch files, and the previous file stays open on it until
    // the next one is wanted.
    if (AdoLote->State() == adStateOpen) AdoLote->Close();
    AdoLote->Open(QStringLiteral("DSN=RORADO;DBQ=") + ConnectionString::quoteValue(caminho), QString(), QString());
    tabelas = dao::TableDefs(caminho);
  } catch (const std::exception&) {
    m_msgErro = QStringLiteral("LOTE NÃO ENCONTRADO ") + caminho;
    return false;
  }
  // Asked before any table is copied, so a batch that is already registered adds no rows.
  if (!LotePorImportar(caminho)) return false;
  bool copiada = false;
  for (const QString& t : tabelas) {
    if (TabelaDeSistema(t)) continue;
    if (!CopiarTabelaLote(t, t, QString())) return false;
    copiada = true;
  }
  // A file with nothing but system tables is a failure. A table without rows counts as copied, so
  // a file of empty tables succeeds.
  if (!copiada) {
    QString nome;
    if (!NomeLote(caminho, nome)) nome = caminho;
    m_msgErro = QStringLiteral("LOTE ") + nome + QStringLiteral(" SEM TABELAS PARA IMPORTAR");
    return false;
  }
  return true;
}

// Splits the batch name into its first character, the model, and the number after it: "A0123"
// looks for Modelo 'A' and Id_Lote 123. A path without a folder separator cannot be checked and
// counts as still to import, and so does a query that throws.
bool cls2004Tabelas::LotePorImportar(const QString& caminho) {
  QString nome;
  if (!NomeLote(caminho, nome)) return true;
  try {
    const QString modelo = nome.left(1);
    const qint64 numero = qint64(std::nearbyint(qx::vb::Val(nome.mid(1))));
    // Setting Local to itself changes no data; the statement is run for its count of affected
    // rows, which is above zero exactly when the batch is registered.
    const long tocadas = m_adoDest->Execute(
        QStringLiteral(" UPDATE ") + NomeSQL(QStringLiteral("Lote_Guardado")) + QStringLiteral(" SET [Local] = [Local] ") +
        QStringLiteral(" WHERE [Modelo] = ") + QX2004RotinasBase::FormatarTextoSQL(modelo) + QStringLiteral(" AND [Id_Lote] = ") +
        QString::number(numero));
    if (tocadas > 0) {
      m_msgErro = QStringLiteral("LOTE ") + nome + QStringLiteral(" JÁ FOI IMPORTADO");
      return false;
    }
  } catch (const std::exception&) {
  }
  return true;
}

// The literals follow the source's column order, the order in which CopiarTabelaLote lists the
// names. A failure returns an empty string; the heading alone is no valid INSERT, so the Execute
// in CopiarTabelaLote then throws and ends the copy.
QString cls2004Tabelas::ConstruirValoresLote(Recordset& rs) {
  try {
    QStringList literais;
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const ColumnInfo& c = rs.Columns().at(i);
      if (ColunaIncluidaLote(c.name)) literais << LiteralValorLote(m_tipoBDOri, m_tipoBDDest, c.type, rs.Value(i));
    }
    return QStringLiteral(" VALUES ( ") + literais.join(QStringLiteral(", ")) + QStringLiteral(" ) ");
  } catch (const std::exception&) {
    m_msgErro = QStringLiteral("Rotina de Contruir Valores Falhou");
    return QString();
  }
}

// Works on recordsets and an exclusion list of its own, because ImportarLote is in the middle of
// its loop over RsOrigem and still needs ColunasExcluidas for the rows to come.
bool cls2004Tabelas::CopiarTabelaLote(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem) {
  QString etapa;
  try {
    etapa = TextoPesquisa(sOrigem);
    AbrirOrigem(*RsLoteOrigem, *AdoLote, sOrigem, sFiltroOrigem);
    etapa = TextoPesquisa(sDestino);
    if (RsLoteDestino->State() == adStateOpen) RsLoteDestino->Close();
    // Only the column list is wanted, so one row at most is asked for.
    RsLoteDestino->Open(QStringLiteral("SELECT TOP 1 * FROM ") + NomeSQL(sDestino), *m_adoDest, adOpenKeyset, adLockOptimistic);
    ColunasExcluidasLote = ColunasSemDestino(*RsLoteOrigem, *RsLoteDestino);
    RsLoteDestino->Close();
    const long total = RsLoteOrigem->RecordCount();
    MostrarTexto(3, sOrigem);
    IniciarBarra(total, 3);
    etapa = TextoCopia(sOrigem, sDestino);
    const QList<ColumnInfo> colunas = RsLoteOrigem->Columns();
    QString cabeca;
    long linha = 0;
    while (!RsLoteOrigem->Eof()) {
      ++linha;
      // Built on the first row and reused for the rest; an empty table never gets here.
      if (cabeca.isEmpty()) {
        cabeca = QStringLiteral("INSERT INTO ") + NomeSQL(sDestino) + QStringLiteral(" ( ") + NomeSQL(colunas.first().name);
        for (int i = 1; i < colunas.size(); ++i)
          if (ColunaIncluidaLote(colunas[i].name)) cabeca += QStringLiteral(", ") + NomeSQL(colunas[i].name);
        cabeca += QStringLiteral(" ) ");
      }
      m_adoDest->Execute(cabeca + ConstruirValoresLote(*RsLoteOrigem));
      MostrarTexto(3, sOrigem + QStringLiteral(" / ") + QString::number(total) + QStringLiteral(" / ") +
                          QString::number(total - linha));
      RsLoteOrigem->MoveNext();
      AvancarBarra(1, 3);
    }
    FecharBarra(3);
    return true;
  } catch (const std::exception& e) {
    // For a LOTE_GUARDADO row this text ends up in the ERRO column of Lote_guardado_Erro.
    m_msgErro = TextoFalha(etapa, e);
    return false;
  }
}
