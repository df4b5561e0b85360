// Configuration placeholders, word references, temporary-table and accounting-database references,
// comments and the final statement.
#include "listings/sql/cls2004ListaFazSQL.h"
#include "listings/sql/cls2004ListaFazSQL_Apoio.h"

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/sqltext/SqlScanner.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using namespace qx::vb;

namespace {

// Marks a replaced word reference until every reference is done, so that a value is never read as a
// reference itself. The marks use non-characters, which no listing text holds.
const QChar InicioMarca(0xFDD0);
// Closes the number inside a mark, so that mark 1 is not found at the start of mark 10.
const QChar FimMarca(0xFDD1);

} // namespace

// Fills the placeholders in place and also returns the same text. Word references come last, so a
// word that holds "#ANO#" is left as the user gave it.
QString cls2004ListaFazSQL::SubstituirConfiguracoes(QString& sCmd) {
  QString t = sCmd;
  const clsAplicacao& app = Principal::Aplicacao;
  // The search for "#BDANO" spares a text without such a mark the extra connection that
  // SubstituirBasesAnuais opens.
  if ((app.AppID() == 1 || app.AppID() == 4) &&
      UCase(Trim(Principal::AnoTrabalho.Ano())) != QLatin1String("-X-") && t.contains(QLatin1String("#BDANO")))
    t = SubstituirBasesAnuais(t);

  const cls2004ListaCfg& cfg = Principal::ConfigListagens;
  // Replaces each occurrence, and only in the exact case written here: "#ano#" stays as it is.
  auto troca = [&t](const QString& marca, const QString& valor) { t.replace(marca, valor, Qt::CaseSensitive); };
  for (int i = 1; i <= 5; ++i) troca(QStringLiteral("#ProdutoST%1#").arg(i), cfg.ProdutoSt(i));
  for (int i = 1; i <= 5; ++i) troca(QStringLiteral("#ClienteST%1#").arg(i), cfg.ClienteSt(i));
  for (int i = 1; i <= 5; ++i) troca(QStringLiteral("#FornecedorST%1#").arg(i), cfg.ClienteSt(i));
  troca(QStringLiteral("#Pvp1#"), cfg.Pvp1());
  troca(QStringLiteral("#Pvp2#"), cfg.Pvp2());
  troca(QStringLiteral("#Pvp3#"), cfg.Pvp3());
  troca(QStringLiteral("#Pvp4#"), cfg.Pvp4());
  troca(QStringLiteral("#DecFV#"), QString::number(cfg.DecimaisVendas()));
  troca(QStringLiteral("#DecPVP#"), QString::number(cfg.DecimaisPvp()));
  troca(QStringLiteral("#ANO#"), cfg.AnoActual());
  // Plain arithmetic on the configured year: with 2024, "#ANO-1#" gives 2023 and "#ANO-9#" gives
  // 2015.
  for (int i = 1; i <= 9; ++i) troca(QStringLiteral("#ANO-%1#").arg(i), CStr(Val(cfg.AnoActual()) - i));
  troca(QStringLiteral("#MES#"), cfg.MesActual());
  // No wrap into the previous year: in January "#MES-1#" gives 0, as the listings expect.
  for (int i = 1; i <= 3; ++i) troca(QStringLiteral("#MES-%1#").arg(i), CStr(Val(cfg.MesActual()) - i));
  // The login name stays where the author put it: an apostrophe in it cannot end the author's quotes.
  troca(QStringLiteral("#USR#"), QString(Principal::UtilizadorActual.CODIGO()).replace(QLatin1Char('\''), QChar(0x00B4)));

  // Word references "#{{n}}#" and "#{{n|default}}#".
  QStringList valores;
  // Each reference is first swapped for a numbered mark, and its value waits in valores at that
  // index.
  qint64 posicao = 1;
  while (posicao <= Len(t)) {
    const qint64 p = InStr(posicao, t, QStringLiteral("#{{"));
    if (p == 0) break;
    const qint64 q = InStr(p + 3, t, QStringLiteral("}}#"));
    if (q == 0) break;
    const QString corpo = Mid(t, p + 3, q - p - 3);
    const qint64 barra = InStr(corpo, QStringLiteral("|"));
    qint16 n = 0;
    QString padrao;
    if (barra > 0) {
      // In "#{{3|Porto}}#" the number is 3 and "Porto" is handed to LerPalavra as the default.
      n = CInt(Val(Left(corpo, barra - 1)));
      padrao = Mid(corpo, barra + 1);
    } else {
      n = CInt(Val(corpo));
    }
    // Without a parameter list the default is used, and a reference without a default becomes
    // empty text.
    const QString valor = ListaParametros ? ListaParametros->LerPalavra(n, padrao) : padrao;
    const QString marca = InicioMarca + QString::number(valores.size()) + FimMarca;
    valores.append(valor);
    t = Left(t, p - 1) + marca + Mid(t, q + 3);
    // The other plain references to the same word take the same mark, so a default given in the
    // first one also serves a later "#{{3}}#". References with a default of their own are left for
    // their own turn of the loop.
    t.replace(QStringLiteral("#{{%1}}#").arg(n), marca);
    posicao = p + marca.size();
  }
  // Values go in only now that the search is over, so a value holding "#{{2}}#" stays as plain
  // text.
  for (int i = 0; i < valores.size(); ++i) t.replace(InicioMarca + QString::number(i) + FimMarca, valores.at(i));

  sCmd = t;
  return t;
}

