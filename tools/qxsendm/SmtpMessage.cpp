/*
 * Builds a mail with libcurl and delivers it in one blocking call. Send gathers the envelope
 * recipients and the header lines in two lists, adds the body and an optional attachment as MIME
 * parts, and returns curl's reason on failure. The lists and the error buffer must live until the
 * transfer ends, because curl keeps pointers to them.
 */
#include "SmtpMessage.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUuid>
#include <QRegularExpression>

#include <curl/curl.h>

namespace {

// One character outside 32 to 126 turns the whole text into a base64 word: "Olá" becomes
// =?UTF-8?B?T2zDoQ==?=. Line breaks count as outside, so they cannot begin another header.
QByteArray encodedWord(const QString& text) {
  bool ascii = true;
  for (QChar c : text)
    if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
  if (ascii) return text.toLatin1();
  return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray addressList(const QStringList& list) { return list.join(", ").toUtf8(); }

QByteArray angle(const QString& address) {
  const QString a = address.trimmed();
  return a.startsWith('<') ? a.toUtf8() : "<" + a.toUtf8() + ">";
}

// Appending copies the string, so temporaries may be passed; the destructor frees the list.
struct Slist {
  curl_slist* p = nullptr;
  void add(const QByteArray& s) { p = curl_slist_append(p, s.constData()); }
  ~Slist() { curl_slist_free_all(p); }
};

} // namespace

// Blank entries are dropped: "a;, b" gives a and b.
QStringList SplitAddresses(const QString& list) {
  QStringList out;
  for (const QString& a : list.split(QRegularExpression("[;,]"), Qt::SkipEmptyParts))
    if (!a.trimmed().isEmpty()) out << a.trimmed();
  return out;
}

bool SmtpMessage::Send(QString& error) const {
  CURL* curl = curl_easy_init();
  if (!curl) {
    error = QStringLiteral("não foi possível iniciar a biblioteca de correio");
    return false;
  }
  char errbuf[CURL_ERROR_SIZE] = {0};
  Slist recipients, headers;
  // Bcc addresses enter only this envelope list and get no header, so other recipients do not see
  // them.
  for (const QStringList* l : {&to, &cc, &bcc})
    for (const QString& a : *l) recipients.add(angle(a));

  const QByteArray fromHeader =
      fromName.isEmpty() ? angle(from) : encodedWord(fromName) + " " + angle(from);
  headers.add("From: " + fromHeader);
  headers.add("To: " + addressList(to));
  if (!cc.isEmpty()) headers.add("Cc: " + addressList(cc));
  headers.add("Subject: " + encodedWord(subject));
  headers.add("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
  // Without an @, indexOf gives -1 and the whole text is taken.
  const QString domain = from.mid(from.indexOf('@') + 1).remove('>');
  headers.add("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + domain.toUtf8() + ">");
  headers.add("X-Mailer: QXSendM");

  curl_mime* mime = curl_mime_init(curl);
  curl_mimepart* text = curl_mime_addpart(mime);
  const QByteArray bodyBytes = body.toUtf8();
  curl_mime_data(text, bodyBytes.constData(), size_t(bodyBytes.size()));
  curl_mime_type(text, html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8");
  curl_mime_encoder(text, "quoted-printable");
  if (!attachment.isEmpty()) {
    curl_mimepart* file = curl_mime_addpart(mime);
    const QByteArray path = QFile::encodeName(attachment);
    curl_mime_filedata(file, path.constData());
    curl_mime_filename(file, QFileInfo(attachment).fileName().toUtf8().constData());
    curl_mime_type(file, "application/octet-stream");
    curl_mime_encoder(file, "base64");
  }

  const QByteArray urlBytes = url.toUtf8(), fromBytes = angle(from), userBytes = user.toUtf8(),
                   passwordBytes = password.toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, fromBytes.constData());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.p);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.p);
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 240L);
  // Encryption is required, so the transfer fails if the server cannot switch to TLS.
  if (startTls) curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  if (!user.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, userBytes.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, passwordBytes.constData());
  }
  const CURLcode rc = curl_easy_perform(curl);
  // The buffer can stay empty on failure, hence the general text for the code.
  if (rc != CURLE_OK) error = QString::fromLocal8Bit(errbuf[0] ? errbuf : curl_easy_strerror(rc));
  curl_mime_free(mime);
  curl_easy_cleanup(curl);
  return rc == CURLE_OK;
}
