/*
 * Copies tables between two databases, with the kind of each side, server or desktop, deciding
 * column types and literals. OperacaoTabela picks the operation by its code; those written out
 * here open the source, prepare the destination and then walk the source rows. Rows go over either
 * through the destination recordset or as INSERT statements whose values are written as SQL
 * literals. The operations share RsOrigem, RsDestino and the progress bars, so one has to end
 * before the next starts. An operation that catches an error returns false and leaves the stage it
 * had reached, with the reason, in m_msgErro.
 */
#include "tabletransfer/cls2004Tabelas.h"

#include <QDateTime>

#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/RuntimeError.h"
#include "tabletransfer/ProgressoCopia.h"
#include "tabletransfer/cls2004Tabelas_Interno.h"

using namespace qx::db;

namespace cls2004TabelasInterno {

QString Descricao(const std::exception& e) {
  // The two error types of the platform carry their text as a QString and give it directly; for
  // other exceptions what() is read as UTF-8.
  if (const auto* d = dynamic_cast<const Error*>(&e)) return d->Description;
  if (const auto* r = dynamic_cast<const qx::vb::RuntimeError*>(&e)) return r->Description;
  return QString::fromUtf8(e.what());
}

// A variant without a type and a typed null both count as null.
bool Nulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

QString TextoPesquisa(const QString& tabela) { return QStringLiteral("FALHA PESQUISA TABELA ") + tabela; }

QString TextoCopia(const QString& origem, const QString& destino) {
  return QStringLiteral("FALHA COPIAR DADOS DE ") + origem + QStringLiteral(" PARA ") + destino;
}

// The stage is the text the caller last set before the exception came, so the message tells which
// table was being opened or copied.
QString TextoFalha(const QString& etapa, const std::exception& e) { return etapa + QChar(13) + Descricao(e); }

bool Vazio(const QString& filtro) { return filtro.trimmed().isEmpty(); }

// The number form: the value's text read into the fixed-point amount of four decimals, written as
// the system writes numbers, its comma turned into a point. A null is 0.
QString Numero(const QVariant& v) {
  // a whole number the amount holds is written as its digits, which is what the reading gives it
  constexpr qlonglong kMaiorInteiro = 922337203685477;
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::SChar: case QMetaType::UChar:
      return QString::number(v.toInt());
    case QMetaType::LongLong:
      // The limit is the whole part of 9223372036854775807 / 10000, the most that a 64-bit count
      // of ten-thousandths can hold. A value beyond it goes through the text reading below.
      if (v.toLongLong() >= -kMaiorInteiro && v.toLongLong() <= kMaiorInteiro) return QString::number(v.toLongLong());
      break;
    default: break;
  }
  // Where the system writes a decimal comma, 12,5 has to become 12.5: in a list of SQL values the
  // comma would separate two numbers.
  return QX2004RotinasBase::VirgulaParaPonto(QX2004RotinasBase::TextoParaValor(qx::vb::ToText(v)).ToString());
}

QString Texto(const QVariant& v) { return QX2004RotinasBase::FormatarTextoSQL(qx::vb::ToText(v)); }

// The value read as a date, as the runtime's CDate reads it.
QDateTime Data(const QVariant& v) {
  // DataSQLServer and DataAccess deal with blank text before they call this.
  if (Nulo(v)) qx::vb::Raise(94, QStringLiteral("Invalid use of Null"));
  switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    default: return qx::vb::CDate(qx::vb::ToText(v));
  }
}

} // namespace cls2004TabelasInterno

using namespace cls2004TabelasInterno;

namespace {

// Reads a yes/no value of whatever type the source delivers. Null is false; the texts true and
// verdadeiro count in any case; other text is true when it is a number other than zero, so "-1" is
// true while "0" and "abc" are false.
bool Verdadeiro(const QVariant& v) {
  if (Nulo(v)) return false;
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("verdadeiro"), Qt::CaseInsensitive) == 0)
      return true;
    // IsNumeric goes first, so CDbl is not given text that it cannot read.
    return qx::vb::IsNumeric(s) && qx::vb::CDbl(s) != 0;
  }
  return v.toDouble() != 0;
}

QString DataSQLServer(const QVariant& v) {
  // A blank value is written as the first of January 1900, not as NULL. Style 120 is the
  // yyyy-mm-dd hh:mi:ss form, which the server reads the same whatever the session's date order.
  if (qx::vb::ToText(v).trimmed().isEmpty()) return QStringLiteral("CONVERT(DATETIME,'1900-01-01 00:00:00',120)");
  return QStringLiteral("CONVERT(DATETIME,") + QX2004RotinasBase::FormatarDataHoraSQL(Data(v)) + QStringLiteral(",120)");
}

