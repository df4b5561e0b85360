#pragma once
// What the table import and export windows share: their ticked list of tables and their connections.

#include <QString>
#include <QStringList>
#include <memory>

class QListWidget;

namespace qx::db { class Connection; }

namespace TabelasJanelas {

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

} // namespace TabelasJanelas
