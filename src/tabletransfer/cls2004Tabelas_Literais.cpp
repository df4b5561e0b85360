// The literals of the INSERT statements of code 3 written straight into the statement. Each path
// here gives the characters the system's routines give (the number read back from its text into
// the fixed-point amount, the text with its apostrophes turned, the date as yyyy-MM-dd HH:mm:ss),
// without the texts those routines make on the way; any value outside these paths goes through them.

#include <QDateTime>
#include <charconv>
#include <cmath>

#include "platform/vb/Conversions.h"
#include "platform/vb/Currency.h"
#include "platform/vb/ShortDecimal.h"
#include "tabletransfer/cls2004Tabelas.h"
#include "tabletransfer/cls2004Tabelas_Interno.h"

namespace cls2004TabelasInterno {

namespace {

void EscreverInteiro(QString& out, qint64 n) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, n);
  out.append(QLatin1StringView(buf, r.ptr - buf));
}

// The amount as its plain text: digits, a point and up to four decimals without trailing zeros.
void EscreverMontante(QString& out, qx::vb::Currency c) {
  const qint64 raw = c.Raw();
  const bool negativo = raw < 0;
  const quint64 m = negativo ? 0ULL - quint64(raw) : quint64(raw);
  char buf[32];
  char* p = buf;
  if (negativo) *p++ = '-';
  p = std::to_chars(p, buf + sizeof buf, m / quint64(qx::vb::Currency::Scale)).ptr;
  quint64 fracao = m % quint64(qx::vb::Currency::Scale);
  if (fracao != 0) {
    char d[4];
    for (int k = 3; k >= 0; --k, fracao /= 10) d[k] = char('0' + fracao % 10);
    int n = 4;
    while (d[n - 1] == '0') --n;
    *p++ = '.';
    for (int k = 0; k < n; ++k) *p++ = d[k];
  }
  out.append(QLatin1StringView(buf, p - buf));
}

// Whether the shortest text that reads back as `d` has at most fifteen significant digits: then
// `d` rounded to fifteen digits is that text, and the double nearest to it is `d` itself.
bool QuinzeDigitos(double d) {
  // a short decimal of at most fifteen digits: the shortest text has no more, and need not be made
  if (qx::vb::IsShortDecimal(d, 1e15)) return true;
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  if (r.ec != std::errc()) return false;
  int digitos = 0;
  bool inicio = true;  // leading zeros are no significant digits
  for (const char* c = buf; c < r.ptr && *c != 'e'; ++c) {
    if (*c < '0' || *c > '9') continue;
    if (inicio && *c == '0') continue;
    inicio = false;
    ++digitos;
  }
  return digitos <= 15;
}

// A double's number form: the runtime writes it with fifteen significant digits, the text is read
// back as a double (the nearest to that decimal) and into the amount.
bool EscreverDouble(QString& out, double d) {
  if (!std::isfinite(d)) return false;
  double lido = d;
  if (!std::isnormal(d) || !QuinzeDigitos(d)) {  // (zero and the tiniest values as the runtime reads them)
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 14);
    if (r.ec != std::errc()) return false;
    if (std::from_chars(buf, r.ptr, lido).ec != std::errc()) return false;
  }
  EscreverMontante(out, qx::vb::Currency::FromDouble(lido));
  return true;
}

// An amount's number form: its text read back as a double and into the amount again.
bool EscreverCurrency(QString& out, qx::vb::Currency c) {
  // below 2^53 the amount's text is its units over 10,000, both exact doubles: the nearest double
  // to the text is their quotient
  constexpr qint64 kExacto = qint64(1) << 53;
  if (c.Raw() > -kExacto && c.Raw() < kExacto) {
    EscreverMontante(out, qx::vb::Currency::FromDouble(double(c.Raw()) / double(qx::vb::Currency::Scale)));
    return true;
  }
  const QString texto = c.ToInvariantString();
  char buf[40];
  if (texto.size() >= qsizetype(sizeof buf)) return false;
  for (qsizetype i = 0; i < texto.size(); ++i) buf[i] = char(texto[i].unicode());
  double lido = 0;
  if (std::from_chars(buf, buf + texto.size(), lido).ec != std::errc()) return false;
  EscreverMontante(out, qx::vb::Currency::FromDouble(lido));
  return true;
}

