#pragma once
// "Importar Listagens Configuradas": brings listings from listing files (".znV", the layout file of
// a design grid holding one listing) into the listings table of the catalogue's database. The user
// picks a drive, a folder and one or more files; a click on a file shows what it holds and whether
// it can be imported; "Importar" imports the selected files, each replacing the row of its listing
// number in a transaction of its own, and ends with a summary.
//
// The catalogue creates the window, sets AdoCn to its own open connection (used for every statement
// and left open) and shows it modally.

#include <QDialog>
#include <QString>
#include <memory>

#include "platform/grid/GridLayout.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class cls2004ListaProp;
namespace qx::db {
class Connection;
}

class frm2004ListaImport : public QDialog {
  Q_OBJECT
public:
  explicit frm2004ListaImport(QWidget* parent = nullptr);
  ~frm2004ListaImport() override;

  static inline const QString Titulo = QStringLiteral("Importar Listagens Configuradas");

  qx::db::Connection* AdoCn = nullptr;

  // The folder browsed (its drive chosen in the drive list); the file list follows it.
  QString Pasta() const { return m_pasta; }
  void setPasta(const QString& pasta);
  void MudarDrive();

  void VerificarFicheiro();
  void ImportarSeleccionadas();
  bool GravarListagemImportada(cls2004ListaProp& p);
  void PreencherMenusEcras();

  QComboBox* ecrDrive;
  QListWidget* EcrDir;
  QLabel* lblPasta;
  QListWidget* EcrFile;
  qx::grid::GridLayout GridEX1;
  QFrame* frCabecalho;
  QLabel* lblTitulo;
  QLineEdit* EcrNum;
  QLineEdit* text1[4];
  QDateEdit* EcrData;
  QComboBox* EcrForm;
  QComboBox* EcrMenu;
  QLabel* lblStatus;
  QProgressBar* Barra;
  QRadioButton* optImp[2];
  QCheckBox* chkConf;
  QPushButton* OKButton;
  QPushButton* CancelButton;

protected:
  void showEvent(QShowEvent* e) override;

private:
  enum class Leitura { Ilegivel, FormatoDesconhecido, Lida };
  Leitura lerFicheiro(const QString& nome);
  bool existe(qint32 numero);
  void mostrarInvalido(const QString& titulo, const QString& cores);
  void mostrarListagem(const QString& estado);
  void listarPasta();

  std::unique_ptr<cls2004ListaProp> m_prop;
  QString m_tabela;
  QString m_pasta;
  QString m_driveLembrado;
  bool m_carregada = false;
};
