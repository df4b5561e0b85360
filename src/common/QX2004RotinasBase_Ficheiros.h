#pragma once
#include <QString>

class QComboBox;
class QWidget;
namespace qx::db { class Connection; }

namespace QX2004RotinasBase {

// True when at least one ordinary file (not hidden, not a folder) matches the path, whose file name
// may hold the wildcards * and ?.
bool ExisteFicheiro(const QString& caminho);
// The name, without folder, of the first ordinary file that matches; "" when none.
QString NomeFicheiroExistente(const QString& caminho);

// "DROP TABLE" of the table on the open connection; True when it ran. A plain name is bracketed; a
// name already bracketed or qualified goes in as given.
bool ApagarTabela(const QString& tabela, qx::db::Connection& ligacao);
// True when the column can be read from the table on the open connection.
bool ExisteCampo(const QString& campo, const QString& tabela, qx::db::Connection& ligacao);

// The name when an installed printer has exactly that name; otherwise the default printer's name.
QString ValidarImpressora(const QString& impressora);
// Fills the combo box with the installed printers and selects the default one.
void CarregarImpressoras(QComboBox* combo);

// Opens the help at the context. An empty file name becomes the application's current help file
// (the caller's variable receives it). Says so when no help is installed.
void MostrarAjuda(QWidget* janela, long contexto, QString& ficheiro);
void MostrarAjuda(QWidget* janela, long contexto);

// True for the server's own databases: MODEL, MASTER, TEMPDB, MSDB (any case, no trimming).
bool BaseDadosSistema(const QString& nomeBD);

// The open and save dialogs for the ZNV layout files; the path comes back without its extension
// (`escolhido`, when given, receives the path chosen, extension included).
bool AbrirFicheiroZNV(QString& caminho, QWidget* dono = nullptr, QString* escolhido = nullptr);
bool GravarFicheiroZNV(QString& caminho, QWidget* dono = nullptr);

} // namespace QX2004RotinasBase
