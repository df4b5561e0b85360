/*
 * Opens the user's INI file afresh for each read or write, and works out the program's two
 * folders. One name serves as organisation, application and data folder, so changing it would lose
 * sight of settings and files already stored.
 */
#include "platform/desktop/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace qx::desktop {

namespace {
const char* const kApplication = "SQLQX2003";
}

std::unique_ptr<QSettings> openSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kApplication, kApplication);
}

QVariant GetSetting(const QString& section, const QString& key, const QVariant& defaultValue) {
  auto s = openSettings();
  s->beginGroup(section);
  return s->value(key, defaultValue);
}

void SaveSetting(const QString& section, const QString& key, const QVariant& value) {
  auto s = openSettings();
  s->beginGroup(section);
  s->setValue(key, value);
  s->endGroup();
  // Writes the change out now, so that a store opened next reads it.
  s->sync();
}

QString ProgramFolder() {
  QString dir = qEnvironmentVariable("QX_PROGRAM_DIR");
  // A variable set to nothing counts as unset.
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" + kApplication;
  QDir().mkpath(dir);
  return QDir::cleanPath(dir);
}

QString InstalledFolder() { return QDir::cleanPath(QCoreApplication::applicationDirPath()); }

} // namespace qx::desktop
