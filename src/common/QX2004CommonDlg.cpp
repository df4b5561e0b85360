/*
 * Opens the file dialogs for opening and saving behind functions that take and return their values
 * through reference parameters and OFN_ flag bits. Each function merges its bool parameters into
 * the flags, builds a FileRequest from them, and lets run add the common fields and show it
 * through Dialogos(). On acceptance fillResult writes the choice back; on cancel the outputs are
 * reset and false is returned.
 */
#include "common/QX2004CommonDlg.h"

#include <QFileInfo>

#include "common/QX2004DialogHost.h"

namespace QX2004CommonDlg {

namespace {

const QChar kNul(u'\0');

// The (description, pattern) pairs of a filter list, as the window system reads them.
QList<QPair<QString, QString>> entries(const QString& lista) {
  // "Texto|*.txt" arrives as "Texto", "*.txt" and two empty parts, so the loop yields one pair and
  // stops at the first empty description.
  QList<QPair<QString, QString>> out;
  const QStringList parts = lista.split(kNul);
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts.at(i).isEmpty()) break;  // the double NUL ends the list
    out.append({parts.at(i), parts.at(i + 1)});
  }
  return out;
}

qx::desktop::FileResult run(qx::desktop::FileRequest& r, const QString& ficheiro, const QString& filtro,
                            long indiceFiltro, const QString& pasta, const QString& titulo, const QString& extensao,
                            QWidget* dono) {
  r.fileName = ficheiro;
  r.filters = entries(ListaFiltro(filtro));
  r.filterIndex = int(indiceFiltro);
  r.initialFolder = pasta;
  r.title = titulo;
  r.defaultExtension = extensao;
  r.owner = dono;
  return QX2004RotinasBase::Dialogos().file(r);
}

void fillResult(const qx::desktop::FileResult& res, const QString& lista, QString& ficheiro, QString& tituloFicheiro,
                QString& filtro, long& indiceFiltro, long& flags, long flagsUsed) {
  ficheiro = res.path;
  // QFileInfo treats a backslash as a separator only on Windows, so the path is converted first:
  // "C:\Dados\a.txt" gives "a.txt".
  tituloFicheiro = QFileInfo(QString(res.path).replace('\\', '/')).fileName();
  indiceFiltro = res.filterIndex;
  // The caller's filter list is replaced by the chosen pair alone, so it must be set again before
  // the full list can be offered once more.
  filtro = ItemFiltroDlg(lista, indiceFiltro);
  flags = flagsUsed;
}

} // namespace

QString ListaFiltro(const QString& filtro) {
  QString lista = filtro;
  lista.replace('|', kNul);
  // A colon separates entries just as a bar does, so neither can appear inside a description or
  // pattern.
  lista.replace(':', kNul);
  return lista + kNul + kNul;
}

// Counts pairs from 1 and returns the description and pattern with the NUL still between them. For
// two pairs, n = 2 gives the second, while 0, a negative number or 3 gives an empty string.
QString ItemFiltroDlg(const QString& lista, long n) {
  qsizetype start = 0;
  while (n > 0) {
    const qsizetype first = lista.indexOf(kNul, start);
    if (first < 0) return {};
    const qsizetype second = lista.indexOf(kNul, first + 1);
    if (second < 0) return {};
    if (n == 1) return lista.mid(start, second - start);
    start = second + 1;
    --n;
  }
  return {};
}

bool DlgAbrirFicheiro(QString& ficheiro, QString& tituloFicheiro, bool deveExistir, bool multiSeleccao,
                      bool& soLeitura, bool esconderSoLeitura, QString& filtro, long& indiceFiltro,
                      const QString& pastaInicial, const QString& titulo, const QString& extensao, QWidget* dono,
                      long& flags) {
  // The bool parameters only add bits, so an option already set in flags stays on even when its
  // parameter is false.
  long used = flags & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
  if (deveExistir) used |= OFN_FILEMUSTEXIST;
  if (multiSeleccao) used |= OFN_ALLOWMULTISELECT;
  if (soLeitura) used |= OFN_READONLY;
  if (esconderSoLeitura) used |= OFN_HIDEREADONLY;

  qx::desktop::FileRequest r;
  r.kind = qx::desktop::FileRequest::Open;
  r.mustExist = used & OFN_FILEMUSTEXIST;
  r.multiSelect = used & OFN_ALLOWMULTISELECT;
  r.readOnly = used & OFN_READONLY;
  r.hideReadOnly = used & OFN_HIDEREADONLY;
  const QString lista = ListaFiltro(filtro);
  const auto res = run(r, ficheiro, filtro, indiceFiltro, pastaInicial, titulo, extensao, dono);
  if (!res.accepted) {
    // Cancelling also wipes the file name passed in, so a caller that needs it must keep a copy.
    // The filter index becomes -1 here but 0 in DlgGravarFicheiro.
    ficheiro.clear();
    tituloFicheiro.clear();
    filtro.clear();
    flags = 0;
    indiceFiltro = -1;
    return false;
  }
  soLeitura = res.readOnly;
  // The returned flag follows the user's final choice, not the value requested at the start.
  used = res.readOnly ? (used | OFN_READONLY) : (used & ~OFN_READONLY);
  fillResult(res, lista, ficheiro, tituloFicheiro, filtro, indiceFiltro, flags, used);
  return true;
}

bool DlgGravarFicheiro(QString& ficheiro, QString& tituloFicheiro, bool avisoSobrescrever, QString& filtro,
                       long& indiceFiltro, const QString& pastaInicial, const QString& titulo, const QString& extensao,
                       QWidget* dono, long& flags) {
  long used = (flags & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE)) | OFN_HIDEREADONLY;
  if (avisoSobrescrever) used |= OFN_OVERWRITEPROMPT;

  qx::desktop::FileRequest r;
  r.kind = qx::desktop::FileRequest::Save;
  r.overwritePrompt = used & OFN_OVERWRITEPROMPT;
  r.hideReadOnly = true;
  const QString lista = ListaFiltro(filtro);
  const auto res = run(r, ficheiro, filtro, indiceFiltro, pastaInicial, titulo, extensao, dono);
  if (!res.accepted) {
    ficheiro.clear();
    tituloFicheiro.clear();
    filtro.clear();
    flags = 0;
    indiceFiltro = 0;
    return false;
  }
  fillResult(res, lista, ficheiro, tituloFicheiro, filtro, indiceFiltro, flags, used);
  return true;
}

} // namespace QX2004CommonDlg
