/*
 * Builds the grid window's button bar with its full set of items, then trims and captions it by
 * the tags found in the listing's SQL. Procurar finds a tag's markers and body, Campos cuts the
 * body into fields, and Ler stores the values and changes the bar. Ler takes items away and never
 * puts one back, so it needs a bar freshly drawn by DesenharBarra. A misplaced closing marker
 * raises an error halfway, leaving the tags before it applied and those after it unread.
 */
#include "listings/run/EtiquetasJanela.h"

#include "platform/desktop/ButtonBar.h"
#include "platform/desktop/ImageList.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

using namespace qx::vb;

namespace {

const QString kGrelha = QStringLiteral("GRELHA");
const QString kAccoes = QStringLiteral("ACCOES");

// A tag's markers: whether each is there, and the body between them (as written).
struct Etiqueta {
  bool abre = false, fecha = false;
  QString corpo;
  bool completa() const { return abre && fecha; }
};

Etiqueta Procurar(const QString& sql, const QString& nome) {
  const QString abre = QStringLiteral("<#") + nome + QStringLiteral("#>");
  const QString fecha = QStringLiteral("<#/") + nome + QStringLiteral("#>");
  Etiqueta e;
  const qsizetype inicio = sql.indexOf(abre);
  const qsizetype fim = sql.indexOf(fecha);
  e.abre = inicio >= 0;
  e.fecha = fim >= 0;
  if (e.completa()) {
    // The body must start after the whole opening marker. In "<#DAT#>x<#/DAT#>" the markers stand
    // at 0 and 8 and the opening one has 7 characters, so the body is the 1 character at 7.
    if (fim < inicio + abre.size())
      Raise(ErrInvalidCall, QStringLiteral("A marca %1 está antes de %2.").arg(fecha, abre));
    e.corpo = sql.mid(inicio + abre.size(), fim - inicio - abre.size());
  }
  return e;
}

qint32 Numero(const QString& campo) { return CLng(Val(campo)); }

// Field 1 of a complete tag as an item's caption; an empty body keeps the design caption.
void Legenda(qx::desktop::ButtonBar& barra, const QString& grupo, const QString& item, const QStringList& campos) {
  if (!campos.isEmpty()) barra.SetItemCaption(grupo, item, campos.first());
}

} // namespace

void EtiquetasJanela::DesenharBarra(qx::desktop::ButtonBar& barra, bool isolada) {
  using qx::desktop::StandardIcon;
  using qx::desktop::ThemeIcon;
  barra.AddGroup(kGrelha, isolada ? QStringLiteral("Operações") : QStringLiteral("Lista "),
                 QStringLiteral("Configurar Colunas"));
  if (!isolada) barra.AddItem(kGrelha, QStringLiteral("DATA"), QStringLiteral("Período Consulta"));
  barra.AddItem(kGrelha, QStringLiteral("GRUPO"), QStringLiteral("Criar Grupos"));
  barra.AddItem(kGrelha, QStringLiteral("ABRIR"), QStringLiteral("Abrir Grupos"));
  barra.AddItem(kGrelha, QStringLiteral("FECHAR"), QStringLiteral("Fechar Grupos"));
  barra.AddItem(kGrelha, QStringLiteral("VISUALIZAR"), QStringLiteral("Pré-Visualizar Listagem"));
  barra.AddItem(kGrelha, QStringLiteral("IMPRIMIR"), QStringLiteral("Imprimir Listagem"),
                QStringLiteral("Impirmir Listagem"));
  if (!isolada) {
    barra.AddGroup(kAccoes, QStringLiteral("Operações"));
    barra.AddItem(kAccoes, QStringLiteral("PREVER"), QStringLiteral("Visualizar Documento"));
    barra.AddItem(kAccoes, QStringLiteral("DOCUMENTO"), QStringLiteral("Alterar Dados Documento"), {},
                  QStringLiteral("ALTERAR"));
    barra.AddItem(kAccoes, QStringLiteral("IMPVER"), QStringLiteral("New Button"), {}, QStringLiteral("VERCFG"));
    barra.AddItem(kAccoes, QStringLiteral("EMAIL"), QStringLiteral("New Button"));
  }
  qx::desktop::ImageList& icones = barra.LargeIcons();
  // The pictures go by picture key, not by item: DOCUMENTO and IMPVER were added with the keys
  // ALTERAR and VERCFG, so those are the names registered here.
  for (const char* chave : {"DATA", "GRUPO", "ABRIR", "FECHAR", "IMPRIMIR", "PREVER", "VERCFG", "EMAIL"})
    icones.Add(QString::fromLatin1(chave), StandardIcon(QString::fromLatin1(chave)));
  icones.Add(QStringLiteral("VISUALIZAR"), ThemeIcon(QStringLiteral("document-print-preview")));
  icones.Add(QStringLiteral("ALTERAR"), ThemeIcon(QStringLiteral("accessories-text-editor")));
}

