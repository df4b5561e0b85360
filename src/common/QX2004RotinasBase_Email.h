#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace QX2004RotinasBase {

// The external mail sender "QXSendM": the console writes the message to a file and hands it, with the
// addresses, the subject and the attachment, to the sender program as an argument list (never a
// command line through a shell), and waits for it. The sender is looked for in the program folder,
// then beside the console's own executable.

// Values chosen once for this system, kept as settings (section "Email") with these defaults: the key
// the sender checks the call with, the installation number whose digits 2 to 5 go into the one-time
// text, and the longest wait for the sender in seconds.
inline const QString ChaveEnvioPadrao = QStringLiteral("VZK");
inline const QString NumeroInstalacaoPadrao = QStringLiteral("7310452");
constexpr int TempoEnvioPadrao = 300;
QString ChaveEnvio();
QString NumeroInstalacao();
int TempoEnvio();

// The one-time text of a call: mm-dd-yyyy, digits 2 to 5 of the installation number, hh:mm:ss.
QString TextoUnicoEnvio(const QDateTime& momento, const QString& numeroInstalacao);
// Its check code (the scrambler's CodigoSeguranca of the one-time text under the key).
QString CodigoVerificacaoEnvio(const QString& textoUnico, const QString& chave);

// The sender program's path ("" when there is none).
QString ProgramaEnvio();
// The arguments of a call, in order.
QStringList ArgumentosEnvio(const QString& textoUnico, const QString& codigo, const QString& assunto,
                            const QString& ficheiroMensagem, const QString& anexo, const QString& para,
                            const QString& cc, const QString& bcc);

// Sends a message through the sender. True only when the sender ended and said it sent the message;
// its failure, a sender that cannot start or one that does not end within the time limit (it is then
// ended) is shown in the error window, and the result is False.
bool EnviarEmailExterno(const QString& assunto, const QString& ficheiroMensagem, const QString& anexo,
                        const QString& para, const QString& cc, const QString& bcc);

// Starts a program with an argument list and waits for its end, at most segundos seconds (below 0:
// no limit). True when the wait ended because the program ended; the exit status and what it wrote
// come back in the optional arguments.
bool ExecutarEEsperar(const QString& programa, const QStringList& argumentos, int segundos, int* estado = nullptr,
                      QString* saida = nullptr, bool* expirou = nullptr);

} // namespace QX2004RotinasBase
