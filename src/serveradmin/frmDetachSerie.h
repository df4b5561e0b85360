#pragma once
#include <QDateTime>
#include <QString>
#include <QWidget>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;

namespace qx::db { class Connection; }

// Detaches the databases the user ticks, one after the other, or with "Só gerar ficheiro com mapa das
// base de dados" only records where their files lie. Either way it writes a series log into the
// program folder ("LOG_ATTACH_" + date and minute + ".txt", a database list file) with one line per
// database handled, each line on disk right after its database was detached, so that the series
// attach can bring them back. A child window of the main window, a new one for each command; one run.
class frmDetachSerie : public QWidget {
  Q_OBJECT
public:
  explicit frmDetachSerie(QWidget* parent = nullptr);
  ~frmDetachSerie() override;

  bool bOk = false;

  void CarregarListaBD();
  void PrepararControlos();
  // The run. A log that cannot be created or written stops it before the next detach: the process
  // box shows the line that could not be written and the error window says so.
  void DesligarEmSerie();
  bool DesligarUmaBD(const QString& nomeBD, QString& erro);
  void IniciarProcesso();
  void EscreverLinha(const QString& texto);
  void EscreverTexto(const QString& texto);
  // The click of "OK": confirmation, a new connection, the run.
  void Confirmar();
  // The log written by the last run (empty before one).
  QString FicheiroRegisto() const { return m_registo; }
  // A free name for a series log of that moment: the plain name, or when a file of that name is
  // already there (a run earlier in the same minute) the same name with "_2", "_3" … before ".txt".
  static QString NomeRegistoLivre(const QDateTime& momento);

  QLabel* ImgLogo;
  QLabel* lblDesc;
  QFrame* frBase;
  QLabel* LblTitulo[2];
  QListWidget* ListaBD;
  QPushButton* btSel[2];
  QTextEdit* InfoMsg;
  QFrame* lblVisto;
  QCheckBox* chkFile;
  QLabel* lblmsg;
  QProgressBar* Barra;
  QPushButton* OKButton;
  QPushButton* CancelButton;
  QTimer* Timer1;

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Form_Load();
  bool abrirLigacao();
  void actualizarOK();
  int marcadas() const;
  void fechar();
  bool m_carregada = false;
  QString m_registo;
  std::unique_ptr<qx::db::Connection> m_ligacao;
};
