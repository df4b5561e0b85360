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

// "EXPORTAR TABELAS PARA ACCESS": copies chosen tables of one company database, structure and rows,
// into a desktop database file, which is emptied first so that it ends up holding exactly the exported
// tables. The caller sets ConnectionSTR (the current connection string switched to the database) and
// odbcMDB, shows it modally and deletes it; loading makes ConnectionSTR the program's current
// connection string, which keeps that value.
class frm2004TabExp : public QDialog {
  Q_OBJECT
public:
  explicit frm2004TabExp(QWidget* owner = nullptr);
  ~frm2004TabExp() override;

  QString ConnectionSTR;
  // The data source of desktop database files; blank means "RORADO".
  QString odbcMDB;
  // Seconds; a value below 240 (unset included) becomes the program-wide time-out on load.
  qint32 ConnectionTimeConn = 0;
  qint32 ConnectionTimeCmd = 0;

  // Load: current connection string, data source, time-outs, caption, the connection and the list
  // of the database's tables. Runs once, when first shown.
  void Form_Load();
  void BtFile_Click();
  void btNewFile_Click();
  // "Exportar Tabelas": the server connection, the file emptied, every ticked table, the completion
  // message.
  void ExportarTabelasAccess();
  void ExportarTabelaAccess(const QString& tabela);
  bool CarregarTabelasBD();
  // Ticks the listed tables that the file holds.
  void MarcarTabelasFicheiro(const QString& caminho);
  bool FicheiroEscolhido() const { return m_ficheiroEscolhido; }
  QString NomeBD() const { return m_nomeBD; }
  qx::db::Connection* Ligacao() const { return m_servidor.get(); }

  QLabel* lblFile;
  QToolButton* btNewFile;
  QListWidget* Listtabelas;
  QPushButton* btFile;
  QPushButton* btSel[2];
  QPushButton* OKButton;
  QPushButton* CancelButton;
  QProgressBar* Barra;
  QLabel* LBLtAB;

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void done(int r) override;

private:
  bool LigarBaseDados();
  bool EscolherFicheiroNovo(QString& caminho);
  bool CriarFicheiroAccess(const QString& caminho);
  bool LimparFicheiroAccess(const QString& caminho);
  void semFicheiro();
  void comFicheiro(const QString& caminho);
  void marcarTodas(bool marcar);
  void actualizarOK();
  void fecharLigacoes();
  bool m_carregada = false;
  bool m_ficheiroEscolhido = false;
  QString m_nomeBD;
  std::unique_ptr<qx::db::Connection> m_servidor;
  std::unique_ptr<qx::db::Connection> m_access;
};
