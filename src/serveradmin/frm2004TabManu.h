#pragma once
#include <QDialog>
#include <QString>
#include <memory>

class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qx::db { class Connection; }

// Maintenance of the tables of one database: drops the temporary tables the business applications
// leave behind, or defragments the indexes of chosen tables and then shrinks the database. The caller
// sets ConnectionSTR (the current connection string switched to the database), may set the time-outs,
// shows it modally and deletes it. Loading makes ConnectionSTR the program's current connection
// string, which keeps that value after the window closes.
class frm2004TabManu : public QDialog {
  Q_OBJECT
public:
  explicit frm2004TabManu(QWidget* owner = nullptr);
  ~frm2004TabManu() override;

  QString ConnectionSTR;
  // Seconds; a value below 60 (unset included) becomes 2500 on load.
  qint32 ConnectionTimeCmd = 0;
  qint32 ConnectionTimeConn = 0;

  // Load: current connection string, time-outs, caption, PrepararJanela. Runs once, when first shown.
  void Form_Load();
  void PrepararJanela();
  void MostrarOperacao();
  void ListarTabelasTemporarias();
  void ListarTabelasOptimizar();
  // The ticked tables, in list order; True when all went through.
  bool RemoverTabelas();
  bool OptimizarTabelas();
  // The click of "Executar".
  void Executar();
  QString NomeBD() const { return m_nomeBD; }
  // The window's own connection (none before the load).
  qx::db::Connection* Ligacao() const { return m_ligacao.get(); }

  QLabel* LblOperacao;
  QLabel* Image1;
  QFrame* Label1;  // the coloured band behind the two option buttons
  QRadioButton* OpOperacao[2];
  QListWidget* ListTabelas;
  QProgressBar* Barra;
  QLabel* lblMsg;
  QFrame* frIndex;
  QLabel* lblIndex;
  QProgressBar* BarIndex;
  QPushButton* btSel[2];
  QPushButton* OKButton;
  QPushButton* CancelButton;

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

private:
  void listar(const QString& sql, bool temporarias);
  void marcarTodas(bool marcar);
  void actualizarOK();
  int marcadas() const;
  bool m_carregada = false;
  QString m_nomeBD;
  std::unique_ptr<qx::db::Connection> m_ligacao;
};
