/*
 * Tests at start-up whether the components the program depends on are there. Each check returns an
 * empty string for success or a Portuguese sentence that names what is missing. The checks sit in
 * one shared list, and VerificarOCX runs the window and turns its outcome into a single true or
 * false.
 */
#include "common/QX2004RotinasBase_Arranque.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLibrary>
#include <QLibraryInfo>

#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/frm07OCX.h"
#include "platform/db/odbc/OdbcDrivers.h"

namespace QX2004RotinasBase {

namespace {

// The format name must be in lower case, as Qt lists it; the upper case is for the message only.
QString leitorImagem(const char* formato) {
  return QImageReader::supportedImageFormats().contains(formato)
             ? QString()
             : QStringLiteral("o leitor de imagens %1 do Qt não está instalado").arg(QString(formato).toUpper());
}

QString impressao() {
  const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/printsupport/libcupsprintersupport.so";
  return QFileInfo::exists(plugin) ? QString() : QStringLiteral("o suporte de impressão do Qt (CUPS) não está instalado");
}

QString controladorODBC() {
  const QString driver = qx::db::odbc::DataSourceDriver(OrigemDadosArranque);
  if (driver.isEmpty()) return {};  // not an ODBC data source: the embedded server serves the login
  const QString library = qx::db::odbc::DriverLibrary(driver);
  if (library.isEmpty())
    return QStringLiteral("o controlador ODBC \"%1\" da origem de dados %2 não está registado")
        .arg(driver, OrigemDadosArranque);
  // unixODBC takes a driver named without a folder from its own library folder.
  QStringList candidates{library};
  if (!library.contains('/'))
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/odbc/", "/usr/lib/aarch64-linux-gnu/odbc/", "/usr/lib/odbc/",
                            "/usr/local/lib/odbc/", "/usr/lib/x86_64-linux-gnu/", "/usr/local/lib/"})
      candidates << QString(dir) + library;
  for (const QString& c : candidates) {
    // Loading the file, not just finding it, also shows that the libraries it depends on can be
    // resolved. The registered name is tried first and the first candidate that loads ends the
    // search.
    QLibrary lib(c);
    if (lib.load()) {
      lib.unload();
      return {};
    }
  }
  return QStringLiteral("o controlador ODBC \"%1\" (%2) não está instalado").arg(driver, library);
}

} // namespace

// The list is built on the first call and handed out by reference, so a check added by a caller
// stays for later calls.
QList<ComponenteArranque>& ComponentesArranque() {
  static QList<ComponenteArranque> lista = {
      {"Plataforma gráfica",
       [] { return QGuiApplication::platformName().isEmpty() ? QStringLiteral("sem plataforma gráfica") : QString(); }},
      {"Imagens JPEG", [] { return leitorImagem("jpeg"); }},
      {"Imagens GIF", [] { return leitorImagem("gif"); }},
      {"Impressão", impressao},
      {"Controlador ODBC", controladorODBC},
  };
  return lista;
}

bool VerificarOCX(bool ModoOFF, QWidget* dono) {
  try {
    frm07OCX w(dono);
    w.ModoOFF = ModoOFF;
    w.Carregar();
    w.exec();
    return w.ok;
  } catch (const std::exception&) {
    // An exception while the window is built, loaded or shown ends here, so the caller gets the
    // same false as for a missing component.
    MostrarMensagem("FALHA AO CARREGAR OCX", TituloEmpresa, 1, 0, dono, -1, -1);
    return false;
  }
}

} // namespace QX2004RotinasBase
