/*
 * Reads and writes ANSI text files with the runtime's errors. A reader loads and decodes the whole
 * file when constructed, then moves m_pos through the text; LineInput and SplitLines share
 * readLine, so both cut lines alike. A writer holds an open QFile until Close, and a null m_file
 * means closed. Callers that need to know whether the data was written must call Close, as
 * WriteTextLines does, because the destructor reports nothing.
 */
#include "platform/vb/TextFile.h"
#include "platform/vb/Ansi.h"
#include "platform/vb/RuntimeError.h"

#include <QFileInfo>

namespace qx::vb {

namespace {

// Returns the line at pos without its line end and leaves pos after that end. With pos inside the
// text it always advances, which is what ends the loop in SplitLines.
QString readLine(const QString& text, qsizetype& pos, LineEnds ends) {
  const qsizetype start = pos;
  while (pos < text.size()) {
    const QChar c = text[pos];
    if (c == QLatin1Char('\r')) {
      const QString line = text.mid(start, pos - start);
      ++pos;
      // CR LF counts as one end: "a\r\nb" gives "a" and leaves pos at 3, on the "b".
      if (pos < text.size() && text[pos] == QLatin1Char('\n')) ++pos;
      return line;
    }
    if (c == QLatin1Char('\n') && ends == LineEnds::AnyLineEnd) {
      const QString line = text.mid(start, pos - start);
      ++pos;
      return line;
    }
    ++pos;
  }
  return text.mid(start);
}

// Always throws. It looks at the disk after the failed open to choose the number: a missing file
// when reading, a missing folder when writing, otherwise an access error.
void raiseOpen(const QString& path, bool forWriting) {
  const QFileInfo info(path);
  if (!forWriting && !info.exists()) Raise(ErrFileNotFound);
  if (forWriting && !QFileInfo(info.absolutePath()).isDir()) Raise(ErrPathNotFound);
  Raise(ErrPathFileAccess);
}

} // namespace

TextFileReader::TextFileReader(const QString& path, LineEnds ends) : m_ends(ends) {
  QFile file(path);
  // A folder is ruled out explicitly and, since it exists, ends as error 75 rather than 53.
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) raiseOpen(path, false);
  m_text = FromAnsi(file.readAll());
}

QString TextFileReader::LineInput() {
  if (Eof()) Raise(ErrInputPastEnd);
  return readLine(m_text, m_pos, m_ends);
}

QString TextFileReader::ReadAll() {
  const QString rest = m_text.mid(m_pos);
  m_pos = m_text.size();
  return rest;
}

TextFileWriter::TextFileWriter(const QString& path, Mode mode) : m_file(std::make_unique<QFile>(path)) {
  const QIODevice::OpenMode flags = mode == Append ? (QIODevice::WriteOnly | QIODevice::Append)
                                                   : (QIODevice::WriteOnly | QIODevice::Truncate);
  if (QFileInfo(path).isDir() || !m_file->open(flags)) {
    m_file.reset();
    raiseOpen(path, true);
  }
}

TextFileWriter::~TextFileWriter() {
  if (m_file) m_file->close();
}

void TextFileWriter::write(const QByteArray& bytes) {
  if (!m_file) Raise(ErrBadFileMode);
  // A short write counts as a failure, but buffered bytes may still fail later, which Close
  // checks.
  if (m_file->write(bytes) != bytes.size()) Raise(ErrPathFileAccess);
}

void TextFileWriter::Print(const QString& text) { write(ToAnsi(text)); }
void TextFileWriter::PrintLine(const QString& text) { write(ToAnsi(text) + QByteArrayLiteral("\r\n")); }

void TextFileWriter::Close() {
  if (!m_file) return;
  // close() returns nothing, so the flush result is taken first. m_file is released before
  // raising, so a second Close does nothing and a later Print raises 54.
  const bool ok = m_file->flush();
  m_file->close();
  const bool failed = !ok || m_file->error() != QFileDevice::NoError;
  m_file.reset();
  if (failed) Raise(ErrPathFileAccess);
}

QStringList SplitLines(const QString& text, LineEnds ends) {
  QStringList lines;
  qsizetype pos = 0;
  while (pos < text.size()) lines << readLine(text, pos, ends);
  return lines;
}

QStringList ReadTextLines(const QString& path, LineEnds ends) {
  TextFileReader reader(path, ends);
  // The reader's own ends goes unused by ReadAll; SplitLines does the cutting.
  return SplitLines(reader.ReadAll(), ends);
}

void WriteTextLines(const QString& path, const QStringList& lines, TextFileWriter::Mode mode) {
  TextFileWriter writer(path, mode);
  for (const QString& line : lines) writer.PrintLine(line);
  // Closed explicitly so that a failed final flush raises; if PrintLine raises first, the
  // destructor closes the file.
  writer.Close();
}

} // namespace qx::vb
