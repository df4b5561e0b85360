#pragma once
#include <QString>
#include <QStringList>

// One message and the server that takes it, sent with libcurl's SMTP and MIME support.
struct SmtpMessage {
  QString url;          // smtp://host:port or smtps://host:port
  bool startTls = false;
  QString user;
  QString password;
  QString from;         // the address
  QString fromName;
  QStringList to, cc, bcc;
  QString subject;
  QString body;
  bool html = false;
  QString attachment;   // a file path, or empty

  // Sends it; False with the server's or the library's reason.
  bool Send(QString& error) const;
};

// The addresses of a list separated by ";" or ",".
QStringList SplitAddresses(const QString& list);
