#pragma once
// The fixed values of a listing's stored header that the behaviour leaves to this system, kept in
// one place (the README lists them). The three key texts are settings (section "Listagens") whose
// defaults are the values below: changing one makes every listing saved before unreadable.

#include <QChar>
#include <QString>

namespace ListaConstantes {

// Key of the scrambled listing password (setting "ChaveSenha").
QString ChaveSenha();
// Two-letter piece of the SQL key of a listing without a password (setting "ChaveSemSenha").
QString ChaveSemSenha();
// Two-letter version piece of the SQL key of a listing of format version 4 or later (setting
// "ChaveVersao").
QString ChaveVersao();

// Five-character marker whose scrambled form gives the filler at 157-161 of the properties record.
inline const QString MarcaEnchimento = QStringLiteral("LSTQX");
// Copyright line given to a listing converted from the earlier layout.
inline const QString CopyrightConvertida = QStringLiteral("VALDRAKONI - Sistemas Informação Lda");
// Author name given to a listing converted from the earlier layout.
inline const QString AutorConvertida = QStringLiteral("Deptº Desenvolvimento");
// Character written at 516 of the properties record for the listings-table code 50 (a listings
// table outside the four names); no other code uses it.
inline const QChar CaracterTabelaOutra = QLatin1Char('X');
// Length and characters of a new listing's integrity code.
constexpr int TamanhoCodigoSeguranca = 16;
inline const QString CaracteresCodigoSeguranca = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");

} // namespace ListaConstantes
