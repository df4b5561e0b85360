/*
 * Builds and reads the pieces of text that go into SQL statements and connection strings: quoted
 * literals, bracketed names, dates, amounts and connection items. Statement text is searched and
 * checked through the Scanner, so that a keyword or parenthesis inside a text or comment does not
 * count. The connection functions share items, which gives the positions of each item, so that a
 * change replaces one value and leaves the rest as written. Only the issue date of DataEmissao is
 * kept between calls. Overloads that take a non-const QString change the caller's variable.
 */
#include "common/QX2004RotinasBase_SQL.h"

#include "platform/db/ConnectionString.h"
#include "platform/sqltext/SqlScanner.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using namespace qx;

namespace QX2004RotinasBase {

namespace {

constexpr QChar kApostrophe = QLatin1Char('\'');
// The acute accent takes the apostrophe's place in literals, so that an apostrophe in the text
// does not end the literal; ReporAspas turns it back.
constexpr QChar kAcute = QChar(0x00B4);

QString acuteFor(QString s) { return s.replace(kApostrophe, kAcute); }

// One item of a connection string: where its key starts, where its value starts (after the "=")
// and where it ends (its ";", or the end of the string). A value whose first character (after
// blanks) is "{" runs to its closing "}" ("}}" inside is one brace), so a ";" or a key inside it is
// part of the value, as the data layer reads it. A piece without "=" is passed by.
struct Item {
  qsizetype key, value, end;
};

QList<Item> items(const QString& s) {
  QList<Item> r;
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    while (i < n && (s[i] == QLatin1Char(';') || s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t'))) ++i;
    if (i >= n) break;
    const qsizetype eq = s.indexOf(QLatin1Char('='), i);
    const qsizetype semi = s.indexOf(QLatin1Char(';'), i);
    // A ";" before the next "=" means that this piece has no value.
    if (eq < 0 || (semi >= 0 && semi < eq)) {
      i = semi < 0 ? n : semi;
      continue;
    }
    qsizetype j = eq + 1;
    while (j < n && s[j] == QLatin1Char(' ')) ++j;
    if (j < n && s[j] == QLatin1Char('{')) {
      // Runs to the first single "}": in "DATABASE={a;b};UID=x" the first item ends at 14, not at
      // the ";" inside the braces. Without a closing brace the item takes the rest of the string.
      for (++j; j < n; ++j) {
        if (s[j] != QLatin1Char('}')) continue;
        if (j + 1 < n && s[j + 1] == QLatin1Char('}')) { ++j; continue; }
        ++j;
        break;
      }
    }
    qsizetype end = s.indexOf(QLatin1Char(';'), std::min(j, n));
    if (end < 0) end = n;
    r.append({i, eq + 1, end});
    i = end;
  }
  return r;
}

// The item whose key (with its "=") is `key`, any case; none: key -1.
Item findItem(const QString& s, const QString& key) {
  // The first match wins when a key is repeated. The "=" is part of the comparison, so a key with
  // a blank before its "=" is not found.
  for (const Item& it : items(s))
    if (s.mid(it.key, it.value - it.key).compare(key, Qt::CaseInsensitive) == 0) return it;
  return {-1, -1, -1};
}

QString readValue(const QString& s, const QString& key) {
  const Item it = findItem(s, key);
  if (it.key < 0) return {};
  QString value = s.mid(it.value, it.end - it.value);
  // "{a}}b}" reads as "a}b"; the outer braces come off only as a pair.
  if (value.startsWith(QLatin1Char('{')) && value.endsWith(QLatin1Char('}')) && value.size() >= 2)
    value = value.mid(1, value.size() - 2).replace(QLatin1String("}}"), QLatin1String("}"));
  return value;
}

QDate& keptIssueDate() {
  static QDate date = vb::ZeroDate();
  return date;
}

} // namespace

// A non-const variable picks this overload and is itself changed: "d'Ouro" becomes "d´Ouro" in the
// caller. Constants and temporaries go to the overload below, which leaves its argument alone.
QString FormatarTextoSQL(QString& sTexto) {
  sTexto = acuteFor(sTexto);
  return kApostrophe + sTexto + kApostrophe;
}

QString FormatarTextoSQL(const QString& sTexto) { return kApostrophe + acuteFor(sTexto) + kApostrophe; }

QString FormatarTextoSQLMax(const QString& sTexto, int nMax) {
  // Cut before quoting: the accent replaces the apostrophe one for one, so the text between the
  // quotes keeps to nMax characters.
  return FormatarTextoSQL(vb::Left(sTexto, nMax));
}

QString ReporAspas(QString& sTexto) {
  sTexto.replace(kAcute, kApostrophe);
  return sTexto;
}

QString ReporAspas(const QString& sTexto) { return QString(sTexto).replace(kAcute, kApostrophe); }

QString FormatarUnicodeSQL(const QString& sTexto) {
  // Here the apostrophe is doubled, not replaced, so the server receives the text unchanged:
  // "d'Ouro" gives N'd''Ouro'.
  return QStringLiteral("N'") + QString(sTexto).replace(QLatin1String("'"), QLatin1String("''")) + kApostrophe;
}

QString IdentificadorSQL(const QString& sNome) {
  // The dotted parts of the name (at most server.database.schema.object); a part already in brackets
  // is kept as written, any other is bracketed with its "]" doubled. A middle part may be empty
  // (Dados..Listagens), the first and the last may not.
  auto recusar = [&] {
    vb::Raise(vb::ErrInvalidCall, QStringLiteral("\"%1\" não é um nome de tabela ou coluna.").arg(sNome));
  };
  // Each turn of the loop reads one part and stops on its dot. "Dados..Listagens" gives
  // [Dados]..[Listagens], and a]b gives [a]]b].
  QStringList partes;
  const qsizetype n = sNome.size();
  qsizetype i = 0;
  while (true) {
    if (i < n && sNome[i] == QLatin1Char('[')) {
      qsizetype j = i + 1;
      for (; j < n; ++j) {
        if (sNome[j] != QLatin1Char(']')) continue;
        if (j + 1 < n && sNome[j + 1] == QLatin1Char(']')) { ++j; continue; }
        break;
      }
      if (j >= n) recusar();  // a bracket left open
      partes << sNome.mid(i, j - i + 1);
      i = j + 1;
      if (i < n && sNome[i] != QLatin1Char('.')) recusar();  // text after the closing bracket
    } else {
      qsizetype j = sNome.indexOf(QLatin1Char('.'), i);
      if (j < 0) j = n;
      const QString parte = sNome.mid(i, j - i);
      partes << (parte.isEmpty() ? QString()
                                 : QLatin1Char('[') + QString(parte).replace(QLatin1String("]"), QLatin1String("]]")) +
                                       QLatin1Char(']'));
      i = j;
    }
    if (i >= n) break;
    // After a dot at the very end i equals n, so one more turn adds an empty part, which the check
    // below refuses.
    ++i;  // the dot
  }
  if (partes.size() > 4 || partes.first().isEmpty() || partes.last().isEmpty()) recusar();
  return partes.join(QLatin1Char('.'));
}

QString TabelaNaBaseDados(const QString& sBaseDados, const QString& sTabela) {
  // sTabela goes in as given, so it must already be bracketed where it needs to be. The two dots
  // leave the schema to the server's default: "Dados" and "Artigos" give [Dados]..Artigos.
  if (sBaseDados.trimmed().isEmpty()) return sTabela;
  return QLatin1Char('[') + QString(sBaseDados).replace(QLatin1String("]"), QLatin1String("]]")) +
         QLatin1String("]..") + sTabela;
}

namespace {

// One of these characters next to a match means that the match is only part of a longer name.
bool CaracterNome(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') ||
         c == QLatin1Char('$');
}

// The word at `i` as a whole word; the position just after it, or -1.
qsizetype PalavraEm(const QString& sql, qsizetype i, const QString& palavra) {
  if (sql.size() - i < palavra.size()) return -1;
  // A dot before the word marks the name of a column or object, as in t.Order, not a keyword.
  if (i > 0 && (CaracterNome(sql.at(i - 1)) || sql.at(i - 1) == QLatin1Char('.'))) return -1;
  if (QStringView(sql).mid(i, palavra.size()).compare(palavra, Qt::CaseInsensitive) != 0) return -1;
  const qsizetype fim = i + palavra.size();
  if (fim < sql.size() && CaracterNome(sql.at(fim))) return -1;
  return fim;
}

// True when the words stand at `i` in a row, blanks or line breaks between them.
bool PalavrasEm(const QString& sql, qsizetype i, const QStringList& palavras) {
  qsizetype p = PalavraEm(sql, i, palavras.first());
  for (qsizetype k = 1; p >= 0 && k < palavras.size(); ++k) {
    const qsizetype antes = p;
    while (p < sql.size() && (sql.at(p) == QLatin1Char(' ') || sql.at(p) == QLatin1Char('\t') ||
                              sql.at(p) == QChar(13) || sql.at(p) == QChar(10)))
      ++p;
    // At least one blank must separate the words; a comment between them ends the match.
    p = p > antes ? PalavraEm(sql, p, palavras.at(k)) : -1;
  }
  return p >= 0;
}

} // namespace

qsizetype PalavrasExteriores(const QString& sSQL, const QStringList& palavras, qsizetype desde) {
  if (palavras.isEmpty()) return -1;
  desde = qBound<qsizetype>(0, desde, sSQL.size());
  // Scanning and counting start afresh at desde, so desde must lie outside any text, comment or
  // parenthesis.
  int nivel = 0;
  qx::sqltext::Scanner leitor(QStringView(sSQL).mid(desde));
  qx::sqltext::Part parte;
  while (leitor.next(parte)) {
    if (parte.kind != qx::sqltext::PartKind::Code) continue;
    // The scanner sees only the text from desde on, so its positions are shifted to those of sSQL.
    // For FROM in "SELECT (SELECT 1 FROM a) FROM b" the inner word stands at level 1 and the
    // answer is 25.
    for (qsizetype i = desde + parte.start; i < desde + parte.end; ++i) {
      const QChar c = sSQL.at(i);
      if (c == QLatin1Char('(')) ++nivel;
      else if (c == QLatin1Char(')')) --nivel;
      else if (nivel == 0 && PalavrasEm(sSQL, i, palavras)) return i;
    }
  }
  return -1;
}

void SQLNumaLinha(QString& sSQL) {
  // A comment is a blank to the server; kept, a "--" would take everything after its line once the
  // line breaks are blanks: the WHERE the user typed and whatever a caller adds after it. A text or
  // a name keeps its own line breaks, and a comment left open stays for the server to refuse.
  QList<qx::sqltext::Part> brancos;
  qx::sqltext::Scanner leitor(sSQL);
  qx::sqltext::Part parte;
  while (leitor.next(parte)) {
    const bool comentario =
        parte.kind == qx::sqltext::PartKind::LineComment || parte.kind == qx::sqltext::PartKind::BlockComment;
    if (parte.kind == qx::sqltext::PartKind::Code || (comentario && parte.closed)) brancos << parte;
  }
  // The text changes only after the scan, one character for one, so the collected positions stay
  // valid. Comments are blanked whole, code only at its line breaks.
  for (const qx::sqltext::Part& b : brancos)
    for (qsizetype i = b.start; i < b.end; ++i)
      if (b.kind != qx::sqltext::PartKind::Code || sSQL.at(i) == QChar(13) || sSQL.at(i) == QChar(10))
        sSQL[i] = QLatin1Char(' ');
}

bool ExpressaoUnica(const QString& sValor) {
  int parenteses = 0;
  qx::sqltext::Scanner leitor(sValor);
  qx::sqltext::Part parte;
  while (leitor.next(parte)) {
    if (!parte.closed || parte.kind == qx::sqltext::PartKind::LineComment ||
        parte.kind == qx::sqltext::PartKind::BlockComment)
      return false;
    if (parte.kind != qx::sqltext::PartKind::Code) continue;
    for (qsizetype i = parte.start; i < parte.end; ++i) {
      const QChar c = sValor.at(i);
      if (c == QLatin1Char(';')) return false;
      if (c == QLatin1Char('*') && i + 1 < sValor.size() && sValor.at(i + 1) == QLatin1Char('/')) return false;
      // Going below zero fails at once: "1)+(2" has as many of each, yet it closes a parenthesis
      // that is not its own.
      if (c == QLatin1Char('(')) ++parenteses;
      else if (c == QLatin1Char(')') && --parenteses < 0) return false;
    }
  }
  return parenteses == 0;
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

// Reads "12,50" as 12.50. A RuntimeError is left to the caller, unlike in TextoParaValorLocal;
// EspacarValor and ValorPorExtenso catch it.
vb::Currency TextoParaValor(const QString& sTexto) { return vb::CCur(vb::Val(VirgulaParaPonto(sTexto))); }

vb::Currency TextoParaValorLocal(const QString& sTexto) {
  try {
    // Formatting 1 shows the regional decimal separator as the second character, "1,0" or "1.0".
    const QString one = vb::Format(1, QStringLiteral("#.0"));
    const bool pointDecimal = one.size() >= 2 && one[1] == QLatin1Char('.');
    const QChar decimal = pointDecimal ? QLatin1Char('.') : QLatin1Char(',');
    const QChar other = pointDecimal ? QLatin1Char(',') : QLatin1Char('.');
    QString s = sTexto;
    // The other separator becomes a blank, which Val passes over: with a decimal comma, "1.234,56"
    // ends as "1 234.56" and reads 1234.56. This must come before the decimal comma is made a
    // point, or that point would be blanked too.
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
  // A dash in fifth place means year first (2024-12-31); anything else is read by position as day,
  // month, year (31/12/2024), whatever the separators. Day and month need two digits each.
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
  // braced as the data layer braces a value, so that what is written reads back as the name given
  const QString value = db::ConnectionString::quoteValue(sBaseDados);
  const Item it = findItem(sLigacao, key);
  if (it.key < 0) {
    // Without a DATABASE item one is added at the end, after a ";" if needed; an empty connection
    // string stays empty.
    QString s = vb::Trim(sLigacao);
    if (s.isEmpty()) return {};
    if (!s.endsWith(QLatin1Char(';'))) s += QLatin1Char(';');
    return s + key + value;
  }
  return sLigacao.left(it.key) + key + value + sLigacao.mid(it.end);
}

QString MudarSenhaLigacao(const QString& sLigacao, const QString& sUtilizador, const QString& sSenha) {
  const Item pwd = findItem(sLigacao, QStringLiteral("PWD="));
  // The password changes only where a PWD item exists and the UID is this user, case and outer
  // blanks apart; otherwise the string comes back as it was.
  if (pwd.key < 0 || readValue(sLigacao, QStringLiteral("UID=")).trimmed().compare(sUtilizador.trimmed(), Qt::CaseInsensitive) != 0)
    return sLigacao;
  return sLigacao.left(pwd.value) + db::ConnectionString::quoteValue(sSenha) + sLigacao.mid(pwd.end);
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
  // True also when keys are missing; those leave their variables empty.
  return true;
}

QDate DataEmissao(int nSet, const QDate& dData) {
  // With nSet 0 the date passed is ignored and the kept one is only read.
  if (nSet != 0) keptIssueDate() = dData;
  return keptIssueDate();
}

QString ElementoLista(int n, const QString& sLista) {
  const QString lista = vb::Trim(sLista);
  if (lista.isEmpty()) return QStringLiteral("#ERRO#");
  if (!lista.startsWith(QLatin1Char('{')) || !lista.endsWith(QLatin1Char('}')) || lista.size() < 2)
    return QStringLiteral("#DEF#");
  const QStringList elements = lista.mid(1, lista.size() - 2).split(QLatin1Char(','));
  // A negative n gives the first element and 0 the second. "{a,b,c}" has 2 commas: n = 0 gives
  // "b", n = 1 the last, "c", and n = 2 "#N/D#".
  const qsizetype wanted = n < 0 ? 0 : qsizetype(n) + 1;
  const qsizetype commas = elements.size() - 1;
  if (wanted < commas) return elements[wanted];
  // An empty last element counts as missing, while an empty one before it comes back as "".
  if (wanted == commas && !elements[wanted].isEmpty()) return elements[wanted];
  return QStringLiteral("#N/D#");
}

QString TextoFixoEsquerda(const QString& sTexto, int nTamanho) {
  // Padded first and cut afterwards, so one expression serves short and long texts: at 4, "ab"
  // gives "ab  " and "abcdef" gives "abcd".
  return vb::Left(vb::Trim(sTexto) + vb::Space(nTamanho), nTamanho);
}

QString TextoFixoDireita(const QString& sTexto, int nTamanho) {
  // The cut falls on the left here: "12345" at 3 keeps "345".
  return vb::Right(vb::Space(nTamanho) + vb::Trim(sTexto), nTamanho);
}

bool ValorLogico(int nValor) { return nValor != 0; }

} // namespace QX2004RotinasBase
