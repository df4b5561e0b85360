#pragma once
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The start-up component check window: it tests the components when it loads and, when all are
// there, closes itself at once (ok True); otherwise it shows the failure panel and waits for "Fechar"
// (ok False).
class frm07OCX : public QDialog {
  Q_OBJECT
public:
  explicit frm07OCX(QWidget* owner = nullptr);

  bool ModoOFF = false;
  bool ok = false;
  QString Mensagem;

  // The load: tests the components (a check that throws passes its error to the caller).
  void Carregar();

  QLabel* Label2;
  QLabel* LblErro;
  QFrame* frErro;
  QLabel* Label1_0;
  QLabel* Label1_1;
  QPushButton* Command1;
  QTimer* Timer1;
};

// The grave-problem window for a missing component; nothing in the system opens it.
class frm07OcxMsg : public QDialog {
  Q_OBJECT
public:
  explicit frm07OcxMsg(QWidget* owner = nullptr);
  void ShowMe(const QString& mensagem, bool ModoOFF);

  bool ok = true;
  QLabel* Label2;
  QLabel* lblMsg;
  QLabel* Label1_0;
  QLabel* Label1_1;
  QPushButton* Command1;
};
