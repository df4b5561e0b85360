#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;

namespace qx::db { class Connection; }

// The location list: writes a database list file (location-list kind) with the data and log files of
// the databases the user ticks, to be read later by the series attach. Shown modally by the main
// window's "Localização"; its heading opens the list builder that makes such a file from a folder.
class frmInfoDB : public QDialog {
  Q_OBJECT
public:
  explicit frmInfoDB(QWidget* owner = nullptr);
  ~frmInfoDB() override;

  void CarregarListaBD();
  void ActivarControlos();
  bool EscolherFicheiro(QString& caminho);
  void PrepararLeitura();
  void AcrescentarLinha(const QString& texto);
  void AcrescentarTexto(const QString& texto);
  // Writes the list; a failure is shown in the error window (what failed, and where) and leaves no
  // half-written list (an earlier file of that name stays as it was). True when written.
  bool GravarListaLocalizacoes();
  // Detaches a database on the window's connection (nothing calls it).
  bool DesligarUmaBD(const QString& nomeBD, QString& erro);
  // The click of "OK": confirmation, a fresh connection, the list.
  void Confirmar();

  // The list builder of a folder of database files, opened by a click on the heading; set by the
  // window that builds it (unset, the click does nothing).
  static std::function<void()> AbrirListaPasta;

  QLabel* Image1;
  QLabel* Label1;
  QFrame* frBase;
  QPushButton* btLoad;
  QLabel* lblFicheiro;
  QLabel* Label2[2];
  QListWidget* ListaBD;
  QPushButton* btSel[2];
  QTextEdit* InfoMsg;
  QLabel* lblmsg;
  QProgressBar* Barra;
  QPushButton* OKButton;
  QPushButton* CancelButton;
  QTimer* Timer1;

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void Form_Load();
  bool abrirLigacao();
  void actualizarOK();
  int marcadas() const;
  bool m_carregada = false;
  bool m_ficheiroEscolhido = false;
  std::unique_ptr<qx::db::Connection> m_ligacao;
};
