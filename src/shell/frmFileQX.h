#pragma once
#include <QDialog>
#include <QStringList>
#include <QDateTime>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The connection files of the business applications ("Criar/Modificar Ficheiro de Acesso"): a file
// of the "InstQX.txt" kind holds one connection line and is rewritten each time; one of the
// "GrupoQX.txt" kind holds a title, a subtitle and labelled connection lines, and grows by one line
// unless it is rebuilt. Windows-1252 text, CR LF line ends; the business applications read them.
class frmFileQX : public QDialog {
  Q_OBJECT
public:
  explicit frmFileQX(QWidget* owner = nullptr);

  // The database of the connection; set by the caller before the window is shown.
  QString NomeBD;
  // Fills the window for NomeBD (the caller sets NomeBD, then shows the window).
  void Form_Load();

  // The connection line for a database, with the current login and the password text of that
  // moment.
  static QString LinhaLigacao(const QString& nomeBD, const QDateTime& agora);
  // The three comment lines.
  static QStringList LinhasComentario(const QDateTime& agora);

  QComboBox* ListaBD;
  QRadioButton* opTipo[2];
  QGroupBox* frGrupo;
  QCheckBox* chkGrupo;
  QLineEdit* txtAP;
  QLineEdit* TxtEP;
  QLineEdit* txtBD;
  QLineEdit* txtFile;
  QPushButton* btAdd;
  QPushButton* OKButton;
  QPushButton* CancelButton;

public slots:
  void btAdd_Click();
  void OKButton_Click();

protected:
  void changeEvent(QEvent* event) override;

private:
  void ActivarCampos(bool activar);
  void AjustarGrupo();
  bool EscolherFicheiro();
  void LerFicheiroAcesso(const QString& caminho);
  bool EscreverFicheiroAcesso();
};
