#pragma once
// The window tags of a grid listing's SQL, read once when the grid run window loads: which items its
// button bar offers and with which captions, a date period on one column of the result grid, the
// columns to hide, the columns handed to the rules after an edit, whether the columns dialog shows
// the grid's SQL, and whether the grid shows its row headers.
//
// "<#SQLOFF#>" and "<#ROW#>" count wherever they stand. The others are "<#NAME#>body<#/NAME#>":
// the first of each marker counts and, unless said otherwise, a tag counts only with both. A body
// is trimmed and cut into fields at each ";" (a ";" at its end adds none), each field trimmed except
// the first of EMAIL, LIS and DAT, which keeps the blanks before its ";" (it is a caption).
//
//   EMAIL  caption;…                 item EMAIL of ACCOES takes the caption; absent: removed
//   TXT    the e-mail text           no effect
//   LIS    caption;listing;…         item IMPVER of ACCOES takes the caption; absent: removed
//   DAT    caption;column;-days;+days  item DATA of GRELHA takes the caption and the period is on,
//                                    from the working date less -days to it plus +days; absent:
//                                    item DATA removed, no period
//   IMP    the caption, untrimmed    the opening marker alone keeps item PREVER of ACCOES (with its
//                                    design caption); absent: removed
//   DOC    as IMP                    the same for item DOCUMENTO
//   OFF    column;column;…           the columns the grid hides (empty fields kept)
//   RUL    n;id column;text column   the columns whose values the rules receive
//
// Group ACCOES stays, as the open group, when LIS, IMP or DOC counted; otherwise it is removed with
// whatever items it still holds.
#include <QDate>
#include <QString>
#include <QStringList>

namespace qx::desktop {
class ButtonBar;
}

class EtiquetasJanela {
public:
  bool SqlOFF = false;
  bool Linhas = false;  // "<#ROW#>": the result grid shows its row headers
  bool FiltroData = false;
  QString CampoData = QStringLiteral("Data_limite");
  qint32 DiasAntes = 0;
  qint32 DiasDepois = 0;
  QDate DataInicio, DataFim;  // set only for a complete DAT tag
  QStringList ColunasOFF;     // appended to by every reading
  QString RegraCampoId, RegraCampoTexto;

  short NumColunasOFF() const { return short(ColunasOFF.size()); }

  // Reads the tags of `sql` into the values above and sets up the bar's items and groups. The period
  // counts from `hoje`, `periodoDias` after it when the tag gives no number. A closing marker before
  // its opening one raises Invalid procedure call (5) naming both, and ends the reading there.
  void Ler(const QString& sql, qx::desktop::ButtonBar& barra, const QDate& hoje, qint32 periodoDias);

  // The grid run window's button bar as designed, the tags not yet read: group GRELHA "Lista " with
  // DATA, GRUPO, ABRIR, FECHAR, VISUALIZAR and IMPRIMIR, group ACCOES "Operações" with PREVER,
  // DOCUMENTO, IMPVER and EMAIL; the isolated window's bar: its one group GRELHA "Operações" with
  // GRUPO to IMPRIMIR. The large pictures are the icon theme's until the main window's replace them.
  static void DesenharBarra(qx::desktop::ButtonBar& barra, bool isolada = false);

  // The fields of a body as a tag reads them; with `legenda` the first keeps its trailing blanks.
  static QStringList Campos(const QString& corpo, bool legenda);
};
