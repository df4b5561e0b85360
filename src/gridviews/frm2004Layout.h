#pragma once
// " Gestão de Vistas": saves the live grid's layout as a new view ("&Nova"), overwrites the selected
// view ("&Actualizar") or deletes it ("&Eliminar"), in table Layout through a connection of its own,
// then reloads the host's views combo, whose Change makes the host load the view. Only the owner in
// LocalUser (the current user, or "EMAIL") changes or deletes a view; a system view ('KWRV') is
// written only under the code 'KWRV' itself.
//
// The host sets myIdForm (before Uso: it resets Uso), Uso, myGrelha, myObj and, for a fixed name,
// NomeVista, bFixa and LocalUser; shows the dialog modally; then destroys it.

#include <QDialog>
#include <QPointer>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qx::db {
class Connection;
}
namespace qx::desktop {
class DataCombo;
}
namespace qx::grid {
class GridControl;
}

class frm2004Layout : public QDialog {
  Q_OBJECT

public:
  explicit frm2004Layout(QWidget* parent = nullptr);
  ~frm2004Layout() override;

  // Shows "Passar a Vista do Sistema" (unticked) when True; no host sets it.
  bool VistaSYS() const;
  void setVistaSYS(bool mostrar);
  qint32 myIdForm() const { return m_idForm; }
  void setmyIdForm(qint32 id) {
    m_idForm = id;
    m_uso = 0;
  }
  short Uso() const { return m_uso; }
  void setUso(short uso) { m_uso = uso; }

  QPointer<qx::grid::GridControl> myGrelha;
  QPointer<qx::desktop::DataCombo> myObj;
  bool bFixa = false;
  QString NomeVista;
  // The owner of the views written and deleted; blank: the current user.
  QString LocalUser;
  // Its property "BaseDados" qualifies the table name; no host sets it.
  QPointer<QObject> Dono;
  // The connection string of the listings' database (StrLigacaoBD) instead of the current one.
  bool AppStatus = false;

  // The controls.
  QLineEdit* txtNome = nullptr;
  QCheckBox* chkPrincipal = nullptr;
  QCheckBox* chkSistema = nullptr;
  QPushButton* btActualizar = nullptr;
  QPushButton* btEliminar = nullptr;
  QPushButton* btNova = nullptr;
  QPushButton* btCancelar = nullptr;

  // The id of the current view (the combo's bound value at load, the new row's after "&Nova").
  qint32 IdActual() const { return m_idActual; }

  // Every way out (the buttons, Cancelar, Esc, the close box) releases the connection.
  void done(int r) override;

protected:
  void showEvent(QShowEvent* e) override;

private:
  void Carregar();
  bool GravarVista(bool bNova);
  void CarregarVistas();
  bool ValoresAceites();
  void Actualizar();
  void Eliminar();
  void Nova();
  void Terminar();
  QString Tabela() const;

  qint32 m_idForm = 0;
  short m_uso = 0;
  qint32 m_idActual = 0;
  bool m_carregado = false;
  std::unique_ptr<qx::db::Connection> m_cn;
};