QString DataAccess(const QVariant& v) {
  if (qx::vb::ToText(v).trimmed().isEmpty()) return QStringLiteral("CDATE('1900-01-01 00:00:00')");
  // Just the date is passed on: 2004-03-05 14:30 is written as the fifth of March without its
  // time.
  return QStringLiteral("CDATE(") + QX2004RotinasBase::FormatarDataSQL(Data(v).date()) + QLatin1Char(')');
}

// The markers take the place of a literal or a column type that has no form here, and carry the
// type's number: 128 gives SQLDADOS(128).
QString MarcaSQLServer(int tipo) { return QStringLiteral(" SQLDADOS(%1) ").arg(tipo); }
QString MarcaAccess(int tipo) { return QStringLiteral(" TIPODADOS(%1)").arg(tipo); }

bool Em(int tipo, std::initializer_list<int> tipos) {
  for (int t : tipos)
    if (t == tipo) return true;
  return false;
}

} // namespace

// ---- the object ----------------------------------------------------------------------------------

cls2004Tabelas::cls2004Tabelas()
    : RsOrigem(std::make_unique<Recordset>()),
      RsDestino(std::make_unique<Recordset>()),
      RsLoteOrigem(std::make_unique<Recordset>()),
      RsLoteDestino(std::make_unique<Recordset>()),
      AdoLote(std::make_unique<Connection>()) {
  // The rows the copies add through it are never read back: none is kept once written.
  RsDestino->setKeepAdded(false);
}

// The recordsets go before the batch connection they may be open on.
cls2004Tabelas::~cls2004Tabelas() {
  RsLoteOrigem.reset();
  RsLoteDestino.reset();
  RsOrigem.reset();
  RsDestino.reset();
  AdoLote.reset();
}

bool cls2004Tabelas::OperacaoTabela(const QString& sOrigem, const QString& sDestino, qint32 TipoOperacao,
                                    const QString& sFiltroOrigem) {
  // An empty key leaves no extra column out of the INSERT statements of OpInserirDados.
  QString chave;
  return OperacaoTabela(sOrigem, sDestino, TipoOperacao, sFiltroOrigem, chave);
}

bool cls2004Tabelas::OperacaoTabela(const QString& sOrigem, const QString& sDestino, qint32 TipoOperacao,
                                    const QString& sFiltroOrigem, QString& ChaveID) {
  // ChaveID matters to OpInserirDados alone. An unknown code returns false and leaves m_msgErro as
  // it was.
  switch (TipoOperacao) {
    case OpCopiarTabela: return CopiarTabela(sOrigem, sDestino, sFiltroOrigem);
    case OpCriarEstrutura: return CriarEstruturaTabela(sOrigem, sDestino);
    case OpAcrescentarDados: return AcrescentarDados(sOrigem, sDestino, sFiltroOrigem);
    case OpInserirDados: return InserirDadosTabela(sOrigem, sDestino, sFiltroOrigem, ChaveID);
    case OpInserirComData: return InserirDadosComData(sOrigem, sDestino, sFiltroOrigem);
    case OpImportarLote: return ImportarLote(sOrigem, sDestino, sFiltroOrigem);
    default: return false;
  }
}

// ---- names and texts -------------------------------------------------------------------------------

QString cls2004Tabelas::NomeSQL(const QString& nome) {
  // A closing bracket inside the name is doubled so that it does not end the name early: a]b
  // becomes [a]]b].
  return QLatin1Char('[') + QString(nome).replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
}

// Tells whether a table holds saved designs and, if so, its key column and its long column. Both
// pointers may be null: InserirDadosTabela merely asks, while CopiarCamposEspeciais fetches the
// two names. On false neither is written.
bool cls2004Tabelas::TabelaConfiguracao(const QString& tabela, QString* chave, QString* campoLongo) {
  const QString t = tabela.toUpper();
  QString k, l;
  if (t == QLatin1String("LISTAGENS") || t == QLatin1String("MAPAS") || t == QLatin1String("LISTAMAPAS") ||
      t == QLatin1String("LISTACFG")) {
    k = QStringLiteral("NumListagem");
    l = QStringLiteral("ConfListagem");
  } else if (t == QLatin1String("MODELOS")) {
    k = QStringLiteral("IdModelo");
    l = QStringLiteral("ConfModelo");
  } else if (t == QLatin1String("LAYOUT")) {
    k = QStringLiteral("IdLayout");
    l = QStringLiteral("TxtLayout");
  } else if (t == QLatin1String("ECRAN")) {
    k = QStringLiteral("IdEcran");
    l = QStringLiteral("ObjEcran");
  } else {
    return false;
  }
  if (chave) *chave = k;
  if (campoLongo) *campoLongo = l;
  return true;
}

