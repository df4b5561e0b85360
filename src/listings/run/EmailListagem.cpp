/*
 * Cuts the e-mail and message tags out of a listing's SQL and fills the placeholders of the texts
 * they give by plain text replacement. The two readers fill a TextosEmail held by the caller, and
 * the three substitution passes then rewrite its strings in place, so they work only on what has
 * been read before. The order of the passes matters, as a value put in by one may hold a marker
 * that a later one replaces.
 */
#include "listings/run/EmailListagem.h"

#include "common/Principal.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using namespace qx::vb;

namespace {

// The trimmed body between the first opening and the first closing marker; false when either is
// missing. A closing marker before the opening one is an error.
bool Corpo(const QString& sql, const QString& abre, const QString& fecha, QString& corpo) {
  const qint64 inicio = InStr(sql, abre);
  const qint64 fim = InStr(sql, fecha);
  if (inicio == 0 || fim == 0) return false;
  // InStr counts from 1 and gives 0 for a missing marker. For "<#EMAIL#>a<#/EMAIL#>" the positions
  // are 1 and 11 and the opening marker has 9 characters, so the length is 11 - 1 - 9 = 1 and the
  // body starts at 10.
  const qint64 comprimento = fim - inicio - abre.size();
  if (comprimento < 0) Raise(ErrInvalidCall, QStringLiteral("A marca %1 está antes de %2.").arg(fecha, abre));
  corpo = Trim(Mid(sql, inicio + abre.size(), comprimento));
  return true;
}

void Substituir(QString& texto, const QString& marca, const QString& valor) {
  // Qt's replace with an empty search text would insert the value around every character.
  if (!marca.isEmpty()) texto.replace(marca, valor);
}

} // namespace

namespace EmailListagem {

bool LerEtiquetaEmail(const QString& sql, TextosEmail& t) {
  QString corpo;
  if (!Corpo(sql, QStringLiteral("<#EMAIL#>"), QStringLiteral("<#/EMAIL#>"), corpo)) return false;
  int n = 0;
  while (!corpo.isEmpty()) {
    const qsizetype barra = corpo.indexOf(QLatin1Char('|'));
    const QString campo = Trim(barra < 0 ? corpo : corpo.left(barra));
    // A bar at the end leaves nothing to read and adds no field, while "a||b" gives an empty Cc
    // and b as the Bcc.
    corpo = barra < 0 ? QString() : corpo.mid(barra + 1);
    switch (++n) {
      case 1: t.EnvioPara = campo; break;
      case 2: t.EnvioCc = campo; break;
      case 3: t.EnvioBcc = campo; break;
      case 4: t.EnvioAssunto = campo; break;
      case 5: t.EnvioAnexo = campo; break;
      // From the sixth field on, the names are added to the list, which is not cleared first.
      default: t.EnvioCampos.append(campo); break;
    }
  }
  return true;
}

bool LerEtiquetaMensagem(const QString& sql, TextosEmail& t) {
  QString corpo;
  if (!Corpo(sql, QStringLiteral("<#MSG#>"), QStringLiteral("<#/MSG#>"), corpo)) return false;
  t.EnvioMensagem = corpo;
  return true;
}

void AplicarEtiquetas(TextosEmail& t, const QList<ValorEtiqueta>& valores) {
  for (const ValorEtiqueta& v : valores) {
    // A blank label would otherwise turn every "{}" in the texts into its value.
    if (Trim(v.Etiqueta).isEmpty()) continue;
    const QString marca = QLatin1Char('{') + Trim(v.Etiqueta) + QLatin1Char('}');
    const QString valor = Trim(v.Valor);
    for (QString* texto : {&t.EnvioAssunto, &t.EnvioMensagem, &t.EnvioPara, &t.EnvioBcc, &t.EnvioCc, &t.EnvioAnexo})
      Substituir(*texto, marca, valor);
  }
}

void AplicarUtilizador(TextosEmail& t, bool saft) {
  const QString nome = Principal::UtilizadorActual.nome();
  Substituir(t.EnvioAssunto, QStringLiteral("![USER]"), nome);
  Substituir(t.EnvioMensagem, QStringLiteral("![USER]"), nome);
  QList<QPair<QString, QString>> marcas{{QStringLiteral("![EMAIL]"), Principal::UtilizadorActual.Email()}};
  // Without saft both markers stay in the addresses as written.
  if (saft) {
    marcas.append({QStringLiteral("![TO_SAFT]"), Principal::Configuracao.SaftEmailTO()});
    marcas.append({QStringLiteral("![CC_SAFT]"), Principal::Configuracao.SaftEmailCC()});
  }
  for (const auto& [marca, valor] : marcas)
    for (QString* texto : {&t.EnvioPara, &t.EnvioCc, &t.EnvioBcc}) Substituir(*texto, marca, valor);
}

void Personalizar(TextosEmail& t, const std::function<QString(const QString&)>& valor) {
  for (const QString& coluna : t.EnvioCampos) {
    const QString marca = QLatin1Char('$') + coluna + QLatin1Char('$');
    // With no function given, the markers are replaced by nothing.
    const QString v = valor ? valor(coluna) : QString();
    for (QString* texto : {&t.EnvioAssunto, &t.EnvioPara, &t.EnvioBcc, &t.EnvioCc, &t.EnvioMensagem})
      Substituir(*texto, marca, v);
  }
}

QString NomeAnexo(const QString& envioAnexo) {
  QString nome = Trim(envioAnexo);
  nome.replace(QLatin1Char('/'), QLatin1Char('_'));
  nome.replace(QLatin1Char('\\'), QLatin1Char('_'));
  nome.remove(QChar(0));
  // Starting from true makes an empty name count as dots alone. ".." gives "Documento" too, but
  // "../x" has become ".._x" and is kept.
  bool soPontos = true;
  for (QChar c : nome)
    if (c != QLatin1Char('.') && c != QLatin1Char(' ')) soPontos = false;
  return soPontos ? QStringLiteral("Documento") : nome;
}

} // namespace EmailListagem
