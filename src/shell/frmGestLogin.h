#pragma once
#include <QDialog>
#include <memory>

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace qx::db { class Connection; }

// The password change of the server login in use: runs sp_password, keeps the new password as the
// current user's, rebuilds the current connection string with it, and shows a protected access code
// made from the new password that can be handed on without showing the password.
class frmGestLogin : public QDialog {
  Q_OBJECT
public:
  explicit frmGestLogin(QWidget* owner = nullptr);
  ~frmGestLogin() override;

  // The statement sent to the server (values quoted so that the server sees them as typed).
  static QString InstrucaoSenha(const QString& anterior, const QString& nova, const QString& utilizador);

  QGroupBox* FrSenha;
  QLineEdit* EcrUser;
  QLineEdit* EcrSenha[3];
  QPushButton* OKButton;
  QPushButton* CancelButton;
  QGroupBox* FrCodigo;
  QLineEdit* EcrCodigo;
  QPushButton* Command1;

public slots:
  void OKButton_Click();
  // Esc and the close box act as "Cancel"; once the code is shown only "TERMINAR" closes the window.
  void reject() override;

protected:
  void changeEvent(QEvent* event) override;

private:
  void MostrarCodigoProtegido();
  std::unique_ptr<qx::db::Connection> m_ligacao;
};
