#pragma once
// The SQL text file of a listing: one line per line of SQL, each written "#SL:" followed by that line
// as it stands (blanks kept), in the ANSI code page (Windows-1252) with CR LF after every line. A
// reader keeps the lines whose first four characters are "#SL:" in any letter case and ignores the
// others. The SQL editor writes it as "Tmp_File.txt" in the program folder; the text viewer reads the
// SQL of any such file.

#include <QString>
#include <QStringList>

namespace FicheiroSQL {

// "Tmp_File.txt".
inline const QString NomeFicheiro = QStringLiteral("Tmp_File.txt");

// The file's lines for a text: cut at each CR LF, any other carriage return or line feed dropped
// (joining the text on its two sides); the last piece written even when empty.
QStringList LinhasFicheiro(const QString& sql);
// Writes (or replaces) the file; raises the runtime's file errors when it cannot.
void Escrever(const QString& caminho, const QString& sql);
// The SQL a file carries: the rest of every "#SL:" line, each followed by CR LF. Lines end at CR LF,
// at a lone CR and at a lone LF (files written on Linux end their lines with LF alone). Raises the
// runtime's file errors when the file cannot be read.
QString Ler(const QString& caminho);

} // namespace FicheiroSQL
