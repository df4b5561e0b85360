/*
 * Holds the barcode setters that need more than an assignment, and the font conversion between the
 * barcode's settings and the grid's type. New settings are stored before mudou() runs, so a widget
 * repaints from the finished state.
 */
#include "listings/designer/ControlosDados.h"

#include "platform/report/ReportTypes.h"

void CodigoDados::definir(const QString& nome, const QVariant& valor) {
  // The change is made on a copy, so an exception from setProperty leaves the settings untouched.
  qx::report::BarcodeSpec novo = s;
  novo.setProperty(nome, valor);
  s = novo;
  mudou();
}

void CodigoDados::setDATA(const QString& v) {
  qx::report::BarcodeSpec novo = s;
  novo.DATA = v;
  // Empty data shows no bars; any other data must encode in the symbology.
  if (!v.isEmpty()) {
    // The trial encoding uses the new data with the current symbology and options.
    const QString erro = qx::report::encodeBarcode(novo).error;
    if (!erro.isEmpty()) throw qx::report::ReportError(qx::report::ReportError::InvalidValue, erro);
  }
  s = novo;
  mudou();
}

qx::grid::FontSpec CodigoDados::Font() const {
  qx::grid::FontSpec f;
  f.name = s.font.Name;
  f.setSize(s.font.Size);
  f.setBold(s.font.Bold);
  f.italic = s.font.Italic;
  f.underline = s.font.Underline;
  f.strikethrough = s.font.Strikethrough;
  f.charset = s.font.Charset;
  return f;
}

void CodigoDados::setFont(const qx::grid::FontSpec& v) {
  s.font.Name = v.name;
  s.font.Size = v.size;
  s.font.Bold = v.bold;
  s.font.Italic = v.italic;
  s.font.Underline = v.underline;
  s.font.Strikethrough = v.strikethrough;
  s.font.Charset = v.charset;
  mudou();
}
