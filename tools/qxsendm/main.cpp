// QXSendM: the mail sender that the console starts to send a report by e-mail. It takes exactly the
// console's argument list: the one-time text, its check code, then the switches /HOST: /NAME: /USER:
// /PWD: /V: /BCC: /SUBJECT: /HTML: /CC: /FILE: /TO: /MSG:. It refuses a call whose check code does not
// match, and sends the message (the text of the /MSG: file) with its attachment through SMTP. The mail
// server comes from /HOST: or, when that is empty, from its own settings file, readable only by the
// user; the SMTP password is kept there or asked for, never taken from the command line.
// Exit status: 0 sent; 2 a call it does not understand; 3 a call refused; 4 no usable mail settings;
// 5 the server did not take the message; 6 a file of the message is missing. The reason is written to
// the standard error.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMap>
#include <QStringDecoder>
#include <QTextStream>

#include <curl/curl.h>

#include "SenderSettings.h"
#include "SmtpMessage.h"
#include "common/QX2004RotinasBase_Email.h"
#include "platform/vb/Ansi.h"

namespace {

int fail(int status, const QString& reason) {
  QTextStream(stderr) << reason << Qt::endl;
  return status;
}

QString readText(const QString& path, bool& ok) {
  QFile f(path);
  ok = f.open(QIODevice::ReadOnly);
  if (!ok) return {};
  const QByteArray bytes = f.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(bytes);
  return utf8.hasError() ? qx::vb::FromAnsi(bytes) : text;
}

QString asHtml(const QString& body) {
  const QString lower = body.toLower();
  if (lower.contains("<html") || lower.contains("<br") || lower.contains("<p") || lower.contains("<div"))
    return body;
  QString html = body.toHtmlEscaped();
  html.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "<br>\r\n");
  return "<html><body>" + html + "</body></html>";
}

bool canAsk() {
  const QString p = QGuiApplication::platformName();
  return p != "offscreen" && p != "minimal";
}

} // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 2)
    return fail(2, "Chamada inválida: faltam o texto único e o código de verificação.");

  static const QStringList known = {"HOST", "NAME", "USER", "PWD", "V", "BCC", "SUBJECT", "HTML", "CC", "FILE", "TO", "MSG"};
  QMap<QString, QString> sw;
  for (const QString& a : args.mid(2)) {
    const qsizetype colon = a.indexOf(':');
    const QString key = a.startsWith('/') && colon > 1 ? a.mid(1, colon - 1).toUpper() : QString();
    if (!known.contains(key) || sw.contains(key)) return fail(2, "Chamada inválida: argumento não reconhecido: " + a);
    sw.insert(key, a.mid(colon + 1));
  }

  // The call must come from the console of this installation.
  const QString oneTime = args.at(0), code = args.at(1);
  const bool ours = oneTime.size() == 22 && oneTime.mid(10, 4) == QX2004RotinasBase::NumeroInstalacao().mid(1, 4) &&
                    QX2004RotinasBase::CodigoVerificacaoEnvio(oneTime, QX2004RotinasBase::ChaveEnvio()) == code;
  if (!ours) return fail(3, "Chamada recusada: o código de verificação não corresponde.");
  if (sw.value("TO").trimmed().isEmpty()) return fail(2, "Chamada inválida: falta o destinatário (/TO:).");
  if (sw.value("MSG").isEmpty()) return fail(2, "Chamada inválida: falta o ficheiro da mensagem (/MSG:).");

  SenderSettings cfg;
  QString error;
  if (!SenderSettings::Load(cfg, error)) return fail(4, "Configuração do envio de correio: " + error + ".");

  SmtpMessage m;
  QString host = sw.value("HOST").trimmed();
  int port = 0;
  const bool hostOfTheCall = !host.isEmpty();
  if (!hostOfTheCall) {
    host = cfg.servidor;
    port = cfg.porta;
  }
  if (host.isEmpty())
    return fail(4, "Não há servidor de correio configurado: indique-o no ficheiro " + SenderSettings::Path() +
                       " (grupo [SMTP], Servidor=, Porta=, Remetente=).");
  const qsizetype colon = host.lastIndexOf(':');
  if (colon > 0 && host.indexOf(']', colon) < 0) {
    bool ok = false;
    const int p = host.mid(colon + 1).toInt(&ok);
    if (ok) {
      port = p;
      host = host.left(colon);
    }
  }
  const bool ssl = cfg.seguranca == "ssl";
  if (port <= 0) port = ssl ? 465 : 25;
  const int configuredPort = cfg.porta > 0 ? cfg.porta : (ssl ? 465 : 25);
  m.url = QString("%1://%2:%3").arg(ssl ? "smtps" : "smtp", host).arg(port);
  m.startTls = cfg.seguranca == "starttls";
  m.user = sw.value("USER").trimmed().isEmpty() ? cfg.utilizador : sw.value("USER").trimmed();
  // The stored password belongs to the server and user of the settings file: it is never handed to
  // a server or a user that the call names otherwise (it is asked for instead).
  const bool configuredServer =
      !hostOfTheCall || (host.compare(cfg.servidor, Qt::CaseInsensitive) == 0 && port == configuredPort);
  if (configuredServer && m.user == cfg.utilizador) m.password = cfg.senha;
  if (!m.user.isEmpty() && m.password.isEmpty()) {
    if (!canAsk()) return fail(4, "Falta a senha do servidor de correio para " + m.user + ".");
    bool ok = false;
    m.password = QInputDialog::getText(nullptr, "QXSendM", "Senha do servidor de correio para " + m.user + ":",
                                       QLineEdit::Password, QString(), &ok);
    if (!ok) return fail(4, "Envio cancelado: não foi dada a senha do servidor de correio.");
  }
  m.from = !cfg.remetente.isEmpty() ? cfg.remetente : (m.user.contains('@') ? m.user : QString());
  if (m.from.isEmpty())
    return fail(4, "Não há remetente configurado: indique-o no ficheiro " + SenderSettings::Path() + " (Remetente=).");
  m.fromName = sw.value("NAME").trimmed().isEmpty() ? cfg.nomeRemetente : sw.value("NAME").trimmed();
  m.to = SplitAddresses(sw.value("TO"));
  m.cc = SplitAddresses(sw.value("CC"));
  m.bcc = SplitAddresses(sw.value("BCC"));
  m.subject = sw.value("SUBJECT");

  bool read = false;
  const QString body = readText(sw.value("MSG"), read);
  if (!read) return fail(6, "O ficheiro da mensagem " + sw.value("MSG") + " não existe ou não pode ser lido.");
  m.html = sw.value("HTML").compare("S", Qt::CaseInsensitive) == 0;
  m.body = m.html ? asHtml(body) : body;
  if (sw.contains("FILE")) {
    m.attachment = sw.value("FILE");
    if (!QFileInfo(m.attachment).isFile()) return fail(6, "O ficheiro anexo " + m.attachment + " não existe.");
  }

  if (!m.Send(error)) return fail(5, "O servidor de correio " + host + " não aceitou a mensagem: " + error);
  QTextStream(stdout) << "Mensagem enviada." << Qt::endl;
  curl_global_cleanup();
  return 0;
}
