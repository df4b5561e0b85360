// Start-up: the time from starting the console to its login window painted, against a bare Qt
// program (startup_peer) that shows a main window and a modal dialog. Both are started as new
// processes the same way and timed from the start to their end, which each takes right after the
// window is painted; the rounds alternate, and the best of each is kept.
//
// Run with the argument "consola", this program is the console's start-up (as its main does).
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "JanelaPintada.h"
#include "platform/db/embedded/Admin.h"
#include "platform/desktop/Language.h"
#include "shell/Principal_Main.h"
#include "shell/frmSQLLogin.h"

namespace {

int consola(int argc, char** argv) {
  qx::desktop::SetUpLocaleEnvironment();
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("SQLQX2003"));
  qx::desktop::SetUpLanguage();
  JanelaPintada fim("frmSQLLogin");
  Principal::Main();
  std::printf("a janela de login não foi pintada\n");
  return 1;
}

// Seconds from the start of the program to its end; negative when it did not paint `classe`.
double arranque(const QString& programa, const QStringList& argumentos, const char* classe) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer t;
  t.start();
  p.start(programa, argumentos);
  if (!p.waitForFinished(60000)) return -1;
  const double s = t.nsecsElapsed() / 1e9;
  const QByteArray saida = p.readAll();
  if (p.exitCode() != 0 || !saida.contains(QByteArray("pintada: ") + classe)) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(programa), saida.constData());
    return -1;
  }
  return s;
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc > 1 && std::strcmp(argv[1], "consola") == 0) return consola(argc, argv);

  QCoreApplication app(argc, argv);
  // a first run on a clean machine: settings, program folder and the embedded server's demo
  QTemporaryDir dir;
  qputenv("QX_EMBEDDED_ROOT", (dir.path() + "/servidores").toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
  qputenv("QX_PROGRAM_DIR", (dir.path() + "/programa").toLocal8Bit());
  namespace admin = qx::db::embedded::admin;
  admin::createServer(frmSQLLogin::ServidorDemo);
  admin::createLogin(frmSQLLogin::ServidorDemo, "sa", "b3nch!");

  const QString proprio = QCoreApplication::applicationFilePath();
  const QString par = QCoreApplication::applicationDirPath() + "/startup_peer";
  const int rondas = 7;
  double nosso = 1e300, base = 1e300;
  for (int r = 0; r < rondas; ++r) {
    const double b = arranque(par, {}, "QDialog");
    const double n = arranque(proprio, {QStringLiteral("consola")}, "frmSQLLogin");
    if (b < 0 || n < 0) return 1;
    base = std::min(base, b);
    nosso = std::min(nosso, n);
  }
  std::printf("start-up: console to its painted login %.1f ms, bare Qt main window and modal dialog %.1f ms (best of %d)\n",
              nosso * 1e3, base * 1e3, rondas);
  std::printf("ratio start-up: %.2f\n", nosso / base);
  return 0;
}
