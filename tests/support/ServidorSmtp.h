#pragma once
// A real SMTP server on loopback for the mail tests (python3-aiosmtpd), on a port free at run time,
// keeping each message it receives in a maildir of the test's scratch folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "QxTest.h"

namespace qxtest {

// A TCP port of the loopback interface that nothing listens on now.
inline int freeLoopbackPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

// True when something accepts connections on the loopback port.
inline bool acceptsOnLoopback(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

class SmtpServer {
public:
  SmtpServer() = default;
  SmtpServer(const SmtpServer&) = delete;
  SmtpServer& operator=(const SmtpServer&) = delete;
  ~SmtpServer() { stop(); }

  // Starts the server and waits until it accepts connections; false when it cannot run here.
  bool start(const QString& mailbox = QStringLiteral("maildir")) {
    m_port = freeLoopbackPort();
    m_maildir = scratchPath(mailbox);
    m_process.start("/usr/bin/python3", {"-m", "aiosmtpd", "-n", "-l", QString("127.0.0.1:%1").arg(m_port), "-c",
                                         "aiosmtpd.handlers.Mailbox", m_maildir});
    if (!m_process.waitForStarted(10000)) return false;
    QDeadlineTimer limit(15000);
    while (!acceptsOnLoopback(m_port)) {
      if (limit.hasExpired() || m_process.state() != QProcess::Running) return false;
      QTest::qWait(50);
    }
    return true;
  }
  void stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished(5000);
  }
  int port() const { return m_port; }
  // The messages received so far, oldest first, as the server stored them.
  QStringList received() const {
    QDir d(m_maildir + "/new");
    QStringList out;
    for (const QString& f : d.entryList(QDir::Files, QDir::Name)) {
      QFile file(d.filePath(f));
      if (file.open(QIODevice::ReadOnly)) out << QString::fromUtf8(file.readAll());
    }
    return out;
  }

private:
  QProcess m_process;
  int m_port = 0;
  QString m_maildir;
};

} // namespace qxtest
