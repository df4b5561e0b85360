#pragma once
#include <QString>

class QWidget;

// The open and save dialogs as the system calls them. A filter is one text of alternating
// descriptions and patterns separated by "|" ("DADOS SQL(*.MDF)|*.mdf|Todos os Ficheiros(*.*)|*.*");
// every "|" and every ":" separates, so a description cannot hold a colon.
namespace QX2004CommonDlg {

// The dialog flags of the window system that the routines set or the callers pass.
enum : long {
  OFN_READONLY = 0x1,
  OFN_OVERWRITEPROMPT = 0x2,
  OFN_HIDEREADONLY = 0x4,
  OFN_ENABLEHOOK = 0x20,
  OFN_ENABLETEMPLATE = 0x40,
  OFN_ALLOWMULTISELECT = 0x200,
  OFN_FILEMUSTEXIST = 0x1000,
  OFN_EXPLORER = 0x80000,
  OFN_LONGNAMES = 0x200000,
};

// The filter text as the window system's list: "|" and ":" become NUL, two NULs at the end.
QString ListaFiltro(const QString& filtro);

// The n-th entry of a filter list (description, a NUL, pattern); "" when there is none.
QString ItemFiltroDlg(const QString& lista, long n);

// The open dialog. On a choice: the full path, the name without folder, the flags, the filter index
// in use and that filter entry, whether the read-only box was ticked; True. On cancel: name, title and
// filter "", flags 0, index -1; False. owner nullptr: none.
bool DlgAbrirFicheiro(QString& ficheiro, QString& tituloFicheiro, bool deveExistir, bool multiSeleccao,
                      bool& soLeitura, bool esconderSoLeitura, QString& filtro, long& indiceFiltro,
                      const QString& pastaInicial, const QString& titulo, const QString& extensao, QWidget* dono,
                      long& flags);

// The save dialog; as the open dialog, but a cancel leaves the index 0.
bool DlgGravarFicheiro(QString& ficheiro, QString& tituloFicheiro, bool avisoSobrescrever, QString& filtro,
                       long& indiceFiltro, const QString& pastaInicial, const QString& titulo, const QString& extensao,
                       QWidget* dono, long& flags);

// The listings table of the running application, plain or in a database ("[Dados2020]..Listagens").
QString NomeTabelaListagens(const QString& baseDados = {});

} // namespace QX2004CommonDlg
