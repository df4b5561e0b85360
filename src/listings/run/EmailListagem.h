#pragma once
// The e-mail of a report listing: the e-mail and message tags of its SQL, the placeholders of the
// e-mail texts, and the names of the attachment files the run writes into the program folder.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "listings/run/ParametrosListagem.h"

// The six texts a listing's tags give, and the report columns that personalise them.
struct TextosEmail {
  QString EnvioPara, EnvioCc, EnvioBcc, EnvioAssunto, EnvioAnexo, EnvioMensagem;
  QStringList EnvioCampos;
};

namespace EmailListagem {

// The e-mail tag "<#EMAIL#>To|Cc|BCC|subject|attachment|column…<#/EMAIL#>": True when both markers
// are present (the first of each counts), its fields in the texts and the column list (each field
// trimmed; missing ones stay empty). A closing marker before its opening one raises Invalid
// procedure call (5).
bool LerEtiquetaEmail(const QString& sql, TextosEmail& textos);
// The message tag "<#MSG#>text<#/MSG#>" into EnvioMensagem (trimmed), as the e-mail tag.
bool LerEtiquetaMensagem(const QString& sql, TextosEmail& textos);

// Every "{label}" of the six texts given the label's trimmed value, as typed.
void AplicarEtiquetas(TextosEmail& textos, const QList<ValorEtiqueta>& valores);
// "![USER]" in the subject and message becomes the user's name, "![EMAIL]" in To, Cc and BCC the
// user's address; with `saft`, then "![TO_SAFT]" and "![CC_SAFT]" the configured addresses.
void AplicarUtilizador(TextosEmail& textos, bool saft);
// Every "$column$" of the subject, To, BCC, Cc and message given the column's value in the report.
void Personalizar(TextosEmail& textos, const std::function<QString(const QString& coluna)>& valor);

// The attachment name as a plain file name of the program folder: folder separators become "_";
// blank, or dots alone, gives "Documento".
QString NomeAnexo(const QString& envioAnexo);

} // namespace EmailListagem
