#include "common/QX2004RotinasBase_Mensagens.h"

#include <QFile>
#include <QRegularExpression>

#include "common/MainWindowServices.h"
#include "common/QX2004Contexto.h"
#include "common/QX2004DialogHost.h"
#include "platform/desktop/Clock.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/SettingsStore.h"
#include "platform/vb/Err.h"

namespace QX2004RotinasBase {

namespace {
bool g_avisoLogDado = false;

QByteArray toAnsi(const QString& s) {  // Windows-1252
  static const ushort high[32] = {0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                  0x2039, 0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                  0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
  QByteArray out;
  for (QChar c : s) {
    const ushort u = c.unicode();
    int code = -1;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) code = u;
    for (int i = 0; code < 0 && i < 32; ++i)
      if (high[i] == u) code = 0x80 + i;
    out.append(char(code < 0 ? '?' : code));
  }
  return out;
}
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

bool MostrarErro(const QString& mensagem, short modo) {
  qx::desktop::SetCurrentHelpFile(QX2004Contexto::FicheiroAjuda());
  const long numero = qx::vb::Err().Number;
  const QString descricao = OcultarSenhas(qx::vb::Err().Description);
  const QString texto = OcultarSenhas(mensagem);

  qx::desktop::ErrorRequest r;
  r.message = texto;
  r.number = numero;
  r.description = descricao;
  r.offerTerminate = modo == 1;
  r.owner = OwnerOrMainWindow(nullptr);
  const bool sair = Dialogos().error(r);

  // Every error shown is logged, however the window was closed. A log that cannot be written is
  // said once per run, through the message box (the error window would try to log again).
  QString motivo;
  if (!GravarLogErros(texto, numero, descricao, &motivo) && !g_avisoLogDado) {
    g_avisoLogDado = true;
    MostrarMensagem("FALHA AO GRAVAR O FICHEIRO DE REGISTO DE ERROS\r\n" + FicheiroLogErros() +
                        (motivo.isEmpty() ? QString() : "\r\n" + motivo),
                    TituloEmpresa, 2);
  }
  return modo == 1 && sair;
}

QString FicheiroLogErros() { return qx::desktop::ProgramFolder() + "/LOG_ERROS_QX.txt"; }

bool GravarLogErros(const QString& mensagem, long numero, const QString& descricao, QString* motivo) {
  const QDateTime agora = qx::desktop::Now();
  const QString crlf = "\r\n";
  QString registo;
  registo += QString(80, 'x') + crlf;
  registo += QX2004Contexto::AppTitulo() + crlf;
  registo += agora.toString("MM-dd-yyyy") + agora.toString("HH:mm:ss") + crlf;
  registo += "USER:" + QX2004Contexto::UtilizadorCodigo() + crlf;
  registo += mensagem + crlf;
  registo += "ERRO:" + QString::number(numero) + crlf;
  registo += descricao + crlf;
  registo += crlf;

  QFile f(FicheiroLogErros());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
    if (motivo) *motivo = f.errorString();
    return false;
  }
  const QByteArray bytes = toAnsi(registo);
  if (f.write(bytes) != bytes.size() || !f.flush()) {
    if (motivo) *motivo = f.errorString();
    return false;
  }
  f.close();
  return true;
}

void ReporAvisoLogErros() { g_avisoLogDado = false; }

QString OcultarSenhas(const QString& texto) {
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
    from = start + mask.size();
  }
  return r;
}

} // namespace QX2004RotinasBase