// Gives the type part of a column in CREATE TABLE. Each text starts with a space, because
// CriarTabelaDestino puts it straight after the column name. A column of type 202 and size 50
// becomes NVARCHAR (50) NULL on the server and TEXT (50) NULL on the desktop engine.
QString cls2004Tabelas::TextoTipoColuna(qint32 tipoOri, qint32 tipoDest, int tipoAdo, qint64 tamanho, int precisao,
                                        int escala) {
  const bool oriServidor = tipoOri == BDSQLServer;
  const bool destServidor = tipoDest == BDSQLServer;
  const QString nvarchar = QStringLiteral(" NVARCHAR (%1) NULL").arg(tamanho);
  // 255 characters is the longest sized text column of the desktop engine; a size of 300 therefore
  // gives MEMO.
  const QString textoMemo = tamanho > 255 ? QStringLiteral(" MEMO ") : QStringLiteral(" TEXT (%1) NULL").arg(tamanho);
  // Long text on the server: the Unicode long text, which holds every text of any length.
  const QString ntext = QStringLiteral(" NTEXT NULL ");
  switch (tipoAdo) {
    case 2: return destServidor ? QStringLiteral(" SMALLINT ") : QStringLiteral(" SHORT ");
    case 3: return destServidor ? QStringLiteral(" INT ") : QStringLiteral(" INTEGER ");
    case 4: return destServidor ? QStringLiteral(" Real ") : QStringLiteral(" DOUBLE ");
    case 5: return destServidor ? QStringLiteral(" Float ") : QStringLiteral(" DOUBLE ");
    case 6: return destServidor ? QStringLiteral(" MONEY ") : QStringLiteral(" CURRENCY ");
    case 17: return destServidor ? QStringLiteral(" TinyInt") : QStringLiteral(" BYTE ");
    // the desktop engine's large number holds every value of the server's
    case 20: return destServidor ? QStringLiteral(" BigInt ") : QStringLiteral(" BIGINT ");
    case 131:
      if (!destServidor) return QStringLiteral(" DOUBLE ");
      // the server's default decimal has no decimals: the source's precision and scale keep them
      if (precisao > 0 && precisao <= 38 && escala >= 0 && escala <= precisao)
        return QStringLiteral(" Decimal (%1,%2) ").arg(precisao).arg(escala);
      // Reached when the source reports no usable figures, such as a precision of 0 or a scale
      // above the precision. With 18 and 2 the line above gives Decimal (18,2).
      return QStringLiteral(" Decimal ");
    case 135:
      if (destServidor) return QStringLiteral(" DateTime ");
      return oriServidor ? QStringLiteral(" DATE ") : QStringLiteral(" Date ");
    // 8-bit text goes where Unicode text of its size goes; beyond the server's longest sized
    // Unicode text, into its long text
    case 200:
      if (!destServidor) return textoMemo;
      return tamanho > 0 && tamanho <= 4000 ? nvarchar : ntext;
    case 201: return destServidor ? ntext : textoMemo;
    case 202: return destServidor ? nvarchar : textoMemo;
    case 203:
      if (oriServidor) return destServidor ? ntext : textoMemo;
      return destServidor ? QStringLiteral(" NVARCHAR(2500) NULL ") : QStringLiteral(" MEMO ");
    case 205: return destServidor ? QStringLiteral(" Image") : QStringLiteral(" OLEOBJECT ");
    // An unlisted type leaves its number in the statement. If the database refuses it, the message
    // of CriarTabelaDestino quotes the statement, and with it the number.
    default: return MarcaAccess(tipoAdo);
  }
}

