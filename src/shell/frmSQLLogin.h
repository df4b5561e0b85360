#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The server login: a modal dialog that proves a login by opening a connection to the server's master
// database and reading its version. Each attempt sets the current connection string and the global
// time-outs; a successful one also stores the server and version in the configuration, marks it
// connected and remembers the server and login name for the next run. The caller reads
// LoginSucceeded after the window has hidden itself.
class frmSQLLogin : public QDialog {
  Q_OBJECT
public:
  explicit frmSQLLogin(QWidget* owner = nullptr);
  ~frmSQLLogin() override;

  bool LoginSucceeded = false;

  // Tries the login with the typed values; True when it works. A failure shows the server's text
  // under "Login Server".
  bool TestarLigacao();

  // The connection string of a login to a server's master database (values that hold ";" or braces
  // are written in braces).
  static QString CadeiaLigacao(const QString& dns, const QString& servidor, const QString& utilizador,
                               const QString& senha);
  // The server the login proposes when none is remembered: the setting "ServidorLocal" (section
  // "Settings"), by default the demo server's name.
  static QString ServidorPorOmissao();
  static inline const QString ServidorDemo = QStringLiteral("QXDEMO");

  QLabel* ImgFundo;
  QLabel* Image1;
  QLabel* lblversao;
  QFrame* FrLogin;
  QFrame* FrAcesso;
  QLineEdit* txtServer;
  QLineEdit* txtUsername;
  QLineEdit* txtPasswd;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
  QTimer* Timer1;

public slots:
  void cmdOK_Click();
  void cmdCancel_Click();
  // Esc presses "Abandonar".
  void reject() override { cmdCancel_Click(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void Form_Load();
  // The login name and password as typed (each change of the boxes copies them).
  QString m_utilizador;
  QString m_senha;
};
