#include "exportmail/Cls07Email.h"

#include "common/QX2004RotinasBase_Mensagens.h"
#include "platform/desktop/MailClient.h"
#include "platform/desktop/Process.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/RuntimeError.h"
#include "platform/vb/Strings.h"

namespace {

constexpr int kMaxItens = 32767;  // the lists count in 16 bits
constexpr int kTempoEntregaPadrao = 10;
constexpr int kXdgFicheiroEmFalta = 2;  // xdg-email's exit code for a file that does not exist

// blank: empty once its blanks are trimmed
bool Vazio(const QString& s) { return qx::vb::Trim(s).isEmpty(); }

} // namespace

Cls07Email::Cls07Email() { Iniciar(); }

void Cls07Email::Iniciar() {
  LimparEnderecos();
  m_anexos.clear();
  m_mensagem.clear();
  m_mapiSenha.clear();
  m_mapiProfile.clear();
  m_userCancel = false;
  // The original took the main window's two mail controls here for its second route; this
  // platform has none, and that route hands over as the first one does.
}

void Cls07Email::LimparEnderecos() {
  for (QStringList& l : m_listas) l.clear();
}

short Cls07Email::AdressCount(int i) const { return i >= 0 && i <= 2 ? short(m_listas[i].size()) : short(0); }

bool Cls07Email::AddAdress(int i, const QString& Adress) {
  if (i < 0 || i > 2) return true;
  if (m_listas[i].size() >= kMaxItens) qx::vb::Raise(qx::vb::ErrOverflow);
  m_listas[i].append(Adress);
  return true;
}

QString Cls07Email::GetAdress(int i, int Item) const {
  if (i < 0 || i > 2 || Item < 1 || Item > m_listas[i].size()) return {};
  return m_listas[i].at(Item - 1);
}

bool Cls07Email::AddFileAttach(const QString& sFile) {
  if (m_anexos.size() >= kMaxItens) qx::vb::Raise(qx::vb::ErrOverflow);
  m_anexos.append(sFile);
  return true;
}

QString Cls07Email::GetFileAttach(int Item) const {
  if (Item < 0) qx::vb::Raise(qx::vb::ErrSubscript);
  if (Item == 0 || Item > m_anexos.size()) return {};
  return m_anexos.at(Item - 1);
}

int Cls07Email::TempoEntregaCliente() {
  bool ok = false;
  const int s = qx::desktop::GetSetting(QStringLiteral("Email"), QStringLiteral("TempoEntregaCliente"), kTempoEntregaPadrao)
                    .toInt(&ok);
  return ok && s >= 0 ? s : kTempoEntregaPadrao;
}

bool Cls07Email::EnviarDocumentoMail(const QString& Assunto, const QString& Notas, const QString& AttachFile,
                                     const QString& AttachFile1) {
  m_userCancel = false;
  return m_tipoMail == 0 ? EnviarOutlook(Assunto, Notas, AttachFile, AttachFile1)
                         : EnviarMAPI(Assunto, Notas, AttachFile, AttachFile1);
}

bool Cls07Email::EnviarOutlook(const QString& Assunto, const QString& Notas, const QString& AttachFile,
                               const QString& AttachFile1) {
  int step = 0;
  QString erro;
  if (Entregar(Assunto, Notas, AttachFile, AttachFile1, step, erro)) return true;
  m_mensagem = QStringLiteral("(M-002/%1)ENVIO MAIL:").arg(step) + erro;
  return false;
}

bool Cls07Email::EnviarMAPI(const QString& Assunto, const QString& Notas, const QString& AttachFile,
                            const QString& AttachFile1) {
  int step = 0;
  QString erro;
  if (Entregar(Assunto, Notas, AttachFile, AttachFile1, step, erro)) return true;
  m_mensagem = QStringLiteral("(M-001)ENVIO MAIL:") + erro;
  return false;
}

bool Cls07Email::Entregar(const QString& Assunto, const QString& Notas, const QString& AttachFile,
                          const QString& AttachFile1, int& step, QString& erro) {
  // 1: the mail client's hand-over program
  step = 1;
  const QString programa = qx::desktop::MailClientProgram();
  if (programa.isEmpty()) {
    erro = QStringLiteral("O programa xdg-email (pacote xdg-utils), que entrega a mensagem ao cliente de correio, "
                          "não está instalado.");
    return false;
  }
  // 2 and 3: the mail client logs on by itself; the profile and its password are never passed on
  step = 4;
  qx::desktop::MailDraft m;
  m.to = m_listas[0];
  m.cc = m_listas[1];
  m.bcc = m_listas[2];
  m.subject = Assunto;
  m.body = Notas;
  if (!Vazio(AttachFile)) m.attachments << AttachFile;
  if (!Vazio(AttachFile1)) m.attachments << AttachFile1;
  m.attachments << m_anexos;
  const QStringList argumentos = qx::desktop::MailClientArguments(m);
  // 5: the hand-over; the window stays drawn meanwhile and takes no input
  step = 5;
  const qx::desktop::ProcessResult r =
      qx::desktop::RunAndWaitAtMost(programa, argumentos, TempoEntregaCliente() * 1000);
  if (!r.started) {
    erro = r.errorText;
    return false;
  }
  if (r.leftRunning) return true;  // its window is open with the message
  if (r.crashed) {
    erro = QStringLiteral("o programa xdg-email terminou de forma anormal.");
    return false;
  }
  if (r.exitCode != 0) {
    // What xdg-email and the desktop's tools print is theirs (English, shell noise): the user reads
    // what failed in the system's words, and their text goes to the error log.
    const QString texto = QString::fromLocal8Bit(r.output).trimmed();
    QX2004RotinasBase::GravarLogErros(QStringLiteral("ENVIO MAIL: xdg-email"), r.exitCode,
                                      texto.isEmpty() ? QStringLiteral("(sem texto)") : texto);
    erro = r.exitCode == kXdgFicheiroEmFalta
               ? QStringLiteral("Um dos ficheiros a anexar não existe ou não pode ser lido.")
               : QStringLiteral("Nenhum programa de correio respondeu. Defina um programa de correio do ambiente de "
                                "trabalho (por exemplo o Thunderbird ou o Evolution) como programa de correio "
                                "predefinido, por exemplo com: xdg-mime default thunderbird.desktop "
                                "x-scheme-handler/mailto");
    return false;
  }
  return true;
}
