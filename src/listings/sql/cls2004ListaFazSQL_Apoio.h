#pragma once
// Helpers shared by the listing SQL processor, the production-needs calculator, the rules engine and
// the listing log: reading column values the way the listing code reads them, and keeping the
// program's current error filled whatever was thrown.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <exception>

namespace qx::db {
class Recordset;
}

namespace ListaSqlApoio {

// A value as a number rounded to 32 / 16 bits (empty reads 0; a text is read as the user's locale
// writes numbers).
qint32 Longo(const QVariant& valor);
qint16 Inteiro(const QVariant& valor);
// A value as text, an empty value as "".
QString Texto(const QVariant& valor);
// A value as a date and time: dates as they are, a text read as a date; an empty value or a text that
// is no date raises an error.
QDateTime DataHora(const QVariant& valor);
// A text literal quoted with FormatarTextoSQL, the caller's text left unchanged.
QString Aspas(const QString& texto);
// A number written for SQL: the regional text with its first comma turned into a point.
QString Numero(double valor);

// Makes sure the program's current error (qx::vb::Err) describes what was thrown: data-layer and
// runtime errors fill it themselves; anything else is recorded here.
void RegistarErro(const std::exception& e);
void RegistarErroDesconhecido();

} // namespace ListaSqlApoio
