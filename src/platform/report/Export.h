#pragma once
// The export filters: each writes one file from a list of finished pages (a report's Pages(), or a
// viewer's). Create one, set it up, call Export. A failure throws ReportError (FileError) after
// filling the program's current error; nothing half-written is left behind under the file's name.

#include <QString>

#include "platform/report/Pages.h"

namespace qx::report {

class ExportFilter {
public:
  virtual ~ExportFilter() = default;
  virtual void Export(const PageCollection& pages) = 0;
};

// PDF with the pages drawn as they print (text stays text, so it can be selected and searched).
class PdfExport : public ExportFilter {
public:
  QString FileName() const { return m_fileName; }
  void setFileName(const QString& f) { m_fileName = f; }
  QString Title() const { return m_title; }
  void setTitle(const QString& t) { m_title = t; }
  void Export(const PageCollection& pages) override;

private:
  QString m_fileName, m_title;
};

// Excel workbook (.xlsx): one worksheet, one cell per text of the pages, placed in rows and
// columns by its position (pages one under the other).
class ExcelExport : public ExportFilter {
public:
  QString FileName() const { return m_fileName; }
  void setFileName(const QString& f) { m_fileName = f; }
  // 0: every cell is text. Any other value: a text that reads whole as a number (in the user's
  // regional settings) becomes a number cell showing the same decimals.
  int NumericFormat() const { return m_numericFormat; }
  void setNumericFormat(int v) { m_numericFormat = v; }
  void Export(const PageCollection& pages) override;

private:
  QString m_fileName;
  int m_numericFormat = 0;
};

// Rich Text Format: every text, line, box and picture in a frame at its place on its page.
class RtfExport : public ExportFilter {
public:
  QString FileName() const { return m_fileName; }
  void setFileName(const QString& f) { m_fileName = f; }
  void Export(const PageCollection& pages) override;

private:
  QString m_fileName;
};

// HTML: the file <OutputFolder><FileNamePrefix><FileExtension> with the pages one after another,
// pictures as PNG files beside it named after the prefix. The extension is ".htm" unless one is set
// (an empty one too: the file is then named by the prefix alone). While it is not set, a prefix
// that ends in ".htm" or ".html" is refused (the filter adds the extension itself).
class HtmlExport : public ExportFilter {
public:
  QString OutputFolder() const { return m_folder; }
  void setOutputFolder(const QString& f) { m_folder = f; }
  QString FileNamePrefix() const { return m_prefix; }
  void setFileNamePrefix(const QString& p) { m_prefix = p; }
  QString FileExtension() const { return m_extensionSet ? m_extension : QStringLiteral(".htm"); }
  void setFileExtension(const QString& e) {
    m_extension = e;
    m_extensionSet = true;
  }
  // The page's title (the report's); the file's prefix where none is given.
  QString Title() const { return m_title; }
  void setTitle(const QString& t) { m_title = t; }
  // The file Export writes.
  QString htmlFilePath() const;
  void Export(const PageCollection& pages) override;

private:
  QString m_folder, m_prefix, m_extension, m_title;
  bool m_extensionSet = false;
};

// Text (Windows-1252, CR LF): one line per line of print; with a delimiter (";") the texts of a
// line are joined by it, with an empty one they stand at their columns, padded with blanks.
// Pages are separated by an empty line.
class TextExport : public ExportFilter {
public:
  QString FileName() const { return m_fileName; }
  void setFileName(const QString& f) { m_fileName = f; }
  QString TextDelimiter() const { return m_delimiter; }
  void setTextDelimiter(const QString& d) { m_delimiter = d; }
  void Export(const PageCollection& pages) override;
  // The lines Export writes, for the pages given.
  QStringList lines(const PageCollection& pages) const;

private:
  QString m_fileName, m_delimiter;
};

} // namespace qx::report
