/*
 * Scrambles text with a key into printable characters and back, and derives check codes from the
 * text's weighted sum. Encriptar frames the text with that sum, swaps bytes, masks them with a
 * key-driven number stream and encodes the result; Desencriptar undoes the steps in reverse order
 * and compares the sum. The variant chooses the frame, the weights and the swap steps. Both
 * directions depend on the same constants and the same order of draws, so a change to either makes
 * stored texts unreadable. Text, code and error number stay in the object for the accessors to
 * read.
 */
#include "common/CriptarComum.h"

#include "platform/vb/Ansi.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace CriptarComum {

namespace {

// ---- the constants (chosen once; see the README) ------------------------------------------------

// Generator: a 24-bit linear congruential generator, state s -> (s * A + C) mod 2^24, value s / 2^24.
constexpr quint32 kSementeInicial = 0x5A3C71;
// The multiplier leaves 1 when divided by 4 and the increment is odd, so the generator runs
// through all 2^24 states before it repeats. New values must keep both properties.
constexpr quint64 kMultiplicador = 0x2C6FE5;
constexpr quint64 kIncremento = 0x3A5F1B;
constexpr quint32 kMascara24 = 0xFFFFFF;
// Mask pass: draw range, mask base, mask spread (base + (range - 1)^2 + spread <= 256).
constexpr int kIntervalo = 8;
constexpr int kBaseMascara = 64;
constexpr int kEspalhamento = 143;
static_assert(kBaseMascara + (kIntervalo - 1) * (kIntervalo - 1) + kEspalhamento <= 256);
// Printable encoding: the 64 characters from "<" (60) to "{" (123); no ";" among them, so a scrambled
// text can stand as a connection-string value.
constexpr int kDeslocamento = 60;
// Position weights: a cycle of seven for cls2004Criptar and cls0000Criptar; the position itself for
// Cls2001Criptar.
constexpr int kPesos[] = {3, 1, 7, 2, 9, 5, 4};
// Swap steps: key sum mod 5 + 1 and key sum mod 7 + 1; the fixed step of Cls2001Criptar.
constexpr int kModuloPasso1 = 5;
constexpr int kModuloPasso2 = 7;
constexpr int kPasso2001 = 3;
// Check code: internal code x (its last two digits + 7), with the internal code divided by 1000 when
// the product exceeds 32 bits, modulo 999983.
constexpr qint64 kSomaDigitos = 7;
constexpr qint64 kEscala = 1000;
constexpr qint64 kModuloVerificacao = 999983;
// Letter form of the check code: positions (1-based) with the position each is combined with, and the
// letter that takes the place of every "0".
constexpr int kPosicoesLetra[4][2] = {{2, 1}, {5, 6}, {7, 8}, {10, 9}};
constexpr char kLetraZero = 'W';

// ---- the generator ------------------------------------------------------------------------------

class Gerador {
public:
  void repor() { m_s = kSementeInicial; }
  double proximo() {
    m_s = quint32((quint64(m_s) * kMultiplicador + kIncremento) & kMascara24);
    // Dividing by 2^24 gives a value from 0 up to but not including 1, so floor(value * range)
    // stays below the range.
    return m_s / 16777216.0;
  }
  // Set from a number: the state comes from the bits of the number as a single-precision value.
  void definir(double x) {
    const float f = float(x);
    quint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    // The mask cuts off the top byte, which holds the sign and most of the exponent, so it is
    // first folded into the low byte.
    m_s = (bits ^ (bits >> 24)) & kMascara24;
  }
  // Re-seed from a number: its double-precision bits are folded into the state.
  void semear(double x) {
    quint64 bits;
    std::memcpy(&bits, &x, sizeof bits);
    // Unlike definir, this mixes with the present state instead of replacing it.
    m_s = (m_s ^ quint32(bits >> 32) ^ quint32(bits)) & kMascara24;
  }

private:
  quint32 m_s = kSementeInicial;
};

// Starts from the fixed seed, so the same key always gives the same stream. Each character works
// on the state left by the one before, so their order counts. An empty key leaves the initial
// seed.
void chavear(Gerador& g, const QByteArray& chave) {
  g.repor();
  for (char ch : chave) {
    const int codigo = static_cast<unsigned char>(ch);
    const double v = g.proximo();
    g.definir(-v * codigo);
    // The argument is drawn first, so semear folds the number into the state already advanced by
    // that draw.
    g.semear(g.proximo());
  }
}

// Weights each byte by its 1-based position. The key "ab" gives 97 + 2 * 98 = 293, hence swap
// steps 293 mod 5 + 1 = 4 and 293 mod 7 + 1 = 7.
int somaChave(const QByteArray& chave) {
  qint32 soma = 0;
  for (int i = 0; i < chave.size(); ++i) {
    const int produto = (i + 1) * static_cast<unsigned char>(chave[i]);
    // The highest byte, 255, first passes the limit at position 129 (32,895), so keys of up to 128
    // bytes do not raise here.
    if (produto > std::numeric_limits<qint16>::max()) qx::vb::Raise(qx::vb::ErrOverflow);  // 16-bit products
    soma += produto;
  }
  return soma;
}

// "AB" gives 65 * 3 + 66 * 1 = 261 with the cycle of weights and 65 * 1 + 66 * 2 = 197 in V2001. A
// sum beyond 32 bits raises an overflow error.
qint64 somaPesada(const QByteArray& texto, Variante v) {
  qint64 soma = 0;
  for (int i = 0; i < texto.size(); ++i) {
    const int peso = v == Variante::V2001 ? i + 1 : kPesos[i % int(std::size(kPesos))];
    soma += qint64(static_cast<unsigned char>(texto[i])) * peso;
  }
  if (soma > std::numeric_limits<qint32>::max()) qx::vb::Raise(qx::vb::ErrOverflow);
  return soma;
}

// Swaps mirrored pairs, so a second call with the same step restores the bytes. With 9 bytes and
// step 3 it swaps 0 with 8 and 3 with 5, then stops. The step must be at least 1 or the loop would
// not end.
void troca(QByteArray& t, int passo) {
  for (qsizetype i = 0, j = t.size() - 1; i < j; i += passo, j -= passo) std::swap(t[i], t[j]);
}

// XOR with a mask from 64 to 255 (64 + 7 * 7 + 142). The number of draws per byte varies, but it
// depends on the stream and not on the text, so the same pass after the same chavear undoes it.
void mascara(Gerador& g, QByteArray& t) {
  for (char& ch : t) {
    const int n = int(std::floor(g.proximo() * kIntervalo));
    double base = kBaseMascara;
    for (int k = 0; k < n; ++k) base += std::floor(g.proximo() * kIntervalo);
    const int m = int(std::floor(base + g.proximo() * kEspalhamento));
    ch = char(static_cast<unsigned char>(ch) ^ m);
  }
}

// Three bytes become four characters: the low six bits of each, then one holding their three upper
// bit pairs. A short last group still gets that fourth character. The byte 65 gives "=" (1) and
// "L" (1 << 4 = 16), which reversed reads "L=".
QString codificar(const QByteArray& t) {
  QString out;
  for (qsizetype i = 0; i < t.size(); i += 3) {
    int grupo = 0;
    for (int k = 0; k < 3; ++k) {
      if (i + k >= t.size()) break;
      const int c = static_cast<unsigned char>(t[i + k]);
      out += QChar(kDeslocamento + (c & 63));
      grupo |= (c >> 6) << (4 - 2 * k);
    }
    out += QChar(kDeslocamento + grupo);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

bool descodificar(const QString& texto, QByteArray& out) {
  QString s = texto;
  std::reverse(s.begin(), s.end());
  const qsizetype n = s.size();
  // Takes off one group character for every started group of four: 8 characters hold 6 bytes, 6
  // hold 4, 2 hold 1.
  const qsizetype codigos = n - (n - 1) / 4 - 1;
  auto valor = [&](qsizetype idx, int& v) {
    const int a = qx::vb::AnsiCode(s[idx]);
    v = (a < 0 ? '?' : a) - kDeslocamento;
    return v >= 0;
  };
  out.clear();
  for (qsizetype k = 0; k < codigos; ++k) {
    // In a short last group the group character is simply the last one, hence the limit.
    const qsizetype grupoIdx = std::min<qsizetype>((k / 3) * 4 + 3, n - 1);
    int c = 0, g = 0;
    if (!valor((k / 3) * 4 + k % 3, c) || !valor(grupoIdx, g)) return false;
    const int par = k % 3 == 0 ? (g >> 4) : k % 3 == 1 ? ((g >> 2) & 3) : (g & 3);
    const int codigo = c + (par << 6);
    // valor tests only the lower bound, so a character beyond the encoding's range is caught here
    // if the result does not fit a byte.
    if (codigo > 255) return false;
    out += char(codigo);
  }
  return true;
}

QString comZeros(qint64 v, int digitos) { return QString::number(v).rightJustified(digitos, QLatin1Char('0')); }

} // namespace

void Motor::Encriptar(const QString& sText, const QString& sKeyString) {
  // Case and outer spaces of the key make no difference; Desencriptar must normalise it in the
  // same way.
  m_chave = qx::vb::LCase(qx::vb::Trim(sKeyString));
  const QString trabalho = qx::vb::Trim(sText);
  if (trabalho.isEmpty()) {
    m_texto.clear();
    m_erro = 1;
    return;
  }
  const QByteArray chave = qx::vb::ToAnsi(m_chave);
  Gerador g;
  chavear(g, chave);
  QByteArray t;
  if (m_variante == Variante::V2001) {
    const QByteArray texto = qx::vb::ToAnsi(trabalho);
    const qint64 soma = somaPesada(texto, m_variante);
    const QString digitos = QString::number(soma);
    // The sum field has exactly six characters: 197 is padded with spaces on the left, a longer
    // sum keeps its first six digits. Desencriptar has a second comparison for the shortened form.
    const QString campo = digitos.size() <= 6 ? digitos.rightJustified(6, QLatin1Char(' ')) : digitos.left(6);
    m_codigo = comZeros(soma, 6);
    t = texto + qx::vb::ToAnsi(campo);
    troca(t, kPasso2001);
  } else {
    // V0000 puts the key before the text, which lets Desencriptar tell a wrong key from a damaged
    // text.
    const QByteArray conteudo = (m_variante == Variante::V0000 ? chave : QByteArray()) + qx::vb::ToAnsi(trabalho);
    const int soma = somaChave(chave);
    m_codigo = comZeros(somaPesada(conteudo, m_variante), 9);
    const QByteArray codigo = m_codigo.toLatin1();
    t = codigo + conteudo + codigo;
    // The two passes do not commute in general, so Desencriptar runs them in the opposite order.
    troca(t, soma % kModuloPasso1 + 1);
    troca(t, soma % kModuloPasso2 + 1);
  }
  mascara(g, t);
  m_texto = codificar(t);
  m_erro = 0;
}

void Motor::Desencriptar(const QString& sText, const QString& sKeyString) {
  m_chave = qx::vb::LCase(qx::vb::Trim(sKeyString));
  const bool v2001 = m_variante == Variante::V2001;
  const QString zeros = v2001 ? QStringLiteral("000000") : QStringLiteral("000000000");
  if (sText.isEmpty()) {
    m_texto.clear();
    m_erro = 1;
    return;
  }
  const QByteArray chave = qx::vb::ToAnsi(m_chave);
  Gerador g;
  chavear(g, chave);
  QByteArray t;
  if (!descodificar(sText, t)) {
    m_texto.clear();
    m_codigo = zeros;
    m_erro = 5;
    return;
  }
  // Masking was the last step before encoding, so it is removed before the swaps are undone.
  mascara(g, t);
  if (v2001) {
    troca(t, kPasso2001);
  } else {
    const int soma = somaChave(chave);
    troca(t, soma % kModuloPasso2 + 1);
    troca(t, soma % kModuloPasso1 + 1);
  }
  auto falha = [&](short erro) {
    // After a failed check V2001 still hands out the unscrambled bytes as text; the other variants
    // give an empty text.
    m_texto = v2001 ? qx::vb::FromAnsi(t) : QString();
    m_codigo = zeros;
    m_erro = erro;
  };
  // A single character decodes to no bytes at all, and that counts as an empty result without
  // error.
  if (t.isEmpty()) {
    m_texto.clear();
    m_codigo = zeros;
    m_erro = 0;
    return;
  }
  if (v2001) {
    // Six characters of sum and at least one of text; the other variants need 9 + 1 + 9 = 19.
    if (t.size() < 7) return falha(4);
    const QByteArray resto = t.left(t.size() - 6);
    const QString campo = qx::vb::FromAnsi(t.right(6));
    const qint64 soma = somaPesada(resto, m_variante);
    if (qint64(qx::vb::Val(campo)) == soma) {
      m_texto = qx::vb::FromAnsi(resto);
      m_codigo = comZeros(soma, 6);
      m_erro = 0;
    } else if (campo == QString::number(soma).left(6)) {
      m_texto = qx::vb::FromAnsi(resto);
      m_codigo = campo;
      m_erro = 0;
    } else {
      falha(2);
    }
    return;
  }
  if (t.size() < 19) return falha(4);
  const QByteArray cabeca = t.left(9), cauda = t.right(9);
  QByteArray meio = t.mid(9, t.size() - 18);
  // cls0000Criptar tests the key first: the text between begins with it.
  if (m_variante == Variante::V0000 && !meio.startsWith(chave)) return falha(3);
  const qint64 soma = somaPesada(meio, m_variante);
  // Accepted when both frames agree and equal the sum, or when the leading frame alone matches the
  // sum's first nine digits.
  const bool inteiro = (cabeca == cauda && qint64(qx::vb::Val(qx::vb::FromAnsi(cauda))) == soma) ||
                       qx::vb::FromAnsi(cabeca) == QString::number(soma).left(9);
  if (!inteiro) return falha(2);
  if (m_variante == Variante::V0000) meio.remove(0, chave.size());
  m_texto = qx::vb::FromAnsi(meio);
  m_codigo = qx::vb::FromAnsi(cauda);
  m_erro = 0;
}

QString Motor::MsgErro() const {
  const bool v2001 = m_variante == Variante::V2001;
  switch (m_erro) {
    case 0: return {};
    case 1: return QStringLiteral("Texto a encriptar vazio");
    case 2: return v2001 ? QStringLiteral("[Inválido]") : QStringLiteral("Código de Segurãnça inválido");
    case 3: return v2001 ? QStringLiteral("Vazio") : QStringLiteral("Inicialização(vazio)");
    case 4: return v2001 ? QStringLiteral("Texto de encriptação curto") : QStringLiteral("Texto de encriptação curto < 6");
    case 5: return QStringLiteral("Encriptação inválida");
    default: return {};
  }
}

qint32 Motor::CodigoInterno() const {
  const double v = qx::vb::Val(m_codigo);
  // A code above the 32-bit maximum is held at that maximum.
  return v > std::numeric_limits<qint32>::max() ? std::numeric_limits<qint32>::max() : qint32(v);
}

QString Motor::CodigoSeguranca() const {
  const qint64 d = CodigoInterno();
  const qint64 k = d % 100 + kSomaDigitos;
  qint64 produto = d * k;
  // For 50,000,050 the factor is 50 + 7 = 57 and the product exceeds 32 bits, so 50,000 * 57 =
  // 2,850,000 is used, which modulo 999983 gives 850034.
  if (produto > std::numeric_limits<qint32>::max()) produto = (d / kEscala) * k;
  return qx::vb::Right(m_codigo, 3) + QLatin1Char('-') + comZeros(produto % kModuloVerificacao, 6);
}

// "197-020488" becomes "1E7-H2L48Q": the second character, for instance, is (3 * 9 + 1 + 2) mod 26
// = 4, an "E". With no code computed yet the text is too short for letters and only its zeros are
// replaced.
QString Motor::Seguranca() const {
  QString s = CodigoSeguranca();
  if (s.size() >= 10) {
    const QString original = s;
    for (const auto& par : kPosicoesLetra) {
      const int d = original[par[0] - 1].digitValue(), o = original[par[1] - 1].digitValue();
      s[par[0] - 1] = QChar('A' + (3 * d + o + par[0]) % 26);
    }
  }
  return s.replace(QLatin1Char('0'), QLatin1Char(kLetraZero));
}

} // namespace CriptarComum
