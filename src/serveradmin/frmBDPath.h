#pragma once
#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace qx::db { class Connection; }

// Builds a database list file (folder-list kind) for databases whose files lie together in one
// folder: the names come from a query the administrator may edit (by default the yearly databases
// of ANOSINFO); for each name the two files of the folder whose names begin with it become its data
// and log file. Shown modally over the main window, a new one each time.
class frmBDPath : public QDialog {
  Q_OBJECT
public:
  explicit frmBDPath(QWidget* owner = nullptr);
  ~frmBDPath() override;

  // The query of database names shown at first.
  static QString ConsultaInicial();

  // ">>": runs the query and lists the names of its column BD.
  void CarregarListaBD();
  // "...": the save dialog for the list file.
  void EscolherFicheiro();
  // "OK": writes the list file (aside: an earlier file of that name stays as it was until the new
  // one is whole). True when written.
  bool GravarListaPasta();
  // The two files of a database in the folder: the names that begin with the database's name (the
  // name a text to compare, never a pattern), the one whose name holds "LOG" the log file.
  bool ProcurarFicheirosPasta(const QString& nomeBD, QString& ficheiroDados, QString& ficheiroLog, QString& erro);
  void IniciarProcesso();
  void EscreverLinha(const QString& texto);
  void EscreverTexto(const QString& texto);

  QLabel* Label2[2];
  QTextEdit* Lista;
  QPushButton* Command1;
  QLabel* Label1;
  QLineEdit* Text1;
  QPushButton* btLoad;
  QLabel* lblFicheiro;
  QListWidget* ListaBD;
  QTextEdit* InfoMsg;
  QLabel* lblmsg;
  QProgressBar* Barra;
  QPushButton* OKButton;
  QPushButton* CancelButton;

protected:
  bool event(QEvent* event) override;

private:
  void actualizarOK();
  QString m_ficheiro;
  bool m_ficheiroEscolhido = false;
  std::unique_ptr<qx::db::Connection> m_ligacao;
};
