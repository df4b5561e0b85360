#pragma once
// The protected form of a login password, which the business applications read from their connection
// files and which the password change shows as an access code: the password's characters shifted
// down by a number taken from the clock's seconds, framed by those seconds and the minutes, scrambled
// with one of two scrambler variants (the shift picks it) under a two-letter key. The modulus, the
// threshold and the key are shared with the business applications: changing any of them makes every
// file written before unreadable to them.
#include <QString>
#include <QTime>

namespace CodigoProtegido {

// The shift is the clock's seconds modulo this number.
inline constexpr int Modulo = 7;
// A shift below this number scrambles with cls0000Criptar, otherwise with Cls2001Criptar.
inline constexpr int Limiar = 4;
// The key's default; the setting "ChaveCodigoProtegido" (section "Settings") overrides it.
inline const QString ChavePorOmissao = QStringLiteral("lv");
QString Chave();

// The protected form of the password at that time of day. A character outside the files' code page
// (Windows-1252), or one whose shifted code would fall below zero, raises Invalid procedure call (5)
// with a description that does not show the password.
QString Gerar(const QString& senha, const QTime& hora);

// The password text of a connection line: empty for an empty or blank password, the password as
// typed up to 5 characters, "[QX]" and the protected form from 6 on.
QString TextoSenha(const QString& senha, const QTime& hora);

} // namespace CodigoProtegido
