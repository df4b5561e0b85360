// Date compaction commands: PLANO (the dates of each id as ranges of days) and SEQDT (date-times
// merged into runs).
#include "listings/sql/cls2004ListaFazSQL.h"
#include "listings/sql/cls2004ListaFazSQL_Apoio.h"

#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Err.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

using namespace qx::vb;
using ListaSqlApoio::Longo;

namespace {

// The words of a command's arguments: line breaks count as blanks, runs of blanks as one.
QStringList Palavras(const QString& bloco, int tamanhoComando) {
  // Line breaks become blanks first, so the arguments may be spread over several lines. Reading
  // starts right after the command word: "PLANO A B" with length 5 is read from position 6 and
  // gives "A" and "B".
  QString texto = bloco;
  texto.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return Trim(Mid(texto, tamanhoComando + 1)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Shown to the user when the number of words is wrong, so it must name the arguments in the order
// in which ProcessarPlano reads them.
const QString UsoPlano = QStringLiteral(
    "#[PLANO TABELA_DESTINO ID_DESTINO TEXTO_DESTINO TABELA_ORIGEM ID_ORIGEM DATA_ORIGEM \r\n"
    "  TABELA_DESTINO (ID_DESTINO, TEXTO_DESTINO) \r\n"
    "  TABELA_ORIGEM (ID_ORIGEM, DATA_ORIGEM) \r\n"
    " ]#");
const QString UsoSeqDt = QStringLiteral(
    "#[SEQDT TABELA_ORIGEM INTERVALO PASSO TABELA_DESTINO \r\n"
    "  TABELA_ORIGEM (ID, Tipo, Ref, DtHrDia) \r\n"
    "  TABELA_DESTINO (DtBegin, DtEnd, Ref, Tipo, Id) \r\n"
    " ]#");

} // namespace

// Writes a range as short as it can be read. With 2024 as the reference year, 3 to 7 March 2024
// becomes "3 a 7" and the month, while 30 March to 2 April names both months. The month names are
// those that Format gives.
QString cls2004ListaFazSQL::FormatarIntervaloDatas(const QDate& inicio, const QDate& fim, int anoReferencia) {
  const bool mesmoMes = inicio.month() == fim.month();
  if (fim > inicio.addDays(1)) {
    // The year is written when the range ends outside the reference year or runs across the end of
    // a year.
    if (anoReferencia != fim.year() || inicio.year() != fim.year()) {
      if (mesmoMes) return QString::number(inicio.day()) + QStringLiteral(" a ") + Format(fim, QStringLiteral("d MMM yyyy"));
      return Format(inicio, QStringLiteral("d MMM yyyy")) + QStringLiteral(" a ") + Format(fim, QStringLiteral("d MMM yyyy"));
    }
    if (mesmoMes) return QString::number(inicio.day()) + QStringLiteral(" a ") + Format(fim, QStringLiteral("d MMM"));
    return Format(inicio, QStringLiteral("d MMM")) + QStringLiteral(" a ") + Format(fim, QStringLiteral("d MMM"));
  }
  if (inicio.year() == anoReferencia && fim.year() == anoReferencia) return Format(fim, QStringLiteral("dd MMM"));
  return Format(fim, QStringLiteral("dd MMM yyyy"));
}

// Turns the dates of each id into one text and stores it with an UPDATE, so the id must already
// have its row in the target table. The dates 1, 2, 3 and 7 March 2024 give two parts separated by
// a comma: "1 a 3" with the month, then "07" with the month.
void cls2004ListaFazSQL::ProcessarPlano(const QString& bloco, qx::db::Connection& AdoCn) {
  const QStringList palavras = Palavras(bloco, 5);
  // The exact count is what makes the six indexed reads below valid.
  if (palavras.size() != 6) {
    Err().Clear();
    FalhaComando(QStringLiteral("Comando PLANO Inválido\r\n") + UsoPlano);
    return;
  }
  const QString& destino = palavras[0];
  const QString& colId = palavras[1];
  const QString& colTexto = palavras[2];
  const QString& origem = palavras[3];
  const QString& origemId = palavras[4];
  const QString& origemData = palavras[5];

  try {
    qx::db::Recordset rs;
    // The order by id and then date is essential: the loop compares a date only with the one
    // before it and closes an id as soon as another one appears.
    rs.Open(QStringLiteral("SELECT *  ") + QStringLiteral(" FROM ") + origem + QStringLiteral(" ORDER BY ") + origemId +
                QStringLiteral(", ") + origemData,
            AdoCn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    if (rs.Eof()) {
      rs.Close();
      return;
    }
    qint32 idActual = 0;
    QString lista;
    QDate inicio = ZeroDate(), fim = ZeroDate();
    int anoReferencia = 0;
    // Adds the open range to lista, but does not start a new one; the caller sets inicio
    // afterwards.
    auto fecharIntervalo = [&]() {
      if (!lista.isEmpty()) lista += QStringLiteral(", ");
      lista += FormatarIntervaloDatas(inicio, fim, anoReferencia);
    };
    auto escreverLista = [&]() {
      AdoCn.Execute(QStringLiteral("UPDATE ") + destino + QStringLiteral(" SET ") + colTexto + QStringLiteral(" = ") +
                    ListaSqlApoio::Aspas(lista) + QStringLiteral(" WHERE ") + colId + QStringLiteral(" = ") +
                    QString::number(idActual));
    };
    while (!rs.Eof()) {
      const qint32 id = Longo(rs.Value(origemId));
      const QDate data = QX2004RotinasBase::TextoParaData(ListaSqlApoio::Texto(rs.Value(origemData)));
      if (id != idActual) {
        // The previous id is written before its range, list and year are overwritten. On the first
        // row there is nothing to write yet.
        if (idActual != 0) {
          fecharIntervalo();
          escreverLista();
        }
        inicio = fim = data;
        // The reference year is that of the id's first date, so a later range in another year
        // shows its year.
        anoReferencia = data.year();
        lista.clear();
        idActual = id;
      }
      // A repeated date or the next day extends the range; only a gap of at least one day closes
      // it. After the 3rd, the 4th goes on and the 5th starts a new range.
      if (data > fim.addDays(1)) {
        fecharIntervalo();
        inicio = data;
      }
      fim = data;
      rs.MoveNext();
    }
    // No further row closes the last id, so its range and text are written here.
    if (idActual != 0) {
      fecharIntervalo();
      escreverLista();
    }
    rs.Close();
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    FalhaComando(QStringLiteral("Falha ao processar PLANO."));
  }
}

// Merges the rows of the same ID, Tipo and Ref into runs and inserts one record for each run with
// its first and last date-time. With interval "D" and step 1, the days 1, 2, 3 and 5 give the runs
// 1 to 3 and 5 to 5.
void cls2004ListaFazSQL::ProcessarSequenciaDatas(const QString& bloco, qx::db::Connection& AdoCn) {
  const QStringList palavras = Palavras(bloco, 5);
  if (palavras.size() != 4) {
    Err().Clear();
    FalhaComando(QStringLiteral("Comando SEQDT Inválido\r\n") + UsoSeqDt);
    return;
  }
  const QString& origem = palavras[0];
  const QString& intervalo = palavras[1];
  const QString& passo = palavras[2];
  const QString& destino = palavras[3];

  // The mask sets how much of the date-time is written: "S" keeps the seconds, "D" only the day.
  QString mascara;
  const QString unidade = UCase(intervalo);
  if (unidade == QLatin1String("S")) mascara = QStringLiteral("yyyy-MM-dd HH:mm:ss");
  else if (unidade == QLatin1String("M")) mascara = QStringLiteral("yyyy-MM-dd HH:mm");
  else if (unidade == QLatin1String("D")) mascara = QStringLiteral("yyyy-MM-dd");

  try {
    // Read inside the try block, so a step that cannot be converted is reported as a failure of
    // this command.
    const qint32 numero = CLng(Val(passo));
    qx::db::Recordset rs;
    // Rows of one run must be neighbours and in date order, since each row is compared only with
    // the previous one.
    rs.Open(QStringLiteral("SELECT *  ") + QStringLiteral(" FROM ") + origem +
                QStringLiteral(" ORDER BY ID, Tipo, ref, DtHrDia "),
            AdoCn, qx::db::adOpenKeyset, qx::db::adLockOptimistic);
    if (rs.Eof()) {
      rs.Close();
      return;
    }
    auto texto = [&](const QDateTime& d) { return mascara.isEmpty() ? QString() : Format(d, mascara); };
    auto escrever = [&](const QDateTime& de, const QDateTime& ate, qint32 id, qint32 tipo, qint32 ref) {
      AdoCn.Execute(QStringLiteral("INSERT INTO ") + destino + QStringLiteral(" (DtBegin, DtEnd, Ref, Tipo, Id ) ") +
                    QStringLiteral(" VALUES ( ") + ListaSqlApoio::Aspas(texto(de)) + QStringLiteral(", ") +
                    ListaSqlApoio::Aspas(texto(ate)) + QStringLiteral(", ") + QString::number(ref) +
                    QStringLiteral(", ") + QString::number(tipo) + QStringLiteral(", ") + QString::number(id) +
                    QStringLiteral(" )"));
    };
    // Tells the first row apart by a flag and not by an id of zero, so zero stays usable as an ID,
    // Tipo or Ref.
    bool primeira = true;
    QDateTime inicio, anterior;
    qint32 idAnt = 0, tipoAnt = 0, refAnt = 0;
    while (!rs.Eof()) {
      // An empty value or a text that is no date raises an error here and ends the command; runs
      // already inserted are not removed here.
      const QDateTime data = ListaSqlApoio::DataHora(rs.Value(QStringLiteral("DtHrDia")));
      const qint32 id = Longo(rs.Value(QStringLiteral("ID")));
      const qint32 tipo = Longo(rs.Value(QStringLiteral("Tipo")));
      const qint32 ref = Longo(rs.Value(QStringLiteral("Ref")));
      if (primeira) {
        inicio = data;
        primeira = false;
      } else if (DateAdd(intervalo, numero, anterior) < data || id != idAnt || tipo != tipoAnt || ref != refAnt) {
        // Writes the run that has just ended with the keys of the previous row, because the
        // current row may belong to another ID, Tipo or Ref.
        escrever(inicio, anterior, idAnt, tipoAnt, refAnt);
        inicio = data;
      }
      // The gap is measured from the previous row and not from the start of the run, so a run can
      // grow far longer than one step.
      anterior = data;
      idAnt = id;
      tipoAnt = tipo;
      refAnt = ref;
      rs.MoveNext();
    }
    // Needs no test: an empty result has already returned, so at least one run is open here.
    escrever(inicio, anterior, idAnt, tipoAnt, refAnt);
    rs.Close();
  } catch (const std::exception& e) {
    ListaSqlApoio::RegistarErro(e);
    FalhaComando(QStringLiteral("Falha ao processar SEQ.DATAS."));
  }
}
