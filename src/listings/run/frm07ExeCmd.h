#pragma once
// " Execução de comandos externos": runs an external-command listing. It loads the listing from its
// design, gives the command line the run's values in place of its placeholders, starts the program
// without waiting for it and closes itself; when it cannot, it stays at the top right corner of the
// screen with the reason and its "Fechar" button.
#include <QDialog>
#include <QString>
#include <memory>

#include "listings/model/cls2004ListaProp.h"
#include "platform/grid/GridLayout.h"

class QLabel;
class QPushButton;
class QTimer;
class Cls2004ListaParSql;
namespace qx::db {
class Connection;
}

class frm07ExeCmd : public QDialog {
  Q_OBJECT
public:
  explicit frm07ExeCmd(QWidget* parent = nullptr);
  ~frm07ExeCmd() override;

  // Set by the opener before the window is shown.
  std::shared_ptr<qx::db::Connection> AdoCn;  // none: the window opens its own (the command never uses it)
  QString Layout;                                  // the listing's design string
  std::shared_ptr<Cls2004ListaParSql> Parametros;  // the run's parameters
  qint32 Numero = 0;

  // Loads the listing (a failure is thrown to the opener, and the window is not shown), places the
  // window and shows it; the run follows 50 ms later.
  void Mostrar();
  void Form_Load();
  // The run: the program started, the window closed; or the reason shown in Msg.
  void Executar();
  bool Aceite() const { return m_aceite; }

  QLabel* lblTitulo;
  QLabel* Msg;
  QPushButton* CancelButton;
  QTimer* Timer1;
  qx::grid::GridLayout GridEX1;

protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Form_Unload();
  void Posicionar();

  cls2004ListaProp m_lista;
  bool m_ligacaoPropria = false, m_aceite = false, m_descarregada = false;
};
