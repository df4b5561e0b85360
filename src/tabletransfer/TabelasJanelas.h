#pragma once
// What the table import and export windows share: their ticked list of tables and their connections.

#include <QString>
#include <QStringList>
#include <memory>

class QDialog;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace qx::db { class Connection; }

namespace TabelasJanelas {

// The window the two share: a fixed-size modal dialog with that caption until it loads.
void PrepararJanela(QDialog* janela, const QString& nome, const QString& titulo);

// The list of tables, the progress bar, the label of the table being copied and the row of buttons
// the two windows share, added in that order to `raiz`.
struct Corpo {
  QListWidget* lista = nullptr;
  QProgressBar* barra = nullptr;
  QLabel* tabela = nullptr;
  QPushButton* ficheiro = nullptr;  // "Escolher Ficheiro"
  QPushButton* seleccao[2] = {nullptr, nullptr};  // "Selecionar Tudo", "Anular Seleccção"
  QPushButton* ok = nullptr;
  QPushButton* cancelar = nullptr;  // "Cancel", which Esc presses
};
Corpo CriarCorpo(QDialog* janela, QVBoxLayout* raiz, const QString& textoOK);
// The label that shows the chosen file.
QLabel* CriarRotuloFicheiro(QDialog* janela);

// A list of tables shown in columns of that width (pixels), filled top to bottom.
void ListaEmColunas(QListWidget* lista, int largura);
// Adds the names, unticked, in the order given.
void Preencher(QListWidget* lista, const QStringList& nomes);
void MarcarTodas(QListWidget* lista, bool marcar);
int Marcadas(const QListWidget* lista);
// The position of the first item whose text equals the name without regard to case; -1 when none.
int PosicaoTabelaLista(const QListWidget* lista, const QString& nome);
// The names without the desktop engine's own system tables ("MSys…" in any case).
QStringList SemTabelasSistema(const QStringList& nomes);

// The connection string of a desktop database file through the data source given; the path is
// written so that nothing in it can add an item to the string.
QString LigacaoFicheiro(const QString& origemDados, const QString& caminho);
// A new connection with a server-side cursor and the two time-outs, opened; throws on failure.
std::unique_ptr<qx::db::Connection> AbrirLigacao(const QString& ligacao, int tempoLigacao, int tempoComando);
// Closes the connection, if any, ignoring errors, and lets it go.
void FecharLigacao(std::unique_ptr<qx::db::Connection>& ligacao);

} // namespace TabelasJanelas
