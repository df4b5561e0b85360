#pragma once
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace qx::desktop {

// The per-user settings store that stands in for the registry branch of application "SQLQX2003":
// an INI file under the user's configuration folder (XDG_CONFIG_HOME), one group per registry section.
std::unique_ptr<QSettings> openSettings();

// GetSetting / SaveSetting of the original runtime: application "SQLQX2003", a section, a key.
QVariant GetSetting(const QString& section, const QString& key, const QVariant& defaultValue = {});
void SaveSetting(const QString& section, const QString& key, const QVariant& value);

// The program folder, where the console writes its files (error log, series logs, index reports,
// attachments): QX_PROGRAM_DIR when set, else the user's data folder for the application
// (~/.local/share/SQLQX2003), never the folder of the executable. Created when missing.
QString ProgramFolder();
// The folder of the files shipped with the program (help): beside the executable.
QString InstalledFolder();

} // namespace qx::desktop
