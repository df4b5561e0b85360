#pragma once
#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace qx::db { class Connection; }

// What a server backup file holds: its backup sets (database, start, finish) and the files of the
// database it would restore. In the analysing mode the user picks the file and, when the backup names
// a database, may force the restore of that database from it. The opener sets NomeBackup and Uso,
// calls Form_Load, shows it modally and deletes it.
class frmVerBackup : public QDialog {
  Q_OBJECT
public:
  explicit frmVerBackup(QWidget* owner = nullptr);
  ~frmVerBackup() override;

  // Full path of the backup file (in the analysing mode, the file the user picked).
  QString NomeBackup;
  // True: analysing mode (the user picks the file); False: the contents of NomeBackup at once.
  bool Uso = false;

  // Opens the window's connection on the master database for the logged-in user and applies the
  // mode. A connection that cannot be opened is shown in the error window; the window still opens,
  // and each read then says it failed.
  void Form_Load();
  void AplicarUso();
  bool EscolherFicheiro(QString& caminho);
  void LerBackup(const QString& caminho);
  bool LerCabecalhoBackup(const QString& caminho);
  bool LerFicheirosBackup(const QString& caminho);
  // Restores the database from the file, replacing it; asks first when a database of that name
  // exists on the server. True when restored.
  bool ReporBackup(const QString& nomeBD, const QString& caminho);
  // The click of the file button and of the force button.
  void btFile_Click();
  void btForca_Click();

  // The database named by the first backup set of the file last read, as the backup holds it.
  QString NomeBDBackup() const { return m_nomeBD; }
  qx::db::Connection* AdoCn() const { return m_adoCn.get(); }

  QLabel* Image1;
  QLabel* lblNomeBAK;
  QPushButton* btFile;
  QLabel* Label2[2];
  QTreeWidget* Listbackups[2];
  QLabel* lblErro;
  QProgressBar* Barra;
  QPushButton* btForca;
  QPushButton* CancelButton;

protected:
  bool event(QEvent* event) override;

private:
  bool lerLista(int lista, const QString& instrucao, const QStringList& campos, const QStringList& titulos,
                const QList<int>& larguras, bool cabecalho);
  void mostrarErro(const QString& texto);
  std::unique_ptr<qx::db::Connection> m_adoCn;
  QString m_nomeBD;
  long m_contextoAjuda = 0;
};
