#include "common/QX2004RotinasBase_SQL.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using namespace qx;

namespace QX2004RotinasBase {

namespace {

constexpr QChar kApostrophe = QLatin1Char('\'');
constexpr QChar kAcute = QChar(0x00B4);

QString acuteFor(QString s) { return s.replace(kApostrophe, kAcute); }

// A plain identifier part that cannot break out of a statement.
bool isRegularPart(const QString& part) {
  if (part.isEmpty()) return false;
  for (QChar c : part)
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') || c == QLatin1Char('$')))
      return false;
  return true;
}

// Position of `key` (any case) in a connection string, outside braced values; -1 when absent.
qsizetype findKey(const QString& s, const QString& key) {
  bool braced = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (braced) {
      if (c == QLatin1Char('}')) {
        if (i + 1 < s.size() && s[i + 1] == QLatin1Char('}')) ++i;  // "}}" is a brace inside the value
        else braced = false;
      }
      continue;
    }
    if (c == QLatin1Char('{') && i > 0 && s[i - 1] == QLatin1Char('=')) { braced = true; continue; }
    if (s.mid(i, key.size()).compare(key, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// End of the value that starts at `start`: the position of the ";" that follows it, or -1.
qsizetype valueEnd(const QString& s, qsizetype start) {
  qsizetype i = start;
  if (i < s.size() && s[i] == QLatin1Char('{')) {
    for (++i; i < s.size(); ++i) {
      if (s[i] != QLatin1Char('}')) continue;
      if (i + 1 < s.size() && s[i + 1] == QLatin1Char('}')) { ++i; continue; }
      break;
    }
  }
  return s.indexOf(QLatin1Char(';'), std::min<qsizetype>(i, s.size()));
}

QString readValue(const QString& s, const QString& key) {
  const qsizetype p = findKey(s, key);
  if (p < 0) return {};
  const qsizetype start = p + key.size();
  const qsizetype end = valueEnd(s, start);
  QString value = end < 0 ? s.mid(start) : s.mid(start, end - start);
  if (value.startsWith(QLatin1Char('{')) && value.endsWith(QLatin1Char('}')) && value.size() >= 2)
    value = value.mid(1, value.size() - 2).replace(QLatin1String("}}"), QLatin1String("}"));
  return value;
}

QDate& keptIssueDate() {
  static QDate date = vb::ZeroDate();
  return date;
}

} // namespace

QString FormatarTextoSQL(QString& sTexto) {
  sTexto = acuteFor(sTexto);
  return kApostrophe + sTexto + kApostrophe;
}

QString FormatarTextoSQL(const QString& sTexto) { return kApostrophe + acuteFor(sTexto) + kApostrophe; }

QString FormatarTextoSQLMax(const QString& sTexto, int nMax) {
  return FormatarTextoSQL(vb::Left(sTexto, nMax));
}

QString ReporAspas(QString& sTexto) {
  sTexto.replace(kAcute, kApostrophe);
  return sTexto;
}

QString ReporAspas(const QString& sTexto) { return QString(sTexto).replace(kAcute, kApostrophe); }

QString FormatarUnicodeSQL(const QString& sTexto) {
  return QStringLiteral("N'") + QString(sTexto).replace(QLatin1String("'"), QLatin1String("''")) + kApostrophe;
}

namespace {

// A name split into its dotted parts, bracketed parts kept whole with their brackets; false when a
// bracket is left open or a bracketed part is not followed by "." or the end.
bool splitQualified(const QString& s, QStringList& parts, bool& bracketed) {
  qsizetype i = 0;
  bracketed = false;
  while (true) {
    if (i < s.size() && s[i] == QLatin1Char('[')) {
      qsizetype j = i + 1;
      for (; j < s.size(); ++j) {
        if (s[j] != QLatin1Char(']')) continue;
        if (j + 1 < s.size() && s[j + 1] == QLatin1Char(']')) { ++j; continue; }
        break;
      }
      if (j >= s.size()) return false;
      parts << s.mid(i, j - i + 1);
      bracketed = true;
      i = j + 1;
    } else {
      qsizetype j = s.indexOf(QLatin1Char('.'), i);
      if (j < 0) j = s.size();
      parts << s.mid(i, j - i);
      i = j;
    }
    if (i >= s.size()) return true;
    if (s[i] != QLatin1Char('.')) return false;
    ++i;
    if (i >= s.size()) { parts << QString(); return true; }
  }
}

} // namespace

QString IdentificadorSQL(const QString& sNome) {
  QStringList parts;
  bool bracketed = false;
  if (splitQualified(sNome, parts, bracketed)) {
    bool ok = !parts.last().isEmpty();
    bool emptyPart = false;
    for (const QString& p : parts) {
      if (p.isEmpty()) emptyPart = true;
      else if (!p.startsWith(QLatin1Char('[')) && !isRegularPart(p)) ok = false;
    }
    const bool single = parts.size() == 1 && bracketed;
    const bool qualified = parts.size() >= 2 && (bracketed || emptyPart);
    if (ok && (single || qualified)) return sNome;
  }
  return QLatin1Char('[') + QString(sNome).replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']');
}

QString FormatarDataSQL(const QDate& dData) { return kApostrophe + dData.toString(QStringLiteral("yyyy-MM-dd")) + kApostrophe; }
QString FormatarDataSQL(const QDateTime& dData) { return FormatarDataSQL(dData.date()); }

QString FormatarDataHoraSQL(const QDateTime& dData) {
  return kApostrophe + dData.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
         dData.time().toString(QStringLiteral("HH:mm:ss")) + kApostrophe;
}
QString FormatarDataHoraSQL(const QDate& dData) { return FormatarDataHoraSQL(QDateTime(dData, QTime(0, 0))); }

QString VirgulaParaPonto(const QString& sTexto) {
  QString s = sTexto;
  const qsizetype p = s.indexOf(QLatin1Char(','));
  if (p >= 0) s[p] = QLatin1Char('.');
  return s;
}

vb::Currency TextoParaValor(const QString& sTexto) { return vb::CCur(vb::Val(VirgulaParaPonto(sTexto))); }

vb::Currency TextoParaValorLocal(const QString& sTexto) {
  try {
    const QString one = vb::Format(1, QStringLiteral("#.0"));
    const bool pointDecimal = one.size() >= 2 && one[1] == QLatin1Char('.');
    const QChar decimal = pointDecimal ? QLatin1Char('.') : QLatin1Char(',');
    const QChar other = pointDecimal ? QLatin1Char(',') : QLatin1Char('.');
    QString s = sTexto;
    s.replace(other, QLatin1Char(' '));
    const qsizetype p = s.indexOf(decimal);
    if (p >= 0) s[p] = QLatin1Char('.');
    return vb::CCur(vb::Val(s));
  } catch (const vb::RuntimeError&) {
    return vb::Currency();
  }
}

QDate TextoParaData(const QString& sTexto) {
  QString s = sTexto;
  if (vb::Trim(s).isEmpty()) s = vb::Format(vb::Today(), QStringLiteral("yyyy-MM-dd"));
  double y, m, d;
  if (vb::Mid(s, 5, 1) == QLatin1String("-")) {
    y = vb::Val(vb::Left(s, 4));
    m = vb::Val(vb::Mid(s, 6, 2));
    d = vb::Val(vb::Right(s, 2));
  } else {
    y = vb::Val(vb::Right(s, 4));
    m = vb::Val(vb::Mid(s, 4, 2));
    d = vb::Val(vb::Left(s, 2));
  }
  return vb::DateSerial(vb::CInt(y), vb::CInt(m), vb::CInt(d));
}

QString MudarBaseDadosLigacao(const QString& sLigacao, const QString& sBaseDados) {
  static const QString key = QStringLiteral("DATABASE=");
  QString value = sBaseDados;
  if (value.contains(QLatin1Char(';')))
    value = QLatin1Char('{') + value.replace(QLatin1String("}"), QLatin1String("}}")) + QLatin1Char('}');
  const qsizetype p = findKey(sLigacao, key);
  if (p < 0) {
    QString s = vb::Trim(sLigacao);
    if (s.isEmpty()) return {};
    if (!s.endsWith(QLatin1Char(';'))) s += QLatin1Char(';');
    return s + key + value;
  }
  const qsizetype q = valueEnd(sLigacao, p + key.size());
  return sLigacao.left(p) + key + value + (q < 0 ? QString() : sLigacao.mid(q));
}

bool LerLigacao(const QString& sLigacao, QString& sDataSource, QString& sServidor, QString& sBaseDados,
                QString& sUtilizador, QString& sSenha) {
  sDataSource.clear();
  sServidor.clear();
  sBaseDados.clear();
  sUtilizador.clear();
  sSenha.clear();
  sServidor = readValue(sLigacao, QStringLiteral("SERVER="));
  sUtilizador = readValue(sLigacao, QStringLiteral("UID="));
  sSenha = readValue(sLigacao, QStringLiteral("PWD="));
  sBaseDados = readValue(sLigacao, QStringLiteral("DATABASE="));
  sDataSource = readValue(sLigacao, QStringLiteral("Data Source="));
  return true;
}

QDate DataEmissao(int nSet, const QDate& dData) {
  if (nSet != 0) keptIssueDate() = dData;
  return keptIssueDate();
}

QString ElementoLista(int n, const QString& sLista) {
  const QString lista = vb::Trim(sLista);
  if (lista.isEmpty()) return QStringLiteral("#ERRO#");
  if (!lista.startsWith(QLatin1Char('{')) || !lista.endsWith(QLatin1Char('}')) || lista.size() < 2)
    return QStringLiteral("#DEF#");
  const QStringList elements = lista.mid(1, lista.size() - 2).split(QLatin1Char(','));
  const qsizetype wanted = n < 0 ? 0 : qsizetype(n) + 1;
  const qsizetype commas = elements.size() - 1;
  if (wanted < commas) return elements[wanted];
  if (wanted == commas && !elements[wanted].isEmpty()) return elements[wanted];
  return QStringLiteral("#N/D#");
}

QString TextoFixoEsquerda(const QString& sTexto, int nTamanho) {
  return vb::Left(vb::Trim(sTexto) + vb::Space(nTamanho), nTamanho);
}

QString TextoFixoDireita(const QString& sTexto, int nTamanho) {
  return vb::Right(vb::Space(nTamanho) + vb::Trim(sTexto), nTamanho);
}

bool ValorLogico(int nValor) { return nValor != 0; }

} // namespace QX2004RotinasBase
