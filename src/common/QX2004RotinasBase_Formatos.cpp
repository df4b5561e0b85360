/*
 * Turns values into the texts that go on forms and documents: number masks from short codes,
 * values spread one character per box, amounts in Portuguese words, company placeholders and check
 * digits. One function also fits a picture into a frame label. Nothing is kept between calls; the
 * masks and the company data are read from the globals in Principal at each call. An amount passes
 * from ValorPorExtenso, partly through milhares, to CentenaPorExtenso, which words three digits at
 * a time.
 */
#include "common/QX2004RotinasBase_Formatos.h"

#include "common/Principal.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <algorithm>
#include <cmath>

using namespace qx;

namespace QX2004RotinasBase {

namespace {

// A twip is 1/1440 inch, so at 96 pixels per inch one pixel is 15 twips.
constexpr int kTwipsPorPixel = 15;

// The last character gets its blanks too ("12" with 1 gives "1 2 "), so the callers trim the
// result.
QString espacar(const QString& s, int nEspaco) {
  const QString blanks = vb::Space(nEspaco);
  QString out;
  out.reserve(s.size() * (1 + blanks.size()));
  for (QChar c : s) { out += c; out += blanks; }
  return out;
}

const char* const kUnidades[] = {"", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove", "dez",
                                 "onze", "doze", "treze", "quatorze", "quinze", "dezasseis", "dezassete", "dezoito",
                                 "dezanove"};
const char* const kDezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
// Entry 1 serves 101 to 199 only; CentenaPorExtenso answers 100 with "cem" before it looks here.
const char* const kCentenas[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos",
                                 "setecentos", "oitocentos", "novecentos"};

// Words of 1 to 999 999, thousands first ("dois mil e trezentos").
QString milhares(qint64 n) {
  QStringList parts;
  // 234567 splits into 234 and 567, each within the 999 that CentenaPorExtenso accepts; n must
  // therefore stay below a million.
  const qint64 mil = n / 1000, resto = n % 1000;
  if (mil == 1) parts << QStringLiteral("mil");
  else if (mil > 1) parts << CentenaPorExtenso(int(mil)) + QStringLiteral(" mil");
  if (resto > 0) parts << CentenaPorExtenso(int(resto));
  return parts.join(QStringLiteral(" e "));
}

} // namespace

QString TraduzirFormato(const QString& sFormato) {
  const QString code = vb::UCase(vb::Trim(sFormato));
  const clsConfig& cfg = Principal::Configuracao;
  struct Familia { const char* prefixo; QString base; bool temT; };
  // Longer prefixes first: F%% before F%, FPV/FPF/FPE before the others.
  const Familia familias[] = {
      {"F%%", cfg.PercentagemFormato() + QStringLiteral("\"%\""), true},
      {"F%", cfg.PercentagemFormato(), true},
      {"FPV", cfg.PvpFormato(), true},
      {"FPF", cfg.PrFinFormato(), true},
      {"FPE", cfg.PesoFormato(), false},
      {"FQT", cfg.QuantidadeFormato(), true},
      {"FM", cfg.VendasFormato() + QStringLiteral("\" ") + Principal::Aplicacao.MoedaSigla() + QLatin1Char('"'), true},
      {"FV", cfg.VendasFormato(), true},
  };
  for (const Familia& f : familias) {
    const QLatin1String prefixo(f.prefixo);
    if (!code.startsWith(prefixo)) continue;
    const QString sufixo = code.mid(prefixo.size());
    const QString& b = f.base;
    // The mask sections are positive;negative;zero. With a base of 0.00 this gives "0.00; ; ", so
    // a negative or zero value prints as a blank.
    if (sufixo.isEmpty()) return b + QStringLiteral("; ; ");
    if (sufixo == QLatin1String("T") && f.temT) return b;
    if (sufixo == QLatin1String("N")) return b + QStringLiteral(";-") + b + QStringLiteral("; ");
    if (sufixo == QLatin1String("0")) return b + QStringLiteral("; ;") + b;
    // The first prefix that fits decides: an unknown suffix, or T after FPE, ends the search and
    // the text goes back untouched.
    break;
  }
  return sFormato;
}

QString EspacarValor(const QString& sValor, const QString& sFormato, int nEspaco) {
  try {
    const QString valor = vb::Trim(sValor);
    if (TextoParaValor(valor).IsZero()) return {};
    QString s = espacar(vb::Format(valor, sFormato), nEspaco);
    // The comma becomes a point first, so that one search finds the separator under either
    // regional setting. "12,34" with spacing 1 is "1 2 , 3 4 " here, and dropping one character
    // leaves "1 2  3 4" after the trim. With a wider spacing the point takes one of its blanks
    // along.
    const qsizetype virgula = s.indexOf(QLatin1Char(','));
    if (virgula >= 0) s[virgula] = QLatin1Char('.');
    const qsizetype ponto = s.indexOf(QLatin1Char('.'));
    if (ponto >= 0) s.remove(ponto, nEspaco > 1 ? 2 : 1);
    return vb::Trim(s);
  } catch (const vb::RuntimeError&) {
    return {};
  }
}

QString EspacarTexto(const QString& sTexto, int nEspaco) {
  try {
    return vb::Trim(espacar(vb::Trim(sTexto), nEspaco));
  } catch (const vb::RuntimeError&) {
    return {};
  }
}

QString EspacarData(const QString& sData, const QString& sFormato, int nEspaco) {
  try {
    const QString data = vb::Trim(sData);
    if (data.size() <= 5) return {};
    const QString formatada = vb::IsDate(data) ? vb::Format(vb::CDate(data), sFormato) : vb::Format(data, sFormato);
    QString s = espacar(formatada, nEspaco);
    // p stays where the dash was removed, so a dash that moves into that place is found too.
    qsizetype p = 0;
    while ((p = s.indexOf(QLatin1Char('-'), p)) >= 0) s.remove(p, nEspaco > 1 ? 2 : 1);
    return vb::Trim(s);
  } catch (const vb::RuntimeError&) {
    return {};
  }
}

void AjustarImagem(QWidget* lblFrame, QLabel* imgImagem) {
  if (!lblFrame || !imgImagem) return;
  // Stretching off: the picture control takes the natural size of its picture.
  imgImagem->setScaledContents(false);
  // The pixmap's size is in device pixels: 200 pixels at a ratio of 2 count as 100 for the widget.
  // Without a picture the control keeps its current size.
  const QPixmap pixmap = imgImagem->pixmap();
  if (!pixmap.isNull()) imgImagem->resize((QSizeF(pixmap.size()) / pixmap.devicePixelRatio()).toSize());
  const double lw = lblFrame->width() * kTwipsPorPixel, lh = lblFrame->height() * kTwipsPorPixel;
  const double pw = imgImagem->width() * kTwipsPorPixel, ph = imgImagem->height() * kTwipsPorPixel;
  // Only a side larger than the frame is reduced. Frame 100 pixels (1500 twips), picture 200
  // (3000): 1440 / 3000 = 0.48, so 96 pixels. The smaller of the two ratios then serves both
  // sides, which keeps the proportions.
  const double rw = (pw > lw && pw > 0) ? (lw - 60) / pw : 1.0;
  const double rh = (ph > lh && ph > 0) ? (lh - 60) / ph : 1.0;
  // A frame under 60 twips would make the ratio negative, so zero is the floor.
  const double ratio = std::max(0.0, std::min(rw, rh));
  // The control snaps to whole pixels, as the original's does.
  const int w = int(std::lround(pw * ratio / kTwipsPorPixel)), h = int(std::lround(ph * ratio / kTwipsPorPixel));
  // The position is in the coordinates of the frame's parent, so both widgets must share that
  // parent. In the example above it is 30 + (1500 - 1440) / 2 = 60 twips, 4 pixels from the
  // frame's edge.
  const qint64 left = qint64(lblFrame->x()) * kTwipsPorPixel + 30 + qint64(vb::CLng(lw - w * kTwipsPorPixel)) / 2;
  const qint64 top = qint64(lblFrame->y()) * kTwipsPorPixel + 30 + qint64(vb::CLng(lh - h * kTwipsPorPixel)) / 2;
  imgImagem->setGeometry(int(std::lround(double(left) / kTwipsPorPixel)), int(std::lround(double(top) / kTwipsPorPixel)), w, h);
  imgImagem->setScaledContents(true);
}

QString CentenaPorExtenso(int nValor) {
  if (nValor <= 0 || nValor > 999) return {};
  if (nValor == 100) return QStringLiteral("cem");
  const int h = nValor / 100, r = nValor % 100;
  QString resto;
  if (r >= 1 && r <= 19) resto = QString::fromUtf8(kUnidades[r]);
  else if (r >= 20) {
    resto = QString::fromUtf8(kDezenas[r / 10]);
    if (r % 10 != 0) resto += QStringLiteral(" e ") + QString::fromUtf8(kUnidades[r % 10]);
  }
  if (h == 0) return resto;
  QString texto = QString::fromUtf8(kCentenas[h]);
  if (!resto.isEmpty()) texto += QStringLiteral(" e ") + resto;
  return texto;
}

QString ValorPorExtenso(vb::Currency cValor, const QString& sEspecificacao, const QString& sCentimos) {
  QString unidade = sEspecificacao, centimos = sCentimos, borda, suprimido;
  // The meaning of the pieces depends on the number of semicolons. With one, the second piece is
  // the border and sCentimos stays; with two, the pieces are unit, hundredths and border; with
  // three, what follows the third is the suppressed value.
  const qsizetype p1 = sEspecificacao.indexOf(QLatin1Char(';'));
  if (p1 >= 0) {
    unidade = sEspecificacao.left(p1);
    const QString resto = sEspecificacao.mid(p1 + 1);
    const qsizetype p2 = resto.indexOf(QLatin1Char(';'));
    if (p2 < 0) {
      borda = resto;
    } else {
      centimos = resto.left(p2);
      const QString resto2 = resto.mid(p2 + 1);
      const qsizetype p3 = resto2.indexOf(QLatin1Char(';'));
      if (p3 < 0) borda = resto2;
      else { borda = resto2.left(p3); suprimido = resto2.mid(p3 + 1); }
    }
  }
  try {
    // An amount equal to the suppressed value gives "", without borders. A value that raises an
    // error while being read suppresses nothing.
    if (!vb::Trim(suprimido).isEmpty() && TextoParaValor(suprimido) == cValor) return {};
  } catch (const vb::RuntimeError&) {
  }
  if (vb::UCase(vb::Trim(sEspecificacao)) == QLatin1String("EUROS")) centimos = QStringLiteral("cêntimos");

  // Whole part and hundredths of the absolute value (exact, from the ten-thousandths).
  const bool negativo = cValor.Raw() < 0;
  // Negated as unsigned, because the lowest 64-bit value has no positive counterpart.
  const quint64 magnitude = negativo ? 0ULL - quint64(cValor.Raw()) : quint64(cValor.Raw());
  quint64 inteiro = magnitude / 10000;
  const quint64 fraccao = magnitude % 10000;
  quint64 centesimos = fraccao / 100;
  const quint64 resto = fraccao % 100;
  // A half goes to the even hundredth: 2.3450 stays at 34, 2.3550 rises from 35 to 36.
  if (resto > 50 || (resto == 50 && centesimos % 2 == 1)) ++centesimos;
  // 1.9960 rounds to 100 hundredths and becomes 2 whole.
  if (centesimos == 100) { ++inteiro; centesimos = 0; }

  QString texto;
  try {
    QStringList grupos;
    // A 64-bit count of ten-thousandths reaches at most 922 here, within what CentenaPorExtenso
    // accepts.
    const quint64 bilioes = inteiro / 1000000000000ULL;
    // Six digits, not three: 5 000 000 000 gives 5000 here and reads "cinco mil milhões".
    const quint64 milhoes = (inteiro / 1000000ULL) % 1000000ULL;
    const quint64 milhar = (inteiro / 1000ULL) % 1000ULL;
    const quint64 unidades = inteiro % 1000ULL;
    if (bilioes == 1) grupos << QStringLiteral("um bilião");
    else if (bilioes > 1) grupos << CentenaPorExtenso(int(bilioes)) + QStringLiteral(" biliões");
    if (milhoes == 1) grupos << QStringLiteral("um milhão");
    else if (milhoes > 1) grupos << milhares(qint64(milhoes)) + QStringLiteral(" milhões");
    if (milhar == 1) grupos << QStringLiteral("mil");
    else if (milhar > 1) grupos << CentenaPorExtenso(int(milhar)) + QStringLiteral(" mil");
    if (unidades > 0) grupos << CentenaPorExtenso(int(unidades));
    texto = grupos.join(QStringLiteral(" e "));
  } catch (const vb::RuntimeError&) {
  }
  try {
    // The singular is the word less its last letter ("EUROS" to "EURO"). A whole part of zero
    // writes no unit word, so 0.50 is only "cinquenta cêntimos".
    if (inteiro == 1) texto += QLatin1Char(' ') + vb::Left(unidade, vb::Len(vb::Trim(unidade)) - 1) + QLatin1Char(' ');
    else if (inteiro >= 2) texto += QLatin1Char(' ') + unidade + QLatin1Char(' ');
  } catch (const vb::RuntimeError&) {
  }
  try {
    if (centesimos > 0) {
      if (inteiro > 0) texto += QStringLiteral("e ");
      texto += CentenaPorExtenso(int(centesimos)) + QLatin1Char(' ');
      texto += centesimos == 1 ? vb::Left(centimos, vb::Len(centimos) - 1) : centimos;
    }
  } catch (const vb::RuntimeError&) {
  }
  // An amount that rounds to nothing has no words, so it gets no "menos" and only the two borders
  // come back.
  if (negativo && !texto.isEmpty()) texto = QStringLiteral("menos ") + texto;
  return borda + texto + borda;
}

QString SubstituirDadosEmpresa(const QString& sTexto) {
  const clsAplicacao& a = Principal::Aplicacao;
  // The order matters: "$C" replaced earlier would eat the start of "$CS", "$C0" and "$CO", and
  // "$E" that of "$ES".
  const std::pair<const char*, QString> trocas[] = {
      {"$NC", a.EmpresaNCtr()},          {"$CS", a.EmpresaCapitalSocial()}, {"$C0", a.EmpresaConservatoria()},
      {"$CO", a.EmpresaConservatoria()}, {"$ES", a.EmpresaObs()},           {"$E", a.AppEmpresa()},
      {"$M", a.EmpresaMorada()},         {"$T", a.EmpresaTelefones()},      {"$L", a.EmpresaLocalidade()},
      {"$C", a.EmpresaCPostal()},
  };
  QString s = sTexto;
  for (const auto& [marca, valor] : trocas) s.replace(QLatin1String(marca), vb::Trim(valor), Qt::CaseSensitive);
  return s;
}

QString ExtensaoFicheiro(const QString& sFicheiro) {
  const qsizetype p = sFicheiro.lastIndexOf(QLatin1Char('.'));
  if (p < 0) return {};
  return sFicheiro.mid(p + 1);
}

QString NomeFicheiroValido(const QString& sTexto) {
  QString s = sTexto;
  for (QChar c : {QLatin1Char('&'), QLatin1Char('/'), QLatin1Char('*'), QLatin1Char('<'), QLatin1Char('>')})
    s.replace(c, QLatin1Char('_'));
  return s;
}

QString DigitoControloEAN(const QString& sCodigo) {
  int soma = 0;
  const qsizetype n = sCodigo.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = sCodigo[i];
    const int valor = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
    // Counted from the right: the last character weighs 3, the one before it 1, and so on.
    const bool pesoTres = (n - 1 - i) % 2 == 0;
    soma += valor * (pesoTres ? 3 : 1);
  }
  // The outer modulo turns 10 into 0: "1234567" sums 21+6+15+4+9+2+3 = 60, so its digit is 0.
  return QString::number((10 - soma % 10) % 10);
}

QString CodigoComDigitoEAN(const QString& sCodigo) { return sCodigo + DigitoControloEAN(sCodigo); }

} // namespace QX2004RotinasBase
