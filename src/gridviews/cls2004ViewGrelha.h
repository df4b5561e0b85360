#pragma once
// The grid-view controller: binds one grid of a host window to its saved views (rows of table
// Layout: per window id, usage and owner, with the system views of owner 'KWRV'), lists them in the
// window's views combo, loads the chosen one as the active layout (StringLayout), builds the WHERE
// fragment of the host's query from the layout's column conditions (SQLFiltro) and copies the active
// layout onto the live grid setting by setting (ConfiguraGrelha), without touching its data. It never
// writes the table; the views dialog (frm2004Layout) does.
//
// Calling order of a host: set IdForm first (it clears LocalUser), then Uso, grelha, Combo, AdoCn
// (and Dono, LocalUser, ConfImp where the host needs them); OpenLayoutForm at the first load; on the
// combo's Change, SetLayout with the combo's bound value, and when Activa a reload of the data:
// take the grid's layout string, join SQLFiltro to the query after " WHERE " or " AND ", run it,
// bind the grid, give the columns the host's defaults, then StringLayout = the layout taken (not on
// a first load) and ConfiguraGrelha.

#include <QPointer>
#include <QString>
#include <QVariant>

#include "platform/desktop/DataCombo.h"
#include "platform/grid/GridControl.h"

namespace qx::db {
class Connection;
}

class cls2004ViewGrelha {
public:
  cls2004ViewGrelha();

  // The owner window: its property "BaseDados", when not blank, names the database of the table.
  QObject* Dono() const { return m_dono; }
  void setDono(QObject* dono) { m_dono = dono; }
  short Uso() const { return m_uso; }
  void setUso(short uso) { m_uso = uso; }
  // ConfiguraGrelha also copies each column's default value (no host sets it).
  bool DefValue() const { return m_defValue; }
  void setDefValue(bool v) { m_defValue = v; }
  // Every load of a layout is followed by ConfiguraPagina.
  bool ConfImp() const { return m_confImp; }
  void setConfImp(bool v) { m_confImp = v; }
  // The owner whose views are listed besides the system views; blank: the current user.
  QString LocalUser() const { return m_localUser; }
  void setLocalUser(const QString& v) { m_localUser = v; }
  bool Activa() const { return m_activa; }
  void setActiva(bool v) { m_activa = v; }
  // "Filtro SQL a aplicar nesta grelha": each read builds the WHERE fragment of the active layout
  // anew (empty, or " ( … ) "); setting only stores a text, which the next read replaces.
  QString SQLFiltro();
  void setSQLFiltro(const QString& v) { m_sqlFiltro = v; }
  void setCombo(qx::desktop::DataCombo* combo) { m_combo = combo; }
  qx::desktop::DataCombo* Combo() const { return m_combo; }
  void setgrelha(qx::grid::GridControl* grelha) { m_grelha = grelha; }
  qx::grid::GridControl* grelha() const { return m_grelha; }
  // The host's own open connection; read through, never closed.
  void setAdoCn(qx::db::Connection* cn) { m_adoCn = cn; }
  qint32 IdForm() const { return m_idForm; }
  void setIdForm(qint32 id);
  qint32 IdLayout() const { return m_idLayout; }
  void setIdLayout(qint32 id) { m_idLayout = id; }
  QString StringLayout() const { return m_stringLayout; }
  // Stores the layout, runs ConfiguraPagina when ConfImp, and makes the controller active.
  void setStringLayout(const QString& layout);

  // Lists the window's views in the combo and loads the first; False (combo disabled, inactive)
  // when the window has none or on a failure.
  bool OpenLayoutForm();
  // Loads a view by its id; False at once while inactive; a missing row leaves the controller
  // inactive.
  bool SetLayout(const QVariant& idLayout);
  // Loads a view by its name and lists only the views of that name in the combo, disabled.
  bool ActivarVista(const QString& sCodVista, bool bEspecial);
  // Copies the active layout onto the live grid, column by column (matched by key) and setting by
  // setting; the grid's columns, data and rows stay. A layout the carrier refuses changes nothing.
  void ConfiguraGrelha();
  // The live grid's print page: the current printer's paper, the configuration's margins, the
  // company and application names and the issue date.
  void ConfiguraPagina();

  // The print page of a grid's printer properties, in twips: the current printer's paper, the
  // configuration's margins (800 more at top and bottom for the header and footer texts), the company
  // in header text 2, the application in footer text 2, "Emitido : " and the issue date in footer 1.
  static void PaginaImpressao(qx::grid::GridPrinterProperties& pp, const QDate& emissao);

  // The table of the views: "Layout", or "<database>..Layout" with the owner's BaseDados (a name the
  // server reads as one identifier, whatever it holds).
  static QString NomeTabelaLayout(const QObject* dono);

private:
  QString ConstruirFiltroSQL();

  QPointer<QObject> m_dono;
  short m_uso = 0;
  bool m_defValue = false;
  bool m_confImp = false;
  QString m_localUser;
  bool m_activa = false;
  QString m_sqlFiltro;
  QPointer<qx::desktop::DataCombo> m_combo;
  QPointer<qx::grid::GridControl> m_grelha;
  qx::db::Connection* m_adoCn = nullptr;
  qint32 m_idForm = 0;
  qint32 m_idLayout = 0;
  QString m_stringLayout;
};
