#pragma once
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

namespace qx::vb {

// Sequential text files of the runtime (Open ... For Input / Output / Append, Line Input #, Print #):
// single-byte text in the ANSI code page (Windows-1252), each line written with CR LF.
// Failures raise the runtime's errors: File not found (53), Path not found (76), Path/File access
// error (75), Input past end of file (62).

// How a reader ends lines: the runtime's Line Input ends a line at CR LF or at a lone CR (a lone LF
// stays inside the line); AnyLineEnd also ends one at a lone LF.
enum class LineEnds { CrOrCrLf, AnyLineEnd };

class TextFileReader {
public:
  explicit TextFileReader(const QString& path, LineEnds ends = LineEnds::CrOrCrLf);
  bool Eof() const { return m_pos >= m_text.size(); }
  QString LineInput();
  // The rest of the file as text.
  QString ReadAll();

private:
  QString m_text;
  qsizetype m_pos = 0;
  LineEnds m_ends;
};

class TextFileWriter {
public:
  enum Mode { Output, Append };
  TextFileWriter(const QString& path, Mode mode);
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Print # with a final ";": the text, no line end.
  void Print(const QString& text);
  // Print #: the text followed by CR LF.
  void PrintLine(const QString& text = {});
  // Writes what is buffered and closes; a failure raises (75). The destructor closes quietly.
  void Close();

private:
  void write(const QByteArray& bytes);
  std::unique_ptr<QFile> m_file;
};

// The lines of a text (no line end after the last line gives one more line; a final line end does not).
QStringList SplitLines(const QString& text, LineEnds ends = LineEnds::CrOrCrLf);
// Every line of a file, read as Line Input reads them.
QStringList ReadTextLines(const QString& path, LineEnds ends = LineEnds::CrOrCrLf);
// Writes each line followed by CR LF (a new file, or appended).
void WriteTextLines(const QString& path, const QStringList& lines, TextFileWriter::Mode mode = TextFileWriter::Output);

} // namespace qx::vb
