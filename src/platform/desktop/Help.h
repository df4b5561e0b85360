#pragma once
#include <QString>
#include <QUrl>

class QWidget;

namespace qx::desktop {

// The application's current help file (the window system's "current help file" of the original):
// windows make theirs current when they are activated; help without a file name opens this one.
QString CurrentHelpFile();
void SetCurrentHelpFile(const QString& file);

// Where the help for a context of a help file is, on this platform. The original's compiled help
// files cannot be read here; a help file "X.chm" is installed as a folder "X" beside it, holding one
// HTML page per context ("<context>.html" or ".htm") and an "index.html". Without such a folder, the
// help file itself is opened with the desktop's viewer when it exists. An empty URL: no help installed.
QUrl ResolveHelp(const QString& file, long context);

// Opens the help at the context (the desktop's browser); False when no help is installed.
bool OpenHelp(const QString& file, long context, QWidget* owner = nullptr);

} // namespace qx::desktop