// Reads the databases of up to five years, from the working year back, over a connection of its
// own. For 2024 the row of 2024 fills "#BDANO-0#" and that of 2022 fills "#BDANO-2#". If anything
// fails, the text is returned as it came and not half replaced.
QString cls2004ListaFazSQL::SubstituirBasesAnuais(const QString& texto) {
  QString t = texto;
  qx::db::Connection cn;
  qx::db::Recordset rs;
  try {
    cn.setCursorLocation(qx::db::adUseServer);
    cn.setCommandTimeout(Principal::TempoComando);
    cn.setConnectionTimeout(Principal::TempoLigacao);
    cn.Open(Principal::StrLigacaoBD);
    const QString ano = Trim(Principal::AnoTrabalho.Ano());
    rs.Open(QStringLiteral("SELECT TOP 5 AnoEmpCtb as Ano, LigacaoCTB as BD FROM AnosInfo ") +
                QStringLiteral(" WHERE AnoEmpCtb <= ") + ListaSqlApoio::Aspas(ano) +
                QStringLiteral(" AND IdEmpCtb = ") + QString::number(Principal::Aplicacao.EmpresaID()) +
                QStringLiteral(" ORDER BY AnoEmpCtb DESC "),
            cn, qx::db::adOpenStatic);
    while (!rs.Eof()) {
      const qint32 d = CLng(Val(ano)) - CLng(Val(ListaSqlApoio::Texto(rs.Value(QStringLiteral("Ano")))));
      // When AnosInfo skips a year, the five rows can reach further back than four years; those
      // rows are ignored, and the mark of the skipped year stays in the text.
      if (d >= 0 && d <= 4)
        t.replace(QStringLiteral("#BDANO-%1#").arg(d), Trim(ListaSqlApoio::Texto(rs.Value(QStringLiteral("BD")))));
      rs.MoveNext();
    }
    rs.Close();
    cn.Close();
    return t;
  } catch (const std::exception& e) {
    // Recorded before the closing below, and errors from that closing are swallowed, so the
    // message is about the first failure.
    ListaSqlApoio::RegistarErro(e);
    try { if (rs.State() == qx::db::adStateOpen) rs.Close(); } catch (...) {}
    try { if (cn.State() == qx::db::adStateOpen) cn.Close(); } catch (...) {}
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA NA PESQUISA DAS BASE DE DADOS ANUAIS"));
    return texto;
  }
}

