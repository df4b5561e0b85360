#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qx::desktop {

struct ProcessResult {
  bool started = false;    // the operating system started the program
  bool finished = false;   // it ended by itself (within the time limit)
  bool timedOut = false;   // it was still running at the limit and was ended
  bool leftRunning = false; // it was still running at the limit and runs on (RunAndWaitAtMost)
  bool crashed = false;    // it ended by a signal
  int exitCode = -1;
  QString errorText;       // why it could not start, when it could not
  QByteArray output;       // what it wrote (standard output and error together)
};

// Starts a program with an argument list (never through a shell) and waits for its end, at most
// timeoutMs milliseconds (below 0: no limit); at the limit the program is ended. While it waits the
// windows stay drawn, but take no input, as the wait of the original blocks the window loop.
ProcessResult RunAndWait(const QString& program, const QStringList& arguments, int timeoutMs);

// As RunAndWait, but a program still running at the limit is left to run on (leftRunning): the
// wait ends, the program does not (not even when this program ends first). What it writes after the
// limit is dropped; it is reaped when it ends.
ProcessResult RunAndWaitAtMost(const QString& program, const QStringList& arguments, int timeoutMs);

// Starts a program with an argument list without waiting for it. False when it cannot be started.
bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingFolder = {});

} // namespace qx::desktop
