/*
 * Gathers helpers for files, tables, printers, help and the choice of ZNV files. The file checks
 * share matches, which resolves wildcards. The database checks try a statement and read an
 * exception as "no". The ZNV routines only let the user choose a path, then pass it through
 * cortarZNV to drop the extension; reading or writing the file is left to the caller.
 */
#include "common/QX2004RotinasBase_Ficheiros.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include "common/Principal.h"
#include "common/QX2004CommonDlg.h"
#include "common/Principal.h"
#include "common/QX2004DialogHost.h"
#include "common/QX2004RotinasBase_Mensagens.h"
#include "common/QX2004RotinasBase_SQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/Printers.h"
#include "platform/desktop/SettingsStore.h"

namespace QX2004RotinasBase {

namespace {

// The ordinary files that match a path whose file name may hold wildcards, by name.
QStringList matches(const QString& caminho) {
  // With backslashes turned into slashes, the file name is split off correctly on systems where a
  // backslash is an ordinary character.
  const QString path = QString(caminho).replace('\\', '/');
  if (path.trimmed().isEmpty()) return {};
  const QFileInfo fi(path);
  const QString name = fi.fileName();
  // A path that ends in a slash has no file name and matches nothing.
  if (name.isEmpty()) return {};
  if (!name.contains('*') && !name.contains('?')) {
    // Hidden files are left out here because the wildcard search below leaves them out too.
    return fi.isFile() && !fi.isHidden() ? QStringList{name} : QStringList{};
  }
  QDir dir(fi.path());
  // Wildcard matching ignores case by Qt's default, and the sort by name makes the first match
  // predictable.
  return dir.entryList({name}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}


} // namespace

bool ExisteFicheiro(const QString& caminho) { return !matches(caminho).isEmpty(); }

// Gives the name without its folder: for "dados\*.mdf" with a.mdf and b.mdf in the folder, the
// result is "a.mdf".
QString NomeFicheiroExistente(const QString& caminho) {
  const QStringList m = matches(caminho);
  return m.isEmpty() ? QString() : m.first();
}

// Any failure gives false, whatever its cause, so false does not prove that the table was missing.
bool ApagarTabela(const QString& tabela, qx::db::Connection& ligacao) {
  try {
    ligacao.Execute("DROP TABLE " + IdentificadorSQL(tabela));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ExisteCampo(const QString& campo, const QString& tabela, qx::db::Connection& ligacao) {
  try {
    const QString t = IdentificadorSQL(tabela);
    qx::db::Recordset rs;
    // The server has to resolve the column to run this, so an unknown name raises an exception. No
    // row is needed: an empty table still gives true.
    rs.Open("SELECT TOP 1 " + t + "." + IdentificadorSQL(campo) + " FROM " + t, ligacao, qx::db::adOpenKeyset,
            qx::db::adLockOptimistic);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The name must match an installed printer exactly, case included; otherwise the default printer
// replaces it.
QString ValidarImpressora(const QString& impressora) {
  if (qx::desktop::InstalledPrinters().contains(impressora, Qt::CaseSensitive)) return impressora;
  return qx::desktop::DefaultPrinter();
}

void CarregarImpressoras(QComboBox* combo) {
  if (!combo) return;
  combo->clear();
  const QString padrao = qx::desktop::DefaultPrinter();
  for (const QString& p : qx::desktop::InstalledPrinters()) {
    combo->addItem(p);
    if (p == padrao) combo->setCurrentIndex(combo->count() - 1);
  }
}

void MostrarAjuda(QWidget* janela, long contexto, QString& ficheiro) {
  // An empty name is filled in with the current help file, and the caller sees the change because
  // the argument is a reference.
  if (ficheiro.isEmpty()) ficheiro = qx::desktop::CurrentHelpFile();
  qx::desktop::HelpRequest r;
  r.file = ficheiro;
  r.context = contexto;
  r.owner = janela;
  if (!Dialogos().help(r)) {
    const QString nome = QFileInfo(QString(ficheiro).replace('\\', '/')).fileName();
    MostrarMensagem("A AJUDA NÃO ESTÁ INSTALADA NESTE POSTO" +
                        (nome.isEmpty() ? QString() : "\r\nFicheiro de ajuda: " + nome),
                    TituloEmpresa, 1, 0, janela);
  }
}

void MostrarAjuda(QWidget* janela, long contexto) {
  QString ficheiro;
  MostrarAjuda(janela, contexto, ficheiro);
}

// The name is compared in upper case, so "tempdb" and "TempDB" both count.
bool BaseDadosSistema(const QString& nomeBD) {
  const QString n = nomeBD.toUpper();
  return n == "MODEL" || n == "MASTER" || n == "TEMPDB" || n == "MSDB";
}

namespace {
// Finds the extension in any case and cuts from there on: "posto.znv" becomes "posto". A path
// without it stays as it is and gives false, which also covers a cancelled dialog, since that
// leaves the path empty.
bool cortarZNV(QString& caminho, bool resultado) {
  const qsizetype p = caminho.toUpper().indexOf(".ZNV");
  if (p < 0) return false;
  caminho = caminho.left(p);
  return resultado;
}
} // namespace

bool AbrirFicheiroZNV(QString& caminho, QWidget* dono, QString* escolhido) {
  if (caminho.trimmed().isEmpty()) {
    // The business application 2 keeps its files in the configured files folder; every other
    // application starts in the program folder.
    caminho = Principal::Aplicacao.AppIDInterna() == 2 ? Principal::Configuracao.DirFiles() + "/*.ZNV"
                                                        : qx::desktop::ProgramFolder();
  }
  QString titulo;
  bool soLeitura = false;
  QString filtro = "Configuracao (*.ZNV)|*.ZNV";
  long indice = 1;
  // The sum of OFN_EXPLORER (0x80000), OFN_LONGNAMES (0x200000) and OFN_HIDEREADONLY (0x4);
  // GravarFicheiroZNV starts from the same value.
  long flags = 2621444;
  const bool ok = QX2004CommonDlg::DlgAbrirFicheiro(caminho, titulo, true, false, soLeitura, false, filtro, indice,
                                                     QString(), "Importar Configuracao ", "*.ZNV", dono, flags);
  // Copied before the cut, so escolhido keeps the full name with its extension while caminho loses
  // it.
  if (escolhido) *escolhido = caminho;
  return cortarZNV(caminho, ok);
}

// The dialog is asked to warn before an existing file is overwritten. The path comes back without
// its extension, so the caller has to add it again before writing.
bool GravarFicheiroZNV(QString& caminho, QWidget* dono) {
  QString titulo;
  QString filtro = "Formato ZNV (*.znv)| *.ZNV";
  long indice = 1;
  long flags = 2621444;
  const bool ok = QX2004CommonDlg::DlgGravarFicheiro(caminho, titulo, true, filtro, indice, QString(),
                                                      "Exportar para ZNV ", "*.ZNV", dono, flags);
  return cortarZNV(caminho, ok);
}

} // namespace QX2004RotinasBase
