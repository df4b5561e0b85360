#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QWidget;

namespace qx::desktop {

// What the program asks of the user through its modal dialogs. The common routines of the system
// (message box, error window, file dialogs, help) fill a request and hand it to the dialog host:
// the real host shows the real windows; tests install a ScriptedDialogHost that records each request
// and answers from a script, so no test ever blocks on a modal window.

struct MessageRequest {
  QString message;
  QString title;
  int kind = 1;            // 1 information, 2 exclamation, 3 question, 4 stop, 5 question with No as default
  long helpContext = 0;    // 1 or more shows the help button
  QWidget* owner = nullptr;
  int tempoNao = -1;       // seconds after which No (or OK) presses itself; below 1: none
  int tempoSim = -1;       // seconds after which Yes presses itself; used only without tempoNao
  // The platform's plain message box instead of the system's own: kind 0 shows no icon, the buttons
  // are OK (0), OK and Cancel (1) or Yes and No (4); no help, no countdown. True for OK or Yes.
  bool plain = false;
  int buttons = 0;
  // Buttons 3: Yes, No and Cancel. The host writes the button chosen here (0 Yes, 1 No, 2 Cancel);
  // a host that writes nothing answers Yes for true and Cancel for false.
  int* choice = nullptr;
};

struct ErrorRequest {
  QString message;
  long number = 0;
  QString description;
  bool offerTerminate = false;  // the "TERMINAR" button
  QWidget* owner = nullptr;
};

struct FileRequest {
  enum Kind { Open, Save };
  Kind kind = Open;
  QString fileName;                          // start name (or folder, or pattern)
  QList<QPair<QString, QString>> filters;    // (description, pattern) in order
  int filterIndex = 1;                       // 1 for the first
  QString initialFolder;
  QString title;
  QString defaultExtension;                  // as the caller gives it ("*.ZNV", "txt" ...)
  QWidget* owner = nullptr;
  bool mustExist = false;
  bool multiSelect = false;
  bool readOnly = false;                     // the read-only box starts ticked
  bool hideReadOnly = true;
  bool overwritePrompt = false;
};

struct FileResult {
  bool accepted = false;
  QString path;          // full path of the chosen file (the first one with several)
  int filterIndex = 1;   // the filter in use when the dialog closed, 1 for the first
  bool readOnly = false; // whether the read-only box was ticked
};

// The font dialog with its colour: the font and colour it starts with, and what the user chose.
// Colours are the system's 32-bit form, 0x00BBGGRR (255 is red).
struct FontChoice {
  QString name;
  double size = 8.25;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  quint32 color = 0;
};

struct FontRequest {
  FontChoice font;
  // The common dialog's flags as the caller gives them: 0x100 offers the effects (colour, underline,
  // strikethrough), 0x10000 accepts only fonts that exist, 1 offers screen fonts.
  long flags = 0;
  QString title;
  QWidget* owner = nullptr;
};

struct FontResult {
  bool accepted = false;
  FontChoice font;
};

// The colour dialog: the colour it starts with and the one chosen, in the system's 32-bit form.
struct ColorRequest {
  quint32 color = 0;
  long flags = 0;  // the common dialog's flags as the caller gives them
  QWidget* owner = nullptr;
};

struct ColorResult {
  bool accepted = false;
  quint32 color = 0;
};

struct HelpRequest {
  QString file;      // the help file as the system names it (program folder + name)
  long context = 0;
  QWidget* owner = nullptr;
};

class DialogHost {
public:
  virtual ~DialogHost() = default;
  // True for Yes (or the Yes countdown); False for No, OK, Esc, the close box or the No countdown.
  virtual bool message(const MessageRequest& request) = 0;
  // True when the user chose "TERMINAR"; False for OK or the close box.
  virtual bool error(const ErrorRequest& request) = 0;
  virtual FileResult file(const FileRequest& request) = 0;
  // Shows the help; False when no help is installed for that file.
  virtual bool help(const HelpRequest& request) = 0;
  // The font dialog; the real one (ShowFontDialog) unless a host answers otherwise.
  virtual FontResult font(const FontRequest& request);
  // The colour dialog; the real one (ShowColorDialog) unless a host answers otherwise.
  virtual ColorResult color(const ColorRequest& request);
};

// The host installed by a test (or the shell); nullptr when none is: the common routines then use
// the real windows.
DialogHost* installedDialogHost();
void installDialogHost(DialogHost* host);

// A host for tests: it installs itself on construction (restoring the previous one when destroyed),
// records every request, and answers from queued answers in order. With nothing queued it answers as
// a user who presses the safe button: No/OK for a message, OK for an error, Cancel for a file dialog;
// help counts as installed.
class ScriptedDialogHost : public DialogHost {
public:
  ScriptedDialogHost();
  ~ScriptedDialogHost() override;
  ScriptedDialogHost(const ScriptedDialogHost&) = delete;
  ScriptedDialogHost& operator=(const ScriptedDialogHost&) = delete;

  void answerMessage(bool yes) { m_messageAnswers.append(yes); }
  void answerError(bool terminate) { m_errorAnswers.append(terminate); }
  void answerFile(const QString& path, int filterIndex = 1, bool readOnly = false);
  void cancelFile();
  void answerHelp(bool installed) { m_helpAnswers.append(installed); }
  void answerFont(const FontChoice& chosen) { m_fontAnswers.append(FontResult{true, chosen}); }
  void cancelFont() { m_fontAnswers.append(FontResult{}); }
  void answerColor(quint32 chosen) { m_colorAnswers.append(ColorResult{true, chosen}); }
  void cancelColor() { m_colorAnswers.append(ColorResult{}); }

  // Optional callbacks, asked before the queues (for answers that depend on the request).
  std::function<bool(const MessageRequest&)> onMessage;
  std::function<bool(const ErrorRequest&)> onError;
  std::function<FileResult(const FileRequest&)> onFile;
  std::function<FontResult(const FontRequest&)> onFont;
  std::function<ColorResult(const ColorRequest&)> onColor;

  QList<MessageRequest> messages;
  QList<ErrorRequest> errors;
  QList<FileRequest> files;
  QList<HelpRequest> helps;
  QList<FontRequest> fonts;
  QList<ColorRequest> colors;

  bool message(const MessageRequest& request) override;
  bool error(const ErrorRequest& request) override;
  FileResult file(const FileRequest& request) override;
  bool help(const HelpRequest& request) override;
  // With nothing queued: Cancel.
  FontResult font(const FontRequest& request) override;
  // With nothing queued: Cancel.
  ColorResult color(const ColorRequest& request) override;

private:
  DialogHost* m_previous = nullptr;
  QList<bool> m_messageAnswers;
  QList<bool> m_errorAnswers;
  QList<FileResult> m_fileAnswers;
  QList<bool> m_helpAnswers;
  QList<FontResult> m_fontAnswers;
  QList<ColorResult> m_colorAnswers;
};

// The real open and save dialogs (QFileDialog), shown modally over the owner.
FileResult ShowFileDialog(const FileRequest& request);
// The real font dialog (QFontDialog's choices, with a colour button when the effects are offered),
// shown modally over the owner.
FontResult ShowFontDialog(const FontRequest& request);
// The real colour dialog (QColorDialog), shown modally over the owner.
ColorResult ShowColorDialog(const ColorRequest& request);

} // namespace qx::desktop
