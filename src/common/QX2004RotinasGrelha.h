#pragma once
// The print options of a grid: a text of "0"/"1" flags (OpcoesGrelha) kept in the grid's second print
// header text. Flag n is character n (from 1); only flags 1 to 25 can be read or set, characters 26 to
// 40 are carried along; a text shorter than 40 reads as if "0" filled it. Every reader and writer of
// the options goes through these two routines; the meaning of each flag belongs to its users.
#include <QString>

namespace QX2004RotinasGrelha {

// True when flag n is "1"; False for n outside 1 to 25. The text is not changed.
bool LerOpcaoGrelha(const QString& sOpcoes, int n);
// The text becomes its first 40 characters padded with "0" (on every call, whatever n), then flag n is
// set to "1" or "0". False, with the text only normalised, when n is outside 1 to 25.
bool GravarOpcaoGrelha(QString& sOpcoes, int n, bool bLigado);

} // namespace QX2004RotinasGrelha