QStringList EtiquetasJanela::Campos(const QString& corpo, bool legenda) {
  QStringList campos;
  QString resto = Trim(corpo);
  while (!resto.isEmpty()) {
    const qsizetype p = resto.indexOf(QLatin1Char(';'));
    const QString campo = p < 0 ? resto : resto.left(p);
    resto = p < 0 ? QString() : resto.mid(p + 1);
    // With legenda, "Cap ;Col; 5;" gives "Cap ", "Col" and "5". The body was trimmed as a whole
    // before, so blanks ahead of the caption are lost even then.
    campos << (legenda && campos.isEmpty() ? campo : Trim(campo));
  }
  return campos;
}

void EtiquetasJanela::Ler(const QString& sql, qx::desktop::ButtonBar& barra, const QDate& hoje, qint32 periodoDias) {
  SqlOFF = sql.contains(QStringLiteral("<#SQLOFF#>"));
  Linhas = sql.contains(QStringLiteral("<#ROW#>"));

  const Etiqueta email = Procurar(sql, QStringLiteral("EMAIL"));
  if (email.completa()) Legenda(barra, kAccoes, QStringLiteral("EMAIL"), Campos(email.corpo, true));
  else barra.RemoveItem(kAccoes, QStringLiteral("EMAIL"));

  // Called only for its check of the marker order: the body is not used, but a closing marker
  // before the opening one ends the reading here.
  Procurar(sql, QStringLiteral("TXT"));

  const Etiqueta lis = Procurar(sql, QStringLiteral("LIS"));
  if (lis.completa()) Legenda(barra, kAccoes, QStringLiteral("IMPVER"), Campos(lis.corpo, true));
  else barra.RemoveItem(kAccoes, QStringLiteral("IMPVER"));

  // The defaults are set again at each reading, so that fields the tag leaves out fall back to
  // them. The two dates are not reset, so FiltroData has to be checked before they are used.
  DiasAntes = 0;
  DiasDepois = periodoDias;
  CampoData = QStringLiteral("Data_limite");
  FiltroData = false;
  const Etiqueta dat = Procurar(sql, QStringLiteral("DAT"));
  if (dat.completa()) {
    FiltroData = true;
    const QStringList campos = Campos(dat.corpo, true);
    Legenda(barra, kGrelha, QStringLiteral("DATA"), campos);
    // The field count tells a missing field from an empty one: a missing column keeps the default,
    // an empty one replaces it.
    if (campos.size() > 1) CampoData = campos.at(1);
    if (campos.size() > 2) DiasAntes = Numero(campos.at(2));
    if (campos.size() > 3) DiasDepois = Numero(campos.at(3));
    // With "Cap;Col;5;3" and a working date of 10 March, the period runs from 5 to 13 March. The
    // days are widened before the sign changes, so the negation cannot overflow.
    DataInicio = DateAdd(QStringLiteral("d"), -qint64(DiasAntes), hoje);
    DataFim = DateAdd(QStringLiteral("d"), DiasDepois, hoje);
  } else {
    barra.RemoveItem(kGrelha, QStringLiteral("DATA"));
  }

  // IMP and DOC: the opening marker keeps the item; with the closing one the untrimmed body is its caption.
  bool accoes = lis.completa();
  for (const auto& [nome, item] : {std::pair{QStringLiteral("IMP"), QStringLiteral("PREVER")},
                                   std::pair{QStringLiteral("DOC"), QStringLiteral("DOCUMENTO")}}) {
    const Etiqueta e = Procurar(sql, nome);
    if (!e.abre) {
      barra.RemoveItem(kAccoes, item);
      continue;
    }
    // The body is passed on even when empty, unlike the caption of LIS, where an empty body leaves
    // the design caption alone.
    if (e.fecha) barra.SetItemCaption(kAccoes, item, e.corpo);
    accoes = true;
  }
  // EMAIL has no say here: with that tag alone, the group goes and its item with it.
  if (accoes) barra.SetCurrentGroup(kAccoes);
  else barra.RemoveGroup(kAccoes);

  const Etiqueta off = Procurar(sql, QStringLiteral("OFF"));
  // Empty fields are kept, so "A;;B" adds three entries.
  if (off.completa()) ColunasOFF += Campos(off.corpo, false);

  const Etiqueta rul = Procurar(sql, QStringLiteral("RUL"));
  if (rul.completa()) {
    const QStringList campos = Campos(rul.corpo, false);
    if (!campos.isEmpty()) Numero(campos.at(0));
    // value() gives an empty string for a field that is not there, so "3;ID" sets the id column
    // and leaves the text column empty. Without a complete tag both keep what they held.
    RegraCampoId = campos.value(1);
    RegraCampoTexto = campos.value(2);
  }
}