// Chooses how a column's values are written from the types alone, so ColunasValores can do it once
// per column instead of once per value. The source is tested first: for a server source the
// destination makes no difference. Type 131, for example, is a number from the server or between
// desktop files, but quoted text from a desktop file to the server, which spares it the
// four-decimal reading of Numero.
Forma cls2004TabelasInterno::FormaLiteral(qint32 tipoOri, qint32 tipoDest, int t) {
  if (tipoOri == cls2004Tabelas::BDSQLServer) {
    if (Em(t, {2, 3, 4, 5, 6, 17, 20, 131})) return FormaNumero;
    if (Em(t, {129, 202, 203})) return FormaTexto;
    if (t == 135) return FormaDataServidor;
    return FormaMarcaServidor;
  }
  if (tipoDest == cls2004Tabelas::BDSQLServer) {
    if (Em(t, {2, 3, 4, 5, 6, 17})) return FormaNumero;
    if (Em(t, {131, 200, 202, 203})) return FormaTexto;
    if (t == 11) return FormaSimNao;
    if (t == 135) return FormaDataServidor;
    return FormaMarcaAccess;
  }
  if (Em(t, {2, 3, 4, 5, 6, 17, 131})) return FormaNumero;
  if (Em(t, {200, 201, 202, 203})) return FormaTexto;
  if (t == 135) return FormaDataAccess;
  return FormaMarcaAccess;
}

QString cls2004TabelasInterno::LiteralDaForma(Forma forma, int t, const QVariant& v) {
  switch (forma) {
    case FormaNumero: return Numero(v);
    case FormaTexto: return Texto(v);
    case FormaDataServidor: return DataSQLServer(v);
    case FormaDataAccess: return DataAccess(v);
    case FormaSimNao: return Verdadeiro(v) ? QStringLiteral("1") : QStringLiteral("0");
    case FormaMarcaServidor: return MarcaSQLServer(t);
    case FormaMarcaAccess: break;
  }
  // Reached by FormaMarcaAccess, and by any value outside the listed forms, so the function has a
  // result for both.
  return MarcaAccess(t);
}

QString cls2004Tabelas::LiteralValor(qint32 tipoOri, qint32 tipoDest, int t, const QVariant& v) {
  return LiteralDaForma(FormaLiteral(tipoOri, tipoDest, t), t, v);
}

// Works like LiteralValor with rules of its own for the batch. Numbers from the server or bound
// for a desktop file keep their decimals: 1,23456 becomes 1.23456, where the amount used by Numero
// holds four.
QString cls2004Tabelas::LiteralValorLote(qint32 tipoOri, qint32 tipoDest, int t, const QVariant& v) {
  // the plain number: the value's text with its first comma as a point, all its decimals kept
  auto simples = [&] { return QX2004RotinasBase::VirgulaParaPonto(qx::vb::ToText(v)); };
  if (tipoOri == BDSQLServer) {
    if (t == 202) return Texto(v);
    if (Em(t, {2, 3, 4, 5, 6, 17, 20, 131})) return simples();
    return MarcaAccess(t);
  }
  if (tipoDest == BDAccess) {
    if (Em(t, {200, 201, 202, 203})) return Texto(v);
    if (Em(t, {2, 3, 4, 5, 6, 17, 131})) return simples();
    return MarcaAccess(t);
  }
  // What is left here is a source other than the server going to a destination other than the
  // desktop engine.
  if (Em(t, {131, 200, 202, 203})) return Texto(v);
  if (Em(t, {2, 3, 4, 5, 6, 17})) return Numero(v);
  if (t == 11) return Verdadeiro(v) ? QStringLiteral("1") : QStringLiteral("0");
  // the short date: the date as the system writes it, without its time
  if (t == 135) return QX2004RotinasBase::FormatarTextoSQL(qx::vb::ToText(v).left(10));
  return MarcaAccess(t);
}

// ---- progress ------------------------------------------------------------------------------------

namespace {
// Turns a bar number into a slot of the arrays of bars, labels and text boxes: 2 and 3 give slots
// 1 and 2, and any other number, 0 and 1 included, gives slot 0.
int Indice(int barra) { return barra == 2 ? 1 : barra == 3 ? 2 : 0; }
} // namespace

void cls2004Tabelas::IniciarBarra(qint64 maximo, int barra) {
  const int i = Indice(barra);
  // Errors of the display are swallowed in the bar functions, so a failing control cannot stop a
  // copy.
  try {
    if (auto* b = m_barra[i]) {
      // The range is set before the value, because a bar may hold its value within its range, as
      // BarraQt does.
      b->setMinimo(0);
      b->setMaximo(maximo);
      b->setVisivel(true);
      b->setValor(0);
      // The maximum is read back from the bar, which may have limited it, so the box shows the
      // figure in use.
      if (m_verMax[i]) m_verMax[i]->setTexto(QString::number(b->Maximo()));
    }
  } catch (...) {
  }
}

void cls2004Tabelas::AvancarBarra(qint64 passo, int barra) {
  const int i = Indice(barra);
  try {
    if (auto* b = m_barra[i]) {
      // The bar itself keeps the count; there is no separate counter. Without a bar nothing is
      // counted and the copy goes on.
      b->setValor(b->Valor() + passo);
      if (m_verValor[i]) m_verValor[i]->setTexto(QString::number(b->Valor()));
    }
  } catch (...) {
  }
}

