/*
 * Builds the argument list that hands a draft to xdg-email, without running it.
 * MailClientArguments passes the To, Cc and Bcc lists through SplitAddresses, so an entry "a@x;
 * b@y" counts as two addresses in whichever list it stands.
 */
#include "platform/desktop/MailClient.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace qx::desktop {

QString MailClientProgram() { return QStandardPaths::findExecutable(QStringLiteral("xdg-email")); }

QStringList SplitAddresses(const QStringList& entries) {
  QStringList out;
  for (const QString& entry : entries)
    for (const QString& part : entry.split(QLatin1Char(';'))) {
      const QString a = part.trimmed();
      if (!a.isEmpty()) out << a;
    }
  return out;
}

QStringList MailClientArguments(const MailDraft& draft) {
  QStringList args{QStringLiteral("--utf8")};
  for (const QString& a : SplitAddresses(draft.cc)) args << QStringLiteral("--cc") << a;
  for (const QString& a : SplitAddresses(draft.bcc)) args << QStringLiteral("--bcc") << a;
  // xdg-email refuses an empty value, and an empty subject or text is the same as none
  if (!draft.subject.isEmpty()) args << QStringLiteral("--subject") << draft.subject;
  if (!draft.body.isEmpty()) args << QStringLiteral("--body") << draft.body;
  // An empty path is passed on as it is, not resolved against the current folder.
  for (const QString& f : draft.attachments)
    args << QStringLiteral("--attach") << (f.isEmpty() ? f : QFileInfo(f).absoluteFilePath());
  QStringList to;
  // "@" stays readable, but a comma inside an address is encoded: "a,b@x" becomes "a%2Cb@x", so
  // the commas joined below only separate addresses.
  for (const QString& a : SplitAddresses(draft.to)) to << QString::fromLatin1(QUrl::toPercentEncoding(a, "@"));
  args << QStringLiteral("mailto:") + to.join(QLatin1Char(','));
  return args;
}

} // namespace qx::desktop
