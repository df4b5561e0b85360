#pragma once
// Listing packages: desktop database files (".mdb") holding a table named like the listings table,
// with whole rows and their designs. The import window reads a package's listings, the user ticks
// some, and they replace the rows of the same numbers in the company database, in one transaction on
// the server. The export window lists the company database's listings, the user ticks some, and the
// package's listings table is replaced by them, in one transaction on the package. Both copy through
// the table copy engine (cls2004Tabelas).
//
// The catalogue shows each modally over the main window; they open their own connections, on the
// program's current connection string and on the chosen file.

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
namespace qx::db {
class Connection;
}

class JanelaPackListagens : public QDialog {
  Q_OBJECT
public:
  // The list's filter: " NumListagem IN ( 0" and the ticked numbers (the 0 keeps it valid).
  QString FiltroListagens() const;
  // A listing's line in the list: its number right-aligned in 7 characters, " - ", its title.
  static QString TextoItem(qint32 numero, const QString& descricao);

  // ---- the controls' commands, as the user gives them
  void btFile_Click();
  void btSel_Click();
  void OKButton_Click();

  QLabel* lblFile;
  QListWidget* ListaListagens;
  QPushButton* btFile;
  QPushButton* btSel;
  QPushButton* OKButton;
  QPushButton* CancelButton;
  QProgressBar* Barra;
  QLabel* LBLtAB;

protected:
  JanelaPackListagens(bool importar, QWidget* parent);
  ~JanelaPackListagens() override;
  void done(int r) override;

  // Reads the list (from the package, or from the company database); false after a report.
  bool LerListagensPack();
  // Copies the listings of the filter; false after a report.
  bool CopiarListagensPack(const QString& filtro);
  void ligacaoFalhou();
  void abrirServidor();
  void abrirPacote();

  const bool m_importar;
  QString m_tabela;
  std::unique_ptr<qx::db::Connection> m_servidor;
  std::unique_ptr<qx::db::Connection> m_pacote;
};

// "IMPORTAR PACK LISTAGENS"
class frm2004ListaPackImp : public JanelaPackListagens {
  Q_OBJECT
public:
  explicit frm2004ListaPackImp(QWidget* parent = nullptr);
};

// "EXPORTAR COMO PACK DE LISTAGENS": lists the company database's listings when it opens.
class frm2004ListaPackExp : public JanelaPackListagens {
  Q_OBJECT
public:
  explicit frm2004ListaPackExp(QWidget* parent = nullptr);
};