void cls2004Tabelas::FecharBarra(int barra) {
  const int i = Indice(barra);
  try {
    if (auto* b = m_barra[i]) b->setVisivel(false);
    // Slot 0 keeps its label text when its bar closes; the other two labels are cleared.
    if (i > 0 && m_rotulo[i]) {
      m_rotulo[i]->setTexto(QString());
      m_rotulo[i]->Repintar();
    }
  } catch (...) {
  }
}

void cls2004Tabelas::MostrarTexto(int rotulo, const QString& texto) {
  auto* r = m_rotulo[Indice(rotulo)];
  if (!r) return;
  r->setTexto(texto);
  r->Repintar();
}

// ---- shared steps --------------------------------------------------------------------------------

bool cls2004Tabelas::ApagarTabelaDestino(const QString& tabela) {
  // A destination that does not exist yet makes DROP TABLE fail, and that is no obstacle. If the
  // old table is still there after a failure, the CREATE TABLE that follows reports it.
  try {
    m_adoDest->Execute(QStringLiteral("DROP TABLE ") + NomeSQL(tabela));
  } catch (...) {
  }
  return true;
}

void cls2004Tabelas::AbrirOrigem(Recordset& rs, Connection& cn, const QString& tabela, const QString& filtro) {
  // The recordset is shared and an earlier operation may have left it open, so it is closed before
  // it is used again.
  if (rs.State() == adStateOpen) rs.Close();
  QString sql = QStringLiteral("SELECT * FROM ") + NomeSQL(tabela);
  // The filter goes in as written: an SQL condition without the word WHERE. A blank one selects
  // the whole table.
  if (!Vazio(filtro)) sql += QStringLiteral(" WHERE ") + filtro;
  rs.Open(sql, cn, adOpenKeyset, adLockOptimistic);
}

void cls2004Tabelas::AbrirDestino(Recordset& rs, const QString& tabela) {
  if (rs.State() == adStateOpen) rs.Close();
  // One row is enough: the callers need the destination's columns and a recordset to add rows to,
  // not its contents.
  rs.Open(QStringLiteral("SELECT TOP 1 * FROM ") + NomeSQL(tabela), *m_adoDest, adOpenKeyset, adLockOptimistic);
}

// Lists the source columns that the INSERT statements must leave out: those whose name the
// destination lacks, compared without regard to case, and the long binary ones, which have no
// literal form here even when the destination has them.
QStringList cls2004Tabelas::ColunasSemDestino(Recordset& origem, Recordset& destino) const {
  QStringList nomesDestino;
  for (const ColumnInfo& c : destino.Columns()) nomesDestino << c.name.toUpper();
  QStringList excluidas;
  for (const ColumnInfo& c : origem.Columns())
    if (c.type == adLongVarBinary || !nomesDestino.contains(c.name.toUpper())) excluidas << c.name;
  return excluidas;
}

// Reads the list that InserirDadosTabela fills, so that list has to be ready before the column
// names or ColunasValores are worked out.
bool cls2004Tabelas::ColunaIncluida(const QString& coluna) const {
  const QString c = coluna.toUpper();
  for (const QString& e : ColunasExcluidas)
    if (e.toUpper() == c) return false;
  return true;
}

// The batch has its own list of excluded columns, separate from that of the single copy.
bool cls2004Tabelas::ColunaIncluidaLote(const QString& coluna) const {
  const QString c = coluna.toUpper();
  for (const QString& e : ColunasExcluidasLote)
    if (e.toUpper() == c) return false;
  return true;
}

// ---- codes 0, 1 and 2 --------------------------------------------------------------------------------

bool cls2004Tabelas::CriarTabelaDestino(Recordset& rs, const QString& tabela) {
  // Declared outside the try so that the handler can quote the statement, as far as it was built,
  // after the database's reason.
  QString sql;
  try {
    sql = QStringLiteral("CREATE TABLE ") + NomeSQL(tabela) + QStringLiteral(" ( ");
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const ColumnInfo& c = rs.Columns().at(i);
      if (i > 0) sql += QStringLiteral(", ");
      sql += NomeSQL(c.name) +
             TextoTipoColuna(m_tipoBDOri, m_tipoBDDest, c.type, c.definedSize, c.precision, c.numericScale);
    }
    sql += QStringLiteral(" ) ");
    m_adoDest->Execute(sql);
    return true;
  } catch (const std::exception& e) {
    m_msgErro = Descricao(e) + QChar(13) + QLatin1Char('(') + sql.trimmed() + QLatin1Char(')');
    return false;
  }
}

