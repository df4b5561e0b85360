#pragma once
#include <QDialog>
#include <QString>
#include <memory>

#include "gridviews/cls2004ViewGrelha.h"
#include "platform/db/Connection.h"
#include "platform/desktop/DataCombo.h"
#include "platform/grid/GridControl.h"

class Cls07Email;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QToolBar;
class QXDtCombo;
namespace qx::db { class Recordset; }

// "Lista de Endereços": fills the To, Cc and Bcc lists of an e-mail message from the mail lists of
// the current database (table ListaMail: a name and a stored SELECT of the list's people with their
// e-mail addresses). The user loads a list into the grid, works it with the grid tools, and sends the
// address of the current row, or of every row, to one of three target lists, each holding an address
// once whatever its letter case. "Confirmar" copies the target lists into the message.
//
// The caller sets EmailAdress, shows the window modally over the main window, reads the message's
// ok (True after "Confirmar", False after "Abandonar", unchanged after "SAIR" or the close box) and
// deletes the window.
class frm07EMailAdress : public QDialog {
  Q_OBJECT
public:
  explicit frm07EMailAdress(QWidget* owner = nullptr);
  ~frm07EMailAdress() override;

  Cls07Email* EmailAdress = nullptr;

  // The window id of the mail lists' saved views, and the owner code they are kept under.
  static constexpr qint32 IdJanela = 30010;
  static inline const QString UtilizadorVistas = QStringLiteral("EMAIL");
  // The query of a list that has none.
  static inline const QString ConsultaVazia = QStringLiteral("SELECT '' AS TITULO, '' AS EMAIL, '' AS NOTAS");

  // The toolbar's command of a key, as a click on its button.
  void TBar_ButtonClick(const QString& chave);
  QAction* BotaoBarra(const QString& chave) const;
  // "Confirmar" (0) and "Abandonar" (1).
  void Botao_Click(int index);
  // Loads the chosen list into the grid.
  void Command1_Click();
  // Sends the address of the current row (or of every row) to target list i.
  void btEnviar_Click(int i);
  // The current target list (0 To, 1 Cc, 2 Bcc).
  int Destino() const { return m_destino; }

  QToolBar* TBar;
  QXDtCombo* Listas;
  QPushButton* Command1;
  QFrame* frBase;
  QCheckBox* ChkTodos;
  qx::grid::GridControl* GridDados;
  QPushButton* btEnviar[3];
  QListWidget* ListaEnviar[3];
  QFrame* lblLista[3];  // the highlight around the current target list and its button
  QPushButton* Botao[2];
  qx::desktop::DataCombo* cbViews;

protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Form_Load();
  void Form_Activate();
  void Listas_GotFocus();
  void ListaEnviar_GotFocus(int i);
  void ActivarEnderecos(bool b);
  void CarregarListaSeleccionada();
  bool CarregarListaEnderecos(bool activar);
  void MoverRegisto(int movimento);
  void AdicionarSeleccao(int destino);
  void AdicionarEndereco(int destino);
  void AdicionarSemRepetir(const QString& endereco, int destino);
  void LibertarLista();
  void cbViews_Change();

  qx::db::Connection m_ligacao;
  QString m_strLigacao;  // the connection string the window's lists and views come from
  std::unique_ptr<qx::db::Recordset> m_lista;
  cls2004ViewGrelha m_vista;
  int m_destino = 0;
  bool m_carregada = false;
  bool m_activada = false;
  bool m_aCarregar = false;  // a list is being loaded: the views combo's change is its own doing
};
