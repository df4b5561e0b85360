#pragma once
#include <QString>

class QWidget;

namespace QX2004RotinasBase {

// The title of the program's message boxes when the window has none of its own.
inline const QString TituloEmpresa = QStringLiteral("Valdrakoni - Vizoravi do Vivavavivu Lda");

// The message box (frm2004Info). kind: 1 information, 2 exclamation, 3 question, 4 stop, 5 question
// with No as the default. helpContext 1 or more shows the help button. owner: none means the main
// window. tempoNao / tempoSim: seconds after which No (OK) / Yes presses itself (-1 for none; the
// Yes countdown runs only without a No countdown). True only when the answer is Yes.
bool MostrarMensagem(const QString& mensagem, const QString& titulo = TituloEmpresa, long tipo = 1,
                     long contextoAjuda = 0, QWidget* dono = nullptr, short tempoNao = -1, short tempoSim = -1);

// The platform's plain message box (no help, no countdown). kind as above, 0 for no icon; buttons:
// 0 OK, 1 OK and Cancel, 4 Yes and No. An empty title becomes the program's title
// "Valdrakoni-Lumivaris". True only for OK or Yes (with the OK button alone, True).
bool MsgBox(const QString& mensagem, int botoes = 0, long tipo = 0, const QString& titulo = {}, QWidget* dono = nullptr);
// The plain message box with Yes, No and Cancel: 0 Yes, 1 No, 2 Cancel (Esc and the close box).
int MsgBoxSimNaoCancelar(const QString& mensagem, long tipo = 3, const QString& titulo = {}, QWidget* dono = nullptr);

// The error window (frm2004Msg) for the error being handled (qx::vb::Err(): its number, 0 when
// there is none, and its description). mode 1 offers "TERMINAR". Every error shown is appended to
// the error log "LOG_ERROS_QX.txt" in the program folder. True only when mode is 1 and the user
// chose "TERMINAR".
bool MostrarErro(const QString& mensagem, short modo = 0);

// Appends one record to the error log; False when it could not be written (the reason in motivo).
bool GravarLogErros(const QString& mensagem, long numero, const QString& descricao, QString* motivo = nullptr);
// The error log's path.
QString FicheiroLogErros();

// A log that cannot be written is reported once per run; tests start again with this.
void ReporAvisoLogErros();

// The text with the value of every "PWD=" of a connection string in it masked: what the error window
// shows and the log keeps never holds a password.
QString OcultarSenhas(const QString& texto);

} // namespace QX2004RotinasBase
