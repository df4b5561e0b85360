#pragma once
// The export kinds of a report's pages, one table for every window that exports them (the export
// dialog, the designer's test run): the save dialog's caption, filter and default extension of each
// kind, and the routine that writes the pages of a kind into a file.
#include <QString>

namespace qx::report {
class PageCollection;
}

namespace TiposExportacao {

struct Tipo {
  QString Chave;      // EXCEL, HTML, PDF, RTF, TXT (";" between texts), TXT2 (plain)
  QString Legenda;    // the save dialog's caption
  QString Filtro;     // its filter text: a description, "|", a blank and the pattern
  QString Extensao;   // its default extension
};

// The kind of a key (upper or lower case); nullptr for an unknown one.
const Tipo* Procurar(const QString& chave);

// Writes the pages in the kind's format into `ficheiro`. HTML writes into the file's folder, the
// name less a final ".htm" or ".html" (any case) being the prefix of its pages, and titles the page
// with `titulo` (the report's). A failure of the writer raises its error; an unknown kind writes
// nothing.
void Exportar(const qx::report::PageCollection& paginas, const QString& chave, const QString& ficheiro,
              const QString& titulo = {});

} // namespace TiposExportacao
