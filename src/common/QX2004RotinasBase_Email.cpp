/*
 * Hands a message file to an external program and reports whether it was sent. EnviarEmailExterno
 * takes the steps in order: one-time text, check code, program path, argument list and a limited
 * wait. The key, the installation number and the limit come from the settings, with built-in
 * defaults. On each failure the Err record is cleared or filled before the error window opens.
 */
#include "common/QX2004RotinasBase_Email.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "common/Principal.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/cls2004Criptar.h"
#include "platform/desktop/Process.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Err.h"

namespace QX2004RotinasBase {

namespace {
const char* const kSection = "Email";
const char* const kPrograma = "QXSendM";
} // namespace

QString ChaveEnvio() { return qx::desktop::GetSetting(kSection, "ChaveEnvio", ChaveEnvioPadrao).toString(); }

QString NumeroInstalacao() {
  return qx::desktop::GetSetting(kSection, "NumeroInstalacao", NumeroInstalacaoPadrao).toString();
}

// Text that is not a number, 0 and negative values all give the default of 300, so a setting
// cannot turn the limit off.
int TempoEnvio() {
  bool ok = false;
  const int s = qx::desktop::GetSetting(kSection, "TempoEnvio", TempoEnvioPadrao).toInt(&ok);
  return ok && s > 0 ? s : TempoEnvioPadrao;
}

QString TextoUnicoEnvio(const QDateTime& momento, const QString& numeroInstalacao) {
  // Position 1 is the second character: "7310452" gives "3104". A shorter number gives fewer
  // digits, without an error.
  return momento.toString("MM-dd-yyyy") + numeroInstalacao.mid(1, 4) + momento.toString("HH:mm:ss");
}

QString CodigoVerificacaoEnvio(const QString& textoUnico, const QString& chave) {
  cls2004Criptar c;
  // The code is read from the same object after the text has gone through it, so this call must
  // come first.
  c.DoEncrypta(textoUnico, chave);
  return c.CodigoSeguranca();
}

QString ProgramaEnvio() {
  const QStringList candidatos = {qx::desktop::ProgramFolder() + "/" + kPrograma,
                                  QCoreApplication::applicationDirPath() + "/" + kPrograma};
  // The first hit wins, and a folder of the same name does not count.
  for (const QString& c : candidatos)
    if (QFileInfo(c).isFile()) return c;
  return {};
}

QStringList ArgumentosEnvio(const QString& textoUnico, const QString& codigo, const QString& assunto,
                            const QString& ficheiroMensagem, const QString& anexo, const QString& para,
                            const QString& cc, const QString& bcc) {
  const clsConfig& cfg = Principal::Configuracao;
  QStringList a;
  a << textoUnico << codigo;
  a << "/HOST:" + cfg.EmailSMTP() << "/NAME:" + cfg.EmailNome() << "/USER:" + cfg.EmailLogin();
  // The mail password never travels on a command line: the sender keeps it in its own settings
  // file, readable only by the user, or asks for it.
  a << "/PWD:";
  a << "/V:S";
  // A blank copy list leaves its option out altogether, instead of passing an empty one.
  if (!bcc.trimmed().isEmpty()) a << "/BCC:" + bcc;
  a << "/SUBJECT:" + assunto;
  a << "/HTML:S";
  if (!cc.trimmed().isEmpty()) a << "/CC:" + cc;
  if (!anexo.isEmpty()) a << "/FILE:" + anexo;
  a << "/TO:" + para;
  a << "/MSG:" + ficheiroMensagem;
  return a;
}

bool ExecutarEEsperar(const QString& programa, const QStringList& argumentos, int segundos, int* estado,
                      QString* saida, bool* expirou) {
  // The wait is counted in milliseconds: 300 becomes 300000, and any negative value becomes -1,
  // for no limit.
  const qx::desktop::ProcessResult r =
      qx::desktop::RunAndWait(programa, argumentos, segundos < 0 ? -1 : segundos * 1000);
  if (estado) *estado = r.exitCode;
  // For a program that did not start there is no output, so the caller gets the reason for the
  // failed start instead.
  if (saida) *saida = r.started ? QString::fromLocal8Bit(r.output).trimmed() : r.errorText;
  if (expirou) *expirou = r.timedOut;
  return r.finished;
}

bool EnviarEmailExterno(const QString& assunto, const QString& ficheiroMensagem, const QString& anexo,
                        const QString& para, const QString& cc, const QString& bcc) {
  // The one-time text is made once and serves both the code and the first argument. A second
  // reading of the clock could differ by a second, and the code would no longer belong to the
  // text.
  const QString textoUnico = TextoUnicoEnvio(qx::vb::Now(), NumeroInstalacao());
  const QString codigo = CodigoVerificacaoEnvio(textoUnico, ChaveEnvio());

  const QString programa = ProgramaEnvio();
  if (programa.isEmpty()) {
    qx::vb::Err().Clear();
    MostrarErro("Mensagem não enviada: Ficheiro QXSEndM.exe não existe na pasta da aplicação", 0);
    return false;
  }

  const int limite = TempoEnvio();
  int estado = -1;
  QString saida;
  bool expirou = false;
  const bool terminou = ExecutarEEsperar(
      programa, ArgumentosEnvio(textoUnico, codigo, assunto, ficheiroMensagem, anexo, para, cc, bcc), limite, &estado,
      &saida, &expirou);
  // Both conditions are needed: the program ended by itself, and its exit status was 0.
  if (terminou && estado == 0) return true;

  QString mensagem;
  // A run that timed out also has terminou false, so this test comes first; otherwise it would be
  // reported as a program that could not be run.
  if (expirou) {
    qx::vb::Err().Set(0, QString());
    mensagem = QStringLiteral("Mensagem não enviada: o programa de envio QXSendM não terminou em %1 segundos e foi "
                              "interrompido")
                   .arg(limite);
  } else if (!terminou) {
    qx::vb::Err().Set(0, saida);
    mensagem = QStringLiteral("Mensagem não enviada: não foi possível executar o programa de envio QXSendM");
  } else {
    qx::vb::Err().Set(estado, saida);
    mensagem = "Mensagem não enviada: " + (saida.isEmpty() ? QStringLiteral("o programa de envio falhou") : saida);
  }
  MostrarErro(mensagem, 0);
  return false;
}

} // namespace QX2004RotinasBase
