/*
 * Shows the program's message and error windows and keeps the error log. The box functions fill a
 * request, choose an owner window and hand it to the host from Dialogos(), whose answer they
 * return. MostrarErro also masks passwords in its texts and, once the window is closed, appends a
 * record to the log. The flag g_avisoLogDado keeps a failing log from being announced again until
 * ReporAvisoLogErros clears it.
 */
#include "common/QX2004RotinasBase_Mensagens.h"

#include <QFile>
#include <QRegularExpression>

#include "common/MainWindowServices.h"
#include "common/Principal.h"
#include "common/QX2004DialogHost.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Err.h"

namespace QX2004RotinasBase {

namespace {
bool g_avisoLogDado = false;

}

bool MostrarMensagem(const QString& mensagem, const QString& titulo, long tipo, long contextoAjuda, QWidget* dono,
                     short tempoNao, short tempoSim) {
  qx::desktop::MessageRequest r;
  r.message = mensagem;
  r.title = titulo;
  r.kind = int(tipo);
  r.helpContext = contextoAjuda;
  r.owner = OwnerOrMainWindow(dono);
  r.tempoNao = tempoNao;
  r.tempoSim = tempoSim;
  return Dialogos().message(r);
}

bool MsgBox(const QString& mensagem, int botoes, long tipo, const QString& titulo, QWidget* dono) {
  qx::desktop::MessageRequest r;
  r.message = mensagem;
  r.title = titulo.isEmpty() ? QStringLiteral("Valdrakoni-Lumivaris") : titulo;
  r.kind = int(tipo);
  r.owner = OwnerOrMainWindow(dono);
  r.plain = true;
  r.buttons = botoes;
  return Dialogos().message(r);
}

int MsgBoxSimNaoCancelar(const QString& mensagem, long tipo, const QString& titulo, QWidget* dono) {
  qx::desktop::MessageRequest r;
  r.message = mensagem;
  r.title = titulo.isEmpty() ? QStringLiteral("Valdrakoni-Lumivaris") : titulo;
  r.kind = int(tipo);
  r.owner = OwnerOrMainWindow(dono);
  r.plain = true;
  r.buttons = 3;
  // Starts outside 0 to 2, so that an answer not filled in is noticed: the Boolean then decides
  // between Yes (0) and Cancel (2), and No is never assumed.
  int escolha = -1;
  r.choice = &escolha;
  const bool sim = Dialogos().message(r);
  if (escolha < 0 || escolha > 2) escolha = sim ? 0 : 2;
  return escolha;
}

bool MostrarErro(const QString& mensagem, short modo) {
  qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjuda);
  // Number and description are copied before the window opens, so that the log records what was
  // shown even if Err changes meanwhile.
  const long numero = qx::vb::Err().Number;
  const QString descricao = OcultarSenhas(qx::vb::Err().Description);
  const QString texto = OcultarSenhas(mensagem);

  qx::desktop::ErrorRequest r;
  r.message = texto;
  r.number = numero;
  r.description = descricao;
  r.offerTerminate = modo == 1;
  // Over the window the failure happened in (a modal editor over the designer), so that window
  // stays in front and is the active one again after the box.
  r.owner = FrontWindowOrMainWindow();
  const bool sair = Dialogos().error(r);

  // Every error shown is logged, however the window was closed. A log that cannot be written is
  // said once per run, through the message box (the error window would try to log again).
  QString motivo;
  // The write stands first in the condition, so it is tried on every error; the flag silences only
  // the warning.
  if (!GravarLogErros(texto, numero, descricao, &motivo) && !g_avisoLogDado) {
    g_avisoLogDado = true;
    MostrarMensagem("FALHA AO GRAVAR O FICHEIRO DE REGISTO DE ERROS\r\n" + FicheiroLogErros() +
                        (motivo.isEmpty() ? QString() : "\r\n" + motivo),
                    TituloEmpresa, 2);
  }
  return modo == 1 && sair;
}

QString FicheiroLogErros() { return qx::desktop::ProgramFolder() + "/LOG_ERROS_QX.txt"; }

// Writes the texts as given, so the caller must mask passwords first, as MostrarErro does.
bool GravarLogErros(const QString& mensagem, long numero, const QString& descricao, QString* motivo) {
  const QDateTime agora = qx::vb::Now();
  const QString crlf = "\r\n";
  QString registo;
  registo += QString(80, 'x') + crlf;
  registo += Principal::Aplicacao.AppTitulo() + crlf;
  registo += agora.toString("MM-dd-yyyy") + agora.toString("HH:mm:ss") + crlf;
  registo += "USER:" + Principal::UtilizadorActual.CODIGO() + crlf;
  registo += mensagem + crlf;
  registo += "ERRO:" + QString::number(numero) + crlf;
  registo += descricao + crlf;
  registo += crlf;

  QFile f(FicheiroLogErros());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
    if (motivo) *motivo = f.errorString();
    return false;
  }
  const QByteArray bytes = qx::vb::ToAnsi(registo);
  // QFile buffers its data, so a full disk may show only at the flush; without it a lost record
  // could count as written.
  if (f.write(bytes) != bytes.size() || !f.flush()) {
    if (motivo) *motivo = f.errorString();
    return false;
  }
  f.close();
  return true;
}

void ReporAvisoLogErros() { g_avisoLogDado = false; }

QString OcultarSenhas(const QString& texto) {
  // The value is either braced, with "}}" as one brace and ";" as an ordinary character, or runs
  // to the next ";" or line end. A brace left open is masked to the end of the text.
  static const QRegularExpression pwd("(PWD\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}?|[^;\\r\\n]*)",
                                      QRegularExpression::CaseInsensitiveOption);
  QString r = texto;
  qsizetype from = 0;
  QRegularExpressionMatch m;
  while ((m = pwd.match(r, from)).hasMatch()) {
    const qsizetype start = m.capturedStart(2);
    const qsizetype len = m.capturedLength(2);
    const QString mask = len > 0 ? QStringLiteral("****") : QString();
    r.replace(start, len, mask);
    // The search goes on after the mask: "PWD={a;b};UID=x" becomes "PWD=****;UID=x". The fixed
    // mask does not show the length, and an empty value stays empty.
    from = start + mask.size();
  }
  return r;
}

} // namespace QX2004RotinasBase
