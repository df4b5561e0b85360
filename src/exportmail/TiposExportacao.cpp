/*
 * Describes the export formats in a fixed table and writes report pages in the format a key names.
 * Procurar gives a dialog its texts and filter for the key, and Exportar picks the writer for the
 * same key, ignoring case in both. Table and branches are separate, so a new format needs a row in
 * one and a branch in the other.
 */
#include "exportmail/TiposExportacao.h"

#include "platform/report/Export.h"

namespace TiposExportacao {

namespace {

// The Excel writer writes the workbook format of Excel 2007 and later, which Excel refuses to open
// quietly under the old ".xls" name: the dialogs name it ".xlsx".
const Tipo kTipos[] = {
    {QStringLiteral("EXCEL"), QStringLiteral("Export to Excel"), QStringLiteral("Excel Format (*.xlsx)| *.xlsx"),
     QStringLiteral("*.xlsx")},
    {QStringLiteral("HTML"), QStringLiteral("Export to HTML"),
     QStringLiteral("Hyper Text Mark-Up Language (*.HTM)| *.HTM"), QStringLiteral("*.HTM")},
    {QStringLiteral("PDF"), QStringLiteral("Export to PDF"), QStringLiteral("Portable Document Format (*.PDF)| *.PDF"),
     QStringLiteral("*.PDF")},
    {QStringLiteral("RTF"), QStringLiteral("Export to RTF"), QStringLiteral("Rich Text Format (*.RTF)| *.RTF"),
     QStringLiteral("*.RTF")},
    {QStringLiteral("TXT"), QStringLiteral("Exportar para TXT"), QStringLiteral("Ficheiro de Texto(*.txt)| *.txt"),
     QStringLiteral("*.txt")},
    {QStringLiteral("TXT2"), QStringLiteral("Exportar para TXT"), QStringLiteral("Ficheiro de Texto(*.txt)| *.txt"),
     QStringLiteral("*.txt")},
};

// Splits the path into the three parts HtmlExport takes: "/tmp/Mapa.HTML" gives "/tmp/", "Mapa"
// and ".HTML", with the case kept as typed. Without a slash barra is -1, so the folder is empty
// and the whole text is the name. A name that is nothing but ".htm" is not cut, which keeps the
// prefix from becoming empty.
void ExportarHTML(const qx::report::PageCollection& paginas, const QString& ficheiro, const QString& titulo) {
  // The page lands at exactly the path chosen, where the compression and the mail then find it.
  const qsizetype barra = ficheiro.lastIndexOf(QLatin1Char('/'));
  const QString pasta = ficheiro.left(barra + 1);
  QString prefixo = ficheiro.mid(barra + 1), extensao;
  for (const QString& e : {QStringLiteral(".htm"), QStringLiteral(".html")})
    if (prefixo.endsWith(e, Qt::CaseInsensitive) && prefixo.size() > e.size()) {
      extensao = prefixo.right(e.size());
      prefixo.chop(e.size());
      break;
    }
  qx::report::HtmlExport f;
  if (!titulo.isEmpty()) f.setTitle(titulo);
  f.setOutputFolder(pasta);
  f.setFileNamePrefix(prefixo);
  f.setFileExtension(extensao);
  f.Export(paginas);
}

} // namespace

// The pointer leads into the static table, so callers must not delete it; an unknown key gives
// null.
const Tipo* Procurar(const QString& chave) {
  const QString c = chave.toUpper();
  for (const Tipo& t : kTipos)
    if (t.Chave == c) return &t;
  return nullptr;
}

// An unknown key writes nothing and raises no error, so callers should check it with Procurar
// first.
void Exportar(const qx::report::PageCollection& paginas, const QString& chave, const QString& ficheiro,
              const QString& titulo) {
  const QString c = chave.toUpper();
  if (c == QLatin1String("EXCEL")) {
    qx::report::ExcelExport f;
    f.setFileName(ficheiro);
    f.setNumericFormat(7);
    f.Export(paginas);
  } else if (c == QLatin1String("HTML")) {
    ExportarHTML(paginas, ficheiro, titulo);
  } else if (c == QLatin1String("PDF")) {
    qx::report::PdfExport f;
    f.setFileName(ficheiro);
    f.Export(paginas);
  } else if (c == QLatin1String("RTF")) {
    qx::report::RtfExport f;
    f.setFileName(ficheiro);
    f.Export(paginas);
  } else if (c == QLatin1String("TXT") || c == QLatin1String("TXT2")) {
    qx::report::TextExport f;
    // The delimiter is all that sets the two text keys apart: ";" for TXT, an empty one for TXT2.
    f.setTextDelimiter(c == QLatin1String("TXT") ? QStringLiteral(";") : QString());
    f.setFileName(ficheiro);
    f.Export(paginas);
  }
}

} // namespace TiposExportacao