bool cls2004Tabelas::CopiarTabela(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem) {
  QString etapa;
  try {
    ApagarTabelaDestino(sDestino);
    etapa = TextoPesquisa(sOrigem);
    // Opened before the table is created, because CriarTabelaDestino reads the columns from this
    // recordset.
    AbrirOrigem(*RsOrigem, *m_adoOri, sOrigem, sFiltroOrigem);
    // Returns at once: CriarTabelaDestino has already put its reason and the statement in
    // m_msgErro.
    if (!CriarTabelaDestino(*RsOrigem, sDestino)) return false;
    etapa = TextoPesquisa(sDestino);
    AbrirDestino(*RsDestino, sDestino);
    IniciarBarra(RsOrigem->RecordCount(), 0);
    etapa = TextoCopia(sOrigem, sDestino);
    QList<int> colunas;  // the destination column of each source column
    // Looked up once, before the rows. The destination was created from these same columns, so
    // there is no test for a missing one as there is in AcrescentarDados.
    for (const ColumnInfo& c : RsOrigem->Columns()) colunas << RsDestino->FieldIndex(c.name);
    while (!RsOrigem->Eof()) {
      RsDestino->AddNew();
      for (int i = 0; i < colunas.size(); ++i) RsDestino->Fields(colunas[i]).setValue(RsOrigem->Value(i));
      RsDestino->UpdateBatch(adAffectAll);
      RsOrigem->MoveNext();
      AvancarBarra(1, 0);
    }
    FecharBarra(0);
    return true;
  } catch (const std::exception& e) {
    m_msgErro = TextoFalha(etapa, e);
    return false;
  }
}

bool cls2004Tabelas::CriarEstruturaTabela(const QString& sOrigem, const QString& sDestino) {
  QString etapa;
  try {
    // Three steps are counted: the drop, the opening of the source and the creation.
    IniciarBarra(3, 0);
    ApagarTabelaDestino(sDestino);
    AvancarBarra(1, 0);
    etapa = TextoPesquisa(sOrigem);
    if (RsOrigem->State() == adStateOpen) RsOrigem->Close();
    RsOrigem->Open(QStringLiteral("SELECT TOP 1 * FROM ") + NomeSQL(sOrigem), *m_adoOri, adOpenKeyset, adLockOptimistic);
    AvancarBarra(1, 0);
    // The result is kept while the bar runs to its end and closes, so the bar also goes away when
    // the creation failed.
    const bool criada = CriarTabelaDestino(*RsOrigem, sDestino);
    AvancarBarra(1, 0);
    FecharBarra(0);
    return criada;
  } catch (const std::exception& e) {
    m_msgErro = TextoFalha(etapa, e);
    return false;
  }
}

bool cls2004Tabelas::AcrescentarDados(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem) {
  QString etapa;
  try {
    etapa = TextoPesquisa(sOrigem);
    AbrirOrigem(*RsOrigem, *m_adoOri, sOrigem, sFiltroOrigem);
    etapa = TextoPesquisa(sDestino);
    AbrirDestino(*RsDestino, sDestino);
    const long total = RsOrigem->RecordCount();
    IniciarBarra(total, 0);
    // Set before the first row is copied: it is the number of rows selected, not the number
    // written.
    m_numRegistos = qint32(total);
    etapa = TextoCopia(sOrigem, sDestino);
    QList<QPair<int, int>> colunas;  // source column, destination column of the same name
    for (int i = 0; i < RsOrigem->FieldCount(); ++i) {
      const int d = RsDestino->FieldIndex(RsOrigem->Columns().at(i).name);
      // A source column without a namesake in the destination is skipped. Source columns A, B, C
      // against a destination C, A give the pairs (0,1) and (2,0).
      if (d >= 0) colunas.append({i, d});
    }
    // each added row is written by the next addition, the last one by the batch write
    while (!RsOrigem->Eof()) {
      RsDestino->AddNew();
      for (const auto& [o, d] : colunas) RsDestino->Fields(d).setValue(RsOrigem->Value(o));
      RsOrigem->MoveNext();
      AvancarBarra(1, 0);
    }
    RsDestino->UpdateBatch(adAffectAllChapters);
    FecharBarra(0);
    return true;
  } catch (const std::exception& e) {
    m_msgErro = TextoFalha(etapa, e);
    return false;
  }
}

// ---- code 3 ----------------------------------------------------------------------------------------

