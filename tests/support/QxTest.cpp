#include "QxTest.h"

#include <QDir>
#include <QLocale>
#include <QProcessEnvironment>

namespace qxtest {

namespace {
QString scratchRoot() {
  const QString program = qEnvironmentVariable("QX_PROGRAM_DIR");
  const QString base = program.isEmpty() ? QDir::tempPath() + "/qxtest" : program + "/..";
  return QDir::cleanPath(base + "/scratch");
}
}

void prepareEnvironment() {
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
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
