#include "platform/desktop/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qx::desktop {

QLocale ProgramLocale(const QLocale& system) {
  if (system.language() == QLocale::C || system.language() == QLocale::AnyLanguage)
    return QLocale(QLocale::Portuguese, QLocale::Portugal);
  return system;
}

QStringList SetUpLanguage() {
  const QLocale local = ProgramLocale(QLocale::system());
  QLocale::setDefault(local);
  const QLocale idioma = local.language() == QLocale::Portuguese ? local : QLocale(QLocale::Portuguese, QLocale::Portugal);
  const QLocale outro(QLocale::Portuguese,
                      idioma.territory() == QLocale::Brazil ? QLocale::Portugal : QLocale::Brazil);
  const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  QStringList instalados;
  // the translator installed last is asked first: the other country's texts underneath, the
  // language's own on top; Qt's base module before the older whole-Qt catalogue
  for (const QLocale& l : {outro, idioma}) {
    for (const char* catalogo : {"qtbase", "qt"}) {
      auto* t = new QTranslator(QCoreApplication::instance());
      if (t->load(l, QString::fromLatin1(catalogo), QStringLiteral("_"), pasta) && !instalados.contains(t->filePath())) {
        QCoreApplication::installTranslator(t);
        instalados << t->filePath();
      } else {
        delete t;
      }
    }
  }
  return instalados;
}

} // namespace qx::desktop
