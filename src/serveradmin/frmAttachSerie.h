#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace qx::db { class Connection; }

// Attaches many databases in one run from a database list file (usually the log of a series
// detach): the user picks the file, ticks the databases, the window checks that their files exist,
// asks whether to go on, then attaches each one and gives it the configured default options, every
// step written into the process box. A child window of the main window, a new one for each command.
class frmAttachSerie : public QWidget {
  Q_OBJECT
public:
  explicit frmAttachSerie(QWidget* parent = nullptr);
  ~frmAttachSerie() override;

  // The open dialog for a list file ("LOG*.txt"); the path, or empty when cancelled.
  QString EscolherFicheiro();
  // Fills the list from a list file; a file that cannot be read is reported in the error window and
  // the process box, the databases read before the failure staying listed.
  void LerFicheiroLista(const QString& caminho);
  void ActivarLista(bool activa);
  void LimparLista();
  void AcrescentarLinha(const QString& texto);
  void AcrescentarTexto(const QString& texto);
  // The check of one database: its data file (and its log file, when the file part names one)
  // exists on this machine as an ordinary file.
  bool VerificarFicheiros(const QString& ficheiros);
  // Attaches one database and applies the default options; False with the failure's description.
  bool AnexarUmaBD(const QString& nome, const QString& ficheiros, QString& erro);
  // The run over the ticked databases.
  void AnexarEmSerie();
  // The click of "OK": confirmation, then the run.
  void Confirmar();
  // The file parts kept beside the list items, in list order.
  QStringList Ficheiros() const { return m_ficheiros; }

  QFrame* frFundo;
  QLabel* ImgLogo;
  QLabel* lblInfo;
  QLabel* lblNomeFile;
  QPushButton* btLoad;
  QFrame* frBase;
  QLabel* lblTitulo[2];
  QListWidget* ListaBD;
  QPushButton* btSel[2];
  QTextEdit* InfoMsg;
  QLabel* lblmsg1;
  QProgressBar* Barra;
  QProgressBar* BarProp;
  QPushButton* OKButton;
  QPushButton* CancelButton;

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Form_Load();
  void actualizarOK();
  int marcadas() const;
  void fechar();
  bool m_carregada = false;
  bool m_activa = false;
  QStringList m_ficheiros;
  std::unique_ptr<qx::db::Connection> m_ligacao;
};
