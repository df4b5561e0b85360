#include "QxTest.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <utility>

namespace qxtest {

namespace {
// The folder under which the test keeps its settings, data, program folder and embedded servers.
// CTest names one per test program (QX_TEST_HOME, with each folder in its own variable); a test
// program run by hand gets one of its own under the temporary folder, removed when it ends, and
// never works in (nor empties) the user's own folders, whatever the session's variables say.
void chooseFolders() {
  if (!qEnvironmentVariableIsEmpty("QX_TEST_HOME")) return;
  static QTemporaryDir own(QDir::tempPath() + "/qxtest-XXXXXX");
  const QString home = own.path();
  qputenv("QX_TEST_HOME", QFile::encodeName(home));
  const std::pair<const char*, const char*> folders[] = {
      {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}, {"QX_PROGRAM_DIR", "program"}, {"QX_EMBEDDED_ROOT", "servers"}};
  for (const auto& [var, sub] : folders) qputenv(var, QFile::encodeName(home + "/" + sub));
  // a session's own runtime folder is kept (a display may need it), and never emptied below
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home + "/run"));
#ifdef QX_TEST_TOOLS_DIR
  if (qEnvironmentVariableIsEmpty("QX_TOOLS_DIR")) qputenv("QX_TOOLS_DIR", QX_TEST_TOOLS_DIR);
#endif
}

QString scratchRoot() {
  chooseFolders();
  return QDir::cleanPath(qEnvironmentVariable("QX_TEST_HOME") + "/scratch");
}
} // namespace

void prepareEnvironment() {
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
  chooseFolders();
  // Start from empty folders: a test never sees what an earlier run left behind.
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "QX_PROGRAM_DIR", "QX_EMBEDDED_ROOT"}) {
    const QString dir = qEnvironmentVariable(var);
    if (dir.isEmpty()) continue;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }
  const QString run = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!run.isEmpty()) {
    QDir().mkpath(run);
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  QDir(scratchRoot()).removeRecursively();
  QDir().mkpath(scratchRoot());
}

QString scratchPath(const QString& name) {
  const QString root = scratchRoot();
  QDir().mkpath(root);
  return name.isEmpty() ? root : root + "/" + name;
}

} // namespace qxtest
