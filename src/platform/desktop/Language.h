#pragma once
#include <QLocale>
#include <QStringList>

namespace qx::desktop {

// The program speaks Portuguese. Where the environment names no locale (unset, C or POSIX) the
// regional settings become Portuguese (Portugal), so that dates and numbers read as the business
// applications write them. Qt's own texts (file dialogs, message box buttons) are loaded from
// Debian's Qt translations for the locale's language when it is Portuguese, else for Portuguese
// (Portugal); where the translations of one Portuguese country lack a text, those of the other give
// it. Returns the translation files installed (none when the package is missing: Qt's texts stay
// English and nothing else changes). Call once, after the application object exists.
QStringList SetUpLanguage();

// The locale SetUpLanguage chooses for an environment's locale.
QLocale ProgramLocale(const QLocale& system);

// Before the application object exists: where the environment names no locale (LC_ALL and LANG
// unset, C or POSIX in any encoding), LC_ALL becomes Portuguese (Portugal), so that what Qt shows
// in the system's regional settings (the dates and sizes of the file dialogs) reads as the rest of
// the program does. A locale the user chose is left alone.
void SetUpLocaleEnvironment();
// The LC_ALL that SetUpLocaleEnvironment sets for these values (empty: none).
QByteArray DefaultLocaleFor(const QByteArray& lcAll, const QByteArray& lang);

} // namespace qx::desktop