bool EscreverNumero(QString& out, const QVariant& v, bool separadorSimples) {
  if (Nulo(v)) {
    out += QLatin1Char('0');
    return true;
  }
  constexpr qlonglong kMaiorInteiro = 922337203685477;
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::SChar: case QMetaType::UChar:
      EscreverInteiro(out, v.toInt());
      return true;
    case QMetaType::LongLong: {
      const qlonglong n = v.toLongLong();
      if (n < -kMaiorInteiro || n > kMaiorInteiro) return false;
      EscreverInteiro(out, n);
      return true;
    }
    case QMetaType::Double: return separadorSimples && EscreverDouble(out, v.toDouble());
    default: break;
  }
  if (v.metaType() == QMetaType::fromType<qx::vb::Currency>())
    return separadorSimples && EscreverCurrency(out, v.value<qx::vb::Currency>());
  return false;
}

bool EscreverTexto(QString& out, const QVariant& v) {
  if (Nulo(v)) {
    out += QLatin1String("''");
    return true;
  }
  if (v.typeId() != QMetaType::QString) return false;
  const QString s = v.toString();
  out += QLatin1Char('\'');
  if (!s.contains(QLatin1Char('\''))) {
    out += s;
  } else {
    for (const QChar c : s) out += c == QLatin1Char('\'') ? QChar(0x00B4) : c;
  }
  out += QLatin1Char('\'');
  return true;
}

// A date (with its time or not) of the years written with four digits: its day read once.
struct Dia {
  int ano = 0, mes = 0, dia = 0;
};

bool DataSimples(const QVariant& v, QDateTime* dt, Dia* d) {
  if (v.typeId() == QMetaType::QDateTime) *dt = v.toDateTime();
  else if (v.typeId() == QMetaType::QDate) *dt = QDateTime(v.toDate(), QTime(0, 0));
  else return false;
  if (!dt->isValid()) return false;
  dt->date().getDate(&d->ano, &d->mes, &d->dia);
  return d->ano >= 1 && d->ano <= 9999;
}

char* Digitos(char* p, int n, int largura) {
  for (int k = largura - 1; k >= 0; --k, n /= 10) p[k] = char('0' + n % 10);
  return p + largura;
}

char* EscreverDia(char* p, const Dia& d) {
  p = Digitos(p, d.ano, 4);
  *p++ = '-';
  p = Digitos(p, d.mes, 2);
  *p++ = '-';
  return Digitos(p, d.dia, 2);
}

bool EscreverData(QString& out, const QVariant& v, bool servidor) {
  if (Nulo(v)) {
    out += servidor ? QLatin1String("CONVERT(DATETIME,'1900-01-01 00:00:00',120)") : QLatin1String("CDATE('1900-01-01 00:00:00')");
    return true;
  }
  QDateTime dt;
  Dia d;
  if (!DataSimples(v, &dt, &d)) return false;
  char buf[64];
  char* p = buf;
  if (servidor) {
    const QTime t = dt.time();
    p = EscreverDia(p, d);
    *p++ = ' ';
    p = Digitos(p, t.hour(), 2);
    *p++ = ':';
    p = Digitos(p, t.minute(), 2);
    *p++ = ':';
    p = Digitos(p, t.second(), 2);
    out += QLatin1String("CONVERT(DATETIME,'");
    out.append(QLatin1StringView(buf, p - buf));
    out += QLatin1String("',120)");
  } else {
    p = EscreverDia(p, d);
    out += QLatin1String("CDATE('");
    out.append(QLatin1StringView(buf, p - buf));
    out += QLatin1String("')");
  }
  return true;
}

} // namespace

// The separator the runtime writes numbers with: the routines' number text reads back the same
// only when it is a point or a comma (the comma turned into a point before the reading).
bool SeparadorSimples() {
  const QChar s = qx::vb::DecimalSeparator();
  return s == QLatin1Char('.') || s == QLatin1Char(',');
}

void EscreverLiteral(QString& out, Forma forma, int tipoAdo, const QVariant& v, bool separadorSimples) {
  bool escrito = false;
  switch (forma) {
    case FormaNumero: escrito = EscreverNumero(out, v, separadorSimples); break;
    case FormaTexto: escrito = EscreverTexto(out, v); break;
    case FormaDataServidor: escrito = EscreverData(out, v, true); break;
    case FormaDataAccess: escrito = EscreverData(out, v, false); break;
    default: break;
  }
  if (!escrito) out += LiteralDaForma(forma, tipoAdo, v);
}

} // namespace cls2004TabelasInterno
