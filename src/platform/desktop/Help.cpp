/*
 * Finds the local page or file that holds the help for a context and hands it to the desktop to
 * open, and keeps one process-wide current help file name.
 */
#include "platform/desktop/Help.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace qx::desktop {

namespace {
QString g_currentHelpFile;
}

QString CurrentHelpFile() { return g_currentHelpFile; }
void SetCurrentHelpFile(const QString& file) { g_currentHelpFile = file; }

QUrl ResolveHelp(const QString& file, long context) {
  if (file.trimmed().isEmpty()) return {};
  // Backslashes become slashes first, so "C:\app\X.chm" splits into a folder and a name here too.
  const QFileInfo fi(QString(file).replace('\\', '/'));
  const QDir folder(fi.absolutePath() + "/" + fi.completeBaseName());
  if (folder.exists()) {
    QStringList candidates;
    // A context of 0 or less names no page and goes straight to the index page.
    if (context > 0) candidates << QString::number(context) + ".html" << QString::number(context) + ".htm";
    candidates << "index.html" << "index.htm";
    for (const QString& c : candidates) {
      if (QFileInfo(folder.filePath(c)).isFile()) return QUrl::fromLocalFile(folder.filePath(c));
    }
  }
  if (fi.isFile()) return QUrl::fromLocalFile(fi.absoluteFilePath());
  return {};
}

bool OpenHelp(const QString& file, long context, QWidget*) {
  const QUrl url = ResolveHelp(file, context);
  if (url.isEmpty()) return false;
  QDesktopServices::openUrl(url);
  return true;
}

} // namespace qx::desktop
