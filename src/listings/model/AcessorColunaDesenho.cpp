/*
 * Keeps a design object's position and size as fixed-width text inside one grid column. The
 * accessor is first bound to a column and a style by number; reads and writes then go through
 * coluna() and estilo(), which raise an error while nothing is bound. The ListaTextoFixo functions
 * work by character position, so a field written with another width would shift those after it.
 */
#include "listings/model/AcessorColunaDesenho.h"

#include <cmath>

#include "listings/model/ErrosModelo.h"
#include "platform/grid/GridLayout.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

using qx::vb::Mid;

namespace ListaTextoFixo {

QString Ajustar(const QString& texto, int largura) { return qx::vb::Left(texto + qx::vb::Space(largura), largura); }

// Overwrites as many characters as campo has: "ABCDE" with inicio 2 and "xy" gives "AxyDE".
QString Substituir(const QString& texto, int inicio, const QString& campo) {
  return qx::vb::Left(texto, inicio - 1) + campo + Mid(texto, inicio + campo.size());
}

double Numero(const QString& campo) { return qx::vb::Val(campo); }

// The width sets the upper limit: with largura 2, 7 gives "07" and 100 is refused.
QString Digitos(const QString& propriedade, int valor, int largura) {
  const int limite = int(std::pow(10, largura)) - 1;
  if (valor < 0 || valor > limite)
    ErrosModelo::ValorInvalido(propriedade, QString::number(valor), QStringLiteral("0 a %1").arg(limite));
  return QStringLiteral("%1").arg(valor, largura, 10, QLatin1Char('0'));
}

namespace {
const char* const nomesDimensoes[] = {"Topo", "Esquerda", "Largura", "Altura"};
}

QString EscreverDimensao(const QString& texto, int campo, float valor) {
  // The whole number in the form "###": nothing for 0, a minus sign before a negative value. A small
  // negative value rounds to 0 too, and is written as nothing, not as a sign alone.
  QString numero = qx::vb::Format(double(valor), QStringLiteral("###"));
  if (numero == QLatin1String("-")) numero.clear();
  // The minus sign counts towards the 20 characters. Infinity and NaN are refused here too.
  if (numero.size() > 20 || !std::isfinite(valor)) {
    const QString nome = campo >= 1 && campo <= 4 ? QString::fromLatin1(nomesDimensoes[campo - 1])
                                                  : QStringLiteral("dimensão %1").arg(campo);
    ErrosModelo::ValorInvalido(nome, QString::number(double(valor), 'g', 10), QStringLiteral("até 20 algarismos"));
  }
  // Padding first lets an empty or short text take any of the four fields. For campo 2, inicio is
  // 21: 20 characters are kept, 1500 goes in as 16 blanks and "1500", and Mid takes 40 from
  // position 41, which makes 80. For campo 4 Mid takes none.
  const QString preenchido = Ajustar(texto, 85);
  const int inicio = (campo - 1) * 20 + 1;
  const QString valorCampo = qx::vb::Right(qx::vb::Space(20) + numero, 20);
  return qx::vb::Left(preenchido, inicio - 1) + valorCampo + Mid(preenchido, inicio + 20, 61 - inicio);
}

std::array<float, 4> LerDimensoes(const QString& texto) {
  const QString t = Ajustar(texto, 80);
  std::array<float, 4> r{};
  // The fields start at 1, 21, 41 and 61; a blank one reads as 0, matching how 0 is written.
  for (int i = 0; i < 4; ++i) r[i] = float(Numero(Mid(t, i * 20 + 1, 20)));
  return r;
}

} // namespace ListaTextoFixo

AcessorColunaDesenho::AcessorColunaDesenho() = default;
AcessorColunaDesenho::~AcessorColunaDesenho() = default;

bool AcessorColunaDesenho::AddColumn(short Index) {
  try {
    if (!m_grelha) ErrosModelo::FaltaObjecto();
    const QString chave = QStringLiteral("E%1").arg(Index);
    m_grelha->Columns().Add(chave, 0, 1, chave);
    m_coluna = m_grelha->Columns().Ref(chave);
    const QString estilo = QStringLiteral("F%1").arg(Index);
    m_grelha->FormatStyles().Add(estilo);
    m_estilo = m_grelha->FormatStyles().Ref(estilo);
    return true;
  } catch (...) {
    return false;
  }
}

bool AcessorColunaDesenho::SetColumn(short Index) {
  try {
    if (!m_grelha) ErrosModelo::FaltaObjecto();
    m_coluna = m_grelha->Columns().Ref(QStringLiteral("E%1").arg(Index));
    m_estilo = m_grelha->FormatStyles().Ref(QStringLiteral("F%1").arg(Index));
    return true;
  } catch (...) {
    return false;
  }
}

qx::grid::GridColumn& AcessorColunaDesenho::coluna() const {
  if (!m_coluna) ErrosModelo::FaltaObjecto();
  return *m_coluna;
}

qx::grid::GridFormatStyle& AcessorColunaDesenho::estilo() const {
  if (!m_estilo) ErrosModelo::FaltaObjecto();
  return *m_estilo;
}

void AcessorColunaDesenho::WriteDimensoesCampo(short iProp, float vProp) {
  qx::grid::GridColumn& c = coluna();
  c.setGroupPrefix(ListaTextoFixo::EscreverDimensao(c.GroupPrefix(), iProp, vProp));
}

// Fills the cache from the stored text. WriteDimensoesCampo leaves the cache alone, so this must
// run again after a write.
void AcessorColunaDesenho::lerDimensoes() const { m_dimensoes = ListaTextoFixo::LerDimensoes(coluna().GroupPrefix()); }

QString AcessorColunaDesenho::textoFlags(int largura) const { return ListaTextoFixo::Ajustar(coluna().ListText(), largura); }