// Keeps plain letters and digits and writes any other character as "_" and four hexadecimal
// digits: "a.b" gives "a_002Eb". The underscore is coded as well, so a code cannot imitate the
// coded form of another one.
QString cls2004ListaFazSQL::CodigoTabelaUtilizador(const QString& codigo) {
  auto simples = [](QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
  };
  auto codificado = [](QChar c) { return QStringLiteral("_%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper(); };
  // With digits only, the first one is coded too: user "12" becomes "_00312" and cannot meet the
  // tables of run 12.
  bool soDigitos = !codigo.isEmpty();
  for (QChar c : codigo)
    if (!c.isDigit() || c.unicode() > 127) soDigitos = false;
  QString r;
  for (int i = 0; i < codigo.size(); ++i) {
    const QChar c = codigo.at(i);
    // A user made of digits only would share the names of a run sequence number.
    if (simples(c) && !(soDigitos && i == 0)) r += c;
    else r += codificado(c);
  }
  return r;
}

// With m_uso set, the name carries the run's sequence number, such as Z_TEMP_42_3 for table 3 of
// run 42; otherwise it carries the user's code.
QString cls2004ListaFazSQL::NomeTabelaTemp(int numero) const {
  const QString dono = m_uso ? QString::number(m_sequencia)
                             : CodigoTabelaUtilizador(Trim(Principal::UtilizadorActual.CODIGO()));
  return QStringLiteral("Z_TEMP_") + dono + QLatin1Char('_') + QString::number(numero);
}

// Replaces "[[F]n]]" with the name of table n and "[[CTB]]" with the accounting database, in upper
// or lower case. Names are kept in m_tabelas, so the same number gives the same table throughout
// the text.
void cls2004ListaFazSQL::SubstituirTabelasTemp(QString& MSQL, qx::db::Connection& AdoCn) {
  QString t = MSQL;
  qint64 posicao = 1;
  while (posicao <= Len(t)) {
    const qint64 p = InStr(posicao, t, QStringLiteral("[[F]"), vbTextCompare);
    if (p == 0) break;
    const qint64 q = InStr(p + 4, t, QStringLiteral("]]"));
    if (q == 0) {
      // The work done so far is handed back before raising, because ProcessarComandos may go on
      // with the text after showing the error.
      MSQL = t;
      Raise(ErrInvalidCall, QStringLiteral("Referência a tabela temporária sem \"]]\": ") + Mid(t, p, 20));
    }
    const qint16 n = CInt(Val(Mid(t, p + 4, q - p - 4)));
    if (n < 1) {
      MSQL = t;
      Raise(ErrSubscript, QStringLiteral("Número de tabela temporária inválido: ") + Mid(t, p, q - p + 2));
    }
    // The list grows to the highest number seen, with empty names in the gaps: a first reference
    // to table 3 creates three entries and names only the third. The branch below names the others
    // when they are first used.
    if (n > m_numeroTabelas) {
      while (m_tabelas.size() < n) m_tabelas.append(QString());
      m_numeroTabelas = n;
      m_tabelas[n - 1] = NomeTabelaTemp(n);
    } else if (Trim(m_tabelas.at(n - 1)).isEmpty()) {
      m_tabelas[n - 1] = NomeTabelaTemp(n);
    }
    const QString nome = m_tabelas.at(n - 1);
    t = Left(t, p - 1) + nome + Mid(t, q + 2);
    // Replaces the remaining references to this table at once; those written differently, such as
    // with a blank before the number, are met by the loop.
    t.replace(QStringLiteral("[[F]%1]]").arg(n), nome);
    t.replace(QStringLiteral("[[f]%1]]").arg(n), nome);
    posicao = p + nome.size();
  }

  const QString ctb = Principal::Configuracao.LigacaoCTB();
  posicao = 1;
  while (posicao <= Len(t)) {
    const qint64 p = InStr(posicao, t, QStringLiteral("[[CTB"), vbTextCompare);
    if (p == 0) break;
    // Only a "]]" right after "[[CTB" makes a reference; a longer name that starts with these
    // letters is passed over.
    if (Mid(t, p + 5, 2) == QLatin1String("]]")) {
      t = Left(t, p - 1) + ctb + Mid(t, p + 7);
      t.replace(QStringLiteral("[[CTB]]"), ctb);
      t.replace(QStringLiteral("[[ctb]]"), ctb);
      posicao = p + ctb.size();
    } else {
      posicao = p + 5;
    }
  }
  MSQL = t;
  // Called after the loops, when m_tabelas already names the tables this text refers to, and
  // before ProcessarComandos runs its first block. It is not reached when a reference is refused.
  DropTables(AdoCn);
}

QString cls2004ListaFazSQL::RetiraComentarios(const QString& texto) const {
  // The text is read as the server reads it: "/*" inside a quoted text or name starts no comment, an
  // apostrophe inside a comment opens no text, and comments nest, so that a command block inside
  // "/* a /* b */ #[...]# */" stays commented out. The "[" of a command block's "#[" opens no name.
  // Both kinds of comment go, the line break after a line comment stays; a "/*" without its "*/"
  // leaves the whole text as it was.
  QString r;
  r.reserve(texto.size());
  qx::sqltext::Scanner leitor(texto, {.commandBlocks = true});
  qx::sqltext::Part parte;
  while (leitor.next(parte)) {
    if (parte.kind == qx::sqltext::PartKind::BlockComment && !parte.closed) return texto;
    if (parte.kind != qx::sqltext::PartKind::LineComment && parte.kind != qx::sqltext::PartKind::BlockComment)
      r += QStringView(texto).mid(parte.start, parte.end - parte.start);
  }
  return r;
}

// Gives the statement that follows the last command block: "#[A]# #[B]# SELECT 1" leaves " SELECT
// 1". The positions count in the text without comments, so a block inside a comment does not move
// the start.
QString cls2004ListaFazSQL::RetiraComandosSQL(const QString& MSQL) const {
  const QString t = RetiraComentarios(MSQL);
  qint64 inicio = 1;
  qint64 posicao = 1;
  while (posicao <= Len(t)) {
    const qint64 p = InStr(posicao, t, QStringLiteral("#["));
    if (p == 0) break;
    const qint64 q = InStr(p + 2, t, QStringLiteral("]#"));
    if (q == 0) {
      // An opening without its close gives up the search, and the whole text without comments is
      // returned, earlier blocks included.
      inicio = 1;
      break;
    }
    inicio = q + 2;
    posicao = q + 2;
  }
  QString final = Mid(t, inicio);
  // "[$$]" is the place of the user's filter. Without a parameter list it becomes "1=0", a
  // condition that no row meets.
  if (final.contains(QLatin1String("[$$]")))
    final.replace(QLatin1String("[$$]"), ListaParametros ? ListaParametros->SQLFiltro() : QStringLiteral("1=0"));
  return final;
}
