#include "platform/desktop/DialogHost.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace qx::desktop {

namespace {
DialogHost* g_host = nullptr;

QString cleanExtension(QString ext) {
  ext = ext.trimmed();
  while (ext.startsWith('*') || ext.startsWith('.')) ext.remove(0, 1);
  return ext.contains('*') || ext.contains('?') ? QString() : ext;
}

QString qtFilter(const QPair<QString, QString>& f) {
  QString patterns = f.second.trimmed();
  patterns.replace(';', ' ');
  return f.first + " (" + patterns + ")";
}
} // namespace

DialogHost* installedDialogHost() { return g_host; }
void installDialogHost(DialogHost* host) { g_host = host; }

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

bool ScriptedDialogHost::help(const HelpRequest& request) {
  helps.append(request);
  return m_helpAnswers.isEmpty() ? true : m_helpAnswers.takeFirst();
}

FileResult ShowFileDialog(const FileRequest& request) {
  QFileDialog dlg(request.owner, request.title);
  QStringList filters;
  for (const auto& f : request.filters) filters << qtFilter(f);
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
    dlg.selectNameFilter(filters.at(request.filterIndex - 1));

  // The start name may be a folder, a pattern in a folder, or a file name.
  QString start = request.fileName;
  start.replace('\\', '/');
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
    dlg.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                        : (request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
  }

  FileResult r;
  r.readOnly = request.readOnly;
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return r;
  r.accepted = true;
  r.path = QDir::toNativeSeparators(dlg.selectedFiles().first());
  const int i = filters.indexOf(dlg.selectedNameFilter());
  r.filterIndex = i >= 0 ? i + 1 : request.filterIndex;
  return r;
}

} // namespace qx::desktop