std::vector<cls2004Tabelas::ColunaValor> cls2004Tabelas::ColunasValores(Recordset& rs) const {
  // Prepares what stays the same for each row: the column's position, its type, its literal form
  // and whether it is CAMINHO_GUARDADO. The position is stored because excluded columns leave
  // gaps: with column 1 of three left out, the entries hold 0 and 2. The order has to match the
  // names in the INSERT head, which come from the same columns through the same ColunaIncluida
  // test.
  std::vector<ColunaValor> colunas;
  for (int i = 0; i < rs.FieldCount(); ++i) {
    const ColumnInfo& c = rs.Columns().at(i);
    if (!ColunaIncluida(c.name)) continue;
    colunas.push_back(ColunaValor{i, c.type, FormaLiteral(m_tipoBDOri, m_tipoBDDest, c.type),
                                  c.name.toUpper() == QLatin1String("CAMINHO_GUARDADO")});
  }
  return colunas;
}

QString cls2004Tabelas::ConstruirValores(Recordset& rs) {
  QString lista;
  // Works out the columns on each call; the copy loop prepares them once and uses the other
  // overload.
  ConstruirValores(rs, ColunasValores(rs), lista);
  return lista;
}

void cls2004Tabelas::ConstruirValores(Recordset& rs, const std::vector<ColunaValor>& colunas, QString& lista) {
  // The values are appended to text the caller already has there. The starting length lets the
  // handler cut off a half-written list and leave just that text.
  const qsizetype inicio = lista.size();
  try {
    lista += QLatin1String(" VALUES ( ");
    const bool separadorSimples = SeparadorSimples();
    bool primeiro = true;
    for (const ColunaValor& c : colunas) {
      // The comma goes before each value but the first, so two literals 7 and 8 give VALUES ( 7, 8
      // ).
      if (!primeiro) lista += QLatin1String(", ");
      primeiro = false;
      const QVariant v = rs.Value(c.indice);
      if (c.caminho) {
        // the value is read before its literal is written, as the literal may fail
        const QString caminho = qx::vb::ToText(v).trimmed();
        EscreverLiteral(lista, Forma(c.forma), c.tipoAdo, v, separadorSimples);
        // Set after the literal has been written, so a value that fails leaves the path of an
        // earlier row in place.
        CaminhoGuardado = caminho;
      } else {
        EscreverLiteral(lista, Forma(c.forma), c.tipoAdo, v, separadorSimples);
      }
    }
    lista += QLatin1String(" ) ");
  } catch (const std::exception& e) {
    lista.truncate(inicio);
    QX2004RotinasBase::MostrarErro(QStringLiteral("FALHA AO PASSAR DADOS ENTRE TABELAS"), 0);
    // InserirDadosTabela catches the error raised below and replaces this text with its own stage
    // followed by the error's description.
    m_msgErro = QStringLiteral("Rotina de Contruir Valores Falhou");
    // A row whose values could not be written stops the copy here, with its reason: an INSERT
    // without values would only fail again as a syntax error that names nothing.
    raise(Error(Error::Provider, m_msgErro + QChar(13) + Descricao(e)));
  }
}

bool cls2004Tabelas::InserirDadosTabela(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem,
                                        const QString& ChaveID) {
  QString etapa;
  try {
    etapa = TextoPesquisa(sOrigem);
    AbrirOrigem(*RsOrigem, *m_adoOri, sOrigem, sFiltroOrigem);
    etapa = TextoPesquisa(sDestino);
    // Opened for its column names, which decide what is left out, and closed again before the
    // first INSERT; the rows themselves go through the connection.
    AbrirDestino(*RsDestino, sDestino);
    ColunasExcluidas = ColunasSemDestino(*RsOrigem, *RsDestino);
    // The key named by the caller is left out too, so the statements give no value for it.
    if (!ChaveID.isEmpty()) ColunasExcluidas << ChaveID;
    RsDestino->Close();
    IniciarBarra(RsOrigem->RecordCount(), 0);
    etapa = TextoCopia(sOrigem, sDestino);
    QString cabeca;
    std::vector<ColunaValor> colunas;
    QString instrucao;  // one buffer for every row's statement
    while (!RsOrigem->Eof()) {
      // True for the first row alone, since the head is filled here. A source without rows builds
      // no statement and executes nothing.
      if (cabeca.isEmpty()) {
        QStringList nomes;
        for (const ColumnInfo& c : RsOrigem->Columns())
          if (ColunaIncluida(c.name)) nomes << NomeSQL(c.name);
        cabeca = QStringLiteral("INSERT INTO ") + NomeSQL(sDestino) + QStringLiteral(" (") +
                 nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
        colunas = ColunasValores(*RsOrigem);
        instrucao = cabeca;
        // Room for the values after the head, so the buffer seldom has to grow from row to row.
        // Four times is an allowance, not a limit: a longer row still fits.
        instrucao.reserve(cabeca.size() * 4);
      }
      instrucao.truncate(cabeca.size());  // the head stays, the last row's values go
      ConstruirValores(*RsOrigem, colunas, instrucao);
      m_adoDest->Execute(instrucao);
      RsOrigem->MoveNext();
      AvancarBarra(1, 0);
    }
    FecharBarra(0);
    // The design tables need a second pass for their long column. It comes after the loop because
    // it looks for rows that the INSERT statements have put in the destination.
    if (TabelaConfiguracao(sOrigem)) return CopiarCamposEspeciais(sOrigem, sDestino, sFiltroOrigem);
    return true;
  } catch (const std::exception& e) {
    m_msgErro = TextoFalha(etapa, e);
    return false;
  }
}

