#include "platform/desktop/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qx::desktop {

namespace {

// Texts of Qt that Debian's Portuguese catalogues lack (the file dialogs' kind of entry): given
// here, asked last, so that a catalogue that has them wins.
class TextosEmFalta : public QTranslator {
public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* contexto, const char* texto, const char* /*desambiguacao*/, int /*n*/) const override {
    if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0) return {};
    if (qstrcmp(texto, "Folder") == 0) return QStringLiteral("Pasta");
    if (qstrcmp(texto, "Drive") == 0) return QStringLiteral("Unidade");
    if (qstrcmp(texto, "Shortcut") == 0 || qstrcmp(texto, "Alias") == 0) return QStringLiteral("Atalho");
    return {};
  }
};

} // namespace

QLocale ProgramLocale(const QLocale& system) {
  if (system.language() == QLocale::C || system.language() == QLocale::AnyLanguage)
    return QLocale(QLocale::Portuguese, QLocale::Portugal);
  return system;
}

QByteArray DefaultLocaleFor(const QByteArray& lcAll, const QByteArray& lang) {
  auto nenhum = [](const QByteArray& v) {
    const QByteArray nome = v.split('.').first().split('@').first();
    return nome.isEmpty() || nome == "C" || nome == "POSIX";
  };
  if (!nenhum(lcAll) || (lcAll.isEmpty() && !nenhum(lang))) return {};
  return QByteArrayLiteral("pt_PT.UTF-8");
}

void SetUpLocaleEnvironment() {
  const QByteArray local = DefaultLocaleFor(qgetenv("LC_ALL"), qgetenv("LANG"));
  if (!local.isEmpty()) qputenv("LC_ALL", local);
}

QStringList SetUpLanguage() {
  const QLocale local = ProgramLocale(QLocale::system());
  QLocale::setDefault(local);
  const QLocale idioma = local.language() == QLocale::Portuguese ? local : QLocale(QLocale::Portuguese, QLocale::Portugal);
  const QLocale outro(QLocale::Portuguese,
                      idioma.territory() == QLocale::Brazil ? QLocale::Portugal : QLocale::Brazil);
  const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  QStringList instalados;
  QCoreApplication::installTranslator(new TextosEmFalta(QCoreApplication::instance()));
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
