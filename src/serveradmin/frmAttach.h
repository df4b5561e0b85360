#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Attaches one database from its data file and, when there is one, its log file, under the name the
// user types, then gives it the configured default options. The caller shows it modally, reads bOk
// when it closes (True once the attach statement ran, also when the options step failed) and
// deletes it.
class frmAttach : public QDialog {
  Q_OBJECT
public:
  explicit frmAttach(QWidget* owner = nullptr);

  bool bOk = false;

  // Picks the data file (row 0) or the log file (row 1) with the open dialog; a cancelled dialog
  // empties both boxes of the row.
  void EscolherFicheiro(int indice);
  // The same through the file loader window.
  void PesquisarFicheiro(int indice);
  // The click of "Anexar".
  void Anexar();
  // What the base-name box shows for a chosen path: the file's own name without its extension of
  // four characters (".mdf"); a name of four characters or fewer is shown whole.
  static QString NomeBase(const QString& caminho);

  QLabel* Label4;
  QLabel* Label2[2];
  QLineEdit* txtNomeBase[2];
  QPushButton* btFile[2];
  QLineEdit* txtNomeCompleto[2];
  QLabel* Label1;
  QLineEdit* txtNomeBD;
  QProgressBar* Barra;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

protected:
  bool event(QEvent* event) override;

private:
  void activarBotoes(bool activos);
};