namespace {

// Two key values as the walk compares them: numbers as numbers, anything else as text.
bool MesmaChave(const QVariant& a, const QVariant& b) {
  // Two nulls match each other; a null does not match a value.
  if (Nulo(a) || Nulo(b)) return Nulo(a) && Nulo(b);
  bool na = false, nb = false;
  const double da = a.toDouble(&na), db = b.toDouble(&nb);
  // An integer 5 and a double 5.0 match as numbers. As soon as one side is a string the texts are
  // compared, so "05" does not match 5.
  if (na && nb && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString) return da == db;
  return qx::vb::ToText(a) == qx::vb::ToText(b);
}

} // namespace

// Both sides are walked in key order; every selected source row must meet its destination row, which
// the rows copied just before have put there. A source row the destination lacks would stop the
// walk, and with it the copy of every later design: that is a failure, not a success.
bool cls2004Tabelas::CopiarCamposEspeciais(const QString& sOrigem, const QString& sDestino, const QString& sFiltroOrigem) {
  QString chave, longo;
  TabelaConfiguracao(sOrigem, &chave, &longo);
  // InserirDadosTabela arrives here with RsOrigem still open on the full table; both recordsets
  // are opened again with just the key and the long column.
  if (RsOrigem->State() == adStateOpen) RsOrigem->Close();
  if (RsDestino->State() == adStateOpen) RsDestino->Close();
  const QString colunas = QStringLiteral("SELECT ") + NomeSQL(chave) + QStringLiteral(", ") + NomeSQL(longo) + QStringLiteral(" FROM ");
  // Both sides use the same order. The destination moves forward only, so a key that it has passed
  // is not looked at again.
  const QString ordem = QStringLiteral(" ORDER BY ") + NomeSQL(chave);
  QString sql = colunas + NomeSQL(sOrigem);
  if (!Vazio(sFiltroOrigem)) sql += QStringLiteral(" WHERE ") + sFiltroOrigem;
  RsOrigem->Open(sql + ordem, *m_adoOri, adOpenKeyset, adLockOptimistic);
  RsDestino->Open(colunas + NomeSQL(sDestino) + ordem, *m_adoDest, adOpenKeyset, adLockOptimistic);
  // The destination advances on each turn, the source just after a match. With source keys 2 and 4
  // and destination keys 1, 2, 3 and 4, the rows 1 and 3 are passed over and 2 and 4 are written.
  // With destination keys 1, 2 and 5 the source is still on 4 at the end.
  while (!RsOrigem->Eof() && !RsDestino->Eof()) {
    if (MesmaChave(RsDestino->Value(0), RsOrigem->Value(0))) {
      RsDestino->Fields(1).setValue(RsOrigem->Value(1));
      // Writes the row the destination stands on, before either side moves.
      RsDestino->UpdateBatch(adAffectCurrent);
      RsOrigem->MoveNext();
    }
    RsDestino->MoveNext();
  }
  // A source row left over found no match. The error names its key and goes to the handler of
  // InserirDadosTabela, which returns false; the long values written before it stay in the
  // destination.
  if (!RsOrigem->Eof()) {
    const QString valor = qx::vb::ToText(RsOrigem->Value(0));
    raise(Error(Error::Provider,
                QStringLiteral("A tabela %1 não tem o registo de %2 = %3: a coluna %4 desse registo e dos seguintes não foi copiada.")
                    .arg(sDestino, chave, valor, longo)));
  }
  RsOrigem->Close();
  RsDestino->Close();
  return true;
}
