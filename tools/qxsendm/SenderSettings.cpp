/*
 * Locates the mail settings file and fills the caller's struct from its SMTP group. Existence,
 * permissions and readability are checked in that order before any value is read, as the file can
 * hold a password.
 */
#include "SenderSettings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString SenderSettings::Path() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/SQLQX2003/QXSendM.conf";
}

bool SenderSettings::Load(SenderSettings& out, QString& error) {
  const QString path = Path();
  const QFileInfo fi(path);
  if (!fi.exists()) return true;
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
  // One of these bits is enough to refuse the file: mode 640 fails on the group's read bit, 600
  // passes.
  if (fi.permissions() & others) {
    error = QStringLiteral("o ficheiro de configuração %1 pode ser lido por outros utilizadores; "
                           "torne-o legível só pelo seu dono (chmod 600)")
                .arg(path);
    return false;
  }
  if (!fi.isReadable()) {
    error = QStringLiteral("não é possível ler o ficheiro de configuração %1").arg(path);
    return false;
  }
  QSettings s(path, QSettings::IniFormat);
  s.beginGroup("SMTP");
  out.servidor = s.value("Servidor").toString().trimmed();
  // A port that is absent or not a number becomes 0.
  out.porta = s.value("Porta", 0).toInt();
  out.seguranca = s.value("Seguranca").toString().trimmed().toLower();
  out.utilizador = s.value("Utilizador").toString();
  out.senha = s.value("Senha").toString();
  out.remetente = s.value("Remetente").toString().trimmed();
  out.nomeRemetente = s.value("NomeRemetente").toString();
  return true;
}
