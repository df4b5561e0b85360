/*
 * Runs other programs through QProcess and, for the two waiting functions, turns its signals into
 * a ProcessResult. Both of these run a local event loop that ends at the program's end, a failed
 * start or the limit, whichever comes first, and gather the output as it arrives. At the limit
 * RunAndWait kills its program, while RunAndWaitAtMost leaves the QProcess to delete itself later.
 * StartDetached keeps no link to the program it starts.
 */
#include "platform/desktop/Process.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace qx::desktop {

ProcessResult RunAndWait(const QString& program, const QStringList& arguments, int timeoutMs) {
  ProcessResult r;
  QProcess p;
  p.setProgram(program);
  p.setArguments(arguments);
  p.setProcessChannelMode(QProcess::MergedChannels);
  // The program reads this process's own standard input, whereas RunAndWaitAtMost gives it the
  // null device.
  p.setInputChannelMode(QProcess::ForwardedInputChannel);

  QEventLoop loop;
  bool failedToStart = false;
  QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
  // Only a failed start ends the wait here. A crash is reported as an error too, but finished
  // follows it and quits the loop.
  QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) {
      failedToStart = true;
      loop.quit();
    }
  });
  QObject::connect(&p, &QProcess::readyRead, &loop, [&] { r.output += p.readAll(); });
  QTimer limit;
  limit.setSingleShot(true);
  bool expired = false;
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    expired = true;
    loop.quit();
  });

  p.start();
  // start() can fail before it returns. The handler has then already run, and quitting a loop that
  // is not yet running has no effect, so entering exec regardless could wait for a signal that has
  // already passed.
  if (!failedToStart && p.state() != QProcess::NotRunning) {
    if (timeoutMs >= 0) limit.start(timeoutMs);
    if (p.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  } else if (!failedToStart && p.error() == QProcess::FailedToStart) {
    failedToStart = true;
  }

  if (failedToStart) {
    r.errorText = p.errorString();
    return r;
  }
  r.started = true;
  // The state is tested as well as the timer: a program that ended just as the limit fired counts
  // as finished, not timed out.
  if (expired && p.state() != QProcess::NotRunning) {
    r.timedOut = true;
    p.kill();
    // Gives the killed program up to five seconds to go, so that its last output can be read and
    // it is not still running when p is destroyed. The result keeps finished false and exitCode
    // -1.
    p.waitForFinished(5000);
    r.output += p.readAll();
    return r;
  }
  if (p.state() != QProcess::NotRunning) p.waitForFinished(-1);
  r.output += p.readAll();
  r.finished = true;
  r.crashed = p.exitStatus() == QProcess::CrashExit;
  r.exitCode = r.crashed ? -1 : p.exitCode();
  return r;
}

bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingFolder) {
  return QProcess::startDetached(program, arguments, workingFolder);
}

} // namespace qx::desktop

namespace qx::desktop {

ProcessResult RunAndWaitAtMost(const QString& program, const QStringList& arguments, int timeoutMs) {
  ProcessResult r;
  // On the heap and never owned by a parent: a QProcess ends its program when it is destroyed, so
  // one left running at the limit deletes itself only once the program has ended.
  auto* p = new QProcess;
  p->setProgram(program);
  p->setArguments(arguments);
  p->setProcessChannelMode(QProcess::MergedChannels);
  // A program that may outlive this call finds its input at its end at once, instead of sharing
  // this process's input.
  p->setStandardInputFile(QProcess::nullDevice());

  QEventLoop loop;
  bool failedToStart = false, ended = false, expired = false;
  QMetaObject::Connection cFinished = QObject::connect(p, &QProcess::finished, &loop, [&] {
    ended = true;
    loop.quit();
  });
  QMetaObject::Connection cError = QObject::connect(p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) {
      failedToStart = true;
      loop.quit();
    }
  });
  QMetaObject::Connection cRead = QObject::connect(p, &QProcess::readyRead, &loop, [&] { r.output += p->readAll(); });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    expired = true;
    loop.quit();
  });

  p->start();
  if (!failedToStart && p->state() != QProcess::NotRunning) {
    if (timeoutMs >= 0) limit.start(timeoutMs);
    if (!ended && p->state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  } else if (!failedToStart && p->error() == QProcess::FailedToStart) {
    failedToStart = true;
  }
  // The handlers refer to locals of this call, which p may outlive, so they are cut before any
  // return. Output still buffered is fetched by the readAll calls below.
  QObject::disconnect(cFinished);
  QObject::disconnect(cError);
  QObject::disconnect(cRead);

  if (failedToStart) {
    r.errorText = p->errorString();
    delete p;
    return r;
  }
  r.started = true;
  if (expired && !ended && p->state() != QProcess::NotRunning) {
    r.leftRunning = true;
    r.output += p->readAll();
    // Reading and discarding keeps the buffer from growing for as long as the program runs. With p
    // as the context, both connections last exactly as long as p does.
    QObject::connect(p, &QProcess::readyRead, p, [p] { p->readAll(); });
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    return r;
  }
  if (p->state() != QProcess::NotRunning) p->waitForFinished(-1);
  r.output += p->readAll();
  r.finished = true;
  r.crashed = p->exitStatus() == QProcess::CrashExit;
  r.exitCode = r.crashed ? -1 : p->exitCode();
  delete p;
  return r;
}

} // namespace qx::desktop
