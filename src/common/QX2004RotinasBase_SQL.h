#pragma once
// SQL text, dates and numbers, connection strings, and small text helpers of QX2004RotinasBase.
#include "platform/vb/Currency.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace QX2004RotinasBase {

// ---- SQL literals ------------------------------------------------------------------------------

// The text SQL literal of a text value: an apostrophe, the text with every apostrophe (') replaced by
// an acute accent (´), an apostrophe. Nothing else is escaped. The business applications' data relies
// on the accent rule, so it stays for data values. Called with a variable, the variable itself is
// rewritten with the accents (as the original's by-reference argument); with a constant or a
// temporary only the result carries them.
QString FormatarTextoSQL(QString& sTexto);
QString FormatarTextoSQL(const QString& sTexto);
// The first `nMax` characters of the text, quoted as FormatarTextoSQL; the argument is not changed.
// A negative length raises Invalid procedure call (5).
QString FormatarTextoSQLMax(const QString& sTexto, int nMax);
// Every acute accent back to an apostrophe; no enclosing apostrophes. Rewrites a variable in place.
QString ReporAspas(QString& sTexto);
QString ReporAspas(const QString& sTexto);

// A database name, file path or password written as a text value in a server-administration
// statement: N'…' with every apostrophe doubled, so the server sees the real value.
QString FormatarUnicodeSQL(const QString& sTexto);
// A table or column name for a statement: split at its dots into its parts (Dados..Listagens,
// dbo.Clientes), each part in brackets with every "]" doubled, a part already in brackets kept as
// written, an empty middle part kept. What is no name (a bracket left open, text after a closing
// bracket, an empty first or last part, more than four parts) raises Invalid procedure call (5).
QString IdentificadorSQL(const QString& sNome);
// A table of another database: "[" + database + "].." + table, the database name in one pair of
// brackets whatever it holds (a dot in "Dados.2024" names no schema, a "]" is doubled); the table
// alone when the database name is blank.
QString TabelaNaBaseDados(const QString& sBaseDados, const QString& sTabela);
// Where the words stand in a row at the statement's own level (outside quoted texts and names,
// comments and parentheses), each a whole word compared without regard to case (not part of a longer
// name, not after a qualifier's "."), separated by blanks or line breaks: the first such place (from
// 0) at or after `desde`, which must itself stand at that level; -1 when there is none. So a column
// ORDERNO, a text 'Border', a name SOMEWHERE or a sub-query's WHERE is no clause of the statement.
qsizetype PalavrasExteriores(const QString& sSQL, const QStringList& palavras, qsizetype desde = 0);
// The statement on one line, as the server reads it: every carriage return and line feed becomes one
// blank, and so does every character of a comment ("--" to the end of its line, "/* … */" nested),
// so that nothing written after a line comment is taken into it. A text or a name keeps its own line
// breaks and comment marks; a comment left open stays, for the server to refuse. The length stays.
void SQLNumaLinha(QString& sSQL);
// True when a piece of SQL that goes into a statement unquoted (an open parameter's answer, a column
// name or expression stored with a grid view) scans as one expression: quotes ('…', "…" and […],
// with the closing character doubled inside) and parentheses balanced, and no statement separator
// ";" or comment ("--", "/*", "*/") outside quotes. Such a piece cannot end the statement, start
// another one or comment out the rest.
bool ExpressaoUnica(const QString& sValor);

// "'yyyy-MM-dd'" and "'yyyy-MM-dd HH:mm:ss'".
QString FormatarDataSQL(const QDate& dData);
QString FormatarDataSQL(const QDateTime& dData);
QString FormatarDataHoraSQL(const QDateTime& dData);
QString FormatarDataHoraSQL(const QDate& dData);

// ---- numbers and dates typed by the user -------------------------------------------------------

// The first "," replaced by "."; later commas stay.
QString VirgulaParaPonto(const QString& sTexto);
// The first "," becomes "." and the leading number is read (qx::vb::Val), rounded to Currency:
// "1234,56" 1234.56, "12 345,6" 12345.6, "1.234,56" 1.234 (the thousands point ends the number once
// the comma has become a second point). A value beyond the Currency range raises Overflow (6).
qx::vb::Currency TextoParaValor(const QString& sTexto);
// A number written with the separators of the user's locale ("1.234,56" in Portugal); 0 on any failure.
qx::vb::Currency TextoParaValorLocal(const QString& sTexto);
// "yyyy-MM-dd" when the fifth character is "-", otherwise "dd-MM-yyyy"; each part read as a leading
// number, rounded to 16 bits, the date built as DateSerial does (2024-02-30 gives 1 March 2024);
// blank text gives today. A part beyond 16 bits raises Overflow (6), an impossible date (5).
QDate TextoParaData(const QString& sTexto);

// ---- connection strings ------------------------------------------------------------------------

// The connection string with its "DATABASE=" value replaced (key found in any case) or appended
// (after a ";"); the key is written upper case, everything else is kept. Keys are found only where an
// item starts, never inside a value; a value in braces is skipped whole, and the database name is
// braced exactly as the data layer braces a value (qx::db::ConnectionString::quoteValue), so that
// every reader gives it back unchanged. An empty string gives "".
QString MudarBaseDadosLigacao(const QString& sLigacao, const QString& sBaseDados);
// The connection string with the password of the login sUtilizador (its "UID=", any case) replaced
// by sSenha, braced as the data layer braces it; a string of another login, or without "PWD=", is
// given back unchanged.
QString MudarSenhaLigacao(const QString& sLigacao, const QString& sUtilizador, const QString& sSenha);
// The values of "Data Source=", "SERVER=", "DATABASE=", "UID=" and "PWD=" (keys in any case, the first
// item with that key; a value runs to the next ";", blanks kept; a braced value is
// given without its braces). A missing key gives "". True, or False on a failure.
bool LerLigacao(const QString& sLigacao, QString& sDataSource, QString& sServidor, QString& sBaseDados,
                QString& sUtilizador, QString& sSenha);

// ---- kept issue date and small helpers ---------------------------------------------------------

// When nSet is not 0 the date becomes the kept issue date; returns the kept issue date, the zero date
// (30 December 1899) until it is first set.
QDate DataEmissao(int nSet, const QDate& dData = {});
// An element of a braced list {a,b,c}: n < 0 the first, 0 the second, 1 the third ...; "#DEF#" without
// the braces, "#N/D#" when the element is missing (or is the last one and empty), "#ERRO#" on failure
// (an empty list text among them).
QString ElementoLista(int n, const QString& sLista);
// The trimmed text left-aligned in `nTamanho` characters (its first ones kept) / right-aligned (its
// last ones kept). A negative width raises Invalid procedure call (5).
QString TextoFixoEsquerda(const QString& sTexto, int nTamanho);
QString TextoFixoDireita(const QString& sTexto, int nTamanho);
// True when the value is not 0.
bool ValorLogico(int nValor);

} // namespace QX2004RotinasBase
