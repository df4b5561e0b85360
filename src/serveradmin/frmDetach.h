#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

// Detaches one database from the server once the user has ticked the confirmation box. The caller
// sets sNomeBD, shows it modally, reads bOk (True only after a successful detach) and deletes it.
class frmDetach : public QDialog {
  Q_OBJECT
public:
  explicit frmDetach(QWidget* owner = nullptr);

  QString sNomeBD;
  QString sUsers;
  QString sStatus;
  bool bOk = false;

  // The click of "Executar".
  void Executar();

  QLabel* Image1;
  QLabel* lblDesc;
  QComboBox* ListaBD;
  QGroupBox* frEstado;
  QLabel* lblUsers;
  QLabel* lblStatus;
  QCheckBox* chkAutoriza;
  QFrame* frMsg;
  QLabel* lblMsg;
  QPushButton* OKButton;
  QPushButton* CancelButton;

protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

private:
  void Form_Load();
  void VerificarEstado();
  bool m_carregada = false;
};
