/*
 * Puts up the file, font and colour dialogs and holds the host that may answer in their place. A
 * request struct goes in and a result struct comes out; a cancelled dialog gives a result with
 * accepted false, so callers check that before they use the rest. The host is one global pointer
 * without ownership: ScriptedDialogHost puts itself there on construction, records each request,
 * and answers from a callback or its queues. The default font and color methods of DialogHost lead
 * to the real windows.
 */
#include "platform/desktop/DialogHost.h"

#include <QAbstractFileIconProvider>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMimeDatabase>
#include <QPushButton>
#include <QVBoxLayout>

namespace qx::desktop {

namespace {
DialogHost* g_host = nullptr;

// Turns a caller's pattern into a bare suffix: "*.ZNV" gives "ZNV", while "*.*" is stripped to
// nothing and "t?t" is turned down, both giving an empty text.
QString cleanExtension(QString ext) {
  ext = ext.trimmed();
  while (ext.startsWith('*') || ext.startsWith('.')) ext.remove(0, 1);
  return ext.contains('*') || ext.contains('?') ? QString() : ext;
}

// The kind and picture of a listed file, decided by its name alone. Qt's own provider reads the
// first bytes of every file it lists to find its type: the open and close of a database file drop
// every lock this process holds on it, and another process then takes itself for the database's
// last user and removes the journal this one still writes into. No file is opened here.
class NameOnlyIcons : public QAbstractFileIconProvider {
public:
  QIcon icon(const QFileInfo& info) const override {
    if (!info.isFile()) return QAbstractFileIconProvider::icon(info);
    const QMimeType type = byName(info);
    // Tries the type's own icon, then that of its broader kind, then a plain file picture, as a
    // theme may lack the first two.
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), QAbstractFileIconProvider::icon(File)));
  }
  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QAbstractFileIconProvider::type(info);
    const QMimeType type = byName(info);
    return type.comment().isEmpty() ? type.name() : type.comment();
  }

private:
  // Only the bare name goes in, and MatchExtension keeps Qt from looking at the contents.
  QMimeType byName(const QFileInfo& info) const { return m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension); }
  QMimeDatabase m_types;
};

// Qt takes blanks between patterns: ("Textos", "*.txt;*.csv") becomes "Textos (*.txt *.csv)".
QString qtFilter(const QPair<QString, QString>& f) {
  QString patterns = f.second.trimmed();
  patterns.replace(';', ' ');
  return f.first + " (" + patterns + ")";
}
} // namespace

DialogHost* installedDialogHost() { return g_host; }
void installDialogHost(DialogHost* host) { g_host = host; }

// Hosts may nest, but the latest must be destroyed first, as each destructor puts back the pointer
// seen here.
ScriptedDialogHost::ScriptedDialogHost() : m_previous(g_host) { g_host = this; }
ScriptedDialogHost::~ScriptedDialogHost() { g_host = m_previous; }

void ScriptedDialogHost::answerFile(const QString& path, int filterIndex, bool readOnly) {
  FileResult r;
  r.accepted = true;
  r.path = path;
  r.filterIndex = filterIndex;
  r.readOnly = readOnly;
  m_fileAnswers.append(r);
}

void ScriptedDialogHost::cancelFile() { m_fileAnswers.append(FileResult{}); }

// The request is recorded before it is answered, so the list holds it also when a callback
// decides. A callback leaves the queue untouched; the other recording methods that have a callback
// work the same way.
bool ScriptedDialogHost::message(const MessageRequest& request) {
  messages.append(request);
  if (onMessage) return onMessage(request);
  return m_messageAnswers.isEmpty() ? false : m_messageAnswers.takeFirst();
}

bool ScriptedDialogHost::error(const ErrorRequest& request) {
  errors.append(request);
  if (onError) return onError(request);
  return m_errorAnswers.isEmpty() ? false : m_errorAnswers.takeFirst();
}

FileResult ScriptedDialogHost::file(const FileRequest& request) {
  files.append(request);
  if (onFile) return onFile(request);
  return m_fileAnswers.isEmpty() ? FileResult{} : m_fileAnswers.takeFirst();
}

FontResult DialogHost::font(const FontRequest& request) { return ShowFontDialog(request); }
ColorResult DialogHost::color(const ColorRequest& request) { return ShowColorDialog(request); }

ColorResult ScriptedDialogHost::color(const ColorRequest& request) {
  colors.append(request);
  if (onColor) return onColor(request);
  return m_colorAnswers.isEmpty() ? ColorResult{} : m_colorAnswers.takeFirst();
}

FontResult ScriptedDialogHost::font(const FontRequest& request) {
  fonts.append(request);
  if (onFont) return onFont(request);
  return m_fontAnswers.isEmpty() ? FontResult{} : m_fontAnswers.takeFirst();
}

bool ScriptedDialogHost::help(const HelpRequest& request) {
  helps.append(request);
  return m_helpAnswers.isEmpty() ? true : m_helpAnswers.takeFirst();
}

