#pragma once
#include <QString>
#include <QStringList>

namespace qx::desktop {

// The desktop's mail client, reached through xdg-email (xdg-utils): a message handed over opens in
// the client's compose window, where the user sends or discards it. Whether the user sent it, and
// when the window closed, cannot be told from here.
struct MailDraft {
  // Addresses in order; an entry may name several, separated by ";".
  QStringList to, cc, bcc;
  QString subject, body;
  // Paths in order; relative ones are taken from the current folder.
  QStringList attachments;
};

// The hand-over program found on PATH; "" when it is not installed.
QString MailClientProgram();

// The hand-over's argument list: "--utf8"; "--cc" and "--bcc" before each address; "--subject" and
// "--body" when not empty; "--attach" before each attachment's absolute path; then the To addresses
// in one "mailto:" URI, each percent-encoded. So no address or text becomes an option: every text
// follows the option it is the value of, and the To addresses cannot leave the URI.
QStringList MailClientArguments(const MailDraft& draft);

// The addresses an entry names: split at ";", blanks trimmed, empty ones dropped.
QStringList SplitAddresses(const QStringList& entries);

} // namespace qx::desktop
