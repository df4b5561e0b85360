#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The error window "Ocorrência/Anomalia": the caller's message on the first tab, the error's number
// and system description on the second, "OK" and, when offered, "TERMINAR". Shown by
// QX2004RotinasBase::MostrarErro, which also writes the error log.
class frm2004Msg : public QDialog {
  Q_OBJECT
public:
  explicit frm2004Msg(QWidget* owner = nullptr);

  // True when the window was closed with "TERMINAR".
  bool bSair = false;

  QTabWidget* tabs;
  QPlainTextEdit* lblMsg;
  QLabel* Label3;
  QLabel* Image1;
  QLabel* Label4;
  QLabel* lblnerr;
  QPlainTextEdit* lblSys;
  QPushButton* BTExit;
  QPushButton* OKButton;
};