FileResult ShowFileDialog(const FileRequest& request) {
  // Qt's own dialog, never the desktop's: only this one lists files without opening them
  NameOnlyIcons icons;
  QFileDialog dlg(request.owner, request.title);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  // The dialog does not own the provider; icons is declared before dlg and so outlives it.
  dlg.setIconProvider(&icons);
  QStringList filters;
  for (const auto& f : request.filters) filters << qtFilter(f);
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  // Counted from 1: an index of 2 picks filters.at(1), and one out of range selects nothing here.
  if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
    dlg.selectNameFilter(filters.at(request.filterIndex - 1));

  // The start name may be a folder, a pattern in a folder, or a file name.
  QString start = request.fileName;
  start.replace('\\', '/');
  // Set before the start name is looked at, so that a folder in that name wins.
  if (!request.initialFolder.isEmpty()) dlg.setDirectory(QString(request.initialFolder).replace('\\', '/'));
  if (!start.isEmpty()) {
    const QFileInfo fi(start);
    if (fi.isDir()) {
      dlg.setDirectory(start);
    } else if (start.contains('*') || start.contains('?')) {
      if (!fi.path().isEmpty() && fi.path() != ".") dlg.setDirectory(fi.path());
    } else {
      if (fi.isAbsolute() || start.contains('/')) dlg.setDirectory(fi.absolutePath());
      dlg.selectFile(fi.fileName());
    }
  }
  const QString ext = cleanExtension(request.defaultExtension);
  if (!ext.isEmpty()) dlg.setDefaultSuffix(ext);

  if (request.kind == FileRequest::Save) {
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  } else {
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // multiSelect outranks mustExist: several files can be picked only if they exist.
    dlg.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                        : (request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
  }

  FileResult r;
  r.readOnly = request.readOnly;
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return r;
  r.accepted = true;
  r.path = QDir::toNativeSeparators(dlg.selectedFiles().first());
  // Finds the filter by its text and counts from 1 again; an unknown text keeps the index asked
  // for.
  const int i = filters.indexOf(dlg.selectedNameFilter());
  r.filterIndex = i >= 0 ? i + 1 : request.filterIndex;
  return r;
}

namespace {
// Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is ignored.
QColor colorOf(quint32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
quint32 colorValue(const QColor& c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }
void showColor(QPushButton* button, const QColor& c) {
  button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(c.name()));
}
} // namespace

FontResult ShowFontDialog(const FontRequest& request) {
  QDialog dlg(request.owner);
  dlg.setWindowTitle(request.title.isEmpty() ? QStringLiteral("Tipo de Letra") : request.title);
  auto* layout = new QVBoxLayout(&dlg);

  QFont start;
  // An empty name, or a size of 0 or less, leaves that part of Qt's default font in place.
  if (!request.font.name.isEmpty()) start.setFamily(request.font.name);
  if (request.font.size > 0) start.setPointSizeF(request.font.size);
  start.setBold(request.font.bold);
  start.setItalic(request.font.italic);
  start.setUnderline(request.font.underline);
  start.setStrikeOut(request.font.strikethrough);

  // The font choices of Qt's own dialog, without its buttons, inside this one.
  auto* fonts = new QFontDialog(start, &dlg);
  // NoButtons leaves the decision to the OK and Cancel below, and the Qt::Widget flags set next
  // make the dialog sit in the layout instead of opening a window of its own.
  fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  fonts->setWindowFlags(Qt::Widget);
  layout->addWidget(fonts);

  QColor color = colorOf(request.font.color);
  QPushButton* colorButton = nullptr;
  if (request.flags & 0x100) {
    colorButton = new QPushButton(QStringLiteral("Cor..."), &dlg);
    showColor(colorButton, color);
    // Capturing by reference holds because exec runs inside this function, while color and
    // colorButton still live. A cancelled colour choice comes back invalid and changes nothing.
    QObject::connect(colorButton, &QPushButton::clicked, &dlg, [&] {
      const QColor chosen = QColorDialog::getColor(color, &dlg);
      if (chosen.isValid()) {
        color = chosen;
        showColor(colorButton, color);
      }
    });
    layout->addWidget(colorButton);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  layout->addWidget(buttons);

  FontResult r;
  if (dlg.exec() != QDialog::Accepted) return r;
  const QFont f = fonts->currentFont();
  r.accepted = true;
  r.font.name = f.family();
  // Qt gives -1 for a font sized in pixels; the size asked for then stands.
  r.font.size = f.pointSizeF() > 0 ? f.pointSizeF() : request.font.size;
  r.font.bold = f.bold();
  r.font.italic = f.italic();
  r.font.underline = f.underline();
  r.font.strikethrough = f.strikeOut();
  // Without the button no colour could be chosen, so the one given goes back unchanged, top byte
  // included.
  r.font.color = colorButton ? colorValue(color) : request.font.color;
  return r;
}

} // namespace qx::desktop

namespace qx::desktop {

ColorResult ShowColorDialog(const ColorRequest& request) {
  // The system's colours are 0x00BBGGRR.
  const QColor inicial(int(request.color & 0xFF), int((request.color >> 8) & 0xFF), int((request.color >> 16) & 0xFF));
  const QColor escolhida = QColorDialog::getColor(inicial, request.owner);
  // On Cancel the colour is 0, not the one asked with, so only accepted tells a choice of black
  // from none.
  if (!escolhida.isValid()) return {};
  return {true, quint32(escolhida.red()) | (quint32(escolhida.green()) << 8) | (quint32(escolhida.blue()) << 16)};
}

} // namespace qx::desktop
