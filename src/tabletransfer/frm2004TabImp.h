#pragma once
#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace qx::db { class Connection; }

// "IMPORTAR TABELAS DE ACCESS": copies the rows of chosen tables of a desktop database file into the
// tables of the same names of one company database, each table in a transaction of its own, either
// replacing the table's rows or adding to them. It creates no table. The caller sets ConnectionSTR
// (the current connection string switched to the database) and odbcMDB, shows it modally and deletes
// it; loading makes ConnectionSTR the program's current connection string, which keeps that value.
class frm2004TabImp : public QDialog {
  Q_OBJECT
public:
  explicit frm2004TabImp(QWidget* owner = nullptr);
  ~frm2004TabImp() override;

  QString ConnectionSTR;
  // The data source of desktop database files; blank means "RORADO".
  QString odbcMDB;
  // Seconds; a value below 240 (unset included) becomes 240 on load.
  qint32 ConnectionTimeConn = 0;
  qint32 ConnectionTimeCmd = 0;

  // Load: current connection string, data source, time-outs, caption. Runs once, when first shown.
  void Form_Load();
  // "Escolher Ficheiro": the open dialog, then the file's tables listed.
  void BtFile_Click();
  // "Importar Tabelas": every ticked table, then the completion message.
  void ImportarTabelasAccess();
  // One table, in its own transaction; reports its own failures.
  void ImportarTabelaAccess(const QString& tabela);
  // Replace mode (the default) or append mode, as the picture at the top left shows.
  bool ModoSubstituir() const;
  void setModoSubstituir(bool substituir);
  QString NomeBD() const { return m_nomeBD; }

  QLabel* lblFile;
  QListWidget* Listtabelas;
  QPushButton* btFile;
  QPushButton* btSel[2];
  QPushButton* OKButton;
  QPushButton* CancelButton;
  QToolButton* ImgDelete;
  QToolButton* ImgAdd;
  QProgressBar* Barra;
  QLabel* LBLtAB;

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void done(int r) override;

private:
  void marcarTodas(bool marcar);
  void actualizarOK();
  void esvaziarLista();
  void fecharLigacoes();
  bool m_carregada = false;
  QString m_nomeBD;
  std::unique_ptr<qx::db::Connection> m_servidor;
  std::unique_ptr<qx::db::Connection> m_access;
};
